#pragma once
// What the tests' relays share of their sockets: a descriptor closed once, a buffer written
// whole, and the pipe that wakes a relay's thread out of its poll.
#include <QtGlobal>

namespace Prese {

// Closes fd when it is open, and marks it closed.
void Chiudi(int &fd);
// Sends all n bytes; false when the peer is gone (never a signal).
bool ScriviTutto(int fd, const char *dati, qsizetype n);

// A pipe whose reading end a poll watches: Suona, from any thread, ends the poll; Svuota, once
// the poll said so, readies it for the next. Both ends close with the object.
class Sveglia {
public:
    Sveglia() = default;
    ~Sveglia();
    Sveglia(const Sveglia &) = delete;
    Sveglia &operator=(const Sveglia &) = delete;

    bool Apri();
    int Lettura() const { return mFd[0]; }
    void Suona();
    void Svuota();

private:
    int mFd[2] = {-1, -1};
};

} // namespace Prese

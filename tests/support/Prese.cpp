/*
 * Sends on and closes descriptors for the tests' relays, and wakes a polling thread by a byte in a
 * pipe.
 */
#include "support/Prese.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Prese {

void Chiudi(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

bool ScriviTutto(int fd, const char *dati, qsizetype n)
{
    while (n > 0) {
        const ssize_t s = ::send(fd, dati, size_t(n), MSG_NOSIGNAL);
        if (s < 0 && errno == EINTR)
            continue;
        if (s <= 0)
            return false;
        dati += s;
        n -= s;
    }
    return true;
}

Sveglia::~Sveglia()
{
    Chiudi(mFd[0]);
    Chiudi(mFd[1]);
}

// Non-blocking at both ends: Svuota's loop stops once the pipe is empty instead of hanging, and
// Suona on a full pipe drops a byte that the waiting ones make needless.
bool Sveglia::Apri() { return ::pipe2(mFd, O_CLOEXEC | O_NONBLOCK) == 0; }

void Sveglia::Suona()
{
    if (mFd[1] >= 0) {
        const char c = 1;
        [[maybe_unused]] const ssize_t n = ::write(mFd[1], &c, 1);
    }
}

void Sveglia::Svuota()
{
    char scarto[64];
    while (::read(mFd[0], scarto, sizeof(scarto)) > 0) {
    }
}

} // namespace Prese

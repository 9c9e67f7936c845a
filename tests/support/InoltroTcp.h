#pragma once
// A TCP relay on 127.0.0.1 in front of a server listening on 127.0.0.1, for tests of a network
// that fails under a till: TagliaClienti resets the program's side of every open connection (a
// Wi-Fi dropping, a switch restarting) and keeps the server's side open and read, so that the
// server learns nothing of it. The relay's thread, and every socket it holds, end with the object.
//
//   InoltroTcp r(server.Porta());
//   if (!r.Avviato()) GTEST_SKIP() << r.Errore().toStdString();
//   connect the program to 127.0.0.1:r.Porta(); … r.TagliaClienti(); …
#include "support/Prese.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

class InoltroTcp {
public:
    explicit InoltroTcp(int portaServer);
    ~InoltroTcp();
    InoltroTcp(const InoltroTcp &) = delete;
    InoltroTcp &operator=(const InoltroTcp &) = delete;

    bool Avviato() const { return mAvviato; }
    const QString &Errore() const { return mErrore; }
    // The relay's own port on 127.0.0.1.
    int Porta() const { return mPorta; }
    // Resets the program's side of every connection open now; how many were cut (-1 when the
    // relay's thread did not do it within a bounded wait).
    int TagliaClienti();

private:
    void Ciclo();

    QString mErrore;
    bool mAvviato = false;
    int mPortaServer = 0;
    int mPorta = 0;
    int mAscolto = -1;
    Prese::Sveglia mSveglia;
    std::thread mFilo;
    std::atomic<bool> mFine{false};
    std::mutex mMutex;
    std::condition_variable mFatto;
    bool mTaglia = false; // asked, not yet done (under mMutex)
    int mTagliati = 0;
};

#pragma once
// A relay between the program and a PostgreSQL server, for tests of a connection that dies at a
// chosen statement: it listens on a unix socket in a folder of its own, forwards every message
// both ways unchanged, and, once armed, forwards the chosen statement, waits (bounded) until the
// server has answered it, drops the answer and closes both sides, as a server or a network dying
// at that moment does. The statement has then run on the server; the program never learns how.
// Only this machine's unix sockets; the relay's thread ends with the object.
//
//   ServerPgProprio s;                       // or the shared test server's socket folder
//   InoltroPg r(s.Host());
//   if (!r.Avviato()) GTEST_SKIP() << r.Errore().toStdString();
//   connect the program with r.Connetti();
//   r.TagliaAl(QStringLiteral("^COMMIT"), 1, QStringLiteral("VenduliniRep"));   // the totals' commit
//   … drive the program …; EXPECT_TRUE(r.Tagliato());
#include "support/Prese.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

class InoltroPg {
public:
    // Forwards to the server listening at host (its socket folder) and port.
    explicit InoltroPg(const QString &hostServer, int portaServer = 5432);
    ~InoltroPg();
    InoltroPg(const InoltroPg &) = delete;
    InoltroPg &operator=(const InoltroPg &) = delete;

    bool Avviato() const { return mAvviato; }
    const QString &Errore() const { return mErrore; }
    // The relay's socket folder (the host for a connection) and its port.
    QString Host() const;
    int Porta() const { return 5432; }
    // "host=…;port=5432;user=postgres", as ConnectDBQore takes it.
    QString Connetti(const QString &utente = QStringLiteral("postgres")) const;

    // Arms the cut: the volta-th statement (counted from now, over every connection) whose text
    // matches istruzione is forwarded and then the connection is cut. With dopo, only statements
    // sent on a connection after one matching dopo count (the same transaction's writes, say).
    // Patterns match without regard to case. One cut per arming.
    void TagliaAl(const QString &istruzione, int volta = 1, const QString &dopo = QString());
    // Disarms without cutting.
    void Disarma();
    // True once the armed cut has happened.
    bool Tagliato() const { return mTagliato.load(); }
    // Cuts every open connection now (a network that dies between statements).
    void TagliaTutte();
    // While on, a new connection is closed as soon as it arrives (the server unreachable).
    void Rifiuta(bool si) { mRifiuta.store(si); }
    // The statements seen so far (simple queries and parsed statements, in order; the last 2000).
    QStringList Istruzioni() const;

private:
    struct Coppia;
    void Ciclo();

    std::unique_ptr<QTemporaryDir> mCartella;
    QString mSocketServer;
    QString mErrore;
    bool mAvviato = false;
    int mAscolto = -1;
    Prese::Sveglia mSveglia;
    std::thread mFilo;
    std::atomic<bool> mFine{false};
    std::atomic<bool> mTagliato{false};
    std::atomic<bool> mRifiuta{false};
    std::atomic<bool> mTagliaTutte{false};

    mutable std::mutex mMutex;
    bool mArmato = false;
    QRegularExpression mIstruzione;
    QRegularExpression mDopo;
    int mVolteMancanti = 0;
    int mArmo = 0; // bumped at each arming, so a connection's "dopo seen" belongs to one arming
    QStringList mViste;
};

#pragma once
// A PostgreSQL server of the test's own, for tests that stop or restart a server (the shared
// test server is never touched): a private data folder, its socket in that folder, no TCP
// listener unless asked for (then on 127.0.0.1 only, on a free port), run as the postgres system
// user when the test runs as root. Stopped and removed with the object, whatever the test's
// outcome.
//
//   ServerPgProprio s;
//   if (!s.Avviato()) GTEST_SKIP() << s.Errore().toStdString();
//   … s.Riavvia(); s.Ferma(); s.Avvia();
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

class ServerPgProprio {
public:
    // Made and started at once; extra is added to the server's own settings file. dentro, when
    // given, is put before every command of the server's (ReteIsolata::Dentro: the server then
    // runs in that network, its TCP listener on that network's 127.0.0.1).
    explicit ServerPgProprio(const QString &extra = QString(), const QString &hba = QString(), bool tcp = false,
                             const QStringList &dentro = {});
    ~ServerPgProprio();
    ServerPgProprio(const ServerPgProprio &) = delete;
    ServerPgProprio &operator=(const ServerPgProprio &) = delete;

    // True while the server runs.
    bool Avviato() const { return mAvviato; }
    // What went wrong last (the tool's output), empty when nothing did.
    const QString &Errore() const { return mErrore; }
    // The socket folder, the host for a connection.
    QString Host() const;
    // The port, of the socket and of the TCP listener when there is one.
    int Porta() const { return mPorta; }
    // "host=…;port=…;user=postgres", as ConnectDBQore takes it.
    QString Connetti() const;

    // Each answers true when done, within a bounded wait.
    bool Avvia();
    // A fast stop: sessions are ended, as a shop's restart or shutdown of the server does.
    bool Ferma();
    bool Riavvia();
    // Runs psql as the server's administrator on that database; false (Errore) when it fails.
    bool Psql(const QString &database, const QString &sql);

private:
    bool PgCtl(const QStringList &argomenti);
    bool Esegui(const QString &programma, const QStringList &argomenti);

    std::unique_ptr<QTemporaryDir> mCartella;
    QString mBin;
    QStringList mDentro;
    QString mErrore;
    bool mAvviato = false;
    int mPorta = 5432;
};

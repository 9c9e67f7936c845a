// A server that falls silent under a till (a network cut nobody is told of) is found within
// about a minute on every road: each session of a server connection, the first one and those
// opened again after a lost one, has its socket ask for TCP keepalives (after 30 s of silence,
// every 10 s, three unanswered end it) and a user timeout of 60 s for what was sent and not
// acknowledged; natively and through psqlODBC, what a data source sets of its own kept.
#include "platform/dati/GestDb.h"
#include "support/OdbcProva.h"
#include "support/ServerPgProprio.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <optional>

namespace {

struct Vita {
    int keepalive = -1, inattivita = -1, intervallo = -1, tentativi = -1, attesaUtente = -1;
    bool operator==(const Vita &) const = default;
};

std::ostream &operator<<(std::ostream &os, const Vita &v)
{
    return os << "keepalive " << v.keepalive << ", idle " << v.inattivita << " s, interval " << v.intervallo << " s, count "
              << v.tentativi << ", user timeout " << v.attesaUtente << " ms";
}

int Porta(const sockaddr_storage &a)
{
    if (a.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in &>(a).sin_port);
    if (a.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6 &>(a).sin6_port);
    return -1;
}

int Opzione(int fd, int livello, int nome)
{
    int valore = -1;
    socklen_t n = sizeof(valore);
    return ::getsockopt(fd, livello, nome, &valore, &n) == 0 ? valore : -1;
}

// The options of this process's TCP socket from its port locale to the server's port remota.
std::optional<Vita> VitaDelSocket(int locale, int remota)
{
    for (const QString &nome : QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        const int fd = nome.toInt();
        sockaddr_storage qui{}, la{};
        socklen_t nq = sizeof(qui), nl = sizeof(la);
        if (::getsockname(fd, reinterpret_cast<sockaddr *>(&qui), &nq) != 0
            || ::getpeername(fd, reinterpret_cast<sockaddr *>(&la), &nl) != 0 || Porta(qui) != locale || Porta(la) != remota)
            continue;
        return Vita{Opzione(fd, SOL_SOCKET, SO_KEEPALIVE), Opzione(fd, IPPROTO_TCP, TCP_KEEPIDLE),
                    Opzione(fd, IPPROTO_TCP, TCP_KEEPINTVL), Opzione(fd, IPPROTO_TCP, TCP_KEEPCNT),
                    Opzione(fd, IPPROTO_TCP, TCP_USER_TIMEOUT)};
    }
    return std::nullopt;
}

// The socket of the connection's session now, found by the port the server sees it come from.
std::optional<Vita> VitaDellaSessione(GestDb &db, const QString &k, int portaServer, qint64 *pid)
{
    QSqlQuery q = db.Interroga(k, QStringLiteral("SELECT inet_client_port(), pg_backend_pid()"));
    if (!q.next())
        return std::nullopt;
    *pid = q.value(1).toLongLong();
    return VitaDelSocket(q.value(0).toInt(), portaServer);
}

TEST(GestDbVita, EverySessionOfEveryRoadAsksForKeepalivesAndAUserTimeout)
{
    ServerPgProprio server(QString(), QString(), true);
    if (!server.Avviato())
        GTEST_SKIP() << "no server of the test's own: " << server.Errore().toStdString();
    ASSERT_TRUE(server.Psql(QStringLiteral("postgres"), QStringLiteral("CREATE DATABASE prova"))) << server.Errore().toStdString();
    QTemporaryDir cartella;
    OdbcProva odbc(cartella.path());
    const bool conOdbc = odbc.Errore().isEmpty();
    const TestSupport::PgServer tcp{QStringLiteral("127.0.0.1"), server.Porta(), QStringLiteral("postgres")};
    GestDb amm;
    const QString ka = amm.ApriDatabase(QStringLiteral("prova"), 0, QVariant(), false, server.Connetti());

    const Vita nostra{1, 30, 10, 3, 60000};
    const struct {
        const char *nome;
        bool odbc;
        QString database, connetti;
        Vita attesa;
    } casi[] = {
        {"native", false, QStringLiteral("prova"), QStringLiteral("host=127.0.0.1;port=%1;user=postgres").arg(server.Porta()), nostra},
        {"psqlODBC, a data source", true, QStringLiteral("ODBC;DSN=") + odbc.DsnPostgres(tcp, QStringLiteral("prova")), {}, nostra},
        {"psqlODBC, a data source with libpq options of its own", true,
         QStringLiteral("ODBC;DSN=")
             + odbc.DsnPostgres(tcp, QStringLiteral("prova"), QStringLiteral("Pqopt=keepalives_idle=20 sslmode=disable")),
         {},
         Vita{1, 20, 10, 3, 60000}},
        {"psqlODBC, a connect text with the driver's keepalive time", true,
         QStringLiteral("ODBC;DRIVER={PostgreSQL Unicode};Servername=127.0.0.1;Port=%1;Database=prova;Username=postgres;"
                        "KeepaliveTime=20")
             .arg(server.Porta()),
         {},
         Vita{1, 20, 10, 3, 60000}},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        // (The drivers missing, only the native road.)
        if (c.odbc && !conOdbc)
            continue;
        GestDb db;
        const QString k = db.ApriDatabase(c.database, 0, QVariant(), false, c.connetti);
        qint64 prima = 0;
        EXPECT_EQ(VitaDellaSessione(db, k, server.Porta(), &prima), c.attesa);

        // The server ends the session (waited for); the next read opens one again, which asks
        // the same.
        QSqlQuery fine = amm.Interroga(ka, QStringLiteral("SELECT pg_terminate_backend(%1, 30000)").arg(prima));
        ASSERT_TRUE(fine.next() && fine.value(0).toBool());
        qint64 dopo = 0;
        EXPECT_EQ(VitaDellaSessione(db, k, server.Porta(), &dopo), c.attesa);
        EXPECT_NE(dopo, prima);
    }
}

} // namespace

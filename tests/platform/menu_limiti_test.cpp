// The stand-in menu against clients that misbehave: one that never reads its answers, a select
// that never ends, ids that are not small whole numbers. Each case is bounded by the test
// itself; the menu must go on serving a well-behaved client afterwards.
#include "platform/errori/ErroreRT.h"
#include "platform/menu/MenuClient.h"
#include "platform/menu/MenuLink.h"
#include "platform/menu/MenuStandIn.h"
#include "support/MenuDiProva.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocalSocket>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QtEndian>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A raw connection to the menu's socket that writes and never reads.
int Collega(const QString &percorso)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a {};
    a.sun_family = AF_UNIX;
    const QByteArray p = QFile::encodeName(percorso);
    // The structure starts zeroed and at most sizeof(sun_path) - 1 bytes are copied, so the path
    // keeps its final null byte; a longer path is cut.
    std::memcpy(a.sun_path, p.constData(), size_t(qMin<qsizetype>(p.size(), sizeof(a.sun_path) - 1)));
    // On success the caller owns the descriptor and must close it; on failure it is closed here
    // and the test's ASSERT_GE stops on the -1.
    if (::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof(a)) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Puts four bytes of big-endian length before the body, without checking that the body is JSON:
// "x" becomes 00 00 00 01 78, five bytes.
QByteArray Grezza(const QByteArray &corpo)
{
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(quint32(corpo.size()), out.data());
    return out + corpo;
}

TEST(MenuLimiti, AClientThatNeverReadsIsDroppedAndOthersAreStillServed)
{
    MenuDiProva menu(QStringLiteral("[Parametri]\nDitta.Moneta=Euro\n"));
    ASSERT_TRUE(menu.Avviato()) << menu.Errore().toStdString();
    const int fd = Collega(menu.PercorsoSocket());
    ASSERT_GE(fd, 0);

    // Invalid frames, each answered with an error the client never reads (an answer is larger
    // than the frame it answers). The menu must drop the client before the test has sent 16
    // times the menu's limit.
    QByteArray lotto;
    for (int i = 0; i < 1000; ++i)
        lotto += Grezza("x");
    const qint64 massimo = 16 * MenuStandIn::MassimoInAttesa;
    qint64 inviati = 0;
    bool chiuso = false;
    // The deadline ends the loop even if the menu neither reads nor closes; a poll that times out
    // after a second just comes back to these conditions.
    const QDeadlineTimer limite(60000);
    while (!chiuso && inviati < massimo && !limite.hasExpired()) {
        pollfd p {fd, POLLOUT, 0};
        if (::poll(&p, 1, 1000) <= 0)
            continue;
        // poll reports these two without being asked for them, so a dropped connection shows here
        // even when nothing can be written.
        if (p.revents & (POLLERR | POLLHUP)) {
            chiuso = true;
            break;
        }
        // Without MSG_NOSIGNAL a send to a closed socket would raise SIGPIPE and end the test
        // process; without MSG_DONTWAIT a full buffer could block past the deadline.
        const ssize_t n = ::send(fd, lotto.constData(), size_t(lotto.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EPIPE || errno == ECONNRESET))
            chiuso = true;
        else if (n > 0)
            inviati += n;
    }
    ::close(fd);
    EXPECT_TRUE(chiuso) << "inviati " << inviati << " byte senza che il menu chiudesse";

    auto client = menu.NuovoClient();
    EXPECT_EQ(client->LeggiPar(QStringLiteral("Ditta.Moneta"), QString()).toString(), QStringLiteral("Euro"));
}

TEST(MenuLimiti, ASelectThatNeverEndsIsInterruptedAndAnswersAnError)
{
    MenuDiProva menu(QStringLiteral("[Menu]\nDbMenu=menu.db\n[Parametri]\nDitta.Moneta=Euro\n"), QString(),
                     [](MenuStandIn &m) { m.ImpostaLimiteSelect(200); });
    ASSERT_TRUE(menu.Avviato()) << menu.Errore().toStdString();
    {
        // The handle and its query live in this block because removeDatabase must find no
        // QSqlDatabase still using the connection. Creating a table makes SQLite really write the
        // file.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("menu_limiti"));
        db.setDatabaseName(QDir(menu.Cartella()).filePath(QStringLiteral("menu.db")));
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(QSqlQuery(db).exec(QStringLiteral("CREATE TABLE T (A INTEGER)")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("menu_limiti"));
    auto client = menu.NuovoClient();

    // The recursion has no end condition, so max(x) never sees a last row. It reads no table, so
    // an empty database is enough.
    const QString infinita = QStringLiteral(
        "SELECT (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT max(x) FROM c) AS A");
    // Stays 0 if no exception arrives, and the check on the error number then fails.
    long numero = 0;
    QString descrizione;
    try {
        client->LeggiPar(MenuClient::GetParamDbMenu + MenuClient::SepParamDb + infinita + MenuClient::SepParamDb +
                         QStringLiteral("A"));
    } catch (const ErroreRT &e) {
        numero = e.Numero();
        descrizione = e.Descrizione();
    }
    EXPECT_EQ(numero, MenuLink::ErrMessaggioNonValido);
    EXPECT_TRUE(descrizione.contains(QStringLiteral("interrotta"))) << descrizione.toStdString();
    // The same client asks again, so the interrupted select must have left its connection usable.
    EXPECT_EQ(client->LeggiPar(QStringLiteral("Ditta.Moneta"), QString()).toString(), QStringLiteral("Euro"));
}

TEST(MenuLimiti, OnlySmallWholeIdsAreAccepted)
{
    // The accepted range ends at 2147483647, the largest signed 32-bit number; one more is
    // refused, as are fractions, negatives, a string holding a digit and null.
    const struct {
        QJsonValue id;
        bool valido;
    } casi[] = {
        {QJsonValue(0), true},           {QJsonValue(7), true},
        {QJsonValue(2147483647.0), true}, {QJsonValue(2147483648.0), false},
        {QJsonValue(1.5), false},        {QJsonValue(-1), false},
        {QJsonValue(1e300), false},      {QJsonValue(QStringLiteral("1")), false},
        {QJsonValue(), false},
    };
    for (const auto &c : casi) {
        // No case expects -5, so an id reported as valid but never written is caught by the
        // comparison below.
        qint64 id = -5;
        EXPECT_EQ(MenuLink::IdValido(c.id, &id), c.valido) << QJsonDocument(QJsonArray {c.id}).toJson().toStdString();
        if (c.valido) {
            EXPECT_EQ(double(id), c.id.toDouble());
        }
    }

    // The menu refuses such a request instead of answering it as id 0.
    MenuDiProva menu(QStringLiteral("[Parametri]\nDitta.Moneta=Euro\n"));
    ASSERT_TRUE(menu.Avviato());
    QLocalSocket s;
    s.connectToServer(menu.PercorsoSocket());
    ASSERT_TRUE(s.waitForConnected(5000));
    s.write(Grezza(R"({"tipo":"richiesta","id":0.5,"op":"LeggiPar","arg":["Ditta.Moneta",""]})"));
    s.flush();
    QByteArray buffer;
    QJsonObject msg;
    const QDeadlineTimer limite(10000);
    // An answer may arrive in pieces, so bytes are added until a whole message comes out. If time
    // runs out first, msg has no "tipo" and the check below fails.
    while (MenuLink::EstraiMessaggio(buffer, msg) != MenuLink::Esito::Completo && !limite.hasExpired()) {
        s.waitForReadyRead(1000);
        buffer += s.readAll();
    }
    EXPECT_EQ(msg.value(QStringLiteral("tipo")).toString(), QStringLiteral("errore"));
    EXPECT_FALSE(msg.contains(QStringLiteral("valore")));
}

} // namespace

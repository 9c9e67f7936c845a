#pragma once
// What a benchmark runs in: the stand-in menu on a thread of its own with a connected client
// (the stock year 2026), the company's currencies and decimals, a fresh SQLite company file,
// and the PostgreSQL server named by VENDULINI_BENCH_PGHOST (…_PGUSER, …_PGPORT, …_PGPASSWORD,
// …_PGDB) or the test server's VENDULINI_TEST_PGHOST (…_PGUSER, …_PGPORT).
#include "common/GeneraCatalogo.h"
#include "common/Globali.h"
#include "common/Schema.h"
#include "platform/dati/GestDb.h"
#include "platform/menu/MenuClient.h"
#include "platform/menu/MenuStandIn.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>
#include <cstdlib>

// The stand-in menu over the folder, listening on socket, started on filo (the real menu is
// another process; the client's requests wait for its answers).
inline void AvviaMenuSostitutivo(const QString &cartella, const QString &socket, QThread &filo)
{
    auto *standIn = new MenuStandIn(cartella);
    standIn->ImpostaPercorsoSocket(socket);
    standIn->moveToThread(&filo);
    QObject::connect(&filo, &QThread::finished, standIn, &QObject::deleteLater);
    filo.start();
    bool avviato = false;
    QMetaObject::invokeMethod(standIn, [&] { avviato = standIn->Avvia(); }, Qt::BlockingQueuedConnection);
    if (!avviato) {
        std::fprintf(stderr, "menu non avviato\n");
        std::exit(1);
    }
}

class AmbienteBench {
public:
    explicit AmbienteBench(const QString &chiavePrg)
    {
        const QString socket = QDir(dati.path()).filePath(QStringLiteral("m.sock"));
        QFile menuIni(QDir(dati.path()).filePath(QStringLiteral("menu.ini")));
        menuIni.open(QIODevice::WriteOnly);
        menuIni.write("[Menu]\nUtente=ANNA\nTerminale=CASSA1\n");
        menuIni.close();
        AvviaMenuSostitutivo(dati.path(), socket, mFilo);
        client.ImpostaPercorsoSocket(socket);
        client.Connetti(QStringLiteral("MENU"), chiavePrg, QString());
        goMenuClient = &client;
        client.ScriviPar(QStringLiteral("Mag.AnnoCorr"), QString(), QStringLiteral("2026"));
        client.ScriviPar(QStringLiteral("Mag.DataInizio"), QString(), QStringLiteral("01/01/2026"));
        client.ScriviPar(QStringLiteral("Mag.DataFine"), QString(), QStringLiteral("31/12/2026"));
        gsCodEuro = QStringLiteral("Euro");
        gsCodLira = QStringLiteral("L.");
        gsCambioLiraEuro = QStringLiteral("1936,27");
        gsOperCambio = QStringLiteral("/");
        gsArrotIvaEuro = QStringLiteral("A");
        giNumDecQta = 2;
        giNumDecVet[1] = 2;
        giNumDecLire = 0;
        giNumDecLireGes = 0;
        giNumDecEuroGes = 2;
    }
    ~AmbienteBench()
    {
        goMenuClient = nullptr;
        client.Disconnetti();
        mFilo.quit();
        mFilo.wait();
    }

    // A fresh company file, opened in db; its key.
    QString ApriSQLite(GestDb &db)
    {
        QFile ditta(QDir(dati.path()).filePath(QStringLiteral("ditta.db")));
        ditta.open(QIODevice::WriteOnly);
        ditta.close();
        return db.ApriDatabase(ditta.fileName());
    }

    // The database of that name on the server named by the environment, emptied (unless a
    // benchmark keeps what it holds) and opened in db; empty (and said so) when no server is named.
    static QString ApriPostgres(GestDb &db, const QString &nomePredefinito, bool svuota = true)
    {
        QString host = qEnvironmentVariable("VENDULINI_BENCH_PGHOST");
        QString radice = QStringLiteral("VENDULINI_BENCH_");
        if (host.isEmpty()) {
            host = qEnvironmentVariable("VENDULINI_TEST_PGHOST");
            radice = QStringLiteral("VENDULINI_TEST_");
        }
        if (host.isEmpty()) {
            std::printf("PostgreSQL: no server named (VENDULINI_BENCH_PGHOST or VENDULINI_TEST_PGHOST), skipped\n");
            return QString();
        }
        const auto env = [&](const char *n, const QString &altrimenti = QString()) {
            return qEnvironmentVariable(qPrintable(radice + QLatin1String(n)), altrimenti);
        };
        QString connetti =
            QStringLiteral("host=%1;port=%2;user=%3").arg(host, env("PGPORT", QStringLiteral("5432")), env("PGUSER"));
        if (!env("PGPASSWORD").isEmpty())
            connetti += QStringLiteral(";password=") + env("PGPASSWORD");
        const QString nome = qEnvironmentVariable("VENDULINI_BENCH_PGDB", nomePredefinito);
        if (!QRegularExpression(QStringLiteral("^[a-z_][a-z0-9_]*$")).match(nome).hasMatch()) {
            std::fprintf(stderr, "nome di database non valido\n");
            std::exit(1);
        }
        {
            GestDb amm;
            const QString k = amm.ApriDatabase(QStringLiteral("postgres"), 0, QVariant(), false, connetti);
            QSqlQuery(amm.Connessione(k)).exec(QStringLiteral("CREATE DATABASE ") + nome);
        }
        const QString chiave = db.ApriDatabase(nome, 0, QVariant(), false, connetti);
        if (svuota)
            Svuota(db, chiave);
        return chiave;
    }

    // The generated catalogue of n articles in the database of that name on the server (kept for
    // later runs of the same size: only its schema brought up to date), opened in db; empty when
    // no server is named.
    QString ApriCatalogoPostgres(GestDb &db, const QString &nome, qint64 n)
    {
        const QString chiave = ApriPostgres(db, nome, false);
        if (chiave.isEmpty())
            return chiave;
        QSqlDatabase c = db.Connessione(chiave);
        if (GeneraCatalogo::Presente(c, n)) {
            Schema::ApplicaDitta(c);
        } else {
            Svuota(db, chiave);
            GeneraCatalogo::Genera(c, n);
        }
        return chiave;
    }

    static void Svuota(GestDb &db, const QString &chiave)
    {
        QSqlDatabase c = db.Connessione(chiave);
        QSqlQuery(c).exec(QStringLiteral("DROP SCHEMA public CASCADE"));
        QSqlQuery(c).exec(QStringLiteral("CREATE SCHEMA public"));
    }

    QTemporaryDir dati;
    MenuClient client;

private:
    QThread mFilo;
};

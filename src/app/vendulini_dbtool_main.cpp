// Database tool: creates the demo shop's data folder and generates large catalogues for
// benchmarks.
#include "common/DatiDemo.h"
#include "common/GeneraCatalogo.h"
#include "common/Schema.h"
#include "platform/errori/ErroreRT.h"
#include "platform/menu/RigaComando.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStringList>

#include <cstdio>

namespace {

const char *const TestoUso =
    "Uso:\n"
    "  vendulini-dbtool demo <cartella dati>\n"
    "  vendulini-dbtool genera <file sqlite> [numero articoli]\n"
    "  vendulini-dbtool genera --pg \"host=...;port=...;user=...;dbname=...\" [numero articoli]\n"
    "  vendulini-dbtool prepara --pg \"host=...;port=...;user=...;dbname=...\" ditta|comune [--demo]\n"
    "  vendulini-dbtool --help\n"
    "     (la password, se serve, da PGPASSWORD o ~/.pgpass)\n"
    "\n"
    "Comandi:\n"
    "  demo     crea nella cartella i database e i file ini del negozio dimostrativo (solo quelli che mancano)\n"
    "  genera   aggiunge un catalogo di articoli generati, per le misure di velocità\n"
    "  prepara  applica lo schema a un database PostgreSQL e, con --demo, vi carica i dati dimostrativi\n";

int uso()
{
    std::fputs(TestoUso, stderr);
    return 2;
}

// Opens a PostgreSQL database from "key=value" pairs; the password is left to libpq
// (PGPASSWORD, ~/.pgpass) so that it never appears on a command line.
QSqlDatabase apriPg(const QString &parametri)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("genera"));
    static const QRegularExpression separatori(QStringLiteral("[;\\s]+"));
    for (const QString &coppia : parametri.split(separatori, Qt::SkipEmptyParts)) {
        const QString chiave = coppia.section(QLatin1Char('='), 0, 0).trimmed().toLower();
        const QString valore = coppia.section(QLatin1Char('='), 1);
        if (chiave == QLatin1String("host"))
            db.setHostName(valore);
        else if (chiave == QLatin1String("port"))
            db.setPort(valore.toInt());
        else if (chiave == QLatin1String("user"))
            db.setUserName(valore);
        else if (chiave == QLatin1String("dbname"))
            db.setDatabaseName(valore);
        else
            throw ErroreRT(0, QStringLiteral("Parametro di connessione sconosciuto: ") + chiave, QStringLiteral("dbtool"));
    }
    if (!db.open())
        throw ErroreRT(0, db.lastError().text(), QStringLiteral("dbtool"));
    return db;
}

void stampa(const GeneraCatalogo::Risultato &r, qint64 ms)
{
    std::printf("Generati %lld articoli (e %lld da banco), %lld righe di listino, %lld promozioni, %lld progressivi, "
                "%lld costi in %.1f s.\n",
                r.articoli, r.articoliBanco, r.righeListino, r.promozioni, r.progressivi, r.costi, ms / 1000.0);
}

} // namespace

int main(int argc, char **argv)
{
    if (RigaComando::ChiedeAiuto(argc, argv)) {
        std::fputs(TestoUso, stdout);
        return 0;
    }
    QCoreApplication app(argc, argv);
    const QStringList arg = app.arguments().mid(1);
    if (arg.isEmpty())
        return uso();
    try {
        if (arg.at(0) == QLatin1String("demo") && arg.size() == 2) {
            const QStringList creati = DatiDemo::CreaCartella(arg.at(1));
            if (creati.isEmpty())
                std::printf("Dati dimostrativi già presenti in %s: nulla da creare.\n", qPrintable(arg.at(1)));
            else
                std::printf("Creati in %s: %s\n", qPrintable(arg.at(1)), qPrintable(creati.join(QStringLiteral(", "))));
            return 0;
        }
        if (arg.at(0) == QLatin1String("prepara") && (arg.size() == 4 || arg.size() == 5) && arg.at(1) == QLatin1String("--pg")) {
            const bool ditta = arg.at(3) == QLatin1String("ditta");
            if (!ditta && arg.at(3) != QLatin1String("comune"))
                return uso();
            const bool demo = arg.size() == 5;
            if (demo && arg.at(4) != QLatin1String("--demo"))
                return uso();
            bool presenti = false;
            {
                QSqlDatabase db = apriPg(arg.at(2));
                Schema::Applica(db, ditta ? Schema::Archivio::Ditta : Schema::Archivio::Comune);
                // A second run finds the data of the first: it leaves them as they are.
                if (demo)
                    presenti = ditta ? DatiDemo::PresentiDitta(db) : DatiDemo::PresentiComune(db);
                if (demo && !presenti) {
                    if (ditta)
                        DatiDemo::CaricaDitta(db);
                    else
                        DatiDemo::CaricaComune(db);
                }
                db.close();
            }
            QSqlDatabase::removeDatabase(QStringLiteral("genera"));
            if (presenti)
                std::printf("Database %s pronto. Dati dimostrativi già presenti: nulla da caricare.\n", qPrintable(arg.at(3)));
            else
                std::printf("Database %s pronto%s.\n", qPrintable(arg.at(3)), demo ? " con i dati dimostrativi" : "");
            return 0;
        }
        if (arg.at(0) == QLatin1String("genera") && arg.size() >= 2) {
            const bool pg = arg.at(1) == QLatin1String("--pg");
            const int primo = pg ? 3 : 2;
            if ((pg && arg.size() < 3) || arg.size() > primo + 1)
                return uso();
            qint64 n = 1000000;
            if (arg.size() == primo + 1) {
                bool ok = false;
                n = arg.at(primo).toLongLong(&ok);
                if (!ok || n < 0)
                    return uso();
            }
            QElapsedTimer t;
            t.start();
            if (pg) {
                GeneraCatalogo::Risultato r;
                {
                    QSqlDatabase db = apriPg(arg.at(2));
                    r = GeneraCatalogo::Genera(db, n);
                    db.close();
                }
                QSqlDatabase::removeDatabase(QStringLiteral("genera"));
                stampa(r, t.elapsed());
            } else {
                const auto r = GeneraCatalogo::GeneraSqlite(arg.at(1), n);
                stampa(r, t.elapsed());
            }
            return 0;
        }
    } catch (const ErroreRT &e) {
        std::fprintf(stderr, "Errore(%ld): %s\n", e.Numero(), qPrintable(e.Descrizione()));
        return 1;
    }
    return uso();
}

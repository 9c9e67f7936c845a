// Database tool: creates the demo shop's data folder and generates large catalogues for
// benchmarks.
#include "common/DatiDemo.h"
#include "common/GeneraCatalogo.h"
#include "common/Schema.h"
#include "platform/dati/GestDb.h"
#include "platform/dati/TestoConnessione.h"
#include "platform/errori/ErroreRT.h"
#include "platform/menu/RigaComando.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QStringList>

#include <cstdio>
#include <cstring>

namespace {

const char *const TestoUso =
    "Uso:\n"
    "  vendulini-dbtool demo <cartella dati>\n"
    "  vendulini-dbtool genera <file sqlite> [numero articoli]\n"
    "  vendulini-dbtool genera --pg \"host=...;port=...;user=...;dbname=...\" [numero articoli]\n"
    "  vendulini-dbtool prepara --pg \"host=...;port=...;user=...;dbname=...\" ditta|comune [--demo]\n"
    "  vendulini-dbtool --help\n"
    "     (il testo di connessione prende le chiavi di ConnectDBQore; la password, se serve,\n"
    "      da ~/.pgpass o PGPASSWORD: scritta nel testo, altri utenti possono vederla)\n"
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

// Opens a PostgreSQL database from its connect text as the program opens its company database
// from ConnectDBQore (the same keys, the same reading), the database named by dbname. Without a
// password libpq takes it from PGPASSWORD or ~/.pgpass. No limit to a wait for a table a till
// holds: the schema is applied whole once it is free.
QSqlDatabase apriPg(GestDb &gestore, const QString &testo)
{
    const QString nome = TestoConnessione::Database(testo);
    if (nome.isEmpty())
        throw ErroreRT(0, QStringLiteral("Parametro di connessione mancante: dbname"), QStringLiteral("dbtool"));
    // The program takes a name with a point for a database file.
    if (nome.contains(u'.'))
        throw ErroreRT(0, QStringLiteral("Nome del database non valido per un server: ") + nome, QStringLiteral("dbtool"));
    gestore.ScriviOpzione(QStringLiteral("DbAttesaBlocchi"), 4, 0);
    return gestore.Connessione(gestore.ApriDatabase(nome, 0, QVariant(), false, testo));
}

// A password typed in a connect text is taken off the process's command line as soon as the
// tool runs, so that other users' process lists no longer show it (before that moment they
// could: ~/.pgpass or PGPASSWORD keep it off the line).
void NascondiPassword(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        char *p = argv[i];
        for (char *parte = p; parte && *parte;) {
            char *fine = std::strchr(parte, ';');
            char *uguale = std::strchr(parte, '=');
            if (uguale && (!fine || uguale < fine)) {
                QByteArray chiave(parte, uguale - parte);
                chiave = chiave.trimmed().toLower();
                if (chiave == "password" || chiave == "pwd")
                    for (char *c = uguale + 1; *c && c != fine; ++c)
                        *c = '*';
            }
            parte = fine ? fine + 1 : nullptr;
        }
    }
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
    QStringList arg;
    for (int i = 1; i < argc; ++i)
        arg << QString::fromLocal8Bit(argv[i]);
    NascondiPassword(argc, argv);
    QCoreApplication app(argc, argv);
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
                GestDb gestore;
                QSqlDatabase db = apriPg(gestore, arg.at(2));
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
            }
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
                    GestDb gestore;
                    QSqlDatabase db = apriPg(gestore, arg.at(2));
                    r = GeneraCatalogo::Genera(db, n);
                }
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

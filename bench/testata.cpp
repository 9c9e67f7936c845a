// A new receipt header between two receipts, as the footer asks for it, beside the least work
// that gives the same window.
//   Program: mainVendulini::NuovoVendulino on the demo shop under the stand-in menu, its company
//   database in SQLite, then in PostgreSQL when a server is named (the common one stays SQLite):
//   the old header unloaded, a fresh one created, loaded (settings, initial values, every
//   look-up) and shown. The old header's deletion belongs to the event loop between receipts and
//   runs after the measure.
//   Bare: a plain window with as many controls of each kind as the header has, made and shown
//   (the old plain window hidden; its deletion after the measure too), and the header's menu
//   values read with one request per distinct value it reads (found once, untimed, by relaying
//   one header's requests through a recording socket); the rows the header shows, each read
//   once by its key through a prepared statement.
// Goal: within 2 times the bare work. Also printed: the header's menu requests per header and
// how many of them ask again for a value already read.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_testata [receipts, default 200] [--fumo]
//   PostgreSQL as well when VENDULINI_BENCH_PGHOST (…_PGUSER, …_PGPORT, …_PGPASSWORD, …_PGDB)
//   or the test server's VENDULINI_TEST_PGHOST (…_PGUSER, …_PGPORT) name a server.
#include "Banco.h"
#include "FinestraNuda.h"
#include "NegozioDemo.h"
#include "common/Globali.h"
#include "platform/dati/GestDb.h"
#include "platform/finestre/Forms.h"
#include "platform/menu/MenuClient.h"
#include "platform/menu/MenuLink.h"
#include "receipt/header/frmVendulTest.h"
#include "startup/mainVendulini.h"

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMutex>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Relays a client's frames to the menu and records every request (its operation and
// arguments): runs on a thread of its own, as the client waits for its answers.
class Registratore : public QObject {
public:
    explicit Registratore(const QString &verso) : mVerso(verso) {}
    void Avvia(const QString &percorso)
    {
        QLocalServer::removeServer(percorso);
        mServer.listen(percorso);
        connect(&mServer, &QLocalServer::newConnection, this, [this] {
            QLocalSocket *c = mServer.nextPendingConnection();
            auto *s = new QLocalSocket(this);
            s->connectToServer(mVerso);
            s->waitForConnected(2000);
            auto buffer = std::make_shared<QByteArray>();
            connect(c, &QLocalSocket::readyRead, this, [this, c, s, buffer] {
                const QByteArray d = c->readAll();
                *buffer += d;
                QJsonObject msg;
                while (MenuLink::EstraiMessaggio(*buffer, msg) == MenuLink::Esito::Completo) {
                    QMutexLocker l(&mMutex);
                    mRichieste << msg.value(QStringLiteral("op")).toString() + QLatin1Char(' ') +
                                      QString::fromUtf8(QJsonDocument(msg.value(QStringLiteral("arg")).toArray())
                                                            .toJson(QJsonDocument::Compact));
                }
                s->write(d);
                s->flush();
            });
            connect(s, &QLocalSocket::readyRead, this, [c, s] {
                c->write(s->readAll());
                c->flush();
            });
            connect(c, &QLocalSocket::disconnected, s, &QLocalSocket::disconnectFromServer);
        });
    }
    QStringList Richieste()
    {
        QMutexLocker l(&mMutex);
        return mRichieste;
    }

private:
    QLocalServer mServer{this};
    QString mVerso;
    QMutex mMutex;
    QStringList mRichieste;
};

} // namespace

int main(int argc, char **argv)
{
    Banco banco(argc, argv);
    QApplication app(argc, argv);
    const int giri = int(banco.Intero(1, 200, 3));

    NegozioDemo negozio;
    MenuClient &client = negozio.client;
    GestDb &db = negozio.db;
    const QString registra = QDir(negozio.dati.path()).filePath(QStringLiteral("r.sock"));
    QThread filoRegistra;
    auto *registratore = new Registratore(negozio.socket);
    registratore->moveToThread(&filoRegistra);
    QObject::connect(&filoRegistra, &QThread::finished, registratore, &QObject::deleteLater);
    filoRegistra.start();
    QMetaObject::invokeMethod(registratore, [&] { registratore->Avvia(registra); }, Qt::BlockingQueuedConnection);
    const auto collega = [&](const QString &percorso) { negozio.Collega(percorso); };
    const QString &socket = negozio.socket;

    mainVendulini::RegistraTestata([] { return new frmVendulTest(); });
    mainVendulini::ApriForm(QStringLiteral("frmVendulTest"), -1, QStringLiteral("NUOVO 2"), QString(), QString(),
                            QString());
    const auto tra = [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); };
    // One header's menu requests, through the recording relay, untimed.
    mainVendulini::NuovoVendulino();
    tra();
    collega(registra);
    mainVendulini::NuovoVendulino();
    tra();
    collega(socket);
    mainVendulini::NuovoVendulino();
    tra();
    QStringList richieste;
    for (const QString &r : registratore->Richieste())
        if (!r.startsWith(QLatin1String("connetti"), Qt::CaseInsensitive)
            && !r.startsWith(QLatin1String("disconnetti"), Qt::CaseInsensitive))
            richieste << r;
    QStringList uniche = richieste;
    uniche.removeDuplicates();
    std::vector<std::pair<QString, QJsonArray>> distinte;
    for (const QString &r : uniche) {
        const qsizetype spazio = r.indexOf(u' ');
        distinte.emplace_back(r.left(spazio).toLower(), QJsonDocument::fromJson(r.mid(spazio + 1).toUtf8()).array());
    }
    std::printf("Richieste al menu per testata: %lld, di cui distinte %lld\n", qlonglong(richieste.size()),
                qlonglong(distinte.size()));
    if (qEnvironmentVariableIsSet("VENDULINI_BENCH_TESTI"))
        for (const QString &r : richieste)
            std::fprintf(stderr, "  menu: %s\n", qPrintable(r));

    // The bare window: the header's controls by kind.
    FinestraNuda finestra(mainVendulini::Testata());

    // The rows the header shows, each read once by its key (the header reads some twice): the
    // list, the stock reason, the sales account, the customer with its country, its open
    // maturities' sums, the currency, the warehouse, the e-mail settings. Keys: the demo's own.
    struct Lettura {
        const char *sql, *chiave;
        bool comune = false; // in the common database
    };
    const Lettura letture[] = {
        {"SELECT Descrizione, Moneta, Ivato, Sconto, ScoSomSost FROM Listini WHERE Listino = ?",
         "SELECT Listino FROM Listini ORDER BY Listino LIMIT 1"},
        {"SELECT Descrizione, Prov, Dest, QualeImporto, TipoMov FROM MagCausali WHERE MagCausale = ?",
         "SELECT MagCausale FROM MagCausali ORDER BY MagCausale LIMIT 1"},
        {"SELECT Descrizione FROM PianoConti WHERE Gruppo = ? AND Mastro = ? AND Conto = ?",
         "SELECT Gruppo, Mastro, Conto FROM PianoConti ORDER BY Gruppo, Mastro, Conto LIMIT 1"},
        {"SELECT PianoConti.*, Stati.Descrizione, Stati.Iso FROM PianoConti LEFT JOIN Stati ON Stati.Stato = "
         "PianoConti.Stato WHERE PianoConti.Gruppo = ? AND PianoConti.Mastro = ? AND PianoConti.Conto = ?",
         "SELECT Gruppo, Mastro, Conto FROM PianoConti WHERE RagSoc IS NOT NULL ORDER BY Gruppo, Mastro, Conto LIMIT 1"},
        {"SELECT MIN(DataScad), COUNT(*), SUM(CASE WHEN EntrataUscita = 'E' THEN COALESCE(ImportoScadLire, 0) ELSE 0 "
         "END) FROM Scadenze WHERE Tipo = 'C' AND GruppoScad = ? AND MastroScad = ? AND ContoScad = ?",
         "SELECT Gruppo, Mastro, Conto FROM PianoConti WHERE RagSoc IS NOT NULL ORDER BY Gruppo, Mastro, Conto LIMIT 1"},
        {"SELECT Descrizione, NumDec, NumDecGest, Operatore, Cee FROM Monete WHERE Moneta = ?",
         "SELECT Moneta FROM Monete ORDER BY Moneta LIMIT 1"},
        {"SELECT Descrizione FROM Magazzini WHERE Magazzino = ?", "SELECT Magazzino FROM Magazzini ORDER BY Magazzino LIMIT 1"},
        {"SELECT * FROM Appoggio WHERE Codice = ?", "SELECT 'VenduliniEmail'", true},
    };
    std::vector<std::unique_ptr<QSqlQuery>> righe;
    std::vector<QVariantList> chiavi;
    // The bare reads prepared on the company database of the engine that runs.
    const auto preparaLetture = [&] {
        righe.clear();
        chiavi.clear();
        QSqlDatabase ditta = db.Connessione(gsNomeDb);
        for (const Lettura &l : letture) {
            QSqlDatabase c = l.comune ? db.Connessione(gsNomeDbMenu) : ditta;
            QSqlQuery k(c);
            if (!k.exec(QString::fromUtf8(l.chiave)) || !k.next())
                Fallito(QStringLiteral("chiave dimostrativa assente: ") + QString::fromUtf8(l.chiave));
            QVariantList v;
            for (int c = 0; c < k.record().count(); ++c)
                v << k.value(c);
            chiavi.push_back(v);
            righe.push_back(std::make_unique<QSqlQuery>(c));
            righe.back()->setForwardOnly(true);
            if (!righe.back()->prepare(QString::fromUtf8(l.sql)))
                Fallito(righe.back()->lastError().text());
        }
    };
    const auto finestraNuda = [&] {
        for (size_t i = 0; i < righe.size(); ++i) {
            for (int c = 0; c < int(chiavi[i].size()); ++c)
                righe[i]->bindValue(c, chiavi[i].at(c));
            if (!righe[i]->exec())
                Fallito(righe[i]->lastError().text());
            righe[i]->next();
            righe[i]->finish();
        }
        QWidget *nuova = finestra.Nuova();
        // Each distinct request the header makes, made once.
        for (const auto &[op, a] : distinte) {
            if (op == QLatin1String("leggipar"))
                client.LeggiPar(a.at(0).toString(), a.at(1).toString());
            else if (op == QLatin1String("scrivipar"))
                client.ScriviPar(a.at(0).toString(), a.at(1).toString(), a.at(2).toVariant());
            else if (op == QLatin1String("passaa"))
                client.PassaA(a.at(0).toString(), a.at(1).toString(), a.at(2).toString());
            else if (op == QLatin1String("datilancio"))
                client.DatiLancio();
            else if (op == QLatin1String("datalavoro"))
                client.DataLavoro();
            else if (op == QLatin1String("terminale"))
                client.Terminale();
            else if (op == QLatin1String("utente"))
                client.Utente();
            else // one request of the same round trip
                client.LeggiPar(QStringLiteral("DescQore"), QString());
        }
        nuova->show();
    };

    const auto prova = [&](const QString &motore) {
        preparaLetture();
        banco.Motore(motore);
        banco.Confronta(QStringLiteral("nuova testata"), 2, giri,
                        {[](int) { mainVendulini::NuovoVendulino(); }, {},
                         [&](int) {
                             auto *testata = qobject_cast<frmVendulTest *>(mainVendulini::Testata());
                             if (!testata || testata->oiLoadOk() != 1 || !testata->isVisible())
                                 Fallito(QStringLiteral("la testata non si è aperta"));
                             tra();
                         }},
                        {[&](int) { finestraNuda(); }, {}, [&](int) { tra(); }},
                        {db.Connessione(gsNomeDb), db.Connessione(gsNomeDbMenu)});
    };
    prova(QStringLiteral("SQLite"));
    // PostgreSQL: the demo company loaded into the server's database, a new header opened on it.
    if (negozio.DittaPostgres(QStringLiteral("bench_testata"))) {
        mainVendulini::NuovoVendulino();
        tra();
        prova(QStringLiteral("PostgreSQL"));
    }

    // Away without the close protocol: there is no program to close here.
    for (QWidget *w : Forms::Elenco()) {
        w->setProperty("osNoOperUnload", QStringLiteral("N"));
        Forms::Scarica(w);
    }
    filoRegistra.quit();
    filoRegistra.wait();
    return banco.Uscita();
}

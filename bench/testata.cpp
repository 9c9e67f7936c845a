// A new receipt header between two receipts, as the footer asks for it: the old header is
// unloaded and a fresh one is created, loaded (settings, initial values, every look-up) and
// shown, on the demo shop in SQLite under the stand-in menu. Goal: within 150 ms.
// Beside the time: how many requests the header makes of the menu, and how long they take.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_testata [receipts, default 100]
#include "common/DatiDemo.h"
#include "common/Globali.h"
#include "common/QorendaUtil.h"
#include "platform/finestre/Forms.h"
#include "platform/dati/GestDb.h"
#include "platform/menu/MenuClient.h"
#include "platform/menu/MenuStandIn.h"
#include "platform/aiuti/QorAiuti.h"
#include "receipt/header/frmVendulTest.h"
#include "startup/mainVendulini.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5));
    return v[i];
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int giri = argc > 1 ? std::max(1, atoi(argv[1])) : 100;

    QTemporaryDir dati;
    DatiDemo::CreaCartella(dati.path());
    const QString socket = QDir(dati.path()).filePath(QStringLiteral("m.sock"));

    // The stand-in menu on a thread of its own, as the real menu is another process.
    QThread filo;
    auto *standIn = new MenuStandIn(dati.path());
    standIn->ImpostaPercorsoSocket(socket);
    standIn->moveToThread(&filo);
    QObject::connect(&filo, &QThread::finished, standIn, &QObject::deleteLater);
    filo.start();
    bool avviato = false;
    QMetaObject::invokeMethod(standIn, [&] { avviato = standIn->Avvia(); }, Qt::BlockingQueuedConnection);
    if (!avviato) {
        std::fprintf(stderr, "menu non avviato\n");
        return 1;
    }
    MenuClient client;
    client.ImpostaPercorsoSocket(socket);
    client.Connetti(QStringLiteral("MENU"), QStringLiteral("VEN"), QStringLiteral("NUOVO 2"));
    goMenuClient = &client;

    GestDb db;
    goDbase = &db;
    gsNomeDb = db.ApriDatabase(QDir(dati.path()).filePath(DatiDemo::FileDitta));
    gsNomeDbMenu = db.ApriDatabase(QDir(dati.path()).filePath(DatiDemo::FileComune));
    gsFileIni = QDir(dati.path()).filePath(DatiDemo::FileIni);
    gsFileIni2 = QDir(dati.path()).filePath(DatiDemo::FileIni2);
    QorAiuti aiuti;
    aiuti.Inizializza(nullptr, &client, nullptr, &db, gsNomeDb, QVariant(), glColNormale, glColErrore,
                      QStringLiteral("p"), QStringLiteral("dd/mm/yyyy"));
    goAiuti = &aiuti;
    gsDecodHelpAbil = QStringLiteral("N");
    giNumCasse = 2;
    giNumCassaLoc = 1;
    gtDataUltChiusura = mainVendulini::DataUltimoRep();

    mainVendulini::RegistraTestata([] { return new frmVendulTest(); });
    mainVendulini::ApriForm(QStringLiteral("frmVendulTest"), -1, QStringLiteral("NUOVO 2"), QString(), QString(),
                            QString());

    std::vector<double> ms;
    std::vector<double> richieste, msRichieste;
    for (int i = 0; i < giri; ++i) {
        client.AzzeraRichieste();
        QElapsedTimer t;
        t.start();
        mainVendulini::NuovoVendulino();
        const qint64 ns = t.nsecsElapsed();
        ms.push_back(double(ns) / 1e6);
        const MenuClient::ContoRichieste c = client.Richieste();
        richieste.push_back(double(c.numero));
        msRichieste.push_back(double(c.nanosecondi) / 1e6);
        auto *testata = qobject_cast<frmVendulTest *>(mainVendulini::Testata());
        if (!testata || testata->oiLoadOk() != 1 || !testata->isVisible()) {
            std::fprintf(stderr, "la testata non si è aperta\n");
            return 1;
        }
        // The old header's deletion belongs to the event loop between receipts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::printf("Nuova testata (%d vendulini, SQLite, menu sostitutivo)\n", giri);
    std::printf("  tempo: mediana %.1f ms, p99 %.1f ms, massimo %.1f ms (obiettivo 150 ms)\n", percentile(ms, 0.5),
                percentile(ms, 0.99), percentile(ms, 1.0));
    std::printf("  richieste al menu per testata: %.0f, in %.1f ms (mediana), %.1f ms (p99)\n",
                percentile(richieste, 0.5), percentile(msRichieste, 0.5), percentile(msRichieste, 0.99));

    std::fflush(stdout);
    // Away without the close protocol: there is no program to close here.
    for (QWidget *w : Forms::Elenco()) {
        w->setProperty("osNoOperUnload", QStringLiteral("N"));
        Forms::Scarica(w);
    }
    goAiuti = nullptr;
    goMenuClient = nullptr;
    client.Disconnetti();
    filo.quit();
    filo.wait();
    return 0;
}

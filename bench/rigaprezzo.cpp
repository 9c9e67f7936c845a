// The pricing of one receipt line in the lines window, as the article look-up runs it after a
// scan: discount memory cleared, price search, discounts decided and composed, amounts, stock
// figures and warnings. On the demo shop in SQLite, a customer's receipt on the shop's list,
// every article of the catalogue in turn.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_rigaprezzo [rounds, default 3]
#include "common/DatiDemo.h"
#include "common/Globali.h"
#include "platform/dati/GestDb.h"
#include "platform/menu/MenuClient.h"
#include "platform/menu/MenuStandIn.h"
#include "platform/aiuti/QorAiuti.h"
#include "platform/dati/RecDat.h"
#include "receipt/lines/frmVendulDett.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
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
    const int giri = argc > 1 ? std::max(1, atoi(argv[1])) : 3;

    QTemporaryDir dati;
    DatiDemo::CreaCartella(dati.path());
    const QString socket = QDir(dati.path()).filePath(QStringLiteral("m.sock"));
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
    QorAiuti aiuti;
    aiuti.Inizializza(nullptr, &client, nullptr, &db, gsNomeDb, QVariant(), glColNormale, glColErrore,
                      QStringLiteral("p"), QStringLiteral("dd/mm/yyyy"));
    goAiuti = &aiuti;
    gsDecodHelpAbil = QStringLiteral("N");
    giNumDecQta = giNumDecVet[0] = 2;

    QStringList articoli;
    {
        RecDat rd;
        const QString h = rd.Apri(goDbase, gsNomeDb, QString(),
                                  QStringLiteral("SELECT Articolo FROM Articoli WHERE LivGruppo1 IS NULL OR "
                                                 "LivGruppo1 = '' ORDER BY Articolo"),
                                  false, 4);
        for (; !rd.Fine(h); rd.Successivo(h))
            articoli << rd.LeggiCampo(h, QStringLiteral("Articolo")).toString();
        rd.Chiudi(h);
    }

    auto *w = new frmVendulDett();
    w->osDataRif = QStringLiteral("10/03/2026");
    w->osQualeImporto = QStringLiteral("L");
    w->osIntTipo = QStringLiteral("3");
    w->osIntest = QStringLiteral("1201000002");
    w->osScontoClie = QStringLiteral("5");
    w->osListino = QStringLiteral("01");
    w->osListIvato = QStringLiteral("S");
    w->osPrzIvato = QStringLiteral("S");
    w->osMoneta = QStringLiteral("Euro");
    w->osCambio = QStringLiteral("1");
    w->osMonOper = QStringLiteral("/");
    w->oiNumDecMon = 2;
    w->oiNumDecMonGes = 3;
    w->osMagazzino = QStringLiteral("01");
    w->osCauzAttNoSconti = QStringLiteral("S");
    w->Form_Load();
    w->show();
    w->miAnnoMag = 2026;

    std::vector<double> ms;
    for (int g = 0; g < giri; ++g) {
        for (const QString &a : articoli) {
            QElapsedTimer t;
            t.start();
            w->AzzMemSconti();
            w->txt(20)->setText(a);
            w->txt(30)->setText(QStringLiteral("1"));
            w->odPercIva = 22;
            w->osSegnalGiac = QStringLiteral("S");
            w->CercaListino();
            w->ElaboraSconti(true, true, true, false);
            w->CalcPrezzo(1);
            w->MostraDispGiac();
            ms.push_back(double(t.nsecsElapsed()) / 1e6);
        }
    }
    std::printf("Prezzo, sconti, importi e giacenza di una riga (%zu righe, SQLite, negozio dimostrativo)\n",
                ms.size());
    std::printf("  tempo: mediana %.2f ms, p99 %.2f ms, massimo %.2f ms\n", percentile(ms, 0.5), percentile(ms, 0.99),
                percentile(ms, 1.0));
    std::fflush(stdout);
    delete w;
    goAiuti = nullptr;
    goMenuClient = nullptr;
    client.Disconnetti();
    filo.quit();
    filo.wait();
    return 0;
}

// The receipt program. It never runs alone: the suite's menu starts it with /M, /P and /F and
// drives it; it ends when its hidden main window is unloaded by the orderly close.
#include "common/QorendaUtil.h"
#include "platform/finestre/CopioneTasti.h"
#include "platform/finestre/SempreInVista.h"
#include "levels/frmGestLivelli.h"
#include "levels/frmVendulDeLiv.h"
#include "platform/menu/MenuLink.h"
#include "platform/menu/RigaComando.h"
#include "print/windows/FrmVStampa.h"
#include "print/windows/frmEmailTesti.h"
#include "print/windows/frmStampaInCorso.h"
#include "print/windows/frmVStaPar.h"
#include "receipt/header/frmVendulTest.h"
#include "receipt/footer/GiornaleEmissione.h"
#include "receipt/footer/frmVendulPiede.h"
#include "receipt/lines/frmVendulDett.h"
#include "startup/mainVendulini.h"

#include <QApplication>
#include <cstring>

namespace {

QString aiuto()
{
    return RigaComando::TestoAiuto(
        {QStringLiteral("vendulini /M MENU /P \"PROGRAMMA FINESTRA\" /F FINESTRA [/I FILE.INI]"),
         QStringLiteral("vendulini --help")},
        QStringLiteral("Emissione degli scontrini di vendita. Il programma è lanciato dal menu della suite\n"
                       "(vendulini-menu), che ne indica il menu (/M), la chiave (/P) e la prima finestra (/F);\n"
                       "/I indica il file ini principale. Avviato da solo non trova il menu e si chiude."),
        {QCommandLineOption({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Mostra questo aiuto ed esce."))});
}

} // namespace

int main(int argc, char **argv)
{
    // Read before any window system is loaded: help and wrong options need no display.
    if (RigaComando::ChiedeAiuto(argc, argv)) {
        RigaComando::Scrivi(aiuto(), true);
        return 0;
    }
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--", 2) == 0 && std::strcmp(argv[i], "--") != 0) {
            RigaComando::Scrivi(QStringLiteral("Opzione sconosciuta: %1\n\n").arg(QString::fromLocal8Bit(argv[i])) + aiuto(),
                                false);
            return 2;
        }
    }
    MenuLink::PreparaCartellaRuntime();
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Vendulini"));
    app.setApplicationDisplayName(QStringLiteral("Vendulini"));
    // Standard buttons and dialogs in Italian ("Annulla", not "Cancel"), whatever the machine.
    QorendaUtil::TraduzioneItaliana();
    // Every window inside the screen, and no waiting box hidden by a minimise.
    SempreInVista::Sorveglia();
    mainVendulini::RegistraTestata([] { return new frmVendulTest(); });
    mainVendulini::RegistraPiede([] { return new frmVendulPiede(); });
    // The level editors the lines window opens: the size-by-colour matrix and the level-rows window.
    frmVendulDett::RegistraEditorLivelli(GestioneLivelli::CreaMatrice, [] { return new frmVendulDeLiv(); });
    mainVendulini::RegistraControlloAvvio(GiornaleEmissione::ControlloAvvio);
    // The print windows: every print takes a fresh one of each.
    mainVendulini::RegistraAnteprima([] { return new FrmVStampa(); });
    mainVendulini::RegistraInCorso([] { return new frmStampaInCorso(); });
    mainVendulini::RegistraParametriVista([] { return new frmVStaPar(); });
    // The footer's "Cambia testi": a fresh e-mail texts window each time.
    mainVendulini::RegistraEmailTesti([]() -> InterfacciaTestiEmail * { return new frmEmailTesti(); });
    // Only when a script of keys is named (end-to-end runs without a keyboard).
    CopioneTasti::AvviaDaAmbiente();
    const int esito = mainVendulini::Esegui(app);
    // A script that failed ends the program with its own status, whatever the close made of it.
    return CopioneTasti::Fallito() ? 3 : esito;
}

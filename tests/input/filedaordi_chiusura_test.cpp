// A window closed (the window manager's close) while its entry waits for the list of articles to
// order that another till holds: the close waits through the silent retries and through the
// question that follows them, where it would delete the window, and the question with it, under
// the code that asks; it is done once the question is answered, from the program's own loop.
#include "ListaBloccata.h"
#include "common/frmMsgCom.h"
#include "input/FileDaOrdi.h"
#include "startup/Modali.h"

#include <QCloseEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

TEST(FileDaOrdiChiusura, AWindowClosedDuringTheRetriesGoesOnlyOnceTheQuestionIsAnswered)
{
    QTemporaryDir dir;
    const QString percorso = dir.filePath(QStringLiteral("Lombardi.txt"));
    const int attesaPrima = FileDaOrdi::AttesaRiprovaMs;
    FileDaOrdi::AttesaRiprovaMs = 5;
    Blocco altro(percorso);
    ASSERT_TRUE(altro.tenuto);

    QPointer<QWidget> finestra = new QWidget;
    finestra->setAttribute(Qt::WA_DeleteOnClose);
    finestra->show();
    QCoreApplication::processEvents();
    // The title bar's close, queued as the window system delivers it: it comes during the first
    // silent wait.
    QMetaObject::invokeMethod(
        qApp,
        [w = QPointer<QWindow>(finestra->windowHandle())] {
            if (!w)
                return;
            QCloseEvent chiusura;
            QCoreApplication::sendEvent(w, &chiusura);
        },
        Qt::QueuedConnection);

    QString domanda;
    bool vivaNellaDomanda = false;
    bool rispostaData = false;
    Modali::AllaProssima([&](QWidget *m) {
        domanda = Modali::Testo(m);
        vivaNellaDomanda = finestra && finestra->isVisible();
        rispostaData = Modali::Premi(m, QStringLiteral("Annulla"));
    });
    const auto esito = FileDaOrdi::Accoda(percorso, FileDaOrdi::Voce(QStringLiteral("VITE10"), QStringLiteral("Vite")), [] {
        return frmMsgCom::msgCom(QStringLiteral("Il file è in uso"), QStringLiteral("&Ok"), QStringLiteral("&Annulla")) == 1;
    });
    Modali::Dimentica();
    FileDaOrdi::AttesaRiprovaMs = attesaPrima;
    EXPECT_EQ(esito, FileDaOrdi::Esito::Rinunciato);
    EXPECT_EQ(domanda, QStringLiteral("Il file è in uso"));
    EXPECT_TRUE(rispostaData) << "the question went before it was answered";
    EXPECT_TRUE(vivaNellaDomanda) << "the held close ran inside the question";

    // Once the question is answered, from the program's own loop: the close is not lost.
    for (int giri = 0; giri < 3 && finestra; ++giri) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_FALSE(finestra) << "the held close was lost";
    delete finestra.data();
    EXPECT_TRUE(altro.Rilascia());
}

} // namespace

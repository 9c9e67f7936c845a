#pragma once
// The hidden main window: loaded first, never shown during the run except as the "Chiusura in
// corso" notice of the final close. Its close timer carries out the deferred close, so that a
// window's unloading can start the close without closing the program from inside itself; its
// refocus timer gives the focus back to a window once pending events have run.
#include <QTimer>
#include <QWidget>

class QLabel;

class frmPrincipale : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int oiChiudi MEMBER oiChiudi)
    Q_PROPERTY(int oiFlagVarie MEMBER oiFlagVarie)
    Q_PROPERTY(QString osNomeForm MEMBER osNomeForm)
    Q_PROPERTY(bool obRiprova MEMBER obRiprova)
    Q_PROPERTY(int oiTmpAttesa MEMBER oiTmpAttesa)
public:
    frmPrincipale();

    int oiChiudi = 0;     // 0: close at the next tick whatever is open; else only when nothing keeps the program alive
    int oiFlagVarie = 0;  // 1: a refocus is pending
    QString osNomeForm;   // the window to refocus
    bool obRiprova = false;
    int oiTmpAttesa = 0;  // ms between the close timer's repeated tests

    QTimer timChiudi;
    QTimer TimVarie;
    QLabel *lblChiusura = nullptr;

private:
    void timChiudi_Timer();
    void timVarie_Timer();
};

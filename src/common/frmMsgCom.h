#pragma once
// The system's one message and question box: a text and one to three buttons, modal; the
// answer is the 1-based number of the pressed button. It sizes itself to its text and
// buttons, and a text too tall for the screen goes into a scrolling read-only box.
#include <QDialog>
#include <QList>
#include <QString>
#include <QVariant>

class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

class frmMsgCom : public QDialog {
    Q_OBJECT
public:
    // The answer: 1 to 3, the pressed button; 0 when a box is already open (nothing shown),
    // or when the window was closed some other way.
    static int msgCom(const QString &psLabel, const QString &psCom1 = QStringLiteral("&Ok"),
                      const QVariant &pvCom2 = QVariant(), const QVariant &pvCom3 = QVariant(),
                      const QVariant &pvTitolo = QVariant(), int piLargForm = 80,
                      bool pbSuona = false, int piLatiForm = 600,
                      const QVariant &pvFontSize = QVariant(), int piComDefault = 1,
                      const QVariant &pvWidthCom = QVariant(), bool pbSempreTxt = false);

    // The standard error text in the box with the single button "&Ok". Without pvError and
    // pverr it reports the error being handled: call it inside the catch block.
    static int MsgErrfrm(const QVariant &pvError = QVariant(), const QVariant &pverr = QVariant(),
                         const QString &psMsgAggPri = QString(),
                         const QString &psMsgAggDop = QString(), const QVariant &pvTitolo = QVariant());

    // Runs an event routine with its errors trapped there: the standard error text is shown and
    // nothing unwinds through the event loop.
    template <typename F> static void Protetto(F &&azione)
    {
        try {
            azione();
        } catch (const std::exception &) {
            MsgErrfrm();
        }
    }

    // The controls, by the names the system gives them.
    QLabel *LabMessaggio = nullptr;
    QTextEdit *txtMessaggio = nullptr;
    QLineEdit *txtComRit = nullptr; // receives the pressed button's number
    QList<QPushButton *> ComEsegui;  // index 0 exists at design; 1 and 2 are made per call

public slots:
    // No control box: the window closes only through its buttons.
    void reject() override;

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;

private:
    frmMsgCom();
    ~frmMsgCom() override;

    void Form_Load();
    // Every key of the window comes here first; true when the key was used up.
    bool Form_KeyDown(int &KeyCode, int Shift);
    void ComEsegui_Click(int Index);
    QPushButton *creaPulsante(const QString &caption);
    bool tastoComune(QKeyEvent *evento);

    int mPulsanteAnnulla = -1; // index of the button Esc presses, -1 none
    int mPulsanteDefault = -1; // index of the button Enter presses, -1 none

    static frmMsgCom *mIstanza;
    friend struct IstanzaMsgCom;
};

#pragma once
// The link to the suite's menu program. The menu runs as another process of the same user and
// listens on a local socket in the user's runtime folder (see MenuLink); this object connects
// to it, sends the program's requests and receives the menu's commands.
//
// Every request waits for the menu's answer for at most AttesaMassima() milliseconds; a menu
// that does not answer in time, closes the link or answers an error raises ErroreRT, so a
// broken or slow menu never hangs the program. The waiting blocks the window thread only for
// that request: commands that arrive meanwhile are kept and handed on afterwards.
//
// Commands of the menu arrive as the signal EseguiComando on the thread that owns the object
// (the window thread), from the event loop, one at a time. The handler answers through
// pvRitComando, a reference: connect it directly (the default for an object of the same
// thread), never queued. The answer goes back to the menu when the handler returns; a
// handler may open a modal window meanwhile, and may call Disconnetti (the link closes once
// the answer is sent). Release the object with deleteLater(), never inside a handler.
#include "platform/finestre/EventiInAttesa.h"

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

class QLocalSocket;

// The launch request of the menu: what MenuClient::DatiLancio answers.
struct DatiLancioMenu {
    QString osParam;        // launch parameter in switch syntax ("/F frmVendulTest /H help.html")
    QString osChiLancia;    // key of the program that asked for this launch (empty: the menu)
    QString osKeySecLancia; // that program's secondary key
    QString osParamLancia;  // that program's parameter ("VendulDaFattDett" …)
    QString osTipoForm;     // window state the menu asks for ("", "0", "2" …)
};

class MenuClient : public QObject {
    Q_OBJECT
public:
    // Text the menu answers for a personal option that is not set.
    static inline const QString NonImpostato = QStringLiteral("§ç~$!^");
    // Prefix and separator of a parameter read that runs a select on the menu's own database:
    // "GetParamDbMenu" + "§~" + select + "§~" + "Campo1,Campo2".
    static inline const QString GetParamDbMenu = QStringLiteral("GetParamDbMenu");
    static inline const QString SepParamDb = QStringLiteral("§~");
    static constexpr int AttesaPredefinita = 10000; // ms

    explicit MenuClient(QObject *parent = nullptr);
    ~MenuClient() override;

    // The socket to reach; empty (the default) means MenuLink::PercorsoSocket(), which honours
    // the environment variable VENDULINI_MENU_SOCKET.
    void ImpostaPercorsoSocket(const QString &percorso);
    QString PercorsoSocket() const;
    // Longest wait for one answer, in milliseconds.
    void ImpostaAttesaMassima(int ms);
    int AttesaMassima() const;
    bool Connesso() const;

    // Registers the program with the running menu. No menu listening: ErroreRT numbered
    // CodiciErrore::MenuNonInEsecuzione (what FunzGen::CodErrore(5) gives).
    void Connetti(const QString &psIdMenu, const QString &psChiavePrg, const QString &psKeySec,
                  QVariant *pvRitorno = nullptr);
    // A request to the menu program: "MsgBox" (text for the menu to show), "TastiCtrl" (signed
    // key code → what the Ctrl key does), "PrepProcCorr", "AddSeg". Answers the menu's text.
    QString ComandoMenu(const QString &psComando, const QString &psAmbito, const QVariant &pvParam,
                        QVariant *pvRitorno = nullptr);
    // The current launch request (after DatiAttiva, the new one).
    DatiLancioMenu DatiLancio();
    // Path of the work ini the menu names (may be empty).
    QString PercorsoIni();
    // A menu parameter: "Gruppo.Chiave", a plain key, or "Personal." + section + ".§" + key.
    // Answers the value, or psDefault when the parameter is not set; a personal option that is
    // not set answers NonImpostato. The "GetParamDbMenu" form answers a QVariantList whose
    // elements 1 … n hold the listed fields of the selected row (element 0 is unused and
    // empty), or an empty text when no row was selected.
    QVariant LeggiPar(const QString &psNome, const QString &psDefault = QString(), QVariant *pvSpare = nullptr);
    // A password the menu keeps apart (SegretiMenu::NomeSegreto: "EmailPwd" and its numbered
    // forms, "PwdDbQore", "SqlPwd", "AccMenuPwd"), for the program's own connection and mail
    // code only; empty when none is set. LeggiPar answers its default for these names. Raises
    // ErroreRT for any other name, and with the menu's reason when its password file is refused.
    QString LeggiSegreto(const QString &psNome);
    // Stores a menu parameter (the menu keeps it for the next run).
    void ScriviPar(const QString &psNome, const QString &psVuoto, const QVariant &pvValore);
    QDate DataLavoro();
    QString Terminale();
    QString Utente();
    // A value that another program of the suite left with the menu for this one; an absent
    // (invalid) value when none was left. Also written into *pvValore when given.
    QVariant LeggiVarComune(const QString &psNome, int piTipo = 12, bool pbFlag = true,
                            QVariant *pvValore = nullptr);
    // On the command "attiva": makes the menu's new launch request the one DatiLancio answers.
    void DatiAttiva(const QString &psKeySec, QVariant *pvRitorno = nullptr);
    // This program's active window.
    void PassaA(const QString &psTitolo, const QString &psNomeForm, const QString &psKeySec);
    // A window of this program closed.
    void FormChiusa(const QString &psKeySec);
    // Asks the menu to launch a program of the suite.
    void LanciaPrg(const QString &psKey, const QString &psKeySec, const QString &psParam);
    // Asks the menu to launch the program whose keys it then asks for ("keyprgprim", "keyprgsec").
    void LanciaPrgClie(const QString &psAmbito, const QString &psParam);
    // Hands the focus back to the menu.
    void AttivaMenu(const QString &psAmbito);
    // Leaves the menu at shutdown; never raises (a menu already gone is no error here).
    void Disconnetti();

    // How many requests this client has made of the menu, and the time spent waiting for
    // their answers (for measuring what a window costs the menu).
    struct ContoRichieste {
        qint64 numero = 0;
        qint64 nanosecondi = 0;
    };
    ContoRichieste Richieste() const { return mConto; }
    void AzzeraRichieste() { mConto = ContoRichieste(); }

    // While one lives, the menu's commands wait: a step that lets pending events run and must
    // not have a command (a close, say) run half-way through it. They are handed on from the
    // event loop once the last one ends. It is the program's one hold, which a wait's run
    // (EventiInAttesa::Attesa) takes too.
    using Trattenuti = EventiInAttesa::Trattieni;
    // Commands of the menu received and not yet done: waiting, or one running.
    bool ComandiInAttesa() const { return mInEsecuzione || !mComandi.isEmpty(); }

signals:
    // A command of the menu (see the top of this file): psIdMenu the menu's id, psKeySec the key
    // of the window concerned, psCom the command, pvParam its parameter (a QVariantList for an
    // array), pvRitComando the answer the handler sets.
    void EseguiComando(const QString &psIdMenu, const QString &psKeySec, const QString &psCom,
                       const QVariant &pvParam, QVariant &pvRitComando);

private:
    QVariant richiesta(const QString &op, const QVariantList &argomenti);
    void leggiDisponibili();
    void gestisciMessaggio(const QJsonObject &msg);
    void pianificaComandi();
    void eseguiComandiInAttesa();
    void scrivi(const QJsonObject &msg);
    void chiudiCollegamento();

    QLocalSocket *mSocket = nullptr;
    QString mPercorso;
    int mAttesa = AttesaPredefinita;
    QByteArray mBuffer;
    qint64 mUltimoId = 0;
    qint64 mIdInAttesa = 0;         // the request waiting for its answer, 0 when none
    QJsonObject mRisposta;          // its answer, once read
    QList<QJsonObject> mComandi;    // commands not yet handed on
    long mErroreNumero = 0;         // what the menu said before closing the link
    QString mErroreDescrizione;
    bool mInEsecuzione = false;     // a command handler is running
    bool mEsecuzionePianificata = false;
    bool mTrattenuti = false;       // waiting for the hold to end
    bool mChiusuraRinviata = false; // Disconnetti inside a handler: close after its answer
    ContoRichieste mConto;
};

// The menu client of the program, created and connected at start-up.
inline MenuClient *goMenuClient = nullptr;

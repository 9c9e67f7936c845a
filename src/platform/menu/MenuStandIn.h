#pragma once
// The stand-in for the suite's menu program (vendulini-menu): it holds what the menu gives the
// programs it launches — parameters and personal options, user, terminal, working date, the
// launch request, the values one program leaves for another — reading them from menu.ini in
// the data folder and writing parameter changes back to it; it answers the program's requests
// on the menu socket, launches the program and sends it the menu's commands.
//
// menu.ini:
//   [Menu]        Id, Utente, Terminale, DataLavoro (dd/mm/yyyy, empty: today), Ini (the work
//                 ini), DbMenu (the menu's own SQLite database, read only; default comune.db),
//                 Programma, ChiavePrg (/P: program key, a blank, the first window's key),
//                 Finestra (/F), Help (/H of the launch parameter), TipoForm
//   [Parametri]   name=value; personal options as Personal.<section>.§<key>
//   [VarComuni]   values left for the program (LeggiVarComune)
//   [TastiCtrl]   signed key code=answer to "TastiCtrl"
// The SMTP password ("EmailPwd" and its numbered forms) and the databases' passwords
// ("PwdDbQore", "SqlPwd", "AccMenuPwd") never go into menu.ini or any other ini file: the menu
// keeps them in a file of its own (SegretiMenu) and serves them from there; one
// found in menu.ini at the start is moved there. A plain parameter read ("LeggiPar") of such a
// name answers the default, as for a parameter not set: only "LeggiSegreto" hands one out, so
// that what reads parameters by a name it was given (a print model's "M." fields, say) never
// gets a password.
//
// E-mail parameters (ParametriEmail): while numbered configurations are in use (EmailTipoNum
// above 0) a per-configuration key asked without its number answers the active
// configuration's value, so the sending reads what the PDF and e-mail panel edits. The
// parameter "ScriviIniComuni" is a command: it saves ("+") or deletes ("-") the chosen e-mail
// parameters in the work ini (Ini of [Menu]), section "ParametriEmail" for all terminals or
// "ParametriEmail " + terminal; "LeggiIniComuni" reads them back, this terminal's over the
// common ones.
// Relative paths are taken from the data folder, the folder of menu.ini (NomeDBQore too, when
// it names a file). In names and values written back, a
// character the file could not hold (line ends, "=" in a name, blanks at either end, "%"
// before two hex digits) is written as % and its two hex digits.
//
// The object is not tied to windows: "MsgBox" requests come out as MessaggioDaMostrare, and
// what the program tells the menu as Evento, for whoever shows them.
#include "platform/testo/IniFile.h"
#include "platform/menu/MenuClient.h"
#include "platform/menu/SegretiMenu.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <sys/types.h>

class QLocalServer;
class QLocalSocket;
class QProcess;

class MenuStandIn : public QObject {
    Q_OBJECT
public:
    explicit MenuStandIn(const QString &cartellaDati, QObject *parent = nullptr);
    ~MenuStandIn() override;

    // Before Avvia. Empty socket path: MenuLink::PercorsoSocket().
    void ImpostaPercorsoSocket(const QString &percorso);
    // The user whose programs are served (default: this process's user).
    void ImpostaUidAmmesso(uid_t uid);
    // Before Avvia: the file of the parameters kept out of the ini files (default:
    // SegretiMenu::PercorsoPredefinito of the data folder).
    void ImpostaFileSegreti(const QString &percorso);
    QString FileSegreti() const;
    // Why that file was refused at Avvia (readable by others, unreadable), empty when it was not.
    QString ErroreFileSegreti() const;

    // Reads menu.ini and listens. False, with the reason, when the file cannot be read, the
    // socket folder is not private or another menu already listens there.
    bool Avvia(QString *errore = nullptr);
    QString PercorsoSocket() const;
    QString IdMenu() const;

    // The launch: key (/P), first window (/F) and the launch request the program reads.
    void ImpostaChiave(const QString &chiave);
    void ImpostaFinestra(const QString &finestra);
    void ImpostaLancio(const DatiLancioMenu &lancio);
    DatiLancioMenu Lancio() const;
    QStringList ArgomentiLancio() const;
    // The program named in menu.ini (Programma), else vendulini beside this program.
    QString ProgrammaPredefinito() const;
    // Starts the program (argument list, no shell) with the socket in VENDULINI_MENU_SOCKET.
    bool LanciaProgramma(const QString &programma, QString *errore = nullptr);
    // Ends every program this menu started and that still runs, each by its own process: asked
    // (TERM), then killed when it has not ended within attesaMs. Also when the menu goes.
    void TerminaProgrammi(int attesaMs = 5000);

    // Sends a command to the program that connected last; the answer comes as EsitoComando
    // with the id returned. 0, with the reason, when no program is connected.
    qint64 InviaComando(const QString &com, const QVariant &param, const QString &keySec = QString(),
                        QString *errore = nullptr);
    // The launch request that the program's next DatiAttiva makes current (for "attiva").
    void PreparaAttiva(const DatiLancioMenu &nuovo);
    // A value left for the program (LeggiVarComune).
    void ImpostaVarComune(const QString &nome, const QVariant &valore);

    // How a name or a value is written in menu.ini, and read back.
    static QString CodificaIni(const QString &testo, bool chiave);
    static QString DecodificaIni(const QString &testo);
    // A select the menu runs for "GetParamDbMenu": one SELECT statement, nothing after it.
    static bool SelectAmmessa(const QString &sql);
    // What keeps menu.ini in the data folder from launching the program (no file, an empty
    // file, no company database named, no user), in the cashier's words; empty when it can launch.
    static QString ProblemaMenuIni(const QString &cartellaDati);
    // Most bytes queued for one client before it is dropped (a client that never reads).
    static constexpr qint64 MassimoInAttesa = 4 * 1024 * 1024;
    // How long a "GetParamDbMenu" select may run before it is interrupted (default 5 s).
    void ImpostaLimiteSelect(int ms);

signals:
    void MessaggioDaMostrare(const QString &testo);
    void Evento(const QString &testo);
    void EsitoComando(qint64 id, const QVariant &valore, long numeroErrore, const QString &descrizione);
    void ProgrammaTerminato(int codice);

private:
    struct Sessione;
    struct ComandoInviato {
        QPointer<QLocalSocket> programma;
        QPointer<QLocalSocket> richiedente; // a control request waiting for the answer
        qint64 idRichiesta = 0;
        QString com;
        bool lancioClie = false; // a key of a program the program asked to launch
    };

    void nuovaConnessione();
    void rifiuta(QLocalSocket *s);
    void leggi(QLocalSocket *s);
    void chiusa(QLocalSocket *s);
    void gestisci(QLocalSocket *s, const QJsonObject &msg);
    void rispondi(QLocalSocket *s, qint64 id, const QVariant &valore);
    void rispondiErrore(QLocalSocket *s, qint64 id, long numero, const QString &descrizione);
    void scrivi(QLocalSocket *s, const QByteArray &dati);
    QVariant esegui(QLocalSocket *s, const QString &op, const QVariantList &arg);
    QVariant leggiPar(const QString &nome, const QString &predefinito) const;
    QVariant leggiDbMenu(const QString &nome) const;
    QString leggiSegreto(const QString &nome) const;
    void scriviPar(const QString &nome, const QVariant &valore);
    void esito(QLocalSocket *s, const QJsonObject &msg);
    qint64 invia(QLocalSocket *programma, const QString &com, const QVariant &param, const QString &keySec);
    QString menu(const QString &chiave, const QString &predefinito = QString()) const;
    QString percorsoDati(const QString &nome) const;
    QString terminale() const;
    QString parametro(const QString &nome) const;
    int configurazioneEmailAttiva() const;
    bool spostaSegretiDaMenuIni(QString *errore);
    void scriviIniComuni(const QString &comando);
    void leggiIniComuni();

    QString mCartella;
    QString mPercorsoSocket;
    uid_t mUidAmmesso;
    IniFile mIni;
    QString mFileSegreti;
    SegretiMenu mSegreti;
    QString mErroreSegreti; // why the file could not be read, raised at its first use
    QLocalServer *mServer = nullptr;
    QHash<QLocalSocket *, std::shared_ptr<Sessione>> mSessioni;
    QPointer<QLocalSocket> mProgramma; // the program that connected last
    QHash<qint64, ComandoInviato> mInviati;
    qint64 mUltimoComando = 0;
    QString mChiave;
    QString mFinestra;
    DatiLancioMenu mLancio;
    std::optional<DatiLancioMenu> mLancioNuovo;
    QHash<QString, QVariant> mVarComuni; // names in lower case
    QString mChiavePrimLancio;           // the first key of the launch asked last
    QList<QPointer<QProcess>> mProcessi; // the programs this menu started
    int mLimiteSelectMs = 5000;
};

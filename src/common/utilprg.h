#pragma once
#include "platform/errori/ErroreRT.h"
// The database transactions every subsystem uses, and the opening of the company database:
// the choice of the ini pair, the check of the connection data,
// the open with its login; the ODBC-name test and the second connection on a database name.
// Also the safe forms every connection text needs: passwords masked in whatever is shown or
// sent, and paths joined properly.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class GestDb;
class QWidget;

namespace utilprg {

// Chooses the ini pair (gsFileIni, gsFileIni2), lets a technician check the connection data when
// [Parametri Generali] VisParam asks, and opens the company database into chiave (through
// QorendaUtil::ApriDbConLogin). 0 when it ran to its end; −1 after a message (the links are then
// released). db is created when it does not exist yet.
int ApriDbPrincipale(const QString &nomeIni, GestDb *&db, QString &chiave, const QString &fileInstallazione);

// The value of the switch "/lettera" on the command line: the argument after the one that is
// exactly the switch (any case), so that a value may be a path beginning with "/" or hold
// blanks; a command line given as one text is read with FunzGen::ParRiga.
QString SwitchRiga(const QStringList &argomenti, const QString &lettera);
// The program's own command line, without the program's name.
QStringList ArgomentiRiga();

// The first existing main ini among, in order: the /I switch of the command line, IniPrincipale of
// [Setup] in the install file, nomeIni in FunzGen::CartellaWindows(), in the program folder's
// "main" subfolder, in the current folder, in the program folder. Empty when none exists.
QString CercaIniPrincipale(const QString &nomeIni, const QString &fileInstallazione, const QStringList &argomenti,
                           const QString &cartellaProgramma);

// The install file (the suite's per-machine settings): $VENDULINI_INSTALL_INI, else
// /etc/vendulini/QorWinInst.ini.
QString FileInstallazione();

// True for a full "ODBC;" connect text, a file DSN (".dsn") or a name without a point (a DSN).
bool EDbOdbc(const QString &nome);

// Opens a further connection on the database name with that SQL user and password (for a server,
// connetti names where it runs) and answers its key in goDbase. Errors reach the caller.
QString ApriDbDao(const QString &nome, const QString &utente, const QString &password,
                  const QString &connetti = QString());
// Closes the second company connection (goDbDao), when open.
void ChiudiDbDao();
// Closes every connection and releases goDbase, after running what was registered below.
void RilasciaDatabase();
// What a higher floor keeps read from the company database (the rounding bands of pricing)
// and must forget when the database is released: its owner registers it once.
void AlRilascioDatabase(std::function<void()> dimentica);

// After a failed open of the database file: offers the repair of an unrecognised file, else
// shows the error (password masked). True when the open should be tried again; on False the
// start-up state has been reset and the caller gives up.
bool RitentaAperturaDb(const ErroreRT &e, const QString &file);

// The text with every password of a connect text ("PWD=…", "Password=…") replaced by "****".
QString MascheraPassword(const QString &testo);

// A path counts as absolute when the platform says so, or it has a drive ("C:…") or is a network
// path ("\\server…").
bool PercorsoAssoluto(const QString &percorso);
// A path read from the ini pair: absolute as it stands; a relative one under its drive when one
// is given, and then under the folder of the ini file that holds the key.
QString PercorsoIniCoppia(const QString &sezione, const QString &chiave, const QString &drive = QString());

// ---- Transactions ----------------------------------------------------------------------
// Begin a transaction on the engine (its errors reach the caller); then, on a server
// connection (option key + ":DbTipoSql"), ask for READ UNCOMMITTED, ignoring any failure.
// db is used only when usaPredefinito is false (else goDbase); an empty key is gsNomeDb.
void IniziaTransazione(const QVariant &livello = QVariant(), bool flag = true, GestDb *db = nullptr,
                       bool usaPredefinito = true, const QString &chiave = QString());
// Commit, then back to READ COMMITTED on a server.
void ConfermaTransazione(const QVariant &livello = QVariant(), bool flag = true, GestDb *db = nullptr,
                         bool usaPredefinito = true, const QString &chiave = QString());
// Roll back, then back to READ COMMITTED on a server.
void AnnullaTransazione(const QVariant &livello = QVariant(), bool flag = true, GestDb *db = nullptr,
                        bool usaPredefinito = true, const QString &chiave = QString());

// A window's size and place as four numbers in twips: width and height −2 when maximised, −1
// when as wide (as high) as the screen, else the value with its left (top); left and top
// otherwise 0. Applying: −2 maximises, −1 spans the screen from 0, 0 keeps the current value.
void LeggiDimForm(const QWidget *finestra, long &plLarghezza, long &plAltezza, long &plSinistra, long &plAlto);
void ImpostaDimForm(QWidget *finestra, long plLarghezza, long plAltezza, long plSinistra, long plAlto);

} // namespace utilprg

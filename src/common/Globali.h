#pragma once
// State set once at start-up and read everywhere (the settings, the open databases' keys,
// the message box's factor …). Add a value here when a second folder needs it; keep the
// system's names.
#include "platform/dati/ValoriAvvio.h" // gsNomeDb, goDbase, glColErrore, glColNormale

#include <QString>

inline QString gsNomeDbMenu; // key of the common database in GestDb
inline QString gsFileIni;    // main ini file (full path)
inline QString gsFileIni2;   // second ini file (full path, may be empty)

// Window colours (Windows BGR numbers; values with the high bit set name a system colour).
inline long glColBackForm = 0;            // window background; 0 keeps the designed colours
inline long glColGotFocus = 0xFFFF80;     // the field with the focus (light cyan)
inline long glColLostFocus = 0x80000005;  // fields without the focus (system window background)

inline QString gsDescQore;          // company description shown in every caption
inline QString gsWindowState;       // "2" when this workstation shows windows maximised
inline QString gsTastierinoVirgola; // "S": the keypad's decimal point types a comma

// Barcode kinds and the level prefix cached for each (indexes 1 to 5; the marker means
// "not read yet").
inline const QString gsCodIniLivNonLetto = QStringLiteral("§ç°@^");
inline QString gsTipoCodBar[6] = {QString(), QStringLiteral("12"), QStringLiteral("39"),
                                  QStringLiteral("13"), QStringLiteral("E8"), QStringLiteral("UA")};
inline QString gsCodIniLiv[6] = {QString(), QStringLiteral("§ç°@^"), QStringLiteral("§ç°@^"),
                                 QStringLiteral("§ç°@^"), QStringLiteral("§ç°@^"), QStringLiteral("§ç°@^")};

// --- Start-up and menu link -------------------------------------------------------------
#include <QDate>
#include <QStringList>

class GestDb;
class QorAiuti;
class FrmSceltaStamForm;
class QWidget;
class scMenuComandiClie;
class scQorUtilPrg;

// The suite's single instances (goMenuClient and goLinPagGlob live with their classes).
inline QorAiuti *goAiuti = nullptr;         // search help (held by goQorUtilPrg)
inline scMenuComandiClie *goMenuComandi = nullptr;
inline scQorUtilPrg *goQorUtilPrg = nullptr;
inline QWidget *goFrmAiuti = nullptr;       // the search help's main window
inline QWidget *goFrmPrincipale = nullptr;  // the hidden main window (frmPrincipale)
inline FrmSceltaStamForm *goFrmSceltaStam = nullptr; // the print-choice window, when created
// The print state: 1 while a print job runs, else 0. The job sets 1; the print object sets it
// back to 0 through the job's oiStaAtt when the print is over.
inline short giStaAtt = 0;
// Key in goDbase of the second connection to the company database (the one the search help
// reads through); empty when not open.
inline QString goDbDao;

// Command line and launch.
inline QString gsPrefImg;          // prefix of toolbar picture keys ("p")
inline bool gbSuonaMsg = false;    // default sound flag of the message box
inline QString gsMotivoNoChiusura; // answer to a refused close ("Maschera Modal"), else empty
inline QString gsIdMenu;           // /M
inline QString gsChiavePrg;        // /P before the first blank
inline QString gsKeySecPrg;        // /P after the first blank: the first window's key
inline QString gsLanciaKeyPrim;    // keys of a program this one asked the menu to launch
inline QString gsLanciaKeySec;
inline bool gbChiusura = false;    // true while the menu's "fine" runs the close

// Databases and their connection data (passwords are only ever passed to the open).
inline QString gsNomeFileDb;     // company database: file, DSN or connect text
inline QString gsConnectDb;      // its connect text
inline QString gsPwdDbQore;      // its password when it is a file
inline QString gsAccMenuPwd;     // password of the common database
inline QString gsNomeFileDbMenu; // common database: name actually opened
inline QString gsConnectDbMenu;  // its connect text
inline QString gsSepFmt;         // decimal separator

// Screen factors and folders.
inline double gdRisVidGen = 0;
inline double gdRisVidPersBase = 0;
inline double gdRisVidMsgCom = 0;
inline double gdRisVidStaVid = 0;
inline QString gsDirImgEmail;
inline QString gsBeepCome;
inline QString gsDataMinima = QStringLiteral("01/01/1900");

// Company settings, currencies and colours (colours are Windows BGR numbers).
inline QDate gtOggi;
inline short giNumDecQta = 0;
inline QString gsMoneta = QStringLiteral("Euro");
inline QString gsCodLira = QStringLiteral("L.");
inline QString gsCodEuro = QStringLiteral("Euro");
inline QString gsOperCambio = QStringLiteral("/");
inline QString gsCambioLiraEuro = QStringLiteral("1936,27");
inline short giNumDecLire = 0;
inline short giNumDecLireGes = 0;
inline short giNumDecVet[2] = {0, 2}; // 0: quantities, 1: Euro
inline short giNumDecEuroGes = 2;
inline short giNumDecMonGes = 2;
inline QString gsFmtLire, gsFmtLireB, gsFmtEuro, gsFmtEuroB, gsFmtMon;
inline QString gsFmtQta, gsFmtQtaB;
inline long glColTesto = 0x80000008;   // system window text
inline long glColGrigio = 0x80000011;  // system grey text
inline QString gsArrotIvaEuro = QStringLiteral("A");
inline QString gsDecodHelpAbil = QStringLiteral("N");
inline bool gbDecodHelpPersKey = false;
inline short giStatoDecod = 0;
inline QString gsFormatData = QStringLiteral("dd/mm/yyyy");

// The program's own settings.
inline QString gsTabDett = QStringLiteral("VenduliniDett");
inline QString gsTabLiv = QStringLiteral("VenduliniLiv");
inline QString gsTabRep = QStringLiteral("VenduliniRep");
inline QString gsTabTot = QStringLiteral("VenduliniTot");
inline QString gsTabSosp = QStringLiteral("VenduliniSosp");
inline short giTipoRic = 0; // 0: articles by code, else by barcode
inline QString gsRegAttivo;
inline QString gsGesArtFor;
inline QString gsGesTaglie;
inline QDate gtDataUltChiusura;
inline QString gsDirInvia;
inline short giNumCasse = 0;
inline short giNumCassaLoc = 1;
inline QString gsDaOrdi;
inline QString gsDirDaOrdi;
inline short giCodPrezLung = 0;
inline QString gsCodPrezInizio;
inline QString gsCodPrezCarContr;
inline QString gsVirgolaVirtualeBil = QStringLiteral("S");
inline QString gsParLettDaFile = QStringLiteral("LettArtDafile");
inline QString gsEstrRepDescr = QStringLiteral("N");
inline bool gbArrUnitIntermedio = false;

// The application's help file (from the launch request's /H switch); context help uses its
// ".chm" form.
inline QString gsAppHelpFile;

// --- Receipt header ------------------------------------------------------------------------
// Set by the header's load for the lines and footer windows.
inline QString gsQtaDef;            // default quantity of a new line (Vendulini/QtaDef)
inline QString gsInvPIva;           // personal option Vendulini InvPIva
inline QString gsRegPrzTotale = QStringLiteral("N"); // "S": line totals go to the register
inline bool gbDisabTermPrz = false; // this terminal may not change prices

#pragma once
// The receipt program's own module: its entry, its settings, its answers to the menu's
// commands, the opening of its first window and its orderly close.
#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>

class InterfacciaAnteprima;
class InterfacciaInCorso;
class InterfacciaTestiEmail;
class QApplication;
class QWidget;

namespace mainVendulini {

// The program's entry: runs the suite's common start. On success the first window is open;
// on failure the deferred close has been started. Either way the program then lives in the
// event loop, which ends when the hidden main window is unloaded.
void Main();

// Runs the program in the application: the start, then the event loop until the hidden main
// window is unloaded. The exit status: 0, or 1 after a failed start.
int Esegui(QApplication &app);

// The program's settings (tables, register, stock options, folders, price barcodes); runs the
// company settings first and opens the common database on the way. Errors reach the caller.
void LeggiParametriPrg();
// Date of the last evening close: the latest non-empty "Data" of the takings table; 1 January
// of the year 100 when there is none.
QDate DataUltimoRep();
// The register of this till: 1 with fewer than two registers, else the ini's NumCassaLoc when it
// names one of them, else 1.
short NumeroCassaLocale(short numCasse, const QString &numCassaLoc);
// The articles-to-order option: gsDaOrdi, and gsDirDaOrdi when it is "s"; without a folder in
// the ini the option becomes "n".
void LeggiDaOrdi();
// Switches the lines window's article search between code and barcode; returns the caption.
QString CambiaTipoRicerca();
QString DescrTipoRicerca();

// The program's handler of a menu command; the answer goes into ritorno.
void EseguiComandoPrg(const QString &idMenu, const QString &keySec, const QString &comando, const QVariant &param,
                      QVariant &ritorno);

// The receipt header window is built by its own module, which registers how to create it here;
// ApriForm opens it by the name "frmVendulTest" (and nothing else). A window opened for the
// menu has the public values osKeySec, osKeyLancia, osKeySecLancia, osParamLancia, osParam
// (set before it loads) and oiLoadOk (read after); its loading is the invokable Carica(), run
// once; AttivatoDaAltri() and PassaA() are called when present.
void RegistraTestata(std::function<QWidget *()> crea);
// The receipt header currently loaded (nullptr when none).
QWidget *Testata();
// The receipt footer is built by its own module, which registers how to create it here. The
// header creates one through CreaPiede (nullptr when none is registered), sets its public
// values and loads it; Piede is the one created last while it lives.
void RegistraPiede(std::function<QWidget *()> crea);
QWidget *CreaPiede();
QWidget *Piede();
// The three print windows are built by their own module, which registers how to create them
// here; the print set-up takes a fresh one of each for every print (the preview, the
// printing-in-progress window, the preview parameters window). A creator answers nullptr, and
// Crea* answers nullptr, when nothing is registered.
void RegistraAnteprima(std::function<InterfacciaAnteprima *()> crea);
void RegistraInCorso(std::function<InterfacciaInCorso *()> crea);
void RegistraParametriVista(std::function<QWidget *()> crea);
InterfacciaAnteprima *CreaAnteprima();
InterfacciaInCorso *CreaInCorso();
QWidget *CreaParametriVista();
// The e-mail texts window is built by its own module, which registers how to create it here;
// the footer's "Cambia testi" takes a fresh one each time and deletes it after reading it.
// CreaEmailTesti answers nullptr while nothing is registered.
void RegistraEmailTesti(std::function<InterfacciaTestiEmail *()> crea);
InterfacciaTestiEmail *CreaEmailTesti();
// What the footer's module checks at start, before the first window opens (an issue left
// half-way by a till that died); registered like the windows. Its errors are shown in the
// standard error box and the start goes on.
void RegistraControlloAvvio(std::function<void()> controllo);
void ControlloAvvio();

// Opens or reactivates the window of that name for the menu.
void ApriForm(const QString &nome, int statoFinestra, const QString &keySec, const QString &keyLancia,
              const QString &keySecLancia, const QString &paramLancia);
// The footer's exit to a new receipt: the header is closed and opened again.
void NuovoVendulino();
// The footer's exit back to the lines.
void TornaAlDettaglio();
// Sets the focus to the control; a failure is ignored.
void FocusSicuro(QWidget *controllo);

// Deletes work rows of one user: with tabellaB, the user's rows of it (only those of the line
// id when it is given, > 0); then, with tabellaA, all the user's rows of it. Table names come
// from the program's own settings (gsTabDett, gsTabLiv). Outside any transaction.
void CancRigheUtente(const QString &utente, const QString &tabellaA = QString(), const QString &tabellaB = QString(),
                     long idRiga = 0);

// A receipt left without issuing: cancella drops its rows. True when it did; else the cashier is
// told why, in one message, and the receipt stays whole. When the menu is closing the program the
// close goes on all the same, and the message says so: the rows left are the next receipt's to
// clear, as after a till that stopped.
bool LasciaVendulino(const std::function<void()> &cancella);

// Closing.
bool ChiudiProgramma();        // unconditional deferred close (after a failed start)
void ChiudiPrg(bool subito);   // conditional close: at once (true) or on the close timer
bool PuoChiudere(int &modo);   // the close timer's test; true when the final close ran
bool ChiudiFormPrg();          // the final close; true when the program closed
bool VerAltreForm(const QString &titoloDaTenere); // unloads the other windows, newest first
void ChiudiCollegamenti();
QVariant AzzeraDopoErrore();
void PulisciErrore();
void TornaAlMenu();

// The search help's decoding preparation: nothing to prepare; a missing no-filter argument
// becomes 113. Always −1.
int PrepDecodPrg(const QString &keyBase, const QString &campo, QVariant &valore, QVariant &soloDecod,
                 QVariant &sqlNoFiltro);

// True after a start that failed (the program then ends with a non-zero status).
bool AvvioFallito();

// Writes the value (or, with a delete flag, removes the key or the whole section) in the ini
// file that already holds the key: the main ini, else the second ini, else, when creating is
// allowed, the main ini for piQualeIni 1 or less (or when there is no second ini) and the
// second ini otherwise. pvFile names the file and skips the search. True when the file was
// written; never raises: a failure answers false and, with pvMessaggi, says so.
bool ScriviIni(const QString &psSezione, const QString &psChiave, const QString &psValore,
               bool pvMessaggi = false, bool pvCrea = true, short piQualeIni = 1, short pbCancSezione = 0,
               short pbCancChiave = 0, const QVariant &pvFile = QVariant());

} // namespace mainVendulini

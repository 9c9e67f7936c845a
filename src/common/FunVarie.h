#pragma once
// Field, focus and window routines the windows share, the standard error text in the plain
// message box, the warning sound and the file move.
//
// Windows reached by these routines follow the conventions of platform/finestre/Controlli.h: indexed
// fields are named "txt" (or "txtAppo") with their index, and a window with ".." buttons
// declares Q_INVOKABLE void txt_KeyUp(int Index, int KeyCode, int Shift) (and txtAppo_KeyUp).
#include <QByteArray>
#include <QString>
#include <QVariant>

class QWidget;

namespace FunVarie {

// Reads the key from the ini pair (gsFileIni, then gsFileIni2) into psValore, the default when
// neither holds a value. The result is the value's length as decimal text, "0" when none.
QString LeggiIni(const QString &psSezione, const QString &psChiave, const QString &psDefault, QString &psValore);

// Selects the whole text of the active window's active control; errors are ignored.
void SelezTesto();

// Moves the focus piPassi tab positions on the active window (wrapping round); with a shift
// state given the steps go back when it is 1. True when a control took the focus. The tab
// positions are the window's focus chain; a control that is not a tab stop, is a container,
// or is disabled or hidden is passed over. Raises when the window has no active control.
bool FocusProssimo(int piPassi, const QVariant &pvShift = QVariant());

// Checks a date field when it loses the focus (through FunzGen::ControllaCampoData with the
// mode) and that it is not before gsDataMinima ("Data troppo piccola": in a plain box with
// piMessaggi, and in *psMsg when given). A refused date (−657434 or −2) paints the field in
// glColErrore with action 1 or 3 and gives it the focus with action 2 or 3; an accepted one
// takes the normal colour (default glColNormale). Returns the check's code; errors are ignored.
long VerificaCampoData(QWidget *campo, const QVariant &pvModo, int piAzione,
                       const QVariant &pvColNormale = QVariant(), QString *psMsg = nullptr, int piMessaggi = 0);
// The same under the name the header and lines windows use (the mode passed as the key code −2).
inline long GestTastiData(QWidget *campo, const QVariant &pvModo, int piAzione,
                          const QVariant &pvColNormale = QVariant(), QString *psMsg = nullptr, int piMessaggi = 0)
{
    return VerificaCampoData(campo, pvModo, piAzione, pvColNormale, psMsg, piMessaggi);
}

// The standard error text in the plain message box (exclamation icon, OK, the application's
// title). Without text and number it reports the error being handled. Returns 1 (OK).
long MsgErrore(const QVariant &pvErrore = QVariant(), const QVariant &pvNumero = QVariant(),
               const QString &psPrima = QString(), const QString &psDopo = QString());

// Loaded windows (Forms) by name, compared without regard to case.
bool FormCaricata(const QString &psNome);
// Position of the first loaded window with that name (and whose caption contains pvCaption,
// when given, without regard to case); −1 when none.
int IndiceForm(const QString &psNome, const QVariant &pvCaption = QVariant());

// Hourglass on (remembering the pointer shown) or off (the remembered pointer again).
void Clessidra(bool pbAttiva);

// Hides the visible windows whose public value oiNoHelp is above 0, setting it to 2.
void NascondiAiuti();

// The ".." button of a field: focus to the window's txt(piIndice) (txtAppo with pbAppo), pending
// events run, then the window's txt_KeyUp(piIndice, piTasto, 0).
void TastoAiuto(QWidget *finestra, int piIndice, int piTasto, bool pbAppo = false);

// −1, 0 or 1 comparing a and b rounded to the position (−8: eight decimals). With b Null:
// 0 when a is empty, else 1.
int ConfrontaValori(const QVariant &a, const QVariant &b, const QVariant &posizione);

// Field n (from 0) of the text cut at each separator (found without regard to case); the
// empty text past the last field.
QString EstraiCampo(const QString &psTesto, const QString &psSep, long plCampo);

// File operations and options, with the numbers callers pass.
constexpr int FO_MOVE = 1;
constexpr int FO_COPY = 2;
constexpr int FO_DELETE = 3;
constexpr int FO_RENAME = 4;
constexpr int FOF_NOCONFIRMATION = 0x10; // replace an existing destination
constexpr int FOF_FILESONLY = 0x80;

// Moves, copies, renames or deletes a file. A move that cannot rename (another file system)
// copies and removes. A failure shows its error number (2 no such file, 80 the destination
// exists, 5 refused) when piMessaggi is set; nothing is shown otherwise.
// Returns 0 on success, else that error number.
long CopiaFile(QWidget *pOwner, const QString &psOrigine, const QString &psDestinazione,
               const QVariant &pvFlag, int piMessaggi, const QVariant &pvOperazione);

// How the setting BeepCome sounds.
struct ModoSuono {
    enum Tipo { BeepPredefinito, Tono, Onda, File } tipo = BeepPredefinito;
    double frequenza = 0; // Tono: hertz; Onda: the pitch of the wave
    long durata = 0;      // milliseconds
    QString file;         // File: the sound file
};
ModoSuono ScegliSuono(const QString &psBeepCome);
// Plays the sound that gsBeepCome chooses.
void Suona();
// The tone as a wave file in memory: 8-bit mono PCM at 11025 samples a second.
QByteArray CreaWavTono(float pfFrequenza, long plDurata);

} // namespace FunVarie

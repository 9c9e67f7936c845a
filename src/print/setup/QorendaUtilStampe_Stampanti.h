#pragma once
// Printers of the print set-up: the default printer, the printer a print goes to, the check of a
// chosen printer, the installed printers with their ports, and the names printers take on a
// terminal server, where every session sees the client's printers under names that carry the
// session number.
//
// The installed printers are the CUPS queues (name = device name, port = device URI); the
// default printer is the CUPS default; the printer profile that older systems kept beside the
// list answers the same queues, with the driver "cups". The default printer is shared by every
// program of the user: nothing here changes it. A print takes an installed printer as the
// program's own current printer (Stampanti::Corrente), and a printer that is not installed is
// refused, the current printer kept.
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <optional>

class OpzSta;
struct StampanteInstallata;

namespace QorendaUtilStampe {

// 1 once the program has given its current printer a queue of its own; never set back. From
// then on the current printer no longer follows the default printer.
inline int gbStampanteCambiata = 0;
// What the terminal server adds to a printer's name, "%§" standing for the session number
// (personal option Stampanti/TermSessAggNome); set by IniOpzSta.
inline QString gsTermSessAggNome;
// The terminal session of this process (below 2: no session naming); set by IniOpzSta.
inline long glIdSessione = 0;

// The installed printer that is the default one, or none. The default's name goes to psNome and
// its port to psPorta; when it is not installed, psNome is emptied and the name moves to
// psNomeMancante (empty otherwise).
std::optional<StampanteInstallata> StampanteDefault(QString &psNome, QString &psNomeMancante, QString &psPorta);

// Once the program has its own current printer: the default printer becomes current again (when
// it is installed; otherwise the current printer stays and psNome comes back empty with the
// missing name set). Before that it does nothing and leaves the arguments alone.
void RipristinaStampante(QString &psNome, QString &psNomeMancante, QString &psPorta);

// The options' printer becomes the program's current printer: True for an empty name (the
// current printer stays) or an installed printer. Any other name answers False, keeps the
// current printer, empties the option "StampanteDefOri" and, with piMostra, says so.
bool ImpostaStampante(OpzSta *pgOpzSta, int piMostra);

// The footer's automatic-PDF tick: with pbRestituisci 0 the installed printer psNome becomes the
// options' printer (name, port, tray and paper 0). With pbRestituisci set, and only while the
// options hold psNome, the print's saved printer (or, when none is saved, the default printer)
// comes back. True when the options' printer changed.
bool ScegliStampante(QString &psNome, OpzSta &pgOpzSta, int pbRestituisci);

// Whether a print can go to psNome: an empty name (the default printer) or an installed
// printer. With piMostra the hourglass shows meanwhile and a refusal is said, naming
// psStampanteMostrata (else the current printer) as the printer used instead.
bool CambiaStampanteDefault(const QString &psNome, int piMostra, const QString &psStampanteMostrata = QString());

// The default printer belongs to the user's whole session: never changed. Always False.
bool ImpostaStampanteDefault(const QString &psNome);
// Writes nothing, for the same reason.
void ScriviDeviceWindows(const QString &psNome, const QString &psDriver, const QString &psPorta);

// The port of an installed printer ("cups" into psDriver); empty texts for any other name.
QString PortaStampante(const QString &psNome, QString &psDriver);

// The first two comma-separated fields of a printer profile text: "winspool,Ne00:,15,45" gives
// "winspool" and "Ne00:"; a text without a comma gives two empty fields.
void SpezzaProfilo(const QString &psProfilo, QString &psPrimo, QString &psSecondo);

// The installed printers of this session with their ports, in the scheduler's order (both lists
// emptied first).
void ElencoStampanti(QStringList &psNomi, QStringList &psPorte);

// A printer name stored with the session pattern, as this session sees it; and back.
QString NomeStampanteSessione(const QString &psNome);
QString NomeStampanteGenerico(const QString &psNome);
// True when the name carries the session text of a session from 2 to 30 other than plSessione.
bool StampanteAltraSessione(const QString &psNome, long plSessione);

// The default printer is missing from the list: says so and clears psChiave in psSezione.
void MsgStampanteMancante(const QString &psChiave, const QString &psNome, const QString &psSezione);

// The plain message box of the set-up (OK only; the application's title unless one is given).
void AvvisoSemplice(const QString &psTesto, QMessageBox::Icon icona = QMessageBox::NoIcon,
                    const QString &psTitolo = QString());

} // namespace QorendaUtilStampe

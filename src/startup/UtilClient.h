#pragma once
// The suite's side of the menu protocol shared by its programs: the generic command handler,
// errors sent to the menu, opening a window for the menu, a window's close protocol, the final
// close and the release of the links.
#include <QString>
#include <QVariant>

class QWidget;

namespace UtilClient {

// The generic handler of a menu command; sets the answer (empty text unless the command has
// one).
void EseguiComandoClie(const QString &idMenu, const QString &keySec, const QString &comando, const QVariant &param,
                       QVariant &ritorno);

// Sends prefisso + "Errore(" + number + "): " + description + suffisso to the menu, which shows
// it. Absent description: the current error's description, with " - " and its source when it
// has one; absent number: the current error's number as FunzGen::CodErrore maps it.
void ErroreAlMenu(const QVariant &descrizione = QVariant(), const QVariant &numero = QVariant(),
                  const QString &prefisso = QString(), const QString &suffisso = QString());

// Opens (or reactivates) the window for the menu; finestra is the window object (created, not
// loaded, by the caller), replaced by what the show hands back. True when the window is open
// and active.
bool ApriFormClie(QWidget *&finestra, const QString &nome, int statoFinestra, const QString &keySec,
                  const QString &keyLancia, const QString &keySecLancia, const QString &paramLancia);

// Shows a message when no window of the program can, then starts the close.
void MsgEChiudi(const QString &messaggio);

// A window's close protocol, called from its unloading.
void ChiusuraForm(QWidget *finestra);

void RilanciaChiamante(const QString &key, const QString &keySec, const QString &param);

// The final close: unloads the other windows (newest first), releases the links and unloads
// the main window. False when a modal window or a refusing window stopped it.
bool ChiudiFormPrincipale();

// Starts the conditional close: at once (true) or on the main window's close timer (false).
void AvviaChiusura(bool subito);

void RilasciaCollegamenti();

// Brings the menu to the front.
void AttivaMenu();

} // namespace UtilClient

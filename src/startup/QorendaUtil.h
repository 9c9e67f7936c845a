#pragma once
// The suite's common start, the access to menu parameters and personal options, the company
// settings read once at start, and the opening of a database with its login.
#include "common/ParametriMenu.h"

#include <QString>
#include <QVariant>

class GestDb;

namespace QorendaUtil {

// The whole start, in order: switches, hidden main window, menu link, help file, splash, ini
// pair and company database, settings and common database, screen factors, search help, and
// the first window. Every failure shows its message and starts the deferred close; the result
// is then false.
bool AvvioProgramma();

// The company settings the whole program reads: currencies, decimals and masks, colours,
// personal options of "Tutti", the second company connection, the date format.
void LeggiParQorenda();

// "2" when windows open maximised on this terminal: the option lists it as a whole item
// (terminal names compared without regard to case) or is "tutti"; else empty.
QString StatoFinestra(const QString &psMassimizzato, const QString &psTerminale);

// A menu parameter the program needs as a number: the empty text is 0; any other text that is
// not a number raises error 13, naming the parameter when its name is given.
int InteroParametro(const QVariant &pvValore, const QString &psNome = QString());
long LungoParametro(const QVariant &pvValore, const QString &psNome = QString());
// The same, read from the menu by name.
int InteroParametroMenu(const QString &psNome);

// The screen factors from [Risoluzione Video]: the general and personal-base factors, then the
// print-preview, search-help and message-box factors (each −2 or absent follows the general
// one, 0 or still −2 takes the automatic screen factor).
struct FattoriRisVid {
    double generale = 0;
    double persBase = 0;
    double staVid = 0;
    double help = 0;
    double msgCom = 0;
};
FattoriRisVid LeggiFattoriRisVid(double automatico);

// Sets the credentials and opens a database through goDbase: the key; empty when the user gave
// up the SQL login; "Err: " and the error number after a failed open (the user has seen a
// message, with no password in it).
QString ApriDbConLogin(GestDb *db, const QString &psNome, const QString &psPwdAccess, const QString &psConnect,
                       const QVariant &pvOpzioni = QVariant());

} // namespace QorendaUtil

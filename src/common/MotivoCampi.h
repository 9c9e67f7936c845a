#pragma once
// Why a window's fields are refused, for the window's message line and its "dati non validi"
// box: the reason kept with each field's error colour (SfondoControllo::Rifiuta).
#include <QList>
#include <QString>
#include <functional>

class QWidget;

namespace MotivoCampi {

// The first control of the window in the error colour (in creation order, as the window's
// check finds it), those in salvo passed over; *campo gets it. Its reason, empty when it has none.
QString Primo(QWidget *finestra, const QList<const QWidget *> &salvo = {}, QWidget **campo = nullptr);
// The first control of the window in the error colour that says why, and its reason.
QString PrimoDetto(QWidget *finestra, QWidget **campo = nullptr);

// The box's text: "Ci sono dei dati non validi" (as the window writes it) and, on a second
// line, why the field is refused when it says so.
QString DatiNonValidi(const QWidget *campo, const QString &testo = QStringLiteral("Ci sono dei dati non validi"));

// The same box naming every field of the window in the error colour, in creation order, those in
// salvo passed over: "testo", then each reason on a line of its own (a reason said once, however
// many fields give it). Without any reason, testo alone. motivo, when given, words a field's
// reason as the window says it (naming the field); a field it gives no words for is passed over.
QString TuttiNonValidi(QWidget *finestra, const QString &testo = QStringLiteral("Ci sono dei dati non validi"),
                       const QList<const QWidget *> &salvo = {},
                       const std::function<QString(const QWidget *)> &motivo = {});

// Keeps the window's message line following its fields: a field of the window refused with a
// reason shows it; a field mended whose reason the line shows (mostrato) leaves the line the
// next refused field's reason, or nothing. Lasts as long as the window.
void Segui(QWidget *finestra, std::function<void(const QString &)> mostra, std::function<QString()> mostrato);

} // namespace MotivoCampi

#pragma once
// The controls of a window built from its layout tables: places and sizes in twips, one text
// line high (300), named and indexed as the system names them (platform/Controlli.h), and kept in
// the window's indexed set of that kind.
#include <QMap>
#include <QString>
#include <functional>
#include <span>

class QFont;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class BarraComandi;
class QWidget;

namespace ControlliFinestra {

// A text box txt(n).
QLineEdit *Campo(QWidget *p, QMap<int, QLineEdit *> &insieme, int n, int x, int y, int w);
// A sunken value label Lab(n).
QLabel *Valore(QWidget *p, QMap<int, QLabel *> &insieme, int n, int x, int y, int w);
// A caption Label1(n).
QLabel *Didascalia(QWidget *p, QMap<int, QLabel *> &insieme, int n, const QString &testo, int x, int y, int w);
// A caption the window never addresses by number.
QLabel *Testo(QWidget *p, const QString &testo, int x, int y, int w);
// A look-up button ComHlp(n) "..", out of the tab order.
QPushButton *Aiuto(QWidget *p, QMap<int, QPushButton *> &insieme, int n, int x, int y);
// The status bar staMessaggi with its panels "TipOpe", "Messaggio" (which takes the width left),
// "Time" and "Date", kept by key.
QStatusBar *BarraStato(QWidget *p, QMap<QString, QLabel *> &pannelli);
// A plain container.
QWidget *Pannello(QWidget *p, const QString &nome, int x, int y, int w, int h);
// A caption in bold red (a warning the window shows or hides).
void Rosso(QLabel *l);

// A key of a page-lines toolbar: its name, its tip, and a separator before it when marked.
struct Bottone {
    const char *chiave;
    const char *tip;
    bool separa;
};
// The page-lines toolbar tolLinPag: an action per key, named after it, that runs
// comando(key); a key named in spazi is a blank of that width (twips) instead. A button's
// caption is the words of its tip without the key in brackets ("(E) Esci Annullando" shows
// "Esci Annullando"), the tip keeps the key; a key without a tip shows itself. The bar wraps
// its buttons onto further rows rather than hide any.
BarraComandi *BarraLinPag(QWidget *p, std::span<const Bottone> bottoni, const QMap<QString, int> &spazi,
                      const std::function<void(const QString &)> &comando);
// The caption of a toolbar button from its tip: the words after the key in brackets.
QString DidascaliaBottone(const Bottone &b);

// A number shown whole in its box: a label's or a text box's text wider than the box is drawn
// in a font made smaller by as much as it needs (the control's own font again once the text
// fits; see TestoContenuto.h). Once set, the control follows its own changes.
void TestoIntero(QLabel *l);
void TestoIntero(QLineEdit *e);

// Makes room for a bar at the top of a window that takes more rows than the design's one
// (altezzaProgetto twips): every other control below that height moves down by the
// difference, and the window grows by it. The window then keeps a minimum width: as wide as
// its controls reach, and as wide as the bar needs to keep the rows it has, so that narrowing
// it never wraps the bar over the controls nor cuts them at the right edge. From then on the
// controls follow the bar's rows: commands hidden later (a shorter bar) bring them up by as
// much, and the window shrinks with them.
void SottoLaBarra(QWidget *finestra, BarraComandi *barra, int altezzaProgetto);

} // namespace ControlliFinestra

#pragma once
// A window's page-lines component tied to the window and to the company database the same
// way in every window that lists rows with it; what differs (the fields, the hooks, the
// start-up option) each window registers itself.
#include <QString>

class FinestraLinPag;
class LinPag;
class QLineEdit;
class QObject;
class QTableView;
class QWidget;

namespace LegameLinPag {

// The window, its hooks, toolbar, row counter, grid and data control (its database name and
// record source emptied: the component reads the rows itself), the company database, the rows'
// table and the suite's date format.
void Collega(LinPag &lp, QWidget *finestra, FinestraLinPag *ganci, QWidget *barra, QLineEdit *contaRighe,
             QTableView *griglia, QObject *controlloDati, const QString &tabella);

// The suite's environment, the two key fields of a row and the suite's text and field colours.
void Chiavi(LinPag &lp, QWidget *chiave1, QWidget *chiave2);

} // namespace LegameLinPag

#pragma once
// Context help. The suite's compiled help becomes, on this platform, a folder of HTML pages
// named like the help file: "…/vendulini.chm" is the folder "…/vendulini.chm" when that is a
// folder, else "…/vendulini". In it:
// - index.html is the table of contents (a topic path opens that page instead);
// - indice.html is the index (the table of contents when there is none);
// - <n>.html is the topic of the help context number n (the table of contents when missing).
// Pages open in the desktop's browser; a topic path cannot leave the folder.
//
// F1 alone (and any other shift state) opens the topic of the focused control, Ctrl+F1 the
// table of contents, Alt+F1 the index.
#include <QString>

class QObject;
class QWidget;

namespace modHTMLHelp {

// True when the key was F1 and help was shown; the key code is then set to 0. With
// pbControllo the context is the focused control's, else the window's own.
bool GestTastoF1(int &KeyCode, int Shift, QWidget *finestra, bool pbControllo = true);

// The help file to use (the application's help file gsAppHelpFile with the extension ".chm"),
// or the empty text when there is none.
QString FileHelpChm();

void MostraSommario(QWidget *finestra, const QString &psFile, const QString &psArgomento,
                    const QString &psFinestraHelp);
void MostraContesto(QWidget *finestra, const QString &psFile, long plContesto,
                    const QString &psFinestraHelp);
void MostraIndice(QWidget *finestra, const QString &psFile);

// The help context number of the window's focused control (its own, a container's, or the
// window's).
long ContestoControllo(const QWidget *finestra);
// The first positive help context number up the control's chain of containers, or 0.
long ContestoContenitore(const QObject *controllo);

// The pages the routines above open (empty when the folder has none).
QString CartellaHelp(const QString &psFile);
QString PaginaSommario(const QString &psFile, const QString &psArgomento = QString());
QString PaginaIndice(const QString &psFile);
QString PaginaContesto(const QString &psFile, long plContesto);

} // namespace modHTMLHelp

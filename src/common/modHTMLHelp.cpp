/*
 * Turns an F1 press into a local HTML page handed to the desktop's browser. The key handler finds
 * the help file, chooses contents, index or context page from the shift state and calls a Mostra
 * routine, which passes the matching Pagina result to apri. Page lookups start from CartellaHelp,
 * and a failure travels as an empty string down to apri, which then opens nothing. No mutable
 * state is kept here, so the routines need no order of calls.
 */
#include "common/modHTMLHelp.h"

#include "common/Globali.h"
#include "platform/finestre/CodiciTasto.h"
#include "platform/finestre/Controlli.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QWidget>

namespace modHTMLHelp {

namespace {

const QString kChm = QStringLiteral(".chm");


void apri(const QString &pagina)
{
    if (!pagina.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(pagina));
}

QString seEsiste(const QDir &cartella, const QString &nome)
{
    const QString p = cartella.filePath(nome);
    return QFileInfo(p).isFile() ? p : QString();
}

// A topic path inside the folder; empty when it would leave it.
QString dentro(const QDir &cartella, const QString &argomento)
{
    QString a = argomento.trimmed();
    a.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Leading slashes must go: absoluteFilePath returns an absolute argument unchanged, so
    // "/a.html" would ignore the folder and be refused below.
    while (a.startsWith(QLatin1Char('/')))
        a.remove(0, 1);
    const QString radice = QDir::cleanPath(cartella.absolutePath());
    const QString p = QDir::cleanPath(cartella.absoluteFilePath(a));
    // cleanPath has already collapsed any "..", and the added slash keeps out siblings sharing the
    // prefix: from "/h/guida", "..\guida2\a.html" becomes "/h/guida2/a.html", which a bare prefix
    // test would accept.
    if (!p.startsWith(radice + QLatin1Char('/')))
        return QString();
    return QFileInfo(p).isFile() ? p : QString();
}

} // namespace

QString FileHelpChm()
{
    const QString nome = gsAppHelpFile;
    if (nome.isEmpty())
        return QString();
    // Returned without looking for its folder; if that is missing, the page routines later give an
    // empty path.
    if (nome.endsWith(kChm, Qt::CaseInsensitive))
        return nome;
    if (nome.size() < 4)
        return QString();
    // The last four characters are taken as the extension: "vendulini.hlp" gives "vendulini.chm",
    // kept only if a help folder matches it.
    const QString chm = nome.left(nome.size() - 4) + kChm;
    return CartellaHelp(chm).isEmpty() ? QString() : chm;
}

QString CartellaHelp(const QString &psFile)
{
    if (psFile.isEmpty())
        return QString();
    if (QFileInfo(psFile).isDir())
        return psFile;
    if (psFile.endsWith(kChm, Qt::CaseInsensitive)) {
        // Cut by length because the ending matches in any case: "Guida.CHM" gives "Guida".
        const QString senza = psFile.left(psFile.size() - kChm.size());
        if (QFileInfo(senza).isDir())
            return senza;
    }
    return QString();
}

QString PaginaSommario(const QString &psFile, const QString &psArgomento)
{
    const QString cartella = CartellaHelp(psFile);
    if (cartella.isEmpty())
        return QString();
    if (!psArgomento.trimmed().isEmpty())
        return dentro(QDir(cartella), psArgomento);
    return seEsiste(QDir(cartella), QStringLiteral("index.html"));
}

QString PaginaIndice(const QString &psFile)
{
    const QString cartella = CartellaHelp(psFile);
    if (cartella.isEmpty())
        return QString();
    const QString indice = seEsiste(QDir(cartella), QStringLiteral("indice.html"));
    return indice.isEmpty() ? PaginaSommario(psFile) : indice;
}

QString PaginaContesto(const QString &psFile, long plContesto)
{
    const QString cartella = CartellaHelp(psFile);
    if (cartella.isEmpty())
        return QString();
    if (plContesto > 0) {
        const QString p = seEsiste(QDir(cartella), QStringLiteral("%1.html").arg(plContesto));
        if (!p.isEmpty())
            return p;
    }
    return PaginaSommario(psFile);
}

void MostraSommario(QWidget *, const QString &psFile, const QString &psArgomento, const QString &)
{
    apri(PaginaSommario(psFile, psArgomento));
}

void MostraContesto(QWidget *, const QString &psFile, long plContesto, const QString &)
{
    // The viewer opens on the contents and then moves to the topic: one page here.
    apri(PaginaContesto(psFile, plContesto));
}

void MostraIndice(QWidget *, const QString &psFile) { apri(PaginaIndice(psFile)); }

long ContestoContenitore(const QObject *controllo)
{
    const auto *w = qobject_cast<const QWidget *>(controllo);
    // The climb ends at a window, so the window that owns a dialog is not searched; the dialog's
    // own number was already tested one step earlier, as contenitore.
    if (!w || w->isWindow() || !w->parentWidget())
        return 0;
    const QWidget *contenitore = w->parentWidget();
    const long n = Controlli::HelpContextID(contenitore);
    if (n > 0)
        return n;
    return ContestoContenitore(contenitore);
}

long ContestoControllo(const QWidget *finestra)
{
    if (!finestra)
        return 0;
    const long proprio = Controlli::HelpContextID(finestra);
    const QWidget *attivo = finestra->focusWidget();
    if (!attivo || attivo == finestra)
        return proprio;
    const long n = Controlli::HelpContextID(attivo);
    if (n > 0)
        return n;
    // The nearest number wins: a field with 0 in a group with 120 in a window with 10 gives 120.
    const long c = ContestoContenitore(attivo);
    return c != 0 ? c : proprio;
}

bool GestTastoF1(int &KeyCode, int Shift, QWidget *finestra, bool pbControllo)
{
    if (KeyCode != CodiciTasto::F1)
        return false;
    const QString file = FileHelpChm();
    if (file.trimmed().isEmpty())
        return false;
    // Equality, not a bit test: Ctrl+Alt+F1 matches neither mask and opens the context page.
    if (Shift == CodiciTasto::CtrlMask)
        MostraSommario(finestra, file, QString(), QString());
    else if (Shift == CodiciTasto::AltMask)
        MostraIndice(finestra, file);
    else
        MostraContesto(finestra, file,
                       pbControllo ? ContestoControllo(finestra) : Controlli::HelpContextID(finestra), QString());
    KeyCode = 0;
    return true;
}

} // namespace modHTMLHelp

/*
 * Keeps the loaded windows in one static list of guarded pointers, which turn null when a window
 * is destroyed. Null entries are dropped before the list is read or changed, so a position counts
 * living windows only and shifts when an earlier one goes. Scarica takes a window out only after
 * its close() succeeds.
 */
#include "platform/finestre/Forms.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPointer>
#include <QWidget>

namespace Forms {

namespace {
QList<QPointer<QWidget>> &lista()
{
    static QList<QPointer<QWidget>> l;
    return l;
}

// Drops the entries of windows destroyed without Scarica (deleted directly, or closed with
// WA_DeleteOnClose by the user).
void pulisci()
{
    lista().removeIf([](const QPointer<QWidget> &p) { return p.isNull(); });
}
} // namespace

void Registra(QWidget *w)
{
    if (!w)
        return;
    pulisci();
    for (const auto &p : lista())
        if (p == w)
            return;
    lista().append(w);
}

int Conta()
{
    pulisci();
    return int(lista().size());
}

QWidget *Elemento(int i)
{
    pulisci();
    if (i < 0 || i >= lista().size())
        return nullptr;
    return lista().at(i);
}

QList<QWidget *> Elenco()
{
    pulisci();
    QList<QWidget *> r;
    r.reserve(lista().size());
    for (const auto &p : lista())
        r.append(p.data());
    return r;
}

int Indice(const QString &nome)
{
    pulisci();
    for (int i = 0; i < lista().size(); ++i)
        if (lista().at(i)->objectName().compare(nome, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool Chiusura(QCloseEvent *evento, const std::function<void(int &Cancel)> &scarica)
{
    // Starts at 0, so a handler that leaves Cancel alone accepts the close.
    int annulla = 0;
    scarica(annulla);
    evento->setAccepted(annulla == 0);
    return annulla == 0;
}

bool Scarica(QWidget *w)
{
    pulisci();
    const qsizetype pos = lista().indexOf(w);
    if (!w || pos < 0)
        return false;
    // close() runs the window's own handlers and may destroy it, so w is not used after it.
    QPointer<QWidget> guardia(w);
    if (!w->close())
        return false;
    // If the window died during close(), guardia is null here and this removes the null entries,
    // its own among them.
    lista().removeAll(guardia);
    if (!guardia.isNull())
        guardia->deleteLater();
    return true;
}

QWidget *Attiva()
{
    QWidget *a = QApplication::activeWindow();
    if (a)
        return a;
    // No window system focus (headless runs): the window holding the focus widget.
    if (QWidget *f = QApplication::focusWidget())
        return f->window();
    return nullptr;
}

} // namespace Forms

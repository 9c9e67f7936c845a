#include "platform/finestre/InputTrattenuto.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>

namespace {

bool DiMouse(QEvent::Type t)
{
    return t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease || t == QEvent::MouseButtonDblClick;
}

// The list whose rows the control shows (a list's clicks land on its viewport).
QAbstractItemView *VistaDi(QObject *o)
{
    auto *w = qobject_cast<QWidget *>(o);
    auto *v = w ? qobject_cast<QAbstractItemView *>(w->parentWidget()) : nullptr;
    return v && v->viewport() == w && v->model() ? v : nullptr;
}

// A row as the list shows it, every column: two rows alike in all are the same row.
QStringList TestiRiga(const QAbstractItemModel *m, int riga)
{
    QStringList t;
    for (int c = 0; c < m->columnCount(); ++c)
        t << m->index(riga, c).data(Qt::DisplayRole).toString();
    return t;
}

// Where the row is now: its row number, looked for from where it was outwards; -1 when it is
// gone.
int RigaOra(const QAbstractItemModel *m, const QStringList &testi, int dove)
{
    const int n = m->rowCount();
    dove = std::clamp(dove, 0, std::max(n - 1, 0));
    for (int d = 0; d < n; ++d) {
        if (dove - d >= 0 && TestiRiga(m, dove - d) == testi)
            return dove - d;
        if (d > 0 && dove + d < n && TestiRiga(m, dove + d) == testi)
            return dove + d;
    }
    return -1;
}

} // namespace

InputTrattenuto::InputTrattenuto(QWidget *finestra) : mFinestra(finestra) { qApp->installEventFilter(this); }

InputTrattenuto::~InputTrattenuto()
{
    qApp->removeEventFilter(this);
    for (Tenuto &t : mTenuti)
        Restituisci(t);
}

void InputTrattenuto::Restituisci(Tenuto &t)
{
    const QEvent::Type tipo = t.evento->type();
    if (tipo == QEvent::KeyPress || tipo == QEvent::KeyRelease) {
        // A key goes where the keyboard is now, as one typed ahead would.
        QObject *dove = t.dove;
        if (QWidget *f = QApplication::focusWidget(); f && mFinestra && f->window() == mFinestra)
            dove = f;
        if (dove)
            QCoreApplication::postEvent(dove, t.evento.release());
        return;
    }
    auto *w = qobject_cast<QWidget *>(t.dove.data());
    auto senzaClic = std::find(mSenzaClic.begin(), mSenzaClic.end(), t.dove);
    if (tipo != QEvent::MouseButtonPress && senzaClic != mSenzaClic.end()) {
        // The rest of a click that was dropped.
        if (tipo == QEvent::MouseButtonRelease)
            mSenzaClic.erase(senzaClic);
        return;
    }
    if (tipo == QEvent::MouseButtonPress && senzaClic != mSenzaClic.end())
        mSenzaClic.erase(senzaClic);
    auto lascia = [&] {
        if (DiMouse(tipo) && tipo != QEvent::MouseButtonRelease && t.dove)
            mSenzaClic.push_back(t.dove);
    };
    if (!w || !w->isVisible() || !w->isEnabled() || !mFinestra || w->window() != mFinestra) {
        lascia();
        return;
    }
    if (!DiMouse(tipo) || !t.vista) {
        QCoreApplication::postEvent(w, t.evento.release());
        return;
    }
    const auto *m = static_cast<QMouseEvent *>(t.evento.get());
    const QPoint dove = m->position().toPoint();
    const QAbstractItemModel *modello = t.vista->model();
    const QModelIndex sotto = t.vista->indexAt(dove);
    if (t.riga.isEmpty()) {
        // A click beside the rows stays so only while no row has come under it.
        if (sotto.isValid())
            lascia();
        else
            QCoreApplication::postEvent(w, t.evento.release());
        return;
    }
    if (!modello) {
        lascia();
        return;
    }
    if (sotto.isValid() && TestiRiga(modello, sotto.row()) == t.riga) {
        QCoreApplication::postEvent(w, t.evento.release());
        return;
    }
    const int riga = RigaOra(modello, t.riga, t.numero);
    if (riga < 0) {
        lascia();
        return;
    }
    // The row has moved: the click goes to it where it now stands, when in sight.
    const QRect r = t.vista->visualRect(modello->index(riga, std::max(t.colonna, 0)));
    if (!r.isValid() || !w->rect().contains(r.center())) {
        lascia();
        return;
    }
    const QPoint nuovo(std::clamp(dove.x(), r.left(), r.right()), r.center().y());
    QCoreApplication::postEvent(w, new QMouseEvent(tipo, QPointF(nuovo), QPointF(w->mapToGlobal(nuovo)), m->button(),
                                                   m->buttons(), m->modifiers()));
}

bool InputTrattenuto::eventFilter(QObject *o, QEvent *e)
{
    switch (e->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        break;
    default:
        return false;
    }
    auto *w = qobject_cast<QWidget *>(o);
    // A disabled control takes nothing, now or later.
    if (!w || !mFinestra || w->window() != mFinestra || !w->isEnabled() || QApplication::activeModalWidget())
        return false;
    // No shortcut now: the key itself is held, and tried again when given back.
    if (e->type() == QEvent::ShortcutOverride) {
        e->accept();
        return true;
    }
    Tenuto t;
    t.dove = o;
    // A key given back as a key typed now: it meets the shortcuts as any key does.
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) {
        const auto *k = static_cast<const QKeyEvent *>(e);
        t.evento = std::make_unique<QKeyEvent>(k->type(), k->key(), k->modifiers(), k->nativeScanCode(),
                                               k->nativeVirtualKey(), k->nativeModifiers(), k->text(),
                                               k->isAutoRepeat(), k->count());
    } else {
        t.evento.reset(e->clone());
    }
    if (DiMouse(e->type())) {
        if (QAbstractItemView *v = VistaDi(o)) {
            t.vista = v;
            const QModelIndex i = v->indexAt(static_cast<const QMouseEvent *>(e)->position().toPoint());
            if (i.isValid()) {
                t.riga = TestiRiga(v->model(), i.row());
                t.numero = i.row();
                t.colonna = i.column();
            }
        }
    }
    mTenuti.push_back(std::move(t));
    return true;
}

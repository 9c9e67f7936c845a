#include "levels/GrigliaLivelli.h"

#include "common/ControlliFinestra.h"
#include "common/FuocoCampo.h"

#include "platform/finestre/ColoreBGR.h"
#include "platform/finestre/Controlli.h"
#include "platform/finestre/SfondoControllo.h"
#include "platform/finestre/TestoContenuto.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>

// --- model ------------------------------------------------------------------------------------

void ModelloCelle::Dimensiona(int n1, int n2, long colore)
{
    beginResetModel();
    mN1 = std::max(n1, 1);
    mN2 = std::max(n2, 1);
    mTesti = QVector<QString>(mN1 * mN2);
    mColori = QVector<long>(mN1 * mN2, colore);
    mMotivi = QVector<QString>(mN1 * mN2);
    endResetModel();
}

QVariant ModelloCelle::data(const QModelIndex &i, int ruolo) const
{
    if (!i.isValid())
        return {};
    const int k = i.column() + 1 + mN1 * i.row();
    if (ruolo == Qt::DisplayRole || ruolo == Qt::EditRole)
        return mTesti[k - 1];
    if (ruolo == Qt::UserRole)
        return qlonglong(mColori[k - 1]);
    // A refused cell says why to a mouse user too, as a refused field does.
    if (ruolo == Qt::ToolTipRole && !mMotivi[k - 1].isEmpty())
        return mMotivi[k - 1];
    return {};
}

bool ModelloCelle::setData(const QModelIndex &i, const QVariant &valore, int ruolo)
{
    if (!i.isValid() || ruolo != Qt::EditRole)
        return false;
    ImpostaTesto(i.column() + 1 + mN1 * i.row(), valore.toString());
    return true;
}

Qt::ItemFlags ModelloCelle::flags(const QModelIndex &i) const
{
    return i.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void ModelloCelle::ImpostaTesto(int k, const QString &t)
{
    if (mTesti[k - 1] == t)
        return;
    mTesti[k - 1] = t;
    const QModelIndex i = Indice(k);
    emit dataChanged(i, i, {Qt::DisplayRole});
}

void ModelloCelle::ImpostaTesti(const QVector<QString> &testi)
{
    mTesti = testi;
    mTesti.resize(mN1 * mN2);
    emit dataChanged(index(0, 0), index(mN2 - 1, mN1 - 1), {Qt::DisplayRole});
}

void ModelloCelle::ImpostaColore(int k, long c)
{
    if (mColori[k - 1] == c)
        return;
    if (!ColoreBGR::Uguali(mColori[k - 1], c))
        mMotivi[k - 1].clear();
    mColori[k - 1] = c;
    const QModelIndex i = Indice(k);
    emit dataChanged(i, i, {Qt::UserRole, Qt::ToolTipRole});
}

void ModelloCelle::Rifiuta(int k, long c, const QString &motivo)
{
    ImpostaColore(k, c);
    if (mMotivi[k - 1] == motivo)
        return;
    mMotivi[k - 1] = motivo;
    const QModelIndex i = Indice(k);
    emit dataChanged(i, i, {Qt::ToolTipRole});
}

// --- delegate ---------------------------------------------------------------------------------

void DelegatoCella::paint(QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &i) const
{
    // A sunken box of the design size at the cell's top left; the rest of the pitch is the gap.
    const QRect box(o.rect.topLeft(), QSize(*mLarg, *mAlt));
    p->save();
    p->fillRect(box, ColoreBGR::aColore(long(i.data(Qt::UserRole).toLongLong())));
    const QPalette &pal = o.palette;
    p->setPen(pal.color(QPalette::Dark));
    p->drawLine(box.topLeft(), box.topRight());
    p->drawLine(box.topLeft(), box.bottomLeft());
    p->setPen(pal.color(QPalette::Light));
    p->drawLine(box.bottomLeft(), box.bottomRight());
    p->drawLine(box.topRight(), box.bottomRight());
    p->setPen(pal.color(QPalette::Text));
    // A number too long for the box is drawn whole in a smaller font, never past the box.
    const QRect testo = box.adjusted(2, 1, -3, -1);
    p->setFont(TestoContenuto::FontCheContiene(o.font, i.data().toString(), testo.width()));
    p->drawText(testo, Qt::AlignRight | Qt::AlignVCenter, i.data().toString());
    p->restore();
}

// --- view -------------------------------------------------------------------------------------

GrigliaLivelli::GrigliaLivelli(QWidget *genitore) : QTableView(genitore)
{
    setObjectName(QStringLiteral("PicLivelli"));
    setModel(&mModello);
    mDelegato = new DelegatoCella(this, &mLarg, &mAlt);
    setItemDelegate(mDelegato);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setMinimumSectionSize(1);
    setShowGrid(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAutoScroll(false);
    setTabKeyNavigation(true);
    // The sheet shows the container's background between the boxes.
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QTableView { background: transparent; }"));

    mCasella = new QLineEdit(viewport());
    mCasella->setObjectName(QStringLiteral("txtLiv"));
    mCasella->setAlignment(Qt::AlignRight);
    ControlliFinestra::TestoIntero(mCasella);
    Controlli::ImpostaIndice(mCasella, 1);
    mCasella->installEventFilter(this);
    setFocusProxy(mCasella);
    // What is typed, and what the leave of a cell writes back formatted, belongs to the cell the
    // box stands on: the view's current cell may already be the one being entered.
    connect(mCasella, &QLineEdit::textChanged, this, [this](const QString &t) {
        if (!mScrive)
            mModello.ImpostaTesto(mCellaCasella, t);
    });
}

void GrigliaLivelli::Dimensiona(int n1, int n2, int larg, int alt, int spazio, long colore)
{
    mLarg = larg;
    mAlt = alt;
    mSpazio = spazio;
    const bool dentro = mDentro;
    mDentro = false; // a rebuild is no move of the user's
    mEntrataSospesa = 0;
    mModello.Dimensiona(n1, n2, colore);
    for (int c = 0; c < N1(); ++c)
        setColumnWidth(c, larg + (c + 1 < N1() ? spazio : 0));
    for (int r = 0; r < N2(); ++r)
        setRowHeight(r, alt + (r + 1 < N2() ? spazio : 0));
    resize(N1() * larg + (N1() - 1) * spazio, N2() * alt + (N2() - 1) * spazio);
    mCasella->resize(larg, alt);
    setCurrentIndex(Indice(1));
    MettiCasella(Indice(1));
    mDentro = dentro;
}

QString GrigliaLivelli::Testo(int k) const { return mModello.Testo(k); }

void GrigliaLivelli::ImpostaTesto(int k, const QString &t)
{
    mModello.ImpostaTesto(k, t);
    if (k == mCellaCasella && mCasella->text() != t) {
        mScrive = true;
        mCasella->setText(t);
        mScrive = false;
    }
}

void GrigliaLivelli::ImpostaTesti(const QVector<QString> &testi)
{
    mModello.ImpostaTesti(testi);
    mScrive = true;
    mCasella->setText(mModello.Testo(mCellaCasella));
    mScrive = false;
}

long GrigliaLivelli::Colore(int k) const { return mModello.Colore(k); }

void GrigliaLivelli::ImpostaColore(int k, long c)
{
    mModello.ImpostaColore(k, c);
    if (k == mCellaCasella)
        SfondoControllo::Imposta(mCasella, c);
}

void GrigliaLivelli::RifiutaCella(int k, long c, const QString &motivo)
{
    mModello.Rifiuta(k, c, motivo);
    if (k == mCellaCasella)
        SfondoControllo::Rifiuta(mCasella, c, motivo);
}

QString GrigliaLivelli::Motivo(int k) const { return k >= 1 && k <= Celle() ? mModello.Motivo(k) : QString(); }

int GrigliaLivelli::Corrente() const { return std::max(K(currentIndex()), 1); }

void GrigliaLivelli::VaiA(int k, bool pbFuoco)
{
    if (k != Corrente())
        setCurrentIndex(Indice(k));
    if (pbFuoco)
        mCasella->setFocus(Qt::OtherFocusReason);
}

void GrigliaLivelli::MettiCasella(const QModelIndex &i)
{
    const int k = K(i);
    mCellaCasella = k;
    mScrive = true;
    Controlli::ImpostaIndice(mCasella, k);
    mCasella->setText(mModello.Testo(k));
    mScrive = false;
    // The box takes the cell's colour and its reason, or none: not the one of the cell left.
    SfondoControllo::Rifiuta(mCasella, mModello.Colore(k), mModello.Motivo(k));
    mCasella->move(visualRect(i).topLeft());
    mCasella->show();
}

void GrigliaLivelli::currentChanged(const QModelIndex &attuale, const QModelIndex &precedente)
{
    QTableView::currentChanged(attuale, precedente);
    if (!attuale.isValid())
        return;
    // The box leaves the cell as a box loses the focus, and the cell entered gets it; a cell
    // whose entry waits is entered first.
    if (mDentro && precedente.isValid() && mEntrataSospesa == K(precedente))
        EntraSospesa();
    mEntrataSospesa = 0;
    if (mDentro && precedente.isValid() && Uscita)
        Uscita(K(precedente));
    MettiCasella(attuale);
    if (mDentro && Entrata)
        Entrata(K(attuale));
}

QModelIndex GrigliaLivelli::moveCursor(CursorAction azione, Qt::KeyboardModifiers modificatori)
{
    if (azione != MoveNext && azione != MovePrevious)
        return QTableView::moveCursor(azione, modificatori);
    // Reading order, without wrapping: past either end there is no cell.
    const int k = Corrente() + (azione == MoveNext ? 1 : -1);
    return k >= 1 && k <= Celle() ? Indice(k) : QModelIndex();
}

void GrigliaLivelli::PassoCella(bool avanti)
{
    const QModelIndex i = moveCursor(avanti ? MoveNext : MovePrevious, Qt::NoModifier);
    if (i.isValid()) {
        setCurrentIndex(i);
        return;
    }
    if (Oltre)
        Oltre(avanti);
}

bool GrigliaLivelli::focusNextPrevChild(bool avanti)
{
    // Tab and Shift+Tab in a cell walk the cells, as the boxes' tab order does.
    if (mCasella->hasFocus()) {
        PassoCella(avanti);
        return true;
    }
    return QTableView::focusNextPrevChild(avanti);
}

bool GrigliaLivelli::eventFilter(QObject *oggetto, QEvent *evento)
{
    // The box takes and leaves the focus as any field of a window does; that the box moves
    // from cell to cell meanwhile is no focus change, and the cell it stands on is the one
    // entered or left.
    if (oggetto == mCasella) {
        // The focus that comes with the window coming forward is entered once Qt is done
        // activating the window: the entry may put up a box (the price search announcing a
        // promotion), and a box's own event loop run inside the activation lets the activation
        // go on, after it, over windows gone meanwhile.
        const bool attivazione = evento->type() == QEvent::FocusIn &&
                                 static_cast<QFocusEvent *>(evento)->reason() == Qt::ActiveWindowFocusReason;
        FuocoCampo::Smista(
            mCasella, evento,
            [this, attivazione](int) {
                mDentro = true;
                if (!attivazione) {
                    if (Entrata)
                        Entrata(Corrente());
                    return;
                }
                mEntrataSospesa = mCellaCasella;
                QMetaObject::invokeMethod(this, [this] { EntraSospesa(); }, Qt::QueuedConnection);
            },
            [this](int) {
                // A cell is never left before it was entered.
                EntraSospesa();
                mDentro = false;
                if (Uscita)
                    Uscita(Corrente());
            },
            QLatin1String("txtLiv"));
    }
    return QTableView::eventFilter(oggetto, evento);
}

void GrigliaLivelli::EntraSospesa()
{
    const int k = mEntrataSospesa;
    mEntrataSospesa = 0;
    if (k >= 1 && k <= Celle() && mDentro && Entrata)
        Entrata(k);
}

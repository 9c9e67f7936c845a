#include "platform/aiuti/frmQorCerca.h"

#include "platform/finestre/FattoreFinestra.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <utility>

#include <algorithm>

// The records listed: the rows as read, handed to the list whole at each reading.
class frmQorCerca::Modello : public QAbstractTableModel {
public:
    Modello(const QStringList &titoli, QObject *parent) : QAbstractTableModel(parent), mTitoli(titoli) {}
    int rowCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : int(mRighe.size()); }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : int(mTitoli.size()); }
    QVariant data(const QModelIndex &i, int ruolo) const override
    {
        if (!i.isValid() || (ruolo != Qt::DisplayRole && ruolo != Qt::EditRole))
            return {};
        return mRighe.at(i.row()).value(i.column());
    }
    QVariant headerData(int sezione, Qt::Orientation o, int ruolo = Qt::DisplayRole) const override
    {
        if (o == Qt::Horizontal && ruolo == Qt::DisplayRole && sezione >= 0 && sezione < mTitoli.size())
            return mTitoli.at(sezione);
        return QAbstractTableModel::headerData(sezione, o, ruolo);
    }
    const QVariant &Valore(int riga, int colonna) const
    {
        static const QVariant nessuno;
        const QVariantList &r = mRighe.at(riga);
        return colonna >= 0 && colonna < r.size() ? r.at(colonna) : nessuno;
    }
    void Imposta(QList<QVariantList> righe)
    {
        beginResetModel();
        mRighe = std::move(righe);
        endResetModel();
    }

private:
    QStringList mTitoli;
    QList<QVariantList> mRighe;
};

namespace {

// The records' cells drawn as one line of text each: the cell's background (the selection's
// among it), its text in the cell's colour within the cell's margins, and the keyboard's frame.
// The list is drawn again at every key typed; the style's own item drawing lays each text out
// for wrapping and eliding, which a one-line, never cut text does not need.
class DelegatoRiga : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QWidget *w = opt.widget;
        QStyle *stile = w ? w->style() : QApplication::style();
        const QString testo = opt.text;
        opt.text.clear();
        stile->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, p, w);
        const int margine = stile->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, w) + 1;
        const QRect r = opt.rect.adjusted(margine, 0, -margine, 0);
        const QPalette::ColorGroup gruppo = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                            : (opt.state & QStyle::State_Active) ? QPalette::Normal
                                                                                   : QPalette::Inactive;
        p->save();
        p->setFont(opt.font);
        p->setPen(opt.palette.color(gruppo, (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText
                                                                                  : QPalette::Text));
        p->drawText(r, int(opt.displayAlignment) | Qt::TextSingleLine, testo);
        p->restore();
        if (opt.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect f;
            f.QStyleOption::operator=(opt);
            f.rect = opt.rect;
            f.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
            f.backgroundColor = opt.palette.color(gruppo, (opt.state & QStyle::State_Selected) ? QPalette::Highlight
                                                                                               : QPalette::Window);
            stile->drawPrimitive(QStyle::PE_FrameFocusRect, &f, p, w);
        }
    }
};

} // namespace

frmQorCerca::frmQorCerca(const QStringList &colonne, const QStringList &titoli, int colonnaRicerca, Caricatore carica,
                         QWidget *parent)
    : QDialog(parent), mColonne(colonne), mCarica(std::move(carica))
{
    setWindowTitle(QStringLiteral("Ricerca"));
    setModal(true);
    // Over a window scaled to the screen the list reads at that window's scale: its font first,
    // so that its rows and columns are measured in it.
    const double fattore = FattoreFinestra::Di(parent);
    FattoreFinestra::Come(this, parent);
    mColonnaRicerca = qBound(0, colonnaRicerca, int(colonne.size()) - 1);
    mColonnaCorrente = mColonnaRicerca;

    mFiltro = new QLineEdit(this);
    mFiltro->setObjectName(QStringLiteral("filtro"));
    mVista = new QTableView(this);
    mVista->setObjectName(QStringLiteral("elenco"));
    QStringList intestazioni;
    for (int i = 0; i < colonne.size(); ++i)
        intestazioni << (i < titoli.size() && !titoli[i].isEmpty() ? titoli[i] : colonne[i]);
    mModello = new Modello(intestazioni, this);
    mVista->setModel(mModello);
    mVista->setItemDelegate(new DelegatoRiga(mVista));
    mVista->setSelectionBehavior(QAbstractItemView::SelectRows);
    mVista->setSelectionMode(QAbstractItemView::SingleSelection);
    mVista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mVista->verticalHeader()->hide();
    // One line a record, each column as wide as what it holds (see Dimensiona).
    mVista->setWordWrap(false);
    mVista->setTextElideMode(Qt::ElideNone);
    mVista->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    mVista->verticalHeader()->setDefaultSectionSize(mVista->fontMetrics().height() + 6);
    mVista->horizontalHeader()->setStretchLastSection(false);
    mVista->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    mVista->installEventFilter(this);
    mFiltro->installEventFilter(this);
    mStato = new QLabel(this);

    auto *lay = new QVBoxLayout(this);
    lay->addWidget(mFiltro);
    lay->addWidget(mVista, 1);
    lay->addWidget(mStato);
    QSize dimensione = QSize(720, 420) * fattore;
    if (const QScreen *s = parent ? parent->screen() : QApplication::primaryScreen())
        dimensione = dimensione.boundedTo(s->availableGeometry().size());
    resize(dimensione);

    // A change of the text reads the list once the keys already waiting have been taken (the
    // loop hands over every key that came meanwhile before the events posted after them): a key
    // is never held behind a reading for a text that another key has changed since. Posted
    // ahead of the window's painting, which then draws the text and its list at once.
    connect(mFiltro, &QLineEdit::textChanged, this, [this] {
        if (std::exchange(mRicaricaDovuta, true))
            return;
        QCoreApplication::postEvent(this, new QEvent(TipoRicarica), Qt::HighEventPriority);
    });
    connect(mVista, &QTableView::doubleClicked, this, [this] { Scegli(); });
    connect(mVista->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &cur) {
                if (cur.isValid())
                    mColonnaCorrente = cur.column();
                AggiornaImmagine();
            });
    mFiltro->setFocus();
    Ricarica();
}

QString frmQorCerca::testoFiltro() const { return mFiltro->text(); }

void frmQorCerca::ImpostaFiltro(const QString &testo)
{
    mFiltro->setText(testo);
    Ricarica();
    mFiltro->selectAll();
}

void frmQorCerca::RicaricaSeDovuta()
{
    if (mRicaricaDovuta)
        Ricarica();
}

bool frmQorCerca::event(QEvent *ev)
{
    if (ev->type() == TipoRicarica) {
        RicaricaSeDovuta();
        return true;
    }
    return QDialog::event(ev);
}

void frmQorCerca::MostraImmagini(int colonnaFile, const QString &cartella, const QString &dove, int spazioPx,
                                 bool dimReali)
{
    if (colonnaFile < 0)
        return;
    mColonnaFile = colonnaFile;
    mCartellaImg = cartella;
    mDimReali = dimReali;
    mImmagine = new QLabel(this);
    mImmagine->setObjectName(QStringLiteral("immagine"));
    mImmagine->setAlignment(Qt::AlignCenter);
    auto *lay = static_cast<QVBoxLayout *>(layout());
    lay->removeWidget(mVista);
    const QString d = dove.toUpper();
    QBoxLayout *riga = new QBoxLayout(d == QLatin1String("A") || d == QLatin1String("B") ? QBoxLayout::TopToBottom
                                                                                          : QBoxLayout::LeftToRight);
    const int px = qMax(spazioPx, 32);
    if (d == QLatin1String("A") || d == QLatin1String("B"))
        mImmagine->setFixedHeight(px);
    else
        mImmagine->setFixedWidth(px);
    if (d == QLatin1String("A") || d == QLatin1String("S")) {
        riga->addWidget(mImmagine);
        riga->addWidget(mVista, 1);
    } else {
        riga->addWidget(mVista, 1);
        riga->addWidget(mImmagine);
    }
    lay->insertLayout(1, riga, 1);
    AggiornaImmagine();
}

void frmQorCerca::AggiornaImmagine()
{
    if (!mImmagine)
        return;
    mImmagine->clear();
    const QModelIndex cur = mVista->currentIndex();
    if (!cur.isValid() || mColonnaFile < 0)
        return;
    const QString nome = mModello->index(cur.row(), mColonnaFile).data().toString().trimmed();
    if (nome.isEmpty() || mCartellaImg.isEmpty())
        return;
    // The name comes from data: it must stay inside the image folder.
    const QDir cartella(mCartellaImg);
    QString percorso = QDir::cleanPath(cartella.absoluteFilePath(nome));
    const QString radice = QDir::cleanPath(cartella.absolutePath()) + QLatin1Char('/');
    if (!percorso.startsWith(radice))
        return;
    // A code names its picture without the extension.
    if (!QFileInfo::exists(percorso))
        for (const char *est : {".jpg", ".jpeg", ".png", ".bmp", ".gif"})
            if (QFileInfo::exists(percorso + QLatin1String(est))) {
                percorso += QLatin1String(est);
                break;
            }
    QPixmap img(percorso);
    if (img.isNull())
        return;
    if (!mDimReali || img.width() > mImmagine->width() || img.height() > mImmagine->height())
        img = img.scaled(mImmagine->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    mImmagine->setPixmap(img);
}

void frmQorCerca::Ricarica()
{
    mRicaricaDovuta = false;
    const QList<QVariantList> righe = mCarica ? mCarica(mColonnaRicerca, mFiltro->text()) : QList<QVariantList>();
    mModello->Imposta(righe);
    if (mModello->rowCount() > 0)
        mVista->setCurrentIndex(mModello->index(0, mColonnaCorrente));
    mStato->setText(QStringLiteral("Ricerca per %1: %2 righe")
                        .arg(mModello->headerData(mColonnaRicerca, Qt::Horizontal).toString())
                        .arg(mModello->rowCount()));
    Dimensiona();
    AggiornaImmagine();
}

void frmQorCerca::ColonnaDescrizione(int colonna)
{
    mColonnaDescrizione = colonna >= 0 && colonna < mColonne.size() ? colonna : -1;
    Dimensiona();
}

int frmQorCerca::LarghezzaContenuto(int colonna)
{
    // What the list's own sizing gives (each record's text as its delegate shows it, within the
    // cell's margins, and the grid line), measured on the texts alone: a reading lists up to
    // hundreds of records at every key.
    const QAbstractItemDelegate *suo = mVista->itemDelegateForColumn(colonna);
    const auto *delegato = qobject_cast<const QStyledItemDelegate *>(suo ? suo : mVista->itemDelegate());
    const QFontMetrics fm = mVista->fontMetrics();
    const QLocale locale = mVista->locale();
    // Each text is measured once while the window is open: the keys typed one after the other
    // mostly list the same records again.
    if (mLarghezze.size() > 20000)
        mLarghezze.clear();
    int testo = 0;
    const QString aCapo(QLatin1Char('\n'));
    for (int r = 0; r < mModello->rowCount(); ++r) {
        const QVariant &v = mModello->Valore(r, colonna);
        // A text is shown as it stands (but for its line breaks); a number or a date as the
        // delegate writes it.
        const bool testoPiano = v.typeId() == QMetaType::QString && !v.toString().contains(aCapo);
        const QString t = testoPiano ? v.toString() : delegato ? delegato->displayText(v, locale) : v.toString();
        if (t.isEmpty())
            continue;
        auto it = mLarghezze.constFind(t);
        if (it == mLarghezze.cend())
            it = mLarghezze.insert(t, fm.horizontalAdvance(t));
        testo = std::max(testo, *it);
    }
    const int margine = 2 * (mVista->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, mVista) + 1);
    const int righe = mModello->rowCount() > 0 ? testo + margine + (mVista->showGrid() ? 1 : 0) : 0;
    return std::max(righe, mVista->horizontalHeader()->sectionSizeHint(colonna));
}

void frmQorCerca::Dimensiona()
{
    QHeaderView *h = mVista->horizontalHeader();
    // The list takes its new widths at once: laid out here and drawn once, at the painting
    // already due. Left to the header's signals, the list would rearrange itself for them on a
    // later turn of the loop, after that painting, and draw every record a second time (at
    // every key typed) the same as the first.
    bool cambiate = false;
    const QSignalBlocker silenzio(h);
    const auto dimensiona = [&](int c, int w) {
        if (h->sectionSize(c) == w)
            return;
        h->resizeSection(c, w);
        cambiate = true;
    };
    // The column that takes the width left over: the description, else the last one shown.
    int larga = mColonnaDescrizione;
    if (larga < 0 || mVista->isColumnHidden(larga)) {
        larga = -1;
        for (int c = 0; c < mColonne.size(); ++c)
            if (!mVista->isColumnHidden(c))
                larga = c;
    }
    int occupato = 0, propria = 0;
    for (int c = 0; c < mColonne.size(); ++c) {
        if (mVista->isColumnHidden(c))
            continue;
        // The title and the records in the list, whichever is wider, and a little air.
        const int w = LarghezzaContenuto(c) + 8;
        if (c == larga)
            propria = w;
        else {
            dimensiona(c, w);
            occupato += w;
        }
    }
    if (larga >= 0) {
        // The description gets what is left of the view (less the vertical bar when the
        // records need it), never less than its own width.
        const QSize massimo = mVista->maximumViewportSize();
        int vista = massimo.width();
        if (mModello->rowCount() * mVista->verticalHeader()->defaultSectionSize() > massimo.height())
            vista -= mVista->verticalScrollBar()->sizeHint().width();
        dimensiona(larga, std::max(propria, vista - occupato));
    }
    if (cambiate)
        mVista->doItemsLayout();
}

void frmQorCerca::showEvent(QShowEvent *ev)
{
    QDialog::showEvent(ev);
    Dimensiona();
}

void frmQorCerca::resizeEvent(QResizeEvent *ev)
{
    QDialog::resizeEvent(ev);
    Dimensiona();
}

void frmQorCerca::CambiaColonna(int colonna)
{
    if (colonna < 0 || colonna >= mColonne.size())
        return;
    mColonnaRicerca = colonna;
    mColonnaCorrente = colonna;
    Ricarica();
}

void frmQorCerca::Scegli()
{
    RicaricaSeDovuta();
    const QModelIndex cur = mVista->currentIndex();
    if (!cur.isValid()) {
        if (mTestoLibero && !mFiltro->text().trimmed().isEmpty()) {
            mEsito = Esito::TestoLibero;
            accept();
        }
        return;
    }
    mRiga.clear();
    for (int c = 0; c < mColonne.size(); ++c)
        mRiga << mModello->index(cur.row(), c).data();
    mColonnaCorrente = cur.column();
    mEsito = Esito::Scelta;
    accept();
}

bool frmQorCerca::eventFilter(QObject *obj, QEvent *ev)
{
    if (ev->type() != QEvent::KeyPress)
        return QDialog::eventFilter(obj, ev);
    auto *k = static_cast<QKeyEvent *>(ev);
    if (obj == mFiltro) {
        switch (k->key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            QApplication::sendEvent(mVista, ev);
            return true;
        default:
            break;
        }
    } else if (obj == mVista) {
        // A key that acts on the list acts on the list of the text typed.
        RicaricaSeDovuta();
        // Typing in the list goes on filtering.
        const QString t = k->text();
        if (!t.isEmpty() && t.at(0).isPrint() && !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            mFiltro->setFocus();
            mFiltro->insert(t);
            return true;
        }
        if (k->key() == Qt::Key_Backspace) {
            mFiltro->setFocus();
            mFiltro->backspace();
            return true;
        }
    }
    return QDialog::eventFilter(obj, ev);
}

void frmQorCerca::keyPressEvent(QKeyEvent *ev)
{
    const int key = ev->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        Scegli();
        return;
    }
    if (key == Qt::Key_Escape) {
        mEsito = Esito::Nessuno;
        reject();
        return;
    }
    if (key >= Qt::Key_F2 && key <= Qt::Key_F12 && ev->modifiers() == Qt::NoModifier) {
        CambiaColonna(key - Qt::Key_F2);
        return;
    }
    if (ev->modifiers() == Qt::ControlModifier && key == Qt::Key_M) {
        mEsito = Esito::Menu;
        reject();
        return;
    }
    if (ev->modifiers() == Qt::ControlModifier && key == Qt::Key_G) {
        RicaricaSeDovuta();
        const QModelIndex cur = mVista->currentIndex();
        mRiga.clear();
        if (cur.isValid())
            for (int c = 0; c < mColonne.size(); ++c)
                mRiga << mModello->index(cur.row(), c).data();
        mEsito = Esito::Programma;
        reject();
        return;
    }
    QDialog::keyPressEvent(ev);
}

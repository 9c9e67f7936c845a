#include "platform/linpag/LinPag.h"

#include "platform/errori/ErroreCorrente.h"
#include "platform/errori/ErroreRT.h"
#include "platform/testo/Decimale.h"
#include "platform/testo/FunzGen.h"
#include "platform/testo/NumeroDigitato.h"
#include "platform/finestre/TestoContenuto.h"
#include "platform/finestre/FattoreFinestra.h"
#include "platform/finestre/TestiInteri.h"
#include "platform/finestre/Controlli.h"
#include "platform/dati/GestDb.h"
#include "platform/dati/RecDat.h"
#include "platform/finestre/SfondoControllo.h"
#include "platform/finestre/TestoCampo.h"
#include "platform/finestre/ColoreBGR.h"
#include "platform/finestre/Twips.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QFontInfo>
#include <QStyledItemDelegate>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QDate>
#include <QHeaderView>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <QTableView>
#include <QTextEdit>
#include <QToolBar>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

const QString TestoSolaLettura = QStringLiteral("Sola visualizzazione: modifiche non consentite");

bool Uguali(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
bool Uguali(const QString &a, QLatin1String b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// A number typed or shown in a field of that many decimals, by the one reading of typed
// numbers (rounded to the decimals); false when the text is none.
bool NumeroItaliano(const QString &testo, int decimali, double &valore)
{
    const auto x = NumeroDigitato::LeggiDoppio(testo, decimali);
    if (!x)
        return false;
    valore = *x;
    return true;
}

// A column's title as the grid shows it: a blank for each underscore; with parole, a name
// written in joined words ("DescrArticolo", "ValUnitarioScont") is split into them, a run of
// capitals ("RAEE") kept as one word.
QString TitoloLeggibile(const QString &titolo, bool parole)
{
    QString t;
    t.reserve(titolo.size() + 4);
    for (qsizetype i = 0; i < titolo.size(); ++i) {
        const QChar c = titolo.at(i);
        if (c == u'_') {
            t += u' ';
            continue;
        }
        if (parole && i > 0 && c.isUpper() && !t.isEmpty() && !t.back().isSpace()) {
            const QChar prima = titolo.at(i - 1);
            const bool dopoMinuscola = prima.isLower() || prima.isDigit();
            const bool fineSigla = prima.isUpper() && i + 1 < titolo.size() && titolo.at(i + 1).isLower();
            if (dopoMinuscola || fineSigla)
                t += u' ';
        }
        t += c;
    }
    return t.simplified();
}

// The digits before the decimal separator of a number written the Italian way.
int CifreIntere(double valore, int decimali)
{
    const double a = std::fabs(FunzGen::Arrotonda(valore, QStringLiteral("A"), 1, -std::max(decimali, 0)));
    const QString t = QString::number(std::floor(a), 'f', 0);
    return t == QLatin1String("0") ? 0 : static_cast<int>(t.size());
}

// A number with a mask; "^" stands for the zero digit when the mask is given literally. What a
// field or the grid shows is read back as the number it shows, whatever the mask's decimals.
QString ConMaschera(double valore, QString maschera)
{
    maschera.replace(u'^', u'0');
    return FunzGen::FormattaCampo(valore, maschera);
}

// A question box at least as wide as its title, which the window manager writes with the
// program's name after it, beside its own buttons: the title is read whole.
void LargaComeIlTitolo(QMessageBox &box)
{
    const QString titolo = box.windowTitle() + QStringLiteral(" \u2014 ") + QApplication::applicationDisplayName();
    const QFontMetrics fm(QApplication::font("QMdiSubWindowTitleBar"));
    const int largo = fm.horizontalAdvance(titolo) + 8 * fm.height();
    if (auto *g = qobject_cast<QGridLayout *>(box.layout()))
        g->addItem(new QSpacerItem(largo, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), g->rowCount(), 0, 1,
                   g->columnCount());
}

QString NumeroSemplice(double valore, int decimali)
{
    // Without fixed decimals: the figure the double reads at 15 digits, never an exponent.
    QString t;
    if (decimali >= 0)
        t = QString::number(FunzGen::Arrotonda(valore, QStringLiteral("A"), 1, -decimali), 'f', decimali);
    else
        t = std::isfinite(valore) ? QString::fromStdString(Decimale(valore).TestoC()) : QStringLiteral("0");
    t.replace(u'.', u',');
    return t;
}

// The grid's cells: a number wider than its column is drawn in a font made smaller by as much as
// it needs, never cut ("1....." for 1.000.000,00 would read as another number). Texts keep the
// view's own eliding.
class DelegatoNumeriInteri : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *o, const QModelIndex &i) const override
    {
        QStyledItemDelegate::initStyleOption(o, i);
        if (!(o->displayAlignment & Qt::AlignRight) || o->text.isEmpty())
            return;
        // The item's own margins, as the view's style lays its text out, and the text as wide as
        // it is drawn: the style elides a text wider than its room by any fraction of a pixel.
        const QStyle *stile = o->widget ? o->widget->style() : QApplication::style();
        const int spazio = o->rect.width() - 2 * (stile->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, o->widget) + 1);
        if (spazio <= 0 || TestoContenuto::LarghezzaDisegnata(o->font, o->text) <= spazio)
            return;
        const QFont f = TestoContenuto::FontCheContiene(o->font, o->text, spazio);
        o->font = f;
        o->fontMetrics = QFontMetrics(f);
        o->textElideMode = Qt::ElideNone;
    }
};

// Marks an operation of the component in progress: the grid's own row changes are then the
// component's doing, not the user's.
struct InCorso {
    explicit InCorso(bool &flag) : f(flag), prima(flag) { f = true; }
    ~InCorso() { f = prima; }
    bool &f;
    bool prima;
};

// The grid's headers. Qt measures a header's width or height again whenever a row is inserted or
// the current row's layout is redone, laying out every section's text (up to 200 of them): the
// row numbers as a receipt's lines grow, the columns' titles. The lines' model numbers its rows by
// position and names its columns by its own titles, so a section's measure stays right until the
// font, the style, a title or the columns change; kept here meanwhile.
class IntestazioneGriglia : public QHeaderView {
public:
    IntestazioneGriglia(Qt::Orientation verso, QWidget *parent) : QHeaderView(verso, parent)
    {
        connect(this, &QHeaderView::sortIndicatorChanged, this, [this] { mMisure.clear(); });
    }

    void setModel(QAbstractItemModel *m) override
    {
        for (const QMetaObject::Connection &c : mLegami)
            disconnect(c);
        mLegami.clear();
        QHeaderView::setModel(m);
        mMisure.clear();
        if (!m)
            return;
        auto svuota = [this] { mMisure.clear(); };
        mLegami = {connect(m, &QAbstractItemModel::modelReset, this, svuota),
                   connect(m, &QAbstractItemModel::headerDataChanged, this, svuota),
                   connect(m, &QAbstractItemModel::layoutChanged, this, svuota)};
        if (orientation() == Qt::Horizontal) {
            // A row's number is its position alone; a column's title moves with the column.
            mLegami.push_back(connect(m, &QAbstractItemModel::columnsInserted, this, svuota));
            mLegami.push_back(connect(m, &QAbstractItemModel::columnsRemoved, this, svuota));
            mLegami.push_back(connect(m, &QAbstractItemModel::columnsMoved, this, svuota));
        }
    }

    // The titles in two lines, each broken at its blank nearest the middle: the grid's columns
    // do not fit its width with the titles on one line. The model's titles stay as they are.
    void Spezza(bool si)
    {
        if (std::exchange(mSpezza, si) == si)
            return;
        mMisure.clear();
        if (count() > 0)
            headerDataChanged(orientation(), 0, count() - 1);
    }

protected:
    QSize sectionSizeFromContents(int sezione) const override
    {
        if (sezione < 0)
            return QHeaderView::sectionSizeFromContents(sezione);
        if (size_t(sezione) >= mMisure.size())
            mMisure.resize(size_t(sezione) + 1);
        QSize &m = mMisure[size_t(sezione)];
        if (!m.isValid())
            m = mSpezza ? MisuraSpezzata(sezione) : QHeaderView::sectionSizeFromContents(sezione);
        return m;
    }

    void initStyleOptionForIndex(QStyleOptionHeader *o, int sezione) const override
    {
        QHeaderView::initStyleOptionForIndex(o, sezione);
        if (mSpezza)
            o->text = Spezzato(o->text);
    }

    bool event(QEvent *e) override
    {
        bool misura = false;
        switch (e->type()) {
        case QEvent::FontChange:
        case QEvent::StyleChange:
        case QEvent::LayoutDirectionChange:
        case QEvent::Polish:
            mMisure.clear();
            misura = true;
            break;
        default:
            break;
        }
        const bool esito = QHeaderView::event(e);
        // The header's own width is measured again too, as with the new text sizes.
        if (misura && count() > 0)
            headerDataChanged(orientation(), 0, count() - 1);
        return esito;
    }

private:
    static QString Spezzato(QString t)
    {
        int taglio = -1;
        for (int i = 0; i < t.size(); ++i)
            if (t.at(i) == u' ' && (taglio < 0 || std::abs(2 * i - int(t.size())) < std::abs(2 * taglio - int(t.size()))))
                taglio = i;
        if (taglio > 0)
            t[taglio] = u'\n';
        return t;
    }
    // As the view measures a section, of its title in two lines.
    QSize MisuraSpezzata(int sezione) const
    {
        QStyleOptionHeader o;
        initStyleOption(&o);
        o.section = sezione;
        const QVariant font = model() ? model()->headerData(sezione, orientation(), Qt::FontRole) : QVariant();
        // Bold, as the view measures a title, to hold a highlighted one.
        QFont f = font.isValid() && font.canConvert<QFont>() ? font.value<QFont>() : this->font();
        f.setBold(true);
        o.fontMetrics = QFontMetrics(f);
        o.text = model() ? Spezzato(model()->headerData(sezione, orientation(), Qt::DisplayRole).toString()) : QString();
        return style()->sizeFromContents(QStyle::CT_HeaderSection, &o, QSize(), this);
    }

    bool mSpezza = false;
    mutable std::vector<QSize> mMisure; // by section; an invalid size is not measured yet
    std::vector<QMetaObject::Connection> mLegami;
};

} // namespace

QString CampoLinPag::NomeMessaggio() const
{
    if (!Didascalia.isEmpty())
        return Didascalia;
    if (!Titolo.isEmpty())
        return Titolo;
    if (!Descrizione.isEmpty())
        return Descrizione;
    return Colonne.isEmpty() ? Nome : Colonne.join(QStringLiteral(", "));
}

// The grid's view of the rows: the recordset's visible columns, read without moving it.
class LinPag::Modello : public QAbstractTableModel {
public:
    explicit Modello(LinPag *lp) : QAbstractTableModel(lp), mLp(lp) {}
    void Colonne(const QStringList &c)
    {
        beginResetModel();
        mColonne = c;
        mPredefiniti.clear();
        endResetModel();
    }
    void Reset()
    {
        beginResetModel();
        endResetModel();
    }
    const QStringList &Colonne() const { return mColonne; }
    QHash<QString, QString> Titoli; // lower-case column → title
    QHash<QString, QString> Maschere; // lower-case column → mask of its numbers (columns of no field)

    int rowCount(const QModelIndex &p = QModelIndex()) const override
    {
        if (p.isValid() || !mLp->mRd || mLp->mHandle.isEmpty() || !mLp->mRd->Aperto(mLp->mHandle))
            return 0;
        return static_cast<int>(mLp->mRd->NumRec(mLp->mHandle));
    }
    int columnCount(const QModelIndex &p = QModelIndex()) const override { return p.isValid() ? 0 : int(mColonne.size()); }
    QVariant data(const QModelIndex &i, int ruolo) const override
    {
        if (!i.isValid() || (ruolo != Qt::DisplayRole && ruolo != Qt::TextAlignmentRole))
            return {};
        QVariant v;
        try {
            v = mLp->mRd->LeggiCampoIn(mLp->mHandle, i.row(), mColonne.at(i.column()));
        } catch (const ErroreRT &) {
            return {};
        }
        const bool numero = v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Int ||
                            v.metaType().id() == QMetaType::LongLong;
        if (ruolo == Qt::TextAlignmentRole)
            return numero ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
        for (const auto &c : mLp->mCampi)
            if (c->Colonne.size() > 1 && Uguali(c->ColonnaGriglia, mColonne.at(i.column())) &&
                mLp->ColonnaPresente(c->Colonne.first()))
                return mLp->Composto(*c, i.row());
        if (numero) {
            for (const auto &c : mLp->mCampi) {
                if (!Uguali(c->ColonnaGriglia, mColonne.at(i.column())))
                    continue;
                if (!c->Formato.isEmpty())
                    return ConMaschera(v.toDouble(), c->Formato);
                // A sized number field without a mask: written as its field writes it.
                if (c->Numerico() && c->Decimali >= 0)
                    return mLp->TestoDaValore(*c, v);
            }
            const auto maschera = Maschere.constFind(mColonne.at(i.column()).toLower());
            if (maschera != Maschere.constEnd())
                return ConMaschera(v.toDouble(), *maschera);
            return NumeroSemplice(v.toDouble(), -1);
        }
        if (v.metaType().id() == QMetaType::QDate)
            return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        return v.toString();
    }
    QVariant headerData(int s, Qt::Orientation o, int ruolo) const override
    {
        if (ruolo != Qt::DisplayRole)
            return {};
        if (o == Qt::Vertical)
            return s + 1;
        if (s < 0 || s >= mColonne.size())
            return {};
        const auto dato = Titoli.constFind(mColonne.at(s).toLower());
        if (dato != Titoli.constEnd())
            return TitoloLeggibile(*dato, false);
        // Worked out once per column: a header is painted often.
        if (mPredefiniti.size() != mColonne.size())
            mPredefiniti = QVector<QString>(mColonne.size());
        QString &predefinito = mPredefiniti[s];
        if (predefinito.isNull())
            predefinito = mLp->TitoloPredefinito(mColonne.at(s));
        return predefinito;
    }
    void RigaCambiata(int r) { emit dataChanged(index(r, 0), index(r, std::max(0, int(mColonne.size()) - 1))); }
    void InizioAggiunta(int r) { beginInsertRows(QModelIndex(), r, r); }
    void FineAggiunta() { endInsertRows(); }
    void InizioRimozione(int r) { beginRemoveRows(QModelIndex(), r, r); }
    void FineRimozione() { endRemoveRows(); }

private:
    LinPag *mLp;
    QStringList mColonne;
    mutable QVector<QString> mPredefiniti; // by column; a null text is not worked out yet
};

LinPag::LinPag(QObject *parent) : QObject(parent), mRd(std::make_unique<RecDat>())
{
    mModello = new Modello(this);
    mOpzioni.insert(QStringLiteral("msgann"), QStringLiteral("S"));
    // A saved line is shown in the grid straight away: it comes back whole with its addition.
    mRd->RileggiAggiunteSubito(true);
    // Which control a click on the grid takes the keyboard from (Qt moves it before the grid
    // sees the press).
    if (qApp)
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *prima, QWidget *ora) {
            if (!mGriglia || ora != mGriglia.data())
                return;
            mCampoDelClic = mFuocoDaClic && prima && prima->window() == mGriglia->window() ? prima : nullptr;
        });
}

LinPag::~LinPag() = default;

// --- set-up ------------------------------------------------------------------------------------

void LinPag::Form(QWidget *finestra, FinestraLinPag *hook)
{
    mForm = finestra;
    mHook = hook;
}

void LinPag::Toolbar(QWidget *barra) { mBarra = barra; }
void LinPag::MotoreDb(GestDb *db) { mDb = db; }
void LinPag::NomeDb(const QString &chiave) { mChiaveDb = chiave; }
void LinPag::CampoContaRighe(QLineEdit *contatore) { mContatore = contatore; }

void LinPag::GrigliaDati(QTableView *griglia)
{
    mGriglia = griglia;
    if (!griglia)
        return;
    for (Qt::Orientation verso : {Qt::Horizontal, Qt::Vertical}) {
        // Same settings as the view's own header.
        QHeaderView *prima = verso == Qt::Vertical ? griglia->verticalHeader() : griglia->horizontalHeader();
        auto *nuova = new IntestazioneGriglia(verso, griglia);
        nuova->setObjectName(prima->objectName());
        nuova->setSectionsClickable(prima->sectionsClickable());
        nuova->setHighlightSections(prima->highlightSections());
        nuova->setStretchLastSection(prima->stretchLastSection());
        nuova->setVisible(!prima->isHidden());
        if (prima->testAttribute(Qt::WA_SetFont))
            nuova->setFont(prima->font());
        if (verso == Qt::Vertical)
            griglia->setVerticalHeader(nuova);
        else
            griglia->setHorizontalHeader(nuova);
    }
    griglia->setModel(mModello);
    griglia->setItemDelegate(new DelegatoNumeriInteri(griglia));
    griglia->setSelectionBehavior(QAbstractItemView::SelectRows);
    griglia->setSelectionMode(QAbstractItemView::ExtendedSelection);
    griglia->setEditTriggers(QAbstractItemView::NoEditTriggers);
    AltezzaRighe();
    // A click is weighed before the grid acts on it (see eventFilter); a new size or font lays
    // the columns out again.
    mGrigliaFiltrata = griglia;
    mVistaFiltrata = griglia->viewport();
    griglia->viewport()->installEventFilter(this);
    griglia->installEventFilter(this);
    connect(mModello, &QAbstractItemModel::modelReset, this, &LinPag::MisureDaRifare, Qt::UniqueConnection);
    connect(mModello, &QAbstractItemModel::layoutChanged, this, &LinPag::MisureDaRifare, Qt::UniqueConnection);
    connect(mModello, &QAbstractItemModel::rowsRemoved, this, &LinPag::MisureDaRifare, Qt::UniqueConnection);
    connect(mModello, &QAbstractItemModel::rowsInserted, this, &LinPag::RigheAggiunte, Qt::UniqueConnection);
    connect(mModello, &QAbstractItemModel::dataChanged, this, &LinPag::DatiCambiati, Qt::UniqueConnection);
    MisureDaRifare();
    connect(griglia->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &ora, const QModelIndex &) {
                if (mMostrando || mOperazione || !ora.isValid() || !mRd->Aperto(mHandle))
                    return;
                const long riga = ora.row();
                if (mStato == 1 && riga == mRd->Posizione(mHandle))
                    return;
                QString risposta;
                if (!PuoLasciareRiga(risposta)) {
                    // The grid goes back to the row the fields still show.
                    SelezionaRigaGriglia();
                    return;
                }
                InCorso guardia(mOperazione);
                mRigaLasciata = mStato == 1 ? mRd->Posizione(mHandle) : -1;
                // The grid made the row current itself, its selection with it (a Ctrl+click adds
                // the row to those picked): showing the row leaves the selection alone.
                const QScopedValueRollback<bool> dallaGriglia(mDallaGriglia, true);
                VaiA(riga);
            });
    connect(griglia->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { MostrataTraLeScelte(); });
}

// A click on the grid refused by its question: the keyboard goes back to the control it was
// in, entered again (its text selected, the focus colour), as the cashier left it.
void LinPag::RidaiTastiera(QWidget *campo)
{
    if (!campo || !mGriglia || campo->window() != mGriglia->window() || !campo->isEnabled() ||
        !campo->isVisibleTo(campo->window()) || campo->focusPolicy() == Qt::NoFocus)
        return;
    QWidget *finestra = campo->window();
    if (finestra->focusWidget() != mGriglia.data())
        return;
    finestra->activateWindow();
    campo->setFocus(Qt::OtherFocusReason);
}

// The row the fields show is always among the rows picked, so that what the grid highlights,
// what the fields show and what a delete, copy or cut takes are one set. A Ctrl+click that
// gives up the row shown moves the fields to another picked row (the one shown before it, when
// still picked, else the nearest); the only row picked stays picked.
void LinPag::MostrataTraLeScelte()
{
    if (mMostrando || mOperazione || !mGriglia || mStato != 1 || !mRd->Aperto(mHandle))
        return;
    const long n = mRd->NumRec(mHandle);
    const long pos = mRd->Posizione(mHandle);
    QItemSelectionModel *scelte = mGriglia->selectionModel();
    if (pos < 0 || pos >= n || scelte->isRowSelected(int(pos)))
        return;
    QList<int> righe;
    for (const QModelIndex &i : scelte->selectedRows())
        if (i.row() < n)
            righe << i.row();
    if (righe.isEmpty()) {
        const QScopedValueRollback<bool> mostrando(mMostrando, true);
        scelte->select(IndiceRiga(pos), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        return;
    }
    int altra = righe.first();
    if (righe.contains(int(mRigaLasciata))) {
        altra = int(mRigaLasciata);
    } else {
        for (int r : righe)
            if (std::abs(r - pos) < std::abs(altra - pos))
                altra = r;
    }
    // Through the grid's own move: a row with changes pending is left only as a click leaves it.
    scelte->setCurrentIndex(IndiceRiga(altra), QItemSelectionModel::NoUpdate);
    if (!scelte->isRowSelected(int(mRd->Posizione(mHandle))))
        SelezionaRigaGriglia();
}

// The grid's index that stands for a row: its first shown column, by which it is brought into
// sight.
QModelIndex LinPag::IndiceRiga(long pos) const
{
    int colonna = 0;
    while (colonna + 1 < mModello->columnCount() && mGriglia->isColumnHidden(colonna))
        ++colonna;
    return mModello->index(int(pos), colonna);
}

// A click (or double-click) on a row the component does not show: the changes pending in the
// fields are given up first, or the click is refused before the grid makes the row current or
// highlights it, so that the grid never shows one row while the fields edit another. A click
// beside the rows changes nothing either: the row shown stays highlighted.
bool LinPag::eventFilter(QObject *oggetto, QEvent *evento)
{
    // The grid and its viewport still get events (a hide, a leave) while the grid is destroyed,
    // when it is a table view no more: they are told by address, and once the grid is going the
    // filter leaves both and weighs nothing.
    if (oggetto != mGrigliaFiltrata && oggetto != mVistaFiltrata)
        return QObject::eventFilter(oggetto, evento);
    if (!qobject_cast<const QTableView *>(mGrigliaFiltrata.data())) {
        for (QObject *o : {mGrigliaFiltrata.data(), mVistaFiltrata.data()})
            if (o)
                o->removeEventFilter(this);
        mGrigliaFiltrata.clear();
        mVistaFiltrata.clear();
        return false;
    }
    if (oggetto == mGrigliaFiltrata) {
        if (evento->type() == QEvent::FocusIn)
            mFuocoDaClic = static_cast<QFocusEvent *>(evento)->reason() == Qt::MouseFocusReason;
        if (evento->type() == QEvent::FontChange) {
            AltezzaRighe();
            MisureDaRifare();
        }
        return QObject::eventFilter(oggetto, evento);
    }
    if (evento->type() == QEvent::Resize)
        AdattaColonneDopo();
    switch (evento->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto *m = static_cast<QMouseEvent *>(evento);
        const QModelIndex riga = mGriglia->indexAt(m->position().toPoint());
        const QPointer<QWidget> campo = std::exchange(mCampoDelClic, nullptr);
        mClicRifiutato = false;
        if (mMostrando || mOperazione || !mRd->Aperto(mHandle))
            return false;
        if (!riga.isValid()) {
            mClicRifiutato = true;
        } else if (!(mStato == 1 && riga.row() == mRd->Posizione(mHandle))) {
            QString risposta;
            mClicRifiutato = !PuoLasciareRiga(risposta);
            if (mClicRifiutato)
                RidaiTastiera(campo);
        }
        return mClicRifiutato;
    }
    case QEvent::MouseMove:
        // No selection dragged from a refused click.
        return mClicRifiutato && static_cast<QMouseEvent *>(evento)->buttons() != Qt::NoButton;
    case QEvent::MouseButtonRelease:
        return std::exchange(mClicRifiutato, false);
    default:
        return false;
    }
}

void LinPag::ControlloDati(QObject *controllo) { mControlloDati = controllo; }
void LinPag::NomeTabella(const QString &tabella) { mTabella = tabella; }
void LinPag::FormatoData(const QString &formato) { mFormatoData = formato; }
void LinPag::Ambiente(AmbienteSuite *ambiente) { mAmbiente = ambiente; }
void LinPag::CampoChiave1(QWidget *campo) { mChiave1 = campo; }
void LinPag::CampoChiave2(QWidget *campo) { mChiave2 = campo; }

double LinPag::DimensioneCampo(int cifre, int decimali)
{
    // Made as a number, never as locale text: 10 and 3 give 10.3, -14 and 2 give -14.2.
    const double frazione = decimali <= 0 ? 0.0 : decimali / std::pow(10.0, QString::number(decimali).size());
    return cifre < 0 ? cifre - frazione : cifre + frazione;
}

void LinPag::RegistraCampo(const QString &colonna, QWidget *controllo, const QVariant &titolo,
                           const QVariant &colonnaGriglia, const QVariant &descrizione, int chiave, int tipo,
                           int modoChiave, int, int, const QString &predefinito, double dimensione,
                           const QVariant &obbligatorio, const QString &formato, const QVariant &formato2, int,
                           bool ultimo, QVariant *risultato)
{
    auto c = std::make_unique<CampoLinPag>();
    c->Nome = colonna;
    c->Controllo = controllo;
    if (colonna.startsWith(u'|')) {
        // "|sep|A|B|C": one field over several columns, shown joined by sep.
        const QStringList parti = colonna.mid(1).split(u'|');
        c->Separatore = parti.value(0);
        c->Colonne = parti.mid(1);
        c->Colonne.removeAll(QString());
    } else {
        c->Colonne = QStringList{colonna};
    }
    c->Titolo = titolo.isValid() ? titolo.toString() : QString();
    c->ColonnaGriglia = colonnaGriglia.isValid() && !colonnaGriglia.toString().isEmpty()
                            ? colonnaGriglia.toString()
                            : (c->Colonne.size() == 1 ? c->Colonne.first() : QString());
    c->Descrizione = descrizione.isValid() ? descrizione.toString() : QString();
    c->Chiave = chiave != 0;
    c->Tipo = tipo;
    c->ModoChiave = modoChiave;
    c->osAzzCampo = predefinito;
    if (dimensione != 0 && dimensione != -1) {
        const QString t = QString::number(std::fabs(dimensione), 'g', 12);
        const qsizetype p = t.indexOf(u'.');
        c->Cifre = (p < 0 ? t : t.left(p)).toInt();
        c->Decimali = p < 0 ? 0 : int(t.mid(p + 1).toInt());
    }
    c->oiObblig = obbligatorio.isValid() && obbligatorio.toBool();
    c->Formato = formato;
    c->Formato2 = formato2.isValid() ? formato2.toString() : QString();
    c->UltimoFlag = ultimo;
    mCampi.push_back(std::move(c));
    if (risultato)
        *risultato = 0;
}

void LinPag::RegistraHook(int codice, bool attivo)
{
    if (attivo) {
        if (!mHookAttivi.contains(codice))
            mHookOrdine.append(codice);
        mHookAttivi.insert(codice);
    } else {
        mHookAttivi.remove(codice);
        mHookOrdine.removeAll(codice);
    }
}

void LinPag::ApriSql(const QString &sql, const QVariant &, bool, int)
{
    InCorso guardia(mOperazione);
    mSql = sql;
    for (auto &c : mCampi)
        if (c->ModoChiave == 2)
            c->ValoreFiltro = TestoControllo(c->Controllo);
    mHandle = mRd->Apri(mDb, mChiaveDb, mHandle, sql, false, RecDat::Dynaset);
    mModello->Colonne(mRd->Campi(mHandle));
    // The key of the list's table, named as the rows hold it, for the bookmark of "Punta".
    mColonneChiave.clear();
    std::shared_ptr<const InfoTabella> tabella;
    try {
        tabella = mDb && !mTabella.isEmpty() ? mDb->Tabella(mChiaveDb, mTabella) : nullptr;
    } catch (const ErroreRT &) {
    }
    for (const QString &k : tabella ? tabella->chiave : QStringList()) {
        const QString qualificata = mTabella + u'.' + k;
        const QString colonna = ColonnaPresente(qualificata) ? qualificata : ColonnaPresente(k) ? k : QString();
        if (colonna.isEmpty()) {
            mColonneChiave.clear();
            break;
        }
        mColonneChiave << colonna;
    }
    RipristinaColonne();
    // Text fields take the length of their column.
    const RecordsetMotore rs = mRd->RecordsetDao(mHandle);
    for (auto &c : mCampi) {
        auto *e = qobject_cast<QLineEdit *>(c->Controllo.data());
        if (!e || c->Numerico() || c->Colonne.size() != 1 || !rs.EsisteCampo(c->Colonne.first()))
            continue;
        const long n = FunzGen::DimensioneCampo(rs, c->Colonne.first());
        if (n > 0)
            e->setMaxLength(int(n));
    }
    ImpostaSolaLettura();
    if (mRd->NumRec(mHandle) > 0) {
        mStato = 1;
        mRd->Primo(mHandle);
        MostraRiga();
        Dopo(OpStato, QString(), {1});
    } else {
        mStato = 1;
        Nuovo(false);
    }
}

// --- hooks ---------------------------------------------------------------------------------------

int LinPag::Prima(int op, QVariant &rit, QVariantList arr)
{
    mErroreHook = false;
    if (!mHook || !mHookAttivi.contains(op))
        return 0;
    try {
        const int r = mHook->PersLPaPri(op, rit, arr);
        // Asked whether edits are pending, 1 with no text answers that none is.
        if (r == 1 && rit.toString().isEmpty() && op != OpVerModifiche)
            rit = QStringLiteral("Operazione annullata");
        return r == 1 ? 1 : 0;
    } catch (...) {
        rit = ErroreCorrente::TestoStandard(QVariant(), QVariant(), QString(), QString());
        mErroreHook = true;
        return 1;
    }
}

bool LinPag::Dopo(int op, const QVariant &rit, QVariantList arr)
{
    if (!mHook || !mHookAttivi.contains(op))
        return true;
    QVariant r = rit;
    try {
        mHook->PersLPaDop(op, r, arr);
        return true;
    } catch (...) {
        emit MessaggioStato(ErroreCorrente::TestoStandard(QVariant(), QVariant(), QString(), QString()));
        return false;
    }
}

bool LinPag::IniziaScrittura(QString &errore)
{
    if (!mDb || mChiaveDb.isEmpty())
        return true;
    try {
        mDb->IniziaTransazione(mChiaveDb);
        ++mScrittura;
        return true;
    } catch (...) {
        errore = ErroreCorrente::TestoStandard(QVariant(), QVariant(), QString(), QString());
        return false;
    }
}

bool LinPag::ConfermaScrittura(QString &errore)
{
    if (mScrittura == 0)
        return true;
    --mScrittura;
    try {
        mDb->ConfermaTransazione(mChiaveDb);
        return true;
    } catch (...) {
        // A commit whose answer was lost may have gone through: the rows read again tell.
        errore = ErroreCorrente::TestoStandard(QVariant(), QVariant(), QString(), QString());
        try {
            mDb->AnnullaTransazione(mChiaveDb);
        } catch (...) {
        }
        return false;
    }
}

void LinPag::AnnullaScrittura()
{
    if (mScrittura == 0)
        return;
    --mScrittura;
    try {
        mDb->AnnullaTransazione(mChiaveDb);
    } catch (...) {
        // Nothing more to undo: a lost connection took the transaction with it.
    }
}

QString LinPag::Fallita(const QString &testo)
{
    emit MessaggioStato(testo);
    emit ScritturaFallita(testo);
    return testo;
}

void LinPag::RileggiDopoErrore(long posizione)
{
    try {
        Rileggi(posizione);
    } catch (...) {
        // The rows cannot be read now (the database is gone): the grid is emptied of what
        // may not be stored, and the next command reads them again.
        mModello->Reset();
        RipristinaColonne();
        emit MessaggioStato(ErroreCorrente::TestoStandard(QVariant(), QVariant(), QString(), QString()));
        return;
    }
    if (mStato == 2) {
        if (mRd->NumRec(mHandle) > 0)
            SelezionaRigaGriglia();
        AggiornaContatore();
    } else if (mRd->NumRec(mHandle) == 0) {
        Nuovo(false);
    } else {
        MostraRiga();
    }
}

void LinPag::CambiaStato(int stato)
{
    if (stato == mStato)
        return;
    mStato = stato;
    ImpostaSolaLettura();
    AggiornaToolbar();
    Dopo(OpStato, QString(), {stato});
}

// --- showing ---------------------------------------------------------------------------------------

QString LinPag::TestoControllo(const QWidget *c) const
{
    if (auto *e = qobject_cast<const QLineEdit *>(c))
        return e->text();
    if (auto *l = qobject_cast<const QLabel *>(c))
        return l->text();
    if (auto *p = qobject_cast<const QPlainTextEdit *>(c))
        return p->toPlainText();
    if (auto *t = qobject_cast<const QTextEdit *>(c))
        return t->toPlainText();
    if (auto *b = qobject_cast<const QComboBox *>(c))
        return b->currentText();
    return {};
}

void LinPag::ImpostaTesto(CampoLinPag &c, const QString &testo)
{
    // A new row writes every field with its default, most of them holding it already: those are
    // left as they stand, which is what the write would leave.
    QWidget *w = c.Controllo;
    if (auto *e = qobject_cast<QLineEdit *>(w))
        TestoCampo::Scrivi(e, testo);
    else if (auto *l = qobject_cast<QLabel *>(w))
        l->setText(testo);
    else if (auto *p = qobject_cast<QPlainTextEdit *>(w))
        TestoCampo::Scrivi(p, testo);
    else if (auto *t = qobject_cast<QTextEdit *>(w))
        t->setPlainText(testo);
    else if (auto *b = qobject_cast<QComboBox *>(w))
        b->setEditText(testo);
}

QString LinPag::TestoDaValore(const CampoLinPag &c, const QVariant &v) const
{
    if (!v.isValid() || v.isNull())
        return {};
    if (c.Numerico()) {
        const double x = FunzGen::ANumero(v);
        if (!c.Formato.isEmpty())
            return ConMaschera(x, c.Formato);
        // A sized number without a mask of its own is written as the Italian way writes any
        // number, its thousands grouped, like the amounts shown beside it.
        if (c.Decimali >= 0)
            return ConMaschera(x, QStringLiteral("#,##0") +
                                      (c.Decimali > 0 ? QStringLiteral(".") + QString(c.Decimali, u'0') : QString()));
        return NumeroSemplice(x, c.Decimali);
    }
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (v.metaType().id() == QMetaType::Double)
        return NumeroSemplice(v.toDouble(), -1);
    return v.toString();
}

QString LinPag::Composto(const CampoLinPag &c, long posizione) const
{
    QStringList parti;
    bool qualcuna = false;
    for (const QString &col : c.Colonne) {
        const QVariant v = ColonnaPresente(col) ? mRd->LeggiCampoIn(mHandle, posizione, col) : QVariant();
        qualcuna = qualcuna || !FunzGen::Vuoto(v);
        parti << TestoDaValore(c, v);
    }
    return qualcuna ? parti.join(c.Separatore) : QString();
}

bool LinPag::ColonnaPresente(const QString &colonna) const { return mRd->HaCampo(mHandle, colonna); }

// campi false: the fields keep their texts, which become the row as shown (a row just written
// from them, about to give way to a new one).
void LinPag::MostraRiga(bool campi)
{
    for (auto &c : mCampi) {
        if (!campi) {
            c->TestoMostrato = TestoControllo(c->Controllo);
            if (c->Controllo && ColoreBGR::Uguali(SfondoControllo::Leggi(c->Controllo), mColErrato))
                SfondoControllo::Imposta(c->Controllo, mColNormale);
            continue;
        }
        QString testo;
        if (c->Colonne.size() > 1 && ColonnaPresente(c->Colonne.first())) {
            // Shown from its own columns, so that a row just written shows what it holds.
            testo = Composto(*c, mRd->Posizione(mHandle));
        } else if (!c->ColonnaGriglia.isEmpty() && ColonnaPresente(c->ColonnaGriglia)) {
            testo = TestoDaValore(*c, mRd->ValoreGrezzo(mHandle, c->ColonnaGriglia));
        } else if (ColonnaPresente(c->Colonne.value(0))) {
            testo = TestoDaValore(*c, mRd->ValoreGrezzo(mHandle, c->Colonne.value(0)));
        }
        ImpostaTesto(*c, testo);
        c->TestoMostrato = testo;
        if (c->Controllo && ColoreBGR::Uguali(SfondoControllo::Leggi(c->Controllo), mColErrato))
            SfondoControllo::Imposta(c->Controllo, mColNormale);
    }
    mVarKey = false;
    // The row just written about to give way to a new one, the toolbar held meanwhile: the
    // fields' read-only state and the row counter are set once, for the row that then stands.
    const bool differita = !campi && mToolbarTrattenuta;
    if (differita)
        mSolaLetturaDaAggiornare = mContatoreDaAggiornare = true;
    else
        ImpostaSolaLettura();
    SelezionaRigaGriglia();
    if (!differita)
        AggiornaContatore();
    AggiornaToolbar();
    Dopo(OpMostrata, QString());
}

void LinPag::MostraVuoti()
{
    for (auto &c : mCampi) {
        QString testo = c->osAzzCampo;
        if (c->ModoChiave == 2)
            testo = c->ValoreFiltro;
        else if (c->Numerico() && !testo.isEmpty()) {
            double x = 0;
            // A default that is no number is shown as it stands, and refused where it is saved.
            if (NumeroItaliano(testo, c->Decimali, x))
                testo = TestoDaValore(*c, x);
        }
        ImpostaTesto(*c, testo);
        if (c->Controllo && ColoreBGR::Uguali(SfondoControllo::Leggi(c->Controllo), mColErrato))
            SfondoControllo::Imposta(c->Controllo, mColNormale);
    }
}

// The grid's current row is the row the fields show, highlighted alone and in sight; a new
// row, not in the grid, leaves it no current row, so that a click on any row is a move.
void LinPag::SelezionaRigaGriglia()
{
    if (!mGriglia || !mRd->Aperto(mHandle))
        return;
    const QScopedValueRollback<bool> mostrando(mMostrando, true);
    const long pos = mStato == 1 ? mRd->Posizione(mHandle) : -1;
    if (pos < 0 || pos >= mRd->NumRec(mHandle)) {
        // Through the view, which then does not make its first row current when it gets the
        // keyboard.
        mGriglia->setCurrentIndex(QModelIndex());
        mGriglia->selectionModel()->clearSelection();
        return;
    }
    // A hidden column has no place on the screen: the row is brought into sight by a shown one.
    const QModelIndex i = IndiceRiga(pos);
    if (!mDallaGriglia || mGriglia->currentIndex().row() != i.row()) {
        // Through the view, which then starts a Shift+click's range from it.
        mGriglia->setCurrentIndex(i);
        // Alone, whatever modifier key is held meanwhile.
        QItemSelectionModel *scelte = mGriglia->selectionModel();
        if (scelte->selectedRows().size() != 1 || !scelte->isRowSelected(i.row()))
            scelte->select(i, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    mGriglia->scrollTo(i);
}

void LinPag::AggiornaContatore()
{
    mContatoreDaAggiornare = false;
    if (!mContatore)
        return;
    QString a, b;
    RecCorrSuTot(a, b);
    // Showing a row the grid has just made current finds its count already written there.
    TestoCampo::Scrivi(mContatore, a + QStringLiteral(" / ") + b);
}

void LinPag::TrattieniToolbar(bool si)
{
    mToolbarTrattenuta = si;
    if (si)
        return;
    if (mSolaLetturaDaAggiornare)
        ImpostaSolaLettura();
    if (mContatoreDaAggiornare)
        AggiornaContatore();
    if (std::exchange(mToolbarDaAggiornare, false))
        AggiornaToolbar();
}

void LinPag::AggiornaToolbar()
{
    if (!mBarra)
        return;
    if (mToolbarTrattenuta) {
        mToolbarDaAggiornare = true;
        return;
    }
    const bool rw = mAbilRW != 0;
    const bool righe = mRd->Aperto(mHandle) && mRd->NumRec(mHandle) > 0;
    for (QAction *a : mBarra->actions()) {
        const auto e = [a](QLatin1String nome) { return Controlli::HaNome(a, nome); };
        if (e(QLatin1String("Nuovo")) || e(QLatin1String("Salva")) || e(QLatin1String("Duplica")))
            a->setEnabled(rw);
        else if (e(QLatin1String("Cancella")))
            a->setEnabled(rw && (righe || mStato == 2));
        else if (e(QLatin1String("VarKey")))
            a->setEnabled(rw && mStato == 1 && righe);
        else if (e(QLatin1String("VaiA")))
            a->setEnabled(mHook && mHook->ovfrmBookmark().isValid() && !mHook->ovfrmBookmark().isNull());
    }
}

void LinPag::ImpostaSolaLettura()
{
    mSolaLetturaDaAggiornare = false;
    for (auto &c : mCampi) {
        const bool chiaveFissa = c->ModoChiave == 2 || (c->Chiave && mStato == 1 && !mVarKey);
        const bool sola = mAbilRW == 0 || chiaveFissa;
        if (auto *e = qobject_cast<QLineEdit *>(c->Controllo.data()))
            e->setReadOnly(sola);
        else if (auto *p = qobject_cast<QPlainTextEdit *>(c->Controllo.data()))
            p->setReadOnly(sola);
    }
}

// --- state and rows ------------------------------------------------------------------------------------

QList<CampoLinPag *> LinPag::Campi() const
{
    QList<CampoLinPag *> out;
    for (const auto &c : mCampi)
        out << c.get();
    return out;
}

CampoLinPag *LinPag::Campi(const QString &nome) const
{
    for (const auto &c : mCampi)
        if (Uguali(c->Nome, nome) || (c->Colonne.size() == 1 && Uguali(c->Colonne.first(), nome)))
            return c.get();
    return nullptr;
}

QWidget *LinPag::Campo(const QString &nome) const
{
    CampoLinPag *c = Campi(nome);
    return c ? c->Controllo.data() : nullptr;
}

QVariant LinPag::SegnalibroCorrente() const
{
    if (mStato != 1 || !mRd->Aperto(mHandle))
        return {};
    const long p = mRd->Posizione(mHandle);
    if (p < 0 || p >= mRd->NumRec(mHandle))
        return {};
    return mRd->SegnalibroIn(mHandle, p);
}

// The row's key in the list's table, as a text: a bookmark that finds its row again after the
// rows were read anew or others moved around it. Without the whole key among the rows'
// columns, the recordset's own bookmark.
QString LinPag::Puntatore(long posizione) const
{
    if (mColonneChiave.isEmpty())
        return mRd->SegnalibroIn(mHandle, posizione).toString();
    QJsonArray chiave;
    for (const QString &colonna : mColonneChiave)
        chiave.append(mRd->LeggiCampoIn(mHandle, posizione, colonna).toString());
    return QString::fromUtf8(QJsonDocument(chiave).toJson(QJsonDocument::Compact));
}

QVariant LinPag::PuntatoreCorrente() const
{
    return SegnalibroCorrente().isValid() ? QVariant(Puntatore(mRd->Posizione(mHandle))) : QVariant();
}

bool LinPag::VerBookmark(const QVariant &segnalibro) const
{
    const QVariant c = PuntatoreCorrente();
    return c.isValid() && segnalibro.isValid() && c.toString() == segnalibro.toString();
}

QVariantList LinPag::SegnalibriSelezionati() const
{
    QVariantList out;
    if (!mRd->Aperto(mHandle))
        return out;
    // One row picked, or none, is the row the fields show, as the window's hooks take it.
    QList<int> righe;
    if (mGriglia)
        for (const QModelIndex &i : mGriglia->selectionModel()->selectedRows())
            if (i.row() < mRd->NumRec(mHandle))
                righe << i.row();
    if (righe.size() > 1) {
        std::sort(righe.begin(), righe.end());
        for (int r : righe)
            out << mRd->SegnalibroIn(mHandle, r);
    } else if (SegnalibroCorrente().isValid()) {
        out << SegnalibroCorrente();
    }
    return out;
}

void LinPag::VaiA(long posizione)
{
    const long n = mRd->NumRec(mHandle);
    if (n == 0) {
        Nuovo(false);
        return;
    }
    posizione = std::clamp(posizione, 0L, n - 1);
    mRd->VaiA(mHandle, posizione);
    const bool cambio = mStato != 1;
    mStato = 1;
    MostraRiga();
    if (cambio)
        Dopo(OpStato, QString(), {1});
}

QVariantMap LinPag::ChiaveCorrente() const
{
    QVariantMap k;
    for (const auto &c : mCampi)
        if (c->Chiave)
            for (const QString &col : c->Colonne)
                if (ColonnaPresente(col))
                    k.insert(col, mRd->LeggiCampo(mHandle, col));
    return k;
}

bool LinPag::VaiAChiave(const QVariantMap &chiave)
{
    if (chiave.isEmpty())
        return false;
    const long n = mRd->NumRec(mHandle);
    for (long i = 0; i < n; ++i) {
        bool uguale = true;
        for (auto it = chiave.cbegin(); it != chiave.cend() && uguale; ++it)
            uguale = mRd->LeggiCampoIn(mHandle, i, it.key()).toString().compare(it.value().toString(),
                                                                               Qt::CaseInsensitive) == 0;
        if (uguale) {
            mRd->VaiA(mHandle, i);
            return true;
        }
    }
    return false;
}

void LinPag::Rileggi(long posizione)
{
    mRd->ApriTab(mHandle, mSql, RecDat::Dynaset);
    mModello->Reset();
    RipristinaColonne();
    const long n = mRd->NumRec(mHandle);
    if (n > 0)
        mRd->VaiA(mHandle, std::clamp(posizione, 0L, n - 1));
}

// --- commands ----------------------------------------------------------------------------------------

bool LinPag::Scrivibile(QString &risposta) const
{
    if (mAbilRW != 0)
        return true;
    risposta = TestoSolaLettura;
    return false;
}

QString LinPag::EseguiComando(const QString &chiave, QVariant *v)
{
    InCorso guardia(mOperazione);
    QString r;
    const QString k = chiave.trimmed();
    auto e = [&](const char *nome) { return Uguali(k, QLatin1String(nome)); };
    if (e("Nuovo"))
        r = Nuovo(false);
    else if (e("Duplica"))
        r = Nuovo(true);
    else if (e("Salva"))
        r = Salva();
    else if (e("Cancella"))
        r = Cancella();
    else if (e("Annulla"))
        r = AnnullaComando();
    else if (e("Inizio") || e("Fine") || e("PageUp") || e("PageDown") || e("Precedente") || e("Successiva"))
        r = Muovi(k);
    else if (e("VarKey")) {
        if (Scrivibile(r) && mStato == 1) {
            mVarKey = !mVarKey;
            ImpostaSolaLettura();
        }
    } else if (e("Punta")) {
        const QVariant b = PuntatoreCorrente();
        if (!b.isValid())
            r = QStringLiteral("Nessuna riga da puntare");
        else if (mHook)
            mHook->ImpostaOvfrmBookmark(b);
        AggiornaToolbar();
    } else if (e("VaiA")) {
        const QVariant b = mHook ? mHook->ovfrmBookmark() : QVariant();
        if (!b.isValid() || b.isNull())
            r = QStringLiteral("Nessuna riga puntata");
        else if (PuoLasciareRiga(r)) {
            long trovata = -1;
            for (long i = 0; i < mRd->NumRec(mHandle) && trovata < 0; ++i)
                if (Puntatore(i) == b.toString())
                    trovata = i;
            if (trovata < 0)
                r = QStringLiteral("La riga puntata non esiste più");
            else
                VaiA(trovata);
        }
    } else if (e("Aggiorna")) {
        if (PuoLasciareRiga(r)) {
            if (mHook)
                mHook->DatRefresh();
            else
                Rinfresca();
        }
    } else if (e("Trova")) {
        bool ok = false;
        const QString t = QInputDialog::getText(mForm, QStringLiteral("Trova"), QStringLiteral("Testo da cercare:"),
                                                QLineEdit::Normal, QString(), &ok);
        if (ok && !t.isEmpty())
            r = Trova(t);
    } else if (e("Chiudi")) {
        if (!PuoChiudere()) {
            r = QStringLiteral("Chiudi");
        } else if (mHook) {
            // The changes are given up once: the window's unload, which asks the component
            // whether it may close, is not asked the same question again.
            const QScopedValueRollback<bool> consenso(mChiusuraConsentita, true);
            mHook->ChiudiFrm();
        }
    } else if (e("Menu")) {
        if (mHook)
            mHook->MenuFrm();
    } else if (e("Copia") || e("Taglia")) {
        RinfrescaGriglia();
    } else if (e("Incolla")) {
        // The rows as the window's paste left them; a line being changed keeps its changes.
        if (Scrivibile(r) && VerModifiche(false).isEmpty())
            Rinfresca();
    }
    // Any other key belongs to the window.
    if (v)
        *v = r;
    if (!r.isEmpty())
        emit MessaggioStato(r);
    return r;
}

QString LinPag::Nuovo(bool duplica)
{
    QString r;
    if (!Scrivibile(r))
        return r;
    if (mStato == 1 && SegnalibroCorrente().isValid() && !PuoLasciareRiga(r))
        return r;
    if (duplica) {
        if (mStato != 1 || !SegnalibroCorrente().isValid())
            return QStringLiteral("Nessuna riga da duplicare");
        for (auto &c : mCampi)
            if (c->Chiave && c->ModoChiave != 2)
                ImpostaTesto(*c, QString());
        CambiaStato(2);
    } else {
        QVariant rit;
        if (Prima(OpNuovo, rit) == 1)
            return rit.toString();
        MostraVuoti();
        mVarKey = false;
        const bool cambio = mStato != 2;
        mStato = 2;
        ImpostaSolaLettura();
        Dopo(OpNuovo, QString());
        if (cambio)
            Dopo(OpStato, QString(), {2});
    }
    RicordaMostrati();
    SelezionaRigaGriglia();
    // A row being inserted: the row it goes before is in sight.
    if (mGriglia && mInsDopo == 1 && mInsPrima > 0 && mInsPrima <= mRd->NumRec(mHandle))
        mGriglia->scrollTo(IndiceRiga(mInsPrima - 1));
    AggiornaContatore();
    AggiornaToolbar();
    return {};
}

QString LinPag::ControllaCampi(bool, const QString &, QVariant *v) { return ControllaCampiCome({}, v); }

QString LinPag::ControllaCampiCome(const QList<QPair<const QWidget *, QString>> &testi, QVariant *v)
{
    QString r;
    mCampoRifiutato = nullptr;
    // Every field already refused is named, each with its rule (a rule said once); the keyboard
    // goes to the first of them.
    QStringList rifiutati;
    for (auto &c : mCampi) {
        if (!c->Controllo || !ColoreBGR::Uguali(SfondoControllo::Leggi(c->Controllo), mColErrato))
            continue;
        // A number refused for its whole digits says so; any other refusal names the field,
        // and the rule the field was refused by when it keeps one.
        const QString perche = ErroreCampo(c->Controllo);
        const QString regola = SfondoControllo::Motivo(c->Controllo);
        const QString nome = c->NomeMessaggio();
        QString detto;
        if (!perche.isEmpty() && perche != NumeroDigitato::MessaggioNonValido())
            detto = perche;
        else if (regola.isEmpty() || regola == NumeroDigitato::MessaggioNonValido())
            detto = QStringLiteral("Valore non valido nel campo %1").arg(nome);
        else if (regola.contains(nome, Qt::CaseInsensitive))
            detto = regola;
        else
            detto = QStringLiteral("Valore non valido nel campo %1: %2").arg(nome, regola);
        if (!rifiutati.contains(detto))
            rifiutati << detto;
        if (!mCampoRifiutato)
            mCampoRifiutato = c->Controllo;
    }
    if (!rifiutati.isEmpty()) {
        r = rifiutati.join(QStringLiteral("; "));
        if (v)
            *v = r;
        return r;
    }
    for (auto &c : mCampi) {
        const QWidget *w = c->Controllo;
        const auto supposto = std::find_if(testi.cbegin(), testi.cend(), [w](const auto &p) { return w && p.first == w; });
        const QString t = (supposto != testi.cend() ? supposto->second : TestoControllo(w)).trimmed();
        if (c->Numerico() && !t.isEmpty()) {
            double x = 0;
            if (!NumeroItaliano(t, c->Decimali, x)) {
                if (c->Controllo)
                    SfondoControllo::Imposta(c->Controllo, mColErrato);
                r = QStringLiteral("Valore non numerico nel campo %1").arg(c->NomeMessaggio());
                mCampoRifiutato = c->Controllo;
                break;
            }
            if (const QString limite = OltreCifre(*c, x); !limite.isEmpty()) {
                if (c->Controllo)
                    SfondoControllo::Imposta(c->Controllo, mColErrato);
                r = limite;
                mCampoRifiutato = c->Controllo;
                break;
            }
        }
        if (c->oiObblig && t.isEmpty()) {
            r = QStringLiteral("Il campo %1 è obbligatorio").arg(c->NomeMessaggio());
            mCampoRifiutato = c->Controllo;
            break;
        }
    }
    if (v)
        *v = r;
    return r;
}

// After a save refused by a field's check the focus goes to that field, so that what the
// cashier types next goes where the message says (not into the grid, which holds it during
// the save). A field the window does not show or lets no one type into keeps it where it is.
void LinPag::FuocoSulCampoRifiutato()
{
    QWidget *c = mCampoRifiutato;
    if (!c || !c->isEnabled() || c->focusPolicy() == Qt::NoFocus || !c->isVisibleTo(c->window()))
        return;
    c->setFocus(Qt::OtherFocusReason);
}

QString LinPag::Salva()
{
    QString r;
    if (!Scrivibile(r))
        return r;
    mCampoRifiutato = nullptr;
    QVariant rit;
    if (Prima(OpControllo, rit) == 1) {
        FuocoSulCampoRifiutato();
        return rit.toString();
    }
    const bool nuovo = mStato == 2;
    const long posizionePrima = mRd->Aperto(mHandle) ? mRd->Posizione(mHandle) : 0;
    // The line's number may move others (before the save) and the window writes with it: all
    // of it is one transaction, begun before the first of those writes.
    if (!IniziaScrittura(r))
        return Fallita(r);
    // A failure while writing: nothing of the save stays, the rows are shown as stored.
    auto fallita = [&](const QString &testo) {
        AnnullaScrittura();
        Dopo(OpSalva, testo);
        RileggiDopoErrore(posizionePrima);
        return Fallita(testo);
    };
    if (Prima(OpSalva, rit) == 1) {
        if (mErroreHook)
            return fallita(rit.toString());
        AnnullaScrittura();
        FuocoSulCampoRifiutato();
        return rit.toString();
    }
    r = ControllaCampi(true);
    if (!r.isEmpty()) {
        AnnullaScrittura();
        Dopo(OpSalva, r);
        FuocoSulCampoRifiutato();
        return r;
    }
    if (Prima(OpScrittura, rit) == 1) {
        if (mErroreHook)
            return fallita(rit.toString());
        AnnullaScrittura();
        Dopo(OpSalva, rit);
        return rit.toString();
    }
    const bool inserimento = nuovo && mInsDopo == 1 && mInsPrima >= 0;
    const long n = mRd->NumRec(mHandle);
    QVariantMap chiave;
    bool aggiunta = false;
    try {
        if (nuovo)
            mRd->Nuovo(mHandle);
        else
            mRd->Modifica(mHandle);
        for (auto &c : mCampi) {
            const QString t = TestoControllo(c->Controllo).trimmed();
            if (!nuovo && t == c->TestoMostrato.trimmed())
                continue;
            if (nuovo && t.isEmpty())
                continue; // the table's own default
            QStringList valori;
            if (c->Colonne.size() > 1)
                valori = t.isEmpty() ? QStringList() : t.split(c->Separatore);
            else
                valori << t;
            for (int i = 0; i < c->Colonne.size(); ++i) {
                const QString col = c->Colonne.at(i);
                if (!ColonnaPresente(col))
                    continue;
                const QString vt = valori.value(i).trimmed();
                QVariant valore;
                if (vt.isEmpty())
                    valore = QVariant();
                else if (c->Numerico()) {
                    double x = 0;
                    NumeroItaliano(vt, c->Decimali, x);
                    valore = c->Tipo == 3 ? QVariant(qlonglong(std::llround(x))) : QVariant(x);
                } else {
                    valore = vt;
                }
                mRd->ScriviCampo(mHandle, col, valore);
                if (c->Chiave)
                    chiave.insert(col, valore);
            }
        }
        if (nuovo && !inserimento) {
            mModello->InizioAggiunta(int(n));
            aggiunta = true;
        }
        mRd->Registra(mHandle);
        if (aggiunta)
            mModello->FineAggiunta();
    } catch (...) {
        r = ErroreCorrente::TestoStandard(QVariant(), QVariant(), QString(), QString());
        if (aggiunta) {
            mModello->FineAggiunta();
            mModello->Reset();
            RipristinaColonne();
        }
        try {
            mRd->AnnullaMod(mHandle);
        } catch (...) {
        }
        return fallita(r);
    }
    if (!Dopo(OpScrittura, QString()))
        return fallita(ErroreCorrente::TestoStandard(QVariant(), QVariant(), QString(), QString()));
    try {
        if (inserimento) {
            // Rows were shifted around the new one: read them again in their order.
            Rileggi(0);
            if (!VaiAChiave(chiave))
                mRd->VaiA(mHandle, std::clamp(mInsPrima, 0L, std::max(0L, mRd->NumRec(mHandle) - 1)));
        } else {
            mRd->VaiUltimoModificato(mHandle);
            if (!nuovo)
                mModello->RigaCambiata(int(mRd->Posizione(mHandle)));
        }
    } catch (...) {
        return fallita(ErroreCorrente::TestoStandard(QVariant(), QVariant(), QString(), QString()));
    }
    if (!Dopo(OpSalva, QString()))
        return fallita(ErroreCorrente::TestoStandard(QVariant(), QVariant(), QString(), QString()));
    if (!ConfermaScrittura(r)) {
        // Said, and the rows as stored: a commit whose answer was lost may have kept the line,
        // and then it is shown, stored, instead of waiting in the fields to be saved twice.
        if (nuovo && mHook && mHook->RigaNuovaMemorizzata()) {
            RileggiDopoErrore(posizionePrima);
            mStato = 1;
            if (!VaiAChiave(chiave) && mRd->NumRec(mHandle) > 0)
                mRd->Ultimo(mHandle);
            ImpostaSolaLettura();
            AggiornaToolbar();
            MostraRiga();
            Dopo(OpStato, QString(), {1});
        } else {
            RileggiDopoErrore(posizionePrima);
        }
        return Fallita(r);
    }
    const bool cambio = mStato != 1;
    mStato = 1;
    MostraRiga(!mNuovaDopoSalva);
    if (cambio)
        Dopo(OpStato, QString(), {1});
    Dopo(OpChiaveNormale, QString());
    return {};
}

QString LinPag::Cancella()
{
    QString r;
    if (!Scrivibile(r))
        return r;
    if (mStato == 2) {
        Annulla();
        return {};
    }
    const QVariantList segnalibri = SegnalibriSelezionati();
    if (segnalibri.isEmpty())
        return QStringLiteral("Nessuna riga da cancellare");
    long primaPos = mRd->Posizione(mHandle);
    const long posizionePrima = primaPos;
    // The rows, what the window deletes with each (level rows, fee lines) and the numbering
    // that closes the gap are one transaction.
    if (!IniziaScrittura(r))
        return Fallita(r);
    auto fallita = [&](const QString &testo) {
        AnnullaScrittura();
        RileggiDopoErrore(posizionePrima);
        return Fallita(testo);
    };
    QVariant rit;
    if (Prima(OpCancella, rit) == 1) {
        if (mErroreHook)
            return fallita(rit.toString());
        AnnullaScrittura();
        return rit.toString();
    }
    // The hook may add rows to the selection (linked rows go with their row).
    const QVariantList daCancellare = SegnalibriSelezionati();
    bool guasto = false;
    for (const QVariant &b : daCancellare) {
        long pos = -1;
        for (long i = 0; i < mRd->NumRec(mHandle) && pos < 0; ++i)
            if (mRd->SegnalibroIn(mHandle, i).toString() == b.toString())
                pos = i;
        if (pos < 0)
            continue;
        mRd->VaiA(mHandle, pos);
        primaPos = std::min(primaPos, pos);
        rit = QVariant();
        if (Prima(OpCancRiga, rit) == 1) {
            r = rit.toString();
            guasto = mErroreHook;
            break;
        }
        try {
            mModello->InizioRimozione(int(pos));
            mRd->Elimina(mHandle);
            mModello->FineRimozione();
        } catch (...) {
            mModello->FineRimozione();
            mModello->Reset();
            RipristinaColonne();
            r = ErroreCorrente::TestoStandard(QVariant(), QVariant(), QString(), QString());
            guasto = true;
            break;
        }
    }
    if (!r.isEmpty()) {
        // A row refused or not deleted: not one row of the selection goes, nor anything the
        // window deleted with them.
        AnnullaScrittura();
        Dopo(OpCancella, r);
        RileggiDopoErrore(posizionePrima);
        emit MessaggioStato(r);
        if (guasto)
            emit ScritturaFallita(r);
        return r;
    }
    if (!Dopo(OpCancella, r))
        return fallita(ErroreCorrente::TestoStandard(QVariant(), QVariant(), QString(), QString()));
    QString errore;
    if (!ConfermaScrittura(errore))
        return fallita(errore);
    const long n = mRd->NumRec(mHandle);
    if (n == 0) {
        Nuovo(false);
    } else {
        mRd->VaiA(mHandle, std::clamp(primaPos, 0L, n - 1));
        MostraRiga();
    }
    return r;
}

QString LinPag::AnnullaComando()
{
    if (!VerModifiche(false).isEmpty() && !Uguali(LeggiOpzione(QStringLiteral("MsgAnn")), QStringLiteral("N"))) {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Annulla"), QStringLiteral("Annullo le modifiche?"),
                        QMessageBox::NoButton, mForm);
        box.setObjectName(QStringLiteral("MsgAnn"));
        QPushButton *si = box.addButton(QStringLiteral("&Sì"), QMessageBox::YesRole);
        // Enter keeps what was typed: only a deliberate "Sì" drops it.
        box.setDefaultButton(box.addButton(QStringLiteral("&No"), QMessageBox::NoRole));
        LargaComeIlTitolo(box);
        FattoreFinestra::Come(&box, mForm);
        box.exec();
        if (box.clickedButton() != si)
            return QStringLiteral("Annulla");
    }
    Annulla();
    return {};
}

void LinPag::Annulla()
{
    InCorso guardia(mOperazione);
    if (!mRd->Aperto(mHandle))
        return;
    const long n = mRd->NumRec(mHandle);
    if (mStato == 2) {
        if (n == 0) {
            // Still a new row, which starts empty: what the window shows beside the fields goes
            // with them, as for any new row.
            QVariant rit;
            Prima(OpNuovo, rit);
            MostraVuoti();
            Dopo(OpNuovo, QString());
            RicordaMostrati();
        } else {
            long p = mRd->Posizione(mHandle);
            VaiA(p >= 0 && p < n ? p : n - 1);
        }
    } else if (n > 0) {
        VaiA(mRd->Posizione(mHandle));
    }
    // The edits are gone: the fields show the stored row (or a new row's values) again.
    Dopo(OpChiaveNormale, QString());
}

QString LinPag::Muovi(const QString &k)
{
    QString r;
    const long n = mRd->NumRec(mHandle);
    if (n == 0)
        return {};
    long p = mStato == 2 ? n : mRd->Posizione(mHandle);
    int pagina = 10;
    if (mGriglia && mGriglia->verticalHeader()->defaultSectionSize() > 0)
        pagina = std::max(1, mGriglia->viewport()->height() / mGriglia->verticalHeader()->defaultSectionSize());
    long nuova = p;
    if (Uguali(k, QStringLiteral("Inizio")))
        nuova = 0;
    else if (Uguali(k, QStringLiteral("Fine")))
        nuova = n - 1;
    else if (Uguali(k, QStringLiteral("Precedente")))
        nuova = p - 1;
    else if (Uguali(k, QStringLiteral("Successiva")))
        nuova = p + 1;
    else if (Uguali(k, QStringLiteral("PageUp")))
        nuova = p - pagina;
    else if (Uguali(k, QStringLiteral("PageDown")))
        nuova = p + pagina;
    nuova = std::clamp(nuova, 0L, n - 1);
    if (mStato == 1 && nuova == p)
        return {};
    if (!PuoLasciareRiga(r))
        return r;
    VaiA(nuova);
    return {};
}

QString LinPag::Trova(const QString &testo)
{
    // The focused field's column; without one, every column the grid shows.
    QStringList colonne;
    QWidget *fuoco = mForm ? mForm->focusWidget() : nullptr;
    for (const auto &c : mCampi)
        if (fuoco && c->Controllo == fuoco && ColonnaPresente(c->ColonnaGriglia))
            colonne << c->ColonnaGriglia;
    if (colonne.isEmpty())
        for (int i = 0; i < mModello->Colonne().size(); ++i)
            if (!mGriglia || !mGriglia->isColumnHidden(i))
                colonne << mModello->Colonne().at(i);
    const long n = mRd->NumRec(mHandle);
    const long da = mStato == 1 ? mRd->Posizione(mHandle) : -1;
    for (long j = 1; j <= n; ++j) {
        const long i = (da + j + n) % n;
        for (const QString &colonna : colonne) {
            if (!mRd->LeggiCampoIn(mHandle, i, colonna).toString().startsWith(testo, Qt::CaseInsensitive))
                continue;
            QString r;
            if (!(mStato == 1 && i == da) && !PuoLasciareRiga(r))
                return r;
            VaiA(i);
            return {};
        }
    }
    return QStringLiteral("Nessuna riga trovata");
}

void LinPag::RicordaMostrati()
{
    for (auto &c : mCampi)
        c->TestoMostrato = TestoControllo(c->Controllo);
}

bool LinPag::PuoLasciareRiga(QString &risposta)
{
    if (VerModifiche(false).isEmpty())
        return true;
    risposta = Messaggio();
    if (!risposta.isEmpty())
        return false;
    Annulla();
    return true;
}

QString LinPag::VerModifiche(bool, QVariant *v)
{
    QString r;
    QVariant rit;
    if (Prima(OpVerModifiche, rit) == 1) {
        r = rit.toString();
    } else {
        for (const auto &c : mCampi) {
            if (!c->Controllo)
                continue;
            const QString ora = TestoControllo(c->Controllo).trimmed(), prima = c->TestoMostrato.trimmed();
            if (ora == prima)
                continue;
            // A number shown in its editing form while the field has the focus is no change.
            double x = 0, y = 0;
            if (c->Numerico() && !ora.isEmpty() && !prima.isEmpty() && NumeroItaliano(ora, c->Decimali, x) &&
                NumeroItaliano(prima, c->Decimali, y) && x == y)
                continue;
            r = c->NomeMessaggio();
            break;
        }
    }
    if (v)
        *v = r;
    return r;
}

QString LinPag::Messaggio(const QVariant &)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Modifiche"),
                    QStringLiteral("La riga è stata modificata e non salvata.\nAbbandono le modifiche?"),
                    QMessageBox::NoButton, mForm);
    box.setObjectName(QStringLiteral("MsgModifiche"));
    QPushButton *si = box.addButton(QStringLiteral("&Sì"), QMessageBox::YesRole);
    // Enter keeps the change: only a deliberate "Sì" drops it.
    box.setDefaultButton(box.addButton(QStringLiteral("&No"), QMessageBox::NoRole));
    LargaComeIlTitolo(box);
    FattoreFinestra::Come(&box, mForm);
    box.exec();
    return box.clickedButton() == si ? QString() : QStringLiteral("Modifiche non salvate");
}

bool LinPag::PuoChiudere()
{
    if (mChiusuraConsentita || VerModifiche(false).isEmpty())
        return true;
    if (!Messaggio().isEmpty())
        return false;
    // Given up: gone from the fields at once, so that nothing keeps them should the window
    // stay after all (a later refusal of its own close, or a question of its own answered no).
    Annulla();
    return true;
}

void LinPag::Posiziona(bool, bool, int modo, long posizione, int rigaGriglia)
{
    InCorso guardia(mOperazione);
    const long prima = mRd->Aperto(mHandle) ? mRd->Posizione(mHandle) : 0;
    Rileggi(posizione >= 0 ? posizione : prima);
    if (modo == 1) {
        mInsPrima = posizione;
        mInsFondo = rigaGriglia;
    }
    MostraDopoRilettura();
}

void LinPag::RinfrescaRiga()
{
    InCorso guardia(mOperazione);
    if (!mRd->Aperto(mHandle))
        return;
    const QVariantMap chiave = mStato == 1 ? ChiaveCorrente() : QVariantMap();
    Rileggi(mRd->Posizione(mHandle));
    VaiAChiave(chiave);
    MostraDopoRilettura();
}

void LinPag::Rinfresca(bool, const QString &, int, const QString &)
{
    InCorso guardia(mOperazione);
    if (!mRd->Aperto(mHandle))
        return;
    Rileggi(mRd->Posizione(mHandle));
    MostraDopoRilettura();
}

// After the rows were read again: the current row shown, or a new row when none is left.
void LinPag::MostraDopoRilettura()
{
    if (mRd->NumRec(mHandle) == 0) {
        Nuovo(false);
        return;
    }
    if (mStato == 1) {
        MostraRiga();
    } else {
        SelezionaRigaGriglia();
        AggiornaContatore();
    }
}

void LinPag::RinfrescaGriglia()
{
    if (mGriglia)
        mGriglia->viewport()->update();
    AggiornaContatore();
}

void LinPag::CambioSelezione(bool &annulla) { annulla = false; }

void LinPag::TestoRighe(int, int, int &flag, QString &corrente, QString &totale)
{
    RecCorrSuTot(corrente, totale);
    flag = 0;
}

QString LinPag::LeggiOpzione(const QString &nome, int) const { return mOpzioni.value(nome.toLower()); }
void LinPag::ScriviOpzione(const QString &nome, int, const QString &valore) { mOpzioni.insert(nome.toLower(), valore); }

// --- grid ----------------------------------------------------------------------------------------------

int LinPag::ColonnaNum(const QString &colonna) const
{
    const QStringList c = mModello->Colonne();
    for (int i = 0; i < c.size(); ++i)
        if (Uguali(c.at(i), colonna))
            return i;
    // A column may also be named by its field's title or by the title it shows.
    for (const auto &f : mCampi)
        if (Uguali(f->Titolo, colonna) && !f->ColonnaGriglia.isEmpty())
            for (int i = 0; i < c.size(); ++i)
                if (Uguali(c.at(i), f->ColonnaGriglia))
                    return i;
    for (int i = 0; i < c.size(); ++i)
        if (Uguali(mModello->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString(), colonna))
            return i;
    return -1;
}

int LinPag::ColonnaEsistente(const QString &colonna) const
{
    const int i = ColonnaNum(colonna);
    if (i < 0)
        throw ErroreRT(3265, QStringLiteral("Colonna non trovata: ") + colonna);
    return i;
}

// A column is never narrower than its title: a width given too small for it is widened.
void LinPag::LarghezzaColonna(const QString &colonna, int twips)
{
    const int i = ColonnaEsistente(colonna);
    mLarghezze.insert(mModello->Colonne().at(i).toLower(), twips);
    if (mGriglia)
        mGriglia->setColumnWidth(i, LarghezzaMostrata(i, twips));
    AdattaColonne();
}

void LinPag::TitoloColonna(const QString &colonna, const QString &titolo)
{
    const int i = ColonnaEsistente(colonna);
    mModello->Titoli.insert(mModello->Colonne().at(i).toLower(), titolo);
    emit mModello->headerDataChanged(Qt::Horizontal, i, i);
    const auto larghezza = mLarghezze.constFind(mModello->Colonne().at(i).toLower());
    if (mGriglia && larghezza != mLarghezze.constEnd())
        mGriglia->setColumnWidth(i, LarghezzaMostrata(i, *larghezza));
    AdattaColonne();
}

void LinPag::MascheraColonna(const QString &colonna, const QString &maschera)
{
    mModello->Maschere.insert(colonna.toLower(), maschera);
    const int i = ColonnaNum(colonna);
    if (i >= 0)
        emit mModello->dataChanged(mModello->index(0, i), mModello->index(std::max(0, mModello->rowCount() - 1), i));
}

void LinPag::NascondiColonna(const QString &colonna, int, int)
{
    const int i = ColonnaEsistente(colonna);
    mNascoste.insert(mModello->Colonne().at(i).toLower());
    if (mGriglia)
        mGriglia->setColumnHidden(i, true);
    AdattaColonne();
}

int LinPag::LarghezzaMostrata(int colonna, int twips) const
{
    // A window scaled to the screen scales the widths it gives by the same factor.
    const double fattore = mParametri.value(QStringLiteral("risvid")).toDouble();
    const int data = Twips::aPixel(fattore > 0 ? int(std::lround(twips * fattore)) : twips);
    if (!mGriglia)
        return data;
    return std::max(data, mGriglia->horizontalHeader()->sectionSizeHint(colonna));
}

// The title of a column the window has not titled: its field's title or description, else the
// column's own name, in words.
QString LinPag::TitoloPredefinito(const QString &colonna) const
{
    for (const auto &c : mCampi)
        if (Uguali(c->ColonnaGriglia, colonna)) {
            if (!c->Titolo.isEmpty())
                return TitoloLeggibile(c->Titolo, true);
            if (!c->Descrizione.isEmpty())
                return TitoloLeggibile(c->Descrizione, false);
            return TitoloLeggibile(c->ColonnaGriglia, true);
        }
    // An engine may give the names in lower case: the name as the rows' statement spells it.
    const QRegularExpression nome(QStringLiteral("\\b") + QRegularExpression::escape(colonna) + QStringLiteral("\\b"),
                                  QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = nome.match(mSql);
    return TitoloLeggibile(m.hasMatch() ? m.captured(0) : colonna, true);
}

// Whether the grid leaves the column out: a field registered with the last flag holds a value
// of the row that is no reading for the user (its keys, its counter-values); the window hides
// others by name.
bool LinPag::ColonnaNascosta(const QString &colonna) const
{
    if (mNascoste.contains(colonna.toLower()))
        return true;
    for (const auto &c : mCampi)
        if (c->UltimoFlag && Uguali(c->ColonnaGriglia, colonna))
            return true;
    return false;
}

// After the grid's columns were laid out again (new rows read): what is hidden stays hidden,
// and the widths given stay.
void LinPag::RipristinaColonne()
{
    if (!mGriglia)
        return;
    const QStringList &colonne = mModello->Colonne();
    for (int i = 0; i < colonne.size(); ++i) {
        mGriglia->setColumnHidden(i, ColonnaNascosta(colonne.at(i)));
        const auto larghezza = mLarghezze.constFind(colonne.at(i).toLower());
        if (larghezza != mLarghezze.constEnd())
            mGriglia->setColumnWidth(i, LarghezzaMostrata(i, *larghezza));
    }
    AdattaColonne();
}

// The grid's columns within its width: every number and every title whole, and the text columns
// giving way when the room runs short, the widest (the description) first: down to what their
// rows hold, then the numbers down to theirs, then the texts down to their titles, their rows
// ending in "…". Titles that keep the columns too wide on one line go in two; a grid too narrow
// even for that scrolls.
void LinPag::AdattaColonne()
{
    mAdattaDovuto = false;
    // Laid out when shown: a grid not on screen has no width of its own yet.
    if (!mGriglia || !mGriglia->model() || !mGriglia->isVisible())
        return;
    // The titles on one line when the columns fit so, else in two.
    auto *intestazione = dynamic_cast<IntestazioneGriglia *>(mGriglia->horizontalHeader());
    if (intestazione)
        intestazione->Spezza(false);
    if (!AdattaColonneAiTitoli() && intestazione) {
        intestazione->Spezza(true);
        AdattaColonneAiTitoli();
    }
    // The header as tall as its titles.
    QMetaObject::invokeMethod(mGriglia, "updateGeometries");
}

bool LinPag::AdattaColonneAiTitoli()
{
    QHeaderView *h = mGriglia->horizontalHeader();
    const int margini = TestiInteri::MarginiCella(mGriglia) + (mGriglia->showGrid() ? 1 : 0);
    if (mMisureDaRifare || int(mMisure.size()) != mModello->columnCount()) {
        mMisure.assign(size_t(mModello->columnCount()), MisuraColonna{});
        mMisureDaRifare = false;
        MisuraRighe(0, mModello->rowCount() - 1);
    }
    struct Colonna {
        int i, larghezza, titolo, righe, dato = 0;
        bool numero;
    };
    std::vector<Colonna> colonne;
    int totale = 0;
    for (int i = 0; i < mModello->columnCount(); ++i) {
        if (mGriglia->isColumnHidden(i))
            continue;
        Colonna c{i, 0, h->sectionSizeHint(i), 0, false};
        const auto data = mLarghezze.constFind(mModello->Colonne().at(i).toLower());
        c.larghezza = data != mLarghezze.constEnd() ? LarghezzaMostrata(i, *data)
                                                    : std::max(h->defaultSectionSize(), c.titolo);
        const MisuraColonna &m = mMisure[size_t(i)];
        c.righe = m.testo > 0 ? m.testo + margini : 0;
        c.numero = m.numero;
        c.dato = c.larghezza;
        if (c.numero)
            c.larghezza = std::max(c.larghezza, c.righe);
        totale += c.larghezza;
        colonne.push_back(c);
    }
    int eccesso = totale - mGriglia->viewport()->width();
    // Narrows each column of the kind, widest first, down to the least it may keep.
    const auto cedono = [&](bool numeri, auto minimo) {
        std::vector<Colonna *> ordine;
        for (Colonna &c : colonne)
            if (c.numero == numeri)
                ordine.push_back(&c);
        std::stable_sort(ordine.begin(), ordine.end(),
                         [](const Colonna *a, const Colonna *b) { return a->larghezza > b->larghezza; });
        for (Colonna *c : ordine) {
            if (eccesso <= 0)
                return;
            const int meno = std::min(eccesso, c->larghezza - std::max(minimo(*c), c->titolo));
            if (meno > 0) {
                c->larghezza -= meno;
                eccesso -= meno;
            }
        }
    };
    cedono(false, [](const Colonna &c) { return c.righe; });
    cedono(true, [](const Colonna &c) { return c.righe; });
    // The description: the text column laid out widest.
    int descrizione = 0;
    for (const Colonna &c : colonne)
        if (!c.numero)
            descrizione = std::max(descrizione, c.dato);
    cedono(false, [descrizione](const Colonna &c) { return c.dato < descrizione ? c.righe : 0; });
    cedono(false, [](const Colonna &) { return 0; });
    for (const Colonna &c : colonne)
        if (h->sectionSize(c.i) != c.larghezza)
            mGriglia->setColumnWidth(c.i, c.larghezza);
    return eccesso <= 0;
}

void LinPag::MisureDaRifare()
{
    mMisureDaRifare = true;
    AdattaColonneDopo();
}

// The first 500 rows count: enough to size a column, and a bound on the work.
void LinPag::MisuraRighe(int prima, int ultima)
{
    if (mMisureDaRifare || !mGriglia)
        return;
    const QFontMetricsF fm(mGriglia->font());
    ultima = std::min(ultima, 499);
    for (size_t i = 0; i < mMisure.size(); ++i)
        for (int r = std::max(prima, 0); r <= ultima; ++r) {
            const QModelIndex x = mModello->index(r, int(i));
            const QString testo = x.data(Qt::DisplayRole).toString();
            if (testo.isEmpty())
                continue;
            MisuraColonna &m = mMisure[i];
            m.testo = std::max(m.testo, TestoContenuto::LarghezzaDisegnata(fm, testo));
            m.numero = m.numero || (x.data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight);
        }
}

void LinPag::RigheAggiunte(const QModelIndex &, int prima, int ultima)
{
    MisuraRighe(prima, ultima);
    AdattaColonneDopo();
}

void LinPag::DatiCambiati(const QModelIndex &inizio, const QModelIndex &fine)
{
    // A row or a few: measured alone (a shorter text keeps the column as wide till the next
    // measure); a whole column's new form measures again.
    if (fine.row() - inizio.row() > 50)
        mMisureDaRifare = true;
    else
        MisuraRighe(inizio.row(), fine.row());
    AdattaColonneDopo();
}

// Once, after the events already waiting: the rows or the room changed.
void LinPag::AdattaColonneDopo()
{
    if (std::exchange(mAdattaDovuto, true))
        return;
    QMetaObject::invokeMethod(this, [this] { if (mAdattaDovuto) AdattaColonne(); }, Qt::QueuedConnection);
}

// Rows as tall as their font needs, never lower than designed: a larger font keeps its tails.
void LinPag::AltezzaRighe()
{
    if (!mGriglia)
        return;
    const int margine = 2 * (mGriglia->style()->pixelMetric(QStyle::PM_FocusFrameVMargin, nullptr, mGriglia) + 1);
    mGriglia->verticalHeader()->setDefaultSectionSize(
        std::max(Twips::aPixel(285), QFontMetrics(mGriglia->font()).height() + margine));
}

void LinPag::Ridimensiona()
{
    if (!mGriglia || !mGriglia->parentWidget())
        return;
    const QWidget *p = mGriglia->parentWidget();
    const int larghezza = p->width() - 2 * mGriglia->x();
    if (larghezza > 0)
        mGriglia->resize(larghezza, mGriglia->height());
}

// --- field entry -----------------------------------------------------------------------------------------

void LinPag::DidascaliaCampo(const QWidget *campo, const QString &didascalia)
{
    QString d = didascalia.trimmed();
    if (d.endsWith(u':'))
        d.chop(1);
    for (auto &c : mCampi)
        if (campo && c->Controllo == campo)
            c->Didascalia = d.trimmed();
}

void LinPag::CampoGotFocus(QWidget *campo)
{
    for (auto &c : mCampi) {
        if (c->Controllo != campo || !c->Numerico())
            continue;
        auto *e = qobject_cast<QLineEdit *>(campo);
        double x = 0;
        if (e && NumeroItaliano(e->text(), c->Decimali, x) && !e->text().trimmed().isEmpty())
            e->setText(NumeroSemplice(x, -1));
        if (e)
            e->selectAll();
    }
}

void LinPag::CampoLostFocus(QWidget *campo)
{
    for (auto &c : mCampi) {
        if (c->Controllo != campo || !c->Numerico())
            continue;
        auto *e = qobject_cast<QLineEdit *>(campo);
        if (!e)
            continue;
        mErroreCampo.remove(campo);
        const QString t = e->text().trimmed();
        double x = 0;
        if (t.isEmpty()) {
            if (ColoreBGR::Uguali(SfondoControllo::Leggi(campo), mColErrato))
                SfondoControllo::Imposta(campo, mColNormale);
            continue;
        }
        if (!NumeroItaliano(t, c->Decimali, x)) {
            // Named by the caption the cashier reads beside it.
            const QString perche = NumeroDigitato::MessaggioNonValido(c->NomeMessaggio());
            SfondoControllo::Rifiuta(campo, mColErrato, perche);
            mErroreCampo.insert(campo, perche);
            continue;
        }
        // What the field cannot store is refused where it is typed, kept as typed; a number it
        // stores is shown whole, in a smaller font when the box needs one.
        if (const QString limite = OltreCifre(*c, x); !limite.isEmpty()) {
            SfondoControllo::Rifiuta(campo, mColErrato, limite);
            mErroreCampo.insert(campo, limite);
            continue;
        }
        e->setText(TestoDaValore(*c, x));
        if (ColoreBGR::Uguali(SfondoControllo::Leggi(campo), mColErrato))
            SfondoControllo::Imposta(campo, mColNormale);
    }
}

QString LinPag::ErroreCampo(const QWidget *campo) const
{
    const auto i = mErroreCampo.constFind(campo);
    if (i != mErroreCampo.constEnd() && campo && ColoreBGR::Uguali(SfondoControllo::Leggi(campo), mColErrato))
        return *i;
    return {};
}

QString LinPag::ErroreValore(const QWidget *campo, double valore) const
{
    for (const auto &c : mCampi)
        if (c->Controllo == campo && c->Numerico())
            return OltreCifre(*c, valore);
    return {};
}

QString LinPag::ControllaCalcolato(QWidget *digitato, QWidget *calcolato, const QList<QWidget *> &fattori)
{
    // A field's number as it shows it (0 when it shows none).
    auto valore = [this](const QWidget *w) {
        const auto *e = qobject_cast<const QLineEdit *>(w);
        double x = 0;
        for (const auto &c : mCampi)
            if (e && c->Controllo == w && c->Numerico() && NumeroItaliano(e->text(), c->Decimali, x))
                return x;
        return 0.0;
    };
    auto errato = [this](const QWidget *w) { return w && ColoreBGR::Uguali(SfondoControllo::Leggi(w), mColErrato); };
    const QString perche = ErroreValore(calcolato, valore(calcolato));
    if (!perche.isEmpty()) {
        SfondoControllo::Rifiuta(digitato, mColErrato, perche);
        if (digitato)
            mErroreCampo.insert(digitato, perche);
        return perche;
    }
    if (errato(calcolato))
        SfondoControllo::Imposta(calcolato, mColNormale);
    for (QWidget *f : fattori)
        if (f != digitato && f != calcolato && errato(f) && !NonNumerico(f) && ErroreValore(f, valore(f)).isEmpty()) {
            SfondoControllo::Imposta(f, mColNormale);
            mErroreCampo.remove(f);
        }
    return {};
}

void LinPag::RifiutaCampo(QWidget *campo, const QString &perche)
{
    if (!campo)
        return;
    SfondoControllo::Rifiuta(campo, mColErrato, perche);
    mErroreCampo.insert(campo, perche);
}

// The whole digits the field can store.
QString LinPag::OltreCifre(const CampoLinPag &c, double x) const
{
    const int intere = c.Cifre - std::max(c.Decimali, 0);
    if (c.Cifre <= 0 || !std::isfinite(x))
        return std::isfinite(x) ? QString() : NumeroDigitato::MessaggioNonValido();
    if (CifreIntere(x, c.Decimali) <= intere)
        return {};
    return QStringLiteral("Il campo %1 ammette al massimo %2 cifre intere").arg(c.NomeMessaggio()).arg(intere);
}

bool LinPag::NonNumerico(const QWidget *campo) const
{
    const auto *e = qobject_cast<const QLineEdit *>(campo);
    if (!e || e->text().trimmed().isEmpty())
        return false;
    double x = 0;
    for (const auto &c : mCampi)
        if (c->Controllo == campo && c->Numerico())
            return !NumeroItaliano(e->text(), c->Decimali, x);
    return false;
}

// --- InterfacciaLinPag ----------------------------------------------------------------------------------------

void LinPag::ImpostaLeggiPar(const QString &nome, const QVariant &valore)
{
    mParametri.insert(nome.toLower(), valore);
    // The window is scaled now, its grid's titles in their new font: the widths given are laid
    // out again by the factor, none narrower than its title.
    if (nome.compare(QLatin1String("RisVidFatta"), Qt::CaseInsensitive) == 0 && valore.toBool())
        RipristinaColonne();
}

void LinPag::ImpostaAbilRW(int abilRW)
{
    mAbilRW = abilRW == 0 ? 0 : 1;
    ImpostaSolaLettura();
    AggiornaToolbar();
}

void LinPag::RecCorrSuTot(QString &corrente, QString &totale)
{
    const long n = mRd->Aperto(mHandle) ? mRd->NumRec(mHandle) : 0;
    long c = 0;
    if (mStato == 2)
        // A row being inserted counts where it will go.
        c = mInsDopo == 1 && mInsPrima > 0 && mInsPrima <= n ? mInsPrima : n + 1;
    else if (n > 0)
        c = mRd->Posizione(mHandle) + 1;
    corrente = QString::number(c);
    totale = QString::number(mStato == 2 ? n + 1 : n);
}

QString LinPag::TastoPremuto(int codiceTasto)
{
    if (!mBarra)
        return {};
    // A button's letter is the one in brackets at the start of its tip: "(N) Nuovo".
    static const QRegularExpression lettera(QStringLiteral("^\\((.)\\)"));
    for (QAction *a : mBarra->actions()) {
        const auto m = lettera.match(a->toolTip());
        if (m.hasMatch() && m.captured(1).toUpper().at(0).unicode() == codiceTasto)
            return a->objectName();
    }
    return {};
}

QVariant LinPag::ProprietaCampo(const LinPag *lista, const QTableView *griglia, int piColIndex,
                                const QString &psProprieta, const QString &psTabella)
{
    const QString p = psProprieta.toLower();
    auto predefinito = [&p]() -> QVariant {
        if (p == QLatin1String("type"))
            return 10;
        if (p == QLatin1String("name") || p == QLatin1String("sourcefield") || p == QLatin1String("sourcetable"))
            return QString();
        if (p == QLatin1String("dataupdatable"))
            return false;
        if (p == QLatin1String("size") || p == QLatin1String("fieldsize"))
            return 0;
        return QVariant();
    };
    try {
        RecDat *rd = lista ? lista->GestRs() : nullptr;
        if (!rd || !rd->Aperto(lista->NomeRs()) || !griglia || !griglia->model())
            return predefinito();
        const QString campo = rd->Campi(lista->NomeRs()).value(piColIndex);
        if (campo.isEmpty())
            return predefinito();
        const RecordsetMotore rs = rd->RecordsetDao(lista->NomeRs());
        if (!rs.EsisteCampo(campo))
            return predefinito();
        if (p == QLatin1String("name"))
            return campo;
        if (p == QLatin1String("sourcefield"))
            return campo.contains(u'.') ? campo.section(u'.', -1) : campo;
        if (p == QLatin1String("sourcetable"))
            return campo.contains(u'.') ? campo.section(u'.', 0, 0) : psTabella;
        if (p == QLatin1String("fieldsize") || p == QLatin1String("size"))
            return qlonglong(FunzGen::DimensioneCampo(rs, campo));
        if (p == QLatin1String("type"))
            return int(rd->ValoreGrezzo(lista->NomeRs(), campo).typeId());
        if (p == QLatin1String("dataupdatable"))
            return true;
        return QVariant();
    } catch (...) {
        return predefinito();
    }
}

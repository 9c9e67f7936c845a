// Printer, port, tray and model choice of the print choice window: the four grids, the tray box
// and the two "Stampante predefinita" buttons. A choice is written into the print's options
// only: the printer of one print, never a system setting.
#include "print/windows/FrmSceltaStamForm.h"

#include "common/FunVarie.h"
#include "common/Globali.h"
#include "common/ParametriMenu.h"
#include "common/frmMsgCom.h"
#include "platform/dati/GestDb.h"
#include "platform/dati/IstruzioniPreparate.h"
#include "platform/finestre/CodiciTasto.h"
#include "platform/finestre/Twips.h"
#include "platform/stampa/OpzSta.h"
#include "platform/stampa/Stampanti.h"
#include "platform/testo/FunzGen.h"
#include "print/setup/QorendaUtilStampe_Stampanti.h"
#include "startup/mainVendulini.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QRadioButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QTableWidget>

namespace {

// First entry of the tray box, both at creation and at each refill. It contains a hyphen itself,
// so cboCassetti_Click must test for position 0 before it looks for a number in front of a hyphen.
const QString kNessunCassetto = QStringLiteral("Nessuna impostazione - Default");

// Restores the mouse pointer however the routine ends.
struct Clessidra {
    Clessidra() { FunVarie::Clessidra(true); }
    ~Clessidra() { FunVarie::Clessidra(false); }
    // A copy would have its own destructor and would restore the pointer a second time, so copying
    // is ruled out.
    Clessidra(const Clessidra &) = delete;
    Clessidra &operator=(const Clessidra &) = delete;
};

// A cell without an item reads as empty text, so callers need no null test.
QString cella(const QTableWidget *g, int riga, int colonna)
{
    const QTableWidgetItem *c = g->item(riga, colonna);
    return c ? c->text() : QString();
}

// The grid's current row when it is a data row (the header row is never a choice).
int rigaDati(const QTableWidget *g)
{
    // Qt gives -1 when no cell is current and row 0 is the header; both come back as -1, so
    // callers test for a negative row.
    const int r = g->currentRow();
    return r >= 1 ? r : -1;
}

// The fixed-width target of a printer: a network printer's device name on a platform that
// reaches it so (OSPlatform 2), else its port.
QString destinazioneFissa(const QString &nome, const QString &porta)
{
    // Both conditions must hold for the name to be used: \\server\laser with platform 2 gives
    // \\server\laser, while a local printer on LPT1: gives LPT1: on every platform.
    const QString piattaforma = QorendaUtil::LeggiParMenu(QStringLiteral("OSPlatform")).toString();
    if (nome.startsWith(QLatin1String("\\\\")) && piattaforma == QLatin1String("2"))
        return nome;
    return porta;
}

// Just informs the user; the callers return right after it, so the print's options keep the
// printer they had.
void messaggioAltraSessione(const QString &nome)
{
    frmMsgCom::msgCom(QStringLiteral("La stampante (") + nome +
                      QStringLiteral(") predefinita appartiene ad un'altra sessione") + u'\n' +
                      QStringLiteral("Scegliere una stampante o cambiare la stampante predefinita"));
}

// Rows as tall as the grid's font needs and columns as wide as their sample texts (and what they
// hold): measured again when the font grows with the window, so that no letter loses its tail
// and no code ends in "…".
void Misura(QTableWidget *g)
{
    const QFontMetrics fm(g->font());
    g->verticalHeader()->setDefaultSectionSize(fm.height() + 4);
    // The sample texts are a property set by NuovaGriglia. Until it is there the list is empty and
    // no column is resized, so a font change during construction does no harm.
    const QStringList campioni = g->property("Campioni").toStringList();
    for (int c = 0; c < g->columnCount() && c < campioni.size(); ++c) {
        // The sample is the minimum width and a longer text widens the column: a sample of 40
        // pixels and a cell of 55 give 55 + 8 = 63. The header row is measured too, being an
        // ordinary row.
        int largo = fm.horizontalAdvance(campioni[c]);
        for (int r = 0; r < g->rowCount(); ++r)
            if (const QTableWidgetItem *i = g->item(r, c))
                largo = std::max(largo, fm.horizontalAdvance(i->text()));
        g->setColumnWidth(c, largo + 8);
    }
}

// A choice grid is wider than its frame (the widths of its columns are those of their texts):
// it opens with its first column, the number and the code, in view, and a choice by the mouse
// or the keys brings the row into view without moving the columns sideways. Only the user's
// own scroll does.
class GrigliaScelta : public QTableWidget {
public:
    using QTableWidget::QTableWidget;

    void scrollTo(const QModelIndex &indice, ScrollHint suggerimento) override
    {
        // The base class may move the view sideways to show the cell, so the horizontal position
        // is saved before the call and put back after it; the vertical move is kept.
        const int colonne = horizontalScrollBar()->value();
        QTableWidget::scrollTo(indice, suggerimento);
        horizontalScrollBar()->setValue(colonne);
    }

protected:
    void showEvent(QShowEvent *evento) override
    {
        QTableWidget::showEvent(evento);
        // Done after the base class has handled the event, and on each show, so a window opened
        // again also starts from the first column.
        horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
    }

    void changeEvent(QEvent *evento) override
    {
        QTableWidget::changeEvent(evento);
        // Misura sets row and column sizes but no font, so it cannot trigger this event again.
        if (evento->type() == QEvent::FontChange)
            Misura(this);
    }
};

} // namespace

// ---- Controls ------------------------------------------------------------------------------------

QTableWidget *FrmSceltaStamForm::NuovaGriglia(QWidget *padre, const char *nome, const QStringList &titoli,
                                              const QStringList &campioni, bool ridimensionabile)
{
    auto *g = nomina(new GrigliaScelta(padre), nome);
    g->setColumnCount(3);
    // Scrolling by pixel lets a wide column be brought partly into view; by item, the view would
    // jump a whole column at a time.
    g->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    g->verticalHeader()->hide();
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setWordWrap(false);
    // Tab leaves the grid for the next control; the arrows move through its rows.
    g->setTabKeyNavigation(false);
    // The header row is the grid's first row; the strip above it only carries the column
    // borders that the user may drag.
    QHeaderView *h = g->horizontalHeader();
    // In a resizable grid a strip of 5 pixels is left to grab the borders; in the others the
    // header is hidden altogether.
    h->setFixedHeight(ridimensionabile ? 5 : 0);
    h->setSectionResizeMode(ridimensionabile ? QHeaderView::Interactive : QHeaderView::Fixed);
    if (!ridimensionabile)
        h->hide();
    g->setProperty("Campioni", campioni);
    g->setHorizontalHeaderLabels({QString(), QString(), QString()});
    // Both properties must be in place before RiempiGriglia: it takes the header row from Titoli,
    // and Misura, which it calls, takes the widths from Campioni. The empty list leaves a grid
    // with its header row alone.
    g->setProperty("Titoli", titoli);
    RiempiGriglia(g, {});
    return g;
}

// Replaces the whole content of a grid. List entry r lands on grid row r + 1, because row 0 holds
// the titles: three entries make four rows.
void FrmSceltaStamForm::RiempiGriglia(QTableWidget *griglia, const QList<QStringList> &righe)
{
    griglia->clearContents();
    griglia->setRowCount(1 + int(righe.size()));
    const QStringList titoli = griglia->property("Titoli").toStringList();
    for (int c = 0; c < 3; ++c) {
        // setItem hands the item over to the table, which deletes it at the next clearContents. A
        // missing title becomes an empty cell.
        auto *t = new QTableWidgetItem(titoli.value(c));
        t->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        griglia->setItem(0, c, t);
    }
    // Cells are left-aligned by default.
    for (int r = 0; r < righe.size(); ++r)
        for (int c = 0; c < 3; ++c)
            griglia->setItem(r + 1, c, new QTableWidgetItem(righe[r].value(c)));
    // The title row counts as fixed when there is at least one data row under it; the FixedRows
    // property records this for the grid.
    const bool fissa = !righe.isEmpty();
    griglia->setProperty("FixedRows", fissa ? 1 : 0);
    for (int c = 0; c < 3; ++c) {
        QTableWidgetItem *t = griglia->item(0, c);
        if (fissa) {
            // Leaving out the selectable flag keeps the title row from being highlighted by a
            // click.
            t->setFlags(Qt::ItemIsEnabled);
            t->setBackground(griglia->palette().button());
        }
    }
    // NoUpdate moves the current cell without selecting it, so a filled grid shows no highlighted
    // row, yet rigaDati already returns 1. With no data the current row is 0 and rigaDati returns
    // -1.
    griglia->setCurrentCell(fissa ? 1 : 0, 0, QItemSelectionModel::NoUpdate);
    // Comes last because the column widths depend on the texts just inserted.
    Misura(griglia);
}

void FrmSceltaStamForm::CreaScelte()
{
    // Sample texts for the column widths: 22 capital Ms leave room for a printer name, 8 for a
    // port or a model code, 30 for a description.
    const QString m22 = QString(22, u'M'), m8 = QString(8, u'M'), m30 = QString(30, u'M');
    const QStringList titoliStampanti{QStringLiteral("N."), QStringLiteral("Nome"), QStringLiteral("Porta")};
    const QStringList titoliModelli{QStringLiteral("N."), QStringLiteral("Codice"), QStringLiteral("Descrizione")};
    for (int t : {0, 1}) {
        QGroupBox *fr = FraOpzTip[t];
        auto *l1 = new QLabel(QStringLiteral("Stampante"), fr);
        l1->setGeometry(Twips::aPixel(120, 240, 2000, 240));
        auto *l2 = new QLabel(QStringLiteral("Modello"), fr);
        l2->setGeometry(Twips::aPixel(6000, 240, 2000, 240));
    }
    // The column order is a contract with the click handlers: column 0 is the number, 1 the name
    // or code, 2 the port or description. The printer grids have draggable columns, the model
    // grids fixed ones.
    GriPri = NuovaGriglia(FraOpzTip[0], "GriPri", titoliStampanti, {QStringLiteral("9999"), m22, m8}, true);
    GriModelliLas = NuovaGriglia(FraOpzTip[0], "GriModelliLas", titoliModelli, {QStringLiteral("9999"), m8, m30}, false);
    GriPorte = NuovaGriglia(FraOpzTip[1], "GriPorte", titoliStampanti, {QStringLiteral("9999"), m22, m8}, true);
    GriModelliMod = NuovaGriglia(FraOpzTip[1], "GriModelliMod", titoliModelli, {QStringLiteral("9999"), m8, m30}, false);
    for (QTableWidget *g : {GriPri, GriPorte})
        g->setGeometry(Twips::aPixel(120, 540, 5760, 2460));
    for (QTableWidget *g : {GriModelliLas, GriModelliMod})
        g->setGeometry(Twips::aPixel(6000, 540, 5520, 2460));
    // cellClicked comes from the mouse alone; moving with the arrows chooses nothing, and in
    // GriPri the Enter key goes through GriPri_KeyDown.
    connect(GriPri, &QTableWidget::cellClicked, this, [this] { frmMsgCom::Protetto([this] { GriPri_Click(); }); });
    connect(GriPorte, &QTableWidget::cellClicked, this, [this] { frmMsgCom::Protetto([this] { GriPorte_Click(); }); });
    connect(GriModelliLas, &QTableWidget::cellClicked, this,
            [this] { frmMsgCom::Protetto([this] { GriModelliLas_Click(); }); });
    connect(GriModelliMod, &QTableWidget::cellClicked, this,
            [this] { frmMsgCom::Protetto([this] { GriModelliMod_Click(); }); });

    auto *cas = new QLabel(QStringLiteral("Cassetto:"), FraOpzTip[0]);
    cas->setGeometry(Twips::aPixel(120, 3180, 900, 240));
    cboCassetti = nomina(new QComboBox(FraOpzTip[0]), "cboCassetti");
    cboCassetti->setGeometry(Twips::aPixel(1020, 3120, 4860, 315));
    cboCassetti->addItem(kNessunCassetto);
    // activated is emitted when the user picks an entry, not when code sets the index, so
    // ImpostaCboCassetti calls the handler itself.
    connect(cboCassetti, &QComboBox::activated, this, [this] { frmMsgCom::Protetto([this] { cboCassetti_Click(); }); });

    // "Stampa su: " of each type: printer and preview for a laser print, file and printer for
    // a fixed-width one.
    const struct {
        int tipo, primo;
        const char *c1, *c2;
        int y;
    } stampaSu[] = {{0, 0, "&Stampante", "&Video", 3960}, {1, 2, "&File", "&Stampante", 3120}};
    for (const auto &s : stampaSu) {
        auto *fr = nomina(new QGroupBox(QStringLiteral("Stampa su: "), FraOpzTip[s.tipo]), "FraStampaSu", s.tipo);
        fr->setGeometry(Twips::aPixel(120, s.y, 2640, 1020));
        FraStampaSu.insert(s.tipo, fr);
        for (int k : {0, 1}) {
            // The buttons are numbered across both frames: 0 and 1 for the laser type, 2 and 3 for
            // the fixed-width type, where primo is 2.
            const int i = s.primo + k;
            auto *o = nomina(new QRadioButton(QString::fromUtf8(k == 0 ? s.c1 : s.c2), fr), "OptStampaSu", i);
            o->setGeometry(Twips::aPixel(150, 280 + 330 * k, 2300, 270));
            OptStampaSu.insert(i, o);
            connect(o, &QRadioButton::clicked, this, [this, i] { frmMsgCom::Protetto([this, i] { OptStampaSu_Click(i); }); });
        }
    }
    // Both types start on their printer button, 0 for laser and 3 for fixed width. The two can be
    // checked together because exclusivity works within one parent frame.
    OptStampaSu[0]->setChecked(true);
    OptStampaSu[3]->setChecked(true);

    // The numbers 0 and 3 are those of the printer buttons in OptStampaSu; ComUsaDef_Click tells
    // the two types apart by them.
    for (int i : {0, 3}) {
        auto *b = nomina(new QPushButton(QStringLiteral("Stampante predefinita"), FraOpzTip[i == 0 ? 0 : 1]), "ComUsaDef", i);
        ComUsaDef.insert(i, b);
        connect(b, &QPushButton::clicked, this, [this, i] { frmMsgCom::Protetto([this, i] { ComUsaDef_Click(i); }); });
    }
    ComUsaDef[0]->setGeometry(Twips::aPixel(9000, 4080, 2520, 375));
    ComUsaDef[3]->setGeometry(Twips::aPixel(120, 4200, 2640, 375));
    ComParIniPE = nomina(new QPushButton(QStringLiteral("Par ini Pdf/Email"), FraOpzTip[0]), "ComParIniPE");
    ComParIniPE->setGeometry(Twips::aPixel(9000, 4560, 2520, 375));
    connect(ComParIniPE, &QPushButton::clicked, this, [this] { frmMsgCom::Protetto([this] { ComParIniPE_Click(); }); });
}

// ---- Filling the grids ---------------------------------------------------------------------------

void FrmSceltaStamForm::CompilaForm(bool pbEti)
{
    // pbEti chooses the pair of tables the models are read from. The names are joined into the SQL
    // text, since a table name cannot be bound, so they must remain fixed constants like these.
    msTabLas = pbEti ? QStringLiteral("StEtLasTes") : QStringLiteral("StaLasTes");
    msTabMod = pbEti ? QStringLiteral("StEtModTes") : QStringLiteral("StaModTes");
    const QList<StampanteInstallata> installate = Stampanti::Installate();
    QStringList nomi, porte;
    bool elenco = true;
    try {
        QorendaUtilStampe::ElencoStampanti(nomi, porte);
    } catch (const std::exception &) {
        // A failure here is not reported: the list of installed printers takes the place of the
        // missing one, for the total as well as for the rows.
        elenco = false;
    }
    QList<QStringList> righe;
    if (elenco) {
        labTotStamp->setText(QString::number(nomi.size()));
        // Printers are numbered from 0, and porte.value gives an empty port when the second list
        // is shorter than the first.
        for (int i = 0; i < nomi.size(); ++i)
            righe << QStringList{QString::number(i), nomi[i], porte.value(i)};
    } else {
        labTotStamp->setText(QString::number(installate.size()));
        for (int i = 0; i < installate.size(); ++i)
            righe << QStringList{QString::number(i), installate[i].nome, installate[i].porta};
    }
    try {
        RiempiGriglia(GriPri, righe);
        // The port grid is filled from Installate whatever happened above, because GriPorte_Click
        // uses the number in column 0 as an index into that same list.
        righe.clear();
        for (int i = 0; i < installate.size(); ++i)
            righe << QStringList{QString::number(i), installate[i].nome, installate[i].porta};
        RiempiGriglia(GriPorte, righe);

        // Both kinds of model listed by code, so that every engine gives the same order; the
        // print key is a bound value. An empty key is the empty text (a null text binds as Null,
        // which lists nothing); without a print there is no key and no model.
        const QSqlDatabase db = goDbase->Connessione(gsNomeDbMenu);
        const QVariantList valori{!ogOpzSta                      ? QVariant()
                                  : ogOpzSta->Chiave().isNull() ? QVariant(QStringLiteral(""))
                                                                 : QVariant(ogOpzSta->Chiave())};
        for (const auto &[tabella, griglia] :
             {std::pair{msTabLas, GriModelliLas}, std::pair{msTabMod, GriModelliMod}}) {
            QSqlQuery *q = nullptr;
            if (!IstruzioniPreparate::Esegui(q, db,
                                             QStringLiteral("SELECT Modello, Descrizione FROM ") + tabella +
                                                 QStringLiteral(" WHERE Programma = ? ORDER BY Modello"),
                                             valori)) {
                // The error is copied before finish(), which may reset the query's last error.
                const QSqlError e = q->lastError();
                q->finish();
                // Caught at the end of this method and shown as a message. Grids filled before the
                // failure keep their new rows, and those after it are left untouched.
                throw GestDb::Errore(e, goDbase->Tipo(gsNomeDbMenu), QStringLiteral("frmSceltaStamForm"));
            }
            righe.clear();
            int n = 0;
            // Models are numbered from 1, unlike printers. The number is for display: the choice
            // is made by the code in column 1.
            while (q->next())
                righe << QStringList{QString::number(++n), q->value(0).toString(), q->value(1).toString()};
            // Releases the result set before the next table is read; the query object itself is
            // not deleted here.
            q->finish();
            RiempiGriglia(griglia, righe);
        }
    } catch (const std::exception &) {
        frmMsgCom::MsgErrfrm(QVariant(), QVariant(), QStringLiteral("frmSceltaStamForm:"));
    }
}

// ---- Printer choice ------------------------------------------------------------------------------

void FrmSceltaStamForm::GriPri_Click() { SelezStampante(false); }

// Enter chooses the current row just as a click does. KeyCode is a reference, and setting it to 0
// lets the caller see that the key has been used.
void FrmSceltaStamForm::GriPri_KeyDown(int &KeyCode, int)
{
    if (KeyCode == CodiciTasto::Invio) {
        KeyCode = 0;
        SelezStampante(false);
    }
}

// Writes a printer into the print's options: the default one when pbDefault is true, otherwise the
// current row of GriPri. Each early return leaves the name and port in the options as they were.
void FrmSceltaStamForm::SelezStampante(bool pbDefault)
{
    OpzSta &o = *ogOpzSta;
    QString nome, mancante, porta;
    if (pbDefault) {
        // An exception is swallowed on purpose of going on: the names keep whatever they hold,
        // possibly nothing, and the checks below decide.
        try {
            QorendaUtilStampe::StampanteDefault(nome, mancante, porta);
        } catch (const std::exception &) {
        }
        if (QorendaUtilStampe::gbStampanteCambiata != 1) {
            // When the default printer is reported as missing, that name is the one to check and
            // to show; otherwise the name found is used.
            const QString n = mancante.isEmpty() ? nome : mancante;
            if (QorendaUtilStampe::StampanteAltraSessione(n, QorendaUtilStampe::glIdSessione)) {
                messaggioAltraSessione(n);
                return;
            }
        }
    }
    // A tray number is a position in one queue's list of slots and means nothing for another
    // printer, so it goes back to 0 with the change. ImpostaCboCassetti then reads this 0.
    o.ScriviOpz(QStringLiteral("NumCassetto"), 0);
    if (pbDefault) {
        if (!QorendaUtilStampe::CambiaStampanteDefault(QString(), 1, o.NomeStampante()))
            return;
        // An empty name stands for the default printer; ImpostaCboCassetti resolves it to the
        // current one when it needs the trays.
        o.NomeStampanteSet(QString());
        o.NomePortaSet(porta);
    } else {
        const int r = rigaDati(GriPri);
        if (r < 0)
            return;
        const QString scelta = cella(GriPri, r, 1);
        if (!QorendaUtilStampe::CambiaStampanteDefault(scelta, 1, o.NomeStampante()))
            return;
        const QString portaScelta = cella(GriPri, r, 2);
        // The choice is taken at once if it is the printer already in the options or if
        // gbStampanteCambiata is not 1. Otherwise it must appear by exact name among the installed
        // printers.
        bool accettata = scelta == o.NomeStampante() || QorendaUtilStampe::gbStampanteCambiata != 1;
        if (!accettata)
            for (const StampanteInstallata &s : Stampanti::Installate())
                if (s.nome == scelta)
                    accettata = true;
        if (accettata) {
            o.NomeStampanteSet(scelta);
            o.NomePortaSet(portaScelta);
        } else {
            frmMsgCom::msgCom(QStringLiteral("Attenzione: la stampante richiesta non è settabile direttamente dopo "
                                             "che è stata fatta una stampa su altra stampante") +
                              u'\n' + QStringLiteral("Uscire e rientrare e scegliere direttamente questa stampante"));
            // When the choice is refused, the options are set to the printer that is current now,
            // so that name and port still describe one real device.
            o.NomeStampanteSet(Stampanti::Corrente().DeviceName());
            o.NomePortaSet(Stampanti::Corrente().Port());
        }
    }
    // Must follow the assignments above, because the tray list is built from the name and port in
    // the options.
    ImpostaCboCassetti();
    VisStaAttuale();
}

void FrmSceltaStamForm::ComUsaDef_Click(int Index)
{
    OpzSta &o = *ogOpzSta;
    QString nome, mancante, porta;
    // Button 3 sets the fixed-width target and returns; the rest of the method serves the laser
    // type and ends in SelezStampante.
    if (Index == 3) {
        QorendaUtilStampe::StampanteDefault(nome, mancante, porta);
        if (nome.isEmpty()) {
            frmMsgCom::msgCom(QStringLiteral("Nella lista delle stampanti non è disponibile la stampante predefinita") +
                              u'\n' +
                              QStringLiteral("Uscire dal programma e rientrare per avere impostato la stampante "
                                             "predefinita"));
            // With no default printer the saved target is blanked in the ini section, while the
            // target in the options and its label stay unchanged.
            mainVendulini::ScriviIni(o.Chiave(), QStringLiteral("FisFileName"), QString());
            return;
        }
        o.FisFileNameSet(destinazioneFissa(nome, porta));
        LabFileStampaFis->setText(o.FisFileName());
        // Marks the target as a printer and not a file, which is also what lets ComSalvaDef_Click
        // accept destination 3.
        o.FisStampanteSet(true);
        VisStaAttuale();
        return;
    }
    bool riuscita = true;
    try {
        QorendaUtilStampe::RipristinaStampante(nome, mancante, porta);
    } catch (const std::exception &) {
        riuscita = false;
    }
    // Both conditions are needed: a call that succeeds but gives no name is handled as a missing
    // printer, in the other branch.
    if (riuscita && !nome.isEmpty()) {
        if (QorendaUtilStampe::StampanteAltraSessione(nome, QorendaUtilStampe::glIdSessione)) {
            messaggioAltraSessione(nome);
            return;
        }
    } else {
        if (QorendaUtilStampe::StampanteAltraSessione(mancante, QorendaUtilStampe::glIdSessione)) {
            messaggioAltraSessione(mancante);
            return;
        }
        // A missing printer stops the choice just when gbStampanteCambiata is 1. With another
        // value control falls through to SelezStampante(true), which looks up the default again.
        if (QorendaUtilStampe::gbStampanteCambiata == 1) {
            QorendaUtilStampe::MsgStampanteMancante(QStringLiteral("NomeStampante"), mancante, o.Chiave());
            return;
        }
    }
    SelezStampante(true);
}

// ---- Fixed-width target and models ---------------------------------------------------------------

void FrmSceltaStamForm::GriPorte_Click()
{
    const int r = rigaDati(GriPorte);
    if (r < 0)
        return;
    const QList<StampanteInstallata> installate = Stampanti::Installate();
    // The number in column 0 is the printer's index when the grid was filled, and the list has
    // been read again since. The range test covers a list that has become shorter.
    const int n = cella(GriPorte, r, 0).toInt();
    if (n < 0 || n >= installate.size())
        return;
    OpzSta &o = *ogOpzSta;
    o.FisFileNameSet(destinazioneFissa(installate[n].nome, installate[n].porta));
    LabFileStampaFis->setText(o.FisFileName());
    o.FisStampanteSet(true);
    VisStaAttuale();
}

void FrmSceltaStamForm::GriModelliLas_Click() { SceltaModello(GriModelliLas); }

void FrmSceltaStamForm::GriModelliMod_Click() { SceltaModello(GriModelliMod); }

// The model in use is the current, highlighted row of its type's grid when the window opens; a
// model no row lists leaves no row highlighted.
void FrmSceltaStamForm::EvidenziaModello()
{
    for (QTableWidget *g : {GriModelliLas, GriModelliMod}) {
        // True for one grid at a time: the laser grid when Laser() is true, the other when it is
        // false. The grid of the other type always loses its highlight.
        const bool suo = (g == GriModelliLas) == Laser();
        int trovata = -1;
        // The search starts at 1 to skip the titles and ends at the first match; the code is
        // compared without regard to case, so "abc" finds "ABC".
        if (suo && ogOpzSta && !ogOpzSta->Modello().isEmpty())
            for (int r = 1; r < g->rowCount() && trovata < 0; ++r)
                if (cella(g, r, 1).compare(ogOpzSta->Modello(), Qt::CaseInsensitive) == 0)
                    trovata = r;
        if (trovata > 0) {
            // Unlike the NoUpdate used when filling, these flags clear the old selection and
            // highlight the whole row.
            g->setCurrentCell(trovata, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        } else {
            // Removes the highlight but not the current cell, so the keyboard position in the grid
            // remains.
            g->clearSelection();
        }
    }
}

// Shared by both model grids, whose columns are alike. Code and description are stored together so
// that they describe the same model; a click on the title row changes nothing.
void FrmSceltaStamForm::SceltaModello(const QTableWidget *griglia)
{
    const int r = rigaDati(griglia);
    if (r < 0)
        return;
    ogOpzSta->ModelloSet(cella(griglia, r, 1));
    ogOpzSta->DesModelloSet(cella(griglia, r, 2));
    VisStaAttuale();
}

// ---- Trays ---------------------------------------------------------------------------------------

void FrmSceltaStamForm::ImpostaCboCassetti()
{
    try {
        // Being local to the try block, it is destroyed before the catch runs, so the pointer is
        // back to normal when the error message appears.
        Clessidra clessidra;
        OpzSta &o = *ogOpzSta;
        QString nome = o.NomeStampante(), porta = o.NomePorta();
        // No name in the options means the default printer, so the name and port of the current
        // one are used here without being written back.
        if (FunzGen::Vuoto(nome)) {
            nome = Stampanti::Corrente().DeviceName();
            porta = Stampanti::Corrente().Port();
        }
        QStringList cassetti;
        // The name is searched with a comma on both sides, so "Laser" does not match inside
        // ",Laser2,". This needs a list that also begins and ends with a comma. The single word
        // "tutte" excludes every printer, in any case.
        const bool esclusa = msStampantiNoCassetti.contains(u',' + nome + u',', Qt::CaseSensitive) ||
                             msStampantiNoCassetti.compare(QLatin1String("tutte"), Qt::CaseInsensitive) == 0;
        if (!esclusa) {
            const QString coda = Stampanti::CodaDi(nome.isEmpty() ? porta : nome);
            // Without a queue the slot list stays empty and the box offers the default entry
            // alone.
            if (!coda.isEmpty())
                cassetti = Stampanti::Cassetti(coda);
        }
        // Keeps the box from emitting change signals while it is emptied and refilled; the handler
        // is called once at the end instead.
        const QSignalBlocker blocco(cboCassetti);
        cboCassetti->clear();
        cboCassetti->addItem(kNessunCassetto);
        // A tray's number is its place in the queue's list of input slots, as the print reads it.
        const int salvato = FunzGen::AIntero(o.LeggiOpz(QStringLiteral("NumCassetto")));
        // A saved number with no matching slot falls back to the first entry: with 4 saved and 3
        // slots, scelta stays 0 and the handler call below stores 0 in the options.
        int scelta = 0;
        for (int i = 1; i <= cassetti.size(); ++i) {
            // The text in front of the first hyphen is what cboCassetti_Click reads back as the
            // tray number, so this layout and that parsing must change together.
            cboCassetti->addItem(QString::number(i).rightJustified(6) + QStringLiteral(" - ") + cassetti[i - 1]);
            if (salvato == i)
                scelta = i;
        }
        cboCassetti->setCurrentIndex(scelta);
        // Called by hand to store the tray now shown, also when it differs from the one saved.
        cboCassetti_Click();
    } catch (const std::exception &) {
        frmMsgCom::MsgErrfrm();
    }
}

void FrmSceltaStamForm::cboCassetti_Click()
{
    // Stays 0 for the first entry and for a text without a hyphen.
    int numero = 0;
    if (cboCassetti->currentIndex() > 0) {
        const QString voce = cboCassetti->currentText();
        // The first hyphen is the one written by ImpostaCboCassetti, so hyphens in the tray's own
        // name do no harm: "     2 - A4-R" is cut to "2" and stores 2.
        const int trattino = voce.indexOf(u'-');
        if (trattino >= 0)
            numero = FunzGen::AIntero(voce.left(trattino).trimmed());
    }
    ogOpzSta->ScriviOpz(QStringLiteral("NumCassetto"), numero);
    VisStaAttuale();
}

// The page-lines component on a list window of the tests' own: the record cycle, its hooks in
// order, refusals that leave the table as it was, defaults, mandatory fields, the composite
// field, numbers, the "MsgAnn" option, read-only mode, bookmarks and the toolbar keys.
#include "platform/finestre/ColoreBGR.h"
#include "platform/errori/ErroreRT.h"
#include "platform/testo/FunzGen.h"
#include "platform/dati/GestDb.h"
#include "platform/linpag/LinPag.h"
#include "platform/dati/RecDat.h"
#include "platform/finestre/SfondoControllo.h"
#include "contatore/ContatoreIstruzioni.h"
#include "startup/Modali.h"
#include "support/TestDb.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QHeaderView>
#include <QTableView>
#include <QToolBar>
#include <QWidget>
#include <algorithm>
#include <map>
#include <memory>

namespace {

using TestSupport::Backend;

// A list window over the table Prova: the user, the position, a description, a quantity and an
// account over three columns. It records every hook call ("P3" before 3, "D10" after 10) and
// can refuse or fail at a before-hook.
class FinestraProva : public QWidget, public FinestraLinPag {
public:
    FinestraProva()
    {
        barra = new QToolBar(this);
        for (const auto &[k, tip] : std::vector<std::pair<QString, QString>>{
                 {"Nuovo", "(N) Nuovo"}, {"Salva", "(S) Salva"}, {"Cancella", "(C) Cancella"},
                 {"Annulla", "(A) Annulla"}, {"VarKey", "(R) Varia campi chiave"}, {"Punta", "(P) Puntatore"},
                 {"VaiA", "(V) Vai a"}, {"Inserisci", "(F10) Inserisci riga"}}) {
            QAction *a = barra->addAction(k);
            a->setObjectName(k);
            a->setToolTip(tip);
        }
        griglia = new QTableView(this);
        griglia->setGeometry(0, 30, 400, 200);
        contatore = new QLineEdit(this);
        auto campo = [this](const char *nome) {
            auto *e = new QLineEdit(this);
            e->setObjectName(QString::fromLatin1(nome));
            return e;
        };
        utente = campo("utente");
        pos = campo("pos");
        id = new QLabel(this);
        descr = campo("descr");
        qta = campo("qta");
        conto = campo("conto");
        resize(420, 400);
    }

    void Lega(GestDb &db, const QString &chiave, const QString &user)
    {
        lp.Form(this, this);
        lp.Toolbar(barra);
        lp.MotoreDb(&db);
        lp.NomeDb(chiave);
        lp.CampoContaRighe(contatore);
        lp.GrigliaDati(griglia);
        lp.NomeTabella(QStringLiteral("Prova"));
        utente->setText(user);
        lp.RegistraCampo("Utente", utente, {}, {}, {}, 1, -1, 2, -1, 0, {}, 0, {}, {}, {}, 2, true);
        lp.RegistraCampo("Pos", pos, {}, {}, {}, 1, 3, 0, -1, 0, {}, 0, true, {}, {}, 2, true);
        lp.RegistraCampo("Id", id, {}, {}, {}, 0, -1, 0, -1, 0, {}, 0, true, {}, {}, 2, true);
        lp.RegistraCampo("Descr", descr, QStringLiteral("Descrizione"), {}, {}, 0, -1, 0, -1, 0,
                         QStringLiteral("nuova"));
        lp.RegistraCampo("Qta", qta, QStringLiteral("Quantità"), {}, {}, 0, 7, 0, -1, 0, QStringLiteral("1"),
                         LinPag::DimensioneCampo(6, 2), true, QStringLiteral("#,##0.00"));
        lp.RegistraCampo("|-|Gruppo|Mastro|Conto", conto, QStringLiteral("ContoRicavo"),
                         QStringLiteral("ContoRicavo"), QStringLiteral("Conto Ricavo"), 0, -1, 0, -1, 0,
                         QStringLiteral("04-01-0001"));
        for (int c : {16, 4, 10, 13, 7, 17, 8, 6, 19, 3, 20, 0})
            lp.RegistraHook(c, true);
        lp.ApriSql(QStringLiteral("SELECT Utente, Pos, Id, Descr, Qta, Gruppo, Mastro, Conto, "
                                  "Gruppo || '-' || Mastro || '-' || Conto AS ContoRicavo FROM Prova WHERE Utente = ") +
                       FunzGen::LetteraleSql(user) + QStringLiteral(" ORDER BY Pos"),
                   {}, true, 3);
    }

    int PersLPaPri(int op, QVariant &rit, QVariantList &) override
    {
        log << QStringLiteral("P%1").arg(op);
        if (op == errore)
            throw ErroreRT(3022, QStringLiteral("Guasto nel gancio"));
        if (op == rifiuta) {
            rit = QStringLiteral("Rifiutato %1").arg(op);
            return 1;
        }
        // A new row takes its numbers as the lines window gives them: on the save.
        if (op == LinPag::OpSalva && pos->text().isEmpty()) {
            pos->setText(QString::number(++ultimo));
            id->setText(QString::number(ultimo));
        }
        return 0;
    }
    int PersLPaDop(int op, QVariant &rit, QVariantList &arr) override
    {
        QString voce = QStringLiteral("D%1").arg(op);
        if (op == LinPag::OpStato)
            voce += QStringLiteral("=") + arr.value(0).toString();
        if (!rit.toString().isEmpty())
            voce += QStringLiteral("!");
        log << voce;
        return 0;
    }
    QVariant ovField(int, const QString &) override { return {}; }
    QVariant ovfrmBookmark() const override { return segnalibro; }
    void ImpostaOvfrmBookmark(const QVariant &s) override { segnalibro = s; }
    void DatRefresh() override
    {
        log << QStringLiteral("DatRefresh");
        lp.Rinfresca(true, QStringLiteral("M"), 0, QStringLiteral("dd/mm/yyyy"));
    }
    void ChiudiFrm() override { log << QStringLiteral("ChiudiFrm"); }
    void MenuFrm() override { log << QStringLiteral("MenuFrm"); }

    LinPag lp;
    QToolBar *barra;
    QTableView *griglia;
    QLineEdit *contatore, *utente, *pos, *descr, *qta, *conto;
    QLabel *id;
    QStringList log;
    QVariant segnalibro;
    int rifiuta = -1;
    int errore = -1;
    int ultimo = 0;
};

class LinPagTest : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        d = std::make_unique<TestDb::Database>(GetParam(), false);
        if (!d->Disponibile())
            GTEST_SKIP() << "no PostgreSQL test server";
        Esegui("CREATE TABLE Prova (Utente VARCHAR(30) NOT NULL, Id INTEGER NOT NULL, Pos INTEGER, "
               "Descr VARCHAR(40), Qta DOUBLE PRECISION, Gruppo VARCHAR(2), Mastro VARCHAR(2), Conto VARCHAR(10), "
               "PRIMARY KEY (Utente, Id))");
    }
    void Esegui(const QString &sql) { d->Db().EseguiSql(d->Chiave(), sql); }
    void Riga(const QString &u, int n, const QString &descr)
    {
        Esegui(QStringLiteral("INSERT INTO Prova (Utente, Id, Pos, Descr, Qta, Gruppo, Mastro, Conto) VALUES (%1, %2, %2, %3, 2, "
                              "'04', '01', '0007')")
                   .arg(FunzGen::LetteraleSql(u))
                   .arg(n)
                   .arg(FunzGen::LetteraleSql(descr)));
    }
    // The table as text, row by row, to see that nothing changed.
    QString Tabella()
    {
        RecDat rd;
        const QString h = rd.Apri(&d->Db(), d->Chiave(), QString(),
                                  QStringLiteral("SELECT * FROM Prova ORDER BY Utente, Id"), false, 4);
        QStringList righe;
        for (; !rd.Fine(h); rd.Successivo(h)) {
            QStringList c;
            for (const QString &n : rd.Campi(h))
                c << rd.LeggiCampo(h, n).toString();
            righe << c.join(u'|');
        }
        return righe.join(u'\n');
    }
    std::unique_ptr<FinestraProva> Finestra(int righe, const QString &utente = QStringLiteral("anna"))
    {
        for (int i = 1; i <= righe; ++i)
            Riga(utente, i, QStringLiteral("riga %1").arg(i));
        auto f = std::make_unique<FinestraProva>();
        f->ultimo = righe;
        f->Lega(d->Db(), d->Chiave(), utente);
        f->log.clear();
        return f;
    }
    std::unique_ptr<TestDb::Database> d;
};

TEST_P(LinPagTest, HooksRunInTheProtocolOrder)
{
    auto f = Finestra(3);
    struct Caso {
        const char *nome;
        std::function<void(FinestraProva &)> azione;
        QStringList attesi;
    };
    const std::vector<Caso> casi = {
        {"new", [](FinestraProva &w) { EXPECT_EQ(w.lp.EseguiComando("Nuovo"), QString()); },
         {"P0", "P8", "D8", "D7=2"}},
        {"save new", [](FinestraProva &w) { w.descr->setText("quarta"); EXPECT_EQ(w.lp.EseguiComando("Salva"), QString()); },
         {"P3", "P10", "P13", "D13", "D10", "D16", "D7=1", "D4"}},
        {"save edit", [](FinestraProva &w) { w.descr->setText("cambiata"); EXPECT_EQ(w.lp.EseguiComando("Salva"), QString()); },
         {"P3", "P10", "P13", "D13", "D10", "D16", "D4"}},
        {"move", [](FinestraProva &w) { EXPECT_EQ(w.lp.EseguiComando("Inizio"), QString()); }, {"P0", "D16"}},
        {"delete", [](FinestraProva &w) { EXPECT_EQ(w.lp.EseguiComando("Cancella"), QString()); },
         {"P17", "P19", "D17", "D16"}},
        {"cancel a new row", [](FinestraProva &w) {
             w.lp.EseguiComando("Nuovo");
             w.log.clear();
             EXPECT_EQ(w.lp.EseguiComando("Annulla"), QString());
         },
         {"P0", "D16", "D7=1", "D4"}},
        {"cancel an edit", [](FinestraProva &w) {
             w.descr->setText("da buttare");
             w.lp.ScriviOpzione(QStringLiteral("MsgAnn"), 12, QStringLiteral("N"));
             EXPECT_EQ(w.lp.EseguiComando("Annulla"), QString());
         },
         {"P0", "D16", "D4"}},
    };
    for (const Caso &c : casi) {
        f->log.clear();
        c.azione(*f);
        EXPECT_EQ(f->log, c.attesi) << c.nome;
    }
    EXPECT_EQ(f->contatore->text(), QStringLiteral("1 / 3"));
}

TEST_P(LinPagTest, ARefusalOrAnErrorAtABeforeHookLeavesTheTableAsItWas)
{
    struct Caso {
        int codice;
        bool errore;
        const char *comando;
    };
    const Caso casi[] = {{3, false, "Salva"}, {10, false, "Salva"}, {13, false, "Salva"}, {17, false, "Cancella"},
                         {19, false, "Cancella"}, {3, true, "Salva"}, {13, true, "Salva"}, {19, true, "Cancella"}};
    for (const Caso &c : casi) {
        for (bool nuovo : {false, true}) {
            if (nuovo && std::string(c.comando) == "Cancella")
                continue;
            Esegui("DELETE FROM Prova");
            auto f = Finestra(2);
            const QString prima = Tabella();
            if (nuovo)
                f->lp.EseguiComando("Nuovo");
            f->descr->setText("cambiata");
            (c.errore ? f->errore : f->rifiuta) = c.codice;
            const QString r = f->lp.EseguiComando(c.comando);
            const std::string quale = std::to_string(c.codice) + (c.errore ? " error " : " refusal ") + c.comando +
                                      (nuovo ? " new" : "");
            if (c.errore)
                EXPECT_TRUE(r.startsWith(QStringLiteral("Errore(3022): Guasto nel gancio"))) << quale << r.toStdString();
            else
                EXPECT_EQ(r, QStringLiteral("Rifiutato %1").arg(c.codice)) << quale;
            EXPECT_EQ(Tabella(), prima) << quale;
            if (std::string(c.comando) == "Salva")
                EXPECT_EQ(f->lp.Stato(), nuovo ? 2 : 1) << quale;
        }
    }
}

TEST_P(LinPagTest, NewRowDefaultsSaveAndCompositeField)
{
    auto f = Finestra(0);
    // An empty list opens on a new row with the defaults; the filter's user is filled in.
    EXPECT_EQ(f->lp.Stato(), 2);
    EXPECT_EQ(f->utente->text(), QStringLiteral("anna"));
    EXPECT_EQ(f->descr->text(), QStringLiteral("nuova"));
    EXPECT_EQ(f->qta->text(), QStringLiteral("1,00"));
    EXPECT_EQ(f->conto->text(), QStringLiteral("04-01-0001"));
    f->lp.Campi("Descr")->osAzzCampo = QStringLiteral("altra");
    f->lp.EseguiComando("Nuovo");
    EXPECT_EQ(f->descr->text(), QStringLiteral("altra"));

    f->qta->setText("1.234,567");
    f->conto->setText("05-02-0033");
    ASSERT_EQ(f->lp.EseguiComando("Salva"), QString());
    EXPECT_EQ(Tabella(), QStringLiteral("anna|1|1|altra|1234.57|05|02|0033"));
    EXPECT_EQ(f->lp.Stato(), 1);
    EXPECT_EQ(f->qta->text(), QStringLiteral("1.234,57"));
    EXPECT_EQ(f->conto->text(), QStringLiteral("05-02-0033"));
    EXPECT_EQ(f->contatore->text(), QStringLiteral("1 / 1"));
    // Only what changed is written back.
    f->conto->setText("06-03-0044");
    ASSERT_EQ(f->lp.EseguiComando("Salva"), QString());
    EXPECT_EQ(Tabella(), QStringLiteral("anna|1|1|altra|1234.57|06|03|0044"));
    EXPECT_EQ(f->griglia->model()->rowCount(), 1);
}

// A save the window follows at once with a new row: the same row written, the same hooks, the
// grid and the counter on it; only the fields keep what was typed instead of the row written
// back, and count as shown, so that the new row follows without a question.
TEST_P(LinPagTest, ASaveFollowedByANewRowKeepsTheFieldsAsTyped)
{
    struct Caso {
        bool nuovaDopo;
        const char *qta; // the quantity field after the save
    };
    const Caso casi[] = {{false, "1.234,57"}, {true, "1.234,567"}};
    QString tabella[2];
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nuovaDopo ? "a new row follows" : "the row stays");
        Esegui("DELETE FROM Prova");
        auto f = Finestra(2);
        ASSERT_EQ(f->lp.EseguiComando("Nuovo"), QString());
        f->descr->setText("terza");
        f->qta->setText("1.234,567");
        f->log.clear();
        f->lp.NuovaRigaDopoSalva(c.nuovaDopo);
        ASSERT_EQ(f->lp.EseguiComando("Salva"), QString());
        f->lp.NuovaRigaDopoSalva(false);
        tabella[c.nuovaDopo] = Tabella();
        EXPECT_EQ(f->log, (QStringList{"P3", "P10", "P13", "D13", "D10", "D16", "D7=1", "D4"}));
        EXPECT_EQ(f->lp.Stato(), 1);
        EXPECT_EQ(f->griglia->currentIndex().row(), 2);
        EXPECT_EQ(f->contatore->text(), QStringLiteral("3 / 3"));
        EXPECT_EQ(f->pos->text(), QStringLiteral("3"));
        EXPECT_EQ(f->qta->text(), QString::fromUtf8(c.qta));
        EXPECT_EQ(f->lp.VerModifiche(false), QString());
        f->log.clear();
        ASSERT_EQ(f->lp.EseguiComando("Nuovo"), QString());
        EXPECT_EQ(f->log, (QStringList{"P0", "P8", "D8", "D7=2"}));
        EXPECT_EQ(f->descr->text(), QStringLiteral("nuova"));
        EXPECT_EQ(f->qta->text(), QStringLiteral("1,00"));
        EXPECT_EQ(f->contatore->text(), QStringLiteral("4 / 4"));
    }
    EXPECT_EQ(tabella[1], tabella[0]);
    EXPECT_TRUE(tabella[0].contains(QStringLiteral("anna|3|3|terza|1234.57|04|01|0001"))) << tabella[0].toStdString();
}

// A save followed by a new row with the toolbar held meanwhile ends as the same steps without the
// hold: the fields' read-only state, the row counter, the toolbar and the grid as the row then
// standing sets them, whether the new row follows or the window lets go right after the save.
TEST_P(LinPagTest, AHeldSaveEndsAsAnUnheldOne)
{
    struct Stato {
        QList<bool> soloLettura;
        QString contatore;
        QList<bool> bottoni;
        int riga = -1;
        int stato = 0;
        bool operator==(const Stato &) const = default;
    };
    const auto stato = [](FinestraProva &f) {
        Stato s;
        for (QLineEdit *e : {f.utente, f.pos, f.descr, f.qta, f.conto})
            s.soloLettura << e->isReadOnly();
        s.contatore = f.contatore->text();
        for (QAction *a : f.barra->actions())
            s.bottoni << a->isEnabled();
        s.riga = f.griglia->currentIndex().row();
        s.stato = f.lp.Stato();
        return s;
    };
    for (bool nuova : {true, false}) {
        SCOPED_TRACE(nuova ? "a new row follows" : "the saved row stays");
        Stato finale[2];
        QStringList log[2];
        for (bool trattenuta : {false, true}) {
            SCOPED_TRACE(trattenuta ? "held" : "not held");
            Esegui("DELETE FROM Prova");
            auto f = Finestra(2);
            ASSERT_EQ(f->lp.EseguiComando("Nuovo"), QString());
            f->descr->setText("terza");
            f->log.clear();
            f->lp.NuovaRigaDopoSalva(true);
            f->lp.TrattieniToolbar(trattenuta);
            ASSERT_EQ(f->lp.EseguiComando("Salva"), QString());
            f->lp.NuovaRigaDopoSalva(false);
            if (nuova) {
                ASSERT_EQ(f->lp.EseguiComando("Nuovo"), QString());
            }
            f->lp.TrattieniToolbar(false);
            finale[trattenuta] = stato(*f);
            log[trattenuta] = f->log;
        }
        EXPECT_EQ(finale[true], finale[false]);
        EXPECT_EQ(log[true], log[false]);
        EXPECT_EQ(finale[false].contatore, nuova ? QStringLiteral("4 / 4") : QStringLiteral("3 / 3"));
        EXPECT_EQ(finale[false].soloLettura, (QList<bool>{true, !nuova, false, false, false}));
        EXPECT_EQ(finale[false].stato, nuova ? 2 : 1);
    }
}

// The grid's headers take the sizes Qt's own headers would give them: the row numbers as saved
// rows add numbers with more digits, the column titles when a title changes, both after a font
// change; and they behave as the view's own headers (clickable, highlighted, shown).
TEST_P(LinPagTest, GridHeadersMeasureAsTheViewsOwn)
{
    auto f = Finestra(8);
    const QTableView nuova;
    // A view with Qt's own headers on the same model, living the same changes.
    QTableView testimone;
    testimone.setModel(f->griglia->model());
    testimone.verticalHeader()->setDefaultSectionSize(f->griglia->verticalHeader()->defaultSectionSize());
    const Qt::Orientation versi[] = {Qt::Horizontal, Qt::Vertical};
    auto intestazione = [](const QTableView &t, Qt::Orientation v) {
        return v == Qt::Vertical ? t.verticalHeader() : t.horizontalHeader();
    };
    for (Qt::Orientation v : versi) {
        SCOPED_TRACE(v == Qt::Vertical ? "rows" : "columns");
        QHeaderView *h = intestazione(*f->griglia, v);
        EXPECT_EQ(h->sectionsClickable(), intestazione(nuova, v)->sectionsClickable());
        EXPECT_EQ(h->highlightSections(), intestazione(nuova, v)->highlightSections());
        EXPECT_EQ(h->stretchLastSection(), intestazione(nuova, v)->stretchLastSection());
        EXPECT_EQ(h->isHidden(), intestazione(nuova, v)->isHidden());
    }
    auto confronta = [&](const char *quando) {
        for (Qt::Orientation v : versi)
            EXPECT_EQ(intestazione(*f->griglia, v)->sizeHint(), intestazione(testimone, v)->sizeHint())
                << quando << (v == Qt::Vertical ? " rows" : " columns");
    };
    confronta("opened");
    const struct {
        const char *quando;
        int punti;          // the headers' font size before the save, 0 for unchanged
        const char *titolo; // the quantity's new title before the save, null for unchanged
    } casi[] = {{"9 rows", 0, nullptr},
                {"10 rows", 0, nullptr},
                {"11 rows, larger font", 30, nullptr},
                {"12 rows, longer title", 0, "Quantità venduta al banco"},
                {"13 rows, small font", 6, nullptr},
                {"14 rows, shorter title", 0, "Q"}};
    for (const auto &c : casi) {
        if (c.punti) {
            for (Qt::Orientation v : versi) {
                QFont carattere = intestazione(*f->griglia, v)->font();
                carattere.setPointSize(c.punti);
                intestazione(*f->griglia, v)->setFont(carattere);
                intestazione(testimone, v)->setFont(carattere);
            }
            confronta(c.quando);
        }
        if (c.titolo) {
            f->lp.TitoloColonna(QStringLiteral("Qta"), QString::fromUtf8(c.titolo));
            confronta(c.quando);
        }
        ASSERT_EQ(f->lp.EseguiComando("Nuovo"), QString());
        f->descr->setText(QString::fromUtf8(c.quando));
        ASSERT_EQ(f->lp.EseguiComando("Salva"), QString());
        confronta(c.quando);
    }
    EXPECT_EQ(f->griglia->model()->rowCount(), 14);
}

TEST_P(LinPagTest, FieldChecksNameTheFieldAndPaintBadNumbers)
{
    auto f = Finestra(1);
    const QString prima = Tabella();
    struct Caso {
        QString qta;
        QString messaggio;
        bool rosso;
    };
    const Caso casi[] = {
        {QString(), QStringLiteral("Il campo Quantità è obbligatorio"), false},
        {QStringLiteral("12a"), QStringLiteral("Valore non numerico nel campo Quantità"), true},
        {QStringLiteral("12345,5"), QStringLiteral("Il campo Quantità ammette al massimo 4 cifre intere"), true},
        // Rounded to its two decimals it has five digits before the comma.
        {QStringLiteral("9999,996"), QStringLiteral("Il campo Quantità ammette al massimo 4 cifre intere"), true},
        {QStringLiteral("-9.999,9951"), QStringLiteral("Il campo Quantità ammette al massimo 4 cifre intere"), true},
    };
    for (const Caso &c : casi) {
        SfondoControllo::Imposta(f->qta, 0x80000005);
        f->qta->setText(c.qta);
        EXPECT_EQ(f->lp.EseguiComando("Salva"), c.messaggio) << c.qta.toStdString();
        EXPECT_EQ(ColoreBGR::Uguali(SfondoControllo::Leggi(f->qta), f->lp.ColoreCampoErrato()), c.rosso);
        EXPECT_EQ(Tabella(), prima);
    }
    // The field's own leave paints a bad number and formats a good one.
    f->lp.Campi("Qta")->oiObblig = false;
    SfondoControllo::Imposta(f->qta, 0x80000005);
    f->qta->setText("x");
    f->lp.CampoLostFocus(f->qta);
    EXPECT_TRUE(ColoreBGR::Uguali(SfondoControllo::Leggi(f->qta), 255));
    f->qta->setText("1234,5");
    f->lp.CampoLostFocus(f->qta);
    EXPECT_EQ(f->qta->text(), QStringLiteral("1.234,50"));
    EXPECT_FALSE(ColoreBGR::Uguali(SfondoControllo::Leggi(f->qta), 255));
    f->lp.CampoGotFocus(f->qta);
    EXPECT_EQ(f->qta->text(), QStringLiteral("1234,5"));
    // Numbers as typed: shown formatted, or painted when they are none.
    const struct {
        const char16_t *testo;
        const char16_t *mostrato; // nullptr: painted as wrong
    } numeri[] = {{u"-12", u"-12,00"},  {u"+7", u"7,00"},      {u",5", u"0,50"},    {u"-,5", u"-0,50"},
                  {u"5,", u"5,00"},     {u"1.234,5", u"1.234,50"}, {u"12.5", u"12,50"}, {u"1.500", u"1.500,00"},
                  {u"1..5", nullptr},   {u"1e5", nullptr},     {u"12.345", nullptr}, {u"1.23", u"1,23"},
                  {u"1.2345", nullptr}, {u"+", nullptr},
                  {u",", nullptr},      {u"-", nullptr},       {u"1,2,3", nullptr}, {u"1 2", nullptr},
                  {u"7-", nullptr},     {u"\u0663", nullptr}, {u"+-1", nullptr},
                  {u"9999,994", u"9.999,99"}, {u"0,005", u"0,01"}, {u"-0,004", u"0,00"},
                  {u"0001,10", u"1,10"}};
    for (const auto &n : numeri) {
        const QString testo = QString::fromUtf16(n.testo);
        SfondoControllo::Imposta(f->qta, 0x80000005);
        f->qta->setText(testo);
        f->lp.CampoLostFocus(f->qta);
        EXPECT_EQ(ColoreBGR::Uguali(SfondoControllo::Leggi(f->qta), 255), n.mostrato == nullptr) << testo.toStdString();
        if (n.mostrato) {
            EXPECT_EQ(f->qta->text(), QString::fromUtf16(n.mostrato)) << testo.toStdString();
        }
    }
}

// The check of fields taken as holding other texts (what a save is about to write there) judges
// those texts and leaves the fields, their texts and their colours as they were.
TEST_P(LinPagTest, FieldChecksOfTextsAboutToBeWritten)
{
    auto f = Finestra(1);
    ASSERT_EQ(f->lp.EseguiComando("Nuovo"), QString());
    struct Caso {
        const char *nome;
        QString pos, qta;                // the fields' own texts
        std::vector<std::pair<QWidget *, QString>> supposti;
        QString messaggio;
        bool qtaRossa;
    };
    const Caso casi[] = {
        {"nessun testo supposto", "5", "2", {}, QString(), false},
        {"nessun testo supposto, campo obbligatorio vuoto", "", "2", {}, QStringLiteral("Il campo Pos è obbligatorio"),
         false},
        {"campo obbligatorio vuoto, supposto pieno", "", "2", {{f->pos, "1"}, {f->id, "1"}}, QString(), false},
        {"campo obbligatorio pieno, supposto vuoto", "5", "2", {{f->pos, "  "}},
         QStringLiteral("Il campo Pos è obbligatorio"), false},
        {"numero buono supposto sbagliato", "5", "2", {{f->qta, "2x"}},
         QStringLiteral("Valore non numerico nel campo Quantità"), true},
        {"numero sbagliato supposto buono", "5", "2x", {{f->qta, "3"}}, QString(), false},
        {"numero supposto troppo lungo", "5", "2", {{f->qta, "12345"}},
         QStringLiteral("Il campo Quantità ammette al massimo 4 cifre intere"), true},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        SfondoControllo::Imposta(f->qta, 0x80000005);
        f->pos->setText(c.pos);
        f->id->setText(c.pos);
        f->qta->setText(c.qta);
        QList<QPair<const QWidget *, QString>> testi;
        for (const auto &[w, t] : c.supposti)
            testi.append({w, t});
        QVariant esito;
        EXPECT_EQ(f->lp.ControllaCampiCome(testi, &esito), c.messaggio);
        EXPECT_EQ(esito.toString(), c.messaggio);
        EXPECT_EQ(f->pos->text(), c.pos);
        EXPECT_EQ(f->id->text(), c.pos);
        EXPECT_EQ(f->qta->text(), c.qta);
        EXPECT_EQ(ColoreBGR::Uguali(SfondoControllo::Leggi(f->qta), f->lp.ColoreCampoErrato()), c.qtaRossa);
        // Without texts supposed, the same as the plain check.
        if (c.supposti.empty()) {
            EXPECT_EQ(f->lp.ControllaCampi(true), c.messaggio);
        }
    }
}

// A save stopped by fields already refused names each of them with its rule, not the first only;
// the keyboard goes to the first.
TEST_P(LinPagTest, EveryRefusedFieldIsNamed)
{
    auto f = Finestra(1);
    ASSERT_EQ(f->lp.EseguiComando("Nuovo"), QString());
    f->pos->setText(QStringLiteral("5"));
    f->id->setText(QStringLiteral("5"));
    f->descr->setText(QStringLiteral("x"));
    f->qta->setText(QStringLiteral("2"));
    SfondoControllo::Rifiuta(f->descr, f->lp.ColoreCampoErrato(), QStringLiteral("Testo non ammesso"));
    SfondoControllo::Rifiuta(f->qta, f->lp.ColoreCampoErrato(), QStringLiteral("Quantità negativa: valore non valido"));
    EXPECT_EQ(f->lp.ControllaCampi(true), QStringLiteral("Valore non valido nel campo Descrizione: Testo non ammesso\r\n"
                                                         "Quantità negativa: valore non valido"));
    SfondoControllo::Imposta(f->descr, 0x80000005);
    EXPECT_EQ(f->lp.ControllaCampi(true), QStringLiteral("Quantità negativa: valore non valido"));
}

TEST(LinPagDimensione, DigitsAndDecimalsMadeAsNumbers)
{
    EXPECT_DOUBLE_EQ(LinPag::DimensioneCampo(10, 3), 10.3);
    EXPECT_DOUBLE_EQ(LinPag::DimensioneCampo(-14, 2), -14.2);
    EXPECT_DOUBLE_EQ(LinPag::DimensioneCampo(-14, 9), -14.9);
    EXPECT_DOUBLE_EQ(LinPag::DimensioneCampo(10, 0), 10.0);
}

TEST_P(LinPagTest, CancelAsksUnlessMsgAnnIsN)
{
    auto f = Finestra(1);
    f->descr->setText("cambiata");
    QString testo;
    Modali::Rispondi(QStringLiteral("No"), &testo);
    EXPECT_EQ(f->lp.EseguiComando("Annulla"), QStringLiteral("Annulla"));
    EXPECT_EQ(testo, QStringLiteral("Annullo le modifiche?"));
    EXPECT_EQ(f->descr->text(), QStringLiteral("cambiata"));

    const QString vecchia = f->lp.LeggiOpzione("MsgAnn", 12);
    f->lp.ScriviOpzione("MsgAnn", 12, "N");
    EXPECT_EQ(f->lp.EseguiComando("Annulla"), QString());
    EXPECT_EQ(f->descr->text(), QStringLiteral("riga 1"));
    f->lp.ScriviOpzione("MsgAnn", 12, vecchia);
    EXPECT_EQ(f->lp.LeggiOpzione("MsgAnn"), QStringLiteral("S"));
}

// Every question whose "Sì" drops what was typed on the line answers Enter with the answer that
// keeps it: the change stays on screen and the line stays where it is.
TEST_P(LinPagTest, EnterOnAQuestionThatDropsTheChangeKeepsIt)
{
    const struct {
        const char *comando; // empty: the window's close
        const char *domanda;
    } casi[] = {
        {"Annulla", "Annullo le modifiche?"},
        {"Successiva", "La riga è stata modificata e non salvata.\nAbbandono le modifiche?"},
        {"", "La riga è stata modificata e non salvata.\nAbbandono le modifiche?"},
    };
    int volta = 0;
    for (const auto &c : casi) {
        SCOPED_TRACE(c.domanda);
        auto f = Finestra(2, QStringLiteral("anna%1").arg(++volta));
        f->show();
        f->descr->setText("cambiata");
        QString testo;
        bool chiuso = false;
        Modali::RispondiInvio(&testo, &chiuso);
        if (*c.comando)
            EXPECT_FALSE(f->lp.EseguiComando(QString::fromLatin1(c.comando)).isEmpty());
        else
            EXPECT_FALSE(f->lp.PuoChiudere());
        Modali::Dimentica();
        EXPECT_EQ(testo, QString::fromUtf8(c.domanda));
        EXPECT_TRUE(chiuso) << "Enter did not answer";
        EXPECT_EQ(f->descr->text(), QStringLiteral("cambiata"));
        EXPECT_EQ(f->contatore->text(), QStringLiteral("1 / 2"));
    }
}

TEST_P(LinPagTest, PendingChangesAskBeforeLeavingOrClosing)
{
    auto f = Finestra(2);
    EXPECT_EQ(f->lp.VerModifiche(true), QString());
    EXPECT_TRUE(f->lp.PuoChiudere());
    f->descr->setText("cambiata");
    EXPECT_EQ(f->lp.VerModifiche(true), QStringLiteral("Descrizione"));
    Modali::Rispondi(QStringLiteral("No"));
    EXPECT_FALSE(f->lp.PuoChiudere());
    Modali::Rispondi(QStringLiteral("No"));
    EXPECT_FALSE(f->lp.EseguiComando("Successiva").isEmpty());
    EXPECT_EQ(f->contatore->text(), QStringLiteral("1 / 2"));
    Modali::Rispondi(QStringLiteral("Sì"));
    EXPECT_EQ(f->lp.EseguiComando("Successiva"), QString());
    EXPECT_EQ(f->descr->text(), QStringLiteral("riga 2"));
    EXPECT_EQ(f->contatore->text(), QStringLiteral("2 / 2"));
    f->log.clear();
    EXPECT_EQ(f->lp.EseguiComando("Chiudi"), QString());
    EXPECT_EQ(f->log, (QStringList{"P0", "ChiudiFrm"}));
}

TEST_P(LinPagTest, ReadOnlyRefusesEveryWrite)
{
    auto f = Finestra(2);
    f->lp.ImpostaAbilRW(0);
    const QString prima = Tabella();
    for (const char *c : {"Nuovo", "Salva", "Cancella", "Duplica", "VarKey", "Incolla"})
        EXPECT_EQ(f->lp.EseguiComando(c), QStringLiteral("Sola visualizzazione: modifiche non consentite")) << c;
    EXPECT_EQ(Tabella(), prima);
    EXPECT_TRUE(f->descr->isReadOnly());
    EXPECT_FALSE(f->barra->actions().at(0)->isEnabled());
    // Moving still works.
    EXPECT_EQ(f->lp.EseguiComando("Fine"), QString());
    EXPECT_EQ(f->descr->text(), QStringLiteral("riga 2"));
}

TEST_P(LinPagTest, MultiRowDeleteByBookmarksAndOtherUsersUntouched)
{
    Riga(QStringLiteral("bruno"), 1, QStringLiteral("di bruno"));
    auto f = Finestra(4);
    EXPECT_EQ(f->griglia->model()->rowCount(), 4);
    f->griglia->selectionModel()->select(f->griglia->model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    f->griglia->selectionModel()->select(f->griglia->model()->index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(f->lp.SegnalibriSelezionati().size(), 3); // the current row 0 and rows 1 and 3
    // The row shown is always among those selected: a selection cleared keeps it, and the rows
    // 1 and 3 alone are picked from row 1.
    f->griglia->selectionModel()->clearSelection();
    EXPECT_EQ(f->lp.SegnalibriSelezionati().size(), 1);
    EXPECT_TRUE(f->griglia->selectionModel()->isRowSelected(0));
    EXPECT_EQ(f->lp.EseguiComando("Successiva"), QString());
    f->griglia->selectionModel()->clearSelection();
    f->griglia->selectionModel()->select(f->griglia->model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    f->griglia->selectionModel()->select(f->griglia->model()->index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_EQ(f->lp.SegnalibriSelezionati().size(), 2);
    EXPECT_EQ(f->lp.EseguiComando("Cancella"), QString());
    EXPECT_EQ(f->log.count(QStringLiteral("P19")), 2);
    EXPECT_EQ(Tabella(), QStringLiteral("anna|1|1|riga 1|2|04|01|0007\nanna|3|3|riga 3|2|04|01|0007\n"
                                        "bruno|1|1|di bruno|2|04|01|0007"));
    EXPECT_EQ(f->griglia->model()->rowCount(), 2);
}

TEST_P(LinPagTest, BookmarkFindKeysAndInsertion)
{
    auto f = Finestra(3);
    f->lp.EseguiComando("Successiva");
    EXPECT_EQ(f->lp.EseguiComando("Punta"), QString());
    EXPECT_TRUE(f->lp.VerBookmark(f->segnalibro));
    f->lp.EseguiComando("Inizio");
    EXPECT_FALSE(f->lp.VerBookmark(f->segnalibro));
    EXPECT_EQ(f->lp.EseguiComando("VaiA"), QString());
    EXPECT_EQ(f->descr->text(), QStringLiteral("riga 2"));
    EXPECT_EQ(f->lp.Trova(QStringLiteral("RIGA 3")), QString());
    EXPECT_EQ(f->descr->text(), QStringLiteral("riga 3"));
    EXPECT_EQ(f->lp.Trova(QStringLiteral("niente")), QStringLiteral("Nessuna riga trovata"));
    // Alt+letter names the button whose tip starts with it.
    EXPECT_EQ(f->lp.TastoPremuto('N'), QStringLiteral("Nuovo"));
    EXPECT_EQ(f->lp.TastoPremuto('V'), QStringLiteral("VaiA"));
    EXPECT_EQ(f->lp.TastoPremuto('Z'), QString());
    // Key fields are fixed on a stored row until "VarKey".
    EXPECT_TRUE(f->pos->isReadOnly());
    f->lp.EseguiComando("VarKey");
    EXPECT_FALSE(f->pos->isReadOnly());
    // Grid columns by name or by the field's title.
    EXPECT_EQ(f->lp.ColonnaNum("descr"), 3);
    EXPECT_EQ(f->lp.ColonnaNum("Quantità"), 4);
    f->lp.TitoloColonna("Qta", "Pezzi");
    EXPECT_EQ(f->lp.ColonnaNum("Pezzi"), 4);
    EXPECT_THROW(f->lp.LarghezzaColonna("Nessuna", 100), ErroreRT);

    // A new row inserted between rows: the window shifts the others, the list is read again in
    // its order and the new row is current.
    f->lp.EseguiComando("Nuovo");
    f->pos->setText("2");
    f->id->setText("9");
    Esegui("UPDATE Prova SET Pos = Pos + 1 WHERE Utente = 'anna' AND Pos >= 2");
    f->lp.InsDopo(1);
    f->lp.InsPrima(1);
    ASSERT_EQ(f->lp.EseguiComando("Salva"), QString());
    EXPECT_EQ(f->contatore->text(), QStringLiteral("2 / 4"));
    EXPECT_EQ(f->griglia->model()->data(f->griglia->model()->index(1, 3)).toString(), QStringLiteral("nuova"));
}

// A saved row shows in the grid what a new open of the list shows: the columns written, a
// default of the table the save did not write (taken back with the write, no statement more),
// and what the table's row does not hold (a computed, a renamed and a joined column), read
// again through the list's own statement by the row's key, one statement more per save (on
// PostgreSQL a new row comes back so in the addition's own statement).
TEST_P(LinPagTest, AfterASaveTheGridShowsTheRowAsANewOpenWould)
{
    Esegui("ALTER TABLE Prova ADD COLUMN Nota VARCHAR(10) DEFAULT 'vuota'");
    Esegui("CREATE TABLE Conti (Gruppo VARCHAR(2) NOT NULL, Mastro VARCHAR(2) NOT NULL, Conto VARCHAR(10) NOT NULL, "
           "Descr VARCHAR(40), PRIMARY KEY (Gruppo, Mastro, Conto))");
    Esegui("INSERT INTO Conti (Gruppo, Mastro, Conto, Descr) VALUES ('05', '02', '0033', 'Vendite'), "
           "('06', '03', '0044', 'Resi')");
    struct Caso {
        const char *nome;
        const char *sql;  // the user's filter and the order follow
        int istruzioni;   // per save, a new row's and an edit's (a new row's on PostgreSQL: 1)
        const char *mostrata; // a column the save cannot know, with what it shows after each save
        const char *primo, *secondo;
    };
    const Caso casi[] = {
        {"le colonne della tabella", "SELECT Utente, Pos, Id, Descr, Qta, Gruppo, Mastro, Conto, Nota FROM Prova", 1,
         "Nota", "vuota", "vuota"},
        {"una colonna calcolata e una rinominata",
         "SELECT Utente, Pos, Id, Descr, Qta, Gruppo, Mastro, Conto, Nota AS Annotazione, "
         "Gruppo || '-' || Mastro || '-' || Conto AS ContoRicavo FROM Prova",
         2, "ContoRicavo", "05-02-0033", "06-03-0044"},
        {"una colonna di un'altra tabella",
         "SELECT Prova.Utente, Prova.Pos, Prova.Id, Prova.Descr, Prova.Qta, Prova.Gruppo, Prova.Mastro, Prova.Conto, "
         "Conti.Descr AS DescrConto, Prova.Nota FROM Prova LEFT JOIN Conti ON Conti.Gruppo = Prova.Gruppo AND "
         "Conti.Mastro = Prova.Mastro AND Conti.Conto = Prova.Conto",
         2, "DescrConto", "Vendite", "Resi"},
    };
    int n = 0;
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        const QString utente = QStringLiteral("u%1").arg(++n);
        const QString sql = QString::fromLatin1(c.sql) + QStringLiteral(" WHERE Prova.Utente = ")
                            + FunzGen::LetteraleSql(utente) + QStringLiteral(" ORDER BY Prova.Pos");
        auto f = Finestra(1, utente);
        f->lp.ApriSql(sql, {}, true, 3);
        // The grid's row as text, and the same row in a list opened afresh.
        auto riga = [](FinestraProva &w, int r) {
            const QAbstractItemModel *m = w.griglia->model();
            QStringList celle;
            for (int k = 0; k < m->columnCount(); ++k)
                celle << m->headerData(k, Qt::Horizontal).toString() + u'=' + m->data(m->index(r, k)).toString();
            return celle.join(u'|');
        };
        auto fresca = [&] {
            auto w = std::make_unique<FinestraProva>();
            w->Lega(d->Db(), d->Chiave(), utente);
            w->lp.ApriSql(sql, {}, true, 3);
            return riga(*w, 1);
        };
        auto colonna = [&](const char *nome) {
            const QAbstractItemModel *m = f->griglia->model();
            return m->data(m->index(1, f->lp.ColonnaNum(QString::fromLatin1(nome)))).toString();
        };
        for (const auto &[conto, atteso] : {std::pair{"05-02-0033", c.primo}, std::pair{"06-03-0044", c.secondo}}) {
            SCOPED_TRACE(conto);
            // First a new row, then an edit of it.
            if (f->griglia->model()->rowCount() == 1) {
                f->lp.EseguiComando("Nuovo");
            } else {
                ASSERT_EQ(f->lp.Stato(), 1);
                f->descr->setText(QStringLiteral("cambiata"));
            }
            f->conto->setText(QString::fromLatin1(conto));
            const bool nuova = f->lp.Stato() == 2;
            ContatoreIstruzioni contatore(d->Db().Connessione(d->Chiave()));
            ASSERT_EQ(f->lp.EseguiComando("Salva"), QString());
            if (contatore.Attivo()) {
                // (PostgreSQL's first run of a statement sends its preparation apart.)
                const QStringList testi = contatore.Testi();
                // The save's own transaction (its begin and commit) is not counted.
                const auto inviate = std::count_if(testi.begin(), testi.end(), [](const QString &t) {
                    return !t.startsWith(QLatin1String("PREPARE ")) && !t.startsWith(QLatin1String("DEALLOCATE ")) &&
                           !t.startsWith(QLatin1String("BEGIN")) && t != QLatin1String("COMMIT");
                });
                EXPECT_EQ(inviate, nuova && GetParam() == Backend::PostgreSQL ? 1 : c.istruzioni)
                    << testi.join(" | ").toStdString();
            }
            ASSERT_EQ(f->griglia->model()->rowCount(), 2);
            EXPECT_EQ(colonna(c.mostrata), QString::fromLatin1(atteso));
            EXPECT_EQ(riga(*f, 1), fresca());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, LinPagTest, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace

// The search help: decoding by field type and the search window driven by the keyboard.
#include "platform/aiuti/QorAiuti.h"
#include "platform/errori/ErroreRT.h"
#include "platform/finestre/SfondoControllo.h"
#include "support/Leggibilita.h"
#include "support/ListaRicerca.h"
#include "support/TestDb.h"
#include "support/TestSupport.h"
#include "platform/aiuti/frmQorCerca.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTemporaryDir>
#include <QUuid>

namespace {

// A fresh company database per test on the engine under test, with the schema applied.
class QorAiutiTest : public ::testing::TestWithParam<TestSupport::Backend> {
protected:
    // Skipping returns from SetUp alone: the test body does not run, but TearDown still does, with
    // aiuti still null, which its reset accepts.
    void SetUp() override
    {
        db = std::make_unique<TestDb::Database>(GetParam());
        if (!db->Disponibile())
            GTEST_SKIP() << "nessun server PostgreSQL di prova";
        // The tests below count on exactly these four articles. A1 and B1 share a barcode, A2
        // alone is inactive, and Sconto comes as a value, as empty text and as NULL. Another row
        // here changes the row counts they expect, such as the 4 of the unfiltered list.
        esegui("INSERT INTO Articoli (Articolo, Descrizione, BarCode, Sconto, Inattivo) VALUES ('A1', 'Penna blu', '8001', '10', 'N')");
        esegui("INSERT INTO Articoli (Articolo, Descrizione, BarCode, Sconto, Inattivo) VALUES ('A2', 'Penna rossa', '8002', '', 'S')");
        esegui("INSERT INTO Articoli (Articolo, Descrizione, BarCode, Sconto, Inattivo) VALUES ('B1', 'Bloc notes', '8001', NULL, 'N')");
        // The code and the description carry "_" and "%", which SQL LIKE reads as wildcards, so
        // the search tests have a row where these must match as plain characters.
        esegui("INSERT INTO Articoli (Articolo, Descrizione, BarCode, Sconto, Inattivo) VALUES ('C_1', 'Cartella 50%', NULL, NULL, 'N')");
        esegui("INSERT INTO TabIva (Iva, Descrizione, Aliquota) VALUES ('22', 'Ordinaria', 22)");
        // An account's key is split over three columns but typed as one code: this row is
        // "0102003". Its Tipo is 3 and the next row's is 2, so a search by type must part them.
        esegui("INSERT INTO PianoConti (Gruppo, Mastro, Conto, Tipo, Descrizione, Localita, PartIva) VALUES "
               "('01', '02', '003', '3', 'Rossi Mario', 'Roma', '123')");
        esegui("INSERT INTO PianoConti (Gruppo, Mastro, Conto, Tipo, Descrizione, Localita, PartIva) VALUES "
               "('04', '01', '001', '2', 'Fornitore Spa', 'Milano', '456')");
        esegui("INSERT INTO LivGruppi (LivGruppo, Descrizione) VALUES ('TAGLIE', 'Taglia')");
        esegui("INSERT INTO LivGruppi (LivGruppo, Descrizione) VALUES ('COLORI', 'Colore')");
        esegui("INSERT INTO Livelli (Livello, Descrizione) VALUES ('M', 'Media')");
        esegui("INSERT INTO Livelli (Livello, Descrizione) VALUES ('NER', 'Nero')");
        // Each level belongs to one group, and A1 below takes TAGLIE as its first group and COLORI
        // as its second. M is therefore right for A1 only at level 1, and NER only at level 2.
        esegui("INSERT INTO LivComp (LivGruppo, Livello) VALUES ('TAGLIE', 'M')");
        esegui("INSERT INTO LivComp (LivGruppo, Livello) VALUES ('COLORI', 'NER')");
        esegui("UPDATE Articoli SET LivGruppo1 = 'TAGLIE', LivGruppo2 = 'COLORI' WHERE Articolo = 'A1'");
        esegui("INSERT INTO Listini (Listino, Descrizione, Ivato) VALUES ('01', 'Base', 'S')");
        esegui("INSERT INTO Listini (Listino, Descrizione, Ivato) VALUES ('02', 'Rivenditori', 'N')");
        // List 01 has two periods, 10 from January and 11 from June 2024, while list 02 begins in
        // 2025. A date in May 2024 must therefore find one list and the price 10.
        esegui("INSERT INTO ArtListini (Articolo, Listino, Livello1, Livello2, DataInizio, Prezzo, PrezzoLire) VALUES "
               "('A1', '01', '~ç~', '~ç~', '2024-01-01', 10, 19363)");
        esegui("INSERT INTO ArtListini (Articolo, Listino, Livello1, Livello2, DataInizio, Prezzo, PrezzoLire) VALUES "
               "('A1', '01', '~ç~', '~ç~', '2024-06-01', 11, 21299)");
        esegui("INSERT INTO ArtListini (Articolo, Listino, Livello1, Livello2, DataInizio, Prezzo, PrezzoLire) VALUES "
               "('A1', '02', '~ç~', '~ç~', '2025-01-01', 8, 15490)");
        // Same article, list and starting date as the first price row, but for the levels M and
        // NER. A search without levels must give 10 and not this 12.
        esegui("INSERT INTO ArtListini (Articolo, Listino, Livello1, Livello2, DataInizio, Prezzo, PrezzoLire) VALUES "
               "('A1', '01', 'M', 'NER', '2024-01-01', 12, 23235)");
        aiuti = std::make_unique<QorAiuti>();
        // 0xFFFFFF and 255 are the field backgrounds that DecodificaPerTipo reads back after a
        // found and a missing code. The helper is handed a pointer to the connection owned by db,
        // so db must outlive it.
        aiuti->Inizializza(nullptr, nullptr, nullptr, &db->Db(), db->Chiave(), QVariant(), 0xFFFFFF, 255, QStringLiteral("p"),
                           QStringLiteral("dd/mm/yyyy"));
    }
    void TearDown() override
    {
        // The helper goes first because it was given a pointer to the connection that db owns.
        aiuti.reset();
        db.reset();
    }
    // Runs on the same connection the helper uses. ColonneRicontrollateQuandoLaTabellaCambia needs
    // this, since it alters a table and expects the helper to notice.
    void esegui(const char *sql) { db->Db().EseguiSql(db->Chiave(), QString::fromUtf8(sql), 64); }
    // Runs f on the search window once it is open.
    static void allApertura(std::function<void(frmQorCerca *)> f)
    {
        // Must be called before Cerca, which does not return until its window closes. The zero
        // timer waits in the queue and fires inside the window's own event loop. f is copied into
        // the timer, but what f captures by reference must live until Cerca returns.
        QTimer::singleShot(0, [f] {
            auto *dlg = qobject_cast<frmQorCerca *>(QApplication::activeModalWidget());
            // ASSERT leaves only the lambda it stands in, not the test. For the same reason a
            // failed ASSERT inside f comes back here, and the window is then closed by the check
            // after the call.
            ASSERT_NE(dlg, nullptr);
            f(dlg);
            if (dlg->isVisible()) // a failed check must not leave the window open
                dlg->reject();
        });
    }
    // Declared before aiuti, so that even without TearDown the members would be destroyed in the
    // right order, the helper before its database.
    std::unique_ptr<TestDb::Database> db;
    std::unique_ptr<QorAiuti> aiuti;
    QLineEdit campo;
    QLabel descr;
};

// One decode and its outcome: atteso is -1 when the code is found or empty and 0 when it is
// missing. filtro is an SQL condition the record must also meet, so A2 is missing when inactive
// articles are filtered out.
struct CasoDecodifica {
    const char *tipo;
    QVariant tipoArg;
    const char *codice;
    const char *filtro;
    int atteso;
    const char *descrizione;
};

TEST_P(QorAiutiTest, DecodificaPerTipo)
{
    const CasoDecodifica casi[] = {
        {"Articolo", QVariant(), "A1", "", -1, "Penna blu"},
        {"Articolo", QVariant(), "a1", "", -1, "Penna blu"},       // codes ignore case
        {"Articolo", QVariant(), "  A1  ", "", -1, "Penna blu"},   // blanks around the code
        {"Articolo", QVariant(), "ZZ", "", 0, "** INESISTENTE **"},
        {"Articolo", QVariant(), "", "", -1, ""},                  // empty code: nothing to decode
        {"Articolo", QVariant(), "A2", "(upper(Inattivo)<>'S')", 0, "** INESISTENTE **"},
        {"ArticoloCod", QVariant(1), "8001", "", -1, "Penna blu"}, // same barcode twice: lowest code
        {"ArticoloCod", QVariant(0), "8001", "", 0, "** INESISTENTE **"},
        {"Iva", QVariant(), "22", "", -1, "Ordinaria"},
        {"Conto", QVariant(3), "0102003", "", -1, "Rossi Mario"},
        {"Conto", QVariant(3), "01-02-003", "", -1, "Rossi Mario"},
        {"Conto", QVariant(2), "0102003", "", 0, "** INESISTENTE **"}, // a customer is no supplier
        {"Conto", QVariant(QStringLiteral("-4")), "0401001", "", -1, "Fornitore Spa"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(std::string(c.tipo) + " " + c.codice);
        campo.setText(QString::fromUtf8(c.codice));
        // Text left from before, so that the empty code, which expects an empty description, shows
        // that Decodifica clears the label and does not merely leave it alone.
        descr.setText(QStringLiteral("prima"));
        QVariant campi;
        const int r = aiuti->Decodifica(QString::fromUtf8(c.tipo), &campo, &descr, c.tipoArg, 0, QString(), 0, campi,
                                        QString::fromUtf8(c.filtro));
        EXPECT_EQ(r, c.atteso);
        EXPECT_EQ(descr.text(), QString::fromUtf8(c.descrizione));
        // The background follows the result: an empty code keeps the normal colour like a found
        // one, and only a missing code gets 255.
        EXPECT_EQ(SfondoControllo::Leggi(&campo), c.atteso == -1 ? 0xFFFFFF : 255);
    }
}

TEST_P(QorAiutiTest, DecodificaRendeICampiNellaStessaForma)
{
    campo.setText(QStringLiteral("A1"));
    // campi goes in as column names and comes out as their values, in the order asked for and not
    // in the table's order. A list comes back as a list.
    QVariant campi = QVariantList{QStringLiteral("Sconto"), QStringLiteral("BarCode")};
    ASSERT_EQ(aiuti->Decodifica(QStringLiteral("Articolo"), &campo, &descr, QVariant(), 0, QString(), 0, campi, QString()), -1);
    EXPECT_EQ(campi.toList().value(0).toString(), QStringLiteral("10"));
    EXPECT_EQ(campi.toList().value(1).toString(), QStringLiteral("8001"));

    // A single name comes back as a single value, not as a list of one.
    QVariant uno = QStringLiteral("Aliquota");
    campo.setText(QStringLiteral("22"));
    ASSERT_EQ(aiuti->Decodifica(QStringLiteral("Iva"), &campo, &descr, QVariant(), 0, QString(), 0, uno, QString()), -1);
    EXPECT_DOUBLE_EQ(uno.toDouble(), 22.0);

    // A field name that is not a column of the table never reaches SQL.
    QVariant cattivo = QStringLiteral("Sconto; DROP TABLE Articoli");
    campo.setText(QStringLiteral("A1"));
    // The article exists, so the refusal comes from the column name alone. It is an exception, not
    // the 0 of a missing code.
    EXPECT_THROW(aiuti->Decodifica(QStringLiteral("Articolo"), &campo, &descr, QVariant(), 0, QString(), 0, cattivo, QString()),
                 ErroreRT);
}

TEST_P(QorAiutiTest, DecodificaEstELeggiRecord)
{
    QVariant dest, campi;
    EXPECT_EQ(aiuti->DecodificaEst(QStringLiteral("Articolo"), QStringLiteral("B1"), dest, QVariant(), 0, 0, 8,
                                   QStringLiteral("Sconto"), 0, campi, QString()),
              -1);
    // The type is checked as well as the text because an invalid QVariant also gives an empty
    // string from toString().
    EXPECT_EQ(dest.typeId(), QMetaType::QString); // a Null column read as text is the empty text
    EXPECT_EQ(dest.toString(), QString());
    EXPECT_EQ(aiuti->DecodificaEst(QStringLiteral("Articolo"), QStringLiteral("ZZ"), dest, QVariant(), 0, 0, 8,
                                   QStringLiteral("Sconto"), 0, campi, QString()),
              0);

    QVariant v;
    // The results run opposite to the decodes: here 0 means the record was read and any other
    // number is an error, while Decodifica and DecodificaEst give -1 for found and 0 for missing.
    EXPECT_EQ(aiuti->LeggiRecord(QStringLiteral("Articoli"), QStringLiteral("Articolo"), QStringLiteral("a1"),
                                 QStringLiteral("Descrizione"), v),
              0);
    EXPECT_EQ(v.toString(), QStringLiteral("Penna blu"));
    EXPECT_EQ(aiuti->LeggiRecord(QStringLiteral("Articoli"), QStringLiteral("Articolo"), QStringLiteral("A1"),
                                 QStringLiteral("Descrizione"), v, QStringLiteral("Inattivo = 'S'")),
              3021);
    // Names that are no table or no column are refused with an error number, where Decodifica
    // throws for a bad column.
    EXPECT_NE(aiuti->LeggiRecord(QStringLiteral("Articoli x"), QStringLiteral("Articolo"), QStringLiteral("A1"),
                                 QStringLiteral("Descrizione"), v),
              0);
    EXPECT_NE(aiuti->LeggiRecord(QStringLiteral("Articoli"), QStringLiteral("Articolo"), QStringLiteral("A1"),
                                 QStringLiteral("Nessuna"), v),
              0);
}

// The columns a decode or a record read names are checked again once the table changes
// through the connection: a column renamed away is refused, the new name is read.
TEST_P(QorAiutiTest, ColonneRicontrollateQuandoLaTabellaCambia)
{
    // Hands back campi, which Decodifica has overwritten with the column's value. A refused name
    // leaves through the exception, so the caller sees no value at all.
    const auto decodifica = [this](const char *colonna) {
        campo.setText(QStringLiteral("22"));
        QVariant campi = QString::fromUtf8(colonna);
        aiuti->Decodifica(QStringLiteral("Iva"), &campo, &descr, QVariant(), 0, QString(), 0, campi, QString());
        return campi;
    };
    const auto leggi = [this](const char *colonna, QVariant &v) {
        return aiuti->LeggiRecord(QStringLiteral("TabIva"), QStringLiteral("Iva"), QStringLiteral("22"),
                                  QString::fromUtf8(colonna), v);
    };
    QVariant v;
    // Twice, so that the second round meets whatever the first one kept about the table's columns,
    // and the rename below finds the helper already used on the old ones.
    for (int volta = 0; volta < 2; ++volta) {
        EXPECT_DOUBLE_EQ(decodifica("Aliquota").toDouble(), 22.0);
        EXPECT_EQ(leggi("Aliquota", v), 0);
    }
    esegui("ALTER TABLE TabIva RENAME COLUMN Aliquota TO Percentuale");
    // The same stale name fails in two ways: the decode throws, the record read returns 3265. A
    // list of columns kept from before the rename would let it through to SQL.
    EXPECT_THROW(decodifica("Aliquota"), ErroreRT);
    EXPECT_EQ(leggi("Aliquota", v), 3265);
    EXPECT_DOUBLE_EQ(decodifica("Percentuale").toDouble(), 22.0);
    // ASSERT, because v was already filled with 22 by the rounds above: without a successful read
    // the comparison after it would prove nothing.
    ASSERT_EQ(leggi("Percentuale", v), 0);
    EXPECT_DOUBLE_EQ(v.toDouble(), 22.0);
}

TEST_P(QorAiutiTest, CercaConLaTastieraSceglieIlCodice)
{
    campo.setText(QStringLiteral("pen"));
    allApertura([](frmQorCerca *dlg) {
        // F3 opened it on the description, filtered by what was typed in the field.
        EXPECT_EQ(dlg->filtro()->text(), QStringLiteral("pen"));
        // Both "Penna blu" and "Penna rossa" begin with "pen". The inactive A2 is listed too,
        // because no filter is passed to Cerca.
        EXPECT_EQ(dlg->vista()->model()->rowCount(), 2);
        // The first row, A1, is current when the window opens, so one Down reaches A2 and Return
        // takes it.
        QTest::keyClick(dlg->filtro(), Qt::Key_Down);
        QTest::keyClick(dlg->filtro(), Qt::Key_Return);
    });
    int scelto = 0;
    // The key code chooses the column searched: 114 opens on the description, 113 on the code. The
    // call blocks until the window closes, and scelto and the returned value then tell whether a
    // row was taken.
    const QVariant r = aiuti->Cerca(QStringLiteral("Articolo"), &campo, &descr, 114, nullptr, QVariant(), scelto, 0,
                                    QString(), QString());
    EXPECT_NE(scelto, 0);
    EXPECT_EQ(r.toInt(), -1);
    EXPECT_EQ(campo.text(), QStringLiteral("A2"));
    EXPECT_EQ(descr.text(), QStringLiteral("Penna rossa"));
    // The chosen record stays readable after the window is gone, by plain column name or with the
    // table's name in front.
    EXPECT_EQ(aiuti->UltimoRitorno()->RetVal(QStringLiteral("BarCode")).toString(), QStringLiteral("8002"));
    EXPECT_EQ(aiuti->UltimoRitorno()->RetVal(QStringLiteral("Articoli.Sconto")).toString(), QString());
}

// The article search on F3: the description a cashier reads stands whole on one line, the other
// columns as wide as what they hold, and the description takes the width left over.
TEST_P(QorAiutiTest, LaDescrizioneIntera)
{
    // A description much longer than those of the fixture, so that its column has to claim width
    // from the others to show it whole.
    esegui("INSERT INTO Articoli (Articolo, Descrizione, BarCode, Inattivo) VALUES ('ABB0001', "
           "'Maglietta girocollo uomo in cotone pettinato, manica corta', '8009910000010', 'N')");
    campo.setText(QString());
    allApertura([](frmQorCerca *dlg) {
        QTableView *v = dlg->vista();
        // Taken once and read again after the filter has changed, so the window must refill this
        // model and not put another in its place.
        const QAbstractItemModel *m = v->model();
        // The columns are found by their titles, and -1 marks one not found. The two ASSERTs stop
        // there, before an index of -1 could reach the width checks.
        int descrizione = -1, codice = -1;
        for (int c = 0; c < m->columnCount(); ++c) {
            const QString titolo = m->headerData(c, Qt::Horizontal).toString();
            if (titolo == u"Descrizione")
                descrizione = c;
            else if (titolo == u"BarCode")
                codice = c;
        }
        ASSERT_GE(descrizione, 0);
        ASSERT_GE(codice, 0);
        // The same checks run on the open, the filtered and the widened window, since the widths
        // must be worked out anew each time. Nothing is carried from one call to the next.
        const auto controlla = [&](const char *quando) {
            SCOPED_TRACE(quando);
            EXPECT_FALSE(v->wordWrap());
            // The barcode's width starts from what its header needs, because the title can be
            // wider than every value below it. The description starts from 0, as only its texts
            // are measured.
            int largo = 0, codiceLargo = v->horizontalHeader()->sectionSizeHint(codice);
            for (int r = 0; r < m->rowCount(); ++r) {
                largo = std::max(largo, v->fontMetrics().horizontalAdvance(m->index(r, descrizione).data().toString()));
                codiceLargo =
                    std::max(codiceLargo, v->fontMetrics().horizontalAdvance(m->index(r, codice).data().toString()));
            }
            // Whole, with its cell's margins.
            EXPECT_GE(v->columnWidth(descrizione), largo + 2 * v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin));
            // The barcode as wide as it needs, not the rest of the list.
            EXPECT_LE(v->columnWidth(codice), codiceLargo + 30);
            EXPECT_GT(v->columnWidth(descrizione), v->columnWidth(codice));
            // Together they fill the list, no wider: nothing to scroll sideways.
            int insieme = 0;
            for (int c = 0; c < m->columnCount(); ++c)
                if (!v->isColumnHidden(c))
                    insieme += v->columnWidth(c);
            EXPECT_LE(insieme, v->viewport()->width());
            // Two pixels of slack for rounding: in a viewport of 600 the visible columns may add
            // up to between 598 and 600.
            EXPECT_GE(insieme, v->viewport()->width() - 2);
            EXPECT_EQ(v->horizontalScrollBar()->maximum(), 0);
            // A row of the default height shows that no text was wrapped onto a second line.
            EXPECT_EQ(v->rowHeight(0), v->verticalHeader()->defaultSectionSize());
        };
        controlla("aperta");
        SalvaFigura(dlg, QStringLiteral("ricerca_articoli.png"));
        QTest::keyClicks(dlg->filtro(), QStringLiteral("mag"));
        QCoreApplication::processEvents(); // the list read for the keys typed
        // Only the article added above begins with "mag", so the widths are now measured on one
        // long description.
        EXPECT_EQ(m->rowCount(), 1);
        controlla("filtrata");
        // A wider window: the description takes the room. Widened to the screen's edge, no
        // further: a window wider than the screen is brought back inside it while it opens.
        const int prima = v->columnWidth(descrizione);
        // The room left between the window with its frame and the usable width of the screen.
        const int piu = dlg->screen()->availableGeometry().width() - dlg->frameGeometry().width();
        // With less room than this, the 10 pixels allowed below would be too large a part of the
        // growth being checked.
        ASSERT_GE(piu, 50) << "no room on the screen to widen the window";
        dlg->resize(dlg->width() + piu, dlg->height());
        QApplication::processEvents();
        // All the added width must go to the description, but for 10 pixels. If it was 300 wide
        // and the window grew by 200, it must now be at least 490.
        EXPECT_GE(v->columnWidth(descrizione), prima + piu - 10);
        controlla("allargata");
        QTest::keyClick(dlg->filtro(), Qt::Key_Escape);
    });
    int scelto = 0;
    aiuti->Cerca(QStringLiteral("Articolo"), &campo, &descr, 114, nullptr, QVariant(), scelto, 0, QString(), QString());
    EXPECT_EQ(scelto, 0);
}

// Each key typed draws the list once, already with the widths of the records it lists: nothing
// drawn again on a later turn of the loop. Records of different widths, so that the columns
// change from key to key.
TEST_P(QorAiutiTest, OgniTastoDisegnaLElencoUnaVolta)
{
    // The two articles pull the widths in opposite ways: this one has the longer description, the
    // next one the longer code and barcode. Going from "maglie" to "maglia" therefore leaves
    // different widths to compute.
    esegui("INSERT INTO Articoli (Articolo, Descrizione, BarCode, Inattivo) VALUES ('ABB0001', 'Maglietta girocollo "
           "uomo in cotone', '8009910000010', 'N')");
    esegui("INSERT INTO Articoli (Articolo, Descrizione, BarCode, Inattivo) VALUES ('ABB00002', 'Maglia', "
           "'80099100000270000', 'N')");
    campo.setText(QString());
    allApertura([](frmQorCerca *dlg) {
        QTableView *v = dlg->vista();
        struct Pitture : QObject {
            int n = 0;
            bool eventFilter(QObject *, QEvent *e) override
            {
                // Adds one for a paint and nothing for other events. The false that follows lets
                // each event go on to the list, which would otherwise never be drawn.
                n += e->type() == QEvent::Paint;
                return false;
            }
        } pitture;
        // An item view draws its rows on its viewport, so that is the widget whose paints are
        // counted, not the view itself.
        v->viewport()->installEventFilter(&pitture);
        struct Tasto {
            Qt::Key tasto;
            const char *testo; // the filter after the key
            int righe;
        };
        // "magli" fits both added articles, "maglie" only the first and "maglia" only the second.
        // Deleting must bring the rows back one step at a time, until the empty filter lists the
        // four articles of the fixture and the two added here.
        for (const Tasto &t : {Tasto{Qt::Key_M, "m", 2}, Tasto{Qt::Key_A, "ma", 2}, Tasto{Qt::Key_G, "mag", 2},
                               Tasto{Qt::Key_L, "magl", 2}, Tasto{Qt::Key_I, "magli", 2}, Tasto{Qt::Key_E, "maglie", 1},
                               Tasto{Qt::Key_Backspace, "magli", 2}, Tasto{Qt::Key_A, "maglia", 1},
                               Tasto{Qt::Key_Backspace, "magli", 2}, Tasto{Qt::Key_Backspace, "magl", 2},
                               Tasto{Qt::Key_Backspace, "mag", 2}, Tasto{Qt::Key_Backspace, "ma", 2},
                               Tasto{Qt::Key_Backspace, "m", 2}, Tasto{Qt::Key_Backspace, "", 6}}) {
            SCOPED_TRACE(t.testo);
            // Cleared for each key, so that paints from opening the window or from the key before
            // are not counted.
            pitture.n = 0;
            QTest::keyClick(dlg->filtro(), t.tasto);
            // Every event the key leaves, to the last one the loop would run.
            for (int i = 0; i < 5; ++i)
                QApplication::processEvents();
            ASSERT_EQ(dlg->filtro()->text(), QString::fromLatin1(t.testo));
            EXPECT_EQ(v->model()->rowCount(), t.righe);
            // Exactly one, even when a key leaves the same rows listed: none would mean the key
            // was not drawn, and two that the widths were corrected after a first drawing.
            EXPECT_EQ(pitture.n, 1);
            // The columns fill the list as they now stand: nothing to scroll sideways.
            int insieme = 0;
            for (int c = 0; c < v->model()->columnCount(); ++c)
                if (!v->isColumnHidden(c))
                    insieme += v->columnWidth(c);
            EXPECT_LE(insieme, v->viewport()->width());
            EXPECT_GE(insieme, v->viewport()->width() - 2);
            EXPECT_EQ(v->horizontalScrollBar()->maximum(), 0);
        }
        // The counter is local to this lambda, so it is taken off the viewport before the lambda
        // ends and the window closes.
        v->viewport()->removeEventFilter(&pitture);
        QTest::keyClick(dlg->filtro(), Qt::Key_Escape);
    });
    int scelto = 0;
    aiuti->Cerca(QStringLiteral("Articolo"), &campo, &descr, 114, nullptr, QVariant(), scelto, 0, QString(), QString());
    EXPECT_EQ(scelto, 0);
}

TEST_P(QorAiutiTest, CercaFiltraMentreSiScrive)
{
    campo.setText(QString());
    allApertura([](frmQorCerca *dlg) {
        // An empty field means no filter, so every article of the fixture is listed.
        EXPECT_EQ(dlg->vista()->model()->rowCount(), 4);
        // Typing in the list goes to the filter; % and _ are plain characters.
        dlg->vista()->setFocus();
        // The keys are sent to the list and not to the filter box. The check on the filter's text
        // shows that they were passed on and not used up by the list.
        QTest::keyClicks(dlg->vista(), QStringLiteral("c_"));
        QCoreApplication::processEvents(); // the list read for the keys typed
        EXPECT_EQ(dlg->filtro()->text(), QStringLiteral("c_"));
        EXPECT_EQ(dlg->vista()->model()->rowCount(), 1);
        // The keypad's Enter chooses like Return, and with no arrow pressed it takes the first
        // row.
        QTest::keyClick(dlg->filtro(), Qt::Key_Enter);
    });
    int scelto = 0;
    aiuti->Cerca(QStringLiteral("Articolo"), &campo, &descr, 113, nullptr, QVariant(), scelto, 0, QString(), QString());
    EXPECT_EQ(campo.text(), QStringLiteral("C_1"));
}

// What a search window lists for a text typed a key at a time: the rows whose searched column
// begins with it, whatever the case of either, every character taken as it is ("%", "_" and "\\"
// too), in the column's order without regard to case.
TEST_P(QorAiutiTest, RicercaPerInizioSenzaRiguardoAlleMaiuscole)
{
    esegui("INSERT INTO Articoli (Articolo, Descrizione, Inattivo) VALUES ('a3', 'PENNA verde', 'N')");
    // Read as a LIKE pattern, "cartella 5_" would match this row and "Cartella 50%" alike. Taken
    // as plain text it must list this one only.
    esegui("INSERT INTO Articoli (Articolo, Descrizione, Inattivo) VALUES ('C%2', 'Cartella 5_ rossa', 'N')");
    // The doubled backslash is C++ escaping: the stored code is D, one backslash and 1.
    esegui("INSERT INTO Articoli (Articolo, Descrizione, Inattivo) VALUES ('D\\1', 'cartella\\dorso', 'N')");
    // "@" comes just before "A", and "[" between "Z" and "a": a code compared without regard to
    // case reads a capital as its small letter, "e[1" lies between "e@" and "eA".
    esegui("INSERT INTO Articoli (Articolo, Descrizione, Inattivo) VALUES ('E@1', 'chiocciola', 'N')");
    esegui("INSERT INTO Articoli (Articolo, Descrizione, Inattivo) VALUES ('E[1', 'quadra', 'N')");
    esegui("INSERT INTO Articoli (Articolo, Descrizione, Inattivo) VALUES ('EA1', 'lettera', 'N')");
    // The small initial tells the two orders apart: without regard to case "rossetti" comes before
    // "Rossi", while a plain byte order would put the capital first.
    esegui("INSERT INTO PianoConti (Gruppo, Mastro, Conto, Tipo, Descrizione) VALUES ('01', '02', '010', '3', "
           "'rossetti Anna')");
    struct Caso {
        const char *tipo;
        QVariant tipoArg;
        int tasto;
        const char *testo;
        const char *attese; // the keys of the rows listed, in order, divided by spaces
    };
    // The expected order is that of the searched column, not of the code. "cartella 5" lists C_1
    // before C%2 because "Cartella 50%" precedes "Cartella 5_ rossa", although the codes alone
    // would sort the other way. Likewise "010200" begins the joined key 0102003 but not 0102010.
    const Caso casi[] = {
        {"Articolo", QVariant(), 113, "A", "A1 A2 a3"},
        {"Articolo", QVariant(), 113, "a", "A1 A2 a3"},
        {"Articolo", QVariant(), 113, "A3", "a3"},
        {"Articolo", QVariant(), 113, "c_", "C_1"},
        {"Articolo", QVariant(), 113, "c%", "C%2"},
        {"Articolo", QVariant(), 113, "%", ""},
        {"Articolo", QVariant(), 113, "_", ""},
        {"Articolo", QVariant(), 113, "d\\", "D\\1"},
        {"Articolo", QVariant(), 113, "1", ""}, // a beginning, not a part
        {"Articolo", QVariant(), 113, "e@", "E@1"},
        {"Articolo", QVariant(), 113, "E", "E@1 E[1 EA1"},
        {"Articolo", QVariant(), 113, "ea", "EA1"},
        {"Articolo", QVariant(), 114, "penna", "A1 A2 a3"},
        {"Articolo", QVariant(), 114, "PENNA R", "A2"},
        {"Articolo", QVariant(), 114, "Penna V", "a3"},
        {"Articolo", QVariant(), 114, "enna", ""},
        {"Articolo", QVariant(), 114, "cartella 5", "C_1 C%2"},
        {"Articolo", QVariant(), 114, "cartella 50%", "C_1"},
        {"Articolo", QVariant(), 114, "cartella 5_", "C%2"},
        {"Articolo", QVariant(), 114, "cartella 5%", ""},
        {"Articolo", QVariant(), 114, "CARTELLA\\", "D\\1"},
        {"Conto", QVariant(3), 113, "0102", "01|02|003 01|02|010"},
        {"Conto", QVariant(3), 113, "010200", "01|02|003"},
        {"Conto", QVariant(3), 114, "ROSS", "01|02|010 01|02|003"},
        {"Conto", QVariant(3), 114, "rossi", "01|02|003"},
        {"Conto", QVariant(3), 114, "fornitore", ""}, // a supplier among the customers
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::string(c.tipo) + " " + std::to_string(c.tasto) + " " + c.testo);
        campo.setText(QString());
        QStringList elencate;
        const QString testo = QString::fromUtf8(c.testo);
        // Capturing by reference works because Cerca, later in the same round, returns only after
        // this has run.
        allApertura([&](frmQorCerca *dlg) {
            // Typed into the window a key at a time, as a cashier types.
            for (const QChar ch : testo)
                QTest::keyClicks(dlg->filtro(), QString(ch));
            QCoreApplication::processEvents();
            // An account's key is its first three columns.
            const int ultima = QByteArray(c.tipo) == "Conto" ? 2 : 0;
            // Each listed row is a text with its cells divided by "|". Keeping cells 0 to 2 gives
            // "01|02|003" for an account, and keeping cell 0 gives "A1" for an article.
            for (const QString &r : RigheDellaLista(dlg))
                elencate << r.section(u'|', 0, ultima);
            QTest::keyClick(dlg->filtro(), Qt::Key_Escape);
        });
        int scelto = 0;
        aiuti->Cerca(QString::fromUtf8(c.tipo), &campo, &descr, c.tasto, nullptr, c.tipoArg, scelto, 0, QString(),
                     QString());
        EXPECT_EQ(elencate.join(u' '), QString::fromUtf8(c.attese));
    }
}

TEST_P(QorAiutiTest, ChiusoSenzaSceltaLasciaIlCampo)
{
    campo.setText(QStringLiteral("A"));
    descr.setText(QStringLiteral("descrizione di prima"));
    allApertura([](frmQorCerca *dlg) {
        // Moves the current row before leaving, so that Esc is shown to drop a row that was only
        // highlighted.
        QTest::keyClick(dlg->filtro(), Qt::Key_Down);
        QTest::keyClick(dlg->filtro(), Qt::Key_Escape);
    });
    // Starts from a value that is not 0, so the check below shows that Cerca itself writes 0 when
    // nothing is chosen.
    int scelto = 7;
    const QVariant r = aiuti->Cerca(QStringLiteral("Articolo"), &campo, &descr, 113, nullptr, QVariant(), scelto, 0,
                                    QString(), QString());
    EXPECT_EQ(scelto, 0);
    EXPECT_EQ(r.toInt(), 0);
    EXPECT_EQ(campo.text(), QStringLiteral("A"));
    EXPECT_EQ(descr.text(), QStringLiteral("descrizione di prima"));
}

TEST_P(QorAiutiTest, InvioSuElencoVuotoDiceInesistenteSoloSeRichiesto)
{
    for (int retZero : {0, 1}) {
        SCOPED_TRACE(retZero);
        // ovLeggiPar gives access to the stored parameter itself, so this assignment sets it. It
        // has to be done before Cerca, which answers Enter on an empty list according to it.
        aiuti->UltimoRitorno()->ovLeggiPar(QStringLiteral("retzerorec")) = retZero;
        campo.setText(QStringLiteral("XYZ"));
        descr.setText(QString());
        allApertura([](frmQorCerca *dlg) {
            EXPECT_EQ(dlg->vista()->model()->rowCount(), 0);
            QTest::keyClick(dlg->filtro(), Qt::Key_Return);
            if (dlg->isVisible()) // Enter did nothing: leave with Esc
                QTest::keyClick(dlg->filtro(), Qt::Key_Escape);
        });
        int scelto = 0;
        const QVariant r = aiuti->Cerca(QStringLiteral("Articolo"), &campo, &descr, 113, nullptr, QVariant(), scelto,
                                        0, QString(), QString());
        EXPECT_EQ(scelto, 0);
        // With the parameter on, Enter closes the window and returns 1, which differs from the -1
        // of a choice and the 0 of Esc. scelto stays 0 either way, so a caller must look at the
        // returned value to tell the cases apart.
        EXPECT_EQ(r.toInt(), retZero ? 1 : 0);
        EXPECT_EQ(descr.text(), retZero ? QStringLiteral("** INESISTENTE **") : QString());
        EXPECT_EQ(campo.text(), QStringLiteral("XYZ"));
    }
}

TEST_P(QorAiutiTest, ColonnePersonaliControllateSullaTabella)
{
    campo.setText(QString());
    QStringList viste;
    allApertura([&viste](frmQorCerca *dlg) {
        // The model may hold columns that the list hides, so only the visible ones are gathered.
        for (int c = 0; c < dlg->vista()->model()->columnCount(); ++c)
            if (!dlg->vista()->isColumnHidden(c))
                viste << dlg->vista()->model()->headerData(c, Qt::Horizontal).toString();
        QTest::keyClick(dlg->filtro(), Qt::Key_Escape);
    });
    int scelto = 0;
    aiuti->Cerca(QStringLiteral("Articolo"), &campo, &descr, 113, nullptr, QVariant(), scelto, 0,
                 QStringLiteral("Descrizione,Nessuna,1;DROP TABLE Articoli,Sconto"), QString());
    // Names that are not columns of the table are dropped without an error, unlike in Decodifica,
    // which throws. The code column comes first although the list passed in does not name it.
    EXPECT_EQ(viste, (QStringList{QStringLiteral("Articolo"), QStringLiteral("Descrizione"), QStringLiteral("Sconto")}));
}

TEST_P(QorAiutiTest, ContoSceltoPerCodiceNelTipo)
{
    campo.setText(QStringLiteral("01"));
    allApertura([](frmQorCerca *dlg) {
        // The supplier is kept out twice, by its type and by its code beginning 04.
        EXPECT_EQ(dlg->vista()->model()->rowCount(), 1); // only customers, code beginning 01
        QTest::keyClick(dlg->filtro(), Qt::Key_Return);
    });
    int scelto = 0;
    aiuti->Cerca(QStringLiteral("Conto"), &campo, &descr, 113, nullptr, QVariant(3), scelto, 0, QString(), QString());
    // The field receives the three parts of the key joined without separators, the form Decodifica
    // accepts.
    EXPECT_EQ(campo.text(), QStringLiteral("0102003"));
    EXPECT_EQ(descr.text(), QStringLiteral("Rossi Mario"));
}

TEST_P(QorAiutiTest, EventiDellaFinestra)
{
    int menu = 0;
    QString prim, sec;
    // The handlers hold references to locals of this test, so no search may run on this helper
    // once the test body has ended.
    QObject::connect(aiuti->Collegamento(), &QorAiuto::ClsMainMenuFrm, [&] { ++menu; });
    QObject::connect(aiuti->Collegamento(), &QorAiuto::LanciaKeyPrim, [&](const QString &k) { prim = k; });
    QObject::connect(aiuti->Collegamento(), &QorAiuto::LanciaKeySec, [&](const QString &k) { sec = k; });
    campo.setText(QStringLiteral("B"));
    allApertura([](frmQorCerca *dlg) { QTest::keyClick(dlg->filtro(), Qt::Key_G, Qt::ControlModifier); });
    int scelto = 0;
    aiuti->Cerca(QStringLiteral("Articolo"), &campo, &descr, 113, nullptr, QVariant(), scelto, 0, QString(), QString());
    // Ctrl+G reports the table and the key of the current row, B1 being the only code that begins
    // with "B". It is not a choice: the field keeps what was typed.
    EXPECT_EQ(prim, QStringLiteral("Articoli"));
    EXPECT_EQ(sec, QStringLiteral("B1"));
    EXPECT_EQ(campo.text(), QStringLiteral("B"));
    // Ctrl+M raises the other signal, once, and also leaves without a choice.
    allApertura([](frmQorCerca *dlg) { QTest::keyClick(dlg->filtro(), Qt::Key_M, Qt::ControlModifier); });
    aiuti->Cerca(QStringLiteral("Articolo"), &campo, &descr, 113, nullptr, QVariant(), scelto, 0, QString(), QString());
    EXPECT_EQ(menu, 1);
    EXPECT_EQ(scelto, 0);
}

TEST_P(QorAiutiTest, LivelliDelGruppoDellArticolo)
{
    QLineEdit articolo(QStringLiteral("a1"));
    struct Caso {
        int livello;
        const char *codice;
        int atteso;
    };
    // The number picks the article's first or second group, and the level must belong to that
    // group: M is found at 1 and missing at 2, NER the reverse. "ner" in small letters is found as
    // well.
    for (const Caso &c : {Caso{1, "M", -1}, Caso{1, "NER", 0}, Caso{2, "ner", -1}, Caso{2, "M", 0}}) {
        SCOPED_TRACE(std::to_string(c.livello) + c.codice);
        campo.setText(QString::fromUtf8(c.codice));
        QVariant campi;
        // The article as a field, as the line windows pass it.
        const QVariant tipo = QVariantList{QVariant::fromValue<QObject *>(&articolo), c.livello};
        EXPECT_EQ(aiuti->Decodifica(QStringLiteral("Livello"), &campo, &descr, tipo, 0, QString(), 0, campi, QString()),
                  c.atteso);
    }
}

TEST_P(QorAiutiTest, ListiniDellArticoloAllaData)
{
    campo.setText(QStringLiteral("A1"));
    // For this search the second control is the price box of the caller, so its text must come
    // through the choice unchanged.
    descr.setText(QStringLiteral("9,99"));
    QStringList listini;
    allApertura([&listini](frmQorCerca *dlg) {
        for (int r = 0; r < dlg->vista()->model()->rowCount(); ++r)
            listini << dlg->vista()->model()->index(r, 0).data().toString();
        QTest::keyClick(dlg->filtro(), Qt::Key_Return);
    });
    int scelto = 0;
    // Levels of the line left empty (no level), no third value, the document date.
    const QVariant filtro = QVariantList{QString(), QString(), QVariant(), QStringLiteral("10/05/2024")};
    // The date is read day first, as in the format given to Inizializza: 10 May 2024 falls in the
    // period priced 10. Read as 5 October it would give 11.
    aiuti->Cerca(QStringLiteral("ArtListino"), &campo, &descr, 113, nullptr, filtro, scelto, 0, QString(), QString());
    // The period in force for each list: list 02 starts later.
    EXPECT_EQ(listini, QStringList{QStringLiteral("01")});
    // ASSERT, since the values read below are those of a chosen row and mean nothing if none was
    // taken.
    ASSERT_NE(scelto, 0);
    EXPECT_DOUBLE_EQ(aiuti->UltimoRitorno()->RetVal(QStringLiteral("Prezzo")).toDouble(), 10);
    EXPECT_DOUBLE_EQ(aiuti->UltimoRitorno()->RetVal(QStringLiteral("PrezzoLire")).toDouble(), 19363);
    // A column of the joined price list is read with the prefix "Listino", although its table is
    // called Listini.
    EXPECT_EQ(aiuti->UltimoRitorno()->RetVal(QStringLiteral("Listino.Ivato")).toString(), QStringLiteral("S"));
    // The article stays; the price box is the caller's to fill.
    EXPECT_EQ(campo.text(), QStringLiteral("A1"));
    EXPECT_EQ(descr.text(), QStringLiteral("9,99"));
}

// Runs every test of the fixture once for each engine, with the engine in the test's name. An
// engine whose database is not available is skipped in SetUp and does not fail.
INSTANTIATE_TEST_SUITE_P(Backends, QorAiutiTest, ::testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace

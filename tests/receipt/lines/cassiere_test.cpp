// The lines window as a cashier works it by keyboard: the grid shows each saved line with its
// article's description and only the columns a cashier reads, under readable titles; the window
// holds its texts at its own size; after a refused save the typing goes to the field the
// message names; leaving a line with unsaved changes asks once.
#include "RigaDiProva.h"

#include "platform/finestre/Controlli.h"
#include "platform/finestre/Twips.h"
#include "platform/linpag/LinPag.h"
#include "support/FuocoVisibile.h"
#include "support/Leggibilita.h"
#include "support/TastiAlt.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QDir>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QToolBar>

namespace {

class Cassiere : public CassaCasalinghi {
protected:
    // The grid's cell of the row and column.
    QString Cella(int riga, const char *colonna) const
    {
        const QAbstractItemModel *m = f->dbgRiga->model();
        return m->data(m->index(riga, f->ogLinPag()->ColonnaNum(QString::fromLatin1(colonna)))).toString();
    }
    // Back to the first saved line, from a new line with nothing typed.
    static void ButtonInizio(frmVendulDett &w) { ASSERT_EQ(w.ButtonComando(QStringLiteral("Inizio")).toString(), QString()); }
    void Clic(const char *chiave)
    {
        QAction *a = Controlli::Azione(f->tolLinPag, QLatin1String(chiave));
        ASSERT_TRUE(a);
        QTest::mouseClick(f->tolLinPag->widgetForAction(a), Qt::LeftButton);
    }
};

// A line typed and saved shows its article's description in the grid at once, as a new
// opening of the window would; a saved line whose article changes shows the new one.
TEST_P(Cassiere, SavedLineShowsItsArticleDescription)
{
    auto &w = Cassa();
    Articolo(QStringLiteral("TAZ"));
    ASSERT_EQ(QApplication::focusWidget(), w.txt(30));
    Tasto(Qt::Key_F10);
    ASSERT_EQ(w.dbgRiga->model()->rowCount(), 1);
    EXPECT_EQ(Cella(0, "Articolo"), QStringLiteral("TAZ"));
    EXPECT_EQ(Cella(0, "DescrArticolo"), QStringLiteral("Tazza da tè"));
    // The account shown joined by the query, as the field shows it.
    EXPECT_EQ(Cella(0, "ContoRicavo"), QStringLiteral("04-01-000099"));
    Articolo(QStringLiteral("PIA"));
    Tasto(Qt::Key_F10);
    ASSERT_EQ(w.dbgRiga->model()->rowCount(), 2);
    EXPECT_EQ(Cella(1, "DescrArticolo"), QStringLiteral("Piatto fondo"));

    // The first line changed to the other article, saved with the toolbar.
    ButtonInizio(w);
    Articolo(QStringLiteral("PIA"));
    ASSERT_EQ(w.ButtonComando(QStringLiteral("Salva")).toString(), QString());
    EXPECT_EQ(Cella(0, "Articolo"), QStringLiteral("PIA"));
    EXPECT_EQ(Cella(0, "DescrArticolo"), QStringLiteral("Piatto fondo"));
}

// A code that names no article is shown as such beside its field, on a new line and on a
// saved one: never with the description of the article typed or stored before it.
TEST_P(Cassiere, AnUnknownArticleShowsNoOtherArticlesDescription)
{
    auto &w = Cassa();
    Articolo(QStringLiteral("TAZ"));
    ASSERT_EQ(w.txt(26)->text(), QStringLiteral("Tazza da tè"));
    Articolo(QStringLiteral("NONCE"));
    EXPECT_EQ(w.txt(26)->text(), QStringLiteral("** INESISTENTE **")) << "new line";
    Articolo(QStringLiteral("TAZ"));
    Tasto(Qt::Key_F10);
    ASSERT_EQ(w.dbgRiga->model()->rowCount(), 1);
    ButtonInizio(w);
    ASSERT_EQ(w.txt(26)->text(), QStringLiteral("Tazza da tè"));
    Articolo(QStringLiteral("NONCE"));
    EXPECT_EQ(w.txt(26)->text(), QStringLiteral("** INESISTENTE **")) << "saved line";
}

// The grid shows what a cashier reads, in this order, under readable titles; the line's keys,
// user, kind and counter-values stay out of it.
TEST_P(Cassiere, GridShowsTheCashiersColumnsUnderTitles)
{
    auto &w = Cassa();
    Articolo(QStringLiteral("TAZ"));
    Tasto(Qt::Key_F10);
    QStringList mostrate;
    const QAbstractItemModel *m = w.dbgRiga->model();
    const QHeaderView *h = w.dbgRiga->horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int i = h->logicalIndex(v);
        if (!w.dbgRiga->isColumnHidden(i))
            mostrate << m->headerData(i, Qt::Horizontal).toString();
    }
    const QStringList attese = {
        QStringLiteral("Articolo"),   QStringLiteral("Descr Articolo"), QStringLiteral("Quantità"),
        QStringLiteral("Val Unitario"), QStringLiteral("Val Unitario Scont"), QStringLiteral("Val Totale"),
        QStringLiteral("Sconto Tot"), QStringLiteral("Iva"),            QStringLiteral("Conto Ricavo")};
    EXPECT_EQ(mostrate.join(QStringLiteral(" | ")).toStdString(), attese.join(QStringLiteral(" | ")).toStdString());
    for (const char *interna : {"Utente", "RigDet", "RigLiv", "TipoRiga", "Descrizione", "ValLire", "ValEuro", "UM",
                                "FatCon", "PercIva", "GruppoVen", "MastroVen", "ContoVen", "CopiaTaglia", "Colli",
                                "NotaSopraStamp", "NotaSottoStamp", "Lunghezza", "Larghezza", "Altezza", "ScontoCli",
                                "ScontoArt", "ScontoTab", "ScontoQuant", "FlScontoPag", "Promozione", "Omaggio",
                                "RigLivRAEE", "NotaSopra", "NotaSotto"})
        EXPECT_TRUE(w.dbgRiga->isColumnHidden(w.ogLinPag()->ColonnaNum(QString::fromLatin1(interna)))) << interna;
    // Widths as the window gives them at most (the description gives way to the room), never
    // narrower than the title.
    EXPECT_LE(w.dbgRiga->columnWidth(w.ogLinPag()->ColonnaNum(QStringLiteral("DescrArticolo"))), Twips::aPixel(4500));
    for (int i = 0; i < h->count(); ++i)
        if (!w.dbgRiga->isColumnHidden(i)) {
            EXPECT_GE(w.dbgRiga->columnWidth(i), h->sectionSizeHint(i)) << m->headerData(i, Qt::Horizontal).toString().toStdString();
        }
    // Read again (the toolbar's refresh), the grid keeps all this.
    Clic("Aggiorna");
    EXPECT_TRUE(w.dbgRiga->isColumnHidden(w.ogLinPag()->ColonnaNum(QStringLiteral("RigDet"))));
    EXPECT_TRUE(w.dbgRiga->isColumnHidden(w.ogLinPag()->ColonnaNum(QStringLiteral("UM"))));
    EXPECT_FALSE(w.dbgRiga->isColumnHidden(w.ogLinPag()->ColonnaNum(QStringLiteral("Articolo"))));
}

// Every column the grid shows ends within its width, the amount included: nothing to scroll to.
TEST_P(Cassiere, EveryGridColumnShowsWholeOrScrollsIntoView)
{
    auto &w = Cassa();
    Articolo(QStringLiteral("TAZ"));
    Tasto(Qt::Key_F10);
    QCoreApplication::processEvents();
    QTableView *g = w.dbgRiga;
    const QHeaderView *h = g->horizontalHeader();
    for (int i = 0; i < h->count(); ++i)
        if (!g->isColumnHidden(i))
            EXPECT_LE(h->sectionPosition(i) + h->sectionSize(i), g->viewport()->width())
                << g->model()->headerData(i, Qt::Horizontal).toString().toStdString();
    EXPECT_EQ(g->horizontalScrollBar()->maximum(), 0);
}

// A stored line whose price and amount are wider than their fields (saved at another till, or
// before the fields refused them) shows them whole, in a smaller font, never without their first
// digits; the grid writes the line's total formatted as the field does.
TEST_P(Cassiere, AStoredLineWiderThanItsFieldsIsShownWhole)
{
    auto &w = Cassa();
    Articolo(QStringLiteral("TAZ"));
    Tasto(Qt::Key_F10);
    ASSERT_EQ(w.dbgRiga->model()->rowCount(), 1);
    Esegui("UPDATE VenduliniDett SET Qta = 10, ValUnitario = 99999999999.5, ValUnitarioScont = 99999999999.5, "
           "ValTotale = 999999999995");
    Clic("Aggiorna");
    ButtonInizio(w);
    w.grab();
    EXPECT_TRUE(w.txt(60)->text().startsWith(QStringLiteral("99.999.999.999,5"))) << w.txt(60)->text().toStdString();
    EXPECT_EQ(w.txt(70)->text(), QStringLiteral("999.999.999.995,00"));
    EXPECT_EQ(Leggibilita::TestiTagliati(&w), "");
    EXPECT_EQ(Cella(0, "ValTotale"), w.txt(70)->text());
    EXPECT_EQ(Cella(0, "ValUnitario"), w.txt(60)->text());
}

// Every caption, button and check box holds its text at the window's own size, no two controls
// cover each other, and the fields hold the longest codes and amounts of a receipt.
TEST_P(Cassiere, ReadableAtItsOwnSize)
{
    auto &w = Cassa();
    w.txt(630)->setText(QStringLiteral("01-02-000001"));
    w.Lab(630)->setText(QStringLiteral("Cliente di passaggio"));
    Articolo(QStringLiteral("TAZ"));
    for (const char *ricerca : {"Ricerca per Codice (F9)", "Ricerca per Codice a Barre (F9)"}) {
        w.ComTipoRic->setText(QString::fromUtf8(ricerca));
        EXPECT_EQ(Leggibilita::TestiTagliati(&w), "") << ricerca;
    }
    EXPECT_EQ(Leggibilita::Sovrapposti(&w), "");
    EXPECT_EQ(Leggibilita::CampiStretti({{w.txt(610), QStringLiteral("10/05/2024")},
                                         {w.txt(630), QStringLiteral("01-02-000001")},
                                         {w.txt(160), QStringLiteral("04-01-000099")},
                                         {w.txt(20), QStringLiteral("8000000000017")},
                                         {w.txt(30), QStringLiteral("99.999,99")},
                                         {w.txt(60), QStringLiteral("99.999,999")},
                                         {w.txt(70), QStringLiteral("999.999,99")},
                                         {w.txt(80), QStringLiteral("10+5+2,5")}}),
              "");
    // Set VENDULINI_PNG_DIR to look at the window.
    if (qEnvironmentVariableIsSet("VENDULINI_PNG_DIR"))
        w.grab().save(QDir(qEnvironmentVariable("VENDULINI_PNG_DIR")).filePath(QStringLiteral("righe_cassiere.png")));
}

// F10 on a line without quantity is refused with the field's name; the focus is on that field,
// so that the next keys fill it and the next F10 saves the line.
TEST_P(Cassiere, TypingAfterARefusedSaveGoesToTheNamedField)
{
    auto &w = Cassa();
    Articolo(QStringLiteral("TAZ"));
    ASSERT_EQ(QApplication::focusWidget(), w.txt(30));
    w.txt(30)->selectAll();
    Tasto(Qt::Key_Delete);
    Tasto(Qt::Key_F10);
    EXPECT_EQ(Messaggio(), QStringLiteral("Il campo Quantità è obbligatorio"));
    EXPECT_EQ(w.dbgRiga->model()->rowCount(), 0);
    EXPECT_EQ(QApplication::focusWidget(), w.txt(30));
    Tasti(QStringLiteral("3"));
    EXPECT_EQ(w.txt(30)->text(), QStringLiteral("3"));
    Tasto(Qt::Key_F10);
    ASSERT_EQ(w.dbgRiga->model()->rowCount(), 1);
    EXPECT_EQ(Cella(0, "Qta"), QStringLiteral("3,00"));
    EXPECT_EQ(Cella(0, "DescrArticolo"), QStringLiteral("Tazza da tè"));
}

// Alt+S, pressed as a keyboard sends it (the letter as the key's text), saves the line and
// starts the next one, wherever the focus is; the letter lands in no field of the new line.
TEST_P(Cassiere, AltSSavesAndTypesNothing)
{
    for (const int campo : {30, 60, 80}) {
        SCOPED_TRACE(campo);
        auto &w = Cassa();
        Articolo(QStringLiteral("TAZ"));
        w.txt(campo)->setFocus(Qt::TabFocusReason);
        QWidget *fuoco = QApplication::focusWidget();
        ASSERT_EQ(fuoco, w.txt(campo));
        QTest::sendKeyEvent(QTest::Press, fuoco, Qt::Key_S, QStringLiteral("s"), Qt::AltModifier);
        QTest::sendKeyEvent(QTest::Release, QApplication::focusWidget(), Qt::Key_S, QStringLiteral("s"), Qt::AltModifier);
        ASSERT_EQ(w.dbgRiga->model()->rowCount(), 1);
        EXPECT_EQ(w.ogLinPag()->Stato(), 2);
        for (const int n : {20, 30, 60, 80})
            EXPECT_FALSE(w.txt(n)->text().contains(u's', Qt::CaseInsensitive)) << n << ": " << w.txt(n)->text().toStdString();
        f.reset();
        Esegui("DELETE FROM VenduliniDett");
    }
}

// Every Alt command of the lines window, and a letter no command takes, pressed as a keyboard
// sends it in the quantity of a typed line and of a saved line shown: no letter in any field.
TEST_P(Cassiere, AltCommandsTypeNothing)
{
    using C = Cassiere;
    const TastiAlt::Caso<C> finestre[] = {
        {"RigaNuova",
         [this](C &) -> QWidget * {
             Esegui("DELETE FROM VenduliniDett");
             auto &w = Cassa();
             Articolo(QStringLiteral("TAZ"));
             return &w;
         },
         "EOXWLKB12"},
        {"RigaSalvata",
         [this](C &) -> QWidget * {
             Esegui("DELETE FROM VenduliniDett");
             auto &w = Cassa();
             Articolo(QStringLiteral("TAZ"));
             Tasto(Qt::Key_F10);
             ButtonInizio(w);
             w.txt(30)->setFocus(Qt::TabFocusReason);
             return &w;
         },
         "EOXWLKB12"},
    };
    TastiAlt::Tabella(*this, finestre, [this] {
        f.reset();
        TastiAlt::ChiudiTutte();
        // The boxes the commands open are theirs.
        inattesi.clear();
    });
}

// After a message box closes the lines window has the keyboard again, in the field it had, so
// that the next keys are the cashier's: Alt+A on a typed line asks "Annullo le modifiche?",
// and after "No" the digits typed fill the quantity.
TEST_P(Cassiere, AfterABoxTheWindowHasTheKeyboardAgain)
{
    auto &w = Cassa();
    Articolo(QStringLiteral("TAZ"));
    ASSERT_EQ(QApplication::focusWidget(), w.txt(30));
    QString testo;
    Risposta(QStringLiteral("No"), &testo);
    QTest::sendKeyEvent(QTest::Press, w.txt(30), Qt::Key_A, QStringLiteral("a"), Qt::AltModifier);
    QTest::sendKeyEvent(QTest::Release, w.txt(30), Qt::Key_A, QStringLiteral("a"), Qt::AltModifier);
    EXPECT_EQ(testo, QStringLiteral("Annullo le modifiche?"));
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), &w);
    ASSERT_EQ(QApplication::focusWidget(), w.txt(30));
    QCoreApplication::processEvents();
    EXPECT_EQ(FuocoVisibile::Colore(&w), "");
    w.txt(30)->selectAll();
    Tasti(QStringLiteral("4"));
    EXPECT_EQ(w.txt(30)->text(), QStringLiteral("4"));
}

// A new line with a description and a price but no article: the save refused for the article,
// then Alt+A answered "No" changes nothing (price, discounted price, amount stay); the long
// description, once left, shows its beginning.
TEST_P(Cassiere, AnsweringNoToTheUndoQuestionChangesNothing)
{
    auto &w = Cassa();
    const QString descrizione = QStringLiteral("Servizio di consegna a domicilio con montaggio e ritiro dell'usato");
    w.txt(23)->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), w.txt(23));
    Tasti(descrizione);
    w.txt(60)->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), w.txt(60));
    EXPECT_EQ(w.txt(23)->cursorPosition(), 0);
    w.txt(60)->selectAll();
    Tasti(QStringLiteral("3,50"));
    Tasto(Qt::Key_Tab);
    const QStringList prima{w.txt(60)->text(), w.Lab(180)->text(), w.txt(70)->text()};
    ASSERT_FALSE(prima[0].isEmpty());
    ASSERT_FALSE(prima[2].isEmpty());
    Tasto(Qt::Key_F10);
    EXPECT_EQ(Messaggio(), QStringLiteral("Il campo Articolo è obbligatorio"));
    EXPECT_EQ(w.dbgRiga->model()->rowCount(), 0);
    QString testo;
    Risposta(QStringLiteral("No"), &testo);
    QWidget *campo = QApplication::focusWidget();
    ASSERT_TRUE(campo);
    QTest::sendKeyEvent(QTest::Press, campo, Qt::Key_A, QStringLiteral("a"), Qt::AltModifier);
    QTest::sendKeyEvent(QTest::Release, campo, Qt::Key_A, QStringLiteral("a"), Qt::AltModifier);
    EXPECT_EQ(testo, QStringLiteral("Annullo le modifiche?"));
    QCoreApplication::processEvents();
    EXPECT_EQ((QStringList{w.txt(60)->text(), w.Lab(180)->text(), w.txt(70)->text()}), prima);
    EXPECT_EQ(w.txt(23)->text(), descrizione);
    EXPECT_EQ(w.txt(23)->cursorPosition(), 0);
}

// The article field has the keyboard as the window opens and is entered: the focus colour, and
// what is typed is the article alone. Up and Down between the lines leave the field that has
// the keyboard in the focus colour.
TEST_P(Cassiere, TheFieldWithTheKeyboardShowsIt)
{
    auto &w = Cassa();
    ASSERT_EQ(QApplication::focusWidget(), w.txt(20));
    EXPECT_EQ(FuocoVisibile::Entrato(&w), "");
    Tasti(QStringLiteral("TAZ"));
    Tasto(Qt::Key_Tab);
    Tasto(Qt::Key_F10);
    Articolo(QStringLiteral("PIA"));
    Tasto(Qt::Key_F10);
    ASSERT_EQ(w.dbgRiga->model()->rowCount(), 2);
    const struct {
        Qt::Key tasto;
        const char *articolo;
    } mosse[] = {{Qt::Key_Up, "PIA"}, {Qt::Key_Up, "TAZ"}, {Qt::Key_Down, "PIA"}};
    for (const auto &m : mosse) {
        SCOPED_TRACE(m.articolo);
        Tasto(m.tasto);
        QCoreApplication::processEvents();
        EXPECT_EQ(w.txt(20)->text(), QString::fromLatin1(m.articolo));
        EXPECT_EQ(FuocoVisibile::Colore(&w), "");
    }
}

// Leaving a line with unsaved changes through the toolbar asks "Abbandono le modifiche?" once:
// the close the answer starts does not ask again.
TEST_P(Cassiere, UnsavedChangesAskedOnceWhenLeaving)
{
    struct Caso {
        const char *nome;
        bool nuova;         // a new line typed, else the saved line changed
        const char *chiave; // the toolbar's button
        std::vector<const char *> risposte; // the boxes that open, in order, and their answer
    };
    const Caso casi[] = {
        {"new line, Chiudi", true, "Chiudi", {"Sì"}},
        {"new line, Esci Annullando", true, "EsciNoSalva", {"Sì", "OK"}},
        {"changed line, Chiudi", false, "Chiudi", {"Sì"}},
        {"changed line, refused", false, "Chiudi", {"No"}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        auto &w = Cassa();
        Articolo(QStringLiteral("TAZ"));
        Tasto(Qt::Key_F10);
        ASSERT_EQ(w.dbgRiga->model()->rowCount(), 1);
        if (c.nuova) {
            Articolo(QStringLiteral("PIA"));
        } else {
            ButtonInizio(w);
            w.txt(30)->setFocus(Qt::TabFocusReason);
            w.txt(30)->selectAll();
            Tasti(QStringLiteral("7"));
        }
        std::vector<QString> testi(c.risposte.size());
        for (size_t i = 0; i < c.risposte.size(); ++i)
            Risposta(QString::fromUtf8(c.risposte[i]), &testi[i]);
        Clic(c.chiave);
        EXPECT_TRUE(testi.front().contains(QStringLiteral("Abbandono le modifiche?"))) << testi.front().toStdString();
        for (size_t i = 1; i < testi.size(); ++i)
            EXPECT_FALSE(testi[i].contains(QStringLiteral("Abbandono"))) << testi[i].toStdString();
        // Nothing else was asked, and the window went or stayed as answered.
        EXPECT_EQ(inattesi.join(u'\n').toStdString(), "");
        inattesi.clear();
        EXPECT_EQ(w.isVisible(), QString::fromUtf8(c.risposte.front()) == QStringLiteral("No"));
        f.reset();
        Esegui("DELETE FROM VenduliniDett");
    }
}

INSTANTIATE_TEST_SUITE_P(Backend, Cassiere, testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

} // namespace

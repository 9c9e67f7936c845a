// The lines window after its questions about a line being entered: an answer that keeps the
// line (a click on another line answered "No" or its box closed, leaving without the lines
// answered "Annulla") gives the keyboard back to the field the cashier was in, entered again
// (the focus colour, its text selected) so that typing goes on there; an answer that gives the
// line up takes it off the screen, and nothing of it is stored afterwards.
#include "RigaDiProva.h"

#include "platform/finestre/Controlli.h"
#include "platform/linpag/LinPag.h"
#include "support/FuocoVisibile.h"

#include <QAction>
#include <QTableView>
#include <QToolBar>

namespace {

class DomandeTastiera : public CassaDiProva {
protected:
    DomandeTastiera() : CassaDiProva(kNegozioCasalinghi, "04-01-000099") {}

    // Two stored lines of TAZ, and a new line after them with "PIA" typed into its article
    // field, not yet left: the keyboard is in that field.
    void NuovaRigaDigitata()
    {
        for (int i = 1; i <= 2; ++i)
            Esegui(QStringLiteral("INSERT INTO VenduliniDett (Utente, RigLiv, RigDet, TipoRiga, Articolo, Descrizione, "
                                  "Qta, ValUnitario, ValUnitarioScont, ValTotale, Omaggio, Iva, PercIva, UM, FatCon, "
                                  "GruppoVen, MastroVen, ContoVen, FlScontoPag, Promozione, CopiaTaglia) VALUES "
                                  "('cassa1', %1, %1, 'A', '%2', 'r%1', 1, 4, 4, 4, 'N', '22', 22, 'PZ', 1, "
                                  "'04', '01', '000099', 'S', 'N', 0)")
                       .arg(i)
                       .arg(QStringLiteral("TAZ")));
        auto &w = Cassa();
        ASSERT_EQ(w.ButtonComando(QStringLiteral("Nuovo")).toString(), QString());
        QCoreApplication::processEvents();
        w.txt(20)->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), w.txt(20));
        ASSERT_EQ(w.ogLinPag()->Stato(), 2);
        Tasti(QStringLiteral("PIA"));
    }
    // A click on a stored line of the grid (from 1).
    void ClicRiga(int linea)
    {
        QTableView *g = f->dbgRiga;
        const QModelIndex i = g->model()->index(linea - 1, f->ogLinPag()->ColonnaNum(QStringLiteral("Articolo")));
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(i).center());
    }
public:
    // For the cases' steps, which reach the test through a reference to this class.
    void ClicBarra(const char *chiave)
    {
        QAction *a = Controlli::Azione(f->tolLinPag, QLatin1String(chiave));
        ASSERT_TRUE(a);
        QTest::mouseClick(f->tolLinPag->widgetForAction(a), Qt::LeftButton);
    }
    // Alt with a letter as a keyboard sends it, where the keyboard is.
    void Alt(char lettera)
    {
        QWidget *fuoco = ConTastiera();
        ASSERT_TRUE(fuoco);
        const auto tasto = static_cast<Qt::Key>(QChar::fromLatin1(lettera).toUpper().unicode());
        const QString testo(QChar::fromLatin1(lettera).toLower());
        QTest::sendKeyEvent(QTest::Press, fuoco, tasto, testo, Qt::AltModifier);
        QWidget *ora = QApplication::focusWidget();
        QTest::sendKeyEvent(QTest::Release, ora ? ora : fuoco, tasto, testo, Qt::AltModifier);
    }
protected:
    // The stored lines' articles in their order.
    QString Memorizzate()
    {
        RecDat rd;
        const QString h = rd.Apri(goDbase, gsNomeDb, QString(),
                                  QStringLiteral("SELECT Articolo FROM VenduliniDett WHERE Utente = 'cassa1' ORDER BY "
                                                 "RigDet, RigLiv"),
                                  true, RecDat::Snapshot);
        QStringList out;
        for (; !rd.Fine(h); rd.Successivo(h))
            out << rd.LeggiCampo(h, QStringLiteral("Articolo")).toString();
        rd.Chiudi(h);
        return out.join(u' ');
    }
    // The keyboard back in the article field after the question, entered again; typing goes
    // there.
    void TastieraNelCampoArticolo()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        // The window in front again as the box goes.
        Davanti();
        EXPECT_EQ(QApplication::focusWidget(), f->txt(20))
            << (QApplication::focusWidget() ? FuocoVisibile::Nome(QApplication::focusWidget()) : "none");
        EXPECT_EQ(FuocoVisibile::Entrato(f.get()), "");
        EXPECT_EQ(T(20), QStringLiteral("PIA"));
        Tasti(QStringLiteral("TAZ"));
        EXPECT_EQ(T(20), QStringLiteral("TAZ"));
    }
};

// A click on another line while a new line is being entered, the question answered so that
// the line stays: the keyboard is back in the article field, whose text is selected.
TEST_P(DomandeTastiera, AClickRefusedGivesTheKeyboardBackToTheFieldBeingTyped)
{
    // "~": no button of the box, which is closed by its window's close.
    for (const char *risposta : {"No", "\n", "~"}) {
        SCOPED_TRACE(risposta);
        Esegui("DELETE FROM VenduliniDett");
        NuovaRigaDigitata();
        QString domanda;
        Risposta(QString::fromUtf8(risposta), &domanda);
        ClicRiga(1);
        EXPECT_TRUE(domanda.contains(QStringLiteral("Abbandono le modifiche?"))) << domanda.toStdString();
        EXPECT_EQ(f->ogLinPag()->Stato(), 2);
        TastieraNelCampoArticolo();
        f.reset();
    }
}

// Leaving without the lines (Alt+E, or the toolbar's button) answered "Annulla": the keyboard
// is back in the field it was in.
TEST_P(DomandeTastiera, LeavingRefusedGivesTheKeyboardBack)
{
    struct Caso {
        const char *nome;
        std::function<void(DomandeTastiera &)> esci;
    };
    const Caso casi[] = {
        {"Alt+E", [](DomandeTastiera &t) { t.Alt('e'); }},
        {"toolbar", [](DomandeTastiera &t) { t.ClicBarra("EsciNoSalva"); }},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Esegui("DELETE FROM VenduliniDett");
        NuovaRigaDigitata();
        QString abbandono, esci;
        Risposta(QStringLiteral("No"), &abbandono);
        c.esci(*this);
        EXPECT_TRUE(abbandono.contains(QStringLiteral("Abbandono le modifiche?"))) << abbandono.toStdString();
        TastieraNelCampoArticolo();
        // The line saved, then the same with nothing pending: the exit question itself.
        Tasto(Qt::Key_Tab);
        Tasto(Qt::Key_F10);
        QCoreApplication::processEvents();
        ASSERT_EQ(Memorizzate(), QStringLiteral("TAZ TAZ TAZ"));
        f->txt(20)->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        // Nothing pending: only the exit question, answered "Annulla".
        Risposta(QStringLiteral("Annulla"), &esci);
        c.esci(*this);
        EXPECT_EQ(esci, QStringLiteral("Confermi Uscita SENZA SALVATAGGIO dei Dettagli"));
        ASSERT_TRUE(f->isVisible());
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        Davanti();
        EXPECT_EQ(QApplication::focusWidget(), f->txt(20));
        EXPECT_EQ(FuocoVisibile::Entrato(f.get()), "");
        esci.clear();
        Tasti(QStringLiteral("PIA"));
        Risposta(QStringLiteral("Sì"));
        Risposta(QStringLiteral("Annulla"), &esci);
        c.esci(*this);
        EXPECT_EQ(esci, QStringLiteral("Confermi Uscita SENZA SALVATAGGIO dei Dettagli"));
        ASSERT_TRUE(f->isVisible());
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        Davanti();
        // The line given up is gone from the fields; the keyboard is in a field, entered.
        EXPECT_NE(T(20), QStringLiteral("PIA"));
        EXPECT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(FuocoVisibile::Entrato(f.get()), "");
        Tasto(Qt::Key_F10);
        QCoreApplication::processEvents();
        EXPECT_EQ(Memorizzate(), QStringLiteral("TAZ TAZ TAZ"));
        EXPECT_EQ(inattesi.join(u'\n').toStdString(), "");
        inattesi.clear();
        f.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Backend, DomandeTastiera, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace

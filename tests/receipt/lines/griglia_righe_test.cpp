// The lines window's grid and the line its fields show, worked with the mouse and the keys a
// cashier uses: the grid's current row is always the line in the fields (after a refused move,
// past the first page, with a new line open), lines apart are picked with Ctrl+click and then
// cut, copied or deleted together, and the bookmark follows its line through re-reads.
#include "RigaDiProva.h"

#include "platform/linpag/LinPag.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTableView>

namespace {

class GrigliaRighe : public CassaDiProva {
protected:
    GrigliaRighe() : CassaDiProva(kNegozioCasalinghi, "04-01-000099") {}

public:
    // For the cases' steps, which reach the test through a reference to this class.
    using CassaDiProva::Tasto;
    // n stored lines: line i sells i pieces of its article (TAZ and PIA in turn) for 10 × i,
    // described "ri".
    void Linee(int n)
    {
        for (int i = 1; i <= n; ++i)
            Esegui(QStringLiteral("INSERT INTO VenduliniDett (Utente, RigLiv, RigDet, TipoRiga, Articolo, Descrizione, "
                                  "Qta, ValUnitario, ValUnitarioScont, ValTotale, Omaggio, Iva, PercIva, UM, FatCon, "
                                  "GruppoVen, MastroVen, ContoVen, FlScontoPag, Promozione, CopiaTaglia) VALUES "
                                  "('cassa1', %1, %1, 'A', '%2', 'r%1', %1, 10, 10, %3, 'N', '22', 22, 'PZ', 1, "
                                  "'04', '01', '000099', 'S', 'N', 0)")
                       .arg(i)
                       .arg(i % 2 ? QStringLiteral("TAZ") : QStringLiteral("PIA"))
                       .arg(10 * i));
    }
    // The stored lines in their order: "position:description:quantity".
    QString Memorizzate()
    {
        RecDat rd;
        const QString h = rd.Apri(goDbase, gsNomeDb, QString(),
                                  QStringLiteral("SELECT RigDet, Descrizione, Qta FROM VenduliniDett WHERE Utente = "
                                                 "'cassa1' ORDER BY RigDet, RigLiv"),
                                  true, RecDat::Snapshot);
        QStringList out;
        for (; !rd.Fine(h); rd.Successivo(h))
            out << rd.LeggiCampo(h, QStringLiteral("RigDet")).toString() + u':' +
                       rd.LeggiCampo(h, QStringLiteral("Descrizione")).toString() + u':' +
                       QString::number(FunzGen::ANumero(rd.LeggiCampo(h, QStringLiteral("Qta"))));
        rd.Chiudi(h);
        return out.join(u' ');
    }
    // What the window shows of the line: "fields <line>:<description> counter <c / n> grid
    // <current row> [<selected rows>]", rows counted from 1 as the lines are; a new line's
    // fields show "new".
    QString Mostra()
    {
        frmVendulDett &w = *f;
        QStringList scelte;
        QList<int> righe;
        for (const QModelIndex &i : w.dbgRiga->selectionModel()->selectedRows())
            righe << i.row() + 1;
        std::sort(righe.begin(), righe.end());
        for (int r : righe)
            scelte << QString::number(r);
        const QModelIndex corrente = w.dbgRiga->currentIndex();
        const QString campi = w.ogLinPag()->Stato() == 2 ? QStringLiteral("new")
                                                           : T(10) + u':' + T(23);
        return QStringLiteral("fields %1 counter %2 grid %3 [%4]")
            .arg(campi, w.txtRiga->text(), corrente.isValid() ? QString::number(corrente.row() + 1) : QStringLiteral("-"),
                 scelte.join(u','));
    }
    // True when the grid's current row is wholly in sight.
    bool InVista() const
    {
        const QModelIndex i = f->dbgRiga->currentIndex();
        return i.isValid() && f->dbgRiga->viewport()->rect().contains(f->dbgRiga->visualRect(i));
    }
    // A click on a line of the grid (from 1), on its article cell.
    void Clic(int linea, Qt::KeyboardModifiers tasti = {})
    {
        QTableView *g = f->dbgRiga;
        const QModelIndex i = g->model()->index(linea - 1, f->ogLinPag()->ColonnaNum(QStringLiteral("Articolo")));
        g->scrollTo(i);
        QTest::mouseClick(g->viewport(), Qt::LeftButton, tasti, g->visualRect(i).center());
    }
    // A field entered with the mouse, its text replaced by what is typed, left with Tab.
    void Scrivi(int campo, const QString &testo)
    {
        QLineEdit *e = f->txt(campo);
        QTest::mouseClick(e, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), e);
        e->selectAll();
        QTest::keyClicks(e, testo);
        QTest::keyClick(e, Qt::Key_Tab);
    }
    // Alt with a letter, as a keyboard sends it, to what has the keyboard in the window.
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
};

// A line changed and not saved, then a click on another line: "No" keeps the grid on the
// changed line, whose change stays in the fields; "Sì" drops the change and moves to the line
// clicked. Either way Alt+C then deletes the one line the grid and the fields show, and the
// lines are numbered 1 … n again.
TEST_P(GrigliaRighe, AClickRefusedLeavesTheGridOnTheLineTheFieldsShow)
{
    struct Caso {
        const char *risposta;
        const char *dopoClic;
        const char *memorizzate;
        const char *dopoCancella;
    };
    const Caso casi[] = {
        {"No", "fields 1:r1 counter 1 / 6 grid 1 [1]", "1:r2:2 2:r3:3 3:r4:4 4:r5:5 5:r6:6",
         "fields 1:r2 counter 1 / 5 grid 1 [1]"},
        {"Sì", "fields 5:r5 counter 5 / 6 grid 5 [5]", "1:r1:1 2:r2:2 3:r3:3 4:r4:4 5:r6:6",
         "fields 5:r6 counter 5 / 5 grid 5 [5]"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.risposta);
        Esegui("DELETE FROM VenduliniDett");
        Linee(6);
        Cassa();
        Clic(1);
        Scrivi(30, QStringLiteral("8"));
        QString domanda;
        Risposta(QString::fromUtf8(c.risposta), &domanda);
        Clic(5);
        EXPECT_TRUE(domanda.contains(QStringLiteral("Abbandono le modifiche?"))) << domanda.toStdString();
        EXPECT_EQ(Mostra().toStdString(), c.dopoClic);
        // The change is kept in the fields, or given up.
        EXPECT_EQ(FunzGen::ANumero(T(30)), QString::fromUtf8(c.risposta) == QLatin1String("No") ? 8 : 5);
        Alt('c');
        EXPECT_EQ(Memorizzate().toStdString(), c.memorizzate);
        EXPECT_EQ(Mostra().toStdString(), c.dopoCancella);
        f.reset();
    }
}

// Past the first page the line shown is the grid's highlighted row, in sight, whatever key
// brought it there.
TEST_P(GrigliaRighe, TheCurrentLineStaysInSightPastTheFirstPage)
{
    struct Caso {
        const char *nome;
        std::function<void(GrigliaRighe &)> tasti;
        const char *mostra;
    };
    const Caso casi[] = {
        {"Alt+F", [](GrigliaRighe &t) { t.Alt('f'); }, "fields 18:r18 counter 18 / 18 grid 18 [18]"},
        {"Down nine times",
         [](GrigliaRighe &t) {
             for (int i = 0; i < 9; ++i)
                 t.Tasto(Qt::Key_Down);
         },
         "fields 10:r10 counter 10 / 18 grid 10 [10]"},
        {"PgDn twice", [](GrigliaRighe &t) { t.Tasto(Qt::Key_PageDown); t.Tasto(Qt::Key_PageDown); }, ""},
        {"Alt+F, then Up", [](GrigliaRighe &t) { t.Alt('f'); t.Tasto(Qt::Key_Up); }, "fields 17:r17 counter 17 / 18 grid 17 [17]"},
    };
    Linee(18);
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Cassa();
        ASSERT_EQ(Mostra().toStdString(), "fields 1:r1 counter 1 / 18 grid 1 [1]");
        c.tasti(*this);
        if (*c.mostra)
            EXPECT_EQ(Mostra().toStdString(), c.mostra);
        else
            EXPECT_GT(FunzGen::AIntero(T(10)), 9);
        const QString linea = T(10);
        EXPECT_EQ(Mostra().toStdString(), QStringLiteral("fields %1:r%1 counter %1 / 18 grid %1 [%1]").arg(linea).toStdString());
        EXPECT_TRUE(InVista()) << Mostra().toStdString();
        f.reset();
    }
}

// Lines apart picked with a click and Ctrl+clicks are cut, copied or deleted together.
TEST_P(GrigliaRighe, LinesApartPickedWithCtrlClickGoTogether)
{
    struct Caso {
        const char *nome;
        char comando;   // the Alt letter given to the picked lines
        int incolla;    // the line the paste goes above, 0 for none
        const char *memorizzate;
    };
    const Caso casi[] = {
        {"cut", 'x', 4, "1:r1:1 2:r3:3 3:r2:2 4:r6:6 5:r4:4 6:r5:5"},
        {"copy", 'o', 4, "1:r1:1 2:r2:2 3:r3:3 4:r2:2 5:r6:6 6:r4:4 7:r5:5 8:r6:6"},
        {"delete", 'c', 0, "1:r1:1 2:r3:3 3:r4:4 4:r5:5"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Esegui("DELETE FROM VenduliniDett");
        Linee(6);
        Cassa();
        Clic(2);
        Clic(6, Qt::ControlModifier);
        EXPECT_EQ(Mostra().toStdString(), "fields 6:r6 counter 6 / 6 grid 6 [2,6]");
        // A third line picked and given up again: the fields go back to the line shown before.
        Clic(4, Qt::ControlModifier);
        EXPECT_EQ(Mostra().toStdString(), "fields 4:r4 counter 4 / 6 grid 4 [2,4,6]");
        Clic(4, Qt::ControlModifier);
        EXPECT_EQ(Mostra().toStdString(), "fields 6:r6 counter 6 / 6 grid 6 [2,6]");
        Alt(c.comando);
        if (c.incolla) {
            Clic(c.incolla);
            Alt('w');
        }
        EXPECT_EQ(Memorizzate().toStdString(), c.memorizzate);
        // The grid shows the line the fields show, and only that one is picked.
        const QString linea = T(10);
        EXPECT_EQ(Mostra().toStdString(), QStringLiteral("fields %1:%2 counter %1 / %3 grid %1 [%1]")
                                .arg(linea, T(23))
                                .arg(f->dbgRiga->model()->rowCount())
                                .toStdString());
        f.reset();
    }
}

// Ctrl+clicks that give up the line shown: the fields move to a line still picked, or the only
// line picked stays picked, so that what the grid highlights, what the fields show and what
// Alt+C deletes are one set (an appliance's fee line goes with it).
TEST_P(GrigliaRighe, TheLineShownIsAlwaysAmongThosePicked)
{
    Esegui("INSERT INTO Articoli (Articolo, Descrizione, Reparto, ArtUM, ArtUMAcq, FatConAcq, ArtUMVen, FatConVen, "
           "Segnalazione, Sconto, ArtRAEE) VALUES ('ELE', 'Frullatore', 1, 'PZ', 'PZ', 1, 'PZ', 1, 'N', '', 'FEE'), "
           "('FEE', 'Contributo RAEE', 1, 'PZ', 'PZ', 1, 'PZ', 1, 'N', '', NULL)");
    struct Caso {
        const char *nome;
        bool elettrodomestico; // line 2 sells ELE, its fee line is line 3
        std::vector<std::pair<int, bool>> clic; // line, with Ctrl
        const char *mostra;
        const char *memorizzate; // after Alt+C
    };
    const Caso casi[] = {
        {"line shown given up", false, {{2, false}, {3, true}, {2, true}}, "fields 3:r3 counter 3 / 4 grid 3 [3]",
         "1:r1:1 2:r2:2 3:r4:4"},
        {"only line picked", false, {{2, false}, {2, true}}, "fields 2:r2 counter 2 / 4 grid 2 [2]",
         "1:r1:1 2:r3:3 3:r4:4"},
        {"appliance given up", true, {{1, false}, {2, true}, {2, true}}, "fields 1:r1 counter 1 / 4 grid 1 [1]",
         "1:r2:2 2:r3:3 3:r4:4"},
        {"appliance picked", true, {{1, false}, {2, true}}, "fields 2:r2 counter 2 / 4 grid 2 [1,2]", "1:r4:4"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Esegui("DELETE FROM VenduliniDett");
        Linee(4);
        if (c.elettrodomestico) {
            Esegui("UPDATE VenduliniDett SET Articolo = 'ELE', RigLivRAEE = 3 WHERE RigDet = 2");
            Esegui("UPDATE VenduliniDett SET Articolo = 'FEE' WHERE RigDet = 3");
        }
        Cassa();
        for (const auto &[linea, ctrl] : c.clic)
            Clic(linea, ctrl ? Qt::ControlModifier : Qt::NoModifier);
        EXPECT_EQ(Mostra().toStdString(), c.mostra);
        Alt('c');
        EXPECT_EQ(Memorizzate().toStdString(), c.memorizzate);
        f.reset();
    }
}

// A new line starts empty whatever was shown before it: after Annulla on a line being entered
// (with no line stored, and with lines), after a delete and after a paste, its fields and what
// the window shows beside them are those of the first new line of a fresh window.
TEST_P(GrigliaRighe, ANewLineStartsEmpty)
{
    // Everything the window shows of a line but its number, its id and the running totals.
    auto riga = [this] {
        QStringList s;
        for (int n = 0; n < 1000; ++n) {
            if (n == 10 || n == 15 || n == 270 || n == 280 || n == 285)
                continue;
            if (QLineEdit *e = f->txt(n))
                s << QStringLiteral("%1=%2").arg(n).arg(e->text());
            if (QLabel *l = f->Lab(n))
                s << QStringLiteral("L%1=%2").arg(n).arg(l->text());
            if (QLabel *l = f->Label1(n))
                s << QStringLiteral("C%1=%2").arg(n).arg(l->isVisibleTo(f.get()));
        }
        return s.join(u' ');
    };
    Esegui("DELETE FROM VenduliniDett");
    Cassa();
    ASSERT_EQ(f->ogLinPag()->Stato(), 2);
    const QString vuota = riga();
    f.reset();
    enum Via { AnnullaSenzaRighe, AnnullaConRighe, Cancellata, Incollata };
    const std::pair<Via, const char *> casi[] = {{AnnullaSenzaRighe, "Annulla, no line stored"},
                                                  {AnnullaConRighe, "Annulla, lines stored"},
                                                  {Cancellata, "after a delete"},
                                                  {Incollata, "after a paste"}};
    for (const auto &[via, nome] : casi) {
        SCOPED_TRACE(nome);
        Esegui("DELETE FROM VenduliniDett");
        if (via != AnnullaSenzaRighe)
            Linee(3);
        Cassa();
        switch (via) {
        case AnnullaSenzaRighe:
        case AnnullaConRighe:
            if (via == AnnullaConRighe)
                Alt('n');
            Scrivi(20, QStringLiteral("TAZ"));
            Scrivi(30, QStringLiteral("3"));
            Scrivi(80, QStringLiteral("18,775"));
            Risposta(QStringLiteral("Sì"));
            Alt('a');
            break;
        case Cancellata:
            Clic(2);
            Alt('c');
            break;
        case Incollata:
            Clic(1);
            Alt('o');
            Clic(2);
            Alt('w');
            break;
        }
        if (f->ogLinPag()->Stato() != 2)
            Alt('n');
        ASSERT_EQ(f->ogLinPag()->Stato(), 2);
        EXPECT_EQ(riga().toStdString(), vuota.toStdString());
        f.reset();
    }
}

// The line marked with Alt+P is found again by Alt+V after the lines were read again, another
// line deleted or one inserted before it; once it is deleted itself Alt+V says so.
TEST_P(GrigliaRighe, TheBookmarkFollowsItsLine)
{
    struct Caso {
        const char *nome;
        std::function<void(GrigliaRighe &)> poi;
        const char *mostra; // after Alt+V; empty when the line is gone
    };
    const Caso casi[] = {
        {"Aggiorna", [](GrigliaRighe &t) { t.Alt('g'); }, "fields 5:r5 counter 5 / 6 grid 5 [5]"},
        {"another line deleted",
         [](GrigliaRighe &t) {
             t.Clic(2);
             t.Alt('c');
         },
         "fields 4:r5 counter 4 / 5 grid 4 [4]"},
        {"a line inserted before it",
         [](GrigliaRighe &t) {
             t.Clic(3);
             t.Tasto(Qt::Key_F10);
             t.Scrivi(20, QStringLiteral("PIA"));
             t.Alt('s');
             t.Tasto(Qt::Key_Escape);
         },
         "fields 6:r5 counter 6 / 7 grid 6 [6]"},
        {"the line itself deleted",
         [](GrigliaRighe &t) {
             t.Clic(5);
             t.Alt('c');
         },
         ""},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Esegui("DELETE FROM VenduliniDett");
        Linee(6);
        Cassa();
        Clic(5);
        Alt('p');
        c.poi(*this);
        Clic(1);
        Alt('v');
        if (*c.mostra) {
            EXPECT_EQ(Mostra().toStdString(), c.mostra) << Messaggio().toStdString();
        } else {
            EXPECT_EQ(Messaggio().toStdString(), "La riga puntata non esiste più");
            EXPECT_EQ(Mostra().toStdString(), "fields 1:r1 counter 1 / 5 grid 1 [1]");
        }
        f.reset();
    }
}

// A click on a line while a new line is open: an untouched new line is dropped and the line
// clicked shown; a new line with something typed asks, and "No" keeps it open with nothing
// highlighted in the grid.
TEST_P(GrigliaRighe, AClickWithANewLineOpenShowsTheLineOrKeepsTheNewOne)
{
    struct Caso {
        const char *nome;
        const char *articolo; // typed into the new line, none when empty
        const char *risposta; // to "Abbandono le modifiche?", none when empty
        const char *mostra;
    };
    const Caso casi[] = {
        {"untouched", "", "", "fields 1:r1 counter 1 / 2 grid 1 [1]"},
        {"typed, kept", "PIA", "No", "fields new counter 3 / 3 grid - []"},
        {"typed, given up", "PIA", "Sì", "fields 1:r1 counter 1 / 2 grid 1 [1]"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Esegui("DELETE FROM VenduliniDett");
        Linee(2);
        Cassa();
        Clic(1);
        // The new line after the last: "2 / 2" saved and the next one open.
        Alt('f');
        Alt('n');
        ASSERT_EQ(Mostra().toStdString(), "fields new counter 3 / 3 grid - []");
        if (*c.articolo)
            Scrivi(20, QString::fromUtf8(c.articolo));
        QString domanda;
        if (*c.risposta)
            Risposta(QString::fromUtf8(c.risposta), &domanda);
        Clic(1);
        EXPECT_EQ(Mostra().toStdString(), c.mostra);
        if (*c.risposta)
            EXPECT_TRUE(domanda.contains(QStringLiteral("Abbandono le modifiche?"))) << domanda.toStdString();
        if (*c.articolo && QString::fromUtf8(c.risposta) == QLatin1String("No"))
            EXPECT_EQ(T(20), QString::fromUtf8(c.articolo));
        EXPECT_EQ(Memorizzate().toStdString(), "1:r1:1 2:r2:2");
        f.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Backend, GrigliaRighe, testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

} // namespace

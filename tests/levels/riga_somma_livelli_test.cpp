// A line sold in several sizes and colours, worked by keys as a cashier works it: after either
// level editor hands its rows back the line's quantity, price and discounts take no typing, and
// whatever the cashier then does to the line (its article field entered and left, keys typed,
// Alt+S) the stored line holds its rows' sums: quantity and amount. A hand-back that fails (a
// statement refused, the company file held by another program, the server's connection lost)
// leaves the rows and the line as stored together, the editor open, and the next key does it.
#include "levels/frmGestLivelli.h"
#include "levels/frmVendulDeLiv.h"
#include "platform/dati/GestDb.h"
#include "platform/testo/FunzGen.h"
#include "receipt/lines/RigaDiProva.h"
#include "support/InoltroPg.h"

#include <QPointer>
#include <QScopeGuard>
#include <QTableView>
#include <functional>

namespace {

// A clothes shop: a shirt in three sizes by two colours at one price for every variant.
const char *kNegozio[] = {
    "INSERT INTO TabIva (Iva, Descrizione, Aliquota) VALUES ('22', 'Iva 22%', 22)",
    "INSERT INTO Reparti (Reparto, Descrizione, Iva, GruppoMerVen, MastroMerVen, ContoMerVen) VALUES "
    "(1, 'Abbigliamento', '22', '04', '01', '000001')",
    "INSERT INTO UnitaMisura (UM, Descrizione) VALUES ('PZ', 'Pezzi')",
    "INSERT INTO PianoConti (Gruppo, Mastro, Conto, Tipo, Descrizione) VALUES ('04', '01', '000001', '1', "
    "'Vendite abbigliamento')",
    "INSERT INTO Listini (Listino, Descrizione, Moneta, Ivato, Sconto, ScoSomSost) VALUES "
    "('L1', 'Negozio', 'Euro', 'S', '', 'S')",
    "INSERT INTO LivGruppi (LivGruppo, Descrizione) VALUES ('TAGLIE', 'Taglia'), ('COLORI', 'Colore')",
    "INSERT INTO Livelli (Livello, Descrizione) VALUES ('S', 'Small'), ('M', 'Medium'), ('L', 'Large'), "
    "('BIA', 'Bianco'), ('BLU', 'Blu')",
    "INSERT INTO LivComp (LivGruppo, Livello) VALUES ('TAGLIE', 'S'), ('TAGLIE', 'M'), ('TAGLIE', 'L'), "
    "('COLORI', 'BIA'), ('COLORI', 'BLU')",
    "INSERT INTO Articoli (Articolo, Descrizione, Reparto, ArtUM, ArtUMAcq, FatConAcq, ArtUMVen, FatConVen, "
    "LivGruppo1, LivGruppo2, FlagLivLis, Segnalazione, Sconto) VALUES "
    "('ABB0001', 'Maglietta girocollo uomo', 1, 'PZ', 'PZ', 1, 'PZ', 1, 'TAGLIE', 'COLORI', '0', 'N', '')",
    "INSERT INTO ArtListini (Articolo, Listino, Livello1, Livello2, DataInizio, DataFine, Prezzo, PrezzoLire, Sconto, "
    "ScoSomSost) VALUES ('ABB0001', 'L1', '~ç~', '~ç~', '2024-01-01', '9999-12-31', 10.9, 0, '', 'M')",
};

class RigaSommaLivelli : public CassaDiProva {
protected:
    RigaSommaLivelli() : CassaDiProva(kNegozio, "04-01-000001", true) {}
    void SetUp() override
    {
        CassaDiProva::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The editors as start-up registers them; the one made last is kept.
        frmVendulDett::RegistraEditorLivelli(
            [this]() -> QWidget * {
                QWidget *m = GestioneLivelli::CreaMatrice();
                editor = m;
                return m;
            },
            [this]() -> QWidget * {
                editor = new frmVendulDeLiv();
                return editor.data();
            });
    }
    void TearDown() override
    {
        frmVendulDett::RegistraEditorLivelli({}, {});
        delete editor.data();
        CassaDiProva::TearDown();
    }

    // Alt and a letter as a keyboard sends them, where the keyboard is.
    void Alt(char lettera)
    {
        QWidget *fuoco = ConTastiera();
        ASSERT_NE(fuoco, nullptr);
        const auto tasto = static_cast<Qt::Key>(Qt::Key_A + (lettera - 'a'));
        QTest::sendKeyEvent(QTest::Press, fuoco, tasto, QString(QLatin1Char(lettera)), Qt::AltModifier);
        if (QWidget *ora = ConTastiera())
            QTest::sendKeyEvent(QTest::Release, ora, tasto, QString(QLatin1Char(lettera)), Qt::AltModifier);
    }
    // The editor the lines window opens (after its save, by its timer), in front.
    QWidget *Editor()
    {
        for (int i = 0; i < 200 && !(editor && editor->isVisible()); ++i)
            QCoreApplication::processEvents();
        if (editor) {
            editor->activateWindow();
            QApplication::setActiveWindow(editor);
            QCoreApplication::processEvents();
        }
        return editor.data();
    }
    // The lines window's own deferred actions done (the follow-up after an editor).
    void Fermo()
    {
        for (int i = 0; i < 50; ++i)
            QCoreApplication::processEvents();
        Davanti();
    }
    // A new line of the shirt with its mix of variants from the matrix: 1 of L/BIA and 2 of
    // M/BLU, each typed in its cell, F10.
    void RigaDallaMatrice()
    {
        Tasti(QStringLiteral("ABB0001"));
        Tasto(Qt::Key_Tab);
        Davanti();
        Alt('k');
        auto *m = qobject_cast<frmGestLivelli *>(Editor());
        ASSERT_NE(m, nullptr) << "no matrix opened";
        Cella(m, "L", "BIA", "1");
        Cella(m, "M", "BLU", "2");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
        Fermo();
    }
    // The matrix's cell of the two levels typed over.
    static void Cella(frmGestLivelli *m, const char *l1, const char *l2, const char *qta)
    {
        int k = 0;
        for (int i = 1; i <= m->PicLivelli->Celle() && k == 0; ++i) {
            const int c1 = m->EleDaInd(i, 1), c2 = m->EleDaInd(i, 2);
            const QString o = m->labLivOriz(c1)->text(), v = m->labLivVert(c2)->text();
            // Sizes across or down, as the till's setting lays them.
            if ((o == QLatin1String(l1) && v == QLatin1String(l2)) || (v == QLatin1String(l1) && o == QLatin1String(l2)))
                k = i;
        }
        ASSERT_GT(k, 0) << l1 << "/" << l2;
        m->PicLivelli->VaiA(k, true);
        QCoreApplication::processEvents();
        if (auto *e = qobject_cast<QLineEdit *>(QApplication::focusWidget()))
            e->selectAll();
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(qta));
    }
    // The rows window over the line current: its first row's quantity made 4, saved (Alt+S).
    void PrimaRigaAQuattro() { PrimaRiga("4"); }
    // The same with the quantity given.
    void PrimaRiga(const char *quantita)
    {
        Alt('l');
        auto *d = qobject_cast<frmVendulDeLiv *>(Editor());
        ASSERT_NE(d, nullptr) << "no level-rows window opened";
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        QLineEdit *qta = d->txt(50);
        qta->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), qta);
        qta->selectAll();
        QTest::keyClicks(qta, QString::fromLatin1(quantita));
        QTest::keyClick(qta, Qt::Key_Tab);
        Alt('s');
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
    }
    // The stored line of the shirt and the sums of its level rows: "qta amount | qta amount".
    QString RigaESomme()
    {
        QSqlQuery q(db->Db().Connessione(db->Chiave()));
        q.exec(QStringLiteral("SELECT D.Qta, D.ValTotale, (SELECT SUM(L.Qta) FROM VenduliniLiv L WHERE L.Utente = "
                              "D.Utente AND L.RigLiv = D.RigLiv), (SELECT SUM(L.ValTotale) FROM VenduliniLiv L WHERE "
                              "L.Utente = D.Utente AND L.RigLiv = D.RigLiv) FROM VenduliniDett D WHERE D.Articolo = "
                              "'ABB0001'"));
        if (!q.next())
            return QStringLiteral("no line");
        auto n = [&](int i) { return QString::number(q.value(i).toDouble(), 'f', 2); };
        return n(0) + u' ' + n(1) + QStringLiteral(" | ") + n(2) + u' ' + n(3);
    }
    // The stored level rows, every column the editors write, and the stored line's amounts.
    QStringList Memorizzato()
    {
        QStringList r;
        QSqlQuery q(db->Db().Connessione(db->Chiave()));
        q.exec(QStringLiteral("SELECT Livello1, Livello2, Qta, ValUnitario, ValUnitarioScont, ValTotale, ValLire, ValEuro, "
                              "UM, FatCon, PercIva, ScontoTot, RigLivOrig, FlagStato, StatoRiga FROM VenduliniLiv "
                              "ORDER BY Livello1, Livello2"));
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < 15; ++i)
                c << q.value(i).toString();
            r << c.join(u'|');
        }
        q.exec(QStringLiteral("SELECT Qta, ValUnitario, ValUnitarioScont, ValTotale, ValLire, ValEuro, ScontoTot FROM "
                              "VenduliniDett WHERE Articolo = 'ABB0001'"));
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < 7; ++i)
                c << q.value(i).toString();
            r << c.join(u'|');
        }
        return r;
    }
    // The shirt's line current again (shown from the grid's row), its article field with the
    // keyboard as showing a line leaves it.
    // A fresh till whose only line is the sized one the matrix saved, the keyboard on it.
    void SoloLaRigaSalvata()
    {
        Esegui("DELETE FROM VenduliniLiv");
        Esegui("DELETE FROM VenduliniDett");
        Cassa([](frmVendulDett &x) { x.obLivGestTab = true; });
        RigaDallaMatrice();
        SullaRiga();
    }
    void SullaRiga()
    {
        // Up from the new line the hand-back went on to, as the cashier goes back to a line.
        if (f->ogLinPag()->Stato() == 2) {
            Tasto(Qt::Key_Up);
            Fermo();
        }
        ASSERT_EQ(f->txt(20)->text().toUpper(), QStringLiteral("ABB0001"));
    }
    // The fields a mix of variants locks: none takes typing.
    std::string Aperti() const
    {
        std::string r;
        for (int n : {30, 40, 60, 80, 90, 100, 110, 120, 150})
            if (f->txt(n)->isEnabled())
                r += std::to_string(n) + ' ';
        return r;
    }
    // The cashier at the line: from the article field, Tab, 30, Tab, then Alt+S.
    void TrentaEAltS()
    {
        f->txt(20)->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        EXPECT_EQ(Aperti(), "") << "with the keyboard in the article field";
        Tasto(Qt::Key_Tab);
        EXPECT_EQ(Aperti(), "") << "after the article field was left";
        EXPECT_NE(ConTastiera(), f->txt(30));
        Tasti(QStringLiteral("30"));
        Tasto(Qt::Key_Tab);
        Alt('s');
        Fermo();
    }

    QPointer<QWidget> editor;
};

TEST_P(RigaSommaLivelli, AfterTheMatrixTheLineIsLockedAndEqualsItsRows)
{
    auto &w = Cassa([](frmVendulDett &x) { x.obLivGestTab = true; });
    RigaDallaMatrice();
    ASSERT_TRUE(editor.isNull() || !editor->isVisible()) << "the matrix stayed open";
    EXPECT_EQ(RigaESomme(), QStringLiteral("3.00 32.70 | 3.00 32.70"));
    SullaRiga();
    EXPECT_EQ(w.txt(30)->text(), QStringLiteral("3,00"));
    EXPECT_EQ(Aperti(), "");
    EXPECT_TRUE(w.picLivelli->isHidden());
    TrentaEAltS();
    EXPECT_EQ(RigaESomme(), QStringLiteral("3.00 32.70 | 3.00 32.70"));
}

TEST_P(RigaSommaLivelli, AfterTheLevelRowsWindowTheLineIsLockedAndEqualsItsRows)
{
    Cassa([](frmVendulDett &x) { x.obLivGestTab = true; });
    RigaDallaMatrice();
    SullaRiga();
    // The rows window over the same line: the first row's quantity made 4, saved, closed.
    PrimaRigaAQuattro();
    if (HasFatalFailure())
        return;
    Alt('h');
    Fermo();
    ASSERT_TRUE(editor.isNull() || !editor->isVisible()) << "the level-rows window stayed open";
    // L/BIA 4 and M/BLU 2 at 10,90.
    EXPECT_EQ(RigaESomme(), QStringLiteral("6.00 65.40 | 6.00 65.40"));
    SullaRiga();
    EXPECT_EQ(Aperti(), "");
    TrentaEAltS();
    EXPECT_EQ(RigaESomme(), QStringLiteral("6.00 65.40 | 6.00 65.40"));
}

// A mix of variants at two prices (L at 12,90 a piece, M at 10,90): the line shows their average,
// 11,57, beside its 34,70 for three pieces (11,57 x 3 would be 34,71). Nothing worked from that
// shown price changes an amount: the line shown again and saved, the matrix opened over it and
// closed untouched, the rows window opened and left, a copy of the line pasted below it; each
// line stays 34,70, the sum of its rows, its rows at their own prices.
TEST_P(RigaSommaLivelli, NothingWorkedFromTheAveragedPriceChangesTheRowsAmount)
{
    Esegui("UPDATE Articoli SET FlagLivLis = '1' WHERE Articolo = 'ABB0001'");
    Esegui("INSERT INTO ArtListini (Articolo, Listino, Livello1, Livello2, DataInizio, DataFine, Prezzo, PrezzoLire, "
           "Sconto, ScoSomSost) VALUES ('ABB0001', 'L1', 'S', '~ç~', '2024-01-01', '9999-12-31', 10.9, 0, '', 'M'), "
           "('ABB0001', 'L1', 'M', '~ç~', '2024-01-01', '9999-12-31', 10.9, 0, '', 'M'), "
           "('ABB0001', 'L1', 'L', '~ç~', '2024-01-01', '9999-12-31', 12.9, 0, '', 'M')");
    // Unit prices at the shop's two decimals, as the demo's Euro has them.
    auto &w = Cassa([](frmVendulDett &x) {
        x.obLivGestTab = true;
        x.oiNumDecMonGes = 2;
        x.osNumDecMonGes = QStringLiteral("#,##0.00");
        x.osNumDecMonGesPers = QStringLiteral("#,###.00");
    });
    const auto righe = [this] {
        QStringList r;
        QSqlQuery q(db->Db().Connessione(db->Chiave()));
        q.exec(QStringLiteral("SELECT D.RigDet, D.Qta, D.ValTotale, (SELECT SUM(L.ValTotale) FROM VenduliniLiv L WHERE "
                              "L.Utente = D.Utente AND L.RigLiv = D.RigLiv), (SELECT COUNT(*) FROM VenduliniLiv L WHERE "
                              "L.Utente = D.Utente AND L.RigLiv = D.RigLiv AND L.ValUnitario = CASE L.Livello1 WHEN 'L' "
                              "THEN 12.9 ELSE 10.9 END) FROM VenduliniDett D ORDER BY D.RigDet"));
        while (q.next())
            r << QStringLiteral("%1: %2 %3 | %4, %5 rows at their price")
                     .arg(q.value(0).toInt())
                     .arg(q.value(1).toDouble(), 0, 'f', 2)
                     .arg(q.value(2).toDouble(), 0, 'f', 2)
                     .arg(q.value(3).toDouble(), 0, 'f', 2)
                     .arg(q.value(4).toInt());
        return r;
    };
    const QStringList una{QStringLiteral("1: 3.00 34.70 | 34.70, 2 rows at their price")};
    RigaDallaMatrice();
    ASSERT_TRUE(editor.isNull() || !editor->isVisible()) << "the matrix stayed open";
    EXPECT_EQ(righe(), una);
    SullaRiga();
    EXPECT_EQ(w.txt(60)->text(), QStringLiteral("11,57"));
    EXPECT_EQ(w.txt(70)->text(), QStringLiteral("34,70"));

    Alt('s');
    Fermo();
    EXPECT_EQ(righe(), una) << "shown again and saved";

    SullaRiga();
    Alt('k');
    ASSERT_NE(qobject_cast<frmGestLivelli *>(Editor()), nullptr) << "no matrix opened";
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    Fermo();
    ASSERT_TRUE(editor.isNull() || !editor->isVisible()) << "the matrix stayed open";
    EXPECT_EQ(righe(), una) << "the matrix closed untouched";

    SullaRiga();
    Alt('l');
    ASSERT_NE(qobject_cast<frmVendulDeLiv *>(Editor()), nullptr) << "no level-rows window opened";
    Alt('h');
    Fermo();
    ASSERT_TRUE(editor.isNull() || !editor->isVisible()) << "the level-rows window stayed open";
    EXPECT_EQ(righe(), una) << "the rows window left";

    SullaRiga();
    EXPECT_EQ(w.ButtonComando(QStringLiteral("Copia")).toString(), QString());
    Risposta(QStringLiteral("Sotto"));
    EXPECT_EQ(w.ButtonComando(QStringLiteral("Incolla")).toString(), QString());
    Fermo();
    EXPECT_EQ(righe(), (QStringList{una.first(), QStringLiteral("2: 3.00 34.70 | 34.70, 2 rows at their price")}))
        << "copied and pasted";
    EXPECT_EQ(w.Lab(280)->text(), QStringLiteral("69,40"));
}

// A row the level-rows window made 1500 (three quantity decimals show it "1.500,000"), the line
// opened in the matrix and saved with F10 untouched: the rows, column by column, and the line
// stay as stored, 1502 pieces for 16.371,80; at 0, 2 and 3 quantity decimals.
TEST_P(RigaSommaLivelli, ALineSavedUntouchedInTheMatrixStaysAsStored)
{
    for (const int decimali : {0, 2, 3}) {
        SCOPED_TRACE(std::to_string(decimali) + " quantity decimals");
        giNumDecQta = giNumDecVet[0] = short(decimali);
        QorendaUtil::FormatiQuantita();
        Cassa([](frmVendulDett &x) { x.obLivGestTab = true; });
        RigaDallaMatrice();
        SullaRiga();
        PrimaRiga("1500");
        if (HasFatalFailure())
            return;
        Alt('h');
        Fermo();
        ASSERT_TRUE(editor.isNull() || !editor->isVisible()) << "the level-rows window stayed open";
        EXPECT_EQ(RigaESomme(), QStringLiteral("1502.00 16371.80 | 1502.00 16371.80"));
        const QStringList prima = Memorizzato();
        SullaRiga();
        Alt('k');
        auto *m = qobject_cast<frmGestLivelli *>(Editor());
        ASSERT_NE(m, nullptr) << "no matrix opened";
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
        Fermo();
        ASSERT_TRUE(editor.isNull() || !editor->isVisible()) << "the matrix stayed open";
        EXPECT_EQ(Memorizzato(), prima);
        EXPECT_EQ(RigaESomme(), QStringLiteral("1502.00 16371.80 | 1502.00 16371.80"));
        delete editor.data();
        f.reset();
        Esegui("DELETE FROM VenduliniLiv");
        Esegui("DELETE FROM VenduliniDett");
    }
}

// Whatever way a changed quantity or amount reaches a stored line with level rows, the save
// writes the rows' sums.
TEST_P(RigaSommaLivelli, TheSaveWritesTheRowsSums)
{
    auto &w = Cassa([](frmVendulDett &x) { x.obLivGestTab = true; });
    RigaDallaMatrice();
    SullaRiga();
    w.txt(30)->setText(QStringLiteral("30"));
    w.txt(70)->setText(QStringLiteral("327,00"));
    EXPECT_EQ(w.ButtonComando(QStringLiteral("Salva")).toString(), QString());
    EXPECT_EQ(RigaESomme(), QStringLiteral("3.00 32.70 | 3.00 32.70"));
}

// Each editor's hand-back broken: its rows and the line are stored as before (or, when only
// the commit's answer was lost, as after), the editor stays open over what the cashier did, the
// lines window shows what is stored, and the editor's next key (F10 in the matrix, Alt+H in the
// rows window) stores the rows and the line once, equal.
TEST_P(RigaSommaLivelli, AHandBackBrokenHalfWayIsDoneByTheNextKey)
{
    enum Guasto { Rifiutata, Tenuta, TaglioRiga, TaglioCommit };
    struct Caso {
        const char *nome;
        bool matrice;
        Guasto guasto;
        const char *dopoGuasto, *fine;
    };
    // The matrix makes L/BIA 5 (with M/BLU 2); the rows window saved L/BIA 4 before it closes.
    const Caso casi[] = {
        {"matrix, the line's write refused", true, Rifiutata, "3.00 32.70 | 3.00 32.70", "7.00 76.30 | 7.00 76.30"},
        {"matrix, the company file held", true, Tenuta, "3.00 32.70 | 3.00 32.70", "7.00 76.30 | 7.00 76.30"},
        {"matrix, connection lost at the line's write", true, TaglioRiga, "3.00 32.70 | 3.00 32.70",
         "7.00 76.30 | 7.00 76.30"},
        {"matrix, the commit's answer lost", true, TaglioCommit, "7.00 76.30 | 7.00 76.30", "7.00 76.30 | 7.00 76.30"},
        {"rows window, the line's write refused", false, Rifiutata, "3.00 32.70 | 6.00 65.40",
         "6.00 65.40 | 6.00 65.40"},
        {"rows window, the company file held", false, Tenuta, "3.00 32.70 | 6.00 65.40", "6.00 65.40 | 6.00 65.40"},
        {"rows window, connection lost at the line's write", false, TaglioRiga, "3.00 32.70 | 6.00 65.40",
         "6.00 65.40 | 6.00 65.40"},
        {"rows window, the commit's answer lost", false, TaglioCommit, "6.00 65.40 | 6.00 65.40",
         "6.00 65.40 | 6.00 65.40"},
    };
    const bool sqlite = GetParam() == TestSupport::Backend::SQLite;
    const bool server = GetParam() == TestSupport::Backend::PostgreSQL;
    // On a server, the program reaches the company database through a relay that can cut it.
    std::unique_ptr<InoltroPg> inoltro;
    const QString nomePrima = gsNomeDb;
    QString chiave;
    if (server) {
        const auto srv = TestSupport::pgServer();
        ASSERT_TRUE(srv.has_value());
        inoltro = std::make_unique<InoltroPg>(srv->host, srv->port);
        if (!inoltro->Avviato())
            GTEST_SKIP() << inoltro->Errore().toStdString();
        chiave = goDbase->ApriDatabase(db->Nome(), 0, QVariant(), false, inoltro->Connetti(srv->user));
        gsNomeDb = chiave;
    }
    std::unique_ptr<GestDb> altro;
    QString chiaveAltro;
    const auto ripristino = qScopeGuard([&] {
        if (altro && altro->LivelloTransazione(chiaveAltro) > 0)
            altro->AnnullaTransazione(chiaveAltro);
        altro.reset();
        delete editor.data();
        f.reset();
        gsNomeDb = nomePrima;
        if (!chiave.isEmpty())
            goDbase->ChiudiDatabase(chiave);
    });
    if (sqlite) {
        // The program waits for another program's lock only briefly.
        QSqlQuery q(goDbase->Connessione(gsNomeDb));
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA busy_timeout = 200")));
    }
    auto guasta = [&](Guasto g) {
        switch (g) {
        case Rifiutata:
            if (sqlite)
                Esegui("CREATE TRIGGER guasto BEFORE UPDATE ON VenduliniDett BEGIN SELECT RAISE(ABORT, 'rifiutata'); END");
            else {
                Esegui("CREATE FUNCTION guasto() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'rifiutata'; END $$ "
                       "LANGUAGE plpgsql");
                Esegui("CREATE TRIGGER guasto BEFORE UPDATE ON VenduliniDett FOR EACH ROW EXECUTE FUNCTION guasto()");
            }
            break;
        case Tenuta:
            altro = std::make_unique<GestDb>();
            chiaveAltro = db->Apri(*altro);
            altro->IniziaTransazione(chiaveAltro);
            break;
        case TaglioRiga:
            // The line's write (the only statement that carries its description), inside the
            // hand-back's transaction.
            inoltro->TagliaAl(QStringLiteral("^EXECUTE .*'Maglietta girocollo uomo'"), 1, QStringLiteral("^BEGIN"));
            break;
        case TaglioCommit:
            inoltro->TagliaAl(QStringLiteral("^COMMIT"));
            break;
        }
    };
    auto ripara = [&](Guasto g) {
        if (g == Rifiutata) {
            Esegui(sqlite ? "DROP TRIGGER guasto" : "DROP TRIGGER guasto ON VenduliniDett");
            if (!sqlite)
                Esegui("DROP FUNCTION guasto()");
        } else if (g == Tenuta) {
            altro->AnnullaTransazione(chiaveAltro);
            altro.reset();
        } else {
            EXPECT_TRUE(inoltro->Tagliato());
            inoltro->Disarma();
        }
    };
    for (const Caso &c : casi) {
        if ((c.guasto == Tenuta && !sqlite) || ((c.guasto == TaglioRiga || c.guasto == TaglioCommit) && !server))
            continue;
        SCOPED_TRACE(c.nome);
        SoloLaRigaSalvata();
        if (HasFatalFailure())
            return;
        frmGestLivelli *m = nullptr;
        if (c.matrice) {
            Alt('k');
            m = qobject_cast<frmGestLivelli *>(Editor());
            ASSERT_NE(m, nullptr) << "no matrix opened";
            Cella(m, "L", "BIA", "5");
        } else {
            PrimaRigaAQuattro();
        }
        if (HasFatalFailure())
            return;
        auto tasto = [&] {
            if (c.matrice)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
            else
                Alt('h');
            Fermo();
        };
        guasta(c.guasto);
        QString detto;
        Risposta(QString(), &detto);
        tasto();
        EXPECT_FALSE(detto.isEmpty()) << "the failure was not said";
        ripara(c.guasto);
        ASSERT_TRUE(editor && editor->isVisible()) << "the editor closed on a failed hand-back";
        EXPECT_EQ(RigaESomme(), QString::fromLatin1(c.dopoGuasto));
        // The lines window shows the stored line.
        EXPECT_EQ(f->txt(30)->text(), RigaESomme().section(u' ', 0, 0).replace(u'.', u','));
        editor->activateWindow();
        QApplication::setActiveWindow(editor);
        QCoreApplication::processEvents();
        if (c.matrice)
            m->PicLivelli->VaiA(1, true);
        tasto();
        EXPECT_TRUE(editor.isNull() || !editor->isVisible()) << "the editor stayed open";
        EXPECT_EQ(RigaESomme(), QString::fromLatin1(c.fine));
        delete editor.data();
        f.reset();
    }
}

// A line of the shirt from the matrix (L/BIA 1, M/BLU 2 at 10,90 for every variant), its rows
// window opened over it: a key that changes no price (F10 on a row left as it is, or after its
// quantity changed, a row deleted) and the window closed. The rows keep the price they showed
// and the line their sums: a row's save without a change carries no price to the others.
TEST_P(RigaSommaLivelli, AKeyThatChangesNoPriceLeavesTheLinesPrice)
{
    struct Caso {
        const char *nome;
        std::function<void(frmVendulDeLiv *)> tasti;
        const char *riga;
    };
    auto f10 = [] {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
    };
    auto quantita = [](frmVendulDeLiv *d, const char *qta) {
        QLineEdit *e = d->txt(50);
        e->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        e->selectAll();
        QTest::keyClicks(e, QString::fromLatin1(qta));
        QTest::keyClick(e, Qt::Key_Tab);
    };
    const Caso casi[] = {
        {"F10 on the first row as it is", [&](frmVendulDeLiv *) { f10(); }, "3.00 32.70 | 3.00 32.70"},
        {"F10 after the first row's quantity made 3",
         [&](frmVendulDeLiv *d) {
             quantita(d, "3");
             f10();
         },
         "5.00 54.50 | 5.00 54.50"},
        {"the first row deleted (Alt+C)", [this](frmVendulDeLiv *) { Alt('c'); }, "2.00 21.80 | 2.00 21.80"},
        {"F10, then the first row deleted",
         [&](frmVendulDeLiv *) {
             f10();
             Alt('i');
             Alt('c');
         },
         "2.00 21.80 | 2.00 21.80"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        SoloLaRigaSalvata();
        if (HasFatalFailure())
            return;
        Alt('l');
        auto *d = qobject_cast<frmVendulDeLiv *>(Editor());
        ASSERT_NE(d, nullptr) << "no level-rows window opened";
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        c.tasti(d);
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
        Alt('h');
        Fermo();
        ASSERT_TRUE(editor.isNull() || !editor->isVisible()) << "the level-rows window stayed open";
        EXPECT_EQ(RigaESomme(), QString::fromLatin1(c.riga));
        QSqlQuery q(db->Db().Connessione(db->Chiave()));
        q.exec(QStringLiteral("SELECT COUNT(*) FROM VenduliniLiv WHERE ValUnitario <> 10.9"));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 0) << "a row lost its price";
        delete editor.data();
        f.reset();
    }
}

// A return of the shirt typed on the line (quantity -1) and its sizes asked for (Alt+L): the
// rows window proposes no sale; its rows are below zero as the line is, a row above zero is
// refused with its reason, and the window hands back a return.
TEST_P(RigaSommaLivelli, AReturnsRowsStayBelowZero)
{
    gsQtaDef = QStringLiteral("1");
    const auto ripristino = qScopeGuard([] { gsQtaDef.clear(); });
    Cassa();
    Tasti(QStringLiteral("ABB0001"));
    // Past the level panel's two codes, left empty, to the quantity.
    for (int i = 0; i < 3; ++i)
        Tasto(Qt::Key_Tab);
    Davanti();
    ASSERT_EQ(ConTastiera(), f->txt(30));
    f->txt(30)->selectAll();
    Tasti(QStringLiteral("-1"));
    Tasto(Qt::Key_Tab);
    Alt('l');
    auto *d = qobject_cast<frmVendulDeLiv *>(Editor());
    ASSERT_NE(d, nullptr) << "no level-rows window opened";
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    // A new row: its sizes typed, the quantity proposed.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("L"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("BIA"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(FunzGen::ANumero(d->txt(50)->text()), -1) << d->txt(50)->text().toStdString();
    // Made a sale: refused where it is typed.
    d->txt(50)->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    d->txt(50)->selectAll();
    QTest::keyClicks(d->txt(50), QStringLiteral("2"));
    QTest::keyClick(d->txt(50), Qt::Key_Tab);
    EXPECT_EQ(d->Messaggio(), QStringLiteral("Quantità positiva in una riga di reso: valore non valido"));
    d->txt(50)->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    d->txt(50)->selectAll();
    QTest::keyClicks(d->txt(50), QStringLiteral("-2"));
    QTest::keyClick(d->txt(50), Qt::Key_Tab);
    EXPECT_EQ(d->txt(70)->text(), QStringLiteral("-21,80"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
    Alt('h');
    Fermo();
    ASSERT_TRUE(editor.isNull() || !editor->isVisible()) << "the level-rows window stayed open";
    EXPECT_EQ(RigaESomme(), QStringLiteral("-2.00 -21.80 | -2.00 -21.80"));
    delete editor.data();
    f.reset();
}

INSTANTIATE_TEST_SUITE_P(Backend, RigaSommaLivelli, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace

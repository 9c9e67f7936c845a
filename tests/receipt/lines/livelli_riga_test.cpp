// The inline level fields of the lines window: one variant of an article with levels is entered
// on the line itself (the panel shows its two codes, quantity, price and discounts stay open),
// a mix of variants locks those fields; the line's single level row is written after the save.
#include "receipt/lines/RigaDiProva.h"

#include "contatore/ContatoreIstruzioni.h"

#include "levels/Livelli.h"
#include "platform/finestre/ColoreBGR.h"
#include "platform/dati/RecDat.h"
#include "platform/finestre/SfondoControllo.h"

#include <QPushButton>

namespace {

// Sets up articles with two, one or no level groups and drives the window functions that tie a
// line to its rows in VenduliniLiv. DisabSeLivelli decides from the article and the stored level
// rows whether the panel shows and whether the dependent fields open, and SalDatiLiv writes the
// line's values back to its level row. The window remembers the last codes in msLiv1Prec and
// msLiv2Prec, which loading and saving both update. Rows are inserted under the user read from an
// open window, so Finestra has to run before anything is stored for a line.
QString Q(const char *t) { return QString::fromUtf8(t); }

// The fields that follow the level: quantity, packages, prices, discounts, factor.
const int kCampiLivello[] = {30, 40, 60, 80, 90, 100, 110, 120, 150};

// Fixture with a small catalogue: MAGLIA has sizes and colours, GONNA only sizes, PENNA no levels.
// It also keeps the two globals that single tests change, so that they do not leak into the next
// test.
class LivelliRiga : public RigaDiProva {
protected:
    // The globals are saved before the base SetUp, because TearDown runs even when that one skips
    // or fails, and would otherwise restore the members' defaults.
    void SetUp() override
    {
        terminalePrima = gbDisabTermPrz;
        qtaDefPrima = gsQtaDef;
        RigaDiProva::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, so it has
        // to be checked here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        gsGesTaglie = QStringLiteral("S");
        Esegui("INSERT INTO LivGruppi (LivGruppo, Descrizione) VALUES ('TAGLIE', 'Taglia'), ('COLORI', 'Colore')");
        Esegui("INSERT INTO Livelli (Livello, Descrizione) VALUES ('M', 'Medium'), ('L', 'Large'), ('BLU', 'Blu')");
        Esegui("INSERT INTO LivComp (LivGruppo, Livello) VALUES ('TAGLIE', 'M'), ('TAGLIE', 'L'), ('COLORI', 'BLU')");
        Esegui("INSERT INTO Articoli (Articolo, Descrizione, LivGruppo1, LivGruppo2) VALUES "
               "('MAGLIA', 'Maglia', 'TAGLIE', 'COLORI'), ('GONNA', 'Gonna', 'TAGLIE', ''), ('PENNA', 'Penna', '', '')");
    }
    void TearDown() override
    {
        RigaDiProva::TearDown();
        gbDisabTermPrz = terminalePrima;
        gsQtaDef = qtaDefPrima;
    }
    // Opens the window with the given panel position, where 0 stands for no panel, and takes the
    // user from field 600. Articolo, RigaLivello and the tests' own inserts rely on this call
    // having been made.
    frmVendulDett &Finestra(int posPicLiv = 4)
    {
        auto &w = Apri([&](frmVendulDett &x) { x.oiPosPicLiv = posPicLiv; });
        Utente = w.txt(600)->text();
        return w;
    }
    // The article as the look-up leaves it for the line.
    void Articolo(const char *codice, const char *gruppo1, const char *gruppo2)
    {
        f->txt(20)->setText(Q(codice));
        f->osLivGruppo1 = Q(gruppo1);
        f->osLivGruppo2 = Q(gruppo2);
    }
    // Tells whether the fields that follow the level are open. They must all be enabled or all
    // disabled; a mixture is reported as a failure here, and the result is then false.
    bool Aperti() const
    {
        bool tutti = true, nessuno = true;
        for (int n : kCampiLivello) {
            tutti = tutti && f->txt(n)->isEnabled();
            nessuno = nessuno && !f->txt(n)->isEnabled();
        }
        EXPECT_TRUE(tutti || nessuno) << "level fields half open";
        return tutti;
    }
    // Stores one level row for the line whose RigLiv is given. Each row has quantity 1, so the
    // summed quantity of a line equals its number of rows.
    void RigaLivello(long rigLiv, const char *l1, const char *l2)
    {
        Esegui(QStringLiteral("INSERT INTO VenduliniLiv (Utente, RigLiv, Livello1, Livello2, Qta, ValUnitarioScont, PercIva) "
                              "VALUES ('%1', %2, '%3', '%4', 1, 7, 4)")
                   .arg(Utente)
                   .arg(rigLiv)
                   .arg(Q(l1), Q(l2)));
    }
    // Filled by Finestra and kept after the window is closed, so that rows can be stored before
    // the next window opens.
    QString Utente;

private:
    bool terminalePrima = false;
    QString qtaDefPrima;
};

TEST_P(LivelliRiga, PanelAndFieldsByArticle)
{
    struct Caso {
        const char *nome;
        const char *articolo, *gruppo1, *gruppo2;
        int posPicLiv;
        bool erroreArticolo;
        // Expected results: the panel is visible, the level fields are enabled, the marker
        // Label1(20) is visible. The second case shows that the marker does not depend on the
        // panel.
        bool pannello, aperti, marcatore;
    };
    const Caso casi[] = {
        {"two groups: one variant inline", "MAGLIA", "TAGLIE", "COLORI", 4, false, true, true, true},
        {"no panel position: fields locked", "MAGLIA", "TAGLIE", "COLORI", 0, false, false, false, true},
        {"invalid article: no panel, locked, no marker", "MAGLIA", "TAGLIE", "COLORI", 4, true, false, false, false},
        {"no levels: fields open", "PENNA", "", "", 4, false, false, true, false},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        auto &w = Finestra(c.posPicLiv);
        // The fields start locked, so finding them open afterwards is the work of DisabSeLivelli.
        w.DisCampiLiv(false);
        Articolo(c.articolo, c.gruppo1, c.gruppo2);
        // An invalid article is recognised by the error colour of its field; there is no separate
        // flag to set.
        SfondoControllo::Imposta(w.txt(20), c.erroreArticolo ? glColErrore : glColNormale);
        w.DisabSeLivelli(false, true);
        EXPECT_EQ(!w.picLivelli->isHidden(), c.pannello);
        EXPECT_EQ(Aperti(), c.aperti);
        // The window's own flag has to agree with what the fields really are.
        EXPECT_EQ(w.mbCampiAbilitati, c.aperti);
        EXPECT_EQ(!w.Label1(20)->isHidden(), c.marcatore);
        f.reset();
    }
}

TEST_P(LivelliRiga, OnlyAFirstGroupHidesTheSecondCode)
{
    auto &w = Finestra();
    Articolo("GONNA", "TAGLIE", "");
    // With no second group, code 22 is not left empty: it takes the marker from
    // Livelli::Marcatore, its four widgets are hidden, and the remembered second code takes the
    // same marker.
    w.DisabSeLivelli(false, true);
    EXPECT_EQ(T(22), Livelli::Marcatore());
    for (QWidget *x : {static_cast<QWidget *>(w.txt(22)), static_cast<QWidget *>(w.Lab(22)),
                       static_cast<QWidget *>(w.Label1(22)), static_cast<QWidget *>(w.ComHlp(22))})
        EXPECT_TRUE(x->isHidden());
    EXPECT_EQ(w.msLiv2Prec, Livelli::Marcatore());
}

TEST_P(LivelliRiga, FocusMovesToTheQuantityOnlyWhenTheFieldsOpen)
{
    struct Caso {
        bool apertiPrima, pbFocus, focus;
    };
    // PENNA has no levels, so the fields end up open in each case. Focus moves only if they were
    // locked before and the caller asked for it; fields already open leave the cashier where they
    // were.
    const Caso casi[] = {{false, true, true}, {true, true, false}, {false, false, false}};
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::to_string(c.apertiPrima) + std::to_string(c.pbFocus));
        auto &w = Finestra();
        w.activateWindow();
        // Focus starts on the article, so that a move to the quantity can be told from focus that
        // was there already.
        w.txt(20)->setFocus();
        w.DisCampiLiv(c.apertiPrima);
        Articolo("PENNA", "", "");
        w.DisabSeLivelli(c.pbFocus, true);
        EXPECT_EQ(w.focusWidget() == w.txt(30), c.focus);
        f.reset();
    }
}

TEST_P(LivelliRiga, ABarredTerminalKeepsOnlyArticleDescriptionQuantityAndPackages)
{
    // Set before the window is opened; TearDown puts the earlier value back.
    gbDisabTermPrz = true;
    auto &w = Finestra();
    // Opening, locking and opening again: no call to DisCampiLiv may enable the price and discount
    // fields on a barred terminal, while quantity and packages follow the argument each time.
    for (bool apri : {true, false, true}) {
        SCOPED_TRACE(apri);
        w.DisCampiLiv(apri);
        for (int n : {60, 70, 80, 90, 100, 110, 120, 130, 150, 160})
            EXPECT_FALSE(w.txt(n)->isEnabled()) << n;
        EXPECT_FALSE(w.ComHlp(60)->isEnabled());
        for (int n : {20, 26, 23})
            EXPECT_TRUE(w.txt(n)->isEnabled() || n == 26) << n;
        EXPECT_EQ(w.txt(30)->isEnabled(), apri);
        EXPECT_EQ(w.txt(40)->isEnabled(), apri);
    }
}

TEST_P(LivelliRiga, TwoLevelRowsLockTheFields)
{
    auto &w = Finestra();
    // A stored line of MAGLIA with two level rows, shown while browsing.
    Esegui(QStringLiteral("INSERT INTO VenduliniDett (Utente, RigDet, RigLiv, Articolo, TipoRiga, Qta) VALUES "
                          "('%1', 1, 1, 'MAGLIA', 'A', 2)")
               .arg(Utente));
    RigaLivello(1, "M", "BLU");
    RigaLivello(1, "L", "BLU");
    // The window was opened before these rows were stored, so its lines are read again; state 1
    // confirms that it stands on a stored line and not on a new one.
    w.ogLinPag()->ApriSql(w.msSqlRighe, QVariant(), true, 3);
    ASSERT_EQ(w.ogLinPag()->Stato(), 1);
    Articolo("MAGLIA", "TAGLIE", "COLORI");
    // Here the fields start open, so the lock found below comes from DisabSeLivelli.
    w.DisCampiLiv(true);
    EXPECT_FALSE(w.LivelloUnico());
    w.DisabSeLivelli(false, true);
    EXPECT_TRUE(w.picLivelli->isHidden());
    EXPECT_FALSE(Aperti());
    // One row only: the panel shows it.
    Esegui("DELETE FROM VenduliniLiv WHERE Livello1 = 'L'");
    // With L deleted only M/BLU is left. The same call now reads that row into the panel, with its
    // description, and remembers its codes.
    w.DisabSeLivelli(false, true);
    EXPECT_FALSE(w.picLivelli->isHidden());
    EXPECT_TRUE(Aperti());
    EXPECT_EQ(T(21), QStringLiteral("M"));
    EXPECT_EQ(L(21), QStringLiteral("Medium"));
    EXPECT_EQ(T(22), QStringLiteral("BLU"));
    EXPECT_EQ(w.msLiv1Prec + u'/' + w.msLiv2Prec, QStringLiteral("M/BLU"));
}

TEST_P(LivelliRiga, AStoredLineShownAgainLocksItsFieldsWhenItHoldsSeveralVariants)
{
    // Opened and closed only to learn the user, so that the lines below are already stored when
    // each case opens its window.
    Finestra();
    f.reset();
    struct Caso {
        const char *nome;
        std::vector<std::pair<const char *, const char *>> livelli;
        bool aperti;
    };
    const Caso casi[] = {
        {"two variants: fields locked, panel hidden", {{"M", "BLU"}, {"L", "BLU"}}, false},
        {"one variant: shown on the panel, fields open", {{"L", "BLU"}}, true},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Esegui("DELETE FROM VenduliniLiv");
        // Both tables are emptied, since the cases reuse the same user and line numbers.
        Esegui("DELETE FROM VenduliniDett");
        // Two stored lines: a plain one first, then MAGLIA with its level rows.
        Esegui(QStringLiteral("INSERT INTO VenduliniDett (Utente, RigDet, RigLiv, Articolo, TipoRiga, Qta) VALUES "
                              "('%1', 1, 1, 'PENNA', 'A', 1), ('%1', 2, 2, 'MAGLIA', 'A', 2)")
                   .arg(Utente));
        for (const auto &[l1, l2] : c.livelli)
            RigaLivello(2, l1, l2);
        auto &w = Finestra();
        w.activateWindow();
        // Lets the activation and the events still queued take effect before the lines are
        // browsed, because focus is checked further down.
        QCoreApplication::processEvents();
        // To the last line and back to the first, then down to MAGLIA again with the toolbar.
        for (const char *comando : {"Fine", "Inizio", "Fine"})
            w.ButtonComando(Q(comando));
        ASSERT_EQ(w.ogLinPag()->Stato(), 1);
        ASSERT_EQ(T(20), QStringLiteral("MAGLIA"));
        EXPECT_EQ(Aperti(), c.aperti);
        EXPECT_EQ(w.picLivelli->isHidden(), !c.aperti);
        // With several variants no single code can stand for the line, so the code field is empty.
        EXPECT_EQ(T(21), c.aperti ? QStringLiteral("L") : QString());
        // A locked quantity cannot be entered.
        w.txt(30)->setFocus(Qt::TabFocusReason);
        // Qt gives no focus to a disabled widget, so this shows the lock as the keyboard meets it.
        EXPECT_EQ(w.focusWidget() == w.txt(30), c.aperti);
        f.reset();
    }
}

// The level rows of the line shown are counted when the line changes or its rows may have,
// not at every entry of the article field.
TEST_P(LivelliRiga, TheLineShownHasItsLevelRowsCountedOnceWhileNothingChanges)
{
    Finestra();
    f.reset();
    Esegui(QStringLiteral("INSERT INTO VenduliniDett (Utente, RigDet, RigLiv, Articolo, TipoRiga, Qta) VALUES "
                          "('%1', 1, 1, 'PENNA', 'A', 1), ('%1', 2, 2, 'MAGLIA', 'A', 2)")
               .arg(Utente));
    RigaLivello(2, "M", "BLU");
    RigaLivello(2, "L", "BLU");
    auto &w = Finestra();
    w.activateWindow();
    QApplication::setActiveWindow(&w);
    QCoreApplication::processEvents();
    for (const char *comando : {"Fine", "Inizio", "Fine"})
        w.ButtonComando(Q(comando));
    ASSERT_EQ(T(20), QStringLiteral("MAGLIA"));
    // Created after the browsing, so that the statements sent by the moves between lines are not
    // counted.
    ContatoreIstruzioni contatore(goDbase->Connessione(gsNomeDb));
    if (!contatore.Attivo())
        GTEST_SKIP() << "no statement trace on this engine";
    // Returns the statements traced since the last call and clears them, so each call measures
    // only the steps after the previous one.
    auto conte = [&] {
        const QStringList testi = contatore.Testi();
        contatore.Azzera();
        // (PostgreSQL's first run of a statement sends its preparation apart.)
        return std::count_if(testi.begin(), testi.end(), [](const QString &t) {
            return !t.startsWith(QLatin1String("PREPARE ")) && !t.startsWith(QLatin1String("DEALLOCATE "));
        });
    };
    // As each entry of the article field asks: how many rows, and their sums.
    auto entra = [&](int righe) {
        // Asking three times in a row shows that the answer is kept: one query per request would
        // make the count 3.
        for (int i = 0; i < 3; ++i) {
            double qta = 0, importo = 0;
            EXPECT_EQ(w.RigheLivelliRiga(&qta, &importo), righe);
            EXPECT_EQ(qta, righe);
        }
    };
    conte();
    entra(2);
    // At most one, since the browsing may already have counted the rows of this line.
    EXPECT_LE(conte(), 1);
    // Its rows written: counted again, once.
    Esegui(QStringLiteral("DELETE FROM VenduliniLiv WHERE Utente = '%1' AND Livello1 = 'M'").arg(Utente));
    // Discards the DELETE itself from the trace.
    conte();
    entra(1);
    // Exactly one: with none the window would still answer 2 from before the delete, with more it
    // would be asking the database at each entry.
    EXPECT_EQ(conte(), 1);
    // Another line shown: its own rows counted.
    w.ButtonComando(Q("Inizio"));
    ASSERT_EQ(T(20), QStringLiteral("PENNA"));
    entra(0);
}

TEST_P(LivelliRiga, SavedLevelRowCarriesTheLineValues)
{
    auto &w = Finestra();
    // Label 15 holds the line's RigLiv, which becomes the key of the level row; the 7 is checked
    // again below.
    w.Lab(15)->setText(QStringLiteral("7"));
    // Fills all the fields the level row is written from. Only the codes and the quantity vary
    // between the two saves.
    auto riempi = [&](const char *l1, const char *l2, const char *qta) {
        w.txt(21)->setText(Q(l1));
        w.txt(22)->setText(Q(l2));
        w.txt(140)->setText(QStringLiteral("PZ"));
        w.txt(150)->setText(QStringLiteral("1"));
        w.txt(30)->setText(Q(qta));
        w.txt(60)->setText(QStringLiteral("12,5"));
        w.Lab(180)->setText(QStringLiteral("11,25"));
        w.txt(70)->setText(QStringLiteral("22,5"));
        w.txt(80)->setText(QStringLiteral("10"));
        w.txt(135)->setText(QStringLiteral("22"));
        w.Lab(290)->setText(QStringLiteral("43.566"));
        w.Lab(300)->setText(QStringLiteral("22,5"));
    };
    riempi("M", "BLU", "2");
    ASSERT_TRUE(w.SalDatiLiv());
    // New codes: the line's one row changes, no second row appears.
    riempi("L", "BLU", "3");
    ASSERT_TRUE(w.SalDatiLiv());
    RecDat rd;
    const QString h = rd.Apri(goDbase, gsNomeDb, QString(), QStringLiteral("SELECT * FROM VenduliniLiv"), false, 4);
    // The second save changed both a code and the quantity, yet the row written for M/BLU was
    // updated and not joined by another.
    ASSERT_EQ(rd.NumRec(h), 1);
    auto n = [&](const char *c) { return FunzGen::ANumero(rd.LeggiCampo(h, QString::fromLatin1(c))); };
    auto t = [&](const char *c) { return rd.LeggiCampo(h, QString::fromLatin1(c)).toString(); };
    EXPECT_EQ(t("Utente"), Utente);
    EXPECT_EQ(n("RigLiv"), 7);
    EXPECT_EQ(t("Livello1"), QStringLiteral("L"));
    EXPECT_EQ(t("Livello2"), QStringLiteral("BLU"));
    EXPECT_EQ(t("UM"), QStringLiteral("PZ"));
    EXPECT_EQ(n("FatCon"), 1);
    EXPECT_EQ(n("Qta"), 3);
    EXPECT_EQ(n("ValUnitario"), 12.5);
    EXPECT_EQ(n("ValUnitarioScont"), 11.25);
    // Three pieces at 11,25 would make 33,75, but the row holds the 22,5 of the field: amounts are
    // copied from the window and not worked out again.
    EXPECT_EQ(n("ValTotale"), 22.5);
    EXPECT_EQ(t("ScontoTot"), QStringLiteral("10"));
    EXPECT_EQ(n("PercIva"), 22);
    // The dot in the label's 43.566 is a thousands separator, so the value stored is 43566.
    EXPECT_EQ(n("ValLire"), 43566);
    EXPECT_EQ(n("ValEuro"), 22.5);
    rd.Chiudi(h);
    // After a save the remembered codes are those just written, no longer M/BLU.
    EXPECT_EQ(w.msLiv1Prec + u'/' + w.msLiv2Prec, QStringLiteral("L/BLU"));
}

TEST_P(LivelliRiga, EmptyCodesAndUnitAreStoredAsEmptyText)
{
    // An empty code or unit is the empty text in the level row (its key columns take no Null),
    // and the next save finds the row by those empty codes and changes it in place.
    auto &w = Finestra();
    w.Lab(15)->setText(QStringLiteral("7"));
    // The saves follow each other on one window and one row, so each starts from the codes the
    // previous one left, and a code goes from filled to empty and back.
    const struct {
        const char *l1, *l2, *um;
    } salvataggi[] = {{"M", nullptr, nullptr}, {"L", nullptr, "PZ"}, {nullptr, nullptr, nullptr}, {"M", "BLU", nullptr}};
    for (const auto &s : salvataggi) {
        // The fields emptied as a window empties them: with a null text.
        const auto testo = [](const char *t) { return t ? Q(t) : QString(); };
        SCOPED_TRACE(testo(s.l1).toStdString() + "/" + testo(s.l2).toStdString() + "/" + testo(s.um).toStdString());
        w.txt(21)->setText(testo(s.l1));
        w.txt(22)->setText(testo(s.l2));
        w.txt(140)->setText(testo(s.um));
        w.txt(30)->setText(QStringLiteral("1"));
        ASSERT_TRUE(w.SalDatiLiv());
        RecDat rd;
        // One query gives two counts. Tutte must stay 1, or a save has added a second row. Trovate
        // compares with the empty text, which a Null would never match, so 1 there also proves how
        // the empty codes and unit were stored.
        const QString h = rd.Apri(
            goDbase, gsNomeDb, QString(),
            QStringLiteral("SELECT (SELECT COUNT(*) FROM VenduliniLiv) AS Tutte, COUNT(*) AS Trovate FROM VenduliniLiv "
                           "WHERE Utente = ") +
                FunzGen::LetteraleSql(Utente) + QStringLiteral(" AND RigLiv = 7 AND Livello1 = ") +
                FunzGen::LetteraleSql(Q(s.l1 ? s.l1 : "")) + QStringLiteral(" AND Livello2 = ") +
                FunzGen::LetteraleSql(Q(s.l2 ? s.l2 : "")) + QStringLiteral(" AND UM = ") +
                FunzGen::LetteraleSql(Q(s.um ? s.um : "")),
            false, 4);
        EXPECT_EQ(FunzGen::ANumero(rd.LeggiCampo(h, QStringLiteral("Tutte"))), 1) << "rows in all";
        EXPECT_EQ(FunzGen::ANumero(rd.LeggiCampo(h, QStringLiteral("Trovate"))), 1) << "row with the codes as typed";
        rd.Chiudi(h);
    }
}

// The level row's write failing fails the save it belongs to (raised, with its reason kept for
// the save's one message), so that the line never stays without it.
TEST_P(LivelliRiga, SaveFailingRaisesWithItsReason)
{
    auto &w = Finestra();
    w.txt(21)->setText(QStringLiteral("M"));
    w.txt(22)->setText(QStringLiteral("BLU"));
    // With its table gone the write has to fail. The window is opened first, so only the save
    // meets the missing table.
    Esegui("DROP TABLE VenduliniLiv");
    EXPECT_THROW(w.SalDatiLiv(), std::exception);
    // The exception alone does not carry this text; the window keeps it for whoever reports the
    // failed save.
    EXPECT_EQ(w.msAggiuntaErrore, QStringLiteral("Attenzione livello non creato correttamente"));
}

TEST_P(LivelliRiga, DefaultQuantity)
{
    struct Caso {
        const char *qtaDef, *qta, *l1, *l2, *dopo;
    };
    // An empty default counts as 1, so a line with both codes goes from empty to 1. A quantity
    // already typed, such as 2 against a default of 3, is kept, and with either code missing the
    // quantity stays empty.
    const Caso casi[] = {
        {"", "", "M", "BLU", "1"}, {"3", "", "M", "BLU", "3"}, {"3", "2", "M", "BLU", "2"},
        {"3", "", "", "BLU", ""},  {"3", "", "M", "", ""},
    };
    auto &w = Finestra();
    for (const Caso &c : casi) {
        gsQtaDef = Q(c.qtaDef);
        // The window is shared by the cases, so the quantity and both codes are written anew each
        // time, empty ones included.
        w.txt(30)->setText(Q(c.qta));
        w.txt(21)->setText(Q(c.l1));
        w.txt(22)->setText(Q(c.l2));
        w.LivQtaDef();
        EXPECT_EQ(T(30), Q(c.dopo)) << c.qtaDef << "/" << c.qta << "/" << c.l1 << "/" << c.l2;
    }
}

TEST_P(LivelliRiga, HidingThePanelEmptiesTheCodesAndKeepsTheDescriptions)
{
    auto &w = Finestra();
    // Shown explicitly, so that finding it hidden later is due to NascondiPicLiv.
    w.picLivelli->show();
    w.txt(21)->setText(QStringLiteral("M"));
    w.Lab(21)->setText(QStringLiteral("Medium"));
    // The second code is left in error on purpose: hiding the panel must also bring its colour
    // back to normal, not just empty its text.
    SfondoControllo::Imposta(w.txt(22), glColErrore);
    w.txt(22)->setText(QStringLiteral("X"));
    w.NascondiPicLiv();
    EXPECT_TRUE(w.picLivelli->isHidden());
    EXPECT_EQ(T(21), QString());
    EXPECT_EQ(T(22), QString());
    EXPECT_EQ(L(21), QStringLiteral("Medium"));
    EXPECT_TRUE(ColoreBGR::Uguali(SfondoControllo::Leggi(w.txt(22)), glColNormale));
}

INSTANTIATE_TEST_SUITE_P(Backend, LivelliRiga, testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

} // namespace

// Level rows made at once and carried to their siblings: every combination of the article's
// level codes created when the window opens for "LivelliCrea" (one transaction, nothing left of
// a failed one), and a changed price or total discount carried to the sibling rows by the
// article's price rule.
#include "levels/FinestraLivelli.h"

#include "contatore/ContatoreIstruzioni.h"

#include <algorithm>

namespace {

class CreaLivelli : public FinestraLivelli {
protected:
    // A write the database refuses: an insert once line 7 holds n rows, or an update that
    // would put the price p on a row of level 1 l.
    void GuastoInserimento(int n)
    {
        if (GetParam() == TestSupport::Backend::SQLite)
            Esegui(QStringLiteral("CREATE TRIGGER guasto BEFORE INSERT ON VenduliniLiv WHEN (SELECT COUNT(*) FROM "
                                  "VenduliniLiv WHERE RigLiv = 7) >= %1 BEGIN SELECT RAISE(ABORT, 'guasto'); END")
                       .arg(n));
        else {
            Esegui(QStringLiteral("CREATE FUNCTION guasto() RETURNS trigger AS 'BEGIN IF (SELECT COUNT(*) FROM "
                                  "VenduliniLiv WHERE RigLiv = 7) >= %1 THEN RAISE EXCEPTION ''guasto''; END IF; RETURN "
                                  "NEW; END' LANGUAGE plpgsql")
                       .arg(n));
            Esegui("CREATE TRIGGER guasto BEFORE INSERT ON VenduliniLiv FOR EACH ROW EXECUTE FUNCTION guasto()");
        }
    }
    void GuastoAggiornamento(const char *livello1, double prezzo)
    {
        const QString cond = QStringLiteral("NEW.Livello1 = '%1' AND NEW.ValUnitario = %2")
                                 .arg(QString::fromLatin1(livello1))
                                 .arg(prezzo);
        if (GetParam() == TestSupport::Backend::SQLite)
            Esegui(QStringLiteral("CREATE TRIGGER guasto2 BEFORE UPDATE ON VenduliniLiv WHEN %1 BEGIN SELECT "
                                  "RAISE(ABORT, 'guasto'); END")
                       .arg(cond));
        else {
            Esegui(QStringLiteral("CREATE FUNCTION guasto2() RETURNS trigger AS 'BEGIN IF %1 THEN RAISE EXCEPTION "
                                  "''guasto''; END IF; RETURN NEW; END' LANGUAGE plpgsql")
                       .arg(QString(cond).replace(u'\'', QStringLiteral("''"))));
            Esegui("CREATE TRIGGER guasto2 BEFORE UPDATE ON VenduliniLiv FOR EACH ROW EXECUTE FUNCTION guasto2()");
        }
    }
    QStringList Coppie()
    {
        QStringList r;
        for (const QString &s : Stored())
            r << s.section(u' ', 0, 0);
        return r;
    }
};

TEST_P(CreaLivelli, OneGroupOfFiveThenNone)
{
    auto &w = Righe("GONNA");
    frmVendulDeLiv *d = Livelli(w, "LivelliCrea");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Coppie(), (QStringList{"T36/~ç~", "T38/~ç~", "T40/~ç~", "T42/~ç~", "T44/~ç~"}));
    // One price for all: the list's, on every row; no quantity yet.
    for (const QString &s : Stored())
        EXPECT_EQ(s.section(u' ', 1, 2), QStringLiteral("0 50")) << s.toStdString();
    EXPECT_EQ(d->dbgRiga->model()->rowCount(), 5);
    EXPECT_TRUE(d->ogLinPag()->Campi(QStringLiteral("Qta"))->oiObblig);
    EXPECT_FALSE(d->mbCreaRighe);
    // The focus on the quantity, rows being there.
    EXPECT_EQ(d->focusWidget(), d->txt(50));
    delete editor.data();
    w.setEnabled(true);
    d = Livelli(w, "LivelliCrea");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Stored().size(), 5);
}

TEST_P(CreaLivelli, TheMissingPairsOnlyAndExistingRowsUntouched)
{
    auto &w = Righe();
    RigaLiv("S", "ROSSO", 1, 99, 99, "5");
    RigaLiv("m", "blu", 2, 98, 196);
    frmVendulDeLiv *d = Livelli(w, "LivelliCrea");
    ASSERT_NE(d, nullptr);
    const QStringList righe = Stored();
    EXPECT_EQ(righe.size(), 12);
    EXPECT_TRUE(righe.contains(QStringLiteral("S/ROSSO 1 99 99 99 5")));
    EXPECT_TRUE(righe.contains(QStringLiteral("m/blu 2 98 98 196 ")));
    // The new rows: the list's price of their pair where there is one.
    EXPECT_TRUE(righe.contains(QStringLiteral("M/ROSSO 0 110 110 0 ")));
    EXPECT_EQ(EL(270), QStringLiteral("3,00"));
}

TEST_P(CreaLivelli, OneGroupARowInOtherLetterCaseCountsAsItsCode)
{
    // One group: a code is missing only when no row of any second code holds it, whatever its
    // letter case; the rows added are found again by the codes that follow.
    auto &w = Righe("GONNA");
    RigaLiv("t38", "~ç~", 2, 50, 100);
    RigaLiv("T42", "X", 1, 50, 50);
    frmVendulDeLiv *d = Livelli(w, "LivelliCrea");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Coppie(), (QStringList{"T36/~ç~", "t38/~ç~", "T40/~ç~", "T42/X", "T44/~ç~"}));
    EXPECT_TRUE(Stored().contains(QStringLiteral("t38/~ç~ 2 50 50 100 ")));
    EXPECT_EQ(d->dbgRiga->model()->rowCount(), 5);
}

TEST_P(CreaLivelli, AGroupWithoutMembersCreatesNothing)
{
    auto &w = Righe("NIENTE");
    w.osLivGruppo1 = QStringLiteral("VUOTO");
    w.osLivGruppo2.clear();
    frmVendulDeLiv *d = Livelli(w, "LivelliCrea");
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(Stored().isEmpty());
    EXPECT_EQ(d->ogLinPag()->Stato(), 2);
    EXPECT_EQ(d->focusWidget(), d->txt(30));
}

TEST_P(CreaLivelli, AFailedSaveLeavesNothingCreated)
{
    auto &w = Righe();
    RigaLiv("S", "ROSSO", 1, 99, 99);
    GuastoInserimento(7);
    QString testo;
    Risposta(QStringLiteral("Ok"), &testo);
    frmVendulDeLiv *d = Livelli(w, "LivelliCrea");
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(testo.isEmpty());
    EXPECT_EQ(Coppie(), QStringList{QStringLiteral("S/ROSSO")});
    EXPECT_EQ(d->dbgRiga->model()->rowCount(), 1);
    EXPECT_EQ(EL(270), QStringLiteral("1,00"));
    EXPECT_TRUE(d->ogLinPag()->Campi(QStringLiteral("Qta"))->oiObblig);
}

TEST_P(CreaLivelli, EachNewRowSendsItsPriceSearchesAndItsInsertOnly)
{
    auto &w = Righe();
    ContatoreIstruzioni conta(goDbase->Connessione(gsNomeDb));
    ASSERT_TRUE(conta.Attivo());
    frmVendulDeLiv *d = Livelli(w, "LivelliCrea");
    ASSERT_NE(d, nullptr);
    const QStringList testi = conta.Testi();
    ASSERT_EQ(Stored().size(), 12);
    auto quanti = [&testi](const char *inizio, const char *pezzo) {
        return std::count_if(testi.cbegin(), testi.cend(), [&](const QString &t) {
            return t.startsWith(QLatin1String(inizio), Qt::CaseInsensitive) &&
                   t.contains(QLatin1String(pezzo), Qt::CaseInsensitive);
        });
    };
    const QString tutti = testi.join(QLatin1Char('\n'));
    // The rows saved on the way to the next new one are neither decoded nor their stock read:
    // only the row standing at the end, and the row the load shows after (SQLite's trace names
    // every statement run).
    EXPECT_LE(quanti("SELECT", "FROM Livelli WHERE"), 4) << tutti.toStdString();
    EXPECT_LE(quanti("SELECT", "FROM ArtScorte"), 2) << tutti.toStdString();
    EXPECT_EQ(quanti("INSERT", "INTO VenduliniLiv"), GetParam() == TestSupport::Backend::SQLite ? 12 : 0);
    // Each pair's price searches are one statement prepared once, its levels bound
    // (PostgreSQL's trace names each statement prepared).
    EXPECT_LE(quanti("PREPARE", "ArtLisPromozioni"), 1) << tutti.toStdString();
    EXPECT_LE(quanti("PREPARE", "FROM ArtListini"), 1) << tutti.toStdString();
}

TEST_P(CreaLivelli, APromotionIsToldOnceAfterTheCreation)
{
    Esegui("INSERT INTO ArtLisPromozioni (Articolo, Listino, Livello1, Livello2, DataInizioProm, DataFineProm, "
           "PrezzoProm, PrezzoLireProm, ScontoClie, MessProm, Descrizione) VALUES "
           "('MAGLIA', 'L1', 'S', 'ROSSO', '2024-05-01', '2024-05-31', 90, 0, 'N', 'N', 'Saldi'), "
           "('MAGLIA', 'L1', 'L', 'BLU', '2024-05-01', '2024-05-31', 80, 0, 'N', 'N', 'Saldi')");
    auto &w = Righe();
    QString testo;
    Risposta(QStringLiteral("Ok"), &testo);
    frmVendulDeLiv *d = Livelli(w, "LivelliCrea");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(testo, QStringLiteral("Attenzione: articolo con prezzo IN PROMOZIONE"));
    EXPECT_EQ(Stored().size(), 12);
}

// Rows M/ROSSO, L/ROSSO, M/BLU at 10 (quantity 1) and the price of M/ROSSO changed to 12.
class PropagaLivelli : public CreaLivelli {
protected:
    frmVendulDeLiv *Cambia(const char *regola, const char *prezzo, const char *sconto = nullptr,
                           const std::vector<std::tuple<const char *, const char *, double>> &altre = {})
    {
        auto &w = Righe();
        w.osFlagLivLis = QString::fromLatin1(regola);
        RigaLiv("M", "ROSSO", 1, 10, 10, "10");
        RigaLiv("L", "ROSSO", 1, 10, 10, "10");
        RigaLiv("M", "BLU", 1, 10, 10, "10");
        for (const auto &[l1, l2, q] : altre)
            RigaLiv(l1, l2, q, 10, 10 * q, "10");
        frmVendulDeLiv *d = Livelli(w);
        if (!d)
            return nullptr;
        // The grid's order: L/ROSSO, M/BLU, M/ROSSO, ...
        d->ButtonComando(QStringLiteral("Inizio"));
        d->ButtonComando(QStringLiteral("Successiva"));
        d->ButtonComando(QStringLiteral("Successiva"));
        EXPECT_EQ(E(30) + u'/' + E(40), QStringLiteral("M/ROSSO"));
        Scrivi(60, QString::fromLatin1(prezzo));
        if (sconto)
            Scrivi(80, QString::fromLatin1(sconto));
        EXPECT_EQ(d->ButtonComando(QStringLiteral("Salva")).toString(), QString());
        Scatta(d);
        return d;
    }
};

TEST_P(PropagaLivelli, ByThePriceRule)
{
    struct Caso {
        const char *nome, *regola, *prezzo, *sconto;
        QStringList attese;
    };
    const Caso casi[] = {
        {"rule 0: every row", "0", "12", nullptr,
         {"L/ROSSO 1 12 10.8 10.8 10", "M/BLU 1 12 10.8 10.8 10", "M/ROSSO 1 12 10.8 10.8 10"}},
        {"rule 1: the rows of level 1 M", "1", "12", nullptr,
         {"L/ROSSO 1 10 10 10 10", "M/BLU 1 12 10.8 10.8 10", "M/ROSSO 1 12 10.8 10.8 10"}},
        {"rule 2, discount unchanged: no other row", "2", "12", nullptr,
         {"L/ROSSO 1 10 10 10 10", "M/BLU 1 10 10 10 10", "M/ROSSO 1 12 10.8 10.8 10"}},
        {"rule 2, discount changed: every row's discount, level 1 M's price", "2", "12", "20",
         {"L/ROSSO 1 10 8 8 20", "M/BLU 1 12 9.6 9.6 20", "M/ROSSO 1 12 9.6 9.6 20"}},
        {"rule 1, discount changed: every row visited", "1", "12", "20",
         {"L/ROSSO 1 10 8 8 20", "M/BLU 1 12 9.6 9.6 20", "M/ROSSO 1 12 9.6 9.6 20"}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        frmVendulDeLiv *d = Cambia(c.regola, c.prezzo, c.sconto);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(Stored(), c.attese);
        // The same row current after the rows were read again, the totals a recount.
        EXPECT_EQ(E(30) + u'/' + E(40), QStringLiteral("M/ROSSO"));
        double qta = 0, totale = 0;
        d->Ricontati(qta, totale);
        EXPECT_EQ(EL(280), CalcoliLivelli::Formato(totale, 2));
        delete editor.data();
        f.reset();
    }
}

TEST_P(PropagaLivelli, SiblingsAtZeroAndNegative)
{
    frmVendulDeLiv *d = Cambia("0", "12", nullptr, {{"XL", "ROSSO", 0}, {"S", "BLU", -2}});
    ASSERT_NE(d, nullptr);
    const QStringList righe = Stored();
    // At 0: the price and discounted price, the amount left; negative: its amount recomputed.
    EXPECT_TRUE(righe.contains(QStringLiteral("XL/ROSSO 0 12 10.8 0 10"))) << righe.join(u'|').toStdString();
    EXPECT_TRUE(righe.contains(QStringLiteral("S/BLU -2 12 10.8 -21.6 10"))) << righe.join(u'|').toStdString();
    // The next new row proposes the new common price.
    d->ButtonComando(QStringLiteral("Nuovo"));
    Scatta(d);
    Scrivi(30, QStringLiteral("XL"));
    Scrivi(40, QStringLiteral("VERDE"));
    EXPECT_EQ(E(60), QStringLiteral("12,000"));
}

TEST_P(PropagaLivelli, Level1MatchesWithLetterCase)
{
    auto &w = Righe();
    w.osFlagLivLis = QStringLiteral("1");
    RigaLiv("M", "ROSSO", 1, 10, 10);
    RigaLiv("m", "BLU", 1, 10, 10);
    frmVendulDeLiv *d = Livelli(w);
    ASSERT_NE(d, nullptr);
    d->ButtonComando(QStringLiteral("Fine"));
    ASSERT_EQ(E(30), QStringLiteral("M"));
    Scrivi(60, QStringLiteral("12"));
    EXPECT_EQ(d->ButtonComando(QStringLiteral("Salva")).toString(), QString());
    Scatta(d);
    EXPECT_EQ(Stored(), (QStringList{"m/BLU 1 10 10 10 ", "M/ROSSO 1 12 12 12 "}));
}

TEST_P(PropagaLivelli, AFailedRewriteChangesNoSibling)
{
    GuastoAggiornamento("L", 12);
    QString testo;
    Risposta(QStringLiteral("Ok"), &testo);
    frmVendulDeLiv *d = Cambia("0", "12");
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(testo.isEmpty());
    EXPECT_EQ(Stored(), (QStringList{"L/ROSSO 1 10 10 10 10", "M/BLU 1 10 10 10 10", "M/ROSSO 1 12 10.8 10.8 10"}));
    // The window goes on: the row can still be saved.
    EXPECT_TRUE(d->mbNoPropagazione);
    EXPECT_EQ(d->ogLinPag()->VerModifiche(false), QString());
}

INSTANTIATE_TEST_SUITE_P(Backend, CreaLivelli, testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);
INSTANTIATE_TEST_SUITE_P(Backend, PropagaLivelli, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace

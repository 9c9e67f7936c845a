// The supplier article of a posted line: last cost with the expense share, date, currency and
// unit, at the levels the row is kept at; safe against a second till on both engines.
#include "stock/AmbienteMovimenti.h"
#include "stock/UtilMovim.h"

#include "platform/errori/CodiciErrore.h"
#include "platform/errori/ErroreRT.h"

using TestSupport::Backend;

namespace {

// These tests post staged lines of one purchase movement into ArticoliFor and compare the
// resulting rows as pipe-joined text. The fixture writes the causal, the movement header and the
// articles; each test then stages its lines in MovMagDettApp, and in MovMagLivApp when levels
// matter, before Aggiorna runs UtilMovim::AggArticoliFor over them in a transaction. Fornitori
// reads the table back in the column order that Fila uses to build the expected text. The database
// is reached through the globals goDbase and gsNomeDb, which the last test redirects for a while.
// Marcatore is what the level columns are expected to hold when a level is not kept.
const QString Marcatore = QStringLiteral("~\u00e7~");

class ArticoliFornitore : public AmbienteMovimenti {
protected:
    void SetUp() override
    {
        AmbienteMovimenti::SetUp();
        // A skip or fatal failure in the base only returns from the base, so without this check
        // the inserts below would still run.
        if (IsSkipped() || HasFatalFailure())
            return;
        Sql(QStringLiteral("INSERT INTO MagCausali (MagCausale, CarScar, Segno, Prov, Dest, RipartSpese) "
                           "VALUES ('CAF', 'C', '+', 'F', 'M', 'V')"));
        // The expense of 100 is what the line costs share: with a movement total of 1000 it adds
        // 10%.
        Sql(QStringLiteral("INSERT INTO MovMagTes (Anno, NumReg, DataReg, MagCausale, MagazzinoDest, GruppoCliFor, "
                           "MastroCliFor, ContoCliFor, Moneta, Cambio, ImportoSpese) VALUES "
                           "(2026, 1, '2026-03-15', 'CAF', 'MAG1', '04', '01', '000007', 'Euro', 1, 100)"));
        Sql(QStringLiteral("INSERT INTO Articoli (Articolo, ArtMag, FlagLivLis) VALUES ('A1', 'S', '0')"));
        // The digit in the article's name is also its FlagLivLis, so T2 gets '2'. A1 above has no
        // LivGruppo1.
        for (const char *a : {"T0", "T1", "T2"})
            Sql(QStringLiteral("INSERT INTO Articoli (Articolo, ArtMag, LivGruppo1, FlagLivLis) VALUES ('%1', 'S', 'TG', '%2')")
                    .arg(QLatin1String(a), QString(QLatin1Char(a[1]))));
    }
    // The total is passed apart from quantity and price, and the stock quantity apart from the
    // line's, so a case can stage boxes against pieces. The unit is always PZ.
    void Dettaglio(int rigLiv, const QString &articolo, double qta, double qtaMag, double unitario, double totale)
    {
        Sql(QStringLiteral("INSERT INTO MovMagDettApp (Anno, NumReg, RigLiv, Articolo, Qta, UM, QtaAggMag, ValUnitario, "
                           "ValTotale) VALUES (2026, 1, %1, '%2', %3, 'PZ', %4, %5, %6)")
                .arg(rigLiv)
                .arg(articolo)
                .arg(qta)
                .arg(qtaMag)
                .arg(unitario)
                .arg(totale));
    }
    void Livello(int rigLiv, const QString &l1, const QString &l2, double qta, double unitario)
    {
        // %4 appears twice, so the one quantity fills both Qta and QtaAggMag. The unit is CF,
        // unlike the detail's PZ, so the result shows which table the unit was taken from.
        Sql(QStringLiteral("INSERT INTO MovMagLivApp (Anno, NumReg, RigLiv, Livello1, Livello2, Qta, UM, QtaAggMag, "
                           "ValUnitario, ValTotale) VALUES (2026, 1, %1, '%2', '%3', %4, 'CF', %4, %5, %6)")
                .arg(rigLiv)
                .arg(l1, l2)
                .arg(qta)
                .arg(unitario)
                .arg(qta * unitario));
    }

    // Posts the supplier article of every staged line of the kind, in one transaction.
    void Aggiorna(const QString &tipo, double totale, const QString &tipoImporto = QStringLiteral("V"))
    {
        RecDat rd;
        QString hTes;
        // A failed ASSERT only leaves this helper; the calling test carries on and compares the
        // table as it stands.
        ASSERT_EQ(UtilMovim::ApriTestCausale(2026, 1, rd, hTes), 0);
        const QString hRiga = rd.Apri(goDbase, gsNomeDb, QString(),
                                      UtilMovim::SqlRigheMov(2026, 1, tipo, QStringLiteral("MovMagDettApp"),
                                                             QStringLiteral("MovMagLivApp")),
                                      false, RecDat::Dynaset);
        const QString tabella = tipo == QLatin1String("D") ? QStringLiteral("MovMagDettApp") : QStringLiteral("MovMagLivApp");
        goDbase->IniziaTransazione(gsNomeDb);
        try {
            // A non-zero answer is recorded as a failure but does not stop the loop, and the
            // transaction is still confirmed. Only an exception undoes the lines already posted.
            for (rd.Primo(hRiga); !rd.Vuoto(hRiga) && !rd.Fine(hRiga); rd.Successivo(hRiga))
                EXPECT_EQ(UtilMovim::AggArticoliFor(rd, hTes, hRiga, tipo, tabella, totale, tipoImporto), 0);
        } catch (...) {
            goDbase->AnnullaTransazione(gsNomeDb);
            // Rethrown after the rollback, so a test can check the error number and find the table
            // as it was before the call.
            throw;
        }
        goDbase->ConfermaTransazione(gsNomeDb);
    }

    QStringList Fornitori()
    {
        // The fixed order makes the list comparable. CostoUltimo must stay at position 8, counting
        // from zero, because the last test picks it out by number.
        return Righe(QStringLiteral("SELECT Articolo, Livello1, Livello2, GruppoFor, MastroFor, ContoFor, DataUltAcq, "
                                    "Moneta, CostoUltimo, UltUM FROM ArticoliFor ORDER BY Articolo, Livello1, Livello2"));
    }
    // Supplier and currency are fixed here and must match the header written in SetUp.
    static QString Fila(const QString &art, const QString &l1, const QString &l2, const QString &data,
                        const QString &costo, const QString &um)
    {
        return QStringList{art, l1, l2, QStringLiteral("04"), QStringLiteral("01"), QStringLiteral("000007"), data,
                           QStringLiteral("Euro"), costo, um}
            .join(QLatin1Char('|'));
    }
};

TEST_P(ArticoliFornitore, UltimoCostoDellaRiga)
{
    // The share follows the line's value: 24 * 100 / 1000 = 2.40, over 12 pieces 0.20, hence 2.2.
    // For the boxes it is 30 * 100 / 1000 = 3 over 2 boxes, hence 16.5; the 24 stock pieces play
    // no part. An empty list means that no row may be added.
    const struct {
        const char *nome;
        double qta, qtaMag, unitario, totale, totaleMov;
        QStringList attese;
    } casi[] = {
        {"12 pieces at 2.00, share 0.20", 12, 12, 2, 24, 1000,
         {Fila("A1", Marcatore, Marcatore, "2026-03-15", "2.2", "PZ")}},
        {"no expense total", 12, 12, 2, 24, 0, {Fila("A1", Marcatore, Marcatore, "2026-03-15", "2", "PZ")}},
        {"a free line", 12, 12, 0, 0, 1000, {}},
        {"a negative stock quantity", -1, -1, 2, -2, 1000, {}},
        {"in boxes: the line's unit, no conversion", 2, 24, 15, 30, 1000,
         {Fila("A1", Marcatore, Marcatore, "2026-03-15", "16.5", "PZ")}},
    };
    for (const auto &c : casi) {
        Sql(QStringLiteral("DELETE FROM ArticoliFor"));
        // Aggiorna posts whatever is staged, so a line left from the previous case would be posted
        // again with this one.
        Sql(QStringLiteral("DELETE FROM MovMagDettApp"));
        Dettaglio(1, QStringLiteral("A1"), c.qta, c.qtaMag, c.unitario, c.totale);
        Aggiorna(QStringLiteral("D"), c.totaleMov);
        EXPECT_EQ(Fornitori(), c.attese) << c.nome;
    }
}

TEST_P(ArticoliFornitore, LivelliUgualiPerCercareEAggiungere)
{
    // FlagLivLis tells how many levels the row keeps, the others holding Marcatore. The last case
    // repeats T2 with gsGesTaglie "N" and expects no level kept.
    const struct {
        const char *nome;
        QString articolo, gesTaglie;
        QString l1, l2;
    } casi[] = {
        {"FlagLivLis 0", QStringLiteral("T0"), QStringLiteral("S"), Marcatore, Marcatore},
        {"FlagLivLis 1", QStringLiteral("T1"), QStringLiteral("S"), QStringLiteral("S"), Marcatore},
        {"FlagLivLis 2", QStringLiteral("T2"), QStringLiteral("S"), QStringLiteral("S"), QStringLiteral("ROSSO")},
        {"levels not managed", QStringLiteral("T2"), QStringLiteral("N"), Marcatore, Marcatore},
    };
    for (const auto &c : casi) {
        Sql(QStringLiteral("DELETE FROM ArticoliFor"));
        Sql(QStringLiteral("DELETE FROM MovMagDettApp"));
        Sql(QStringLiteral("DELETE FROM MovMagLivApp"));
        gsGesTaglie = c.gesTaglie;
        Dettaglio(1, c.articolo, 5, 5, 3, 15);
        Livello(1, QStringLiteral("S"), QStringLiteral("ROSSO"), 5, 3);
        // Posted twice: the second finds the row the first added.
        Aggiorna(QStringLiteral("L"), 0);
        // The price changes from 3 to 4 between postings. A single row at cost 4 proves that the
        // search and the insert used the same levels; differing levels would miss the first row.
        Sql(QStringLiteral("UPDATE MovMagLivApp SET ValUnitario = 4"));
        Aggiorna(QStringLiteral("L"), 0);
        EXPECT_EQ(Fornitori(), QStringList{Fila(c.articolo, c.l1, c.l2, "2026-03-15", "4", "CF")}) << c.nome;
    }
}

TEST_P(ArticoliFornitore, UnAcquistoPiuVecchioNonSostituisce)
{
    Dettaglio(1, QStringLiteral("A1"), 1, 1, 2, 2);
    // The movement is dated 2026-03-15: an existing row dated later keeps its cost 9 and unit KG,
    // while one of the same day or older takes cost 2, PZ and the movement's date.
    const struct {
        const char *data;
        QString atteso;
    } casi[] = {
        {"2026-04-01", Fila("A1", Marcatore, Marcatore, "2026-04-01", "9", "KG")},
        {"2026-03-15", Fila("A1", Marcatore, Marcatore, "2026-03-15", "2", "PZ")},
        {"2026-01-10", Fila("A1", Marcatore, Marcatore, "2026-03-15", "2", "PZ")},
    };
    for (const auto &c : casi) {
        Sql(QStringLiteral("DELETE FROM ArticoliFor"));
        Sql(QStringLiteral("INSERT INTO ArticoliFor (Articolo, Livello1, Livello2, GruppoFor, MastroFor, ContoFor, "
                           "DataUltAcq, Moneta, CostoUltimo, UltUM) VALUES ('A1', '%1', '%1', '04', '01', '000007', "
                           "'%2', 'Euro', 9, 'KG')")
                .arg(Marcatore, QLatin1String(c.data)));
        Aggiorna(QStringLiteral("D"), 0);
        EXPECT_EQ(Fornitori(), QStringList{c.atteso}) << c.data;
    }
}

// Another till adds the same row between this till's look-up and its insert (a fixture trigger
// stands in for it): the line must start again.
TEST_P(ArticoliFornitore, UnaRigaAggiuntaNelFrattempoFaRipartire)
{
    AltraCassaPrima(QStringLiteral("ArticoliFor"), {QStringLiteral("Articolo"), QStringLiteral("Livello1"),
                                                    QStringLiteral("Livello2"), QStringLiteral("GruppoFor"),
                                                    QStringLiteral("MastroFor"), QStringLiteral("ContoFor")});
    Dettaglio(1, QStringLiteral("A1"), 1, 1, 2, 2);
    try {
        Aggiorna(QStringLiteral("D"), 0);
        FAIL() << "duplicate insert passed";
    } catch (const ErroreRT &e) {
        EXPECT_EQ(e.Numero(), CodiciErrore::DatiCambiati) << e.Descrizione().toStdString();
    }
    // Aggiorna's rollback also removes the row the trigger added, since both were written in the
    // same transaction.
    EXPECT_TRUE(Fornitori().isEmpty());
}

// A row another till holds: the read itself waits DbAttesaBlocchi, then 3260 (the row holds a
// later purchase, so only a locking read can meet the other till).
TEST_P(ArticoliFornitore, UnaRigaTenutaDaUnAltraCassa)
{
    if (GetParam() != Backend::PostgreSQL)
        GTEST_SKIP() << "SQLite's writers are kept apart by BEGIN IMMEDIATE";
    Dettaglio(1, QStringLiteral("A1"), 1, 1, 2, 2);
    Sql(QStringLiteral("INSERT INTO ArticoliFor (Articolo, Livello1, Livello2, GruppoFor, MastroFor, ContoFor, CostoUltimo, "
                       "DataUltAcq) VALUES ('A1', '%1', '%1', '04', '01', '000007', 9, '2026-04-01')")
            .arg(Marcatore));
    GestDb breve;
    // A short wait keeps the test quick; it is set before the connection is opened.
    breve.ScriviOpzione(QStringLiteral("DbAttesaBlocchi"), 4, 200);
    const QString chiave = d.Apri(breve);
    altro.IniziaTransazione(altraCassa);
    // The transaction stays open, so the changed row remains locked while Aggiorna runs on the
    // other connection.
    altro.EseguiSql(altraCassa, QStringLiteral("UPDATE ArticoliFor SET CostoUltimo = 8"));
    goDbase = &breve;
    gsNomeDb = chiave;
    // Stays 0 if nothing is thrown, so a posting that gets past the lock fails the check below.
    long errore = 0;
    try {
        Aggiorna(QStringLiteral("D"), 0);
    } catch (const ErroreRT &e) {
        errore = e.Numero();
    }
    // The globals must leave breve before it goes out of scope, and Fornitori reads through them.
    goDbase = &d.Db();
    gsNomeDb = d.Chiave();
    altro.AnnullaTransazione(altraCassa);
    EXPECT_EQ(errore, CodiciErrore::RecordBloccato);
    // 9 is the staged cost: the other till's 8 was rolled back and this posting's 2 was never
    // written.
    EXPECT_EQ(Fornitori().value(0).section(QLatin1Char('|'), 8, 8), QStringLiteral("9"));
}

// Runs every test once for each backend that allBackends returns.
INSTANTIATE_TEST_SUITE_P(Motori, ArticoliFornitore, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace

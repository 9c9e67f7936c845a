// One movement line applied in full by the dispatcher, inside its own transaction: stock
// progressives, the article's cost row, the sale price lists it names and the supplier
// article, posted and taken off, on both engines.
#include "stock/AmbienteMovimenti.h"
#include "stock/UtilMovim.h"

#include "platform/errori/CodiciErrore.h"
#include "platform/errori/ErroreRT.h"
#include "platform/testo/FunzGen.h"

#include <map>

using TestSupport::Backend;

namespace {

// Progressives and cost rows are keyed by two levels; this value fills Livello1 and Livello2 when
// a row is not split by level, so A1's cost row is found under it twice.
const QString Marcatore = QStringLiteral("~\u00e7~");

using Campi = std::map<QString, QVariant>;

// Builds one INSERT with explicit column names. The map keeps names and values paired, and a
// column left out of it takes the table's own default, which the tests use for the quantities they
// do not care about.
QString Insert(const QString &tabella, const Campi &campi)
{
    QStringList nomi, valori;
    for (const auto &[nome, valore] : campi) {
        nomi << nome;
        // The literal's form follows the type held in the QVariant, not the column: a QString is
        // written as text, dates included, and anything else as a number. A numeric code passed as
        // an int would therefore reach a text column unquoted.
        valori << (valore.metaType().id() == QMetaType::QString ? FunzGen::LetteraleSql(valore, FunzGen::TvTesto)
                                                                : FunzGen::LetteraleSql(valore, FunzGen::TvDoppio));
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabella, nomi.join(QLatin1Char(',')), valori.join(QLatin1Char(',')));
}

// Fixture for one movement line. SetUp writes one reason and one movement header, Causale reshapes
// the reason, Linea and LivelloRiga write the line, Stock and Costi the situation before it;
// Applica then runs the dispatcher and Costo reads the cost row back. The setup helpers must run
// before Applica, which reads the header, the reason and the lines from the database.
class RigaMovimento : public AmbienteMovimenti {
protected:
    void SetUp() override
    {
        AmbienteMovimenti::SetUp();
        // A skip or a fatal failure raised in the base SetUp only leaves that function, so it has
        // to be tested here; otherwise the inserts below would run without a usable database.
        if (IsSkipped() || HasFatalFailure())
            return;
        gsGesArtFor = QStringLiteral("S");
        // The list of price lists not updated lives in UtilMovim and not in the fixture, so it
        // outlasts a test. It is emptied here and in TearDown, or a count left by one test would
        // spoil the next one's.
        UtilMovim::ScartaListiniNonAggiornati();
        Sql(QStringLiteral("INSERT INTO Monete (Moneta, NumDec, NumDecGest, Operatore) VALUES ('Euro', 2, 2, '/')"));
        Sql(QStringLiteral("INSERT INTO Monete (Moneta, NumDec, NumDecGest, Operatore) VALUES ('L.', 0, 0, '/')"));
        Sql(QStringLiteral("INSERT INTO TabIva (Iva, Aliquota) VALUES ('22', 22)"));
        // The reason starts almost empty; its behaviour comes from the Causale call at the end of
        // SetUp and from those in the tests.
        Sql(QStringLiteral("INSERT INTO MagCausali (MagCausale) VALUES ('CAU')"));
        // The date 2026-03-15 is the one expected later as cost date, unload date and start of new
        // price periods. MAG1 is the source and MAG2 the destination; the reason's Prov and Dest
        // decide which of them the line moves.
        Sql(QStringLiteral("INSERT INTO MovMagTes (Anno, NumReg, DataReg, MagCausale, MagazzinoProv, MagazzinoDest, "
                           "GruppoCliFor, MastroCliFor, ContoCliFor, Moneta, Cambio, ImportoSpese) VALUES "
                           "(2026, 1, '2026-03-15', 'CAU', 'MAG1', 'MAG2', '04', '01', '000007', 'Euro', 1, 0)"));
        // Maggior 30 and IvaVendite 22 serve the price list tests: the first is the article's
        // markup, the second leads to the 22 per cent rate in TabIva.
        Sql(QStringLiteral("INSERT INTO Articoli (Articolo, ArtMag, FlagLivLis, Maggior, IvaVendite) "
                           "VALUES ('A1', 'S', '0', 30, '22')"));
        // The digit in the article's name becomes its FlagLivLis, so T0, T1 and T2 differ only in
        // how finely their cost row is kept. LivGruppo1 makes them sized articles, whose stock
        // moves through level rows.
        for (const char *a : {"T0", "T1", "T2"})
            Sql(QStringLiteral("INSERT INTO Articoli (Articolo, ArtMag, LivGruppo1, FlagLivLis) VALUES ('%1', 'S', 'TG', '%2')")
                    .arg(QLatin1String(a), QString(QLatin1Char(a[1]))));
        // A purchase from a supplier into MAG2 by default.
        Causale({{"CarScar", "C"}, {"Segno", "+"}, {"Prov", "F"}, {"Dest", "M"}, {"AggMedioPon", "S"},
                 {"AggCostoUlt", "S"}, {"AggMedioCar", "S"}, {"AcqVen", "A"}, {"ValorizzScarico", "N"}});
    }
    void TearDown() override
    {
        UtilMovim::ScartaListiniNonAggiornati();
        AmbienteMovimenti::TearDown();
    }

    // Updates only the columns given, with no WHERE because SetUp inserts a single reason. Columns
    // not named keep the value of the previous call, so a case in a loop inherits what the case
    // before it set.
    void Causale(const std::map<QString, QString> &campi)
    {
        QStringList set;
        for (const auto &[nome, valore] : campi)
            set << nome + QStringLiteral(" = ") + FunzGen::LetteraleSql(valore);
        Sql(QStringLiteral("UPDATE MagCausali SET ") + set.join(QStringLiteral(", ")));
    }

    // A detail line (both in staging and posted) of quantity q at unit value u in Euro.
    void Linea(const QString &articolo, double qta, double qtaMag, double unitario, Campi altri = {})
    {
        // The same line goes to both tables because Applica posts from the staging one and takes
        // off from the posted one. A test that later changes only MovMagDettApp leaves the removal
        // working on the original values.
        for (const QString &t : {QStringLiteral("MovMagDettApp"), QStringLiteral("MovMagDett")}) {
            Campi c{{QStringLiteral("Anno"), 2026},        {QStringLiteral("NumReg"), 1},
                    {QStringLiteral("RigLiv"), 1},         {QStringLiteral("Articolo"), articolo},
                    {QStringLiteral("Qta"), qta},          {QStringLiteral("QtaAggMag"), qtaMag},
                    {QStringLiteral("ValUnitario"), unitario}, {QStringLiteral("ValTotale"), qta * unitario},
                    {QStringLiteral("ValEuro"), qta * unitario},
                    {QStringLiteral("ValLire"), FunzGen::Arrotonda(qta * unitario * 1936.27, QStringLiteral("A"), 1, 0)},
                    {QStringLiteral("UM"), QStringLiteral("PZ")}, {QStringLiteral("FlagStato"), QStringLiteral("0")}};
            // Overrides come after the defaults and replace them as they are: giving a different
            // ValEuro does not recompute ValTotale or ValLire.
            for (const auto &[k, v] : altri)
                c[k] = v;
            Sql(Insert(t, c));
        }
    }
    void LivelloRiga(const QString &l1, const QString &l2, double qta, double unitario)
    {
        // RigLiv 1 ties the level row to the detail line written by Linea. Both tables are filled
        // here too, so that a level row can be posted or taken off.
        for (const QString &t : {QStringLiteral("MovMagLivApp"), QStringLiteral("MovMagLiv")})
            Sql(Insert(t, {{QStringLiteral("Anno"), 2026}, {QStringLiteral("NumReg"), 1}, {QStringLiteral("RigLiv"), 1},
                           {QStringLiteral("Livello1"), l1}, {QStringLiteral("Livello2"), l2}, {QStringLiteral("Qta"), qta},
                           {QStringLiteral("QtaAggMag"), qta}, {QStringLiteral("ValUnitario"), unitario},
                           {QStringLiteral("ValTotale"), qta * unitario}, {QStringLiteral("ValEuro"), qta * unitario},
                           {QStringLiteral("ValLire"), 0}, {QStringLiteral("UM"), QStringLiteral("PZ")}}));
    }
    void Stock(const QString &articolo, double qta, const QString &l1 = Marcatore, const QString &l2 = Marcatore)
    {
        // The opening quantity sits in MAG9, which the movement never touches. An average that
        // takes it into account must therefore add up the stock of all warehouses, and the rows of
        // MAG1 and MAG2 are still to be created by the line.
        Sql(Insert(QStringLiteral("ArticoliProg"), {{QStringLiteral("Anno"), 2026}, {QStringLiteral("Magazzino"), QStringLiteral("MAG9")},
                                                    {QStringLiteral("Articolo"), articolo}, {QStringLiteral("Livello1"), l1},
                                                    {QStringLiteral("Livello2"), l2}, {QStringLiteral("QtaIniziale"), qta}}));
    }
    void Costi(const QString &articolo, Campi altri, const QString &l1 = Marcatore, const QString &l2 = Marcatore)
    {
        // Year, article and the two levels identify the cost row. With the default markers it is
        // the row of an article without levels; the rest of the columns come from the caller.
        Campi c{{QStringLiteral("Anno"), 2026}, {QStringLiteral("Articolo"), articolo}, {QStringLiteral("Livello1"), l1},
                {QStringLiteral("Livello2"), l2}};
        for (const auto &[k, v] : altri)
            c[k] = v;
        Sql(Insert(QStringLiteral("ArticoliCosti"), c));
    }

    // The line (or its level rows) applied through the dispatcher in a transaction of its own.
    long Applica(const QString &segno, const QString &tipo = QStringLiteral("D"), double totale = 0,
                 const QString &tipoImporto = QString())
    {
        // D takes the movement off and reads the posted tables; any other sign, A in these tests,
        // posts from staging.
        const bool togli = segno == QLatin1String("D");
        RecDat rd;
        QString hTes;
        EXPECT_EQ(UtilMovim::ApriTestCausale(2026, 1, rd, hTes), 0);
        const QString d = togli ? QStringLiteral("MovMagDett") : QStringLiteral("MovMagDettApp");
        const QString l = togli ? QStringLiteral("MovMagLiv") : QStringLiteral("MovMagLivApp");
        const QString hRiga =
            rd.Apri(goDbase, gsNomeDb, QString(), UtilMovim::SqlRigheMov(2026, 1, tipo, d, l), false, RecDat::Dynaset);
        // The total is what the header's expenses are shared over. On removal it is passed as -1
        // whatever the caller gave, so a removal never carries a total to share on.
        double tot = togli ? -1 : totale;
        QString kind = tipoImporto;
        long esito = 0;
        // Each row has its own transaction, so a failure on one row leaves the rows before it
        // committed. The value returned is that of the last row, and 0 when the query finds none.
        for (rd.Primo(hRiga); !rd.Vuoto(hRiga) && !rd.Fine(hRiga); rd.Successivo(hRiga)) {
            double vL = 0, vE = 0;
            goDbase->IniziaTransazione(gsNomeDb);
            try {
                esito = UtilMovim::AggProgrRiga(segno, false, rd, hTes, hRiga, tipo, true, 0, vL, vE, true, true, tot, kind);
            } catch (...) {
                // The rollback comes first, then the pending price list notices are dropped, since
                // they speak of a line that no longer exists in the database. The exception goes
                // on to the test.
                goDbase->AnnullaTransazione(gsNomeDb);
                UtilMovim::ScartaListiniNonAggiornati();
                throw;
            }
            // Notices collected by the line are kept after the commit on purpose: the tests count
            // them and show them only at this point.
            goDbase->ConfermaTransazione(gsNomeDb);
        }
        return esito;
    }

    QStringList Costo(const QString &campi)
    {
        // One string per cost row, with the columns joined by a bar. The order by article and
        // first level makes the result comparable when there is more than one row.
        return Righe(QStringLiteral("SELECT %1 FROM ArticoliCosti ORDER BY Articolo, Livello1").arg(campi));
    }
};

TEST_P(RigaMovimento, MedioPonderale)
{
    // With stock S at average M and a line of Q at U the new average is (S × M + Q × U) / (S + Q):
    // (50 + 70) / 20 = 6, and (-20 + 60) / 5 = 8 from a negative stock. When the sum of the
    // quantities is zero the line's own unit value is taken, 6. The return gives (10 - 15) / 5 =
    // -1, which is held at 0. A negative or zero quantity on a load leaves the average alone,
    // while QtaAcquisti still follows the quantity.
    const struct {
        const char *nome;
        double stock, medio;  // stock before (another warehouse), average before (none: no cost row)
        bool costi;
        QString carScar, segno;
        double qta, unitario;
        QString atteso;       // MedioPonderale|QtaAcquisti
    } casi[] = {
        {"first purchase", 0, 0, false, QStringLiteral("C"), QStringLiteral("+"), 10, 7, QStringLiteral("7|10")},
        {"10 at 5 and 10 at 7", 10, 5, true, QStringLiteral("C"), QStringLiteral("+"), 10, 7, QStringLiteral("6|10")},
        {"-5 at 4 and 10 at 6", -5, 4, true, QStringLiteral("C"), QStringLiteral("+"), 10, 6, QStringLiteral("8|10")},
        {"-10 and 10 at 6", -10, 4, true, QStringLiteral("C"), QStringLiteral("+"), 10, 6, QStringLiteral("6|10")},
        {"a return that would go negative", 10, 1, true, QStringLiteral("C"), QStringLiteral("-"), 5, 3,
         QStringLiteral("0|-5")},
        {"a negative quantity", 10, 5, true, QStringLiteral("C"), QStringLiteral("+"), -2, 7, QStringLiteral("5|-2")},
        {"a value only", 10, 5, true, QStringLiteral("C"), QStringLiteral("+"), 0, 0, QStringLiteral("5|0")},
    };
    for (const auto &c : casi) {
        // Each case needs empty tables: the previous one has created a row for MAG2 that would
        // count as stock, and a cost row already holding an average.
        Sql(QStringLiteral("DELETE FROM ArticoliCosti"));
        Sql(QStringLiteral("DELETE FROM ArticoliProg"));
        Sql(QStringLiteral("DELETE FROM MovMagDettApp"));
        Sql(QStringLiteral("DELETE FROM MovMagDett"));
        Causale({{"CarScar", c.carScar}, {"Segno", c.segno}});
        if (c.stock != 0)
            Stock(QStringLiteral("A1"), c.stock);
        // Without this row the dispatcher has to create the cost row itself, which is what the
        // first case checks.
        if (c.costi)
            Costi(QStringLiteral("A1"), {{QStringLiteral("MedioPonderale"), c.medio}});
        Linea(QStringLiteral("A1"), c.qta, c.qta, c.unitario);
        EXPECT_EQ(Applica(QStringLiteral("A")), 0) << c.nome;
        EXPECT_EQ(Costo(QStringLiteral("MedioPonderale, QtaAcquisti")), QStringList{c.atteso}) << c.nome;
    }
    // A line of value only moves the average by its value over the stock.
    Sql(QStringLiteral("DELETE FROM ArticoliCosti"));
    Sql(QStringLiteral("DELETE FROM MovMagDettApp"));
    // Only the 10 pieces in MAG9 remain, so the expected average is 5 + 20 / 10 = 7.
    Sql(QStringLiteral("DELETE FROM ArticoliProg WHERE Magazzino <> 'MAG9'"));
    Costi(QStringLiteral("A1"), {{QStringLiteral("MedioPonderale"), 5.0}});
    // Written by hand instead of through Linea, because Linea derives ValEuro from the quantity
    // and would give 0. Staging alone is enough for a posting.
    Sql(Insert(QStringLiteral("MovMagDettApp"), {{QStringLiteral("Anno"), 2026}, {QStringLiteral("NumReg"), 1},
                                                 {QStringLiteral("RigLiv"), 1}, {QStringLiteral("Articolo"), QStringLiteral("A1")},
                                                 {QStringLiteral("Qta"), 0}, {QStringLiteral("QtaAggMag"), 0},
                                                 {QStringLiteral("ValEuro"), 20}, {QStringLiteral("ValLire"), 38725}}));
    Applica(QStringLiteral("A"));
    EXPECT_EQ(Costo(QStringLiteral("MedioPonderale, CostoUltimo")), QStringList{QStringLiteral("7|0")});
}

TEST_P(RigaMovimento, UltimoCostoPiuAltoAcquistiEVendite)
{
    // First purchase with expenses of 100 by value over 1000: 7 + 7 × 100 / 1000 = 7.70.
    Sql(QStringLiteral("UPDATE MovMagTes SET ImportoSpese = 100"));
    Causale({{"RipartSpese", "V"}});
    Linea(QStringLiteral("A1"), 10, 10, 7);
    // The line is worth 70, so its share of the expenses is 100 × 70 / 1000 = 7, or 0.70 on each
    // of the 10 pieces. The share enters only CostoUltimo, 7.7; the highest cost, the average and
    // the purchase value stay at the plain 7 and 70.
    Applica(QStringLiteral("A"), QStringLiteral("D"), 1000, QStringLiteral("V"));
    EXPECT_EQ(Costo(QStringLiteral("Livello1, Livello2, CostoUltimo, CostoUltimoLire, DataCostoUltimo, CostoPiu, "
                                   "DataCostoPiu, QtaAcquisti, ValAcquisti, QtaMedioC, ValMedioC")),
              QStringList{Marcatore + QLatin1Char('|') + Marcatore +
                          QStringLiteral("|7.7|13554|2026-03-15|7|2026-03-15|10|70|10|70")});

    // Taken off: averages and costs stay, purchases and the loads' average go back.
    Applica(QStringLiteral("D"));
    // The average cannot be trusted to go back by itself, so it is left at 7 and CMPValido turns
    // to N. The quantities and values that are plain sums return to 0.
    EXPECT_EQ(Costo(QStringLiteral("CMPValido, MedioPonderale, CostoUltimo, CostoPiu, QtaAcquisti, ValAcquisti, QtaMedioC")),
              QStringList{QStringLiteral("N|7|7.7|7|0|0|0")});

    // An older movement: last cost stays, the highest is still compared (strictly greater).
    Sql(QStringLiteral("UPDATE ArticoliCosti SET DataCostoUltimo = '2026-05-01', CostoPiu = 9"));
    // Only ValUnitario is changed. Since Qta and QtaAggMag are equal the unit cost is read from
    // it, and ValEuro, still 70, does not come into it.
    Sql(QStringLiteral("UPDATE MovMagDettApp SET ValUnitario = 9"));
    Applica(QStringLiteral("A"));
    EXPECT_EQ(Costo(QStringLiteral("CostoUltimo, DataCostoUltimo, CostoPiu, DataCostoPiu")),
              QStringList{QStringLiteral("7.7|2026-05-01|9|2026-03-15")});
    Sql(QStringLiteral("UPDATE MovMagDettApp SET ValUnitario = 9.5"));
    Applica(QStringLiteral("A"));
    EXPECT_EQ(Costo(QStringLiteral("CostoPiu")), QStringList{QStringLiteral("9.5")});
    // A free line changes neither cost.
    Sql(QStringLiteral("UPDATE ArticoliCosti SET DataCostoUltimo = NULL"));
    Sql(QStringLiteral("UPDATE MovMagDettApp SET ValUnitario = 0"));
    Applica(QStringLiteral("A"));
    EXPECT_EQ(Costo(QStringLiteral("CostoUltimo, CostoPiu")), QStringList{QStringLiteral("7.7|9.5")});

    // A sale, posted and taken off.
    Sql(QStringLiteral("DELETE FROM ArticoliCosti"));
    // AcqVen V sends quantity and value to the sold columns instead of the purchase ones. The
    // goods leave MAG1 and Dest is emptied so that no warehouse is loaded.
    Causale({{"CarScar", "S"}, {"Segno", "+"}, {"AcqVen", "V"}, {"Prov", "M"}, {"Dest", ""}});
    Sql(QStringLiteral("UPDATE MovMagDettApp SET ValUnitario = 7"));
    Applica(QStringLiteral("A"));
    EXPECT_EQ(Costo(QStringLiteral("QtaVenduto, ValVenduto, QtaAcquisti")), QStringList{QStringLiteral("10|70|0")});
    // The removal reads the posted line, still at unit value 7, so it takes away exactly the 70
    // added by the posting.
    Applica(QStringLiteral("D"));
    EXPECT_EQ(Costo(QStringLiteral("QtaVenduto, ValVenduto")), QStringList{QStringLiteral("0|0")});
}

// A sale out of a warehouse whose progressives and cost rows are already there: the unload is
// valued from the cost row as the reason says, and every column the reason moves is written.
TEST_P(RigaMovimento, ScaricoValorizzatoDaRigheGiaPresenti)
{
    // ValScarico in the progressives is the sale value, 2 × 10 = 20, while ValScaUC is the same
    // quantity at cost. C takes the loads' average, 60 / 10 = 6, giving 12; P takes MedioPonderale
    // 5, giving 10; U takes CostoUltimo 7, giving 14. QualeProgrQta 2 lowers ProgrQta2 from 5 to 3
    // and 0 leaves it. AggMedioCar S takes 2 and 20 off the loads' average, leaving 8 and 40.
    const struct {
        const char *valorizz, *medioCar, *quale;
        const char *prog;  // QtaScarico | ValScarico | ValScaUC | ProgrQta2 | DataUltScarico
        const char *costo; // QtaVenduto | ValVenduto | QtaMedioC | ValMedioC
        const char *riga;  // the line's ValScarico
    } casi[] = {
        {"C", "N", "0", "2|20|12|5|2026-03-15", "2|20|10|60", "6"},
        {"P", "S", "2", "2|20|10|3|2026-03-15", "2|20|8|40", "5"},
        {"U", "N", "0", "2|20|14|5|2026-03-15", "2|20|10|60", "7"},
    };
    // Written once for all the cases, because each posting overwrites the line's ValScarico.
    Linea(QStringLiteral("A1"), 2, 2, 10);
    for (const auto &c : casi) {
        Sql(QStringLiteral("DELETE FROM ArticoliProg"));
        Sql(QStringLiteral("DELETE FROM ArticoliCosti"));
        // The row for MAG1 exists beforehand, so the posting must update it. ProgrQta2 starts at 5
        // to show whether the reason touches it.
        Sql(Insert(QStringLiteral("ArticoliProg"),
                   {{QStringLiteral("Anno"), 2026}, {QStringLiteral("Magazzino"), QStringLiteral("MAG1")},
                    {QStringLiteral("Articolo"), QStringLiteral("A1")}, {QStringLiteral("Livello1"), Marcatore},
                    {QStringLiteral("Livello2"), Marcatore}, {QStringLiteral("QtaIniziale"), 20},
                    {QStringLiteral("ProgrQta2"), 5}}));
        Costi(QStringLiteral("A1"), {{QStringLiteral("QtaMedioC"), 10}, {QStringLiteral("ValMedioC"), 60},
                                     {QStringLiteral("MedioPonderale"), 5}, {QStringLiteral("CostoUltimo"), 7}});
        Causale({{"CarScar", "S"}, {"Segno", "+"}, {"Prov", "M"}, {"Dest", ""}, {"AcqVen", "V"}, {"AggMedioPon", "N"},
                 {"AggCostoUlt", "N"}, {"AggMedioCar", c.medioCar}, {"QualeProgrQta", c.quale},
                 {"ValorizzScarico", c.valorizz}});
        EXPECT_EQ(Applica(QStringLiteral("A")), 0) << c.valorizz;
        EXPECT_EQ(Righe(QStringLiteral("SELECT QtaScarico, ValScarico, ValScaUC, ProgrQta2, DataUltScarico FROM "
                                       "ArticoliProg")),
                  QStringList{QString::fromLatin1(c.prog)})
            << c.valorizz;
        EXPECT_EQ(Costo(QStringLiteral("QtaVenduto, ValVenduto, QtaMedioC, ValMedioC")),
                  QStringList{QString::fromLatin1(c.costo)})
            << c.valorizz;
        // The line keeps the unit cost used for the valuation, not its total: 6 here against the
        // 12 in the progressives.
        EXPECT_EQ(Righe(QStringLiteral("SELECT ValScarico FROM MovMagDettApp")), QStringList{QString::fromLatin1(c.riga)})
            << c.valorizz;
    }
}

TEST_P(RigaMovimento, RegoleDiEsclusioneEValoriUnitari)
{
    // 2 boxes of 12 pieces for 30: 1.25 a piece; the same quantities take the unit value.
    Linea(QStringLiteral("A1"), 2, 24, 15, {{QStringLiteral("ValEuro"), 30}});
    Applica(QStringLiteral("A"));
    EXPECT_EQ(Costo(QStringLiteral("CostoUltimo, QtaAcquisti")), QStringList{QStringLiteral("1.25|24")});
    EXPECT_DOUBLE_EQ(UtilMovim::mdCostoUnitEuro, 1.25);
    Sql(QStringLiteral("DELETE FROM ArticoliCosti"));
    // Now both quantities are 24. ValEuro is still 30, which would again give 1.25, so 1.5 shows
    // that the unit value is taken directly.
    Sql(QStringLiteral("UPDATE MovMagDettApp SET Qta = 24, ValUnitario = 1.5"));
    Applica(QStringLiteral("A"));
    EXPECT_EQ(Costo(QStringLiteral("CostoUltimo")), QStringList{QStringLiteral("1.5")});

    // Skipped: an article not kept in stock, an order reason, the detail line of a sized article.
    const struct {
        const char *nome;
        const char *sql;
    } casi[] = {
        {"not kept in stock", "UPDATE Articoli SET ArtMag = 'N' WHERE Articolo = 'A1'"},
        {"order reason", "UPDATE MagCausali SET TipoMov = 'o'"},
        {"sized article's detail line", "UPDATE Articoli SET LivGruppo1 = 'TG' WHERE Articolo = 'A1'"},
    };
    for (const auto &c : casi) {
        // Undoes the change made by the previous case, so that each rule is tried alone.
        Sql(QStringLiteral("UPDATE Articoli SET ArtMag = 'S', LivGruppo1 = NULL WHERE Articolo = 'A1'"));
        Sql(QStringLiteral("UPDATE MagCausali SET TipoMov = NULL"));
        Sql(QStringLiteral("DELETE FROM ArticoliCosti"));
        Sql(QStringLiteral("DELETE FROM ArticoliProg"));
        // The postings at the top of the test have left a supplier article behind, and it must go
        // before the tables can be expected empty.
        Sql(QStringLiteral("DELETE FROM ArticoliFor"));
        Sql(QString::fromLatin1(c.sql));
        // Taking off is tried as well because it follows the same exclusions: it must not create
        // rows holding negative quantities.
        for (const char *segno : {"A", "D"})
            EXPECT_EQ(Applica(QString::fromLatin1(segno)), 0) << c.nome;
        EXPECT_TRUE(Costo(QStringLiteral("Articolo")).isEmpty()) << c.nome;
        EXPECT_TRUE(Righe(QStringLiteral("SELECT * FROM ArticoliProg")).isEmpty()) << c.nome;
        EXPECT_TRUE(Righe(QStringLiteral("SELECT * FROM ArticoliFor")).isEmpty()) << c.nome;
    }
}

TEST_P(RigaMovimento, CaricoDaFornitorePostatoETolto)
{
    Linea(QStringLiteral("A1"), 12, 12, 2);
    Applica(QStringLiteral("A"));
    EXPECT_EQ(Righe(QStringLiteral("SELECT Magazzino, QtaCarico FROM ArticoliProg")), QStringList{QStringLiteral("MAG2|12")});
    EXPECT_EQ(Righe(QStringLiteral("SELECT CostoUltimo, UltUM FROM ArticoliFor")), QStringList{QStringLiteral("2|PZ")});
    EXPECT_EQ(Costo(QStringLiteral("QtaAcquisti")), QStringList{QStringLiteral("12")});
    // Taken off: warehouse and cost row, never the supplier article.
    Sql(QStringLiteral("UPDATE ArticoliFor SET CostoUltimo = 3"));
    Applica(QStringLiteral("D"));
    // The progressives row stays with its load back at 0; it is not deleted.
    EXPECT_EQ(Righe(QStringLiteral("SELECT QtaCarico FROM ArticoliProg")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(Righe(QStringLiteral("SELECT CostoUltimo FROM ArticoliFor")), QStringList{QStringLiteral("3")});
    EXPECT_EQ(Costo(QStringLiteral("QtaAcquisti")), QStringList{QStringLiteral("0")});
    // A reason that changes no cost still moves the stock.
    for (const auto &campi : {std::map<QString, QString>{{"CarScar", "C"}, {"TipoMov", "I"}},
                              std::map<QString, QString>{{"TipoMov", "V"}, {"QualeProgrQta", "1"}}}) {
        Sql(QStringLiteral("DELETE FROM ArticoliCosti"));
        Sql(QStringLiteral("DELETE FROM ArticoliProg"));
        Causale(campi);
        Applica(QStringLiteral("A"));
        EXPECT_EQ(Righe(QStringLiteral("SELECT Magazzino FROM ArticoliProg")), QStringList{QStringLiteral("MAG2")});
        EXPECT_TRUE(Costo(QStringLiteral("Articolo")).isEmpty());
    }
}

// FlagLivLis decides the levels at which the cost row is kept, and the stock in the average is
// summed at those same levels. The progressives are kept at the full levels of the level row in
// every case.
TEST_P(RigaMovimento, ArticoliATaglieSecondoFlagLivLis)
{
    // Stock 10 at average 5 held at the levels S/ROSSO in another warehouse.
    // A second level row of another colour stays out of the stock of a row kept per colour.
    const struct {
        const char *nome;
        QString articolo;
        QString costoL1, costoL2;
        double medio;
    } casi[] = {
        {"FlagLivLis 0", QStringLiteral("T0"), Marcatore, Marcatore, 5.67},
        {"FlagLivLis 1", QStringLiteral("T1"), QStringLiteral("S"), Marcatore, 5.67},
        {"FlagLivLis 2", QStringLiteral("T2"), QStringLiteral("S"), QStringLiteral("ROSSO"), 6},
    };
    for (const auto &c : casi) {
        Sql(QStringLiteral("DELETE FROM ArticoliCosti"));
        Sql(QStringLiteral("DELETE FROM ArticoliProg"));
        Sql(QStringLiteral("DELETE FROM MovMagDettApp"));
        Sql(QStringLiteral("DELETE FROM MovMagLivApp"));
        Sql(QStringLiteral("DELETE FROM MovMagDett"));
        Sql(QStringLiteral("DELETE FROM MovMagLiv"));
        Stock(c.articolo, 10, QStringLiteral("S"), QStringLiteral("ROSSO"));
        Stock(c.articolo, 10, QStringLiteral("S"), QStringLiteral("BLU"));
        // T0 has one row for the article and T1 one per first level, so both colours count: (20 ×
        // 5 + 10 × 7) / 30 = 5.67. T2 has a row per colour, so only the 10 ROSSO count: (50 + 70)
        // / 20 = 6.
        Costi(c.articolo, {{QStringLiteral("MedioPonderale"), 5.0}}, c.costoL1, c.costoL2);
        Linea(c.articolo, 10, 10, 7);
        LivelloRiga(QStringLiteral("S"), QStringLiteral("ROSSO"), 10, 7);
        // The detail line is skipped; its level row moves the stock and the cost.
        Applica(QStringLiteral("A"), QStringLiteral("D"));
        Applica(QStringLiteral("A"), QStringLiteral("L"));
        EXPECT_EQ(Costo(QStringLiteral("Livello1, Livello2, MedioPonderale")),
                  QStringList{c.costoL1 + QLatin1Char('|') + c.costoL2 + QLatin1Char('|') + QString::number(c.medio)})
            << c.nome;
        // A load of 10 and not 20 shows that the detail line, applied before the level row, did
        // not move the stock a second time.
        EXPECT_EQ(Righe(QStringLiteral("SELECT Livello1, Livello2, QtaCarico FROM ArticoliProg WHERE Magazzino = 'MAG2'")),
                  QStringList{QStringLiteral("S|ROSSO|10")})
            << c.nome;
    }
}

TEST_P(RigaMovimento, ListiniDiVenditaDalCosto)
{
    client->ScriviPar(QStringLiteral("Mag.PercRicListClie"), QString(), QStringLiteral("10"));
    // The setting chooses which markups make up the chain. The blanks around the letters are there
    // to show that they do not matter.
    client->ScriviPar(QStringLiteral("Personal.Magazzino.\u00a7ListVenDaAggOrd"), QString(), QStringLiteral(" AC "));
    Sql(QStringLiteral("INSERT INTO Listini (Listino, Moneta, Ivato) VALUES ('BASE', 'Euro', 'N')"));
    Sql(QStringLiteral("INSERT INTO Listini (Listino, Moneta, Ivato) VALUES ('NETTO', 'Euro', 'N')"));
    Sql(QStringLiteral("INSERT INTO Listini (Listino, Moneta, Ivato) VALUES ('IVATO', 'Euro', 'S')"));
    Sql(QStringLiteral("INSERT INTO Listini (Listino, Moneta, Ivato) VALUES ('LIRE', 'L.', 'N')"));
    // ListDaAgg takes the cost as it is; ListDaAggClie goes through the chain, 10 × 1.30 × 1.10 =
    // 14.3. With VAT 14.3 × 1.22 = 17.446 is rounded to 17.45, and the lira price comes from the
    // rounded figure, 17.45 × 1936.27 = 33788. A list in lire starts from the lira cost instead:
    // 19363 × 1.43 = 27689.09.
    const struct {
        const char *nome;
        QString listDaAgg, listDaAggClie;
        QStringList attese; // Listino|DataInizio|DataFine|Prezzo|PrezzoLire
    } casi[] = {
        {"cost as it is", QStringLiteral("BASE"), QString(),
         {QStringLiteral("BASE|2026-03-15|9999-12-31|10|19363")}},
        {"chain AC", QString(), QStringLiteral("NETTO"), {QStringLiteral("NETTO|2026-03-15|9999-12-31|14.3|27689")}},
        {"chain AC with VAT", QString(), QStringLiteral("IVATO"),
         {QStringLiteral("IVATO|2026-03-15|9999-12-31|17.45|33788")}},
        {"a Lira list", QString(), QStringLiteral("LIRE"), {QStringLiteral("LIRE|2026-03-15|9999-12-31|14.3|27689.09")}},
        {"both", QStringLiteral("BASE"), QStringLiteral("NETTO"),
         {QStringLiteral("BASE|2026-03-15|9999-12-31|10|19363"), QStringLiteral("NETTO|2026-03-15|9999-12-31|14.3|27689")}},
    };
    for (const auto &c : casi) {
        // Without a price row the posting opens a period from the movement's date with no real
        // end, which is why every expected row runs to 9999-12-31.
        Sql(QStringLiteral("DELETE FROM ArtListini"));
        Sql(QStringLiteral("DELETE FROM ArticoliCosti"));
        Sql(QStringLiteral("DELETE FROM MovMagDettApp"));
        Sql(QStringLiteral("DELETE FROM MovMagDett"));
        Linea(QStringLiteral("A1"), 1, 1, 10,
              {{QStringLiteral("ListDaAgg"), c.listDaAgg}, {QStringLiteral("ListDaAggClie"), c.listDaAggClie}});
        Applica(QStringLiteral("A"));
        EXPECT_EQ(Righe(QStringLiteral("SELECT Listino, DataInizio, DataFine, Prezzo, PrezzoLire FROM ArtListini "
                                       "ORDER BY Listino")),
                  c.attese)
            << c.nome;
        EXPECT_EQ(UtilMovim::ListiniNonAggiornati(), 0) << c.nome;
    }
}

TEST_P(RigaMovimento, ListinoInVigoreENuovoPeriodo)
{
    Sql(QStringLiteral("INSERT INTO Listini (Listino, Moneta, Ivato) VALUES ('BASE', 'Euro', 'N')"));
    // A period that has already ended is still the row in force.
    Sql(QStringLiteral("INSERT INTO ArtListini (Articolo, Listino, Livello1, Livello2, DataInizio, DataFine, Prezzo, Sconto, "
                       "ScoSomSost) VALUES ('A1', 'BASE', '%1', '%1', '2026-01-01', '2026-02-01', 5, '10', '2')")
            .arg(Marcatore));
    Linea(QStringLiteral("A1"), 1, 1, 10, {{QStringLiteral("ListDaAgg"), QStringLiteral("BASE")}});
    Applica(QStringLiteral("A"));
    // The row that started before the movement's date gets the new price and keeps its dates. Its
    // discount fields are emptied, since they belonged to the old price of 5.
    EXPECT_EQ(Righe(QStringLiteral("SELECT DataInizio, DataFine, Prezzo, Sconto, ScoSomSost FROM ArtListini")),
              QStringList{QStringLiteral("2026-01-01|2026-02-01|10||")});
    // No row before the date: a new period from Mag.DataListino, chained after the old one.
    Sql(QStringLiteral("UPDATE ArtListini SET DataInizio = '2026-04-01', DataFine = '9999-12-31'"));
    client->ScriviPar(QStringLiteral("Mag.QualeDataLis"), QString(), QStringLiteral("d"));
    client->ScriviPar(QStringLiteral("Mag.DataListino"), QString(), QStringLiteral("01/06/2026"));
    Sql(QStringLiteral("DELETE FROM ArticoliCosti"));
    Applica(QStringLiteral("A"));
    // The old period is closed on the day before the new one, 31 May against 1 June, so that the
    // two do not overlap. The brackets around the list are needed because the macro would take its
    // comma as one between arguments.
    EXPECT_EQ(Righe(QStringLiteral("SELECT DataInizio, DataFine, Prezzo FROM ArtListini ORDER BY DataInizio")),
              (QStringList{QStringLiteral("2026-04-01|2026-05-31|10"), QStringLiteral("2026-06-01|9999-12-31|10")}));
}

TEST_P(RigaMovimento, CatenaFENonAggiornato)
{
    Sql(QStringLiteral("INSERT INTO Listini (Listino, Moneta, Ivato) VALUES ('NETTO', 'Euro', 'N')"));
    // The account is the supplier in the movement's header; the markup is looked up there, and the
    // loop changes it for each case.
    Sql(QStringLiteral("INSERT INTO PianoConti (Gruppo, Mastro, Conto, PercRicListClie) VALUES ('04', '01', '000007', 0)"));
    client->ScriviPar(QStringLiteral("Personal.Magazzino.\u00a7ListVenDaAggOrd"), QString(), QStringLiteral("F"));
    // A zero markup means that the list is not to be touched and raises no notice. With 5 the
    // price is 20 × 1.05 = 21. An empty Mag.PercRicListClie is not read as zero: the price is not
    // written and one notice is recorded.
    const struct {
        const char *nome;
        QString percConto, percMenu;
        QStringList prezzi;
        int avvisi;
    } casi[] = {
        {"no markup: untouched", QStringLiteral("0"), QStringLiteral("0"), {}, 0},
        {"markup 5 on 20", QStringLiteral("5"), QStringLiteral("0"), {QStringLiteral("21")}, 0},
        {"empty setting", QStringLiteral("0"), QString(), {}, 1},
    };
    for (const auto &c : casi) {
        Sql(QStringLiteral("DELETE FROM ArtListini"));
        Sql(QStringLiteral("DELETE FROM ArticoliCosti"));
        Sql(QStringLiteral("DELETE FROM MovMagDettApp"));
        Sql(QStringLiteral("DELETE FROM MovMagDett"));
        Sql(QStringLiteral("UPDATE PianoConti SET PercRicListClie = ") + c.percConto);
        client->ScriviPar(QStringLiteral("Mag.PercRicListClie"), QString(), c.percMenu);
        Linea(QStringLiteral("A1"), 1, 1, 20, {{QStringLiteral("ListDaAggClie"), QStringLiteral("NETTO")}});
        // The message boxes are caught in this list and it is emptied for each case, so that a box
        // seen after the posting can only come from it.
        caselle.clear();
        Applica(QStringLiteral("A"));
        EXPECT_EQ(Righe(QStringLiteral("SELECT Prezzo FROM ArtListini")), c.prezzi) << c.nome;
        // The line is committed whatever happened to the list; the notice comes after the commit.
        EXPECT_EQ(Costo(QStringLiteral("CostoUltimo")), QStringList{QStringLiteral("20")}) << c.nome;
        EXPECT_EQ(UtilMovim::ListiniNonAggiornati(), c.avvisi) << c.nome;
        EXPECT_TRUE(caselle.isEmpty()) << c.nome;
        UtilMovim::MostraListiniNonAggiornati();
        // An assertion that stops the test, because the next check reads the first element and
        // would go past the end of an empty list.
        ASSERT_EQ(caselle.size(), c.avvisi) << c.nome;
        if (c.avvisi)
            EXPECT_TRUE(caselle.at(0).contains(QStringLiteral("Listino non aggiornato"))) << caselle.at(0).toStdString();
        // Showing the notices also empties them, so a second call would not repeat the same ones.
        EXPECT_EQ(UtilMovim::ListiniNonAggiornati(), 0);
    }
}

// The database refuses the price row: the line's own work (progressives, costs) is committed
// all the same, on a server too, and the notice waits for the commit.
TEST_P(RigaMovimento, ListinoRifiutatoLaRigaResta)
{
    // Each engine needs its own trigger syntax. ABORT in SQLite undoes the statement and leaves
    // the transaction open, while in PostgreSQL an error makes the whole transaction unusable
    // until it goes back to a savepoint or is rolled back. The second is the harder case for the
    // line's other writes.
    if (GetParam() == Backend::SQLite) {
        Sql(QStringLiteral("CREATE TRIGGER Rifiuta BEFORE INSERT ON ArtListini BEGIN SELECT RAISE(ABORT, 'rifiutato'); END"));
    } else {
        Sql(QStringLiteral("CREATE FUNCTION rifiuta() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION "
                           "'rifiutato'; END $$"));
        Sql(QStringLiteral("CREATE TRIGGER Rifiuta BEFORE INSERT ON ArtListini FOR EACH ROW EXECUTE FUNCTION rifiuta()"));
    }
    Sql(QStringLiteral("INSERT INTO Listini (Listino, Moneta, Ivato) VALUES ('BASE', 'Euro', 'N')"));
    Linea(QStringLiteral("A1"), 3, 3, 10, {{QStringLiteral("ListDaAgg"), QStringLiteral("BASE")}});
    Applica(QStringLiteral("A"));
    // Progressives, costs and supplier article must all be there after the commit; only the price
    // row is missing.
    EXPECT_EQ(Righe(QStringLiteral("SELECT Magazzino, QtaCarico FROM ArticoliProg")), QStringList{QStringLiteral("MAG2|3")});
    EXPECT_EQ(Costo(QStringLiteral("CostoUltimo, QtaAcquisti")), QStringList{QStringLiteral("10|3")});
    EXPECT_EQ(Righe(QStringLiteral("SELECT CostoUltimo FROM ArticoliFor")), QStringList{QStringLiteral("10")});
    EXPECT_TRUE(Righe(QStringLiteral("SELECT * FROM ArtListini")).isEmpty());
    EXPECT_TRUE(caselle.isEmpty());
    // The refusal does not reach the test as an exception: it is turned into a recorded notice,
    // and no box may open while the transaction still holds its locks.
    ASSERT_EQ(UtilMovim::ListiniNonAggiornati(), 1);
    UtilMovim::MostraListiniNonAggiornati();
    ASSERT_EQ(caselle.size(), 1);
    EXPECT_TRUE(caselle.at(0).contains(QStringLiteral("Listino non aggiornato"))) << caselle.at(0).toStdString();
}

TEST_P(RigaMovimento, UnaRigaDiCostoAggiuntaNelFrattempoFaRipartire)
{
    // The four columns are the ones that identify a cost row, the same that Costi fills, so the
    // dispatcher's insert meets a row with its own key.
    AltraCassaPrima(QStringLiteral("ArticoliCosti"), {QStringLiteral("Anno"), QStringLiteral("Articolo"),
                                                      QStringLiteral("Livello1"), QStringLiteral("Livello2")});
    Linea(QStringLiteral("A1"), 1, 1, 2);
    try {
        // Applica rolls back and rethrows, so the error arrives here unchanged. It must carry
        // DatiCambiati, which tells the caller to start again, and not a plain database error.
        Applica(QStringLiteral("A"));
        FAIL() << "duplicate cost row passed";
    } catch (const ErroreRT &e) {
        EXPECT_EQ(e.Numero(), CodiciErrore::DatiCambiati) << e.Descrizione().toStdString();
    }
    // Rolled back whole: no progressives either.
    EXPECT_TRUE(Righe(QStringLiteral("SELECT * FROM ArticoliProg")).isEmpty());
}

// Runs every test once for each engine, which is why the expected strings must be the same on
// both.
INSTANTIATE_TEST_SUITE_P(Motori, RigaMovimento, testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

} // namespace

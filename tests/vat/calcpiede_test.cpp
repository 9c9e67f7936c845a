// The footer calculation from the work rows: VAT breakdown by code and account, gifts,
// totals, amount to pay and the error lines, on both database engines.
#include "DbPiede.h"
#include "common/Globali.h"
#include "vat/scCalcPiedeFat.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Runs the footer calculation on small documents written to the work tables and compares the
// results as text, once for each database engine. A table of cases gives the document rows, the
// level rows, the settings and the expected totals, VAT lines and errors. For each case the loop
// empties the tables, writes the rows through the fixture's helpers, prepares a new calculator,
// sets its inputs and then runs it for one user. Further tests cover the limit on the error text,
// a second run on the same object and a run with no database object.
struct RigaDett {
    int rigLiv;
    const char *tipo, *iva, *gruppo, *mastro, *conto, *omaggio, *valore;
};
// A level row belongs to the document line with the same rigLiv, so a line can have several. With
// levels on, the rows of 10 and 15 under a line of kind A count as 25, and the line's own 99 is
// left out.
struct Liv {
    int rigLiv;
    const char *livello1, *valore;
};
// The defaults stand for a net-price document without levels, allowance, advance or errors, so a
// case names just what differs. Designated initializers must follow the order of the fields, so
// moving a field here can stop the cases from compiling.
struct Caso {
    const char *nome;
    std::vector<RigaDett> righe;
    std::vector<Liv> livelli = {};
    // Goes to the setting Mag.GesTaglie. Both "S" and "s" turn the level rows on. With "N" the
    // line values count even where level rows exist, so the same rows give 99 + 7 = 106 instead of
    // 25 + 7 = 32.
    const char *gesTaglie = "N";
    const char *prezziIvati = "N";
    // A name outside the permitted list is not queried: the run reports error 3078 with that name,
    // and the totals stay at zero although the document has a row. The level table name is held to
    // the same rule.
    const char *tabDett = "VenduliniDett";
    const char *tabLiv = "VenduliniLiv";
    double abbuono = 0, acconto = 0;
    // When no row counts, this chooses between one error line and a silent run; the totals are
    // zero either way.
    bool errNoDett = true;
    const char *utente = "CASSA1";
    const char *totali = "";
    // One text for each VAT line, in code order. The flags after the rate are E for exempt and F
    // for forced; then come net/VAT/total, the goods as entered after m (122.00 when prices
    // include VAT) and the net/VAT of total gifts after oT. Each account is its three parts run
    // together, so 40, 05 and 100 give 4005100. Rows without an account go to 4010001, which is
    // listed before the others even when their numbers are lower.
    QStringList iva = {};
    QString errori = {};
    int numErrori = 0;
    // The calculation writes the mode back as a plain S or N: "s" becomes "S", while "X" becomes
    // "N" and is calculated as net prices.
    const char *prezziDopo = "N";
};

// Builds the expected line character for character, including the two spaces after "in" and the
// space before the line end. The three texts go into a single arg call, so a percent sign inside
// one of them is not taken for a placeholder.
QString Errore(const char *numero, const char *testo, const char *passo = "Lettura Dettagli Normali")
{
    return QStringLiteral("Errore n°%1 : %2 in  CalcPiedeFat (%3) \r\n")
        .arg(QString::fromUtf8(numero), QString::fromUtf8(testo), QString::fromUtf8(passo));
}

// Stands for a missing value, as distinct from an empty text. The cases use both for the VAT code,
// the account and the gift flag, and expect the same treatment.
const char *const Nul = nullptr;
const QString SenzaDettagli = Errore("0", "Documento senza dettagli");
// The totals of a run that found no document. Allowance and advance are not taken off here: with 5
// and 2 set, the amount to pay is still 0.00.
const char *const Zero = "merce 0.00 esente 0.00 impon 0.00 iva 0.00 fattura 0.00 omaggi 0.00 impOm 0.00 pagare 0.00 | ---";

// Gives these tests a suite name of their own, which TEST_P and the instantiation at the end must
// share.
class CalcPiede : public DbPiede {};

TEST_P(CalcPiede, Cases)
{
    const Caso casi[] = {
        {.nome = "NoRowsGivesTheErrorLineAndNothingToPay",
         .righe = {},
         .abbuono = 5,
         .acconto = 2,
         .totali = Zero,
         .errori = SenzaDettagli,
         .numErrori = 1},
        {.nome = "NoRowsWithoutTheErrorLine", .righe = {}, .errNoDett = false, .totali = Zero},
        {.nome = "OnlyOtherKindsWithoutLevels",
         .righe = {{1, "D", "22", Nul, Nul, Nul, "N", "5"}, {2, "T", "22", Nul, Nul, Nul, "N", "7"}},
         .abbuono = 5,
         .acconto = 2,
         .totali = "merce 0.00 esente 0.00 impon 0.00 iva 0.00 fattura 0.00 omaggi 0.00 impOm 0.00 pagare -7.00 | E--"},
        {.nome = "OnlyOtherKindsWithLevelsIsAnEmptyDocument",
         .righe = {{1, "D", "22", Nul, Nul, Nul, "N", "5"}},
         .gesTaglie = "S",
         .abbuono = 5,
         .totali = Zero,
         .errori = SenzaDettagli,
         .numErrori = 1},
        {.nome = "NetPricesAnyOtherModeIsN",
         .righe = {{1, "A", "22", Nul, Nul, Nul, "N", "100"}},
         .prezziIvati = "X",
         .totali = "merce 100.00 esente 0.00 impon 100.00 iva 22.00 fattura 122.00 omaggi 0.00 impOm 0.00 pagare 122.00 | ---",
         .iva = {"22 'Iva 22' 1 22.00% -- 100.00/22.00/122.00 m100.00 oT0.00/0.00 | 4010001 100.00/22.00/122.00"}},
        {.nome = "VatIncludedLowerCaseS",
         .righe = {{1, "A", "22", Nul, Nul, Nul, "N", "122"}},
         .prezziIvati = "s",
         .totali = "merce 100.00 esente 0.00 impon 100.00 iva 22.00 fattura 122.00 omaggi 0.00 impOm 0.00 pagare 122.00 | ---",
         .iva = {"22 'Iva 22' 1 22.00% -- 100.00/22.00/122.00 m122.00 oT0.00/0.00 | 4010001 100.00/22.00/122.00"},
         .prezziDopo = "S"},
        {.nome = "TotalGiftVatIncluded",
         .righe = {{1, "A", "22", Nul, Nul, Nul, "N", "122"}, {2, "A", "22", Nul, Nul, Nul, "S", "12.2"}},
         .prezziIvati = "S",
         .totali = "merce 100.00 esente 0.00 impon 110.00 iva 24.20 fattura 134.20 omaggi 12.20 impOm 0.00 pagare 122.00 | --S",
         .iva = {"22 'Iva 22' 1 22.00% -- 110.00/24.20/134.20 m122.00 oT10.00/2.20 | 4010001 110.00/24.20/134.20"},
         .prezziDopo = "S"},
        {.nome = "GiftWithVatChargedVatIncluded",
         .righe = {{1, "A", "10", Nul, Nul, Nul, "N", "110"}, {2, "A", "10", Nul, Nul, Nul, "I", "22"}},
         .prezziIvati = "S",
         .totali = "merce 100.00 esente 0.00 impon 120.00 iva 12.00 fattura 132.00 omaggi 20.00 impOm 20.00 pagare 112.00 | -I-",
         .iva = {"10 'Iva 10' 1 10.00% -- 120.00/12.00/132.00 m110.00 oT0.00/0.00 | 4010001 120.00/12.00/132.00"},
         .prezziDopo = "S"},
        {.nome = "EveryGiftFlagNetPrices",
         .righe = {{1, "A", "22", Nul, Nul, Nul, "N", "100"},
                   {2, "A", "22", Nul, Nul, Nul, "i", "10"},
                   {3, "A", "22", Nul, Nul, Nul, "S", "10"},
                   {4, "A", "22", Nul, Nul, Nul, "", "5"},
                   {5, "A", "22", Nul, Nul, Nul, Nul, "5"},
                   {6, "A", "22", Nul, Nul, Nul, "X", "1"}},
         .totali = "merce 110.00 esente 0.00 impon 131.00 iva 28.82 fattura 159.82 omaggi 22.20 impOm 10.00 pagare 137.62 | -IS",
         .iva = {"22 'Iva 22' 1 22.00% -- 131.00/28.82/159.82 m110.00 oT10.00/2.20 | 4010001 131.00/28.82/159.82"}},
        {.nome = "EmptyAccountIsTheDefaultOthersAscending",
         .righe = {{1, "A", "22", "40", "20", "005", "N", "10"},
                   {2, "A", "22", Nul, Nul, Nul, "N", "10"},
                   {3, "A", "22", "", "", "", "N", "10"},
                   {4, "A", "22", "40", "05", "100", "N", "10"}},
         .totali = "merce 40.00 esente 0.00 impon 40.00 iva 8.80 fattura 48.80 omaggi 0.00 impOm 0.00 pagare 48.80 | ---",
         .iva = {"22 'Iva 22' 1 22.00% -- 40.00/8.80/48.80 m40.00 oT0.00/0.00 | 4010001 20.00/4.40/24.40 "
                 "4005100 10.00/2.20/12.20 4020005 10.00/2.20/12.20"}},
        {.nome = "CodesOfEitherCaseShareOneLine",
         .righe = {{1, "A", "a1", "40", "10", "002", "N", "10"}, {2, "A", "A1", "40", "10", "003", "N", "10"}},
         .totali = "merce 20.00 esente 0.00 impon 20.00 iva 4.40 fattura 24.40 omaggi 0.00 impOm 0.00 pagare 24.40 | ---",
         .iva = {"a1 'Iva A1' 1 22.00% -- 20.00/4.40/24.40 m20.00 oT0.00/0.00 | 4010002 10.00/2.20/12.20 "
                 "4010003 10.00/2.20/12.20"}},
        {.nome = "RoundingRemainderToTheLastAccount",
         .righe = {{1, "A", "22", "40", "10", "003", "N", "10.03"}, {2, "A", "22", "40", "10", "002", "N", "10.03"}},
         .totali = "merce 20.06 esente 0.00 impon 20.06 iva 4.41 fattura 24.47 omaggi 0.00 impOm 0.00 pagare 24.47 | ---",
         .iva = {"22 'Iva 22' 1 22.00% -- 20.06/4.41/24.47 m20.06 oT0.00/0.00 | 4010002 10.03/2.21/12.24 "
                 "4010003 10.03/2.20/12.23"}},
        {.nome = "ExemptLineAccountsTakeTheirGifts",
         .righe = {{1, "A", "ES", "40", "10", "002", "N", "30"},
                   {2, "A", "ES", "40", "10", "002", "S", "4"},
                   {3, "A", "ES", "40", "10", "003", "N", "20"},
                   {4, "A", "ES", "40", "10", "003", "S", "6"}},
         .totali = "merce 50.00 esente 60.00 impon 0.00 iva 0.00 fattura 60.00 omaggi 10.00 impOm 0.00 pagare 50.00 | E-S",
         .iva = {"ES 'Esente' 3 0.00% E- 60.00/0.00/60.00 m50.00 oT10.00/0.00 | 4010002 34.00/0.00/34.00 "
                 "4010003 26.00/0.00/26.00"}},
        {.nome = "ExemptLineVatIncluded",
         .righe = {{1, "A", "FC", Nul, Nul, Nul, "N", "30"}, {2, "A", "FC", Nul, Nul, Nul, "I", "5"}},
         .prezziIvati = "S",
         .totali = "merce 30.00 esente 35.00 impon 0.00 iva 0.00 fattura 35.00 omaggi 5.00 impOm 0.00 pagare 30.00 | EI-",
         .iva = {"FC 'Fuori campo' 5 0.00% E- 35.00/0.00/35.00 m30.00 oT0.00/0.00 | 4010001 35.00/0.00/35.00"},
         .prezziDopo = "S"},
        {.nome = "VatForcedWhenNetAndVatDisagree",
         .righe = {{1, "A", "22", Nul, Nul, Nul, "N", "0.08"}},
         .prezziIvati = "S",
         .totali = "merce 0.06 esente 0.00 impon 0.06 iva 0.02 fattura 0.08 omaggi 0.00 impOm 0.00 pagare 0.08 | ---",
         .iva = {"22 'Iva 22' 1 22.00% -F 0.06/0.02/0.08 m0.08 oT0.00/0.00 | 4010001 0.06/0.02/0.08"},
         .prezziDopo = "S"},
        {.nome = "LevelRowsReplaceTheLineValue",
         .righe = {{1, "A", "22", Nul, Nul, Nul, "N", "99"}, {2, "M", "22", Nul, Nul, Nul, "N", "7"}},
         .livelli = {{1, "S", "10"}, {1, "M", "15"}},
         .gesTaglie = "s",
         .totali = "merce 32.00 esente 0.00 impon 32.00 iva 7.04 fattura 39.04 omaggi 0.00 impOm 0.00 pagare 39.04 | ---",
         .iva = {"22 'Iva 22' 1 22.00% -- 32.00/7.04/39.04 m32.00 oT0.00/0.00 | 4010001 32.00/7.04/39.04"}},
        {.nome = "NoLevelTableTakesTheLineValue",
         .righe = {{1, "A", "22", Nul, Nul, Nul, "N", "99"}, {2, "M", "22", Nul, Nul, Nul, "N", "7"}},
         .livelli = {{1, "S", "10"}, {1, "M", "15"}},
         .gesTaglie = "S",
         .tabLiv = "",
         .totali = "merce 106.00 esente 0.00 impon 106.00 iva 23.32 fattura 129.32 omaggi 0.00 impOm 0.00 pagare 129.32 | ---",
         .iva = {"22 'Iva 22' 1 22.00% -- 106.00/23.32/129.32 m106.00 oT0.00/0.00 | 4010001 106.00/23.32/129.32"}},
        {.nome = "LevelsNotManagedTakeTheLineValue",
         .righe = {{1, "A", "22", Nul, Nul, Nul, "N", "99"}, {2, "M", "22", Nul, Nul, Nul, "N", "7"}},
         .livelli = {{1, "S", "10"}, {1, "M", "15"}},
         .totali = "merce 106.00 esente 0.00 impon 106.00 iva 23.32 fattura 129.32 omaggi 0.00 impOm 0.00 pagare 129.32 | ---",
         .iva = {"22 'Iva 22' 1 22.00% -- 106.00/23.32/129.32 m106.00 oT0.00/0.00 | 4010001 106.00/23.32/129.32"}},
        {.nome = "LevelRowsWithoutLevelCountTheLineOnce",
         .righe = {{1, "A", "22", Nul, Nul, Nul, "N", "99"},
                   {2, "A", "22", Nul, Nul, Nul, "N", "7"},
                   {3, "D", "22", Nul, Nul, Nul, "N", "50"}},
         .livelli = {{1, "", "10"}, {1, "L", "15"}, {2, "", "3"}, {2, " ", "4"}, {3, "L", "50"}},
         .gesTaglie = "S",
         .totali = "merce 22.00 esente 0.00 impon 22.00 iva 4.84 fattura 26.84 omaggi 0.00 impOm 0.00 pagare 26.84 | ---",
         .iva = {"22 'Iva 22' 1 22.00% -- 22.00/4.84/26.84 m22.00 oT0.00/0.00 | 4010001 22.00/4.84/26.84"}},
        {.nome = "MissingVatCodesAreSummedAndReported",
         .righe = {{1, "A", "XX", Nul, Nul, Nul, "N", "10"},
                   {2, "A", "XX", Nul, Nul, Nul, "N", "5"},
                   {3, "A", Nul, Nul, Nul, Nul, "N", "1"},
                   {4, "A", "22", Nul, Nul, Nul, "N", "100"},
                   {5, "A", "", Nul, Nul, Nul, "N", "2"}},
         .totali = "merce 118.00 esente 0.00 impon 118.00 iva 22.00 fattura 140.00 omaggi 0.00 impOm 0.00 pagare 140.00 | ---",
         .iva = {" ''  0.00% -- 3.00/0.00/3.00 m3.00 oT0.00/0.00 | 4010001 3.00/0.00/3.00",
                 "22 'Iva 22' 1 22.00% -- 100.00/22.00/122.00 m100.00 oT0.00/0.00 | 4010001 100.00/22.00/122.00",
                 "XX ''  0.00% -- 15.00/0.00/15.00 m15.00 oT0.00/0.00 | 4010001 15.00/0.00/15.00"},
         .errori = Errore("0", "Codice IVA inesistente: ") + Errore("0", "Codice IVA inesistente: XX"),
         .numErrori = 2},
        {.nome = "SeveralCodesInCodeOrderWithAllowanceAndAdvance",
         .righe = {{1, "A", "22", Nul, Nul, Nul, "N", "100"},
                   {2, "A", "04", Nul, Nul, Nul, "N", "50"},
                   {3, "M", "10", Nul, Nul, Nul, "N", "10"},
                   {4, "A", "FC", Nul, Nul, Nul, "N", "3"},
                   {5, "A", "22", Nul, Nul, Nul, "N", "-10.01"}},
         .abbuono = 2.5,
         .acconto = 10,
         .totali = "merce 152.99 esente 3.00 impon 149.99 iva 22.80 fattura 175.79 omaggi 0.00 impOm 0.00 pagare 163.29 | ---",
         .iva = {"04 'Iva 4' 1 4.00% -- 50.00/2.00/52.00 m50.00 oT0.00/0.00 | 4010001 50.00/2.00/52.00",
                 "10 'Iva 10' 1 10.00% -- 10.00/1.00/11.00 m10.00 oT0.00/0.00 | 4010001 10.00/1.00/11.00",
                 "22 'Iva 22' 1 22.00% -- 89.99/19.80/109.79 m89.99 oT0.00/0.00 | 4010001 89.99/19.80/109.79",
                 "FC 'Fuori campo' 5 0.00% E- 3.00/0.00/3.00 m3.00 oT0.00/0.00 | 4010001 3.00/0.00/3.00"}},
        {.nome = "EveryLineExempt",
         .righe = {{1, "A", "ES", Nul, Nul, Nul, "N", "10"}, {2, "A", "FC", Nul, Nul, Nul, "N", "5"}},
         .totali = "merce 15.00 esente 15.00 impon 0.00 iva 0.00 fattura 15.00 omaggi 0.00 impOm 0.00 pagare 15.00 | E--",
         .iva = {"ES 'Esente' 3 0.00% E- 10.00/0.00/10.00 m10.00 oT0.00/0.00 | 4010001 10.00/0.00/10.00",
                 "FC 'Fuori campo' 5 0.00% E- 5.00/0.00/5.00 m5.00 oT0.00/0.00 | 4010001 5.00/0.00/5.00"}},
        {.nome = "UserWithQuoteReadsOnlyTheirRows",
         .righe = {{1, "A", "22", Nul, Nul, Nul, "N", "1"}},
         .utente = "d'Amico",
         .totali = "merce 1.00 esente 0.00 impon 1.00 iva 0.22 fattura 1.22 omaggi 0.00 impOm 0.00 pagare 1.22 | ---",
         .iva = {"22 'Iva 22' 1 22.00% -- 1.00/0.22/1.22 m1.00 oT0.00/0.00 | 4010001 1.00/0.22/1.22"}},
        {.nome = "LinesTableOutsideTheListIsNeverQueried",
         .righe = {{1, "A", "22", Nul, Nul, Nul, "N", "1"}},
         .tabDett = "TabIva",
         .totali = Zero,
         .errori = Errore("3078", "Tabella di lavoro non ammessa: TabIva"),
         .numErrori = 1},
        {.nome = "LevelTableOutsideTheListIsNeverQueried",
         .righe = {{1, "A", "22", Nul, Nul, Nul, "N", "1"}},
         .gesTaglie = "S",
         .tabLiv = "VenduliniLiv; DROP TABLE TabIva",
         .totali = Zero,
         .errori = Errore("3078", "Tabella di lavoro non ammessa: VenduliniLiv; DROP TABLE TabIva"),
         .numErrori = 1},
    };
    for (const Caso &caso : casi) {
        SCOPED_TRACE(caso.nome);
        // The cases share one database within the test, so rows left by the case before would add
        // to this one.
        Svuota();
        const QString utente = QString::fromUtf8(caso.utente);
        // Another till's document is never part of this one.
        Riga(QStringLiteral("ALTRO"), 1, "A", "22", Nul, Nul, Nul, "N", QStringLiteral("1000"));
        // It has line number 1, as the cases' own first lines do, so matching levels by line
        // number without the user would bring in the 500.
        Livello(QStringLiteral("ALTRO"), 1, "S", "~ç~", QStringLiteral("500"));
        for (const RigaDett &r : caso.righe)
            Riga(utente, r.rigLiv, r.tipo, r.iva, r.gruppo, r.mastro, r.conto, r.omaggio, QString::fromUtf8(r.valore));
        for (const Liv &l : caso.livelli)
            Livello(utente, l.rigLiv, l.livello1, "~ç~", QString::fromUtf8(l.valore));
        // Written for each case, also when it is "N", so that an "S" from an earlier case does not
        // carry over.
        Imposta("Mag.GesTaglie", QString::fromUtf8(caso.gesTaglie));

        scCalcPiedeFat calc;
        Prepara(calc);
        // The case's inputs are set after Prepara, so they hold whatever it has put in these
        // fields.
        calc.osTabDett = QString::fromUtf8(caso.tabDett);
        calc.osTabLiv = QString::fromUtf8(caso.tabLiv);
        calc.osPrezziIvati = QString::fromUtf8(caso.prezziIvati);
        // AValuta turns the amount into a whole number of ten-thousandths, 2.5 into 25000, which
        // is why amounts can be compared for exact equality.
        calc.odAbbuono = FunzGen::AValuta(caso.abbuono);
        calc.odAcconto = FunzGen::AValuta(caso.acconto);
        calc.obErrNoDett = caso.errNoDett;
        calc.CalcPiedeFat(utente);

        // In the case with all the gift flags, N, i, S, empty, null and X stand on 100, 10, 10, 5,
        // 5 and 1. Goods are 110.00, because empty and null mean no gift. All six rows are taxed:
        // 131.00 net, 28.82 VAT. Gifts are 10.00 for i plus 12.20 for S with its VAT, so 159.82 -
        // 22.20 = 137.62 is to pay. The X row is taxed but is in neither goods nor gifts.
        EXPECT_EQ(Totali(calc).toStdString(), caso.totali);
        // VAT is rounded on the line, and the last account takes what is left. With 10.03 on each
        // of two accounts, 22% of 20.06 is 4.41; the first gets 2.21 and the second 4.41 - 2.21 =
        // 2.20. For 0.08 with VAT included, 0.07 + 0.02 is 0.09 and 0.06 + 0.01 is 0.07, so the
        // line is forced to 0.06 and 0.02 and marked F.
        EXPECT_EQ(Testo(Righe(calc)), Testo(caso.iva));
        // A code missing from the VAT table is reported once, not once per row, and its rows are
        // still summed without VAT: XX gives 10 + 5 = 15.00. Null and empty codes share one line,
        // 1 + 2 = 3.00, whose error comes first, as in code order.
        EXPECT_EQ(calc.osErrori.toStdString(), caso.errori.toStdString());
        EXPECT_EQ(calc.oiNumErrori, caso.numErrori);
        EXPECT_EQ(calc.osPrezziIvati.toStdString(), caso.prezziDopo);
        // Inputs are left as they were; no payment discount on a receipt.
        EXPECT_EQ(calc.odAbbuono, FunzGen::AValuta(caso.abbuono));
        // Allowance and advance reduce the amount to pay, not the invoice: 175.79 - 2.50 - 10.00 =
        // 163.29.
        EXPECT_EQ(calc.odAcconto, FunzGen::AValuta(caso.acconto));
        EXPECT_EQ(calc.odScontoPag, 0);
        EXPECT_FALSE(calc.obApplScontoPag);
        EXPECT_EQ(calc.odTotSpese, 0);
        EXPECT_EQ(calc.ogSpese.Conta(), 0);
    }
}

// After thirty lines the error text ends with a row of points; every error is counted.
TEST_P(CalcPiede, ErrorLinesStopAfterThirty)
{
    const QString utente = QStringLiteral("CASSA1");
    // The codes must differ, because rows with the same missing code share one error. Two digits
    // with a leading zero make text order equal number order, X02 before X10, as the expected text
    // needs.
    for (int i = 1; i <= 32; ++i) {
        // Kept in a variable because constData points into this array, which has to live until
        // Riga returns.
        const QByteArray codice = QStringLiteral("X%1").arg(i, 2, 10, QLatin1Char('0')).toUtf8();
        Riga(utente, i, "A", codice.constData(), Nul, Nul, Nul, "N", QStringLiteral("1"));
    }
    scCalcPiedeFat calc;
    Prepara(calc);
    calc.CalcPiedeFat(utente);

    QString atteso;
    for (int i = 1; i <= 30; ++i)
        atteso += Errore("0", QStringLiteral("Codice IVA inesistente: X%1").arg(i, 2, 10, QLatin1Char('0')).toUtf8().constData());
    // The points come once, straight after the thirtieth line, and stand for both X31 and X32.
    atteso += QStringLiteral("..............");
    EXPECT_EQ(calc.osErrori.toStdString(), atteso.toStdString());
    EXPECT_EQ(calc.oiNumErrori, 32);
    // Rows whose error is no longer written still count: 32 rows of 1 without VAT give 32.
    EXPECT_EQ(calc.odTotFattura, FunzGen::AValuta(32));
}

// A second run on the same object starts from nothing: outputs, breakdown and errors.
TEST_P(CalcPiede, SecondRunStartsAfresh)
{
    const QString utente = QStringLiteral("CASSA1");
    // Two kinds of gift on two accounts and a missing code fill the flags, the account shares, the
    // gift totals and the error text, so anything left over from the first run would show in the
    // second.
    Riga(utente, 1, "A", "22", "40", "10", "002", "I", QStringLiteral("10.03"));
    Riga(utente, 2, "A", "22", "40", "10", "003", "S", QStringLiteral("10.03"));
    Riga(utente, 3, "A", "QQ", Nul, Nul, Nul, "N", QStringLiteral("1"));
    scCalcPiedeFat calc;
    Prepara(calc);
    calc.CalcPiedeFat(utente);
    const QString totali = Totali(calc);
    const QStringList righe = Righe(calc);
    const QString errori = calc.osErrori;
    // Stops here if the first run did not report the missing code, since the comparison below
    // would then prove little.
    ASSERT_EQ(calc.oiNumErrori, 1);

    calc.CalcPiedeFat(utente);
    EXPECT_EQ(Totali(calc).toStdString(), totali.toStdString());
    EXPECT_EQ(Testo(Righe(calc)), Testo(righe));
    EXPECT_EQ(calc.osErrori.toStdString(), errori.toStdString());
    EXPECT_EQ(calc.oiNumErrori, 1);

    // With no rows left, nothing overwrites the old results, so zeros here mean that the run
    // itself clears them.
    Svuota();
    calc.obErrNoDett = false;
    calc.CalcPiedeFat(utente);
    EXPECT_EQ(Totali(calc).toStdString(), Zero);
    EXPECT_TRUE(Righe(calc).isEmpty());
    EXPECT_TRUE(calc.osErrori.isEmpty());
    EXPECT_EQ(calc.oiNumErrori, 0);
}

// A failure inside a step is one error line naming the step; the run goes on to its end and
// the calculator stays usable.
TEST_P(CalcPiede, FailureIsAnErrorLineNamingTheStep)
{
    // goDbase is a global pointer; taking it away makes the first reading step fail without
    // touching the tables.
    GestDb *prima = goDbase;
    goDbase = nullptr;
    scCalcPiedeFat calc;
    Prepara(calc);
    calc.CalcPiedeFat(QStringLiteral("CASSA1"));
    // Put back before the first ASSERT, which leaves the test when it fails and would otherwise
    // leave the null pointer behind for the tests that follow.
    goDbase = prima;
    ASSERT_EQ(calc.oiNumErrori, 1);
    // The start and the end of the line are checked, but not the message between them.
    EXPECT_TRUE(calc.osErrori.startsWith(QStringLiteral("Errore n°91 : "))) << calc.osErrori.toStdString();
    EXPECT_TRUE(calc.osErrori.endsWith(QStringLiteral(" in  CalcPiedeFat (Lettura Dettagli Normali) \r\n")));

    // Uses the same calculator on purpose: the error count must go back to 0 and 100 plus 22% must
    // give 122.
    Riga(QStringLiteral("CASSA1"), 1, "A", "22", Nul, Nul, Nul, "N", QStringLiteral("100"));
    calc.CalcPiedeFat(QStringLiteral("CASSA1"));
    EXPECT_EQ(calc.oiNumErrori, 0);
    EXPECT_EQ(calc.odTotFattura, FunzGen::AValuta(122));
}

// Runs each TEST_P above once per engine and adds the engine's name to the test name.
INSTANTIATE_TEST_SUITE_P(Backends, CalcPiede, ::testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

} // namespace

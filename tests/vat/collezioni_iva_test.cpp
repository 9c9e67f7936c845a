// The VAT breakdown's classes: VAT lines, their accounts and cost-centre entries, the keyed
// look-ups and the cascaded goods values.
#include "platform/testo/CollChiavi.h"
#include "platform/testo/FunzGen.h"
#include "vat/scIve.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <functional>
#include <string>

namespace {

using FunzGen::AValuta;

using TestSupport::NumeroErrore;

// Checks the nested collections behind the VAT breakdown: a scIve holds VAT lines by code, a line
// holds accounts, and an account holds entries by cost centre and period. Most values go through
// paired calls, where the form with an extra value writes and the other reads. Each case gets a
// new breakdown with one line already in it, changes it and checks both the values and the numbers
// of the errors raised. Look-ups ignore case and do not create what they fail to find.
std::string Codici(const scIve &ive)
{
    QStringList out;
    for (const scIva &r : ive.ocCollIva)
        out << r.osIva;
    return out.join(u',').toStdString();
}

// Lists the accounts in the order they were added, each with its number of entries in brackets, so
// "400[1],300[1]" means two accounts with one entry each.
std::string Conti(const scIva &riga)
{
    QStringList out;
    for (const scControP &c : riga.ocCollControPte)
        out << c.osConto + u'[' + QString::number(c.ocCdcCompetenza.Conta()) + u']';
    return out.join(u',').toStdString();
}

constexpr long Mancante = CollChiaviErrori::ErrChiaveMancante;
constexpr long Doppia = CollChiaviErrori::ErrChiaveDoppia;
constexpr long Indice = CollChiaviErrori::ErrIndice;
const QString V; // an empty cost centre or period

TEST(BreakdownCollections, EdgeCases)
{
    struct Caso {
        const char *nome;
        std::function<void(scIve &)> prova;
    };
    // Each case starts from a breakdown with the VAT line "a1" holding the account "400"
    // (empty cost centre and period) and an odMerce of 12.5.
    const Caso casi[] = {
        {"CodeNeverAddedDoesNotExistAndCannotBeRead",
         [](scIve &ive) {
             EXPECT_FALSE(ive.obEsiste(QStringLiteral("22")));
             EXPECT_EQ(NumeroErrore([&] { ive.odImpon(QStringLiteral("22")); }), Mancante);
             EXPECT_EQ(NumeroErrore([&] { ive.ogIva(QStringLiteral("22")); }), Mancante);
             // Writing to an unknown code raises the same error as reading it; the check on the
             // next line shows that no line was created on the way.
             EXPECT_EQ(NumeroErrore([&] { ive.odImpon(QStringLiteral("22"), 5); }), Mancante);
             EXPECT_EQ(Codici(ive), "a1");
         }},
        {"KeyOfOtherCaseReadsAndWritesTheSameLine",
         [](scIve &ive) {
             EXPECT_TRUE(ive.obEsiste(QStringLiteral("A1")));
             ive.odImpon(QStringLiteral("A1"), AValuta(3.25));
             ive.osDescrizione(QStringLiteral("A1"), QStringLiteral("Iva 22"));
             // Amounts are whole numbers of ten-thousandths, so 3.25 is stored as 32500.
             EXPECT_EQ(ive.odImpon(QStringLiteral("a1")), 32500);
             EXPECT_EQ(ive.ogIva(QStringLiteral("a1")).osDescrizione, QStringLiteral("Iva 22"));
             // The line keeps the spelling it was added with, whichever case is used to find it.
             EXPECT_EQ(ive.ogIva(QStringLiteral("A1")).osIva, QStringLiteral("a1"));
             EXPECT_EQ(ive.ogIva(QStringLiteral("A1")).osIndex(), QStringLiteral("a1"));
         }},
        {"DuplicateCodeRefusedLineKept",
         [](scIve &ive) {
             EXPECT_EQ(NumeroErrore([&] { ive.AddIva(QStringLiteral("A1")); }), Doppia);
             EXPECT_EQ(Codici(ive), "a1");
             EXPECT_EQ(ive.odMerce(QStringLiteral("a1")), AValuta(12.5));
         }},
        {"ClearTwiceThenNothingExists",
         [](scIve &ive) {
             ive.Clear();
             ive.Clear();
             EXPECT_FALSE(ive.obEsiste(QStringLiteral("a1")));
             EXPECT_TRUE(Codici(ive).empty());
             // The code can be added again after Clear, and the new line starts at 0 instead of
             // the old 12.5.
             ive.AddIva(QStringLiteral("A1"));
             EXPECT_EQ(ive.odMerce(QStringLiteral("a1")), 0);
         }},
        {"LinesWalkInOrderOfAddition",
         [](scIve &ive) {
             ive.AddIva(QStringLiteral("04"));
             ive.AddIva(QStringLiteral("10"));
             // The collection does not sort: "a1" stays before "04" because it was added first.
             EXPECT_EQ(Codici(ive), "a1,04,10");
         }},
        {"AccountComesWithEntryCD",
         [](scIve &ive) {
             const scIva &r = ive.ogIva(QStringLiteral("a1"));
             EXPECT_TRUE(r.obCPEsiste(QStringLiteral("400")));
             EXPECT_TRUE(r.obCdcCompEsiste(QStringLiteral("400"), V, V));
             // Adding an account also creates its first entry. An empty cost centre and period
             // give the key "CD", and the same empty pair finds it again.
             EXPECT_EQ(r.ogControp(QStringLiteral("400")).ocCdcCompetenza.Chiave(0), QStringLiteral("CD"));
             EXPECT_EQ(r.ogControp(QStringLiteral("400")).ogCdcComp(V, V).osKey, QStringLiteral("CD"));
             EXPECT_FALSE(r.obCdcCompEsiste(QStringLiteral("400"), QStringLiteral("X"), V));
             // An unknown entry of a known account answers false, but an unknown account raises an
             // error, so test the account with obCPEsiste first.
             EXPECT_EQ(NumeroErrore([&] { r.obCdcCompEsiste(QStringLiteral("401"), V, V); }), Mancante);
         }},
        {"AccountAmountIgnoresUnknownEntryEntryAmountDoesNot",
         [](scIve &ive) {
             scIva &r = ive.ogIva(QStringLiteral("a1"));
             // With true the amount belongs to the account, and cost centre and period are not
             // looked up, so the unknown pair CC and 2024 does no harm. With false it belongs to
             // the entry, which must exist.
             r.odCPImpon(QStringLiteral("400"), true, QStringLiteral("CC"), QStringLiteral("2024"), AValuta(7));
             EXPECT_EQ(r.odCPImpon(QStringLiteral("400"), true, QStringLiteral("CC"), QStringLiteral("2024")), 70000);
             EXPECT_EQ(NumeroErrore([&] { r.odCPImpon(QStringLiteral("400"), false, QStringLiteral("CC"), QStringLiteral("2024")); }),
                       Mancante);
             // The 7 written to the account has not reached its entry; the two amounts are kept
             // apart.
             EXPECT_EQ(r.odCPImpon(QStringLiteral("400"), false, V, V), 0); // the entry's own amount
             EXPECT_EQ(NumeroErrore([&] { r.odCPImpon(QStringLiteral("999"), true, V, V); }), Mancante);
         }},
        {"EntryAmountsAreTheirOwn",
         [](scIve &ive) {
             scIva &r = ive.ogIva(QStringLiteral("a1"));
             r.AddCdcComp(QStringLiteral("400"), QStringLiteral("CC"), QStringLiteral("2024"));
             // The plain numbers 11 and 22 tell the two writes apart: 11 goes to the entry, found
             // through "cc" although added as "CC", and 22 goes to the account.
             r.odCPSValOmaggioT(QStringLiteral("400"), false, QStringLiteral("cc"), QStringLiteral("2024"), 11);
             r.odCPSIvaOmaggioT(QStringLiteral("400"), true, V, V, 22);
             EXPECT_EQ(r.ogCdcComp(QStringLiteral("400"), QStringLiteral("CC"), QStringLiteral("2024")).odSValOmaggioT, 11);
             EXPECT_EQ(r.ogControp(QStringLiteral("400")).odSValOmaggioT, 0);
             EXPECT_EQ(r.ogControp(QStringLiteral("400")).odIvaOmaggioT, 22);
             EXPECT_EQ(NumeroErrore([&] { r.AddCdcComp(QStringLiteral("400"), QStringLiteral("cc"), QStringLiteral("2024")); }),
                       Doppia);
             EXPECT_EQ(NumeroErrore([&] { r.AddCdcComp(QStringLiteral("401"), V, V); }), Mancante);
         }},
        {"DuplicateAccountDroppedWithItsEntry",
         [](scIve &ive) {
             scIva &r = ive.ogIva(QStringLiteral("a1"));
             // The refused call leaves nothing behind: account 400 keeps its one entry, and no
             // entry for "X" is added.
             EXPECT_EQ(NumeroErrore([&] { r.AddControP(QStringLiteral("400"), QStringLiteral("X"), V); }), Doppia);
             EXPECT_EQ(Conti(r), "400[1]");
             EXPECT_FALSE(r.obCdcCompEsiste(QStringLiteral("400"), QStringLiteral("X"), V));
             r.AddControP(QStringLiteral("300"), V, V);
             EXPECT_EQ(Conti(r), "400[1],300[1]");
             r.CPClear();
             EXPECT_TRUE(Conti(r).empty());
             EXPECT_FALSE(r.obCPEsiste(QStringLiteral("400")));
         }},
        {"FirstCascadeStartsAtZero",
         [](scIve &ive) {
             // Preparing 3 steps gives the indices 0 to 3, all at zero. Reading past the last one,
             // at 4, falls back to the goods value. Cascade values are plain doubles, so it reads
             // 12.5 and not 125000.
             ive.PrepMerceSco(QStringLiteral("A1"), 3);
             EXPECT_EQ(ive.oiNumSconti(QStringLiteral("a1")), 3);
             for (qint16 i = 0; i <= 3; ++i)
                 EXPECT_EQ(ive.odMerceSco(QStringLiteral("a1"), i), 0.0) << i;
             EXPECT_EQ(ive.odMerceSco(QStringLiteral("a1"), 4), 12.5);
         }},
        {"LongerCascadeRepeatsTheLastStep",
         [](scIve &ive) {
             ive.PrepMerceSco(QStringLiteral("a1"), 3);
             ive.odMerceSco(QStringLiteral("a1"), 1, 2.5);
             ive.odMerceSco(QStringLiteral("a1"), 3, 7.5);
             // Going from 3 to 5 steps copies step 3 into steps 4 and 5. Step 2 was never written
             // and stays 0.
             ive.PrepMerceSco(QStringLiteral("a1"), 5);
             EXPECT_EQ(ive.oiNumSconti(QStringLiteral("a1")), 5);
             const double attesi[] = {0, 2.5, 0, 7.5, 7.5, 7.5};
             for (qint16 i = 0; i <= 5; ++i)
                 EXPECT_EQ(ive.odMerceSco(QStringLiteral("a1"), i), attesi[i]) << i;
         }},
        {"ShorterCascadeChangesNothing",
         [](scIve &ive) {
             ive.PrepMerceSco(QStringLiteral("a1"), 3);
             ive.odMerceSco(QStringLiteral("a1"), 3, 7.5);
             // A request for fewer steps is ignored, so step 3 keeps its 7.5 and index 4 is still
             // the first to read the goods value.
             ive.PrepMerceSco(QStringLiteral("a1"), 2);
             EXPECT_EQ(ive.oiNumSconti(QStringLiteral("a1")), 3);
             EXPECT_EQ(ive.odMerceSco(QStringLiteral("a1"), 3), 7.5);
             EXPECT_EQ(ive.odMerceSco(QStringLiteral("a1"), 4), 12.5);
         }},
        {"NoCascadeReadsGoodsValue",
         [](scIve &ive) {
             EXPECT_EQ(ive.oiNumSconti(QStringLiteral("a1")), 0);
             EXPECT_EQ(ive.odMerceSco(QStringLiteral("a1"), 0), 12.5);
             EXPECT_EQ(ive.odMerceSco(QStringLiteral("a1"), -1), 12.5);
             // The write is accepted but does not show: while the number of steps is 0, reading
             // gives the goods value.
             ive.odMerceSco(QStringLiteral("a1"), 0, 3.0); // index 0 always exists
             EXPECT_EQ(ive.odMerceSco(QStringLiteral("a1"), 0), 12.5);
         }},
        {"IndexOutsideTheCascadeRaises9",
         [](scIve &ive) {
             // Writing has no fallback to the goods value, so an index above the last step raises
             // an error where reading would not.
             EXPECT_EQ(NumeroErrore([&] { ive.odMerceSco(QStringLiteral("a1"), 1, 1.0); }), Indice);
             ive.PrepMerceSco(QStringLiteral("a1"), 2);
             EXPECT_EQ(NumeroErrore([&] { ive.odMerceSco(QStringLiteral("a1"), 3, 1.0); }), Indice);
             EXPECT_EQ(NumeroErrore([&] { ive.odMerceSco(QStringLiteral("a1"), -1, 1.0); }), Indice);
             // A negative index raises an error once a cascade exists; without one, the same read
             // gives the goods value.
             EXPECT_EQ(NumeroErrore([&] { ive.odMerceSco(QStringLiteral("a1"), -1); }), Indice);
             EXPECT_EQ(NumeroErrore([&] { ive.odMerceSco(QStringLiteral("zz"), 0); }), Mancante);
         }},
    };
    for (const Caso &caso : casi) {
        SCOPED_TRACE(caso.nome);
        scIve ive;
        // The order matters: the line must exist before an account or a goods value can be set on
        // it.
        ive.AddIva(QStringLiteral("a1"));
        ive.ogIva(QStringLiteral("a1")).AddControP(QStringLiteral("400"), V, V);
        ive.odMerce(QStringLiteral("a1"), AValuta(12.5));
        caso.prova(ive);
    }
}

TEST(BreakdownCollections, NewLineStartsEmpty)
{
    // A const object without an initializer compiles only if the class sets its own starting
    // values, so this declaration is a check too.
    const scIva r;
    EXPECT_FALSE(r.obForzato);
    EXPECT_FALSE(r.obIvaBolli);
    EXPECT_FALSE(r.obIvaEsente);
    EXPECT_EQ(r.oiNumSconti, 0);
    EXPECT_EQ(r.odSpeseAccRiga, 0);
    EXPECT_EQ(r.odImpon, 0);
    EXPECT_EQ(r.odSValIvSpesePerSco, 0);
    EXPECT_TRUE(r.osDescrMemo.isEmpty());
    EXPECT_EQ(r.ocCollControPte.Conta(), 0);
}

} // namespace

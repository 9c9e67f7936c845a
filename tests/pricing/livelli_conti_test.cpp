// Level codes in their screen and stored forms, the cost-centre key and account codes.
#include <gtest/gtest.h>

#include "common/Globali.h"
#include "platform/testo/Variante.h"
#include "pricing/QorendaUtil.h"

#include <QSet>

using namespace QorendaUtil;

namespace {

// The stored form of an empty level, as the cases below expect it.
const QString Marcatore = QStringLiteral("~\u00e7~");

// The argument is also an output: leading blanks are removed from it and trailing ones kept, so "
// XL  " becomes "XL  ". For an empty or blank level the two results differ: the marker is
// returned, while the caller's variable ends up empty.
TEST(LivelloPerDb, StoredFormAndCallersVariable)
{
    const struct {
        QString livello, atteso, variabile;
    } casi[] = {
        {QStringLiteral("  XL  "), QStringLiteral("XL  "), QStringLiteral("XL  ")},
        {QStringLiteral("ROSSO"), QStringLiteral("ROSSO"), QStringLiteral("ROSSO")},
        {QString(), Marcatore, QString()},
        {QStringLiteral("    "), Marcatore, QString()},
        {Marcatore, Marcatore, Marcatore},
    };
    for (const auto &c : casi) {
        // A copy, because the call changes its argument and the table is const.
        QString v = c.livello;
        EXPECT_EQ(LivelloPerDb(v), c.atteso) << c.livello.toStdString();
        EXPECT_EQ(v, c.variabile) << c.livello.toStdString();
    }
}

// The marker is recognised in either case, so the capital form also becomes empty. Other text
// comes back as it is, blanks included, and a plain c between the tildes is not the marker.
TEST(LivelloDaDb, MarkerBecomesEmpty)
{
    EXPECT_EQ(LivelloDaDb(Marcatore), QString());
    EXPECT_EQ(LivelloDaDb(QStringLiteral("~\u00c7~")), QString());
    EXPECT_EQ(LivelloDaDb(QStringLiteral(" XL ")), QStringLiteral(" XL "));
    EXPECT_EQ(LivelloDaDb(QStringLiteral("~c~")), QStringLiteral("~c~"));
    EXPECT_EQ(LivelloDaDb(QString()), QString());
}

// The QVariant form must keep Null and missing apart: each comes back as itself and neither turns
// into empty text.
TEST(TogliSpaziDx, OnlyTrailingBlanks)
{
    EXPECT_EQ(TogliSpaziDx(QStringLiteral("  A1  ")), QStringLiteral("  A1"));
    EXPECT_EQ(TogliSpaziDx(QStringLiteral("   ")), QString());
    EXPECT_EQ(TogliSpaziDx(QVariant(QStringLiteral("B2 "))).toString(), QStringLiteral("B2"));
    EXPECT_TRUE(Variante::IsNull(TogliSpaziDx(Variante::Null())));
    EXPECT_TRUE(Variante::IsMissing(TogliSpaziDx(QVariant())));
}

TEST(CondLivelli, LevelsUsedOnlyWhenManagedAndAsked)
{
    // CondLivelli depends on this global, which the loop overwrites. The checks are EXPECT, so a
    // failed case still reaches the line that puts the old value back.
    const QString prima = gsGesTaglie;
    // Three kinds of "nothing" are told apart: a default QVariant stands for an argument not
    // passed and, like Null, gives the marker, while an empty string is a real value and gives ''.
    const QVariant xl = QStringLiteral("XL"), rosso = QStringLiteral("ROSSO"), assente, nullo = Variante::Null();
    const QString m = QStringLiteral("'~\u00e7~'");
    // Builds the whole expected fragment, so blanks and the leading And are checked too. The
    // values arrive already quoted.
    auto frammento = [](const QString &a, const QString &b) {
        return QStringLiteral(" And Livello1 = ") + a + QStringLiteral(" And Livello2 = ") + b;
    };
    // The cases fix which switch wins. Ignoring beats forcing, and forcing beats the level count
    // (0 levels still gives 'XL' and 'ROSSO') but not sizes that are not managed. Both conditions
    // are present in every result, with the marker for a level not used.
    const struct {
        const char *nome, *gesTaglie;
        int livelli;
        QVariant l1, l2;
        bool ignora, forza;
        QString atteso;
    } casi[] = {
        {"two levels", "S", 2, xl, rosso, false, false, frammento(QStringLiteral("'XL'"), QStringLiteral("'ROSSO'"))},
        {"managed, any case", "s", 2, xl, rosso, false, false, frammento(QStringLiteral("'XL'"), QStringLiteral("'ROSSO'"))},
        {"one level", "S", 1, xl, rosso, false, false, frammento(QStringLiteral("'XL'"), m)},
        {"no level", "S", 0, xl, rosso, false, false, frammento(m, m)},
        {"forced", "S", 0, xl, rosso, false, true, frammento(QStringLiteral("'XL'"), QStringLiteral("'ROSSO'"))},
        {"ignored", "S", 2, xl, rosso, true, true, frammento(m, m)},
        {"not managed", "N", 2, xl, rosso, false, true, frammento(m, m)},
        {"not read", "", 2, xl, rosso, false, false, frammento(m, m)},
        {"level 2 not passed", "S", 2, xl, assente, false, false, frammento(QStringLiteral("'XL'"), m)},
        {"Null level", "S", 2, nullo, rosso, false, false, frammento(m, QStringLiteral("'ROSSO'"))},
        {"empty text kept", "S", 2, QString(), rosso, false, false, frammento(QStringLiteral("''"), QStringLiteral("'ROSSO'"))},
        {"quote doubled", "S", 1, QStringLiteral("O'K"), assente, false, false, frammento(QStringLiteral("'O''K'"), m)},
    };
    for (const auto &c : casi) {
        gsGesTaglie = QString::fromLatin1(c.gesTaglie);
        EXPECT_EQ(CondLivelli(c.livelli, c.l1, c.l2, c.ignora, c.forza), c.atteso) << c.nome;
    }
    gsGesTaglie = prima;
}

TEST(ChiaveCdcComp, PlainFormsAndNoCollisions)
{
    EXPECT_EQ(ChiaveCdcComp(QString(), QString()), QStringLiteral("CD"));
    // Joined plainly as C, first, D, second, the pairs AD / 1 and A / D1 would both read CADD1.
    // The pairs with backslashes check that a backslash in the codes themselves causes no clash
    // either.
    EXPECT_EQ(ChiaveCdcComp(QStringLiteral("A1"), QStringLiteral("3")), QStringLiteral("CA1D3"));
    // Pairs that a plain concatenation would fold together, also when keys ignore case.
    const QList<QPair<QString, QString>> coppie = {
        {QStringLiteral("AD"), QStringLiteral("1")},  {QStringLiteral("A"), QStringLiteral("D1")},
        {QStringLiteral("A"), QStringLiteral("d2")},  {QStringLiteral("Ad"), QStringLiteral("2")},
        {QStringLiteral("A\\"), QStringLiteral("D")}, {QStringLiteral("A"), QStringLiteral("\\DD")},
        {QStringLiteral("A\\D"), QString()},          {QStringLiteral("A\\"), QStringLiteral("\\D")},
        {QString(), QStringLiteral("D")},             {QStringLiteral("D"), QString()},
    };
    QSet<QString> viste;
    for (const auto &c : coppie) {
        // Upper case imitates a lookup that ignores case: A / d2 and Ad / 2 must still differ
        // after folding.
        const QString chiave = ChiaveCdcComp(c.first, c.second).toUpper();
        EXPECT_FALSE(viste.contains(chiave)) << c.first.toStdString() << " / " << c.second.toStdString();
        viste.insert(chiave);
    }
}

TEST(SpezzaConto, BothFormsAndShortCodes)
{
    // The pieces match fixed positions. With a dash they are characters 1-2, 4-5 and from the 7th
    // on; without one, 1-2, 3-4 and from the 5th on. So 0102-3 gives 01, "2-" and an empty
    // account, and a long account is not cut.
    const struct {
        const char *codice, *gruppo, *mastro, *conto;
    } casi[] = {
        {"01-02-003", "01", "02", "003"}, {"0102003", "01", "02", "003"}, {"0102", "01", "02", ""},
        {"7", "7", "", ""},               {"", "", "", ""},               {"0102-3", "01", "2-", ""},
        {"01-02", "01", "02", ""},        {"01020030045", "01", "02", "0030045"},
    };
    for (const auto &c : casi) {
        // Filled beforehand to show that short codes empty the pieces they lack.
        QString g = QStringLiteral("x"), m = QStringLiteral("x"), k = QStringLiteral("x");
        SpezzaConto(QString::fromLatin1(c.codice), g, m, k);
        EXPECT_EQ(g, QString::fromLatin1(c.gruppo)) << c.codice;
        EXPECT_EQ(m, QString::fromLatin1(c.mastro)) << c.codice;
        EXPECT_EQ(k, QString::fromLatin1(c.conto)) << c.codice;
    }
}

TEST(TipoContoHelp, KindForTheSearchWindow)
{
    // Key codes passed as plain integers; they are not the Qt::Key values.
    constexpr int F2 = 113, F3 = 114;
    // The kind may come as text or number, and "3" and 3 agree. With F3 the first letter of the
    // code can override it, in either case: "-3" with f12 gives 2 and with G gives 1. A code
    // starting with a digit gives 0 for "-3" but 3 for "c".
    const struct {
        QVariant tipo;
        const char *codice;
        int tasto;
        const char *atteso;
    } casi[] = {
        {QStringLiteral("3"), "", F3, "3"},    {QStringLiteral("0"), "", F3, "0"},
        {QVariant(3), "", F3, "3"},            {QStringLiteral("-3"), "", F2, "3"},
        {QStringLiteral("-4"), "", F2, "0"},   {QStringLiteral("-3"), "f12", F3, "2"},
        {QStringLiteral("-3"), "G", F3, "1"},  {QStringLiteral("-3"), "9", F3, "0"},
        {QStringLiteral("c"), "g01", F3, "1"}, {QStringLiteral("c"), "0102", F3, "3"},
        {QStringLiteral("xc"), "", F3, "3"},   {QStringLiteral("c"), "", F2, ""},
        {QStringLiteral("C"), "F", F3, "2"},   {QStringLiteral("x1"), "1", F3, "0"},
        {QStringLiteral("x1"), "1", F2, "0"},  {QString(), "c", F3, "3"},
        {QString(), "5", F3, "0"},             {QStringLiteral("g1"), "", F2, "1"},
    };
    for (const auto &c : casi)
        EXPECT_EQ(TipoContoHelp(c.tipo, QString::fromLatin1(c.codice), c.tasto), QString::fromLatin1(c.atteso))
            << c.tipo.toString().toStdString() << " / " << c.codice << " / " << c.tasto;
}

} // namespace

#include "platform/finestre/SfondoControllo.h"

#include <QLabel>
#include <QLineEdit>

namespace {

TEST(DecodConto, ShownFormIsRefusedWithoutDecoding)
{
    // Both modes refuse the code, empty the description and leave the typed text. Only the
    // background differs: 0 turns it to the error colour, -1 leaves it alone.
    for (const int soloDecod : {0, -1}) {
        QLineEdit campo(QStringLiteral("01-02"));
        // An old description, so the check proves it is cleared on refusal.
        QLabel descr(QStringLiteral("Cliente di prima"));
        // A known starting colour, needed to tell an untouched background from a changed one.
        SfondoControllo::Imposta(&campo, glColNormale);
        EXPECT_FALSE(QorendaUtil::DecodConto(&campo, &descr, 3, soloDecod));
        EXPECT_EQ(descr.text(), QString());
        EXPECT_EQ(campo.text(), QStringLiteral("01-02"));
        EXPECT_EQ(SfondoControllo::Leggi(&campo), soloDecod ? glColNormale : glColErrore) << soloDecod;
    }
}

} // namespace

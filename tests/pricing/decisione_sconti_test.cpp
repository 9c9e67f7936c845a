// The discount decision of a line from remembered search results: which of the four discount
// fields apply, and when a special price replaces the unit price.
#include "platform/errori/ErroreRT.h"
#include "pricing/UtilDocFattGest.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QWidget>

namespace {

// A line window as the decision sees it: its price search updates the list mode and
// discount that were handed over by reference.
class FinestraRiga : public QWidget {
    Q_OBJECT
public:
    Q_INVOKABLE void CercaPrezzo()
    {
        ++chiamate;
        if (modo)
            *modo = nuovoModo;
        if (sconto)
            *sconto = nuovoSconto;
    }
    int chiamate = 0;
    QString *modo = nullptr;
    QString *sconto = nullptr;
    QString nuovoModo, nuovoSconto;
};

struct Caso {
    const char *nome;
    // fields before: customer, article, quantity, table, price
    const char *cli, *art, *qta, *tab, *prezzo;
    // remembered quantity and table results
    const char *modoQta, *scontoQta;
    double prezzoQta;
    const char *modoTab, *scontoTab;
    double prezzoTab;
    // list mode and discount, article's own discount, the price list's mode and discount
    const char *modoLis, *scontoLis, *scontoArt, *modoListino, *scontoListino;
    const char *scontoClie;
    short ricalcola, listino;
    // fields after
    const char *xCli, *xArt, *xQta, *xTab, *xPrezzo;
};

QString s(const char *t) { return QString::fromUtf8(t); }

class DecisioneSconti : public ::testing::TestWithParam<Caso> {};

TEST_P(DecisioneSconti, Campi)
{
    const Caso &c = GetParam();
    FinestraRiga frm;
    QLineEdit cli(s(c.cli)), art(s(c.art)), qta(s(c.qta)), tab(s(c.tab)), prezzo(s(c.prezzo));
    double prezzoQta = c.prezzoQta, prezzoTab = c.prezzoTab, ridTab = 0, ridQta = 0;
    QString modoQta = s(c.modoQta), scontoQta = s(c.scontoQta), modoTab = s(c.modoTab), scontoTab = s(c.scontoTab);
    QString scontoArt = s(c.scontoArt), modoLis = s(c.modoLis), scontoLis = s(c.scontoLis);
    QString modoListino = s(c.modoListino), scontoListino = s(c.scontoListino), scontoClie = s(c.scontoClie);
    frm.modo = &modoLis;
    frm.sconto = &scontoLis;
    frm.nuovoModo = QStringLiteral("S");
    frm.nuovoSconto = QStringLiteral("15");
    UtilDocFattGest::ElaboraScontiRiga(&frm, &cli, &art, &qta, &tab, &prezzo, QStringLiteral("A1"), 12.0,
                                       QStringLiteral("Euro"), prezzoQta, modoQta, scontoQta, prezzoTab, modoTab,
                                       scontoTab, scontoArt, modoLis, scontoLis, modoListino, scontoListino, scontoClie,
                                       2, QStringLiteral("0102003"), QStringLiteral("3"), QStringLiteral("CAT"),
                                       QStringLiteral("G1"), QStringLiteral("S1"), QStringLiteral("1"), c.ricalcola,
                                       c.listino, ridTab, ridQta);
    EXPECT_EQ(cli.text(), s(c.xCli)) << "cliente";
    EXPECT_EQ(art.text(), s(c.xArt)) << "articolo";
    EXPECT_EQ(qta.text(), s(c.xQta)) << "quantità";
    EXPECT_EQ(tab.text(), s(c.xTab)) << "tabella";
    EXPECT_EQ(prezzo.text(), s(c.xPrezzo)) << "prezzo";
}

// Modes "0" keep the article field as the list step leaves it; "X" is a table code with no
// meaning of its own.
const Caso kCasi[] = {
    // nothing recomputed, quantity mode T: only the quantity field is cleared, no table step
    {"TuttoPienoNienteRicalcolo", "5", "3", "7", "2", "10,00", "T", "", 0, "X", "99", 0, "0", "", "3", "", "", "4", 0,
     1, "5", "3", "", "2", "10,00"},
    // a quantity discount of mode 1 clears the customer field even without recompute
    {"Quantita1SvuotaCliente", "5", "3", "", "", "10,00", "1", "8", 0, "T", "", 0, "0", "", "3", "", "", "4", 0, 1,
     "", "", "8", "", "10,00"},
    // a promotion takes no quantity discount and no quantity price
    {"PromozionePSenzaQuantita", "", "3", "7", "", "10,00", "0", "8", 6, "S", "4", 5, "P", "", "3", "", "", "4", 0, 1,
     "", "3", "", "", "10,00"},
    {"PromozioneQScontoCliente", "", "", "", "", "10,00", "0", "8", 6, "S", "4", 5, "Q", "", "", "", "", "4", 0, 1,
     "4", "", "", "", "10,00"},
    // quantity mode 2: the table discount found earlier does not apply
    {"Quantita2SenzaTabella", "", "", "", "", "10,00", "2", "8", 0, "S", "4", 0, "0", "", "", "", "", "4", 0, 1, "4",
     "", "8", "", "10,00"},
    {"Quantita3SenzaTabellaNeCliente", "", "", "", "", "10,00", "3", "8", 7.5, "S", "4", 0, "0", "", "", "", "", "4",
     0, 1, "", "", "8", "", "7,50"},
    // quantity mode 0 with a price: the price is the quantity's, the table price never wins
    {"Quantita0PrezzoVinceSullaTabella", "", "3", "", "", "10,00", "0", "8", 12.5, "S", "4", 9, "0", "", "3", "", "",
     "6", 0, 1, "", "", "8", "4", "12,50"},
    // no quantity discount: the table price replaces the unit price
    {"TabellaSPrezzo", "", "3", "", "", "10,00", "T", "", 0, "S", "4", 9, "0", "", "3", "", "", "6", 0, 1, "", "",
     "", "4", "9,00"},
    {"TabellaPrezzoZeroNonTocca", "", "3", "", "", "10,00", "T", "", 0, "S", "4", 0, "0", "", "3", "", "", "6", 0, 1,
     "", "", "", "4", "10,00"},
    {"TabellaA", "", "3", "", "", "10,00", "T", "", 0, "A", "4", 0, "0", "", "3", "", "", "6", 0, 1, "", "3", "", "4",
     "10,00"},
    {"TabellaC", "", "3", "", "", "10,00", "T", "", 0, "C", "4", 0, "0", "", "3", "", "", "6", 0, 1, "6", "", "", "4",
     "10,00"},
    {"TabellaAltroCodice", "", "3", "", "", "10,00", "T", "", 0, "x", "4", 0, "0", "", "3", "", "", "6", 0, 1, "6", "3",
     "", "4", "10,00"},
    {"TabellaNessuna", "", "3", "", "", "10,00", "T", "", 0, "T", "4", 9, "0", "", "3", "", "", "6", 0, 1, "6", "3",
     "", "", "10,00"},
    // recompute: filled fields are decided again
    {"RicalcoloRiscrive", "1", "2", "3", "4", "10,00", "T", "", 0, "x", "7", 0, "0", "", "3", "", "", "6", -1, 1, "6",
     "3", "", "7", "10,00"},
    // list flag off: the article field keeps its text unless a discount clears it
    {"SenzaListinoTieneArticolo", "", "2", "", "", "10,00", "T", "", 0, "x", "7", 0, "S", "9", "3", "", "", "6", -1, 0,
     "6", "2", "", "7", "10,00"},
    {"SenzaListinoTabellaSSvuota", "", "2", "", "", "10,00", "T", "", 0, "S", "7", 0, "S", "9", "3", "", "", "6", -1,
     0, "", "", "", "7", "10,00"},
    // the list step: "M" joins, "S" replaces, "L" takes the price list's, "N" asks the window
    {"ListinoM", "", "", "", "", "10,00", "T", "", 0, "T", "", 0, "M", "5", "10", "", "", "", 0, 1, "", "10+5", "", "",
     "10,00"},
    {"ListinoS", "", "", "", "", "10,00", "T", "", 0, "T", "", 0, "S", "5", "10", "", "", "", 0, 1, "", "5", "", "",
     "10,00"},
    {"ListinoLconM", "", "", "", "", "10,00", "T", "", 0, "T", "", 0, "L", "5", "10", "M", "3", "", 0, 1, "", "10+3",
     "", "", "10,00"},
    {"ListinoLconS", "", "", "", "", "10,00", "T", "", 0, "T", "", 0, "L", "5", "10", "S", "3", "", 0, 1, "", "3", "",
     "", "10,00"},
    {"ListinoLVuoto", "", "", "", "", "10,00", "T", "", 0, "T", "", 0, "L", "5", "10", "", "3", "", 0, 1, "", "", "",
     "", "10,00"},
    {"ListinoZeroTieneProprio", "", "", "", "", "10,00", "T", "", 0, "T", "", 0, "0", "5", "10", "", "", "", 0, 1, "",
     "10", "", "", "10,00"},
    {"ListinoNCercaPrezzo", "", "", "", "", "10,00", "T", "", 0, "T", "", 0, "N", "", "10", "", "", "", 0, 1, "", "15",
     "", "", "10,00"},
    {"ListinoCodiceIgnoto", "", "", "", "", "10,00", "T", "", 0, "T", "", 0, "Z", "5", "10", "", "", "", 0, 1, "", "",
     "", "", "10,00"},
};

INSTANTIATE_TEST_SUITE_P(Casi, DecisioneSconti, ::testing::ValuesIn(kCasi),
                         [](const testing::TestParamInfo<Caso> &i) { return std::string(i.param.nome); });

TEST(DecisioneScontiPromozione, RiduzioneMenoDueDiventaZero)
{
    FinestraRiga frm;
    QLineEdit cli, art, qta, tab, prezzo;
    double pq = 0, pt = 0, ridTab = -2, ridQta = -2;
    QString mq = QStringLiteral("0"), sq, mt = QStringLiteral("T"), st, sa, ml = QStringLiteral("P"), sl, mli, sli, sc;
    UtilDocFattGest::ElaboraScontiRiga(&frm, &cli, &art, &qta, &tab, &prezzo, QStringLiteral("A1"), 1.0,
                                       QStringLiteral("Euro"), pq, mq, sq, pt, mt, st, sa, ml, sl, mli, sli, sc, 2,
                                       QString(), QString(), QString(), QString(), QString(), QString(), 0, 1, ridTab,
                                       ridQta);
    EXPECT_EQ(ridTab, 0);
    EXPECT_EQ(ridQta, 0);
}

TEST(ImpostaScontoCampo, FinestraSenzaCercaPrezzoEUnErrore)
{
    QWidget frm;
    QLineEdit campo(QStringLiteral("1"));
    QString corr = QStringLiteral("1"), codice = QStringLiteral("N"), nuovo, lm, ls;
    EXPECT_THROW(UtilDocFattGest::ImpostaScontoCampo(&frm, &campo, corr, codice, nuovo, lm, ls), ErroreRT);
    EXPECT_EQ(campo.text(), QStringLiteral("1"));
}

TEST(ImpostaScontoCampo, NRestaNDopoLaRicercaTieneIlProprio)
{
    FinestraRiga frm;
    QString corr = QStringLiteral("10"), codice = QStringLiteral("N"), nuovo = QStringLiteral("5"), lm, ls;
    frm.modo = &codice;
    frm.sconto = &nuovo;
    frm.nuovoModo = QStringLiteral("N");
    frm.nuovoSconto = QStringLiteral("7");
    QLineEdit campo;
    UtilDocFattGest::ImpostaScontoCampo(&frm, &campo, corr, codice, nuovo, lm, ls);
    EXPECT_EQ(frm.chiamate, 1);
    EXPECT_EQ(campo.text(), QStringLiteral("10"));
}

} // namespace

#include "decisione_sconti_test.moc"

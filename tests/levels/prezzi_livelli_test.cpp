// A level row's price, amounts and discounts as the cashier enters them in the level-rows window:
// worked examples both ways, malformed and full discounts, the price from another row by the
// article's price rule, the price lists with the base list, promotion warnings and price keys.
#include "levels/FinestraLivelli.h"

#include "platform/finestre/ColoreBGR.h"
#include "platform/finestre/SfondoControllo.h"

#include <QMap>
#include <QTableView>

namespace {

class PrezziLivelli : public FinestraLivelli {
protected:
    // Two managed decimals, as the worked examples count them.
    frmVendulDeLiv *Apri2(const char *articolo = "MAGLIA", const std::function<void(frmVendulDett &)> &altro = {})
    {
        auto &w = Righe(articolo, [&](frmVendulDett &x) {
            x.oiNumDecMonGes = 2;
            x.osNumDecMonGes = QStringLiteral("#,##0.00");
            x.osNumDecMonGesPers = QStringLiteral("#,###.00");
            if (altro)
                altro(x);
        });
        return Livelli(w);
    }
};

TEST_P(PrezziLivelli, WorkedExamplesBothWays)
{
    frmVendulDeLiv *d = Apri2();
    ASSERT_NE(d, nullptr);
    Scrivi(30, QStringLiteral("L"));
    Scrivi(40, QStringLiteral("VERDE"));
    Scrivi(60, QStringLiteral("100"));
    Scrivi(80, QStringLiteral("10+5"));
    EXPECT_EQ(EL(80), QStringLiteral("14,5"));
    Scrivi(50, QStringLiteral("3"));
    EXPECT_EQ(EL(160), QStringLiteral("85,50"));
    EXPECT_EQ(E(70), QStringLiteral("256,50"));
    // The amount typed gives the unit price back.
    Scrivi(60, QStringLiteral("1"));
    Scrivi(70, QStringLiteral("256,50"));
    EXPECT_EQ(EL(160), QStringLiteral("85,50"));
    EXPECT_EQ(E(60), QStringLiteral("100,00"));
    EXPECT_EQ(EL(300), QStringLiteral("256,50"));
    EXPECT_EQ(d->ButtonComando(QStringLiteral("Salva")).toString(), QString());
    EXPECT_EQ(Stored(), QStringList{QStringLiteral("L/VERDE 3 100 85.5 256.5 10+5")});
}

TEST_P(PrezziLivelli, DiscountEdgeCases)
{
    frmVendulDeLiv *d = Apri2();
    ASSERT_NE(d, nullptr);
    Scrivi(30, QStringLiteral("L"));
    Scrivi(40, QStringLiteral("VERDE"));
    Scrivi(60, QStringLiteral("50"));
    Scrivi(50, QStringLiteral("2"));
    struct Caso {
        const char *nome, *sconto;
        const char *importo; // typed after the discount, or null
        const char *perc, *unitario, *scontato, *totale;
        bool errore;
    };
    const Caso casi[] = {
        {"malformed: no discount applied", "10++5", nullptr, "0", "50,00", "50,00", "100,00", true},
        {"empty discount", "", nullptr, "0", "50,00", "50,00", "100,00", false},
        {"full discount from the price", "100", nullptr, "100", "50,00", "", "", false},
        {"full discount from an amount: the price stays", "100", "30", "100", "50,00", "", "", false},
        {"four partial discounts", "20", "80", "20", "50,00", "40,00", "80,00", false},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Scrivi(80, QString::fromUtf8(c.sconto));
        if (c.importo)
            Scrivi(70, QString::fromUtf8(c.importo));
        EXPECT_EQ(EL(80), QString::fromUtf8(c.perc));
        EXPECT_EQ(E(60), QString::fromUtf8(c.unitario));
        EXPECT_EQ(EL(160), QString::fromUtf8(c.scontato));
        EXPECT_EQ(E(70), QString::fromUtf8(c.totale));
        EXPECT_EQ(ColoreBGR::Uguali(SfondoControllo::Leggi(d->txt(80)), glColErrore), c.errore);
        EXPECT_EQ(d->Messaggio() == QLatin1String("Sconto non valido"), c.errore);
    }
}

TEST_P(PrezziLivelli, PriceFromAnotherRowByThePriceRule)
{
    struct Caso {
        const char *nome;
        const char *articolo, *regola;
        std::vector<std::tuple<const char *, const char *, double>> righe; // stored rows and their prices
        const char *l1, *l2;
        const char *prezzo;
        int daRiga;
    };
    const Caso casi[] = {
        {"rule 2: the list's price of the pair", "MAGLIA", "2", {{"M", "ROSSO", 120}}, "M", "BLU", "111,00", 0},
        {"rule 1: a row with the same level 1", "MAGLIA", "1", {{"M", "ROSSO", 120}}, "M", "BLU", "120,00", 1},
        {"rule 1: no row of that level 1, no list price", "MAGLIA", "1", {{"M", "ROSSO", 120}}, "L", "BLU", "", 0},
        {"rule 0: any row, the first in order", "GONNA", "0", {{"T40", "~ç~", 47}, {"T38", "~ç~", 45}}, "T44", "",
         "45,00", 1},
        {"rule 0: a row at 0 does not count", "GONNA", "0", {{"T38", "~ç~", 0}}, "T44", "", "50,00", 0},
        {"rule 0: no row, the list", "GONNA", "0", {}, "T42", "", "50,00", 0},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        frmVendulDeLiv *d = Apri2(c.articolo, [&](frmVendulDett &) {});
        ASSERT_NE(d, nullptr);
        f->osFlagLivLis = QString::fromLatin1(c.regola);
        for (const auto &[l1, l2, p] : c.righe)
            RigaLiv(l1, l2, 1, p, p);
        d->ButtonComando(QStringLiteral("Nuovo"));
        Scatta(d);
        Scrivi(30, QString::fromUtf8(c.l1));
        if (*c.l2)
            Scrivi(40, QString::fromUtf8(c.l2));
        EXPECT_EQ(E(60), QString::fromUtf8(c.prezzo));
        EXPECT_EQ(d->miPrezzoDaRiga, c.daRiga);
        delete editor.data();
        f.reset();
    }
}

TEST_P(PrezziLivelli, BaseListAndPromotionWarnings)
{
    Esegui("INSERT INTO ArtListini (Articolo, Listino, Livello1, Livello2, DataInizio, DataFine, Prezzo, PrezzoLire, "
           "Sconto, ScoSomSost) VALUES ('MAGLIA', 'L0', 'L', 'BLU', '2024-01-01', '9999-12-31', 77, 0, '', 'M')");
    Esegui("INSERT INTO ArtLisPromozioni (Articolo, Listino, Livello1, Livello2, DataInizioProm, DataFineProm, "
           "PrezzoProm, PrezzoLireProm, ScontoClie, MessProm, Descrizione) VALUES "
           "('MAGLIA', 'L1', 'S', 'ROSSO', '2024-05-01', '2024-05-31', 90, 0, 'N', 'N', 'Saldi')");
    struct Caso {
        const char *nome;
        bool base;
        const char *promozione;
        const char *l1, *l2, *prezzo;
        const char *avviso; // null: none
    };
    const Caso casi[] = {
        {"no list price, base list searched", true, "N", "L", "BLU", "77,00", nullptr},
        {"no list price, base list not searched", false, "N", "L", "BLU", "", nullptr},
        {"promotion price on a line not in promotion", false, "N", "S", "ROSSO", "90,00",
         "Attenzione: articolo con prezzo IN PROMOZIONE"},
        {"ordinary price on a line in promotion", false, "S", "M", "ROSSO", "110,00",
         "Attenzione: articolo con prezzo NON in promozione"},
        {"promotion on a line in promotion", false, "S", "S", "ROSSO", "90,00", nullptr},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        auto &w = Righe("MAGLIA", [&](frmVendulDett &x) {
            x.obCercaListBase = c.base;
            x.oiNumDecMonGes = 2;
        });
        w.txt(175)->setText(QString::fromLatin1(c.promozione));
        w.ogLinPag()->RicordaMostrati();
        frmVendulDeLiv *d = Livelli(w);
        ASSERT_NE(d, nullptr);
        QString testo;
        if (c.avviso)
            Risposta(QStringLiteral("Ok"), &testo);
        Scrivi(30, QString::fromUtf8(c.l1));
        Scrivi(40, QString::fromUtf8(c.l2));
        EXPECT_EQ(E(60), QString::fromUtf8(c.prezzo));
        if (c.avviso)
            EXPECT_EQ(testo, QString::fromUtf8(c.avviso));
        delete editor.data();
        f.reset();
    }
}

TEST_P(PrezziLivelli, PriceKeys)
{
    frmVendulDeLiv *d = Apri2("MAGLIA", [](frmVendulDett &x) { x.osPrzIvato = QStringLiteral("N"); });
    ASSERT_NE(d, nullptr);
    Scrivi(30, QStringLiteral("M"));
    Scrivi(40, QStringLiteral("ROSSO"));
    Scrivi(50, QStringLiteral("1"));
    QLineEdit *prezzo = d->txt(60);
    prezzo->setFocus(Qt::TabFocusReason);
    prezzo->setText(QStringLiteral("122"));
    // Keys that do nothing on the price.
    for (auto [tasto, mod] : {std::pair{Qt::Key_F3, Qt::ShiftModifier}, std::pair{Qt::Key_F2, Qt::ControlModifier},
                              std::pair{Qt::Key_F4, Qt::NoModifier}, std::pair{Qt::Key_F5, Qt::NoModifier},
                              std::pair{Qt::Key_F6, Qt::NoModifier}}) {
        QTest::keyClick(prezzo, tasto, mod);
        EXPECT_EQ(prezzo->text(), QStringLiteral("122")) << tasto;
    }
    // F7 takes the VAT out, twice when pressed twice.
    QTest::keyClick(prezzo, Qt::Key_F7);
    EXPECT_EQ(prezzo->text(), QStringLiteral("100,00"));
    QTest::keyClick(prezzo, Qt::Key_F7);
    EXPECT_EQ(prezzo->text(), QStringLiteral("81,97"));
    EXPECT_EQ(E(70), QStringLiteral("81,97"));
    // F2 reads the list's price again (the list's 110 with VAT, here without).
    QTest::keyClick(prezzo, Qt::Key_F2);
    EXPECT_EQ(prezzo->text(), QStringLiteral("90,16"));
    // F2 on the quantity does nothing.
    d->txt(50)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(d->txt(50), Qt::Key_F2);
    EXPECT_EQ(E(50), QStringLiteral("1"));
}

TEST_P(PrezziLivelli, LevelCodesAndNumbersAreChecked)
{
    frmVendulDeLiv *d = Apri2();
    ASSERT_NE(d, nullptr);
    // A level red says why (the look-up's words, else its own), naming the level by its caption.
    gsDecodHelpAbil = QStringLiteral("N");
    altraFinestra = [](QWidget *w) { w->close(); };
    Scrivi(30, QStringLiteral("ZZ"));
    EXPECT_TRUE(ColoreBGR::Uguali(SfondoControllo::Leggi(d->txt(30)), glColErrore));
    EXPECT_EQ(d->Messaggio(),
              QStringLiteral("Valore non valido nel campo Taglia: Codice Livello inesistente o non ammesso: ZZ"));
    Scrivi(40, QStringLiteral("QQ"));
    EXPECT_TRUE(ColoreBGR::Uguali(SfondoControllo::Leggi(d->txt(40)), glColErrore));
    EXPECT_EQ(d->Messaggio(),
              QStringLiteral("Valore non valido nel campo Colore: Codice Livello inesistente o non ammesso: QQ"));
    // A code of the other group is no code of this level.
    Scrivi(30, QStringLiteral("ROSSO"));
    EXPECT_TRUE(ColoreBGR::Uguali(SfondoControllo::Leggi(d->txt(30)), glColErrore));
    Scrivi(30, QStringLiteral("m"));
    EXPECT_EQ(EL(30), QStringLiteral("Medium"));
    // Left for the grid, whose focus writes no hint over the message.
    d->txt(50)->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(d->txt(50), QStringLiteral("abc"));
    d->dbgRiga->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(d->Messaggio(), QStringLiteral("Campo numerico Quantità: valore non valido"));
    EXPECT_TRUE(ColoreBGR::Uguali(SfondoControllo::Leggi(d->txt(50)), glColErrore));
}

// A quantity, price or amount typed that is no number, on a new row and over a stored one: it
// stays as typed, marked and said, and no recalculation writes a number of its own into it or
// the other two (a refused quantity or price shows no amount); Alt+S is refused naming the field
// and the rule, and stores nothing. Mended where the refusal
// left the keyboard, the row is priced from what was typed and saved.
TEST_P(PrezziLivelli, ANonNumberStaysMarkedAndIsNeverSaved)
{
    gsQtaDef = QStringLiteral("1");
    const struct {
        const char *nome;
        bool nuova;
        const char *coppia;
        double prezzo; // the row's price before the mend
    } righe[] = {{"new row", true, "M/ROSSO", 110}, {"stored row", false, "S/ROSSO", 100}};
    const struct {
        int campo;
        const char *etichetta; // as the save names it
        const char *rimedio;
        double qta, prezzo, totale; // stored once mended; 0: the row's price, and qta times it
    } campi[] = {{50, "Quantità", "3", 3, 0, 0}, {60, "Prezzo", "120", 1, 120, 120},
                 {70, "Importo", "220", 1, 220, 220}};
    const char *testi[] = {"2x", "abc", "1,2,3", "1e2", "3 4"};
    const QString memorizzata = QStringLiteral("S/ROSSO 1 100 100 100 ");
    for (const auto &r : righe) {
        for (const auto &c : campi) {
            for (const char *testo : testi) {
                SCOPED_TRACE(std::string(r.nome) + ", field " + std::to_string(c.campo) + ": " + testo);
                auto &w = Righe("MAGLIA", [](frmVendulDett &x) {
                    x.oiNumDecMonGes = 2;
                    x.osNumDecMonGes = QStringLiteral("#,##0.00");
                    x.osNumDecMonGesPers = QStringLiteral("#,###.00");
                });
                RigaLiv("S", "ROSSO", 1, 100, 100);
                frmVendulDeLiv *d = Livelli(w);
                ASSERT_NE(d, nullptr);
                if (r.nuova) {
                    Alt('n');
                    Scatta(d);
                    Scrivi(30, QStringLiteral("M"));
                    Scrivi(40, QStringLiteral("ROSSO"));
                }
                const QMap<int, QString> prima{{50, E(50)}, {60, E(60)}, {70, E(70)}};
                ASSERT_EQ(FunzGen::ANumero(E(50)), 1);
                ASSERT_EQ(FunzGen::ANumero(E(60)), r.prezzo);
                ASSERT_EQ(FunzGen::ANumero(E(70)), r.prezzo);

                Scrivi(c.campo, QString::fromUtf8(testo));
                EXPECT_EQ(E(c.campo), QString::fromUtf8(testo));
                EXPECT_TRUE(ColoreBGR::Uguali(SfondoControllo::Leggi(d->txt(c.campo)), glColErrore));
                // Said naming the field, also when the Tab entered the price, whose keys' hint
                // waits.
                const QString motivo =
                    QStringLiteral("Campo numerico %1: valore non valido").arg(QString::fromUtf8(c.etichetta));
                EXPECT_EQ(d->Messaggio(), motivo);
                // A refused quantity or price leaves no amount beside it; the rest stays.
                for (auto it = prima.cbegin(); it != prima.cend(); ++it) {
                    if (it.key() == 70 && c.campo != 70) {
                        EXPECT_EQ(E(70), QString());
                    } else if (it.key() != c.campo) {
                        EXPECT_EQ(FunzGen::ANumero(E(it.key())), FunzGen::ANumero(it.value())) << it.key();
                    }
                }

                Alt('s');
                EXPECT_EQ(d->Messaggio(), motivo);
                EXPECT_EQ(E(c.campo), QString::fromUtf8(testo));
                EXPECT_EQ(d->ogLinPag()->Stato(), r.nuova ? 2 : 1);
                EXPECT_EQ(Stored(), QStringList{memorizzata});
                // The keyboard waits in the field the message names.
                EXPECT_EQ(QApplication::focusWidget(), d->txt(c.campo));

                Scrivi(c.campo, QString::fromLatin1(c.rimedio));
                Alt('s');
                Scatta(d);
                const double p = c.prezzo != 0 ? c.prezzo : r.prezzo;
                const double t = c.totale != 0 ? c.totale : c.qta * p;
                QStringList attese{QStringLiteral("%1 %2 %3 %3 %4 ").arg(QString::fromLatin1(r.coppia)).arg(c.qta).arg(p).arg(t)};
                if (r.nuova)
                    attese.append(memorizzata);
                EXPECT_EQ(Stored(), attese);
                delete editor.data();
            }
        }
    }
}

// A number typed over a level row's quantity, price or amount is read once, by the reading of
// the lines window: what the field shows, the row's amounts and the stored row agree, or the
// text is refused. The stored row S/ROSSO holds 1 at 100.
TEST_P(PrezziLivelli, ANumberTypedIsShownComputedAndStoredAlike)
{
    struct Caso {
        int campo;
        const char *testo;
        const char *mostrato; // nullptr: refused
        double qta, prezzo, totale;
    };
    const Caso casi[] = {
        {50, "1.5", "1,50", 1.5, 100, 150},
        {50, "1,5", "1,50", 1.5, 100, 150},
        {50, "12.50", "12,50", 12.5, 100, 1250},
        {50, "1,005", "1,01", 1.01, 100, 101},
        {50, "1..5", nullptr, 0, 0, 0},
        {50, "1e5", nullptr, 0, 0, 0},
        {60, "1.5", "1,50", 1, 1.5, 1.5},
        {60, "1.500", "1.500,00", 1, 1500, 1500},
        {60, "1.234,5", "1.234,50", 1, 1234.5, 1234.5},
        {60, "2x", nullptr, 0, 0, 0},
        {70, "12.50", "12,50", 1, 12.5, 12.5},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::to_string(c.campo) + " <- " + c.testo);
        auto &w = Righe("MAGLIA", [](frmVendulDett &x) {
            x.oiNumDecMonGes = 2;
            x.osNumDecMonGes = QStringLiteral("#,##0.00");
            x.osNumDecMonGesPers = QStringLiteral("#,###.00");
        });
        RigaLiv("S", "ROSSO", 1, 100, 100);
        frmVendulDeLiv *d = Livelli(w);
        ASSERT_NE(d, nullptr);
        Scrivi(c.campo, QString::fromUtf8(c.testo));
        if (!c.mostrato) {
            EXPECT_EQ(E(c.campo), QString::fromUtf8(c.testo));
            EXPECT_TRUE(ColoreBGR::Uguali(SfondoControllo::Leggi(d->txt(c.campo)), glColErrore));
            Alt('s');
            EXPECT_EQ(Stored(), QStringList{QStringLiteral("S/ROSSO 1 100 100 100 ")});
            delete editor.data();
            continue;
        }
        EXPECT_EQ(E(c.campo), QString::fromUtf8(c.mostrato));
        EXPECT_EQ(FunzGen::ANumero(E(50)), c.qta);
        EXPECT_EQ(FunzGen::ANumero(E(60)), c.prezzo);
        EXPECT_EQ(FunzGen::ANumero(E(70)), c.totale);
        Alt('s');
        Scatta(d);
        EXPECT_EQ(Stored(), QStringList{QStringLiteral("S/ROSSO %1 %2 %2 %3 ").arg(c.qta).arg(c.prezzo).arg(c.totale)});
        delete editor.data();
    }
}

// A level pair on an announced promotion: leaving the level field searches the price, whose
// box announces the promotion, and the warning of a promotion price on a line not in promotion
// follows; each comes once, the row has the promotion's price and the quantity typed is stored
// as typed.
TEST_P(PrezziLivelli, AnAnnouncedPromotionIsAnsweredOnce)
{
    Esegui("INSERT INTO ArtLisPromozioni (Articolo, Listino, Livello1, Livello2, DataInizioProm, DataFineProm, "
           "PrezzoProm, PrezzoLireProm, ScontoClie, MessProm, Descrizione) VALUES "
           "('MAGLIA', 'L1', 'S', 'ROSSO', '2024-05-01', '2024-05-31', 90, 0, 'N', 'S', 'Saldi')");
    frmVendulDeLiv *d = Apri2();
    ASSERT_NE(d, nullptr);
    QString annuncio, avviso;
    Risposta(QStringLiteral("Ok"), &annuncio);
    Risposta(QStringLiteral("Ok"), &avviso);
    Scrivi(30, QStringLiteral("S"));
    Scrivi(40, QStringLiteral("ROSSO"));
    EXPECT_TRUE(annuncio.contains(QStringLiteral("Saldi"))) << annuncio.toStdString();
    EXPECT_EQ(avviso, QStringLiteral("Attenzione: articolo con prezzo IN PROMOZIONE"));
    EXPECT_EQ(E(60), QStringLiteral("90,00"));
    Scrivi(50, QStringLiteral("2"));
    EXPECT_EQ(E(70), QStringLiteral("180,00"));
    EXPECT_EQ(d->ButtonComando(QStringLiteral("Salva")).toString(), QString());
    ASSERT_EQ(Stored().size(), 1);
    EXPECT_TRUE(Stored().first().startsWith(QStringLiteral("S/ROSSO 2 90 "))) << Stored().first().toStdString();
}

TEST_P(PrezziLivelli, StockWarnings)
{
    Esegui("INSERT INTO ArticoliProg (Anno, Magazzino, Articolo, Livello1, Livello2, QtaIniziale) VALUES "
           "(2024, '01', 'MAGLIA', 'L', 'VERDE', -2), (2024, '01', 'MAGLIA', 'M', 'VERDE', 3)");
    Esegui("INSERT INTO ArtScorte (Articolo, Magazzino, Livello1, Livello2, ScortaMinima) VALUES "
           "('MAGLIA', '01', 'M', 'VERDE', 5)");
    struct Caso {
        const char *nome, *segnala, *l1, *l2, *qta;
        bool negativa, sotto;
        const char *giacenza;
    };
    const Caso casi[] = {
        {"B: negative stock warned", "B", "L", "VERDE", "1", true, false, "-2"},
        {"B: below the minimum not warned", "B", "M", "VERDE", "1", false, false, "3"},
        {"S: negative, never both", "S", "L", "VERDE", "1", true, false, "-2"},
        {"S: below the pair's minimum", "S", "M", "VERDE", "1", false, true, "3"},
        {"S: no stock, minimum 0, a quantity above it", "S", "S", "BLU", "1", false, true, "0"},
        {"no warnings asked", "N", "L", "VERDE", "1", false, false, "-2"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        frmVendulDeLiv *d = Apri2("MAGLIA", [&](frmVendulDett &x) { x.osSegnalGiac = QString::fromLatin1(c.segnala); });
        ASSERT_NE(d, nullptr);
        f->osSegnalGiac = QString::fromLatin1(c.segnala);
        f->odScortaMinima = 0;
        Scrivi(30, QString::fromLatin1(c.l1));
        Scrivi(40, QString::fromLatin1(c.l2));
        Scrivi(50, QString::fromLatin1(c.qta));
        EXPECT_EQ(EL(140), QString::fromLatin1(c.giacenza));
        EXPECT_EQ(!d->Label1(140)->isHidden(), c.negativa);
        EXPECT_EQ(!d->Label1(150)->isHidden(), c.sotto);
        delete editor.data();
        f.reset();
    }
    // Without a stock year: blank, no warning.
    frmVendulDeLiv *d = Apri2("MAGLIA", [](frmVendulDett &x) { x.osSegnalGiac = QStringLiteral("S"); });
    ASSERT_NE(d, nullptr);
    d->oiAnnoMag = 0;
    Scrivi(30, QStringLiteral("L"));
    Scrivi(40, QStringLiteral("VERDE"));
    EXPECT_EQ(EL(130) + EL(140), QString());
    EXPECT_TRUE(d->Label1(140)->isHidden());
}

INSTANTIATE_TEST_SUITE_P(Backend, PrezziLivelli, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace

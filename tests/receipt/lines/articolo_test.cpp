// The article of a line: typed or scanned into the article field and left, the line fills from
// the article master (description, kind, VAT, unit and factor, revenue account, dimensions,
// deposit flag), is priced, and with barcode search and automatic saving on saves itself once.
// Price barcodes carry the line total; composite barcodes carry the article and both levels.
#include "RigaDiProva.h"

#include "common/DatiDemo.h"
#include "platform/finestre/ColoreBGR.h"
#include "contatore/ContatoreIstruzioni.h"
#include "platform/dati/RecDat.h"
#include "platform/finestre/SfondoControllo.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QToolBar>

namespace {

// Wraps the UTF-8 literals of the case tables for comparison with field texts. An empty literal
// becomes an empty QString, which compares equal to an empty field, so "" in a table can stand for
// "nothing shown".
QString Q(const char *t) { return QString::fromUtf8(t); }

// A composite article's barcode: the kind-13 prefix, its seven-digit part, the check digit.
const QString kPrefisso13 = QStringLiteral("80000");
// Five prefix digits and seven article digits make the twelve that an EAN-13 check digit is
// computed from. "1234567" gives 800001234567, whose weighted sum is 68, so the check digit is 2
// and the stored barcode 8000012345672.
QString EanComposto(const char *parte) { return DatiDemo::Ean13(kPrefisso13 + QString::fromLatin1(parte)); }

// Run by the base fixture through the constructor below. MAGLIA has its prices here but its
// Articoli row is added in SetUp, because its barcode is computed. It has two list prices on
// purpose: 25 for levels M and BLU, 20 on the row without levels, so the price shown tells which
// row was read. The same goes for SC's three ArtScorte rows and its own minimum of 5: each holds a
// different number.
const char *kNegozio[] = {
    "INSERT INTO TabIva (Iva, Descrizione, Aliquota) VALUES ('22', 'Iva 22%', 22), ('10', 'Iva 10%', 10)",
    "INSERT INTO Reparti (Reparto, Descrizione, Iva, GruppoMerVen, MastroMerVen, ContoMerVen) VALUES "
    "(1, 'Cartoleria', '22', '04', '01', '000001'), (2, 'Alimentari', '10', '', '', '')",
    "INSERT INTO UnitaMisura (UM, Descrizione) VALUES ('PZ', 'Pezzi'), ('CF', 'Confezione'), ('KG', 'Chilogrammi')",
    // The revenue accounts the departments give: the line decodes them and refuses an unknown one.
    "INSERT INTO PianoConti (Gruppo, Mastro, Conto, Tipo, Descrizione) VALUES ('04', '01', '000001', '1', 'Cartoleria c/vendite'), "
    "('04', '01', '000099', '1', 'Merci c/vendite')",
    "INSERT INTO Listini (Listino, Descrizione, Moneta, Ivato, Sconto, ScoSomSost) VALUES "
    "('L1', 'Negozio', 'Euro', 'S', '', 'S'), ('L0', 'Base', 'Euro', 'S', '', 'S')",
    "INSERT INTO LivGruppi (LivGruppo, Descrizione, LunCodBarre) VALUES ('TAGLIE', 'Taglia', 2), ('COLORI', 'Colore', 2)",
    "INSERT INTO Livelli (Livello, Descrizione, LivBarCode) VALUES ('M', 'Medium', '03'), ('L', 'Large', '04'), "
    "('BLU', 'Blu', '13'), ('NER', 'Nero', '12')",
    "INSERT INTO LivComp (LivGruppo, Livello) VALUES ('TAGLIE', 'M'), ('TAGLIE', 'L'), ('COLORI', 'BLU'), "
    "('COLORI', 'NER')",
    // P1 by the piece with a purchase pack of 12; C1 a deposit; R2 in a department without an
    // account of its own; NR in a department that does not exist; SC with minimum stocks; FORM
    // sold by weight under an in-store price code.
    "INSERT INTO Articoli (Articolo, Descrizione, BarCode, Reparto, ArtUM, ArtUMAcq, FatConAcq, ArtUMVen, FatConVen, "
    "PezziPerConf, Lunghezza, Larghezza, Altezza, ArtRAEE, Cauzione, Segnalazione, ScortaMinima, Sconto) VALUES "
    "('P1', 'Penna blu', '8000000000017', 1, 'PZ', 'CF', 12, 'PZ', 1, 12, 14, 1.5, NULL, '', 'N', 'S', NULL, ''), "
    "('C1', 'Cassa vuoti', '8000000000024', 1, 'PZ', 'PZ', 1, 'PZ', 1, 0, NULL, NULL, NULL, '', 'S', 'N', NULL, ''), "
    "('R2', 'Pane', '8000000000031', 2, 'KG', 'KG', 1, 'KG', 1, 0, NULL, NULL, NULL, 'RAEE1', 'N', 'N', NULL, ''), "
    "('NR', 'Senza reparto', '8000000000048', 99, 'PZ', 'PZ', 1, 'PZ', 1, 0, NULL, NULL, NULL, '', 'N', 'N', NULL, ''), "
    "('SC', 'Scorte', '8000000000055', 1, 'PZ', 'PZ', 1, 'PZ', 1, 0, NULL, NULL, NULL, '', 'N', 'S', 5, ''), "
    "('FORM', 'Formaggio', '2000001', 2, 'KG', 'KG', 1, 'KG', 1, 0, NULL, NULL, NULL, '', 'N', 'N', NULL, '')",
    "INSERT INTO ArtListini (Articolo, Listino, Livello1, Livello2, DataInizio, DataFine, Prezzo, PrezzoLire, Sconto, "
    "ScoSomSost) VALUES "
    "('P1', 'L1', '~ç~', '~ç~', '2024-01-01', '9999-12-31', 2.5, 0, '', 'M'), "
    "('C1', 'L1', '~ç~', '~ç~', '2024-01-01', '9999-12-31', 0.2, 0, '', 'M'), "
    "('R2', 'L1', '~ç~', '~ç~', '2024-01-01', '9999-12-31', 3, 0, '', 'M'), "
    "('SC', 'L1', '~ç~', '~ç~', '2024-01-01', '9999-12-31', 1, 0, '', 'M'), "
    "('FORM', 'L1', '~ç~', '~ç~', '2024-01-01', '9999-12-31', 18, 0, '', 'M'), "
    "('MAGLIA', 'L1', 'M', 'BLU', '2024-01-01', '9999-12-31', 25, 0, '', 'M'), "
    "('MAGLIA', 'L1', '~ç~', '~ç~', '2024-01-01', '9999-12-31', 20, 0, '', 'M')",
    "INSERT INTO ArtScorte (Articolo, Magazzino, Livello1, Livello2, ScortaMinima) VALUES "
    "('SC', '01', '~ç~', '~ç~', 3), ('SC', '02', '~ç~', '~ç~', 9), ('SC', '01', 'M', 'BLU', 7)",
    "INSERT INTO ArticoliProg (Anno, Magazzino, Articolo, Livello1, Livello2, QtaIniziale, QtaCarico, QtaScarico, "
    "QtaOrdFor, QtaImpCli) VALUES (2024, '01', 'P1', '~ç~', '~ç~', 10, 0, 0, 0, 0), "
    "(2024, '01', 'SC', '~ç~', '~ç~', 4, 0, 0, 0, 0)",
};

// Fixture run once per database backend. Finestra opens the lines window and leaves it in the
// base's f, and Leggi, Rosso and Abilitato work on that same f. A test that loops over cases
// therefore resets f at the end of each pass and opens a new window for the next, so no field,
// flag or colour carries over.
class ArticoloRiga : public CassaDiProva {
protected:
    // The account given here is the one the tests expect whenever a department supplies none. It
    // differs from the Cartoleria department's 04-01-000001, so the two sources can't be confused
    // in a result.
    ArticoloRiga() : CassaDiProva(kNegozio, "04-01-000099", false, 0, kPrefisso13) {}
    void SetUp() override
    {
        CassaDiProva::SetUp();
        // A skip or a fatal assertion in the base SetUp returns from that function alone, so
        // control comes back here. Without this check the insert would run against a database that
        // may not be there.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Both level groups are set, TAGLIE then COLORI, each with two-character codes in
        // LivGruppi. That is what lets a scanned code carry two digits for the first level and two
        // for the second after the article part.
        Esegui(QStringLiteral("INSERT INTO Articoli (Articolo, Descrizione, BarCode, Reparto, ArtUM, ArtUMAcq, FatConAcq, "
                              "ArtUMVen, FatConVen, LivGruppo1, LivGruppo2, FlagLivLis, Segnalazione) VALUES "
                              "('MAGLIA', 'Maglia', '%1', 1, 'PZ', 'PZ', 1, 'PZ', 1, 'TAGLIE', 'COLORI', '2', 'N')")
                   .arg(EanComposto("1234567")));
    }

    // The lines window on an empty receipt: a new line being entered.
    frmVendulDett &Finestra(const std::function<void(frmVendulDett &)> &imposta = {})
    {
        // The defaults are set before the test's own callback runs, so a test can override them.
        // The 5 is the customer discount in percent, behind totals such as 2.38 for a price of
        // 2.5. The 7 is the length of the article part in composite codes, matching the seven
        // digits given to EanComposto.
        auto &w = ApriCassa([&](frmVendulDett &x) {
            x.osScontoClie = QStringLiteral("5");
            x.oiCodBarLunArt = 7;
            if (imposta)
                imposta(x);
        });
        // State 2 is a new line being entered. The window may already be in it after opening, so
        // the command is sent just when it is not.
        if (w.ogLinPag()->Stato() != 2)
            w.ButtonComando(QStringLiteral("Nuovo"));
        // EXPECT and not ASSERT, since a fatal assertion needs a function returning void and this
        // one returns the window.
        EXPECT_EQ(w.ogLinPag()->Stato(), 2);
        return w;
    }
    // A scan or a typed code: the article field entered, the keys, then the article step of
    // the field's leave.
    void Leggi(const QString &codice)
    {
        // Selecting all and pressing Backspace empties the field before the keys are sent, so
        // Leggi with an empty string leaves the field blank, which is how a test removes an
        // article. The got-focus handler is called directly, so the step does not depend on the
        // window being active enough to receive focus events. ElaboraArticolo must come before
        // AutoSalvaCodBar: the save is decided on the line as the look-up has left it, with its
        // error colour and price.
        QLineEdit *e = f->txt(20);
        e->setFocus(Qt::TabFocusReason);
        f->txt_GotFocus(20);
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, codice);
        f->ElaboraArticolo();
        f->AutoSalvaCodBar();
    }
    // Compares the field's background with the error colour, the mark the window leaves on a
    // refused value.
    bool Rosso(int campo) const { return ColoreBGR::Uguali(SfondoControllo::Leggi(f->txt(campo)), glColErrore); }
    // Looks the toolbar action up by object name, ignoring case. A name that is not found gives
    // false, so an EXPECT_TRUE on it also fails when the action is missing.
    bool Abilitato(const char *chiave) const
    {
        for (QAction *a : f->tolLinPag->actions())
            if (a->objectName().compare(QLatin1String(chiave), Qt::CaseInsensitive) == 0)
                return a->isEnabled();
        return false;
    }
};

// --- the look-up filling a line -------------------------------------------------------------------

TEST_P(ArticoloRiga, FillsTheLineFromTheArticle)
{
    // One row per way of reaching an article. An empty prezzo means the price and total are not
    // compared, as for the article whose department does not exist.
    struct Caso {
        const char *nome;
        int tipoRic;
        const char *codice;
        const char *intTipo;
        const char *articolo, *descrizione, *iva, *percIva, *um, *fatCon, *conto, *prezzo, *totale, *pezzi;
        bool raee, rosso;
        const char *messaggio;
    };
    // With the 5% discount 2.5 becomes 2.375, shown as 2.38, and 3 becomes 2.85. Party kind "1"
    // takes the purchase unit CF with factor 12 in place of PZ with 1, yet price and total stay
    // the same. R2 is the one article here with an ArtRAEE value, hence the one case expecting
    // label 24.
    const Caso casi[] = {
        // Priced from the list with the header's customer discount of 5%.
        {"by code, sales unit", 0, "P1", "3", "P1", "Penna blu", "22", "22", "PZ", "1", "04-01-000001", "2,500", "2,38",
         "12", false, false, ""},
        {"by code, lower case", 0, "p1", "3", "P1", "Penna blu", "22", "22", "PZ", "1", "04-01-000001", "2,500", "2,38",
         "12", false, false, ""},
        {"by barcode: the code replaces it", 1, "8000000000017", "3", "P1", "Penna blu", "22", "22", "PZ", "1",
         "04-01-000001", "2,500", "2,38", "12", false, false, ""},
        {"another party kind: purchase unit", 0, "P1", "1", "P1", "Penna blu", "22", "22", "CF", "12", "04-01-000001",
         "2,500", "2,38", "12", false, false, ""},
        {"department without an account: the header's", 0, "R2", "3", "R2", "Pane", "10", "10", "KG", "1",
         "04-01-000099", "3,000", "2,85", "0", true, false, ""},
        // The account is not set: the new line's default stays.
        {"department missing", 0, "NR", "3", "NR", "Senza reparto", "", "0", "PZ", "1", "04-01-000099", "", "", "0",
         false, true, "Articolo con reparto non valido"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        giTipoRic = short(c.tipoRic);
        auto &w = Finestra([&](frmVendulDett &x) { x.osIntTipo = Q(c.intTipo); });
        Leggi(Q(c.codice));
        EXPECT_EQ(T(20), Q(c.articolo));
        EXPECT_EQ(T(23), Q(c.descrizione));
        EXPECT_EQ(T(18), QStringLiteral("A"));
        EXPECT_EQ(T(130), Q(c.iva));
        // Rates, factors and prices are compared as numbers, so the number of decimals a field
        // shows does not matter. Codes and descriptions are compared as text.
        EXPECT_EQ(FunzGen::ANumero(T(135)), FunzGen::ANumero(Q(c.percIva)));
        EXPECT_EQ(T(140), Q(c.um));
        EXPECT_EQ(FunzGen::ANumero(T(150)), FunzGen::ANumero(Q(c.fatCon)));
        EXPECT_EQ(T(160), Q(c.conto));
        if (*c.prezzo) {
            EXPECT_EQ(FunzGen::ANumero(T(60)), FunzGen::ANumero(Q(c.prezzo)));
            EXPECT_EQ(FunzGen::ANumero(T(70)), FunzGen::ANumero(Q(c.totale)));
        }
        EXPECT_EQ(L(50), Q(c.pezzi));
        // isHidden reports the label's own hidden flag, while isVisible would also depend on
        // whether its parents are on screen.
        EXPECT_EQ(!w.Label1(24)->isHidden(), c.raee);
        EXPECT_EQ(Rosso(20), c.rosso);
        EXPECT_EQ(Messaggio(), Q(c.messaggio));
        EXPECT_EQ(w.miArtMostrato, 1);
        // Ends this case's window. The reference w is dead from here on, and the next pass gets a
        // new one from Finestra.
        f.reset();
    }
}

// Covers what the article brings besides price and account: its three measures and, depending on
// an option, the payment discount box.
TEST_P(ArticoloRiga, DimensionsAndDepositFlag)
{
    struct Caso {
        const char *nome;
        const char *cauzAttNoSconti, *articolo;
        bool spuntaPrima;
        const char *flag;
        const char *lunghezza, *larghezza, *altezza;
    };
    // In the first two cases the box starts in the opposite state to the one expected, so the
    // result can come from the article alone: ticked becomes N for the deposit, unticked becomes S
    // for P1. In the third the option is off and the tick survives although C1 is a deposit.
    const Caso casi[] = {
        {"a deposit: no payment discount", "S", "C1", true, "N", "", "", ""},
        {"any other article: payment discount", "S", "P1", false, "S", "14", "1,5", ""},
        {"option off: the box keeps its state", "N", "C1", true, "S", "", "", ""},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        auto &w = Finestra([&](frmVendulDett &x) { x.osCauzAttNoSconti = Q(c.cauzAttNoSconti); });
        w.che75->setChecked(c.spuntaPrima);
        // setChecked emits no clicked signal, so the click handler is called by hand to bring the
        // field's value in line with the box before the article is read.
        w.che_Click(75);
        Leggi(Q(c.articolo));
        EXPECT_EQ(T(75), Q(c.flag));
        EXPECT_EQ(FunzGen::ANumero(T(800)), FunzGen::ANumero(Q(c.lunghezza)));
        EXPECT_EQ(FunzGen::ANumero(T(810)), FunzGen::ANumero(Q(c.larghezza)));
        // The height is compared as text, because P1 has NULL there and the field must stay blank
        // and not show a zero.
        EXPECT_EQ(T(820), Q(c.altezza));
        f.reset();
    }
}

// P1 has 12 pieces per package and the label shows that number over the window's divisor: 12 / 1
// is 12 and 12 / 5 is 2.4. A divisor of zero must leave the label empty instead of dividing.
TEST_P(ArticoloRiga, PiecesPerPackage)
{
    const struct {
        double divisore;
        const char *pezzi;
    } casi[] = {{1, "12"}, {5, "2,4"}, {0, ""}};
    for (const auto &c : casi) {
        SCOPED_TRACE(c.divisore);
        auto &w = Finestra();
        w.mdDivPezziConf = c.divisore;
        Leggi(QStringLiteral("P1"));
        EXPECT_EQ(L(50), Q(c.pezzi));
        f.reset();
    }
}

// The minimum comes from the row of the line's own warehouse, then from the article itself, then
// is -1 for none. SC also has a row of 7 for warehouse 01 with levels M and BLU. It must not be
// picked for a line without levels, so warehouse 01 gives 3.
TEST_P(ArticoloRiga, MinimumStockFromTheWarehouseThenTheArticleElseNone)
{
    struct Caso {
        const char *articolo, *magazzino;
        double minimo;
    };
    // SC: its warehouse row (3), another warehouse's (9), the article's own (5); P1: none (-1).
    const Caso casi[] = {{"SC", "01", 3}, {"SC", "02", 9}, {"SC", "03", 5}, {"P1", "01", -1}};
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::string(c.articolo) + " " + c.magazzino);
        auto &w = Finestra([&](frmVendulDett &x) { x.osMagazzino = Q(c.magazzino); });
        Leggi(Q(c.articolo));
        EXPECT_EQ(w.odScortaMinima, c.minimo);
        f.reset();
    }
    // No minimum anywhere never warns, whatever the line takes.
    auto &w = Finestra();
    // P1's one stock row holds 10, and the line then takes 100. Even so the warning label must
    // stay hidden, as the -1 means there is no minimum to compare with and is not itself a
    // threshold.
    Leggi(QStringLiteral("P1"));
    Digita(30, QStringLiteral("100"));
    w.VerScortaMin();
    EXPECT_TRUE(w.Label1(220)->isHidden());
}

// R2 is used because it leaves the most to undo: it has a price, the KG unit and the ArtRAEE value
// that shows label 24. Emptying the article must clear all that belonged to it, while the factor
// returns to 1 and the discount to the customer's 5.
TEST_P(ArticoloRiga, EmptiedArticleMakesAManualLine)
{
    auto &w = Finestra();
    Leggi(QStringLiteral("R2"));
    // Without a price on the line beforehand, the later checks for empty price fields would pass
    // without proving anything.
    ASSERT_FALSE(T(60).isEmpty());
    // A value put in by hand, so that field 110 has something to lose when the article is emptied.
    w.txt(110)->setText(QStringLiteral("3"));
    Leggi(QString());
    EXPECT_EQ(T(150), QStringLiteral("1"));
    EXPECT_EQ(T(100), QStringLiteral("5"));
    for (int n : {90, 110, 120, 60, 70, 800, 810, 820})
        EXPECT_EQ(T(n), QString()) << n;
    EXPECT_EQ(L(180), QString());
    EXPECT_EQ(T(175), QStringLiteral("N"));
    EXPECT_EQ(T(160), QStringLiteral("04-01-000099"));
    EXPECT_EQ(L(200), QString());
    EXPECT_EQ(L(210), QString());
    EXPECT_TRUE(w.Label1(24)->isHidden());
    EXPECT_EQ(w.msUMArt, T(140));
}

// The department's revenue account reaches the line as if typed in the account field: shown in
// the account's form, checked and decoded; the field's own typed value counts as what it held.
TEST_P(ArticoloRiga, TheDepartmentsAccountIsLeftAsIfTyped)
{
    // Department 3 points to an account that is not in PianoConti, and department 4 has a dash
    // inside its group code. The two articles that follow exist just to lead to these departments.
    Esegui("INSERT INTO Reparti (Reparto, Descrizione, Iva, GruppoMerVen, MastroMerVen, ContoMerVen) VALUES "
           "(3, 'Ignoto', '22', '04', '01', '000777'), (4, 'Trattino', '22', '0-', '01', '000001')");
    Esegui("INSERT INTO Articoli (Articolo, Descrizione, Reparto, ArtUM, ArtUMAcq, FatConAcq, ArtUMVen, FatConVen) "
           "VALUES ('IG', 'Ignoto', 3, 'PZ', 'PZ', 1, 'PZ', 1), ('TR', 'Trattino', 4, 'PZ', 'PZ', 1, 'PZ', 1)");
    struct Caso {
        const char *nome, *articolo, *prima; // prima: what the cashier typed in the field before
        const char *conto, *descrizione, *messaggio;
        bool rosso;
    };
    // Department 4 yields 0-, 01 and 000001. Dropping the dash leaves the nine digits 001000001,
    // and cutting them two, two and the rest gives 00-10-00001, the text expected in the field. In
    // the last case 0401000001 is the same account as 04-01-000001 without its separators. It must
    // still end up formatted and decoded, and not be passed over as unchanged.
    const Caso casi[] = {
        {"known account", "P1", "", "04-01-000001", "Cartoleria c/vendite", "", false},
        // A red field says why.
        {"unknown account", "IG", "", "04-01-000777", "** INESISTENTE **",
         "Codice Conto inesistente o non ammesso: 04-01-000777", true},
        {"account with a dash", "TR", "", "00-10-00001", "** INESISTENTE **", "Non usare - nel campo conto", true},
        {"the same account typed before", "P1", "0401000001", "04-01-000001", "Cartoleria c/vendite", "", false},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        auto &w = Finestra();
        // Stands in for the cashier's earlier typing: this is the value the window remembers for
        // field 160, set before the article is read.
        w.msValPrec[160] = Q(c.prima);
        Leggi(Q(c.articolo));
        EXPECT_EQ(T(160), Q(c.conto));
        EXPECT_EQ(L(160), Q(c.descrizione));
        EXPECT_EQ(Rosso(160), c.rosso);
        EXPECT_EQ(Messaggio(), Q(c.messaggio));
        f.reset();
    }
}

// A code that finds nothing must stay in the field, in red, and leave the rest of the line as it
// was.
TEST_P(ArticoloRiga, CodeNotFound)
{
    struct Caso {
        const char *nome;
        int tipoRic;
        const char *gesTaglie;
        const char *codice;
    };
    // 123456703 would make sense as a composite, 1234567 for MAGLIA and 03 for Medium. It is still
    // refused in the first case because the search is by code, and in the last because sizes are
    // not managed.
    const Caso casi[] = {
        {"by code: the composite decoder is not tried", 0, "S", "123456703"},
        {"by barcode, no such code", 1, "S", "999"},
        {"by barcode, sizes not managed: no composite", 1, "N", "123456703"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        giTipoRic = short(c.tipoRic);
        gsGesTaglie = Q(c.gesTaglie);
        auto &w = Finestra();
        // Marker values: if a failed look-up cleared or refilled the line, the 4 and the X would
        // be gone.
        w.txt(30)->setText(QStringLiteral("4"));
        w.txt(160)->setText(QStringLiteral("X"));
        Leggi(Q(c.codice));
        EXPECT_EQ(T(20), Q(c.codice));
        EXPECT_TRUE(Rosso(20));
        EXPECT_EQ(T(30), QStringLiteral("4"));
        EXPECT_EQ(T(160), QStringLiteral("X"));
        EXPECT_EQ(T(130), QString());
        EXPECT_EQ(T(21), QString());
        f.reset();
    }
}

// --- composite barcodes and levels -------------------------------------------------------------------

TEST_P(ArticoloRiga, CompositeBarcodeFillsArticleAndBothLevels)
{
    gsGesTaglie = QStringLiteral("S");
    giTipoRic = 1;
    auto &w = Finestra();
    // The code splits into 1234567, 03 and 13. The first part, with prefix and check digit added,
    // is MAGLIA's barcode, 03 is the LivBarCode of M and 13 that of BLU.
    Leggi(QStringLiteral("12345670313"));
    EXPECT_EQ(T(20), QStringLiteral("MAGLIA"));
    EXPECT_EQ(T(23), QStringLiteral("Maglia"));
    EXPECT_EQ(T(21), QStringLiteral("M"));
    EXPECT_EQ(L(21), QStringLiteral("Medium"));
    EXPECT_EQ(T(22), QStringLiteral("BLU"));
    EXPECT_EQ(L(22), QStringLiteral("Blu"));
    EXPECT_FALSE(Rosso(21));
    EXPECT_FALSE(Rosso(22));
    EXPECT_FALSE(w.picLivelli->isHidden());
    // Priced with the levels known, the default quantity put in.
    EXPECT_EQ(T(30), QStringLiteral("1"));
    // 25 is the price of the M and BLU row; a 20 would mean the line was priced from the row
    // without levels. Less the 5% discount, 25 gives 23.75.
    EXPECT_EQ(FunzGen::ANumero(T(60)), 25);
    EXPECT_EQ(FunzGen::ANumero(T(70)), 23.75);
    EXPECT_TRUE(Abilitato("Livelli"));
    EXPECT_TRUE(Abilitato("LivelliCrea"));
    // Fatal on purpose: the next line uses the pointer, and a null one would crash the whole run
    // instead of failing this test.
    ASSERT_NE(w.ogLinPag()->Campi(QStringLiteral("Qta")), nullptr);
    EXPECT_FALSE(w.ogLinPag()->Campi(QStringLiteral("Qta"))->oiObblig);
}

// Typing the code names the article but not its size or colour, so no price can be chosen yet. The
// quantity of 3 entered beforehand is dropped together with price and total, while the quantity
// field stays enabled for when the levels are filled in.
TEST_P(ArticoloRiga, ArticleWithLevelsTypedByCodeWaitsForTheLevels)
{
    gsGesTaglie = QStringLiteral("S");
    auto &w = Finestra();
    w.txt(30)->setText(QStringLiteral("3"));
    Leggi(QStringLiteral("MAGLIA"));
    for (int n : {30, 40, 60, 70})
        EXPECT_EQ(T(n), QString()) << n;
    EXPECT_EQ(L(180), QString());
    EXPECT_EQ(w.osArtLisModSconto, QStringLiteral("L"));
    EXPECT_FALSE(w.picLivelli->isHidden());
    EXPECT_TRUE(w.txt(30)->isEnabled());
    EXPECT_FALSE(w.ogLinPag()->Campi(QStringLiteral("Qta"))->oiObblig);
}

TEST_P(ArticoloRiga, CompositeWhileNotEditingWithThePanelHiddenChangesNothing)
{
    gsGesTaglie = QStringLiteral("S");
    giTipoRic = 1;
    auto &w = Finestra();
    Leggi(QStringLiteral("8000000000017"));
    // The save command returns an empty text when it succeeds and a message when it refuses, so
    // the comparison with an empty string checks that the line was stored.
    ASSERT_EQ(w.ButtonComando(QStringLiteral("Salva")).toString(), QString());
    // The fresh line left for the stored one: browsing, panel hidden.
    w.ButtonComando(QStringLiteral("Inizio"));
    ASSERT_EQ(w.ogLinPag()->Stato(), 1);
    ASSERT_TRUE(w.picLivelli->isHidden());
    // Description, price, quantity and VAT code joined into one text, so a single comparison at
    // the end shows whether any of the four moved.
    const QString prima = T(23) + u'|' + T(60) + u'|' + T(30) + u'|' + T(130);
    w.txt(20)->setText(QStringLiteral("12345670313"));
    // Called directly, as no line is being entered. The field keeps the composite code just put in
    // it, and none of the article's data may reach the stored line being browsed.
    w.MostraArticolo(true, false, true);
    EXPECT_EQ(T(20), QStringLiteral("12345670313"));
    EXPECT_EQ(T(21), QString());
    EXPECT_TRUE(w.picLivelli->isHidden());
    EXPECT_EQ(T(23) + u'|' + T(60) + u'|' + T(30) + u'|' + T(130), prima);
}

// Uses real focus changes rather than Leggi, because the point is what the leave handlers do when
// nothing was typed. They must not price the line again.
TEST_P(ArticoloRiga, LeavingAnUnchangedArticleOrLevelKeepsThePriceShown)
{
    gsGesTaglie = QStringLiteral("S");
    struct Caso {
        const char *nome;
        int tipoRic;
        const char *codice;
        int campo; // entered and left untouched after the price changed in the database
        const char *articolo;
        double prezzo, nuovo;
    };
    const Caso casi[] = {
        {"article typed by code", 0, "P1", 20, "P1", 2.5, 9},
        {"article of a composite barcode", 1, "12345670313", 20, "MAGLIA", 25, 31},
        {"level 1", 1, "12345670313", 21, "MAGLIA", 25, 31},
        {"level 2", 1, "12345670313", 22, "MAGLIA", 25, 31},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        giTipoRic = short(c.tipoRic);
        // Earlier cases leave their changed prices behind, so each pass puts back the ones it
        // starts from. MAGLIA's row without levels is not restored, which does no harm since the M
        // and BLU row is the one read here.
        Esegui("UPDATE ArtListini SET Prezzo = 2.5 WHERE Articolo = 'P1'");
        Esegui("UPDATE ArtListini SET Prezzo = 25 WHERE Articolo = 'MAGLIA' AND Livello1 = 'M'");
        auto &w = Finestra();
        Davanti();
        Scansiona(Q(c.codice));
        ASSERT_EQ(T(20), Q(c.articolo));
        ASSERT_EQ(FunzGen::ANumero(T(60)), c.prezzo);
        const QString totale = T(70);
        // For MAGLIA this changes both the M row and the one without levels, so a new reading
        // would show 31 whichever row it took.
        Esegui(QStringLiteral("UPDATE ArtListini SET Prezzo = %1 WHERE Articolo = '%2' AND Livello1 <> 'L'")
                   .arg(c.nuovo)
                   .arg(Q(c.articolo)));
        w.txt(c.campo)->setFocus(Qt::TabFocusReason);
        // Proves the focus really arrived. If it had not, the field would not be left either, and
        // the checks on the unchanged price would pass without testing it.
        ASSERT_EQ(w.focusWidget(), w.txt(c.campo));
        w.txt(30)->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(FunzGen::ANumero(T(60)), c.prezzo);
        EXPECT_EQ(T(70), totale);
        // The new price is there for the asking: F2 on the unit price reads it.
        w.txt(60)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w.txt(60), Qt::Key_F2);
        EXPECT_EQ(FunzGen::ANumero(T(60)), c.nuovo);
        f.reset();
    }
}

// The restriction has to survive each step that enables fields in normal use: a new line, a level
// article, a plain article and a return to the article field.
TEST_P(ArticoloRiga, ABarredTerminalKeepsOnlyArticleQuantityAndPackagesThroughEveryScan)
{
    gbDisabTermPrz = true;
    gsGesTaglie = QStringLiteral("S");
    giTipoRic = 1;
    auto &w = Finestra();
    Davanti();
    // Checks the whole set of fields, help buttons, combo and check box at once. It is run again
    // after each step, since any one of them could open a field that an earlier check had found
    // closed. The text passed in names the step in a failure message.
    auto soloPermessi = [&](const char *quando) {
        SCOPED_TRACE(quando);
        for (int n : {20, 30, 40})
            EXPECT_TRUE(w.txt(n)->isEnabled()) << n;
        for (int n : {60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160, 800, 810, 820})
            EXPECT_FALSE(w.txt(n)->isEnabled()) << n;
        for (int n : {60, 80, 130, 160})
            EXPECT_FALSE(w.ComHlp(n)->isEnabled()) << n;
        EXPECT_FALSE(w.cmb170->isEnabled());
        EXPECT_FALSE(w.che75->isEnabled());
    };
    w.txt(20)->setFocus(Qt::TabFocusReason);
    soloPermessi("a new line");
    // A level article: its level fields open the quantity and prices again, not here.
    Scansiona(QStringLiteral("12345670313"));
    ASSERT_EQ(T(20), QStringLiteral("MAGLIA"));
    ASSERT_FALSE(w.picLivelli->isHidden());
    soloPermessi("after a composite barcode");
    Scansiona(QStringLiteral("8000000000017"));
    ASSERT_EQ(T(20), QStringLiteral("P1"));
    soloPermessi("after a plain barcode");
    w.txt(21)->setFocus(Qt::TabFocusReason);
    w.txt(20)->setFocus(Qt::TabFocusReason);
    soloPermessi("back in the article field");
}

// --- price barcodes -------------------------------------------------------------------------------

TEST(CodicePrezzo, CutIntoArticleAndPriceDigits)
{
    // These checks need neither window nor database, as the function is static and works on its
    // arguments. When the code is not a price barcode, both output strings are expected to stay
    // empty.
    struct Caso {
        const char *nome;
        const char *codice, *prefissi;
        int lung;
        const char *carContr;
        bool prezzo;
        const char *articolo, *cifre;
    };
    // Without control characters the first seven characters are the article and the rest the
    // price: 2000001 and 001250. With the flag S, 200000150012509 is cut as 2000001, 5, 001250 and
    // 9, and the 5 and 9 are left out. So 200000159 has nothing between them and is refused, while
    // 2000001519 keeps the single digit 1. A length of 0 turns the cutting off.
    const Caso casi[] = {
        {"13 characters, prefix 20", "2000001001250", "20,21,", 7, "", true, "2000001", "001250"},
        {"the second prefix", "2100001001250", "20,21,", 7, "", true, "2100001", "001250"},
        {"control and check characters left out", "200000150012509", "20,21,", 7, "S", true, "2000001", "001250"},
        {"control flag in lower case", "200000150012509", "20,21,", 7, "s", true, "2000001", "001250"},
        {"prefix compared without case", "ab00001001250", "AB,", 7, "", true, "ab00001", "001250"},
        {"not longer than the article part", "2000001", "20,21,", 7, "", false, "", ""},
        {"no listed prefix", "2200001001250", "20,21,", 7, "", false, "", ""},
        {"an empty item catches nothing", "9900001001250", ",20,,21,", 7, "", false, "", ""},
        {"empty items skipped, later prefix found", "2100001001250", ",,21,", 7, "", true, "2100001", "001250"},
        {"price barcodes off", "2000001001250", "20,", 0, "", false, "", ""},
        {"control characters leave no digits", "200000159", "20,", 7, "S", false, "", ""},
        {"one digit left", "2000001519", "20,", 7, "S", true, "2000001", "1"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        QString articolo, cifre;
        EXPECT_EQ(frmVendulDett::DividiCodicePrezzo(Q(c.codice), Q(c.prefissi), c.lung, Q(c.carContr), articolo, cifre),
                  c.prezzo);
        EXPECT_EQ(articolo, Q(c.articolo));
        EXPECT_EQ(cifre, Q(c.cifre));
    }
}

// A price barcode is trusted only whole: its price digits are digits and, with a check
// character, that character is the code's modulo-10 check digit.
TEST(CodicePrezzo, PriceDigitsAndCheckCharacterAreVerified)
{
    struct Caso {
        const char *codice, *carContr;
        bool valido;
    };
    // For 209900101250 the digits weighted 1 and 3 in turn add up to 51, so the check digit is 9
    // and 2099001012509 is accepted. Changing the 2 in the price to 5 makes the sum 60 and the
    // check digit 0: the old 9 no longer fits, and the row ending in 0 does.
    const Caso casi[] = {
        {"2099001012509", "S", true},
        {"2099001012508", "S", false},  // wrong check character
        {"2099001015509", "S", false},  // one price digit changed, check left as it was
        {"2099001015500", "S", true},
        {"20990010ABCD5", "S", false},  // letters for price digits
        {"21990010XYZW3", "S", false},
        {"209900101250X", "S", false},  // the check character no digit
        {"2000001001250", "", true},    // no check character: the digits alone
        {"20000010012A0", "", false},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.codice);
        QString articolo, cifre;
        // The cut must succeed for the bad codes too, as it looks at prefix and length. Whether
        // the content holds is a separate question, answered by the next call.
        ASSERT_TRUE(frmVendulDett::DividiCodicePrezzo(Q(c.codice), QStringLiteral("20,21,"), 7, Q(c.carContr), articolo,
                                                      cifre));
        EXPECT_EQ(frmVendulDett::CodicePrezzoValido(Q(c.codice), Q(c.carContr), cifre), c.valido);
    }
}

TEST_P(ArticoloRiga, APriceBarcodeNotWholeIsRefusedAndNothingIsPriced)
{
    giTipoRic = 1;
    gsCodPrezCarContr = QStringLiteral("S");
    gsVirgolaVirtualeBil = QStringLiteral("S");
    gsQtaDef.clear();
    // All three start with 2000001, FORM's barcode, so the refusal comes from the code and not
    // from an unknown article. The first ends in 0 where the check digit is 4, the second has
    // letters among the price digits, and the third has one price digit changed while keeping the
    // 4.
    for (const char *codice : {"200000170012500", "20000017ABCD04", "200000170015504"}) {
        SCOPED_TRACE(codice);
        auto &w = Finestra();
        Leggi(Q(codice));
        EXPECT_EQ(T(20), Q(codice));
        EXPECT_TRUE(ColoreBGR::Uguali(SfondoControllo::Leggi(w.txt(20)), glColErrore));
        EXPECT_EQ(Messaggio(), QStringLiteral("Codice Articolo non valido"));
        EXPECT_EQ(T(70), QString());
        // Saving must return a message here, so a line with a refused code can't be stored.
        EXPECT_FALSE(w.ButtonComando(QStringLiteral("Salva")).toString().isEmpty());
        f.reset();
    }
}

TEST_P(ArticoloRiga, PriceBarcodeGivesTheTotalAndWorksBackTheUnitPrice)
{
    struct Caso {
        const char *nome;
        int tipoRic;
        const char *carContr, *virgola, *qtaDef, *codice;
        const char *articolo, *qta, *totale, *unitario;
    };
    // With the virtual decimal point on, 001250 is 12.50; with it off, 000012 is 12. The total is
    // taken from the code, and with a quantity of 1 the unit price worked back is the same figure.
    // FORM's list price of 18 and the 5% discount play no part. An empty expected value means that
    // field is not compared.
    const Caso casi[] = {
        {"plain", 1, "", "S", "", "2000001001250", "FORM", "1", "12,5", "12,5"},
        {"with control character", 1, "S", "S", "", "200000170012504", "FORM", "1", "12,5", "12,5"},
        {"digits as they stand", 1, "", "N", "", "2000001000012", "FORM", "1", "12", "12"},
        {"default quantity kept", 1, "", "S", "2", "2000001001250", "FORM", "", "12,5", ""},
        {"search by code: an ordinary code", 0, "", "S", "", "2000001001250", "2000001001250", "", "", ""},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        giTipoRic = short(c.tipoRic);
        gsCodPrezCarContr = Q(c.carContr);
        gsVirgolaVirtualeBil = Q(c.virgola);
        gsQtaDef = Q(c.qtaDef);
        auto &w = Finestra();
        // Gives field 110 a value to lose: the total from the barcode is final, so 110 and 80 must
        // be empty afterwards.
        w.txt(110)->setText(QStringLiteral("10"));
        Leggi(Q(c.codice));
        EXPECT_EQ(T(20), Q(c.articolo));
        if (*c.qta)
            EXPECT_EQ(FunzGen::ANumero(T(30)), FunzGen::ANumero(Q(c.qta)));
        if (*c.totale) {
            EXPECT_EQ(FunzGen::ANumero(T(70)), FunzGen::ANumero(Q(c.totale)));
            EXPECT_EQ(T(110), QString());
            EXPECT_EQ(T(80), QString());
        }
        if (*c.unitario)
            EXPECT_EQ(FunzGen::ANumero(T(60)), FunzGen::ANumero(Q(c.unitario)));
        f.reset();
    }
}

// The article step sends the reads it needs once each, whatever the engine: the department
// gives the VAT code and the revenue account in one read, the account is decoded once, and a
// composite code's stock is read only for its own levels.
TEST_P(ArticoloRiga, TheArticleStepReadsEachRowItNeedsOnce)
{
    // The expected number of statements covers one article step on a line already read twice. A
    // change that adds or saves a query must update the count and the list beside it.
    struct Caso {
        const char *nome;
        const char *codice;
        int istruzioni;
    };
    const Caso casi[] = {
        // Article, department, VAT, unit, promotion, list price, quantity discount, account,
        // minimum stock, stock.
        {"barcode", "8000000000017", 10},
        // The code as a barcode, the composite's article with its groups' code lengths, its two
        // levels, the article by code, department, VAT, unit, the promotion question, account,
        // the level panel, minimum stock, then with the levels known their stock, promotion and
        // price.
        {"composite barcode", "12345670313", 15},
    };
    gsGesTaglie = QStringLiteral("S");
    giTipoRic = 1;
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Finestra();
        // Twice to have every statement prepared (a statement is kept from its second run on),
        // then read again counted.
        Leggi(Q(c.codice));
        Leggi(Q(c.codice));
        ContatoreIstruzioni conta(goDbase->Connessione(gsNomeDb));
        // If the counter could not attach to the connection, its count would say nothing about the
        // article step, so the test stops here.
        ASSERT_TRUE(conta.Attivo());
        // The same steps as Leggi, written out so the counter can be zeroed between the typing and
        // the article step. Statements sent by the focus or the keys are left out, and the
        // automatic save is not called.
        QLineEdit *e = f->txt(20);
        e->setFocus(Qt::TabFocusReason);
        f->txt_GotFocus(20);
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, Q(c.codice));
        conta.Azzera();
        f->ElaboraArticolo();
        const QStringList testi = conta.Testi();
        // On a mismatch the statements themselves are printed, which shows at once which read was
        // added or repeated.
        EXPECT_EQ(testi.size(), c.istruzioni) << testi.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(Rosso(20));
        // A low count proves little if the look-up gave up halfway, so the line must also be free
        // of error and priced.
        EXPECT_GT(FunzGen::ANumero(T(60)), 0);
        f.reset();
    }
}

// --- the automatic save ------------------------------------------------------------------------------

TEST_P(ArticoloRiga, SavesItselfOnceAfterABarcodeRead)
{
    struct Caso {
        const char *nome;
        int tipoRic;
        bool autoSalva;
        const char *codice;
        bool svuotaPrezzo;
        int righe;
    };
    // Saving needs all of these together: search by barcode, the option on, an article not in red
    // and a unit price. Each of the last four cases removes one. 8000000000048 is NR, red because
    // its department does not exist.
    const Caso casi[] = {
        {"barcode, saving on", 1, true, "8000000000017", false, 1},
        {"price barcode", 1, true, "2000001001250", false, 1},
        {"saving off", 1, false, "8000000000017", false, 0},
        {"search by code", 0, true, "P1", false, 0},
        {"article in the error colour", 1, true, "8000000000048", false, 0},
        {"no unit price", 1, true, "8000000000017", true, 0},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // The table is shared by the cases of the loop, so it is emptied first and the row count
        // belongs to this case alone.
        Esegui("DELETE FROM VenduliniDett");
        giTipoRic = short(c.tipoRic);
        auto &w = Finestra([&](frmVendulDett &x) { x.obCodBarLostFocusSalva = c.autoSalva; });
        if (c.svuotaPrezzo)
            Esegui("DELETE FROM ArtListini WHERE Articolo = 'P1'");
        Leggi(Q(c.codice));
        EXPECT_EQ(Righe(QStringLiteral("VenduliniDett")), c.righe);
        // Saved: a new line follows, ready to save itself again.
        if (c.righe == 1) {
            EXPECT_EQ(w.ogLinPag()->Stato(), 2);
            EXPECT_EQ(T(20), QString());
            EXPECT_FALSE(w.mbAutoSalvaFatto);
        }
        f.reset();
        // Puts back the price removed above, so the list again holds what the fixture seeded,
        // whichever case comes next.
        if (c.svuotaPrezzo)
            Esegui("INSERT INTO ArtListini (Articolo, Listino, Livello1, Livello2, DataInizio, DataFine, Prezzo, PrezzoLire, "
                   "Sconto, ScoSomSost) VALUES ('P1', 'L1', '~ç~', '~ç~', '2024-01-01', '9999-12-31', 2.5, 0, '', 'M')");
    }
}

// The flag mbAutoSalvaFatto marks a line that has already had its automatic save. While it is set,
// reading the same or another article fills the line but stores nothing.
TEST_P(ArticoloRiga, ASecondLeaveSavesNothingMore)
{
    giTipoRic = 1;
    auto &w = Finestra([](frmVendulDett &x) { x.obCodBarLostFocusSalva = true; });
    // The line's automatic save already issued: leaving the article again saves nothing.
    w.mbAutoSalvaFatto = true;
    Leggi(QStringLiteral("8000000000017"));
    EXPECT_EQ(Righe(QStringLiteral("VenduliniDett")), 0);
    EXPECT_EQ(T(20), QStringLiteral("P1"));
    Leggi(QStringLiteral("8000000000024"));
    EXPECT_EQ(Righe(QStringLiteral("VenduliniDett")), 0);
    EXPECT_FALSE(w.AutoSalvaCodBar());
    // A new line saves itself once more.
    w.ButtonComando(QStringLiteral("Salva"));
    ASSERT_EQ(Righe(QStringLiteral("VenduliniDett")), 1);
    Leggi(QStringLiteral("8000000000017"));
    EXPECT_EQ(Righe(QStringLiteral("VenduliniDett")), 2);
}

TEST_P(ArticoloRiga, StockQueryFailingIsReportedAndNothingIsSaved)
{
    giTipoRic = 1;
    auto &w = Finestra([](frmVendulDett &x) { x.obCodBarLostFocusSalva = true; });
    // Dropped after the window is open, so the failure happens in the article step and not while
    // opening. The stock is among the last things that step reads, which is why the article is
    // already in its field.
    Esegui("DROP TABLE ArticoliProg");
    QString testo;
    // Set up before the scan because the message appears during it; testo receives its text.
    Risposta(QString(), &testo);
    Leggi(QStringLiteral("8000000000017"));
    EXPECT_FALSE(testo.isEmpty());
    // This flag is what the failed read leaves behind. The automatic save must not go ahead, and
    // the window stays open with the article still in place, so the cashier loses nothing.
    EXPECT_TRUE(w.mbErroreUscita);
    EXPECT_FALSE(w.mbAutoSalvaFatto);
    EXPECT_EQ(Righe(QStringLiteral("VenduliniDett")), 0);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(T(20), QStringLiteral("P1"));
}

// --- search mode and its caption ------------------------------------------------------------------

TEST_P(ArticoloRiga, SearchModeButtonAndCaptionColour)
{
    struct Caso {
        int prima;
        bool autoSalva;
        int dopo;
        const char *didascalia;
        bool rossa;
    };
    // The button swaps 0 and 1. The caption turns red just when the new mode is barcode and
    // automatic saving is on, so the last case, back to search by code, is not red although saving
    // is on.
    const Caso casi[] = {
        {0, true, 1, "Ricerca per Codice a Barre (F9)", true},
        {0, false, 1, "Ricerca per Codice a Barre (F9)", false},
        {1, true, 0, "Ricerca per Codice (F9)", false},
    };
    for (const Caso &c : casi) {
        giTipoRic = short(c.prima);
        auto &w = Finestra([&](frmVendulDett &x) { x.obCodBarLostFocusSalva = c.autoSalva; });
        w.ComTipoRic->click();
        EXPECT_EQ(giTipoRic, c.dopo);
        EXPECT_EQ(w.ComTipoRic->text(), Q(c.didascalia));
        // The label's text colour is turned into the numeric form glColErrore has, so the two can
        // be compared directly.
        const long colore = ColoreBGR::daColore(w.Label1(19)->palette().color(QPalette::WindowText));
        EXPECT_EQ(colore == glColErrore, c.rossa);
        f.reset();
    }
}

// Runs each TEST_P above once for every backend returned, with the backend's name in the test
// name. The two CodicePrezzo tests are plain TESTs and run once.
INSTANTIATE_TEST_SUITE_P(Backend, ArticoloRiga, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace

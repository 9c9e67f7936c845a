// A line field driven as the cashier drives it: focus in and out with the real keys, F2 to F7
// released in the field, a scan typed and ended by Enter; what the field remembers, the hints,
// the messages, the recomputations a leave runs or skips, price barcodes and the error trap.
#include "RigaDiProva.h"

#include "common/Globali.h"
#include "platform/finestre/ColoreBGR.h"
#include "platform/dati/RecDat.h"
#include "platform/finestre/SfondoControllo.h"

#include <QLabel>

namespace {

// Drives single fields of the lines window through real focus changes and key presses, on each
// database backend. SetUp fills the tables the look-ups read, Davanti brings the window to the
// front with the focus out of the article field, and the tests then prepare a field, call Entra,
// send keys and call Esci. Entering a field stores its text in msValPrec and leaving compares with
// it, so a text set before Entra is the old value and one set after it counts as typed. Tests with
// a table of cases run them all on one window, so each loop resets the state its cases depend on.
class EventiCampi : public RigaDiProva {
protected:
    void SetUp() override
    {
        RigaDiProva::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so without
        // this check the inserts below would still run.
        if (IsSkipped() || HasFatalFailure())
            return;
        Esegui("INSERT INTO UnitaMisura (UM, Descrizione) VALUES ('PZ', 'Pezzi'), ('CF', 'Confezioni'), "
               "('SC', 'Scatole'), ('KG', 'Chilogrammi')");
        Esegui("INSERT INTO PianoConti (Gruppo, Mastro, Conto, Tipo, Descrizione) VALUES "
               "('04', '10', '000001', '1', 'Merci c/vendite')");
        Esegui("INSERT INTO TabIva (Iva, Descrizione, Aliquota) VALUES ('22', 'Iva 22', 22)");
        Esegui("INSERT INTO LivGruppi (LivGruppo, Descrizione) VALUES ('TG', 'Taglie'), ('CL', 'Colori')");
        Esegui("INSERT INTO Livelli (Livello, Descrizione) VALUES ('M', 'Media'), ('ROSSO', 'Rosso')");
        // M is allowed in group TG and ROSSO in CL. XL and BLU, typed by the leave test, are in
        // neither.
        Esegui("INSERT INTO LivComp (LivGruppo, Livello) VALUES ('TG', 'M'), ('CL', 'ROSSO')");
        // MAGLIA has both level groups, so fields 21 and 22 can be checked on it. 2012345 has
        // none, and its seven digits starting with 20 also serve as the article part of the price
        // barcodes.
        Esegui("INSERT INTO Articoli (Articolo, Descrizione, ArtUM, LivGruppo1, LivGruppo2) VALUES "
               "('MAGLIA', 'Maglia', 'PZ', 'TG', 'CL'), ('2012345', 'Formaggio', 'KG', NULL, NULL)");
    }
    // The window in front, as the cashier has it, so that fields get and lose the focus.
    frmVendulDett &Davanti()
    {
        auto &w = Apri();
        w.activateWindow();
        // Activation arrives as an event. Until it is processed, setFocus only notes the field and
        // sends no focus-in, and the tests would run without the handlers.
        QCoreApplication::processEvents();
        EXPECT_TRUE(w.isActiveWindow());
        // Out of the article field, where the window puts the cashier: the tests set the
        // article themselves, and leaving the field would look it up again.
        Esci();
        return w;
    }
    // The field that had the focus is left first, with its checks, and only then is this one
    // entered. Calling it for the field that already has the focus raises no event.
    void Entra(int campo) { f->txt(campo)->setFocus(Qt::TabFocusReason); }
    // Focus away from the field onto another one (the description the cashier sees), as a
    // click would move it.
    void Esci(int verso = 23) { f->txt(verso)->setFocus(Qt::MouseFocusReason); }
    bool Rosso(int campo) const { return ColoreBGR::Uguali(SfondoControllo::Leggi(f->txt(campo)), glColErrore); }

    ScansioneDiProva scansione;
};

TEST_P(EventiCampi, GotFocusRemembersTheTextOrTheMarkerAndShowsTheHint)
{
    auto &w = Davanti();
    struct Caso {
        const char *nome;
        int campo;
        const char *testo;
        bool inErrore;
        bool costoUltimo;
        // In order: what msValPrec must hold after entering, the text then in the field, and the
        // hint. A null hint stands for the unit price hint built below; an empty one means no
        // message.
        const char *ricordato, *mostrato, *suggerimento;
    };
    const QString base = QStringLiteral("F2=rileggi prezzo; F3=cerca listini; F7=Scorpora/iva prezzo unitario");
    // The red field remembers the marker and not its XX, so XX left untouched still differs from
    // the remembered value. The account loses its dashes before it is remembered, so the
    // formatting alone never looks like a change.
    const Caso casi[] = {
        {"plain text", 100, "10+5", false, false, "10+5", "10+5", ""},
        {"error colour: the marker", 90, "XX", true, false, "~\u00e7\u00a7@*+", "XX", ""},
        {"account without separators", 160, "04-10-000001", false, false, "0410000001", "0410000001", ""},
        {"unit price hint", 60, "", false, false, "", "", nullptr},
        {"unit price hint with last cost", 60, "", false, true, "", "", nullptr},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // The last two cases both use field 60: without leaving it first, the second Entra would
        // raise no focus-in and the old hint would stay.
        Esci();
        // The discount left red by an earlier case would keep the line for its reason.
        SfondoControllo::Imposta(w.txt(80), glColNormale);
        // The option must be set before Entra, because the hint is composed on entering.
        w.mbMostraCostoUltimo = c.costoUltimo;
        w.txt(c.campo)->setText(QString::fromUtf8(c.testo));
        SfondoControllo::Imposta(w.txt(c.campo), c.inErrore ? glColErrore : glColNormale);
        Entra(c.campo);
        EXPECT_EQ(w.msValPrec[c.campo], QString::fromUtf8(c.ricordato));
        EXPECT_EQ(T(c.campo), QString::fromUtf8(c.mostrato));
        const QString atteso = c.suggerimento ? QString::fromUtf8(c.suggerimento)
                                              : base + (c.costoUltimo ? QStringLiteral("; F4=Mostra costo ultimo")
                                                                      : QString());
        EXPECT_EQ(Messaggio(), atteso);
    }
}

TEST_P(EventiCampi, FunctionKeysOnTheUnitPriceOnlyWithoutModifiers)
{
    auto &w = Davanti();
    Articolo(QStringLiteral("2012345"), 22);
    // With quantity 1 the total equals the unit price, which the check after the two F7 relies on.
    w.txt(30)->setText(QStringLiteral("1"));
    struct Caso {
        const char *nome;
        Qt::Key tasto;
        Qt::KeyboardModifiers mod;
        double dopo; // unit price after the key, from 100
    };
    const Caso casi[] = {
        {"F7 adds the VAT (prices with VAT)", Qt::Key_F7, Qt::NoModifier, 122},
        {"Shift+F7 nothing", Qt::Key_F7, Qt::ShiftModifier, 100},
        {"Ctrl+F7 nothing", Qt::Key_F7, Qt::ControlModifier, 100},
        {"F8 nothing", Qt::Key_F8, Qt::NoModifier, 100},
        {"Shift+F2 nothing (F2 would read the missing list price)", Qt::Key_F2, Qt::ShiftModifier, 100},
        {"Ctrl+F3 nothing (F3 would open the price lists)", Qt::Key_F3, Qt::ControlModifier, 100},
        {"Alt+F2 nothing", Qt::Key_F2, Qt::AltModifier, 100},
        {"F5 nothing", Qt::Key_F5, Qt::NoModifier, 100},
        {"F4 with the option off nothing", Qt::Key_F4, Qt::NoModifier, 100},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // Back to 100 for each case, or the 122 left by the first F7 would be the start of the
        // next.
        w.txt(60)->setText(QStringLiteral("100,000"));
        Entra(60);
        QTest::keyClick(w.txt(60), c.tasto, c.mod);
        EXPECT_EQ(FunzGen::ANumero(T(60)), c.dopo);
        Esci();
    }
    // Twice: the conversion applies twice, and the total follows the unit price.
    w.txt(60)->setText(QStringLiteral("100,000"));
    Entra(60);
    QTest::keyClick(w.txt(60), Qt::Key_F7);
    // The second F7 works on the result of the first: 100 x 1.22 = 122, then 122 x 1.22 = 148.84.
    // The field is not left in between, so the total must follow at the key itself.
    QTest::keyClick(w.txt(60), Qt::Key_F7);
    EXPECT_EQ(FunzGen::ANumero(T(60)), 148.84);
    EXPECT_EQ(FunzGen::ANumero(T(70)), 148.84);
    // Prices without VAT: F7 takes it out.
    w.osPrzIvato = QStringLiteral("N");
    // The setting changed while the field had the focus and counts at once: 148.84 / 1.22 = 122.
    QTest::keyClick(w.txt(60), Qt::Key_F7);
    EXPECT_EQ(FunzGen::ANumero(T(60)), 122);
    // The last cost with the option on, on a line without article: no box.
    w.mbMostraCostoUltimo = true;
    w.txt(20)->clear();
    QTest::keyClick(w.txt(60), Qt::Key_F4);
    EXPECT_EQ(FunzGen::ANumero(T(60)), 122);
}

TEST_P(EventiCampi, F3OnTheUnitPriceTakesAPriceOnlyWhenOneIsChosen)
{
    Esegui("INSERT INTO Listini (Listino, Descrizione, Moneta, Ivato, Sconto, ScoSomSost) VALUES "
           "('L9', 'Ingrosso', 'Euro', 'N', '', 'S')");
    Esegui("INSERT INTO ArtListini (Articolo, Listino, Livello1, Livello2, DataInizio, DataFine, Prezzo, PrezzoLire, "
           "Sconto, ScoSomSost) VALUES ('2012345', 'L9', '~ç~', '~ç~', '2024-01-01', '9999-12-31', 10, 0, '', "
           "'M')");
    auto &w = Davanti();
    Articolo(QStringLiteral("2012345"), 22);
    struct Caso {
        const char *nome;
        Qt::Key tasto; // pressed in the search window
        const char *prezzo, *totale; // nullptr: as the field showed before the key
    };
    const Caso casi[] = {
        {"closed without a choice: nothing changes", Qt::Key_Escape, nullptr, nullptr},
        // The list is without VAT, the receipt with: 10 + 22 %.
        {"a list chosen: its price with the VAT added", Qt::Key_Return, "12,200", "24,40"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Esci();
        w.txt(30)->setText(QStringLiteral("2"));
        w.txt(60)->setText(QStringLiteral("5,000"));
        w.txt(70)->setText(QStringLiteral("10,00"));
        // Counts the windows opened, since an F3 that opened nothing would otherwise pass the
        // Escape case.
        int aperte = 0;
        // Must be in place before F3: the search window is answered while the key click is still
        // running, and the checks after it see the final state.
        altraFinestra = [&](QWidget *finestra) {
            ++aperte;
            QTest::keyClick(finestra->focusWidget() ? finestra->focusWidget() : finestra, c.tasto);
        };
        Entra(60);
        // Read after entering, so that any reformatting done by the focus-in is not taken for an
        // effect of F3.
        const QString prezzo = T(60), totale = T(70);
        QTest::keyClick(w.txt(60), Qt::Key_F3);
        // The lambda holds references to aperte and c, which end with this turn of the loop, so it
        // must not stay set.
        altraFinestra = nullptr;
        EXPECT_EQ(aperte, 1);
        EXPECT_EQ(T(60), c.prezzo ? QString::fromUtf8(c.prezzo) : prezzo);
        // The chosen price gives 10 x 1.22 = 12.20, and with quantity 2 the total is 24.40.
        EXPECT_EQ(T(70), c.totale ? QString::fromUtf8(c.totale) : totale);
        EXPECT_EQ(T(20), QStringLiteral("2012345"));
        EXPECT_EQ(w.focusWidget(), w.txt(60));
    }
}

TEST_P(EventiCampi, LeavingAFieldChecksItWithTheMessagesOfTheWindow)
{
    auto &w = Davanti();
    struct Caso {
        const char *nome;
        int campo;
        const char *articolo, *digitato;
        const char *messaggio;
        bool rosso;
    };
    // A dash typed in the account is refused although the formatted account shows dashes, because
    // entering the field removes them. The level "m" is accepted for the stored M, so case does
    // not matter there.
    const Caso casi[] = {
        {"quantity not a number", 30, "2012345", "12x", "Campo numerico Quantit\u00e0: valore non valido", true},
        {"unit price not a number", 60, "2012345", "1,2,3", "Campo numerico Prezzo: valore non valido", true},
        {"unknown unit", 140, "2012345", "QQ", "Codice Unit\u00e0 di Misura non valido", true},
        {"known unit", 140, "2012345", "CF", "", false},
        {"account with a dash", 160, "2012345", "04-10", "Non usare - nel campo conto", true},
        {"account without a dash", 160, "2012345", "0410000001", "", false},
        {"level 2 unknown", 22, "MAGLIA", "BLU", "Codice Livello non valido", true},
        {"level 2 known", 22, "MAGLIA", "ROSSO", "", false},
        {"level 1 unknown: red, and why", 21, "MAGLIA", "XL", "Codice Livello inesistente o non ammesso: XL", true},
        {"level 1 known", 21, "MAGLIA", "m", "", false},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Esci();
        w.txt(20)->setText(QString::fromUtf8(c.articolo));
        SfondoControllo::Imposta(w.txt(20), glColNormale);
        // Each case on a line with no field refused: a field still red would say why instead.
        for (const Caso &altro : casi)
            SfondoControllo::Imposta(w.txt(altro.campo), glColNormale);
        // Emptied before Entra, so that each typed text differs from the remembered one and the
        // check on leaving is not skipped as for an unchanged field.
        w.txt(c.campo)->clear();
        SfondoControllo::Imposta(w.txt(c.campo), glColNormale);
        // A hidden or disabled field cannot take the focus, so Entra would do nothing. The level
        // fields also need picLivelli visible.
        w.txt(c.campo)->show();
        w.txt(c.campo)->setEnabled(true);
        w.txt(c.campo)->window()->show();
        if (c.campo == 21 || c.campo == 22)
            w.picLivelli->show();
        Entra(c.campo);
        QTest::keyClicks(w.txt(c.campo), QString::fromUtf8(c.digitato));
        Esci();
        EXPECT_EQ(Messaggio(), QString::fromUtf8(c.messaggio));
        EXPECT_EQ(Rosso(c.campo), c.rosso);
    }
    // The account is shown in its formatted form with its description.
    EXPECT_EQ(L(160), QStringLiteral("Merci c/vendite"));
}

TEST_P(EventiCampi, AnUnchangedFieldIsOnlyFormattedAgain)
{
    auto &w = Davanti();
    Articolo(QStringLiteral("2012345"), 22);
    struct Caso {
        const char *nome;
        int campo;
        const char *prima, *digitato;
        const char *totale; // the total after the leave, starting from 999
    };
    const Caso casi[] = {
        {"unit price unchanged: no recomputation", 60, "5,000", nullptr, "999,00"},
        {"discount in other case only", 100, "5+2A", "5+2a", "999,00"},
        {"unit price changed: total from it", 60, "5,000", "7", "14,00"},
        {"quantity changed: total from the unit price", 30, "2", "3", "15,00"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Esci();
        w.txt(30)->setText(QStringLiteral("2"));
        w.txt(60)->setText(QStringLiteral("5,000"));
        // Comes after the two defaults because the case's field may be one of them, and before
        // Entra because this is the value to be remembered.
        w.txt(c.campo)->setText(QString::fromUtf8(c.prima));
        Entra(c.campo);
        // Written after entering, as a total no computation here would give. If 999,00 survives
        // the leave, nothing was recomputed; a recomputation gives 2 x 7 = 14 for the new price
        // and 3 x 5 = 15 for the new quantity.
        w.txt(70)->setText(QStringLiteral("999,00"));
        if (c.digitato) {
            w.txt(c.campo)->selectAll();
            QTest::keyClicks(w.txt(c.campo), QString::fromUtf8(c.digitato));
        }
        Esci();
        EXPECT_EQ(T(70), QString::fromUtf8(c.totale));
        EXPECT_EQ(Messaggio(), QString());
    }
}

TEST_P(EventiCampi, UnitFactorFollowsTheArticlesUnits)
{
    auto &w = Davanti();
    w.txt(20)->setText(QStringLiteral("2012345"));
    w.msUMArt = QStringLiteral("PZ");
    w.msUMAcq = QStringLiteral("SC");
    w.msFatConAcq = QStringLiteral("12");
    w.msUMVen = QStringLiteral("CF");
    w.msFatConVen = QStringLiteral("6");
    struct Caso {
        const char *digitato, *fattore;
    };
    // The selling unit CF gives its factor 6, the purchase unit SC gives 12 and the article's own
    // PZ gives 1. KG exists in the table but is none of the article's units, so the factor is
    // emptied.
    const Caso casi[] = {{"cf", "6"}, {"sc", "12"}, {"pz", "1"}, {"KG", ""}};
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.digitato);
        Esci();
        w.txt(140)->setEnabled(true);
        // An old unit that no case types makes each one a change, and the 9 below shows whether
        // the factor was replaced.
        w.txt(140)->setText(QStringLiteral("XX"));
        w.txt(150)->setText(QStringLiteral("9"));
        Entra(140);
        w.txt(140)->selectAll();
        QTest::keyClicks(w.txt(140), QString::fromUtf8(c.digitato));
        Esci();
        EXPECT_EQ(T(150), QString::fromUtf8(c.fattore));
        // Field 150 never gets the focus here, so its old value is remembered by the handling of
        // the unit field.
        EXPECT_EQ(w.msValPrec[150], QStringLiteral("9"));
    }
    // The same unit in other case is no change: the factor stays.
    w.txt(140)->setText(QStringLiteral("CF"));
    // Not the 6 that belongs to CF, so a factor looked up again would show.
    w.txt(150)->setText(QStringLiteral("3"));
    Entra(140);
    w.txt(140)->setText(QStringLiteral("cf"));
    Esci();
    EXPECT_EQ(T(150), QStringLiteral("3"));
}

TEST_P(EventiCampi, PackagesAndQuantity)
{
    auto &w = Davanti();
    Articolo(QStringLiteral("2012345"), 22);
    w.txt(60)->setText(QStringLiteral("1,000"));
    struct Caso {
        const char *nome;
        const char *pezzi; // pieces per package as shown
        const char *colliPrima, *qtaPrima;
        int campo;
        const char *digitato;
        const char *colli, *qta;
    };
    // Packages round up: 10 / 6 = 1.67 gives 2. A new package count changes the quantity only if
    // that was the old product: 2 x 6 = 12 matches, so 3 packages give 18, while 15 does not match
    // and stays. In the last case 5 x 2.4 = 12 replaces the 0.
    const Caso casi[] = {
        {"quantity 10 by 6: 2 packages", "6", "", "", 30, "10", "2", "10"},
        {"packages already there stay", "6", "5", "", 30, "10", "5", "10"},
        {"packages 3 after 2 with quantity 12: 18", "6", "2", "12", 40, "3", "3", "18"},
        {"a quantity of the cashier stays", "6", "2", "15", 40, "3", "3", "15"},
        {"no pieces per package: quantity untouched", "", "2", "12", 40, "3", "3", "12"},
        {"pieces 2,4: 5 packages make 12", "2,4", "", "0", 40, "5", "5", "12"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Esci();
        // Pieces, packages and quantity are all set before Entra, because the old package count is
        // needed to tell a computed quantity from a typed one.
        w.Lab(50)->setText(QString::fromUtf8(c.pezzi));
        w.txt(40)->setText(QString::fromUtf8(c.colliPrima));
        w.txt(30)->setText(QString::fromUtf8(c.qtaPrima));
        w.txt(40)->show();
        Entra(c.campo);
        w.txt(c.campo)->selectAll();
        QTest::keyClicks(w.txt(c.campo), QString::fromUtf8(c.digitato));
        Esci();
        EXPECT_EQ(FunzGen::ANumero(T(40)), FunzGen::ANumero(QString::fromUtf8(c.colli)));
        EXPECT_EQ(FunzGen::ANumero(T(30)), FunzGen::ANumero(QString::fromUtf8(c.qta)));
    }
}

TEST_P(EventiCampi, PriceBarcodesScannedWithEnter)
{
    auto &w = Davanti();
    struct Caso {
        const char *nome;
        short tipoRic;
        // Length of the article part at the start of the code; 0 turns price barcodes off.
        int lung;
        const char *prefissi, *controllo, *virgola;
        const char *codice;
        const char *articolo, *totale;
    };
    // 2012345001250 splits into 2012345 and 001250, which is 12.50 with two virtual decimals ("S")
    // or 1250 without ("N"). With the control character, 201234550012504 is 2012345, 5, 001250, 4,
    // and only the third part is the price. An empty total means the code is no price barcode and
    // stays whole in the article field. An empty prefix would match every code, so it must be
    // passed over.
    const Caso casi[] = {
        {"13 characters: code and price digits", 1, 7, "20,", "", "S", "2012345001250", "2012345", "12,500"},
        {"control and check characters left out", 1, 7, "20,", "S", "S", "201234550012504", "2012345", "12,500"},
        {"digits as they stand", 1, 7, "20,", "", "N", "2012345001250", "2012345", "1.250,000"},
        {"second prefix", 1, 7, "21,20,", "", "S", "2012345000990", "2012345", "9,900"},
        {"an empty item catches nothing", 1, 7, ",21,", "", "S", "2012345001250", "2012345001250", ""},
        {"not longer than the article part", 1, 7, "20,", "", "S", "2012345", "2012345", ""},
        {"no price digits between control and check", 1, 7, "20,", "S", "S", "201234567", "201234567", ""},
        {"search by code", 0, 7, "20,", "", "S", "2012345001250", "2012345001250", ""},
        {"price barcodes off", 1, 0, "20,", "", "S", "2012345001250", "2012345001250", ""},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // Each case sets all these globals before typing, so none keeps a value from the case
        // before.
        giTipoRic = c.tipoRic;
        giCodPrezLung = short(c.lung);
        gsCodPrezInizio = QString::fromUtf8(c.prefissi);
        gsCodPrezCarContr = QString::fromUtf8(c.controllo);
        gsVirgolaVirtualeBil = QString::fromUtf8(c.virgola);
        gsQtaDef.clear();
        Esci(30);
        for (int n : {20, 30, 60, 70})
            w.txt(n)->clear();
        w.txt(90)->setText(QStringLiteral("5"));
        Entra(20);
        QTest::keyClicks(w.txt(20), QString::fromUtf8(c.codice));
        // Return ends the scan and moves the focus on, so the code is handled without a call to
        // Esci.
        QTest::keyClick(w.txt(20), Qt::Key_Return);
        EXPECT_NE(w.focusWidget(), w.txt(20));
        EXPECT_EQ(T(20), QString::fromUtf8(c.articolo));
        EXPECT_EQ(T(70), QString::fromUtf8(c.totale));
        if (*c.totale) {
            // The quantity 1, the discounts emptied, the unit price worked back from the total.
            EXPECT_EQ(FunzGen::ANumero(T(30)), 1);
            EXPECT_EQ(T(90), QString());
            // With quantity 1 and no discount, the unit price worked back must equal the total.
            EXPECT_EQ(FunzGen::ANumero(T(60)), FunzGen::ANumero(T(70)));
        }
    }
}

TEST_P(EventiCampi, ADatabaseErrorDuringALeaveIsShownAndTheWindowLives)
{
    auto &w = Davanti();
    w.txt(20)->setText(QStringLiteral("2012345"));
    // Dropped once the window is open, so that the failing query is the unit look-up made on
    // leaving field 140.
    Esegui("DROP TABLE UnitaMisura");
    QString testo;
    // The answer must be ready before the leave, which opens the error box; the text of the box
    // ends up in testo.
    Risposta(QString(), &testo);
    w.txt(140)->setEnabled(true);
    Entra(140);
    QTest::keyClicks(w.txt(140), QStringLiteral("CF"));
    Esci();
    EXPECT_FALSE(testo.isEmpty());
    EXPECT_TRUE(w.mbErroreUscita);
    // The field keeps what was typed and the window goes on.
    EXPECT_EQ(T(140), QStringLiteral("CF"));
    EXPECT_TRUE(w.isVisible());
    // Entering another field after the error shows that focus changes still work.
    Entra(60);
    EXPECT_EQ(w.focusWidget(), w.txt(60));
}

// Each test runs once per backend and carries its name, so the SQL in the tests must be valid on
// all of them.
INSTANTIATE_TEST_SUITE_P(Backends, EventiCampi, ::testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace

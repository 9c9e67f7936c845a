// Typing into the real lines window's article, description and quantity fields, whose plain
// characters and shortcut questions are answered by the window's own filter: every way a
// cashier's keyboard or input method brings text gives the field the same text as a plain
// QLineEdit of the same length and validator, and the line saved after it is the line saved
// from the plain field's text.
#include "RigaDiProva.h"

#include "common/Globali.h"
#include "platform/finestre/ColoreBGR.h"
#include "platform/finestre/SfondoControllo.h"
#include "platform/finestre/TestoContenuto.h"
#include "platform/dati/RecDat.h"

#include <QClipboard>
#include <QFontMetrics>
#include <QScopeGuard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QSet>

namespace {

QString U(const char *testo) { return QString::fromUtf8(testo); }

void Tasto(QWidget *w, Qt::Key tasto, const QString &testo, Qt::KeyboardModifiers modificatori = Qt::NoModifier)
{
    QTest::sendKeyEvent(QTest::Click, w, tasto, testo, modificatori);
}

// One way of typing, from the field's text with the cursor at its end.
struct Battitura {
    const char *nome;
    std::function<void(QLineEdit *)> esegui;
};

std::vector<Battitura> Battiture()
{
    return {
        {"grave e", [](QLineEdit *e) { Tasto(e, Qt::Key_Egrave, U("è")); }},
        {"euro sign with AltGr", [](QLineEdit *e) { Tasto(e, Qt::Key(0x20ac), U("€"), Qt::GroupSwitchModifier); }},
        {"dead key then a letter",
         [](QLineEdit *e) {
             Tasto(e, Qt::Key_Dead_Grave, QString());
             Tasto(e, Qt::Key_A, U("à"));
         }},
        {"input method: composing, then the commit",
         [](QLineEdit *e) {
             QInputMethodEvent componi(U("e"), {});
             QApplication::sendEvent(e, &componi);
             QInputMethodEvent conferma;
             conferma.setCommitString(U("é"));
             QApplication::sendEvent(e, &conferma);
         }},
        {"combining accent",
         [](QLineEdit *e) {
             Tasto(e, Qt::Key_E, U("e"));
             Tasto(e, Qt::Key(0x301), U("\u0301"));
         }},
        {"selection replaced by a character",
         [](QLineEdit *e) {
             e->setSelection(0, 1);
             Tasto(e, Qt::Key_7, U("7"));
         }},
        {"paste over a selection, past the maximum length",
         [](QLineEdit *e) {
             const int lunghezza = std::min(e->maxLength(), 60) + 8;
             QGuiApplication::clipboard()->setText(QString(lunghezza, u'9'));
             e->setSelection(1, 1);
             QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
         }},
        {"typed then undone",
         [](QLineEdit *e) {
             QTest::keyClicks(e, QStringLiteral("45"));
             QTest::keyClick(e, Qt::Key_Z, Qt::ControlModifier);
         }},
    };
}

// The same typing into a plain QLineEdit like the field: its length, validator and text.
QString ComePiano(const QLineEdit *campo, const QString &iniziale, const Battitura &b)
{
    QWidget finestra;
    auto *piano = new QLineEdit(&finestra);
    piano->setMaxLength(campo->maxLength());
    piano->setValidator(campo->validator());
    piano->setText(iniziale);
    finestra.show();
    QApplication::setActiveWindow(&finestra);
    piano->setFocus();
    b.esegui(piano);
    return piano->text();
}

class Digitazione : public RigaDiProva {
protected:
    // The window in front, its field entered as the cashier enters it.
    QLineEdit *Entra(frmVendulDett &w, int campo)
    {
        w.activateWindow();
        QCoreApplication::processEvents();
        QLineEdit *e = w.txt(campo);
        e->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(w.focusWidget(), e) << "field " << campo << " focus on "
                                      << (w.focusWidget() ? w.focusWidget()->objectName().toStdString() + " " +
                                                                 w.focusWidget()->property("Index").toString().toStdString()
                                                           : std::string("none"));
        return e;
    }
};

TEST_P(Digitazione, EachFieldTakesTheTextAPlainFieldTakes)
{
    for (const int campo : {20, 23, 30}) {
        for (const Battitura &b : Battiture()) {
            SCOPED_TRACE(std::string("field ") + std::to_string(campo) + ", " + b.nome);
            auto &w = Apri();
            QLineEdit *e = Entra(w, campo);
            e->setText(QStringLiteral("12"));
            const QString atteso = ComePiano(e, QStringLiteral("12"), b);
            Entra(w, campo);
            b.esegui(e);
            EXPECT_EQ(e->text(), atteso);
            f.reset();
        }
    }
    // The leaves of the article and quantity fields are not run, but nothing else may have asked.
    EXPECT_TRUE(inattesi.isEmpty()) << inattesi.join(u'\n').toStdString();
}

// A shop where a line is accepted: a department with its VAT and revenue account, a unit and
// a price list. Every article sold is in department 3 at 2,50.
const char *kNegozio[] = {
    "INSERT INTO TabIva (Iva, Descrizione, Aliquota) VALUES ('22', 'Ordinaria', 22)",
    "INSERT INTO Reparti (Reparto, Descrizione, Iva, GruppoMerVen, MastroMerVen, ContoMerVen) VALUES "
    "(3, 'Cartoleria', '22', '04', '02', '000003')",
    "INSERT INTO UnitaMisura (UM, Descrizione) VALUES ('PZ', 'Pezzi')",
    "INSERT INTO PianoConti (Gruppo, Mastro, Conto, Tipo, Descrizione) VALUES "
    "('04', '02', '000003', '1', 'Ricavi cartoleria'), ('04', '02', '000090', '1', 'Ricavi vari')",
    "INSERT INTO Listini (Listino, Descrizione, Moneta, Ivato, Sconto, ScoSomSost) VALUES "
    "('L1', 'Banco', 'Euro', 'S', '', 'S'), ('L0', 'Base', 'Euro', 'S', '', 'S')",
};

// The revenue account the header hands over, for a line whose department names none ("Ricavi
// vari").
void ContoMerci(frmVendulDett &x)
{
    x.osGruppoMer = QStringLiteral("04");
    x.osMastroMer = QStringLiteral("02");
    x.osContoMer = QStringLiteral("000090");
}

// The columns of a saved line that its fields decide.
const QStringList kColonne = {"Articolo", "Descrizione", "Qta", "ValUnitario", "ValUnitarioScont", "ValTotale",
                              "ScontoTot", "Iva", "PercIva", "UM", "GruppoVen", "MastroVen", "ContoVen",
                              "ValLire", "ValEuro"};

class RigaDigitata : public Digitazione {
protected:
    void SetUp() override
    {
        Digitazione::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char *s : kNegozio)
            Esegui(s);
        Vendibile(QStringLiteral("A1"));
    }
    // An article of that code, priced on the list (once).
    void Vendibile(const QString &codice)
    {
        if (!venduti.contains(codice))
            for (const QString &sql :
                 {QStringLiteral("INSERT INTO Articoli (Articolo, Descrizione, Reparto, ArtUM, ArtUMVen, FatConVen) "
                                 "VALUES (%1, 'Vite', 3, 'PZ', 'PZ', 1)"),
                  QStringLiteral("INSERT INTO ArtListini (Articolo, Listino, Livello1, Livello2, DataInizio, DataFine, "
                                 "Prezzo, PrezzoLire, Sconto, ScoSomSost) VALUES (%1, 'L1', '~ç~', '~ç~', "
                                 "'2024-01-01', '9999-12-31', 2.5, 0, '', 'M')")})
                Esegui(sql.arg(FunzGen::LetteraleSql(codice, FunzGen::TvTesto)));
        venduti.insert(codice);
    }
    // A line entered field by field as the window leads the cashier (article A1, quantity 3) and
    // saved by hand, except that the field `campo`, holding "12", gets its text from `scrivi`.
    // A description is typed only on a line without article code: for the description the line
    // is a manual one (no article, quantity 3, then back to the description). The save's answer
    // and the saved line's columns.
    std::pair<QString, QVariantMap> Salvata(int campo, const std::function<void(frmVendulDett &, QLineEdit *)> &scrivi)
    {
        Esegui("DELETE FROM VenduliniDett");
        auto &w = Apri(ContoMerci);
        for (const int i : {20, 30, 23}) {
            if (i == 23 && campo != 23)
                continue;
            QLineEdit *e = Entra(w, i);
            if (i == campo) {
                e->setText(QStringLiteral("12"));
                scrivi(w, e);
            } else if (i == 30 || (i == 20 && campo != 23)) {
                e->setText(i == 20 ? QStringLiteral("A1") : QStringLiteral("3"));
            }
        }
        Entra(w, 30);
        const QString esito = w.ButtonComando(QStringLiteral("Salva")).toString();
        const QVariantMap riga = Riga(QStringLiteral("VenduliniDett"), kColonne);
        f.reset();
        return {esito, riga};
    }

    QSet<QString> venduti;
};

QString Colonne(const QVariantMap &riga)
{
    QStringList testo;
    for (auto i = riga.cbegin(); i != riga.cend(); ++i)
        testo << i.key() + u'=' + i.value().toString();
    return testo.join(u' ');
}

TEST_P(RigaDigitata, EachFieldSavesTheLineAPlainFieldSaves)
{
    QMap<int, int> salvate;
    for (const int campo : {20, 23, 30}) {
        for (const Battitura &b : Battiture()) {
            SCOPED_TRACE(std::string("field ") + std::to_string(campo) + ", " + b.nome);
            QString atteso;
            const auto [esito, digitata] = Salvata(campo, [&](frmVendulDett &w, QLineEdit *e) {
                atteso = ComePiano(e, e->text(), b);
                if (campo == 20)
                    Vendibile(atteso);
                Entra(w, campo);
                e->setCursorPosition(int(e->text().size()));
                b.esegui(e);
                EXPECT_EQ(e->text(), atteso);
            });
            const auto [esitoPiano, piana] =
                Salvata(campo, [&](frmVendulDett &, QLineEdit *e) { e->setText(atteso); });
            // A text the field refuses is refused alike.
            EXPECT_EQ(esito, esitoPiano);
            // A line without article code is not saved: its article is mandatory.
            if (campo == 23)
                EXPECT_EQ(esito, QStringLiteral("Il campo Articolo è obbligatorio"));
            EXPECT_EQ(Colonne(digitata), Colonne(piana));
            if (!esito.isEmpty())
                continue;
            ++salvate[campo];
            // The typed text reached the line.
            if (campo == 20)
                EXPECT_EQ(digitata.value(QStringLiteral("Articolo")).toString(), atteso);
            else if (campo == 23)
                EXPECT_EQ(digitata.value(QStringLiteral("Descrizione")).toString(), atteso);
            else
                EXPECT_EQ(digitata.value(QStringLiteral("Qta")).toDouble(), FunzGen::ANumero(atteso));
        }
    }
    // Every typed code makes a line; of the quantities, those a plain field also gives as a
    // number (a digit over the selection, an undone typing).
    const int battiture = int(Battiture().size());
    EXPECT_EQ(salvate.value(20), battiture);
    EXPECT_EQ(salvate.value(30), 2);
}

// A number typed over the quantity or the unit price is one number: what the field shows, the
// amount worked out from it (the window's, the cashier does not type it) and the saved line
// agree, or the text is refused where it is typed and the line with it. Article A1 at 2,500
// (three decimals), quantities and totals at two; the other field holds quantity 3 or the list
// price.
TEST_P(RigaDigitata, ANumberTypedIsShownComputedAndSavedAlike)
{
    struct Caso {
        int campo;
        const char *testo;
        const char *mostrato; // nullptr: refused
        const char *qta, *unitario, *totale;
        const char *messaggio; // when refused: what the status bar begins with
    };
    const char *nonValido = "Campo numerico Quantità: valore non valido";
    const char *prezzoNonValido = "Campo numerico Prezzo: valore non valido";
    const char *cifre = "Il campo Quantità ammette al massimo";
    const Caso casi[] = {
        {30, "1.5", "1,50", "1,5", "2,5", "3,75", nullptr},
        {30, "1,5", "1,50", "1,5", "2,5", "3,75", nullptr},
        {30, "12.50", "12,50", "12,5", "2,5", "31,25", nullptr},
        {30, "1.500", "1.500,00", "1500", "2,5", "3750", nullptr},
        {30, "1.234,5", "1.234,50", "1234,5", "2,5", "3086,25", nullptr},
        // Rounded to the field's decimals before the amount: 1,01 × 2,5, not 1,005 × 2,5.
        {30, "1,005", "1,01", "1,01", "2,5", "2,53", nullptr},
        {30, "1..5", nullptr, "", "", "", nonValido},
        {30, "1e5", nullptr, "", "", "", nonValido},
        {30, "2x", nullptr, "", "", "", nonValido},
        {30, "8001234000110", nullptr, "", "", "", cifre},
        {30, "99999999999", nullptr, "", "", "", cifre},
        {60, "1.5", "1,500", "3", "1,5", "4,5", nullptr},
        {60, "12.50", "12,500", "3", "12,5", "37,5", nullptr},
        // Within the price's three decimals the point is the decimal point.
        {60, "1.500", "1,500", "3", "1,5", "4,5", nullptr},
        {60, "1.234,5", "1.234,500", "3", "1234,5", "3703,5", nullptr},
        {60, "1,0055", "1,006", "3", "1,006", "3,02", nullptr},
        {60, "1..5", nullptr, "", "", "", prezzoNonValido},
        {60, "1e5", nullptr, "", "", "", prezzoNonValido},
        {60, "999999999999", nullptr, "", "", "", "Il campo Prezzo ammette al massimo 11 cifre intere"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::to_string(c.campo) + " <- " + c.testo);
        Esegui("DELETE FROM VenduliniDett");
        auto &w = Apri(ContoMerci);
        Entra(w, 20)->setText(QStringLiteral("A1"));
        Entra(w, 30)->setText(QStringLiteral("3"));
        Entra(w, 60);
        Entra(w, 30);
        QLineEdit *e = Entra(w, c.campo);
        e->selectAll();
        QTest::keyClicks(e, QString::fromUtf8(c.testo));
        // Left for a field without a hint of its own, which would take the message's place.
        const int altro = c.campo == 30 ? 80 : 30;
        Entra(w, altro);
        if (!c.mostrato) {
            // Kept as typed, in the error colour, with the reason; the line is not saved.
            EXPECT_EQ(T(c.campo), QString::fromUtf8(c.testo));
            EXPECT_TRUE(ColoreBGR::Uguali(SfondoControllo::Leggi(w.txt(c.campo)), glColErrore));
            EXPECT_TRUE(Messaggio().startsWith(QString::fromUtf8(c.messaggio))) << Messaggio().toStdString();
            EXPECT_FALSE(w.ButtonComando(QStringLiteral("Salva")).toString().isEmpty());
            EXPECT_EQ(Righe(QStringLiteral("VenduliniDett")), 0);
            f.reset();
            continue;
        }
        // Entered and left again: it shows what it was left with.
        Entra(w, c.campo);
        Entra(w, altro);
        EXPECT_EQ(T(c.campo), QString::fromUtf8(c.mostrato));
        EXPECT_EQ(FunzGen::ANumero(T(30)), FunzGen::ANumero(QString::fromUtf8(c.qta)));
        EXPECT_EQ(FunzGen::ANumero(T(60)), FunzGen::ANumero(QString::fromUtf8(c.unitario)));
        EXPECT_EQ(FunzGen::ANumero(T(70)), FunzGen::ANumero(QString::fromUtf8(c.totale)));
        const QString esito = w.ButtonComando(QStringLiteral("Salva")).toString();
        EXPECT_EQ(esito, QString());
        const QVariantMap riga = Riga(QStringLiteral("VenduliniDett"), kColonne);
        EXPECT_DOUBLE_EQ(riga.value(QStringLiteral("Qta")).toDouble(), FunzGen::ANumero(QString::fromUtf8(c.qta)));
        EXPECT_DOUBLE_EQ(riga.value(QStringLiteral("ValUnitario")).toDouble(), FunzGen::ANumero(QString::fromUtf8(c.unitario)));
        EXPECT_DOUBLE_EQ(riga.value(QStringLiteral("ValTotale")).toDouble(), FunzGen::ANumero(QString::fromUtf8(c.totale)));
        // The register's row is quantity × discounted price: it adds up to the saved total
        // when the total was worked out from them.
        EXPECT_DOUBLE_EQ(FunzGen::Arrotonda(riga.value(QStringLiteral("Qta")).toDouble() *
                                                riga.value(QStringLiteral("ValUnitarioScont")).toDouble(),
                                            QStringLiteral("A"), 1, -2),
                         riga.value(QStringLiteral("ValTotale")).toDouble());
        f.reset();
    }
}

// The default quantity as the header hands it over from the setting "0.5": every new line
// starts at half a piece, priced and saved as half a piece.
TEST_P(RigaDigitata, TheDefaultQuantityIsTheNumberItsSettingWrites)
{
    const QString prima = gsQtaDef;
    const auto ripristina = qScopeGuard([&] { gsQtaDef = prima; });
    gsQtaDef = QStringLiteral("0,5");
    Esegui("DELETE FROM VenduliniDett");
    auto &w = Apri(ContoMerci);
    EXPECT_EQ(T(30), QStringLiteral("0,50"));
    Entra(w, 20)->setText(QStringLiteral("A1"));
    Entra(w, 60);
    EXPECT_EQ(T(30), QStringLiteral("0,50"));
    EXPECT_EQ(T(70), QStringLiteral("1,25"));
    EXPECT_EQ(w.ButtonComando(QStringLiteral("Salva")).toString(), QString());
    const QVariantMap riga = Riga(QStringLiteral("VenduliniDett"), kColonne);
    EXPECT_DOUBLE_EQ(riga.value(QStringLiteral("Qta")).toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(riga.value(QStringLiteral("ValTotale")).toDouble(), 1.25);
}

// A barcode scanned into the quantity is refused there; the quantity mended, the packages the
// window works out from it (hidden from the cashier) follow it, and the line is saved. Packages
// the cashier's quantity gave follow each mended quantity; without pieces per package none.
TEST_P(RigaDigitata, TheMendedQuantityTakesItsPackagesAlongAndTheLineIsSaved)
{
    Esegui("INSERT INTO Articoli (Articolo, Descrizione, Reparto, ArtUM, ArtUMVen, FatConVen, PezziPerConf) "
           "VALUES ('B6', 'Bulloni', 3, 'PZ', 'PZ', 1, 6)");
    Esegui("INSERT INTO ArtListini (Articolo, Listino, Livello1, Livello2, DataInizio, DataFine, Prezzo, PrezzoLire, "
           "Sconto, ScoSomSost) VALUES ('B6', 'L1', '~ç~', '~ç~', '2024-01-01', '9999-12-31', 2.5, 0, '', 'M')");
    struct Caso {
        const char *nome;
        const char *articolo;
        std::vector<const char *> quantita; // typed in turn, the last one mended for good
        const char *qta, *colli;
    };
    const Caso casi[] = {
        {"a barcode, then 1", "B6", {"8001234000110", "1"}, "1", "1"},
        {"a large quantity, then 10", "B6", {"99999", "10"}, "10", "2"},
        {"13, then 5", "B6", {"13", "5"}, "5", "1"},
        {"no pieces per package", "A1", {"8001234000110", "4"}, "4", ""},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Esegui("DELETE FROM VenduliniDett");
        auto &w = Apri(ContoMerci);
        Entra(w, 20)->setText(QString::fromUtf8(c.articolo));
        for (const char *q : c.quantita) {
            QLineEdit *e = Entra(w, 30);
            e->selectAll();
            QTest::keyClicks(e, QString::fromUtf8(q));
            Entra(w, 60);
        }
        EXPECT_FALSE(ColoreBGR::Uguali(SfondoControllo::Leggi(w.txt(30)), glColErrore));
        EXPECT_EQ(FunzGen::ANumero(T(30)), FunzGen::ANumero(QString::fromUtf8(c.qta)));
        EXPECT_EQ(T(40), QString::fromUtf8(c.colli));
        EXPECT_EQ(w.ButtonComando(QStringLiteral("Salva")).toString(), QString());
        RecDat rd;
        const QString h = rd.Apri(goDbase, gsNomeDb, QString(), QStringLiteral("SELECT Qta, Colli FROM VenduliniDett"), false, 4);
        ASSERT_FALSE(rd.Vuoto(h));
        EXPECT_EQ(FunzGen::ANumero(rd.LeggiCampo(h, QStringLiteral("Qta"))), FunzGen::ANumero(QString::fromUtf8(c.qta)));
        EXPECT_EQ(FunzGen::ANumero(rd.LeggiCampo(h, QStringLiteral("Colli"))), FunzGen::ANumero(QString::fromUtf8(c.colli)));
        rd.Chiudi(h);
        f.reset();
    }
}

// The amount the cashier cannot reach is worked out from what they type: a quantity and price
// whose amount the line cannot hold are refused where they are typed, with the amount's limit,
// and once mended the amount follows and the line is saved.
TEST_P(RigaDigitata, AnAmountBeyondItsFieldRefusesTheFieldTypedUntilMended)
{
    Esegui("DELETE FROM VenduliniDett");
    auto &w = Apri(ContoMerci);
    Entra(w, 20)->setText(QStringLiteral("A1"));
    auto digita = [&](int campo, const char *testo) {
        QLineEdit *e = Entra(w, campo);
        e->selectAll();
        QTest::keyClicks(e, QString::fromUtf8(testo));
        Entra(w, campo == 30 ? 60 : 30);
    };
    digita(30, "9999999");
    digita(60, "999999");
    EXPECT_TRUE(ColoreBGR::Uguali(SfondoControllo::Leggi(w.txt(60)), glColErrore));
    EXPECT_TRUE(Messaggio().startsWith(QStringLiteral("Il campo Importo ammette al massimo"))) << Messaggio().toStdString();
    // No amount beside the refused price; the save says why it was refused.
    EXPECT_EQ(T(70), QString());
    EXPECT_EQ(w.ButtonComando(QStringLiteral("Salva")).toString(),
              QStringLiteral("Il campo Importo ammette al massimo 12 cifre intere"));
    // The quantity mended: the amount fits, the price is valid again.
    digita(30, "1");
    EXPECT_FALSE(ColoreBGR::Uguali(SfondoControllo::Leggi(w.txt(60)), glColErrore));
    EXPECT_EQ(T(70), QStringLiteral("999.999,00"));
    digita(60, "10");
    EXPECT_FALSE(ColoreBGR::Uguali(SfondoControllo::Leggi(w.txt(60)), glColErrore));
    EXPECT_FALSE(ColoreBGR::Uguali(SfondoControllo::Leggi(w.txt(70)), glColErrore));
    EXPECT_EQ(T(70), QStringLiteral("10,00"));
    EXPECT_EQ(w.ButtonComando(QStringLiteral("Salva")).toString(), QString());
    EXPECT_EQ(Righe(QStringLiteral("VenduliniDett")), 1);
}

// A field refused at the save is named by the caption the cashier reads beside it, never by
// its column, with the rule it was refused by.
TEST_P(RigaDigitata, ARefusalNamesTheFieldsCaption)
{
    const struct {
        int campo;
        const char *testo, *didascalia, *atteso;
    } casi[] = {
        {80, "1x", "Sconto Totale", "Valore non valido nel campo Sconto Totale: Sconto non valido"},
        {30, "2x", "Quantità", "Campo numerico Quantità: valore non valido"},
        {60, "1e5", "Prezzo", "Campo numerico Prezzo: valore non valido"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.didascalia);
        Esegui("DELETE FROM VenduliniDett");
        auto &w = Apri(ContoMerci);
        Entra(w, 20)->setText(QStringLiteral("A1"));
        Entra(w, 30)->setText(QStringLiteral("3"));
        Entra(w, 60)->setText(QStringLiteral("2"));
        QLineEdit *e = Entra(w, c.campo);
        e->selectAll();
        QTest::keyClicks(e, QString::fromUtf8(c.testo));
        Entra(w, c.campo == 30 ? 60 : 30);
        ASSERT_TRUE(ColoreBGR::Uguali(SfondoControllo::Leggi(w.txt(c.campo)), glColErrore));
        EXPECT_EQ(w.ButtonComando(QStringLiteral("Salva")).toString(), QString::fromUtf8(c.atteso));
        EXPECT_EQ(Righe(QStringLiteral("VenduliniDett")), 0);
        f.reset();
    }
}

// A save refused for several fields names them all, each by its caption with its rule, in the
// fields' order (its answer one a line, the message bar one after the other), not the next one
// only once the one before is mended; the keyboard goes to the first.
TEST_P(RigaDigitata, ARefusedSaveNamesEveryRefusedField)
{
    struct Rifiuto {
        int campo;
        const char *testo;
    };
    const struct {
        const char *nome;
        std::vector<Rifiuto> rifiuti;
        QStringList motivi;
        int primo;
    } casi[] = {
        {"quantity and total discount",
         {{30, "2x"}, {80, "1x"}},
         {QStringLiteral("Campo numerico Quantità: valore non valido"),
          QStringLiteral("Valore non valido nel campo Sconto Totale: Sconto non valido")},
         30},
        {"price and total discount, the discount typed first",
         {{80, "1x"}, {60, "1e5"}},
         {QStringLiteral("Campo numerico Prezzo: valore non valido"),
          QStringLiteral("Valore non valido nel campo Sconto Totale: Sconto non valido")},
         60},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        Esegui("DELETE FROM VenduliniDett");
        auto &w = Apri(ContoMerci);
        Entra(w, 20)->setText(QStringLiteral("A1"));
        Entra(w, 30)->setText(QStringLiteral("3"));
        Entra(w, 60)->setText(QStringLiteral("2"));
        for (const Rifiuto &r : c.rifiuti) {
            QLineEdit *e = Entra(w, r.campo);
            e->selectAll();
            QTest::keyClicks(e, QString::fromUtf8(r.testo));
            Entra(w, r.campo == 30 ? 20 : 30);
            ASSERT_TRUE(ColoreBGR::Uguali(SfondoControllo::Leggi(w.txt(r.campo)), glColErrore)) << r.campo;
        }
        EXPECT_EQ(w.ButtonComando(QStringLiteral("Salva")).toString(), c.motivi.join(QStringLiteral("\r\n")));
        EXPECT_EQ(Messaggio(), c.motivi.join(QStringLiteral(" - ")));
        EXPECT_EQ(QApplication::focusWidget(), w.txt(c.primo));
        EXPECT_EQ(Righe(QStringLiteral("VenduliniDett")), 0);
        f.reset();
    }
}

// A quantity field takes every whole digit its column stores (10 digits, the quantity decimals
// among them), whatever the width of its box, and shows such a number whole; one digit more is
// refused with the whole digits it takes, where it is typed and again at the save, and leaves no
// amount beside it. At 0, 2 and 3 quantity decimals.
TEST_P(RigaDigitata, TheQuantityTakesTheWholeDigitsItsColumnStores)
{
    const struct {
        int decimali;
        const char *preso, *mostrato, *rifiutato;
    } casi[] = {
        {0, "1234567890", "1.234.567.890", "12345678901"},
        {2, "12345678", "12.345.678,00", "123456789"},
        {3, "1234567", "1.234.567,000", "12345678"},
        // A barcode scanned into the quantity.
        {3, "1234567", "1.234.567,000", "8001234000110"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(std::to_string(c.decimali) + " decimals, " + c.rifiutato);
        giNumDecQta = c.decimali;
        QorendaUtil::FormatiQuantita();
        const QString cifre = QStringLiteral("Il campo Quantità ammette al massimo %1 cifre intere").arg(10 - c.decimali);
        Esegui("DELETE FROM VenduliniDett");
        auto &w = Apri(ContoMerci);
        Entra(w, 20)->setText(QStringLiteral("A1"));
        QLineEdit *qta = Entra(w, 30);
        auto digita = [&](const char *testo) {
            Entra(w, 30)->selectAll();
            QTest::keyClicks(qta, QString::fromUtf8(testo));
            Entra(w, 80);
        };
        auto intero = [qta] {
            return QFontMetrics(qta->font()).horizontalAdvance(qta->text()) <= TestoContenuto::Spazio(qta);
        };
        // Refused: kept as typed and shown whole, red, the reason on the bar and at the save, no
        // amount beside it.
        digita("3");
        ASSERT_EQ(FunzGen::ANumero(T(70)), 7.5);
        digita(c.rifiutato);
        EXPECT_EQ(T(30), QString::fromUtf8(c.rifiutato));
        EXPECT_TRUE(intero());
        EXPECT_TRUE(ColoreBGR::Uguali(SfondoControllo::Leggi(qta), glColErrore));
        EXPECT_EQ(Messaggio(), cifre);
        EXPECT_EQ(T(70), QString());
        EXPECT_EQ(w.ButtonComando(QStringLiteral("Salva")).toString(), cifre);
        EXPECT_EQ(Righe(QStringLiteral("VenduliniDett")), 0);
        // All the whole digits the column stores: taken, shown whole, priced and saved.
        digita(c.preso);
        EXPECT_FALSE(ColoreBGR::Uguali(SfondoControllo::Leggi(qta), glColErrore));
        EXPECT_EQ(T(30), QString::fromUtf8(c.mostrato));
        EXPECT_TRUE(intero());
        EXPECT_EQ(FunzGen::ANumero(T(70)), FunzGen::Arrotonda(FunzGen::ANumero(QString::fromUtf8(c.preso)) * 2.5,
                                                               QStringLiteral("A"), 1, -2));
        EXPECT_EQ(w.ButtonComando(QStringLiteral("Salva")).toString(), QString());
        const QVariantMap riga = Riga(QStringLiteral("VenduliniDett"), kColonne);
        EXPECT_DOUBLE_EQ(riga.value(QStringLiteral("Qta")).toDouble(), FunzGen::ANumero(QString::fromUtf8(c.preso)));
        f.reset();
    }
}

// The packages follow the quantity, and "Colli" stores 6 whole digits: a quantity whose packages
// do not fit is refused in "Quantità", with the most it takes there (its whole digits at one
// piece a package), where it is typed and at the save, and no amount beside it; the most it
// takes is priced and saved with its packages. At three quantity decimals.
TEST_P(RigaDigitata, AQuantityTakesWhatItsPackagesHold)
{
    giNumDecQta = 3;
    QorendaUtil::FormatiQuantita();
    const struct {
        const char *articolo;
        int pezzi;
        const char *rifiutato, *mostrato, *preso, *perche;
        double colli;
    } casi[] = {
        {"P1", 1, "9999999,999", "9.999.999,999", "999999", "Il campo Quantità ammette al massimo 6 cifre intere",
         999999},
        {"P6", 6, "5999994,5", "5.999.994,500", "5999994",
         "Il campo Quantità ammette al massimo 5.999.994 (999.999 colli da 6)", 999999},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.articolo);
        const QString codice = FunzGen::LetteraleSql(QString::fromUtf8(c.articolo), FunzGen::TvTesto);
        Esegui(QStringLiteral("INSERT INTO Articoli (Articolo, Descrizione, Reparto, ArtUM, ArtUMVen, FatConVen, "
                              "PezziPerConf) VALUES (%1, 'Vite', 3, 'PZ', 'PZ', 1, %2)")
                   .arg(codice)
                   .arg(c.pezzi));
        Esegui(QStringLiteral("INSERT INTO ArtListini (Articolo, Listino, Livello1, Livello2, DataInizio, DataFine, "
                              "Prezzo, PrezzoLire, Sconto, ScoSomSost) VALUES (%1, 'L1', '~ç~', '~ç~', '2024-01-01', "
                              "'9999-12-31', 2.5, 0, '', 'M')")
                   .arg(codice));
        Esegui("DELETE FROM VenduliniDett");
        auto &w = Apri(ContoMerci);
        Entra(w, 20)->setText(QString::fromUtf8(c.articolo));
        QLineEdit *qta = Entra(w, 30);
        auto digita = [&](const char *testo) {
            Entra(w, 30)->selectAll();
            QTest::keyClicks(qta, QString::fromUtf8(testo));
            Entra(w, 80);
        };
        digita("3");
        ASSERT_EQ(FunzGen::ANumero(T(70)), 7.5);
        digita(c.rifiutato);
        const QString perche = QString::fromUtf8(c.perche);
        EXPECT_EQ(T(30), QString::fromUtf8(c.mostrato));
        EXPECT_TRUE(ColoreBGR::Uguali(SfondoControllo::Leggi(qta), glColErrore));
        EXPECT_EQ(Messaggio(), perche);
        EXPECT_EQ(T(70), QString());
        EXPECT_EQ(w.ButtonComando(QStringLiteral("Salva")).toString(), perche);
        EXPECT_EQ(Righe(QStringLiteral("VenduliniDett")), 0);
        digita(c.preso);
        EXPECT_FALSE(ColoreBGR::Uguali(SfondoControllo::Leggi(qta), glColErrore));
        EXPECT_EQ(FunzGen::ANumero(T(70)), FunzGen::ANumero(QString::fromUtf8(c.preso)) * 2.5);
        EXPECT_EQ(w.ButtonComando(QStringLiteral("Salva")).toString(), QString());
        const QVariantMap riga = Riga(QStringLiteral("VenduliniDett"), {QStringLiteral("Qta"), QStringLiteral("Colli")});
        EXPECT_DOUBLE_EQ(riga.value(QStringLiteral("Qta")).toDouble(), FunzGen::ANumero(QString::fromUtf8(c.preso)));
        EXPECT_DOUBLE_EQ(riga.value(QStringLiteral("Colli")).toDouble(), c.colli);
        f.reset();
    }
}

// While the quantity or the price is refused or empty, the amount worked out from them shows
// nothing; mended, it follows again.
TEST_P(RigaDigitata, ARefusedOrEmptiedFieldLeavesNoAmountBesideIt)
{
    const struct {
        int decimali;
        int campo;
        const char *testo, *mostrato; // nullptr: refused
    } casi[] = {
        {0, 30, "0,125", ""},        {3, 30, "99999,99", "99.999,990"}, {3, 30, "12345678", nullptr},
        {2, 30, "2x", nullptr},      {2, 30, "", ""},                  {2, 60, "1e5", nullptr},
        {2, 60, "999999999999", nullptr},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(std::to_string(c.decimali) + " decimals, field " + std::to_string(c.campo) + " <- " + c.testo);
        giNumDecQta = c.decimali;
        QorendaUtil::FormatiQuantita();
        Esegui("DELETE FROM VenduliniDett");
        auto &w = Apri(ContoMerci);
        Entra(w, 20)->setText(QStringLiteral("A1"));
        Entra(w, 30)->setText(QStringLiteral("4"));
        Entra(w, 60);
        Entra(w, 30);
        ASSERT_EQ(T(70), QStringLiteral("10,00"));
        QLineEdit *e = Entra(w, c.campo);
        e->selectAll();
        if (*c.testo)
            QTest::keyClicks(e, QString::fromUtf8(c.testo));
        else
            QTest::keyClick(e, Qt::Key_Delete);
        Entra(w, 80);
        EXPECT_EQ(ColoreBGR::Uguali(SfondoControllo::Leggi(e), glColErrore), c.mostrato == nullptr);
        if (c.mostrato)
            EXPECT_EQ(T(c.campo), QString::fromUtf8(c.mostrato));
        const bool vuoto = !c.mostrato || FunzGen::ANumero(QString::fromUtf8(c.mostrato)) == 0;
        if (vuoto) {
            EXPECT_EQ(T(70), QString());
            EXPECT_EQ(FunzGen::ANumero(L(300)), 0);
        } else {
            EXPECT_EQ(T(70), QStringLiteral("249.999,98"));
        }
        // Mended: the amount follows.
        QLineEdit *m = Entra(w, c.campo);
        m->selectAll();
        QTest::keyClicks(m, c.campo == 30 ? QStringLiteral("2") : QStringLiteral("3"));
        Entra(w, 80);
        EXPECT_EQ(T(70), c.campo == 30 ? QStringLiteral("5,00") : QStringLiteral("12,00"));
        f.reset();
    }
}

// A refusal's reason stays on the message bar when the cashier goes on with Tab: the next
// field's hint waits until the refused field is mended, and an emptied bar shows the reason
// again while the field stays refused.
TEST_P(RigaDigitata, ARefusalsReasonStaysOnTheBarUntilTheFieldIsMended)
{
    const QString aiuto = QStringLiteral("F2=rileggi prezzo; F3=cerca listini; F7=Scorpora/iva prezzo unitario");
    const struct {
        int decimali;
        const char *testo, *perche;
    } casi[] = {
        {2, "2x", "Campo numerico Quantità: valore non valido"},
        {3, "8001234000110", "Il campo Quantità ammette al massimo 7 cifre intere"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.testo);
        giNumDecQta = c.decimali;
        QorendaUtil::FormatiQuantita();
        Esegui("DELETE FROM VenduliniDett");
        auto &w = Apri(ContoMerci);
        Entra(w, 20)->setText(QStringLiteral("A1"));
        QLineEdit *qta = Entra(w, 30);
        qta->selectAll();
        QTest::keyClicks(qta, QString::fromUtf8(c.testo));
        // Tab: on to the price, whose hint waits.
        Entra(w, 60);
        EXPECT_EQ(Messaggio(), QString::fromUtf8(c.perche));
        // On again: the price's leave empties the bar, the reason comes back.
        Entra(w, 80);
        EXPECT_EQ(Messaggio(), QString::fromUtf8(c.perche));
        Entra(w, 60);
        EXPECT_EQ(Messaggio(), QString::fromUtf8(c.perche));
        EXPECT_EQ(T(30), QString::fromUtf8(c.testo));
        // Mended: the reason goes, the next field's hint shows.
        Entra(w, 30)->selectAll();
        QTest::keyClicks(qta, QStringLiteral("2"));
        Entra(w, 60);
        EXPECT_EQ(Messaggio(), aiuto);
        EXPECT_EQ(w.ButtonComando(QStringLiteral("Salva")).toString(), QString());
        f.reset();
    }
}

// The typing is the window's; the saved text is the same on either engine.
INSTANTIATE_TEST_SUITE_P(Backend, Digitazione, testing::Values(TestSupport::Backend::SQLite),
                         TestSupport::backendName);
INSTANTIATE_TEST_SUITE_P(Backend, RigaDigitata, testing::Values(TestSupport::Backend::SQLite),
                         TestSupport::backendName);

} // namespace

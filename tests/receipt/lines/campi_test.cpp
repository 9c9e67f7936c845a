// The line's small look-ups and field states: VAT rate, unit and account descriptions, the
// mandatory unit and factor, the barred terminal's lock, the gift combo and check boxes
// mirrored by their hidden fields.
#include "RigaDiProva.h"

#include "platform/finestre/CodiciTasto.h"
#include "platform/linpag/LinPag.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

class CampiRiga : public RigaDiProva {
protected:
    void SetUp() override
    {
        RigaDiProva::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Esegui("INSERT INTO TabIva (Iva, Descrizione, Aliquota) VALUES ('4M', 'Iva 4,5', 4.5), ('22', 'Iva 22', 22)");
        Esegui("INSERT INTO UnitaMisura (UM, Descrizione) VALUES ('PZ', 'Pezzi'), ('KG', 'Chilogrammi')");
        Esegui("INSERT INTO PianoConti (Gruppo, Mastro, Conto, Tipo, Descrizione) VALUES "
               "('04', '10', '000001', '1', 'Merci c/vendite'), ('04', '10', '000002', '3', 'Un cliente')");
    }
    bool Obbligatorio(int campo) { return f->ogLinPag()->Campi(f->msCampo[campo])->oiObblig; }
};

TEST_P(CampiRiga, VatUnitAndAccountLookUps)
{
    struct Caso {
        const char *iva;
        double perc;
        const char *testo135, *descr;
    };
    const Caso casi[] = {
        {"4M", 4.5, "4,5", "Iva 4,5"},
        {"22", 22, "22", "Iva 22"},
        {"XX", 0, "0", "** INESISTENTE **"}, // a code that does not exist: rate 0
    };
    auto &w = Apri();
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.iva);
        w.txt(130)->setText(QString::fromUtf8(c.iva));
        w.MostraIva();
        EXPECT_DOUBLE_EQ(w.odPercIva, c.perc);
        EXPECT_EQ(T(135), QString::fromUtf8(c.testo135));
        EXPECT_EQ(L(130), QString::fromUtf8(c.descr));
        EXPECT_EQ(w.osIva, QString::fromUtf8(c.iva));
    }

    // A manual line's typed unit becomes the line's own unit; a line with an article keeps its.
    w.txt(20)->clear();
    w.txt(140)->setText(QStringLiteral("KG"));
    w.MostraUM();
    EXPECT_EQ(L(140), QStringLiteral("Chilogrammi"));
    EXPECT_EQ(w.msUMArt, QStringLiteral("KG"));
    EXPECT_EQ(w.msUMAcq, QStringLiteral("KG"));
    EXPECT_EQ(w.msUMVen, QStringLiteral("KG"));
    w.txt(20)->setText(QStringLiteral("P10"));
    w.txt(140)->setText(QStringLiteral("PZ"));
    w.MostraUM();
    EXPECT_EQ(L(140), QStringLiteral("Pezzi"));
    EXPECT_EQ(w.msUMArt, QStringLiteral("KG"));

    // Revenue accounts only: a customer's code is no revenue account.
    w.txt(160)->setText(FunzGen::FormattaConto(QStringLiteral("0410000001")));
    w.MostraCRicavi();
    EXPECT_EQ(L(160), QStringLiteral("Merci c/vendite"));
    w.txt(160)->setText(FunzGen::FormattaConto(QStringLiteral("0410000002")));
    w.MostraCRicavi();
    EXPECT_EQ(L(160), QStringLiteral("** INESISTENTE **"));
}

TEST_P(CampiRiga, DescriptionAndMandatoryFields)
{
    struct Caso {
        const char *nome;
        const char *articolo;
        bool chiamata; // false: AbilDescArt, true: CampiObblig
        bool valore;
        bool descrAbil, umObblig, qtaObblig;
    };
    const Caso casi[] = {
        {"article given: description off, unit and factor needed", "P10", false, false, false, true, true},
        {"description on: unit and factor free", "P10", false, true, true, false, true},
        {"manual line: never unit nor factor", "", false, false, false, false, true},
        {"all mandatory off", "P10", true, false, false, false, false},
        {"all mandatory on, manual line", "", true, true, false, false, true},
        {"all mandatory on, article", "P10", true, true, false, true, true},
    };
    auto &w = Apri();
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        w.txt(20)->setText(QString::fromUtf8(c.articolo));
        w.AbilDescArt(false);
        w.CampiObblig(true);
        if (c.chiamata)
            w.CampiObblig(c.valore);
        else
            w.AbilDescArt(c.valore);
        EXPECT_EQ(w.txt(26)->isEnabled(), c.descrAbil);
        EXPECT_EQ(Obbligatorio(140), c.umObblig);
        EXPECT_EQ(Obbligatorio(150), c.umObblig);
        EXPECT_EQ(Obbligatorio(30), c.qtaObblig);
        EXPECT_EQ(Obbligatorio(130), c.qtaObblig);
    }
}

TEST_P(CampiRiga, BarredTerminalKeepsOnlyArticleDescriptionQuantityPackages)
{
    auto &w = Apri();
    for (QWidget *c : w.findChildren<QWidget *>())
        c->setEnabled(true);
    w.DisabCampiTerminale();
    for (int n : {20, 26, 30, 40})
        EXPECT_TRUE(w.txt(n)->isEnabled()) << n;
    for (int n : {60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160, 800, 810, 820})
        EXPECT_FALSE(w.txt(n)->isEnabled()) << n;
    for (int n : {830, 840})
        EXPECT_FALSE(w.Nota(n)->isEnabled()) << n;
    for (int n : {20, 60, 80, 130, 160})
        EXPECT_FALSE(w.ComHlp(n)->isEnabled()) << n;
    EXPECT_FALSE(w.cmb170->isEnabled());
    EXPECT_FALSE(w.che75->isEnabled());
    EXPECT_FALSE(w.che175->isEnabled());
    EXPECT_FALSE(w.ComTipoRic->isEnabled());
    // Outside the data pages: the level fields, the grid and the toolbar keep their state.
    for (int n : {21, 22}) {
        EXPECT_TRUE(w.txt(n)->isEnabled()) << n;
        EXPECT_TRUE(w.ComHlp(n)->isEnabled()) << n;
    }
    EXPECT_TRUE(w.dbgRiga->isEnabled());
    EXPECT_TRUE(w.tolLinPag->isEnabled());
}

TEST_P(CampiRiga, GiftComboAndCheckBoxesMirrorTheirHiddenFields)
{
    auto &w = Apri();
    w.txt(170)->setText(QStringLiteral("N"));
    w.AggNonText();
    w.cmb170->setCurrentIndex(1);
    EXPECT_EQ(T(170), QStringLiteral("S"));

    // A row with "I", "S" in the check fields; then one with "N".
    struct Caso {
        const char *omaggio, *scontoPag, *promo, *voce;
        bool che75, che175;
    };
    const Caso casi[] = {
        {"I", "S", "S", "I-Add.solo Iva", true, true},
        {"N", "N", "N", "N-No", false, false},
        {"s", "s", "N", "S-Omaggio", true, false},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.omaggio);
        w.txt(170)->setText(QString::fromUtf8(c.omaggio));
        w.txt(75)->setText(QString::fromUtf8(c.scontoPag));
        w.txt(175)->setText(QString::fromUtf8(c.promo));
        w.AggNonText();
        EXPECT_EQ(w.cmb170->currentText(), QString::fromUtf8(c.voce));
        EXPECT_EQ(w.che75->isChecked(), c.che75);
        EXPECT_EQ(w.che175->isChecked(), c.che175);
        EXPECT_EQ(T(170).toUpper(), QString::fromUtf8(c.omaggio).toUpper());
        EXPECT_EQ(T(75).toUpper(), QString::fromUtf8(c.scontoPag).toUpper());
    }

    // The cashier's click on the payment-discount box writes its code; the promotion box none.
    w.che75->show();
    w.che75->setEnabled(true);
    w.txt(75)->setText(QStringLiteral("S"));
    w.AggNonText();
    QTest::mouseClick(w.che75, Qt::LeftButton);
    EXPECT_EQ(T(75), QStringLiteral("N"));
    QTest::mouseClick(w.che75, Qt::LeftButton);
    EXPECT_EQ(T(75), QStringLiteral("S"));
    w.txt(175)->setText(QStringLiteral("N"));
    w.che175->setChecked(true);
    w.che_Click(175);
    EXPECT_EQ(T(175), QStringLiteral("N"));
}

TEST_P(CampiRiga, ArrowsNeverChangeTheGiftChoice)
{
    auto &w = Apri();
    w.cmb170->show();
    w.cmb170->setEnabled(true);
    struct Caso {
        Qt::Key tasto;
        Qt::KeyboardModifiers mod;
        int dopo; // index after the key, starting from "S-Omaggio"
    };
    const Caso casi[] = {
        {Qt::Key_Down, Qt::NoModifier, 1},
        {Qt::Key_Up, Qt::NoModifier, 1},
        {Qt::Key_PageDown, Qt::NoModifier, 1},
        {Qt::Key_PageUp, Qt::NoModifier, 1},
        {Qt::Key_Down, Qt::ShiftModifier, 2},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.tasto);
        w.cmb170->setCurrentIndex(1);
        QTest::keyClick(w.cmb170, c.tasto, c.mod);
        EXPECT_EQ(w.cmb170->currentIndex(), c.dopo);
    }
    int codice = CodiciTasto::Giu;
    w.cob_KeyDown(170, codice, CodiciTasto::CtrlMask);
    EXPECT_EQ(codice, CodiciTasto::Giu);
}

// The ".." buttons run the field's search without the field's own events: a database error
// behind one is shown and the window stays, as a key in the field would have it.
TEST_P(CampiRiga, ADatabaseErrorBehindAHelpButtonIsShownNotFatal)
{
    auto &w = Apri();
    Articolo(QStringLiteral("P1"));
    Esegui("DROP TABLE Articoli");
    QString testo;
    Risposta(QString(), &testo);
    w.ComHlp(80)->click();
    EXPECT_FALSE(testo.isEmpty());
    EXPECT_TRUE(w.isVisible());
}

INSTANTIATE_TEST_SUITE_P(Backends, CampiRiga, ::testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

} // namespace

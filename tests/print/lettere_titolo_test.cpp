// Quantities in letters, and the caption and description a print takes from the menu entry of
// its program and window.
#include "common/Globali.h"
#include "platform/stampa/OpzSta.h"
#include "print/setup/QorendaUtilStampe_Lettere.h"
#include "support/MenuDiProva.h"

#include <gtest/gtest.h>

namespace {

using QorendaUtilStampe::QtaInLettere;

// The letters of a text made of digits and points.
QString lettere(const QString &cifre)
{
    QString out;
    // The point is at index 0 of the alphabet and digit d at d + 2, while blanks stay blanks:
    // "0.5" takes indexes 2, 0 and 7.
    for (const QChar c : cifre)
        out += c == u' ' ? u' ' : QorendaUtilStampe::AlfabetoLettere.at(c == u'.' ? 0 : c.digitValue() + 2);
    return out;
}

TEST(QtaInLettere, CifreTagliateEAllineate)
{
    struct Caso {
        // The number carries four implied decimals: 125000 is 12.5 and 10 is 0.001.
        FunzGen::Valuta numero;
        int decimali, larghezza;
        const char *testo;
    };
    // With 0 decimals only the ones needed are written (0.5, 0.25, 12); a higher count is kept
    // exactly, with zeros added or digits cut. Width 0 leaves the text as it is, another width
    // aligns it to the right or keeps its first characters: 456 in two places is 45. The sign is
    // dropped.
    const Caso casi[] = {
        {125000, 2, 0, "12.50"},
        {5000, 0, 0, "0.5"},
        {-30000, 1, 0, "3.0"},
        {12346, 2, 0, "1.23"},   // cut, not rounded
        {19999, 3, 0, "1.999"},
        {70000, 0, 4, "   7"},
        {4560000, 0, 2, "45"},   // cut to the width, no blank
        {-2500, 0, 0, "0.25"},
        {120000, 0, 0, "12"},
        {0, 0, 0, "0"},
        {0, 2, 0, "0.00"},
        {10, 4, 0, "0.0010"},
        {10, 2, 6, "  0.00"},
        {1000000000000, 0, 0, "100000000"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::to_string(c.numero) + " " + std::to_string(c.decimali) + " " + std::to_string(c.larghezza));
        EXPECT_EQ(QtaInLettere(c.numero, c.decimali, c.larghezza), lettere(QString::fromLatin1(c.testo)));
    }
    // The alphabet itself: 12.50 is the positions 4, 5, 1, 8 and 3.
    EXPECT_EQ(QtaInLettere(125000, 2), QStringLiteral("BCVFA"));
}

class TitoloDaMenu : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(menu.Avviato()) << menu.Errore().toStdString();
        // Each row is program, window key, caption and description. "NUOVO 2" is there under two
        // programs, so a search by window key alone could find the wrong caption.
        ASSERT_TRUE(menu.CreaDbMenu({{"VEN", "NUOVO 2", "Stampa vendulino", ""},
                                     {"VEN", "ALTRO", "Altra stampa", "Programma vendite"},
                                     {"VEN", "L'APE", "Con apostrofo", ""},
                                     {"ALTRO", "NUOVO 2", "Di un altro programma", "x"}}));
        client = menu.NuovoClient();
        // The global only borrows the pointer; `client` owns the object.
        goMenuClient = client.get();
        gsChiavePrg = QStringLiteral("VEN");
    }
    void TearDown() override
    {
        // Cleared here because `TearDown` runs before the members are destroyed, so the global
        // never points to a deleted client.
        goMenuClient = nullptr;
        gsChiavePrg.clear();
    }
    MenuDiProva menu{QStringLiteral("[Parametri]\nDitta.Moneta=Euro\n")};
    // Declared after `menu`, so it is destroyed before it.
    std::unique_ptr<MenuClient> client;
};

TEST_F(TitoloDaMenu, CaptionEDescrizioneDellaVoce)
{
    struct Caso {
        const char *keySec, *caption, *descrizione;
    };
    const Caso casi[] = {
        {"NUOVO 2", "Stampa vendulino", "Stampa vendulino"}, // no description: the caption
        {"ALTRO", "Altra stampa", "Programma vendite"},
        {"L'APE", "Con apostrofo", "Con apostrofo"},
        {"MANCA", "", ""},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.keySec);
        OpzSta opz;
        // Both options start with a value, so the MANCA row proves that an entry not found empties
        // them instead of leaving the old text.
        opz.ScriviOpz(QStringLiteral("StampaCaption"), 12, QStringLiteral("prima"));
        opz.ScriviOpz(QStringLiteral("StampaDescPrg"), 12, QStringLiteral("prima"));
        QorendaUtilStampe::TitoloDaMenu(opz, QString::fromUtf8(c.keySec));
        EXPECT_EQ(opz.LeggiOpz(QStringLiteral("StampaCaption")).toString(), QString::fromUtf8(c.caption));
        EXPECT_EQ(opz.LeggiOpz(QStringLiteral("StampaDescPrg")).toString(), QString::fromUtf8(c.descrizione));
    }
}

TEST_F(TitoloDaMenu, SenzaMenuLErroreArrivaAlChiamante)
{
    // `SetUp` has already set a working client; without one the call must throw, not quietly leave
    // the title empty.
    goMenuClient = nullptr;
    OpzSta opz;
    EXPECT_THROW(QorendaUtilStampe::TitoloDaMenu(opz, QStringLiteral("NUOVO 2")), std::exception);
}

} // namespace

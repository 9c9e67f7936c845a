// The personal printer fonts of the common database handed to the print object, on SQLite and
// PostgreSQL: keys, flags, order, and a missing database or table.
#include "Modali.h"
#include "common/Globali.h"
#include "platform/stampa/Stampa.h"
#include "startup/QorOpenDbMenu.h"
#include "support/DbComuneDiProva.h"

namespace {

// Each test runs once per backend. GoogleTest builds a new fixture for every run, so comune is
// constructed from that run's parameter before SetUp and a table dropped by one test is dropped
// through that test's own object.
class FontPersonali : public testing::TestWithParam<TestSupport::Backend> {
protected:
    void SetUp() override
    {
        // A skip raised in SetUp keeps the test body from running, so the bodies can use the
        // database without checking it again.
        if (!comune.Disponibile())
            GTEST_SKIP() << "nessun server PostgreSQL di prova";
    }
    void TearDown() override { Modali::Dimentica(); }
    void sql(const QString &testo) { comune.Esegui(testo); }
    DbComuneDiProva comune{GetParam()};
};

TEST_P(FontPersonali, ChiaviEAttributi)
{
    // The rows go in out of numeric order and mix upper case, lower case, other characters and
    // NULL in the flags. Only s or S turns an attribute on: 'X' and '1' leave bold off, as NULL
    // does.
    sql(QStringLiteral("INSERT INTO StaLasFontPers (Progressivo, Nome, Size, Bold, Italic, Strike, Underline) VALUES "
                       "(100, 'Courier', 9, 'N', 'N', 'N', 'N'), (7, 'Arial', 12, 's', 'N', 'S', NULL), "
                       "(99, 'Times', 10.5, 'X', 'S', 'n', 's'), (12345, 'Mono', 8, '1', NULL, NULL, 'S')"));
    Stampa stampa;
    QorOpenDbMenu::CaricaFontPers(stampa);
    struct Caso {
        const char *chiave, *nome;
        double punti;
        bool grassetto, corsivo, barrato, sottolineato;
    };
    // The number in the key is padded by size: 7 gives 07, 99 stays 99, 100 gives 0100 and 12345
    // stays whole.
    const Caso casi[] = {
        {"FFPers-§-07", "Arial", 12, true, false, true, false},
        {"FFPers-§-99", "Times", 10.5, false, true, false, true},
        {"FFPers-§-0100", "Courier", 9, false, false, false, false},
        {"FFPers-§-12345", "Mono", 8, false, false, false, true},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.chiave);
        bool trovato = false;
        // The section sign takes two bytes in UTF-8, so the key must be decoded as such to match.
        const QFont f = stampa.FontPersonale(QString::fromUtf8(c.chiave), &trovato);
        ASSERT_TRUE(trovato);
        EXPECT_EQ(f.family(), QString::fromUtf8(c.nome));
        // pointSizeF keeps the half point of 10.5, which the integer pointSize could not return.
        EXPECT_DOUBLE_EQ(f.pointSizeF(), c.punti);
        EXPECT_EQ(f.bold(), c.grassetto);
        EXPECT_EQ(f.italic(), c.corsivo);
        EXPECT_EQ(f.strikeOut(), c.barrato);
        EXPECT_EQ(f.underline(), c.sottolineato);
    }
    // Starts true so that the lookup itself has to write false. The unpadded forms of 7 and 100
    // are not keys.
    bool trovato = true;
    stampa.FontPersonale(QStringLiteral("FFPers-§-7"), &trovato);
    EXPECT_FALSE(trovato);
    stampa.FontPersonale(QStringLiteral("FFPers-§-100"), &trovato);
    EXPECT_FALSE(trovato);
}

TEST_P(FontPersonali, SenzaTabellaOSenzaDatabaseNessunFontENessunMessaggio)
{
    sql(QStringLiteral("DROP TABLE StaLasFontPers"));
    Stampa stampa;
    QorOpenDbMenu::CaricaFontPers(stampa); // a message would wait here for an answer no one gives
    bool trovato = true;
    stampa.FontPersonale(QStringLiteral("FFPers-§-01"), &trovato);
    EXPECT_FALSE(trovato);
    gsNomeDbMenu.clear();
    QorOpenDbMenu::CaricaFontPers(stampa);
    stampa.FontPersonale(QStringLiteral("FFPers-§-01"), &trovato);
    EXPECT_FALSE(trovato);
}

TEST_P(FontPersonali, ErroreDiLetturaMostraIlMessaggio)
{
    // A table of that name the query cannot order: the standard error text, no font.
    sql(QStringLiteral("DROP TABLE StaLasFontPers"));
    sql(QStringLiteral("CREATE TABLE StaLasFontPers (Numero INTEGER PRIMARY KEY, Nome VARCHAR(20))"));
    // Numbered 1 to match the key looked up below, so the font is absent because the read failed
    // and not for want of a row.
    sql(QStringLiteral("INSERT INTO StaLasFontPers (Numero, Nome) VALUES (1, 'Arial')"));
    Stampa stampa;
    QString visto;
    // The answer is queued before the load, since the message comes up inside that call; visto
    // receives its text.
    Modali::Rispondi(QStringLiteral("&Ok"), &visto);
    QorOpenDbMenu::CaricaFontPers(stampa);
    EXPECT_TRUE(visto.contains(QStringLiteral("Errore("))) << visto.toStdString();
    bool trovato = true;
    stampa.FontPersonale(QStringLiteral("FFPers-§-01"), &trovato);
    EXPECT_FALSE(trovato);
}

INSTANTIATE_TEST_SUITE_P(Backend, FontPersonali, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace

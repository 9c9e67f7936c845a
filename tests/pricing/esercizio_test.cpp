// The stock year a date belongs to, read from the menu's stock-year parameters.
#include <gtest/gtest.h>

#include "support/MenuDiProva.h"
#include "platform/errori/ErroreRT.h"
#include "platform/menu/MenuLink.h"
#include "pricing/QorendaUtil.h"

#include <QDate>
#include <QLocalSocket>

using namespace QorendaUtil;

namespace {

// Compared whole with the message handed back, so the accent and the blank after the apostrophe
// count.
const QString Precedente = QStringLiteral("La data di stampa \u00e8 precedente all' esercizio");
const QString Successiva = QStringLiteral("La data di stampa \u00e8 successiva all' esercizio");

class ControllaDataEsercizioTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, so no case runs without a started menu.
        ASSERT_TRUE(menu.Avviato()) << menu.Errore().toStdString();
        mPrima = goMenuClient;
        goMenuClient = client.get();
        Predefiniti();
    }
    void Predefiniti()
    {
        Imposta("Mag.AnnoCorr", QStringLiteral("2024"));
        Imposta("Mag.DataInizio", QStringLiteral("01/01/2024"));
        Imposta("Mag.DataFine", QStringLiteral("31/12/2024"));
    }
    // Runs before the members are destroyed, so the global no longer points at this fixture's
    // client when that client goes.
    void TearDown() override { goMenuClient = mPrima; }
    void Imposta(const char *nome, const QVariant &valore)
    {
        client->ScriviPar(QString::fromLatin1(nome), QString(), valore);
    }

    // Must stay declared before client, whose initializer calls it; destruction runs in reverse,
    // so the client goes first.
    MenuDiProva menu;
    std::unique_ptr<MenuClient> client = menu.NuovoClient();
    MenuClient *mPrima = nullptr;
};

TEST_F(ControllaDataEsercizioTest, PlacesTheDateInItsYear)
{
    // With 2024 as the current year, dates from one year before its start to one year after its
    // end are placed: 01/01/2023 gives 2023 and 31/12/2025 gives 2025. One day further out on
    // either side gives 4 or 5, year 0 and a message.
    const struct {
        QDate data;
        int esito, anno;
        QString messaggio;
    } casi[] = {
        {QDate(2024, 6, 15), 0, 2024, QString()},  {QDate(2024, 1, 1), 0, 2024, QString()},
        {QDate(2024, 12, 31), 0, 2024, QString()}, {QDate(2023, 12, 31), 0, 2023, QString()},
        {QDate(2023, 1, 1), 0, 2023, QString()},   {QDate(2022, 12, 31), 4, 0, Precedente},
        {QDate(2025, 1, 1), 0, 2025, QString()},   {QDate(2025, 12, 31), 0, 2025, QString()},
        {QDate(2026, 1, 1), 5, 0, Successiva},     {QDate(1900, 1, 1), 4, 0, Precedente},
    };
    for (const auto &c : casi) {
        // Starting values no case expects, so an output left unwritten shows up.
        int anno = -1;
        QString msg = QStringLiteral("x");
        EXPECT_EQ(ControllaDataEsercizio(c.data, anno, msg), c.esito) << c.data.toString().toStdString();
        EXPECT_EQ(anno, c.anno) << c.data.toString().toStdString();
        EXPECT_EQ(msg, c.messaggio) << c.data.toString().toStdString();
    }
}

// The answer is the year the period is named after, not the calendar year of the date: 30/06/2025
// still gives 2024, and 30/06/2024 gives 2023.
TEST_F(ControllaDataEsercizioTest, StockYearNotOnCalendarYear)
{
    Imposta("Mag.DataInizio", QStringLiteral("01/07/2024"));
    Imposta("Mag.DataFine", QStringLiteral("30/06/2025"));
    const struct {
        QDate data;
        int esito, anno;
    } casi[] = {
        {QDate(2024, 7, 1), 0, 2024},  {QDate(2025, 6, 30), 0, 2024}, {QDate(2024, 6, 30), 0, 2023},
        {QDate(2023, 7, 1), 0, 2023},  {QDate(2023, 6, 30), 4, 0},    {QDate(2026, 6, 30), 0, 2025},
        {QDate(2026, 7, 1), 5, 0},
    };
    for (const auto &c : casi) {
        int anno = -1;
        QString msg;
        EXPECT_EQ(ControllaDataEsercizio(c.data, anno, msg), c.esito) << c.data.toString().toStdString();
        EXPECT_EQ(anno, c.anno) << c.data.toString().toStdString();
    }
}

TEST_F(ControllaDataEsercizioTest, UnreadableSettingsGiveThree)
{
    const struct {
        const char *nome;
        QVariant valore;
    } casi[] = {
        {"Mag.DataFine", QString()},
        {"Mag.DataFine", QStringLiteral("fine anno")},
        {"Mag.DataInizio", QStringLiteral("31/02/2024")},
        {"Mag.AnnoCorr", QString()},
        {"Mag.AnnoCorr", QStringLiteral("duemila")},
    };
    for (const auto &c : casi) {
        // Each case spoils one parameter. Without this reset the bad start date of the third case
        // would still be there for the AnnoCorr cases, which could then give 3 for the wrong
        // reason.
        Predefiniti();
        Imposta(c.nome, c.valore);
        int anno = -1;
        QString msg = QStringLiteral("x");
        EXPECT_EQ(ControllaDataEsercizio(QDate(2024, 6, 1), anno, msg), 3) << c.nome;
        EXPECT_EQ(anno, 0) << c.nome;
        EXPECT_EQ(msg, QString()) << c.nome;
    }
    // Good settings again, so the 3 below comes from the null date alone.
    Predefiniti();
    int anno = -1;
    QString msg;
    EXPECT_EQ(ControllaDataEsercizio(QDate(), anno, msg), 3);
}

// The menu gone after the connection is no answer about the date: its error, which says what
// to do, reaches the caller.
TEST_F(ControllaDataEsercizioTest, MenuGoneIsTheMenusError)
{
    // Dropping the sockets from the menu's side loses a connection that set-up had made.
    menu.Esegui([](MenuStandIn &m) {
        for (QLocalSocket *s : m.findChildren<QLocalSocket *>())
            s->disconnectFromServer();
    });
    int anno = -1;
    QString msg;
    try {
        ControllaDataEsercizio(QDate(2024, 6, 1), anno, msg);
        // Reached only if the call returns normally; any code it returned would hide the lost
        // menu.
        ADD_FAILURE() << "no error from a menu that is gone";
    } catch (const ErroreRT &e) {
        EXPECT_EQ(e.Numero(), MenuLink::ErrMenuNonRisponde);
        EXPECT_TRUE(e.Descrizione().endsWith(QStringLiteral("Chiudere Vendulini e avviarlo di nuovo dal menu principale.")))
            << e.Descrizione().toStdString();
    }
}

// Uses no fixture, so no client is installed for it. The result is the code for unreadable
// settings, not the exception of a lost connection.
TEST(ControllaDataEsercizio, NoMenuGivesThree)
{
    int anno = -1;
    QString msg;
    EXPECT_EQ(ControllaDataEsercizio(QDate(2024, 6, 1), anno, msg), 3);
    EXPECT_EQ(anno, 0);
}

} // namespace

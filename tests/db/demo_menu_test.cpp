// The demo folder serves the stand-in menu as the program will use it: parameters, personal
// options, the work ini and the databases they name, and a select on the menu's database.
#include "common/DatiDemo.h"
#include "support/MenuDiProva.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(DemoMenu, StandInAnswersFromTheDemoFolder)
{
    // Declared before the menu and its client, the folder is destroyed after them and its files
    // outlast their use.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The folder must be filled before the menu starts, since the answers below come from its
    // files.
    DatiDemo::CreaCartella(dir.path());
    MenuDiProva menu(QString(), dir.path());
    ASSERT_TRUE(menu.Avviato()) << menu.Errore().toStdString();
    auto client = menu.NuovoClient();

    const struct {
        const char *nome;
        // Values are compared as text, so the decimal comma is part of what is expected.
        QString atteso;
    } casi[] = {
        {"Ditta.CambioLiraEuro", QStringLiteral("1936,27")},
        {"Ditta.CodLira", QStringLiteral("L.")},
        {"Mag.GesTaglie", QStringLiteral("S")},
        {"Personal.Tutti.§DataMinima", QStringLiteral("01/01/1900")},
        {"Personal.BarCode.§CodIniLiv13", QStringLiteral("80099")},
        {"Personal.Livelli.§CodBarLunArt", QStringLiteral("7")},
    };
    for (const auto &c : casi)
        EXPECT_EQ(client->LeggiPar(QString::fromUtf8(c.nome)).toString(), c.atteso) << c.nome;

    // These two answers are paths inside a temporary folder, so the test asks whether the files
    // exist instead of comparing names.
    EXPECT_TRUE(QFileInfo(client->LeggiPar(QStringLiteral("NomeDBQore")).toString()).isFile());
    EXPECT_TRUE(QFileInfo(client->PercorsoIni()).isFile());

    // The request is a single string: the function's name, the query and the wanted column, joined
    // by the separator.
    const QVariant riga = client->LeggiPar(QStringLiteral("GetParamDbMenu") + MenuClient::SepParamDb
                                           + QStringLiteral("SELECT Caption FROM MenuDett WHERE Chiave = 'VENDULINI'")
                                           + MenuClient::SepParamDb + QStringLiteral("Caption"));
    // The column's value is the second of two elements, and the size is asserted first so that
    // reading it can't run past the list.
    ASSERT_EQ(riga.toList().size(), 2);
    EXPECT_EQ(riga.toList().at(1).toString(), QStringLiteral("Emissione Vendulini"));
}

// The start's own refusals, each with its box: no user from the menu, no name of the terminal's
// own, no register folder; and
// the command a refused schema names for each kind of company database.
#include "Ambiente.h"
#include "Modali.h"
#include "startup/ControlliAvvio.h"
#include "support/MenuDiProva.h"

#include <QDir>

namespace {

TEST(ControlliAvvio, AnEmptyUserTerminalOrRegisterFolderIsRefusedWithItsBox)
{
    // atteso holds only the start of the box's text. A missing Terminale line is accepted, as in
    // the first case, while one that is present but empty or blank is refused. A space inside the
    // name is fine, but one in front does not hide the dot of " .cassa". The long name has 65
    // characters, one over the limit.
    const struct {
        const char *nome;
        const char *menuIni;
        const char *dirInvia;
        bool accettato;
        const char *atteso;
    } casi[] = {
        {"user and folder", "[Menu]\nUtente=cassa1\n", "/tmp/registratore", true, ""},
        {"empty user", "[Menu]\nUtente=\n", "/tmp/registratore", false, "Utente non indicato dal menu"},
        {"blank user", "[Menu]\nUtente=  \n", "/tmp/registratore", false, "Utente non indicato dal menu"},
        {"empty folder", "[Menu]\nUtente=cassa1\n", "", false, "La cartella dei file del registratore (DirInvia"},
        {"a terminal of its own", "[Menu]\nUtente=cassa1\nTerminale=CASSA 2\n", "/tmp/registratore", true, ""},
        {"empty terminal", "[Menu]\nUtente=cassa1\nTerminale=\n", "/tmp/registratore", false,
         "Nome del terminale non indicato (Terminale della sezione [Menu] di menu.ini)"},
        {"blank terminal", "[Menu]\nUtente=cassa1\nTerminale=   \n", "/tmp/registratore", false,
         "Nome del terminale non indicato (Terminale della sezione [Menu] di menu.ini)"},
        {"a terminal the file name would hide", "[Menu]\nUtente=cassa1\nTerminale= .cassa\n", "/tmp/registratore",
         false, "Nome del terminale che inizia con un punto"},
        {"a terminal the file name would change", "[Menu]\nUtente=cassa1\nTerminale=cassa/2\n", "/tmp/registratore",
         false, "Nome del terminale con caratteri non ammessi"},
        {"a terminal longer than the journal keeps", "[Menu]\nUtente=cassa1\nTerminale=CASSA123456789012345678901234567890123456789012345678901234567890\n",
         "/tmp/registratore", false, "Nome del terminale più lungo di 64 caratteri"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        Ambiente::Azzera();
        MenuDiProva menu(QString::fromUtf8(c.menuIni));
        // Asserted before the globals are set, so leaving the test here leaves none of them
        // pointing at this case's client.
        ASSERT_TRUE(menu.Avviato()) << menu.Errore().toStdString();
        auto client = menu.NuovoClient();
        goMenuClient = client.get();
        gsDirInvia = QString::fromUtf8(c.dirInvia);
        gsFileIni = QStringLiteral("/dati/qorwin.ini");
        gsFileIni2 = QStringLiteral("/dati/qorwin2.ini");
        QString visto;
        // The answer has to be ready before the checks run, since the box comes up inside them;
        // visto receives its text.
        if (!c.accettato)
            Modali::Rispondi(QStringLiteral("OK"), &visto);
        const bool esito =
            ControlliAvvio::Utente() && ControlliAvvio::Terminale() && ControlliAvvio::CartellaRegistratore();
        Modali::Dimentica();
        // The global only borrows the client, which is destroyed at the end of this pass, so it is
        // cleared first.
        goMenuClient = nullptr;
        gsDirInvia.clear();
        gsFileIni.clear();
        gsFileIni2.clear();
        EXPECT_EQ(esito, c.accettato);
        if (c.accettato)
            EXPECT_TRUE(visto.isEmpty()) << visto.toStdString();
        else
            EXPECT_TRUE(visto.startsWith(QString::fromUtf8(c.atteso))) << visto.toStdString();
        // Only the empty folder case expects DirInvia; its box must also name both settings files,
        // in this order, so that the user knows where to look.
        if (QString::fromUtf8(c.atteso).contains(QStringLiteral("DirInvia")))
            EXPECT_TRUE(visto.contains(QStringLiteral("/dati/qorwin.ini o /dati/qorwin2.ini"))) << visto.toStdString();
    }
    Ambiente::Azzera();
}

TEST(ControlliAvvio, TheUpdateCommandForEachKindOfDatabase)
{
    // With no connect text the first argument is a database file, and the command takes its
    // folder: /srv/negozio/ditta.db gives /srv/negozio.
    EXPECT_EQ(ControlliAvvio::ComandoAggiornamento(QStringLiteral("/srv/negozio/ditta.db"), QString()),
              QStringLiteral("vendulini-dbtool demo /srv/negozio"));
    // With a connect text the first argument is a database name, added at the end as dbname. The
    // quotes keep a shell from splitting the command at the semicolons.
    EXPECT_EQ(ControlliAvvio::ComandoAggiornamento(QStringLiteral("negozio"), QStringLiteral("host=server;port=5432;user=cassa")),
              QStringLiteral("vendulini-dbtool prepara --pg \"host=server;port=5432;user=cassa;dbname=negozio\" ditta"));
    // A password in the connect text is not repeated in the box.
    EXPECT_EQ(ControlliAvvio::ComandoAggiornamento(QStringLiteral("negozio"), QStringLiteral("host=server;password=segreto")),
              QStringLiteral("vendulini-dbtool prepara --pg \"host=server;password=****;dbname=negozio\" ditta"));
}

} // namespace

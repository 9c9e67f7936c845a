// The program's file dialogs shown on its own data folder, on SQLite, opened by keys through the
// windows that offer them: the locks the running program holds on the company database's files
// stay as they were while the dialog lists the folder and after it closes. Closing any descriptor
// of those files in the program would drop them all, and the next program to open the database
// could then delete its write-ahead log under the till.
#include "RigheVendita.h"
#include "support/BlocchiPosix.h"
#include "support/NegozioDemo.h"

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>


namespace {

TEST(DialoghiFile, EachFileDialogOnTheDataFolderKeepsTheDatabaseLocks)
{
    // The keys from the footer to each window's file dialog.
    const struct {
        const char *nome;
        const char *apri;
        const char *esci; // out of the dialog: a file named in it, or cancelled
    } casi[] = {
        {"print choice, fixed width: Nome File",
         "vai comSceStam\n"
         "tasto Spazio\n"
         "attendi FrmSceltaStamForm\n"
         "# fixed width: the second of the print types, by the arrow key\n"
         "vai OptTipoStampa 0\n"
         "tasto Giu\n"
         "tasto Alt+N\n"
         "attendi codFile\n",
         "testo stampa.txt\n"
         "tasto Invio\n"},
        {"print choice, file options: Cambia",
         "vai comSceStam\n"
         "tasto Spazio\n"
         "attendi FrmSceltaStamForm\n"
         "vai OptTipoStampa 0\n"
         "tasto Giu\n"
         "# File, the first destination of a fixed-width print: its access key is also the\n"
         "# print type's, so the second press reaches it\n"
         "tasto Alt+F\n"
         "tasto Alt+F\n"
         "campo OptStampaSu 2\n"
         "tasto Spazio\n"
         "vai ComOpz 2\n"
         "tasto Spazio\n"
         "attendi codFile\n",
         "testo stampa.txt\n"
         "tasto Invio\n"},
        {"e-mail texts: Cerca Img",
         "vai ComEmailTesti\n"
         "tasto Spazio\n"
         "attendi frmEmailTesti\n"
         "vai ComCerca\n"
         "tasto Spazio\n"
         "attendi CodFilePdfEmail\n",
         "tasto Esc\n"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        NegozioDemo negozio(TestSupport::Backend::SQLite, QStringLiteral(VENDULINI_DBTOOL));
        ASSERT_TRUE(negozio.Errore().isEmpty()) << negozio.Errore().toStdString();
        const QString ditta = negozio.Percorso(QStringLiteral("ditta.db"));
        const QStringList file{ditta, ditta + QStringLiteral("-wal"), ditta + QStringLiteral("-shm")};
        // In the dialog: the data folder typed and entered (the dialog lists it), then a print
        // file named there, or the dialog cancelled. Then a wait that fails: the script ends the
        // program by its own way out, whatever windows are up.
        const QString tasti = QStringLiteral("limite 20\n"
                                             "attendi frmVendulTest\n"
                                             "campo txt 10\n"
                                             "tasto F10\n") +
                              RigheVendita() +
                              QStringLiteral("attendi frmVendulPiede\n"
                                             "campo txt 20\n"
                                             "segnale prima\n") +
                              QString::fromUtf8(c.apri) +
                              QStringLiteral("testo %1/\n"
                                             "tasto Invio\n"
                                             "segnale aperto\n")
                                  .arg(negozio.Cartella()) +
                              QString::fromUtf8(c.esci) +
                              QStringLiteral("segnale dopo\n"
                                             "limite 1\n"
                                             "attendi frmNessuna\n");
        QProcess menu;
        ASSERT_TRUE(negozio.AvviaConTasti(menu, QStringLiteral(VENDULINI_MENU), QStringLiteral(VENDULINI_PROGRAMMA),
                                          tasti));
        int prima = -1, aperto = -1, dopo = -1;
        bool risposto = negozio.Rispondi(menu, QStringLiteral("prima"), [&] { return (prima = BlocchiPosix(file)) > 0; });
        risposto = risposto && negozio.Rispondi(menu, QStringLiteral("aperto"), [&] { return (aperto = BlocchiPosix(file)) >= 0; });
        risposto = risposto && negozio.Rispondi(menu, QStringLiteral("dopo"), [&] { return (dopo = BlocchiPosix(file)) >= 0; });
        const bool finito = negozio.AttendiFine(menu);
        const QStringList esito = negozio.Esito();
        ASSERT_TRUE(risposto) << esito.join(u'\n').toStdString();
        EXPECT_TRUE(finito);
        EXPECT_EQ(menu.exitCode(), 3) << menu.readAllStandardError().toStdString();
        EXPECT_TRUE(esito.value(esito.size() - 1).startsWith(QStringLiteral("fallito: attendi frmNessuna")))
            << esito.join(u'\n').toStdString();
        ASSERT_GT(prima, 0) << "no lock to keep: the check would prove nothing";
        EXPECT_EQ(aperto, prima) << "with the dialog open on the data folder";
        EXPECT_EQ(dopo, prima) << "after the dialog";
    }
}

} // namespace

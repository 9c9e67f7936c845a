// The demo shop's header shows its four free descriptions: the real menu starts the real program
// on a fresh demo shop, and keys move to the tab "(2) Nota Cliente" with Alt+2, where the
// keyboard lands in the first free description and the four captions read as the demo's
// parameters name them; Alt+1 goes back, and the header is closed with its button.
#include "support/NegozioDemo.h"

#include <QProcess>
#include <gtest/gtest.h>

TEST(NoteDemo, TheDemoHeaderShowsItsFreeDescriptions)
{
    NegozioDemo negozio(TestSupport::Backend::SQLite, QStringLiteral(VENDULINI_DBTOOL));
    ASSERT_TRUE(negozio.Errore().isEmpty()) << negozio.Errore().toStdString();
    QProcess menu;
    ASSERT_TRUE(negozio.AvviaConTasti(menu, QStringLiteral(VENDULINI_MENU), QStringLiteral(VENDULINI_PROGRAMMA),
                                      QStringLiteral("attendi frmVendulTest\n"
                                                     "campo txt 10\n"
                                                     "tasto Alt+2\n"
                                                     "campo txt 1660\n"
                                                     "leggi frmVendulTest lab 1660\n"
                                                     "leggi frmVendulTest lab 1670\n"
                                                     "leggi frmVendulTest lab 1680\n"
                                                     "leggi frmVendulTest lab 1690\n"
                                                     "tasto Alt+1\n"
                                                     "campo txt 110\n"
                                                     "vai comChiudi\n"
                                                     "tasto Invio\n")));
    const bool finito = negozio.AttendiFine(menu, 120000);
    const QStringList esito = negozio.Esito();
    ASSERT_TRUE(finito) << esito.join(u'\n').toStdString();
    EXPECT_EQ(esito.join(u'\n').toStdString(), "lab(1660)=Note 1:\nlab(1670)=Note 2:\nlab(1680)=Note 3:\n"
                                               "lab(1690)=Note 4:\nfatto");
}

// The lines window's row counter, read by keys in the running program on the demo shop: the
// line the cursor stands on out of the lines there are, a new empty line counting where it will
// go while it stands (last for a new line, before the shown line for an insertion); the same
// when the cashier comes back to the lines from the footer.
#include "RigheVendita.h"
#include "support/NegozioDemo.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Plays one key script in the running program and compares what the lines window shows at each
// step. The script goes from the header to the lines, to the footer and back, then through an
// insertion and a new line at the end, before paying and closing. Each leggi line leaves one entry
// in the outcome, in script order, so the expected list follows the script read by read: nineteen
// reads, then the closing fatto. A leggi added to or taken from the script needs the same change
// at the same place in that list.
TEST(ContatoreRighe, ShowsTheLineTheCursorIsOnOutOfTheLinesAlsoBackFromTheFooter)
{
    // SQLite alone is enough here: the reads concern what the window shows, not how the database
    // stores it.
    NegozioDemo negozio(TestSupport::Backend::SQLite, QStringLiteral(VENDULINI_DBTOOL));
    ASSERT_TRUE(negozio.Errore().isEmpty()) << negozio.Errore().toStdString();
    // F10 depends on the line it is pressed on: it saves a filled line, leaves an empty one for
    // the footer, and inserts before a saved one. After ACC0007 is saved the cursor is on an empty
    // second line, 2 / 2; back from the footer that empty line is gone, 1 / 1. Su on the first
    // line stays there. Giu from the empty line between the two saved ones shows ACC0007, now
    // number 2, and the total drops from 3 to 2. Alt+N then opens an empty line after the last, 3
    // / 3, with no number in txt(10).
    const QString tasti = QStringLiteral("attendi frmVendulTest\n"
                                         "campo txt 10\n"
                                         "tasto F10\n"
                                         "attendi frmVendulDett\n"
                                         "campo txt 20\n"
                                         "testo ACC0007\n"
                                         "tasto Tab\n"
                                         "campo txt 30\n"
                                         "testo 2\n"
                                         "tasto F10\n"
                                         "campo txt 20\n"
                                         "leggi frmVendulDett txtRiga\n"
                                         "# the empty line: on to the footer, and back\n"
                                         "tasto F10\n"
                                         "attendi frmVendulPiede\n"
                                         "campo txt 20\n"
                                         "tasto Alt+D\n"
                                         "attendi frmVendulDett\n"
                                         "campo txt 20\n"
                                         "leggi frmVendulDett txtRiga\n"
                                         "leggi frmVendulDett txt 20\n"
                                         "leggi frmVendulDett txt 10\n"
                                         "tasto Su\n"
                                         "campo txt 20\n"
                                         "leggi frmVendulDett txt 20\n"
                                         "leggi frmVendulDett txtRiga\n"
                                         "tasto F10\n"
                                         "campo txt 20\n"
                                         "leggi frmVendulDett txt 10\n"
                                         "leggi frmVendulDett txt 20\n"
                                         "leggi frmVendulDett txtRiga\n"
                                         "testo CAS0023\n"
                                         "tasto Tab\n"
                                         "campo txt 30\n"
                                         "tasto F10\n"
                                         "campo txt 20\n"
                                         "leggi frmVendulDett txt 10\n"
                                         "leggi frmVendulDett txtRiga\n"
                                         "tasto Giu\n"
                                         "campo txt 20\n"
                                         "leggi frmVendulDett txt 10\n"
                                         "leggi frmVendulDett txt 20\n"
                                         "leggi frmVendulDett txtRiga\n"
                                         "tasto Su\n"
                                         "campo txt 20\n"
                                         "leggi frmVendulDett txt 10\n"
                                         "leggi frmVendulDett txt 20\n"
                                         "leggi frmVendulDett txtRiga\n"
                                         "tasto Alt+N\n"
                                         "campo txt 20\n"
                                         "leggi frmVendulDett txt 10\n"
                                         "leggi frmVendulDett txtRiga\n"
                                         "tasto Alt+H\n") +
                          PiedeContanti() + ChiudiDallaTestata();
    QProcess menu;
    ASSERT_TRUE(negozio.AvviaConTasti(menu, QStringLiteral(VENDULINI_MENU), QStringLiteral(VENDULINI_PROGRAMMA), tasti));
    // The result is kept rather than asserted at once, so that the outcome can be read first and
    // shown if the program did not end in time.
    const bool finito = negozio.AttendiFine(menu);
    QStringList esito = negozio.Esito();
    ASSERT_TRUE(finito) << esito.join(u'\n').toStdString();
    // Only the reads and the final fatto stay; whatever else the run reports would break the
    // comparison of the whole list. The fatto is kept because it shows that the script ran to its
    // end, through the payment and the close, and did not stop after the last read.
    esito.removeIf([](const QString &r) { return !r.startsWith(QStringLiteral("txt")) && r != QLatin1String("fatto"); });
    // F10 on a shown line inserts the new line before it, with its number: line 1 of 2 while
    // empty; saved, the next new line goes after it, before the line moved down.
    const QStringList atteso{
        QStringLiteral("txtRiga()=2 / 2"),
        QStringLiteral("txtRiga()=1 / 1"), QStringLiteral("txt(20)=ACC0007"), QStringLiteral("txt(10)=1"),
        QStringLiteral("txt(20)=ACC0007"), QStringLiteral("txtRiga()=1 / 1"),
        QStringLiteral("txt(10)="), QStringLiteral("txt(20)="), QStringLiteral("txtRiga()=1 / 2"),
        QStringLiteral("txt(10)="), QStringLiteral("txtRiga()=2 / 3"),
        QStringLiteral("txt(10)=2"), QStringLiteral("txt(20)=ACC0007"), QStringLiteral("txtRiga()=2 / 2"),
        QStringLiteral("txt(10)=1"), QStringLiteral("txt(20)=CAS0023"), QStringLiteral("txtRiga()=1 / 2"),
        QStringLiteral("txt(10)="), QStringLiteral("txtRiga()=3 / 3"),
        QStringLiteral("fatto"),
    };
    // On a mismatch the outcome is read again from the shop, because esito has lost its other
    // lines by now and those may tell where the script went astray.
    EXPECT_EQ(esito, atteso)
        << negozio.Esito().join(u'\n').toStdString();
}

} // namespace

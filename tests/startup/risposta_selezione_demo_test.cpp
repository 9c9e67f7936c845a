// After every answer the field that has the keyboard has its text selected, so that the next key
// replaces it, in the running program on the demo shop. In the lines window a line's quantity
// is changed and another line asked for (a click on the grid, or PgUp), "Abbandono le
// modifiche?" answered Sì (by the mouse or Alt+S); in the level-rows window a row's quantity is
// changed, Down or Alt+H asks the same question, answered No. Then a digit is typed: it stands
// alone in the field that has the keyboard.
#include "CassaDemo.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>


namespace {

// The reader file's records (barcode;quantity) of the demo's plain articles, enough to fill the
// grid, so that a click on its middle falls on a line; the last one no number reads, so that
// the reading ends with its report.
constexpr int RecordLettore = 60;

bool FileLettore(const NegozioDemo &negozio)
{
    static const char *const codici[] = {"8001234000028", "8001234000035", "8001234000042", "8001234000059",
                                         "8001234000066"};
    QFile f(negozio.Percorso(QStringLiteral("carica/lettore.txt")));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray testo;
    for (int n = 0; n < RecordLettore; ++n)
        testo += QByteArray(codici[n % 5]) + ";1\r\n";
    testo += "8001234000028;abc\r\n";
    return f.write(testo) == testo.size();
}

// The lines read from the file; the last one shown, its quantity changed.
const QString LineeLette = QStringLiteral("attendi frmVendulTest\n"
                                          "campo txt 10\n"
                                          "tasto F10\n"
                                          "attendi frmVendulDett\n"
                                          "campo txt 20\n"
                                          "tasto Alt+B\n"
                                          "attendi frmMsgCom\n"
                                          "premi Ok\n"
                                          "campo txt 20\n"
                                          "tasto Su\n"
                                          "campo txt 20\n"
                                          "tasto Tab\n"
                                          "campo txt 30\n"
                                          "testo 2\n");

// A line of ABB0003 with two level rows (the matrix's first two cells), shown again and its
// level rows opened; the first row's quantity changed.
const QString RigheLivello = QStringLiteral("attendi frmVendulTest\n"
                                            "campo txt 10\n"
                                            "tasto F10\n"
                                            "attendi frmVendulDett\n"
                                            "campo txt 20\n"
                                            "testo ABB0003\n"
                                            "tasto Tab\n"
                                            "campo txt 21\n"
                                            "tasto Alt+K\n"
                                            "attendi frmGestLivelli\n"
                                            "campo txtLiv 1\n"
                                            "testo 1\n"
                                            "tasto Tab\n"
                                            "testo 1\n"
                                            "tasto Tab\n"
                                            "tasto F10\n"
                                            "chiusa frmGestLivelli\n"
                                            "campo txt 20\n"
                                            "tasto Su\n"
                                            "campo txt 20\n"
                                            "tasto Alt+L\n"
                                            "attendi frmVendulDeLiv\n"
                                            "vai txt 50\n"
                                            "testo 2\n");

using RispostaSelezioneDemo = CassaDemo;

TEST_P(RispostaSelezioneDemo, AfterAnAnswerTheNextKeyReplacesTheField)
{
    struct Caso {
        const char *nome;
        QString prima;       // the keys up to the change
        const char *chiede;  // the script's command that asks to leave the row
        const char *risposta;
        const char *finestra; // where the field is
        const char *campo;    // "txt <index>": the field that has the keyboard after the answer
    };
    const Caso casi[] = {
        {"lines, a click on another line, Sì by the mouse", LineeLette, "clic dbgRiga", "premi Sì", "frmVendulDett",
         "txt 20"},
        {"lines, PgUp, Sì by Alt+S", LineeLette, "tasto PagSu", "tasto Alt+S", "frmVendulDett", "txt 20"},
        {"level rows, Down, No by Alt+N", RigheLivello, "tasto Giu", "tasto Alt+N", "frmVendulDeLiv", "txt 50"},
        {"level rows, Alt+H, No by the mouse", RigheLivello, "tasto Alt+H", "premi No", "frmVendulDeLiv", "txt 50"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // Each case on a shop of its own, as the last one left its own.
        if (&c != casi) {
            ASSERT_NO_FATAL_FAILURE(NuovoNegozio());
        }
        ASSERT_TRUE(FileLettore(negozio));
        const QString tasti = c.prima + QStringLiteral("%1\n"
                                                       "messaggio MsgModifiche\n"
                                                       "%2\n"
                                                       "campo %3\n"
                                                       "testo 7\n"
                                                       "leggi %4 %3\n"
                                                       "segnale fine\n")
                                            .arg(QString::fromUtf8(c.chiede), QString::fromUtf8(c.risposta),
                                                 QString::fromUtf8(c.campo), QString::fromUtf8(c.finestra));
        QProcess menu;
        ASSERT_TRUE(Avvia(menu, tasti));
        const bool fine = negozio.Rispondi(menu, QStringLiteral("fine"), [] { return true; });
        // The script may have ended meanwhile ("fatto").
        QStringList esito = negozio.Esito();
        esito.removeAll(QStringLiteral("fatto"));
        EXPECT_TRUE(negozio.Uccidi(menu));
        ASSERT_TRUE(fine) << esito.join(u'\n').toStdString();
        // The question answered, then the field as the digit left it.
        const QString campo = QString::fromUtf8(c.campo);
        const QStringList atteso{
            QStringLiteral("messaggio=La riga è stata modificata e non salvata. | Abbandono le modifiche?"),
            QStringLiteral("%1(%2)=7").arg(campo.section(u' ', 0, 0), campo.section(u' ', 1, 1)),
            QStringLiteral("segnale=fine")};
        EXPECT_EQ(esito.join(u'\n').toStdString(), atteso.join(u'\n').toStdString());
    }
}

INSTANTIATE_TEST_SUITE_P(Backend, RispostaSelezioneDemo, testing::Values(TestSupport::Backend::SQLite),
                         TestSupport::backendName);

} // namespace

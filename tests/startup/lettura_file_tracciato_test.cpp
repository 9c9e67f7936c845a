// A reader file read by keys in the running program, on the demo shop (sizes and colours
// managed, its default layout: "barcode;quantity", barcode search first, then by article code).
// The shop's own barcodes of sized articles are decoded as the layout says, whatever the lines
// window's search mode, and their lines keep the file's quantity; a sized article's plain
// barcode opens the level editor, which names the record and the quantity to place; the end
// names each record not loaded with its text and why, and the one placed with another quantity.
#include "common/DatiDemo.h"
#include "support/NegozioDemo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// From the receipt header to the lines window, and the reading started with Alt+B.
QString Leggi(const QString &primaDellaLettura = QString())
{
    return QStringLiteral("attendi frmVendulTest\n"
                          "campo txt 10\n"
                          "tasto F10\n"
                          "attendi frmVendulDett\n"
                          "campo txt 20\n")
           + primaDellaLettura + QStringLiteral("tasto Alt+B\n");
}

// Out of the lines window without keeping its lines, and out of the program.
const QString Esci = QStringLiteral("tasto Alt+E\n"
                                    "messaggio\n"
                                    "premi OK\n"
                                    "attendi frmVendulTest\n"
                                    "vai comChiudi\n"
                                    "tasto Invio\n");

bool FileLettore(const NegozioDemo &negozio, const QByteArray &testo)
{
    const QString percorso = negozio.Percorso(DatiDemo::FileLettore);
    QDir().mkpath(QFileInfo(percorso).absolutePath());
    QFile f(percorso);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(testo) == testo.size();
}

// The program run on the shop with the keys given; its report.
QStringList Gira(NegozioDemo &negozio, const QString &tasti)
{
    QProcess menu;
    if (!negozio.AvviaConTasti(menu, QStringLiteral(VENDULINI_MENU), QStringLiteral(VENDULINI_PROGRAMMA), tasti)) {
        ADD_FAILURE() << "the menu did not start";
        return {};
    }
    const bool finito = negozio.AttendiFine(menu);
    const QStringList esito = negozio.Esito();
    EXPECT_TRUE(finito) << esito.join(u'\n').toStdString();
    EXPECT_EQ(menu.exitCode(), 0) << menu.readAllStandardError().toStdString();
    return esito;
}

using LetturaFileTracciato = testing::TestWithParam<TestSupport::Backend>;

// ABB0003 in size M, colour BLU, and in XS, BIA, each by the shop's own barcode: read in
// the window's default search mode (by article code) and after F9 (by barcode), each becomes
// its line with its size, colour and the file's quantity, and the reading goes on by itself.
TEST_P(LetturaFileTracciato, CodiciCompostiLettiComeDiceIlTracciato)
{
    for (const char *primaDellaLettura : {"", "tasto F9\n"}) {
        SCOPED_TRACE(*primaDellaLettura ? "by barcode" : "by article code");
        NegozioDemo negozio(GetParam(), QStringLiteral(VENDULINI_DBTOOL));
        if (negozio.SenzaServer())
            GTEST_SKIP() << "no PostgreSQL test server";
        ASSERT_TRUE(negozio.Errore().isEmpty()) << negozio.Errore().toStdString();
        ASSERT_TRUE(FileLettore(negozio, "10000030313;4\r\n10000030111;2\r\n"));
        const QString riga = QStringLiteral("tasto Su\n"
                                            "campo txt 20\n"
                                            "leggi frmVendulDett txt 20\n"
                                            "leggi frmVendulDett txt 21\n"
                                            "leggi frmVendulDett txt 22\n"
                                            "leggi frmVendulDett txt 30\n");
        const QString tasti = Leggi(QString::fromLatin1(primaDellaLettura)) +
                              QStringLiteral("# both records read: a new empty line waits\n"
                                             "campo txt 20\n"
                                             "leggi frmVendulDett txtRiga\n") +
                              riga + riga + Esci;
        const QStringList esito = Gira(negozio, tasti);
        const QStringList atteso{
            QStringLiteral("txtRiga()=3 / 3"),
            QStringLiteral("txt(20)=ABB0003"), QStringLiteral("txt(21)=XS"), QStringLiteral("txt(22)=BIA"),
            QStringLiteral("txt(30)=2,00"),
            QStringLiteral("txt(20)=ABB0003"), QStringLiteral("txt(21)=M"), QStringLiteral("txt(22)=BLU"),
            QStringLiteral("txt(30)=4,00"),
            QStringLiteral("messaggio=Confermi Uscita SENZA SALVATAGGIO dei Dettagli"),
            QStringLiteral("fatto"),
        };
        EXPECT_EQ(esito, atteso) << esito.join(u'\n').toStdString();
    }
}

// ABB0003's plain barcode with 3 pieces: the level editor opens naming the record and the 3 to
// place; 2 are placed. Then an unknown code stops the reading, the bar naming the file's line;
// Alt+A drops it, and the end names it with its text and why, and the record placed with 2.
TEST_P(LetturaFileTracciato, TaglieEResocontoConTestoEMotivo)
{
    NegozioDemo negozio(GetParam(), QStringLiteral(VENDULINI_DBTOOL));
    if (negozio.SenzaServer())
        GTEST_SKIP() << "no PostgreSQL test server";
    ASSERT_TRUE(negozio.Errore().isEmpty()) << negozio.Errore().toStdString();
    ASSERT_TRUE(FileLettore(negozio, "8009910000034;3\r\n\r\nNONESISTE;2\r\n"));
    const QString tasti = Leggi() + QStringLiteral("attendi frmGestLivelli\n"
                                                   "titolo frmGestLivelli\n"
                                                   "campo txtLiv 1\n"
                                                   "testo 2\n"
                                                   "tasto Tab\n"
                                                   "tasto F10\n"
                                                   "chiusa frmGestLivelli\n"
                                                   "# the unknown code waits on its line\n"
                                                   "campo txt 20\n"
                                                   "leggi frmVendulDett Messaggio\n"
                                                   "leggi frmVendulDett LabLettura\n"
                                                   "tasto Alt+A\n"
                                                   "messaggio\n"
                                                   "tasto Alt+S\n"
                                                   "messaggio frmMsgCom\n"
                                                   "premi Ok\n"
                                                   "campo txt 20\n")
                          + Esci;
    const QStringList esito = Gira(negozio, tasti);
    const QStringList atteso{
        QStringLiteral("titolo=Gestione livelli - Bottega Rossi - Abbigliamento e casalinghi (dimostrativo) - "
                       "riga 1 del file: quantità da inserire 3"),
        QStringLiteral("Messaggio()=Codice Articolo non valido"),
        QStringLiteral("LabLettura()=File: record 2 di 2 (riga 3)"),
        QStringLiteral("messaggio=Annullo le modifiche?"),
        QStringLiteral("messaggio=Righe del file (carica/lettore.txt) non caricate: | "
                       "riga 3: non caricata (Codice Articolo non valido): NONESISTE;2 | "
                       "Righe del file (carica/lettore.txt) corrette a mano: | riga 1: 8009910000034;3"),
        QStringLiteral("messaggio=Confermi Uscita SENZA SALVATAGGIO dei Dettagli"),
        QStringLiteral("fatto"),
    };
    EXPECT_EQ(esito, atteso) << esito.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backend, LetturaFileTracciato, testing::Values(TestSupport::Backend::SQLite),
                         TestSupport::backendName);

} // namespace

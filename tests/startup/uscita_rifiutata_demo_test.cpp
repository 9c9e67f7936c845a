// "Esci Annullando" refused on the way leaves nothing behind: in the running program on the demo
// shop, Alt+E (or its toolbar button) while a new line has something typed, or while a reader
// file is being read, asks the line's or the reading's question, answered No; the cashier goes on
// (the line finished and saved, or the reading run to its end), and F10 on the empty line goes to
// the footer with every line kept, as it would had the leave never been asked. The footer is
// then left through the menu's close.
#include "CassaDemo.h"
#include "platform/dati/GestDb.h"

#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <gtest/gtest.h>


namespace {

// The reader file's records (barcode;quantity) of the demo's plain articles, then one whose
// quantity no number reads, so that the reading ends with its report, in sight of the script.
constexpr int RecordLettore = 150;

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

qlonglong Linee(const NegozioDemo &negozio)
{
    GestDb db;
    const QString k = negozio.ApriDitta(db);
    qlonglong n = -1;
    {
        QSqlQuery q = db.Interroga(k, QStringLiteral("SELECT COUNT(*) FROM VenduliniDett"));
        if (q.next())
            n = q.value(0).toLongLong();
    }
    db.ChiudiDatabase(k);
    return n;
}

using UscitaRifiutataDemo = CassaDemo;

TEST_P(UscitaRifiutataDemo, ARefusedLeaveStillGoesOnToTheFooter)
{
    struct Caso {
        const char *nome;
        bool lettura;      // Alt+E during a reading, else on a new line with its article typed
        const char *esci;  // the script's command that asks to leave
        const char *no;    // the script's command that answers No
    };
    const Caso casi[] = {
        {"a line's question, by keys", false, "tasto Alt+E", "tasto Alt+N"},
        {"a line's question, by the mouse", false, "premi Esci Annullando", "premi No"},
        {"a reading's question, by keys", true, "tasto Alt+E", "tasto Alt+N"},
        {"a reading's question, by the mouse", true, "premi Esci Annullando", "premi No"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // Each case on a shop of its own, as the last one left its own.
        if (&c != casi) {
            ASSERT_NO_FATAL_FAILURE(NuovoNegozio());
        }
        QString tasti = QStringLiteral("attendi frmVendulTest\n"
                                       "campo txt 10\n"
                                       "tasto F10\n"
                                       "attendi frmVendulDett\n"
                                       "campo txt 20\n"
                                       "testo CAS0001\n"
                                       "tasto Tab\n"
                                       "campo txt 30\n"
                                       "testo 1\n"
                                       "tasto Tab\n"
                                       "tasto F10\n"
                                       "campo txt 20\n");
        if (c.lettura) {
            ASSERT_TRUE(FileLettore(negozio));
            tasti += QStringLiteral("tasto Alt+B\n"
                                    "segnale letto\n"
                                    "%1\n"
                                    "messaggio frmMsgCom\n"
                                    "%2\n"
                                    "# the reading goes on to its end and its report\n"
                                    "attendi frmMsgCom\n"
                                    "premi Ok\n"
                                    "campo txt 20\n")
                         .arg(QString::fromLatin1(c.esci), QString::fromLatin1(c.no));
        } else {
            tasti += QStringLiteral("testo CAS0002\n"
                                    "%1\n"
                                    "messaggio MsgModifiche\n"
                                    "%2\n"
                                    "campo txt 20\n"
                                    "tasto Tab\n"
                                    "campo txt 30\n"
                                    "testo 1\n"
                                    "tasto Tab\n"
                                    "tasto F10\n"
                                    "campo txt 20\n")
                         .arg(QString::fromLatin1(c.esci), QString::fromLatin1(c.no));
        }
        tasti += QStringLiteral("# F10 on the empty line: the footer, no leaving question\n"
                                "limite 20\n"
                                "tasto F10\n"
                                "attendi frmVendulPiede\n"
                                "campo txt 20\n"
                                "limite 60\n"
                                "segnale piede\n"
                                "attendi frmMsgCom\n"
                                "# Conferma\n"
                                "tasto Invio\n"
                                "attendi frmMsgCom\n"
                                "premi Si\n");
        QProcess menu;
        ASSERT_TRUE(Avvia(menu, tasti));
        if (c.lettura)
            ASSERT_TRUE(negozio.Rispondi(menu, QStringLiteral("letto"), [&] {
                return negozio.AttendiDati(menu, [&] { return Linee(negozio) >= 20; });
            })) << negozio.Esito().join(u'\n').toStdString();
        qlonglong alPiede = -1;
        ASSERT_TRUE(negozio.Rispondi(menu, QStringLiteral("piede"), [&] {
            alPiede = Linee(negozio);
            return true;
        })) << negozio.Esito().join(u'\n').toStdString();
        const std::optional<QString> risposta = negozio.Invia(QStringLiteral(VENDULINI_MENU), QStringLiteral("fine"));
        ASSERT_TRUE(risposta.has_value());
        EXPECT_EQ(*risposta, QString());
        ASSERT_TRUE(negozio.AttendiFine(menu, 120000)) << negozio.Esito().join(u'\n').toStdString();
        EXPECT_EQ(menu.exitCode(), 0) << menu.readAllStandardError().toStdString();
        const QStringList esito = negozio.Esito();
        EXPECT_EQ(esito.value(esito.size() - 1), QStringLiteral("fatto")) << esito.join(u'\n').toStdString();
        // The question refused is the only one read.
        const QStringList domande = esito.filter(QStringLiteral("messaggio="));
        ASSERT_EQ(domande.size(), 1) << esito.join(u'\n').toStdString();
        EXPECT_EQ(domande.first(), c.lettura ? QStringLiteral("messaggio=Caricamento da file in corso | Confermi annullamento")
                                             : QStringLiteral("messaggio=La riga è stata modificata e non salvata. | "
                                                              "Abbandono le modifiche?"));
        EXPECT_EQ(alPiede, c.lettura ? 1 + RecordLettore : 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Backend, UscitaRifiutataDemo, testing::Values(TestSupport::Backend::SQLite),
                         TestSupport::backendName);

} // namespace

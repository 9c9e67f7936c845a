// The command file of one receipt in each dialect and payment form, written from the work
// tables on SQLite and PostgreSQL and taken through the stand-in links, byte for byte against
// the golden files of the folder "attesi" (VENDULINI_RIGENERA=1 rewrites them).
#include "DbRegistratore.h"
#include "support/TestSupport.h"

#include <QFileInfo>
#include <QProcessEnvironment>

namespace {

// The amounts are texts with a decimal comma, as Pagamento takes them; empty, "0" and "0,00" all
// occur among them.
struct CasoPagamento {
    const char *nome;
    int forma;
    const char *contante;
    const char *acconto;
    const char *resto;
};

// nome becomes part of the golden file's name, as in "dromel_contanti". The figures fit one
// receipt of 48,10: 50,00 paid in cash leaves 1,90 of change, and the cheque pays it exactly.
const CasoPagamento Pagamenti[] = {
    {"contanti", Cr::PagContanti, "50,00", "", "1,90"},
    {"carta", Cr::PagCartaCredito, "20,00", "20,00", "0"},
    {"bancomat", Cr::PagBancomat, "", "", ""},
    {"assegno", Cr::PagAssegni, "48,10", "", "0,00"},
    {"sospeso", Cr::PagSospeso, "15,00", "10,00", ""},
};

// Each name selects a branch in the test and starts the golden file's name, so a new dialect needs
// five golden files, one per payment form.
const char *const Dialetti[] = {"dromel", "trevalond", "tab"};

QString Atteso(const QString &nome)
{
    return TestSupport::sourceDir() + QStringLiteral("/tests/receipt/footer/attesi/") + nome + QStringLiteral(".txt");
}

class FileRegistratore : public DbRegistratore {};

TEST_P(FileRegistratore, OgniDialettoEPagamentoComeAtteso)
{
    Vendulino();
    const QString giornale = Temp(QStringLiteral("giornale"));
    for (const char *dialetto : Dialetti) {
        for (const CasoPagamento &p : Pagamenti) {
            const QString nome = QStringLiteral("%1_%2").arg(QLatin1String(dialetto), QLatin1String(p.nome));
            SCOPED_TRACE(nome.toStdString());
            // Emptied for each combination, since the check for exactly one file below counts
            // whatever lies in the folder.
            QDir(giornale).removeRecursively();
            Cr::DatiVendulino d = Dati();
            Pagamento(d, p.forma, p.contante, p.acconto, p.resto);
            d.bFraInvDatiFiscVisibile = true;
            d.iInvDatiFisc = 2;
            // Given in lower case; the expected datoFiscale is its upper-case form.
            d.sDatoFiscaleManuale = QStringLiteral("rssmra80a01h501u");
            d.sCodiceLotteria = QStringLiteral("abcd1234");
            std::unique_ptr<QProcess> link;
            const QString d0 = QLatin1String(dialetto);
            Dialetto(d, d0, giornale);
            if (d0 == QStringLiteral("dromel")) {
                // Started before Esegui, so that it is there to take the file the writer hands
                // over, and told to end after one.
                link = AvviaLink({QStringLiteral("--dromel"), d.osDromelNomeFile, QStringLiteral("--giornale"), giornale,
                                  QStringLiteral("--quanti"), QStringLiteral("1")});
            } else if (d0 == QStringLiteral("trevalond")) {
                d.msVirgolaVirtuale = QStringLiteral("P");
                d.msVirgolaVirtQta = QStringLiteral("P");
            } else {
                link = AvviaLink({QStringLiteral("--tab"), gsDirInvia, QStringLiteral("--giornale"), giornale,
                                  QStringLiteral("--quanti"), QStringLiteral("1")});
            }
            // The trevalond branch starts no process, so link stays null there and the wait below
            // is skipped.
            if (d0 != QStringLiteral("trevalond"))
                ASSERT_TRUE(link);
            // Lottery code with a fiscal datum, and for cash also with cash.
            QStringList risposte{QStringLiteral("&Ok")};
            if (p.forma == Cr::PagContanti)
                risposte << QStringLiteral("&Ok");
            QStringList domande;
            // Starts as Annullata so that a run which never sets it fails the check for
            // Consegnata.
            Cr::Consegna consegna = Cr::Consegna::Annullata;
            ASSERT_EQ(Esegui(d, risposte, &domande, &consegna), 0);
            EXPECT_EQ(consegna, Cr::Consegna::Consegnata);
            EXPECT_EQ(domande.size(), risposte.size());
            EXPECT_EQ(datoFiscale, QStringLiteral("RSSMRA80A01H501U"));
            // The process has to end before the folder is read, or its file might not be there
            // yet.
            if (link)
                ASSERT_TRUE(link->waitForFinished(5000));
            const QStringList presi = File(giornale);
            ASSERT_EQ(presi.size(), 1);
            const QByteArray scritto = Byte(QDir(giornale).filePath(presi.first()));
            // The variable's presence is what counts, not its value. The golden file is written
            // before the comparison, and f closes at the end of the block, so the bytes are in the
            // file when they are read back.
            if (QProcessEnvironment::systemEnvironment().contains(QStringLiteral("VENDULINI_RIGENERA"))) {
                QDir().mkpath(QFileInfo(Atteso(nome)).path());
                QFile f(Atteso(nome));
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(scritto);
            }
            EXPECT_EQ(scritto.toStdString(), Byte(Atteso(nome)).toStdString());
            // Nothing of the writer is left behind.
            EXPECT_FALSE(QFileInfo::exists(FileTab()));
            EXPECT_FALSE(QFileInfo::exists(FileTab() + QStringLiteral(".tmp")));
            EXPECT_FALSE(QFileInfo::exists(d.osTrevalondNomeFile + QStringLiteral(".tmp")));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Motori, FileRegistratore, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace

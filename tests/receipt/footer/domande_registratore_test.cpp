// The questions of the register command file: lottery code, left-over file, overwrite, codes
// that are not valid; and where nothing may be written.
#include "DbRegistratore.h"
#include "support/TestSupport.h"

#include <QFileInfo>

namespace {

using Azione = std::function<void(QWidget *)>;

// One path through the questions. The prepara function changes a card receipt that is otherwise
// ready, and takes the test as well so that it can put a left-over file in place. With file false,
// whatever was under the tab name before the call has to be there unchanged after it.
struct CasoDomande {
    const char *nome;
    std::function<void(Cr::DatiVendulino &, DbRegistratore &)> prepara;
    std::vector<QString> risposte;   // buttons pressed in turn ("" deletes the left-over, then "&Ok")
    std::vector<const char *> testi; // the start of each question's text
    int risultato;
    bool file; // the file was written (tab dialect)
};

// Adds the left-over file to the shared fixture. The members are public because the lambdas in the
// case table, which are not members, call Rimasto through a cast reference; the cast holds because
// the tests that pass themselves in derive from this class.
class DomandeRegistratore : public DbRegistratore {
public:
    void Rimasto() { ScriviRimasto(FileTab()); }
    static void ScriviRimasto(const QString &file)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("vecchio\r\n");
    }
};

const char *const Lotteria1 = "Non è previsto l'invio del codice lotteria assieme ad un codicefiscale/Partita iva\r\n"
                              "Premere OK per proseguire ugualmente";
const char *const Lotteria2 = "Non è previsto l'invio del codice lotteria per pagamento in contanti\r\n"
                              "Premere OK per proseguire ugualmente";
// The box of the file a previous receipt left, with that file's full name and what to do
// (ComandiRegistratore::TestoFileRimasto of the file): named by this mark in the tables.
const char *const TestoRimasto = "<file rimasto>";

// Raises both lottery questions at once: a tax code chosen in the visible box (iInvDatiFisc 2)
// brings Lotteria1, payment in cash brings Lotteria2, in that order.
void ConLotteria(Cr::DatiVendulino &d, DbRegistratore &)
{
    d.sCodiceLotteria = QStringLiteral("ABCD1234");
    d.bFraInvDatiFiscVisibile = true;
    d.iInvDatiFisc = 2;
    d.msCodFiscClie = QStringLiteral("RSSMRA80A01H501U");
    d.iFormaPag = Cr::PagContanti;
}

// The file a previous receipt left: the box keeps its two lines, names the file in full and
// says what to do (start the register's link, which collects it) and what deleting it costs.
TEST_P(DomandeRegistratore, IlFileRimastoSiNominaEDiceCosaFare)
{
    Vendulino();
    Rimasto();
    Cr::DatiVendulino d = Dati();
    Pagamento(d, Cr::PagCartaCredito, "", "", "");
    QStringList testi;
    Modali::InSequenza({Modali::Premendo(QStringLiteral("Annulla"))}, &testi);
    EXPECT_EQ(Cr::EspVendulino(d, datoFiscale), -1);
    ASSERT_EQ(testi.size(), 1);
    const QStringList righe = testi[0].split(QStringLiteral("\r\n"));
    // Fatal, because the lines below read up to index 5.
    ASSERT_EQ(righe.size(), 6) << testi[0].toStdString();
    EXPECT_EQ(righe[0], QStringLiteral("E' rimasto il file di uno vendulino precedente"));
    EXPECT_EQ(righe[1], QStringLiteral("Per poter proseguire è necessario cancellarlo manualmente"));
    EXPECT_EQ(righe[2], QStringLiteral("File: ") + QDir::toNativeSeparators(QFileInfo(FileTab()).absoluteFilePath()));
    // Skips the six characters of "File: " to get the bare path.
    EXPECT_TRUE(QFileInfo(righe[2].mid(6)).isAbsolute());
    EXPECT_EQ(righe[3], QStringLiteral("Il registratore non ha ancora ricevuto quel vendulino:"));
    EXPECT_EQ(righe[4], QStringLiteral("avviare il collegamento al registratore, che preleva il file, poi premere Ok."));
    EXPECT_EQ(righe[5], QStringLiteral("Cancellandolo a mano, quel vendulino non arriva più al registratore."));
    EXPECT_EQ(Byte(FileTab()), QByteArray("vecchio\r\n"));
}

TEST_P(DomandeRegistratore, PercorsiDelleDomande)
{
    Vendulino();
    const QString ok = QStringLiteral("&Ok"), annulla = QStringLiteral("Annulla");
    // "&Ok" on the left-over box only makes the program look again: while the file is there the
    // box returns, so ok, ok, annulla shows it three times. Codes that are not valid get one box
    // and end with -1. Two of the bad values have the right length, 11 characters for the VAT
    // number and 8 for the lottery code, so a length check alone would let them through.
    const std::vector<CasoDomande> casi = {
        {"lotteria due volte, ok", ConLotteria, {ok, ok}, {Lotteria1, Lotteria2}, 0, true},
        {"lotteria, annulla alla seconda", ConLotteria, {ok, annulla}, {Lotteria1, Lotteria2}, -1, false},
        {"lotteria, annulla alla prima", ConLotteria, {annulla}, {Lotteria1}, -1, false},
        {"lotteria senza dati fiscali, carta",
         [](Cr::DatiVendulino &d, DbRegistratore &) {
             d.sCodiceLotteria = QStringLiteral("ABCD1234");
             d.iFormaPag = Cr::PagCartaCredito;
         },
         {}, {}, 0, true},
        {"lotteria con riquadro e Non Inviare, contanti",
         [](Cr::DatiVendulino &d, DbRegistratore &) {
             d.sCodiceLotteria = QStringLiteral("ABCD1234");
             d.bFraInvDatiFiscVisibile = true;
             // With 0 no tax code is sent even though the box is visible, so Lotteria1 is not
             // asked and only the cash question remains.
             d.iInvDatiFisc = 0;
             d.iFormaPag = Cr::PagContanti;
         },
         {ok}, {Lotteria2}, 0, true},
        {"file rimasto, ok finché c'è, poi annulla",
         [](Cr::DatiVendulino &, DbRegistratore &t) { static_cast<DomandeRegistratore &>(t).Rimasto(); },
         {ok, ok, annulla}, {TestoRimasto, TestoRimasto, TestoRimasto}, -1, false},
        {"file rimasto tolto a mano",
         [](Cr::DatiVendulino &, DbRegistratore &t) { static_cast<DomandeRegistratore &>(t).Rimasto(); },
         {ok, QString()}, {TestoRimasto, TestoRimasto}, 0, true},
        {"codice fiscale manuale non valido",
         [](Cr::DatiVendulino &d, DbRegistratore &) {
             d.bFraInvDatiFiscVisibile = true;
             d.iInvDatiFisc = 1;
             d.sDatoFiscaleManuale = QStringLiteral("1234");
         },
         {ok}, {"Codice fiscale / Partita Iva non valido"}, -1, false},
        {"partita iva del cliente non valida",
         [](Cr::DatiVendulino &d, DbRegistratore &) {
             d.bFraInvDatiFiscVisibile = true;
             d.iInvDatiFisc = 1;
             d.msPartIvaClie = QStringLiteral("0123456789'");
         },
         {ok}, {"Codice fiscale / Partita Iva non valido"}, -1, false},
        {"codice lotteria non valido",
         [](Cr::DatiVendulino &d, DbRegistratore &) { d.sCodiceLotteria = QStringLiteral("AB'1\r\n34"); },
         {ok}, {"Codice lotteria non valido"}, -1, false},
        {"codice fiscale del cliente senza riquadro: non inviato",
         [](Cr::DatiVendulino &d, DbRegistratore &) { d.msCodFiscClie = QStringLiteral("non valido"); },
         {}, {}, 0, true},
    };
    for (const CasoDomande &c : casi) {
        SCOPED_TRACE(c.nome);
        // A left-over or a receipt from the previous case would bring up the left-over question in
        // this one.
        QFile::remove(FileTab());
        Cr::DatiVendulino d = Dati();
        // Card by default, so the cash question comes only in the cases that set PagContanti
        // themselves; prepara must therefore run after it.
        Pagamento(d, Cr::PagCartaCredito, "", "", "");
        c.prepara(d, *this);
        // Read after prepara, which may just have written the left-over file.
        const QByteArray prima = Byte(FileTab());
        std::vector<Azione> azioni;
        for (const QString &r : c.risposte) {
            if (r.isEmpty()) {
                const QString file = FileTab();
                // Deletes the file while the box is open, as a person would by hand, then presses
                // "&Ok": the next look finds the name free and the receipt is written.
                azioni.push_back([file](QWidget *m) {
                    QFile::remove(file);
                    Modali::Premi(m, QStringLiteral("&Ok"));
                });
            } else {
                azioni.push_back(Modali::Premendo(r));
            }
        }
        QStringList testi;
        Modali::InSequenza(azioni, &testi);
        Cr::Consegna consegna = Cr::Consegna::Consegnata;
        EXPECT_EQ(Cr::EspVendulino(d, datoFiscale, &consegna), c.risultato);
        ASSERT_EQ(testi.size(), static_cast<qsizetype>(c.testi.size()));
        // TestoRimasto is recognised by its pointer, not by its characters, so the table has to
        // use that very constant. The real text is built here because it contains the full path of
        // FileTab().
        for (size_t i = 0; i < c.testi.size(); ++i)
            EXPECT_EQ(testi.at(static_cast<qsizetype>(i)).toStdString(),
                      c.testi[i] == TestoRimasto ? Cr::TestoFileRimasto(FileTab()).toStdString() : std::string(c.testi[i]));
        // All the refusals in this table come before anything is handed over, hence Annullata and
        // not NonConsegnata.
        EXPECT_EQ(consegna, c.risultato == 0 ? Cr::Consegna::Consegnata : Cr::Consegna::Annullata);
        if (c.file) {
            const QByteArray scritto = Byte(FileTab());
            EXPECT_TRUE(scritto.startsWith("00\t") || scritto.startsWith("10\t")) << scritto.toStdString();
        } else {
            // A left-over file is not touched; otherwise nothing is written.
            EXPECT_EQ(Byte(FileTab()), prima);
        }
        // Holds for refused and written receipts alike: the temporary name is not left behind.
        EXPECT_FALSE(QFileInfo::exists(FileTab() + QStringLiteral(".tmp")));
    }
}

TEST_P(DomandeRegistratore, TrevalondSovrascriveDopoUnaDomanda)
{
    Vendulino();
    const QString giornale = Temp(QStringLiteral("giornale"));
    Cr::DatiVendulino d = Dati();
    Pagamento(d, Cr::PagCartaCredito, "", "", "");
    d.obRegTrevalond = true;
    d.osTrevalondNomeFile = QDir(gsDirInvia).filePath(QStringLiteral("Vendul.txt"));
    d.osTrevalondNomePrg = ProgrammaLink();
    d.osTrevalondNomePar = QStringLiteral("--trevalond --giornale \"%1\"").arg(giornale);
    ScriviRimasto(d.osTrevalondNomeFile);
    QStringList testi;
    // Unlike the tab file, which has to disappear first, this one is overwritten after "&Ok". The
    // first call is refused and must leave the old bytes; the second goes through.
    Modali::InSequenza({Modali::Premendo(QStringLiteral("Annulla"))}, &testi);
    EXPECT_EQ(Cr::EspVendulino(d, datoFiscale), -1);
    EXPECT_EQ(Byte(d.osTrevalondNomeFile), QByteArray("vecchio\r\n"));
    Modali::InSequenza({Modali::Premendo(QStringLiteral("&Ok"))}, &testi);
    EXPECT_EQ(Cr::EspVendulino(d, datoFiscale), 0);
    // The same list collects the boxes of both calls, hence the same text twice.
    EXPECT_EQ(testi, QStringList(2, QStringLiteral("E' rimasto il file di uno vendulino precedente\r\n"
                                                   "Premere OK per proseguire e sovrascriverlo")));
    const QStringList presi = File(giornale);
    // One file only: the refused call did not start the program.
    ASSERT_EQ(presi.size(), 1);
    EXPECT_TRUE(Byte(QDir(giornale).filePath(presi.first())).startsWith("OPENSF\r\nPLU,"));
    EXPECT_FALSE(QFileInfo::exists(d.osTrevalondNomeFile));
}

TEST_P(DomandeRegistratore, CartellaMancanteENienteScritto)
{
    Vendulino();
    Cr::DatiVendulino d = Dati();
    // Register 9 has no folder. The call has to fail with error 76 and must not create reg9 by
    // itself.
    d.osCassaLoc = QStringLiteral("9");
    EXPECT_EQ(TestSupport::NumeroErrore([&] { Cr::EspVendulino(d, datoFiscale); }), 76);
    EXPECT_FALSE(QFileInfo::exists(QDir(gsDirInvia).filePath(QStringLiteral("reg9"))));
}

// Runs the whole suite once for each database backend.
INSTANTIATE_TEST_SUITE_P(Motori, DomandeRegistratore, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace

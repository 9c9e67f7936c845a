// The till sale of the start-up test, printed through the windows the print opens, by keys only:
// the real menu starts the real program on a fresh demo shop, a script of keys (loaded by the
// program because VENDULINI_TASTI names it) sells the receipt and then, from the footer, shows it
// in the preview, prints it to PDF and mails it to an SMTP server of the test's own over verified
// TLS. Afterwards the PDF's text (pdftotext), the message and the shop's files are held against
// amounts worked out here by hand. Two more sales print with a broken template (nothing mailed,
// nothing issued, the errors shown) and for the counter customer with "StClieInBianco" (the
// customer block blank).
//
// The lines, as in the start-up test: ACC0007 (8,90 a piece) twice, CAS0016 (10,90) with 10 %
// off, CAS0023 (9,90) once; VAT 22 % on all three.
#include "platform/dati/GestDb.h"
#include "platform/testo/FunzGen.h"
#include "RigheVendita.h"
#include "support/CertificatiProva.h"
#include "support/CupsProva.h"
#include "support/NegozioDemo.h"
#include "support/ServerSmtpProva.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Worked out by hand (euro, 2 decimals, prices include VAT):
//   8,90 × 2 = 17,80;  10,90 − 10 % = 10,90 − 1,09 = 9,81;  9,90.   Total 17,80 + 9,81 + 9,90 = 37,51.
//   VAT 22 % taken out line by line, as the start-up test works the nets out: 17,80 → 14,59;
//   9,81 → 8,04; 9,90 → 8,11. Taxable 14,59 + 8,04 + 8,11 = 30,74; VAT 37,51 − 30,74 = 6,77.
//   In lire at 1936,27: 37,51 × 1936,27 = 72.629,49 → 72.629.
const QStringList Righe{QStringLiteral("17,80"), QStringLiteral("9,81"), QStringLiteral("9,90")};
const QString Totale = QStringLiteral("37,51");
const QString Imponibile = QStringLiteral("30,74");
const QString Imposta = QStringLiteral("6,77");
const QString Lire = QStringLiteral("72.629");

// The line of the total to pay, whatever its label says: the only line of the totals with 37,51.
const QRegularExpression RigaTotale(QStringLiteral("Totale[^\\n]*\\s") + Totale + QStringLiteral("(\\s|$)"));

// The customer typed in the header: no price list or discount of her own, an e-mail address.
const QString Cliente = QStringLiteral("Bianchi Giulia");
const QString IndirizzoCliente = QStringLiteral("Corso Vittorio Emanuele 45 - 10121 Torino");
const QString EmailCliente = QStringLiteral("giulia.bianchi@esempio.it");
// The shop's SMTP password: written into menu.ini, moved by the menu into its own file.
const QString Segreto = QStringLiteral("Pw-e2e-Pr0va!");
// The counter customer, blank on the print with "StClieInBianco".
const QString ClienteBanco = QStringLiteral("Cliente banco");

// Header (the customer's account typed when given), the three lines, the footer's total.
QString Vendita(const QString &conto)
{
    // Once the program is up, every window comes within seconds: a wrong turn fails soon.
    QString t = QStringLiteral("attendi frmVendulTest\n"
                               "limite 30\n"
                               "campo txt 10\n");
    if (!conto.isEmpty())
        t += QStringLiteral("vai txt 30\n"
                            "testo %1\n"
                            "tasto Tab\n"
                            "leggi frmVendulTest lab 30\n")
                 .arg(conto);
    return t + QStringLiteral("tasto F10\n") + RigheVendita() +
           QStringLiteral("attendi frmVendulPiede\n"
                          "campo txt 20\n"
                          "leggi frmVendulPiede lab 10\n");
}

// Ticks a box of the footer's print panel by its keys.
QString Spunta(const char *casella)
{
    return QStringLiteral("vai %1\ntasto Spazio\n").arg(QLatin1String(casella));
}

// Leaves the footer without issuing, then closes the header of the next receipt.
const QString EsciSenzaEmettere = QStringLiteral("attendi frmVendulPiede\n"
                                                 "vai comAnnulla\n"
                                                 "tasto Spazio\n"
                                                 "messaggio frmMsgCom\n"
                                                 "premi Si\n"
                                                 "attendi frmVendulTest\n"
                                                 "vai comChiudi\n"
                                                 "tasto Spazio\n");

QString Leggi(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The text of a PDF as pdftotext reads it, laid out; empty when it cannot.
QString TestoPdf(const QString &pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

QStringList FilePdf(const QString &cartella)
{
    QStringList file;
    for (QDirIterator it(cartella, {QStringLiteral("*.pdf")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        file << it.next();
    return file;
}

long Conta(GestDb &db, const QString &k, const QString &tabella)
{
    QSqlQuery q = db.Interroga(k, QStringLiteral("SELECT COUNT(*) FROM ") + tabella);
    return q.next() ? q.value(0).toLongLong() : -1;
}

class StampaScontrino : public testing::TestWithParam<TestSupport::Backend> {
protected:
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            GTEST_SKIP() << "pdftotext not installed";
        // A printer of the test's own as the default: the footer's print goes to a printer.
        cups = std::make_unique<CupsProva>();
        if (!cups->Disponibile())
            GTEST_SKIP() << cups->Errore().toStdString();
        ASSERT_FALSE(cups->AggiungiCoda(QStringLiteral("Cassa")).isEmpty()) << cups->Errore().toStdString();
        ASSERT_TRUE(cups->Predefinita(QStringLiteral("Cassa")));
        negozio = std::make_unique<NegozioDemo>(GetParam(), QStringLiteral(VENDULINI_DBTOOL));
        if (negozio->SenzaServer())
            GTEST_SKIP() << "no PostgreSQL test server";
        ASSERT_TRUE(negozio->Errore().isEmpty()) << negozio->Errore().toStdString();
        // The shop prints as it comes: its receipt model (the A4 one, on the printer) is saved.
    }

    // Plays the script to its end; the report.
    QStringList Esegui(const QString &tasti)
    {
        QProcess menu;
        EXPECT_TRUE(negozio->AvviaConTasti(menu, QStringLiteral(VENDULINI_MENU), QStringLiteral(VENDULINI_PROGRAMMA),
                                           tasti, QStringLiteral("Vendulini Vendul")));
        const bool finito = negozio->AttendiFine(menu);
        const QStringList esito = negozio->Esito();
        EXPECT_TRUE(finito) << esito.join(u'\n').toStdString();
        EXPECT_EQ(menu.exitCode(), 0) << menu.readAllStandardError().toStdString() << esito.join(u'\n').toStdString();
        EXPECT_EQ(esito.value(esito.size() - 1), QStringLiteral("fatto")) << esito.join(u'\n').toStdString();
        return esito;
    }

    // The sale's part of the report (the customer typed, each line's total and the next line's
    // empty price, the footer's total) checked; the rest.
    static QStringList DopoVendita(const QStringList &esito, bool cliente)
    {
        QStringList vendita;
        if (cliente)
            vendita << QStringLiteral("lab(30)=") + Cliente;
        for (const QString &r : Righe)
            vendita << QStringLiteral("txt(70)=") + r << QStringLiteral("txt(60)=");
        vendita << QStringLiteral("lab(10)=") + Totale;
        EXPECT_EQ(esito.mid(0, vendita.size()).join(u'\n').toStdString(), vendita.join(u'\n').toStdString());
        return esito.mid(vendita.size());
    }

    // Whether the receipt was issued: the register file, the day's totals.
    void NienteEmesso()
    {
        QStringList file;
        for (QDirIterator it(negozio->Percorso(QStringLiteral("registratore")), QDir::Files,
                             QDirIterator::Subdirectories);
             it.hasNext();)
            file << it.next();
        EXPECT_TRUE(file.isEmpty()) << file.join(u' ').toStdString();
        GestDb db;
        const QString k = negozio->ApriDitta(db);
        EXPECT_EQ(Conta(db, k, QStringLiteral("VenduliniTot")), 0);
        EXPECT_EQ(Conta(db, k, QStringLiteral("VenduliniRep")), 0);
    }

    // The sale issued once: one register file, the day's totals and the stock movement with its
    // pieces counted once, nothing left staged.
    void EmessoUnaVolta(double totale, int pezzi)
    {
        QStringList file;
        for (QDirIterator it(negozio->Percorso(QStringLiteral("registratore")), {QStringLiteral("*.sco")}, QDir::Files,
                             QDirIterator::Subdirectories);
             it.hasNext();)
            file << it.next();
        EXPECT_EQ(file.size(), 1) << file.join(u' ').toStdString();
        GestDb db;
        const QString k = negozio->ApriDitta(db);
        const auto somma = [&](const QString &sql) {
            QSqlQuery q = db.Interroga(k, sql);
            return q.next() ? q.value(0).toDouble() : -1;
        };
        EXPECT_NEAR(somma(QStringLiteral("SELECT SUM(Valore) FROM VenduliniRep")), totale, 1e-6);
        EXPECT_NEAR(somma(QStringLiteral("SELECT SUM(Qta) FROM VenduliniRep")), pezzi, 1e-9);
        EXPECT_NEAR(somma(QStringLiteral("SELECT SUM(Valore) FROM VenduliniTot")), totale, 1e-6);
        EXPECT_EQ(Conta(db, k, QStringLiteral("MovMagTes")), 1);
        EXPECT_NEAR(somma(QStringLiteral("SELECT SUM(Qta) FROM MovMagDett")), pezzi, 1e-9);
        EXPECT_EQ(Conta(db, k, QStringLiteral("MovMagDettApp")), 0);
        EXPECT_EQ(Conta(db, k, QStringLiteral("VenduliniGiornale")), 0);
    }

    // The shop's e-mail through the test's own SMTP server over verified TLS.
    void PreparaEmail()
    {
        const CertificatiProva::Insieme &certificati = CertificatiProva::Comuni();
        ASSERT_TRUE(certificati.Valido());
        server = std::make_unique<ServerSmtpProva>(certificati.server, ServerSmtpProva::Tls::Implicito);
        ASSERT_TRUE(server->Avvia());
        log = negozio->Percorso(QStringLiteral("email.log"));
        for (const auto &[nome, valore] : {
                 std::pair{"EmailServerSMTP", QStringLiteral("127.0.0.1")},
                 std::pair{"EmailNumPorta", QString::number(server->Porta())},
                 std::pair{"EmailUsaSSL", QStringLiteral("S")},
                 std::pair{"EmailFileCA", certificati.ca.fileCertificato},
                 std::pair{"EmailLogin", QStringLiteral("cassa@negozio.it")},
                 std::pair{"EmailPwd", Segreto},
                 std::pair{"EmailInd", QStringLiteral("cassa@negozio.it")},
                 std::pair{"EmailCentro", QStringLiteral("Bottega Rossi")},
                 std::pair{"EmailFileLog", log},
                 std::pair{"EmailTo", QStringLiteral("ufficio@negozio.it")},
             })
            ASSERT_TRUE(negozio->ParametroMenu(QLatin1String(nome), valore));
    }

    // The sale shown in the preview, printed to PDF and mailed, the receipt left unissued.
    void AnteprimaPdfEmail()
    {
        ASSERT_NO_FATAL_FAILURE(PreparaEmail());
        const QStringList esito = Esegui(
            Vendita(QStringLiteral("1201000003")) +
            // The preview: its first page, the next (the print ends: one page), back to the first, out.
            QStringLiteral("vai cmdStaVid\n"
                           "tasto Spazio\n"
                           "attendi FrmVStampa\n"
                           "leggi FrmVStampa labPage\n"
                           "clic imaMuovi 3\n"
                           "leggi FrmVStampa labPage\n"
                           "leggi FrmVStampa LabMsg\n"
                           "clic imaMuovi 1\n"
                           "leggi FrmVStampa labPage\n"
                           "premi Esci\n"
                           "chiusa FrmVStampa\n"
                           "attendi frmVendulPiede\n") +
            Spunta("ChePdfAutom") + Spunta("cheInvioEmail") +
            QStringLiteral("leggi frmVendulPiede ChePdfAutom\n"
                           "leggi frmVendulPiede cheInvioEmail\n"
                           "vai ComStampa\n"
                           "tasto Spazio\n"
                           "chiusa frmStampaInCorso\n"
                           "attendi frmVendulPiede\n"
                           "fuoco\n") +
            EsciSenzaEmettere);

        const QString oggi = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        const QStringList atteso{QStringLiteral("labPage()=Pag.001"),
                                 QStringLiteral("labPage()=Pag.001"),
                                 QStringLiteral("LabMsg()=Stampa Terminata"),
                                 QStringLiteral("labPage()=Pag.001"),
                                 QStringLiteral("ChePdfAutom()=Nome file automatico per Pdf [x]"),
                                 QStringLiteral("cheInvioEmail()=Invia stampa per Email [x]"),
                                 QStringLiteral("finestra frmVendulPiede, fuoco ComStampa()"),
                                 QStringLiteral("messaggio=Confermi chiusura senza emissione dello vendulino"),
                                 QStringLiteral("fatto")};
        EXPECT_EQ(DopoVendita(esito, true).join(u'\n').toStdString(), atteso.join(u'\n').toStdString());

        // The PDF: customer, lines, VAT, total and date.
        const QStringList pdf = FilePdf(negozio->Percorso(QStringLiteral("pdf")));
        ASSERT_EQ(pdf.size(), 1) << pdf.join(u' ').toStdString();
        const QString testo = TestoPdf(pdf.first());
        for (const QString &atteso : QStringList{Cliente, IndirizzoCliente, QStringLiteral("del ") + oggi,
                                                 QStringLiteral("ACC0007"), QStringLiteral("CAS0016"),
                                                 QStringLiteral("CAS0023")} +
                                         Righe)
            EXPECT_TRUE(testo.contains(atteso)) << atteso.toStdString() << "\n" << testo.toStdString();
        // The VAT line (rate, taxable, VAT) and the total, each on its own line of the page.
        EXPECT_TRUE(testo.contains(QRegularExpression(QStringLiteral("22.*\\s") + Imponibile + QStringLiteral("\\s+") +
                                                      Imposta + QStringLiteral("(\\s|$)"))))
            << testo.toStdString();
        EXPECT_TRUE(testo.contains(RigaTotale)) << testo.toStdString();
        EXPECT_TRUE(testo.contains(QRegularExpression(QStringLiteral("Lire:?\\s+") + QRegularExpression::escape(Lire))))
            << testo.toStdString();

        // The message: to the customer, the receipt's subject, the PDF attached with the total in it.
        ASSERT_EQ(server->Messaggi().size(), 1) << Leggi(log).toStdString();
        const ServerSmtpProva::Messaggio &m = server->Messaggi().first();
        EXPECT_EQ(m.destinatari, QList<QByteArray>{EmailCliente.toUtf8()});
        EXPECT_EQ(m.password, Segreto);
        EXPECT_FALSE(Leggi(negozio->Percorso(QStringLiteral("menu.ini"))).contains(Segreto));
        EXPECT_FALSE(Leggi(log).contains(Segreto));
        const QByteArray dati = m.dati;
        // The demo's default text 1 of the receipt e-mails: "Vendulino del §DataDoc§".
        EXPECT_TRUE(dati.contains("\r\nSubject: Vendulino del " + oggi.toLatin1() + "\r\n")) << dati.left(800).toStdString();
        const QRegularExpressionMatch allegato =
            QRegularExpression(QStringLiteral("Content-Type: application/pdf[^\\r]*\\r\\n(?:[^\\r]+\\r\\n)*\\r\\n([A-Za-z0-9+/=\\r\\n]+)"))
                .match(QString::fromLatin1(dati));
        ASSERT_TRUE(allegato.hasMatch()) << dati.left(1500).toStdString();
        QTemporaryDir cartella;
        const QString copia = cartella.filePath(QStringLiteral("allegato.pdf"));
        QFile f(copia);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray::fromBase64(allegato.captured(1).toLatin1()));
        f.close();
        const QString testoAllegato = TestoPdf(copia);
        EXPECT_TRUE(testoAllegato.contains(RigaTotale)) << testoAllegato.toStdString();
        EXPECT_TRUE(testoAllegato.contains(Cliente));

        // Neither a print nor the preview issues the receipt.
        NienteEmesso();
    }

    std::unique_ptr<CupsProva> cups;
    std::unique_ptr<NegozioDemo> negozio;
    std::unique_ptr<ServerSmtpProva> server;
    QString log;
};

TEST_P(StampaScontrino, PreviewPdfAndEmailFromTheFooterByKeys)
{
    AnteprimaPdfEmail();
}

// The preview on a large screen, where the windows and the preview's zoom take the screen's
// factor (automatic in the demo): it opens in front with its first page and no warning about the
// page's length, inside the screen, and Esc closes it, giving the footer the keyboard again.
TEST_P(StampaScontrino, ThePreviewOnALargeScreenOpensInFrontWithoutAWarningAndEscClosesIt)
{
    for (const QSize schermo : {QSize(1920, 1080), QSize(1280, 1024)}) {
        SCOPED_TRACE(std::to_string(schermo.width()) + "x" + std::to_string(schermo.height()));
        ASSERT_TRUE(negozio->Schermo(schermo));
        const QStringList esito = Esegui(Vendita(QString()) + QStringLiteral("vai cmdStaVid\n"
                                                                             "tasto Spazio\n"
                                                                             "fuoco\n"
                                                                             "leggi FrmVStampa labPage\n"
                                                                             "posto FrmVStampa\n"
                                                                             "tasto Esc\n"
                                                                             "chiusa FrmVStampa\n"
                                                                             "attendi frmVendulPiede\n"
                                                                             "fuoco\n") +
                                         EsciSenzaEmettere);
        const QStringList dopo = DopoVendita(esito, false);
        ASSERT_EQ(dopo.size(), 6) << esito.join(u'\n').toStdString();
        EXPECT_TRUE(dopo[0].startsWith(QStringLiteral("finestra FrmVStampa,"))) << dopo[0].toStdString();
        EXPECT_EQ(dopo[1], QStringLiteral("labPage()=Pag.001"));
        const QRegularExpressionMatch posto =
            QRegularExpression(QStringLiteral("^posto FrmVStampa=(-?\\d+),(-?\\d+) (\\d+)x(\\d+) in (-?\\d+),(-?\\d+) "
                                              "(\\d+)x(\\d+)$"))
                .match(dopo[2]);
        ASSERT_TRUE(posto.hasMatch()) << dopo[2].toStdString();
        const auto n = [&posto](int i) { return posto.captured(i).toInt(); };
        EXPECT_TRUE(QRect(n(5), n(6), n(7), n(8)).contains(QRect(n(1), n(2), n(3), n(4)))) << dopo[2].toStdString();
        EXPECT_EQ(dopo[3], QStringLiteral("finestra frmVendulPiede, fuoco cmdStaVid()"));
        EXPECT_EQ(dopo[4], QStringLiteral("messaggio=Confermi chiusura senza emissione dello vendulino"));
        EXPECT_EQ(dopo[5], QStringLiteral("fatto"));
    }
    NienteEmesso();
}

// The same on the ODBC roads (the customer, the lines and the print's data read through them).
class StampaScontrinoOdbc : public StampaScontrino {};

TEST_P(StampaScontrinoOdbc, PreviewPdfAndEmailFromTheFooterByKeys)
{
    AnteprimaPdfEmail();
}

INSTANTIATE_TEST_SUITE_P(Odbc, StampaScontrinoOdbc, testing::ValuesIn(TestSupport::odbcBackends()),
                         TestSupport::backendName);

TEST_P(StampaScontrino, ABrokenTemplateShowsItsErrorsAndNeitherMailsNorIssues)
{
    ASSERT_NO_FATAL_FAILURE(PreparaEmail());
    {
        GestDb db;
        const QString k = db.ApriDatabase(negozio->Percorso(QStringLiteral("comune.db")));
        ASSERT_FALSE(k.isEmpty());
        EXPECT_EQ(db.EseguiSql(k, QStringLiteral("UPDATE StaModTesti SET Testo = ") +
                                      FunzGen::LetteraleSql(QStringLiteral("stile = \n[corpo\ntesto x= : rotto\n")) +
                                      QStringLiteral(" WHERE Modello = 'VEND01'")),
                  1);
        db.ChiudiDatabase(k);
    }
    const QStringList esito = Esegui(Vendita(QStringLiteral("1201000003")) + Spunta("ChePdfAutom") +
                                     Spunta("cheInvioEmail") + Spunta("CheStampaEsegui") +
                                     QStringLiteral("leggi frmVendulPiede CheStampaEsegui\n"
                                                    "vai ComStampa\n"
                                                    "tasto Spazio\n"
                                                    "messaggio frmMsgCom\n"
                                                    "premi Ok\n"
                                                    "chiusa frmStampaInCorso\n"
                                                    "chiusa frmMsgCom\n") +
                                     EsciSenzaEmettere);
    // The errors once, naming the template and its line; then the footer is still there to leave.
    const QStringList dopo = DopoVendita(esito, true);
    ASSERT_EQ(dopo.size(), 4) << esito.join(u'\n').toStdString();
    EXPECT_EQ(dopo[0], QStringLiteral("CheStampaEsegui()=Dopo la stampa esegui automaticamente lo vendulino [x]"));
    EXPECT_TRUE(dopo[1].startsWith(QStringLiteral("messaggio="))) << dopo[1].toStdString();
    EXPECT_TRUE(dopo[1].contains(QStringLiteral("VEND01"))) << dopo[1].toStdString();
    EXPECT_TRUE(dopo[1].contains(QStringLiteral("riga 1"))) << dopo[1].toStdString();
    EXPECT_EQ(dopo[2], QStringLiteral("messaggio=Confermi chiusura senza emissione dello vendulino"));
    EXPECT_EQ(dopo[3], QStringLiteral("fatto"));
    EXPECT_TRUE(server->Messaggi().isEmpty()) << Leggi(log).toStdString();
    // No PDF stands as the finished receipt.
    EXPECT_EQ(FilePdf(negozio->Percorso(QStringLiteral("pdf"))), QStringList());
    NienteEmesso();
}

// The printer refuses the print (its queue set to refuse jobs), or its queue is stopped: the
// footer's print by its key (Alt+T), "Dopo la stampa esegui automaticamente lo vendulino" ticked,
// shows the print's error list in Italian, naming the printer, with what to do on a line of its
// own and none of the printing system's words; nothing is issued, nothing left in the queue.
TEST_P(StampaScontrino, APrinterThatDoesNotPrintIsSaidInItalianWithWhatToDoAndNothingIsIssued)
{
    const struct {
        const char *nome;
        QStringList guasta, ripara; // commands on the test's scheduler
        const char *fatto, *consiglio;
    } casi[] = {
        {"refusing", {QStringLiteral("cupsreject"), QStringLiteral("Cassa")}, {QStringLiteral("cupsaccept"), QStringLiteral("Cassa")},
         "La stampante Cassa rifiuta le stampe (la sua coda non accetta lavori)",
         "Abilitare la coda Cassa ad accettare le stampe, oppure scegliere un'altra stampante; poi ripetere la stampa."},
        {"stopped", {QStringLiteral("cupsdisable"), QStringLiteral("Cassa")}, {QStringLiteral("cupsenable"), QStringLiteral("Cassa")},
         "La stampante Cassa è ferma (la sua coda è sospesa): il lavoro ",
         "Riavviare la coda Cassa, oppure scegliere un'altra stampante; poi ripetere la stampa."},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        int esito = -1;
        QString out = cups->Comando(c.guasta.first(), c.guasta.mid(1), &esito);
        ASSERT_EQ(esito, 0) << out.toStdString();
        const QStringList risultato = Esegui(Vendita(QString()) + Spunta("CheStampaEsegui") +
                                             QStringLiteral("leggi frmVendulPiede CheStampaEsegui\n"
                                                            "tasto Alt+T\n"
                                                            "messaggio frmMsgCom\n"
                                                            "premi Ok\n"
                                                            "chiusa frmStampaInCorso\n"
                                                            "chiusa frmMsgCom\n") +
                                             EsciSenzaEmettere);
        out = cups->Comando(c.ripara.first(), c.ripara.mid(1), &esito);
        ASSERT_EQ(esito, 0) << out.toStdString();
        const QStringList dopo = DopoVendita(risultato, false);
        ASSERT_EQ(dopo.size(), 4) << risultato.join(u'\n').toStdString();
        EXPECT_EQ(dopo[0], QStringLiteral("CheStampaEsegui()=Dopo la stampa esegui automaticamente lo vendulino [x]"));
        const QString box = dopo[1];
        EXPECT_TRUE(box.startsWith(QStringLiteral("messaggio=Errore n°0 : (Stampa Vendulino) Stampa non eseguita: ") +
                                   QString::fromUtf8(c.fatto)))
            << box.toStdString();
        // The box's line breaks read " | " in the report: what to do is the line after the entry.
        EXPECT_TRUE(box.contains(QStringLiteral(" in AvviaStampa di StFat | ") + QString::fromUtf8(c.consiglio)))
            << box.toStdString();
        EXPECT_FALSE(box.contains(QRegularExpression(
            QStringLiteral("accepting|Destination|\\bnone\\b|stopped|printer|job|paused"), QRegularExpression::CaseInsensitiveOption)))
            << box.toStdString();
        EXPECT_EQ(dopo[2], QStringLiteral("messaggio=Confermi chiusura senza emissione dello vendulino"));
        EXPECT_EQ(dopo[3], QStringLiteral("fatto"));
        NienteEmesso();
        EXPECT_TRUE(cups->AttendiLavori());
        EXPECT_EQ(cups->Comando(QStringLiteral("lpstat"), {QStringLiteral("-o")}).trimmed(), QString());
    }
}

TEST_P(StampaScontrino, TheCounterCustomerPrintsBlankWithStClieInBianco)
{
    // The demo shop's own setting, checked here rather than assumed.
    ASSERT_TRUE(Leggi(negozio->Percorso(QStringLiteral("menu.ini")))
                    .contains(QStringLiteral("Personal.Vendulini.§StClieInBianco=S")));
    const QStringList esito = Esegui(Vendita(QString()) + Spunta("ChePdfAutom") +
                                     QStringLiteral("vai ComStampa\n"
                                                    "tasto Spazio\n"
                                                    "chiusa frmStampaInCorso\n") +
                                     EsciSenzaEmettere);
    EXPECT_EQ(DopoVendita(esito, false).join(u'\n').toStdString(),
              QStringLiteral("messaggio=Confermi chiusura senza emissione dello vendulino\nfatto").toStdString());
    const QStringList pdf = FilePdf(negozio->Percorso(QStringLiteral("pdf")));
    ASSERT_EQ(pdf.size(), 1) << pdf.join(u' ').toStdString();
    const QString testo = TestoPdf(pdf.first());
    // Lines and total printed; between the date and the column heads nothing at all.
    EXPECT_TRUE(testo.contains(RigaTotale)) << testo.toStdString();
    EXPECT_FALSE(testo.contains(ClienteBanco)) << testo.toStdString();
    const qsizetype data = testo.indexOf(QStringLiteral("del ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    const qsizetype colonne = testo.indexOf(QStringLiteral("Codice"));
    ASSERT_GE(data, 0) << testo.toStdString();
    ASSERT_GT(colonne, data) << testo.toStdString();
    const QString blocco = testo.mid(data, colonne - data).section(u'\n', 1);
    EXPECT_TRUE(blocco.trimmed().isEmpty()) << blocco.toStdString();
    NienteEmesso();
}

// "Esegui Vendulino" with the receipt's preview up, the print it shows ended (a print still
// running refuses the issue: the footer's own tests show it): the issue completes, the preview
// goes with the footer, and the register's file, the day's totals and the stock movement are
// written once. The next receipt's lines are empty, so F10 F10 from its header goes no further
// than the message: never a second file. A receipt of three lines, and one of 41 (pages of it).
TEST_P(StampaScontrino, TheIssueWithThePreviewUpIsDoneOnceAndNeverAgain)
{
    const struct {
        const char *nome;
        int righe;     // lines of ACC0007 (8,90) one piece each; 0: the three lines of Vendita
        double totale; // the receipt's total
        int pezzi;
    } casi[] = {
        {"three lines", 0, 37.51, 4},
        {"41 lines", 41, 41 * 8.90, 41},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        if (&c != casi) {
            // A fresh shop for each case after the first: each receipt is counted in its own.
            negozio = std::make_unique<NegozioDemo>(GetParam(), QStringLiteral(VENDULINI_DBTOOL));
            ASSERT_TRUE(negozio->Errore().isEmpty()) << negozio->Errore().toStdString();
        }
        QString vendita = Vendita(QString());
        if (c.righe > 0) {
            vendita = QStringLiteral("attendi frmVendulTest\n"
                                     "limite 30\n"
                                     "campo txt 10\n"
                                     "tasto F10\n"
                                     "attendi frmVendulDett\n");
            for (int i = 0; i < c.righe; ++i)
                vendita += QStringLiteral("campo txt 20\n"
                                          "testo ACC0007\n"
                                          "tasto Tab\n"
                                          "campo txt 30\n"
                                          "tasto Tab\n"
                                          "tasto F10\n");
            vendita += QStringLiteral("campo txt 20\n"
                                      "tasto F10\n"
                                      "attendi frmVendulPiede\n"
                                      "campo txt 20\n"
                                      "leggi frmVendulPiede lab 10\n");
        }
        const QString tasti = vendita + QStringLiteral("vai cmdStaVid\n"
                                "tasto Spazio\n"
                                "attendi FrmVStampa\n"
                                "leggi FrmVStampa LabMsg\n"
                                "# the footer in front, the preview still up: Esegui Vendulino\n"
                                "attendi frmVendulPiede\n"
                                "vai comEsegui\n"
                                "tasto Spazio\n"
                                "# the next receipt: F10 to its lines, F10 on to the footer\n"
                                "attendi frmVendulTest\n"
                                "campo txt 10\n"
                                "chiusa FrmVStampa\n"
                                "tasto F10\n"
                                "attendi frmVendulDett\n"
                                "campo txt 20\n"
                                "tasto F10\n"
                                "messaggio frmMsgCom\n"
                                "premi Ok\n"
                                "# out of the empty lines, and the program closed from the header\n"
                                "tasto Alt+E\n"
                                "messaggio\n"
                                "premi OK\n"
                                "attendi frmVendulTest\n"
                                "vai comChiudi\n"
                                "tasto Invio\n");
        QProcess menu;
        ASSERT_TRUE(negozio->AvviaConTasti(menu, QStringLiteral(VENDULINI_MENU), QStringLiteral(VENDULINI_PROGRAMMA),
                                           tasti, QStringLiteral("Vendulini Vendul")));
        const bool finito = negozio->AttendiFine(menu);
        const QStringList esito = negozio->Esito();
        ASSERT_TRUE(finito) << esito.join(u'\n').toStdString();
        // The receipt's total, the print ended, the next receipt's empty lines left.
        const QStringList atteso{QStringLiteral("LabMsg()=Stampa Terminata"),
                                 QStringLiteral("messaggio=Impossibile confermare vendulino senza inserire nessun articolo"),
                                 QStringLiteral("messaggio=Confermi Uscita SENZA SALVATAGGIO dei Dettagli"),
                                 QStringLiteral("fatto")};
        // 41 × 8,90 = 364,90.
        if (c.righe > 0)
            EXPECT_EQ(esito.value(0), QStringLiteral("lab(10)=364,90"));
        const QStringList dopo = c.righe > 0 ? esito.mid(1) : DopoVendita(esito, false);
        EXPECT_EQ(dopo.join(u'\n').toStdString(), atteso.join(u'\n').toStdString());
        EmessoUnaVolta(c.totale, c.pezzi);
    }
}

// A script that fails while the preview is open ends the program by itself with status 3,
// within seconds of the failure, and issues nothing.
TEST_P(StampaScontrino, AFailureWhileThePreviewIsOpenEndsTheProgram)
{
    QProcess menu;
    ASSERT_TRUE(negozio->AvviaConTasti(menu, QStringLiteral(VENDULINI_MENU), QStringLiteral(VENDULINI_PROGRAMMA),
                                       Vendita(QString()) +
                                           QStringLiteral("vai cmdStaVid\n"
                                                          "tasto Spazio\n"
                                                          "attendi FrmVStampa\n"
                                                          "leggi FrmVStampa labPage\n"
                                                          "limite 1\n"
                                                          "attendi frmNessuna\n"),
                                       QStringLiteral("Vendulini Vendul")));
    qint64 dopoFallimento = -1;
    const bool finito = negozio->AttendiFine(menu, 300000, dopoFallimento);
    const QStringList esito = negozio->Esito();
    ASSERT_TRUE(finito) << esito.join(u'\n').toStdString();
    EXPECT_EQ(menu.exitCode(), 3);
    ASSERT_GE(dopoFallimento, 0) << esito.join(u'\n').toStdString();
    EXPECT_LT(dopoFallimento, 5000);
    const QStringList dopo = DopoVendita(esito, false);
    ASSERT_EQ(dopo.size(), 2) << esito.join(u'\n').toStdString();
    EXPECT_EQ(dopo[0], QStringLiteral("labPage()=Pag.001"));
    EXPECT_TRUE(dopo[1].startsWith(QStringLiteral("fallito: attendi frmNessuna (finestra FrmVStampa,")))
        << dopo[1].toStdString();
    NienteEmesso();
}

// A failure while the footer asks for the e-mail login ends the program by itself within
// seconds: the login window that the closing program takes down is no login given, so the footer
// stops asking instead of asking for ever (no "fine forzata").
TEST_P(StampaScontrino, AFailureEndsTheProgramEvenWhereItWouldAskForEver)
{
    ASSERT_NO_FATAL_FAILURE(PreparaEmail());
    ASSERT_TRUE(negozio->ParametroMenu(QStringLiteral("EmailLogin"), QString()));
    QProcess menu;
    ASSERT_TRUE(negozio->AvviaConTasti(menu, QStringLiteral(VENDULINI_MENU), QStringLiteral(VENDULINI_PROGRAMMA),
                                       Vendita(QString()) + Spunta("ChePdfAutom") + Spunta("cheInvioEmail") +
                                           QStringLiteral("vai ComStampa\n"
                                                          "tasto Spazio\n"
                                                          "messaggio frmMsgCom\n"
                                                          "limite 1\n"
                                                          "attendi frmNessuna\n"),
                                       QStringLiteral("Vendulini Vendul")));
    qint64 dopoFallimento = -1;
    const bool finito = negozio->AttendiFine(menu, 300000, dopoFallimento);
    const QStringList esito = negozio->Esito();
    ASSERT_TRUE(finito) << esito.join(u'\n').toStdString();
    EXPECT_EQ(menu.exitCode(), 3);
    ASSERT_GE(dopoFallimento, 0) << esito.join(u'\n').toStdString();
    EXPECT_LT(dopoFallimento, 10000);
    const QStringList dopo = DopoVendita(esito, false);
    ASSERT_GE(dopo.size(), 2) << esito.join(u'\n').toStdString();
    // No login was ever set: the cashier reads that, not a refused login.
    EXPECT_TRUE(dopo[0].startsWith(QStringLiteral("messaggio=Manca il login per spedire l'email: non è mai stato impostato.")))
        << dopo[0].toStdString();
    EXPECT_TRUE(dopo[1].startsWith(QStringLiteral("fallito: attendi frmNessuna ("))) << dopo[1].toStdString();
    EXPECT_TRUE(dopo.mid(2).isEmpty()) << esito.join(u'\n').toStdString();
    NienteEmesso();
}

INSTANTIATE_TEST_SUITE_P(Till, StampaScontrino, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace

// A receipt printed from the footer as a PDF and sent by e-mail, end to end: a customer, both
// ticks, "S&tampa"; the tests' SMTP server gets one message, at the customer's address the
// header chose, with the receipt's subject resolved; the password shows nowhere.
#include "AmbientePiede.h"

#include "common/Schema.h"
#include "platform/stampa/InvioEmail.h"
#include "platform/stampa/OpzSta.h"
#include "print/job/StVendul.h"
#include "print/windows/FrmSceltaStamForm.h"
#include "print/windows/frmStampaInCorso.h"
#include "startup/mainVendulini.h"
#include "support/CertificatiProva.h"
#include "support/FinestreStampaProva.h"
#include "support/ServerSmtpProva.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Fixed and distinctive, so the tests can search for this exact text in the message, the log, the
// settings file, the boxes and the widgets after it has gone to the server.
const QString Segreto = QStringLiteral("Pw-d1-Pr0va!");

// Fixture for printing and mailing from the footer. SetUp prepares a common database with a print
// template, the company data, a TLS mail server and the mail settings. Each test then sets the
// header's properties, opens the footer, ticks its boxes and clicks ComStampa, and reads the
// outcome from the server's messages, the pdf folder and the log. Globals changed here outlive a
// test, so TearDown has to put them back.
class EmailPiede : public AmbientePiede {
protected:
    void SetUp() override
    {
        AmbientePiede::SetUp();
        // A skip or a failed assertion in the base SetUp returns only from that function, so it
        // must be checked here before the steps below use what the base should have built.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(certificati.Valido()) << "openssl non ha prodotto i certificati di prova";
        // A second database on the same backend as the test's own. It holds the print template
        // tables, which the program reaches through gsNomeDbMenu.
        mComune = std::make_unique<TestDb::Database>(GetParam(), false);
        QSqlDatabase c = mComune->Db().Connessione(mComune->Chiave());
        Schema::ApplicaComune(c);
        gsNomeDbMenu = mComune->Apri(*goDbase);
        // The templates are filed under this key. Its ending is the NUOVO 2 given to gsKeySecPrg
        // further down, so the two must change together.
        const QString chiave = FunzGen::LetteraleSql(QStringLiteral("VENNUOVO 2"));
        mComune->Db().EseguiSql(mComune->Chiave(),
                                QStringLiteral("INSERT INTO StaModTes (Programma, Modello, Descrizione) VALUES (") +
                                    chiave + QStringLiteral(", 'M1', 'Ricevuta')"),
                                64);
        // Tipo 'M' and Modello 'M1' are the pair the first two tests choose with TipoSet and
        // ModelloSet.
        mComune->Db().EseguiSql(mComune->Chiave(),
                                QStringLiteral("INSERT INTO StaModTesti (Programma, Tipo, Modello, Testo) VALUES (") +
                                    chiave + QStringLiteral(", 'M', 'M1', '[testata 0 1]\ntesto x=0 y=0 : TESTA')"),
                                64);
        RegistraFinestreProva(diario, mFinestre);
        // The real printing window: a refused login asks the data again through it.
        mainVendulini::RegistraInCorso([]() -> InterfacciaInCorso * { return new frmStampaInCorso(); });
        Esegui(QStringLiteral("INSERT INTO TabIva (Iva, Descrizione, Aliquota, TipoIva) VALUES ('22', 'Iva 22%', 22, '1')"));
        Esegui(QStringLiteral("INSERT INTO Articoli (Articolo, Descrizione) VALUES ('ART1', 'Uno')"));
        // Only lines of TipoRiga 'A' stay, plus any whose type is NULL, since NULL <> 'A' is not
        // true in SQL. The next statement gives them the rate inserted above.
        Esegui(QStringLiteral("DELETE FROM VenduliniDett WHERE TipoRiga <> 'A'"));
        Esegui(QStringLiteral("UPDATE VenduliniDett SET Iva = '22', PercIva = 22"));
        // Two different addresses, so the test can tell which one was chosen. Conto 002 is the end
        // of the osIntest value 0102002: group 01, master 02, account 002.
        Esegui(QStringLiteral("UPDATE PianoConti SET EMail = 'rossi@cliente.it', EMail3 = 'commerciale@cliente.it' "
                              "WHERE Conto = '002'"));
        Personale(QStringLiteral("StAbil"), QStringLiteral("S"));
        // Starts from zero because the tests expect zero again after each print.
        giStaAtt = 0;
        mKeySecPrima = gsKeySecPrg;
        gsKeySecPrg = QStringLiteral("NUOVO 2");

        // The timings are static and shared by the whole process, so the current ones are kept for
        // TearDown.
        tempiPrima = InvioEmail::TempiAttuali();
        InvioEmail::TempiSet({3000, 20000, 2000});
        // The server presents a certificate of the test set, and EmailFileCA below points the
        // client to that set's authority. EmailUsaSSL must stay on, since TLS starts with the
        // connection.
        server = std::make_unique<ServerSmtpProva>(certificati.server, ServerSmtpProva::Tls::Implicito);
        // Must come before the settings, which take the port from the running server.
        ASSERT_TRUE(server->Avvia());
        fileLog = QDir(cartella.path()).filePath(QStringLiteral("email.log"));
        QDir(cartella.path()).mkpath(QStringLiteral("pdf"));
        ScriviIni(QStringLiteral("[Base]\nDirPdf=") + cartella.path() + QStringLiteral("/pdf\n"));
        // The braced list compiles only if every pair has the same type, so each value must be a
        // QString; that is why the port goes through QString::number. EmailTo is a decoy: the
        // tests check that the general address never appears in a message.
        for (const auto &[nome, valore] : {
                 std::pair{"EmailTipoInvio", QStringLiteral("S")},
                 std::pair{"EmailServerSMTP", QStringLiteral("127.0.0.1")},
                 std::pair{"EmailNumPorta", QString::number(server->Porta())},
                 std::pair{"EmailUsaSSL", QStringLiteral("S")},
                 std::pair{"EmailFileCA", certificati.ca.fileCertificato},
                 std::pair{"EmailLogin", QStringLiteral("cassa@negozio.it")},
                 std::pair{"EmailPwd", Segreto},
                 std::pair{"EmailInd", QStringLiteral("cassa@negozio.it")},
                 std::pair{"EmailCentro", QStringLiteral("Negozio Demo")},
                 std::pair{"EmailFileLog", fileLog},
                 std::pair{"EmailTo", QStringLiteral("generale@negozio.it")},
                 std::pair{"kStaParEmailToName", QStringLiteral("§Cliente§")},
             })
            Imposta(QLatin1String(nome), valore);
    }

    void TearDown() override
    {
        // The broken template test sets this global; clearing it here covers the tests that end
        // early on a failed assertion too.
        gtDataUltChiusura = QDate();
        InvioEmail::TempiSet(tempiPrima);
        FrmSceltaStamForm::Scarica();
        AmbientePiede::TearDown();
        // A window that has already been destroyed leaves a null QPointer, and deleting null does
        // nothing, so no window is deleted twice.
        for (const QPointer<QWidget> &w : mFinestre)
            delete w.data();
        DimenticaFinestreProva();
        // Either pointer can be null when SetUp stopped early. The close needs the name, so it
        // comes before the clear, and mComune is released last, once goDbase no longer has its
        // database open.
        if (mComune && goDbase)
            goDbase->ChiudiDatabase(gsNomeDbMenu);
        gsNomeDbMenu.clear();
        mComune.reset();
        giStaAtt = 0;
        gsKeySecPrg = mKeySecPrima;
    }

    // A file that can't be opened reads as empty text, so the log can be examined even if no mail
    // has created it.
    static QString Leggi(const QString &file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    void Comune(const QString &sql) { mComune->Db().EseguiSql(mComune->Chiave(), sql, 64); }

    const CertificatiProva::Insieme &certificati = CertificatiProva::Comuni();
    std::unique_ptr<ServerSmtpProva> server;
    Diario diario;
    // New for each test and removed with the fixture, so the PDF counts start from zero.
    QTemporaryDir cartella;
    QString fileLog;

private:
    std::unique_ptr<TestDb::Database> mComune;
    QList<QPointer<QWidget>> mFinestre;
    QString mKeySecPrima;
    InvioEmail::Tempi tempiPrima;
};

TEST_P(EmailPiede, TheReceiptReachesTheCustomersChosenAddress)
{
    ASSERT_TRUE(testata);
    // The header's choice: the commercial address, for every customer; the demo's subject.
    testata->setProperty("oiQualeEmail", 3);
    testata->setProperty("oiEmailTuttiSost", 1);
    testata->setProperty("osEmailOggetto", QStringLiteral("Vendulino del §DataDoc§"));
    testata->setProperty("osEmailTesto", QStringLiteral("Gentile §Cliente§,\nin allegato il vendulino del §DataDoc§."));
    QPointer<frmVendulPiede> p = Apri({{QStringLiteral("obRegDisAttivo"), true},
                                       {QStringLiteral("obFattDett"), true},
                                       {QStringLiteral("osIntest"), QStringLiteral("0102002")}});
    ASSERT_TRUE(p);
    // A borrowed pointer: mgOpzSta keeps the ownership, so it must not be used after the footer is
    // deleted.
    OpzSta *o = p->mgOpzSta.get();
    o->TipoSet(QStringLiteral("M"));
    o->ModelloSet(QStringLiteral("M1"));
    o->DestinazioneSet(0);
    // A click toggles the box, so it is sent only when the box is ticked. The receipt must not be
    // issued here, because the same footer prints twice.
    if (p->CheStampaEsegui->isChecked())
        QTest::mouseClick(p->CheStampaEsegui, Qt::LeftButton);
    QTest::mouseClick(p->ChePdfAutom, Qt::LeftButton);
    QTest::mouseClick(p->cheInvioEmail, Qt::LeftButton);
    ASSERT_TRUE(p->ChePdfAutom->isChecked());
    ASSERT_TRUE(p->cheInvioEmail->isChecked());

    // Accepted at once; refused once, the data asked again on the print choice window, then
    // accepted: one message in both cases.
    for (int rifiuti : {0, 1}) {
        SCOPED_TRACE(rifiuti);
        server->RifiutiLoginSet(rifiuti);
        // Messages and PDFs pile up across the rounds: prima is 0, then 1, so the checks below
        // expect 1, then 2 of each.
        const int prima = static_cast<int>(server->Messaggi().size());
        QStringList messaggi;
        {
            // The texts are copied out before the block ends, because ok does not outlive it.
            Risposte ok({QStringLiteral("&Ok"), QStringLiteral("&Chiudi")});
            QTest::mouseClick(p->ComStampa, Qt::LeftButton);
            messaggi = ok.testi;
        }
        // Objects released with deleteLater go away only when this event is delivered, and no
        // event loop runs between the steps of a test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Compares only the text before the first colon. With no box shown, value(0) gives an
        // empty string, which equals QString().
        EXPECT_EQ(messaggi.value(0).section(u':', 0, 0), rifiuti ? QStringLiteral("Login o password non valida per spedizione email")
                                                                 : QString());
        EXPECT_EQ(messaggi.size(), rifiuti ? 2 : 0) << messaggi.join(u'|').toStdString();
        EXPECT_EQ(giStaAtt, 0);

        // An assertion rather than an expectation, because last() below needs a non-empty list. On
        // failure it prints the mail log.
        ASSERT_EQ(server->Messaggi().size(), prima + 1) << Leggi(fileLog).toStdString();
        const ServerSmtpProva::Messaggio &m = server->Messaggi().last();
        EXPECT_EQ(m.destinatari, QList<QByteArray>{"commerciale@cliente.it"});
        const QByteArray dati = m.dati;
        // The line breaks on both sides make the whole header line match, so extra text around the
        // subject would fail.
        EXPECT_TRUE(dati.contains("\r\nSubject: Vendulino del 14/12/2026\r\n")) << dati.left(600).toStdString();
        EXPECT_FALSE(dati.contains("generale@negozio.it"));
        EXPECT_FALSE(dati.contains("\xC2\xA7")); // no "§" left
        const QStringList pdf = QDir(cartella.filePath(QStringLiteral("pdf"))).entryList(QDir::Files);
        ASSERT_EQ(pdf.size(), prima + 1);
        EXPECT_TRUE(dati.contains(pdf.last().toUtf8()));
        const QString log = Leggi(fileLog);
        EXPECT_TRUE(log.contains(QStringLiteral("commerciale@cliente.it"))) << log.toStdString();
        EXPECT_TRUE(log.contains(QStringLiteral("Vendulino del 14/12/2026")));

        // The password reached the server and nothing else.
        EXPECT_EQ(m.password, Segreto);
        EXPECT_FALSE(dati.contains(Segreto.toUtf8()));
        EXPECT_FALSE(log.contains(Segreto));
        EXPECT_FALSE(Leggi(gsFileIni).contains(Segreto));
        for (const QString &t : messaggi)
            EXPECT_FALSE(t.contains(Segreto));
        // Looks at every widget alive in the process. Fields that mask their text may hold the
        // password; only those with normal echo must not show it.
        for (const QWidget *w : QApplication::allWidgets()) {
            const auto *campo = qobject_cast<const QLineEdit *>(w);
            if (campo && campo->echoMode() == QLineEdit::Normal)
                EXPECT_FALSE(campo->text().contains(Segreto)) << campo->objectName().toStdString();
        }
    }
    delete p.data();
}

// A receipt of the counter customer, printed blank (no customer record is read), mailed to the
// address typed as the temporary one: one message there, with the receipt's subject, the log line
// as for any other mail, and no error shown.
TEST_P(EmailPiede, ACounterReceiptPrintedBlankGoesToTheTemporaryAddress)
{
    ASSERT_TRUE(testata);
    // The three parts make up the counter customer: 01, 02 and 003 join into the 0102003 passed as
    // osIntest below.
    Imposta(QStringLiteral("CauCon.GruppoCliCorr"), QStringLiteral("01"));
    Imposta(QStringLiteral("CauCon.MastroCliCorr"), QStringLiteral("02"));
    Imposta(QStringLiteral("CauCon.ContoCliCorr"), QStringLiteral("003"));
    Personale(QStringLiteral("StClieInBianco"), QStringLiteral("S"));
    // §Cliente§ stands in front on purpose: the subject expected below begins with "Vendulino", so
    // the marker must resolve to nothing on a blank receipt.
    testata->setProperty("osEmailOggetto", QStringLiteral("§Cliente§Vendulino del §DataDoc§"));
    testata->setProperty("osEmailTesto", QStringLiteral("Gentile cliente §D.EMail§§PIva§,\nin allegato il vendulino."));
    QPointer<frmVendulPiede> p = Apri({{QStringLiteral("obRegDisAttivo"), true},
                                       {QStringLiteral("obFattDett"), true},
                                       {QStringLiteral("osIntest"), QStringLiteral("0102003")}});
    ASSERT_TRUE(p);
    OpzSta *o = p->mgOpzSta.get();
    o->TipoSet(QStringLiteral("M"));
    o->ModelloSet(QStringLiteral("M1"));
    o->DestinazioneSet(0);
    // Differs from both the general address and the customer's addresses set in SetUp, so the
    // recipient check proves where it came from.
    o->ScriviOpz(QStringLiteral("EmailToTemp"), QStringLiteral("banco@altro.it"));
    if (p->CheStampaEsegui->isChecked())
        QTest::mouseClick(p->CheStampaEsegui, Qt::LeftButton);
    QTest::mouseClick(p->ChePdfAutom, Qt::LeftButton);
    QTest::mouseClick(p->cheInvioEmail, Qt::LeftButton);
    ASSERT_TRUE(p->ChePdfAutom->isChecked() && p->cheInvioEmail->isChecked());
    QStringList messaggi;
    {
        // Only one answer is listed, as no login is refused here and no box is expected.
        Risposte ok({QStringLiteral("&Ok")});
        QTest::mouseClick(p->ComStampa, Qt::LeftButton);
        messaggi = ok.testi;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(messaggi, QStringList{});
    EXPECT_EQ(giStaAtt, 0);
    ASSERT_EQ(server->Messaggi().size(), 1) << Leggi(fileLog).toStdString();
    const ServerSmtpProva::Messaggio &m = server->Messaggi().last();
    EXPECT_EQ(m.destinatari, QList<QByteArray>{"banco@altro.it"});
    EXPECT_TRUE(m.dati.contains("\r\nSubject: Vendulino del 14/12/2026\r\n")) << m.dati.left(600).toStdString();
    EXPECT_FALSE(m.dati.contains("generale@negozio.it"));
    EXPECT_EQ(QDir(cartella.filePath(QStringLiteral("pdf"))).entryList(QDir::Files).size(), 1);
    const QString log = Leggi(fileLog);
    EXPECT_TRUE(log.contains(QStringLiteral("banco@altro.it"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Vendulino del 14/12/2026"))) << log.toStdString();
    delete p.data();
}

// The demo's receipt template overwritten by broken lines, printed with the PDF, the e-mail and
// the automatic issue ticked: the cashier sees the engine's errors once, nothing is mailed, no
// PDF is left under the receipt's name and the receipt is not issued. Mended, the same print
// goes out and issues.
TEST_P(EmailPiede, ABrokenTemplateMailsNothingAndIssuesNothing)
{
    ASSERT_TRUE(testata);
    // The issue needs no register link nor stock movement: a retailer invoice's receipt with
    // the register off.
    Esegui(QStringLiteral("INSERT INTO Reparti (Reparto, Descrizione) VALUES (2, 'Casa')"));
    // Puts the articles in department 2, the same number RepFatturazione receives on the next
    // line.
    Esegui(QStringLiteral("UPDATE Articoli SET Reparto = 2"));
    Imposta(QStringLiteral("RegCassa.RepFatturazione"), QStringLiteral("2"));
    // A date in the year 100, long before the receipt's 14/12/2026, so the last closing can't fall
    // after it.
    gtDataUltChiusura = QDate(100, 1, 1);
    const QString chiave = FunzGen::LetteraleSql(QStringLiteral("VENNUOVO 2"));
    Comune(QStringLiteral("INSERT INTO StaLasTes (Programma, Modello, Descrizione) VALUES (") + chiave +
           QStringLiteral(", 'VEND01', 'Vendulino A4')"));
    // Neither line is valid template text, and the first is already wrong, which is why the error
    // is expected to name "riga 1".
    Comune(QStringLiteral("INSERT INTO StaModTesti (Programma, Tipo, Modello, Testo) VALUES (") + chiave +
           QStringLiteral(", 'L', 'VEND01', 'stile ???\ngarbage garbage')"));
    testata->setProperty("osEmailOggetto", QStringLiteral("Vendulino del §DataDoc§"));
    QPointer<frmVendulPiede> p = Apri({{QStringLiteral("obRegDisAttivo"), true},
                                       {QStringLiteral("obFattDett"), true},
                                       {QStringLiteral("osIntest"), QStringLiteral("0102002")}});
    ASSERT_TRUE(p);
    OpzSta *o = p->mgOpzSta.get();
    o->TipoSet(QStringLiteral("L"));
    o->ModelloSet(QStringLiteral("VEND01"));
    o->DestinazioneSet(0);
    QTest::mouseClick(p->ChePdfAutom, Qt::LeftButton);
    QTest::mouseClick(p->cheInvioEmail, Qt::LeftButton);
    // The opposite of the other tests: the box must end up ticked, so that a good print also
    // issues the receipt.
    if (!p->CheStampaEsegui->isChecked())
        QTest::mouseClick(p->CheStampaEsegui, Qt::LeftButton);
    ASSERT_TRUE(p->ChePdfAutom->isChecked() && p->cheInvioEmail->isChecked() && p->CheStampaEsegui->isChecked());
    const QDir pdf(cartella.filePath(QStringLiteral("pdf")));
    // Used for both the broken and the mended print, so the two differ only in the template. It
    // returns the texts of the boxes shown.
    const auto stampa = [&] {
        QStringList messaggi;
        {
            Risposte ok({QStringLiteral("&Ok")});
            QTest::mouseClick(p->ComStampa, Qt::LeftButton);
            messaggi = ok.testi;
        }
        // Pending events run first, as they may themselves ask for deletions, which the next line
        // then carries out.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return messaggi;
    };

    QStringList messaggi = stampa();
    ASSERT_EQ(messaggi.size(), 1) << messaggi.join(u'|').toStdString();
    EXPECT_TRUE(messaggi[0].contains(QStringLiteral("VEND01")) && messaggi[0].contains(QStringLiteral("riga 1")))
        << messaggi[0].toStdString();
    EXPECT_TRUE(server->Messaggi().isEmpty());
    // Hidden files count too, so a partial file left under a dotted name would also fail the
    // check.
    EXPECT_EQ(pdf.entryList(QDir::Files | QDir::Hidden), QStringList{});
    EXPECT_FALSE(Leggi(fileLog).contains(QStringLiteral("Inviata")));
    // The footer must still exist and be loaded, with its lines still in the table: the refused
    // print has lost nothing and can be repeated.
    ASSERT_TRUE(p && Caricato(p));
    EXPECT_GT(Righe(gsTabDett), 0);
    EXPECT_EQ(giStaAtt, 0);

    // Only the template text changes. The same footer, with the same ticks, prints again.
    Comune(QStringLiteral("UPDATE StaModTesti SET Testo = '[testata 0 1]\ntesto x=0 y=0 : TESTA' WHERE Modello = 'VEND01'"));
    messaggi = stampa();
    EXPECT_EQ(messaggi, QStringList{});
    EXPECT_EQ(server->Messaggi().size(), 1);
    EXPECT_EQ(pdf.entryList(QDir::Files).size(), 1);
    // After the issue the footer may be destroyed or just unloaded. The QPointer becomes null in
    // the first case, so p is tested before Caricato.
    EXPECT_FALSE(p && Caricato(p));
    EXPECT_EQ(Righe(gsTabDett), 0);
    delete p.data();
}

// Runs each test once per database backend; GetParam() in SetUp receives the backend, and
// backendName labels the runs.
INSTANTIATE_TEST_SUITE_P(Basi, EmailPiede, testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

} // namespace

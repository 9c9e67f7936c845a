// Printing from the footer: the refusals before a print, the print on screen, the automatic PDF
// followed by the automatic issue, and a print that did not reach its end issuing nothing, on
// both engines. The footer drives the real print job; the print windows are the tests' own,
// but for the print choice and the e-mail texts, whose keyboard is shown wherever it is.
#include "AmbientePiede.h"

#include "common/Schema.h"
#include "platform/stampa/OpzSta.h"
#include "common/InterfacciaTestiEmail.h"
#include "print/setup/QorendaUtilStampe_Stampanti.h"
#include "print/windows/FrmSceltaStamForm.h"
#include "print/windows/frmEmailTesti.h"
#include "startup/QorOpenDbMenu.h"
#include "startup/Modali.h"
#include "startup/mainVendulini.h"
#include "support/FinestreStampaProva.h"
#include "support/CupsProva.h"
#include "support/FuocoVisibile.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <functional>

namespace {

const QString kChiave = QStringLiteral("VENNUOVO 2"); // the program key and the header's key

class StampaPiede : public AmbientePiede {
protected:
    void SetUp() override
    {
        AmbientePiede::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        mComune = std::make_unique<TestDb::Database>(GetParam(), false);
        QSqlDatabase c = mComune->Db().Connessione(mComune->Chiave());
        Schema::ApplicaComune(c);
        gsNomeDbMenu = mComune->Apri(*goDbase);
        Comune(QStringLiteral("INSERT INTO StaModTes (Programma, Modello, Descrizione) VALUES (") +
               FunzGen::LetteraleSql(kChiave) + QStringLiteral(", 'M1', 'Ricevuta')"));
        Comune(QStringLiteral("INSERT INTO StaModTesti (Programma, Tipo, Modello, Testo) VALUES (") +
               FunzGen::LetteraleSql(kChiave) + QStringLiteral(", 'M', 'M1', '[testata 0 1]\ntesto x=0 y=0 : TESTA')"));
        RegistraFinestreProva(diario, mFinestre);

        // A receipt as a printed one has it (the document checks the lines' article and VAT
        // code); issued as a retailer invoice's receipt with the register off, so that the
        // issue needs neither a register link nor a stock movement.
        Esegui(QStringLiteral("INSERT INTO TabIva (Iva, Descrizione, Aliquota, TipoIva) VALUES ('22', 'Iva 22%', 22, '1')"));
        Esegui(QStringLiteral("INSERT INTO Reparti (Reparto, Descrizione) VALUES (2, 'Casa')"));
        Esegui(QStringLiteral("INSERT INTO Articoli (Articolo, Descrizione, Reparto) VALUES ('ART1', 'Uno', 2)"));
        Esegui(QStringLiteral("DELETE FROM VenduliniDett WHERE TipoRiga <> 'A'"));
        Esegui(QStringLiteral("UPDATE VenduliniDett SET Iva = '22', PercIva = 22"));
        Imposta(QStringLiteral("RegCassa.RepFatturazione"), QStringLiteral("2"));
        Personale(QStringLiteral("StAbil"), QStringLiteral("S"));
        gtDataUltChiusura = QDate(100, 1, 1);
        giStaAtt = 0;
        // The header opened again for the next receipt keeps the program's key.
        mKeySecPrima = gsKeySecPrg;
        gsKeySecPrg = QStringLiteral("NUOVO 2");
        ASSERT_TRUE(mPdf.isValid());
    }

    void TearDown() override
    {
        AmbientePiede::TearDown();
        for (const QPointer<QWidget> &w : mFinestre)
            delete w.data();
        DimenticaFinestreProva();
        if (mComune && goDbase)
            goDbase->ChiudiDatabase(gsNomeDbMenu);
        gsNomeDbMenu.clear();
        mComune.reset();
        gtDataUltChiusura = QDate();
        giStaAtt = 0;
        gsKeySecPrg = mKeySecPrima;
        // A print to a queue of the test's own scheduler marks the printer as changed; that
        // scheduler is gone with its test, and the next footer would ask for it.
        QorendaUtilStampe::gbStampanteCambiata = 0;
    }

    void Comune(const QString &sql) { mComune->Db().EseguiSql(mComune->Chiave(), sql, 64); }

    // The footer of a retailer invoice's receipt with the register off, its print options on
    // the fixed-width model M1 to the destination given (3: the file of the test).
    frmVendulPiede *Piede(int destinazione, const QVariantMap &altri = {})
    {
        QVariantMap valori{{QStringLiteral("obRegDisAttivo"), true}, {QStringLiteral("obFattDett"), true}};
        valori.insert(altri);
        frmVendulPiede *p = Apri(valori);
        if (!p)
            return nullptr;
        OpzSta *o = p->mgOpzSta.get();
        o->TipoSet(QStringLiteral("M"));
        o->ModelloSet(QStringLiteral("M1"));
        o->DestinazioneSet(destinazione);
        o->FisFileNameSet(Uscita());
        o->FisRigheSet(20);
        p->MostraStampAttuale();
        return p;
    }

    QString Uscita() const { return QDir(mPdf.path()).filePath(QStringLiteral("uscita.txt")); }
    QString CartellaPdf() const { return QDir(mPdf.path()).filePath(QStringLiteral("pdf")); }
    QStringList Pdf() const { return QDir(CartellaPdf()).entryList(QDir::Files); }

    // Clicks the button and answers the boxes; their texts.
    static QStringList Clic(QAbstractButton *b, const QStringList &risposte = {})
    {
        QStringList testi;
        {
            Risposte r(risposte);
            QTest::mouseClick(b, Qt::LeftButton);
            testi = r.testi;
        }
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return testi;
    }

    // The receipts counted in the day's takings.
    long Rep()
    {
        RecDat rd;
        const QString h = rd.Apri(goDbase, gsNomeDb, QString(),
                                  QStringLiteral("SELECT COALESCE(SUM(Numero), 0) AS N FROM VenduliniRep"), false,
                                  RecDat::Snapshot);
        const long n = FunzGen::ALong(rd.LeggiCampo(h, QStringLiteral("N")));
        rd.Chiudi(h);
        return n;
    }

    Diario diario;
    QTemporaryDir mPdf;

private:
    std::unique_ptr<TestDb::Database> mComune;
    QList<QPointer<QWidget>> mFinestre;
    QString mKeySecPrima;
};

// Every refusal ends the print before it starts: nothing printed, nothing issued, the window
// stays with its rows.
TEST_P(StampaPiede, RefusalsPrintNothing)
{
    const struct {
        const char *nome;
        std::function<void(frmVendulPiede *)> prepara;
        QStringList attesi;
    } casi[] = {
        {"a field shown as not valid",
         [](frmVendulPiede *p) {
             Scrivi(p->txt[50], QStringLiteral("ABC"));
             Tab(p->txt[50]);
         },
         // The field and why, for the cashier at the keyboard.
         {QStringLiteral("Ci sono dei dati non validi\r\nImporto moneta: Campo numerico: valore non valido")}},
        {"suspended payment without a customer",
         [](frmVendulPiede *p) {
             p->OptFormaPag[1]->click();
             p->txt[70]->clear();
         },
         {QStringLiteral("Codice cliente obbligatorio per pagamento Sospeso")}},
        {"another print running", [](frmVendulPiede *) { giStaAtt = 1; },
         {QStringLiteral("Non è possibile lanciare più di una stampa alla volta")}},
        {"a model that does not exist", [](frmVendulPiede *p) { p->mgOpzSta->ModelloSet(QStringLiteral("XX")); },
         {QStringLiteral("ATTENZIONE il modello di stampa M - XX non esite ")}},
        {"a laser model looked up among the laser ones", [](frmVendulPiede *p) { p->mgOpzSta->TipoSet(QStringLiteral("L")); },
         {QStringLiteral("ATTENZIONE il modello di stampa L - M1 non esite ")}},
        {"e-mail without the automatic PDF", [](frmVendulPiede *p) { p->cheInvioEmail->setChecked(true); },
         {QStringLiteral("Per inviare tramite email selezionare invio automatico Pdf")}},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        QPointer<frmVendulPiede> p = Piede(3);
        ASSERT_TRUE(p);
        ASSERT_TRUE(p->CheStampaEsegui->isChecked());
        c.prepara(p);
        EXPECT_EQ(Clic(p->ComStampa), c.attesi);
        ASSERT_TRUE(p && Caricato(p));
        EXPECT_FALSE(QFile::exists(Uscita()));
        EXPECT_TRUE(diario.stati.isEmpty());
        EXPECT_EQ(Rep(), 0);
        EXPECT_EQ(Righe(gsTabDett), 1);
        // The e-mail tick stays as the cashier set it.
        EXPECT_EQ(p->cheInvioEmail->isChecked(), QString::fromLatin1(c.nome).startsWith(u"e-mail"));
        giStaAtt = 0;
        delete p.data();
    }
}

// A print to the end issues the receipt when the tick asks for it; one stopped or one whose PDF
// could not be made issues nothing, and the receipt can be printed again.
TEST_P(StampaPiede, OnlyAPrintThatRanToItsEndIssues)
{
    const struct {
        const char *nome;
        int destinazione;
        const char *dirPdf;  // nullptr: no automatic PDF; "@" stands for the test's folder
        const char *azione;  // the printing-in-progress window's
        bool spunta;         // "Dopo la stampa esegui automaticamente lo vendulino"
        bool emesso;
        int messaggi;
    } casi[] = {
        {"PDF into a folder, then the issue", 0, "@/pdf", "", true, true, 0},
        {"PDF without the tick", 0, "@/pdf", "", false, false, 0},
        {"fixed width to its end, then the issue", 3, nullptr, "", true, true, 0},
        {"stopped", 3, nullptr, "ferma", true, false, 0},
        {"the PDF cannot be made", 0, "/proc/nessuna/pdf", "", true, false, 1},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        QDir(CartellaPdf()).removeRecursively();
        QDir().mkpath(CartellaPdf());
        QFile::remove(Uscita());
        ScriviIni(c.dirPdf ? QStringLiteral("[Base]\nDirPdf=") + QString::fromLatin1(c.dirPdf).replace(u'@', mPdf.path()) +
                                 QStringLiteral("\n")
                           : QString());
        diario = Diario();
        diario.azioneInCorso = QString::fromLatin1(c.azione);
        QPointer<frmVendulPiede> p = Piede(c.destinazione);
        ASSERT_TRUE(p);
        if (c.dirPdf)
            QTest::mouseClick(p->ChePdfAutom, Qt::LeftButton);
        EXPECT_EQ(p->ChePdfAutom->isChecked(), c.dirPdf != nullptr);
        if (!c.spunta)
            QTest::mouseClick(p->CheStampaEsegui, Qt::LeftButton);
        EXPECT_EQ(p->CheStampaEsegui->isChecked(), c.spunta);
        const long rep = Rep();
        const QStringList testi = Clic(p->ComStampa);
        EXPECT_EQ(testi.size(), c.messaggi) << testi.join(u'\n').toStdString();
        if (c.messaggi == 0)
            EXPECT_FALSE(diario.pagineInCorso.isEmpty()); // the print reached its first page
        EXPECT_EQ(giStaAtt, 0);
        if (c.dirPdf && c.messaggi == 0) {
            ASSERT_EQ(Pdf().size(), 1);
            QFile f(QDir(CartellaPdf()).filePath(Pdf().value(0)));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.read(5), "%PDF-");
        } else {
            EXPECT_TRUE(Pdf().isEmpty());
        }
        if (c.emesso) {
            EXPECT_FALSE(p && Caricato(p));
            EXPECT_EQ(Rep(), rep + 1);
            EXPECT_EQ(Righe(gsTabDett), 0);
            // The next receipt.
            Esegui(QStringLiteral("INSERT INTO VenduliniDett (Utente, RigLiv, RigDet, TipoRiga, Articolo, ValTotale, "
                                  "Iva, PercIva) VALUES ('mario', 1, 1, 'A', 'ART1', 50.25, '22', 22)"));
            continue;
        }
        ASSERT_TRUE(p && Caricato(p));
        EXPECT_EQ(p->miUscita, 0);
        EXPECT_EQ(Rep(), rep);
        EXPECT_EQ(Righe(gsTabDett), 1);
        delete p.data();
    }
}

// On paper, through a CUPS scheduler of the test's own: a print the queue refuses (not accepting
// jobs), aborts (its device fails), keeps waiting while it is stopped, or holds is said in the
// print's error list and issues nothing, "Dopo la stampa esegui automaticamente lo vendulino"
// ticked; the job held or waiting is taken off the queue, so it never comes out later. A print
// the queue takes issues the receipt.
TEST_P(StampaPiede, APrintTheQueueDoesNotPrintIsSaidAndIssuesNothing)
{
    CupsProva cups;
    if (!cups.Disponibile())
        GTEST_SKIP() << cups.Errore().toStdString();
    const struct {
        const char *coda;
        QStringList comandi; // program, then its arguments, on the test's scheduler
        const char *detto;   // what the message holds; nullptr: printed and issued
    } casi[] = {
        {"Rifiuta", {QStringLiteral("cupsreject"), QStringLiteral("Rifiuta")}, "La stampante Rifiuta rifiuta le stampe"},
        {"Ferma", {QStringLiteral("cupsdisable"), QStringLiteral("Ferma")}, "La stampante Ferma è ferma"},
        {"Trattiene", {QStringLiteral("lpadmin"), QStringLiteral("-p"), QStringLiteral("Trattiene"), QStringLiteral("-o"),
                       QStringLiteral("job-hold-until-default=indefinite")}, "La stampante Trattiene ha trattenuto il lavoro"},
        {"Buona", {}, nullptr},
        {"Guasta", {QStringLiteral("lpadmin"), QStringLiteral("-p"), QStringLiteral("Guasta"), QStringLiteral("-v"),
                    QStringLiteral("guasto:/"), QStringLiteral("-o"), QStringLiteral("printer-error-policy=abort-job")},
         "La stampante Guasta non ha stampato il lavoro"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.coda);
        const QString coda = QString::fromLatin1(c.coda);
        const QString uri = cups.AggiungiCoda(coda);
        ASSERT_FALSE(uri.isEmpty()) << cups.Errore().toStdString();
        // The system's default, as the footer finds it when it opens.
        ASSERT_TRUE(cups.Predefinita(coda));
        // The failing queue's device: a backend of the scheduler's own folder that always fails.
        if (coda == u"Guasta") {
            QFile guasto(QFileInfo(cups.Socket()).dir().filePath(QStringLiteral("bin/backend/guasto")));
            ASSERT_TRUE(guasto.open(QIODevice::WriteOnly));
            guasto.write("#!/bin/sh\n[ $# -eq 0 ] && exit 0\necho 'ERROR: dispositivo guasto' >&2\nexit 1\n");
            guasto.close();
            ASSERT_TRUE(guasto.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        }
        if (!c.comandi.isEmpty()) {
            int esito = -1;
            const QString out = cups.Comando(c.comandi.first(), c.comandi.mid(1), &esito);
            ASSERT_EQ(esito, 0) << out.toStdString();
        }
        const QList<int> prima = cups.Lavori();

        diario = Diario();
        QPointer<frmVendulPiede> p = Piede(0);
        ASSERT_TRUE(p);
        p->mgOpzSta->NomeStampanteSet(coda);
        ASSERT_TRUE(p->CheStampaEsegui->isChecked());
        const long rep = Rep();
        const QStringList testi = Clic(p->ComStampa);
        EXPECT_EQ(giStaAtt, 0);
        EXPECT_TRUE(cups.AttendiLavori());
        if (!c.detto) {
            EXPECT_TRUE(testi.isEmpty()) << testi.join(u'\n').toStdString();
            EXPECT_FALSE(p && Caricato(p));
            EXPECT_EQ(Rep(), rep + 1);
            ASSERT_EQ(cups.Lavori().size(), prima.size() + 1);
            EXPECT_TRUE(cups.Dati(cups.Lavori().last()).startsWith("%PDF"));
            // The next receipt.
            Esegui(QStringLiteral("INSERT INTO VenduliniDett (Utente, RigLiv, RigDet, TipoRiga, Articolo, ValTotale, "
                                  "Iva, PercIva) VALUES ('mario', 1, 1, 'A', 'ART1', 50.25, '22', 22)"));
            continue;
        }
        ASSERT_EQ(testi.size(), 1) << testi.join(u'\n').toStdString()
                                   << cups.Comando(QStringLiteral("lpstat"), {QStringLiteral("-W"), QStringLiteral("all"),
                                                                               QStringLiteral("-l"), QStringLiteral("-o")})
                                          .toStdString();
        // The list's entry in Italian, what to do on the line after it.
        EXPECT_TRUE(testi[0].startsWith(QStringLiteral("Errore n°0 : (Stampa Vendulino) Stampa non eseguita: ") +
                                        QString::fromUtf8(c.detto)))
            << testi[0].toStdString();
        EXPECT_TRUE(testi[0].contains(QStringLiteral(" in AvviaStampa di StFat\r\n"))) << testi[0].toStdString();
        EXPECT_TRUE(testi[0].endsWith(QStringLiteral("poi ripetere la stampa.\r\n"))) << testi[0].toStdString();
        ASSERT_TRUE(p && Caricato(p));
        EXPECT_EQ(p->miUscita, 0);
        EXPECT_EQ(Rep(), rep);
        EXPECT_EQ(Righe(gsTabDett), 1);
        // Nothing of it left waiting in the queue.
        int esito = -1;
        EXPECT_EQ(cups.Comando(QStringLiteral("lpstat"), {QStringLiteral("-o"), coda}, &esito).trimmed(), QString());
        delete p.data();
    }
}

// The job is made once and gets the receipt's values before each print.
TEST_P(StampaPiede, TheJobGetsTheReceiptsValues)
{
    testata->setProperty("oiQualeEmail", 3);
    testata->setProperty("oiEmailTuttiSost", 2);
    testata->setProperty("osEmailOggetto", QStringLiteral("Oggetto"));
    frmVendulPiede *p = Apri({{QStringLiteral("obRegDisAttivo"), true}, {QStringLiteral("osIntest"), QStringLiteral("0102002")},
                              {QStringLiteral("osPdfNomeIni"), QStringLiteral("Ini")}, {QStringLiteral("osPdfNomeFin"), QStringLiteral("Fin")},
                              {QStringLiteral("osPdfNomeDoc"), QStringLiteral("Doc")}, {QStringLiteral("osPdfRiepData"), QStringLiteral("RD")},
                              {QStringLiteral("osPdfNomeMostra"), QStringLiteral("S")}, {QStringLiteral("obRaggrArtr"), true}});
    ASSERT_TRUE(p);
    p->mgOpzSta->TipoSet(QStringLiteral("M"));
    p->mgOpzSta->ModelloSet(QStringLiteral("M1"));
    p->mgOpzSta->DestinazioneSet(3);
    p->mgOpzSta->FisFileNameSet(Uscita());
    QTest::mouseClick(p->CheStampaEsegui, Qt::LeftButton);
    QTest::mouseClick(p->OptFormaPag[1], Qt::LeftButton);
    Scrivi(p->txt[20], QStringLiteral("1,5"));
    Tab(p->txt[20]);
    Scrivi(p->txt[40], QStringLiteral("10,25"));
    Tab(p->txt[40]);
    EXPECT_EQ(Clic(p->ComStampa), QStringList{});
    StVendul *lavoro = p->mgStVendul;
    ASSERT_TRUE(lavoro);
    EXPECT_FALSE(lavoro->obEmailInvia);
    EXPECT_TRUE(lavoro->osEmailOggettoBase.isEmpty()); // only for an e-mail
    EXPECT_EQ(lavoro->osClie, FunzGen::FormattaConto(QStringLiteral("0102002")));
    EXPECT_EQ(lavoro->oiNumCopie, 1);
    EXPECT_EQ(lavoro->osMoneta, QStringLiteral("Euro"));
    EXPECT_EQ(lavoro->oiNumDecMon, 2);
    EXPECT_EQ(lavoro->osNumDecMon, QStringLiteral("#,##0.00"));
    EXPECT_EQ(lavoro->oiNumDecMonGes, 4);
    EXPECT_EQ(lavoro->otDataRif, QDate(2026, 12, 14));
    EXPECT_DOUBLE_EQ(lavoro->odAcconto, 10.25);
    EXPECT_DOUBLE_EQ(lavoro->odAbbuono, 1.5);
    EXPECT_EQ(lavoro->osPrezziIvati, QStringLiteral("S"));
    EXPECT_EQ(lavoro->ogOpzSta, p->mgOpzSta.get());
    EXPECT_FALSE(lavoro->obPdfAutom);
    EXPECT_EQ((QStringList{lavoro->osPdfNomeIni, lavoro->osPdfNomeFin, lavoro->osPdfNomeDoc, lavoro->osPdfRiepData,
                           lavoro->osPdfNomeMostra}),
              (QStringList{"Ini", "Fin", "Doc", "RD", "S"}));
    EXPECT_EQ(lavoro->oiQualeEmail, 3);
    EXPECT_EQ(lavoro->oiEmailTuttiSost, 2);
    EXPECT_TRUE(lavoro->obRaggrArtr);
    EXPECT_FALSE(p->mbStampaVideo);
    EXPECT_TRUE(lavoro->obStampaCompleta());
    // A second print: the same job.
    QFile::remove(Uscita());
    EXPECT_EQ(Clic(p->ComStampa), QStringList{});
    EXPECT_EQ(p->mgStVendul, lavoro);
    EXPECT_EQ(Rep(), 0);
    delete p;
}

// On screen: the issue tick is cleared first, the preview shows the receipt, and afterwards the
// destination is the printer, whatever it was before (a file, the screen, a fixed-width port),
// and the label says so.
TEST_P(StampaPiede, ThePreviewNeverIssuesAndLeavesThePrinter)
{
    QString stampante;
    {
        QPointer<frmVendulPiede> p = Piede(0);
        ASSERT_TRUE(p);
        stampante = p->labStaAttuale->text();
        delete p.data();
    }
    for (const int destinazione : {0, 1, 2, 3}) {
        SCOPED_TRACE(destinazione);
        diario = Diario();
        QPointer<frmVendulPiede> p = Piede(destinazione);
        ASSERT_TRUE(p);
        p->mgOpzSta->FileNameSet(Uscita());
        ASSERT_TRUE(p->CheStampaEsegui->isChecked());
        EXPECT_EQ(Clic(p->cmdStaVid), QStringList{});
        ASSERT_TRUE(p && Caricato(p));
        EXPECT_FALSE(p->CheStampaEsegui->isChecked());
        EXPECT_GE(diario.pagineAnteprima, 1);
        EXPECT_TRUE(p->mbStampaVideo);
        EXPECT_EQ(p->mgOpzSta->Destinazione(), 0);
        EXPECT_TRUE(p->mgOpzSta->SceltaVideo());
        EXPECT_EQ(p->labStaAttuale->text(), stampante);
        EXPECT_FALSE(QFile::exists(Uscita()));
        EXPECT_EQ(Rep(), 0);
        EXPECT_EQ(Righe(gsTabDett), 1);
        delete p.data();
    }
}

// The ticks: ticking the PDF hands the print component its five values (a PDF printer the
// menu names but the system lacks changes nothing: the component writes the PDF itself);
// unticking it unticks the e-mail and clears both options; the e-mail tick is "EmailInvia".
TEST_P(StampaPiede, TheTicksWriteTheirOptions)
{
    Imposta(QStringLiteral("CreatorAutosaveStart"), QStringLiteral("1"));
    for (const char *creator : {"", "S"}) {
        SCOPED_TRACE(creator);
        Imposta(QStringLiteral("UsaPdfCreator"), QString::fromLatin1(creator));
        QPointer<frmVendulPiede> p = Piede(0);
        ASSERT_TRUE(p);
        // Set VENDULINI_PNG_DIR to look at the window with its print panel.
        if (qEnvironmentVariableIsSet("VENDULINI_PNG_DIR"))
            p->grab().save(QDir(qEnvironmentVariable("VENDULINI_PNG_DIR")).filePath(QStringLiteral("piede_stampa.png")));
        OpzSta *o = p->mgOpzSta.get();
        o->NomeStampanteSet(QStringLiteral("Laser1"));
        QTest::mouseClick(p->ChePdfAutom, Qt::LeftButton);
        EXPECT_TRUE(p->ChePdfAutom->isChecked());
        EXPECT_EQ(o->NomeStampante(), QStringLiteral("Laser1"));
        EXPECT_EQ(o->LeggiOpz(QStringLiteral("PdfAutomImpPar")).toList(),
                  (QVariantList{gsFileIni, gsFileIni2, QString::fromLatin1(creator), QStringLiteral("1"), QString()}));
        QTest::mouseClick(p->cheInvioEmail, Qt::LeftButton);
        EXPECT_TRUE(o->OpzAttiva(QStringLiteral("EmailInvia")));
        o->ScriviOpz(QStringLiteral("PdfAutomAbil"), true);
        QTest::mouseClick(p->ChePdfAutom, Qt::LeftButton);
        EXPECT_FALSE(p->cheInvioEmail->isChecked());
        EXPECT_FALSE(o->OpzAttiva(QStringLiteral("EmailInvia")));
        EXPECT_FALSE(o->OpzAttiva(QStringLiteral("PdfAutomAbil")));
        EXPECT_EQ(o->NomeStampante(), QStringLiteral("Laser1"));
        delete p.data();
    }
}

// Answers what opens while it lives: a message box with "OK" (its text kept), the print choice
// window, once shown, with the test's action in it and then its own "&Chiudi".
class Finestre {
public:
    explicit Finestre(std::function<void(FrmSceltaStamForm *)> nellaScelta) : mScelta(std::move(nellaScelta))
    {
        mTimer.setInterval(1);
        QObject::connect(&mTimer, &QTimer::timeout, [this] {
            // A window hidden since is answered again when it comes back.
            mViste.removeIf([](const QPointer<QWidget> &w) { return !w || !w->isVisible(); });
            QWidget *m = QApplication::activeModalWidget();
            if (!m || !m->isVisible() || mViste.contains(m))
                return;
            mViste << m;
            if (auto *f = qobject_cast<FrmSceltaStamForm *>(m)) {
                testi << QStringLiteral("FrmSceltaStamForm");
                QTimer::singleShot(0, f, [this, f] {
                    mScelta(f);
                    f->ComChiudi->click();
                });
                return;
            }
            testi << Modali::Testo(m);
            if (!Modali::Premi(m, QStringLiteral("OK")))
                ADD_FAILURE() << "nessun OK su: " << Modali::Testo(m).toStdString();
        });
        mTimer.start();
    }
    QStringList testi;

private:
    std::function<void(FrmSceltaStamForm *)> mScelta;
    QList<QPointer<QWidget>> mViste;
    QTimer mTimer;
};

// A print without a model opens the choice window after the warning; the model chosen there
// is printed at once.
TEST_P(StampaPiede, NoModelOpensTheChoiceWindowThenPrints)
{
    QPointer<frmVendulPiede> p = Piede(3);
    ASSERT_TRUE(p);
    p->mgOpzSta->ModelloSet(QString());
    QTest::mouseClick(p->CheStampaEsegui, Qt::LeftButton);
    QStringList testi;
    {
        Finestre f([](FrmSceltaStamForm *s) {
            const auto righe = s->GriModelliMod->findItems(QStringLiteral("M1"), Qt::MatchExactly);
            ASSERT_EQ(righe.size(), 1);
            const QRect r = s->GriModelliMod->visualItemRect(righe[0]);
            QTest::mouseClick(s->GriModelliMod->viewport(), Qt::LeftButton, {}, r.center());
        });
        QTest::mouseClick(p->ComStampa, Qt::LeftButton);
        testi = f.testi;
    }
    EXPECT_EQ(testi, (QStringList{QStringLiteral("ATTENZIONE non è stato definito nessun modello di stampa.\r\n\r\n"
                                                 "Dopo aver scelto tipo di stampa, stampante e modello,\r\n"
                                                 "premere il pulsante 'Salva Modello' per rendere la scelta "
                                                 "definitiva."),
                                  QStringLiteral("FrmSceltaStamForm")}));
    ASSERT_TRUE(p && Caricato(p));
    EXPECT_EQ(p->mgOpzSta->Modello(), QStringLiteral("M1"));
    EXPECT_FALSE(diario.pagineInCorso.isEmpty());
    EXPECT_TRUE(QFile::exists(Uscita()));
    EXPECT_EQ(Rep(), 0);
    delete p.data();
}

// The choice window edits the footer's options and hands the address choice back to the
// header; another printer there ends the automatic PDF and its e-mail, the same one keeps them.
TEST_P(StampaPiede, TheChoiceWindowAndAPrinterChange)
{
    testata->setProperty("oiQualeEmail", 2);
    testata->setProperty("oiEmailTuttiSost", 1);
    testata->setProperty("osDescEmailComm", QStringLiteral("Commerciale"));
    for (const bool cambia : {false, true}) {
        SCOPED_TRACE(cambia);
        QPointer<frmVendulPiede> p = Piede(0);
        ASSERT_TRUE(p);
        p->mgOpzSta->NomeStampanteSet(QStringLiteral("Laser1"));
        QTest::mouseClick(p->ChePdfAutom, Qt::LeftButton);
        QTest::mouseClick(p->cheInvioEmail, Qt::LeftButton);
        ASSERT_TRUE(p->cheInvioEmail->isChecked());
        OpzSta *vista = nullptr;
        QString descrizione;
        QStringList testi;
        {
            Finestre f([&](FrmSceltaStamForm *s) {
                vista = s->ogOpzSta;
                descrizione = s->osDescEmail(3);
                s->oiQualeEmail = 3;
                if (cambia)
                    s->ogOpzSta->NomeStampanteSet(QStringLiteral("laser2"));
            });
            QTest::mouseClick(p->comSceStam, Qt::LeftButton);
            testi = f.testi;
        }
        EXPECT_EQ(testi, QStringList{QStringLiteral("FrmSceltaStamForm")});
        EXPECT_EQ(vista, p->mgOpzSta.get());
        EXPECT_EQ(descrizione, QStringLiteral("Commerciale"));
        EXPECT_EQ(testata->property("oiQualeEmail").toInt(), 3);
        EXPECT_EQ(testata->property("oiEmailTuttiSost").toInt(), 1);
        EXPECT_EQ(p->ChePdfAutom->isChecked(), !cambia);
        EXPECT_EQ(p->cheInvioEmail->isChecked(), !cambia);
        EXPECT_EQ(p->mgOpzSta->OpzAttiva(QStringLiteral("EmailInvia")), !cambia);
        testata->setProperty("oiQualeEmail", 2);
        delete p.data();
    }
}

// Sending through the program's own SMTP without a login or a password: the e-mail data are
// asked on the print choice window again and again; given up, nothing prints; once both are
// there, the print goes on with the header's e-mail.
TEST_P(StampaPiede, MissingLoginAsksTheEmailDataUntilGivenOrGivenUp)
{
    // No login was ever set: that is what the cashier reads, not a refused login.
    const QString kRichiesta = QStringLiteral("Manca il login per spedire l'email: non è mai stato impostato.\n"
                                              "Scriverlo in \"Login Email\" nei parametri PDF/Email e confermare con Ok.");
    const QString kScelta = QStringLiteral("FrmSceltaStamForm");
    testata->setProperty("osEmailOggetto", QStringLiteral("Oggetto"));
    testata->setProperty("osEmailTesto", QStringLiteral("Testo"));
    Imposta(QStringLiteral("EmailTipoInvio"), QStringLiteral("S"));
    Imposta(QStringLiteral("EmailPwd"), QStringLiteral("segreta"));
    ScriviIni(QStringLiteral("[Base]\nDirPdf=") + CartellaPdf() + QStringLiteral("\n"));
    QDir().mkpath(CartellaPdf());
    for (const bool dati : {false, true}) {
        SCOPED_TRACE(dati);
        QPointer<frmVendulPiede> p = Piede(0);
        ASSERT_TRUE(p);
        QTest::mouseClick(p->CheStampaEsegui, Qt::LeftButton);
        QTest::mouseClick(p->ChePdfAutom, Qt::LeftButton);
        QTest::mouseClick(p->cheInvioEmail, Qt::LeftButton);
        int giro = 0;
        QStringList testi;
        {
            // The first request is confirmed without the login; the second gives it, or gives up.
            Finestre f([&](FrmSceltaStamForm *s) {
                if (++giro < 2)
                    return;
                if (dati)
                    Imposta(QStringLiteral("EmailLogin"), QStringLiteral("cassa"));
                else
                    s->oiRichDatiEmail = 200;
            });
            QTest::mouseClick(p->ComStampa, Qt::LeftButton);
            QCoreApplication::processEvents();
            testi = f.testi;
        }
        ASSERT_GE(testi.size(), 4);
        EXPECT_EQ(testi.mid(0, 4), (QStringList{kRichiesta, kScelta, kRichiesta, kScelta}));
        ASSERT_TRUE(p && Caricato(p));
        if (dati) {
            ASSERT_TRUE(p->mgStVendul);
            EXPECT_TRUE(p->mgStVendul->obEmailInvia);
            EXPECT_EQ(p->mgStVendul->osEmailOggettoBase, QStringLiteral("Oggetto"));
            EXPECT_EQ(p->mgStVendul->osEmailTestoBase, QStringLiteral("Testo"));
            // No server or recipient is set: the job says so (never showing the password).
            ASSERT_EQ(testi.size(), 5);
            EXPECT_TRUE(testi[4].contains(QStringLiteral("Mancano dati necessari per l'invio dell'email")));
            EXPECT_TRUE(testi[4].contains(QStringLiteral("Login: cassa")));
            EXPECT_FALSE(testi[4].contains(QStringLiteral("segreta")));
        } else {
            EXPECT_EQ(testi.size(), 4);
            EXPECT_TRUE(diario.pagineInCorso.isEmpty());
            EXPECT_TRUE(Pdf().isEmpty());
        }
        EXPECT_EQ(Rep(), 0);
        delete p.data();
    }
}

// While a print runs the choice window refuses to open and says so.
TEST_P(StampaPiede, TheChoiceWindowStaysShutWhileAPrintRuns)
{
    QPointer<frmVendulPiede> p = Piede(0);
    ASSERT_TRUE(p);
    giStaAtt = 1;
    EXPECT_EQ(Clic(p->comSceStam),
              QStringList{QStringLiteral("C'è una stampa in esecuzione. Non è possibile variare i parametri di stampa")});
    giStaAtt = 0;
    delete p.data();
}

// An e-mail texts editor of the tests' own: it keeps what it was handed and, on "&Ok", hands
// back texts of its own.
class EditorDiProva : public QDialog, public InterfacciaTestiEmail {
public:
    explicit EditorDiProva(QStringList &diario) : mDiario(diario)
    {
        auto *ok = new QPushButton(QStringLiteral("&Ok"), this);
        auto *annulla = new QPushButton(QStringLiteral("&Annulla"), this);
        annulla->move(0, 40);
        connect(ok, &QPushButton::clicked, this, [this] {
            obOk = true;
            osOggetto = QStringLiteral("Nuovo oggetto");
            osMemoTesto = QStringLiteral("Nuovo testo");
            oiEmailNumTesto = 4;
            hide();
        });
        connect(annulla, &QPushButton::clicked, this, [this] {
            obOk = false;
            osOggetto = QStringLiteral("scartato");
            hide();
        });
    }
    ~EditorDiProva() override { mDiario << QStringLiteral("scaricato"); }
    void MostraModale(QWidget *proprietario) override
    {
        mDiario << QStringList{osKeySec, osCodTesti, osOggetto, osMemoTesto, QString::number(oiEmailNumTesto),
                               proprietario ? proprietario->objectName() : QString()}
                       .join(u'|');
        setModal(true);
        exec();
    }
    QWidget *Finestra() override { return this; }

private:
    QStringList &mDiario;
};

// "Cambia testi": the editor gets the header's texts under the receipt's own code of texts;
// "&Ok" makes its texts the e-mail of the next print, "&Annulla" changes nothing; without an
// editor the cashier is told.
TEST_P(StampaPiede, ChangingTheTextsGoesThroughTheRegisteredEditor)
{
    frmVendulPiede *p = Piede(0);
    ASSERT_TRUE(p);
    EXPECT_EQ(Clic(p->ComEmailTesti), QStringList{QStringLiteral("La form richiesta e' inesistente")});

    QStringList diarioEditor;
    mainVendulini::RegistraEmailTesti([&diarioEditor] { return new EditorDiProva(diarioEditor); });
    testata->setProperty("osEmailOggetto", QStringLiteral("Oggetto"));
    testata->setProperty("osEmailTesto", QStringLiteral("Testo"));
    testata->setProperty("oiEmailNumTesto", 2);
    const struct {
        const char *pulsante;
        const char *oggetto, *testo;
        int numero;
    } casi[] = {
        {"&Annulla", "Oggetto", "Testo", 2},
        {"&Ok", "Nuovo oggetto", "Nuovo testo", 4},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.pulsante);
        diarioEditor.clear();
        Clic(p->ComEmailTesti, {QString::fromLatin1(c.pulsante)});
        EXPECT_EQ(diarioEditor, (QStringList{QStringLiteral("NUOVO 2|VendulEmail|Oggetto|Testo|2|") + p->objectName(),
                                             QStringLiteral("scaricato")}));
        EXPECT_EQ(testata->property("osEmailOggetto").toString(), QString::fromLatin1(c.oggetto));
        EXPECT_EQ(testata->property("osEmailTesto").toString(), QString::fromLatin1(c.testo));
        EXPECT_EQ(testata->property("oiEmailNumTesto").toInt(), c.numero);
    }
    mainVendulini::RegistraEmailTesti({});
    delete p;
}

// Storing a text from the footer's real texts window stores it under the receipt's own code;
// the header's default (text 1 of "VenduliniEmail") stays as it was.
TEST_P(StampaPiede, StoringATextFromTheFooterLeavesTheHeadersDefault)
{
    Comune(QStringLiteral("INSERT INTO Appoggio (Codice, Descr1, Memo1) VALUES "
                          "('VenduliniEmail', 'Oggetto di base', 'Corpo di base')"));
    mainVendulini::RegistraEmailTesti([] { return new frmEmailTesti(); });
    frmVendulPiede *p = Piede(0);
    ASSERT_TRUE(p);
    testata->setProperty("osEmailOggetto", QStringLiteral("Oggetto di base"));
    testata->setProperty("osEmailTesto", QStringLiteral("Corpo di base"));
    testata->setProperty("oiEmailNumTesto", 1);
    // In the window: a new subject, stored as "Testo 1", then "&Ok".
    QString codice;
    QTimer::singleShot(0, [&codice] {
        auto *f = qobject_cast<frmEmailTesti *>(QApplication::activeModalWidget());
        if (!f) {
            ADD_FAILURE() << "the texts window is not open";
            return;
        }
        codice = f->osCodTesti;
        f->txt10->setText(QStringLiteral("Oggetto del negozio"));
        f->ComSelTestoScri[0]->click(); // no text 1 yet: stored without a question
        f->ComOk->click();
    });
    QTest::mouseClick(p->ComEmailTesti, Qt::LeftButton);
    EXPECT_EQ(codice, QStringLiteral("VendulEmail"));
    const auto testo = [](const char *cod) {
        QString corpo, oggetto;
        QorOpenDbMenu::TestoAppoggio(QLatin1String(cod), 1, corpo, false, false, oggetto, true);
        return oggetto + u'|' + corpo;
    };
    EXPECT_EQ(testo("VenduliniEmail"), QStringLiteral("Oggetto di base|Corpo di base"));
    EXPECT_EQ(testo("VendulEmail"), QStringLiteral("Oggetto del negozio|Corpo di base"));
    // The next print's e-mail takes what the window gave back.
    EXPECT_EQ(testata->property("osEmailOggetto").toString(), QStringLiteral("Oggetto del negozio"));
    mainVendulini::RegistraEmailTesti({});
    delete p;
}

// "StClieInBianco" "S" with the counter-sales account: the footer hands the account formatted,
// and the receipt prints no customer and names no PDF after one; with "N", or another customer,
// the customer is there.
TEST_P(StampaPiede, TheCounterSalesCustomerPrintsBlankWhenAsked)
{
    Comune(QStringLiteral("UPDATE StaModTesti SET Testo = '[testata 0 1]\ntesto x=0 y=0 : TESTA\n"
                          "campo x=10 y=0 l=20 : T_CliRagSoc'"));
    Imposta(QStringLiteral("CauCon.GruppoCliCorr"), QStringLiteral("01"));
    Imposta(QStringLiteral("CauCon.MastroCliCorr"), QStringLiteral("02"));
    Imposta(QStringLiteral("CauCon.ContoCliCorr"), QStringLiteral("003"));
    const struct {
        const char *bianco, *conto, *cliente;
    } casi[] = {
        {"S", "0102003", ""},
        {"N", "0102003", "Bianchi"},
        {"S", "0102002", "Rossi"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(std::string(c.bianco) + " " + c.conto);
        Personale(QStringLiteral("StClieInBianco"), QString::fromLatin1(c.bianco));
        const QString cliente = QString::fromLatin1(c.cliente);
        for (int destinazione : {3, 0}) {
            QDir(CartellaPdf()).removeRecursively();
            QDir().mkpath(CartellaPdf());
            QFile::remove(Uscita());
            ScriviIni(QStringLiteral("[Base]\nDirPdf=") + CartellaPdf() + QStringLiteral("\n"));
            QPointer<frmVendulPiede> p = Piede(destinazione, {{QStringLiteral("osIntest"), QString::fromLatin1(c.conto)},
                                                              {QStringLiteral("osPdfNomeDoc"), QStringLiteral("R_§çDescrizione§")}});
            ASSERT_TRUE(p);
            QTest::mouseClick(p->CheStampaEsegui, Qt::LeftButton);
            ASSERT_FALSE(p->CheStampaEsegui->isChecked());
            if (destinazione == 0)
                QTest::mouseClick(p->ChePdfAutom, Qt::LeftButton);
            EXPECT_EQ(Clic(p->ComStampa), QStringList{});
            if (destinazione == 0) {
                EXPECT_EQ(Pdf(), QStringList{QStringLiteral("R_") + cliente + QStringLiteral(".pdf")});
            } else {
                QFile f(Uscita());
                ASSERT_TRUE(f.open(QIODevice::ReadOnly));
                EXPECT_EQ(QString::fromLatin1(f.readAll()).section(u'\n', 0, 0).trimmed(),
                          (QStringLiteral("TESTA     ") + cliente).trimmed());
            }
            delete p.data();
        }
    }
}

// The windows the footer opens for a print, each by the key of its button reached with Tab:
// the control that has the keyboard shows it as the window opens, and after each step: the
// e-mail settings panel opened, a field of it entered, its closing question answered "No"; in
// the e-mail texts, the subject and the body entered, and the question about an empty subject
// answered "No".
TEST_P(StampaPiede, TheKeyboardShowsWhereItIsInThePrintWindows)
{
    mainVendulini::RegistraEmailTesti([] { return new frmEmailTesti(); });
    frmVendulPiede *p = Piede(0);
    ASSERT_TRUE(p);
    using Passo = FuocoVisibile::Passo<StampaPiede>;
    const auto scelta = [](QWidget *f) { return qobject_cast<FrmSceltaStamForm *>(f); };
    const auto testi = [](QWidget *f) { return qobject_cast<frmEmailTesti *>(f); };
    // The button reached as Tab reaches it, then the space bar.
    const auto premi = [](QWidget *pulsante) {
        pulsante->setFocus(Qt::TabFocusReason);
        QTest::keyClick(pulsante, Qt::Key_Space);
    };
    // The window's button pressed as its access key presses it, the keyboard staying where it
    // is; the box it opens is answered "No", and asked what it names.
    const auto rifiutato = [](std::function<QAbstractButton *(QWidget *)> pulsante, const char *domanda) {
        return [pulsante, domanda](StampaPiede &, QWidget *f) {
            QString testo;
            Modali::Rispondi(QStringLiteral("No"), &testo);
            pulsante(f)->click();
            Modali::Dimentica();
            EXPECT_TRUE(testo.contains(QString::fromUtf8(domanda))) << testo.toStdString();
        };
    };
    // The field entered as Tab enters it.
    const auto entra = [](std::function<QWidget *(QWidget *)> campo) {
        return [campo](StampaPiede &, QWidget *f) {
            campo(f)->setFocus(Qt::TabFocusReason);
            ASSERT_EQ(QApplication::focusWidget(), campo(f));
        };
    };
    const FuocoVisibile::Caso<StampaPiede> finestre[] = {
        {"Seleziona Destinazione Stampa",
         [&](StampaPiede &, const auto &verifica) {
             FuocoVisibile::Modale([&] { premi(p->comSceStam); }, verifica, [&](QWidget *f) {
                 // Laser has no model of this print: said as the window closes.
                 QString avviso;
                 Modali::Rispondi(QStringLiteral("OK"), &avviso);
                 scelta(f)->ComChiudi->click();
                 Modali::Dimentica();
                 EXPECT_EQ(avviso, QStringLiteral("Attenzione occorre selezionare un modello"));
             });
         },
         {Passo{"Laser", [&](StampaPiede &, QWidget *f) { premi(scelta(f)->OptTipoStampa[0]); }},
          Passo{"Par ini Pdf/Email",
                [&](StampaPiede &, QWidget *f) {
                    premi(scelta(f)->ComParIniPE);
                    ASSERT_TRUE(scelta(f)->PicPdfEmail->isVisible());
                }},
          Passo{"Indir. temporaneo", entra([&](QWidget *f) -> QWidget * { return scelta(f)->txt.value(1520); })},
          Passo{"Annulla, uscita rifiutata",
                rifiutato([&](QWidget *f) { return scelta(f)->ComPEAnnulla; }, "Confermi uscita senza salvataggio")}}},
        {"Cambia testi",
         [&](StampaPiede &, const auto &verifica) {
             FuocoVisibile::Modale([&] { premi(p->ComEmailTesti); }, verifica,
                                   [&](QWidget *f) { testi(f)->ComAnnulla->click(); });
         },
         {Passo{"Oggetto", entra([&](QWidget *f) -> QWidget * { return testi(f)->txt10; })},
          Passo{"oggetto cancellato, Tab al testo",
                [&](StampaPiede &, QWidget *f) {
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
                    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                    EXPECT_EQ(QApplication::focusWidget(), testi(f)->txt20);
                }},
          Passo{"Ok, invio senza oggetto rifiutato",
                rifiutato([&](QWidget *f) { return testi(f)->ComOk; }, "Ci sono dei campi non compilati")}}},
    };
    FuocoVisibile::Tabella(*this, finestre, [] {});
    mainVendulini::RegistraEmailTesti({});
    delete p;
}

// A retailer invoice's receipt with an allowance and an advance: the paper's amount to pay is the
// one the screen asks in cash, also after "Sospeso" was clicked and "Cassa Contanti" clicked back.
TEST_P(StampaPiede, ThePaperSaysToPayWhatTheScreenAsks)
{
    Comune(QStringLiteral("UPDATE StaModTesti SET Testo = ") +
           FunzGen::LetteraleSql(QStringLiteral("[testata 0 1]\ntesto x=0 y=0 : TESTA\n\n[piede 10 11]\n"
                                                "campo x=0 y=0 l=40 : = \"DA PAGARE \" & Formato(T_TotPagare, FMon)\n")) +
           QStringLiteral(" WHERE Modello = 'M1'"));
    for (const bool giro : {false, true}) {
        SCOPED_TRACE(giro ? "Sospeso, poi Cassa Contanti" : "Cassa Contanti");
        QFile::remove(Uscita());
        QPointer<frmVendulPiede> p =
            Piede(3, {{QStringLiteral("odAbbuono"), 0.25}, {QStringLiteral("odAcconto"), 10.0}});
        ASSERT_TRUE(p);
        p->CheStampaEsegui->setChecked(false);
        if (giro) {
            for (int forma : {1, 0})
                QTest::mouseClick(p->OptFormaPag[forma], Qt::LeftButton, {}, QPoint(6, p->OptFormaPag[forma]->height() / 2));
            ASSERT_TRUE(p->OptFormaPag[0]->isChecked());
        }
        EXPECT_EQ(p->lab[30]->text(), QStringLiteral("50,00"));
        EXPECT_EQ(p->txt[40]->text(), QStringLiteral("10,00"));
        EXPECT_EQ(p->txt[50]->text(), QStringLiteral("40,00"));
        EXPECT_EQ(Clic(p->ComStampa), QStringList{});
        QFile f(Uscita());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString carta = QString::fromUtf8(f.readAll());
        EXPECT_TRUE(carta.contains(QStringLiteral("DA PAGARE 40,00"))) << carta.toStdString();
        EXPECT_EQ(Righe(gsTabDett), 1); // printed, not issued
        delete p.data();
    }
}

INSTANTIATE_TEST_SUITE_P(Backend, StampaPiede, testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

} // namespace

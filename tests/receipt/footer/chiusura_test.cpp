// Leaving the footer: the question, the work rows deleted or kept, the header opened afresh or
// the lines again, a print still running, an issued receipt whose closing was refused, and the
// look-up keys of the customer field.
#include "AmbientePiede.h"

#include "common/Schema.h"
#include "platform/stampa/OpzSta.h"
#include "startup/Modali.h"
#include "startup/mainVendulini.h"
#include "support/FinestreStampaProva.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

using Chiusura = AmbientePiede;

const QString kDomanda = QStringLiteral("Confermi chiusura senza emissione dello vendulino");
const QString kStampa = QStringLiteral("Stampa ancora attiva, non è possibbile uscire dal programma");

TEST_P(Chiusura, LeavingAsksAndYesDeletesTheRowsAndOpensTheHeaderAfresh)
{
    frmVendulPiede *p = Apri();
    QPointer<frmVendulPiede> piede(p);
    {
        Risposte risposte({QStringLiteral("No")});
        QTest::mouseClick(p->comAnnulla, Qt::LeftButton);
        EXPECT_EQ(risposte.testi, QStringList{kDomanda});
    }
    // "No": nothing happens.
    EXPECT_TRUE(Caricato(p));
    EXPECT_EQ(Righe(gsTabDett), 3);
    EXPECT_EQ(Righe(gsTabLiv), 1);
    EXPECT_EQ(aperture, 1);
    EXPECT_EQ(p->miUscita, 0);

    {
        Risposte risposte({QStringLiteral("Si")});
        QTest::mouseClick(p->comAnnulla, Qt::LeftButton);
        EXPECT_EQ(risposte.testi, QStringList{kDomanda});
    }
    EXPECT_FALSE(Caricato(piede));
    EXPECT_EQ(Righe(gsTabDett), 0);
    EXPECT_EQ(Righe(gsTabLiv), 0);
    // Another user's rows are untouched.
    EXPECT_EQ(Righe(gsTabDett, QStringLiteral("luigi")), 1);
    EXPECT_EQ(Righe(gsTabLiv, QStringLiteral("luigi")), 1);
    // The old header is gone and a new one is open.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(testata);
    EXPECT_EQ(aperture, 2);
    ASSERT_TRUE(mainVendulini::Testata());
    EXPECT_TRUE(mainVendulini::Testata()->isVisible());
    EXPECT_EQ(TestataDiProva::ritorni, 0);
}

// The question's "Si" throws the receipt's lines away: Enter answers "No" and keeps them.
TEST_P(Chiusura, EnterOnTheLeavingQuestionKeepsTheRows)
{
    frmVendulPiede *p = Apri();
    QString testo;
    bool chiuso = false;
    Modali::RispondiInvio(&testo, &chiuso);
    QTest::mouseClick(p->comAnnulla, Qt::LeftButton);
    Modali::Dimentica();
    EXPECT_TRUE(chiuso) << "Enter did not answer";
    EXPECT_EQ(testo, kDomanda);
    EXPECT_TRUE(Caricato(p));
    EXPECT_EQ(p->miUscita, 0);
    EXPECT_EQ(Righe(gsTabDett), 3);
    EXPECT_EQ(Righe(gsTabLiv), 1);
    EXPECT_EQ(aperture, 1);
}

// From the keyboard each answer has its Alt key, as every button has (the underlined letter of
// its caption): Alt+N keeps the rows, Alt+S leaves without issuing.
TEST_P(Chiusura, TheLeavingQuestionIsAnsweredByItsAltKeys)
{
    frmVendulPiede *p = Apri();
    QPointer<frmVendulPiede> piede(p);
    const auto rispondi = [&](Qt::Key tasto) {
        QString testo;
        bool premuto = false;
        Modali::AllaProssima([&testo, &premuto, tasto](QWidget *m) {
            testo = Modali::Testo(m);
            premuto = Modali::PremiAlt(m, tasto);
            if (!premuto)
                Modali::Premi(m, QStringLiteral("No"));
        });
        QTest::mouseClick(p->comAnnulla, Qt::LeftButton);
        Modali::Dimentica();
        EXPECT_EQ(testo, kDomanda);
        EXPECT_TRUE(premuto) << "no answer has Alt+" << QKeySequence(tasto).toString().toStdString();
    };
    rispondi(Qt::Key_N);
    ASSERT_TRUE(piede);
    EXPECT_TRUE(Caricato(p));
    EXPECT_EQ(Righe(gsTabDett), 3);
    rispondi(Qt::Key_S);
    EXPECT_FALSE(Caricato(piede));
    EXPECT_EQ(Righe(gsTabDett), 0);
}

TEST_P(Chiusura, BackToTheLinesKeepsTheRowsWithoutAQuestion)
{
    frmVendulPiede *p = Apri();
    QPointer<frmVendulPiede> piede(p);
    Risposte risposte({QStringLiteral("Si")});
    QTest::mouseClick(p->comDettaglio, Qt::LeftButton);
    EXPECT_TRUE(risposte.testi.isEmpty());
    EXPECT_FALSE(Caricato(piede));
    EXPECT_EQ(Righe(gsTabDett), 3);
    EXPECT_EQ(Righe(gsTabLiv), 1);
    EXPECT_EQ(TestataDiProva::ritorni, 1);
    EXPECT_EQ(aperture, 1);
    EXPECT_TRUE(testata);
}

TEST_P(Chiusura, ARunningPrintKeepsTheWindowAndTheRows)
{
    frmVendulPiede *p = Apri();
    QPointer<frmVendulPiede> piede(p);
    StVendul stampa;
    stampa.obStaAtt = true; // as while its run goes on
    p->mgStVendul = &stampa;
    {
        Risposte risposte({QStringLiteral("Si"), QStringLiteral("OK")});
        QTest::mouseClick(p->comAnnulla, Qt::LeftButton);
        EXPECT_EQ(risposte.testi, (QStringList{kDomanda, kStampa}));
    }
    EXPECT_TRUE(Caricato(p));
    EXPECT_EQ(p->miUscita, 0);
    EXPECT_EQ(Righe(gsTabDett), 3);
    {
        Risposte risposte({QStringLiteral("OK")});
        QTest::mouseClick(p->comDettaglio, Qt::LeftButton);
        EXPECT_EQ(risposte.testi, QStringList{kStampa});
    }
    EXPECT_TRUE(Caricato(p));
    EXPECT_EQ(TestataDiProva::ritorni, 0);

    // Issued while the print runs: the closing is refused, the receipt stays issued and is
    // never issued again; once the print is over "&Annulla" closes it as issued, unasked.
    p->miUscita = 1;
    {
        Risposte risposte({QStringLiteral("OK")});
        QTest::mouseClick(p->comAnnulla, Qt::LeftButton);
        EXPECT_EQ(risposte.testi, QStringList{kStampa});
    }
    EXPECT_TRUE(Caricato(p));
    EXPECT_EQ(p->miUscita, 1);
    {
        Risposte risposte({QStringLiteral("OK")});
        QTest::mouseClick(p->comEsegui, Qt::LeftButton);
        p->txt[20]->setFocus();
        QTest::keyClick(p->txt[20], Qt::Key_F10);
        EXPECT_TRUE(risposte.testi.isEmpty());
    }
    EXPECT_EQ(p->miUscita, 1);
    EXPECT_EQ(Righe(gsTabDett), 3);
    stampa.obStaAtt = false;
    {
        Risposte risposte({QStringLiteral("No")});
        QTest::mouseClick(p->comAnnulla, Qt::LeftButton);
        EXPECT_TRUE(risposte.testi.isEmpty());
    }
    EXPECT_FALSE(Caricato(piede));
    EXPECT_EQ(Righe(gsTabDett), 0);
    EXPECT_EQ(aperture, 2);
}

// "Torna al Dettaglio" refused while a print runs leaves nothing behind: once the print is over
// "&Annulla" asks its question as on a footer never left, and the way back goes back.
TEST_P(Chiusura, ARefusedWayBackLeavesNothingBehind)
{
    const struct {
        const char *nome;
        QPushButton *frmVendulPiede::*pulsante;
        QStringList attesi; // the boxes' texts, each answered "No"
        bool resta;         // the footer is still loaded
        int ritorni;        // back to the lines
    } casi[] = {
        {"&Annulla", &frmVendulPiede::comAnnulla, {kDomanda}, true, 0},
        {"Torna al Dettaglio", &frmVendulPiede::comDettaglio, {}, false, 1},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        QPointer<frmVendulPiede> p = Apri();
        ASSERT_TRUE(p);
        StVendul stampa;
        stampa.obStaAtt = true; // as while its run goes on
        p->mgStVendul = &stampa;
        {
            Risposte risposte({QStringLiteral("OK")});
            QTest::mouseClick(p->comDettaglio, Qt::LeftButton);
            EXPECT_EQ(risposte.testi, QStringList{kStampa});
        }
        ASSERT_TRUE(p && Caricato(p));
        EXPECT_EQ(p->miUscita, 0);
        stampa.obStaAtt = false;
        const int ritorni = TestataDiProva::ritorni;
        {
            Risposte risposte({QStringLiteral("No")});
            QTest::mouseClick(p->*c.pulsante, Qt::LeftButton);
            EXPECT_EQ(risposte.testi, c.attesi);
        }
        EXPECT_EQ(p && Caricato(p), c.resta);
        EXPECT_EQ(TestataDiProva::ritorni - ritorni, c.ritorni);
        EXPECT_EQ(Righe(gsTabDett), 3);
        EXPECT_EQ(aperture, 1);
        delete p.data();
    }
}

// The window's own print job on the preview: while it waits on a page the window refuses to
// close; once the run is over it closes.
TEST_P(Chiusura, TheWindowStaysWhileItsPrintJobRuns)
{
    TestDb::Database comune(GetParam(), false);
    QSqlDatabase c = comune.Db().Connessione(comune.Chiave());
    Schema::ApplicaComune(c);
    gsNomeDbMenu = comune.Apri(*goDbase);
    Diario diario;
    QList<QPointer<QWidget>> finestre;
    RegistraFinestreProva(diario, finestre);

    frmVendulPiede *p = Apri();
    StVendul *lavoro = p->LavoroStampa();
    ASSERT_EQ(p->LavoroStampa(), lavoro);
    EXPECT_EQ(p->mgStVendul, lavoro);
    OpzSta *opz = p->mgOpzSta.get();
    opz->TipoSet(QStringLiteral("M"));
    opz->ModelloSet(QStringLiteral("M1"));
    opz->DestinazioneSet(1);
    comune.Db().EseguiSql(comune.Chiave(),
                          QStringLiteral("INSERT INTO StaModTesti (Programma, Tipo, Modello, Testo) VALUES (") +
                              FunzGen::LetteraleSql(opz->Chiave()) +
                              QStringLiteral(", 'M', 'M1', '[testata 0 1]\ntesto x=0 y=0 : TESTA')"),
                          64);
    // The document checks the lines' article and VAT code: give the receipt what a printed one has.
    goDbase->EseguiSql(gsNomeDb, QStringLiteral("INSERT INTO TabIva (Iva, Descrizione, Aliquota, TipoIva) "
                                                "VALUES ('22', 'Iva 22%', 22, '1')"), 64);
    goDbase->EseguiSql(gsNomeDb, QStringLiteral("INSERT INTO Articoli (Articolo, Descrizione) VALUES ('ART1', 'Uno')"), 64);
    goDbase->EseguiSql(gsNomeDb, QStringLiteral("UPDATE VenduliniDett SET Iva = '22'"), 64);
    lavoro->ogOpzSta = opz;
    lavoro->oiNumCopie = 2;
    diario.lavoro = lavoro;
    QStringList durante;
    diario.allaAttesa = [&] {
        Risposte risposte({QStringLiteral("Si"), QStringLiteral("OK")});
        QTest::mouseClick(p->comAnnulla, Qt::LeftButton);
        durante = risposte.testi;
    };
    lavoro->AvviaStampa();
    EXPECT_EQ(diario.continua, 1);
    EXPECT_EQ(durante, (QStringList{kDomanda, kStampa}));
    EXPECT_TRUE(Caricato(p));
    EXPECT_FALSE(lavoro->obStaAtt);
    EXPECT_EQ(giStaAtt, 0);
    {
        Risposte risposte({QStringLiteral("Si")});
        QTest::mouseClick(p->comAnnulla, Qt::LeftButton);
        EXPECT_EQ(risposte.testi, QStringList{kDomanda});
    }
    EXPECT_FALSE(Caricato(p));

    DimenticaFinestreProva();
    for (const QPointer<QWidget> &w : finestre)
        delete w.data();
    goDbase->ChiudiDatabase(gsNomeDbMenu);
    gsNomeDbMenu.clear();
}

TEST_P(Chiusura, ThePreviewOfAScreenPrintGoesWithTheWindow)
{
    auto *anteprima = new QWidget();
    anteprima->setObjectName(QStringLiteral("FrmVStampa"));
    Forms::Registra(anteprima);
    QPointer<QWidget> vista(anteprima);
    frmVendulPiede *p = Apri();
    p->mbStampaVideo = true;
    p->comDettaglio->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(vista);
}

TEST_P(Chiusura, TheCustomerLookUpKeysAndButton)
{
    frmVendulPiede *p = Apri();
    QTest::mouseClick(p->OptFormaPag[1], Qt::LeftButton, {}, QPoint(6, p->OptFormaPag[1]->height() / 2));
    // F2 and the ".." button open the account search window: closed without a choice, the
    // field is left as it was.
    for (int prova = 0; prova < 2; ++prova) {
        SCOPED_TRACE(prova);
        bool aperta = false;
        QTimer chiudi;
        chiudi.setInterval(1);
        QObject::connect(&chiudi, &QTimer::timeout, [&] {
            QWidget *m = QApplication::activeModalWidget();
            if (m && m->isVisible() && m != p) {
                aperta = true;
                m->close();
            }
        });
        chiudi.start();
        if (prova == 0) {
            p->txt[70]->setFocus(Qt::TabFocusReason);
            QCoreApplication::processEvents();
            QTest::keyClick(p->txt[70], Qt::Key_F2);
        } else {
            p->ComHlp[70]->click();
        }
        chiudi.stop();
        EXPECT_TRUE(aperta);
        EXPECT_EQ(FunzGen::LeggiConto(p->txt[70]), QStringLiteral("0105999"));
    }
    // Shift+F2 and other fields do nothing.
    p->txt_KeyUp(70, 113, 1);
    p->txt_KeyUp(20, 113, 0);
}

INSTANTIATE_TEST_SUITE_P(Backend, Chiusura, testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

} // namespace

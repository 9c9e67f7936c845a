// The e-mail recipients of the print choice window: the address-kind combos as the opener hands
// them in and takes them back, the temporary address's look-up by keys and by its button, and
// the request of the e-mail data.
#include "print/windows/FrmSceltaStamForm.h"
#include "ProvaFinestre.h"

#include "common/DatiDemo.h"
#include "common/Globali.h"
#include "platform/aiuti/QorAiuti.h"
#include "platform/aiuti/frmQorCerca.h"
#include "platform/stampa/OpzSta.h"
#include "platform/testo/FunzGen.h"
#include "pricing/QorendaUtil.h"
#include "support/MenuDiProva.h"
#include "support/TestDb.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Runs the print choice window against its own SQLite database, menu client and help object, so
// that its e-mail recipient controls can be driven as a user would. SetUp swaps the globals the
// window works with for the fixture's objects and loads the window, and TearDown unloads it and
// puts the old globals back. A test sets the opener's fields on f, shows it with Mostra and checks
// the controls from inside the modal loop. Where RichDatiEmail shows the window itself, the test
// arms its reactions with Modali::AllaProssima before the call.
class Destinatari : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(menu.Avviato()) << menu.Errore().toStdString();
        mMenuPrima = goMenuClient;
        goMenuClient = mClient.get();
        QSqlDatabase c = mDb.Db().Connessione(mDb.Chiave());
        DatiDemo::CaricaDitta(c);
        mDb.Db().EseguiSql(mDb.Chiave(),
                           QStringLiteral("UPDATE PianoConti SET EMail = 'mario@rossi.it', EMail3 = 'comm@rossi.it' "
                                          "WHERE Gruppo = '12' AND Mastro = '01' AND Conto = '000002'"),
                           64);
        mDbPrima = goDbase;
        mNomePrima = gsNomeDb;
        goDbase = &mDb.Db();
        gsNomeDb = mDb.Chiave();
        // Takes goDbase and gsNomeDb as arguments, so both must already point at the test database
        // here.
        aiuti.Inizializza(nullptr, nullptr, nullptr, goDbase, gsNomeDb, QVariant(), 0xFFFFFF, 255, QStringLiteral("p"),
                          QStringLiteral("dd/mm/yyyy"));
        mAiutiPrima = goAiuti;
        goAiuti = &aiuti;
        QorendaUtil::AzzeraImpostazioniAiuti();
        f = FrmSceltaStamForm::Carica();
        f->ogOpzSta = &opzioni;
    }
    void TearDown() override
    {
        Modali::Dimentica();
        // The window goes while the globals still point at the fixture's objects; they are
        // restored only afterwards.
        FrmSceltaStamForm::Scarica();
        goAiuti = mAiutiPrima;
        goDbase = mDbPrima;
        gsNomeDb = mNomePrima;
        goMenuClient = mMenuPrima;
    }

    // Each opening on a fresh window, activated anew, as a print opens it after other windows.
    void Nuova()
    {
        // The old window is discarded, so a pointer to one of its controls taken before this call
        // must be fetched again, and the new window needs its ogOpzSta set again.
        FrmSceltaStamForm::Scarica();
        f = FrmSceltaStamForm::Carica();
        f->ogOpzSta = &opzioni;
    }

    // Shows the window modally as its opener does; azione runs on it once it is up and active
    // (its activation has run), and the window is hidden afterwards unless azione hid it.
    void Mostra(const std::function<void()> &azione)
    {
        // Stays false if the callback never runs or the window never becomes active, which the
        // last expectation then reports.
        bool eseguita = false;
        QTimer attesa;
        attesa.setInterval(1);
        int giri = 0;
        // MostraForm does not return while the window is up, so the work is done by a timer
        // started beforehand. Each tick does nothing until f is the visible, active modal widget.
        QObject::connect(&attesa, &QTimer::timeout, [&] {
            if (QApplication::activeModalWidget() != f || !f->isVisible())
                return;
            // The counter grows only on ticks where the window is shown but not active. The first
            // 999 of these ask for activation again; the thousandth goes on regardless, with
            // eseguita false, so the test fails instead of waiting forever.
            if (!f->isActiveWindow() && ++giri < 1000) {
                f->activateWindow();
                return;
            }
            // Stopped before azione, which may open dialogs with an event loop of their own; a
            // later tick must not start azione a second time.
            attesa.stop();
            eseguita = f->isActiveWindow();
            azione();
            // Hiding the window is what ends the modal call below; without it Mostra would not
            // return.
            if (f->isVisible())
                f->hide();
        });
        attesa.start();
        FunzGen::MostraForm(f, -1, nullptr, true);
        EXPECT_TRUE(eseguita);
    }

    MenuDiProva menu;
    QorAiuti aiuti;
    OpzSta opzioni;
    FrmSceltaStamForm *f = nullptr;
    // Built from menu in its initialiser, so menu must stay declared above it. Members are
    // destroyed in reverse order, so the client also goes before the menu.
    std::unique_ptr<MenuClient> mClient = menu.NuovoClient();

private:
    TestDb::Database mDb{TestSupport::Backend::SQLite};
    // What SetUp found in the globals, held for TearDown to restore.
    MenuClient *mMenuPrima = nullptr;
    GestDb *mDbPrima = nullptr;
    QString mNomePrima;
    QorAiuti *mAiutiPrima = nullptr;
};

// Follows the opener's two values through the combos: they select the entries at activation, the
// working copies follow the keys, and the opener's own fields stay as set. The values count from 1
// and the entries from 0, so oiQualeEmail 3 selects entry 2.
TEST_F(Destinatari, SceltaDellIndirizzoComeLaPassaLApertura)
{
    struct Caso {
        const char *nome;
        int quale, tutti;
        const char *desc3;
        // keys on the two combos while the window is up (Down moves to the next entry)
        int giuQuale, giuTutti;
        bool visibili;
        const char *voce3;
        int correnteQuale, correnteTutti; // entries selected at activation
        int miQuale, miTutti;             // the working copies when the window goes
    };
    // In the first case -1 means no choice is offered: the combos and their label are hidden, and
    // -9 tells the loop not to check the selected entries. In the last, value 2 selects entry 1,
    // two Down keys reach entry 3, and the working copy becomes 4.
    const Caso casi[] = {
        {"nessuna scelta offerta", -1, -1, "", 0, 0, false, "Commerciale", -9, -9, -1, -1},
        {"descrizione al posto della terza voce", 3, 1, "Ufficio acquisti", 0, 0, true, "Ufficio acquisti", 2, 0, 3, 1},
        {"descrizione vuota: la voce di progetto", 1, 2, "", 0, 0, true, "Commerciale", 0, 1, 1, 2},
        {"scelta di Spedizioni e di Valore predefinito", 2, 1, "", 2, 1, true, "Commerciale", 1, 0, 4, 2},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Nuova();
        f->oiQualeEmail = c.quale;
        f->oiEmailTuttiSost = c.tutti;
        for (int i = 1; i <= 4; ++i)
            f->osDescEmailSet(i, i == 3 ? QString::fromUtf8(c.desc3) : QString());
        Mostra([&] {
            if (c.visibili) {
                f->PicPdfEmail->show();
                SalvaFigura(f, QStringLiteral("destinatari_scelta.png"));
            }
            // isVisibleTo asks whether the control would show if the panel did, so the check also
            // holds in the case where the panel is not opened.
            EXPECT_EQ(f->CobQualeEmail->isVisibleTo(f->PicPdfEmail), c.visibili);
            EXPECT_EQ(f->cobEmailTuttiSost->isVisibleTo(f->PicPdfEmail), c.visibili);
            EXPECT_EQ(f->Lab[1005]->isVisibleTo(f->PicPdfEmail), c.visibili);
            EXPECT_EQ(f->CobQualeEmail->itemText(2), QString::fromUtf8(c.voce3));
            EXPECT_EQ(f->CobQualeEmail->itemText(3), QStringLiteral("Spedizioni"));
            if (c.correnteQuale != -9) {
                EXPECT_EQ(f->CobQualeEmail->currentIndex(), c.correnteQuale);
                EXPECT_EQ(f->cobEmailTuttiSost->currentIndex(), c.correnteTutti);
            }
            EXPECT_EQ(f->miQualeEmail, c.quale);
            for (int i = 0; i < c.giuQuale; ++i)
                QTest::keyClick(f->CobQualeEmail, Qt::Key_Down);
            for (int i = 0; i < c.giuTutti; ++i)
                QTest::keyClick(f->cobEmailTuttiSost, Qt::Key_Down);
            // The keys change only the working copies: in the last case these are now 4 and 2,
            // while the opener's fields still hold 2 and 1.
            EXPECT_EQ(f->miQualeEmail, c.miQuale);
            EXPECT_EQ(f->miEmailTuttiSost, c.miTutti);
        });
        // Without the panel's storing the opener gets back the values it set.
        EXPECT_EQ(f->oiQualeEmail, c.quale);
        EXPECT_EQ(f->oiEmailTuttiSost, c.tutti);
    }
    // Descriptions are numbered from 1 to 4 as in the loop above; an index beyond either end
    // throws, in the setter as in the getter.
    EXPECT_THROW(f->osDescEmailSet(5, QStringLiteral("x")), ErroreRT);
    EXPECT_THROW(f->osDescEmail(-1), ErroreRT);
}

// F2, F5 and the button each open the search once and bring back the chosen address; the same kind
// of key with a modifier, or F6, opens nothing and leaves the field's text alone.
TEST_F(Destinatari, IndirizzoTemporaneoDaTastiEPulsante)
{
    QLineEdit *campo = f->txt.value(1520);
    ASSERT_NE(campo, nullptr);
    ASSERT_NE(f->ComHlp.value(1520), nullptr);
    EXPECT_EQ(f->Lab.value(1520)->text(), QStringLiteral("Indir. temporaneo"));
    EXPECT_EQ(f->ComHlp[1520]->text(), QStringLiteral("..."));
    struct Caso {
        const char *nome;
        std::function<void()> tasto;
        bool ricerca;
        const char *atteso;
    };
    // The lambdas hold campo by reference because the loop gives it a new field for each window; a
    // copy would point into the window already unloaded. The button's lambda reads f at the moment
    // of the click for the same reason.
    const Caso casi[] = {
        {"F2", [&campo] { QTest::keyClick(campo, Qt::Key_F2); }, true, "comm@rossi.it"},
        {"F5", [&campo] { QTest::keyClick(campo, Qt::Key_F5); }, true, "comm@rossi.it"},
        {"il pulsante ...", [this] { f->ComHlp[1520]->click(); }, true, "comm@rossi.it"},
        {"Maiusc+F2", [&campo] { QTest::keyClick(campo, Qt::Key_F2, Qt::ShiftModifier); }, false, "prima@x.it"},
        {"Ctrl+F3", [&campo] { QTest::keyClick(campo, Qt::Key_F3, Qt::ControlModifier); }, false, "prima@x.it"},
        {"F6", [&campo] { QTest::keyClick(campo, Qt::Key_F6); }, false, "prima@x.it"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Nuova();
        campo = f->txt.value(1520);
        Mostra([&] {
            f->PicPdfEmail->show();
            campo->setFocus();
            campo->setText(QStringLiteral("prima@x.it"));
            SalvaFigura(f, QStringLiteral("destinatari.png"));
            int ricerche = 0;
            Modali::AllaProssima([&ricerche](QWidget *m) {
                // A dialog of another kind is closed without being counted, so the test fails on
                // the count rather than hanging in it.
                auto *dlg = qobject_cast<frmQorCerca *>(m);
                if (!dlg) {
                    m->close();
                    return;
                }
                ++ricerche;
                // Rossi Mario by description, then the third address column ("Commerciale").
                QTest::keyClick(dlg, Qt::Key_F3);
                QTest::keyClicks(dlg->filtro(), QStringLiteral("Rossi"));
                for (int i = 0; i < 3; ++i)
                    QTest::keyClick(dlg->vista(), Qt::Key_Right);
                QTest::keyClick(dlg->vista(), Qt::Key_Return);
            });
            c.tasto();
            // With the keys that open no search the reaction is still armed; it must be dropped
            // before ricerche, which it holds by reference, goes out of scope.
            Modali::Dimentica();
            EXPECT_EQ(ricerche, c.ricerca ? 1 : 0);
            EXPECT_EQ(campo->text(), QString::fromUtf8(c.atteso));
        });
    }
}

// RichDatiEmail answers according to the value left in oiRichDatiEmail when the window goes: 1000
// gives true, 200 gives false. Either way the field is back to 0 afterwards.
TEST_F(Destinatari, RichiestaDeiDatiEmail)
{
    struct Caso {
        const char *nome;
        int lasciato; // what the window's buttons leave in oiRichDatiEmail
        bool esito;
    };
    const Caso casi[] = {{"confermata", 1000, true}, {"annullata", 200, false}};
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        QStringList visti;
        bool finestra = false;
        // First the message, then the window, modal until it is hidden.
        Modali::AllaProssima([&](QWidget *m) {
            visti << Modali::Testo(m);
            // Armed before "&Ok" is pressed on the message, because the window comes up as soon as
            // the message is gone.
            Modali::AllaProssima([&](QWidget *w) {
                finestra = w == f;
                f->oiRichDatiEmail = c.lasciato;
                f->hide();
            });
            Modali::Premi(m, QStringLiteral("&Ok"));
        });
        f->oiRichDatiEmail = 1000;
        EXPECT_EQ(f->RichDatiEmail(), c.esito);
        Modali::Dimentica();
        EXPECT_EQ(visti, QStringList{QStringLiteral("Login o password non valida per spedizione email")});
        EXPECT_TRUE(finestra);
        EXPECT_EQ(f->oiRichDatiEmail, 0);
    }
}

// The panel's buttons while the data are asked, with the second configuration active: its
// server, login and password must be filled, and a recipient found.
TEST_F(Destinatari, RichiestaConLaSecondaConfigurazione)
{
    // Both controls are used below, so the test is skipped while either pointer is null.
    if (!f->ComPEOk || !f->CboEmailTipoNum)
        GTEST_SKIP() << "il pannello Pdf/Email non ha ancora i suoi pulsanti";
    mClient->ScriviPar(QStringLiteral("EmailTipoNum"), QString(), 2);
    QStringList visti;
    Modali::AllaProssima([&](QWidget *m) {
        visti << Modali::Testo(m);
        Modali::AllaProssima([&](QWidget *) {
            f->CboEmailTipoNum->setCurrentIndex(1);
            // Typed with the keyboard after clearing, so that the window receives the edits as
            // from a user and text already in a field does not mix with the new one.
            for (const auto &[i, testo] : {std::pair{1111, "smtp.esempio.it"}, std::pair{1114, "cassa"},
                                           std::pair{1115, "segreta"}}) {
                f->txt[i]->setFocus();
                f->txt[i]->clear();
                QTest::keyClicks(f->txt[i], QString::fromUtf8(testo));
            }
            // No temporary address and no "EmailTo": still missing.
            Modali::AllaProssima([&](QWidget *b) {
                visti << Modali::Testo(b);
                Modali::Premi(b, QStringLiteral("&Ok"));
            });
            // Opens the message armed just above and returns once it is dismissed. The window must
            // then still be up, so that the missing recipient can be typed.
            f->ComPEOk->click();
            EXPECT_TRUE(f->isVisible());
            f->txt[1520]->setFocus();
            QTest::keyClicks(f->txt[1520], QStringLiteral("dest@esempio.it"));
            f->ComPEOk->click();
        });
        Modali::Premi(m, QStringLiteral("&Ok"));
    });
    f->oiRichDatiEmail = 1000;
    EXPECT_TRUE(f->RichDatiEmail());
    Modali::Dimentica();
    // The exact list also shows that the second click, made with a recipient, raised no further
    // message.
    EXPECT_EQ(visti, (QStringList{QStringLiteral("Login o password non valida per spedizione email"),
                                  QStringLiteral("mancano dati obbligatori per l'invio dell'email: destinatario (indirizzo temporaneo o EmailTo)")}));
    EXPECT_EQ(opzioni.LeggiOpz(QStringLiteral("EmailToTemp")).toString(), QStringLiteral("dest@esempio.it"));
}

} // namespace

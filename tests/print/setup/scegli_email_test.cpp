// Picking an address of any account for an address field, driven by keys in the real account
// search on the demo shop's accounts.
#include "common/DatiDemo.h"
#include "common/Globali.h"
#include "platform/aiuti/QorAiuti.h"
#include "platform/aiuti/frmQorCerca.h"
#include "platform/dati/GestDb.h"
#include "platform/finestre/Controlli.h"
#include "pricing/QorendaUtil.h"
#include "print/setup/QorendaUtilStampe_ScegliEmail.h"
#include "startup/Modali.h"
#include "pricing/DbPrezzi.h"

#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <functional>
#include <memory>

namespace {

using Copione = std::function<void(frmQorCerca *)>;

// Drives QorendaUtilStampe::ScegliEmail on a small window with one address field and its label.
// SetUp loads the demo accounts, gives three of them known addresses and points goAiuti at this
// fixture's own search helper. Scegli then makes the choice while a script of key presses answers
// the search window, and records what the window showed. The tests compare the returned address,
// the field's text and the column number passed back in quale.
class ScegliEmail : public DbPrezzi {
protected:
    void SetUp() override
    {
        DbPrezzi::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function; without this
        // check the lines below would go on without a prepared database.
        if (IsSkipped() || HasFatalFailure())
            return;
        QSqlDatabase c = Dati().Db().Connessione(Dati().Chiave());
        // The demo accounts must be loaded first, as the updates below only change rows that
        // already exist.
        DatiDemo::CaricaDitta(c);
        // Rossi Mario has all four addresses, Bianchi Giulia only the main one; a supplier has one.
        Esegui(QStringLiteral("UPDATE PianoConti SET EMail = 'mario@rossi.it', EMail2 = 'amm@rossi.it', EMail3 = "
                              "'comm@rossi.it', EMail4 = 'sped@rossi.it' WHERE Gruppo = '12' AND Mastro = '01' AND "
                              "Conto = '000002'"));
        // The three NULL addresses make this the account for testing a preferred address that is
        // missing.
        Esegui(QStringLiteral("UPDATE PianoConti SET EMail = 'giulia@bianchi.it', EMail2 = NULL, EMail3 = NULL, EMail4 "
                              "= NULL WHERE Gruppo = '12' AND Mastro = '01' AND Conto = '000003'"));
        Esegui(QStringLiteral("UPDATE PianoConti SET EMail = 'ordini@lombardi.it' WHERE Gruppo = '20' AND Mastro = "
                              "'01' AND Conto = '000001'"));
        aiuti.Inizializza(nullptr, nullptr, nullptr, goDbase, gsNomeDb, QVariant(), 0xFFFFFF, 255, QStringLiteral("p"),
                          QStringLiteral("dd/mm/yyyy"));
        mAiutiPrima = goAiuti;
        goAiuti = &aiuti;
        QorendaUtil::AzzeraImpostazioniAiuti();

        finestra.setObjectName(QStringLiteral("FrmProva"));
        campo = new QLineEdit(&finestra);
        campo->setObjectName(QStringLiteral("txt"));
        // ScegliEmail is given the window and 1520 but no pointer to the field, so the field must
        // carry this index to be found.
        Controlli::ImpostaIndice(campo, 1520);
        etichetta = new QLabel(QStringLiteral("Indir. temporaneo"), &finestra);
        etichetta->setObjectName(QStringLiteral("Lab"));
        Controlli::ImpostaIndice(etichetta, 1520);
        finestra.show();
    }
    void TearDown() override
    {
        Modali::Dimentica();
        if (mAiutiPrima)
            goAiuti = mAiutiPrima;
        DbPrezzi::TearDown();
    }

    // Sets a personal setting under "Personal.section.§key". The temporary bytes behind
    // constData() last until the end of this call, so they must not be kept in a pointer variable
    // first.
    void Personale(const char *sezione, const char *chiave, const QString &valore)
    {
        Imposta(QStringLiteral("Personal.%1.§%2").arg(QString::fromUtf8(sezione), QString::fromUtf8(chiave)).toUtf8().constData(),
                valore);
    }

    // Runs the choice for that key; the search window, when one opens, is answered by copione.
    QString Scegli(int tasto, const Copione &copione, bool nonRiempire, int &quale)
    {
        mAperte = 0;
        // Registered before ScegliEmail, which does not return until its window is closed. copione
        // is captured by value so that the answer holds its own copy.
        Modali::AllaProssima([this, copione](QWidget *m) {
            auto *dlg = qobject_cast<frmQorCerca *>(m);
            ++mAperte;
            // Another kind of window is counted and closed too, so the test goes on to its checks
            // instead of waiting for a key.
            if (!dlg) {
                m->close();
                return;
            }
            // Rows and titles are read before the script runs, because the script may filter the
            // list or close the window.
            mRighe = dlg->vista()->model()->rowCount();
            mTitoli.clear();
            for (int c = 0; c < dlg->vista()->model()->columnCount(); ++c)
                mTitoli << dlg->vista()->model()->headerData(c, Qt::Horizontal).toString();
            copione(dlg);
            // A script that leaves the window open, such as an empty one, ends as a cancelled
            // search.
            if (dlg->isVisible())
                dlg->reject();
        });
        const QString r = QorendaUtilStampe::ScegliEmail(&finestra, 1520, tasto, 0, QStringLiteral("x1"), nonRiempire, quale);
        // If no window opened, the answer is still waiting and would act on a later, unrelated
        // one.
        Modali::Dimentica();
        return r;
    }

    int ContiTotali()
    {
        QSqlQuery q = goDbase->Interroga(gsNomeDb, QStringLiteral("SELECT COUNT(*) FROM PianoConti"));
        // -1 can never equal a row count, so a query without a result makes the comparison fail.
        return q.next() ? q.value(0).toInt() : -1;
    }

    QorAiuti aiuti;
    QWidget finestra;
    // The field and the label are children of finestra, which deletes them; they need no delete
    // here.
    QLineEdit *campo = nullptr;
    QLabel *etichetta = nullptr;
    int mAperte = 0;
    int mRighe = 0;
    QStringList mTitoli;

private:
    QorAiuti *mAiutiPrima = nullptr;
};

// Types the filter, then moves right by that many columns in the list and chooses with Enter.
Copione Cerca(const QString &testo, int destra = 0)
{
    // Both values are captured by copy, since the script runs after Cerca has returned. With
    // destra at 0 the cursor stays on the search column, so no address column is chosen.
    return [testo, destra](frmQorCerca *dlg) {
        QTest::keyClicks(dlg->filtro(), testo);
        for (int i = 0; i < destra; ++i)
            QTest::keyClick(dlg->vista(), Qt::Key_Right);
        QTest::keyClick(dlg->vista(), Qt::Key_Return);
    };
}

TEST_P(ScegliEmail, ColonnaScelta_OppureIndirizzoPredefinito)
{
    struct Caso {
        const char *nome;
        int tasto;
        const char *cerca;
        int destra;      // columns right of the search column
        const char *predef;
        const char *atteso;
        int quale;
    };
    // F3 searches by description (the second column); F2 by the code (the first). The address
    // columns follow: "Email" 3rd, "Email2" 4th, "Email3" 5th, "Email4" 6th.
    const Caso casi[] = {
        {"colonna Commerciale, qualunque predefinito", 114, "Rossi", 3, "Sped", "comm@rossi.it", 3},
        {"colonna principale", 114, "Rossi", 1, "Amm", "mario@rossi.it", 1},
        {"colonna Spedizioni", 114, "Rossi", 4, "1", "sped@rossi.it", 4},
        {"conto senza colonna, Amm", 114, "Rossi", 0, "Amm", "amm@rossi.it", 0},
        {"conto senza colonna, Amm vuoto", 114, "Bianchi", 0, "Amm", "giulia@bianchi.it", 0},
        {"per codice, Comm", 113, "1201000002", 0, "comm", "comm@rossi.it", 0},
        {"7 vale 4", 114, "Rossi", 0, "7", "sped@rossi.it", 0},
        {"-2 vale 1", 114, "Rossi", 0, "-2", "mario@rossi.it", 0},
        {"parola sconosciuta vale 1", 114, "Rossi", 0, "Altro", "mario@rossi.it", 0},
        {"Spedizioni al plurale vale 1", 114, "Rossi", 0, "Spedizioni", "mario@rossi.it", 0},
        {"Spedizione vale 4", 114, "Rossi", 0, "Spedizione", "sped@rossi.it", 0},
        {"un fornitore", 114, "Casalinghi", 0, "1", "ordini@lombardi.it", 0},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Personale("StAltro", "EmailPredef", QString::fromUtf8(c.predef));
        campo->setText(QStringLiteral("prima@x.it"));
        // -9 is no possible result, so the check below also shows that quale is written when the
        // answer is 0.
        int quale = -9;
        const QString r = Scegli(c.tasto, Cerca(QString::fromUtf8(c.cerca), c.destra), false, quale);
        EXPECT_EQ(mAperte, 1);
        EXPECT_EQ(r, QString::fromUtf8(c.atteso));
        EXPECT_EQ(campo->text(), QString::fromUtf8(c.atteso));
        EXPECT_EQ(quale, c.quale);
    }
}

TEST_P(ScegliEmail, ListaOgniContoConLeDescrizioniPersonali)
{
    // Only the third address gets a personal description; the other three titles must keep their
    // standard text.
    Personale("Clienti", "DescEmailComm", QStringLiteral("Ufficio acquisti"));
    int quale = 0;
    // With "x1" and F2 the search shows customers, suppliers and general accounts alike.
    Scegli(113, [](frmQorCerca *) {}, false, quale);
    EXPECT_EQ(mAperte, 1);
    EXPECT_EQ(mRighe, ContiTotali());
    ASSERT_GE(mTitoli.size(), 6);
    // The first two columns, code and description, are left out.
    EXPECT_EQ(mTitoli.mid(2, 4), (QStringList{QStringLiteral("Principale"), QStringLiteral("Amministrativo"),
                                              QStringLiteral("Ufficio acquisti"), QStringLiteral("Spedizioni")}));
    EXPECT_EQ(etichetta->text(), QStringLiteral("Indir. temporaneo"));
}

TEST_P(ScegliEmail, NessunaSceltaOAltriTasti)
{
    campo->setText(QStringLiteral("prima@x.it"));
    int quale = -9;
    // Esc in the search: nothing chosen.
    EXPECT_EQ(Scegli(113, [](frmQorCerca *dlg) { QTest::keyClick(dlg->filtro(), Qt::Key_Escape); }, false, quale), QString());
    EXPECT_EQ(mAperte, 1);
    EXPECT_EQ(quale, 0);
    EXPECT_EQ(campo->text(), QStringLiteral("prima@x.it"));
    // F6, F1 and Enter open nothing.
    for (int tasto : {117, 112, 13}) {
        SCOPED_TRACE(tasto);
        quale = -9;
        QorendaUtilStampe::ScegliEmail(&finestra, 1520, tasto, 0, QStringLiteral("x1"), false, quale);
        EXPECT_EQ(quale, 0);
        EXPECT_EQ(campo->text(), QStringLiteral("prima@x.it"));
    }
}

TEST_P(ScegliEmail, SenzaRiempireIlCampoResta)
{
    Personale("StAltro", "EmailPredef", QStringLiteral("1"));
    campo->setText(QStringLiteral("prima@x.it"));
    int quale = 0;
    // From the description column, 2 steps right reach the 4th, Email2. The address and quale come
    // back as usual although the field is left alone, and the column wins over the preference "1",
    // which would give the main address.
    EXPECT_EQ(Scegli(114, Cerca(QStringLiteral("Rossi"), 2), true, quale), QStringLiteral("amm@rossi.it"));
    EXPECT_EQ(quale, 2);
    EXPECT_EQ(campo->text(), QStringLiteral("prima@x.it"));
}

// Runs every ScegliEmail test once for each database backend in the list.
INSTANTIATE_TEST_SUITE_P(Backend, ScegliEmail, testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

} // namespace

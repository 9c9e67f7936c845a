// The e-mail texts window: the current text's highlight, reading and storing the five texts of
// a code, the image references, and what goes back to the opener.
#include "print/windows/frmEmailTesti.h"
#include "ProvaFinestre.h"

#include "common/Globali.h"
#include "platform/finestre/ColoreBGR.h"
#include "platform/finestre/SfondoControllo.h"
#include "startup/QorOpenDbMenu.h"
#include "support/DbComuneDiProva.h"
#include "support/MenuDiProva.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Runs the e-mail texts window on each test database backend, with one stored row of texts under
// the code VendulEmail. Most tests open the window with Apri, click its read and store buttons,
// and check the fields, the highlighted number and the stored row. The modal tests arm their
// reaction first, since the call or click that opens a dialog does not return until it closes. The
// menu client and the image folder are globals, saved in SetUp and put back in TearDown.
class EmailTesti : public testing::TestWithParam<TestSupport::Backend> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(menu.Avviato()) << menu.Errore().toStdString();
        mMenuPrima = goMenuClient;
        goMenuClient = mClient.get();
        if (!comune.Disponibile())
            GTEST_SKIP() << "nessun server PostgreSQL di prova";
        // The row covers the cases the tests need: texts 1 and 2 are complete, text 3 has a
        // subject but no body, and texts 4 and 5 are not given.
        comune.Esegui(QStringLiteral("INSERT INTO Appoggio (Codice, Descr1, Memo1, Descr2, Memo2, Descr3) VALUES "
                                     "('VendulEmail', 'Oggetto uno', 'Corpo uno', 'Oggetto due', 'Corpo due', "
                                     "'Solo oggetto tre')"));
        mDirPrima = gsDirImgEmail;
    }
    void TearDown() override
    {
        Modali::Dimentica();
        gsDirImgEmail = mDirPrima;
        goMenuClient = mMenuPrima;
    }

    // A loaded window with the opener's values.
    std::unique_ptr<frmEmailTesti> Apri(const QString &codice = QStringLiteral("VendulEmail"), int numero = 1)
    {
        // The opener's values are set before Carica, which brings them into the fields. The window
        // is shown without a modal loop, so the test can go on driving it directly.
        auto f = std::make_unique<frmEmailTesti>();
        f->osKeySec = QStringLiteral("VENDUL");
        f->osCodTesti = codice;
        f->osOggetto = QStringLiteral("Oggetto ricevuta");
        f->osMemoTesto = QStringLiteral("Corpo ricevuta");
        f->oiEmailNumTesto = numero;
        f->Carica();
        f->show();
        return f;
    }

    // The read buttons highlighted now (1 to 5), and whether any store button is.
    static QList<int> Evidenziati(const frmEmailTesti &f)
    {
        // Read buttons give positive numbers and store buttons negative ones: read 3 and store 2
        // together would give {3, -2}. Comparing with {3} therefore also proves that no store
        // button is highlighted.
        QList<int> n;
        for (int i = 0; i < 5; ++i)
            if (ColoreBGR::Uguali(SfondoControllo::Leggi(f.ComSelTesto[i]), frmEmailTesti::ColoreEvidenza))
                n << i + 1;
        for (int i = 0; i < 5; ++i)
            if (ColoreBGR::Uguali(SfondoControllo::Leggi(f.ComSelTestoScri[i]), frmEmailTesti::ColoreEvidenza))
                n << -(i + 1);
        return n;
    }

    // Replaces a field's content by keys only, which works for the one-line subject and for the
    // multi-line body alike. An empty testo just clears the field.
    static void Scrivi(QWidget *campo, const QString &testo)
    {
        campo->setFocus();
        QTest::keyClick(campo, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(campo, Qt::Key_Delete);
        QTest::keyClicks(campo, testo);
    }

    MenuDiProva menu;
    DbComuneDiProva comune{GetParam()};

private:
    // Needs menu, which must stay declared before it.
    std::unique_ptr<MenuClient> mClient = menu.NuovoClient();
    MenuClient *mMenuPrima = nullptr;
    QString mDirPrima;
};

// The opener's number only chooses the highlighted button. With 3 the fields still show the texts
// handed in by the opener, not the stored "Solo oggetto tre".
TEST_P(EmailTesti, CaricamentoEvidenziaIlTestoCorrente)
{
    // Created before the window, so that a message shown while loading is caught too.
    ModaliInattese inattese;
    auto f = Apri(QStringLiteral("VendulEmail"), 3);
    EXPECT_TRUE(f->windowTitle().startsWith(QStringLiteral("Gestione testi per invio Email")));
    EXPECT_EQ(f->olNumHelp, 41660);
    EXPECT_EQ(f->property("HelpContextID").toInt(), 41660);
    EXPECT_EQ(f->txt10->text(), QStringLiteral("Oggetto ricevuta"));
    EXPECT_EQ(f->txt20->toPlainText(), QStringLiteral("Corpo ricevuta"));
    EXPECT_EQ(Evidenziati(*f), QList<int>{3});
    const QStringList attese = {QStringLiteral("Testo 1"), QStringLiteral("Testo 2"), QStringLiteral("Testo 3"),
                                QStringLiteral("Testo 4"), QStringLiteral("Testo 5")};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(f->ComSelTesto[i]->text(), attese[i]);
        EXPECT_EQ(f->ComSelTestoScri[i]->text(), attese[i]);
    }
    EXPECT_EQ(f->LabLeggi->text(), QStringLiteral("Testo di base da leggere:"));
    EXPECT_EQ(f->LabSalva->text(), QStringLiteral("Testo di base da salvare:"));
    EXPECT_EQ(f->Lab[10]->text(), QStringLiteral("Oggetto:"));
    EXPECT_EQ(f->ComCerca->text(), QStringLiteral("Cerca I&mg"));
    EXPECT_EQ(f->ComOk->text(), QStringLiteral("&Ok"));
    EXPECT_EQ(f->ComAnnulla->text(), QStringLiteral("&Annulla"));
    SalvaFigura(f.get(), QStringLiteral("email_testi.png"));
    EXPECT_TRUE(inattese.testi.isEmpty()) << inattese.testi.join(u'|').toStdString();
}

// Reading a text fills both fields and moves the highlight and oiEmailNumTesto to its number,
// provided the code has a row.
TEST_P(EmailTesti, LetturaDeiTesti)
{
    ModaliInattese inattese; // reading never shows a message
    auto f = Apri(QStringLiteral("VendulEmail"), 1);
    struct Passo {
        int numero;
        const char *oggetto, *corpo;
        QList<int> evidenziati;
    };
    // All steps use the same window, so the order matters: text 3 comes right after text 2 to show
    // that its missing body clears "Corpo due" instead of leaving it there.
    const Passo passi[] = {
        {2, "Oggetto due", "Corpo due", {2}},
        {3, "Solo oggetto tre", "", {3}},
        // An existing row's empty text: empty fields, that number highlighted.
        {5, "", "", {5}},
        {1, "Oggetto uno", "Corpo uno", {1}},
    };
    for (const Passo &p : passi) {
        SCOPED_TRACE(p.numero);
        f->ComSelTesto[p.numero - 1]->click();
        EXPECT_EQ(f->txt10->text(), QString::fromUtf8(p.oggetto));
        EXPECT_EQ(f->txt20->toPlainText(), QString::fromUtf8(p.corpo));
        EXPECT_EQ(Evidenziati(*f), p.evidenziati);
        EXPECT_EQ(f->oiEmailNumTesto, p.numero);
    }
    // A code without a row: the fields empty, the highlight stays, no message.
    auto g = Apri(QStringLiteral("NessunTesto"), 2);
    // Index 3 is text 4. Without a row the read does not count as a change of text, so number and
    // highlight stay at the opener's 2.
    g->ComSelTesto[3]->click();
    EXPECT_EQ(g->txt10->text(), QString());
    EXPECT_EQ(g->txt20->toPlainText(), QString());
    EXPECT_EQ(Evidenziati(*g), QList<int>{2});
    EXPECT_EQ(g->oiEmailNumTesto, 2);
    EXPECT_TRUE(inattese.testi.isEmpty()) << inattese.testi.join(u'|').toStdString();
}

// The typed subject and body are stored first as text 3, then as text 2. Only an existing body
// calls for the overwrite question: text 3 already has a subject, and it is replaced without
// asking.
TEST_P(EmailTesti, MemorizzazioneConDomanda)
{
    auto f = Apri(QStringLiteral("VendulEmail"), 1);
    Scrivi(f->txt10, QStringLiteral("Nuovo oggetto"));
    Scrivi(f->txt20, QStringLiteral("Nuovo corpo"));
    // Text 3 has no body: stored without a question.
    {
        // The block ends the watch for unexpected messages before the part of the test that
        // expects a question.
        ModaliInattese inattese;
        f->ComSelTestoScri[2]->click();
        EXPECT_TRUE(inattese.testi.isEmpty()) << inattese.testi.join(u'|').toStdString();
    }
    // Storing moves the highlight to the read button of the stored number, here from 1 to 3.
    EXPECT_EQ(Evidenziati(*f), QList<int>{3});
    QString corpo, oggetto;
    // Reads the stored text straight from the database into corpo and oggetto, so the check does
    // not depend on the window's own reading.
    ASSERT_TRUE(QorOpenDbMenu::TestoAppoggio(QStringLiteral("VendulEmail"), 3, corpo, false, false, oggetto));
    EXPECT_EQ(corpo, QStringLiteral("Nuovo corpo"));
    EXPECT_EQ(oggetto, QStringLiteral("Nuovo oggetto"));

    // Text 2 has a body: "&No" stores nothing and keeps the highlight.
    QString visto;
    // The answer is armed before the click, because the click does not return until the question
    // is closed.
    Modali::Rispondi(QStringLiteral("&No"), &visto);
    f->ComSelTestoScri[1]->click();
    EXPECT_EQ(visto, QStringLiteral("Dati già esistenti: confermi sovrascrittura"));
    EXPECT_EQ(Evidenziati(*f), QList<int>{3});
    ASSERT_TRUE(QorOpenDbMenu::TestoAppoggio(QStringLiteral("VendulEmail"), 2, corpo, false, false, oggetto));
    EXPECT_EQ(corpo, QStringLiteral("Corpo due"));
    // "&Sì" stores it.
    Modali::Rispondi(QStringLiteral("&Sì"));
    f->ComSelTestoScri[1]->click();
    EXPECT_EQ(Evidenziati(*f), QList<int>{2});
    ASSERT_TRUE(QorOpenDbMenu::TestoAppoggio(QStringLiteral("VendulEmail"), 2, corpo, false, false, oggetto));
    EXPECT_EQ(corpo, QStringLiteral("Nuovo corpo"));
    EXPECT_EQ(oggetto, QStringLiteral("Nuovo oggetto"));
    // The fields keep what was typed.
    EXPECT_EQ(f->txt10->text(), QStringLiteral("Nuovo oggetto"));
}

// An empty osCodTesti makes both storing and reading use the code FatEmail. The subject stored is
// the opener's, which was loaded into its field and never edited.
TEST_P(EmailTesti, SenzaCodiceUsaFatEmail)
{
    ModaliInattese inattese;
    auto f = Apri(QString(), 1);
    Scrivi(f->txt20, QStringLiteral("Corpo fattura"));
    f->ComSelTestoScri[0]->click();
    QString corpo, oggetto;
    ASSERT_TRUE(QorOpenDbMenu::TestoAppoggio(QStringLiteral("FatEmail"), 1, corpo, false, false, oggetto));
    EXPECT_EQ(corpo, QStringLiteral("Corpo fattura"));
    EXPECT_EQ(oggetto, QStringLiteral("Oggetto ricevuta"));
    // Emptied first, so that the text found after the click can only come from the read.
    f->txt20->clear();
    f->ComSelTesto[0]->click();
    EXPECT_EQ(f->txt20->toPlainText(), QStringLiteral("Corpo fattura"));
    EXPECT_TRUE(inattese.testi.isEmpty()) << inattese.testi.join(u'|').toStdString();
}

// The opener's protocol: values set, shown modally, read back; only "&Ok" hands them back.
TEST_P(EmailTesti, OkAnnullaEChiusura)
{
    struct Caso {
        const char *nome;
        std::function<void(frmEmailTesti &)> azione;
        bool ok;
        const char *oggetto, *corpo;
        int numero;
    };
    const Caso casi[] = {
        {"Ok", [](frmEmailTesti &f) {
             Scrivi(f.txt10, QStringLiteral("Mio oggetto"));
             f.ComSelTesto[1]->click();
             // Typed a second time because reading text 2 has just put "Oggetto due" in the field.
             // The result combines the typed subject with the stored body and number 2.
             Scrivi(f.txt10, QStringLiteral("Mio oggetto"));
             f.ComOk->click();
         }, true, "Mio oggetto", "Corpo due", 2},
        {"Annulla", [](frmEmailTesti &f) {
             Scrivi(f.txt10, QStringLiteral("Mio oggetto"));
             f.ComAnnulla->click();
         }, false, "Oggetto ricevuta", "Corpo ricevuta", 1},
        {"barra del titolo", [](frmEmailTesti &f) {
             Scrivi(f.txt20, QStringLiteral("Altro"));
             f.close();
         }, false, "Oggetto ricevuta", "Corpo ricevuta", 1},
        {"Ok con oggetto vuoto confermato", [](frmEmailTesti &f) {
             Scrivi(f.txt10, QString());
             // Armed inside the action, just before the click, since the empty subject makes "&Ok"
             // ask for confirmation.
             Modali::Rispondi(QStringLiteral("&Sì"));
             f.ComOk->click();
         }, true, "", "Corpo ricevuta", 1},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        frmEmailTesti f;
        f.osCodTesti = QStringLiteral("VendulEmail");
        f.osOggetto = QStringLiteral("Oggetto ricevuta");
        f.osMemoTesto = QStringLiteral("Corpo ricevuta");
        f.oiEmailNumTesto = 1;
        // Values are read back through the interface, as an opener that knows only
        // InterfacciaTestiEmail would do.
        InterfacciaTestiEmail &i = f;
        bool eseguito = false;
        // Runs once the window is up inside MostraModale; each action has to close it, or that
        // call would not return.
        Modali::AllaProssima([&](QWidget *m) {
            eseguito = m == &f;
            c.azione(f);
        });
        QWidget proprietario;
        i.MostraModale(&proprietario);
        Modali::Dimentica();
        EXPECT_TRUE(eseguito);
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(i.obOk, c.ok);
        EXPECT_EQ(i.osOggetto, QString::fromUtf8(c.oggetto));
        EXPECT_EQ(i.osMemoTesto, QString::fromUtf8(c.corpo));
        EXPECT_EQ(i.oiEmailNumTesto, c.numero);
        // f is a local variable and proprietario, declared after it, is destroyed first. A parent
        // deletes its children, so f must be detached before that happens.
        f.setParent(nullptr);
    }
}

// Answering no to the question about empty fields leaves the window open with obOk false; the
// opener's body is untouched, while the field keeps the user's empty text.
TEST_P(EmailTesti, OkConCampoVuotoENoResta)
{
    auto f = Apri();
    Scrivi(f->txt20, QString());
    QString visto;
    // This question's button is addressed as "No", without the ampersand used for the overwrite
    // question.
    Modali::Rispondi(QStringLiteral("No"), &visto);
    f->ComOk->click();
    EXPECT_EQ(visto, QStringLiteral("Ci sono dei campi non compilati: Confermi l'invio con questi dati"));
    EXPECT_TRUE(f->isVisible());
    EXPECT_FALSE(f->obOk);
    EXPECT_EQ(f->osMemoTesto, QStringLiteral("Corpo ricevuta"));
    EXPECT_EQ(f->txt10->text(), QStringLiteral("Oggetto ricevuta"));
    EXPECT_EQ(f->txt20->toPlainText(), QString());
}

// A file inside the image folder gets the folder replaced by the çDirImgEmailç marker, and the
// rest of the path is written with backslashes even when it came with slashes. A file outside, or
// an empty folder, gives the path back unchanged.
TEST(PercorsoImmagine, CartellaDelleImmagini)
{
    struct Caso {
        const char *cartella, *file, *atteso;
    };
    // The folder may end with a separator or not, and a drive path matches whatever its case:
    // c:\img contains C:\Img\Logo.jpg. The match must stop at a separator, so C:\Img does not take
    // in C:\Images.
    const Caso casi[] = {
        {"C:\\Img\\", "C:\\Img\\Logo.jpg", "çDirImgEmailç\\Logo.jpg"},
        {"c:\\img", "C:\\Img\\Logo.jpg", "çDirImgEmailç\\Logo.jpg"},
        {"C:\\Img", "C:\\Img\\Loghi\\Logo.jpg", "çDirImgEmailç\\Loghi\\Logo.jpg"},
        {"C:\\Img", "D:\\Altro\\Logo.jpg", "D:\\Altro\\Logo.jpg"},
        // Another folder whose name only begins like it is outside.
        {"C:\\Img", "C:\\Images\\Logo.jpg", "C:\\Images\\Logo.jpg"},
        {"/srv/img/", "/srv/img/Logo.jpg", "çDirImgEmailç\\Logo.jpg"},
        {"/srv/img", "/srv/img/loghi/Logo.jpg", "çDirImgEmailç\\loghi\\Logo.jpg"},
        {"/srv/img", "/home/cassa/Logo.jpg", "/home/cassa/Logo.jpg"},
        {"", "/srv/img/Logo.jpg", "/srv/img/Logo.jpg"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::string(c.cartella) + " " + c.file);
        // The function takes the file first and the folder second, the reverse of the table's
        // columns.
        EXPECT_EQ(frmEmailTesti::PercorsoImmagine(QString::fromUtf8(c.file), QString::fromUtf8(c.cartella)),
                  QString::fromUtf8(c.atteso));
    }
}

// "Cerca I&mg" through the real open dialog: the reference replaces the body's selection.
TEST_P(EmailTesti, CercaImmagine)
{
    QTemporaryDir img, altrove;
    // Both files must really exist, because the open dialog refuses a name it cannot find.
    for (const QString &p : {img.filePath(QStringLiteral("Logo.jpg")), altrove.filePath(QStringLiteral("Firma.gif"))}) {
        QFile file(p);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("GIF89a");
    }
    gsDirImgEmail = img.path() + QLatin1Char('/');
    auto f = Apri();
    auto scegli = [](const QString &percorso) {
        // percorso is captured by value, as this reaction runs only after scegli has returned. An
        // empty path stands for cancelling the dialog.
        Modali::AllaProssima([percorso](QWidget *m) {
            auto *d = qobject_cast<QFileDialog *>(m);
            if (!d) {
                m->close();
                return;
            }
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Nome del file da allegare"));
            EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptOpen);
            if (percorso.isEmpty()) {
                d->reject();
                return;
            }
            d->selectFile(percorso);
            // QFileDialog declares accept as protected, while it is public in QDialog. The call is
            // virtual, so the cast still reaches the file dialog's own version.
            static_cast<QDialog *>(d)->accept(); // the dialog checks the file as on Open
        });
    };
    // Caret after "Corpo ": the reference goes in there.
    f->txt20->setFocus();
    QTest::keyClick(f->txt20, Qt::Key_Home, Qt::ControlModifier);
    // Six steps pass the six characters of "Corpo ", space included.
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(f->txt20, Qt::Key_Right);
    scegli(img.filePath(QStringLiteral("Logo.jpg")));
    f->ComCerca->click();
    EXPECT_EQ(f->txt20->toPlainText(), QStringLiteral("Corpo <img src=\"çDirImgEmailç\\Logo.jpg\">ricevuta"));
    // A selected word is replaced; a file outside keeps its full path.
    QTest::keyClick(f->txt20, Qt::Key_End, Qt::ControlModifier);
    // Eight steps back from the end select the eight letters of "ricevuta".
    for (int i = 0; i < 8; ++i)
        QTest::keyClick(f->txt20, Qt::Key_Left, Qt::ShiftModifier);
    const QString fuori = altrove.filePath(QStringLiteral("Firma.gif"));
    scegli(fuori);
    f->ComCerca->click();
    EXPECT_EQ(f->txt20->toPlainText(),
              QStringLiteral("Corpo <img src=\"çDirImgEmailç\\Logo.jpg\"><img src=\"") + fuori + QStringLiteral("\">"));
    // A cancelled dialog changes nothing.
    const QString prima = f->txt20->toPlainText();
    scegli(QString());
    f->ComCerca->click();
    EXPECT_EQ(f->txt20->toPlainText(), prima);
}

// Repeats each EmailTesti test for every backend listed; the PercorsoImmagine test needs no
// database and runs once.
INSTANTIATE_TEST_SUITE_P(Backend, EmailTesti, testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

} // namespace

// The PDF and e-mail parameters panel of the print choice window, driven by clicks and keys over
// a stand-in menu: what it shows of the menu parameters, what Ok, Salva, Cancella and Rileggi
// store, the numbered configurations, the checks, and the SMTP password kept out of sight.
#include "print/windows/FrmSceltaStamForm.h"
#include "ProvaFinestre.h"

#include "common/Globali.h"
#include "platform/finestre/ColoreBGR.h"
#include "platform/finestre/SfondoControllo.h"
#include "platform/menu/MenuClient.h"
#include "platform/menu/MenuStandIn.h"
#include "platform/menu/ParametriEmail.h"
#include "platform/stampa/OpzSta.h"
#include "platform/testo/FunzGen.h"
#include "platform/testo/IniFile.h"
#include "support/MenuDiProva.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The refusal's box: the standard line, then the refused field's own reason.
bool ConMotivo(const QString &testo)
{
    // The reason starts right after this line and its CR LF, so the length of this text is also
    // the offset where the reason is cut out.
    const QString inizio = QStringLiteral("ci sono dei dati non validi\r\n");
    // trimmed() keeps a box with nothing but blanks after the standard line from passing as one
    // that gives a reason.
    return testo.startsWith(inizio) && !testo.mid(inizio.size()).trimmed().isEmpty();
}

// A value that turns up nowhere else in these tests, so finding it in a file or in a widget's text
// can mean nothing but that the password got there.
const QString Password = QStringLiteral("Pwd!Nota-4417");

// Later checks rest on two values here: Terminale gives the "ParametriEmail CASSA2" section where
// Salva writes for this terminal, and Ini names the file that InIni reads.
const QString MenuIni = QStringLiteral(
    "[Menu]\n"
    "Id=MENU1\n"
    "Terminale=CASSA2\n"
    "Ini=qorwin.ini\n"
    "[Parametri]\n"
    "NomeDBQore=ditta.db\n");

// A stand-in menu with the given parameters, its client as the program's, and the print choice
// window in front with its options object.
struct Ambiente {
    // The order matters: the menu must be running before a client is asked of it, and the
    // parameters are written before the panel is opened, so that the first Apri() of a case
    // already shows them.
    explicit Ambiente(const QList<std::pair<QString, QVariant>> &parametri = {})
    {
        EXPECT_TRUE(menu.Avviato()) << menu.Errore().toStdString();
        client = menu.NuovoClient();
        // A plain pointer to what the unique_ptr owns; the destructor has to clear it before the
        // client goes.
        goMenuClient = client.get();
        for (const auto &[nome, valore] : parametri)
            client->ScriviPar(nome, QString(), valore);
        f = FrmSceltaStamForm::Carica();
        // The window gets the address of a member of this struct, so it must be unloaded while the
        // struct still exists, which the destructor does.
        f->ogOpzSta = &opz;
        f->show();
        f->activateWindow();
        // Lets the show and activation events be handled, so that the keys and clicks that follow
        // find a window ready to take focus.
        QCoreApplication::processEvents();
    }
    // The body runs before the members are destroyed, so the window is unloaded while the client
    // and the options still exist. The members then go in reverse order of declaration, the client
    // before the menu it came from.
    ~Ambiente()
    {
        Modali::Dimentica();
        FrmSceltaStamForm::Scarica();
        goMenuClient = nullptr;
    }

    // "Par ini Pdf/Email".
    void Apri()
    {
        // Clicks as the user would when the button can be clicked; otherwise the handler is called
        // directly, so a case can open the panel even where the button is missing, hidden or
        // disabled.
        if (f->ComParIniPE && f->ComParIniPE->isVisible() && f->ComParIniPE->isEnabled())
            f->ComParIniPE->click();
        else
            f->ComParIniPE_Click();
        QCoreApplication::processEvents();
    }
    QString Par(const QString &nome)
    {
        // Secret names go through their own reading call, so a case can ask for EmailPwd1 just as
        // it asks for EmailLogin1. The result is text in both branches: a port stored as the
        // number 25 compares equal to "25".
        return SegretiMenu::NomeSegreto(nome) ? client->LeggiSegreto(nome) : client->LeggiPar(nome).toString();
    }
    QByteArray File(const char *nome) const
    {
        QFile file(QDir(menu.Cartella()).filePath(QString::fromLatin1(nome)));
        // A file that cannot be opened reads as an empty array.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    std::optional<QString> InIni(const QString &sezione, const QString &chiave) const
    {
        // Reads the file on disk and not the client's parameters. The optional tells a missing key
        // from a key with an empty value, and cases below depend on both.
        return IniFile::Leggi(QDir(menu.Cartella()).filePath(QStringLiteral("qorwin.ini")), sezione, chiave);
    }
    // Types into a box as the user does: focus by Tab, the old text selected and replaced.
    void Digita(int indice, const QString &testo)
    {
        // value() gives null for an index without a box. The ASSERT below then leaves this helper
        // only; the calling case goes on.
        QLineEdit *t = f->txt.value(indice);
        ASSERT_NE(t, nullptr) << indice;
        t->setFocus(Qt::TabFocusReason);
        // The focus change is handled before the text is touched, as it would be between two
        // actions of a user.
        QCoreApplication::processEvents();
        t->selectAll();
        // Deletes the selected text, so the box is emptied even when testo is empty and no key
        // follows.
        QTest::keyClick(t, Qt::Key_Backspace);
        // Real key presses, one per character: they pass through the box's own input handling and
        // emit textEdited, which setText would not do.
        QTest::keyClicks(t, testo);
    }
    void Tab()
    {
        // The key goes to whichever widget has the focus. After Digita that is the box just typed
        // in, so this is the step that leaves it and sets off its check.
        QTest::keyClick(f->focusWidget(), Qt::Key_Tab);
        QCoreApplication::processEvents();
    }
    // Clicks a button; a message box it opens is answered with pulsante and its text kept.
    QString Clic(QAbstractButton *b, const QString &pulsante = QString())
    {
        // Filled by the answer to a message box. It stays empty when no box opens, which is how
        // callers check that an action went through without a message.
        QString testo;
        // Starts true because just the Enter answer reports through it; with a named button or no
        // answer the expectation below must hold by itself.
        bool chiuso = true;
        // "\n": Enter as the keyboard gives it.
        if (pulsante == QLatin1String("\n"))
            Modali::RispondiInvio(&testo, &chiuso);
        else if (!pulsante.isEmpty())
            Modali::Rispondi(pulsante, &testo);
        // A check or option button is clicked on its mark, a push button in its middle.
        if (qobject_cast<QPushButton *>(b))
            QTest::mouseClick(b, Qt::LeftButton);
        else
            QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
        // Runs what the click has posted, for example focus changes, before the caller looks at
        // the window.
        QCoreApplication::processEvents();
        // Drops an answer that no box has used, so that it cannot answer a box opened by a later
        // step.
        Modali::Dimentica();
        EXPECT_TRUE(chiuso) << "Enter did not answer";
        // The window in front again after a message box, as when the user closes it.
        if (f->isVisible() && !f->isActiveWindow()) {
            f->activateWindow();
            QCoreApplication::processEvents();
        }
        return testo;
    }
    // isVisible() also takes the parents into account, so with the panel closed this is false for
    // the three configurations alike.
    bool Visibile(int c) const { return f->PicEmailAttiva.value(c)->isVisible(); }

    // Declared first and so destroyed last: the client, declared after it, must not outlive the
    // menu.
    MenuDiProva menu {MenuIni};
    std::unique_ptr<MenuClient> client;
    // Held by value, with its address given to the window in the constructor; for that reason
    // Ambiente must stay where it was built.
    OpzSta opz;
    FrmSceltaStamForm *f = nullptr;
};

// 15.104's edge cases and the switch from one configuration to numbered ones, one table.
TEST(PannelloPdfEmail, CasiDelPannello)
{
    // A row of the table: the parameters stored before the window is loaded, then the steps and
    // checks to run on it.
    struct Caso {
        const char *nome;
        QList<std::pair<QString, QVariant>> parametri;
        std::function<void(Ambiente &)> prova;
    };
    const Caso casi[] = {
        {"senza EmailTipoNum una configurazione, poi le numerate",
         {{QStringLiteral("EmailServerSMTP"), QStringLiteral("smtp.vecchio.it")},
          {QStringLiteral("EmailLogin"), QStringLiteral("cassa")}},
         [](Ambiente &a) {
             a.Apri();
             EXPECT_TRUE(a.f->PicPdfEmail->isVisible());
             // The panel lies over the whole client area of the window instead of opening as a
             // window of its own.
             EXPECT_EQ(a.f->PicPdfEmail->geometry(), a.f->rect());
             EXPECT_TRUE(a.Visibile(0));
             EXPECT_FALSE(a.Visibile(1));
             EXPECT_FALSE(a.Visibile(2));
             EXPECT_EQ(a.f->CboEmailTipoNum->currentText(), QStringLiteral("Scelta 1"));
             // False because no EmailTipoNum is stored: the values shown come from the keys
             // without a number.
             EXPECT_FALSE(a.f->mbEmailTipoNum);
             EXPECT_EQ(a.Par(QStringLiteral("EmailToNum")), QStringLiteral("1"));
             // Box indices follow 1000 + 100 * (configuration - 1) + field: 1011 is the SMTP
             // server of the first configuration, 1111 that of the second, and 1214 the login of
             // the third.
             EXPECT_EQ(a.f->txt[1011]->text(), QStringLiteral("smtp.vecchio.it"));
             EXPECT_TRUE(a.f->OptPETipoInvio[0]->isChecked()); // nothing stored: Sendmail
             a.Digita(1011, QStringLiteral("smtp.nuovo.it"));
             a.Clic(a.f->ComPEOk);
             EXPECT_FALSE(a.f->PicPdfEmail->isVisible());
             // This key is what turns the numbered configurations on: the next opening finds it
             // and sets mbEmailTipoNum.
             EXPECT_EQ(a.Par(ParametriEmail::ChiaveTipoNum), QStringLiteral("1"));
             // Kept under the numbered keys too, which the next opening reads.
             for (const char *k : {"EmailServerSMTP", "EmailServerSMTP1"})
                 EXPECT_EQ(a.Par(QString::fromLatin1(k)), QStringLiteral("smtp.nuovo.it")) << k;
             // The login was never touched, yet Ok copies it to the numbered key; otherwise the
             // next opening, which reads the numbered keys, would show it empty.
             EXPECT_EQ(a.Par(QStringLiteral("EmailLogin1")), QStringLiteral("cassa"));
             // Sendmail was shown just as a default; Ok stores it as an explicit S.
             EXPECT_EQ(a.Par(QStringLiteral("EmailTipoInvio1")), QStringLiteral("S"));
             a.Apri();
             EXPECT_TRUE(a.f->mbEmailTipoNum);
             EXPECT_EQ(a.f->txt[1011]->text(), QStringLiteral("smtp.nuovo.it"));
             EXPECT_EQ(a.f->txt[1014]->text(), QStringLiteral("cassa"));
         }},
        {"EmailTipoNum 2: la seconda configurazione e Ok scrive tutte e tre",
         {{ParametriEmail::ChiaveTipoNum, 2}, {QStringLiteral("EmailServerSMTP2"), QStringLiteral("smtp.due.it")},
          {QStringLiteral("EmailTipoInvio1"), QString()}, {QStringLiteral("EmailTipoInvio2"), QString()}},
         [](Ambiente &a) {
             a.Apri();
             EXPECT_FALSE(a.Visibile(0));
             EXPECT_TRUE(a.Visibile(1));
             EXPECT_FALSE(a.Visibile(2));
             // The configurations share one place in the panel and are swapped by showing one and
             // hiding the others, so their geometry must match.
             EXPECT_EQ(a.f->PicEmailAttiva[1]->geometry(), a.f->PicEmailAttiva[0]->geometry());
             EXPECT_EQ(a.f->CboEmailTipoNum->currentText(), QStringLiteral("Scelta 2"));
             // Field 11 of the second configuration: 1000 + 100 + 11.
             EXPECT_EQ(a.f->txt[1111]->text(), QStringLiteral("smtp.due.it"));
             // The options come in fives, one group for each configuration: 0 to 4, 5 to 9, 10 to
             // 14. The first of a group is Sendmail and the last "Non usato", hence 9 and 14
             // below.
             EXPECT_TRUE(a.f->OptPETipoInvio[0]->isChecked());  // empty in the first: Sendmail
             EXPECT_TRUE(a.f->OptPETipoInvio[9]->isChecked());  // empty in the second: "Non usato"
             EXPECT_TRUE(a.f->OptPETipoInvio[14]->isChecked()); // and in the third
             a.Clic(a.f->ComPEOk);
             const QByteArray ini = a.File("menu.ini");
             // Values for configurations 1 and 3 show that Ok writes them though they are hidden.
             // The newline after EmailTipoInvio3= makes the match hold just for an empty value,
             // and the empty port box of the third is stored as 0.
             for (const char *k : {"EmailServerSMTP1=", "EmailServerSMTP2=smtp.due.it", "EmailServerSMTP3=",
                                   "EmailTipoInvio1=S", "EmailTipoInvio3=\n", "EmailNumPorta3=0", "EmailTipoNum=2"})
                 EXPECT_TRUE(ini.contains(k)) << k;
         }},
        {"Non usato nella seconda salva il tipo vuoto",
         {{ParametriEmail::ChiaveTipoNum, 2}, {QStringLiteral("EmailTipoInvio2"), QStringLiteral("C")}},
         [](Ambiente &a) {
             a.Apri();
             // C is CDO, the second option of its group: 5 + 1 = 6 in the second configuration.
             EXPECT_TRUE(a.f->OptPETipoInvio[6]->isChecked());
             a.Clic(a.f->OptPETipoInvio[9]);
             a.Clic(a.f->ComPEOk);
             EXPECT_TRUE(a.Par(QStringLiteral("EmailTipoInvio2")).isEmpty());
             // Par returns empty text for a missing key too, so the file is what proves that the
             // key was written with an empty value.
             EXPECT_TRUE(a.File("menu.ini").contains("EmailTipoInvio2=\n"));
         }},
        {"SSL con CDO nella terza anche senza configurazioni numerate",
         {},
         [](Ambiente &a) {
             a.Apri();
             // Box 20 of the third configuration, 200 + 20. It is set from code because that
             // configuration is hidden while "Scelta 1" is shown and cannot be clicked.
             a.f->ChePdfEmailVal[220]->setChecked(true);
             a.f->OptPETipoInvio[11]->setChecked(true);
             // The SSL check covers a configuration that is neither shown nor chosen, and it runs
             // before anything is stored.
             EXPECT_EQ(a.Clic(a.f->ComPEOk, QStringLiteral("&Ok")),
                       QStringLiteral("L'uso di SSL è possibile solo usando tipo invio 'See'"));
             EXPECT_TRUE(a.f->PicPdfEmail->isVisible());
             EXPECT_TRUE(a.Par(ParametriEmail::ChiaveTipoNum).isEmpty()); // nothing stored
             // With See, and no stunnel folder, it passes.
             a.f->OptPETipoInvio[13]->setChecked(true);
             a.Clic(a.f->ComPEOk);
             EXPECT_FALSE(a.f->PicPdfEmail->isVisible());
             EXPECT_EQ(a.Par(ParametriEmail::ChiaveTipoNum), QStringLiteral("1"));
         }},
        {"Seleziona tutto e la sua stringa",
         {{ParametriEmail::ChiaveTipoNum, 1}, {QStringLiteral("EmailServerSMTP2"), QStringLiteral("smtp.due.it")},
          {QStringLiteral("EmailPwd2"), Password}},
         [](Ambiente &a) {
             // Everything is deselected first, so the marks found after "Seleziona tutto" can come
             // from that button alone.
             a.Apri();
             a.Clic(a.f->ComPEDesel);
             for (QCheckBox *c : std::as_const(a.f->ChePdfEmailSalva))
                 EXPECT_FALSE(c->isChecked());
             a.Clic(a.f->ComPESel);
             for (auto it = a.f->ChePdfEmailSalva.cbegin(); it != a.f->ChePdfEmailSalva.cend(); ++it) {
                 // Boxes that "Seleziona tutto" leaves unmarked: 3, 5 and 17, and field 15, the
                 // password, in the three configurations, since 15, 115 and 215 all leave 15 when
                 // divided by 100.
                 const bool mai = it.key() == 3 || it.key() == 5 || it.key() == 17 || it.key() % 100 == 15;
                 EXPECT_EQ(it.value()->isChecked(), !mai) << it.key();
             }
             // Disabled as well as unmarked, so a password cannot be marked for saving by hand
             // either.
             for (const int i : {15, 115, 215})
                 EXPECT_FALSE(a.f->ChePdfEmailSalva[i]->isEnabled()) << i;
             // After the p come three blocks of 22 letters, one for each configuration. Counted
             // from 1, the first has N at 3, 5, 15 and 17, the boxes expected unmarked above; the
             // other two have it at 15 alone, so boxes 117 and 217 are selected.
             EXPECT_EQ(a.f->SalvaCancIniPE(), QStringLiteral("p") + QStringLiteral("SSNSNSSSSSSSSSNSNSSSSS")
                                                  + QStringLiteral("XXXXXSXSSSSSXSNXSSSSSX")
                                                  + QStringLiteral("XXXXXSXSSSSSXSNXSSSSSX"));
             a.Clic(a.f->ComPESalva);
             EXPECT_FALSE(a.f->PicPdfEmail->isVisible());
             // No place was chosen, so the save goes to the section of this terminal, named after
             // Terminale in the menu's settings.
             const QString sezione = QStringLiteral("ParametriEmail CASSA2");
             EXPECT_EQ(a.InIni(sezione, QStringLiteral("EmailServerSMTP2")), QStringLiteral("smtp.due.it"));
             EXPECT_EQ(a.InIni(sezione, QStringLiteral("EmailTipoNum")), QStringLiteral("1"));
             // Never given in the parameters, but box 117 is selected, so the empty number is
             // saved as 0. EmailNumTesto1, whose box 17 is left out, must not appear at all.
             EXPECT_EQ(a.InIni(sezione, QStringLiteral("EmailNumTesto2")), QStringLiteral("0"));
             for (const char *k : {"EmailNumTesto1", "PdfNomeFile", "EmailTo1", "EmailPwd1", "EmailPwd2"})
                 EXPECT_FALSE(a.InIni(sezione, QString::fromLatin1(k))) << k;
             // The section common to all terminals must stay as it was when saving for one
             // terminal.
             EXPECT_FALSE(a.InIni(ParametriEmail::SezioneIni, QStringLiteral("EmailServerSMTP2")));
             EXPECT_FALSE(a.File("qorwin.ini").contains(Password.toUtf8()));
         }},
        {"comuni a tutti i terminali, cancella e rileggi",
         {{ParametriEmail::ChiaveTipoNum, 1}, {QStringLiteral("EmailServerSMTP1"), QStringLiteral("smtp.comune.it")}},
         [](Ambiente &a) {
             a.Apri();
             a.Clic(a.f->OptPEDove[1]);
             a.Clic(a.f->ComPESalva);
             EXPECT_EQ(a.InIni(ParametriEmail::SezioneIni, QStringLiteral("EmailServerSMTP1")), QStringLiteral("smtp.comune.it"));
             // Changes the menu's value behind the INI file, so that the two sources differ and
             // the next steps can tell which one is read.
             a.client->ScriviPar(QStringLiteral("EmailServerSMTP1"), QString(), QStringLiteral("cambiato"));
             a.Apri();
             // Opening shows the menu's current parameters; the INI file comes in when Rileggi is
             // clicked.
             EXPECT_EQ(a.f->txt[1011]->text(), QStringLiteral("cambiato"));
             a.Clic(a.f->ComPERileggi);
             EXPECT_EQ(a.f->txt[1011]->text(), QStringLiteral("smtp.comune.it"));
             // Unlike Salva and Cancella in this case, Rileggi leaves the panel open with the
             // values it has loaded.
             EXPECT_TRUE(a.f->PicPdfEmail->isVisible());
             a.f->OptPEDove[1]->setChecked(true);
             a.Clic(a.f->ComPEDesel);
             // With everything deselected first, this one mark limits the deletion to the SMTP
             // server's key.
             a.Clic(a.f->ChePdfEmailSalva[11]);
             a.Clic(a.f->ComPECanc);
             EXPECT_FALSE(a.f->PicPdfEmail->isVisible());
             EXPECT_FALSE(a.InIni(ParametriEmail::SezioneIni, QStringLiteral("EmailServerSMTP1")));
             // No login was ever given, but the save wrote its key with an empty value. The
             // optional is therefore set, which shows that the deletion left unmarked keys alone.
             EXPECT_TRUE(a.InIni(ParametriEmail::SezioneIni, QStringLiteral("EmailLogin1")));
         }},
        {"una porta rifiutata resta rossa e Ok la indica",
         {{ParametriEmail::ChiaveTipoNum, 1}, {QStringLiteral("EmailNumPorta1"), 25}},
         [](Ambiente &a) {
             a.Apri();
             EXPECT_EQ(a.f->txt[1019]->text(), QStringLiteral("25"));
             // A letter among digits: the box accepts the key presses, and the check comes when it
             // is left.
             a.Digita(1019, QStringLiteral("5x87"));
             a.Tab();
             EXPECT_TRUE(ColoreBGR::Uguali(SfondoControllo::Leggi(a.f->txt[1019]), glColErrore));
             EXPECT_PRED1(ConMotivo, a.Clic(a.f->ComPEOk, QStringLiteral("&Ok")));
             QCoreApplication::processEvents();
             // After its message, Ok puts the user back in the refused box.
             EXPECT_EQ(a.f->focusWidget(), a.f->txt[1019]);
             // The refused text has not reached the menu: the value from before is still there.
             EXPECT_EQ(a.Par(QStringLiteral("EmailNumPorta1")), QStringLiteral("25"));
             // Corrected, it clears its mark and is stored as a number.
             a.Digita(1019, QStringLiteral("587"));
             a.Tab();
             EXPECT_FALSE(ColoreBGR::Uguali(SfondoControllo::Leggi(a.f->txt[1019]), glColErrore));
             a.Clic(a.f->ComPEOk);
             EXPECT_EQ(a.Par(QStringLiteral("EmailNumPorta1")), QStringLiteral("587"));
         }},
        {"0 si vede vuoto",
         {{ParametriEmail::ChiaveTipoNum, 1}, {QStringLiteral("EmailNumPorta1"), 0}, {QStringLiteral("EmailNumTesto1"), 0}},
         [](Ambiente &a) {
             a.Apri();
             // A stored 0 is shown as an empty box, and Ok below turns the empty box back into 0
             // and not into empty text.
             EXPECT_TRUE(a.f->txt[1019]->text().isEmpty());
             EXPECT_TRUE(a.f->txt[1017]->text().isEmpty());
             a.Clic(a.f->ComPEOk);
             EXPECT_EQ(a.Par(QStringLiteral("EmailNumPorta1")), QStringLiteral("0"));
         }},
        {"EmailTipoNum oltre 3 vale 3; la scelta cambia con i tasti",
         {{ParametriEmail::ChiaveTipoNum, 7}, {QStringLiteral("EmailLogin3"), QStringLiteral("terza")}},
         [](Ambiente &a) {
             a.Apri();
             // 7 is held to 3, the last configuration there is.
             EXPECT_TRUE(a.Visibile(2));
             EXPECT_EQ(a.f->CboEmailTipoNum->currentText(), QStringLiteral("Scelta 3"));
             EXPECT_EQ(a.f->txt[1214]->text(), QStringLiteral("terza"));
             // The combo has the focus on opening, so the arrow key below works without a click.
             EXPECT_EQ(a.f->focusWidget(), a.f->CboEmailTipoNum);
             QTest::keyClick(a.f->CboEmailTipoNum, Qt::Key_Up);
             // Counted from 1 like the stored parameter: Up moves from "Scelta 3" to "Scelta 2",
             // and the configuration shown follows at once.
             EXPECT_EQ(a.f->miEmailTipoNum, 2);
             EXPECT_TRUE(a.Visibile(1));
             EXPECT_FALSE(a.Visibile(2));
             a.Clic(a.f->ComPEOk);
             // The choice made with the keys replaces the 7 stored before.
             EXPECT_EQ(a.Par(ParametriEmail::ChiaveTipoNum), QStringLiteral("2"));
             EXPECT_EQ(a.Par(QStringLiteral("EmailLogin3")), QStringLiteral("terza"));
         }},
        {"Annulla chiede e non salva",
         {{QStringLiteral("EmailServerSMTP"), QStringLiteral("prima")}},
         [](Ambiente &a) {
             a.Apri();
             a.Digita(1011, QStringLiteral("dopo"));
             EXPECT_EQ(a.Clic(a.f->ComPEAnnulla, QStringLiteral("&No")), QStringLiteral("Confermi uscita senza salvataggio"));
             EXPECT_TRUE(a.f->PicPdfEmail->isVisible());
             // Enter keeps what was typed.
             EXPECT_EQ(a.Clic(a.f->ComPEAnnulla, QStringLiteral("\n")), QStringLiteral("Confermi uscita senza salvataggio"));
             EXPECT_TRUE(a.f->PicPdfEmail->isVisible());
             EXPECT_EQ(a.f->txt[1011]->text(), QStringLiteral("dopo"));
             a.Clic(a.f->ComPEAnnulla, QStringLiteral("&Sì"));
             EXPECT_FALSE(a.f->PicPdfEmail->isVisible());
             EXPECT_EQ(a.Par(QStringLiteral("EmailServerSMTP")), QStringLiteral("prima"));
             // Ok would have written this key as well, so its absence shows that leaving the panel
             // stored nothing at all.
             EXPECT_TRUE(a.Par(ParametriEmail::ChiaveTipoNum).isEmpty());
         }},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // Built inside the loop, so each case has its own menu and window, and the destructor has
        // cleared the global client pointer before the next case sets it.
        Ambiente a(c.parametri);
        c.prova(a);
    }
}

// By keys alone: a wrong text number typed and Alt+O at once; the button takes the focus first,
// so the box is checked on leaving and Ok refuses.
TEST(PannelloPdfEmail, ConITastiUnNumeroSbagliatoFermaOk)
{
    Ambiente a({{ParametriEmail::ChiaveTipoNum, 1}, {QStringLiteral("EmailNumTesto1"), 2}});
    a.Apri();
    EXPECT_EQ(a.f->txt[1017]->text(), QStringLiteral("2"));
    a.Digita(1017, QStringLiteral("due"));
    QString testo;
    // Arranged before the key press, because the box opens while the click is being handled and
    // would wait for an answer there.
    Modali::Rispondi(QStringLiteral("&Ok"), &testo);
    // A button reached by its Alt key is pressed and then released by a timer, so clicked comes
    // some time after the key event has returned.
    QSignalSpy clic(a.f->ComPEOk, &QPushButton::clicked);
    QTest::keyClick(a.f->txt[1017], Qt::Key_O, Qt::AltModifier);
    // The count is looked at first, because wait() sees just the signals that arrive after it is
    // called and would run out if the click had already happened.
    ASSERT_TRUE(clic.count() > 0 || clic.wait(5000));
    QCoreApplication::processEvents();
    Modali::Dimentica();
    EXPECT_PRED1(ConMotivo, testo);
    EXPECT_TRUE(a.f->PicPdfEmail->isVisible());
    EXPECT_EQ(a.Par(QStringLiteral("EmailNumTesto1")), QStringLiteral("2"));
}

// A number the box cannot set is refused as a word is: the text number is a 16-bit integer, the
// SMTP port one of 0 to 65535. Typed and left with Tab the box turns red; Ok answers "ci sono dei
// dati non validi", gives the box the keyboard and stores nothing. A number at the limit is
// stored. Each configuration's boxes, in the configuration shown.
TEST(PannelloPdfEmail, NumeriFuoriMisuraRifiutati)
{
    struct Caso {
        // The last two digits give the field: 19 is the SMTP port and 17 the text number. The
        // hundreds give the configuration.
        int casella;
        const char *testo;
        bool valido;
    };
    // The limits are tried on both sides: 65535 passes and 65536 does not, 32767 passes and 32768
    // does not, and -32769 lies just below the lowest 16-bit value.
    const Caso casi[] = {
        {1019, "70000", false}, {1019, "65536", false}, {1019, "-25", false}, {1019, "65535", true},
        {1119, "99999", false}, {1219, "1.000.000", false}, {1017, "99999", false}, {1017, "32768", false},
        {1017, "-32769", false}, {1017, "32767", true}, {1117, "70000", false}, {1217, "99999", false},
        // A whole number typed is a whole number: neither rounded nor read with an exponent.
        {1019, "2.5", false}, {1019, "1e3", false}, {1017, "12,5", false},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::to_string(c.casella) + " " + c.testo);
        // Integer division: 1119 gives 119 / 100 + 1 = 2, and 1017 gives 17 / 100 + 1 = 1.
        const int configurazione = (c.casella - 1000) / 100 + 1;
        // For 1219 the remainder is 19 and the configuration 3, so the key is EmailNumPorta3.
        const QString chiave = (c.casella % 100 == 19 ? QStringLiteral("EmailNumPorta") : QStringLiteral("EmailNumTesto")) +
                               QString::number(configurazione);
        // The box's own configuration is made the chosen one, because a hidden box cannot take the
        // focus or keys. The 25 stored beforehand is what a refusal must leave in place.
        Ambiente a({{ParametriEmail::ChiaveTipoNum, configurazione}, {chiave, 25}});
        a.Apri();
        a.Digita(c.casella, QString::fromLatin1(c.testo));
        a.Tab();
        QLineEdit *casella = a.f->txt[c.casella];
        EXPECT_EQ(ColoreBGR::Uguali(SfondoControllo::Leggi(casella), glColErrore), !c.valido);
        // An answer is prepared for valid values too; if no box opens it goes unused, and Clic
        // drops it and returns empty text.
        const QString messaggio = a.Clic(a.f->ComPEOk, QStringLiteral("&Ok"));
        if (c.valido) {
            EXPECT_EQ(messaggio, QString());
            // Stored exactly as typed, with no rounding or change at the limit.
            EXPECT_EQ(a.Par(chiave), QString::fromLatin1(c.testo));
        } else {
            EXPECT_PRED1(ConMotivo, messaggio);
            QCoreApplication::processEvents();
            EXPECT_EQ(a.f->focusWidget(), casella);
            EXPECT_EQ(a.Par(chiave), QStringLiteral("25"));
        }
    }
}

// A red box says why while it is red: its caption, its configuration and the rule, on the
// panel's message line; Ok's box names every red box, not only the first; a box mended leaves
// the line the next one's reason, or nothing.
TEST(PannelloPdfEmail, OgniCasellaRossaDiceIlPerche)
{
    // The reason is made of the field's caption, the configuration and the range, so it reads the
    // same on the message line and in Ok's box.
    const QString porta = QStringLiteral("Il campo Numero porta SMTP (Scelta 1) ammette un numero intero da 0 a 65535");
    const QString testo = QStringLiteral("Il campo Numero testo da usare (Scelta 1) ammette un numero intero da -32768 a 32767");
    struct Caso {
        int casella;
        const char *digitato;
        QString motivo;
    };
    const Caso casi[] = {
        {1019, "12345678901234567890", porta}, {1019, "xx", porta},    {1019, "99999", porta},
        {1017, "xx", testo},                   {1017, "2,5", testo},   {1017, "40000", testo},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::to_string(c.casella) + " " + c.digitato);
        Ambiente a({{ParametriEmail::ChiaveTipoNum, 1}});
        a.Apri();
        a.Digita(c.casella, QString::fromLatin1(c.digitato));
        a.Tab();
        EXPECT_TRUE(ColoreBGR::Uguali(SfondoControllo::Leggi(a.f->txt[c.casella]), glColErrore));
        // The reason is shown as soon as the box is left, before Ok is tried.
        EXPECT_EQ(a.f->LabPEMessaggio->text(), c.motivo);
        EXPECT_TRUE(a.f->LabPEMessaggio->isVisible());
        EXPECT_EQ(a.Clic(a.f->ComPEOk, QStringLiteral("&Ok")), QStringLiteral("ci sono dei dati non validi\r\n") + c.motivo);
    }

    // Both red: the box names both; the port mended, the line says the text number's reason,
    // then nothing once that is mended too.
    Ambiente a({{ParametriEmail::ChiaveTipoNum, 1}});
    a.Apri();
    a.Digita(1019, QStringLiteral("12345678901234567890"));
    a.Tab();
    a.Digita(1017, QStringLiteral("xx"));
    a.Tab();
    // With two boxes red, the line gives the reason of the one left last.
    EXPECT_EQ(a.f->LabPEMessaggio->text(), testo);
    SalvaFigura(a.f, QStringLiteral("pannello_pdf_email_motivo.png"));
    // The box lists the port before the text number. That is neither the order in which the line
    // showed them last nor that of the box indices, 1017 and 1019.
    EXPECT_EQ(a.Clic(a.f->ComPEOk, QStringLiteral("&Ok")),
              QStringLiteral("ci sono dei dati non validi\r\n") + porta + QStringLiteral("\r\n") + testo);
    a.Digita(1017, QStringLiteral("2"));
    a.Tab();
    // The text number is mended first here, so the line falls back to the port, which is still
    // red.
    EXPECT_EQ(a.f->LabPEMessaggio->text(), porta);
    EXPECT_EQ(a.Clic(a.f->ComPEOk, QStringLiteral("&Ok")), QStringLiteral("ci sono dei dati non validi\r\n") + porta);
    a.Digita(1019, QStringLiteral("587"));
    a.Tab();
    // With no box red any more, the line is emptied and does not keep the last reason.
    EXPECT_EQ(a.f->LabPEMessaggio->text(), QString());
    EXPECT_EQ(a.Clic(a.f->ComPEOk), QString());
    EXPECT_EQ(a.Par(QStringLiteral("EmailNumPorta1")), QStringLiteral("587"));
    EXPECT_EQ(a.Par(QStringLiteral("EmailNumTesto1")), QStringLiteral("2"));
}

// A panel left with Annulla (and its question answered Sì) leaves nothing red behind: the
// window that owns the print choice (the footer, whose F10 looks for red fields) finds none,
// and the next opening shows what is stored. Nor does a red box of the print choice window,
// shown over its owner as a window of its own, count among the owner's fields.
TEST(PannelloPdfEmail, AnnullaNonLasciaNienteInRosso)
{
    Ambiente a({{ParametriEmail::ChiaveTipoNum, 1}, {QStringLiteral("EmailNumPorta1"), 25}});
    // Declared after the Ambiente and so destroyed before it, together with any child it still
    // has; the last line of the test depends on this.
    QWidget proprietario;
    proprietario.setObjectName(QStringLiteral("Proprietario"));
    // Qt::Window keeps the print choice a window of its own although it now has a parent.
    // setParent also hides a widget, hence the show() that follows.
    a.f->setParent(&proprietario, a.f->windowFlags() | Qt::Window);
    a.f->show();
    QApplication::setActiveWindow(a.f);
    QCoreApplication::processEvents();
    a.Apri();
    a.Digita(1019, QStringLiteral("99999"));
    a.Tab();
    // Stops here if the box is not red, since the searches below would then find nothing for the
    // wrong reason.
    ASSERT_TRUE(ColoreBGR::Uguali(SfondoControllo::Leggi(a.f->txt[1019]), glColErrore));
    // The search from the owner must not go into a child that is a separate window, even while a
    // box in it is red.
    EXPECT_EQ(FunzGen::CampoColore(&proprietario, glColErrore), nullptr);
    EXPECT_EQ(a.Clic(a.f->ComPEAnnulla, QStringLiteral("&Sì")), QStringLiteral("Confermi uscita senza salvataggio"));
    EXPECT_FALSE(a.f->PicPdfEmail->isVisible());
    // The same search from the print choice itself: leaving the panel has cleared the mark, and
    // not just hidden the box that carried it.
    EXPECT_EQ(FunzGen::CampoColore(a.f, glColErrore), nullptr);
    EXPECT_EQ(a.f->LabPEMessaggio->text(), QString());
    EXPECT_EQ(a.Par(QStringLiteral("EmailNumPorta1")), QStringLiteral("25"));
    a.Apri();
    EXPECT_EQ(a.f->txt[1019]->text(), QStringLiteral("25"));
    // Takes the window back from its owner before the owner is destroyed. A parent deletes its
    // children, and Ambiente's destructor would then unload a window already gone.
    a.f->setParent(nullptr, a.f->windowFlags() | Qt::Window);
}

// Every text of the window: boxes, placeholders, captions, entries.
QStringList TestiDellaFinestra(QWidget *w)
{
    QStringList t {w->windowTitle()};
    // findChildren goes down through all levels and does not skip hidden widgets, so
    // configurations not on show are searched as well.
    for (QWidget *c : w->findChildren<QWidget *>()) {
        if (auto *e = qobject_cast<QLineEdit *>(c))
            t << e->text() << e->placeholderText() << e->displayText();
        else if (auto *l = qobject_cast<QLabel *>(c))
            t << l->text();
        else if (auto *b = qobject_cast<QAbstractButton *>(c))
            t << b->text();
        else if (auto *g = qobject_cast<QGroupBox *>(c))
            t << g->title();
        else if (auto *x = qobject_cast<QComboBox *>(c))
            for (int i = 0; i < x->count(); ++i)
                t << x->itemText(i);
        // Taken for each child, whatever its class; a widget without a Tag property adds an empty
        // text.
        t << c->toolTip() << c->property("Tag").toString();
    }
    return t;
}

TEST(PannelloPdfEmail, LaPasswordNonSiVedeEResta)
{
    Ambiente a({{ParametriEmail::ChiaveTipoNum, 1}, {QStringLiteral("EmailPwd1"), QStringLiteral("vecchia")}});
    a.Apri();
    QLineEdit *pwd = a.f->txt[1015];
    EXPECT_TRUE(pwd->text().isEmpty());
    // The box never receives the stored password: this placeholder is the sole sign that there is
    // one.
    EXPECT_EQ(pwd->placeholderText(), QStringLiteral("(memorizzata)"));
    EXPECT_EQ(pwd->echoMode(), QLineEdit::Password);
    // No password is stored for the second configuration, so its box makes no such claim.
    EXPECT_TRUE(a.f->txt[1115]->placeholderText().isEmpty());
    // An empty box keeps the stored one.
    a.Clic(a.f->ComPEOk);
    EXPECT_EQ(a.Par(QStringLiteral("EmailPwd1")), QStringLiteral("vecchia"));

    // A typed one replaces it and leaves the box.
    a.Apri();
    a.Digita(1015, Password);
    a.Tab();
    a.Clic(a.f->ComPESalva);
    // Salva stores the typed password in the menu's parameters, as Ok does, though it is kept out
    // of the INI file.
    EXPECT_EQ(a.Par(QStringLiteral("EmailPwd1")), Password);
    EXPECT_EQ(a.Par(QStringLiteral("EmailPwd")), Password); // the active configuration's
    a.Apri();
    a.f->oiRichDatiEmail = 0;
    for (const QString &t : TestiDellaFinestra(a.f))
        EXPECT_FALSE(t.contains(Password)) << t.toStdString();
    EXPECT_EQ(a.f->txt[1015]->placeholderText(), QStringLiteral("(memorizzata)"));
    for (const char *f : {"menu.ini", "qorwin.ini"})
        EXPECT_FALSE(a.File(f).contains(Password.toUtf8())) << f;
    QString segreti;
    // The path is handed out through the captured variable and used on the next line, so this
    // counts on Esegui having run the function before it returns.
    a.menu.Esegui([&](MenuStandIn &m) { segreti = m.FileSegreti(); });
    QFile fs(segreti);
    ASSERT_TRUE(fs.open(QIODevice::ReadOnly));
    // Reading and writing by the owner are masked out, under both names Qt gives them. Whatever is
    // left, a right of the group or of others or the right to execute, must be none.
    EXPECT_EQ(fs.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ReadOwner | QFile::WriteOwner),
              QFile::Permissions());
}

TEST(PannelloPdfEmail, UnaConfigurazioneSolaPortaLaPasswordNellaNumerata)
{
    Ambiente a({{QStringLiteral("EmailPwd"), Password}});
    a.Apri();
    EXPECT_FALSE(a.f->mbEmailTipoNum);
    // With no EmailTipoNum stored, the first configuration also takes its password from the key
    // without a number.
    EXPECT_EQ(a.f->txt[1015]->placeholderText(), QStringLiteral("(memorizzata)"));
    a.Clic(a.f->ComPEOk);
    // The box was never typed in, so Ok has to copy the stored password to the numbered key
    // itself; otherwise the next opening would find none.
    EXPECT_EQ(a.Par(QStringLiteral("EmailPwd1")), Password);
    a.Apri();
    EXPECT_TRUE(a.f->mbEmailTipoNum);
    EXPECT_EQ(a.f->txt[1015]->placeholderText(), QStringLiteral("(memorizzata)"));
}

TEST(PannelloPdfEmail, RichiestaDatiEmailOkEAnnulla)
{
    Ambiente a({{ParametriEmail::ChiaveTipoNum, 2}, {QStringLiteral("EmailServerSMTP2"), QStringLiteral("smtp.due.it")},
                {QStringLiteral("EmailLogin2"), QStringLiteral("cassa")}});
    // With this value Ok also checks the data needed to send an e-mail, and Ok and a confirmed
    // Annulla close the whole window and not just the panel. It remains 1000 after Ok and becomes
    // 200 when the sending is called off.
    a.f->oiRichDatiEmail = 1000;
    a.Apri();
    // No password in configuration 2, no recipient anywhere: both named.
    EXPECT_EQ(a.Clic(a.f->ComPEOk, QStringLiteral("&Ok")),
              QStringLiteral("mancano dati obbligatori per l'invio dell'email: password, %1").arg(QStringLiteral("destinatario (indirizzo temporaneo o EmailTo)")));
    EXPECT_TRUE(a.f->isVisible());
    EXPECT_TRUE(a.f->PicPdfEmail->isVisible());
    // One of the two missing items is supplied, so the next message must name the recipient alone.
    a.Digita(1115, Password);
    EXPECT_EQ(a.Clic(a.f->ComPEOk, QStringLiteral("&Ok")),
              QStringLiteral("mancano dati obbligatori per l'invio dell'email: destinatario (indirizzo temporaneo o EmailTo)"));
    EXPECT_EQ(a.Par(QStringLiteral("EmailPwd2")), Password); // stored all the same
    // Written to the menu while the panel is open: Ok must look the recipient up when it is
    // clicked, not rely on what was read at opening.
    a.client->ScriviPar(QStringLiteral("EmailTo"), QString(), QStringLiteral("cliente@esempio.it"));
    // The stored password counts: the box is empty now.
    EXPECT_TRUE(a.f->txt[1115]->text().isEmpty());
    a.Clic(a.f->ComPEOk);
    EXPECT_FALSE(a.f->isVisible());
    EXPECT_EQ(a.f->oiRichDatiEmail, 1000);

    // Ok has hidden the window, so it is shown again before the panel can be used.
    a.f->show();
    a.Apri();
    // The question differs from that of the plain panel, since leaving here cancels the sending
    // and not just the changes.
    EXPECT_EQ(a.Clic(a.f->ComPEAnnulla, QStringLiteral("&No")), QStringLiteral("Confermi annullamento invio email"));
    EXPECT_TRUE(a.f->isVisible());
    EXPECT_EQ(a.f->oiRichDatiEmail, 1000);
    EXPECT_EQ(a.Clic(a.f->ComPEAnnulla, QStringLiteral("\n")), QStringLiteral("Confermi annullamento invio email"));
    EXPECT_TRUE(a.f->isVisible());
    EXPECT_EQ(a.f->oiRichDatiEmail, 1000);
    a.Clic(a.f->ComPEAnnulla, QStringLiteral("&Sì"));
    EXPECT_FALSE(a.f->isVisible());
    // 200 in place of 1000 is how the opener can tell a cancelled sending from a confirmed one, as
    // the window is closed in both cases.
    EXPECT_EQ(a.f->oiRichDatiEmail, 200);

    // Salva leaves the panel and the window open.
    a.f->oiRichDatiEmail = 1000;
    a.f->show();
    a.Apri();
    a.Clic(a.f->ComPESalva);
    EXPECT_TRUE(a.f->isVisible());
    EXPECT_TRUE(a.f->PicPdfEmail->isVisible());
    a.f->oiRichDatiEmail = 0;
}

TEST(PannelloPdfEmail, CercaFileECartella)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString log = dir.filePath(QStringLiteral("email.txt")); // a new file: no overwrite question
    const QString programma = dir.filePath(QStringLiteral("stunnel.exe"));
    {
        // Created empty and closed at the end of the block, so the dialog has an existing file to
        // pick.
        QFile f(programma);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    Ambiente a({{ParametriEmail::ChiaveTipoNum, 1}, {QStringLiteral("EmailFileLog"), QStringLiteral("prima.txt")}});
    a.Apri();
    QString titolo;
    // Cancelled: the field keeps its text.
    Modali::AllaProssima([&](QWidget *m) {
        titolo = m->windowTitle();
        static_cast<QDialog *>(m)->reject();
    });
    // Clic is given no answer, so it leaves the function arranged above in force for the dialog.
    a.Clic(a.f->ComCerca[1007]);
    EXPECT_EQ(titolo, QStringLiteral("Nome del file per log"));
    EXPECT_EQ(a.f->txt[1007]->text(), QStringLiteral("prima.txt"));
    Modali::AllaProssima([&](QWidget *m) {
        auto *d = qobject_cast<QFileDialog *>(m);
        ASSERT_NE(d, nullptr);
        d->selectFile(log);
        // accept() is protected in QFileDialog but public in QDialog; through the base type the
        // call is allowed and still reaches the file dialog's own version.
        static_cast<QDialog *>(d)->accept(); // as its Save or Open button does
    });
    a.Clic(a.f->ComCerca[1007]);
    EXPECT_EQ(a.f->txt[1007]->text(), log);

    // The stunnel folder: a file picked in it names it.
    Modali::AllaProssima([&](QWidget *m) {
        titolo = m->windowTitle();
        auto *d = qobject_cast<QFileDialog *>(m);
        ASSERT_NE(d, nullptr);
        d->selectFile(programma);
        static_cast<QDialog *>(d)->accept(); // as its Save or Open button does
    });
    a.Clic(a.f->ComCerca[1021]);
    EXPECT_EQ(titolo, QStringLiteral("Directory per stunnel"));
    // The file picked is cut down to its folder: for stunnel.exe in the temporary directory the
    // field receives the directory's path.
    EXPECT_EQ(a.f->txt[1021]->text(), dir.path());
    // No pointer to the dialog is left behind once it has closed.
    EXPECT_EQ(a.f->CodFilePdfEmail, nullptr);
}

TEST(PannelloPdfEmail, Figura)
{
    Ambiente a({{ParametriEmail::ChiaveTipoNum, 1}, {QStringLiteral("EmailServerSMTP1"), QStringLiteral("smtp.esempio.it")},
                {QStringLiteral("EmailPwd1"), Password}, {QStringLiteral("EmailNumPorta1"), 465},
                {QStringLiteral("EmailTipoInvio1"), QStringLiteral("E")}, {QStringLiteral("EmailUsaSSL1"), QStringLiteral("S")}});
    a.Apri();
    // The captions as they stand.
    const QStringList testi = TestiDellaFinestra(a.f);
    // The list is searched for whole texts and not for parts of them, so the & of the access keys
    // and the blank at the end of "Richiedere notifica email ricevuta " have to match too.
    for (const char *t : {"Parametri per stampe pdf ed email", "Usa PdfCreator", "Usa Pdf995",
                          "Apertura automatica file pdf dopo la stampa", "File di log email",
                          "Richiedere notifica email ricevuta ", "Abilitare opzione richiesta invio email",
                          "Configurazione di invio email Attiva", "Scelta 1", "Scelta 2", "Scelta 3", "Tipo Invio",
                          "Sendmail", "CDO", "Outlook", "See", "Non usato", "Indirizzo email di chi invia",
                          "Descriz. email di invio(centro)", "Tipo server (Solo per CDO)", "Server SMTP",
                          "Indirizzo di replay", "Login Email", "Pwd Email", "Numero testo da usare",
                          "Descriz. per l'oggetto email", "Numero porta SMTP", "Usa SSL per l'invio dell'email",
                          "Directory stunnel", "Cerca", "Dove salvare", "Parametri di questo terminale",
                          "Parametri comuni a tutti i terminali", "Salvare", "&Ok", "&Annulla", "&Salva su file Ini",
                          "&Rileggi da file Ini", "&Cancella su file Ini", "Ri&leggi dati correnti", "S&eleziona tutto",
                          "&Deseleziona tutto"})
        EXPECT_TRUE(testi.contains(QString::fromUtf8(t))) << t;
    SalvaFigura(a.f, QStringLiteral("pannello_pdf_email.png"));
}

} // namespace

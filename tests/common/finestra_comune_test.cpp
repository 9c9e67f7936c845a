// Common window behaviour on a small real window: loading, focus colours, read-only use and
// the keys every work window hands to the common routines.
#include "common/Globali.h"
#include "common/QorendaUtil.h"
#include "platform/finestre/AnteprimaTasti.h"
#include "platform/errori/CodiciErrore.h"
#include "platform/finestre/ColoreBGR.h"
#include "platform/finestre/Controlli.h"
#include "platform/errori/ErroreRT.h"
#include "platform/linpag/InterfacciaLinPag.h"
#include "platform/finestre/SfondoControllo.h"
#include "platform/menu/MenuClient.h"
#include "common/frmConn.h"
#include "support/MenuDiProva.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>

namespace {

// A page-lines list as the common routines see it.
class ListaFinta : public QObject, public InterfacciaLinPag {
    Q_OBJECT
public:
    // Keeps the last value set under each name, so a test can read back what the common routines
    // passed to the list.
    QVariantMap parametri;
    // Starts at -1, which is neither 0 (read-only) nor 1 (writable), so a 0 read after loading
    // shows that the routines really set it.
    int abilRW = -1;
    QHash<int, QString> tasti; // key code -> toolbar button key
    void ImpostaLeggiPar(const QString &nome, const QVariant &valore) override { parametri[nome] = valore; }
    void ImpostaAbilRW(int v) override { abilRW = v; }
    void RecCorrSuTot(QString &a, QString &b) override
    {
        // A fixed position and total. After loading, the window's row counter must read "3 / 10",
        // built from these two strings.
        a = QStringLiteral("3");
        b = QStringLiteral("10");
    }
    // A code missing from `tasti` gives an empty string, meaning that the list has no button for
    // that key.
    QString TastoPremuto(int codice) override { return tasti.value(codice); }
};

// A work window: three single-line fields, a multi-line note, a grid, labels, a list and its
// toolbar. Its key handlers call the common routines as every work window does.
class FinestraProva : public QWidget, public GestoreTasti {
    Q_OBJECT
    Q_PROPERTY(QString osParam MEMBER osParam)
    Q_PROPERTY(int oiAbilRW MEMBER oiAbilRW)
    Q_PROPERTY(QObject *ogLinPag READ ogLinPag)
    Q_PROPERTY(QObject *tolLinPag READ tolLinPag)
public:
    // Read by name through the property declared above, so it must be filled before IniziaForm,
    // which derives the read/write mode from it.
    QString osParam;
    // 7 is a value the loading code does not produce here (it writes 0 or 1), so finding it still
    // there means the window's own setting was left alone.
    int oiAbilRW = 7;
    // Decides whether ogLinPag returns the list or null, and is also passed on to TastiPagina. Set
    // it before the loading calls, so that they and the key handler agree.
    bool conLista = false;
    // The commands received by ButtonComando, in order of arrival. A command is recorded even when
    // carrying it out throws.
    QStringList comandi;
    // Plain pointers: the window is the parent of these fields and deletes them. Index 0 is the
    // field that Apri gives the focus to.
    QList<QLineEdit *> campi;
    QTextEdit *note = nullptr;
    QTableView *griglia = nullptr;
    QLabel *etichetta = nullptr;
    QLabel *etichettaColorata = nullptr;
    QLabel *etichettaEsclusa = nullptr;
    QLineEdit *txtRiga = nullptr;
    ListaFinta lista;
    QToolBar *barra = nullptr;
    // Goes up only after the write guard has let the save through, so 0 proves that no save got
    // past it.
    int salvataggi = 0;

    FinestraProva()
    {
        // Set before loading because IniziaForm builds on it: "Prova" becomes "Prova - Ditta
        // Prova".
        setWindowTitle(QStringLiteral("Prova"));
        auto *l = new QVBoxLayout(this);
        for (int i = 1; i <= 3; ++i) {
            auto *c = new QLineEdit(this);
            // The three fields share one name, as the note does, and differ by index: 10, 20, 30,
            // then 40 for the note. The focus-colour routine picks fields by this name.
            c->setObjectName(QStringLiteral("txt"));
            Controlli::ImpostaIndice(c, i * 10);
            l->addWidget(c);
            campi << c;
        }
        note = new QTextEdit(this);
        note->setObjectName(QStringLiteral("txt"));
        Controlli::ImpostaIndice(note, 40);
        l->addWidget(note);
        griglia = new QTableView(this);
        griglia->setObjectName(QStringLiteral("griglia"));
        l->addWidget(griglia);
        etichetta = new QLabel(QStringLiteral("&Cliente"), this);
        etichetta->setObjectName(QStringLiteral("Lab"));
        // The buddy makes Qt treat "&" as a shortcut mark. Loading must remove it, after which the
        // caption shows the "&" literally.
        etichetta->setBuddy(campi[0]);
        etichettaColorata = new QLabel(QStringLiteral("Totale"), this);
        etichettaColorata->setObjectName(QStringLiteral("LabTotale"));
        // Given before loading, so the label no longer reads the button colour and the window
        // colour must pass it by.
        SfondoControllo::Imposta(etichettaColorata, 0x00FF00);
        etichettaEsclusa = new QLabel(QStringLiteral("Stato"), this);
        etichettaEsclusa->setObjectName(QStringLiteral("LabStato"));
        // A placeholder text that differs from the list's "3 / 10", so the test can see the
        // counter being rewritten.
        txtRiga = new QLineEdit(QStringLiteral("99999 / 99999"), this);
        txtRiga->setObjectName(QStringLiteral("txtRiga"));
        // Keeps the row counter from taking the focus, which leaves the Enter key tests with the
        // real fields.
        txtRiga->setFocusPolicy(Qt::NoFocus);
        barra = new QToolBar(this);
        // The order counts: a later test disables Save as action 0. The object name is the key
        // that the list returns for a pressed letter.
        for (const char *k : {"Salva", "Nuovo"}) {
            auto *a = barra->addAction(QString::fromLatin1(k));
            a->setObjectName(QString::fromLatin1(k));
        }
        for (QWidget *w : {static_cast<QWidget *>(etichetta), static_cast<QWidget *>(etichettaColorata),
                           static_cast<QWidget *>(etichettaEsclusa), static_cast<QWidget *>(txtRiga),
                           static_cast<QWidget *>(barra)})
            l->addWidget(w);
    }
    // Returning null is how a window without a list presents itself to code that reads the
    // property.
    QObject *ogLinPag() { return conLista ? &lista : nullptr; }
    QObject *tolLinPag() { return barra; }

    // Invokable by name through Qt's meta-object system. The page keys end here: nothing else
    // fills `comandi`, and the key handler does not call this method itself.
    Q_INVOKABLE void ButtonComando(const QString &comando)
    {
        comandi << comando;
        if (comando == QLatin1String("Salva"))
            Salva();
    }
    // Every path that writes goes through the guard first.
    void Salva()
    {
        // Throws ErroreRT when the window is read-only, so the counter below is not reached. The
        // check must stay ahead of the write.
        QorendaUtil::VerificaScrittura(this);
        ++salvataggi;
    }

    void Form_KeyDown(int &KeyCode, int Shift) override
    {
        // A result above 0 means the key has been dealt with, so it must not also be tried as a
        // page key. The code is passed by reference, so the common routine can change it for the
        // caller.
        if (QorendaUtil::KeyDownComune(KeyCode, Shift, this, false, true) > 0)
            return;
        // Output arguments that this window does not read.
        QString comando, bottone;
        QorendaUtil::TastiPagina(KeyCode, Shift, this, conLista, comando, bottone);
    }
    // The returned code replaces the typed character. Esc (27) comes back as 0, and so types
    // nothing.
    void Form_KeyPress(int &KeyAscii) override { KeyAscii = QorendaUtil::KeyPressComune(KeyAscii); }
};

// Answers the next modal window that opens (one other than `prima`), from the event loop.
void AlProssimoModale(std::function<void(QWidget *)> azione, QPointer<QWidget> prima = nullptr, int tentativi = 2000)
{
    // A modal window blocks the code that opened it, so the answer has to be queued beforehand;
    // the window's own event loop then runs this timer. The captures are copies, since the calling
    // function has returned by then.
    QTimer::singleShot(0, [=]() {
        QWidget *m = QApplication::activeModalWidget();
        // A window just answered may still be the active modal one for a few turns, hence the
        // check on `prima`. If it has been destroyed, the QPointer is null and cannot match a live
        // window.
        if (!m || m == prima.data()) {
            // Each retry is one more turn of the event loop. With the default 2000 there are 2001
            // looks in all, then it stops silently, so a window that never opens does not keep the
            // timer going forever.
            if (tentativi > 0)
                AlProssimoModale(azione, prima, tentativi - 1);
            return;
        }
        azione(m);
    });
}

// Clicks the real OK button, so the window closes by the same path as for a user. A message box
// gives its button directly; for other dialogs the button box is searched among the children.
void ClicOk(QWidget *m)
{
    if (auto *box = qobject_cast<QMessageBox *>(m)) {
        box->button(QMessageBox::Ok)->click();
        return;
    }
    auto *pulsanti = m->findChild<QDialogButtonBox *>();
    ASSERT_NE(pulsanti, nullptr);
    pulsanti->button(QDialogButtonBox::Ok)->click();
}

using Risposta = std::function<void(QWidget *)>;

// Answers the modal windows that open one after the other, in order.
void RispondiInOrdine(std::vector<Risposta> risposte, size_t i = 0, QPointer<QWidget> prima = nullptr)
{
    // Ends the chain: each answer queues the next index, and past the last one there is nothing
    // left to wait for.
    if (i >= risposte.size())
        return;
    AlProssimoModale(
        [=](QWidget *m) {
            // The wait for the next window is queued before this one is answered. Passing `m`
            // along keeps the next answer from being spent on the same window while it closes.
            RispondiInOrdine(risposte, i + 1, QPointer<QWidget>(m));
            risposte[i](m);
        },
        prima);
}

// An input box answered with a text (its prompt noted).
Risposta Scrivi(const QString &testo, QStringList *domande = nullptr)
{
    // The answer runs later, from the event loop, so the text is captured by copy, while the list
    // behind `domande` must outlive the dialog.
    return [=](QWidget *m) {
        auto *d = qobject_cast<QInputDialog *>(m);
        ASSERT_NE(d, nullptr);
        // The prompt is read before OK is clicked, while the dialog is certainly still open.
        if (domande)
            domande->append(d->labelText());
        d->setTextValue(testo);
        ClicOk(m);
    };
}

// A message box answered with OK (its text noted).
Risposta Ok(QString *testo)
{
    // `testo` is written when the box opens, not when this function is called, so the string must
    // still exist then.
    return [=](QWidget *m) {
        auto *box = qobject_cast<QMessageBox *>(m);
        ASSERT_NE(box, nullptr);
        *testo = box->text();
        ClicOk(m);
    };
}

// Gives each test a new window and known values for the global settings, then puts back the
// previous ones so that tests do not affect each other.
class FinestraComune : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Filled by position: the order must match the members of `salvati`. The three colours
        // share a type, so swapping two of them would compile without complaint.
        salvati = {glColBackForm, glColGotFocus, glColLostFocus, gsDescQore, gsWindowState, gsTastierinoVirgola};
        // 0 stands for no window colour: with it, loading leaves the controls in their own
        // colours.
        glColBackForm = 0;
        glColGotFocus = 0xFFFF80;
        glColLostFocus = ColoreBGR::SistemaSfondoFinestra;
        gsDescQore = QStringLiteral("Ditta Prova");
        gsWindowState.clear();
        gsTastierinoVirgola.clear();
        f = std::make_unique<FinestraProva>();
    }
    void TearDown() override
    {
        // The window goes first, while the test's settings are still in force. Then any loading
        // notice still open is unloaded, and only after that do the globals return to their old
        // values.
        f.reset();
        frmConn::Scarica();
        glColBackForm = salvati.backForm;
        glColGotFocus = salvati.got;
        glColLostFocus = salvati.lost;
        gsDescQore = salvati.desc;
        gsWindowState = salvati.stato;
        gsTastierinoVirgola = salvati.virgola;
    }
    // Loads and shows the window as a work window does, the focus on the first field.
    void Apri(bool lista = false, const QString &param = QString())
    {
        // Both are set before IniziaForm, which reads the parameter and may look up the list
        // through the window's properties.
        f->conLista = lista;
        f->osParam = param;
        // The third argument asks for the mode to be taken from the parameter. The order is fixed:
        // IniziaForm settles the mode and FineCaricaForm then passes it to the list.
        QorendaUtil::IniziaForm(f.get(), lista, true, true, false, QString());
        QorendaUtil::FineCaricaForm(f.get(), lista, true, false);
        f->show();
        f->activateWindow();
        QCoreApplication::processEvents(); // the activation arrives through the event loop
        f->campi[0]->setFocus();
    }
    // The window's own record of its focused child. Unlike QApplication::focusWidget, it gives an
    // answer even when the desktop has not made the window active.
    QWidget *Fuoco() const { return f->focusWidget(); }
    void Premi(Qt::Key tasto, Qt::KeyboardModifiers m = Qt::NoModifier, const QString &testo = QString())
    {
        // sendEvent delivers at once, so the effects can be checked as soon as Premi returns. The
        // focus is asked again for the release because the press may have moved it: Enter goes
        // down on the first field and comes up on the second.
        QKeyEvent giu(QEvent::KeyPress, tasto, m, testo);
        QApplication::sendEvent(Fuoco(), &giu);
        QKeyEvent su(QEvent::KeyRelease, tasto, m, testo);
        QApplication::sendEvent(Fuoco(), &su);
    }

    struct {
        long backForm, got, lost;
        QString desc, stato, virgola;
    } salvati{};
    // Built in SetUp after the globals are in place, and released explicitly in TearDown rather
    // than with the fixture.
    std::unique_ptr<FinestraProva> f;
};

// --- loading ---------------------------------------------------------------------------------

TEST_F(FinestraComune, ColoreFinestraSoloSuiControlliAncoraColorePulsante)
{
    // A colour other than 0 switches on the colouring of the window and of those controls that
    // still read the button colour.
    glColBackForm = 0xC0FFC0;
    // The last argument lists the names of controls to leave alone, here one name with a comma
    // after it.
    QorendaUtil::IniziaForm(f.get(), false, false, true, false, QStringLiteral("LabStato,"));
    EXPECT_TRUE(ColoreBGR::Uguali(SfondoControllo::Leggi(f.get()), 0xC0FFC0));
    EXPECT_TRUE(ColoreBGR::Uguali(SfondoControllo::Leggi(f->etichetta), 0xC0FFC0));
    // Own colour, named as keeping its colour, text boxes: left as they are.
    EXPECT_TRUE(ColoreBGR::Uguali(SfondoControllo::Leggi(f->etichettaColorata), 0x00FF00));
    EXPECT_TRUE(ColoreBGR::Uguali(SfondoControllo::Leggi(f->etichettaEsclusa), ColoreBGR::SistemaSfondoPulsante));
    // Text fields read the system window colour rather than the button colour, so they fail the
    // test for being recoloured.
    EXPECT_TRUE(ColoreBGR::Uguali(SfondoControllo::Leggi(f->campi[1]), ColoreBGR::SistemaSfondoFinestra));
    EXPECT_EQ(f->etichetta->buddy(), nullptr); // "&" shown as it is
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Prova - Ditta Prova"));
    // Key preview lets the window's Form_KeyDown see keys sent to a child field; the key tests
    // below rely on it.
    EXPECT_TRUE(AnteprimaTasti::Attiva(f.get()));
}

TEST_F(FinestraComune, SenzaColoreFinestraIControlliRestanoComeProgettati)
{
    // With no company the separator still goes in, giving "Prova - ". The window colour is already
    // 0 from SetUp.
    gsDescQore.clear();
    QorendaUtil::IniziaForm(f.get(), false, false, true, false);
    EXPECT_TRUE(ColoreBGR::Uguali(SfondoControllo::Leggi(f.get()), ColoreBGR::SistemaSfondoPulsante));
    EXPECT_TRUE(ColoreBGR::Uguali(SfondoControllo::Leggi(f->etichetta), ColoreBGR::SistemaSfondoPulsante));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Prova - "));
    // This function takes the company as an argument: the global is empty here, yet "Cassa 2"
    // appears.
    EXPECT_EQ(QorendaUtil::TitoloConDitta(QStringLiteral("Righe"), QStringLiteral("Cassa 2")),
              QStringLiteral("Righe - Cassa 2"));
}

TEST_F(FinestraComune, SolaLetturaDalParametroInOgniMaiuscola)
{
    // Expected modes: 0 read-only, 1 writable, 7 untouched. "/RO" must be found alone, before or
    // after other options and in any mix of case.
    const struct {
        QString param;
        bool verifica;
        int atteso;
    } casi[] = {
        {QStringLiteral("/RO"), true, 0},
        {QStringLiteral("/F frmVendulDett /ro"), true, 0},
        {QStringLiteral("/Ro /H aiuto.html"), true, 0},
        {QString(), true, 1},
        {QStringLiteral("/F frmVendulDett"), true, 1},
        {QStringLiteral("/RO"), false, 7}, // a window that does not ask keeps its own value
    };
    for (const auto &c : casi) {
        // A new window for each row, since loading writes the mode and the title: the 7 expected
        // in the last row would be lost on a reused one.
        FinestraProva w;
        w.osParam = c.param;
        QorendaUtil::IniziaForm(&w, false, c.verifica, true, false);
        EXPECT_EQ(w.oiAbilRW, c.atteso) << c.param.toStdString();
    }
}

TEST_F(FinestraComune, FinestraInSolaLetturaNonSalvaDaNessunaVia)
{
    Apri(true, QStringLiteral("/RO"));
    EXPECT_FALSE(QorendaUtil::ScritturaConsentita(f.get()));
    // Caught by hand instead of with EXPECT_THROW because the error number must be checked too.
    try {
        f->Salva();
        FAIL() << "salvataggio riuscito in sola lettura";
    } catch (const ErroreRT &e) {
        EXPECT_EQ(e.Numero(), CodiciErrore::SoloLettura);
    }
    // The toolbar's Save and its Alt key reach the same guard.
    EXPECT_THROW(f->ButtonComando(QStringLiteral("Salva")), ErroreRT);
    EXPECT_EQ(f->salvataggi, 0);
    // The list got the same mode from FineCaricaForm, so it is read-only along with its window.
    EXPECT_EQ(f->lista.abilRW, 0);

    // The opposite case: with a parameter lacking "/RO" the same Salva passes the guard and counts
    // 1, so the failures above come from the mode.
    FinestraProva scrivibile;
    scrivibile.osParam = QStringLiteral("/F frmVendulDett");
    QorendaUtil::IniziaForm(&scrivibile, false, true, true, false);
    EXPECT_NO_THROW(scrivibile.Salva());
    EXPECT_EQ(scrivibile.salvataggi, 1);
}

TEST_F(FinestraComune, AvvisoDiCaricamentoDallInizioAllaFine)
{
    // The notice shows the suite's version, from the menu.
    MenuDiProva menu(QStringLiteral("[Menu]\nId=MENU\n[Parametri]\nVersione=1.0\n"));
    ASSERT_TRUE(menu.Avviato()) << menu.Errore().toStdString();
    auto client = menu.NuovoClient();
    // The global is a plain pointer to an object owned by `client`. The earlier value is kept so
    // it can be put back before `client` is destroyed at the end of the test.
    MenuClient *prima = goMenuClient;
    goMenuClient = client.get();
    QorendaUtil::IniziaForm(f.get(), false, false, false, false);
    frmConn *avviso = frmConn::Istanza();
    ASSERT_NE(avviso, nullptr);
    EXPECT_TRUE(avviso->isVisible());
    EXPECT_EQ(avviso->windowTitle(), QStringLiteral("Caricamento maschera"));
    // The notice names the window by its bare title, "Prova", without the company.
    EXPECT_EQ(avviso->txtNomeDb->text(), QStringLiteral("Caricamento maschera Prova"));
    QorendaUtil::FineCaricaForm(f.get(), false, false, false);
    // Ending the load removes the notice altogether rather than just hiding it: no instance is
    // left.
    EXPECT_EQ(frmConn::Istanza(), nullptr);
    goMenuClient = prima;
}

TEST_F(FinestraComune, FineCaricamentoPassaModoERigheAllaLista)
{
    // "2" is the setting that opens the window maximized. The second half of the test uses "x",
    // which is no number and must leave the window at normal size.
    gsWindowState = QStringLiteral("2");
    f->conLista = true;
    f->osParam = QStringLiteral("/RO");
    QorendaUtil::IniziaForm(f.get(), true, true, true, true);
    QorendaUtil::FineCaricaForm(f.get(), true, true, true);
    EXPECT_EQ(f->lista.abilRW, 0);
    EXPECT_EQ(f->txtRiga->text(), QStringLiteral("3 / 10"));
    // Checked only for being positive, so the test does not depend on one exact value.
    EXPECT_GT(f->lista.parametri.value(QStringLiteral("RisVid")).toDouble(), 0.0);
    EXPECT_TRUE(f->lista.parametri.value(QStringLiteral("RisVidFatta")).toBool());
    EXPECT_TRUE(f->windowState() & Qt::WindowMaximized);

    FinestraProva normale;
    gsWindowState = QStringLiteral("x");
    QorendaUtil::FineCaricaForm(&normale, false, true, false);
    EXPECT_FALSE(normale.windowState() & Qt::WindowMaximized);
}

// --- focus colours ---------------------------------------------------------------------------

TEST_F(FinestraComune, ColoriDelFuocoRispettanoIlCampoInErrore)
{
    Apri();
    QLineEdit *a = f->campi[0], *b = f->campi[1];
    // The colour routines are called directly, so what is checked is their own rule and not the
    // delivery of focus events.
    QorendaUtil::ColoreGotFocus(a);
    EXPECT_TRUE(ColoreBGR::Uguali(SfondoControllo::Leggi(a), glColGotFocus));
    // The next field takes the colour away from the one left coloured.
    QorendaUtil::ColoreGotFocus(b);
    EXPECT_TRUE(ColoreBGR::Uguali(SfondoControllo::Leggi(a), glColLostFocus));
    EXPECT_TRUE(ColoreBGR::Uguali(SfondoControllo::Leggi(b), glColGotFocus));
    QorendaUtil::ColoreLostFocus(b);
    EXPECT_TRUE(ColoreBGR::Uguali(SfondoControllo::Leggi(b), glColLostFocus));
    // Fields inside a frame lose it too; a control whose name only starts so keeps it.
    auto *cornice = new QWidget(f.get());
    // Two levels below the window and added after loading, so the routine has to search the whole
    // tree at the time of the call. The upper-case name checks that case is ignored.
    auto *interno = new QLineEdit(new QWidget(cornice));
    interno->setObjectName(QStringLiteral("TXT"));
    auto *altro = new QLineEdit(cornice);
    altro->setObjectName(QStringLiteral("txtA"));
    for (QWidget *w : {static_cast<QWidget *>(interno), static_cast<QWidget *>(altro)})
        SfondoControllo::Imposta(w, glColGotFocus);
    QorendaUtil::ColoreGotFocus(a);
    EXPECT_TRUE(ColoreBGR::Uguali(SfondoControllo::Leggi(interno), glColLostFocus));
    EXPECT_TRUE(ColoreBGR::Uguali(SfondoControllo::Leggi(altro), glColGotFocus));
    EXPECT_TRUE(ColoreBGR::Uguali(SfondoControllo::Leggi(a), glColGotFocus));
    // Puts the field back to the normal colour before the error cases start.
    QorendaUtil::ColoreLostFocus(a);

    // A field in red stays red through focus changes unless forced.
    SfondoControllo::Imposta(a, glColErrore);
    // If either call ignored the error colour, the field would end up in the focus or the normal
    // colour. The single check after both therefore covers the two of them.
    QorendaUtil::ColoreGotFocus(a);
    QorendaUtil::ColoreLostFocus(a);
    EXPECT_TRUE(ColoreBGR::Uguali(SfondoControllo::Leggi(a), glColErrore));
    // The second argument forces the change, overriding the error colour.
    QorendaUtil::ColoreGotFocus(a, true);
    EXPECT_TRUE(ColoreBGR::Uguali(SfondoControllo::Leggi(a), glColGotFocus));
    SfondoControllo::Imposta(a, glColErrore);
    QorendaUtil::ColoreLostFocus(a, true);
    EXPECT_TRUE(ColoreBGR::Uguali(SfondoControllo::Leggi(a), glColLostFocus));
}

// Which fields lose a focus colour left on them when another field takes the focus: those of
// the window at any depth (a window of its own inside it included), named "txt" in any case;
// not a field of another window, nor a control named otherwise. The same with a focus colour
// that is a system colour, which every field never coloured reads too.
TEST_F(FinestraComune, IlColoreDelFuocoLasciaICampiDellaFinestra)
{
    Apri();
    const long primaGot = glColGotFocus, primaLost = glColLostFocus;
    // Two rounds: a plain colour, then the system colour that an untouched field reads. `mai`
    // keeps 0x80000005 in the first and turns 0x00C0C0 in the second, because there it looks just
    // like a field left coloured.
    for (const long colore : {0xFFFF80L, 0x80000005L}) {
        SCOPED_TRACE(colore);
        glColGotFocus = colore;
        // Differs from both focus colours, so a field that lost the focus colour can always be
        // told from one that kept it.
        glColLostFocus = 0x00C0C0;
        auto *cornice = new QWidget(f.get());
        auto *profondo = new QLineEdit(new QWidget(new QWidget(cornice)));
        profondo->setObjectName(QStringLiteral("txt"));
        // A window of its own on screen but still a child object of the form, so its fields count
        // as the form's.
        auto *dialogo = new QWidget(f.get(), Qt::Dialog);
        auto *nelDialogo = new QLineEdit(dialogo);
        nelDialogo->setObjectName(QStringLiteral("Txt"));
        auto *mai = new QLineEdit(cornice); // never coloured
        mai->setObjectName(QStringLiteral("txt"));
        // A line edit like the others, but named "lab": it keeps the colour, which shows that the
        // name decides and not the type.
        auto *etichetta = new QLineEdit(cornice);
        etichetta->setObjectName(QStringLiteral("lab"));
        // Has no parent, so its field lies outside the form's tree even though it carries the
        // right name.
        QWidget altra;
        auto *fuori = new QLineEdit(&altra);
        fuori->setObjectName(QStringLiteral("txt"));
        for (QWidget *w : {static_cast<QWidget *>(profondo), static_cast<QWidget *>(nelDialogo),
                           static_cast<QWidget *>(etichetta), static_cast<QWidget *>(fuori),
                           static_cast<QWidget *>(f->campi[1])})
            SfondoControllo::Imposta(w, glColGotFocus);
        QorendaUtil::ColoreGotFocus(f->campi[0]);
        const auto colore_ = [](const QWidget *w) { return SfondoControllo::Leggi(w); };
        EXPECT_TRUE(ColoreBGR::Uguali(colore_(f->campi[0]), glColGotFocus));
        EXPECT_TRUE(ColoreBGR::Uguali(colore_(f->campi[1]), glColLostFocus));
        EXPECT_TRUE(ColoreBGR::Uguali(colore_(profondo), glColLostFocus));
        EXPECT_TRUE(ColoreBGR::Uguali(colore_(nelDialogo), glColLostFocus));
        EXPECT_TRUE(ColoreBGR::Uguali(colore_(etichetta), glColGotFocus));
        EXPECT_TRUE(ColoreBGR::Uguali(colore_(fuori), glColGotFocus));
        // A field never coloured reads the system window colour: it loses the focus colour
        // only when that is the focus colour.
        EXPECT_TRUE(ColoreBGR::Uguali(colore_(mai), colore == 0x80000005L ? glColLostFocus : 0x80000005L));
        // Removes this round's frame and dialog with their fields, so the next round searches only
        // what it creates itself. `altra` goes out of scope on its own.
        delete cornice;
        delete dialogo;
        QorendaUtil::ColoreLostFocus(f->campi[0]);
    }
    glColGotFocus = primaGot;
    glColLostFocus = primaLost;
}

TEST_F(FinestraComune, ColoreFuocoUgualeANormaleNonToccaGliAltriCampi)
{
    Apri();
    // With the two colours equal, a field holding the focus colour cannot be told from a normal
    // one, so there is nothing to take away from the others.
    glColGotFocus = glColLostFocus = 0x123456;
    SfondoControllo::Imposta(f->campi[2], 0x123456);
    QorendaUtil::ColoreGotFocus(f->campi[0]);
    EXPECT_TRUE(ColoreBGR::Uguali(SfondoControllo::Leggi(f->campi[2]), 0x123456));
    EXPECT_TRUE(ColoreBGR::Uguali(SfondoControllo::Leggi(f->campi[0]), 0x123456));
}

// --- keys ------------------------------------------------------------------------------------

TEST_F(FinestraComune, InvioEShiftInvioSpostanoTraICampi)
{
    Apri();
    Premi(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(Fuoco(), f->campi[1]);
    // The keypad key has its own code, Key_Enter rather than Key_Return, and must move the focus
    // in the same way.
    Premi(Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r"));
    EXPECT_EQ(Fuoco(), f->campi[2]);
    Premi(Qt::Key_Return, Qt::ShiftModifier, QStringLiteral("\r"));
    EXPECT_EQ(Fuoco(), f->campi[1]);
    // The carriage return sent with the key must not end up in the text.
    EXPECT_TRUE(f->campi[1]->text().isEmpty());
}

TEST_F(FinestraComune, InvioNelleNoteVaACapoSalvoTestoTuttoSelezionato)
{
    Apri();
    f->note->setPlainText(QStringLiteral("riga"));
    f->note->setFocus();
    f->note->moveCursor(QTextCursor::End);
    Premi(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(Fuoco(), f->note);
    EXPECT_EQ(f->note->toPlainText(), QStringLiteral("riga\n"));

    // With everything selected, a normal Enter would replace the whole note with a line break.
    // Here the focus moves on and "riga\n" stays intact.
    f->note->selectAll();
    Premi(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_NE(Fuoco(), f->note);
    EXPECT_EQ(f->note->toPlainText(), QStringLiteral("riga\n"));

    // The grid keeps Enter to itself: the focus does not move.
    f->griglia->setFocus();
    Premi(Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    EXPECT_EQ(Fuoco(), f->griglia);
}

TEST_F(FinestraComune, PuntoDelTastierinoDiventaVirgolaSeRichiesto)
{
    // The comma needs all three conditions: the setting "S" in either case, the dot from the
    // keypad, and no Shift. Each of the last four rows breaks one of them and keeps the dot.
    const struct {
        QString impostazione;
        Qt::Key tasto;
        Qt::KeyboardModifiers m;
        QString atteso;
    } casi[] = {
        {QStringLiteral("S"), Qt::Key_Period, Qt::KeypadModifier, QStringLiteral("1,")},
        {QStringLiteral("s"), Qt::Key_Period, Qt::KeypadModifier, QStringLiteral("1,")},
        {QStringLiteral("N"), Qt::Key_Period, Qt::KeypadModifier, QStringLiteral("1.")},
        {QString(), Qt::Key_Period, Qt::KeypadModifier, QStringLiteral("1.")},
        {QStringLiteral("S"), Qt::Key_Period, Qt::NoModifier, QStringLiteral("1.")},
        {QStringLiteral("S"), Qt::Key_Period, Qt::KeypadModifier | Qt::ShiftModifier, QStringLiteral("1.")},
    };
    Apri();
    for (const auto &c : casi) {
        // Changed with the window already open: the setting is read at each key press and not just
        // at loading.
        gsTastierinoVirgola = c.impostazione;
        // setText leaves the cursor at the end, so the typed character lands after the "1".
        f->campi[0]->setText(QStringLiteral("1"));
        f->campi[0]->setFocus();
        Premi(c.tasto, c.m, QStringLiteral("."));
        EXPECT_EQ(f->campi[0]->text(), c.atteso) << c.impostazione.toStdString() << " " << int(c.m);
    }
    // Esc never reaches a field as a character.
    f->campi[0]->setText(QStringLiteral("1"));
    EXPECT_EQ(QorendaUtil::KeyPressComune(27), 0);
    Premi(Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    EXPECT_EQ(f->campi[0]->text(), QStringLiteral("1"));
}

// --- search and replace ------------------------------------------------------------------------

class CercaSostituisci : public FinestraComune {
protected:
    void SetUp() override
    {
        // The base SetUp must run first: it creates the window that Apri then loads and shows.
        FinestraComune::SetUp();
        Apri();
        // Positions used by the cases below: "alfa" starts at 0, "Alfa" at 10 and the last "alfa"
        // at 21.
        f->note->setPlainText(QStringLiteral("alfa beta Alfa gamma alfa"));
        f->note->setFocus();
        f->note->moveCursor(QTextCursor::Start);
        // Case-insensitive search (Ctrl+Alt and the mode key) for every case here.
        Premi(Qt::Key_Super_R, Qt::ControlModifier | Qt::AltModifier);
    }
    QString Selezione() const { return f->note->textCursor().selectedText(); }
    // The lower end of the selection, so the value is the same whichever way the search went.
    int InizioSelezione() const { return f->note->textCursor().selectionStart(); }
    const Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    const Qt::KeyboardModifiers ctrlAltShift = Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier;
};

TEST_F(CercaSostituisci, AvantiIndietroESuccessiva)
{
    QStringList domande;
    // Queued before the key press, because Premi does not return until the dialog has been closed.
    RispondiInOrdine({Scrivi(QStringLiteral("alfa"), &domande)});
    Premi(Qt::Key_F, ctrlAlt);
    EXPECT_EQ(domande, QStringList{QStringLiteral("Stringa da cercare")});
    // The search includes the cursor's own position: starting from 0 it finds the occurrence at 0.
    EXPECT_EQ(InizioSelezione(), 0);
    EXPECT_EQ(Selezione(), QStringLiteral("alfa"));

    // Next occurrence: not the one just found; case ignored.
    Premi(Qt::Key_PageDown, ctrlAlt);
    EXPECT_EQ(InizioSelezione(), 10);
    Premi(Qt::Key_PageDown, ctrlAlt);
    EXPECT_EQ(InizioSelezione(), 21);
    Premi(Qt::Key_PageUp, ctrlAlt);
    EXPECT_EQ(InizioSelezione(), 10);

    // Backwards from the end: the last occurrence.
    RispondiInOrdine({Scrivi(QStringLiteral("ALFA"))});
    // The selection is at 10, so a search back from there would give 0. Getting 21 shows that this
    // key starts from the end of the text.
    Premi(Qt::Key_F, ctrlAltShift);
    EXPECT_EQ(InizioSelezione(), 21);
    EXPECT_EQ(f->note->toPlainText(), QStringLiteral("alfa beta Alfa gamma alfa"));
}

TEST_F(CercaSostituisci, ConfrontoEsattoSaltaLeMaiuscoleDiverse)
{
    Premi(Qt::Key_Super_R, ctrlAltShift);
    RispondiInOrdine({Scrivi(QStringLiteral("Alfa"))});
    Premi(Qt::Key_F, ctrlAlt);
    // The "alfa" at 0 differs in case and is skipped, so the first exact match is at 10.
    EXPECT_EQ(InizioSelezione(), 10);
    // Returns to the case-insensitive mode that SetUp chose.
    Premi(Qt::Key_Super_R, ctrlAlt);
}

TEST_F(CercaSostituisci, TestoAssenteAvvisaELasciaIlTesto)
{
    QString avviso;
    // The replacement is asked, then the search finds nothing.
    RispondiInOrdine({Scrivi(QStringLiteral("delta")), Scrivi(QStringLiteral("x")), Ok(&avviso)});
    Premi(Qt::Key_S, ctrlAlt);
    EXPECT_EQ(avviso, QStringLiteral("Testo non trovato"));
    EXPECT_EQ(f->note->toPlainText(), QStringLiteral("alfa beta Alfa gamma alfa"));
}

TEST_F(CercaSostituisci, SostituisceLaSelezioneOLaPrimaOccorrenza)
{
    QStringList domande;
    // Nothing selected: the first occurrence is replaced and stays selected.
    RispondiInOrdine({Scrivi(QStringLiteral("alfa"), &domande), Scrivi(QStringLiteral("omega"), &domande)});
    Premi(Qt::Key_S, ctrlAlt);
    // Two questions in a fixed order, the text to find and then its replacement; the answers above
    // are queued to match.
    EXPECT_EQ(domande, (QStringList{QStringLiteral("Stringa da cercare"), QStringLiteral("Sostituire con")}));
    // "omega" is one letter longer than "alfa", so the later occurrences move from 10 and 21 to 11
    // and 22.
    EXPECT_EQ(f->note->toPlainText(), QStringLiteral("omega beta Alfa gamma alfa"));
    EXPECT_EQ(Selezione(), QStringLiteral("omega"));

    // Selection on an occurrence: replaced, then the next one is selected, not replaced.
    f->note->moveCursor(QTextCursor::Start);
    // No dialog is answered here: the key reuses the text of the last search.
    Premi(Qt::Key_PageDown, ctrlAlt);
    ASSERT_EQ(InizioSelezione(), 11);
    // Replaces with the remembered text, again without asking. The second replacement adds one
    // more letter, so the last "alfa" moves from 22 to 23.
    Premi(Qt::Key_PageDown, ctrlAltShift);
    EXPECT_EQ(f->note->toPlainText(), QStringLiteral("omega beta omega gamma alfa"));
    EXPECT_EQ(InizioSelezione(), 23);
    EXPECT_EQ(Selezione(), QStringLiteral("alfa"));
}

// --- page keys of list windows -------------------------------------------------------------------

TEST_F(FinestraComune, TastiPaginaDiventanoComandiDellaLista)
{
    Apri(true);
    // The letter's character code equals Qt's key code for it. The value must match the object
    // name of a toolbar action for the button to be found.
    f->lista.tasti[int('N')] = QStringLiteral("Nuovo");
    f->lista.tasti[int('S')] = QStringLiteral("Salva");
    // The focus is on a single-line field, which has no use for these keys, so they become list
    // commands: PageDown keeps its name and Up becomes "Precedente".
    Premi(Qt::Key_PageDown);
    Premi(Qt::Key_Up);
    Premi(Qt::Key_N, Qt::AltModifier);
    // Action 0 is Save, the first one added in the constructor.
    f->barra->actions().at(0)->setEnabled(false);
    Premi(Qt::Key_S, Qt::AltModifier); // button disabled: nothing
    // Four keys but three commands: Alt+S leaves no trace because its button is disabled.
    EXPECT_EQ(f->comandi, (QStringList{QStringLiteral("PageDown"), QStringLiteral("Precedente"), QStringLiteral("Nuovo")}));

    // In a note being edited the arrows move the caret, not the row.
    f->comandi.clear();
    // Two lines with the caret on the second, so Up has a line to move to: the block number goes
    // from 1 to 0 and no command is sent.
    f->note->setPlainText(QStringLiteral("a\nb"));
    f->note->setFocus();
    f->note->moveCursor(QTextCursor::End);
    Premi(Qt::Key_Up);
    EXPECT_TRUE(f->comandi.isEmpty());
    EXPECT_EQ(f->note->textCursor().blockNumber(), 0);
}

} // namespace

#include "finestra_comune_test.moc"

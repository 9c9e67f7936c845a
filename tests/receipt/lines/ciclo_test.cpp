// A receipt worked through its windows, offscreen over the test shop: "&Dettaglio" on the header
// opens the lines window over fresh rows, lines are typed, saved, inserted and deleted by keys
// and toolbar, the totals follow every change, and the lines go on to a footer of the tests'
// own and come back.
#include "receipt/lines/AmbienteRighe.h"
#include "platform/finestre/Forms.h"
#include "platform/dati/RecDat.h"
#include "receipt/lines/frmVendulDett.h"
#include "startup/Modali.h"
#include "startup/mainVendulini.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>
#include <QToolBar>

namespace {

// A footer window of the tests' own: it declares every value the header hands to a footer and
// keeps what its load found in them.
class PiedeDiProva : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool obRegDisAttivo MEMBER obRegDisAttivo)
    Q_PROPERTY(QString osCassaLoc MEMBER osCassaLoc)
    Q_PROPERTY(QString osKeySec MEMBER osKeySec)
    Q_PROPERTY(QString osParam MEMBER osParam)
    Q_PROPERTY(QString osCauMag MEMBER osCauMag)
    Q_PROPERTY(QString osDataRif MEMBER osDataRif)
    Q_PROPERTY(QString osIntest MEMBER osIntest)
    Q_PROPERTY(QString osIntTipo MEMBER osIntTipo)
    Q_PROPERTY(QString osIntRagSoc MEMBER osIntRagSoc)
    Q_PROPERTY(QString osIntRagSoc2 MEMBER osIntRagSoc2)
    Q_PROPERTY(QString osCategoria MEMBER osCategoria)
    Q_PROPERTY(QString osGruppoMer MEMBER osGruppoMer)
    Q_PROPERTY(QString osMastroMer MEMBER osMastroMer)
    Q_PROPERTY(QString osContoMer MEMBER osContoMer)
    Q_PROPERTY(QString osQualeImporto MEMBER osQualeImporto)
    Q_PROPERTY(QString osTabSconti MEMBER osTabSconti)
    Q_PROPERTY(QString osListino MEMBER osListino)
    Q_PROPERTY(QString osListIvato MEMBER osListIvato)
    Q_PROPERTY(QString osListSconto MEMBER osListSconto)
    Q_PROPERTY(QString osListModSconto MEMBER osListModSconto)
    Q_PROPERTY(QString osMoneta MEMBER osMoneta)
    Q_PROPERTY(QString osCambio MEMBER osCambio)
    Q_PROPERTY(QString osScontoClie MEMBER osScontoClie)
    Q_PROPERTY(QString osMagazzino MEMBER osMagazzino)
    Q_PROPERTY(QString osPrzIvato MEMBER osPrzIvato)
    Q_PROPERTY(int oiNumDecMon MEMBER oiNumDecMon)
    Q_PROPERTY(QString osNumDecMon MEMBER osNumDecMon)
    Q_PROPERTY(QString osNumDecMonPers MEMBER osNumDecMonPers)
    Q_PROPERTY(int oiNumDecMonGes MEMBER oiNumDecMonGes)
    Q_PROPERTY(QString osNumDecMonGes MEMBER osNumDecMonGes)
    Q_PROPERTY(QString osNumDecMonGesPers MEMBER osNumDecMonGesPers)
    Q_PROPERTY(QString osMonOper MEMBER osMonOper)
    Q_PROPERTY(double odAbbuono MEMBER odAbbuono)
    Q_PROPERTY(double odAcconto MEMBER odAcconto)
    Q_PROPERTY(bool obFattDett MEMBER obFattDett)
    Q_PROPERTY(bool obRegDromel MEMBER obRegDromel)
    Q_PROPERTY(QString osDromelNomeFile MEMBER osDromelNomeFile)
    Q_PROPERTY(bool obRegTrevalond MEMBER obRegTrevalond)
    Q_PROPERTY(QString osTrevalondNomeFile MEMBER osTrevalondNomeFile)
    Q_PROPERTY(QString osTrevalondNomePrg MEMBER osTrevalondNomePrg)
    Q_PROPERTY(QString osTrevalondNomePar MEMBER osTrevalondNomePar)
    Q_PROPERTY(QString osPdfNomeAutom MEMBER osPdfNomeAutom)
    Q_PROPERTY(QString osPdfNomeIni MEMBER osPdfNomeIni)
    Q_PROPERTY(QString osPdfNomeFin MEMBER osPdfNomeFin)
    Q_PROPERTY(QString osPdfNomeRiep MEMBER osPdfNomeRiep)
    Q_PROPERTY(QString osPdfNomeDoc MEMBER osPdfNomeDoc)
    Q_PROPERTY(QString osPdfRiepData MEMBER osPdfRiepData)
    Q_PROPERTY(QString osPdfNomeMostra MEMBER osPdfNomeMostra)
    Q_PROPERTY(bool obRaggrArtr MEMBER obRaggrArtr)

public:
    // The object name is the footer's own, frmVendulPiede, although the class is PiedeDiProva, so
    // a search by objectName finds this window under the name of the one it replaces.
    PiedeDiProva() { setObjectName(QStringLiteral("frmVendulPiede")); }
    Q_INVOKABLE void Form_Load()
    {
        // The count and the snapshot are taken together at load time. What is written to the
        // properties afterwards does not reach letti, so the tests judge what the footer had in
        // hand when it loaded.
        ++caricamenti;
        // The loop starts at propertyOffset(), the first property this class declares, so the
        // dozens inherited from QWidget (geometry, font and so on) stay out. A Q_PROPERTY added
        // above is collected without touching this code.
        for (int i = metaObject()->propertyOffset(); i < metaObject()->propertyCount(); ++i)
            letti.insert(QString::fromLatin1(metaObject()->property(i).name()), metaObject()->property(i).read(this));
    }
    // Each of these members backs the Q_PROPERTY of the same name through MEMBER. A new value of
    // the hand-over needs both the property line and the member, or the header's write finds
    // nothing declared.
    bool obRegDisAttivo = false, obFattDett = false, obRegDromel = false, obRegTrevalond = false, obRaggrArtr = false;
    // osCassaLoc starts as "?" because an empty string is a real answer of the header, for
    // register "0" and for an empty register. With an empty start, a value that was handed over
    // could not be told from one that was not.
    QString osCassaLoc = QStringLiteral("?"), osKeySec, osParam, osCauMag, osDataRif, osIntest, osIntTipo, osIntRagSoc,
            osIntRagSoc2, osCategoria, osGruppoMer, osMastroMer, osContoMer, osQualeImporto, osTabSconti, osListino,
            osListIvato, osListSconto, osListModSconto, osMoneta, osCambio, osScontoClie, osMagazzino, osPrzIvato,
            osNumDecMon, osNumDecMonPers, osNumDecMonGes, osNumDecMonGesPers, osMonOper, osDromelNomeFile,
            osTrevalondNomeFile, osTrevalondNomePrg, osTrevalondNomePar, osPdfNomeAutom, osPdfNomeIni, osPdfNomeFin,
            osPdfNomeRiep, osPdfNomeDoc, osPdfRiepData, osPdfNomeMostra;
    // No currency has -1 decimals, so a header that skipped these two would show up in the
    // comparison with its own miNumDecMon.
    int oiNumDecMon = -1, oiNumDecMonGes = -1;
    // The footer's own initial values, kept when the header sets none.
    double odAbbuono = -7, odAcconto = -8;
    // Stays 0 until Form_Load runs; a second load of the same window would make it 2, which the
    // test of the whole round trip would notice.
    int caricamenti = 0;
    // Property name to value, as found by Form_Load. It is empty while the footer has not loaded,
    // and it goes with the window, so a reference to it must not outlive the footer.
    QVariantMap letti;
};

// A footer that lacks one value of the hand-over.
class PiedeIncompleto : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool obRegDisAttivo MEMBER obRegDisAttivo)

public:
    // The single property declared here. For any other name of the hand-over QObject::setProperty
    // returns false, and the class has no Form_Load either; PiedeMancanteOIncompleto relies on the
    // first of these.
    bool obRegDisAttivo = false;
};

// Fixture of the whole cycle. Rows can be put in the database directly with Riga and Liv, or typed
// through the window with Scrivi and F10; Linee and Conta then read the tables back, so the tests
// compare what was really stored and not what the grid shows.
class Ciclo : public AmbienteFerramenta {
protected:
    // Registers a factory for the test footer, so that "Chiudi" in the lines window has somewhere
    // to go. A test that needs another footer, or none, registers its own over this one.
    void SetUp() override
    {
        AmbienteFerramenta::SetUp();
        // A skip or a fatal failure inside the base SetUp returns from that function alone, so it
        // has to be asked about here before going on with an environment that was not set up.
        if (IsSkipped() || HasFatalFailure())
            return;
        // The factory captures this fixture to store the window in piede. It must therefore be
        // taken out of mainVendulini before the fixture is destroyed, which TearDown does.
        mainVendulini::RegistraPiede([this]() -> QWidget * {
            auto *p = new PiedeDiProva;
            piede = p;
            return p;
        });
    }
    // Undoes the set-up in an order that matters: first the box handlers, then the footer factory,
    // then the environment underneath them.
    void TearDown() override
    {
        // Handlers given to Modali may hold references to local variables of the test body, and
        // those are already gone here, so this comes before anything that could still bring up a
        // box.
        Modali::Dimentica();
        // An empty function takes the place of the factory, whose captured fixture pointer is
        // about to become invalid.
        mainVendulini::RegistraPiede({});
        AmbienteRighe::TearDown();
    }
    // Tells the base class that the two footer classes of this file are windows to be closed. They
    // live in this unnamed namespace, so the base cannot name them itself; a further test window
    // class would have to be added here.
    bool DaChiudere(QWidget *w) const override
    {
        return qobject_cast<PiedeDiProva *>(w) || qobject_cast<PiedeIncompleto *>(w);
    }

    // A header whose head passes its checks.
    frmVendulTest *Testata(const QString &param = QString())
    {
        frmVendulTest *t = Apri(param);
        // The account is typed and left with Tab, so that the checks tied to leaving the field run
        // as they do for a user and fill in what depends on it.
        Digita(t->txt[30], QStringLiteral("0102001"));
        // Set without keyboard or focus. The warehouse must not be empty:
        // RitornoDalPiedeConControlliFalliti blanks this very field to make the header's checks
        // fail.
        t->txt[150]->setText(QStringLiteral("M1"));
        return t;
    }
    // Types into a field with real key events, so the handlers for focus, keys and leaving the
    // field all get their turn; setText would bypass them.
    static void Digita(QLineEdit *e, const QString &testo)
    {
        e->setFocus(Qt::TabFocusReason);
        e->selectAll();
        // Backspace clears the selected text on its own. Without it an empty testo would send no
        // key at all, and the old content would stay in the field.
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, testo);
        QTest::keyClick(e, Qt::Key_Tab);
    }
    // The lines window currently open, or null if there is none or it is of another class. Going
    // to the footer and back makes a new window, so the pointer has to be asked for again after
    // each such step.
    frmVendulDett *Righe(frmVendulTest *t) { return qobject_cast<frmVendulDett *>(t->FinestraDettaglio()); }
    // "&Dettaglio" pressed on the header; the lines window it opened.
    frmVendulDett *Dettaglio(frmVendulTest *t)
    {
        // click() goes through the button's own handler, the path that starts a receipt over fresh
        // rows. Tests that want rows seeded beforehand to survive call GestDettaglio(false)
        // instead.
        t->comDettaglio->click();
        return Righe(t);
    }
    // A line typed as the cashier types it: the article (its look-up runs as the field is
    // left), the quantity; the amount and the hidden values the pricing gives.
    static void Scrivi(frmVendulDett *w, const QString &articolo, const QString &qta, const QString &totale)
    {
        // The visible fields go first. The look-up of the article may fill in the unit, the
        // description and the account, and the steps below supply just what it left empty.
        ScriviRiga(w, articolo, qta, totale);
        w->txt(150)->setText(QStringLiteral("1"));
        // A unit given by the article look-up stands; "PZ" is a fallback, the same unit that Riga
        // stores.
        if (w->txt(140)->text().isEmpty())
            w->txt(140)->setText(QStringLiteral("PZ"));
        // The description is typed through the keyboard, and again only when the look-up left it
        // empty.
        if (w->txt(23)->text().isEmpty()) {
            w->txt(23)->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(w->txt(23), QStringLiteral("Riga"));
        }
        // The field keeps its dashes even when nothing is entered, so isEmpty() on the raw text
        // would not do: "  -  -    " becomes "" after remove and trimmed, while "04-01-0001"
        // becomes "04010001" and is left alone.
        if (w->txt(160)->text().remove(u'-').trimmed().isEmpty())
            w->txt(160)->setText(QStringLiteral("04-01-0001"));
    }
    // F10 on the line: saved, and a new line follows.
    static void F10(frmVendulDett *w) { QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_F10); }

    // The key under which the lines are stored. Linee, Conta, Riga and Liv use it whenever no
    // other user is named.
    QString Utente() { return goMenuClient->Utente(); }
    // The user's lines as "position:article" in position order.
    QString Linee(const QString &chi = QString())
    {
        RecDat rd;
        const QString h = rd.Apri(goDbase, gsNomeDb, QString(),
                                  QStringLiteral("SELECT RigDet, Articolo FROM VenduliniDett WHERE Utente = ") +
                                      FunzGen::LetteraleSql(chi.isEmpty() ? Utente() : chi) +
                                      QStringLiteral(" ORDER BY RigDet"),
                                  false, 4);
        QStringList out;
        for (; !rd.Fine(h); rd.Successivo(h))
            out << rd.LeggiCampo(h, "RigDet").toString() + u':' + rd.LeggiCampo(h, "Articolo").toString();
        // The handle is closed before the text is returned, so no read stays open on the table
        // while the test goes on writing to it.
        rd.Chiudi(h);
        return out.join(u' ');
    }
    // Number of rows a user has in a table. The table name goes into the statement as it is, since
    // an identifier cannot be passed as a quoted literal, so callers give constants; COUNT always
    // yields one row, hence no test for the end.
    long Conta(const char *tabella, const QString &chi = QString())
    {
        RecDat rd;
        const QString h = rd.Apri(goDbase, gsNomeDb, QString(),
                                  QStringLiteral("SELECT COUNT(*) AS N FROM ") + QString::fromLatin1(tabella) +
                                      QStringLiteral(" WHERE Utente = ") +
                                      FunzGen::LetteraleSql(chi.isEmpty() ? Utente() : chi),
                                  false, 4);
        const long n = FunzGen::ALong(rd.LeggiCampo(h, "N"));
        rd.Chiudi(h);
        return n;
    }
    // Stores a line straight in the database, without the window. Note the order of the arguments,
    // amount before quantity: Riga(1, "A4", 99, 9) is nine pieces for 99. The number n fills both
    // RigLiv and RigDet, because %2 occurs twice in the statement.
    void Riga(int n, const QString &articolo, double totale, double qta, const QString &tipo = QStringLiteral("A"),
              const QString &omaggio = QStringLiteral("N"), const QString &chi = QString())
    {
        Esegui(QStringLiteral("INSERT INTO VenduliniDett (Utente, RigLiv, RigDet, TipoRiga, Articolo, Descrizione, Qta, "
                              "ValTotale, Omaggio, UM, FatCon, GruppoVen, MastroVen, ContoVen) VALUES (%1, %2, %2, %3, %4, "
                              "'Riga', %5, %6, %7, 'PZ', 1, '04', '01', '0001')")
                   .arg(FunzGen::LetteraleSql(chi.isEmpty() ? Utente() : chi))
                   .arg(n)
                   .arg(FunzGen::LetteraleSql(tipo), FunzGen::LetteraleSql(articolo),
                        FunzGen::LetteraleSql(qta, FunzGen::TvDoppio), FunzGen::LetteraleSql(totale, FunzGen::TvDoppio),
                        FunzGen::LetteraleSql(omaggio)));
    }
    // Stores one level row, size S and colour ROSSO. It belongs to the line whose RigLiv equals
    // rigLiv; for lines made by Riga that is simply the line's number.
    void Liv(long rigLiv, const QString &chi = QString())
    {
        Esegui(QStringLiteral("INSERT INTO VenduliniLiv (Utente, RigLiv, Livello1, Livello2) VALUES (%1, %2, 'S', 'ROSSO')")
                   .arg(FunzGen::LetteraleSql(chi.isEmpty() ? Utente() : chi))
                   .arg(rigLiv));
    }
    // Finds a toolbar action by its object name, case included. An unknown name gives null, and
    // the callers use the result without asking, so the key must be one the toolbar really has.
    static QAction *Bottone(frmVendulDett *w, const char *k)
    {
        for (QAction *a : w->tolLinPag->actions())
            if (a->objectName() == QLatin1String(k))
                return a;
        return nullptr;
    }

    // The last footer made by the factory of SetUp. QPointer turns null when the window is
    // destroyed, so isNull() tells both that none was opened and that the earlier one is gone.
    QPointer<PiedeDiProva> piede;
};

// One long scenario in which every stage starts from the rows the previous one left: the amount
// goes 210, 217, 197, 160. A changed amount or an added line early on shifts all the figures after
// it.
TEST_P(Ciclo, UnoScontrinoDallaTestataAlPiedeEIndietro)
{
    // An earlier unfinished receipt of the same user, and another user's rows.
    Riga(1, QStringLiteral("A4"), 99, 9);
    Liv(1);
    // The rows of luigi are the control: opening the lines must clear the current user's leftovers
    // and must not touch these.
    Riga(1, QStringLiteral("A4"), 5, 1, QStringLiteral("A"), QStringLiteral("N"), QStringLiteral("luigi"));
    Liv(1, QStringLiteral("luigi"));

    // Here the header comes up through mainVendulini, as the program opens it, and not through
    // Apri. That needs a registered factory, which this test takes out again at its end.
    mainVendulini::RegistraTestata([] { return new frmVendulTest(); });
    mainVendulini::ApriForm(QStringLiteral("frmVendulTest"), 0, QStringLiteral("NUOVO 2"), QString(), QString(), QString());
    auto *t = qobject_cast<frmVendulTest *>(mainVendulini::Testata());
    ASSERT_NE(t, nullptr);
    Digita(t->txt[30], QStringLiteral("0102001"));
    t->txt[150]->setText(QStringLiteral("M1"));

    frmVendulDett *w = Dettaglio(t);
    ASSERT_NE(w, nullptr);
    // oiInDett tells where the receipt is: 1 while the lines window is open, 2 once it has gone on
    // to the footer, -1 when the header is idle again.
    EXPECT_EQ(t->oiInDett, 1);
    // The header is blocked by being disabled, not by a modal lines window, which is why both
    // facts are checked.
    EXPECT_FALSE(t->isEnabled());
    EXPECT_TRUE(w->isVisible());
    EXPECT_FALSE(w->isModal());
    // The leftover line of 99 and its level row are gone, so the totals below count from zero.
    EXPECT_EQ(Conta("VenduliniDett"), 0);
    EXPECT_EQ(Conta("VenduliniLiv"), 0);
    EXPECT_EQ(Conta("VenduliniDett", "luigi"), 1);
    EXPECT_EQ(Conta("VenduliniLiv", "luigi"), 1);
    // State 2 is a new line being entered, state 1 is browsing. Over an empty receipt the window
    // goes straight to entry, and the loop below can type at once.
    EXPECT_EQ(w->ogLinPag()->Stato(), 2);

    // Six lines typed, each saved with F10.
    const char *articoli[] = {"A1", "A2", "A1", "A2", "A1", "A2"};
    // Line i + 1 gets quantity i + 1 and amount 10 * (i + 1). The sums are 1 + … + 6 = 21 pieces
    // and 10 + … + 60 = 210, checked after the loop.
    for (int i = 0; i < 6; ++i) {
        Scrivi(w, QString::fromLatin1(articoli[i]), QString::number(i + 1), QString::number(10 * (i + 1)));
        ASSERT_EQ(w->txt(140)->text(), QStringLiteral("PZ")) << i << " stato=" << w->ogLinPag()->Stato() << " mostrato=" << w->miArtMostrato;
        F10(w);
        // A refused save leaves its reason in this panel, so an empty text says that F10 went
        // through.
        ASSERT_EQ(w->Pannelli.value("Messaggio")->text(), QString()) << i << " art=" << w->txt(20)->text().toStdString() << " um=" << w->txt(140)->text().toStdString() << " mostrato=" << w->miArtMostrato << " riga=" << w->txt(10)->text().toStdString();
        ASSERT_EQ(w->ogLinPag()->Stato(), 2) << i;
    }
    EXPECT_EQ(Linee(), QStringLiteral("1:A1 2:A2 3:A1 4:A2 5:A1 6:A2"));
    EXPECT_EQ(FunzGen::ANumero(w->Lab(280)->text()), 210);
    EXPECT_EQ(FunzGen::ANumero(w->Lab(285)->text()), 21);
    EXPECT_EQ(Ricontati(w), QStringLiteral("="));

    // Esc drops the empty new line; F10 on line 5 inserts before it.
    QTest::keyClick(w->txt(20), Qt::Key_Escape);
    EXPECT_EQ(w->ogLinPag()->Stato(), 1);
    VaiAllaRiga(w, 5);
    EXPECT_EQ(w->txt(10)->text(), QStringLiteral("5"));
    F10(w);
    EXPECT_EQ(w->ogLinPag()->Stato(), 2);
    // The position the new line will take. It equals the line the cursor was on, since the
    // insertion goes before it.
    EXPECT_EQ(w->miRigaIns, 5);
    Scrivi(w, QStringLiteral("A3"), QStringLiteral("2"), QStringLiteral("7"));
    F10(w);
    EXPECT_EQ(Linee(), QStringLiteral("1:A1 2:A2 3:A1 4:A2 5:A3 6:A1 7:A2"));
    // Pictures are written only when the environment variable names a folder; they play no part in
    // the result.
    if (qEnvironmentVariableIsSet("VENDULINI_PNG_DIR")) {
        w->grab().save(QDir(qEnvironmentVariable("VENDULINI_PNG_DIR")).filePath(QStringLiteral("righe.png")));
        t->grab().save(QDir(qEnvironmentVariable("VENDULINI_PNG_DIR")).filePath(QStringLiteral("testata_in_attesa.png")));
    }
    // 210 plus the 7 of the inserted line.
    EXPECT_EQ(FunzGen::ANumero(w->Lab(280)->text()), 217);
    // Saving with F10 opened yet another empty line. It has to be dropped before moving about the
    // grid for the deletions.
    QTest::keyClick(w->txt(20), Qt::Key_Escape);
    EXPECT_EQ(Ricontati(w), QStringLiteral("="));

    // One line deleted: the lines after it move up.
    VaiAllaRiga(w, 2);
    // ButtonComando answers with an empty text when the command went through; a refusal or failure
    // comes back as a non-empty one.
    EXPECT_EQ(w->ButtonComando(QStringLiteral("Cancella")).toString(), QString());
    EXPECT_EQ(Linee(), QStringLiteral("1:A1 2:A1 3:A2 4:A3 5:A1 6:A2"));
    EXPECT_EQ(Ricontati(w), QStringLiteral("="));
    EXPECT_EQ(FunzGen::ANumero(w->Lab(280)->text()), 197);

    // Two selected together: the rest numbered 1, 2, 3 … in their order.
    VaiAllaRiga(w, 1);
    QItemSelectionModel *sel = w->dbgRiga->selectionModel();
    sel->select(w->dbgRiga->model()->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    sel->select(w->dbgRiga->model()->index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    sel->select(w->dbgRiga->model()->index(0, 0), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    ASSERT_EQ(sel->selectedRows().size(), 2);
    EXPECT_EQ(w->ButtonComando(QStringLiteral("Cancella")).toString(), QString());
    EXPECT_EQ(Linee(), QStringLiteral("1:A1 2:A2 3:A1 4:A2"));
    EXPECT_EQ(Ricontati(w), QStringLiteral("="));
    // 197 less 30 and 7 leaves 160, that is 10 + 40 + 50 + 60.
    EXPECT_EQ(FunzGen::ANumero(w->Lab(280)->text()), 160);

    // "Chiudi": the footer of the tests opens with the header's values.
    QPointer<frmVendulDett> vecchia = w;
    EXPECT_EQ(w->ButtonComando(QStringLiteral("Chiudi")).toString(), QString());
    // A window given to deleteLater goes only when its DeferredDelete event is delivered, and no
    // event loop runs here to do that. After this line w no longer points to a window until it is
    // assigned again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(vecchia.isNull());
    ASSERT_FALSE(piede.isNull());
    EXPECT_EQ(piede->caricamenti, 1);
    EXPECT_TRUE(piede->isVisible());
    EXPECT_EQ(t->oiInDett, 2);
    EXPECT_EQ(mainVendulini::Piede(), piede.data());
    EXPECT_EQ(piede->letti.value("osIntest").toString(), t->Testo(30));
    EXPECT_EQ(piede->letti.value("osMagazzino").toString(), QStringLiteral("M1"));
    EXPECT_EQ(Linee(), QStringLiteral("1:A1 2:A2 3:A1 4:A2"));

    // "Torna al &Dettaglio": the same lines again, nothing deleted.
    piede->close();
    mainVendulini::TornaAlDettaglio();
    // This is a new window over the stored rows, so the grid and the totals checked next were
    // rebuilt from the database and not carried over.
    w = Righe(t);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(t->oiInDett, 1);
    EXPECT_EQ(w->dbgRiga->model()->rowCount(), 4);
    EXPECT_EQ(Linee(), QStringLiteral("1:A1 2:A2 3:A1 4:A2"));
    EXPECT_EQ(FunzGen::ANumero(w->Lab(280)->text()), 160);

    // "&Dettaglio" again while the lines are open does nothing.
    t->GestDettaglio(true);
    // The same window as before, and the four rows are still there: asking for fresh rows while
    // the lines are open must not clear the receipt being worked on.
    EXPECT_EQ(Righe(t), w);
    EXPECT_EQ(Conta("VenduliniDett"), 4);

    // What was opened through mainVendulini is put away by hand: first the factory, then the lines
    // window, and the header last because the lines window works on its behalf.
    mainVendulini::RegistraTestata({});
    t->setProperty("osNoOperUnload", QStringLiteral("N"));
    delete w;
    Forms::Scarica(t);
}

// The values the lines window receives, one by one, with the header's own edge cases.
TEST_P(Ciclo, ValoriPerLeRighe)
{
    // A null pointer in the three list fields means "whatever the header's Valori() holds",
    // whereas "" is a definite expectation of an empty value. cercaBase false demands that the
    // search in the base list be off; true lets the header's own flag decide.
    struct Caso {
        const char *nome;
        const char *listino;
        const char *listIvato, *listSconto, *listModSconto;
        bool cercaBase;
    };
    const Caso casi[] = {
        {"listinoVuoto", "", "S", "", "S", false},
        {"listinoBaseInMinuscolo", "l1", nullptr, nullptr, nullptr, false},
        {"altroListino", "L2", nullptr, nullptr, nullptr, true},
    };
    // Set before any header is opened, so that it is in place when the header reads its settings;
    // it must come out in osTabSconti of the lines window.
    Imposta(QStringLiteral("RegCassa.TabSconti"), QStringLiteral("TS1"));
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        frmVendulTest *t = Testata();
        // Put in as it stands, since the text has to arrive unchanged: "l1" is expected in
        // osListino in lower case, even though it is recognised as the base list.
        t->txt[110]->setText(QString::fromLatin1(c.listino));
        frmVendulDett *w = Dettaglio(t);
        ASSERT_NE(w, nullptr);
        // A reference into the header, so it shows the values as they are after the step to the
        // lines and is good for as long as t exists.
        const auto &v = t->Valori();
        EXPECT_EQ(w->osKeySec, t->osKeySec());
        EXPECT_EQ(w->osParam, t->osParam);
        EXPECT_EQ(w->osCauMag, t->Testo(20));
        EXPECT_EQ(w->osDataRif, t->Testo(10));
        EXPECT_EQ(w->osIntest, t->Testo(30));
        EXPECT_EQ(w->osIntTipo, QStringLiteral("3"));
        EXPECT_EQ(w->osIntRagSoc, t->lab[30]->text());
        EXPECT_EQ(w->osIntRagSoc2, t->lab[40]->text());
        EXPECT_EQ(w->osCategoria, v.msCategoria);
        EXPECT_EQ(w->osGruppoMer + w->osMastroMer + w->osContoMer, v.msGruppoMer + v.msMastroMer + v.msContoMer);
        EXPECT_EQ(w->osQualeImporto, QStringLiteral("L"));
        EXPECT_EQ(w->osTabSconti, QStringLiteral("TS1"));
        EXPECT_EQ(w->osListino, QString::fromLatin1(c.listino));
        EXPECT_EQ(w->osListIvato, c.listIvato ? QString::fromLatin1(c.listIvato) : v.msListIvato);
        // For the empty list the expectation here is "", which is not null, so the header's
        // msListSconto is not accepted in its place.
        EXPECT_EQ(w->osListSconto, c.listSconto ? QString::fromLatin1(c.listSconto) : v.msListSconto);
        EXPECT_EQ(w->osListModSconto, c.listModSconto ? QString::fromLatin1(c.listModSconto) : v.msListModSconto);
        // With "l1" this is false whatever the header says; with "L2" it equals mbCercaListBase.
        EXPECT_EQ(w->obCercaListBase, c.cercaBase && v.mbCercaListBase);
        EXPECT_EQ(w->osListBase, v.msListBase);
        EXPECT_EQ(w->osListBaseIvato, v.msListBaseIvato);
        EXPECT_EQ(w->osMoneta, t->Testo(130));
        EXPECT_EQ(w->osCambio, QStringLiteral("1"));
        EXPECT_EQ(w->osScontoClie, t->Testo(140));
        EXPECT_EQ(w->osMagazzino, QStringLiteral("M1"));
        EXPECT_EQ(w->osCauzAttNoSconti, v.msCauzAttNoSconti);
        EXPECT_EQ(w->osPrzIvato, t->Testo(120));
        EXPECT_EQ(w->oiNumDecMon, v.miNumDecMon);
        EXPECT_EQ(w->osNumDecMon, v.msNumDecMon);
        EXPECT_EQ(w->osNumDecMonPers, v.msNumDecMonPers);
        EXPECT_EQ(w->oiNumDecMonGes, v.miNumDecMonGes);
        EXPECT_EQ(w->osNumDecMonGes, v.msNumDecMonGes);
        EXPECT_EQ(w->osNumDecMonGesPers, v.msNumDecMonGesPers);
        EXPECT_EQ(w->osMonOper, v.msMonOper);
        EXPECT_EQ(w->obLivGestTab, v.mbLivGestTab);
        EXPECT_EQ(w->obLivelliInsGest, v.mbLivelliInsGest);
        EXPECT_EQ(w->obCodBarLostFocusSalva, v.mbCodBarLostFocusSalva);
        EXPECT_EQ(w->oiPosPicLiv, v.miPosPicLiv);
        EXPECT_EQ(w->osLiv1VertOriz, v.msLiv1VertOriz);
        EXPECT_EQ(w->oiCodBarLunArt, v.miCodBarLunArt);
        // Leaving without lines returns the header to idle.
        Modali::InSequenza({[](QWidget *m) {
            if (auto *b = qobject_cast<QMessageBox *>(m))
                b->button(QMessageBox::Ok)->click();
        }});
        w->ButtonComando(QStringLiteral("EsciNoSalva"));
        EXPECT_EQ(t->oiInDett, -1);
        EXPECT_TRUE(t->isEnabled());
    }
}

// The values the footer receives, one by one: register number, box unticked, the invoice-only values.
TEST_P(Ciclo, ValoriPerIlPiede)
{
    struct Caso {
        const char *nome;
        const char *cassa;
        bool registratore, raggruppa;
        const char *cassaLoc;
    };
    // A register of "0" counts as no register, just like an empty one: both reach the footer as
    // "", while "3" stays "3". The two tick boxes vary alongside, so each is seen both on and off.
    const Caso casi[] = {
        {"cassaZero", "0", true, false, ""},
        {"cassaVuota", "", false, true, ""},
        {"cassaTre", "3", true, true, "3"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        frmVendulTest *t = Testata();
        // The register number as loaded, not typed: the keyboard is in another field, so the
        // step to the lines leaves that one.
        t->txt[10]->setFocus(Qt::TabFocusReason);
        t->txt[170]->setText(QString::fromLatin1(c.cassa));
        t->che[160]->setChecked(c.registratore);
        t->che[200]->setChecked(c.raggruppa);
        frmVendulDett *w = Dettaglio(t);
        ASSERT_NE(w, nullptr);
        // One line is needed, because "Chiudi" refuses a receipt without any and the footer would
        // not open.
        Scrivi(w, QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("10"));
        F10(w);
        w->ButtonComando(QStringLiteral("Chiudi"));
        ASSERT_FALSE(piede.isNull());
        // This refers into the footer window itself, so it must not be read after the delete at
        // the end of the round.
        const QVariantMap &p = piede->letti;
        const auto &v = t->Valori();
        // The sense is turned round: the box says the register is in use, the property says it is
        // switched off, so a ticked box must arrive as false.
        EXPECT_EQ(p.value("obRegDisAttivo").toBool(), !c.registratore);
        EXPECT_EQ(p.value("osCassaLoc").toString(), QString::fromLatin1(c.cassaLoc));
        EXPECT_EQ(p.value("osKeySec").toString(), t->osKeySec());
        EXPECT_EQ(p.value("osCauMag").toString(), t->Testo(20));
        EXPECT_EQ(p.value("osDataRif").toString(), t->Testo(10));
        EXPECT_EQ(p.value("osIntTipo").toString(), QStringLiteral("3"));
        EXPECT_EQ(p.value("osIntRagSoc").toString(), t->lab[30]->text());
        EXPECT_EQ(p.value("osQualeImporto").toString(), QStringLiteral("L"));
        EXPECT_EQ(p.value("osCambio").toString(), QStringLiteral("1"));
        EXPECT_EQ(p.value("osMoneta").toString(), t->Testo(130));
        EXPECT_EQ(p.value("osPrzIvato").toString(), t->Testo(120));
        EXPECT_EQ(p.value("oiNumDecMon").toInt(), v.miNumDecMon);
        EXPECT_EQ(p.value("osMonOper").toString(), v.msMonOper);
        EXPECT_EQ(p.value("obFattDett").toBool(), false);
        EXPECT_EQ(p.value("odAbbuono").toDouble(), -7); // the footer's own
        EXPECT_EQ(p.value("odAcconto").toDouble(), -8);
        EXPECT_EQ(p.value("obRegDromel").toBool(), v.mbRegDromel);
        EXPECT_EQ(p.value("osPdfNomeMostra").toString(), v.msPdfNomeMostra);
        EXPECT_EQ(p.value("obRaggrArtr").toBool(), c.raggruppa);
        EXPECT_EQ(t->oiInDett, 2);
        // Deleting the footer sets piede to null, so the assertion in the next round can be met
        // only by a newly opened one.
        delete piede.data();
    }
    // The invoice path hands over its allowance and advance.
    frmVendulTest *t = Testata();
    // Called directly, without a lines window before it. The footer then finds 0 in both amounts
    // and not its own -7 and -8, which shows that the header wrote them.
    t->DopoGestDettaglio(true, true);
    ASSERT_FALSE(piede.isNull());
    EXPECT_EQ(piede->letti.value("odAbbuono").toDouble(), 0);
    EXPECT_EQ(piede->letti.value("odAcconto").toDouble(), 0);
    EXPECT_TRUE(piede->letti.value("obFattDett").toBool());
}

// Two ways for the footer to fail, with different outcomes: without any footer the lines window
// comes back at once, with an unsuitable one the header becomes usable again. In both the stored
// rows must survive.
TEST_P(Ciclo, PiedeMancanteOIncompleto)
{
    // No footer registered: the message, and the lines open again over the kept rows.
    mainVendulini::RegistraPiede({});
    frmVendulTest *t = Testata();
    frmVendulDett *w = Dettaglio(t);
    ASSERT_NE(w, nullptr);
    Scrivi(w, QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("10"));
    F10(w);
    QString testo;
    // The answer is arranged before the command, because the box runs inside ButtonComando and
    // would otherwise hold the test there.
    Modali::Rispondi(QStringLiteral("&Ok"), &testo);
    w->ButtonComando(QStringLiteral("Chiudi"));
    EXPECT_EQ(testo, QStringLiteral("La form richiesta e' inesistente"));
    frmVendulDett *w2 = Righe(t);
    ASSERT_NE(w2, nullptr);
    // A second window was opened over the same rows; the first was not simply shown again.
    EXPECT_NE(w2, w);
    EXPECT_EQ(t->oiInDett, 1);
    EXPECT_EQ(Linee(), QStringLiteral("1:A1"));

    // A footer that does not declare a value of the hand-over: an error, the header usable,
    // the rows kept for the next "&Dettaglio".
    mainVendulini::RegistraPiede([] { return new PiedeIncompleto; });
    Modali::Rispondi(QStringLiteral("&Ok"), &testo);
    w2->ButtonComando(QStringLiteral("Chiudi"));
    EXPECT_EQ(t->oiInDett, -1);
    EXPECT_TRUE(t->isEnabled());
    EXPECT_EQ(Linee(), QStringLiteral("1:A1"));
    frmVendulDett *w3 = Dettaglio(t);
    ASSERT_NE(w3, nullptr);
    EXPECT_EQ(Linee(), QStringLiteral("1:A1"));
    // The stored line appears in the new grid too, though this window was opened with the button
    // that otherwise starts from fresh rows.
    EXPECT_EQ(w3->dbgRiga->model()->rowCount(), 1);
}

// The way back from the footer repeats the header's checks. When they fail, the header must not
// stay blocked and the lines must not be lost.
TEST_P(Ciclo, RitornoDalPiedeConControlliFalliti)
{
    frmVendulTest *t = Testata();
    frmVendulDett *w = Dettaglio(t);
    Scrivi(w, QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("10"));
    F10(w);
    w->ButtonComando(QStringLiteral("Chiudi"));
    ASSERT_EQ(t->oiInDett, 2);
    // The warehouse went missing meanwhile: the check refuses the way back.
    t->txt[150]->setText(QString());
    Modali::Rispondi(QStringLiteral("&Ok"));
    // Takes the step back directly, without closing the footer first. A failed check leaves the
    // header at -1, not at 1 or 2.
    t->DopoGestPiede();
    EXPECT_EQ(t->oiInDett, -1);
    EXPECT_TRUE(t->isEnabled());
    EXPECT_EQ(Linee(), QStringLiteral("1:A1"));
    // Mended, the next "&Dettaglio" opens the same lines.
    t->txt[150]->setText(QStringLiteral("M1"));
    frmVendulDett *w2 = Dettaglio(t);
    ASSERT_NE(w2, nullptr);
    EXPECT_EQ(Linee(), QStringLiteral("1:A1"));
}

// With "/RO" even the "&Dettaglio" button, which normally clears the user's earlier rows, has to
// leave them alone.
TEST_P(Ciclo, SoloLettura)
{
    // Stored before the header opens, since a read-only window offers no way to type a line.
    Riga(1, QStringLiteral("A1"), 10, 1);
    frmVendulTest *t = Testata(QStringLiteral("/RO"));
    frmVendulDett *w = Dettaglio(t);
    ASSERT_NE(w, nullptr);
    // Nothing deleted, the window read-only.
    EXPECT_EQ(Linee(), QStringLiteral("1:A1"));
    EXPECT_EQ(w->oiAbilRW(), 0);
    // isVisibleTo asks whether the label would show with its window, so the answer does not depend
    // on the window being on screen.
    EXPECT_TRUE(w->Label1(28)->isVisibleTo(w));
    for (const char *k : {"Copia", "Taglia", "Incolla", "Inserisci"})
        EXPECT_FALSE(Bottone(w, k)->isVisible()) << k;
    // A picture to look at, when asked for.
    if (qEnvironmentVariableIsSet("VENDULINI_PNG_DIR"))
        w->grab().save(QDir(qEnvironmentVariable("VENDULINI_PNG_DIR")).filePath(QStringLiteral("righe_sola_lettura.png")));
    // F10 does nothing, "Chiudi" asks nothing and leaves the rows.
    QTest::keyClick(w->dbgRiga, Qt::Key_F10);
    // In a writable receipt F10 would open a new line and give state 2.
    EXPECT_EQ(w->ogLinPag()->Stato(), 1);
    w->ButtonComando(QStringLiteral("Chiudi"));
    // Straight back to idle: a read-only receipt does not go on to the footer, which would give 2.
    EXPECT_EQ(t->oiInDett, -1);
    EXPECT_EQ(Linee(), QStringLiteral("1:A1"));
}

// The same window is kept through all the refused exits, each starting from the state the last one
// left, until "Chiudi" finally goes on to the footer.
TEST_P(Ciclo, UscireDallaFinestra)
{
    frmVendulTest *t = Testata();
    frmVendulDett *w = Dettaglio(t);
    ASSERT_NE(w, nullptr);
    // No line: "Chiudi" refused.
    QString testo;
    Modali::Rispondi(QStringLiteral("&Ok"), &testo);
    w->ButtonComando(QStringLiteral("Chiudi"));
    EXPECT_EQ(testo, QStringLiteral("Impossibile confermare vendulino senza inserire nessun articolo"));
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(t->oiInDett, 1);
    Scrivi(w, QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("10"));
    F10(w);
    // After F10 an empty new line is open. It does not count as a pending change, so the question
    // below is about the exit and not about an unsaved line.
    ASSERT_EQ(w->ogLinPag()->VerModifiche(false), QString());
    // "EsciNoSalva" answered Cancel (the default): the window stays with its lines.
    bool annullaPredefinito = false;
    // Runs while the box is up, inside ButtonComando. The default button has to be read before the
    // click, since the box is finished afterwards.
    Modali::AllaProssima([&](QWidget *m) {
        auto *b = qobject_cast<QMessageBox *>(m);
        testo = Modali::Testo(m);
        annullaPredefinito = b && b->defaultButton() == b->button(QMessageBox::Cancel);
        if (b)
            b->button(QMessageBox::Cancel)->click();
    });
    w->ButtonComando(QStringLiteral("EsciNoSalva"));
    EXPECT_EQ(testo, QStringLiteral("Confermi Uscita SENZA SALVATAGGIO dei Dettagli"));
    EXPECT_TRUE(annullaPredefinito);
    EXPECT_TRUE(w->isVisible());
    // A cancelled exit must leave this flag set, as it was before the question.
    EXPECT_TRUE(w->mbSalvaUscita);
    EXPECT_EQ(Linee(), QStringLiteral("1:A1"));
    // Enter answers the same, as the keyboard gives it.
    {
        // Set when Enter really closed the box; the text alone would not tell that the key was
        // taken.
        bool chiuso = false;
        testo.clear();
        Modali::RispondiInvio(&testo, &chiuso);
        w->ButtonComando(QStringLiteral("EsciNoSalva"));
        Modali::Dimentica();
        EXPECT_TRUE(chiuso) << "Enter did not answer";
        EXPECT_EQ(testo, QStringLiteral("Confermi Uscita SENZA SALVATAGGIO dei Dettagli"));
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(Linee(), QStringLiteral("1:A1"));
    }
    // So does its Alt key, Alt+A ("Annulla"), the underlined letter of its caption.
    {
        bool premuto = false;
        Modali::AllaProssima([&premuto](QWidget *m) {
            premuto = Modali::PremiAlt(m, Qt::Key_A);
            // If no button took Alt+A, Cancel is pressed instead, so the test goes on to report
            // the failure and does not hang on an open box.
            if (auto *b = qobject_cast<QMessageBox *>(m); !premuto && b)
                b->button(QMessageBox::Cancel)->click();
        });
        w->ButtonComando(QStringLiteral("EsciNoSalva"));
        Modali::Dimentica();
        EXPECT_TRUE(premuto) << "no answer has Alt+A";
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(Linee(), QStringLiteral("1:A1"));
    }
    // Then "Chiudi" keeps the lines and goes on to the footer; the geometry goes back.
    w->resize(700, 500);
    w->ButtonComando(QStringLiteral("Chiudi"));
    EXPECT_EQ(t->oiInDett, 2);
    EXPECT_EQ(Linee(), QStringLiteral("1:A1"));
    // The width of the closed lines window was handed back to the header. The exact 700 is not
    // demanded, just that some width arrived.
    EXPECT_GT(t->olFormDettWidth, 0);
}

// The hooks as the component calls them while lines are saved and deleted.
TEST_P(Ciclo, ControlliDeiLivelli)
{
    frmVendulTest *t = Testata();
    frmVendulDett *w = Dettaglio(t);
    ASSERT_NE(w, nullptr);
    // A null messaggio stands for a line that is accepted: no box, and 0 as the result. Otherwise
    // it is the expected text of the box and of the message panel.
    struct Caso {
        const char *nome;
        const char *tipo;
        bool pannello;
        const char *liv1, *liv2, *prec1, *qta;
        const char *messaggio;
    };
    // The cases work in contrast. "" with "ROSSO" passes on a manual line (M) and is refused on an
    // article line (A); "~ç~" in the second level counts as not filled in; both levels empty are
    // refused only where an earlier value, here "M", would be blanked.
    const Caso casi[] = {
        {"rigaManuale", "M", true, "", "ROSSO", "", "1", nullptr},
        {"nessunLivello", "A", true, "", "~\u00e7~", "", "1", nullptr},
        {"parziale", "A", true, "S", "", "", "1", "Campi livello compilati parzialmente"},
        {"parzialeSecondo", "A", true, "", "ROSSO", "", "1", "Campi livello compilati parzialmente"},
        {"quantitaZeroPannelloNascosto", "A", false, "S", "ROSSO", "", "0", "Quantità obbligatoria se convilati i livelli"},
        {"sbiancato", "A", true, "", "", "M", "1", "Impossibile sbiancare il livello"},
        {"completo", "A", true, "S", "ROSSO", "S", "1", nullptr},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        w->txt(18)->setText(QString::fromLatin1(c.tipo));
        // Visibility is part of the input: a zero quantity with the levels filled is tried with
        // the panel hidden.
        w->picLivelli->setVisible(c.pannello);
        w->txt(21)->setText(QString::fromUtf8(c.liv1));
        w->txt(22)->setText(QString::fromUtf8(c.liv2));
        // The previous levels are set afresh for each case, since the window is shared by the
        // whole loop and would otherwise carry them over.
        w->msLiv1Prec = QString::fromLatin1(c.prec1);
        w->msLiv2Prec.clear();
        w->txt(30)->setText(QString::fromLatin1(c.qta));
        QString testo;
        if (c.messaggio)
            Modali::Rispondi(QStringLiteral("&Ok"), &testo);
        QVariant rit;
        QVariantList arr;
        // The hook answers 1 to stop the operation and 0 to let it go on; rit then names what
        // stopped it.
        EXPECT_EQ(w->PersLPaPri(LinPag::OpControllo, rit, arr), c.messaggio ? 1 : 0);
        if (c.messaggio) {
            EXPECT_EQ(testo, QString::fromUtf8(c.messaggio));
            EXPECT_EQ(rit.toString(), QStringLiteral("Livelli"));
            EXPECT_EQ(w->Pannelli.value("Messaggio")->text(), QString::fromUtf8(c.messaggio));
        }
    }
    // A level code that failed its look-up.
    w->txt(18)->setText("A");
    w->picLivelli->show();
    w->txt(21)->setText("X");
    w->txt(22)->setText("ROSSO");
    // Both levels are filled in, so completeness is no obstacle here. It is the error colour of
    // the field that tells the check of a code whose look-up failed.
    SfondoControllo::Imposta(w->txt(21), glColErrore);
    QString testo;
    Modali::Rispondi(QStringLiteral("&Ok"), &testo);
    QVariant rit;
    QVariantList arr;
    EXPECT_EQ(w->PersLPaPri(LinPag::OpControllo, rit, arr), 1);
    EXPECT_EQ(testo, QStringLiteral("Codice livello non valido"));
    // Pending changes: only the level fields tell.
    w->msLiv1Prec = "X";
    w->msLiv2Prec = "rosso";
    EXPECT_EQ(w->PersLPaPri(LinPag::OpVerModifiche, rit, arr), 0);
    w->txt(22)->setText("BLU");
    // rit may still hold the "Livelli" of the refused check above; emptied, it proves that the
    // next call sets it itself.
    rit.clear();
    EXPECT_EQ(w->PersLPaPri(LinPag::OpVerModifiche, rit, arr), 1);
    EXPECT_EQ(rit.toString(), QStringLiteral("Livelli"));
}

// The rows are seeded with one line of each kind, and the window is then opened over them to see
// which amounts count.
TEST_P(Ciclo, TotaliNumerazioneEOmaggi)
{
    Riga(1, QStringLiteral("A1"), 10, 1);
    Riga(2, QStringLiteral("A2"), 4, 2, QStringLiteral("A"), QStringLiteral("S"));
    Riga(3, QStringLiteral("A3"), 3, 1, QStringLiteral("M"));
    // A line of type D stays out of the totals despite its 100: the others, the gift marked "S"
    // included, make 10 + 4 + 3 = 17.
    Riga(4, QStringLiteral(""), 100, 1, QStringLiteral("D"));
    Liv(2);
    Liv(1);
    frmVendulTest *t = Apri(QStringLiteral(""));
    Digita(t->txt[30], QStringLiteral("0102001"));
    t->txt[150]->setText(QStringLiteral("M1"));
    // The rows stay: the lines window opened over them, as from the footer.
    t->GestDettaglio(false);
    frmVendulDett *w = Righe(t);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(FunzGen::ANumero(w->Lab(280)->text()), 17);

    // dopo is the running total after this case, so the order of the table matters: 17 - 10 + 15 =
    // 22, then 22 - 4 + 6 = 24, then 24 - 3 + 1 = 22.
    struct Caso {
        const char *nome;
        int riga;
        const char *qta, *totale, *articolo;
        double dopo;
    };
    const Caso casi[] = {
        {"esistenteDa10A15", 1, "1", "15", "A1", 22},
        {"omaggioContaAncheLui", 2, "2", "6", "A2", 24},
        {"rigaManuale", 3, "1", "1", "A3", 22},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        VaiAllaRiga(w, c.riga);
        w->txt(30)->setText(QString::fromLatin1(c.qta));
        w->txt(70)->setText(QString::fromLatin1(c.totale));
        EXPECT_EQ(w->ButtonComando(QStringLiteral("Salva")).toString(), QString());
        EXPECT_EQ(FunzGen::ANumero(w->Lab(280)->text()), c.dopo);
        EXPECT_EQ(Ricontati(w), QStringLiteral("="));
    }
    // An article changed on an existing line: its level rows go once the line is written.
    VaiAllaRiga(w, 1);
    w->txt(20)->setText(QStringLiteral("A4"));
    // The command is written in lower case on purpose; names are taken in any case, as "SALVA"
    // shows in ComandiDellaBarra.
    EXPECT_EQ(w->ButtonComando(QStringLiteral("salva")).toString(), QString());
    EXPECT_EQ(Conta("VenduliniLiv"), 1);
    // Deleting the gift line: its amount leaves the totals too, its level rows go.
    VaiAllaRiga(w, 2);
    EXPECT_EQ(w->ButtonComando(QStringLiteral("Cancella")).toString(), QString());
    EXPECT_EQ(Conta("VenduliniLiv"), 0);
    EXPECT_EQ(Ricontati(w), QStringLiteral("="));
    // The last entry is the D line, which has no article, moved up from 4 to 3.
    EXPECT_EQ(Linee(), QStringLiteral("1:A4 2:A3 3:"));
    // The quantity label keeps the quantity decimals after a deletion.
    EXPECT_EQ(w->Lab(285)->text(), FunzGen::FormatoNumero(2, giNumDecQta, QVariant(), false, QStringLiteral("#,###"),
                                                          QVariant(), QString(), QStringLiteral("^")));
}

// A save refused by the database has to leave rows, numbering, level rows and totals as they were,
// both for an inserted line and for a changed one.
TEST_P(Ciclo, ScritturaFallitaNonLasciaTracce)
{
    for (int i = 1; i <= 5; ++i)
        Riga(i, QStringLiteral("A1"), 10, 1);
    Liv(3);
    frmVendulTest *t = Testata();
    t->GestDettaglio(false);
    frmVendulDett *w = Righe(t);
    ASSERT_NE(w, nullptr);
    // Taken before anything fails, as the reference for both attempts.
    const QString totali = Totali(w);
    // Every write of article A2 fails in the database.
    if (GetParam() == TestSupport::Backend::SQLite)
        Esegui(QStringLiteral("CREATE TRIGGER NoA2 BEFORE INSERT ON VenduliniDett WHEN NEW.Articolo = 'A2' "
                              "BEGIN SELECT RAISE(ABORT, 'rifiutata'); END"));
    else {
        // PostgreSQL needs the trigger's body as a function, and one trigger can then serve both
        // INSERT and UPDATE.
        Esegui(QStringLiteral("CREATE FUNCTION NoA2() RETURNS trigger AS $$ BEGIN IF NEW.Articolo = 'A2' THEN "
                              "RAISE EXCEPTION 'rifiutata'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"));
        Esegui(QStringLiteral("CREATE TRIGGER NoA2 BEFORE INSERT OR UPDATE ON VenduliniDett FOR EACH ROW EXECUTE "
                              "FUNCTION NoA2()"));
    }
    // SQLite takes a single event per trigger, so updates need a second one. RAISE(ABORT) undoes
    // just the failing statement, so any renumbering already done for the insertion must be taken
    // back by the program.
    if (GetParam() == TestSupport::Backend::SQLite)
        Esegui(QStringLiteral("CREATE TRIGGER NoA2Mod BEFORE UPDATE ON VenduliniDett WHEN NEW.Articolo = 'A2' "
                              "BEGIN SELECT RAISE(ABORT, 'rifiutata'); END"));
    // A line inserted before line 3 that cannot be written.
    VaiAllaRiga(w, 3);
    F10(w);
    // The insertion has to be under way here, or the save below would be tried on an existing
    // line.
    ASSERT_EQ(w->ogLinPag()->Stato(), 2);
    Scrivi(w, QStringLiteral("A2"), QStringLiteral("1"), QStringLiteral("5"));
    Modali::Rispondi(QStringLiteral("&Ok"));
    EXPECT_NE(w->ButtonComando(QStringLiteral("Salva")).toString(), QString());
    EXPECT_EQ(Linee(), QStringLiteral("1:A1 2:A1 3:A1 4:A1 5:A1"));
    EXPECT_EQ(Totali(w), totali);
    // The line that could not be written has been given no number.
    EXPECT_EQ(w->txt(10)->text().trimmed(), QString());
    // An existing line changed to A2: its level rows stay, the totals too.
    Modali::Rispondi(QStringLiteral("&Sì"));
    // Throws away the rejected line, so that the second attempt starts from browsing with the five
    // stored rows.
    w->ButtonComando(QStringLiteral("Annulla"));
    VaiAllaRiga(w, 3);
    w->txt(20)->setText(QStringLiteral("A2"));
    w->txt(70)->setText(QStringLiteral("50"));
    Modali::Rispondi(QStringLiteral("&Ok"));
    EXPECT_NE(w->ButtonComando(QStringLiteral("Salva")).toString(), QString());
    EXPECT_EQ(Conta("VenduliniLiv"), 1);
    EXPECT_EQ(Totali(w), totali);
    EXPECT_EQ(Linee(), QStringLiteral("1:A1 2:A1 3:A1 4:A1 5:A1"));
}

// Runs the toolbar commands in both states, entry and browsing, since the same command behaves
// differently in each.
TEST_P(Ciclo, ComandiDellaBarra)
{
    frmVendulTest *t = Testata();
    frmVendulDett *w = Dettaglio(t);
    ASSERT_NE(w, nullptr);
    // A new line without article: "Manca il codice articolo", result "Articolo".
    QString testo;
    Modali::Rispondi(QStringLiteral("&Ok"), &testo);
    EXPECT_EQ(w->ButtonComando(QStringLiteral("Inserisci")).toString(), QStringLiteral("Articolo"));
    EXPECT_EQ(testo, QStringLiteral("Manca il codice articolo"));
    // "Salva" while entering: saved, and a new line after it.
    Scrivi(w, QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("10"));
    EXPECT_EQ(w->ButtonComando(QStringLiteral("Salva")).toString(), QString());
    EXPECT_EQ(w->ogLinPag()->Stato(), 2);
    EXPECT_EQ(w->miRigaIns, 2);
    EXPECT_EQ(w->txt(18)->text(), QStringLiteral("A"));
    EXPECT_EQ(w->miArtMostrato, -1);
    EXPECT_EQ(w->focusWidget(), w->txt(20));
    EXPECT_TRUE(Bottone(w, "Inserisci")->isEnabled());
    EXPECT_FALSE(Bottone(w, "Copia")->isEnabled());
    // Levels on an article without them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Emptied so that the comparison sees the text of the next box and not that of the previous
    // one.
    testo.clear();
    Modali::Rispondi(QStringLiteral("&Ok"), &testo);
    w->ButtonComando(QStringLiteral("Livelli"));
    EXPECT_EQ(testo, QStringLiteral("Articolo senza gestione livelli"));
    Modali::Rispondi(QStringLiteral("&Ok"), &testo);
    w->ButtonComando(QStringLiteral("LivelliCrea"));
    EXPECT_EQ(testo, QStringLiteral("Articolo senza gestione livelli"));
    // Browsing: "Salva" reaches the component as it is; the state stays 1.
    w->ButtonComando(QStringLiteral("Annulla"));
    EXPECT_EQ(w->ogLinPag()->Stato(), 1);
    EXPECT_TRUE(Bottone(w, "Copia")->isEnabled());
    EXPECT_FALSE(Bottone(w, "Incolla")->isEnabled());
    // Changes the existing line, so the save below has something to write while browsing; it must
    // not open a new line.
    w->txt(30)->setText(QStringLiteral("3"));
    EXPECT_EQ(w->ButtonComando(QStringLiteral("SALVA")).toString(), QString());
    EXPECT_EQ(w->ogLinPag()->Stato(), 1);
    EXPECT_FALSE(w->mbModoIns);
    // Insertion while browsing: the new line takes the shown number; the insertion position
    // is the current row, counted from 1.
    w->ButtonComando(QStringLiteral("Inserisci"));
    EXPECT_TRUE(w->mbModoIns);
    // The grid's current row is 0, which makes position 1.
    EXPECT_EQ(w->miRigaIns, 1);
    EXPECT_EQ(w->ogLinPag()->InsPrima(), 1);
    EXPECT_EQ(w->ogLinPag()->InsDopo(), 1);
    // An unknown position is handed as -1, and "Nuovo" still runs.
    w->ButtonComando(QStringLiteral("Annulla"));
    // Prepares by hand the situation CompletaInserisci has to deal with: an insertion under way
    // and, after clearCurrentIndex, no current row from which to work out the position.
    w->mbModoInsCom = true;
    w->ogLinPag()->EseguiComando(QStringLiteral("Nuovo"));
    w->dbgRiga->selectionModel()->clearCurrentIndex();
    QString chiave = QStringLiteral("Inserisci");
    w->CompletaInserisci(chiave);
    // The key is passed by reference, and the method replaces it with the command to be run next.
    EXPECT_EQ(chiave, QStringLiteral("Nuovo"));
    EXPECT_EQ(w->ogLinPag()->InsPrima(), -1);
    EXPECT_EQ(w->ogLinPag()->InsFondo(), -1);
    // The bookmark: set enables "VaiA", empty disables it.
    w->ImpostaOvfrmBookmark(QStringLiteral("1"));
    EXPECT_TRUE(Bottone(w, "VaiA")->isEnabled());
    w->ImpostaOvfrmBookmark(QString());
    EXPECT_FALSE(Bottone(w, "VaiA")->isEnabled());
    // Field properties for the component, the name in any case.
    EXPECT_EQ(w->ovField(999, QStringLiteral("TYPE")).toInt(), 10);
    // 999 is no column of the lines, so these are the fallback answers; the property name is
    // accepted in upper, lower or mixed case.
    EXPECT_EQ(w->ovField(999, QStringLiteral("fieldsize")).toInt(), 0);
    EXPECT_EQ(w->ovField(999, QStringLiteral("DataUpdatable")).toBool(), false);
    // A negative number would mean that the column was not found, and the checks below would then
    // read the fallback values.
    const int c = w->ogLinPag()->ColonnaNum(QStringLiteral("Qta"));
    ASSERT_GE(c, 0);
    // The name may come with its table in front: of "VenduliniDett.Qta" section keeps what follows
    // the last dot, and lower case evens out what the two databases return.
    EXPECT_EQ(w->ovField(c, QStringLiteral("NAME")).toString().section(u'.', -1).toLower(), QStringLiteral("qta"));
    EXPECT_EQ(w->ovField(c, QStringLiteral("name")), w->ovField(c, QStringLiteral("Name")));
}

// Arrow and page keys move between lines from a single-line field, but inside a note they belong
// to the text.
TEST_P(Ciclo, TastiNelleNote)
{
    for (int i = 1; i <= 3; ++i)
        Riga(i, QStringLiteral("A1"), 10, 1);
    frmVendulTest *t = Testata();
    t->GestDettaglio(false);
    frmVendulDett *w = Righe(t);
    ASSERT_NE(w, nullptr);
    VaiAllaRiga(w, 2);
    // The window in front, as the cashier has it: the field gets and leaves the focus.
    w->activateWindow();
    QCoreApplication::processEvents();
    // Without an active window the focus events would not arrive, and the key checks below would
    // mean nothing.
    ASSERT_TRUE(w->isActiveWindow());
    // Down in the quantity shows the next line; inside a note it stays in the note.
    w->txt(30)->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(w->ogLinPag()->VerModifiche(false), QString());
    QTest::keyClick(w->txt(30), Qt::Key_Down);
    EXPECT_EQ(w->txt(10)->text(), QStringLiteral("3")) << w->Pannelli.value("Messaggio")->text().toStdString();
    // The page must be in front first: a field on a hidden page does not receive the keyboard
    // focus.
    w->TasPagine->setCurrentIndex(1);
    w->Nota(830)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w->Nota(830), Qt::Key_Up);
    QTest::keyClick(w->Nota(830), Qt::Key_PageUp);
    EXPECT_EQ(w->txt(10)->text(), QStringLiteral("3"));
}

// Each test runs once per database backend, with the backend's name in the test's name;
// ScritturaFallitaNonLasciaTracce also reads the parameter to choose its trigger syntax.
INSTANTIATE_TEST_SUITE_P(Backend, Ciclo, testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

} // namespace

#include "ciclo_test.moc"

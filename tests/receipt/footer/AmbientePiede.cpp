/*
 * Brings the till to the point where the lines are done and the footer can open, then drives that
 * footer as a cashier would. SetUp fills the company's tables and the program's globals, registers
 * the functions that create the footer and the header, and opens a header. Apri then builds a
 * footer through the registered function, sets its properties and only afterwards loads and shows
 * it; Scrivi and Tab work its fields by focus and keys. The list of open forms is shared with the
 * program: Caricato looks a footer up in it and TearDown deletes what it still holds.
 */
#include "AmbientePiede.h"

#include "startup/Modali.h"
#include "startup/mainVendulini.h"

#include <QDir>
#include <QFile>
#include <QTest>

TestataDiProva::TestataDiProva()
{
    // The same name SetUp passes to ApriForm.
    setObjectName(QStringLiteral("frmVendulTest"));
    setWindowTitle(QStringLiteral("Emissione Vendulini"));
}

// The account 01, 05, 999 for suspended payments is one of the rows SetUp inserts in PianoConti.
// The user and the terminal return in the queries and file names of the tests, so a change here
// has to be followed there.
QString AmbientePiede::MenuIni()
{
    return QStringLiteral("[Menu]\nId=MENU\nUtente=mario\nTerminale=CASSA2\nDataLavoro=14/12/2026\n"
                          "[Parametri]\n"
                          "RegCassa.GruppoSospesi=01\nRegCassa.MastroSospesi=05\nRegCassa.ContoSospesi=999\n");
}

void AmbientePiede::SetUp()
{
    AmbienteDitta::SetUp();
    if (Interrotto())
        return;

    // Of the two accounts of type 3, one has both PartIva and CodFisc, the other CodFisc alone.
    Esegui(QStringLiteral(
        "INSERT INTO PianoConti (Gruppo, Mastro, Conto, Tipo, Descrizione, PartIva, CodFisc) VALUES "
        "('01', '05', '999', '1', 'Clienti sospesi', '', ''), "
        "('01', '06', '001', '1', 'Cassa', '', ''), "
        "('01', '02', '002', '3', 'Rossi', '01234567890', 'RSSMRA80A01H501U'), "
        "('01', '02', '003', '3', 'Bianchi', '', 'BNCLGU70B02F205X')"));
    // Every line of the user counts, whatever its kind; another user's rows never do.
    Esegui(QStringLiteral(
        "INSERT INTO VenduliniDett (Utente, RigLiv, RigDet, TipoRiga, Articolo, ValTotale) VALUES "
        "('mario', 1, 1, 'A', 'ART1', 50.25), ('mario', 2, 2, 'N', '', 20.05), "
        "('mario', 3, 3, 'M', 'MAN', 3.20), ('luigi', 1, 1, 'A', 'ART1', 100)"));
    Esegui(QStringLiteral("INSERT INTO VenduliniLiv (Utente, RigLiv, Livello1, Livello2, Qta, ValTotale) VALUES "
                          "('mario', 1, 'S', 'R', 1, 50.25), ('luigi', 1, 'M', 'B', 1, 100)"));

    ApriAiuti();

    ScriviIni(QString());
    gsFileIni2.clear();
    gsChiavePrg = QStringLiteral("VEN");
    gsCodLira = QStringLiteral("L.");
    gsCodEuro = QStringLiteral("Euro");
    gsOperCambio = QStringLiteral("/");
    // The fixed lira rate for one euro, as text with the decimal comma.
    gsCambioLiraEuro = QStringLiteral("1936,27");
    giNumDecLire = 0;
    giNumDecVet[1] = 2;
    gsFmtLire = QStringLiteral("#,##0");
    gsFmtLireB = QStringLiteral("#,###");
    gsFmtEuro = QStringLiteral("#,##0.00");
    gsFmtEuroB = QStringLiteral("#,###.##");
    QorendaUtil::DimenticaFasce();

    // These counters are static and would otherwise carry over from the test before.
    TestataDiProva::ritorni = 0;
    TestataDiProva::sbiancature = 0;
    mainVendulini::RegistraPiede([] { return new frmVendulPiede(); });
    // The function holds this fixture, so TearDown has to unregister it before the fixture goes.
    // Opening the header below brings the count to the 1 that NienteFatto expects.
    mainVendulini::RegistraTestata([this] {
        ++aperture;
        return new TestataDiProva();
    });
    mainVendulini::ApriForm(QStringLiteral("frmVendulTest"), -1, QStringLiteral("NUOVO 2"), QString(), QString(),
                            QString());
    testata = mainVendulini::Testata();
    ASSERT_TRUE(testata);
    testata->setEnabled(false); // as the lines window left it
}

void AmbientePiede::TearDown()
{
    for (QWidget *w : Forms::Elenco())
        delete w;
    // Forms closed with a deferred deletion are still waiting, since processEvents does not carry
    // it out. They go now, before the base class takes down the ground they stand on.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    mainVendulini::RegistraPiede({});
    mainVendulini::RegistraTestata({});
    AmbienteDitta::TearDown();
    gsFileIni.clear();
}

void AmbientePiede::ScriviIni(const QString &contenuto)
{
    gsFileIni = QDir(mIni.path()).filePath(QStringLiteral("qorwin.ini"));
    // The till's print settings when the test names none: the preview, as in the demo shop, so
    // that loading the footer on a machine without printers asks nothing.
    QString testo = contenuto;
    // A section written by the test is left as it is, whatever it contains. The line break before
    // the added one closes a last line that has none.
    if (!testo.contains(QStringLiteral("[Opzioni Stampa]"), Qt::CaseInsensitive))
        testo += QStringLiteral("\n[Opzioni Stampa]\nStaVid=1\n");
    QFile f(gsFileIni);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(testo.toUtf8());
}

// Counts one user's rows only: with the rows of SetUp, VenduliniDett gives 3 for mario and 1 for
// luigi.
long AmbientePiede::Righe(const QString &tabella, const QString &utente)
{
    RecDat rd;
    const QString h = rd.Apri(goDbase, gsNomeDb, QString(),
                              QStringLiteral("SELECT COUNT(*) AS N FROM ") + tabella + QStringLiteral(" WHERE Utente = ") +
                                  FunzGen::LetteraleSql(utente),
                              false, RecDat::Snapshot);
    const long n = FunzGen::ALong(rd.LeggiCampo(h, QStringLiteral("N")));
    rd.Chiudi(h);
    return n;
}

frmVendulPiede *AmbientePiede::Apri(const QVariantMap &valori)
{
    QVariantMap tutti{{QStringLiteral("osKeySec"), QStringLiteral("NUOVO 2")},
                      {QStringLiteral("osMoneta"), QStringLiteral("Euro")},
                      {QStringLiteral("oiNumDecMon"), 2},
                      {QStringLiteral("osNumDecMon"), QStringLiteral("#,##0.00")},
                      {QStringLiteral("oiNumDecMonGes"), 4},
                      {QStringLiteral("osCambio"), QStringLiteral("1")},
                      {QStringLiteral("osIntTipo"), QStringLiteral("3")},
                      {QStringLiteral("osDataRif"), QStringLiteral("14/12/2026")}};
    for (auto it = valori.begin(); it != valori.end(); ++it)
        tutti.insert(it.key(), it.value());
    auto *p = qobject_cast<frmVendulPiede *>(mainVendulini::CreaPiede());
    if (!p) {
        // ASSERT cannot be used in a function that returns a value, so the failure is recorded and
        // the caller gets null.
        ADD_FAILURE() << "no footer registered";
        return nullptr;
    }
    // setProperty returns false for a name the class does not declare, so a misspelt key fails the
    // test and does not pass unnoticed as a dynamic property.
    for (auto it = tutti.begin(); it != tutti.end(); ++it)
        EXPECT_TRUE(p->setProperty(it.key().toLatin1().constData(), it.value())) << it.key().toStdString();
    p->Carica();
    p->show();
    // Focus and keys need an active window, and the events run below let the showing and the
    // activation take effect.
    QApplication::setActiveWindow(p);
    p->activateWindow();
    QCoreApplication::processEvents();
    return p;
}

bool AmbientePiede::Caricato(const frmVendulPiede *p) const
{
    // Only the address is compared, so the form is not read. The cast merely fits the list's
    // element type.
    return Forms::Elenco().contains(const_cast<frmVendulPiede *>(p));
}

void AmbientePiede::Scrivi(QLineEdit *campo, const QString &testo)
{
    campo->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    campo->selectAll();
    // The old text is deleted and the new one typed key by key, so validators and key handlers
    // take part, which setText would bypass. An empty text just clears the field.
    QTest::keyClick(campo, Qt::Key_Backspace);
    QTest::keyClicks(campo, testo);
}

void AmbientePiede::Tab(QWidget *da)
{
    // Leaving the field sets off whatever it does on losing focus; Scrivi alone stays in it.
    QTest::keyClick(da, Qt::Key_Tab);
    QCoreApplication::processEvents();
}

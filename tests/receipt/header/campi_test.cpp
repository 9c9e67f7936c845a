// The header as the cashier drives it: typing into the fields, leaving them, the keys, the
// look-ups a changed code runs, and the checks before the lines.
#include "AmbienteTestata.h"
#include "startup/Modali.h"

#include <QLocalSocket>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTest>

namespace {

class Campi : public AmbienteTestata {
protected:
    QString Messaggio(frmVendulTest *f) { return f->panMessaggio->text(); }
};

TEST_P(Campi, ClienteNuovoPortaListinoScontoERischio)
{
    frmVendulTest *f = Apri();
    Digita(f, 30, QStringLiteral("0102002"));
    EXPECT_EQ(f->Testo(30), QStringLiteral("01-02-002"));
    EXPECT_EQ(f->lab[30]->text(), QStringLiteral("Rossi Mario Srl"));
    EXPECT_EQ(f->lab[70]->text(), QStringLiteral("IT RSSMRA")); // country's ISO code before the fiscal code
    EXPECT_EQ(f->lab[80]->text(), QStringLiteral("02 2"));
    EXPECT_EQ(f->Testo(110), QStringLiteral("L2"));
    EXPECT_EQ(f->lab[110]->text(), QStringLiteral("Rivenditori"));
    EXPECT_EQ(f->Valori().msListIvato, QStringLiteral("N"));
    EXPECT_EQ(f->Valori().msListSconto, QStringLiteral("5"));
    EXPECT_EQ(f->Testo(140), QStringLiteral("10+5"));
    EXPECT_EQ(f->lab[1650]->text(), QStringLiteral("S"));
    EXPECT_EQ(f->lab[1655]->text(), QStringLiteral("1500"));
    EXPECT_EQ(f->txtNote->toPlainText(), QStringLiteral("Paga a 30 giorni"));
    EXPECT_EQ(f->Valori().msCategoria, QStringLiteral("GROS"));
    EXPECT_TRUE(f->lab[90]->isHidden());
    EXPECT_EQ(f->Testo(130), QStringLiteral("Euro")); // the currency is not touched

    // A closed customer shows "Chiuso"; its VAT number wins over the fiscal code.
    Digita(f, 30, QStringLiteral("0102003"));
    EXPECT_FALSE(f->lab[90]->isHidden());
    EXPECT_EQ(f->lab[70]->text(), QStringLiteral("IT 0123"));
    EXPECT_EQ(f->Testo(110), QStringLiteral("L1"));

    // Emptied: labels cleared, discount emptied, the list back to the warehouse's main list.
    Digita(f, 30, QString());
    EXPECT_EQ(f->lab[30]->text(), QString());
    EXPECT_EQ(f->lab[70]->text(), QString());
    EXPECT_EQ(f->Testo(140), QString());
    EXPECT_TRUE(f->lab[90]->isHidden());
    EXPECT_EQ(f->Testo(110), QStringLiteral("L1"));
    EXPECT_EQ(f->Valori().msCategoria, QString());
}

TEST_P(Campi, ListinoDellaCassaPrimaDelPrincipale)
{
    Imposta(QStringLiteral("RegCassa.Listino"), QStringLiteral("LIRE"));
    frmVendulTest *f = Apri();
    EXPECT_EQ(f->Testo(110), QStringLiteral("LIRE"));
    Digita(f, 30, QStringLiteral("0102002"));
    EXPECT_EQ(f->Testo(110), QStringLiteral("L2"));
    Digita(f, 30, QString());
    EXPECT_EQ(f->Testo(110), QStringLiteral("LIRE"));
}

TEST_P(Campi, StessoCodiceSoloDescrizioni)
{
    frmVendulTest *f = Apri();
    Digita(f, 30, QStringLiteral("0102002"));
    // The cashier edits the discount and the list, then passes through the customer again.
    f->txt[140]->setText(QStringLiteral("7"));
    f->txt[110]->setText(QStringLiteral("L1"));
    Digita(f, 30, QStringLiteral("0102002"));
    EXPECT_EQ(f->Testo(140), QStringLiteral("7"));
    EXPECT_EQ(f->Testo(110), QStringLiteral("L1"));
    EXPECT_EQ(f->lab[30]->text(), QStringLiteral("Rossi Mario Srl"));
}

TEST_P(Campi, SoloMaiuscoleNonECambio)
{
    frmVendulTest *f = Apri();
    Digita(f, 110, QStringLiteral("l2"));
    EXPECT_EQ(f->Valori().msListSconto, QStringLiteral("5"));
    // "L2" again in other letters: no change, the list values stay as they are.
    f->txt[110]->setText(QStringLiteral("L2"));
    Digita(f, 110, QStringLiteral("L2"));
    EXPECT_EQ(f->Valori().msListSconto, QStringLiteral("5"));
    Esegui(QStringLiteral("UPDATE Listini SET Sconto = '9' WHERE Listino = 'L2'"));
    Digita(f, 110, QStringLiteral("l2"));
    EXPECT_EQ(f->Valori().msListSconto, QStringLiteral("5"));
    // A field that was red when it took the focus counts as changed with the same text.
    SfondoControllo::Imposta(f->txt[110], glColErrore);
    Digita(f, 110, QStringLiteral("l2"));
    EXPECT_EQ(f->Valori().msListSconto, QStringLiteral("9"));
}

TEST_P(Campi, MonetaDelListino)
{
    struct Caso {
        const char *moneta; // receipt currency
        const char *listino;
        bool rifiutato;
    };
    const Caso casi[] = {{"Euro", "L1", false},  {"Euro", "LIRE", false}, {"L.", "L1", false},
                         {"L.", "LIRE", false},  {"Euro", "LUSD", true},  {"Euro", "LNUL", true}};
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::string(c.moneta) + " " + c.listino);
        gsMoneta = QString::fromUtf8(c.moneta);
        frmVendulTest *f = Apri();
        f->panMessaggio->clear();
        Digita(f, 110, QString::fromUtf8(c.listino));
        EXPECT_EQ(Rosso(f->txt[110]), c.rifiutato);
        EXPECT_EQ(Messaggio(f), c.rifiutato ? QStringLiteral("Listino con moneta non valida") : QString());
    }
}

TEST_P(Campi, MonetaDelVendulinoSoloLireOEuro)
{
    gsMoneta = QStringLiteral("USD");
    frmVendulTest *f = Apri();
    EXPECT_TRUE(Rosso(f->txt[130]));
    // Its decimals and masks are not taken.
    EXPECT_EQ(f->Valori().miNumDecMon, 0);
    EXPECT_TRUE(f->Valori().msNumDecMon.isEmpty());
    gsMoneta = QStringLiteral("L.");
    frmVendulTest *g = Apri();
    EXPECT_FALSE(Rosso(g->txt[130]));
    EXPECT_EQ(g->Valori().msMonOper, QStringLiteral("*"));
    EXPECT_EQ(g->Valori().miNumDecMon, 0);
    EXPECT_FALSE(g->Valori().msNumDecMon.isEmpty());
}

TEST_P(Campi, CausaleDiOrdineRifiutata)
{
    struct Caso {
        const char *causale;
        bool rifiutata;
    };
    const Caso casi[] = {{"ORD", true}, {"IMP", true}, {"VEN", false}};
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.causale);
        frmVendulTest *f = Apri();
        f->panMessaggio->clear();
        Digita(f, 20, QString::fromUtf8(c.causale));
        EXPECT_EQ(Rosso(f->txt[20]), c.rifiutata);
        EXPECT_EQ(Messaggio(f), c.rifiutata ? QStringLiteral("Impossibile creare movimento per tipi movimenti Ordini")
                                            : QString());
    }
}

TEST_P(Campi, CausaleSenzaClienteSvuotaIlCliente)
{
    frmVendulTest *f = Apri();
    Digita(f, 20, QStringLiteral("NOC"));
    EXPECT_EQ(f->Testo(30), QString());
    EXPECT_EQ(f->lab[30]->text(), QString());
    // A customer under that reason turns red and nothing else changes.
    Digita(f, 30, QStringLiteral("0102002"));
    EXPECT_TRUE(Rosso(f->txt[30]));
    EXPECT_EQ(f->Testo(140), QString());
    // Back to a sale: the cash customer comes in again.
    f->txt[30]->clear();
    SfondoControllo::Imposta(f->txt[30], glColNormale);
    Digita(f, 20, QStringLiteral("VEN"));
    EXPECT_EQ(FunzGen::LeggiConto(f->Testo(30)), QStringLiteral("0102001"));
    EXPECT_EQ(f->lab[30]->text(), QStringLiteral("Cliente al banco"));
}

TEST_P(Campi, NumeroRegistratore)
{
    struct Caso {
        const char *numero;
        bool valido;
    };
    const Caso casi[] = {{"0", false}, {"-1", false}, {"5", false}, {"", false}, {"1", true}, {"4", true}};
    frmVendulTest *f = Apri();
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.numero);
        f->panMessaggio->clear();
        Digita(f, 170, QString::fromUtf8(c.numero));
        EXPECT_EQ(Rosso(f->txt[170]), !c.valido);
        EXPECT_EQ(f->comMemRegNum->isEnabled(), c.valido);
        EXPECT_EQ(Messaggio(f), c.valido ? QString() : QStringLiteral("Numero Registratore non valido"));
    }
}

TEST_P(Campi, ScontoCliente)
{
    frmVendulTest *f = Apri();
    Digita(f, 140, QStringLiteral("10+x"));
    EXPECT_TRUE(Rosso(f->txt[140]));
    EXPECT_EQ(Messaggio(f), QStringLiteral("Sconto non valido"));
    Digita(f, 140, QStringLiteral("10+5"));
    EXPECT_FALSE(Rosso(f->txt[140]));
}

TEST_P(Campi, MagazzinoDecodificatoOgniVolta)
{
    frmVendulTest *f = Apri();
    Esegui(QStringLiteral("UPDATE Magazzini SET Descrizione = 'Negozio centro' WHERE Magazzino = 'M1'"));
    Digita(f, 150, QStringLiteral("M1"));
    EXPECT_EQ(f->lab[150]->text(), QStringLiteral("Negozio centro"));
    Digita(f, 150, QStringLiteral("M9"));
    EXPECT_TRUE(Rosso(f->txt[150]));
}

TEST_P(Campi, ClienteInFormaModificabileAlFuoco)
{
    frmVendulTest *f = Apri();
    f->txt[30]->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(f->Testo(30), QStringLiteral("0102001"));
    QTest::keyClick(f->txt[30], Qt::Key_Tab);
    EXPECT_EQ(f->Testo(30), QStringLiteral("01-02-001"));
}

// A customer typed as the window shows it is taken as the code it shows; a text with dashes
// elsewhere is no code.
TEST_P(Campi, ClienteDigitatoComeLoMostraLaFinestra)
{
    frmVendulTest *f = Apri();
    Digita(f, 30, QStringLiteral("01-02-002"));
    EXPECT_EQ(f->Testo(30), QStringLiteral("01-02-002"));
    EXPECT_EQ(f->lab[30]->text(), QStringLiteral("Rossi Mario Srl"));
    EXPECT_FALSE(Rosso(f->txt[30]));
    Digita(f, 30, QStringLiteral("0-102002"));
    EXPECT_TRUE(Rosso(f->txt[30]));
    EXPECT_EQ(f->lab[30]->text(), QString());
}

TEST_P(Campi, DataDelVendulino)
{
    struct Caso {
        const char *nome;
        QDate ultima; // date of the receipts already totalled (year 100: none)
        const char *data;
        const char *messaggio; // nullptr: accepted
    };
    const QDate nessuna(100, 1, 1);
    const Caso casi[] = {
        {"dentroEsercizio", nessuna, "10/03/2026", nullptr},
        {"annoPrima", nessuna, "10/03/2025", nullptr},
        {"oltreAnnoPrima", nessuna, "10/03/2024", "Data con anno non valido per il magazzino"},
        {"oltreAnnoDopo", nessuna, "02/01/2028", "Data con anno non valido per il magazzino"},
        {"giornoTotalizzato", QDate(2026, 12, 13), "13/12/2026", nullptr},
        {"giornoPrima", QDate(2026, 12, 13), "12/12/2026", "Data Minore dell'ultima emissione (13/12/2026)"},
        {"giornoDopo", QDate(2026, 12, 13), "14/12/2026", "Non è stata fatta la chiusura serale del 13/12/2026"},
        {"nonUnaData", nessuna, "32/13/2026", "Data non valida"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        gtDataUltChiusura = nessuna;
        frmVendulTest *f = Apri();
        gtDataUltChiusura = c.ultima;
        f->panMessaggio->clear();
        Digita(f, 10, QString::fromUtf8(c.data));
        EXPECT_EQ(Rosso(f->txt[10]), c.messaggio != nullptr);
        EXPECT_EQ(Messaggio(f), c.messaggio ? QString::fromUtf8(c.messaggio) : QString());
    }
}

// Every red field says why while it is red, in the words of its caption: the message line
// after the leave, and the box of the step to the lines with the field's reason.
TEST_P(Campi, OgniCampoRossoDiceIlPerche)
{
    struct Caso {
        int campo;
        const char *digitato;
        const char *motivo;
    };
    const Caso casi[] = {
        {20, "ZZZ", "Codice Causale Magazzino inesistente o non ammesso: ZZZ"},
        {30, "0102999", "Codice Cliente inesistente o non ammesso: 01-02-999"},
        {110, "ZZ", "Codice Listino inesistente o non ammesso: ZZ"},
        {150, "ZZ", "Codice Mag.Movimentato inesistente o non ammesso: ZZ"},
        {10, "31/02/2026", "Data non valida"},
        {140, "1++", "Sconto non valido"},
        {170, "9", "Numero Registratore non valido"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.digitato);
        frmVendulTest *f = Apri();
        f->panMessaggio->clear();
        Digita(f, c.campo, QString::fromLatin1(c.digitato));
        EXPECT_TRUE(Rosso(f->txt[c.campo]));
        EXPECT_EQ(Messaggio(f), QString::fromLatin1(c.motivo));
        QString testo;
        Modali::Rispondi(QStringLiteral("&Ok"), &testo);
        f->comDettaglio->click();
        QCoreApplication::processEvents();
        Modali::Dimentica();
        EXPECT_EQ(testo, QStringLiteral("Ci sono dei dati non validi\r\n") + QString::fromLatin1(c.motivo));
        EXPECT_EQ(f->FinestraDettaglio(), nullptr);
    }
}

// A reason goes from the message line and the status pane with its field's mending: a date
// that is none, then a date (Tab then leads to a check box, which describes nothing); a causal
// that is none, then the shop's.
TEST_P(Campi, IlPercheVaConIlCampoRisanato)
{
    struct Caso {
        int campo;
        const char *sbagliato, *giusto;
    };
    const Caso casi[] = {{10, "31/02/2026", "10/03/2026"}, {20, "ZZZ", "VEN"}, {110, "ZZ", "L1"}};
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.sbagliato);
        frmVendulTest *f = Apri();
        f->panMessaggio->clear();
        Digita(f, c.campo, QString::fromLatin1(c.sbagliato));
        ASSERT_TRUE(Rosso(f->txt[c.campo]));
        EXPECT_FALSE(Messaggio(f).isEmpty());
        Digita(f, c.campo, QString::fromLatin1(c.giusto));
        EXPECT_FALSE(Rosso(f->txt[c.campo]));
        EXPECT_EQ(Messaggio(f), QString());
        // Nor does the status pane, which described the field as it was entered, keep it.
        EXPECT_EQ(f->panDescrCampo->text(), QString());
    }
}

// The box of the step to the lines names every red field, not only the first.
TEST_P(Campi, IlBoxNominaOgniCampoRosso)
{
    frmVendulTest *f = Apri();
    Digita(f, 20, QStringLiteral("ZZZ"));
    Digita(f, 30, QStringLiteral("0102999"));
    Digita(f, 150, QStringLiteral("ZZ"));
    QString testo;
    Modali::Rispondi(QStringLiteral("&Ok"), &testo);
    f->comDettaglio->click();
    QCoreApplication::processEvents();
    Modali::Dimentica();
    EXPECT_EQ(testo, QStringLiteral("Ci sono dei dati non validi\r\n"
                                    "Codice Causale Magazzino inesistente o non ammesso: ZZZ\r\n"
                                    "Codice Cliente inesistente o non ammesso: 01-02-999\r\n"
                                    "Codice Mag.Movimentato inesistente o non ammesso: ZZ"));
    EXPECT_EQ(f->FinestraDettaglio(), nullptr);
    EXPECT_EQ(f->focusWidget(), f->txt[20]);
}

TEST_P(Campi, DataAllApertura)
{
    // The working date is the 14th; receipts of the 13th are totalled and not closed.
    gtDataUltChiusura = QDate(2026, 12, 13);
    frmVendulTest *f = Apri();
    EXPECT_TRUE(Rosso(f->txt[10]));
    EXPECT_EQ(Messaggio(f), QStringLiteral("Non è stata fatta la chiusura serale del 13/12/2026"));
    // A red field stops the step to the lines, which focuses it.
    QString testo;
    Modali::Rispondi(QStringLiteral("&Ok"), &testo);
    f->comDettaglio->click();
    // With the field's reason on a second line.
    EXPECT_EQ(testo, QStringLiteral("Ci sono dei dati non validi\r\nNon è stata fatta la chiusura serale del 13/12/2026"));
    EXPECT_EQ(f->focusWidget(), f->txt[10]);
}

// Alt+D pressed in the customer's field just typed, as a keyboard sends it: the field is left
// before the lines open, as F10 leaves it, so the customer's code is formatted and brings its
// price list and discount; a code that is no customer stops the step there.
TEST_P(Campi, AltDLasciaIlCampoPrimaDelleRighe)
{
    struct Caso {
        const char *nome, *digitato;
        bool righe;
        const char *cliente, *listino;
    };
    const Caso casi[] = {
        {"customer typed", "0102002", true, "01-02-002", "L2"},
        {"no such customer", "0102999", false, nullptr, nullptr},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        frmVendulTest *f = Apri();
        QApplication::setActiveWindow(f);
        QLineEdit *t = f->txt[30];
        t->setFocus(Qt::TabFocusReason);
        t->selectAll();
        QTest::keyClick(t, Qt::Key_Backspace);
        QTest::keyClicks(t, QString::fromLatin1(c.digitato));
        QString testo;
        if (!c.righe)
            Modali::Rispondi(QStringLiteral("&Ok"), &testo);
        // Through the window system, where access keys are found.
        QTest::keyClick(f->windowHandle(), Qt::Key_D, Qt::AltModifier);
        QTRY_VERIFY_WITH_TIMEOUT(c.righe ? f->FinestraDettaglio() != nullptr : !testo.isEmpty(), 5000);
        if (c.righe) {
            EXPECT_EQ(f->Testo(30), QString::fromLatin1(c.cliente));
            EXPECT_EQ(f->Testo(110), QString::fromLatin1(c.listino));
            EXPECT_EQ(f->Testo(140), QStringLiteral("10+5"));
            delete f->FinestraDettaglio();
        } else {
            EXPECT_EQ(testo, QStringLiteral("Ci sono dei dati non validi\r\nCodice Cliente inesistente o non ammesso: 01-02-999"));
            EXPECT_EQ(f->FinestraDettaglio(), nullptr);
            EXPECT_EQ(f->focusWidget(), t);
        }
    }
}

// F10 or Alt+D while the field being left cannot be checked (a table it reads unreadable, as
// with the database down): its check says so in one box and the lines do not open; nothing
// more is said for the same key. Both ways a check fails: the error it raises, and the one it
// says itself (the overdue payments the date's check reads).
TEST_P(Campi, UnControlloDiUscitaFallitoFermaIlPassoConUnSoloMessaggio)
{
    struct Caso {
        const char *nome;
        int campo;
        const char *digitato; // typed into the field before the key (nullptr: only entered)
        const char *tabella;  // made unreadable
        bool altD;
    };
    const Caso casi[] = {
        {"date, payments unreadable, F10", 10, nullptr, "Scadenze", false},
        {"date, payments unreadable, Alt+D", 10, nullptr, "Scadenze", true},
        {"customer, accounts unreadable, F10", 30, "0102002", "PianoConti", false},
        {"customer, accounts unreadable, Alt+D", 30, "0102002", "PianoConti", true},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        frmVendulTest *f = Apri();
        QApplication::setActiveWindow(f);
        Digita(f, 30, QStringLiteral("0102001"));
        QLineEdit *t = f->txt[c.campo];
        t->setFocus(Qt::TabFocusReason);
        if (c.digitato) {
            t->selectAll();
            QTest::keyClick(t, Qt::Key_Backspace);
            QTest::keyClicks(t, QString::fromLatin1(c.digitato));
        }
        const QString tabella = QString::fromLatin1(c.tabella);
        Esegui(QStringLiteral("ALTER TABLE %1 RENAME TO %1Via").arg(tabella));
        QStringList testi;
        auto ok = [](QWidget *m) { Modali::Premi(m, QStringLiteral("&Ok")); };
        Modali::InSequenza({ok, ok}, &testi);
        if (c.altD)
            QTest::keyClick(f->windowHandle(), Qt::Key_D, Qt::AltModifier);
        else
            QTest::keyClick(t, Qt::Key_F10);
        QTRY_VERIFY_WITH_TIMEOUT(!testi.isEmpty(), 5000);
        QCoreApplication::processEvents();
        Modali::Dimentica();
        Esegui(QStringLiteral("ALTER TABLE %1Via RENAME TO %1").arg(tabella));
        EXPECT_EQ(testi.size(), 1) << testi.join(u'|').toStdString();
        EXPECT_TRUE(testi.value(0).contains(tabella)) << testi.value(0).toStdString();
        EXPECT_EQ(f->FinestraDettaglio(), nullptr);
        delete f->FinestraDettaglio();
    }
}

// The menu gone while the header is open (its link dropped): F10 from the date, whose check
// reads the stock year from the menu, says in one box that the menu has gone and what to do.
// The date is not refused for it, and the lines do not open.
TEST_P(Campi, MenuSparitoAlControlloDellaDataNonRifiutaLaData)
{
    frmVendulTest *f = Apri();
    QApplication::setActiveWindow(f);
    f->txt[10]->setFocus(Qt::TabFocusReason);
    f->panMessaggio->clear();
    menu.Esegui([](MenuStandIn &m) {
        for (QLocalSocket *s : m.findChildren<QLocalSocket *>())
            s->disconnectFromServer();
    });
    QStringList testi;
    auto ok = [](QWidget *m) { Modali::Premi(m, QStringLiteral("&Ok")); };
    Modali::InSequenza({ok, ok}, &testi);
    QTest::keyClick(f->txt[10], Qt::Key_F10);
    QTRY_VERIFY_WITH_TIMEOUT(!testi.isEmpty(), 5000);
    QCoreApplication::processEvents();
    Modali::Dimentica();
    EXPECT_EQ(testi, QStringList{QStringLiteral("Errore(462): Il menu principale non è più in esecuzione: il "
                                                "collegamento si è interrotto (LeggiPar).\nChiudere Vendulini e "
                                                "avviarlo di nuovo dal menu principale.")});
    EXPECT_FALSE(Rosso(f->txt[10]));
    EXPECT_EQ(Messaggio(f), QString());
    EXPECT_EQ(f->FinestraDettaglio(), nullptr);
}

TEST_P(Campi, ControlliPrimaDelleRighe)
{
    struct Caso {
        const char *nome;
        const char *causale;
        const char *cliente, *magazzino;
        bool messaggio;
        int fuoco;
    };
    const Caso casi[] = {
        {"clienteEMagazzinoVuoti", "VEN", "", "", true, 30},
        {"senzaClienteConCausaleN", "NOC", "", "", true, 150},
        {"senzaClienteCausaleNMagazzino", "NOC", "", "M1", false, -1},
        {"tuttoPresente", "VEN", "0102001", "M1", false, -1},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        frmVendulTest *f = Apri();
        Digita(f, 20, QString::fromUtf8(c.causale));
        f->txt[30]->setText(QString::fromUtf8(c.cliente));
        if (*c.cliente)
            Digita(f, 30, QString::fromUtf8(c.cliente));
        f->txt[150]->setText(QString::fromUtf8(c.magazzino));
        SfondoControllo::Imposta(f->txt[150], glColNormale);
        f->TasPagine->setCurrentIndex(1); // the warehouse sits on the page behind
        QString testo;
        if (c.messaggio)
            Modali::Rispondi(QStringLiteral("&Ok"), &testo);
        EXPECT_EQ(f->ControlliMask(), !c.messaggio);
        if (c.messaggio) {
            EXPECT_EQ(testo, QStringLiteral("Manca un dato obbligatorio"));
            EXPECT_EQ(f->focusWidget(), f->txt[c.fuoco]);
            if (c.fuoco == 150)
                EXPECT_EQ(f->PaginaCorrente(), 0);
        }
    }
}

TEST_P(Campi, TastiDellaFinestra)
{
    frmVendulTest *f = Apri();
    f->txt[20]->setFocus(Qt::TabFocusReason);
    // Alt+3 is nothing special.
    QTest::keyClick(f->txt[20], Qt::Key_3, Qt::AltModifier);
    EXPECT_EQ(f->PaginaCorrente(), 0);
    EXPECT_EQ(f->Testo(20), QStringLiteral("VEN")); // and types nothing
    // Alt+2: page 2 in front, focus on the first free description.
    QTest::keyClick(f->txt[20], Qt::Key_2, Qt::AltModifier);
    EXPECT_EQ(f->PaginaCorrente(), 1);
    EXPECT_EQ(f->TasPagine->currentIndex(), 1);
    EXPECT_TRUE(f->picPagina[1]->isEnabled());
    EXPECT_FALSE(f->picPagina[0]->isEnabled());
    EXPECT_EQ(f->focusWidget(), f->txt[1660]);
    QTest::keyClick(f->txt[1660], Qt::Key_1, Qt::AltModifier);
    EXPECT_EQ(f->PaginaCorrente(), 0);
    EXPECT_EQ(f->focusWidget(), f->txt[110]);

    // F10 with Shift is not the lines command.
    f->txt[150]->setText(QString());
    f->txt[20]->setFocus(Qt::TabFocusReason);
    QTest::keyClick(f->txt[20], Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(f->focusWidget(), f->txt[20]);

    // F10 alone presses "&Dettaglio", whose checks find the warehouse missing.
    QString testo;
    Modali::Rispondi(QStringLiteral("&Ok"), &testo);
    QTest::keyClick(f->txt[20], Qt::Key_F10);
    EXPECT_EQ(testo, QStringLiteral("Manca un dato obbligatorio"));
    EXPECT_EQ(f->focusWidget(), f->txt[150]);
}

TEST_P(Campi, TastiDellaRicerca)
{
    // Answers every search window by closing it; counts them.
    int aperte = 0;
    auto *t = new QTimer(qApp);
    t->setInterval(1);
    QObject::connect(t, &QTimer::timeout, qApp, [&aperte] {
        if (QWidget *m = QApplication::activeModalWidget()) {
            ++aperte;
            QTest::keyClick(m, Qt::Key_Escape);
        }
    });
    t->start();
    struct Caso {
        Qt::Key tasto;
        Qt::KeyboardModifiers mod;
        int campo;
        bool apre;
    };
    const Caso casi[] = {{Qt::Key_F2, Qt::NoModifier, 20, true},  {Qt::Key_F2, Qt::ShiftModifier, 20, false},
                         {Qt::Key_F11, Qt::ShiftModifier, 30, true}, {Qt::Key_F12, Qt::ControlModifier, 150, true},
                         {Qt::Key_F5, Qt::NoModifier, 110, true},  {Qt::Key_F6, Qt::NoModifier, 110, false},
                         {Qt::Key_F2, Qt::NoModifier, 140, false}};
    frmVendulTest *f = Apri();
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::to_string(c.campo) + " " + std::to_string(int(c.tasto)));
        aperte = 0;
        f->txt[c.campo]->setFocus(Qt::TabFocusReason);
        QTest::keyClick(f->txt[c.campo], c.tasto, c.mod);
        EXPECT_EQ(aperte > 0, c.apre);
    }
    t->stop();
    delete t;
}

INSTANTIATE_TEST_SUITE_P(Backend, Campi, testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

} // namespace

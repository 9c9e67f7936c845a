// Payment, net, tendered amount and change as the cashier types them: one table over the
// payment forms and typed values, the currency twins, the customer field of a suspended
// payment, the fiscal datum and the lottery code.
#include "AmbientePiede.h"

#include "support/Leggibilita.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <vector>

namespace {

class Importi : public AmbientePiede {
protected:
    void SetUp() override
    {
        AmbientePiede::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Imposta(QStringLiteral("RegCassa.CartaCredito"), QStringLiteral("S"));
        Imposta(QStringLiteral("RegCassa.Assegni"), QStringLiteral("S"));
        Personale(QStringLiteral("MostraAltraMoneta"), QStringLiteral("S"));
    }
    static void Scegli(frmVendulPiede *p, int forma)
    {
        // On the round mark: a click beside a short caption misses the button.
        QTest::mouseClick(p->OptFormaPag[forma], Qt::LeftButton, {}, QPoint(6, p->OptFormaPag[forma]->height() / 2));
        QCoreApplication::processEvents();
    }
};

TEST_P(Importi, FormsAndTypedValues)
{
    struct Passo {
        int campo;
        const char *testo; // nullptr: the field is entered and left unchanged
    };
    struct Caso {
        const char *nome;
        int forma;
        std::vector<Passo> passi;
        QString netto, anticipo, moneta, resto, monetaAltra, restoAltra;
        bool rosso40, rosso50;
    };
    const Caso casi[] = {
        // Cash: the tendered amount is the net and the change the formatted zero, not blank.
        {"contanti", 0, {}, "73,50", "", "73,50", "0,00", "142.316", "0", false, false},
        // Cheque: no tendered amount, no change, until one at least the net is typed; one below
        // the net is marked (the register would be told less than the receipt asks), its twin
        // in Lire empty, as every refused amount's.
        {"assegno", 3, {}, "73,50", "", "", "", "0", "0", false, false},
        {"assegno poco", 3, {{50, "70"}}, "73,50", "", "70,00", "", "", "0", false, true},
        {"assegno 80", 3, {{50, "80"}}, "73,50", "", "80,00", "6,50", "154.902", "12.586", false, false},
        // Forms with an advance: the tendered amount copies it.
        {"sospeso anticipo 30", 1, {{40, "30"}}, "73,50", "30,00", "30,00", "0,00", "58.088", "0", false, false},
        {"carta anticipo 30", 2, {{40, "30"}}, "73,50", "30,00", "30,00", "0,00", "58.088", "0", false, false},
        {"bancomat anticipo 30", 4, {{40, "30"}}, "73,50", "30,00", "30,00", "0,00", "58.088", "0", false, false},
        {"carta senza anticipo", 2, {}, "73,50", "", "", "0,00", "0", "0", false, false},
        // 100 on 73,50 gives 26,50; a later discount puts the new net in its place.
        {"100 su 73,50", 0, {{50, "100"}}, "73,50", "", "100,00", "26,50", "193.627", "51.311", false, false},
        {"100 poi abbuono", 0, {{50, "100"}, {20, "5"}}, "68,50", "", "68,50", "0,00", "132.634", "0", false, false},
        // A discount above the total is refused: the net stays the total, no receipt below zero.
        {"abbuono oltre il totale", 0, {{20, "100"}}, "73,50", "", "73,50", "0,00", "142.316", "0", false, false},
        {"abbuono pari al totale", 0, {{20, "73,5"}}, "0,00", "", "0,00", "0,00", "0", "0", false, false},
        {"abbuono al mezzo centesimo", 0, {{20, "1,005"}}, "72,49", "", "72,49", "0,00", "140.360", "0", false, false},
        // Below zero the discount is refused alike; cash below the net is marked.
        {"abbuono negativo", 0, {{20, "-5"}}, "73,50", "", "73,50", "0,00", "142.316", "0", false, false},
        {"contanti sotto il netto", 0, {{50, "5"}}, "73,50", "", "5,00", "", "", "0", false, true},
        // Tendered below the advance: the field left is painted (the twins of the painted amounts
        // empty); at least the advance: normal.
        {"moneta sotto anticipo", 1, {{40, "30"}, {50, "20"}}, "73,50", "30,00", "20,00", "", "", "0", false, true},
        {"anticipo lasciato sopra moneta", 1, {{40, "30"}, {50, "20"}, {40, nullptr}}, "73,50", "30,00", "20,00", "",
         "", "0", true, true},
        {"moneta poi sufficiente", 1, {{40, "30"}, {50, "20"}, {40, nullptr}, {50, "35"}}, "73,50", "30,00", "35,00",
         "5,00", "67.769", "9.681", false, false},
        // Typing in the other currency converts back into the receipt's.
        {"anticipo in lire", 1, {{80, "19362"}}, "73,50", "10,00", "10,00", "0,00", "19.363", "0", false, false},
        {"moneta in lire", 0, {{90, "200000"}}, "73,50", "", "103,29", "29,79", "200.000", "57.681", false, false},
        {"anticipo in lire sotto moneta", 1, {{40, "30"}, {50, "20"}, {80, nullptr}}, "73,50", "30,00", "20,00", "",
         "", "0", true, true},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        frmVendulPiede *p = Apri();
        Scegli(p, c.forma);
        for (const Passo &s : c.passi) {
            QLineEdit *campo = p->txt[s.campo];
            if (s.testo) {
                Scrivi(campo, QString::fromUtf8(s.testo));
            } else {
                campo->setFocus(Qt::TabFocusReason);
                QCoreApplication::processEvents();
            }
            Tab(campo);
        }
        EXPECT_EQ(p->lab[10]->text(), QStringLiteral("73,50"));
        EXPECT_EQ(p->lab[30]->text(), c.netto);
        EXPECT_EQ(p->txt[40]->text(), c.anticipo);
        EXPECT_EQ(p->txt[50]->text(), c.moneta);
        EXPECT_EQ(p->lab[60]->text(), c.resto);
        EXPECT_EQ(p->txt[90]->text(), c.monetaAltra);
        EXPECT_EQ(p->lab[100]->text(), c.restoAltra);
        EXPECT_EQ(Rosso(p->txt[40]), c.rosso40);
        EXPECT_EQ(Rosso(p->txt[50]), c.rosso50);
        const bool anticipo = c.forma == 1 || c.forma == 2 || c.forma == 4;
        EXPECT_EQ(p->txt[40]->isVisible(), anticipo);
        EXPECT_EQ(p->txt[80]->isVisible(), anticipo);
        delete p;
    }
}

// A number typed over the tendered amount is read once, by the reading of every numeric field:
// shown as read, the change worked out from it, or refused and kept as typed with no change
// worked out from it (a barcode scanned into it among them: more whole digits than an amount
// stores), the reason on the field.
TEST_P(Importi, ATypedAmountIsReadOnceOrRefused)
{
    const char *cifre = "Il campo Importo moneta ammette al massimo 12 cifre intere";
    const char *numerico = "Campo numerico: valore non valido";
    struct Caso {
        const char *testo;
        const char *mostrato, *resto; // mostrato nullptr: refused, resto then the reason
    };
    const Caso casi[] = {
        {"100.5", "100,50", "27,00"},
        {"100,5", "100,50", "27,00"},
        {"1.500", "1.500,00", "1.426,50"},
        {"1.234,5", "1.234,50", "1.161,00"},
        {"80,005", "80,01", "6,51"},
        {"999999999999", "999.999.999.999,00", "999.999.999.925,50"},
        {"1..5", nullptr, numerico},
        {"1e5", nullptr, numerico},
        {"2x", nullptr, numerico},
        {"1e400", nullptr, numerico},
        {"8001234000110", nullptr, cifre},
        {"8.001.234.000.110", nullptr, cifre},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.testo);
        frmVendulPiede *p = Apri();
        Scegli(p, 0);
        Scrivi(p->txt[50], QString::fromUtf8(c.testo));
        Tab(p->txt[50]);
        if (c.mostrato) {
            EXPECT_EQ(p->txt[50]->text(), QString::fromUtf8(c.mostrato));
            EXPECT_EQ(p->lab[60]->text(), QString::fromUtf8(c.resto));
            EXPECT_FALSE(Rosso(p->txt[50]));
        } else {
            EXPECT_EQ(p->txt[50]->text(), QString::fromUtf8(c.testo));
            EXPECT_TRUE(Rosso(p->txt[50]));
            EXPECT_EQ(p->txt[50]->toolTip(), QString::fromUtf8(c.resto));
            // No change and no counter-value worked out from it.
            EXPECT_EQ(p->lab[60]->text(), QString());
            EXPECT_EQ(p->txt[90]->text(), QString());
        }
        delete p;
    }
}

// A discount above the receipt's total (the cash handed over typed into it) is refused where it
// is typed, the total itself is not; every refused amount says why on the footer's own line, in
// words a keyboard user reads without pointing at the field, until the field is mended; an
// amount the window writes over a refused one mends it.
TEST_P(Importi, ARefusedAmountSaysWhyOnTheFootersOwnLine)
{
    const QString oltre = QStringLiteral("Il campo Importo abbuono ammette al massimo il totale del vendulino (73,50)");
    const QString cifre = QStringLiteral("Il campo Importo moneta ammette al massimo 12 cifre intere");
    const QString numerico = QStringLiteral("Importo moneta: Campo numerico: valore non valido");
    struct Caso {
        const char *nome;
        std::vector<std::pair<int, const char *>> passi;
        int rosso; // the field refused, -1 none
        QString motivo, netto, moneta;
        int forma = 0; // the payment form
    };
    const Caso casi[] = {
        {"il denaro dato nell'abbuono", {{20, "100"}}, 20, oltre, "73,50", "73,50"},
        {"un centesimo oltre", {{20, "73,51"}}, 20, oltre, "73,50", "73,50"},
        {"pari al totale", {{20, "73,50"}}, -1, QString(), "0,00", "0,00"},
        {"corretto", {{20, "100"}, {20, "3,5"}}, -1, QString(), "70,00", "70,00"},
        {"svuotato", {{20, "100"}, {20, ""}}, -1, QString(), "73,50", "73,50"},
        {"codice a barre in Importo moneta", {{50, "8001234000110"}}, 50, cifre, "73,50", "8001234000110"},
        {"testo in Importo moneta", {{50, "2x"}}, 50, numerico, "73,50", "2x"},
        {"moneta corretta", {{50, "2x"}, {50, "80"}}, -1, QString(), "73,50", "80,00"},
        // The discount's new net is written over the refused tendered amount: mended.
        {"moneta riscritta dall'abbuono", {{50, "2x"}, {20, "1"}}, -1, QString(), "72,50", "72,50"},
        {"abbuono rifiutato dopo la moneta", {{50, "2x"}, {20, "100"}}, 20, oltre, "73,50", "73,50"},
        // The tendered amount typed in Lire takes the whole digits it takes in Euro: a barcode
        // scanned there is no cash handed over, and a refused twin makes no amount.
        {"codice a barre nelle Lire", {{90, "8001234000110"}}, 90,
         QStringLiteral("Il campo Lire ammette al massimo 12 cifre intere"), "73,50", ""},
        {"testo nelle Lire", {{90, "2x"}}, 90, QStringLiteral("Lire: Campo numerico: valore non valido"), "73,50", ""},
        {"Lire corrette", {{90, "8001234000110"}, {90, "200000"}}, -1, QString(), "73,50", "103,29"},
        {"codice a barre in Importo moneta, poi nelle Lire", {{50, "8001234000110"}, {90, "8001234000110"}}, 90,
         QStringLiteral("Il campo Lire ammette al massimo 12 cifre intere"), "73,50", ""},
        {"codice a barre in Importo moneta, Lire corrette", {{50, "8001234000110"}, {90, "200000"}}, -1, QString(),
         "73,50", "103,29"},
        // With a card the tendered amount follows the advance; a refused advance tenders nothing,
        // a barcode or a text that reads as no amount no more than one out of bounds.
        {"codice a barre nell'Anticipo", {{40, "8001234000110"}}, 40,
         QStringLiteral("Il campo Anticipo ammette al massimo 12 cifre intere"), "73,50", "", 2},
        {"testo nell'Anticipo", {{40, "2x"}}, 40, QStringLiteral("Anticipo: Campo numerico: valore non valido"), "73,50",
         "", 2},
        {"Anticipo oltre il netto", {{40, "100"}}, 40,
         QStringLiteral("Il campo Anticipo ammette al massimo il totale netto del vendulino (73,50)"), "73,50", "", 2},
        {"Anticipo corretto", {{40, "8001234000110"}, {40, "10"}}, -1, QString(), "73,50", "10,00", 2},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        frmVendulPiede *p = Apri();
        p->show();
        Scegli(p, c.forma);
        for (const auto &[campo, testo] : c.passi) {
            Scrivi(p->txt[campo], QString::fromUtf8(testo));
            Tab(p->txt[campo]);
        }
        for (int i : {20, 40, 50, 90})
            EXPECT_EQ(Rosso(p->txt[i]), i == c.rosso) << i;
        EXPECT_EQ(p->labMotivo->text(), c.motivo);
        EXPECT_EQ(p->lab[30]->text(), c.netto);
        EXPECT_EQ(p->txt[50]->text(), c.moneta);
        // On the window, whole, over no other control.
        EXPECT_TRUE(p->labMotivo->isVisible());
        p->grab();
        EXPECT_EQ(Leggibilita::TestiTagliati(p), "");
        for (QWidget *w : p->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (w != p->labMotivo && w->isVisible())
                EXPECT_FALSE(w->geometry().intersects(p->labMotivo->geometry())) << w->objectName().toStdString();
        EXPECT_TRUE(p->rect().contains(p->labMotivo->geometry()));
        delete p;
    }
}

// A retailer invoice's receipt: its advance stays, shown, whatever payment form is chosen, and
// what is left to pay is the net less the advance, in cash and by cheque alike.
TEST_P(Importi, AnInvoicesAdvanceStaysAndIsTakenOffWhatIsLeftToPay)
{
    frmVendulPiede *p = Apri({{QStringLiteral("obFattDett"), true},
                              {QStringLiteral("odAbbuono"), 0.5},
                              {QStringLiteral("odAcconto"), 20.0}});
    const auto controlla = [&](const char *moneta, const char *resto) {
        EXPECT_EQ(p->lab[30]->text(), QStringLiteral("73,00"));
        EXPECT_TRUE(p->txt[40]->isVisibleTo(p));
        EXPECT_EQ(p->txt[40]->text(), QStringLiteral("20,00"));
        EXPECT_EQ(p->txt[80]->text(), QStringLiteral("38.725"));
        EXPECT_EQ(p->txt[50]->text(), QString::fromUtf8(moneta));
        EXPECT_EQ(p->lab[60]->text(), QString::fromUtf8(resto));
        EXPECT_FALSE(Rosso(p->txt[40]));
        EXPECT_FALSE(Rosso(p->txt[50]));
    };
    {
        SCOPED_TRACE("all'apertura");
        controlla("53,00", "0,00");
    }
    for (int forma : {1, 2, 4, 3, 0}) {
        SCOPED_TRACE(forma);
        Scegli(p, forma);
    }
    {
        SCOPED_TRACE("Sospeso, carta, bancomat, assegno, di nuovo contanti");
        controlla("53,00", "0,00");
    }
    Scrivi(p->txt[50], QStringLiteral("60"));
    Tab(p->txt[50]);
    controlla("60,00", "7,00");
    Scegli(p, 3);
    Scrivi(p->txt[50], QStringLiteral("53"));
    Tab(p->txt[50]);
    controlla("53,00", "0,00");
    delete p;
}

// Every total the footer shows is shown whole, however large: a smaller font, never its first
// digits cut.
TEST_P(Importi, EveryTotalIsShownWhole)
{
    frmVendulPiede *p = Apri();
    Scegli(p, 0);
    p->show();
    const QString grande = QStringLiteral("10.001.000.097,60");
    const QFont proprio = p->lab[10]->font();
    for (QLabel *l : {p->lab[10], p->lab[30], p->lab[60], p->lab[100]})
        l->setText(grande);
    for (QLineEdit *e : {p->txt[20], p->txt[40], p->txt[50], p->txt[80], p->txt[90]})
        e->setText(grande);
    p->grab();
    EXPECT_EQ(Leggibilita::TestiTagliati(p), "");
    EXPECT_EQ(Leggibilita::CampiStretti({{p->txt[20], grande}, {p->txt[50], grande}}), "");
    // A usual total again: the field's own font.
    p->lab[10]->setText(QStringLiteral("73,50"));
    p->grab();
    EXPECT_EQ(p->lab[10]->text(), QStringLiteral("73,50"));
    EXPECT_EQ(p->lab[10]->font(), proprio);
    delete p;
}

TEST_P(Importi, TheWindowsOwnWritesDoNotFlowBack)
{
    frmVendulPiede *p = Apri();
    Scegli(p, 1);
    Scrivi(p->txt[40], QStringLiteral("12,34"));
    Tab(p->txt[40]);
    EXPECT_EQ(p->txt[80]->text(), QStringLiteral("23.894"));
    // Written by the window (the focus is elsewhere): the advance is left alone.
    p->txt[80]->setText(QStringLiteral("1.000.000"));
    p->txt[90]->setText(QStringLiteral("1.000.000"));
    EXPECT_EQ(p->txt[40]->text(), QStringLiteral("12,34"));
    EXPECT_EQ(p->txt[50]->text(), QStringLiteral("12,34"));
    // Entered and left without a change: the twin is not rewritten.
    p->txt[40]->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    Tab(p->txt[40]);
    EXPECT_EQ(p->txt[80]->text(), QStringLiteral("1.000.000"));
}

TEST_P(Importi, TheOtherCurrencyOfALiraOrAThirdCurrencyReceipt)
{
    frmVendulPiede *p = Apri({{QStringLiteral("osMoneta"), QStringLiteral("L.")}, {QStringLiteral("oiNumDecMon"), 0}});
    EXPECT_EQ(p->lab[10]->text(), QStringLiteral("74"));
    EXPECT_EQ(p->Label1[90]->text(), QStringLiteral("Euro:"));
    EXPECT_EQ(p->txt[90]->text(), QStringLiteral("0,04"));
    Scrivi(p->txt[50], QStringLiteral("100000"));
    Tab(p->txt[50]);
    EXPECT_EQ(p->lab[60]->text(), QStringLiteral("99.926"));
    EXPECT_EQ(p->lab[100]->text(), QStringLiteral("51,61"));
    Scrivi(p->txt[90], QStringLiteral("100"));
    EXPECT_EQ(p->txt[50]->text(), QStringLiteral("193.627"));
    delete p;

    p = Apri({{QStringLiteral("osMoneta"), QStringLiteral("USD")}});
    EXPECT_EQ(p->Label1[100]->text(), QStringLiteral("Lire:"));
    EXPECT_EQ(p->txt[90]->text(), QStringLiteral("142.316"));
}

TEST_P(Importi, SuspendedPaymentAndBackToCash)
{
    struct Caso {
        QString intest;
        QString clienteDopo, nomeDopo;
    };
    const Caso casi[] = {{QStringLiteral("01-02-002"), QStringLiteral("01-02-002"), QStringLiteral("Rossi")},
                         {QString(), QStringLiteral("01-05-999"), QStringLiteral("Clienti sospesi")}};
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.intest.toStdString());
        frmVendulPiede *p = Apri({{QStringLiteral("osIntest"), c.intest}});
        Scegli(p, 1);
        EXPECT_TRUE(p->txt[70]->isEnabled());
        EXPECT_TRUE(p->ComHlp[70]->isEnabled());
        EXPECT_EQ(p->txt[70]->text(), QStringLiteral("01-05-999"));
        EXPECT_EQ(p->lab[70]->text(), QStringLiteral("Clienti sospesi"));
        EXPECT_FALSE(Rosso(p->txt[70]));
        Scrivi(p->txt[40], QStringLiteral("30"));
        Scegli(p, 0);
        EXPECT_FALSE(p->txt[70]->isEnabled());
        EXPECT_FALSE(p->ComHlp[70]->isEnabled());
        EXPECT_EQ(p->txt[70]->text(), c.clienteDopo);
        EXPECT_EQ(p->lab[70]->text(), c.nomeDopo);
        EXPECT_FALSE(p->txt[40]->isVisible());
        EXPECT_EQ(p->txt[40]->text(), QString());
        EXPECT_EQ(p->txt[80]->text(), QString());
        EXPECT_EQ(p->txt[50]->text(), QStringLiteral("73,50"));
        delete p;
    }
}

TEST_P(Importi, TheCustomerFieldOfASuspendedPayment)
{
    struct Caso {
        const char *digitato;
        QString testo, nome;
        bool rosso;
    };
    const Caso casi[] = {
        // Left empty with Tab: the suspense account, decoded whatever its kind.
        {"", QStringLiteral("01-05-999"), QStringLiteral("Clienti sospesi"), false},
        {"0102002", QStringLiteral("01-02-002"), QStringLiteral("Rossi"), false},
        {"01-02-003", QStringLiteral("01-02-003"), QStringLiteral("Bianchi"), false},
        // Another account that is not a customer's is refused.
        {"0106001", QStringLiteral("01-06-001"), QStringLiteral("** INESISTENTE **"), true},
        {"0102777", QStringLiteral("01-02-777"), QStringLiteral("** INESISTENTE **"), true},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.digitato);
        frmVendulPiede *p = Apri();
        Scegli(p, 1);
        p->txt[70]->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        // On entry the account shows in its edit form.
        EXPECT_EQ(p->txt[70]->text(), QStringLiteral("0105999"));
        Scrivi(p->txt[70], QString::fromUtf8(c.digitato));
        Tab(p->txt[70]);
        EXPECT_EQ(p->txt[70]->text(), c.testo);
        EXPECT_EQ(p->lab[70]->text(), c.nome);
        EXPECT_EQ(Rosso(p->txt[70]), c.rosso);
        if (c.rosso) {
            // Entering again clears the error colour.
            p->txt[70]->setFocus(Qt::TabFocusReason);
            QCoreApplication::processEvents();
            EXPECT_FALSE(Rosso(p->txt[70]));
        }
        delete p;
    }
}

TEST_P(Importi, FiscalDatumAndLotteryCode)
{
    struct Caso {
        int campo;
        const char *digitato;
        QString testo;
        bool rosso;
    };
    const Caso casi[] = {
        {110, "rssmra80a01h501u", QStringLiteral("RSSMRA80A01H501U"), false},
        {110, " RSS MRA-80A01.H501/U ", QStringLiteral("RSSMRA80A01H501U"), false},
        {110, "012.345.678-90", QStringLiteral("01234567890"), false},
        {110, "", QString(), false},
        {110, "0123456789", QStringLiteral("0123456789"), true},
        {110, "RSSMRA80A01H501", QStringLiteral("RSSMRA80A01H501"), true},
        {110, "1234567890A", QStringLiteral("1234567890A"), true},
        {110, "RSSMRA80A01H501U1", QStringLiteral("RSSMRA80A01H501U1"), true},
        {110, "RSSMRA80A01H5_1U", QStringLiteral("RSSMRA80A01H5_1U"), true},
        {120, "ab12cd34", QStringLiteral("AB12CD34"), false},
        {120, "AB12-CD34", QStringLiteral("AB12CD34"), false},
        {120, "", QString(), false},
        {120, "AB12CD3", QStringLiteral("AB12CD3"), true},
        {120, "AB12CD345", QStringLiteral("AB12CD345"), true},
    };
    // The shop sends the VAT number: the fiscal datum typed counts (one that is not sent is
    // never marked).
    Personale(QStringLiteral("InvPIva"), QStringLiteral("A"));
    frmVendulPiede *p = Apri();
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.digitato);
        Scrivi(p->txt[c.campo], QString::fromUtf8(c.digitato));
        Tab(p->txt[c.campo]);
        EXPECT_EQ(p->txt[c.campo]->text(), c.testo);
        EXPECT_EQ(Rosso(p->txt[c.campo]), c.rosso);
    }
}

INSTANTIATE_TEST_SUITE_P(Backend, Importi, testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

} // namespace

// Issuing a receipt: how it is paid (a suspended payment, an allowance, an invoice's advance,
// a tendered amount) and a return paid back in cash, each as the register's closing record
// gets it.
#include "AmbienteEmissione.h"

namespace {

// The register file's closing record, its fields joined by "|".
QString Chiusura(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("(nessun file)");
    for (const QByteArray &r : f.readAll().split('\n'))
        if (r.startsWith("80\t"))
            return QString::fromLatin1(r).trimmed().replace(u'\t', u'|');
    return QString();
}

// A suspended payment is credit to a customer's account or to the suspense account. Typed as a
// cashier does (click in the field, Ctrl+A, the code, F10 without leaving it, or Tab first): an
// account that does not exist or is a supplier's is refused at every F10, also at the F10 after
// "Ci sono dei dati non validi", whose Ok puts the keyboard back into the field and so clears
// its colour; nothing is written. A customer's account is issued to.
TEST_P(Emissione, SospesoOnlyToACustomerAtEveryF10)
{
    Esegui(QStringLiteral("INSERT INTO PianoConti (Gruppo, Mastro, Conto, Tipo, Descrizione, PartIva, CodFisc) VALUES "
                          "('20', '01', '000001', '2', 'Casalinghi Lombardi S.p.A.', '', '')"));
    // "Sospeso" clicked on its round.
    const auto Sospeso = [](frmVendulPiede *p) {
        QTest::mouseClick(p->OptFormaPag[1], Qt::LeftButton, {}, QPoint(6, p->OptFormaPag[1]->height() / 2));
    };
    const auto f10 = [](frmVendulPiede *p) {
        Caselle c({QStringLiteral("&Ok")});
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : static_cast<QWidget *>(p),
                        Qt::Key_F10);
        QCoreApplication::processEvents();
        return c.testi;
    };
    const struct {
        const char *nome;
        const char *codice;
        bool tab; // the field left before F10
    } rifiutati[] = {
        {"no such account", "1201999999", false},
        {"a supplier", "2001000001", false},
        {"no such account, field left", "9999", true},
        {"a supplier, field left", "2001000001", true},
    };
    for (const auto &c : rifiutati) {
        SCOPED_TRACE(c.nome);
        QPointer<frmVendulPiede> p = Piede();
        Sospeso(p);
        ASSERT_TRUE(p->OptFormaPag[1]->isChecked());
        QTest::mouseClick(p->txt[70], Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), p->txt[70]);
        QTest::keyClick(p->txt[70], Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(p->txt[70], QString::fromLatin1(c.codice));
        if (c.tab) {
            QTest::keyClick(p->txt[70], Qt::Key_Tab);
            EXPECT_TRUE(Rosso(p->txt[70]));
        }
        for (int volta = 1; volta <= 3; ++volta) {
            SCOPED_TRACE(volta);
            // The box names the field and its rule, with the code as the field shows it.
            EXPECT_EQ(f10(p), QStringList{kNonValidi + u'\n' +
                                          QStringLiteral("Cliente: Codice Conto inesistente o non ammesso: ") +
                                          p->txt[70]->text()});
            EXPECT_EQ(QApplication::focusWidget(), p->txt[70]);
        }
        NienteFatto(p);
        EXPECT_EQ(Conta(QStringLiteral("VenduliniSosp")), 0);
        delete p.data();
        DaCapo();
    }

    // A customer's account, typed and issued at once; then the suspense account as it comes.
    for (const char *codice : {"0102002", ""}) {
        SCOPED_TRACE(codice);
        QPointer<frmVendulPiede> p = Piede();
        Sospeso(p);
        if (*codice) {
            QTest::mouseClick(p->txt[70], Qt::LeftButton);
            QTest::keyClick(p->txt[70], Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(p->txt[70], QString::fromLatin1(codice));
        }
        EXPECT_EQ(f10(p), QStringList{});
        Emesso(p);
        RecDat rd;
        const QString h = rd.Apri(goDbase, gsNomeDb, QString(),
                                  QStringLiteral("SELECT GruppoMerVen, MastroMerVen, ContoMerVen FROM VenduliniSosp"),
                                  false, RecDat::Snapshot);
        EXPECT_EQ(rd.LeggiCampo(h, QStringLiteral("GruppoMerVen")).toString() +
                      rd.LeggiCampo(h, QStringLiteral("MastroMerVen")).toString() +
                      rd.LeggiCampo(h, QStringLiteral("ContoMerVen")).toString(),
                  *codice ? QStringLiteral("0102002") : QStringLiteral("0105999"));
        rd.Chiudi(h);
        DaCapo();
    }
}

// The cash handed over typed into the allowance ("20" on a receipt of 7,00): refused where it is
// typed, with its reason on the footer's own line and in F10's box; F10, also straight after
// typing, issues nothing (no register file, no totals, no stock) until it is mended; an
// allowance of the whole total is issued, at a net of zero.
TEST_P(Emissione, AnAllowanceAboveTheTotalIssuesNothingUntilMended)
{
    const QString motivo = QStringLiteral("Il campo Importo abbuono ammette al massimo il totale del vendulino (7,00)");
    QPointer<frmVendulPiede> p = Piede();
    ASSERT_EQ(p->lab[10]->text(), QStringLiteral("7,00"));
    Scrivi(p->txt[20], QStringLiteral("20"));
    Tab(p->txt[20]);
    EXPECT_TRUE(Rosso(p->txt[20]));
    EXPECT_EQ(p->labMotivo->text(), motivo);
    EXPECT_EQ(p->lab[30]->text(), QStringLiteral("7,00"));
    EXPECT_EQ(Esegui_(p, {QStringLiteral("&Ok")}), QStringList{kNonValidi + u'\n' + motivo});
    EXPECT_EQ(p->focusWidget(), p->txt[20]);
    NienteFatto(p);
    EXPECT_EQ(Conta(QStringLiteral("VenduliniTot")), 0);
    EXPECT_EQ(Conta(QStringLiteral("MovMagDett")), 0);

    // Typed over and F10 at once, the field not left.
    Scrivi(p->txt[20], QStringLiteral("7,01"));
    {
        Caselle c({QStringLiteral("&Ok")});
        QTest::keyClick(p->txt[20], Qt::Key_F10);
        QCoreApplication::processEvents();
        EXPECT_EQ(c.testi, QStringList{kNonValidi + u'\n' + motivo});
    }
    NienteFatto(p);
    EXPECT_EQ(Conta(QStringLiteral("VenduliniTot")), 0);

    // Mended to the whole total: issued.
    Scrivi(p->txt[20], QStringLiteral("7"));
    Tab(p->txt[20]);
    EXPECT_FALSE(Rosso(p->txt[20]));
    EXPECT_EQ(p->labMotivo->text(), QString());
    EXPECT_EQ(p->lab[30]->text(), QStringLiteral("0,00"));
    EXPECT_EQ(Esegui_(p), QStringList{});
    Emesso(p);
    EXPECT_EQ(Chiusura(FileReg()), QStringLiteral("80|C|700|700|0|0"));
}

// A retailer invoice's receipt with an allowance and an advance: the screen asks the net less
// the advance, the register is sent the advance and that amount (with the change the cashier
// gave), whether or not "Sospeso" was clicked and "Cassa Contanti" clicked back on the way.
TEST_P(Emissione, AnInvoicesAdvanceReachesTheRegisterAsTheScreenAskedIt)
{
    Imposta(QStringLiteral("RegCassa.RepFatturazione"), QStringLiteral("2"));
    for (const bool giro : {false, true}) {
        SCOPED_TRACE(giro ? "Sospeso, poi Cassa Contanti" : "Cassa Contanti");
        QPointer<frmVendulPiede> p = Piede({{QStringLiteral("obFattDett"), true},
                                            {QStringLiteral("odAbbuono"), 0.5},
                                            {QStringLiteral("odAcconto"), 2.0}});
        if (giro) {
            for (int forma : {1, 0}) {
                QTest::mouseClick(p->OptFormaPag[forma], Qt::LeftButton, {},
                                  QPoint(6, p->OptFormaPag[forma]->height() / 2));
                QCoreApplication::processEvents();
            }
            ASSERT_TRUE(p->OptFormaPag[0]->isChecked());
        }
        EXPECT_EQ(p->lab[30]->text(), QStringLiteral("6,50"));
        EXPECT_TRUE(p->txt[40]->isVisible());
        EXPECT_EQ(p->txt[40]->text(), QStringLiteral("2,00"));
        EXPECT_EQ(p->txt[50]->text(), QStringLiteral("4,50"));
        EXPECT_EQ(p->lab[60]->text(), QStringLiteral("0,00"));
        Scrivi(p->txt[50], QStringLiteral("10"));
        Tab(p->txt[50]);
        EXPECT_EQ(p->lab[60]->text(), QStringLiteral("5,50"));
        EXPECT_EQ(Esegui_(p), QStringList{});
        EXPECT_FALSE(p && Caricato(p));
        EXPECT_EQ(Chiusura(FileReg()), QStringLiteral("80|C|700|50|200|1000"));
        EXPECT_EQ(Conta(QStringLiteral("MovMagTes")), 0);
        delete p.data();
        DaCapo();
    }
}

// Nothing is paid below zero: an allowance below zero or above what leaves the advance covered,
// and a tendered amount below what is left to pay, are refused where they are typed, with their
// reason on the footer's own line and in F10's box, and F10 issues nothing (no register file, no
// totals, no stock); mended, F10 issues the receipt once with the mended figures. The limits
// themselves are taken.
TEST_P(Emissione, NothingIsPaidBelowZero)
{
    Imposta(QStringLiteral("RegCassa.RepFatturazione"), QStringLiteral("2"));
    const QVariantMap fattura{{QStringLiteral("obFattDett"), true}, {QStringLiteral("odAcconto"), 2.0}};
    using Passi = std::vector<std::pair<int, const char *>>;
    const struct {
        const char *nome;
        QVariantMap valori;
        int forma;
        Passi rifiutati;
        int rosso; // the field refused
        QString motivo, netto;
        Passi corretti;
        QString chiusura; // the register's closing record once mended
    } casi[] = {
        {"negative allowance", {}, 0, {{20, "-5"}}, 20,
         QStringLiteral("Il campo Importo abbuono non ammette importi negativi"), QStringLiteral("7,00"), {{20, "0,5"}},
         QStringLiteral("80|C|700|50|0|650")},
        {"allowance leaving the advance uncovered", fattura, 0, {{20, "5,01"}}, 20,
         QStringLiteral("Il campo Importo abbuono ammette al massimo il totale del vendulino meno l'anticipo (5,00)"),
         QStringLiteral("7,00"), {{20, "5"}}, QStringLiteral("80|C|700|500|200|0")},
        {"allowance above the total with an advance", fattura, 0, {{20, "100"}}, 20,
         QStringLiteral("Il campo Importo abbuono ammette al massimo il totale del vendulino (7,00)"),
         QStringLiteral("7,00"), {{20, "1"}}, QStringLiteral("80|C|700|100|200|400")},
        {"cash below the net", {}, 0, {{50, "5"}}, 50,
         QStringLiteral("Il campo Importo moneta non ammette meno del totale da pagare (7,00)"), QStringLiteral("7,00"),
         {{50, "7"}}, QStringLiteral("80|C|700|0|0|700")},
        {"cash below the net less the invoice's advance", fattura, 0, {{50, "4,99"}}, 50,
         QStringLiteral("Il campo Importo moneta non ammette meno del totale da pagare (5,00)"), QStringLiteral("7,00"),
         {{50, "10"}}, QStringLiteral("80|C|700|0|200|1000")},
        {"cheque below the net", {}, 3, {{50, "6,99"}}, 50,
         QStringLiteral("Il campo Importo moneta non ammette meno del totale da pagare (7,00)"), QStringLiteral("7,00"),
         {{50, "7"}}, QStringLiteral("80|A|700|0|0|700")},
        // An advance typed above the net would leave a payment below zero: refused where it is
        // typed, and what is left to pay is the net meanwhile, never below zero.
        {"advance typed above the net", fattura, 0, {{40, "7,01"}}, 40,
         QStringLiteral("Il campo Anticipo ammette al massimo il totale netto del vendulino (7,00)"),
         QStringLiteral("7,00"), {{40, "3"}}, QStringLiteral("80|C|700|0|300|400")},
        {"card payment typed above the net", {}, 2, {{40, "8"}}, 40,
         QStringLiteral("Il campo Anticipo ammette al massimo il totale netto del vendulino (7,00)"),
         QStringLiteral("7,00"), {{40, "7"}}, QStringLiteral("80|R|700|0|700|700")},
        // Below zero the advance would be paid back on the card, or added to the cash: refused
        // alike, and nothing is tendered for it meanwhile.
        {"card payment typed below zero", {}, 2, {{40, "-5"}}, 40,
         QStringLiteral("Il campo Anticipo non ammette importi negativi"), QStringLiteral("7,00"), {{40, "3"}},
         QStringLiteral("80|R|700|0|300|300")},
        {"invoice's advance typed below zero", fattura, 0, {{40, "-5"}}, 40,
         QStringLiteral("Il campo Anticipo non ammette importi negativi"), QStringLiteral("7,00"), {{40, "2"}},
         QStringLiteral("80|C|700|0|200|500")},
        // An allowance typed after the cash puts the new net in the cash's place: mended.
        {"cash below the net, then an allowance", {}, 0, {{50, "5"}}, 50,
         QStringLiteral("Il campo Importo moneta non ammette meno del totale da pagare (7,00)"), QStringLiteral("7,00"),
         {{20, "1"}}, QStringLiteral("80|C|700|100|0|600")},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        QPointer<frmVendulPiede> p = Piede(c.valori);
        if (c.forma != 0) {
            QTest::mouseClick(p->OptFormaPag[c.forma], Qt::LeftButton, {},
                              QPoint(6, p->OptFormaPag[c.forma]->height() / 2));
            QCoreApplication::processEvents();
        }
        for (const auto &[campo, testo] : c.rifiutati) {
            Scrivi(p->txt[campo], QString::fromUtf8(testo));
            Tab(p->txt[campo]);
        }
        for (int i : {20, 40, 50})
            EXPECT_EQ(Rosso(p->txt[i]), i == c.rosso) << i;
        EXPECT_EQ(p->labMotivo->text(), c.motivo);
        EXPECT_EQ(p->lab[30]->text(), c.netto);
        EXPECT_FALSE(p->txt[50]->text().startsWith(u'-')) << p->txt[50]->text().toStdString();
        EXPECT_EQ(Esegui_(p, {QStringLiteral("&Ok")}), QStringList{kNonValidi + u'\n' + c.motivo});
        EXPECT_EQ(p->focusWidget(), p->txt[c.rosso]);
        NienteFatto(p);
        EXPECT_EQ(Conta(QStringLiteral("VenduliniTot")), 0);

        // Typed over and F10 at once, the field not left: refused alike.
        Scrivi(p->txt[c.rosso], QString::fromUtf8(c.rifiutati.back().second));
        {
            Caselle r({QStringLiteral("&Ok")});
            QTest::keyClick(p->txt[c.rosso], Qt::Key_F10);
            QCoreApplication::processEvents();
            EXPECT_EQ(r.testi, QStringList{kNonValidi + u'\n' + c.motivo});
        }
        NienteFatto(p);

        for (const auto &[campo, testo] : c.corretti) {
            Scrivi(p->txt[campo], QString::fromUtf8(testo));
            Tab(p->txt[campo]);
        }
        for (int i : {20, 40, 50})
            EXPECT_FALSE(Rosso(p->txt[i])) << i;
        EXPECT_EQ(p->labMotivo->text(), QString());
        EXPECT_EQ(Esegui_(p), QStringList{});
        EXPECT_FALSE(p && Caricato(p));
        EXPECT_EQ(Chiusura(FileReg()), c.chiusura);
        delete p.data();
        DaCapo();
    }
}

// An advance above the receipt's net (an invoice's advance above its net) would ask a payment
// below zero: F10 refuses it with its reason, and nothing is issued.
TEST_P(Emissione, AnAdvanceAboveTheNetIsRefusedAtF10)
{
    Imposta(QStringLiteral("RegCassa.RepFatturazione"), QStringLiteral("2"));
    const struct {
        const char *nome;
        double abbuono, acconto;
        QString motivo;
    } casi[] = {
        {"advance above the total", 0, 8,
         QStringLiteral("L'anticipo supera il totale netto del vendulino\nAnticipo: 8,00 - Totale netto: 7,00")},
        {"advance above the net by a cent", 0.5, 6.51,
         QStringLiteral("Ci sono dei dati non validi\nIl campo Importo abbuono ammette al massimo il totale del "
                        "vendulino meno l'anticipo (0,49)")},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        QPointer<frmVendulPiede> p = Piede({{QStringLiteral("obFattDett"), true},
                                            {QStringLiteral("odAbbuono"), c.abbuono},
                                            {QStringLiteral("odAcconto"), c.acconto}});
        {
            Caselle r({QStringLiteral("&Ok")});
            QTest::keyClick(p->focusWidget() ? p->focusWidget() : p.data(), Qt::Key_F10);
            QCoreApplication::processEvents();
            EXPECT_EQ(r.testi, QStringList{c.motivo});
        }
        NienteFatto(p);
        EXPECT_EQ(Conta(QStringLiteral("VenduliniTot")), 0);
        EXPECT_EQ(Conta(QStringLiteral("VenduliniSosp")), 0);
        delete p.data();
        DaCapo();
    }
}

// A return (a net below zero, no advance) is paid back in cash: the cash follows the net, the
// change is 0, and F10 issues it once, its file, totals and stock going back. An advance above
// zero on it is refused where it is typed and at F10, with its own words; an invoice's advance
// brought to a return is refused at F10.
TEST_P(Emissione, AReturnIsPaidBackInCashAndTakesNoAdvance)
{
    Imposta(QStringLiteral("RegCassa.RepFatturazione"), QStringLiteral("2"));
    const QString suNegativo = QStringLiteral("Il campo Anticipo non ammette importi su un totale netto negativo (-3,00)");
    const auto reso = [this] {
        Esegui(QStringLiteral("DELETE FROM VenduliniDett"));
        Riga(1, "A1", -2, 1.5);
    };
    reso();
    {
        QPointer<frmVendulPiede> p = Piede({{QStringLiteral("obFattDett"), true}, {QStringLiteral("odAcconto"), 2.0}});
        Caselle r({QStringLiteral("&Ok")});
        QTest::keyClick(p->focusWidget() ? p->focusWidget() : p.data(), Qt::Key_F10);
        QCoreApplication::processEvents();
        EXPECT_EQ(r.testi, QStringList{QStringLiteral("Un vendulino con totale netto negativo non ammette anticipo\n"
                                                      "Anticipo: 2,00 - Totale netto: -3,00")});
        EXPECT_TRUE(Caricato(p));
        EXPECT_EQ(Conta(QStringLiteral("VenduliniTot")), 0);
        delete p.data();
    }

    QPointer<frmVendulPiede> p = Piede();
    EXPECT_EQ(p->lab[30]->text(), QStringLiteral("-3,00"));
    EXPECT_EQ(p->txt[50]->text(), QStringLiteral("-3,00"));
    EXPECT_EQ(p->lab[60]->text(), QStringLiteral("0,00"));

    // On a card, an advance of 1: refused where it is typed; nothing is tendered for it.
    QTest::mouseClick(p->OptFormaPag[2], Qt::LeftButton, {}, QPoint(6, p->OptFormaPag[2]->height() / 2));
    QCoreApplication::processEvents();
    Scrivi(p->txt[40], QStringLiteral("1"));
    Tab(p->txt[40]);
    EXPECT_TRUE(Rosso(p->txt[40]));
    EXPECT_EQ(p->labMotivo->text(), suNegativo);
    EXPECT_EQ(p->txt[50]->text(), QString());
    EXPECT_EQ(Esegui_(p, {QStringLiteral("&Ok")}), QStringList{kNonValidi + u'\n' + suNegativo});
    EXPECT_TRUE(Caricato(p));
    EXPECT_TRUE(FileInviati().isEmpty());
    EXPECT_EQ(Conta(QStringLiteral("VenduliniRep")), 0);

    // Back to cash: the advance goes, the cash follows the net again, and F10 issues.
    QTest::mouseClick(p->OptFormaPag[0], Qt::LeftButton, {}, QPoint(6, p->OptFormaPag[0]->height() / 2));
    QCoreApplication::processEvents();
    EXPECT_EQ(p->labMotivo->text(), QString());
    EXPECT_EQ(p->txt[50]->text(), QStringLiteral("-3,00"));
    EXPECT_EQ(p->lab[60]->text(), QStringLiteral("0,00"));
    EXPECT_EQ(Esegui_(p), QStringList{});
    EXPECT_FALSE(p && Caricato(p));
    EXPECT_EQ(Chiusura(FileReg()), QStringLiteral("80|C|-300|0|0|-300"));
    EXPECT_EQ(Totali(), QStringList{QStringLiteral("2026-12-14|1|-2|-3")});
    EXPECT_EQ(Conta(QStringLiteral("VenduliniRep")), 1);
    EXPECT_EQ(Conta(QStringLiteral("MovMagDett")), 1);
    EXPECT_EQ(Conta(QStringLiteral("MovMagDettApp")), 0);
    EXPECT_EQ(Conta(QStringLiteral("LockGest")), 0);
    // Unloaded below zero: the two pieces back in stock.
    EXPECT_DOUBLE_EQ(Scarico("A1"), -2);
    EXPECT_EQ(aperture, 2);
    delete p.data();
}

} // namespace

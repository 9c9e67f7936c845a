// Issuing a receipt from the footer: F10 end to end, the checks that refuse it before anything is
// written, the date alignment, the register off, a manual line, lines changed since the total
// was shown, a print running, and what the issue asks the server.
#include "AmbienteEmissione.h"

#include "contatore/ContatoreIstruzioni.h"

namespace {

TEST_P(Emissione, F10IssuesTheReceiptEndToEnd)
{
    QPointer<frmVendulPiede> p = Piede();
    {
        Caselle c({});
        QTest::keyClick(p->focusWidget() ? p->focusWidget() : p.data(), Qt::Key_F10);
        QCoreApplication::processEvents();
        EXPECT_TRUE(c.testi.isEmpty()) << c.testi.join(QLatin1Char('\n')).toStdString();
    }
    Emesso(p);
}

// The checks that end the issue before anything is written.
TEST_P(Emissione, ChecksRefuseBeforeAnythingIsWritten)
{
    const struct {
        const char *nome;
        std::function<void(Emissione *, frmVendulPiede *)> prepara;
        QStringList attesi;
        int fuoco; // txt index that gets the focus, -1: not moved
    } casi[] = {
        {"lottery code not valid",
         [](Emissione *, frmVendulPiede *p) {
             Scrivi(p->txt[120], QStringLiteral("ABC"));
             Tab(p->txt[120]);
         },
         {kNonValidi + u'\n' + QStringLiteral("Il campo Codice Lotteria ammette 8 lettere e cifre")}, 120},
        {"invalid caption, not a txt box",
         [](Emissione *, frmVendulPiede *p) { SfondoControllo::Imposta(p->comAnnulla, glColErrore); },
         {kNonValidi}, -1},
        {"suspended payment without customer",
         [](Emissione *, frmVendulPiede *p) {
             p->OptFormaPag[1]->setChecked(true);
             p->txt[70]->clear();
         },
         {kSospeso}, -1},
        {"no lines", [](Emissione *e, frmVendulPiede *) { e->Esegui(QStringLiteral("DELETE FROM VenduliniDett")); },
         {kNessuno}, -1},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        QPointer<frmVendulPiede> p = Piede();
        c.prepara(this, p);
        QCoreApplication::processEvents();
        EXPECT_EQ(Esegui_(p, {QStringLiteral("&Ok")}), c.attesi);
        if (c.fuoco >= 0) {
            EXPECT_EQ(p->focusWidget(), p->txt[c.fuoco]);
        } else {
            EXPECT_EQ(p->focusWidget(), p->comEsegui);
        }
        EXPECT_TRUE(FileInviati().isEmpty());
        EXPECT_EQ(Conta(QStringLiteral("VenduliniRep")), 0);
        EXPECT_EQ(Conta(QStringLiteral("MovMagTes")), 0);
        ASSERT_TRUE(p && Caricato(p));
        delete p.data();
        DaCapo();
    }
}

// A fiscal datum or lottery code typed wrong (the field red) stops the issue only when it would
// reach the register; one that is not sent stays out of the file and stops nothing.
TEST_P(Emissione, ACodeTheRegisterDoesNotGetStopsNothing)
{
    const QString contanti = QStringLiteral("Non è previsto l'invio del codice lotteria per pagamento in contanti\n"
                                            "Premere OK per proseguire ugualmente");
    const QString giornale = QDir(gsDirInvia).filePath(QStringLiteral("giornale"));
    const struct {
        const char *nome;
        const char *invPIva; // the fiscal-data frame: "N" hidden, "A" VAT number, "C" fiscal code
        int opzione;         // OptInvDatiFisc clicked by the cashier, -1 none
        QVariantMap valori;  // the header's
        int campo;           // where XYZ is typed
        bool emesso;
        QStringList testi;
    } casi[] = {
        {"Non Inviare chosen", "A", 0, {}, 110, true, {}},
        {"no fiscal datum offered", "N", -1, {}, 110, true, {}},
        {"register off, VAT number chosen", "A", -1, {{QStringLiteral("obRegDisAttivo"), true}}, 110, true, {}},
        {"register off, lottery code", "N", -1, {{QStringLiteral("obRegDisAttivo"), true}}, 120, true, {}},
        // The Trevalond link has no record for a lottery code; cash payment still asks.
        {"Trevalond link, lottery code", "N", -1,
         {{QStringLiteral("obRegTrevalond"), true},
          {QStringLiteral("osTrevalondNomeFile"), QDir(gsDirInvia).filePath(QStringLiteral("Vendul.txt"))},
          {QStringLiteral("osTrevalondNomePrg"), QStringLiteral(VENDULINI_REGISTRATORE)},
          {QStringLiteral("osTrevalondNomePar"), QStringLiteral("--trevalond --giornale \"%1\"").arg(giornale)}},
         120, true, {contanti}},
        {"VAT number chosen", "C", 1, {}, 110, false, {kNonValidi + u'\n' + QStringLiteral("Il campo Codice fiascale / Partita Iva Manuale ammette un codice fiscale di 16 lettere e cifre o una partita IVA di 11 cifre")}},
        {"fiscal code chosen", "A", 2, {}, 110, false, {kNonValidi + u'\n' + QStringLiteral("Il campo Codice fiascale / Partita Iva Manuale ammette un codice fiscale di 16 lettere e cifre o una partita IVA di 11 cifre")}},
        {"lottery code, register on", "N", -1, {}, 120, false,
         {kNonValidi + u'\n' + QStringLiteral("Il campo Codice Lotteria ammette 8 lettere e cifre")}},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        Personale(QStringLiteral("InvPIva"), QString::fromLatin1(c.invPIva));
        QPointer<frmVendulPiede> p = Piede(c.valori);
        ASSERT_TRUE(p);
        QLineEdit *campo = p->txt[c.campo];
        Scrivi(campo, QStringLiteral("XYZ"));
        Tab(campo);
        // A code the register does not get is not checked, so not painted.
        EXPECT_EQ(Rosso(campo), !c.emesso || c.opzione == 0);
        if (c.opzione >= 0) {
            QRadioButton *o = p->OptInvDatiFisc[c.opzione];
            QTest::mouseClick(o, Qt::LeftButton, {}, QPoint(6, o->height() / 2));
            ASSERT_TRUE(o->isChecked());
        }
        QStringList testi;
        {
            Caselle r({});
            QTest::keyClick(p->focusWidget() ? p->focusWidget() : p.data(), Qt::Key_F10);
            QCoreApplication::processEvents();
            testi = r.testi;
        }
        EXPECT_EQ(testi, c.testi);
        if (c.emesso) {
            const bool tab = !c.valori.contains(QStringLiteral("obRegDisAttivo")) &&
                             !c.valori.contains(QStringLiteral("obRegTrevalond"));
            QFile f(tab ? FileReg() : QDir(giornale).filePath(QDir(giornale).entryList(QDir::Files).value(0)));
            ASSERT_EQ(f.open(QIODevice::ReadOnly), !c.valori.contains(QStringLiteral("obRegDisAttivo")));
            EXPECT_FALSE(f.readAll().contains("XYZ"));
            Emesso(p, tab);
        } else {
            NienteFatto(p);
            EXPECT_EQ(p->focusWidget(), campo);
            delete p.data();
        }
        QDir(giornale).removeRecursively();
        DaCapo();
    }
}

TEST_P(Emissione, AReadOnlyFooterIssuesNothing)
{
    // Opened "/RO": the load makes it read-only.
    frmVendulPiede *p = Piede({{QStringLiteral("osParam"), QStringLiteral("/RO")}});
    ASSERT_EQ(p->oiAbilRW, 0);
    const QStringList testi = Esegui_(p);
    ASSERT_EQ(testi.size(), 1);
    EXPECT_TRUE(testi[0].contains(QStringLiteral("sola lettura"))) << testi[0].toStdString();
    NienteFatto(p);
}

TEST_P(Emissione, DateAlignmentAnnullaEndsTheIssueOkTakesTheStoredDate)
{
    Esegui(QStringLiteral("INSERT INTO VenduliniRep (Data, Registratore, Reparto, Valore) VALUES (") +
           FunzGen::LetteraleSql(QDate(2026, 12, 13), FunzGen::TvData) + QStringLiteral(", 2, 9, 100)"));
    QPointer<frmVendulPiede> p = Piede();
    EXPECT_EQ(Esegui_(p, {QStringLiteral("Annulla")}), QStringList{kData});
    EXPECT_TRUE(Caricato(p));
    EXPECT_TRUE(FileInviati().isEmpty());
    EXPECT_EQ(Conta(QStringLiteral("VenduliniRep")), 1);
    EXPECT_EQ(p->osDataRif, QStringLiteral("14/12/2026"));

    EXPECT_EQ(Esegui_(p, {QStringLiteral("&Ok")}), QStringList{kData});
    Esegui(QStringLiteral("DELETE FROM VenduliniRep WHERE Reparto = 9"));
    Emesso(p, true, QStringLiteral("2026-12-13"));
}

TEST_P(Emissione, NoQuestionOnceTheDateIsKnown)
{
    // Rows of another date, but the takings date is already known: no alignment.
    Esegui(QStringLiteral("INSERT INTO VenduliniRep (Data, Registratore, Reparto, Valore) VALUES (") +
           FunzGen::LetteraleSql(QDate(2026, 12, 13), FunzGen::TvData) + QStringLiteral(", 2, 9, 100)"));
    gtDataUltChiusura = QDate(2026, 12, 14);
    QPointer<frmVendulPiede> p = Piede();
    EXPECT_EQ(Esegui_(p), QStringList{});
    Esegui(QStringLiteral("DELETE FROM VenduliniRep WHERE Reparto = 9"));
    Emesso(p);
}

TEST_P(Emissione, RegisterOffPostsTotalsAndStockWithoutAFile)
{
    QPointer<frmVendulPiede> p = Piede({{QStringLiteral("obRegDisAttivo"), true}});
    EXPECT_EQ(Esegui_(p), QStringList{});
    Emesso(p, false);
}

TEST_P(Emissione, RetailerInvoiceMakesNoMovementButClearsTheHeader)
{
    Imposta(QStringLiteral("RegCassa.RepFatturazione"), QStringLiteral("2"));
    QPointer<frmVendulPiede> p = Piede({{QStringLiteral("obFattDett"), true}});
    EXPECT_EQ(Esegui_(p), QStringList{});
    EXPECT_FALSE(p && Caricato(p));
    EXPECT_EQ(FileInviati(), QStringList{QStringLiteral("CASSA2.sco")});
    EXPECT_EQ(Totali().size(), 2);
    EXPECT_EQ(Conta(QStringLiteral("MovMagTes")), 0);
    EXPECT_EQ(Conta(QStringLiteral("VenduliniGiornale")), 0);
    EXPECT_EQ(TestataDiProva::sbiancature, 1);
}

// The tables an issue uses are described once per connection: after the first issue, another
// one on the same connection asks the server's catalogue nothing.
TEST_P(Emissione, ASecondIssueOnTheConnectionAsksTheCatalogueNothing)
{
    if (GetParam() != TestSupport::Backend::PostgreSQL)
        GTEST_SKIP() << "the server's catalogue";
    QPointer<frmVendulPiede> p = Piede();
    EXPECT_EQ(Esegui_(p), QStringList{});
    Emesso(p);
    DaCapo();
    p = Piede();
    QStringList testi;
    {
        ContatoreIstruzioni conta(goDbase->Connessione(gsNomeDb));
        if (!conta.Attivo())
            GTEST_SKIP() << "no statement trace from the engine's library";
        EXPECT_EQ(Esegui_(p), QStringList{});
        testi = conta.Testi();
    }
    EXPECT_GT(testi.size(), 10);
    QStringList catalogo;
    for (const QString &t : testi)
        if (t.contains(QStringLiteral("information_schema"), Qt::CaseInsensitive)
            || t.contains(QStringLiteral("pg_catalog"), Qt::CaseInsensitive) || t.contains(QStringLiteral("pg_index"), Qt::CaseInsensitive)
            || t.contains(QStringLiteral("pg_attribute"), Qt::CaseInsensitive))
            catalogo << t;
    EXPECT_EQ(catalogo, QStringList{});
    Emesso(p);
}

// While a print of the receipt runs (its preview up) the issue is refused with a message and
// nothing is written; once the print is over the same footer issues the receipt, once.
TEST_P(Emissione, NoIssueWhileAPrintOfTheReceiptRuns)
{
    QPointer<frmVendulPiede> p = Piede();
    StVendul stampa;
    stampa.obStaAtt = true; // as while its run goes on
    p->mgStVendul = &stampa;
    const QStringList testi = Esegui_(p);
    ASSERT_EQ(testi.size(), 1);
    EXPECT_TRUE(testi[0].startsWith(QStringLiteral("Stampa ancora attiva"))) << testi[0].toStdString();
    NienteFatto(p);

    stampa.obStaAtt = false;
    EXPECT_EQ(Esegui_(p), QStringList{});
    Emesso(p);
}

// A line whose article is not in the catalogue is issued like any other: sent as an article
// without department and counted under department 0. It moves no stock: nothing of it is
// staged, and the posted receipt leaves the staging empty.
TEST_P(Emissione, AManualLineIsInTheFileAndTheTotals)
{
    Esegui(QStringLiteral("INSERT INTO VenduliniDett (Utente, RigLiv, RigDet, TipoRiga, Articolo, Descrizione, Qta, "
                          "ValUnitarioScont, ValTotale) VALUES ('mario', 3, 3, 'M', 'MAN', 'A MANO', 1, 2.5, 2.5)"));
    QPointer<frmVendulPiede> p = Piede();
    EXPECT_EQ(Esegui_(p), QStringList{});
    EXPECT_FALSE(p && Caricato(p));
    EXPECT_EQ(Totali(), (QStringList{QStringLiteral("2026-12-14|0|1|2.5"), QStringLiteral("2026-12-14|1|2|3"),
                                     QStringLiteral("2026-12-14|2|1|4")}));
    const QByteArray file = [&] {
        QFile f(FileReg());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    EXPECT_TRUE(file.contains("2,50") || file.contains("250")) << file.constData();
    EXPECT_EQ(Conta(QStringLiteral("MovMagDett")), 2);
    EXPECT_EQ(Conta(QStringLiteral("MovMagDettApp")), 0);
    EXPECT_EQ(Conta(QStringLiteral("MovMagLivApp")), 0);
    EXPECT_EQ(Conta(QStringLiteral("LockGest")), 0);
}

// Lines changed after the footer showed its total (another program on the same user): the
// issue refuses to charge the old total, writes nothing, and shows the lines' total; the next
// F10 issues the lines as stored, with their total in the file and the day's totals.
TEST_P(Emissione, LinesChangedSinceTheTotalWasShownAreNotIssuedOnIt)
{
    QPointer<frmVendulPiede> p = Piede();
    ASSERT_EQ(p->lab[10]->text(), QStringLiteral("7,00"));
    Esegui(QStringLiteral("UPDATE VenduliniDett SET Qta = 2, ValTotale = 8 WHERE Utente = 'mario' AND RigLiv = 2"));
    EXPECT_EQ(Esegui_(p), QStringList{QStringLiteral("Il totale delle righe (11,00) è diverso dal totale mostrato "
                                                     "(7,00): vendulino non emesso.\nControllare il totale aggiornato "
                                                     "e ripetere l'emissione.")});
    NienteFatto(p);
    EXPECT_EQ(p->lab[10]->text(), QStringLiteral("11,00"));
    EXPECT_EQ(p->lab[30]->text(), QStringLiteral("11,00"));
    EXPECT_EQ(Esegui_(p), QStringList{});
    EXPECT_FALSE(p && Caricato(p));
    EXPECT_EQ(Totali(), (QStringList{QStringLiteral("2026-12-14|1|2|3"), QStringLiteral("2026-12-14|2|2|8")}));
    QFile f(FileReg());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray file = f.readAll();
    EXPECT_TRUE(file.contains("11,00") || file.contains("1100")) << file.constData();
    EXPECT_FALSE(file.contains("7,00") || file.contains("\t700")) << file.constData();
}

} // namespace

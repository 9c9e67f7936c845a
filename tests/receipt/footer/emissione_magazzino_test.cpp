// Issuing a receipt while a back-office job holds the stock's tables or the articles: the wait,
// what is said, and the movement made and posted once, also across the next receipt.
#include "AmbienteEmissione.h"

#include "startup/mainVendulini.h"

namespace {

// A back-office job holds the stock movements' table on the server while the till issues: the
// totals go in, the movement waits with the notice naming the table, and once the wait runs out
// one box says what was held, that the totals and the register have the receipt and that F10
// makes the movement; no SQL reaches the cashier. The footer keeps its lines (its close is
// refused with the reason), and the next F10 makes and posts the movement once, without handing
// the file over or posting the totals again. Freed during the wait, the issue simply ends.
TEST_P(Emissione, AHeldStockTableIsWaitedForAndTheMovementPostedOnce)
{
    if (GetParam() != TestSupport::Backend::PostgreSQL)
        GTEST_SKIP() << "a lock on one table is a server's";
    const AttesaFissata attesa(1000);
    const QString tenuti = QStringLiteral("I movimenti di magazzino sono in uso da un altro programma");
    const struct {
        const char *nome;
        bool liberato;
        bool senzaRegistratore;
    } casi[] = {{"held past the wait", false, false},
                {"freed during the wait", true, false},
                {"held past the wait, register off", false, true}};
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        AltroProgramma altra(ConnessioneDitta(), QStringLiteral("altro_programma"));
        ASSERT_NO_FATAL_FAILURE(altra.TieniTabella(QStringLiteral("MovMagTes")));
        QPointer<frmVendulPiede> p = Piede({{QStringLiteral("obRegDisAttivo"), c.senzaRegistratore}});
        QStringList testi, avvisi;
        {
            AttesaVista vista(p, [&] {
                if (c.liberato)
                    altra.Libera();
            });
            testi = Esegui_(p);
            avvisi = vista.testi;
        }
        ASSERT_FALSE(avvisi.isEmpty()) << "no notice while waiting";
        EXPECT_TRUE(avvisi.first().startsWith(tenuti + QLatin1Char('\n'))) << avvisi.first().toStdString();
        if (c.liberato) {
            EXPECT_EQ(testi, QStringList{}) << testi.join(QLatin1Char('\n')).toStdString();
            Emesso(p);
            DaCapo();
            continue;
        }
        ASSERT_EQ(testi, QStringList{SenzaCr(GiornaleEmissione::MsgMovimentoInAttesa(tenuti, 1, !c.senzaRegistratore))})
            << testi.join(QLatin1Char('\n')).toStdString();
        ASSERT_TRUE(p && Caricato(p));
        EXPECT_EQ(Giornale().stato, QStringLiteral("T"));
        EXPECT_EQ(Righe(gsTabDett), 2);
        // Neither left nor taken back to the lines: the trace the movement is made from stays.
        for (QPushButton *via : {p->comAnnulla, p->comDettaglio}) {
            SCOPED_TRACE(via->objectName().toStdString());
            Caselle r({});
            QTest::mouseClick(via, Qt::LeftButton);
            QCoreApplication::processEvents();
            EXPECT_EQ(r.testi, QStringList{SenzaCr(GiornaleEmissione::MsgMovimentoDaFare())});
            ASSERT_TRUE(p && Caricato(p)) << "closed with its movement not made";
            EXPECT_EQ(Giornale().stato, QStringLiteral("T"));
        }
        altra.Libera();
        EXPECT_EQ(Esegui_(p), QStringList{});
        Emesso(p, !c.senzaRegistratore);
        DaCapo();
    }
}

// A back-office job holds the articles' stock progressives on the server while the till posts
// the receipt's movement: each line waits with the notice naming them, then the posting asks
// whether to try again; "No" leaves the movement staged, said in the cashier's words (no SQL),
// and the footer closes as issued. Still held at the next receipt's F10, that receipt waits
// (nothing of it written) and the earlier movement keeps its report, through a restart too;
// once the table is free the next F10 posts the earlier movement once and issues the receipt.
TEST_P(Emissione, AHeldProgressivesTableKeepsTheStagedMovementUntilItIsPosted)
{
    if (GetParam() != TestSupport::Backend::PostgreSQL)
        GTEST_SKIP() << "a lock on one table is a server's";
    const AttesaFissata attesa(600);
    const QString tenuti = QStringLiteral("I progressivi di magazzino degli articoli sono in uso da un altro programma");
    AltroProgramma altra(ConnessioneDitta(), QStringLiteral("altro_programma"));
    ASSERT_NO_FATAL_FAILURE(altra.TieniTabella(QStringLiteral("ArticoliProg")));
    const auto senzaSql = [](const QStringList &testi) {
        for (const QString &t : testi)
            EXPECT_FALSE(t.contains(QStringLiteral("Errore")) || t.contains(QStringLiteral("ERROR"))
                         || t.contains(QStringLiteral("ArticoliProg"), Qt::CaseInsensitive))
                << t.toStdString();
    };

    // The issue: totals in, every line's posting waits, "No" to trying again.
    QPointer<frmVendulPiede> p = Piede();
    QStringList testi, avvisi;
    {
        AttesaVista vista(nullptr);
        testi = Esegui_(p, {QStringLiteral("No"), QStringLiteral("No"), QStringLiteral("&Ok")});
        avvisi = vista.testi;
    }
    ASSERT_FALSE(avvisi.isEmpty()) << "no notice while waiting";
    for (const QString &a : avvisi)
        EXPECT_TRUE(a.startsWith(tenuti + QLatin1Char('\n'))) << a.toStdString();
    ASSERT_GE(testi.size(), 2) << testi.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(testi.first().startsWith(QStringLiteral("Dati in uso da altri: RIPROVARE"))) << testi.first().toStdString();
    const GiornaleEmissione::Riga lasciata = Giornale();
    ASSERT_EQ(lasciata.stato, QStringLiteral("T"));
    ASSERT_GT(lasciata.numRegMov, 0);
    EXPECT_EQ(testi.last(),
              SenzaCr(GiornaleEmissione::MsgMagazzinoInSospeso(lasciata.annoMov, lasciata.numRegMov, tenuti)));
    senzaSql(testi);
    EXPECT_FALSE(p && Caricato(p)) << "closed as issued";
    EXPECT_EQ(Totali(), (QStringList{QStringLiteral("2026-12-14|1|2|3"), QStringLiteral("2026-12-14|2|1|4")}));
    EXPECT_GT(Conta(QStringLiteral("MovMagDettApp")), 0) << "the staged movement is kept";

    // The next receipt, the table still held: it waits, the earlier movement keeps its report.
    QFile::remove(FileReg());
    Riga(1, "A1", 2, 1.5);
    Riga(2, "A2", 1, 4);
    QPointer<frmVendulPiede> seconda = Piede();
    testi = Esegui_(seconda, {QStringLiteral("&Ok"), QStringLiteral("No"), QStringLiteral("No"), QStringLiteral("&Ok")});
    const QString nome = GiornaleEmissione::Nome(lasciata.vendulino);
    ASSERT_FALSE(testi.isEmpty());
    EXPECT_EQ(testi.last(), SenzaCr(GiornaleEmissione::MsgPrecedenteInSospeso(nome, lasciata.annoMov, lasciata.numRegMov,
                                                                              tenuti)))
        << testi.join(QLatin1Char('\n')).toStdString();
    senzaSql(testi);
    ASSERT_TRUE(seconda && Caricato(seconda)) << "the next receipt went on over the held movement";
    EXPECT_TRUE(FileInviati().isEmpty()) << FileInviati().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(Giornale().numRegMov, lasciata.numRegMov);
    EXPECT_EQ(Totali().size(), 2);

    // A start meanwhile reports it again and keeps it.
    {
        Caselle c({QStringLiteral("No")});
        const QStringList detti = GiornaleEmissione::Verifica(*goDbase, gsNomeDb, QStringLiteral("mario"),
                                                              QStringLiteral("CASSA2"), {}, false);
        ASSERT_FALSE(detti.isEmpty());
        EXPECT_EQ(SenzaCr(detti.last()), SenzaCr(GiornaleEmissione::MsgMagazzinoInSospeso(lasciata.annoMov,
                                                                                         lasciata.numRegMov, tenuti)));
        senzaSql(c.testi);
    }
    EXPECT_EQ(Giornale().numRegMov, lasciata.numRegMov);
    EXPECT_EQ(Righe(gsTabDett), 2) << "the start took the receipt being sold";

    // Free: F10 posts the earlier movement once, then issues this receipt.
    altra.Libera();
    testi = Esegui_(seconda);
    ASSERT_EQ(testi.size(), 1) << testi.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(testi[0], SenzaCr(GiornaleEmissione::MsgDaCompletare(nome, lasciata.annoMov, lasciata.numRegMov)));
    EXPECT_FALSE(seconda && Caricato(seconda));
    EXPECT_EQ(Totali(), (QStringList{QStringLiteral("2026-12-14|1|4|6"), QStringLiteral("2026-12-14|2|2|8")}));
    EXPECT_EQ(Conta(QStringLiteral("MovMagTes")), 2);
    EXPECT_EQ(Conta(QStringLiteral("MovMagDett")), 4);
    EXPECT_EQ(Conta(QStringLiteral("MovMagDettApp")), 0);
    EXPECT_EQ(Conta(QStringLiteral("LockGest")), 0);
    EXPECT_EQ(Conta(QStringLiteral("VenduliniGiornale")), 0);
}

// A back-office job holds the stock movements through the issue and through the next start, and
// the cashier meanwhile starts a new receipt (the header clears the work rows) and presses F10:
// the earlier movement, never made, is made from the lines issued, not from the new receipt's.
// Held, the new receipt waits and the earlier one keeps its report (a start meanwhile too);
// once the table is free F10 makes and posts the earlier movement once, then issues the new
// receipt; the stock holds both, with no box asking for a repair by hand.
TEST_P(Emissione, AMovementNeverMadeOutlivesTheWorkRowsOfTheNextReceipt)
{
    if (GetParam() != TestSupport::Backend::PostgreSQL)
        GTEST_SKIP() << "a lock on one table is a server's";
    const QVariant attesaPrima = goDbase->LeggiOpzione(QStringLiteral("DbAttesaBlocchi"));
    goDbase->ScriviOpzione(QStringLiteral("DbAttesaBlocchi"), 12, 600);
    const auto ripristina = qScopeGuard([&] { goDbase->ScriviOpzione(QStringLiteral("DbAttesaBlocchi"), 12, attesaPrima); });
    const QString tenuti = QStringLiteral("I movimenti di magazzino sono in uso da un altro programma");
    QSqlDatabase altra = QSqlDatabase::cloneDatabase(ConnessioneDitta(), QStringLiteral("altro_programma"));
    const auto chiudiAltra = qScopeGuard([&] {
        if (altra.isOpen())
            QSqlQuery(altra).exec(QStringLiteral("ROLLBACK"));
        altra.close();
        altra = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("altro_programma"));
    });
    ASSERT_TRUE(altra.open()) << altra.lastError().text().toStdString();
    {
        QSqlQuery q(altra);
        ASSERT_TRUE(q.exec(QStringLiteral("BEGIN")));
        ASSERT_TRUE(q.exec(QStringLiteral("LOCK TABLE MovMagTes IN ACCESS EXCLUSIVE MODE")));
    }
    const auto aMano = [](const QStringList &testi) {
        for (const QString &t : testi)
            EXPECT_FALSE(t.contains(QStringLiteral("Occorre sistemarlo manualmente"))) << t.toStdString();
    };

    // The issue: file and totals in, the movement not made; the program is then closed.
    QPointer<frmVendulPiede> p = Piede();
    QStringList testi = Esegui_(p);
    ASSERT_EQ(testi, QStringList{SenzaCr(GiornaleEmissione::MsgMovimentoInAttesa(tenuti, 1, true))})
        << testi.join(QLatin1Char('\n')).toStdString();
    const GiornaleEmissione::Riga lasciata = Giornale();
    ASSERT_EQ(lasciata.stato, QStringLiteral("T"));
    ASSERT_EQ(lasciata.numRegMov, 0);
    const QString nome = GiornaleEmissione::Nome(lasciata.vendulino);
    {
        gbChiusura = true;
        const auto riapri = qScopeGuard([] { gbChiusura = false; });
        Caselle c({});
        p->close();
        QCoreApplication::processEvents();
        EXPECT_EQ(c.testi, QStringList{});
    }
    ASSERT_FALSE(p && Caricato(p));

    // The next start, still held: said, and kept.
    const auto avvio = [&] {
        Caselle c({});
        const QStringList detti = GiornaleEmissione::Verifica(*goDbase, gsNomeDb, QStringLiteral("mario"),
                                                              QStringLiteral("CASSA2"));
        aMano(detti);
        return detti;
    };
    QStringList detti = avvio();
    ASSERT_FALSE(detti.isEmpty());
    EXPECT_EQ(SenzaCr(detti.last()), SenzaCr(GiornaleEmissione::MsgMagazzinoInSospeso(0, 0, tenuti)));
    ASSERT_TRUE(Giornale().presente);

    // A new receipt: the header clears the work rows, the cashier sells three A1.
    mainVendulini::CancRigheUtente(QStringLiteral("mario"), gsTabDett, gsTabLiv);
    Riga(1, "A1", 3, 1.5);
    // A start meanwhile makes nothing of the new receipt's rows.
    detti = avvio();
    ASSERT_FALSE(detti.isEmpty());
    EXPECT_EQ(SenzaCr(detti.last()), SenzaCr(GiornaleEmissione::MsgMagazzinoInSospeso(0, 0, tenuti)));
    EXPECT_EQ(Righe(gsTabDett), 1);
    EXPECT_EQ(Conta(QStringLiteral("MovMagDettApp")), 0);

    // F10, still held: the new receipt waits, nothing of it written.
    QFile::remove(FileReg());
    QPointer<frmVendulPiede> seconda = Piede();
    testi = Esegui_(seconda);
    aMano(testi);
    ASSERT_FALSE(testi.isEmpty());
    EXPECT_EQ(testi.last(), SenzaCr(GiornaleEmissione::MsgPrecedenteInSospeso(nome, 0, 0, tenuti)))
        << testi.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(seconda && Caricato(seconda)) << "the new receipt went on over the movement not made";
    EXPECT_TRUE(FileInviati().isEmpty()) << FileInviati().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(Totali(), (QStringList{QStringLiteral("2026-12-14|1|2|3"), QStringLiteral("2026-12-14|2|1|4")}));
    EXPECT_EQ(Giornale().stato, QStringLiteral("T"));

    // Free: the earlier movement is made from its own lines and posted, then the new receipt
    // is issued.
    QSqlQuery(altra).exec(QStringLiteral("ROLLBACK"));
    testi = Esegui_(seconda);
    EXPECT_EQ(testi, QStringList{SenzaCr(GiornaleEmissione::MsgDaCompletare(nome, 0, 0))})
        << testi.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(seconda && Caricato(seconda));
    EXPECT_EQ(FileInviati(), QStringList{QStringLiteral("CASSA2.sco")});
    EXPECT_EQ(Totali(), (QStringList{QStringLiteral("2026-12-14|1|5|7.5"), QStringLiteral("2026-12-14|2|1|4")}));
    EXPECT_EQ(Conta(QStringLiteral("MovMagTes")), 2);
    // Each movement holds its own receipt's lines, once.
    EXPECT_EQ(Conta(QStringLiteral("MovMagDett")), 3);
    for (const auto &[articolo, qta] : {std::pair{"A1", 2}, std::pair{"A2", 1}, std::pair{"A1", 3}})
        EXPECT_EQ(Conta(QStringLiteral("MovMagDett WHERE Articolo = ") + FunzGen::LetteraleSql(QString::fromLatin1(articolo))
                        + QStringLiteral(" AND QtaAggMag = ") + QString::number(qta)),
                  1)
            << articolo << " " << qta;
    EXPECT_EQ(Conta(QStringLiteral("MovMagDett d WHERE d.Articolo = 'A1' AND (SELECT COUNT(*) FROM MovMagDett e WHERE "
                                   "e.Anno = d.Anno AND e.NumReg = d.NumReg) = 2 AND d.QtaAggMag = 2")),
              1)
        << "the first receipt's movement is its own two lines";
    EXPECT_EQ(Scarico("A1"), 5);
    EXPECT_EQ(Scarico("A2"), 1);
    EXPECT_EQ(Conta(QStringLiteral("MovMagDettApp")), 0);
    EXPECT_EQ(Conta(QStringLiteral("LockGest")), 0);
    EXPECT_EQ(Conta(QStringLiteral("VenduliniGiornale")), 0);
    EXPECT_EQ(Conta(GiornaleEmissione::RigheTenuteDett), 0);
    EXPECT_EQ(Conta(GiornaleEmissione::RigheTenuteLiv), 0);
}

// A back-office job holds the articles on the server as the till reads the receipt's lines for
// the register: the reading waits with the notice naming the articles, then one box names them
// and says the receipt is not in the totals (the register did not get it); nothing is written,
// and once the articles are free F10 issues the receipt once.
TEST_P(Emissione, HeldArticlesAreWaitedForAndNamedBeforeAnythingIsWritten)
{
    if (GetParam() != TestSupport::Backend::PostgreSQL)
        GTEST_SKIP() << "a lock on one table is a server's";
    const AttesaFissata attesa(600);
    const QString tenuti = QStringLiteral("L'anagrafica degli articoli è in uso da un altro programma");
    AltroProgramma altra(ConnessioneDitta(), QStringLiteral("altro_programma"));
    ASSERT_NO_FATAL_FAILURE(altra.TieniTabella(QStringLiteral("Articoli")));
    QPointer<frmVendulPiede> p = Piede();
    QStringList testi, avvisi;
    {
        AttesaVista vista(nullptr);
        testi = Esegui_(p);
        avvisi = vista.testi;
    }
    ASSERT_FALSE(avvisi.isEmpty()) << "no notice while waiting";
    for (const QString &a : avvisi)
        EXPECT_TRUE(a.startsWith(tenuti + QLatin1Char('\n'))) << a.toStdString();
    EXPECT_EQ(testi, QStringList{SenzaCr(TotaliVendulino::MsgAttesaFinita(1, false, tenuti))})
        << testi.join(QLatin1Char('\n')).toStdString();
    NienteFatto(p);
    altra.Libera();
    EXPECT_EQ(Esegui_(p), QStringList{});
    Emesso(p);
}

} // namespace

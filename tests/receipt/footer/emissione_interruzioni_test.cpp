// Issuing a receipt: the connection cut at each write of the issue and at the start that
// finishes it, on a PostgreSQL server reached through a relay (and through psqlODBC).
#include "AmbienteEmissione.h"

#include "support/InoltroPg.h"
#include "support/OdbcProva.h"

#include <iostream>

namespace {

// For the time of a test, the program's company database reached through a relay that cuts
// the connection at a chosen statement (PostgreSQL on a socket folder only).
// With odbc, through a psqlODBC data source on the relay (Pronto false when psqlODBC is not
// there: Perche says why).
class ViaInoltro {
public:
    explicit ViaInoltro(bool odbc = false)
    {
        const auto srv = TestSupport::pgServer();
        if (!srv || !QDir::isAbsolutePath(srv->host))
            return;
        inoltro = std::make_unique<InoltroPg>(srv->host, srv->port);
        if (!inoltro->Avviato())
            return;
        mDb.ScriviOpzione(QStringLiteral("DbAttesaBlocchi"), 12, 300);
        const QString database = goDbase->Connessione(gsNomeDb).databaseName();
        QString chiave;
        if (odbc) {
            mOdbc = std::make_unique<OdbcProva>(mCartellaOdbc.filePath(QStringLiteral("odbc")));
            if (!mOdbc->Errore().isEmpty()) {
                perche = mOdbc->Errore();
                return;
            }
            const QString dsn =
                mOdbc->DsnPostgres(TestSupport::PgServer{inoltro->Host(), inoltro->Porta(), srv->user}, database);
            if (dsn.isEmpty()) {
                perche = QStringLiteral("no data source made");
                return;
            }
            chiave = mDb.ApriDatabase(QStringLiteral("ODBC;DSN=") + dsn);
        } else {
            chiave = mDb.ApriDatabase(database, 0, QVariant(), false, inoltro->Connetti(srv->user));
        }
        mDbPrima = goDbase;
        mChiavePrima = gsNomeDb;
        goDbase = &mDb;
        gsNomeDb = chiave;
    }
    ~ViaInoltro()
    {
        if (mDbPrima) {
            goDbase = mDbPrima;
            gsNomeDb = mChiavePrima;
        }
    }
    bool Pronto() const { return mDbPrima != nullptr; }

    std::unique_ptr<InoltroPg> inoltro;
    QString perche = QStringLiteral("no server socket to relay");

private:
    QTemporaryDir mCartellaOdbc;
    std::unique_ptr<OdbcProva> mOdbc;
    GestDb mDb;
    GestDb *mDbPrima = nullptr;
    QString mChiavePrima;
};

// The connection dies at a statement of the totals' transaction, as a server or a network dying
// at that moment does: the outcome is read back from the trace written in the same transaction
// and only what is missing is done; the register gets one file and the totals count the
// receipt once, whatever the moment.
TEST_P(Emissione, ALostConnectionInTheTotalsIsReadBackAndCountedOnce)
{
    if (GetParam() != TestSupport::Backend::PostgreSQL)
        GTEST_SKIP() << "a lost connection is a server's";
    const struct {
        const char *nome;
        const char *istruzione;
        const char *dopo;
        bool senzaRisposta;   // the server unreachable after the cut, until the next F10
        QString dopoErrore;   // the box after the error's
        bool emesso;          // the first F10 completes the issue
    } casi[] = {
        // The totals' COMMIT is the first after their write (the date alignment reads them, and
        // the trace is written in a transaction of its own, before).
        {"the COMMIT went in", "^\\s*COMMIT", "(INSERT INTO|UPDATE) VenduliniRep", false,
         GiornaleEmissione::MsgRegistratoDopoErrore(), true},
        {"a write before the COMMIT", "(INSERT INTO|UPDATE) VenduliniRep", nullptr, false,
         GiornaleEmissione::MsgDaRegistrare(), false},
        {"the COMMIT went in, nothing answers after", "^\\s*COMMIT", "(INSERT INTO|UPDATE) VenduliniRep", true,
         GiornaleEmissione::MsgEsitoIgnoto(), false},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        ViaInoltro via;
        if (!via.Pronto())
            GTEST_SKIP() << "no server socket to relay";
        QPointer<frmVendulPiede> p = Piede();
        via.inoltro->TagliaAl(QString::fromLatin1(c.istruzione), 1, c.dopo ? QString::fromLatin1(c.dopo) : QString());
        via.inoltro->Rifiuta(c.senzaRisposta);
        const QStringList testi = Esegui_(p);
        EXPECT_TRUE(via.inoltro->Tagliato());
        ASSERT_EQ(testi.size(), 2) << testi.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(testi[0].startsWith(QStringLiteral("Errore(3146): "))) << testi[0].toStdString();
        // The statement that failed is named, not the rollback after it.
        EXPECT_FALSE(testi[0].contains(QStringLiteral("AnnullaTransazione"))) << testi[0].toStdString();
        EXPECT_EQ(testi[1], SenzaCr(c.dopoErrore));
        if (!c.emesso) {
            EXPECT_TRUE(Caricato(p));
            // Neither left "senza emissione" nor taken back to the lines.
            QStringList viste;
            {
                Caselle r({});
                QTest::mouseClick(p->comAnnulla, Qt::LeftButton);
                QCoreApplication::processEvents();
                viste = r.testi;
            }
            EXPECT_EQ(viste, QStringList{SenzaCr(c.dopoErrore)});
            EXPECT_TRUE(Caricato(p));
            via.inoltro->Rifiuta(false);
            EXPECT_EQ(Esegui_(p), QStringList{});
        }
        Emesso(p);
        DaCapo();
    }
}

// A write cut by the relay: the statement cut and the one it comes after (a bound statement
// reaches the server as its PREPARE, then as EXECUTE with the values: the EXECUTE right after the
// PREPARE of the write is the write).
struct Taglio {
    const char *nome;
    const char *istruzione;
    const char *dopo;
    bool postatoAllAvvio = false; // at an issue: the footer closes as issued, its movement posted by the next start
    bool taglie = false;          // the first line sold by size (level rows kept, staged and posted)
    int volta = 1;                // the how-manieth matching statement is cut
};

// The movement's writes, the issue's as the start's that finishes it: its header, its number in
// the trace, its lines' staging and posting.
const Taglio kMovimento[] = {
    {"the movement's header", "^EXECUTE", "AS INSERT INTO MovMagTes", false},
    {"the movement's number in the trace", "^EXECUTE", "AS UPDATE VenduliniGiornale", false},
    {"a staged line", "^EXECUTE", "AS INSERT INTO MovMagDettApp", false},
    {"the staging's COMMIT", "^\\s*COMMIT", "INSERT INTO MovMagDettApp", false},
    {"a posted line", "^EXECUTE", "AS INSERT INTO MovMagDett\\s*\\(", true},
    {"the posting's COMMIT", "^\\s*COMMIT", "INSERT INTO MovMagDett\\s*\\(", true},
};

// The level rows' staging and posting, a line sold by size.
const Taglio kLivelli[] = {
    {"a staged level row", "^EXECUTE", "AS INSERT INTO MovMagLivApp", false, true},
    {"the staging's COMMIT, by size", "^\\s*COMMIT", "AS INSERT INTO MovMagLivApp", false, true},
    {"a posted level row", "^EXECUTE", "AS INSERT INTO MovMagLiv\\s*\\(", true, true},
};

// Through psqlODBC a bound statement reaches the server as itself (parsed, then run, or sent
// after the driver's own savepoint statements): the write is the statement; a cut counted from
// another statement is the native road's.
std::optional<std::pair<QString, QString>> TaglioPerOdbc(const char *istruzione, const char *dopo)
{
    const QString i = QString::fromLatin1(istruzione), d = dopo ? QString::fromLatin1(dopo) : QString();
    if (i == QLatin1String("^EXECUTE"))
        return d.startsWith(QLatin1String("AS ")) ? std::optional(std::pair{QStringLiteral("(^|;)\\s*") + d.mid(3), QString()})
                                                  : std::nullopt;
    const auto dovunque = [](QString r) {
        return r.startsWith(u'^')                    ? QStringLiteral("(^|;)") + r.mid(1)
               : r.startsWith(QLatin1String("AS ")) ? QStringLiteral("(^|;)\\s*") + r.mid(3)
                                                    : r;
    };
    return std::pair{dovunque(i), dovunque(d)};
}

// The connection dies at a write of the issue other than the totals' (the trace written before
// the file goes, the movement's staging and posting, the deletion of the receipt's rows), the
// statement having run on the server and its answer lost: the cashier goes on as the till lets
// them (each box answered, F10 again while the footer stays, then the next start). The register
// gets one file, the totals count the receipt once, the movement is made and posted once (the
// articles' progressives counting each line once), the rows and the trace go, and no box asks
// for a repair by hand that nothing needs or says a movement was not made that was.
TEST_P(Emissione, ACutAtEachWriteOfTheIssueLeavesEachWrittenOnce)
{
    if (GetParam() != TestSupport::Backend::PostgreSQL)
        GTEST_SKIP() << "a lost connection is a server's";
    std::vector<Taglio> casi{{"the trace before the file goes", "^EXECUTE", "AS INSERT INTO VenduliniGiornale", false}};
    casi.insert(casi.end(), std::begin(kMovimento), std::end(kMovimento));
    casi.insert(casi.end(), {
        {"the rows' deletion", "^DELETE FROM VenduliniDett", nullptr, false},
        {"the rows' deletion's COMMIT", "^\\s*COMMIT", "^DELETE FROM VenduliniDett", false},
        // The lines kept with the totals' trace, the level rows' staging and posting, and the
        // trace's deletion with its kept lines, a line sold by size.
        {"the kept lines, by size", "^EXECUTE", "AS INSERT INTO VenduliniGiornaleDett", false, true},
        {"the kept level rows", "^EXECUTE", "AS INSERT INTO VenduliniGiornaleLiv", false, true},
        {"the totals' COMMIT after the kept lines", "^\\s*COMMIT", "AS INSERT INTO VenduliniGiornaleLiv", false, true},
    });
    casi.insert(casi.end(), std::begin(kLivelli), std::end(kLivelli));
    casi.insert(casi.end(), {
        {"the kept level rows' deletion", "^EXECUTE", "^DELETE FROM VenduliniDett", false, true, 1},
        {"the kept lines' deletion", "^EXECUTE", "^DELETE FROM VenduliniDett", false, true, 2},
        {"the trace's deletion", "^EXECUTE", "^DELETE FROM VenduliniDett", false, true, 3},
        {"the trace's deletion's COMMIT, by size", "^\\s*COMMIT", "^DELETE FROM VenduliniDett", false, true},
    });
    const auto scarichi = [] {
        RecDat rd;
        const QString h = rd.Apri(goDbase, gsNomeDb, QString(),
                                  QStringLiteral("SELECT Articolo, SUM(QtaScarico) AS Q FROM ArticoliProg GROUP BY "
                                                 "Articolo ORDER BY Articolo"),
                                  false, RecDat::Snapshot);
        QStringList righe;
        for (rd.Primo(h); !rd.Vuoto(h) && !rd.Fine(h); rd.Successivo(h))
            righe << rd.LeggiCampo(h, QStringLiteral("Articolo")).toString().trimmed() + QLatin1Char(':') +
                         QString::number(FunzGen::ANumero(rd.LeggiCampo(h, QStringLiteral("Q"))));
        rd.Chiudi(h);
        return righe.join(QLatin1Char(' '));
    };
    for (const bool odbc : {false, true})
    for (const auto &c : casi) {
        SCOPED_TRACE(std::string(c.nome) + (odbc ? " (ODBC)" : ""));
        const auto taglio = odbc ? TaglioPerOdbc(c.istruzione, c.dopo)
                                 : std::optional(std::pair{QString::fromLatin1(c.istruzione),
                                                           c.dopo ? QString::fromLatin1(c.dopo) : QString()});
        if (!taglio)
            continue;
        Esegui(QStringLiteral("DELETE FROM ArticoliProg"));
        Esegui(QStringLiteral("DELETE FROM MovMagLiv"));
        Taglie(c.taglie);
        ViaInoltro via(odbc);
        if (!via.Pronto()) {
            if (odbc) {
                std::cout << "No psqlODBC road: " << via.perche.toStdString() << std::endl;
                break;
            }
            GTEST_SKIP() << via.perche.toStdString();
        }
        QPointer<frmVendulPiede> p = Piede();
        const QString totale = p->lab[30]->text();
        via.inoltro->TagliaAl(taglio->first, c.volta, taglio->second);
        QStringList testi = Esegui_(p);
        EXPECT_TRUE(via.inoltro->Tagliato()) << via.inoltro->Istruzioni().join(QLatin1Char('\n')).toStdString();
        via.inoltro->Disarma();
        ASSERT_FALSE(testi.isEmpty());
        EXPECT_TRUE(testi.first().contains(QStringLiteral("3146")) || testi.first().startsWith(QStringLiteral("Lo vendulino")))
            << testi.first().toStdString();
        // F10 again while the footer stays, a bounded number of times. Meanwhile the footer
        // shows the receipt its trace holds.
        for (int giro = 0; giro < 3 && p && Caricato(p); ++giro) {
            EXPECT_EQ(p->lab[30]->text(), totale);
            if (const GiornaleEmissione::Riga r = Giornale(); r.presente)
                EXPECT_EQ(r.vendulino.totale, totale);
            testi += Esegui_(p);
        }
        EXPECT_FALSE(p && Caricato(p)) << testi.join(QLatin1Char('\n')).toStdString();
        // The next start finishes or reports what is left.
        {
            Caselle r({});
            testi += GiornaleEmissione::Verifica(*goDbase, gsNomeDb, QStringLiteral("mario"), QStringLiteral("CASSA2"));
            testi += r.testi;
        }
        for (const QString &t : testi)
            EXPECT_FALSE(t.startsWith(kRimasto)) << "the register's file handed over twice";
        for (const QString &t : testi) {
            EXPECT_FALSE(t.contains(QStringLiteral("Occorre sistemarlo manualmente"))) << t.toStdString();
            // Made in the end: never told it was not.
            EXPECT_FALSE(t.contains(QStringLiteral("Movimento di magazzino non creato"))) << t.toStdString();
        }
        Emesso(p, true, QStringLiteral("2026-12-14"), c.postatoAllAvvio ? 0 : 1);
        EXPECT_EQ(scarichi(), QStringLiteral("A1:2 A2:1"));
        if (c.taglie)
            MagazzinoATaglie(testi.join(u'\n'));
        DaCapo();
    }
}

// A lost connection while the start makes or posts a movement is tried again at the next start,
// as a held table is: never reported for hand repair, never lost; a staging whose COMMIT went in
// unanswered is posted, never staged twice.
TEST_P(Emissione, ALostConnectionAtTheStartKeepsTheMovementAndStagesItOnce)
{
    if (GetParam() != TestSupport::Backend::PostgreSQL)
        GTEST_SKIP() << "a lost connection is a server's";
    std::vector<Taglio> casi(std::begin(kMovimento), std::end(kMovimento));
    // The level rows of a line sold by size, from the kept ones; the trace's deletion with its
    // kept lines once the movement is made.
    casi.insert(casi.end(), std::begin(kLivelli), std::end(kLivelli));
    casi.insert(casi.end(), {
        {"the kept level rows' deletion", "^EXECUTE", "AS DELETE FROM VenduliniGiornaleLiv", false, true},
        {"the kept lines' deletion", "^EXECUTE", "AS DELETE FROM VenduliniGiornaleDett", false, true},
        {"the trace's deletion", "^EXECUTE", "AS DELETE FROM VenduliniGiornale\\s+WHERE", false, true},
        {"the trace's deletion's COMMIT", "^\\s*COMMIT", "AS DELETE FROM VenduliniGiornale\\s+WHERE", false, true},
    });
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        Esegui(QStringLiteral("DELETE FROM MovMagLiv"));
        Taglie(c.taglie);
        // The issue leaves the movement to the start (its staging refused), with its lines.
        Rifiuta(QStringLiteral("MovMagDettApp"));
        QPointer<frmVendulPiede> p = Piede();
        Esegui_(p);
        ASSERT_FALSE(p && Caricato(p));
        ASSERT_EQ(Giornale().numRegMov, 0);
        Accetta();
        QStringList testi;
        {
            ViaInoltro via;
            if (!via.Pronto())
                GTEST_SKIP() << "no server socket to relay";
            via.inoltro->TagliaAl(QString::fromLatin1(c.istruzione), 1, QString::fromLatin1(c.dopo));
            Caselle r({});
            // As the program's start runs it: an error it cannot deal with is shown in the
            // standard box (answered), and the next start tries again.
            const auto avvio = [&] {
                frmMsgCom::Protetto([&] {
                    testi += GiornaleEmissione::Verifica(*goDbase, gsNomeDb, QStringLiteral("mario"),
                                                         QStringLiteral("CASSA2"), {}, false, [](const QString &) {
                                                             ADD_FAILURE() << "asked for hand repair";
                                                             return false;
                                                         });
                });
            };
            avvio();
            EXPECT_TRUE(via.inoltro->Tagliato()) << via.inoltro->Istruzioni().join(QLatin1Char('\n')).toStdString();
            via.inoltro->Disarma();
            // Kept for the next start, which finishes it.
            for (int giro = 0; giro < 2 && Conta(QStringLiteral("VenduliniGiornale")) > 0; ++giro)
                avvio();
            testi += r.testi;
        }
        for (const QString &t : testi)
            EXPECT_FALSE(t.contains(QStringLiteral("Occorre sistemarlo manualmente"))) << t.toStdString();
        EXPECT_EQ(Conta(QStringLiteral("MovMagTes")), 1) << testi.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(Conta(QStringLiteral("MovMagDett")), 2);
        EXPECT_EQ(Scarico("A1"), 2);
        EXPECT_EQ(Scarico("A2"), 1);
        EXPECT_EQ(Conta(QStringLiteral("MovMagDettApp")), 0);
        EXPECT_EQ(Conta(QStringLiteral("LockGest")), 0);
        EXPECT_EQ(Conta(QStringLiteral("VenduliniGiornale")), 0);
        EXPECT_EQ(Conta(GiornaleEmissione::RigheTenuteDett), 0);
        if (c.taglie)
            MagazzinoATaglie(testi.join(u'\n'));
        Esegui(QStringLiteral("DELETE FROM ArticoliProg"));
        DaCapo();
    }
}

} // namespace

namespace {

// A receipt the register got while its till died before the totals: the start that posts it
// loses its connection at each of its writes. The next start does what is missing, once: the
// totals count the receipt once, the movement is made and posted once, nothing asks for a repair
// by hand.
TEST_P(Emissione, ALostConnectionWhileTheStartPostsAReceiptTheRegisterGotCountsItOnce)
{
    if (GetParam() != TestSupport::Backend::PostgreSQL)
        GTEST_SKIP() << "a lost connection is a server's";
    std::vector<Taglio> casi{
        // The totals' writes reach the server as they are, their values written in.
        {"the start's department totals", "^(INSERT INTO|UPDATE) VenduliniRep", nullptr, false},
        {"the start's register totals", "^(INSERT INTO|UPDATE) VenduliniTot", nullptr, false},
        {"the trace's stage", "^EXECUTE", "AS UPDATE VenduliniGiornale", false},
        {"the totals' COMMIT", "^\\s*COMMIT", "AS UPDATE VenduliniGiornale", false},
    };
    casi.insert(casi.end(), std::begin(kMovimento), std::end(kMovimento));
    for (const bool odbc : {false, true})
    for (const auto &c : casi) {
        SCOPED_TRACE(std::string(c.nome) + (odbc ? " (ODBC)" : ""));
        const auto taglio = odbc ? TaglioPerOdbc(c.istruzione, c.dopo)
                                 : std::optional(std::pair{QString::fromLatin1(c.istruzione),
                                                           c.dopo ? QString::fromLatin1(c.dopo) : QString()});
        if (!taglio)
            continue;
        // The register has the receipt, the totals do not; the till is gone.
        Rifiuta(QStringLiteral("VenduliniRep"));
        QPointer<frmVendulPiede> p = Piede();
        Esegui_(p);
        Accetta();
        ASSERT_EQ(Giornale().stato, QStringLiteral("R"));
        ASSERT_TRUE(QFile::exists(FileReg()));
        delete p.data();
        QStringList testi;
        {
            ViaInoltro via(odbc);
            if (!via.Pronto()) {
                if (odbc) {
                    std::cout << "No psqlODBC road: " << via.perche.toStdString() << std::endl;
                    Esegui(QStringLiteral("DELETE FROM VenduliniGiornale"));
                    Esegui(QStringLiteral("DELETE FROM ") + GiornaleEmissione::RigheTenuteDett);
                    DaCapo();
                    break;
                }
                GTEST_SKIP() << via.perche.toStdString();
            }
            via.inoltro->TagliaAl(taglio->first, c.volta, taglio->second);
            Caselle r({});
            const auto avvio = [&] {
                frmMsgCom::Protetto([&] {
                    testi += GiornaleEmissione::Verifica(*goDbase, gsNomeDb, QStringLiteral("mario"),
                                                         QStringLiteral("CASSA2"), {}, false, [](const QString &) {
                                                             ADD_FAILURE() << "asked for hand repair";
                                                             return false;
                                                         });
                });
            };
            avvio();
            EXPECT_TRUE(via.inoltro->Tagliato()) << via.inoltro->Istruzioni().join(QLatin1Char('\n')).toStdString();
            via.inoltro->Disarma();
            for (int giro = 0; giro < 2 && Conta(QStringLiteral("VenduliniGiornale")) > 0; ++giro)
                avvio();
            testi += r.testi;
        }
        for (const QString &t : testi)
            EXPECT_FALSE(t.contains(QStringLiteral("Occorre sistemarlo manualmente"))) << t.toStdString();
        EXPECT_EQ(Totali(), (QStringList{QStringLiteral("2026-12-14|1|2|3"), QStringLiteral("2026-12-14|2|1|4")}))
            << testi.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(Conta(QStringLiteral("VenduliniTot WHERE Numero = 1")), 1);
        EXPECT_EQ(Conta(QStringLiteral("MovMagTes")), 1);
        EXPECT_EQ(Conta(QStringLiteral("MovMagDett")), 2);
        EXPECT_EQ(Scarico("A1"), 2);
        EXPECT_EQ(Scarico("A2"), 1);
        EXPECT_EQ(Conta(QStringLiteral("MovMagDettApp")), 0);
        EXPECT_EQ(Conta(QStringLiteral("LockGest")), 0);
        EXPECT_EQ(Conta(QStringLiteral("VenduliniGiornale")), 0);
        EXPECT_EQ(Conta(GiornaleEmissione::RigheTenuteDett), 0);
        Esegui(QStringLiteral("DELETE FROM ArticoliProg"));
        DaCapo();
    }
}

} // namespace

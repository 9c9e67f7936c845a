// What the start finds of an issue left half-way: the trace of a user and workstation, its
// message by what the data say, and the trace gone afterwards, on both engines.
#include "ScontrinoGiornale.h"
#include "receipt/footer/GiornaleEmissione.h"

#include "platform/dati/GestDb.h"
#include "support/TestDb.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

namespace G = GiornaleEmissione;

// Each test runs once per backend, with a database and a directory of its own. The members are
// public because the lambdas of the case table reach them through a plain Giornale pointer, which
// protected access would refuse even inside a test derived from this class.
class Giornale : public testing::TestWithParam<TestSupport::Backend> {
public:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so no test touches a database
        // that is not there.
        if (!d.Disponibile())
            GTEST_SKIP() << "no PostgreSQL test server";
        // Without a valid directory the path is empty and Temporaneo() would name a file in the
        // current directory; the fatal assertion stops the test first.
        ASSERT_TRUE(cartella.isValid());
    }
    void Sql(const QString &s) { d.Db().EseguiSql(d.Chiave(), s); }
    // Counts the traces of every user and workstation, not just ANNA's at CASSA1. No result row
    // gives -1, so a failed query cannot pass for an empty journal.
    long Righe()
    {
        QSqlQuery q = d.Db().Interroga(d.Chiave(), QStringLiteral("SELECT COUNT(*) FROM VenduliniGiornale"));
        return q.next() ? q.value(0).toLongLong() : -1;
    }
    // Gives only the path and creates nothing: whether a case puts a file there is what tells a
    // receipt still waiting from one already handed over.
    QString Temporaneo() const { return QDir(cartella.path()).filePath(QStringLiteral("CASSA1.sco.tmp")); }

    // The receipt of the trace: 14/12/2026 at register 1, 13,00.
    static G::Vendulino Scontrino()
    {
        G::Vendulino v = ScontrinoGiornale(QStringLiteral("13,00"));
        // Set here so that the read-back has a customer to find: it is the second field of the
        // joined string in EachStageWrittenAndReadBack.
        v.piede.osIntest = QStringLiteral("0110001");
        return v;
    }

    TestDb::Database d{GetParam()};
    QTemporaryDir cartella;
};

TEST_P(Giornale, EachStageWrittenAndReadBack)
{
    GestDb &db = d.Db();
    const QString k = d.Chiave();
    EXPECT_FALSE(G::Leggi(db, k, QStringLiteral("ANNA"), QStringLiteral("CASSA1")).presente);
    // The apostrophe in the path checks that a quote passes through the SQL and comes back
    // unchanged.
    G::InConsegna(db, k, QStringLiteral("ANNA"), QStringLiteral("CASSA1"), QStringLiteral("/x/y'z.tmp"), Scontrino());
    // Same user, second workstation: its row must survive the later calls for CASSA1.
    G::InConsegna(db, k, QStringLiteral("ANNA"), QStringLiteral("CASSA2"), QStringLiteral("altro"), Scontrino());
    G::Riga r = G::Leggi(db, k, QStringLiteral("ANNA"), QStringLiteral("CASSA1"));
    EXPECT_TRUE(r.presente);
    EXPECT_EQ(r.stato.toStdString(), "R");
    EXPECT_EQ(r.nomeFile.toStdString(), "/x/y'z.tmp");

    EXPECT_EQ(G::Nome(r.vendulino).toStdString(), "Vendulino del 14/12/2026, cassa 1, totale 13,00");

    // Moves the existing trace on from R to T instead of adding a second one: the count below
    // stays 2, one row for each workstation. Movimento then adds year and number and leaves the
    // state at T.
    G::Totali(db, k, QStringLiteral("ANNA"), QStringLiteral("CASSA1"), Scontrino());
    G::Movimento(db, k, QStringLiteral("ANNA"), QStringLiteral("CASSA1"), 2026, 41);
    r = G::Leggi(db, k, QStringLiteral("ANNA"), QStringLiteral("CASSA1"));
    EXPECT_EQ(r.stato.toStdString(), "T");
    EXPECT_EQ(r.annoMov, 2026);
    EXPECT_EQ(r.numRegMov, 41);
    // What the movement is made from comes back as the footer gave it.
    const MagazVendulino::DatiPiede &p = r.vendulino.piede;
    // Joined into one string, so that a single failure shows all nine fields and which of them
    // moved.
    EXPECT_EQ(QStringList({p.osDataRif, p.osIntest, p.osCauMag, p.osMagazzino, p.osMoneta, p.osCambio, p.osMonOper,
                           p.osPrzIvato, p.msUtente}).join(u'|').toStdString(),
              "14/12/2026|0110001|VEN|MAG1|Euro|1|/|S|ANNA");
    EXPECT_EQ(p.oiNumDecMon, 2);
    EXPECT_EQ(Righe(), 2);

    G::Cancella(db, k, QStringLiteral("ANNA"), QStringLiteral("CASSA1"));
    EXPECT_FALSE(G::Leggi(db, k, QStringLiteral("ANNA"), QStringLiteral("CASSA1")).presente);
    // Another workstation's trace is its own.
    EXPECT_TRUE(G::Leggi(db, k, QStringLiteral("ANNA"), QStringLiteral("CASSA2")).presente);
}

// What needs no finishing of the stock movement: each case's messages, and the trace gone.
TEST_P(Giornale, TheStartSaysWhatIsLeftToPutRight)
{
    const QString nome = G::Nome(Scontrino());
    // A receipt the register got whose lines were neither kept nor left in the work rows: the
    // shop puts it right by hand.
    const QString nonRegistrato = G::MsgTotaliDaSistemare(
        nome, QStringLiteral("Righe dello vendulino non conservate: sono nella sua copia del registratore o sullo "
                             "scontrino"));
    const QString aMano = G::MsgDaSistemare(nome, 0, 0,
                                            QStringLiteral("Righe dello vendulino non conservate: sono nella sua copia "
                                                           "del registratore o sullo scontrino"));
    // An empty atteso means that no message is expected. domande comes last with a default, so
    // cases that ask nothing can leave it out.
    const struct {
        const char *nome;
        std::function<void(Giornale *)> prepara;
        QString atteso;
        int domande = 0; // whether the shop has put it right by hand (answered yes)
    } casi[] = {
        {"no trace", [](Giornale *) {}, QString()},
        {"file still under its temporary name",
         [](Giornale *t) {
             QFile f(t->Temporaneo());
             // Opening for writing creates the empty file; f closes it when the lambda returns,
             // before Verifica has to remove it.
             f.open(QIODevice::WriteOnly);
             G::InConsegna(t->d.Db(), t->d.Chiave(), QStringLiteral("ANNA"), QStringLiteral("CASSA1"), t->Temporaneo(),
                           Scontrino());
         },
         QString()},
        {"file handed over, no lines to post it from: kept until the shop says it is put right",
         [](Giornale *t) {
             // The same call as in the case before, but with no file on disk: the missing
             // temporary file alone makes this a receipt the register took.
             G::InConsegna(t->d.Db(), t->d.Chiave(), QStringLiteral("ANNA"), QStringLiteral("CASSA1"), t->Temporaneo(),
                           Scontrino());
         },
         nonRegistrato, 1},
        {"totals without movement, and no lines to make it from: kept until the shop says it is put right",
         [](Giornale *t) {
             G::Totali(t->d.Db(), t->d.Chiave(), QStringLiteral("ANNA"), QStringLiteral("CASSA1"), Scontrino());
         },
         aMano, 1},
        {"movement posted and released (a manual line staged before the staging left such lines out)",
         [](Giornale *t) {
             G::Totali(t->d.Db(), t->d.Chiave(), QStringLiteral("ANNA"), QStringLiteral("CASSA1"), Scontrino());
             // Year 2026 and number 7 are the key that the staged rows below share; the only lock
             // inserted is on number 8, so movement 7 counts as released.
             G::Movimento(t->d.Db(), t->d.Chiave(), QStringLiteral("ANNA"), QStringLiteral("CASSA1"), 2026, 7);
             t->Sql(QStringLiteral("INSERT INTO MovMagDettApp (Anno, NumReg, RigLiv, Articolo) VALUES (2026, 7, 2, 'MAN')"));
             t->Sql(QStringLiteral("INSERT INTO MovMagLivApp (Anno, NumReg, RigLiv, Livello1, Livello2) VALUES "
                                   "(2026, 7, 2, 'S', 'X')"));
             // Another movement's lock says nothing of this one.
             t->Sql(QStringLiteral("INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato) VALUES ('M', 2026, 8, 'ANNA', '3')"));
             // The receipt's work rows were not yet deleted (they add up to its total): they go now.
             t->Sql(QStringLiteral("INSERT INTO VenduliniDett (Utente, RigLiv, RigDet, Articolo, ValTotale) VALUES "
                                   "('ANNA', 1, 1, 'MAN', 13)"));
         },
         QString()},
        {"movement posted and released, the work rows another receipt's: left alone",
         [](Giornale *t) {
             G::Totali(t->d.Db(), t->d.Chiave(), QStringLiteral("ANNA"), QStringLiteral("CASSA1"), Scontrino());
             G::Movimento(t->d.Db(), t->d.Chiave(), QStringLiteral("ANNA"), QStringLiteral("CASSA1"), 2026, 7);
             // The row adds up to 4 against the trace's 13,00, so it belongs to another receipt
             // and must still be there after the check.
             t->Sql(QStringLiteral("INSERT INTO VenduliniDett (Utente, RigLiv, RigDet, Articolo, ValTotale) VALUES "
                                   "('ANNA', 1, 1, 'MAN', 4)"));
         },
         QString()},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        // Read from the case's name: rewording that name would make the work rows expected to be
        // gone.
        const bool altrui = QString::fromLatin1(c.nome).contains(QStringLiteral("another receipt's"));
        c.prepara(this);
        int chieste = 0;
        // Several messages would be joined with #, so an extra one fails the comparison too. The
        // callback answers yes, which lets the two kept traces go; with the name it checks which
        // receipt is asked about.
        EXPECT_EQ(G::Verifica(d.Db(), d.Chiave(), QStringLiteral("ANNA"), QStringLiteral("CASSA1"), {}, false,
                              [&](const QString &chi) {
                                  EXPECT_EQ(chi, nome);
                                  ++chieste;
                                  return true;
                              })
                      .join(u'#')
                      .toStdString(),
                  c.atteso.toStdString());
        EXPECT_EQ(chieste, c.domande);
        EXPECT_EQ(Righe(), 0);
        EXPECT_FALSE(QFile::exists(Temporaneo()));
        QSqlQuery q = d.Db().Interroga(d.Chiave(), QStringLiteral("SELECT COUNT(*) FROM VenduliniDett"));
        EXPECT_TRUE(q.next() && q.value(0).toInt() == (altrui ? 1 : 0));
        // Ends the SELECT before the writes that follow, since an open one can hold a lock.
        q.finish();
        // Another user's trace on the same workstation is not this one's to report.
        G::Totali(d.Db(), d.Chiave(), QStringLiteral("BRUNO"), QStringLiteral("CASSA1"), Scontrino());
        // ANNA's check must neither report BRUNO's trace nor delete it, hence the one row left.
        EXPECT_TRUE(G::Verifica(d.Db(), d.Chiave(), QStringLiteral("ANNA"), QStringLiteral("CASSA1")).isEmpty());
        EXPECT_EQ(Righe(), 1);
        // The cases share one database, so each must leave it empty for the next; a case that
        // fills another table has to add it here.
        for (const char *t : {"VenduliniGiornale", "LockGest", "MovMagDettApp", "MovMagLivApp", "Articoli", "VenduliniDett"})
            Sql(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
    }
}

INSTANTIATE_TEST_SUITE_P(Backend, Giornale, testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

} // namespace

// A till killed during a receipt's issue, then started again: the start reports what it finds
// and finishes the stock movement, after which a receipt counted in the day's totals has every
// line and level row posted exactly once, one uncounted receipt has moved no stock, and nothing
// is left staged, locked or journaled. The till is a process of the test helper program on the
// same company database. It is killed at each step of the issue in turn, by a trigger on the
// statement that starts the step (on SQLite the till kills itself when the trigger starts; on
// PostgreSQL the trigger holds it on a lock the test owns while the test kills it and ends its
// server session), and at random moments.
#include "platform/consegna/FileConsegna.h"
#include "platform/dati/GestDb.h"
#include "support/TestDb.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <iterator>
#include <memory>
#include <sys/types.h>

namespace {

using TestSupport::Backend;

// The PostgreSQL lock a trigger holds the till on.
constexpr qint64 ChiaveFermo = 424242;
constexpr int AttesaMs = 60000;

// What a restart may end in.
enum class Esito { Nulla, Segnalato, Contato };

// A step boundary of the issue: the statement that starts the next step (row trigger).
struct Punto {
    const char *nome;
    const char *evento;
    const char *tabella;
    const char *condizione; // on NEW or OLD, or nullptr
    Esito esito;
    const char *detto = nullptr; // what the restart's report says is left, when it matters
};

const Punto Punti[] = {
    {"before the register hand-off", "INSERT", "VenduliniGiornale", "NEW.Stato = 'R'", Esito::Nulla},
    {"after the hand-off, in the totals", "INSERT", "VenduliniRep", nullptr, Esito::Contato},
    // After the hand-off one statement moves the trace on to the totals' stage.
    {"before the totals commit", "UPDATE", "VenduliniGiornale", "NEW.Stato = 'T'", Esito::Contato},
    {"after the totals commit", "INSERT", "MovMagTes", nullptr, Esito::Contato},
    {"after the movement header", "UPDATE", "VenduliniGiornale", "NEW.NumRegMov > 0", Esito::Contato},
    {"after the journal update", "INSERT", "LockGest", nullptr, Esito::Contato},
    {"after the lock", "UPDATE", "LockGest", "NEW.Stato = 'S'", Esito::Contato},
    {"in the lines' staging", "INSERT", "MovMagDettApp", "NEW.Articolo = 'T1'", Esito::Contato},
    {"in the level rows' staging", "INSERT", "MovMagLivApp", "NEW.Livello1 = 'M'", Esito::Contato},
    {"after the staging", "UPDATE", "LockGest", "NEW.Stato = 'B'", Esito::Contato},
    {"at the posting's start", "UPDATE", "LockGest", "NEW.Stato = '3'", Esito::Contato,
     "righe da registrare in magazzino"},
    {"in the level rows' posting", "INSERT", "MovMagLiv", "NEW.Livello1 = 'M'", Esito::Contato},
    {"in the lines' posting", "INSERT", "MovMagDett", "NEW.Articolo = 'A2'", Esito::Contato},
    {"after the posting", "DELETE", "LockGest", nullptr, Esito::Contato,
     "righe già registrate in magazzino; restano da aggiornare i costi di scarico e da chiudere il movimento"},
    {"at the end of the trace", "DELETE", "VenduliniGiornale", "OLD.Stato = 'T'", Esito::Contato},
    {"at the work rows' deletion", "DELETE", "VenduliniDett", nullptr, Esito::Contato},
};

// The writes of a start that posts a receipt the register got (its till killed after the
// hand-off): each is where a second kill comes.
const Punto PuntiAvvio[] = {
    {"in the start's totals", "INSERT", "VenduliniRep", nullptr, Esito::Contato},
    {"at the start's stage of the trace", "UPDATE", "VenduliniGiornale", "NEW.Stato = 'T'", Esito::Contato},
    {"at the start's movement header", "INSERT", "MovMagTes", nullptr, Esito::Contato},
    {"in the start's staging", "INSERT", "MovMagDettApp", "NEW.Articolo = 'T1'", Esito::Contato},
    {"in the start's posting", "INSERT", "MovMagDett", "NEW.Articolo = 'A2'", Esito::Contato},
    {"at the end of the start's trace", "DELETE", "VenduliniGiornale", "OLD.Stato = 'T'", Esito::Contato},
    {"at the start's deletion of the work rows", "DELETE", "VenduliniDett", nullptr, Esito::Contato},
};

class EmissioneUccisa : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        if (!d.Disponibile())
            GTEST_SKIP() << "no PostgreSQL test server";
        ASSERT_TRUE(invia.isValid());
        QDir().mkpath(Cartella());
        Sql(QStringLiteral("INSERT INTO Monete (Moneta, NumDec, NumDecGest, Operatore) VALUES ('Euro', 2, 2, '/'), "
                           "('L.', 0, 0, '/')"));
        Sql(QStringLiteral("INSERT INTO MagCausali (MagCausale, CarScar, Segno, Prov, Dest, AcqVen, ValorizzScarico) "
                           "VALUES ('VEN', 'S', '+', 'M', 'C', 'V', 'N')"));
        Sql(QStringLiteral("INSERT INTO Reparti (Reparto, Descrizione, GruppoMerVen, MastroMerVen, ContoMerVen) "
                           "VALUES (1, 'Bar', '40', '10', '001'), (2, 'Casa', '40', '10', '002')"));
        // Two plain articles and a garment kept by size and colour.
        Sql(QStringLiteral("INSERT INTO Articoli (Articolo, Descrizione, Reparto, ArtMag) VALUES "
                           "('A1', 'CAFFE', 1, 'S'), ('A2', 'TAZZA', 2, 'S')"));
        Sql(QStringLiteral("INSERT INTO Articoli (Articolo, Descrizione, Reparto, ArtMag, LivGruppo1, LivGruppo2, "
                           "FlagLivLis) VALUES ('T1', 'MAGLIA', 2, 'S', 'TG', 'CO', '2')"));
        // SQLite: the till dies as the trigger "uccidi" starts. The trap's condition is tested
        // inside its own trigger, which starts for every row: only a row that meets it reaches
        // "uccidi".
        if (!Pg()) {
            Sql(QStringLiteral("CREATE TABLE UccidiQui (N INTEGER NOT NULL PRIMARY KEY)"));
            Sql(QStringLiteral("CREATE TRIGGER uccidi AFTER INSERT ON UccidiQui BEGIN SELECT 1; END"));
        } else {
            Sql(QStringLiteral("CREATE FUNCTION uccidi() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN PERFORM "
                               "pg_advisory_xact_lock(%1); IF TG_OP = 'DELETE' THEN RETURN OLD; END IF; RETURN NEW; "
                               "END $$")
                    .arg(ChiaveFermo));
        }
    }

    bool Pg() const { return GetParam() == Backend::PostgreSQL; }
    void Sql(const QString &s) { d.Db().EseguiSql(d.Chiave(), s); }
    QSqlQuery Query(const QString &s, const QVariantList &valori = {})
    {
        return d.Db().Interroga(d.Chiave(), s, valori);
    }
    long Conta(const QString &tabella)
    {
        QSqlQuery q = Query(QStringLiteral("SELECT COUNT(*) FROM ") + tabella);
        return q.next() ? q.value(0).toLongLong() : -1;
    }
    QStringList Righe(const QString &sql)
    {
        QSqlQuery q = Query(sql);
        QStringList righe;
        while (q.next()) {
            QStringList campi;
            for (int i = 0; i < q.record().count(); ++i)
                campi << q.value(i).toString();
            righe << campi.join(u'|');
        }
        return righe;
    }
    QString Cartella() const { return QDir(invia.path()).filePath(QStringLiteral("reg1")); }
    QString FileReg() const { return QDir(Cartella()).filePath(QStringLiteral("CASSA2.sco")); }

    // A receipt of three lines, one of them a garment in two sizes and colours, for the till's
    // user; nothing of an earlier round.
    void Scontrino()
    {
        for (const char *t : {"VenduliniRep", "VenduliniTot", "VenduliniSosp", "MovMagTes", "MovMagDett",
                              "MovMagDettApp", "MovMagLiv", "MovMagLivApp", "LockGest", "VenduliniGiornale",
                              "VenduliniDett", "VenduliniLiv", "ArticoliProg", "ArticoliCosti"})
            Sql(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
        QDir(Cartella()).removeRecursively();
        QDir().mkpath(Cartella());
        Sql(QStringLiteral("INSERT INTO VenduliniDett (Utente, RigLiv, RigDet, TipoRiga, Articolo, Qta, ValUnitarioScont, "
                           "ValTotale, PercIva, UM) VALUES ('mario', 1, 1, 'A', 'A1', 2, 1.5, 3, 22, 'PZ'), "
                           "('mario', 2, 2, 'A', 'A2', 1, 4, 4, 22, 'PZ'), ('mario', 3, 3, 'A', 'T1', 3, 10, 30, 22, 'PZ')"));
        Sql(QStringLiteral("INSERT INTO VenduliniLiv (Utente, RigLiv, Livello1, Livello2, Qta, FatCon, ValUnitarioScont, "
                           "ValTotale, PercIva, UM) VALUES ('mario', 3, 'S', 'ROSSO', 1, 0, 10, 10, 22, 'PZ'), "
                           "('mario', 3, 'M', 'BLU', 2, 0, 10, 20, 22, 'PZ')"));
    }

    void Trappola(const Punto &p)
    {
        const QString quando = p.condizione ? QString::fromLatin1(p.condizione) : QString();
        if (Pg())
            Sql(QStringLiteral("CREATE TRIGGER uccidi BEFORE %1 ON %2 FOR EACH ROW %3 EXECUTE FUNCTION uccidi()")
                    .arg(QLatin1String(p.evento), QLatin1String(p.tabella),
                         quando.isEmpty() ? QString() : QStringLiteral("WHEN (") + quando + u')'));
        else
            Sql(QStringLiteral("CREATE TRIGGER trappola BEFORE %1 ON %2 BEGIN INSERT INTO UccidiQui (N) SELECT 1%3; END")
                    .arg(QLatin1String(p.evento), QLatin1String(p.tabella),
                         quando.isEmpty() ? QString() : QStringLiteral(" WHERE ") + quando));
    }
    void TogliTrappola(const Punto &p)
    {
        Sql(Pg() ? QStringLiteral("DROP TRIGGER uccidi ON ") + QLatin1String(p.tabella)
                 : QStringLiteral("DROP TRIGGER trappola"));
    }

    // The session of the till held on the test's lock, 0 while there is none.
    qint64 InAttesa()
    {
        QSqlQuery q = Query(QStringLiteral("SELECT pid FROM pg_locks WHERE locktype = 'advisory' AND NOT granted AND "
                                           "objid = ? AND database = (SELECT oid FROM pg_database WHERE datname = "
                                           "current_database())"),
                            {ChiaveFermo});
        return q.next() ? q.value(0).toLongLong() : 0;
    }

    std::unique_ptr<QProcess> Avvia(const char *modo)
    {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::SeparateChannels);
        p->setReadChannel(QProcess::StandardError);
        p->start(QStringLiteral(VENDULINI_EMISSIONE), {QLatin1String(modo), d.Nome(), d.Connetti(), invia.path()});
        return p;
    }

    static void Uccidi(QProcess &p)
    {
        if (const qint64 pid = p.processId(); p.state() == QProcess::Running && pid > 0)
            ::kill(static_cast<pid_t>(pid), SIGKILL);
        p.waitForFinished(AttesaMs);
    }

    // Issues the receipt (or runs the start: modo "riavvio") with a trap on the given step; true
    // when the till died there.
    bool EmettiFinoA(const Punto &p, std::string &storia, const char *modo = "emetti")
    {
        Trappola(p);
        if (Pg())
            Query(QStringLiteral("SELECT pg_advisory_lock(?)"), {ChiaveFermo});
        std::unique_ptr<QProcess> t = Avvia(modo);
        bool fermato = false;
        QElapsedTimer tempo;
        tempo.start();
        while (t->state() != QProcess::NotRunning && tempo.elapsed() < AttesaMs) {
            if (Pg()) {
                if (const qint64 sessione = InAttesa(); sessione > 0) {
                    Uccidi(*t);
                    // The server session goes too, before the lock is let go: what it was
                    // writing is never committed.
                    Query(QStringLiteral("SELECT pg_terminate_backend(?)"), {sessione});
                    while (tempo.elapsed() < AttesaMs) {
                        QSqlQuery q = Query(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid = ?"),
                                            {sessione});
                        if (q.next() && q.value(0).toLongLong() == 0)
                            break;
                    }
                    fermato = true;
                    break;
                }
            }
            t->waitForFinished(20);
        }
        Uccidi(*t);
        if (Pg())
            Query(QStringLiteral("SELECT pg_advisory_unlock(?)"), {ChiaveFermo});
        TogliTrappola(p);
        const QByteArray errori = t->readAllStandardError();
        if (!Pg())
            fermato = t->exitStatus() == QProcess::CrashExit && errori.contains("ucciso");
        storia = std::string(p.nome) + ": " + errori.toStdString();
        return fermato;
    }

    // The start after the kill: its messages, one per line.
    QString Riavvia(std::string &storia)
    {
        std::unique_ptr<QProcess> r = Avvia("riavvio");
        r->waitForFinished(AttesaMs);
        EXPECT_EQ(r->state(), QProcess::NotRunning);
        EXPECT_EQ(r->exitCode(), 0) << r->readAllStandardError().toStdString();
        const QString messaggi = QString::fromUtf8(r->readAllStandardOutput()).trimmed();
        storia += " / restart: " + messaggi.toStdString();
        return messaggi;
    }

    // What the data say after the restart, against what the messages said; the outcome found.
    Esito Controlla(const QString &messaggi, const std::string &storia)
    {
        const QString nome = QStringLiteral("Vendulino del 14/12/2026, cassa 1, totale 37,00");
        const bool contato = Conta(QStringLiteral("VenduliniRep")) > 0;
        const bool file = QFile::exists(FileReg());
        Esito esito = Esito::Nulla;
        if (contato) {
            esito = Esito::Contato;
            EXPECT_TRUE(file) << storia;
            // The day's totals by value, once.
            EXPECT_EQ(Righe(QStringLiteral("SELECT Reparto, Numero, Qta, Valore FROM VenduliniRep ORDER BY Reparto")),
                      (QStringList{QStringLiteral("1|1|2|3"), QStringLiteral("2|1|4|34")}))
                << storia;
            // Every line and level row posted exactly once: the progressives are the receipt's
            // quantities, the sized article's by size and colour.
            EXPECT_EQ(Righe(QStringLiteral("SELECT Articolo, Livello1, Livello2, QtaScarico FROM ArticoliProg WHERE "
                                           "QtaScarico <> 0 ORDER BY Articolo, Livello1")),
                      (QStringList{QStringLiteral("A1|~ç~|~ç~|2"), QStringLiteral("A2|~ç~|~ç~|1"),
                                   QStringLiteral("T1|M|BLU|2"), QStringLiteral("T1|S|ROSSO|1")}))
                << storia;
            EXPECT_EQ(Righe(QStringLiteral("SELECT Articolo, QtaAggMag FROM MovMagDett ORDER BY Articolo")),
                      (QStringList{QStringLiteral("A1|2"), QStringLiteral("A2|1"), QStringLiteral("T1|3")}))
                << storia;
            EXPECT_EQ(Righe(QStringLiteral("SELECT Livello1, QtaAggMag FROM MovMagLiv ORDER BY Livello1")),
                      (QStringList{QStringLiteral("M|2"), QStringLiteral("S|1")}))
                << storia;
            EXPECT_EQ(Conta(QStringLiteral("MovMagTes")), 1) << storia;
            // The receipt is done with: its work rows are gone.
            EXPECT_EQ(Conta(QStringLiteral("VenduliniDett")) + Conta(QStringLiteral("VenduliniLiv")), 0) << storia;
            // Silent when the movement was already complete; otherwise one report that names
            // the receipt and says what is being finished (the movement, or the totals and the
            // movement of a receipt the register got), and no failure.
            if (!messaggi.isEmpty()) {
                EXPECT_FALSE(messaggi.contains(u'\n')) << storia;
                EXPECT_TRUE(messaggi.contains(nome)) << storia;
                EXPECT_TRUE(messaggi.contains(QStringLiteral("Il movimento viene completato ora")) ||
                            messaggi.contains(QStringLiteral("È stato registrato ora nei totali e nel magazzino")))
                    << storia;
                EXPECT_FALSE(messaggi.contains(QStringLiteral("Occorre sistemarlo manualmente"))) << storia;
            }
        } else {
            // Not counted: no stock moved, no movement.
            EXPECT_EQ(Conta(QStringLiteral("ArticoliProg")), 0) << storia;
            EXPECT_EQ(Conta(QStringLiteral("MovMagTes")), 0) << storia;
            EXPECT_EQ(Conta(QStringLiteral("MovMagDett")) + Conta(QStringLiteral("MovMagLiv")), 0) << storia;
            if (file) {
                // The register has it: reported once, by name, for the cashier to put right.
                esito = Esito::Segnalato;
                EXPECT_TRUE(messaggi.contains(QStringLiteral("inviato al registratore"))) << storia;
                EXPECT_TRUE(messaggi.contains(nome)) << storia;
                EXPECT_EQ(messaggi.count(QStringLiteral("Occorre sistemarlo manualmente")), 1) << storia;
            } else {
                EXPECT_TRUE(messaggi.isEmpty()) << storia;
            }
        }
        // Nothing staged, locked or journaled.
        for (const char *t : {"MovMagDettApp", "MovMagLivApp", "LockGest", "VenduliniGiornale"})
            EXPECT_EQ(Conta(QString::fromLatin1(t)), 0) << t << " " << storia;
        // A file killed while being written stays under its temporary name, which the next
        // write clears; nothing else appears in the folder.
        QStringList rimasti = QDir(Cartella()).entryList(QDir::Files);
        rimasti.removeAll(QFileInfo(FileConsegna::NomeTemporaneo(FileReg())).fileName());
        EXPECT_TRUE(rimasti.isEmpty() || rimasti == QStringList{QStringLiteral("CASSA2.sco")})
            << storia << " " << rimasti.join(QLatin1Char(' ')).toStdString();
        return esito;
    }

    TestDb::Database d{GetParam()};
    QTemporaryDir invia;
};

TEST_P(EmissioneUccisa, KilledAtEachStepNothingIsLostOrPostedTwice)
{
    for (const Punto &p : Punti) {
        SCOPED_TRACE(p.nome);
        Scontrino();
        std::string storia;
        ASSERT_TRUE(EmettiFinoA(p, storia)) << "the till never reached the step: " << storia;
        const QString messaggi = Riavvia(storia);
        EXPECT_EQ(int(Controlla(messaggi, storia)), int(p.esito)) << storia;
        if (p.detto) {
            EXPECT_TRUE(messaggi.contains(QString::fromUtf8(p.detto))) << storia;
        }
        if (HasFailure())
            break;
    }
}

// A receipt the register got, its till killed before the totals: the start posts it, and a start
// killed at any of its own writes leaves the next one to finish what is missing, once.
TEST_P(EmissioneUccisa, AStartKilledWhilePostingAReceiptTheRegisterGotLeavesItPostedOnce)
{
    const Punto &consegnato = Punti[1];
    for (const Punto &p : PuntiAvvio) {
        SCOPED_TRACE(p.nome);
        Scontrino();
        std::string storia;
        ASSERT_TRUE(EmettiFinoA(consegnato, storia)) << "the till never reached the hand-off: " << storia;
        ASSERT_TRUE(QFile::exists(FileReg())) << storia;
        ASSERT_TRUE(EmettiFinoA(p, storia, "riavvio")) << "the start never reached the step: " << storia;
        const QString messaggi = Riavvia(storia);
        EXPECT_EQ(int(Controlla(messaggi, storia)), int(p.esito)) << storia;
        if (HasFailure())
            break;
    }
}

// Between the steps: killed as soon as the data show a moment of the issue, chosen at random.
TEST_P(EmissioneUccisa, KilledAtARandomMomentNothingIsLostOrPostedTwice)
{
    constexpr int giri = 8;
    const std::function<bool()> momenti[] = {
        [] { return true; },
        [this] { return Conta(QStringLiteral("VenduliniGiornale")) > 0; },
        [this] { return QFile::exists(FileReg()); },
        [this] { return Conta(QStringLiteral("VenduliniRep")) > 0; },
        [this] { return Conta(QStringLiteral("MovMagTes")) > 0; },
        [this] { return Conta(QStringLiteral("MovMagDett")) > 0; },
        [this] { return Conta(QStringLiteral("LockGest")) == 0 && Conta(QStringLiteral("MovMagTes")) > 0; },
    };
    auto *generatore = QRandomGenerator::global();
    for (int giro = 0; giro < giri; ++giro) {
        SCOPED_TRACE(giro);
        Scontrino();
        const int momento = generatore->bounded(int(std::size(momenti)));
        std::unique_ptr<QProcess> p = Avvia("emetti");
        ASSERT_TRUE(p->waitForStarted(AttesaMs));
        QByteArray errori;
        while (!errori.contains("F10") && p->waitForReadyRead(AttesaMs))
            errori += p->readAllStandardError();
        QElapsedTimer tempo;
        tempo.start();
        while (p->state() == QProcess::Running && !momenti[momento]() && tempo.elapsed() < AttesaMs)
            p->waitForFinished(0);
        Uccidi(*p);
        std::string storia = "moment " + std::to_string(momento) + ": " + errori.toStdString() +
                             p->readAllStandardError().toStdString();
        const QString messaggi = Riavvia(storia);
        Controlla(messaggi, storia);
        if (HasFailure())
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Backend, EmissioneUccisa, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace

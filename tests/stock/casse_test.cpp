// Several tills posting at once, and a till killed while posting: every line is posted once
// or still staged, and the stock equals the sum of the posted lines. The tills are processes
// of the test helper program on the same company database.
#include "stock/AmbienteMovimenti.h"
#include "stock/TestataProva.h"
#include "stock/UtilMovim.h"

#include "platform/testo/FunzGen.h"

#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>
#include <csignal>
#include <sys/types.h>

using TestSupport::Backend;

namespace {

// Stands in both level columns of a stock or cost row whose article has no levels. Attese() puts
// it into its keys so that they match the keys Registrate() reads from those rows.
const QString Marcatore = QStringLiteral("~\u00e7~");

// Fixture of the till tests. Avvia() starts helper processes on the fixture's database, and once
// they have ended the checks read the tables they left: Attese() adds up the posted lines,
// Registrate() reads the running totals, and ConfrontaSomme() sets the two against each other. The
// checks run several separate queries, so a test calls them only when no till is running.
class Casse : public AmbienteMovimenti {
protected:
    void SetUp() override
    {
        AmbienteMovimenti::SetUp();
        // A skip or a fatal failure in the base SetUp() returns from that function alone, so it is
        // asked for here before the database in d is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        Anagrafiche(d.Db(), d.Chiave());
    }

    // Currencies, reasons and articles, on a company database.
    static void Anagrafiche(GestDb &db, const QString &chiave)
    {
        // Takes the database from the parameters and not from the fixture, because the replay test
        // fills its second database with the same rows.
        const auto sql = [&](const QString &s) { db.EseguiSql(chiave, s); };
        // Two currencies with different decimals, two for Euro and none for L., so amounts in the
        // two are not rounded alike.
        sql(QStringLiteral("INSERT INTO Monete (Moneta, NumDec, NumDecGest, Operatore) VALUES ('Euro', 2, 2, '/')"));
        sql(QStringLiteral("INSERT INTO Monete (Moneta, NumDec, NumDecGest, Operatore) VALUES ('L.', 0, 0, '/')"));
        // A purchase into a warehouse at a cost (weighted average and last cost), a sale out of
        // one; both keep the cost rows' totals.
        sql(QStringLiteral("INSERT INTO MagCausali (MagCausale, CarScar, Segno, Prov, Dest, AcqVen, AggMedioPon, "
                           "AggCostoUlt) VALUES ('CAR', 'C', '+', 'F', 'M', 'A', 'S', 'S')"));
        sql(QStringLiteral("INSERT INTO MagCausali (MagCausale, CarScar, Segno, Prov, Dest, AcqVen) "
                           "VALUES ('VEN', 'S', '+', 'M', 'C', 'V')"));
        // These two have no level group: their stock moves by the detail line itself, under the
        // marker.
        for (const char *a : {"A1", "A2"})
            sql(QStringLiteral("INSERT INTO Articoli (Articolo, ArtMag, FlagLivLis) VALUES ('%1', 'S', '0')")
                    .arg(QLatin1String(a)));
        // T1 has a level group, so its stock moves by its rows in MovMagLiv. The queries below
        // treat it apart by this code, and the replay recognises it by a LivGruppo1 that is not
        // empty.
        sql(QStringLiteral("INSERT INTO Articoli (Articolo, ArtMag, LivGruppo1, FlagLivLis) VALUES ('T1', 'S', 'TG', '2')"));
    }

    // Returns at once, without waiting for the start, so several tills can overlap. The caller
    // owns the process, and deleting a QProcess that is still running kills it.
    QProcess *Avvia(const QStringList &argomenti)
    {
        auto *p = new QProcess;
        p->setProcessChannelMode(QProcess::SeparateChannels);
        // waitForReadyRead() watches the current read channel only. The kill test waits for a word
        // on stderr, and with the default channel it would wait for stdout instead. Output on
        // stdout can still be read by name.
        p->setReadChannel(QProcess::StandardError);
        p->start(QStringLiteral(VENDULINI_CASSA), argomenti);
        return p;
    }
    // The arguments that come first in each mode: the mode, the database name and the connection
    // string. Callers append those of their own mode, so the order matters.
    QStringList Base(const char *modo) { return {QLatin1String(modo), d.Nome(), d.Connetti()}; }

    // The posted quantities: per warehouse, article and level, loads and unloads; per article
    // and level, purchases and sales.
    struct Somme {
        // Key "warehouse|article|level1|level2"; first holds the loads, second the unloads.
        QMap<QString, std::pair<double, double>> prog;
        // Key "article|level1|level2", over all warehouses; first holds the purchases, second the
        // sales.
        QMap<QString, std::pair<double, double>> costi;
    };
    // Works the totals out again from the posted lines alone, without reading the tables under
    // test.
    Somme Attese()
    {
        Somme s;
        // The places are, in order, quantity, level 1, level 2, source table and filter. Both
        // queries below so return the same seven columns and can be read by one loop.
        const QString sql = QStringLiteral(
            "SELECT t.MagCausale, t.MagazzinoProv, t.MagazzinoDest, d.Articolo, %1, %2, %3 FROM %4 "
            "INNER JOIN MovMagTes t ON t.Anno = d.Anno AND t.NumReg = d.NumReg WHERE %5");
        // T1 is left out of the first query and counted in the second from its level rows. Taking
        // its detail lines as well would count the same pieces twice.
        const QStringList righe =
            Righe(sql.arg(QStringLiteral("d.QtaAggMag"), QStringLiteral("'") + Marcatore + QStringLiteral("'"),
                          QStringLiteral("'") + Marcatore + QStringLiteral("'"),
                          QStringLiteral("MovMagDett d"), QStringLiteral("d.Articolo <> 'T1'"))) +
            Righe(sql.arg(QStringLiteral("l.QtaAggMag"), QStringLiteral("l.Livello1"), QStringLiteral("l.Livello2"),
                          QStringLiteral("MovMagLiv l INNER JOIN MovMagDett d ON d.Anno = l.Anno AND d.NumReg = "
                                         "l.NumReg AND d.RigLiv = l.RigLiv"),
                          QStringLiteral("d.Articolo = 'T1'")));
        for (const QString &r : righe) {
            const QStringList c = r.split(QLatin1Char('|'));
            // The reason decides both the side and the warehouse: CAR loads the destination, and
            // the other reason in use, VEN, unloads the source.
            const bool carico = c[0] == QLatin1String("CAR");
            const double q = c[4].toDouble();
            const QString livelli = c[3] + QLatin1Char('|') + c[5] + QLatin1Char('|') + c[6];
            // A VEN row of 3 pieces of A1 from warehouse X adds 3 to second under "X|A1|~ç~|~ç~",
            // and below to second under "A1|~ç~|~ç~". A key met for the first time starts from a
            // pair of zeros.
            auto &p = s.prog[(carico ? c[2] : c[1]) + QLatin1Char('|') + livelli];
            (carico ? p.first : p.second) += q;
            auto &k = s.costi[livelli];
            (carico ? k.first : k.second) += q;
        }
        return s;
    }
    // Reads the totals that posting has kept. The selected columns stand in the order of the key,
    // so the first four, or three for the costs, joined again give the same keys as Attese().
    Somme Registrate()
    {
        Somme s;
        for (const QString &r : Righe(QStringLiteral("SELECT Magazzino, Articolo, Livello1, Livello2, QtaCarico, QtaScarico "
                                                     "FROM ArticoliProg"))) {
            const QStringList c = r.split(QLatin1Char('|'));
            s.prog[c.mid(0, 4).join(QLatin1Char('|'))] = {c[4].toDouble(), c[5].toDouble()};
        }
        for (const QString &r : Righe(QStringLiteral("SELECT Articolo, Livello1, Livello2, QtaAcquisti, QtaVenduto "
                                                     "FROM ArticoliCosti"))) {
            const QStringList c = r.split(QLatin1Char('|'));
            s.costi[c.mid(0, 3).join(QLatin1Char('|'))] = {c[3].toDouble(), c[4].toDouble()};
        }
        return s;
    }
    // Both sides cover the whole database, so the comparison also holds after several rounds of
    // movements in one test.
    void ConfrontaSomme()
    {
        const Somme attese = Attese();
        const Somme registrate = Registrate();
        // QMap keeps its keys sorted, so the two lists can be compared directly. A stock row that
        // no posted line explains fails here, as does a missing one.
        EXPECT_EQ(registrate.prog.keys(), attese.prog.keys());
        for (auto it = attese.prog.constBegin(); it != attese.prog.constEnd(); ++it) {
            // The two sides may have added the same quantities in a different order, so doubles
            // are compared with a tolerance. value() gives a pair of zeros for an absent key,
            // which shows up as a difference unless zero was expected.
            EXPECT_NEAR(registrate.prog.value(it.key()).first, it.value().first, 1e-6) << it.key().toStdString();
            EXPECT_NEAR(registrate.prog.value(it.key()).second, it.value().second, 1e-6) << it.key().toStdString();
        }
        for (auto it = attese.costi.constBegin(); it != attese.costi.constEnd(); ++it) {
            EXPECT_NEAR(registrate.costi.value(it.key()).first, it.value().first, 1e-6) << it.key().toStdString();
            EXPECT_NEAR(registrate.costi.value(it.key()).second, it.value().second, 1e-6) << it.key().toStdString();
        }
    }
    // For a query that returns one number. Without a row value(0) is an empty string and the
    // result is 0.
    int Conta(const QString &sql) { return Righe(sql).value(0).toInt(); }
    // That many tills at once, each posting its movements; every one ends well.
    void CasseInsieme(int casse, int movimenti, int righe)
    {
        // Owns the processes: if the assertion below returns early, the tills still running are
        // killed as the vector goes away.
        std::vector<std::unique_ptr<QProcess>> processi;
        // Starts them all before waiting for the first; waiting in this loop would run the tills
        // one after another.
        for (int i = 0; i < casse; ++i)
            processi.emplace_back(Avvia(Base("vendite") << QString::number(i) << QString::number(movimenti)
                                                        << QString::number(righe)));
        for (auto &p : processi) {
            // A fatal assertion leaves this helper only, so callers test HasFatalFailure() before
            // they go on. The limit is five minutes for each wait.
            ASSERT_TRUE(p->waitForFinished(300000)) << "a till did not end";
            // The exit code means something only after a normal exit, so a crash is checked for
            // separately.
            EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        }
    }
    // Counts the whole tables, not one movement: a staged line, a staged level row or a lock left
    // by any till makes it fail.
    void NienteInAttesaNeBloccato()
    {
        EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM MovMagDettApp")), 0);
        EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM MovMagLivApp")), 0);
        EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM LockGest")), 0);
    }
};

TEST_P(Casse, SeiCasseInsieme)
{
    // 6 tills with 25 movements each make 150 movements, and 10 lines each make 1500 detail lines.
    constexpr int casse = 6, movimenti = 25, righe = 10;
    CasseInsieme(casse, movimenti, righe);
    if (HasFatalFailure())
        return;
    // Had two tills been given the same number, there would be fewer than 150 distinct ones.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(DISTINCT NumReg) FROM MovMagTes")), casse * movimenti);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM MovMagDett")), casse * movimenti * righe);
    NienteInAttesaNeBloccato();
    ConfrontaSomme();
}

// Tills loading stock at a cost and issuing receipts of the same articles at once: costs and
// stock come out exactly as a replay of the same lines, one after the other in the order the
// tills posted them, gives them on a database of its own. The order is noted by the server as
// each line is posted, inside the line's transaction (after its cost row was read locked).
TEST_P(Casse, CarichiEVenditeComeInSequenza)
{
    if (GetParam() != Backend::PostgreSQL)
        GTEST_SKIP() << "several tills share a PostgreSQL database";
    // A sequence hands out each number once, also to transactions that overlap, and does not wait
    // for them to commit. A rollback leaves a gap, which does no harm as only the order of N is
    // used.
    Sql(QStringLiteral("CREATE SEQUENCE ordine_postate"));
    // Livello tells the two kinds of row apart: FALSE for a detail line, whose level columns stay
    // NULL, and TRUE for a level row, which needs both levels to be found again.
    Sql(QStringLiteral("CREATE TABLE OrdinePostate (N BIGINT NOT NULL PRIMARY KEY, Livello BOOLEAN, Anno INTEGER, "
                       "NumReg INTEGER, RigLiv INTEGER, Livello1 TEXT, Livello2 TEXT)"));
    // The note is written in the transaction that inserts the line, so a posting rolled back takes
    // its note with it.
    Sql(QStringLiteral("CREATE FUNCTION annota_dett() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN INSERT INTO "
                       "OrdinePostate VALUES (nextval('ordine_postate'), FALSE, NEW.Anno, NEW.NumReg, NEW.RigLiv, NULL, "
                       "NULL); RETURN NEW; END $$"));
    Sql(QStringLiteral("CREATE FUNCTION annota_liv() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN INSERT INTO "
                       "OrdinePostate VALUES (nextval('ordine_postate'), TRUE, NEW.Anno, NEW.NumReg, NEW.RigLiv, "
                       "NEW.Livello1, NEW.Livello2); RETURN NEW; END $$"));
    // The triggers must exist before the first till starts, or the earliest lines would be missing
    // from the replay. Trigger names belong to their table, so both can be called annota.
    Sql(QStringLiteral("CREATE TRIGGER annota AFTER INSERT ON MovMagDett FOR EACH ROW EXECUTE FUNCTION annota_dett()"));
    Sql(QStringLiteral("CREATE TRIGGER annota AFTER INSERT ON MovMagLiv FOR EACH ROW EXECUTE FUNCTION annota_liv()"));

    constexpr int casse = 4, movimenti = 10, righe = 5;
    CasseInsieme(casse, movimenti, righe);
    if (HasFatalFailure())
        return;
    NienteInAttesaNeBloccato();
    ASSERT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM MovMagDett")), casse * movimenti * righe);
    // This text and the next are run on both databases. The sort is part of the comparison, since
    // the rows are compared as plain text.
    const QString costi = QStringLiteral(
        "SELECT Articolo, Livello1, Livello2, MedioPonderale, MedioPonderaleLire, CostoUltimo, CostoUltimoLire, "
        "DataCostoUltimo, QtaAcquisti, ValAcquisti, QtaVenduto, ValVenduto FROM ArticoliCosti ORDER BY Articolo, "
        "Livello1, Livello2");
    const QString prog = QStringLiteral("SELECT Magazzino, Articolo, Livello1, Livello2, QtaCarico, ValCarico, "
                                        "QtaScarico, ValScarico FROM ArticoliProg ORDER BY Magazzino, Articolo, "
                                        "Livello1, Livello2");
    // Taken while goDbase still points to the tills' database; further down it is switched to the
    // replica.
    const QStringList costiInsieme = Righe(costi);
    const QStringList progInsieme = Righe(prog);
    // Loads at a cost took part, on every article.
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM ArticoliCosti WHERE MedioPonderale > 0 AND CostoUltimo > 0")),
              Conta(QStringLiteral("SELECT COUNT(*) FROM ArticoliCosti")));

    // What the replay needs of each posted line, in the order the lines were posted.
    const QString riga = QStringLiteral("d.Articolo, d.RigReg, d.Qta, d.QtaAggMag, d.ValUnitario, d.ValTotale, "
                                        "d.ValEuro, d.ValLire");
    // Gives 25 columns: 0 to 7 the kind of row, the header and the line number, 8 to 15 the detail
    // line, 16 to 23 the level row, 24 the level group. The LEFT JOIN keeps the detail rows, with
    // columns 16 to 23 empty.
    const QStringList ordine = Righe(
        QStringLiteral("SELECT o.Livello, t.MagCausale, t.MagazzinoProv, t.MagazzinoDest, t.DataReg, t.Listino, "
                       "t.Moneta, o.RigLiv, %1, l.Livello1, l.Livello2, l.Qta, l.QtaAggMag, l.ValUnitario, "
                       "l.ValTotale, l.ValEuro, l.ValLire, a.LivGruppo1 FROM OrdinePostate o INNER JOIN MovMagTes t ON "
                       "t.Anno = o.Anno AND t.NumReg = o.NumReg INNER JOIN MovMagDett d ON d.Anno = o.Anno AND "
                       "d.NumReg = o.NumReg AND d.RigLiv = o.RigLiv INNER JOIN Articoli a ON a.Articolo = d.Articolo "
                       "LEFT JOIN MovMagLiv l ON o.Livello AND l.Anno = o.Anno AND l.NumReg = o.NumReg AND l.RigLiv = "
                       "o.RigLiv AND l.Livello1 = o.Livello1 AND l.Livello2 = o.Livello2 ORDER BY o.N")
            .arg(riga));

    TestDb::Database replica(Backend::PostgreSQL);
    ASSERT_TRUE(replica.Disponibile());
    Anagrafiche(replica.Db(), replica.Chiave());
    // The UtilMovim calls below are given no database, so the globals are turned to the replica
    // for the replay.
    goDbase = &replica.Db();
    gsNomeDb = replica.Chiave();
    // Declared after replica and so run before replica is destroyed, also when an ASSERT leaves
    // the test early. Otherwise the globals would go on naming a database that is gone.
    const auto ripristina = qScopeGuard([this] {
        goDbase = &d.Db();
        gsNomeDb = d.Chiave();
    });
    // An empty field becomes NULL in both helpers. Left empty, a number would leave a hole between
    // two commas and break the statement.
    const auto lett = [](const QString &v) { return v.isEmpty() ? QStringLiteral("NULL") : FunzGen::LetteraleSql(v); };
    const auto num = [](const QString &v) { return v.isEmpty() ? QStringLiteral("NULL") : v; };
    int rifatte = 0;
    for (const QString &r : ordine) {
        const QStringList c = r.split(QLatin1Char('|'));
        // The fields are taken by position below, so a row with another number of columns would
        // put values in the wrong places.
        ASSERT_EQ(c.size(), 25) << r.toStdString();
        // The boolean arrives as text, and both spellings are accepted.
        const bool livello = c[0] == QLatin1String("true") || c[0] == QLatin1String("1");
        // A sized article's line moves nothing by itself: its level rows do.
        if (!livello && !c[24].isEmpty())
            continue;
        RecDat rd;
        // Each noted row becomes a movement of its own, with the reason, warehouses, date, price
        // list and currency of the original. A T1 line with two level rows is thus replayed as two
        // movements, each at its own place in the order.
        UtilMovim::TestataMov t = TestataProva(c[1], c[2], c[3], QDate::fromString(c[4], Qt::ISODate));
        t.listino = c[5];
        t.moneta = c[6];
        UtilMovim::CreaTestMov(rd, t);
        // Read after CreaTestMov(), because the staged rows must carry the year and number of the
        // header just created.
        const long numReg = t.numReg;
        const short anno = t.anno;
        // Year and number fill %1 and %2 first; the nine texts then go in together as %3 to %11,
        // so a percent sign inside one of them is not taken for a place. The original line number
        // is kept.
        replica.Db().EseguiSql(replica.Chiave(),
                               QStringLiteral("INSERT INTO MovMagDettApp (Anno, NumReg, RigLiv, Articolo, RigReg, Qta, "
                                              "QtaAggMag, ValUnitario, ValTotale, ValEuro, ValLire) VALUES (%1, %2, %3, "
                                              "%4, %5, %6, %7, %8, %9, %10, %11)")
                                   .arg(anno)
                                   .arg(numReg)
                                   .arg(c[7], lett(c[8]), num(c[9]), num(c[10]), num(c[11]), num(c[12]), num(c[13]),
                                        num(c[14]), num(c[15])));
        // The detail line is staged for a level row too, and the level row is joined to it by the
        // same year, number and RigLiv.
        if (livello)
            replica.Db().EseguiSql(replica.Chiave(),
                                   QStringLiteral("INSERT INTO MovMagLivApp (Anno, NumReg, RigLiv, Livello1, Livello2, "
                                                  "Qta, QtaAggMag, ValUnitario, ValTotale, ValEuro, ValLire) VALUES (%1, "
                                                  "%2, %3, %4, %5, %6, %7, %8, %9, %10, %11)")
                                       .arg(anno)
                                       .arg(numReg)
                                       .arg(c[7], lett(c[16]), lett(c[17]), num(c[18]), num(c[19]), num(c[20]),
                                            num(c[21]), num(c[22]), num(c[23])));
        ASSERT_EQ(UtilMovim::AggMovimento(anno, numReg, true, false, t.chiaveLock, false), 0) << r.toStdString();
        // Before the next turn creates another header and posts under its own lock key.
        ComLock::RilasciaLock(nullptr, true);
        ++rifatte;
    }
    // The exact count varies, as a T1 line is skipped and its level rows are counted instead. More
    // than 100 of the 200 lines shows that the replay did run.
    EXPECT_GT(rifatte, casse * movimenti * righe / 2);
    // Writes rows as Righe() does, but from the replica: fields joined by a bar, NULL as an empty
    // string, a date and time as the ISO date alone. Any other form would make equal rows differ
    // in the comparison below.
    const auto righeReplica = [&](const QString &sql) {
        QSqlQuery q = replica.Db().Interroga(replica.Chiave(), sql);
        QStringList out;
        while (q.next()) {
            QStringList campi;
            for (int i = 0; i < q.record().count(); ++i) {
                const QVariant v = q.value(i);
                campi << (v.isNull() ? QString()
                          : v.metaType().id() == QMetaType::QDateTime ? v.toDateTime().date().toString(Qt::ISODate)
                                                                      : v.toString());
            }
            out << campi.join(QLatin1Char('|'));
        }
        return out;
    };
    // Compared as text with no tolerance: average costs are rounded on the way and depend on the
    // order of the lines, so the same order has to give the same digits.
    EXPECT_EQ(righeReplica(costi).join(u'\n').toStdString(), costiInsieme.join(u'\n').toStdString());
    EXPECT_EQ(righeReplica(prog).join(u'\n').toStdString(), progInsieme.join(u'\n').toStdString());
}

// A till killed at a random moment of a 50-line posting, then started again to resume it.
TEST_P(Casse, UnaCassaUccisaRiprende)
{
    // The rounds share one database, so the counts of a round are filtered by its movement number,
    // while the sums cover the rounds so far.
    constexpr int righe = 50, giri = 20;
    auto *generatore = QRandomGenerator::global();
    for (int giro = 0; giro < giri; ++giro) {
        // The movement is staged by a till too: the posting tills see what it wrote.
        std::unique_ptr<QProcess> prepara(Avvia(Base("prepara") << QString::number(righe)));
        ASSERT_TRUE(prepara->waitForFinished(60000));
        ASSERT_EQ(prepara->exitCode(), 0) << prepara->readAllStandardError().toStdString();
        // The helper prints year and number separated by a space; the number is trimmed of what
        // follows it, such as a line end.
        const QStringList numero = QString::fromLatin1(prepara->readAllStandardOutput()).split(QLatin1Char(' '));
        ASSERT_EQ(numero.size(), 2);
        const int anno = numero[0].toInt();
        const long numReg = numero[1].trimmed().toLong();
        // The same arguments serve the run that is killed and the one that resumes, so the second
        // till is not told how far the first one came.
        const QStringList argomenti = Base("vendite-riprendi") << QString::number(anno) << QString::number(numReg);
        // Killed once a random number of lines is posted (0 to 60: sometimes after the end).
        const int dopo = generatore->bounded(61);
        std::unique_ptr<QProcess> p(Avvia(argomenti));
        ASSERT_TRUE(p->waitForStarted(30000));
        // The posting starts once the till is connected (it says so on stderr).
        QByteArray avvio;
        // The word may arrive in pieces, so the output is gathered. The loop also ends if the till
        // exits or stays silent for 30 seconds. What is read here is gone from the process, hence
        // kept for the messages.
        while (!avvio.contains("avvio") && p->waitForReadyRead(30000))
            avvio += p->readAllStandardError();
        // waitForFinished(0) lets QProcess notice that the till has ended, as no event loop runs
        // here. With a target of 55 the count stops at 50, and without that call state() would
        // stay Running and the loop would never end.
        while (p->state() == QProcess::Running
               && Conta(QStringLiteral("SELECT COUNT(*) FROM MovMagDett WHERE NumReg = %1").arg(numReg)) < dopo)
            p->waitForFinished(0);
        // The pid is tested because kill() with 0 would signal the test's own process group.
        // SIGKILL cannot be caught, so the till gets no chance to tidy up.
        if (const qint64 pid = p->processId(); p->state() == QProcess::Running && pid > 0)
            ::kill(static_cast<pid_t>(pid), SIGKILL);
        p->waitForFinished(30000);
        const QString primo = QString::fromLocal8Bit(avvio + p->readAllStandardError());

        // Every line posted once or still staged, never both or neither.
        const int postate = Conta(QStringLiteral("SELECT COUNT(*) FROM MovMagDett WHERE NumReg = %1").arg(numReg));
        const int inAttesa = Conta(QStringLiteral("SELECT COUNT(*) FROM MovMagDettApp WHERE NumReg = %1").arg(numReg));
        // Needed beside the sum: one line present in both tables and another in neither would
        // still add up to 50.
        const int entrambe = Conta(QStringLiteral("SELECT COUNT(*) FROM MovMagDett d INNER JOIN MovMagDettApp a ON "
                                                  "a.Anno = d.Anno AND a.NumReg = d.NumReg AND a.RigLiv = d.RigLiv "
                                                  "WHERE d.NumReg = %1")
                                       .arg(numReg));
        EXPECT_EQ(entrambe, 0) << "round " << giro;
        // If 17 lines were posted before the kill, 33 must still be staged.
        EXPECT_EQ(postate + inAttesa, righe) << "round " << giro;

        // Runs also when the first till had already finished; with nothing left to post it must
        // still end with code 0.
        std::unique_ptr<QProcess> ripresa(Avvia(argomenti));
        ASSERT_TRUE(ripresa->waitForFinished(120000));
        const std::string messaggi = primo.toStdString() + " / " + ripresa->readAllStandardError().toStdString();
        EXPECT_EQ(ripresa->exitCode(), 0) << "round " << giro << ": " << messaggi;
        EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM MovMagDett WHERE NumReg = %1").arg(numReg)), righe)
            << "round " << giro << ": " << messaggi;
        // Covers the lock too: whatever the killed till left in LockGest must be gone after the
        // resumed run.
        NienteInAttesaNeBloccato();
        ConfrontaSomme();
        // Stops at the first bad round, since later ones would add their movements to totals that
        // are already wrong.
        if (HasFailure())
            break;
    }
}

// Runs each test of the fixture once for every backend in the list.
INSTANTIATE_TEST_SUITE_P(Motori, Casse, testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

} // namespace

// Several tills posting at once, and a till killed while posting: every line is posted once
// or still staged, and the stock equals the sum of the posted lines. The tills are processes
// of the test helper program on the same company database.
#include "stock/AmbienteMovimenti.h"
#include "stock/UtilMovim.h"

#include "platform/testo/FunzGen.h"

#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <csignal>
#include <sys/types.h>

using TestSupport::Backend;

namespace {

const QString Marcatore = QStringLiteral("~\u00e7~");

class Casse : public AmbienteMovimenti {
protected:
    void SetUp() override
    {
        AmbienteMovimenti::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Sql(QStringLiteral("INSERT INTO Monete (Moneta, NumDec, NumDecGest, Operatore) VALUES ('Euro', 2, 2, '/')"));
        Sql(QStringLiteral("INSERT INTO Monete (Moneta, NumDec, NumDecGest, Operatore) VALUES ('L.', 0, 0, '/')"));
        // A purchase into a warehouse, a sale out of one; both keep the cost rows' totals.
        Sql(QStringLiteral("INSERT INTO MagCausali (MagCausale, CarScar, Segno, Prov, Dest, AcqVen, AggMedioPon) "
                           "VALUES ('CAR', 'C', '+', 'F', 'M', 'A', 'S')"));
        Sql(QStringLiteral("INSERT INTO MagCausali (MagCausale, CarScar, Segno, Prov, Dest, AcqVen) "
                           "VALUES ('VEN', 'S', '+', 'M', 'C', 'V')"));
        for (const char *a : {"A1", "A2"})
            Sql(QStringLiteral("INSERT INTO Articoli (Articolo, ArtMag, FlagLivLis) VALUES ('%1', 'S', '0')")
                    .arg(QLatin1String(a)));
        Sql(QStringLiteral("INSERT INTO Articoli (Articolo, ArtMag, LivGruppo1, FlagLivLis) VALUES ('T1', 'S', 'TG', '2')"));
    }

    QProcess *Avvia(const QStringList &argomenti)
    {
        auto *p = new QProcess;
        p->setProcessChannelMode(QProcess::SeparateChannels);
        p->setReadChannel(QProcess::StandardError);
        p->start(QStringLiteral(VENDULINI_CASSA), argomenti);
        return p;
    }
    QStringList Base(const char *modo) { return {QLatin1String(modo), d.Nome(), d.Connetti()}; }

    // The posted quantities: per warehouse, article and level, loads and unloads; per article
    // and level, purchases and sales.
    struct Somme {
        QMap<QString, std::pair<double, double>> prog;
        QMap<QString, std::pair<double, double>> costi;
    };
    Somme Attese()
    {
        Somme s;
        const QString sql = QStringLiteral(
            "SELECT t.MagCausale, t.MagazzinoProv, t.MagazzinoDest, d.Articolo, %1, %2, %3 FROM %4 "
            "INNER JOIN MovMagTes t ON t.Anno = d.Anno AND t.NumReg = d.NumReg WHERE %5");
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
            const bool carico = c[0] == QLatin1String("CAR");
            const double q = c[4].toDouble();
            const QString livelli = c[3] + QLatin1Char('|') + c[5] + QLatin1Char('|') + c[6];
            auto &p = s.prog[(carico ? c[2] : c[1]) + QLatin1Char('|') + livelli];
            (carico ? p.first : p.second) += q;
            auto &k = s.costi[livelli];
            (carico ? k.first : k.second) += q;
        }
        return s;
    }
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
    void ConfrontaSomme()
    {
        const Somme attese = Attese();
        const Somme registrate = Registrate();
        EXPECT_EQ(registrate.prog.keys(), attese.prog.keys());
        for (auto it = attese.prog.constBegin(); it != attese.prog.constEnd(); ++it) {
            EXPECT_NEAR(registrate.prog.value(it.key()).first, it.value().first, 1e-6) << it.key().toStdString();
            EXPECT_NEAR(registrate.prog.value(it.key()).second, it.value().second, 1e-6) << it.key().toStdString();
        }
        for (auto it = attese.costi.constBegin(); it != attese.costi.constEnd(); ++it) {
            EXPECT_NEAR(registrate.costi.value(it.key()).first, it.value().first, 1e-6) << it.key().toStdString();
            EXPECT_NEAR(registrate.costi.value(it.key()).second, it.value().second, 1e-6) << it.key().toStdString();
        }
    }
    int Conta(const QString &sql) { return Righe(sql).value(0).toInt(); }
    void NienteInAttesaNeBloccato()
    {
        EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM MovMagDettApp")), 0);
        EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM MovMagLivApp")), 0);
        EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM LockGest")), 0);
    }
};

TEST_P(Casse, SeiCasseInsieme)
{
    constexpr int casse = 6, movimenti = 25, righe = 10;
    std::vector<std::unique_ptr<QProcess>> processi;
    for (int i = 0; i < casse; ++i)
        processi.emplace_back(Avvia(Base("vendite") << QString::number(i) << QString::number(movimenti)
                                                    << QString::number(righe)));
    for (auto &p : processi) {
        ASSERT_TRUE(p->waitForFinished(300000)) << "a till did not end";
        EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
    }
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(DISTINCT NumReg) FROM MovMagTes")), casse * movimenti);
    EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM MovMagDett")), casse * movimenti * righe);
    NienteInAttesaNeBloccato();
    ConfrontaSomme();
}

// A till killed at a random moment of a 50-line posting, then started again to resume it.
TEST_P(Casse, UnaCassaUccisaRiprende)
{
    constexpr int righe = 50, giri = 20;
    auto *generatore = QRandomGenerator::global();
    for (int giro = 0; giro < giri; ++giro) {
        // The movement is staged by a till too: the posting tills see what it wrote.
        std::unique_ptr<QProcess> prepara(Avvia(Base("prepara") << QString::number(righe)));
        ASSERT_TRUE(prepara->waitForFinished(60000));
        ASSERT_EQ(prepara->exitCode(), 0) << prepara->readAllStandardError().toStdString();
        const QStringList numero = QString::fromLatin1(prepara->readAllStandardOutput()).split(QLatin1Char(' '));
        ASSERT_EQ(numero.size(), 2);
        const int anno = numero[0].toInt();
        const long numReg = numero[1].trimmed().toLong();
        const QStringList argomenti = Base("vendite-riprendi") << QString::number(anno) << QString::number(numReg);
        // Killed once a random number of lines is posted (0 to 60: sometimes after the end).
        const int dopo = generatore->bounded(61);
        std::unique_ptr<QProcess> p(Avvia(argomenti));
        ASSERT_TRUE(p->waitForStarted(30000));
        // The posting starts once the till is connected (it says so on stderr).
        QByteArray avvio;
        while (!avvio.contains("avvio") && p->waitForReadyRead(30000))
            avvio += p->readAllStandardError();
        while (p->state() == QProcess::Running
               && Conta(QStringLiteral("SELECT COUNT(*) FROM MovMagDett WHERE NumReg = %1").arg(numReg)) < dopo)
            p->waitForFinished(0);
        if (const qint64 pid = p->processId(); p->state() == QProcess::Running && pid > 0)
            ::kill(static_cast<pid_t>(pid), SIGKILL);
        p->waitForFinished(30000);
        const QString primo = QString::fromLocal8Bit(avvio + p->readAllStandardError());

        // Every line posted once or still staged, never both or neither.
        const int postate = Conta(QStringLiteral("SELECT COUNT(*) FROM MovMagDett WHERE NumReg = %1").arg(numReg));
        const int inAttesa = Conta(QStringLiteral("SELECT COUNT(*) FROM MovMagDettApp WHERE NumReg = %1").arg(numReg));
        const int entrambe = Conta(QStringLiteral("SELECT COUNT(*) FROM MovMagDett d INNER JOIN MovMagDettApp a ON "
                                                  "a.Anno = d.Anno AND a.NumReg = d.NumReg AND a.RigLiv = d.RigLiv "
                                                  "WHERE d.NumReg = %1")
                                       .arg(numReg));
        EXPECT_EQ(entrambe, 0) << "round " << giro;
        EXPECT_EQ(postate + inAttesa, righe) << "round " << giro;

        std::unique_ptr<QProcess> ripresa(Avvia(argomenti));
        ASSERT_TRUE(ripresa->waitForFinished(120000));
        const std::string messaggi = primo.toStdString() + " / " + ripresa->readAllStandardError().toStdString();
        EXPECT_EQ(ripresa->exitCode(), 0) << "round " << giro << ": " << messaggi;
        EXPECT_EQ(Conta(QStringLiteral("SELECT COUNT(*) FROM MovMagDett WHERE NumReg = %1").arg(numReg)), righe)
            << "round " << giro << ": " << messaggi;
        NienteInAttesaNeBloccato();
        ConfrontaSomme();
        if (HasFailure())
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Motori, Casse, testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

} // namespace

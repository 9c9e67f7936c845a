// A till killed at a random moment of a receipt's issue, then started again: the start shows
// exactly one of nothing done, all done, or the message of the stage reached, and the data
// agree with it. The till is a process of the test helper program on the same company
// database.
#include "platform/consegna/FileConsegna.h"
#include "platform/dati/GestDb.h"
#include "support/TestDb.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <sys/types.h>

namespace {

class EmissioneUccisa : public testing::TestWithParam<TestSupport::Backend> {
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
        Sql(QStringLiteral("INSERT INTO Articoli (Articolo, Descrizione, Reparto, ArtMag) VALUES "
                           "('A1', 'CAFFE', 1, 'S'), ('A2', 'TAZZA', 2, 'S'), ('A3', 'PIATTO', 2, 'S')"));
    }

    void Sql(const QString &s) { d.Db().EseguiSql(d.Chiave(), s); }
    long Conta(const QString &tabella)
    {
        QSqlQuery q = d.Db().Interroga(d.Chiave(), QStringLiteral("SELECT COUNT(*) FROM ") + tabella);
        return q.next() ? q.value(0).toLongLong() : -1;
    }
    QString Cartella() const { return QDir(invia.path()).filePath(QStringLiteral("reg1")); }
    QString FileReg() const { return QDir(Cartella()).filePath(QStringLiteral("CASSA2.sco")); }

    // A receipt of three lines for the till's user, nothing else of an earlier round.
    void Scontrino()
    {
        for (const char *t : {"VenduliniRep", "VenduliniTot", "VenduliniSosp", "MovMagTes", "MovMagDett",
                              "MovMagDettApp", "MovMagLiv", "MovMagLivApp", "LockGest", "VenduliniGiornale",
                              "VenduliniDett", "VenduliniLiv"})
            Sql(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
        QDir(Cartella()).removeRecursively();
        QDir().mkpath(Cartella());
        Sql(QStringLiteral("INSERT INTO VenduliniDett (Utente, RigLiv, RigDet, TipoRiga, Articolo, Qta, ValUnitarioScont, "
                           "ValTotale, PercIva, UM) VALUES ('mario', 1, 1, 'A', 'A1', 2, 1.5, 3, 22, 'PZ'), "
                           "('mario', 2, 2, 'A', 'A2', 1, 4, 4, 22, 'PZ'), ('mario', 3, 3, 'A', 'A3', 1, 6, 6, 22, 'PZ')"));
    }

    // The moment of the issue the till is killed at, by what it has written.
    bool Raggiunto(int punto)
    {
        switch (punto) {
        case 0: return true;
        case 1: return Conta(QStringLiteral("VenduliniGiornale")) > 0;
        case 2: return QFile::exists(FileReg());
        case 3: return Conta(QStringLiteral("VenduliniRep")) > 0;
        case 4: return Conta(QStringLiteral("MovMagTes")) > 0;
        case 5: return Conta(QStringLiteral("MovMagDettApp")) > 0;
        case 6: return Conta(QStringLiteral("MovMagDett")) > 0;
        default: return false; // never: the till ends by itself
        }
    }

    std::unique_ptr<QProcess> Avvia(const char *modo)
    {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::SeparateChannels);
        p->setReadChannel(QProcess::StandardError);
        p->start(QStringLiteral(VENDULINI_EMISSIONE),
                 {QLatin1String(modo), d.Nome(), d.Connetti(), invia.path()});
        return p;
    }

    TestDb::Database d{GetParam()};
    QTemporaryDir invia;
};

TEST_P(EmissioneUccisa, TheRestartShowsExactlyOneOutcome)
{
    constexpr int giri = 20;
    auto *generatore = QRandomGenerator::global();
    for (int giro = 0; giro < giri; ++giro) {
        SCOPED_TRACE(giro);
        Scontrino();
        const int punto = generatore->bounded(8);
        std::unique_ptr<QProcess> p = Avvia("emetti");
        ASSERT_TRUE(p->waitForStarted(30000));
        QByteArray errori;
        while (!errori.contains("F10") && p->waitForReadyRead(30000))
            errori += p->readAllStandardError();
        while (p->state() == QProcess::Running && !Raggiunto(punto))
            p->waitForFinished(0);
        if (const qint64 pid = p->processId(); p->state() == QProcess::Running && pid > 0)
            ::kill(static_cast<pid_t>(pid), SIGKILL);
        p->waitForFinished(60000);
        ASSERT_EQ(p->state(), QProcess::NotRunning);
        errori += p->readAllStandardError();
        const QString primo = QString::fromLocal8Bit(errori + p->readAllStandardOutput());

        std::unique_ptr<QProcess> r = Avvia("riavvio");
        r->waitForFinished(60000);
        ASSERT_EQ(r->state(), QProcess::NotRunning);
        ASSERT_EQ(r->exitCode(), 0) << r->readAllStandardError().toStdString();
        const QString messaggi = QString::fromUtf8(r->readAllStandardOutput()).trimmed();
        const std::string storia = "point " + std::to_string(punto) + ": " + primo.toStdString() + " / restart: " +
                                   messaggi.toStdString();

        const bool file = QFile::exists(FileReg());
        const long totali = Conta(QStringLiteral("VenduliniRep"));
        const long postate = Conta(QStringLiteral("MovMagDett"));
        const long testate = Conta(QStringLiteral("MovMagTes"));
        const bool pulito = Conta(QStringLiteral("MovMagDettApp")) == 0 && Conta(QStringLiteral("LockGest")) == 0;
        const bool nulla = !file && totali == 0 && testate == 0 && messaggi.isEmpty();
        const bool tutto = file && totali == 2 && postate == 3 && pulito && messaggi.isEmpty();
        const bool segnalato = messaggi.count(QStringLiteral("Occorre sistemarlo manualmente")) == 1 &&
                               !messaggi.contains(QLatin1Char('\n'));
        EXPECT_EQ(int(nulla) + int(tutto) + int(segnalato), 1) << storia;
        if (segnalato) {
            if (messaggi.contains(QStringLiteral("inviato al registratore"))) {
                // The file reached the register, the totals were not posted.
                EXPECT_TRUE(file) << storia;
                EXPECT_EQ(totali, 0) << storia;
                EXPECT_EQ(testate, 0) << storia;
            } else {
                // The totals were posted, the movement not completed.
                EXPECT_TRUE(messaggi.contains(QStringLiteral("movimento di magazzino"))) << storia;
                EXPECT_EQ(totali, 2) << storia;
                EXPECT_FALSE(postate == 3 && pulito) << storia;
            }
        }
        // The start leaves no trace and no half-written file behind.
        EXPECT_EQ(Conta(QStringLiteral("VenduliniGiornale")), 0) << storia;
        // A file killed while being written stays under its temporary name, which the next
        // write clears; nothing else appears in the folder.
        QStringList rimasti = QDir(Cartella()).entryList(QDir::Files);
        rimasti.removeAll(QFileInfo(FileConsegna::NomeTemporaneo(FileReg())).fileName());
        EXPECT_TRUE(rimasti.isEmpty() || rimasti == QStringList{QStringLiteral("CASSA2.sco")})
            << storia << " " << rimasti.join(QLatin1Char(' ')).toStdString();
        if (HasFailure())
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Backend, EmissioneUccisa, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace

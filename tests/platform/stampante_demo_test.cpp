// The demo shop's own printer (scripts/stampante-demo), started on a data folder of the test's:
// a fixed-width print, a raw job, lands in the data folder's stampe/ byte for byte as a print to
// a file writes it; a print the printer cannot keep there is said, not taken for printed.
#include "support/CollegamentiProva.h"
#include "support/ProvaStampa.h"
#include "platform/stampa/OpzSta.h"
#include "platform/stampa/Stampa.h"
#include "platform/stampa/StaModuli.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cups/cups.h>
#include <gtest/gtest.h>

namespace {

// The script run on a data folder with a command that reports the scheduler it was given and
// waits for its input to end; ended (asked, then killed) with the test, its folders removed.
class StampanteDemo {
public:
    explicit StampanteDemo(const QString &dati) : mDati(dati)
    {
        mRun = QStringLiteral("/run/vendulini-stampante-") + Cksum(dati);
        mRunPrima = QFileInfo::exists(mRun);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // No scheduler of the machine's answers: the script starts its own.
        env.insert(QStringLiteral("CUPS_SERVER"), dati + QStringLiteral("-nessuno.sock"));
        mScript.setProcessEnvironment(env);
        mScript.start(QStringLiteral("bash"),
                      {QStringLiteral(VENDULINI_STAMPANTE_DEMO), dati, QStringLiteral("bash"), QStringLiteral("-c"),
                       QStringLiteral("printf '%s\\n' \"$CUPS_SERVER\"; read -r fine")});
        const QDeadlineTimer limite(60000);
        while (!mScript.canReadLine() && mScript.state() != QProcess::NotRunning && !limite.hasExpired())
            mScript.waitForReadyRead(int(qMax<qint64>(1, limite.remainingTime())));
        if (mScript.canReadLine())
            mServer = QString::fromLocal8Bit(mScript.readLine()).trimmed();
    }
    ~StampanteDemo()
    {
        mScript.closeWriteChannel();
        if (!mScript.waitForFinished(60000)) {
            mScript.kill();
            mScript.waitForFinished(10000);
        }
        if (!mRunPrima && QFileInfo::exists(mRun))
            QDir(mRun).removeRecursively();
    }

    // The scheduler's socket; empty, or the one it was given, when it did not start.
    QString Server() const { return mServer; }
    QString Messaggi() { return QString::fromLocal8Bit(mScript.readAllStandardError()); }

private:
    // The name the script gives the folder it keeps under /run for this data folder.
    static QString Cksum(const QString &dati)
    {
        QProcess p;
        p.start(QStringLiteral("cksum"), {});
        p.write(dati.toLocal8Bit());
        p.closeWriteChannel();
        if (!p.waitForFinished(10000))
            p.kill(), p.waitForFinished(5000);
        return QString::fromLatin1(p.readAllStandardOutput()).section(u' ', 0, 0);
    }

    QString mDati, mRun, mServer;
    bool mRunPrima = false;
    QProcess mScript;
};

// libcups of this process talks to the scheduler given while it lives.
class Server {
public:
    explicit Server(const QString &socket) : mPrima(cupsServer()) { cupsSetServer(socket.toLocal8Bit().constData()); }
    ~Server() { cupsSetServer(mPrima.constData()); }

private:
    QByteArray mPrima;
};

// A fixed-width print of the receipt's header to the target: the print object's error.
QString StampaFissa(const QString &verso)
{
    BancoStampa b;
    b.opz.DestinazioneSet(3);
    b.opz.FisFileNameSet(verso);
    b.opz.FisColonneSet(30);
    b.opz.FisRigheSet(4);
    b.chiamante.valori = {{QStringLiteral("c_nome"), QStringLiteral("Caffè €")}};
    b.motore->CaricaTesto(QStringLiteral("[testata 0 1]\ntesto x=0 : VENDULINO\n[corpo 20]\ncampo x=0 l=12 : C_Nome\n"),
                          QStringLiteral("M"), QStringLiteral("VEND01T"));
    b.chiamante.Documento({qMakePair(20, QString()), qMakePair(20, QString())});
    b.stampa->Termina();
    return b.stampa->Errore();
}

QByteArray Leggi(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(StampanteDemo, TieneLaStampaFissaEDiceQuellaCheNonTiene)
{
    if (QStandardPaths::findExecutable(QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")})
            .isEmpty())
        GTEST_SKIP() << "cupsd non installato";
    QTemporaryDir cartella;
    ASSERT_TRUE(cartella.isValid());
    const QString dati = cartella.filePath(QStringLiteral("dati"));
    ASSERT_TRUE(QDir().mkdir(dati));
    // What a print to a file writes is what the printer must keep.
    const QString suFile = cartella.filePath(QStringLiteral("su-file.txt"));
    ASSERT_EQ(StampaFissa(suFile), QString());
    const QByteArray atteso = Leggi(suFile);
    ASSERT_TRUE(atteso.contains("VENDULINO\r\nCaff\xe8 \x80"));

    StampanteDemo demo(dati);
    ASSERT_FALSE(demo.Server().isEmpty()) << demo.Messaggi().toStdString();
    ASSERT_NE(demo.Server(), dati + QStringLiteral("-nessuno.sock")) << demo.Messaggi().toStdString();
    const Server server(demo.Server());
    const QString stampa = QDir(dati).filePath(QStringLiteral("stampe/stampa-demo"));

    EXPECT_EQ(StampaFissa(QStringLiteral("Vendulini")), QString());
    EXPECT_EQ(Leggi(stampa), atteso);
    // The next print takes its place.
    EXPECT_EQ(StampaFissa(QStringLiteral("vendulini")), QString());
    EXPECT_EQ(Leggi(stampa), atteso);
    EXPECT_EQ(QDir(QFileInfo(stampa).path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("stampa-demo")});

    // A link under the printer's file: nothing written through it, and the cashier is told.
    CollegamentiProva fuori;
    ASSERT_TRUE(QFile::remove(stampa));
    ASSERT_TRUE(fuori.Pianta(stampa, CollegamentiProva::Tipo::AFileFuori));
    const QString errore = StampaFissa(QStringLiteral("Vendulini"));
    EXPECT_TRUE(errore.startsWith(QStringLiteral("La stampante Vendulini non ha stampato"))) << errore.toStdString();
    EXPECT_TRUE(fuori.AncoraCollegamento(stampa, CollegamentiProva::Tipo::AFileFuori));
    EXPECT_TRUE(fuori.IntattoFuori());
}

} // namespace

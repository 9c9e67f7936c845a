// The print object on paper and raw jobs, against a throwaway CUPS scheduler of the test's own:
// the queues and their device URIs, the current printer following the scheduler's default,
// copies, trays, raw fixed-width jobs; a printer that is slow to take a job; and the system's
// default printer left as it was.
#include "platform/stampa/OpzSta.h"
#include "platform/stampa/Stampa.h"
#include "platform/stampa/Stampanti.h"
#include "support/ComandoDelMenu.h"
#include "support/CupsProva.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QTimer>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The default printer as the system's own tools see it, outside the test's scheduler.
QString predefinitaSistema()
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("CUPS_SERVER"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("lpstat"), {QStringLiteral("-d")});
    if (!p.waitForFinished(20000)) {
        p.kill();
        p.waitForFinished(5000);
    }
    return QString::fromUtf8(p.readAll());
}

class StampaCups : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        sPrima = new QString(predefinitaSistema());
        sCups = new CupsProva;
        if (!sCups->Disponibile())
            return;
        sUfficio = new QString(sCups->AggiungiCoda(QStringLiteral("Ufficio")));
        sCups->AggiungiCoda(QStringLiteral("Magazzino"), {QStringLiteral("Tray1"), QStringLiteral("Tray2"), QStringLiteral("Tray3")});
        sAghi = new QString(sCups->AggiungiCoda(QStringLiteral("Aghi")));
        sCups->Predefinita(QStringLiteral("Ufficio"));
    }
    static void TearDownTestSuite()
    {
        delete sCups;
        sCups = nullptr;
        EXPECT_EQ(predefinitaSistema(), *sPrima);
        delete sPrima;
        delete sUfficio;
        delete sAghi;
    }
    void SetUp() override
    {
        if (!sCups->Disponibile())
            GTEST_SKIP() << sCups->Errore().toStdString();
        ASSERT_FALSE(sUfficio->isEmpty()) << sCups->Errore().toStdString();
        Stampanti::Corrente().Assegna(QString());
        Stampanti::Corrente().copyesSet(1);
        stampa.OpzioniSet(&opz);
        stampa.ChiamanteSet(&chiamante);
        chiamante.setProperty("oiStaAtt", 1);
    }
    int nuovoLavoro(const QList<int> &prima)
    {
        EXPECT_TRUE(sCups->AttendiLavori());
        const QList<int> dopo = sCups->Lavori();
        EXPECT_EQ(dopo.size(), prima.size() + 1);
        return dopo.isEmpty() ? 0 : dopo.last();
    }
    void duePagine()
    {
        stampa.Testo(QRectF(20, 20, 80, 6), QStringLiteral("Prima pagina"), Stampa::FontPredefinito(), Qt::AlignLeft);
        stampa.NuovaPagina();
        stampa.Testo(QRectF(20, 20, 80, 6), QStringLiteral("Seconda pagina"), Stampa::FontPredefinito(), Qt::AlignLeft);
    }

    static CupsProva *sCups;
    static QString *sPrima, *sUfficio, *sAghi;
    OpzSta opz;
    QObject chiamante;
    Stampa stampa;
};

CupsProva *StampaCups::sCups = nullptr;
QString *StampaCups::sPrima = nullptr;
QString *StampaCups::sUfficio = nullptr;
QString *StampaCups::sAghi = nullptr;

TEST_F(StampaCups, CodeEPortaEStampanteCorrente)
{
    const QList<StampanteInstallata> s = Stampanti::Installate();
    ASSERT_EQ(s.size(), 3);
    QStringList nomi;
    for (const StampanteInstallata &x : s)
        nomi << x.nome;
    EXPECT_TRUE(nomi.contains(QStringLiteral("Magazzino")));
    EXPECT_EQ(Stampanti::Predefinita(), QStringLiteral("Ufficio"));
    EXPECT_EQ(Stampanti::CodaDi(QStringLiteral("ufficio")), QStringLiteral("Ufficio"));
    EXPECT_EQ(Stampanti::CodaDi(*sAghi), QStringLiteral("Aghi"));
    EXPECT_EQ(Stampanti::CodaDi(QStringLiteral("Nessuna")), QString());
    // The current printer follows the default until the program assigns one.
    EXPECT_EQ(OpzSta::StampanteSistema(), QStringLiteral("Ufficio"));
    EXPECT_EQ(Stampanti::Corrente().Port(), *sUfficio);
    Stampanti::Corrente().Assegna(QStringLiteral("Magazzino"));
    EXPECT_EQ(OpzSta::StampanteSistema(), QStringLiteral("Magazzino"));
    EXPECT_EQ(Stampanti::Predefinita(), QStringLiteral("Ufficio")); // the default is not changed
    EXPECT_EQ(Stampanti::Cassetti(QStringLiteral("Magazzino")).size(), 3);
    EXPECT_TRUE(Stampanti::Cassetti(QStringLiteral("Ufficio")).isEmpty());
}

TEST_F(StampaCups, CartaConCopieECassetto)
{
    const QList<int> prima = sCups->Lavori();
    opz.DestinazioneSet(0);
    opz.NomeStampanteSet(QStringLiteral("magazzino"));
    opz.ScriviOpz(QStringLiteral("NumCassetto"), 2, 2);
    Stampanti::Corrente().setProperty("copyes", 3);
    duePagine();
    stampa.Termina();
    EXPECT_EQ(stampa.Errore(), QString());
    EXPECT_EQ(stampa.PagineUscite(), 2);
    EXPECT_EQ(chiamante.property("oiStaAtt").toInt(), 0);
    const int lavoro = nuovoLavoro(prima);
    const QVariantMap a = sCups->Attributi(lavoro);
    EXPECT_EQ(a.value(QStringLiteral("copies")).toString(), QStringLiteral("3"));
    EXPECT_EQ(a.value(QStringLiteral("media-source")).toString(), Stampanti::Cassetti(QStringLiteral("Magazzino")).value(1));
    EXPECT_TRUE(a.value(QStringLiteral("job-printer-uri")).toString().endsWith(QStringLiteral("/Magazzino")));
    EXPECT_TRUE(sCups->Dati(lavoro).startsWith("%PDF"));
}

TEST_F(StampaCups, CartaSullaStampanteCorrente)
{
    const QList<int> prima = sCups->Lavori();
    opz.DestinazioneSet(0);
    duePagine();
    stampa.Termina();
    EXPECT_EQ(stampa.Errore(), QString());
    const int lavoro = nuovoLavoro(prima);
    const QVariantMap a = sCups->Attributi(lavoro);
    EXPECT_TRUE(a.value(QStringLiteral("job-printer-uri")).toString().endsWith(QStringLiteral("/Ufficio")));
    EXPECT_FALSE(a.contains(QStringLiteral("media-source")));
}

TEST_F(StampaCups, StampanteInesistenteNessunLavoro)
{
    const QList<int> prima = sCups->Lavori();
    opz.DestinazioneSet(0);
    opz.NomeStampanteSet(QStringLiteral("Sparita"));
    duePagine();
    stampa.Termina();
    EXPECT_TRUE(stampa.Errore().contains(QStringLiteral("Sparita")));
    EXPECT_EQ(chiamante.property("oiStaAtt").toInt(), 0);
    EXPECT_TRUE(sCups->AttendiLavori());
    EXPECT_EQ(sCups->Lavori(), prima);
}

TEST_F(StampaCups, TestoFissoComeLavoroGrezzo)
{
    for (const QString &verso : {QStringLiteral("aghi"), *sAghi}) {
        const QList<int> prima = sCups->Lavori();
        OpzSta o;
        o.DestinazioneSet(3);
        o.FisFileNameSet(verso);
        Stampa s;
        s.OpzioniSet(&o);
        s.UnitaFisseSet(true);
        s.Testo(QRectF(2, 1, 10, 1), QStringLiteral("Città"), QFont(), Qt::AlignLeft);
        s.Termina();
        EXPECT_EQ(s.Errore(), QString());
        const int lavoro = nuovoLavoro(prima);
        EXPECT_EQ(sCups->Dati(lavoro), QByteArray("\r\n  Citt\xe0\r\n\f"));
        EXPECT_EQ(sCups->Attributi(lavoro).value(QStringLiteral("document-format")).toString(),
                  QStringLiteral("application/vnd.cups-raw"));
    }
}

// A command of the menu that comes while the print waits for what a slow printer does with its
// job waits for the print to have its answer: it runs once the print has returned, never inside
// the wait (where the cashier's keys are kept away).
TEST_F(StampaCups, AMenuCommandWhileAJobIsAwaitedRunsOnceThePrintHasItsAnswer)
{
    // The slow printer: a device of the scheduler's own folder that takes the job only once the
    // test lets a line through its way in.
    const QDir radice = QFileInfo(sCups->Socket()).dir();
    const QByteArray via = QFile::encodeName(radice.filePath(QStringLiteral("lenta.via")));
    ASSERT_EQ(::mkfifo(via.constData(), 0600), 0);
    // Held open by the test: a line written waits there until the device reads it.
    const int fd = ::open(via.constData(), O_RDWR);
    ASSERT_GE(fd, 0);
    bool lasciata = false;
    const auto lascia = [&] {
        if (!std::exchange(lasciata, true))
            EXPECT_EQ(::write(fd, "x\n", 2), 2);
    };
    // The device is let go and the job over, whatever happens.
    const auto fine = qScopeGuard([&] {
        lascia();
        EXPECT_TRUE(sCups->AttendiLavori());
        ::close(fd);
    });
    QFile dispositivo(radice.filePath(QStringLiteral("bin/backend/lenta")));
    ASSERT_TRUE(dispositivo.open(QIODevice::WriteOnly));
    dispositivo.write("#!/bin/sh\n[ $# -eq 0 ] && exit 0\nread riga < '" + via + "'\ncat > /dev/null\nexit 0\n");
    dispositivo.close();
    ASSERT_TRUE(dispositivo.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    int esito = -1;
    const QString out = sCups->Comando(QStringLiteral("lpadmin"), {QStringLiteral("-p"), QStringLiteral("Lenta"), QStringLiteral("-E"),
                                                                    QStringLiteral("-v"), QStringLiteral("lenta:/")},
                                       &esito);
    ASSERT_EQ(esito, 0) << out.toStdString();

    MenuDiProva menu(QStringLiteral("[Menu]\nId=MENU\n"));
    ASSERT_TRUE(menu.Avviato()) << menu.Errore().toStdString();
    const std::unique_ptr<MenuClient> client = menu.NuovoClient();
    bool inStampa = false;
    ComandoDelMenu comando(menu, client.get(), [&] { return inStampa; });
    // The printer takes the job once the command has waited through a few turns of the wait.
    int giri = 0;
    QTimer guarda;
    QObject::connect(&guarda, &QTimer::timeout, [&] {
        if (!lasciata && comando.Arrivato() && ++giri >= 20)
            lascia();
    });
    guarda.start(1);
    ASSERT_TRUE(comando.Invia()) << comando.Errore().toStdString();
    inStampa = true;
    QString errore;
    const bool stampato = Stampanti::LavoroGrezzo(QStringLiteral("Lenta"), "Riga\r\n", QStringLiteral("Prova"), &errore);
    inStampa = false;
    guarda.stop();
    QFile registro(radice.filePath(QStringLiteral("log/error_log")));
    EXPECT_TRUE(stampato) << errore.toStdString()
                          << (registro.open(QIODevice::ReadOnly) ? registro.readAll().toStdString() : std::string());
    EXPECT_TRUE(lasciata) << "the command did not wait during the print";
    EXPECT_EQ(comando.eseguiti, 0);
    ASSERT_TRUE(comando.AttendiRisposta());
    EXPECT_EQ(comando.eseguiti, 1);
    EXPECT_FALSE(comando.dentro) << "the menu's command ran inside the print's wait";
    EXPECT_EQ(comando.risposta, std::optional<QVariant>(true));
}

} // namespace

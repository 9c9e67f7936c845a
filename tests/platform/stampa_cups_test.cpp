// The print object on paper and raw jobs, against a throwaway CUPS scheduler of the test's own:
// the queues and their device URIs, the current printer following the scheduler's default,
// copies, trays, raw fixed-width jobs; a printer that is slow to take a job; and the system's
// default printer left as it was; a queue that does not print said in the cashier's words, with
// what to do.
#include "platform/stampa/OpzSta.h"
#include "platform/stampa/Stampa.h"
#include "platform/stampa/Stampanti.h"
#include "support/ComandoDelMenu.h"
#include "support/CupsProva.h"
#include "support/Risposte.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTimer>
#include <cups/cups.h>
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

// A queue that does not print the job (it refuses jobs, is stopped, holds them, is gone, its
// device fails, the scheduler does not answer) is told in Italian, naming the queue, with what to
// do; the scheduler's own words go to the error output, never into the text; nothing of the job
// is left waiting in a queue. Through the print object, the cashier's box says the same.
TEST(StampaCupsGuasti, UnaCodaCheNonStampaSiDiceInItalianoConCosaFare)
{
    CupsProva cups;
    if (!cups.Disponibile())
        GTEST_SKIP() << cups.Errore().toStdString();
    using G = Stampanti::Guasto;
    const struct {
        const char *coda;
        QList<QStringList> comandi; // each a program and its arguments, on the test's scheduler
        G guasto;
        const char *fatto, *consiglio;
    } casi[] = {
        {"Rifiuta", {{QStringLiteral("cupsreject"), QStringLiteral("Rifiuta")}}, G::Rifiuta,
         "La stampante Rifiuta rifiuta le stampe (la sua coda non accetta lavori)",
         "Abilitare la coda Rifiuta ad accettare le stampe, oppure scegliere un'altra stampante; poi ripetere la "
         "stampa."},
        {"Ferma", {{QStringLiteral("cupsdisable"), QStringLiteral("Ferma")}}, G::Ferma,
         "La stampante Ferma è ferma (la sua coda è sospesa): il lavoro",
         "Riavviare la coda Ferma, oppure scegliere un'altra stampante; poi ripetere la stampa."},
        {"Trattiene", {{QStringLiteral("lpadmin"), QStringLiteral("-p"), QStringLiteral("Trattiene"), QStringLiteral("-o"),
                        QStringLiteral("job-hold-until-default=indefinite")}},
         G::Trattenuto, "La stampante Trattiene ha trattenuto il lavoro",
         "Togliere alla coda Trattiene la trattenuta dei lavori, oppure scegliere un'altra stampante; poi ripetere la "
         "stampa."},
        {"Sparita", {{QStringLiteral("lpadmin"), QStringLiteral("-x"), QStringLiteral("Sparita")}}, G::Assente,
         "La stampante Sparita non c'è fra le stampanti del sistema",
         "Scegliere un'altra stampante (o installare di nuovo Sparita), poi ripetere la stampa."},
        {"Guasta", {{QStringLiteral("lpadmin"), QStringLiteral("-p"), QStringLiteral("Guasta"), QStringLiteral("-v"),
                     QStringLiteral("guasto:/"), QStringLiteral("-o"), QStringLiteral("printer-error-policy=abort-job")}},
         G::Dispositivo, "La stampante Guasta non ha stampato il lavoro",
         "Controllare la stampante Guasta (accesa, collegata, con la carta) e che la sua coda sia abilitata, oppure "
         "scegliere un'altra stampante; poi ripetere la stampa."},
        {"Spento", {}, G::SenzaServizio, "Il servizio di stampa del sistema non risponde: nulla è stato mandato alla "
                                         "stampante Spento",
         "Avviare il servizio di stampa del sistema (o chiamare l'assistenza), poi ripetere la stampa."},
    };
    // The failing device: a backend of the scheduler's own folder that always fails.
    QFile guasto(QFileInfo(cups.Socket()).dir().filePath(QStringLiteral("bin/backend/guasto")));
    ASSERT_TRUE(guasto.open(QIODevice::WriteOnly));
    guasto.write("#!/bin/sh\n[ $# -eq 0 ] && exit 0\necho 'ERROR: device on fire' >&2\nexit 1\n");
    guasto.close();
    ASSERT_TRUE(guasto.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));

    static QStringList avvisi;
    const QtMessageHandler prima = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &testo) { avvisi << testo; });
    const auto rimetti = qScopeGuard([&] {
        qInstallMessageHandler(prima);
        cupsSetServer(cups.Socket().toUtf8().constData());
    });
    for (const auto &c : casi) {
        SCOPED_TRACE(c.coda);
        const QString coda = QString::fromLatin1(c.coda);
        ASSERT_FALSE(cups.AggiungiCoda(coda).isEmpty()) << cups.Errore().toStdString();
        for (const QStringList &comando : c.comandi) {
            int esito = -1;
            const QString out = cups.Comando(comando.first(), comando.mid(1), &esito);
            ASSERT_EQ(esito, 0) << out.toStdString();
        }
        // No scheduler where the program looks for it.
        if (c.guasto == G::SenzaServizio)
            cupsSetServer(QFileInfo(cups.Socket()).dir().filePath(QStringLiteral("spento.sock")).toUtf8().constData());
        for (const bool grezzo : {false, true}) {
            SCOPED_TRACE(grezzo ? "raw" : "PDF");
            avvisi.clear();
            QString errore, consiglio;
            G detto = G::Nessuno;
            const bool stampato =
                grezzo ? Stampanti::LavoroGrezzo(coda, "Riga\r\n", QStringLiteral("Prova"), &errore, &consiglio, &detto)
                       : Stampanti::Lavoro(coda, "%PDF-1.4\n%%EOF\n", "application/pdf", QStringLiteral("Prova"), {},
                                           &errore, &consiglio, &detto);
            EXPECT_FALSE(stampato);
            EXPECT_EQ(detto, c.guasto) << avvisi.join(u'\n').toStdString();
            EXPECT_TRUE(errore.startsWith(QString::fromUtf8(c.fatto))) << errore.toStdString();
            EXPECT_EQ(consiglio, QString::fromUtf8(c.consiglio));
            // What the scheduler said is in the error output, and none of it in the cashier's text.
            ASSERT_EQ(avvisi.size(), 1) << avvisi.join(u'\n').toStdString();
            EXPECT_TRUE(avvisi[0].contains(coda)) << avvisi[0].toStdString();
            const QString servizio = avvisi[0].section(QStringLiteral("il servizio di stampa dice: "), 1);
            EXPECT_FALSE(servizio.trimmed().isEmpty()) << avvisi[0].toStdString();
            for (const QString &parola : servizio.split(QRegularExpression(QStringLiteral("[^A-Za-z-]+")), Qt::SkipEmptyParts))
                if (parola.size() > 3 && parola != coda)
                    EXPECT_FALSE((errore + consiglio).contains(parola, Qt::CaseInsensitive))
                        << parola.toStdString() << " in: " << (errore + u' ' + consiglio).toStdString();
        }
        if (c.guasto == G::SenzaServizio) {
            cupsSetServer(cups.Socket().toUtf8().constData());
            continue;
        }
        // Nothing of it left waiting in the queue.
        EXPECT_TRUE(cups.AttendiLavori());
        EXPECT_EQ(cups.Comando(QStringLiteral("lpstat"), {QStringLiteral("-o")}).trimmed(), QString());
    }

    // The print object says the same, and shows it with what to do when it shows its own errors.
    OpzSta opz;
    opz.DestinazioneSet(0);
    opz.NomeStampanteSet(QStringLiteral("Rifiuta"));
    Stampa stampa;
    stampa.OpzioniSet(&opz);
    stampa.MostraAvvisiSet(true);
    stampa.Testo(QRectF(20, 20, 80, 6), QStringLiteral("Prima pagina"), Stampa::FontPredefinito(), Qt::AlignLeft);
    Risposte risposte({QStringLiteral("OK")});
    stampa.Termina();
    EXPECT_EQ(stampa.Errore(), QStringLiteral("La stampante Rifiuta rifiuta le stampe (la sua coda non accetta lavori)"));
    EXPECT_EQ(stampa.Consiglio(), QString::fromUtf8(casi[0].consiglio));
    EXPECT_EQ(risposte.testi, QStringList{stampa.Errore() + u'\n' + stampa.Consiglio()});

    // A queue the print object does not find among the installed ones: gone, none named and no
    // default (this scheduler has none), or no scheduler answering.
    const struct {
        const char *coda;
        bool spento;
        G guasto;
    } mancanti[] = {{"Sparita", false, G::Assente}, {"", false, G::Nessuna}, {"Rifiuta", true, G::SenzaServizio},
                    {"", true, G::SenzaServizio}};
    for (const auto &m : mancanti) {
        SCOPED_TRACE(std::string(m.coda) + (m.spento ? " spento" : ""));
        if (m.spento)
            cupsSetServer(QFileInfo(cups.Socket()).dir().filePath(QStringLiteral("spento.sock")).toUtf8().constData());
        const QString coda = QString::fromLatin1(m.coda);
        OpzSta o;
        o.DestinazioneSet(0);
        o.NomeStampanteSet(coda);
        Stampa s;
        s.OpzioniSet(&o);
        s.Testo(QRectF(20, 20, 80, 6), QStringLiteral("Prima pagina"), Stampa::FontPredefinito(), Qt::AlignLeft);
        s.Termina();
        cupsSetServer(cups.Socket().toUtf8().constData());
        EXPECT_EQ(s.Errore(), Stampanti::Fatto(m.guasto, coda, 0));
        EXPECT_EQ(s.Consiglio(), Stampanti::Consiglio(m.guasto, coda));
        EXPECT_TRUE(s.Consiglio().endsWith(QStringLiteral("ripetere la stampa."))) << s.Consiglio().toStdString();
    }
    EXPECT_EQ(Stampanti::Fatto(G::Nessuna, QString(), 0),
              QStringLiteral("Nessuna stampante: non ne è stata scelta una per questa stampa e il sistema non ne ha una "
                             "predefinita"));
}

} // namespace

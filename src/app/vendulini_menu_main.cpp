// vendulini-menu: the stand-in for the suite's menu program.
//
//   vendulini-menu [--dati CARTELLA] [--socket PERCORSO] [--programma PERCORSO] [--chiave "VEN CHIAVE"]
//                  [--finestra NOME] [--lancio PARAMETRO] [--chi-lancia K] [--keysec-lancia K]
//                  [--param-lancia P] [--senza-lancio]
//       reads menu.ini in the data folder, listens on the menu socket and launches the program;
//       it ends when the program ends (with --senza-lancio it waits for programs to connect).
//   vendulini-menu [--socket PERCORSO] --invia COMANDO [PARAMETRO …] [--keysec K] [--attesa SECONDI]
//                  [--lancio P --chi-lancia K --keysec-lancia K --param-lancia P]
//       sends a command ("fine", "esiste", "attiva" …) to the program through the running menu and
//       prints the program's answer; with "attiva", --lancio and the launcher options form the new
//       launch request. Two or more parameters travel as an array.
//   vendulini-menu [--socket PERCORSO] --var NOME=VALORE …
//       leaves values for the program (what it reads with LeggiVarComune).
#include "common/QorendaUtil.h"
#include "platform/menu/MenuLink.h"
#include "platform/menu/MenuStandIn.h"
#include "platform/menu/RigaComando.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QLocalSocket>
#include <QMessageBox>
#include <QSocketNotifier>
#include <QTextStream>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A stop asked by a signal (TERM, INT, HUP) reaches the event loop through a pipe of our own,
// so that the menu ends the programs it started before it goes.
int gSegnali[2] = {-1, -1};

extern "C" void SegnaleRicevuto(int numero)
{
    const int errnoPrima = errno;
    const unsigned char n = static_cast<unsigned char>(numero);
    [[maybe_unused]] const ssize_t scritti = ::write(gSegnali[1], &n, 1);
    errno = errnoPrima;
}

// Installs the handlers; a signal the menu was started with ignored (INT, for a job in the
// background of a script) stays ignored, as whoever started it asked.
bool PreparaSegnali()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gSegnali) != 0)
        return false;
    for (const int numero : {SIGTERM, SIGINT, SIGHUP}) {
        struct sigaction prima {};
        if (::sigaction(numero, nullptr, &prima) == 0 && prima.sa_handler == SIG_IGN)
            continue;
        struct sigaction sa {};
        sa.sa_handler = SegnaleRicevuto;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        ::sigaction(numero, &sa, nullptr);
    }
    return true;
}

void Scrivi(FILE *f, const QString &testo)
{
    std::fputs((testo + u'\n').toLocal8Bit().constData(), f);
    std::fflush(f);
}

// One request to the running menu; false with the reason in *errore.
bool Richiedi(const QString &socket, const QString &op, const QVariantList &arg, int attesaMs, QVariant *valore,
              QString *errore)
{
    QLocalSocket s;
    s.connectToServer(socket);
    if (!s.waitForConnected(attesaMs)) {
        *errore = QStringLiteral("Il menu non è in esecuzione (%1)").arg(socket);
        return false;
    }
    if (!MenuLink::PeerAmmesso(MenuLink::UidPeer(s.socketDescriptor()), ::geteuid())) {
        *errore = QStringLiteral("Il menu in ascolto appartiene a un altro utente");
        return false;
    }
    s.write(MenuLink::Cornice(MenuLink::Richiesta(1, op, arg)));
    s.flush();
    QByteArray buffer;
    const QDeadlineTimer scadenza(attesaMs);
    while (!scadenza.hasExpired()) {
        if (!s.waitForReadyRead(int(qMax<qint64>(1, scadenza.remainingTime()))) && s.state() != QLocalSocket::ConnectedState
            && s.bytesAvailable() == 0)
            break;
        buffer += s.readAll();
        QJsonObject msg;
        MenuLink::Esito e;
        while ((e = MenuLink::EstraiMessaggio(buffer, msg)) == MenuLink::Esito::Completo) {
            const QString tipo = msg.value(QStringLiteral("tipo")).toString();
            if (tipo == QLatin1String("errore")) {
                *errore = msg.value(QStringLiteral("descrizione")).toString();
                return false;
            }
            if (tipo != QLatin1String("risposta") || msg.value(QStringLiteral("id")).toInteger() != 1)
                continue;
            if (msg.contains(QStringLiteral("errore"))) {
                const QJsonObject err = msg.value(QStringLiteral("errore")).toObject();
                *errore = QStringLiteral("Errore(%1): %2")
                              .arg(err.value(QStringLiteral("numero")).toInteger())
                              .arg(err.value(QStringLiteral("descrizione")).toString());
                return false;
            }
            *valore = MenuLink::AVariante(msg.value(QStringLiteral("valore")));
            return true;
        }
        if (e != MenuLink::Esito::Incompleto) {
            *errore = QStringLiteral("Risposta del menu non valida");
            return false;
        }
    }
    *errore = s.state() == QLocalSocket::ConnectedState ? QStringLiteral("Nessuna risposta entro il tempo di attesa")
                                                        : QStringLiteral("Il menu ha chiuso il collegamento");
    return false;
}

// The options, built before any application object so that help needs no display.
struct Opzioni {
    const QCommandLineOption dati{QStringLiteral("dati"), QStringLiteral("Cartella dei dati (menu.ini)."), QStringLiteral("cartella")};
    const QCommandLineOption socket{QStringLiteral("socket"), QStringLiteral("Socket del menu."), QStringLiteral("percorso")};
    const QCommandLineOption programma{QStringLiteral("programma"), QStringLiteral("Programma da lanciare."), QStringLiteral("percorso")};
    const QCommandLineOption chiave{QStringLiteral("chiave"), QStringLiteral("Chiave /P (programma, spazio, finestra)."), QStringLiteral("chiave")};
    const QCommandLineOption finestra{QStringLiteral("finestra"), QStringLiteral("Finestra /F."), QStringLiteral("nome")};
    const QCommandLineOption lancio{QStringLiteral("lancio"), QStringLiteral("Parametro di lancio (/F …, /H …)."), QStringLiteral("parametro")};
    const QCommandLineOption chiLancia{QStringLiteral("chi-lancia"), QStringLiteral("Chiave del programma chiamante."), QStringLiteral("chiave")};
    const QCommandLineOption keySecLancia{QStringLiteral("keysec-lancia"), QStringLiteral("Chiave secondaria del chiamante."), QStringLiteral("chiave")};
    const QCommandLineOption paramLancia{QStringLiteral("param-lancia"), QStringLiteral("Parametro del chiamante."), QStringLiteral("parametro")};
    const QCommandLineOption senzaLancio{QStringLiteral("senza-lancio"), QStringLiteral("Non lanciare il programma.")};
    const QCommandLineOption invia{QStringLiteral("invia"), QStringLiteral("Invia un comando al programma."), QStringLiteral("comando")};
    const QCommandLineOption keySec{QStringLiteral("keysec"), QStringLiteral("Chiave della finestra del comando."), QStringLiteral("chiave")};
    const QCommandLineOption attesa{QStringLiteral("attesa"), QStringLiteral("Attesa massima della risposta (secondi)."), QStringLiteral("secondi"), QStringLiteral("60")};
    const QCommandLineOption var{QStringLiteral("var"), QStringLiteral("Valore lasciato al programma."), QStringLiteral("nome=valore")};
    const QCommandLineOption aiutoOpz{{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Mostra questo aiuto ed esce.")};
    const QList<QCommandLineOption> elenco{dati, socket, programma, chiave, finestra, lancio, chiLancia, keySecLancia,
                                           paramLancia, senzaLancio, invia, keySec, attesa, var, aiutoOpz};

    QString aiuto() const
    {
        return RigaComando::TestoAiuto(
            {QStringLiteral("vendulini-menu [--dati CARTELLA] [--programma PERCORSO] [opzioni di lancio]"),
             QStringLiteral("vendulini-menu --invia COMANDO [parametro …] [--keysec K] [--attesa SECONDI]"),
             QStringLiteral("vendulini-menu --var NOME=VALORE …")},
            QStringLiteral("Menu sostitutivo della suite: legge menu.ini nella cartella dei dati, lancia Vendulini e ne "
                           "gestisce le richieste;\ncon --invia e --var parla al menu già in esecuzione."),
            elenco);
    }
};

} // namespace

int main(int argc, char **argv)
{
    const Opzioni o;
    if (RigaComando::ChiedeAiuto(argc, argv)) {
        RigaComando::Scrivi(o.aiuto(), true);
        return 0;
    }
    QCommandLineParser p;
    p.addOptions(o.elenco);
    p.addPositionalArgument(QStringLiteral("parametro"), QStringLiteral("Parametri del comando inviato."), QStringLiteral("[parametro …]"));
    QStringList argomenti;
    for (int i = 0; i < argc; ++i)
        argomenti << QString::fromLocal8Bit(argv[i]);
    if (!p.parse(argomenti)) {
        const QStringList sconosciute = p.unknownOptionNames();
        RigaComando::Scrivi((sconosciute.isEmpty() ? QStringLiteral("Argomenti non validi: ") + p.errorText()
                                                   : QStringLiteral("Opzione sconosciuta: ") + sconosciute.join(QStringLiteral(", ")))
                                + QStringLiteral("\n\n") + o.aiuto(),
                            false);
        return 2;
    }
    // Sending a command needs no windows: no display is required for it.
    const bool controllo = p.isSet(o.invia) || p.isSet(o.var);
    MenuLink::PreparaCartellaRuntime();
    std::unique_ptr<QCoreApplication> app(controllo ? new QCoreApplication(argc, argv) : new QApplication(argc, argv));
    QCoreApplication::setApplicationName(QStringLiteral("vendulini-menu"));
    // Its boxes' standard buttons in Italian, as the program's.
    QorendaUtil::TraduzioneItaliana();
    const QCommandLineOption &optDati = o.dati, &optSocket = o.socket, &optProgramma = o.programma,
                             &optChiave = o.chiave, &optFinestra = o.finestra, &optLancio = o.lancio,
                             &optChiLancia = o.chiLancia, &optKeySecLancia = o.keySecLancia,
                             &optParamLancia = o.paramLancia, &optSenzaLancio = o.senzaLancio, &optInvia = o.invia,
                             &optKeySec = o.keySec, &optAttesa = o.attesa, &optVar = o.var;

    QString socket = p.value(optSocket);
    if (socket.isEmpty()) {
        QString motivo;
        socket = MenuLink::PercorsoSocket(&motivo);
        if (socket.isEmpty()) {
            Scrivi(stderr, motivo);
            return 2;
        }
    }

    auto lancioDaOpzioni = [&](const DatiLancioMenu &base) {
        DatiLancioMenu d = base;
        if (p.isSet(optLancio))
            d.osParam = p.value(optLancio);
        if (p.isSet(optChiLancia))
            d.osChiLancia = p.value(optChiLancia);
        if (p.isSet(optKeySecLancia))
            d.osKeySecLancia = p.value(optKeySecLancia);
        if (p.isSet(optParamLancia))
            d.osParamLancia = p.value(optParamLancia);
        return d;
    };

    if (controllo) {
        const int attesa = qMax(1, p.value(optAttesa).toInt()) * 1000;
        QString errore;
        QVariant valore;
        for (const QString &v : p.values(optVar)) {
            const qsizetype uguale = v.indexOf(u'=');
            if (uguale <= 0) {
                Scrivi(stderr, QStringLiteral("Valore non valido (nome=valore): %1").arg(v));
                return 2;
            }
            if (!Richiedi(socket, QStringLiteral("ImpostaVar"), {v.left(uguale), v.mid(uguale + 1)}, attesa, &valore, &errore)) {
                Scrivi(stderr, errore);
                return 1;
            }
        }
        if (p.isSet(optInvia)) {
            const QStringList pos = p.positionalArguments();
            QVariant param;
            if (pos.size() == 1)
                param = pos.first();
            else if (pos.size() > 1)
                param = QVariant(QVariantList(pos.cbegin(), pos.cend()));
            const DatiLancioMenu d = lancioDaOpzioni(DatiLancioMenu());
            QVariantMap lancio;
            if (p.isSet(optLancio) || p.isSet(optChiLancia) || p.isSet(optKeySecLancia) || p.isSet(optParamLancia))
                lancio = {{QStringLiteral("osParam"), d.osParam},
                          {QStringLiteral("osChiLancia"), d.osChiLancia},
                          {QStringLiteral("osKeySecLancia"), d.osKeySecLancia},
                          {QStringLiteral("osParamLancia"), d.osParamLancia}};
            if (!Richiedi(socket, QStringLiteral("Invia"), {p.value(optInvia), param, p.value(optKeySec), lancio}, attesa,
                          &valore, &errore)) {
                Scrivi(stderr, errore);
                return 1;
            }
            Scrivi(stdout, MenuLink::Testo(valore));
        }
        return 0;
    }

    QString dati = p.value(optDati);
    if (dati.isEmpty())
        dati = qEnvironmentVariable("VENDULINI_DATA", QStringLiteral(VENDULINI_SOURCE_DIR "/data"));

    // Before listening: a menu.ini that cannot launch the program is reported by file and key
    // here, not left to surface as an error inside the program.
    if (!p.isSet(optSenzaLancio)) {
        const QString problema = MenuStandIn::ProblemaMenuIni(dati);
        if (!problema.isEmpty()) {
            Scrivi(stderr, problema);
            return 2;
        }
    }

    MenuStandIn menu(dati);
    menu.ImpostaPercorsoSocket(socket);
    // Told to stop, the menu ends what it started, then itself, with the signal's usual status.
    std::unique_ptr<QSocketNotifier> segnali;
    if (PreparaSegnali()) {
        segnali = std::make_unique<QSocketNotifier>(gSegnali[0], QSocketNotifier::Read);
        QObject::connect(segnali.get(), &QSocketNotifier::activated, &menu, [&menu] {
            unsigned char n = 0;
            if (::read(gSegnali[0], &n, 1) != 1)
                return;
            Scrivi(stdout, QStringLiteral("Menu fermato dal segnale %1").arg(int(n)));
            menu.TerminaProgrammi();
            QCoreApplication::exit(128 + int(n));
        });
    }
    QString errore;
    if (!menu.Avvia(&errore)) {
        Scrivi(stderr, errore);
        return 2;
    }
    // The passwords' file refused: the menu serves the rest, and says why the passwords are not.
    if (const QString segreti = menu.ErroreFileSegreti(); !segreti.isEmpty())
        Scrivi(stderr, segreti);
    if (p.isSet(optChiave))
        menu.ImpostaChiave(p.value(optChiave));
    if (p.isSet(optFinestra))
        menu.ImpostaFinestra(p.value(optFinestra));
    menu.ImpostaLancio(lancioDaOpzioni(menu.Lancio()));

    QObject::connect(&menu, &MenuStandIn::Evento, [](const QString &t) { Scrivi(stdout, t); });
    QObject::connect(&menu, &MenuStandIn::MessaggioDaMostrare, [](const QString &testo) {
        // Shown without blocking: the menu keeps answering while the box is open.
        auto *box = new QMessageBox(QMessageBox::Information, QStringLiteral("Menu"), testo, QMessageBox::Ok);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->show();
    });
    QObject::connect(&menu, &MenuStandIn::ProgrammaTerminato, app.get(), [](int codice) { QCoreApplication::exit(codice); });

    Scrivi(stdout, QStringLiteral("Menu in ascolto su %1").arg(menu.PercorsoSocket()));
    if (!p.isSet(optSenzaLancio)) {
        const QString programma = p.isSet(optProgramma) ? p.value(optProgramma) : menu.ProgrammaPredefinito();
        if (!menu.LanciaProgramma(programma, &errore)) {
            Scrivi(stderr, errore);
            return 1;
        }
    }
    return app->exec();
}

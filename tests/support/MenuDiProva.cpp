#include "support/MenuDiProva.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>

MenuDiProva::MenuDiProva(const QString &menuIni, const QString &cartella,
                         std::function<void(MenuStandIn &)> primaDiAvviare)
    : mCartella(cartella.isEmpty() ? mTemp.path() : cartella)
{
    if (!menuIni.isEmpty()) {
        QFile f(QDir(mCartella).filePath(QStringLiteral("menu.ini")));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write(menuIni.toUtf8());
    }
    mStandIn = new MenuStandIn(mCartella);
    // A socket name unique to this menu, short enough for the socket address.
    mStandIn->ImpostaPercorsoSocket(QDir(mTemp.path()).filePath(QStringLiteral("m.sock")));
    mStandIn->moveToThread(&mThread);
    QObject::connect(&mThread, &QThread::finished, mStandIn, &QObject::deleteLater);
    mThread.start();
    // The thread must already be started, because Esegui waits for its event loop. QObjects that
    // Avvia creates belong to that thread.
    Esegui([&](MenuStandIn &m) {
        if (primaDiAvviare)
            primaDiAvviare(m);
        mAvviato = m.Avvia(&mErrore);
    });
}

MenuDiProva::~MenuDiProva()
{
    mThread.quit();
    mThread.wait();
}

bool MenuDiProva::CreaDbMenu(const QList<QStringList> &voci)
{
    static int numero = 0;
    const QString nome = QStringLiteral("menu_di_prova_%1").arg(++numero);
    bool fatto = false;
    {
        // The query and the connection handle must be gone before removeDatabase drops the name,
        // hence the inner scope.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nome);
        db.setDatabaseName(QDir(mCartella).filePath(QStringLiteral("comune.db")));
        if (db.open()) {
            QSqlQuery q(db);
            fatto = q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS MenuDett (Chiave VARCHAR(30) NOT NULL, "
                                          "ChiaveSec VARCHAR(30) NOT NULL, Caption VARCHAR(100), DescPrg VARCHAR(100), "
                                          "PRIMARY KEY (Chiave, ChiaveSec))"));
            for (const QStringList &v : voci) {
                q.prepare(QStringLiteral("INSERT INTO MenuDett (Chiave, ChiaveSec, Caption, DescPrg) VALUES (?, ?, ?, ?)"));
                for (int i = 0; i < 4; ++i)
                    q.addBindValue(v.value(i));
                // exec comes first, so the remaining rows are still tried after one fails, such as
                // one repeating a Chiave and ChiaveSec pair.
                fatto = q.exec() && fatto;
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(nome);
    return fatto;
}

QString MenuDiProva::PercorsoSocket() const { return QDir(mTemp.path()).filePath(QStringLiteral("m.sock")); }

void MenuDiProva::Esegui(const std::function<void(MenuStandIn &)> &f)
{
    MenuStandIn *m = mStandIn;
    QMetaObject::invokeMethod(m, [m, &f] { f(*m); }, Qt::BlockingQueuedConnection);
}

std::unique_ptr<MenuClient> MenuDiProva::NuovoClient(bool connetti, const QString &idMenu, const QString &chiave,
                                                      const QString &keySec)
{
    auto c = std::make_unique<MenuClient>();
    c->ImpostaPercorsoSocket(PercorsoSocket());
    if (connetti)
        c->Connetti(idMenu, chiave, keySec);
    return c;
}

MenuDiProva::Esito MenuDiProva::Invia(const QString &com, const QVariant &param, const QString &keySec, int attesaMs)
{
    Esito e;
    QEventLoop ciclo;
    qint64 id = 0;
    QString errore;
    QObject::connect(
        mStandIn, &MenuStandIn::EsitoComando, &ciclo,
        [&](qint64 rid, const QVariant &valore, long numero, const QString &descrizione) {
            // id is already set when this runs: the queued answer is delivered by ciclo.exec,
            // after Esegui has returned. Answers to other commands are passed over.
            if (rid != id)
                return;
            e.arrivato = true;
            e.valore = valore;
            e.numero = numero;
            e.descrizione = descrizione;
            ciclo.quit();
        },
        Qt::QueuedConnection);
    Esegui([&](MenuStandIn &m) { id = m.InviaComando(com, param, keySec, &errore); });
    if (id == 0) {
        e.descrizione = errore;
        return e;
    }
    // Bounds the wait only when the answer never comes.
    QTimer::singleShot(attesaMs, &ciclo, &QEventLoop::quit);
    ciclo.exec();
    return e;
}

// On a timeout the list still holds what came, without an entry that starts with inizio.
QStringList MenuDiProva::AttendiEvento(const QString &inizio, const std::function<void()> &azione, int attesaMs)
{
    QEventLoop ciclo;
    QStringList eventi;
    QObject::connect(
        mStandIn, &MenuStandIn::Evento, &ciclo,
        [&](const QString &testo) {
            eventi << testo;
            if (testo.startsWith(inizio))
                ciclo.quit();
        },
        Qt::QueuedConnection);
    azione();
    // Bounds the wait only when the event never comes.
    QTimer::singleShot(attesaMs, &ciclo, &QEventLoop::quit);
    ciclo.exec();
    return eventi;
}

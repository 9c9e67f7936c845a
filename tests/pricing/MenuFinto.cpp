/*
 * Runs a QLocalServer inside mThread and answers each framed request with its own id, taking
 * "LeggiPar" values from mPar and replying true to any other operation. The constructor brings the
 * server up before it connects the client and swaps goMenuClient; the destructor goes the other
 * way. The test's thread writes mPar while the server's thread reads it, so each access holds
 * mMutex.
 */
#include "MenuFinto.h"

#include "platform/MenuClient.h"
#include "platform/MenuLink.h"

#include <QJsonArray>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSemaphore>

MenuFinto::MenuFinto()
{
    const QString percorso = mCartella.filePath(QStringLiteral("menu.sock"));
    QSemaphore pronto;
    QObject *contesto = new QObject;
    contesto->moveToThread(&mThread);
    mThread.start();
    QMetaObject::invokeMethod(contesto, [this, contesto, percorso, &pronto] {
        auto *server = new QLocalServer(contesto);
        server->listen(percorso);
        QObject::connect(server, &QLocalServer::newConnection, server, [this, server] {
            while (QLocalSocket *s = server->nextPendingConnection()) {
                // One buffer per connection, kept alive by the lambda: a read may bring half a
                // message or several, and what is incomplete waits for the next one.
                auto buffer = std::make_shared<QByteArray>();
                QObject::connect(s, &QLocalSocket::readyRead, s, [this, s, buffer] {
                    buffer->append(s->readAll());
                    QJsonObject msg;
                    while (MenuLink::EstraiMessaggio(*buffer, msg) == MenuLink::Esito::Completo) {
                        const qint64 id = msg.value(QStringLiteral("id")).toInteger();
                        const QString op = msg.value(QStringLiteral("op")).toString();
                        const QJsonArray arg = msg.value(QStringLiteral("arg")).toArray();
                        QVariant valore = true;
                        if (op == QLatin1String("LeggiPar"))
                            valore = leggi(arg.at(0).toString(), MenuLink::AVariante(arg.at(1)));
                        s->write(MenuLink::Cornice(MenuLink::Risposta(QStringLiteral("risposta"), id, valore)));
                    }
                });
            }
        });
        pronto.release();
    });
    // Waits until listen() has run, so the client finds the socket; pronto is also a local the
    // other thread still uses.
    pronto.acquire();
    // Lets the server be deleted in its own thread as that thread ends.
    QObject::connect(&mThread, &QThread::finished, contesto, &QObject::deleteLater);

    mPrima = goMenuClient;
    mClient = new MenuClient;
    mClient->ImpostaPercorsoSocket(percorso);
    mClient->Connetti(QStringLiteral("1"), QStringLiteral("Vendulini"), QString());
    goMenuClient = mClient;
}

MenuFinto::~MenuFinto()
{
    goMenuClient = mPrima;
    delete mClient;
    mThread.quit();
    mThread.wait();
}

void MenuFinto::ImpostaPar(const QString &nome, const QVariant &valore)
{
    QMutexLocker l(&mMutex);
    // Names are kept in lower case, so reads ignore case.
    mPar.insert(nome.toLower(), valore);
}

void MenuFinto::TogliPar(const QString &nome)
{
    QMutexLocker l(&mMutex);
    mPar.remove(nome.toLower());
}

QVariant MenuFinto::leggi(const QString &nome, const QVariant &predefinito)
{
    QMutexLocker l(&mMutex);
    return mPar.value(nome.toLower(), predefinito);
}

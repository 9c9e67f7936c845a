#include "support/ComandoDelMenu.h"

#include <QEventLoop>
#include <QTimer>

ComandoDelMenu::ComandoDelMenu(MenuDiProva &menu, MenuClient *client, std::function<bool()> finche)
    : mMenu(menu), mClient(client), mDentro(std::move(finche))
{
    QObject::connect(mClient, &MenuClient::EseguiComando, &mContesto,
                     [this](const QString &, const QString &, const QString &, const QVariant &, QVariant &esito) {
                         ++eseguiti;
                         // Once true it stays true, and the condition is not called again.
                         dentro = dentro || mDentro();
                         esito = true;
                     });
    QObject::connect(
        mMenu.StandIn(), &MenuStandIn::EsitoComando, &mContesto,
        [this](qint64 id, const QVariant &valore, long numero, const QString &descrizione) {
            // Answers to other commands are ignored, as is anything before an id exists.
            if (id != mId || mId == 0)
                return;
            // An error becomes text: number 5 with "x" gives "Errore(5): x".
            risposta = numero != 0 ? QVariant(QStringLiteral("Errore(%1): %2").arg(numero).arg(descrizione)) : valore;
        },
        Qt::QueuedConnection);
}

bool ComandoDelMenu::Invia(const QString &comando)
{
    mMenu.Esegui([&](MenuStandIn &m) { mId = m.InviaComando(comando, QVariant(), QString(), &mErrore); });
    return mId != 0;
}

bool ComandoDelMenu::Arrivato() const { return mClient->ComandiInAttesa(); }

bool ComandoDelMenu::AttendiRisposta(int attesaMs)
{
    if (risposta)
        return true;
    QEventLoop ciclo;
    QTimer guarda;
    QObject::connect(&guarda, &QTimer::timeout, &ciclo, [&] {
        if (risposta)
            ciclo.quit();
    });
    // Polls each millisecond, since filling risposta does not itself end the loop.
    guarda.start(1);
    QTimer::singleShot(attesaMs, &ciclo, &QEventLoop::quit);
    ciclo.exec();
    return risposta.has_value();
}

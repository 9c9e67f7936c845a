#pragma once
// A stand-in menu for tests: menu.ini written into a temporary data folder (or an existing
// folder), a socket of its own in that folder, and the stand-in run on a thread of its own, so
// that a MenuClient of the test's thread — which waits for answers without an event loop — is
// answered. Commands sent to the program are answered by the client's EseguiComando handlers
// while Invia runs the test thread's event loop.
//
//   MenuDiProva menu(QStringLiteral("[Parametri]\nDitta.Moneta=Euro\n"));
//   auto client = menu.NuovoClient();           // connected
//   goMenuClient = client.get();
#include "platform/menu/MenuClient.h"
#include "platform/menu/MenuStandIn.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QVariant>
#include <functional>
#include <memory>
#include <sys/types.h>

class MenuDiProva {
public:
    // menuIni: the content of menu.ini (nothing written when empty and cartella is given).
    // cartella: an existing data folder to use instead of a temporary one.
    explicit MenuDiProva(const QString &menuIni = QString(), const QString &cartella = QString(),
                         std::function<void(MenuStandIn &)> primaDiAvviare = {});
    ~MenuDiProva();
    MenuDiProva(const MenuDiProva &) = delete;
    MenuDiProva &operator=(const MenuDiProva &) = delete;

    bool Avviato() const { return mAvviato; }
    const QString &Errore() const { return mErrore; }
    QString Cartella() const { return mCartella; }
    QString PercorsoSocket() const;

    // The menu's own database (comune.db of the folder) with its table of menu entries, made when
    // missing; the rows given (Chiave, ChiaveSec, Caption, DescPrg) are added. False on failure.
    bool CreaDbMenu(const QList<QStringList> &voci = {});

    // The stand-in, living on its own thread: connect to its signals, call it through Esegui.
    MenuStandIn *StandIn() const { return mStandIn; }
    // Runs f on the stand-in's thread and waits for it.
    void Esegui(const std::function<void(MenuStandIn &)> &f);

    // A client on this menu's socket, connected with the given ids unless connetti is false.
    std::unique_ptr<MenuClient> NuovoClient(bool connetti = true, const QString &idMenu = QStringLiteral("MENU"),
                                            const QString &chiave = QStringLiteral("VEN"),
                                            const QString &keySec = QString());

    struct Esito {
        bool arrivato = false;
        QVariant valore;
        long numero = 0;
        QString descrizione;
    };
    // Sends a command to the program connected last and waits (at most attesaMs) for its answer.
    Esito Invia(const QString &com, const QVariant &param = QVariant(), const QString &keySec = QString(),
                int attesaMs = 5000);

    // Runs azione and waits (at most attesaMs) for the stand-in to report an event that starts
    // with inizio; answers the events it reported meanwhile, in their order.
    QStringList AttendiEvento(const QString &inizio, const std::function<void()> &azione, int attesaMs = 5000);

private:
    QTemporaryDir mTemp;
    QString mCartella;
    QThread mThread;
    MenuStandIn *mStandIn = nullptr;
    bool mAvviato = false;
    QString mErrore;
};

#pragma once
// A command of the menu that reaches the program while a wait of the test is under way, and
// when the program ran it: its handler, connected to the program's client for the helper's
// life, notes whether the wait was still going on (finche, looked at as it runs: dentro) and
// answers true.
//
//   ComandoDelMenu comando(menu, client, [&] { return inStampa; });
//   ASSERT_TRUE(comando.Invia());     // just before the wait: the program reads it there
//   ... the wait ...
//   ASSERT_TRUE(comando.AttendiRisposta());
//   EXPECT_FALSE(comando.dentro);
#include "support/MenuDiProva.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class ComandoDelMenu {
public:
    ComandoDelMenu(MenuDiProva &menu, MenuClient *client, std::function<bool()> finche);
    ComandoDelMenu(const ComandoDelMenu &) = delete;
    ComandoDelMenu &operator=(const ComandoDelMenu &) = delete;

    // Sends the command: written to the program's link before this returns (the program reads
    // it the next time its events run). False, with the reason in Errore(), when it did not go.
    bool Invia(const QString &comando = QStringLiteral("esiste"));
    // The command has reached the program and waits (or runs).
    bool Arrivato() const;
    // Runs the event loop until the command's answer reaches the menu (at most attesaMs, a bound
    // for a failure only): true when it came.
    bool AttendiRisposta(int attesaMs = 30000);
    const QString &Errore() const { return mErrore; }

    int eseguiti = 0;
    bool dentro = false;    // it ran while the wait went on
    std::optional<QVariant> risposta; // what reached the menu

private:
    MenuDiProva &mMenu;
    MenuClient *mClient;
    std::function<bool()> mDentro;
    qint64 mId = 0;
    QString mErrore;
    QObject mContesto;
};

#pragma once
// Holds the menu client with its events: every command of the menu arrives here and goes to
// the program's handler (mainVendulini::EseguiComandoPrg).
#include <QObject>
#include <QString>
#include <QVariant>

class MenuClient;

class scMenuComandiClie : public QObject {
    Q_OBJECT
public:
    // Creates the menu client and subscribes to its commands.
    scMenuComandiClie();
    // Releases the menu client.
    ~scMenuComandiClie() override;

    MenuClient *ogMenuClient() const { return mgMenuClient; }
    void setOgMenuClient(MenuClient *client);

    QString UltCom;       // the last command received
    QString UltParam;     // the last parameter as text (element 0 of an array)
    QVariant UltParamVar; // the last parameter as received

    void mgMenuClient_EseguiComando(const QString &psIdMenu, const QString &psKeySec, const QString &psCom,
                                    const QVariant &pvParam, QVariant &pvRitComando);

private:
    MenuClient *mgMenuClient = nullptr;
};

#pragma once
// A menu program for tests: listens on a private socket in a thread of its own (the client
// waits for answers by blocking) and answers parameter reads from a table the test fills.
// While it lives, goMenuClient is a client connected to it.
#include <QMap>
#include <QMutex>
#include <QString>
#include <QTemporaryDir>
#include <QThread>
#include <QVariant>

class MenuClient;

class MenuFinto {
public:
    MenuFinto();
    ~MenuFinto();
    void ImpostaPar(const QString &nome, const QVariant &valore);
    void TogliPar(const QString &nome);

private:
    QVariant leggi(const QString &nome, const QVariant &predefinito);

    QTemporaryDir mCartella;
    QThread mThread;
    QMutex mMutex;
    QMap<QString, QVariant> mPar;
    MenuClient *mClient = nullptr;
    MenuClient *mPrima = nullptr;
};

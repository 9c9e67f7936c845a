#pragma once
// What the benchmarks of the receipt's windows run in: the demo shop (its company and common
// databases and ini files in a temporary folder), the stand-in menu on a thread of its own (the
// real menu is another process) with a connected client, the search help, and the globals the
// header reads at the program's start.
#include "Misure.h"
#include "common/DatiDemo.h"
#include "common/Globali.h"
#include "platform/aiuti/QorAiuti.h"
#include "platform/dati/GestDb.h"
#include "platform/menu/MenuClient.h"
#include "platform/menu/MenuStandIn.h"
#include "startup/mainVendulini.h"

#include <QDir>
#include <QTemporaryDir>
#include <QThread>

class NegozioDemo {
public:
    NegozioDemo()
    {
        DatiDemo::CreaCartella(dati.path());
        socket = QDir(dati.path()).filePath(QStringLiteral("m.sock"));
        auto *standIn = new MenuStandIn(dati.path());
        standIn->ImpostaPercorsoSocket(socket);
        standIn->moveToThread(&mFilo);
        QObject::connect(&mFilo, &QThread::finished, standIn, &QObject::deleteLater);
        mFilo.start();
        bool avviato = false;
        QMetaObject::invokeMethod(standIn, [&] { avviato = standIn->Avvia(); }, Qt::BlockingQueuedConnection);
        if (!avviato)
            Fallito(QStringLiteral("menu non avviato"));
        Collega(socket);
        goMenuClient = &client;
        goDbase = &db;
        gsNomeDb = db.ApriDatabase(QDir(dati.path()).filePath(DatiDemo::FileDitta));
        gsNomeDbMenu = db.ApriDatabase(QDir(dati.path()).filePath(DatiDemo::FileComune));
        gsFileIni = QDir(dati.path()).filePath(DatiDemo::FileIni);
        gsFileIni2 = QDir(dati.path()).filePath(DatiDemo::FileIni2);
        aiuti.Inizializza(nullptr, &client, nullptr, &db, gsNomeDb, QVariant(), glColNormale, glColErrore,
                          QStringLiteral("p"), QStringLiteral("dd/mm/yyyy"));
        goAiuti = &aiuti;
        gsDecodHelpAbil = QStringLiteral("N");
        giNumCasse = 2;
        giNumCassaLoc = 1;
        gtDataUltChiusura = mainVendulini::DataUltimoRep();
    }
    ~NegozioDemo()
    {
        goAiuti = nullptr;
        goMenuClient = nullptr;
        client.Disconnetti();
        mFilo.quit();
        mFilo.wait();
    }

    // The client connected again, to the menu's socket or to another one leading to it.
    void Collega(const QString &percorso)
    {
        client.Disconnetti();
        client.ImpostaPercorsoSocket(percorso);
        client.Connetti(QStringLiteral("MENU"), QStringLiteral("VEN"), QStringLiteral("NUOVO 2"));
    }

    QTemporaryDir dati;
    QString socket;
    MenuClient client;
    GestDb db;
    QorAiuti aiuti;

private:
    QThread mFilo;
};

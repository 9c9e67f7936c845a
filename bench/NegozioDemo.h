#pragma once
// What the benchmarks of the receipt's windows run in: the demo shop (its company and common
// databases and ini files in a temporary folder), the stand-in menu on a thread of its own (the
// real menu is another process) with a connected client, the search help, and the globals the
// header reads at the program's start.
#include "AmbienteBench.h"
#include "Misure.h"
#include "common/DatiDemo.h"
#include "common/Globali.h"
#include "platform/aiuti/QorAiuti.h"
#include "platform/dati/GestDb.h"
#include "platform/menu/MenuClient.h"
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
        AvviaMenuSostitutivo(dati.path(), socket, mFilo);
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

    // The demo company loaded into the database of that name on the server the environment names
    // (see AmbienteBench::ApriPostgres) and made the run's company database, the search help and
    // the last closing date read from it; false when no server is named. The common database
    // stays the demo's file.
    bool DittaPostgres(const QString &nome)
    {
        const QString pg = AmbienteBench::ApriPostgres(db, nome);
        if (pg.isEmpty())
            return false;
        QSqlDatabase c = db.Connessione(pg);
        Schema::ApplicaDitta(c);
        DatiDemo::CaricaDitta(c);
        gsNomeDb = pg;
        aiuti.Inizializza(nullptr, &client, nullptr, &db, gsNomeDb, QVariant(), glColNormale, glColErrore,
                          QStringLiteral("p"), QStringLiteral("dd/mm/yyyy"));
        gtDataUltChiusura = mainVendulini::DataUltimoRep();
        return true;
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

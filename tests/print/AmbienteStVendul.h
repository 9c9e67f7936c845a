#pragma once
// The receipt print job on a company database (AmbienteDitta): its print options to a
// fixed-width file, the print windows of the tests' own registered with the start-up, and
// the job itself with the values every run sets. A run answers its message boxes "&Ok".
#include "platform/stampa/OpzSta.h"
#include "print/job/StVendul.h"
#include "startup/Modali.h"
#include "startup/mainVendulini.h"
#include "support/AmbienteDitta.h"
#include "support/FinestreStampaProva.h"
#include "support/Risposte.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>

class AmbienteStVendul : public AmbienteDitta {
protected:
    using AmbienteDitta::AmbienteDitta;

    // The options of the print key and model (type "M") to the file fileUscita, so many lines a
    // page; the test windows; the job on them, for 5 March 2024 in Euro.
    void ApriLavoro(const QString &chiave, const QString &modello, int righe)
    {
        fileUscita = cartella.filePath(QStringLiteral("uscita.txt"));
        opz.ChiaveSet(chiave);
        opz.TipoSet(QStringLiteral("M"));
        opz.ModelloSet(modello);
        opz.DestinazioneSet(3);
        opz.FisFileNameSet(fileUscita);
        opz.FisRigheSet(righe);

        RegistraFinestreProva(diario, finestre);

        lavoro = std::make_unique<StVendul>();
        diario.lavoro = lavoro.get();
        lavoro->ogOpzSta = &opz;
        lavoro->otDataRif = QDate(2024, 3, 5);
        lavoro->osMoneta = QStringLiteral("Euro");
    }

    // The job and its windows gone, the answers still waiting dropped, the start-up's window
    // creators forgotten; then the databases.
    void TearDown() override
    {
        lavoro.reset();
        for (const QPointer<QWidget> &w : finestre)
            delete w.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Modali::Dimentica();
        DimenticaFinestreProva();
        AmbienteDitta::TearDown();
    }

    // One run with its message boxes answered; the texts shown.
    QStringList Avvia()
    {
        QStringList testi;
        {
            Risposte ok({QStringLiteral("&Ok")});
            lavoro->AvviaStampa();
            testi = ok.testi;
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return testi;
    }

    Diario diario;
    OpzSta opz;
    std::unique_ptr<StVendul> lavoro;
    QTemporaryDir cartella;   // the ini file, the output, the PDF folders
    QString fileUscita;       // the fixed-width output
    QList<QPointer<QWidget>> finestre;
};

#pragma once
// A throwaway CUPS scheduler for the print tests: cupsd in a temporary folder with its own
// configuration and spool, listening only on a socket of that folder, with "file:" queues and
// a default of its own. While it lives, libcups (and Qt's printing through it) in this process
// talks to it; the user's and the system's printers and default are never touched.
// The scheduler keeps every job's attributes and data, so a test reads what was sent.
#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QVariantMap>
#include <memory>

class CupsProva {
public:
    CupsProva();
    // Ends the scheduler (asked, then killed, waited for either way) and removes its folder.
    ~CupsProva();
    CupsProva(const CupsProva &) = delete;
    CupsProva &operator=(const CupsProva &) = delete;

    // False when cupsd is missing or did not start (the reason in Errore()).
    bool Disponibile() const { return mAttivo; }
    QString Errore() const { return mErrore; }
    QString Socket() const;

    // A queue printing into a file of the folder; with input slots, through a PPD that names
    // them. Answers the queue's device URI; empty on failure.
    QString AggiungiCoda(const QString &nome, const QStringList &cassetti = {});
    bool Predefinita(const QString &nome);

    // Waits (bounded) until the scheduler has no job left to process.
    bool AttendiLavori();
    // The numbers of the jobs received, in order.
    QList<int> Lavori() const;
    // A job's attributes as the scheduler stored them (name → value; several values joined by ",").
    QVariantMap Attributi(int lavoro) const;
    // The data of a job's first document as received.
    QByteArray Dati(int lavoro) const;

    // Runs a CUPS command-line tool against this scheduler; its output.
    QString Comando(const QString &programma, const QStringList &argomenti, int *esito = nullptr) const;

private:
    QTemporaryDir mDir;
    QProcess mCupsd;
    bool mAttivo = false;
    QString mErrore;
    QByteArray mServerPrima;
    bool mServerImpostato = false;
};

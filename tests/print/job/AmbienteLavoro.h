#pragma once
// The receipt print job as its window drives it: a company database with the user's work rows
// and a few accounts, a common database holding the job's template, an ini file, a stand-in
// menu with the till's parameters, and print windows of the tests' own registered with the
// start-up (the real ones are built elsewhere). Each test sets the job's public values and
// calls AvviaStampa; the message boxes are answered with "&Ok" and their texts kept.
#include "common/Globali.h"
#include "print/AmbienteStVendul.h"

#include <QLabel>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>

// The job's private state, for the tests.
struct StVendulProva {
    static QString Errori(const StVendul &j) { return j.msErrori; }
    static int NumErrori(const StVendul &j) { return j.miNumErrori; }
    static bool FineCorpo(const StVendul &j) { return j.mbFineCorpo; }
    static QString CampiStAggDec(const StVendul &j) { return j.msCampiStAggDec; }
    static QString DirPdf(const StVendul &j) { return j.msDirPdf; }
    static void AggErrore(StVendul &j, long n, const QString &t) { j.AggErrore(n, t); }
    static void AzzeraErrori(StVendul &j)
    {
        j.miNumErrori = 0;
        j.msErrori.clear();
        j.msRoutine = QStringLiteral("AvviaStampa");
    }
};

class AmbienteLavoro : public AmbienteStVendul {
protected:
    AmbienteLavoro() : AmbienteStVendul(MenuIni()) {}

    void SetUp() override;
    void TearDown() override;

    void ScriviIni(const QString &contenuto);
    // The template of the print key, type "M": a header with the page number, a footer.
    void Modello(const QString &testo);

    // The fixed-width output, one page a text.
    QStringList Pagine() const;

private:
    static QString MenuIni();
};

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

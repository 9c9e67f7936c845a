#pragma once
// What the print set-up tests share: a throwaway CUPS scheduler with three "file:" queues (one
// with three input slots) and a default of its own, the pair of ini files the set-up reads, and
// the module's state put back before each test.
#include "common/Globali.h"
#include "platform/stampa/Stampanti.h"
#include "print/setup/QorendaUtilStampe_Stampanti.h"
#include "support/CupsProva.h"
#include "support/FineProgramma.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace AmbienteImpostazione {

// The scheduler of the test program, started on first use and ended with the program.
inline CupsProva &Cups()
{
    static CupsProva *cups = [] {
        auto *c = FineProgramma::Tieni(new CupsProva);
        if (c->Disponibile()) {
            c->AggiungiCoda(QStringLiteral("Ufficio"));
            c->AggiungiCoda(QStringLiteral("Magazzino"),
                            {QStringLiteral("Tray1"), QStringLiteral("Tray2"), QStringLiteral("Tray3")});
            c->AggiungiCoda(QStringLiteral("Aghi"));
            c->Predefinita(QStringLiteral("Ufficio"));
        }
        return c;
    }();
    return *cups;
}

// The module's state as at the program's start: no printer of the program's own, no session.
inline void StatoIniziale()
{
    QorendaUtilStampe::gbStampanteCambiata = 0;
    QorendaUtilStampe::gsTermSessAggNome.clear();
    QorendaUtilStampe::glIdSessione = 0;
    Stampanti::Corrente().Assegna(QString());
    Stampanti::Corrente().copyesSet(1);
}

// The main and second ini of a test, written whole.
class IniDiProva {
public:
    IniDiProva(const QByteArray &principale = QByteArray(), const QByteArray &secondo = QByteArray())
    {
        gsFileIni = mDir.filePath(QStringLiteral("qorwin.ini"));
        gsFileIni2 = mDir.filePath(QStringLiteral("qorwin2.ini"));
        Scrivi(principale, secondo);
    }
    ~IniDiProva()
    {
        gsFileIni.clear();
        gsFileIni2.clear();
    }
    void Scrivi(const QByteArray &principale, const QByteArray &secondo = QByteArray())
    {
        for (const auto &[file, testo] : {std::pair{gsFileIni, principale}, std::pair{gsFileIni2, secondo}}) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(testo);
        }
    }
    QString Cartella() const { return mDir.path(); }

private:
    QTemporaryDir mDir;
};

} // namespace AmbienteImpostazione

#pragma once
// What the print choice window's tests share: a throwaway CUPS scheduler with queues of their
// own (one default, two with input slots, a name inside another name), a stand-in menu for the
// personal options, the ini files the saved defaults go to, and a fresh window on a fresh
// options object for each test.
#include "ProvaFinestre.h"

#include "common/Globali.h"
#include "platform/menu/MenuClient.h"
#include "platform/stampa/OpzSta.h"
#include "platform/stampa/Stampanti.h"
#include "platform/testo/IniFile.h"
#include "print/setup/QorendaUtilStampe_Stampanti.h"
#include "print/windows/FrmSceltaStamForm.h"
#include "support/CupsProva.h"
#include "support/FineProgramma.h"
#include "support/DbComuneDiProva.h"
#include "support/MenuDiProva.h"

#include <QApplication>
#include <QTableWidget>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace AmbienteScelta {

// The scheduler of the test program, started on first use and ended with the program.
inline CupsProva &Cups()
{
    static CupsProva *cups = [] {
        auto *c = FineProgramma::Tieni(new CupsProva);
        if (c->Disponibile()) {
            c->AggiungiCoda(QStringLiteral("Ufficio"));
            c->AggiungiCoda(QStringLiteral("Vassoi"), {QStringLiteral("Superiore"), QStringLiteral("Inferiore"),
                                                       QStringLiteral("CassettoManualeGrandeFormatoA3")});
            c->AggiungiCoda(QStringLiteral("Vassoi2"), {QStringLiteral("Alto"), QStringLiteral("Basso")});
            c->AggiungiCoda(QStringLiteral("Aghi"));
            c->Predefinita(QStringLiteral("Ufficio"));
        }
        return c;
    }();
    return *cups;
}

inline MenuDiProva &Menu()
{
    static MenuDiProva *menu = FineProgramma::Tieni(new MenuDiProva(QStringLiteral("[Menu]\nId=MENU\nUtente=mario\n[Parametri]\n")));
    return *menu;
}

// The port (device URI) of a test queue.
inline QString Porta(const QString &coda)
{
    for (const StampanteInstallata &s : Stampanti::Installate())
        if (s.nome == coda)
            return s.porta;
    return QString();
}

// The row of a grid whose column holds the text; -1 when none.
inline int Riga(const QTableWidget *g, int colonna, const QString &testo)
{
    for (int r = 0; r < g->rowCount(); ++r)
        if (g->item(r, colonna) && g->item(r, colonna)->text() == testo)
            return r;
    return -1;
}

class Prova : public testing::Test {
protected:
    // The engine of the common database the models are read from.
    virtual TestSupport::Backend Motore() const { return TestSupport::Backend::SQLite; }

    void SetUp() override
    {
        ASSERT_TRUE(Menu().Avviato()) << Menu().Errore().toStdString();
        if (!Cups().Disponibile())
            GTEST_SKIP() << Cups().Errore().toStdString();
        comune = std::make_unique<DbComuneDiProva>(Motore());
        if (!comune->Disponibile())
            GTEST_SKIP() << "nessun server PostgreSQL di prova";
        mClient = Menu().NuovoClient();
        mMenuPrima = goMenuClient;
        goMenuClient = mClient.get();
        Personale(QString());
        gsFileIni = mIni.filePath(QStringLiteral("qorwin.ini"));
        gsFileIni2.clear();
        QorendaUtilStampe::gbStampanteCambiata = 0;
        QorendaUtilStampe::glIdSessione = 0;
        Stampanti::Corrente().Assegna(QString());
        giStaAtt = 0;
        gdRisVidStaVid = 0;
        opz.ChiaveSet(QStringLiteral("VENRIC"));
        opz.TipoSet(QStringLiteral("L"));
    }
    void TearDown() override
    {
        Modali::Dimentica();
        FrmSceltaStamForm::Scarica();
        goMenuClient = mMenuPrima;
        comune.reset();
        gsFileIni.clear();
        giStaAtt = 0;
    }

    // The personal option Tutti/StampantiNoCassetti, read by the window when it loads.
    void Personale(const QString &senzaCassetti)
    {
        mClient->ScriviPar(QStringLiteral("Personal.Tutti.\u00a7StampantiNoCassetti"), QString(), senzaCassetti);
    }

    // The window loaded and filled for opz, as a print opens it.
    FrmSceltaStamForm *Apri(bool riempi = true)
    {
        FrmSceltaStamForm *f = FrmSceltaStamForm::Carica();
        f->ogOpzSta = &opz;
        if (riempi) {
            f->CompilaForm();
            EXPECT_TRUE(f->VisDecodOk());
        }
        return f;
    }

    // A key of the print's section in the main ini; empty optional when missing.
    std::optional<QString> Chiave(const QString &chiave) const { return IniFile::Leggi(gsFileIni, opz.Chiave(), chiave); }
    QStringList Chiavi() const
    {
        IniFile ini(gsFileIni);
        ini.Carica();
        return ini.Chiavi(opz.Chiave());
    }

    OpzSta opz;
    QTemporaryDir mIni;
    std::unique_ptr<DbComuneDiProva> comune;

private:
    std::unique_ptr<MenuClient> mClient;
    MenuClient *mMenuPrima = nullptr;
};

} // namespace AmbienteScelta

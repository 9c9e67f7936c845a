#pragma once
// One receipt in the work tables for the register command file (three departments, a line with
// two level rows, a gift line, "CAFFÈ" and "€"), the footer values of each payment form, a
// send folder of its own, and the stand-in register links.
#include "common/Globali.h"
#include "pricing/DbPrezzi.h"
#include "platform/dati/GestDb.h"
#include "platform/testo/Cp1252.h"
#include "platform/testo/FunzGen.h"
#include "receipt/footer/ComandiRegistratore.h"
#include "startup/Modali.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <memory>
#include <vector>

namespace Cr = ComandiRegistratore;

inline const QString UtenteProva = QStringLiteral("CASSA1");

// The stand-in register link program.
inline QString ProgrammaLink() { return QStringLiteral(VENDULINI_REGISTRATORE); }

// The stand-in started as a watching link; it has announced itself ready when this returns.
inline std::unique_ptr<QProcess> AvviaLink(const QStringList &argomenti)
{
    auto p = std::make_unique<QProcess>();
    p->start(ProgrammaLink(), argomenti);
    if (!p->waitForStarted(5000) || !p->waitForReadyRead(5000))
        return nullptr;
    p->readAll();
    return p;
}

inline void FermaLink(QProcess *p)
{
    if (p && p->state() != QProcess::NotRunning) {
        p->kill();
        p->waitForFinished(5000);
    }
}

// The files of a folder, sorted, and the bytes of a file.
inline QStringList File(const QString &cartella)
{
    return QDir(cartella).entryList(QDir::Files, QDir::Name);
}

inline QByteArray Byte(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class DbRegistratore : public DbPrezzi {
protected:
    void SetUp() override
    {
        DbPrezzi::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(mTemp.isValid());
        mDirInvia = gsDirInvia;
        mEstrRepDescr = gsEstrRepDescr;
        mRegPrzTotale = gsRegPrzTotale;
        mNumDecQta = giNumDecQta;
        gsDirInvia = mTemp.filePath(QStringLiteral("invia"));
        gsEstrRepDescr = QStringLiteral("N");
        gsRegPrzTotale = QString();
        giNumDecQta = 0;
        QDir().mkpath(Cartella());
        Esegui(QStringLiteral("INSERT INTO Reparti (Reparto, Descrizione) VALUES (1, 'Bar'), (2, 'Abbigliamento'), "
                              "(3, 'Casa')"));
        Esegui(QStringLiteral("INSERT INTO Articoli (Articolo, Descrizione, Reparto) VALUES "
                              "('CAF', 'CAFFÈ', 1), ('MAG', 'MAGLIA', 2), ('TAZ', 'TAZZA', 3)"));
    }

    void TearDown() override
    {
        gsDirInvia = mDirInvia;
        gsEstrRepDescr = mEstrRepDescr;
        gsRegPrzTotale = mRegPrzTotale;
        giNumDecQta = mNumDecQta;
        DbPrezzi::TearDown();
    }

    // The register's folder (register 2) and the tab dialect's file in it.
    QString Cartella() const { return QDir(gsDirInvia).filePath(QStringLiteral("reg2")); }
    QString FileTab() const { return QDir(Cartella()).filePath(QStringLiteral("CASSA1.sco")); }
    QString Temp(const QString &nome) const { return mTemp.filePath(nome); }

    void Riga(int rigLiv, const char *articolo, const char *descrizione, double qta, double unitario, double totale,
              const char *omaggio = "N")
    {
        Esegui(QStringLiteral("INSERT INTO VenduliniDett (Utente, RigLiv, RigDet, Articolo, Descrizione, Qta, "
                              "ValUnitarioScont, ValTotale, Omaggio) VALUES (%1, %2, %2, %3, %4, %5, %6, %7, %8)")
                   .arg(FunzGen::LetteraleSql(UtenteProva), QString::number(rigLiv), Lett(articolo), Lett(descrizione),
                        FunzGen::LetteraleSql(qta, FunzGen::TvDoppio), FunzGen::LetteraleSql(unitario, FunzGen::TvDoppio),
                        FunzGen::LetteraleSql(totale, FunzGen::TvDoppio), Lett(omaggio)));
    }

    void Livello(int rigLiv, const char *l1, const char *l2, double qta, double totale)
    {
        Esegui(QStringLiteral("INSERT INTO VenduliniLiv (Utente, RigLiv, Livello1, Livello2, Qta, ValTotale) "
                              "VALUES (%1, %2, %3, %4, %5, %6)")
                   .arg(FunzGen::LetteraleSql(UtenteProva), QString::number(rigLiv), Lett(l1), Lett(l2),
                        FunzGen::LetteraleSql(qta, FunzGen::TvDoppio), FunzGen::LetteraleSql(totale, FunzGen::TvDoppio)));
    }

    static QString Lett(const char *t) { return t ? FunzGen::LetteraleSql(QString::fromUtf8(t)) : QStringLiteral("NULL"); }

    // The receipt of the golden files: 49,10 over three departments.
    void Vendulino()
    {
        Riga(1, "CAF", "CAFFÈ", 2, 1.2, 2.4);
        Riga(2, "MAG", "MAGLIA, COTONE", 3, 12.5, 37.5);
        Livello(2, "S", "ROSSO", 2, 25);
        Livello(2, "M", "BLU", 1, 12.5);
        Riga(3, "TAZ", "TAZZA D'ARTE €", 1, 8, 8);
        Riga(4, "CAF", "CAFFÈ OMAGGIO", 1, 1.2, 1.2, "S");
    }

    // The lines' total as the footer shows it (the sum of the user's stored lines).
    static QString TotaleRighe()
    {
        QSqlQuery q = goDbase->Interroga(gsNomeDb,
                                         QStringLiteral("SELECT COALESCE(SUM(ValTotale), 0) FROM VenduliniDett WHERE Utente = ?"),
                                         {UtenteProva});
        return FunzGen::FormatoNumero(q.next() ? q.value(0).toDouble() : 0.0, 2);
    }

    // Footer values: register 2, workstation "CASSA 1", style 1, a discount of 1,00.
    static Cr::DatiVendulino Dati()
    {
        Cr::DatiVendulino d;
        d.osCassaLoc = QStringLiteral("2");
        d.sTerminale = QStringLiteral("CASSA 1");
        d.msUtente = UtenteProva;
        d.iStRigaVendulino = 1;
        d.sSconto = QStringLiteral("1,00");
        d.sTotale = QStringLiteral("49,10");
        d.sNetto = QStringLiteral("48,10");
        return d;
    }

    // One payment form with its amounts: tendered, advance, change.
    static void Pagamento(Cr::DatiVendulino &d, int forma, const char *contante, const char *acconto, const char *resto)
    {
        d.iFormaPag = forma;
        d.sContante = QString::fromUtf8(contante);
        d.sAcconto = QString::fromUtf8(acconto);
        d.sResto = QString::fromUtf8(resto);
    }

    // The dialect's link on the footer values: "dromel" takes the file under its own name in
    // this test's folder, "trevalond" is the stand-in link program noting what it got in
    // giornale; any other dialect is the tab-separated one.
    void Dialetto(Cr::DatiVendulino &d, const QString &dialetto, const QString &giornale) const
    {
        if (dialetto == QLatin1String("dromel")) {
            d.obRegDromel = true;
            d.osDromelNomeFile = Temp(QStringLiteral("Vendul.ecr"));
        } else if (dialetto == QLatin1String("trevalond")) {
            d.obRegTrevalond = true;
            d.osTrevalondNomeFile = QDir(gsDirInvia).filePath(QStringLiteral("Vendul.txt"));
            d.osTrevalondNomePrg = ProgrammaLink();
            d.osTrevalondNomePar = QStringLiteral("--trevalond --giornale \"%1\"").arg(giornale);
        }
    }

    // Runs the writer answering the questions in turn with the given buttons; their texts are
    // collected in domande.
    int Esegui(const Cr::DatiVendulino &d, const QStringList &risposte = {}, QStringList *domande = nullptr,
               Cr::Consegna *consegna = nullptr)
    {
        std::vector<std::function<void(QWidget *)>> azioni;
        for (const QString &r : risposte)
            azioni.push_back(Modali::Premendo(r));
        Modali::InSequenza(azioni, domande);
        return Cr::EspVendulino(d, datoFiscale, consegna);
    }
    using DbPrezzi::Esegui;

    QString datoFiscale;

private:
    QTemporaryDir mTemp;
    QString mDirInvia, mEstrRepDescr, mRegPrzTotale;
    short mNumDecQta = 0;
};

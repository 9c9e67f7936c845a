#pragma once
// A whole receipt printed by the real print job: the demo shop's company database (articles,
// VAT codes, customers) with the user's work rows written by the test, the demo's common
// database with its templates and a test template, an ini file, a stand-in menu, and print
// windows of the tests' own. The message boxes of a run are answered "&Ok" and kept.
#include "common/Globali.h"
#include "print/AmbienteStVendul.h"

#include <QStringList>
#include <QVariant>

// The job's private state, for the tests of what it answers the template.
struct StVendulProva {
    struct Risposta {
        QString valore;
        int tipo = -1;
        long err = 0;
        QString des;
        QString ver;
    };
    // The out-parameters come in as "prima", type -1.
    static Risposta Valore(StVendul &j, const QString &nome)
    {
        Risposta r{QStringLiteral("prima"), -1, 0, QStringLiteral("prima"), QString()};
        j.mgStaMod_GetValore(nome, r.valore, r.tipo, r.ver, r.err, r.des);
        return r;
    }
    static long Definito(StVendul &j, const QString &nome)
    {
        long err = 55;
        j.mgSimb_EDefinito(nome, err);
        return err;
    }
    static QVariant Funzione(StVendul &j, const QString &nome, const QVariant &param, long *err = nullptr)
    {
        QVariant r;
        long e = 0;
        QString des;
        j.mgSimb_FuncDefinita(nome, e);
        if (e == 0)
            j.mgSimb_GetFuncValore(nome, param, r, e, des);
        if (err)
            *err = e;
        return r;
    }
    // The recordsets and the engine of a run, opened again after it (the run closes them), the
    // lines on their first row.
    static void Riapri(StVendul &j);
    static void Chiudi(StVendul &j);
    // The body values of the current row for a body line of that kind.
    static void Corpo(StVendul &j, int tipo);
    static void Successivo(StVendul &j);
    static short &TipoCorpo(StVendul &j) { return j.miTipoCorpo; }
    static QString Errori(const StVendul &j) { return j.msErrori; }
    static int NumIva(const StVendul &j) { return j.miNumIva; }
    static QStringList Iva(const StVendul &j) { return j.msIva; }
};

// One work row of the lines table and its level rows ("L1/L2" with quantity and total each).
struct RigaProva {
    QString tipo = QStringLiteral("A");
    QString articolo;
    QString descrizione;
    double qta = 1;
    double prezzo = 0;
    double prezzoScontato = -1; // the unit price less the discount; below 0: the unit price
    double totale = 0;
    QString iva = QStringLiteral("22");
    QString omaggio = QStringLiteral("N");
    QString sconto;
    QString notaSopra, notaSotto;
    QString notaSopraStamp = QStringLiteral("N"), notaSottoStamp = QStringLiteral("N");
    QString desLunga;  // DoveStampoDesLung
    QString formato;   // FormatoRiga
    struct Livello {
        QString liv1, liv2;
        double qta, totale;
        double prezzo = -1; // the row's own unit price; below 0: the line's
    };
    QList<Livello> livelli;
};

// An article line of that quantity and unit price, its total their product.
inline RigaProva ArticoloProva(const QString &codice, double qta, double prezzo, const QString &iva = QStringLiteral("22"))
{
    RigaProva r;
    r.articolo = codice;
    r.qta = qta;
    r.prezzo = prezzo;
    r.totale = qta * prezzo;
    r.iva = iva;
    return r;
}

class AmbienteRicevuta : public AmbienteStVendul {
protected:
    AmbienteRicevuta() : AmbienteStVendul(MenuIni()) {}

    void SetUp() override;
    void TearDown() override;

    // The user's work rows, in this order (RigDet 1, 2 …; RigLiv from 10 in steps of 10).
    void Righe(const QList<RigaProva> &righe);
    // A template of the print key "VenduliniVendul", type "M", model "PROVA".
    void Modello(const QString &testo);
    // The demo's template of that type and model, to PDF (L) or to fixed-width text (M).
    void ModelloDemo(const QString &tipo, const QString &modello);

    // One run, its output file written afresh; the message boxes it showed.
    QStringList Avvia();
    // The fixed-width output, one text a page: its lines that print something, without
    // trailing blanks.
    QStringList Pagine() const;

    QString utente = QStringLiteral("cassa1");

private:
    static QString MenuIni();
};

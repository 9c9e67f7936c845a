#pragma once
// A caller of the template engine for the print tests: it answers names from a table, knows the
// function "Doppio", keeps the page number, and drives a document as the receipt job does
// (header, body lines with the change of page, footer, end).
#include "platform/stampa/Espressione.h"
#include "platform/stampa/OpzSta.h"
#include "platform/stampa/Stampa.h"
#include "platform/stampa/StaModuli.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <memory>

// The print object sets the caller's property "oiStaAtt" by name (here a dynamic property).
class ChiamanteProva : public QObject, public EventiStaModuli, public EventiEspressione {
public:
    ChiamanteProva() { setProperty("oiStaAtt", 1); }
    QHash<QString, QString> valori; // by lower-case name
    QStringList chiesti;
    int numPag = 1;
    StaModuli *motore = nullptr;
    int oiStaAtt() const { return property("oiStaAtt").toInt(); }

    void GetValore(const QString &campo, QString &ritorno, int &tipo, QString &, long &err, QString &des) override
    {
        chiesti << campo;
        const QString k = campo.toLower();
        if (k == u"numpag") {
            ritorno = QString::number(numPag);
            tipo = 2;
            return;
        }
        if (k == u"fmon") {
            ritorno = QStringLiteral("#,##0.00");
            tipo = 8;
            return;
        }
        if (motore && motore->VarUtente().Esiste(campo)) {
            ritorno = ValutaEspr::ATesto(motore->VarUtente().Elemento(campo));
            return;
        }
        if (!valori.contains(k)) {
            err = -2002;
            des = QStringLiteral("Nome campo \"") + campo + QStringLiteral("\" errato");
            return;
        }
        ritorno = valori.value(k);
        tipo = k.startsWith(QStringLiteral("n_")) ? 6 : 8;
    }

    void FuncDefinita(const QVariant &f, long &err) override { err = f.toString().compare(u"Doppio", Qt::CaseInsensitive) == 0 ? 0 : 1; }
    void GetFuncValore(const QVariant &, const QVariant &p, QVariant &ris, long &, QString &) override
    {
        ris = ValutaEspr::ANumero(p) * 2;
    }
    void EDefinito(const QVariant &n, long &err) override
    {
        const QString k = n.toString().toLower();
        err = valori.contains(k) || k == u"numpag" || (motore && motore->VarUtente().Esiste(k)) ? 0 : 100;
    }
    void GetValore(const QVariant &n, QVariant &ris, long &err, QString &des) override
    {
        QString r;
        int tipo = 8;
        QString ver;
        GetValore(n.toString(), r, tipo, ver, err, des);
        ris = r;
    }

    // One document: the header, the body lines (code and format), the footer; the page changes
    // as the job changes it. Bounded: a line asked again more than 1000 times is a failure.
    bool Documento(const QList<QPair<int, QString>> &righe, int maxRipetizioni = 1000)
    {
        numPag = 1;
        motore->Testata(0);
        bool piena = false;
        for (const auto &[codice, formato] : righe) {
            bool altro = false, stop = false, terzo = false;
            int giri = 0;
            do {
                if (++giri > maxRipetizioni)
                    return false;
                if (piena) {
                    motore->Piede(11, false);
                    motore->NuovaPagina();
                    ++numPag;
                    motore->Testata(1);
                    piena = false;
                }
                motore->Riga(codice, altro, stop, terzo, piena, formato);
                if (terzo)
                    return false;
            } while (altro && !stop);
            if (stop)
                break;
        }
        motore->Piede(10, true);
        motore->FineDoc();
        return true;
    }
};

// A print object, an engine, an evaluator and the caller wired together as a print job wires
// them; the options say where the print goes. The print object is held shared, as the print job
// holds it (a preview on screen keeps a share of it).
template <class Chiamante = ChiamanteProva> struct BancoStampaDi {
    OpzSta opz;
    Chiamante chiamante;
    Espressione valutatore;
    std::shared_ptr<Stampa> stampa = std::make_shared<Stampa>();
    std::unique_ptr<StaModuli> motore = std::make_unique<StaModuli>(&chiamante);

    BancoStampaDi()
    {
        stampa->OpzioniSet(&opz);
        stampa->ChiamanteSet(&chiamante);
        chiamante.motore = motore.get();
        valutatore.EventiSet(&chiamante);
        motore->StampaSet(stampa.get());
        motore->Valutatore(&valutatore);
    }
};
using BancoStampa = BancoStampaDi<>;

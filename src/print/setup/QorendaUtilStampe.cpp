#include "print/setup/QorendaUtilStampe.h"

#include "common/Globali.h"
#include "common/ParametriMenu.h"
#include "platform/errori/ErroreRT.h"
#include "platform/menu/MenuClient.h"
#include "platform/stampa/OpzSta.h"
#include "platform/stampa/Stampa.h"
#include "platform/stampa/Stampanti.h"
#include "platform/testo/FunzGen.h"
#include "common/FunVarie.h"
#include "print/setup/NomePdf.h"
#include "startup/QorOpenDbMenu.h"
#include "startup/mainVendulini.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace QorendaUtilStampe {

namespace {

Stampa *mgStampaCorrente = nullptr;

// The geometry of a print key: the keys in the order they are read, each with its default.
struct Geometria {
    const char *chiave;
    const char *predefinito;
};
constexpr Geometria Geometrie[] = {{"MrSin", "1"}, {"MrDes", "1"}, {"MrAlt", "10"}, {"MrBas", "10"}, {"Fatt", "1"},
                                   {"Dx", "1"},    {"Dy", "1"},    {"Interl", "0"}, {"ForzaVert", "0"}};
// The order of the callers' defaults: ForzaVert before Interl.
constexpr int PosizionePredefinito[] = {0, 1, 2, 3, 4, 5, 6, 8, 7};

QString menuPar(const QString &nome) { return goMenuClient ? goMenuClient->LeggiPar(nome, QString()).toString() : QString(); }

// A geometry value: an empty text is 0, any other text must be a number.
float numeroGeometria(const QString &testo)
{
    if (!testo.trimmed().isEmpty() && !FunzGen::ENumero(testo))
        throw ErroreRT(13, QStringLiteral("Tipo non corrispondente: ") + testo);
    return FunzGen::ASingle(testo, false);
}

void impostaGeometria(Stampa &s, int i, float v)
{
    switch (i) {
    case 0: s.MargineSinSet(v); break;
    case 1: s.MargineDesSet(v); break;
    case 2: s.MargineAltSet(v); break;
    case 3: s.MargineBasSet(v); break;
    case 4: s.FattoreSet(v); break;
    case 5: s.DxSet(v); break;
    case 6: s.DySet(v); break;
    case 7: s.InterlSet(v); break;
    default: s.ForzaVertSet(static_cast<int>(std::nearbyint(v))); break;
    }
}

} // namespace

void IniStampa(Stampa *pgStampa)
{
    // 1. A fresh instance of each print window for this print.
    pgStampa->FormAnteprimaSet(mainVendulini::CreaAnteprima());
    pgStampa->FormInCorsoSet(mainVendulini::CreaInCorso());
    pgStampa->FormParametriSet(mainVendulini::CreaParametriVista());
    // 2. The program's current printer; a print starts from one copy (the copies of an earlier
    // print stay on the printer object otherwise).
    Stampanti::Corrente().copyesSet(1);
    pgStampa->StampanteSet(&Stampanti::Corrente());
    // 3.-5.
    const QString terminale = goMenuClient ? goMenuClient->Terminale() : QString();
    pgStampa->TerminaleSet(terminale);
    pgStampa->CartellaLavoroSet(FunzGen::CartellaLavoro());
    pgStampa->MostraAvvisiSet(true);
    pgStampa->StileEtichette(QStringLiteral("CorpoLab"));
    pgStampa->StileCampi(QStringLiteral("CorpoCampo"));
    // 6.
    pgStampa->ScriviPar(QStringLiteral("UltRigaGrigia"), 12, true);
    pgStampa->ScriviPar(QStringLiteral("AttendiPdfNoStampa"), 12, static_cast<short>(-1));
    pgStampa->ScriviPar(QStringLiteral("DirImgEmail"), 12, gsDirImgEmail);
    // 7. Terminals whose printers are not asked for copies: whole names of the list, or "tutti".
    QString lista = goMenuClient ? QorendaUtil::LeggiParPers(QStringLiteral("Tutti"), QStringLiteral("NoCopieSta"),
                                                             QString())
                                       .toString()
                                 : QString();
    if (!lista.endsWith(u','))
        lista += u',';
    mbNoCopieSta = lista.compare(u"tutti,", Qt::CaseInsensitive) == 0;
    if (!mbNoCopieSta && !terminale.trimmed().isEmpty()) {
        for (const QString &voce : lista.split(u','))
            if (voce.trimmed().compare(terminale.trimmed(), Qt::CaseInsensitive) == 0)
                mbNoCopieSta = true;
    }
    // 8.
    QorOpenDbMenu::CaricaFontPers(*pgStampa);
}

void ImpostaCopie(short &piCopie, Stampa *pgStampa)
{
    if (mbNoCopieSta)
        return;
    const short richieste = piCopie;
    try {
        if (!pgStampa || !pgStampa->Opzioni() || pgStampa->Opzioni()->Destinazione() != 0)
            return;
        QObject *stampante = pgStampa->Stampante();
        // A printer without the member takes no copies: the caller prints each one.
        if (!stampante || stampante->metaObject()->indexOfProperty("copyes") < 0 ||
            !stampante->setProperty("copyes", static_cast<int>(piCopie)))
            return;
        piCopie = 1;
    } catch (const std::exception &) {
        piCopie = richieste;
    }
}

QString NomePdfAutomatico(const QString &psModello, const OpzSta *pgOpzSta)
{
    if (psModello.isEmpty())
        return QString();
    const auto opzione = [pgOpzSta](const char *nome) {
        return pgOpzSta ? pgOpzSta->LeggiOpz(QString::fromLatin1(nome)).toString() : QString();
    };
    // The values in the order they replace their placeholders; the clock read for each.
    const std::pair<const char *, std::function<QString()>> valori[] = {
        {"§Terminale§", [] { return goMenuClient ? goMenuClient->Terminale() : QString(); }},
        {"§Login§", [] { return menuPar(QStringLiteral("Login")); }},
        {"§Gruppo§", [] { return menuPar(QStringLiteral("Gruppo")); }},
        {"§DescQore§", [] { return menuPar(QStringLiteral("descqore")); }},
        {"§CodiceQore§", [] { return menuPar(QStringLiteral("codiceqore")); }},
        {"§IdQorenda§", [] { return menuPar(QStringLiteral("idqorenda")); }},
        {"§DescPrg§", [&] { return opzione("StampaDescPrg"); }},
        {"§Titolo§", [&] { return opzione("StampaCaption"); }},
        {"§CodSta§", [pgOpzSta] { return pgOpzSta ? pgOpzSta->Chiave() : QString(); }},
        {"§Data§", [] { return NomePdf::Data(NomePdf::Adesso().date()); }},
        {"§DataRov§", [] { return NomePdf::DataRov(NomePdf::Adesso().date()); }},
        {"§DataLong§", [] { return NomePdf::DataLong(NomePdf::Adesso().date()); }},
        {"§DataAbb§", [] { return NomePdf::DataAbb(NomePdf::Adesso().date()); }},
        {"§Ora§", [] { return NomePdf::Ora(NomePdf::Adesso().time()); }},
    };
    const auto conValori = [&valori](QString parte) {
        for (const auto &[segnaposto, valore] : valori) {
            const QString s = QString::fromUtf8(segnaposto);
            if (parte.contains(s, Qt::CaseInsensitive))
                parte = NomePdf::Sostituisci(parte, s, valore());
        }
        return parte;
    };
    // The values cannot lead out of the pattern's folder; a name they leave empty is the print
    // key's.
    return NomePdf::Risolvi(psModello, conValori,
                            (pgOpzSta ? pgOpzSta->Chiave() : QString()) + QStringLiteral(".pdf"));
}

void IniParamStampa(const QString &psSezione, Stampa *pgStampa, const QVariantList &pvPredefiniti, int piModo)
{
    // 1.
    pgStampa->ChiaveStampa(psSezione);
    mgStampaCorrente = pgStampa;

    // 2. The printer, and the automatic PDF of a print on paper.
    OpzSta *opz = pgStampa->Opzioni();
    const int destinazione = opz ? opz->Destinazione() : 0;
    if (destinazione == 0 && piModo != 2) {
        ImpostaStampante(opz, 0);
        if (opz && opz->OpzAttiva(QStringLiteral("PdfAutomAbil"))) {
            opz->ScriviOpz(QStringLiteral("PdfAutomImpPar"), 12,
                           QVariantList{gsFileIni, gsFileIni2, LeggiParEmail(QStringLiteral("UsaPdfCreator")),
                                        LeggiParEmail(QStringLiteral("CreatorAutosaveStart")),
                                        LeggiParEmail(QStringLiteral("UsaPdf995"))});
            const QString nome = NomePdfAutomatico(LeggiParEmail(QStringLiteral("PdfNomeFile")).toString(), opz);
            opz->ScriviOpz(QStringLiteral("PdfNomeFile"), 12, nome);
            // A print to be mailed gets its e-mail options once its PDF is switched on; missing
            // e-mail data end the set-up with their error.
            if (pgStampa->LeggiPar(QStringLiteral("AttivaPdfAutom"), 12, nome).toBool() &&
                opz->OpzAttiva(QStringLiteral("EmailInvia")))
                InviaEmail(QString());
        }
    } else if (destinazione == 1) {
        ImpostaStampante(opz, 0);
    }

    // 3. The defaults: the caller's, else the table's.
    QString predefiniti[9];
    for (int i = 0; i < 9; ++i) {
        const QVariant v = pvPredefiniti.value(PosizionePredefinito[i]);
        predefiniti[i] = v.isValid() && !v.isNull() ? v.toString() : QString::fromLatin1(Geometrie[i].predefinito);
    }

    // 4.-5. The geometry of the print key, with the printer's adjustments.
    try {
        for (int i = 0; i < 9; ++i) {
            const QString chiave = QString::fromLatin1(Geometrie[i].chiave);
            QString valore;
            if (FunzGen::AIntero(FunVarie::LeggiIni(psSezione, chiave, predefiniti[i], valore)) < 1)
                FunVarie::LeggiIni(SezioneOpzioniStampa, chiave, predefiniti[i], valore);
            impostaGeometria(*pgStampa, i, numeroGeometria(valore));
        }
        AggMarginiStampante(pgStampa);
    } catch (const std::exception &) {
        if (pgStampa->MostraAvvisi())
            AvvisoSemplice(QStringLiteral("(IniParamStampa) Problemi nei parametri dei margini\r\nnel file di "
                                          "inizializzazione. \r\nUso i valori di default"),
                           QMessageBox::Critical, QStringLiteral("Errore file ini"));
        for (int i = 0; i < 8; ++i)
            impostaGeometria(*pgStampa, i, FunzGen::ASingle(predefiniti[i], false));
        pgStampa->ForzaVertSet(FunzGen::AIntero(predefiniti[8], false, true));
    }

    // The screen factor of the preview is not applied here: it is in the options' zoom already
    // (IniOpzSta), and a second time it would square the page's size on screen.
}

void AggMarginiStampante(Stampa *pgStampa)
{
    const OpzSta *opz = pgStampa->Opzioni();
    QString stampante = opz ? opz->NomeStampante() : QString();
    if (FunzGen::Vuoto(stampante, FunzGen::TvTesto))
        stampante = pgStampa->Stampante() ? pgStampa->Stampante()->property("DeviceName").toString() : QString();
    // The printer's section; "found" is a value of one character or more.
    const auto leggi = [&stampante](const char *chiave, QString &valore) {
        return FunzGen::AIntero(FunVarie::LeggiIni(stampante, QString::fromLatin1(chiave), QStringLiteral("0"), valore)) >= 1;
    };
    // The print object's margins were read afresh: they take the whole adjustment every time.
    const struct {
        const char *chiave;
        float (Stampa::*leggi)() const;
        void (Stampa::*imposta)(float);
        float *applicato;
    } margini[] = {
        {"MrSin", &Stampa::MargineSin, &Stampa::MargineSinSet, &mfMrSinApplicato},
        {"MrDes", &Stampa::MargineDes, &Stampa::MargineDesSet, &mfMrDesApplicato},
        {"MrAlt", &Stampa::MargineAlt, &Stampa::MargineAltSet, &mfMrAltApplicato},
        {"MrBas", &Stampa::MargineBas, &Stampa::MargineBasSet, &mfMrBasApplicato},
    };
    for (const auto &m : margini) {
        QString v;
        const float d = leggi(m.chiave, v) ? FunzGen::ASingle(v, true) : 0.0f;
        (pgStampa->*m.imposta)((pgStampa->*m.leggi)() + d);
        *m.applicato = d;
    }
    // The template adjustments last from print to print: the last printer's come off first.
    const auto regola = [&leggi](const char *chiave, float &globale, float &applicato) {
        QString v;
        const float d = leggi(chiave, v) ? FunzGen::ASingle(v, true) : 0.0f;
        globale = globale + d - applicato;
        applicato = d;
    };
    regola("ModMrSin", gfMargineSinistro, mfModMrSinApplicato);
    regola("ModMrAlt", gfMargineAlto, mfModMrAltApplicato);
    const auto regolaIntero = [&leggi](const char *chiave, short &globale, short &applicato) {
        QString v;
        const short d = leggi(chiave, v) ? static_cast<short>(FunzGen::AIntero(v, true, true)) : short(0);
        globale = static_cast<short>(globale + d - applicato);
        applicato = d;
    };
    regolaIntero("ModColSin", giColSinistro, miModColSinApplicato);
    regolaIntero("ModRigheAlt", giRigheAlto, miModRigheAltApplicato);
}

Stampa *StampaCorrente() { return mgStampaCorrente; }

void StampaRilasciata(Stampa *pgStampa)
{
    if (mgStampaCorrente == pgStampa)
        mgStampaCorrente = nullptr;
}

} // namespace QorendaUtilStampe

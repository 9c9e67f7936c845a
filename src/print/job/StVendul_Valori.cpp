// The values a receipt template can ask for: the engine's and the evaluator's questions, the
// header and footer values of a copy and the values of each body line.
#include "print/job/StVendul.h"

#include "common/Globali.h"
#include "platform/dati/RecDat.h"
#include "platform/errori/ErroreRT.h"
#include "platform/menu/MenuClient.h"
#include "platform/stampa/Espressione.h"
#include "platform/stampa/StaModuli.h"
#include "platform/testo/Decimale.h"
#include "platform/testo/FunzGen.h"
#include "pricing/QorendaUtil.h"
#include "print/job/FunzioniModello.h"
#include "print/job/ValoriStampa.h"
#include "vat/scCalcPiedeFat.h"

#include <QDateTime>
#include <QStringList>

using namespace ValoriStampa;

namespace {

const QString DesOmaggioIva = QStringLiteral("** = Merce omaggio con addebito di IVA");
const QString DesOmaggioTot = QStringLiteral("* = Merce omaggio");

bool Uguale(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
bool Inizia(const QString &t, const char16_t *p) { return t.startsWith(QStringView(p), Qt::CaseInsensitive); }

QString NomeErrato(const QString &nome) { return QStringLiteral("Nome campo \"") + nome + QStringLiteral("\" errato"); }

// Stores a value with the type number that later decides how mgStaMod_GetValore turns it into
// text. A name already present is replaced, so a preset can be written first and refined by a
// later call.
void Metti(CollChiavi<CampoStampa> &c, const QString &nome, int tipo, const QVariant &valore)
{
    c.AggiungiOSostituisci(nome, CampoStampa{tipo, valore});
}

QVariant Importo(FunzGen::Valuta v) { return FunzGen::DaValuta(v); }

// With no menu client a parameter reads as empty text, so neither the blank-customer test nor an
// "M." field has to check the pointer.
QString LeggiMenu(const QString &nome)
{
    return goMenuClient ? goMenuClient->LeggiPar(nome, QString()).toString() : QString();
}

// Answers a request with success: value, type and error code change together. Clearing plErr is
// what cancels the "not found" code that mgStaMod_GetValore sets before it searches.
void Rispondi(QString &psRitorno, int &piVBTipo, long &plErr, const QString &valore, int tipo)
{
    psRitorno = valore;
    piVBTipo = tipo;
    plErr = 0;
}

// The members of a VAT line ("T_Iva" + nn + member); an index outside the list answers empty.
void ValoreIva(const QString &nome, const QStringList &codici, int quanti, const scIve &ive, QString &psRitorno,
               int &piVBTipo, long &plErr, QString &psDesErr)
{
    // The empty answer comes first, so a template with more VAT rows than the receipt has codes
    // prints blanks in the spare ones instead of raising an error.
    Rispondi(psRitorno, piVBTipo, plErr, QString(), VbTesto);
    // In "T_Iva02Impon" the number is the sixth and seventh characters and the member starts after
    // them: n is 2, the code is codici.at(1) and membro is "Impon".
    const int n = Indice(nome, 6);
    if (n < 1 || n > quanti || n > codici.size())
        return;
    const QString iva = codici.at(n - 1);
    const QString membro = nome.mid(7);
    // Amounts answer again through Rispondi because the type must change from text to currency;
    // the members that assign psRitorno directly stay text.
    const auto importo = [&](FunzGen::Valuta v) { Rispondi(psRitorno, piVBTipo, plErr, TestoValuta(v), VbValuta); };
    if (Uguale(membro, QStringLiteral("Iva"))) {
        psRitorno = iva;
    } else if (Uguale(membro, QStringLiteral("Descrizione"))) {
        psRitorno = ive.osDescrizione(iva);
    } else if (Uguale(membro, QStringLiteral("Aliquota"))) {
        importo(ive.odAliquota(iva));
    } else if (Uguale(membro, QStringLiteral("AliqODesc"))) {
        // VAT types 0 and 1 show their rate, any other type its description. The result is text in
        // both cases, unlike "Aliquota", which answers as currency.
        const QString tipo = ive.osTipoIva(iva);
        psRitorno = tipo == u"0" || tipo == u"1"
                        ? FunzGen::FormattaConto(FunzGen::DaValuta(ive.odAliquota(iva)), QStringLiteral("0.^^"))
                        : ive.osDescrizione(iva);
    } else if (Uguale(membro, QStringLiteral("Impon"))) {
        importo(ive.odImpon(iva));
    } else if (Uguale(membro, QStringLiteral("Impos"))) {
        importo(ive.odImpos(iva));
    } else {
        // The index was good but the member is unknown, so the success given at the start is taken
        // back. The code differs from -2001, and the caller therefore leaves this message as it
        // is.
        plErr = -2002;
        psDesErr = NomeErrato(nome);
    }
}

// The payment-discount lines ("T_ScPa" + nn + member); any other member answers empty.
void ValoreScontoPag(const QString &nome, const QStringList &codici, int quanti, const scIve &ive, QString &psRitorno,
                     int &piVBTipo, long &plErr)
{
    Rispondi(psRitorno, piVBTipo, plErr, QString(), VbTesto);
    // The prefix is one character longer than "T_Iva", so both offsets move by one:
    // "T_ScPa01Sconto" gives n = 1 and the member "Sconto". The index counts only the codes that
    // have a discount base, not all the VAT codes.
    const int n = Indice(nome, 7);
    if (n < 1 || n > quanti || n > codici.size())
        return;
    const QString iva = codici.at(n - 1);
    const QString membro = nome.mid(8);
    const auto importo = [&](FunzGen::Valuta v) { Rispondi(psRitorno, piVBTipo, plErr, TestoValuta(v), VbValuta); };
    if (Uguale(membro, QStringLiteral("Iva")))
        psRitorno = iva;
    else if (Uguale(membro, QStringLiteral("Aliquota")))
        importo(ive.odAliquota(iva));
    else if (Uguale(membro, QStringLiteral("ImponSco")))
        importo(ive.odBaseScoPagam(iva));
    else if (Uguale(membro, QStringLiteral("Sconto")))
        importo(ive.odTotScoPagam(iva));
}

// An expense by its one-character code ("T_Spesa_" + c): 0 unless the calculation holds it.
void ValoreSpesa(const QString &nome, const CollChiavi<FunzGen::Valuta> &spese, QString &psRitorno, int &piVBTipo,
                 long &plErr)
{
    // An expense that is absent, or a name with no code after the prefix, answers 0 as currency,
    // so a template can add expenses up without testing each one first.
    Rispondi(psRitorno, piVBTipo, plErr, QStringLiteral("0"), VbValuta);
    const QString codice = nome.mid(8, 1).trimmed();
    if (!codice.isEmpty() && spese.Esiste(codice))
        psRitorno = TestoValuta(spese.Elemento(codice));
}

// The row of the lines recordset the body line is built from.
struct RigaDett {
    // Only references are kept, no values: each read goes to the row where the recordset stands at
    // that moment. Moving the recordset changes what the same object answers, and the merging loop
    // in ElabCampiCorpoDet relies on this.
    const RecDat &rd;
    const QString &h, &dett, &liv;

    // D reads the detail table and L the level table, both adding the table name in front; T takes
    // a name that is already complete, such as "TabIva.TipoIva".
    QVariant D(const char *colonna) const { return rd.LeggiCampo(h, dett + u'.' + QLatin1String(colonna)); }
    QVariant L(const char *colonna) const { return rd.LeggiCampo(h, liv + u'.' + QLatin1String(colonna)); }
    QVariant T(const char *campo) const { return rd.LeggiCampo(h, QLatin1String(campo)); }
    // A filled first level means that the row's unit, quantity, prices and amounts are read from
    // the level table instead of the detail table.
    bool ConLivello() const { return !L("Livello1").toString().isEmpty(); }
    // "-" and the first level, and "-" and the second when it is not the empty-level marker.
    QString Suffisso() const
    {
        const QString liv1 = L("Livello1").toString();
        if (liv1.isEmpty())
            return QString();
        // With levels "40" and "R" the result is "-40-R"; when LivelloDaDb gives back an empty
        // second level it is "-40". The text is both printed after the article code and compared
        // when rows are merged.
        QString s = u'-' + liv1;
        const QString liv2 = QorendaUtil::LivelloDaDb(L("Livello2").toString());
        if (!liv2.isEmpty())
            s += u'-' + liv2;
        return s;
    }
    // A line with a note or a long description to print, or a format of its own, keeps its
    // body lines: it is never merged with another. A print flag over an empty note (every line
    // carries the default flag) prints nothing and stops no merge.
    bool Raggruppabile() const
    {
        // Flags A and S both ask for the note to be printed, but they count only if the note has
        // more than spaces in it.
        const auto stampata = [&](const char *flag, const char *nota) {
            const QString f = D(flag).toString();
            return (Uguale(f, QStringLiteral("A")) || Uguale(f, QStringLiteral("S"))) &&
                   !D(nota).toString().trimmed().isEmpty();
        };
        // The long description stops a merge by its flag alone: values 1 and 2 do so without its
        // text being looked at, unlike the notes.
        const QString desLunga = D("DoveStampoDesLung").toString();
        return !stampata("NotaSopraStamp", "NotaSopra") && !stampata("NotaSottoStamp", "NotaSotto") &&
               desLunga != u"1" && desLunga != u"2" && D("FormatoRiga").toString().isEmpty();
    }
};

} // namespace

// Decides whether the customer's details stay off the receipt. The header values, the answers to
// unknown "T_" names and the error text of "T." fields all depend on it, so a change here shows in
// all three.
bool StVendul::ClienteInBianco() const
{
    if (FunzGen::Vuoto(osClie))
        return true;
    // Without this option set to S, even the account named in the menu prints its own data; only
    // an empty account is still blank.
    if (!Uguale(msStClieInBianco, QStringLiteral("S")))
        return false;
    // The footer hands the account formatted, the menu keeps its three parts apart: the digits
    // decide.
    const QString banco = LeggiMenu(QStringLiteral("CauCon.GruppoCliCorr")) +
                          LeggiMenu(QStringLiteral("CauCon.MastroCliCorr")) + LeggiMenu(QStringLiteral("CauCon.ContoCliCorr"));
    return Uguale(FunzGen::LeggiConto(osClie), FunzGen::LeggiConto(banco));
}

QString StVendul::CampoCliente(const QString &psColonna) const
{
    // A customer printed blank has no record: each of its values reads empty.
    if (msRsCliente.isEmpty() || !mgRecDat)
        return QString();
    return mgRecDat->LeggiCampo(msRsCliente, psColonna).toString();
}

// --- the engine's value request -------------------------------------------------------------

void StVendul::mgStaMod_GetValore(const QString &psCampo, QString &psRitorno, int &piVBTipo, QString &psCampoVer,
                                  long &plErr, QString &psDesErr)
{
    // The request starts as "not found" and stays so until some branch answers it. The test after
    // the searches recognises an unanswered name by this same code.
    plErr = -2001;
    // For body types 10 and 11 the reply also names a header field in psCampoVer, whatever field
    // was asked for. Other body types leave it as the caller passed it.
    if (miTipoCorpo == 10)
        psCampoVer = QStringLiteral("T_Omaggio");
    else if (miTipoCorpo == 11)
        psCampoVer = QStringLiteral("T_DesOmaggio");
    // The dot is tested before the underscore, so any name with a dot is a recordset or menu field
    // and never reaches the collections.
    if (psCampo.contains(u'.')) {
        TipoCampoRs(psCampo, psRitorno, piVBTipo, psCampoVer, plErr, psDesErr);
        return;
    }
    // A name with an underscore in second place is settled inside this block. A user variable
    // called "U_Nota" would therefore end as not found, because user variables are searched only
    // further down.
    if (psCampo.size() >= 2 && psCampo.at(1) == u'_') {
        const QChar prima = psCampo.at(0).toUpper();
        const auto daCollezione = [&](const CollChiavi<CampoStampa> &c) {
            if (!c.Esiste(psCampo))
                return false;
            const CampoStampa &v = c.Elemento(psCampo);
            Rispondi(psRitorno, piVBTipo, plErr, Testo(v.valore, v.tipo), v.tipo);
            return true;
        };
        // A "C_" name has no fallback: it exists only if the last body line built has stored it.
        if (prima == u'C') {
            daCollezione(mcCampiCorpo);
        } else if (prima == u'T' && !daCollezione(mcCampiTesta)) {
            // The stored header values were tried first; these families are worked out on request
            // from the code lists and the footer calculation. ElabCampiTesta must have run for the
            // copy, otherwise the lists are still those of the previous one.
            if (Inizia(psCampo, u"T_Iva"))
                ValoreIva(psCampo, msIva, miNumIva, mgCalcPiedeFat->ogIve, psRitorno, piVBTipo, plErr, psDesErr);
            else if (Inizia(psCampo, u"T_Spesa_"))
                ValoreSpesa(psCampo, mgCalcPiedeFat->ogSpese, psRitorno, piVBTipo, plErr);
            else if (Inizia(psCampo, u"T_ScPa"))
                ValoreScontoPag(psCampo, msIvaScoPag, miNumIvaScoPag, mgCalcPiedeFat->ogIve, psRitorno, piVBTipo, plErr);
            else if (Inizia(psCampo, u"T_Scad") || ClienteInBianco())
                Rispondi(psRitorno, piVBTipo, plErr, QString(), VbTesto); // no due dates; nothing of a blank customer
        }
        // Only a name nobody answered gets this message. For a blank customer every remaining "T_"
        // name has already been answered empty: T_CodCli, for instance, is not stored for such a
        // customer and still raises no error.
        if (plErr == -2001)
            psDesErr = NomeErrato(psCampo);
        return;
    }

    // Fixed names, then the engine's own variables.
    plErr = 0;
    const auto e = [&](const char16_t *n) { return psCampo.compare(QStringView(n), Qt::CaseInsensitive) == 0; };
    const auto intero = [&](int v) { Rispondi(psRitorno, piVBTipo, plErr, QString::number(v), VbIntero); };
    const auto testo = [&](const QString &v) { Rispondi(psRitorno, piVBTipo, plErr, v, VbTesto); };
    // Fixed names win over user variables, so a template variable called "NumPag" would never be
    // read. mgSimb_EDefinito relies on NomeFisso for plain names: a name added to this chain must
    // be known there too, or the evaluator is told that it is undefined.
    if (e(u"RigaPari"))
        intero(miRigaPari);
    else if (e(u"NumPag"))
        intero(miNumPag);
    else if (e(u"NumDecLire"))
        intero(giNumDecLire);
    else if (e(u"NumDecLireGes"))
        intero(giNumDecLireGes);
    else if (e(u"NumDecEuro"))
        intero(giNumDecVet[1]);
    else if (e(u"NumDecEuroGes"))
        intero(giNumDecEuroGes);
    else if (e(u"NumDecMoneta"))
        intero(oiNumDecMon);
    else if (e(u"NumDecMonetaGes"))
        intero(oiNumDecMonGes);
    else if (e(u"NumDecQta"))
        intero(giNumDecVet[0]);
    else if (e(u"Oggi"))
        Rispondi(psRitorno, piVBTipo, plErr, gtOggi.toString(QStringLiteral("dd/MM/yyyy")), VbData);
    else if (e(u"Ora"))
        Rispondi(psRitorno, piVBTipo, plErr, QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")),
                 VbData);
    else if (e(u"CodLire"))
        testo(gsCodLira);
    else if (e(u"CodEuro"))
        testo(gsCodEuro);
    else if (e(u"CrLf"))
        testo(QStringLiteral("\r\n"));
    else if (e(u"FEuro"))
        testo(Maschera(giNumDecVet[1], u'0'));
    else if (e(u"FLire"))
        testo(Maschera(giNumDecLire, u'#'));
    else if (e(u"FQua"))
        testo(Maschera(giNumDecVet[0], u'#'));
    else if (e(u"FEuroG"))
        testo(Maschera(DecimaliCombinati(giNumDecVet[1], giNumDecEuroGes), u'0'));
    else if (e(u"FLireG"))
        testo(Maschera(DecimaliCombinati(giNumDecLire, giNumDecLireGes), u'#'));
    else if (e(u"FMon"))
        testo(Maschera(oiNumDecMon, u'0'));
    else if (e(u"FMonG"))
        testo(Maschera(DecimaliCombinati(oiNumDecMon, oiNumDecMonGes), oiNumDecMon > 0 ? u'0' : u'#'));
    else if (mgStaMod && mgStaMod->VarUtente().Esiste(psCampo))
        psRitorno = ValutaEspr::ATesto(mgStaMod->VarUtente().Elemento(psCampo));
    else {
        // A user variable, found just above, keeps the success code and leaves piVBTipo as the
        // caller passed it. Only a name missing from both the fixed list and the variables ends
        // here.
        plErr = -2002;
        psDesErr = NomeErrato(psCampo);
    }
}

void StVendul::TipoCampoRs(const QString &psCampo, QString &psRitorno, int &piVBTipo, QString &, long &plErr,
                           QString &psDesErr)
{
    plErr = 0;
    // The split is at the first dot, so the rest may hold a table name: "T.PianoConti.CAP" gives
    // the prefix T and the field "PianoConti.CAP".
    const qsizetype punto = psCampo.indexOf(u'.');
    const QString prefisso = psCampo.left(punto).toUpper();
    const QString campo = psCampo.mid(punto + 1);
    try {
        if (prefisso == u"T" || prefisso == u"C") {
            if (!mgRecDat)
                throw ErroreRT(3420, QStringLiteral("Oggetto non valido o non più impostato: ") + campo);
            // "T" reads the customer's record and "C" the current line. After a merge the current
            // line is the last row merged, so a "C." quantity is that row's own and not the sum
            // held in C_RigQta.
            const QString &h = prefisso == u"T" ? msRsCliente : msRsDett;
            const QVariant v = mgRecDat->LeggiCampo(h, campo);
            // The type comes from the database column, so a date or an amount is formatted as such
            // without the template saying so.
            const int tipo = TipoDaCampo(mgRecDat->CampoDao(h, campo).Type);
            psRitorno = Testo(v, tipo);
            piVBTipo = tipo;
        } else if (prefisso == u"M") {
            // A menu parameter answers as text with success, even when there is no menu client to
            // read it from.
            psRitorno = LeggiMenu(campo);
            piVBTipo = VbTesto;
        } else {
            plErr = 2003;
            psDesErr = QStringLiteral("Variabile: ") + psCampo + QStringLiteral(" scritta in modo errato.");
            psRitorno.clear();
            piVBTipo = VbTesto;
        }
    } catch (const ErroreRT &e) {
        // Recordset errors become an error code and a text for the caller, with an empty value.
        // Exceptions of other kinds are not caught here and go on to the caller.
        plErr = e.Numero();
        psDesErr = e.Descrizione();
        // Code 3265 is the database's "item not found", so the text is replaced with one that
        // names the field. A customer field on a blank customer keeps the original description;
        // the error number is passed on in both cases.
        if (FunzGen::CodErrore(e.Numero()) == 3265 && !(prefisso == u"T" && ClienteInBianco()))
            psDesErr = QStringLiteral("Variabile: ") + psCampo + QStringLiteral(" non trovato nel recordset.");
        psRitorno.clear();
        piVBTipo = VbTesto;
    }
}

// --- the evaluator's questions ----------------------------------------------------------------

void StVendul::mgSimb_FuncDefinita(const QVariant &pvCampo, long &plErr)
{
    // Zero means that the function is known, as in the other replies to the evaluator; 1 tells it
    // that the name is no function.
    plErr = FunzioniModello::Definita(pvCampo.toString()) ? 0 : 1;
}

void StVendul::mgSimb_GetFuncValore(const QVariant &pvCampo, const QVariant &pvParam, QVariant &pvRitorno, long &plErr,
                                    QString &psDesErr)
{
    FunzioniModello::Calcola(pvCampo.toString(), pvParam, pvRitorno, plErr, psDesErr);
}

void StVendul::mgSimb_EDefinito(const QVariant &pvCampo, long &plErr)
{
    // The evaluator tells two refusals apart: -1234 for field names and for a check that failed,
    // 100 for a plain name that is neither fixed nor a user variable.
    plErr = -1234;
    try {
        const QString nome = pvCampo.toString();
        if (nome.contains(u'.')) {
            if (CampoEsiste(nome))
                plErr = 0;
        } else if (nome.size() >= 2 && nome.at(1) == u'_') {
            // The computed "T_" families count as defined by their prefix alone, so "T_Iva99Xyz"
            // passes here although its member is checked only when the value is read. "C_" names
            // depend on what the last body line stored.
            const QChar prima = nome.at(0).toUpper();
            if (prima == u'T' && (mcCampiTesta.Esiste(nome) || Inizia(nome, u"T_Iva") || Inizia(nome, u"T_ScPa") ||
                                  Inizia(nome, u"T_Scad") || Inizia(nome, u"T_Spesa_")))
                plErr = 0;
            else if (prima == u'C' && mcCampiCorpo.Esiste(nome))
                plErr = 0;
        } else {
            plErr = NomeFisso(nome) || (mgStaMod && mgStaMod->VarUtente().Esiste(nome)) ? 0 : 100;
        }
    } catch (...) {
        plErr = -1234;
    }
}

void StVendul::mgSimb_GetValore(const QVariant &pvCampo, QVariant &pvRitorno, long &plErr, QString &psDesErr)
{
    // The incoming value is the starting answer: a request that fails without writing a result
    // hands it back as text, together with the error code.
    QString ritorno = ValutaEspr::ATesto(pvRitorno);
    int tipo = 0;
    QString ver;
    mgStaMod_GetValore(pvCampo.toString(), ritorno, tipo, ver, plErr, psDesErr);
    // The type found is dropped and the evaluator receives text, for dates and amounts as well.
    pvRitorno = ritorno;
}

bool StVendul::CampoEsiste(const QVariant &pvCampo)
{
    const QString nome = pvCampo.toString();
    const qsizetype punto = nome.indexOf(u'.');
    const QString prefisso = nome.left(punto).toUpper();
    if (prefisso == u"M")
        return true; // any menu parameter
    if ((prefisso != u"T" && prefisso != u"C") || !mgRecDat)
        return false;
    try {
        // Both an empty column name and an exception count as "no such column", so the question
        // itself never raises an error.
        return !mgRecDat->CampoDao(prefisso == u"T" ? msRsCliente : msRsDett, nome.mid(punto + 1)).Name.isEmpty();
    } catch (...) {
        return false;
    }
}

// --- header and footer values ------------------------------------------------------------------

void StVendul::ElabCampiTesta()
{
    msRoutine = QStringLiteral("ElabCampiTesta");
    Metti(mcCampiTesta, QStringLiteral("T_DataDoc"), VbData, otDataRif);
    // The first seven names match the list "valori" below by position, so the two must be changed
    // together; T_IsoPIva is set apart because it has a fallback. Both branches write all eight,
    // since the collection is not emptied and would otherwise keep the previous values.
    const char *const cliente[] = {"T_CliRagSoc", "T_RagSoc2", "T_Indir", "T_CAP", "T_Localita", "T_Pr", "T_Stato", "T_IsoPIva"};
    if (!ClienteInBianco()) {
        Metti(mcCampiTesta, QStringLiteral("T_CodCli"), VbTesto, FunzGen::FormattaConto(osClie, QStringLiteral("conto")));
        const auto leggi = [&](const char *campo) { return CampoCliente(QStringLiteral("PianoConti.") + QLatin1String(campo)); };
        // The full description stands in when the business name is empty; further down the tax
        // code does the same for an empty VAT number.
        QString ragSoc = leggi("RagSoc");
        if (ragSoc.isEmpty())
            ragSoc = leggi("Descrizione");
        const QString valori[] = {ragSoc, leggi("RagSoc2"), leggi("Indirizzo"), leggi("CAP"), leggi("Localita"),
                                  leggi("Pr"), leggi("Stato")};
        for (int i = 0; i < 7; ++i)
            Metti(mcCampiTesta, QLatin1String(cliente[i]), VbTesto, valori[i]);
        QString iso = leggi("PartIva");
        if (iso.isEmpty())
            iso = leggi("CodFisc");
        Metti(mcCampiTesta, QStringLiteral("T_IsoPIva"), VbTesto, iso);
    } else {
        for (const char *n : cliente)
            Metti(mcCampiTesta, QLatin1String(n), VbTesto, QString());
    }

    // The footer calculation: its errors join the job's list, its values are stored all the same.
    scCalcPiedeFat &p = *mgCalcPiedeFat;
    // This must run before anything below it: the totals, the gift flags and the VAT lists are its
    // results. Later the gift total line and the "T_Iva", "T_ScPa" and "T_Spesa_" answers read the
    // same object.
    p.CalcPiedeFat(msUtente);
    if (p.oiNumErrori > 0) {
        miNumErrori = static_cast<short>(miNumErrori + p.oiNumErrori);
        msErrori += p.osErrori;
    }
    const std::pair<const char *, FunzGen::Valuta> totali[] = {
        {"T_TotMerce", p.odTotMerce},         {"T_TotEsente", p.odTotEsente},   {"T_TotSpese", p.odTotSpese},
        {"T_TotImpOmaggi", p.odTotImpOmaggi}, {"T_TotFattura", p.odTotFattura}, {"T_TotImponibile", p.odTotImponibile},
        {"T_TotIva", p.odTotIva},             {"T_Abbuono", p.odAbbuono},       {"T_Acconto", p.odAcconto},
        {"T_Omaggio", p.odTotOmaggi},         {"T_TotPagare", p.odTotPagare}};
    for (const auto &[nome, valore] : totali)
        Metti(mcCampiTesta, QLatin1String(nome), VbValuta, Importo(valore));
    Metti(mcCampiTesta, QStringLiteral("T_DesOmaggio1"), VbTesto, p.obOmaSIvaPres ? DesOmaggioIva : QString());
    Metti(mcCampiTesta, QStringLiteral("T_DesOmaggio2"), VbTesto, p.obOmaTotPres ? DesOmaggioTot : QString());

    // The total in the other currency.
    QString pariDes, pari;
    const double totale = FunzGen::DaValuta(p.odTotFattura);
    // A receipt in Euro shows its total in Lire and one in Lire shows it in Euro. In any other
    // currency both the label and the figure stay empty.
    if (Uguale(osMoneta, gsCodEuro)) {
        pariDes = QStringLiteral("Pari Lire:");
        pari = FunzGen::FormattaConto(QorendaUtil::ConvInLire(totale, false, true, giNumDecLire), gsFmtLire);
        // The mask leaves a zero blank, and a total with no figure beside it reads as missing.
        if (pari.isEmpty())
            pari = QStringLiteral("0");
    } else if (Uguale(osMoneta, gsCodLira)) {
        pariDes = QStringLiteral("Pari Euro:");
        // An amount in Euro shows its decimals, zeros too: the mask's "#" fill would drop them.
        pari = FunzGen::FormatoNumero(QorendaUtil::ConvInEuro(totale, false, true, giNumDecVet[1]), giNumDecVet[1]);
    }
    Metti(mcCampiTesta, QStringLiteral("T_PariEuroLireDes"), VbTesto, pariDes);
    Metti(mcCampiTesta, QStringLiteral("T_PariEuroLire"), VbTesto, pari);
    Metti(mcCampiTesta, QStringLiteral("T_PercScoPag"), VbValuta, Importo(p.odScontoPag));
    Metti(mcCampiTesta, QStringLiteral("T_ApplScoPag"), VbTesto, p.obApplScontoPag ? QStringLiteral("S") : QStringLiteral("N"));

    // The VAT line lists, rebuilt for every copy.
    miNumIva = 0;
    miNumIvaScoPag = 0;
    msIva.clear();
    msIvaScoPag.clear();
    for (const scIva &iva : p.ogIve.ocCollIva) {
        ++miNumIva;
        msIva << iva.osIva;
        // Only codes with a discount base enter the second list, so the two indexes can differ.
        // With codes A and B and a base on B alone, "T_Iva02" and "T_ScPa01" both speak of B.
        if (iva.odBaseScoPagam > 0) {
            ++miNumIvaScoPag;
            msIvaScoPag << iva.osIva;
        }
    }
}

// --- body values ----------------------------------------------------------------------------------

void StVendul::ElabCampiCorpo()
{
    msRoutine = QStringLiteral("ElabCampiCorpo");
    // Types 10 and 11 are the gift total and the closing text, which belong to no row. All the
    // others are built from the current row of the lines.
    if (miTipoCorpo != 10 && miTipoCorpo != 11) {
        // The row lines start from an empty collection of their own: the preset below would
        // only be thrown away.
        ElabCampiCorpoDet();
        return;
    }
    // Emptying comes first, or the closing lines would still carry the quantity and price of the
    // last article printed.
    mcCampiCorpo.Svuota();
    for (const char *n : {"C_UM", "C_FatCon", "C_Qta", "C_ValUnitario", "C_ValTotale", "C_ValLire", "C_ValEuro", "C_RigCodArt",
                          "C_RigUM", "C_RigQta", "C_RigPrz", "C_RigPrzScont", "C_RigSco", "C_RigScoOma", "C_IVA",
                          "C_ScPaAliquota", "C_ScPaImponibile", "C_ScPaSconto"})
        Metti(mcCampiCorpo, QLatin1String(n), VbTesto, QString());
    // This preset suits the gift total line. The closing text overwrites both this amount and the
    // description after it.
    Metti(mcCampiCorpo, QStringLiteral("C_PrzTot"), VbTesto, Importo(mgCalcPiedeFat->odTotOmaggi));
    Metti(mcCampiCorpo, QStringLiteral("C_RigDesArt"), VbTesto, QStringLiteral("Totale omaggio:"));
    if (miTipoCorpo == 10)
        ElabCampiCorpoTotOmaggio();
    else
        ElabCampiCorpoFineCorpo();
}

void StVendul::ElabCampiCorpoTotOmaggio()
{
    msRoutine = QStringLiteral("ElabCampiCorpoTotOmaggio");
    for (const char *n : {"C_RigCodArt", "C_RigUM", "C_RigQta", "C_RigPrz", "C_RigPrzScont", "C_RigSco", "C_RigScoOma",
                          "C_IVA", "C_ScPaAliquota", "C_ScPaImponibile", "C_ScPaSconto"})
        Metti(mcCampiCorpo, QLatin1String(n), VbTesto, QString());
    Metti(mcCampiCorpo, QStringLiteral("C_PrzTot"), VbTesto, Importo(mgCalcPiedeFat->odTotOmaggi));
    Metti(mcCampiCorpo, QStringLiteral("C_RigDesArt"), VbTesto, QStringLiteral("Totale omaggio:"));
}

void StVendul::ElabCampiCorpoFineCorpo()
{
    msRoutine = QStringLiteral("ElabCampiCorpoFineCorpo");
    // Unlike the gift total line, C_PrzTot is blanked as well: otherwise the gift total preset by
    // ElabCampiCorpo would print beside the closing text.
    for (const char *n : {"C_RigCodArt", "C_RigUM", "C_RigQta", "C_RigPrz", "C_RigPrzScont", "C_RigSco", "C_RigScoOma",
                          "C_PrzTot", "C_IVA", "C_ScPaAliquota", "C_ScPaImponibile", "C_ScPaSconto"})
        Metti(mcCampiCorpo, QLatin1String(n), VbTesto, QString());
    Metti(mcCampiCorpo, QStringLiteral("C_RigDesArt"), VbTesto, msDesFineCorpo);
}

void StVendul::ElabCampiCorpoDet()
{
    msRoutine = QStringLiteral("ElabCampiCorpoDet");
    mcCampiCorpo.Svuota();
    // The order is that of Valori::v and of "colonne" further down. All three lists are walked
    // with one index, so a change of order in one must be made in the others.
    static const char *const nomiRiga[] = {"C_FatCon", "C_Qta", "C_ValUnitario", "C_ValTotale", "C_ValLire", "C_ValEuro"};
    if (mgRecDat->Fine(msRsDett) || mgRecDat->Inizio(msRsDett)) {
        // The end-of-body lines come after the last row: there is no row to read.
        Metti(mcCampiCorpo, QStringLiteral("C_UM"), VbTesto, QString());
        for (const char *n : nomiRiga)
            Metti(mcCampiCorpo, QLatin1String(n), VbTesto, QString());
        return;
    }
    const RigaDett riga{*mgRecDat, msRsDett, msTabDett, msTabLiv};
    struct Valori {
        // A copy of one row's values, needed because RigaDett follows the recordset: once the loop
        // has moved on, the earlier row can be compared only through this copy.
        QString articolo, suffisso, um;
        double v[6] = {}; // FatCon, Qta, ValUnitario, ValTotale, ValLire, ValEuro
    };
    const auto leggi = [&] {
        Valori r;
        r.articolo = riga.D("Articolo").toString();
        r.suffisso = riga.Suffisso();
        const bool livello = riga.ConLivello();
        // The table is chosen once for the whole row, so unit, quantity and amounts never come
        // partly from the level and partly from the detail.
        const auto c = [&](const char *n) { return livello ? riga.L(n) : riga.D(n); };
        r.um = c("UM").toString();
        static const char *const colonne[] = {"FatCon", "Qta", "ValUnitario", "ValTotale", "ValLire", "ValEuro"};
        for (int i = 0; i < 6; ++i)
            r.v[i] = FunzGen::ANumero(c(colonne[i]));
        return r;
    };
    // The unit price less the line's discount, which the amount is worked out from; a row
    // written without it (none, or 0 beside an amount) has the unit price.
    const auto scontatoDi = [&](const Valori &r) {
        // Although it takes r, this reads the discounted price from the current row: call it only
        // while the recordset stands on the row r was read from.
        const QVariant scontato = riga.ConLivello() ? riga.L("ValUnitarioScont") : riga.D("ValUnitarioScont");
        // With unit price 10, discounted price 0 and amount 8, the 0 counts as not written and the
        // result is 10. With amount 0 as well, the 0 is kept as the true price.
        const bool senza = FunzGen::Vuoto(scontato, FunzGen::TvTesto) || (FunzGen::ANumero(scontato) == 0 && r.v[3] != 0);
        return senza ? r.v[2] : FunzGen::ANumero(scontato);
    };
    // What a printed article line shows besides its code, quantity and amount.
    const auto aspetto = [&](const Valori &r) {
        // Prices are compared as text with 15 significant digits, so a difference that is only
        // binary noise, such as 0.1 + 0.2 against 0.3, does not keep two rows apart. The codes are
        // put in upper case because the lists are compared exactly.
        return QStringList{r.um,
                           QString::number(r.v[2], 'g', 15),
                           QString::number(scontatoDi(r), 'g', 15),
                           riga.D("ScontoTot").toString().trimmed(),
                           riga.D("Omaggio").toString().trimmed().toUpper(),
                           riga.D("Iva").toString().trimmed().toUpper()};
    };
    Valori r = leggi();
    // Only the article line (type 1) may merge, because merging moves the recordset forward. A
    // note or long description line that did so would skip rows not yet printed.
    if (obRaggrArtr && miTipoCorpo == 1 && riga.Raggruppabile()) {
        // Equal articles one after the other become one line: quantity and amounts summed, the
        // rest from the last row merged, where the recordset stays. Only rows that print alike
        // (price, discount, net price) merge, and only while the merged line still reads
        // quantity × net price = amount: a customer checks the line by that.
        const QStringList come = aspetto(r);
        const Decimale netto(scontatoDi(r));
        const int dec = oiNumDecMon;
        // With net price 0.125 and two rows of quantity 1 and amount 0.13, the sum is 0.26 but 2 ×
        // 0.125 is 0.25, so they stay apart. Quantities 2 and 3 at 8.00 with amounts 16 and 24
        // give 40 both ways and merge.
        const auto torna = [&](double qta, double importo) {
            return (Decimale(qta) * netto).Arrotondato(-dec) == Decimale(importo).Arrotondato(-dec);
        };
        // Quantity, total, Lire and Euro amounts, in this order. The conversion factor and the
        // unit price are not summed.
        double somme[4] = {r.v[1], r.v[3], r.v[4], r.v[5]};
        for (;;) {
            // The loop steps forward first and goes back when the new row does not belong, so it
            // ends on the last row merged and the next line starts right after it.
            mgRecDat->Successivo(msRsDett);
            if (mgRecDat->Fine(msRsDett)) {
                // Past the end there is no current row to read; going back to the last one keeps
                // the later reads through "riga" valid.
                mgRecDat->Ultimo(msRsDett);
                break;
            }
            // These tests need no amounts, so they come before the whole row is read. Only article
            // rows, type A, can be added to the line.
            if (!Uguale(riga.Suffisso(), r.suffisso) || !Uguale(riga.D("Articolo").toString(), r.articolo) ||
                !Uguale(riga.D("TipoRiga").toString(), QStringLiteral("A")) || !riga.Raggruppabile()) {
                mgRecDat->Precedente(msRsDett);
                break;
            }
            const Valori prossima = leggi();
            // The check uses the sums as they would become, before anything is added, so a refused
            // row leaves the totals untouched.
            if (aspetto(prossima) != come || !torna(somme[0] + prossima.v[1], somme[1] + prossima.v[3])) {
                mgRecDat->Precedente(msRsDett);
                break;
            }
            // Here r still holds one row's own figures, which are what gets added; the sums go
            // into it only after the loop. Quantities 2, 3 and 1 take somme[0] from 2 to 5 to 6,
            // and then r.v[1] becomes 6.
            r = prossima;
            somme[0] += r.v[1];
            somme[1] += r.v[3];
            somme[2] += r.v[4];
            somme[3] += r.v[5];
        }
        r.v[1] = somme[0];
        r.v[3] = somme[1];
        r.v[4] = somme[2];
        r.v[5] = somme[3];
    }
    Metti(mcCampiCorpo, QStringLiteral("C_UM"), VbTesto, r.um);
    for (int i = 0; i < 6; ++i)
        Metti(mcCampiCorpo, QLatin1String(nomiRiga[i]), VbDoppio, r.v[i]);

    // Text lines put their note or description in the article's description column and blank the
    // other "C_Rig" columns, the amount and the VAT code. Empty text is stored rather than 0, so
    // no figure prints beside a note.
    const auto vuoti = [&](const QString &descrizione) {
        Metti(mcCampiCorpo, QStringLiteral("C_RigCodArt"), VbTesto, QString());
        Metti(mcCampiCorpo, QStringLiteral("C_RigDesArt"), VbTesto, descrizione);
        for (const char *n :
             {"C_RigUM", "C_RigQta", "C_RigPrz", "C_RigPrzScont", "C_RigSco", "C_RigScoOma", "C_PrzTot", "C_IVA"})
            Metti(mcCampiCorpo, QLatin1String(n), VbTesto, QString());
    };
    const QString tipoRiga = riga.D("TipoRiga").toString();
    // Types 0, 2 and 3 print the note above, the note below and the long description. They leave
    // here, so C_ValUnitarioScorp is stored for the article line only.
    switch (miTipoCorpo) {
    case 0:
        return vuoti(riga.D("NotaSopra").toString());
    case 2:
        return vuoti(riga.D("NotaSotto").toString());
    case 3:
        return vuoti(riga.T("Articoli.DesLunga").toString());
    case 1:
        break;
    default:
        return; // end-of-body lines: the row values only
    }
    Metti(mcCampiCorpo, QStringLiteral("C_RigCodArt"), VbTesto, r.articolo + r.suffisso);
    // A row of type M prints the description written on the row itself; the others print that of
    // the article record.
    Metti(mcCampiCorpo, QStringLiteral("C_RigDesArt"), VbTesto,
          Uguale(tipoRiga, QStringLiteral("M")) ? riga.D("Descrizione").toString()
                                                 : riga.T("Articoli.Descrizione").toString());
    Metti(mcCampiCorpo, QStringLiteral("C_RigUM"), VbTesto, r.um);
    Metti(mcCampiCorpo, QStringLiteral("C_RigQta"), VbDoppio, r.v[1]);
    // The price without VAT differs from the unit price only when prices are marked as including
    // VAT and the VAT type is 0 or 1; otherwise there is nothing to take out and the two are
    // equal.
    double netto = r.v[2];
    const QString tipoIva = riga.T("TabIva.TipoIva").toString();
    if ((tipoIva == u"0" || tipoIva == u"1") && Uguale(osPrezziIvati, QStringLiteral("S")))
        netto = QorendaUtil::ScorporaIva(r.v[2], FunzGen::ANumero(riga.T("TabIva.Aliquota")), oiNumDecMonGes);
    Metti(mcCampiCorpo, QStringLiteral("C_ValUnitarioScorp"), VbDoppio, netto);
    Metti(mcCampiCorpo, QStringLiteral("C_RigPrz"), VbDoppio, r.v[2]);
    // The recordset still stands on the row r comes from, after a merge too, so the discounted
    // price read here belongs to it.
    Metti(mcCampiCorpo, QStringLiteral("C_RigPrzScont"), VbDoppio, scontatoDi(r));
    const QString sconto = riga.D("ScontoTot").toString();
    Metti(mcCampiCorpo, QStringLiteral("C_RigSco"), VbTesto, sconto);
    const QString omaggio = riga.D("Omaggio").toString();
    Metti(mcCampiCorpo, QStringLiteral("C_RigScoOma"), VbTesto,
          Uguale(omaggio, QStringLiteral("N"))   ? sconto
          : Uguale(omaggio, QStringLiteral("I")) ? QStringLiteral("omaggio**")
                                                 : QStringLiteral("omaggio *"));
    Metti(mcCampiCorpo, QStringLiteral("C_PrzTot"), VbDoppio, r.v[3]);
    Metti(mcCampiCorpo, QStringLiteral("C_IVA"), VbTesto, riga.D("Iva").toString());
}

void StVendul::CtrlRigaDett()
{
    // Both checks read the current row, so the recordset must stand on one. They only add to the
    // list of errors and do not stop the print.
    const RigaDett riga{*mgRecDat, msRsDett, msTabDett, msTabLiv};
    const QString prefisso = QStringLiteral("Vendulino riga dettaglio:");
    if (riga.T("Articoli.Articolo").toString().isEmpty())
        AggErrore(0, prefisso + QStringLiteral(" manca negli Articoli di Magazzino il codice ") + riga.D("Articolo").toString());
    const QString iva = riga.D("Iva").toString();
    // A row with no VAT code is accepted; only a code that is written but has no match in the VAT
    // table is reported.
    if (!FunzGen::Vuoto(iva) && riga.T("TabIva.Iva").toString().isEmpty())
        AggErrore(0, prefisso + QStringLiteral(" manca nella tabella IVA il codice ") + iva);
}

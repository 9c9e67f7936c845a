/*
 * Sums one user's work-table rows into VAT lines and, inside them, sales accounts, then derives
 * taxable amounts, VAT, gifts and the amount to pay. CalcPiedeFat is the entry: it clears the
 * previous results and runs Esegui, which opens the joined query, has LeggiDettagli feed
 * SommaRiga, and then calls CalcIva and CalcTotali in that order, because the totals read what
 * CalcIva stored on the VAT lines. The collected amounts live in ogIve. A failure becomes text in
 * osErrori, tagged with the step held in msPasso, so the results may be partial when oiNumErrori
 * is not 0.
 */
#include "vat/scCalcPiedeFat.h"

#include "common/FunVarie.h"
#include "common/Globali.h"
#include "platform/errori/ErroreCorrente.h"
#include "platform/errori/ErroreRT.h"
#include "platform/dati/GestDb.h"
#include "platform/dati/RecDat.h"
#include "platform/testo/Variante.h"
#include "pricing/QorendaUtil.h"
#include "common/ParametriMenu.h"

#include <limits>

using FunzGen::Valuta;

namespace {

// A work-table name outside the program's own list.
constexpr long ErrTabellaNonAmmessa = 3078;
// Messages written out in full; the next one adds only a row of dots, and later ones are just
// counted.
constexpr int MaxRigheErrore = 30;

// AggErrore quotes the step held in msPasso, so a phase sets its name before doing work that can
// fail.
const QString PassoTestata = QStringLiteral("Lettura testata");
const QString PassoDettagli = QStringLiteral("Lettura Dettagli Normali");
const QString PassoScontoPag = QStringLiteral("Calcolo sconto pagamento");
const QString PassoIva = QStringLiteral("Calcolo IVA");
const QString PassoSpese = QStringLiteral("Ripartizione IVA spese");
const QString PassoTotali = QStringLiteral("Calcolo totali");
const QString PassoFinale = QStringLiteral("Parte finale");

// Ignores case and outer blanks of the first argument only, so the second must be passed already
// trimmed.
bool Uguale(const QString &a, const char *b) { return a.trimmed().compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// The net of a gross amount and the VAT of an amount, at the VAT line's rate and the
// document's decimals, by the project's amount routines.
Valuta Netto(Valuta pdLordo, Valuta pdAliquota, int piNumDec)
{
    return FunzGen::AValuta(
        QorendaUtil::ScorporaIva(FunzGen::DaValuta(pdLordo), FunzGen::DaValuta(pdAliquota), piNumDec));
}

// Stays a double so that CalcIva can compare it directly; callers that store it convert it with
// AValuta.
double IvaDi(Valuta pdImporto, Valuta pdAliquota, int piNumDec)
{
    return QorendaUtil::CalcImportoIva(FunzGen::DaValuta(pdImporto), FunzGen::DaValuta(pdAliquota), piNumDec);
}

// The value to tax of a VAT line or an account (A), and with the total gifts (A+). The
// expense terms follow the price mode: with VAT or net of VAT.
Valuta DaTassare(const ImportiIva &x, bool pbIvati)
{
    const Valuta spese = pbIvati ? x.odSValIvSpese : x.odSValSpese;
    const Valuta spesePerSco = pbIvati ? x.odSValIvSpesePerSco : x.odSValSpesePerSco;
    // Each discountable amount (PerSco) enters less its own share of the payment discount. Total
    // gifts are left out here, and DaTassareConOmaggi adds them.
    return x.odSVal + spese + (x.odSValPerSco - x.odScoPagam) + x.odSValOmaggio
           + (x.odSValOmaggioPerSco - x.odScoPagamOmaggio) + (spesePerSco - x.odScoPagamSpese);
}

Valuta DaTassareConOmaggi(const ImportiIva &x, bool pbIvati) { return DaTassare(x, pbIvati) + x.odSValOmaggioT; }

// Taxable amount, VAT and gift split of a VAT line or of one of its accounts (always at the
// VAT line's rate and exempt flag). An exempt account is treated like its line: it takes its
// total gifts too, so the remainder below only carries rounding.
void CalcolaImporti(ImportiIva &x, bool pbEsente, bool pbIvati, Valuta pdAliquota, int piNumDec)
{
    if (pbEsente) {
        // The expenses are taken net of VAT here even when the document's prices include it.
        x.odImpon = DaTassareConOmaggi(x, false);
        x.odImpos = 0;
        x.odTotImpoImpos = x.odImpon;
        x.odImpOmaggioT = x.odSValOmaggioT;
        x.odIvaOmaggioT = 0;
    } else if (pbIvati) {
        // The gross total is the fixed point: the net is extracted from it and the VAT is the
        // difference, so the two always add back to the total. At 22%, 122.00 gives 100.00 and
        // 22.00.
        x.odTotImpoImpos = DaTassareConOmaggi(x, true);
        x.odImpon = Netto(x.odTotImpoImpos, pdAliquota, piNumDec);
        x.odImpos = x.odTotImpoImpos - x.odImpon;
        x.odImpOmaggioT = Netto(x.odSValOmaggioT, pdAliquota, piNumDec);
        x.odIvaOmaggioT = x.odSValOmaggioT - x.odImpOmaggioT;
    } else {
        // Here the net is the fixed point and the VAT is computed on it: 100.00 at 22% gives 22.00
        // and a total of 122.00.
        x.odImpon = DaTassareConOmaggi(x, false);
        x.odImpos = FunzGen::AValuta(IvaDi(x.odImpon, pdAliquota, piNumDec));
        x.odTotImpoImpos = x.odImpon + x.odImpos;
        x.odIvaOmaggioT = FunzGen::AValuta(IvaDi(x.odSValOmaggioT, pdAliquota, piNumDec));
        x.odImpOmaggioT = x.odSValOmaggioT;
    }
}

// The VAT kinds of exempt codes.
bool TipoEsente(const QString &psTipo)
{
    // A blank or unknown kind is not exempt, so its amounts go to the taxable total.
    const QString t = psTipo.trimmed();
    return t == u"2" || t == u"3" || t == u"4" || t == u"5";
}

// The table name as the program's own list spells it; any other name is refused before it
// can reach an SQL text.
QString TabellaAmmessa(const QString &psNome, const QString &psAmmessa)
{
    // An empty allowed name matches nothing, not even a blank request.
    if (!psAmmessa.isEmpty() && psNome.trimmed().compare(psAmmessa, Qt::CaseInsensitive) == 0)
        return psAmmessa;
    throw ErroreRT(ErrTabellaNonAmmessa, QStringLiteral("Tabella di lavoro non ammessa: ") + psNome);
}

} // namespace

scCalcPiedeFat::scCalcPiedeFat() = default;
scCalcPiedeFat::~scCalcPiedeFat() = default;

// Clears results only. The inputs, such as odAbbuono, odAcconto, oiNumDec, osPrezziIvati and the
// table names, keep their values and must be set before CalcPiedeFat. CalcTotali relies on this
// reset, since it adds to odTotOmaggi without zeroing it.
void scCalcPiedeFat::AzzeraVarPiede()
{
    ogIve.Clear();
    odTotMerce = 0;
    odTotEsente = 0;
    odTotEsenteAppBol = 0;
    odTotSpese = 0;
    odTotFattura = 0;
    odTotIva = 0;
    odTotOmaggi = 0;
    odTotPagare = 0;
    odTotImponibile = 0;
    odTotImpOmaggi = 0;
    odScontoPag = 0;
    obFattEsente = false;
    obApplScontoPag = false;
    obOmaSIvaPres = false;
    obOmaTotPres = false;
    osErrori.clear();
    osScontoPag.clear();
    oiNumErrori = 0;
    ogSpese.Svuota();
    ogSpesePerc.Svuota();
}

void scCalcPiedeFat::CalcPiedeFat(const QString &psUtente)
{
    try {
        AzzeraVarPiede();
        msUtente = psUtente;
        Esegui();
    } catch (...) {
        // Must be read inside the handler, while the exception is still the current one. The inner
        // try keeps a failure in recording the error from skipping the clean-up below.
        const ErroreCorrente e = ErroreCorrente::Leggi();
        try {
            AggErrore(e.Numero, e.Descrizione);
        } catch (...) {
        }
    }
    // The clean-up runs whatever happened before; its own failures are of no interest.
    msPasso.clear();
    // Esegui may have stopped before creating mRd or opening the recordset, hence the checks. An
    // empty document also leaves its recordset to be closed here.
    try {
        if (mRd && !msHandle.isEmpty() && mRd->Aperto(msHandle))
            mRd->Chiudi(msHandle);
    } catch (...) {
    }
    msHandle.clear();
    mRd.reset();
}

void scCalcPiedeFat::Esegui()
{
    msPasso = PassoTestata;
    mbGesLivelli = Uguale(QorendaUtil::LeggiParMenu(QStringLiteral("Mag.GesTaglie")).toString(), "S");
    // Group, mastro and account joined in the same order as the query's Conto column, so rows
    // falling back to this default share the key of rows that name the same account.
    msContoVen = QorendaUtil::LeggiParMenu(QStringLiteral("CauCon.GruppoVen")).toString()
                 + QorendaUtil::LeggiParMenu(QStringLiteral("CauCon.MastroVen")).toString()
                 + QorendaUtil::LeggiParMenu(QStringLiteral("CauCon.ContoVen")).toString();

    // Reduced to exactly "S" or "N" because CalcIva and CalcTotali compare it without trimming or
    // ignoring case.
    osPrezziIvati = Uguale(osPrezziIvati, "S") ? QStringLiteral("S") : QStringLiteral("N");
    osScontoPag.clear();
    odScontoPag = 0;

    msPasso = PassoDettagli;
    // The detail table is compulsory, a blank name being refused; the level table may be blank,
    // and then no level rows are read.
    msTabDett = TabellaAmmessa(osTabDett, gsTabDett);
    msTabLiv = FunzGen::Vuoto(osTabLiv) ? QString() : TabellaAmmessa(osTabLiv, gsTabLiv);
    mbConLivelli = !msTabLiv.isEmpty() && mbGesLivelli;
    mRd = std::make_unique<RecDat>();
    msHandle = mRd->Apri(goDbase, gsNomeDb, QString(), PrepSqlDett(), false, RecDat::Snapshot);
    if (mRd->Vuoto(msHandle)) {
        if (obErrNoDett)
            AggErrore(0, QStringLiteral("Documento senza dettagli"));
        // Returns before any total is computed, so odTotPagare stays 0 and neither abbuono nor
        // acconto is subtracted.
        return;
    }
    LeggiDettagli();

    CalcScontoPag(osPrezziIvati, oiNumDec);
    CalcIva(osPrezziIvati, oiNumDec);

    msPasso = PassoSpese;
    // One line that is not exempt is enough to clear the flag; with no VAT lines at all it stays
    // true.
    obFattEsente = true;
    for (const scIva &riga : ogIve.ocCollIva) {
        if (!riga.obIvaEsente) {
            obFattEsente = false;
            break;
        }
    }

    CalcTotali();

    msPasso = PassoFinale;
    // Gifts are inside odTotFattura and come off here. With net prices at 22%, goods of 100.00, an
    // "I" gift of 50.00 and an "S" gift of 10.00 give an invoice of 195.20 and gifts of 62.20, so
    // 133.00 is left to pay: the VAT on the "I" gift is still charged.
    odTotPagare = odTotFattura - odAbbuono - odAcconto - odTotOmaggi;
}

// Reads whatever it needs of a row before moving the cursor, because the level loop leaves it on
// the first row of the next line.
void scCalcPiedeFat::LeggiDettagli()
{
    RecDat &rd = *mRd;
    const QString &h = msHandle;
    const QString t = msTabDett + u'.';
    const QString l = msTabLiv + u'.';
    auto testo = [&](const QString &campo) { return rd.LeggiCampo(h, campo).toString(); };
    auto importo = [&](const QString &campo) {
        return FunzGen::AValuta(rd.LeggiCampo(h, campo, QVariant(), TipoCampo::Valuta));
    };

    while (!rd.Fine(h)) {
        const QString tipoRiga = testo(t + QStringLiteral("TipoRiga"));
        if (!Uguale(tipoRiga, "A") && !Uguale(tipoRiga, "M")) {
            rd.Successivo(h);
            continue;
        }
        QString omaggio = testo(t + QStringLiteral("Omaggio")).trimmed().toUpper();
        if (omaggio.isEmpty())
            omaggio = QStringLiteral("N");
        if (omaggio == u"I")
            obOmaSIvaPres = true;
        else if (omaggio == u"S")
            obOmaTotPres = true;
        QString conto = testo(QStringLiteral("Conto"));
        if (FunzGen::Vuoto(conto))
            conto = msContoVen;
        const QString iva = testo(t + QStringLiteral("Iva"));
        // The left join gives a null TabIva.Iva when the code has no row there, which is how an
        // unknown code is told from a known one.
        const bool ivaTrovata = !FunzGen::Vuoto(iva) && !Variante::IsNull(rd.ValoreGrezzo(h, QStringLiteral("TabIva.Iva")));
        const QString descrizione = testo(QStringLiteral("TabIva.DescrizioneBreve"));
        const QString tipoIva = testo(QStringLiteral("TabIva.TipoIva"));
        const Valuta aliquota = FunzGen::AValuta(rd.LeggiCampo(h, QStringLiteral("TabIva.Aliquota")));

        // A line with level rows comes once per level row: it counts once, as the sum of its
        // level rows that name a level, or as its own value when none does.
        Valuta valore = importo(t + QStringLiteral("ValTotale"));
        // Example: a line of 30.00 with level rows of 10.00 and 20.00 comes back as two rows, both
        // carrying 30.00; it counts as 30.00, not 60.00. The loop needs the rows of one RigLiv to
        // be adjacent, which the query's ordering provides.
        if (mbConLivelli) {
            const qlonglong rigLiv = rd.LeggiCampo(h, t + QStringLiteral("RigLiv")).toLongLong();
            Valuta livelli = 0;
            bool conLivello = false;
            do {
                if (!FunzGen::Vuoto(rd.LeggiCampo(h, l + QStringLiteral("Livello1")))) {
                    livelli += importo(l + QStringLiteral("ValTotale"));
                    conLivello = true;
                }
                rd.Successivo(h);
            } while (!rd.Fine(h) && rd.LeggiCampo(h, t + QStringLiteral("RigLiv")).toLongLong() == rigLiv);
            if (conLivello)
                valore = livelli;
        } else {
            rd.Successivo(h);
        }
        SommaRiga(iva, conto, omaggio, valore, ivaTrovata, descrizione, tipoIva, aliquota);
    }
}

void scCalcPiedeFat::SommaRiga(const QString &psIva, const QString &psConto, const QString &psOmaggio,
                               Valuta pdValore, bool pbIvaTrovata, const QString &psDescrizione,
                               const QString &psTipoIva, Valuta pdAliquota)
{
    // Description, kind and rate come from the first row met with the code; later rows only add
    // amounts. An unknown code is therefore reported once, not once per row.
    if (!ogIve.obEsiste(psIva)) {
        ogIve.AddIva(psIva);
        scIva &nuova = ogIve.ogIva(psIva);
        nuova.osDescrizione = psDescrizione;
        nuova.osTipoIva = psTipoIva;
        nuova.odAliquota = pdAliquota;
        nuova.obIvaEsente = TipoEsente(psTipoIva);
        // Summed all the same, so that the totals still hold the row; the print shows why its
        // VAT line has no rate.
        if (!pbIvaTrovata)
            AggErrore(0, QStringLiteral("Codice IVA inesistente: ") + psIva);
    }
    scIva &riga = ogIve.ogIva(psIva);
    if (!riga.obCPEsiste(psConto))
        riga.AddControP(psConto, QString(), QString());
    scControP &conto = riga.ogControp(psConto);

    // One member pointer picks the amount, so the VAT line and its account receive the same value
    // in the same field and stay in step. Gift "I" and gift "S" have fields of their own; any
    // other code is an ordinary sale.
    Valuta ImportiIva::*campo = &ImportiIva::odSVal;
    if (psOmaggio == u"I")
        campo = &ImportiIva::odSValOmaggio;
    else if (psOmaggio == u"S")
        campo = &ImportiIva::odSValOmaggioT;
    riga.*campo += pdValore;
    conto.*campo += pdValore;
    // Goods value excludes gifts, so odMerce can be lower than the amount taxed.
    if (psOmaggio == u"N") {
        riga.odMerce += pdValore;
        conto.odMerce += pdValore;
    }
}

void scCalcPiedeFat::CalcScontoPag(const QString &, int)
{
    obApplScontoPag = false;
    if (odScontoPag == 0)
        return;
    // No payment discount is ever applied on a receipt: the run sets the percentage to 0.
    msPasso = PassoScontoPag;
}

void scCalcPiedeFat::CalcIva(const QString &psPrezziIvati, int piNumDec)
{
    msPasso = PassoIva;
    odTotIva = 0;
    const bool ivati = psPrezziIvati == u"S";
    for (scIva &riga : ogIve.ocCollIva) {
        riga.obForzato = false;
        CalcolaImporti(riga, riga.obIvaEsente, ivati, riga.odAliquota, piNumDec);
        if (!riga.obIvaEsente) {
            if (ivati) {
                // Flags VAT obtained by difference that the rate does not reproduce. Rounding to
                // the nearest cent, 10.01 at 22% gives a net of 8.20 and VAT of 1.81, while 22% of
                // 8.20 is 1.80.
                const double ricalcolata = IvaDi(riga.odImpon, riga.odAliquota, piNumDec);
                if (FunVarie::ConfrontaValori(ricalcolata, FunzGen::DaValuta(riga.odImpos), -8) != 0)
                    riga.obForzato = true;
            }
            odTotIva += riga.odImpos;
        }
        const Valuta spesePerSco = ivati ? riga.odSValIvSpesePerSco : riga.odSValSpesePerSco;
        riga.odBaseScoPagam = riga.odSValPerSco + spesePerSco + riga.odSValOmaggioPerSco;
        riga.odTotScoPagam = riga.odScoPagam + riga.odScoPagamOmaggio + riga.odScoPagamSpese;

        // The accounts, each on its own values; every rounding difference from the VAT line
        // goes to the last account, so the accounts always add up to their line.
        Valuta totImpon = 0, totImpos = 0, primaImpon = 0, primaImpos = 0;
        const scControP *ultimo = nullptr;
        for (scControP &conto : riga.ocCollControPte) {
            CalcolaImporti(conto, riga.obIvaEsente, ivati, riga.odAliquota, piNumDec);
            // Holds the sum of the accounts before the current one, so after the loop it excludes
            // exactly the last account.
            primaImpon = totImpon;
            primaImpos = totImpos;
            totImpon += conto.odImpon;
            totImpos += conto.odImpos;
            ultimo = &conto;
        }
        if (!ultimo)
            continue;
        const QString chiave = ultimo->osConto;
        // The last account gets the line's amount less the others. Two accounts of 10.01 gross at
        // 22% give 8.20 and 1.81 each, but their line of 20.02 gives 16.41 and 3.61, so the last
        // one becomes 8.21 and 1.80.
        if (totImpon != riga.odImpon)
            riga.odCPImpon(chiave, true, QString(), QString(), riga.odImpon - primaImpon);
        if (totImpos != riga.odImpos)
            riga.odCPImpos(chiave, true, QString(), QString(), riga.odImpos - primaImpos);
        // Computed again after the corrections above, since either part may have changed.
        riga.odCPTotImpoImpos(chiave, true, QString(), QString(),
                              riga.odCPImpon(chiave, true, QString(), QString())
                                  + riga.odCPImpos(chiave, true, QString(), QString()));
    }
}

void scCalcPiedeFat::CalcTotali()
{
    msPasso = PassoTotali;
    odTotMerce = 0;
    odTotEsente = 0;
    odTotEsenteAppBol = 0;
    odTotImponibile = 0;
    odTotImpOmaggi = 0;
    const bool ivati = osPrezziIvati == u"S";
    for (const scIva &riga : ogIve.ocCollIva) {
        const Valuta omaggiIva = riga.odSValOmaggio + (riga.odSValOmaggioPerSco - riga.odScoPagamOmaggio);
        // With VAT-inclusive prices the "I" gifts are brought to net, so that only their taxable
        // part is deducted and their VAT stays due.
        const Valuta omaggi = ivati ? Netto(omaggiIva, riga.odAliquota, oiNumDec) : omaggiIva;
        odTotMerce += ivati ? Netto(riga.odMerce, riga.odAliquota, oiNumDec) : riga.odMerce;
        // An "S" gift is deducted with its VAT, the customer paying nothing for it.
        odTotOmaggi += omaggi + riga.odImpOmaggioT + riga.odIvaOmaggioT;
        if (riga.obIvaEsente) {
            odTotEsente += riga.odImpon;
        } else {
            odTotImpOmaggi += omaggi;
            odTotImponibile += riga.odImpon;
        }
    }
    // Exempt amounts are kept out of odTotImponibile and odTotIva, so they are added here once.
    odTotFattura = odTotImponibile + odTotIva + odTotEsente;
}

QString scCalcPiedeFat::PrepSqlDett()
{
    const QString &t = msTabDett;
    const QString &l = msTabLiv;
    // Joining with a NULL gives NULL in SQL; without COALESCE one missing part would lose the
    // whole account.
    const QString conto = QStringLiteral("COALESCE(%1.GruppoVen, '') || COALESCE(%1.MastroVen, '') || "
                                         "COALESCE(%1.ContoVen, '')")
                              .arg(t);
    const QString utente = FunzGen::LetteraleSql(msUtente);
    // Rows without a VAT code first on every engine, then by code and account.
    QString ordine = QStringLiteral(" ORDER BY CASE WHEN %1.Iva IS NULL THEN 0 ELSE 1 END, %1.Iva, ").arg(t) + conto;
    QString sql;
    if (mbConLivelli) {
        // Row kinds are filtered in the query only here; without levels LeggiDettagli skips the
        // other kinds itself. The values go through a single arg call, so a "%1" inside the user
        // name is not replaced in turn.
        sql = QStringLiteral("SELECT %1.*, %3 AS Conto, %2.*, TabIva.* FROM %1 LEFT JOIN TabIva ON %1.Iva = TabIva.Iva "
                             "LEFT JOIN %2 ON %1.RigLiv = %2.RigLiv AND %1.Utente = %2.Utente "
                             "WHERE %1.Utente = %4 AND (%1.TipoRiga = %5 OR %1.TipoRiga = %6)")
                  .arg(t, l, conto, utente, FunzGen::LetteraleSql(QStringLiteral("M")),
                       FunzGen::LetteraleSql(QStringLiteral("A")));
        // The level rows of one line together, so that the line counts once.
        ordine += QStringLiteral(", %1.RigLiv").arg(t);
    } else {
        sql = QStringLiteral("SELECT %1.*, %2 AS Conto, TabIva.* FROM %1 LEFT JOIN TabIva ON %1.Iva = TabIva.Iva "
                             "WHERE %1.Utente = %3")
                  .arg(t, conto, utente);
    }
    return sql + ordine;
}

void scCalcPiedeFat::AggErrore(long plNumero, const QString &psDescrizione)
{
    if (oiNumErrori < MaxRigheErrore) {
        osErrori += QStringLiteral("Errore n°") + QString::number(FunzGen::CodErrore(plNumero)) + QStringLiteral(" : ")
                    + psDescrizione + QStringLiteral(" in ") + QStringLiteral(" CalcPiedeFat (") + msPasso
                    + QStringLiteral(") ") + QStringLiteral("\r\n");
    } else if (oiNumErrori == MaxRigheErrore) {
        osErrori += QStringLiteral("..............");
    }
    // Stops at 32767 instead of overflowing.
    if (oiNumErrori < std::numeric_limits<qint16>::max())
        ++oiNumErrori;
}

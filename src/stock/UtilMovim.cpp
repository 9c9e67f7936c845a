/*
 * Posts warehouse movements to the stock and cost tables and takes them back. AggMovimento drives
 * a whole movement: it unposts or clears the old lines, then moves the staged ones (the "App"
 * tables) into the final tables, level rows before detail lines. AggRighe and DisaggRighe share
 * one line loop, which gives each line its own transaction and retries conflicts. Inside it
 * AggProgrRiga loads the line's figures into the shared md variables, updates the stock rows and
 * then the costs, which need the stock change just computed. Price-list failures are queued until
 * the line is committed.
 */
#include "stock/UtilMovim.h"

#include "common/AvvisoAttesa.h"
#include "common/ComLock.h"
#include "common/FunVarie.h"
#include "common/Globali.h"
#include "common/UtilAggNoMov.h"
#include "common/ParametriMenu.h"
#include "common/frmErrAggMov.h"
#include "common/frmInElab.h"
#include "common/frmMsgCom.h"
#include "platform/dati/AttesaBlocchi.h"
#include "platform/errori/CodiciErrore.h"
#include "platform/errori/ErroreCorrente.h"
#include "platform/finestre/Avanzamento.h"
#include "platform/errori/ErroreRT.h"
#include "platform/testo/Decimale.h"
#include "platform/testo/FunzGen.h"
#include "platform/dati/GestDb.h"
#include "platform/testo/Variante.h"
#include "platform/dati/RecDat.h"
#include "pricing/QorendaUtil.h"
#include "common/utilprg.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <optional>
#include <utility>

namespace UtilMovim {

namespace {

const QString Sorgente = QStringLiteral("UtilMovim");

// "D" in either case means a detail line; any other text is handled as a level row.
bool Dettaglio(const QString &psTipo) { return psTipo.compare(QLatin1String("D"), Qt::CaseInsensitive) == 0; }

// A movement's line table as its own code names it; anything else is refused before it can
// reach a statement.
QString TabellaRighe(const QString &nome, const QStringList &ammesse)
{
    // The name returned is the one in the list, not the caller's, so the text that goes into a
    // statement is one of the constants written here.
    for (const QString &t : ammesse)
        if (nome.compare(t, Qt::CaseInsensitive) == 0)
            return t;
    throw ErroreRT(3078, QStringLiteral("Tabella '%1' non prevista per le righe di movimento.").arg(nome), Sorgente);
}

// Takes the posted table or its staged twin. TotRigheMov builds the name from a suffix, so a
// suffix other than empty or "App" ends in error 3078.
QString TabDett(const QString &nome)
{
    return TabellaRighe(nome, {QStringLiteral("MovMagDett"), QStringLiteral("MovMagDettApp")});
}

QString TabLiv(const QString &nome)
{
    return TabellaRighe(nome, {QStringLiteral("MovMagLiv"), QStringLiteral("MovMagLivApp")});
}

QString Lit(const QVariant &v, int tipo) { return FunzGen::LetteraleSql(v, tipo); }

// A header value shown as text: dates as the cashier reads them.
QString ComeTesto(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (v.metaType().id() == QMetaType::QDateTime) {
        // A time of exactly midnight is taken as no time and left out.
        const QDateTime dt = v.toDateTime();
        return dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("dd/MM/yyyy"))
                                        : dt.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    }
    // Fifteen significant digits hide the binary remainder of a double: 0.1 + 0.2 shows as 0.3,
    // not 0.30000000000000004.
    if (v.metaType().id() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

// A level row has no article of its own: its detail line's, joined in under that table's name.
QString TabellaArticolo(const QString &psTabRiga)
{
    if (psTabRiga.compare(QLatin1String("MovMagLiv"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("MovMagDett");
    if (psTabRiga.compare(QLatin1String("MovMagLivApp"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("MovMagDettApp");
    // A name other than the two level tables comes back unchanged, so a detail line is read for
    // the article under its own table's name.
    return psTabRiga;
}

// The recordsets used here come from joins, where two tables can have a column of the same name
// (MagCausale is in both the header and the reason), so fields are asked for as Table.Column.
QString Campo(const QString &tabella, const char *campo) { return tabella + QLatin1Char('.') + QLatin1String(campo); }

// Currency operators read during a line pass: every line of a movement has the movement's
// currency and no pass writes a currency, so one read serves the whole pass.
struct OperatoriMoneta {
    // Counts the passes now running rather than flagging one, so that a pass started inside
    // another does not empty the map its outer pass still uses.
    int passate = 0;
    QHash<QString, QString> letti;
};

OperatoriMoneta &Operatori()
{
    static OperatoriMoneta o;
    return o;
}

// While a pass runs, its currency operators are kept.
struct DurataPassata {
    DurataPassata() { ++Operatori().passate; }
    ~DurataPassata()
    {
        // Only the last pass to end clears the map: with two nested passes the count goes 2, 1 and
        // the entries stay; at 0 they go, and the next pass reads the currencies afresh.
        if (--Operatori().passate == 0)
            Operatori().letti.clear();
    }
    // A copy would lower the counter once more than it was raised.
    DurataPassata(const DurataPassata &) = delete;
    DurataPassata &operator=(const DurataPassata &) = delete;
};

QString OperatoreMoneta(QString moneta)
{
    // Outside a pass the map is neither read nor filled, so a currency changed in the meantime is
    // seen at the next call.
    OperatoriMoneta &o = Operatori();
    if (o.passate > 0) {
        const auto it = o.letti.constFind(moneta);
        if (it != o.letti.constEnd())
            return *it;
    }
    QString operatore;
    // The key is taken before the call, so the operator is stored under the code that was looked
    // up even if the argument is changed by LeggiMoneta.
    const QString chiave = moneta;
    QorendaUtil::LeggiMoneta(moneta, nullptr, nullptr, &operatore);
    if (o.passate > 0)
        o.letti.insert(chiave, operatore);
    return operatore;
}

// Runs a save; a row another till added meanwhile means the line must start again.
void RegistraNuovo(RecDat &prd, const QString &h)
{
    // The duplicate key is turned into "data changed" because EseguiRighe retries on that code: it
    // rolls back, reads again and repeats the line, and this time the row is found and updated
    // instead of inserted.
    try {
        prd.Registra(h);
    } catch (const ErroreRT &e) {
        if (e.Numero() != CodiciErrore::ChiaveDuplicata)
            throw;
        throw ErroreRT(CodiciErrore::DatiCambiati, e.Descrizione(), e.Sorgente());
    }
}

// Closes what a line opened, also on the way out of an error.
struct ChiudiAllaFine {
    // Both members are references: the guard is declared while the handle is still empty and sees
    // the value assigned later. A handle never filled, or already closed, is left alone. Errors
    // are swallowed because a destructor that throws during unwinding would end the program.
    RecDat &prd;
    QString &handle;
    ~ChiudiAllaFine()
    {
        try {
            if (!handle.isEmpty() && prd.Aperto(handle))
                prd.Chiudi(handle);
        } catch (...) {
        }
    }
};

// Price-list failures of the line being posted, shown once it is committed.
struct AvvisoListino {
    QString testo;
    long numero = 0;
};
// Filled by AggListinoDaCosto inside a line's transaction, emptied by showing or by discarding. A
// message box opened in the transaction would keep the line's rows locked until somebody closed
// it.
QList<AvvisoListino> mAvvisiListino;

void MostraAvviso(const AvvisoListino &a)
{
    frmMsgCom::MsgErrfrm(a.testo, qlonglong(a.numero), QString(), QStringLiteral("Listino non aggiornato\n"));
}

// A markup percentage from the settings: it must be a number when it is needed.
double PercentualeParametro(const QVariant &valore)
{
    // A decimal comma is accepted: "12,5" becomes 12.5. An empty setting, or one with a thousands
    // point such as "1.250,5", does not convert and raises error 13.
    QString t = valore.toString().trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        throw ErroreRT(13, QStringLiteral("Tipo non corrispondente: Mag.PercRicListClie"), Sorgente);
    return v;
}

bool Uguale(const QVariant &a, const char *b)
{
    // Blanks around the value and its case do not count. A null field reads as empty text, so a
    // flag that was never filled in equals none of the letters it is compared with.
    return a.toString().trimmed().compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// The line's row of a stock table, read locked: only the columns the posting may read or write
// (keys first) when the row is there, the whole row when it is not, since a new row is written
// whole. A posting reads two such rows per line, and the engine's driver describes every
// column it returns at each run. The statements' texts are made once per column set.
enum class TabellaRiga { Prog, Costi };

// The cost row's columns a posting reads or writes, as flags (see ColonneCosti).
enum : unsigned {
    // Two flags concern the last cost. kCostoUlt also brings its date and serves the update of
    // that cost; kCostoUltimo brings just the two amounts and serves the valuing of an unload.
    kMedioPon = 1u << 0, kCostoUlt = 1u << 1, kCostoPiu = 1u << 2, kAcquisti = 1u << 3, kVenduto = 1u << 4,
    kMedioCar = 1u << 5, kCostoUltimo = 1u << 6
};

QStringList NomiColonne(TabellaRiga t, unsigned quali)
{
    QStringList c;
    // Names already in the list are skipped, because the flags overlap: with kCostoUlt and
    // kCostoUltimo both set, CostoUltimo must still appear once in the select.
    const auto aggiungi = [&](std::initializer_list<const char *> campi) {
        for (const char *campo : campi)
            if (!c.contains(QLatin1String(campo)))
                c << QLatin1String(campo);
    };
    if (t == TabellaRiga::Prog) {
        aggiungi({"Anno", "Magazzino", "Articolo", "Livello1", "Livello2", "QtaIniziale", "ValIniziale",
                  "ValInizialeLire", "QtaCarico", "ValCarico", "ValCaricoLire", "QtaScarico", "ValScarico",
                  "ValScaricoLire", "ValScaUC", "ValScaUCLire", "DataUltCarico", "DataUltScarico"});
        // For the stock row quali is a counter number, not a set of flags: 2 adds ProgrQta2 and
        // ProgrQtaIniz2, while 0 adds nothing.
        if (quali >= 1 && quali <= 3)
            c << QStringLiteral("ProgrQta%1").arg(quali) << QStringLiteral("ProgrQtaIniz%1").arg(quali);
        return c;
    }
    aggiungi({"Anno", "Articolo", "Livello1", "Livello2"});
    if (quali & kMedioPon)
        aggiungi({"CMPValido", "MedioPonderale", "MedioPonderaleLire"});
    if (quali & kCostoUlt)
        aggiungi({"DataCostoUltimo", "CostoUltimo", "CostoUltimoLire"});
    if (quali & kCostoPiu)
        aggiungi({"DataCostoPiu", "CostoPiu", "CostoPiuLire"});
    if (quali & kAcquisti)
        aggiungi({"QtaAcquisti", "ValAcquisti", "ValAcquistiLire"});
    if (quali & kVenduto)
        aggiungi({"QtaVenduto", "ValVenduto", "ValVendutoLire"});
    if (quali & kMedioCar)
        aggiungi({"QtaMedioC", "ValMedioC", "ValMedioCLire"});
    if (quali & kCostoUltimo)
        aggiungi({"CostoUltimo", "CostoUltimoLire"});
    return c;
}

// quali: the counter (1-3, none for 0 or a counter the table lacks) for the progressives, the
// flags above for the costs; tutte: every column.
const QString &SqlRigaDellaRiga(TabellaRiga t, unsigned quali, bool tutte)
{
    // One map per thread, filled as column sets turn up. The function returns a reference into it,
    // which a later insertion may invalidate, so callers use the text at once.
    thread_local QHash<quint64, QString> testi;
    // Packs what the text depends on into one number: flags or counter in the low 32 bits, engine
    // type from bit 32, table at bit 36, whole row at bit 40. The engine belongs in the key
    // because PerAggiornare adds its lock clause on PostgreSQL only. A cost row with kMedioPon and
    // kCostoPiu has 1 + 4 = 5 in the low bits and bit 36 set.
    const quint64 chiave = (quint64(tutte) << 40) | (quint64(t == TabellaRiga::Costi) << 36)
                           | (quint64(goDbase->Tipo(gsNomeDb)) << 32) | quali;
    const auto nota = testi.constFind(chiave);
    if (nota != testi.constEnd())
        return *nota;
    const QString colonne = tutte ? QStringLiteral("*") : NomiColonne(t, quali).join(QStringLiteral(", "));
    // The marks are filled by position: year, warehouse for the stock table, article, then the two
    // levels from CondizioneLegata. The value lists in AggProgrRiga and AggArticoliProg follow
    // this order and must change with it.
    const QString sql = t == TabellaRiga::Prog
                            ? QStringLiteral("Select %1 from ArticoliProg Where Anno = ? And Magazzino = ? And Articolo = ?")
                            : QStringLiteral("Select %1 from ArticoliCosti Where Anno = ? And Articolo = ?");
    return *testi.insert(chiave, PerAggiornare(sql.arg(colonne) + LivelliRiga::CondizioneLegata));
}

QString ApriRigaDellaRiga(RecDat &rd, TabellaRiga t, unsigned quali, const QVariantList &valori)
{
    const QString h = rd.ApriLegata(goDbase, gsNomeDb, QString(), SqlRigaDellaRiga(t, quali, false), valori, false,
                                    RecDat::Dynaset);
    // When the row is missing, the recordset is reopened with all columns so that Nuovo can fill
    // them. A lock clause has nothing to lock on a missing row, so another till may insert it
    // before this line does; RegistraNuovo deals with that.
    if (!rd.Vuoto(h))
        return h;
    rd.Chiudi(h);
    return rd.ApriLegata(goDbase, gsNomeDb, QString(), SqlRigaDellaRiga(t, quali, true), valori, false,
                         RecDat::Dynaset);
}

// The cost row's columns that posting a line under the reason of hTes reads or writes
// (AggArticoliCosti, and the unload value AggArticoliProg takes from it).
unsigned ColonneCosti(RecDat &rd, const QString &hTes)
{
    const auto campo = [&](const char *nome) {
        return rd.LeggiCampo(hTes, QStringLiteral("MagCausali.") + QLatin1String(nome));
    };
    // Must stay in step with AggArticoliCosti and AggArticoliProg: a column they touch without its
    // flag here is absent from the narrow recordset. A reason with AggMedioPon "S", AcqVen "A" and
    // ValorizzScarico "U" gives 1 + 4 + 8 + 64 = 77: average, highest cost, purchases and the last
    // cost's amounts.
    unsigned quali = 0;
    const bool medioPon = Uguale(campo("AggMedioPon"), "S"), costoUlt = Uguale(campo("AggCostoUlt"), "S"),
               medioCar = Uguale(campo("AggMedioCar"), "S");
    if (medioPon)
        quali |= kMedioPon;
    if (costoUlt)
        quali |= kCostoUlt;
    // The highest cost is updated under any of the three cost flags, so its columns come along
    // with each of them.
    if (medioPon || costoUlt || medioCar)
        quali |= kCostoPiu;
    const QVariant acqVen = campo("AcqVen");
    if (Uguale(acqVen, "A"))
        quali |= kAcquisti;
    else if (Uguale(acqVen, "V"))
        quali |= kVenduto;
    if (medioCar)
        quali |= kMedioCar;
    // Valuing an unload reads the cost row even when the reason updates no cost, so the chosen
    // cost's columns are asked for here too.
    const QVariant valorizz = campo("ValorizzScarico");
    if (Uguale(valorizz, "C"))
        quali |= kMedioCar;
    else if (Uguale(valorizz, "P"))
        quali |= kMedioPon;
    else if (Uguale(valorizz, "U"))
        quali |= kCostoUltimo;
    return quali;
}

} // namespace

void AggListinoDaCosto(const QString &psArticolo, const QString &psLivello1, const QString &psLivello2,
                       const QString &psListino, const QDate &ptData, double pdCostoEuro, double pdCostoLire,
                       const QString &psSconto, const QString &psScoSomSost, const QString &psCatena,
                       const QString &psGruppo, const QString &psMastro, const QString &psConto)
{
    // Inside the line's transaction the update has a save point of its own: a failed statement
    // must not leave the line's transaction aborted on a server.
    const bool nellaRiga = goDbase && goDbase->LivelloTransazione(gsNomeDb) > 0;
    // On the way out this opening is matched by a commit at the end of the try block or a rollback
    // in the handler, which leaves the outer transaction at the level it had.
    if (nellaRiga)
        goDbase->IniziaTransazione(gsNomeDb);
    RecDat rd;
    try {
        // Takes the list row in force on the date, the latest one starting on or before it. With
        // rows from 1 January and 1 March, a date of 15 February updates the January row; a date
        // before both finds none and creates a new row.
        const QString h = rd.Apri(
            goDbase, gsNomeDb, QString(),
            QStringLiteral("SELECT ArtListini.* FROM ArtListini WHERE Articolo = ") + Lit(psArticolo, FunzGen::TvTesto) +
                QStringLiteral(" AND ArtListini.Listino = ") + Lit(psListino, FunzGen::TvTesto) +
                QStringLiteral(" AND Livello1 = ") + Lit(psLivello1, FunzGen::TvTesto) + QStringLiteral(" AND Livello2 = ") +
                Lit(psLivello2, FunzGen::TvTesto) + QStringLiteral(" AND DataInizio <= ") + Lit(ptData, FunzGen::TvData) +
                QStringLiteral(" ORDER BY DataInizio DESC LIMIT 1"),
            false, RecDat::Dynaset);
        const bool nuovo = rd.Vuoto(h);
        QDate inizio = ptData;
        if (nuovo) {
            // With the setting at "D" a new row starts on the date fixed in Mag.DataListino rather
            // than on the movement's. A date that cannot be read comes back as the zero date and
            // stops the update.
            if (Uguale(QorendaUtil::LeggiParMenu(QStringLiteral("Mag.QualeDataLis")), "D")) {
                inizio = FunzGen::AData(QorendaUtil::LeggiParMenu(QStringLiteral("Mag.DataListino")));
                if (inizio == FunzGen::DataZero())
                    throw ErroreRT(13, QStringLiteral("Tipo non corrispondente: Mag.DataListino"), Sorgente);
            }
            rd.Nuovo(h);
            rd.ScriviCampo(h, QStringLiteral("Articolo"), psArticolo);
            rd.ScriviCampo(h, QStringLiteral("Livello1"), psLivello1);
            rd.ScriviCampo(h, QStringLiteral("Livello2"), psLivello2);
            rd.ScriviCampo(h, QStringLiteral("Listino"), psListino);
            rd.ScriviCampo(h, QStringLiteral("DataInizio"), inizio);
        } else {
            rd.Modifica(h);
        }
        // Without a markup chain, or when the list or its currency is not found, these plain costs
        // are what gets written.
        double euro = pdCostoEuro;
        double lire = pdCostoLire;
        bool scrivi = true;
        if (!FunzGen::Vuoto(psCatena, FunzGen::TvTesto)) {
            RecDat let;
            const QString hl = let.Apri(goDbase, gsNomeDb, QString(),
                                        QStringLiteral("SELECT Monete.NumDecGest, Monete.Moneta, Listini.Ivato FROM Listini "
                                                       "INNER JOIN Monete ON Listini.Moneta = Monete.Moneta WHERE "
                                                       "Listini.Listino = ") +
                                            Lit(psListino, FunzGen::TvTesto),
                                        false, RecDat::Snapshot);
            if (!let.Vuoto(hl)) {
                const int decGest = FunzGen::AIntero(let.LeggiCampo(hl, QStringLiteral("NumDecGest")));
                const bool inLire = let.LeggiCampo(hl, QStringLiteral("Moneta")).toString().compare(gsCodLira, Qt::CaseInsensitive) == 0;
                const bool ivato = Uguale(let.LeggiCampo(hl, QStringLiteral("Ivato")), "S");
                let.Chiudi(hl);
                // The calculation runs in the list's own currency, lire or euro; the other amount
                // is converted from the result at the end, so both describe the same price.
                double p = inLire ? pdCostoLire : pdCostoEuro;
                double maggior = 0, aliquota = 0;
                // The article is read only when one of its two values is needed: the VAT rate for
                // a list with VAT included, the markup for a chain with an "A" in it.
                if (ivato || psCatena.contains(QLatin1Char('A'), Qt::CaseInsensitive)) {
                    const QString ha = let.Apri(goDbase, gsNomeDb, QString(),
                                                QStringLiteral("SELECT Articoli.Maggior, TabIva.Aliquota FROM Articoli "
                                                               "INNER JOIN TabIva ON Articoli.IvaVendite = TabIva.Iva "
                                                               "WHERE Articolo = ") +
                                                    Lit(psArticolo, FunzGen::TvTesto),
                                                false, RecDat::Snapshot);
                    if (!let.Vuoto(ha)) {
                        maggior = FunzGen::ANumero(let.LeggiCampo(ha, QStringLiteral("Maggior")));
                        aliquota = FunzGen::ANumero(let.LeggiCampo(ha, QStringLiteral("Aliquota")));
                    }
                    let.Chiudi(ha);
                }
                bool ricarico = false;
                // Each character of the chain is one markup, applied to the price left by the one
                // before, so the order counts. "A" takes the article's Maggior; any other
                // character takes the account's percentage and, if that is 0 or missing, the
                // general setting, which must then be a number.
                for (const QChar passo : psCatena) {
                    double m = 0;
                    if (passo.toUpper() == QLatin1Char('A')) {
                        m = maggior;
                    } else {
                        const QString hc = let.Apri(
                            goDbase, gsNomeDb, QString(),
                            QStringLiteral("SELECT PianoConti.PercRicListClie FROM PianoConti WHERE PianoConti.Gruppo = ") +
                                Lit(psGruppo, FunzGen::TvTesto) + QStringLiteral(" AND PianoConti.Mastro = ") +
                                Lit(psMastro, FunzGen::TvTesto) + QStringLiteral(" AND PianoConti.Conto = ") +
                                Lit(psConto, FunzGen::TvTesto),
                            false, RecDat::Snapshot);
                        if (!let.Vuoto(hc))
                            m = FunzGen::ANumero(let.LeggiCampo(hc, QStringLiteral("PercRicListClie")));
                        let.Chiudi(hc);
                        if (m == 0)
                            m = PercentualeParametro(QorendaUtil::LeggiParMenu(QStringLiteral("Mag.PercRicListClie")));
                    }
                    // Remembers whether at least one step had a percentage other than zero; the
                    // test after the loop needs it.
                    if (FunVarie::ConfrontaValori(m, 0.0, -8) != 0)
                        ricarico = true;
                    // A markup is passed as a negative discount: 20 per cent goes in as -20. Each
                    // step rounds to the list currency's decimals.
                    p = QorendaUtil::ApplicaSconto(p, -m, decGest, false);
                }
                // For the chain "F" alone, a markup of zero means the price is not to be touched.
                // A longer chain, or "A", is written even when its markups are all zero.
                if (psCatena.compare(QLatin1String("F"), Qt::CaseInsensitive) == 0 && !ricarico)
                    scrivi = false;
                // VAT goes on last, over the price with its markups already in.
                if (ivato)
                    p = QorendaUtil::AggiungiIva(p, aliquota, decGest, QStringLiteral("A"));
                if (!inLire) {
                    euro = p;
                    lire = QorendaUtil::ConvInLire(p, true, true, giNumDecLireGes);
                } else {
                    lire = p;
                    euro = QorendaUtil::ConvInEuro(p, true, true, giNumDecEuroGes);
                }
            } else {
                let.Chiudi(hl);
            }
        }
        if (scrivi) {
            rd.ScriviCampo(h, QStringLiteral("Prezzo"), euro);
            rd.ScriviCampo(h, QStringLiteral("PrezzoLire"), lire);
            rd.ScriviCampo(h, QStringLiteral("Sconto"), psSconto);
            rd.ScriviCampo(h, QStringLiteral("ScoSomSost"), psScoSomSost);
            rd.Registra(h);
            rd.Chiudi(h);
            // Only a new row brings a new starting date, so the date table is updated just in that
            // case, and after the row itself has been saved.
            if (nuovo)
                QorendaUtil::AggDateListino(psArticolo, psLivello1, psLivello2, psListino,
                                            inizio.toString(QStringLiteral("dd/MM/yyyy")));
        } else {
            // Gives up the Nuovo or Modifica begun above, so the list row stays as it was.
            rd.AnnullaMod(h);
            rd.Chiudi(h);
        }
        if (nellaRiga)
            goDbase->ConfermaTransazione(gsNomeDb);
    } catch (const std::exception &) {
        // Failures do not reach the caller: a line is posted even if its price list is not. The
        // error is read before the rollback is tried, so the text and number kept are those of the
        // price-list failure.
        const ErroreCorrente e = ErroreCorrente::Leggi();
        AvvisoListino avviso{e.Sorgente.isEmpty() ? e.Descrizione : e.Descrizione + QStringLiteral(" - ") + e.Sorgente,
                             FunzGen::CodErrore(e.Numero)};
        // Inside a line the save point is undone and the notice queued until the commit; called on
        // its own, the function shows the notice at once.
        if (nellaRiga) {
            try {
                goDbase->AnnullaTransazione(gsNomeDb);
            } catch (...) {
            }
            mAvvisiListino << avviso;
        } else {
            MostraAvviso(avviso);
        }
    }
}

void MostraListiniNonAggiornati()
{
    // The queue is emptied before the first message, so no notice is shown twice if showing one
    // raises an error or adds another.
    const QList<AvvisoListino> avvisi = std::exchange(mAvvisiListino, {});
    for (const AvvisoListino &a : avvisi)
        MostraAvviso(a);
}

// Called after a line's rollback: the next attempt runs the price-list update again and queues its
// own notices, so the old ones would be repeated.
void ScartaListiniNonAggiornati() { mAvvisiListino.clear(); }

int ListiniNonAggiornati() { return static_cast<int>(mAvvisiListino.size()); }

// Updates an article's cost row for one line: weighted average, last cost, highest cost, purchases
// or sales, average of the loads. It relies on AggProgrRiga having set the md variables and on
// AggArticoliProg having saved the stock rows already, since the average asks for the stock as it
// is after the line. pdVarGiac and piSegnoMedioC are the results of that earlier step.
long AggArticoliCosti(const QString &psAggDis, RecDat &pgRecDat, const QString &psRecMov, const QString &psRecRiga,
                      const QString &psTipoRiga, const QString &psTabRiga, const QString &psRecCosti,
                      double pdVarGiac, int piSegnoMedioC, double pdTotRipart, const QString &psRipartPercVal)
{
    RecDat &rd = pgRecDat;
    const auto mov = [&](const char *campo) { return rd.LeggiCampo(psRecMov, QLatin1String(campo)); };
    const auto R = [](double x, int n) { return FunzGen::Arrotonda(x, QStringLiteral("A"), 1, -n); };
    const auto num = [](const QVariant &v) { return FunzGen::ANumero(v); };
    const QString &h = psRecCosti;
    const auto leggi = [&](const char *campo) { return num(rd.LeggiCampo(h, QLatin1String(campo))); };
    const auto scrivi = [&](const char *campo, const QVariant &v) { rd.ScriviCampo(h, QLatin1String(campo), v); };
    const bool togli = psAggDis.compare(QLatin1String("D"), Qt::CaseInsensitive) == 0;
    const int decQta = giNumDecQta, decEuro = giNumDecVet[1], decLire = giNumDecLire;

    const LivelliRiga livelli = LivelliDellaRiga(rd, psRecRiga, psTipoRiga, psTabRiga);
    const QString articolo = rd.LeggiCampo(psRecRiga, Campo(TabellaArticolo(psTabRiga), "Articolo")).toString();
    const bool nuovo = rd.Vuoto(h);
    if (nuovo) {
        // Unposting a line whose cost row does not exist has nothing to take back, and must not
        // create a row.
        if (togli)
            return 0;
        rd.Nuovo(h);
        scrivi("Anno", FunzGen::AIntero(mov("MovMagTes.Anno")));
        scrivi("Articolo", articolo);
        scrivi("Livello1", livelli.livello1);
        scrivi("Livello2", livelli.livello2);
        // Starts the amounts at zero because the steps below read them before adding to them or
        // comparing.
        for (const char *campo : {"MedioPonderale", "MedioPonderaleLire", "CostoUltimo", "CostoUltimoLire", "CostoPiu",
                                  "CostoPiuLire", "QtaAcquisti", "ValAcquisti", "ValAcquistiLire", "QtaVenduto",
                                  "ValVenduto", "ValVendutoLire", "QtaMedioC", "ValMedioC", "ValMedioCLire"})
            scrivi(campo, 0.0);
    } else {
        rd.Modifica(h);
    }

    const QString carScar = mov("MagCausali.CarScar").toString();
    const QString segno = mov("MagCausali.Segno").toString();
    const bool carico = Uguale(carScar, "C"), scarico = Uguale(carScar, "S");
    // d is 1 when the line goes the way its reason normally goes and -1 when the sign turns it
    // round: a load with "-" and an unload with "+" both give -1. A reason that neither loads nor
    // unloads gives 0, which skips the average, the last cost and the highest cost.
    const int d = carico ? (Uguale(segno, "-") ? -1 : 1) : scarico ? (Uguale(segno, "+") ? -1 : 1) : 0;
    const double q = mdQtaMag, uE = mdCostoUnitEuro, uL = mdCostoUnitLire;
    const QString tipoMov = mov("MagCausali.TipoMov").toString();
    const QDate dataReg = FunzGen::AData(mov("DataReg"));

    // Weighted average.
    if (Uguale(mov("MagCausali.AggMedioPon"), "S") && d != 0 && q >= 0) {
        // The row holds the average but not the figures it was made from, so unposting cannot work
        // the earlier value out again; it marks the average as not valid and leaves the number.
        if (togli) {
            scrivi("CMPValido", QStringLiteral("N"));
        } else {
            // An opening stock that replaces a different one leaves the average unsure.
            if (Uguale(tipoMov, "V") && leggi("MedioPonderale") != 0
                && (mdQtaInizialePrec != mdQtaMag || mdValInizialePrec != mdValEuro))
                scrivi("CMPValido", QStringLiteral("N"));
            // The stock is narrowed only by the levels the cost row keeps.
            const QVariant l1 = livelli.livello1 == QorendaUtil::LivelloVuoto ? QVariant() : QVariant(livelli.livello1);
            const QVariant l2 = livelli.livello2 == QorendaUtil::LivelloVuoto ? QVariant() : QVariant(livelli.livello2);
            const double G = QorendaUtil::CalcGiacenza(articolo, FunzGen::AIntero(mov("MovMagTes.Anno")), QVariant(), l1,
                                                       l2, nullptr, nullptr, nullptr, QStringLiteral("G"));
            // G already includes this line, so taking its change away gives the stock before it.
            // With 10 pieces at 2.00 and a load of 5 at 5.00, G is 15 and prima is 10: (10 x 2 + 5
            // x 5) / 15 = 3.00.
            const double prima = G - pdVarGiac;
            double mpL = leggi("MedioPonderaleLire");
            double mpE = leggi("MedioPonderale");
            if (FunVarie::ConfrontaValori(G, 0.0, -8) == 1) {
                // A line with no pieces still brings its value: 10 pieces at 2.00 plus a line
                // worth 5.00 make (20 + 5) / 10 = 2.50.
                const double aggL = q > 0 ? d * uL * q : d * mdValLire;
                const double aggE = q > 0 ? d * uE * q : d * mdValEuro;
                mpL = R((prima * mpL + aggL) / G, giNumDecLireGes);
                mpE = R((prima * mpE + aggE) / G, giNumDecEuroGes);
            }
            // With no stock left, or an average that came out at zero or below, the line's own
            // unit cost takes over. It is held at 0 from below, so a reversed line, where d is -1,
            // leaves 0 rather than a negative cost.
            if (mpL <= 0 || G <= 0)
                mpL = std::max(d * uL, 0.0);
            if (mpE <= 0 || G <= 0)
                mpE = std::max(d * uE, 0.0);
            scrivi("MedioPonderaleLire", mpL);
            scrivi("MedioPonderale", mpE);
        }
    }

    // Last cost, with the expense share; the lists follow the cost without it.
    if (Uguale(mov("MagCausali.AggCostoUlt"), "S") && !togli && d != 0 && uE != 0 && q > 0
        && dataReg >= FunzGen::AData(rd.LeggiCampo(h, QStringLiteral("DataCostoUltimo")))) {
        // Reached only by a posting with pieces and a cost, dated on or after the recorded one: a
        // line of the same day replaces the cost, an older one does not. Unposting leaves the last
        // cost as it is.
        scrivi("DataCostoUltimo", dataReg);
        scrivi("CostoUltimoLire", uL);
        // The share of the header's expenses that falls on one unit; 0 when the caller passes a
        // total of 0, as happens for a movement without expenses.
        const double quota = CalcQuotaSpese(mov("MagCausali.RipartSpese").toString(), num(mov("MovMagTes.ImportoSpese")),
                                            pdTotRipart, psRipartPercVal, num(rd.LeggiCampo(psRecRiga, Campo(psTabRiga, "Qta"))),
                                            num(rd.LeggiCampo(psRecRiga, Campo(psTabRiga, "ValTotale"))), uE);
        scrivi("CostoUltimo", uE + quota);
        const QString tabDett = TabellaArticolo(psTabRiga);
        // The columns are optional in the detail table: one it lacks names no list.
        const auto lista = [&](const char *campo) {
            try {
                return rd.LeggiCampo(psRecRiga, Campo(tabDett, campo)).toString();
            } catch (const ErroreRT &) {
                return QString();
            }
        };
        const QString listDaAgg = lista("ListDaAgg");
        const QString listDaAggClie = lista("ListDaAggClie");
        // This list gets the bare unit cost: the empty chain means no markup and no VAT.
        if (!FunzGen::Vuoto(listDaAgg))
            AggListinoDaCosto(articolo, livelli.livello1, livelli.livello2, listDaAgg, dataReg, uE, uL, QString(),
                              QString(), QString(), QString(), QString(), QString());
        // The customer list follows the chain of markups from the settings; the header's account
        // is passed along for the steps that take their percentage from it.
        if (!FunzGen::Vuoto(listDaAggClie))
            AggListinoDaCosto(articolo, livelli.livello1, livelli.livello2, listDaAggClie, dataReg, uE, uL, QString(),
                              QString(),
                              QorendaUtil::LeggiParPers(QStringLiteral("Magazzino"), QStringLiteral("ListVenDaAggOrd"),
                                                        QString())
                                  .toString()
                                  .trimmed(),
                              mov("GruppoCliFor").toString(), mov("MastroCliFor").toString(),
                              mov("ContoCliFor").toString());
    }

    // Highest cost: only a strictly greater one.
    if (!togli && d != 0
        && (Uguale(mov("MagCausali.AggCostoUlt"), "S") || Uguale(mov("MagCausali.AggMedioPon"), "S")
            || Uguale(mov("MagCausali.AggMedioCar"), "S"))
        && uE != 0 && q > 0 && uE > leggi("CostoPiu")) {
        // Unposting never comes here: the earlier highest cost is not kept anywhere in the row, so
        // it could not be put back.
        scrivi("DataCostoPiu", dataReg);
        scrivi("CostoPiuLire", uL);
        scrivi("CostoPiu", uE);
    }

    // Purchases and sales.
    const QVariant acqVen = mov("MagCausali.AcqVen");
    // Unposting starts from -1, so the sums below take away what posting added. A sign that turns
    // the reason round flips it again: unposting a load with "-" gives s = 1, which puts back the
    // pieces its posting had subtracted.
    int s = togli ? -1 : 1;
    const bool meno = Uguale(segno, "-"), piu = Uguale(segno, "+");
    if (Uguale(acqVen, "A")) {
        if ((carico && meno) || (scarico && piu))
            s = -s;
        scrivi("QtaAcquisti", R(leggi("QtaAcquisti") + q * s, decQta));
        scrivi("ValAcquistiLire", R(leggi("ValAcquistiLire") + mdValLire * s, decLire));
        scrivi("ValAcquisti", R(leggi("ValAcquisti") + mdValEuro * s, decEuro));
    } else if (Uguale(acqVen, "V")) {
        // For sales the turned cases are the opposite ones: a load with "+" or an unload with "-"
        // lowers the quantity and value sold.
        if ((carico && piu) || (scarico && meno))
            s = -s;
        scrivi("QtaVenduto", R(leggi("QtaVenduto") + q * s, decQta));
        scrivi("ValVendutoLire", R(leggi("ValVendutoLire") + mdValLire * s, decLire));
        scrivi("ValVenduto", R(leggi("ValVenduto") + mdValEuro * s, decEuro));
    }

    // Average of the loads: an opening stock replaces the one before it.
    if (piSegnoMedioC != 0) {
        // Only an opening stock replaces an earlier figure. For other types the previous amounts
        // are cleared, so that the sums below subtract nothing.
        if (!Uguale(tipoMov, "V"))
            mdQtaInizialePrec = mdValInizialePrec = mdValInizialeLirePrec = 0;
        const int m = piSegnoMedioC;
        // With 40 pieces in the average, an opening stock of 12 that replaces one of 10 gives 40 +
        // 12 - 10 = 42.
        scrivi("QtaMedioC", R(leggi("QtaMedioC") + m * q - mdQtaInizialePrec, decQta));
        scrivi("ValMedioCLire", R(leggi("ValMedioCLire") + m * mdValLire - mdValInizialeLirePrec, decLire));
        scrivi("ValMedioC", R(leggi("ValMedioC") + m * mdValEuro - mdValInizialePrec, decEuro));
    }

    if (nuovo)
        RegistraNuovo(rd, h);
    else
        rd.Registra(h);
    return 0;
}

// Brings stock and costs up to date for the current line of psRecRiga, or takes it back when
// psAggDis is "D". The passes call it inside the line's transaction; errors go up to them, and the
// rollback undoes whatever was saved. A line that moves no stock answers 0 without touching a row.
long AggProgrRiga(const QString &psAggDis, bool pbTabDef, RecDat &pgRecDat, const QString &psRecMov,
                  const QString &psRecRiga, const QString &psTipoRiga, bool pbAggFor, int piRitValSca,
                  double &pdValScaLire, double &pdValSca, bool pbAggProg, bool pbAggCosti, double &pdTotRipart,
                  QString &psRipartPercVal)
{
    RecDat &rd = pgRecDat;
    const auto mov = [&](const char *campo) { return rd.LeggiCampo(psRecMov, QLatin1String(campo)); };
    const bool togli = psAggDis.compare(QLatin1String("D"), Qt::CaseInsensitive) == 0;
    const bool dett = Dettaglio(psTipoRiga);
    // A line starts with nothing carried over from the one before or from an earlier attempt.
    mdQtaInizialePrec = mdValInizialePrec = mdValInizialeLirePrec = 0;

    if (!Uguale(rd.LeggiCampo(psRecRiga, QStringLiteral("Articoli.ArtMag")), "S"))
        return 0;
    // Movements of these two types leave stock and costs alone.
    const QVariant tipoMov = mov("MagCausali.TipoMov");
    if (Uguale(tipoMov, "O") || Uguale(tipoMov, "D"))
        return 0;
    // A sized article's stock moves with its level rows.
    if (dett && !FunzGen::Vuoto(rd.LeggiCampo(psRecRiga, QStringLiteral("Articoli.LivGruppo1")), FunzGen::TvTesto))
        return 0;

    // Unposting always works on the final tables; posting works on the ones pbTabDef tells. The
    // table name also qualifies the fields read below, so it must match the select the line came
    // from.
    const bool definitive = togli || pbTabDef;
    const QString tabella = dett ? (definitive ? QStringLiteral("MovMagDett") : QStringLiteral("MovMagDettApp"))
                                 : (definitive ? QStringLiteral("MovMagLiv") : QStringLiteral("MovMagLivApp"));
    const auto riga = [&](const char *campo) { return rd.LeggiCampo(psRecRiga, Campo(tabella, campo)); };

    mdQtaMag = FunzGen::Arrotonda(FunzGen::ANumero(riga("QtaAggMag")), QStringLiteral("A"), 1, -giNumDecQta);
    mdValLire = FunzGen::ANumero(riga("ValLire"));
    mdValEuro = FunzGen::ANumero(riga("ValEuro"));
    // When the quantity that goes to stock differs from the line's, the unit price does not refer
    // to a stock piece, so the cost is value over pieces: a line of 2 units that moves 24 pieces
    // for 48.00 costs 2.00 each. Otherwise the unit price is converted at the header's rate, which
    // also covers a stock quantity of 0 without dividing by it.
    if (mdQtaMag != 0 && FunzGen::ANumero(riga("Qta")) != FunzGen::ANumero(riga("QtaAggMag"))) {
        mdCostoUnitLire = FunzGen::Arrotonda(mdValLire / mdQtaMag, QStringLiteral("A"), 1, -giNumDecLireGes);
        mdCostoUnitEuro = FunzGen::Arrotonda(mdValEuro / mdQtaMag, QStringLiteral("A"), 1, -giNumDecEuroGes);
    } else {
        QString moneta = mov("Moneta").toString();
        const QString operatore = OperatoreMoneta(moneta);
        QorendaUtil::ConvMonete(riga("ValUnitario"), mov("Cambio"), operatore, moneta, &mdCostoUnitLire,
                                &mdCostoUnitEuro, nullptr, true, true, true, giNumDecLireGes, giNumDecEuroGes, QVariant(),
                                false, false, QStringLiteral("E"), QStringLiteral("E"), false);
    }

    // Every recordset opened for the line is closed on the way out, an error's too.
    QString hCosti, hProgProv, hProgDest;
    // Declared after the handles and before they are filled: locals go in reverse order, so the
    // guards close the recordsets while the strings still exist.
    ChiudiAllaFine chiudiCosti{rd, hCosti}, chiudiProv{rd, hProgProv}, chiudiDest{rd, hProgDest};
    // These levels are the ones costs are kept by; AggArticoliProg works out its own, because
    // stock is kept by both levels.
    const LivelliRiga livelli = LivelliDellaRiga(rd, psRecRiga, psTipoRiga, tabella);
    const QString articolo = rd.LeggiCampo(psRecRiga, Campo(TabellaArticolo(tabella), "Articolo")).toString();
    // Statements of every line: bound, so that each is prepared once.
    hCosti = ApriRigaDellaRiga(rd, TabellaRiga::Costi, ColonneCosti(rd, psRecMov),
                               {FunzGen::AIntero(mov("MovMagTes.Anno")), articolo, livelli.livello1, livelli.livello2});

    // Filled by the stock step and handed to the cost step, which is why the order of the calls
    // matters. The cost row is opened before the stock rows because valuing an unload reads it; as
    // it comes first on each line, two tills also lock the cost and stock rows of the same article
    // in that order.
    double varGiac = 0;
    int segnoMedioC = 0;
    const bool prov = Uguale(mov("MagCausali.Prov"), "M");
    long esito = 0;
    if (prov && pbAggProg)
        esito = AggArticoliProg(mov("MovMagTes.MagazzinoProv").toString(), false, psAggDis, rd, psRecMov, psRecRiga,
                                psTipoRiga, tabella, hProgProv, hCosti, varGiac, segnoMedioC, pbAggFor, piRitValSca,
                                pdValScaLire, pdValSca);
    // In a transfer the destination does the opposite of the source. With a reason that unloads, 5
    // pieces leave the source and enter the destination; varGiac goes to -5 and back to 0, so the
    // costs see no change in the total stock.
    if (esito == 0 && Uguale(mov("MagCausali.Dest"), "M") && pbAggProg)
        esito = AggArticoliProg(mov("MovMagTes.MagazzinoDest").toString(), prov, psAggDis, rd, psRecMov, psRecRiga,
                                psTipoRiga, tabella, hProgDest, hCosti, varGiac, segnoMedioC, pbAggFor, piRitValSca,
                                pdValScaLire, pdValSca);
    if (esito != 0)
        return esito;

    // Costs are left out for a reason that neither loads nor unloads, for type "I", and for an
    // opening stock that goes to a numbered counter rather than to the stock itself.
    if (pbAggCosti && !Uguale(mov("MagCausali.CarScar"), "N") && !Uguale(tipoMov, "I")
        && (FunzGen::AIntero(mov("MagCausali.QualeProgrQta")) == 0 || !Uguale(tipoMov, "V"))) {
        // -1 means "no total worked out", as the unposting pass sends. It becomes 0, for which
        // CalcQuotaSpese answers no share.
        if (pdTotRipart == -1) {
            pdTotRipart = 0;
            psRipartPercVal.clear();
        }
        esito = AggArticoliCosti(psAggDis, rd, psRecMov, psRecRiga, psTipoRiga, tabella, hCosti, varGiac, segnoMedioC,
                                 pdTotRipart, psRipartPercVal);
        if (esito != 0)
            return esito;
        // The supplier's last purchase is recorded on posting only, when the program manages
        // supplier articles and one end of the movement is a supplier.
        if (!togli && Uguale(gsGesArtFor, "S")
            && (Uguale(mov("MagCausali.Prov"), "F") || Uguale(mov("MagCausali.Dest"), "F")))
            esito = AggArticoliFor(rd, psRecMov, psRecRiga, psTipoRiga, tabella, pdTotRipart, psRipartPercVal);
    }
    return esito;
}

// The bound form of the level condition; the two levels must be the next values after the ones
// already in the statement.
const QString LivelliRiga::CondizioneLegata = QStringLiteral(" And Livello1 = ? And Livello2 = ?");

QString LivelliRiga::Condizione() const
{
    return QStringLiteral(" And Livello1 = ") + Lit(livello1, FunzGen::TvTesto) + QStringLiteral(" And Livello2 = ") +
           Lit(livello2, FunzGen::TvTesto);
}

// The figures of the line in hand: stock quantity, its value in lire and euro, and the unit cost
// in both. AggProgrRiga sets them before it calls the stock and cost routines, which read them
// from here, so neither can be called alone without setting them first.
double mdQtaMag = 0, mdValLire = 0, mdValEuro = 0, mdCostoUnitLire = 0, mdCostoUnitEuro = 0;
// The opening stock that a new one replaces. AggArticoliProg saves it before overwriting the row,
// AggArticoliCosti takes it out of the average of the loads, and AggProgrRiga clears it at the
// start of each line.
double mdQtaInizialePrec = 0, mdValInizialePrec = 0, mdValInizialeLirePrec = 0;

LivelliRiga LivelliDellaRiga(RecDat &prd, const QString &psHandleRiga, const QString &psTipo, const QString &psTabRiga,
                             bool pbTutti)
{
    // Levels that do not apply keep the empty-level mark, which is also what the tables' keys hold
    // for them. A detail line, or a program without sizes, gets it for both.
    LivelliRiga l{QorendaUtil::LivelloVuoto, QorendaUtil::LivelloVuoto};
    if (Dettaglio(psTipo) || gsGesTaglie.compare(QLatin1String("S"), Qt::CaseInsensitive) != 0)
        return l;
    // The article's flag says how many levels count: with 1, a row with levels "42" and "RED"
    // gives "42" and the empty mark; with 2 it gives both. pbTutti forces both, for the stock
    // rows.
    const int flagLivLis =
        pbTutti ? 2 : FunzGen::AIntero(prd.LeggiCampo(psHandleRiga, QStringLiteral("Articoli.FlagLivLis")));
    if (flagLivLis >= 1)
        l.livello1 = prd.LeggiCampo(psHandleRiga, Campo(psTabRiga, "Livello1")).toString();
    if (flagLivLis >= 2)
        l.livello2 = prd.LeggiCampo(psHandleRiga, Campo(psTabRiga, "Livello2")).toString();
    return l;
}

QString PerAggiornare(const QString &sql)
{
    // The clause is added at the end of the text, so the statement must be complete, with its last
    // condition in place, before it is passed here.
    if (goDbase && goDbase->Motore(gsNomeDb) == TipoDb::PostgreSQL)
        return sql + QStringLiteral(" FOR UPDATE");
    return sql;
}

// Gives the signs a line is added with, from the reason's direction and sign. Each result is s, -s
// or 0, so unposting, with s at -1, gets exactly the opposite of posting and the same additions
// undo it: a load with "-" gives -1, 1, -1 when posted and 1, -1, 1 when taken back.
Moltiplicatori MoltiplicatoriProg(const QString &psCarScar, const QString &psSegno, const QString &psProv, int s)
{
    const bool meno = Uguale(psSegno, "-");
    if (Uguale(psCarScar, "C"))
        return meno ? Moltiplicatori{-s, s, -s} : Moltiplicatori{s, -s, s};
    if (Uguale(psCarScar, "S")) {
        if (meno)
            return {-s, -s, s};
        if (Uguale(psSegno, "+"))
            return {s, s, -s};
        return {s, s, s};
    }
    // Without a direction of its own the counter's sign depends on the source: from a warehouse a
    // "+" turns it, otherwise a "-" does. The load and unload columns get 0.
    const int k = Uguale(psProv, "M") ? (Uguale(psSegno, "+") ? -s : s) : (meno ? -s : s);
    return {0, Uguale(psCarScar, "N") ? 0 : s, k};
}

// Updates the stock row of one warehouse for the line and leaves its recordset open in psRecProg,
// for the caller's guard to close. It adds the change in stock to pdVarGiac, sets the sign for the
// average of the loads, and writes the unload's unit cost on the line or returns it.
long AggArticoliProg(const QString &psMagazzino, bool pbInvCarScar, const QString &psAggDis, RecDat &pgRecDat,
                     const QString &psRecMov, const QString &psRecRiga, const QString &psTipoRiga,
                     const QString &psTabRiga, QString &psRecProg, const QString &psRecCosti, double &pdVarGiac,
                     int &piSegnoMedioC, bool pbAggFor, int piRitValSca, double &pdValScaLire, double &pdValSca)
{
    RecDat &rd = pgRecDat;
    const auto mov = [&](const char *campo) { return rd.LeggiCampo(psRecMov, QLatin1String(campo)); };
    const auto R = [](double x, int n) { return FunzGen::Arrotonda(x, QStringLiteral("A"), 1, -n); };
    const auto num = [](const QVariant &v) { return FunzGen::ANumero(v); };
    const int decQta = giNumDecQta, decEuro = giNumDecVet[1], decLire = giNumDecLire;
    const bool togli = psAggDis.compare(QLatin1String("D"), Qt::CaseInsensitive) == 0;
    const int s = togli ? -1 : 1;

    // Starts again at each call, so in a transfer the value left by the destination is the one the
    // costs use.
    piSegnoMedioC = 0;
    QString c = mov("MagCausali.CarScar").toString().trimmed();
    // Swaps load and unload for the receiving end of a transfer; a reason with "N" stays as it is.
    if (pbInvCarScar) {
        if (Uguale(c, "C"))
            c = QStringLiteral("S");
        else if (Uguale(c, "S"))
            c = QStringLiteral("C");
    }
    const QString segno = mov("MagCausali.Segno").toString().trimmed();
    const QString tipoMov = mov("MagCausali.TipoMov").toString();
    const QString quale = mov("MagCausali.QualeProgrQta").toString().trimmed();
    const int n = FunzGen::AIntero(quale);
    const bool fornitore = Uguale(mov("MagCausali.Prov"), "F") || Uguale(mov("MagCausali.Dest"), "F");
    const short anno = static_cast<short>(FunzGen::AIntero(mov("MovMagTes.Anno")));
    const QDate dataReg = FunzGen::AData(mov("DataReg"));
    const QString articolo = rd.LeggiCampo(psRecRiga, Campo(TabellaArticolo(psTabRiga), "Articolo")).toString();
    const LivelliRiga livelli = LivelliDellaRiga(rd, psRecRiga, psTipoRiga, psTabRiga, true);

    psRecProg = ApriRigaDellaRiga(rd, TabellaRiga::Prog, n >= 1 && n <= 3 ? unsigned(n) : 0u,
                                  {int(anno), psMagazzino, articolo, livelli.livello1, livelli.livello2});
    const QString &h = psRecProg;
    const bool nuovo = rd.Vuoto(h);
    double prima = 0;
    // As with the costs, taking back a line without a stock row changes nothing and creates
    // nothing.
    if (nuovo) {
        if (togli)
            return 0;
        rd.Nuovo(h);
        rd.ScriviCampo(h, QStringLiteral("Anno"), int(anno));
        rd.ScriviCampo(h, QStringLiteral("Magazzino"), psMagazzino);
        rd.ScriviCampo(h, QStringLiteral("Articolo"), articolo);
        rd.ScriviCampo(h, QStringLiteral("Livello1"), livelli.livello1);
        rd.ScriviCampo(h, QStringLiteral("Livello2"), livelli.livello2);
        // The counters are all zeroed, not just the reason's: a missing row was opened with its
        // whole set of columns.
        for (const char *campo : {"QtaIniziale", "ValIniziale", "ValInizialeLire", "QtaCarico", "ValCarico",
                                  "ValCaricoLire", "QtaScarico", "ValScarico", "ValScaricoLire", "ValScaUC",
                                  "ValScaUCLire", "ProgrQta1", "ProgrQta2", "ProgrQta3", "ProgrQtaIniz1",
                                  "ProgrQtaIniz2", "ProgrQtaIniz3"})
            rd.ScriviCampo(h, QLatin1String(campo), 0.0);
    } else {
        // Stock is opening plus loads less unloads: 10 + 5 - 3 = 12. It is read before the row is
        // changed, to measure the line's effect at the end; a new row counts as 0.
        prima = num(rd.LeggiCampo(h, QStringLiteral("QtaIniziale"))) + num(rd.LeggiCampo(h, QStringLiteral("QtaCarico"))) -
                num(rd.LeggiCampo(h, QStringLiteral("QtaScarico")));
        rd.Modifica(h);
    }
    const auto leggi = [&](const char *campo) { return num(rd.LeggiCampo(h, QLatin1String(campo))); };
    const auto aggiungi = [&](const char *campo, double delta, int dec) {
        // Rounding after each addition keeps binary remainders from building up over many
        // movements.
        rd.ScriviCampo(h, QLatin1String(campo), R(leggi(campo) + delta, dec));
    };

    if (!Uguale(c, "N")) {
        bool dataCarico = false, dataScarico = false, valorizza = false;
        const Moltiplicatori mol = MoltiplicatoriProg(c, segno, mov("MagCausali.Prov").toString(), s);
        if (Uguale(tipoMov, "V")) {
            // An opening stock replaces the figures instead of adding to them. When the reason
            // names a counter, the row's opening stock is not touched and the quantity goes to
            // that counter further down.
            if (n == 0) {
                if (Uguale(mov("MagCausali.AggMedioCar"), "S"))
                    piSegnoMedioC = 1;
                // Read before the writes below replace them; the cost step needs the old amounts.
                mdQtaInizialePrec = leggi("QtaIniziale");
                mdValInizialePrec = leggi("ValIniziale");
                mdValInizialeLirePrec = leggi("ValInizialeLire");
                rd.ScriviCampo(h, QStringLiteral("QtaIniziale"), R(mdQtaMag, decQta));
                rd.ScriviCampo(h, QStringLiteral("ValInizialeLire"), R(mdValLire, decLire));
                rd.ScriviCampo(h, QStringLiteral("ValIniziale"), R(mdValEuro, decEuro));
                dataCarico = true;
            }
        } else {
            valorizza = true;
            if (Uguale(c, "C") || Uguale(c, "S")) {
                const bool carico = Uguale(c, "C");
                aggiungi(carico ? "QtaCarico" : "QtaScarico", mol.m * mdQtaMag, decQta);
                aggiungi(carico ? "ValCaricoLire" : "ValScaricoLire", mol.m * mdValLire, decLire);
                aggiungi(carico ? "ValCarico" : "ValScarico", mol.m * mdValEuro, decEuro);
                // An unload enters the average of the loads with the opposite sign of the one it
                // has in its own column.
                if (Uguale(mov("MagCausali.AggMedioCar"), "S"))
                    piSegnoMedioC = carico ? mol.m : -mol.m;
                (carico ? dataCarico : dataScarico) = true;
            }
        }
        // Dates only move forward, posting and unposting alike.
        const auto data = [&](bool segnata, const char *campo) {
            if (segnata && dataReg > FunzGen::AData(rd.LeggiCampo(h, QLatin1String(campo))))
                rd.ScriviCampo(h, QLatin1String(campo), dataReg);
        };
        data(dataCarico, "DataUltCarico");
        data(dataScarico, "DataUltScarico");

        const QString valorizz = mov("MagCausali.ValorizzScarico").toString().trimmed();
        // An opening stock is not valued as an unload, nor is a reason with "N". Loads can get
        // here too: the branch depends on the valuation the reason asks for, not on its direction.
        if (valorizza && !Uguale(valorizz, "N")) {
            double uL = 0, uE = 0;
            if (togli) {
                // The unit cost the posting wrote on the line, whatever the costs are now.
                uL = num(rd.LeggiCampo(psRecRiga, Campo(psTabRiga, "ValScaricoLire")));
                uE = num(rd.LeggiCampo(psRecRiga, Campo(psTabRiga, "ValScarico")));
            } else {
                const auto costo = [&](const char *campo) { return num(rd.LeggiCampo(psRecCosti, QLatin1String(campo))); };
                // An article's first movement may find no cost row: the costs stay 0 and the
                // opening stock below is the remaining source.
                const bool costi = !rd.Vuoto(psRecCosti) && !rd.Fine(psRecCosti);
                if (costi && Uguale(valorizz, "C")) {
                    // The average of the loads is kept as quantity and value, so the unit cost is
                    // their quotient: 30.00 over 12 pieces gives 2.50. A quantity of 0 leaves the
                    // cost at 0 and avoids the division.
                    const double q = costo("QtaMedioC");
                    if (q != 0) {
                        uL = costo("ValMedioCLire") / q;
                        uE = costo("ValMedioC") / q;
                    }
                } else if (costi && Uguale(valorizz, "P")) {
                    uL = costo("MedioPonderaleLire");
                    uE = costo("MedioPonderale");
                } else if (costi && Uguale(valorizz, "U")) {
                    uL = costo("CostoUltimoLire");
                    uE = costo("CostoUltimo");
                }
                const double qIniz = leggi("QtaIniziale");
                // When the chosen cost gives nothing in euro, the opening stock's average is used:
                // 50.00 over 20 pieces makes 2.50. Both currencies are then taken from it, so they
                // stay consistent.
                if (uE == 0 && qIniz != 0) {
                    uL = leggi("ValInizialeLire") / qIniz;
                    uE = leggi("ValIniziale") / qIniz;
                }
                // Rounded before it is used and stored: unposting reads this figure back from the
                // line, so the amount taken away is worked out from the same unit cost that was
                // added.
                uL = R(uL, giNumDecLireGes);
                uE = R(uE, giNumDecEuroGes);
            }
            aggiungi("ValScaUCLire", mol.v * uL * mdQtaMag, decLire);
            aggiungi("ValScaUC", mol.v * uE * mdQtaMag, decEuro);
            if (!togli) {
                // With piRitValSca at 1 the cost goes back to the caller and the line is not
                // written. Both passes of this module send 0.
                if (piRitValSca == 1) {
                    pdValScaLire = uL;
                    pdValSca = uE;
                } else {
                    // Saved on the line now, before AggRighe copies a staged row to its final
                    // table, so the copy carries the cost with it.
                    rd.Modifica(psRecRiga);
                    rd.ScriviCampo(psRecRiga, Campo(psTabRiga, "ValScaricoLire"), uL);
                    rd.ScriviCampo(psRecRiga, Campo(psTabRiga, "ValScarico"), uE);
                    rd.Registra(psRecRiga);
                }
            }
        }
        if (fornitore && pbAggFor && Uguale(QorendaUtil::LeggiParMenu(QStringLiteral("Mag.AggForArt")), "S")) {
            rd.Modifica(psRecRiga);
            // The line's select joins Articoli and brings these three columns, so the article's
            // supplier is changed through the line's own recordset.
            rd.ScriviCampo(psRecRiga, QStringLiteral("Articoli.GruppoForAb"), mov("GruppoCliFor"));
            rd.ScriviCampo(psRecRiga, QStringLiteral("Articoli.MastroForAb"), mov("MastroCliFor"));
            rd.ScriviCampo(psRecRiga, QStringLiteral("Articoli.ContoForAb"), mov("ContoCliFor"));
            rd.Registra(psRecRiga);
        }
    }

    // Kept apart from the block above because the counters move even for a reason with "N", which
    // leaves loads and unloads alone. An opening quantity replaces the counter's initial value;
    // other types add to the running one.
    if (n > 0) {
        const QString contatore = QStringLiteral("ProgrQta") + quale;
        if (Uguale(tipoMov, "V")) {
            rd.ScriviCampo(h, QStringLiteral("ProgrQtaIniz") + quale, mdQtaMag);
        } else {
            const Moltiplicatori mol = MoltiplicatoriProg(c, segno, mov("MagCausali.Prov").toString(), s);
            rd.ScriviCampo(h, contatore, R(num(rd.LeggiCampo(h, contatore)) + mol.k * mdQtaMag, decQta));
        }
    }

    // Reads the amounts just written, before the save: a stock of 12 with 4 pieces unloaded gives
    // 8, so pdVarGiac goes down by 4.
    const double dopo = leggi("QtaIniziale") + leggi("QtaCarico") - leggi("QtaScarico");
    // Added up over the warehouses of a transfer: the stock counted for the costs spans them all.
    pdVarGiac = R(pdVarGiac + dopo - prima, decQta);
    if (nuovo)
        RegistraNuovo(rd, h);
    else
        rd.Registra(h);
    return 0;
}

// Keeps one row per article, levels and supplier with the last purchase: currency, cost, unit of
// measure and date. A line without a positive unit price, or with a negative stock quantity, is
// skipped.
long AggArticoliFor(RecDat &prd, const QString &psHandleTes, const QString &psHandleRiga, const QString &psTipo,
                    const QString &psTabRiga, double pdTotRipart, const QString &psRipartPercVal)
{
    const auto riga = [&](const char *campo) { return prd.LeggiCampo(psHandleRiga, Campo(psTabRiga, campo)); };
    const auto testata = [&](const char *campo) { return prd.LeggiCampo(psHandleTes, QLatin1String(campo)); };
    const double unitario = FunzGen::ANumero(riga("ValUnitario"));
    if (unitario <= 0 || FunzGen::ANumero(riga("QtaAggMag")) < 0)
        return 0;

    const QString articolo = prd.LeggiCampo(psHandleRiga, Campo(TabellaArticolo(psTabRiga), "Articolo")).toString();
    const LivelliRiga livelli = LivelliDellaRiga(prd, psHandleRiga, psTipo, psTabRiga);
    const QString gruppo = testata("GruppoCliFor").toString();
    const QString mastro = testata("MastroCliFor").toString();
    const QString conto = testata("ContoCliFor").toString();
    const QDate dataReg = FunzGen::AData(testata("DataReg"));

    QString h;
    ChiudiAllaFine chiudi{prd, h};
    h = prd.ApriLegata(goDbase, gsNomeDb, QString(),
                       PerAggiornare(QStringLiteral("Select * from ArticoliFor Where Articolo = ?") +
                                     LivelliRiga::CondizioneLegata +
                                     QStringLiteral(" And GruppoFor = ? And MastroFor = ? And ContoFor = ?")),
                       {articolo, livelli.livello1, livelli.livello2, gruppo, mastro, conto}, false, RecDat::Dynaset);
    const bool nuovo = prd.Vuoto(h);
    if (nuovo) {
        prd.Nuovo(h);
        prd.ScriviCampo(h, QStringLiteral("Articolo"), articolo);
        prd.ScriviCampo(h, QStringLiteral("Livello1"), livelli.livello1);
        prd.ScriviCampo(h, QStringLiteral("Livello2"), livelli.livello2);
        prd.ScriviCampo(h, QStringLiteral("GruppoFor"), gruppo);
        prd.ScriviCampo(h, QStringLiteral("MastroFor"), mastro);
        prd.ScriviCampo(h, QStringLiteral("ContoFor"), conto);
    } else {
        // An older purchase does not replace the one recorded.
        if (dataReg < FunzGen::AData(prd.LeggiCampo(h, QStringLiteral("DataUltAcq"))))
            return 0;
        prd.Modifica(h);
    }
    prd.ScriviCampo(h, QStringLiteral("Moneta"), testata("Moneta"));
    const double quota =
        CalcQuotaSpese(prd.LeggiCampo(psHandleTes, QStringLiteral("MagCausali.RipartSpese")).toString(),
                       FunzGen::ANumero(prd.LeggiCampo(psHandleTes, QStringLiteral("MovMagTes.ImportoSpese"))),
                       pdTotRipart, psRipartPercVal, FunzGen::ANumero(riga("Qta")), FunzGen::ANumero(riga("ValTotale")),
                       unitario);
    // The unit price is stored as the line has it, without conversion; the currency written above
    // says what it is in.
    prd.ScriviCampo(h, QStringLiteral("CostoUltimo"), unitario + quota);
    prd.ScriviCampo(h, QStringLiteral("UltUM"), riga("UM"));
    prd.ScriviCampo(h, QStringLiteral("DataUltAcq"), dataReg);
    if (nuovo)
        RegistraNuovo(prd, h);
    else
        prd.Registra(h);
    return 0;
}

// Runs prova again after failures worth repeating. prova must set salvataggio just before it saves
// and must stand being run from the start, because each failed attempt has been rolled back when
// the caller had a transaction open.
void Tentativi(const std::function<void(int tentativo, bool &salvataggio)> &prova)
{
    // Inside a caller's transaction each attempt has a save point of its own: on PostgreSQL a
    // failed statement spoils the whole transaction until it is rolled back to one.
    const bool nidificata = goDbase && goDbase->LivelloTransazione(gsNomeDb) > 0;
    for (int tentativo = 1;; ++tentativo) {
        bool salvataggio = false;
        try {
            if (nidificata)
                goDbase->IniziaTransazione(gsNomeDb);
            prova(tentativo, salvataggio);
            if (nidificata)
                goDbase->ConfermaTransazione(gsNomeDb);
            return;
        } catch (const ErroreRT &e) {
            if (nidificata) {
                try {
                    // The save point is undone before deciding anything, so both a retry and the
                    // caller find the outer transaction usable.
                    goDbase->AnnullaTransazione(gsNomeDb);
                } catch (const ErroreRT &) {
                    throw e; // the caller's transaction is lost with the connection
                }
            }
            const bool conflitto = e.ConflittoServer();
            // A first attempt that fails before its save, and not through a server conflict, is an
            // ordinary error and goes straight to the caller.
            if (tentativo == 1 && !salvataggio && !conflitto)
                throw;
            const long n = e.Numero();
            // A duplicate key and a lost connection or conflict have separate limits. Other
            // errors, and these past their limit, are passed on.
            const bool ancora = (n == CodiciErrore::ChiaveDuplicata && tentativo < MaxTentativiDuplicato)
                                || ((n == CodiciErrore::ConnessioneFallita || conflitto)
                                    && tentativo < MaxTentativiConnessione);
            if (!ancora)
                throw;
        }
    }
}

// Saves a new movement header under the next free number, then records its lock. On return t holds
// year, number, lock key and the handle of the recordset placed on the new row.
void CreaTestMov(RecDat &pRecDat, TestataMov &t)
{
    // A document date that was not given becomes the registration date.
    const QVariant dataDoc = Variante::IsMissing(t.dataDoc) ? QVariant(t.dataReg) : t.dataDoc;

    int anno = 0;
    QString msg;
    // The year in the key is the one found for the registration date by the accounting-year check,
    // not simply the date's own.
    QorendaUtil::ControllaDataEsercizio(t.dataReg, anno, msg);
    t.anno = static_cast<short>(anno);

    const auto sqlNumero = [&](long numero) {
        return QStringLiteral("select * from MovMagTes where anno = ") + Lit(int(t.anno), FunzGen::TvIntero) +
               QStringLiteral(" and NumReg = ") + Lit(qlonglong(numero), FunzGen::TvLong);
    };

    Tentativi([&](int, bool &salvataggio) {
        long numero = UtilAggNoMov::ProssimoNumero(t.anno, QStringLiteral("MovMagTes"), QStringLiteral("numreg"));
        t.handleTes = pRecDat.Apri(goDbase, gsNomeDb, t.handleTes, sqlNumero(numero), false, RecDat::Dynaset);
        // Numbers saved since the highest was read are skipped.
        while (!pRecDat.Vuoto(t.handleTes)) {
            // If the next number is 120 but 120 and 121 have been saved meanwhile, the loop stops
            // at 122. A till can still take that number before the save below; the duplicate key
            // then makes Tentativi start over with a fresh number.
            ++numero;
            pRecDat.ApriTab(t.handleTes, sqlNumero(numero), RecDat::Dynaset);
        }
        const QString &h = t.handleTes;
        pRecDat.Nuovo(h);
        pRecDat.ScriviCampo(h, QStringLiteral("Anno"), int(t.anno));
        pRecDat.ScriviCampo(h, QStringLiteral("NumReg"), qlonglong(numero));
        pRecDat.ScriviCampo(h, QStringLiteral("DataReg"), FunzGen::DataOggi(t.dataReg, FunzGen::TvData));
        pRecDat.ScriviCampo(h, QStringLiteral("FattDocumento"), t.fattDocumento);
        // The document's columns are written only if a prefix or number was given. A number given
        // as text wins over the numeric one.
        if (!t.preDoc.isEmpty() || t.numDocNum > 0 || !t.numDocTesto.isEmpty()) {
            pRecDat.ScriviCampo(h, QStringLiteral("PreDoc"), t.preDoc);
            pRecDat.ScriviCampo(h, QStringLiteral("NumDoc"),
                                t.numDocTesto.isEmpty() ? QString::number(t.numDocNum) : t.numDocTesto);
            pRecDat.ScriviCampo(h, QStringLiteral("DataDoc"), FunzGen::DataOggi(dataDoc, FunzGen::TvData));
        }
        pRecDat.ScriviCampo(h, QStringLiteral("MagCausale"), t.causale);
        pRecDat.ScriviCampo(h, QStringLiteral("MagazzinoProv"), t.magProv);
        pRecDat.ScriviCampo(h, QStringLiteral("MagazzinoDest"), t.magDest);
        pRecDat.ScriviCampo(h, QStringLiteral("GruppoCliFor"), t.gruppo);
        pRecDat.ScriviCampo(h, QStringLiteral("MastroCliFor"), t.mastro);
        pRecDat.ScriviCampo(h, QStringLiteral("ContoCliFor"), t.conto);
        pRecDat.ScriviCampo(h, QStringLiteral("Listino"), t.listino);
        pRecDat.ScriviCampo(h, QStringLiteral("Moneta"), t.moneta);
        pRecDat.ScriviCampo(h, QStringLiteral("Cambio"), t.cambio);
        pRecDat.ScriviCampo(h, QStringLiteral("CambioDocOrig"), 0);
        pRecDat.ScriviCampo(h, QStringLiteral("AutMan"), QStringLiteral("A"));
        pRecDat.ScriviCampo(h, QStringLiteral("Note"), QString());
        if (!t.importoSpese.isEmpty())
            pRecDat.ScriviCampo(h, QStringLiteral("ImportoSpese"), FunzGen::ANumero(t.importoSpese));
        // Set as late as possible: from here a failure counts as a failed save, which Tentativi
        // may repeat; an error while filling the fields is not repeated on the first attempt.
        salvataggio = true;
        pRecDat.Registra(h);
        // Assigned after the save has gone through, so t never carries the number of a refused
        // row.
        t.numReg = numero;
    });
    // Puts the recordset on the row just saved, so the caller can read it through t.handleTes.
    pRecDat.VaiUltimoModificato(t.handleTes);

    bool blocca = true;
    QString gestione = t.gestione;
    QString varie = QString::number(t.annoDoc) + QLatin1Char('-') + QString::number(t.numDoc);
    QString statoLock;
    const short esito = ComLock::BloccaDocumento(QStringLiteral("0"), QStringLiteral("M"), t.anno, t.numReg, blocca,
                                                 false, t.chiaveLock, QStringLiteral("Movimenti di magazzino"),
                                                 t.utenteLock, gestione, varie, false, t.padreTipo, t.annoDoc,
                                                 t.numDoc, 0, statoLock);
    // A header without its lock would let every later phase change act on nothing.
    if (esito != ComLock::Fatto) {
        QString testo = QStringLiteral("Movimenti di magazzino (anno: %1 - Num.: %2): blocco non registrato")
                            .arg(t.anno)
                            .arg(t.numReg);
        if (!t.utenteLock.isEmpty())
            testo += QStringLiteral(", in uso da: ") + t.utenteLock;
        throw ErroreRT(CodiciErrore::RecordBloccato, testo, Sorgente);
    }
}

namespace {

// A step of a pass outside the lines' own transactions: its error is shown, and its code
// answered in place of the step's own.
long Mostrando(const std::function<long()> &passo)
{
    // Catches the platform's own errors only; other exceptions go through to the caller.
    try {
        return passo();
    } catch (const ErroreRT &e) {
        FunVarie::MsgErrore();
        return FunzGen::CodErrore(e.Numero());
    }
}

} // namespace

long ApriTestCausale(short piAnno, long plNumReg, RecDat &prd, QString &psHandleTes)
{
    // A handle that is already filled is taken as the open header and left as it is: AggMovimento
    // passes the same one to its passes, so the header is read once.
    if (!psHandleTes.trimmed().isEmpty())
        return 0;
    return Mostrando([&]() -> long {
        // Header and reason are joined in one row, which is why the line routines can read fields
        // of MovMagTes and MagCausali from the same handle.
        const QString sql =
            QStringLiteral("SELECT MovMagTes.*, MagCausali.* FROM MovMagTes INNER JOIN MagCausali"
                           " ON MovMagTes.MagCausale = MagCausali.MagCausale WHERE MovMagTes.Anno = ") +
            Lit(int(piAnno), FunzGen::TvIntero) + QStringLiteral(" AND MovMagTes.NumReg = ") +
            Lit(qlonglong(plNumReg), FunzGen::TvLong);
        psHandleTes = prd.Apri(goDbase, gsNomeDb, QString(), sql, false, RecDat::Dynaset);
        return 0;
    });
}

namespace {
// The lines of a movement, its year and number as given in anno and numReg (literals or marks).
QString SqlRigheDi(const QString &anno, const QString &numReg, const QString &psTipo, const QString &psTabDett,
                   const QString &psTabLiv, const QVariant &pvStato);
} // namespace

QString SqlRigheMov(short piAnno, long plNumReg, const QString &psTipo, const QString &psTabDett,
                    const QString &psTabLiv, const QVariant &pvStato)
{
    // The form with the values written into the text; AggRighe uses the other form, with marks, to
    // bind them.
    return SqlRigheDi(Lit(int(piAnno), FunzGen::TvIntero), Lit(qlonglong(plNumReg), FunzGen::TvLong), psTipo,
                      psTabDett, psTabLiv, pvStato);
}

namespace {
QString SqlRigheDi(const QString &anno, const QString &numReg, const QString &psTipo, const QString &psTabDett,
                   const QString &psTabLiv, const QVariant &pvStato)
{
    const QString d = TabDett(psTabDett);
    QStringList colonne;
    QString da;
    if (Dettaglio(psTipo)) {
        // A detail line carries its own article, so a join with Articoli is enough; a level row
        // must first reach its detail line.
        colonne << d + QStringLiteral(".*");
        da = d + QStringLiteral(" INNER JOIN Articoli ON ") + d + QStringLiteral(".Articolo = Articoli.Articolo");
    } else {
        const QString l = TabLiv(psTabLiv);
        colonne << l + QStringLiteral(".*") << d + QStringLiteral(".Articolo");
        // The optional columns are looked for each time: the suite's other programs may add them.
        for (const QString &c : {QStringLiteral("ListDaAgg"), QStringLiteral("ListDaAggClie")})
            if (QorendaUtil::EsisteCampo(d, c))
                colonne << d + QLatin1Char('.') + c;
        // A level row belongs to the detail line with the same year, number and RigLiv. It is an
        // inner join: a level row whose detail line is gone is not returned at all.
        da = QStringLiteral("(") + l + QStringLiteral(" INNER JOIN ") + d + QStringLiteral(" ON ") + d +
             QStringLiteral(".NumReg = ") + l + QStringLiteral(".NumReg AND ") + d + QStringLiteral(".Anno = ") + l +
             QStringLiteral(".Anno AND ") + d + QStringLiteral(".RigLiv = ") + l + QStringLiteral(".RigLiv) INNER JOIN Articoli ON ") +
             d + QStringLiteral(".Articolo = Articoli.Articolo");
    }
    // The article columns the posting needs: LivGruppo1 and ArtMag decide whether a line moves
    // stock, FlagLivLis which levels count, and the last three may be written back.
    colonne << QStringLiteral("Articoli.LivGruppo1") << QStringLiteral("Articoli.ArtMag")
            << QStringLiteral("Articoli.FlagLivLis") << QStringLiteral("Articoli.GruppoForAb")
            << QStringLiteral("Articoli.MastroForAb") << QStringLiteral("Articoli.ContoForAb");
    // The filters are put on the detail table for level rows as well, so a state asked for in
    // pvStato is that of the detail line, not of the level row.
    QString sql = QStringLiteral("SELECT ") + colonne.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + da +
                  QStringLiteral(" WHERE ") + d + QStringLiteral(".Anno = ") + anno + QStringLiteral(" AND ") + d +
                  QStringLiteral(".NumReg = ") + numReg;
    if (!Variante::IsMissing(pvStato))
        sql += QStringLiteral(" AND ") + d + QStringLiteral(".FlagStato = ") + Lit(pvStato, FunzGen::TvTesto);
    return sql;
}
} // namespace

QString SqlTabVuota(const QString &psTipo, const QString &psTabDett, const QString &psTabLiv)
{
    const QString t = Dettaglio(psTipo) ? TabDett(psTabDett) : TabLiv(psTabLiv);
    // No movement is expected under year -1: the recordset is opened for its columns, as a place
    // to copy rows into.
    return QStringLiteral("SELECT * FROM ") + t + QStringLiteral(" WHERE Anno = -1");
}

// Adds up the movement's quantities ("Q") or values ("V") as the base for sharing out expenses.
// The letters are those of the reason's RipartSpese, so a reason that shares nothing gets 0
// without a query. The total comes from the detail lines even while level rows are being posted.
double TotRigheMov(const QString &psModo, short piAnno, long plNumReg, const QString &psSuffisso)
{
    const bool qta = psModo.compare(QLatin1String("Q"), Qt::CaseInsensitive) == 0;
    if (!qta && psModo.compare(QLatin1String("V"), Qt::CaseInsensitive) != 0)
        return 0;
    try {
        const QString tabella = TabDett(QStringLiteral("MovMagDett") + psSuffisso);
        const QString sql = QStringLiteral("SELECT SUM(Qta) AS TotQta, SUM(ValTotale) AS TotVal FROM ") + tabella +
                            QStringLiteral(" WHERE Anno = ") + Lit(int(piAnno), FunzGen::TvIntero) +
                            QStringLiteral(" AND NumReg = ") + Lit(qlonglong(plNumReg), FunzGen::TvLong);
        RecDat rd;
        const QString h = rd.Apri(goDbase, gsNomeDb, QString(), sql, false, RecDat::Snapshot);
        const double totale =
            rd.LeggiCampo(h, qta ? QStringLiteral("TotQta") : QStringLiteral("TotVal"), QVariant(), TipoCampo::Doppio)
                .toDouble();
        rd.Chiudi(h);
        return totale;
    } catch (const ErroreRT &) {
        // After the message the answer is 0, which CalcQuotaSpese turns into no share: the lines
        // are then posted without expenses.
        frmMsgCom::MsgErrfrm();
        return 0;
    }
}

// Works out how much of the header's expenses falls on one unit of a line. The amount is either a
// percentage of the unit cost ("P") or a sum shared by quantity or value.
double CalcQuotaSpese(const QString &psRipartSpese, double pdImportoSpese, double pdTotRipart,
                      const QString &psRipartPercVal, double pdQta, double pdValTotale, double pdCostoUnit)
{
    const auto uguale = [](const QString &a, const char *b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; };
    double importo = pdImportoSpese;
    QString tipo = psRipartPercVal;
    // A negative amount is of the other kind.
    if (importo < 0) {
        // So -5 with kind "V" is read as 5 per cent, and with any other kind as a sum of 5.
        importo = -importo;
        tipo = uguale(tipo, "V") ? QStringLiteral("P") : QStringLiteral("V");
    }
    const bool perQta = uguale(psRipartSpese, "Q");
    // Each of these would leave nothing to share or divide by zero. The test comes before the
    // choice of kind, so a percentage too needs a total other than 0 and a reason with "Q" or "V".
    if (pdQta == 0 || FunVarie::ConfrontaValori(pdTotRipart, 0.0, -8) == 0
        || FunVarie::ConfrontaValori(importo, 0.0, -8) == 0 || (!perQta && !uguale(psRipartSpese, "V")))
        return 0;
    double quota;
    if (uguale(tipo, "P")) {
        // 5 per cent on a unit cost of 20.00 gives 1.00.
        quota = importo * pdCostoUnit / 100;
    } else {
        // The line takes its part of the total, then splits it over its units. Expenses of 30.00
        // on lines worth 300.00: a line of 100.00 with 4 units gets 10.00, so 2.50 each. By
        // quantity, 4 units out of 12 give the same 10.00 and 2.50.
        const double base = perQta ? pdQta : pdValTotale;
        quota = base / pdTotRipart * importo / pdQta;
    }
    return FunzGen::Arrotonda(quota, QStringLiteral("A"), 1, -giNumDecEuroGes);
}

// Shows a failed line with its header. The line's recordset must be on the failed row: EseguiRighe
// calls this after reading the lines again and finding that row.
void MostraErrAgg(const QString &pvMsg, const QString &pvTitolo, RecDat &prd, const QString &psHandleTes,
                  const QString &psHandleRiga, const QString &psTabRiga)
{
    frmErrAggMov finestra;
    finestra.setWindowTitle(pvTitolo);
    finestra.labErrore->setText(pvTitolo);

    const auto testata = [&](int indice, const QString &campo) {
        finestra.Lab[indice]->setText(ComeTesto(prd.LeggiCampo(psHandleTes, campo)));
    };
    const auto riga = [&](const QString &campo) { return prd.LeggiCampo(psHandleRiga, psTabRiga + QLatin1Char('.') + campo); };
    const auto importo = [](const QVariant &v) { return FunzGen::FormattaConto(v, QStringLiteral("#,###.^^^^^^")); };
    const auto quantita = [](const QVariant &v) {
        return FunzGen::FormatoNumero(v, giNumDecQta, QVariant(), false, QStringLiteral("#,##0"), QVariant(), QString(),
                                      QStringLiteral("^"));
    };

    testata(10, QStringLiteral("NumReg"));
    testata(20, QStringLiteral("DataReg"));
    testata(30, QStringLiteral("MovMagtes.MagCausale"));
    testata(40, QStringLiteral("MagazzinoProv"));
    testata(50, QStringLiteral("MagazzinoDest"));
    testata(60, QStringLiteral("Listino"));
    testata(70, QStringLiteral("Moneta"));
    finestra.Lab[80]->setText(importo(prd.LeggiCampo(psHandleTes, QStringLiteral("Cambio"))));

    finestra.Lab[90]->setText(
        prd.LeggiCampo(psHandleRiga, TabellaArticolo(psTabRiga) + QStringLiteral(".Articolo")).toString());
    finestra.Lab[100]->setText(quantita(riga(QStringLiteral("Qta"))));
    finestra.Lab[110]->setText(importo(riga(QStringLiteral("ValUnitario"))));
    finestra.Lab[120]->setText(importo(riga(QStringLiteral("ValTotale"))));
    finestra.Lab[130]->setText(quantita(riga(QStringLiteral("QtaAggMag"))));
    finestra.Lab[140]->setText(importo(riga(QStringLiteral("ValLire"))));
    finestra.Lab[150]->setText(importo(riga(QStringLiteral("ValEuro"))));
    finestra.LabMsgErr->setText(pvMsg);

    // The passes run under the hourglass; the user reads the report with the arrow.
    struct Freccia {
        // The cursors form a stack, so the arrow is put over the hourglass and taken off by the
        // destructor, even if the dialog ends with an exception.
        Freccia() { QGuiApplication::setOverrideCursor(Qt::ArrowCursor); }
        ~Freccia() { QGuiApplication::restoreOverrideCursor(); }
    } freccia;
    finestra.exec();
}

// ---- Posting a movement ------------------------------------------------------------------

namespace {

const QString TestoSintesi =
    QStringLiteral("(In caso contrario i dati delle sintesi movimenti potrebbero non essere giusti)");

// The program's notice window, shared by the passes.
frmInElab &FinestraInElab()
{
    // The guarded pointer goes back to null if the window is deleted elsewhere, and the next call
    // then makes a new one.
    static QPointer<frmInElab> finestra;
    if (!finestra)
        finestra = new frmInElab;
    return *finestra;
}

void MostraAvanzamento(bool pbFinestraPropria, long righe, const QString &testo, const QString &titolo)
{
    Avanzamento &av = Avanzamento::Globale();
    // Progress goes either to the module's own window or into the form the caller set as owner.
    if (pbFinestraPropria)
        av.Mostra(&FinestraInElab(), righe, testo, 0, QVariant(), titolo);
    else
        av.MostraInForm(righe, testo, 0, QVariant(), titolo);
}

// Yes to go on retrying a line another till keeps busy.
bool ChiediRiprova(const QString &domanda)
{
    QMessageBox box(QMessageBox::Question, QCoreApplication::applicationName(),
                    domanda + QStringLiteral("\r\n") + TestoSintesi, QMessageBox::Yes | QMessageBox::No,
                    QApplication::activeWindow());
    // Any answer but Yes ends the attempts on the line.
    return box.exec() == QMessageBox::Yes;
}

// A line's identity within its movement: RigLiv, and the two levels of a level row.
QString ChiaveRiga(RecDat &rd, const QString &h, const QString &tabella, bool dettaglio)
{
    QString k = rd.LeggiCampo(h, Campo(tabella, "RigLiv")).toString();
    if (!dettaglio)
        k += QLatin1Char('\x1f') + rd.LeggiCampo(h, Campo(tabella, "Livello1")).toString() + QLatin1Char('\x1f') +
             rd.LeggiCampo(h, Campo(tabella, "Livello2")).toString();
    return k;
}

// From the first row on, the first line the pass has not dealt with yet; false at the end.
bool PrimaDaFare(RecDat &rd, const QString &h, const QString &tabella, bool dettaglio, const QSet<QString> &fatte)
{
    // Starts over from the first row because positions mean nothing after a row has left or the
    // recordset was read again. It stops on the row it finds, which becomes the current one.
    for (rd.Primo(h); !rd.Fine(h); rd.Successivo(h))
        if (!fatte.contains(ChiaveRiga(rd, h, tabella, dettaglio)))
            return true;
    return false;
}

bool TrovaRiga(RecDat &rd, const QString &h, const QString &tabella, bool dettaglio, const QString &chiave)
{
    // Puts the recordset back on a line after a new read. False means the line is no longer there,
    // for instance because somebody else deleted it.
    for (rd.Primo(h); !rd.Fine(h); rd.Successivo(h))
        if (ChiaveRiga(rd, h, tabella, dettaglio) == chiave)
            return true;
    return false;
}

void Transazione(void (*passo)(const QVariant &, bool, GestDb *, bool, const QString &))
{
    // A pointer to function does not carry default arguments, so they are written out here: level
    // 0, on the default connection and database.
    passo(0, true, nullptr, true, QString());
}

// What differs between posting and unposting the lines of a movement.
struct Passata {
    bool dettaglio = true;
    QString tabRiga;       // the name that qualifies the line's fields
    bool esaurisce = false; // a line done leaves the recordset (staging, delete mode)
    // Also changes how attempts are counted: see the start of the line's loop.
    bool disaggiorna = false;
    QString testo;          // progress text
    QString titoloErrore;
    std::function<void()> lavoro; // the line's work, inside its transaction
};

// The line loop shared by both passes, from the first line on. Answers 0, or the first
// failure's code; with error mode -2 it stops at the first failure that is not a conflict.
long EseguiRighe(const Passata &p, RecDat &rd, const QString &hTes, const QString &hRiga,
                 const std::function<void()> &rileggi, int &piModoErr)
{
    // Lives as long as the loop, so a currency's operator is looked up once for all the lines.
    const DurataPassata passata;
    Avanzamento &av = Avanzamento::Globale();
    // Keys of the lines finished, whether posted or failed. A failed line stays in the recordset,
    // and without this set the search would pick it again for ever.
    QSet<QString> fatte;
    long primoErrore = 0;
    bool dopoRilettura = false;
    rd.Primo(hRiga);
    for (;;) {
        // Between lines: the next line not dealt with yet.
        if (p.esaurisce || dopoRilettura) {
            // Needed when rows leave the recordset or it was read again; in the plain case the
            // loop just moves to the next row.
            if (!PrimaDaFare(rd, hRiga, p.tabRiga, p.dettaglio, fatte))
                break;
            dopoRilettura = false;
        } else if (rd.Fine(hRiga)) {
            break;
        }
        av.Testo(p.testo);
        // Moved or deleted lines leave the recordset and failed ones stay in it: the lines dealt
        // with count them both, once each.
        av.Avanza(p.esaurisce ? static_cast<long>(fatte.size()) + 1 : rd.Posizione(hRiga) + 1, QVariant(), true);
        // Taken before the work, which may delete the row, and used afterwards to find the line
        // again and to mark it done.
        const QString chiave = ChiaveRiga(rd, hRiga, p.tabRiga, p.dettaglio);

        // Unposting counts from 0 and posting from 1, so unposting gets one automatic retry more:
        // with a limit of 3, it repeats three times and posting twice before the user is asked.
        int tentativo = p.disaggiorna ? 0 : 1;
        long codice = 0;
        QString descrizione;
        bool riuscita = false;
        // What another till or program holds is waited for in short slices with a notice up,
        // the connection's whole wait for each attempt; then the attempts go on as before.
        std::optional<AvvisoAttesa> avvisoAttesa;
        std::optional<AttesaBlocchi> attesa;
        const auto nuovaAttesa = [&] {
            // The old wait is ended before a new one is made on the same connection. The notice is
            // declared before the wait and so outlives it, which the wait's callback relies on; it
            // is created once per line and reused.
            attesa.reset();
            if (!avvisoAttesa)
                avvisoAttesa.emplace(QApplication::activeWindow(),
                                     AvvisoAttesa::InUso(*goDbase, gsNomeDb, AvvisoAttesa::MagazzinoInUso()));
            attesa.emplace(*goDbase, gsNomeDb, [&](int t, int tot) { avvisoAttesa->Aggiorna(t, tot); });
        };
        if (goDbase)
            nuovaAttesa();
        for (;;) {
            bool attesaFinita = false;
            try {
                Transazione(utilprg::IniziaTransazione);
                p.lavoro();
                Transazione(utilprg::ConfermaTransazione);
                // Set after the commit, so a commit that fails is handled like any other failure
                // of the line.
                riuscita = true;
            } catch (const ErroreRT &e) {
                codice = FunzGen::CodErrore(e.Numero());
                descrizione = e.Descrizione();
                // A locked row, unless it is a server conflict, is waited for without using up an
                // attempt. The rollback comes first, so this till does not hold its own locks
                // while it waits for another's.
                if (codice == CodiciErrore::RecordBloccato && !e.ConflittoServer() && attesa) {
                    try {
                        Transazione(utilprg::AnnullaTransazione);
                    } catch (...) {
                    }
                    // True while some of the wait is left. The line is then read and found again
                    // and repeated from the start; if it has gone, control falls to the common
                    // failure path below.
                    if (attesa->Riprova(e)) {
                        ScartaListiniNonAggiornati();
                        rileggi();
                        dopoRilettura = true;
                        if (TrovaRiga(rd, hRiga, p.tabRiga, p.dettaglio, chiave))
                            continue;
                    } else {
                        // Waited the whole wait: said on the error output, the notice goes
                        // before anything is asked, and the attempts are spent.
                        GestDb::Annota(e, QString());
                        attesaFinita = true;
                    }
                }
            } catch (const std::exception &e) {
                // An exception that is not one of the platform's gets a general code. It matches
                // neither retry case, so the line is reported or skipped.
                codice = FunzGen::CodErrore(5);
                descrizione = QString::fromLocal8Bit(e.what());
            }
            if (riuscita)
                break;
            // The rollback undid what the recordsets still hold: read them again.
            try {
                Transazione(utilprg::AnnullaTransazione);
            } catch (...) {
            }
            // The price-list updates were undone with the rest, so their notices no longer
            // describe anything.
            ScartaListiniNonAggiornati();
            rileggi();
            dopoRilettura = true;
            // A line that has disappeared is neither repeated nor reported, but its code still
            // counts as the pass's first failure.
            const bool trovata = TrovaRiga(rd, hRiga, p.tabRiga, p.dettaglio, chiave);
            const auto avviso = [&](const char *testo, int n) {
                av.Testo(p.testo + QStringLiteral("\r\n") + QLatin1String(testo) + QString::number(n));
            };
            if (trovata && codice == CodiciErrore::RecordBloccato) {
                if (attesaFinita) {
                    avvisoAttesa.reset();
                    // The full wait is already behind, so the count jumps to the limit and the
                    // question is asked at once, with the notice closed first.
                    tentativo = std::max(tentativo, MaxTentativiRiga);
                }
                if (tentativo < MaxTentativiRiga) {
                    avviso("Dati bloccati tentativo n. ", ++tentativo);
                    continue;
                }
                if (p.disaggiorna)
                    ++tentativo;
                if (ChiediRiprova(QStringLiteral("Dati in uso da altri: RIPROVARE"))) {
                    // A Yes starts over: the count goes back to 1 and a whole new wait is allowed.
                    // A No leaves the line failed, and the pass goes on to the next one.
                    tentativo = 1;
                    avviso("Dati bloccati tentativo n. ", tentativo);
                    if (goDbase)
                        nuovaAttesa();
                    continue;
                }
            } else if (trovata && codice == CodiciErrore::DatiCambiati) {
                // Changed data needs no waiting: the line was just read again, so it is repeated
                // at once. The two branches make the number shown start at 1 in both passes,
                // although they count from different values.
                if (tentativo < MaxTentativiRiga) {
                    if (p.disaggiorna) {
                        avviso("Dati modificati tentativo n. ", ++tentativo);
                    } else {
                        avviso("Dati modificati tentativo n. ", tentativo);
                        ++tentativo;
                    }
                    continue;
                }
                if (ChiediRiprova(QStringLiteral("Dati modificati da altri: RIPROVARE"))) {
                    tentativo = 1;
                    avviso("Dati modificati tentativo n. ", tentativo);
                    continue;
                }
            } else if (trovata) {
                // In this mode the first such failure ends the pass. Its code goes both into
                // piModoErr and back as the result, and the lines after it are not tried.
                if (piModoErr == -2) {
                    piModoErr = static_cast<int>(codice);
                    return codice;
                }
                // Mode 0 shows the report and goes on with the next line; other values go on
                // without showing it.
                if (piModoErr == 0)
                    MostraErrAgg(QStringLiteral("Errore (") + QString::number(codice) + QStringLiteral(") ") + descrizione,
                                 p.titoloErrore, rd, hTes, hRiga, p.tabRiga);
            }
            break;
        }
        // The line's transaction is over here, so messages hold no locks. After a failure the
        // queue is already empty.
        MostraListiniNonAggiornati();
        fatte.insert(chiave);
        // Later failures do not replace the first, which is the one the caller is told.
        if (!riuscita && primoErrore == 0)
            primoErrore = codice;
        // A failed line does not step forward: its recordset was read again, so the search at the
        // top of the loop finds the next line.
        if (riuscita && !p.esaurisce)
            rd.Successivo(hRiga);
    }
    return primoErrore;
}

// The frame of both passes: the header with its stock reason, the pass's own preparation, the
// line loop. An error outside the lines' own transactions is shown and its code answered;
// chiudi runs once the header is open, whatever happens after.
long EseguiPassata(const Passata &p, short piAnno, long plNumReg, RecDat &rd, QString &psHandleTes,
                   const QString &hRiga, const std::function<void()> &prepara,
                   const std::function<void()> &rileggi, const std::function<void()> &chiudi, int &piModoErr)
{
    // If the header cannot be opened the pass ends here, before anything that chiudi would have to
    // close.
    const long esitoTes = ApriTestCausale(piAnno, plNumReg, rd, psHandleTes);
    if (esitoTes > 0)
        return esitoTes;
    const long esito = Mostrando([&] {
        prepara();
        return EseguiRighe(p, rd, psHandleTes, hRiga, rileggi, piModoErr);
    });
    chiudi();
    return esito;
}

void ChiudiSeAperto(RecDat &rd, const QString &h)
{
    // Accepts a handle that was never filled or is already closed, so callers can pass all they
    // have without checking.
    if (!h.trimmed().isEmpty() && rd.Aperto(h))
        rd.Chiudi(h);
}

QString TestoAvanzamento(const char *inizio, bool dettaglio)
{
    return QLatin1String(inizio) +
           (dettaglio ? QStringLiteral("Righe di dettaglio") : QStringLiteral("Righe dei livelli"));
}

} // namespace

// Posts the lines of one kind, "D" or "L". With pbStaging they come from the "App" tables and move
// to the final ones as they are posted; without it they are already in place and just get the
// state psStatoAgg. Returns 0 or the first failure's code.
long AggRighe(short piAnno, long plNumReg, RecDat &prd, const QString &psTipo, bool pbFinestraPropria,
              QString &psHandleTes, QString &psHandleRiga, bool pbStaging, const QString &psStatoAgg,
              int &piModoErr, int piFiltroStato)
{
    RecDat &rd = prd;
    const bool dett = Dettaglio(psTipo);
    const QString tabRiga = dett ? (pbStaging ? QStringLiteral("MovMagDettApp") : QStringLiteral("MovMagDett"))
                                 : (pbStaging ? QStringLiteral("MovMagLivApp") : QStringLiteral("MovMagLiv"));

    // Only a recordset opened here is closed here; one passed in by the caller stays open for it.
    bool apertaQui = false;
    QString hDest;
    double totRipart = 0;
    QString ripartPercVal;
    Passata p{.dettaglio = dett,
              .tabRiga = tabRiga,
              .esaurisce = pbStaging,
              .testo = TestoAvanzamento("Aggiornamento movimenti in corso: ", dett),
              .titoloErrore = QStringLiteral("Errore durante l'Aggiornamento")};
    const auto chiudi = [&] {
        try {
            if (apertaQui)
                ChiudiSeAperto(rd, psHandleRiga);
            // Errors in closing are swallowed, so that they do not hide the result of the pass.
            ChiudiSeAperto(rd, hDest);
        } catch (...) {
        }
        if (pbFinestraPropria)
            Avanzamento::Globale().Chiudi(true);
    };
    const auto prepara = [&] {
        if (psHandleRiga.trimmed().isEmpty()) {
            // Year and number bound: the statement is the same for every movement, described once.
            const QString segno = QStringLiteral("?");
            // A staged line waits while a level row of it is still staged (its posting failed):
            // the rows are found through their line, so the line leaving first would strand them.
            const QString senzaLivelli =
                dett ? QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM MovMagLivApp LivInAttesa WHERE LivInAttesa.Anno = "
                                      "MovMagDettApp.Anno AND LivInAttesa.NumReg = MovMagDettApp.NumReg AND "
                                      "LivInAttesa.RigLiv = MovMagDettApp.RigLiv)")
                     : QString();
            // piFiltroStato counts only for lines already in the final tables: -1 keeps those
            // whose detail line has state "2". Staged lines are all taken.
            const QString sql = pbStaging ? SqlRigheDi(segno, segno, psTipo, QStringLiteral("MovMagDettApp"),
                                                       QStringLiteral("MovMagLivApp"), QVariant()) +
                                                senzaLivelli
                                          : SqlRigheDi(segno, segno, psTipo, QStringLiteral("MovMagDett"),
                                                       QStringLiteral("MovMagLiv"),
                                                       piFiltroStato == -1 ? QVariant(QStringLiteral("2")) : QVariant());
            psHandleRiga = rd.ApriLegata(goDbase, gsNomeDb, QString(), sql, {int(piAnno), qlonglong(plNumReg)}, false,
                                         RecDat::Dynaset);
            apertaQui = true;
        } else {
            rd.Primo(psHandleRiga);
        }
        hDest = rd.Apri(goDbase, gsNomeDb, QString(), SqlTabVuota(psTipo, QStringLiteral("MovMagDett"),
                                                                  QStringLiteral("MovMagLiv")),
                        false, RecDat::Dynaset);
        MostraAvanzamento(pbFinestraPropria, rd.NumRec(psHandleRiga), p.testo,
                          QStringLiteral(" Aggiornamento Movimenti"));
        // Without expenses on the header the total stays 0 and no line gets a share, so the sum is
        // not even asked for.
        if (FunVarie::ConfrontaValori(rd.LeggiCampo(psHandleTes, QStringLiteral("MovMagTes.ImportoSpese")), 0.0, -8) != 0) {
            ripartPercVal = QorendaUtil::LeggiParPers(QStringLiteral("Magazzino"), QStringLiteral("RipartSpesePercVal"),
                                                      QStringLiteral("V"))
                                .toString();
            // Worked out once, before the first line: with staging the detail lines leave their
            // table one by one, and a total read later would miss those already moved.
            totRipart = TotRigheMov(rd.LeggiCampo(psHandleTes, QStringLiteral("MagCausali.RipartSpese")).toString(),
                                    static_cast<short>(FunzGen::AIntero(rd.LeggiCampo(psHandleTes, QStringLiteral("MovMagTes.Anno")))),
                                    FunzGen::ALong(rd.LeggiCampo(psHandleTes, QStringLiteral("MovMagTes.NumReg"))),
                                    pbStaging ? QStringLiteral("App") : QString());
        }
    };

    // A reference, not a copy: the handle is filled in by prepara, after the lambdas below have
    // been made.
    const QString &hRiga = psHandleRiga;
    p.lavoro = [&] {
        if (!pbStaging) {
            rd.Modifica(hRiga);
            QString moneta = rd.LeggiCampo(psHandleTes, QStringLiteral("Moneta")).toString();
            const QString operatore = OperatoreMoneta(moneta);
            double lire = 0;
            double euro = 0;
            // Lines already in place have their lire and euro values worked out again from the
            // total, at the header's current rate. This must be saved before AggProgrRiga, which
            // reads them; staged lines are posted with the values they carry.
            QorendaUtil::ConvMonete(rd.LeggiCampo(hRiga, Campo(tabRiga, "ValTotale")),
                                    rd.LeggiCampo(psHandleTes, QStringLiteral("Cambio")), operatore, moneta, &lire,
                                    &euro, nullptr, true, true, true, QVariant(), QVariant(), QVariant(), false, false,
                                    QStringLiteral("E"), QStringLiteral("E"), false);
            rd.ScriviCampo(hRiga, Campo(tabRiga, "ValLire"), lire);
            rd.ScriviCampo(hRiga, Campo(tabRiga, "ValEuro"), euro);
            rd.Registra(hRiga);
        }
        double valScaLire = 0;
        double valSca = 0;
        // Copies, because AggProgrRiga takes both by reference and may change them; the next line
        // must start from the pass's own values.
        double tot = totRipart;
        QString percVal = ripartPercVal;
        AggProgrRiga(QStringLiteral("A"), !pbStaging, rd, psHandleTes, hRiga, psTipo, true, 0, valScaLire, valSca, true,
                     true, tot, percVal);
        if (!pbStaging) {
            // The state changes in the same transaction as the stock, so a line marked as posted
            // has its stock moved too.
            rd.Modifica(hRiga);
            rd.ScriviCampo(hRiga, Campo(tabRiga, "FlagStato"), psStatoAgg);
            rd.Registra(hRiga);
        } else {
            // The posted copy and the staged row go in the same transaction.
            rd.CopiaRiga(hRiga, hDest, true, true, false);
            rd.Elimina(hRiga);
        }
    };
    const auto rileggi = [&] {
        // After a rollback the copy in the final table is undone as well, so both recordsets are
        // read again.
        rd.Rileggi(hRiga);
        rd.Rileggi(hDest);
    };
    // Moving between lines can fail too: nothing is posted beyond that point.
    return EseguiPassata(p, piAnno, plNumReg, rd, psHandleTes, hRiga, prepara, rileggi, chiudi, piModoErr);
}

// Takes the lines of one kind back out of stock and costs, then deletes them or marks them with
// psStatoDis. The recordset is always opened anew and its handle left in psHandleRiga; this
// function does not close it, its caller does.
long DisaggRighe(short piAnno, long plNumReg, RecDat &prd, QString &psHandleRiga, const QString &psTipo,
                 bool pbFinestraPropria, QString &psHandleTes, bool pbElimina, const QString &psStatoDis,
                 int &piModoErr)
{
    RecDat &rd = prd;
    const bool dett = Dettaglio(psTipo);
    const QString tabRiga = dett ? QStringLiteral("MovMagDett") : QStringLiteral("MovMagLiv");

    Passata p{.dettaglio = dett,
              .tabRiga = tabRiga,
              .esaurisce = pbElimina,
              .disaggiorna = true,
              .testo = TestoAvanzamento("Disaggiornamento movimenti in corso: ", dett),
              .titoloErrore = QStringLiteral("Errore durante il Disaggiornamento")};
    const auto chiudi = [&] {
        if (pbFinestraPropria)
            Avanzamento::Globale().Chiudi(true);
    };
    const auto prepara = [&] {
        psHandleRiga = rd.Apri(goDbase, gsNomeDb, QString(),
                               SqlRigheMov(piAnno, plNumReg, psTipo, QStringLiteral("MovMagDett"),
                                           QStringLiteral("MovMagLiv")),
                               false, RecDat::Dynaset);
        MostraAvanzamento(pbFinestraPropria, rd.NumRec(psHandleRiga), p.testo,
                          QStringLiteral(" Disaggiornamento Movimenti"));
    };
    const QString &hRiga = psHandleRiga;
    p.lavoro = [&] {
        double valScaLire = 0;
        double valSca = 0;
        // -1 tells AggProgrRiga that there is no expense total; unposting does not touch the costs
        // that would use one.
        double tot = -1;
        QString percVal;
        AggProgrRiga(QStringLiteral("D"), !pbElimina, rd, psHandleTes, hRiga, psTipo, true, 0, valScaLire, valSca, true,
                     true, tot, percVal);
        // After the stock, never before: the routine reads quantity, value and unload cost from
        // the row that is deleted here.
        if (pbElimina) {
            rd.Elimina(hRiga);
        } else {
            rd.Modifica(hRiga);
            rd.ScriviCampo(hRiga, Campo(tabRiga, "FlagStato"), psStatoDis);
            rd.Registra(hRiga);
        }
    };
    return EseguiPassata(p, piAnno, plNumReg, rd, psHandleTes, hRiga, prepara, [&] { rd.Rileggi(hRiga); }, chiudi,
                         piModoErr);
}

namespace {

// The movement tables a statement of the posting may name.
QString TabellaMovimento(const QString &nome)
{
    return TabellaRighe(nome, {QStringLiteral("MovMagDett"), QStringLiteral("MovMagLiv"), QStringLiteral("MovMagMatr"),
                               QStringLiteral("MovMagRintraccia"), QStringLiteral("MovMagDettApp"),
                               QStringLiteral("MovMagLivApp"), QStringLiteral("MovMagMatrApp"),
                               QStringLiteral("MovMagRintracciaApp")});
}

QString DelMovimento(short piAnno, long plNumReg)
{
    // Despite the name it is just the condition on one movement, with its leading blank, and
    // serves selects as well as deletes.
    return QStringLiteral(" Where Anno = ") + Lit(int(piAnno), FunzGen::TvIntero) + QStringLiteral(" AND NumReg = ") +
           Lit(qlonglong(plNumReg), FunzGen::TvLong);
}

void Esegui(const QString &sql) { goDbase->EseguiSql(gsNomeDb, sql); }

} // namespace

// Replaces a movement's rows in psTabDest with those in psTabOrig. Returns 0 when the copy is done
// or there was nothing to copy, 1 when it failed; the staged rows are not deleted here, so a
// failure can be repeated from them.
long CopiaDaApp(short piAnno, long plNumReg, const QString &psTabOrig, const QString &psTabDest, bool)
{
    RecDat rd;
    QString hDest;
    // Clears a copy that stopped half way, so the final table does not keep part of a movement.
    // Its own errors are ignored: the caller is already being told of the failure.
    const auto svuota = [&] {
        try {
            if (hDest.isEmpty())
                Esegui(QStringLiteral("Delete from ") + TabellaMovimento(psTabDest) + DelMovimento(piAnno, plNumReg));
            else
                for (rd.Rileggi(hDest), rd.Primo(hDest); !rd.Fine(hDest); rd.Primo(hDest))
                    rd.Elimina(hDest);
        } catch (...) {
        }
    };
    try {
        const QString hOrig = rd.Apri(goDbase, gsNomeDb, QString(),
                                      QStringLiteral("Select * from ") + TabellaMovimento(psTabOrig) +
                                          DelMovimento(piAnno, plNumReg),
                                      true, RecDat::Snapshot);
        // Returns before the destination is touched, so an empty source does not delete the rows
        // already there.
        if (rd.Vuoto(hOrig))
            return 0;
        hDest = rd.Apri(goDbase, gsNomeDb, QString(),
                        QStringLiteral("Select * from ") + TabellaMovimento(psTabDest) + DelMovimento(piAnno, plNumReg),
                        false, RecDat::Dynaset);
        // Goes back to the first row after each deletion, since the current row has just gone,
        // until none is left.
        for (rd.Primo(hDest); !rd.Fine(hDest); rd.Primo(hDest))
            rd.Elimina(hDest);
        rd.Primo(hOrig);
        if (rd.CopiaRighe(hOrig, hDest, true, true, true) == 0)
            return 0;
        svuota();
        return 1;
    } catch (const ErroreRT &) {
        FunVarie::MsgErrore();
        svuota();
        return 1;
    }
}

void CancRigheApp(short piAnno, long plNumReg, const QString &psTab1, const QString &psTab2, const QVariant &plRigLiv,
                  const QString &psTab3, const QString &psTab4, bool pbQualsiasiNome)
{
    // The order is that of deletion: the second table before the first. The flag says whether
    // RigLiv narrows the table; the first is cleared for the whole movement even when one line is
    // given.
    const std::pair<const QString *, bool> tabelle[] = {{&psTab2, true}, {&psTab1, false}, {&psTab3, true}, {&psTab4, true}};
    for (const auto &[tab, conRiga] : tabelle) {
        if (tab->isEmpty())
            continue;
        // Unless told otherwise only names ending in "app" are accepted, which keeps a wrong
        // argument from emptying a final table. The check is made table by table, so those before
        // the refused one have already been cleared.
        if (!pbQualsiasiNome && tab->right(3).compare(QLatin1String("app"), Qt::CaseInsensitive) != 0) {
            QMessageBox box(QMessageBox::NoIcon, QCoreApplication::applicationName(),
                            QStringLiteral("Nome File non valido"), QMessageBox::Ok, QApplication::activeWindow());
            box.exec();
            return;
        }
        QString sql = QStringLiteral("Delete from ") + TabellaMovimento(*tab) + DelMovimento(piAnno, plNumReg);
        if (conRiga && !Variante::IsMissing(plRigLiv))
            sql += QStringLiteral(" AND RigLiv = ") + Lit(plRigLiv, FunzGen::TvLong);
        Esegui(sql);
    }
}

// Posts a whole movement from its staged rows. pbRiposta means that it was posted before and must
// first be taken back; pbSoloAgg skips the clearing and goes straight to posting. Each phase is
// first recorded on the movement's lock, and a refusal ends the work there with its code.
long AggMovimento(short piAnno, long plNumReg, bool pbFinestraPropria, bool pbRiposta, QString &psChiaveLock,
                  bool pbSoloAgg)
{
    struct Clessidra {
        // The hourglass goes off in the destructor, so the many early returns below need not think
        // of it.
        Clessidra() { FunVarie::Clessidra(true); }
        ~Clessidra() { FunVarie::Clessidra(false); }
    } clessidra;
    if (!pbFinestraPropria)
        Avanzamento::Globale().FormProprietaria(QApplication::activeWindow());

    const auto fase = [&](const char *stato) {
        bool blocca = false;
        QString utente, gestione = QStringLiteral("M"), varie, statoLock;
        return ComLock::BloccaDocumento(QLatin1String(stato), QStringLiteral("M"), piAnno, plNumReg, blocca, true,
                                        psChiaveLock, QStringLiteral("Il movimento"), utente, gestione, varie, false,
                                        QString(), 0, 0, 0, statoLock);
    };

    RecDat rd;
    QString hTes, hRigaL, hRigaD;
    if (!pbSoloAgg) {
        if (pbRiposta) {
            if (const short e = fase("2"); e != ComLock::Fatto)
                return e;
            // Level rows go first: they are found through a join with their detail lines, so
            // deleting those first would leave the level rows out of reach, with their stock never
            // taken back. A failure stops here, before new lines are posted over old ones.
            for (const auto &[tipo, h] : {std::pair{QStringLiteral("L"), &hRigaL}, std::pair{QStringLiteral("D"), &hRigaD}}) {
                int modoErr = 0;
                if (const long e = DisaggRighe(piAnno, plNumReg, rd, *h, tipo, pbFinestraPropria, hTes, true,
                                               QStringLiteral("2"), modoErr);
                    e != 0)
                    return e;
            }
        } else {
            if (const short e = fase("B"); e != ComLock::Fatto)
                return e;
            // In a first posting, rows found in the final tables are deleted without touching
            // stock or costs.
            for (const char *t : {"MovMagDett", "MovMagLiv"})
                Esegui(QStringLiteral("Delete from ") + QLatin1String(t) + DelMovimento(piAnno, plNumReg));
        }
        for (const char *t : {"MovMagMatr", "MovMagRintraccia"})
            Esegui(QStringLiteral("Delete from ") + QLatin1String(t) + DelMovimento(piAnno, plNumReg));
    }
    if (const short e = fase("3"); e != ComLock::Fatto)
        return e;

    long esito = 0;
    for (const QString &tipo : {QStringLiteral("L"), QStringLiteral("D")}) {
        QString hRiga;
        int modoErr = 0;
        // The detail pass runs even if the level pass had failures: its select holds back the
        // lines that still have staged level rows. The first failure's code is the one kept.
        const long e = AggRighe(piAnno, plNumReg, rd, tipo, pbFinestraPropria, hTes, hRiga, true, QStringLiteral("0"),
                                modoErr, 1);
        if (esito == 0)
            esito = e;
    }
    // The staged extras go only once they are in their tables.
    if (CopiaDaApp(piAnno, plNumReg, QStringLiteral("MovMagMatrApp"), QStringLiteral("MovMagMatr")) == 0
        && CopiaDaApp(piAnno, plNumReg, QStringLiteral("MovMagRintracciaApp"), QStringLiteral("MovMagRintraccia")) == 0)
        CancRigheApp(piAnno, plNumReg, QString(), QString(), QVariant(), QStringLiteral("MovMagMatrApp"),
                     QStringLiteral("MovMagRintracciaApp"), false);
    else if (esito == 0)
        esito = 1;
    // Runs after both passes, because a sized article's detail line takes its unload cost from
    // level rows that must already be in their final table.
    AggValScarico(Avanzamento::Globale(), piAnno, plNumReg, QString(), QString());
    for (const QString *h : {&hTes, &hRigaL, &hRigaD})
        ChiudiSeAperto(rd, *h);
    return esito;
}

// Gives the detail line of a sized article the unload cost averaged from its level rows; the
// posting values the level rows only. It can work on one movement or, with plNumReg at -1, on a
// whole year, within an optional range of articles.
void AggValScarico(Avanzamento &pAvanz, short piAnno, long plNumReg, const QString &psArtDa, const QString &psArtA)
{
    QString sql = QStringLiteral("Select MovMagDett.Articolo, MovMagDett.Anno, MovMagDett.NumReg, MovMagDett.RigLiv, "
                                 "MovMagDett.ValScaricoLire, MovMagDett.ValScarico"
                                 " FROM (MovMagDett INNER JOIN Articoli ON MovMagDett.Articolo = Articoli.Articolo)"
                                 " INNER JOIN MovMagTes ON MovMagDett.NumReg = MovMagTes.NumReg"
                                 " AND MovMagDett.Anno = MovMagTes.Anno Where MovMagDett.Anno = ") +
                  Lit(int(piAnno), FunzGen::TvIntero) + QStringLiteral(" AND Articoli.LivGruppo1 Is Not Null");
    if (plNumReg != -1)
        sql += QStringLiteral(" and MovMagDett.NumReg = ") + Lit(qlonglong(plNumReg), FunzGen::TvLong);
    // A blank end leaves that side of the range open; both ends are included.
    if (!psArtDa.trimmed().isEmpty())
        sql += QStringLiteral(" and MovMagDett.Articolo >= ") + Lit(psArtDa.trimmed(), FunzGen::TvTesto);
    if (!psArtA.trimmed().isEmpty())
        sql += QStringLiteral(" and MovMagDett.Articolo <= ") + Lit(psArtA.trimmed(), FunzGen::TvTesto);

    RecDat rd;
    const QString h = rd.Apri(goDbase, gsNomeDb, QString(), sql, false, RecDat::Dynaset);
    const QString titolo = QStringLiteral("Aggiornamento valori scarico");
    pAvanz.MostraInForm(rd.NumRec(h), titolo, 0, QVariant(), titolo);
    for (rd.Primo(h); !rd.Fine(h); rd.Successivo(h)) {
        pAvanz.Avanza(rd.Posizione(h) + 1, QVariant(), true);
        // A row's unit cost is its own whatever way it moves: each row weighs by the pieces it
        // moves, so a return's line costs what its sale's does (a signed weight would turn the
        // sign of a return's figure, and rows of both signs would cancel into a figure no row
        // has). Rows that move nothing keep the plain sum of their figures.
        const QString hRighe = rd.ApriLegata(
            goDbase, gsNomeDb, QString(),
            QStringLiteral("Select QtaAggMag, ValScaricoLire, ValScarico from MovMagLiv Where Anno = ? AND NumReg = ? "
                           "AND RigLiv = ?"),
            {int(piAnno), qlonglong(FunzGen::ALong(rd.LeggiCampo(h, QStringLiteral("MovMagDett.NumReg")))),
             qlonglong(FunzGen::ALong(rd.LeggiCampo(h, QStringLiteral("MovMagDett.RigLiv"))))},
            true, RecDat::Snapshot);
        const auto numero = [&](const char *c) {
            return Decimale(rd.LeggiCampo(hRighe, QLatin1String(c), QVariant(), TipoCampo::Doppio).toDouble());
        };
        // Decimal sums, so adding many amounts leaves no binary remainder to upset the final
        // rounding.
        Decimale pezzi, costoLire, costo, sommaLire, somma;
        for (rd.Primo(hRighe); !rd.Fine(hRighe); rd.Successivo(hRighe)) {
            const Decimale q = numero("QtaAggMag");
            // The weight is the quantity without its sign: 3 pieces at 2.00 and 1 at 4.00 give (6
            // + 4) / 4 = 2.50, and a return of -3 and -1 gives 2.50 as well.
            const Decimale peso = q.Negativo() ? -q : q;
            const Decimale uL = numero("ValScaricoLire"), uE = numero("ValScarico");
            pezzi = pezzi + peso;
            costoLire = costoLire + uL * peso;
            costo = costo + uE * peso;
            sommaLire = sommaLire + uL;
            somma = somma + uE;
        }
        rd.Chiudi(hRighe);
        rd.Modifica(h);
        // Also true when there are no level rows, in which case both sums are 0. The test keeps
        // the division below from having 0 under it.
        if (pezzi.Zero()) {
            rd.ScriviCampo(h, QStringLiteral("ValScaricoLire"), sommaLire.ADouble());
            rd.ScriviCampo(h, QStringLiteral("ValScarico"), somma.ADouble());
        } else {
            rd.ScriviCampo(h, QStringLiteral("ValScaricoLire"), costoLire.Diviso(pezzi, -giNumDecLire).ADouble());
            rd.ScriviCampo(h, QStringLiteral("ValScarico"), costo.Diviso(pezzi, -giNumDecVet[1]).ADouble());
        }
        rd.Registra(h);
    }
    rd.Chiudi(h);
    pAvanz.Chiudi();
}

} // namespace UtilMovim

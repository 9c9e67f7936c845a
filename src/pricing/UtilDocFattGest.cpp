/*
 * Finds the price of an article and the discounts of a document line, and puts them into the
 * line's fields. CercaPrezzoArt reads costs, promotions and list periods, while the two discount
 * searches share one ranked UNION ALL statement built by ApriSqlSconti. Reads go through Lettura,
 * which binds the values and holds the first row. ElaboraScontiRiga ties the discounts together:
 * article first, then customer, quantity and table, in that order, because a later discount may
 * blank an earlier one. Mode letters carry the state between the steps: "N" starts a search, "T"
 * means that nothing applies.
 */
#include "pricing/UtilDocFattGest.h"

#include "common/FunVarie.h"
#include "common/Globali.h"
#include "common/frmMsgCom.h"
#include "platform/errori/ErroreRT.h"
#include "platform/testo/FunzGen.h"
#include "platform/menu/MenuClient.h"
#include "platform/dati/GestDb.h"
#include "platform/dati/IstruzioniPreparate.h"
#include "platform/finestre/TestoCampo.h"
#include "pricing/QorendaUtil.h"

#include <QDateTime>
#include <QMetaObject>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QWidget>
#include <optional>

namespace UtilDocFattGest {

namespace {

const QString kVuoto = QStringLiteral("~\u00e7~"); // any / no value in key columns

// Codes and flags compare without regard to case. A null and an empty text are equal here, so two
// missing codes match each other.
bool uguale(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
bool uguale(const QString &a, const char *b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

QString testo(const QWidget *w) { return TestoCampo::Di(w); }
void scrivi(QWidget *w, const QString &t) { TestoCampo::ScriviIn(w, t); }
// A field holding only blanks counts as empty, so it is filled again like one never written.
bool vuoto(const QWidget *w) { return testo(w).trimmed().isEmpty(); }

// A value given as a field (its text) or as a value.
QVariant valore(const QVariant &v)
{
    // A variant holding a null object pointer, or no object at all, falls through and is returned
    // as it is.
    if (v.canConvert<QObject *>())
        if (const QObject *o = v.value<QObject *>())
            return o->property("text");
    return v;
}

// The company database's statement, prepared once and run with its values bound,
// positioned on its first row (if any).
class Lettura {
public:
    // Runs the statement at once and moves to the first row. A failure throws, so an object that
    // exists has a valid result, possibly without rows.
    Lettura(const QString &sql, QVariantList valori)
    {
        // Qt binds a null QString as SQL NULL, which equals nothing: an empty key (a customer
        // without a category, an article without a group) must compare as the empty text.
        for (QVariant &v : valori)
            if (v.typeId() == QMetaType::QString && v.toString().isNull())
                v = QStringLiteral("");
        const QSqlDatabase db = goDbase->Connessione(gsNomeDb);
        if (!IstruzioniPreparate::Esegui(mQ, db, sql, valori)) {
            // The error is copied before finish() can reset it. The query is finished by hand
            // because the destructor does not run when a constructor throws.
            const QSqlError e = mQ->lastError();
            mQ->finish();
            throw GestDb::Errore(e, goDbase->Tipo(gsNomeDb), QStringLiteral("UtilDocFattGest"));
        }
        mRiga = mQ->next();
        // The record is taken only with a row. On an empty result haCampo() answers false and
        // campo() throws, so callers test vuoto() first.
        if (mRiga)
            mRec = mQ->record();
    }
    ~Lettura() { mQ->finish(); }
    // A copy would share the query pointer, and the first of the two destroyed would finish the
    // result under the other.
    Lettura(const Lettura &) = delete;
    Lettura &operator=(const Lettura &) = delete;
    bool vuoto() const { return !mRiga; }
    bool haCampo(const QString &nome) const { return mRec.indexOf(nome) >= 0; }
    // A field by name; Null reads as an absent value.
    QVariant campo(const QString &nome) const
    {
        // Looking the name up first makes a missing column an error, distinct from a Null, which
        // gives an invalid variant.
        const int i = mRec.indexOf(nome);
        if (i < 0)
            throw ErroreRT(3265, QStringLiteral("Elemento non trovato nell'insieme: ") + nome, QStringLiteral("Lettura"));
        const QVariant v = mQ->value(i);
        return v.isNull() ? QVariant() : v;
    }
    QString testo(const QString &nome) const { return campo(nome).toString(); }
    double numero(const QString &nome) const { return FunzGen::ANumero(campo(nome)); }

private:
    // Set by IstruzioniPreparate::Esegui and not deleted here: the destructor only finishes it,
    // which ends the read and leaves the prepared statement usable again.
    QSqlQuery *mQ = nullptr;
    QSqlRecord mRec;
    bool mRiga = false;
};

QString formatoPrezzo(double v, short dec)
{
    return FunzGen::FormatoNumero(v, dec, QVariant(), false, QStringLiteral("#,###"), QVariant(), QString(),
                                  QStringLiteral("^"));
}

} // namespace

// Lower bound of a day, in year-month-day order so that it compares correctly with stored dates
// even as text.
QString DalGiorno(const QDate &d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
// Upper bound of a day, so that a stored value with a time still falls inside it. For 10 May 2024
// a start of "2024-05-10 00:00:00" is not above "2024-05-10 23:59:59".
QString FinoAlGiorno(const QDate &d) { return DalGiorno(d) + QStringLiteral(" 23:59:59"); }

// ---------------------------------------------------------------------------- price search

QVariant CercaPrezzoArt(const QString &psTipoPrezzo, const QString &psTipoCF, const QString &psCodCF, short piAnno,
                        const QString &psArticolo, const QString &psListino, const QString &psListIvato,
                        const QString &psIvato, const QString &psData, const QString &psMoneta, short piNumDec,
                        double pdFatConv, const QString &psUM, double pdPercIva, QString &psSconto,
                        QString &psModSconto, const QVariant &pvFlagLivLis, const QVariant &pvLiv1,
                        const QVariant &pvLiv2)
{
    try {
        // The price stays a formatted text until the end, and empty means none found. The VAT step
        // and the return read it back with ANumero.
        QString prezzo;
        QString sconto;
        // Mode "M" holds for costs and for a list without a matching row: ImpostaScontoCampo then
        // joins the article discount to the current one.
        QString modo = QStringLiteral("M");
        QString listIvato = QStringLiteral("N"); // costs are net of VAT
        const bool lira = uguale(psMoneta, gsCodLira);
        const bool euro = uguale(psMoneta, gsCodEuro);

        // The levels are bound: one text for every pair, prepared once.
        const QString condLiv = QStringLiteral(" AND Livello1 = ? AND Livello2 = ?");
        // Without a level flag both levels are the "no level" marker, so only rows stored without
        // levels match.
        QStringList livelli{kVuoto, kVuoto};
        if (pvFlagLivLis.isValid())
            livelli = QorendaUtil::ValoriLivelli(FunzGen::AIntero(pvFlagLivLis), valore(pvLiv1), valore(pvLiv2));
        const QString &liv1 = livelli.at(0), &liv2 = livelli.at(1);
        // Tells whether the supplier's row settled the search. While it is false, a "U" request
        // falls back to the yearly last cost.
        bool trovatoFor = false;

        // Supplier's last cost.
        if (uguale(psTipoPrezzo, "U") && uguale(gsGesArtFor, "S") && psTipoCF == QLatin1String("2")) {
            QString g, m, c;
            QorendaUtil::SpezzaConto(psCodCF, g, m, c);
            Lettura r(QStringLiteral("SELECT UltUM, Moneta, CostoUltimo FROM ArticoliFor WHERE Articolo = ?") + condLiv
                          + QStringLiteral(" AND GruppoFor = ? AND MastroFor = ? AND ContoFor = ? LIMIT 1"),
                      {psArticolo, liv1, liv2, g, m, c});
            // The supplier's cost is used as stored, without pdFatConv, so it holds only when its
            // unit is the line's unit. With another unit the yearly cost is tried instead.
            if (!r.vuoto() && uguale(r.testo(QStringLiteral("UltUM")), psUM)) {
                trovatoFor = true;
                const QString monFor = r.testo(QStringLiteral("Moneta"));
                const double costo = r.numero(QStringLiteral("CostoUltimo"));
                // Equal currencies need no conversion; otherwise only the Lira and Euro pair is
                // converted, in either direction.
                if (uguale(monFor, psMoneta))
                    prezzo = formatoPrezzo(costo, piNumDec);
                else if (uguale(monFor, gsCodEuro) && lira)
                    prezzo = formatoPrezzo(QorendaUtil::ConvInLire(costo, false, true), piNumDec);
                else if (uguale(monFor, gsCodLira) && euro)
                    prezzo = formatoPrezzo(QorendaUtil::ConvInEuro(costo, false, true), piNumDec);
            }
        }

        if (!trovatoFor) {
            if (uguale(psTipoPrezzo, "M") || uguale(psTipoPrezzo, "U")) {
                // Yearly average or last cost, per unit of the line.
                if (lira || euro) {
                    Lettura r(QStringLiteral("SELECT MedioPonderale, MedioPonderaleLire, CostoUltimo, CostoUltimoLire "
                                             "FROM ArticoliCosti WHERE Anno = ? AND Articolo = ?")
                                  + condLiv + QStringLiteral(" LIMIT 1"),
                              {int(piAnno), psArticolo, liv1, liv2});
                    if (!r.vuoto()) {
                        // The column name is put together from fixed names: "M" on a Lira document
                        // reads MedioPonderaleLire, "U" on a Euro one CostoUltimo.
                        QString col = uguale(psTipoPrezzo, "M") ? QStringLiteral("MedioPonderale")
                                                                : QStringLiteral("CostoUltimo");
                        if (lira)
                            col += QStringLiteral("Lire");
                        // pdFatConv brings the stored cost to the line's unit: a cost of 2.50 with
                        // a factor of 12 gives 30.
                        prezzo = formatoPrezzo(r.numero(col) * pdFatConv, piNumDec);
                    }
                }
            } else if (!psListino.trimmed().isEmpty()) {
                const QDate data = FunzGen::AData(psData);
                // A list kept in Lire holds its prices in Lire: on a receipt in Euro they are
                // converted, never taken as Euro. The list's currency comes with the row read.
                const auto prezzoListino = [&](const Lettura &r, const QString &colEuro, const QString &colLire) {
                    // The test for an empty gsCodLira matters because the LEFT JOIN gives an empty
                    // currency when the list has no row in Listini. Two empty codes would compare
                    // equal and make the list a Lira one.
                    const bool listinoLire =
                        !gsCodLira.isEmpty() && uguale(r.testo(QStringLiteral("LisMoneta")), gsCodLira);
                    // Outside a Lira list each row holds both figures, and the document's currency
                    // only picks the column.
                    if (!listinoLire)
                        return r.numero(lira ? colLire : colEuro);
                    // The Lire column, or the other one when a row holds only that.
                    const double lire = r.numero(colLire) != 0 ? r.numero(colLire) : r.numero(colEuro);
                    // At a rate of 1936.27, for example, 19362.70 Lire become 10.00 on a Euro
                    // document, rounded to the document's decimals.
                    return lira ? lire : QorendaUtil::ConvInEuro(lire, false, true, int(piNumDec));
                };

                // A promotion running on the date hides every list period; the latest start
                // wins, and the key decides between equal starts.
                Lettura p(QStringLiteral("SELECT ArtLisPromozioni.PrezzoProm, ArtLisPromozioni.PrezzoLireProm, "
                                         "ArtLisPromozioni.ScontoClie, ArtLisPromozioni.MessProm, "
                                         "ArtLisPromozioni.Descrizione, Listini.Moneta AS LisMoneta "
                                         "FROM ArtLisPromozioni LEFT JOIN Listini ON ArtLisPromozioni.Listino = "
                                         "Listini.Listino WHERE Articolo = ? AND ArtLisPromozioni.Listino = ?")
                              + condLiv
                              + QStringLiteral(" AND DataInizioProm <= ? AND DataFineProm >= ?"
                                               " ORDER BY DataInizioProm DESC, Livello1, Livello2 LIMIT 1"),
                          {psArticolo, psListino, liv1, liv2, FinoAlGiorno(data), DalGiorno(data)});
                if (!p.vuoto()) {
                    if (uguale(p.testo(QStringLiteral("MessProm")), "S"))
                        QorendaUtil::MsgPromozione(p.testo(QStringLiteral("Descrizione")));
                    // Both letters keep quantity and table discounts off the line in
                    // ElaboraScontiRiga. "Q" lets the customer's discount stand, "P" empties it.
                    modo = uguale(p.testo(QStringLiteral("ScontoClie")), "S") ? QStringLiteral("Q") : QStringLiteral("P");
                    prezzo = formatoPrezzo(
                        prezzoListino(p, QStringLiteral("PrezzoProm"), QStringLiteral("PrezzoLireProm")), piNumDec);
                } else {
                    // The period that started last on or before the date; its end is not looked at.
                    Lettura l(QStringLiteral("SELECT ArtListini.Prezzo, ArtListini.PrezzoLire, ArtListini.Sconto, "
                                             "ArtListini.ScoSomSost, Listini.ScoSomSost AS LisScoSomSost, "
                                             "Listini.Sconto AS LisSconto, Listini.Moneta AS LisMoneta FROM ArtListini LEFT JOIN Listini "
                                             "ON ArtListini.Listino = Listini.Listino WHERE Articolo = ? AND "
                                             "ArtListini.Listino = ?")
                                  + condLiv
                                  + QStringLiteral(" AND DataInizio <= ? ORDER BY DataInizio DESC, Livello1, Livello2 LIMIT 1"),
                              {psArticolo, psListino, liv1, liv2, FinoAlGiorno(data)});
                    if (!l.vuoto()) {
                        prezzo = formatoPrezzo(prezzoListino(l, QStringLiteral("Prezzo"), QStringLiteral("PrezzoLire")),
                                               piNumDec);
                        const QString sost = l.testo(QStringLiteral("ScoSomSost"));
                        // "L" on the article's row refers to the mode of the list itself; any
                        // other value is used directly.
                        modo = uguale(sost, "L") ? l.testo(QStringLiteral("LisScoSomSost")) : sost;
                        // The discount falls back to the list's one on its own account, whatever
                        // the mode: an empty article discount with mode "S" still takes LisSconto.
                        const QVariant sc = l.campo(QStringLiteral("Sconto"));
                        sconto = FunzGen::Vuoto(sc, FunzGen::TvTesto) ? l.testo(QStringLiteral("LisSconto")) : sc.toString();
                    }
                }
                // Set for promotions and list periods alike. Costs do not pass here and keep "N".
                listIvato = psListIvato;
            }
        }

        // The price in the document's VAT treatment.
        if (!uguale(psIvato, listIvato)) {
            // For example, at 22% a net list price of 100 becomes 122 on a VAT-inclusive document,
            // and 122 from an inclusive list becomes 100 on a net one.
            const double v = FunzGen::ANumero(prezzo);
            prezzo = formatoPrezzo(uguale(psIvato, "S") ? QorendaUtil::AggiungiIva(v, pdPercIva, piNumDec, QStringLiteral("A"))
                                                        : QorendaUtil::ScorporaIva(v, pdPercIva, piNumDec),
                                   piNumDec);
        }
        // The caller's variables are written only once the price is settled, so an error earlier
        // on leaves them as they were.
        psSconto = sconto;
        psModSconto = modo;
        return FunzGen::ANumero(prezzo);
    } catch (...) {
        FunVarie::MsgErrore();
        // An empty text marks the error, while a search that finds no price still returns a
        // number.
        return QString();
    }
}

void ImpostaScontoCampo(QObject *frm, QWidget *txtSconto, QString &psScontoCorr, QString &psCodice,
                        QString &psScontoNuovo, QString &psListModo, QString &psListSconto)
{
    // "N" means that the article's discount has not been looked up yet. The direct call finishes
    // before the next line, so psCodice and the other references already hold the new values when
    // they are read below. A null window, or one without an invokable CercaPrezzo, raises error
    // 438.
    if (uguale(psCodice, "N")) {
        // The window's own price search updates the values passed here by reference.
        if (!frm || !QMetaObject::invokeMethod(frm, "CercaPrezzo", Qt::DirectConnection))
            throw ErroreRT(438, QStringLiteral("Proprietà o metodo non supportati dall'oggetto"),
                           QStringLiteral("ImpostaScontoCampo"));
    }
    QString sconto, modo;
    // "L" takes both discount and mode from the list; any other code is itself the mode of the
    // article's discount.
    if (uguale(psCodice, "L")) {
        sconto = psListSconto;
        modo = psListModo;
    } else {
        sconto = psScontoNuovo;
        modo = psCodice;
    }
    // With a current discount "10" and a new one "5", mode "0" writes "10", "M" writes "10+5" and
    // "S" writes "5". The remaining modes, the promotional "P" and "Q" among them, empty the
    // field.
    if (uguale(modo, "0") || uguale(modo, "N"))
        scrivi(txtSconto, psScontoCorr);
    else if (uguale(modo, "M"))
        scrivi(txtSconto, QorendaUtil::UnisciSconti({psScontoCorr, sconto}));
    else if (uguale(modo, "S"))
        scrivi(txtSconto, sconto);
    else
        scrivi(txtSconto, QString());
}

// ---------------------------------------------------------------------------- discount search

ChiaviSconto ChiaviSconto::DellaFinestra(const QObject *righe, const QString &articolo)
{
    // A null window, or a property it does not have, gives an empty key instead of an error.
    const auto p = [righe](const char *nome) { return righe ? righe->property(nome).toString() : QString(); };
    // The values are positional and must follow the field order of ChiaviSconto: article, type,
    // code, category, group, subgroup, schema.
    return {articolo,          p("osIntTipo"),     p("osIntest"),   p("osCategoria"),
            p("osArtGruppo"), p("osArtSottoGru"), p("osTabSconti")};
}

// Appends one SELECT to psSql and its values to pvValori, so successive calls build the UNION. The
// values must be added in the order of their question marks, since binding goes by position.
void AggSelectSconti(const QString &psTabella, QString &psSql, QVariantList &pvValori, short piNum,
                     const ChiaviSconto &k, short piFlagTipo, const QVariant &pvQta)
{
    // The table name reaches SQL only from this fixed list.
    QString tabella;
    if (uguale(psTabella, "ScoQua"))
        tabella = QStringLiteral("ScoQua");
    else if (uguale(psTabella, "Sconti"))
        tabella = QStringLiteral("Sconti");
    else
        throw ErroreRT(3078, QStringLiteral("Tabella non prevista: ") + psTabella, QStringLiteral("AggSelectSconti"));

    QString g, m, c, tipo;
    // Rows valid for any customer are stored with markers of different lengths in group, ledger,
    // account and type. They are set one by one here, and SpezzaConto is used only for a real
    // code.
    if (k.codCF == kVuoto) {
        g = QStringLiteral("~\u00e7");
        m = QStringLiteral("~\u00e7");
        c = kVuoto;
        tipo = QStringLiteral("~");
    } else {
        QorendaUtil::SpezzaConto(k.codCF, g, m, c);
        tipo = k.tipoCF;
    }
    // The level number is the code's own; every other value is bound.
    psSql += QStringLiteral("SELECT ") + QString::number(piNum) + QStringLiteral(" AS Ord, ") + tabella
             + QStringLiteral(".* FROM ") + tabella
             + QStringLiteral(" WHERE Articolo = ? AND Gruppo = ? AND Mastro = ? AND Conto = ?");
    pvValori << k.articolo << g << m << c;
    // CercaScontoQta passes 0 and matches any type; CercaScontoTab passes -1, which is not zero
    // and so adds the condition.
    if (piFlagTipo) {
        psSql += QStringLiteral(" AND Tipo = ?");
        pvValori << tipo;
    }
    psSql += QStringLiteral(" AND ArtGruppo = ? AND ArtsottoGru = ? AND Categoria = ?");
    pvValori << k.artGruppo << k.artSottoGru << k.categoria;
    const QVariant q = valore(pvQta);
    // A blank or negative quantity leaves the step out of the condition. CercaScontoTab relies on
    // this by passing -1.
    if (!q.toString().trimmed().isEmpty() && FunzGen::ANumero(q) >= 0) {
        psSql += QStringLiteral(" AND DaQuantita <= ?");
        pvValori << FunzGen::ANumero(q);
    }
}

// Builds the whole search, replacing what psSql and pvValori held. Each level is a SELECT whose
// number n becomes Ord, and the lowest number with a row wins. At least a customer code or a
// quantity not below zero is needed, otherwise no SELECT is produced; both callers check theirs
// first.
void ApriSqlSconti(const QString &psTabella, QString &psSql, QVariantList &pvValori, const ChiaviSconto &k,
                   short piFlagTipo, const QVariant &pvQta)
{
    const QString &psArticolo = k.articolo, &psCodCF = k.codCF, &psCategoria = k.categoria,
                  &psArtGruppo = k.artGruppo, &psArtSottoGru = k.artSottoGru;
    QString sql;
    QVariantList valori;
    short n = 0;
    const bool cliente = !FunzGen::Vuoto(psCodCF, FunzGen::TvTesto);
    const QVariant q = valore(pvQta);
    const bool conQta = !(FunzGen::ANumero(q) < 0);
    const bool schema1 = k.tabSconti == QLatin1String("1");
    // Rows of every level come in one statement: UNION ALL, as the levels never share a row.
    const QString unione = QStringLiteral(" UNION ALL ");
    // Captures n by reference, so each call uses the number set just before it. The order of the
    // calls does not matter for the result, only the numbers do.
    auto sel = [&](const QString &art, const QString &cf, const QString &cat, const QString &gr, const QString &sg) {
        AggSelectSconti(psTabella, sql, valori, n, {art, k.tipoCF, cf, cat, gr, sg, k.tabSconti}, piFlagTipo, q);
    };

    if (cliente) {
        sel(psArticolo, psCodCF, kVuoto, kVuoto, kVuoto);                        // A
        sql += unione;
        // In the second schema 1 and 2 are left free for D and E, which are added further down.
        n = schema1 ? 1 : 3;
        sel(psArticolo, kVuoto, psCategoria, kVuoto, kVuoto);                    // B
    }
    if (conQta) {
        if (cliente) {
            sql += unione;
            ++n;
        }
        sel(psArticolo, kVuoto, kVuoto, kVuoto, kVuoto);                         // C
    }
    if (cliente) {
        sql += unione;
        // With schema "1" D continues the count, giving 3 after C or 2 when C is left out.
        // Otherwise it goes back to 1, before B.
        n = schema1 ? short(n + 1) : short(1);
        sel(kVuoto, psCodCF, kVuoto, psArtGruppo, psArtSottoGru);               // D
        sql += unione;
        ++n;
        sel(kVuoto, psCodCF, kVuoto, psArtGruppo, kVuoto);                      // E
        sql += unione;
        // Set outright because the second schema has just counted back to 2. A to E take 0 to 4
        // with a quantity; without one C is missing and they end at 3.
        n = conQta ? 5 : 4;
        sel(kVuoto, kVuoto, psCategoria, psArtGruppo, psArtSottoGru);            // F
        sql += unione;
        ++n;
        sel(kVuoto, kVuoto, psCategoria, psArtGruppo, kVuoto);                   // G
    }
    if (conQta) {
        sql += unione;
        ++n;
        sel(kVuoto, kVuoto, kVuoto, psArtGruppo, psArtSottoGru);                 // H
        sql += unione;
        ++n;
        sel(kVuoto, kVuoto, kVuoto, psArtGruppo, kVuoto);                        // I
    }
    // Within a level the largest step not above the quantity; the key columns make the order
    // the same on every till.
    sql += QStringLiteral(" ORDER BY Ord");
    // With steps from 1, 10 and 50 and a quantity of 12, the condition leaves 1 and 10, and the
    // descending order puts 10 first.
    if (conQta)
        sql += QStringLiteral(", DaQuantita DESC");
    sql += QStringLiteral(", Articolo, Gruppo, Mastro, Conto, Categoria, ArtGruppo, ArtsottoGru");
    psSql = sql;
    pvValori = valori;
}

namespace {
// The menu's switch of the quantity discounts, read at the first search and held: a round trip
// to the menu at every line would cost more than the search itself.
std::optional<QString> &scontoQtaTenuto()
{
    // One static behind a function, so that the reader and AzzeraParametri work on the same value.
    static std::optional<QString> v;
    return v;
}
QString scontoQtaMenu()
{
    std::optional<QString> &v = scontoQtaTenuto();
    // The value is stored only after a successful read: if LeggiPar throws, the next search asks
    // the menu again.
    if (!v)
        v = goMenuClient->LeggiPar(QStringLiteral("Fat.ScontoQta"), QString()).toString();
    return *v;
}

// Special price of a discount row in the document's currency (none in other currencies).
double prezzoRiga(const Lettura &r, const QString &moneta)
{
    if (uguale(moneta, gsCodLira))
        return r.numero(QStringLiteral("PrezzoLire"));
    if (uguale(moneta, gsCodEuro))
        return r.numero(QStringLiteral("Prezzo"));
    // Zero leaves the line's price alone, since the callers write a special price only when it is
    // above zero.
    return 0;
}
} // namespace

// Makes the next quantity search read the menu switch again.
void AzzeraParametri() { scontoQtaTenuto().reset(); }

bool CercaScontoQta(const ChiaviSconto &k, const QVariant &pvQta, const QString &psMoneta, double &pdPrezzo,
                    QString &psModo, QString &psSconto, const QString &psScontoCorr, double &pdPercRidProvv)
{
    try {
        // The results start as "no discount" and keep that on the early exits and when the query
        // fails, so values from an earlier line cannot remain.
        pdPrezzo = 0;
        psModo = QStringLiteral("T");
        psSconto.clear();
        pdPercRidProvv = 0;
        // Without a matching row the result only says whether the field held a text before, which
        // is why the caller reads the field before emptying it.
        const bool haTesto = !psScontoCorr.trimmed().isEmpty();
        if (uguale(scontoQtaMenu(), "N"))
            return false;
        const QVariant q = valore(pvQta);
        // Written as a negation so that a quantity that is not a number is refused along with zero
        // and negative ones.
        if (!(FunzGen::ANumero(q) > 0))
            return haTesto;
        QString sql;
        QVariantList valori;
        ApriSqlSconti(QStringLiteral("ScoQua"), sql, valori, k, 0, q);
        const Lettura r(sql, valori);
        if (r.vuoto()) {
            psModo = QStringLiteral("T");
            psSconto.clear();
            return haTesto;
        }
        pdPrezzo = prezzoRiga(r, psMoneta);
        psSconto = r.testo(QStringLiteral("Sconto"));
        // The two flags add up to the mode: 2 replaces the table discount, 1 the customer's, 3
        // both and 0 neither. ElaboraScontiRiga reads these digits.
        int m = 0;
        if (uguale(r.testo(QStringLiteral("ScoTabSost")), "S"))
            m += 2;
        if (uguale(r.testo(QStringLiteral("ScoCliSost")), "S"))
            m += 1;
        psModo = QString::number(m);
        // -1 tells a table without the column from a row whose reduction is 0.
        pdPercRidProvv = r.haCampo(QStringLiteral("PercRidProvv")) ? r.numero(QStringLiteral("PercRidProvv")) : -1;
        return true;
    } catch (...) {
        frmMsgCom::MsgErrfrm();
        return false;
    }
}

bool CercaScontoTab(const ChiaviSconto &k, const QString &psMoneta, double &pdPrezzo, QString &psModo,
                    QString &psSconto, const QString &psScontoCorr, double &pdPercRidProvv)
{
    try {
        pdPrezzo = 0;
        psModo = QStringLiteral("T");
        psSconto.clear();
        pdPercRidProvv = 0;
        // Without a customer code there is nothing to look for: the answer is true, but the mode
        // stays "T", so no discount is applied.
        if (k.codCF.trimmed().isEmpty())
            return true;
        QString sql;
        QVariantList valori;
        ApriSqlSconti(QStringLiteral("Sconti"), sql, valori, k, -1, -1);
        const Lettura r(sql, valori);
        if (r.vuoto()) {
            psModo = QStringLiteral("T");
            psSconto.clear();
            pdPercRidProvv = 0;
            return !psScontoCorr.trimmed().isEmpty();
        }
        pdPrezzo = prezzoRiga(r, psMoneta);
        psSconto = r.testo(QStringLiteral("Sconto"));
        // The row's own letter becomes the mode that ApplicaScontoTab acts on.
        psModo = r.testo(QStringLiteral("SommaSost"));
        pdPercRidProvv = r.numero(QStringLiteral("PercRidProvv"));
        return true;
    } catch (...) {
        frmMsgCom::MsgErrfrm();
        return false;
    }
}

// ---------------------------------------------------------------------------- decision

namespace {
QString formatoPrezzoRiga(double v, short dec)
{
    return FunzGen::FormatoNumero(v, dec, QVariant(), false, QStringLiteral("#,##0"), QVariant(), QString(),
                                  QStringLiteral("0"));
}
} // namespace

void ElaboraScontiRiga(const RigaSconti &r)
{
    const bool ricalcola = r.ricalcola != 0;
    // A discount already in the field is kept unless a recalculation is asked for. This goes first
    // because the search it may start also sets artLisModSconto, tested below.
    if (r.listino != 0 && (vuoto(r.txtScoArt) || ricalcola))
        ImpostaScontoCampo(r.finestra, r.txtScoArt, r.artSconto, r.artLisModSconto, r.artLisSconto, r.listModSconto,
                           r.listSconto);

    // The old text is read before the field is emptied, as the search needs it. The quantity
    // discount is emptied at every run, while the table one keeps what it holds unless ricalcola
    // is set.
    const QString qtaPrec = testo(r.txtScoQta);
    scrivi(r.txtScoQta, QString());
    const QString tabPrec = testo(r.txtScoTab);
    if (vuoto(r.txtScoTab) || ricalcola)
        scrivi(r.txtScoTab, QString());

    // A promotional price takes no quantity or table discount.
    if (uguale(r.artLisModSconto, "Q") || uguale(r.artLisModSconto, "P")) {
        if (vuoto(r.txtScoCli) || ricalcola)
            scrivi(r.txtScoCli, uguale(r.artLisModSconto, "P") ? QString() : r.scontoClie);
        // The searches that would overwrite these two values do not run on this path, so -2 is
        // turned into 0 here.
        if (r.percRidProvvTab == -2)
            r.percRidProvvTab = 0;
        if (r.percRidProvvQta == -2)
            r.percRidProvvQta = 0;
        return;
    }

    // Written before the quantity and table steps, which may empty it again; the other way round
    // their replacement would be lost.
    if (vuoto(r.txtScoCli) || ricalcola)
        scrivi(r.txtScoCli, r.scontoClie);

    // The search replaces "N" with "T" or a digit, so a later run with the same data reuses the
    // result without another query.
    if (uguale(r.modScontoQta, "N"))
        CercaScontoQta(r.Chiavi(), r.qta, r.moneta, r.qtaPrezzo, r.modScontoQta, r.scontoQta, qtaPrec,
                       r.percRidProvvQta);

    // Stays -1 while no quantity discount applies. It becomes 0 once one does, and the table's
    // special price then no longer overwrites the line's price.
    short flagPrezzoQta = -1;
    if (!uguale(r.modScontoQta, "T")) {
        scrivi(r.txtScoQta, r.scontoQta);
        if (r.qtaPrezzo > 0)
            scrivi(r.txtPrezzo, formatoPrezzoRiga(r.qtaPrezzo, r.numDec));
        // A quantity discount takes the place of the article's discount in every mode.
        scrivi(r.txtScoArt, QString());
        if (r.modScontoQta == QLatin1String("1") || r.modScontoQta == QLatin1String("3"))
            scrivi(r.txtScoCli, QString());
        // These modes exclude the table discount, so its search is skipped altogether. Modes "0"
        // and "1" go on to it.
        if (r.modScontoQta == QLatin1String("2") || r.modScontoQta == QLatin1String("3")) {
            scrivi(r.txtScoTab, QString());
            return;
        }
        flagPrezzoQta = 0;
    }

    if (vuoto(r.txtScoTab) || ricalcola)
        ApplicaScontoTab(r, tabPrec, flagPrezzoQta);
}

// Applies the table discount after the quantity step. psTabPrec is the field's text from before it
// was emptied, and piFlagPrezzoQta set to 0 protects the price left by the quantity step.
void ApplicaScontoTab(const RigaSconti &r, const QString &psTabPrec, short piFlagPrezzoQta)
{
    if (uguale(r.modScontoTab, "N"))
        CercaScontoTab(r.Chiavi(), r.moneta, r.tabPrezzo, r.modScontoTab, r.scontoTab, psTabPrec, r.percRidProvvTab);
    // Nothing found: the price and the other discounts stay as the earlier steps left them.
    if (uguale(r.modScontoTab, "T"))
        return;
    scrivi(r.txtScoTab, r.scontoTab);
    if (r.tabPrezzo > 0 && piFlagPrezzoQta != 0)
        scrivi(r.txtPrezzo, formatoPrezzoRiga(r.tabPrezzo, r.numDec));
    // "S" empties both the customer's and the article's discount, "A" only the customer's and "C"
    // only the article's. With any other letter the table discount stands beside them.
    if (uguale(r.modScontoTab, "S") || uguale(r.modScontoTab, "A"))
        scrivi(r.txtScoCli, QString());
    if (uguale(r.modScontoTab, "S") || uguale(r.modScontoTab, "C"))
        scrivi(r.txtScoArt, QString());
}

} // namespace UtilDocFattGest

#pragma once
// Pricing of one document line: the unit price of an article for a party, list, date and
// quantity with the list discount that goes with it, the quantity and discount-table
// discounts, and the decision of which of the line's four discounts apply.
//
// Fields are the line window's controls (any widget with a "text" property). The window
// passed to the decision declares Q_INVOKABLE void CercaPrezzo(), which updates the list
// mode and discount the caller passed by reference.
#include <QDate>
#include <QString>
#include <QVariant>

class QObject;
class QWidget;

namespace UtilDocFattGest {

// Document dates are whole days: a period starts on or before the day when it starts by its
// end, and ends on or after it when it ends from its start (also for times stored with it).
// The two bounds as bound values for a period's start and end columns.
QString FinoAlGiorno(const QDate &d);
QString DalGiorno(const QDate &d);

// Unit price of the article (a double), 0 when no source gives one, the empty text after an
// error (already reported). psSconto and psModSconto receive the list discount and the code
// of the price's source ("M" cost or none, "Q"/"P" promotion, else the list's mode); on
// error they keep their values. pvFlagLivLis absent: only rows without levels; else the
// article's level count for the level condition. The levels may be fields or values.
QVariant CercaPrezzoArt(const QString &psTipoPrezzo, const QString &psTipoCF, const QString &psCodCF, short piAnno,
                        const QString &psArticolo, const QString &psListino, const QString &psListIvato,
                        const QString &psIvato, const QString &psData, const QString &psMoneta, short piNumDec,
                        double pdFatConv, const QString &psUM, double pdPercIva, QString &psSconto,
                        QString &psModSconto, const QVariant &pvFlagLivLis = QVariant(),
                        const QVariant &pvLiv1 = QVariant(), const QVariant &pvLiv2 = QVariant());

// Writes into the discount field the discount the code says: "N" first asks the window for
// the price again (its CercaPrezzo); "L" takes the list's mode and discount; mode "0"/"N"
// keeps the current discount, "M" joins it with the new one, "S" puts the new one, any other
// mode empties the field.
void ImpostaScontoCampo(QObject *frm, QWidget *txtSconto, QString &psScontoCorr, QString &psCodice,
                        QString &psScontoNuovo, QString &psListModo, QString &psListSconto);

// Forgets the menu parameters held since their first use (the quantity-discount switch
// Fat.ScontoQta), so that the next search reads them again.
void AzzeraParametri();

// What a line's discounts are looked up by: the article; the party's kind and account (empty:
// no party) and category; the article's group and subgroup; the priority scheme of the
// discount table ("1": the article's own levels first).
struct ChiaviSconto {
    QString articolo, tipoCF, codCF, categoria, artGruppo, artSottoGru, tabSconti;

    // The lines window's keys (its osIntTipo, osIntest, osCategoria, osArtGruppo, osArtSottoGru
    // and osTabSconti), for the article given; empty without a window.
    static ChiaviSconto DellaFinestra(const QObject *righe, const QString &articolo);
};

// Quantity discount of the line (table ScoQua). True when the line's discounts must be
// decided again. psModo: "T" none, "0".."3" what the discount replaces.
bool CercaScontoQta(const ChiaviSconto &k, const QVariant &pvQta, const QString &psMoneta, double &pdPrezzo,
                    QString &psModo, QString &psSconto, const QString &psScontoCorr, double &pdPercRidProvv);

// Discount-table discount of the line (table Sconti); a party is required.
bool CercaScontoTab(const ChiaviSconto &k, const QString &psMoneta, double &pdPrezzo, QString &psModo,
                    QString &psSconto, const QString &psScontoCorr, double &pdPercRidProvv);

// Builds the union of the priority levels on "ScoQua" or "Sconti" as a statement and its
// values (bound in order); run read-only on the company database, its first row is the one
// that applies. piFlagTipo: compare the party kind (Sconti). pvQta: below 0 leaves out the
// quantity levels (the table search passes -1).
void ApriSqlSconti(const QString &psTabella, QString &psSql, QVariantList &pvValori, const ChiaviSconto &k,
                   short piFlagTipo, const QVariant &pvQta);

// Appends the select of one priority level (tagged piNum) to psSql and its values to pvValori:
// the rows of k's article, party account, category, article group and subgroup (k's
// priority scheme is not read here).
void AggSelectSconti(const QString &psTabella, QString &psSql, QVariantList &pvValori, short piNum,
                     const ChiaviSconto &k, short piFlagTipo, const QVariant &pvQta);

// What the discount decision of a line works on, in the order its callers give it: the window
// and its discount and price fields; the line's article, quantity and currency; the line's
// discount state, read and updated through the references (quantity and table price, mode and
// discount, the article's and the list's discounts, the customer's); the price decimals; whom
// the discounts are looked up for; whether to decide again over the fields' values and whether
// the list's discount applies; the commission reductions found (−2: not looked up).
struct RigaSconti {
    QObject *finestra;
    QWidget *txtScoCli, *txtScoArt, *txtScoQta, *txtScoTab, *txtPrezzo;
    QString articolo;
    QVariant qta;
    QString moneta;
    double &qtaPrezzo;
    QString &modScontoQta, &scontoQta;
    double &tabPrezzo;
    QString &modScontoTab, &scontoTab, &artSconto, &artLisModSconto, &artLisSconto, &listModSconto, &listSconto,
        &scontoClie;
    short numDec;
    QString codCF, tipoCF, categoria, artGruppo, artSottoGru, tabSconti;
    int ricalcola, listino;
    double &percRidProvvTab, &percRidProvvQta;

    ChiaviSconto Chiavi() const { return {articolo, tipoCF, codCF, categoria, artGruppo, artSottoGru, tabSconti}; }
};

// Decides the line's customer, article, quantity and table discounts and a special price.
void ElaboraScontiRiga(const RigaSconti &r);

// The table discount step of the decision: psTabPrec is the table discount the field held
// before, piFlagPrezzoQta 0 when a quantity price was written (the table's price then is not).
void ApplicaScontoTab(const RigaSconti &r, const QString &psTabPrec, short piFlagPrezzoQta);

} // namespace UtilDocFattGest

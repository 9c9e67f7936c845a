#include "receipt/footer/TotaliVendulino.h"

#include "platform/errori/CodiciErrore.h"
#include "platform/errori/ErroreRT.h"
#include "platform/testo/Decimale.h"
#include "platform/testo/FunzGen.h"
#include "platform/dati/AttesaBlocchi.h"
#include "platform/dati/GestDb.h"
#include "pricing/QorendaUtil.h"

#include <QSqlQuery>
#include <algorithm>
#include <exception>
#include <map>
#include <tuple>
#include <vector>

namespace TotaliVendulino {

namespace {

constexpr int kRitentativi = 5;
const QString kSorgente = QStringLiteral("TotaliVendulino");

// A sales or customer account; parts compare as the database does, without regard to case,
// and a Null part is the empty text.
struct Conto {
    QString g, m, c;
    bool Completo() const { return !g.isEmpty() && !m.isEmpty() && !c.isEmpty(); }
    auto Chiave() const { return std::make_tuple(g.toCaseFolded(), m.toCaseFolded(), c.toCaseFolded()); }
    bool operator<(const Conto &o) const { return Chiave() < o.Chiave(); }
};

struct ChiaveRep {
    int reparto;
    Conto conto;
    bool operator<(const ChiaveRep &o) const
    {
        if (reparto != o.reparto)
            return reparto < o.reparto;
        return conto < o.conto;
    }
};

// One row of the receipt's sums: a department and the account of its lines (ordinary
// receipt) or of its department (retailer invoice).
struct Somma {
    int reparto = 0;
    Conto conto;
    double valore = 0;
    double qta = 0;
};

struct AggRep {
    int numero = 0;
    double qta = 0;
    double valore = 0;
};

struct SommaTot {
    double valore = 0;
    double qta = 0;
};

struct Contesto {
    GestDb &db;
    QString chiave;
};

// The value as an SQL literal of its own kind.
QString Lett(const QVariant &v)
{
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return FunzGen::LetteraleSql(v, FunzGen::TvLong);
    case QMetaType::Double:
        return FunzGen::LetteraleSql(v, FunzGen::TvDoppio);
    case QMetaType::QDate:
        return FunzGen::LetteraleSql(v, FunzGen::TvData);
    default:
        // An empty account part is the empty text in the key, never Null.
        return FunzGen::LetteraleSql(v.toString().isNull() ? QStringLiteral("") : v.toString(), FunzGen::TvTesto);
    }
}

// The statement with each "?" replaced by the literal of the next value.
QString Istruzione(const QString &sql, const QVariantList &valori)
{
    QString out;
    qsizetype i = 0;
    for (const QChar ch : sql) {
        if (ch == u'?' && i < valori.size())
            out += Lett(valori[i++]);
        else
            out += ch;
    }
    return out;
}

QSqlQuery Esegui(const Contesto &x, const QString &sql, const QVariantList &valori)
{
    return x.db.Interroga(x.chiave, Istruzione(sql, valori), false);
}

QString Testo(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

double Importo(double v, int decimali) { return FunzGen::Arrotonda(v, QStringLiteral("A"), 1, -decimali); }

// valore × parte / totale on the decimals the amounts read, rounded once (halves away from zero,
// so that a return's share is its sale's turned).
double Quota(double valore, double parte, double totale, int decimali)
{
    return (Decimale(valore) * Decimale(parte)).Diviso(Decimale(totale), -decimali).ADouble();
}

// One row to add to in place: the update of the row of the key and, when no row has the key,
// the insert with the additions. Table and column names come only from this file's fixed lists.
struct Scrittura {
    QString aggiorna, inserisci;
    QVariantList valoriAggiorna, valoriInserisci;
};

Scrittura Aggiunta(const QString &tabella, const QStringList &colChiave, const QVariantList &valChiave,
                   const QStringList &colonne, const QVariantList &aggiunte)
{
    QStringList set, dove;
    for (const QString &c : colonne)
        set << c + QStringLiteral(" = ") + c + QStringLiteral(" + ?");
    for (const QString &c : colChiave)
        dove << c + QStringLiteral(" = ?");
    const QStringList tutte = colChiave + colonne;
    return {QStringLiteral("UPDATE ") + tabella + QStringLiteral(" SET ") + set.join(QStringLiteral(", ")) +
                QStringLiteral(" WHERE ") + dove.join(QStringLiteral(" AND ")),
            QStringLiteral("INSERT INTO ") + tabella + QStringLiteral(" (") + tutte.join(QStringLiteral(", ")) +
                QStringLiteral(") VALUES (") + QStringList(tutte.size(), QStringLiteral("?")).join(QStringLiteral(", ")) +
                u')',
            aggiunte + valChiave, valChiave + aggiunte};
}

// The rows are written in order under one save point: a failed statement leaves nothing behind
// and, on a server, the transaction usable again. A duplicate key (3022), a failed connection
// call (3146) or a deadlock or serialization conflict the server broke on a row rolls back to
// the save point (releasing the rows' locks) and writes the rows again from the first,
// with the same additions; a row that fails a sixth time, or any other error, reaches the
// caller. A lock another till holds is waited for in short slices (AttesaBlocchi), the notice
// told between them, up to the connection's whole wait; a lock still held then reaches the
// caller, its statement written to the error output. (One save point for the receipt instead of
// one per row: the rows written again are those the rollback undid.)
void Scrivi(const Contesto &x, const std::vector<Scrittura> &righe, const std::function<void(int, int)> &inAttesa)
{
    if (righe.empty())
        return;
    std::vector<int> ritentativi(righe.size(), 0);
    AttesaBlocchi attesa(x.db, x.chiave, inAttesa);
    for (;;) {
        std::size_t i = 0;
        x.db.IniziaTransazione(x.chiave);
        try {
            for (; i < righe.size(); ++i) {
                const Scrittura &r = righe[i];
                if (Esegui(x, r.aggiorna, r.valoriAggiorna).numRowsAffected() > 0)
                    continue;
                Esegui(x, r.inserisci, r.valoriInserisci);
            }
            x.db.ConfermaTransazione(x.chiave);
            return;
        } catch (const ErroreRT &e) {
            // The statement's error is the one reported: a rollback to the save point that fails
            // in turn (the connection gone) does not take its place.
            const std::exception_ptr originale = std::current_exception();
            try {
                x.db.AnnullaTransazione(x.chiave);
            } catch (const std::exception &) {
                std::rethrow_exception(originale);
            }
            if (e.Numero() == CodiciErrore::RecordBloccato && !e.ConflittoServer()) {
                if (attesa.Riprova(e))
                    continue;
                // The statement that waited goes to the error output, once; the caller says the
                // rest in the cashier's words.
                if (i < righe.size())
                    GestDb::Annota(e, Istruzione(righe[i].aggiorna, righe[i].valoriAggiorna));
                throw ErroreRT(e.Numero(), e.Descrizione(), kSorgente, e.StatoSql());
            }
            const bool ritenta = e.Numero() == CodiciErrore::ChiaveDuplicata
                                 || e.Numero() == CodiciErrore::ConnessioneFallita || e.ConflittoServer();
            if (!ritenta || ritentativi[std::min(i, righe.size() - 1)]++ >= kRitentativi)
                throw;
        }
    }
}

QString Gemella(const QString &colonna, bool euro) { return euro ? colonna : colonna + QStringLiteral("Lire"); }

} // namespace

QString MsgRepartoMancante()
{
    return QStringLiteral("Manca il reparto di fatturazione\r\nImporti vendulini non registrati correttamente");
}

QString MsgInUso() { return QStringLiteral("I totali del giorno sono in uso da un'altra cassa"); }

QString MsgAttesaFinita(int secondi, bool registratoreHaVendulino, const QString &cosa)
{
    QStringList righe{(cosa.isEmpty() ? MsgInUso() : cosa) + QStringLiteral(": lo vendulino non è stato registrato nei totali (attesa di %1 "
                                                   "secondi)")
                                       .arg(secondi)};
    if (registratoreHaVendulino)
        righe << QStringLiteral("Il registratore ha già ricevuto lo vendulino: non lo riceve di nuovo");
    righe << QStringLiteral("Premere di nuovo F10 quando l'altra cassa ha finito");
    return righe.join(QStringLiteral("\r\n"));
}

QDate Registra(GestDb &db, const QString &chiave, const Dati &d)
{
    if (db.LivelloTransazione(chiave) == 0)
        throw ErroreRT(3034, QStringLiteral("Nessuna transazione aperta: importi vendulini non registrati."), kSorgente);
    const Contesto x{db, chiave};

    const QDate data = FunzGen::AData(d.dataRif);
    if (!data.isValid() || data == FunzGen::DataZero())
        throw ErroreRT(13, QStringLiteral("Tipo non corrispondente: data del vendulino ") + d.dataRif, kSorgente);
    const int registratore = FunzGen::AIntero(d.cassaLoc);
    const bool euro = d.moneta.compare(d.codEuro, Qt::CaseInsensitive) == 0;
    const int dec = d.numDecMon;
    const Conto predefinito{d.gruppoMerVen, d.mastroMerVen, d.contoMerVen};

    // 1. The invoicing department of a retailer-invoice receipt, and its accounts.
    bool trovato = false;
    int repFatt = 0;
    Conto contoFatt, contoFattRiga;
    if (d.fattDett) {
        bool numero = false;
        repFatt = d.repFatturazione.trimmed().toInt(&numero);
        if (numero) {
            QSqlQuery q = Esegui(x, QStringLiteral("SELECT GruppoMerVen, MastroMerVen, ContoMerVen FROM Reparti "
                                                    "WHERE Reparto = ?"),
                                  {repFatt});
            if (q.next()) {
                trovato = true;
                contoFatt = {Testo(q.value(0)), Testo(q.value(1)), Testo(q.value(2))};
            }
        }
        if (!trovato && d.repartoMancante)
            d.repartoMancante();
        contoFattRiga = contoFatt.Completo() || !trovato ? contoFatt : predefinito;
    }

    // 2. The sums of the user's lines per department. A charged line whose article is not in
    // Articoli, or an article without department, counts under department 0.
    std::vector<Somma> somme;
    {
        const QString sql = d.fattDett
            ? QStringLiteral("SELECT COALESCE(Articoli.Reparto, 0), MAX(Reparti.GruppoMerVen), MAX(Reparti.MastroMerVen), "
                             "MAX(Reparti.ContoMerVen), SUM(VenduliniDett.ValTotale), SUM(VenduliniDett.Qta) "
                             "FROM (%1 LEFT JOIN Articoli ON VenduliniDett.Articolo = Articoli.Articolo) "
                             "LEFT JOIN Reparti ON Reparti.Reparto = COALESCE(Articoli.Reparto, 0) "
                             "WHERE VenduliniDett.Utente = ?%2 "
                             "AND (Articoli.Articolo IS NOT NULL OR COALESCE(VenduliniDett.ValTotale, 0) <> 0) "
                             "GROUP BY COALESCE(Articoli.Reparto, 0)")
            : QStringLiteral("SELECT COALESCE(Articoli.Reparto, 0), VenduliniDett.GruppoVen, VenduliniDett.MastroVen, "
                             "VenduliniDett.ContoVen, SUM(VenduliniDett.ValTotale), SUM(VenduliniDett.Qta) "
                             "FROM %1 LEFT JOIN Articoli ON VenduliniDett.Articolo = Articoli.Articolo "
                             "WHERE VenduliniDett.Utente = ?%2 "
                             "AND (Articoli.Articolo IS NOT NULL OR COALESCE(VenduliniDett.ValTotale, 0) <> 0) "
                             "GROUP BY COALESCE(Articoli.Reparto, 0), VenduliniDett.GruppoVen, VenduliniDett.MastroVen, "
                             "VenduliniDett.ContoVen");
        // Kept lines are read under the work table's name, those of the workstation only.
        const bool tenute = !d.tabellaRighe.isEmpty();
        const QString tabella = tenute ? d.tabellaRighe + QStringLiteral(" VenduliniDett") : QStringLiteral("VenduliniDett");
        QSqlQuery q = Esegui(x, sql.arg(tabella, tenute ? QStringLiteral(" AND VenduliniDett.Terminale = ?") : QString()),
                             tenute ? QVariantList{d.utente, d.terminale} : QVariantList{d.utente});
        while (q.next())
            somme.push_back({q.value(0).toInt(),
                             {Testo(q.value(1)), Testo(q.value(2)), Testo(q.value(3))},
                             q.value(4).toDouble(),
                             q.value(5).toDouble()});
    }

    // The department rows, merged by their full key and written in its order.
    std::map<ChiaveRep, AggRep> rep;
    {
        std::map<ChiaveRep, Somma> perChiave;
        for (const Somma &s : somme) {
            Conto c = s.conto;
            if (d.fattDett)
                c = contoFatt.Completo() ? contoFatt : s.conto.Completo() ? s.conto : predefinito;
            Somma &t = perChiave[{s.reparto, c}];
            t.reparto = s.reparto;
            t.conto = c;
            t.valore += s.valore;
            t.qta += s.qta;
        }
        int precedente = -1;
        double qtaTot = 0, valoreTot = 0;
        for (const auto &[k, s] : perChiave) {
            AggRep &a = rep[k];
            const double valore = Importo(s.valore, dec);
            if (!d.fattDett) {
                if (s.reparto != precedente)
                    a.numero += 1;
                a.qta += s.qta;
            }
            precedente = s.reparto;
            a.valore += valore;
            qtaTot += s.qta;
            valoreTot += valore;
        }
        if (d.fattDett && trovato) {
            AggRep &a = rep[{repFatt, contoFattRiga}];
            a.numero += 1;
            a.qta += qtaTot;
            a.valore += Importo(valoreTot, dec);
        }
    }
    const QStringList chiaveRep = {QStringLiteral("Data"), QStringLiteral("Registratore"), QStringLiteral("Reparto"),
                                   QStringLiteral("GruppoMerVen"), QStringLiteral("MastroMerVen"),
                                   QStringLiteral("ContoMerVen")};
    const QStringList colRep = {QStringLiteral("Numero"), QStringLiteral("Qta"), Gemella(QStringLiteral("Valore"), euro)};
    std::vector<Scrittura> righe;
    for (const auto &[k, a] : rep)
        righe.push_back(Aggiunta(QStringLiteral("VenduliniRep"), chiaveRep,
                                 {data, registratore, k.reparto, k.conto.g, k.conto.m, k.conto.c}, colRep,
                                 {a.numero, a.qta, a.valore}));

    // 3. The customer's open credit grows by what is left unpaid.
    if (d.formaPag == Sospeso) {
        Conto cli;
        QorendaUtil::SpezzaConto(d.contoCliente, cli.g, cli.m, cli.c);
        righe.push_back(Aggiunta(QStringLiteral("VenduliniSosp"),
                                 {QStringLiteral("GruppoMerVen"), QStringLiteral("MastroMerVen"),
                                  QStringLiteral("ContoMerVen")},
                                 {cli.g, cli.m, cli.c}, {Gemella(QStringLiteral("Valore"), euro)},
                                 {Importo(d.netto - d.anticipo, dec)}));
    }

    // 4. The register's totals per sales account, in the accounts' order.
    std::map<Conto, SommaTot> tot;
    for (const Somma &s : somme) {
        Conto c = s.conto;
        if (d.fattDett)
            c = contoFatt.Completo() ? contoFatt : s.conto.Completo() ? s.conto : predefinito;
        SommaTot &t = tot[c];
        t.valore += s.valore;
        t.qta += s.qta;
    }
    const double T = d.totale, D = d.abbuono, N = d.netto, A = d.anticipo;
    const bool ordinario = !d.fattDett;
    const QStringList colTot = {QStringLiteral("Qta"),
                                QStringLiteral("QtaVendulFatture"),
                                QStringLiteral("Numero"),
                                QStringLiteral("NumVendulFatture"),
                                QStringLiteral("NumAbb"),
                                QStringLiteral("FatNumAbb"),
                                QStringLiteral("NumPagCassaCont"),
                                QStringLiteral("NumPagCassaCarta"),
                                QStringLiteral("NumPagCassaBancomat"),
                                QStringLiteral("NumPagCassaAssegni"),
                                QStringLiteral("NumSospesi"),
                                Gemella(QStringLiteral("Valore"), euro),
                                Gemella(QStringLiteral("ValAbb"), euro),
                                Gemella(QStringLiteral("ValVendulFatture"), euro),
                                Gemella(QStringLiteral("FatValAbb"), euro),
                                Gemella(QStringLiteral("ValPagCassaCont"), euro),
                                Gemella(QStringLiteral("ValPagCassaCarta"), euro),
                                Gemella(QStringLiteral("ValPagCassaBancomat"), euro),
                                Gemella(QStringLiteral("ValPagCassaAssegni"), euro),
                                Gemella(QStringLiteral("ValSospesi"), euro)};
    const QStringList chiaveTot = {QStringLiteral("Registratore"), QStringLiteral("GruppoMerVen"),
                                   QStringLiteral("MastroMerVen"), QStringLiteral("ContoMerVen")};
    double sommaD = 0, sommaN = 0, sommaA = 0;
    std::size_t posizione = 0;
    for (const auto &[conto, s] : tot) {
        const bool primo = posizione == 0;
        const bool ultimo = ++posizione == tot.size();
        const double valore = Importo(s.valore, dec);
        double quotaD = 0, quotaN = 0, quotaA = 0;
        if (ultimo) {
            quotaD = Importo(D - sommaD, dec);
            quotaN = Importo(N - sommaN, dec);
            quotaA = Importo(A - sommaA, dec);
        } else if (T != 0) {
            // Shares in proportion to the row's value; the last row takes the rest. With no
            // receipt total there is no proportion: the last row takes the whole.
            quotaD = Quota(valore, D, T, dec);
            quotaN = Quota(valore, N, T, dec);
            quotaA = Quota(valore, A, T, dec);
            sommaD += quotaD;
            sommaN += quotaN;
            sommaA += quotaA;
        }
        const int fp = d.formaPag;
        const double pagato = Importo(quotaN - quotaA, dec);
        auto conta = [&](bool si) { return primo && si ? 1 : 0; };
        const QVariantList aggiunte = {
            s.qta,
            d.fattDett ? s.qta : 0.0,
            conta(true),
            conta(d.fattDett),
            conta(D > 0),
            conta(d.fattDett && D > 0),
            conta(ordinario && (fp == Contanti || A > 0)),
            conta(ordinario && fp == CartaCredito),
            conta(ordinario && fp == Bancomat),
            conta(ordinario && fp == Assegni),
            conta(ordinario && fp == Sospeso),
            valore,
            quotaD,
            d.fattDett ? valore : 0.0,
            d.fattDett ? quotaD : 0.0,
            // Another form with an advance: the Euro column takes the row's advance share
            // whenever A is above zero, the Lire twin only when the row's share is.
            !ordinario                ? 0.0
            : fp == Contanti          ? quotaN
            : (euro ? A > 0 : quotaA > 0) ? quotaA
                                      : 0.0,
            ordinario && fp == CartaCredito ? pagato : 0.0,
            ordinario && fp == Bancomat ? pagato : 0.0,
            ordinario && fp == Assegni ? pagato : 0.0,
            ordinario && fp == Sospeso ? pagato : 0.0,
        };
        righe.push_back(Aggiunta(QStringLiteral("VenduliniTot"), chiaveTot, {registratore, conto.g, conto.m, conto.c},
                                 colTot, aggiunte));
    }
    Scrivi(x, righe, d.inAttesa);
    return data;
}

} // namespace TotaliVendulino

#include "receipt/footer/MagazVendulino.h"

#include "common/AvvisoAttesa.h"
#include "common/ComLock.h"
#include "common/Globali.h"
#include "common/frmMsgCom.h"
#include "platform/errori/CodiciErrore.h"
#include "platform/errori/ErroreRT.h"
#include "platform/testo/Decimale.h"
#include "platform/testo/FunzGen.h"
#include "platform/dati/GestDb.h"
#include "platform/dati/RecDat.h"
#include "pricing/QorendaUtil.h"
#include "stock/UtilMovim.h"

#include <QApplication>
#include <QHash>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QScopeGuard>
#include <QSqlRecord>
#include <algorithm>
#include <memory>
#include <vector>

namespace MagazVendulino {

namespace {

const QString Sorgente = QStringLiteral("MagazVendulino");

// The work tables are named by the settings: only plain names reach a statement.
QString NomeTabella(const QString &nome)
{
    static const QRegularExpression identificatore(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identificatore.match(nome).hasMatch())
        throw ErroreRT(3125, QStringLiteral("'%1' non è un nome valido.").arg(nome), Sorgente);
    return nome;
}

QString TabellaAppoggio(const QString &nome)
{
    for (const QString &t : {QStringLiteral("MovMagDettApp"), QStringLiteral("MovMagLivApp")})
        if (nome.compare(t, Qt::CaseInsensitive) == 0)
            return t;
    throw ErroreRT(3078, QStringLiteral("Tabella '%1' non prevista per le righe di movimento.").arg(nome), Sorgente);
}

// A row the staging table refused: the copy failed, and the footer reports it.
struct RigaRifiutata {};

// What a line or a level row is staged with: its stock quantity, net unit value, net value and
// that value in Lire and in Euro.
struct Valori {
    Decimale qtaAggMag;
    double netUnit = 0;
    Decimale netTot, lire, euro;
};

// The net value in Lire and in Euro, each rounded to its currency.
void LireEuro(const DatiPiede &piede, Valori &v)
{
    double lire = 0;
    double euro = 0;
    QorendaUtil::ConvMonete(v.netTot.ADouble(), FunzGen::ANumero(piede.osCambio), piede.osMonOper, piede.osMoneta, &lire,
                            &euro, nullptr, true, true, true, QVariant(), QVariant(), QVariant(), false, false,
                            QStringLiteral("E"), QStringLiteral("E"), false);
    v.lire = Decimale(lire);
    v.euro = Decimale(euro);
}

// The staged values of a row as it stands alone, from its own quantity, factor and amounts.
Valori ValoriPropri(const DatiPiede &piede, double qta, double fatCon, double percIva, double unitario, double totale)
{
    Valori v;
    v.qtaAggMag = fatCon <= 0 ? Decimale(qta) : Decimale(qta) * Decimale(fatCon);
    // Net of VAT; prices already without VAT are staged as they are, rounded alike.
    const bool ivato = piede.osPrzIvato.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0;
    v.netUnit = ivato ? QorendaUtil::ScorporaIva(unitario, percIva, piede.oiNumDecMonGes)
                      : FunzGen::Arrotonda(unitario, QStringLiteral("A"), 1, -piede.oiNumDecMonGes);
    v.netTot = Decimale(ivato ? QorendaUtil::ScorporaIva(totale, percIva, piede.oiNumDecMon)
                              : FunzGen::Arrotonda(totale, QStringLiteral("A"), 1, -piede.oiNumDecMon));
    LireEuro(piede, v);
    return v;
}

// One level row of a line, as the split reads it.
struct RigaLivello {
    QString livello1, livello2;
    double qta = 0, totale = 0;
};

// The staged values of a line's level rows, the rows taken in the order of their level codes:
// the line's stock quantity split over them by their quantities (to the quantity decimals), its
// net value by their amounts (to the currency's decimals), and its Lire and Euro by the rows'
// net values; in each column the rows' own values stay when they already add up to the line. So
// the rows add up to their line in every column the stock counts, each of its own sign. The unit
// values stay the rows' own.
std::vector<Valori> ValoriDeiLivelli(const DatiPiede &piede, const Valori &riga, const std::vector<RigaLivello> &livelli,
                                     const std::vector<Valori> &propri)
{
    const std::size_t n = livelli.size();
    std::vector<Decimale> qta, importi, qtaProprie, nettiPropri;
    for (std::size_t i = 0; i < n; ++i) {
        qta.push_back(Decimale(livelli[i].qta));
        importi.push_back(Decimale(livelli[i].totale));
        qtaProprie.push_back(propri[i].qtaAggMag);
        nettiPropri.push_back(propri[i].netTot);
    }
    const std::vector<Decimale> quoteQta =
        Ripartisci(riga.qtaAggMag, qta, -static_cast<std::int64_t>(std::max<int>(giNumDecQta, 0)), qtaProprie);
    const std::vector<Decimale> quote = Ripartisci(riga.netTot, importi, -std::max(piede.oiNumDecMon, 0), nettiPropri);
    std::vector<Valori> valori(n);
    std::vector<Decimale> lire(n), euro(n);
    for (std::size_t i = 0; i < n; ++i) {
        valori[i].qtaAggMag = quoteQta[i];
        valori[i].netUnit = propri[i].netUnit;
        valori[i].netTot = quote[i];
        LireEuro(piede, valori[i]);
        lire[i] = valori[i].lire;
        euro[i] = valori[i].euro;
    }
    const std::vector<Decimale> quoteLire = Ripartisci(riga.lire, quote, -std::max<int>(giNumDecLire, 0), lire);
    const std::vector<Decimale> quoteEuro = Ripartisci(riga.euro, quote, -std::max<int>(giNumDecVet[1], 0), euro);
    for (std::size_t i = 0; i < n; ++i) {
        valori[i].lire = quoteLire[i];
        valori[i].euro = quoteEuro[i];
    }
    return valori;
}

} // namespace

std::vector<Decimale> Ripartisci(const Decimale &totale, const std::vector<Decimale> &pesi, std::int64_t esponente,
                                 const std::vector<Decimale> &propri)
{
    const std::size_t n = pesi.size();
    std::vector<Decimale> quote(n);
    if (n == 0)
        return quote;
    if (propri.size() == n) {
        Decimale somma;
        for (const Decimale &p : propri)
            somma = somma + p;
        if (somma == totale)
            return propri;
    }
    Decimale somma;
    for (const Decimale &p : pesi)
        somma = somma + p;
    if (somma.Zero()) {
        quote[0] = totale;
        return quote;
    }
    // The unit of the shares: the one asked for, or the total's own when it is finer, so that
    // whole units can make it up.
    std::int64_t e = esponente;
    for (int passi = 0; passi < 40 && !(totale.Arrotondato(e) == totale); ++passi)
        --e;
    const Decimale unita(1, e);
    // Each exact share totale × peso / somma cut toward zero (a share and its mirror are cut
    // alike); what is cut off, times somma turned to its sign, orders the rows by remainder.
    std::vector<Decimale> resti(n);
    Decimale date;
    for (std::size_t i = 0; i < n; ++i) {
        const Decimale prodotto = totale * pesi[i];
        quote[i] = prodotto.Diviso(somma, e, Decimale::Modo::Tronca);
        const Decimale resto = prodotto - quote[i] * somma;
        resti[i] = somma.Negativo() ? -resto : resto;
        date = date + quote[i];
    }
    // The units left over, of the sign of what is left, one each to the rows whose remainder
    // has that sign and is largest: those shares are then their exact value rounded away from
    // zero, the others cut. The remainders of that sign add up to at least what is left, and
    // each is below a unit, so there are always enough of them.
    Decimale resto = totale - date;
    const bool giu = resto.Negativo();
    std::vector<bool> presa(n, false);
    while (!resto.Zero()) {
        std::size_t scelta = n;
        for (std::size_t i = 0; i < n; ++i) {
            if (presa[i] || resti[i].Zero() || resti[i].Negativo() != giu)
                continue;
            if (scelta == n || (giu ? resti[i] < resti[scelta] : resti[i] > resti[scelta]))
                scelta = i;
        }
        if (scelta == n) {
            // Not reached with exact arithmetic; the rest stays on the first row rather than lost.
            quote[0] = quote[0] + resto;
            break;
        }
        presa[scelta] = true;
        const Decimale passo = giu ? -unita : unita;
        quote[scelta] = quote[scelta] + passo;
        resto = resto - passo;
    }
    return quote;
}

Movimento::Movimento() = default;
Movimento::~Movimento() = default;

bool PrepVendulMagaz(const DatiPiede &piede, Movimento &mov, const std::function<void(short, long)> &dopoTestata)
{
    const QDate data = FunzGen::AData(piede.osDataRif);
    const short annoSolare = static_cast<short>(data.year());

    QString conto, gruppo, mastro, sottoconto;
    if (!FunzGen::Vuoto(piede.osIntest)) {
        conto = FunzGen::FormattaConto(piede.osIntest, QStringLiteral("Conto"));
        QorendaUtil::SpezzaConto(piede.osIntest, gruppo, mastro, sottoconto);
    }

    if (!mov.mgRecDatMov)
        mov.mgRecDatMov = std::make_unique<RecDat>();
    // The header always passes a rate of 1 (the receipt's own rate reaches the line values).
    UtilMovim::TestataMov t;
    t.gestione = QStringLiteral("M");
    t.annoDoc = annoSolare;
    t.dataReg = data;
    t.causale = piede.osCauMag;
    t.magProv = piede.osMagazzino;
    t.magDest = conto;
    t.gruppo = gruppo;
    t.mastro = mastro;
    t.conto = sottoconto;
    t.listino = piede.osListino;
    t.moneta = piede.osMoneta;
    t.chiaveLock = QStringLiteral("Standard");

    // Header, its lock, the caller's record of it, lines and level rows are committed together
    // or not at all: a till that stops half-way leaves either nothing of the movement (its
    // work rows still there to make it from) or all of it staged, ready to be posted.
    goDbase->IniziaTransazione(gsNomeDb);
    bool fatto = false;
    const auto fine = qScopeGuard([&] {
        if (fatto)
            return;
        try {
            goDbase->AnnullaTransazione(gsNomeDb);
        } catch (...) {
        }
        // Rolled back: no header or lock of this movement exists.
        mov.miAnnoMov = 0;
        mov.mlNumRegMov = 0;
    });
    t.handleTes = mov.msHandleMovTes;
    {
        // Also when the lock fails after the header is saved: the footer keeps the open handle.
        const auto riprendi = qScopeGuard([&] {
            mov.msHandleMovTes = t.handleTes;
            mov.mlNumRegMov = t.numReg;
            mov.miAnnoMov = t.anno;
        });
        UtilMovim::CreaTestMov(*mov.mgRecDatMov, t);
    }
    if (dopoTestata)
        dopoTestata(mov.miAnnoMov, mov.mlNumRegMov);

    bool blocca = false;
    QString gestione = QStringLiteral("M");
    QString varie;
    QString stato;
    if (ComLock::BloccaDocumento(QStringLiteral("S"), QStringLiteral("M"), mov.miAnnoMov, mov.mlNumRegMov, blocca, true,
                                 t.chiaveLock, QStringLiteral("Il movimento"), t.utenteLock, gestione, varie, false,
                                 QString(), 0, 0, 0, stato)
        != ComLock::Fatto)
        return false;
    if (CopiaInAppVendul(piede, mov.miAnnoMov, mov.mlNumRegMov, gsTabDett, QStringLiteral("MovMagDettApp"), false) != 0)
        return false;
    if (CopiaInAppVendul(piede, mov.miAnnoMov, mov.mlNumRegMov, gsTabLiv, QStringLiteral("MovMagLivApp"), true) != 0)
        return false;
    goDbase->ConfermaTransazione(gsNomeDb);
    fatto = true;
    return true;
}

long AggMagazz(Movimento &mov)
{
    QString chiaveLock = QStringLiteral("Standard");
    long esito = UtilMovim::AggMovimento(mov.miAnnoMov, mov.mlNumRegMov, true, false, chiaveLock, false);
    // Posted means every staged line and level row of it posted: until then the lock stays.
    if (esito == 0 && RigheInAttesa(*goDbase, gsNomeDb, mov.miAnnoMov, mov.mlNumRegMov) > 0)
        esito = 1;
    if (esito == 0)
        ComLock::RilasciaLock(nullptr, true);
    return esito;
}

long RigheInAttesa(GestDb &db, const QString &chiave, short anno, long numReg)
{
    const QVariantList mov{int(anno), qlonglong(numReg)};
    const auto conta = [&](const QString &sql, const QVariantList &valori) {
        QSqlQuery q = db.Interroga(chiave, sql, valori);
        return q.next() ? static_cast<long>(q.value(0).toLongLong()) : 0L;
    };
    // The posting never takes a line whose article is not in the catalogue (no longer staged,
    // but a database may hold such rows from before), nor the level rows of such a line: they
    // do not hold a finished movement up. A level row whose line has left the staging waits.
    return conta(QStringLiteral("SELECT COUNT(*) FROM MovMagDettApp d WHERE d.Anno = ? AND d.NumReg = ? AND EXISTS "
                                "(SELECT 1 FROM Articoli a WHERE a.Articolo = d.Articolo)"),
                 mov)
        + conta(QStringLiteral(
                    "SELECT COUNT(*) FROM MovMagLivApp l WHERE l.Anno = ? AND l.NumReg = ? AND NOT EXISTS (SELECT 1 "
                    "FROM MovMagDettApp d WHERE d.Anno = l.Anno AND d.NumReg = l.NumReg AND d.RigLiv = l.RigLiv AND "
                    "NOT EXISTS (SELECT 1 FROM Articoli a WHERE a.Articolo = d.Articolo))"),
                mov);
}

bool Completa(const DatiPiede &piede, Movimento &mov, const std::function<void(short, long)> &dopoTestata,
              bool *tenuto, long *esitoAgg)
{
    if (tenuto)
        *tenuto = false;
    if (esitoAgg)
        *esitoAgg = 0;
    if (mov.mlNumRegMov <= 0) {
        // Nothing of the movement was committed: made whole from the work rows, a stock table
        // another program holds waited for with the notice up (all or nothing, as at the issue).
        bool preparato = false;
        AvvisoAttesa::Esegui(QApplication::activeWindow(), *goDbase, gsNomeDb,
                             AvvisoAttesa::InUso(*goDbase, gsNomeDb, AvvisoAttesa::MagazzinoInUso()),
                             [&] { preparato = PrepVendulMagaz(piede, mov, dopoTestata); });
        if (!preparato)
            return false;
        const long esito = AggMagazz(mov);
        if (tenuto)
            *tenuto = esito == CodiciErrore::RecordBloccato;
        if (esitoAgg)
            *esitoAgg = esito;
        return esito == 0;
    }

    // The movement's lock is this user's own from the run that stopped: taken over as it is
    // (or taken afresh when the release was all that was done).
    QString chiaveLock = QStringLiteral("Standard");
    bool blocca = true;
    QString utenteLock, gestione = QStringLiteral("M"), stato;
    QString varie = QString::number(mov.miAnnoMov) + QStringLiteral("-0");
    const short preso = ComLock::BloccaDocumento(QStringLiteral("3"), QStringLiteral("M"), mov.miAnnoMov,
                                                 mov.mlNumRegMov, blocca, false, chiaveLock,
                                                 QStringLiteral("Il movimento"), utenteLock, gestione, varie, false,
                                                 QString(), 0, 0, 1, stato);
    if (preso != ComLock::Fatto && preso != ComLock::StessoUtente)
        return false;
    // Posted lines are already counted: the posting goes on from the staged rows only, never
    // clearing what the movement already holds.
    long esito = UtilMovim::AggMovimento(mov.miAnnoMov, mov.mlNumRegMov, true, false, chiaveLock, true);
    if (tenuto)
        *tenuto = esito == CodiciErrore::RecordBloccato;
    if (esitoAgg)
        *esitoAgg = esito;
    if (esito == 0 && RigheInAttesa(*goDbase, gsNomeDb, mov.miAnnoMov, mov.mlNumRegMov) > 0)
        esito = 1;
    if (esito != 0)
        return false;
    ComLock::RilasciaLock(nullptr, true);
    return true;
}

int CopiaInAppVendul(const DatiPiede &piede, short piAnno, long plNumReg, const QString &psFile,
                     const QString &psFileApp, bool pbLiv)
{
    // The rows are staged all or none, in one transaction (one commit instead of one per row).
    bool transazione = false;
    const auto annulla = [&] {
        if (!transazione)
            return;
        transazione = false;
        try {
            goDbase->AnnullaTransazione(gsNomeDb);
        } catch (...) {
        }
    };
    QString app;      // the staging table, once its rows may have been touched
    QString togliApp; // the statement that empties the movement's rows there
    try {
        // The receipt's rows: those handed over, or the user's work rows; each name checked.
        const OrigineRighe &o = piede.righe;
        const bool date = !o.dett.isEmpty();
        const QString orig = NomeTabella(date ? (pbLiv ? o.liv : o.dett) : psFile);
        const QString dettOrig = NomeTabella(date ? o.dett : gsTabDett);
        const QList<std::pair<QString, QString>> chiave =
            date ? o.chiave : QList<std::pair<QString, QString>>{{QStringLiteral("Utente"), piede.msUtente}};
        if (chiave.isEmpty())
            throw ErroreRT(3078, QStringLiteral("Righe dello vendulino senza chiave."), Sorgente);
        QStringList diChiCond, stessaChiave;
        for (const auto &[colonna, valore] : chiave) {
            const QString c = NomeTabella(colonna);
            diChiCond << c + QStringLiteral(" = ") + FunzGen::LetteraleSql(valore, FunzGen::TvTesto);
            stessaChiave << QStringLiteral("d.") + c + QStringLiteral(" = ") + orig + u'.' + c;
        }
        const QString diChi = QStringLiteral(" WHERE ") + diChiCond.join(QStringLiteral(" AND "));
        const QString tabApp = TabellaAppoggio(psFileApp);
        const std::shared_ptr<const InfoTabella> info = goDbase->Tabella(gsNomeDb, tabApp);
        if (!info)
            throw ErroreRT(3078, QStringLiteral("Tabella '%1' non trovata.").arg(tabApp), Sorgente);

        // The user's rows, read whole before anything is written. Not kept prepared: a column
        // another program adds to the work table changes what "*" means. Only catalogue
        // articles move stock: a line whose article is not in Articoli, and its level rows, are
        // not staged (the register file and the day's totals count them all the same).
        const QString catalogo =
            pbLiv ? QStringLiteral(" AND EXISTS (SELECT 1 FROM ") + dettOrig +
                        QStringLiteral(" d INNER JOIN Articoli a ON a.Articolo = d.Articolo WHERE ") +
                        stessaChiave.join(QStringLiteral(" AND ")) + QStringLiteral(" AND d.RigLiv = ") + orig +
                        QStringLiteral(".RigLiv)")
                  : QStringLiteral(" AND EXISTS (SELECT 1 FROM Articoli a WHERE a.Articolo = ") + orig +
                        QStringLiteral(".Articolo)");
        QSqlQuery q = goDbase->Interroga(gsNomeDb,
                                         QStringLiteral("SELECT * FROM ") + orig + diChi + catalogo,
                                         false);
        const QSqlRecord rec = q.record();
        const auto indice = [&](const char *nome) {
            const int i = rec.indexOf(QLatin1String(nome));
            if (i < 0) {
                q.finish();
                throw ErroreRT(3265, QStringLiteral("Elemento non trovato nell'insieme: %1").arg(QLatin1String(nome)),
                               Sorgente);
            }
            return i;
        };
        const int iQta = indice("Qta"), iFatCon = indice("FatCon"), iPercIva = indice("PercIva"),
                  iUnitario = indice("ValUnitarioScont"), iTotale = indice("ValTotale");
        const int iRigDet = pbLiv ? -1 : indice("RigDet");
        const int iRigLiv = pbLiv ? indice("RigLiv") : -1;
        const int iLiv1 = pbLiv ? indice("Livello1") : -1, iLiv2 = pbLiv ? indice("Livello2") : -1;
        // The staging columns: those the user's rows also have, copied as they are, and those
        // this staging sets (a shared one takes the value set).
        enum Imposta { Copia, Anno, NumReg, RigReg, QtaAggMag, ValUnitario, ValTotale, ValLire, ValEuro };
        struct Colonna {
            const InfoCampo *campo;
            Imposta imposta;
            int sorgente;
        };
        static const std::pair<const char *, Imposta> impostate[] = {
            {"Anno", Anno},           {"NumReg", NumReg},           {"RigReg", RigReg},     {"QtaAggMag", QtaAggMag},
            {"ValUnitario", ValUnitario}, {"ValTotale", ValTotale}, {"ValLire", ValLire},   {"ValEuro", ValEuro}};
        QVector<Colonna> colonne;
        QStringList nomi;
        for (const InfoCampo &c : info->campi) {
            Colonna col{&c, Copia, rec.indexOf(c.nome)};
            for (const auto &[nome, cosa] : impostate)
                if ((cosa != RigReg || !pbLiv) && c.nome.compare(QLatin1String(nome), Qt::CaseInsensitive) == 0)
                    col.imposta = cosa;
            if (col.imposta == Copia && col.sorgente < 0)
                continue;
            colonne.append(col);
            nomi << c.nome;
        }
        std::vector<QVector<QVariant>> righe;
        while (q.next()) {
            QVector<QVariant> r(rec.count());
            for (int i = 0; i < rec.count(); ++i)
                r[i] = q.value(i);
            righe.push_back(std::move(r));
        }
        q.finish();
        if (righe.empty())
            return 0;

        // The values each row is staged with. A level row takes its share of its line's, so that
        // the rows add up to the line the movement shows (and the stock counts the rows).
        const auto propri = [&](const QVector<QVariant> &r) {
            return ValoriPropri(piede, FunzGen::ANumero(r[iQta]), FunzGen::ANumero(r[iFatCon]),
                                FunzGen::ANumero(r[iPercIva]), FunzGen::ANumero(r[iUnitario]),
                                FunzGen::ANumero(r[iTotale]));
        };
        std::vector<Valori> valoriRighe(righe.size());
        if (!pbLiv) {
            for (std::size_t i = 0; i < righe.size(); ++i)
                valoriRighe[i] = propri(righe[i]);
        } else {
            // The lines the rows belong to, as the lines' own staging values them.
            QHash<qlonglong, Valori> linee;
            QSqlQuery l = goDbase->Interroga(gsNomeDb,
                                             QStringLiteral("SELECT RigLiv, Qta, FatCon, PercIva, ValUnitarioScont, "
                                                            "ValTotale FROM ") +
                                                 dettOrig + diChi,
                                             false);
            while (l.next())
                linee.insert(l.value(0).toLongLong(),
                             ValoriPropri(piede, FunzGen::ANumero(l.value(1)), FunzGen::ANumero(l.value(2)),
                                          FunzGen::ANumero(l.value(3)), FunzGen::ANumero(l.value(4)),
                                          FunzGen::ANumero(l.value(5))));
            l.finish();
            QHash<qlonglong, std::vector<std::size_t>> perLinea;
            for (std::size_t i = 0; i < righe.size(); ++i)
                perLinea[righe[i][iRigLiv].toLongLong()].push_back(i);
            for (auto it = perLinea.begin(); it != perLinea.end(); ++it) {
                // In the order of their level codes, whatever order the engine read them in: the
                // split's ties go to the same row on every engine.
                std::sort(it.value().begin(), it.value().end(), [&](std::size_t a, std::size_t b) {
                    return std::pair(righe[a][iLiv1].toString(), righe[a][iLiv2].toString())
                           < std::pair(righe[b][iLiv1].toString(), righe[b][iLiv2].toString());
                });
                std::vector<RigaLivello> livelli;
                std::vector<Valori> loro;
                for (std::size_t i : it.value()) {
                    const QVector<QVariant> &r = righe[i];
                    livelli.push_back({r[iLiv1].toString(), r[iLiv2].toString(), FunzGen::ANumero(r[iQta]),
                                       FunzGen::ANumero(r[iTotale])});
                    loro.push_back(propri(r));
                }
                const auto linea = linee.constFind(it.key());
                const std::vector<Valori> quote =
                    linea == linee.cend() ? loro : ValoriDeiLivelli(piede, *linea, livelli, loro);
                for (std::size_t k = 0; k < it.value().size(); ++k)
                    valoriRighe[it.value()[k]] = quote[k];
            }
        }

        goDbase->IniziaTransazione(gsNomeDb);
        transazione = true;
        app = tabApp;
        togliApp = QStringLiteral("DELETE FROM ") + app + QStringLiteral(" WHERE Anno = ? AND NumReg = ?");
        goDbase->EseguiLegata(gsNomeDb, togliApp, {int(piAnno), qlonglong(plNumReg)})->finish();

        const QString inserisci = QStringLiteral("INSERT INTO ") + app + QStringLiteral(" (") +
                                  nomi.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                                  QStringList(nomi.size(), QStringLiteral("?")).join(QStringLiteral(", ")) + u')';
        QVariantList valori;
        valori.reserve(colonne.size());
        for (std::size_t i = 0; i < righe.size(); ++i) {
            const QVector<QVariant> &r = righe[i];
            const Valori &vr = valoriRighe[i];
            valori.clear();
            for (const Colonna &c : colonne) {
                QVariant v;
                switch (c.imposta) {
                case Copia: v = r[c.sorgente]; break;
                case Anno: v = int(piAnno); break;
                case NumReg: v = qlonglong(plNumReg); break;
                case RigReg: v = r[iRigDet]; break;
                case QtaAggMag: v = vr.qtaAggMag.ADouble(); break;
                case ValUnitario: v = vr.netUnit; break;
                case ValTotale: v = vr.netTot.ADouble(); break;
                case ValLire: v = vr.lire.ADouble(); break;
                case ValEuro: v = vr.euro.ADouble(); break;
                }
                valori << RecDat::ValorePerColonna(*c.campo, v);
            }
            // The database refusing the staged row is a refused copy: reported by the footer,
            // not as an error box.
            try {
                goDbase->EseguiLegata(gsNomeDb, inserisci, valori)->finish();
            } catch (const ErroreRT &e) {
                // A lost connection refused nothing: the caller reads back what went in.
                if (e.Numero() == CodiciErrore::ConnessioneFallita)
                    throw;
                throw RigaRifiutata{};
            }
        }
        goDbase->ConfermaTransazione(gsNomeDb);
        transazione = false;
        return 0;
    } catch (const RigaRifiutata &) {
        annulla();
    } catch (const ErroreRT &e) {
        // Rolled back before the box: no till waits on the staging while it is up.
        annulla();
        // What another till holds is the caller's to wait for: its whole movement goes back.
        // So is a lost connection: the whole transaction died with it.
        if ((e.Numero() == CodiciErrore::RecordBloccato && !e.ConflittoServer())
            || e.Numero() == CodiciErrore::ConnessioneFallita)
            throw;
        frmMsgCom::MsgErrfrm();
    } catch (const std::exception &) {
        annulla();
        frmMsgCom::MsgErrfrm();
    }
    // Nothing half-staged is left for the posting to find.
    if (!app.isEmpty()) {
        try {
            goDbase->EseguiLegata(gsNomeDb, togliApp, {int(piAnno), qlonglong(plNumReg)})->finish();
        } catch (...) {
        }
    }
    return 1;
}

} // namespace MagazVendulino

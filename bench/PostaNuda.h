#pragma once
// The bare statements of posting a staged stock movement, prepared and bound, doing the work the
// posting must do and reading and writing the same rows: the lock moved to "B", the movement's
// posted rows and extras cleared, the lock moved to "3"; the header with its reason read once;
// per pass the staged rows, whole, with their articles' flags and the currency read once; then
// per staged row, in its own transaction, its progressives row and its cost row read locked and
// written back (not for a sized article's detail line, whose level rows carry the stock), the
// posted row inserted holding every column of the staged one (a posted line keeps its
// description, unit, VAT and accounts) and the staged one deleted; then the staged serial numbers and
// traceability rows looked for and emptied, and the unload values of the sized lines recomputed
// from their level rows. Shared by the benches that post a movement, so their bare sides agree.
// One transaction per staged row, as the posting has: each line must succeed or fail on its own
// (a line whose rows another till holds is retried and, failing, stays staged while the others
// post), and what is committed after each line suffices to finish the movement; one transaction
// for all would not give that guarantee.
#include "common/Globali.h"
#include "platform/testo/FunzGen.h"
#include "platform/dati/GestDb.h"
#include "stock/UtilMovim.h"

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariantList>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace PostaNuda {

inline void Esegui(QSqlQuery &q, const QVariantList &valori)
{
    for (int i = 0; i < valori.size(); ++i)
        q.bindValue(i, valori[i]);
    if (!q.exec()) {
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        std::exit(1);
    }
}

// The row an update is about to change must be there (made by the warm-up).
inline void UnaRiga(const QSqlQuery &q)
{
    if (q.numRowsAffected() != 1) {
        std::fprintf(stderr, "riga da aggiornare assente\n");
        std::exit(1);
    }
}

inline double Arrot(double x, int dec) { return FunzGen::Arrotonda(x, QStringLiteral("A"), 1, -dec); }

// The statements, prepared once on the connection (outside any timing); Posta runs them.
class Posting {
public:
    explicit Posting(const QSqlDatabase &c)
        : fase(c), testata(c), moneta(c), righeD(c), righeL(c), leggiProg(c), prog(c), leggiCosti(c), costi(c),
          scriviD(c), scriviL(c), togliD(c), togliL(c), taglie(c), somme(c), scarico(c)
    {
        fase.prepare(
            QStringLiteral("UPDATE LockGest SET Stato = ? WHERE Tipo = 'M' AND Anno = ? AND NumReg = ? AND Utente = ?"));
        for (const char *t : {"MovMagDett", "MovMagLiv", "MovMagMatr", "MovMagRintraccia"}) {
            svuota.append(QSqlQuery(c));
            svuota.back().prepare(QStringLiteral("DELETE FROM %1 WHERE Anno = ? AND NumReg = ?").arg(QLatin1String(t)));
        }
        testata.prepare(QStringLiteral("SELECT MovMagTes.*, MagCausali.* FROM MovMagTes INNER JOIN MagCausali ON "
                                       "MovMagTes.MagCausale = MagCausali.MagCausale WHERE MovMagTes.Anno = ? AND "
                                       "MovMagTes.NumReg = ?"));
        moneta.prepare(QStringLiteral("SELECT Operatore FROM Monete WHERE Moneta = ?"));
        // The staged tables' columns (the posted tables have the same).
        const auto colonne = [&](const char *tabella) {
            QSqlQuery q(c);
            if (!q.exec(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(QLatin1String(tabella)))) {
                std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
                std::exit(1);
            }
            QStringList out;
            const QSqlRecord r = q.record();
            for (int i = 0; i < r.count(); ++i)
                out << r.fieldName(i);
            return out;
        };
        colD = colonne("MovMagDettApp");
        colL = colonne("MovMagLivApp");
        const auto qualificate = [](const QStringList &col, const QString &alias) {
            QStringList out;
            for (const QString &n : col)
                out << alias + u'.' + n;
            return out.join(QStringLiteral(", "));
        };
        const auto segni = [](qsizetype n) {
            return QStringList(n, QStringLiteral("?")).join(QStringLiteral(", "));
        };
        righeL.prepare(QStringLiteral("SELECT ") + qualificate(colL, QStringLiteral("L")) +
                       QStringLiteral(", D.Articolo, Articoli.LivGruppo1, Articoli.ArtMag, Articoli.FlagLivLis FROM "
                                      "(MovMagLivApp L INNER JOIN MovMagDettApp D ON D.NumReg = L.NumReg AND D.Anno = "
                                      "L.Anno AND D.RigLiv = L.RigLiv) INNER JOIN Articoli ON D.Articolo = "
                                      "Articoli.Articolo WHERE D.Anno = ? AND D.NumReg = ?"));
        righeD.prepare(QStringLiteral("SELECT ") + qualificate(colD, QStringLiteral("D")) +
                       QStringLiteral(", Articoli.LivGruppo1, Articoli.ArtMag, Articoli.FlagLivLis FROM MovMagDettApp D "
                                      "INNER JOIN Articoli ON D.Articolo = Articoli.Articolo WHERE D.Anno = ? AND "
                                      "D.NumReg = ?"));
        leggiProg.prepare(UtilMovim::PerAggiornare(
            QStringLiteral("SELECT QtaScarico, ValScarico, ValScaricoLire, DataUltScarico FROM ArticoliProg WHERE "
                           "Anno = ? AND Magazzino = ? AND Articolo = ? AND Livello1 = ? AND Livello2 = ?")));
        prog.prepare(QStringLiteral("UPDATE ArticoliProg SET QtaScarico = ?, ValScarico = ?, ValScaricoLire = ?, "
                                    "DataUltScarico = ? WHERE Anno = ? AND Magazzino = ? AND Articolo = ? AND "
                                    "Livello1 = ? AND Livello2 = ?"));
        leggiCosti.prepare(UtilMovim::PerAggiornare(
            QStringLiteral("SELECT QtaVenduto, ValVenduto, ValVendutoLire FROM ArticoliCosti WHERE Anno = ? AND "
                           "Articolo = ? AND Livello1 = ? AND Livello2 = ?")));
        costi.prepare(QStringLiteral("UPDATE ArticoliCosti SET QtaVenduto = ?, ValVenduto = ?, ValVendutoLire = ? "
                                     "WHERE Anno = ? AND Articolo = ? AND Livello1 = ? AND Livello2 = ?"));
        scriviD.prepare(QStringLiteral("INSERT INTO MovMagDett (") + colD.join(QStringLiteral(", ")) +
                        QStringLiteral(") VALUES (") + segni(colD.size()) + QStringLiteral(")"));
        scriviL.prepare(QStringLiteral("INSERT INTO MovMagLiv (") + colL.join(QStringLiteral(", ")) +
                        QStringLiteral(") VALUES (") + segni(colL.size()) + QStringLiteral(")"));
        togliD.prepare(QStringLiteral("DELETE FROM MovMagDettApp WHERE Anno = ? AND NumReg = ? AND RigLiv = ?"));
        togliL.prepare(QStringLiteral("DELETE FROM MovMagLivApp WHERE Anno = ? AND NumReg = ? AND RigLiv = ? AND "
                                      "Livello1 = ? AND Livello2 = ?"));
        for (int i = 0; i < 4; ++i)
            extra.append(QSqlQuery(c));
        extra[0].prepare(QStringLiteral("SELECT * FROM MovMagMatrApp WHERE Anno = ? AND NumReg = ?"));
        extra[1].prepare(QStringLiteral("SELECT * FROM MovMagRintracciaApp WHERE Anno = ? AND NumReg = ?"));
        extra[2].prepare(QStringLiteral("DELETE FROM MovMagMatrApp WHERE Anno = ? AND NumReg = ?"));
        extra[3].prepare(QStringLiteral("DELETE FROM MovMagRintracciaApp WHERE Anno = ? AND NumReg = ?"));
        taglie.prepare(QStringLiteral("SELECT MovMagDett.RigLiv FROM (MovMagDett INNER JOIN Articoli ON "
                                      "MovMagDett.Articolo = Articoli.Articolo) INNER JOIN MovMagTes ON "
                                      "MovMagDett.NumReg = MovMagTes.NumReg AND MovMagDett.Anno = MovMagTes.Anno WHERE "
                                      "MovMagDett.Anno = ? AND Articoli.LivGruppo1 IS NOT NULL AND MovMagDett.NumReg = ?"));
        somme.prepare(QStringLiteral("SELECT sum(CASE WHEN QtaAggMag > 0 THEN ValScaricoLire * QtaAggMag ELSE "
                                     "ValScaricoLire END), sum(CASE WHEN QtaAggMag > 0 THEN ValScarico * QtaAggMag "
                                     "ELSE ValScarico END), sum(QtaAggMag) FROM MovMagLiv WHERE Anno = ? AND "
                                     "NumReg = ? AND RigLiv = ?"));
        scarico.prepare(QStringLiteral("UPDATE MovMagDett SET ValScaricoLire = ?, ValScarico = ? WHERE Anno = ? AND "
                                       "NumReg = ? AND RigLiv = ?"));
    }

    // The staged rows posted, per pass.
    struct Esito {
        std::size_t livelli = 0, dettagli = 0;
    };

    // Posts movement (anno, numReg) of utente's lock from warehouse mag at date data.
    Esito Posta(int anno, qlonglong numReg, const QString &utente, const QString &mag, const QDateTime &data)
    {
        const QString marcatore = QStringLiteral("~\u00e7~");
        // One staged row: its progressives and cost rows read locked and written back, the posted
        // row added and the staged one dropped, in one transaction. art, l1, l2: the rows' keys.
        const auto riga = [&](bool muove, const QString &art, const QString &l1, const QString &l2, double qta,
                              double euro, double lire, QSqlQuery &scrivi, const QVariantList &valori,
                              QSqlQuery &togli, const QVariantList &chiave) {
            goDbase->IniziaTransazione(gsNomeDb);
            if (muove) {
                Esegui(leggiProg, {anno, mag, art, l1, l2});
                if (!leggiProg.next()) {
                    std::fprintf(stderr, "riga dei progressivi assente\n");
                    std::exit(1);
                }
                const double q = leggiProg.value(0).toDouble(), v = leggiProg.value(1).toDouble(),
                             vl = leggiProg.value(2).toDouble();
                leggiProg.finish();
                Esegui(prog, {Arrot(q + qta, 2), Arrot(v + euro, 2), Arrot(vl + lire, 0), data, anno, mag, art, l1, l2});
                UnaRiga(prog);
                Esegui(leggiCosti, {anno, art, l1, l2});
                if (!leggiCosti.next()) {
                    std::fprintf(stderr, "riga dei costi assente\n");
                    std::exit(1);
                }
                const double cq = leggiCosti.value(0).toDouble(), cv = leggiCosti.value(1).toDouble(),
                             cvl = leggiCosti.value(2).toDouble();
                leggiCosti.finish();
                Esegui(costi, {Arrot(cq + qta, 2), Arrot(cv + euro, 2), Arrot(cvl + lire, 0), anno, art, l1, l2});
                UnaRiga(costi);
            }
            Esegui(scrivi, valori);
            Esegui(togli, chiave);
            goDbase->ConfermaTransazione(gsNomeDb);
        };

        Esegui(fase, {QStringLiteral("B"), anno, numReg, utente});
        UnaRiga(fase);
        for (QSqlQuery &q : svuota)
            Esegui(q, {anno, numReg});
        Esegui(fase, {QStringLiteral("3"), anno, numReg, utente});
        UnaRiga(fase);
        Esegui(testata, {anno, numReg});
        testata.next();
        const QString valuta = testata.value(QStringLiteral("Moneta")).toString();
        testata.finish();

        // Level rows first, as the routine does. A row: the staged columns, as read.
        // Engines spell the names in their own case.
        const auto posto = [](const QStringList &col, const char *nome) {
            for (int i = 0; i < col.size(); ++i)
                if (col[i].compare(QLatin1String(nome), Qt::CaseInsensitive) == 0)
                    return i;
            std::fprintf(stderr, "colonna %s assente\n", nome);
            std::exit(1);
        };
        const int lRig = posto(colL, "RigLiv"), l1 = posto(colL, "Livello1"), l2 = posto(colL, "Livello2"),
                  lQta = posto(colL, "QtaAggMag"), lEuro = posto(colL, "ValEuro"), lLire = posto(colL, "ValLire");
        const int dRig = posto(colD, "RigLiv"), dArt = posto(colD, "Articolo"), dQta = posto(colD, "QtaAggMag"),
                  dEuro = posto(colD, "ValEuro"), dLire = posto(colD, "ValLire");
        // A pass: the currency read, then the staged rows read whole before any is written, each
        // with the one column after its staged ones (the article, the level group) apart.
        struct Riga {
            QVariantList v;
            QVariant dopo;
        };
        const auto leggi = [&](QSqlQuery &q, qsizetype colonne) {
            Esegui(moneta, {valuta});
            moneta.next();
            moneta.finish();
            std::vector<Riga> righe;
            Esegui(q, {anno, numReg});
            while (q.next()) {
                Riga r{{}, q.value(int(colonne))};
                for (int k = 0; k < colonne; ++k)
                    r.v << q.value(k);
                righe.push_back(std::move(r));
            }
            q.finish();
            return righe;
        };
        const std::vector<Riga> livelli = leggi(righeL, colL.size());
        for (const Riga &r : livelli)
            riga(true, r.dopo.toString(), r.v[l1].toString(), r.v[l2].toString(), r.v[lQta].toDouble(),
                 r.v[lEuro].toDouble(), r.v[lLire].toDouble(), scriviL, r.v, togliL,
                 {anno, numReg, r.v[lRig], r.v[l1], r.v[l2]});
        const std::vector<Riga> dett = leggi(righeD, colD.size());
        for (const Riga &r : dett)
            // A sized article's detail line: its level rows carried its stock.
            riga(r.dopo.isNull(), r.v[dArt].toString(), marcatore, marcatore, r.v[dQta].toDouble(),
                 r.v[dEuro].toDouble(), r.v[dLire].toDouble(), scriviD, r.v, togliD, {anno, numReg, r.v[dRig]});

        for (QSqlQuery &q : extra) {
            Esegui(q, {anno, numReg});
            q.finish();
        }
        Esegui(taglie, {anno, numReg});
        QVariantList sized;
        while (taglie.next())
            sized << taglie.value(0);
        taglie.finish();
        for (const QVariant &rigLiv : sized) {
            Esegui(somme, {anno, numReg, rigLiv});
            somme.next();
            const double cl = somme.value(0).toDouble(), ce = somme.value(1).toDouble(), qt = somme.value(2).toDouble();
            somme.finish();
            Esegui(scarico, {qt == 0 ? cl : Arrot(cl / qt, 0), qt == 0 ? ce : Arrot(ce / qt, 2), anno, numReg, rigLiv});
            UnaRiga(scarico);
        }
        return {livelli.size(), dett.size()};
    }

private:
    QSqlQuery fase, testata, moneta, righeD, righeL, leggiProg, prog, leggiCosti, costi, scriviD, scriviL, togliD,
        togliL, taglie, somme, scarico;
    QList<QSqlQuery> svuota, extra;
    QStringList colD, colL; // the staged columns a posted row copies
};

// The bare posting does what the routine does: the last two movements of the year (the
// routine's, then the bare one's) hold the same posted lines and level rows, column by column
// but for the number; righe: the lines each must have.
inline void StessiMovimenti(int righe)
{
    QSqlQuery q(goDbase->Connessione(gsNomeDb));
    const auto leggi = [&](const char *tabella, const char *quale) {
        q.exec(QStringLiteral("SELECT * FROM %1 WHERE Anno = 2026 AND NumReg = (SELECT %2 FROM MovMagTes WHERE "
                              "Anno = 2026) ORDER BY RigLiv, %3")
                   .arg(QLatin1String(tabella), QLatin1String(quale),
                        QLatin1String(tabella) == QLatin1String("MovMagLiv") ? QStringLiteral("Livello1, Livello2")
                                                                            : QStringLiteral("RigReg")));
        QStringList out;
        while (q.next()) {
            QStringList v;
            for (int i = 0; i < q.record().count(); ++i)
                if (q.record().fieldName(i).compare(QLatin1String("NumReg"), Qt::CaseInsensitive) != 0)
                    v << q.record().fieldName(i) + u'=' + q.value(i).toString();
            out << v.join(u'|');
        }
        return out;
    };
    for (const char *tabella : {"MovMagDett", "MovMagLiv"}) {
        const QStringList routine = leggi(tabella, "MAX(NumReg) - 1"), nude = leggi(tabella, "MAX(NumReg)");
        if (routine == nude && (routine.size() == righe || QLatin1String(tabella) == QLatin1String("MovMagLiv")))
            continue;
        for (qsizetype i = 0; i < std::min(routine.size(), nude.size()); ++i)
            if (routine[i] != nude[i])
                std::fprintf(stderr, "procedura: %s\nnuda:      %s\n", qPrintable(routine[i]), qPrintable(nude[i]));
        std::fprintf(stderr, "%s: le righe del movimento nudo (%lld) non sono quelle della procedura (%lld)\n", tabella,
                     static_cast<long long>(nude.size()), static_cast<long long>(routine.size()));
        std::exit(1);
    }
}

} // namespace PostaNuda

/*
 * Looks for broken data with queries and row-by-row walks, reporting through GoogleTest
 * expectations in the calling test. Most faults are phrased as queries whose rows are the faults,
 * so an empty list means success and the rows themselves appear in the failure message. What a
 * single query can't show, such as check digits or gaps between periods, is checked while reading
 * the rows in turn.
 */
#pragma once
// Integrity checks of a catalogue that catch real faults in generated data: references that
// lead nowhere, barcodes with a wrong check digit, price-list periods that overlap or leave
// gaps. Shared by the demo shop's and the large catalogue's tests.
#include <gtest/gtest.h>

#include <QDate>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace Integrita {

// Rows of a query that must find nothing, as text for the failure message.
inline QStringList righe(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    // A failed query also yields no rows and would look like success, so the failure is reported
    // here.
    EXPECT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    QStringList out;
    while (q.next()) {
        QStringList campi;
        for (int i = 0; i < q.record().count(); ++i)
            campi << q.value(i).toString();
        out << campi.join(QLatin1Char('|'));
    }
    return out;
}

// Weighs the digits 1 and 3 in turn from the left, check digit included, and wants a multiple of
// ten. For 8009910000010 the sum is 8 + 27 + 9 + 3 + 3 = 50, so the code holds.
inline bool ean13Valido(const QString &codice)
{
    if (codice.size() != 13)
        return false;
    int somma = 0;
    for (int i = 0; i < 13; ++i) {
        if (!codice.at(i).isDigit())
            return false;
        somma += codice.at(i).digitValue() * (i % 2 ? 3 : 1);
    }
    return somma % 10 == 0;
}


// Each query keeps the rows whose LEFT JOIN found no partner, that is, the references leading
// nowhere. Optional references are skipped when null or empty. The level queries join on group and
// level together, so a code that exists only in another group counts as a fault.
inline void ControllaRiferimenti(QSqlDatabase &db)
{
    const char *const orfani[] = {
        "SELECT a.Articolo, a.IvaVendite FROM Articoli a LEFT JOIN TabIva t ON t.Iva = a.IvaVendite WHERE t.Iva IS NULL",
        "SELECT a.Articolo, a.Reparto FROM Articoli a LEFT JOIN Reparti r ON r.Reparto = a.Reparto WHERE r.Reparto IS NULL",
        "SELECT r.Reparto FROM Reparti r LEFT JOIN TabIva t ON t.Iva = r.Iva WHERE t.Iva IS NULL",
        "SELECT r.Reparto FROM Reparti r LEFT JOIN PianoConti p ON p.Gruppo = r.GruppoMerVen "
        "AND p.Mastro = r.MastroMerVen AND p.Conto = r.ContoMerVen WHERE p.Conto IS NULL",
        "SELECT a.Articolo FROM Articoli a LEFT JOIN LivGruppi g ON g.LivGruppo = a.LivGruppo1 "
        "WHERE a.LivGruppo1 IS NOT NULL AND a.LivGruppo1 <> '' AND g.LivGruppo IS NULL",
        "SELECT a.Articolo FROM Articoli a LEFT JOIN LivGruppi g ON g.LivGruppo = a.LivGruppo2 "
        "WHERE a.LivGruppo2 IS NOT NULL AND a.LivGruppo2 <> '' AND g.LivGruppo IS NULL",
        "SELECT a.Articolo, a.ArtRAEE FROM Articoli a LEFT JOIN Articoli f ON f.Articolo = a.ArtRAEE "
        "WHERE a.ArtRAEE IS NOT NULL AND a.ArtRAEE <> '' AND f.Articolo IS NULL",
        "SELECT l.Articolo FROM ArtListini l LEFT JOIN Articoli a ON a.Articolo = l.Articolo WHERE a.Articolo IS NULL",
        "SELECT l.Listino FROM ArtListini l LEFT JOIN Listini x ON x.Listino = l.Listino WHERE x.Listino IS NULL",
        // Level rows of a level article hold codes of its own groups.
        "SELECT p.Articolo, p.Livello1 FROM ArticoliProg p INNER JOIN Articoli a ON a.Articolo = p.Articolo "
        "LEFT JOIN LivComp c ON c.LivGruppo = a.LivGruppo1 AND c.Livello = p.Livello1 "
        "WHERE a.LivGruppo1 <> '' AND c.Livello IS NULL",
        "SELECT p.Articolo, p.Livello2 FROM ArticoliProg p INNER JOIN Articoli a ON a.Articolo = p.Articolo "
        "LEFT JOIN LivComp c ON c.LivGruppo = a.LivGruppo2 AND c.Livello = p.Livello2 "
        "WHERE a.LivGruppo2 <> '' AND c.Livello IS NULL",
        "SELECT c.Livello FROM LivComp c LEFT JOIN Livelli l ON l.Livello = c.Livello WHERE l.Livello IS NULL",
    };
    // An expectation rather than an assertion, so one broken reference does not hide the others.
    for (const char *sql : orfani)
        EXPECT_EQ(righe(db, QString::fromUtf8(sql)), QStringList()) << sql;
}

// Accepts seven digits beginning with 20 or 21: 2012345 passes, 2212345 does not.
inline bool codiceBanco(const QString &codice)
{
    static const QRegularExpression banco(QStringLiteral("^2[01][0-9]{5}$"));
    return banco.match(codice).hasMatch();
}

// An empty barcode fails as well, since it matches neither accepted form. A failed query leaves
// this function but not the calling test, which goes on.
inline void ControllaBarCode(QSqlDatabase &db)
{
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT Articolo, BarCode FROM Articoli")));
    QSet<QString> visti;
    int letti = 0;
    while (q.next()) {
        ++letti;
        const QString codice = q.value(1).toString();
        // An EAN-13, or a seven-digit in-store code that a scale's price barcode begins with.
        EXPECT_TRUE(ean13Valido(codice) || codiceBanco(codice))
            << q.value(0).toString().toStdString() << " " << codice.toStdString();
        EXPECT_FALSE(visti.contains(codice)) << "codice a barre doppio " << codice.toStdString();
        visti.insert(codice);
    }
    // Without this an empty table would pass, as the loop would check nothing.
    EXPECT_GT(letti, 0);
}

// Two passes over the periods of each article, price list and pair of levels. The join finds a
// later period starting before an earlier one ends: with one ending on 31/12/2025, a start on
// 01/06/2025 is reported and one on 01/01/2026 is not. The walk then finds gaps, and also two
// periods with the same start, which the join's strict comparison passes over.
inline void ControllaPeriodiListino(QSqlDatabase &db)
{
    EXPECT_EQ(righe(db, QStringLiteral("SELECT a.Articolo, a.Listino, a.Livello1, a.Livello2, a.DataInizio "
                                        "FROM ArtListini a INNER JOIN ArtListini b ON b.Articolo = a.Articolo "
                                        "AND b.Listino = a.Listino AND b.Livello1 = a.Livello1 AND b.Livello2 = a.Livello2 "
                                        "AND b.DataInizio > a.DataInizio AND b.DataInizio <= a.DataFine")),
              QStringList());
    QSqlQuery q(db);
    // The walk compares each row with the one before, so periods of one key must arrive together
    // and by start date.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT Articolo, Listino, Livello1, Livello2, DataInizio, DataFine FROM ArtListini "
                                      "ORDER BY Articolo, Listino, Livello1, Livello2, DataInizio")));
    QString chiavePrec;
    QDate finePrec;
    // Checks that the last period of the key just finished runs to 31/12/9999. Before the first
    // row the key is still empty and nothing is checked.
    auto chiudi = [&]() {
        if (!chiavePrec.isEmpty()) {
            EXPECT_EQ(finePrec, QDate(9999, 12, 31)) << "l'ultimo periodo resta aperto: " << chiavePrec.toStdString();
        }
    };
    while (q.next()) {
        // The key is lowered so that codes differing only in case count as one series.
        const QString chiave = QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                           q.value(3).toString()}
                                   .join(QLatin1Char('|'))
                                   .toLower();
        const QDate inizio = q.value(4).toDate(), fine = q.value(5).toDate();
        ASSERT_TRUE(inizio.isValid() && fine.isValid()) << chiave.toStdString();
        EXPECT_LE(inizio, fine) << chiave.toStdString();
        if (chiave == chiavePrec) {
            // Both ends belong to the period, so the next one starts a day later: 31/12/2025 is
            // followed by 01/01/2026.
            EXPECT_EQ(inizio, finePrec.addDays(1)) << "periodi non contigui: " << chiave.toStdString();
        } else {
            chiudi();
        }
        chiavePrec = chiave;
        finePrec = fine;
    }
    // The loop closes a key when the next one begins, so the last key is closed here.
    chiudi();
}

} // namespace Integrita

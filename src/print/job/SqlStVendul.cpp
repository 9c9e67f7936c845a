/*
 * Builds the SQL text for a customer's account row and for a user's detail rows, and checks the
 * two configurable pieces that can extend the customer query. CampiAggiunti and TabelleUnite take
 * an option's text apart, compare its names with the database's tables and columns, and put it
 * together again in the form Cliente appends. They must therefore run before Cliente, which
 * inserts both pieces unchanged. An option that does not fit the accepted form ends in an ErroreRT
 * naming it. Nothing here runs a statement.
 */
#include "print/job/SqlStVendul.h"

#include "common/QorendaUtil.h"
#include "platform/dati/GestDb.h"
#include "platform/errori/ErroreRT.h"
#include "platform/testo/FunzGen.h"
#include "pricing/QorendaUtil.h"

#include <QRegularExpression>
#include <QStringList>

namespace SqlStVendul {

namespace {

QString Letterale(const QString &testo) { return FunzGen::LetteraleSql(testo, FunzGen::TvTesto); }

// Does not return, so the code after each failed check can rely on the condition having held.
[[noreturn]] void NonValida(const QString &nomeOpzione)
{
    throw ErroreRT(ErrOpzioneNonValida, QStringLiteral("Opzione personale non valida: ") + nomeOpzione,
                   QStringLiteral("StVendul"));
}

bool Identificatore(const QString &t)
{
    // Only ASCII letters, digits and underscores pass, because the names go into the statement
    // without quotes.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(t).hasMatch();
}

// A "Table.Column" whose table and column the database knows; false otherwise.
bool ColonnaNota(GestDb *db, const QString &chiaveDb, const QString &testo)
{
    const qsizetype punto = testo.indexOf(u'.');
    if (punto < 0)
        return false;
    // The split is at the first point, so in "A.B.C" the column would be "B.C", which
    // Identificatore refuses.
    const QString tabella = testo.left(punto), colonna = testo.mid(punto + 1);
    if (!Identificatore(tabella) || !Identificatore(colonna))
        return false;
    const auto info = db->Tabella(chiaveDb, tabella);
    return info && info->Campo(colonna);
}

bool TabellaNota(GestDb *db, const QString &chiaveDb, const QString &tabella)
{
    return Identificatore(tabella) && db->Tabella(chiaveDb, tabella) != nullptr;
}

// The words of a join text: names (with their points), "(", ")" and "=".
QStringList Parole(const QString &testo, bool &ok)
{
    // Spaces only separate words, so "(A.x=B.y)" and "( A.x = B.y )" both give "(", "A.x", "=",
    // "B.y", ")". A character outside the accepted set clears ok, and the words read so far must
    // then not be used.
    QStringList out;
    ok = true;
    qsizetype i = 0;
    while (i < testo.size()) {
        const QChar c = testo.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == u'(' || c == u')' || c == u'=') {
            out << QString(c);
            ++i;
        } else if (c.isLetterOrNumber() || c == u'_' || c == u'.') {
            const qsizetype da = i;
            while (i < testo.size() && (testo.at(i).isLetterOrNumber() || testo.at(i) == u'_' || testo.at(i) == u'.'))
                ++i;
            out << testo.mid(da, i - da);
        } else {
            ok = false;
            return out;
        }
    }
    return out;
}

bool Parola(const QString &a, const char *b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

} // namespace

// psCampiAgg must be empty or begin with its comma, since it follows "PianoConti.*" directly;
// CampiAggiunti returns it that way.
QString Cliente(const QString &psClie, const QString &psCampiAgg, const QString &psTabFrom)
{
    QString gruppo, mastro, conto;
    QorendaUtil::SpezzaConto(psClie, gruppo, mastro, conto);
    // The joined tables may close parentheses they never open, one after each join. A positive
    // balance is opened before PianoConti: 2 gives "((PianoConti", while zero or less adds none.
    const int n = QorendaUtil::BilancioParentesi(psTabFrom);
    return QStringLiteral("SELECT PianoConti.*") + psCampiAgg + QStringLiteral(" FROM ") +
           QString(n > 0 ? n : 0, u'(') + QStringLiteral("PianoConti") + u' ' + psTabFrom +
           QStringLiteral(" Where Gruppo = ") + Letterale(gruppo) + QStringLiteral(" And Mastro = ") +
           Letterale(mastro) + QStringLiteral(" And Conto = ") + Letterale(conto);
}

// The table names are inserted as they come, so the caller must pass plain identifiers; only
// psUtente becomes a literal.
QString Dettaglio(const QString &psTabDett, const QString &psTabLiv, const QString &psUtente)
{
    const QString &d = psTabDett, &l = psTabLiv;
    QString sql = QStringLiteral("SELECT ") + d + QStringLiteral(".*,") + l + QStringLiteral(".*, Articoli.*,TabIva.*");
    for (int k = 1; k <= 5; ++k) {
        const QString n = QString::number(k);
        // Subqueries rather than joins, so the row count stays the same and a missing description
        // is just null. For k = 2, the row of class 2 whose code equals Articoli.ArtClasseAttr2
        // becomes DescAttr2.
        sql += QStringLiteral("  ,(select ArtClasseAttr.Descrizione from ArtClasseAttr") +
               QStringLiteral("  where ArtClasseAttr.ArtClasse = ") + n +
               QStringLiteral("  and ArtClasseAttr.ArtClasseAttr = Articoli.ArtClasseAttr") + n +
               QStringLiteral("  ) as DescAttr") + n;
    }
    // The two parentheses opened here close after the level join and after the Articoli join. Left
    // joins keep detail rows that have no level, article or VAT row; a detail with several levels
    // gives one row for each.
    sql += QStringLiteral(" FROM ((") + d + QStringLiteral(" LEFT JOIN ") + l + QStringLiteral(" ON (") + d +
           QStringLiteral(".Utente = ") + l + QStringLiteral(".Utente)") + QStringLiteral(" AND (") + d +
           QStringLiteral(".RigLiv = ") + l + QStringLiteral(".RigLiv))");
    sql += QStringLiteral(" LEFT JOIN Articoli") + QStringLiteral(" ON ") + d + QStringLiteral(".Articolo = Articoli.Articolo)");
    sql += QStringLiteral(" LEFT JOIN TabIva") + QStringLiteral(" ON ") + d + QStringLiteral(".Iva = TabIva.Iva");
    sql += QStringLiteral(" WHERE ") + d + QStringLiteral(".Utente = ") + Letterale(psUtente);
    // Level rows in the order of their codes, as the register file lists them.
    sql += QStringLiteral(" Order By ") + d + QStringLiteral(".RigDet, ") + d + QStringLiteral(".RigLiv, ") + l +
           QStringLiteral(".Livello1, ") + l + QStringLiteral(".Livello2");
    return sql;
}

QString CampiAggiunti(GestDb *db, const QString &chiaveDb, const QString &testo, const QString &nomeOpzione)
{
    QString t = testo.trimmed();
    if (t.isEmpty())
        return QString();
    // One leading comma is optional in the option; the result gets its own at the end. Other empty
    // items, as after a trailing comma, fail the column check.
    if (t.startsWith(u','))
        t = t.mid(1);
    // Each item a known "Table.Column", with at most a name of its own ("AS Name").
    static const QRegularExpression alias(QStringLiteral("^(\\S+)\\s+AS\\s+(\\S+)$"),
                                          QRegularExpression::CaseInsensitiveOption);
    QStringList voci;
    for (const QString &v : t.split(u',')) {
        QString voce = v.trimmed();
        QString colonna = voce;
        // Without "AS" the whole item is taken as the column, so "T.C Name" is refused for its
        // space. With it, "T.C as Name" is rewritten as "T.C AS Name".
        if (const auto m = alias.match(voce); m.hasMatch()) {
            colonna = m.captured(1);
            if (!Identificatore(m.captured(2)))
                NonValida(nomeOpzione);
            voce = colonna + QStringLiteral(" AS ") + m.captured(2);
        }
        if (!ColonnaNota(db, chiaveDb, colonna))
            NonValida(nomeOpzione);
        voci << voce;
    }
    return u',' + voci.join(u',');
}

QString TabelleUnite(GestDb *db, const QString &chiaveDb, const QString &testo, const QString &nomeOpzione)
{
    if (testo.trimmed().isEmpty())
        return QString();
    bool ok = false;
    const QStringList p = Parole(testo, ok);
    if (!ok)
        NonValida(nomeOpzione);
    qsizetype i = 0;
    // Past the last word this gives an empty text, which matches no keyword or sign, so a text cut
    // short fails at the next required word instead of reading beyond the list.
    const auto parola = [&](qsizetype j) { return j < p.size() ? p.at(j) : QString(); };
    const auto colonna = [&]() -> QString {
        const QString c = parola(i);
        if (!ColonnaNota(db, chiaveDb, c))
            NonValida(nomeOpzione);
        ++i;
        return c;
    };
    QStringList unioni;
    // Each turn reads one join: optional LEFT, LEFT OUTER or INNER, then JOIN, a known table, ON
    // and its conditions. Other join kinds are refused, and so is any word left between two joins.
    while (i < p.size()) {
        QString unione;
        if (Parola(parola(i), "LEFT")) {
            unione = QStringLiteral("LEFT ");
            ++i;
            if (Parola(parola(i), "OUTER")) {
                unione += QStringLiteral("OUTER ");
                ++i;
            }
        } else if (Parola(parola(i), "INNER")) {
            unione = QStringLiteral("INNER ");
            ++i;
        }
        if (!Parola(parola(i), "JOIN"))
            NonValida(nomeOpzione);
        ++i;
        const QString tabella = parola(i);
        if (!TabellaNota(db, chiaveDb, tabella))
            NonValida(nomeOpzione);
        ++i;
        if (!Parola(parola(i), "ON"))
            NonValida(nomeOpzione);
        ++i;
        unione += QStringLiteral("JOIN ") + tabella + QStringLiteral(" ON ");
        // Reads one equality per turn and stops at the first word that is not AND, leaving that
        // word for the code after the loop.
        for (bool primo = true;; primo = false) {
            if (!primo) {
                if (!Parola(parola(i), "AND"))
                    break;
                ++i;
                unione += QStringLiteral(" AND ");
            }
            // A condition opened with a parenthesis must close its own, so that one is not
            // mistaken for the parenthesis ending the join.
            const bool tra = parola(i) == u"(";
            if (tra)
                ++i;
            const QString a = colonna();
            if (parola(i) != u"=")
                NonValida(nomeOpzione);
            ++i;
            const QString b = colonna();
            if (tra) {
                if (parola(i) != u")")
                    NonValida(nomeOpzione);
                ++i;
            }
            unione += (tra ? QStringLiteral("(") : QString()) + a + QStringLiteral(" = ") + b +
                      (tra ? QStringLiteral(")") : QString());
        }
        // One more closing parenthesis may end the join, matching one that Cliente opens before
        // PianoConti. In "ON (A.x = B.y))" the first belongs to the condition and the second is
        // taken here; a third would fail as the start of the next join.
        if (parola(i) == u")") {
            unione += u')';
            ++i;
        }
        unioni << unione;
    }
    return unioni.join(u' ');
}

} // namespace SqlStVendul

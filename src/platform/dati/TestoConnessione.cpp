/*
 * Cuts a connect text into key and value pairs, then looks the database name up among them.
 */
#include "platform/dati/TestoConnessione.h"

#include <QStringList>

namespace TestoConnessione {

QList<QPair<QString, QString>> Coppie(const QString &testo)
{
    QList<QPair<QString, QString>> out;
    for (const QString &parte : testo.trimmed().split(u';', Qt::SkipEmptyParts)) {
        const qsizetype uguale = parte.indexOf(u'=');
        if (uguale < 0)
            continue;
        // Only the first "=" divides, so "password=a=b" keeps "a=b" as its value.
        out.append({parte.left(uguale).trimmed().toLower(), parte.mid(uguale + 1).trimmed()});
    }
    return out;
}

QString Database(const QString &testo)
{
    QString nome;
    // No early exit: when both keys appear, the last one wins.
    for (const auto &[k, v] : Coppie(testo))
        if (k == u"dbname" || k == u"database")
            nome = v;
    return nome;
}

} // namespace TestoConnessione

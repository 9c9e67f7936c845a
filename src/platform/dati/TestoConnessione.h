#pragma once
// A server's connect text as the settings write it ("host=…;port=…;user=…;password=…;…"):
// read in one place for the program (GestDb) and its tools, so that every key one takes the
// other takes. Keys: host or server, port, user or uid, password or pwd, dbname or database
// (the tools' own: the program names its database apart), and any other libpq key, passed on.
#include <QList>
#include <QPair>
#include <QString>

namespace TestoConnessione {

// "k=v;k=v" → pairs in order, keys lower-case, keys and values trimmed; a part with no "=" (a
// leading "ODBC;" or "PG;") is left out.
QList<QPair<QString, QString>> Coppie(const QString &testo);

// The database the text names (dbname or database), empty when it names none.
QString Database(const QString &testo);

} // namespace TestoConnessione

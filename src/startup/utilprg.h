#pragma once
// Start-up routines of the program's own module: the database transactions every subsystem
// uses (begin, commit, roll back; on a server also the isolation level around them).
#include <QString>
#include <QVariant>

class GestDb;
class QWidget;

namespace utilprg {

// Begin a transaction on the engine (its errors reach the caller); then, on a server
// connection (option key + ":DbTipoSql"), ask for READ UNCOMMITTED, ignoring any failure.
// db is used only when usaPredefinito is false (else goDbase); an empty key is gsNomeDb.
void IniziaTransazione(const QVariant &livello = QVariant(), bool flag = true, GestDb *db = nullptr,
                       bool usaPredefinito = true, const QString &chiave = QString());
// Commit, then back to READ COMMITTED on a server.
void ConfermaTransazione(const QVariant &livello = QVariant(), bool flag = true, GestDb *db = nullptr,
                         bool usaPredefinito = true, const QString &chiave = QString());
// Roll back, then back to READ COMMITTED on a server.
void AnnullaTransazione(const QVariant &livello = QVariant(), bool flag = true, GestDb *db = nullptr,
                        bool usaPredefinito = true, const QString &chiave = QString());

// A window's size and place as four numbers in twips: width and height −2 when maximised, −1
// when as wide (as high) as the screen, else the value with its left (top); left and top
// otherwise 0. Applying: −2 maximises, −1 spans the screen from 0, 0 keeps the current value.
void LeggiDimForm(const QWidget *finestra, long &plLarghezza, long &plAltezza, long &plSinistra, long &plAlto);
void ImpostaDimForm(QWidget *finestra, long plLarghezza, long plAltezza, long plSinistra, long plAlto);

} // namespace utilprg

#pragma once
// What the menu program and the programs it launches share: where the menu's socket lives, how
// a message is framed and how a value travels.
//
// A message is a JSON object preceded by its length (4 bytes, big endian). Kinds ("tipo"):
//   "richiesta"  program → menu:  id, op, arg (array of values)
//   "risposta"   menu → program:  id, valore | errore {numero, descrizione}
//   "comando"    menu → program:  id, idMenu, keySec, com, param
//   "esito"      program → menu:  id, valore | errore {numero, descrizione}
//   "errore"     either way, for a message that could not be understood: numero, descrizione
// Values keep their kind: text, number, flag, Null (JSON null), absent ({"$":"vuoto"}), date
// ({"$":"data","v":"yyyy-MM-dd"}), date and time ({"$":"dataora","v":ISO}), array (JSON array),
// named values ({"$":"oggetto","v":{…}}).
#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QVariant>
#include <optional>
#include <sys/types.h>

namespace MenuLink {

// Longest message either side accepts; a longer one ends the link (the stream cannot be
// trusted after it).
constexpr quint32 LunghezzaMassima = 8 * 1024 * 1024;

// Ids of requests and commands: whole numbers from 0 to IdMassimo. Any other id (a fraction,
// a negative or huge number, a text) is refused: answering it with a rounded id would pair the
// answer with the wrong request.
constexpr qint64 IdMassimo = 2147483647;
bool IdValido(const QJsonValue &v, qint64 *id = nullptr);

// Error numbers of the link (the menu not running is CodiciErrore::MenuNonInEsecuzione).
constexpr long ErrAccessoNegato = 70;        // peer of another user, unsafe socket folder
constexpr long ErrMenuNonRisponde = 462;     // time-out or link closed
constexpr long ErrMessaggioNonValido = 440;  // malformed or unknown message, refused request

// The socket: $VENDULINI_MENU_SOCKET when set, else "vendulini-menu.sock" in the user's runtime
// folder ($XDG_RUNTIME_DIR, or /tmp/vendulini-<uid> created owner-only). Empty, with the reason
// in *errore, when that folder is not private to this user.
QString PercorsoSocket(QString *errore = nullptr);
// Before the application object: when the user has no private runtime folder, the fallback
// folder becomes XDG_RUNTIME_DIR, so that Qt does not warn about a missing one on every start.
void PreparaCartellaRuntime();

// The frame of one message.
QByteArray Cornice(const QJsonObject &msg);

enum class Esito {
    Completo,   // msg holds the first message, taken off the buffer
    Incompleto, // wait for more bytes
    NonValido,  // the first frame was not a JSON object; taken off, the link goes on
    Fuori,      // length out of range: the stream cannot be followed any more
};
Esito EstraiMessaggio(QByteArray &buffer, QJsonObject &msg);

QJsonValue DaVariante(const QVariant &v);
QVariant AVariante(const QJsonValue &v);

// Builders of the messages above.
QJsonObject Richiesta(qint64 id, const QString &op, const QVariantList &argomenti);
QJsonObject Risposta(const QString &tipo, qint64 id, const QVariant &valore);
QJsonObject RispostaErrore(const QString &tipo, qint64 id, long numero, const QString &descrizione);
QJsonObject Errore(long numero, const QString &descrizione);

// The user id of the process at the other end of a connected local socket.
std::optional<uid_t> UidPeer(qintptr descrittore);
// Only a peer of the expected user is served.
bool PeerAmmesso(std::optional<uid_t> peer, uid_t atteso);

// A value as a person reads it (the menu's console, the control command's output).
QString Testo(const QVariant &v);

} // namespace MenuLink

/*
 * Turns values and messages into length-prefixed JSON frames and back, and finds the socket path
 * at which the two ends meet. A sender converts its values with DaVariante inside a message
 * builder and frames the result with Cornice. A receiver appends bytes to its own buffer, calls
 * EstraiMessaggio until it reports Incompleto, and converts the values back with AVariante. No
 * state is kept between calls: the buffer belongs to the caller, and the path lookup reads the
 * environment afresh each time.
 */
#include "platform/menu/MenuLink.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtEndian>
#include <cerrno>
#include <cmath>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace MenuLink {

namespace {

const QString NomeSocket = QStringLiteral("vendulini-menu.sock");

// A folder is private when it is a real directory (not a link) of this user that nobody else
// may enter.
bool CartellaPrivata(const QByteArray &percorso, QString *errore)
{
    // lstat looks at the name itself, so a link to a folder fails the S_ISDIR test below instead
    // of being followed.
    struct stat st {};
    if (::lstat(percorso.constData(), &st) != 0) {
        if (errore)
            *errore = QStringLiteral("Cartella %1 non accessibile").arg(QString::fromLocal8Bit(percorso));
        return false;
    }
    // The mask 077 covers the group and other bits: mode 0700 gives 0 and passes, 0750 leaves 050
    // and is refused.
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0) {
        if (errore)
            *errore = QStringLiteral("La cartella %1 non è riservata all'utente").arg(QString::fromLocal8Bit(percorso));
        return false;
    }
    return true;
}

} // namespace

namespace {

// The user's runtime folder when it is set and private, else the private fallback folder,
// created when missing. Empty, with the reason, when neither can be had.
QString CartellaRuntime(QString *errore)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir::isAbsolutePath(runtime) && CartellaPrivata(QFile::encodeName(runtime), nullptr))
        return runtime;

    const QString cartella = QStringLiteral("/tmp/vendulini-%1").arg(::geteuid());
    const QByteArray c = QFile::encodeName(cartella);
    // A folder left by an earlier run is fine, hence EEXIST is no error. Since /tmp is shared, the
    // name may also have been taken by another user, so owner and mode are checked afterwards in
    // both cases.
    if (::mkdir(c.constData(), 0700) != 0 && errno != EEXIST) {
        if (errore)
            *errore = QStringLiteral("Impossibile creare la cartella %1").arg(cartella);
        return QString();
    }
    if (!CartellaPrivata(c, errore))
        return QString();
    return cartella;
}

} // namespace

QString PercorsoSocket(QString *errore)
{
    const QString daAmbiente = qEnvironmentVariable("VENDULINI_MENU_SOCKET");
    // The variable wins over the folder lookup and is returned as it stands. LanciaProgramma sets
    // it, so a launched program reaches the very menu that started it.
    if (!daAmbiente.isEmpty())
        return daAmbiente;
    const QString cartella = CartellaRuntime(errore);
    return cartella.isEmpty() ? QString() : QDir(cartella).filePath(NomeSocket);
}

void PreparaCartellaRuntime()
{
    const QString cartella = CartellaRuntime(nullptr);
    // An accepted runtime folder comes back unchanged, so the comparison leaves the environment
    // alone in that case.
    if (!cartella.isEmpty() && cartella != qEnvironmentVariable("XDG_RUNTIME_DIR"))
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(cartella));
}

bool IdValido(const QJsonValue &v, qint64 *id)
{
    if (!v.isDouble())
        return false;
    const double d = v.toDouble();
    // The range test is written as a negation so that NaN, for which both comparisons are false,
    // is refused too. 3.5 fails because its floor is 3. After this line the cast to qint64 is
    // exact.
    if (!(d >= 0 && d <= double(IdMassimo)) || d != std::floor(d))
        return false;
    // Written on success only: after a refusal the caller's variable keeps its earlier value.
    if (id)
        *id = qint64(d);
    return true;
}

// The length counts the body without the four prefix bytes: an empty object is the two bytes "{}",
// and its frame is 00 00 00 02 7B 7D.
QByteArray Cornice(const QJsonObject &msg)
{
    const QByteArray corpo = QJsonDocument(msg).toJson(QJsonDocument::Compact);
    QByteArray out(4, '\0');
    qToBigEndian<quint32>(quint32(corpo.size()), out.data());
    out += corpo;
    return out;
}

// Takes at most one frame per call, so a caller repeats it until Incompleto. Incompleto and Fuori
// leave the buffer untouched; after Fuori a further call would give Fuori again, so the caller has
// to stop there.
Esito EstraiMessaggio(QByteArray &buffer, QJsonObject &msg)
{
    if (buffer.size() < 4)
        return Esito::Incompleto;
    const quint32 lung = qFromBigEndian<quint32>(buffer.constData());
    // Checked before waiting for the body, so an excessive length is refused at once instead of
    // letting the buffer grow towards it. The limit also keeps 4 + lung from overflowing.
    if (lung == 0 || lung > LunghezzaMassima)
        return Esito::Fuori;
    if (quint32(buffer.size()) < 4 + lung)
        return Esito::Incompleto;
    const QByteArray corpo = buffer.mid(4, lung);
    // The frame is removed before it is parsed: a body that is not a JSON object costs that one
    // message, and the next call starts at the next prefix.
    buffer.remove(0, 4 + lung);
    QJsonParseError err {};
    const QJsonDocument doc = QJsonDocument::fromJson(corpo, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return Esito::NonValido;
    msg = doc.object();
    return Esito::Completo;
}

// Works in two passes around the Null check. Text kinds are settled in the first, so a text
// variant without a value travels as empty text and not as Null. Kinds without a JSON counterpart
// are wrapped in an object whose "$" names the kind, which AVariante reads back.
QJsonValue DaVariante(const QVariant &v)
{
    if (!v.isValid())
        return QJsonObject {{QStringLiteral("$"), QStringLiteral("vuoto")}};
    const int tipo = v.metaType().id();
    switch (tipo) {
    case QMetaType::Nullptr:
        return QJsonValue(QJsonValue::Null);
    case QMetaType::QString:
        return v.toString();
    case QMetaType::QByteArray:
        // Bytes are read as UTF-8 and come back from AVariante as text, not as a byte array.
        return QString::fromUtf8(v.toByteArray());
    case QMetaType::QChar:
        return QString(v.toChar());
    default:
        break;
    }
    // Any other kind holding no value is a database Null.
    if (v.isNull())
        return QJsonValue(QJsonValue::Null);
    switch (tipo) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return QJsonValue(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return v.toDouble();
    case QMetaType::QDate:
        return QJsonObject {{QStringLiteral("$"), QStringLiteral("data")},
                            {QStringLiteral("v"), v.toDate().toString(Qt::ISODate)}};
    case QMetaType::QDateTime:
        return QJsonObject {{QStringLiteral("$"), QStringLiteral("dataora")},
                            {QStringLiteral("v"), v.toDateTime().toString(Qt::ISODateWithMs)}};
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        QJsonArray a;
        for (const QVariant &e : v.toList())
            a.append(DaVariante(e));
        return a;
    }
    case QMetaType::QVariantMap: {
        QJsonObject o;
        const QVariantMap m = v.toMap();
        for (auto it = m.cbegin(); it != m.cend(); ++it)
            o.insert(it.key(), DaVariante(it.value()));
        // The map sits under "v" rather than beside the tag, so a key of its own called "$" cannot
        // be mistaken for the tag.
        return QJsonObject {{QStringLiteral("$"), QStringLiteral("oggetto")}, {QStringLiteral("v"), o}};
    }
    default:
        return v.toString();
    }
}

QVariant AVariante(const QJsonValue &v)
{
    switch (v.type()) {
    case QJsonValue::Null:
        return QVariant::fromValue(nullptr);
    case QJsonValue::Bool:
        return v.toBool();
    case QJsonValue::String:
        return v.toString();
    case QJsonValue::Double: {
        const double d = v.toDouble();
        // A double holds whole numbers exactly up to 2^53, the bound used here. JSON has one
        // number type, so the kind is chosen by value: 5 becomes int, 3000000000 qlonglong, 2.5
        // stays double. A double 2.0 therefore comes back as int 2.
        if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) <= 9007199254740992.0) {
            if (d >= -2147483648.0 && d <= 2147483647.0)
                return int(d);
            return qlonglong(d);
        }
        return d;
    }
    case QJsonValue::Array: {
        QVariantList l;
        for (const QJsonValue &e : v.toArray())
            l.append(AVariante(e));
        return l;
    }
    case QJsonValue::Object: {
        const QJsonObject o = v.toObject();
        const QString tipo = o.value(QStringLiteral("$")).toString();
        if (tipo == QLatin1String("data"))
            return QDate::fromString(o.value(QStringLiteral("v")).toString(), Qt::ISODate);
        if (tipo == QLatin1String("dataora"))
            return QDateTime::fromString(o.value(QStringLiteral("v")).toString(), Qt::ISODateWithMs);
        if (tipo == QLatin1String("oggetto")) {
            QVariantMap m;
            const QJsonObject ov = o.value(QStringLiteral("v")).toObject();
            for (auto it = ov.begin(); it != ov.end(); ++it)
                m.insert(it.key(), AVariante(it.value()));
            return m;
        }
        // The "vuoto" tag ends here, and so does an object with an unknown tag or none: each gives
        // an invalid QVariant.
        return QVariant();
    }
    case QJsonValue::Undefined:
        break;
    }
    return QVariant();
}

QJsonObject Richiesta(qint64 id, const QString &op, const QVariantList &argomenti)
{
    QJsonArray arg;
    for (const QVariant &a : argomenti)
        arg.append(DaVariante(a));
    return QJsonObject {{QStringLiteral("tipo"), QStringLiteral("richiesta")},
                        {QStringLiteral("id"), id},
                        {QStringLiteral("op"), op},
                        {QStringLiteral("arg"), arg}};
}

QJsonObject Risposta(const QString &tipo, qint64 id, const QVariant &valore)
{
    return QJsonObject {{QStringLiteral("tipo"), tipo}, {QStringLiteral("id"), id}, {QStringLiteral("valore"), DaVariante(valore)}};
}

// The presence of the "errore" member is what tells a failure from a result on the receiving side,
// so "valore" is left out.
QJsonObject RispostaErrore(const QString &tipo, qint64 id, long numero, const QString &descrizione)
{
    return QJsonObject {{QStringLiteral("tipo"), tipo},
                        {QStringLiteral("id"), id},
                        {QStringLiteral("errore"),
                         QJsonObject {{QStringLiteral("numero"), qint64(numero)}, {QStringLiteral("descrizione"), descrizione}}}};
}

// Carries no id, because the message it answers may not have had a usable one.
QJsonObject Errore(long numero, const QString &descrizione)
{
    return QJsonObject {{QStringLiteral("tipo"), QStringLiteral("errore")},
                        {QStringLiteral("numero"), qint64(numero)},
                        {QStringLiteral("descrizione"), descrizione}};
}

std::optional<uid_t> UidPeer(qintptr descrittore)
{
    if (descrittore < 0)
        return std::nullopt;
    struct ucred cred {};
    socklen_t lung = sizeof(cred);
    // The kernel supplies these credentials for the connected peer, so they do not rest on
    // anything the peer sends. A shorter answer than the structure counts as failure.
    if (::getsockopt(int(descrittore), SOL_SOCKET, SO_PEERCRED, &cred, &lung) != 0 || lung != sizeof(cred))
        return std::nullopt;
    return cred.uid;
}

// A peer whose user could not be found out is refused like a stranger.
bool PeerAmmesso(std::optional<uid_t> peer, uid_t atteso) { return peer.has_value() && *peer == atteso; }

// Lists are written recursively: the values 1, true and Null give "(1, True, Null)". An absent
// value gives empty text, unlike Null, which is spelled out.
QString Testo(const QVariant &v)
{
    if (!v.isValid())
        return QString();
    if (v.metaType().id() == QMetaType::Nullptr)
        return QStringLiteral("Null");
    if (v.metaType().id() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (v.metaType().id() == QMetaType::QVariantList) {
        QStringList parti;
        for (const QVariant &e : v.toList())
            parti << Testo(e);
        return QStringLiteral("(") + parti.join(QStringLiteral(", ")) + QStringLiteral(")");
    }
    return v.toString();
}

} // namespace MenuLink

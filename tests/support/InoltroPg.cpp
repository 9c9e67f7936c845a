/*
 * Relays PostgreSQL connections between unix sockets from one thread that polls the listening
 * socket, a wake-up descriptor and both ends of each pair. Bytes from the program are split into
 * protocol messages so that statement texts can be recorded and compared with the armed pattern;
 * bytes from the server pass through unparsed. The pairs belong to the relay's thread alone. Other
 * threads reach it through atomic flags, or through the arming state and statement list under
 * mMutex, and ring mSveglia when it must act at once.
 */
#include "support/InoltroPg.h"
#include "support/Prese.h"

#include <QByteArray>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kAttesaRispostaMs = 10000; // how long a cut statement may take on the server
constexpr quint32 kRichiestaSsl = 80877103;
constexpr quint32 kRichiestaGss = 80877104;

// Reads a big-endian length or code: bytes 0, 0, 1, 4 give 260. The unsigned view keeps a byte
// above 127 from being sign-extended.
quint32 Intero(const char *p)
{
    const auto *u = reinterpret_cast<const unsigned char *>(p);
    return (quint32(u[0]) << 24) | (quint32(u[1]) << 16) | (quint32(u[2]) << 8) | quint32(u[3]);
}

bool IndirizzoUnix(const QString &percorso, sockaddr_un &ind)
{
    const QByteArray p = percorso.toLocal8Bit();
    // A path as long as sun_path is refused too, because the last byte must stay zero to end the
    // string.
    if (p.size() >= qsizetype(sizeof(ind.sun_path)))
        return false;
    std::memset(&ind, 0, sizeof(ind));
    ind.sun_family = AF_UNIX;
    std::memcpy(ind.sun_path, p.constData(), size_t(p.size()));
    return true;
}

using Prese::Chiudi;
using Prese::ScriviTutto;

} // namespace

// The two ends of one relayed connection. It owns both descriptors, so dropping a pair from the
// list closes it.
struct InoltroPg::Coppia {
    int cliente = -1;
    int server = -1;
    QByteArray daCliente;      // bytes from the program not yet forwarded (an incomplete message)
    bool avvioFatto = false;   // past the untyped start-up message
    int armoDopoVisto = -1;    // the arming whose "dopo" this connection has sent
    bool tagliaAlSync = false; // a chosen statement went through the extended protocol

    ~Coppia()
    {
        Chiudi(cliente);
        Chiudi(server);
    }
};

InoltroPg::InoltroPg(const QString &hostServer, int portaServer)
{
    // PostgreSQL names its socket file after the port inside the socket folder, and clients build
    // the same name from host and port.
    mSocketServer = hostServer + QStringLiteral("/.s.PGSQL.") + QString::number(portaServer);
    mCartella = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/vendulini-inoltro-XXXXXX"));
    if (!mCartella->isValid()) {
        mErrore = QStringLiteral("no temporary folder");
        return;
    }
    sockaddr_un ind{};
    if (!IndirizzoUnix(mCartella->filePath(QStringLiteral(".s.PGSQL.5432")), ind)) {
        mErrore = QStringLiteral("socket path too long");
        return;
    }
    mAscolto = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (mAscolto < 0 || ::bind(mAscolto, reinterpret_cast<sockaddr *>(&ind), sizeof(ind)) != 0
        || ::listen(mAscolto, 64) != 0 || !mSveglia.Apri()) {
        mErrore = QStringLiteral("relay socket: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        Chiudi(mAscolto);
        return;
    }
    mAvviato = true;
    mFilo = std::thread([this] { Ciclo(); });
}

InoltroPg::~InoltroPg()
{
    // The flag is set before the wake-up, so the woken loop sees it, and the thread is joined
    // before the listening socket it polls is closed.
    if (mFilo.joinable()) {
        mFine.store(true);
        mSveglia.Suona();
        mFilo.join();
    }
    Chiudi(mAscolto);
}

QString InoltroPg::Host() const { return mCartella ? mCartella->path() : QString(); }

QString InoltroPg::Connetti(const QString &utente) const
{
    return QStringLiteral("host=%1;port=5432;user=%2").arg(Host(), utente);
}

void InoltroPg::TagliaAl(const QString &istruzione, int volta, const QString &dopo)
{
    std::lock_guard<std::mutex> g(mMutex);
    mIstruzione = QRegularExpression(istruzione, QRegularExpression::CaseInsensitiveOption);
    mDopo = dopo.isEmpty() ? QRegularExpression() : QRegularExpression(dopo, QRegularExpression::CaseInsensitiveOption);
    mVolteMancanti = volta < 1 ? 1 : volta;
    mArmato = true;
    // A new number makes every "dopo" seen under an earlier arming stale, without touching the
    // connections, which belong to the other thread.
    ++mArmo;
    mTagliato.store(false);
}

void InoltroPg::Disarma()
{
    std::lock_guard<std::mutex> g(mMutex);
    mArmato = false;
}

void InoltroPg::TagliaTutte()
{
    // The relay's thread does the closing; this one waits at most 500 times 10 ms, about five
    // seconds, for it.
    mTagliaTutte.store(true);
    mSveglia.Suona();
    // Bounded: the relay's thread clears the flag once every connection is closed.
    for (int i = 0; i < 500 && mTagliaTutte.load(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

QStringList InoltroPg::Istruzioni() const
{
    std::lock_guard<std::mutex> g(mMutex);
    return mViste;
}

void InoltroPg::Ciclo()
{
    std::vector<std::unique_ptr<Coppia>> coppie;

    // True when the statement is the armed cut; records it and counts the "dopo" of its connection.
    auto esamina = [this](Coppia &c, const QString &testo) {
        std::lock_guard<std::mutex> g(mMutex);
        mViste.append(testo);
        if (mViste.size() > 2000)
            mViste.removeFirst();
        if (!mArmato)
            return false;
        const bool dopoGiaVisto = !mDopo.isValid() || mDopo.pattern().isEmpty() || c.armoDopoVisto == mArmo;
        // The count goes down only on a match: with volta 2 the first match leaves 1 and passes,
        // the second reaches 0 and cuts.
        if (dopoGiaVisto && mIstruzione.match(testo).hasMatch() && --mVolteMancanti == 0) {
            mArmato = false;
            return true;
        }
        // Noted after the test above, so a statement matching both patterns opens the way for
        // later ones but does not count itself.
        if (mDopo.isValid() && !mDopo.pattern().isEmpty() && mDopo.match(testo).hasMatch())
            c.armoDopoVisto = mArmo;
        return false;
    };

    // Waits (bounded) for the server's first answer to what was just forwarded, drops it and
    // closes both sides.
    auto taglia = [this](Coppia &c) {
        // Readable data means the server has begun to answer. When the wait runs out, the
        // connection is closed all the same.
        pollfd p{c.server, POLLIN, 0};
        if (::poll(&p, 1, kAttesaRispostaMs) > 0) {
            char scarto[4096];
            [[maybe_unused]] const ssize_t n = ::recv(c.server, scarto, sizeof(scarto), MSG_DONTWAIT);
        }
        // Said before the program can see the close, so that a test asking right after finds it.
        mTagliato.store(true);
        Chiudi(c.cliente);
        Chiudi(c.server);
    };

    // Forwards every complete message of the program; false when the pair is finished.
    auto daCliente = [&](Coppia &c) {
        char buf[65536];
        const ssize_t n = ::recv(c.cliente, buf, sizeof(buf), 0);
        if (n <= 0)
            return false;
        c.daCliente.append(buf, n);
        // One read may bring several messages or part of one; an incomplete tail stays in the
        // buffer until the next read.
        for (;;) {
            QByteArray &b = c.daCliente;
            if (!c.avvioFatto) {
                if (b.size() < 8)
                    return true;
                const quint32 lung = Intero(b.constData());
                // The start-up length counts its own four bytes and the code after it, so less
                // than 8 is malformed and ends the pair, while a larger one waits for the missing
                // bytes.
                if (lung < 8 || b.size() < qsizetype(lung))
                    return lung >= 8;
                const quint32 codice = Intero(b.constData() + 4);
                // An encryption request is answered by one byte and followed by the real start-up.
                if (codice != kRichiestaSsl && codice != kRichiestaGss)
                    c.avvioFatto = true;
                if (!ScriviTutto(c.server, b.constData(), lung))
                    return false;
                b.remove(0, lung);
                continue;
            }
            if (b.size() < 5)
                return true;
            const char tipo = b.at(0);
            const quint32 lung = Intero(b.constData() + 1);
            if (lung < 4 || b.size() < qsizetype(lung) + 1)
                return lung >= 4;
            // The length leaves out the type byte: a simple query "SELECT 1" has length 13 (4 + 8
            // + the ending zero) and takes 14 bytes.
            const qsizetype tutto = qsizetype(lung) + 1;
            bool tagliaOra = false;
            if (tipo == 'Q' || tipo == 'P') {
                const char *corpo = b.constData() + 5;
                const char *fine = b.constData() + tutto;
                // Bounded by the message's end; a name without its zero puts corpo past fine, and
                // the text is then taken as empty.
                if (tipo == 'P') // statement name first, then the text
                    corpo += ::strnlen(corpo, size_t(fine - corpo)) + 1;
                const QString testo = corpo < fine ? QString::fromUtf8(corpo, qsizetype(::strnlen(corpo, size_t(fine - corpo))))
                                                   : QString();
                // A simple query runs as soon as it arrives, so it is cut at once. A parsed
                // statement has not run yet, so its cut waits for the Sync that closes the
                // exchange.
                if (esamina(c, testo)) {
                    if (tipo == 'Q')
                        tagliaOra = true;
                    else
                        c.tagliaAlSync = true;
                }
            } else if (tipo == 'S' && c.tagliaAlSync) {
                tagliaOra = true;
            }
            // Forwarded before the cut, so that the server receives the chosen statement even
            // though the program loses its answer.
            if (!ScriviTutto(c.server, b.constData(), tutto))
                return false;
            b.remove(0, tutto);
            if (tagliaOra) {
                taglia(c);
                return false;
            }
        }
    };

    auto daServer = [](Coppia &c) {
        char buf[65536];
        const ssize_t n = ::recv(c.server, buf, sizeof(buf), 0);
        return n > 0 && ScriviTutto(c.cliente, buf, n);
    };

    while (!mFine.load()) {
        if (mTagliaTutte.load()) {
            // Emptied before the flag is cleared, because TagliaTutte takes the cleared flag as
            // the sign that the connections are closed.
            coppie.clear();
            mTagliaTutte.store(false);
        }
        std::vector<pollfd> attese;
        attese.push_back({mAscolto, POLLIN, 0});
        attese.push_back({mSveglia.Lettura(), POLLIN, 0});
        for (const auto &c : coppie) {
            attese.push_back({c->cliente, POLLIN, 0});
            attese.push_back({c->server, POLLIN, 0});
        }
        if (::poll(attese.data(), attese.size(), 1000) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (attese[1].revents)
            mSveglia.Svuota();
        // Finished pairs are only marked here: erasing one at once would break the match between
        // pair i and entries 2 + 2i and 3 + 2i (pair 1 has entries 4 and 5).
        std::vector<bool> finite(coppie.size(), false);
        for (size_t i = 0; i < coppie.size(); ++i) {
            const pollfd &pc = attese[2 + 2 * i];
            const pollfd &ps = attese[3 + 2 * i];
            // When the program's side ends the pair, the server's side is skipped, since a cut has
            // already closed both descriptors.
            if (pc.revents && !daCliente(*coppie[i]))
                finite[i] = true;
            else if (ps.revents && !daServer(*coppie[i]))
                finite[i] = true;
        }
        // From the last to the first, so that an erase does not shift the pairs still to be
        // checked.
        for (size_t i = coppie.size(); i-- > 0;)
            if (finite[i])
                coppie.erase(coppie.begin() + qsizetype(i));
        // Accepted after the pairs are served, because a new pair has no entry in this turn's poll
        // list; it is polled from the next turn.
        if (attese[0].revents & POLLIN) {
            const int cliente = ::accept4(mAscolto, nullptr, nullptr, SOCK_CLOEXEC);
            if (cliente >= 0) {
                auto c = std::make_unique<Coppia>();
                c->cliente = cliente;
                sockaddr_un ind{};
                if (mRifiuta.load() || !IndirizzoUnix(mSocketServer, ind))
                    continue; // closed with the pair
                c->server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
                if (c->server < 0 || ::connect(c->server, reinterpret_cast<sockaddr *>(&ind), sizeof(ind)) != 0)
                    continue; // the server is down: the program sees the connection refused
                coppie.push_back(std::move(c));
            }
        }
    }
    coppie.clear();
}

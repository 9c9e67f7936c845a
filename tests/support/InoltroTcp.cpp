/*
 * Accepts local connections and pairs each with a connection of its own to the server, copying
 * bytes both ways on one thread that polls all the sockets. The pairs belong to that thread; the
 * caller reaches it through two flags, one to cut the clients and one to end, each set before the
 * wake-up is rung so that the woken loop finds it. A cut is answered through a condition variable.
 */
#include "support/InoltroTcp.h"
#include "support/Prese.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace {

using Prese::Chiudi;
using Prese::ScriviTutto;

sockaddr_in Locale(int porta)
{
    sockaddr_in ind{};
    ind.sin_family = AF_INET;
    ind.sin_port = htons(quint16(porta));
    ind.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return ind;
}

struct Coppia {
    int cliente = -1; // -1 once cut: the server's side stays, read and dropped
    int server = -1;
    ~Coppia()
    {
        Chiudi(cliente);
        Chiudi(server);
    }
};

} // namespace

InoltroTcp::InoltroTcp(int portaServer) : mPortaServer(portaServer)
{
    mAscolto = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in ind = Locale(0);
    socklen_t lung = sizeof(ind);
    // Port 0 lets the system choose a free port, which getsockname then reads back into ind for
    // mPorta.
    if (mAscolto < 0 || ::bind(mAscolto, reinterpret_cast<sockaddr *>(&ind), sizeof(ind)) != 0
        || ::listen(mAscolto, 64) != 0 || ::getsockname(mAscolto, reinterpret_cast<sockaddr *>(&ind), &lung) != 0
        || !mSveglia.Apri()) {
        mErrore = QStringLiteral("relay socket: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        Chiudi(mAscolto);
        return;
    }
    mPorta = ntohs(ind.sin_port);
    mAvviato = true;
    mFilo = std::thread([this] { Ciclo(); });
}

InoltroTcp::~InoltroTcp()
{
    // No thread was started when the constructor failed. Otherwise it must be joined before the
    // listening socket is closed, since the loop still polls that socket.
    if (mFilo.joinable()) {
        mFine.store(true);
        mSveglia.Suona();
        mFilo.join();
    }
    Chiudi(mAscolto);
}

int InoltroTcp::TagliaClienti()
{
    std::unique_lock<std::mutex> g(mMutex);
    mTaglia = true;
    mSveglia.Suona();
    // Bounded: the thread does it at its next round, which the wake-up starts at once.
    if (!mFatto.wait_for(g, std::chrono::seconds(30), [this] { return !mTaglia; }))
        return -1;
    return mTagliati;
}

void InoltroTcp::Ciclo()
{
    std::vector<std::unique_ptr<Coppia>> coppie;
    while (!mFine.load()) {
        // The lock lives through the whole if, so the count and the cleared mTaglia reach
        // TagliaClienti together.
        if (std::lock_guard<std::mutex> g(mMutex); mTaglia) {
            int n = 0;
            for (auto &c : coppie) {
                if (c->cliente < 0)
                    continue;
                // No lingering: the close sends a reset, as a link that fails does.
                const linger subito{1, 0};
                ::setsockopt(c->cliente, SOL_SOCKET, SO_LINGER, &subito, sizeof(subito));
                Chiudi(c->cliente);
                ++n;
            }
            mTagliati = n;
            mTaglia = false;
            mFatto.notify_all();
        }
        // Entries 0 and 1 are the listener and the wake-up; pair i has its client at 2 + 2i and
        // its server at 3 + 2i, so pair 1 sits at 4 and 5. A cut client goes in as -1, which poll
        // skips with revents 0, to keep that numbering.
        std::vector<pollfd> attese;
        attese.push_back({mAscolto, POLLIN, 0});
        attese.push_back({mSveglia.Lettura(), POLLIN, 0});
        for (const auto &c : coppie) {
            attese.push_back({c->cliente, short(c->cliente >= 0 ? POLLIN : 0), 0});
            attese.push_back({c->server, POLLIN, 0});
        }
        if (::poll(attese.data(), attese.size(), 1000) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (attese[1].revents)
            mSveglia.Svuota();
        // Ended pairs are just marked here: erasing one now would shift the later pairs away from
        // their poll entries.
        std::vector<bool> finite(coppie.size(), false);
        char buf[65536];
        for (size_t i = 0; i < coppie.size(); ++i) {
            Coppia &c = *coppie[i];
            const pollfd &pc = attese[2 + 2 * i];
            const pollfd &ps = attese[3 + 2 * i];
            if (c.cliente >= 0 && pc.revents) {
                const ssize_t n = ::recv(c.cliente, buf, sizeof(buf), 0);
                // A close or an error on either side ends the pair, and its destructor closes both
                // sockets.
                if (n <= 0 || !ScriviTutto(c.server, buf, n)) {
                    finite[i] = true;
                    continue;
                }
            }
            if (ps.revents) {
                const ssize_t n = ::recv(c.server, buf, sizeof(buf), 0);
                // Once cut, what the server sends is dropped; its close ends the pair.
                if (n <= 0 || (c.cliente >= 0 && !ScriviTutto(c.cliente, buf, n)))
                    finite[i] = true;
            }
        }
        // From the last to the first, so that an erase leaves the indexes still to visit
        // unchanged.
        for (size_t i = coppie.size(); i-- > 0;)
            if (finite[i])
                coppie.erase(coppie.begin() + qsizetype(i));
        // Accepted after the copying and erasing, because a new pair has no entry in this round's
        // attese or finite.
        if (attese[0].revents & POLLIN) {
            const int cliente = ::accept4(mAscolto, nullptr, nullptr, SOCK_CLOEXEC);
            if (cliente >= 0) {
                auto c = std::make_unique<Coppia>();
                c->cliente = cliente;
                c->server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
                const sockaddr_in ind = Locale(mPortaServer);
                if (c->server < 0 || ::connect(c->server, reinterpret_cast<const sockaddr *>(&ind), sizeof(ind)) != 0)
                    continue; // the server is down: the program sees the connection closed
                coppie.push_back(std::move(c));
            }
        }
    }
    coppie.clear();
}

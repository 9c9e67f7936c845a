/*
 * Sends a finished PDF by email: it reads the print's options, builds the whole MIME message in
 * memory, hands it to libcurl and turns the outcome into an Italian sentence for the user and a
 * line for the log. InviaPdf drives it all and composes the message before it opens a connection,
 * so bad data fail without touching the network. Each try runs on a worker thread while the
 * calling thread spins an event loop; the two share one atomic stop flag, and the result is read
 * after the join. During a try libcurl's callbacks note in one Trasferimento how far the SMTP
 * dialogue has come. That record becomes a Risposta, then a Guasto, from which MotivoGuasto picks
 * the advice; a refused login leads to another try, three at the most.
 */
#include "platform/stampa/InvioEmail.h"

#include "platform/consegna/ErroriFile.h"
#include "platform/consegna/FileConsegna.h"
#include "platform/finestre/EventiInAttesa.h"
#include "platform/stampa/InterfacciaInCorso.h"
#include "platform/stampa/OpzSta.h"
#include "platform/stampa/Stampa.h"

#include <QDebug>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QTimer>
#include <QUrl>
#include <QUuid>
#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <curl/curl.h>
#include <mutex>
#include <sys/socket.h>
#include <thread>

namespace {

// InviaPdf copies these limits into its request once, before the first try, so a TempiSet during a
// send takes effect from the next send. The worker reads the copy, never this variable.
InvioEmail::Tempi gTempi;

// Stands in the email text for the image folder. Componi replaces it, in any letter case, before
// it looks for images, so an image source may begin with it.
const QString SegnapostoImmagini = QStringLiteral("çDirImgEmailç");

// Control characters (and the line and paragraph separators) never reach a header.
QString senzaControlli(const QString &testo)
{
    // CR and LF are control characters too, so a value cannot start a header line of its own. They
    // are dropped, not replaced: "a", CR LF, "b" becomes "ab". A caller that wants the words kept
    // apart must put blanks in first, as scriviLog does.
    QString r;
    r.reserve(testo.size());
    for (const QChar c : testo) {
        const auto categoria = c.category();
        if (categoria == QChar::Other_Control || categoria == QChar::Separator_Line ||
            categoria == QChar::Separator_Paragraph)
            continue;
        r += c;
    }
    return r;
}

// The accepted range is 0x20 to 0x7e, blank included. An empty text passes.
bool soloAsciiStampabile(const QString &testo)
{
    for (const QChar c : testo)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

// RFC 2047 words of at most 30 bytes of UTF-8 each (52 characters a word), never splitting a
// character.
QList<QByteArray> paroleCodificate(const QString &testo)
{
    QList<QByteArray> parole;
    const QByteArray utf8 = testo.toUtf8();
    qsizetype i = 0;
    while (i < utf8.size()) {
        // The byte at fine is the first one of the next word. While it is a UTF-8 continuation
        // byte (10xxxxxx) the cut moves back, so it lands before a character's first byte. With a
        // two-byte character at bytes 29 and 30, fine goes from 30 to 29 and the character opens
        // the next word. The bound i + 1 keeps at least one byte in each word, so the loop
        // advances.
        qsizetype fine = std::min<qsizetype>(i + 30, utf8.size());
        while (fine < utf8.size() && fine > i + 1 && (static_cast<unsigned char>(utf8[fine]) & 0xC0) == 0x80)
            --fine;
        parole << "=?UTF-8?B?" + utf8.mid(i, fine - i).toBase64() + "?=";
        i = fine;
    }
    return parole;
}

// A header line holds 78 characters (without its CR LF): a piece of a value that fits on a
// line of its own, after the folding blank, is at most this long.
constexpr qsizetype PezzoMassimo = 77;

// Text that can go into a header as it is: printable ASCII that does not look like an encoded
// word.
bool testoSemplice(const QString &testo)
{
    // A reader would try to decode a literal "=?" as an encoded word, so a text holding one is
    // itself encoded, even when it is plain ASCII.
    return soloAsciiStampabile(testo) && !testo.contains(QLatin1String("=?"));
}

// The pieces of a header value joined by folding (CR LF and a blank) before a piece that would
// take the line past 78 characters. Every piece but an address (at most 256 characters, see
// IndirizzoValido) fits a line, so no line ever comes near the limit of 998.
QByteArray piega(const QByteArray &campo, const QList<QByteArray> &pezzi)
{
    QByteArray r = campo + ":";
    // Counts the characters of the line being built, the field name and its colon included. After
    // "Subject:" (8) a piece of 69 still fits, 8 + 1 + 69 = 78, while one of 70 goes to the next
    // line. The blank put before each piece doubles as the folding blank after a CR LF.
    qsizetype riga = r.size();
    for (const QByteArray &p : pezzi) {
        if (riga + 1 + p.size() > 78) {
            r += "\r\n";
            riga = 0;
        }
        r += ' ' + p;
        riga += 1 + p.size();
    }
    return r + "\r\n";
}

// A display name: a quoted string when plain ASCII short enough for a line, otherwise encoded
// words (which split a long name wherever it needs).
QList<QByteArray> frase(const QString &nome)
{
    const QString n = senzaControlli(nome).trimmed();
    // No name gives no pieces, so IntestazioneIndirizzi writes the bare address without an empty
    // pair of quotes.
    if (n.isEmpty())
        return {};
    if (testoSemplice(n)) {
        QByteArray q = n.toLatin1();
        // Backslashes are doubled before the quotes are escaped; the other way round, the
        // backslashes just added before the quotes would be doubled too. The length is measured
        // afterwards, because escaping lengthens the name, and the 2 stands for the outer quotes.
        q.replace('\\', "\\\\").replace('"', "\\\"");
        if (q.size() + 2 <= PezzoMassimo)
            return {'"' + q + '"'};
    }
    return paroleCodificate(n);
}

// A file name of a MIME part: name= and filename= as quoted strings on the header's line, or
// on a line of their own when that is too short; a name that is not plain ASCII, looks like an
// encoded word or is too long for a line goes as encoded words (name=) and in RFC 2231 form
// (filename*=), split into numbered parts when it does not fit one line.
QByteArray parametriNome(const QString &nome, const QByteArray &disposizione, const QByteArray &tipo)
{
    QString n = senzaControlli(nome);
    // The quoted strings below are written without escaping, so a quote or a backslash in the name
    // would end or alter them.
    n.remove(u'"').remove(u'\\');
    QByteArray r = "Content-Type: " + tipo + ";";
    QByteArray d = "Content-Disposition: " + disposizione + ";";
    // Meaningful for plain ASCII names alone; it is put into a header only after testoSemplice has
    // accepted the name.
    const QByteArray semplice = n.toLatin1();
    // One blank, then 11 characters for filename= with its two quotes, then the name: one of 66
    // characters fills a line of 78 exactly.
    const qsizetype spazio = 1 + 11 + semplice.size(); // ' filename="…"'
    if (testoSemplice(n) && spazio <= 78) {
        // Both parameters stay on their header's line or both move to the next. The 4 is the
        // difference in length between "filename" and "name".
        const bool insieme = r.size() + spazio - 4 <= 78 && d.size() + spazio <= 78;
        const QByteArray prima = insieme ? " " : "\r\n ";
        r += prima + "name=\"" + semplice + "\"";
        d += prima + "filename=\"" + semplice + "\"";
        return r + "\r\n" + d + "\r\n";
    }
    r += "\r\n name=\"" + paroleCodificate(n).join("\r\n ") + "\"";
    // The charset prefix is joined on before the value is cut into parts, so it ends up in part 0,
    // the one place where RFC 2231 wants it.
    const QByteArray codificato = "UTF-8''" + QUrl::toPercentEncoding(n);
    if (1 + 10 + codificato.size() <= 78)
        return r + "\r\n" + d + "\r\n filename*=" + codificato + "\r\n";
    // Parts of at most 60 characters, never splitting a "%XX".
    qsizetype i = 0;
    // The parts are numbered from 0 without gaps, and the receiver joins them by number. A line
    // holds a blank, filename*0*=, up to 60 characters and perhaps a semicolon, well under 78.
    for (int parte = 0; i < codificato.size(); ++parte) {
        // A cut just after "%" moves back one character and a cut after "%C" moves back two, so
        // that "%C3" goes whole into the next part. The last part ends with the text and needs no
        // adjustment.
        qsizetype fine = std::min<qsizetype>(i + 60, codificato.size());
        if (fine < codificato.size() && codificato[fine - 1] == '%')
            fine -= 1;
        else if (fine < codificato.size() && fine >= 2 && codificato[fine - 2] == '%')
            fine -= 2;
        // d already ends with a semicolon before part 0, so the separator is written from part 1
        // on. The last part is left without one.
        d += QByteArray(parte ? ";" : "") + "\r\n filename*" + QByteArray::number(parte) + "*=" +
             codificato.mid(i, fine - i);
        i = fine;
    }
    return r + "\r\n" + d + "\r\n";
}

// Lines of 76 characters, each standing for 57 bytes of data, and each closed by CR LF, the last
// one included. Empty data give no line at all.
QByteArray base64Righe(const QByteArray &dati)
{
    const QByteArray b = dati.toBase64();
    QByteArray r;
    r.reserve(b.size() + b.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < b.size(); i += 76)
        r += b.mid(i, 76) + "\r\n";
    return r;
}

// Line ends of any kind as CR LF.
QString righeCrLf(QString testo)
{
    // The pairs go first: if the lone CR were replaced before them, a CR LF would turn into two
    // line ends. After the second step only LF is left, and the last one writes every line end as
    // CR LF.
    testo.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    testo.replace(u'\r', u'\n');
    return testo.replace(QLatin1String("\n"), QLatin1String("\r\n"));
}

// Decides whether Componi sends the text as HTML. It wants a letter right after the opening
// bracket and the optional slash, then attributes after a blank or the closing bracket. A br or a
// closing p tag matches; "a < 3" does not, nor does an address in angle brackets, where "@"
// follows the name.
const QRegularExpression &reTag()
{
    static const QRegularExpression re(QStringLiteral(R"(<\s*/?\s*[A-Za-z][A-Za-z0-9]*(\s[^<>]*)?/?\s*>)"));
    return re;
}

// Group 1 is the tag up to the value. The value itself falls in group 3 in double quotes, group 4
// in single quotes or group 5 bare, and Componi relies on these numbers. The raw string has its
// own delimiter because the pattern contains a bracket followed by a quote, which would end a
// plain one.
const QRegularExpression &reImmagine()
{
    static const QRegularExpression re(
        QStringLiteral(R"re((<img\b[^>]*?\bsrc\s*=\s*)("([^"]*)"|'([^']*)'|([^\s>"']+)))re"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

// Works on a copy, so the text held by the caller keeps its placeholders.
QString sostituisciSegnaposto(const QString &testo, const QString &cartella)
{
    QString r = testo;
    return r.replace(SegnapostoImmagini, cartella, Qt::CaseInsensitive);
}

// ---- The transfer, on the worker thread ----

struct Richiesta {
    // All that the worker needs is encoded to bytes before the thread starts and stays unchanged
    // while it runs; trasferisciInAttesa joins the thread before it returns, so the reference
    // stays valid. Login and password are the two fields that InviaPdf rewrites between tries.
    QByteArray url;
    QByteArray utente, password;
    QByteArray mittente;
    QList<QByteArray> destinatari;
    QByteArray messaggio;
    // Empty leaves libcurl its default certificate authorities.
    QByteArray fileCa;
    InvioEmail::Tempi tempi;
};

using Orologio = std::chrono::steady_clock;

// Lives on the stack of trasferisci for one try, and libcurl hands its address back to every
// callback. The callbacks run on the worker thread from within curl_multi_perform, so the fields
// need no lock. The exception is ferma, which the waiting thread writes and which is therefore
// atomic.
struct Trasferimento {
    const Richiesta *richiesta = nullptr;
    const std::atomic<bool> *ferma = nullptr;
    curl_socket_t presa = CURL_SOCKET_BAD;
    Orologio::time_point inizio = Orologio::now();
    // Bytes of the message already given to libcurl: the read position, and at the end the proof
    // that the whole message was handed over.
    qsizetype letti = 0;
    // Set by each reply line, each piece of the message read and each change in the byte counters.
    // The stall limit is measured from here, the total limit from inizio.
    Orologio::time_point ultimoMovimento = Orologio::now();
    curl_off_t ultimiByte = 0;
    // Empty until the server's first line; avanzamento and InviaPdf both take that to mean that
    // the server has not spoken.
    QByteArray ultimaRisposta;
    // The step of the dialogue the last command began, and the address it named; the first
    // refusal (a 4xx or 5xx reply) with the step it answered.
    InvioEmail::Fase fase = InvioEmail::Fase::Collegamento;
    // Keeps its value across the replies, so that a refusal can name the address of the MAIL or
    // RCPT it answered.
    QByteArray indirizzo;
    int rifiuto = 0;
    QByteArray rigaRifiuto;
    InvioEmail::Fase faseRifiuto = InvioEmail::Fase::Collegamento;
    QByteArray indirizzoRifiutato;
    // avanzamento sets one of these four before it aborts, since libcurl reports the same code
    // whatever the reason was.
    bool stallo = false;
    bool interrotto = false;
    bool scaduto = false;
    bool nonRisponde = false;
};

// What one try hands back to the waiting thread. It holds copies, with no pointer into the curl
// handles or the Trasferimento, which are gone by the time it is read.
struct Risposta {
    CURLcode codice = CURLE_OK;
    QString erroreCurl;
    QString rispostaServer;
    bool stallo = false;
    bool interrotto = false;
    bool scaduto = false;
    bool nonRisponde = false; // connected or not, the server never said a word in time
    int rifiuto = 0;          // the server's refusal (4xx, 5xx), 0 when none
    QString statoEsteso;      // its enhanced status code, when it gave one
    InvioEmail::Fase fase = InvioEmail::Fase::Collegamento;
    QString indirizzo;
    // The whole message was given to libcurl. That does not say that the server took it;
    // InvioEmail::Incerta weighs it together with the step reached.
    bool messaggioTutto = false;
};

// Copies the smaller of the room in the buffer and what is left of the message. Once all is read n
// is 0, which tells libcurl that the message is complete.
size_t leggiMessaggio(char *buffer, size_t dimensione, size_t quanti, void *dati)
{
    auto *t = static_cast<Trasferimento *>(dati);
    const QByteArray &m = t->richiesta->messaggio;
    const size_t n = std::min<size_t>(dimensione * quanti, static_cast<size_t>(m.size() - t->letti));
    memcpy(buffer, m.constData() + t->letti, n);
    t->letti += static_cast<qsizetype>(n);
    // The closing call with nothing to read does not count as movement, so waiting for the
    // server's final reply runs against the stall limit.
    if (n > 0)
        t->ultimoMovimento = Orologio::now();
    return n;
}

// The server's reply lines (libcurl hands them over as headers).
size_t rigaServer(char *buffer, size_t dimensione, size_t quanti, void *dati)
{
    auto *t = static_cast<Trasferimento *>(dati);
    const size_t n = dimensione * quanti;
    const QByteArray riga = QByteArray(buffer, static_cast<qsizetype>(n)).trimmed();
    if (!riga.isEmpty())
        t->ultimaRisposta = riga.left(500);
    t->ultimoMovimento = Orologio::now();
    // A reply is told by its code, never by its words.
    const bool codice = riga.size() >= 3 && std::all_of(riga.cbegin(), riga.cbegin() + 3, [](char c) {
        return c >= '0' && c <= '9';
    });
    // A line that does not begin with three digits counts as 0 and changes neither the step nor
    // the refusal.
    const int numero = codice ? riga.left(3).toInt() : 0;
    // 354 is the server's go-ahead after DATA. From here on the message is on its way, and a
    // failure may leave its fate unknown.
    if (numero == 354) {
        t->fase = InvioEmail::Fase::Messaggio;
    } else if (numero >= 400 && t->rifiuto == 0) {
        // The first refusal is the one kept, with the step and address of that moment. Later
        // replies, such as the one to QUIT, must not take its place, because the advice to the
        // user rests on it.
        t->rifiuto = numero;
        t->rigaRifiuto = riga.left(500);
        t->faseRifiuto = t->fase;
        t->indirizzoRifiutato = t->indirizzo;
    }
    return n;
}

// The commands libcurl sends (it hands them to the debug function): only their verb, and the
// address of MAIL and RCPT, are kept; what follows AUTH (the credentials) is never looked at.
int comandoInviato(CURL *, curl_infotype tipo, char *dati, size_t quanti, void *utente)
{
    // The debug function is also given libcurl's own notes, the replies and the message data; only
    // the outgoing commands count here.
    if (tipo != CURLINFO_HEADER_OUT)
        return 0;
    auto *t = static_cast<Trasferimento *>(utente);
    const QByteArray riga(dati, static_cast<qsizetype>(std::min<size_t>(quanti, 600)));
    // Takes the leading letters, eight at most, which is the length of STARTTLS, the longest verb
    // compared below. A line with another verb leaves the step as it was.
    qsizetype fine = 0;
    while (fine < riga.size() && fine < 8 && std::isalpha(static_cast<unsigned char>(riga[fine])))
        ++fine;
    const QByteArray verbo = riga.left(fine).toUpper();
    using F = InvioEmail::Fase;
    // The text between the first "<" and the ">" after it: from "RCPT TO:<a@b> X" it takes "a@b".
    // Without both brackets the result is empty.
    const auto indirizzo = [&] {
        const qsizetype a = riga.indexOf('<'), b = riga.indexOf('>', a + 1);
        return a >= 0 && b > a ? riga.mid(a + 1, b - a - 1) : QByteArray();
    };
    if (verbo == "EHLO" || verbo == "HELO") {
        t->fase = F::Saluto;
    } else if (verbo == "STARTTLS") {
        t->fase = F::Tls;
    } else if (verbo == "AUTH") {
        t->fase = F::Login;
    } else if (verbo == "MAIL") {
        t->fase = F::Mittente;
        t->indirizzo = indirizzo();
    } else if (verbo == "RCPT") {
        t->fase = F::Destinatario;
        t->indirizzo = indirizzo();
    } else if (verbo == "DATA") {
        t->fase = F::Dati;
        // From DATA on a refusal concerns the message, so the last recipient must not be named in
        // it.
        t->indirizzo.clear();
    }
    return 0;
}

// libcurl calls this while it waits too (the final reply after DATA included): the only place
// where a stop request or a stalled server can end every phase of the transfer.
int avanzamento(void *dati, curl_off_t, curl_off_t giu, curl_off_t, curl_off_t su)
{
    auto *t = static_cast<Trasferimento *>(dati);
    const auto ora = Orologio::now();
    // Bytes in either direction count as movement, so a slow but steady transfer does not stall;
    // it can still run into the total limit.
    if (giu + su != t->ultimiByte) {
        t->ultimiByte = giu + su;
        t->ultimoMovimento = ora;
    }
    // The order decides which reason is reported when several hold: the user's stop first, then a
    // server that never spoke, then a stall, then the total time. The first limit covers
    // connecting, TLS and the greeting together, for as long as no reply line has come. A limit of
    // zero or less counts as 1 ms.
    if (*t->ferma)
        t->interrotto = true;
    else if (t->ultimaRisposta.isEmpty() &&
             ora - t->inizio > std::chrono::milliseconds(std::max(1, t->richiesta->tempi.connessioneMs)))
        // Connected, or in TLS, without a greeting: as good as no server there.
        t->nonRisponde = true;
    else if (ora - t->ultimoMovimento > std::chrono::milliseconds(std::max(1, t->richiesta->tempi.stalloMs)))
        t->stallo = true;
    else if (ora - t->inizio > std::chrono::milliseconds(std::max(1, t->richiesta->tempi.totaleMs)))
        t->scaduto = true;
    else
        return 0;
    // After an abort libcurl says QUIT and waits for the answer of a server that may never
    // give one: with the socket's reading side shut that wait ends at once.
    if (t->presa != CURL_SOCKET_BAD)
        ::shutdown(t->presa, SHUT_RD);
    // Any value but 0 makes libcurl end the transfer with CURLE_ABORTED_BY_CALLBACK, the code that
    // trasferisci looks for before it reads the four flags.
    return 1;
}

// libcurl calls this between creating a socket and connecting it, so avanzamento has the socket to
// shut from the first wait on.
int presaAperta(void *dati, curl_socket_t presa, curlsocktype)
{
    static_cast<Trasferimento *>(dati)->presa = presa;
    return CURL_SOCKOPT_OK;
}

// Runs one complete SMTP dialogue and blocks until it is over. It touches no window and no print
// object, because it runs on the worker thread; ferma is its one input from outside while it runs.
Risposta trasferisci(const Richiesta &r, const std::atomic<bool> &ferma)
{
    Risposta esito;
    Trasferimento t;
    t.richiesta = &r;
    t.ferma = &ferma;
    // libcurl writes its detailed error here during the transfer, so the buffer has to outlive the
    // easy handle.
    char erroreCurl[CURL_ERROR_SIZE] = {0};
    CURL *h = curl_easy_init();
    CURLM *m = curl_multi_init();
    curl_slist *destinatari = nullptr;
    // One handle may exist without the other, so each is released on its own.
    if (!h || !m) {
        esito.codice = CURLE_FAILED_INIT;
        esito.erroreCurl = QString::fromUtf8(curl_easy_strerror(esito.codice));
        if (h)
            curl_easy_cleanup(h);
        if (m)
            curl_multi_cleanup(m);
        return esito;
    }
    // The envelope wants each address in angle brackets. curl_slist_append copies the text, so the
    // temporary may go.
    for (const QByteArray &d : r.destinatari)
        destinatari = curl_slist_append(destinatari, ("<" + d + ">").constData());

    // The debug function sees the commands: which step a refusal answered.
    curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
    // libcurl calls this function only with CURLOPT_VERBOSE on; without a function of ours the
    // same setting would print the whole dialogue to the error output.
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, comandoInviato);
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, &t);
    // Keeps libcurl from using signals for its timeouts, which would act on the whole process and
    // not on this thread alone.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, erroreCurl);
    curl_easy_setopt(h, CURLOPT_URL, r.url.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(h, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    // 2 asks that the certificate carry the name of the server being called.
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!r.fileCa.isEmpty()) {
        // Only the CA file named: not the system's folder of authorities as well.
        curl_easy_setopt(h, CURLOPT_CAINFO, r.fileCa.constData());
        curl_easy_setopt(h, CURLOPT_CAPATH, nullptr);
    }
    curl_easy_setopt(h, CURLOPT_USERNAME, r.utente.constData());
    curl_easy_setopt(h, CURLOPT_PASSWORD, r.password.constData());
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, ("<" + r.mittente + ">").constData());
    // libcurl copies its text options but keeps just the pointer to this list, so the list must
    // live until the easy handle is gone.
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, destinatari);
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_READFUNCTION, leggiMessaggio);
    curl_easy_setopt(h, CURLOPT_READDATA, &t);
    curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(r.messaggio.size()));
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, rigaServer);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &t);
    curl_easy_setopt(h, CURLOPT_SOCKOPTFUNCTION, presaAperta);
    curl_easy_setopt(h, CURLOPT_SOCKOPTDATA, &t);
    // The progress callback is off by default. Without this line neither the stop request nor our
    // own limits would be looked at.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, avanzamento);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &t);
    // libcurl reads a 0 here as its own long default, hence the minimum of 1 ms.
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max(1, r.tempi.connessioneMs)));
    // The whole time is watched by the progress callback; libcurl's own limit only backs it up.
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(std::max(1, r.tempi.totaleMs)) + 5000L);
    // This option counts in seconds, so the total is rounded up: 1500 ms gives (1500 + 999) / 1000
    // = 2.
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT, static_cast<long>(std::max(1, (r.tempi.totaleMs + 999) / 1000)));
    curl_multi_add_handle(m, h);

    // Run to the end: a transfer taken out of the multi handle half way would wait for the
    // server's last reply. A stop or a stall ends it through the progress callback.
    int attivi = 1;
    while (curl_multi_perform(m, &attivi) == CURLM_OK && attivi > 0)
        curl_multi_poll(m, nullptr, 0, 20, nullptr);
    int restanti = 0;
    // Stands if the loop ends without a completion message for this handle, so that a broken run
    // cannot pass for a success.
    esito.codice = CURLE_RECV_ERROR;
    while (CURLMsg *msg = curl_multi_info_read(m, &restanti))
        if (msg->msg == CURLMSG_DONE && msg->easy_handle == h)
            esito.codice = msg->data.result;
    // A flag counts only together with the abort code. If the final reply arrives just as the user
    // presses stop, the transfer may still end with CURLE_OK, and then the email was sent.
    esito.interrotto = esito.codice == CURLE_ABORTED_BY_CALLBACK && t.interrotto;
    esito.stallo = esito.codice == CURLE_ABORTED_BY_CALLBACK && t.stallo;
    esito.nonRisponde = esito.codice == CURLE_ABORTED_BY_CALLBACK && t.nonRisponde;
    // Our total limit takes the code of libcurl's own timeout, so the two read the same to
    // MotivoGuasto.
    if (esito.codice == CURLE_ABORTED_BY_CALLBACK && t.scaduto)
        esito.codice = CURLE_OPERATION_TIMEDOUT;
    if (esito.codice != CURLE_OK) {
        esito.erroreCurl = QString::fromUtf8(curl_easy_strerror(esito.codice));
        const QString dettaglio = QString::fromUtf8(erroreCurl).trimmed();
        if (!dettaglio.isEmpty() && dettaglio != esito.erroreCurl)
            esito.erroreCurl += QStringLiteral(" (") + dettaglio + u')';
    }
    esito.rispostaServer = QString::fromUtf8(t.ultimaRisposta);
    esito.messaggioTutto = t.letti == r.messaggio.size();
    // With a refusal, the step and address are those noted when it came, not those the dialogue
    // reached afterwards.
    if (t.rifiuto != 0) {
        esito.rifiuto = t.rifiuto;
        esito.fase = t.faseRifiuto;
        esito.indirizzo = QString::fromUtf8(t.indirizzoRifiutato);
        // RFC 3463: class.subject.detail after the reply code.
        static const QRegularExpression esteso(QStringLiteral(R"(^\d{3}[ -]([245]\.\d{1,3}\.\d{1,3})\b)"));
        // "550 5.1.1 No such user" gives "5.1.1"; "550 No such user" gives none, and tipoRifiuto
        // then goes by the reply code.
        const QRegularExpressionMatch m = esteso.match(QString::fromLatin1(t.rigaRifiuto));
        if (m.hasMatch())
            esito.statoEsteso = m.captured(1);
        // When the last line is not the refusal itself, both are kept: the refusal first, then " /
        // " and the last line.
        if (!esito.rispostaServer.startsWith(QString::fromLatin1(t.rigaRifiuto)))
            esito.rispostaServer = QString::fromUtf8(t.rigaRifiuto) + QStringLiteral(" / ") + esito.rispostaServer;
    } else {
        esito.fase = t.fase;
        esito.indirizzo = QString::fromUtf8(t.indirizzo);
    }
    // The easy handle leaves the multi handle before either is cleaned up, and the recipient list,
    // which the easy handle points to, is freed last.
    curl_multi_remove_handle(m, h);
    curl_easy_cleanup(h);
    curl_multi_cleanup(m);
    curl_slist_free_all(destinatari);
    return esito;
}

// One try on the worker thread; the window thread waits in an event loop, watching the print's
// stop request (its button takes clicks meanwhile). A command of the menu or a window's close
// that comes meanwhile waits for the try to be over.
Risposta trasferisciInAttesa(const Richiesta &r, Stampa &stampa)
{
    // libcurl's global setup must be done before any handle exists; the flag makes it happen once
    // per process, at the first send.
    static std::once_flag inizio;
    std::call_once(inizio, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    std::atomic<bool> ferma{false};
    Risposta esito;
    const EventiInAttesa::Attesa inAttesa(EventiInAttesa::ConTasti);
    QEventLoop attesa;
    std::thread lavoro([&] {
        esito = trasferisci(r, ferma);
        // The quit is queued to the waiting thread. If the worker ends before exec() has begun,
        // the request waits in the queue and ends the loop as soon as it runs; a direct quit() at
        // that moment would be lost.
        QMetaObject::invokeMethod(&attesa, [&attesa] { attesa.quit(); }, Qt::QueuedConnection);
    });
    // Looks at the print object every 20 ms on the waiting thread, so the worker never touches it;
    // the atomic flag carries the request across.
    QTimer sorveglia;
    sorveglia.setInterval(20);
    QObject::connect(&sorveglia, &QTimer::timeout, &attesa, [&] {
        if (stampa.Interrotta())
            ferma = true;
    });
    sorveglia.start();
    attesa.exec();
    ferma = true; // the loop may have ended for another reason: the transfer ends with it
    // The worker holds references to esito, ferma and attesa, so it must have ended before they go
    // out of scope. The join also makes its writes to esito visible here.
    lavoro.join();
    return esito;
}

// o must not be null; InviaPdf checks it before the first call.
QString opzione(const OpzSta *o, const char *nome) { return o->LeggiOpz(QLatin1String(nome)).toString(); }

// Whatever a text says, no password used for the send shows in it.
QString senzaPassword(QString testo, const QStringList &password)
{
    // A password of one or two characters would star out pieces of ordinary words, and an empty
    // one would match everywhere, hence the minimum of three.
    for (const QString &p : password)
        if (p.size() >= 3)
            testo.replace(p, QStringLiteral("***"));
    return testo;
}

// A server name or address as it may stand in the URL: nothing that changes what the URL says.
bool serverValido(const QString &server)
{
    // Accepts names such as smtp.example, IPv4 numbers, and an IPv6 address in square brackets. A
    // slash, an "@", a blank or a colon outside the brackets makes it fail, so the port has to
    // come from its own option.
    static const QRegularExpression re(QStringLiteral(R"(^([A-Za-z0-9]([A-Za-z0-9._-]*[A-Za-z0-9])?|\[[0-9A-Fa-f:.]+\])$)"));
    return re.match(server).hasMatch();
}

void scriviLog(const QString &file, const QString &oggetto, const QString &nome, const QStringList &destinatari,
               const InvioEmail::Esito &esito, const QStringList &password)
{
    const QString percorso = file.trimmed();
    // A Windows-form path names no file here.
    if (percorso.isEmpty() || (percorso.size() >= 2 && percorso[1] == u':') || percorso.startsWith(u'\\'))
        return;
    // Tabs and line ends turn into blanks before senzaControlli runs, which would delete them and
    // join the words on either side. Each send thus stays one line with five fields parted by
    // tabs.
    auto campo = [&](const QString &t) {
        QString r = t;
        r.replace(u'\t', u' ').replace(u'\r', u' ').replace(u'\n', u' ');
        return senzaPassword(senzaControlli(r), password);
    };
    const QString riga = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + u'\t' +
                         campo(oggetto) + u'\t' + campo(nome) + u'\t' + campo(destinatari.join(u';')) + u'\t' +
                         (esito.inviata ? QStringLiteral("Inviata")
                         : (esito.incerta ? QStringLiteral("Non confermata: ") : QStringLiteral("Non inviata: ")) +
                                               campo(esito.motivo)) +
                         u'\n';
    // Never through a link: a log name that is one gets no line.
    QFile f;
    // A log that cannot be opened costs the line and nothing else; the outcome of the send is not
    // touched.
    if (FileConsegna::ApriInAggiunta(f, percorso))
        f.write(riga.toUtf8());
}

} // namespace

bool InvioEmail::Incerta(const Guasto &g)
{
    // All three must hold. A refusal settles that the email was not taken; before 354 nothing of
    // it was sent; and half a message lacks the end mark without which the server cannot accept
    // it. Only a whole message with no verdict leaves the question open.
    return g.codiceSmtp == 0 && g.fase == Fase::Messaggio && g.messaggioTutto;
}

namespace {

// A lost connection, by libcurl's code: the link broke, or nothing more came, while the
// dialogue was under way.
bool collegamentoPerso(const InvioEmail::Guasto &g)
{
    switch (g.codice) {
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
        return true;
    // Silence is a lost connection only if the server had spoken before; otherwise MotivoGuasto
    // goes on to say that the server does not answer.
    case CURLE_OPERATION_TIMEDOUT:
    case InvioEmail::ErrStallo:
        return g.risposto;
    default:
        return false;
    }
}

// The kinds of refusal that call for different advice to the user. Altro is what the codes do not
// settle, and leads to the general sentence.
enum class Rifiuto { Momentaneo, Mittente, Destinatario, CasellaPiena, Dimensione, Regole, Altro };

// What a refusal is about, by its reply code, its enhanced status code and the step it answered.
Rifiuto tipoRifiuto(const InvioEmail::Guasto &g)
{
    using F = InvioEmail::Fase;
    // Any 4xx is temporary whatever its step or enhanced code, so it is settled first: 451 / 100
    // is 4.
    if (g.codiceSmtp / 100 == 4)
        return Rifiuto::Momentaneo;
    // The enhanced code comes before the reply code because it is more precise: "550 5.7.1" in
    // answer to RCPT is a matter of rules, while a bare 550 there means the recipient.
    const QString &e = g.statoEsteso;
    if (e.startsWith(QLatin1String("5.7.")))
        return Rifiuto::Regole;
    if (e == u"5.3.4" || e == u"5.2.3")
        return Rifiuto::Dimensione;
    if (e == u"5.2.2")
        return Rifiuto::CasellaPiena;
    if (e == u"5.1.7" || e == u"5.1.8")
        return Rifiuto::Mittente;
    // The sender codes 5.1.7 and 5.1.8 were taken just above. The rest of the 5.1 group speaks of
    // an address without saying whose, so the step decides.
    if (e.startsWith(QLatin1String("5.1.")))
        return g.fase == F::Mittente ? Rifiuto::Mittente : Rifiuto::Destinatario;
    switch (g.codiceSmtp) {
    case 552:
        // 552 in answer to RCPT concerns that mailbox; later in the dialogue it concerns the size
        // of the message.
        return g.fase == F::Destinatario ? Rifiuto::CasellaPiena : Rifiuto::Dimensione;
    case 554:
        return Rifiuto::Regole;
    case 550:
    case 551:
    case 553:
    case 501:
        if (g.fase == F::Mittente)
            return Rifiuto::Mittente;
        if (g.fase == F::Destinatario)
            return Rifiuto::Destinatario;
        // A bare 550 after the message was sent is a verdict on its content or sender, so it goes
        // with the rules. The other codes here, or a 550 at another step, stay general.
        return g.codiceSmtp == 550 && g.fase == F::Messaggio ? Rifiuto::Regole : Rifiuto::Altro;
    default:
        return Rifiuto::Altro;
    }
}

} // namespace

QString InvioEmail::MotivoGuasto(const Guasto &g, const QString &server, int porta, bool implicito,
                                 const QString &login)
{
    // Without a port of its own the sentence names the one the scheme implies: 465 for TLS from
    // the start, otherwise 25.
    const QString dove = QStringLiteral("%1 (porta %2)").arg(server).arg(porta > 0 ? porta : implicito ? 465 : 25);
    const QString parametri = QStringLiteral("nei parametri PDF/Email");
    const QString nonConsegnata = QStringLiteral("l'email non è stata consegnata.");
    // The checks run from the most certain to the least: libcurl codes with one clear cause, then
    // a refusal by the server, then a lost connection, then silence, then the general sentence. A
    // new code has to be placed with this order in mind.
    switch (g.codice) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("Il server di posta %1 non è stato trovato: controllare il nome del server SMTP %2 e "
                              "che il computer sia collegato alla rete.")
            .arg(server, parametri);
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("Il server di posta %1 non accetta il collegamento: controllare il server SMTP e la porta "
                              "%2 e che il computer sia collegato alla rete.")
            .arg(dove, parametri);
    case CURLE_LOGIN_DENIED:
        // All the texts go in through one arg() call, so a "%3" inside a login is not taken for a
        // place to fill.
        return QStringLiteral("Il server di posta %1 ha rifiutato login o password (login \"%2\"): controllare login "
                              "e password %3.")
            .arg(dove, login, parametri);
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_ISSUER_ERROR:
        return QStringLiteral("Il certificato del server di posta %1 non è verificabile: l'email non è partita. "
                              "Controllare il nome del server SMTP %2 e il file dei certificati (EmailFileCA).")
            .arg(dove, parametri);
    case CURLE_USE_SSL_FAILED:
    case CURLE_SSL_CONNECT_ERROR:
        return QStringLiteral("Il collegamento protetto con il server di posta %1 non è riuscito: l'email non parte "
                              "senza. Controllare la porta e l'opzione SSL %2.")
            .arg(dove, parametri);
    default:
        break;
    }

    // A refusal: the server answered, and said no.
    if (g.codiceSmtp >= 400 && g.fase != Fase::Login) {
        // Refusals during the login are left out here, because a wrong login or password is
        // reported through CURLE_LOGIN_DENIED above.
        const QString risposta = QStringLiteral("risposta %1").arg(g.codiceSmtp) +
                                 (g.statoEsteso.isEmpty() ? QString() : u' ' + g.statoEsteso);
        const QString indirizzo = g.indirizzo.isEmpty() ? QString() : u' ' + g.indirizzo;
        switch (tipoRifiuto(g)) {
        case Rifiuto::Momentaneo:
            return QStringLiteral("Il server di posta %1 ha rimandato l'email per un problema momentaneo (%2): %3 "
                                  "Inviarla di nuovo fra qualche minuto; se si ripete, sentire chi gestisce il server "
                                  "di posta.")
                .arg(dove, risposta, nonConsegnata);
        case Rifiuto::Mittente:
            return QStringLiteral("Il server di posta %1 ha rifiutato l'indirizzo del mittente%2 (%3): %4 Correggere "
                                  "l'indirizzo del mittente %5 (deve essere uno che il login \"%6\" può usare), poi "
                                  "inviarla di nuovo.")
                .arg(dove, indirizzo, risposta, nonConsegnata, parametri, login);
        case Rifiuto::Destinatario:
            return QStringLiteral("Il server di posta %1 ha rifiutato l'indirizzo del destinatario%2 (%3): %4 "
                                  "Correggere l'indirizzo del destinatario (quello del cliente, o il destinatario %5), "
                                  "poi inviarla di nuovo.")
                .arg(dove, indirizzo, risposta, nonConsegnata, parametri);
        case Rifiuto::CasellaPiena:
            return QStringLiteral("Il server di posta %1 dice che la casella del destinatario%2 è piena (%3): %4 "
                                  "Avvisare il destinatario e inviarla di nuovo più tardi.")
                .arg(dove, indirizzo, risposta, nonConsegnata);
        case Rifiuto::Dimensione:
            // The size is rounded up to whole KB: 1025 bytes give (1025 + 1023) / 1024 = 2. It is
            // that of the whole message, in which base64 makes the PDF about a third larger.
            return QStringLiteral("Il server di posta %1 ha rifiutato l'email perché troppo grande (%2; l'email con il "
                                  "PDF è di %3 KB): %4 Ridurre la stampa (meno pagine o immagini) o chiedere a chi "
                                  "gestisce il server di posta di alzare il limite, poi inviarla di nuovo.")
                .arg(dove, risposta, QString::number((g.byte + 1023) / 1024), nonConsegnata);
        case Rifiuto::Regole:
            return QStringLiteral("Il server di posta %1 ha rifiutato l'email per le sue regole (%2): %3 Controllare "
                                  "che l'indirizzo del mittente %4 sia uno che il login \"%5\" può usare; se lo è, "
                                  "chiedere a chi gestisce il server di posta perché la rifiuta.")
                .arg(dove, risposta, nonConsegnata, parametri, login);
        case Rifiuto::Altro:
            break;
        }
        // Reached by Rifiuto::Altro alone; the other kinds have returned.
        return QStringLiteral("Il server di posta %1 non ha accettato l'email (%2): %3 Controllare %4 il server, la "
                              "porta, l'indirizzo del mittente e quello del destinatario, poi riprovare.")
            .arg(dove, risposta, nonConsegnata, parametri);
    }

    // A lost connection: what became of the message is what the dialogue had reached.
    if (collegamentoPerso(g)) {
        // First what happened, then what it means for the email. The two timeouts come first, as
        // they have sentences of their own whatever the step; the broken links are then told apart
        // by how far the dialogue had come.
        QString fatto;
        if (g.codice == ErrStallo)
            fatto = QStringLiteral("Nessun dato scambiato con il server SMTP %1 per troppo tempo").arg(dove);
        else if (g.codice == CURLE_OPERATION_TIMEDOUT)
            fatto = QStringLiteral("Il server di posta %1 ha smesso di rispondere durante l'invio").arg(dove);
        else if (!g.risposto)
            fatto = QStringLiteral("Il server di posta %1 ha chiuso il collegamento prima di rispondere").arg(dove);
        else if (Incerta(g))
            fatto = QStringLiteral("Il collegamento con il server di posta %1 si è interrotto dopo l'invio "
                                   "dell'email, prima che il server ne confermasse l'arrivo")
                        .arg(dove);
        else if (g.fase == Fase::Messaggio)
            fatto = QStringLiteral("Il collegamento con il server di posta %1 si è interrotto a metà dell'invio "
                                   "dell'email")
                        .arg(dove);
        else
            fatto = QStringLiteral("Il collegamento con il server di posta %1 si è interrotto prima dell'invio "
                                   "dell'email")
                        .arg(dove);
        // The one case that must not say the email was not delivered: sending it again at once
        // could deliver it twice, so the user is told to ask the recipient first.
        if (Incerta(g))
            return fatto + QStringLiteral(": l'email potrebbe essere arrivata oppure no. Prima di inviarla di nuovo "
                                          "chiedere al destinatario se l'ha ricevuta; se no, controllare il "
                                          "collegamento alla rete e il server di posta, poi inviarla di nuovo.");
        return fatto + QStringLiteral(": ") + nonConsegnata +
               (g.risposto ? QStringLiteral(" Controllare il collegamento alla rete e il server di posta, poi "
                                            "inviarla di nuovo.")
                           : QStringLiteral(" Controllare il server SMTP, la porta e l'opzione SSL %1 e il "
                                            "collegamento alla rete, poi inviarla di nuovo.")
                                 .arg(parametri));
    }

    // A timeout gets here only when the server never spoke; with an answer it was dealt with above
    // as a lost connection.
    if (g.codice == CURLE_OPERATION_TIMEDOUT || g.codice == ErrNonRisponde)
        return QStringLiteral("Il server di posta %1 non risponde: controllare il server SMTP e la porta %2, che "
                              "il computer sia collegato alla rete e, se usa SSL, l'opzione SSL.")
            .arg(dove, parametri);
    return QStringLiteral("Il server di posta %1 non ha accettato l'email: controllare %2 il server, la porta, "
                          "l'indirizzo del mittente e quello del destinatario, poi riprovare.")
        .arg(dove, parametri);
}

void InvioEmail::TempiSet(const Tempi &tempi) { gTempi = tempi; }
InvioEmail::Tempi InvioEmail::TempiAttuali() { return gTempi; }

bool InvioEmail::IndirizzoValido(const QString &indirizzo)
{
    // Longer ones do not fit an SMTP path (RFC 5321: 256 with the angle brackets).
    if (indirizzo.size() > IndirizzoMassimo || indirizzo.count(u'@') != 1)
        return false;
    // Exactly one "@" is certain at this point, so this finds the one that must have text on both
    // sides. An empty address has already failed the count.
    const qsizetype chiocciola = indirizzo.indexOf(u'@');
    if (chiocciola == 0 || chiocciola == indirizzo.size() - 1)
        return false;
    // Addresses go unescaped between angle brackets, into the headers and the SMTP commands alike.
    // Blanks, control characters, anything beyond ASCII, and the brackets, separators and quotes
    // that have a meaning there are therefore refused.
    for (const QChar c : indirizzo) {
        const char16_t u = c.unicode();
        if (u <= 0x20 || u >= 0x7f || u == u'<' || u == u'>' || u == u',' || u == u';' || u == u'"')
            return false;
    }
    return true;
}

QStringList InvioEmail::DividiIndirizzi(const QString &lista)
{
    static const QRegularExpression separatori(QStringLiteral("[;,]"));
    // Empty entries are skipped, while order and repetitions are kept: "a@b; ,c@d" gives two
    // addresses. None is checked here; Componi does that.
    QStringList r;
    for (const QString &p : lista.split(separatori))
        if (!p.trimmed().isEmpty())
            r << p.trimmed();
    return r;
}

InvioEmail::Indirizzo InvioEmail::LeggiIndirizzo(const QString &testo, const QString &nomePredefinito)
{
    const QString t = testo.trimmed();
    // Takes the last "<", so a name may hold one itself. From "Ditta <a@b>" (11 characters,
    // bracket at 6) the address is the 11 - 6 - 2 = 3 characters after the bracket. With brackets
    // present the name is the one written, even if empty; the default serves for a bare address.
    // Nothing is validated here.
    const qsizetype apre = t.lastIndexOf(u'<');
    if (t.endsWith(u'>') && apre >= 0) {
        QString nome = t.left(apre).trimmed();
        if (nome.size() >= 2 && nome.startsWith(u'"') && nome.endsWith(u'"'))
            nome = nome.mid(1, nome.size() - 2);
        return {nome, t.mid(apre + 1, t.size() - apre - 2).trimmed()};
    }
    return {nomePredefinito, t};
}

QByteArray InvioEmail::Intestazione(const QByteArray &campo, const QString &testo)
{
    const QString t = senzaControlli(testo);
    if (testoSemplice(t)) {
        // The words are the places where piega may fold, and they are joined again with one blank,
        // so a run of blanks shrinks to one. An empty text leaves the field name alone on its
        // line.
        QList<QByteArray> pezzi;
        for (const QString &parola : t.split(u' ', Qt::SkipEmptyParts))
            pezzi << parola.toLatin1();
        // A word too long for a line makes the whole text encoded words, which split it.
        if (std::all_of(pezzi.cbegin(), pezzi.cend(), [](const QByteArray &p) { return p.size() <= PezzoMassimo; }))
            return piega(campo, pezzi);
    }
    return piega(campo, paroleCodificate(t));
}

QByteArray InvioEmail::IntestazioneIndirizzi(const QByteArray &campo, const QList<Indirizzo> &indirizzi)
{
    QList<QByteArray> pezzi;
    for (qsizetype i = 0; i < indirizzi.size(); ++i) {
        // Only the first address carries a name; the others stand bare.
        if (i == 0)
            pezzi << frase(indirizzi[i].nome);
        QByteArray a = "<" + indirizzi[i].indirizzo.toLatin1() + ">";
        // The comma belongs to the address before it, so folding cannot put it at the start of a
        // line.
        if (i + 1 < indirizzi.size())
            a += ',';
        pezzi << a;
    }
    return piega(campo, pezzi);
}

QByteArray InvioEmail::QuotedPrintable(const QByteArray &testo)
{
    static const char esad[] = "0123456789ABCDEF";
    QByteArray r;
    const QList<QByteArray> righe = testo.split('\n');
    for (qsizetype n = 0; n < righe.size(); ++n) {
        QByteArray riga = righe[n];
        // With LF as the separator a line may still end in CR. It is dropped here and CR LF is
        // written below, so either kind of line end gives the same result.
        if (riga.endsWith('\r'))
            riga.chop(1);
        QByteArray uscita;
        qsizetype lunghezza = 0;
        for (qsizetype i = 0; i < riga.size(); ++i) {
            const auto c = static_cast<unsigned char>(riga[i]);
            const bool ultimo = i + 1 == riga.size();
            QByteArray pezzo;
            // Printable characters stand for themselves except "=", which opens a code and becomes
            // "=3D". A blank or tab that ends a line is coded too ("=20", "=09"), since mail
            // servers may strip trailing blanks.
            if ((c >= 33 && c <= 126 && c != '=') || ((c == ' ' || c == '\t') && !ultimo))
                pezzo = QByteArray(1, static_cast<char>(c));
            else
                pezzo = QByteArray("=") + esad[c >> 4] + esad[c & 15];
            // Breaking at 75 leaves room for the "=" of the soft break within the 76 allowed. The
            // check comes before the piece is added, so a code such as "=C3" is never cut in two.
            if (lunghezza + pezzo.size() > 75) {
                uscita += "=\r\n";
                lunghezza = 0;
            }
            uscita += pezzo;
            lunghezza += pezzo.size();
        }
        r += uscita;
        // The last line gets no line end of its own; Componi adds the one that must stand before
        // the boundary.
        if (n + 1 < righe.size())
            r += "\r\n";
    }
    return r;
}

QByteArray InvioEmail::DataRfc5322(const QDateTime &quando)
{
    // The C locale gives the English day and month names that the format requires, whatever
    // language the system uses.
    const QLocale c = QLocale::c();
    // The offset in minutes, its sign written apart from its digits: 3600 seconds give "+0100",
    // and -12600 give -210 minutes, written "-0330".
    const int scarto = quando.offsetFromUtc() / 60;
    const int assoluto = std::abs(scarto);
    return (c.toString(quando, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss ")) + (scarto < 0 ? u'-' : u'+') +
            QStringLiteral("%1%2").arg(assoluto / 60, 2, 10, QChar(u'0')).arg(assoluto % 60, 2, 10, QChar(u'0')))
        .toLatin1();
}

QString InvioEmail::RisolviImmagine(const QString &src, const QString &cartella, QString *errore)
{
    // Two failures are kept apart for the user: a source that lies outside the image folder or is
    // not a local file, and one that would lie inside but does not exist. Both return an empty
    // path, which stops Componi.
    const auto fuori = [&] {
        if (errore)
            *errore = QStringLiteral("Immagine fuori dalla cartella immagini email: ") + src;
        return QString();
    };
    QString percorso = src.trimmed();
    // No file name holds a NUL: such a path names no file and never reaches the file system.
    const auto nulla = [&] {
        if (errore)
            *errore = QStringLiteral("Immagine non trovata: ") + src;
        return QString();
    };
    if (percorso.contains(QChar(0)) || cartella.contains(QChar(0)))
        return nulla();
    // A file: address becomes a plain path, and percent codes are decoded on the way, which is why
    // the NUL check is repeated after it.
    if (percorso.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QUrl url(percorso);
        if (!url.isLocalFile())
            return fuori();
        percorso = url.toLocalFile();
        if (percorso.contains(QChar(0)))
            return nulla();
    } else if (percorso.contains(QLatin1String("://")) || percorso.startsWith(QLatin1String("cid:"), Qt::CaseInsensitive) ||
               percorso.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) {
        return fuori();
    }
    // Sources and folder may be written with backslashes; from here on the slash is the one
    // separator compared.
    percorso.replace(u'\\', u'/');
    QString base = cartella.trimmed();
    base.replace(u'\\', u'/');
    // The folder with its links resolved. It is empty when the folder does not exist, and then no
    // image is accepted.
    const QString radice = base.isEmpty() ? QString() : QFileInfo(base).canonicalFilePath();
    if (radice.isEmpty() || percorso.isEmpty())
        return fuori();
    // A relative source starts from the image folder. Cleaning resolves ".." in the text, so
    // "a/../../x" is judged by where it leads.
    const QString pulito = QDir::cleanPath(QDir::isAbsolutePath(percorso) ? percorso : radice + u'/' + percorso);
    const QString vero = QFileInfo(pulito).canonicalFilePath();
    // The folder as written, its links not resolved. A missing file has no resolved path, so its
    // written path is compared with both forms; otherwise a folder reached through a link would
    // report a missing image as one outside.
    const QString scritta = QDir::cleanPath(QFileInfo(base).absoluteFilePath());
    // The slash is part of the comparison, so that "/img2/x" does not count as being under "/img".
    const auto sotto = [&](const QString &p) {
        return p.startsWith(radice + u'/') || p.startsWith(scritta + u'/') || (radice == u"/" && p.size() > 1);
    };
    if (vero.isEmpty()) {
        if (!sotto(pulito))
            return fuori();
        return nulla();
    }
    // The decision is made on the resolved path: a link inside the folder that leads out of it is
    // refused, and so is a folder named in place of a file.
    if (!vero.startsWith(radice + u'/') || !QFileInfo(vero).isFile())
        return fuori();
    return vero;
}

QByteArray InvioEmail::Componi(const DatiMessaggio &d, QString *errore)
{
    // Every failure leaves through here. The empty result is the sign InviaPdf looks for, as a
    // finished message is never empty.
    const auto sbagliato = [&](const QString &perche) {
        if (errore)
            *errore = perche;
        return QByteArray();
    };
    // The addresses are checked before any file is read, and everything below relies on it: they
    // are written as Latin-1 and put between angle brackets as they are.
    if (!IndirizzoValido(d.da.indirizzo))
        return sbagliato(QStringLiteral("Indirizzo email non valido: ") + d.da.indirizzo);
    if (!d.rispondiA.indirizzo.isEmpty() && !IndirizzoValido(d.rispondiA.indirizzo))
        return sbagliato(QStringLiteral("Indirizzo email non valido: ") + d.rispondiA.indirizzo);
    if (d.a.isEmpty())
        return sbagliato(QStringLiteral("Indirizzo email non valido: "));
    QList<Indirizzo> destinatari;
    for (const QString &a : d.a) {
        if (!IndirizzoValido(a))
            return sbagliato(QStringLiteral("Indirizzo email non valido: ") + a);
        // The name goes to the first recipient, while the list is still empty.
        destinatari << Indirizzo{destinatari.isEmpty() ? d.nomeA : QString(), a};
    }

    QFile pdf(d.filePdf);
    // Cleared so that a value left by an earlier call is not taken for the reason; if the open
    // fails without setting it, EIO stands in.
    errno = 0;
    if (!pdf.open(QIODevice::ReadOnly))
        return sbagliato(QStringLiteral("Impossibile leggere il file PDF ") + d.filePdf + QStringLiteral(": ") +
                         ErroriFile::Motivo(errno ? errno : EIO));
    const QByteArray datiPdf = pdf.readAll();

    const QString id = QString(d.idUnico).remove(u'-');
    const QByteArray dominio = d.da.indirizzo.section(u'@', 1).toLatin1();
    // "=_" cannot appear in the encoded parts: base64 uses no underscore, and in quoted-printable
    // an "=" is followed by two hex digits or a line end. The boundaries therefore cannot be
    // mistaken for content. The last letter tells the outer one from the inner.
    const QByteArray confineMisto = "=_" + id.left(24).toLatin1() + "_m";
    const QByteArray confineCorrelato = "=_" + id.left(24).toLatin1() + "_r";

    // The body: HTML when it holds a tag, its images as parts of their own.
    QString testo = sostituisciSegnaposto(d.testo, d.cartellaImmagini);
    const bool html = reTag().match(testo).hasMatch();
    struct Immagine {
        QString file;
        QByteArray cid;
    };
    QList<Immagine> immagini;
    if (html) {
        QString nuovo;
        qsizetype da = 0;
        auto it = reImmagine().globalMatch(testo);
        while (it.hasNext()) {
            const QRegularExpressionMatch mm = it.next();
            // Told by the start position, which is -1 for a group that took no part; an empty src
            // has a position but no text.
            const int gruppo = mm.capturedStart(3) >= 0 ? 3 : (mm.capturedStart(4) >= 0 ? 4 : 5);
            // In HTML an "&" of the path is written as "&amp;"; it is turned back before the file
            // is looked for.
            const QString src = mm.captured(gruppo).replace(QLatin1String("&amp;"), QLatin1String("&"));
            QString perche;
            const QString file = RisolviImmagine(src, d.cartellaImmagini, &perche);
            if (file.isEmpty())
                return sbagliato(perche);
            // An image used more than once is found again by its resolved path and shares one part
            // and one identifier.
            qsizetype n = 0;
            while (n < immagini.size() && immagini[n].file != file)
                ++n;
            if (n == immagini.size())
                immagini << Immagine{file, "img" + QByteArray::number(n + 1) + "." + id.left(24).toLatin1() + "@" + dominio};
            // Copies the text since the last image up to the start of the value, then writes the
            // reference in its place. The quotes lie outside the group, so they are copied with
            // the surrounding text.
            nuovo += testo.mid(da, mm.capturedStart(gruppo) - da) + QStringLiteral("cid:") +
                     QString::fromLatin1(immagini[n].cid);
            da = mm.capturedEnd(gruppo);
        }
        nuovo += testo.mid(da);
        testo = nuovo;
    }

    QByteArray m;
    m += IntestazioneIndirizzi("From", {d.da});
    if (!d.rispondiA.indirizzo.isEmpty())
        m += IntestazioneIndirizzi("Reply-To", {d.rispondiA});
    m += IntestazioneIndirizzi("To", destinatari);
    m += Intestazione("Subject", d.oggetto);
    m += "Date: " + DataRfc5322(d.data) + "\r\n";
    // The identifier is made once per composed message, so the tries after a refused login carry
    // the same one.
    m += piega("Message-ID", {"<" + id.toLatin1() + "@" + dominio + ">"});
    if (d.notifica)
        m += piega("Disposition-Notification-To", {"<" + d.da.indirizzo.toLatin1() + ">"});
    m += "MIME-Version: 1.0\r\n";
    m += "Content-Type: multipart/mixed; boundary=\"" + confineMisto + "\"\r\n\r\n";

    m += "--" + confineMisto + "\r\n";
    // Line ends are made uniform before the encoding, which works line by line on the UTF-8 bytes.
    const QByteArray corpo = QuotedPrintable(righeCrLf(testo).toUtf8()) + "\r\n";
    const QByteArray tipoCorpo = html ? "text/html" : "text/plain";
    // Without images the text is the first part of the message itself. With them, text and images
    // are wrapped in an inner multipart/related, which lets the cid: references find the images.
    if (immagini.isEmpty()) {
        m += "Content-Type: " + tipoCorpo + "; charset=UTF-8\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n" +
             corpo;
    } else {
        m += "Content-Type: multipart/related; boundary=\"" + confineCorrelato + "\"\r\n\r\n";
        m += "--" + confineCorrelato + "\r\n";
        m += "Content-Type: " + tipoCorpo + "; charset=UTF-8\r\nContent-Transfer-Encoding: quoted-printable\r\n\r\n" +
             corpo;
        const QMimeDatabase tipi;
        for (const Immagine &i : immagini) {
            QFile f(i.file);
            // The file was there when its path was resolved, but it is opened only now and may
            // have gone or be unreadable; the whole message is then given up.
            if (!f.open(QIODevice::ReadOnly))
                return sbagliato(QStringLiteral("Immagine non trovata: ") + i.file);
            m += "--" + confineCorrelato + "\r\n";
            m += parametriNome(QFileInfo(i.file).fileName(), "inline", tipi.mimeTypeForFile(i.file).name().toLatin1());
            // The identifier stands in angle brackets here and without them after cid: in the
            // text.
            m += "Content-Transfer-Encoding: base64\r\n" + piega("Content-ID", {"<" + i.cid + ">"}) + "\r\n";
            m += base64Righe(f.readAll());
        }
        m += "--" + confineCorrelato + "--\r\n";
    }
    m += "--" + confineMisto + "\r\n";
    // The recipient sees the file name alone, without its folder.
    m += parametriNome(QFileInfo(d.filePdf).fileName(), "attachment", "application/pdf");
    m += "Content-Transfer-Encoding: base64\r\n\r\n";
    m += base64Righe(datiPdf);
    m += "--" + confineMisto + "--\r\n";
    return m;
}

InvioEmail::Esito InvioEmail::InviaPdf(Stampa &stampa, const QString &filePdf)
{
    // Without options the default result goes back at once, with no log line and no message box.
    Esito esito;
    OpzSta *o = stampa.Opzioni();
    if (!o)
        return esito;
    QString login = opzione(o, "EmailLogin");
    QString password = opzione(o, "EmailPwd");
    // Gathers every password used in this send, so that one replaced after a refused login is
    // still masked in later texts.
    QStringList segreti{password};
    const QString server = opzione(o, "EmailServerSMTP").trimmed();
    const QString porta = opzione(o, "EmailNumPorta").trimmed();
    const QString fileCa = opzione(o, "EmailFileCA").trimmed();
    const QString centro = opzione(o, "EmailCentro");
    const QString listaA = opzione(o, "EmailTo");
    const QStringList destinatari = DividiIndirizzi(listaA);
    QString oggettoLog = opzione(o, "EmailLogTestoOgg");
    QString nomeLog = opzione(o, "EmailLogTestoName");
    // The log's own texts win; left empty, the subject and the recipient's name of the email take
    // their place.
    if (oggettoLog.isEmpty())
        oggettoLog = opzione(o, "EmailOggetto");
    if (nomeLog.isEmpty())
        nomeLog = opzione(o, "EmailToName");

    DatiMessaggio d;
    d.da = LeggiIndirizzo(opzione(o, "EmailInd"), centro);
    const QString replay = opzione(o, "EmailReplay").trimmed();
    if (!replay.isEmpty())
        d.rispondiA = LeggiIndirizzo(replay, centro);
    d.a = destinatari;
    d.nomeA = opzione(o, "EmailToName");
    d.oggetto = opzione(o, "EmailOggetto");
    d.testo = opzione(o, "EmailTesto");
    d.notifica = o->OpzAttiva(QStringLiteral("EmailFlagNotifica"));
    d.cartellaImmagini = stampa.LeggiPar(QStringLiteral("DirImgEmail")).toString();
    d.filePdf = filePdf;
    d.data = QDateTime::currentDateTime();
    d.idUnico = QUuid::createUuid().toString(QUuid::WithoutBraces);

    // Clears incerta as well, so a caller that wants it set must do so after this call. The number
    // of tries is left as it is.
    const auto fallisci = [&](long numero, const QString &perche, const QString &dettaglio = QString()) {
        esito.inviata = false;
        esito.incerta = false;
        esito.numero = numero;
        esito.motivo = senzaPassword(perche, segreti);
        esito.dettaglio = senzaPassword(dettaglio, segreti);
    };
    // A null recipient means that it is not in question, and the list leaves it out; an empty one
    // means that it is missing. Of the password it says only whether there is one.
    const auto mancano = [&](const QString &destinatario) {
        QStringList quali;
        if (server.isEmpty())
            quali << QStringLiteral("server SMTP");
        if (login.isEmpty())
            quali << QStringLiteral("login");
        if (password.isEmpty())
            quali << QStringLiteral("password");
        if (!destinatario.isNull() && destinatari.isEmpty())
            quali << QStringLiteral("destinatario");
        return QStringLiteral("Mancano dati necessari per l'invio dell'email: ") + quali.join(QStringLiteral(", ")) +
               QStringLiteral("\n - Login: ") + login + QStringLiteral("\n - pwd compilata: ") +
               (password.isEmpty() ? QStringLiteral("No") : QStringLiteral("Sì")) + QStringLiteral("\n - SMTP: ") +
               server + (destinatario.isNull() ? QString() : QStringLiteral("\n - Emailto: ") + destinatario);
    };

    QByteArray messaggio;
    bool portaOk = true;
    // No port gives 0, which leaves the choice to the scheme; a text that is not a number sets
    // portaOk to false and is refused below.
    const int numeroPorta = porta.isEmpty() ? 0 : porta.toInt(&portaOk);
    if (!server.isEmpty() && !login.isEmpty() && !password.isEmpty() && destinatari.isEmpty()) {
        // Only the recipient is missing: said in words, with where to give one (the caller's
        // sentence when it gave one), never with the settings' names.
        const QString senza = opzione(o, "EmailSenzaIndirizzo").trimmed();
        fallisci(ErrMancanoDati, senza.isEmpty() ? QStringLiteral("Manca l'indirizzo email a cui inviare la stampa.\n"
                                                                  "Indicarlo e stampare di nuovo.")
                                                 : senza);
    } else if (server.isEmpty() || login.isEmpty() || password.isEmpty() || destinatari.isEmpty()) {
        // A null option becomes an empty text here, so that mancano counts the recipient among the
        // missing data.
        fallisci(ErrMancanoDati, mancano(listaA.isNull() ? QStringLiteral("") : listaA));
    } else if (!serverValido(server)) {
        fallisci(ErrDatiNonValidi, QStringLiteral("Server SMTP non valido: ") + server);
    } else if (!portaOk || numeroPorta < 0 || numeroPorta > 65535) {
        fallisci(ErrDatiNonValidi, QStringLiteral("Porta SMTP non valida: ") + porta);
    } else {
        QString perche;
        messaggio = Componi(d, &perche);
        if (messaggio.isEmpty())
            fallisci(ErrDatiNonValidi, perche);
    }

    if (!messaggio.isEmpty()) {
        Richiesta r;
        const bool implicito = o->OpzAttiva(QStringLiteral("EmailUsaSSL"));
        r.url = (implicito ? "smtps://" : "smtp://") + server.toLatin1() +
                (numeroPorta > 0 ? ":" + QByteArray::number(numeroPorta) : QByteArray());
        r.mittente = d.da.indirizzo.toLatin1();
        for (const QString &a : destinatari)
            r.destinatari << a.toLatin1();
        // Composed once for all the tries: a new login changes the credentials, not the message.
        r.messaggio = messaggio;
        r.fileCa = QFile::encodeName(fileCa);
        r.tempi = gTempi;

        // The printing window stays up (and its stop button live) until the send has ended.
        InterfacciaInCorso *finestra = stampa.FormAvanzamento();
        if (finestra) {
            finestra->ogStampaSet(&stampa);
            finestra->AttesaSet(QStringLiteral("Invio email in corso."), QStringLiteral("Server: ") + server);
            finestra->Mostra();
        }
        // Another round comes only after a refused login for which the user has confirmed new
        // data. Every other outcome leaves the loop, so a message that may have arrived is not
        // sent twice.
        for (int tentativo = 1; tentativo <= 3; ++tentativo) {
            // Catches a stop asked for before the first try or while the login window was open.
            if (stampa.Interrotta()) {
                fallisci(ErrInterrotto, QStringLiteral("Invio interrotto"));
                break;
            }
            r.utente = login.toUtf8();
            r.password = password.toUtf8();
            esito.tentativi = tentativo;
            const Risposta risposta = trasferisciInAttesa(r, stampa);
            const QString detto = risposta.rispostaServer.isEmpty()
                                       ? QString()
                                       : QStringLiteral(" - Risposta del server: ") + risposta.rispostaServer;
            if (risposta.interrotto) {
                fallisci(ErrInterrotto, QStringLiteral("Invio interrotto") + detto);
                break;
            }
            const bool risposto = !risposta.rispostaServer.isEmpty();
            Guasto guasto;
            guasto.risposto = risposto;
            guasto.codiceSmtp = risposta.rifiuto;
            guasto.statoEsteso = risposta.statoEsteso;
            guasto.fase = risposta.fase;
            guasto.indirizzo = risposta.indirizzo;
            guasto.messaggioTutto = risposta.messaggioTutto;
            guasto.byte = r.messaggio.size();
            // Sets the code and words the failure in one go; the other fields of guasto must be
            // filled before it is called.
            const auto motivo = [&](long codice) {
                guasto.codice = codice;
                return MotivoGuasto(guasto, server, numeroPorta, implicito, login);
            };
            // A stall without a single reply is treated like a server that is not there: the
            // advice is then to check its name and port, not the message.
            if (risposta.nonRisponde || (risposta.stallo && !risposto)) {
                guasto.risposto = false;
                fallisci(ErrNonRisponde, motivo(ErrNonRisponde),
                         QStringLiteral("nessuna risposta dal server entro %1 ms").arg(r.tempi.connessioneMs) + detto);
                break;
            }
            if (risposta.stallo) {
                fallisci(ErrStallo, motivo(ErrStallo),
                         QStringLiteral("nessun dato scambiato per %1 ms").arg(r.tempi.stalloMs) + detto);
                // After fallisci, which has just cleared it.
                esito.incerta = Incerta(guasto);
                break;
            }
            if (risposta.codice == CURLE_OK) {
                // Replaces the whole result, so the reason left by an earlier refused login does
                // not survive a later success.
                esito = Esito{true, false, 0, QString(), QString(), tentativo};
                break;
            }
            fallisci(risposta.codice, motivo(risposta.codice), risposta.erroreCurl + detto);
            // The step alone is not enough: a failure with a definite cause must not be called
            // uncertain, so the connection must also have been lost.
            esito.incerta = collegamentoPerso(guasto) && Incerta(guasto);
            // Without the window nobody can be asked for new data, and the third refusal is final.
            if (risposta.codice != CURLE_LOGIN_DENIED || tentativo == 3 || !finestra)
                break;
            // Login refused: the data are asked again and read afresh from the options.
            if (!finestra->ChiediEmailLogPwd()) {
                esito.motivo += QStringLiteral(" - Login e password non confermati");
                break;
            }
            login = opzione(o, "EmailLogin");
            password = opzione(o, "EmailPwd");
            segreti << password;
            if (login.isEmpty() || password.isEmpty()) {
                // The user confirmed but left something empty. The recipient was checked before
                // the loop, so the null text keeps it out of the list.
                fallisci(ErrMancanoDati, mancano(QString()));
                break;
            }
        }
        // Events were handled during the tries, so the print object may have let go of this window
        // or taken another; it is touched only if it is still the current one.
        if (finestra && stampa.FormAvanzamento() == finestra) {
            finestra->AttesaSet(QString(), QString());
            finestra->Nascondi();
        }
    }

    // What the library and the server said is for whoever looks after the till: the error
    // output and the log, never the box.
    // Without a recipient, none is named.
    const QString a = senzaControlli(listaA).trimmed();
    // The recipient goes into %1. In the sentence without one %1 ends the text and is filled with
    // nothing.
    const QString nonInviata = esito.incerta    ? QStringLiteral("Invio dell'email a %1 non confermato dal server")
                               : a.isEmpty() ? QStringLiteral("Email non inviata%1")
                                             : QStringLiteral("Email non inviata a %1");
    if (!esito.inviata && !esito.dettaglio.isEmpty())
        qWarning().noquote() << (nonInviata.arg(a) + QStringLiteral(" tramite %1: %2 [%3]"))
                                    .arg(server, esito.motivo, esito.dettaglio);
    // The technical detail joins the reason in this copy alone, so the message box below still
    // shows the plain sentence.
    InvioEmail::Esito perLog = esito;
    if (!perLog.dettaglio.isEmpty())
        perLog.motivo += QStringLiteral(" [") + perLog.dettaglio + u']';
    // Written for a success as well as a failure, and before the box, so the line is there even
    // while the box waits for an answer.
    scriviLog(opzione(o, "EmailFileLog"), oggettoLog, nomeLog, destinatari, perLog, segreti);
    if (!esito.inviata && stampa.MostraAvvisi())
        QMessageBox::critical(nullptr, QStringLiteral("Stampa"),
                              nonInviata.arg(a) + u'\n' + esito.motivo);
    return esito;
}

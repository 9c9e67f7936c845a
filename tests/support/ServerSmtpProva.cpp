/*
 * Plays the server's side of SMTP for several clients at once. Each connection gets a Sessione
 * with its socket, the bytes not yet used and a state; leggi cuts what arrives into lines, and
 * riga reads each line as a command, a step of AUTH or a piece of the message, according to that
 * state. A message is collected in the session and joins mMessaggi only when its final "." is
 * accepted. The chosen Modo acts at three points: on connection, while the message arrives and at
 * its end. Sessions stay in mSessioni until the destructor, even after their connection has
 * closed.
 */
#include "support/ServerSmtpProva.h"

#include <QHostAddress>
#include <QSslConfiguration>
#include <QSslSocket>

struct ServerSmtpProva::Sessione {
    // The state decides how the next line is read. Fermo is final: no step leads out of it, and
    // leggi then ignores whatever comes.
    enum class Stato { Comandi, Dati, AuthPlain, AuthLoginUtente, AuthLoginPassword, Fermo };
    QSslSocket *socket = nullptr;
    QByteArray buffer;
    Stato stato = Stato::Comandi;
    bool cifrata = false;
    // Kept with the session and not with the message, so one login serves several messages.
    bool autenticata = false;
    QByteArray utente;
    QString login, password;
    Messaggio corrente;
};

ServerSmtpProva::ServerSmtpProva(const CertificatiProva::Coppia &certificato, Tls tls, QObject *genitore)
    : QSslServer(genitore), mTls(tls)
{
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    c.setLocalCertificate(certificato.certificato);
    c.setPrivateKey(certificato.chiave);
    // Clients are not asked for a certificate of their own.
    c.setPeerVerifyMode(QSslSocket::VerifyNone);
    c.setProtocol(QSsl::TlsV1_2OrLater);
    setSslConfiguration(c);
}

ServerSmtpProva::~ServerSmtpProva()
{
    close();
    for (Sessione *s : mSessioni) {
        // Disconnected first, so that abort() cannot call back into a session being deleted. The
        // sockets have no parent and are deleted by hand.
        s->socket->disconnect(this);
        s->socket->abort();
        delete s->socket;
        delete s;
    }
}

bool ServerSmtpProva::Avvia() { return listen(QHostAddress::LocalHost, 0); }

// Replaces the handling of QSslServer, which would begin the TLS handshake on every connection;
// here a session may have to start in plain text. The sockets are kept in mSessioni and not
// offered as pending connections.
void ServerSmtpProva::incomingConnection(qintptr descrittore)
{
    ++mConnessioni;
    auto *s = new Sessione;
    s->socket = new QSslSocket;
    mSessioni << s;
    s->socket->setSslConfiguration(sslConfiguration());
    // A failed session stays in the list, for the destructor to free.
    if (!s->socket->setSocketDescriptor(descrittore)) {
        s->stato = Sessione::Stato::Fermo;
        return;
    }
    emit connessioneRicevuta();
    // Returns before any handshake, so with implicit TLS the client waits for that too.
    if (mModo == Modo::MaiRisponde) {
        s->stato = Sessione::Stato::Fermo; // the connection stays open, nothing is ever said
        return;
    }
    connect(s->socket, &QSslSocket::readyRead, this, [this, s] { leggi(s); });
    connect(s->socket, &QSslSocket::encrypted, this, [this, s] {
        // With implicit TLS the greeting has to wait for the handshake. After STARTTLS this signal
        // comes as well, but the client was greeted already and must not get a second 220.
        const bool implicita = !s->cifrata && mTls == Tls::Implicito;
        s->cifrata = true;
        if (implicita)
            rispondi(s, "220 prova ESMTP pronto");
    });
    if (mTls == Tls::Implicito)
        s->socket->startServerEncryption();
    else
        rispondi(s, "220 prova ESMTP pronto");
}

void ServerSmtpProva::rispondi(Sessione *s, const QByteArray &testo) { s->socket->write(testo + "\r\n"); }

void ServerSmtpProva::leggi(Sessione *s)
{
    if (s->stato == Sessione::Stato::Fermo)
        return;
    // Being in Dati on entry means that DATA was answered in an earlier read, so these bytes
    // belong to the message.
    if (mModo == Modo::FermaInData && s->stato == Sessione::Stato::Dati) {
        s->stato = Sessione::Stato::Fermo; // from here on nothing is read nor answered
        return;
    }
    if (mModo == Modo::ChiudeInData && s->stato == Sessione::Stato::Dati) {
        // The message has begun to come: the connection goes, what is still coming unread.
        s->stato = Sessione::Stato::Fermo;
        s->socket->abort();
        return;
    }
    s->buffer += s->socket->readAll();
    qsizetype fine;
    // An incomplete line waits for the next read: "NOOP\r\nQU" gives NOOP and leaves "QU". The
    // state is tested each time because a line such as QUIT can stop the session while more lines
    // are buffered.
    while (s->stato != Sessione::Stato::Fermo && (fine = s->buffer.indexOf("\r\n")) >= 0) {
        const QByteArray r = s->buffer.left(fine);
        s->buffer.remove(0, fine + 2);
        riga(s, r);
        // Covers a client that sends DATA and the start of the message in one go: the rest is
        // already in the buffer, and the test on entry would come too late.
        if (mModo == Modo::FermaInData && s->stato == Sessione::Stato::Dati && !s->buffer.isEmpty()) {
            s->stato = Sessione::Stato::Fermo;
            return;
        }
        if (mModo == Modo::ChiudeInData && s->stato == Sessione::Stato::Dati && !s->buffer.isEmpty()) {
            s->stato = Sessione::Stato::Fermo;
            s->socket->abort();
            return;
        }
    }
}

void ServerSmtpProva::autentica(Sessione *s, const QByteArray &login, const QByteArray &password)
{
    // Refused tries count too. With RifiutiLoginSet(2) the first two get 535 and the third is
    // accepted, making 3.
    ++mAutenticazioni;
    // Back to commands before the verdict, so a refused client can try again on the same
    // connection.
    s->stato = Sessione::Stato::Comandi;
    if (mRifiuti > 0) {
        --mRifiuti;
        rispondi(s, "535 5.7.8 Credenziali non valide");
        return;
    }
    s->autenticata = true;
    s->login = QString::fromUtf8(login);
    s->password = QString::fromUtf8(password);
    rispondi(s, "235 2.7.0 Autenticato");
}

void ServerSmtpProva::riga(Sessione *s, const QByteArray &r)
{
    using Stato = Sessione::Stato;
    switch (s->stato) {
    case Stato::Dati:
        // Tested before the refusals, so in this mode a reply set for "." is never sent, and the
        // message is not recorded.
        if (r == "." && mModo == Modo::ChiudeDopoDati) {
            // The whole message came; the connection goes before the answer.
            s->stato = Stato::Fermo;
            s->socket->abort();
        } else if (r == "." && mRifiutati.contains(".")) {
            // The refused message is dropped, but the session stays authenticated and can send
            // another.
            s->corrente = Messaggio();
            s->stato = Stato::Comandi;
            rispondi(s, mRifiutati.value("."));
        } else if (r == ".") {
            // The credentials come from the session because MAIL emptied the message.
            s->corrente.login = s->login;
            s->corrente.password = s->password;
            mMessaggi << s->corrente;
            s->corrente = Messaggio();
            s->stato = Stato::Comandi;
            rispondi(s, "250 2.0.0 Messaggio accettato");
            emit messaggioRicevuto();
        } else {
            // A client doubles a leading dot so that a text line cannot pass for the end: "..x" is
            // recorded as ".x". The lone "." was dealt with above.
            s->corrente.dati += (r.startsWith('.') ? r.mid(1) : r) + "\r\n";
        }
        return;
    case Stato::AuthPlain: {
        // PLAIN holds three fields parted by NUL: identity, user, password. An empty identity with
        // u and p splits into "", "u", "p", so 1 and 2 are taken; value() gives an empty one where
        // a field is missing.
        const QList<QByteArray> parti = QByteArray::fromBase64(r).split('\0');
        autentica(s, parti.value(1), parti.value(2));
        return;
    }
    case Stato::AuthLoginUtente:
        s->utente = QByteArray::fromBase64(r);
        s->stato = Stato::AuthLoginPassword;
        rispondi(s, "334 UGFzc3dvcmQ6");
        return;
    case Stato::AuthLoginPassword:
        autentica(s, s->utente, QByteArray::fromBase64(r));
        return;
    case Stato::Fermo:
        return;
    case Stato::Comandi:
        break;
    }

    // "AUTH PLAIN abc" gives verb AUTH, mechanism PLAIN and initial response abc; "NOOP" leaves
    // the last two empty.
    const qsizetype spazio = r.indexOf(' ');
    const QByteArray verbo = (spazio < 0 ? r : r.left(spazio)).toUpper();
    const QByteArray argomento = spazio < 0 ? QByteArray() : r.mid(spazio + 1);
    const qsizetype spazio2 = argomento.indexOf(' ');
    const QByteArray meccanismo = (spazio2 < 0 ? argomento : argomento.left(spazio2)).toUpper();
    const QByteArray iniziale = spazio2 < 0 ? QByteArray() : argomento.mid(spazio2 + 1);
    // Recorded before the refusals are looked up, so refused commands are in the list too. AUTH
    // answers and message lines returned above and never get here.
    mComandi << (verbo == "AUTH" ? "AUTH " + meccanismo : r);
    // The verb is in capitals by now, so a refusal must be set under "MAIL", not "mail". Nothing
    // of the session has changed yet: after a refused DATA the next line is still a command.
    if (mRifiutati.contains(verbo)) {
        rispondi(s, mRifiutati.value(verbo));
        return;
    }
    if (verbo == "EHLO") {
        QList<QByteArray> righe{"prova"};
        if (mTls == Tls::StartTls && !s->cifrata)
            righe << "STARTTLS";
        // AUTH is offered only once encrypted, except in the variant that has no STARTTLS at all.
        if (s->cifrata || mTls == Tls::SenzaStartTls)
            righe << "AUTH PLAIN LOGIN";
        righe << "8BITMIME";
        // A hyphen after the code says that more lines follow, a space marks the last: before
        // encryption a StartTls server sends 250-prova, 250-STARTTLS, 250 8BITMIME.
        for (int i = 0; i < righe.size(); ++i)
            rispondi(s, (i + 1 < righe.size() ? "250-" : "250 ") + righe[i]);
    } else if (verbo == "HELO" || verbo == "NOOP") {
        rispondi(s, "250 OK");
    } else if (verbo == "STARTTLS") {
        if (mTls != Tls::StartTls || s->cifrata) {
            rispondi(s, "502 5.5.1 Non disponibile");
            return;
        }
        rispondi(s, "220 2.0.0 Pronto per TLS");
        // The 220 must leave in plain text before the handshake begins. Clearing the buffer drops
        // what was sent in the clear behind STARTTLS, which would otherwise be taken as commands
        // from the encrypted session.
        s->socket->flush();
        s->buffer.clear();
        s->autenticata = false;
        s->socket->startServerEncryption();
    } else if (verbo == "AUTH") {
        if (!s->cifrata && mTls != Tls::SenzaStartTls) {
            rispondi(s, "530 5.7.0 Prima STARTTLS");
        } else if (meccanismo == "PLAIN") {
            // A client may send its response along with the command or wait for the 334 first;
            // both ways end in autentica.
            if (iniziale.isEmpty()) {
                s->stato = Stato::AuthPlain;
                rispondi(s, "334 ");
            } else {
                const QList<QByteArray> parti = QByteArray::fromBase64(iniziale).split('\0');
                autentica(s, parti.value(1), parti.value(2));
            }
        } else if (meccanismo == "LOGIN") {
            if (iniziale.isEmpty()) {
                s->stato = Stato::AuthLoginUtente;
                rispondi(s, "334 VXNlcm5hbWU6");
            } else {
                // For LOGIN the initial response is the user alone, so the password is still asked
                // for.
                s->utente = QByteArray::fromBase64(iniziale);
                s->stato = Stato::AuthLoginPassword;
                rispondi(s, "334 UGFzc3dvcmQ6");
            }
        } else {
            rispondi(s, "504 5.5.4 Meccanismo sconosciuto");
        }
    } else if (verbo == "MAIL") {
        if (!s->autenticata) {
            rispondi(s, "530 5.7.0 Autenticazione richiesta");
            return;
        }
        const qsizetype a = r.indexOf('<'), b = r.indexOf('>');
        s->corrente = Messaggio();
        // The text between the brackets: in "MAIL FROM:<x>" they are at 10 and 12, so one
        // character from 11 is taken. "<>", the empty sender, gives an empty address, and so does
        // a line without brackets.
        s->corrente.mittente = a >= 0 && b > a ? r.mid(a + 1, b - a - 1) : QByteArray();
        rispondi(s, "250 2.1.0 OK");
    } else if (verbo == "RCPT") {
        const qsizetype a = r.indexOf('<'), b = r.indexOf('>');
        s->corrente.destinatari << (a >= 0 && b > a ? r.mid(a + 1, b - a - 1) : QByteArray());
        rispondi(s, "250 2.1.5 OK");
    } else if (verbo == "DATA") {
        // The state is set before the signal, and leggi looks at the mode after this returns: a
        // slot connected directly can still choose how the message is treated.
        s->stato = Stato::Dati;
        rispondi(s, "354 Dati, fine con <CR><LF>.<CR><LF>");
        emit datiIniziati();
    } else if (verbo == "RSET") {
        // Only the message is forgotten; the login holds.
        s->corrente = Messaggio();
        rispondi(s, "250 OK");
    } else if (verbo == "QUIT") {
        rispondi(s, "221 2.0.0 Arrivederci");
        // Unlike abort(), this sends what is still to be written, so the client gets its 221.
        s->socket->disconnectFromHost();
        s->stato = Stato::Fermo;
    } else {
        rispondi(s, "500 5.5.2 Comando sconosciuto");
    }
}

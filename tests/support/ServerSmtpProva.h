#pragma once
// A small SMTP server of the tests' own, on 127.0.0.1 and a free port, living on the thread that
// made it (its events run while that thread's event loop runs, a nested one included). It speaks
// TLS from the first byte, or offers STARTTLS (or leaves it out, to show that a client never
// goes on without it); it accepts AUTH PLAIN and LOGIN with any credentials, or answers 535 to
// the first few tries; it records every message whole. Misbehaviours: a server that accepts the
// connection and never says a word, one that stops reading in the middle of DATA, one that
// closes the connection there, and one that takes the whole message and closes without a
// word. Any command (MAIL, RCPT, DATA, or "." for the message's end) can be refused with a
// reply of the test's choosing.
#include "support/CertificatiProva.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSslServer>
#include <QString>

class QSslSocket;

class ServerSmtpProva : public QSslServer {
    Q_OBJECT
public:
    enum class Tls { Implicito, StartTls, SenzaStartTls };
    enum class Modo { Normale, MaiRisponde, FermaInData, ChiudeInData, ChiudeDopoDati };

    struct Messaggio {
        QByteArray mittente;              // MAIL FROM address
        QList<QByteArray> destinatari;    // RCPT TO addresses
        QByteArray dati;                  // the message as sent, dot-stuffing undone, CR LF kept
        QString login, password;          // the credentials that were accepted
    };

    ServerSmtpProva(const CertificatiProva::Coppia &certificato, Tls tls, QObject *genitore = nullptr);
    ~ServerSmtpProva() override;

    // Listens on 127.0.0.1 and a port of the system's choosing.
    bool Avvia();
    quint16 Porta() const { return serverPort(); }

    void ModoSet(Modo modo) { mModo = modo; }
    // The next n authentications are answered "535".
    void RifiutiLoginSet(int n) { mRifiuti = n; }
    // The command (its verb, or "." for the message's end) answered with that reply (a code and
    // text) instead of being taken.
    void RifiutaSet(const QByteArray &comando, const QByteArray &risposta) { mRifiutati[comando] = risposta; }

    const QList<Messaggio> &Messaggi() const { return mMessaggi; }
    // Every command received, in order; AUTH commands without their arguments.
    const QList<QByteArray> &Comandi() const { return mComandi; }
    int Autenticazioni() const { return mAutenticazioni; }
    int Connessioni() const { return mConnessioni; }

signals:
    void messaggioRicevuto();
    void connessioneRicevuta();
    // DATA was accepted: the message's bytes come next.
    void datiIniziati();

protected:
    void incomingConnection(qintptr descrittore) override;

private:
    struct Sessione;
    void leggi(Sessione *s);
    void riga(Sessione *s, const QByteArray &r);
    void autentica(Sessione *s, const QByteArray &login, const QByteArray &password);
    void rispondi(Sessione *s, const QByteArray &testo);

    Tls mTls;
    Modo mModo = Modo::Normale;
    int mRifiuti = 0;
    QMap<QByteArray, QByteArray> mRifiutati;
    QList<Messaggio> mMessaggi;
    QList<QByteArray> mComandi;
    int mAutenticazioni = 0;
    int mConnessioni = 0;
    QList<Sessione *> mSessioni;
};

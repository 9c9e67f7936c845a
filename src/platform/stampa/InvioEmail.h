#pragma once
// The e-mail of a print: once a print's automatic PDF is complete and its options ask for it
// ("EmailInvia"), the PDF goes to the recipients of the options through SMTP over TLS that is
// always verified (TLS from the first byte when "EmailUsaSSL" is set, otherwise STARTTLS, and
// never without it). Whatever the transport named in the options, this is the one way out.
//
// The transfer runs on a worker thread while the window thread waits in an event loop of its
// own, so that the till keeps answering and the printing window's stop button ends the send;
// the printing window says meanwhile that the e-mail is on its way, and to which server.
// A refused login asks the printing window for the data again, three tries in all. Every
// outcome is one line in the log named by "EmailFileLog"; a failure is reported with its reason
// and never taken for a sent message. The PDF stays where it is in every case.
//
// The password goes only to libcurl: never into a message, the log, an error text or a trace.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

class Stampa;

class InvioEmail {
public:
    // Limits of one try, in milliseconds: connection, whole transfer, and how long no byte may
    // move before the send is given up.
    // A server that cannot be reached (no answer to the connection, or no greeting after it) is
    // given up after connessioneMs.
    struct Tempi {
        int connessioneMs = 15000;
        int totaleMs = 300000;
        int stalloMs = 60000;
    };
    static void TempiSet(const Tempi &tempi);
    static Tempi TempiAttuali();

    struct Esito {
        bool inviata = false;
        bool incerta = false; // the connection was lost after the whole message, before the server's answer
        long numero = 0;   // libcurl's code, or one of the numbers below
        QString motivo;    // why it was not sent, in the cashier's words: shown and logged
        QString dettaglio; // what the library and the server said: to the error output and the log
        int tentativi = 0; // transfers tried
    };
    static constexpr long ErrMancanoDati = -123;
    static constexpr long ErrDatiNonValidi = -124;
    static constexpr long ErrInterrotto = -125;
    static constexpr long ErrStallo = -126;
    static constexpr long ErrNonRisponde = -127;

    // The steps of the dialogue with the server, each begun by its command.
    enum class Fase { Collegamento, Saluto, Tls, Login, Mittente, Destinatario, Dati, Messaggio };
    // How a transfer ended, as far as the library and the server's reply codes tell it.
    struct Guasto {
        long codice = 0;             // libcurl's code, or ErrNonRisponde, ErrStallo
        bool risposto = false;       // the server said anything at all
        int codiceSmtp = 0;          // the server's refusal (4xx, 5xx); 0 when it refused nothing
        QString statoEsteso;         // the refusal's enhanced status code ("5.1.1"), when given
        Fase fase = Fase::Collegamento; // the step the refusal answered, or the step the transfer ended in
        QString indirizzo;           // the address that step named (MAIL, RCPT)
        bool messaggioTutto = false; // the whole message was handed to the connection
        qint64 byte = 0;             // the message's size
    };
    // A connection lost after the whole message and before the server's answer: whether the
    // message was delivered is not known.
    static bool Incerta(const Guasto &guasto);

    // Why a transfer failed, in Italian, naming the server (and its port): a connection lost
    // (and whether the message may have been delivered) told apart from a refusal (of the sender,
    // a recipient, the size, the server's rules, or for the moment), each with what to do.
    static QString MotivoGuasto(const Guasto &guasto, const QString &server, int porta, bool implicito,
                                const QString &login);

    // Sends the print's PDF from its options, waiting in an event loop until it has ended; the
    // printing window stays up meanwhile. Writes the log line and reports a failure the way the
    // print object reports its errors.
    static Esito InviaPdf(Stampa &stampa, const QString &filePdf);

    // ---- The pieces of the message ----
    struct Indirizzo {
        QString nome;
        QString indirizzo;
    };
    // One address: at most 254 characters, one "@" with something on both sides, no blank,
    // "<", ">", ",", ";", control or non-ASCII character.
    static constexpr qsizetype IndirizzoMassimo = 254;
    static bool IndirizzoValido(const QString &indirizzo);
    // A list split at ";" and ",", blanks around each taken away, empty entries dropped.
    static QStringList DividiIndirizzi(const QString &lista);
    // "Name" <address> or a bare address (whose name is then nomePredefinito).
    static Indirizzo LeggiIndirizzo(const QString &testo, const QString &nomePredefinito);
    // A header line (with its CR LF), control characters removed, non-ASCII text (or text
    // that looks like an encoded word, or holds a word too long for a line) as RFC 2047 words,
    // folded within 78 characters.
    static QByteArray Intestazione(const QByteArray &campo, const QString &testo);
    // An address header: each address with its name (the name only on the first of a list).
    static QByteArray IntestazioneIndirizzi(const QByteArray &campo, const QList<Indirizzo> &indirizzi);
    static QByteArray QuotedPrintable(const QByteArray &testo);
    // RFC 5322 date with English names, whatever the locale.
    static QByteArray DataRfc5322(const QDateTime &quando);
    // An <img src>, with "çDirImgEmailç" already replaced, resolved to a file under the image
    // folder (backslashes taken as separators, ".." and links followed); empty with the reason
    // when it lies elsewhere or is missing (a path holding NUL is missing, unasked).
    static QString RisolviImmagine(const QString &src, const QString &cartella, QString *errore);

    struct DatiMessaggio {
        Indirizzo da;
        Indirizzo rispondiA;              // empty address: no Reply-To
        QStringList a;                    // recipients, checked
        QString nomeA;                    // name of the (first) recipient
        QString oggetto;
        QString testo;                    // plain text, or HTML when it holds a tag
        bool notifica = false;            // Disposition-Notification-To
        QString cartellaImmagini;         // "DirImgEmail"
        QString filePdf;
        QDateTime data;
        QString idUnico;                  // makes Message-ID, boundaries and image ids
    };
    // The whole message with CR LF; empty with the reason when an address or an image is not
    // acceptable or the PDF cannot be read.
    static QByteArray Componi(const DatiMessaggio &dati, QString *errore);
};

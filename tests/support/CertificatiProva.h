#pragma once
// Throwaway certificates for the tests' TLS servers, made with the openssl program in a
// temporary folder: a certificate authority and server certificates it signs, for the address
// or host name asked. Nothing here is ever trusted outside the test that names the CA file.
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTemporaryDir>

class CertificatiProva {
public:
    struct Coppia {
        QString fileCertificato; // PEM
        QString fileChiave;      // PEM, no pass phrase
        QSslCertificate certificato;
        QSslKey chiave;
        bool Valida() const { return !certificato.isNull() && !chiave.isNull(); }
    };

    CertificatiProva();
    bool Valido() const { return mCartella.isValid(); }
    QString Cartella() const { return mCartella.path(); }

    // A certificate authority named nome (files nome-ca.pem / nome-ca.key).
    Coppia CreaCa(const QString &nome, QString *errore = nullptr);
    // A server certificate signed by ca, for the subject alternative names given in openssl's
    // form ("IP:127.0.0.1", "DNS:altro.invalid").
    Coppia CreaServer(const Coppia &ca, const QString &nome, const QString &nomiAlternativi,
                      QString *errore = nullptr);

    // The ones most tests want, made once per test program: a CA with a certificate for
    // 127.0.0.1; another CA with its own certificate for 127.0.0.1; and a certificate of the
    // first CA for another host.
    struct Insieme {
        Coppia ca, server, altraCa, serverAltraCa, altroHost;
        bool Valido() const
        {
            return ca.Valida() && server.Valida() && altraCa.Valida() && serverAltraCa.Valida() && altroHost.Valida();
        }
    };
    static const Insieme &Comuni();

private:
    bool openssl(const QStringList &argomenti, QString *errore);
    QTemporaryDir mCartella;
};

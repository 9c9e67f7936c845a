/*
 * Runs the openssl program in a temporary folder to make elliptic-curve keys and certificates,
 * then reads the PEM files back into Qt objects. Both creators take the same path: choose file
 * names, run openssl, load the pair. A step that fails gives back an empty pair, so callers test
 * Valida(). A server certificate needs the files of its authority still on disk, because openssl
 * signs from them and not from the loaded objects.
 */
#include "support/CertificatiProva.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

namespace {

QByteArray leggi(const QString &nome)
{
    QFile f(nome);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A file that cannot be read gives empty bytes, hence a null certificate or key: the failure shows
// in Valida(), not in an error text.
void caricaCoppia(CertificatiProva::Coppia &c)
{
    const QList<QSslCertificate> certificati = QSslCertificate::fromData(leggi(c.fileCertificato), QSsl::Pem);
    if (!certificati.isEmpty())
        c.certificato = certificati.first();
    // The algorithm must agree with the "-newkey ec" of both requests: with another kind of key
    // there, this would load a null one.
    c.chiave = QSslKey(leggi(c.fileChiave), QSsl::Ec, QSsl::Pem, QSsl::PrivateKey);
}

} // namespace

CertificatiProva::CertificatiProva() = default;

bool CertificatiProva::openssl(const QStringList &argomenti, QString *errore)
{
    QProcess p;
    p.setWorkingDirectory(mCartella.path());
    // openssl writes its diagnostics to standard error; merged, they end up in the readAll() that
    // builds the error text.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("openssl"), argomenti);
    // Bounded: key generation on a loaded machine takes well under this.
    if (!p.waitForStarted(10000) || !p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit ||
        p.exitCode() != 0) {
        // Still running here means a wait ran out: the process is ended and reaped before its
        // output is read and p is destroyed.
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(5000);
        }
        if (errore)
            *errore = QStringLiteral("openssl ") + argomenti.value(0) + QStringLiteral(": ") +
                      QString::fromLocal8Bit(p.readAll()) + p.errorString();
        return false;
    }
    return true;
}

CertificatiProva::Coppia CertificatiProva::CreaCa(const QString &nome, QString *errore)
{
    Coppia c;
    if (!Valido())
        return c;
    // The "-ca" suffix keeps an authority apart from a server of the same name: "prova" gives
    // prova-ca.pem here and prova.pem in CreaServer.
    c.fileCertificato = QDir(mCartella.path()).filePath(nome + QStringLiteral("-ca.pem"));
    c.fileChiave = QDir(mCartella.path()).filePath(nome + QStringLiteral("-ca.key"));
    // With -x509 the certificate signs itself, with no request file. -nodes leaves the key
    // unencrypted, as caricaCoppia gives no pass phrase. CA:TRUE and keyCertSign are what let a
    // verifier accept certificates signed by this one.
    if (!openssl({QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                  QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                  QStringLiteral("-keyout"), c.fileChiave, QStringLiteral("-out"), c.fileCertificato,
                  QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                  QStringLiteral("/CN=") + nome + QStringLiteral(" CA di prova"), QStringLiteral("-addext"),
                  QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                  QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")},
                 errore))
        return Coppia();
    caricaCoppia(c);
    return c;
}

CertificatiProva::Coppia CertificatiProva::CreaServer(const Coppia &ca, const QString &nome,
                                                       const QString &nomiAlternativi, QString *errore)
{
    Coppia c;
    if (!Valido() || !ca.Valida())
        return c;
    const QDir d(mCartella.path());
    c.fileCertificato = d.filePath(nome + QStringLiteral(".pem"));
    c.fileChiave = d.filePath(nome + QStringLiteral(".key"));
    const QString richiesta = d.filePath(nome + QStringLiteral(".csr"));
    const QString estensioni = d.filePath(nome + QStringLiteral(".ext"));
    {
        // The inner block closes the file, so its text is flushed before openssl reads it. The
        // extensions go in at signing, since "x509 -req" does not by default copy those of a
        // request.
        QFile f(estensioni);
        if (!f.open(QIODevice::WriteOnly))
            return Coppia();
        f.write("basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature,keyEncipherment\n"
                "extendedKeyUsage=serverAuth\nsubjectAltName=" +
                nomiAlternativi.toUtf8() + "\n");
    }
    const QString cn = nomiAlternativi.section(u',', 0, 0).section(u':', 1);
    if (!openssl({QStringLiteral("req"), QStringLiteral("-new"), QStringLiteral("-newkey"), QStringLiteral("ec"),
                  QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                  QStringLiteral("-keyout"), c.fileChiave, QStringLiteral("-out"), richiesta, QStringLiteral("-subj"),
                  QStringLiteral("/CN=") + cn},
                 errore))
        return Coppia();
    // The shift clears the top bit, so the serial stays within 63 bits and positive. Being random,
    // it tells apart certificates of the same authority without a serial file.
    const QString seriale = QStringLiteral("0x%1").arg(QRandomGenerator::global()->generate64() >> 1, 0, 16);
    if (!openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), richiesta,
                  QStringLiteral("-CA"), ca.fileCertificato, QStringLiteral("-CAkey"), ca.fileChiave,
                  QStringLiteral("-set_serial"), seriale, QStringLiteral("-days"), QStringLiteral("2"),
                  QStringLiteral("-extfile"), estensioni, QStringLiteral("-out"), c.fileCertificato},
                 errore))
        return Coppia();
    caricaCoppia(c);
    return c;
}

const CertificatiProva::Insieme &CertificatiProva::Comuni()
{
    // Static as well, so that the temporary folder, and the files the pairs name, last until the
    // program ends.
    static CertificatiProva certificati;
    // Each authority comes before the servers it signs. If one fails, its empty pair makes
    // CreaServer return at once, leaving the authority's error text in place.
    static const Insieme insieme = [] {
        Insieme i;
        QString errore;
        i.ca = certificati.CreaCa(QStringLiteral("prova"), &errore);
        i.server = certificati.CreaServer(i.ca, QStringLiteral("server"), QStringLiteral("IP:127.0.0.1"), &errore);
        i.altraCa = certificati.CreaCa(QStringLiteral("altra"), &errore);
        i.serverAltraCa =
            certificati.CreaServer(i.altraCa, QStringLiteral("server-altra"), QStringLiteral("IP:127.0.0.1"), &errore);
        i.altroHost = certificati.CreaServer(i.ca, QStringLiteral("altro-host"),
                                             QStringLiteral("DNS:altro.invalid"), &errore);
        // Only a warning: the set is returned anyway, and its Valido() tells the caller that a
        // pair is absent.
        if (!errore.isEmpty())
            qWarning("%s", qPrintable(errore));
        return i;
    }();
    return insieme;
}

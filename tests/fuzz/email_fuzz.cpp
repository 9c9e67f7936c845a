// Any text as the subject or body of a receipt's e-mail:
// - the walk over the names between two "§" must end, ask only for names of the text itself,
//   and never search a value it put in (values here hold the sign);
// - the images of a body (every <img src>, "çDirImgEmailç" included) must come from the image
//   folder: a file beside it, reached by "..", backslashes or a link, never goes out;
// - the same text as the subject, the display names, an address (when it is one) and the PDF's
//   file name: no line of the message passes 998 bytes, and one past 78 holds an address or an
//   id ("<…@…>"), the only text that cannot be split.
// Aborts when any does not hold.
#include "platform/stampa/InvioEmail.h"
#include "print/job/StVendul.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdlib>

namespace {

QString Valore(const QString &nome)
{
    return nome.size() % 2 ? QStringLiteral("§") + nome + QStringLiteral("§§") : nome.toUpper();
}

void Campi(const QString &testo)
{
    const QString risultato = StVendul::SostituisciCampi(testo, Valore);
    const QStringList pezzi = testo.split(u'§');
    QString atteso = pezzi[0];
    for (qsizetype i = 1; i < pezzi.size(); i += 2)
        atteso += i + 1 < pezzi.size() ? Valore(pezzi[i]) + pezzi[i + 1] : u'§' + pezzi[i];
    if (risultato != atteso)
        std::abort();
}

// A folder with the image folder "img" (a picture and a link leading out of it), a file beside
// it that must never be sent, and the PDF.
struct Cartelle {
    QTemporaryDir dir;
    QString img, fuori, pdf;
    QByteArray fuoriBase64;
    Cartelle()
    {
        QDir(dir.path()).mkpath(QStringLiteral("img"));
        QDir(dir.path()).mkpath(QStringLiteral("pdf"));
        img = dir.filePath(QStringLiteral("img"));
        fuori = dir.filePath(QStringLiteral("segreto.png"));
        pdf = dir.filePath(QStringLiteral("stampa.pdf"));
        const QByteArray segreto = "fuori dalla cartella delle immagini";
        for (const auto &[file, dati] : {std::pair{img + QStringLiteral("/logo.png"), QByteArray("logo")},
                                         std::pair{fuori, segreto}, std::pair{pdf, QByteArray("%PDF-1.4\n")}}) {
            QFile f(file);
            if (f.open(QIODevice::WriteOnly))
                f.write(dati);
        }
        QFile::link(fuori, img + QStringLiteral("/link.png"));
        fuoriBase64 = segreto.toBase64();
    }
};

void Immagini(const QString &testo)
{
    static Cartelle c;
    QString errore;
    const QString file = InvioEmail::RisolviImmagine(testo, c.img, &errore);
    if (!file.isEmpty() && !file.startsWith(QFileInfo(c.img).canonicalFilePath() + u'/'))
        std::abort();
    InvioEmail::DatiMessaggio d;
    const QString indirizzo = InvioEmail::IndirizzoValido(testo) ? testo : QStringLiteral("negozio@esempio.it");
    d.da = {testo, indirizzo};
    d.rispondiA = {testo, indirizzo};
    d.a = {QStringLiteral("cliente@esempio.it"), indirizzo};
    d.nomeA = testo;
    d.oggetto = testo;
    d.testo = QStringLiteral("<p>") + testo;
    d.notifica = true;
    d.cartellaImmagini = c.img;
    d.data = QDateTime(QDate(2024, 3, 5), QTime(9, 5));
    d.idUnico = QStringLiteral("0123456789abcdef0123456789abcdef");
    // The PDF under the text as its name, when a file can be so named.
    const QString nome = QString(testo).replace(u'/', u'_').remove(QChar(0));
    const QString collegamento = c.dir.filePath(QStringLiteral("pdf/") + nome);
    const bool conNome = !nome.isEmpty() && nome != u"." && nome != u".." && nome.toUtf8().size() <= 255 &&
                         QFile::link(c.pdf, collegamento);
    d.filePdf = conNome ? collegamento : c.pdf;
    const QByteArray messaggio = InvioEmail::Componi(d, &errore);
    if (conNome)
        QFile::remove(collegamento);
    if (messaggio.contains(c.fuoriBase64))
        std::abort();
    for (QByteArray riga : messaggio.split('\n')) {
        if (riga.endsWith('\r'))
            riga.chop(1);
        if (riga.size() > 998 || (riga.size() > 78 && !(riga.contains('<') && riga.contains('@') && riga.contains('>'))))
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dati, size_t n)
{
    const QString testo = QString::fromUtf8(reinterpret_cast<const char *>(dati), static_cast<qsizetype>(n));
    Campi(testo);
    Immagini(testo);
    return 0;
}

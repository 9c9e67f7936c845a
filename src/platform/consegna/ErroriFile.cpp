/*
 * Turns a saved errno value into an ErroreRT ready to be shown. DelFile takes the failure of a
 * file, first asks FileConsegna about the folder holding it, and passes to DellaCartella when the
 * folder is the cause; both then join Numero, Motivo and Consiglio into one error. Those three
 * switch on the same number separately, so a number added to one of them falls to the default of
 * the others until it is added there too. Nothing here reads errno: the caller must save it before
 * another call changes it.
 */
#include "platform/consegna/ErroriFile.h"

#include "platform/consegna/FileConsegna.h"
#include "platform/errori/CodiciErrore.h"

#include <QFileInfo>

#include <cerrno>
#include <cstring>

namespace ErroriFile {

namespace {

const QString CrLf = QStringLiteral("\r\n");

// The advice built by correggere starts in lower case because it can follow a semicolon; this
// makes it fit to open a sentence. The text comes by value, so the caller's string keeps its first
// letter, and the test keeps at(0) off an empty one.
QString Maiuscola(QString testo)
{
    if (!testo.isEmpty())
        testo[0] = testo.at(0).toUpper();
    return testo;
}

} // namespace

long Numero(int numero)
{
    switch (numero) {
    case ENOENT:
    case ENOTDIR:
    case ENAMETOOLONG:
        return CodiciErrore::PercorsoNonTrovato;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EBUSY:
    case ETXTBSY:
    // Opening a link with O_NOFOLLOW fails with ELOOP on Linux and with EMLINK on some other
    // systems, so the two go together here, in Motivo and in Consiglio.
    case ELOOP:
    case EMLINK:
    case EINVAL:
    case ENXIO:
        return CodiciErrore::AccessoFile;
    case EEXIST:
        return CodiciErrore::FileEsistente;
    case ENOSPC:
    case EDQUOT:
        return CodiciErrore::DiscoPieno;
    case ENOMEM:
        return CodiciErrore::MemoriaEsaurita;
    default:
        return CodiciErrore::ErroreDispositivo;
    }
}

QString Motivo(int numero)
{
    switch (numero) {
    // No failure, no reason. DelFile changes 0 to EIO beforehand, or its sentence would end at the
    // colon.
    case 0:
        return QString();
    case EEXIST:
        return QStringLiteral("il nome è già in uso");
    case ELOOP:
    case EMLINK:
        return QStringLiteral("il nome è un collegamento, attraverso il quale non si scrive");
    case ENOENT:
        return QStringLiteral("il percorso non esiste");
    case ENOTDIR:
        return QStringLiteral("nel percorso c'è un file al posto di una cartella");
    case EISDIR:
        return QStringLiteral("al suo posto c'è una cartella");
    // FileConsegna also uses this number on its own account, for a pipe or device found where a
    // plain file was wanted.
    case ENXIO:
        return QStringLiteral("il nome non è di un file");
    case ENAMETOOLONG:
        return QStringLiteral("il nome è troppo lungo");
    case EINVAL:
        return QStringLiteral("il nome non è valido");
    case EACCES:
    case EPERM:
        return QStringLiteral("mancano i permessi necessari");
    case EROFS:
        return QStringLiteral("il disco è in sola lettura");
    case ENOSPC:
        return QStringLiteral("il disco è pieno");
    case EDQUOT:
        return QStringLiteral("lo spazio concesso sul disco è esaurito");
    case EFBIG:
        return QStringLiteral("il file supera la dimensione consentita");
    case EIO:
        return QStringLiteral("errore di lettura o scrittura del disco");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("il file è in uso");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("ci sono troppi file aperti");
    case ENOMEM:
        return QStringLiteral("la memoria è esaurita");
    case EXDEV:
        return QStringLiteral("i due nomi sono su dischi diversi");
    // Numero has no case for this group, so it gives the general device error by its default.
    case ESTALE:
    case ENOTCONN:
    case ETIMEDOUT:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETDOWN:
    case ENETUNREACH:
    case ENODEV:
        return QStringLiteral("il disco o la cartella di rete non risponde");
    default:
        return QStringLiteral("errore di sistema numero %1").arg(numero);
    }
}

QString Consiglio(int numero, const Luogo &luogo, Azione azione)
{
    // Each wording falls back on the one before: with both fields empty, both say "riprovare";
    // with only ripetere given, rifare takes the same words.
    const QString ripetere = luogo.ripetere.isEmpty() ? QStringLiteral("riprovare") : luogo.ripetere;
    const QString rifare = luogo.rifare.isEmpty() ? ripetere : luogo.rifare;
    // The setting is read at the start: corrected, it counts only in the program opened again.
    const auto correggere = [&](const QString &come) {
        // The text in come follows the setting's name directly, so it brings its own leading space
        // or is empty. The setting must not be empty; each use below tests it first.
        return QStringLiteral("correggere %1%2, poi chiudere e riaprire il programma e %3")
            .arg(luogo.impostazione, come, rifare);
    };
    // A remedy on the spot, or else the setting, when the name itself is wrong.
    const auto oppure = [&](const QString &rimedio) {
        // For ENOENT with an empty Luogo this gives "Creare la cartella e riprovare"; with a
        // setting, the advice to correct it follows after the semicolon.
        const QString prima = rimedio + QStringLiteral(" e ") + ripetere;
        return luogo.impostazione.isEmpty() ? prima
                                            : prima + QStringLiteral("; se il nome è sbagliato, ") + correggere({});
    };
    switch (numero) {
    case ENOENT:
        return oppure(QStringLiteral("Creare la cartella"));
    case ENOTDIR:
        return oppure(QStringLiteral("Mettere una cartella al posto del file"));
    case ELOOP:
    case EMLINK:
        return oppure(QStringLiteral("Mettere la cartella o il file veri al posto del collegamento"));
    case ENAMETOOLONG:
        // No remedy on the disk helps a name that is too long, so when a setting gives the name,
        // correcting it is the whole advice.
        return luogo.impostazione.isEmpty() ? QStringLiteral("Scegliere un nome più corto e ") + ripetere
                                            : Maiuscola(correggere(QStringLiteral(" con un nome più corto")));
    case EINVAL:
        return luogo.impostazione.isEmpty() ? QStringLiteral("Scegliere un altro nome e ") + ripetere
                                            : Maiuscola(correggere({}));
    case EACCES:
    case EPERM:
        // The only case where azione counts: reading needs a right on the file itself, while
        // making or removing one needs it on the folder.
        if (azione == Azione::Leggere)
            return QStringLiteral("Consentire al programma di leggere il file e ") + ripetere;
        return QStringLiteral("Consentire al programma di scrivere nella cartella e ") + ripetere;
    case EROFS:
        return QStringLiteral("Consentire al programma di scrivere nella cartella e ") + ripetere;
    case EISDIR:
    case EBUSY:
    case ETXTBSY:
    case EEXIST:
    case ENXIO:
        return QStringLiteral("Liberare quel nome e ") + ripetere;
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("Liberare spazio sul disco e ") + ripetere;
    // EMFILE is this process's own limit, which reopening the program clears, hence rifare; ENFILE
    // is the limit of the whole system, so other programs must give way.
    case EMFILE:
        return QStringLiteral("Chiudere e riaprire il programma e ") + rifare;
    case ENFILE:
    case ENOMEM:
        return QStringLiteral("Chiudere altri programmi e ") + ripetere;
    default:
        return QStringLiteral("Controllare il disco (o la rete) su cui si trova la cartella e ") + ripetere;
    }
}

ErroreRT DellaCartella(const QString &cartella, int numero, const Luogo &luogo, const QString &motivo)
{
    qWarning("%s %s: %s", qUtf8Printable(luogo.cartella), qUtf8Printable(cartella), std::strerror(numero));
    // A given motivo replaces only the words: the error number and the advice still come from
    // numero, so the two must speak of the same failure. The single arg call fills all three
    // places in one pass, so a "%1" inside a path stays as it is.
    return ErroreRT(Numero(numero),
                    QStringLiteral("%1 %2 non si può usare: %3")
                            .arg(luogo.cartella, cartella, motivo.isEmpty() ? Motivo(numero) : motivo) +
                        CrLf + Consiglio(numero, luogo));
}

ErroreRT DelFile(const QString &file, int numero, const Luogo &luogo, Azione azione)
{
    if (numero == 0)
        numero = EIO;
    const QString cartella = QFileInfo(file).absolutePath();
    // Kept apart from numero, because the look at the folder sets it to 0 when the folder is
    // usable, and the file's own number is still needed below.
    int numCartella = 0;
    // ENOENT on a reading can mean either thing: if the folder is missing too, the error speaks of
    // the folder; if it is there, the file is the one reported.
    const QString motivo = FileConsegna::CartellaNonUsabile(cartella, &numCartella);
    if (!motivo.isEmpty())
        return DellaCartella(cartella, numCartella, luogo, motivo);
    // Making, writing and removing a file are the folder's business.
    if (azione != Azione::Leggere && (numero == EACCES || numero == EPERM || numero == EROFS))
        return DellaCartella(cartella, numero, luogo);
    qWarning("%s %s: %s", qUtf8Printable(luogo.file), qUtf8Printable(file), std::strerror(numero));
    // A refused permission gets this far only for a reading, so azione must also go to Consiglio
    // for its advice to name the file.
    const QString verbo = azione == Azione::Leggere      ? QStringLiteral("leggere")
                          : azione == Azione::Cancellare ? QStringLiteral("cancellare")
                                                         : QStringLiteral("scrivere");
    return ErroreRT(Numero(numero),
                    QStringLiteral("%1 %2 non si può %3: %4").arg(luogo.file, file, verbo, Motivo(numero)) + CrLf +
                        Consiglio(numero, luogo, azione));
}

} // namespace ErroriFile

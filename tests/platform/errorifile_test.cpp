// What a failure of a file means: one number, one reason in Italian and one thing to do for each
// of the system's numbers, whichever file it was.
#include "platform/consegna/ErroriFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>

namespace {

// A place with a setting that names it.
const ErroriFile::Luogo Prova{QStringLiteral("La cartella di prova"), QStringLiteral("Il file di prova"),
                              QStringLiteral("DirProva della sezione [Prova]"), QStringLiteral("ripetere"),
                              QStringLiteral("rifare")};
// A place nothing in the settings names.
const ErroriFile::Luogo SenzaImpostazione{QStringLiteral("La cartella di prova"), QStringLiteral("Il file di prova"),
                                          QString(), QStringLiteral("ripetere"), QString()};

// Each row feeds one errno value to Numero, Motivo and Consiglio in turn. The advice is checked
// against Prova, which names a setting, so the rows also fix which reasons mention that setting.
TEST(ErroriFile, OgniNumeroDiceUnNumeroUnMotivoEUnRimedio)
{
    // The tail shared by the reasons that a wrongly written name can cause. It ends with "rifare",
    // the last field of Prova, because the program has been restarted by then; advice that needs
    // no restart ends with "ripetere", the field before it.
    const QString nome =
        QStringLiteral("se il nome è sbagliato, correggere DirProva della sezione [Prova], poi chiudere e riaprire il "
                       "programma e rifare");
    // One row per errno: the number and the reason expected for it, and the whole advice, not just
    // its beginning.
    const struct Caso {
        int numero;
        long errore;
        const char *motivo;
        QString consiglio;
    } casi[] = {
        {ENOENT, 76, "il percorso non esiste", QStringLiteral("Creare la cartella e ripetere; ") + nome},
        {ENOTDIR, 76, "nel percorso c'è un file al posto di una cartella",
         QStringLiteral("Mettere una cartella al posto del file e ripetere; ") + nome},
        {ENAMETOOLONG, 76, "il nome è troppo lungo",
         QStringLiteral("Correggere DirProva della sezione [Prova] con un nome più corto, poi chiudere e riaprire il "
                        "programma e rifare")},
        {ELOOP, 75, "il nome è un collegamento, attraverso il quale non si scrive",
         QStringLiteral("Mettere la cartella o il file veri al posto del collegamento e ripetere; ") + nome},
        {EINVAL, 75, "il nome non è valido",
         QStringLiteral("Correggere DirProva della sezione [Prova], poi chiudere e riaprire il programma e rifare")},
        {EACCES, 75, "mancano i permessi necessari",
         QStringLiteral("Consentire al programma di scrivere nella cartella e ripetere")},
        {EPERM, 75, "mancano i permessi necessari",
         QStringLiteral("Consentire al programma di scrivere nella cartella e ripetere")},
        {EROFS, 75, "il disco è in sola lettura",
         QStringLiteral("Consentire al programma di scrivere nella cartella e ripetere")},
        {EISDIR, 75, "al suo posto c'è una cartella", QStringLiteral("Liberare quel nome e ripetere")},
        {ENXIO, 75, "il nome non è di un file", QStringLiteral("Liberare quel nome e ripetere")},
        {ETXTBSY, 75, "il file è in uso", QStringLiteral("Liberare quel nome e ripetere")},
        {EEXIST, 58, "il nome è già in uso", QStringLiteral("Liberare quel nome e ripetere")},
        {ENOSPC, 61, "il disco è pieno", QStringLiteral("Liberare spazio sul disco e ripetere")},
        {EDQUOT, 61, "lo spazio concesso sul disco è esaurito", QStringLiteral("Liberare spazio sul disco e ripetere")},
        {EMFILE, 57, "ci sono troppi file aperti", QStringLiteral("Chiudere e riaprire il programma e rifare")},
        {ENFILE, 57, "ci sono troppi file aperti", QStringLiteral("Chiudere altri programmi e ripetere")},
        {ENOMEM, 7, "la memoria è esaurita", QStringLiteral("Chiudere altri programmi e ripetere")},
        {EIO, 57, "errore di lettura o scrittura del disco",
         QStringLiteral("Controllare il disco (o la rete) su cui si trova la cartella e ripetere")},
        {EFBIG, 57, "il file supera la dimensione consentita",
         QStringLiteral("Controllare il disco (o la rete) su cui si trova la cartella e ripetere")},
        {ESTALE, 57, "il disco o la cartella di rete non risponde",
         QStringLiteral("Controllare il disco (o la rete) su cui si trova la cartella e ripetere")},
        {4095, 57, "errore di sistema numero 4095",
         QStringLiteral("Controllare il disco (o la rete) su cui si trova la cartella e ripetere")},
    };
    for (const Caso &c : casi) {
        // Adds the errno to the failure messages, since the three checks below are the same lines
        // for every row.
        SCOPED_TRACE(c.numero);
        EXPECT_EQ(ErroriFile::Numero(c.numero), c.errore);
        // The reasons hold accented letters, hence the UTF-8 conversion. The last row, 4095, has
        // no reason of its own: the text must then carry the number itself, "errore di sistema
        // numero 4095".
        EXPECT_EQ(ErroriFile::Motivo(c.numero), QString::fromUtf8(c.motivo));
        // Advice can differ where number and reason agree: EMFILE is the limit of this process, so
        // the program is restarted, while ENFILE is the limit of the whole system, so other
        // programs are closed.
        EXPECT_EQ(ErroriFile::Consiglio(c.numero, Prova), c.consiglio);
    }
}

// Where no setting names the place, nothing tells to correct one.
TEST(ErroriFile, SenzaImpostazioneNonSiDiceDiCorreggerla)
{
    // With Prova the same errno adds "; se il nome è sbagliato..." after this sentence; with an
    // empty setting the whole tail goes, separator included.
    EXPECT_EQ(ErroriFile::Consiglio(ENOENT, SenzaImpostazione), QStringLiteral("Creare la cartella e ripetere"));
    // Here the advice is a different sentence, not a shortened one: with a setting it says to
    // correct that setting and restart, without one simply to choose a shorter name.
    EXPECT_EQ(ErroriFile::Consiglio(ENAMETOOLONG, SenzaImpostazione),
              QStringLiteral("Scegliere un nome più corto e ripetere"));
    // The last field of this place is empty, so the sentence that would end with it falls back on
    // the field before, "ripetere".
    EXPECT_EQ(ErroriFile::Consiglio(EMFILE, SenzaImpostazione),
              QStringLiteral("Chiudere e riaprire il programma e ripetere"));
    // A file that cannot be read asks for reading, not for writing.
    EXPECT_EQ(ErroriFile::Consiglio(EACCES, SenzaImpostazione, ErroriFile::Azione::Leggere),
              QStringLiteral("Consentire al programma di leggere il file e ripetere"));
}

// A file's failure names the folder when the folder is the reason, else the file.
TEST(ErroriFile, IlFileOLaSuaCartella)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // This folder is never created, so the path below has a missing parent and not just a missing
    // file.
    const QString manca = dir.filePath(QStringLiteral("manca"));
    // DelFile is given the file's full path and takes the folder from it: the message must name
    // "manca", not "a.txt".
    ErroreRT e = ErroriFile::DelFile(manca + QStringLiteral("/a.txt"), ENOENT, Prova);
    EXPECT_EQ(e.Numero(), 76);
    // The description is two parts joined by a line break: what failed and why, then the same text
    // Consiglio gives. For a missing folder the reason is the short "non esiste", not the "il
    // percorso non esiste" of Motivo.
    EXPECT_EQ(e.Descrizione(), QStringLiteral("La cartella di prova %1 non si può usare: non esiste\r\n").arg(manca) +
                                   ErroriFile::Consiglio(ENOENT, Prova));
    // No action is passed, so this is a write: a refused permission is then put down to the
    // folder, even though the path given is that of a file.
    e = ErroriFile::DelFile(dir.filePath(QStringLiteral("a.txt")), EACCES, Prova);
    EXPECT_EQ(e.Descrizione(),
              QStringLiteral("La cartella di prova %1 non si può usare: mancano i permessi necessari\r\n").arg(dir.path()) +
                  ErroriFile::Consiglio(EACCES, Prova));
    // A file that is too large says nothing against its folder, so the file is named, with its
    // full path.
    e = ErroriFile::DelFile(dir.filePath(QStringLiteral("a.txt")), EFBIG, Prova);
    EXPECT_EQ(e.Numero(), 57);
    EXPECT_EQ(e.Descrizione(), QStringLiteral("Il file di prova %1 non si può scrivere: il file supera la dimensione "
                                              "consentita\r\n")
                                       .arg(dir.filePath(QStringLiteral("a.txt"))) +
                                   ErroriFile::Consiglio(EFBIG, Prova));
    // The same errno as two cases above, but for reading: now the file is blamed, and the advice
    // changes with the action too. The action must therefore reach both the sentence and
    // Consiglio.
    e = ErroriFile::DelFile(dir.filePath(QStringLiteral("a.txt")), EACCES, Prova, ErroriFile::Azione::Leggere);
    EXPECT_EQ(e.Descrizione(), QStringLiteral("Il file di prova %1 non si può leggere: mancano i permessi necessari\r\n")
                                       .arg(dir.filePath(QStringLiteral("a.txt"))) +
                                   ErroriFile::Consiglio(EACCES, Prova, ErroriFile::Azione::Leggere));
    // An errno of 0 means the system gave no reason. The message must still have one, and takes
    // the text used for EIO; only the start is compared, so the advice is left open here.
    e = ErroriFile::DelFile(dir.filePath(QStringLiteral("a.txt")), 0, Prova, ErroriFile::Azione::Cancellare);
    EXPECT_TRUE(e.Descrizione().startsWith(
        QStringLiteral("Il file di prova %1 non si può cancellare: errore di lettura o scrittura del disco")
            .arg(dir.filePath(QStringLiteral("a.txt")))));
}

} // namespace

// The images of an e-mail body, over many bodies made from a fixed seed: whatever the way a
// src is written ("..", backslashes, "çDirImgEmailç", quotes or none, a link), only files of
// the image folder go into the message, and every body is composed or refused in bounded time.
#include "platform/stampa/InvioEmail.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Builds one small folder tree and then throws 400 random src values at it, each made of path
// pieces joined by mixed separators. Each src goes through two doors: RisolviImmagine, whose
// answer must lie under the image folder or come with an error, and Componi, whose finished
// message must not carry the bytes of the file kept outside. The tree has to exist before the
// loop, since both work on real files.
TEST(EmailImmagini, SeededBodiesNeverReachOutsideTheImageFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("img/sotto")));
    const QString img = dir.filePath(QStringLiteral("img"));
    const QByteArray segreto = "fuori dalla cartella delle immagini";
    const QString pdf = dir.filePath(QStringLiteral("stampa.pdf"));
    for (const auto &[file, dati] :
         {std::pair{img + QStringLiteral("/logo.png"), QByteArray("logo")},
          std::pair{img + QStringLiteral("/sotto/b.png"), QByteArray("b")},
          std::pair{dir.filePath(QStringLiteral("segreto.png")), segreto}, std::pair{pdf, QByteArray("%PDF-1.4\n")}}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dati);
    }
    // The link's own name is inside the image folder but its target is outside, so a check of the
    // written path alone would accept it.
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("segreto.png")), img + QStringLiteral("/link.png")));
    // The canonical path resolves links in the temporary folder's own path, and the final slash
    // keeps a sibling such as "img2" from passing as "img".
    const QString radice = QFileInfo(img).canonicalFilePath() + u'/';

    const QStringList pezzi = {QStringLiteral(".."), QStringLiteral("."),         QStringLiteral("sotto"),
                               QStringLiteral("img"), QStringLiteral("logo.png"), QStringLiteral("link.png"),
                               QStringLiteral("segreto.png"), QStringLiteral("b.png"), QStringLiteral("çDirImgEmailç"),
                               img, dir.path()};
    const QStringList separatori = {QStringLiteral("/"), QStringLiteral("\\"), QStringLiteral("//")};
    // The fixed seed makes a failure repeatable; adding a draw or a piece changes the bodies that
    // follow.
    QRandomGenerator caso(20241215);
    int composti = 0;
    for (int giro = 0; giro < 400; ++giro) {
        QString src;
        const int n = 1 + static_cast<int>(caso.bounded(5));
        for (int i = 0; i < n; ++i) {
            // Between pieces there is always a separator; before the first, one time in three,
            // which gives sources such as "/../segreto.png".
            if (i > 0 || caso.bounded(3) == 0)
                src += separatori[static_cast<qsizetype>(caso.bounded(separatori.size()))];
            src += pezzi[static_cast<qsizetype>(caso.bounded(pezzi.size()))];
        }
        QString errore;
        const QString file = InvioEmail::RisolviImmagine(src, img, &errore);
        if (!file.isEmpty()) {
            EXPECT_TRUE(file.startsWith(radice)) << src.toStdString() << " -> " << file.toStdString();
        } else {
            EXPECT_FALSE(errore.isEmpty()) << src.toStdString();
        }

        const char *virgolette[] = {"\"", "'", ""};
        const QString q = QString::fromLatin1(virgolette[caso.bounded(3)]);
        InvioEmail::DatiMessaggio d;
        d.da = {QStringLiteral("Negozio"), QStringLiteral("negozio@esempio.it")};
        d.a = {QStringLiteral("cliente@esempio.it")};
        d.oggetto = QStringLiteral("Prova");
        d.testo = QStringLiteral("<p>Grazie</p><IMG alt=x SRC=") + q + src + q + QStringLiteral(">");
        d.cartellaImmagini = img;
        d.filePdf = pdf;
        d.data = QDateTime(QDate(2024, 3, 5), QTime(9, 5));
        d.idUnico = QStringLiteral("0123456789abcdef0123456789abcdef");
        const QByteArray messaggio = InvioEmail::Componi(d, &errore);
        // An attached file would travel in base64, so that is what is searched: the 35 bytes
        // become 48 characters, too short to be split over two 76-character MIME lines.
        EXPECT_FALSE(messaggio.contains(segreto.toBase64())) << src.toStdString();
        if (!messaggio.isEmpty())
            ++composti;
    }
    // The seed makes some bodies that are sent and some that are refused.
    EXPECT_GT(composti, 0);
    EXPECT_LT(composti, 400);
}

// Any text as a PDF name pattern and as the values put into it:
// - the general prints' pattern "<folder>/§DescPrg§<text>" with the program description and the
//   title taken from the input: the file lies inside <folder> (links and ".." resolved by the
//   system's realpath), and its name is never empty, "." or "..", nor starts with a dot;
// - the receipt's way, a name joined to its folder: the file is a direct child of the folder
//   with such a name.
// The folder holds a subfolder and a link leading out of it. Aborts when a property fails.
#include "platform/stampa/OpzSta.h"
#include "print/setup/NomePdf.h"
#include "print/setup/QorendaUtilStampe.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <climits>
#include <cstdlib>

namespace {

struct Cartelle {
    QTemporaryDir radice, fuori;
    QString vera;
    Cartelle()
    {
        QDir(radice.path()).mkdir(QStringLiteral("sub"));
        QFile::link(fuori.path(), radice.filePath(QStringLiteral("fuori")));
        vera = QFileInfo(radice.path()).canonicalFilePath();
    }
};

// The path as the system resolves it: realpath of the longest part that exists, then the rest
// as written, its "." and ".." taken by their text (a folder to be made is no link).
bool Dentro(const QString &cartella, const QString &percorso)
{
    QString esiste = percorso, resto;
    char buffer[PATH_MAX];
    while (!esiste.isEmpty() && !::realpath(QFile::encodeName(esiste).constData(), buffer)) {
        const qsizetype taglio = esiste.lastIndexOf(u'/');
        if (taglio < 0)
            return false;
        resto = esiste.mid(taglio) + resto;
        esiste = esiste.left(taglio);
    }
    const QString reale = QDir::cleanPath(QFile::decodeName(buffer) + resto);
    return reale.startsWith(cartella + u'/') && reale.size() > cartella.size() + 1;
}

bool NomeBuono(const QString &percorso)
{
    const QString nome = QFileInfo(percorso).fileName();
    return !nome.isEmpty() && !nome.startsWith(u'.');
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *dati, size_t n)
{
    static Cartelle c;
    const QStringList parti = QString::fromUtf8(reinterpret_cast<const char *>(dati), static_cast<qsizetype>(n))
                                  .split(u'\n');
    OpzSta opz;
    opz.ChiaveSet(QStringLiteral("FUZZ"));
    opz.ScriviOpz(QStringLiteral("StampaDescPrg"), 12, parti.value(1));
    opz.ScriviOpz(QStringLiteral("StampaCaption"), 12, parti.value(2));
    const QString file =
        QorendaUtilStampe::NomePdfAutomatico(c.radice.path() + QStringLiteral("/§DescPrg§") + parti.value(0), &opz);
    if (!Dentro(c.vera, file) || !NomeBuono(file))
        std::abort();

    const QString ricevuta = NomePdf::Unisci(c.radice.path(), parti.value(0) + QStringLiteral(".pdf"),
                                             parti.value(1) + QStringLiteral(".pdf"));
    if (QFileInfo(ricevuta).absolutePath() != c.radice.path() || !Dentro(c.vera, ricevuta) || !NomeBuono(ricevuta))
        std::abort();
    return 0;
}

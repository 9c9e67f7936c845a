#include "print/setup/NomePdf.h"

#include "platform/consegna/FileConsegna.h"
#include "platform/testo/FunzGen.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>

namespace NomePdf {

namespace {
std::function<QDateTime()> gOrologio;

bool vietato(QChar c)
{
    static const QString vietati = QStringLiteral("/\\:*?\"<>|");
    return c.category() == QChar::Other_Control || vietati.contains(c);
}

// Leading dots would hide a file or folder, or make it "." or "..".
QString senzaPuntiIniziali(const QString &nome)
{
    qsizetype i = 0;
    while (i < nome.size() && nome.at(i) == u'.')
        ++i;
    return nome.mid(i);
}
} // namespace

QDateTime Adesso() { return gOrologio ? gOrologio() : QDateTime::currentDateTime(); }

void OrologioSet(std::function<QDateTime()> orologio) { gOrologio = std::move(orologio); }

QString Data(const QDate &data) { return data.toString(QStringLiteral("ddMMyyyy")); }
QString DataRov(const QDate &data) { return data.toString(QStringLiteral("yyyyMMdd")); }
QString DataLong(const QDate &data) { return QLocale(QLocale::Italian).toString(data, QStringLiteral("dd MMMM yyyy")); }
QString DataAbb(const QDate &data) { return QLocale(QLocale::Italian).toString(data, QStringLiteral("dd MMM yyyy")); }
QString Ora(const QTime &ora) { return ora.toString(QStringLiteral("HHmm")); }

QString Pulisci(const QString &valore)
{
    QString r;
    r.reserve(valore.size());
    for (QChar c : valore)
        if (!vietato(c))
            r += c;
    return r;
}

QString Sostituisci(const QString &testo, const QString &segnaposto, const QString &valore)
{
    return FunzGen::Sostituisci(QVariantList{1, testo, segnaposto, Pulisci(valore), 1});
}

bool CartellaWindows(const QString &cartella)
{
    return (cartella.size() >= 2 && cartella.at(1) == u':') || cartella.startsWith(QStringLiteral("\\\\"));
}

QString NomeFile(const QString &nome, const QString &predefinito)
{
    // Nothing of its own: no character but dots and blanks before the extension.
    const auto vuoto = [](QString n) {
        if (n.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
            n.chop(4);
        return n.remove(u'.').trimmed().isEmpty();
    };
    const QString pulito = Pulisci(nome);
    if (!vuoto(pulito))
        return senzaPuntiIniziali(pulito);
    const QString riserva = Pulisci(predefinito);
    return vuoto(riserva) ? NomeRiserva : senzaPuntiIniziali(riserva);
}

QString Unisci(const QString &cartella, const QString &nome, const QString &predefinito)
{
    const QString sep = CartellaWindows(cartella) ? QStringLiteral("\\") : QStringLiteral("/");
    const QString file = NomeFile(nome, predefinito);
    if (cartella.isEmpty() || cartella.endsWith(u'/') || cartella.endsWith(u'\\'))
        return cartella + file;
    return cartella + sep + file;
}

namespace {

// The path with every link and every "." and ".." resolved as the file system would, also
// for the parts that do not exist yet (taken as they are written).
QString Reale(const QString &percorso)
{
    const QString assoluto = QFileInfo(percorso.isEmpty() ? QStringLiteral(".") : percorso).absoluteFilePath();
    QString r = QStringLiteral("/");
    bool esiste = true;
    for (const QString &parte : assoluto.split(u'/', Qt::SkipEmptyParts)) {
        if (parte == u".")
            continue;
        if (parte == u"..") {
            r = r == u"/" ? r : r.left(std::max<qsizetype>(1, r.lastIndexOf(u'/')));
            continue;
        }
        r = r == u"/" ? r + parte : r + u'/' + parte;
        if (esiste) {
            const QString vero = QFileInfo(r).canonicalFilePath();
            esiste = !vero.isEmpty();
            if (esiste)
                r = vero;
        }
    }
    return r;
}

} // namespace

bool Dentro(const QString &cartella, const QString &percorso)
{
    if (CartellaWindows(cartella) || CartellaWindows(percorso)) {
        // Not a path of this system: only the text can be judged.
        const auto pulito = [](QString p) { return QDir::cleanPath(p.replace(u'\\', u'/')); };
        const QString base = pulito(cartella), file = pulito(percorso);
        return file.startsWith(base.endsWith(u'/') ? base : base + u'/', Qt::CaseInsensitive);
    }
    const QString base = Reale(cartella), file = Reale(percorso);
    return file.size() > base.size() && file.startsWith(base == u"/" ? base : base + u'/');
}

QString Risolvi(const QString &testoModello, const std::function<QString(const QString &)> &valori,
                const QString &predefinito)
{
    // No path holds control characters (a NUL would cut it short at the system's calls).
    QString modello = testoModello;
    modello.removeIf([](QChar c) { return c.category() == QChar::Other_Control; });
    // A pattern of this system's form separates its folders with "/" only: a "\\" the settings
    // wrote in the Windows way is one too, or the name after it would be taken for a folder's.
    if (!CartellaWindows(modello))
        modello.replace(u'\\', u'/');
    const qsizetype taglio = std::max(modello.lastIndexOf(u'/'), modello.lastIndexOf(u'\\'));
    // The folder as the pattern writes it; the parts from the first one that holds a
    // placeholder on are made by values.
    const QString parti = taglio < 0 ? QString() : modello.left(taglio + 1);
    qsizetype inizio = 0;
    QString propria, cartella;
    bool fatta = false;
    for (qsizetype i = 0; i < parti.size(); ++i) {
        if (parti.at(i) != u'/' && parti.at(i) != u'\\')
            continue;
        const QString parte = parti.mid(inizio, i - inizio);
        const QChar sep = parti.at(i);
        inizio = i + 1;
        fatta = fatta || parte.contains(u'§');
        if (!fatta) {
            cartella += parte + sep;
            propria = cartella;
            continue;
        }
        if (!parte.contains(u'§')) {
            cartella += parte + sep;
            continue;
        }
        // A folder a value makes is never ".", "..", hidden or empty: its leading dots go, and
        // a part left with nothing goes whole.
        const QString fatto = senzaPuntiIniziali(valori(parte));
        if (!fatto.trimmed().isEmpty())
            cartella += fatto + sep;
    }
    QString percorso = Unisci(cartella, valori(modello.mid(taglio + 1)), predefinito);
    // The pattern's own parts may still lead out through a made folder ("§A§/../.." with A
    // left empty) or a link found there: the file then goes into the pattern's own folder.
    if (!Dentro(propria, percorso))
        percorso = Unisci(propria, QString(), predefinito);
    return Libero(percorso);
}

QString Libero(const QString &percorso) { return FileConsegna::PrimoLibero(percorso); }

} // namespace NomePdf

#include "print/setup/NomePdf.h"

#include "platform/testo/FunzGen.h"

#include <QFileInfo>
#include <QLocale>

namespace NomePdf {

namespace {
std::function<QDateTime()> gOrologio;

bool vietato(QChar c)
{
    static const QString vietati = QStringLiteral("/\\:*?\"<>|");
    return c.category() == QChar::Other_Control || vietati.contains(c);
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

QString Unisci(const QString &cartella, const QString &nome)
{
    const QString sep = CartellaWindows(cartella) ? QStringLiteral("\\") : QStringLiteral("/");
    const QString pulito = Pulisci(nome);
    if (cartella.isEmpty() || cartella.endsWith(sep))
        return cartella + pulito;
    return cartella + sep + pulito;
}

QString Libero(const QString &percorso)
{
    if (!QFileInfo::exists(percorso))
        return percorso;
    const QFileInfo fi(percorso);
    const QString suffisso = fi.suffix();
    const QString base = suffisso.isEmpty() ? percorso : percorso.left(percorso.size() - suffisso.size() - 1);
    const QString estensione = suffisso.isEmpty() ? QString() : QStringLiteral(".") + suffisso;
    QString prova = percorso;
    for (int n = 2; n <= 9999; ++n) {
        prova = base + QStringLiteral("_") + QString::number(n) + estensione;
        if (!QFileInfo::exists(prova))
            return prova;
    }
    return prova;
}

} // namespace NomePdf

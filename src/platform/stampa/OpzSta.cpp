/*
 * Keeps the named options of one print as a map from lower-case name to type code and value, and
 * turns stored settings into texts for the user. Writing converts a value to its type code, so a
 * reader gets it already converted. The yes/no reading is built on the plain reading and takes
 * flags, numbers and texts alike.
 */
#include "platform/stampa/OpzSta.h"

#include "platform/testo/FunzGen.h"
#include "platform/stampa/Stampanti.h"

#include <cmath>

namespace {
// A number switches on only when it is finite and not 0: "nan" and "inf" read as numbers too.
bool acceso(double d) { return std::isfinite(d) && d != 0; }
} // namespace

QVariant OpzSta::LeggiOpz(const QString &nome) const { return mOpzioni.value(nome.toLower()).valore; }

void OpzSta::ScriviOpz(const QString &nome, int tipo, const QVariant &valore)
{
    // Any code but the integer and text ones is stored as 12, so writing with code 5 makes TipoOpz
    // answer 12. An invalid value written as text becomes an empty text, not an absent option.
    QVariant v = valore;
    if (tipo == FunzGen::TvIntero)
        v = FunzGen::AIntero(valore);
    else if (tipo == FunzGen::TvTesto)
        v = valore.isValid() ? valore.toString() : QString();
    else
        tipo = 12;
    mOpzioni.insert(nome.toLower(), {tipo, v});
}

int OpzSta::TipoOpz(const QString &nome) const
{
    const auto it = mOpzioni.constFind(nome.toLower());
    return it == mOpzioni.cend() ? 0 : it->tipo;
}

bool OpzSta::OpzAttiva(const QString &nome) const
{
    const QVariant v = LeggiOpz(nome);
    if (!v.isValid() || v.isNull())
        return false;
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return v.toBool();
    case QMetaType::QString: {
        const QString t = v.toString().trimmed();
        if (t.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0 ||
            t.compare(QLatin1String("Si"), Qt::CaseInsensitive) == 0 ||
            t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
            t.compare(QLatin1String("Vero"), Qt::CaseInsensitive) == 0)
            return true;
        // The number is read with a decimal point: "0.5" and "-1" are yes, while "0,5" and an
        // empty text do not parse and are no.
        bool numero = false;
        const double d = t.toDouble(&numero);
        return numero && acceso(d);
    }
    default: {
        bool numero = false;
        const double d = v.toDouble(&numero);
        return numero && acceso(d);
    }
    }
}

QString OpzSta::Descrizione(const QString &stampanteCorrente) const
{
    switch (mDestinazione) {
    case 1:
        return QStringLiteral("Stampa a video");
    case 2:
        return QStringLiteral("Stampa su file");
    case 3:
        return QStringLiteral("Stampa su porta");
    // Every code outside 1 to 3 is described as the printer, and the name chosen for this print
    // wins over the current one.
    default: {
        const QString nome = !mNomeStampante.isEmpty() ? mNomeStampante : stampanteCorrente;
        return QStringLiteral("Stampante attuale: ") + (nome.isEmpty() ? QStringLiteral("nessuna") : nome);
    }
    }
}

QString OpzSta::Formato(int forma)
{
    switch (forma) {
    case 0:
        return QStringLiteral("Compatibile Excel");
    case 1:
        return QStringLiteral("Testo");
    case 2:
        return QStringLiteral("Formato Excel");
    default:
        return QString();
    }
}

void OpzSta::FormatoExcel()
{
    mSepCampi = QStringLiteral("\t");
    mDelimStr = QStringLiteral("\"");
    mNumNoForm = true;
}

QString OpzSta::StampanteSistema() { return Stampanti::Corrente().DeviceName(); }

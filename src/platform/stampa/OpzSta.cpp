#include "platform/stampa/OpzSta.h"

#include <QPrinterInfo>

QVariant OpzSta::LeggiOpz(const QString &nome) const { return mOpzioni.value(nome.toLower()); }

void OpzSta::ScriviOpz(const QString &nome, const QVariant &valore) { mOpzioni.insert(nome.toLower(), valore); }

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
        bool numero = false;
        const double d = t.toDouble(&numero);
        return numero && d != 0;
    }
    default: {
        bool numero = false;
        const double d = v.toDouble(&numero);
        return numero && d != 0;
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
    default: {
        const QString nome = !mNomeStampante.isEmpty() ? mNomeStampante : stampanteCorrente;
        return QStringLiteral("Stampante attuale: ") + (nome.isEmpty() ? QStringLiteral("nessuna") : nome);
    }
    }
}

QString OpzSta::StampanteSistema() { return QPrinterInfo::defaultPrinterName(); }

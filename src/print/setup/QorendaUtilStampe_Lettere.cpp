/*
 * Writes quantities as letters and stores a print's menu caption and description among its
 * options. The two functions share no state; the second relies on the menu link and on gsChiavePrg
 * being set.
 */
#include "print/setup/QorendaUtilStampe_Lettere.h"

#include "common/Globali.h"
#include "platform/errori/ErroreRT.h"
#include "platform/menu/MenuClient.h"
#include "platform/stampa/OpzSta.h"

#include <QVariantList>

namespace QorendaUtilStampe {

// For 125000 (12.5) with 2 decimals and width 6, the text goes from "12.5" to "12.50", then to
// "BCVFA", and a blank is put in front. The sign is removed in unsigned arithmetic, so even the
// lowest value does not overflow.
QString QtaInLettere(FunzGen::Valuta pcNumero, int piDecimali, int piLarghezza)
{
    // The number as text: no sign, "." as the point, no trailing zeros among the decimals.
    const quint64 assoluto = pcNumero < 0 ? 0 - static_cast<quint64>(pcNumero) : static_cast<quint64>(pcNumero);
    QString testo = QString::number(assoluto / 10000);
    QString decimali = QStringLiteral("%1").arg(assoluto % 10000, 4, 10, QLatin1Char('0'));
    while (decimali.endsWith(u'0'))
        decimali.chop(1);
    if (!decimali.isEmpty())
        testo += u'.' + decimali;

    if (piDecimali > 0) {
        qsizetype punto = testo.indexOf(u'.');
        // A whole number gets its point here, so that 3 with 2 decimals becomes "3.00".
        if (punto < 0) {
            punto = testo.size();
            testo += u'.';
        }
        testo = testo.left(punto + 1) + testo.mid(punto + 1).left(piDecimali).leftJustified(piDecimali, u'0');
    }

    QString lettere;
    lettere.reserve(testo.size());
    // Code 46 is the point, 47 the slash and 48 to 57 the digits, which maps them to positions 0
    // to 11 of the alphabet.
    for (const QChar c : testo)
        lettere += AlfabetoLettere.at(c.unicode() - 46);

    // Letters beyond the width are lost on the right, the decimals first.
    if (piLarghezza > 0)
        lettere = lettere.left(piLarghezza).rightJustified(piLarghezza, u' ');
    return lettere;
}

void TitoloDaMenu(OpzSta &pgOpzSta, const QString &psKeySec)
{
    if (!goMenuClient)
        throw ErroreRT(91, QStringLiteral("Menu principale non collegato"));
    const QString sql = QStringLiteral("SELECT * From MenuDett") + QStringLiteral(" WHERE Chiave=") +
                        FunzGen::LetteraleSql(gsChiavePrg, FunzGen::TvTesto) + QStringLiteral(" AND ChiaveSec=") +
                        FunzGen::LetteraleSql(psKeySec, FunzGen::TvTesto);
    const QVariant risposta = goMenuClient->LeggiPar(MenuClient::GetParamDbMenu + MenuClient::SepParamDb + sql +
                                                         MenuClient::SepParamDb + QStringLiteral("Caption,DescPrg"),
                                                     QString());
    QString caption, descrizione;
    // Position 0 of the reply is skipped. Without a list both texts stay empty and are still
    // written, replacing those of an earlier print.
    if (risposta.metaType().id() == QMetaType::QVariantList) {
        const QVariantList v = risposta.toList();
        caption = v.value(1).toString();
        descrizione = v.value(2).toString();
        if (FunzGen::Vuoto(descrizione, FunzGen::TvTesto))
            descrizione = caption;
    }
    pgOpzSta.ScriviOpz(QStringLiteral("StampaCaption"), 12, caption);
    pgOpzSta.ScriviOpz(QStringLiteral("StampaDescPrg"), 12, descrizione);
}

} // namespace QorendaUtilStampe

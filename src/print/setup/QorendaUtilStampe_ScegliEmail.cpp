/*
 * Serves e-mail address fields: it writes four column names and captions into the shared search
 * parameters, runs the account search and reads the picked column and text back from the shared
 * return object. Both objects come from goAiuti and are reached by parameter name, so the request
 * must be written, and the old answer blanked, before the search opens. A picked address wins;
 * otherwise the personal option EmailPredef chooses the address through TipoEmailPredefinito.
 */
#include "print/setup/QorendaUtilStampe_ScegliEmail.h"

#include "common/Globali.h"
#include "common/ParametriMenu.h"
#include "platform/aiuti/QorAiuti.h"
#include "platform/finestre/Controlli.h"
#include "platform/finestre/TestoCampo.h"
#include "platform/testo/FunzGen.h"
#include "pricing/QorendaUtil.h"

#include <QLineEdit>
#include <algorithm>

namespace QorendaUtilStampe {

int TipoEmailPredefinito(const QString &psEmailPredef)
{
    // The limit is applied before the test: 7 becomes 4, while -2 becomes 0, goes on to the names
    // and ends as 1.
    const int n = std::clamp(static_cast<int>(FunzGen::ALong(psEmailPredef)), 0, 4);
    if (n > 0)
        return n;
    // The header's own name map differs ("Spedizioni"): this one is the search's.
    const QString nome = psEmailPredef.trimmed();
    // Names must match whole: "SPED" gives 4, "Spediz" matches nothing and falls to 1.
    auto e = [&nome](const char *a, const char *b) {
        return nome.compare(QLatin1String(a), Qt::CaseInsensitive) == 0 || nome.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
    };
    if (e("Amministrativo", "Amm"))
        return 2;
    if (e("Commerciale", "Comm"))
        return 3;
    if (e("Spedizione", "Sped"))
        return 4;
    return 1;
}

QString ScegliEmail(QWidget *pfForm, int piIndex, int piKeyCode, int piShift, const QString &psTipo,
                    bool pbNonRiempire, int &piQualeEmail)
{
    Q_UNUSED(piShift);
    QString risultato;
    // Set before the early return, so the caller never keeps the column number of an earlier pick.
    piQualeEmail = 0;
    // Personal options can change these captions; the choice further down depends only on the
    // fixed field names in campi.
    const QString descr[4] = {
        QorendaUtil::LeggiParPers(QStringLiteral("Clienti"), QStringLiteral("DescEmailPri"), QStringLiteral("Principale")).toString(),
        QorendaUtil::LeggiParPers(QStringLiteral("Clienti"), QStringLiteral("DescEmailAmm"), QStringLiteral("Amministrativo")).toString(),
        QorendaUtil::LeggiParPers(QStringLiteral("Clienti"), QStringLiteral("DescEmailComm"), QStringLiteral("Commerciale")).toString(),
        QorendaUtil::LeggiParPers(QStringLiteral("Clienti"), QStringLiteral("DescEmailSped"), QStringLiteral("Spedizioni")).toString()};
    const QString campi[4] = {QStringLiteral("Email"), QStringLiteral("Email2"), QStringLiteral("Email3"), QStringLiteral("Email4")};
    QorParametriRicerca *par = goAiuti->Parametri();
    QorRitorno *rit = goAiuti->UltimoRitorno();
    for (int i = 0; i < 4; ++i) {
        par->ovLeggiPar(QStringLiteral("NomeCol%1").arg(i + 1)) = campi[i];
        par->ovLeggiPar(QStringLiteral("DescCol%1").arg(i + 1)) = descr[i];
    }
    // Without this, a key that opens no search would find the previous pick still in RetField and
    // fill the field with it.
    rit->ovLeggiPar(QStringLiteral("RetField")) = QString();
    rit->ovLeggiPar(QStringLiteral("Text")) = QString();

    QWidget *txt = Controlli::Trova(pfForm, QStringLiteral("txt"), piIndex);
    int scelto = 0;
    if (piKeyCode >= 113 && piKeyCode <= 116) {
        // The search writes the picked account's code into its code field and starts its filter
        // from that field's text: the address field is neither, so a field of its own stands in.
        QLineEdit codice;
        codice.setObjectName(QStringLiteral("txt"));
        Controlli::ImpostaIndice(&codice, piIndex);
        QorendaUtil::ApriHelp(QStringLiteral("Conto"), &codice, Controlli::Trova(pfForm, QStringLiteral("Lab"), piIndex),
                              piKeyCode, psTipo, scelto, QStringLiteral("§pri§,Email,Email2,Email3,Email4,§dop§"));
    }
    const QString campo = rit->ovLeggiPar(QStringLiteral("RetField")).toString();
    if (scelto == 0 && campo.isEmpty())
        return risultato;

    const QString testo = rit->ovLeggiPar(QStringLiteral("Text")).toString();
    // The five-letter prefix covers all four columns. A picked address column whose text is empty
    // still takes the default branch.
    const bool colonnaEmail = campo.left(5).compare(QLatin1String("Email"), Qt::CaseInsensitive) == 0;
    if (!testo.isEmpty() && colonnaEmail) {
        risultato = testo;
    } else {
        const int tipo = TipoEmailPredefinito(
            QorendaUtil::LeggiParPers(QStringLiteral("StAltro"), QStringLiteral("EmailPredef"), QStringLiteral("1")).toString());
        // Kind 1 has no digit in its field name, so it goes straight to "Email", which is also the
        // fallback: kind 3 with an empty Email3 gives Email.
        if (tipo > 1)
            risultato = rit->RetVal(QStringLiteral("Email%1").arg(tipo)).toString();
        if (risultato.isEmpty())
            risultato = rit->RetVal(QStringLiteral("Email")).toString();
    }
    if (!pbNonRiempire)
        TestoCampo::ScriviIn(txt, risultato);
    // "Email" ends in a letter and needs its own case; for the others the last character is the
    // number, so "Email3" gives 3.
    if (campo.compare(QLatin1String("Email"), Qt::CaseInsensitive) == 0)
        piQualeEmail = 1;
    else if (colonnaEmail)
        piQualeEmail = campo.right(1).toInt();
    return risultato;
}

} // namespace QorendaUtilStampe

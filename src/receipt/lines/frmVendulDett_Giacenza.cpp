// Availability and stock on hand of the line's article in the header's warehouse, with the two
// warnings of articles that ask for them: "Giacenza negativa" and "Sotto Scorta". Information
// only: a line is entered and saved whatever they show.
#include "common/Globali.h"
#include "platform/testo/Decimale.h"
#include "platform/testo/FunzGen.h"
#include "pricing/QorendaUtil.h"
#include "receipt/lines/frmVendulDett.h"

#include <QLabel>
#include <QLineEdit>

namespace {

bool Uguali(const QString &a, const char *b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

} // namespace

void frmVendulDett::MostraDispGiac()
{
    // Both level codes known: the figures of that size and colour; otherwise of every level.
    QVariant livello1, livello2;
    if (Uguali(gsGesTaglie, "S") && !FunzGen::Vuoto(txt(21)) && !FunzGen::Vuoto(txt(22))) {
        livello1 = txt(21)->text();
        livello2 = txt(22)->text();
    }
    Label1(210)->hide();
    Label1(220)->hide();
    if (miAnnoMag < 1) {
        Lab(200)->clear();
        Lab(210)->clear();
        return;
    }
    double disponibile = 0, giacenza = 0;
    QorendaUtil::CalcGiacenza(txt(20)->text(), miAnnoMag, osMagazzino, livello1, livello2, &disponibile, &giacenza);
    Lab(200)->setText(TestoNumero(disponibile));
    Lab(210)->setText(TestoNumero(giacenza));
    if (!Uguali(osSegnalGiac, "S"))
        return;
    if (giacenza >= 0)
        VerScortaMin();
    else
        Label1(210)->show();
}

void frmVendulDett::VerScortaMin()
{
    Label1(220)->hide();
    if (!Uguali(osSegnalGiac, "S") || !Label1(210)->isHidden())
        return;
    // The stock as the caption shows it, less what this line takes away, exactly.
    const Decimale giacenza(FunzGen::ANumero(Lab(210)));
    const Decimale qta(FunzGen::ANumero(txt(30)));
    const Decimale fattore(FunzGen::ANumero(txt(150)));
    if (odScortaMinima >= 0 && giacenza - qta * fattore < Decimale(odScortaMinima))
        Label1(220)->show();
}

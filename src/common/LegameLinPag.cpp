/*
 * Passes a window's controls and the suite's global settings to the LinPag it is given, and keeps
 * nothing itself. The globals are read at the moment of each call, so start-up must have set the
 * database key, date format and colours before a window calls Collega and Chiavi.
 */
#include "common/LegameLinPag.h"

#include "common/Globali.h"
#include "platform/linpag/LinPag.h"
#include "platform/menu/AmbienteSuite.h"

#include <QVariant>

namespace LegameLinPag {

void Collega(LinPag &lp, QWidget *finestra, FinestraLinPag *ganci, QWidget *barra, QLineEdit *contaRighe,
             QTableView *griglia, QObject *controlloDati, const QString &tabella)
{
    controlloDati->setProperty("DatabaseName", QString());
    controlloDati->setProperty("RecordSource", QString());
    lp.Form(finestra, ganci);
    lp.Toolbar(barra);
    lp.MotoreDb(goDbase);
    lp.NomeDb(gsNomeDb);
    lp.CampoContaRighe(contaRighe);
    lp.GrigliaDati(griglia);
    lp.ControlloDati(controlloDati);
    lp.NomeTabella(tabella);
    lp.FormatoData(gsFormatData);
}

void Chiavi(LinPag &lp, QWidget *chiave1, QWidget *chiave2)
{
    lp.Ambiente(AmbienteSuite::Istanza());
    lp.CampoChiave1(chiave1);
    lp.CampoChiave2(chiave2);
    lp.ColoreTesto(glColTesto);
    lp.ColoreGrigio(glColGrigio);
    lp.ColoreCampoErrato(glColErrore);
    lp.ColoreCampoNormale(glColNormale);
}

} // namespace LegameLinPag

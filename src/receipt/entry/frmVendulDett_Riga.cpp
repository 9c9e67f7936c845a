// The lines window's line entry: focus memories, VAT, unit and account display and the
// hidden flag fields. The article look-up is in frmVendulDett_Articolo.cpp, prices, discounts
// and amounts of a line in frmVendulDett_Prezzi.cpp, the stock figures in
// frmVendulDett_Giacenza.cpp.
#include "common/Globali.h"
#include "platform/ColoreBGR.h"
#include "platform/FunzGen.h"
#include "platform/RecDat.h"
#include "platform/SfondoControllo.h"
#include "receipt/lines/frmVendulDett.h"
#include "startup/mainVendulini.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

const QString MarcaErrore = QStringLiteral("~\u00e7\u00a7@*+");

bool Uguali(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

bool InErrore(const QWidget *w) { return w && ColoreBGR::Uguali(SfondoControllo::Leggi(w), glColErrore); }

// One column of a row of a small decoding table, read through the program's fixed names.
QString Decodifica(const QString &sql, const QString &colonna)
{
    RecDat rd;
    const QString h = rd.Apri(goDbase, gsNomeDb, QString(), sql, false, 4);
    const QString v = rd.Vuoto(h) ? QString() : rd.LeggiCampo(h, colonna).toString();
    rd.Chiudi(h);
    return v;
}

} // namespace

void frmVendulDett::txt_GotFocus(int Index)
{
    QLineEdit *e = txt(Index);
    if (!e || Index < 0 || Index >= msValIniz.size())
        return;
    msValIniz[Index] = InErrore(e) ? MarcaErrore : e->text();
    ogLinPag()->CampoGotFocus(e);
}

void frmVendulDett::txt_LostFocus(int Index)
{
    if (mbInChiusura)
        return;
    QLineEdit *e = txt(Index);
    if (!e || Index < 0 || Index >= msValIniz.size())
        return;
    const bool cambiato = msValIniz[Index].isEmpty() || msValIniz[Index].compare(e->text(), Qt::CaseInsensitive) != 0;
    ogLinPag()->CampoLostFocus(e);
    if (Index == 20 && cambiato && miArtMostrato != 1 && !e->text().trimmed().isEmpty())
        MostraArticolo();
}

void frmVendulDett::MostraIva()
{
    osIva = txt(130)->text().trimmed();
    const QString sql = QStringLiteral("SELECT Descrizione, Aliquota FROM TabIva WHERE Iva = ") +
                        FunzGen::LetteraleSql(osIva, FunzGen::TvTesto);
    Lab(130)->setText(Decodifica(sql, QStringLiteral("Descrizione")));
    odPercIva = FunzGen::ANumero(Decodifica(sql, QStringLiteral("Aliquota")));
    if (!osIva.isEmpty())
        txt(135)->setText(QString::number(odPercIva).replace(u'.', u','));
}

void frmVendulDett::MostraUM()
{
    Lab(140)->setText(Decodifica(QStringLiteral("SELECT Descrizione FROM UnitaMisura WHERE UM = ") +
                                     FunzGen::LetteraleSql(txt(140)->text().trimmed(), FunzGen::TvTesto),
                                 QStringLiteral("Descrizione")));
}

void frmVendulDett::MostraCRicavi()
{
    // The account's description comes with the account look-ups; the code is shown as it stands.
    Lab(160)->setText(QString());
}

void frmVendulDett::AggNonText()
{
    const QString omaggio = txt(170)->text().trimmed();
    for (int i = 0; i < cmb170->count(); ++i)
        if (cmb170->itemText(i).startsWith(omaggio.isEmpty() ? QStringLiteral("N") : omaggio, Qt::CaseInsensitive))
            cmb170->setCurrentIndex(i);
    che75->setChecked(Uguali(txt(75)->text().trimmed(), QStringLiteral("S")));
    che175->setChecked(Uguali(txt(175)->text().trimmed(), QStringLiteral("S")));
}

void frmVendulDett::che_Click(int Index)
{
    if (Index == 75)
        txt(75)->setText(che75->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
}

void frmVendulDett::AbilDescArt(bool pbAbil)
{
    txt(26)->setEnabled(pbAbil);
    for (const char *c : {"UM", "FatCon"})
        if (CampoLinPag *f = ogLinPag()->Campi(QString::fromLatin1(c)))
            f->oiObblig = !pbAbil;
}

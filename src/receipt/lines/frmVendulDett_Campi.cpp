// The lines window's small look-ups and field states: VAT, unit and account decoding, the
// description and the mandatory unit and factor, the barred terminal's lock, the gift combo
// and the check boxes mirrored by their hidden fields, and the ".." buttons.
#include "common/FunVarie.h"
#include "common/Globali.h"
#include "platform/finestre/CodiciTasto.h"
#include "platform/finestre/Controlli.h"
#include "platform/testo/FunzGen.h"
#include "platform/linpag/LinPag.h"
#include "platform/finestre/TestoCampo.h"
#include "pricing/QorendaUtil.h"
#include "receipt/lines/frmVendulDett.h"
#include "common/frmMsgCom.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

bool Uguali(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The gift combo's keys reach cob_KeyDown before the combo acts on them.
class TastiCombo : public QObject {
public:
    explicit TastiCombo(frmVendulDett *finestra) : QObject(finestra), mFinestra(finestra) {}

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override
    {
        if (evento->type() != QEvent::KeyPress)
            return false;
        const auto *k = static_cast<QKeyEvent *>(evento);
        const std::optional<int> indice = Controlli::Indice(oggetto);
        if (!indice)
            return false;
        int codice = CodiciTasto::DaEvento(k);
        if (codice == 0)
            return false;
        mFinestra->cob_KeyDown(*indice, codice, CodiciTasto::StatoShift(k->modifiers()));
        return codice == 0;
    }

private:
    frmVendulDett *mFinestra;
};

} // namespace

void frmVendulDett::CollegaCampiStato()
{
    // The entries carry the code the hidden field stores.
    const char *codici[] = {"N", "S", "I"};
    for (int i = 0; i < cmb170->count() && i < 3; ++i)
        cmb170->setItemData(i, QString::fromLatin1(codici[i]));
    connect(cmb170, &QComboBox::currentIndexChanged, this, [this] { Cob_Click(170); });
    cmb170->installEventFilter(new TastiCombo(this));
    // The ".." buttons run the field's key handler directly, not through the field's events:
    // a database error in its search is shown here rather than ending the program.
    for (auto it = mComHlp.cbegin(); it != mComHlp.cend(); ++it)
        connect(it.value(), &QPushButton::clicked, this,
                [this, n = it.key()] { frmMsgCom::Protetto([this, n] { ComHlp_Click(n); }); });
}

void frmVendulDett::MostraIva()
{
    QVariant campi = QStringLiteral("Aliquota");
    QorendaUtil::Decodifica(QStringLiteral("Iva"), txt(130), Lab(130), QVariant(), 0, 0, QString(), &campi);
    odPercIva = FunzGen::ANumero(campi);
    TestoCampo::Scrivi(txt(135), TestoNumero(odPercIva));
    osIva = txt(130)->text();
}

void frmVendulDett::MostraUM()
{
    QorendaUtil::Decodifica(QStringLiteral("ArtUm"), txt(140), Lab(140));
    // A manual line's typed unit is the line's own unit for the unit check.
    if (FunzGen::Vuoto(txt(20)->text()))
        msUMArt = msUMAcq = msUMVen = txt(140)->text();
}

void frmVendulDett::MostraCRicavi()
{
    QorendaUtil::Decodifica(QStringLiteral("Conto"), txt(160), Lab(160), QStringLiteral("1"));
    msContoDecodificato = InErrore(txt(160)) ? QString() : txt(160)->text();
}

void frmVendulDett::AbilDescArt(bool pbAbil)
{
    txt(26)->setEnabled(pbAbil);
    StatoDescrizione();
    NoObblManuale(!pbAbil);
}

void frmVendulDett::StatoDescrizione()
{
    const bool aperta = txt(26)->isEnabled() || FunzGen::Vuoto(txt(20)->text());
    // Disabled under the keyboard, the field would hand the focus on by itself, in the middle of
    // the leave that is about to send it where the article asks.
    if (!aperta && focusWidget() == txt(23))
        return;
    txt(23)->setEnabled(aperta);
}

void frmVendulDett::NoObblManuale(bool pbObbl)
{
    // A manual line needs neither unit nor factor.
    const bool obblig = FunzGen::Vuoto(txt(20)->text()) ? false : pbObbl;
    for (int n : {140, 150})
        if (CampoLinPag *c = ogLinPag()->Campi(msCampo[n]))
            c->oiObblig = obblig;
}

void frmVendulDett::CampiObblig(bool pbObbl)
{
    for (int n : {30, 130})
        if (CampoLinPag *c = ogLinPag()->Campi(msCampo[n]))
            c->oiObblig = pbObbl;
    NoObblManuale(pbObbl);
}

void frmVendulDett::DisabCampiTerminale()
{
    for (QWidget *c : findChildren<QWidget *>()) {
        const QWidget *contenitore = c->parentWidget();
        if (!contenitore || !Uguali(contenitore->objectName(), QStringLiteral("picdati")) || qobject_cast<QLabel *>(c))
            continue;
        const std::optional<int> indice = Controlli::Indice(c);
        // 23 is the stored twin of the description the cashier types in 26.
        if (qobject_cast<QLineEdit *>(c) && Uguali(c->objectName(), QStringLiteral("txt")) && indice
            && (*indice == 20 || *indice == 23 || *indice == 26 || *indice == 30 || *indice == 40))
            continue;
        c->setEnabled(false);
    }
}

void frmVendulDett::Cob_Click(int Index)
{
    if (Index != 170)
        return;
    const QString scelta = FunzGen::LeggiCombo(cmb170);
    txt(170)->setText(scelta.section(u'-', 0, 0));
}

void frmVendulDett::cob_KeyDown(int, int &KeyCode, int Shift)
{
    // Arrows never change the gift choice by accident; with a modifier they pass.
    if (Shift != 0)
        return;
    if (KeyCode == CodiciTasto::PagSu || KeyCode == CodiciTasto::PagGiu || KeyCode == CodiciTasto::Su
        || KeyCode == CodiciTasto::Giu)
        KeyCode = 0;
}

void frmVendulDett::che_Click(int Index)
{
    if (Index == 75)
        txt(75)->setText(che75->isChecked() ? QStringLiteral("S") : QStringLiteral("N"));
}

void frmVendulDett::AggNonText()
{
    FunzGen::ImpostaCombo(cmb170, txt(170)->text());
    che75->setChecked(Uguali(txt(75)->text(), QStringLiteral("S")));
    che175->setChecked(Uguali(txt(175)->text(), QStringLiteral("S")));
}

void frmVendulDett::ComHlp_Click(int Index)
{
    FunVarie::TastoAiuto(this, Index, CodiciTasto::F2);
    // The field's old value and hint follow what the look-up left in it.
    if (Index == 60 || Index == 80)
        txt_GotFocus(Index);
}

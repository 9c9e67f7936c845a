// The e-mail recipients of the print choice window, and the request of the e-mail data.
#include "print/windows/FrmSceltaStamForm.h"

#include "common/frmMsgCom.h"
#include "platform/errori/ErroreRT.h"
#include "platform/finestre/CodiciTasto.h"
#include "platform/finestre/Controlli.h"
#include "platform/finestre/Twips.h"
#include "platform/testo/FunzGen.h"
#include "print/setup/QorendaUtilStampe_ScegliEmail.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

void FrmSceltaStamForm::CreaDestinatari()
{
    // The panel's left column under the active configuration's row: the address kind and its
    // reach, then the temporary address with its look-up.
    Lab[1005]->setGeometry(Twips::aPixel(120, 3600, 5200, 255));
    CobQualeEmail->setGeometry(Twips::aPixel(120, 3900, 2520, 315));
    cobEmailTuttiSost->setGeometry(Twips::aPixel(2760, 3900, 2520, 315));

    auto *etichetta = new QLabel(QStringLiteral("Indir. temporaneo"), PicPdfEmail);
    etichetta->setObjectName(QStringLiteral("Lab"));
    Controlli::ImpostaIndice(etichetta, 1520);
    etichetta->setGeometry(Twips::aPixel(120, 4530, 1500, 255));
    Lab.insert(1520, etichetta);

    auto *campo = new QLineEdit(PicPdfEmail);
    campo->setObjectName(QStringLiteral("txt"));
    Controlli::ImpostaIndice(campo, 1520);
    campo->setGeometry(Twips::aPixel(1680, 4500, 3240, 315));
    txt.insert(1520, campo);

    auto *aiuto = new QPushButton(QStringLiteral("..."), PicPdfEmail);
    aiuto->setObjectName(QStringLiteral("ComHlp"));
    Controlli::ImpostaIndice(aiuto, 1520);
    aiuto->setGeometry(Twips::aPixel(4950, 4500, 345, 315));
    aiuto->setFocusPolicy(Qt::NoFocus);
    ComHlp.insert(1520, aiuto);

    // A click and a selection made by code alike.
    connect(CobQualeEmail, &QComboBox::currentIndexChanged, this,
            [this] { frmMsgCom::Protetto([this] { CobQualeEmail_Click(); }); });
    connect(cobEmailTuttiSost, &QComboBox::currentIndexChanged, this,
            [this] { frmMsgCom::Protetto([this] { cobEmailTuttiSost_Click(); }); });
}

QString FrmSceltaStamForm::osDescEmail(int piIndex) const
{
    if (piIndex < 0 || piIndex > 4)
        throw ErroreRT(9, QStringLiteral("Subscript out of range"));
    return msDescEmail[piIndex];
}

void FrmSceltaStamForm::osDescEmailSet(int piIndex, const QString &psDescEmail)
{
    if (piIndex < 0 || piIndex > 4)
        throw ErroreRT(9, QStringLiteral("Subscript out of range"));
    msDescEmail[piIndex] = psDescEmail;
}

bool FrmSceltaStamForm::RichDatiEmail()
{
    ComParIniPE_Click();
    frmMsgCom::msgCom(osMotivoRichDatiEmail.isEmpty() ? QStringLiteral("Login o password non valida per spedizione email")
                                                      : osMotivoRichDatiEmail,
                      QStringLiteral("&Ok"));
    osMotivoRichDatiEmail.clear();
    // Modal until the panel's Ok or a confirmed Annulla hides the window.
    FunzGen::MostraForm(this, -1, nullptr, true);
    // A wait that ends with the window still up (the program is closing) confirmed nothing: the
    // caller would otherwise ask again for ever.
    const bool esito = oiRichDatiEmail != 200 && !isVisible();
    if (isVisible())
        hide();
    oiRichDatiEmail = 0;
    return esito;
}

void FrmSceltaStamForm::CobQualeEmail_Click() { miQualeEmail = short(CobQualeEmail->currentIndex() + 1); }

void FrmSceltaStamForm::cobEmailTuttiSost_Click() { miEmailTuttiSost = short(cobEmailTuttiSost->currentIndex() + 1); }

void FrmSceltaStamForm::txt_KeyUp(int Index, int KeyCode, int Shift)
{
    // F2 to F5 without Shift, Ctrl or Alt in the temporary address: an address of any account.
    if (Index != 1520 || KeyCode < CodiciTasto::F2 || KeyCode > CodiciTasto::F2 + 3 || Shift != 0)
        return;
    int quale = 0;
    QorendaUtilStampe::ScegliEmail(this, Index, KeyCode, Shift, QStringLiteral("x1"), false, quale);
}

#include "print/windows/FrmSceltaStamForm.h"

#include "common/Globali.h"
#include "common/frmMsgCom.h"
#include "platform/finestre/Controlli.h"
#include "platform/finestre/Forms.h"
#include "platform/finestre/Twips.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>

namespace {

constexpr int kLarghezza = 11880;
constexpr int kAltezza = 8325;

template <typename T> T *nomina(T *w, const char *nome, int indice = -1)
{
    w->setObjectName(QLatin1String(nome));
    if (indice >= 0)
        Controlli::ImpostaIndice(w, indice);
    return w;
}

} // namespace

FrmSceltaStamForm::FrmSceltaStamForm() : QWidget(nullptr, Qt::Window)
{
    setObjectName(QStringLiteral("FrmSceltaStamForm"));
    setWindowTitle(QStringLiteral("Scelta della modalità di stampa e del Formato di Stampa"));
    CreaControlli();
    Forms::Registra(this);
    Inizializza();
    frmMsgCom::Protetto([this] { Form_Load(); });
}

FrmSceltaStamForm::~FrmSceltaStamForm()
{
    if (goFrmSceltaStam == this)
        goFrmSceltaStam = nullptr;
}

FrmSceltaStamForm *FrmSceltaStamForm::Carica()
{
    if (!goFrmSceltaStam)
        goFrmSceltaStam = new FrmSceltaStamForm();
    return goFrmSceltaStam;
}

void FrmSceltaStamForm::Scarica()
{
    delete goFrmSceltaStam;
    goFrmSceltaStam = nullptr;
}

void FrmSceltaStamForm::CreaControlli()
{
    resize(Twips::aPixel(kLarghezza, kAltezza));

    // The panel and the widgets of it that the window's activation touches; the rest of the
    // panel is made by CreaPdfEmail and CreaDestinatari.
    PicPdfEmail = nomina(new QFrame(this), "PicPdfEmail");
    PicPdfEmail->setGeometry(0, 0, width(), height());
    PicPdfEmail->hide();
    Lab.insert(1005, nomina(new QLabel(QStringLiteral("Indirizzo Email a cui si invia"), PicPdfEmail), "Lab", 1005));
    for (int i : {1003, 1005, 1505, 1515})
        txt.insert(i, nomina(new QLineEdit(PicPdfEmail), "txt", i));
    for (int i : {3, 5})
        ChePdfEmailSalva.insert(i, nomina(new QCheckBox(PicPdfEmail), "ChePdfEmailSalva", i));
    CboEmailToNum = nomina(new QComboBox(PicPdfEmail), "CboEmailToNum");
    CobQualeEmail = nomina(new QComboBox(PicPdfEmail), "CobQualeEmail");
    CobQualeEmail->addItems({QStringLiteral("Standard"), QStringLiteral("Amministrativo"),
                             QStringLiteral("Commerciale"), QStringLiteral("Spedizioni")});
    cobEmailTuttiSost = nomina(new QComboBox(PicPdfEmail), "cobEmailTuttiSost");
    cobEmailTuttiSost->addItems({QStringLiteral("Valido per tutti"), QStringLiteral("Valore predefinito")});

    CreaScelte();
    CreaPredefiniti();
    CreaPdfEmail();
    CreaDestinatari();
}

void FrmSceltaStamForm::Inizializza()
{
    oiQualeEmail = -1;
    oiEmailTuttiSost = -1;
}

void FrmSceltaStamForm::Form_Load() {}

void FrmSceltaStamForm::Form_Activate() {}

void FrmSceltaStamForm::Form_Unload(int &Cancel) { Cancel = 0; }

bool FrmSceltaStamForm::VisDecodOk() { return false; }

void FrmSceltaStamForm::VisFraTipo(int) {}

void FrmSceltaStamForm::VisStaAttuale() {}

void FrmSceltaStamForm::OptTipoStampa_Click(int) {}

void FrmSceltaStamForm::OptStampaSu_Click(int) {}

void FrmSceltaStamForm::ComChiudi_Click() { close(); }

void FrmSceltaStamForm::ComHlp_Click(int) {}

void FrmSceltaStamForm::Form_KeyDown(int &, int) {}

void FrmSceltaStamForm::Form_KeyPress(int &) {}

void FrmSceltaStamForm::closeEvent(QCloseEvent *evento)
{
    Forms::Chiusura(evento, [this](int &Cancel) { Form_Unload(Cancel); });
}

void FrmSceltaStamForm::changeEvent(QEvent *evento) { QWidget::changeEvent(evento); }

bool FrmSceltaStamForm::eventFilter(QObject *oggetto, QEvent *evento) { return QWidget::eventFilter(oggetto, evento); }

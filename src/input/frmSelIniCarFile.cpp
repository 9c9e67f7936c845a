/*
 * Lets the user pick one of the file-reading layouts kept as ini sections and hands the section's
 * name back to the opener. The reader kind fixes the prefix by which PrepLista filters sections;
 * mostra fills the list from both ini files. Confirming or cancelling stores the outcome in the
 * public members and closes the window, and the close event then calls the opener. Rows of
 * LisParamIni and entries of mSezioni correspond by index, so both must change together.
 */
#include "input/frmSelIniCarFile.h"

#include "common/Globali.h"
#include "common/QorendaUtil.h"
#include "common/frmMsgCom.h"
#include "platform/finestre/CodiciTasto.h"
#include "platform/finestre/Forms.h"
#include "platform/testo/IniFile.h"
#include "platform/finestre/Twips.h"

#include <QCloseEvent>
#include <QListWidget>
#include <QPushButton>
#include <utility>

frmSelIniCarFile::frmSelIniCarFile(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmSelIniCarFile"));
    // Qt deletes the window after its close is accepted, so the opener should take the results
    // during the call made by Form_Unload.
    setAttribute(Qt::WA_DeleteOnClose);
    Forms::Registra(this);
    setWindowTitle(QStringLiteral("Selezione parametri per caricamento da file"));
    setGeometry(Twips::aPixel(3075, 1965, 6060, 5325));

    LisParamIni = new QListWidget(this);
    LisParamIni->setObjectName(QStringLiteral("LisParamIni"));
    LisParamIni->setGeometry(Twips::aPixel(180, 120, 4155, 4935));
    connect(LisParamIni, &QListWidget::itemDoubleClicked, this,
            [this] { frmMsgCom::Protetto([this] { LisParamIni_DblClick(); }); });

    comOk = new QPushButton(QStringLiteral("&Ok"), this);
    comOk->setObjectName(QStringLiteral("comOk"));
    comOk->setGeometry(Twips::aPixel(4800, 1320, 975, 855));
    connect(comOk, &QPushButton::clicked, this, [this] { frmMsgCom::Protetto([this] { comOk_Click(); }); });

    ComAnnulla = new QPushButton(QStringLiteral("&Annulla"), this);
    ComAnnulla->setObjectName(QStringLiteral("ComAnnulla"));
    ComAnnulla->setGeometry(Twips::aPixel(4800, 3000, 975, 795));
    connect(ComAnnulla, &QPushButton::clicked, this,
            [this] { frmMsgCom::Protetto([this] { ComAnnulla_Click(); }); });
}

// To be called before mostra, since the sections are filtered by the prefix set here.
void frmSelIniCarFile::ImpostaDaChi(const QString &psDaChi)
{
    msDaChi = psDaChi;
    msPrefisso = psDaChi.compare(QLatin1String("Bar"), Qt::CaseInsensitive) == 0 ? QStringLiteral("LettArtDafile")
                                                                                 : QStringLiteral("LettMatrDafile");
}

void frmSelIniCarFile::Form_Load()
{
    try {
        // Built without the loading notice, scaled by its own key: the opener has set osKeySec.
        QorendaUtil::IniziaForm(this, false, false, true, true);
        // An empty kind passed to ImpostaDaChi sets the "LettMatrDafile" prefix; this turns it
        // back to the article layouts.
        if (msDaChi.isEmpty())
            msPrefisso = QStringLiteral("LettArtDafile");
        QorendaUtil::FineCaricaForm(this, false, false, true);
    } catch (const std::exception &) {
        frmMsgCom::MsgErrfrm();
    }
}

bool frmSelIniCarFile::mostra()
{
    LisParamIni->clear();
    mSezioni.clear();
    PrepLista(gsFileIni);
    if (!gsFileIni2.isEmpty())
        PrepLista(gsFileIni2);
    if (mSezioni.isEmpty())
        return false;
    // When the section in use is not among the rows, no row is selected here.
    for (int i = 0; i < mSezioni.size(); ++i)
        if (mSezioni[i].compare(osLettArtDafile, Qt::CaseInsensitive) == 0) {
            LisParamIni->setCurrentRow(i);
            break;
        }
    return true;
}

void frmSelIniCarFile::PrepLista(const QString &psFileIni)
{
    if (psFileIni.isEmpty())
        return;
    IniFile ini(psFileIni);
    if (!ini.Carica())
        return;
    // A section with an empty name ends the reading: those after it are not listed.
    for (const QString &sezione : ini.Sezioni()) {
        if (sezione.isEmpty())
            break;
        if (!sezione.startsWith(msPrefisso, Qt::CaseInsensitive))
            continue;
        // The first occurrence wins, so for a section present in both files the main ini's
        // description is shown.
        if (mSezioni.contains(sezione, Qt::CaseInsensitive))
            continue;
        const QString descr = ini.Valore(sezione, QStringLiteral("Descr")).value_or(QString());
        LisParamIni->addItem(descr.isEmpty() ? sezione : descr);
        mSezioni << sezione;
    }
}

void frmSelIniCarFile::comOk_Click()
{
    // A current row alone is not enough: Qt can keep a row current after it has been deselected,
    // hence the isSelected test too.
    const int riga = LisParamIni->currentRow();
    // Without a selected row there is nothing to hand back: the same as "Annulla".
    if (riga < 0 || riga >= mSezioni.size() || !LisParamIni->item(riga)->isSelected()) {
        ComAnnulla_Click();
        return;
    }
    // The results are set before close(), which runs closeEvent, and with it the opener's call,
    // before it returns.
    obOk = true;
    osLettArtDafile = mSezioni[riga];
    close();
}

void frmSelIniCarFile::LisParamIni_DblClick() { comOk_Click(); }

// osLettArtDafile is left as the opener gave it; obOk alone tells that nothing was chosen.
void frmSelIniCarFile::ComAnnulla_Click()
{
    obOk = false;
    close();
}

void frmSelIniCarFile::Form_KeyDown(int &KeyCode, int Shift)
{
    // The cancel button answers Esc.
    if (KeyCode == CodiciTasto::Esc && Shift == 0) {
        KeyCode = 0;
        ComAnnulla_Click();
        return;
    }
    if (QorendaUtil::KeyDownComune(KeyCode, Shift, this) > 0)
        return;
    QString comando, bottone;
    QorendaUtil::TastiPagina(KeyCode, Shift, this, false, comando, bottone);
}

void frmSelIniCarFile::Form_KeyPress(int &KeyAscii) { KeyAscii = QorendaUtil::KeyPressComune(KeyAscii); }

void frmSelIniCarFile::Form_Unload()
{
    // The flag is raised before the opener is called, so a further close event, even one set off
    // during that call, does not notify it again.
    if (std::exchange(mbRichiamato, true))
        return;
    // ofrmDett is a QPointer and reads as null once the opener is destroyed. The direct connection
    // runs the slot before this returns, while the window still exists. The slot is found by its
    // name at run time, so renaming it in the opener gives no compile error.
    if (ofrmDett)
        QMetaObject::invokeMethod(ofrmDett.data(), "DopoSceIniLetFile", Qt::DirectConnection, Q_ARG(QString, msDaChi));
}

void frmSelIniCarFile::closeEvent(QCloseEvent *evento)
{
    frmMsgCom::Protetto([this] { Form_Unload(); });
    evento->accept();
}

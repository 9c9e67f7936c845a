/*
 * Builds the e-mail text window entirely in code and moves a subject and a body between three
 * places: the public values, the two fields and the stored texts. Carica fills the fields from the
 * public values. MostraTesto exchanges the fields with a stored text through
 * QorOpenDbMenu::TestoAppoggio, and ImpostaCol then marks its number. ComOk_Click copies the
 * fields back into the public values before it ends the dialog, so the caller reads them once
 * MostraModale returns. Button clicks run inside frmMsgCom::Protetto.
 */
#include "print/windows/frmEmailTesti.h"
#include "platform/finestre/DialogoFile.h"

#include "common/FuocoCampo.h"
#include "common/Globali.h"
#include "common/QorendaUtil.h"
#include "common/frmMsgCom.h"
#include "platform/finestre/Controlli.h"
#include "platform/finestre/Forms.h"
#include "platform/finestre/SfondoControllo.h"
#include "platform/finestre/Twips.h"
#include "startup/QorOpenDbMenu.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

// Goes literally into the body, which may then be stored, so another spelling here would no longer
// match the texts already saved.
const QString kSegnaposto = QStringLiteral("çDirImgEmailç");

bool separatore(QChar c) { return c == QLatin1Char('\\') || c == QLatin1Char('/'); }

} // namespace

// Only builds and connects the controls. The fields stay empty until Carica runs, because the
// caller sets the public values after construction. Positions and sizes are given in twips and
// converted by Twips::aPixel.
frmEmailTesti::frmEmailTesti()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmEmailTesti"));
    setWindowTitle(QStringLiteral("Gestione testi per invio Email"));
    setModal(true);
    resize(Twips::aPixel(9060, 6300));

    auto etichetta = [this](const QString &testo, const QString &nome, int x, int y, int l, int a) {
        auto *e = new QLabel(testo, this);
        e->setObjectName(nome);
        e->setGeometry(Twips::aPixel(x, y, l, a));
        return e;
    };
    auto pulsante = [this](const QString &testo, const QString &nome, int x, int y, int l, int a) {
        auto *p = new QPushButton(testo, this);
        p->setObjectName(nome);
        p->setGeometry(Twips::aPixel(x, y, l, a));
        // Push buttons in a QDialog are auto-default, so without this Enter in the subject field
        // would press one of them.
        p->setAutoDefault(false);
        return p;
    };

    LabLeggi = etichetta(QStringLiteral("Testo di base da leggere:"), QStringLiteral("LabLeggi"), 120, 180, 2415, 255);
    for (int i = 0; i < 5; ++i) {
        // Index i is zero-based while the caption and the stored number are i + 1: i = 2 gives
        // "Testo 3" at x 2640 + 2 * 1260 = 5160, with 105 twips between buttons. All five share
        // one object name and differ by the index set below.
        QPushButton *p = pulsante(QStringLiteral("Testo %1").arg(i + 1), QStringLiteral("ComSelTesto"), 2640 + i * 1260, 120,
                                  1155, 375);
        Controlli::ImpostaIndice(p, i);
        ComSelTesto.insert(i, p);
        // i is captured by value in both lambdas, since the loop variable is gone by the time of a
        // click.
        connect(p, &QPushButton::clicked, this, [this, i] { frmMsgCom::Protetto([this, i] { ComSelTesto_Click(i); }); });
    }

    Lab.insert(10, etichetta(QStringLiteral("Oggetto:"), QStringLiteral("Lab"), 120, 690, 1000, 255));
    Controlli::ImpostaIndice(Lab[10], 10);
    txt10 = new QLineEdit(this);
    // Both fields carry the name "txt" and are told apart by index 10 or 20. eventFilter finds
    // them by that pair, so name and index must stay as they are.
    txt10->setObjectName(QStringLiteral("txt"));
    Controlli::ImpostaIndice(txt10, 10);
    txt10->setGeometry(Twips::aPixel(1140, 630, 7800, 345));

    Lab.insert(20, etichetta(QStringLiteral("Testo:"), QStringLiteral("Lab"), 120, 1110, 1000, 255));
    Controlli::ImpostaIndice(Lab[20], 20);
    txt20 = new QPlainTextEdit(this);
    txt20->setObjectName(QStringLiteral("txt"));
    Controlli::ImpostaIndice(txt20, 20);
    txt20->setGeometry(Twips::aPixel(120, 1410, 8820, 3435));
    txt20->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab leaves the body for the next control instead of typing a tab character into it.
    txt20->setTabChangesFocus(true);

    LabSalva = etichetta(QStringLiteral("Testo di base da salvare:"), QStringLiteral("LabSalva"), 120, 5040, 2415, 255);
    for (int i = 0; i < 5; ++i) {
        QPushButton *p = pulsante(QStringLiteral("Testo %1").arg(i + 1), QStringLiteral("ComSelTestoScri"),
                                  2640 + i * 1260, 4980, 1155, 375);
        Controlli::ImpostaIndice(p, i);
        ComSelTestoScri.insert(i, p);
        connect(p, &QPushButton::clicked, this,
                [this, i] { frmMsgCom::Protetto([this, i] { ComSelTestoScri_Click(i); }); });
    }

    ComCerca = pulsante(QStringLiteral("Cerca I&mg"), QStringLiteral("ComCerca"), 120, 5580, 1500, 495);
    ComOk = pulsante(QStringLiteral("&Ok"), QStringLiteral("ComOk"), 5880, 5580, 1455, 495);
    ComAnnulla = pulsante(QStringLiteral("&Annulla"), QStringLiteral("ComAnnulla"), 7485, 5580, 1455, 495);
    connect(ComCerca, &QPushButton::clicked, this, [this] { frmMsgCom::Protetto([this] { ComCerca_Click(); }); });
    connect(ComOk, &QPushButton::clicked, this, [this] { frmMsgCom::Protetto([this] { ComOk_Click(); }); });
    connect(ComAnnulla, &QPushButton::clicked, this, [this] { frmMsgCom::Protetto([this] { ComAnnulla_Click(); }); });

    setTabOrder(txt10, txt20);
    // Sends the two fields' events through eventFilter, which colours them as focus comes and
    // goes.
    for (QWidget *c : {static_cast<QWidget *>(txt10), static_cast<QWidget *>(txt20)})
        c->installEventFilter(this);
    Forms::Registra(this);
}

frmEmailTesti::~frmEmailTesti() = default;

QString frmEmailTesti::CodiceTesti(const QString &psCodTesti)
{
    return psCodTesti.isEmpty() ? QStringLiteral("FatEmail") : psCodTesti;
}

void frmEmailTesti::Carica()
{
    if (mbCaricato)
        return;
    // Set before the work, so a load that fails halfway is not started a second time.
    mbCaricato = true;
    Controlli::ImpostaHelpContextID(this, olNumHelp);
    QorendaUtil::IniziaForm(this, false, false, false, true);
    // Has to be read before the first ImpostaCol, which paints all the read buttons with it. The
    // first button stands for all five.
    mColoreNormale = SfondoControllo::Leggi(ComSelTesto[0]);
    txt10->setText(osOggetto);
    txt20->setPlainText(osMemoTesto);
    ImpostaCol(oiEmailNumTesto);
    QorendaUtil::FineCaricaForm(this, false, false, true);
}

void frmEmailTesti::MostraModale(QWidget *proprietario)
{
    // The window flags are passed again because setParent with the parent alone clears them, and
    // the dialog would become a plain child inside the owner.
    if (proprietario && parentWidget() != proprietario)
        setParent(proprietario, windowFlags());
    frmMsgCom::Protetto([this] { Carica(); });
    exec();
}

void frmEmailTesti::ImpostaCol(int piEmailNumTesto)
{
    for (QPushButton *p : std::as_const(ComSelTesto))
        SfondoControllo::Imposta(p, mColoreNormale);
    // Number 3 is key 2. A number outside 1 to 5, such as 0 (key -1), finds no button: value()
    // gives null and no button stays marked.
    if (QPushButton *p = ComSelTesto.value(piEmailNumTesto - 1))
        SfondoControllo::Imposta(p, ColoreEvidenza);
}

// The two local strings serve both directions: filled from the fields before a store, empty before
// a read and copied into the fields after it. The current number and its mark move only when the
// call succeeds, after a store as well as after a read.
bool frmEmailTesti::MostraTesto(int piNumMemo, bool pbScrivi)
{
    QString oggetto, testo;
    if (pbScrivi) {
        oggetto = txt10->text();
        testo = txt20->toPlainText();
    }
    const bool esito =
        QorOpenDbMenu::TestoAppoggio(CodiceTesti(osCodTesti), piNumMemo, testo, pbScrivi, false, oggetto, true);
    if (esito) {
        oiEmailNumTesto = piNumMemo;
        ImpostaCol(piNumMemo);
    }
    if (!pbScrivi) {
        // A number without a stored text empties the fields, silently.
        txt10->setText(oggetto);
        txt20->setPlainText(testo);
    }
    return esito;
}

void frmEmailTesti::ComSelTesto_Click(int indice) { MostraTesto(indice + 1, false); }

void frmEmailTesti::ComSelTestoScri_Click(int indice) { MostraTesto(indice + 1, true); }

QString frmEmailTesti::PercorsoImmagine(const QString &file, const QString &cartellaImg)
{
    QString cartella = cartellaImg;
    // Trailing separators go first, so that the folder's length is exactly the position where the
    // file must have its separator. A folder made only of separators ends up empty, and the file
    // keeps its path.
    while (!cartella.isEmpty() && separatore(cartella.back()))
        cartella.chop(1);
    // Only at a separator: the folder C:\Img does not hold C:\Images\Logo.jpg.
    if (cartella.isEmpty() || file.size() <= cartella.size() + 1 || !separatore(file.at(cartella.size()))
        || file.left(cartella.size()).compare(cartella, Qt::CaseInsensitive) != 0)
        return file;
    // The length test above guarantees at least one character after the separator, so the rest is
    // never empty. The + 1 skips the separator, which is put back as a backslash below.
    QString resto = file.mid(cartella.size() + 1);
    resto.replace(QLatin1Char('/'), QLatin1Char('\\'));
    return kSegnaposto + QLatin1Char('\\') + resto;
}

void frmEmailTesti::ComCerca_Click()
{
    // An existing image is picked: an open dialog, which never asks to overwrite anything.
    QFileDialog dialogo(this, QStringLiteral("Nome del file da allegare"), gsDirImgEmail);
    dialogo.setObjectName(QStringLiteral("CodFilePdfEmail"));
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    DialogoFile::SoloNomi(dialogo);
    dialogo.setAcceptMode(QFileDialog::AcceptOpen);
    dialogo.setFileMode(QFileDialog::ExistingFile);
    dialogo.setNameFilters({QStringLiteral("jpg (*.jpg)"), QStringLiteral("bmp (*.bmp)"), QStringLiteral("gif (*.gif)"),
                            QStringLiteral("generico (*)")});
    // Cancelling leaves the body as it was.
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return;
    const QString nome = dialogo.selectedFiles().constFirst();
    if (nome.isEmpty())
        return;
    // Goes in at the cursor and replaces a selection, if there is one. As plain text, the tag
    // stays readable and editable in the body.
    txt20->insertPlainText(QStringLiteral("<img src=\"") + PercorsoImmagine(nome, gsDirImgEmail) + QStringLiteral("\">"));
}

void frmEmailTesti::ComOk_Click()
{
    // The question comes only when subject or body is empty. Any answer but 1, the first button,
    // keeps the window open with the public values unchanged.
    if ((txt10->text().isEmpty() || txt20->toPlainText().isEmpty())
        && frmMsgCom::msgCom(QStringLiteral("Ci sono dei campi non compilati: Confermi l'invio con questi dati"),
                             QStringLiteral("&Sì"), QStringLiteral("No"))
               != 1)
        return;
    // The values and obOk are set before accept(), which ends the exec() that MostraModale is
    // waiting in.
    osOggetto = txt10->text();
    osMemoTesto = txt20->toPlainText();
    obOk = true;
    accept();
}

void frmEmailTesti::ComAnnulla_Click()
{
    // The fields are simply not copied back, so osOggetto and osMemoTesto keep what the caller
    // gave.
    obOk = false;
    reject();
}

void frmEmailTesti::closeEvent(QCloseEvent *evento)
{
    // From the title bar: no question, nothing handed back.
    obOk = false;
    // The base class goes on to reject(), so exec() returns just as it does after "&Annulla".
    QDialog::closeEvent(evento);
}

void frmEmailTesti::Form_KeyDown(int &KeyCode, int Shift)
{
    // A result above 0 means the common keys have dealt with the press, and the page keys must not
    // act on it again.
    if (QorendaUtil::KeyDownComune(KeyCode, Shift, this) > 0)
        return;
    QString comando, bottone;
    QorendaUtil::TastiPagina(KeyCode, Shift, this, false, comando, bottone);
}

// KeyAscii is a reference: the character that KeyPressComune returns replaces the one typed for
// the caller too.
void frmEmailTesti::Form_KeyPress(int &KeyAscii) { KeyAscii = QorendaUtil::KeyPressComune(KeyAscii); }

bool frmEmailTesti::eventFilter(QObject *oggetto, QEvent *evento)
{
    // The callbacks get a field's index and look the control up again, so one pair serves both
    // fields. The event still goes on to the base class, whose answer alone decides whether it is
    // filtered.
    FuocoCampo::Smista(
        oggetto, evento, [this](int i) { QorendaUtil::ColoreGotFocus(Controlli::Trova(this, QStringLiteral("txt"), i)); },
        [this](int i) { QorendaUtil::ColoreLostFocus(Controlli::Trova(this, QStringLiteral("txt"), i)); });
    return QDialog::eventFilter(oggetto, evento);
}

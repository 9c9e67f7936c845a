// The PDF and e-mail parameters panel of the print choice window: the settings of PDF printing
// and of sending prints by e-mail (menu parameters), up to three numbered e-mail
// configurations, and the menu's saving of a chosen subset into the work ini.
//
// The SMTP password never reaches a control: its box stays empty, with "(memorizzata)" shown
// in it while one is stored; a typed one replaces it, an empty box keeps it. Its save boxes stay
// unticked and disabled, so the menu never writes it into an ini file.
#include "print/windows/FrmSceltaStamForm.h"
#include "platform/finestre/DialogoFile.h"

#include "common/FunVarie.h"
#include "common/Globali.h"
#include "common/MotivoCampi.h"
#include "common/ParametriMenu.h"
#include "common/QorendaUtil.h"
#include "common/frmMsgCom.h"
#include "platform/finestre/Controlli.h"
#include "platform/finestre/SfondoControllo.h"
#include "platform/finestre/Twips.h"
#include "platform/menu/ParametriEmail.h"
#include "platform/stampa/OpzSta.h"
#include "platform/testo/FunzGen.h"
#include "platform/testo/NumeroDigitato.h"
#include "print/setup/QorendaUtilStampe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>
#include <limits>

namespace {

const QString Memorizzata = QStringLiteral("(memorizzata)");

// The text boxes that hold numbers, checked when they are left.
constexpr int PosNumTesto = 17;
constexpr int PosPorta = 19;

bool Uguale(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QString Par(const QString &chiave) { return QorendaUtilStampe::LeggiParEmail(chiave).toString(); }
QString ParMenu(const QString &chiave) { return QorendaUtil::LeggiParMenu(chiave).toString(); }
void Scrivi(const QString &chiave, const QVariant &valore) { QorendaUtil::ScriviParMenu(chiave, valore); }

// A stored whole number as the mask "#" shows it: 0 (or nothing) shows empty.
QString Maschera(const QString &valore)
{
    const QString t = valore.trimmed();
    if (t.isEmpty())
        return QString();
    bool ok = false;
    const long n = t.toLong(&ok);
    if (!ok)
        return t;
    return n == 0 ? QString() : QString::number(n);
}

// The text of a number box as the whole number typed (empty, or one the box refuses, 0).
int Intero(const QLineEdit *campo)
{
    return static_cast<int>(NumeroDigitato::InteroNelCampo(campo->text(), std::numeric_limits<int>::min(),
                                                           std::numeric_limits<int>::max()));
}

// A number box holds nothing or a number whose whole value fits what it sets: the text number is
// a 16-bit integer, the SMTP port one of the network's, 0 to 65535. Anything else (a word, a
// number out of range) takes the error colour with the reason in the box's caption and its
// configuration. True when it passes.
bool ControllaIntero(QLineEdit *campo, int posizione, int configurazione)
{
    if (campo->text().trimmed().isEmpty())
        return true;
    // A whole number typed, read as every typed number is: "2.5" is none, never rounded to one.
    const auto n = NumeroDigitato::LeggiIntero(campo->text());
    const bool porta = posizione == PosPorta;
    if (n && *n >= (porta ? 0 : std::numeric_limits<qint16>::min()) &&
        *n <= (porta ? std::numeric_limits<quint16>::max() : std::numeric_limits<qint16>::max()))
        return true;
    SfondoControllo::Rifiuta(campo, glColErrore, FrmSceltaStamForm::MotivoNumeroPE(posizione, configurazione));
    return false;
}

} // namespace

QString FrmSceltaStamForm::MotivoNumeroPE(int posizione, int configurazione)
{
    const QString scelta = QStringLiteral(" (Scelta %1)").arg(configurazione + 1);
    return posizione == PosPorta
               ? QStringLiteral("Il campo Numero porta SMTP%1 ammette un numero intero da 0 a 65535").arg(scelta)
               : QStringLiteral("Il campo Numero testo da usare%1 ammette un numero intero da -32768 a 32767").arg(scelta);
}

// A control of an indexed set: named, numbered and kept in its set.
template <typename T> static T *Membro(T *controllo, const char *nome, int indice, QMap<int, T *> &insieme)
{
    controllo->setObjectName(QLatin1String(nome));
    Controlli::ImpostaIndice(controllo, indice);
    insieme.insert(indice, controllo);
    return controllo;
}

// Places a control, in twips.
template <typename T> static T *Posto(T *controllo, int x, int y, int larghezza, int altezza)
{
    controllo->setGeometry(Twips::aPixel(x, y, larghezza, altezza));
    return controllo;
}

// Index of a setting's control in configuration c.
static int IndTxt(int c, int p) { return 1000 + 100 * c + p; }
static int IndChe(int c, int p) { return 100 * c + p; }

void FrmSceltaStamForm::CreaPdfEmail()
{
    QWidget *pannello = PicPdfEmail;
    auto etichetta = [&](QWidget *genitore, int indice, const QString &testo, int x, int y, int l) {
        return Posto(Membro(new QLabel(testo, genitore), "Lab", indice, Lab), x, y, l, 300);
    };
    auto testo = [&](QWidget *genitore, int indice, int x, int y, int l) {
        return Posto(Membro(new QLineEdit(genitore), "txt", indice, txt), x, y, l, 330);
    };
    auto salva = [&](QWidget *genitore, int indice, int x, int y) {
        return Posto(Membro(new QCheckBox(genitore), "ChePdfEmailSalva", indice, ChePdfEmailSalva), x, y, 255, 255);
    };
    auto valore = [&](QWidget *genitore, int indice, const QString &caption, int x, int y, int l) {
        return Posto(Membro(new QCheckBox(caption, genitore), "ChePdfEmailVal", indice, ChePdfEmailVal), x, y, l, 300);
    };
    auto cerca = [&](QWidget *genitore, int indice, int x, int y) {
        auto *b = Posto(Membro(new QPushButton(QStringLiteral("Cerca"), genitore), "ComCerca", indice, ComCerca), x, y, 720, 330);
        connect(b, &QPushButton::clicked, this, [this, indice] { frmMsgCom::Protetto([&] { ComCerca_Click(indice); }); });
        return b;
    };
    auto pulsante = [&](const QString &nome, const QString &caption, int n, void (FrmSceltaStamForm::*azione)()) {
        auto *b = new QPushButton(caption, pannello);
        b->setObjectName(nome);
        Posto(b, 120 + (n % 4) * 2910, 6780 + (n / 4) * 480, 2850, 420);
        connect(b, &QPushButton::clicked, this, [this, azione] { frmMsgCom::Protetto([&] { (this->*azione)(); }); });
        return b;
    };

    auto *titolo = new QLabel(QStringLiteral("Parametri per stampe pdf ed email"), pannello);
    titolo->setObjectName(QStringLiteral("LabTitoloPdfEmail"));
    QFont grassetto = titolo->font();
    grassetto.setBold(true);
    titolo->setFont(grassetto);
    Posto(titolo, 120, 60, 6000, 330);
    for (const int x : {60, 5580}) {
        auto *l = new QLabel(QStringLiteral("Salvare"), pannello);
        l->setObjectName(QStringLiteral("LabSalvare"));
        Posto(l, x, 420, 900, 255);
    }

    // Settings common to every configuration, left.
    struct Spunta {
        int p;
        const char *caption;
    };
    int y = 720;
    for (const Spunta &s : {Spunta {1, "Usa PdfCreator"}, Spunta {2, "Usa Pdf995"},
                            Spunta {4, "Apertura automatica file pdf dopo la stampa"},
                            Spunta {16, "Abilitare opzione richiesta invio email"},
                            Spunta {13, "Richiedere notifica email ricevuta "}}) {
        salva(pannello, s.p, 120, y + 15);
        valore(pannello, s.p, QString::fromUtf8(s.caption), 480, y, 4900);
        y += 360;
    }
    y += 60;
    salva(pannello, 7, 120, y + 30);
    etichetta(pannello, 1007, QStringLiteral("File di log email"), 480, y, 1700);
    testo(pannello, 1007, 2200, y - 15, 2500);
    cerca(pannello, 1007, 4740, y - 15);
    y += 450;
    salva(pannello, ParametriEmail::PosTipoNum, 120, y + 30);
    etichetta(pannello, 1022, QStringLiteral("Configurazione di invio email Attiva"), 480, y, 3360);
    CboEmailTipoNum = new QComboBox(pannello);
    CboEmailTipoNum->setObjectName(QStringLiteral("CboEmailTipoNum"));
    CboEmailTipoNum->addItems({QStringLiteral("Scelta 1"), QStringLiteral("Scelta 2"), QStringLiteral("Scelta 3")});
    Posto(CboEmailTipoNum, 3900, y - 15, 1400, 330);
    connect(CboEmailTipoNum, &QComboBox::currentIndexChanged, this,
            [this] { frmMsgCom::Protetto([this] { CboEmailTipoNum_Click(); }); });

    // Never shown (made with the window, which hides them at each activation): the PDF name
    // pattern and the default recipients, kept as read.
    Posto(ChePdfEmailSalva[3], 120, 3270, 255, 255);
    Posto(ChePdfEmailSalva[5], 120, 3630, 255, 255);
    Posto(txt[1003], 480, 3240, 2500, 330);
    cerca(pannello, 1003, 3000, 3240)->hide();
    for (const int i : {1005, 1505, 1515})
        Posto(txt[i], 480, 3600, 2500, 330);
    Posto(CboEmailToNum, 3000, 3600, 900, 330);
    for (QWidget *w : std::initializer_list<QWidget *> {ChePdfEmailSalva[3], ChePdfEmailSalva[5], txt[1003], txt[1005],
                                                         txt[1505], txt[1515], CboEmailToNum})
        w->hide();

    // The left column from 3240 to 5580 twips down is the recipients' (made after this panel).
    auto *dove = new QGroupBox(QStringLiteral("Dove salvare"), pannello);
    dove->setObjectName(QStringLiteral("FraPEDove"));
    Posto(dove, 120, 5640, 5300, 960);
    const char *doveCaption[] = {"Parametri di questo terminale", "Parametri comuni a tutti i terminali"};
    for (int i = 0; i < 2; ++i) {
        Posto(Membro(new QRadioButton(QString::fromUtf8(doveCaption[i]), dove), "OptPEDove", i, OptPEDove), 180,
              300 + 300 * i, 4900, 300);
    }
    OptPEDove[0]->setChecked(true);

    // The three configurations, one above the other; only the active one is visible.
    struct Riga {
        int p;
        const char *caption;
    };
    const Riga righe[] = {{8, "Indirizzo email di chi invia"}, {9, "Descriz. email di invio(centro)"},
                          {10, "Tipo server (Solo per CDO)"},   {11, "Server SMTP"},
                          {PosPorta, "Numero porta SMTP"},     {12, "Indirizzo di replay"},
                          {14, "Login Email"},                 {ParametriEmail::PosPassword, "Pwd Email"},
                          {PosNumTesto, "Numero testo da usare"}, {18, "Descriz. per l'oggetto email"},
                          {20, "Usa SSL per l'invio dell'email"}, {21, "Directory stunnel"}};
    const char *tipi[] = {"Sendmail", "CDO", "Outlook", "See", "Non usato"};
    const int larghezzeTipo[] = {1230, 870, 1110, 780, 1290};
    for (int c = 0; c < ParametriEmail::NumConfigurazioni; ++c) {
        QFrame *box = Posto(Membro(new QFrame(pannello), "PicEmailAttiva", c, PicEmailAttiva), 5640, 720, 6000, 5940);
        box->setFrameShape(QFrame::Box);

        salva(box, IndChe(c, 6), 60, 330);
        auto *tipo = new QGroupBox(QStringLiteral("Tipo Invio"), box);
        tipo->setObjectName(QStringLiteral("FraPETipoInvio"));
        Posto(tipo, 420, 60, 5460, 660);
        for (int k = 0, x = 90; k < (c == 0 ? 4 : 5); x += larghezzeTipo[k] + 30, ++k) {
            Posto(Membro(new QRadioButton(QString::fromUtf8(tipi[k]), tipo), "OptPETipoInvio", 5 * c + k, OptPETipoInvio), x,
                  270, larghezzeTipo[k], 300);
        }
        OptPETipoInvio[5 * c]->setChecked(true);

        int yr = 840;
        for (const Riga &r : righe) {
            salva(box, IndChe(c, r.p), 60, yr + 30);
            if (r.p == 20) {
                valore(box, IndChe(c, r.p), QString::fromUtf8(r.caption), 420, yr, 5300);
            } else {
                etichetta(box, IndTxt(c, r.p), QString::fromUtf8(r.caption), 420, yr, 2760);
                QLineEdit *t = testo(box, IndTxt(c, r.p), 3180, yr - 15, r.p == 21 ? 1800 : 2580);
                if (r.p == ParametriEmail::PosPassword)
                    t->setEchoMode(QLineEdit::Password);
                if (r.p == 21)
                    cerca(box, IndTxt(c, r.p), 5040, yr - 15);
            }
            yr += 420;
        }
        // The password is never saved into an ini file.
        ChePdfEmailSalva[IndChe(c, ParametriEmail::PosPassword)]->setEnabled(false);
    }

    ComPEOk = pulsante(QStringLiteral("ComPEOk"), QStringLiteral("&Ok"), 0, &FrmSceltaStamForm::ComPEOk_Click);
    ComPEAnnulla = pulsante(QStringLiteral("ComPEAnnulla"), QStringLiteral("&Annulla"), 1, &FrmSceltaStamForm::ComPEAnnulla_Click);
    ComPESalva = pulsante(QStringLiteral("ComPESalva"), QStringLiteral("&Salva su file Ini"), 2, &FrmSceltaStamForm::ComPESalva_Click);
    ComPERileggi = pulsante(QStringLiteral("ComPERileggi"), QStringLiteral("&Rileggi da file Ini"), 3,
                            &FrmSceltaStamForm::ComPERileggi_Click);
    ComPECanc = pulsante(QStringLiteral("ComPECanc"), QStringLiteral("&Cancella su file Ini"), 4, &FrmSceltaStamForm::ComPECanc_Click);
    ComPeDatiCor = pulsante(QStringLiteral("ComPeDatiCor"), QStringLiteral("Ri&leggi dati correnti"), 5,
                            &FrmSceltaStamForm::ComPeDatiCor_Click);
    ComPESel = pulsante(QStringLiteral("ComPESel"), QStringLiteral("S&eleziona tutto"), 6, &FrmSceltaStamForm::ComPESel_Click);
    ComPEDesel = pulsante(QStringLiteral("ComPEDesel"), QStringLiteral("&Deseleziona tutto"), 7, &FrmSceltaStamForm::ComPEDesel_Click);

    // The panel's message line: why a box in the error colour is refused, while it is.
    LabPEMessaggio = new QLabel(pannello);
    LabPEMessaggio->setObjectName(QStringLiteral("LabPEMessaggio"));
    LabPEMessaggio->setFrameShape(QFrame::Panel);
    LabPEMessaggio->setFrameShadow(QFrame::Sunken);
    LabPEMessaggio->setStyleSheet(QStringLiteral("color: red;"));
    Posto(LabPEMessaggio, 120, 7770, 11640, 330);
    MotivoCampi::Segui(
        pannello, [this](const QString &motivo) { LabPEMessaggio->setText(motivo); },
        [this] { return LabPEMessaggio->text(); });

    MostraEmailTipoCor(false);
}

void FrmSceltaStamForm::ComParIniPE_Click()
{
    PicPdfEmail->setGeometry(0, 0, width(), height());
    PicPdfEmail->show();
    PicPdfEmail->raise();
    PESelDeselSalOpz(true);
    MostraIniPE();
    CboEmailTipoNum->setFocus();
}

void FrmSceltaStamForm::MostraIniPE()
{
    ChePdfEmailVal[1]->setChecked(Uguale(Par(QStringLiteral("UsaPdfCreator")), QStringLiteral("S")));
    ChePdfEmailVal[2]->setChecked(Uguale(Par(QStringLiteral("UsaPdf995")), QStringLiteral("S")));
    txt[1003]->setText(Par(QStringLiteral("PdfNomeFile")));
    ChePdfEmailVal[4]->setChecked(Uguale(Par(QStringLiteral("CreatorAutosaveStart")), QStringLiteral("S")));
    txt[1005]->setText(Par(QStringLiteral("EmailTo1")));
    txt[1505]->setText(Par(QStringLiteral("EmailTo2")));
    txt[1515]->setText(Par(QStringLiteral("EmailTo3")));
    miEmailToNum = short(Maschera(Par(QStringLiteral("EmailToNum"))).toInt());

    // A number above 3 has no configuration of its own: it counts as the third.
    miEmailTipoNum = short(ParametriEmail::ConfigurazioneAttiva(Par(ParametriEmail::ChiaveTipoNum)));
    if (miEmailTipoNum > 0) {
        mbEmailTipoNum = true;
    } else {
        Scrivi(QStringLiteral("EmailToNum"), 1);
        miEmailTipoNum = short(ParametriEmail::ConfigurazioneAttiva(Par(ParametriEmail::ChiaveTipoNum)));
        if (miEmailTipoNum > 0) {
            mbEmailTipoNum = true;
        } else {
            miEmailTipoNum = 1;
            mbEmailTipoNum = false;
        }
    }
    MostraEmailTipoCor(true);

    for (int c = 0; c < (mbEmailTipoNum ? ParametriEmail::NumConfigurazioni : 1); ++c) {
        const QString suf = mbEmailTipoNum ? QString::number(c + 1) : QString();
        const QString tipo = Par(QStringLiteral("EmailTipoInvio") + suf);
        int k = 0;
        if (Uguale(tipo, QStringLiteral("C")))
            k = 1;
        else if (Uguale(tipo, QStringLiteral("O")))
            k = 2;
        else if (Uguale(tipo, QStringLiteral("E")))
            k = 3;
        else if (tipo.isEmpty() && c > 0)
            k = 4;
        OptPETipoInvio[5 * c + k]->setChecked(true);
        txt[IndTxt(c, 8)]->setText(ParMenu(QStringLiteral("EmailInd") + suf));
        txt[IndTxt(c, 9)]->setText(Par(QStringLiteral("EmailCentro") + suf));
        txt[IndTxt(c, 10)]->setText(Par(QStringLiteral("EmailSMTPtipo") + suf));
        txt[IndTxt(c, 11)]->setText(Par(QStringLiteral("EmailServerSMTP") + suf));
        txt[IndTxt(c, 12)]->setText(ParMenu(QStringLiteral("EmailReplay") + suf));
        txt[IndTxt(c, 14)]->setText(Par(QStringLiteral("EmailLogin") + suf));
        // Only whether one is stored; the password itself stays out of the window.
        mbPwdMemorizzata[c] = !QorendaUtilStampe::PasswordEmail(ParametriEmail::ChiavePassword + suf).isEmpty();
        QLineEdit *pwd = txt[IndTxt(c, ParametriEmail::PosPassword)];
        pwd->clear();
        pwd->setPlaceholderText(mbPwdMemorizzata[c] ? Memorizzata : QString());
        txt[IndTxt(c, PosNumTesto)]->setText(Maschera(Par(QStringLiteral("EmailNumTesto") + suf)));
        txt[IndTxt(c, 18)]->setText(Par(QStringLiteral("EmailPersOggetto") + suf));
        txt[IndTxt(c, PosPorta)]->setText(Maschera(Par(QStringLiteral("EmailNumPorta") + suf)));
        ChePdfEmailVal[IndChe(c, 20)]->setChecked(Uguale(Par(QStringLiteral("EmailUsaSSL") + suf), QStringLiteral("S")));
        txt[IndTxt(c, 21)]->setText(Par(QStringLiteral("EmailDirStunnel") + suf));
    }
    txt[1007]->setText(Par(QStringLiteral("EmailFileLog")));
    const QString notifica = Par(QStringLiteral("EmailFlagNotifica")).trimmed();
    ChePdfEmailVal[13]->setChecked(Uguale(notifica, QStringLiteral("True")) || notifica == QLatin1String("-1"));
    ChePdfEmailVal[16]->setChecked(Uguale(Par(QStringLiteral("StampeEmail")), QStringLiteral("S")));
    // The number boxes show what was read: an error mark left from before no longer applies.
    PulisciNumeriPE();
    if (QLineEdit *temp = txt.value(1520))
        temp->setText(ogOpzSta ? ogOpzSta->LeggiOpz(QStringLiteral("EmailToTemp")).toString() : QString());
}

void FrmSceltaStamForm::PulisciNumeriPE()
{
    for (int c = 0; c < ParametriEmail::NumConfigurazioni; ++c)
        for (const int p : {PosNumTesto, PosPorta})
            SfondoControllo::Imposta(txt[IndTxt(c, p)], glColNormale);
    if (LabPEMessaggio)
        LabPEMessaggio->clear();
}

void FrmSceltaStamForm::CboEmailTipoNum_Click()
{
    if (CboEmailTipoNum->currentIndex() < 0)
        return;
    miEmailTipoNum = short(CboEmailTipoNum->currentIndex() + 1);
    MostraEmailTipoCor(false);
}

void FrmSceltaStamForm::MostraEmailTipoCor(bool pbCombo)
{
    for (int c = 1; c < ParametriEmail::NumConfigurazioni; ++c)
        PicEmailAttiva[c]->setGeometry(PicEmailAttiva[0]->geometry());
    for (int c = 0; c < ParametriEmail::NumConfigurazioni; ++c)
        PicEmailAttiva[c]->setVisible(c == miEmailTipoNum - 1);
    if (pbCombo)
        CboEmailTipoNum->setCurrentIndex(miEmailTipoNum - 1);
}

void FrmSceltaStamForm::AggIniPE()
{
    auto sn = [](bool b) { return b ? QStringLiteral("S") : QStringLiteral("N"); };
    Scrivi(QStringLiteral("UsaPdfCreator"), sn(ChePdfEmailVal[1]->isChecked()));
    Scrivi(QStringLiteral("UsaPdf995"), sn(ChePdfEmailVal[2]->isChecked()));
    Scrivi(QStringLiteral("CreatorAutosaveStart"), sn(ChePdfEmailVal[4]->isChecked()));
    Scrivi(QStringLiteral("EmailTo1"), txt[1005]->text());
    Scrivi(QStringLiteral("EmailTo2"), txt[1505]->text());
    Scrivi(QStringLiteral("EmailTo3"), txt[1515]->text());
    Scrivi(QStringLiteral("EmailToNum"), int(miEmailToNum));
    if (miEmailToNum >= 1 && miEmailToNum <= 3)
        Scrivi(QStringLiteral("EmailTo"), txt[miEmailToNum == 1 ? 1005 : miEmailToNum == 2 ? 1505 : 1515]->text());

    // One configuration is kept under its numbered keys too: storing here switches the panel to
    // numbered configurations (EmailTipoNum below), and the next opening reads those keys.
    QList<std::pair<int, QString>> destinazioni; // configuration, suffix
    if (mbEmailTipoNum) {
        for (int c = 0; c < ParametriEmail::NumConfigurazioni; ++c)
            destinazioni.append({c, QString::number(c + 1)});
    } else {
        destinazioni = {{0, QString()}, {0, QStringLiteral("1")}};
    }
    for (const auto &[c, suf] : destinazioni) {
        QString tipo;
        if (OptPETipoInvio[5 * c + 1]->isChecked())
            tipo = QStringLiteral("C");
        else if (OptPETipoInvio[5 * c + 2]->isChecked())
            tipo = QStringLiteral("O");
        else if (OptPETipoInvio[5 * c + 3]->isChecked())
            tipo = QStringLiteral("E");
        else if (c == 0 || !OptPETipoInvio[5 * c + 4]->isChecked())
            tipo = QStringLiteral("S");
        Scrivi(QStringLiteral("EmailTipoInvio") + suf, tipo);
        Scrivi(QStringLiteral("EmailInd") + suf, txt[IndTxt(c, 8)]->text());
        Scrivi(QStringLiteral("EmailCentro") + suf, txt[IndTxt(c, 9)]->text());
        Scrivi(QStringLiteral("EmailSMTPtipo") + suf, txt[IndTxt(c, 10)]->text());
        Scrivi(QStringLiteral("EmailServerSMTP") + suf, txt[IndTxt(c, 11)]->text());
        Scrivi(QStringLiteral("EmailReplay") + suf, txt[IndTxt(c, 12)]->text());
        Scrivi(QStringLiteral("EmailLogin") + suf, txt[IndTxt(c, 14)]->text());
        const QString pwd = txt[IndTxt(c, ParametriEmail::PosPassword)]->text();
        if (!pwd.isEmpty())
            Scrivi(ParametriEmail::ChiavePassword + suf, pwd);
        else if (!mbEmailTipoNum && !suf.isEmpty() && mbPwdMemorizzata[c])
            // The stored one goes with the rest of the configuration, unseen.
            Scrivi(ParametriEmail::ChiavePassword + suf, QorendaUtilStampe::PasswordEmail(ParametriEmail::ChiavePassword));
        Scrivi(QStringLiteral("EmailNumTesto") + suf, Intero(txt[IndTxt(c, PosNumTesto)]));
        Scrivi(QStringLiteral("EmailPersOggetto") + suf, txt[IndTxt(c, 18)]->text());
        Scrivi(QStringLiteral("EmailNumPorta") + suf, Intero(txt[IndTxt(c, PosPorta)]));
        Scrivi(QStringLiteral("EmailUsaSSL") + suf, ChePdfEmailVal[IndChe(c, 20)]->isChecked() ? QStringLiteral("S") : QString());
        Scrivi(QStringLiteral("EmailDirStunnel") + suf, txt[IndTxt(c, 21)]->text());
    }
    // A typed password is stored now: it leaves the box.
    for (int c = 0; c < ParametriEmail::NumConfigurazioni; ++c) {
        QLineEdit *pwd = txt[IndTxt(c, ParametriEmail::PosPassword)];
        if (!pwd->text().isEmpty() && (mbEmailTipoNum || c == 0)) {
            pwd->clear();
            mbPwdMemorizzata[c] = true;
            pwd->setPlaceholderText(Memorizzata);
        }
    }
    Scrivi(QStringLiteral("EmailFileLog"), txt[1007]->text());
    Scrivi(QStringLiteral("EmailFlagNotifica"), ChePdfEmailVal[13]->isChecked());
    Scrivi(QStringLiteral("StampeEmail"), sn(ChePdfEmailVal[16]->isChecked()));
    if (ogOpzSta && txt.value(1520))
        ogOpzSta->ScriviOpz(QStringLiteral("EmailToTemp"), 8, txt[1520]->text());
    oiQualeEmail = miQualeEmail;
    oiEmailTuttiSost = miEmailTuttiSost;
    Scrivi(ParametriEmail::ChiaveTipoNum, int(miEmailTipoNum));
}

bool FrmSceltaStamForm::CtrlTxtValidi()
{
    // A number box still holding the focus (Ok reached by its access key) was never checked on
    // leaving: it is checked here, so that neither a word nor a number out of range is stored.
    for (int c = 0; c < ParametriEmail::NumConfigurazioni; ++c)
        for (const int p : {PosNumTesto, PosPorta})
            ControllaIntero(txt[IndTxt(c, p)], p, c);
    QString nome;
    int indice = -1;
    if (FunzGen::ValidaForm(this, glColErrore, &nome, &indice)) {
        // Every box refused, each with its reason: mending one does not uncover another.
        frmMsgCom::msgCom(MotivoCampi::TuttiNonValidi(this, QStringLiteral("ci sono dei dati non validi")));
        if (Uguale(nome, QStringLiteral("txt")) && txt.value(indice))
            txt[indice]->setFocus();
        return false;
    }
    // SSL goes only with See; the stunnel folder is not asked for, since the send is TLS of its own.
    for (int c = 0; c < ParametriEmail::NumConfigurazioni; ++c) {
        if (ChePdfEmailVal[IndChe(c, 20)]->isChecked() && !OptPETipoInvio[5 * c + 3]->isChecked()) {
            frmMsgCom::msgCom(QStringLiteral("L'uso di SSL è possibile solo usando tipo invio 'See'"));
            return false;
        }
    }
    return true;
}

QString FrmSceltaStamForm::SalvaCancIniPE()
{
    QString s = OptPEDove[1]->isChecked() ? QStringLiteral("g") : QStringLiteral("p");
    for (int c = 0; c < ParametriEmail::NumConfigurazioni; ++c) {
        for (int p = 1; p < ParametriEmail::NumPosizioni; ++p) {
            if (c > 0 && !IndInVet(p))
                s += u'X';
            else if (p == ParametriEmail::PosPassword)
                s += u'N';
            else
                s += ChePdfEmailSalva.value(IndChe(c, p)) && ChePdfEmailSalva[IndChe(c, p)]->isChecked() ? u'S' : u'N';
        }
        if (c == 0)
            s += ChePdfEmailSalva[ParametriEmail::PosTipoNum]->isChecked() ? u'S' : u'N';
        else
            s += u'X';
    }
    return s;
}

bool FrmSceltaStamForm::IndInVet(int piPos) const
{
    for (const short p : miIndConf)
        if (p == piPos)
            return true;
    return false;
}

void FrmSceltaStamForm::PESelDeselSalOpz(bool pbSel)
{
    for (auto it = ChePdfEmailSalva.cbegin(); it != ChePdfEmailSalva.cend(); ++it)
        it.value()->setChecked(pbSel && it.key() != 3 && it.key() != 5 && it.key() != PosNumTesto);
    for (int c = 0; c < ParametriEmail::NumConfigurazioni; ++c)
        ChePdfEmailSalva[IndChe(c, ParametriEmail::PosPassword)]->setChecked(false);
}

void FrmSceltaStamForm::ComPESel_Click() { PESelDeselSalOpz(true); }

void FrmSceltaStamForm::ComPEDesel_Click() { PESelDeselSalOpz(false); }

void FrmSceltaStamForm::ComPEOk_Click()
{
    if (!CtrlTxtValidi())
        return;
    AggIniPE();
    if (oiRichDatiEmail != 1000) {
        PicPdfEmail->hide();
        return;
    }
    const int c = mbEmailTipoNum ? miEmailTipoNum - 1 : 0;
    const bool pwdVuota = FunzGen::Vuoto(txt[IndTxt(c, ParametriEmail::PosPassword)]) && !mbPwdMemorizzata[c];
    const QLineEdit *temp = txt.value(1520);
    const QStringList mancano = QorendaUtilStampe::DatiEmailMancanti(
        txt[IndTxt(c, 14)]->text(), !pwdVuota, txt[IndTxt(c, 11)]->text(),
        !((!temp || FunzGen::Vuoto(temp)) && FunzGen::Vuoto(QorendaUtil::LeggiParMenu(QStringLiteral("EmailTo")))));
    if (!mancano.isEmpty()) {
        frmMsgCom::msgCom(QStringLiteral("mancano dati obbligatori per l'invio dell'email: ") + mancano.join(QStringLiteral(", ")));
        return;
    }
    hide();
}

void FrmSceltaStamForm::ComPEAnnulla_Click()
{
    if (oiRichDatiEmail == 1000) {
        // Enter keeps what was typed for the e-mail: only a deliberate "Sì" drops it.
        if (frmMsgCom::msgCom(QStringLiteral("Confermi annullamento invio email"), QStringLiteral("&Sì"),
                              QStringLiteral("&No"), QVariant(), QVariant(), 80, false, 600, QVariant(), 2) == 1) {
            oiRichDatiEmail = 200;
            // What was typed is dropped: no box is left refused behind the panel.
            PulisciNumeriPE();
            hide();
        }
        return;
    }
    if (frmMsgCom::msgCom(QStringLiteral("Confermi uscita senza salvataggio"), QStringLiteral("&Sì"), QStringLiteral("&No"),
                          QVariant(), QVariant(), 80, false, 600, QVariant(), 2) == 1) {
        // Left without saving: nothing typed stays refused behind the hidden panel, and the next
        // opening shows what is stored.
        PulisciNumeriPE();
        PicPdfEmail->hide();
    }
}

void FrmSceltaStamForm::ComPESalva_Click()
{
    if (!CtrlTxtValidi())
        return;
    AggIniPE();
    Scrivi(ParametriEmail::ScriviIniComuni, QStringLiteral("+") + SalvaCancIniPE() + QStringLiteral("V"));
    if (oiRichDatiEmail != 1000)
        PicPdfEmail->hide();
}

void FrmSceltaStamForm::ComPECanc_Click()
{
    Scrivi(ParametriEmail::ScriviIniComuni, QStringLiteral("-") + SalvaCancIniPE() + QStringLiteral("V"));
    Scrivi(ParametriEmail::LeggiIniComuni, 1);
    if (oiRichDatiEmail != 1000)
        PicPdfEmail->hide();
}

void FrmSceltaStamForm::ComPERileggi_Click()
{
    Scrivi(ParametriEmail::LeggiIniComuni, 1);
    MostraIniPE();
}

void FrmSceltaStamForm::ComPeDatiCor_Click() { MostraIniPE(); }

void FrmSceltaStamForm::ComCerca_Click(int Index)
{
    QLineEdit *campo = txt.value(Index);
    if (!campo)
        return;
    const bool cartella = Index % 100 == 21;
    QFileDialog dialogo(this);
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    DialogoFile::SoloNomi(dialogo);
    dialogo.setObjectName(QStringLiteral("CodFilePdfEmail"));
    if (cartella) {
        // A file picked inside the folder names it.
        dialogo.setWindowTitle(QStringLiteral("Directory per stunnel"));
        dialogo.setAcceptMode(QFileDialog::AcceptOpen);
        dialogo.setFileMode(QFileDialog::ExistingFile);
        dialogo.selectFile(FunzGen::CercaFile(campo->text(), QStringLiteral("*.*")));
    } else {
        dialogo.setWindowTitle(Index == 1003 ? QStringLiteral("Nome del file per pdf") : QStringLiteral("Nome del file per log"));
        dialogo.setAcceptMode(QFileDialog::AcceptSave);
        dialogo.setFileMode(QFileDialog::AnyFile);
        if (Index == 1007)
            dialogo.setNameFilter(QStringLiteral("Testo (*.txt)"));
        dialogo.selectFile(campo->text());
    }
    CodFilePdfEmail = &dialogo;
    const bool scelto = dialogo.exec() == QDialog::Accepted && !dialogo.selectedFiles().isEmpty();
    CodFilePdfEmail = nullptr;
    if (!scelto)
        return;
    const QString file = dialogo.selectedFiles().constFirst();
    campo->setText(cartella ? FunzGen::SoloPercorso(file) : file);
}

void FrmSceltaStamForm::txt_GotFocus(int Index)
{
    QLineEdit *campo = txt.value(Index);
    if (!campo)
        return;
    FunVarie::SelezTesto();
    QorendaUtil::ColoreGotFocus(campo, false);
    // The password box remembers nothing: what it holds is never kept elsewhere.
    if (campo->echoMode() == QLineEdit::Normal)
        campo->setProperty("Tag", campo->text());
}

void FrmSceltaStamForm::txt_LostFocus(int Index)
{
    QLineEdit *campo = txt.value(Index);
    if (!campo)
        return;
    const int p = Index % 100;
    const bool numero = Index >= 1000 && Index < 1300 && (p == PosNumTesto || p == PosPorta);
    if (numero && campo->text() != campo->property("Tag").toString()) {
        if (ControllaIntero(campo, p, (Index - 1000) / 100))
            // A number typed in place of a refused one clears the mark.
            SfondoControllo::Imposta(campo, glColNormale);
    }
    QorendaUtil::ColoreLostFocus(campo, false);
}

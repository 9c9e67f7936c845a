/*
 * Helpers shared by the program's windows: settings lookup, focus and selection, date checks,
 * message boxes, the wait pointer, comparing and splitting values, file operations and beeps. They
 * are free functions that reach the current window through Forms and take settings from globals
 * such as gsDataMinima and gsBeepCome. FocusProssimo lists the window's controls with ordineTab
 * and tries them one after another with prendeFuoco until one accepts the step. CopiaFile leaves
 * the work to eseguiSuFile and reports its code, while Suona has ScegliSuono read the setting and
 * CreaWavTono build the sound. The only state kept here between calls is the pointer shape that
 * Clessidra restores.
 */
#include "common/FunVarie.h"

#include "common/Globali.h"
#include "common/MsgBox.h"
#include "platform/consegna/FileConsegna.h"
#include "platform/finestre/Controlli.h"
#include "platform/errori/ErroreCorrente.h"
#include "platform/errori/ErroreRT.h"
#include "platform/finestre/Forms.h"
#include "platform/testo/FunzGen.h"
#include "platform/finestre/Schermo.h"
#include "platform/finestre/SfondoControllo.h"
#include "platform/finestre/Suono.h"
#include "platform/finestre/TestoCampo.h"
#include "platform/testo/Variante.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSet>
#include <QTabWidget>
#include <QTextEdit>
#include <QWidget>
#include <QtEndian>
#include <cmath>

namespace FunVarie {

namespace {

// A number as the setting writes it ("880", "-880", "0,5").
bool eNumero(const QString &s)
{
    QString t = s.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    t.toDouble(&ok);
    return ok;
}

} // namespace

// ---------------------------------------------------------------------------------------
QString LeggiIni(const QString &psSezione, const QString &psChiave, const QString &psDefault, QString &psValore)
{
    return QString::number(FunzGen::LeggiIniCoppia(psSezione, psChiave, psDefault, psValore, gsFileIni, gsFileIni2));
}

// ---------------------------------------------------------------------------------------
void SelezTesto()
{
    QWidget *finestra = Forms::Attiva();
    // A window remembers its focus widget even while it is not the active one, so the
    // application-wide focus serves only when Forms has no active window.
    QWidget *c = finestra ? finestra->focusWidget() : QApplication::focusWidget();
    if (!c)
        return;
    // A control of another kind is left alone, and so is a combo box that is not editable, since
    // its lineEdit() is null.
    if (auto *e = qobject_cast<QLineEdit *>(c))
        TestoCampo::SelezionaTutto(e);
    else if (auto *t = qobject_cast<QTextEdit *>(c))
        t->selectAll();
    else if (auto *p = qobject_cast<QPlainTextEdit *>(c))
        p->selectAll();
    else if (auto *s = qobject_cast<QAbstractSpinBox *>(c))
        s->selectAll();
    else if (auto *cb = qobject_cast<QComboBox *>(c); cb && cb->lineEdit())
        cb->lineEdit()->selectAll();
}

// ---------------------------------------------------------------------------------------
namespace {

// The window's controls in tab order: its focus chain, without the window itself and
// without the inner parts of composite controls (Qt names those "qt_…").
QList<QWidget *> ordineTab(QWidget *finestra)
{
    QList<QWidget *> lista;
    QSet<const QWidget *> visti; // a chain that runs round without the window ends at its first repeat
    // A lines window has a few hundred controls: room for them at once, not grown step by step.
    lista.reserve(256);
    visti.reserve(256);
    for (QWidget *w = finestra->nextInFocusChain(); w && w != finestra; w = w->nextInFocusChain()) {
        // The focus chain can also pass through widgets that belong to another top-level window;
        // those are not steps of this one.
        if (w->window() != finestra || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        if (visti.contains(w))
            break;
        visti.insert(w);
        lista.append(w);
    }
    return lista;
}

// The whole TabFocus mask is compared, so StrongFocus and WheelFocus count as stops while
// ClickFocus and NoFocus do not.
bool eFermata(const QWidget *w) { return (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus; }

bool eContenitore(const QWidget *w)
{
    // Plain QWidget and QFrame are matched by exact class name, because a cast would also accept
    // everything derived from them, such as a line edit or a label. Group boxes, scroll areas and
    // tab widgets are matched together with their subclasses.
    const char *classe = w->metaObject()->className();
    return qstrcmp(classe, "QWidget") == 0 || qstrcmp(classe, "QFrame") == 0 ||
           qobject_cast<const QGroupBox *>(w) || qobject_cast<const QScrollArea *>(w) ||
           qobject_cast<const QTabWidget *>(w);
}

bool prendeFuoco(QWidget *w, QWidget *finestra, const QWidget *da)
{
    // isVisibleTo answers as if the window were shown, hence the separate check on the window
    // itself. Without it, setFocus on a hidden window would only be noted for later.
    if (!w->isEnabled() || !w->isVisibleTo(finestra) || !finestra->isVisible())
        return false;
    // The leave of the control left may send the focus on by itself (a validation moving the
    // cashier to the next field to fill), or back to itself (a refused value, a line saved and a
    // new one started on the same field): the step is made, and the focus stays where it was sent.
    // Only a focus that never moved at all counts as refused.
    int cambi = 0;
    const QMetaObject::Connection conta =
        QObject::connect(qApp, &QApplication::focusChanged, [&cambi](QWidget *, QWidget *) { ++cambi; });
    w->setFocus(Qt::TabFocusReason);
    // The lambda holds a reference to the local counter, so the connection must end before this
    // function returns.
    QObject::disconnect(conta);
    QWidget *ora = finestra->focusWidget();
    // Focus may land on w, on an inner part of w, or on a third control chosen by a handler. If a
    // handler sends it back to da, ora equals da again, and only the counter shows that it moved.
    return ora == w || w->isAncestorOf(ora) || (ora && ora != da) || cambi > 0;
}

} // namespace

// Returns true once the focus has moved, false when no control accepts it, and throws error 91
// when there is no focused control to start from.
bool FocusProssimo(int piPassi, const QVariant &pvShift)
{
    QWidget *finestra = Forms::Attiva();
    QWidget *attivo = finestra ? finestra->focusWidget() : nullptr;
    if (!attivo)
        throw ErroreRT(91, QStringLiteral("Variabile oggetto o variabile del blocco With non impostata"),
                       QStringLiteral("FunVarie.FocusProssimo"));

    int passi = piPassi;
    // When pvShift is given it alone decides the direction and the sign of piPassi is dropped: -1
    // with shift 0 moves one forward, 1 with shift 1 moves one back.
    if (!Variante::IsMissing(pvShift)) {
        passi = std::abs(passi);
        if (pvShift.toInt() == 1)
            passi = -passi;
    }

    // A control that walks cells of its own (a grid whose cells are boxes to the cashier) takes
    // the step itself: its next cell, or the next control from its last.
    for (QWidget *w = attivo; w && w != finestra; w = w->parentWidget())
        if (w->metaObject()->indexOfMethod("PassoCella(bool)") >= 0)
            return QMetaObject::invokeMethod(w, "PassoCella", Qt::DirectConnection, Q_ARG(bool, passi >= 0));

    const QList<QWidget *> controlli = ordineTab(finestra);
    int corrente = -1;
    // The focused widget may be an inner part that ordineTab left out, so its parents are tried
    // until one is in the list. If none is, corrente stays -1 and a step of +1 lands on the first
    // control.
    for (QWidget *w = attivo; w && corrente < 0; w = w->parentWidget())
        corrente = int(controlli.indexOf(w));
    // Index of the last tab stop. Wrapping happens here rather than at the end of the list, since
    // nothing after it can be a stop.
    int massimo = -1;
    for (int i = 0; i < controlli.size(); ++i)
        if (eFermata(controlli.at(i)))
            massimo = i;
    if (massimo < 0)
        return false;

    // Steps count positions in the list, whether or not they are stops. With massimo 9, going 3
    // forward from 8 gives 11, which wraps to 1; going 3 back from 1 gives -2, which wraps to 8.
    int bersaglio = corrente + passi;
    if (bersaglio > massimo)
        bersaglio = bersaglio - massimo - 1;
    else if (bersaglio < 0)
        bersaglio = massimo + bersaglio + 1;

    const bool avanti = passi >= 0;
    // From the target the search goes on one position at a time in the same direction. It gives up
    // on returning to corrente; the turn limit ends it when corrente is -1 or lies past massimo
    // and so is never met.
    for (int giri = 0; giri <= controlli.size(); ++giri) {
        // The wrap above corrects a single lap only, so a larger step can still fall outside the
        // list: from 5 by 20 with massimo 9 gives 15.
        if (bersaglio < 0 || bersaglio >= controlli.size())
            return false;
        QWidget *c = controlli.at(bersaglio);
        if (eFermata(c) && !eContenitore(c) && prendeFuoco(c, finestra, attivo))
            return true;
        if (avanti)
            bersaglio = bersaglio >= massimo ? 0 : bersaglio + 1;
        else
            bersaglio = bersaglio <= 0 ? massimo : bersaglio - 1;
        if (bersaglio == corrente)
            return false;
    }
    return false;
}

// ---------------------------------------------------------------------------------------
long VerificaCampoData(QWidget *campo, const QVariant &pvModo, int piAzione, const QVariant &pvColNormale,
                       QString *psMsg, int piMessaggi)
{
    constexpr long kRifiutata = -657434;
    long risultato = 0;
    try {
        const long normale = Variante::IsMissing(pvColNormale) ? glColNormale : long(pvColNormale.toLongLong());
        QString perche;
        risultato = FunzGen::ControllaCampoData(campo, FunzGen::AIntero(pvModo), piMessaggi != 0, &perche);
        if (psMsg)
            *psMsg = perche;
        // Carries out piAzione: 1 colours the field, 2 moves the focus to it, 3 does both. It
        // captures by reference, so it uses the text perche holds when it is called, including the
        // one set further down.
        const auto rifiuta = [&] {
            // Why, kept with the colour for the window's message line.
            if (piAzione == 1 || piAzione == 3)
                SfondoControllo::Rifiuta(campo, glColErrore,
                                         perche.isEmpty() ? QStringLiteral("Data non valida") : perche);
            if (piAzione > 1)
                campo->setFocus(Qt::OtherFocusReason);
        };
        // The order matters: dates are compared only after the field has passed its own check and
        // both it and the minimum are known to be filled. A date equal to gsDataMinima is
        // accepted.
        if (risultato == kRifiutata || risultato == -2) {
            rifiuta();
        } else if (FunzGen::Vuoto(campo) || FunzGen::Vuoto(QVariant(gsDataMinima))) {
            SfondoControllo::Imposta(campo, normale);
        } else if (FunzGen::AData(campo) >= FunzGen::AData(QVariant(gsDataMinima))) {
            SfondoControllo::Imposta(campo, normale);
        } else {
            const QString troppoPiccola = QStringLiteral("Data troppo piccola");
            if (piMessaggi != 0)
                MsgBox::Ok(troppoPiccola);
            // Replaces the text stored after the first check, which had found nothing to refuse.
            // The result becomes kRifiutata too, so callers see the same code as for an invalid
            // date.
            if (psMsg)
                *psMsg = troppoPiccola;
            perche = troppoPiccola;
            risultato = kRifiutata;
            rifiuta();
        }
    } catch (...) {
    }
    return risultato;
}

// ---------------------------------------------------------------------------------------
long MsgErrore(const QVariant &pvErrore, const QVariant &pvNumero, const QString &psPrima,
               const QString &psDopo)
{
    MsgBox::Ok(ErroreCorrente::TestoStandard(pvErrore, pvNumero, psPrima, psDopo), QMessageBox::Warning);
    return 1;
}

// ---------------------------------------------------------------------------------------
bool FormCaricata(const QString &psNome) { return Forms::Indice(psNome) >= 0; }

// Gives the first match as a position in Forms::Elenco(), or -1; it holds only while that list
// stays unchanged. The caption needs only to occur within the title, so an empty one matches
// whatever the title is.
int IndiceForm(const QString &psNome, const QVariant &pvCaption)
{
    const QList<QWidget *> finestre = Forms::Elenco();
    for (int i = 0; i < finestre.size(); ++i) {
        const QWidget *f = finestre.at(i);
        if (f->objectName().compare(psNome, Qt::CaseInsensitive) != 0)
            continue;
        if (Variante::IsMissing(pvCaption) ||
            f->windowTitle().contains(pvCaption.toString(), Qt::CaseInsensitive))
            return i;
    }
    return -1;
}

// ---------------------------------------------------------------------------------------
namespace {
// Starts as the arrow, so switching the hourglass off before it was ever on gives a normal
// pointer.
Qt::CursorShape gPuntatoreRicordato = Qt::ArrowCursor;
}

void Clessidra(bool pbAttiva)
{
    if (pbAttiva) {
        // A second activation must not store the wait cursor as the shape to restore, or the
        // hourglass would stay on. Activations are not counted: a single Clessidra(false) ends
        // them all.
        if (Schermo::PuntatoreMouse() == Qt::WaitCursor)
            return;
        gPuntatoreRicordato = Schermo::PuntatoreMouse();
        Schermo::ImpostaPuntatoreMouse(Qt::WaitCursor);
    } else {
        Schermo::ImpostaPuntatoreMouse(gPuntatoreRicordato);
    }
}

// ---------------------------------------------------------------------------------------
void NascondiAiuti()
{
    const QList<QWidget *> finestre = Forms::Elenco();
    for (qsizetype i = finestre.size() - 1; i >= 0; --i) {
        QWidget *f = finestre.at(i);
        if (!f->isVisible() || !Controlli::HaValore(f, "oiNoHelp"))
            continue;
        if (f->property("oiNoHelp").toInt() > 0) {
            // Set before hide(), so code that runs while the window is being hidden already finds
            // the value 2.
            f->setProperty("oiNoHelp", 2);
            f->hide();
        }
    }
}

// ---------------------------------------------------------------------------------------
void TastoAiuto(QWidget *finestra, int piIndice, int piTasto, bool pbAppo)
{
    const QString nome = pbAppo ? QStringLiteral("txtAppo") : QStringLiteral("txt");
    QWidget *campo = Controlli::Trova(finestra, nome, piIndice);
    if (!campo)
        throw ErroreRT(340, QStringLiteral("L'elemento %1 della matrice di controlli non esiste").arg(piIndice),
                       finestra->objectName());
    campo->setFocus(Qt::OtherFocusReason);
    // Lets pending events, including those caused by the focus change, run before the key handler
    // is called.
    QCoreApplication::processEvents();
    // The handler is found by name, txt_KeyUp or txtAppo_KeyUp, so the window must declare it as a
    // slot or Q_INVOKABLE taking three ints. Renaming it there breaks this call without a compile
    // error.
    const QByteArray gestore = (nome + QStringLiteral("_KeyUp")).toLatin1();
    QMetaObject::invokeMethod(finestra, gestore.constData(), Qt::DirectConnection, Q_ARG(int, piIndice),
                              Q_ARG(int, piTasto), Q_ARG(int, 0));
}

// ---------------------------------------------------------------------------------------
int ConfrontaValori(const QVariant &a, const QVariant &b, const QVariant &posizione)
{
    // A null b is decided before any conversion to number: an empty but non-null a counts as
    // equal, anything else gives 1, a null a included.
    if (Variante::IsNull(b)) {
        if (Variante::IsNull(a))
            return 1;
        return a.toString().isEmpty() ? 0 : 1;
    }
    // Both sides get the same rounding, so the exact comparison below ignores differences finer
    // than posizione.
    const int pos = FunzGen::AIntero(posizione);
    const double ra = FunzGen::Arrotonda(FunzGen::ANumero(a), QStringLiteral("A"), 1, pos);
    const double rb = FunzGen::Arrotonda(FunzGen::ANumero(b), QStringLiteral("A"), 1, pos);
    if (ra < rb)
        return -1;
    return ra == rb ? 0 : 1;
}

// ---------------------------------------------------------------------------------------
QString EstraiCampo(const QString &psTesto, const QString &psSep, long plCampo)
{
    if (plCampo < 0)
        return QString();
    // An empty separator is found at every position without moving forward, so the text is treated
    // as one single field, number 0.
    if (psSep.isEmpty())
        return plCampo == 0 ? psTesto : QString();
    qsizetype inizio = 0;
    for (long n = 0;; ++n) {
        const qsizetype fine = psTesto.indexOf(psSep, inizio, Qt::CaseInsensitive);
        // Fields count from 0. In "a;b;;c" field 2 is empty, field 3 runs to the end of the text,
        // and field 4 gives an empty string because no separator is left.
        if (n == plCampo)
            return fine < 0 ? psTesto.mid(inizio) : psTesto.mid(inizio, fine - inizio);
        if (fine < 0)
            return QString();
        inizio = fine + psSep.size();
    }
}

// ---------------------------------------------------------------------------------------
namespace {

// Nonzero results of eseguiSuFile, where 0 means done. CopiaFile shows and returns these numbers
// unchanged.
constexpr long kErrNonTrovato = 2;
constexpr long kErrEsiste = 80;
constexpr long kErrNegato = 5;

long eseguiSuFile(const QString &origine, const QString &destinazione, int flag, int operazione)
{
    if (!QFileInfo(origine).isFile())
        return kErrNonTrovato;
    // Handled before the destination is looked at, which a deletion ignores.
    if (operazione == FO_DELETE)
        return QFile::remove(origine) ? 0 : kErrNegato;

    // When the destination is a folder the file keeps its name: x.txt sent to folder b becomes
    // b/x.txt.
    QString dest = destinazione;
    if (QFileInfo(dest).isDir())
        dest = QDir(dest).filePath(QFileInfo(origine).fileName());
    // Must come before the replacement step: with FOF_NOCONFIRMATION set, a file copied onto
    // itself would be removed as the old destination and lost.
    if (QFileInfo(dest).absoluteFilePath() == QFileInfo(origine).absoluteFilePath())
        return kErrEsiste;
    // Whatever holds the name, a link that leads nowhere too, is an existing destination: it is
    // replaced (the link itself, never what it leads to) or the operation stops.
    if (!FileConsegna::Libero(dest)) {
        if (!(flag & FOF_NOCONFIRMATION))
            return kErrEsiste;
        if (!QFile::remove(dest))
            return kErrNegato;
    }
    if (operazione == FO_COPY)
        return FileConsegna::CopiaInNuovo(origine, dest) ? 0 : kErrNegato;
    // Move and rename: a rename where it can, else a copy made new and the source removed
    // (another file system).
    switch (FileConsegna::SpostaSenzaSostituire(origine, dest)) {
    case FileConsegna::Esito::Fatto:
        return 0;
    case FileConsegna::Esito::Occupato:
        return kErrEsiste;
    case FileConsegna::Esito::Errore:
        break;
    }
    return kErrNegato;
}

} // namespace

long CopiaFile(QWidget *pOwner, const QString &psOrigine, const QString &psDestinazione,
               const QVariant &pvFlag, int piMessaggi, const QVariant &pvOperazione)
{
    // Copying is the default operation. Of the flags only FOF_NOCONFIRMATION has an effect,
    // allowing an existing destination to be replaced.
    const int operazione = Variante::IsMissing(pvOperazione) ? FO_COPY : pvOperazione.toInt();
    const long errore = eseguiSuFile(psOrigine, psDestinazione, pvFlag.toInt(), operazione);
    if (errore != 0 && piMessaggi != 0)
        MsgBox::Ok(QString::number(errore), QMessageBox::NoIcon, pOwner);
    return errore;
}

// ---------------------------------------------------------------------------------------
ModoSuono ScegliSuono(const QString &psBeepCome)
{
    // Reads "frequency;duration" or a file name. "880;100" is a Tono of 880 lasting 100 ms, "-880"
    // an Onda with the default 20 ms, "ding.wav" a File. A blank setting returns the default-built
    // ModoSuono.
    ModoSuono m;
    if (psBeepCome.trimmed().isEmpty())
        return m;
    const qsizetype pv = psBeepCome.indexOf(QLatin1Char(';'));
    const QString a = pv < 0 ? psBeepCome : psBeepCome.left(pv);
    QString b = pv < 0 ? QString() : psBeepCome.mid(pv + 1);
    if (!eNumero(a)) {
        m.tipo = ModoSuono::File;
        m.file = a;
        return m;
    }
    if (b.isEmpty())
        b = QStringLiteral("20");
    m.durata = FunzGen::ALong(b);
    if (FunzGen::AValuta(a) > 0) {
        m.tipo = ModoSuono::Tono;
        m.frequenza = FunzGen::ALong(a);
    } else {
        // The sign is kept: in the sine it only turns the wave upside down, so the pitch is that
        // of the positive frequency.
        m.tipo = ModoSuono::Onda;
        m.frequenza = FunzGen::ASingle(a);
    }
    return m;
}

void Suona()
{
    const ModoSuono m = ScegliSuono(gsBeepCome);
    switch (m.tipo) {
    case ModoSuono::BeepPredefinito:
        Suono::Beep();
        break;
    case ModoSuono::Tono:
    case ModoSuono::Onda:
        // No tone generator here: the tone plays as the same wave; without a player, the plain beep.
        if (!Suono::SuonaWave(CreaWavTono(static_cast<float>(m.frequenza), m.durata)))
            Suono::Beep();
        break;
    case ModoSuono::File:
        Suono::SuonaFile(m.file);
        break;
    }
}

QByteArray CreaWavTono(float pfFrequenza, long plDurata)
{
    // Samples: duration × 11025 / 1000, halves to the even neighbour.
    const long long prodotto = static_cast<long long>(plDurata) * 11025;
    // 20 ms gives 220500, so 220 with remainder 500, and 220 is even and stays. 60 ms gives
    // 661500, so 661 with remainder 500, and becomes 662.
    long long n = prodotto / 1000;
    const long long resto = prodotto % 1000;
    if (resto > 500 || (resto == 500 && (n % 2) != 0))
        ++n;
    // A negative duration yields a valid header with no samples.
    if (n < 0)
        n = 0;

    QByteArray wave(static_cast<qsizetype>(44 + n), '\0');
    char *p = wave.data();
    // Writes byte by byte in little-endian order, as WAV requires, whatever the machine's own
    // order.
    auto scrivi32 = [&p](qsizetype at, quint32 v) { qToLittleEndian<quint32>(v, p + at); };
    auto scrivi16 = [&p](qsizetype at, quint16 v) { qToLittleEndian<quint16>(v, p + at); };
    memcpy(p, "RIFF", 4);
    // The RIFF size leaves out its own first eight bytes: 44 + n - 8.
    scrivi32(4, static_cast<quint32>(n + 36));
    memcpy(p + 8, "WAVEfmt ", 8);
    // Format block of 16 bytes: PCM, one channel, 11025 samples and as many bytes per second, one
    // byte per frame, 8 bits. These fields depend on each other and on the 11025 used for the
    // sample count and the sine, so change them together.
    scrivi32(16, 16);
    scrivi16(20, 1);
    scrivi16(22, 1);
    scrivi32(24, 11025);
    scrivi32(28, 11025);
    scrivi16(32, 1);
    scrivi16(34, 8);
    memcpy(p + 36, "data", 4);
    scrivi32(40, static_cast<quint32>(n));

    // Eight times atan(1), which is π/4, gives 2π.
    const double dueP = 8.0 * std::atan(1.0);
    const double f = pfFrequenza;
    for (long long i = 0; i < n; ++i) {
        // 8-bit WAV samples are unsigned with silence at 128, so the sine is shifted from -1..1 to
        // 0..2 and scaled to 0..256. The exact peak, 256, does not fit in a byte and is stored as
        // 255.
        const double campione = std::floor((std::sin(dueP * f * static_cast<double>(i) / 11025.0) + 1.0) * 128.0);
        p[44 + i] = static_cast<char>(static_cast<unsigned char>(campione >= 256.0 ? 255 : campione));
    }
    return wave;
}

} // namespace FunVarie

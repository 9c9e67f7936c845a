#include "common/FuocoCampo.h"

#include "common/FunVarie.h"
#include "common/Globali.h"
#include "common/QorendaUtil.h"
#include "common/frmMsgCom.h"
#include "platform/finestre/ColoreBGR.h"
#include "platform/finestre/SfondoControllo.h"
#include "platform/finestre/CarattereCampo.h"
#include "platform/finestre/CodiciTasto.h"
#include "platform/finestre/Controlli.h"

#include <QFocusEvent>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

namespace FuocoCampo {

namespace {

// Per window, the field the focus last came to or left, whether it was left, and whether a look
// at its colour is waiting.
struct Entrato {
    QPointer<QWidget> campo;
    bool lasciato = false;
    bool daGuardare = false;
};

QHash<const QWidget *, Entrato> &Entrati()
{
    static QHash<const QWidget *, Entrato> entrati;
    return entrati;
}

Entrato &DellaFinestra(QWidget *finestra)
{
    auto &entrati = Entrati();
    auto it = entrati.find(finestra);
    if (it == entrati.end()) {
        it = entrati.insert(finestra, Entrato{});
        QObject::connect(finestra, &QObject::destroyed, [finestra] { Entrati().remove(finestra); });
    }
    return *it;
}

// The field was entered, not left since, and has the keyboard now.
bool HaLaTastiera(const QWidget *campo)
{
    const auto it = Entrati().constFind(campo->window());
    return it != Entrati().cend() && it->campo == campo && !it->lasciato && campo->hasFocus();
}

// The field that has the keyboard shows the focus colour, unless it shows the error colour (or
// any colour of its own): whatever gave it the plain colour back while it kept the keyboard (a
// row shown again under it, a look-up) or brought the keyboard back to it (a box, a search
// window closing). Looked at once the work in hand is done: that work may still read the colour
// it has just given the field, and may move the keyboard on.
void GuardaColore(QWidget *campo)
{
    Entrato &entrato = DellaFinestra(campo->window());
    if (entrato.daGuardare)
        return;
    entrato.daGuardare = true;
    QMetaObject::invokeMethod(
        campo,
        [campo] {
            DellaFinestra(campo->window()).daGuardare = false;
            if (!HaLaTastiera(campo))
                return;
            const long colore = SfondoControllo::Leggi(campo);
            if (ColoreBGR::Uguali(colore, glColLostFocus) || ColoreBGR::Uguali(colore, glColNormale))
                frmMsgCom::Protetto([campo] { QorendaUtil::ColoreGotFocus(campo, false); });
        },
        Qt::QueuedConnection);
}

} // namespace

void Smista(QObject *oggetto, QEvent *evento, const std::function<void(int)> &entrata,
            const std::function<void(int)> &uscita, QLatin1String nome)
{
    const QEvent::Type tipo = evento->type();
    if (tipo == QEvent::PaletteChange || tipo == QEvent::Hide) {
        auto *c = qobject_cast<QWidget *>(oggetto);
        if (!c || !Controlli::Indice(c) || c->objectName().compare(nome, Qt::CaseInsensitive) != 0)
            return;
        if (tipo == QEvent::PaletteChange) {
            if (HaLaTastiera(c))
                GuardaColore(c);
        } else if (!c->window()->isVisible()) {
            // The window closed: shown again, it opens afresh, and its field is entered again.
            if (const auto it = Entrati().find(c->window()); it != Entrati().end())
                *it = Entrato{};
        }
        return;
    }
    if (tipo != QEvent::FocusIn && tipo != QEvent::FocusOut)
        return;
    const auto ragione = static_cast<QFocusEvent *>(evento)->reason();
    if (ragione == Qt::PopupFocusReason)
        return;
    auto *c = qobject_cast<QWidget *>(oggetto);
    // Nor is the window being disabled while another one works (Qt takes the focus away).
    if (c && tipo == QEvent::FocusOut && !c->window()->isEnabled())
        return;
    const std::optional<int> indice = c ? Controlli::Indice(c) : std::nullopt;
    if (!indice || c->objectName().compare(nome, Qt::CaseInsensitive) != 0)
        return;
    const int i = *indice;
    Entrato &entrato = DellaFinestra(c->window());
    const bool giaDentro = entrato.campo == c && !entrato.lasciato;
    if (tipo == QEvent::FocusOut) {
        // The window going behind another is no leaving of its field.
        if (ragione == Qt::ActiveWindowFocusReason)
            return;
        entrato.campo = c;
        entrato.lasciato = true;
        QPointer<QWidget> lasciato(c);
        frmMsgCom::Protetto([&] { uscita(i); });
        // Left, a text longer than its box shows its beginning (a description, a name), not
        // the end where the typing stopped.
        if (auto *e = qobject_cast<QLineEdit *>(lasciato.data()); e && !e->hasFocus())
            e->setCursorPosition(0);
        return;
    }
    // The window coming forward again gives the focus back to the field it was in: no entry,
    // but the field shows again that it has the keyboard. A field the focus was sent to while
    // another window was in front (a question asked while the field before was left) is entered
    // then, once: the focus that comes with the window and the one sent before it are one
    // entry. The field that has the keyboard as its window opens is entered as any other.
    if (giaDentro) {
        GuardaColore(c);
        return;
    }
    const bool apertura = ragione == Qt::ActiveWindowFocusReason && !entrato.campo;
    entrato.campo = c;
    entrato.lasciato = false;
    // Unless the window's own checks found the field invalid as it opened (the header's date):
    // an entry may paint the focus colour over the error colour, and a command taken with the
    // field never left (an access key) would then go on past the error. Its text is selected, so
    // that what is typed replaces it; leaving it checks it again.
    if (apertura && ColoreBGR::Uguali(SfondoControllo::Leggi(c), glColErrore)) {
        FunVarie::SelezTesto();
        return;
    }
    frmMsgCom::Protetto([&] { entrata(i); });
}

bool TastoCampo(int codice, int shift)
{
    return codice >= CodiciTasto::F2 && codice <= CodiciTasto::F2 + 5 && shift == 0;
}

FiltroCampi::FiltroCampi(QObject *finestra, std::function<void(int)> entrata, std::function<void(int)> uscita,
                         Tasto tasto)
    : QObject(finestra), mEntrata(std::move(entrata)), mUscita(std::move(uscita)), mTasto(std::move(tasto))
{
}

bool FiltroCampi::eventFilter(QObject *oggetto, QEvent *evento)
{
    const QEvent::Type tipo = evento->type();
    if (tipo == QEvent::ShortcutOverride)
        return CarattereCampo::Prenotazione(oggetto, evento);
    if (tipo == QEvent::KeyPress)
        return CarattereCampo::Inserimento(oggetto, evento);
    if (tipo == QEvent::KeyRelease) {
        const auto *k = static_cast<QKeyEvent *>(evento);
        if (k->isAutoRepeat())
            return false;
        const int codice = CodiciTasto::DaEvento(k);
        const int shift = CodiciTasto::StatoShift(k->modifiers());
        // A typed character costs no more than this.
        if (!TastoCampo(codice, shift))
            return false;
        const std::optional<int> indice = Controlli::Indice(oggetto);
        if (!indice)
            return false;
        frmMsgCom::Protetto([this, i = *indice, codice, shift] { mTasto(i, codice, shift); });
        return false;
    }
    Smista(oggetto, evento, mEntrata, mUscita);
    return false;
}

} // namespace FuocoCampo

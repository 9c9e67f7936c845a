#include "common/FuocoCampo.h"

#include "common/frmMsgCom.h"
#include "platform/finestre/CarattereCampo.h"
#include "platform/finestre/CodiciTasto.h"
#include "platform/finestre/Controlli.h"

#include <QFocusEvent>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace FuocoCampo {

namespace {

// Per window, the field the focus last came to or left, and whether it was left.
struct Entrato {
    QPointer<QWidget> campo;
    bool lasciato = false;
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

} // namespace

void Smista(QObject *oggetto, QEvent *evento, const std::function<void(int)> &entrata,
            const std::function<void(int)> &uscita)
{
    const QEvent::Type tipo = evento->type();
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
    if (!indice || c->objectName().compare(QLatin1String("txt"), Qt::CaseInsensitive) != 0)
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
        frmMsgCom::Protetto([&] { uscita(i); });
        return;
    }
    // The window coming forward again gives the focus back to the field it was in: no entry.
    // A field the focus was sent to while another window was in front (a question asked while
    // the field before was left) is entered then, once: the focus that comes with the window
    // and the one sent before it are one entry. A window's first coming forward enters nothing.
    if (giaDentro)
        return;
    if (ragione == Qt::ActiveWindowFocusReason && !entrato.campo)
        return;
    entrato.campo = c;
    entrato.lasciato = false;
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

#include "platform/finestre/SfondoControllo.h"

#include "platform/finestre/ColoreBGR.h"

#include <QHash>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace SfondoControllo {

namespace {

// The colour each control was given, by control until it is destroyed. Every focus change
// reads the colours of all of a window's fields: a hash look-up, not a property look-up by name
// through the class's properties. Never freed: a control destroyed at exit may still leave it.
QHash<const QObject *, long> &Colori()
{
    static auto *colori = new QHash<const QObject *, long>;
    return *colori;
}

const long *Dato(const QWidget *controllo)
{
    const auto &colori = Colori();
    const auto it = colori.constFind(controllo);
    return it == colori.cend() ? nullptr : &*it;
}

// The reason each refused control holds its colour for, while it holds it.
QHash<const QObject *, QString> &Motivi()
{
    static auto *motivi = new QHash<const QObject *, QString>;
    return *motivi;
}

void Ricorda(QWidget *controllo, long colore)
{
    auto &colori = Colori();
    const auto it = colori.find(controllo);
    if (it != colori.end()) {
        *it = colore;
        return;
    }
    colori.insert(controllo, colore);
    QObject::connect(controllo, &QObject::destroyed, [](QObject *o) {
        Colori().remove(o);
        Motivi().remove(o);
    });
}

// The reason goes (and the tip it gave) when the colour it went with does.
bool Dimentica(QWidget *controllo)
{
    auto &motivi = Motivi();
    const auto it = motivi.find(controllo);
    if (it == motivi.end())
        return false;
    if (controllo->toolTip() == *it)
        controllo->setToolTip(QString());
    motivi.erase(it);
    return true;
}

void Dipingi(QWidget *controllo, long colore)
{
    const QColor c = ColoreBGR::aColore(colore);
    // A field of several lines draws its inside on its viewport, in the viewport's own role: the
    // colour goes there, through the palette the viewport inherits.
    const QWidget *dentro = controllo;
    if (qobject_cast<const QPlainTextEdit *>(controllo) || qobject_cast<const QTextEdit *>(controllo))
        dentro = static_cast<const QAbstractScrollArea *>(controllo)->viewport();
    const QPalette::ColorRole ruolo = dentro->backgroundRole();
    // Already in that colour (the usual case: every leave sets the normal colour again): a new
    // palette would only make the control work it out again.
    const long *attuale = Dato(controllo);
    if (attuale && *attuale == colore && controllo->testAttribute(Qt::WA_SetPalette)
        && (controllo->isWindow() || controllo->autoFillBackground())) {
        const QPalette &ora = controllo->palette();
        if (ora.isBrushSet(QPalette::Active, ruolo) && ora.isBrushSet(QPalette::Inactive, ruolo)
            && ora.color(QPalette::Active, ruolo) == c && ora.color(QPalette::Inactive, ruolo) == c)
            return;
    }
    Ricorda(controllo, colore);
    QPalette p = controllo->palette();
    p.setColor(QPalette::Active, ruolo, c);
    p.setColor(QPalette::Inactive, ruolo, c);
    controllo->setPalette(p);
    if (!controllo->isWindow())
        controllo->setAutoFillBackground(true);
}

} // namespace

long Leggi(const QWidget *controllo)
{
    if (!controllo)
        return 0;
    if (const long *dato = Dato(controllo))
        return *dato;
    const QPalette::ColorRole ruolo = controllo->backgroundRole();
    if (controllo->testAttribute(Qt::WA_SetPalette) && controllo->palette().isBrushSet(QPalette::Active, ruolo))
        return ColoreBGR::daColore(controllo->palette().color(QPalette::Active, ruolo));
    return ruolo == QPalette::Base ? ColoreBGR::SistemaSfondoFinestra : ColoreBGR::SistemaSfondoPulsante;
}

void Imposta(QWidget *controllo, long colore)
{
    if (!controllo)
        return;
    const long *prima = Dato(controllo);
    const bool mutato = prima && !ColoreBGR::Uguali(*prima, colore);
    Dipingi(controllo, colore);
    if (mutato && Dimentica(controllo))
        emit Avvisi::Istanza()->Cambiato(controllo);
}

void Rifiuta(QWidget *controllo, long colore, const QString &motivo)
{
    if (!controllo)
        return;
    Dipingi(controllo, colore);
    auto &motivi = Motivi();
    const auto it = motivi.constFind(controllo);
    if (it != motivi.cend() && *it == motivo && controllo->toolTip() == motivo)
        return;
    if (motivo.isEmpty()) {
        if (!Dimentica(controllo))
            return;
    } else {
        motivi.insert(controllo, motivo);
        controllo->setToolTip(motivo);
    }
    emit Avvisi::Istanza()->Cambiato(controllo);
}

QString Motivo(const QWidget *controllo)
{
    if (!controllo)
        return QString();
    return Motivi().value(controllo);
}

Avvisi *Avvisi::Istanza()
{
    // Never freed, as the colours: a control destroyed at exit may still tell of itself.
    static auto *avvisi = new Avvisi;
    return avvisi;
}

QList<QWidget *> Colorati(long colore)
{
    QList<QWidget *> trovati;
    const auto &colori = Colori();
    for (auto it = colori.cbegin(); it != colori.cend(); ++it)
        if (ColoreBGR::Uguali(*it, colore))
            // Only widgets are ever recorded (by Imposta).
            trovati.append(static_cast<QWidget *>(const_cast<QObject *>(it.key())));
    return trovati;
}

bool ConMotivo(const QWidget *finestra)
{
    const auto &motivi = Motivi();
    for (auto it = motivi.cbegin(); it != motivi.cend(); ++it)
        for (const QObject *o = it.key()->parent(); o; o = o->parent())
            if (o == finestra)
                return true;
    return false;
}

} // namespace SfondoControllo

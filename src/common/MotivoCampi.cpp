/*
 * Finds a window's fields in the error colour and turns the reasons SfondoControllo holds for them
 * into text for a box or a message line. The searches step forward by adding each field already
 * seen to the list CampoColore passes over. Segui does its work on the Cambiato signal instead,
 * and falls back on PrimoDetto when a field is mended.
 */
#include "common/MotivoCampi.h"

#include "platform/dati/ValoriAvvio.h"
#include "platform/finestre/ColoreBGR.h"
#include "platform/finestre/SfondoControllo.h"
#include "platform/testo/FunzGen.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <memory>

namespace MotivoCampi {

QString Primo(QWidget *finestra, const QList<const QWidget *> &salvo, QWidget **campo)
{
    QWidget *c = FunzGen::CampoColore(finestra, glColErrore, salvo);
    if (campo)
        *campo = c;
    // c is null when no field has the error colour, so Motivo must accept null.
    return SfondoControllo::Motivo(c);
}

QString PrimoDetto(QWidget *finestra, QWidget **campo)
{
    QList<const QWidget *> salvo;
    QWidget *c = nullptr;
    // Asked at every message the window shows: with no reason held among its controls (the usual
    // case) none is found, and its controls need no walk.
    if (!SfondoControllo::ConMotivo(finestra)) {
        if (campo)
            *campo = nullptr;
        return QString();
    }
    // A coloured field without a reason goes into salvo, or the same one would be found again
    // without end.
    while ((c = FunzGen::CampoColore(finestra, glColErrore, salvo)) && SfondoControllo::Motivo(c).isEmpty())
        salvo << c;
    if (campo)
        *campo = c;
    return SfondoControllo::Motivo(c);
}

QString DatiNonValidi(const QWidget *campo, const QString &testo)
{
    const QString motivo = SfondoControllo::Motivo(campo);
    return motivo.isEmpty() ? testo : testo + QStringLiteral("\r\n") + motivo;
}

QString TuttiNonValidi(QWidget *finestra, const QString &testo, const QList<const QWidget *> &salvo,
                       const std::function<QString(const QWidget *)> &motivoDi)
{
    QList<const QWidget *> visti = salvo;
    QStringList motivi;
    while (QWidget *c = FunzGen::CampoColore(finestra, glColErrore, visti)) {
        // Added before the checks below, so that a field skipped by continue is not found again.
        visti << c;
        if (SfondoControllo::Motivo(c).isEmpty())
            continue;
        // motivoDi is asked only about fields that already hold a reason.
        const QString motivo = motivoDi ? motivoDi(c) : SfondoControllo::Motivo(c);
        if (!motivo.isEmpty() && !motivi.contains(motivo))
            motivi << motivo;
    }
    return motivi.isEmpty() ? testo : testo + QStringLiteral("\r\n") + motivi.join(QStringLiteral("\r\n"));
}

void Segui(QWidget *finestra, std::function<void(const QString &)> mostra, std::function<QString()> mostrato)
{
    if (!finestra)
        return;
    // The reason each field last showed on the line, to know it when the field is mended.
    auto detti = std::make_shared<QHash<const QWidget *, QString>>();
    QPointer<QWidget> f(finestra);
    QObject::connect(SfondoControllo::Avvisi::Istanza(), &SfondoControllo::Avvisi::Cambiato, finestra,
                     [f, detti, mostra, mostrato](QWidget *c) {
                         if (!f || !c || !f->isAncestorOf(c))
                             return;
                         const QString motivo = SfondoControllo::Motivo(c);
                         // Both conditions are needed: a reason still held by a field no longer in
                         // the error colour counts as mended.
                         if (!motivo.isEmpty() && ColoreBGR::Uguali(SfondoControllo::Leggi(c), glColErrore)) {
                             detti->insert(c, motivo);
                             mostra(motivo);
                             return;
                         }
                         // take also forgets the field, so it counts as mended once. The line
                         // changes only if it still shows that field's reason, which leaves any
                         // other message in place.
                         const QString detto = detti->take(c);
                         if (!detto.isEmpty() && mostrato() == detto)
                             mostra(PrimoDetto(f));
                     });
}

} // namespace MotivoCampi

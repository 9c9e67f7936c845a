/*
 * Rethrows the exception in flight to learn its type, copies it into a plain record, and builds
 * the standard message from that record wherever the caller passes no text or number.
 */
#include "platform/errori/ErroreCorrente.h"

#include "platform/errori/CodiciErrore.h"
#include "platform/errori/ErroreRT.h"
#include "platform/testo/FunzGen.h"

#include <exception>
#include <new>

ErroreCorrente ErroreCorrente::Leggi()
{
    ErroreCorrente e;
    const std::exception_ptr corrente = std::current_exception();
    if (!corrente)
        return e;
    try {
        // ErroreRT and bad_alloc derive from std::exception, so their handlers must stay ahead of
        // the general one, which would otherwise take them and lose the number.
        std::rethrow_exception(corrente);
    } catch (const ErroreRT &x) {
        e.Numero = x.Numero();
        e.Descrizione = x.Descrizione();
        e.Sorgente = x.Sorgente();
    } catch (const std::bad_alloc &x) {
        e.Numero = CodiciErrore::MemoriaEsaurita;
        e.Descrizione = QString::fromLocal8Bit(x.what());
    } catch (const std::exception &x) {
        e.Descrizione = QString::fromLocal8Bit(x.what());
    } catch (...) {
    }
    return e;
}

QString ErroreCorrente::TestoStandard(const QVariant &pvTesto, const QVariant &pvNumero,
                                      const QString &psPrima, const QString &psDopo)
{
    const ErroreCorrente e = Leggi();
    QString testo;
    // An empty string is still a valid QVariant: it is used as given, without the current error's
    // description or source.
    if (!pvTesto.isValid()) {
        testo = e.Descrizione;
        if (!e.Sorgente.isEmpty())
            testo += QStringLiteral(" - ") + e.Sorgente;
    } else {
        testo = pvTesto.toString();
    }
    const QString numero = pvNumero.isValid() ? pvNumero.toString() : QString::number(FunzGen::CodErrore(e.Numero));
    return psPrima + QStringLiteral("Errore(") + numero + QStringLiteral("): ") + testo + psDopo;
}

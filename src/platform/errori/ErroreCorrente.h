#pragma once
// The run-time error being handled: inside a catch block, the exception in flight (an
// ErroreRT with its number, description and source; any other std::exception with its
// text). Outside a catch block there is none: number 0 and empty texts.
#include <QString>
#include <QVariant>

struct ErroreCorrente {
    long Numero = 0;
    QString Descrizione;
    QString Sorgente;

    static ErroreCorrente Leggi();

    // The standard error text: psPrima + "Errore(" + number + "): " + text + psDopo. A missing
    // text is the current error's description, with " - " and its source when it has one; a
    // missing number is the current error's number as FunzGen::CodErrore maps it.
    static QString TestoStandard(const QVariant &pvTesto, const QVariant &pvNumero,
                                 const QString &psPrima, const QString &psDopo);
};

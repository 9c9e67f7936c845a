#pragma once
// Run-time errors as the system reports them: a number, a description and an optional
// source. Procedures that trap errors catch ErroreRT; the message box shows the one being
// handled (std::current_exception inside a catch block) when it is given none.
#include <QString>
#include <exception>
#include <string>

class ErroreRT : public std::exception {
public:
    ErroreRT(long numero, QString descrizione, QString sorgente = QString())
        : mNumero(numero), mDescrizione(std::move(descrizione)), mSorgente(std::move(sorgente)),
          mWhat(mDescrizione.toStdString())
    {
    }
    long Numero() const { return mNumero; }
    const QString &Descrizione() const { return mDescrizione; }
    const QString &Sorgente() const { return mSorgente; }
    const char *what() const noexcept override { return mWhat.c_str(); }

private:
    long mNumero;
    QString mDescrizione;
    QString mSorgente;
    std::string mWhat;
};

#pragma once
// Run-time errors as the system reports them: a number, a description and an optional
// source. Procedures that trap errors catch ErroreRT; the message box shows the one being
// handled (std::current_exception inside a catch block) when it is given none.
#include <QString>
#include <exception>
#include <string>

class ErroreRT : public std::exception {
public:
    // statoSql: the server's SQLSTATE, for a failure a database server reported.
    ErroreRT(long numero, QString descrizione, QString sorgente = QString(), QString statoSql = QString())
        : mNumero(numero), mDescrizione(std::move(descrizione)), mSorgente(std::move(sorgente)),
          mStatoSql(std::move(statoSql)), mWhat(mDescrizione.toStdString())
    {
    }
    long Numero() const { return mNumero; }
    const QString &Descrizione() const { return mDescrizione; }
    const QString &Sorgente() const { return mSorgente; }
    const QString &StatoSql() const { return mStatoSql; }
    // The server undid the statement to break a deadlock (40P01) or a serialization conflict
    // (40001): once rolled back, the same work can be tried again.
    bool ConflittoServer() const
    {
        return mStatoSql == QLatin1String("40P01") || mStatoSql == QLatin1String("40001");
    }
    const char *what() const noexcept override { return mWhat.c_str(); }

private:
    long mNumero;
    QString mDescrizione;
    QString mSorgente;
    QString mStatoSql;
    std::string mWhat;
};

/*
 * Gives the fuzz targets repeatable answers derived only from the name asked, so an input that
 * fails once fails again.
 */
#pragma once
// What the print entry points share: a headless application for the fonts, and a caller that
// answers every name and the function "Doppio".
#include "platform/stampa/Espressione.h"
#include "platform/stampa/StaModuli.h"

#include <QGuiApplication>
#include <cstdlib>

inline void applicazioneFuzz()
{
    // QGuiApplication keeps references to argc and argv, so they must live as long as it does.
    static int argc = 1;
    static char nome[] = "fuzz";
    static char *argv[] = {nome, nullptr};
    // Must come before the application is built, which is when Qt chooses its platform.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QGuiApplication app(argc, argv);
}

class ChiamanteFuzz : public EventiStaModuli, public EventiEspressione {
public:
    // Names starting with X fail; otherwise odd lengths give a number as text and even ones repeat
    // the name, "AB" giving "ABABAB".
    void GetValore(const QString &campo, QString &ritorno, int &tipo, QString &, long &err, QString &des) override
    {
        if (campo.startsWith(QLatin1String("X"), Qt::CaseInsensitive)) {
            err = -2002;
            des = QStringLiteral("errato");
            return;
        }
        ritorno = campo.size() % 2 ? QStringLiteral("1.234,5") : campo.repeated(3);
        tipo = campo.size() % 2 ? 6 : 8;
    }
    void FuncDefinita(const QVariant &f, long &err) override { err = f.toString().compare(u"Doppio", Qt::CaseInsensitive) == 0 ? 0 : 1; }
    void GetFuncValore(const QVariant &, const QVariant &p, QVariant &r, long &, QString &) override
    {
        r = ValutaEspr::ANumero(p) * 2;
    }
    void EDefinito(const QVariant &n, long &err) override { err = n.toString().startsWith(QLatin1String("X"), Qt::CaseInsensitive) ? 100 : 0; }
    // Forwards to the text form above, so both callers get the same value.
    void GetValore(const QVariant &n, QVariant &r, long &err, QString &des) override
    {
        QString t, v;
        int tipo = 8;
        GetValore(n.toString(), t, tipo, v, err, des);
        r = t;
    }
};

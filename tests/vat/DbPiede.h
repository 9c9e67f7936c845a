#pragma once
// A company database with the VAT codes of the footer tests, a stand-in menu for the level and
// sales-account parameters, and writers of work rows (lines and level rows) for a user.
#include "pricing/DbPrezzi.h"
#include "platform/testo/FunzGen.h"
#include "vat/scCalcPiedeFat.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <string>

// A text for SQL: nullptr is Null.
inline QString Lett(const char *testo)
{
    return testo ? FunzGen::LetteraleSql(QString::fromUtf8(testo)) : QStringLiteral("NULL");
}

class DbPiede : public DbPrezzi {
protected:
    void SetUp() override
    {
        DbPrezzi::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // Code, short description, rate, kind (2 to 5 exempt).
        Esegui(QStringLiteral("INSERT INTO TabIva (Iva, Descrizione, DescrizioneBreve, Aliquota, TipoIva) VALUES "
                              "('22', 'Aliquota 22%', 'Iva 22', 22, '1'), "
                              "('10', 'Aliquota 10%', 'Iva 10', 10, '1'), "
                              "('04', 'Aliquota 4%', 'Iva 4', 4, '1'), "
                              "('A1', 'Aliquota A1', 'Iva A1', 22, '1'), "
                              "('ES', 'Esente art. 10', 'Esente', 0, '3'), "
                              "('FC', 'Fuori campo', 'Fuori campo', 0, '5')"));
        Imposta("CauCon.GruppoVen", QStringLiteral("40"));
        Imposta("CauCon.MastroVen", QStringLiteral("10"));
        Imposta("CauCon.ContoVen", QStringLiteral("001"));
        Imposta("Mag.GesTaglie", QStringLiteral("N"));
    }

    void Svuota()
    {
        Esegui(QStringLiteral("DELETE FROM VenduliniDett"));
        Esegui(QStringLiteral("DELETE FROM VenduliniLiv"));
    }

    // A line; account parts and gift flag as texts, nullptr for Null.
    void Riga(const QString &utente, int rigLiv, const char *tipo, const char *iva, const char *gruppo,
              const char *mastro, const char *conto, const char *omaggio, const QString &valore)
    {
        Esegui(QStringLiteral("INSERT INTO VenduliniDett (Utente, RigLiv, TipoRiga, Iva, GruppoVen, MastroVen, "
                              "ContoVen, Omaggio, ValTotale) VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9)")
                   .arg(FunzGen::LetteraleSql(utente), QString::number(rigLiv), Lett(tipo), Lett(iva), Lett(gruppo),
                        Lett(mastro), Lett(conto), Lett(omaggio), valore));
    }

    void Livello(const QString &utente, int rigLiv, const char *livello1, const char *livello2, const QString &valore)
    {
        Esegui(QStringLiteral("INSERT INTO VenduliniLiv (Utente, RigLiv, Livello1, Livello2, ValTotale) "
                              "VALUES (%1, %2, %3, %4, %5)")
                   .arg(FunzGen::LetteraleSql(utente), QString::number(rigLiv), Lett(livello1), Lett(livello2), valore));
    }

    // The calculator as the print job sets it up.
    static void Prepara(scCalcPiedeFat &calc)
    {
        calc.osTabDett = QStringLiteral("VenduliniDett");
        calc.osTabLiv = QStringLiteral("VenduliniLiv");
        calc.oiNumDec = 2;
    }
};

// An amount as text with at least two decimals, and every further non-zero one.
inline QString Cifra(FunzGen::Valuta v)
{
    const bool neg = v < 0;
    const unsigned long long a = neg ? 0ULL - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
    QString frazione = QStringLiteral("%1").arg(a % 10000, 4, 10, QLatin1Char('0'));
    while (frazione.size() > 2 && frazione.endsWith(u'0'))
        frazione.chop(1);
    return (neg ? QStringLiteral("-") : QString()) + QString::number(a / 10000) + u'.' + frazione;
}

// The document totals and flags of a run, in one line.
inline QString Totali(const scCalcPiedeFat &c)
{
    return QStringLiteral("merce %1 esente %2 impon %3 iva %4 fattura %5 omaggi %6 impOm %7 pagare %8 | %9%10%11")
        .arg(Cifra(c.odTotMerce), Cifra(c.odTotEsente), Cifra(c.odTotImponibile), Cifra(c.odTotIva),
             Cifra(c.odTotFattura), Cifra(c.odTotOmaggi), Cifra(c.odTotImpOmaggi), Cifra(c.odTotPagare),
             c.obFattEsente ? QStringLiteral("E") : QStringLiteral("-"),
             c.obOmaSIvaPres ? QStringLiteral("I") : QStringLiteral("-"),
             c.obOmaTotPres ? QStringLiteral("S") : QStringLiteral("-"));
}

// The VAT breakdown, one text per VAT line: code, description, kind, rate, exempt and forced
// flags, taxable, VAT, total, goods and the total-gift split, then each account's taxable, VAT
// and total.
inline QStringList Righe(const scCalcPiedeFat &c)
{
    QStringList out;
    for (const scIva &r : c.ogIve.ocCollIva) {
        QString t = QStringLiteral("%1 '%2' %3 %4% %5%6 %7/%8/%9 m%10 oT%11/%12 |")
                        .arg(r.osIva, r.osDescrizione, r.osTipoIva, Cifra(r.odAliquota),
                             r.obIvaEsente ? QStringLiteral("E") : QStringLiteral("-"),
                             r.obForzato ? QStringLiteral("F") : QStringLiteral("-"), Cifra(r.odImpon),
                             Cifra(r.odImpos), Cifra(r.odTotImpoImpos))
                        .arg(Cifra(r.odMerce), Cifra(r.odImpOmaggioT), Cifra(r.odIvaOmaggioT));
        for (const scControP &k : r.ocCollControPte)
            t += QStringLiteral(" %1 %2/%3/%4").arg(k.osConto, Cifra(k.odImpon), Cifra(k.odImpos), Cifra(k.odTotImpoImpos));
        out << t;
    }
    return out;
}

// The breakdown's lines one per text line, readable in a failed comparison.
inline std::string Testo(const QStringList &righe) { return righe.join(u'\n').toStdString(); }

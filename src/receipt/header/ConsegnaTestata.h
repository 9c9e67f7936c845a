/*
 * Passes the receipt's party, price-list, currency and decimal values from the header window to
 * the windows opened after it. A value stands here twice, as a struct member and as a Q_PROPERTY
 * line that publishes this member to Qt's meta-object system. The header looks the property up by
 * its text name and writes it before the receiving window loads, so member, property line and the
 * name in the header's value lists must agree to the letter.
 */
#pragma once
// What the header hands over to the lines window and to the footer before they load, declared
// once for both: the values as members (each window derives from ConsegnaTestata) and as
// properties the header writes by name (each window places the three lists below in its
// Q_OBJECT where its interface lists them).
#include <QString>

// A plain struct is no QObject and cannot declare properties itself, so the property lines have to
// be expanded inside the class of the window that derives from it. A member added here without a
// name in the header's value lists keeps its default, and nothing reports it.
struct ConsegnaTestata {
    // The receipt's party, references and price-list settings.
    QString osParam, osDataRif, osCauMag, osIntest, osIntTipo, osIntRagSoc, osIntRagSoc2, osCategoria, osGruppoMer,
        osMastroMer, osContoMer, osRiferimClie, osQualeImporto, osTabSconti, osListino, osListIvato, osListSconto,
        osListModSconto;
    // Prices with or without VAT, currency, customer discount and warehouse.
    QString osPrzIvato, osMoneta, osCambio, osScontoClie, osMagazzino;
    // The currency's decimals and masks.
    int oiNumDecMon = 0;
    // Both masks come from the same number of decimals: osNumDecMon is built on "#,##0" and
    // osNumDecMonPers on "#,###", so they differ in how a zero amount looks.
    QString osNumDecMon, osNumDecMonPers;
    // A second count of decimals, read from the currency's NumDecGest column, with its own pair of
    // masks; it may differ from oiNumDecMon.
    int oiNumDecMonGes = 0;
    QString osNumDecMonGes, osNumDecMonGesPers, osMonOper;
};

// MEMBER lets the property read and write the field directly: no setter runs, so a window that has
// computed something from the old value must compute it again. Every line but the last ends in the
// backslash, with nothing after it.
#define CONSEGNA_TESTATA_INTESTATARIO                                                                                  \
    Q_PROPERTY(QString osParam MEMBER osParam)                                                                         \
    Q_PROPERTY(QString osDataRif MEMBER osDataRif)                                                                     \
    Q_PROPERTY(QString osCauMag MEMBER osCauMag)                                                                       \
    Q_PROPERTY(QString osIntest MEMBER osIntest)                                                                       \
    Q_PROPERTY(QString osIntTipo MEMBER osIntTipo)                                                                     \
    Q_PROPERTY(QString osIntRagSoc MEMBER osIntRagSoc)                                                                 \
    Q_PROPERTY(QString osIntRagSoc2 MEMBER osIntRagSoc2)                                                               \
    Q_PROPERTY(QString osCategoria MEMBER osCategoria)                                                                 \
    Q_PROPERTY(QString osGruppoMer MEMBER osGruppoMer)                                                                 \
    Q_PROPERTY(QString osMastroMer MEMBER osMastroMer)                                                                 \
    Q_PROPERTY(QString osContoMer MEMBER osContoMer)                                                                   \
    Q_PROPERTY(QString osRiferimClie MEMBER osRiferimClie)                                                             \
    Q_PROPERTY(QString osQualeImporto MEMBER osQualeImporto)                                                           \
    Q_PROPERTY(QString osTabSconti MEMBER osTabSconti)                                                                 \
    Q_PROPERTY(QString osListino MEMBER osListino)                                                                     \
    Q_PROPERTY(QString osListIvato MEMBER osListIvato)                                                                 \
    Q_PROPERTY(QString osListSconto MEMBER osListSconto)                                                               \
    Q_PROPERTY(QString osListModSconto MEMBER osListModSconto)

// Apart from the decimals because the footer declares its own properties, from odAbbuono to
// osTrevalondNomePar, between the two lists.
#define CONSEGNA_TESTATA_MONETA                                                                                        \
    Q_PROPERTY(QString osPrzIvato MEMBER osPrzIvato)                                                                   \
    Q_PROPERTY(QString osMoneta MEMBER osMoneta)                                                                       \
    Q_PROPERTY(QString osCambio MEMBER osCambio)                                                                       \
    Q_PROPERTY(QString osScontoClie MEMBER osScontoClie)                                                               \
    Q_PROPERTY(QString osMagazzino MEMBER osMagazzino)

// Two of these are int: a value that cannot be converted makes the property write answer false,
// which the header turns into an error.
#define CONSEGNA_TESTATA_DECIMALI                                                                                      \
    Q_PROPERTY(int oiNumDecMon MEMBER oiNumDecMon)                                                                     \
    Q_PROPERTY(QString osNumDecMon MEMBER osNumDecMon)                                                                 \
    Q_PROPERTY(QString osNumDecMonPers MEMBER osNumDecMonPers)                                                         \
    Q_PROPERTY(int oiNumDecMonGes MEMBER oiNumDecMonGes)                                                               \
    Q_PROPERTY(QString osNumDecMonGes MEMBER osNumDecMonGes)                                                           \
    Q_PROPERTY(QString osNumDecMonGesPers MEMBER osNumDecMonGesPers)                                                   \
    Q_PROPERTY(QString osMonOper MEMBER osMonOper)

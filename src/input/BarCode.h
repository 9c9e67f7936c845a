#pragma once
// Barcode encoders: each completes a code with its check digit or character and builds the
// whole symbol as a pattern, then draws it on a print object unless asked to compute only.
// The pattern (Simbolo) is the one description of a symbol: the encoders draw from it and the
// print job and the tests read it.
//
// Drawing: the module width is pfLargh divided by the modules of the whole pattern; each module
// (Code 128: each element) from the left is one filled box from (pen, pfY) to
// (pen + width, pfY + pfAlt), black (0) for a bar and white (&HFFFFFF) for a space, option
// "BF"; UPC-A paints its bars only. No quiet zone is added beyond those in the pattern.
//
// A rejected text draws nothing, shows nothing and leaves psCodCompleto as the caller put it.
// Drawing without a print object raises error 91; a print object's failure reaches the caller.
#include <QList>
#include <QString>
#include <functional>
#include <memory>

class InterfacciaStampa;

namespace BarCode {

// True while the entry runs: no encoder draws then, whatever its caller asks.
inline bool mbSoloCalcolo = false;

enum class Simbologia {
    Code128,
    BcdMatrix,
    Code32,
    Code39,
    Ean13,
    UpcA,
    Ean8,
    Matrix3Bar,
    Bar5,
    Compress,
    Datalogic,
    Industrial,
    Interleaved,
};

// The whole symbol of a text.
struct Simbolo {
    bool Accettato = false; // false: the text was rejected
    QString CodCompleto;    // the code as completed (check digit or character included)
    // Module string: one character per module, "1" bar, "0" space, quiet zones included.
    // Code 128 (Larghezze): one digit per element, its width in modules, from a bar.
    QString Schema;
    bool Larghezze = false;
    bool SoloBarre = false; // only the bars are painted (UPC-A)
    QList<int> Valori;      // Code 128: the start, every symbol emitted and the check value

    // Modules across the whole symbol.
    int NumModuli() const;
};

// The symbol of a text. pbNoCarContr is read by Code 32 alone, pbCarContr by Code 39 alone.
Simbolo Componi(Simbologia simbologia, const QString &psCodice, bool pbNoCarContr = false,
                bool pbCarContr = false);

// The encoders: psCodCompleto receives the completed code when the text is accepted; the
// symbol is drawn unless pbSoloCalcolo or mbSoloCalcolo is True.
void CreaCode128(InterfacciaStampa *pgStampa, const QString &psCodice, float pfX, float pfY, float pfLargh,
                 float pfAlt, bool pbNoCarContr, bool pbSoloCalcolo, QString &psCodCompleto);
void CreaBcdMatrix(InterfacciaStampa *pgStampa, const QString &psCodice, float pfX, float pfY, float pfLargh,
                   float pfAlt, bool pbNoCarContr, bool pbSoloCalcolo, QString &psCodCompleto);
void CreaCode32(InterfacciaStampa *pgStampa, const QString &psCodice, float pfX, float pfY, float pfLargh,
                float pfAlt, bool pbNoCarContr, bool pbSoloCalcolo, QString &psCodCompleto);
void CreaCode39(InterfacciaStampa *pgStampa, const QString &psCodice, float pfX, float pfY, float pfLargh,
                float pfAlt, bool pbNoCarContr, bool pbSoloCalcolo, QString &psCodCompleto, bool pbCarContr);
void CreaEan13(InterfacciaStampa *pgStampa, const QString &psCodice, float pfX, float pfY, float pfLargh,
               float pfAlt, bool pbNoCarContr, bool pbSoloCalcolo, QString &psCodCompleto);
void CreaUpcA(InterfacciaStampa *pgStampa, const QString &psCodice, float pfX, float pfY, float pfLargh,
              float pfAlt, bool pbNoCarContr, bool pbSoloCalcolo, QString &psCodCompleto);
void CreaEan8(InterfacciaStampa *pgStampa, const QString &psCodice, float pfX, float pfY, float pfLargh,
              float pfAlt, bool pbNoCarContr, bool pbSoloCalcolo, QString &psCodCompleto);
void CreaMatrix3Bar(InterfacciaStampa *pgStampa, const QString &psCodice, float pfX, float pfY, float pfLargh,
                    float pfAlt, bool pbNoCarContr, bool pbSoloCalcolo, QString &psCodCompleto);
void CreaBar5(InterfacciaStampa *pgStampa, const QString &psCodice, float pfX, float pfY, float pfLargh,
              float pfAlt, bool pbNoCarContr, bool pbSoloCalcolo, QString &psCodCompleto);
void CreaCompress(InterfacciaStampa *pgStampa, const QString &psCodice, float pfX, float pfY, float pfLargh,
                  float pfAlt, bool pbNoCarContr, bool pbSoloCalcolo, QString &psCodCompleto);
void CreaDatalogic(InterfacciaStampa *pgStampa, const QString &psCodice, float pfX, float pfY, float pfLargh,
                   float pfAlt, bool pbNoCarContr, bool pbSoloCalcolo, QString &psCodCompleto);
void CreaIndustrial(InterfacciaStampa *pgStampa, const QString &psCodice, float pfX, float pfY, float pfLargh,
                    float pfAlt, bool pbNoCarContr, bool pbSoloCalcolo, QString &psCodCompleto);
void CreaInterleaved(InterfacciaStampa *pgStampa, const QString &psCodice, float pfX, float pfY, float pfLargh,
                     float pfAlt, bool pbNoCarContr, bool pbSoloCalcolo, QString &psCodCompleto);

// The entry: the completed code of psCodice in the symbology named by psTipoCodBar ("12",
// "BCD_Matrix", "Code32", "39", "13", "UA", "E8", "3BarMatrix", "5Bar", "Compress",
// "Datalogic", "Industrial", "Interleaved"; case ignored), computed without drawing. For
// "13", "UA" and "E8" psCodice is first rewritten as its first 12, 11 or 7 characters read as
// a whole number (blanks skipped, leading number only) and padded with zeros to as many
// digits; a sign, decimal point, exponent or radix prefix there is no number and gives "".
// "" for an unknown symbology or a rejected text. Errors of the encoder reach the caller.
QString CodBarre(const QString &psTipoCodBar, QString &psCodice, bool pbCarContr = false);

// How the entry gets the print object it hands to the encoder for its call (the print
// component registers it); without one the encoder gets none, which it never draws on there.
void RegistraStampa(std::function<std::unique_ptr<InterfacciaStampa>()> crea);

// The element tables, for whoever reads a pattern back.
// Code 128: the six widths of the value 0 to 105, the seven of the stop for 106; "" otherwise.
QString ElementiCode128(int valore);
// Code 39: nine elements, "1" wide, "0" narrow, of a character (letters in either case, "*"
// the start/stop); "" for a character outside the table.
QString ElementiCode39(QChar carattere);
// 2 of 5: the five elements of a digit, "1" wide, "0" narrow.
QString Elementi2di5(int cifra);
// EAN/UPC: the seven modules of a digit in number set 'A', 'B' or 'C'.
QString ModuliEan(char insieme, int cifra);
// EAN-13: the sets ("AABABB" …) of the second to seventh digits for a leading digit.
QString InsiemiEan13(int primaCifra);

} // namespace BarCode

#pragma once
// What the barcode encoders ask of the print component's print object: one filled box. The
// print component implements it; units and coordinates are the print object's own.
#include <QString>

class InterfacciaStampa {
public:
    virtual ~InterfacciaStampa() = default;
    // The box with corners (x1, y1) and (x2, y2) in the colour (a Windows BGR number);
    // the option "BF" fills it.
    virtual void Linea(double x1, double y1, double x2, double y2, long colore, const QString &opzioni) = 0;
};

#pragma once
// What the footer needs of the e-mail texts window: it sets the public values, shows the window
// modally, reads obOk and, when it is true, the subject, body and text number back, then
// deletes the window (the window's destructor unloads it). The window itself sits on a higher
// floor and is created through mainVendulini::CreaEmailTesti.
#include <QString>

class QWidget;

class InterfacciaTestiEmail {
public:
    virtual ~InterfacciaTestiEmail() = default;

    // ---- Public values: set before MostraModale, read after ----
    QString osKeySec;        // the caller's key (the window's screen-resolution entry)
    QString osCodTesti;      // code of the stored texts; "FatEmail" when empty
    QString osOggetto;       // subject, in and out
    QString osMemoTesto;     // body, in and out
    int oiEmailNumTesto = 1; // number 1 to 5 of the current stored text, in and out
    bool obOk = false;       // out: true when the user confirmed with "&Ok"

    // Loads the window (once) and shows it modally over the owner; returns when the window has
    // been hidden ("&Ok", "&Annulla") or closed from its title bar.
    virtual void MostraModale(QWidget *proprietario) = 0;
    // The window itself.
    virtual QWidget *Finestra() = 0;
};

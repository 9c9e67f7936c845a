#pragma once
// What the print object asks of the printing-in-progress window: it binds itself, shows the
// window while it prints, keeps the page label up to date and hides it at the end. The window's
// stop button asks the bound print object to stop (Interrompi 1).
#include <QString>

class Stampa;

class InterfacciaInCorso {
public:
    virtual ~InterfacciaInCorso() = default;
    virtual void ogStampaSet(Stampa *pgStampa) = 0;
    virtual Stampa *ogStampa() const = 0;
    virtual void Mostra() = 0;
    virtual void Nascondi() = 0;
    // "In stampa la pagina:" and the page number through "000".
    virtual void PaginaSet(int pagina) = 0;
    // Asks the e-mail login and password again; true when the user confirmed them.
    virtual bool ChiediEmailLogPwd() = 0;
    // What is being waited for, in place of the printing text ("Invio email …" and the server);
    // empty texts bring the printing text back.
    virtual void AttesaSet(const QString &titolo, const QString &dettaglio)
    {
        (void)titolo;
        (void)dettaglio;
    }
};

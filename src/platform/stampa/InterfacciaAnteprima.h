#pragma once
// What the print object asks of the preview window it is handed: the print object binds itself,
// draws each page on the page picture, enables the commands, waits in Continua after a page,
// and writes the message line. The window keeps its page files and drives the print object's
// page counters itself.
#include <QImage>
#include <QString>

class Stampa;

class InterfacciaAnteprima {
public:
    virtual ~InterfacciaAnteprima() = default;
    // Shows the window (not modal).
    virtual void Mostra() = 0;
    // Binds the print object (null releases it).
    virtual void ogStampaSet(Stampa *pgStampa) = 0;
    virtual Stampa *ogStampa() const = 0;
    // The page picture becomes this image; the picture takes its size.
    virtual void DisegnaPagina(const QImage &pagina) = 0;
    // Enables Esci and the four arrows.
    virtual void AbilitaComandi() = 0;
    virtual void SistImgFrecce() = 0;
    // The message line.
    virtual void ScriviMessaggio(const QString &testo) = 0;
    // Waits until the user asks for a page not produced yet, or leaves.
    virtual void Continua() = 0;
    // The widest page, in pixels, that the window shows whole beside its vertical scroll bar;
    // 0 sets no bound. Pages are drawn no wider, so that the preview opens showing their width.
    virtual int LarghezzaUtile() const { return 0; }
};

#pragma once
// Print windows of the tests' own, registered with the start-up as the real ones will be: a
// preview that counts its pages and waits (or is left) at once, a printing-in-progress window
// with the labels the print job fills. Both keep what they saw in a diary, and can fail at a
// chosen place, so a test sees the print job from inside its run.
#include "platform/stampa/InterfacciaAnteprima.h"
#include "platform/stampa/InterfacciaInCorso.h"

#include <QImage>
#include <QLabel>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

// What a test sees of a run from inside it and of the windows it used.
struct Diario {
    QStringList messaggi;        // the message boxes, in order
    int pagineAnteprima = 0;     // pages drawn on the preview
    QImage primaAnteprima;       // the first page drawn on it
    int continua = 0;            // waits of the preview after a page
    QList<int> pagineInCorso;    // the page numbers the printing-in-progress window showed
    QString titoloInCorso, etichettaInCorso, pagInCorso;
    bool pagVisibile = false;
    QList<QPair<int, bool>> stati; // giStaAtt and the job's obStaAtt, seen from inside
    // A place where a window fails: "creatore", "incorso", "continua", "pagina".
    QString guasto;
    // What the preview does while it waits: nothing, or "esci" (the user leaves it).
    QString azioneAnteprima;
    // "ferma": the stop button of the printing-in-progress window is pressed at its first page.
    QString azioneInCorso;
    // Run by the preview each time it waits (the user acting on other windows meanwhile).
    std::function<void()> allaAttesa;
    // The print job whose running flag (property "obStaAtt") is looked at.
    QObject *lavoro = nullptr;

    void Osserva();
    void Guasto(const char *dove) const;
};

class AnteprimaDiProva : public QWidget, public InterfacciaAnteprima {
public:
    explicit AnteprimaDiProva(Diario &d) : mD(d) {}
    void Mostra() override { show(); }
    void ogStampaSet(Stampa *s) override { mStampa = s; }
    Stampa *ogStampa() const override { return mStampa; }
    void DisegnaPagina(const QImage &pagina) override
    {
        if (mD.pagineAnteprima++ == 0)
            mD.primaAnteprima = pagina;
    }
    void AbilitaComandi() override {}
    void SistImgFrecce() override {}
    void ScriviMessaggio(const QString &) override {}
    void Continua() override;

private:
    Diario &mD;
    Stampa *mStampa = nullptr;
};

class InCorsoDiProva : public QWidget, public InterfacciaInCorso {
public:
    explicit InCorsoDiProva(Diario &d);
    void ogStampaSet(Stampa *s) override;
    Stampa *ogStampa() const override { return mStampa; }
    void Mostra() override { show(); }
    void Nascondi() override { hide(); }
    void PaginaSet(int pagina) override;
    bool ChiediEmailLogPwd() override { return false; }

private:
    Diario &mD;
    Stampa *mStampa = nullptr;
    QLabel *lblStamp, *LblPrePag, *LblPag;
};

// Registers the three print windows with the start-up; the windows made are added to the list.
void RegistraFinestreProva(Diario &diario, QList<QPointer<QWidget>> &finestre);
void DimenticaFinestreProva();

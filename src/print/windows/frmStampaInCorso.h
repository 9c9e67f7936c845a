#pragma once
// "Stampa ordini in corso": stands on screen while a print runs, tells the page being printed
// and offers "Interrompi la stampa", which asks the print object to stop. The print object shows
// and drives it (Stampa::FormInCorso); the preview takes it away when it closes. A fresh window
// serves each print.
#include "platform/stampa/InterfacciaInCorso.h"

#include <QWidget>
#include <memory>

class QLabel;
class QPushButton;

class frmStampaInCorso : public QWidget, public InterfacciaInCorso {
    Q_OBJECT
    Q_PROPERTY(QString osRisVidKey MEMBER osRisVidKey)
    Q_PROPERTY(double odRisVidVal MEMBER odRisVidVal)

public:
    frmStampaInCorso();
    ~frmStampaInCorso() override;

    // ---- What the print object asks of the window ----
    void ogStampaSet(Stampa *pgStampa) override;
    // Null once a shared print object has gone.
    Stampa *ogStampa() const override;
    void Mostra() override;
    void Nascondi() override;
    void PaginaSet(int pagina) override;
    // The e-mail login was refused: the print choice window asks the e-mail data again and the
    // current print's e-mail options are prepared anew. True when confirmed and prepared.
    bool ChiediEmailLogPwd() override;
    void AttesaSet(const QString &titolo, const QString &dettaglio) override;

    // ---- Public values ----
    QString osRisVidKey;
    double odRisVidVal = 1;

    // ---- Controls ----
    QLabel *lblStamp = nullptr;
    QLabel *LblPrePag = nullptr;
    QLabel *LblPag = nullptr;
    QLabel *PicUlvo = nullptr;
    QPushButton *ComStampa = nullptr;

    void ComStampa_Click();

protected:
    void closeEvent(QCloseEvent *evento) override;

private:
    void Form_Load();
    void Form_Unload();
    void RilasciaStampa();
    static QPixmap Stampante(int lato);

    // Followed, not owned: a print object held through a shared pointer is watched, so that the
    // window never reaches one that has gone; any other is its owner's to keep alive.
    Stampa *mStampa = nullptr;
    std::weak_ptr<Stampa> mOsservata;
    bool mCondivisa = false;
    bool mScaricata = false;
};

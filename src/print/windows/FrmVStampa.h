#pragma once
// "Visualizzazione Stampa": a print shown on screen page by page while it runs. The print object
// is handed this window as its preview (Stampa::FormAnteprima), binds itself through ogStampaSet,
// draws each page on the page picture PicSec and waits in Continua until the user asks for a
// page it has not made yet or leaves. With page memory on, every page left as the newest is kept
// as a picture file in the print object's private folder, so that first, previous and last show
// it again without the print running again; the files go when the window closes.
//
// The window never ends the print: it tells the print object through its page counters and its
// stop requests, and it refuses to close while a print job runs (giStaAtt 1). A fresh window
// serves each print; it deletes itself when it closes.
#include "platform/finestre/AnteprimaTasti.h"
#include "platform/stampa/InterfacciaAnteprima.h"

#include <QList>
#include <QMap>
#include <QPixmap>
#include <QSet>
#include <QSize>
#include <QString>
#include <QWidget>
#include <memory>

class QEventLoop;
class QFrame;
class QLabel;
class QPushButton;
class QScrollBar;
class QWheelEvent;

class FrmVStampa : public QWidget, public InterfacciaAnteprima, public GestoreTasti {
    Q_OBJECT
    Q_PROPERTY(bool obAttivo MEMBER obAttivo)
    Q_PROPERTY(QString osRisVidKey MEMBER osRisVidKey)
    Q_PROPERTY(double odRisVidVal MEMBER odRisVidVal)

public:
    FrmVStampa();
    ~FrmVStampa() override;

    // ---- What the print object asks of the window ----
    void Mostra() override;
    void ogStampaSet(Stampa *pgStampa) override;
    Stampa *ogStampa() const override { return mStampa; }
    void DisegnaPagina(const QImage &pagina) override;
    void AbilitaComandi() override;
    void SistImgFrecce() override;
    void ScriviMessaggio(const QString &testo) override;
    void Continua() override;
    int LarghezzaUtile() const override;

    // ---- Public values ----
    bool obAttivo = false;
    QString osRisVidKey;
    double odRisVidVal = 1;

    // ---- Controls ----
    QFrame *PicTasti = nullptr;
    QPushButton *ComEsci = nullptr;
    QMap<int, QLabel *> imaMuovi; // 1 first, 2 previous, 3 next, 4 last
    QLabel *labPage = nullptr;
    QLabel *LabMsg = nullptr;
    QFrame *PicPrinc = nullptr;
    QLabel *PicSec = nullptr;
    QScrollBar *hscPosOri = nullptr;
    QScrollBar *vscPosVert = nullptr;
    QList<QPixmap> ImlFrecce; // 0-3 the arrows' active looks, 4-7 their inactive looks

    // ---- Events ----
    void ComEsci_Click();
    void imaMuovi_Click(int Index);
    void hscPosOri_Change();
    void vscPosVert_Change();
    void Form_KeyDown(int &KeyCode, int Shift) override;

    // The base name of the page files (empty until bound) and the file of page n.
    QString NomeBase() const { return msNomeBase; }
    QString FilePagina(int n) const;

    // The layout in twips, worked out from the window's inner size, the toolbar's height, the
    // page picture's size and the bars' thickness.
    struct Disposizione {
        int vistaX = 0, vistaY = 0, vistaL = 0, vistaA = 0; // the page view
        bool entra = false;                                  // the page fits: no bars
        bool hAttiva = false, vAttiva = false;
        int hX = 0, hY = 0, hL = 0, hA = 0; // horizontal bar
        int vX = 0, vY = 0, vL = 0, vA = 0; // vertical bar
        int hMin = 0, hMax = 0, hGrande = 1, hPiccolo = 1;
        int vMin = 0, vMax = 0, vGrande = 1, vPiccolo = 1;
        bool troppoLunga = false; // the vertical range passes the old 16-bit bound
    };
    static Disposizione CalcolaDisposizione(int larghezza, int altezza, int altezzaTasti, int paginaL, int paginaA,
                                            int spessoreV, int spessoreH);

protected:
    void closeEvent(QCloseEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;
    void changeEvent(QEvent *evento) override;
    bool eventFilter(QObject *oggetto, QEvent *evento) override;
    void wheelEvent(QWheelEvent *evento) override;

private:
    void CreaControlli();
    static QList<QPixmap> DisegnaFrecce(int lato);
    void Form_Load();
    void Form_Activate();
    void Form_Resize();
    void Form_Unload(int &Cancel);
    void SistDimensioni();
    void MostraPaginaMemorizzata(int n);
    void MemorizzaPagina(int n);
    void ImpostaEtichetta(int n);
    void MemoriaEsaurita();
    bool ScorriConRotella(const QWheelEvent &evento);
    bool ScorriConTasto(int codice, int shift);
    void ChiusuraProgramma();
    void RilasciaStampa();

    Stampa *mStampa = nullptr;
    std::shared_ptr<Stampa> mTenuta; // keeps the print object (and its folder) while bound
    QString msNomeBase;
    bool mbContinua = false;
    bool mbEsci = false;
    int miPaginaDa = 0;
    QEventLoop *mAttesa = nullptr; // the wait of Continua, while it runs
    QSet<int> mPagineScritte;      // the page files this window wrote
    QSize mAvvisoLunghezza;        // the page size last warned of as too long
};

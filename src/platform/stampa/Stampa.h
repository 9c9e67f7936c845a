#pragma once
// The print object: it collects the pages that the template engine (or any other drawer) puts on
// it and hands each finished page to its destination, chosen by its options:
//   0  paper: the pages as a PDF sent as one job to a CUPS queue, whose fate the print awaits
//      (a queue that refuses, aborts or holds the job fails the print); or only a PDF file
//      (QPdfWriter) once "AttivaPdfAutom" answered True;
//   1  page images on the preview window handed to it;
//   2  a records file, one record per printed line;
//   3  fixed-width text in Windows-1252 with CR LF and a form feed per page, to a file, a
//      device, or as a raw job to a CUPS queue.
// Every page that is painted goes through one QPainter routine (paper, PDF and preview alike).
// Files are written whole under a temporary name in their folder and given their final name at
// Termina, never replacing a file and never through a link (a link under the name holds it);
// a print with no page or a failure leaves nothing there.
// Termina sets the caller's property "oiStaAtt" to 0 on every path.
//
// Ownership: the print job holds its print object through a shared pointer; the preview window
// takes a share when it is bound (ogStampaSet), so that the print object, and with it the private
// folder of the page files, lives until the preview closes, after the job has let it go.
//
// Units: "L" prints in millimetres on an A4 sheet; "M" in columns and rows of the fixed-width
// page (FisColonne × FisRighe, 10 characters an inch and 6 lines an inch when painted).
#include "platform/stampa/InterfacciaStampa.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

class FontPers;
class InterfacciaAnteprima;
class InterfacciaInCorso;
class OpzSta;
class QObject;
class QWidget;

// One thing drawn on a page, in the page's units.
struct ElementoPagina {
    enum class Tipo { Testo, Linea, Riquadro, Pieno, Immagine };
    Tipo tipo = Tipo::Testo;
    QRectF rett;
    QString testo;
    QFont font;
    Qt::Alignment allineamento = Qt::AlignLeft; // with no vertical flag, at the top of its box
    QImage immagine;
    QVariant valore;   // the value behind a text (records file)
    bool numero = false;
    long colore = 0;   // Windows BGR
};

struct PaginaStampa {
    std::vector<ElementoPagina> elementi;
};

class Stampa : public InterfacciaStampa, public std::enable_shared_from_this<Stampa> {
public:
    Stampa();
    ~Stampa() override;
    Stampa(const Stampa &) = delete;
    Stampa &operator=(const Stampa &) = delete;

    // --- set-up ------------------------------------------------------------------------------
    OpzSta *Opzioni() const { return mOpzioni; }
    void OpzioniSet(OpzSta *opzioni) { mOpzioni = opzioni; }
    QObject *Chiamante() const { return mChiamante; }
    void ChiamanteSet(QObject *chiamante) { mChiamante = chiamante; }

    InterfacciaAnteprima *FormAnteprima() const { return mAnteprima; }
    void FormAnteprimaSet(InterfacciaAnteprima *finestra) { mAnteprima = finestra; }
    QWidget *FormParametri() const { return mParametri; }
    void FormParametriSet(QWidget *finestra) { mParametri = finestra; }
    void FormInCorsoSet(InterfacciaInCorso *finestra) { mInCorso = finestra; }
    InterfacciaInCorso *FormAvanzamento() const { return mInCorso; }

    // The printer object (members by name: "DeviceName", "copyes"); none: the program's current.
    void StampanteSet(QObject *stampante) { mStampante = stampante; }
    QObject *Stampante() const;
    void TerminaleSet(const QString &terminale) { mTerminale = terminale; }
    QString Terminale() const { return mTerminale; }
    // The folder under which the print object makes its private folder of preview pages.
    void CartellaLavoroSet(const QString &cartella) { mCartellaLavoro = cartella; }
    // The private folder (with a trailing separator), made on first asking and removed with the
    // print object; the preview window's page files go there.
    QString CartellaLavoro() const;
    QString NomeFileVista() const { return QStringLiteral("Vista"); }
    void MostraAvvisiSet(bool mostra) { mMostraAvvisi = mostra; }
    bool MostraAvvisi() const { return mMostraAvvisi; }
    // The caller says the print's own failures (Errore()) itself: the print object shows no box
    // for them (an e-mail's failure is still shown as MostraAvvisi asks).
    void ErroriAlChiamanteSet(bool alChiamante) { mErroriAlChiamante = alChiamante; }
    void StileEtichette(const QString &stile) { mStileEtichette = stile; }
    QString StileEtichette() const { return mStileEtichette; }
    void StileCampi(const QString &stile) { mStileCampi = stile; }
    QString StileCampi() const { return mStileCampi; }

    // --- geometry (millimetres) ---------------------------------------------------------------
    float MargineSin() const { return mMargini[0]; }
    float MargineDes() const { return mMargini[1]; }
    float MargineAlt() const { return mMargini[2]; }
    float MargineBas() const { return mMargini[3]; }
    void MargineSinSet(float v) { mMargini[0] = v; }
    void MargineDesSet(float v) { mMargini[1] = v; }
    void MargineAltSet(float v) { mMargini[2] = v; }
    void MargineBasSet(float v) { mMargini[3] = v; }
    // The preview's scale (with the options' zoom "Fatt").
    float Fattore() const { return mFattore; }
    void FattoreSet(float v) { mFattore = v; }
    // Extra space between the lines of a wrapped field.
    void InterlSet(float v) { mInterl = v; }
    float Interl() const { return mInterl; }
    // A shift of the whole page on paper, PDF and preview.
    void DxSet(float v) { mDx = v; }
    void DySet(float v) { mDy = v; }
    void ForzaVertSet(int v) { mForzaVert = v; }
    void ChiaveStampa(const QString &chiave) { mChiave = chiave; }
    QString ChiaveStampa() const { return mChiave; }

    // --- named parameters ---------------------------------------------------------------------
    // "AttivaPdfAutom" with a file name switches the automatic PDF on and answers True when it
    // can be written there; every other name answers what ScriviPar stored.
    QVariant LeggiPar(const QString &nome, int tipo = 12, const QVariant &valore = QVariant());
    void ScriviPar(const QString &nome, int tipo, const QVariant &valore);

    // --- pages (the preview window drives them) ------------------------------------------------
    int PaginaCorrente() const { return mPaginaCorrente; }
    void PaginaCorrenteSet(int p) { mPaginaCorrente = p; }
    int UltimaPagina() const { return mUltimaPagina; }
    int PaginaRichiesta() const { return mPaginaRichiesta; }
    void PaginaRichiestaSet(int p) { mPaginaRichiesta = p; }
    int StatoMemoria() const { return mStatoMemoria; }
    void StatoMemoriaSet(int s) { mStatoMemoria = s; }
    int PagineMemoria() const { return mPagineMemoria; }
    void PagineMemoriaSet(int p) { mPagineMemoria = p; }

    // --- end ------------------------------------------------------------------------------------
    void FineVistaSet(bool fine) { mFineVista = fine; }
    bool VistaFinita() const { return mFineVista; }
    // 0 clears a stop, 1 stops the print, 2 leaves the preview.
    void Interrompi(int modo);
    bool Interrotta() const { return mInterrotta; }
    // Ends the print: the last page goes out, files get their names, the caller's "oiStaAtt"
    // becomes 0. A second call does nothing.
    void Termina();
    // The caller found the print faulty (its template reported errors, or it did not reach its
    // end): Termina then gives the automatic PDF no name (the unfinished file goes) and sends
    // no e-mail. Paper, preview and the other files keep their usual ending.
    void DifettosaSet(bool difettosa) { mDifettosa = difettosa; }
    // The e-mail of the automatic PDF, when the options asked for it ("EmailInvia"): sent, or
    // why not. The send does not change how the print itself ended.
    bool EmailInviata() const { return mEmailInviata; }
    QString ErroreEmail() const { return mErroreEmail; }

    void FontAdd(const QString &chiave, const FontPers &font);

    // --- drawing ---------------------------------------------------------------------------------
    void UnitaFisseSet(bool fisse) { mFisse = fisse; }
    bool UnitaFisse() const { return mFisse; }
    // The page and its printable part (inside the margins) in the page's units.
    QRectF Foglio() const;
    QRectF AreaStampabile() const;
    double LarghezzaTesto(const QString &testo, const QFont &font) const;
    double AltezzaRiga(const QFont &font) const;
    // The measures kept for reuse have a fixed bound, whatever a template measures (word
    // wrapping measures every longer piece of a line): at most FontMisurati fonts, and texts of
    // at most TestoMisurato characters, CaratteriMisurati in all (each text counting
    // PostoMisura more for its place); past a bound they start again.
    static constexpr int FontMisurati = 32;
    static constexpr qsizetype TestoMisurato = 256;
    static constexpr qsizetype PostoMisura = 16;
    static constexpr qsizetype CaratteriMisurati = 1 << 18;
    int FontTenuti() const { return static_cast<int>(mMisure.size()); }
    qsizetype CaratteriTenuti() const { return mCaratteriTenuti; }
    // A personal font by its key; the default font when there is none.
    QFont FontPersonale(const QString &chiave, bool *trovato = nullptr) const;
    static QFont FontPredefinito();

    void Testo(const QRectF &rett, const QString &testo, const QFont &font, Qt::Alignment allineamento,
               const QVariant &valore = QVariant(), bool numero = false);
    // A box with corners (x1, y1) and (x2, y2): "BF" filled, "B" its outline, otherwise the line.
    void Linea(double x1, double y1, double x2, double y2, long colore, const QString &opzioni) override;
    void Immagine(const QRectF &rett, const QImage &immagine);
    // Ends the page in hand (an empty one too) and opens the next.
    void NuovaPagina();

    // The pages that reached their destination; the reason of the last failure.
    int PagineUscite() const { return mPagineUscite; }
    QString Errore() const { return mErrore; }
    // What to do about that failure, when the print object knows it; empty otherwise.
    QString Consiglio() const { return mConsiglio; }

    // The page painted as an image at a resolution (the preview's, and the tests').
    QImage Immagine(const PaginaStampa &pagina, double puntiPerPollice) const;
    // The fixed-width text of a page (without the form feed), FisColonne × FisRighe.
    QStringList TestoFisso(const PaginaStampa &pagina) const;

private:
    struct Uscita;
    bool apriUscita();
    void aggiungi(ElementoPagina e);
    void emettiPagina(bool ultima);
    void chiudiUscita(bool consegna);
    static bool scriviSuDispositivo(const QString &nome, const QByteArray &testo, QString *errore);
    void sbaglia(const QString &perche, const QString &consiglio = QString());
    void disegna(class QPainter &p, const PaginaStampa &pagina, double pxPerMm) const;
    QSizeF foglioMm() const;
    int colonne() const;
    int righe() const;
    struct Misure;
    Misure &misure(const QFont &font) const;

    OpzSta *mOpzioni = nullptr;
    QPointer<QObject> mChiamante;
    InterfacciaAnteprima *mAnteprima = nullptr;
    InterfacciaInCorso *mInCorso = nullptr;
    QPointer<QWidget> mParametri;
    QPointer<QObject> mStampante;
    QString mTerminale;
    QString mCartellaLavoro;
    bool mMostraAvvisi = false;
    bool mErroriAlChiamante = false;
    QString mStileEtichette, mStileCampi;
    float mMargini[4] = {1, 1, 10, 10};
    float mFattore = 1, mInterl = 0, mDx = 0, mDy = 0;
    int mForzaVert = 0;
    QString mChiave;
    QHash<QString, QVariant> mParametriNome; // by lower-case name
    QHash<QString, QFont> mFont;              // by lower-case key
    bool mPdfAutom = false;
    bool mPdfNegato = false;
    QString mPdfNome;
    bool mPdfConsegnato = false; // the PDF of this print stands under mPdfNome

    int mPaginaCorrente = 1, mUltimaPagina = 0, mPaginaRichiesta = 1, mStatoMemoria = 0, mPagineMemoria = 0;
    bool mFineVista = false;
    bool mInterrotta = false;
    bool mTerminata = false;
    bool mDifettosa = false;
    bool mEmailInviata = false;
    QString mErroreEmail;
    bool mFisse = false;

    PaginaStampa mPagina;
    bool mPaginaAperta = false;
    int mPagineUscite = 0;
    QString mErrore;
    QString mConsiglio;
    std::unique_ptr<Uscita> mUscita;
    mutable std::unique_ptr<class QTemporaryDir> mCartella;
    // The measures of texts already taken, by font: a template measures the same texts (and,
    // when it cuts a text to its width, the same characters) on every line of a print.
    mutable QHash<QFont, std::shared_ptr<Misure>> mMisure;
    mutable QFont mFontUltimo; // the font measured last, and its measures
    mutable Misure *mMisureUltime = nullptr;
    mutable qsizetype mCaratteriTenuti = 0; // characters of the texts whose widths are kept
};

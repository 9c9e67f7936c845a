#pragma once
// The template engine: loads a print template (ModelloStampa.h) from the common database and
// prints its header, body and footer sections on a print object, one call at a time as the
// caller asks, asking the caller for every field through GetValore and every expression's names
// through the evaluator.
//
// Layout: the header at the top of the printable area (the print object's margins plus
// "MargineSinistro"/"MargineAlto", for "M" templates "ColSinistro"/"RigheAlto"), the body lines
// below it, the footers in a band at the bottom as tall as the tallest footer. Positions are
// millimetres ("L") or columns and rows ("M"), y from the section's top. A body section that
// does not fit prints its whole lines that fit, sets page-full and more-to-print, and the next
// call goes on with the rest; one that an empty page cannot hold is cut (an engine error).
// A field in error prints empty; each distinct error counts once. A field's text is cut to its
// width, except a number (a value of a numeric type, or a text that reads as one): that is
// printed whole on one line, in a smaller font when it is wider than its field (down to half its
// size), and beyond that, or on a fixed-width page, wider than its field, away from its alignment.
#include "platform/testo/CollChiavi.h"
#include "platform/stampa/ModelloStampa.h"
#include "platform/stampa/Stampa.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

class Espressione;
class GestDb;

// What the engine asks of its caller. Out-parameters left alone keep what they held.
class EventiStaModuli {
public:
    virtual ~EventiStaModuli() = default;
    // plErr 0: psRitorno is the value as text and piVBTipo its type code (2 … 8).
    virtual void GetValore(const QString &psCampo, QString &psRitorno, int &piVBTipo, QString &psCampoVer,
                           long &plErr, QString &psDesErr) = 0;
};

class StaModuli {
public:
    static constexpr int ErroriMassimi = 500;  // distinct errors kept in one run
    static constexpr int CampoMassimo = 8000;  // characters of a field printed
    static constexpr int RigheCampoMassime = 1000; // lines of a wrapped field
    static constexpr qint64 ByteImmaginiTenute = 64 << 20; // images kept for reuse in one run

    explicit StaModuli(EventiStaModuli *eventi = nullptr);
    ~StaModuli();
    void EventiSet(EventiStaModuli *eventi) { mEventi = eventi; }

    // --- set-up ------------------------------------------------------------------------------
    void MotoreDb(GestDb *db) { mDb = db; }
    void NomeDb(const QString &chiave) { mNomeDb = chiave; }
    void StampaSet(::Stampa *stampa) { mStampa = stampa; }
    ::Stampa *StampaCorrente() const { return mStampa; }
    void Valutatore(Espressione *valutatore) { mValutatore = valutatore; }
    void DriveDb(const QString &cartella) { mDriveDb = cartella; }
    QString DriveDbAttuale() const { return mDriveDb; }
    void DirImmagini(const QString &cartella) { mDirImmagini = cartella; }

    // "RigheAlto", "ColSinistro", "MargineAlto", "MargineSinistro", "SotAgg"; others are kept too.
    void ScriviPar(const QString &nome, int tipo, const QVariant &valore);
    QVariant LeggiPar(const QString &nome, int tipo = 12) const;

    // Loads the template of the print key, type ("L"/"M") and model from the table StaModTesti
    // of the common database. False (and an engine error) when it is missing.
    bool CaricaModello(const QString &chiave, const QString &tipo, const QString &modello);
    // The same from a text (the tests, and the loading above).
    bool CaricaTesto(const QString &testo, const QString &tipo, const QString &modello);
    const ModelloStampa &Modello() const { return mModello; }

    // --- printing ------------------------------------------------------------------------------
    // The header: 0 the first page of a copy, 1 a following page.
    void Testata(int flag);
    // A body line of that code (in the line format when the template has one).
    void Riga(int codice, bool &piuDaStampare, bool &stop, bool &terzo, bool &paginaPiena,
              const QString &formato = QString());
    // The footer: 10 end of the document, 11 foot of a full page.
    void Piede(int codice, bool ultimaPagina);
    void NuovaPagina();
    void FineDoc();

    // A field's text that reads as a number (a sign, digits, decimal comma, thousands points):
    // such a text is printed whole, as a number's value is.
    static bool SembraNumero(const QString &testo);

    int NumErrori() const { return static_cast<int>(mErrori.size()); }
    QString TestoErrore() const { return mErrori.join(QStringLiteral("\r\n")); }

    // The engine's variables ("NumDoc" and those the template sets with var).
    CollChiavi<QVariant> &VarUtente() { return mVar; }

private:
    struct Pezzo {
        ElementoPagina::Tipo tipo = ElementoPagina::Tipo::Testo;
        QRectF r; // from the section's origin
        QString testo;
        QFont font;
        Qt::Alignment al = Qt::AlignLeft;
        QVariant valore;
        bool numero = false;
        QImage immagine;
    };
    using Pezzi = std::vector<Pezzo>;

    void errore(int riga, const QString &testo);
    Pezzi componi(const SezioneModello &s);
    Pezzo numeroIntero(const ElementoModello &e, const QString &testo, const QFont &f, Qt::Alignment al,
                       const QVariant &v, bool numero, double altezza) const;
    void disegna(const Pezzi &pezzi, double oy);
    double altezza(const Pezzi &pezzi) const;
    double altezzaStatica(const SezioneModello &s) const;
    double fasciaPiede();
    QPointF origine() const;
    void preparaPagina();
    QFont font(const ElementoModello &e);
    bool valore(const ElementoModello &e, QVariant &v, bool &numero);
    QString maschera(const QString &fmt);
    QStringList aCapo(const QString &testo, double larghezza, const QFont &f) const;
    int taglia(const QString &testo, double larghezza, const QFont &f) const;
    bool immagine(const ElementoModello &e, QImage &img);
    void impostaVar(const QString &nome, const QVariant &v);

    EventiStaModuli *mEventi;
    GestDb *mDb = nullptr;
    QString mNomeDb;
    ::Stampa *mStampa = nullptr;
    Espressione *mValutatore = nullptr;
    std::unique_ptr<Espressione> mValutatoreProprio;
    QString mDriveDb, mDirImmagini;
    QHash<QString, QVariant> mPar; // by lower-case name

    ModelloStampa mModello;
    QString mNomeModello;
    bool mFisso = false;
    CollChiavi<QVariant> mVar;
    int mDocumentiFiniti = 0;

    QStringList mErrori;
    QSet<QString> mErroriVisti;

    bool mPaginaPronta = false;
    double mY = 0, mInizioCorpo = 0;
    double mFascia = -1;
    Pezzi mResto;
    int mRestoCodice = 0;
    QString mRestoFormato;
    QHash<QString, QImage> mImmagini;
    qint64 mByteImmagini = 0;
    QHash<QString, QFont> mFontStili; // by style name: the fonts of the template's own styles
};

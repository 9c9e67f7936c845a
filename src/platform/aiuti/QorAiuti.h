#pragma once
// Search help: decodes the code typed in a field into its description and record, and opens
// the search window on a field type. Each field type names a table, its key, its description
// and its filters (QorTipoCampo); windows pass the type, the code field and the description
// control. The component raises four events through its event source (QorAiuto).
//
// Code field and description control are any widget with a "text" property (QLineEdit,
// QLabel, a button); the component reads and writes that property. A code that is not found
// paints the code field in the error colour given to Inizializza.
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>

class GestDb;
class MenuClient;
class AmbienteSuite;
class QorAiuti;

// Event source of the component: what it asks of the program that uses it. Handlers take
// the by-reference arguments as references (connect them directly, never queued).
class QorAiuto : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    // From a search window the user asked to go back to the menu.
    void ClsMainMenuFrm();
    // Program-specific preparation of a decoding; the program answers in pvRitorno (-1).
    void ClsPrepDecod(const QString &psId, const QString &psKeyBase, const QString &psCampo, QVariant &pvValore,
                      QVariant &pvSoloDecod, QVariant &pvSqlNoFiltro, QVariant &pvRitorno);
    // Keys of a program of the suite the user asked to launch from a search window.
    void LanciaKeyPrim(const QString &psLanciaKeyPrim);
    void LanciaKeySec(const QString &psLanciaKeySec);
};

// Named parameters, names without regard to case. ovLeggiPar(name) reads and writes:
//   p.ovLeggiPar("RetZeroRec") = 1;   int n = p.ovLeggiPar("RetZeroRec").toInt();
// A name never set reads as an absent value.
class QorParametri {
public:
    virtual ~QorParametri() = default;
    QVariant &ovLeggiPar(const QString &nome) { return mPar[nome.toLower()]; }
    QVariant ovLeggiPar(const QString &nome) const { return mPar.value(nome.toLower()); }
    void Pulisci() { mPar.clear(); }

private:
    QHash<QString, QVariant> mPar;
};

// The component's search parameters (QorAiuti::Parametri): named parameters (the search
// window's settings, "CFHelpRic11", "NomeCol1" …) and the colour of the code field while the
// window is open.
class QorParametriRicerca : public QorParametri {
public:
    long olColBackOk = 0xFFFFFF; // Windows BGR number
};

// The last search (QorAiuti::UltimoRitorno): its named parameters ("RetZeroRec",
// "MostraImg", "RetField", "Text" …), the chosen record's fields (RetVal by column name,
// "Table.Column" also resolving to the column) and the window's layout parameters ogComlin
// ("ForzaPassThrough", "MargSopra", "MargSotto", "MargSin", "MargDestra").
class QorRitorno : public QorParametri {
public:
    QVariant RetVal(const QString &campo) const;
    QStringList Campi() const { return mNomi; }
    void ImpostaRecord(const QStringList &nomi, const QVariantList &valori);
    QorParametri ogComlin;

private:
    QStringList mNomi;
    QVariantList mValori;
};

// The component's main window: hidden, holds the settings the start sets on it by name.
class QorFormPrincipale : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double odRisVid MEMBER odRisVid)
    Q_PROPERTY(bool obLockSpostaCurs MEMBER obLockSpostaCurs)
    Q_PROPERTY(int oiSpostaCurs MEMBER oiSpostaCurs)
public:
    using QWidget::QWidget;
    double odRisVid = 1.0;        // screen factor of the search windows
    bool obLockSpostaCurs = false; // keep the cursor where it is when the window opens
    int oiSpostaCurs = 0;
};

// A condition with its values bound in order to the "?" placeholders of sql.
struct QorCondizione {
    QString sql;
    QVariantList valori;
};

// One field type: where its codes live and how they are shown. Table and column names are
// the code's own (registered here, never taken from settings); personal column choices are
// checked against the tables' real columns before use.
struct QorTipoCampo {
    QString da;                // FROM text: a table, or a fixed join of the code's own
    // Tables whose columns the type may show, as alias and table ("Listino", "Listini"); the
    // first is the main table. A column "Alias.Column" is checked against that table.
    QList<QPair<QString, QString>> tabelle;
    QString chiave;            // key column, compared with the code
    QString descrizione;       // column written into the description control
    QStringList colonne;       // default columns of the search window
    QStringList colonneRitorno; // further fields always read into UltimoRitorno
    QString filtroFisso;       // condition always applied (fixed text of the code's own)
    QString espressioneCodice; // SQL expression of the whole code when the key spans columns
    QString ordine;            // tie-break columns after the key in the search window
    // Condition from the kind argument (account kind, article and level number, …).
    std::function<QorCondizione(const QVariant &tipo)> condizioneTipo;
    // Key condition for a code when the key is not one column (accounts); empty: chiave = ?.
    std::function<QorCondizione(const QString &codice, const QVariant &tipo)> condizioneChiave;
    // Key column for the kind argument (an article decoded by barcode); empty: chiave.
    std::function<QString(const QVariant &tipo)> chiaveTipo;
    // The code written into the code field for a chosen row (accounts join three columns).
    std::function<QString(const QVariantList &riga, const QStringList &colonne)> codiceRiga;
    bool codiceFiltra = true;  // the code field's text starts the window's filter
    bool codiceFisso = false;  // the code field's text is a fixed condition (rows of one article)
    bool scriviDescrizione = true;
    QString colonnaImmagine;   // column holding the image file name
    QString keyProgramma;      // suite program that manages the type (launch from the window)
};

class QorAiuti : public QObject {
    Q_OBJECT
public:
    explicit QorAiuti(QObject *parent = nullptr);
    ~QorAiuti() override;

    // The event source the program connects to (scQorUtilPrg keeps it).
    QorAiuto *Collegamento() const;

    // Once at start, after the databases are open. dbMotore: the second connection's key in
    // GestDb (used for the component's own reads when given), else absent. Colours are
    // Windows BGR numbers; prefImg is the image prefix ("p"), formatoData the date format.
    void Inizializza(QWidget *frmPrincipale, MenuClient *menuClient, AmbienteSuite *ambiente, GestDb *db,
                     const QString &chiaveDb, const QVariant &dbMotore, long colNormale, long colErrore,
                     const QString &prefImg, const QString &formatoData);

    QorFormPrincipale *FormPrincipale() const;

    // Decodes the code in campoCod: -1 when found (description written, field in the normal
    // colour, campi replaced by the values of the named field or array of fields), 0 when
    // not found (description "** INESISTENTE **", field in the error colour; an empty code
    // gives -1 with the description emptied). tipo is the kind argument or absent. A code not
    // found is refused with its reason, which names the field by the caption the window gave it
    // (the control's "Didascalia" property), else by the look-up's type.
    int Decodifica(const QString &tipoCampo, QWidget *campoCod, QWidget *descr, const QVariant &tipo,
                   int soloDecod, const QString &testo, int intero, QVariant &campi, const QString &filtro);

    // Reads the field campo of the record with code codice into destinazione (as a text
    // when tipoValore is 8): -1 found, 0 not found (destinazione emptied).
    int DecodificaEst(const QString &tipoCampo, const QVariant &codice, QVariant &destinazione, const QVariant &tipo,
                      int zero, int flag, int tipoValore, const QString &campo, int opzione, QVariant &campi,
                      const QString &filtro);

    // Opens the search window on the field. Key codes: 113 (F2) search by code, 114 (F3) by
    // description, 115-123 the same with the next columns; negative -(n + 1) by column n.
    // scelto: not 0 after a choice (the chosen code written into campoCod, the record into
    // UltimoRitorno). Result: -1 after a choice, 1 when the window was left on a code that does
    // not exist (description "** INESISTENTE **"), 0 when closed without a choice (the field
    // left as it was). colonne: personal column list, checked against the table.
    QVariant Cerca(const QString &tipoCampo, QWidget *campoCod, QWidget *descr, int keyCode, QWidget *finestraAttiva,
                   const QVariant &tipo, int &scelto, int opzione, const QString &colonne, const QString &filtro);

    // Whether the type has a row with the code (by its key for the kind and the type's own
    // conditions, no filter: the row a decode without a filter would pick). While a
    // RigaRicordata lives, the row is kept, and a decode whose statement is that same one
    // (type, code, kind, no filter) takes it instead of reading it again; any other decode
    // reads as ever.
    bool EsisteRicordando(const QString &tipoCampo, const QString &codice, const QVariant &tipo);
    // The span a row read by EsisteRicordando is kept: one record's entry, so that nothing
    // read survives it.
    class RigaRicordata {
    public:
        explicit RigaRicordata(QorAiuti *a);
        ~RigaRicordata();
        RigaRicordata(const RigaRicordata &) = delete;
        RigaRicordata &operator=(const RigaRicordata &) = delete;

    private:
        QorAiuti *mA;
    };

    // Reads the field campo of the table's row whose campoChiave is valoreChiave (and filtro,
    // an SQL condition built with FunzGen::LetteraleSql) into valore: 0 found, 3021 no row,
    // another number on error (unknown table or column).
    long LeggiRecord(const QString &tabella, const QString &campoChiave, const QVariant &valoreChiave,
                     const QString &campo, QVariant &valore, const QString &filtro = QString());

    QorRitorno *UltimoRitorno() const;
    QorParametriRicerca *Parametri() const;
    // Sets a search-window parameter ("MostraImg", "DoveMostraImg", "NomeColImg", "DirImgArt",
    // "ImgRapVertOriz", "ImgDimReali", "NomeCol1", "DescCol1" …); tipoValore as VarType (12).
    void ImpostaCampo(const QString &nome, int tipoValore, const QVariant &valore);

    // Field-type registry: the system's types are registered at construction; a name already
    // present is replaced. Names without regard to case.
    void RegistraTipo(const QString &tipoCampo, const QorTipoCampo &def);
    const QorTipoCampo *TipoCampo(const QString &tipoCampo) const;

    static QString TestoInesistente() { return QStringLiteral("** INESISTENTE **"); }

private:
    struct Stato;
    std::unique_ptr<Stato> d;
};

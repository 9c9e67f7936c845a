#pragma once
// The recordset manager: a procedure opens recordsets from SQL text on a GestDb connection and
// works on them through text handles. Rows are read whole at the open (the count is exact at
// once, positions and bookmarks are stable). Kind 4 is read-only; kind 2 is updatable: adds,
// edits and deletes become INSERT/UPDATE/DELETE on the table that owns each column, by that
// table's primary key (when a joined query leaves a table's key out, the manager adds it to the
// statement as a hidden column). An edit is saved only when the row still holds what was read
// (otherwise 3197: another station changed it).
//
// Field names match without regard to case, plain or as "Table.Column" (also through the
// query's table aliases). LeggiCampo never answers Null: a Null gives the default, or the empty
// value of the column's type (0, "", or 1/1/100 for dates); ValoreGrezzo keeps Null
// (Variante::Null()). Dates read as QDate, or QDateTime when they carry a time of day.
//
// Errors (ErroreRT): 3021 no current row, 3020 save without add or edit, 3027 a read-only
// recordset or a table whose key is not in the recordset, 3164 a computed field written,
// 3167 the row was deleted meanwhile, 3197 changed meanwhile, 3265 no such field,
// 3420 no such handle, and the engine's own numbers from GestDb (3022, 3146, 3260 …).
#include "platform/dati/GestDb.h"

#include <QHash>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <unordered_map>

class RecDat;

// A field as the engine describes it (name, owning table, type code, declared size).
struct CampoMotore {
    QString Name;
    QString SourceTable;
    QString SourceField;
    int Type = TipoCampo::Testo;
    int Size = 0;
    bool Aggiornabile = false;
};

// The engine's view of one open recordset: bookmarks, absolute position, fields.
class RecordsetMotore {
public:
    RecordsetMotore(RecDat *rd, QString handle) : mRd(rd), mHandle(std::move(handle)) {}
    QVariant Bookmark() const;
    void SetBookmark(const QVariant &segnalibro);
    long AbsolutePosition() const; // -1 without a current row
    void SetAbsolutePosition(long posizione);
    long RecordCount() const;
    bool Eof() const;
    bool Bof() const;
    CampoMotore Campo(const QString &nome) const;
    bool EsisteCampo(const QString &nome) const;
    QStringList NomiCampi() const;
    const QString &Handle() const { return mHandle; }

private:
    RecDat *mRd;
    QString mHandle;
};

class RecDat {
public:
    enum Tipo { Dynaset = 2, Snapshot = 4 };

    RecDat();
    ~RecDat();
    RecDat(const RecDat &) = delete;
    RecDat &operator=(const RecDat &) = delete;

    // Opens the query and answers its handle; a name already open is reopened under that name,
    // an empty name gets a new handle. The recordset stands on its first row.
    QString Apri(GestDb *db, const QString &chiaveDb, const QString &nome, const QString &sql,
                 bool solaLettura = false, int tipo = Dynaset, const QVariant &opzione = QVariant());
    // The same for a query whose '?' marks take valori in order: the statement is prepared once
    // per connection and run again for every open with other values.
    QString ApriLegata(GestDb *db, const QString &chiaveDb, const QString &nome, const QString &sql,
                       const QVariantList &valori, bool solaLettura = false, int tipo = Dynaset);
    // Reopens the handle's recordset on a new SQL text.
    void ApriTab(const QString &handle, const QString &sql, int tipo = Dynaset);
    // Reads the handle's rows again from its own query (after a rollback undid what the
    // recordset holds in memory); it stands on the first row.
    void Rileggi(const QString &handle);
    void Chiudi(const QString &handle);
    bool Aperto(const QString &handle) const;
    // True when the handle is open and its recordset has the field (as RecordsetMotore's
    // EsisteCampo finds it).
    bool HaCampo(const QString &handle, const QString &campo) const;

    bool Vuoto(const QString &handle) const;
    bool Fine(const QString &handle) const;
    bool Inizio(const QString &handle) const;
    long NumRec(const QString &handle) const;
    long Posizione(const QString &handle) const; // from 0; -1 without a current row

    void Primo(const QString &handle);
    void Ultimo(const QString &handle);
    void Successivo(const QString &handle);
    void Precedente(const QString &handle);
    void VaiA(const QString &handle, long posizione);
    // The first row matching a criterion ("Col = 'x' AND Data >= '2024-01-01'", with =, <>,
    // <, >, <=, >=, LIKE, IS [NOT] NULL, AND, OR, NOT and brackets); texts compare without
    // regard to case. Without a match the position does not move and NonTrovato is True.
    void TrovaPrimo(const QString &handle, const QString &criterio);
    bool NonTrovato(const QString &handle) const;

    // tipo: a field type code (TipoCampo) deciding the empty value of a Null when the column's
    // own type is unknown (a computed column); 0 keeps the column's.
    QVariant LeggiCampo(const QString &handle, const QString &campo, const QVariant &predefinito = QVariant(),
                        int tipo = 0) const;
    QVariant ValoreGrezzo(const QString &handle, const QString &campo) const;
    // The column of the stored row at that position (from 0), read as LeggiCampo reads it,
    // without moving the current row (a grid painting its cells). Null as the empty value.
    QVariant LeggiCampoIn(const QString &handle, long posizione, const QString &campo) const;
    // The bookmark of the stored row at that position, without moving.
    QVariant SegnalibroIn(const QString &handle, long posizione) const;
    QVariant ValoreGrezzo(const QString &handle, const QString &campo, QVariant &risultato) const
    {
        return risultato = ValoreGrezzo(handle, campo);
    }
    void ScriviCampo(const QString &handle, const QString &campo, const QVariant &valore);

    void Nuovo(const QString &handle);
    void Modifica(const QString &handle);
    void Registra(const QString &handle);
    void AnnullaMod(const QString &handle);
    void Elimina(const QString &handle);
    // After a new row was saved, make it the current row.
    void VaiUltimoModificato(const QString &handle);
    // Rows this manager adds come back whole with their addition, in the same statement,
    // instead of by their key when first read: for row sets whose new rows are shown at once
    // (a grid), where the later read would be one more round trip per row.
    void RileggiAggiunteSubito(bool si) { mAggiunteIntere = si; }

    // Adds to the target a row holding the source's current row, column by column for the
    // names the two share. With registra false the row is left open for further changes (the
    // caller saves it with Registra) and a failure is answered as its error number; with
    // registra true the row is saved at once and a failure is raised. 0 when done.
    long CopiaRiga(const QString &origine, const QString &destinazione, bool flag1 = true, bool registra = false,
                   bool flag3 = false, long *risultato = nullptr);
    // Every source row, each saved; 0 when all were added, else the error number of the first
    // failure (the rows added before it stay).
    long CopiaRighe(const QString &origine, const QString &destinazione, bool flag1 = true, bool flag2 = true,
                    bool flag3 = true);

    // A value as a column of that type takes it bound to a statement: the value a save of this
    // manager binds for it (an empty text is a Null date or number, a date goes as its literal's
    // text). 13 for a value no column takes (a number that is not finite).
    static QVariant ValorePerColonna(const InfoCampo &campo, const QVariant &valore);

    // The guard every update and delete of this manager passes before it runs: the statement
    // names the table (a plain name) and has the key condition, every key column in its WHERE,
    // and no NUL (a driver cuts a statement there, and the WHERE would go). 3027 otherwise:
    // such a statement would touch every row of the table.
    static void ConCondizioneChiave(const QString &sql, const QString &tabella, const QStringList &chiave);

    RecordsetMotore RecordsetDao(const QString &handle);
    CampoMotore CampoDao(const QString &handle, const QString &campo) const;
    QStringList Campi(const QString &handle) const;

private:
    friend class RecordsetMotore;
    struct Rs;
    // The handle's recordset; null when it is not open.
    Rs *Cerca(const QString &handle) const;
    Rs &R(const QString &handle) const;
    void Carica(Rs &rs);
    void CaricaLegata(Rs &rs);
    void Descrivi(Rs &rs, const QSqlQuery &q);
    QString ConChiaviNascoste(const Rs &rs) const;
    void Intera(Rs &rs, long posizione) const;

    std::unordered_map<QString, std::unique_ptr<Rs>> mRs; // lower-case handle
    int mProgressivo = 0;
    bool mAggiunteIntere = false;
};

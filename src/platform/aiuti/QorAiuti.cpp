#include "platform/aiuti/QorAiuti.h"

#include "platform/errori/CodiciErrore.h"
#include "platform/finestre/SfondoControllo.h"
#include "platform/errori/ErroreRT.h"
#include "platform/dati/GestDb.h"
#include "platform/dati/IstruzioniPreparate.h"
#include "platform/aiuti/QorAiutiDb.h"
#include "platform/finestre/TestoCampo.h"
#include "platform/testo/Variante.h"
#include "platform/aiuti/frmQorCerca.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPalette>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>

// ---------------------------------------------------------------- last search

QVariant QorRitorno::RetVal(const QString &campo) const
{
    auto trova = [&](auto &&uguale) -> int {
        for (int i = 0; i < mNomi.size(); ++i)
            if (uguale(mNomi[i]))
                return i;
        return -1;
    };
    int i = trova([&](const QString &n) { return n.compare(campo, Qt::CaseInsensitive) == 0; });
    if (i < 0) {
        // "Table.Column" and "Column" name the same field.
        const QString col = campo.section(QLatin1Char('.'), -1);
        i = trova([&](const QString &n) { return n.section(QLatin1Char('.'), -1).compare(col, Qt::CaseInsensitive) == 0; });
    }
    return i < 0 || i >= mValori.size() ? QVariant() : mValori[i];
}

void QorRitorno::ImpostaRecord(const QStringList &nomi, const QVariantList &valori)
{
    mNomi = nomi;
    mValori = valori;
}

// ---------------------------------------------------------------- component state

namespace {

const QRegularExpression &reIdent()
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    return re;
}

// Value of a kind-argument element: a field (its text) or a value.
QVariant valoreDi(const QVariant &v)
{
    if (v.canConvert<QObject *>()) {
        if (QObject *o = v.value<QObject *>())
            return o->property("text");
    }
    return v;
}

// Where the look-ups run: the database object's connection under its key (the object opens it
// again when it finds it lost).
struct Fonte {
    GestDb *db = nullptr;
    QString chiave;
    QSqlDatabase database() const { return QorAiutiDb::Connessione(db, chiave); }
    // The engine behind the connection (through ODBC too); Odbc for any other.
    TipoDb motore() const
    {
        if (db)
            return db->Motore(chiave);
        const QString driver = database().driverName();
        return driver == QLatin1String("QSQLITE") ? TipoDb::SQLite
               : driver == QLatin1String("QPSQL") ? TipoDb::PostgreSQL
                                                  : TipoDb::Odbc;
    }
};

// The search window's order of a text column, without regard to case, in a form an index of
// the schema gives (db/ditta, version 6): on SQLite the column under NOCASE (the codes are
// declared so, and their keys serve), on PostgreSQL its lower case compared byte by byte, in
// which the texts beginning with a prefix are one range. Empty for another engine.
QString ordineRicerca(const QString &espressione, TipoDb motore)
{
    switch (motore) {
    case TipoDb::SQLite:
        return espressione + QStringLiteral(" COLLATE NOCASE");
    case TipoDb::PostgreSQL:
        return QStringLiteral("lower(CAST(") + espressione + QStringLiteral(" AS TEXT)) COLLATE \"C\"");
    case TipoDb::Odbc:
        break;
    }
    return QString();
}

// The least text above every text that begins with the prefix, in code-point order (the order
// of UTF-8 bytes); empty when there is none.
QString oltrePrefisso(const QString &prefisso)
{
    QList<uint> cp = prefisso.toUcs4();
    while (!cp.isEmpty()) {
        uint c = cp.last() + 1;
        if (c >= 0xD800 && c <= 0xDFFF)
            c = 0xE000;
        if (c <= 0x10FFFF) {
            cp.last() = c;
            return QString::fromUcs4(reinterpret_cast<const char32_t *>(cp.constData()), cp.size());
        }
        cp.removeLast();
    }
    return QString();
}

QString testoDiValore(const QVariant &v)
{
    if (!v.isValid() || Variante::IsNull(v))
        return QString();
    return v.toString();
}

} // namespace

struct QorAiuti::Stato {
    QorAiuto *aiuto = nullptr;
    QorFormPrincipale *form = nullptr;
    QorRitorno ritorno;
    QorParametriRicerca parametri;
    QHash<QString, QorTipoCampo> tipi;
    QHash<QString, QString> nomiTipi; // lower-case -> as registered
    GestDb *db = nullptr;
    QString chiaveDb;
    QString chiaveDbMotore;
    long colNormale = 0xFFFFFF;
    long colErrore = 0x8080FF;
    QString prefImg;
    QString formatoData;
    QHash<QString, QSet<QString>> colonneTabella; // table (lower) -> its columns (lower)
    // The row EsisteRicordando read, kept while a RigaRicordata lives, with the statement
    // that read it: a decode whose own statement is the same takes it.
    int ricordaAttive = 0;
    QString ricordataSql;
    QVariantList ricordataValori;
    QSqlRecord ricordata;

    QSqlDatabase database() const
    {
        return QorAiutiDb::Connessione(db, chiaveDbMotore.isEmpty() ? chiaveDb : chiaveDbMotore);
    }

    QString chiave() const { return chiaveDbMotore.isEmpty() ? chiaveDb : chiaveDbMotore; }
    Fonte fonte() const { return Fonte{db, chiave()}; }

    // True when the table has the column. Through the database object its descriptions serve,
    // kept per connection (dropped with it, and when its tables change through it); without
    // one, the driver's record of the table, kept here.
    bool haColonna(const QString &tabella, const QString &colonna)
    {
        if (db) {
            const auto info = db->Tabella(chiave(), tabella);
            return info && info->Campo(colonna);
        }
        return colonneLette(tabella).contains(colonna.toLower());
    }
    bool haTabella(const QString &tabella)
    {
        return db ? db->Tabella(chiave(), tabella) != nullptr : !colonneLette(tabella).isEmpty();
    }
    const QSet<QString> &colonneLette(const QString &tabella)
    {
        const QString k = tabella.toLower();
        auto it = colonneTabella.find(k);
        if (it == colonneTabella.end()) {
            QSet<QString> s;
            // PostgreSQL keeps unquoted names in lower case.
            QSqlRecord rec = database().record(tabella);
            if (rec.isEmpty())
                rec = database().record(tabella.toLower());
            for (int i = 0; i < rec.count(); ++i)
                s.insert(rec.fieldName(i).toLower());
            it = colonneTabella.insert(k, s);
        }
        return *it;
    }

    // Look-ups already found valid (a type's column list, a record read's names), by the
    // version of the table descriptions they were checked against: the same look-up again
    // needs no check until the descriptions or the types change.
    QSet<QString> provate;
    quint64 versioneProvate = 0;
    quint64 versioneDescrizioni() const { return db ? db->VersioneDescrizioni(chiave()) : 0; }
    bool giaProvata(const QString &chiaveProva)
    {
        const quint64 v = versioneDescrizioni();
        if (v != versioneProvate) {
            provate.clear();
            versioneProvate = v;
        }
        return provate.contains(chiaveProva);
    }
    void provata(const QString &chiaveProva)
    {
        if (versioneDescrizioni() == versioneProvate)
            provate.insert(chiaveProva);
    }
    // The columns of a type, each checked; the first one not valid raises the error.
    void colonneValide(const QString &tipoCampo, const QorTipoCampo &t, const QStringList &nomi);

    // True when the column (plain or "Alias.Column") exists in the type's tables.
    bool colonnaValida(const QorTipoCampo &t, const QString &col)
    {
        if (!reIdent().match(col).hasMatch())
            return false;
        const int p = col.indexOf(QLatin1Char('.'));
        for (const auto &[alias, tabella] : t.tabelle) {
            if (p >= 0) {
                if (col.left(p).compare(alias, Qt::CaseInsensitive) == 0)
                    return haColonna(tabella, col.mid(p + 1));
            } else if (haColonna(tabella, col)) {
                return true;
            }
        }
        return false;
    }
};

void QorAiuti::Stato::colonneValide(const QString &tipoCampo, const QorTipoCampo &t, const QStringList &nomi)
{
    if (nomi.isEmpty())
        return;
    const QString chiaveProva = QStringLiteral("T\x1f") + tipoCampo.toLower() + QLatin1Char('\x1f')
                                + nomi.join(QLatin1Char('\x1f'));
    if (giaProvata(chiaveProva))
        return;
    for (const QString &n : nomi)
        if (!colonnaValida(t, n))
            throw ErroreRT(3265, QStringLiteral("Campo non trovato: ") + n, QStringLiteral("QorAiuti"));
    provata(chiaveProva);
}

// ---------------------------------------------------------------- construction

void QorAiutiRegistraTipiSistema(QorAiuti &aiuti); // QorAiutiTipi.cpp

QorAiuti::QorAiuti(QObject *parent) : QObject(parent), d(std::make_unique<Stato>())
{
    d->aiuto = new QorAiuto(this);
    d->form = new QorFormPrincipale;
    d->form->setObjectName(QStringLiteral("QorAiutiPrincipale"));
    QorAiutiRegistraTipiSistema(*this);
}

QorAiuti::~QorAiuti() { delete d->form; }

QorAiuto *QorAiuti::Collegamento() const { return d->aiuto; }
QorFormPrincipale *QorAiuti::FormPrincipale() const { return d->form; }
QorRitorno *QorAiuti::UltimoRitorno() const { return &d->ritorno; }
QorParametriRicerca *QorAiuti::Parametri() const { return &d->parametri; }

void QorAiuti::Inizializza(QWidget *, MenuClient *, AmbienteSuite *, GestDb *db, const QString &chiaveDb,
                           const QVariant &dbMotore, long colNormale, long colErrore, const QString &prefImg,
                           const QString &formatoData)
{
    d->db = db;
    d->chiaveDb = chiaveDb;
    d->chiaveDbMotore = dbMotore.typeId() == QMetaType::QString ? dbMotore.toString() : QString();
    d->colNormale = colNormale;
    d->colErrore = colErrore;
    d->prefImg = prefImg;
    d->formatoData = formatoData;
    d->colonneTabella.clear();
    d->provate.clear();
}

void QorAiuti::ImpostaCampo(const QString &nome, int, const QVariant &valore)
{
    d->parametri.ovLeggiPar(nome) = valore;
}

void QorAiuti::RegistraTipo(const QString &tipoCampo, const QorTipoCampo &def)
{
    d->tipi.insert(tipoCampo.toLower(), def);
    d->nomiTipi.insert(tipoCampo.toLower(), tipoCampo);
    d->provate.clear();
}

const QorTipoCampo *QorAiuti::TipoCampo(const QString &tipoCampo) const
{
    auto it = d->tipi.constFind(tipoCampo.toLower());
    return it == d->tipi.constEnd() ? nullptr : &*it;
}

// ---------------------------------------------------------------- queries

namespace {

struct Selezione {
    QString sql;
    QVariantList valori;
};

void aggiungi(Selezione &s, const QString &cond, const QVariantList &valori = {})
{
    if (cond.trimmed().isEmpty())
        return;
    s.sql += (s.sql.contains(QLatin1String(" WHERE ")) ? QStringLiteral(" AND (") : QStringLiteral(" WHERE ("))
             + cond + QLatin1Char(')');
    s.valori += valori;
}

// A look-up run often: prepared once per connection, finished when it goes out of scope. A
// connection the database object found lost and opened again runs it once more.
class Preparata {
public:
    Preparata(const Fonte &d, const Selezione &s)
    {
        const QSqlDatabase db = d.database();
        if (!IstruzioniPreparate::Esegui(mQ, db, s.sql, s.valori)) {
            const QSqlError e = mQ->lastError();
            mQ->finish();
            if (d.db && d.db->Ripristina(d.chiave, e, s.sql)
                && IstruzioniPreparate::Esegui(mQ, d.database(), s.sql, s.valori))
                return;
            throw QorAiutiDb::Errore(db, e, s.sql);
        }
    }
    ~Preparata() { mQ->finish(); }
    Preparata(const Preparata &) = delete;
    Preparata &operator=(const Preparata &) = delete;
    QSqlQuery *operator->() const { return mQ; }

private:
    QSqlQuery *mQ = nullptr;
};

} // namespace

// Rows of the type with the code (LIMIT 1), reading the columns given.
static Selezione selezioneCodice(const QorTipoCampo &t, const QStringList &cols, const QString &codice,
                                 const QVariant &tipo, const QString &filtro)
{
    Selezione s;
    s.sql = QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + t.da;
    if (t.condizioneChiave) {
        const QorCondizione c = t.condizioneChiave(codice, tipo);
        aggiungi(s, c.sql, c.valori);
    } else {
        const QString k = t.chiaveTipo ? t.chiaveTipo(tipo) : t.chiave;
        aggiungi(s, k + QStringLiteral(" = ?"), {codice});
    }
    aggiungi(s, t.filtroFisso);
    if (t.condizioneTipo) {
        const QorCondizione c = t.condizioneTipo(tipo);
        aggiungi(s, c.sql, c.valori);
    }
    aggiungi(s, filtro);
    // A code can match more than one row (a barcode): always the same one.
    s.sql += QStringLiteral(" ORDER BY ") + (t.ordine.isEmpty() ? t.chiave : t.ordine) + QStringLiteral(" LIMIT 1");
    return s;
}

static QStringList nomiCampi(const QVariant &campi)
{
    QStringList nomi;
    if (campi.typeId() == QMetaType::QVariantList || campi.typeId() == QMetaType::QStringList) {
        for (const QVariant &v : campi.toList())
            nomi << v.toString();
    } else if (campi.isValid() && !campi.toString().isEmpty()) {
        nomi << campi.toString();
    }
    return nomi;
}

int QorAiuti::Decodifica(const QString &tipoCampo, QWidget *campoCod, QWidget *descr, const QVariant &tipo,
                         int soloDecod, const QString &testo, int intero, QVariant &campi, const QString &filtro)
{
    Q_UNUSED(testo);
    Q_UNUSED(intero);
    const QorTipoCampo *t = TipoCampo(tipoCampo);
    if (!t)
        throw ErroreRT(5, QStringLiteral("Tipo campo sconosciuto: ") + tipoCampo, QStringLiteral("QorAiuti"));

    const QString codice = TestoCampo::Di(campoCod).trimmed();
    {
        QVariant valore(codice), solo(soloDecod), noFiltro, ritorno;
        emit d->aiuto->ClsPrepDecod(tipoCampo, QString(), codice, valore, solo, noFiltro, ritorno);
    }
    const QStringList nomi = nomiCampi(campi);
    const bool lista = campi.typeId() == QMetaType::QVariantList || campi.typeId() == QMetaType::QStringList;
    auto imposta = [&](const QVariantList &valori) {
        if (nomi.isEmpty())
            return;
        if (lista)
            campi = valori;
        else
            campi = valori.value(0);
    };
    auto colora = [&](long col) {
        if (!campoCod)
            return;
        SfondoControllo::Imposta(campoCod, col);
    };

    if (codice.isEmpty()) {
        TestoCampo::ScriviIn(descr, QString());
        colora(d->colNormale);
        imposta(QVariantList(nomi.size(), QString()));
        return -1;
    }

    d->colonneValide(tipoCampo, *t, nomi);
    // The description and then the named fields, by their place.
    auto trovato = [&](const std::function<QVariant(int)> &valore) {
        if (t->scriviDescrizione)
            TestoCampo::ScriviIn(descr, testoDiValore(valore(0)));
        colora(d->colNormale);
        QVariantList valori;
        for (int i = 0; i < nomi.size(); ++i)
            valori << valore(i + 1);
        imposta(valori);
        return -1;
    };
    const QStringList cols = QStringList{t->descrizione} + nomi;
    if (!d->ricordataSql.isEmpty()) {
        // The row this record's entry has just read by the same statement.
        const Selezione s = selezioneCodice(*t, {QStringLiteral("*")}, codice, tipo, filtro);
        bool tutte = s.sql == d->ricordataSql && s.valori == d->ricordataValori;
        for (int i = 0; tutte && i < cols.size(); ++i)
            tutte = d->ricordata.indexOf(cols[i]) >= 0;
        if (tutte)
            return trovato([&](int i) { return d->ricordata.value(cols[i]); });
    }
    const Preparata q(d->fonte(), selezioneCodice(*t, cols, codice, tipo, filtro));
    if (!q->next()) {
        TestoCampo::ScriviIn(descr, TestoInesistente());
        colora(d->colErrore);
        // Why, kept with the colour for the window's message line; a field already refused for
        // a reason of its window's own keeps it.
        if (campoCod && SfondoControllo::Motivo(campoCod).isEmpty()) {
            // The field as the cashier sees it named, when its window says so.
            const QString didascalia = campoCod->property("Didascalia").toString().trimmed();
            SfondoControllo::Rifiuta(campoCod, d->colErrore,
                                     QStringLiteral("Codice %1 inesistente o non ammesso: %2")
                                         .arg(didascalia.isEmpty() ? tipoCampo : didascalia, codice));
        }
        imposta(QVariantList(nomi.size(), QString()));
        return 0;
    }
    return trovato([&](int i) { return q->value(i); });
}

int QorAiuti::DecodificaEst(const QString &tipoCampo, const QVariant &codice, QVariant &destinazione,
                            const QVariant &tipo, int, int, int tipoValore, const QString &campo, int, QVariant &campi,
                            const QString &filtro)
{
    const QorTipoCampo *t = TipoCampo(tipoCampo);
    if (!t)
        throw ErroreRT(5, QStringLiteral("Tipo campo sconosciuto: ") + tipoCampo, QStringLiteral("QorAiuti"));
    const QString cod = testoDiValore(valoreDi(codice)).trimmed();
    const QString nome = campo.isEmpty() ? t->descrizione : campo;
    if (!d->colonnaValida(*t, nome))
        throw ErroreRT(3265, QStringLiteral("Campo non trovato: ") + nome, QStringLiteral("QorAiuti"));
    QStringList cols{nome};
    const QStringList nomi = nomiCampi(campi);
    for (const QString &n : nomi) {
        if (!d->colonnaValida(*t, n))
            throw ErroreRT(3265, QStringLiteral("Campo non trovato: ") + n, QStringLiteral("QorAiuti"));
        cols << n;
    }
    const bool lista = campi.typeId() == QMetaType::QVariantList || campi.typeId() == QMetaType::QStringList;
    auto vuoto = [&]() {
        destinazione = tipoValore == 8 ? QVariant(QString()) : QVariant();
        if (!nomi.isEmpty())
            campi = lista ? QVariant(QVariantList(nomi.size(), QString())) : QVariant(QString());
        return 0;
    };
    if (cod.isEmpty())
        return vuoto();
    const Preparata q(d->fonte(), selezioneCodice(*t, cols, cod, tipo, filtro));
    if (!q->next())
        return vuoto();
    const QVariant v = q->value(0);
    destinazione = tipoValore == 8 ? QVariant(testoDiValore(v)) : (Variante::IsNull(v) ? QVariant() : v);
    if (!nomi.isEmpty()) {
        QVariantList valori;
        for (int i = 0; i < nomi.size(); ++i)
            valori << q->value(i + 1);
        campi = lista ? QVariant(valori) : valori.value(0);
    }
    return -1;
}

bool QorAiuti::EsisteRicordando(const QString &tipoCampo, const QString &codice, const QVariant &tipo)
{
    const QorTipoCampo *t = TipoCampo(tipoCampo);
    if (!t)
        throw ErroreRT(5, QStringLiteral("Tipo campo sconosciuto: ") + tipoCampo, QStringLiteral("QorAiuti"));
    d->ricordataSql.clear();
    d->ricordataValori.clear();
    d->ricordata = QSqlRecord();
    const Selezione s = selezioneCodice(*t, {QStringLiteral("*")}, codice, tipo, QString());
    const Preparata q(d->fonte(), s);
    if (!q->next())
        return false;
    if (d->ricordaAttive > 0) {
        d->ricordataSql = s.sql;
        d->ricordataValori = s.valori;
        d->ricordata = q->record();
    }
    return true;
}

QorAiuti::RigaRicordata::RigaRicordata(QorAiuti *a)
    : mA(a)
{
    if (mA)
        ++mA->d->ricordaAttive;
}

QorAiuti::RigaRicordata::~RigaRicordata()
{
    if (!mA || --mA->d->ricordaAttive > 0)
        return;
    mA->d->ricordataSql.clear();
    mA->d->ricordataValori.clear();
    mA->d->ricordata = QSqlRecord();
}

long QorAiuti::LeggiRecord(const QString &tabella, const QString &campoChiave, const QVariant &valoreChiave,
                           const QString &campo, QVariant &valore, const QString &filtro)
{
    // Names come from the callers' code; still, only names the table really has reach SQL.
    const QString chiaveProva = QStringLiteral("R\x1f") + tabella + QLatin1Char('\x1f') + campoChiave
                                + QLatin1Char('\x1f') + campo;
    if (!d->giaProvata(chiaveProva)) {
        if (!reIdent().match(tabella).hasMatch() || tabella.contains(QLatin1Char('.')))
            return 3078;
        if (!d->haTabella(tabella))
            return 3078;
        if (!reIdent().match(campoChiave).hasMatch() || !reIdent().match(campo).hasMatch()
            || !d->haColonna(tabella, campoChiave) || !d->haColonna(tabella, campo))
            return 3265;
        d->provata(chiaveProva);
    }
    Selezione s;
    s.sql = QStringLiteral("SELECT ") + campo + QStringLiteral(" FROM ") + tabella;
    aggiungi(s, campoChiave + QStringLiteral(" = ?"), {valoreDi(valoreChiave)});
    aggiungi(s, filtro);
    s.sql += QStringLiteral(" LIMIT 1");
    try {
        const Preparata q(d->fonte(), s);
        if (!q->next())
            return CodiciErrore::NessunRecordCorrente;
        valore = q->value(0);
        return 0;
    } catch (const ErroreRT &e) {
        return e.Numero() ? e.Numero() : 3001;
    }
}

// ---------------------------------------------------------------- search window

QVariant QorAiuti::Cerca(const QString &tipoCampo, QWidget *campoCod, QWidget *descr, int keyCode,
                         QWidget *finestraAttiva, const QVariant &tipo, int &scelto, int, const QString &colonne,
                         const QString &filtro)
{
    scelto = 0;
    const QorTipoCampo *t = TipoCampo(tipoCampo);
    if (!t)
        throw ErroreRT(5, QStringLiteral("Tipo campo sconosciuto: ") + tipoCampo, QStringLiteral("QorAiuti"));

    // Columns: the personal list (markers "§pri§" = key and description), each checked
    // against the tables; the key and the description always come first when missing.
    QStringList cols;
    QStringList titoli;
    auto aggiungiCol = [&](const QString &c) {
        for (const QString &x : cols)
            if (x.compare(c, Qt::CaseInsensitive) == 0)
                return;
        if (d->colonnaValida(*t, c))
            cols << c;
    };
    const QString chiave = t->chiaveTipo ? t->chiaveTipo(tipo) : t->chiave;
    const QStringList personali = colonne.split(QLatin1Char(','), Qt::SkipEmptyParts);
    bool haPersonali = false;
    for (QString c : personali) {
        c = c.trimmed();
        if (c.compare(QStringLiteral("§pri§"), Qt::CaseInsensitive) == 0) {
            aggiungiCol(chiave);
            aggiungiCol(t->descrizione);
        } else if (!c.startsWith(QStringLiteral("§"))) {
            aggiungiCol(c);
            haPersonali = true;
        }
    }
    if (!haPersonali)
        for (const QString &c : t->colonne)
            aggiungiCol(c);
    // The key leads unless it is fixed (the rows of one article).
    if (!t->codiceFisso && (cols.isEmpty() || !cols.contains(chiave, Qt::CaseInsensitive)))
        cols.prepend(chiave);
    const int visibili = int(cols.size());
    for (const QString &c : t->colonneRitorno)
        aggiungiCol(c);
    const QString colImg = d->parametri.ovLeggiPar(QStringLiteral("NomeColImg")).toString();
    const bool mostraImg = d->parametri.ovLeggiPar(QStringLiteral("MostraImg")).toBool()
                           && !t->colonnaImmagine.isEmpty();
    int colFile = -1;
    if (mostraImg) {
        // The image's file name: the asked column when the table has it, else the type's own.
        const QString c = !colImg.isEmpty() && d->colonnaValida(*t, colImg) ? colImg : t->colonnaImmagine;
        aggiungiCol(c);
        for (int i = 0; i < cols.size(); ++i)
            if (cols[i].compare(c, Qt::CaseInsensitive) == 0)
                colFile = i;
    }
    for (int i = 0; i < cols.size(); ++i) {
        // "NomeColN" / "DescColN" give a column its caption.
        QString titolo;
        for (int n = 1; n <= 9; ++n)
            if (d->parametri.ovLeggiPar(QStringLiteral("NomeCol%1").arg(n)).toString().compare(cols[i], Qt::CaseInsensitive) == 0)
                titolo = d->parametri.ovLeggiPar(QStringLiteral("DescCol%1").arg(n)).toString();
        titoli << titolo;
    }

    // Search column from the key code: F2 the key, F3 the description, F4 … the next columns;
    // -(n + 1) column n (1 the key); -1 the key.
    int colRicerca = 0;
    if (keyCode == 114)
        colRicerca = std::max<int>(0, cols.indexOf(t->descrizione));
    else if (keyCode >= 115 && keyCode <= 123)
        colRicerca = std::min<int>(keyCode - 113, visibili - 1);
    else if (keyCode < -1)
        colRicerca = std::min<int>(-keyCode - 2, visibili - 1);

    const QString codiceCampo = TestoCampo::Di(campoCod).trimmed();
    const Fonte fonte = d->fonte();
    const QString tipoNome = tipoCampo;
    auto carica = [t, cols, tipo, filtro, codiceCampo, fonte](int colonna, const QString &testo) {
        Selezione s;
        s.sql = QStringLiteral("SELECT ") + cols.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + t->da;
        aggiungi(s, t->filtroFisso);
        if (t->condizioneTipo) {
            const QorCondizione c = t->condizioneTipo(tipo);
            aggiungi(s, c.sql, c.valori);
        }
        if (t->codiceFisso)
            aggiungi(s, t->chiave + QStringLiteral(" = ?"), {codiceCampo});
        aggiungi(s, filtro);
        QString col = cols.value(colonna);
        const bool perCodice = !t->espressioneCodice.isEmpty()
                               && (colonna == 0 || col.compare(t->chiave, Qt::CaseInsensitive) == 0);
        if (perCodice)
            col = QLatin1Char('(') + t->espressioneCodice + QLatin1Char(')');
        // The key and the description (text columns the schema indexes) are searched through
        // their order: the rows from the typed beginning on, in the index's order, up to the
        // limit, instead of every row tried against the pattern.
        const bool testoIndicizzato = perCodice || col.compare(t->chiave, Qt::CaseInsensitive) == 0
                                      || col.compare(t->descrizione, Qt::CaseInsensitive) == 0;
        const TipoDb motore = fonte.motore();
        const QString ordine = testoIndicizzato ? ordineRicerca(col, motore) : QString();
        if (!testo.isEmpty()) {
            // The match is the typed beginning without regard to case, every character taken
            // as it is ("%" and "_" too).
            const QString prefisso = testo.toLower();
            QString pat = prefisso;
            pat.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
                .replace(QLatin1Char('%'), QStringLiteral("\\%"))
                .replace(QLatin1Char('_'), QStringLiteral("\\_"));
            // Between the beginning and the text above all that begin so, the order holds
            // exactly the texts beginning so: the pattern is then left out. Not when there is
            // no such text, nor on SQLite when that text ends in a capital (NOCASE reads it as
            // the small letter, a wider range).
            bool esatto = false;
            if (!ordine.isEmpty()) {
                aggiungi(s, ordine + QStringLiteral(" >= ?"), {prefisso});
                const QString oltre = oltrePrefisso(prefisso);
                if (!oltre.isEmpty()) {
                    aggiungi(s, ordine + QStringLiteral(" < ?"), {oltre});
                    const QChar ultimo = oltre.back();
                    esatto = motore != TipoDb::SQLite || ultimo < QLatin1Char('A') || ultimo > QLatin1Char('Z');
                }
            }
            if (!esatto)
                aggiungi(s, QStringLiteral("lower(CAST(") + col + QStringLiteral(" AS TEXT)) LIKE ? ESCAPE '\\'"),
                         {pat + QLatin1Char('%')});
        }
        // A fixed order with a unique tie-break: every till lists the same rows the same way.
        if (!ordine.isEmpty()) {
            s.sql += QStringLiteral(" ORDER BY ") + ordine + QStringLiteral(", ")
                     + (t->ordine.isEmpty() ? t->chiave : t->ordine);
        } else {
            s.sql += QStringLiteral(" ORDER BY ") + col;
            if (!t->ordine.isEmpty())
                s.sql += QStringLiteral(", ") + t->ordine;
            else if (col.compare(t->chiave, Qt::CaseInsensitive) != 0)
                s.sql += QStringLiteral(", ") + t->chiave;
        }
        s.sql += QStringLiteral(" LIMIT 500");
        QList<QVariantList> righe;
        // Prepared once per connection: a key typed runs the same few statements again.
        const Preparata q(fonte, s);
        while (q->next()) {
            QVariantList r;
            r.reserve(cols.size());
            for (int i = 0; i < cols.size(); ++i) {
                const QVariant v = q->value(i);
                r << (Variante::IsNull(v) ? QVariant(QString()) : v);
            }
            righe << r;
        }
        return righe;
    };

    frmQorCerca f(cols, titoli, colRicerca, carica, finestraAttiva ? finestraAttiva : QApplication::activeWindow());
    f.setObjectName(QStringLiteral("frmQorCerca"));
    f.setProperty("KeyCode", keyCode); // how the window was asked for
    for (int i = visibili; i < cols.size(); ++i)
        f.vista()->setColumnHidden(i, true);
    int colDescrizione = -1;
    for (int i = 0; i < visibili && colDescrizione < 0; ++i)
        if (cols[i].compare(t->descrizione, Qt::CaseInsensitive) == 0)
            colDescrizione = i;
    f.ColonnaDescrizione(colDescrizione);
    f.ConsentiTestoLibero(d->ritorno.ovLeggiPar(QStringLiteral("RetZeroRec")).toInt() != 0);
    if (mostraImg) {
        const QString dove = d->parametri.ovLeggiPar(QStringLiteral("DoveMostraImg")).toString();
        const QString du = dove.toUpper();
        const QString marg = du == QLatin1String("A")   ? QStringLiteral("MargSopra")
                             : du == QLatin1String("B") ? QStringLiteral("MargSotto")
                             : du == QLatin1String("S") ? QStringLiteral("MargSin")
                                                        : QStringLiteral("MargDestra");
        const int twips = d->ritorno.ogComlin.ovLeggiPar(marg).toInt();
        f.MostraImmagini(colFile, d->parametri.ovLeggiPar(QStringLiteral("DirImgArt")).toString(), dove,
                         twips / 15, d->parametri.ovLeggiPar(QStringLiteral("ImgDimReali")).toBool());
    }
    if (t->codiceFiltra && !t->codiceFisso)
        f.ImpostaFiltro(codiceCampo);

    d->ritorno.ovLeggiPar(QStringLiteral("RetField")) = QString();
    d->ritorno.ovLeggiPar(QStringLiteral("Text")) = QString();
    f.exec();

    switch (f.esito()) {
    case frmQorCerca::Esito::Scelta: {
        const QVariantList riga = f.rigaScelta();
        d->ritorno.ImpostaRecord(cols, riga);
        const int cc = f.colonnaCorrente();
        d->ritorno.ovLeggiPar(QStringLiteral("RetField")) = cols.value(cc);
        d->ritorno.ovLeggiPar(QStringLiteral("Text")) = riga.value(cc).toString();
        const QString codice = t->codiceRiga ? t->codiceRiga(riga, cols)
                                             : riga.value(int(cols.indexOf(chiave))).toString();
        if (!t->codiceFisso)
            TestoCampo::ScriviIn(campoCod, codice);
        if (t->scriviDescrizione) {
            const int id = int(cols.indexOf(t->descrizione));
            if (id >= 0)
                TestoCampo::ScriviIn(descr, riga.value(id).toString());
        }
        if (campoCod) {
            SfondoControllo::Imposta(campoCod, d->colNormale);
        }
        scelto = -1;
        return -1;
    }
    case frmQorCerca::Esito::TestoLibero:
        // The typed text matches nothing: say so and leave the field as it was.
        TestoCampo::ScriviIn(descr, TestoInesistente());
        return 1;
    case frmQorCerca::Esito::Menu:
        emit d->aiuto->ClsMainMenuFrm();
        return 0;
    case frmQorCerca::Esito::Programma: {
        const QVariantList riga = f.rigaScelta();
        emit d->aiuto->LanciaKeyPrim(t->keyProgramma);
        emit d->aiuto->LanciaKeySec(riga.isEmpty() ? QString() : riga.value(int(cols.indexOf(chiave))).toString());
        Q_UNUSED(tipoNome);
        return 0;
    }
    case frmQorCerca::Esito::Nessuno:
        break;
    }
    return 0;
}

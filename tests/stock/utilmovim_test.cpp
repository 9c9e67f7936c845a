// Movement headers with their lock, the recordsets the line passes share, the expense base and
// the report of a failed line, on both engines.
#include "stock/AmbienteMovimenti.h"
#include "stock/UtilMovim.h"

#include "common/frmErrAggMov.h"
#include "platform/errori/CodiciErrore.h"
#include "platform/errori/ErroreRT.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPushButton>
#include <QSqlDriver>
#include <dlfcn.h>
#include <functional>
#include <vector>

using TestSupport::Backend;

namespace {

// Fills Livello2 in the level rows that RigheMovimento inserts; the escape keeps the non-ASCII
// letter independent of the source encoding.
const QString Marcatore = QStringLiteral("~\u00e7~");

// A header as the footer asks for it, with a party; the outs kept.
struct Testata : UtilMovim::TestataMov {
    RecDat rd;

    Testata()
    {
        gestione = QStringLiteral("M");
        annoDoc = 2026;
        dataReg = QDate(2026, 3, 15);
        causale = QStringLiteral("VEN");
        magProv = QStringLiteral("MAG1");
        magDest = QStringLiteral("01-02-000123");
        gruppo = QStringLiteral("01");
        mastro = QStringLiteral("02");
        conto = QStringLiteral("000123");
        listino = QStringLiteral("LIS1");
        moneta = QStringLiteral("Euro");
        // Starts non-empty so that the isEmpty check after a successful Crea proves that the call
        // clears it.
        utenteLock = QStringLiteral("x");
        chiaveLock = QStringLiteral("Standard");
    }
    // The object is both request and result: anno, numReg, handleTes and utenteLock come back in
    // the same fields. A second Crea on the same object therefore starts from the outs of the
    // first.
    void Crea() { UtilMovim::CreaTestMov(rd, *this); }
};

class Movimenti : public AmbienteMovimenti {
protected:
    // Releases under the same key that the Testata struct puts in chiaveLock. The key is passed by
    // pointer, hence the named variable.
    void Rilascia()
    {
        QString standard = QStringLiteral("Standard");
        ComLock::RilasciaLock(&standard, true);
    }
    // One string per lock row, the columns joined by '|' in the order of the SELECT, with empty
    // fields for columns that hold nothing. It filters on the number alone, so a lock of another
    // year with the same number would be returned too.
    QStringList Lock(long numero)
    {
        return Righe(QStringLiteral("SELECT Tipo, Anno, NumReg, Utente, Stato, Gestione, Varie, PadreTipo, PadreAnno, "
                                    "PadreNumReg FROM LockGest WHERE NumReg = %1")
                         .arg(numero));
    }
    // Saves a bare header of 2026 straight into the table, without a lock, to stand for a movement
    // that already exists. Inside the fixtures this method hides the struct of the same name,
    // which is why the tests write ::Testata for the struct.
    void Testata(int numero, const QString &causale = QStringLiteral("VEN"))
    {
        Sql(QStringLiteral("INSERT INTO MovMagTes (Anno, NumReg, DataReg, MagCausale, MagazzinoProv, MagazzinoDest, "
                           "Listino, Moneta, Cambio) VALUES (2026, %1, '2026-03-15', '%2', 'MAG1', '01-02-000123', "
                           "'LIS1', 'Euro', 1)")
                .arg(numero)
                .arg(causale));
    }
};

TEST_P(Movimenti, NumeriDellAnnoConIlLoroBlocco)
{
    ::Testata t;
    t.Crea();
    EXPECT_EQ(t.anno, 2026);
    EXPECT_EQ(t.numReg, 1);
    EXPECT_TRUE(t.utenteLock.isEmpty());
    // The header recordset stays open on the new row.
    EXPECT_EQ(t.rd.LeggiCampo(t.handleTes, QStringLiteral("NumReg")).toLongLong(), 1);
    // No document was given, so FattDocumento, PreDoc, NumDoc and DataDoc stay empty, while
    // CambioDocOrig and ImportoSpese are written as 0 and AutMan as A.
    EXPECT_EQ(Righe(QStringLiteral("SELECT Anno, NumReg, DataReg, FattDocumento, PreDoc, NumDoc, DataDoc, MagCausale, "
                                   "MagazzinoProv, MagazzinoDest, GruppoCliFor, MastroCliFor, ContoCliFor, Listino, "
                                   "Moneta, Cambio, CambioDocOrig, AutMan, Note, ImportoSpese FROM MovMagTes")),
              QStringList{QStringLiteral("2026|1|2026-03-15|||||VEN|MAG1|01-02-000123|01|02|000123|LIS1|Euro|1|0|A||0")});
    // By position: Tipo M, Anno 2026, NumReg 1, Utente ANNA, Stato 0, Gestione M, Varie 2026-0,
    // PadreTipo empty, PadreAnno 2026, PadreNumReg 0.
    EXPECT_EQ(Lock(1), QStringList{QStringLiteral("M|2026|1|ANNA|0|M|2026-0||2026|0")});

    Rilascia();
    t.Crea();
    EXPECT_EQ(t.numReg, 2);
    Rilascia();
    // A deleted movement's number is not used again; a higher one saved elsewhere is passed.
    Sql(QStringLiteral("DELETE FROM MovMagTes WHERE NumReg = 1"));
    Testata(7);
    t.Crea();
    // With 1 deleted, rows 2 and 7 remain, so the next number is 7 + 1 = 8; the gaps at 1 and from
    // 3 to 6 are not filled.
    EXPECT_EQ(t.numReg, 8);
    EXPECT_EQ(Lock(8).size(), 1);
    // Another year starts again from 1.
    Rilascia();
    // Only dataReg changes, annoDoc stays 2026: the year of the movement, and with it the
    // numbering, follows the registration date.
    t.dataReg = QDate(2025, 12, 31);
    t.Crea();
    EXPECT_EQ(t.anno, 2025);
    EXPECT_EQ(t.numReg, 1);
}

TEST_P(Movimenti, RiferimentiDelDocumentoESpeseSoloSeDati)
{
    // Without prefix, number and text all three document columns stay empty, the date included. A
    // prefix or a number is enough to fill them; a missing document date then falls back to
    // dataReg, 2026-03-15. A text takes the place of the number, X7 instead of 12, and the
    // expenses are read with a decimal comma, "12,5" becoming 12.5.
    const struct {
        QString prefisso;
        long numero;
        QString testo;
        QVariant dataDoc;
        QString spese;
        QString atteso; // PreDoc|NumDoc|DataDoc|ImportoSpese
    } casi[] = {
        {QString(), 0, QString(), QVariant(), QString(), QStringLiteral("|||0")},
        {QStringLiteral("AB"), 0, QString(), QVariant(), QString(), QStringLiteral("AB|0|2026-03-15|0")},
        {QString(), 12, QString(), QDate(2026, 2, 1), QString(), QStringLiteral("|12|2026-02-01|0")},
        {QString(), 12, QStringLiteral("X7"), QVariant(), QStringLiteral("12,5"), QStringLiteral("|X7|2026-03-15|12.5")},
    };
    for (const auto &c : casi) {
        ::Testata t;
        t.preDoc = c.prefisso;
        t.numDocNum = c.numero;
        t.numDocTesto = c.testo;
        t.dataDoc = c.dataDoc;
        t.importoSpese = c.spese;
        t.Crea();
        // Headers of the earlier cases are still in the table, so the row is picked by the number
        // just assigned.
        EXPECT_EQ(Righe(QStringLiteral("SELECT PreDoc, NumDoc, DataDoc, ImportoSpese FROM MovMagTes WHERE NumReg = %1")
                            .arg(t.numReg)),
                  QStringList{c.atteso})
            << c.atteso.toStdString();
        Rilascia();
    }
}

TEST_P(Movimenti, UnBloccoGiaPresenteEUnErrore)
{
    // Left behind by an earlier failure, on the number the next header will take.
    Sql(QStringLiteral("INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Gestione) "
                       "VALUES ('M', 2026, 1, 'BRUNO', '3', 'M')"));
    ::Testata t;
    try {
        t.Crea();
        FAIL() << "header created without its lock";
    } catch (const ErroreRT &e) {
        EXPECT_EQ(e.Numero(), CodiciErrore::RecordBloccato);
        EXPECT_TRUE(e.Descrizione().contains(QStringLiteral("BRUNO"))) << e.Descrizione().toStdString();
    }
    // On a refused lock utenteLock names the user who holds it, so the caller can tell who it is
    // without parsing the message.
    EXPECT_EQ(t.utenteLock, QStringLiteral("BRUNO"));
    // The refusal reaches the caller only as an exception; CreaTestMov itself shows no box.
    EXPECT_TRUE(caselle.isEmpty()) << caselle.join(QLatin1Char('\n')).toStdString();
    // The header stays; the next receipt takes the next number and its own lock.
    EXPECT_EQ(Righe(QStringLiteral("SELECT NumReg FROM MovMagTes")), QStringList{QStringLiteral("1")});
    ::Testata dopo;
    dopo.Crea();
    EXPECT_EQ(dopo.numReg, 2);
    EXPECT_EQ(Lock(2).size(), 1);
}

// SQLite: the second till saves the number this till just read, between the read of the
// highest number and the check that it is free.
TEST_P(Movimenti, UnNumeroSalvatoNelFrattempoESaltato)
{
    if (GetParam() != Backend::SQLite)
        GTEST_SKIP() << "the statement hook is SQLite's";
    struct sqlite3;
    using TraceFn = int (*)(sqlite3 *, unsigned, int (*)(unsigned, void *, void *, void *), void *);
    // RTLD_NOLOAD yields a handle only if the library is already in the process, so the hook goes
    // into the copy that the Qt driver uses and not into a second one. It still adds a reference,
    // given back by the dlclose below.
    void *lib = dlopen("libsqlite3.so.0", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(lib, nullptr);
    auto trace = reinterpret_cast<TraceFn>(dlsym(lib, "sqlite3_trace_v2"));
    ASSERT_NE(trace, nullptr);
    // For SQLite the driver handle is a QVariant that holds a sqlite3 pointer, so constData points
    // to that pointer and needs one more dereference.
    const QVariant h = d.Db().Connessione(d.Chiave()).driver()->handle();
    sqlite3 *conn = *static_cast<sqlite3 *const *>(h.constData());
    // Travels through the hook's void pointer, because SQLite takes a plain function and a lambda
    // with captures does not convert to one.
    struct Stato {
        std::function<void()> altra;
        int fatti = 0;
    } stato;
    // The other till writes through altro and altraCassa, not through the traced connection, and
    // leaves both the header and its lock as a complete creation would.
    stato.altra = [this] {
        altro.EseguiSql(altraCassa, QStringLiteral("INSERT INTO MovMagTes (Anno, NumReg, MagCausale) VALUES (2026, 3, 'X')"));
        altro.EseguiSql(altraCassa, QStringLiteral("INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato) "
                                                   "VALUES ('M', 2026, 3, 'BRUNO', '0')"));
    };
    // For SQLITE_TRACE_STMT the last argument is the SQL text, and the call comes as the statement
    // starts to run. Rows saved here are thus in place before the statement reads anything.
    auto richiamo = [](unsigned, void *ctx, void *, void *x) -> int {
        auto *s = static_cast<Stato *>(ctx);
        const QString sql = QString::fromUtf8(static_cast<const char *>(x)).trimmed();
        // Matches the check that a number is free. The counter lets only the first match save the
        // rival header, so a later check, on number 4, finds its number untouched.
        if (s->fatti == 0 && sql.startsWith(QLatin1String("select * from MovMagTes where"), Qt::CaseInsensitive)) {
            ++s->fatti;
            s->altra();
        }
        return 0;
    };
    // The highest number read will be 2, so the till first tries 3, which is the number the hook
    // takes.
    Testata(1);
    Testata(2);
    trace(conn, 0x01 /* SQLITE_TRACE_STMT */, richiamo, &stato);
    ::Testata t;
    t.Crea();
    // An empty mask with no callback turns the tracing off; it must happen while stato still
    // exists, since the connection outlives this test body's locals.
    trace(conn, 0, nullptr, nullptr);
    dlclose(lib);
    EXPECT_EQ(stato.fatti, 1);
    EXPECT_EQ(t.numReg, 4);
    // The other till's lock is left as it was saved, with the five columns it did not fill still
    // empty.
    EXPECT_EQ(Lock(3), QStringList{QStringLiteral("M|2026|3|BRUNO|0|||||")});
    // Sections count from 0, so 3 to 4 are Utente and Stato.
    EXPECT_EQ(Lock(4).value(0).section(QLatin1Char('|'), 3, 4), QStringLiteral("ANNA|0"));
}

// The retry rule over sequences of save failures (0: the save succeeds).
TEST(TentativiTestata, RiprovaSoloQuantoPrevisto)
{
    // The parentheses matter: they build a vector of volte copies of errore, where braces would
    // give a two-element list.
    const auto ripeti = [](long errore, int volte) { return std::vector<long>(static_cast<size_t>(volte), errore); };
    const auto unisci = [](std::vector<long> a, const std::vector<long> &b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // 3022 is retried up to 100 attempts, 3146 only up to 10, and 3260 and 3197 not at all. The
    // limit is compared with the overall attempt number, not with a count per error: five 3022 and
    // then five 3146 stop at attempt 10, and a 3146 that first comes at attempt 21 stops at once.
    // When the attempts run out, the last error is the one that reaches the caller.
    const struct {
        const char *nome;
        std::vector<long> esiti;
        long errore; // 0: created
        int tentativi;
    } casi[] = {
        {"3022 once", unisci(ripeti(3022, 1), {0}), 0, 2},
        {"3022 x 99", unisci(ripeti(3022, 99), {0}), 0, 100},
        {"3022 x 100", ripeti(3022, 100), 3022, 100},
        {"3022 x 101", ripeti(3022, 101), 3022, 100},
        {"3146 x 9 then saved", unisci(ripeti(3146, 9), {0}), 0, 10},
        {"3146 x 10", ripeti(3146, 10), 3146, 10},
        {"3022 x 5, 3146 x 5", unisci(ripeti(3022, 5), ripeti(3146, 5)), 3146, 10},
        {"3022 x 20, 3146", unisci(ripeti(3022, 20), {3146}), 3146, 21},
        {"3260", ripeti(3260, 1), 3260, 1},
        {"3022 then 3197", unisci(ripeti(3022, 1), {3197}), 3197, 2},
    };
    for (const auto &c : casi) {
        int chiamate = 0;
        long errore = 0;
        try {
            UtilMovim::Tentativi([&](int tentativo, bool &salvataggio) {
                EXPECT_EQ(tentativo, chiamate + 1);
                // With at(), an attempt beyond the listed outcomes throws out of range instead of
                // reading past the vector, so one retry too many cannot pass unnoticed.
                const long esito = c.esiti.at(static_cast<size_t>(chiamate++));
                // Set before the throw, to tell Tentativi that the failure belongs to the save and
                // so may be retried.
                salvataggio = true;
                if (esito)
                    throw ErroreRT(esito, QStringLiteral("prova"));
            });
        } catch (const ErroreRT &e) {
            errore = e.Numero();
        }
        EXPECT_EQ(errore, c.errore) << c.nome;
        EXPECT_EQ(chiamate, c.tentativi) << c.nome;
    }
}

TEST(TentativiTestata, PrimaDelSalvataggioSoloIlPrimoTentativoSiFerma)
{
    int chiamate = 0;
    // The number query failing on the first attempt goes to the caller at once.
    EXPECT_THROW(UtilMovim::Tentativi([&](int, bool &) {
                     ++chiamate;
                     throw ErroreRT(3146, QStringLiteral("prova"));
                 }),
                 ErroreRT);
    EXPECT_EQ(chiamate, 1);
    // From the second attempt on it counts like a failed save.
    chiamate = 0;
    // Attempt 1 fails in the save, attempts 2 and 3 fail without setting the flag, and attempt 4
    // returns normally: four calls and no exception.
    UtilMovim::Tentativi([&](int tentativo, bool &salvataggio) {
        ++chiamate;
        if (tentativo == 1) {
            salvataggio = true;
            throw ErroreRT(3022, QStringLiteral("prova"));
        }
        if (tentativo < 4)
            throw ErroreRT(3146, QStringLiteral("prova"));
    });
    EXPECT_EQ(chiamate, 4);
}

// --- line recordsets -------------------------------------------------------------------------

class RigheMovimento : public Movimenti {
protected:
    void SetUp() override
    {
        Movimenti::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that method, so it has to
        // be checked here before the database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Matches the MagCausale of the headers below, for the join in ApriTestCausale.
        Sql(QStringLiteral("INSERT INTO MagCausali (MagCausale, Descrizione, CarScar, Segno, RipartSpese) "
                           "VALUES ('VEN', 'Vendita', 'S', '-', 'V')"));
        Testata(1);
        Testata(2);
        // The lines below write this article as 'a1', so the join with Articoli has to ignore case
        // to find it.
        Sql(QStringLiteral("INSERT INTO Articoli (Articolo, LivGruppo1, ArtMag, FlagLivLis) VALUES ('A1', 'TG', 'S', '2')"));
        Sql(QStringLiteral("INSERT INTO Articoli (Articolo, ArtMag) VALUES ('A2', 'S')"));
        for (const QString &t : {QStringLiteral("MovMagDett"), QStringLiteral("MovMagDettApp")}) {
            Sql(QStringLiteral("INSERT INTO %1 (Anno, NumReg, RigLiv, Articolo, Qta, ValTotale, FlagStato) VALUES "
                               "(2026, 1, 1, 'a1', 2, 10, '0')").arg(t));
            Sql(QStringLiteral("INSERT INTO %1 (Anno, NumReg, RigLiv, Articolo, Qta, ValTotale, FlagStato) VALUES "
                               "(2026, 1, 2, 'A2', 3, 5.5, '2')").arg(t));
            Sql(QStringLiteral("INSERT INTO %1 (Anno, NumReg, RigLiv, Articolo, Qta, ValTotale, FlagStato) VALUES "
                               "(2026, 1, 3, 'MANUALE', 1, 1, '0')").arg(t));
        }
        for (const QString &t : {QStringLiteral("MovMagLiv"), QStringLiteral("MovMagLivApp")}) {
            Sql(QStringLiteral("INSERT INTO %1 (Anno, NumReg, RigLiv, Livello1, Livello2, Qta) VALUES "
                               "(2026, 1, 1, 'S', '%2', 2)").arg(t, Marcatore));
            // No detail line 9.
            Sql(QStringLiteral("INSERT INTO %1 (Anno, NumReg, RigLiv, Livello1, Livello2, Qta) VALUES "
                               "(2026, 1, 9, 'M', '%2', 1)").arg(t, Marcatore));
        }
    }

    // Column names in table order and lower case, taken from the database description so that the
    // expected lists follow the schema.
    QStringList Colonne(const QString &tabella)
    {
        QStringList c;
        for (const InfoCampo &i : d.Db().Tabella(d.Chiave(), tabella)->campi)
            c << i.nome.toLower();
        return c;
    }
};

TEST_P(RigheMovimento, TestataConCausale)
{
    RecDat rd;
    QString h;
    ASSERT_EQ(UtilMovim::ApriTestCausale(2026, 1, rd, h), 0);
    ASSERT_FALSE(h.isEmpty());
    EXPECT_EQ(rd.NumRec(h), 1);
    // The odd capitals here and below are deliberate input: the qualified names are found whatever
    // their case.
    EXPECT_EQ(rd.LeggiCampo(h, QStringLiteral("MovMagtes.MagCausale")).toString(), QStringLiteral("VEN"));
    EXPECT_EQ(rd.LeggiCampo(h, QStringLiteral("MagCausali.RipartSpese")).toString(), QStringLiteral("V"));
    EXPECT_EQ(rd.LeggiCampo(h, QStringLiteral("MovMagTes.Numreg")).toLongLong(), 1);

    // A handle already open is kept as it stands.
    rd.Successivo(h);
    // The cursor now stands past the only row. The call for movement 2 must return the same handle
    // still at its end, neither reopened nor moved, so a caller that wants another movement has to
    // start from a blank handle.
    const QString prima = h;
    EXPECT_EQ(UtilMovim::ApriTestCausale(2026, 2, rd, h), 0);
    EXPECT_EQ(h, prima);
    EXPECT_TRUE(rd.Fine(h));

    // Blanks count as no handle; a movement without header gives an empty recordset.
    QString vuoto = QStringLiteral("   ");
    EXPECT_EQ(UtilMovim::ApriTestCausale(2026, 99, rd, vuoto), 0);
    EXPECT_NE(vuoto.trimmed(), QString());
    EXPECT_TRUE(rd.Vuoto(vuoto));
    EXPECT_TRUE(caselle.isEmpty());
}

TEST_P(RigheMovimento, RigheDiUnTipo)
{
    // These article columns follow the table's own columns for both kinds, in this order.
    const QStringList articolo = {QStringLiteral("livgruppo1"), QStringLiteral("artmag"), QStringLiteral("flaglivlis"),
                                  QStringLiteral("gruppoforab"), QStringLiteral("mastroforab"),
                                  QStringLiteral("contoforab")};
    // MovMagDettApp without ListDaAgg: only ListDaAggClie follows the article.
    Sql(QStringLiteral("ALTER TABLE MovMagDettApp DROP COLUMN ListDaAgg"));
    const struct {
        const char *nome;
        QString tipo, dett, liv;
        QVariant stato;
        QStringList colonne;
        QStringList righe; // RigLiv of the rows
    } casi[] = {
        {"detail, lower case kind", QStringLiteral("d"), QStringLiteral("MovMagDett"), QStringLiteral("MovMagLiv"),
         QVariant(), Colonne(QStringLiteral("MovMagDett")) + articolo, {QStringLiteral("1"), QStringLiteral("2")}},
        {"detail, state 2", QStringLiteral("D"), QStringLiteral("MovMagDett"), QStringLiteral("MovMagLiv"),
         QStringLiteral("2"), Colonne(QStringLiteral("MovMagDett")) + articolo, {QStringLiteral("2")}},
        {"levels, kind X", QStringLiteral("X"), QStringLiteral("MovMagDett"), QStringLiteral("MovMagLiv"), QVariant(),
         Colonne(QStringLiteral("MovMagLiv")) +
             QStringList{QStringLiteral("articolo"), QStringLiteral("listdaagg"), QStringLiteral("listdaaggclie")} +
             articolo,
         {QStringLiteral("1")}},
        {"levels, staged, one optional column", QStringLiteral("L"), QStringLiteral("MovMagDettApp"),
         QStringLiteral("MovMagLivApp"), QVariant(),
         Colonne(QStringLiteral("MovMagLivApp")) + QStringList{QStringLiteral("articolo"), QStringLiteral("listdaaggclie")} +
             articolo,
         {QStringLiteral("1")}},
        {"levels, state of the detail line 0", QStringLiteral("L"), QStringLiteral("MovMagDett"),
         QStringLiteral("MovMagLiv"), QStringLiteral("0"), QStringList(), {QStringLiteral("1")}},
        {"levels, state of the detail line 2", QStringLiteral("L"), QStringLiteral("MovMagDett"),
         QStringLiteral("MovMagLiv"), QStringLiteral("2"), QStringList(), {}},
    };
    for (const auto &c : casi) {
        const QString sql = UtilMovim::SqlRigheMov(2026, 1, c.tipo, c.dett, c.liv, c.stato);
        EXPECT_FALSE(sql.contains(QLatin1String("ORDER BY"), Qt::CaseInsensitive)) << c.nome;
        RecDat rd;
        const QString h = rd.Apri(goDbase, gsNomeDb, QString(), sql, false, RecDat::Dynaset);
        if (!c.colonne.isEmpty()) {
            QStringList campi;
            // Names can come qualified by their table, so only the part after the last dot is
            // compared.
            for (const QString &n : rd.Campi(h))
                campi << n.section(QLatin1Char('.'), -1).toLower();
            EXPECT_EQ(campi, c.colonne) << c.nome;
        }
        const QString tabella = c.tipo.compare(QLatin1String("D"), Qt::CaseInsensitive) == 0 ? c.dett : c.liv;
        QStringList righe;
        for (rd.Primo(h); !rd.Vuoto(h) && !rd.Fine(h); rd.Successivo(h))
            righe << rd.LeggiCampo(h, tabella + QStringLiteral(".RigLiv")).toString();
        // The query promises no order, so the line numbers are sorted before the comparison.
        righe.sort();
        EXPECT_EQ(righe, c.righe) << c.nome;
        rd.Chiudi(h);
    }
    // A detail table outside the expected ones is refused with an exception before any SQL is run.
    EXPECT_THROW(UtilMovim::SqlRigheMov(2026, 1, QStringLiteral("D"), QStringLiteral("Articoli"), QString()), ErroreRT);
}

TEST_P(RigheMovimento, TabellaVuotaPerAggiungere)
{
    // Both tables hold rows from SetUp, so an empty recordset proves that the query itself
    // excludes them. The columns are exactly those of the table, without the article's.
    for (const auto &[tipo, tabella] : {std::pair{QStringLiteral("d"), QStringLiteral("MovMagDett")},
                                       std::pair{QStringLiteral("L"), QStringLiteral("MovMagLiv")}}) {
        RecDat rd;
        const QString h = rd.Apri(goDbase, gsNomeDb, QString(),
                                  UtilMovim::SqlTabVuota(tipo, QStringLiteral("MovMagDett"), QStringLiteral("MovMagLiv")),
                                  false, RecDat::Dynaset);
        EXPECT_TRUE(rd.Vuoto(h));
        QStringList campi;
        for (const QString &n : rd.Campi(h))
            campi << n.section(QLatin1Char('.'), -1).toLower();
        EXPECT_EQ(campi, Colonne(tabella));
    }
}

TEST_P(RigheMovimento, TotaliDelleRighe)
{
    // Q adds up Qta, 2 + 3 + 1 = 6, and V adds up ValTotale, 10 + 5.5 + 1 = 16.5, in either case
    // of the letter; the suffix App selects the staged table. Another mode, an empty one, or a
    // movement without lines gives 0.
    const struct {
        QString modo;
        int numero;
        QString suffisso;
        double totale;
    } casi[] = {
        {QStringLiteral("q"), 1, QString(), 6},         {QStringLiteral("V"), 1, QString(), 16.5},
        {QStringLiteral("v"), 1, QStringLiteral("App"), 16.5}, {QStringLiteral("P"), 1, QString(), 0},
        {QString(), 1, QString(), 0},                   {QStringLiteral("Q"), 2, QString(), 0},
        {QStringLiteral("V"), 2, QStringLiteral("App"), 0},
    };
    for (const auto &c : casi)
        EXPECT_DOUBLE_EQ(UtilMovim::TotRigheMov(c.modo, 2026, c.numero, c.suffisso), c.totale)
            << c.modo.toStdString() << c.numero;
    EXPECT_TRUE(caselle.isEmpty());
    // A failure is shown and counts 0.
    EXPECT_EQ(UtilMovim::TotRigheMov(QStringLiteral("Q"), 2026, 1, QStringLiteral("Liv")), 0);
    ASSERT_EQ(caselle.size(), 1);
    EXPECT_TRUE(caselle.at(0).contains(QStringLiteral("Errore"))) << caselle.at(0).toStdString();
}

// --- report of a failed line ---------------------------------------------------------------

class ErroreRiga : public RigheMovimento {
protected:
    // Declines the error form, so that the timer in the test can read it before closing it; other
    // boxes are still answered by the base fixture.
    bool Rispondere(QWidget *m) override { return !qobject_cast<frmErrAggMov *>(m) && RigheMovimento::Rispondere(m); }
};

TEST_P(ErroreRiga, MostraTestataERiga)
{
    // Two decimals for quantities, which is why 3 is expected as "3,00" below.
    giNumDecQta = 2;
    Sql(QStringLiteral("UPDATE MovMagLivApp SET Qta = 1234.5, ValUnitario = 10.25, ValTotale = 12653.63, "
                       "QtaAggMag = 1234.5, ValLire = 24500000, ValEuro = 12653.63 WHERE RigLiv = 1"));
    Sql(QStringLiteral("UPDATE MovMagDett SET ValUnitario = 7.5, QtaAggMag = 3 WHERE RigLiv = 2"));
    // The article is shown as the line spells it, 'a1', not as Articoli does. Quantities get a
    // thousands dot and fixed decimals, 1234.5 becoming "1.234,50", while the price keeps only the
    // decimals it has: 10.25 gives "10,25" and 7.5 gives "7,5".
    const struct {
        const char *nome;
        QString tipo, dett, liv, tabRiga, titolo, articolo, qta, prezzo;
    } casi[] = {
        {"staged level row", QStringLiteral("L"), QStringLiteral("MovMagDettApp"), QStringLiteral("MovMagLivApp"),
         QStringLiteral("MovMagLivApp"), QStringLiteral("Errore durante l'Aggiornamento"), QStringLiteral("a1"),
         QStringLiteral("1.234,50"), QStringLiteral("10,25")},
        {"unposted detail line", QStringLiteral("D"), QStringLiteral("MovMagDett"), QStringLiteral("MovMagLiv"),
         QStringLiteral("MovMagDett"), QStringLiteral("Errore durante il Disaggiornamento"), QStringLiteral("A2"),
         QStringLiteral("3,00"), QStringLiteral("7,5")},
    };
    for (const auto &c : casi) {
        RecDat rd;
        QString hTes;
        ASSERT_EQ(UtilMovim::ApriTestCausale(2026, 1, rd, hTes), 0);
        const QString hRiga = rd.Apri(goDbase, gsNomeDb, QString(), UtilMovim::SqlRigheMov(2026, 1, c.tipo, c.dett, c.liv),
                                      false, RecDat::Dynaset);
        // The failed line: the level row of line 1, the detail line 2.
        const long cercata = c.tipo == QLatin1String("L") ? 1 : 2;
        // MostraErrAgg is given only the handle, so the recordset has to be standing on the failed
        // line when it is called.
        for (rd.Primo(hRiga); !rd.Fine(hRiga); rd.Successivo(hRiga))
            if (rd.LeggiCampo(hRiga, c.tabRiga + QStringLiteral(".RigLiv")).toLongLong() == cercata)
                break;
        ASSERT_FALSE(rd.Fine(hRiga)) << c.nome;

        // Stands for the wait cursor of a running update: the form must show an arrow over it and
        // put it back afterwards.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        QMap<int, QString> valori;
        QString didascalia, etichetta, messaggio;
        Qt::CursorShape cursore = Qt::BlankCursor;
        // The form is modal and blocks MostraErrAgg, so the timer is set beforehand and fires
        // inside the form's own event loop. Everything is copied out there, to be checked after
        // the call has returned.
        QTimer::singleShot(0, qApp, [&] {
            auto *f = qobject_cast<frmErrAggMov *>(QApplication::activeModalWidget());
            ASSERT_NE(f, nullptr);
            for (auto it = f->Lab.constBegin(); it != f->Lab.constEnd(); ++it)
                valori[it.key()] = it.value()->text();
            didascalia = f->windowTitle();
            etichetta = f->labErrore->text();
            messaggio = f->LabMsgErr->text();
            if (QGuiApplication::overrideCursor())
                cursore = QGuiApplication::overrideCursor()->shape();
            if (c.tipo == QLatin1String("L"))
                f->grab().save(QStringLiteral("/tmp/i25_frmErrAggMov.png"));
            // Closes the form; without it MostraErrAgg would not return.
            f->comPresegui->click();
        });
        UtilMovim::MostraErrAgg(QStringLiteral("Errore (3022) chiave duplicata"), c.titolo, rd, hTes, hRiga, c.tabRiga);
        EXPECT_EQ(cursore, Qt::ArrowCursor) << c.nome;
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor) << c.nome;
        // Takes off the cursor set at the start of this round, so that the next round begins with
        // an empty stack.
        QGuiApplication::restoreOverrideCursor();

        EXPECT_EQ(didascalia, c.titolo) << c.nome;
        EXPECT_EQ(etichetta, c.titolo) << c.nome;
        EXPECT_EQ(messaggio, QStringLiteral("Errore (3022) chiave duplicata")) << c.nome;
        EXPECT_EQ(valori.value(10), QStringLiteral("1")) << c.nome;
        EXPECT_EQ(valori.value(20), QStringLiteral("15/03/2026")) << c.nome;
        EXPECT_EQ(valori.value(30), QStringLiteral("VEN")) << c.nome;
        EXPECT_EQ(valori.value(40), QStringLiteral("MAG1")) << c.nome;
        EXPECT_EQ(valori.value(50), QStringLiteral("01-02-000123")) << c.nome;
        EXPECT_EQ(valori.value(60), QStringLiteral("LIS1")) << c.nome;
        EXPECT_EQ(valori.value(70), QStringLiteral("Euro")) << c.nome;
        EXPECT_EQ(valori.value(80), QStringLiteral("1")) << c.nome;
        EXPECT_EQ(valori.value(90), c.articolo) << c.nome;
        EXPECT_EQ(valori.value(100), c.qta) << c.nome;
        EXPECT_EQ(valori.value(110), c.prezzo) << c.nome;
        // Qta and QtaAggMag are equal in both rows, 1234.5 and 3, so this label expects the same
        // text as label 100.
        EXPECT_EQ(valori.value(130), c.qta) << c.nome;
    }
}

INSTANTIATE_TEST_SUITE_P(Motori, Movimenti, testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);
// GoogleTest binds tests to the fixture they name, so a derived fixture needs its own
// instantiation and does not run its base's tests again.
INSTANTIATE_TEST_SUITE_P(Motori, RigheMovimento, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);
INSTANTIATE_TEST_SUITE_P(Motori, ErroreRiga, testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

} // namespace

namespace {

TEST(QuotaSpese, QuotaPerUnita)
{
    // A global read by the rounding; three decimals make the last two cases visible.
    giNumDecEuroGes = 3;
    // By value the unit share is importo / totale * valore / qta, 100 / 1000 * 200 / 4 = 5; by
    // quantity it is importo / totale, 50 / 25 = 2; as a percentage it is taken on the cost, 10%
    // of 12.5 = 1.25. A negative amount swaps the two kinds and counts without its sign: -10 of
    // kind P by quantity gives 10 / 5 = 2. A zero quantity, a total that rounds to zero or an
    // unknown mode gives 0, not a division error.
    const struct {
        const char *nome;
        QString modo;
        double importo, totale;
        QString tipo;
        double qta, valore, costo, quota;
    } casi[] = {
        {"by value", QStringLiteral("V"), 100, 1000, QStringLiteral("V"), 4, 200, 0, 5},
        {"by quantity", QStringLiteral("q"), 50, 25, QStringLiteral("V"), 3, 999, 0, 2},
        {"percentage", QStringLiteral("V"), 10, 1000, QStringLiteral("p"), 4, 200, 12.5, 1.25},
        {"negative value is a percentage", QStringLiteral("V"), -10, 1000, QStringLiteral("V"), 4, 200, 12.5, 1.25},
        {"negative percentage is a value", QStringLiteral("Q"), -10, 5, QStringLiteral("P"), 2, 7, 12.5, 2},
        {"negative, empty kind is a value", QStringLiteral("Q"), -10, 5, QString(), 2, 7, 12.5, 2},
        {"quantity 0", QStringLiteral("V"), 100, 1000, QStringLiteral("V"), 0, 200, 0, 0},
        {"total zero at 8 decimals", QStringLiteral("V"), 100, 4e-9, QStringLiteral("V"), 4, 200, 0, 0},
        {"no mode, percentage", QStringLiteral("N"), 10, 1000, QStringLiteral("P"), 4, 200, 12.5, 0},
        {"empty mode", QString(), 10, 1000, QStringLiteral("V"), 4, 200, 12.5, 0},
        {"amount 0", QStringLiteral("V"), 0, 0, QString(), 4, 200, 12.5, 0},
        {"rounded to managed decimals", QStringLiteral("V"), 100, 3, QStringLiteral("V"), 1, 1, 0, 33.333},
        {"a half rounds away from zero", QStringLiteral("V"), 1.0005, 1, QStringLiteral("P"), 1, 1, 100, 1.001},
    };
    for (const auto &c : casi)
        EXPECT_DOUBLE_EQ(UtilMovim::CalcQuotaSpese(c.modo, c.importo, c.totale, c.tipo, c.qta, c.valore, c.costo),
                         c.quota)
            << c.nome;
    // Back to two decimals, because the global outlives this test.
    giNumDecEuroGes = 2;
}

} // namespace

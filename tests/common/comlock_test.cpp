// Document locks and yearly numbering on both engines, with a second station on its own
// connection.
#include "common/ComLock.h"
#include "common/Globali.h"
#include "common/UtilAggNoMov.h"
#include "common/frmMsgCom.h"
#include "platform/errori/CodiciErrore.h"
#include "platform/errori/ErroreRT.h"
#include "platform/dati/GestDb.h"
#include "platform/menu/MenuClient.h"
#include "platform/dati/RecDat.h"
#include "support/MenuDiProva.h"
#include "support/TestDb.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPushButton>
#include <QSqlDriver>
#include <QTextEdit>
#include <QTimer>
#include <dlfcn.h>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <thread>

using TestSupport::Backend;

namespace {

// Blocco carries one lock request and its outputs into ComLock::BloccaDocumento, which takes no
// connection: the fixture points the globals at the test database and menu client first. A second
// GestDb plays user BRUNO beside this station's ANNA and also reads LockGest back, so the checks
// see what another station would see. Two helpers, one per engine, force the other station's
// insert between this station's look-up and its own. The tests go on to refusals, verify-only
// calls, phases, release and the claiming of yearly numbers.
struct sqlite3;

// A lock call with the arguments the callers pass, the outputs kept.
struct Blocco {
    // Phase to write: a new lock row gets "0", and a call with blocca false moves the held row to
    // the phase given here.
    QString stato = QStringLiteral("0");
    QString tipo = QStringLiteral("M");
    short anno = 2024;
    long numero = 1;
    // True asks for the lock; false changes the phase of one already held under chiave. A
    // verify-only call leaves it true on return.
    bool blocca = true;
    bool msg = false;
    // Handle the lock is kept under. Calls that leave it at "Standard" share one handle, which is
    // how a later Blocco can move a lock taken by an earlier one. Passed empty, it comes back
    // filled with a new handle.
    QString chiave = QStringLiteral("Standard");
    QString descrizione = QStringLiteral("Movimenti di magazzino");
    QString utenteLock;
    // This and varie go in with the request and, when the document is in use, come back with the
    // values of the row found.
    QString gestione = QStringLiteral("M");
    QString varie = QStringLiteral("2024-1");
    bool soloVerifica = false;
    // With 1, a document this user already holds gives StessoUtente and no message; with 0 it
    // gives InUso, like another user's.
    short stessoUtente = 0;
    QString statoLock;

    short Esegui()
    {
        return ComLock::BloccaDocumento(stato, tipo, anno, numero, blocca, msg, chiave, descrizione, utenteLock,
                                        gestione, varie, soloVerifica, QStringLiteral("V"), 2024, numero,
                                        stessoUtente, statoLock);
    }
};

// Builds the row another station would leave, to be run on that station's connection without
// ComLock, whose globals belong to this station.
QString InsertAltraCassa(long numero, const QString &utente = QStringLiteral("BRUNO"))
{
    return QStringLiteral("INSERT INTO LockGest (Tipo, Anno, NumReg, Utente, Stato, Gestione, Varie) VALUES "
                          "('M', 2024, %1, '%2', '0', 'M', 'altra cassa')")
        .arg(numero)
        .arg(utente);
}

class DocumentoBloccato : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        if (!d.Disponibile())
            GTEST_SKIP() << "no PostgreSQL test server";
        ASSERT_TRUE(menu.Avviato()) << menu.Errore().toStdString();
        client = menu.NuovoClient();
        // The earlier globals are put aside before they are overwritten, because the database and
        // client they are about to point at die with the fixture.
        prima = {goDbase, gsNomeDb, goMenuClient};
        goDbase = &d.Db();
        gsNomeDb = d.Chiave();
        goMenuClient = client.get();
        altraCassa = d.Apri(altro);
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even when SetUp has skipped. The globals were not swapped then
        // and prima still holds nulls, so restoring from it would wipe them.
        if (!d.Disponibile())
            return;
        // Done while goDbase still points at the test database: the Standard handle outlives a
        // single call, and a test may end with a lock on it. The result is ignored, as there may
        // be nothing to release.
        QString standard = QStringLiteral("Standard");
        ComLock::RilasciaLock(&standard, true);
        goDbase = prima.db;
        gsNomeDb = prima.nome;
        goMenuClient = prima.menu;
    }

    // The lock row of a document as the database holds it: user and phase, empty when none.
    QStringList Riga(long numero)
    {
        // Read through the second station's connection, so a row shows here once this station has
        // committed it.
        RecDat rd;
        const QString h = rd.Apri(&altro, altraCassa, QString(),
                                  QStringLiteral("SELECT Utente, Stato FROM LockGest WHERE Tipo = 'M' AND Anno = 2024 "
                                                 "AND NumReg = %1")
                                      .arg(numero),
                                  true, RecDat::Snapshot);
        QStringList r;
        if (!rd.Vuoto(h))
            r << rd.LeggiCampo(h, QStringLiteral("Utente")).toString() << rd.LeggiCampo(h, QStringLiteral("Stato")).toString();
        rd.Chiudi(h);
        return r;
    }

    // Declaration order matters: members are destroyed in reverse, so the second station's
    // connection and the client go before the menu and the database they came from.
    TestDb::Database d{GetParam()};
    MenuDiProva menu{QStringLiteral("[Menu]\nId=MENU\nUtente=ANNA\nTerminale=CASSA1\n")};
    std::unique_ptr<MenuClient> client;
    GestDb altro; // the second station
    QString altraCassa;
    struct {
        GestDb *db = nullptr;
        QString nome;
        MenuClient *menu = nullptr;
    } prima;
};

// --- two stations racing for one free document ------------------------------------------------

// SQLite: the other station's insert lands between this station's look-up and its insert
// (a statement hook of the engine on this station's connection runs it there).
void CorsaSQLite(GestDb &db, const QString &chiave, const std::function<void()> &altraCassa,
                 const std::function<void()> &questaCassa)
{
    using TraceFn = int (*)(sqlite3 *, unsigned, int (*)(unsigned, void *, void *, void *), void *);
    // RTLD_NOLOAD returns the library only if the process already has it. The hook must go into
    // the copy of SQLite the Qt driver uses, since the connection handle means nothing to another
    // one.
    void *lib = dlopen("libsqlite3.so.0", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(lib, nullptr);
    auto trace = reinterpret_cast<TraceFn>(dlsym(lib, "sqlite3_trace_v2"));
    ASSERT_NE(trace, nullptr);
    const QVariant h = db.Connessione(chiave).driver()->handle();
    // The driver wraps its native handle in a QVariant; the type name is checked first because the
    // cast on the next line checks nothing. constData points at the stored pointer, hence the
    // extra dereference.
    ASSERT_STREQ(h.typeName(), "sqlite3*");
    sqlite3 *conn = *static_cast<sqlite3 *const *>(h.constData());

    struct Stato {
        const std::function<void()> *altra;
        bool fatto = false;
    } stato{&altraCassa};
    // Captures nothing, so that it converts to the plain C function pointer SQLite takes; its
    // state travels through ctx. For a statement event, x is the SQL text.
    auto richiamo = [](unsigned, void *ctx, void *, void *x) -> int {
        auto *s = static_cast<Stato *>(ctx);
        const QString sql = QString::fromUtf8(static_cast<const char *>(x)).trimmed();
        // The event comes as the insert starts, after the look-up found the document free and
        // before any row is written. That is the gap in which the other station gets in.
        if (!s->fatto && sql.startsWith(QLatin1String("INSERT INTO LockGest"), Qt::CaseInsensitive)) {
            // Set before the call, so that a further insert by this station would not run the
            // other station's a second time.
            s->fatto = true;
            (*s->altra)();
        }
        return 0;
    };
    trace(conn, 0x01 /* SQLITE_TRACE_STMT */, richiamo, &stato);
    questaCassa();
    // The hook must go before stato leaves scope: the connection lives on, and its next statement
    // would call back with a dangling pointer.
    trace(conn, 0, nullptr, nullptr);
    dlclose(lib);
    // Checks the test itself: had no statement matched the prefix, there would have been no race.
    EXPECT_TRUE(stato.fatto);
}

// PostgreSQL: the other station holds its uncommitted insert; this station's look-up does not
// see it and its insert waits on the key; the other station commits once it sees the wait.
void CorsaPostgreSQL(const TestDb::Database &d, long numero, const std::function<void()> &questaCassa)
{
    std::promise<void> inserito;
    std::promise<void> finito;
    // The GestDb is made inside the thread because a Qt SQL connection may be used only from the
    // thread that opened it.
    std::thread altra([&]() {
        GestDb db;
        const QString k = d.Apri(db);
        db.IniziaTransazione(k);
        db.EseguiSql(k, InsertAltraCassa(numero));
        // Signalled with the row inserted but the transaction still open. This station starts only
        // after it, when the key is taken but the row is not yet visible to others.
        inserito.set_value();
        // The loop ends after 20 seconds at the latest, so the commit below comes and this
        // station's insert cannot wait on the key for good.
        const QDeadlineTimer scadenza(20000);
        for (;;) {
            // Another session of this database waiting on a lock: this station's insert.
            QSqlQuery q = db.Interroga(k,
                                       QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = "
                                                      "current_database() AND pid <> pg_backend_pid() AND "
                                                      "wait_event_type = 'Lock'"),
                                       false);
            if ((q.next() && q.value(0).toInt() > 0) || scadenza.hasExpired())
                break;
        }
        db.ConfermaTransazione(k);
        db.ChiudiDatabase(k);
        finito.set_value();
    });
    inserito.get_future().wait();
    questaCassa();
    finito.get_future().wait();
    altra.join();
}

// The result has to be Concorrente and not InUso, because the look-up had found the document free
// and only the insert failed. The row left must be the other station's, untouched.
TEST_P(DocumentoBloccato, DueCasseInCorsaUnaPrendeLAltraHaDue)
{
    Blocco questa;
    short esito = -1;
    auto prendi = [&]() { esito = questa.Esegui(); };
    if (GetParam() == Backend::SQLite)
        CorsaSQLite(d.Db(), d.Chiave(), [&]() { altro.EseguiSql(altraCassa, InsertAltraCassa(1)); }, prendi);
    else
        CorsaPostgreSQL(d, 1, prendi);
    EXPECT_EQ(esito, ComLock::Concorrente);
    EXPECT_EQ(Riga(1), (QStringList{QStringLiteral("BRUNO"), QStringLiteral("0")}));

    // Asked again, the document is in use by the other station, who is named.
    Blocco ancora;
    EXPECT_EQ(ancora.Esegui(), ComLock::InUso);
    EXPECT_EQ(ancora.utenteLock, QStringLiteral("BRUNO"));
    EXPECT_EQ(ancora.varie, QStringLiteral("altra cassa"));
    EXPECT_EQ(ancora.statoLock, QStringLiteral("0"));

    // The other way round: this station holds it, the other station's insert meets the key.
    Blocco seconda;
    seconda.numero = 2;
    ASSERT_EQ(seconda.Esegui(), ComLock::Fatto);
    EXPECT_EQ(Riga(2), (QStringList{QStringLiteral("ANNA"), QStringLiteral("0")}));
    try {
        altro.EseguiSql(altraCassa, InsertAltraCassa(2));
        FAIL() << "second lock of the same document accepted";
    } catch (const ErroreRT &e) {
        // This insert bypassed ComLock, so the refusal comes from the table's own key: two rows
        // for one document cannot exist, whatever a station looked up before.
        EXPECT_EQ(e.Numero(), CodiciErrore::ChiaveDuplicata);
    }
}

// --- in use, same user, verify only ----------------------------------------------------------

TEST_P(DocumentoBloccato, StessoUtenteUnoConMessaggioOppureCinque)
{
    Blocco mio;
    mio.numero = 3;
    ASSERT_EQ(mio.Esegui(), ComLock::Fatto);

    // The last line of the message follows the Gestione stored in the row, not the "M" each
    // request carries. "Z" has no text of its own and leaves just "Gestione ".
    const struct {
        QString gestione;
        QString finale;
    } casi[] = {
        {QStringLiteral("M"), QStringLiteral("Gestione Movimenti Interrotti")},
        {QStringLiteral("d"), QStringLiteral("Gestione DDT Interrotti")},
        {QStringLiteral("0"), QStringLiteral("Gestione Evasione Ddt in fattura: Interrotta")},
        {QStringLiteral("Z"), QStringLiteral("Gestione ")},
    };
    for (const auto &c : casi) {
        altro.EseguiSql(altraCassa, QStringLiteral("UPDATE LockGest SET Gestione = '%1' WHERE NumReg = 3").arg(c.gestione));
        Blocco ancora;
        ancora.numero = 3;
        ancora.msg = true;
        ancora.chiave.clear(); // a handle of the caller's own
        QString messaggio;
        // Queued before the call because the box is modal inside Esegui: the timer fires in the
        // box's event loop, reads the text and clicks a button, without which Esegui would not
        // return.
        QTimer::singleShot(0, [&]() {
            auto *box = qobject_cast<frmMsgCom *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            // The text is in the label or in the edit box, whichever of the two is on show.
            messaggio = box->LabMessaggio->isVisible() ? box->LabMessaggio->text() : box->txtMessaggio->toPlainText();
            box->ComEsegui.at(0)->click();
        });
        EXPECT_EQ(ancora.Esegui(), ComLock::InUso);
        EXPECT_EQ(messaggio, QStringLiteral("Movimenti di magazzino (anno: 2024 - Num.: 3) è in uso da:\nANNA\n"
                                            "Impossibile effettuare variazioni\n"
                                            "Se nessuno lo sta usando sbloccare con l'utility: \n") +
                                 c.finale);
        EXPECT_EQ(ancora.gestione, c.gestione);
        EXPECT_FALSE(ancora.chiave.isEmpty());
    }

    Blocco conSoglia;
    conSoglia.numero = 3;
    conSoglia.msg = true; // no message for this user's own lock
    conSoglia.stessoUtente = 1;
    EXPECT_EQ(conSoglia.Esegui(), ComLock::StessoUtente);
    EXPECT_EQ(conSoglia.utenteLock, QStringLiteral("ANNA"));
}

TEST_P(DocumentoBloccato, SoloVerificaNonCreaNienteENonAvvisa)
{
    altro.EseguiSql(altraCassa, InsertAltraCassa(4));
    // When only verifying, Fatto means a lock was found and its user is reported, while
    // NessunBlocco means the document is free: 4 has BRUNO's row, 5 has none.
    const struct {
        long numero;
        short esito;
        QString utente;
    } casi[] = {{4, ComLock::Fatto, QStringLiteral("BRUNO")}, {5, ComLock::NessunBlocco, QString()}};
    for (const auto &c : casi) {
        Blocco verifica;
        verifica.numero = c.numero;
        verifica.soloVerifica = true;
        verifica.blocca = false;
        verifica.msg = true; // a message would hang the test: none is shown
        EXPECT_EQ(verifica.Esegui(), c.esito) << c.numero;
        EXPECT_TRUE(verifica.blocca);
        EXPECT_EQ(verifica.utenteLock, c.utente);
    }
    EXPECT_TRUE(Riga(5).isEmpty());
}

// --- phases and release act on this user's row only -------------------------------------------

TEST_P(DocumentoBloccato, FasiERilascioSoloSullaPropriaRiga)
{
    Blocco mio;
    mio.numero = 6;
    ASSERT_EQ(mio.Esegui(), ComLock::Fatto);
    for (const char *fase : {"S", "B", "3"}) {
        Blocco avanti;
        avanti.blocca = false;
        avanti.stato = QString::fromLatin1(fase);
        // avanti keeps its default numero of 1, yet the row that moves is document 6: the shared
        // Standard handle decides which row, not the number.
        EXPECT_EQ(avanti.Esegui(), ComLock::Fatto);
        EXPECT_EQ(Riga(6), (QStringList{QStringLiteral("ANNA"), QString::fromLatin1(fase)}));
    }
    // A null key stands for the Standard handle, under which document 6 was locked.
    EXPECT_TRUE(ComLock::RilasciaLock(nullptr, false));
    EXPECT_TRUE(Riga(6).isEmpty());
    EXPECT_FALSE(ComLock::RilasciaLock(nullptr, true)); // nothing left: says so

    // A handle that looked up another station's lock: neither the phase nor the release touch it.
    altro.EseguiSql(altraCassa, InsertAltraCassa(7));
    Blocco suo;
    suo.numero = 7;
    suo.chiave.clear();
    ASSERT_EQ(suo.Esegui(), ComLock::InUso);
    Blocco fase;
    fase.blocca = false;
    fase.stato = QStringLiteral("S");
    fase.chiave = suo.chiave;
    EXPECT_EQ(fase.Esegui(), ComLock::AltroErrore);
    QString chiave = suo.chiave;
    EXPECT_FALSE(ComLock::RilasciaLock(&chiave, true));
    // The handle is emptied although nothing was released, so the caller is not left holding it.
    EXPECT_TRUE(chiave.isEmpty());
    EXPECT_EQ(Riga(7), (QStringList{QStringLiteral("BRUNO"), QStringLiteral("0")}));

    // The other station freed it meanwhile and took it again: still not ours.
    Blocco mioOtto;
    mioOtto.numero = 8;
    ASSERT_EQ(mioOtto.Esegui(), ComLock::Fatto);
    // The row is replaced behind this station's handle by one with the same document key and
    // another user. A match on the document alone would now change or delete BRUNO's lock, so the
    // user has to match too.
    altro.EseguiSql(altraCassa, QStringLiteral("DELETE FROM LockGest WHERE NumReg = 8"));
    altro.EseguiSql(altraCassa, InsertAltraCassa(8));
    Blocco faseOtto;
    faseOtto.blocca = false;
    faseOtto.stato = QStringLiteral("S");
    EXPECT_EQ(faseOtto.Esegui(), ComLock::AltroErrore);
    EXPECT_FALSE(ComLock::RilasciaLock(nullptr, true));
    EXPECT_EQ(Riga(8), (QStringList{QStringLiteral("BRUNO"), QStringLiteral("0")}));
}

TEST_P(DocumentoBloccato, ConnessionePersaNonEDocumentoInUso)
{
    if (GetParam() != Backend::PostgreSQL)
        GTEST_SKIP() << "a file database has no connection to lose";
    // Lost inside the work under way: outside one, the connection would simply be opened again.
    d.Db().IniziaTransazione(d.Chiave());
    // Ends the other sessions on this database, this station's among them; pg_backend_pid spares
    // the session that runs the statement.
    altro.EseguiSql(altraCassa, QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                               "WHERE datname = current_database() AND pid <> pg_backend_pid()"),
                    64);
    Blocco dopo;
    dopo.numero = 9;
    // A broken connection must not be reported as InUso, which would name a document as held when
    // nothing is known about it.
    EXPECT_EQ(dopo.Esegui(), ComLock::AltroErrore);
    d.Db().AnnullaTransazione(d.Chiave());
}

// --- yearly numbering ----------------------------------------------------------------------------

TEST_P(DocumentoBloccato, ProssimoNumeroDellAnnoELInserimentoLoReclama)
{
    for (const auto &[anno, numero] : {std::pair{2024, 1}, {2024, 2}, {2024, 7}, {2023, 50}})
        d.Db().EseguiSql(d.Chiave(), QStringLiteral("INSERT INTO MovMagTes (Anno, NumReg) VALUES (%1, %2)").arg(anno).arg(numero));
    // The next number is the year's highest plus one, and gaps are not filled: 1, 2 and 7 in 2024
    // give 8. 2023 goes on from its own 50 to 51, and 2025, with no rows, starts at 1.
    const std::pair<short, long> casi[] = {{2024, 8}, {2023, 51}, {2025, 1}};
    for (auto [anno, atteso] : casi)
        EXPECT_EQ(UtilAggNoMov::ProssimoNumero(anno, QStringLiteral("MovMagTes"), QStringLiteral("numreg")), atteso) << anno;

    // Two stations asking at once get the same number: the first insert claims it, the second
    // meets the key and asks again.
    short anno = 2024;
    const long n = UtilAggNoMov::ProssimoNumero(anno, QStringLiteral("MovMagTes"), QStringLiteral("NumReg"));
    altro.EseguiSql(altraCassa, QStringLiteral("INSERT INTO MovMagTes (Anno, NumReg) VALUES (2024, %1)").arg(n));
    try {
        d.Db().EseguiSql(d.Chiave(), QStringLiteral("INSERT INTO MovMagTes (Anno, NumReg) VALUES (2024, %1)").arg(n));
        FAIL() << "the same number was taken twice";
    } catch (const ErroreRT &e) {
        EXPECT_EQ(e.Numero(), CodiciErrore::ChiaveDuplicata);
    }
    // n was 8 and now belongs to the other station, so asking again gives 9; the failed insert
    // used up nothing.
    EXPECT_EQ(UtilAggNoMov::ProssimoNumero(anno, QStringLiteral("MovMagTes"), QStringLiteral("NumReg")), n + 1);

    // A table argument that holds more than a name has to raise an error instead of giving a
    // number.
    EXPECT_THROW(UtilAggNoMov::ProssimoNumero(anno, QStringLiteral("MovMagTes; DROP TABLE LockGest"),
                                              QStringLiteral("NumReg")),
                 ErroreRT);
}

INSTANTIATE_TEST_SUITE_P(Backends, DocumentoBloccato, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace

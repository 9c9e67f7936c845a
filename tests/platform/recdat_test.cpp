#include "common/Globali.h"
#include "platform/errori/CodiciErrore.h"
#include "contatore/ContatoreIstruzioni.h"
#include "platform/testo/FunzGen.h"
#include "platform/dati/GestDb.h"
#include "platform/dati/RecDat.h"
#include "platform/testo/Variante.h"
#include "common/utilprg.h"
#include "support/TestDb.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

namespace {

using TestSupport::Backend;

// The number of the run-time error the call raises, 0 when it raises none.
long Errore(const std::function<void()> &f)
{
    try {
        f();
    } catch (const ErroreRT &e) {
        return e.Numero() != 0 ? e.Numero() : -1;
    }
    return 0;
}

class DatiTest : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override
    {
        d = std::make_unique<TestDb::Database>(GetParam(), false);
        if (!d->Disponibile())
            GTEST_SKIP() << "no PostgreSQL test server";
        Esegui("CREATE TABLE Testa (Id INTEGER NOT NULL PRIMARY KEY, Codice VARCHAR(10), Data TIMESTAMP, "
               "Importo DOUBLE PRECISION, Valore NUMERIC(19,4), Note VARCHAR(50))");
        Esegui("CREATE TABLE Righe (Id INTEGER NOT NULL, Riga INTEGER NOT NULL, Descr VARCHAR(50), "
               "Qta DOUBLE PRECISION, PRIMARY KEY (Id, Riga))");
        Esegui("CREATE TABLE RigheCopia (Id INTEGER NOT NULL, Riga INTEGER NOT NULL, Descr VARCHAR(50), "
               "Qta DOUBLE PRECISION, Extra VARCHAR(20), PRIMARY KEY (Id, Riga))");
    }
    void Esegui(const QString &sql) { Db().EseguiSql(K(), sql); }
    GestDb &Db() { return d->Db(); }
    const QString &K() const { return d->Chiave(); }
    void Testa(int id, const QString &codice, const QVariant &importo = QVariant(), const QVariant &note = QVariant())
    {
        using FunzGen::LetteraleSql;
        Esegui(QStringLiteral("INSERT INTO Testa (Id, Codice, Data, Importo, Note) VALUES (%1, %2, %3, %4, %5)")
                   .arg(id)
                   .arg(LetteraleSql(codice), LetteraleSql(QDate(2024, 1, id), 7), LetteraleSql(importo, 5),
                        LetteraleSql(note)));
    }
    // One value read afresh through a new recordset.
    QVariant Leggi(const QString &sql, const QString &campo)
    {
        RecDat rd;
        const QString h = rd.Apri(&Db(), K(), "", sql, false, RecDat::Snapshot);
        return rd.Vuoto(h) ? QVariant() : rd.ValoreGrezzo(h, campo);
    }
    std::unique_ptr<TestDb::Database> d;
};

TEST_P(DatiTest, CicloDiVitaDiUnRecordset)
{
    RecDat rd;
    const QString h = rd.Apri(&Db(), K(), "", "SELECT * FROM Testa ORDER BY Id", false, RecDat::Dynaset);
    EXPECT_TRUE(rd.Vuoto(h));
    EXPECT_TRUE(rd.Fine(h));
    EXPECT_TRUE(rd.Inizio(h));
    EXPECT_EQ(rd.NumRec(h), 0);
    // An empty recordset reads empty values, not errors.
    EXPECT_EQ(rd.LeggiCampo(h, "Importo").toDouble(), 0.0);
    EXPECT_EQ(rd.LeggiCampo(h, "codice").toString(), "");

    rd.Nuovo(h);
    EXPECT_EQ(rd.LeggiCampo(h, "Importo").toDouble() + 5, 5.0); // a new row's number reads as 0
    rd.ScriviCampo(h, "Id", 1);
    rd.ScriviCampo(h, "CODICE", "a1");
    rd.ScriviCampo(h, "Data", QDate(2024, 1, 5));
    rd.ScriviCampo(h, "Importo", 12.5);
    rd.ScriviCampo(h, "Valore", QString("1234,5678"));
    rd.Registra(h);
    EXPECT_EQ(rd.NumRec(h), 1);
    EXPECT_TRUE(rd.Fine(h)) << "the current row stays where it was before the add";
    rd.VaiUltimoModificato(h);
    rd.Modifica(h);
    rd.ScriviCampo(h, "Note", "dopo");
    rd.Registra(h);
    rd.Chiudi(h);
    EXPECT_EQ(Errore([&] { rd.NumRec(h); }), 3420);

    Testa(2, "B2", 30.0);
    Testa(3, "c3", 40.0);
    const QString r = rd.Apri(&Db(), K(), "", "SELECT * FROM Testa ORDER BY Id", false, RecDat::Dynaset);
    ASSERT_EQ(rd.NumRec(r), 3);
    EXPECT_EQ(rd.Posizione(r), 0);
    EXPECT_EQ(rd.LeggiCampo(r, "Data").toDate(), QDate(2024, 1, 5));
    EXPECT_EQ(rd.LeggiCampo(r, "Valore").toDouble(), 1234.5678);
    EXPECT_EQ(rd.LeggiCampo(r, "Note").toString(), "dopo");
    rd.Successivo(r);
    EXPECT_TRUE(Variante::IsNull(rd.ValoreGrezzo(r, "Note")));
    EXPECT_EQ(rd.LeggiCampo(r, "Note").toString(), "");
    EXPECT_EQ(rd.LeggiCampo(r, "Note", "predefinito").toString(), "predefinito");
    EXPECT_EQ(rd.LeggiCampo(r, "Testa.Importo").toDouble(), 30.0);
    EXPECT_EQ(Errore([&] { rd.LeggiCampo(r, "Manca"); }), 3265);
    rd.Ultimo(r);
    EXPECT_EQ(rd.Posizione(r), 2);
    rd.Successivo(r);
    EXPECT_TRUE(rd.Fine(r));
    EXPECT_EQ(rd.Posizione(r), -1);
    EXPECT_EQ(Errore([&] { rd.Successivo(r); }), CodiciErrore::NessunRecordCorrente);
    EXPECT_EQ(Errore([&] { rd.LeggiCampo(r, "Id"); }), CodiciErrore::NessunRecordCorrente);
    rd.VaiA(r, 1);
    rd.Precedente(r);
    EXPECT_EQ(rd.LeggiCampo(r, "Id").toInt(), 1);

    rd.TrovaPrimo(r, "Codice = 'b2' AND Importo >= 30");
    EXPECT_FALSE(rd.NonTrovato(r));
    EXPECT_EQ(rd.LeggiCampo(r, "Id").toInt(), 2);
    rd.TrovaPrimo(r, "Data = " + FunzGen::LetteraleSql(QString("03/01/2024"), 7));
    EXPECT_EQ(rd.LeggiCampo(r, "Id").toInt(), 3);
    rd.TrovaPrimo(r, "Importo > 100 OR Note IS NOT NULL AND Codice LIKE 'x%'");
    EXPECT_TRUE(rd.NonTrovato(r));

    // A deleted row's successor takes its place: the next move lands on it.
    rd.VaiA(r, 1);
    rd.Elimina(r);
    EXPECT_EQ(rd.NumRec(r), 2);
    rd.Successivo(r);
    EXPECT_EQ(rd.LeggiCampo(r, "Id").toInt(), 3);
    EXPECT_FALSE(Leggi("SELECT Id FROM Testa WHERE Id = 2", "Id").isValid());

    // A bookmark brings back its row.
    RecordsetMotore m = rd.RecordsetDao(r);
    const QVariant segno = m.Bookmark();
    rd.Primo(r);
    m.SetBookmark(segno);
    EXPECT_EQ(rd.LeggiCampo(r, "Id").toInt(), 3);
    EXPECT_EQ(m.AbsolutePosition(), 1);
    EXPECT_EQ(FunzGen::DimensioneCampo(m, "Codice"), 10);
    EXPECT_EQ(rd.CampoDao(r, "Data").Type, TipoCampo::Data);

    // A read-only recordset refuses every write.
    const QString s = rd.Apri(&Db(), K(), "", "SELECT * FROM Testa", false, RecDat::Snapshot);
    EXPECT_EQ(Errore([&] { rd.Modifica(s); }), 3027);
    EXPECT_EQ(Errore([&] { rd.Nuovo(s); }), 3027);
    EXPECT_EQ(Errore([&] { rd.Elimina(s); }), 3027);
    EXPECT_EQ(Errore([&] { rd.ScriviCampo(s, "Note", "x"); }), 3020);
}

// A handle is found however it is spelled (case, spaces around it), and a field however the
// query names it: plainly, with its table, through the table's alias. HaCampo answers as the
// engine view's EsisteCampo does, and false once the handle is closed.
TEST_P(DatiTest, ManigliaECampiTrovatiComeLiScriveIlChiamante)
{
    RecDat rd;
    const QString h = rd.Apri(&Db(), K(), "Righe Di Prova", "SELECT t.Id, t.Codice, t.Importo * 2 AS Doppio FROM Testa t",
                              false, RecDat::Dynaset);
    const QString maniglie[] = {h, h.toLower(), h.toUpper(), "  " + h + " "};
    const struct {
        const char *campo;
        bool esiste;
    } campi[] = {{"Codice", true}, {"codice", true}, {"t.Codice", true}, {"Testa.Codice", true},
                 {"Doppio", true}, {"Importo", false}, {"Manca", false}};
    for (const QString &m : maniglie) {
        SCOPED_TRACE(m.toStdString());
        EXPECT_TRUE(rd.Aperto(m));
        for (const auto &c : campi) {
            EXPECT_EQ(rd.HaCampo(m, c.campo), c.esiste) << c.campo;
            EXPECT_EQ(rd.RecordsetDao(m).EsisteCampo(c.campo), c.esiste) << c.campo;
        }
    }
    EXPECT_FALSE(rd.Aperto("altra"));
    EXPECT_FALSE(rd.HaCampo("altra", "Codice"));
    rd.Chiudi(h);
    for (const QString &m : maniglie) {
        EXPECT_FALSE(rd.Aperto(m));
        EXPECT_FALSE(rd.HaCampo(m, "Codice"));
    }
}

TEST_P(DatiTest, ScrittureAttraversoUnJoinVannoAllaTabellaDellaColonna)
{
    Testa(1, "A", 10.0, "prima");
    Testa(2, "B", 20.0, "seconda");
    Esegui("INSERT INTO Righe (Id, Riga, Descr, Qta) VALUES (1, 1, 'uno', 1)");
    Esegui("INSERT INTO Righe (Id, Riga, Descr, Qta) VALUES (1, 2, 'due', 2)");
    RecDat rd;
    const QString h = rd.Apri(&Db(), K(), "",
                              "SELECT Righe.*, Testa.Codice, Testa.Note FROM Righe INNER JOIN Testa ON Testa.Id = Righe.Id "
                              "ORDER BY Righe.Riga",
                              false, RecDat::Dynaset);
    ASSERT_EQ(rd.NumRec(h), 2);
    // Testa's key is not asked for: the manager finds it on its own, without showing it.
    EXPECT_EQ(rd.Campi(h).size(), 6);
    rd.Successivo(h);
    EXPECT_EQ(rd.LeggiCampo(h, "righe.DESCR").toString(), "due");
    rd.Modifica(h);
    rd.ScriviCampo(h, "Qta", 7.25);
    rd.ScriviCampo(h, "Testa.Note", "cambiata");
    rd.Registra(h);
    EXPECT_EQ(rd.LeggiCampo(h, "Note").toString(), "cambiata");
    EXPECT_EQ(Leggi("SELECT Qta FROM Righe WHERE Id = 1 AND Riga = 2", "Qta").toDouble(), 7.25);
    EXPECT_EQ(Leggi("SELECT Qta FROM Righe WHERE Id = 1 AND Riga = 1", "Qta").toDouble(), 1.0);
    EXPECT_EQ(Leggi("SELECT Note FROM Testa WHERE Id = 1", "Note").toString(), "cambiata");
    EXPECT_EQ(Leggi("SELECT Note FROM Testa WHERE Id = 2", "Note").toString(), "seconda");

    // Self-join through aliases: each alias names its own copy of the columns.
    const QString a = rd.Apri(&Db(), K(), "",
                              "SELECT T1.Codice, T2.Codice, T1.Id FROM Testa AS T1 INNER JOIN Testa AS T2 "
                              "ON T2.Id = T1.Id + 1",
                              false, RecDat::Snapshot);
    ASSERT_EQ(rd.NumRec(a), 1);
    EXPECT_EQ(rd.LeggiCampo(a, "T1.Codice").toString(), "A");
    EXPECT_EQ(rd.LeggiCampo(a, "T2.Codice").toString(), "B");

    // Computed columns: Null sum reads 0 when asked as a double, never Null.
    const QString s = rd.Apri(&Db(), K(), "", "SELECT sum(Qta) AS Tot, count(*) AS Quanti FROM Righe WHERE Id = 9", false,
                              RecDat::Snapshot);
    EXPECT_EQ(rd.LeggiCampo(s, "Tot", QVariant(), TipoCampo::Doppio).toDouble(), 0.0);
    EXPECT_EQ(rd.LeggiCampo(s, "quanti").toInt(), 0);
    EXPECT_EQ(Errore([&] {
                  rd.Apri(&Db(), K(), "", "SELECT sum(Qta) AS Tot FROM Righe", false, RecDat::Dynaset);
                  rd.Modifica(rd.Apri(&Db(), K(), "x", "SELECT sum(Qta) AS Tot FROM Righe", false, RecDat::Dynaset));
                  rd.ScriviCampo("x", "Tot", 1);
              }),
              3164);
}

TEST_P(DatiTest, CopiaRigaECopiaRighe)
{
    Esegui("INSERT INTO Righe (Id, Riga, Descr, Qta) VALUES (1, 1, 'uno', 1.5)");
    Esegui("INSERT INTO Righe (Id, Riga, Descr, Qta) VALUES (1, 2, NULL, 2)");
    RecDat rd;
    const QString src = rd.Apri(&Db(), K(), "", "SELECT * FROM Righe ORDER BY Riga", false, RecDat::Snapshot);
    const QString dst = rd.Apri(&Db(), K(), "", "SELECT * FROM RigheCopia WHERE Id = 1", false, RecDat::Dynaset);
    EXPECT_EQ(rd.CopiaRiga(src, dst, true, false, true), 0);
    // The copy is left open: the caller sets more columns and saves.
    rd.ScriviCampo(dst, "Extra", "aggiunto");
    rd.Registra(dst);
    EXPECT_EQ(Leggi("SELECT * FROM RigheCopia WHERE Riga = 1", "Descr").toString(), "uno");
    EXPECT_EQ(Leggi("SELECT * FROM RigheCopia WHERE Riga = 1", "Qta").toDouble(), 1.5);
    EXPECT_EQ(Leggi("SELECT * FROM RigheCopia WHERE Riga = 1", "Extra").toString(), "aggiunto");

    // Without a current source row the copy answers an error code instead of raising.
    rd.Ultimo(src);
    rd.Successivo(src);
    EXPECT_EQ(rd.CopiaRiga(src, dst, true, false, false), CodiciErrore::NessunRecordCorrente);
    rd.AnnullaMod(dst);

    // All rows; the one already there makes the first copy fail with the duplicate key.
    EXPECT_EQ(rd.CopiaRighe(src, dst, true, true, true), CodiciErrore::ChiaveDuplicata);
    Esegui("DELETE FROM RigheCopia");
    EXPECT_EQ(rd.CopiaRighe(src, dst, true, true, true), 0);
    EXPECT_EQ(Leggi("SELECT count(*) AS N FROM RigheCopia", "N").toInt(), 2);
    EXPECT_TRUE(Variante::IsNull(Leggi("SELECT Descr FROM RigheCopia WHERE Riga = 2", "Descr")));
}

TEST_P(DatiTest, ChiaveDuplicataDa3022)
{
    Testa(1, "A");
    RecDat rd;
    const QString h = rd.Apri(&Db(), K(), "", "SELECT * FROM Testa", false, RecDat::Dynaset);
    rd.Nuovo(h);
    rd.ScriviCampo(h, "Id", 1);
    EXPECT_EQ(Errore([&] { rd.Registra(h); }), CodiciErrore::ChiaveDuplicata);
    EXPECT_EQ(Errore([&] { Testa(1, "B"); }), CodiciErrore::ChiaveDuplicata);
    EXPECT_EQ(Errore([&] { Esegui("SELECT * FROM TabellaCheNonCe"); }), 3078);
}

// Recordsets of one column layout opened one after another on other rows: every save still
// finds its own row by its own key and values, and still notices a row changed or deleted by
// another statement since it was read; the values the engine stores come back into the row.
TEST_P(DatiTest, SalvataggiRipetutiSulloStessoSchemaDiColonne)
{
    enum Intanto { Niente, Cambiata, Eliminata };
    struct Caso {
        int id;
        Intanto intanto;
        long errore;
    };
    const Caso casi[] = {{1, Niente, 0}, {2, Cambiata, CodiciErrore::DatiCambiati}, {3, Niente, 0},
                         {4, Eliminata, 3167}, {2, Niente, 0}, {5, Cambiata, CodiciErrore::DatiCambiati},
                         {5, Niente, 0}};
    for (int id = 1; id <= 5; ++id)
        Testa(id, QStringLiteral("C%1").arg(id), id * 1.5, "prima");
    RecDat rd;
    int giro = 0;
    for (const Caso &c : casi) {
        SCOPED_TRACE(giro);
        ++giro;
        const QString dove = " WHERE Id = " + QString::number(c.id);
        const QString h = rd.Apri(&Db(), K(), "", "SELECT * FROM Testa" + dove, false, RecDat::Dynaset);
        ASSERT_EQ(rd.NumRec(h), 1);
        rd.Modifica(h);
        rd.ScriviCampo(h, "Note", QStringLiteral("giro %1").arg(giro));
        if (c.intanto == Cambiata)
            Esegui("UPDATE Testa SET Importo = Importo + 1" + dove);
        else if (c.intanto == Eliminata)
            Esegui("DELETE FROM Testa" + dove);
        EXPECT_EQ(Errore([&] { rd.Registra(h); }), c.errore);
        if (c.errore == 0) {
            EXPECT_EQ(rd.LeggiCampo(h, "Note").toString(), QStringLiteral("giro %1").arg(giro));
            EXPECT_EQ(rd.LeggiCampo(h, "Codice").toString(), QStringLiteral("C%1").arg(c.id));
            EXPECT_EQ(Leggi("SELECT Note FROM Testa" + dove, "Note").toString(), QStringLiteral("giro %1").arg(giro));
        }
        rd.Chiudi(h);
    }
    EXPECT_EQ(Leggi("SELECT COUNT(*) AS N FROM Testa WHERE Note = 'prima'", "N").toInt(), 0);
    EXPECT_EQ(Leggi("SELECT COUNT(*) AS N FROM Testa", "N").toInt(), 4);
}

TEST_P(DatiTest, DueStazioniSullaStessaRiga)
{
    Testa(1, "A", 10.0);
    GestDb altra;
    const QString k2 = d->Apri(altra);
    RecDat a, b;
    const QString ha = a.Apri(&Db(), K(), "", "SELECT * FROM Testa WHERE Id = 1", false, RecDat::Dynaset);
    const QString hb = b.Apri(&altra, k2, "", "SELECT * FROM Testa WHERE Id = 1", false, RecDat::Dynaset);
    a.Modifica(ha);
    b.Modifica(hb);
    a.ScriviCampo(ha, "Importo", 11.0);
    a.Registra(ha);
    b.ScriviCampo(hb, "Importo", 12.0);
    EXPECT_EQ(Errore([&] { b.Registra(hb); }), CodiciErrore::DatiCambiati);
    EXPECT_EQ(Leggi("SELECT Importo FROM Testa WHERE Id = 1", "Importo").toDouble(), 11.0);
    // Read again, the second station saves.
    b.ApriTab(hb, "SELECT * FROM Testa WHERE Id = 1");
    b.Modifica(hb);
    b.ScriviCampo(hb, "Importo", 12.0);
    b.Registra(hb);
    EXPECT_EQ(Leggi("SELECT Importo FROM Testa WHERE Id = 1", "Importo").toDouble(), 12.0);

    // A row another station holds in its transaction: 3260 after the wait, never a hang.
    Db().IniziaTransazione(K());
    Esegui("UPDATE Testa SET Importo = 13 WHERE Id = 1");
    b.ApriTab(hb, "SELECT * FROM Testa WHERE Id = 1");
    b.Modifica(hb);
    b.ScriviCampo(hb, "Note", "bloccata");
    EXPECT_EQ(Errore([&] { b.Registra(hb); }), CodiciErrore::RecordBloccato);
    Db().ConfermaTransazione(K());
}

// A code that another station changed in case alone is still the same code to the "unchanged
// since read" test, which codes pass without regard to case: the edit is saved, and the row then
// shows the code as the table holds it.
TEST_P(DatiTest, UnCodiceCambiatoSoloNelleMaiuscoleSiVedeComeSalvato)
{
    const bool pg = GetParam() == Backend::PostgreSQL;
    if (pg)
        Esegui("CREATE EXTENSION IF NOT EXISTS citext");
    Esegui(QStringLiteral("CREATE TABLE Codici (Id INTEGER NOT NULL PRIMARY KEY, Codice %1, Qta DOUBLE PRECISION)")
               .arg(pg ? QStringLiteral("CITEXT") : QStringLiteral("VARCHAR(10) COLLATE NOCASE")));
    Esegui("INSERT INTO Codici (Id, Codice, Qta) VALUES (1, 'abc', 1)");
    GestDb altra;
    const QString k2 = d->Apri(altra);
    RecDat rd;
    const QString h = rd.Apri(&Db(), K(), "", "SELECT * FROM Codici WHERE Id = 1", false, RecDat::Dynaset);
    altra.EseguiSql(k2, "UPDATE Codici SET Codice = 'ABC' WHERE Id = 1");
    rd.Modifica(h);
    rd.ScriviCampo(h, "Qta", 2.0);
    rd.Registra(h);
    EXPECT_EQ(rd.LeggiCampo(h, "Codice").toString(), QStringLiteral("ABC"));
    EXPECT_EQ(rd.LeggiCampo(h, "Qta").toDouble(), 2.0);
    EXPECT_EQ(Leggi("SELECT Qta FROM Codici WHERE Id = 1", "Qta").toDouble(), 2.0);
}

// An edit of a row read inside the write transaction under lock (SQLite: any read inside the
// transaction; PostgreSQL: FOR UPDATE), with nothing written to its table by the connection
// since, is saved by its key alone: a change the lock rules out for everyone else, made here
// behind the connection's back, is then not looked for. Anything else keeps the whole
// "unchanged since read" test and a change is caught.
TEST_P(DatiTest, SoloLaChiaveSeLaRigaLettaSottoBloccoNonPuoEssereCambiata)
{
    const bool pg = GetParam() == Backend::PostgreSQL;
    enum Cambio {
        Nascosto,          // on the connection, behind its back (what the lock rules out for others)
        AltraTabella,      // another table written through the connection, then Nascosto
        AltraRiga,         // another row of the table written through the connection, then Nascosto
        AltroRecordset,    // the row changed by another recordset of the connection
        AltraConnessione,  // the row changed by another connection
        SalvataggioAnnullato, // changed in a save point, read, the save point rolled back
        NuovaTransazione,  // the transaction committed and another begun, then Nascosto
    };
    struct Caso {
        const char *nome;
        bool transazione;
        bool perAggiornare; // FOR UPDATE on PostgreSQL
        Cambio cambio;
        bool soloChiave;
        bool soloPostgreSql;
    };
    const Caso casi[] = {
        {"letta sotto blocco", true, true, Nascosto, true, false},
        {"scritta un'altra tabella", true, true, AltraTabella, true, false},
        {"scritta un'altra riga della tabella", true, true, AltraRiga, false, false},
        {"cambiata da un altro recordset", true, true, AltroRecordset, false, false},
        {"fuori transazione, un'altra connessione", false, false, AltraConnessione, false, false},
        {"fuori transazione", false, true, Nascosto, false, false},
        {"letta senza FOR UPDATE", true, false, AltraConnessione, false, true},
        {"letta dopo un cambio annullato", true, true, SalvataggioAnnullato, false, false},
        {"transazione nuova dalla lettura", true, true, NuovaTransazione, false, false},
    };
    Esegui("CREATE TABLE Altra (Id INTEGER NOT NULL PRIMARY KEY, N INTEGER)");
    Esegui("INSERT INTO Altra (Id, N) VALUES (1, 0)");
    GestDb altra;
    const QString k2 = d->Apri(altra);
    int id = 0;
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        if (c.soloPostgreSql && !pg)
            continue;
        ++id;
        Testa(id, "A", 10.0);
        Testa(id + 100, "B", 1.0);
        const QString dove = QStringLiteral(" WHERE Id = %1").arg(id);
        const auto dietro = [&] {
            QSqlQuery q(Db().Connessione(K()));
            ASSERT_TRUE(q.exec("UPDATE Testa SET Codice = 'Z'" + dove));
        };
        RecDat rd, altro;
        if (c.transazione)
            Db().IniziaTransazione(K());
        if (c.cambio == SalvataggioAnnullato) {
            Db().IniziaTransazione(K());
            const QString h = altro.Apri(&Db(), K(), "", "SELECT * FROM Testa" + dove, false, RecDat::Dynaset);
            altro.Modifica(h);
            altro.ScriviCampo(h, "Codice", "X");
            altro.Registra(h);
        }
        const QString sql = "SELECT * FROM Testa" + dove + (pg && c.perAggiornare ? " FOR UPDATE" : "");
        const QString h = rd.Apri(&Db(), K(), "", sql, false, RecDat::Dynaset);
        switch (c.cambio) {
        case Nascosto:
            dietro();
            break;
        case AltraTabella:
            Esegui("UPDATE Altra SET N = N + 1 WHERE Id = 1");
            dietro();
            break;
        case AltraRiga:
            Esegui(QStringLiteral("UPDATE Testa SET Importo = 2 WHERE Id = %1").arg(id + 100));
            dietro();
            break;
        case AltroRecordset: {
            const QString a = altro.Apri(&Db(), K(), "", "SELECT * FROM Testa" + dove, false, RecDat::Dynaset);
            altro.Modifica(a);
            altro.ScriviCampo(a, "Codice", "Y");
            altro.Registra(a);
            break;
        }
        case AltraConnessione:
            altra.EseguiSql(k2, "UPDATE Testa SET Codice = 'W'" + dove);
            break;
        case SalvataggioAnnullato:
            Db().AnnullaTransazione(K());
            break;
        case NuovaTransazione:
            Db().ConfermaTransazione(K());
            Db().IniziaTransazione(K());
            dietro();
            break;
        }
        rd.Modifica(h);
        rd.ScriviCampo(h, "Importo", 20.0);
        const long errore = Errore([&] { rd.Registra(h); });
        if (c.transazione)
            Db().ConfermaTransazione(K());
        EXPECT_EQ(errore, c.soloChiave ? 0 : CodiciErrore::DatiCambiati);
        EXPECT_EQ(Leggi("SELECT Importo FROM Testa" + dove, "Importo").toDouble(), c.soloChiave ? 20.0 : 10.0);
        if (c.soloChiave) {
            EXPECT_EQ(Leggi("SELECT Codice FROM Testa" + dove, "Codice").toString(), "Z");
            // The recordset holds what was saved, as a fresh read gives it.
            const QVariant salvato = rd.ValoreGrezzo(h, "Importo");
            const QVariant fresco = Leggi("SELECT Importo FROM Testa" + dove, "Importo");
            EXPECT_EQ(salvato, fresco);
            EXPECT_EQ(rd.ValoreGrezzo(h, "Data"), Leggi("SELECT Data FROM Testa" + dove, "Data"));
            EXPECT_EQ(rd.ValoreGrezzo(h, "Id").toInt(), id);
        }
    }
}

// A row added through a recordset reads back, however the caller reaches it, as the table holds
// it: the engine's generated key and the columns' defaults filled in, each value of the type a
// fresh read gives.
TEST_P(DatiTest, LaRigaAggiuntaSiLeggeComeLaTabellaLaTiene)
{
    const bool pg = GetParam() == Backend::PostgreSQL;
    Esegui(QStringLiteral("CREATE TABLE Gen (Id %1 PRIMARY KEY, Codice VARCHAR(10), Qta DOUBLE PRECISION DEFAULT 5, "
                          "Note VARCHAR(20) DEFAULT 'nuova', Data TIMESTAMP)")
               .arg(pg ? "SERIAL" : "INTEGER"));
    Esegui("CREATE TABLE GenCopia (Id INTEGER NOT NULL PRIMARY KEY, Codice VARCHAR(10), Qta DOUBLE PRECISION, "
           "Note VARCHAR(20))");
    enum Lettura { UltimoModificato, Grezzo, InPosizione, Trova, DopoUnaModifica, Copia };
    struct Caso {
        const char *nome;
        Lettura lettura;
        bool chiaveScritta;
        bool inTransazione;
        bool intere = false; // the manager takes new rows whole with their addition
    };
    const Caso casi[] = {
        {"ultima modificata", UltimoModificato, false, false},
        {"valori grezzi", Grezzo, false, false},
        {"per posizione", InPosizione, false, false},
        {"trovata per codice", Trova, false, false},
        {"modificata e riletta", DopoUnaModifica, false, false},
        {"copiata in un'altra tabella", Copia, false, false},
        {"chiave scritta", UltimoModificato, true, false},
        {"dentro una transazione", UltimoModificato, false, true},
        {"modificata dentro una transazione", DopoUnaModifica, false, true},
        {"intera con l'aggiunta", UltimoModificato, false, false, true},
        {"intera con l'aggiunta, per posizione", InPosizione, false, false, true},
        {"intera con l'aggiunta, modificata", DopoUnaModifica, false, true, true},
    };
    int n = 0;
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        const QString codice = QStringLiteral("C%1").arg(++n);
        RecDat rd;
        rd.RileggiAggiunteSubito(c.intere);
        const QString h = rd.Apri(&Db(), K(), "", "SELECT * FROM Gen WHERE Id < 0", false, RecDat::Dynaset);
        if (c.inTransazione)
            Db().IniziaTransazione(K());
        rd.Nuovo(h);
        if (c.chiaveScritta)
            rd.ScriviCampo(h, "Id", 1000 + n);
        rd.ScriviCampo(h, "Codice", codice);
        rd.ScriviCampo(h, "Data", QDateTime(QDate(2024, 5, n), QTime(10, 30)));
        rd.Registra(h);
        // Taken whole, the new row is read from what its addition returned: no read by its key.
        ContatoreIstruzioni contatore(Db().Connessione(K()));
        QHash<QString, QVariant> letti;
        const QStringList campi{"Id", "Codice", "Qta", "Note", "Data"};
        const auto leggiCorrente = [&](bool grezzo) {
            for (const QString &f : campi)
                letti[f] = grezzo ? rd.ValoreGrezzo(h, f) : rd.LeggiCampo(h, f);
        };
        switch (c.lettura) {
        case UltimoModificato:
            rd.VaiUltimoModificato(h);
            leggiCorrente(false);
            break;
        case Grezzo:
            rd.VaiUltimoModificato(h);
            leggiCorrente(true);
            break;
        case InPosizione:
            for (const QString &f : campi)
                letti[f] = rd.LeggiCampoIn(h, rd.NumRec(h) - 1, f);
            break;
        case Trova:
            rd.TrovaPrimo(h, "Codice = '" + codice + "' AND Qta = 5");
            ASSERT_FALSE(rd.NonTrovato(h));
            leggiCorrente(false);
            break;
        case DopoUnaModifica:
            rd.VaiUltimoModificato(h);
            rd.Modifica(h);
            rd.ScriviCampo(h, "Codice", codice + "m");
            rd.Registra(h);
            leggiCorrente(false);
            letti["Codice"] = codice; // compared below with the row before the edit
            break;
        case Copia: {
            rd.VaiUltimoModificato(h);
            const QString k = rd.Apri(&Db(), K(), "", "SELECT * FROM GenCopia WHERE Id < 0", false, RecDat::Dynaset);
            ASSERT_EQ(rd.CopiaRiga(h, k, true, true), 0);
            rd.VaiUltimoModificato(k);
            for (const QString &f : campi)
                letti[f] = f == "Data" ? rd.LeggiCampo(h, f) : rd.LeggiCampo(k, f);
            break;
        }
        }
        if (contatore.Attivo() && c.lettura != Copia) {
            if (!pg) {
                bool riletta = false;
                for (const QString &t : contatore.Testi())
                    riletta = riletta || t.contains(QLatin1String("FROM Gen WHERE"), Qt::CaseInsensitive);
                EXPECT_EQ(riletta, !c.intere);
            } else if (c.lettura != DopoUnaModifica) {
                // The server's trace names kept statements only by their handle: reading alone
                // sends nothing at all when the row came whole.
                EXPECT_EQ(contatore.Istruzioni() == 0, c.intere);
            }
        }
        if (c.inTransazione)
            Db().ConfermaTransazione(K());
        const QString filtro = c.lettura == DopoUnaModifica ? codice + "m" : codice;
        const QString sql = "SELECT * FROM Gen WHERE Codice = '" + filtro + "'";
        RecDat fresco;
        const QString f = fresco.Apri(&Db(), K(), "", sql, true, RecDat::Snapshot);
        ASSERT_FALSE(fresco.Vuoto(f));
        for (const QString &campo : campi) {
            QVariant atteso = c.lettura == Grezzo ? fresco.ValoreGrezzo(f, campo) : fresco.LeggiCampo(f, campo);
            if (campo == "Codice")
                atteso = codice;
            // (An edit's own RETURNING gives SQLite's values before the column's affinity: an
            // integer default of a REAL column comes back as an integer there.)
            if (c.lettura != DopoUnaModifica && !(c.intere && !pg))
                EXPECT_EQ(letti[campo].metaType(), atteso.metaType()) << campo.toStdString();
            EXPECT_EQ(letti[campo], atteso) << campo.toStdString() << ": " << letti[campo].toString().toStdString();
        }
        EXPECT_EQ(letti["Qta"].toDouble(), 5.0);
        EXPECT_EQ(letti["Note"].toString(), "nuova");
        if (c.chiaveScritta)
            EXPECT_EQ(letti["Id"].toInt(), 1000 + n);
        else
            EXPECT_GT(letti["Id"].toInt(), 0);
    }
}

// A manager that takes its new rows whole holds, after the addition, exactly what a fresh read
// of its own layout gives, whatever part of the table the layout shows and in whatever order:
// a key the layout leaves out (added by the manager), a computed column, a join. The addition
// is its one statement, and the row is not read again by its key.
TEST_P(DatiTest, LaRigaPresaInteraSiLeggeComeLaSuaDisposizione)
{
    const bool pg = GetParam() == Backend::PostgreSQL;
    Esegui(QStringLiteral("CREATE TABLE Gen (Id %1 PRIMARY KEY, Codice VARCHAR(10), Qta DOUBLE PRECISION DEFAULT 5, "
                          "Note VARCHAR(20) DEFAULT 'nuova', Data TIMESTAMP, Colli INTEGER DEFAULT 0, Extra TEXT)")
               .arg(pg ? "SERIAL" : "INTEGER"));
    Esegui("CREATE TABLE Tipi (Codice VARCHAR(10) NOT NULL PRIMARY KEY, Descr VARCHAR(20))");
    // Every code the cases write has its type, so that a joined column has something to show.
    for (int n = 1; n <= 7; ++n)
        for (int volta = 0; volta < 2; ++volta)
            Esegui(QStringLiteral("INSERT INTO Tipi (Codice, Descr) VALUES ('K%1%2', 'tipo %1 %2')").arg(n).arg(volta));
    struct Caso {
        const char *nome;
        const char *colonne; // the layout's select list
        const char *da;      // its FROM
        QStringList campi;   // the fields compared
        int istruzioni;      // statements per addition (SQLite)
    };
    // A layout showing only its table's columns takes the row back with the addition itself;
    // one that shows more (a computed, renamed or joined column) reads the row again through
    // its own statement, so that the grid shows what a new open would.
    const Caso casi[] = {
        {"ogni colonna", "*", "Gen", {"Id", "Codice", "Qta", "Note", "Data", "Colli", "Extra"}, 1},
        {"alcune colonne", "Id, Qta, Codice", "Gen", {"Id", "Qta", "Codice"}, 1},
        {"in un altro ordine", "Codice, Qta, Id, Colli", "Gen", {"Codice", "Qta", "Id", "Colli"}, 1},
        {"senza la chiave", "Codice, Note, Colli", "Gen", {"Codice", "Note", "Colli"}, 1},
        {"con una colonna calcolata", "Gen.Id, Gen.Codice, Gen.Qta, Gen.Qta * 2 AS Doppia, Gen.Note", "Gen",
         {"Id", "Codice", "Qta", "Doppia", "Note"}, 2},
        {"con un'altra tabella", "Gen.Id, Gen.Codice, Tipi.Descr, Gen.Qta, Gen.Data",
         "Gen LEFT JOIN Tipi ON Gen.Codice = Tipi.Codice", {"Id", "Codice", "Descr", "Qta", "Data"}, 2},
        {"con una colonna di un'altra tabella rinominata",
         "Gen.Id, Gen.Codice, Tipi.Descr AS DescrTipo, Gen.Qta, Gen.Qta AS Quantita",
         "Gen LEFT JOIN Tipi ON Gen.Codice = Tipi.Codice", {"Id", "Codice", "DescrTipo", "Qta", "Quantita"}, 2},
    };
    int n = 0;
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        const QString codice = QStringLiteral("K%1").arg(++n);
        const QString disposizione = QStringLiteral("SELECT %1 FROM %2").arg(QLatin1String(c.colonne), QLatin1String(c.da));
        RecDat rd;
        rd.RileggiAggiunteSubito(true);
        const QString h = rd.Apri(&Db(), K(), "", disposizione + " WHERE Gen.Codice = 'nessuno'", false, RecDat::Dynaset);
        // Twice: the second addition runs the statement kept from the first.
        for (int volta = 0; volta < 2; ++volta) {
            SCOPED_TRACE(volta);
            const QString questo = codice + QString::number(volta);
            ContatoreIstruzioni contatore(Db().Connessione(K()));
            rd.Nuovo(h);
            rd.ScriviCampo(h, "Codice", questo);
            if (QString::fromLatin1(c.colonne).contains("Data") || QLatin1String(c.colonne) == QLatin1String("*"))
                rd.ScriviCampo(h, "Data", QDateTime(QDate(2024, 6, n), QTime(9, 15)));
            rd.Registra(h);
            QHash<QString, QVariant> grezzi, letti;
            rd.VaiUltimoModificato(h);
            for (const QString &f : c.campi) {
                grezzi[f] = rd.ValoreGrezzo(h, f);
                letti[f] = rd.LeggiCampoIn(h, rd.Posizione(h), f);
            }
            if (contatore.Attivo() && !pg) {
                EXPECT_EQ(contatore.Istruzioni(), c.istruzioni) << contatore.Testi().join(" | ").toStdString();
            }
            RecDat fresco;
            const QString f = fresco.Apri(&Db(), K(), "", disposizione + " WHERE Gen.Codice = '" + questo + "'", true,
                                          RecDat::Snapshot);
            ASSERT_FALSE(fresco.Vuoto(f));
            for (const QString &campo : c.campi) {
                const QVariant atteso = fresco.ValoreGrezzo(f, campo);
                EXPECT_EQ(grezzi[campo], atteso) << campo.toStdString() << ": " << grezzi[campo].toString().toStdString();
                EXPECT_EQ(letti[campo], fresco.LeggiCampo(f, campo)) << campo.toStdString();
                if (pg) {
                    EXPECT_EQ(grezzi[campo].metaType(), atteso.metaType()) << campo.toStdString();
                }
            }
            EXPECT_EQ(grezzi["Codice"].toString(), questo);
            if (c.campi.contains("Note")) {
                EXPECT_EQ(grezzi["Note"].toString(), "nuova");
            }
            if (c.campi.contains("Colli")) {
                EXPECT_EQ(grezzi["Colli"].toInt(), 0);
            }
            if (c.campi.contains("Id")) {
                EXPECT_GT(grezzi["Id"].toInt(), 0);
            }
            for (const char *mostrata : {"Descr", "DescrTipo"})
                if (c.campi.contains(mostrata)) {
                    EXPECT_EQ(grezzi[mostrata].toString(), QStringLiteral("tipo %1 %2").arg(n).arg(volta));
                }
            // The row as added can be changed at once: what it holds is what the table holds,
            // and what the layout shows beside it follows the change.
            rd.Modifica(h);
            rd.ScriviCampo(h, "Codice", questo + "m");
            if (rd.HaCampo(h, "Qta"))
                rd.ScriviCampo(h, "Qta", 4.5);
            EXPECT_EQ(Errore([&] { rd.Registra(h); }), 0);
            EXPECT_EQ(rd.LeggiCampo(h, "Codice").toString(), questo + "m");
            const QString cambiata = fresco.Apri(&Db(), K(), "", disposizione + " WHERE Gen.Codice = '" + questo + "m'",
                                                 true, RecDat::Snapshot);
            ASSERT_FALSE(fresco.Vuoto(cambiata));
            for (const QString &campo : c.campi)
                EXPECT_EQ(rd.LeggiCampo(h, campo), fresco.LeggiCampo(cambiata, campo)) << "dopo la modifica: "
                                                                                        << campo.toStdString();
        }
    }
}

// Numbers in every written form, saved into numeric columns and edited again: each save binds
// or spells the value so that the stored number is the one written, and the next edit still
// finds the row unchanged since it was read (its values read back in the same forms).
TEST_P(DatiTest, NumeriInOgniFormaSalvatiERiletti)
{
    struct Caso {
        QVariant scritto;
        double atteso;
    };
    const Caso casi[] = {{QVariant(5), 5},          {QVariant(-7), -7},         {QVariant(0.1), 0.1},
                         {QVariant(1e-9), 1e-9},    {QVariant(-2.5e12), -2.5e12}, {QVariant(123456.789), 123456.789},
                         {QStringLiteral("42"), 42}, {QStringLiteral("-0.5"), -0.5}, {QStringLiteral("3.25"), 3.25},
                         {QVariant(1e21), 1e21},    {QVariant(-1e-300), -1e-300}};
    RecDat rd;
    int id = 0;
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.scritto.toString().toStdString());
        ++id;
        const QString h = rd.Apri(&Db(), K(), "", "SELECT * FROM Testa WHERE Id = " + QString::number(id));
        rd.Nuovo(h);
        rd.ScriviCampo(h, "Id", id);
        rd.ScriviCampo(h, "Importo", c.scritto);
        rd.ScriviCampo(h, "Note", "n");
        rd.Registra(h);
        rd.Rileggi(h);
        ASSERT_EQ(rd.NumRec(h), 1);
        EXPECT_DOUBLE_EQ(rd.LeggiCampo(h, "Importo").toDouble(), c.atteso);
        for (const char *nota : {"a", "b"}) {
            rd.Modifica(h);
            rd.ScriviCampo(h, "Note", QString::fromLatin1(nota));
            rd.Registra(h);
        }
        EXPECT_EQ(Leggi("SELECT Note FROM Testa WHERE Id = " + QString::number(id), "Note").toString(), "b");
        EXPECT_DOUBLE_EQ(Leggi("SELECT Importo FROM Testa WHERE Id = " + QString::number(id), "Importo").toDouble(),
                         c.atteso);
        rd.Chiudi(h);
    }
}

// Saves of rows whose read values are of every kind (texts with quotes, empty or blank, whole
// and fractional numbers, exact decimals, dates with and without a time, NULL): the row is
// found unchanged since read on each save, and found changed when another statement changed
// that very column meanwhile.
TEST_P(DatiTest, ValoriLettiDiOgniTipoRitrovatiAlSalvataggio)
{
    struct Caso {
        const char *colonna;
        QString letterale; // as stored first
        QString altro;     // as another station stores it meanwhile
    };
    const Caso casi[] = {{"Codice", "'O''Brien'", "'O''Brian'"},
                         {"Codice", "''", "' '"},
                         {"Codice", "' '", "''"},
                         {"Codice", "'~ç~'", "'~c~'"},
                         {"Codice", "'12'", "'12.0'"},
                         {"Codice", "NULL", "''"},
                         {"Importo", "0.1", "0.10000000000000002"},
                         {"Importo", "-2500000000000", "-2500000000001"},
                         {"Importo", "1e21", "1e22"},
                         {"Importo", "19363", "19364"},
                         {"Importo", "NULL", "0"},
                         {"Valore", "1234.5678", "1234.5679"},
                         {"Valore", "-0.0001", "0"},
                         {"Valore", "7", "7.0001"},
                         {"Data", "'2026-03-15'", "'2026-03-16'"},
                         {"Data", "'2026-03-15 10:20:30'", "'2026-03-15 10:20:31'"},
                         {"Data", "'2026-03-15 10:20:30.250'", "'2026-03-15 10:20:30.251'"},
                         {"Data", "NULL", "'2026-03-15'"}};
    RecDat rd;
    int id = 0;
    for (const Caso &c : casi) {
        ++id;
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(c.colonna), c.letterale).toStdString());
        const QString dove = QStringLiteral(" WHERE Id = %1").arg(id);
        Esegui(QStringLiteral("INSERT INTO Testa (Id, %1) VALUES (%2, %3)").arg(QLatin1String(c.colonna)).arg(id).arg(c.letterale));
        const QString h = rd.Apri(&Db(), K(), "", "SELECT * FROM Testa" + dove, false, RecDat::Dynaset);
        ASSERT_EQ(rd.NumRec(h), 1);
        for (const char *nota : {"a", "b"}) {
            rd.Modifica(h);
            rd.ScriviCampo(h, "Note", QString::fromLatin1(nota));
            EXPECT_EQ(Errore([&] { rd.Registra(h); }), 0) << nota;
        }
        EXPECT_EQ(Leggi("SELECT Note FROM Testa" + dove, "Note").toString(), QStringLiteral("b"));
        rd.Modifica(h);
        rd.ScriviCampo(h, "Note", QStringLiteral("c"));
        Esegui(QStringLiteral("UPDATE Testa SET %1 = %2").arg(QLatin1String(c.colonna), c.altro) + dove);
        EXPECT_EQ(Errore([&] { rd.Registra(h); }), CodiciErrore::DatiCambiati);
        EXPECT_EQ(Leggi("SELECT Note FROM Testa" + dove, "Note").toString(), QStringLiteral("b"));
        rd.Chiudi(h);
    }
}

// Values of each kind written into columns of each type by a recordset's save (added, and
// edited onto a row holding NULL) are stored exactly as the same value written through its
// literal: the same value read back, of the same kind.
TEST_P(DatiTest, ValoriScrittiComeIlLoroLetterale)
{
    Esegui("CREATE TABLE Tipi (Id INTEGER NOT NULL PRIMARY KEY, N INTEGER, D DOUBLE PRECISION, V NUMERIC(19,4), "
           "T VARCHAR(20))");
    struct Caso {
        const char *colonna;
        int tipoLetterale;
        QVariant valore;
    };
    const Caso casi[] = {{"N", FunzGen::TvLong, 5},
                         {"N", FunzGen::TvLong, -7},
                         {"N", FunzGen::TvLong, QVariant(qlonglong(-2147483647LL))},
                         {"N", FunzGen::TvLong, 2.5},
                         {"N", FunzGen::TvLong, QStringLiteral("12")},
                         {"D", FunzGen::TvDoppio, 0.1},
                         {"D", FunzGen::TvDoppio, 5},
                         {"D", FunzGen::TvDoppio, -2.5e12},
                         {"D", FunzGen::TvDoppio, 1e21},
                         {"D", FunzGen::TvDoppio, QVariant(qlonglong(9007199254740993LL))},
                         {"D", FunzGen::TvDoppio, QStringLiteral("3.25")},
                         {"V", FunzGen::TvDoppio, 1234.5678},
                         {"V", FunzGen::TvDoppio, 7},
                         {"V", FunzGen::TvDoppio, -0.0001},
                         {"T", FunzGen::TvTesto, QStringLiteral("O'Brien")},
                         {"T", FunzGen::TvTesto, QStringLiteral("")},
                         {"T", FunzGen::TvTesto, QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b"))},
                         {"T", FunzGen::TvTesto, QStringLiteral("12")},
                         {"T", FunzGen::TvTesto, 42},
                         {"T", FunzGen::TvTesto, 0.5}};
    RecDat rd;
    int id = 0;
    for (const Caso &c : casi) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(QLatin1String(c.colonna), c.valore.toString()).toStdString());
        const QString col = QLatin1String(c.colonna);
        const int letterale = ++id * 10, aggiunta = letterale + 1, modificata = letterale + 2, legata = letterale + 3;
        Esegui(QStringLiteral("INSERT INTO Tipi (Id, %1) VALUES (%2, %3)")
                   .arg(col)
                   .arg(letterale)
                   .arg(FunzGen::LetteraleSql(c.valore, c.tipoLetterale)));
        const QString h = rd.Apri(&Db(), K(), "", "SELECT * FROM Tipi WHERE Id = " + QString::number(aggiunta), false,
                                  RecDat::Dynaset);
        rd.Nuovo(h);
        rd.ScriviCampo(h, "Id", aggiunta);
        rd.ScriviCampo(h, col, c.valore);
        rd.Registra(h);
        rd.Chiudi(h);
        Esegui(QStringLiteral("INSERT INTO Tipi (Id) VALUES (%1)").arg(modificata));
        const QString m = rd.Apri(&Db(), K(), "", "SELECT * FROM Tipi WHERE Id = " + QString::number(modificata), false,
                                  RecDat::Dynaset);
        rd.Modifica(m);
        rd.ScriviCampo(m, col, c.valore);
        rd.Registra(m);
        rd.Chiudi(m);
        // The same value bound by another writer through the manager's own conversion.
        const auto info = Db().Tabella(K(), "Tipi");
        ASSERT_TRUE(info && info->Campo(col));
        Db().EseguiLegata(K(), QStringLiteral("INSERT INTO Tipi (Id, %1) VALUES (?, ?)").arg(col),
                          {legata, RecDat::ValorePerColonna(*info->Campo(col), c.valore)})
            ->finish();
        const auto leggi = [&](int riga) {
            QSqlQuery q = Db().Interroga(K(), QStringLiteral("SELECT %1 FROM Tipi WHERE Id = %2").arg(col).arg(riga));
            return q.next() ? q.value(0) : QVariant();
        };
        const QVariant atteso = leggi(letterale);
        for (int riga : {aggiunta, modificata, legata}) {
            const QVariant v = leggi(riga);
            EXPECT_EQ(v.metaType(), atteso.metaType()) << riga;
            EXPECT_EQ(v, atteso) << riga << ": " << v.toString().toStdString() << " / " << atteso.toString().toStdString();
        }
    }
}

// Rows deleted one after another through the same recordset, by keys of one and of two
// columns holding awkward texts and numbers: each time exactly that row goes.
TEST_P(DatiTest, EliminazioniPerChiaveUnaDopoLAltra)
{
    Esegui("CREATE TABLE Codici (Codice VARCHAR(20) NOT NULL, Parte INTEGER NOT NULL, Descr VARCHAR(20), "
           "PRIMARY KEY (Codice, Parte))");
    const QStringList codici = {"O'Brien", "", " ", "~ç~", "12", "12.0", "a''b"};
    int n = 0;
    for (const QString &c : codici)
        for (int parte : {-1, 0, 7}) {
            Esegui(QStringLiteral("INSERT INTO Codici (Codice, Parte, Descr) VALUES (%1, %2, 'x')")
                       .arg(FunzGen::LetteraleSql(c))
                       .arg(parte));
            ++n;
        }
    RecDat rd;
    const QString h = rd.Apri(&Db(), K(), "", "SELECT * FROM Codici ORDER BY Codice, Parte", false, RecDat::Dynaset);
    ASSERT_EQ(rd.NumRec(h), n);
    // Every other row, from the first.
    int tolte = 0;
    for (rd.Primo(h); !rd.Fine(h);) {
        const QString codice = rd.LeggiCampo(h, "Codice").toString();
        const int parte = rd.LeggiCampo(h, "Parte").toInt();
        SCOPED_TRACE(QStringLiteral("[%1] %2").arg(codice).arg(parte).toStdString());
        const QString dove = QStringLiteral(" WHERE Codice = %1 AND Parte = %2").arg(FunzGen::LetteraleSql(codice)).arg(parte);
        rd.Elimina(h);
        ++tolte;
        EXPECT_EQ(Leggi("SELECT COUNT(*) AS N FROM Codici" + dove, "N").toInt(), 0);
        EXPECT_EQ(Leggi("SELECT COUNT(*) AS N FROM Codici", "N").toInt(), n - tolte);
        rd.Successivo(h);
        if (!rd.Fine(h))
            rd.Successivo(h);
    }
    EXPECT_EQ(tolte, (n + 1) / 2);
}

// A query with bound values, opened again and again with other values from its kept
// statement: each open reads its own rows, edits save (twice in a row: the values read back
// still match what is stored), a re-read keeps the values, a column added or renamed meanwhile is
// seen.
TEST_P(DatiTest, QueryConValoriLegati)
{
    Testa(1, "O'Brien", 0.1, "uno");
    Testa(2, "B", 1234.5678, QVariant());
    Testa(3, "C", 1e-9, "tre");
    const QString sql = "SELECT * FROM Testa WHERE Codice = ? AND Id >= ?";
    struct Caso {
        QString codice;
        int da;
        int righe;
        double importo;
    };
    const Caso casi[] = {{"O'Brien", 1, 1, 0.1}, {"B", 1, 1, 1234.5678}, {"B", 3, 0, 0}, {"C", 0, 1, 1e-9}};
    RecDat rd;
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.codice.toStdString());
        const QString h = rd.ApriLegata(&Db(), K(), "", sql, {c.codice, c.da}, false, RecDat::Dynaset);
        ASSERT_EQ(rd.NumRec(h), c.righe);
        if (c.righe == 0) {
            rd.Chiudi(h);
            continue;
        }
        EXPECT_EQ(rd.LeggiCampo(h, "Importo").toDouble(), c.importo);
        for (const char *nota : {"prima", "seconda"}) {
            rd.Modifica(h);
            rd.ScriviCampo(h, "Note", QString::fromLatin1(nota));
            rd.ScriviCampo(h, "Importo", c.importo * 3);
            rd.Registra(h);
        }
        rd.Rileggi(h);
        ASSERT_EQ(rd.NumRec(h), 1);
        EXPECT_EQ(rd.LeggiCampo(h, "Note").toString(), QStringLiteral("seconda"));
        EXPECT_EQ(rd.LeggiCampo(h, "Importo").toDouble(), c.importo * 3);
        rd.Chiudi(h);
    }
    Esegui("ALTER TABLE Testa ADD COLUMN Altro VARCHAR(5)");
    Esegui("UPDATE Testa SET Altro = 'x' WHERE Id = 2");
    const QString h = rd.ApriLegata(&Db(), K(), "", sql, {QStringLiteral("B"), 1}, false, RecDat::Dynaset);
    ASSERT_EQ(rd.NumRec(h), 1);
    EXPECT_EQ(rd.LeggiCampo(h, "Altro").toString(), QStringLiteral("x"));
    EXPECT_EQ(rd.LeggiCampo(h, "Codice").toString(), QStringLiteral("B"));
    rd.Chiudi(h);
    // As many fields as before, one of them named differently, by a statement the connection's
    // keeper did not see (as from another till): described again as well.
    QSqlQuery rinomina(Db().Connessione(K()));
    ASSERT_TRUE(rinomina.exec(QStringLiteral("ALTER TABLE Testa RENAME COLUMN Altro TO Altra")))
        << rinomina.lastError().text().toStdString();
    const QString h2 = rd.ApriLegata(&Db(), K(), "", sql, {QStringLiteral("B"), 1}, false, RecDat::Dynaset);
    ASSERT_EQ(rd.NumRec(h2), 1);
    EXPECT_TRUE(rd.Campi(h2).contains(QStringLiteral("Altra"), Qt::CaseInsensitive));
    EXPECT_FALSE(rd.Campi(h2).contains(QStringLiteral("Altro"), Qt::CaseInsensitive));
    EXPECT_EQ(rd.LeggiCampo(h2, "Altra").toString(), QStringLiteral("x"));
    rd.Chiudi(h2);
}

// The same bound query over a join that leaves a table's key out, opened read-only and then
// updatable, in either order: the updatable one carries the key it needs to save, the read-only
// one shows only the query's own fields.
TEST_P(DatiTest, LaStessaQueryLegataInSolaLetturaEAggiornabile)
{
    Testa(1, "A", 1.0);
    Esegui("INSERT INTO Righe (Id, Riga, Descr, Qta) VALUES (1, 1, 'prima', 2)");
    const QString sql = "SELECT Testa.Codice, Righe.Descr, Righe.Qta FROM Testa JOIN Righe ON Righe.Id = Testa.Id "
                        "WHERE Testa.Codice = ?";
    const struct {
        const char *nome;
        bool primaSolaLettura;
    } casi[] = {{"sola lettura, poi aggiornabile", true}, {"aggiornabile, poi sola lettura", false}};
    int n = 0;
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        RecDat rd;
        for (bool solaLettura : {c.primaSolaLettura, !c.primaSolaLettura}) {
            const QString h = rd.ApriLegata(&Db(), K(), "", sql, {QStringLiteral("A")}, solaLettura,
                                            solaLettura ? RecDat::Snapshot : RecDat::Dynaset);
            ASSERT_EQ(rd.NumRec(h), 1);
            EXPECT_EQ(rd.Campi(h).size(), 3) << rd.Campi(h).join(", ").toStdString();
            if (!solaLettura) {
                rd.Modifica(h);
                rd.ScriviCampo(h, "Descr", QStringLiteral("cambiata %1").arg(++n));
                EXPECT_EQ(Errore([&] { rd.Registra(h); }), 0);
                EXPECT_EQ(Leggi("SELECT Descr FROM Righe WHERE Id = 1 AND Riga = 1", "Descr").toString(),
                          QStringLiteral("cambiata %1").arg(n));
            }
            rd.Chiudi(h);
        }
    }
}

TEST_P(DatiTest, LetteraliScomodiTornanoUguali)
{
    const QStringList testi = {"O'Brien", "back\\slash\\", "~ç~", "a\nb\r\nc", "'; DROP TABLE Testa; --",
                               "€ ñ è", "\"doppi\"", "%_*?", ""};
    RecDat rd;
    const QString h = rd.Apri(&Db(), K(), "", "SELECT * FROM Testa", false, RecDat::Dynaset);
    int id = 0;
    for (const QString &t : testi) {
        ++id;
        // Through a statement …
        Esegui(QStringLiteral("INSERT INTO Testa (Id, Note) VALUES (%1, %2)").arg(id).arg(FunzGen::LetteraleSql(t, 8)));
        EXPECT_EQ(Leggi("SELECT Note FROM Testa WHERE Note = " + FunzGen::LetteraleSql(t, 8), "Note").toString(), t);
        // … and through a recordset's save.
        rd.Nuovo(h);
        rd.ScriviCampo(h, "Id", 100 + id);
        rd.ScriviCampo(h, "Note", t);
        rd.Registra(h);
        EXPECT_EQ(Leggi(QStringLiteral("SELECT Note FROM Testa WHERE Id = %1").arg(100 + id), "Note").toString(), t);
        EXPECT_EQ(Db().EseguiSql(K(), "UPDATE Testa SET Codice = 'x' WHERE Note = " + FunzGen::LetteraleSql(t, 8)), 2);
    }
    Esegui(QStringLiteral("INSERT INTO Testa (Id, Importo, Data) VALUES (500, %1, %2)")
               .arg(FunzGen::LetteraleSql(QString("1.234,5678"), 5), FunzGen::LetteraleSql(QString("29/02/2024"), 7)));
    EXPECT_EQ(Leggi("SELECT * FROM Testa WHERE Id = 500", "Importo").toDouble(), 1234.5678);
    EXPECT_EQ(Leggi("SELECT * FROM Testa WHERE Id = 500", "Data").toDate(), QDate(2024, 2, 29));
}

// A date column read back: a day at midnight as a day, any other time of day as a date and
// time, however the engine spells the stored text.
TEST_P(DatiTest, DateLetteComeGiorniOComeGiorniEOre)
{
    const struct {
        const char *scritto;
        QVariant letto;
        bool soloTesto; // a spelling only an engine keeping dates as text stores as it is
    } casi[] = {
        {"2026-03-15", QDate(2026, 3, 15), false},
        {"2026-03-15 00:00:00", QDate(2026, 3, 15), false},
        {"2026-03-15T00:00:00.000", QDate(2026, 3, 15), false},
        {"2026-03-15 00:00:00.5", QDateTime(QDate(2026, 3, 15), QTime(0, 0, 0, 500)), false},
        {"2026-03-15 10:30:00", QDateTime(QDate(2026, 3, 15), QTime(10, 30)), false},
        {"2026-12-31T23:59:59", QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)), false},
        {"2024-02-29 00:00:01", QDateTime(QDate(2024, 2, 29), QTime(0, 0, 1)), false},
        {" 2026-03-15", QDate(2026, 3, 15), true},
        {"2026-03-15T00:00", QDate(2026, 3, 15), true},
        {"2026-03-15 00:00:00.", QDate(2026, 3, 15), true},
    };
    int id = 0;
    for (const auto &c : casi) {
        if (c.soloTesto && Db().Tipo(K()) != TipoDb::SQLite)
            continue;
        ++id;
        Esegui(QStringLiteral("INSERT INTO Testa (Id, Data) VALUES (%1, '%2')").arg(id).arg(QLatin1String(c.scritto)));
        RecDat rd;
        const QString h = rd.Apri(&Db(), K(), "", QStringLiteral("SELECT * FROM Testa WHERE Id = %1").arg(id));
        const QVariant v = rd.LeggiCampo(h, "Data");
        EXPECT_EQ(v.metaType(), c.letto.metaType()) << c.scritto;
        EXPECT_EQ(v, c.letto) << c.scritto;
    }
}

TEST_P(DatiTest, TransazioniAnnullateNonLascianoNulla)
{
    GestDb *primaDb = goDbase;
    const QString primaNome = gsNomeDb;
    goDbase = &Db();
    gsNomeDb = K();

    // Harmless with nothing open.
    EXPECT_EQ(Errore([] { utilprg::ConfermaTransazione(0, true, nullptr, true, ""); }), 0);
    EXPECT_EQ(Errore([] { utilprg::AnnullaTransazione(0, true, nullptr, true, ""); }), 0);

    utilprg::IniziaTransazione(0, true, nullptr, true, "");
    Testa(1, "A");
    Testa(2, "B");
    utilprg::AnnullaTransazione(0, true, nullptr, true, "");
    EXPECT_FALSE(Leggi("SELECT * FROM Testa", "Id").isValid());

    utilprg::IniziaTransazione(0, true, nullptr, true, "");
    Testa(1, "A");
    FunzGen::IniziaTrans(0, true); // nested
    Testa(2, "B");
    FunzGen::AnnullaTrans(0, true);
    RecDat rd;
    const QString h = rd.Apri(&Db(), K(), "", "SELECT * FROM Testa", false, RecDat::Dynaset);
    rd.Modifica(h);
    rd.ScriviCampo(h, "Note", "nella transazione");
    rd.Registra(h);
    utilprg::ConfermaTransazione(0, true, nullptr, true, "");
    EXPECT_EQ(Db().LivelloTransazione(K()), 0);
    EXPECT_EQ(Leggi("SELECT count(*) AS N FROM Testa", "N").toInt(), 1);
    EXPECT_EQ(Leggi("SELECT Note FROM Testa WHERE Id = 1", "Note").toString(), "nella transazione");

    // A failed statement inside a transaction, rolled back: the connection works on.
    utilprg::IniziaTransazione();
    EXPECT_EQ(Errore([&] { Testa(1, "doppio"); }), CodiciErrore::ChiaveDuplicata);
    utilprg::AnnullaTransazione();
    Testa(3, "C");
    EXPECT_EQ(Leggi("SELECT count(*) AS N FROM Testa", "N").toInt(), 2);

    EXPECT_EQ(Db().LeggiOpzione(K() + ":DbTipoSql").toBool(), GetParam() == Backend::PostgreSQL);
    goDbase = primaDb;
    gsNomeDb = primaNome;
}

TEST_P(DatiTest, DescrizioniDelleTabelleEDialetto)
{
    DbMotore *m = Db().DatabaseDao(K());
    EXPECT_TRUE(m->EsisteTabella("testa"));
    EXPECT_FALSE(m->EsisteTabella("Nessuna"));
    EXPECT_TRUE(m->EsisteCampo("TESTA", "codice"));
    EXPECT_FALSE(m->EsisteCampo("Testa", "Manca"));
    EXPECT_EQ(Errore([&] { m->NomeCampo("Testa", "Manca"); }), 3265);

    Testa(1, "A");
    Testa(2, "B");
    RecDat rd;
    const QString h = rd.Apri(&Db(), K(), "", "SELECT TOP 1 Codice FROM Testa ORDER BY Id DESC", false, RecDat::Snapshot);
    EXPECT_EQ(rd.NumRec(h), 1);
    EXPECT_EQ(rd.LeggiCampo(h, "Codice").toString(), "B");
    EXPECT_EQ(Db().EseguiSql(K(), "Delete * from Testa where Id = 1"), 1);
}

TEST_P(DatiTest, ConnessionePersaDa3146)
{
    if (GetParam() != Backend::PostgreSQL)
        GTEST_SKIP() << "a file database has no connection to lose";
    RecDat rd;
    const QString h = rd.Apri(&Db(), K(), "", "SELECT pg_backend_pid() AS Pid", false, RecDat::Snapshot);
    const long pid = FunzGen::ALong(rd.LeggiCampo(h, "Pid"));
    GestDb altra;
    const QString k2 = d->Apri(altra);
    RecDat r2;
    // Lost inside a transaction: the work cannot go on, whatever the statement.
    Db().IniziaTransazione(K());
    r2.Apri(&altra, k2, "", QStringLiteral("SELECT pg_terminate_backend(%1) AS Fatto").arg(pid), false, RecDat::Snapshot);
    EXPECT_EQ(Errore([&] { rd.Apri(&Db(), K(), "", "SELECT * FROM Testa", false, RecDat::Snapshot); }),
              CodiciErrore::ConnessioneFallita);
    Db().AnnullaTransazione(K());
    const QString h2 = rd.Apri(&Db(), K(), "", "SELECT pg_backend_pid() AS Pid", false, RecDat::Snapshot);
    const long pid2 = FunzGen::ALong(rd.LeggiCampo(h2, "Pid"));
    Db().IniziaTransazione(K());
    r2.Apri(&altra, k2, "", QStringLiteral("SELECT pg_terminate_backend(%1) AS Fatto").arg(pid2), false, RecDat::Snapshot);
    EXPECT_EQ(Errore([&] { Esegui("DELETE FROM Testa"); }), CodiciErrore::ConnessioneFallita);
    Db().AnnullaTransazione(K());

    GestDb nessuno;
    EXPECT_EQ(Errore([&] { nessuno.ApriDatabase("nessuno", 0, QVariant(), false, "host=/nonexistent/folder;port=5"); }),
              CodiciErrore::ConnessioneFallita);
}

// A refused login must come back as the login error, so the start can ask for it again,
// and a server that cannot be reached as the connection error.
TEST(LoginServer, UtenteRifiutatoDa3059)
{
    const auto srv = TestSupport::pgServer();
    if (!srv)
        GTEST_SKIP() << "no PostgreSQL test server";
    GestDb db;
    db.ScriviOpzione(QStringLiteral("DbSqlPubUID"), 12, QStringLiteral("utente_che_non_esiste"));
    db.ScriviOpzione(QStringLiteral("DbSqlPubPWD"), 12, QStringLiteral("segreta"));
    try {
        db.ApriDatabase(QStringLiteral("postgres"), 0, QVariant(), false,
                        QStringLiteral("host=%1;port=%2").arg(srv->host).arg(srv->port));
        FAIL() << "login accepted";
    } catch (const ErroreRT &e) {
        EXPECT_EQ(FunzGen::CodErrore(e.Numero()), CodiciErrore::LoginNonRiuscito) << e.Descrizione().toStdString();
        EXPECT_FALSE(e.Descrizione().contains(QStringLiteral("segreta")));
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, DatiTest, testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

class SchemaDitta : public testing::TestWithParam<Backend> {};

TEST_P(SchemaDitta, CodiciSenzaMaiuscoleDannoChiaveDuplicata)
{
    TestDb::Database d(GetParam());
    if (!d.Disponibile())
        GTEST_SKIP() << "no PostgreSQL test server";
    RecDat rd;
    const QString h = rd.Apri(&d.Db(), d.Chiave(), "", "SELECT * FROM LockGest WHERE Tipo = 'mov'", false, RecDat::Dynaset);
    for (const char *tipo : {"mov", "MOV"}) {
        rd.Nuovo(h);
        rd.ScriviCampo(h, "Tipo", tipo);
        rd.ScriviCampo(h, "Anno", 2024);
        rd.ScriviCampo(h, "NumReg", 7);
        rd.ScriviCampo(h, "Ora", QDateTime(QDate(2024, 3, 1), QTime(10, 30, 15)));
        if (QString(tipo) == "mov")
            rd.Registra(h);
        else
            EXPECT_EQ(Errore([&] { rd.Registra(h); }), CodiciErrore::ChiaveDuplicata);
    }
    rd.ApriTab(h, "SELECT * FROM LockGest WHERE Tipo = 'MOV'");
    ASSERT_EQ(rd.NumRec(h), 1);
    EXPECT_EQ(rd.LeggiCampo(h, "Ora").toDateTime(), QDateTime(QDate(2024, 3, 1), QTime(10, 30, 15)));
}

INSTANTIATE_TEST_SUITE_P(Backends, SchemaDitta, testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

TEST(GestDbApertura, FileMancantiOEstranei)
{
    QTemporaryDir dir;
    GestDb db;
    EXPECT_EQ(Errore([&] { db.ApriDatabase(dir.filePath("manca.db")); }), 3024);
    QFile f(dir.filePath("testo.db"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("questo non è un database, solo testo abbastanza lungo");
    f.close();
    EXPECT_EQ(Errore([&] { db.ApriDatabase(dir.filePath("testo.db")); }), CodiciErrore::DatabaseNonRiconosciuto);
    EXPECT_EQ(Errore([&] { db.EseguiSql("mai aperto", "DELETE FROM x"); }), 3420);
}

} // namespace

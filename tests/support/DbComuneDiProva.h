#pragma once
// The suite's common database for a test: a fresh one on the back-end, with the common schema,
// made the program's common database (goDbase, gsNomeDbMenu) while it lives.
//
//   DbComuneDiProva comune(GetParam());
//   if (!comune.Disponibile()) GTEST_SKIP() << "nessun server PostgreSQL di prova";
#include "common/Globali.h"
#include "common/Schema.h"
#include "support/TestDb.h"

class DbComuneDiProva {
public:
    explicit DbComuneDiProva(TestSupport::Backend backend) : mDb(backend, false)
    {
        if (!mDb.Disponibile())
            return;
        QSqlDatabase c = mDb.Db().Connessione(mDb.Chiave());
        Schema::ApplicaComune(c);
        mDbPrima = goDbase;
        goDbase = &mDb.Db();
        gsNomeDbMenu = mDb.Chiave();
    }
    ~DbComuneDiProva()
    {
        if (!mDb.Disponibile())
            return;
        goDbase = mDbPrima;
        gsNomeDbMenu.clear();
    }
    DbComuneDiProva(const DbComuneDiProva &) = delete;
    DbComuneDiProva &operator=(const DbComuneDiProva &) = delete;

    bool Disponibile() const { return mDb.Disponibile(); }
    void Esegui(const QString &sql) { mDb.Db().EseguiSql(mDb.Chiave(), sql, 64); }
    // The same database opened in another database object (a second till); its key there.
    QString Apri(GestDb &altro) const { return mDb.Apri(altro); }

private:
    TestDb::Database mDb;
    GestDb *mDbPrima = nullptr;
};

#pragma once
// A fresh company database per test on the engine under test, reached as the program reaches
// it (goDbase, gsNomeDb), and a stand-in menu answering parameter reads through goMenuClient.
#include "common/Globali.h"
#include "platform/dati/GestDb.h"
#include "pricing/UtilDocFattGest.h"
#include "support/MenuDiProva.h"
#include "support/TestDb.h"
#include "support/TestSupport.h"

#include <memory>

class DbPrezzi : public testing::TestWithParam<TestSupport::Backend> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(menu.Avviato()) << menu.Errore().toStdString();
        mMenuPrima = goMenuClient;
        goMenuClient = mClient.get();
        UtilDocFattGest::AzzeraParametri(); // the menu of this test answers
        mDb = std::make_unique<TestDb::Database>(GetParam());
        if (!mDb->Disponibile())
            GTEST_SKIP() << "nessun server PostgreSQL di prova";
        mDbPrima = goDbase;
        mNomePrima = gsNomeDb;
        goDbase = &mDb->Db();
        gsNomeDb = mDb->Chiave();
    }

    void TearDown() override
    {
        if (mDb && mDb->Disponibile()) {
            goDbase = mDbPrima;
            gsNomeDb = mNomePrima;
        }
        mDb.reset();
        UtilDocFattGest::AzzeraParametri();
        goMenuClient = mMenuPrima;
    }

    void Esegui(const QString &sql) { mDb->Db().EseguiSql(mDb->Chiave(), sql, 64); }
    TestDb::Database &Dati() { return *mDb; }
    void Imposta(const char *nome, const QVariant &valore) { mClient->ScriviPar(QString::fromUtf8(nome), QString(), valore); }

    MenuDiProva menu;

private:
    std::unique_ptr<MenuClient> mClient = menu.NuovoClient();
    std::unique_ptr<TestDb::Database> mDb;
    MenuClient *mMenuPrima = nullptr;
    GestDb *mDbPrima = nullptr;
    QString mNomePrima;
};

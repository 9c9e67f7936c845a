#include "support/AmbienteDitta.h"

#include "common/Globali.h"
#include "common/Schema.h"
#include "platform/dati/GestDb.h"
#include "platform/menu/MenuClient.h"

AmbienteDitta::AmbienteDitta(const QString &menuIni) : menu(menuIni) {}

AmbienteDitta::~AmbienteDitta() = default;

void AmbienteDitta::SetUp()
{
    ASSERT_TRUE(menu.Avviato()) << menu.Errore().toStdString();
    mClient = menu.NuovoClient();
    mMenuPrima = goMenuClient;
    goMenuClient = mClient.get();
    mDitta = std::make_unique<TestDb::Database>(GetParam());
    if (!mDitta->Disponibile())
        GTEST_SKIP() << "nessun server PostgreSQL di prova";
    mComune = std::make_unique<TestDb::Database>(GetParam(), false);
    QSqlDatabase c = ConnessioneComune();
    Schema::ApplicaComune(c);
    mDbPrima = goDbase;
    goDbase = &mDitta->Db();
    gsNomeDb = mDitta->Chiave();
    gsNomeDbMenu = mComune->Apri(*goDbase);
}

void AmbienteDitta::TearDown()
{
    if (Aperto()) {
        goDbase->ChiudiDatabase(gsNomeDbMenu);
        goDbase = mDbPrima;
        gsNomeDb.clear();
        gsNomeDbMenu.clear();
    }
    mComune.reset();
    mDitta.reset();
    goMenuClient = mMenuPrima;
}

void AmbienteDitta::Esegui(const QString &sql) { mDitta->Db().EseguiSql(mDitta->Chiave(), sql, 64); }

void AmbienteDitta::EseguiComune(const QString &sql) { mComune->Db().EseguiSql(mComune->Chiave(), sql, 64); }

QSqlDatabase AmbienteDitta::ConnessioneDitta() { return mDitta->Db().Connessione(mDitta->Chiave()); }

QSqlDatabase AmbienteDitta::ConnessioneComune() { return mComune->Db().Connessione(mComune->Chiave()); }

void AmbienteDitta::Imposta(const QString &nome, const QVariant &valore) { mClient->ScriviPar(nome, QString(), valore); }

void AmbienteDitta::Personale(const QString &chiave, const QVariant &valore)
{
    Imposta(QStringLiteral("Personal.Vendulini.\u00a7") + chiave, valore);
}

/*
 * Sets up a company database for a test on the chosen engine, with a menu client and, if asked, a
 * common database, and points the program's globals at them. SetUp saves the previous pointers
 * before replacing them and TearDown puts them back. ApriAiuti is optional and has to come after
 * SetUp, because it uses the open database. The remaining methods run SQL, open further
 * connections or write parameters on what SetUp created.
 */
#include "support/AmbienteDitta.h"

#include "common/Globali.h"
#include "common/Schema.h"
#include "platform/dati/GestDb.h"
#include "platform/menu/MenuClient.h"
#include "pricing/QorendaUtil.h"

AmbienteDitta::AmbienteDitta(const QString &menuIni, bool comune) : menu(menuIni), mConComune(comune) {}

AmbienteDitta::~AmbienteDitta() = default;

void AmbienteDitta::SetUp()
{
    ASSERT_TRUE(menu.Avviato()) << menu.Errore().toStdString();
    PreparaMenu();
    // A fatal failure inside PreparaMenu ends only that method, so it is checked here.
    if (HasFatalFailure())
        return;
    mClient = menu.NuovoClient();
    mMenuPrima = goMenuClient;
    goMenuClient = mClient.get();
    mDitta = std::make_unique<TestDb::Database>(GetParam());
    if (!mDitta->Disponibile())
        GTEST_SKIP() << "nessun server PostgreSQL di prova";
    if (mConComune) {
        mComune = std::make_unique<TestDb::Database>(GetParam(), false);
        QSqlDatabase c = ConnessioneComune();
        Schema::ApplicaComune(c);
    }
    mDbPrima = goDbase;
    goDbase = &mDitta->Db();
    gsNomeDb = mDitta->Chiave();
    if (mComune)
        gsNomeDbMenu = mComune->Apri(*goDbase);
}

void AmbienteDitta::ApriAiuti()
{
    mAiutiPrima = goAiuti;
    mConAiuti = true;
    aiuti.Inizializza(nullptr, nullptr, nullptr, goDbase, gsNomeDb, QVariant(), glColNormale, glColErrore,
                      QStringLiteral("p"), QStringLiteral("dd/mm/yyyy"));
    goAiuti = &aiuti;
    gsDecodHelpAbil = QStringLiteral("N");
    QorendaUtil::AzzeraImpostazioniAiuti();
}

void AmbienteDitta::TearDown()
{
    // GoogleTest runs TearDown even after SetUp has skipped, when the database globals were not
    // yet replaced.
    if (Aperto()) {
        if (mConAiuti)
            goAiuti = mAiutiPrima;
        if (mComune) {
            // Must precede the restore of goDbase, since the common database was opened through
            // the company's.
            goDbase->ChiudiDatabase(gsNomeDbMenu);
            gsNomeDbMenu.clear();
        }
        goDbase = mDbPrima;
        gsNomeDb.clear();
    }
    mComune.reset();
    mDitta.reset();
    goMenuClient = mMenuPrima;
}

void AmbienteDitta::Esegui(const QString &sql) { mDitta->Db().EseguiSql(mDitta->Chiave(), sql, 64); }

void AmbienteDitta::EseguiComune(const QString &sql) { mComune->Db().EseguiSql(mComune->Chiave(), sql, 64); }

QSqlDatabase AmbienteDitta::ConnessioneDitta() { return mDitta->Db().Connessione(mDitta->Chiave()); }

QString AmbienteDitta::ApriDittaAncora(GestDb &altro) { return mDitta->Apri(altro); }

QString AmbienteDitta::ApriDittaTramite(GestDb &altro, const QString &connetti)
{
    return altro.ApriDatabase(mDitta->Nome(), 0, QVariant(), false, connetti);
}

QSqlDatabase AmbienteDitta::ConnessioneComune() { return mComune->Db().Connessione(mComune->Chiave()); }

void AmbienteDitta::Imposta(const QString &nome, const QVariant &valore) { mClient->ScriviPar(nome, QString(), valore); }

void AmbienteDitta::Personale(const QString &chiave, const QVariant &valore)
{
    Imposta(QStringLiteral("Personal.Vendulini.\u00a7") + chiave, valore);
}

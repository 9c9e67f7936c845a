#pragma once
// A test on a company database as the program finds it: a stand-in menu with a connected
// client in goMenuClient, a fresh company database on the test's back-end in goDbase under
// gsNomeDb and, unless told not to, an empty common database with its schema beside it under
// gsNomeDbMenu; on request the search help on the company database in goAiuti. TearDown puts
// the globals back. A fixture built on it runs this SetUp first and stops when it skipped or
// failed (Interrotto).
#include "platform/aiuti/QorAiuti.h"
#include "support/MenuDiProva.h"
#include "support/TestDb.h"
#include "support/TestSupport.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <memory>

class GestDb;
class MenuClient;

class AmbienteDitta : public testing::TestWithParam<TestSupport::Backend> {
protected:
    explicit AmbienteDitta(const QString &menuIni, bool comune = true);
    ~AmbienteDitta() override;

    void SetUp() override;
    void TearDown() override;
    // What the menu must hold before the client connects.
    virtual void PreparaMenu() {}
    // The search help on the company database in goAiuti, its decoding off and its remembered
    // settings dropped; the one before put back at the end.
    void ApriAiuti();

    // True when SetUp skipped the test or failed: the caller's SetUp stops there.
    static bool Interrotto() { return IsSkipped() || HasFatalFailure(); }
    // True once the company database is open (the back-end was there).
    bool Aperto() const { return mDitta && mDitta->Disponibile(); }

    // A statement on the company database, or on the common one.
    void Esegui(const QString &sql);
    void EseguiComune(const QString &sql);
    QSqlDatabase ConnessioneDitta();
    // The company database opened again in another database object (another program writing
    // it); the key there.
    QString ApriDittaAncora(GestDb &altro);
    // The same through another way to its server (a relay's connect text).
    QString ApriDittaTramite(GestDb &altro, const QString &connetti);
    QSqlDatabase ConnessioneComune();
    // A menu parameter, and a personal option of the program's section.
    void Imposta(const QString &nome, const QVariant &valore);
    void Personale(const QString &chiave, const QVariant &valore);

    MenuDiProva menu;
    QorAiuti aiuti;

private:
    bool mConComune;
    bool mConAiuti = false;
    std::unique_ptr<MenuClient> mClient;
    std::unique_ptr<TestDb::Database> mDitta;
    std::unique_ptr<TestDb::Database> mComune;
    MenuClient *mMenuPrima = nullptr;
    GestDb *mDbPrima = nullptr;
    QorAiuti *mAiutiPrima = nullptr;
};

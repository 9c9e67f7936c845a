// The end-to-end till of the demo shop: the shop, the program's start and the rows read back.
#include "CassaDemo.h"

#include "platform/dati/GestDb.h"
#include "platform/testo/Decimale.h"

#include <QSqlQuery>
#include <QSqlRecord>

// The class declares mNegozio before negozio, so the optional already holds the shop when the
// reference binds to it; swapping the two declarations would bind it to an empty optional.
CassaDemo::CassaDemo() : mNegozio(std::in_place, GetParam(), QStringLiteral(VENDULINI_DBTOOL)), negozio(*mNegozio) {}

void CassaDemo::SetUp()
{
    // GTEST_SKIP returns from SetUp, so without a server the error check below is not reached and
    // the test counts as skipped, not failed.
    if (negozio.SenzaServer())
        GTEST_SKIP() << "no PostgreSQL test server";
    ASSERT_TRUE(negozio.Errore().isEmpty()) << negozio.Errore().toStdString();
}

void CassaDemo::NuovoNegozio()
{
    // Made again in the same place: the reference the test holds stays good.
    mNegozio.reset();
    mNegozio.emplace(GetParam(), QStringLiteral(VENDULINI_DBTOOL));
    ASSERT_TRUE(negozio.Errore().isEmpty()) << negozio.Errore().toStdString();
}

bool CassaDemo::Avvia(QProcess &menu, const QString &tasti)
{
    return negozio.AvviaConTasti(menu, QStringLiteral(VENDULINI_MENU), QStringLiteral(VENDULINI_PROGRAMMA), tasti);
}

void CassaDemo::Fine(QProcess &menu, QStringList &esito)
{
    const bool finito = negozio.AttendiFine(menu);
    // Fetched before the assertion, which returns on failure: the caller has the report even when
    // the menu did not end, and the exit code is read only from a menu that did.
    esito = negozio.Esito();
    ASSERT_TRUE(finito) << esito.join(u'\n').toStdString();
    EXPECT_EQ(menu.exitCode(), 0) << menu.readAllStandardError().toStdString();
}

QStringList Righe(const NegozioDemo &negozio, const QString &sql)
{
    GestDb db;
    const QString k = negozio.ApriDitta(db);
    QStringList righe;
    {
        // The inner block destroys the query before its connection k is closed below.
        QSqlQuery q = db.Interroga(k, sql);
        while (q.next()) {
            QStringList campi;
            for (int i = 0; i < q.record().count(); ++i) {
                const QVariant v = q.value(i);
                bool numero = false;
                const double d = v.toDouble(&numero);
                campi << (numero && v.typeId() != QMetaType::QString ? QString::fromStdString(Decimale(d).TestoC())
                                                                      : v.toString());
            }
            righe << campi.join(u'|');
        }
    }
    db.ChiudiDatabase(k);
    return righe;
}

int Conta(const NegozioDemo &negozio, const QString &tabella)
{
    GestDb db;
    const QString k = negozio.ApriDitta(db);
    // COUNT(*) gives 0 for an empty table, so -1 remains only when no row came back.
    int n = -1;
    {
        QSqlQuery q = db.Interroga(k, QStringLiteral("SELECT COUNT(*) FROM ") + tabella);
        if (q.next())
            n = q.value(0).toInt();
    }
    db.ChiudiDatabase(k);
    return n;
}

QString Riga(const QString &articolo, const QString &qta)
{
    // Begins and ends with the focus on txt 20, so calls can be joined for several lines and
    // followed by AlPiede. The two-argument arg fills both places in one pass, leaving a "%2"
    // inside articolo untouched.
    return QStringLiteral("campo txt 20\n"
                          "testo %1\n"
                          "tasto Tab\n"
                          "campo txt 30\n"
                          "testo %2\n"
                          "tasto Tab\n"
                          "leggi frmVendulDett txt 70\n"
                          "tasto F10\n"
                          "campo txt 20\n")
        .arg(articolo, qta);
}

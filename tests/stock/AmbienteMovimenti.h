#pragma once
// A company database on one back-end as the stock passes see it: goDbase and gsNomeDb on it,
// a menu whose user is ANNA with the stock year 2026, a second till's connection, and a guard
// that answers (and records) any modal box a routine opens.
#include "common/ComLock.h"
#include "common/Globali.h"
#include "common/frmErrAggMov.h"
#include "platform/dati/GestDb.h"
#include "platform/menu/MenuClient.h"
#include "platform/dati/RecDat.h"
#include "platform/testo/Variante.h"
#include "support/MenuDiProva.h"
#include "support/TestDb.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <ostream>

// Texts in test output as they read.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

// The stock year of the menu, and the company settings the stock passes read: Euro and Lira,
// their decimals, levels managed.
inline void ImpostaMenuMovimenti(MenuClient &client)
{
    client.ScriviPar(QStringLiteral("Mag.AnnoCorr"), QString(), QStringLiteral("2026"));
    client.ScriviPar(QStringLiteral("Mag.DataInizio"), QString(), QStringLiteral("01/01/2026"));
    client.ScriviPar(QStringLiteral("Mag.DataFine"), QString(), QStringLiteral("31/12/2026"));
}
inline void ImpostaDittaMovimenti()
{
    gsCodEuro = QStringLiteral("Euro");
    gsCodLira = QStringLiteral("L.");
    gsCambioLiraEuro = QStringLiteral("1936,27");
    gsOperCambio = QStringLiteral("/");
    gsArrotIvaEuro = QStringLiteral("A");
    giNumDecQta = 2;
    giNumDecVet[1] = 2;
    giNumDecLire = 0;
    giNumDecLireGes = 0;
    giNumDecEuroGes = 2;
    gsGesTaglie = QStringLiteral("S");
}

class AmbienteMovimenti : public testing::TestWithParam<TestSupport::Backend> {
protected:
    void SetUp() override
    {
        if (!d.Disponibile())
            GTEST_SKIP() << "no PostgreSQL test server";
        ASSERT_TRUE(menu.Avviato()) << menu.Errore().toStdString();
        client = menu.NuovoClient();
        prima = {goDbase, gsNomeDb, goMenuClient};
        goDbase = &d.Db();
        gsNomeDb = d.Chiave();
        goMenuClient = client.get();
        ImpostaMenuMovimenti(*client);
        altraCassa = d.Apri(altro);
        ImpostaDittaMovimenti();
        // Any box a routine opens is noted and answered with its first button.
        guardia = new QTimer(qApp);
        guardia->setInterval(1);
        QObject::connect(guardia, &QTimer::timeout, qApp, [this] {
            QWidget *m = QApplication::activeModalWidget();
            if (!m || !m->isVisible() || !Rispondere(m))
                return;
            for (QAbstractButton *b : m->findChildren<QAbstractButton *>())
                if (b->isVisible()) {
                    b->click();
                    break;
                }
        });
        guardia->start();
    }
    void TearDown() override
    {
        delete guardia.data();
        gsGesTaglie.clear();
        gsGesArtFor.clear();
        if (!d.Disponibile())
            return;
        QString standard = QStringLiteral("Standard");
        ComLock::RilasciaLock(&standard, true);
        goDbase = prima.db;
        gsNomeDb = prima.nome;
        goMenuClient = prima.menu;
    }

    // Whether the guard answers this window; a test that inspects a window itself says no.
    virtual bool Rispondere(QWidget *m)
    {
        // The posting error window is closed with its own button, Prosegui.
        if (auto *f = qobject_cast<frmErrAggMov *>(m)) {
            if (!visti.contains(m)) {
                visti << m;
                caselle << f->windowTitle() + QStringLiteral(": ") + f->LabMsgErr->text();
                QTimer::singleShot(0, f->comPresegui, &QPushButton::click);
            }
            return false;
        }
        QString testo;
        if (auto *b = qobject_cast<QMessageBox *>(m))
            testo = b->text();
        else if (auto *l = m->findChild<QLabel *>(QStringLiteral("LabMessaggio")); l && l->isVisible())
            testo = l->text();
        else if (auto *t = m->findChild<QTextEdit *>(QStringLiteral("txtMessaggio")))
            testo = t->toPlainText();
        else
            return false;
        if (!visti.contains(m)) {
            caselle << testo;
            visti << m;
        }
        return true;
    }

    void Sql(const QString &sql) { d.Db().EseguiSql(d.Chiave(), sql); }

    // Another till adds the same row just before this till's insert (a fixture trigger stands
    // in for it), so the insert meets a duplicate key. colonne: the table's key columns.
    void AltraCassaPrima(const QString &tabella, const QStringList &colonne)
    {
        QStringList nuove;
        for (const QString &c : colonne)
            nuove << QStringLiteral("NEW.") + c;
        const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3);")
                                   .arg(tabella, colonne.join(QLatin1Char(',')), nuove.join(QLatin1Char(',')));
        if (GetParam() == TestSupport::Backend::SQLite) {
            Sql(QStringLiteral("CREATE TRIGGER Doppio BEFORE INSERT ON %1 BEGIN %2 END").arg(tabella, insert));
        } else {
            Sql(QStringLiteral("CREATE FUNCTION doppio() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF "
                               "pg_trigger_depth() = 1 THEN %1 END IF; RETURN NEW; END $$")
                    .arg(insert));
            Sql(QStringLiteral("CREATE TRIGGER Doppio BEFORE INSERT ON %1 FOR EACH ROW EXECUTE FUNCTION doppio()")
                    .arg(tabella));
        }
    }

    // Rows of a query as text, fields joined by "|", read through the second till.
    QStringList Righe(const QString &sql)
    {
        RecDat rd;
        const QString h = rd.Apri(&altro, altraCassa, QString(), sql, true, RecDat::Snapshot);
        QStringList righe;
        const QStringList campi = rd.Campi(h);
        for (rd.Primo(h); !rd.Vuoto(h) && !rd.Fine(h); rd.Successivo(h)) {
            QStringList valori;
            for (const QString &c : campi) {
                const QVariant v = rd.ValoreGrezzo(h, c);
                if (Variante::IsNull(v))
                    valori << QString();
                else if (v.metaType().id() == QMetaType::QDateTime)
                    valori << v.toDateTime().date().toString(Qt::ISODate);
                else if (v.metaType().id() == QMetaType::QDate)
                    valori << v.toDate().toString(Qt::ISODate);
                else
                    valori << v.toString();
            }
            righe << valori.join(QLatin1Char('|'));
        }
        rd.Chiudi(h);
        return righe;
    }

    TestDb::Database d{GetParam()};
    MenuDiProva menu{QStringLiteral("[Menu]\nId=MENU\nUtente=ANNA\nTerminale=CASSA1\n")};
    std::unique_ptr<MenuClient> client;
    GestDb altro; // the second till
    QString altraCassa;
    QPointer<QTimer> guardia;
    QStringList caselle; // texts of the boxes the guard answered
    QList<QPointer<QWidget>> visti;
    struct {
        GestDb *db = nullptr;
        QString nome;
        MenuClient *menu = nullptr;
    } prima;
};

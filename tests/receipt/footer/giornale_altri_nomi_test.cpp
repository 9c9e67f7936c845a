// What a user's issue kept under a terminal name the start now refuses (an earlier version took
// any, the empty one included): the start of a till of that user with a name of its own reports
// it and makes its movement, once; a second till finds nothing left; a till whose own movement
// still waits says the other one waits too. And the hand repair's confirmation speaks of kept
// lines only when there are some. On both engines.
#include "AmbienteEmissione.h"
#include "ScontrinoGiornale.h"

#include "common/frmErrAggMov.h"
#include "receipt/footer/GiornaleEmissione.h"
#include "startup/Modali.h"

#include <QPushButton>

#include <QSqlQuery>

namespace {

namespace G = GiornaleEmissione;

// Answers the boxes that open while it lives, keeping their texts without CR: the question
// whether the movement was entered by hand with sistemato, its confirmation with conferma, any
// other box with its only button; the posting's error window is closed with its own button.
class Caselle {
public:
    explicit Caselle(QString sistemato = QStringLiteral("&No"), QString conferma = QStringLiteral("&No"))
    {
        mTimer.setInterval(1);
        QObject::connect(&mTimer, &QTimer::timeout, [this, sistemato, conferma] {
            QWidget *m = QApplication::activeModalWidget();
            if (!m || !m->isVisible() || mViste.contains(m))
                return;
            if (auto *e = qobject_cast<frmErrAggMov *>(m)) {
                mViste << m;
                QTimer::singleShot(0, e->comPresegui, &QPushButton::click);
                return;
            }
            const QString testo = Modali::Testo(m);
            if (testo.isEmpty())
                return;
            mViste << m;
            testi << SenzaCr(testo);
            const QString p = testi.last().startsWith(QStringLiteral("Il movimento di magazzino è già stato inserito"))
                                  ? sistemato
                              : testi.last().endsWith(QStringLiteral("Confermi che il movimento è stato inserito a mano?"))
                                  ? conferma
                                  : QStringLiteral("&Ok");
            if (!Modali::Premi(m, p))
                ADD_FAILURE() << "nessun pulsante " << p.toStdString() << " su: " << testo.toStdString();
        });
        mTimer.start();
    }
    QStringList testi;

private:
    QList<QPointer<QWidget>> mViste;
    QTimer mTimer;
};

class GiornaleAltriNomi : public AmbienteMagazzino {
protected:
    void SetUp() override
    {
        AmbienteMagazzino::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Magazzino();
        BarECasa();
    }

    // The receipt of the trace: 14/12/2026 at register 1, 7,00, warehouse MAG1.
    static G::Vendulino Scontrino()
    {
        G::Vendulino v = ScontrinoGiornale(QStringLiteral("7,00"));
        v.piede.msUtente = QStringLiteral("mario");
        return v;
    }

    // An issue of the user's under the name given whose movement was left to make: its totals'
    // trace with the receipt's lines kept (A1 2 at 1,50, A2 1 at 4), the work rows gone on to the
    // next receipt.
    void Lasciato(const QString &utente, const QString &terminale)
    {
        for (const auto &[n, articolo, qta, unitario] :
             {std::tuple{1, "A1", 2.0, 1.5}, std::tuple{2, "A2", 1.0, 4.0}})
            Esegui(QStringLiteral("INSERT INTO VenduliniDett (Utente, RigLiv, RigDet, TipoRiga, Articolo, Qta, "
                                  "ValUnitarioScont, ValTotale, PercIva, UM) VALUES (%1, %2, %2, 'A', %3, %4, %5, %6, "
                                  "22, 'PZ')")
                       .arg(FunzGen::LetteraleSql(utente), QString::number(n),
                            FunzGen::LetteraleSql(QString::fromLatin1(articolo)),
                            FunzGen::LetteraleSql(qta, FunzGen::TvDoppio), FunzGen::LetteraleSql(unitario, FunzGen::TvDoppio),
                            FunzGen::LetteraleSql(qta * unitario, FunzGen::TvDoppio)));
        G::Vendulino v = Scontrino();
        v.piede.msUtente = utente;
        G::Totali(*goDbase, gsNomeDb, utente, terminale, v);
        Esegui(QStringLiteral("DELETE FROM VenduliniDett"));
    }

    long Conta(const QString &sql)
    {
        QSqlQuery q = goDbase->Interroga(gsNomeDb, QStringLiteral("SELECT COUNT(*) FROM ") + sql);
        return q.next() ? q.value(0).toLongLong() : -1;
    }

    double Scarico(const char *articolo)
    {
        QSqlQuery q = goDbase->Interroga(gsNomeDb,
                                         QStringLiteral("SELECT SUM(QtaScarico) FROM ArticoliProg WHERE Magazzino = "
                                                        "'MAG1' AND Articolo = ?"),
                                         {QString::fromLatin1(articolo)});
        return q.next() ? q.value(0).toDouble() : -1;
    }

    // The start's check of the menu's user and workstation (mario at CASSA2), its boxes answered.
    QStringList Avvio(const QString &sistemato = QStringLiteral("&No"), const QString &conferma = QStringLiteral("&No"))
    {
        Caselle r(sistemato, conferma);
        G::ControlloAvvio();
        return r.testi;
    }

    void DaCapo()
    {
        for (const char *t : {"VenduliniGiornale", "VenduliniGiornaleDett", "VenduliniGiornaleLiv", "MovMagTes",
                              "MovMagDettApp", "MovMagLivApp", "MovMagDett", "LockGest", "VenduliniDett", "ArticoliProg"})
            Esegui(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
    }

    const QString nome = QStringLiteral("Vendulino del 14/12/2026, cassa 1, totale 7,00");
};

// Each name the start now refuses: the trace and lines kept under it are this user's till's,
// reported by its start and made into the movement once; no other till makes it again; another
// user's trace under the same name is left to that user.
TEST_P(GiornaleAltriNomi, ATraceUnderARefusedNameIsFinishedOnceByTheUsersNextStart)
{
    const struct {
        const char *caso;
        QString terminale;
        QString come;
    } casi[] = {
        {"empty", QStringLiteral(""), QStringLiteral("emesso senza nome del terminale")},
        {"blanks", QStringLiteral("   "), QStringLiteral("emesso senza nome del terminale")},
        {"slash", QStringLiteral("cassa/1"), QStringLiteral("emesso con il nome del terminale \"cassa/1\", non più ammesso")},
        {"backslash", QStringLiteral("cassa\\1"),
         QStringLiteral("emesso con il nome del terminale \"cassa\\1\", non più ammesso")},
        {"colon", QStringLiteral("C:1"), QStringLiteral("emesso con il nome del terminale \"C:1\", non più ammesso")},
        {"leading dot", QStringLiteral(".cassa"),
         QStringLiteral("emesso con il nome del terminale \".cassa\", non più ammesso")},
        {"control character", QStringLiteral("CASSA\t1"),
         QStringLiteral("emesso con il nome del terminale \"CASSA?1\", non più ammesso")},
        {"longer than 64", QString(65, u'X'),
         QStringLiteral("emesso con il nome del terminale \"%1…\", non più ammesso").arg(QString(64, u'X'))},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.caso);
        Lasciato(QStringLiteral("mario"), c.terminale);
        Lasciato(QStringLiteral("luigi"), c.terminale);
        ASSERT_EQ(Conta(QStringLiteral("VenduliniGiornaleDett")), 4);

        const QStringList detti = Avvio();
        EXPECT_EQ(detti, QStringList{SenzaCr(G::MsgDaCompletare(nome + QStringLiteral(", ") + c.come, 0, 0))});
        EXPECT_EQ(Conta(QStringLiteral("MovMagTes")), 1);
        EXPECT_EQ(Conta(QStringLiteral("MovMagDett")), 2);
        EXPECT_EQ(Scarico("A1"), 2);
        EXPECT_EQ(Scarico("A2"), 1);
        EXPECT_EQ(Conta(QStringLiteral("VenduliniGiornale WHERE Utente = 'mario'")), 0);
        EXPECT_EQ(Conta(QStringLiteral("VenduliniGiornaleDett WHERE Utente = 'mario'")), 0);

        // The next start of the user, at this till or another: nothing left, nothing made again.
        EXPECT_EQ(Avvio(), QStringList());
        {
            GestDb altra;
            const QString k = ApriDittaAncora(altra);
            EXPECT_EQ(G::Verifica(altra, k, QStringLiteral("mario"), QStringLiteral("CASSA3")), QStringList());
        }
        EXPECT_EQ(Conta(QStringLiteral("MovMagTes")), 1);
        EXPECT_EQ(Scarico("A1"), 2);
        // Another user's is that user's.
        EXPECT_EQ(Conta(QStringLiteral("VenduliniGiornale WHERE Utente = 'luigi'")), 1);
        EXPECT_EQ(Conta(QStringLiteral("VenduliniGiornaleDett WHERE Utente = 'luigi'")), 2);
        DaCapo();
    }
}

// Two tills of the user that both saw the trace under a refused name: only the first takes it;
// the second, coming after, finds it gone and takes nothing.
TEST_P(GiornaleAltriNomi, OnlyOneTillTakesATraceUnderARefusedName)
{
    Lasciato(QStringLiteral("mario"), QStringLiteral(""));
    GestDb altra;
    const QString k = ApriDittaAncora(altra);
    ASSERT_EQ(G::NomiNonAmmessi(altra, k, QStringLiteral("mario")), QStringList{QStringLiteral("")});
    ASSERT_EQ(G::NomiNonAmmessi(*goDbase, gsNomeDb, QStringLiteral("mario")), QStringList{QStringLiteral("")});
    EXPECT_TRUE(G::Adotta(*goDbase, gsNomeDb, QStringLiteral("mario"), QStringLiteral(""), QStringLiteral("CASSA2")));
    EXPECT_FALSE(G::Adotta(altra, k, QStringLiteral("mario"), QStringLiteral(""), QStringLiteral("CASSA3")));
    EXPECT_EQ(Conta(QStringLiteral("VenduliniGiornale WHERE Terminale = 'CASSA2'")), 1);
    EXPECT_EQ(Conta(QStringLiteral("VenduliniGiornaleDett WHERE Terminale = 'CASSA2'")), 2);
    EXPECT_EQ(Conta(QStringLiteral("VenduliniGiornale WHERE Terminale <> 'CASSA2'")), 0);
    EXPECT_EQ(Conta(QStringLiteral("VenduliniGiornaleDett WHERE Terminale <> 'CASSA2'")), 0);
    EXPECT_EQ(G::Verifica(altra, k, QStringLiteral("mario"), QStringLiteral("CASSA3")), QStringList());
    EXPECT_EQ(Conta(QStringLiteral("MovMagTes")), 0);
}

// The till's own movement still to put right keeps the other one waiting: both said at the start,
// nothing of the other one made or lost. Once the own one is put right by hand, the next start
// makes the other.
TEST_P(GiornaleAltriNomi, AnotherNamesTraceWaitsForTheTillsOwnAndIsSaid)
{
    // The till's own: a trace of the earlier version, no lines to make its movement from.
    G::Totali(*goDbase, gsNomeDb, QStringLiteral("mario"), QStringLiteral("CASSA2"), Scontrino());
    Lasciato(QStringLiteral("mario"), QStringLiteral(""));
    const QString altro = nome + QStringLiteral(", emesso senza nome del terminale");
    QStringList detti = Avvio();
    ASSERT_EQ(detti.size(), 3) << detti.join(u'\n').toStdString();
    EXPECT_EQ(detti[1], SenzaCr(G::DomandaSistemato(nome)));
    EXPECT_EQ(detti[2], SenzaCr(G::MsgAltroTerminale(altro)));
    EXPECT_EQ(Conta(QStringLiteral("MovMagTes")), 0);
    EXPECT_EQ(Conta(QStringLiteral("VenduliniGiornaleDett WHERE Terminale = ''")), 2);

    detti = Avvio(QStringLiteral("&Si"), QStringLiteral("&Si"));
    ASSERT_EQ(detti.size(), 4) << detti.join(u'\n').toStdString();
    EXPECT_EQ(detti[3], SenzaCr(G::MsgDaCompletare(altro, 0, 0)));
    EXPECT_EQ(Conta(QStringLiteral("MovMagTes")), 1);
    EXPECT_EQ(Scarico("A1"), 2);
    EXPECT_EQ(Conta(QStringLiteral("VenduliniGiornale")), 0);
    EXPECT_EQ(Avvio(), QStringList());
}

// The hand repair's confirmation: "the kept lines are deleted" only where lines were kept.
TEST_P(GiornaleAltriNomi, TheConfirmationSpeaksOfKeptLinesOnlyWhenThereAreSome)
{
    const auto refuse = [this](bool si) {
        if (GetParam() == TestSupport::Backend::SQLite) {
            Esegui(si ? QStringLiteral("CREATE TRIGGER Rifiuta BEFORE INSERT ON MovMagDett BEGIN SELECT RAISE(ABORT, "
                                       "'rifiutata'); END")
                      : QStringLiteral("DROP TRIGGER Rifiuta"));
        } else if (si) {
            Esegui(QStringLiteral("CREATE OR REPLACE FUNCTION rifiuta() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                  "RAISE EXCEPTION 'rifiutata'; END $$"));
            Esegui(QStringLiteral("CREATE TRIGGER Rifiuta BEFORE INSERT ON MovMagDett FOR EACH ROW EXECUTE FUNCTION "
                                  "rifiuta()"));
        } else {
            Esegui(QStringLiteral("DROP TRIGGER Rifiuta ON MovMagDett"));
        }
    };
    {
        SCOPED_TRACE("a trace of the earlier version: no lines kept");
        G::Totali(*goDbase, gsNomeDb, QStringLiteral("mario"), QStringLiteral("CASSA2"), Scontrino());
        Esegui(QStringLiteral("DELETE FROM VenduliniGiornaleDett"));
        const QStringList detti = Avvio(QStringLiteral("&Si"));
        ASSERT_FALSE(detti.isEmpty());
        EXPECT_EQ(detti.last(), SenzaCr(G::ConfermaEliminazione(false)));
        EXPECT_FALSE(detti.last().contains(QStringLiteral("righe conservate"), Qt::CaseInsensitive))
            << detti.last().toStdString();
        EXPECT_EQ(Conta(QStringLiteral("VenduliniGiornale")), 1);
        DaCapo();
    }
    {
        SCOPED_TRACE("lines kept, their movement refused");
        Lasciato(QStringLiteral("mario"), QStringLiteral("CASSA2"));
        refuse(true);
        const QStringList detti = Avvio(QStringLiteral("&Si"));
        refuse(false);
        ASSERT_FALSE(detti.isEmpty());
        EXPECT_EQ(detti.last(), SenzaCr(G::ConfermaEliminazione(true))) << detti.join(u'\n').toStdString();
        EXPECT_TRUE(detti.last().startsWith(QStringLiteral("Le righe conservate vengono eliminate")));
        EXPECT_EQ(Conta(QStringLiteral("VenduliniGiornaleDett")), 2);
        DaCapo();
    }
}

INSTANTIATE_TEST_SUITE_P(Backend, GiornaleAltriNomi, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace

// A hand-off to the register that does not complete, on every path of every link: when its box
// comes up the trace is undone already (or, when the database refuses that, the file still lies
// under its temporary name, which tells the start that the register never got it), so a till
// switched off behind the box never has the receipt counted.
#include "AmbienteEmissione.h"
#include "platform/consegna/FileConsegna.h"

#include <QFile>
#include <functional>

namespace {

// Answers each box in turn with the buttons given ("&Ok" once they run out) and notes, as it
// comes up, its text and whether the trace then says the register may have the receipt
// (stage "R" with its temporary file gone).
class AlleCaselle {
public:
    AlleCaselle(QStringList risposte, std::function<bool()> sembraConsegnato)
        : mRisposte(std::move(risposte)), mSembra(std::move(sembraConsegnato))
    {
        mTimer.setInterval(1);
        QObject::connect(&mTimer, &QTimer::timeout, [this] {
            QWidget *m = QApplication::activeModalWidget();
            if (!m || !m->isVisible() || mViste.contains(m) || Modali::Testo(m).isEmpty())
                return;
            mViste << m;
            testi << SenzaCr(Modali::Testo(m));
            sembrava << mSembra();
            const QString r = mRisposte.isEmpty() ? QStringLiteral("&Ok") : mRisposte.takeFirst();
            if (!Modali::Premi(m, r))
                ADD_FAILURE() << "nessun pulsante " << r.toStdString() << " su: " << testi.last().toStdString();
        });
        mTimer.start();
    }
    QStringList testi;
    QList<bool> sembrava;

private:
    QStringList mRisposte;
    std::function<bool()> mSembra;
    QList<QPointer<QWidget>> mViste;
    QTimer mTimer;
};

TEST_P(Emissione, AFailedHandOffIsUndoneBeforeItsBox)
{
    const QString dromel = QDir(gsDirInvia).filePath(QStringLiteral("Vendul.ecr"));
    const QString trevalond = QDir(gsDirInvia).filePath(QStringLiteral("Vendul.txt"));
    const QString manca = QDir(gsDirInvia).filePath(QStringLiteral("manca/stfisc"));
    const QVariantMap conDromel{{QStringLiteral("obRegDromel"), true}, {QStringLiteral("osDromelNomeFile"), dromel}};
    const QVariantMap conTrevalond{{QStringLiteral("obRegTrevalond"), true},
                                   {QStringLiteral("osTrevalondNomeFile"), trevalond},
                                   {QStringLiteral("osTrevalondNomePrg"), manca}};
    const struct {
        const char *nome;
        QVariantMap valori;
        std::function<void()> prepara;
        QStringList risposte;
        QString box; // the failure's own box begins so
        bool rifiuta = false; // the database refuses to undo the trace
    } casi[] = {
        {"Dromel link busy, the cashier gives up", conDromel,
         [&] {
             QFile f(dromel);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         },
         {QStringLiteral("&Annulla")}, QStringLiteral("File invio registratore in uso")},
        {"Dromel link's folder missing: the move refused",
         {{QStringLiteral("obRegDromel"), true},
          {QStringLiteral("osDromelNomeFile"), QDir(gsDirInvia).filePath(QStringLiteral("manca/Vendul.ecr"))}},
         [] {}, {}, QStringLiteral("Errore(")},
        {"Trevalond program not started", conTrevalond, [] {}, {},
         QStringLiteral("Impossibile avviare il programma del registratore")},
        {"Trevalond file's name a folder: the rename refused", conTrevalond,
         [&] {
             ASSERT_TRUE(QDir().mkpath(QDir(trevalond).filePath(QStringLiteral("dentro"))));
         },
         {QStringLiteral("&Ok")}, QStringLiteral("Errore(")},
        {"Trevalond program not started, the trace's undoing refused", conTrevalond, [] {}, {},
         QStringLiteral("Impossibile avviare il programma del registratore"), true},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        c.prepara();
        if (c.rifiuta) {
            if (GetParam() == TestSupport::Backend::SQLite) {
                Esegui(QStringLiteral("CREATE TRIGGER Rifiuta BEFORE DELETE ON VenduliniGiornale WHEN OLD.Stato = "
                                      "'R' BEGIN SELECT RAISE(ABORT, 'rifiutata'); END"));
            } else {
                Esegui(QStringLiteral("CREATE OR REPLACE FUNCTION rifiuta() RETURNS trigger LANGUAGE plpgsql AS $$ "
                                      "BEGIN RAISE EXCEPTION 'rifiutata'; END $$"));
                Esegui(QStringLiteral("CREATE TRIGGER Rifiuta BEFORE DELETE ON VenduliniGiornale FOR EACH ROW WHEN "
                                      "(OLD.Stato = 'R') EXECUTE FUNCTION rifiuta()"));
            }
        }
        QPointer<frmVendulPiede> p = Piede(c.valori);
        QStringList testi;
        QList<bool> sembrava;
        {
            AlleCaselle caselle(c.risposte, [this] {
                const GiornaleEmissione::Riga g = Giornale();
                return g.presente && g.stato == QLatin1String("R") && FileConsegna::Libero(g.nomeFile);
            });
            QTest::mouseClick(p->comEsegui, Qt::LeftButton);
            testi = caselle.testi;
            sembrava = caselle.sembrava;
        }
        QCoreApplication::processEvents();
        ASSERT_FALSE(testi.isEmpty());
        EXPECT_TRUE(testi.filter(c.box).size() == 1) << testi.join(u'\n').toStdString();
        // No box ever came while the trace could be read as the register having the receipt.
        EXPECT_EQ(sembrava, QList<bool>(testi.size(), false)) << testi.join(u'\n').toStdString();
        if (c.rifiuta) {
            // Said after the failure's own box; the trace and its temporary file stay.
            EXPECT_TRUE(testi.last().contains(QStringLiteral("Lo vendulino non è stato inviato al registratore e non "
                                                             "viene registrato")))
                << testi.join(u'\n').toStdString();
            const GiornaleEmissione::Riga g = Giornale();
            ASSERT_TRUE(g.presente);
            EXPECT_TRUE(QFile::exists(g.nomeFile));
            Esegui(GetParam() == TestSupport::Backend::SQLite ? QStringLiteral("DROP TRIGGER Rifiuta")
                                                              : QStringLiteral("DROP TRIGGER Rifiuta ON VenduliniGiornale"));
            // The next start finds it never reached the register: cleared without a word.
            EXPECT_EQ(GiornaleEmissione::Verifica(*goDbase, gsNomeDb, QStringLiteral("mario"), QStringLiteral("CASSA2")),
                      QStringList());
            EXPECT_FALSE(QFile::exists(g.nomeFile));
        }
        // Nothing counted, no trace, the footer open with its receipt.
        EXPECT_FALSE(Giornale().presente);
        EXPECT_EQ(Totali(), QStringList());
        EXPECT_EQ(Conta(QStringLiteral("MovMagTes")), 0);
        ASSERT_TRUE(p && Caricato(p));
        for (const QString &cartella : {QString(gsDirInvia), Cartella()})
            for (const QString &nome : QDir(cartella).entryList(QDir::Files))
                EXPECT_FALSE(nome.contains(QStringLiteral(".tmp"))) << nome.toStdString();
        delete p.data();
        QFile::remove(dromel);
        QDir(trevalond).removeRecursively();
        DaCapo();
    }
}

// A trace at the hand-off whose temporary file cannot be looked at (a file where the register's
// folder should be, a share gone): whether the register got the receipt is not known, so the
// start neither counts it nor drops it, and says so.
TEST_P(Emissione, ATraceWhoseFileCannotBeLookedAtIsLeftUndecided)
{
    const QString altro = QDir(gsDirInvia).filePath(QStringLiteral("unfile"));
    {
        QFile f(altro);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    GiornaleEmissione::Vendulino v;
    v.cassa = QStringLiteral("1");
    v.totale = QStringLiteral("7,00");
    v.lordo = 7;
    v.formaPag = 0;
    v.piede.osDataRif = QStringLiteral("14/12/2026");
    v.piede.msUtente = QStringLiteral("mario");
    GiornaleEmissione::InConsegna(*goDbase, gsNomeDb, QStringLiteral("mario"), QStringLiteral("CASSA2"),
                                  QDir(altro).filePath(QStringLiteral("CASSA2.sco.tmp")), v);
    QStringList detti;
    {
        Caselle caselle({}); // a box the start shows is answered, never left waiting
        detti = GiornaleEmissione::Verifica(*goDbase, gsNomeDb, QStringLiteral("mario"), QStringLiteral("CASSA2"));
    }
    ASSERT_EQ(detti.size(), 1);
    EXPECT_TRUE(detti.first().startsWith(QStringLiteral("Non è possibile sapere se lo vendulino è arrivato al "
                                                        "registratore")))
        << detti.first().toStdString();
    EXPECT_TRUE(Giornale().presente);
    EXPECT_EQ(Totali(), QStringList());
    EXPECT_EQ(Conta(QStringLiteral("MovMagTes")), 0);
}

} // namespace

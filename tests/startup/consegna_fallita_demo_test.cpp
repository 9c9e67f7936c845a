// A hand-off to the register that fails at the demo shop's till, started through the real menu
// and start-up, the till then switched off while the failure's box is up and started again:
// the receipt the register never got is neither counted nor unloaded, and the next receipt
// issues. The program link whose program does not start, the collecting link whose file name
// another file takes between the check and the move, and a database that refuses to undo the
// trace.
#include "CassaDemo.h"
#include "RigheVendita.h"
#include "platform/dati/GestDb.h"
#include "support/NegozioDemo.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

namespace {

enum class Guasto {
    ProgrammaAssente, // the program link's program cannot be started
    NomePreso,        // another file takes the collecting link's name between the check and the move
    TracciaRifiutata, // the program does not start and the database refuses to undo the trace
};

struct Caso {
    const char *nome;
    Guasto guasto;
    const char *box; // what the failure's box says
};

const Caso Casi[] = {
    {"program link, its program not started", Guasto::ProgrammaAssente,
     "Impossibile avviare il programma del registratore"},
    {"collecting link, its name taken between the check and the move", Guasto::NomePreso,
     "Nella cartella del registratore è comparso il file"},
    {"program link, the database refusing to undo the trace", Guasto::TracciaRifiutata,
     "Lo vendulino non è stato inviato al registratore e non viene registrato"},
};

// A line of the shop's qorwin.ini ("key=") given a value.
bool Ini(const NegozioDemo &negozio, const QString &chiave, const QString &valore)
{
    QFile f(negozio.Percorso(QStringLiteral("qorwin.ini")));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QStringList righe = QString::fromUtf8(f.readAll()).split(u'\n');
    f.close();
    bool trovata = false;
    for (QString &r : righe)
        if (r.startsWith(chiave + u'=')) {
            r = chiave + u'=' + valore;
            trovata = true;
        }
    return trovata && f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(righe.join(u'\n').toUtf8()) > 0;
}

bool Pg(const NegozioDemo &negozio) { return !negozio.ConnessioneServer().isEmpty(); }

void Sql(const NegozioDemo &negozio, const QString &sql)
{
    GestDb db;
    const QString k = negozio.ApriDitta(db);
    db.EseguiSql(k, sql);
    db.ChiudiDatabase(k);
}

using ConsegnaFallitaDemo = CassaDemo;

TEST_P(ConsegnaFallitaDemo, ARegisterThatNeverGotTheReceiptNeverHasItCounted)
{
    const QString invia = negozio.Percorso(QStringLiteral("registratore"));
    const QString reg = QDir(invia).filePath(QStringLiteral("reg1"));
    const QString giornale = negozio.Percorso(QStringLiteral("giornale"));
    ASSERT_TRUE(QDir().mkpath(reg) && QDir().mkpath(giornale));
    // What the day's totals and the stock hold of CAS0001's sales.
    const auto venduto = [&] {
        return Righe(negozio, QStringLiteral("SELECT COALESCE(SUM(Numero), 0), COALESCE(SUM(Valore), 0) FROM "
                                             "VenduliniTot")) +
               Righe(negozio, QStringLiteral("SELECT COALESCE(SUM(QtaScarico), 0) FROM ArticoliProg WHERE Articolo = "
                                             "'CAS0001'")) +
               QStringList{QString::number(Conta(negozio, QStringLiteral("MovMagTes")))};
    };
    const QString vendita = AlleRighe + Riga(QStringLiteral("CAS0001"), QStringLiteral("1")) + AlPiede;

    for (const Caso &c : Casi) {
        SCOPED_TRACE(c.nome);
        const QStringList prima = venduto();
        ASSERT_EQ(prima.size(), 3);
        // Each cue of the scripts waits for this case's answer.
        for (const char *segnale : {"blocca", "uccidi", "avviato"})
            QFile::remove(negozio.Percorso(QStringLiteral("copione.txt.") + QLatin1String(segnale)));
        const bool programma = c.guasto != Guasto::NomePreso;
        ASSERT_TRUE(Ini(negozio, QStringLiteral("Trevalond"), programma ? QStringLiteral("S") : QString()));
        ASSERT_TRUE(Ini(negozio, QStringLiteral("PrgTrevalond"), negozio.Percorso(QStringLiteral("manca/stfisc"))));
        if (c.guasto == Guasto::TracciaRifiutata) {
            if (Pg(negozio)) {
                Sql(negozio, QStringLiteral("CREATE FUNCTION rifiuta() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                            "RAISE EXCEPTION 'traccia rifiutata'; END $$"));
                Sql(negozio, QStringLiteral("CREATE TRIGGER rifiuta BEFORE DELETE ON VenduliniGiornale FOR EACH ROW "
                                            "WHEN (OLD.Stato = 'R') EXECUTE FUNCTION rifiuta()"));
            } else {
                Sql(negozio, QStringLiteral("CREATE TRIGGER rifiuta BEFORE DELETE ON VenduliniGiornale WHEN OLD.Stato "
                                            "= 'R' BEGIN SELECT RAISE(ABORT, 'traccia rifiutata'); END"));
            }
        }
        QString tasti = vendita;
        if (c.guasto == Guasto::NomePreso)
            tasti += QStringLiteral("segnale blocca\n");
        tasti += QStringLiteral("tasto F10\nmessaggio frmMsgCom\n");
        if (c.guasto == Guasto::TracciaRifiutata)
            tasti += QStringLiteral("tasto Invio\nmessaggio frmMsgCom\n");
        tasti += QStringLiteral("segnale uccidi\n");
        QProcess menu;
        ASSERT_TRUE(Avvia(menu, tasti));
        if (c.guasto == Guasto::NomePreso) {
            // The trace's write waits on the test's hold of the database; meanwhile, the file
            // complete under its temporary name, another file takes the register's name.
            GestDb db;
            const QString k = negozio.ApriDitta(db);
            ASSERT_TRUE(negozio.Rispondi(menu, QStringLiteral("blocca"), [&] {
                db.IniziaTransazione(k);
                if (Pg(negozio))
                    db.EseguiSql(k, QStringLiteral("LOCK TABLE VenduliniGiornale IN EXCLUSIVE MODE"));
                return true;
            })) << negozio.Esito().join(u'\n').toStdString();
            const QString nome = QDir(reg).filePath(QStringLiteral("CASSA1.sco"));
            const QDeadlineTimer fine(60000);
            while (!QFile::exists(nome + QStringLiteral(".tmp")) && !fine.hasExpired())
                QThread::msleep(2);
            QFile altro(nome);
            const bool preso = altro.open(QIODevice::WriteOnly);
            altro.close();
            db.ConfermaTransazione(k);
            db.ChiudiDatabase(k);
            ASSERT_TRUE(preso && !fine.hasExpired());
        }
        // Switched off while the box is up.
        ASSERT_TRUE(negozio.Rispondi(menu, QStringLiteral("uccidi"), [&] { return negozio.Uccidi(menu); }))
            << negozio.Esito().join(u'\n').toStdString();
        const QStringList primo = negozio.Esito();
        EXPECT_TRUE(primo.filter(QStringLiteral("messaggio=")).join(u'\n').contains(QString::fromUtf8(c.box)))
            << primo.join(u'\n').toStdString();

        // Started again: the register's link works now (the other file taken by the register).
        if (c.guasto == Guasto::TracciaRifiutata)
            Sql(negozio, QStringLiteral("DROP TRIGGER rifiuta") + (Pg(negozio) ? QStringLiteral(" ON VenduliniGiornale")
                                                                              : QString()));
        QFile::remove(QDir(reg).filePath(QStringLiteral("CASSA1.sco")));
        ASSERT_TRUE(Ini(negozio, QStringLiteral("PrgTrevalond"), QStringLiteral(VENDULINI_REGISTRATORE)));
        ASSERT_TRUE(Ini(negozio, QStringLiteral("ParTrevalond"),
                        QStringLiteral("--trevalond --giornale ") + giornale));
        QProcess di_nuovo;
        ASSERT_TRUE(Avvia(di_nuovo, QStringLiteral("attendi frmVendulTest\ncampo txt 10\nsegnale avviato\n") + vendita +
                                        Emetti + ChiudiDallaTestata()));
        // Started: nothing of the receipt the register never got is counted, unloaded or kept.
        ASSERT_TRUE(negozio.Rispondi(di_nuovo, QStringLiteral("avviato"), [&] {
            EXPECT_EQ(venduto(), prima);
            EXPECT_EQ(Conta(negozio, QStringLiteral("VenduliniGiornale")), 0);
            return true;
        })) << negozio.Esito().join(u'\n').toStdString();
        QStringList esito;
        ASSERT_NO_FATAL_FAILURE(Fine(di_nuovo, esito));
        // Nothing said of the receipt the register never got; the next one issues.
        EXPECT_EQ(esito.filter(QStringLiteral("messaggio=")), QStringList()) << esito.join(u'\n').toStdString();
        EXPECT_EQ(esito.value(esito.size() - 1), QStringLiteral("fatto")) << esito.join(u'\n').toStdString();
        // Only the receipt the register got is counted and unloaded, once.
        const QStringList dopo = venduto();
        ASSERT_EQ(dopo.size(), 3);
        const QStringList numeroValore = dopo[0].split(u'|'), primaNV = prima[0].split(u'|');
        EXPECT_EQ(numeroValore[0].toInt() - primaNV[0].toInt(), 1) << dopo.join(u' ').toStdString();
        EXPECT_NEAR(numeroValore[1].toDouble() - primaNV[1].toDouble(), 19.9, 1e-9) << dopo.join(u' ').toStdString();
        EXPECT_EQ(dopo[1].toDouble() - prima[1].toDouble(), 1.0) << dopo.join(u' ').toStdString();
        EXPECT_EQ(dopo[2].toInt() - prima[2].toInt(), 1) << dopo.join(u' ').toStdString();
        EXPECT_EQ(Conta(negozio, QStringLiteral("VenduliniGiornale")), 0);
        // No temporary file left beside the register's.
        EXPECT_EQ(QDir(invia).entryList({QStringLiteral("*.tmp*")}, QDir::Files), QStringList());
        EXPECT_EQ(QDir(reg).entryList({QStringLiteral("*.tmp*")}, QDir::Files), QStringList());
        if (HasFailure())
            return;
        // The next receipt's file taken by the register.
        QFile::remove(QDir(reg).filePath(QStringLiteral("CASSA1.sco")));
    }
}

INSTANTIATE_TEST_SUITE_P(Backend, ConsegnaFallitaDemo, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace

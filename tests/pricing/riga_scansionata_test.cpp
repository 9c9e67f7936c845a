// One scanned line (decode by barcode, price search, discount decision) as the data layer
// runs it: the statements it sends once the connection is in use, and what it keeps between
// lines staying right when another till changes rows or the tables are re-created.
#include "DbPrezzi.h"
#include "common/Globali.h"
#include "contatore/ContatoreIstruzioni.h"
#include "platform/aiuti/QorAiuti.h"
#include "pricing/QorendaUtil.h"
#include "pricing/UtilDocFattGest.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>

namespace {

// The rows give one line an answer at each step: barcode 8001 leads to A1, list L1 prices it at
// 10, and customer 01-02-003 has discount table T5. The quantity step Q9 starts at 100 while Riga
// asks for 2, so it is there to be looked up and not applied. The literals hold UTF-8 text, which
// is why SetUp passes them through fromUtf8.
const char *kDati[] = {
    "INSERT INTO Listini (Listino, Descrizione, Moneta, Ivato, Sconto, ScoSomSost) VALUES ('L1', 'Netto', 'Euro', 'N', '', 'S')",
    "INSERT INTO Articoli (Articolo, Descrizione, BarCode, Sconto, Inattivo, ArtGruppo, ArtSottoGru) VALUES "
    "('A1', 'Penna blu', '8001', '', 'N', 'G1', 'S1')",
    "INSERT INTO ArtListini VALUES ('A1', 'L1', '~ç~', '~ç~', '2024-01-01', '9999-12-31', 10, 0, '', 'S')",
    "INSERT INTO Sconti (Articolo, Tipo, Gruppo, Mastro, Conto, Categoria, ArtGruppo, ArtsottoGru, Prezzo, PrezzoLire, "
    "Sconto, SommaSost, PercRidProvv) VALUES ('A1', '3', '01', '02', '003', '~ç~', '~ç~', '~ç~', 0, 0, 'T5', 'M', 0)",
    "INSERT INTO ScoQua (Articolo, Gruppo, Mastro, Conto, Categoria, ArtGruppo, ArtsottoGru, DaQuantita, Prezzo, "
    "PrezzoLire, Sconto, ScoTabSost, ScoCliSost, PercRidProvv) VALUES ('A1', '~ç', '~ç', '~ç~', '~ç~', '~ç~', '~ç~', "
    "100, 0, 0, 'Q9', 'N', 'N', 0)",
};

// What one line shows the cashier.
struct Esito {
    QString articolo, descrizione, prezzo, scontoTab;
};

// Runs the three steps of a line against a real database, with plain widgets in place of the
// till's window. The widgets belong to the fixture and so survive from one line to the next within
// a test.
class RigaScansionata : public DbPrezzi {
protected:
    void SetUp() override
    {
        DbPrezzi::SetUp();
        // The rows and the help object below need the connection that the base set-up leaves in
        // goDbase, so nothing more is attempted once it has skipped or failed.
        if (IsSkipped() || HasFatalFailure())
            return;
        for (const char *s : kDati)
            Esegui(QString::fromUtf8(s));
        aiuti.Inizializza(nullptr, nullptr, nullptr, goDbase, gsNomeDb, QVariant(), 0xFFFFFF, 255, QStringLiteral("p"),
                          QStringLiteral("dd/mm/yyyy"));
        // goAiuti is about to point at a member of this fixture, which dies with the test. The
        // earlier pointer is kept so that TearDown can put it back and no later test finds a
        // dangling one.
        mAiutiPrima = goAiuti;
        goAiuti = &aiuti;
        gsDecodHelpAbil = QStringLiteral("N");
        QorendaUtil::AzzeraImpostazioniAiuti();
        gsCodLira = QStringLiteral("L.");
        gsCodEuro = QStringLiteral("Euro");
        Imposta("Fat.ScontoQta", QStringLiteral("S"));
        // A failed search shows the system's message: it is noted and closed, for the test to
        // fail rather than wait.
        mChiudi.setInterval(0);
        // A zero timer fires whenever the event loop is idle, including the loop that a modal box
        // runs for itself. That lets this handler act while Riga is still blocked in the call that
        // opened the box.
        QObject::connect(&mChiudi, &QTimer::timeout, [this] {
            QWidget *box = QApplication::activeModalWidget();
            if (!box)
                return;
            // The texts are collected before the click, because the click may close the box and
            // take its labels with it.
            for (QLabel *l : box->findChildren<QLabel *>())
                messaggi << l->text();
            const auto pulsanti = box->findChildren<QPushButton *>();
            if (!pulsanti.isEmpty())
                pulsanti.first()->click();
        });
        mChiudi.start();
    }
    void TearDown() override
    {
        // Any message noted during the test fails it, even if the figures came out right. This is
        // an EXPECT and not an ASSERT so that the restoring below still runs.
        EXPECT_TRUE(messaggi.isEmpty()) << messaggi.join(QLatin1Char('\n')).toStdString();
        mChiudi.stop();
        // A skipped SetUp returned before saving the pointer, so mAiutiPrima is still null and
        // writing it back would wipe the global.
        if (!IsSkipped())
            goAiuti = mAiutiPrima;
        QorendaUtil::AzzeraImpostazioniAiuti();
        DbPrezzi::TearDown();
    }

    // The line of a barcode, at quantity 2, for the customer 01-02-003 on list L1.
    Esito Riga(const QString &barcode)
    {
        codice.setText(barcode);
        // campi works both ways: it goes in as a list of column names and comes back as their
        // values in the same order. For 8001, value(0) is A1, value(1) G1 and value(2) S1. Adding
        // or moving a name here shifts the indexes used below.
        QVariant campi = QVariantList{QStringLiteral("Articolo"), QStringLiteral("ArtGruppo"),
                                      QStringLiteral("ArtSottoGru"), QStringLiteral("FlagLivLis"),
                                      QStringLiteral("Sconto")};
        QorendaUtil::Decodifica(QStringLiteral("ArticoloCod"), &codice, &descr, 1, 0, 0, QString(), &campi);
        // value(i) gives an invalid QVariant past the end, so a decode that returned nothing
        // yields empty strings instead of an out-of-range access.
        const QVariantList v = campi.toList();
        Esito e;
        e.articolo = v.value(0).toString();
        e.descrizione = descr.text();
        QString sconto, modo;
        // The date 10/05/2024 falls inside the price row's period, which starts on 2024-01-01.
        // What the search leaves in sconto and modo goes on to the discount decision, so the two
        // calls must stay in this order.
        const QVariant p = UtilDocFattGest::CercaPrezzoArt(
            QStringLiteral("L"), QStringLiteral("3"), QStringLiteral("0102003"), 2024, e.articolo, QStringLiteral("L1"),
            QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("10/05/2024"), QStringLiteral("Euro"), 2, 1,
            QStringLiteral("PZ"), 22, sconto, modo, v.value(3), QString(), QString());
        // The price has to be in its field before the discount decision, which receives the field
        // itself. The price returned to the test is read back from there afterwards.
        prezzo.setText(p.toString());
        // Without this, a decision that wrote nothing would leave the previous line's T5 in the
        // field and pass for a correct result.
        for (QLineEdit *f : {&cli, &art, &qta, &tab})
            f->clear();
        double pq = 0, pt = 0, ridTab = 0, ridQta = 0;
        QString mq = QStringLiteral("N"), sq, mt = QStringLiteral("N"), st, artSconto = v.value(4).toString(), lm, ls,
                sc;
        // The remaining output variables are required by the call but dropped; the tests judge
        // only what ends up in the fields.
        UtilDocFattGest::ElaboraScontiRiga(&finestra, &cli, &art, &qta, &tab, &prezzo, e.articolo, 2,
                                           QStringLiteral("Euro"), pq, mq, sq, pt, mt, st, artSconto, modo, sconto, lm,
                                           ls, sc, 2, QStringLiteral("0102003"), QStringLiteral("3"), QString(),
                                           v.value(1).toString(), v.value(2).toString(), QStringLiteral("1"), 0, 1,
                                           ridTab, ridQta);
        e.prezzo = prezzo.text();
        e.scontoTab = tab.text();
        return e;
    }

    // Another till on the same database.
    void DaAltraCassa(const QStringList &istruzioni)
    {
        // A separate GestDb with its own connection makes the changes, so nothing goDbase keeps is
        // told of them. It is closed before returning, and the next line runs after the other till
        // has finished.
        GestDb altra;
        const QString k = Dati().Apri(altra);
        for (const QString &s : istruzioni)
            altra.EseguiSql(k, s, 64);
        altra.ChiudiDatabase(k);
    }

    QorAiuti aiuti;
    QObject finestra;
    QLineEdit codice, cli, art, qta, tab, prezzo;
    QLabel descr;
    // Filled by the timer handler and checked in TearDown, so it covers every line scanned in the
    // test.
    QStringList messaggi;

private:
    QorAiuti *mAiutiPrima = nullptr;
    QTimer mChiudi;
};

// The baseline for the other tests. The price stays at 10 although T5 is found, because the
// discount table is shown in its own field.
TEST_P(RigaScansionata, LaRigaDiProva)
{
    const Esito e = Riga(QStringLiteral("8001"));
    EXPECT_EQ(e.articolo, QStringLiteral("A1"));
    EXPECT_EQ(e.descrizione, QStringLiteral("Penna blu"));
    EXPECT_EQ(e.prezzo, QStringLiteral("10"));
    EXPECT_EQ(e.scontoTab, QStringLiteral("T5"));
}

// Once its statements are prepared, a line sends the look-ups it needs and nothing else:
// barcode, promotion, list period, quantity steps, discount table; no preparing again, no
// catalogue reads, no transaction or session statements.
TEST_P(RigaScansionata, InviaSoloLeIstruzioniCheLeServono)
{
    // These lines run before the counter exists, so work done only on first use stays out of the
    // count.
    Riga(QStringLiteral("8001"));
    Riga(QStringLiteral("8001"));
    ContatoreIstruzioni conta(goDbase->Connessione(gsNomeDb));
    ASSERT_TRUE(conta.Attivo());
    const Esito e = Riga(QStringLiteral("8001"));
    // The result is checked along with the count, so that five statements cannot be reached by
    // leaving work undone.
    EXPECT_EQ(e.scontoTab, QStringLiteral("T5"));
    const QStringList testi = conta.Testi();
    EXPECT_EQ(testi.size(), 5) << testi.join(QLatin1Char('\n')).toStdString();
    // The match ignores case and takes whole words. SET also matches the clause of an UPDATE, so a
    // line that changed rows would fail here too.
    static const QRegularExpression estranee(
        QStringLiteral(R"(\b(PREPARE|DEALLOCATE|PRAGMA|BEGIN|COMMIT|SET|pg_\w+|information_schema|sqlite_master)\b)"),
        QRegularExpression::CaseInsensitiveOption);
    for (const QString &t : testi)
        EXPECT_FALSE(estranee.match(t).hasMatch()) << t.toStdString();
}

// Rows changed by another till between two lines are read by the second.
TEST_P(RigaScansionata, VedeLeRigheCambiateDaUnAltraCassa)
{
    // The first line must really have read the old price; otherwise the second would prove nothing
    // about values kept between lines. The three updates then touch one table for each step.
    ASSERT_EQ(Riga(QStringLiteral("8001")).prezzo, QStringLiteral("10"));
    DaAltraCassa({QStringLiteral("UPDATE Articoli SET Descrizione = 'Penna nera' WHERE Articolo = 'A1'"),
                  QStringLiteral("UPDATE ArtListini SET Prezzo = 12 WHERE Articolo = 'A1'"),
                  QStringLiteral("UPDATE Sconti SET Sconto = 'T7' WHERE Articolo = 'A1'")});
    const Esito e = Riga(QStringLiteral("8001"));
    EXPECT_EQ(e.descrizione, QStringLiteral("Penna nera"));
    EXPECT_EQ(e.prezzo, QStringLiteral("12"));
    EXPECT_EQ(e.scontoTab, QStringLiteral("T7"));
}

// Tables dropped and made again, with their columns in another order and one more, by this
// connection or by another till: the next line reads the new tables.
TEST_P(RigaScansionata, RileggeLeTabelleRicreate)
{
    // The columns change place, so a read by old position would pick up the wrong one: Prezzo is
    // now second in ArtListini. The INSERTs name their columns for the same reason. DataFine is
    // left out and so is null, which makes the new price period open-ended.
    const QStringList ricrea = {
        QStringLiteral("DROP TABLE ArtListini"),
        QStringLiteral("CREATE TABLE ArtListini (Nota VARCHAR(10), Prezzo DOUBLE PRECISION, Articolo VARCHAR(30) NOT NULL, "
                       "Listino VARCHAR(10) NOT NULL, Livello1 VARCHAR(10) NOT NULL, Livello2 VARCHAR(10) NOT NULL, "
                       "DataInizio TIMESTAMP NOT NULL, DataFine TIMESTAMP, PrezzoLire DOUBLE PRECISION, "
                       "Sconto VARCHAR(30), ScoSomSost VARCHAR(1), "
                       "PRIMARY KEY (Articolo, Listino, Livello1, Livello2, DataInizio))"),
        QStringLiteral("INSERT INTO ArtListini (Nota, Prezzo, Articolo, Listino, Livello1, Livello2, DataInizio, "
                       "PrezzoLire, Sconto, ScoSomSost) VALUES ('n', 15, 'A1', 'L1', '~ç~', '~ç~', '2024-01-01', 0, '', 'S')"),
        QStringLiteral("DROP TABLE Sconti"),
        QStringLiteral("CREATE TABLE Sconti (Nota VARCHAR(10), Sconto VARCHAR(30), Articolo VARCHAR(30) NOT NULL, "
                       "Tipo VARCHAR(1) NOT NULL, Gruppo VARCHAR(2) NOT NULL, Mastro VARCHAR(2) NOT NULL, "
                       "Conto VARCHAR(10) NOT NULL, Categoria VARCHAR(10) NOT NULL, ArtGruppo VARCHAR(10) NOT NULL, "
                       "ArtsottoGru VARCHAR(10) NOT NULL, Prezzo DOUBLE PRECISION, PrezzoLire DOUBLE PRECISION, "
                       "SommaSost VARCHAR(1), PercRidProvv DOUBLE PRECISION)"),
        QStringLiteral("INSERT INTO Sconti (Nota, Sconto, Articolo, Tipo, Gruppo, Mastro, Conto, Categoria, ArtGruppo, "
                       "ArtsottoGru, Prezzo, PrezzoLire, SommaSost, PercRidProvv) VALUES "
                       "('n', 'T8', 'A1', '3', '01', '02', '003', '~ç~', '~ç~', '~ç~', 0, 0, 'M', 0)"),
    };
    // The order of the two passes matters. The first leaves 15 and T8 behind, and the second
    // starts from those, which is why its opening check expects T8.
    for (const bool altraCassa : {false, true}) {
        SCOPED_TRACE(altraCassa ? "da un'altra cassa" : "da questa connessione");
        Riga(QStringLiteral("8001"));
        ASSERT_EQ(Riga(QStringLiteral("8001")).scontoTab, altraCassa ? QStringLiteral("T8") : QStringLiteral("T5"));
        QStringList istruzioni = ricrea;
        if (altraCassa) {
            // The other till writes 16 and T9, so its tables cannot be confused with those of the
            // first pass. The replacements depend on the exact text in ricrea: if that changes,
            // nothing is replaced and the last checks fail.
            istruzioni.replaceInStrings(QStringLiteral("VALUES ('n', 15,"), QStringLiteral("VALUES ('n', 16,"));
            istruzioni.replaceInStrings(QStringLiteral("'T8'"), QStringLiteral("'T9'"));
            DaAltraCassa(istruzioni);
        } else {
            for (const QString &s : istruzioni)
                Esegui(s);
        }
        const Esito e = Riga(QStringLiteral("8001"));
        EXPECT_EQ(e.prezzo, altraCassa ? QStringLiteral("16") : QStringLiteral("15"));
        EXPECT_EQ(e.scontoTab, altraCassa ? QStringLiteral("T9") : QStringLiteral("T8"));
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, RigaScansionata, ::testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace

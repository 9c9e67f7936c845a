// A staged movement posted line by line: phases of its lock, lines moved out of staging one
// transaction each, failures that leave a line staged and untouched, conflicts with another
// till, unposting, and the unload values of sized lines; on both engines.
#include "stock/AmbienteMovimenti.h"
#include "stock/TestataProva.h"
#include "stock/UtilMovim.h"

#include "platform/finestre/Avanzamento.h"
#include "platform/errori/CodiciErrore.h"
#include "platform/testo/FunzGen.h"

using TestSupport::Backend;

namespace {

// The first level that the progressives of an article without levels are expected to carry, and
// the second level Livello gives each sized row. Expected texts such as "A1|~ç~|2" depend on it.
const QString Marcatore = QStringLiteral("~\u00e7~");

// Each test stages lines with Riga and Livello in the App tables of one fresh movement, posts them
// with Posta_ or with a direct call to UtilMovim, then checks the tables through Righe. Righe
// reads on the second till's connection, so a result counts only once it is committed.
class Posta : public AmbienteMovimenti {
protected:
    void SetUp() override
    {
        AmbienteMovimenti::SetUp();
        // A skip or a failed ASSERT in the base SetUp returns from that function alone. Without
        // this check the statements below would run on a database that was never opened.
        if (IsSkipped() || HasFatalFailure())
            return;
        UtilMovim::ScartaListiniNonAggiornati();
        // Codes and decimals repeat those of ImpostaDittaMovimenti: two for "Euro", none for "L.".
        // Keep the two in step.
        Sql(QStringLiteral("INSERT INTO Monete (Moneta, NumDec, NumDecGest, Operatore) VALUES ('Euro', 2, 2, '/')"));
        Sql(QStringLiteral("INSERT INTO Monete (Moneta, NumDec, NumDecGest, Operatore) VALUES ('L.', 0, 0, '/')"));
        // A sale from MAG1 to a customer.
        Sql(QStringLiteral("INSERT INTO MagCausali (MagCausale, CarScar, Segno, Prov, Dest, AcqVen, ValorizzScarico) "
                           "VALUES ('VEN', 'S', '+', 'M', 'C', 'V', 'N')"));
        // A1 and A2 have no level group, while T1 below has one, TG, and takes its quantities from
        // level rows. These three are the whole catalogue, so a code such as NONCE is a missing
        // article.
        for (const char *a : {"A1", "A2"})
            Sql(QStringLiteral("INSERT INTO Articoli (Articolo, ArtMag, FlagLivLis) VALUES ('%1', 'S', '0')")
                    .arg(QLatin1String(a)));
        Sql(QStringLiteral("INSERT INTO Articoli (Articolo, ArtMag, LivGruppo1, FlagLivLis) VALUES ('T1', 'S', 'TG', '2')"));
        // Every phase the lock row goes through.
        Sql(QStringLiteral("CREATE TABLE FasiLock (Stato VARCHAR(5))"));
        // The trigger fires on updates alone: the state a lock row is inserted with is not
        // recorded, while an update that writes the same state again would be. It is in place
        // before CreaTestMov, so an update made there would show in Fasi too.
        if (GetParam() == Backend::SQLite) {
            Sql(QStringLiteral("CREATE TRIGGER Fase AFTER UPDATE ON LockGest BEGIN INSERT INTO FasiLock VALUES (NEW.Stato); END"));
        } else {
            Sql(QStringLiteral("CREATE FUNCTION fase() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN INSERT INTO FasiLock "
                               "VALUES (NEW.Stato); RETURN NEW; END $$"));
            Sql(QStringLiteral("CREATE TRIGGER Fase AFTER UPDATE ON LockGest FOR EACH ROW EXECUTE FUNCTION fase()"));
        }
        UtilMovim::TestataMov t = TestataProva(QStringLiteral("VEN"), QStringLiteral("MAG1"), QString());
        RecDat rd;
        UtilMovim::CreaTestMov(rd, t);
        // CreaTestMov writes the number and year it assigned into t. Riga and Livello use this
        // numReg but write 2026 literally, so the header's year has to stay 2026 for Posta_ to
        // find their lines.
        numReg = t.numReg;
        anno = t.anno;
    }
    void TearDown() override
    {
        UtilMovim::ScartaListiniNonAggiornati();
        AmbienteMovimenti::TearDown();
    }

    // A question is answered with `risposta`.
    bool Rispondere(QWidget *m) override
    {
        // Only a message box with a Yes button is taken as a question. Other windows go to the
        // base class, which clicks the first visible button or handles the posting error window.
        auto *b = qobject_cast<QMessageBox *>(m);
        if (b && b->button(QMessageBox::Yes)) {
            // The guard's timer ticks every millisecond while the box is up, so a box already seen
            // is not noted or answered twice. The list holds QPointers, which turn null when a box
            // is destroyed, so a later box at the same address still counts as new.
            if (!visti.contains(m)) {
                visti << m;
                caselle << b->text();
                // The progress message is read before the callback runs and before the answer
                // resumes the routine, since either could change it. It is therefore the text on
                // show while the question was being asked.
                avvisoAllaDomanda = Avanzamento::Globale().Messaggio();
                if (allaDomanda)
                    allaDomanda();
                // The click is queued, so the callback has finished and this handler has returned
                // before the box closes. `risposta` has to be a button the box really has, or
                // there is nothing to click.
                QTimer::singleShot(0, b->button(risposta), &QAbstractButton::click);
            }
            // False keeps the base guard from clicking the first visible button, which may not be
            // the answer the test chose.
            return false;
        }
        return AmbienteMovimenti::Rispondere(m);
    }

    // Stages one detail line. The placeholder %5 fills both Qta and QtaAggMag, and %7 both
    // ValTotale and ValEuro. Riga(1, "A1", 2, 5) gives RigReg 10 and a value of 10; its lire value
    // is 10 * 1936.27 = 19362.7, rounded to no decimals.
    void Riga(int rigLiv, const QString &articolo, double qta, double unitario)
    {
        Sql(QStringLiteral("INSERT INTO MovMagDettApp (Anno, NumReg, RigLiv, RigReg, Articolo, Qta, QtaAggMag, "
                           "ValUnitario, ValTotale, ValEuro, ValLire) VALUES (2026, %1, %2, %3, %4, %5, %5, %6, %7, %7, %8)")
                .arg(numReg)
                .arg(rigLiv)
                .arg(rigLiv * 10)
                .arg(FunzGen::LetteraleSql(articolo))
                .arg(qta)
                .arg(unitario)
                .arg(qta * unitario)
                .arg(FunzGen::Arrotonda(qta * unitario * 1936.27, QStringLiteral("A"), 1, 0)));
    }
    // Stages one level row of the detail line with the same rigLiv. That line has to be staged
    // separately with Riga, and its quantity should be the sum of its level rows, because nothing
    // here computes it.
    void Livello(int rigLiv, const QString &liv1, double qta, double unitario)
    {
        Sql(QStringLiteral("INSERT INTO MovMagLivApp (Anno, NumReg, RigLiv, Livello1, Livello2, Qta, QtaAggMag, "
                           "ValUnitario, ValTotale, ValEuro, ValLire) VALUES (2026, %1, %2, %3, %4, %5, %5, %6, %7, %7, %8)")
                .arg(numReg)
                .arg(rigLiv)
                .arg(FunzGen::LetteraleSql(liv1), FunzGen::LetteraleSql(Marcatore))
                .arg(qta)
                .arg(unitario)
                .arg(qta * unitario)
                .arg(FunzGen::Arrotonda(qta * unitario * 1936.27, QStringLiteral("A"), 1, 0)));
    }
    // Three lines: two plain, one sized with two level rows.
    void Scontrino()
    {
        Riga(1, QStringLiteral("A1"), 2, 5);
        Riga(2, QStringLiteral("A2"), 1, 3);
        // The 5 pieces of T1 are the 2 of S and the 3 of M below. A full posting therefore gives
        // four progressives rows: A1, A2, T1 with M and T1 with S.
        Riga(3, QStringLiteral("T1"), 5, 10);
        Livello(3, QStringLiteral("S"), 2, 10);
        Livello(3, QStringLiteral("M"), 3, 10);
    }
    // Posts the fixture's movement under the handle "Standard", the same one TestataProva put in
    // the header. `riposta` first unposts the lines already posted; `soloAgg` leaves them and adds
    // what is staged. The result is 0 or the code of the failure.
    long Posta_(bool riposta = false, bool soloAgg = false)
    {
        QString chiave = QStringLiteral("Standard");
        return UtilMovim::AggMovimento(anno, numReg, true, riposta, chiave, soloAgg);
    }
    // Unloads per article and level of MAG1.
    QStringList Scarichi()
    {
        // Rows brought back to zero by unposting are filtered out here. A test that needs to see
        // them queries ArticoliProg directly.
        return Righe(QStringLiteral("SELECT Articolo, Livello1, QtaScarico FROM ArticoliProg WHERE Magazzino = 'MAG1' "
                                    "AND QtaScarico <> 0 ORDER BY Articolo, Livello1"));
    }
    QStringList Tabella(const QString &sql) { return Righe(sql); }
    int Conta(const char *tabella)
    {
        return Righe(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabella))).value(0).toInt();
    }
    QStringList Fasi() { return Righe(QStringLiteral("SELECT Stato FROM FasiLock")); }
    // With several lock rows their states come joined by commas, so comparing with "3" also proves
    // that there is exactly one row.
    QString StatoLock() { return Righe(QStringLiteral("SELECT Stato FROM LockGest")).join(QLatin1Char(',')); }
    // A statement on a table refused (a fixture trigger) when cond holds for the new row.
    void Rifiuta(const QString &tabella, const QString &cond)
    {
        // Makes inserts into a table fail for chosen rows, to stage a failure in the middle of a
        // posting. The trigger and, on PostgreSQL, its function have fixed names, and the tests
        // drop only the trigger: call this once per test, since a second CREATE with the same name
        // is refused.
        if (GetParam() == Backend::SQLite) {
            Sql(QStringLiteral("CREATE TRIGGER Rifiuta BEFORE INSERT ON %1 WHEN %2 BEGIN SELECT RAISE(ABORT, 'rifiutata'); END")
                    .arg(tabella, cond));
        } else {
            Sql(QStringLiteral("CREATE FUNCTION rifiuta() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF %1 THEN "
                               "RAISE EXCEPTION 'rifiutata'; END IF; RETURN NEW; END $$")
                    .arg(cond));
            Sql(QStringLiteral("CREATE TRIGGER Rifiuta BEFORE INSERT ON %1 FOR EACH ROW EXECUTE FUNCTION rifiuta()")
                    .arg(tabella));
        }
    }

    short anno = 0;
    long numReg = 0;
    QMessageBox::StandardButton risposta = QMessageBox::Yes;
    // Run once for each question, after its text is noted and before it is answered. It is the
    // place to change the database while the routine under test is waiting.
    std::function<void()> allaDomanda;
    QString avvisoAllaDomanda;
};

TEST_P(Posta, MovimentoDiUnoScontrino)
{
    Scontrino();
    Sql(QStringLiteral("INSERT INTO MovMagMatrApp (Anno, NumReg, RigLiv, Matricola) VALUES (2026, %1, 1, 'SN1')").arg(numReg));
    // A serial number already posted for the same line. The posting has to replace it with the
    // staged one, so SN1 alone is expected in MovMagMatr afterwards.
    Sql(QStringLiteral("INSERT INTO MovMagMatr (Anno, NumReg, RigLiv, Matricola) VALUES (2026, %1, 1, 'VECCHIA')").arg(numReg));
    EXPECT_EQ(Posta_(), 0);
    // A first posting takes the lock row through "B" and then "3".
    EXPECT_EQ(Fasi(), (QStringList{QStringLiteral("B"), QStringLiteral("3")}));
    EXPECT_EQ(Scarichi(), (QStringList{QStringLiteral("A1||2"), QStringLiteral("A2||1"), QStringLiteral("T1|M|3"),
                                       QStringLiteral("T1|S|2")})
                              .replaceInStrings(QStringLiteral("||"), QStringLiteral("|") + Marcatore + QStringLiteral("|")));
    EXPECT_EQ(Conta("MovMagDettApp") + Conta("MovMagLivApp") + Conta("MovMagMatrApp"), 0);
    EXPECT_EQ(Tabella(QStringLiteral("SELECT RigLiv, Articolo, Qta FROM MovMagDett ORDER BY RigLiv")),
              (QStringList{QStringLiteral("1|A1|2"), QStringLiteral("2|A2|1"), QStringLiteral("3|T1|5")}));
    EXPECT_EQ(Conta("MovMagLiv"), 2);
    EXPECT_EQ(Tabella(QStringLiteral("SELECT Matricola FROM MovMagMatr")), QStringList{QStringLiteral("SN1")});
    // Posting leaves the lock row in place in state "3". It goes away only with the explicit
    // release below, which the caller has to make.
    EXPECT_EQ(StatoLock(), QStringLiteral("3"));
    QString standard = QStringLiteral("Standard");
    ComLock::RilasciaLock(&standard, true);
    EXPECT_EQ(Conta("LockGest"), 0);
    EXPECT_TRUE(caselle.isEmpty()) << caselle.join(QLatin1Char('\n')).toStdString();
}

TEST_P(Posta, SenzaRigheInAttesa)
{
    // A movement with nothing staged is still a success: the lock goes through both phases, and no
    // progressives row is created.
    EXPECT_EQ(Posta_(), 0);
    EXPECT_EQ(Fasi(), (QStringList{QStringLiteral("B"), QStringLiteral("3")}));
    EXPECT_EQ(Conta("MovMagDett") + Conta("MovMagLiv") + Conta("ArticoliProg"), 0);
    EXPECT_TRUE(caselle.isEmpty()) << caselle.join(QLatin1Char('\n')).toStdString();
}

// Post-only: the lines posted before stay (their stock is already counted), the staged ones
// are added; a movement left in "3" resumes this way.
TEST_P(Posta, SoloAggiornamentoRiprendeSenzaCancellare)
{
    Riga(1, QStringLiteral("A1"), 2, 5);
    ASSERT_EQ(Posta_(), 0);
    Riga(2, QStringLiteral("A2"), 1, 3);
    // The phases of the first posting are cleared, so what Fasi returns belongs to the second one
    // alone.
    Sql(QStringLiteral("DELETE FROM FasiLock"));
    EXPECT_EQ(Posta_(false, true), 0);
    // Post-only goes straight to "3", without the "B" of a first posting.
    EXPECT_EQ(Fasi(), QStringList{QStringLiteral("3")});
    EXPECT_EQ(Tabella(QStringLiteral("SELECT RigLiv FROM MovMagDett ORDER BY RigLiv")),
              (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    // A1 stays at 2. Had the line posted earlier been counted again, it would read 4.
    EXPECT_EQ(Tabella(QStringLiteral("SELECT Articolo, QtaScarico FROM ArticoliProg ORDER BY Articolo")),
              (QStringList{QStringLiteral("A1|2"), QStringLiteral("A2|1")}));
}

// Re-posting unposts the old lines first: the stock holds only the new ones.
TEST_P(Posta, RiPostareTogleLeRigheVecchie)
{
    Scontrino();
    ASSERT_EQ(Posta_(), 0);
    // The first posting emptied the staging tables, so this line is all the movement holds from
    // now on: A2 and T1 are gone from it.
    Riga(1, QStringLiteral("A1"), 7, 5);
    Sql(QStringLiteral("DELETE FROM FasiLock"));
    EXPECT_EQ(Posta_(true), 0);
    // Re-posting goes through "2" in place of the "B" of a first posting.
    EXPECT_EQ(Fasi(), (QStringList{QStringLiteral("2"), QStringLiteral("3")}));
    // Unposting subtracts and keeps the row: A1 goes 2 - 2 + 7 = 7, while A2 and both sizes of T1
    // stay in the table at 0. Scarichi would hide those zeros, hence the direct query.
    EXPECT_EQ(Tabella(QStringLiteral("SELECT Articolo, Livello1, QtaScarico FROM ArticoliProg ORDER BY Articolo, Livello1")),
              (QStringList{QStringLiteral("A1|") + Marcatore + QStringLiteral("|7"),
                           QStringLiteral("A2|") + Marcatore + QStringLiteral("|0"), QStringLiteral("T1|M|0"),
                           QStringLiteral("T1|S|0")}));
    EXPECT_EQ(Tabella(QStringLiteral("SELECT RigLiv, Qta FROM MovMagDett")), QStringList{QStringLiteral("1|7")});
    EXPECT_EQ(Conta("MovMagLiv"), 0);
    EXPECT_TRUE(caselle.isEmpty()) << caselle.join(QLatin1Char('\n')).toStdString();
}

// A line of an article missing from the catalogue is never read: it stays staged.
TEST_P(Posta, ArticoloMancanteRestaInAttesa)
{
    Riga(1, QStringLiteral("A1"), 2, 5);
    Riga(2, QStringLiteral("NONCE"), 1, 3);
    // The answer is 0 although a line was left behind. A caller that has to know whether
    // everything was posted must look at the staging table.
    EXPECT_EQ(Posta_(), 0);
    EXPECT_EQ(Tabella(QStringLiteral("SELECT RigLiv, Articolo FROM MovMagDettApp")), QStringList{QStringLiteral("2|NONCE")});
    EXPECT_EQ(Tabella(QStringLiteral("SELECT RigLiv FROM MovMagDett")), QStringList{QStringLiteral("1")});
}

// Serial numbers the posted table refuses: they stay staged, and the posting says it failed.
TEST_P(Posta, CopiaDelleMatricoleFallita)
{
    Riga(1, QStringLiteral("A1"), 2, 5);
    Sql(QStringLiteral("INSERT INTO MovMagMatrApp (Anno, NumReg, RigLiv, Matricola) VALUES (2026, %1, 1, 'SN1')").arg(numReg));
    Rifiuta(QStringLiteral("MovMagMatr"), QStringLiteral("NEW.Matricola = 'SN1'"));
    EXPECT_EQ(Posta_(), 1);
    EXPECT_EQ(Tabella(QStringLiteral("SELECT Matricola FROM MovMagMatrApp")), QStringList{QStringLiteral("SN1")});
    EXPECT_EQ(Conta("MovMagMatr"), 0);
    EXPECT_EQ(StatoLock(), QStringLiteral("3"));
    // A refused row is an answer of the copy, not an error: no box.
    EXPECT_TRUE(caselle.isEmpty()) << caselle.join(QLatin1Char('\n')).toStdString();
}

// A line the posted table refuses: the error window, closed with Prosegui; the line stays
// staged and its stock untouched, the others are posted, the answer is the failure's code.
TEST_P(Posta, UnaRigaCheFallisceRestaInAttesa)
{
    Scontrino();
    Rifiuta(QStringLiteral("MovMagDett"), QStringLiteral("NEW.RigLiv = 2"));
    const long esito = Posta_();
    EXPECT_NE(esito, 0);
    ASSERT_EQ(caselle.size(), 1) << caselle.join(QLatin1Char('\n')).toStdString();
    // The guard notes the error window as its title, a colon and its message. The number shown in
    // brackets has to be the same code the posting returns.
    EXPECT_TRUE(caselle[0].startsWith(QStringLiteral("Errore durante l'Aggiornamento: Errore (") + QString::number(esito) +
                                      QStringLiteral(") ")))
        << caselle[0].toStdString();
    // QtaAggMag is checked too: the failed line keeps its quantity still to be moved, so a later
    // pass can post it in full.
    EXPECT_EQ(Tabella(QStringLiteral("SELECT RigLiv, Qta, QtaAggMag FROM MovMagDettApp")), QStringList{QStringLiteral("2|1|1")});
    EXPECT_EQ(Tabella(QStringLiteral("SELECT RigLiv FROM MovMagDett ORDER BY RigLiv")),
              (QStringList{QStringLiteral("1"), QStringLiteral("3")}));
    // T1 appears twice because it has one progressives row for each of its sizes, S and M.
    EXPECT_EQ(Tabella(QStringLiteral("SELECT Articolo FROM ArticoliProg WHERE QtaScarico <> 0 ORDER BY Articolo")),
              (QStringList{QStringLiteral("A1"), QStringLiteral("T1"), QStringLiteral("T1")}));
    EXPECT_EQ(StatoLock(), QStringLiteral("3"));

    // Once the cause is gone, post-only posts just what is still staged.
    Sql(GetParam() == Backend::SQLite ? QStringLiteral("DROP TRIGGER Rifiuta")
                                      : QStringLiteral("DROP TRIGGER Rifiuta ON MovMagDett"));
    EXPECT_EQ(Posta_(false, true), 0);
    EXPECT_EQ(Scarichi().size(), 4);
    EXPECT_EQ(Tabella(QStringLiteral("SELECT Articolo, QtaScarico FROM ArticoliProg WHERE Articolo LIKE 'A%' ORDER BY Articolo")),
              (QStringList{QStringLiteral("A1|2"), QStringLiteral("A2|1")}));
    EXPECT_EQ(Conta("MovMagDettApp"), 0);
}

// A level row whose posting fails keeps its line staged with it (the rows are found through
// their line): the next post-only posts both, the row counted once.
TEST_P(Posta, UnLivelloCheFallisceTieneInAttesaLaSuaRiga)
{
    Scontrino();
    Rifiuta(QStringLiteral("MovMagLiv"), QStringLiteral("NEW.Livello1 = 'M'"));
    EXPECT_NE(Posta_(), 0);
    EXPECT_EQ(caselle.size(), 1) << caselle.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Tabella(QStringLiteral("SELECT RigLiv, Livello1 FROM MovMagLivApp")), QStringList{QStringLiteral("3|M")});
    EXPECT_EQ(Tabella(QStringLiteral("SELECT RigLiv FROM MovMagDettApp")), QStringList{QStringLiteral("3")});
    EXPECT_EQ(Tabella(QStringLiteral("SELECT RigLiv FROM MovMagDett ORDER BY RigLiv")),
              (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(StatoLock(), QStringLiteral("3"));

    Sql(GetParam() == Backend::SQLite ? QStringLiteral("DROP TRIGGER Rifiuta")
                                      : QStringLiteral("DROP TRIGGER Rifiuta ON MovMagLiv"));
    EXPECT_EQ(Posta_(false, true), 0);
    // T1 S reads 2 and not 4: the size posted on the first attempt is not counted again when its
    // line is finally posted.
    EXPECT_EQ(Scarichi(), (QStringList{QStringLiteral("A1|~ç~|2"), QStringLiteral("A2|~ç~|1"), QStringLiteral("T1|M|3"),
                                       QStringLiteral("T1|S|2")}));
    EXPECT_EQ(Tabella(QStringLiteral("SELECT Livello1, QtaAggMag FROM MovMagLiv ORDER BY Livello1")),
              (QStringList{QStringLiteral("M|3"), QStringLiteral("S|2")}));
    EXPECT_EQ(Tabella(QStringLiteral("SELECT RigLiv FROM MovMagDett ORDER BY RigLiv")),
              (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    EXPECT_EQ(Conta("MovMagDettApp") + Conta("MovMagLivApp"), 0);
}

// In staging mode the progress counts each line dealt with once: moved lines and a failed one
// that stays staged alike, so the last step shows the number of lines.
TEST_P(Posta, AvanzamentoContaOgniRigaUnaVolta)
{
    struct Caso {
        const char *tipo;
        const char *rifiutata; // a detail line refused, or none
        long righe;
        long inAttesa;
    };
    const Caso casi[] = {{"L", nullptr, 2, 0}, {"D", nullptr, 3, 0}, {"D", "NEW.RigLiv = 1", 3, 1}};
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::string(c.tipo) + (c.rifiutata ? " rifiutata" : ""));
        // The cases share one movement, so staged and posted lines are emptied before Scontrino
        // inserts the same line numbers again. ArticoliProg is not emptied and its quantities add
        // up from case to case; they are not checked here.
        Sql(QStringLiteral("DELETE FROM MovMagDettApp"));
        Sql(QStringLiteral("DELETE FROM MovMagLivApp"));
        Sql(QStringLiteral("DELETE FROM MovMagDett"));
        Sql(QStringLiteral("DELETE FROM MovMagLiv"));
        Scontrino();
        // The lines' pass comes after the level rows' (a line waits while a level row of it is
        // staged): here the level rows are already posted.
        if (c.tipo[0] == 'D')
            Sql(QStringLiteral("DELETE FROM MovMagLivApp"));
        if (c.rifiutata)
            Rifiuta(QStringLiteral("MovMagDett"), QLatin1String(c.rifiutata));
        RecDat rd;
        QString hTes, hRiga;
        int modo = 1; // silent
        const long esito = UtilMovim::AggRighe(anno, numReg, rd, QLatin1String(c.tipo), true, hTes, hRiga, true,
                                               QStringLiteral("0"), modo, 1);
        EXPECT_EQ(esito != 0, c.inAttesa > 0);
        EXPECT_EQ(Avanzamento::Globale().Massimo(), c.righe);
        // The refused line counts as well: in the last case the value reaches 3 with only two
        // lines moved.
        EXPECT_EQ(Avanzamento::Globale().Valore(), c.righe);
        EXPECT_EQ(Conta(c.tipo[0] == 'D' ? "MovMagDettApp" : "MovMagLivApp"), c.inAttesa);
    }
    EXPECT_TRUE(caselle.isEmpty()) << caselle.join(QLatin1Char('\n')).toStdString();
}

// Error mode -2 on the third line: two lines posted, the third untouched, its code answered.
TEST_P(Posta, ModoErroreMenoDueSiFermaAllaTerzaRiga)
{
    // All four lines are of one article with one piece each, so QtaScarico alone tells how many
    // were posted.
    for (int i = 1; i <= 4; ++i)
        Riga(i, QStringLiteral("A1"), 1, 5);
    Rifiuta(QStringLiteral("MovMagDett"), QStringLiteral("NEW.RigLiv = 3"));
    RecDat rd;
    QString hTes, hRiga = QString();
    // The pass takes the lines in the order the database gives them: make it 1, 2, 3, 4.
    hRiga = rd.Apri(goDbase, gsNomeDb, QString(),
                    UtilMovim::SqlRigheMov(anno, numReg, QStringLiteral("D"), QStringLiteral("MovMagDettApp"),
                                           QStringLiteral("MovMagLivApp")) +
                        QStringLiteral(" ORDER BY MovMagDettApp.RigLiv"),
                    false, RecDat::Dynaset);
    int modo = -2;
    const long esito =
        UtilMovim::AggRighe(anno, numReg, rd, QStringLiteral("D"), false, hTes, hRiga, true, QStringLiteral("0"), modo, 1);
    EXPECT_NE(esito, 0);
    // The mode is passed by reference and comes back holding the failure's code in place of -2.
    // Set it again before using the variable for another pass.
    EXPECT_EQ(modo, esito);
    // After the stop the record set is still open, and closing it is left to the caller.
    EXPECT_TRUE(rd.Aperto(hRiga));
    EXPECT_EQ(Tabella(QStringLiteral("SELECT RigLiv FROM MovMagDett ORDER BY RigLiv")),
              (QStringList{QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(Tabella(QStringLiteral("SELECT RigLiv FROM MovMagDettApp ORDER BY RigLiv")),
              (QStringList{QStringLiteral("3"), QStringLiteral("4")}));
    EXPECT_TRUE(Avanzamento::Globale().FinestraAttiva() != nullptr); // shown over the window, left open
    EXPECT_EQ(Tabella(QStringLiteral("SELECT QtaScarico FROM ArticoliProg")), QStringList{QStringLiteral("2")});
    EXPECT_TRUE(caselle.isEmpty()) << caselle.join(QLatin1Char('\n')).toStdString();
    // The service's own window must not outlive the application.
    Avanzamento::Globale().Chiudi(true);
}

// Another till holds the progressives row: the whole wait with its notice, then the question.
TEST_P(Posta, RigaTenutaDaUnAltraCassa)
{
    struct Caso {
        QMessageBox::StandardButton risposta;
        bool postata;
    };
    for (const Caso c : {Caso{QMessageBox::Yes, true}, Caso{QMessageBox::No, false}}) {
        Sql(QStringLiteral("DELETE FROM MovMagDett"));
        Sql(QStringLiteral("DELETE FROM MovMagDettApp"));
        Sql(QStringLiteral("DELETE FROM ArticoliProg"));
        // The row has to exist beforehand, or the other till would have nothing to hold. Its keys
        // are those the posting of A1 looks for, with the marker in both levels.
        Sql(QStringLiteral("INSERT INTO ArticoliProg (Anno, Magazzino, Articolo, Livello1, Livello2) VALUES "
                           "(2026, 'MAG1', 'A1', '%1', '%1')")
                .arg(Marcatore));
        Riga(1, QStringLiteral("A1"), 2, 5);
        caselle.clear();
        // The posting runs on a connection of its own, so the changed lock-wait option does not
        // touch the fixture's. This object lives for one round of the loop, and the globals must
        // not point to it after that.
        GestDb breve;
        breve.ScriviOpzione(QStringLiteral("DbAttesaBlocchi"), 4, 50);
        const QString chiave = d.Apri(breve);
        altro.IniziaTransazione(altraCassa);
        // The value written does not matter: the update, left uncommitted, is what holds the row.
        // It is rolled back in both cases, so QtaScarico can change only through the posting.
        altro.EseguiSql(altraCassa, QStringLiteral("UPDATE ArticoliProg SET QtaCarico = 0"));
        goDbase = &breve;
        gsNomeDb = chiave;
        risposta = c.risposta;
        bool tenuta = true;
        // Yes: the other till lets the row go as the cashier answers.
        allaDomanda = [&] {
            if (c.risposta == QMessageBox::Yes) {
                altro.AnnullaTransazione(altraCassa);
                tenuta = false;
            }
        };
        QString hTes, hRiga;
        RecDat rd;
        int modo = 0;
        const long esito =
            UtilMovim::AggRighe(anno, numReg, rd, QStringLiteral("D"), true, hTes, hRiga, true, QStringLiteral("0"), modo, 1);
        // With No the row is held until the pass has given up. The transaction has to end before
        // the checks, since Righe reads through this same connection.
        if (tenuta)
            altro.AnnullaTransazione(altraCassa);
        // The globals go back to the fixture's connection before the first ASSERT, which may leave
        // the function and destroy `breve` while they still point to it.
        goDbase = &d.Db();
        gsNomeDb = d.Chiave();
        allaDomanda = nullptr;
        ASSERT_EQ(caselle.size(), 1) << caselle.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(caselle[0], QStringLiteral("Dati in uso da altri: RIPROVARE\r\n(In caso contrario i dati delle sintesi "
                                             "movimenti potrebbero non essere giusti)"));
        // The whole wait passed with the wait's own notice: no attempts counted on top of it.
        EXPECT_EQ(avvisoAllaDomanda, QStringLiteral("Aggiornamento movimenti in corso: Righe di dettaglio"))
            << avvisoAllaDomanda.toStdString();
        // Yes posts the line and answers 0. No answers RecordBloccato, and the line stays staged
        // with the stock at 0, so it can be posted later.
        EXPECT_EQ(esito, c.postata ? 0 : CodiciErrore::RecordBloccato);
        EXPECT_EQ(Conta("MovMagDett"), c.postata ? 1 : 0);
        EXPECT_EQ(Conta("MovMagDettApp"), c.postata ? 0 : 1);
        EXPECT_EQ(Tabella(QStringLiteral("SELECT QtaScarico FROM ArticoliProg")),
                  QStringList{c.postata ? QStringLiteral("2") : QStringLiteral("0")});
    }
}

// Unposting in delete and marking modes.
TEST_P(Posta, DisaggiornamentoEliminaOSegna)
{
    struct Caso {
        bool elimina;
        QStringList righe;
    };
    // Deleting leaves no posted lines. Marking keeps both and writes the given "X" in FlagStato.
    // The stock goes back to 0 either way.
    for (const Caso &c : {Caso{true, {}}, Caso{false, {QStringLiteral("1|X"), QStringLiteral("2|X")}}}) {
        Sql(QStringLiteral("DELETE FROM MovMagDett"));
        Sql(QStringLiteral("DELETE FROM ArticoliProg"));
        Riga(1, QStringLiteral("A1"), 2, 5);
        Riga(2, QStringLiteral("A2"), 1, 3);
        ASSERT_EQ(Posta_(false, true), 0);
        RecDat rd;
        QString hTes, hRiga;
        int modo = 0;
        EXPECT_EQ(UtilMovim::DisaggRighe(anno, numReg, rd, hRiga, QStringLiteral("D"), true, hTes, c.elimina,
                                         QStringLiteral("X"), modo),
                  0);
        // DisaggRighe opened this record set itself and leaves it open, so the pass further down
        // uses a handle of its own, hRiga2.
        EXPECT_TRUE(rd.Aperto(hRiga));
        EXPECT_EQ(Tabella(QStringLiteral("SELECT RigLiv, FlagStato FROM MovMagDett ORDER BY RigLiv")), c.righe);
        EXPECT_EQ(Tabella(QStringLiteral("SELECT Articolo, QtaScarico FROM ArticoliProg ORDER BY Articolo")),
                  (QStringList{QStringLiteral("A1|0"), QStringLiteral("A2|0")}));
        // Marked lines are posted again where they stand by a pass that selects them.
        if (!c.elimina) {
            // The state is changed by hand from "X" to "2" before the new pass, which works on
            // MovMagDett itself and not on staging. It leaves the lines in state "0", the value
            // passed to it, and A1 goes from 0 back to 2.
            Sql(QStringLiteral("UPDATE MovMagDett SET FlagStato = '2'"));
            QString hRiga2;
            EXPECT_EQ(UtilMovim::AggRighe(anno, numReg, rd, QStringLiteral("D"), true, hTes, hRiga2, false,
                                          QStringLiteral("0"), modo, -1),
                      0);
            EXPECT_EQ(Tabella(QStringLiteral("SELECT RigLiv, FlagStato, ValEuro FROM MovMagDett ORDER BY RigLiv")),
                      (QStringList{QStringLiteral("1|0|10"), QStringLiteral("2|0|3")}));
            EXPECT_EQ(Tabella(QStringLiteral("SELECT Articolo, QtaScarico FROM ArticoliProg ORDER BY Articolo")),
                      (QStringList{QStringLiteral("A1|2"), QStringLiteral("A2|1")}));
        }
    }
    EXPECT_TRUE(caselle.isEmpty()) << caselle.join(QLatin1Char('\n')).toStdString();
}

// A failure while unposting with error mode -2 on the second line: the first is unposted and
// deleted, the second untouched.
TEST_P(Posta, DisaggiornamentoFermatoAllaSecondaRiga)
{
    Riga(1, QStringLiteral("A1"), 2, 5);
    Riga(2, QStringLiteral("A2"), 1, 3);
    ASSERT_EQ(Posta_(), 0);
    // The progressives of A2 refuse any change.
    if (GetParam() == Backend::SQLite) {
        Sql(QStringLiteral("CREATE TRIGGER Ferma BEFORE UPDATE ON ArticoliProg WHEN NEW.Articolo = 'A2' "
                           "BEGIN SELECT RAISE(ABORT, 'ferma'); END"));
    } else {
        Sql(QStringLiteral("CREATE FUNCTION ferma() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF NEW.Articolo = 'A2' "
                           "THEN RAISE EXCEPTION 'ferma'; END IF; RETURN NEW; END $$"));
        Sql(QStringLiteral("CREATE TRIGGER Ferma BEFORE UPDATE ON ArticoliProg FOR EACH ROW EXECUTE FUNCTION ferma()"));
    }
    RecDat rd;
    QString hTes, hRiga;
    int modo = -2;
    const long esito =
        UtilMovim::DisaggRighe(anno, numReg, rd, hRiga, QStringLiteral("D"), true, hTes, true, QStringLiteral("2"), modo);
    EXPECT_NE(esito, 0);
    EXPECT_EQ(modo, esito);
    // Line and stock agree for each article: A1 is gone with its stock at 0, while A2 is still
    // posted with its 1 piece counted.
    EXPECT_EQ(Tabella(QStringLiteral("SELECT Articolo FROM MovMagDett")), QStringList{QStringLiteral("A2")});
    EXPECT_EQ(Tabella(QStringLiteral("SELECT Articolo, QtaScarico FROM ArticoliProg ORDER BY Articolo")),
              (QStringList{QStringLiteral("A1|0"), QStringLiteral("A2|1")}));
}

// Unload values of sized lines: the mean of the level rows' unit values, each weighed by the
// pieces it moves, whichever way: a return's line costs what its sale's does.
TEST_P(Posta, ValoriDiScaricoDelleRigheATaglie)
{
    struct Caso {
        const char *nome;
        QList<std::pair<double, double>> livelli; // quantity, unit value
        QString atteso;
    };
    // The weight is the absolute quantity: {2,10},{3,20} gives (20 + 60) / 5 = 16, the same with
    // both signs turned, and {-1,10},{3,20} gives (10 + 60) / 4 = 17.5. When no piece moves, the
    // values are just added: 10 + 20 = 30. Results are rounded to two decimals: 70.03 / 7 = 10.004
    // becomes 10, and 30.02 / 3 = 10.007 becomes 10.01.
    const QList<Caso> casi = {
        {"media", {{2, 10}, {3, 20}}, QStringLiteral("16")},
        {"reso: la media della vendita", {{-2, 10}, {-3, 20}}, QStringLiteral("16")},
        {"reso di un pezzo", {{-1, 10.2}}, QStringLiteral("10.2")},
        {"reso di due pezzi", {{-2, 10.2}}, QStringLiteral("10.2")},
        {"reso di tre pezzi", {{-3, 10.2}}, QStringLiteral("10.2")},
        {"reso con decimali", {{-1.5, 10.2}, {-0.125, 10.2}}, QStringLiteral("10.2")},
        {"quantita zero: somma", {{0, 10}, {0, 20}}, QStringLiteral("30")},
        {"senza righe", {}, QStringLiteral("0")},
        {"segni misti: per pezzo mosso", {{-1, 10}, {3, 20}}, QStringLiteral("17.5")},
        {"segni misti che si annullano", {{-2, 10}, {2, 20}}, QStringLiteral("15")},
        {"una riga ferma non pesa", {{3, 10}, {0, 1}}, QStringLiteral("10")},
        {"arrotondata", {{3, 10}, {-3, 10.01}, {1, 10}}, QStringLiteral("10")},
        {"arrotondata su", {{1, 10}, {-2, 10.01}}, QStringLiteral("10.01")},
    };
    for (const Caso &c : casi) {
        Sql(QStringLiteral("DELETE FROM MovMagDett"));
        Sql(QStringLiteral("DELETE FROM MovMagLiv"));
        Sql(QStringLiteral("INSERT INTO MovMagDett (Anno, NumReg, RigLiv, Articolo, ValScarico) VALUES (2026, %1, 1, 'T1', 99)")
                .arg(numReg));
        // A plain article's line and a line without header are never touched.
        Sql(QStringLiteral("INSERT INTO MovMagDett (Anno, NumReg, RigLiv, Articolo, ValScarico) VALUES (2026, %1, 2, 'A1', 99)")
                .arg(numReg));
        Sql(QStringLiteral("INSERT INTO MovMagDett (Anno, NumReg, RigLiv, Articolo, ValScarico) VALUES (2026, 999, 1, 'T1', 99)"));
        int i = 0;
        // The counter gives each level row its own Livello1, L1, L2 and so on, so rows of one case
        // do not share a key.
        for (const auto &[q, v] : c.livelli)
            Sql(QStringLiteral("INSERT INTO MovMagLiv (Anno, NumReg, RigLiv, Livello1, Livello2, QtaAggMag, ValScarico, "
                               "ValScaricoLire) VALUES (2026, %1, 1, 'L%2', 'x', %3, %4, %5)")
                    .arg(numReg)
                    .arg(++i)
                    .arg(q)
                    .arg(v)
                    .arg(v * 1000));
        UtilMovim::AggValScarico(Avanzamento::Globale(), 2026, -1, QString(), QString());
        EXPECT_EQ(Tabella(QStringLiteral("SELECT NumReg, RigLiv, ValScarico FROM MovMagDett ORDER BY NumReg, RigLiv")),
                  (QStringList{QStringLiteral("%1|1|%2").arg(numReg).arg(c.atteso), QStringLiteral("%1|2|99").arg(numReg),
                               QStringLiteral("999|1|99")}))
            << c.nome;
    }
}

TEST_P(Posta, CancRigheAppRifiutaUnaTabellaNonDiAppoggio)
{
    Sql(QStringLiteral("INSERT INTO MovMagMatrApp (Anno, NumReg, RigLiv, Matricola) VALUES (2026, %1, 1, 'SN1')").arg(numReg));
    Sql(QStringLiteral("INSERT INTO MovMagMatr (Anno, NumReg, RigLiv, Matricola) VALUES (2026, %1, 1, 'SN1')").arg(numReg));
    // One name that is not a staging table refuses the whole call: a box is shown and nothing is
    // deleted, not even from MovMagMatrApp, which is valid. Both rows are still there, one in each
    // table.
    UtilMovim::CancRigheApp(anno, numReg, QString(), QString(), QVariant(), QStringLiteral("MovMagMatr"),
                            QStringLiteral("MovMagMatrApp"));
    EXPECT_EQ(caselle, QStringList{QStringLiteral("Nome File non valido")});
    EXPECT_EQ(Conta("MovMagMatr") + Conta("MovMagMatrApp"), 2);
    // Letter case does not matter in the table's name: this spelling is accepted and the staged
    // serial number is deleted.
    UtilMovim::CancRigheApp(anno, numReg, QString(), QString(), QVariant(), QStringLiteral("movmagmatrAPP"));
    EXPECT_EQ(Conta("MovMagMatrApp"), 0);
}

// Each test runs once for every back-end listed. Where a back-end's database is not available, the
// base SetUp skips the test and does not fail it.
INSTANTIATE_TEST_SUITE_P(Motori, Posta, testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

} // namespace

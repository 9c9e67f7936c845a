// An issued receipt becomes a staged stock movement: header and lock "S", the user's lines and
// level rows copied at their net value, on both engines.
#include "receipt/footer/MagazVendulino.h"
#include "stock/AmbienteMovimenti.h"

#include "contatore/ContatoreIstruzioni.h"
#include "platform/testo/Decimale.h"
#include "platform/testo/FunzGen.h"
#include "platform/dati/RecDat.h"

#include <algorithm>

using MagazVendulino::DatiPiede;
using TestSupport::Backend;

namespace {

// Second level value of each row that Livello() writes. Its non-ASCII letter has to come through
// the copy into MovMagLivApp unchanged on either engine, and the first test reads it back. It
// holds no quote, so it can also stand bare between quotes in a statement.
const QString Marcatore = QStringLiteral("~\u00e7~");

// Fixture run once per database engine. A test fills the work tables with Riga() and Livello(),
// then either calls PrepVendulMagaz for the whole preparation (header, lock, lines and level rows)
// or CopiaInAppVendul for one pair of tables. Righe() reads the result back as text, one string
// per record with the columns joined by "|". Message boxes end up in caselle, so an empty caselle
// means the code ran without telling the user anything.
class Staging : public AmbienteMovimenti {
protected:
    void SetUp() override
    {
        AmbienteMovimenti::SetUp();
        // A skip or a fatal failure inside the base SetUp only leaves that function, so it has to
        // be asked for here before going on.
        if (IsSkipped() || HasFatalFailure())
            return;
        // PrepVendulMagaz gets no table names as arguments: it finds the work tables through these
        // two globals. CopiaInAppVendul is handed its names by the caller instead.
        gsTabDett = QStringLiteral("VenduliniDett");
        gsTabLiv = QStringLiteral("VenduliniLiv");
    }

    // Footer of a Euro receipt with VAT included in its prices, so an amount of 12.20 at 22 % is
    // staged as 12.20 / 1.22 = 10. Tests change single fields of the returned copy. The year 2026
    // of the date becomes the movement's year, which Staged() relies on.
    static DatiPiede Piede()
    {
        DatiPiede p;
        p.osDataRif = QStringLiteral("15/03/2026");
        // Account without dashes, cut 2-2-6 on the way to the header: 01, 02 and 000123.
        p.osIntest = QStringLiteral("0102000123");
        p.osCauMag = QStringLiteral("VEN");
        p.osMagazzino = QStringLiteral("MAG1");
        p.osListino = QStringLiteral("LIS1");
        p.osMoneta = QStringLiteral("Euro");
        p.osCambio = QStringLiteral("1");
        p.osMonOper = QStringLiteral("/");
        p.osPrzIvato = QStringLiteral("S");
        p.oiNumDecMon = 2;
        p.oiNumDecMonGes = 2;
        // Only work rows with this name in Utente are staged; the rows of other users in the same
        // tables stay out.
        p.msUtente = QStringLiteral("ANNA");
        return p;
    }

    // A line of a catalogue article (added to Articoli when missing), or with catalogo false of
    // an article the catalogue does not hold.
    void Riga(const QString &utente, int rigLiv, const QString &articolo, double qta, double fatCon, double unitario,
              double totale, double percIva, bool catalogo = true)
    {
        // Inserted only when missing, so a loop can call Riga() again for the same article, and a
        // test can put in an article with its own flags beforehand and keep them.
        if (catalogo)
            Sql(QStringLiteral("INSERT INTO Articoli (Articolo) SELECT %1 WHERE NOT EXISTS "
                               "(SELECT 1 FROM Articoli WHERE Articolo = %1)")
                    .arg(FunzGen::LetteraleSql(articolo)));
        Sql(QStringLiteral("INSERT INTO VenduliniDett (Utente, RigLiv, RigDet, Articolo, Qta, FatCon, ValUnitarioScont, "
                           "ValTotale, PercIva, UM, Iva) VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %9, 'PZ', '22')")
                .arg(FunzGen::LetteraleSql(utente), QString::number(rigLiv), QString::number(rigLiv * 10),
                     FunzGen::LetteraleSql(articolo), QString::number(qta), QString::number(fatCon),
                     QString::number(unitario), QString::number(totale), QString::number(percIva)));
    }
    void Livello(const QString &utente, int rigLiv, const QString &liv1, double qta, double unitario, double totale,
                 double fatCon = 0)
    {
        // %8, the factor, stands between %5 and %6: arg() goes by number, not by position. The
        // factor is 0 unless given, and VAT is fixed at 22, so a row's net value is its total
        // divided by 1.22.
        Sql(QStringLiteral("INSERT INTO VenduliniLiv (Utente, RigLiv, Livello1, Livello2, Qta, FatCon, ValUnitarioScont, "
                           "ValTotale, PercIva, UM) VALUES (%1, %2, %3, %4, %5, %8, %6, %7, 22, 'PZ')")
                .arg(FunzGen::LetteraleSql(utente), QString::number(rigLiv), FunzGen::LetteraleSql(liv1),
                     FunzGen::LetteraleSql(Marcatore), QString::number(qta), QString::number(unitario),
                     QString::number(totale), QString::number(fatCon)));
    }
    // Each staged line against the sum of its staged level rows, column by column (QtaAggMag,
    // ValTotale, ValLire, ValEuro): "line=rows" for each line that has rows, exact to the digit.
    QStringList LineeControRighe(const QString &dett, const QString &liv)
    {
        // Rows are matched to their line by RigLiv alone, without year or movement number, so both
        // tables must hold a single movement when this is called.
        QStringList esito;
        const QStringList colonne{QStringLiteral("QtaAggMag"), QStringLiteral("ValTotale"), QStringLiteral("ValLire"),
                                  QStringLiteral("ValEuro")};
        for (const QString &linea : Righe(QStringLiteral("SELECT RigLiv, QtaAggMag, ValTotale, ValLire, ValEuro FROM ") +
                                          dett + QStringLiteral(" ORDER BY RigLiv"))) {
            // l[0] is RigLiv, so the amount of column i is at l[i + 1]; the query on the rows has
            // no RigLiv and its columns start at 0.
            const QStringList l = linea.split(u'|');
            // The sums are kept in Decimale, not double: 14.67 + 13.04 + 13.03 has to equal 40.74
            // exactly, with no tolerance that could hide a missing cent.
            std::vector<Decimale> somme(4);
            const QStringList righe = Righe(QStringLiteral("SELECT QtaAggMag, ValTotale, ValLire, ValEuro FROM ") + liv +
                                            QStringLiteral(" WHERE RigLiv = ") + l[0]);
            // A line without level rows has nothing to add up to and gives no entry, so a caller
            // sees only the lines that were split.
            if (righe.isEmpty())
                continue;
            for (const QString &riga : righe)
                for (int i = 0; i < 4; ++i)
                    somme[i] = somme[i] + Decimale(riga.split(u'|')[i].toDouble());
            // Names the columns that differ with both figures, as in "1: ValTotale 40.74 !=
            // 40.73"; a line that matches in the four columns gives "1: =".
            QStringList diverse;
            for (int i = 0; i < 4; ++i)
                if (!(Decimale(l[i + 1].toDouble()) == somme[i]))
                    diverse << colonne[i] + u' ' + l[i + 1] + QStringLiteral(" != ") +
                                   QString::fromStdString(somme[i].TestoC());
            esito << l[0] + (diverse.isEmpty() ? QStringLiteral(": =") : QStringLiteral(": ") + diverse.join(u','));
        }
        return esito;
    }
    // The table refuses a row whose colonna holds "RIFIUTA".
    void Rifiuta(const QString &tabella, const QString &colonna = QStringLiteral("Articolo"))
    {
        // The trigger and its function have fixed names, so a second call in the same test needs
        // the earlier ones dropped first.
        if (GetParam() == Backend::SQLite) {
            Sql(QStringLiteral("CREATE TRIGGER Rifiuta BEFORE INSERT ON %1 WHEN NEW.%2 = 'RIFIUTA' "
                               "BEGIN SELECT RAISE(ABORT, 'rifiutata'); END").arg(tabella, colonna));
        } else {
            // PostgreSQL wants the body in a function of its own. RETURN NEW lets the other rows
            // in: a BEFORE trigger that returned NULL would drop them without an error.
            Sql(QStringLiteral("CREATE FUNCTION rifiuta() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF "
                               "NEW.%1 = 'RIFIUTA' THEN RAISE EXCEPTION 'rifiutata'; END IF; RETURN NEW; END $$")
                    .arg(colonna));
            Sql(QStringLiteral("CREATE TRIGGER Rifiuta BEFORE INSERT ON %1 FOR EACH ROW EXECUTE FUNCTION rifiuta()")
                    .arg(tabella));
        }
    }
    // Works on the line tables and the level tables alike, since both have these columns. The year
    // is fixed to the one in Piede(); the number lets a test look at another movement's rows.
    QStringList Staged(const QString &tabella, int numero = 1)
    {
        return Righe(QStringLiteral("SELECT RigLiv, QtaAggMag, ValUnitario, ValTotale, ValLire, ValEuro FROM %1 "
                                    "WHERE Anno = 2026 AND NumReg = %2 ORDER BY RigLiv")
                         .arg(tabella)
                         .arg(numero));
    }
};

// The whole preparation on an empty database: two lines and one level row of ANNA are staged, and
// the rows of BRUNO in the same work tables are not.
TEST_P(Staging, LoVendulinoDiventaUnMovimentoInAttesa)
{
    // 4 pieces at a factor of 2.5 move 10 stock units. Net of 22 % VAT the unit value is 3.05 /
    // 1.22 = 2.5 and the total 12.20 / 1.22 = 10, which is 19362.7 Lire, rounded to 19363.
    Riga(QStringLiteral("ANNA"), 1, QStringLiteral("A1"), 4, 2.5, 3.05, 12.20, 22);
    Riga(QStringLiteral("ANNA"), 2, QStringLiteral("A2"), 1, 0, 1.22, 1.22, 22);
    Riga(QStringLiteral("BRUNO"), 3, QStringLiteral("B1"), 9, 0, 1, 9, 22);
    Livello(QStringLiteral("ANNA"), 1, QStringLiteral("S"), 4, 3.05, 12.20);
    Livello(QStringLiteral("BRUNO"), 3, QStringLiteral("M"), 9, 1, 9);

    MagazVendulino::Movimento mov;
    ASSERT_TRUE(MagazVendulino::PrepVendulMagaz(Piede(), mov));
    EXPECT_EQ(mov.miAnnoMov, 2026);
    EXPECT_EQ(mov.mlNumRegMov, 1);
    ASSERT_TRUE(mov.mgRecDatMov);
    // The record set handed back must stand on the new header, since the caller goes on reading
    // through this handle.
    EXPECT_EQ(mov.mgRecDatMov->LeggiCampo(mov.msHandleMovTes, QStringLiteral("NumReg")).toLongLong(), 1);
    // The date is turned into ISO form. The customer's account appears twice: whole with dashes in
    // MagazzinoDest, and split into its three parts.
    EXPECT_EQ(Righe(QStringLiteral("SELECT DataReg, MagCausale, MagazzinoProv, MagazzinoDest, GruppoCliFor, MastroCliFor, "
                                   "ContoCliFor, Listino, Moneta, Cambio FROM MovMagTes")),
              QStringList{QStringLiteral("2026-03-15|VEN|MAG1|01-02-000123|01|02|000123|LIS1|Euro|1")});
    // The state must already be "S" when the preparation returns.
    EXPECT_EQ(Righe(QStringLiteral("SELECT Stato, Varie, PadreAnno FROM LockGest WHERE NumReg = 1")),
              QStringList{QStringLiteral("S|2026-0|2026")});
    EXPECT_EQ(Righe(QStringLiteral("SELECT RigLiv, RigReg, Articolo, Qta, UM, FatCon, Iva, PercIva FROM MovMagDettApp")),
              (QStringList{QStringLiteral("1|10|A1|4|PZ|2.5|22|22"), QStringLiteral("2|20|A2|1|PZ|0|22|22")}));
    EXPECT_EQ(Staged(QStringLiteral("MovMagDettApp")),
              (QStringList{QStringLiteral("1|10|2.5|10|19363|10"), QStringLiteral("2|1|1|1|1936|1")}));
    // The line's only row takes its whole stock quantity (4 at a factor of 2.5).
    EXPECT_EQ(Righe(QStringLiteral("SELECT RigLiv, Livello1, Livello2, QtaAggMag, ValUnitario, ValTotale, ValEuro "
                                   "FROM MovMagLivApp")),
              QStringList{QStringLiteral("1|S|") + Marcatore + QStringLiteral("|10|2.5|10|10")});
    EXPECT_TRUE(caselle.isEmpty()) << caselle.join(QLatin1Char('\n')).toStdString();
}

// Only catalogue articles move stock: a line whose article is not in Articoli is left out of
// the staging, and so are its level rows.
TEST_P(Staging, LeRigheFuoriCatalogoNonSonoInAttesa)
{
    // Three lines, and only the first is of a catalogue article: the second has a name typed by
    // hand and the third an empty one.
    Riga(QStringLiteral("ANNA"), 1, QStringLiteral("A1"), 2, 0, 1.22, 2.44, 22);
    Riga(QStringLiteral("ANNA"), 2, QStringLiteral("A MANO"), 1, 0, 2.44, 2.44, 22, false);
    Riga(QStringLiteral("ANNA"), 3, QString(), 1, 0, 1.22, 1.22, 22, false);
    Livello(QStringLiteral("ANNA"), 1, QStringLiteral("S"), 2, 1.22, 2.44);
    Livello(QStringLiteral("ANNA"), 2, QStringLiteral("M"), 1, 2.44, 2.44);

    MagazVendulino::Movimento mov;
    ASSERT_TRUE(MagazVendulino::PrepVendulMagaz(Piede(), mov));
    EXPECT_EQ(Righe(QStringLiteral("SELECT RigLiv, Articolo FROM MovMagDettApp ORDER BY RigLiv")),
              QStringList{QStringLiteral("1|A1")});
    EXPECT_EQ(Righe(QStringLiteral("SELECT RigLiv, Livello1 FROM MovMagLivApp ORDER BY RigLiv")),
              QStringList{QStringLiteral("1|S")});
    // The count takes in both staging tables: one line and one level row make 2.
    EXPECT_EQ(MagazVendulino::RigheInAttesa(d.Db(), d.Chiave(), mov.miAnnoMov, mov.mlNumRegMov), 2);
    // The work rows stay whole for the register file and the day's totals.
    EXPECT_EQ(Righe(QStringLiteral("SELECT RigLiv FROM VenduliniDett")).size(), 3);
}

// A receipt without a customer leaves the destination and the account parts empty, and a user
// without level rows is no error: the line is staged alone and the preparation still succeeds.
TEST_P(Staging, SenzaClienteNeRigheDiLivello)
{
    Riga(QStringLiteral("ANNA"), 1, QStringLiteral("A1"), 1, 0, 1.22, 1.22, 22);
    DatiPiede p = Piede();
    p.osIntest.clear();
    MagazVendulino::Movimento mov;
    ASSERT_TRUE(MagazVendulino::PrepVendulMagaz(p, mov));
    EXPECT_EQ(Righe(QStringLiteral("SELECT MagazzinoDest, GruppoCliFor, MastroCliFor, ContoCliFor FROM MovMagTes")),
              QStringList{QStringLiteral("|||")});
    EXPECT_EQ(Staged(QStringLiteral("MovMagDettApp")).size(), 1);
    EXPECT_TRUE(Staged(QStringLiteral("MovMagLivApp")).isEmpty());
}

// The arithmetic of one line, without level rows and without header or lock, by calling the copy
// directly for movement 1 of 2026.
TEST_P(Staging, ValoriDellaRiga)
{
    // Factors 0 and -1 both count as 1. 12.21 / 1.22 = 10.008 is rounded to 10.01, and its Lire
    // come from the rounded value: 10.01 x 1936.27 = 19382. With "N" no VAT is taken off and
    // 12.215 only rounds up to 12.22. A return keeps its unit value positive while quantity and
    // totals are negative. In Lire the currency has no decimals and the Euro value is the one
    // converted: 20000 / 1936.27 = 10.33.
    const struct {
        const char *nome;
        double qta, fatCon, unitario, totale, percIva;
        QString prezziIvati, moneta, cambio;
        int decimali;
        QString atteso; // QtaAggMag|ValUnitario|ValTotale|ValLire|ValEuro
    } casi[] = {
        {"factor 0", 4, 0, 3.05, 12.20, 22, QStringLiteral("S"), QStringLiteral("Euro"), QStringLiteral("1"), 2,
         QStringLiteral("4|2.5|10|19363|10")},
        {"factor -1", 4, -1, 3.05, 12.20, 22, QStringLiteral("S"), QStringLiteral("Euro"), QStringLiteral("1"), 2,
         QStringLiteral("4|2.5|10|19363|10")},
        {"factor 2.5", 4, 2.5, 3.05, 12.20, 22, QStringLiteral("S"), QStringLiteral("Euro"), QStringLiteral("1"), 2,
         QStringLiteral("10|2.5|10|19363|10")},
        {"12.21 at 22 %", 1, 0, 12.21, 12.21, 22, QStringLiteral("S"), QStringLiteral("Euro"), QStringLiteral("1"), 2,
         QStringLiteral("1|10.01|10.01|19382|10.01")},
        {"prices without VAT", 4, 0, 3.054, 12.215, 22, QStringLiteral("N"), QStringLiteral("Euro"),
         QStringLiteral("1"), 2, QStringLiteral("4|3.05|12.22|23661|12.22")},
        {"a return", -2, 0, 3.05, -6.10, 22, QStringLiteral("S"), QStringLiteral("Euro"), QStringLiteral("1"), 2,
         QStringLiteral("-2|2.5|-5|-9681|-5")},
        {"a Lira receipt", 4, 0, 6100, 24400, 22, QStringLiteral("S"), QStringLiteral("L."), QStringLiteral("1936,27"),
         0, QStringLiteral("4|5000|20000|20000|10.33")},
    };
    for (const auto &c : casi) {
        // Only the source is emptied: the copy itself removes what the previous case staged under
        // the same movement number.
        Sql(QStringLiteral("DELETE FROM VenduliniDett"));
        Riga(QStringLiteral("ANNA"), 1, QStringLiteral("A1"), c.qta, c.fatCon, c.unitario, c.totale, c.percIva);
        DatiPiede p = Piede();
        p.osPrzIvato = c.prezziIvati;
        p.osMoneta = c.moneta;
        p.osCambio = c.cambio;
        p.oiNumDecMon = c.decimali;
        p.oiNumDecMonGes = c.decimali;
        ASSERT_EQ(MagazVendulino::CopiaInAppVendul(p, 2026, 1, QStringLiteral("VenduliniDett"),
                                                   QStringLiteral("MovMagDettApp"), false),
                  0)
            << c.nome;
        // Staged() puts RigLiv first, hence the "1|" before the expected values.
        EXPECT_EQ(Staged(QStringLiteral("MovMagDettApp")), QStringList{QStringLiteral("1|") + c.atteso}) << c.nome;
    }
    EXPECT_TRUE(caselle.isEmpty()) << caselle.join(QLatin1Char('\n')).toStdString();
}

// A line with level rows is staged with its rows adding up to it: its net value split over the
// rows by their amounts (each share its exact value rounded down or up, the cents left over to
// the largest remainders), its stock quantity by their quantities, Lire and Euro alike; the rows'
// own values where they already add up; the unit values stay the rows' own.
TEST_P(Staging, LeRigheDiLivelloSommanoLaLoroRiga)
{
    // A case may give fewer than three level rows: the rest are zero-filled, with a null liv that
    // the loop below skips. In the third of a unit case the rows alone give 3.34 + 3.34 + 3.33 =
    // 10.01 against the line's 10. The exact shares 3.336, 3.336 and 3.328 rounded down leave two
    // cents: one goes to S, which has the largest remainder, the other to L, the first of the tie.
    // So M shows a unit value of 3.34 beside a total of 3.33.
    const struct {
        const char *nome;
        double qta, fatCon, unitario, totale;
        struct {
            const char *liv;
            double qta, unitario, totale, fatCon;
        } livelli[3];
        QString moneta, cambio;
        int decimali;
        QStringList righe; // Livello1|QtaAggMag|ValUnitario|ValTotale, by size
    } casi[] = {
        // Each row alone: 13,03 + 13,03 + 14,67 = 40,73 against the line's 40,74; the cent left
        // over goes to the largest remainder (13,033… before 14,672…), the first size of a tie.
        {"three sizes at two prices", 3, 1, 16.57, 49.70, {{"L", 1, 17.90, 17.90, 1}, {"M", 1, 15.90, 15.90, 1},
         {"S", 1, 15.90, 15.90, 1}}, QStringLiteral("Euro"), QStringLiteral("1"), 2,
         {QStringLiteral("L|1|14.67|14.67"), QStringLiteral("M|1|13.03|13.04"), QStringLiteral("S|1|13.03|13.03")}},
        {"a return of them", -3, 1, 16.57, -49.70, {{"L", -1, 17.90, -17.90, 1}, {"M", -1, 15.90, -15.90, 1},
         {"S", -1, 15.90, -15.90, 1}}, QStringLiteral("Euro"), QStringLiteral("1"), 2,
         {QStringLiteral("L|-1|14.67|-14.67"), QStringLiteral("M|-1|13.03|-13.04"), QStringLiteral("S|-1|13.03|-13.03")}},
        // The line's factor moves the stock: its rows carry none of it.
        {"a factor the rows do not carry", 3, 2, 12.20, 36.60, {{"M", 1, 12.20, 12.20, 0}, {"S", 2, 12.20, 24.40, 0}},
         QStringLiteral("Euro"), QStringLiteral("1"), 2,
         {QStringLiteral("M|2|10|10"), QStringLiteral("S|4|10|20")}},
        // A third of a stock unit each: the rows' own 0,333333 add up to the line's 0,999999 and
        // stay; the values, whose own miss a cent, split by largest remainder.
        {"a third of a unit a row", 3, 0.333333, 4.07, 12.20, {{"L", 1, 4.07, 4.07, 0.333333},
         {"M", 1, 4.07, 4.07, 0.333333}, {"S", 1, 4.06, 4.06, 0.333333}}, QStringLiteral("Euro"), QStringLiteral("1"), 2,
         {QStringLiteral("L|0.333333|3.34|3.34"), QStringLiteral("M|0.333333|3.34|3.33"), QStringLiteral("S|0.333333|3.33|3.33")}},
        {"a Lira receipt", 3, 1, 32078, 96233, {{"L", 1, 34659, 34659, 1}, {"M", 1, 30787, 30787, 1},
         {"S", 1, 30787, 30787, 1}}, QStringLiteral("L."), QStringLiteral("1936,27"), 0,
         {QStringLiteral("L|1|28409|28409"), QStringLiteral("M|1|25235|25235"), QStringLiteral("S|1|25235|25235")}},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        Sql(QStringLiteral("DELETE FROM VenduliniDett"));
        Sql(QStringLiteral("DELETE FROM VenduliniLiv"));
        Sql(QStringLiteral("DELETE FROM MovMagDettApp"));
        Sql(QStringLiteral("DELETE FROM MovMagLivApp"));
        // In the case with factor 2 this line has a stock quantity of 3 x 2 = 6, split over rows
        // of 1 and 2 pieces as 2 and 4, and a net value of 36.60 / 1.22 = 30, split as 10 and 20.
        Riga(QStringLiteral("ANNA"), 1, QStringLiteral("ABB"), c.qta, c.fatCon, c.unitario, c.totale, 22);
        // A line without rows beside it keeps its own values.
        Riga(QStringLiteral("ANNA"), 2, QStringLiteral("A2"), 1, 0, 1.22, 1.22, 22);
        for (const auto &l : c.livelli)
            if (l.liv)
                Livello(QStringLiteral("ANNA"), 1, QString::fromLatin1(l.liv), l.qta, l.unitario, l.totale, l.fatCon);
        DatiPiede p = Piede();
        p.osMoneta = c.moneta;
        p.osCambio = c.cambio;
        p.oiNumDecMon = c.decimali;
        p.oiNumDecMonGes = c.decimali;
        // One call for each pair of tables, lines first; the last argument tells the copy that it
        // is dealing with level rows.
        for (const auto &[da, a, liv] : {std::tuple{QStringLiteral("VenduliniDett"), QStringLiteral("MovMagDettApp"), false},
                                         std::tuple{QStringLiteral("VenduliniLiv"), QStringLiteral("MovMagLivApp"), true}})
            ASSERT_EQ(MagazVendulino::CopiaInAppVendul(p, 2026, 1, da, a, liv), 0);
        EXPECT_EQ(LineeControRighe(QStringLiteral("MovMagDettApp"), QStringLiteral("MovMagLivApp")),
                  QStringList{QStringLiteral("1: =")});
        QStringList righe = Righe(QStringLiteral("SELECT Livello1, QtaAggMag, ValUnitario, ValTotale FROM MovMagLivApp "
                                                 "ORDER BY Livello1"));
        // Quantities read at six decimals.
        for (QString &r : righe) {
            // f[1] is QtaAggMag. Rounding it to six decimals and printing at most 15 digits lets a
            // stored 0.333333 or 2 compare as that plain text, whatever tail the floating point
            // division left.
            QStringList f = r.split(u'|');
            f[1] = QString::number(Decimale(f[1].toDouble()).Arrotondato(-6).ADouble(), 'g', 15);
            r = f.join(u'|');
        }
        EXPECT_EQ(righe, c.righe);
        EXPECT_EQ(Righe(QStringLiteral("SELECT QtaAggMag, ValTotale FROM MovMagDettApp WHERE RigLiv = 2")),
                  QStringList{QStringLiteral("1|1")});
    }
    EXPECT_TRUE(caselle.isEmpty()) << caselle.join(QLatin1Char('\n')).toStdString();
}

// Posted, the stock counts the rows: the progressives unload what the movement's lines say, in
// quantity and in value.
TEST_P(Staging, IProgressiviScaricanoLeRigheDelMovimento)
{
    // Tests that go on to AggMagazz put in the currencies and the causale; those that stop at the
    // staging do without them.
    Sql(QStringLiteral("INSERT INTO Monete (Moneta, NumDec, NumDecGest, Operatore) VALUES ('Euro', 2, 2, '/'), "
                       "('L.', 0, 0, '/')"));
    Sql(QStringLiteral("INSERT INTO MagCausali (MagCausale, CarScar, Segno, Prov, Dest, AcqVen) VALUES "
                       "('VEN', 'S', '+', 'M', 'C', 'V')"));
    // Put in before Riga(), which then finds the article already there and leaves these flags
    // alone; on its own it would add a row with nothing but the code.
    Sql(QStringLiteral("INSERT INTO Articoli (Articolo, ArtMag, FlagLivLis, LivGruppo1) VALUES ('ABB', 'S', '2', 'TG')"));
    Riga(QStringLiteral("ANNA"), 1, QStringLiteral("ABB"), 3, 1, 16.57, 49.70, 22);
    // Rounded one by one these rows come to 13.03 + 13.03 + 14.67 = 40.73, while the line is 49.70
    // / 1.22 = 40.74. If the split were lost, the missing cent would show in the progressives
    // below.
    Livello(QStringLiteral("ANNA"), 1, QStringLiteral("S"), 1, 15.90, 15.90, 1);
    Livello(QStringLiteral("ANNA"), 1, QStringLiteral("M"), 1, 15.90, 15.90, 1);
    Livello(QStringLiteral("ANNA"), 1, QStringLiteral("L"), 1, 17.90, 17.90, 1);
    MagazVendulino::Movimento mov;
    ASSERT_TRUE(MagazVendulino::PrepVendulMagaz(Piede(), mov));
    // Takes the movement that PrepVendulMagaz has just filled in, so the preparation must have
    // succeeded first. 0 means posted.
    EXPECT_EQ(MagazVendulino::AggMagazz(mov), 0);
    // The same check as on the staging, now on the posted tables: posting must carry the split
    // values over and not work them out again row by row.
    EXPECT_EQ(LineeControRighe(QStringLiteral("MovMagDett"), QStringLiteral("MovMagLiv")),
              QStringList{QStringLiteral("1: =")});
    // The Lire come from the rounded net value: 40.74 x 1936.27 = 78883.6, so 78884.
    EXPECT_EQ(Righe(QStringLiteral("SELECT QtaAggMag, ValTotale, ValLire, ValEuro FROM MovMagDett")),
              QStringList{QStringLiteral("3|40.74|78884|40.74")});
    // Summed, because the article's unloads may be spread over more than one progressive record.
    const QStringList prog = Righe(QStringLiteral("SELECT SUM(QtaScarico) AS Q, SUM(ValScarico) AS V, SUM(ValScaricoLire) AS L FROM "
                                                  "ArticoliProg WHERE Articolo = 'ABB'"));
    ASSERT_EQ(prog.size(), 1);
    // A sum of doubles may print with a binary tail; passing through Decimale brings it back to
    // its plain decimal text.
    QStringList v = prog[0].split(u'|');
    for (QString &x : v)
        x = QString::fromStdString(Decimale(x.toDouble()).TestoC());
    EXPECT_EQ(v, (QStringList{QStringLiteral("3"), QStringLiteral("40.74"), QStringLiteral("78884")}));
    EXPECT_TRUE(caselle.isEmpty()) << caselle.join(QLatin1Char('\n')).toStdString();
}

// Every column the work tables share with the staging tables is copied as it is, a Null as a
// Null, texts with quotes and upper case kept; the columns only the staging tables have keep
// their defaults; on SQLite each value also keeps its storage class.
TEST_P(Staging, LaRigaCopiataPerIntero)
{
    // The work rows below are written by plain SQL and not by Riga(), so their articles must be
    // put in the catalogue here or the lines would be left out.
    Sql(QStringLiteral("INSERT INTO Articoli (Articolo) VALUES ('A1'), ('A2')"));
    // ValUnitario 4, ValLire 99, ValEuro 98 and Anno 2025 are not what the staging must hold, so a
    // value copied where it should be worked out would show. Expected are 3.66 / 1.22 = 3 as unit
    // value, 10.98 / 1.22 = 9 as total, 17426 Lire and the year 2026.
    Sql(QStringLiteral("INSERT INTO VenduliniDett (Utente, RigLiv, RigDet, TipoRiga, Articolo, Descrizione, Qta, Colli, "
                       "ValUnitario, ValUnitarioScont, ValTotale, ValLire, ValEuro, ScontoTot, Iva, PercIva, UM, FatCon, "
                       "GruppoVen, MastroVen, ContoVen, Omaggio, Anno) VALUES ('ANNA', 3, 7, 'A', 'A1', 'L''ARTICOLO "
                       "Uno', 3, 2, 4, 3.66, 10.98, 99, 98, '10+5', '22', 22, 'Pz', 1.5, '40', '10', '001', 'S', 2025)"));
    // The columns not named here, VAT rate and factor among them, have to cope with being Null: no
    // VAT is taken off, so 1.1 stays 1.1, and the stock quantity is the plain quantity.
    Sql(QStringLiteral("INSERT INTO VenduliniDett (Utente, RigLiv, RigDet, Articolo, Qta, ValUnitarioScont, ValTotale) "
                       "VALUES ('ANNA', 4, 8, 'A2', 1, 1.1, 1.1)"));
    // RigLivOrig, StatoRiga and the discount have no column in MovMagLivApp and must be dropped
    // without an error. The row's own factor of 2 is copied, but its stock quantity is the line's
    // 4.5 and not 3 x 2 = 6.
    Sql(QStringLiteral("INSERT INTO VenduliniLiv (Utente, RigLiv, Livello1, Livello2, Qta, ValUnitario, ValUnitarioScont, "
                       "ValTotale, ScontoTot, UM, FatCon, PercIva, ValLire, ValEuro, RigLivOrig, FlagStato, StatoRiga) "
                       "VALUES ('ANNA', 3, 'S', 'Rosso', 3, 4, 3.66, 10.98, '10', 'Pz', 2, 22, 97, 96, 5, 'X', 'Y')"));
    DatiPiede p = Piede();
    p.osIntest.clear();
    MagazVendulino::Movimento mov;
    ASSERT_TRUE(MagazVendulino::PrepVendulMagaz(p, mov));
    // SELECT * also pins the order and number of the columns, so a column added to the staging
    // table means changing these strings and the storage classes below.
    EXPECT_EQ(Righe(QStringLiteral("SELECT * FROM MovMagDettApp ORDER BY RigLiv")),
              (QStringList{QStringLiteral("2026|1|3|7|A|A1|L'ARTICOLO Uno|3|Pz|1.5|4.5|3|9|17426|9|0|0||22|22|10+5|40|10|"
                                          "001|S||"),
                           QStringLiteral("2026|1|4|8|A|A2||1|||1|1.1|1.1|2130|1.1|0|0||||||||N||")}));
    // Copied as it is, but for the values staged: the line's only row takes its stock quantity
    // (3 at the line's factor of 1.5).
    EXPECT_EQ(Righe(QStringLiteral("SELECT * FROM MovMagLivApp ORDER BY RigLiv")),
              QStringList{QStringLiteral("2026|1|3|S|Rosso|3|Pz|2|4.5|3|9|17426|9|0|0|X")});
    // Read back as text, a number and the same digits stored as text look alike. SQLite can store
    // either in a column, so typeof() tells them apart; on PostgreSQL the column's type already
    // settles it.
    if (GetParam() == Backend::SQLite) {
        const struct {
            const char *tabella;
            QStringList classi;
        } attese[] = {
            {"MovMagDettApp",
             {QStringLiteral("integer|integer|integer|integer|text|text|text|real|text|real|real|real|real|real|real|real|"
                             "real|null|text|real|text|text|text|text|text|null|null"),
              QStringLiteral("integer|integer|integer|integer|text|text|null|real|null|null|real|real|real|real|real|real|"
                             "real|null|null|null|null|null|null|null|text|null|null")}},
            {"MovMagLivApp",
             {QStringLiteral("integer|integer|integer|text|text|real|text|real|real|real|real|real|real|real|real|text")}},
        };
        for (const auto &a : attese) {
            const QString tabella = QString::fromLatin1(a.tabella);
            QStringList tipi;
            // The column list comes from the table's own description, so the classes stand in the
            // order of the table's columns.
            for (const InfoCampo &c : d.Db().Tabella(d.Chiave(), tabella)->campi)
                tipi << QStringLiteral("typeof(%1)").arg(c.nome);
            EXPECT_EQ(Righe(QStringLiteral("SELECT %1 FROM %2 ORDER BY RigLiv").arg(tipi.join(QStringLiteral(", ")), tabella)),
                      a.classi)
                << a.tabella;
        }
    }
    EXPECT_TRUE(caselle.isEmpty()) << caselle.join(QLatin1Char('\n')).toStdString();
}

// The lines are staged in one transaction: one commit for the receipt, not one per line.
TEST_P(Staging, LeRigheInAttesaInUnaTransazione)
{
    for (int i = 1; i <= 3; ++i)
        Riga(QStringLiteral("ANNA"), i, QStringLiteral("A%1").arg(i), 1, 0, 1.22, 1.22, 22);
    // Made after the work rows are written, so that the fixture's own statements are not counted.
    ContatoreIstruzioni conta(d.Db().Connessione(d.Chiave()));
    if (!conta.Attivo())
        GTEST_SKIP() << "no statement trace from the engine's library";
    // Calls the copy by itself: the header and the lock that PrepVendulMagaz also writes would add
    // statements of their own to the trace.
    ASSERT_EQ(MagazVendulino::CopiaInAppVendul(Piede(), 2026, 1, QStringLiteral("VenduliniDett"),
                                               QStringLiteral("MovMagDettApp"), false),
              0);
    // Taken before Staged() runs its query, so the list holds just what the copy sent.
    const QStringList testi = conta.Testi();
    const auto quante = [&](const char *inizio) {
        return std::count_if(testi.begin(), testi.end(), [&](const QString &t) {
            return t.trimmed().startsWith(QLatin1String(inizio), Qt::CaseInsensitive);
        });
    };
    EXPECT_EQ(quante("BEGIN"), 1) << testi.join(u'\n').toStdString();
    EXPECT_EQ(quante("COMMIT"), 1);
    EXPECT_EQ(Staged(QStringLiteral("MovMagDettApp")).size(), 3);
}

// Rows left in the staging by an earlier attempt under the same number are removed only when there
// is something to copy in their place, and rows of other movements are never touched.
TEST_P(Staging, AvanziDelMovimentoToltiSoloSeCeDaCopiare)
{
    for (const QString &numero : {QStringLiteral("1"), QStringLiteral("2")}) {
        Sql(QStringLiteral("INSERT INTO MovMagDettApp (Anno, NumReg, RigLiv, Articolo) VALUES (2026, %1, 7, 'VECCHIO')")
                .arg(numero));
        Sql(QStringLiteral("INSERT INTO MovMagLivApp (Anno, NumReg, RigLiv, Livello1, Livello2) VALUES "
                           "(2026, %1, 7, 'X', '%2')")
                .arg(numero, Marcatore));
    }
    Riga(QStringLiteral("ANNA"), 1, QStringLiteral("A1"), 1, 0, 1.22, 1.22, 22);
    const DatiPiede p = Piede();
    EXPECT_EQ(MagazVendulino::CopiaInAppVendul(p, 2026, 1, QStringLiteral("VenduliniDett"), QStringLiteral("MovMagDettApp"),
                                               false),
              0);
    // The user has no level rows: the leftovers there stay.
    EXPECT_EQ(MagazVendulino::CopiaInAppVendul(p, 2026, 1, QStringLiteral("VenduliniLiv"), QStringLiteral("MovMagLivApp"),
                                               true),
              0);
    EXPECT_EQ(Righe(QStringLiteral("SELECT NumReg, RigLiv FROM MovMagDettApp ORDER BY NumReg, RigLiv")),
              (QStringList{QStringLiteral("1|1"), QStringLiteral("2|7")}));
    // With nothing to copy the call still returns 0, and both leftovers are there.
    EXPECT_EQ(Righe(QStringLiteral("SELECT NumReg, RigLiv FROM MovMagLivApp ORDER BY NumReg, RigLiv")),
              (QStringList{QStringLiteral("1|7"), QStringLiteral("2|7")}));
}

// A refused line or level row: no box, and nothing of the movement stays, neither header and
// lock nor the other table's rows (lines and level rows go together); another movement's rows
// are untouched.
TEST_P(Staging, UnaRigaRifiutataNonLasciaNullaDelMovimento)
{
    const struct {
        const char *tabella;
        const char *colonna;
    } casi[] = {{"MovMagDettApp", "Articolo"}, {"MovMagLivApp", "Livello1"}};
    for (const auto &c : casi) {
        SCOPED_TRACE(c.tabella);
        // Both cases run on the same database, so the rows of the first must go before the second
        // starts. Articoli is left as it is, since Riga() adds only what is missing.
        for (const char *t : {"MovMagTes", "LockGest", "MovMagDettApp", "MovMagLivApp", "VenduliniDett", "VenduliniLiv"})
            Sql(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        if (GetParam() == Backend::SQLite) {
            Sql(QStringLiteral("DROP TRIGGER IF EXISTS Rifiuta"));
        } else {
            // The triggers go first: PostgreSQL will not drop a function that a trigger still
            // uses. IF EXISTS covers the first case, when there is nothing to drop yet.
            for (const auto &altro : casi)
                Sql(QStringLiteral("DROP TRIGGER IF EXISTS Rifiuta ON ") + QLatin1String(altro.tabella));
            Sql(QStringLiteral("DROP FUNCTION IF EXISTS rifiuta()"));
        }
        Rifiuta(QLatin1String(c.tabella), QLatin1String(c.colonna));
        Sql(QStringLiteral("INSERT INTO MovMagDettApp (Anno, NumReg, RigLiv, Articolo) VALUES (2026, 2, 7, 'ALTRO')"));
        Riga(QStringLiteral("ANNA"), 1, QStringLiteral("A1"), 1, 0, 1.22, 1.22, 22);
        Riga(QStringLiteral("ANNA"), 2, QStringLiteral("RIFIUTA"), 1, 0, 1.22, 1.22, 22);
        Riga(QStringLiteral("ANNA"), 3, QStringLiteral("A3"), 1, 0, 1.22, 1.22, 22);
        Livello(QStringLiteral("ANNA"), 1, QStringLiteral("S"), 1, 1.22, 1.22);
        Livello(QStringLiteral("ANNA"), 3, QStringLiteral("RIFIUTA"), 1, 1.22, 1.22);

        MagazVendulino::Movimento mov;
        EXPECT_FALSE(MagazVendulino::PrepVendulMagaz(Piede(), mov));
        EXPECT_TRUE(caselle.isEmpty()) << caselle.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(Staged(QStringLiteral("MovMagDettApp")).isEmpty());
        EXPECT_TRUE(Staged(QStringLiteral("MovMagLivApp")).isEmpty());
        EXPECT_EQ(Staged(QStringLiteral("MovMagDettApp"), 2).size(), 1);
        EXPECT_TRUE(Righe(QStringLiteral("SELECT NumReg FROM MovMagTes")).isEmpty());
        EXPECT_TRUE(Righe(QStringLiteral("SELECT Stato FROM LockGest")).isEmpty());
        // A failed preparation leaves no movement number behind, so the caller cannot take mov for
        // a prepared movement.
        EXPECT_EQ(mov.mlNumRegMov, 0);
        // The work rows stay for whoever finishes the movement.
        EXPECT_EQ(Righe(QStringLiteral("SELECT RigLiv FROM VenduliniDett")).size(), 3);
    }
}

// Errors of the copy itself: it returns 1, shows one message and leaves no staged line.
TEST_P(Staging, UnErroreSiVedeEPulisce)
{
    // A currency without a rate cannot be converted.
    Riga(QStringLiteral("ANNA"), 1, QStringLiteral("A1"), 1, 0, 1.22, 1.22, 22);
    // Two lines, so that the check below also covers a copy of more than one row.
    Riga(QStringLiteral("ANNA"), 2, QStringLiteral("A2"), 1, 0, 1.22, 1.22, 22);
    DatiPiede p = Piede();
    p.osMoneta = QStringLiteral("USD");
    p.osCambio = QStringLiteral("0");
    EXPECT_EQ(MagazVendulino::CopiaInAppVendul(p, 2026, 1, QStringLiteral("VenduliniDett"), QStringLiteral("MovMagDettApp"),
                                               false),
              1);
    ASSERT_EQ(caselle.size(), 1);
    EXPECT_TRUE(caselle.at(0).contains(QStringLiteral("Errore"))) << caselle.at(0).toStdString();
    EXPECT_TRUE(Staged(QStringLiteral("MovMagDettApp")).isEmpty());
    // A work table name from the settings that is no plain name never reaches a statement.
    caselle.clear();
    EXPECT_EQ(MagazVendulino::CopiaInAppVendul(Piede(), 2026, 1, QStringLiteral("VenduliniDett; DROP TABLE MovMagTes"),
                                               QStringLiteral("MovMagDettApp"), false),
              1);
    EXPECT_EQ(caselle.size(), 1);
}

// When the lock cannot be moved to "S", the preparation fails with a single message and takes its
// header away again.
TEST_P(Staging, UnLockNonSpostatoFermaLaPreparazione)
{
    Riga(QStringLiteral("ANNA"), 1, QStringLiteral("A1"), 1, 0, 1.22, 1.22, 22);
    // The lock row vanishes as soon as it is written (a fixture trigger): the move to "S"
    // fails with the lock routine's message and nothing is staged.
    MagazVendulino::Movimento mov;
    if (GetParam() == Backend::SQLite) {
        Sql(QStringLiteral("CREATE TRIGGER Sparisce AFTER INSERT ON LockGest BEGIN DELETE FROM LockGest; END"));
    } else {
        // PostgreSQL ignores what an AFTER row trigger returns, so NULL is enough here.
        Sql(QStringLiteral("CREATE FUNCTION sparisce() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN DELETE FROM "
                           "LockGest; RETURN NULL; END $$"));
        Sql(QStringLiteral("CREATE TRIGGER Sparisce AFTER INSERT ON LockGest FOR EACH ROW EXECUTE FUNCTION sparisce()"));
    }
    EXPECT_FALSE(MagazVendulino::PrepVendulMagaz(Piede(), mov));
    EXPECT_EQ(caselle.size(), 1);
    EXPECT_TRUE(Staged(QStringLiteral("MovMagDettApp")).isEmpty());
    EXPECT_TRUE(Righe(QStringLiteral("SELECT NumReg FROM MovMagTes")).isEmpty());
}

// The issue posts the staged movement: stock down, staging empty, lock released; a posting that
// failed keeps the lock at its phase and the line staged, for the report.
TEST_P(Staging, LoVendulinoPostatoRilasciaIlLock)
{
    Sql(QStringLiteral("INSERT INTO Monete (Moneta, NumDec, NumDecGest, Operatore) VALUES ('Euro', 2, 2, '/')"));
    Sql(QStringLiteral("INSERT INTO MagCausali (MagCausale, CarScar, Segno, Prov, Dest, AcqVen) VALUES "
                       "('VEN', 'S', '+', 'M', 'C', 'V')"));
    Sql(QStringLiteral("INSERT INTO Articoli (Articolo, ArtMag, FlagLivLis) VALUES ('A1', 'S', '0')"));
    // 4 pieces at a factor of 2.5 are 10 stock units, the quantity expected below in both the
    // progressives and the posted line.
    Riga(QStringLiteral("ANNA"), 1, QStringLiteral("A1"), 4, 2.5, 3.05, 12.20, 22);
    MagazVendulino::Movimento mov;
    ASSERT_TRUE(MagazVendulino::PrepVendulMagaz(Piede(), mov));
    EXPECT_EQ(MagazVendulino::AggMagazz(mov), 0);
    EXPECT_EQ(Righe(QStringLiteral("SELECT Magazzino, Articolo, QtaScarico FROM ArticoliProg")),
              QStringList{QStringLiteral("MAG1|A1|10")});
    EXPECT_EQ(Righe(QStringLiteral("SELECT RigLiv, QtaAggMag FROM MovMagDett")), QStringList{QStringLiteral("1|10")});
    EXPECT_TRUE(Staged(QStringLiteral("MovMagDettApp")).isEmpty());
    EXPECT_TRUE(Righe(QStringLiteral("SELECT Stato FROM LockGest")).isEmpty());

    // The second receipt's line is refused by the posted table.
    Rifiuta(QStringLiteral("MovMagDett"));
    // The article is renamed in the catalogue too: with the work row alone changed, the line would
    // count as outside the catalogue and never reach the posting. The same work row serves again,
    // since neither the preparation nor the posting removes it.
    Sql(QStringLiteral("UPDATE Articoli SET Articolo = 'RIFIUTA'"));
    Sql(QStringLiteral("UPDATE VenduliniDett SET Articolo = 'RIFIUTA'"));
    MagazVendulino::Movimento secondo;
    // Must still succeed, because the trigger is on the posted table and not on the staging one.
    ASSERT_TRUE(MagazVendulino::PrepVendulMagaz(Piede(), secondo));
    EXPECT_NE(MagazVendulino::AggMagazz(secondo), 0);
    // Only the second receipt's lock is left, no longer at "S" but at the phase the posting had
    // reached.
    EXPECT_EQ(Righe(QStringLiteral("SELECT NumReg, Stato FROM LockGest")), QStringList{QStringLiteral("2|3")});
    EXPECT_EQ(Staged(QStringLiteral("MovMagDettApp"), 2).size(), 1);
    EXPECT_EQ(caselle.size(), 1) << caselle.join(QLatin1Char('\n')).toStdString();
}

// A deadlock or serialization failure the server reports while the movement's header is made
// or a line is posted: undone to its save point (the header) or rolled back and read again (the
// line), and done at the next attempt, without a box.
TEST_P(Staging, UnConflittoDelServerNellaRegistrazioneSiRiprova)
{
    if (GetParam() != Backend::PostgreSQL)
        GTEST_SKIP() << "deadlocks and serialization failures are a server's";
    Sql(QStringLiteral("INSERT INTO Monete (Moneta, NumDec, NumDecGest, Operatore) VALUES ('Euro', 2, 2, '/')"));
    Sql(QStringLiteral("INSERT INTO MagCausali (MagCausale, CarScar, Segno, Prov, Dest, AcqVen) VALUES "
                       "('VEN', 'S', '+', 'M', 'C', 'V')"));
    Sql(QStringLiteral("INSERT INTO Articoli (Articolo, ArtMag, FlagLivLis) VALUES ('A1', 'S', '0')"));
    const QStringList tabelle = {QStringLiteral("movmagtes"), QStringLiteral("movmagdett")};
    // The names are in lower case because the trigger function builds them from
    // lower(TG_TABLE_NAME).
    for (const QString &t : tabelle)
        Sql(QStringLiteral("CREATE SEQUENCE conflitti_") + t);
    double scaricato = 0;
    // PostgreSQL's codes for a detected deadlock and for a serialization failure; both must lead
    // to a new attempt.
    for (const char *stato : {"40P01", "40001"}) {
        SCOPED_TRACE(stato);
        // Each table's first insert fails (a sequence counts the attempts whatever is rolled back).
        Sql(QStringLiteral("CREATE OR REPLACE FUNCTION conflitto() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF "
                           "nextval(('conflitti_' || lower(TG_TABLE_NAME))::regclass) = 1 THEN RAISE EXCEPTION "
                           "'conflitto di prova' USING ERRCODE = '%1'; END IF; RETURN NEW; END $$")
                .arg(QLatin1String(stato)));
        for (const QString &t : tabelle) {
            // Back to the start, so the first insert of this round gets 1 and fails again.
            Sql(QStringLiteral("ALTER SEQUENCE conflitti_%1 RESTART").arg(t));
            Sql(QStringLiteral("DROP TRIGGER IF EXISTS Conflitto ON %1").arg(t));
            Sql(QStringLiteral("CREATE TRIGGER Conflitto BEFORE INSERT ON %1 FOR EACH ROW EXECUTE FUNCTION conflitto()")
                    .arg(t));
        }
        Sql(QStringLiteral("DELETE FROM VenduliniDett"));
        Riga(QStringLiteral("ANNA"), 1, QStringLiteral("A1"), 4, 0, 3.05, 12.20, 22);
        MagazVendulino::Movimento mov;
        ASSERT_TRUE(MagazVendulino::PrepVendulMagaz(Piede(), mov));
        EXPECT_EQ(MagazVendulino::AggMagazz(mov), 0);
        // The progressives are not emptied between the rounds: 4 after the first, 8 after the
        // second. A line posted twice by the retry would show up here as too much.
        scaricato += 4;
        EXPECT_EQ(Righe(QStringLiteral("SELECT Articolo, QtaScarico FROM ArticoliProg")),
                  QStringList{QStringLiteral("A1|") + QString::number(scaricato)});
        // 2 means one failed attempt and one good one. At 1 the insert was never tried again;
        // above 2 there were more inserts than needed.
        for (const QString &t : tabelle)
            EXPECT_EQ(Righe(QStringLiteral("SELECT last_value FROM conflitti_") + t), QStringList{QStringLiteral("2")})
                << t.toStdString();
        // The second round gets another movement number, so it is read from mov.
        EXPECT_TRUE(Staged(QStringLiteral("MovMagDettApp"), mov.mlNumRegMov).isEmpty());
        EXPECT_TRUE(Righe(QStringLiteral("SELECT Stato FROM LockGest")).isEmpty());
        EXPECT_TRUE(caselle.isEmpty()) << caselle.join(QLatin1Char('\n')).toStdString();
    }
}

// Each test runs once per engine, so its SQL must suit both, except where it branches on
// GetParam() or skips.
INSTANTIATE_TEST_SUITE_P(Motori, Staging, testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

} // namespace

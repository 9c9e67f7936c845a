// The issue's trace and the start: stock failures after the commit, a movement still refused
// at the start or by a later receipt, a trace of the previous version, the trace and its kept
// lines deleted together, a movement left half-way.
#include "AmbienteEmissione.h"

namespace {

// After the commit: the error, then the stock message naming the movement; the receipt counts
// as issued. The trace (with the movement's number when it was made) and the staged rows stay,
// and the next start finishes the movement, or reports it when nothing of it was made.
TEST_P(Emissione, StockFailuresAfterTheCommitCloseTheFooterAsIssued)
{
    const struct {
        const char *nome;
        QString tabella;
        int caselle;      // the error box and the stock message, or the message alone
        long testate;     // movement headers left
        QString lock;     // lock phase left
    } casi[] = {
        {"movement header refused", QStringLiteral("MovMagTes"), 2, 0, QString()},
        // Header, lock and staging go together: none of them stays.
        {"line refused by the staging", QStringLiteral("MovMagDettApp"), 1, 0, QString()},
        {"line refused by the posting", QStringLiteral("MovMagDett"), 2, 1, QStringLiteral("3")},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        Rifiuta(c.tabella);
        QPointer<frmVendulPiede> p = Piede();
        QStringList testi;
        {
            Caselle r({});
            QTest::mouseClick(p->comEsegui, Qt::LeftButton);
            testi = r.testi;
        }
        QCoreApplication::processEvents();
        ASSERT_FALSE(testi.isEmpty());
        const GiornaleEmissione::Riga g = Giornale();
        EXPECT_EQ(SenzaCr(testi.last()), SenzaCr(GiornaleEmissione::MsgMagazzinoInSospeso(g.annoMov, g.numRegMov)));
        EXPECT_EQ(g.numRegMov > 0, c.testate > 0);
        EXPECT_GE(testi.size(), c.caselle) << testi.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(p && Caricato(p));
        EXPECT_EQ(Totali().size(), 2);
        EXPECT_EQ(Conta(QStringLiteral("MovMagTes")), c.testate);
        EXPECT_EQ(Conta(QStringLiteral("LockGest")), c.lock.isEmpty() ? 0 : 1);
        if (!c.lock.isEmpty()) {
            EXPECT_EQ(Conta(QStringLiteral("LockGest WHERE Stato = ") + FunzGen::LetteraleSql(c.lock)), 1);
            EXPECT_EQ(Conta(QStringLiteral("MovMagDettApp")), 2);
        }
        EXPECT_EQ(g.stato, QStringLiteral("T"));
        EXPECT_EQ(gtDataUltChiusura, QDate(2026, 12, 14));
        EXPECT_EQ(TestataDiProva::sbiancature, 0);
        Accetta();
        // The next start finishes the movement: from what was staged, or made from the lines
        // kept with the trace when nothing of it was committed (the work rows went with the
        // footer).
        EXPECT_EQ(Righe(gsTabDett), 0);
        const QStringList detti = GiornaleEmissione::Verifica(*goDbase, gsNomeDb, QStringLiteral("mario"),
                                                              QStringLiteral("CASSA2"));
        ASSERT_EQ(detti.size(), 1) << detti.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(SenzaCr(detti[0]), SenzaCr(GiornaleEmissione::MsgDaCompletare(GiornaleEmissione::Nome(g.vendulino),
                                                                               g.annoMov, g.numRegMov)));
        EXPECT_EQ(Conta(QStringLiteral("MovMagTes")), 1);
        EXPECT_EQ(Conta(QStringLiteral("MovMagDett")), 2);
        EXPECT_EQ(Conta(QStringLiteral("MovMagDettApp")), 0);
        EXPECT_EQ(Conta(QStringLiteral("LockGest")), 0);
        EXPECT_EQ(Conta(QStringLiteral("VenduliniGiornale")), 0);
        DaCapo();
    }
}

// A movement refused at the issue and again at the next start (a refused row, not a held table)
// is reported for hand repair with the lines kept for it, asked whether the shop has entered it
// by hand, and kept at every start until it is made; the shop's "yes" is what else lets it go.
TEST_P(Emissione, AMovementStillRefusedAtTheStartKeepsItsLinesUntilMadeOrRepairedByHand)
{
    const struct {
        const char *nome;
        QString tabella;
        bool aMano;   // the shop answers that it entered the movement by hand
        long testate; // movement headers once done
    } casi[] = {
        {"header refused, then accepted", QStringLiteral("MovMagTes"), false, 1},
        {"staging refused, then accepted", QStringLiteral("MovMagDettApp"), false, 1},
        {"posting refused, then accepted", QStringLiteral("MovMagDett"), false, 1},
        {"staging refused, entered by hand", QStringLiteral("MovMagDettApp"), true, 0},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        Rifiuta(c.tabella);
        QPointer<frmVendulPiede> p = Piede();
        Esegui_(p);
        ASSERT_FALSE(p && Caricato(p));
        const GiornaleEmissione::Riga lasciata = Giornale();
        ASSERT_EQ(lasciata.stato, QStringLiteral("T"));
        const QString nome = GiornaleEmissione::Nome(lasciata.vendulino);
        const auto avvio = [&](bool risposta, int domande) {
            int chieste = 0;
            Caselle r({});
            const QStringList detti = GiornaleEmissione::Verifica(
                *goDbase, gsNomeDb, QStringLiteral("mario"), QStringLiteral("CASSA2"), {}, false,
                [&](const QString &chi) {
                    EXPECT_EQ(chi, nome);
                    ++chieste;
                    return risposta;
                });
            EXPECT_EQ(chieste, domande) << detti.join(QLatin1Char('\n')).toStdString();
            return detti;
        };
        // Two starts with the table still refusing: each says so with the kept lines, and "No"
        // keeps them.
        for (int avvii = 0; avvii < 2; ++avvii) {
            const QStringList detti = avvio(false, 1);
            ASSERT_FALSE(detti.isEmpty());
            const GiornaleEmissione::Riga g = Giornale();
            EXPECT_EQ(SenzaCr(detti.last()),
                      SenzaCr(GiornaleEmissione::MsgDaSistemare(nome, g.annoMov, g.numRegMov,
                                                                QStringLiteral("Righe conservate per il movimento: A1: "
                                                                               "2,00; A2: 1,00"))));
            EXPECT_TRUE(detti.last().contains(QStringLiteral("Occorre sistemarlo manualmente")));
            EXPECT_TRUE(g.presente);
            EXPECT_EQ(Conta(GiornaleEmissione::RigheTenuteDett), 2);
            EXPECT_EQ(Conta(QStringLiteral("MovMagDett")), 0);
        }
        if (c.aMano) {
            // Entered by hand: the shop says so, and the trace and its lines go together.
            avvio(true, 1);
            EXPECT_FALSE(Giornale().presente);
            EXPECT_EQ(Conta(GiornaleEmissione::RigheTenuteDett), 0);
            EXPECT_EQ(Conta(GiornaleEmissione::RigheTenuteLiv), 0);
        }
        Accetta();
        // The table accepts again: the next start makes and posts it once (or, entered by hand,
        // makes nothing).
        const QStringList detti = avvio(true, 0);
        for (const QString &t : detti)
            EXPECT_FALSE(t.contains(QStringLiteral("Occorre sistemarlo manualmente"))) << t.toStdString();
        EXPECT_EQ(Conta(QStringLiteral("MovMagTes")), c.testate);
        EXPECT_EQ(Conta(QStringLiteral("MovMagDett")), c.aMano ? 0 : 2);
        EXPECT_EQ(Scarico("A1"), c.aMano ? 0 : 2);
        EXPECT_EQ(Scarico("A2"), c.aMano ? 0 : 1);
        EXPECT_EQ(Conta(QStringLiteral("MovMagDettApp")), 0);
        EXPECT_EQ(Conta(QStringLiteral("LockGest")), 0);
        EXPECT_EQ(Conta(QStringLiteral("VenduliniGiornale")), 0);
        EXPECT_EQ(Conta(GiornaleEmissione::RigheTenuteDett), 0);
        Esegui(QStringLiteral("DELETE FROM ArticoliProg"));
        DaCapo();
    }
}

// A later receipt's F10 that meets an earlier receipt's movement still refused: reported with
// its kept lines and asked; "No" keeps it and this receipt waits, the shop's "yes" (twice, in
// the program's own boxes) lets it go and this receipt is issued.
TEST_P(Emissione, ALaterReceiptWaitsForTheShopsWordOnAnEarlierMovementStillRefused)
{
    Rifiuta(QStringLiteral("MovMagDettApp"));
    QPointer<frmVendulPiede> p = Piede();
    Esegui_(p);
    ASSERT_FALSE(p && Caricato(p));
    const GiornaleEmissione::Riga lasciata = Giornale();
    const QString nome = GiornaleEmissione::Nome(lasciata.vendulino);
    const QString segnalato = SenzaCr(GiornaleEmissione::MsgPrecedenteDaSistemare(
        nome, 0, 0, QStringLiteral("Righe conservate per il movimento: A1: 2,00; A2: 1,00")));

    QFile::remove(FileReg());
    Riga(1, "A1", 2, 1.5);
    Riga(2, "A2", 1, 4);
    QPointer<frmVendulPiede> seconda = Piede();
    // Said it is made now, then that it failed, then asked.
    QStringList testi = Esegui_(seconda, {QStringLiteral("&Ok"), QStringLiteral("&Ok"), QStringLiteral("&No")});
    ASSERT_GE(testi.size(), 2) << testi.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(testi[testi.size() - 2], segnalato);
    EXPECT_EQ(testi.last(), SenzaCr(GiornaleEmissione::DomandaSistemato(nome)));
    EXPECT_TRUE(seconda && Caricato(seconda));
    EXPECT_TRUE(FileInviati().isEmpty());
    EXPECT_EQ(Conta(GiornaleEmissione::RigheTenuteDett), 2);

    // Yes, then No at the confirmation: still kept.
    testi = Esegui_(seconda, {QStringLiteral("&Ok"), QStringLiteral("&Ok"), QStringLiteral("&Si"), QStringLiteral("&No")});
    EXPECT_EQ(testi.last(), SenzaCr(GiornaleEmissione::ConfermaEliminazione()));
    EXPECT_TRUE(seconda && Caricato(seconda));
    EXPECT_EQ(Conta(GiornaleEmissione::RigheTenuteDett), 2);

    // Yes and yes: the earlier one's trace and lines go, and this receipt is issued (its own
    // movement refused in turn, kept for the next start).
    Accetta();
    Rifiuta(QStringLiteral("MovMagDettApp"));
    testi = Esegui_(seconda, {QStringLiteral("&Ok"), QStringLiteral("&Ok"), QStringLiteral("&Si"), QStringLiteral("&Si"),
                              QStringLiteral("&Ok")});
    EXPECT_FALSE(seconda && Caricato(seconda)) << testi.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(FileInviati(), QStringList{QStringLiteral("CASSA2.sco")});
    EXPECT_EQ(Totali(), (QStringList{QStringLiteral("2026-12-14|1|4|6"), QStringLiteral("2026-12-14|2|2|8")}));
    const GiornaleEmissione::Riga nuova = Giornale();
    EXPECT_EQ(nuova.stato, QStringLiteral("T"));
    EXPECT_EQ(Conta(GiornaleEmissione::RigheTenuteDett), 2);
    Accetta();
}

// A trace the previous version left (its lines not kept with it: version 6 of the company
// database), upgraded at the start: its movement is made from the user's work rows only when
// they are its receipt's; another receipt's rows are left alone and the receipt reported for
// hand repair by date, register and total.
TEST_P(Emissione, AnEarlierVersionsTraceIsMadeOnlyFromItsOwnReceiptsRows)
{
    struct RigaLavoro {
        const char *articolo;
        double qta, unitario;
    };
    const struct {
        const char *nome;
        std::vector<RigaLavoro> righe; // the user's work rows at the start
        bool fatto;
    } casi[] = {
        {"another receipt typed and saved", {{"A1", 4, 1.5}}, false},
        {"the traced receipt's own rows", {{"A1", 2, 1.5}, {"A2", 1, 4}}, true},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        // The company database as version 6 has it: without the columns version 8 brought and
        // the tables version 7 brought.
        for (const QString &istruzione : Schema::Istruzioni(Schema::Archivio::Ditta, 8, goDbase->Motore(gsNomeDb))) {
            static const QRegularExpression colonna(QStringLiteral(R"(^ALTER TABLE (\w+) ADD COLUMN (\w+))"),
                                                    QRegularExpression::CaseInsensitiveOption);
            const auto m = colonna.match(istruzione);
            ASSERT_TRUE(m.hasMatch()) << istruzione.toStdString();
            Esegui(QStringLiteral("ALTER TABLE %1 DROP COLUMN %2").arg(m.captured(1), m.captured(2)));
        }
        for (const QString &istruzione : Schema::Istruzioni(Schema::Archivio::Ditta, 7, goDbase->Motore(gsNomeDb))) {
            static const QRegularExpression tabella(QStringLiteral(R"(^CREATE TABLE (\w+))"),
                                                    QRegularExpression::CaseInsensitiveOption);
            const auto m = tabella.match(istruzione);
            ASSERT_TRUE(m.hasMatch()) << istruzione.toStdString();
            Esegui(QStringLiteral("DROP TABLE ") + m.captured(1));
        }
        Esegui(QStringLiteral("UPDATE VersioneSchema SET Versione = 6 WHERE Componente = 'ditta'"));
        goDbase->SvuotaDescrizioni(gsNomeDb);
        // What that version's issue left when the movement could not be made: the trace of a
        // receipt of 7,00 at register 1 after its totals, its work rows gone with its footer.
        Esegui(QStringLiteral("INSERT INTO VenduliniGiornale (Utente, Terminale, Stato, NomeFile, AnnoMov, NumRegMov, "
                              "Ora, DataVendulino, Cassa, Totale, Intest, MagCausale, Magazzino, Listino, Moneta, Cambio, "
                              "MonOper, PrzIvato, NumDecMon, NumDecMonGes) VALUES ('mario', 'CASSA2', 'T', '', 0, 0, "
                              "%1, %2, '1', 7, '', 'VEN', 'MAG1', 'LIS1', 'Euro', '1', '/', 'S', 2, 2)")
                   .arg(FunzGen::LetteraleSql(QDateTime(QDate(2026, 12, 14), QTime(10, 0)), FunzGen::TvData),
                        FunzGen::LetteraleSql(QDate(2026, 12, 14), FunzGen::TvData)));
        Esegui(QStringLiteral("DELETE FROM VenduliniDett"));
        for (size_t i = 0; i < c.righe.size(); ++i)
            Riga(int(i) + 1, c.righe[i].articolo, c.righe[i].qta, c.righe[i].unitario);
        // The start: the database brought up to date, then the trace looked at.
        {
            QSqlDatabase ditta = goDbase->Connessione(gsNomeDb);
            Schema::Applica(ditta, Schema::Archivio::Ditta);
            goDbase->SvuotaDescrizioni(gsNomeDb);
        }
        const QString nome = QStringLiteral("Vendulino del 14/12/2026, cassa 1, totale 7,00");
        int chieste = 0;
        QStringList detti;
        {
            Caselle r({});
            detti = GiornaleEmissione::Verifica(*goDbase, gsNomeDb, QStringLiteral("mario"), QStringLiteral("CASSA2"), {},
                                                false, [&](const QString &chi) {
                                                    EXPECT_EQ(chi, nome);
                                                    ++chieste;
                                                    return false;
                                                });
        }
        if (c.fatto) {
            EXPECT_EQ(detti, QStringList{GiornaleEmissione::MsgDaCompletare(nome, 0, 0)});
            EXPECT_EQ(chieste, 0);
            EXPECT_EQ(Conta(QStringLiteral("MovMagDett")), 2);
            EXPECT_EQ(Scarico("A1"), 2);
            EXPECT_EQ(Scarico("A2"), 1);
            EXPECT_EQ(Righe(gsTabDett), 0);
            EXPECT_FALSE(Giornale().presente);
        } else {
            ASSERT_EQ(detti.size(), 1);
            EXPECT_EQ(SenzaCr(detti[0]),
                      SenzaCr(GiornaleEmissione::MsgDaSistemare(
                          nome, 0, 0,
                          QStringLiteral("Righe dello vendulino non conservate: sono nella sua copia del registratore o "
                                         "sullo scontrino"))));
            EXPECT_EQ(chieste, 1);
            // Nothing made of the other receipt's rows, which stay as typed.
            EXPECT_EQ(Conta(QStringLiteral("MovMagTes")), 0);
            EXPECT_EQ(Scarico("A1"), 0);
            EXPECT_EQ(Conta(QStringLiteral("VenduliniDett WHERE Articolo = 'A1' AND Qta = 4")), 1);
            EXPECT_EQ(Conta(GiornaleEmissione::RigheTenuteDett), 0);
            EXPECT_TRUE(Giornale().presente);
        }
        Esegui(QStringLiteral("DELETE FROM VenduliniGiornale"));
        Esegui(QStringLiteral("DELETE FROM ArticoliProg"));
        DaCapo();
    }
}

// The trace and its kept lines go together or not at all: a delete the database refuses
// half-way leaves both.
TEST_P(Emissione, TheTraceAndItsLinesAreDeletedTogether)
{
    GiornaleEmissione::Vendulino v;
    v.cassa = QStringLiteral("1");
    v.totale = QStringLiteral("7,00");
    v.piede.osDataRif = QStringLiteral("14/12/2026");
    GiornaleEmissione::Totali(*goDbase, gsNomeDb, QStringLiteral("mario"), QStringLiteral("CASSA2"), v);
    ASSERT_EQ(Conta(GiornaleEmissione::RigheTenuteDett), 2);
    if (GetParam() == TestSupport::Backend::SQLite) {
        Esegui(QStringLiteral("CREATE TRIGGER Trattieni BEFORE DELETE ON VenduliniGiornale BEGIN SELECT "
                              "RAISE(ABORT, 'trattenuta'); END"));
    } else {
        Esegui(QStringLiteral("CREATE OR REPLACE FUNCTION trattieni() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                              "RAISE EXCEPTION 'trattenuta'; END $$"));
        Esegui(QStringLiteral("CREATE TRIGGER Trattieni BEFORE DELETE ON VenduliniGiornale FOR EACH ROW EXECUTE "
                              "FUNCTION trattieni()"));
    }
    EXPECT_ANY_THROW(GiornaleEmissione::Cancella(*goDbase, gsNomeDb, QStringLiteral("mario"), QStringLiteral("CASSA2")));
    EXPECT_TRUE(Giornale().presente);
    EXPECT_EQ(Conta(GiornaleEmissione::RigheTenuteDett), 2);
    EXPECT_EQ(goDbase->LivelloTransazione(gsNomeDb), 0);
    Esegui(GetParam() == TestSupport::Backend::SQLite ? QStringLiteral("DROP TRIGGER Trattieni")
                                                      : QStringLiteral("DROP TRIGGER Trattieni ON VenduliniGiornale"));
    GiornaleEmissione::Cancella(*goDbase, gsNomeDb, QStringLiteral("mario"), QStringLiteral("CASSA2"));
    EXPECT_FALSE(Giornale().presente);
    EXPECT_EQ(Conta(GiornaleEmissione::RigheTenuteDett), 0);
}

// A movement left half-way by one receipt (its posting refused) is finished by the next
// receipt's issue, before that receipt's own: said, posted once, and the next receipt issued.
TEST_P(Emissione, AMovementLeftHalfWayIsFinishedByTheNextIssue)
{
    Rifiuta(QStringLiteral("MovMagDett"));
    QPointer<frmVendulPiede> p = Piede();
    Esegui_(p);
    EXPECT_FALSE(p && Caricato(p));
    const GiornaleEmissione::Riga lasciata = Giornale();
    ASSERT_EQ(lasciata.stato, QStringLiteral("T"));
    ASSERT_GT(lasciata.numRegMov, 0);
    Accetta();

    QFile::remove(FileReg());
    Riga(1, "A1", 2, 1.5);
    Riga(2, "A2", 1, 4);
    QPointer<frmVendulPiede> seconda = Piede();
    const QStringList testi = Esegui_(seconda);
    ASSERT_EQ(testi.size(), 1) << testi.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(testi[0], SenzaCr(GiornaleEmissione::MsgDaCompletare(GiornaleEmissione::Nome(lasciata.vendulino),
                                                                  lasciata.annoMov, lasciata.numRegMov)));
    EXPECT_FALSE(seconda && Caricato(seconda));
    EXPECT_EQ(FileInviati(), QStringList{QStringLiteral("CASSA2.sco")});
    EXPECT_EQ(Totali(), (QStringList{QStringLiteral("2026-12-14|1|4|6"), QStringLiteral("2026-12-14|2|2|8")}));
    EXPECT_EQ(Conta(QStringLiteral("MovMagTes")), 2);
    EXPECT_EQ(Conta(QStringLiteral("MovMagDett")), 4);
    EXPECT_EQ(Conta(QStringLiteral("MovMagDettApp")), 0);
    EXPECT_EQ(Conta(QStringLiteral("LockGest")), 0);
    EXPECT_EQ(Conta(QStringLiteral("VenduliniGiornale")), 0);
    EXPECT_EQ(Righe(gsTabDett), 0);
}

} // namespace

// A receipt the register got while its till died before the day's totals: the next start posts
// it as F10 would have (totals, customer's credit, stock), from what the trace kept; a trace of
// the previous version, which kept neither the lines nor the payment, is posted from its own work
// rows as paid in cash, and without them waits for the shop's hand repair.
#include "AmbienteEmissione.h"

namespace {

// The footer's payment as the cashier sets it before F10.
struct Pagamento {
    const char *nome;
    const char *abbuono; // typed into the allowance, or nullptr
    int forma;           // OptFormaPag index
    const char *anticipo;
    const char *cliente;
};

const Pagamento Pagamenti[] = {
    {"cash", nullptr, 0, nullptr, nullptr},
    {"card with an allowance and an advance", "0,50", 2, "2", nullptr},
    {"suspended to a customer, with an advance", nullptr, 1, "1,25", "0102002"},
    {"cheque", "1", 3, nullptr, nullptr},
};

class Consegnata : public Emissione {
protected:
    void Imposta(frmVendulPiede *p, const Pagamento &c)
    {
        if (c.abbuono) {
            Scrivi(p->txt[20], QString::fromLatin1(c.abbuono));
            Tab(p->txt[20]);
        }
        QTest::mouseClick(p->OptFormaPag[c.forma], Qt::LeftButton, {},
                          QPoint(6, p->OptFormaPag[c.forma]->height() / 2));
        if (c.cliente) {
            Scrivi(p->txt[70], QString::fromLatin1(c.cliente));
            Tab(p->txt[70]);
        }
        if (c.anticipo) {
            Scrivi(p->txt[40], QString::fromLatin1(c.anticipo));
            Tab(p->txt[40]);
        }
    }

    // Everything the issue posts: the totals per department and per register, the customer's
    // credit, the stock unloaded.
    QStringList Posta()
    {
        QStringList tutto = Elenco(QStringLiteral("SELECT * FROM VenduliniRep ORDER BY Reparto"), true);
        tutto += Elenco(QStringLiteral("SELECT * FROM VenduliniTot ORDER BY GruppoMerVen, MastroMerVen, ContoMerVen"),
                        true);
        tutto += Elenco(QStringLiteral("SELECT * FROM VenduliniSosp"), true);
        tutto += Elenco(QStringLiteral("SELECT Articolo, QtaAggMag FROM MovMagDett ORDER BY Articolo"), true);
        tutto << QStringLiteral("A1 %1, A2 %2").arg(Scarico("A1")).arg(Scarico("A2"));
        return tutto;
    }

    void Pulisci()
    {
        Esegui(QStringLiteral("DELETE FROM MovMagTes"));
        Esegui(QStringLiteral("DELETE FROM ArticoliProg"));
        Esegui(QStringLiteral("DELETE FROM VenduliniGiornale"));
        Esegui(QStringLiteral("DELETE FROM ") + GiornaleEmissione::RigheTenuteDett);
        Esegui(QStringLiteral("DELETE FROM ") + GiornaleEmissione::RigheTenuteLiv);
        DaCapo();
    }

    // F10 with the totals refused: the register has the receipt, the totals do not, as when
    // the till dies between the two. The footer is then dropped as a dying till drops it.
    void ConsegnatoSenzaTotali(const Pagamento &c)
    {
        QPointer<frmVendulPiede> p = Piede();
        Imposta(p, c);
        Rifiuta(QStringLiteral("VenduliniRep"));
        Esegui_(p, {QStringLiteral("&Ok")});
        Accetta();
        ASSERT_TRUE(QFile::exists(FileReg()));
        ASSERT_EQ(Giornale().stato, QStringLiteral("R"));
        ASSERT_EQ(Conta(QStringLiteral("VenduliniTot")), 0);
        delete p.data();
    }

    QStringList Avvio(int *domande = nullptr, bool sistemato = false)
    {
        Caselle r({});
        return GiornaleEmissione::Verifica(*goDbase, gsNomeDb, QStringLiteral("mario"), QStringLiteral("CASSA2"), {},
                                           false, [&](const QString &) {
                                               if (domande)
                                                   ++*domande;
                                               return sistemato;
                                           });
    }
};

TEST_P(Consegnata, TheStartPostsItAsF10WouldHave)
{
    for (const Pagamento &c : Pagamenti) {
        SCOPED_TRACE(c.nome);
        // The same receipt issued whole.
        QPointer<frmVendulPiede> p = Piede();
        Imposta(p, c);
        ASSERT_EQ(Esegui_(p), QStringList{});
        const QStringList atteso = Posta();
        ASSERT_FALSE(atteso.isEmpty());
        Pulisci();

        ConsegnatoSenzaTotali(c);
        if (HasFatalFailure())
            return;
        const GiornaleEmissione::Riga traccia = Giornale();
        // The work rows went to the next receipt: the lines kept with the trace are enough.
        Esegui(QStringLiteral("DELETE FROM VenduliniDett"));
        const QStringList detti = Avvio();
        EXPECT_EQ(detti, QStringList{GiornaleEmissione::MsgRegistratoAllAvvio(GiornaleEmissione::Nome(traccia.vendulino),
                                                                              true, false)});
        EXPECT_EQ(Posta(), atteso);
        EXPECT_FALSE(Giornale().presente);
        EXPECT_EQ(Conta(GiornaleEmissione::RigheTenuteDett), 0);
        // A second start finds nothing left to do.
        EXPECT_EQ(Avvio(), QStringList{});
        EXPECT_EQ(Posta(), atteso);
        Pulisci();
    }
}

// The trace of the previous version: no payment, no lines kept with it.
TEST_P(Consegnata, ThePreviousVersionsTraceIsPostedFromItsOwnRowsOrLeftForHandRepair)
{
    const struct {
        const char *nome;
        bool proprie;    // the work rows at the start are the receipt's
        bool sistemato;  // the shop's answer
        const char *netto = "7.00"; // the trace's net (below the rows' 7,00: an allowance)
        const char *cassa = "1|7|0"; // receipts paid in cash, their value and the allowances'
    } casi[] = {
        {"its own work rows: posted as paid in cash", true, false},
        {"its own work rows with an allowance: posted as paid in cash", true, false, "6.50", "1|6.5|0.5"},
        {"another receipt's rows, the shop not done yet", false, false},
        {"another receipt's rows, put right by hand", false, true},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        ConsegnatoSenzaTotali(Pagamenti[0]);
        if (HasFatalFailure())
            return;
        Esegui(QStringLiteral("UPDATE VenduliniGiornale SET FormaPag = NULL, ContoCliente = NULL, TotaleLordo = NULL, "
                              "Abbuono = NULL, Anticipo = NULL, FattDett = NULL, Totale = %1")
                   .arg(QLatin1String(c.netto)));
        Esegui(QStringLiteral("DELETE FROM ") + GiornaleEmissione::RigheTenuteDett);
        Esegui(QStringLiteral("DELETE FROM ") + GiornaleEmissione::RigheTenuteLiv);
        if (!c.proprie) {
            Esegui(QStringLiteral("DELETE FROM VenduliniDett"));
            Riga(1, "A1", 4, 1.5);
        }
        const QString nome = QStringLiteral("Vendulino del 14/12/2026, cassa 1, totale ") +
                             QString::fromLatin1(c.netto).replace(u'.', u',');
        int domande = 0;
        const QStringList detti = Avvio(&domande, c.sistemato);
        if (c.proprie) {
            EXPECT_EQ(detti, QStringList{GiornaleEmissione::MsgRegistratoAllAvvio(nome, true, true)});
            EXPECT_EQ(domande, 0);
            EXPECT_EQ(Totali(), (QStringList{QStringLiteral("2026-12-14|1|2|3"), QStringLiteral("2026-12-14|2|1|4")}));
            // Paid in cash at its net, the rest its allowance.
            EXPECT_EQ(Elenco(QStringLiteral("SELECT SUM(NumPagCassaCont), SUM(ValPagCassaCont), SUM(ValAbb) FROM "
                                            "VenduliniTot"),
                             true),
                      QStringList{QString::fromLatin1(c.cassa)});
            EXPECT_EQ(Scarico("A1"), 2);
            EXPECT_EQ(Scarico("A2"), 1);
            EXPECT_EQ(Righe(gsTabDett), 0);
            EXPECT_FALSE(Giornale().presente);
        } else {
            EXPECT_EQ(detti, QStringList{GiornaleEmissione::MsgTotaliDaSistemare(
                                 nome, QStringLiteral("Righe dello vendulino non conservate: sono nella sua copia del "
                                                      "registratore o sullo scontrino"))});
            EXPECT_EQ(domande, 1);
            // Nothing posted, the other receipt's rows untouched; the trace stays until the
            // shop says it has put the receipt right.
            EXPECT_EQ(Conta(QStringLiteral("VenduliniTot")), 0);
            EXPECT_EQ(Conta(QStringLiteral("MovMagTes")), 0);
            EXPECT_EQ(Conta(QStringLiteral("VenduliniDett WHERE Articolo = 'A1' AND Qta = 4")), 1);
            EXPECT_EQ(Giornale().presente, !c.sistemato);
        }
        Pulisci();
    }
}

// A till that goes on selling (its footer gone, its trace left): the next receipt's F10 posts the
// earlier one first, from its kept lines, then issues its own; an earlier one with no lines to
// post from keeps the next one waiting for the shop's word.
TEST_P(Consegnata, TheNextReceiptsF10PostsTheEarlierOneFirst)
{
    for (const bool righe : {true, false}) {
        SCOPED_TRACE(righe ? "lines kept" : "no lines kept");
        ConsegnatoSenzaTotali(Pagamenti[0]);
        if (HasFatalFailure())
            return;
        const QString nome = GiornaleEmissione::Nome(Giornale().vendulino);
        if (!righe) {
            Esegui(QStringLiteral("UPDATE VenduliniGiornale SET FormaPag = NULL"));
            Esegui(QStringLiteral("DELETE FROM ") + GiornaleEmissione::RigheTenuteDett);
        }
        QFile::remove(FileReg()); // the link collected it
        QPointer<frmVendulPiede> p = Piede();
        // The shop has not put the earlier one right yet: "No".
        const QStringList testi = Esegui_(p, {QStringLiteral("&Ok"), QStringLiteral("&No")});
        if (righe) {
            EXPECT_EQ(testi, QStringList{SenzaCr(GiornaleEmissione::MsgRegistratoAllAvvio(nome, true, false))});
            // Both receipts counted, each once.
            EXPECT_EQ(Totali(), (QStringList{QStringLiteral("2026-12-14|1|4|6"), QStringLiteral("2026-12-14|2|2|8")}));
            EXPECT_EQ(Scarico("A1"), 4);
            EXPECT_FALSE(p && Caricato(p));
        } else {
            ASSERT_FALSE(testi.isEmpty());
            EXPECT_EQ(testi.first(),
                      SenzaCr(GiornaleEmissione::MsgTotaliDaSistemare(
                          nome,
                          QStringLiteral("Righe dello vendulino non conservate: sono nella sua copia del registratore o "
                                         "sullo scontrino"),
                          true)));
            // Nothing of either posted; this receipt stays to be issued.
            EXPECT_EQ(Conta(QStringLiteral("VenduliniTot")), 0);
            EXPECT_TRUE(p && Caricato(p));
            EXPECT_TRUE(Giornale().presente);
            delete p.data();
        }
        Pulisci();
    }
}

// The receipt's lines as kept with its trace at the hand-off: the register's receipt, even when
// the cashier's work rows change afterwards.
TEST_P(Consegnata, TheLinesGoWithTheTraceFromTheHandOff)
{
    ConsegnatoSenzaTotali(Pagamenti[0]);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(Elenco(QStringLiteral("SELECT Articolo, Qta, ValTotale FROM ") + GiornaleEmissione::RigheTenuteDett +
                         QStringLiteral(" ORDER BY RigDet"),
                     true),
              (QStringList{QStringLiteral("A1|2|3"), QStringLiteral("A2|1|4")}));
    Pulisci();
}

INSTANTIATE_TEST_SUITE_P(Backend, Consegnata, testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

} // namespace

// The print object prepared for a print: a fresh set of windows, the printer, terminal, work
// folder, styles and named parameters; which terminals print their copies one by one; and the
// copies handed to the printer, on the throwaway CUPS scheduler.
#include "AmbienteImpostazione.h"
#include "platform/stampa/InterfacciaAnteprima.h"
#include "platform/stampa/InterfacciaInCorso.h"
#include "platform/stampa/OpzSta.h"
#include "platform/stampa/Stampa.h"
#include "print/setup/QorendaUtilStampe.h"
#include "startup/mainVendulini.h"
#include "support/MenuDiProva.h"

#include <QWidget>
#include <memory>
#include <vector>

namespace {

using namespace QorendaUtilStampe;
using AmbienteImpostazione::Cups;

// Every drawing or command call does nothing, so no window opens; what remains is the pointer to
// the print, which is kept but not owned.
class AnteprimaFinta : public InterfacciaAnteprima {
public:
    void Mostra() override {}
    void ogStampaSet(Stampa *s) override { mStampa = s; }
    Stampa *ogStampa() const override { return mStampa; }
    void DisegnaPagina(const QImage &) override {}
    void AbilitaComandi() override {}
    void SistImgFrecce() override {}
    void ScriviMessaggio(const QString &) override {}
    void Continua() override {}

private:
    Stampa *mStampa = nullptr;
};

// Shows no progress and answers false when asked for the e-mail login and password, so a test
// never waits for a person.
class InCorsoFinta : public InterfacciaInCorso {
public:
    void ogStampaSet(Stampa *s) override { mStampa = s; }
    Stampa *ogStampa() const override { return mStampa; }
    void Mostra() override {}
    void Nascondi() override {}
    void PaginaSet(int) override {}
    bool ChiediEmailLogPwd() override { return false; }

private:
    Stampa *mStampa = nullptr;
};

// A printer object without the member "copyes".
class StampanteSenzaCopie : public QObject {};

// The three vectors own the windows the registered factories hand out as bare pointers. Since they
// hold unique_ptr, a vector that grows moves its pointers and not the windows, and addresses given
// out earlier stay valid.
class AvvioStampa : public testing::Test {
protected:
    void SetUp() override
    {
        // The menu client comes first, because the tests write their parameters through it and
        // IniStampa takes the terminal name from this menu.
        collega(QStringLiteral("Cassa2"));
        AmbienteImpostazione::StatoIniziale();
        // The factory builds a new preview at each call and leaves it at the back of the vector,
        // so the index tells which print asked for it: the first IniStampa of a test gets 0, the
        // second 1.
        mainVendulini::RegistraAnteprima([this] {
            anteprime.push_back(std::make_unique<AnteprimaFinta>());
            return anteprime.back().get();
        });
        mainVendulini::RegistraInCorso([this] {
            inCorso.push_back(std::make_unique<InCorsoFinta>());
            return inCorso.back().get();
        });
        mainVendulini::RegistraParametriVista([this] {
            parametri.push_back(std::make_unique<QWidget>());
            return parametri.back().get();
        });
        gsDirImgEmail = QStringLiteral("/immagini/email");
    }
    void TearDown() override
    {
        // The factories capture this fixture. They are taken out here, before its members go, or a
        // later print would call into a destroyed object.
        mainVendulini::RegistraAnteprima(nullptr);
        mainVendulini::RegistraInCorso(nullptr);
        mainVendulini::RegistraParametriVista(nullptr);
        goMenuClient = nullptr;
        gsDirImgEmail.clear();
        // StatoIniziale does not touch this flag, so it is put back by hand; otherwise a test that
        // ends with it true would pass it on.
        mbNoCopieSta = false;
        AmbienteImpostazione::StatoIniziale();
    }
    // A menu of this terminal.
    void collega(const QString &terminale)
    {
        // The global pointer is emptied before the client it points to is destroyed, and the
        // client goes before its menu is replaced. The members are declared menu first, client
        // second, so the destructor keeps the same order.
        goMenuClient = nullptr;
        client.reset();
        menu = std::make_unique<MenuDiProva>(QStringLiteral("[Menu]\nId=MENU\nUtente=mario\nTerminale=") + terminale +
                                             QStringLiteral("\n"));
        ASSERT_TRUE(menu->Avviato()) << menu->Errore().toStdString();
        client = menu->NuovoClient();
        goMenuClient = client.get();
    }
    // The list is written through the present client, so a test that changes terminal calls
    // collega first and this afterwards.
    void noCopie(const QString &lista)
    {
        client->ScriviPar(QStringLiteral("Personal.Tutti.§NoCopieSta"), QString(), lista);
    }
    std::unique_ptr<MenuDiProva> menu;
    std::unique_ptr<MenuClient> client;
    std::vector<std::unique_ptr<AnteprimaFinta>> anteprime;
    std::vector<std::unique_ptr<InCorsoFinta>> inCorso;
    std::vector<std::unique_ptr<QWidget>> parametri;
};

TEST_F(AvvioStampa, QuelloCheLaStampaRiceve)
{
    // Two prints are prepared in one test to show that windows are not shared: print 0 must keep
    // window 0 after print 1 has received its own. The printer is the opposite case, being the one
    // object that Stampanti::Corrente() returns.
    Stampa prima, seconda;
    IniStampa(&prima);
    IniStampa(&seconda);
    ASSERT_EQ(anteprime.size(), 2u);
    EXPECT_EQ(prima.FormAnteprima(), anteprime[0].get());
    EXPECT_EQ(seconda.FormAnteprima(), anteprime[1].get());
    EXPECT_EQ(seconda.FormAvanzamento(), inCorso[1].get());
    EXPECT_EQ(seconda.FormParametri(), parametri[1].get());
    EXPECT_EQ(prima.Stampante(), &Stampanti::Corrente());
    EXPECT_EQ(prima.Terminale(), QStringLiteral("Cassa2"));
    EXPECT_TRUE(prima.MostraAvvisi());
    EXPECT_EQ(prima.StileEtichette(), QStringLiteral("CorpoLab"));
    EXPECT_EQ(prima.StileCampi(), QStringLiteral("CorpoCampo"));
    EXPECT_EQ(prima.LeggiPar(QStringLiteral("UltRigaGrigia")), QVariant(true));
    EXPECT_EQ(prima.LeggiPar(QStringLiteral("AttendiPdfNoStampa")).toInt(), -1);
    EXPECT_EQ(prima.LeggiPar(QStringLiteral("DirImgEmail")).toString(), QStringLiteral("/immagini/email"));
}

TEST_F(AvvioStampa, TerminaliCheStampanoLeCopieUnaAUna)
{
    struct Caso {
        const char *lista, *terminale;
        bool una;
    };
    // Names are compared whole, without regard to case or to the spaces and empty entries around
    // commas: "cassa1, CASSA2 ," matches "cassa2". "tutti" counts alone or with a trailing comma,
    // but in "cassa1,tutti" it does not cover Cassa2.
    const Caso casi[] = {
        {"", "Cassa2", false},
        {"TUTTI", "Cassa2", true},
        {"tutti,", "Cassa2", true},
        {"Tutti", "X", true},
        {"cassa1,CASSA2", "Cassa2", true},
        {"cassa1, CASSA2 ,", "cassa2", true},
        {"cassa1,CASSA2", "CASSA", false},
        // Whole names: a terminal whose name ends a listed one is not that one.
        {"cassa1,CASSA2", "ASSA2", false},
        {"cassa1,tutti", "Cassa2", false},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::string(c.lista) + " / " + c.terminale);
        collega(QString::fromLatin1(c.terminale));
        noCopie(QString::fromLatin1(c.lista));
        Stampa stampa;
        // IniStampa works out mbNoCopieSta from the list and the terminal, so both must be in
        // place before it. The flag is worked out anew for each case: a false row after a true one
        // would fail if the old value stayed.
        IniStampa(&stampa);
        EXPECT_EQ(mbNoCopieSta, c.una);
    }
}

TEST_F(AvvioStampa, CopieAllaStampante)
{
    struct Caso {
        const char *lista;
        int destinazione;
        bool senzaCopie;
        short passate, copieStampante;
    };
    // The copies are split between the caller's loop and the printer, and the product stays 3:
    // either 1 pass with 3 copies on the printer, or 3 passes with 1 copy. Only destination 0,
    // with an empty list and a printer that has "copyes", leaves them to the printer.
    const Caso casi[] = {
        {"", 0, false, 1, 3},
        {"tutti", 0, false, 3, 1},
        {"", 1, false, 3, 1},
        {"", 2, false, 3, 1},
        {"", 0, true, 3, 1}, // a printer that takes no copies: the caller prints each
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::string(c.lista) + " " + std::to_string(c.destinazione) + (c.senzaCopie ? " senza" : ""));
        noCopie(QString::fromLatin1(c.lista));
        OpzSta opz;
        opz.DestinazioneSet(c.destinazione);
        Stampa stampa;
        stampa.OpzioniSet(&opz);
        IniStampa(&stampa);
        StampanteSenzaCopie senza;
        // IniStampa gives the print the current printer, so the object without "copyes" is set
        // after it and before ImpostaCopie looks at it.
        if (c.senzaCopie)
            stampa.StampanteSet(&senza);
        short copie = 3;
        // The count is passed by reference: it goes in as the copies wanted and comes back as the
        // passes the caller must make.
        ImpostaCopie(copie, &stampa);
        EXPECT_EQ(copie, c.passate);
        // The first case leaves 3 on this shared printer, so the 1 expected by the second also
        // proves that the count is put back.
        EXPECT_EQ(Stampanti::Corrente().copyes(), c.copieStampante);
    }
}

// Three copies on paper: one job of three copies, or three jobs of one when this terminal
// prints them one by one.
TEST_F(AvvioStampa, CopieSullaCodaCups)
{
    if (!Cups().Disponibile())
        GTEST_SKIP() << Cups().Errore().toStdString();
    for (const char *lista : {"", "Cassa2"}) {
        SCOPED_TRACE(lista);
        noCopie(QString::fromLatin1(lista));
        // Jobs still running are waited for first, so that the list taken as a baseline is
        // settled.
        ASSERT_TRUE(Cups().AttendiLavori());
        const QList<int> prima = Cups().Lavori();
        OpzSta opz;
        opz.NomeStampanteSet(QStringLiteral("Aghi"));
        short copie = 3;
        short passate = 0;
        {
            // This print serves the set-up alone and is gone before the real ones start. The
            // copies survive it because they sit on Stampanti::Corrente(), which the prints below
            // use.
            Stampa stampa;
            stampa.OpzioniSet(&opz);
            IniStampa(&stampa);
            ImpostaCopie(copie, &stampa);
        }
        for (short i = 0; i < copie; ++i, ++passate) {
            Stampa stampa;
            QObject chiamante;
            stampa.OpzioniSet(&opz);
            stampa.ChiamanteSet(&chiamante);
            // These prints do not pass through IniStampa, so they are given the printer by hand.
            stampa.StampanteSet(&Stampanti::Corrente());
            stampa.Testo(QRectF(20, 20, 80, 6), QStringLiteral("Copia"), Stampa::FontPredefinito(), Qt::AlignLeft);
            stampa.Termina();
            ASSERT_EQ(stampa.Errore(), QString());
        }
        ASSERT_TRUE(Cups().AttendiLavori());
        const QList<int> dopo = Cups().Lavori();
        const qsizetype nuovi = dopo.size() - prima.size();
        const bool unaAUna = *lista != 0;
        EXPECT_EQ(nuovi, unaAUna ? 3 : 1);
        // The new jobs are those past the old length of the list, which counts on CUPS jobs being
        // listed oldest first. A job without a "copies" attribute is read as one copy.
        for (qsizetype i = prima.size(); i < dopo.size(); ++i)
            EXPECT_EQ(Cups().Attributi(dopo[i]).value(QStringLiteral("copies"), QStringLiteral("1")).toString(),
                      unaAUna ? QStringLiteral("1") : QStringLiteral("3"));
        EXPECT_EQ(passate, unaAUna ? 3 : 1);
    }
}

} // namespace

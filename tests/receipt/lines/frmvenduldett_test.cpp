// The lines window offscreen over a real company database: its load (field registry, captions,
// buttons, level panel, pages), the listing of the user's lines, their numbering, shifts and
// totals, and the deletion of a user's work rows.
#include "common/Globali.h"
#include "levels/Livelli.h"
#include "platform/errori/ErroreRT.h"
#include "platform/testo/FunzGen.h"
#include "platform/aiuti/QorAiuti.h"
#include "platform/dati/RecDat.h"
#include "platform/finestre/Controlli.h"
#include "platform/finestre/Twips.h"
#include "support/MenuDiProva.h"
#include "support/TestDb.h"
#include "receipt/lines/frmVendulDett.h"
#include "startup/mainVendulini.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QGuiApplication>
#include <QScreen>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <memory>

namespace {

// The company database under test reached as the program reaches it, and a stand-in menu whose
// user owns the rows.
class Dettaglio : public testing::TestWithParam<TestSupport::Backend> {
protected:
    void SetUp() override
    {
        prima = {gsRegPrzTotale, gsGesTaglie, gsMoneta, giNumDecQta};
        ASSERT_TRUE(menu.Avviato()) << menu.Errore().toStdString();
        menuPrima = goMenuClient;
        goMenuClient = client.get();
        db = std::make_unique<TestDb::Database>(GetParam());
        if (!db->Disponibile())
            GTEST_SKIP() << "no PostgreSQL test server";
        dbPrima = goDbase;
        nomePrima = gsNomeDb;
        goDbase = &db->Db();
        gsNomeDb = db->Chiave();
        utente = goMenuClient->Utente();
        Esegui("INSERT INTO Articoli (Articolo, Descrizione) VALUES ('A1', 'Vite'), ('A2', 'Dado')");
        // A shown line decodes its VAT code, unit and account through the search help.
        aiuti.Inizializza(nullptr, nullptr, nullptr, goDbase, gsNomeDb, QVariant(), 0xFFFFFF, 255, QStringLiteral("p"),
                          QStringLiteral("dd/mm/yyyy"));
        aiutiPrima = goAiuti;
        goAiuti = &aiuti;
        decodPrima = gsDecodHelpAbil;
        gsDecodHelpAbil = QStringLiteral("N");
    }
    void TearDown() override
    {
        f.reset();
        gsRegPrzTotale = prima.regPrz;
        gsGesTaglie = prima.gesTaglie;
        gsMoneta = prima.moneta;
        giNumDecQta = prima.decQta;
        if (db && db->Disponibile()) {
            goAiuti = aiutiPrima;
            gsDecodHelpAbil = decodPrima;
            goDbase = dbPrima;
            gsNomeDb = nomePrima;
        }
        db.reset();
        goMenuClient = menuPrima;
    }
    void Esegui(const QString &sql) { db->Db().EseguiSql(db->Chiave(), sql); }
    void Imposta(const char *nome, const QVariant &valore) { client->ScriviPar(QString::fromUtf8(nome), QString(), valore); }

    MenuDiProva menu{QStringLiteral("[Menu]\nUtente=cassa1\n")};
    std::unique_ptr<MenuClient> client = menu.NuovoClient();
    std::unique_ptr<TestDb::Database> db;
    MenuClient *menuPrima = nullptr;
    QorAiuti aiuti;
    QorAiuti *aiutiPrima = nullptr;
    QString decodPrima;
    GestDb *dbPrima = nullptr;
    QString nomePrima;
    // A line of the user (or of another), position and id n.
    void Riga(int n, const QString &articolo = QStringLiteral("A1"), double totale = 10, double qta = 1,
              const QString &tipo = QStringLiteral("A"), const QString &omaggio = QStringLiteral("N"), QString chi = {})
    {
        if (chi.isEmpty())
            chi = utente;
        Esegui(QStringLiteral("INSERT INTO VenduliniDett (Utente, RigLiv, RigDet, TipoRiga, Articolo, Qta, ValTotale, "
                              "Omaggio, GruppoVen, MastroVen, ContoVen) VALUES (%1, %2, %2, %3, %4, %5, %6, %7, '04', '01', "
                              "'0001')")
                   .arg(FunzGen::LetteraleSql(chi))
                   .arg(n)
                   .arg(FunzGen::LetteraleSql(tipo), FunzGen::LetteraleSql(articolo),
                        FunzGen::LetteraleSql(qta, FunzGen::TvDoppio), FunzGen::LetteraleSql(totale, FunzGen::TvDoppio),
                        FunzGen::LetteraleSql(omaggio)));
    }
    void Liv(long rigLiv, const QString &chi)
    {
        Esegui(QStringLiteral("INSERT INTO VenduliniLiv (Utente, RigLiv, Livello1, Livello2) VALUES (%1, %2, 'S', 'ROSSO')")
                   .arg(FunzGen::LetteraleSql(chi))
                   .arg(rigLiv));
    }
    frmVendulDett &Apri(const std::function<void(frmVendulDett &)> &imposta = {})
    {
        f = std::make_unique<frmVendulDett>();
        f->osMoneta = QStringLiteral("Euro");
        f->osCambio = QStringLiteral("1");
        f->oiNumDecMon = 2;
        f->oiNumDecMonGes = 3;
        f->osNumDecMonGes = QStringLiteral("#,##0.000");
        f->osNumDecMonGesPers = QStringLiteral("#,###.000");
        f->osGruppoMer = QStringLiteral("04");
        f->osMastroMer = QStringLiteral("01");
        f->osContoMer = QStringLiteral("0001");
        if (imposta)
            imposta(*f);
        f->Form_Load();
        f->show();
        return *f;
    }
    // Positions of the user's lines by id, in id order: "id:pos".
    QString Posizioni(const QString &chi = QString())
    {
        RecDat rd;
        const QString h = rd.Apri(goDbase, gsNomeDb, QString(),
                                  QStringLiteral("SELECT RigLiv, RigDet FROM VenduliniDett WHERE Utente = ") +
                                      FunzGen::LetteraleSql(chi.isEmpty() ? utente : chi) +
                                      QStringLiteral(" ORDER BY RigLiv"),
                                  false, 4);
        QStringList out;
        for (; !rd.Fine(h); rd.Successivo(h))
            out << rd.LeggiCampo(h, "RigLiv").toString() + u':' + rd.LeggiCampo(h, "RigDet").toString();
        return out.join(u' ');
    }
    long Conta(const QString &tabella, const QString &chi)
    {
        RecDat rd;
        const QString h = rd.Apri(goDbase, gsNomeDb, QString(),
                                  QStringLiteral("SELECT COUNT(*) AS N FROM ") + tabella +
                                      QStringLiteral(" WHERE Utente = ") + FunzGen::LetteraleSql(chi),
                                  false, 4);
        return FunzGen::ALong(rd.LeggiCampo(h, "N"));
    }
    QAction *Bottone(const QString &k)
    {
        for (QAction *a : f->tolLinPag->actions())
            if (a->objectName() == k)
                return a;
        return nullptr;
    }

    QString utente;
    std::unique_ptr<frmVendulDett> f;
    struct {
        QString regPrz, gesTaglie, moneta;
        short decQta;
    } prima;
};

TEST_P(Dettaglio, RegistryAsItsTable)
{
    auto &w = Apri();
    const QStringList colonne = [&] {
        QStringList c;
        for (CampoLinPag *p : w.ogLinPag()->Campi())
            c << p->Nome;
        return c;
    }();
    EXPECT_EQ(colonne, (QStringList{"Utente", "RigDet", "RigLiv", "Articolo", "TipoRiga", "Descrizione", "Qta", "Colli",
                                    "ValUnitario", "ValUnitarioScont", "ValTotale", "ValLire", "ValEuro", "FlScontoPag",
                                    "ScontoTot", "ScontoTab", "ScontoCli", "ScontoArt", "ScontoQuant", "Iva", "PercIva",
                                    "UM", "FatCon", "|-|GruppoVen|MastroVen|ContoVen", "Omaggio", "Promozione",
                                    "Lunghezza", "Larghezza", "Altezza", "RigLivRAEE", "NotaSopraStamp", "NotaSopra",
                                    "NotaSotto", "NotaSottoStamp"}));
    EXPECT_EQ(std::count_if(w.msCampo.cbegin(), w.msCampo.cend(), [](const QString &s) { return !s.isEmpty(); }), 34);
    EXPECT_EQ(w.msCampo[10], QStringLiteral("RigDet"));
    EXPECT_EQ(w.msCampo[15], QStringLiteral("RigLiv"));
    auto obbligatori = [&w] {
        QStringList o;
        for (CampoLinPag *p : w.ogLinPag()->Campi())
            if (p->oiObblig)
                o << p->Nome;
        return o;
    };
    // The new line has no article yet: unit and factor wait for one.
    EXPECT_EQ(obbligatori(), (QStringList{"RigDet", "RigLiv", "Articolo", "TipoRiga", "Qta",
                                          "|-|GruppoVen|MastroVen|ContoVen"}));
    w.txt(20)->setText(QStringLiteral("P1"));
    w.AbilDescArt(false);
    EXPECT_EQ(obbligatori(), (QStringList{"RigDet", "RigLiv", "Articolo", "TipoRiga", "Qta", "UM", "FatCon",
                                          "|-|GruppoVen|MastroVen|ContoVen"}));
    CampoLinPag *conto = w.ogLinPag()->Campi("|-|GruppoVen|MastroVen|ContoVen");
    EXPECT_EQ(conto->Colonne, (QStringList{"GruppoVen", "MastroVen", "ContoVen"}));
    EXPECT_EQ(conto->osAzzCampo, QStringLiteral("04-01-0001"));
    EXPECT_EQ(conto->Descrizione, QStringLiteral("Conto Ricavo"));
    EXPECT_EQ(w.ogLinPag()->Campi("Utente")->ModoChiave, 2);
    EXPECT_EQ(w.ogLinPag()->HookRegistrati(), (QList<int>{16, 4, 10, 13, 7, 17, 8, 6, 19, 3, 20, 0}));
}

// The size and place the header read from the ini ("ScoDettLarg", "ScoDettAlt"), as it reads
// them: the window opens inside the screen's available area; a size that cannot be read (0) or
// cannot fit is not the window's, which keeps its own; a place off the screen moves in.
TEST_P(Dettaglio, OpensInsideTheScreenWhateverTheStoredGeometry)
{
    const QSize propria = Apri().frameGeometry().size();
    f.reset();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // A height that fits, above the window's least one.
    const int dentroA = std::min(500, area.height());
    struct Caso {
        const char *ini; // ScoDettLarg / ScoDettAlt
        long larghezza, altezza, sinistra, alto;
        QSize attesa; // the frame's size
    };
    const Caso casi[] = {
        {"abc;-99999999 / 99999999999;xyz", 0, 2147483647, -99999999, 0, propria},
        {"0 / 99999", 0, 99999, 0, 0, propria},
        {"99999 / 0", 99999, 0, 0, 0, propria},
        {"-5;30 / -7;40", -5, -7, 30, 40, propria},
        {"0;99999 / 7500;99999", 0, Twips::daPixel(dentroA), 99999, 99999, QSize(propria.width(), dentroA)},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.ini);
        frmVendulDett &w = Apri([&c](frmVendulDett &x) {
            x.olFormDettWidth = c.larghezza;
            x.olFormDettHeight = c.altezza;
            x.olFormDettLeft = c.sinistra;
            x.olFormDettTop = c.alto;
        });
        QCoreApplication::processEvents();
        // Whole inside along each side it fits; at the area's edge along a side its least size
        // keeps larger (the window at its own size is taller than the tests' 800 x 600 screen).
        const QRect cornice = w.frameGeometry();
        const std::string dove = std::to_string(cornice.x()) + "," + std::to_string(cornice.y()) + " " +
                                 std::to_string(cornice.width()) + "x" + std::to_string(cornice.height());
        EXPECT_TRUE(area.contains(cornice.topLeft())) << dove;
        if (cornice.width() <= area.width()) {
            EXPECT_LE(cornice.right(), area.right()) << dove;
        }
        if (cornice.height() <= area.height()) {
            EXPECT_LE(cornice.bottom(), area.bottom()) << dove;
        }
        // A stored size applied before the window has its frame sizes the inside: the frame may add
        // its own thickness.
        const QSize bordo = cornice.size() - w.size();
        EXPECT_TRUE((cornice.width() == c.attesa.width() || cornice.width() == c.attesa.width() + bordo.width()) &&
                    (cornice.height() == c.attesa.height() || cornice.height() == c.attesa.height() + bordo.height()))
            << dove << " invece di " << c.attesa.width() << "x" << c.attesa.height();
        f.reset();
    }
}

// Every toolbar button speaks the cashier's words: the caption is its tip without the key in
// brackets, which the tip keeps (Alt and that letter), and the button still runs its key.
TEST_P(Dettaglio, ToolbarCaptionsAreTheTipsWords)
{
    gsGesTaglie = QStringLiteral("S");
    auto &w = Apri();
    const struct {
        const char *chiave, *didascalia, *tip;
    } casi[] = {
        {"Nuovo", "Nuovo", "(N) Nuovo"},
        {"VarKey", "Varia campi chiave", "(R) Varia campi chiave"},
        {"Punta", "Puntatore", "(P) Puntatore"},
        {"VaiA", "Vai a", "(V) Vai a"},
        {"Inizio", "Inizio Archivio", "(I) Inizio Archivio"},
        {"EsciNoSalva", "Esci Annullando", "(E) Esci Annullando"},
        {"Inserisci", "Inserisci riga", "(F10) Inserisci riga"},
        {"LivelliCrea", "Gest. livelli con Creazione", "(K) Gest. livelli con Creazione"},
        {"LetturaDaFile", "Lettura da File Ascii", "(B) Lettura da File Ascii"},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.chiave);
        QAction *a = Bottone(QString::fromLatin1(c.chiave));
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(), QString::fromUtf8(c.didascalia));
        EXPECT_EQ(a->toolTip(), QString::fromUtf8(c.tip));
    }
    // No button of the bar shows an internal name: each caption is its tip's words.
    for (QAction *a : w.tolLinPag->actions()) {
        if (a->isSeparator() || a->toolTip().isEmpty())
            continue;
        const QString parole = a->toolTip().mid(a->toolTip().indexOf(u')') + 1).trimmed();
        EXPECT_EQ(a->text(), parole) << a->objectName().toStdString();
        if (QWidget *b = w.tolLinPag->widgetForAction(a); b && b->isVisibleTo(&w)) {
            EXPECT_EQ(qobject_cast<QToolButton *>(b)->text(), parole) << a->objectName().toStdString();
        }
    }
}

TEST_P(Dettaglio, UnitPriceDecimalsFollowTheOptionOnlyWithLineTotals)
{
    struct Caso {
        QString regPrz;
        int opzione;
        int cifre, decimali;
        QString formato;
    };
    const QString nove = FunzGen::FormatoNumero(0, 9, QStringLiteral("#"), true, QStringLiteral("#,###"), QVariant(),
                                                QString(), QStringLiteral("^"));
    const Caso casi[] = {
        {"S", -2, 14, 9, nove},
        {"S", -1, 14, 3, "#,###.000"},
        {"S", 3, 14, 3, FunzGen::FormatoNumero(0, 3, QVariant(), true, QStringLiteral("#,###"), QVariant(), QString(),
                                               QStringLiteral("^"))},
        {"N", -2, 14, 3, "#,###.000"},
    };
    for (const Caso &c : casi) {
        gsRegPrzTotale = c.regPrz;
        Imposta("Personal.Vendulini.§NumDecValUni", c.opzione);
        auto &w = Apri();
        CampoLinPag *p = w.ogLinPag()->Campi("ValUnitarioScont");
        EXPECT_EQ(w.miNumDecValUni, c.regPrz == "S" ? c.opzione : -1);
        EXPECT_EQ(p->Cifre, c.cifre) << c.opzione;
        EXPECT_EQ(p->Decimali, c.decimali) << c.opzione;
        EXPECT_EQ(p->Formato, c.formato) << c.opzione;
        if (c.opzione == -2 && c.regPrz == "S")
            EXPECT_EQ(p->Formato2, nove);
    }
    giNumDecQta = 0;
    auto &w = Apri();
    EXPECT_EQ(w.ogLinPag()->Campi("Qta")->Cifre, 10);
    EXPECT_EQ(w.ogLinPag()->Campi("Qta")->Decimali, 0);
}

TEST_P(Dettaglio, CaptionsButtonsAndLevelPanel)
{
    struct Moneta {
        QString moneta, ditta, attesa;
    };
    const Moneta monete[] = {{"L.", "Euro", "Totale in Euro:"},
                             {"euro", "Euro", "Totale in Lire:"},
                             {"USD", "L.", "Totale in Lire:"},
                             {"USD", "Euro", "Totale in Euro:"}};
    for (const Moneta &m : monete) {
        gsMoneta = m.ditta;
        auto &w = Apri([&](frmVendulDett &x) { x.osMoneta = m.moneta; });
        EXPECT_EQ(w.Label1(270)->text(), m.attesa) << m.moneta.toStdString();
    }
    gsMoneta = QStringLiteral("Euro");
    for (const auto &[ivato, visibile] : std::vector<std::pair<QString, bool>>{{"s", true}, {"S", true}, {"N", false}, {"", false}}) {
        auto &w = Apri([&](frmVendulDett &x) { x.osPrzIvato = ivato; });
        EXPECT_EQ(w.Label1(700)->isVisibleTo(&w), visibile) << ivato.toStdString();
    }
    for (const auto &[gestite, visibili] : std::vector<std::pair<QString, bool>>{{"S", true}, {"s", true}, {"N", false}}) {
        gsGesTaglie = gestite;
        // The load disables both; an empty receipt then starts a new line, whose state enables
        // them (a hidden button stays disabled), while a shown line of an article without
        // levels keeps them disabled.
        Apri();
        for (const char *k : {"Livelli", "LivelliCrea"}) {
            EXPECT_EQ(Bottone(k)->isVisible(), visibili) << k;
            EXPECT_EQ(Bottone(k)->isEnabled(), visibili && f->ogLinPag()->Stato() == 2) << k;
        }
        Riga(1);
        Apri();
        for (const char *k : {"Livelli", "LivelliCrea"})
            EXPECT_FALSE(Bottone(k)->isEnabled()) << k;
        Esegui("DELETE FROM VenduliniDett");
        EXPECT_FALSE(Bottone("LetturaDaFile")->isVisible());
    }
    // The level panel: its designed place (below the toolbar's rows beyond the first) is kept
    // whatever the option, and the option moves it.
    std::vector<QPoint> posti;
    for (int pos = 0; pos <= 4; ++pos) {
        auto &w = Apri([&](frmVendulDett &x) { x.oiPosPicLiv = pos; });
        const long righeInPiu = Twips::daPixel(w.tolLinPag->height() - Twips::aPixel(420));
        EXPECT_EQ(w.mlTopPicLiv, 6810 + righeInPiu) << pos;
        EXPECT_EQ(w.mlLeftPicLiv, 9150) << pos;
        posti.push_back(w.picLivelli->pos());
        const int cima = w.dbgRiga->y() + Twips::aPixel(100);
        const QPoint atteso = pos == 1 ? QPoint(Twips::aPixel(60), cima)
                              : pos == 2 ? QPoint(posti[0].x(), cima)
                              : pos == 3 ? QPoint(Twips::aPixel(60), posti[0].y())
                                         : posti[0];
        EXPECT_EQ(w.picLivelli->pos(), atteso) << pos;
    }
    EXPECT_EQ(posti[4], posti[0]);
}

TEST_P(Dettaglio, TabClicksArrangeTheirPage)
{
    auto &w = Apri();
    EXPECT_EQ(w.miPaginaDati, -1);
    w.Form_Resize();
    EXPECT_TRUE(w.PicDati(1)->isEnabled());
    EXPECT_FALSE(w.PicDati(2)->isEnabled());
    w.TasPagine->setCurrentIndex(1);
    EXPECT_EQ(w.miPaginaDati, 2);
    EXPECT_TRUE(w.PicDati(2)->isEnabled());
    EXPECT_FALSE(w.PicDati(1)->isEnabled());
    EXPECT_TRUE(w.PicDati(2)->isVisible());
    w.TasPagine->setCurrentIndex(0);
    EXPECT_EQ(w.miPaginaDati, 1);
    EXPECT_TRUE(w.PicDati(1)->isEnabled());
    // A click on the tab in front does nothing.
    w.PicDati(1)->setEnabled(false);
    w.TasPagine_Click();
    EXPECT_FALSE(w.PicDati(1)->isEnabled());
    // A resize with page 2 in front arranges page 2.
    w.TasPagine->setCurrentIndex(1);
    w.Form_Resize();
    EXPECT_TRUE(w.PicDati(2)->isEnabled());
    EXPECT_FALSE(w.PicDati(1)->isEnabled());
}

TEST_P(Dettaglio, ListsEveryLineAndTotalsGoodsLines)
{
    Riga(1, "A1", 10, 2);
    Riga(2, "NONCE", 5.5, 1);          // an article missing from Articoli
    Riga(3, "", 3, 1, "M");             // a manual line
    Riga(4, "A2", 7, 1, "A", "S");      // a gift line counts at its value
    Riga(5, "A1", 100, 9, "D");         // other kinds count in no total
    Riga(1, "A1", 1000, 1, "A", "N", "altro");
    auto &w = Apri();
    QAbstractItemModel *m = w.dbgRiga->model();
    ASSERT_EQ(m->rowCount(), 5);
    const int descr = w.ogLinPag()->ColonnaNum("DescrArticolo");
    const int articolo = w.ogLinPag()->ColonnaNum("Articolo");
    EXPECT_EQ(m->data(m->index(0, descr)).toString(), QStringLiteral("Vite"));
    EXPECT_EQ(m->data(m->index(1, articolo)).toString(), QStringLiteral("NONCE"));
    EXPECT_EQ(m->data(m->index(1, descr)).toString(), QString());
    EXPECT_EQ(w.Lab(280)->text(), QStringLiteral("25,50"));
    EXPECT_EQ(w.Lab(285)->text(), QStringLiteral("5"));
    EXPECT_EQ(w.mlUltRigLiv, 5);
    EXPECT_EQ(w.txtRiga->text(), QStringLiteral("1 / 5"));
    EXPECT_EQ(w.txt(160)->text(), QStringLiteral("04-01-0001"));
    EXPECT_TRUE(w.PrepSql().contains(QStringLiteral("VenduliniDett.Utente = ") + FunzGen::LetteraleSql(utente)));
    // Shown columns as set by the window.
    EXPECT_TRUE(w.dbgRiga->isColumnHidden(w.ogLinPag()->ColonnaNum("UM")));
    EXPECT_TRUE(w.dbgRiga->isColumnHidden(w.ogLinPag()->ColonnaNum("GruppoVen")));
    EXPECT_FALSE(w.dbgRiga->isColumnHidden(articolo));
    EXPECT_EQ(w.dbgRiga->columnWidth(descr), Twips::aPixel(4500));
}

// The buttons a change of state sets: copy, cut and paste (paste only with something copied)
// on a shown line, insertion on a shown or a new line, the levels on a new line or a line of an
// article with levels. Each name sets the first button bearing it, whatever case it is written in.
TEST_P(Dettaglio, ButtonsSetByTheState)
{
    struct Caso {
        const char *nome;
        bool riga;     // a stored line: the component shows it (state 1), else a new line (2)
        int s;         // the state told
        int copiate;   // miCopiaTaglia
        bool livelli;  // the shown article has levels
        std::vector<std::pair<const char *, bool>> attesi;
    };
    const Caso casi[] = {
        {"riga mostrata", true, 1, 0, false,
         {{"Copia", true}, {"Taglia", true}, {"Inserisci", true}, {"Incolla", false}, {"LivelliCrea", false},
          {"Livelli", false}}},
        {"riga mostrata, righe copiate, livelli", true, 1, 1, true,
         {{"Copia", true}, {"Taglia", true}, {"Inserisci", true}, {"Incolla", true}, {"LivelliCrea", true},
          {"Livelli", true}}},
        {"riga nuova", false, 2, 1, false,
         {{"Copia", false}, {"Taglia", false}, {"Inserisci", true}, {"Incolla", false}, {"LivelliCrea", true},
          {"Livelli", true}}},
        {"altro stato", true, 3, 1, false,
         {{"Copia", false}, {"Taglia", false}, {"Inserisci", false}, {"Incolla", false}, {"LivelliCrea", false},
          {"Livelli", false}}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Esegui("DELETE FROM VenduliniDett");
        if (c.riga)
            Riga(1);
        gsGesTaglie = QStringLiteral("S"); // the level buttons shown
        auto &w = Apri();
        ASSERT_EQ(w.ogLinPag()->Stato(), c.riga ? 1 : 2);
        // A second button named as the first but for case, after it: never reached.
        QAction *doppia = w.tolLinPag->addAction(QStringLiteral("doppia"));
        doppia->setObjectName(QStringLiteral("COPIA"));
        doppia->setEnabled(false);
        w.miCopiaTaglia = c.copiate;
        w.osLivGruppo1 = c.livelli ? QStringLiteral("G1") : QString();
        w.osLivGruppo2.clear();
        // From the opposite of what is expected, so that every button is seen to be set.
        for (const auto &[k, si] : c.attesi)
            Bottone(QString::fromLatin1(k))->setEnabled(!si);
        w.AbilitaBottoniStato(c.s);
        for (const auto &[k, si] : c.attesi)
            EXPECT_EQ(Bottone(QString::fromLatin1(k))->isEnabled(), si) << k;
        EXPECT_FALSE(doppia->isEnabled());
    }
}

TEST_P(Dettaglio, NumberingOfNewLines)
{
    // The first line of an empty receipt: position 1, id 1.
    {
        auto &w = Apri();
        EXPECT_EQ(w.ogLinPag()->Stato(), 2);
        w.txt(20)->setText("A1");
        w.txt(140)->setText("PZ");
        w.txt(150)->setText("1");
        w.txt(30)->setText("1");
    w.txt(30)->setText("1");
        EXPECT_EQ(w.RicUltNum(), QString());
        EXPECT_EQ(w.txt(10)->text(), QStringLiteral("1"));
        EXPECT_EQ(w.Lab(15)->text(), QStringLiteral("1"));
        EXPECT_EQ(w.mlUltRigLiv, 1);
        EXPECT_EQ(w.ogLinPag()->EseguiComando("Salva").toStdString(), "");
        EXPECT_EQ(Posizioni(), QStringLiteral("1:1"));
    }
    // A refused check changes nothing.
    {
        auto &w = Apri();
        w.ogLinPag()->EseguiComando("Nuovo");
        w.txt(10)->setText("");
        w.Lab(15)->setText("x");
        const long ult = w.mlUltRigLiv;
        EXPECT_EQ(w.RicUltNum(), QStringLiteral("Il campo Articolo è obbligatorio"));
        EXPECT_EQ(w.txt(10)->text(), QString());
        EXPECT_EQ(w.Lab(15)->text(), QStringLiteral("x"));
        EXPECT_EQ(w.mlUltRigLiv, ult);
    }
    // Insert at 3 of 5: lines 3, 4, 5 become 4, 5, 6 and the new one is 3.
    Esegui("DELETE FROM VenduliniDett");
    for (int i = 1; i <= 5; ++i)
        Riga(i);
    Riga(3, "A1", 1, 1, "A", "N", "altro");
    auto &w = Apri();
    w.ogLinPag()->EseguiComando("Nuovo");
    w.txt(20)->setText("A2");
    w.txt(140)->setText("PZ");
    w.txt(150)->setText("1");
    w.txt(30)->setText("1");
    w.miRigaIns = 3;
    EXPECT_EQ(w.RicUltNum(), QString());
    EXPECT_EQ(w.txt(10)->text(), QStringLiteral("3"));
    EXPECT_EQ(w.Lab(15)->text(), QStringLiteral("6"));
    EXPECT_EQ(Posizioni(), QStringLiteral("1:1 2:2 3:4 4:5 5:6"));
    EXPECT_EQ(Posizioni("altro"), QStringLiteral("3:3"));
    // Deleting line 2 of five closes the gap.
    Esegui("DELETE FROM VenduliniDett WHERE RigLiv = 6");
    Esegui(QStringLiteral("UPDATE VenduliniDett SET RigDet = RigDet - 1 WHERE RigDet > 3 AND Utente = ") + FunzGen::LetteraleSql(utente));
    Esegui(QStringLiteral("DELETE FROM VenduliniDett WHERE RigLiv = 2 AND Utente = ") + FunzGen::LetteraleSql(utente));
    long scost = 10000;
    w.SpostaRighe("RigDet", gsTabDett, 2, -1, scost);
    EXPECT_EQ(Posizioni(), QStringLiteral("1:1 3:2 4:3 5:4"));
    EXPECT_EQ(Posizioni("altro"), QStringLiteral("3:3"));
    // Renumbering the component's rows: 1, 2, 3 … in their order.
    Esegui(QStringLiteral("UPDATE VenduliniDett SET RigDet = RigDet * 10 WHERE Utente = ") + FunzGen::LetteraleSql(utente));
    w.ogLinPag()->Rinfresca();
    w.RenumRighe(w.ogLinPag()->GestRs(), w.ogLinPag()->NomeRs(), w.msCampo[10], 1);
    EXPECT_EQ(Posizioni(), QStringLiteral("1:1 3:2 4:3 5:4"));
    // Names outside the program's own lists never reach SQL.
    EXPECT_THROW(w.SpostaRighe("RigDet; DROP TABLE Articoli", gsTabDett, 1, 1, scost), ErroreRT);
}

// The limit counts lines, not their numbers: lines numbered up to the shift offset (left so by
// a move that broke off) are numbered 1..n again and the new line follows them; 9999 lines
// take no more.
TEST_P(Dettaglio, NoLineBeyondTheShiftOffset)
{
    Riga(9999);
    auto &w = Apri();
    w.ogLinPag()->EseguiComando("Nuovo");
    w.txt(20)->setText("A1");
    w.txt(140)->setText("PZ");
    w.txt(150)->setText("1");
    w.txt(30)->setText("1");
    EXPECT_EQ(w.RicUltNum(), QString());
    EXPECT_EQ(w.txt(10)->text(), QStringLiteral("2"));
    RecDat rd;
    const QString h = rd.Apri(goDbase, gsNomeDb, QString(), QStringLiteral("SELECT RigDet FROM VenduliniDett"), false, 4);
    EXPECT_EQ(FunzGen::ALong(rd.LeggiCampo(h, QStringLiteral("RigDet"))), 1);
    rd.Chiudi(h);

    Esegui(QStringLiteral("DELETE FROM VenduliniDett"));
    Esegui(QStringLiteral("INSERT INTO VenduliniDett (Utente, RigLiv, RigDet, TipoRiga, Articolo, Qta, ValTotale) "
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 9999) "
                          "SELECT %1, i, i, 'A', 'A1', 1, 1 FROM n")
               .arg(FunzGen::LetteraleSql(utente)));
    w.txt(10)->clear();
    EXPECT_EQ(w.RicUltNum(), QStringLiteral("Raggiunto il numero massimo di righe (9999)"));
    EXPECT_EQ(w.txt(10)->text(), QString());
}

TEST_P(Dettaglio, CancRigheUtente)
{
    struct Caso {
        QString a, b;
        long id;
        long dett, liv;
    };
    const Caso casi[] = {
        {"VenduliniDett", "VenduliniLiv", 0, 0, 0},
        {"VenduliniDett", "VenduliniLiv", 2, 0, 2},
        {"", "VenduliniLiv", 2, 3, 2},
        {"", "VenduliniLiv", 0, 3, 0},
        {"VenduliniDett", "", 0, 0, 3},
        {"", "", 0, 3, 3},
    };
    for (const Caso &c : casi) {
        Esegui("DELETE FROM VenduliniDett");
        Esegui("DELETE FROM VenduliniLiv");
        for (int i = 1; i <= 3; ++i) {
            Riga(i);
            Liv(i, utente);
            Riga(i, "A1", 1, 1, "A", "N", "altro");
            Liv(i, "altro");
        }
        mainVendulini::CancRigheUtente(utente, c.a, c.b, c.id);
        EXPECT_EQ(Conta("VenduliniDett", utente), c.dett) << c.a.toStdString() << c.b.toStdString() << c.id;
        EXPECT_EQ(Conta("VenduliniLiv", utente), c.liv) << c.a.toStdString() << c.b.toStdString() << c.id;
        EXPECT_EQ(Conta("VenduliniDett", "altro"), 3);
        EXPECT_EQ(Conta("VenduliniLiv", "altro"), 3);
    }
    EXPECT_THROW(mainVendulini::CancRigheUtente(utente, "Articoli"), ErroreRT);
}

TEST_P(Dettaglio, LevelRowsCarryTheYear)
{
    Esegui("INSERT INTO VenduliniLiv (Utente, RigLiv, Livello1, Livello2, Anno) VALUES ('x', 1, 'S', '~\u00e7~', 2025)");
    EXPECT_EQ(Conta("VenduliniLiv", "x"), 1);
}

// Only the fields of codes and amounts are laid out without the shaping engine; what shows a
// description, a name, a note or a caption keeps it, also after the window is resized.
TEST_P(Dettaglio, OnlyCodesAndAmountsGoWithoutShaping)
{
    Riga(1, "A1", 10, 2);
    auto &w = Apri();
    w.Form_Resize();
    const QStringList attesi = {
        "txt(10)",  "txt(20)",  "txt(21)",  "txt(22)",  "txt(30)",  "txt(40)",  "txt(60)",  "txt(70)",  "txt(80)",
        "txt(90)",  "txt(100)", "txt(110)", "txt(120)", "txt(130)", "txt(135)", "txt(140)", "txt(150)", "txt(160)",
        "txt(610)", "txt(620)", "txt(630)", "txt(700)", "txt(710)", "txt(800)", "txt(810)", "txt(820)", "Lab(15)",
        "Lab(50)",  "Lab(80)",  "Lab(180)", "Lab(200)", "Lab(210)", "Lab(270)", "Lab(280)", "Lab(285)", "Lab(290)",
        "Lab(300)"};
    QStringList senzaForme;
    for (const QWidget *c : w.findChildren<QWidget *>()) {
        if (!(c->font().styleStrategy() & QFont::PreferNoShaping))
            continue;
        const auto indice = Controlli::Indice(c);
        senzaForme << c->objectName() + (indice ? QStringLiteral("(%1)").arg(*indice) : QString());
    }
    senzaForme.sort();
    QStringList ordinati = attesi;
    ordinati.sort();
    EXPECT_EQ(senzaForme, ordinati);
    for (const QWidget *c : {static_cast<const QWidget *>(w.txt(23)), static_cast<const QWidget *>(w.Lab(160)),
                             static_cast<const QWidget *>(w.dbgRiga), static_cast<const QWidget *>(w.Nota(830))})
        EXPECT_EQ(c->font().styleStrategy() & QFont::PreferNoShaping, 0) << c->objectName().toStdString();
}

TEST_P(Dettaglio, RendersOffscreen)
{
    Riga(1, "A1", 10, 2);
    Riga(2, "NONCE", 5.5, 1);
    auto &w = Apri([](frmVendulDett &x) {
        x.osPrzIvato = QStringLiteral("S");
        x.osDataRif = QStringLiteral("14/12/2026");
        x.osListino = QStringLiteral("L1");
    });
    w.Form_Resize();
    const QPixmap immagine = w.grab();
    EXPECT_FALSE(immagine.isNull());
    // Set VENDULINI_PNG_DIR to look at the window.
    const QString cartella = qEnvironmentVariable("VENDULINI_PNG_DIR");
    if (!cartella.isEmpty())
        immagine.save(cartella + QStringLiteral("/frmVendulDett.png"));
}

TEST(Livelli, ArticleWithLevelsAndPriceRule)
{
    const QString prima = gsGesTaglie;
    struct Caso {
        QString gestite, g1, g2;
        bool atteso;
    };
    const Caso casi[] = {{"S", "TAGLIE", "", true}, {"s", "", "COLORI", true}, {"S", " ", "", false},
                         {"N", "TAGLIE", "COLORI", false}, {"", "TAGLIE", "", false}};
    for (const Caso &c : casi) {
        gsGesTaglie = c.gestite;
        EXPECT_EQ(Livelli::ArticoloConLivelli(c.g1, c.g2), c.atteso) << c.gestite.toStdString() << c.g1.toStdString();
    }
    gsGesTaglie = prima;
    EXPECT_EQ(Livelli::RegolaPrezzo(QString()), 0);
    EXPECT_EQ(Livelli::RegolaPrezzo(QStringLiteral("1")), 1);
    EXPECT_EQ(Livelli::RegolaPrezzo(QStringLiteral("2")), 2);
}

INSTANTIATE_TEST_SUITE_P(Backends, Dettaglio, testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

} // namespace

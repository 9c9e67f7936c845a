/*
 * Exercises window scaling at three depths: the pure choice of a factor, the resizing of one
 * window with its children, and the full path that reads global settings and an ini file. The
 * first part works on plain numbers in twips, so no real screen is involved. The middle part
 * builds small widget trees, scales them and compares geometry and fonts, with an exclusion list
 * deciding what a control keeps. The last part shares global settings between tests, so its
 * fixture saves them before and puts them back after each one.
 */
#include <gtest/gtest.h>

#include "common/Globali.h"
#include "common/RisVid.h"
#include "platform/finestre/Controlli.h"
#include "platform/finestre/Twips.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>

// The bottom edge, top plus height, is what has to fit: 600 + 9000 = 9600 twips. At 1.25 it
// reaches 12000, which fits in 20000 but not in 11250, so the automatic factor drops to 11250 /
// 9600 = 1.171875. A factor of 0 or -2 asks for the automatic one, -1 comes back as it is, and
// other negatives become 1.
TEST(RisVidFattore, ChoiceAndFitting)
{
    // Screen in twips; the window as top, height (left 0, width 6000).
    struct {
        const char *nome;
        double F;
        // When true, the factor is returned without fitting it to the screen: 1.25 stays although
        // 12000 exceeds a screen of 9000.
        bool soloCalcolo;
        double automatico;
        long altezzaSchermo;
        bool barra;
        // Top edge of the bar in twips, which takes the place of the screen height as the limit
        // when the bar is at the bottom. A set factor is fitted in that case, here to 10500 / 9600
        // = 1.09375, and is left alone without a bar.
        long altoBarra;
        int alto, altezza;
        double atteso;
    } const casi[] = {
        {"automatico, sta", 0, false, 1.25, 20000, false, 0, 600, 9000, 1.25},
        {"automatico, abbassato", 0, false, 1.25, 11250, false, 0, 600, 9000, 11250.0 / 9600},
        {"automatico, sotto uno", 0, false, 1.25, 9000, false, 0, 600, 9000, 0.9375},
        {"cercato diventa automatico", -2, false, 1.25, 11250, false, 0, 600, 9000, 11250.0 / 9600},
        {"solo calcolo non adatta", 0, true, 1.25, 9000, false, 0, 600, 9000, 1.25},
        {"impostato senza barra resta", 1.25, false, 1, 11250, false, 0, 600, 9000, 1.25},
        {"impostato sopra la barra", 1.25, false, 1, 11250, true, 10500, 600, 9000, 10500.0 / 9600},
        {"nessuna scalatura", -1, false, 1.25, 9000, false, 0, 600, 9000, -1},
        {"negativo diventa uno", -3, false, 1.25, 9000, false, 0, 600, 9000, 1},
        {"automatico zero diventa uno", 0, false, 0, 9000, false, 0, 600, 9000, 1},
        {"uno non si adatta", 1, false, 1, 100, true, 50, 600, 9000, 1},
    };
    for (const auto &c : casi) {
        RisVid::DatiSchermo s;
        s.larghezza = 100000;
        s.altezza = c.altezzaSchermo;
        s.barraInBasso = c.barra;
        s.altoBarra = c.altoBarra;
        s.fattoreAutomatico = c.automatico;
        EXPECT_DOUBLE_EQ(RisVid::FattoreAdattato(c.F, c.soloCalcolo, QRect(0, c.alto, 6000, c.altezza), s), c.atteso)
            << c.nome;
    }
    // An automatic factor also keeps the window inside the screen's width.
    RisVid::DatiSchermo s;
    s.larghezza = 12000;
    s.altezza = 100000;
    s.fattoreAutomatico = 1.25;
    // The right edge is 1000 + 10000 = 11000 and would reach 13750 at 1.25, past the 12000 of the
    // screen, so the factor falls to 12000 / 11000, about 1.09. The set factor on the next line is
    // not narrowed.
    EXPECT_DOUBLE_EQ(RisVid::FattoreAdattato(0, false, QRect(1000, 0, 10000, 3000), s), 12000.0 / 11000);
    EXPECT_DOUBLE_EQ(RisVid::FattoreAdattato(1.25, false, QRect(1000, 0, 10000, 3000), s), 1.25);
}

// An exclusion list is read in threes: control name, index, flags. Names match whatever their
// case, and the flags of the first matching triple are the result.
TEST(RisVidEsclusioni, TriplesMatchByNameAndIndex)
{
    QWidget w;
    auto *semplice = new QLabel(&w);
    semplice->setObjectName(QStringLiteral("PicUlvo"));
    auto *t10 = new QLineEdit(&w);
    t10->setObjectName(QStringLiteral("txt"));
    Controlli::ImpostaIndice(t10, 10);
    auto *t20 = new QLineEdit(&w);
    t20->setObjectName(QStringLiteral("txt"));
    Controlli::ImpostaIndice(t20, 20);

    // For index 20 the first triple fails on its index and the second matches through -1, giving
    // 4. The plain label has no index, so the 7 in its triple does not stop the match.
    const QVariantList lista{QStringLiteral("TXT"), 10, 3, QStringLiteral("txt"), -1, 4, QStringLiteral("piculvo"), 7, 2};
    EXPECT_EQ(RisVid::FlagEsclusione(t10, lista), 3);     // first match wins
    EXPECT_EQ(RisVid::FlagEsclusione(t20, lista), 4);     // −1: every index
    EXPECT_EQ(RisVid::FlagEsclusione(semplice, lista), 2); // not in a set: any index
    // With no matching triple the result is 0, meaning nothing is excluded.
    EXPECT_EQ(RisVid::FlagEsclusione(t20, QVariantList{QStringLiteral("txt"), 10, 3}), 0);
    // Nested triples and True for a control outside a set.
    const QVariantList annidata{QVariantList{QStringLiteral("PicUlvo"), true, 2}, QVariantList{QStringLiteral("txt"), 20, 1}};
    EXPECT_EQ(RisVid::FlagEsclusione(semplice, annidata), 2);
    EXPECT_EQ(RisVid::FlagEsclusione(t20, annidata), 1);
    EXPECT_EQ(RisVid::FlagEsclusione(t10, annidata), 0);
}

TEST(RisVidRidim, PlacesSizesAndFontsFollowTheFlags)
{
    QWidget w;
    // A known font size of 10 makes the expected 20 independent of the platform's default font.
    QFont base = w.font();
    base.setPointSizeF(10);
    w.setFont(base);
    w.resize(400, 300);
    // Names, indexes and places a new control and hands it back with its own type. A negative
    // index leaves the control outside any set, which matters for how exclusion triples match it.
    const auto nuovo = [&w](auto *c, const char *nome, int indice, QRect g) {
        c->setObjectName(QString::fromLatin1(nome));
        if (indice >= 0)
            Controlli::ImpostaIndice(c, indice);
        c->setGeometry(g);
        return c;
    };
    auto *pulsante = nuovo(new QPushButton(&w), "ComOk", -1, QRect(10, 20, 100, 30));
    auto *luogo = nuovo(new QLabel(QStringLiteral("x"), &w), "Lab", 5, QRect(10, 60, 80, 20));
    auto *carattere = nuovo(new QLineEdit(&w), "txt", 10, QRect(10, 90, 80, 20));
    auto *lista = nuovo(new QListWidget(&w), "lstScelta", -1, QRect(200, 10, 100, 7));
    QPixmap quadro(16, 16);
    quadro.fill(Qt::red);
    auto *immagine = nuovo(new QLabel(&w), "imgLogo", -1, QRect(300, 200, 16, 16));
    immagine->setPixmap(quadro);

    // Factor 2 with two exclusions: the label of index 5 gets flags 3, and every "txt" gets flags
    // 4. The names are in lower case on purpose, since the label is called "Lab".
    RisVid::RidimControlli(&w, 2, QVariantList{QStringLiteral("lab"), 5, 3, QStringLiteral("txt"), -1, 4});

    EXPECT_EQ(w.size(), QSize(800, 600));
    EXPECT_DOUBLE_EQ(w.font().pointSizeF(), 20);
    EXPECT_EQ(pulsante->geometry(), QRect(20, 40, 200, 60));
    EXPECT_DOUBLE_EQ(pulsante->font().pointSizeF(), 20);
    EXPECT_EQ(luogo->geometry(), QRect(10, 60, 80, 20)); // flags 3: place and size kept …
    EXPECT_DOUBLE_EQ(luogo->font().pointSizeF(), 20);    // … the font scaled
    EXPECT_EQ(carattere->geometry(), QRect(20, 180, 160, 40)); // flags 4: place and size scaled …
    // A Qt child without a font of its own follows its parent, whose font is now 20. Staying at 10
    // therefore takes a font set on the field itself.
    EXPECT_DOUBLE_EQ(carattere->font().pointSizeF(), 10);      // … the font kept
    EXPECT_EQ(immagine->geometry(), QRect(300, 200, 16, 16));  // a fixed image stays
    EXPECT_EQ(lista->geometry().topLeft(), QPoint(400, 20));

    // Halving a list box 100 twips high: it ends higher than 60 twips.
    RisVid::RidimControlli(&w, 0.25, QVariantList());
    // Both calls together make a factor of 0.5. At 15 twips a pixel, 7 pixels are 105 twips and
    // half of that is about 52, so plain scaling would fall short of the 60 required here.
    EXPECT_GT(Twips::daPixel(lista->height()), 60);
}

// A window kept at a least width (its controls reach that far) keeps it in proportion, up and
// down, and takes the scaled size of its own width, not of its least one.
TEST(RisVidRidim, ALeastSizeScalesWithTheWindow)
{
    // The least width of 300 follows the factor: 450 at 1.5 and 150 at 0.5. Shrinking is the
    // delicate case, because Qt holds a resize to the least size: the target of 200 can't be
    // reached while the old 300 still stands.
    const struct {
        double fattore;
        QSize dimensione, minimo;
    } casi[] = {{1.5, QSize(600, 300), QSize(450, 0)}, {0.5, QSize(200, 100), QSize(150, 0)}};
    for (const auto &c : casi) {
        QWidget w;
        w.setMinimumWidth(300);
        w.resize(400, 200);
        RisVid::RidimControlli(&w, c.fattore);
        EXPECT_EQ(w.size(), c.dimensione) << c.fattore;
        EXPECT_EQ(w.minimumSize(), c.minimo) << c.fattore;
    }
}

// A window of a fixed size (a footer, a box) stays fixed at its scaled size: its largest size
// follows, never left below its least one.
TEST(RisVidRidim, AFixedSizeStaysFixedScaled)
{
    // A fixed size blocks both directions in Qt: the old largest size stops growth to 640 × 320
    // and the old least size stops shrinking to 200 × 100. Both limits have to move together with
    // the size.
    for (const double fattore : {1.6, 0.5}) {
        QWidget w;
        w.setFixedSize(400, 200);
        RisVid::RidimControlli(&w, fattore);
        const QSize attesa(qRound(400 * fattore), qRound(200 * fattore));
        EXPECT_EQ(w.size(), attesa) << fattore;
        EXPECT_EQ(w.minimumSize(), attesa) << fattore;
        EXPECT_EQ(w.maximumSize(), attesa) << fattore;
    }
}

// Factors of 1, 0 and below are no-ops here. In this direct call 0 and -2 do not ask for an
// automatic factor, as they do when a factor is being chosen.
TEST(RisVidRidim, FactorOneOrBelowZeroChangesNothing)
{
    for (const double f : {1.0, 0.0, -2.0}) {
        QWidget w;
        w.resize(300, 200);
        auto *b = new QPushButton(&w);
        b->setGeometry(10, 10, 50, 20);
        RisVid::RidimControlli(&w, f);
        EXPECT_EQ(w.size(), QSize(300, 200)) << f;
        EXPECT_EQ(b->geometry(), QRect(10, 10, 50, 20)) << f;
    }
}

namespace {

// A window exposing its ini keys and its factor as Qt properties, so that code holding a plain
// QWidget can reach them by name. The macro needs moc, which is why the generated file is included
// at the end.
class FinestraScalata : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString osRisVidKey MEMBER osRisVidKey)
    Q_PROPERTY(QString osKeySec MEMBER osKeySec)
    Q_PROPERTY(double odRisVidVal MEMBER odRisVidVal)
public:
    QString osRisVidKey;
    QString osKeySec;
    // Starts at a value that no test expects, so a factor written back is visible even when it is
    // 1.
    double odRisVidVal = 5;
};

// The settings the scaling reads, put back after each test.
class RisVidAdatta : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The order matters: TearDown puts the three factors back by position.
        salvati = {gdRisVidGen, gdRisVidPersBase, gdRisVidMsgCom};
        fileIni = gsFileIni;
        fileIni2 = gsFileIni2;
        chiavePrg = gsChiavePrg;
        gsFileIni = dir.filePath(QStringLiteral("qorwin.ini"));
        gsFileIni2.clear();
        gsChiavePrg = QStringLiteral("Vendulini");
        QFile f(gsFileIni);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The two entries differ in their decimal sign, comma and point, and both have to be read:
        // 1,1 as 1.1 and 1.5 as it is. The second key is the program key, a hyphen and the
        // window's menu key.
        f.write("[Risoluzione Video]\r\nStaVid=1,1\r\nVendulini-Testata=1.5\r\n");
        w.resize(400, 300);
    }
    void TearDown() override
    {
        gdRisVidGen = salvati[0];
        gdRisVidPersBase = salvati[1];
        gdRisVidMsgCom = salvati[2];
        gsFileIni = fileIni;
        gsFileIni2 = fileIni2;
        gsChiavePrg = chiavePrg;
    }
    QTemporaryDir dir;
    QList<double> salvati;
    QString fileIni, fileIni2, chiavePrg;
    FinestraScalata w;
};

} // namespace

// A general setting of -1 switches scaling off: the window keeps its size, and 1 is both returned
// and written to its property.
TEST_F(RisVidAdatta, GeneralMinusOneScalesNothing)
{
    gdRisVidGen = -1;
    EXPECT_EQ(RisVid::AdattaRisVid(&w, false, -2), 1);
    EXPECT_EQ(w.odRisVidVal, 1);
    EXPECT_EQ(w.size(), QSize(400, 300));
}

TEST_F(RisVidAdatta, PerWindowEntryOrPersonalBase)
{
    gdRisVidGen = -2;
    gdRisVidPersBase = 0.8;
    struct {
        const char *chiaveRisVid;
        const char *keySec;
        double atteso;
    } const casi[] = {
        {"StaVid", "", 1.1},         // the window's own key
        {"", "Testata", 1.5},        // program key, "-", the window's menu key
        {"Manca", "Testata", 0.8},   // no entry: the personal base
        {"", "", 0.8},
    };
    for (const auto &c : casi) {
        w.osRisVidKey = QString::fromLatin1(c.chiaveRisVid);
        w.osKeySec = QString::fromLatin1(c.keySec);
        // The second argument asks for the factor alone: it is returned and stored in the property
        // while the window stays at 400 × 300.
        EXPECT_DOUBLE_EQ(RisVid::AdattaRisVid(&w, true, -2), c.atteso) << c.chiaveRisVid << c.keySec;
        EXPECT_DOUBLE_EQ(w.odRisVidVal, c.atteso);
        EXPECT_EQ(w.size(), QSize(400, 300)); // compute only
    }
}

TEST_F(RisVidAdatta, SetFactorScalesAndWritesBack)
{
    // A set general factor is applied directly: 400 × 300 becomes 500 × 375.
    gdRisVidGen = 1.25;
    EXPECT_DOUBLE_EQ(RisVid::AdattaRisVid(&w, false, -2), 1.25);
    EXPECT_EQ(w.size(), QSize(500, 375));

    // The message box's own factor: automatic (1 on an 800 × 600 screen), kept for next time.
    gdRisVidMsgCom = 0;
    QWidget altra;
    altra.resize(100, 100);
    // The pointer form reads the factor from the variable and writes the result back into it, so 0
    // turns into 1. The general 1.25 set above does not affect this window, which has none of the
    // scaling properties either.
    EXPECT_DOUBLE_EQ(RisVid::AdattaRisVid(&altra, false, &gdRisVidMsgCom), 1);
    EXPECT_DOUBLE_EQ(gdRisVidMsgCom, 1);
    EXPECT_EQ(altra.size(), QSize(100, 100));
}

#include "risvid_test.moc"

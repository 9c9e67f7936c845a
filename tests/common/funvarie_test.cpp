/*
 * Puts the FunVarie helpers through their contracts: splitting text, comparing values, building
 * sounds, moving the focus, finding windows, showing the wait pointer, opening and hiding help,
 * and copying files. Most tests walk a table of cases through one function, and what is streamed
 * after an expectation names the row that failed. The focus and help tests use real Qt widgets,
 * shown and made active first, because the focus they check belongs to the active window. The list
 * of forms and the mouse pointer are shared by the whole process, so a test must not count on
 * finding them empty or leave them changed for the next.
 */
#include <gtest/gtest.h>

#include "common/FunVarie.h"
#include "common/Globali.h"
#include "platform/finestre/Controlli.h"
#include "platform/finestre/Forms.h"
#include "platform/finestre/Schermo.h"
#include "platform/testo/Variante.h"
#include "support/CollegamentiProva.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>
#include <memory>

// Fields count from zero, and a number below zero or past the last field gives an empty text, not
// an error. The separator is matched whole and without regard to case: "unoXYduexytre" cut at "xy"
// gives uno, due, tre, so field 2 is "tre".
TEST(EstraiCampo, FieldsBetweenSeparators)
{
    // An empty answer does not tell an empty field from a missing one: in "a;b;" field 2 exists
    // and is empty, field 3 does not exist, and both give "".
    struct {
        const char *testo;
        const char *sep;
        long campo;
        const char *atteso;
    } const casi[] = {
        {"a;b;c", ";", 0, "a"},   {"a;b;c", ";", 2, "c"},     {"a;b;c", ";", 3, ""},
        {"a;;c", ";", 1, ""},     {"a;b;", ";", 2, ""},       {"a;b;", ";", 3, ""},
        {"abc", ";", 0, "abc"},   {"", ";", 0, ""},           {"unoXYduexytre", "xy", 2, "tre"},
        {"uno<>due", "<>", 1, "due"}, {"a;b", ";", -1, ""},
    };
    for (const auto &c : casi)
        EXPECT_EQ(FunVarie::EstraiCampo(QString::fromUtf8(c.testo), QString::fromUtf8(c.sep), c.campo),
                  QString::fromUtf8(c.atteso))
            << c.testo << " field " << c.campo;
    // The list of section names the platform gives: names ended by NUL.
    const QString sezioni = QStringLiteral("Base") + QChar(0) + QStringLiteral("RegCassa") + QChar(0);
    // The separator is built from a QChar because a C string in the table above would end at the
    // NUL and arrive as an empty separator. Field 2 is what follows the last NUL, which is
    // nothing.
    EXPECT_EQ(FunVarie::EstraiCampo(sezioni, QString(QChar(0)), 1), QStringLiteral("RegCassa"));
    EXPECT_EQ(FunVarie::EstraiCampo(sezioni, QString(QChar(0)), 2), QString());
}

// The answer is the sign of a against b once both are rounded. The third value is the power of ten
// of the last digit kept: -2 keeps hundredths, 0 whole numbers. At -2, 1.004 becomes 1.00 and
// equals 1.0, while 1.005 becomes 1.01 and is greater, although its nearest double lies just under
// 1.005.
TEST(ConfrontaValori, ComparesAtThePrecisionAndTreatsNullB)
{
    // The rows with a Null b fix a rule of their own: an empty text or an invalid QVariant equals
    // it, anything else tried gives 1. That includes 0, and also Null against Null, so a result of
    // 0 cannot be used to ask whether both sides are Null. The text "1,50" shows that a decimal
    // comma is read as a number.
    struct {
        QVariant a, b, pos;
        int atteso;
    } const casi[] = {
        {0.000000001, 0, -8, 0},
        {0.00000001, 0, -8, 1},
        {-0.00000001, 0, -8, -1},
        {2.675, 2.68, -2, 0}, // rounds exactly on the decimal value
        {1.004, 1.0, -2, 0},
        {1.005, 1.0, -2, 1},
        {3, 5, 0, -1},
        {QStringLiteral("1,50"), 1.5, -2, 0},
        {QString(), Variante::Null(), -8, 0},
        {QVariant(), Variante::Null(), -8, 0},
        {0, Variante::Null(), -8, 1},
        {Variante::Null(), Variante::Null(), -8, 1},
    };
    for (const auto &c : casi)
        EXPECT_EQ(FunVarie::ConfrontaValori(c.a, c.b, c.pos), c.atteso) << c.a.toString().toStdString() << " vs "
                                                                        << c.b.toString().toStdString();
}

namespace {

// WAV headers are little-endian whatever the machine. Nothing checks the offset, so the caller
// must first know that four bytes are there.
quint32 u32(const QByteArray &w, int at) { return qFromLittleEndian<quint32>(w.constData() + at); }
quint16 u16(const QByteArray &w, int at) { return qFromLittleEndian<quint16>(w.constData() + at); }

} // namespace

// The sample count is 11025 a second times the milliseconds, with halves going to the even number:
// 300 ms is 3307.5 and gives 3308, 100 ms is 1102.5 and gives 1102, 20 ms is 220.5 and gives 220.
// Ordinary rounding up would miss the last two.
TEST(CreaWavTono, ByteExactWaveForTwoTones)
{
    struct {
        float frequenza;
        long durata;
        quint32 campioni;
    } const casi[] = {{-880, 300, 3308}, {0, 100, 1102}, {880, 20, 220}, {440, 200, 2205}};
    for (const auto &c : casi) {
        const QByteArray w = FunVarie::CreaWavTono(c.frequenza, c.durata);
        // Must stop the test on failure, since the reads below use fixed offsets and would run
        // past the end of a shorter array.
        ASSERT_EQ(quint32(w.size()), 44 + c.campioni) << c.durata;
        EXPECT_EQ(w.left(4), QByteArray("RIFF"));
        // RIFF does not count its own first eight bytes: 44 of header plus the samples, less 8, is
        // samples + 36.
        EXPECT_EQ(u32(w, 4), c.campioni + 36);
        EXPECT_EQ(w.mid(8, 8), QByteArray("WAVEfmt "));
        // The format block has 16 bytes: PCM, one channel, 11025 samples a second of 8 bits. With
        // one byte per sample the byte rate equals the sample rate and the block size is 1; a
        // change to one of these fields must carry the others along.
        EXPECT_EQ(u32(w, 16), 16u);
        EXPECT_EQ(u16(w, 20), 1);
        EXPECT_EQ(u16(w, 22), 1);
        EXPECT_EQ(u32(w, 24), 11025u);
        EXPECT_EQ(u32(w, 28), 11025u);
        EXPECT_EQ(u16(w, 32), 1);
        EXPECT_EQ(u16(w, 34), 8);
        EXPECT_EQ(w.mid(36, 4), QByteArray("data"));
        EXPECT_EQ(u32(w, 40), c.campioni);
    }
    // Silence is 128 throughout.
    const QByteArray silenzio = FunVarie::CreaWavTono(0, 100);
    // Eight-bit PCM is unsigned, with its middle at 128. A zero frequency keeps the sine at 0, and
    // (0 + 1) × 128 is that middle, so silence needs no branch in the formula.
    EXPECT_EQ(silenzio.mid(44), QByteArray(1102, char(128)));
    // Samples follow Int((sin(2π f i / 11025) + 1) × 128), 256 kept at 255.
    const QByteArray tono = FunVarie::CreaWavTono(-880, 300);
    // The arc tangent of 1 is π / 4, so eight times it is 2π.
    const double dueP = 8.0 * std::atan(1.0);
    // A negative pitch starts downward: 128, then below.
    EXPECT_EQ(static_cast<unsigned char>(tono.at(44)), 128);
    // Sample 1 worked out: the angle is 2π × -880 / 11025, about -0.5015, its sine about -0.4808,
    // and (1 - 0.4808) × 128 is about 66.46, cut to 66.
    EXPECT_EQ(static_cast<unsigned char>(tono.at(45)), 66);
    for (int i = 0; i < 3308; ++i) {
        const double v = std::floor((std::sin(dueP * -880.0 * i / 11025.0) + 1.0) * 128.0);
        // A sine of 1 gives 256, which would wrap to 0 in a byte and click at the peak, hence the
        // ceiling of 255. The assertion stops at the first wrong sample instead of reporting
        // thousands.
        ASSERT_EQ(static_cast<unsigned char>(tono.at(44 + i)), static_cast<unsigned char>(std::min(v, 255.0))) << i;
    }
    // Where the sine is exactly 1 (a quarter period of 11025 / 4 Hz) the sample is 255.
    EXPECT_EQ(static_cast<unsigned char>(FunVarie::CreaWavTono(2756.25f, 20).at(44 + 1)), 255);
}

// Tests the choice alone, through ScegliSuono, so nothing is played. An empty setting gives the
// default beep; a number above zero a tone, lasting 20 ms if no duration follows; zero or a
// negative number with a duration a generated wave; text that is no number a file.
TEST(Suona, FourWaysOfTheSetting)
{
    using M = FunVarie::ModoSuono;
    // Members that do not apply to the chosen kind stay at zero or empty. For "avviso.wav;300" the
    // part after the semicolon is dropped from the name and is not kept as a duration either.
    struct {
        const char *impostazione;
        M::Tipo tipo;
        double frequenza;
        long durata;
        const char *file;
    } const casi[] = {
        {"", M::BeepPredefinito, 0, 0, ""},
        {"880", M::Tono, 880, 20, ""},
        {"880;300", M::Tono, 880, 300, ""},
        {"-880;300", M::Onda, -880, 300, ""},
        {"0;100", M::Onda, 0, 100, ""},
        {"/usr/share/sounds/avviso.wav", M::File, 0, 0, "/usr/share/sounds/avviso.wav"},
        {"avviso.wav;300", M::File, 0, 0, "avviso.wav"},
    };
    for (const auto &c : casi) {
        const M m = FunVarie::ScegliSuono(QString::fromUtf8(c.impostazione));
        EXPECT_EQ(m.tipo, c.tipo) << c.impostazione;
        EXPECT_EQ(m.frequenza, c.frequenza) << c.impostazione;
        EXPECT_EQ(m.durata, c.durata) << c.impostazione;
        EXPECT_EQ(m.file, QString::fromUtf8(c.file)) << c.impostazione;
    }
}

namespace {

// A window of text fields in tab order; field 2 disabled and a label among them.
struct FinestraCampi {
    // Owns the fields and the label as its Qt children; the pointers in campi are borrowed and die
    // with it.
    std::unique_ptr<QWidget> finestra = std::make_unique<QWidget>();
    QList<QLineEdit *> campi;
    // Needs at least three fields, because the third is disabled below. The indices go 0, 10, 20
    // so that an index is never mistaken for a position, except at the first field. The label is
    // created after the second field, which puts it between two fields in Qt's tab order.
    FinestraCampi(int quanti = 5)
    {
        for (int i = 0; i < quanti; ++i) {
            auto *e = new QLineEdit(finestra.get());
            e->setObjectName(QStringLiteral("txt"));
            Controlli::ImpostaIndice(e, i * 10);
            e->move(0, i * 30);
            campi.append(e);
            if (i == 1)
                new QLabel(QStringLiteral("etichetta"), finestra.get());
        }
        campi.at(2)->setEnabled(false);
        finestra->show();
        // Without an active window setFocus only notes a wish, and the application has no focused
        // widget to start from.
        QApplication::setActiveWindow(finestra.get());
    }
    // Gives a position in campi, not the index set on the control. With the focus on nothing, or
    // on something other than a line edit, the cast gives null and the result is -1, which no case
    // expects.
    int conFuoco() const { return int(campi.indexOf(qobject_cast<QLineEdit *>(finestra->focusWidget()))); }
};

} // namespace

// A step counts only when a field takes the focus; those that refuse are passed over for free.
// From 1 one step lands on 3, since 2 is disabled, and from 3 two steps go to 4 and then,
// wrapping, to 0. When a shift state is given, it alone sets the direction: 0 forward, 1 back.
TEST(FocusProssimo, MovesByTabOrderWrappingAndSkippingRefusals)
{
    struct {
        int da;
        int passi;
        QVariant shift;
        bool risultato;
        int a;
    } const casi[] = {
        {0, 1, {}, true, 1},  // plain step
        {1, 1, {}, true, 3},  // over the disabled field
        {4, 1, {}, true, 0},  // from the last: wraps to the first
        {3, 1, 1, true, 1},   // shift 1: back over the disabled field
        {0, 1, 1, true, 4},   // back from the first wraps to the last
        {0, -1, 0, true, 1},  // with a shift state the sign of the steps is dropped
        {3, 2, {}, true, 0},  // two steps
    };
    for (const auto &c : casi) {
        // A new window for each row, so that no row starts from the focus left by the one before.
        FinestraCampi f;
        f.campi.at(c.da)->setFocus();
        ASSERT_EQ(f.conFuoco(), c.da);
        EXPECT_EQ(FunVarie::FocusProssimo(c.passi, c.shift), c.risultato) << c.da << " +" << c.passi;
        EXPECT_EQ(f.conFuoco(), c.a) << c.da << " +" << c.passi;
    }
}

// The search must end after one round instead of circling for ever: it returns false and leaves
// the focus on the only field able to hold it.
TEST(FocusProssimo, StaysWhenEveryOtherControlRefuses)
{
    FinestraCampi f(3);
    f.campi.at(1)->setEnabled(false);
    // This field is already disabled by the constructor; hiding it adds a second ground for
    // refusal.
    f.campi.at(2)->hide();
    f.campi.at(0)->setFocus();
    EXPECT_FALSE(FunVarie::FocusProssimo(1));
    EXPECT_EQ(f.conFuoco(), 0);
}

// A leave that sends the focus on by itself (a field's validation moving the cashier to the
// next field to fill) ends the step there: the focus does not travel any further.
TEST(FocusProssimo, AFocusSentOnByTheLeaveStaysWhereItWasSent)
{
    // In each row the expected field is the one the handler chose. A step that carried on by
    // itself would end at 1 from field 0 and at 4 from field 3, so the last row is the one where
    // both agree and only the returned true is at stake.
    struct {
        int da, mandaA;
        int a;
    } const casi[] = {
        {0, 4, 4}, // past the next field
        {0, 3, 3}, // past the disabled one
        {3, 0, 0}, // back to the first
        {0, 1, 1}, // onto the next field itself
    };
    for (const auto &c : casi) {
        FinestraCampi f;
        QLineEdit *da = f.campi.at(c.da);
        QLineEdit *verso = f.campi.at(c.mandaA);
        // Runs inside the focus change that FocusProssimo causes. The test on prima keeps it from
        // firing again for the change it makes itself. Having da as context object ends the
        // connection when the row's window is destroyed; otherwise handlers with dead pointers
        // would pile up on qApp.
        QObject::connect(qApp, &QApplication::focusChanged, da, [da, verso](QWidget *prima, QWidget *) {
            if (prima == da)
                verso->setFocus(Qt::OtherFocusReason);
        });
        da->setFocus();
        ASSERT_EQ(f.conFuoco(), c.da);
        EXPECT_TRUE(FunVarie::FocusProssimo(1)) << c.da << " -> " << c.mandaA;
        EXPECT_EQ(f.conFuoco(), c.a) << c.da << " -> " << c.mandaA;
    }
}

// Two windows share one name, so the name alone finds the first registered and a piece of the
// caption picks between them. Names and captions are compared without regard to case. A caption
// that fits neither gives -1 even though the name is found.
TEST(FormCaricate, NamesCaptionsAndPositions)
{
    auto a = std::make_unique<QWidget>();
    auto b = std::make_unique<QWidget>();
    a->setObjectName(QStringLiteral("frmVendulDett"));
    a->setWindowTitle(QStringLiteral("Righe - Ditta Uno"));
    b->setObjectName(QStringLiteral("frmVendulDett"));
    b->setWindowTitle(QStringLiteral("Righe - Ditta Due"));
    Forms::Registra(a.get());
    Forms::Registra(b.get());
    EXPECT_TRUE(FunVarie::FormCaricata(QStringLiteral("FRMVENDULDETT")));
    EXPECT_FALSE(FunVarie::FormCaricata(QStringLiteral("frmInElab")));
    // Taken from the list and not assumed to be 0, because other forms may be registered already.
    const int primo = Forms::Elenco().indexOf(a.get());
    EXPECT_EQ(FunVarie::IndiceForm(QStringLiteral("frmvendULDETT")), primo);
    EXPECT_EQ(FunVarie::IndiceForm(QStringLiteral("frmVendulDett"), QStringLiteral("ditta due")),
              Forms::Elenco().indexOf(b.get()));
    EXPECT_EQ(FunVarie::IndiceForm(QStringLiteral("frmVendulDett"), QStringLiteral("Tre")), -1);
}

// The calls do not nest: one off ends two ons. The second on must not save the wait pointer as the
// one to restore, and an off with nothing to undo leaves the pointer alone.
TEST(Clessidra, TwiceOnThenOffRestoresTheFirstPointer)
{
    // A cross, not the usual arrow, so that a real restore can be told from a plain reset to the
    // arrow.
    Schermo::ImpostaPuntatoreMouse(Qt::CrossCursor);
    FunVarie::Clessidra(true);
    FunVarie::Clessidra(true);
    EXPECT_EQ(Schermo::PuntatoreMouse(), Qt::WaitCursor);
    FunVarie::Clessidra(false);
    EXPECT_EQ(Schermo::PuntatoreMouse(), Qt::CrossCursor);
    FunVarie::Clessidra(false);
    EXPECT_EQ(Schermo::PuntatoreMouse(), Qt::CrossCursor);
    Schermo::ImpostaPuntatoreMouse(Qt::ArrowCursor);
}

namespace {

// Q_PROPERTY and Q_INVOKABLE publish the value and the handler in Qt's meta-object, where code
// that holds just a QWidget can find them by name. Renaming either breaks that link without a
// compile error. Q_OBJECT in a .cpp also calls for the .moc include at the end.
class FinestraConAiuti : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int oiNoHelp MEMBER oiNoHelp)
public:
    int oiNoHelp = 0;
    QList<QList<int>> chiamate;
    // Noted during the call, since looking afterwards would not show whether the focus moved
    // before the handler ran or later.
    QWidget *fuocoAllaChiamata = nullptr;
    // The handler's name is the fields' object name, "txt", followed by _KeyUp; the index tells
    // the handler which of the fields is meant.
    Q_INVOKABLE void txt_KeyUp(int Index, int KeyCode, int Shift)
    {
        chiamate.append({Index, KeyCode, Shift});
        fuocoAllaChiamata = focusWidget();
    }
};

} // namespace

// Both fields are called "txt", so only the index 20 can single out the second. The focus starts
// on the other field, which proves that the call moves it. The key code 113 reaches the handler
// unchanged, with a Shift of 0.
TEST(TastoAiuto, FocusesTheFieldAndCallsItsKeyUpWithF2)
{
    FinestraConAiuti w;
    auto *t10 = new QLineEdit(&w);
    t10->setObjectName(QStringLiteral("txt"));
    Controlli::ImpostaIndice(t10, 10);
    auto *t20 = new QLineEdit(&w);
    t20->setObjectName(QStringLiteral("txt"));
    Controlli::ImpostaIndice(t20, 20);
    w.show();
    QApplication::setActiveWindow(&w);
    t10->setFocus();
    FunVarie::TastoAiuto(&w, 20, 113);
    ASSERT_EQ(w.chiamate.size(), 1);
    EXPECT_EQ(w.chiamate.at(0), (QList<int>{20, 113, 0}));
    EXPECT_EQ(w.fuocoAllaChiamata, t20);
}

// Three windows cover the three situations: a value of 1 hides the window and becomes 2, a value
// of 0 leaves window and value alone, and a window without the property is passed over.
TEST(NascondiAiuti, HidesOnlyVisibleWindowsWithAPositiveValue)
{
    FinestraConAiuti attiva, spenta;
    QWidget senzaValore;
    attiva.oiNoHelp = 1;
    // The list needs one common pointer type, which the compiler does not deduce from a mix of
    // derived and base pointers.
    for (QWidget *w : {static_cast<QWidget *>(&attiva), static_cast<QWidget *>(&spenta), &senzaValore}) {
        Forms::Registra(w);
        w->show();
    }
    FunVarie::NascondiAiuti();
    EXPECT_FALSE(attiva.isVisible());
    EXPECT_EQ(attiva.oiNoHelp, 2);
    EXPECT_TRUE(spenta.isVisible());
    EXPECT_EQ(spenta.oiNoHelp, 0);
    EXPECT_TRUE(senzaValore.isVisible());
}

// The steps build on each other: reg.txt, made by the first move, is the existing destination of
// the later ones. The result is 0 or a system error number, 2 for a missing source and 80 for a
// destination already there.
TEST(CopiaFile, MovesCopiesAndReportsFailureQuietly)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto scrivi = [&](const QString &nome, const QByteArray &dati) {
        QFile f(dir.filePath(nome));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(dati);
    };
    // The marker tells a file that cannot be opened from one that is empty.
    const auto leggi = [&](const QString &nome) {
        QFile f(dir.filePath(nome));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    };
    scrivi(QStringLiteral("invio.txt"), "scontrino");
    EXPECT_EQ(FunVarie::CopiaFile(nullptr, dir.filePath(QStringLiteral("invio.txt")), dir.filePath(QStringLiteral("reg.txt")),
                                  FunVarie::FOF_FILESONLY, 0, FunVarie::FO_MOVE),
              0);
    EXPECT_EQ(leggi(QStringLiteral("reg.txt")), QByteArray("scontrino"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("invio.txt"))));

    // Missing source, existing destination: nothing changes, the error number comes back.
    EXPECT_EQ(FunVarie::CopiaFile(nullptr, dir.filePath(QStringLiteral("manca.txt")), dir.filePath(QStringLiteral("x.txt")),
                                  FunVarie::FOF_FILESONLY, 0, FunVarie::FO_MOVE),
              2);
    scrivi(QStringLiteral("nuovo.txt"), "nuovo");
    EXPECT_EQ(FunVarie::CopiaFile(nullptr, dir.filePath(QStringLiteral("nuovo.txt")), dir.filePath(QStringLiteral("reg.txt")),
                                  FunVarie::FOF_FILESONLY, 0, FunVarie::FO_MOVE),
              80);
    EXPECT_EQ(leggi(QStringLiteral("reg.txt")), QByteArray("scontrino"));
    EXPECT_EQ(leggi(QStringLiteral("nuovo.txt")), QByteArray("nuovo"));
    // Without confirmation the destination is replaced; a copy keeps the source.
    EXPECT_EQ(FunVarie::CopiaFile(nullptr, dir.filePath(QStringLiteral("nuovo.txt")), dir.filePath(QStringLiteral("reg.txt")),
                                  FunVarie::FOF_NOCONFIRMATION, 0, FunVarie::FO_COPY),
              0);
    EXPECT_EQ(leggi(QStringLiteral("reg.txt")), QByteArray("nuovo"));
    EXPECT_EQ(leggi(QStringLiteral("nuovo.txt")), QByteArray("nuovo"));
    // Into a folder: the file keeps its name.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sotto")));
    // An existing folder is not a conflict: even with no flags the result is 0, not 80.
    EXPECT_EQ(FunVarie::CopiaFile(nullptr, dir.filePath(QStringLiteral("nuovo.txt")), dir.filePath(QStringLiteral("sotto")),
                                  0, 0, FunVarie::FO_MOVE),
              0);
    EXPECT_EQ(leggi(QStringLiteral("sotto/nuovo.txt")), QByteArray("nuovo"));
}

// A destination named by a link, leading nowhere or to a file outside: it is an existing
// destination; replacing it replaces the link itself, and nothing is written through it.
TEST(CopiaFile, ALinkDestinationIsReplacedNeverFollowed)
{
    for (const CollegamentiProva::Tipo tipo : CollegamentiProva::Tipi)
        for (const int operazione : {FunVarie::FO_COPY, FunVarie::FO_MOVE}) {
            SCOPED_TRACE(std::string(CollegamentiProva::Nome(tipo)) + (operazione == FunVarie::FO_COPY ? ", copia" : ", sposta"));
            QTemporaryDir dir;
            CollegamentiProva fuori;
            const QString origine = dir.filePath(QStringLiteral("invio.txt")), dest = dir.filePath(QStringLiteral("reg.txt"));
            {
                // The inner block closes the file, so its bytes are written out before the copy
                // reads them.
                QFile f(origine);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write("scontrino");
            }
            ASSERT_TRUE(fuori.Pianta(dest, tipo));
            // The link must count as existing even when it leads nowhere. A check that follows
            // links, as QFile::exists does, would call such a destination free. The refusal must
            // also leave the source in place, since the next call uses it again.
            EXPECT_EQ(FunVarie::CopiaFile(nullptr, origine, dest, FunVarie::FOF_FILESONLY, 0, operazione), 80);
            EXPECT_TRUE(fuori.AncoraCollegamento(dest, tipo));
            EXPECT_EQ(FunVarie::CopiaFile(nullptr, origine, dest, FunVarie::FOF_NOCONFIRMATION, 0, operazione), 0);
            // Looks at the name itself: a write through the link would give the right content here
            // too, and leave the link standing.
            EXPECT_FALSE(QFileInfo(dest).isSymLink());
            QFile f(dest);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_EQ(f.readAll(), QByteArray("scontrino"));
            EXPECT_EQ(QFileInfo::exists(origine), operazione == FunVarie::FO_COPY);
            EXPECT_TRUE(fuori.IntattoFuori());
        }
}

#include "funvarie_test.moc"

// Keys struck ahead by a fast cashier or a scanner, as real keys: the program runs on an X
// display of the test's own with a window manager (see SchermoX), started as a till starts it
// (the stand-in menu, the real start-up), and the keys are struck through the X server by
// xdotool, each going to the window the server gives the keyboard, a few milliseconds apart.
// The key script only watches (it waits for windows and fields and gives the cue for each
// burst); each case reads the receipt issued (the register's file, the day's totals) afterwards.
#include "CassaDemo.h"
#include "RigheVendita.h"
#include "support/SchermoX.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The articles of the register files in the send folder, in the order issued: "description |
// quantity", one list a file. The files are taken, as the register's link takes them.
QList<QStringList> RigheRegistrate(const NegozioDemo &negozio)
{
    QStringList nomi;
    for (QDirIterator it(negozio.Percorso(QStringLiteral("registratore/reg1")), {QStringLiteral("*.sco")}, QDir::Files);
         it.hasNext();)
        nomi << it.next();
    std::sort(nomi.begin(), nomi.end(), [](const QString &a, const QString &b) {
        return QFileInfo(a).lastModified() < QFileInfo(b).lastModified() ||
               (QFileInfo(a).lastModified() == QFileInfo(b).lastModified() && a < b);
    });
    QList<QStringList> file;
    for (const QString &nome : nomi) {
        QFile f(nome);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        QStringList righe;
        for (const QString &r : QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            const QStringList campi = r.split(u'\t');
            if (campi.value(0) == QLatin1String("00"))
                righe << campi.value(1) + QStringLiteral(" | ") + campi.value(2);
        }
        file << righe;
        f.close();
        f.remove();
    }
    return file;
}

// What the register's file says of an article's line: its description and quantity.
QString Registrata(const NegozioDemo &negozio, const QString &articolo, const QString &qta)
{
    const QStringList d = Righe(negozio, QStringLiteral("SELECT Descrizione FROM Articoli WHERE Articolo = '%1'").arg(articolo));
    return d.value(0) + QStringLiteral(" | ") + qta;
}

// Keys that type a line of the lines window: its code, Tab, its quantity, Tab, F10 (saved, on
// to a new line).
QStringList TastiRiga(const QString &articolo, const QString &qta)
{
    return SchermoX::Tasti(articolo) + QStringList{QStringLiteral("Tab")} + SchermoX::Tasti(qta) +
           QStringList{QStringLiteral("Tab"), QStringLiteral("F10")};
}

// What the test does at a cue of the script: strike keys (so many milliseconds apart), or
// something else (azione).
struct Raffica {
    QString segnale;
    int millisecondi;
    QStringList tasti;
    std::function<bool()> azione = {};
};

class TastieraVeraDemo : public CassaDemo {
protected:
    void SetUp() override
    {
        CassaDemo::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        schermo = std::make_unique<SchermoX>();
        ASSERT_TRUE(schermo->Errore().isEmpty()) << schermo->Errore().toStdString();
        negozio.SuSchermo(schermo->Display());
    }
    void TearDown() override
    {
        // The program goes before its display.
        negozio.Uccidi(menuAttivo);
        schermo.reset();
    }

    // The till with the script; at each of its cues the burst is struck. The script's report in
    // esito; a fatal failure when the program did not end as the script ends it.
    void Corri(const QString &copione, const QList<Raffica> &raffiche, QStringList &esito)
    {
        ASSERT_TRUE(Avvia(menuAttivo, QStringLiteral("limite 60\n") + copione));
        for (const Raffica &r : raffiche) {
            const bool battuti = negozio.Rispondi(menuAttivo, r.segnale, [&] {
                return r.azione ? r.azione() : schermo->Batti(r.millisecondi, r.tasti);
            });
            ASSERT_TRUE(battuti) << r.segnale.toStdString() << ": " << negozio.Esito().join(u'\n').toStdString();
        }
        ASSERT_NO_FATAL_FAILURE(Fine(menuAttivo, esito));
        ASSERT_EQ(esito.value(esito.size() - 1).toStdString(), "fatto") << esito.join(u'\n').toStdString();
    }

    // One receipt issued with the footer's F10 and the next receipt's first line struck behind
    // it, so many milliseconds a key.
    void EmettiEBatti(int ms);

    // The keys struck at 1 ms on a new receipt's first line, through F10 on the empty line;
    // the receipt paid in cash and issued: the register's lines of its one file.
    void RigheInUnaRaffica(const QStringList &tasti, const QString &contante, QStringList &righe)
    {
        const QString copione = AlleRighe + QStringLiteral("campo txt 20\n"
                                                           "segnale righe\n"
                                                           "attendi frmVendulPiede\n") +
                                PiedeContanti(contante) + ChiudiDallaTestata();
        QStringList esito;
        ASSERT_NO_FATAL_FAILURE(Corri(copione, {{QStringLiteral("righe"), 1, tasti}}, esito));
        const QList<QStringList> file = RigheRegistrate(negozio);
        ASSERT_EQ(file.size(), 1);
        righe = file.first();
    }

    QProcess menuAttivo;
    std::unique_ptr<SchermoX> schermo;
};

// The footer's F10 issues the receipt; the F10 and the code struck right behind it, at 20 ms a
// key and at 1 ms, are the next receipt's: F10 in its header opens its lines, and the code and
// quantity make its first line. Most of the keys are struck while the windows change hands.
TEST_P(TastieraVeraDemo, TheFootersF10ThenF10AndACodeMakeTheNextReceiptsLine)
{
    for (const int ms : {20, 1}) {
        SCOPED_TRACE(ms);
        ASSERT_NO_FATAL_FAILURE(EmettiEBatti(ms));
    }
}

void TastieraVeraDemo::EmettiEBatti(int ms)
{
    const QString copione = AlleRighe + Riga(QStringLiteral("CAS0001"), QStringLiteral("1")) + AlPiede +
                            PagaContanti() +
                            QStringLiteral("segnale emetti\n"
                                           "attendi frmVendulDett\n"
                                           "campo txt 60\n"
                                           "leggi frmVendulDett txt 20\n"
                                           "leggi frmVendulDett txt 30\n"
                                           "tasto F10\n"
                                           "campo txt 20\n"
                                           "segnale preso\n"
                                           "tasto F10\n") +
                            PiedeContanti(QStringLiteral("100")) + ChiudiDallaTestata();
    const QStringList tasti = QStringList{QStringLiteral("F10"), QStringLiteral("F10")} +
                              SchermoX::Tasti(QStringLiteral("LIB0002")) +
                              QStringList{QStringLiteral("Tab"), QStringLiteral("2"), QStringLiteral("Tab")};
    QStringList esito;
    // The first receipt's file, taken as the register's link takes it before the next F10.
    QList<QStringList> primo;
    const auto prendi = [&] {
        primo = RigheRegistrate(negozio);
        return true;
    };
    ASSERT_NO_FATAL_FAILURE(Corri(
        copione, {{QStringLiteral("emetti"), ms, tasti}, {QStringLiteral("preso"), 0, {}, prendi}}, esito));
    EXPECT_EQ(esito.mid(esito.indexOf(QStringLiteral("segnale=emetti")) + 1, 2),
              (QStringList{QStringLiteral("txt(20)=LIB0002"), QStringLiteral("txt(30)=2,00")}))
        << esito.join(u'\n').toStdString();
    const QList<QStringList> secondo = RigheRegistrate(negozio);
    EXPECT_EQ(primo, QList<QStringList>{{Registrata(negozio, QStringLiteral("CAS0001"), QStringLiteral("1,00"))}});
    EXPECT_EQ(secondo, QList<QStringList>{{Registrata(negozio, QStringLiteral("LIB0002"), QStringLiteral("2,00"))}});
}

// Keys struck as a window opens go into its fields, at 20 ms a key: the footer opened by F10 on
// the empty line (its allowance typed and left); the level rows of a
// sized line (Alt+L: size, colour, quantity; the script saves the row); its matrix (Alt+K: one piece in the first
// cell, F10 saves it). The receipt issued holds what the keys typed.
TEST_P(TastieraVeraDemo, KeysStruckAsAWindowOpensGoIntoIt)
{
    struct Caso {
        const char *nome;
        QString prima;      // the script's keys up to the cue
        QStringList tasti;  // the burst
        QString dopo;       // the script's after it, to the next receipt's header
        QStringList righe;  // the register's lines: article, quantity
        const char *abbuono;
    };
    const QString inizio = AlleRighe + Riga(QStringLiteral("CAS0001"), QStringLiteral("1"));
    const QString taglia = AlleRighe + QStringLiteral("campo txt 20\n"
                                                      "segnale tasti\n");
    const QString finePiede = QStringLiteral("attendi frmVendulTest\ncampo txt 10\n");
    const QStringList abb = SchermoX::Tasti(QStringLiteral("ABB0003")) + QStringList{QStringLiteral("Tab")};
    const Caso casi[] = {
        {"the footer", inizio + QStringLiteral("segnale tasti\n"),
         {QStringLiteral("F10"), QStringLiteral("7"), QStringLiteral("Tab")},
         QStringLiteral("attendi frmVendulPiede\n"
                        "vai OptFormaPag 0\n"
                        "leggi frmVendulPiede txt 20\n"
                        "tasto Spazio\n"
                        "tasto Tab 3\n"
                        "campo txt 50\n"
                        "testo 50\n"
                        "tasto Tab\n"
                        "tasto F10\n") +
             finePiede,
         {QStringLiteral("CAS0001"), QStringLiteral("1,00")},
         "7"},
        {"the level rows", taglia,
         abb + QStringList{QStringLiteral("alt+l"), QStringLiteral("L"), QStringLiteral("Tab"), QStringLiteral("B"),
                           QStringLiteral("I"), QStringLiteral("A"), QStringLiteral("Tab"), QStringLiteral("3"),
                           QStringLiteral("Tab")},
         QStringLiteral("attendi frmVendulDeLiv\n"
                        "campo txt 60\n"
                        "tasto Alt+S\n"
                        "tasto Alt+H\n"
                        "chiusa frmVendulDeLiv\n"
                        "campo txt 20\n"
                        "tasto F10\n"
                        "attendi frmVendulPiede\n") +
             PiedeContanti(QStringLiteral("100")),
         {QStringLiteral("ABB0003"), QStringLiteral("3,00")},
         "0"},
        {"the matrix", taglia,
         abb + QStringList{QStringLiteral("alt+k"), QStringLiteral("1"), QStringLiteral("Tab"), QStringLiteral("F10")},
         QStringLiteral("attendi frmGestLivelli\n"
                        "chiusa frmGestLivelli\n"
                        "campo txt 20\n"
                        "tasto F10\n"
                        "attendi frmVendulPiede\n") +
             PiedeContanti(QStringLiteral("100")),
         {QStringLiteral("ABB0003"), QStringLiteral("1,00")},
         "0"},
    };
    const QString totali = QStringLiteral("SELECT COALESCE(SUM(Numero), 0), COALESCE(SUM(ValAbb), 0) FROM VenduliniTot");
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        const QStringList prima = Righe(negozio, totali).value(0).split(u'|');
        QStringList esito;
        ASSERT_NO_FATAL_FAILURE(
            Corri(c.prima + c.dopo + ChiudiDallaTestata(), {{QStringLiteral("tasti"), 20, c.tasti}}, esito));
        const QList<QStringList> file = RigheRegistrate(negozio);
        ASSERT_EQ(file.size(), 1) << esito.join(u'\n').toStdString();
        EXPECT_EQ(file.first(), QStringList{Registrata(negozio, c.righe.at(0), c.righe.at(1))});
        // One receipt more, with the allowance typed.
        const QStringList dopo = Righe(negozio, totali).value(0).split(u'|');
        EXPECT_EQ(dopo.value(0).toDouble() - prima.value(0).toDouble(), 1);
        EXPECT_EQ(dopo.value(1).toDouble() - prima.value(1).toDouble(), QByteArray(c.abbuono).toDouble());
    }
}

// A scanner's twenty lines in one burst at 1 ms a key, "code Tab quantity Tab F10" each, then
// F10 on the empty line: the receipt issued has the twenty lines, whole and in their order.
TEST_P(TastieraVeraDemo, TwentyLinesAtAMillisecondAKeyComeInWholeAndInOrder)
{
    QStringList tasti;
    QStringList attese;
    // Plain articles: no announced promotion (CAS0008's box would stop the burst until it is
    // answered), no packs.
    int i = 0;
    for (int n = 1; n <= 21; ++n) {
        if (n == 8)
            continue;
        ++i;
        const QString articolo = QStringLiteral("CAS%1").arg(n, 4, 10, QLatin1Char('0'));
        tasti += TastiRiga(articolo, QString::number(i));
        attese << Registrata(negozio, articolo, QStringLiteral("%1,00").arg(i));
    }
    tasti << QStringLiteral("F10");
    QStringList righe;
    ASSERT_NO_FATAL_FAILURE(RigheInUnaRaffica(tasti, QStringLiteral("5000"), righe));
    EXPECT_EQ(righe.join(u'\n').toStdString(), attese.join(u'\n').toStdString());
}

// A step inside a step: the electrical article's save makes its fee line; the next line's keys,
// struck at 1 ms behind its F10, make the line after the fee line.
TEST_P(TastieraVeraDemo, ANestedStepsKeysComeAfterIt)
{
    const QStringList tasti = SchermoX::Tasti(QStringLiteral("ELE0001")) +
                              QStringList{QStringLiteral("Tab"), QStringLiteral("Tab"), QStringLiteral("F10")} +
                              TastiRiga(QStringLiteral("CAS0016"), QStringLiteral("2")) + QStringList{QStringLiteral("F10")};
    QStringList righe;
    ASSERT_NO_FATAL_FAILURE(RigheInUnaRaffica(tasti, QStringLiteral("1000"), righe));
    EXPECT_EQ(righe, (QStringList{Registrata(negozio, QStringLiteral("ELE0001"), QStringLiteral("1,00")),
                                         Registrata(negozio, QStringLiteral("RAEE0001"), QStringLiteral("1,00")),
                                         Registrata(negozio, QStringLiteral("CAS0016"), QStringLiteral("2,00"))}));
}

INSTANTIATE_TEST_SUITE_P(Backend, TastieraVeraDemo,
                         testing::Values(TestSupport::Backend::SQLite, TestSupport::Backend::PostgreSQL),
                         TestSupport::backendName);

} // namespace

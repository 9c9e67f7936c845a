// The demo's print templates: stored in the common database and loaded by the engine; and, as
// stored texts that anyone may edit, mutated at random and printed: no crash, no hang.
// The seed is fixed, so every run tries the same texts.
#include "common/DatiDemo.h"
#include "common/Schema.h"
#include "platform/stampa/Espressione.h"
#include "platform/dati/GestDb.h"
#include "platform/stampa/ModelloStampa.h"
#include "platform/stampa/OpzSta.h"
#include "platform/stampa/Stampa.h"
#include "platform/stampa/StaModuli.h"
#include "support/ProvaStampa.h"
#include "support/TestDb.h"

#include <QDeadlineTimer>
#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

namespace {

// The parameter is the database backend; each test of this suite runs once for each one.
class ModelliDemoDb : public testing::TestWithParam<TestSupport::Backend> {};

TEST_P(ModelliDemoDb, CaricatiDalDatabaseComune)
{
    TestDb::Database d(GetParam(), false);
    if (!d.Disponibile())
        GTEST_SKIP() << "no PostgreSQL test server";
    {
        // The tables must exist before the demo rows go in, so Applica comes before CaricaComune.
        QSqlDatabase c = d.Db().Connessione(d.Chiave());
        Schema::Applica(c, Schema::Archivio::Comune);
        DatiDemo::CaricaComune(c);
    }
    for (const DatiDemo::TestoModello &t : DatiDemo::TestiModelli()) {
        // A new engine for each template, so that the error count below belongs to this one alone.
        StaModuli m;
        m.MotoreDb(&d.Db());
        m.NomeDb(d.Chiave());
        // Type and model are passed in lower case on purpose: the lookup must find them whatever
        // their case.
        EXPECT_TRUE(m.CaricaModello(t.programma, t.tipo.toLower(), t.modello.toLower())) << t.modello.toStdString();
        EXPECT_EQ(m.NumErrori(), 0) << m.TestoErrore().toStdString();
        // Keeps a load that reports success but brings in next to nothing from passing.
        EXPECT_GE(m.Modello().sezioni.size(), 3u) << t.modello.toStdString();
    }
    StaModuli m;
    m.MotoreDb(&d.Db());
    m.NomeDb(d.Chiave());
    // The key names a print, a type and a model: a model of the other type is not found.
    EXPECT_FALSE(m.CaricaModello(QStringLiteral("VenduliniVendul"), QStringLiteral("M"), QStringLiteral("VEND01")));
    EXPECT_EQ(m.NumErrori(), 1);
    EXPECT_TRUE(m.TestoErrore().contains(QStringLiteral("Modello VEND01 riga 0: modello non trovato")));
    // A value with quotes is only a value.
    EXPECT_FALSE(m.CaricaModello(QStringLiteral("x' OR '1'='1"), QStringLiteral("L"), QStringLiteral("VEND01")));
}

// Width of a text in a font drawn at a resolution, in mm: its advance or its ink, whichever
// reaches further.
double LarghezzaMm(const QString &testo, const QFont &font, double dpi)
{
    // The single pixel is never drawn on. The image only carries a resolution, which the font
    // metrics take from it.
    QImage pagina(1, 1, QImage::Format_RGB32);
    // An inch is 0.0254 m, so 96 dpi becomes 3779.5 dots a metre, rounded to 3780.
    const int dpm = static_cast<int>(std::lround(dpi / 0.0254));
    pagina.setDotsPerMeterX(dpm);
    pagina.setDotsPerMeterY(dpm);
    const QFontMetricsF m(font, &pagina);
    // Pixels over dpi are inches, and 25.4 turns them into mm: 48 pixels at 96 dpi are 12.7 mm.
    // The ink can pass the advance, as with a slanted last letter.
    return std::max(m.horizontalAdvance(testo), m.boundingRect(testo).right()) / dpi * 25.4;
}

// Every text and field of the demo's page templates has a box of its own, and every text the
// template itself writes (a label, the words of an expression) fits its box at every
// resolution it is drawn at: the preview from 50 to 180 per cent, the printers, the PDF.
// (A text without a box gets the width measured at one resolution, and another cuts it.)
TEST_P(ModelliDemoDb, OgniTestoStaNelSuoRiquadro)
{
    TestDb::Database d(GetParam(), false);
    if (!d.Disponibile())
        GTEST_SKIP() << "no PostgreSQL test server";
    QHash<QString, QFont> personali; // the shop's fonts, by the key a style names them with
    {
        QSqlDatabase c = d.Db().Connessione(d.Chiave());
        Schema::Applica(c, Schema::Archivio::Comune);
        DatiDemo::CaricaComune(c);
        QSqlQuery q(c);
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT Progressivo, Nome, Size, Bold FROM StaLasFontPers")));
        while (q.next()) {
            QFont f(q.value(1).toString());
            f.setPointSizeF(q.value(2).toDouble());
            f.setBold(q.value(3).toString().toUpper() == u"S");
            // The number is padded to two digits, so 7 gives "ffpers-§-07". The key is kept in
            // lower case because the lookup further down lowers the style's name first.
            personali.insert(QStringLiteral("ffpers-§-%1").arg(q.value(0).toInt(), 2, 10, QLatin1Char('0')), f);
        }
    }
    const double risoluzioni[] = {96 * 0.5, 72, 96, 120, 144, 96 * 1.8, 300, 600, 1200};
    const QRegularExpression parole(QStringLiteral("\"([^\"]*)\"")); // "" is a text too
    // Counts the measurements, so that the test cannot pass by finding no text to measure.
    int misurati = 0;
    for (const DatiDemo::TestoModello &t : DatiDemo::TestiModelli()) {
        if (t.tipo != u"L")
            continue;
        // Only parses the text, without the database. The errors must be ruled out first, as a
        // line that was not understood might otherwise escape the measuring.
        const ModelloStampa m = AnalizzaModello(t.testo);
        ASSERT_TRUE(m.errori.isEmpty()) << m.errori.join(u'\n').toStdString();
        for (const SezioneModello &s : m.sezioni)
            for (const ElementoModello &e : s.elementi) {
                if (e.tipo != ElementoModello::Tipo::Testo && e.tipo != ElementoModello::Tipo::Campo)
                    continue;
                SCOPED_TRACE(t.modello.toStdString() + " riga " + std::to_string(e.riga));
                EXPECT_TRUE(e.haL) << e.contenuto.toStdString();
                // Unstyled texts and fields take the job's styles for labels and fields.
                const QString nome = !e.stile.isEmpty() ? e.stile
                                     : e.tipo == ElementoModello::Tipo::Testo ? QStringLiteral("CorpoLab")
                                                                               : QStringLiteral("CorpoCampo");
                // May be null when the template does not define the style; the default font then
                // stays.
                const StileModello *stile = m.Stile(nome);
                QFont font = Stampa::FontPredefinito();
                if (stile && !stile->fontPers.isEmpty()) {
                    // Stops here because value() would quietly return a default QFont for a
                    // missing key, and the widths would be those of the wrong font.
                    ASSERT_TRUE(personali.contains(stile->fontPers.toLower())) << stile->fontPers.toStdString();
                    font = personali.value(stile->fontPers.toLower());
                } else if (stile) {
                    font = QFont(stile->famiglia);
                    font.setPointSizeF(stile->punti);
                    font.setBold(stile->grassetto);
                    font.setItalic(stile->corsivo);
                }
                // A label prints its whole content, so that is measured. For a field only the
                // quoted words are known beforehand; the values it will show come from the data,
                // and the template cannot vouch for their width.
                QStringList testi;
                if (e.tipo == ElementoModello::Tipo::Testo)
                    testi << e.contenuto;
                for (auto i = parole.globalMatch(e.contenuto); i.hasNext();)
                    testi << i.next().captured(1);
                for (const QString &testo : std::as_const(testi))
                    for (const double dpi : risoluzioni) {
                        EXPECT_LE(LarghezzaMm(testo, font, dpi), e.l)
                            << "\"" << testo.toStdString() << "\" a " << dpi << " dpi";
                        ++misurati;
                    }
            }
    }
    EXPECT_GT(misurati, 100);
}

INSTANTIATE_TEST_SUITE_P(Backends, ModelliDemoDb, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

// Makes 1 to 12 edits, each on the result of the one before, so damage can pile up in one place.
// All choices draw from the caller's generator: adding or reordering a draw changes every text
// that follows, even with the same seed.
QString muta(std::mt19937 &gen, const QString &testo)
{
    static const QString pezzi[] = {
        QStringLiteral("["), QStringLiteral("]"), QStringLiteral("\""), QStringLiteral(":"), QStringLiteral("="),
        QStringLiteral("("), QStringLiteral(")"), QStringLiteral(","), QStringLiteral("\n"), QStringLiteral(" acapo"),
        QStringLiteral(" l=0"), QStringLiteral(" l=1"), QStringLiteral(" y=400"), QStringLiteral(" h=999"),
        QStringLiteral(" x=99999"), QStringLiteral("-"), QStringLiteral("Se("), QStringLiteral("Formato("),
        QStringLiteral(" & "), QStringLiteral(" Mod 0"), QStringLiteral("/0"), QStringLiteral("NumPag"),
        QStringLiteral("\n[corpo 20]\n"), QStringLiteral("\n[piede 10]\n"), QStringLiteral("\n[testata 0]\n"),
        QStringLiteral("immagine x=0 : ../../etc/passwd\n"), QStringLiteral("var V : = V & V & V\n"),
        QStringLiteral("stile X = FFPers-§-99\n"), QString(QChar(0)), QStringLiteral("é€\U0001F600"),
        QString(300, u'W'), QStringLiteral("((((((((((((((((((((")};
    QString t = testo;
    std::uniform_int_distribution<int> quante(1, 12);
    const int n = quante(gen);
    for (int i = 0; i < n; ++i) {
        // The upper end is included, so an insertion can fall after the last character and an
        // emptied text still gives a valid range, 0 to 0.
        std::uniform_int_distribution<qsizetype> dove(0, t.size());
        const qsizetype p = dove(gen);
        switch (std::uniform_int_distribution<int>(0, 4)(gen)) {
        case 0:
            t.insert(p, pezzi[std::uniform_int_distribution<size_t>(0, std::size(pezzi) - 1)(gen)]);
            break;
        case 1:
            t.remove(p, std::uniform_int_distribution<int>(1, 20)(gen));
            break;
        case 2: { // a line repeated
            // The piece copied starts at the line break before the line and stops short of the one
            // after it, so that whole lines repeat. In "x\nab\ncd" with p = 3, a is 1 and b is 4;
            // "\nab" goes in at 4 and gives "x\nab\nab\ncd". The first and last lines lack one of
            // the two breaks and are left alone.
            const qsizetype a = t.lastIndexOf(u'\n', p > 0 ? p - 1 : 0);
            const qsizetype b = t.indexOf(u'\n', p);
            if (a >= 0 && b > a)
                t.insert(b, t.mid(a, b - a).repeated(std::uniform_int_distribution<int>(1, 30)(gen)));
            break;
        }
        case 3:
            // p can equal the length, where there is no character to replace. The range leaves out
            // NUL and stays far below the surrogates.
            if (p < t.size())
                t[p] = QChar(char16_t(std::uniform_int_distribution<int>(1, 0x2FF)(gen)));
            break;
        default: // a number made big
            // Up to 25 nines go well past a 64-bit integer, which holds 19 digits at most.
            t.insert(p, QStringLiteral("9").repeated(std::uniform_int_distribution<int>(1, 25)(gen)));
            break;
        }
    }
    return t;
}

// Damaged templates go through the whole print, not just the parser. What must hold for each is
// that the document completes, the print state returns to 0 and the error count stays within its
// limit; template errors themselves are expected.
TEST(ModelliDemo, MutatiACasoNonBloccanoIlMotore)
{
    std::mt19937 gen(20261215);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkdir(QStringLiteral("immagini"));
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    logo.save(dir.filePath(QStringLiteral("immagini/logo.png")));
    const QList<DatiDemo::TestoModello> modelli = DatiDemo::TestiModelli();
    // Looked at before each round, so a slow machine does fewer than 240 instead of running on.
    // The minimum at the end keeps such a run from passing with hardly anything printed.
    const QDeadlineTimer limite(120'000);
    int stampati = 0;
    for (int giro = 0; giro < 240 && !limite.hasExpired(); ++giro) {
        const DatiDemo::TestoModello &base = modelli[giro % modelli.size()];
        const QString testo = muta(gen, base.testo);
        // A new bench for each round, so that one broken template cannot affect the next.
        BancoStampa b;
        b.opz.DestinazioneSet(3);
        b.opz.FisFileNameSet(dir.filePath(QStringLiteral("out%1.txt").arg(giro)));
        b.opz.FisColonneSet(80);
        b.opz.FisRigheSet(24);
        ChiamanteProva &chiamante = b.chiamante;
        StaModuli &motore = *b.motore;
        // The description grows with the round, from 1 to 20 copies of 15 characters, so up to
        // 300, to press on wrapping and page breaks. The numbers are given as text, one of them
        // with a decimal comma.
        chiamante.valori = {{QStringLiteral("c_rigcodart"), QStringLiteral("ART001")},
                            {QStringLiteral("c_rigdesart"), QStringLiteral("Maglia di lana ").repeated(giro % 20 + 1)},
                            {QStringLiteral("c_rigqta"), QStringLiteral("2")},
                            {QStringLiteral("c_rigprz"), QStringLiteral("12,5")},
                            {QStringLiteral("c_prztot"), QStringLiteral("25")},
                            {QStringLiteral("t_totpagare"), QStringLiteral("25")},
                            {QStringLiteral("t_cliragsoc"), QStringLiteral("Rossi")},
                            {QStringLiteral("fqua"), QStringLiteral("#,##0.###")}};
        motore.DirImmagini(dir.filePath(QStringLiteral("immagini")));
        // The result is ignored on purpose: most of the interest lies in printing after a load
        // that found errors.
        motore.CaricaTesto(testo, base.tipo, base.modello);
        QList<QPair<int, QString>> righe;
        for (int i = 0; i < 6; ++i)
            righe << qMakePair(i % 3 == 2 ? 22 : 20, QString());
        EXPECT_TRUE(chiamante.Documento(righe, 200)) << testo.left(2000).toStdString();
        b.stampa->Termina();
        EXPECT_EQ(chiamante.oiStaAtt(), 0);
        // A template with faults on many lines must not make the list of errors grow without end.
        EXPECT_LE(motore.NumErrori(), StaModuli::ErroriMassimi);
        ++stampati;
    }
    EXPECT_GE(stampati, 40);
}

// Strings symbols together at random, so most results are not well formed. The rule tested is that
// Valuta either gives a value within the size limit or fails with a reason, never a silent
// failure.
TEST(ModelliDemo, EspressioniCasualiDannoValoreOErrore)
{
    std::mt19937 gen(151226);
    static const QString simboli[] = {
        QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("2.5"), QStringLiteral("\"a\""), QStringLiteral("\"1,5\""),
        QStringLiteral("NumPag"), QStringLiteral("C_Manca"), QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("*"),
        QStringLiteral("/"), QStringLiteral(" Mod "), QStringLiteral("&"), QStringLiteral("="), QStringLiteral("<>"),
        QStringLiteral("<"), QStringLiteral(">="), QStringLiteral(" And "), QStringLiteral(" Or "), QStringLiteral(" Not "),
        QStringLiteral("("), QStringLiteral(")"), QStringLiteral(","), QStringLiteral("Se("), QStringLiteral("Formato("),
        QStringLiteral("Doppio("), QStringLiteral("Ignota("), QStringLiteral("\""), QStringLiteral("99999999999999999999"),
        QStringLiteral(" "), QStringLiteral("é"), QStringLiteral("$")};
    ChiamanteProva chiamante;
    // One evaluator serves all 20000 rounds, so a failed expression must leave nothing behind that
    // upsets the next.
    Espressione e(&chiamante);
    int valori = 0, errori = 0;
    for (int giro = 0; giro < 20000; ++giro) {
        QString t;
        // Every tenth round may reach 400 symbols, enough for deep nesting and long chains; the
        // others stop at 25, where a valid expression is more likely.
        const int n = std::uniform_int_distribution<int>(1, giro % 10 == 0 ? 400 : 25)(gen);
        for (int i = 0; i < n; ++i)
            t += simboli[std::uniform_int_distribution<size_t>(0, std::size(simboli) - 1)(gen)];
        QVariant r;
        QString perche;
        if (e.Valuta(t, r, &perche)) {
            ++valori;
            EXPECT_LE(ValutaEspr::ATesto(r).size(), Espressione::TestoMassimo);
        } else {
            ++errori;
            EXPECT_FALSE(perche.isEmpty()) << t.toStdString();
        }
    }
    // Both outcomes must turn up often enough; if every text failed, the checks on values would
    // never have run.
    EXPECT_GT(valori, 100);
    EXPECT_GT(errori, 100);
}

} // namespace

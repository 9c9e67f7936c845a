// The template parser and the engine's page layout, on fixed-width pages (exact columns and
// rows) and on proportional pages painted to PNG.
#include "support/ProvaStampa.h"
#include "platform/stampa/ModelloStampa.h"
#include "platform/stampa/OpzSta.h"
#include "platform/stampa/Stampa.h"
#include "platform/stampa/StaModuli.h"
#include "platform/testo/Cp1252.h"
#include "platform/stampa/FontPers.h"
#include "platform/stampa/InterfacciaAnteprima.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One template text and what the parser must make of it. The sections are compared on failing rows
// too: an error in a section's header leaves no new section, while one in a line below it leaves
// the section in the model.
struct CasoParser {
    const char *testo;
    int sezioni;      // sections read
    int rigaErrore;   // 0: no error; else the line of the first error
    // Matched as a part of the first message, so the wording around it may vary. Not looked at
    // when rigaErrore is 0.
    const char *errore;
};

// Lines count from 1. The format is part of a section's identity: [corpo 20] twice is a duplicate,
// but [corpo 20] beside [corpo 20 : TOT] is two sections. The last row shows that keywords and
// attribute names may be in capitals and that the alignment may be written without its equals
// sign.
const CasoParser casiParser[] = {
    {"[testata 0 1]\ntesto x=1 y=0 : Ciao\n[corpo 20]\ncampo x=1 l=10 al=d : C_Nome\n[piede 10 11]\n", 3, 0, ""},
    {"# solo commento\n\n   \n", 0, 0, ""},
    {"testo : fuori\n", 0, 1, "fuori da una sezione"},
    {"[corpo]\n", 0, 1, "senza codice"},
    {"[corpo 20\n", 0, 1, "manca \"]\""},
    {"[sezione 20]\n", 0, 1, "tipo di sezione sconosciuto"},
    {"[corpo 99999]\n", 0, 1, "codice di sezione non valido"},
    {"[corpo 20]\n[corpo 20]\n", 1, 2, "sezione doppia"},
    {"[corpo 20]\n[corpo 20 : TOT]\n", 2, 0, ""},
    {"[corpo 20]\ncampo x=-1 : A\n", 1, 2, "misura non valida per x"},
    {"[corpo 20]\ncampo x=abc : A\n", 1, 2, "misura non valida"},
    {"[corpo 20]\ncampo colore=3 : A\n", 1, 2, "attributo non valido"},
    {"[corpo 20]\ncampo x=1 : = 1 +\n", 1, 2, "espressione errata"},
    {"[corpo 20]\ncampo x=1 : due parole\n", 1, 2, "nome di campo non valido"},
    {"[corpo 20]\ntesto x=\"1 : A\n", 1, 2, "testo senza chiusura"},
    {"[corpo 20]\nimmagine x=1\n", 1, 2, "immagine senza file"},
    {"[corpo 20]\nvar : 3\n", 1, 2, "var senza nome"},
    {"[corpo 20]\nstampa x=1\n", 1, 2, "istruzione sconosciuta"},
    {"stile A = \"DejaVu Sans\" 12 grassetto corsivo\nstile B = FFPers-§-02\n", 0, 0, ""},
    {"stile A = \"DejaVu Sans\"\n", 0, 1, "stile senza grandezza"},
    {"stile A = \"DejaVu Sans\" 12 sottile\n", 0, 1, "stile: parola sconosciuta"},
    {"[corpo 20]\nCAMPO X=1 L=2 ALD ACAPO FMT=\"#,##0.00\" : c_X\n", 1, 0, ""},
};

TEST(ModelloStampa, TestiInSezioniOErroreConRiga)
{
    for (const CasoParser &c : casiParser) {
        // The table holds UTF-8 text (the § of a font name), so it must not be converted as
        // Latin-1.
        const ModelloStampa m = AnalizzaModello(QString::fromUtf8(c.testo));
        EXPECT_EQ(static_cast<int>(m.sezioni.size()), c.sezioni) << c.testo;
        if (c.rigaErrore == 0) {
            EXPECT_TRUE(m.errori.isEmpty()) << c.testo << " -> " << m.errori.join(u'|').toStdString();
        } else {
            // An assertion that stops the test, because first() on an empty list is not allowed.
            ASSERT_FALSE(m.errori.isEmpty()) << c.testo;
            // The two lists run side by side: the first wrong line belongs to the first message.
            EXPECT_EQ(m.righeErrate.first(), c.rigaErrore) << c.testo;
            EXPECT_TRUE(m.errori.first().contains(QString::fromUtf8(c.errore))) << m.errori.first().toStdString();
        }
    }
}

TEST(ModelloStampa, AttributiLetti)
{
    // The x of the first field has a decimal comma, 10,5, and must be read as 10.5. The section
    // has two codes and a format, so that the searches at the end can try each part.
    const ModelloStampa m = AnalizzaModello(QStringLiteral(
        "stile Titolo = \"DejaVu Sans\" 14 grassetto\n"
        "[corpo 20 21 : Tot]\n"
        "campo x=10,5 y=2 l=30 h=5 al=c fmt=\"#,##0.00\" stile=Titolo acapo : C_Prezzo\n"
        "campo x=1 : = \"a\" & NumPag\n"
        "var Totale : 12\n"));
    ASSERT_EQ(m.sezioni.size(), 1u);
    // This and the element below are references into the model, valid only while m lives and its
    // lists don't change.
    const SezioneModello &s = m.sezioni[0];
    EXPECT_EQ(s.codici, (QList<int>{20, 21}));
    EXPECT_EQ(s.formato, QStringLiteral("Tot"));
    ASSERT_EQ(s.elementi.size(), 3u);
    const ElementoModello &e = s.elementi[0];
    EXPECT_DOUBLE_EQ(e.x, 10.5);
    EXPECT_DOUBLE_EQ(e.l, 30);
    EXPECT_TRUE(e.haH && e.aCapo);
    EXPECT_EQ(e.allineamento, QChar(u'c'));
    EXPECT_EQ(e.formato, QStringLiteral("#,##0.00"));
    EXPECT_EQ(e.contenuto, QStringLiteral("C_Prezzo"));
    EXPECT_TRUE(s.elementi[1].espressione != nullptr);
    EXPECT_EQ(s.elementi[2].nome, QStringLiteral("Totale"));
    // Style names are found without regard to case: the template writes Titolo, the searches
    // TITOLO and titolo.
    ASSERT_NE(m.Stile(QStringLiteral("TITOLO")), nullptr);
    EXPECT_TRUE(m.Stile(QStringLiteral("titolo"))->grassetto);
    // Compares addresses: the section found must be the model's own object, reached through its
    // second code and with the format in other capitals. Code 22 is not in the list, so the next
    // search gives null.
    EXPECT_EQ(m.Sezione(SezioneModello::Tipo::Corpo, 21, QStringLiteral("TOT")), &s);
    EXPECT_EQ(m.Sezione(SezioneModello::Tipo::Corpo, 22, QString()), nullptr);
}

// A fixed-width print of 30 columns and 12 rows to a file of the test's folder.
class MotoreFisso : public testing::Test, public BancoStampa {
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so nothing is printed to a path
        // that doesn't exist.
        ASSERT_TRUE(cartella.isValid());
        // Destination 3 is the fixed-width text file; the tests further down use 1 for the preview
        // and 2 for the records file.
        opz.DestinazioneSet(3);
        opz.FisFileNameSet(cartella.filePath(QStringLiteral("fisso.txt")));
        opz.FisColonneSet(30);
        opz.FisRigheSet(12);
        // The keys are in lower case while the templates write C_Nome or N_Prezzo: the tests rely
        // on field names being matched whatever their case. The price is text with a decimal
        // comma.
        chiamante.valori = {{QStringLiteral("c_nome"), QStringLiteral("Maglia")},
                            {QStringLiteral("n_prezzo"), QStringLiteral("1234,5")},
                            {QStringLiteral("c_des"), QStringLiteral("uno due tre quattro cinque sei")}};
    }

    // The pages of the file, each as its rows.
    QList<QStringList> pagine()
    {
        // A file that can't be opened gives no pages, so a caller that expects a number of pages
        // fails there and never indexes an empty list.
        QFile f(opz.FisFileName());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QString t = Cp1252::Decodifica(f.readAll());
        QList<QStringList> out;
        // A form feed closes a page, so a file ending with one leaves an empty last piece:
        // "A\fB\f" splits into A, B and an empty text, which is dropped.
        QStringList p = t.split(u'\f');
        if (!p.isEmpty() && p.last().isEmpty())
            p.removeLast();
        for (const QString &pag : p) {
            // Only the empty piece after the last line end is dropped. Blank rows inside the page
            // stay, so an index in the list is the row number on the page, from 0.
            QStringList righe = pag.split(QStringLiteral("\r\n"));
            if (!righe.isEmpty() && righe.last().isEmpty())
                righe.removeLast();
            out << righe;
        }
        return out;
    }

    // Prints one document with the given template and returns the pages of the file. Each pair is
    // a section code and a format, where an empty format means none.
    QList<QStringList> stampa1(const QString &modello, const QList<QPair<int, QString>> &righe)
    {
        motore->CaricaTesto(modello, QStringLiteral("M"), QStringLiteral("PROVA"));
        EXPECT_TRUE(chiamante.Documento(righe));
        // The print must be closed before the file is read back, and only then must the caller's
        // count of active prints be 0 again.
        stampa->Termina();
        EXPECT_EQ(chiamante.oiStaAtt(), 0);
        return pagine();
    }

    // Deleted with its content when the fixture goes. gtest builds a new fixture for each test, so
    // no test finds another's file.
    QTemporaryDir cartella;
};

TEST_F(MotoreFisso, PosizioniAllineamentiEFormati)
{
    // Alignment works inside the field, x to x + l. "Pag. 01" has 7 characters and ends at column
    // 30, so it starts at 23; "Maglia" centred in 10 columns from 10 starts at 12; "1.234,50" ends
    // at 18 + 12 = 30 and starts at 22.
    const auto p = stampa1(QStringLiteral("[testata 0 1]\n"
                                          "testo x=0 y=0 : TESTA\n"
                                          "campo x=20 y=0 l=10 al=d : = \"Pag. \" & Formato(NumPag, \"00\")\n"
                                          "[corpo 20]\n"
                                          "campo x=0 l=10 : C_Nome\n"
                                          "campo x=10 l=10 al=c : C_Nome\n"
                                          "campo x=18 l=12 al=d fmt=FMon : N_Prezzo\n"
                                          "[piede 10]\n"
                                          "campo x=0 y=0 l=30 al=d : = \"Tot \" & Doppio(N_Prezzo)\n"),
                           {{20, QString()}});
    ASSERT_EQ(p.size(), 1);
    const QStringList &r = p[0];
    // The page is filled down to its footer, which stands on the last of the 12 rows, with blank
    // rows between.
    ASSERT_EQ(r.size(), 12) << r.join(u'|').toStdString();
    EXPECT_EQ(r[0], QStringLiteral("TESTA                  Pag. 01"));
    EXPECT_EQ(r[1], QStringLiteral("Maglia      Maglia    1.234,50"));
    // Doppio gets 1234,5 as a number and gives 2469, printed without a format.
    EXPECT_EQ(r[11], QStringLiteral("                      Tot 2469"));
    EXPECT_EQ(motore->NumErrori(), 0) << motore->TestoErrore().toStdString();
}

// A number is never cut: on a fixed-width page one wider than its field takes the columns it
// needs, away from the side it is aligned to (but not past the section's left edge), on one
// line; a text that reads as a number likewise; any other text is still cut to its field.
TEST_F(MotoreFisso, NumeroMaiTagliato)
{
    chiamante.valori.insert(QStringLiteral("c_num"), QStringLiteral("98765"));
    chiamante.valori.insert(QStringLiteral("c_cifre"), QStringLiteral("-1.234,567"));
    // The price ends at column 12 + 6 = 18 and needs 8 columns, so it starts at 10, before its
    // field. C_Num is left-aligned and grows to the right instead, from 19 to 24. C_Cifre would
    // have to start at column -7 and is held at 0.
    const auto p = stampa1(QStringLiteral("[corpo 20]\n"
                                          "campo x=0 l=4 : C_Nome\n"
                                          "campo x=12 l=6 al=d fmt=FMon : N_Prezzo\n"
                                          "campo x=19 l=3 : C_Num\n"
                                          "[corpo 21]\n"
                                          "campo x=0 l=3 al=d acapo : C_Cifre\n"),
                           {{20, QString()}, {21, QString()}});
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(p[0].value(0), QStringLiteral("Magl      1.234,50 98765"));
    EXPECT_EQ(p[0].value(1), QStringLiteral("-1.234,567"));
    // Despite acapo the number is not broken onto a second line. value() gives an empty text also
    // when the page has no such row.
    EXPECT_EQ(p[0].value(2), QString());
    EXPECT_EQ(motore->NumErrori(), 0) << motore->TestoErrore().toStdString();
}

TEST(SembraNumero, Casi)
{
    // Spaces around the text, one leading sign and a final percent sign are accepted, but at least
    // one digit is needed: "-" and "%" alone are not numbers. A sign between digits, as in "10+5",
    // makes it plain text.
    const std::pair<const char *, bool> casi[] = {
        {"1.234,567", true}, {"-3,5", true}, {"+12", true}, {",5", true}, {" 28.365,00 ", true}, {"5%", true},
        {"8001234000028", true}, {"10+5", false}, {"Pag. 001", false}, {"", false}, {"-", false}, {"1,5 kg", false},
        {"ABC1", false}, {"%", false}};
    for (const auto &[testo, numero] : casi)
        EXPECT_EQ(StaModuli::SembraNumero(QString::fromUtf8(testo)), numero) << testo;
}

TEST_F(MotoreFisso, ACapoParoleSpezzateELarghezzaZero)
{
    chiamante.valori.insert(QStringLiteral("c_lunga"), QStringLiteral("abcdefghijklmnop xy"));
    // In 8 columns "uno due" fits, while "tre quattro" needs 11 and is broken at the space. A word
    // longer than its field is split by characters: 16 letters in 6 columns give 6, 6 and 4, and
    // "xy" goes below because "mnop xy" needs 7. The field with l=0 draws nothing, so columns 20
    // and 21 stay blank.
    const auto p = stampa1(QStringLiteral("[corpo 20]\n"
                                          "campo x=0 l=8 acapo : C_Des\n"
                                          "campo x=10 l=6 acapo : C_Lunga\n"
                                          "campo x=20 l=0 : C_Nome\n"
                                          "campo x=22 l=4 : C_Nome\n"),
                           {{20, QString()}});
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(p[0].mid(0, 5), (QStringList{QStringLiteral("uno due   abcdef      Magl"), QStringLiteral("tre       ghijkl"),
                                           QStringLiteral("quattro   mnop"), QStringLiteral("cinque    xy"),
                                           QStringLiteral("sei")}));
}

TEST_F(MotoreFisso, ContinuazioneFasciaDelPiedeEScostamenti)
{
    // 12 rows: header 1 row, footers 2 rows (the tallest), so the body holds rows 1 to 9.
    motore->ScriviPar(QStringLiteral("ColSinistro"), 12, 2);
    // With 0 here the header stays on row 0, while the 2 of ColSinistro moves every line two
    // columns to the right.
    motore->ScriviPar(QStringLiteral("RigheAlto"), 12, 0);
    // Codes 0 and 1 are the headers of the first page and of the following ones; 11 is the footer
    // of a page that continues and 10 that of the last page.
    const QString modello = QStringLiteral("[testata 0]\ntesto x=0 : PRIMA\n"
                                           "[testata 1]\ntesto x=0 : SEGUITO\n"
                                           "[corpo 20]\ncampo x=0 : = \"riga \" & C_Nome\n"
                                           "[corpo 21]\ncampo x=0 l=6 acapo : C_Des\n"
                                           "[piede 11]\ntesto x=0 y=1 : continua\n"
                                           "[piede 10]\ntesto x=0 : fine\n");
    QList<QPair<int, QString>> righe;
    for (int i = 0; i < 7; ++i)
        righe << qMakePair(20, QString());
    righe << qMakePair(21, QString()); // six lines: two fit on the first page
    // The seven single rows fill rows 1 to 7, leaving 8 and 9 for the wrapped text. It breaks
    // between two of its lines and goes on under the second page's header, without starting again.
    const auto p = stampa1(modello, righe);
    ASSERT_EQ(p.size(), 2);
    EXPECT_EQ(p[0][0], QStringLiteral("  PRIMA"));
    EXPECT_EQ(p[0][7], QStringLiteral("  riga Maglia"));
    EXPECT_EQ(p[0][8], QStringLiteral("  uno"));
    EXPECT_EQ(p[0][9], QStringLiteral("  due"));
    EXPECT_EQ(p[0][11], QStringLiteral("  continua"));
    EXPECT_EQ(p[1][0], QStringLiteral("  SEGUITO"));
    // "quattro" has 7 letters in a field of 6, so its last letter takes a line of its own.
    EXPECT_EQ(p[1].mid(1, 4), (QStringList{QStringLiteral("  tre"), QStringLiteral("  quattr"), QStringLiteral("  o"),
                                           QStringLiteral("  cinque")}));
    // The footer band is two rows high on each page, even where the footer used has one line. This
    // one, with y=0, is therefore on row 10 and not on the last row, 11.
    EXPECT_EQ(p[1][10], QStringLiteral("  fine"));
}

TEST_F(MotoreFisso, FormatoDiRigaSezioneMancanteEVariabili)
{
    // "tot" finds the TOT section whatever the case. ALTRO has no section of its own and falls
    // back to the plain [corpo 20], as does an empty format. Code 33 has no section at all: it
    // prints nothing and counts as no error.
    const auto p = stampa1(QStringLiteral("[corpo 20]\ntesto x=0 : semplice\n"
                                          "[corpo 20 : TOT]\nvar Conta : = NumDoc * 10\ncampo x=0 : = \"totale \" & Conta\n"),
                           {{20, QStringLiteral("tot")}, {20, QStringLiteral("ALTRO")}, {20, QString()}, {33, QString()}});
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(p[0].mid(0, 3), (QStringList{QStringLiteral("totale 10"), QStringLiteral("semplice"),
                                           QStringLiteral("semplice")}));
    // The variable in the template saw NumDoc as 1, hence "totale 10"; once the document is over
    // the counter stands at 2.
    EXPECT_EQ(motore->VarUtente().Elemento(QStringLiteral("numdoc")).toInt(), 2);
    EXPECT_EQ(motore->NumErrori(), 0) << motore->TestoErrore().toStdString();
}

TEST_F(MotoreFisso, CampoInErroreVuotoEContatoUnaVolta)
{
    // Two fields fail on each of three rows, but the error count is 2, not 6: one for each faulty
    // template line. A failed field leaves its columns blank and the rest of the section is still
    // drawn, so "ok" stays at column 20.
    const auto p = stampa1(QStringLiteral("[corpo 20]\ncampo x=0 : C_Manca\ncampo x=10 : = 1 / 0\ntesto x=20 : ok\n"),
                           {{20, QString()}, {20, QString()}, {20, QString()}});
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(p[0].mid(0, 3), QStringList(3, QStringLiteral("                    ok")));
    EXPECT_EQ(motore->NumErrori(), 2);
    EXPECT_TRUE(motore->TestoErrore().contains(QStringLiteral("Modello PROVA riga 2: Nome campo \"C_Manca\" errato")));
    EXPECT_TRUE(motore->TestoErrore().contains(QStringLiteral("Modello PROVA riga 3: Divisione per zero")));
}

TEST_F(MotoreFisso, SezioneCheUnaPaginaVuotaNonContieneVieneTagliata)
{
    QString lunga;
    // Each word is as wide as the field, 6 columns, so every word makes one line, 40 in all.
    for (int i = 0; i < 40; ++i)
        lunga += QStringLiteral("parola ");
    chiamante.valori.insert(QStringLiteral("c_lunga"), lunga);
    // Without header and footer the body has all 12 rows: 12 + 12 + 12 + 4 lines. The fourth page
    // then has 8 rows free, too few for the section of 20.
    const auto p = stampa1(QStringLiteral("[corpo 20]\ncampo x=0 y=0 l=6 acapo : C_Lunga\n[corpo 21]\ncampo x=0 y=0 h=20 : C_Nome\n"),
                           {{20, QString()}, {21, QString()}});
    // 12 rows a page: the 40 lines go over four pages; the section 21, 20 rows high, goes to a
    // fifth page, which cannot hold it either: it is cut there.
    EXPECT_EQ(p.size(), 5);
    EXPECT_TRUE(motore->TestoErrore().contains(QStringLiteral("tagliata")));
}

TEST_F(MotoreFisso, ImmaginiSoloDallaCartellaImmagini)
{
    QDir(cartella.path()).mkdir(QStringLiteral("img"));
    // The same picture is saved inside and outside the picture folder. Both files exist, so a
    // refusal can only come from where the file is.
    QImage img(4, 4, QImage::Format_RGB32);
    img.fill(Qt::black);
    ASSERT_TRUE(img.save(cartella.filePath(QStringLiteral("fuori.png"))));
    ASSERT_TRUE(img.save(cartella.filePath(QStringLiteral("img/logo.png"))));
    motore->DirImmagini(cartella.filePath(QStringLiteral("img")));
    stampa1(QStringLiteral("[corpo 20]\nimmagine x=0 l=2 h=1 : logo.png\nimmagine x=0 l=2 h=1 : ../fuori.png\n"
                           "immagine x=0 l=2 h=1 : ") +
                cartella.filePath(QStringLiteral("fuori.png")) + u'\n',
            {{20, QString()}});
    // One error for the path that climbs out with ../ and one for the absolute path; logo.png,
    // inside the folder, gives none.
    EXPECT_EQ(motore->NumErrori(), 2) << motore->TestoErrore().toStdString();
    EXPECT_TRUE(motore->TestoErrore().contains(QStringLiteral("riga 3: immagine ../fuori.png non trovata")));
}

TEST_F(MotoreFisso, ModelloMancanteNonStampaNulla)
{
    // An empty text stands for a template that isn't there. The pages returned are ignored, since
    // the check is on the file itself.
    stampa1(QString(), {{20, QString()}});
    // Nothing was drawn: no page, no file.
    EXPECT_FALSE(QFile::exists(opz.FisFileName()));
}


// The box of the dark pixels of an area of the image (in millimetres at the given dpi).
QRectF scuri(const QImage &img, const QRectF &areaMm, double dpi)
{
    // Pixels per millimetre: 288 / 25.4 is about 11.34. The same factor turns the result back into
    // millimetres.
    const double k = dpi / 25.4;
    // Cut to the image, so that pixel() is never asked for a point outside it.
    const QRect a = QRectF(areaMm.x() * k, areaMm.y() * k, areaMm.width() * k, areaMm.height() * k).toRect() & img.rect();
    // The box starts inside out, so the first dark pixel sets all four sides; x1 still at -1
    // afterwards means that none was found.
    int x0 = INT_MAX, y0 = INT_MAX, x1 = -1, y1 = -1;
    for (int y = a.top(); y <= a.bottom(); ++y)
        for (int x = a.left(); x <= a.right(); ++x)
            if (qGray(img.pixel(x, y)) < 128) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    // Callers must tell this null box from a real one, as its sides all read 0.
    if (x1 < 0)
        return QRectF();
    // Measured from the corner of the whole image, not of the area searched. The + 1 counts the
    // last dark pixel as a whole, so right() and bottom() are its outer edges.
    return QRectF(x0 / k, y0 / k, (x1 - x0 + 1) / k, (y1 - y0 + 1) / k);
}

// A preview that keeps the pages it is given and asks at once for the next.
class AnteprimaRaccolta : public InterfacciaAnteprima {
public:
    void Mostra() override {}
    void ogStampaSet(Stampa *s) override { mS = s; }
    Stampa *ogStampa() const override { return mS; }
    void DisegnaPagina(const QImage &i) override { pagine << i; }
    void AbilitaComandi() override {}
    void SistImgFrecce() override {}
    void ScriviMessaggio(const QString &t) override { messaggio = t; }
    // Returns at once, so the print runs to its end without a user; the count tells how many pages
    // waited for a go-ahead.
    void Continua() override { ++attese; }
    QList<QImage> pagine;
    QString messaggio;
    int attese = 0;

private:
    Stampa *mS = nullptr;
};

// The pictures go where a developer can open them: $VENDULINI_PNG_DIR, else the temporary folder.
void salva(const QImage &img, const QString &nome)
{
    // A variable that is set but empty counts as not set.
    const QString dir = qEnvironmentVariableIsEmpty("VENDULINI_PNG_DIR") ? QDir::tempPath()
                                                                         : qEnvironmentVariable("VENDULINI_PNG_DIR");
    img.save(QDir(dir).filePath(nome));
}

TEST_F(MotoreFisso, PagineGraficheInMillimetri)
{
    AnteprimaRaccolta vista;
    opz.DestinazioneSet(1);
    // The factor multiplies 96 dots per inch: 3 * 96 = 288, the value used below to turn pixels
    // into millimetres.
    opz.FattSet(3); // 288 dpi
    stampa->FormAnteprimaSet(&vista);
    stampa->MargineSinSet(10);
    stampa->MargineAltSet(10);
    stampa->MargineBasSet(10);
    // The style for fields that name none, such as C_Nome below; the template loaded further on
    // defines it.
    stampa->StileCampi(QStringLiteral("CorpoCampo"));
    FontPers titolo;
    titolo.Font = QFont(QStringLiteral("DejaVu Sans"));
    titolo.Font.setPointSizeF(20);
    titolo.Font.setBold(true);
    // The template's line for Titolo refers to this font by the same name, § included.
    stampa->FontAdd(QStringLiteral("FFPers-§-02"), titolo);
    // These add to the print's own margins: 10 + 5 = 15 mm on the left and 10 + 2 = 12 mm at the
    // top. The positions checked below are the template's plus these.
    motore->ScriviPar(QStringLiteral("MargineSinistro"), 12, 5.0f);
    motore->ScriviPar(QStringLiteral("MargineAlto"), 12, 2.0f);
    chiamante.valori.insert(QStringLiteral("t_totale"), QStringLiteral("1234,5"));
    motore->CaricaTesto(QStringLiteral("stile Titolo = FFPers-§-02\n"
                                       "stile CorpoCampo = \"DejaVu Sans\" 10\n"
                                       "stile Piccolo = \"DejaVu Sans\" 8 corsivo\n"
                                       "[testata 0 1]\n"
                                       "testo x=10 y=0 stile=Titolo : Vendulino\n"
                                       "campo x=145 y=10 l=40 al=d : = \"Pag. \" & Formato(NumPag, \"000\")\n"
                                       "linea x=0 y=16 l=185 h=0\n"
                                       "[corpo 20]\n"
                                       "campo x=10 l=30 : C_Nome\n"
                                       "campo x=42 l=90 acapo : C_Des\n"
                                       "campo x=145 l=40 al=d fmt=FMon : N_Prezzo\n"
                                       "[piede 10 11]\n"
                                       "linea x=0 y=0 l=185 h=0.5\n"
                                       "testo x=10 y=2 stile=Piccolo : Totale\n"
                                       "campo x=135 y=2 l=50 al=c fmt=FMon : T_Totale\n"),
                        QStringLiteral("L"), QStringLiteral("GRAFICO"));
    QList<QPair<int, QString>> righe;
    // Enough rows to need more than one page, so that the wait between pages and the footer of a
    // page that continues are both exercised.
    for (int i = 0; i < 90; ++i)
        righe << qMakePair(20, QString());
    ASSERT_TRUE(chiamante.Documento(righe));
    stampa->Termina();
    EXPECT_EQ(chiamante.oiStaAtt(), 0);
    EXPECT_EQ(motore->NumErrori(), 0) << motore->TestoErrore().toStdString();
    // Stops the test here, because the first page is indexed below.
    ASSERT_GE(vista.pagine.size(), 2);
    EXPECT_EQ(vista.attese, vista.pagine.size() - 1); // every page but the last waits
    EXPECT_EQ(vista.messaggio, QStringLiteral("Stampa Terminata"));
    for (int i = 0; i < vista.pagine.size(); ++i)
        salva(vista.pagine[i], QStringLiteral("vendulini-motore-%1.png").arg(i + 1));
    const QImage &p1 = vista.pagine[0];
    const double dpi = 288;
    EXPECT_NEAR(p1.width(), 210 / 25.4 * dpi, 2);
    // The printable area starts at 10 + 5 mm from the left and 10 + 2 from the top.
    const QRectF titoloBox = scuri(p1, QRectF(20, 8, 60, 12), dpi);
    EXPECT_NEAR(titoloBox.left(), 25, 1.2);
    EXPECT_NEAR(titoloBox.top(), 12, 2);
    // The area ends at 26 mm, above the header's rule at 12 + 16 = 28 mm, which would otherwise
    // stretch the box to its whole width.
    const QRectF pag = scuri(p1, QRectF(140, 20, 60, 6), dpi);
    EXPECT_NEAR(pag.right(), 15 + 185, 1.2); // right-aligned to x + l
    // Starts below that rule, so the box holds only text of the body's first column.
    const QRectF riga = scuri(p1, QRectF(20, 30, 20, 6), dpi);
    EXPECT_NEAR(riga.left(), 25, 1.2);
    // The title's style is larger than the body's.
    EXPECT_GT(titoloBox.height(), 1.3 * pag.height());
    const QRectF prezzo = scuri(p1, QRectF(150, 30, 51, 6), dpi);
    EXPECT_NEAR(prezzo.right(), 200, 1.2);
    // The footer band: its line (alone between 120 and 140 mm) at the band's top, above the
    // bottom margin (297 - 10); the body ends above it.
    const QRectF piede = scuri(p1, QRectF(120, 200, 20, 97), dpi);
    ASSERT_FALSE(piede.isNull());
    EXPECT_LT(piede.bottom(), 287);
    EXPECT_GT(piede.top(), 275);
    // The strip of the C_Nome column: its lowest dark pixel down to 280 mm is compared with the
    // top of the footer.
    const QRectF corpoBasso = scuri(p1, QRectF(20, 200, 20, 80), dpi);
    EXPECT_LT(corpoBasso.bottom(), piede.top());
}

// On a page in millimetres a number wider than its field is drawn whole in a smaller font inside
// its field, at every resolution; one too wide even at half its size grows out of its field
// away from its alignment. The text stays whole in a records file too.
TEST_F(MotoreFisso, NumeroPiuPiccoloNelSuoCampo)
{
    chiamante.valori.insert(QStringLiteral("c_cifre"), QStringLiteral("1.234.567,89"));
    chiamante.valori.insert(QStringLiteral("c_enorme"), QStringLiteral("123.456.789.012.345,67"));
    chiamante.valori.insert(QStringLiteral("c_corto"), QStringLiteral("4,50"));
    // The fields end at 58, 118 and 162 mm. The first holds a number that fits, as the measure of
    // normal size; the second needs a smaller font; the third is too long even for that.
    const QString modello = QStringLiteral("stile CorpoCampo = \"DejaVu Sans\" 10\n"
                                           "[corpo 20]\n"
                                           "campo x=40 l=18 al=d : C_Corto\n"
                                           "campo x=100 l=18 al=d : C_Cifre\n"
                                           "campo x=150 l=12 al=d : C_Enorme\n");
    for (const float fatt : {0.5f, 1.0f, 3.0f}) {
        SCOPED_TRACE(fatt);
        // A new bench for each resolution, hiding the fixture's own, so no font or measure is
        // carried from one round to the next.
        BancoStampa b;
        AnteprimaRaccolta vista;
        b.opz.DestinazioneSet(1);
        b.opz.FattSet(fatt);
        b.stampa->FormAnteprimaSet(&vista);
        // With both margins at 0, the millimetres of the template are those of the page.
        b.stampa->MargineSinSet(0);
        b.stampa->MargineAltSet(0);
        b.stampa->StileCampi(QStringLiteral("CorpoCampo"));
        b.chiamante.valori = chiamante.valori;
        b.motore->CaricaTesto(modello, QStringLiteral("L"), QStringLiteral("PROVA"));
        ASSERT_TRUE(b.chiamante.Documento({{20, QString()}}));
        b.stampa->Termina();
        ASSERT_EQ(vista.pagine.size(), 1);
        const double dpi = 96.0 * fatt;
        // One pixel in millimetres plus 0.3 for the shape of the figures: about 0.83 at 48 dpi and
        // 0.39 at 288.
        const double tolleranza = 25.4 / dpi + 0.3;
        const QRectF corto = scuri(vista.pagine[0], QRectF(35, 0, 25, 15), dpi);
        // The area begins 20 mm to the left of the field, so a number that grew out of it would be
        // seen and fail the check on its left edge.
        const QRectF cifre = scuri(vista.pagine[0], QRectF(80, 0, 40, 15), dpi);
        const QRectF enorme = scuri(vista.pagine[0], QRectF(120, 0, 45, 15), dpi);
        // A null box would read 0 on each side and could pass some of the comparisons below.
        ASSERT_FALSE(corto.isNull() || cifre.isNull() || enorme.isNull());
        EXPECT_NEAR(cifre.right(), 118, tolleranza);
        EXPECT_GE(cifre.left(), 100 - tolleranza);
        // Lower figures show that the font was made smaller, not that characters were dropped.
        EXPECT_LT(cifre.height(), corto.height());
        // Beyond half its size: whole, right-aligned, wider than its field (at half the preview's
        // size such small figures are too faint to measure).
        if (fatt >= 1) {
            EXPECT_NEAR(enorme.right(), 162, tolleranza);
            EXPECT_LT(enorme.left(), 150);
        }
        // The smaller figures stand on the same baseline as the others.
        EXPECT_NEAR(cifre.bottom(), corto.bottom(), tolleranza + 0.2);
    }
    // A records file takes the text whole.
    BancoStampa b;
    b.opz.DestinazioneSet(2);
    b.opz.FileNameSet(cartella.filePath(QStringLiteral("record.txt")));
    b.chiamante.valori = chiamante.valori;
    b.motore->CaricaTesto(modello, QStringLiteral("L"), QStringLiteral("PROVA"));
    ASSERT_TRUE(b.chiamante.Documento({{20, QString()}}));
    b.stampa->Termina();
    QFile f(b.opz.FileName());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Only the first record is compared. Each field is in quotes, with tabs between them, and a
    // record ends with CR LF.
    EXPECT_EQ(QString::fromLatin1(f.readAll()).section(QStringLiteral("\r\n"), 0, 0),
              QStringLiteral("\"4,50\"\t\"1.234.567,89\"\t\"123.456.789.012.345,67\""));
}

TEST(MotoreProporzionale, StileDiUnNuovoModelloMisuratoColSuoFont)
{
    // The same style name in the next template loaded, with a font twice as big: the field is
    // cut to its width by the new font.
    QTemporaryDir cartella;
    ASSERT_TRUE(cartella.isValid());
    BancoStampa b;
    b.opz.DestinazioneSet(2);
    b.opz.FileNameSet(cartella.filePath(QStringLiteral("record.txt")));
    b.chiamante.valori = {{QStringLiteral("c_des"), QStringLiteral("abcdefghijklmnopqrstuvwxyz")}};
    // Only the font size changes between templates; the style name, the field and its 20 mm stay
    // the same, so a different cut can only come from the font.
    const auto modello = [](int punti) {
        return QStringLiteral("stile S = \"DejaVu Sans\" %1\n[corpo 20]\ncampo x=0 l=20 stile=S : C_Des\n").arg(punti);
    };
    // Riga needs these flags, but the test doesn't read them afterwards.
    bool altro = false, stop = false, terzo = false, piena = false;
    // Riga is called directly, with a new template loaded while the print stays open, so the three
    // records go to one file. The return to 8 points shows that nothing measured at 16 is kept.
    for (const int punti : {8, 16, 8}) {
        b.motore->CaricaTesto(modello(punti), QStringLiteral("L"), QStringLiteral("PROVA"));
        b.motore->Riga(20, altro, stop, terzo, piena);
    }
    b.stampa->Termina();
    QFile f(b.opz.FileName());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList righe = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(righe.size(), 3);
    // Each record has one field, so taking off the first and last characters removes its quotes.
    const QString piccolo = righe[0].mid(1).chopped(1), grande = righe[1].mid(1).chopped(1);
    // Without a few letters left, the check that the short text begins the long one would prove
    // little, as any text starts with an empty one.
    EXPECT_GT(grande.size(), 2);
    EXPECT_LT(grande.size(), piccolo.size());
    // The cut takes letters from the end only, so the text in the larger font is the beginning of
    // the other.
    EXPECT_TRUE(piccolo.startsWith(grande));
    EXPECT_EQ(righe[2], righe[0]);
}

} // namespace

// The PDF the receipt print job names by itself: its folder from the settings, its name with or
// without a pattern, cleaned placeholder values, a free name when one is taken, and a PDF that
// cannot be made printing nothing, not even on paper.
#include "AmbienteLavoro.h"

#include "platform/stampa/Stampanti.h"
#include "support/CollegamentiProva.h"
#include "support/CupsProva.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <unistd.h>

namespace {

// Runs the receipt print job with the PDF naming left to it, and compares three results: the path
// the job stores in `opz`, the file on disk and the messages `Avvia` returns. A test writes the
// ini text and sets the fields of `lavoro` first, because the job works from them when `Avvia`
// runs. `Nome` then gives the path chosen and `EPdf` looks at the file. `LavoroCups` builds on the
// same fixture and adds a print scheduler, to see what does or does not reach a printer.
class LavoroPdf : public AmbienteLavoro {
protected:
    void SetUp() override
    {
        AmbienteLavoro::SetUp();
        // A skip in the base `SetUp` only leaves that function, so this one has to stop by itself.
        if (IsSkipped())
            return;
        // Destination 0 together with `obPdfAutom` leads to the PDF; `OnThePreviewNoNameIsMade`
        // changes only the destination.
        opz.DestinazioneSet(0);
        lavoro->obPdfAutom = true;
        // The start of the default name: with the test's date and minute it gives
        // Vend202403051407.pdf.
        lavoro->osPdfNomeIni = QStringLiteral("Vend");
    }
    // The job leaves the full path it chose in this option, even when the PDF then cannot be made;
    // on the preview it stays empty.
    QString Nome() const { return opz.LeggiOpz(QStringLiteral("PdfNomeFile")).toString(); }
    QString Percorso(const QString &relativo) const { return QDir(cartella.path()).filePath(relativo); }
    bool EPdf(const QString &file) const
    {
        // A missing, unreadable or shorter file gives false too. Only the signature is compared,
        // not the rest of the document.
        QFile f(file);
        return f.open(QIODevice::ReadOnly) && f.read(5) == "%PDF-";
    }
};

QString Voce(const QString &nome, const QString &motivo)
{
    // `nome` is the full path the job tried. The tests trim the message received before comparing
    // it with this.
    return QStringLiteral("Errore n°75 : Impossibile creare il file Pdf: ") + nome + QStringLiteral(" (") + motivo +
           QStringLiteral(") in AvviaStampa di StFat");
}

} // namespace

TEST_P(LavoroPdf, ANameTakenGetsTheNextFreeSuffix)
{
    // The folder has to exist beforehand: the job reports a missing one instead of creating it, as
    // `FolderForms` shows.
    QDir().mkpath(Percorso(QStringLiteral("pdf")));
    ScriviIni(QStringLiteral("[VENPROVA]\nDirPdf=pdf\n"));
    const QString primo = Percorso(QStringLiteral("pdf/Vend202403051407.pdf"));
    const QStringList attesi = {primo, Percorso(QStringLiteral("pdf/Vend202403051407_2.pdf")),
                                Percorso(QStringLiteral("pdf/Vend202403051407_3.pdf"))};
    // The files stay in place between rounds, so each run finds one more name taken: the first
    // gets the plain name, the second _2, the third _3.
    for (const QString &atteso : attesi) {
        EXPECT_EQ(Avvia(), QStringList{});
        EXPECT_EQ(Nome(), atteso);
        EXPECT_TRUE(EPdf(atteso)) << atteso.toStdString();
        EXPECT_TRUE(lavoro->obStampaCompleta());
    }
    // Exactly three files: no run wrote over an earlier PDF or left another file beside it.
    EXPECT_EQ(QDir(Percorso(QStringLiteral("pdf"))).entryList(QDir::Files).size(), 3);
    EXPECT_EQ(opz.LeggiOpz(QStringLiteral("PdfAutomImpPar")).toList().value(0).toString(), gsFileIni);
    EXPECT_EQ(giStaAtt, 0);
}

// A link in the PDF folder under the receipt's name (pdf/Vend….pdf → outside), leading nowhere
// or to a file outside: the name is taken, the receipt's PDF goes under the next one, and
// nothing is written through the link.
TEST_P(LavoroPdf, ALinkUnderTheNameIsPassedBy)
{
    QDir().mkpath(Percorso(QStringLiteral("pdf")));
    ScriviIni(QStringLiteral("[VENPROVA]\nDirPdf=pdf\n"));
    for (const CollegamentiProva::Tipo tipo : CollegamentiProva::Tipi) {
        SCOPED_TRACE(CollegamentiProva::Nome(tipo));
        // Made anew in each round, so every kind of link has its own target outside.
        CollegamentiProva fuori;
        const QString collegato = Percorso(QStringLiteral("pdf/Vend202403051407.pdf"));
        const QString atteso = Percorso(QStringLiteral("pdf/Vend202403051407_2.pdf"));
        ASSERT_TRUE(fuori.Pianta(collegato, tipo));
        EXPECT_EQ(Avvia(), QStringList{});
        EXPECT_EQ(Nome(), atteso);
        EXPECT_TRUE(EPdf(atteso));
        EXPECT_TRUE(lavoro->obStampaCompleta());
        EXPECT_TRUE(fuori.AncoraCollegamento(collegato, tipo));
        EXPECT_TRUE(fuori.IntattoFuori());
        EXPECT_EQ(giStaAtt, 0);
        // This removes the link, not what it points to. If either name stayed, the next round
        // would not find _2 as its first free name.
        QFile::remove(collegato);
        QFile::remove(atteso);
    }
}

TEST_P(LavoroPdf, FolderForms)
{
    struct Caso {
        const char *ini;
        const char *ini2;     // the second ini file's text, or nullptr
        const char *nome;     // expected, "@" standing for the test's folder
        bool creabile;
    };
    // A relative DirPdf is joined to DriveDb when there is one, even if it starts with a
    // backslash, and otherwise to the test's folder. DirPdf wins over DirCarica, and without
    // either the PDF goes to the DriveDb folder or the test's own. In the last row the folder is
    // relative to the second ini file, hence due/pdf2. The /srv/pdf row needs that folder to be
    // absent from the machine.
    const Caso casi[] = {
        {"[VENPROVA]\nDirPdf=C:\\Pdf\n", nullptr, "C:\\Pdf\\Vend202403051407.pdf", false},
        {"[VENPROVA]\nDirPdf=\\\\server\\pdf\n", nullptr, "\\\\server\\pdf\\Vend202403051407.pdf", false},
        {"[VENPROVA]\nDirPdf=/srv/pdf\n", nullptr, "/srv/pdf/Vend202403051407.pdf", false},
        {"[Base]\nDriveDb=drive\nDirPdf=Pdf\n", nullptr, "@/drive/Pdf/Vend202403051407.pdf", true},
        {"[Base]\nDriveDb=drive\nDirPdf=\\Pdf\n", nullptr, "@/drive/Pdf/Vend202403051407.pdf", true},
        {"[Base]\nDriveDb=drive\n", nullptr, "@/drive/Vend202403051407.pdf", true},
        {"", nullptr, "@/Vend202403051407.pdf", true},
        {"[Base]\nDirCarica=carica\n", nullptr, "@/carica/Vend202403051407.pdf", true},
        {"[Base]\nDirPdf=pdfbase\nDirCarica=carica\n", nullptr, "@/pdfbase/Vend202403051407.pdf", true},
        {"[Base]\nDirPdf=@/assoluta\n", nullptr, "@/assoluta/Vend202403051407.pdf", true},
        {"", "[VENPROVA]\nDirPdf=pdf2\n", "@/due/pdf2/Vend202403051407.pdf", true},
    };
    const QString radice = cartella.path();
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.ini);
        // With the test's folder at /tmp/x, "@/drive/Pdf/…" is expected as /tmp/x/drive/Pdf/….
        const QString atteso = QString::fromLatin1(c.nome).replace(u'@', radice);
        ScriviIni(QString::fromLatin1(c.ini).replace(u'@', radice));
        if (c.ini2) {
            QDir().mkpath(Percorso(QStringLiteral("due")));
            gsFileIni2 = Percorso(QStringLiteral("due/qorwin2.ini"));
            // The file is closed at the end of this block, so its text is on disk before `Avvia`
            // runs.
            QFile f(gsFileIni2);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.ini2);
        } else {
            // The path is a global: without this a row could still see the second ini file of
            // another one.
            gsFileIni2.clear();
        }
        // Only for rows meant to succeed; the others need the folder to be missing.
        if (c.creabile)
            QDir().mkpath(QFileInfo(atteso).absolutePath());
        // Two rows expect the same drive/Pdf path; with the first one's PDF still there, the
        // second would get _2.
        QFile::remove(atteso);
        const QStringList testi = Avvia();
        EXPECT_EQ(Nome(), atteso);
        if (c.creabile) {
            EXPECT_EQ(testi, QStringList{});
            EXPECT_TRUE(EPdf(atteso));
        } else {
            ASSERT_EQ(testi.size(), 1);
            // A path starting with a slash is a valid form whose folder is missing; the drive
            // letter and the \\server forms are refused for their form.
            EXPECT_EQ(testi[0].trimmed(), Voce(atteso, atteso.startsWith(u'/') ? QStringLiteral("cartella inesistente")
                                                                                : QStringLiteral("percorso in forma Windows")));
            EXPECT_FALSE(lavoro->obStampaCompleta());
        }
        EXPECT_EQ(giStaAtt, 0);
    }
}

TEST_P(LavoroPdf, PatternsAndTheirPlaceholders)
{
    struct Caso {
        const char *clie;
        const char *modello;
        const char *bianco;  // StClieInBianco
        const char *campi;   // CampiStAggDec
        const char *nome;
    };
    // A name between § signs is a value of the job, and with ç in front a field of the customer.
    // So "§CodCli§_§Data§" with code 01-02-123 gives 01-02-123_05032024.pdf, and the code
    // 01/02:00*2? loses four characters and gives 0102002.pdf.
    const Caso casi[] = {
        {"01-02-123", "§CodCli§_§Data§", "N", "", "01-02-123_05032024.pdf"},
        {"", "§DataLong§ - §DataAbb§ - §DataRov§§Ora§", "N", "", "05 marzo 2024 - 05 mar 2024 - 202403051407.pdf"},
        // Values lose what a file name may not hold; the second customer field stays as written.
        {"0102002", "§çDescrizione§_§çD.CodFisc§", "N", "", "RossiVerdi AB_§çD.CodFisc§.pdf"},
        {"0102002", "§ç D.CodFisc §", "N", "", "RSSMRA80A01H501U.pdf"},
        {"01/02:00*2?", "§CodCli§", "N", "", "0102002.pdf"},
        // The counter-sales customer is read unless it is printed blank; an empty code never.
        {"0102001", "C§çLocalita§", "N", "", "CTorino.pdf"},
        {"0102001", "C§çLocalita§", "S", "", "C.pdf"},
        {"01-02-001", "C§çLocalita§", "S", "", "C.pdf"}, // the form the footer hands
        {"0102002", "C§çLocalita§", "S", "", "CMilano.pdf"},
        {"", "C§çLocalita§", "N", "", "C.pdf"},
        // The extra items of the customer query, whatever the comma.
        {"0102002", "§çLocAgg§", "N", "PianoConti.Localita AS LocAgg", "Milano.pdf"},
        {"0102002", "§çLocAgg§", "N", ",PianoConti.Localita AS LocAgg", "Milano.pdf"},
        {"0102002", "§çLocAgg§", "N", "  ,PianoConti.Localita AS LocAgg  ", "Milano.pdf"},
        // A made name is never hidden; one the values leave empty is the default name.
        {"", "../../x_§Data§", "N", "", "x_05032024.pdf"},
        {"", "§CodCli§", "N", "", "Vend202403051407.pdf"},
        {"..", "§CodCli§", "N", "", "Vend202403051407.pdf"},
    };
    ScriviIni(QStringLiteral("[Base]\nDirPdf=") + cartella.path() + QStringLiteral("\n"));
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.modello);
        // Both settings are written for every row, empty ones too, so that nothing stays from the
        // row before.
        Personale(QStringLiteral("StClieInBianco"), QString::fromLatin1(c.bianco));
        Personale(QStringLiteral("CampiStAggDec"), QString::fromLatin1(c.campi));
        lavoro->osClie = QString::fromLatin1(c.clie);
        // The pattern needs UTF-8: § and ç take two bytes each in it and would be misread as
        // Latin-1.
        lavoro->osPdfNomeDoc = QString::fromUtf8(c.modello);
        const QString atteso = Percorso(QString::fromUtf8(c.nome));
        // Several rows end in the same name, such as Milano.pdf three times; a file left behind
        // would turn the next into Milano_2.pdf.
        QFile::remove(atteso);
        EXPECT_EQ(Avvia(), QStringList{});
        EXPECT_EQ(Nome(), atteso);
        EXPECT_TRUE(EPdf(atteso));
    }
}

TEST_P(LavoroPdf, TheNameShownWhenAsked)
{
    ScriviIni(QStringLiteral("[Base]\nDirPdf=") + cartella.path() + QStringLiteral("\n"));
    // The lower-case letter is enough to turn the message on.
    lavoro->osPdfNomeMostra = QStringLiteral("s");
    const QString atteso = Percorso(QStringLiteral("Vend202403051407.pdf"));
    EXPECT_EQ(Avvia(), QStringList{QStringLiteral("Stampo su file: ") + atteso});
    EXPECT_TRUE(EPdf(atteso));
}

TEST_P(LavoroPdf, OnThePreviewNoNameIsMade)
{
    ScriviIni(QStringLiteral("[Base]\nDirPdf=") + cartella.path() + QStringLiteral("\n"));
    // `obPdfAutom` is still true from `SetUp`, so it is the destination alone that keeps the PDF
    // from being made.
    opz.DestinazioneSet(1);
    EXPECT_EQ(Avvia(), QStringList{});
    EXPECT_TRUE(Nome().isEmpty());
    EXPECT_EQ(diario.pagineAnteprima, 1);
    EXPECT_TRUE(QDir(cartella.path()).entryList({QStringLiteral("*.pdf")}, QDir::Files).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Basi, LavoroPdf, testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

// On the throwaway scheduler: a receipt reaches the printer; a PDF that cannot be made sends
// nothing to it.
class LavoroCups : public LavoroPdf {
protected:
    // One scheduler serves the whole suite. The object is kept even when the scheduler is not
    // available, because `SetUp` asks it for the reason to skip.
    static void SetUpTestSuite()
    {
        sCups = new CupsProva;
        if (sCups->Disponibile()) {
            sCups->AggiungiCoda(QStringLiteral("Banco"));
            sCups->Predefinita(QStringLiteral("Banco"));
        }
    }
    static void TearDownTestSuite()
    {
        delete sCups;
        sCups = nullptr;
    }
    void SetUp() override
    {
        // Checked before the base `SetUp`, so a machine without the scheduler does not prepare the
        // rest for nothing.
        if (!sCups->Disponibile())
            GTEST_SKIP() << sCups->Errore().toStdString();
        LavoroPdf::SetUp();
        AzzeraStampante();
    }
    static void AzzeraStampante()
    {
        // The current printer outlives a single test; printer and copies are reset so that one
        // test's choice does not reach the next.
        Stampanti::Corrente().Assegna(QString());
        Stampanti::Corrente().copyesSet(1);
    }
    // The pages of the job's document, times the copies asked of the printer.
    static int Fogli(int lavoro)
    {
        // The character after "Page" must not be an s, so the "/Type /Pages" node of the page tree
        // is not counted as a page.
        static const QRegularExpression pagina(QStringLiteral("/Type\\s*/Page[^s]"));
        const QByteArray dati = sCups->Dati(lavoro);
        const int pagine = static_cast<int>(QString::fromLatin1(dati).count(pagina));
        // A missing or zero attribute counts as one copy. One page with copies=3 and three pages
        // with one copy both give 3, so either way of making copies is accepted.
        const int copie = std::max(1, sCups->Attributi(lavoro).value(QStringLiteral("copies")).toInt());
        return pagine * copie;
    }
    static inline CupsProva *sCups = nullptr;
};

TEST_P(LavoroCups, ThreeCopiesReachThePrinter)
{
    opz.NomeStampanteSet(QStringLiteral("Banco"));
    lavoro->obPdfAutom = false;
    lavoro->oiNumCopie = 3;
    // The scheduler is shared with the other tests, so the jobs are compared before and after
    // instead of being counted from zero.
    const QList<int> prima = sCups->Lavori();
    EXPECT_EQ(Avvia(), QStringList{});
    ASSERT_TRUE(sCups->AttendiLavori());
    const QList<int> dopo = sCups->Lavori();
    ASSERT_EQ(dopo.size(), prima.size() + 1);
    EXPECT_EQ(Fogli(dopo.last()), 3);
    EXPECT_TRUE(lavoro->obStampaCompleta());
}

TEST_P(LavoroCups, APdfThatCannotBeMadeSendsNothing)
{
    opz.NomeStampanteSet(QStringLiteral("Banco"));
    // A folder the job may not write (for the superuser, one that is not there).
    const QString chiusa = Percorso(QStringLiteral("chiusa"));
    QDir().mkpath(chiusa);
    QFile::setPermissions(chiusa, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Permission bits do not stop the superuser, so there the failure comes from a folder that
    // does not exist, and the expected reason changes with it.
    const QString dirPdf = geteuid() == 0 ? chiusa + QStringLiteral("/manca") : chiusa;
    ScriviIni(QStringLiteral("[Base]\nDirPdf=") + dirPdf + QStringLiteral("\n"));
    const QList<int> prima = sCups->Lavori();
    const QStringList testi = Avvia();
    ASSERT_EQ(testi.size(), 1);
    EXPECT_EQ(testi[0].trimmed(), Voce(dirPdf + QStringLiteral("/Vend202403051407.pdf"),
                                       geteuid() == 0 ? QStringLiteral("cartella inesistente")
                                                      : QStringLiteral("cartella in sola lettura")));
    // Waiting comes first, so that a job sent by mistake would have reached the list before the
    // comparison.
    ASSERT_TRUE(sCups->AttendiLavori());
    EXPECT_EQ(sCups->Lavori(), prima);
    EXPECT_TRUE(QDir(chiusa).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(lavoro->obStampaCompleta());
    EXPECT_EQ(giStaAtt, 0);
    QFile::setPermissions(chiusa, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// One database is enough here, as these tests look at what the printer gets.
INSTANTIATE_TEST_SUITE_P(Basi, LavoroCups, testing::Values(TestSupport::Backend::SQLite), TestSupport::backendName);

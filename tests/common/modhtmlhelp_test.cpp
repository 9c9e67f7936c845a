/*
 * Checks the help functions against a small tree of empty pages built in a temporary folder. The
 * fixture points the desktop's handling of file URLs at a recording object, so a page opened by
 * the code under test ends up in a list of paths. The help file name is a global shared with the
 * rest of the program: tests overwrite it, and the fixture saves and restores it around each of
 * them.
 */
#include <gtest/gtest.h>

#include "common/Globali.h"
#include "common/modHTMLHelp.h"
#include "platform/finestre/Controlli.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// Receives the pages the help opens instead of a browser.
class Browser : public QObject {
    Q_OBJECT
public:
    QStringList aperte;
public slots:
    // Stored as a local path, so that it compares directly with what pagina() builds.
    void apri(const QUrl &url) { aperte.append(url.toLocalFile()); }
};

class Aiuto : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        salvato = gsAppHelpFile;
        // Creates both levels at once; opening a file for writing below would not create a missing
        // folder.
        QDir(dir.path()).mkpath(QStringLiteral("vendulini/argomenti"));
        // segreto.html lies beside the help folder, not in it, so a page name can reach it only by
        // climbing out.
        for (const char *p : {"vendulini/index.html", "vendulini/indice.html", "vendulini/500.html",
                              "vendulini/120.html", "vendulini/argomenti/righe.html", "segreto.html"}) {
            QFile f(dir.filePath(QString::fromLatin1(p)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        // The slot is found by its name at run time, which needs Q_OBJECT and the moc include at
        // the end.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &browser, "apri");
    }
    void TearDown() override
    {
        // Must come before the fixture's members are destroyed, or the handler would point to a
        // dead browser.
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        gsAppHelpFile = salvato;
    }
    QString pagina(const char *p) const { return dir.filePath(QString::fromLatin1(p)); }
    QTemporaryDir dir;
    QString salvato;
    Browser browser;
};

} // namespace

TEST_F(Aiuto, HelpFileTakesItsChmFormWhenTheFolderIsThere)
{
    // No .hlp or .chm file exists in any case: the first one succeeds on the folder vendulini
    // alone.
    struct {
        QString dato;
        QString atteso;
    } const casi[] = {
        {dir.filePath(QStringLiteral("vendulini.hlp")), dir.filePath(QStringLiteral("vendulini.chm"))},
        {dir.filePath(QStringLiteral("VENDULINI.HLP")), QString()}, // no such folder (names are case-sensitive here)
        {dir.filePath(QStringLiteral("altro.hlp")), QString()},
        {dir.filePath(QStringLiteral("manca.CHM")), dir.filePath(QStringLiteral("manca.CHM"))}, // taken as it is
        {QStringLiteral("a.b"), QString()},
        {QString(), QString()},
    };
    for (const auto &c : casi) {
        gsAppHelpFile = c.dato;
        EXPECT_EQ(modHTMLHelp::FileHelpChm(), c.atteso) << c.dato.toStdString();
    }
}

TEST_F(Aiuto, PagesOfContentsIndexAndContext)
{
    const QString chm = dir.filePath(QStringLiteral("vendulini.chm"));
    EXPECT_EQ(modHTMLHelp::PaginaSommario(chm), pagina("vendulini/index.html"));
    EXPECT_EQ(modHTMLHelp::PaginaSommario(chm, QStringLiteral(" argomenti/righe.html")),
              pagina("vendulini/argomenti/righe.html"));
    EXPECT_EQ(modHTMLHelp::PaginaSommario(chm, QStringLiteral("..\\segreto.html")), QString());
    // The path resolves to a file that exists, so the empty answer comes from leaving the help
    // folder, not from a missing page.
    EXPECT_EQ(modHTMLHelp::PaginaSommario(chm, QStringLiteral("argomenti/../../segreto.html")), QString());
    EXPECT_EQ(modHTMLHelp::PaginaIndice(chm), pagina("vendulini/indice.html"));
    EXPECT_EQ(modHTMLHelp::PaginaContesto(chm, 500), pagina("vendulini/500.html"));
    // There is no 77.html, so the contents page stands in; without the help folder, as in the next
    // check, there is no such fallback.
    EXPECT_EQ(modHTMLHelp::PaginaContesto(chm, 77), pagina("vendulini/index.html"));
    EXPECT_EQ(modHTMLHelp::PaginaContesto(dir.filePath(QStringLiteral("altro.chm")), 500), QString());
}

TEST_F(Aiuto, ContextComesFromControlContainerOrWindow)
{
    // The nearest identifier other than 0 wins: 35 on the field beats 120 on the frame, which
    // beats 500 on the window.
    struct {
        long controllo, cornice, finestra, atteso;
    } const casi[] = {{0, 0, 500, 500}, {0, 120, 500, 120}, {35, 120, 500, 35}, {0, 0, 0, 0}};
    for (const auto &c : casi) {
        QWidget w;
        auto *cornice = new QGroupBox(&w);
        auto *campo = new QLineEdit(cornice);
        Controlli::ImpostaHelpContextID(&w, c.finestra);
        Controlli::ImpostaHelpContextID(cornice, c.cornice);
        Controlli::ImpostaHelpContextID(campo, c.controllo);
        w.show();
        QApplication::setActiveWindow(&w);
        campo->setFocus();
        EXPECT_EQ(modHTMLHelp::ContestoControllo(&w), c.atteso) << c.controllo << "/" << c.cornice << "/" << c.finestra;
    }
}

TEST_F(Aiuto, F1OpensByShiftStateAndClearsTheKey)
{
    gsAppHelpFile = dir.filePath(QStringLiteral("vendulini.hlp"));
    QWidget w;
    Controlli::ImpostaHelpContextID(&w, 500);
    auto *campo = new QLineEdit(&w);
    w.show();
    QApplication::setActiveWindow(&w);
    campo->setFocus();
    // The shift value is matched whole, not bit by bit: 2 opens the contents and 4 the index, but
    // 6, which holds both, opens the context page as 0 does.
    struct {
        int tasto, shift;
        bool gestito;
        const char *pagina;
    } const casi[] = {
        {112, 0, true, "vendulini/500.html"},  {112, 1, true, "vendulini/500.html"},
        {112, 6, true, "vendulini/500.html"},  {112, 2, true, "vendulini/index.html"},
        {112, 4, true, "vendulini/indice.html"}, {113, 0, false, nullptr},
    };
    for (const auto &c : casi) {
        browser.aperte.clear();
        // A copy, because the call takes the key by reference and sets it to 0 when it handles it.
        int tasto = c.tasto;
        EXPECT_EQ(modHTMLHelp::GestTastoF1(tasto, c.shift, &w), c.gestito) << c.tasto << "/" << c.shift;
        EXPECT_EQ(tasto, c.gestito ? 0 : c.tasto);
        // Compares the whole list, so a second page opened by the same key would fail too.
        EXPECT_EQ(browser.aperte, c.pagina ? QStringList{pagina(c.pagina)} : QStringList());
    }
    // Without a help file F1 is left to the window.
    gsAppHelpFile.clear();
    int tasto = 112;
    EXPECT_FALSE(modHTMLHelp::GestTastoF1(tasto, 0, &w));
    EXPECT_EQ(tasto, 112);
}

#include "modhtmlhelp_test.moc"

// Every window whole at every screen a till has: the real menu starts the real program on a fresh
// demo shop at three quantity decimals, on a screen of 1024 x 768, 1280 x 1024 and 1920 x 1080
// (the demo's windows take the screen's factor), and a receipt is sold by keys: 1500 and
// 1234,567 pieces of an article and a sized article of 2.737,692 pieces through the level
// matrix, its level rows looked at, a search window and a question opened over the lines window,
// then the footer's print choice. At each window the running program tells what it shows cut: a
// caption, a message bar, a grid's column out of sight, a title or a cell wider than its column,
// a cell drawn other than it reads ("1.…" for 1.500,000), a row lower than its font. The search window and the question take the lines window's factor.
#include "RigheVendita.h"
#include "support/NegozioDemo.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSize>
#include <gtest/gtest.h>

namespace {

const QString Tasti = QStringLiteral(
    "attendi frmVendulTest\n"
    "campo txt 10\n"
    "# without the register\n"
    "tasto Tab\n"
    "campo che 160\n"
    "tasto Spazio\n"
    "tasto F10\n"
    "attendi frmVendulDett\n"
    "campo txt 20\n"
    "testo ACC0007\n"
    "tasto Tab\n"
    "campo txt 30\n"
    "testo 1500\n"
    "tasto F10\n"
    "campo txt 20\n"
    "testo ACC0007\n"
    "tasto Tab\n"
    "campo txt 30\n"
    "testo 1234,567\n"
    "tasto F10\n"
    "campo txt 20\n"
    "# a sized article: its sizes in the level matrix\n"
    "testo ABB0003\n"
    "tasto Tab\n"
    "campo txt 21\n"
    "tasto Alt+K\n"
    "attendi frmGestLivelli\n"
    "campo txtLiv 1\n"
    "testo 2737,692\n"
    "tasto Tab\n"
    "tasto F10\n"
    "chiusa frmGestLivelli\n"
    "campo txt 20\n"
    "carattere frmVendulDett\n"
    "leggibile frmVendulDett\n"
    "immagine frmVendulDett righe\n"
    "# the sized line's level rows, then back to the new line\n"
    "tasto Su\n"
    "campo txt 20\n"
    "tasto Alt+L\n"
    "attendi frmVendulDeLiv\n"
    "leggibile frmVendulDeLiv\n"
    "immagine frmVendulDeLiv livelli\n"
    "tasto Alt+H\n"
    "chiusa frmVendulDeLiv\n"
    "campo txt 20\n"
    "tasto Giu\n"
    "campo txt 20\n"
    "# the search window over the lines window\n"
    "tasto F2\n"
    "attendi frmQorCerca\n"
    "carattere frmQorCerca\n"
    "tasto Esc\n"
    "chiusa frmQorCerca\n"
    "# a question over it: an article typed, then cancelled\n"
    "campo txt 20\n"
    "testo ACC0007\n"
    "tasto Alt+A\n"
    "messaggio QMessageBox\n"
    "carattere QMessageBox\n"
    "leggibile QMessageBox\n"
    "premi Sì\n"
    "# on to the footer and its print choice: F10 on the line shown, then on the empty one\n"
    "campo txt 20\n"
    "tasto F10\n"
    "campo txt 20\n"
    "tasto F10\n"
    "attendi frmVendulPiede\n"
    "campo txt 20\n"
    "vai comSceStam\n"
    "tasto Spazio\n"
    "attendi FrmSceltaStamForm\n"
    "leggibile FrmSceltaStamForm\n"
    "immagine FrmSceltaStamForm scelta\n"
    "premi ComChiudi\n"
    "chiusa FrmSceltaStamForm\n");

class FinestreIntere : public testing::TestWithParam<QSize> {};

TEST_P(FinestreIntere, EveryWindowShowsItsTextsWholeAtTheScreensScale)
{
    const QSize schermo = GetParam();
    NegozioDemo negozio(TestSupport::Backend::SQLite, QStringLiteral(VENDULINI_DBTOOL));
    ASSERT_TRUE(negozio.Errore().isEmpty()) << negozio.Errore().toStdString();
    ASSERT_TRUE(negozio.ParametroMenu(QStringLiteral("Mag.NumDecQta"), QStringLiteral("3")));
    ASSERT_TRUE(negozio.Schermo(schermo));
    QProcess menu;
    ASSERT_TRUE(negozio.AvviaConTasti(menu, QStringLiteral(VENDULINI_MENU), QStringLiteral(VENDULINI_PROGRAMMA),
                                      Tasti + PiedeContanti(QStringLiteral("100000")) + ChiudiDallaTestata()));
    const bool finito = negozio.AttendiFine(menu);
    const QStringList esito = negozio.Esito();
    ASSERT_TRUE(finito) << esito.join(u'\n').toStdString();

    // Set VENDULINI_PNG_DIR to look at the windows as the checks saw them.
    if (qEnvironmentVariableIsSet("VENDULINI_PNG_DIR"))
        for (const char *nome : {"righe", "livelli", "scelta"})
            QFile::copy(negozio.Percorso(QStringLiteral("copione.txt.%1.png").arg(QLatin1String(nome))),
                        QDir(qEnvironmentVariable("VENDULINI_PNG_DIR"))
                            .filePath(QStringLiteral("intere_%1_%2x%3.png")
                                          .arg(QLatin1String(nome))
                                          .arg(schermo.width())
                                          .arg(schermo.height())));

    // Each window's check: nothing shown cut.
    QStringList viste;
    for (const QString &r : esito)
        if (r.startsWith(QStringLiteral("leggibile "))) {
            const QString finestra = r.section(u'=', 0, 0).mid(10);
            viste << finestra;
            QStringList tagliati = r.section(u'=', 1).split(QStringLiteral(" | "), Qt::SkipEmptyParts);
            // The print choice's grids are wider than their frames by design (each column as wide
            // as its texts) and scroll: what they show must be whole, not all in sight.
            if (finestra == QLatin1String("FrmSceltaStamForm"))
                tagliati.removeIf([](const QString &t) { return t.contains(QStringLiteral(" finisce a ")); });
            EXPECT_EQ(tagliati, QStringList()) << finestra.toStdString();
        }
    EXPECT_EQ(viste, (QStringList{QStringLiteral("frmVendulDett"), QStringLiteral("frmVendulDeLiv"),
                                  QStringLiteral("QMessageBox"), QStringLiteral("FrmSceltaStamForm")}))
        << esito.join(u'\n').toStdString();

    // The search window and the question at the lines window's scale: the font it has, grown
    // with the screen.
    QMap<QString, double> punti;
    for (const QString &r : esito)
        if (r.startsWith(QStringLiteral("carattere ")))
            punti.insert(r.section(u'=', 0, 0).mid(10), r.section(u'=', 1).toDouble());
    ASSERT_EQ(punti.size(), 3) << esito.join(u'\n').toStdString();
    const double righe = punti.value(QStringLiteral("frmVendulDett"));
    EXPECT_GT(righe, 0);
    for (const char *nome : {"frmQorCerca", "QMessageBox"})
        EXPECT_NEAR(punti.value(QLatin1String(nome)), righe, 0.15) << nome;
}

INSTANTIATE_TEST_SUITE_P(Schermi, FinestreIntere, testing::Values(QSize(1024, 768), QSize(1280, 1024), QSize(1920, 1080)),
                         [](const testing::TestParamInfo<QSize> &i) {
                             return std::to_string(i.param.width()) + "x" + std::to_string(i.param.height());
                         });

} // namespace

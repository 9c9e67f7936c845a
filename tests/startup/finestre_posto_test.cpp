// Where the receipt's windows open on a till's screen: the real menu starts the real program on
// a fresh demo shop, on a screen of 1024 x 768, 1280 x 1024 and 1920 x 1080, and three receipts are
// sold by keys, each window's place read as it opens (the third's sized article through the level
// matrix). The header opens centred on the screen, the lines window over the header, the footer
// and the matrix over the lines window they came from; the later receipts' windows open where the
// first's were; every window is inside the screen and scaled to it.
#include "support/NegozioDemo.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QSize>
#include <gtest/gtest.h>
#include <algorithm>
#include <utility>

namespace {

// One receipt of one line (ACC0007) paid in cash, without the register, each window's place
// read as it opens.
QString Scontrino(int n)
{
    return QStringLiteral("attendi frmVendulTest\n"
                          "campo txt 10\n"
                          "posto frmVendulTest\n"
                          "immagine frmVendulTest testata%1\n"
                          "# without the register: no file left waiting for it at the next receipt\n"
                          "tasto Tab\n"
                          "campo che 160\n"
                          "tasto Spazio\n"
                          "tasto F10\n"
                          "attendi frmVendulDett\n"
                          "campo txt 20\n"
                          "posto frmVendulDett\n"
                          "testo ACC0007\n"
                          "tasto Tab\n"
                          "campo txt 30\n"
                          "tasto F10\n"
                          "campo txt 20\n"
                          "immagine frmVendulDett righe%1\n"
                          "campo txt 20\n"
                          "tasto F10\n"
                          "attendi frmVendulPiede\n"
                          "campo txt 20\n"
                          "posto frmVendulPiede\n"
                          "immagine frmVendulPiede piede%1\n"
                          "tasto Tab 2\n"
                          "campo OptFormaPag 0\n"
                          "tasto Spazio\n"
                          "tasto Tab 3\n"
                          "campo txt 50\n"
                          "testo 50\n"
                          "tasto Tab\n"
                          "tasto F10\n")
        .arg(n);
}

// A receipt of a sized article (ABB0003) whose sizes are given in the level matrix (Alt+K), one
// piece, paid in cash: the lines window's and the matrix's places read as they open.
QString ScontrinoConMatrice()
{
    return QStringLiteral("attendi frmVendulTest\n"
                          "campo txt 10\n"
                          "tasto Tab\n"
                          "campo che 160\n"
                          "tasto Spazio\n"
                          "tasto F10\n"
                          "attendi frmVendulDett\n"
                          "campo txt 20\n"
                          "posto frmVendulDett\n"
                          "testo ABB0003\n"
                          "tasto Tab\n"
                          "# a sized article: the keyboard goes to its first level\n"
                          "campo txt 21\n"
                          "tasto Alt+K\n"
                          "attendi frmGestLivelli\n"
                          "posto frmGestLivelli\n"
                          "testo 1\n"
                          "tasto Tab\n"
                          "tasto Alt+E\n"
                          "attendi frmVendulDett\n"
                          "campo txt 20\n"
                          "tasto F10\n"
                          "attendi frmVendulPiede\n"
                          "campo txt 20\n"
                          "tasto Tab 2\n"
                          "campo OptFormaPag 0\n"
                          "tasto Spazio\n"
                          "tasto Tab 3\n"
                          "campo txt 50\n"
                          "testo 50\n"
                          "tasto Tab\n"
                          "tasto F10\n");
}

struct Posto {
    QRect cornice, area;
};

// "posto <window>=x,y WxH in x,y WxH" lines of the report, in order, by window.
QList<QPair<QString, Posto>> Posti(const QStringList &esito)
{
    static const QRegularExpression riga(
        QStringLiteral("^posto (\\w+)=(-?\\d+),(-?\\d+) (\\d+)x(\\d+) in (-?\\d+),(-?\\d+) (\\d+)x(\\d+)$"));
    QList<QPair<QString, Posto>> posti;
    for (const QString &r : esito) {
        const QRegularExpressionMatch m = riga.match(r);
        if (!m.hasMatch())
            continue;
        const auto n = [&m](int i) { return m.captured(i).toInt(); };
        posti.append({m.captured(1), {QRect(n(2), n(3), n(4), n(5)), QRect(n(6), n(7), n(8), n(9))}});
    }
    return posti;
}

// A frame of that size centred over another rectangle, moved inside the area as the program
// moves a window that would stick out.
QRect CentratoSu(const QSize &dimensione, const QRect &sopra, const QRect &area)
{
    QRect r(QPoint(), dimensione);
    r.moveTopLeft(sopra.center() - QPoint(dimensione.width() / 2, dimensione.height() / 2));
    r.moveLeft(std::clamp(r.left(), area.left(), std::max(area.left(), area.right() + 1 - r.width())));
    r.moveTop(std::clamp(r.top(), area.top(), std::max(area.top(), area.bottom() + 1 - r.height())));
    return r;
}

std::string Testo(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// Within two pixels: a frame's size is known only once the window is framed.
bool Vicino(const QRect &a, const QRect &b)
{
    return (a.topLeft() - b.topLeft()).manhattanLength() <= 2 && a.size() == b.size();
}

class FinestrePosto : public testing::TestWithParam<QSize> {};

TEST_P(FinestrePosto, WindowsOpenCentredOverTheirOpenerAndKeepTheirPlacesAcrossReceipts)
{
    const QSize schermo = GetParam();
    NegozioDemo negozio(TestSupport::Backend::SQLite, QStringLiteral(VENDULINI_DBTOOL));
    ASSERT_TRUE(negozio.Errore().isEmpty()) << negozio.Errore().toStdString();
    ASSERT_TRUE(negozio.Schermo(schermo));
    QProcess menu;
    ASSERT_TRUE(negozio.AvviaConTasti(menu, QStringLiteral(VENDULINI_MENU), QStringLiteral(VENDULINI_PROGRAMMA),
                                      Scontrino(1) + Scontrino(2) + ScontrinoConMatrice() +
                                          QStringLiteral("attendi frmVendulTest\n"
                                                         "campo txt 10\n"
                                                         "posto frmVendulTest\n"
                                                         "tasto Backtab 2\n"
                                                         "campo comChiudi\n"
                                                         "tasto Invio\n")));
    const bool finito = negozio.AttendiFine(menu);
    const QStringList esito = negozio.Esito();
    ASSERT_TRUE(finito) << esito.join(u'\n').toStdString();
    ASSERT_EQ(esito.value(esito.size() - 1), QStringLiteral("fatto")) << esito.join(u'\n').toStdString();

    // Set VENDULINI_PNG_DIR to look at the windows as they opened.
    if (qEnvironmentVariableIsSet("VENDULINI_PNG_DIR"))
        for (const char *nome : {"testata1", "righe1", "piede1"})
            QFile::copy(negozio.Percorso(QStringLiteral("copione.txt.%1.png").arg(QLatin1String(nome))),
                        QDir(qEnvironmentVariable("VENDULINI_PNG_DIR"))
                            .filePath(QStringLiteral("posto_%1_%2x%3.png")
                                          .arg(QLatin1String(nome))
                                          .arg(schermo.width())
                                          .arg(schermo.height())));

    const QList<QPair<QString, Posto>> posti = Posti(esito);
    const QStringList ordine = {"frmVendulTest", "frmVendulDett", "frmVendulPiede", "frmVendulTest",
                                "frmVendulDett", "frmVendulPiede", "frmVendulDett", "frmGestLivelli",
                                "frmVendulTest"};
    ASSERT_EQ(posti.size(), ordine.size()) << esito.join(u'\n').toStdString();
    for (int i = 0; i < ordine.size(); ++i) {
        SCOPED_TRACE(ordine[i].toStdString() + " " + std::to_string(i));
        EXPECT_EQ(posti[i].first, ordine[i]);
        const Posto &p = posti[i].second;
        EXPECT_EQ(p.area, QRect(QPoint(), schermo));
        EXPECT_TRUE(p.area.contains(p.cornice)) << Testo(p.cornice);
    }
    const QRect area = posti[0].second.area;
    const QRect testata = posti[0].second.cornice, righe = posti[1].second.cornice, piede = posti[2].second.cornice;
    // Scaled to the screen (the demo's windows take the screen's factor), not left at their
    // 800 x 600 design size in a corner.
    for (const QRect &r : {testata, righe, piede})
        EXPECT_GT(r.width(), area.width() / 2) << Testo(r);
    // The header centred on the screen, the lines over the header, the footer over the lines.
    EXPECT_TRUE(Vicino(testata, CentratoSu(testata.size(), area, area))) << Testo(testata);
    EXPECT_TRUE(Vicino(righe, CentratoSu(righe.size(), testata, area))) << Testo(righe);
    EXPECT_TRUE(Vicino(piede, CentratoSu(piede.size(), righe, area))) << Testo(piede);
    // The level matrix over the lines window it came from.
    const QRect righe3 = posti[6].second.cornice, matrice = posti[7].second.cornice;
    EXPECT_TRUE(Vicino(matrice, CentratoSu(matrice.size(), righe3, area))) << Testo(matrice);
    // The next receipts' windows where the first's were, and the header after them too.
    for (const auto &[i, primo] : {std::pair{3, 0}, {4, 1}, {5, 2}, {6, 1}, {8, 0}})
        EXPECT_EQ(posti[i].second.cornice.topLeft(), posti[primo].second.cornice.topLeft()) << ordine[i].toStdString();
}

INSTANTIATE_TEST_SUITE_P(Schermi, FinestrePosto, testing::Values(QSize(1024, 768), QSize(1280, 1024), QSize(1920, 1080)),
                         [](const testing::TestParamInfo<QSize> &i) {
                             return std::to_string(i.param.width()) + "x" + std::to_string(i.param.height());
                         });

} // namespace

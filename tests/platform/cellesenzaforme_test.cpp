// Grid cells drawn without the shaping engine only where it changes nothing a till shows: text in
// a script whose letters join, or with combining marks, is drawn exactly as the standard cell
// draws it.
#include "platform/finestre/CelleSenzaForme.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

QImage Cella(QAbstractItemDelegate &d, QTableView &vista, const QModelIndex &i)
{
    QStyleOptionViewItem o;
    o.initFrom(vista.viewport());
    o.rect = QRect(0, 0, 240, 24);
    o.font = vista.font();
    o.fontMetrics = QFontMetrics(o.font);
    o.state |= QStyle::State_Enabled;
    QImage img(o.rect.size(), QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    d.paint(&p, o, i);
    p.end();
    return img;
}

} // namespace

TEST(CelleSenzaForme, WhichTextsAreSimple)
{
    struct Caso {
        const char16_t *testo;
        bool semplice;
    } casi[] = {
        {u"", true},
        {u"8001234567890", true},
        {u"1.234,56", true},
        {u"Caff\u00e8 d'orzo \u00c0 \u00df \u0153 \u01b5", true},
        {u"cafe\u0301", false},       // a combining acute
        {u"\u0644\u0627", false},     // Arabic: joined letters
        {u"\u0e44\u0e17\u0e22", false}, // Thai
        {u"\u4e2d\u6587", false},
        {u"\U0001F600", false},       // beyond the basic plane
    };
    for (const Caso &c : casi) {
        const QString t = QString::fromUtf16(c.testo);
        EXPECT_EQ(CelleSenzaForme::TestoSemplice(t), c.semplice) << t.toStdString();
    }
}

TEST(CelleSenzaForme, OtherScriptsAreDrawnAsTheStandardCell)
{
    QStandardItemModel m(1, 1);
    QTableView vista;
    vista.setModel(&m);
    CelleSenzaForme nostra;
    QStyledItemDelegate standard;
    for (const char16_t *t : {u"\u0644\u0627 \u0633\u0644\u0627\u0645", u"cafe\u0301 fi", u"\u0e44\u0e17\u0e22"}) {
        m.setData(m.index(0, 0), QString::fromUtf16(t));
        const QModelIndex i = m.index(0, 0);
        EXPECT_EQ(Cella(nostra, vista, i), Cella(standard, vista, i)) << QString::fromUtf16(t).toStdString();
    }
    // Codes and amounts are still drawn.
    m.setData(m.index(0, 0), QStringLiteral("8001234567890  1.234,56"));
    QImage bianca(240, 24, QImage::Format_ARGB32);
    bianca.fill(Qt::white);
    EXPECT_NE(Cella(nostra, vista, m.index(0, 0)), bianca);
}

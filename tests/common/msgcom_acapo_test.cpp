// A word wider than the box (a long folder name) is shown whole: the text wraps within it, the
// box stays inside the screen, nothing is cut at the box's edges.
#include <gtest/gtest.h>

#include "common/frmMsgCom.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>

namespace {

struct Vista {
    bool aperta = false;
    bool casellaTesto = false;
    QString testo;
    QRect finestra;   // the box's frame, in screen coordinates
    QRect interno;    // the box's client area
    QRect etichetta;  // the label, in the box
    QSize minimo;     // the least room the label's text needs
    int altoTesto = 0; // the height its text takes at the label's width
};

TEST(MsgComACapo, UnaCartellaLungaSiVedeIntera)
{
    const QString cartella = QStringLiteral("/srv/negozio/") + QString(260, u'x') + QStringLiteral("/registratore/reg1");
    const QString testo = QStringLiteral("Errore(76): La cartella del registratore %1 non si può usare: il nome è troppo "
                                         "lungo\r\nCorreggere DirInvia della sezione [RegCassa] con un nome più corto")
                              .arg(cartella);
    Vista v;
    QTimer::singleShot(0, qApp, [&v] {
        auto *f = qobject_cast<frmMsgCom *>(QApplication::activeModalWidget());
        ASSERT_NE(f, nullptr) << "no message box open";
        v.aperta = true;
        v.casellaTesto = f->txtMessaggio->isVisible();
        v.testo = f->LabMessaggio->text();
        v.finestra = f->frameGeometry();
        v.interno = f->rect();
        v.etichetta = f->LabMessaggio->geometry();
        v.minimo = f->LabMessaggio->minimumSizeHint();
        v.altoTesto = f->LabMessaggio->heightForWidth(f->LabMessaggio->width());
        f->ComEsegui.first()->click();
    });
    EXPECT_EQ(frmMsgCom::msgCom(testo), 1);
    ASSERT_TRUE(v.aperta);
    EXPECT_FALSE(v.casellaTesto);
    // The whole text, in a label that lies in the box, in a box that lies on the screen.
    EXPECT_EQ(v.testo, testo);
    EXPECT_TRUE(v.interno.contains(v.etichetta)) << v.etichetta.x() << " " << v.etichetta.width();
    const QRect schermo = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(schermo.contains(v.finestra)) << v.finestra.x() << " " << v.finestra.width();
    // The label's text fits its width and its height: no word runs past its edges.
    EXPECT_LE(v.minimo.width(), v.etichetta.width());
    EXPECT_LE(v.altoTesto, v.etichetta.height());
}

// Ordinary words still wrap at the blanks only, at the same height as before.
TEST(MsgComACapo, LeParoleComuniVannoACapoAgliSpazi)
{
    QString testo;
    for (int i = 0; i < 60; ++i)
        testo += QStringLiteral("parola%1 ").arg(i);
    testo = testo.trimmed();
    QLabel comune(testo);
    comune.setWordWrap(true);
    int larghezza = 0, alto = 0, altoComune = 0;
    QTimer::singleShot(0, qApp, [&] {
        auto *f = qobject_cast<frmMsgCom *>(QApplication::activeModalWidget());
        ASSERT_NE(f, nullptr) << "no message box open";
        comune.setFont(f->LabMessaggio->font());
        larghezza = f->LabMessaggio->width();
        alto = f->LabMessaggio->heightForWidth(larghezza);
        altoComune = comune.heightForWidth(larghezza);
        f->ComEsegui.first()->click();
    });
    EXPECT_EQ(frmMsgCom::msgCom(testo), 1);
    ASSERT_GT(larghezza, 0);
    EXPECT_EQ(alto, altoComune);
}

} // namespace

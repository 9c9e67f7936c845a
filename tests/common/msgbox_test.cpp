// The plain message box: its icon, title, text and buttons, and the button pressed as answer.
#include "common/MsgBox.h"
#include "startup/Modali.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QMessageBox>
#include <gtest/gtest.h>

namespace {

struct Vista {
    QMessageBox::Icon icona = QMessageBox::NoIcon;
    QString titolo, testo;
    QMessageBox::StandardButtons pulsanti;
    QWidget *padre = nullptr;
};

// Looks at the next box and clicks the button given.
void Guarda(Vista &v, QMessageBox::StandardButton pulsante)
{
    Modali::AllaProssima([&v, pulsante](QWidget *m) {
        auto *b = qobject_cast<QMessageBox *>(m);
        ASSERT_NE(b, nullptr);
        v.icona = b->icon();
        v.titolo = b->windowTitle();
        v.testo = b->text();
        v.pulsanti = b->standardButtons();
        v.padre = b->parentWidget();
        b->button(pulsante)->click();
    });
}

TEST(MsgBox, IconaTitoloTestoPulsantiERisposta)
{
    Vista v;
    Guarda(v, QMessageBox::Ok);
    EXPECT_EQ(MsgBox::Ok(QStringLiteral("Riga uno\r\nRiga due")), QMessageBox::Ok);
    EXPECT_EQ(v.icona, QMessageBox::NoIcon);
    EXPECT_EQ(v.titolo, QGuiApplication::applicationDisplayName());
    EXPECT_EQ(v.testo, QStringLiteral("Riga uno\r\nRiga due"));
    EXPECT_EQ(v.pulsanti, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(v.padre, nullptr);

    Vista c;
    Guarda(c, QMessageBox::Ok);
    MsgBox::Mostra(QMessageBox::Critical, QStringLiteral("Visualizzazione Stampe"), QStringLiteral("x"));
    EXPECT_EQ(c.icona, QMessageBox::Critical);
    EXPECT_EQ(c.titolo, QStringLiteral("Visualizzazione Stampe"));

    // A question: the answer is the button pressed; the box stays over the window given.
    QWidget finestra;
    for (const QMessageBox::StandardButton pulsante : {QMessageBox::No, QMessageBox::Yes, QMessageBox::Cancel}) {
        Vista d;
        Guarda(d, pulsante);
        EXPECT_EQ(MsgBox::Mostra(QMessageBox::Question, QString(), QStringLiteral("Continuo?"),
                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, &finestra),
                  pulsante);
        EXPECT_EQ(d.icona, QMessageBox::Question);
        EXPECT_EQ(d.padre, &finestra);
    }
}

} // namespace

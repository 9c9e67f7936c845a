// The level-rows window closed while a new row is being typed, "Abbandono le modifiche?"
// answered "Sì", and the close then refused by the window's own rule (no row with a quantity):
// the row given up is gone from the fields, which show the stored row again, and a save
// afterwards stores nothing of it.
#include "levels/FinestraLivelli.h"

namespace {

class AbbandonoLivelli : public FinestraLivelli {};

TEST_P(AbbandonoLivelli, ARowGivenUpOnCloseIsGoneAndNeverStored)
{
    auto &w = Righe();
    RigaLiv("S", "ROSSO", 0, 0, 0);
    frmVendulDeLiv *d = Livelli(w);
    ASSERT_NE(d, nullptr);
    QTest::keyClick(d->focusWidget(), Qt::Key_N, Qt::AltModifier);
    Scatta(d);
    ASSERT_EQ(d->ogLinPag()->Stato(), 2);
    Scrivi(30, QStringLiteral("M"));
    Scrivi(40, QStringLiteral("BLU"));
    QLineEdit *qta = d->txt(50);
    qta->setFocus(Qt::TabFocusReason);
    qta->selectAll();
    QTest::keyClicks(qta, QStringLiteral("15,9"));
    QString abbandono, rifiuto;
    Risposta(QStringLiteral("Sì"), &abbandono);
    Risposta(QStringLiteral("Ok"), &rifiuto);
    EXPECT_FALSE(d->close());
    EXPECT_TRUE(abbandono.contains(QStringLiteral("Abbandono le modifiche?"))) << abbandono.toStdString();
    EXPECT_EQ(rifiuto, QStringLiteral("Nessuna riga contiene Quantità o Importo diverso da 0"));
    Scatta(d);
    // The stored row shown again, nothing of the row given up.
    EXPECT_EQ(E(30) + u'/' + E(40), QStringLiteral("S/ROSSO"));
    EXPECT_EQ(FunzGen::ANumero(E(50)), 0);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : d, Qt::Key_S, Qt::AltModifier);
    Scatta(d);
    EXPECT_EQ(Stored(), QStringList{QStringLiteral("S/ROSSO 0 0 0 0 ")});
    // Closed now without a question: nothing is pending, and the stored row still holds nothing.
    Risposta(QStringLiteral("Ok"));
    EXPECT_FALSE(d->close());
}

INSTANTIATE_TEST_SUITE_P(Backend, AbbandonoLivelli, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace

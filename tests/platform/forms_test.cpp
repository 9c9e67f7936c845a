#include "platform/finestre/Forms.h"

#include <QCloseEvent>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace {
// A window whose unload handler can cancel, as a window with unsaved data does.
class Finestra : public QWidget {
public:
    explicit Finestra(const QString &nome) { setObjectName(nome); Forms::Registra(this); }
    bool rifiuta = false;

protected:
    void closeEvent(QCloseEvent *e) override { rifiuta ? e->ignore() : e->accept(); }
};
} // namespace

TEST(Forms, LoadOrderNamesAndUnloadWithRefusal)
{
    const int base = Forms::Conta();
    auto *a = new Finestra(QStringLiteral("frmPrimo"));
    auto *b = new Finestra(QStringLiteral("frmSecondo"));
    Forms::Registra(a); // a second registration keeps the first place
    ASSERT_EQ(Forms::Elemento(base), a);
    ASSERT_EQ(Forms::Elemento(base + 1), b);
    EXPECT_EQ(Forms::Indice(QStringLiteral("FRMSECONDO")), base + 1);
    EXPECT_EQ(Forms::Indice(QStringLiteral("frmNessuno")), -1);

    b->rifiuta = true;
    EXPECT_FALSE(Forms::Scarica(b));
    EXPECT_EQ(Forms::Indice(QStringLiteral("frmSecondo")), base + 1);

    EXPECT_TRUE(Forms::Scarica(a));
    EXPECT_EQ(Forms::Indice(QStringLiteral("frmPrimo")), -1);
    EXPECT_EQ(Forms::Elemento(base), b); // the later window moves up

    delete b; // destroyed without unloading: it leaves the list too
    EXPECT_EQ(Forms::Indice(QStringLiteral("frmSecondo")), -1);
}

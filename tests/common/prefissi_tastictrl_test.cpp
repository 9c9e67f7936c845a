// What the common services read from the menu: barcode level prefixes (once per run) and the
// Ctrl keys the menu assigns.
#include "common/Globali.h"
#include "common/QorendaUtil.h"
#include "platform/finestre/AnteprimaTasti.h"
#include "platform/finestre/CodiciTasto.h"
#include "platform/finestre/Controlli.h"
#include "platform/menu/MenuClient.h"
#include "support/MenuDiProva.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTextEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

class ConMenu : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(menu.Avviato()) << menu.Errore().toStdString();
        client = menu.NuovoClient();
        prima = goMenuClient;
        goMenuClient = client.get();
    }
    void TearDown() override { goMenuClient = prima; }

    MenuDiProva menu{QStringLiteral("[Menu]\nId=MENU\nUtente=ANNA\n"
                                    "[Parametri]\n"
                                    "Personal.BarCode.§CodIniLiv13=8001\n"
                                    "Personal.BarCode.§CodIniLivE8=\n"
                                    "Personal.BarCode.§CodIniLivXX=99\n"
                                    "[TastiCtrl]\n"
                                    "75=1\n"
                                    "84=N  Offerta del giorno  \n"
                                    "-68=d Consegna a domicilio\n"
                                    "69=\n")};
    std::unique_ptr<MenuClient> client;
    MenuClient *prima = nullptr;
};

// --- barcode prefixes -------------------------------------------------------------------------

class Prefissi : public ConMenu {
protected:
    void SetUp() override
    {
        ConMenu::SetUp();
        for (int i = 1; i <= 5; ++i)
            gsCodIniLiv[i] = gsCodIniLivNonLetto; // as the start-up leaves them
    }
    void Cambia(const QString &chiave, const QString &valore)
    {
        client->ScriviPar(QStringLiteral("Personal.BarCode.§") + chiave, QString(), valore);
    }
};

TEST_F(Prefissi, LettiUnaVoltaAncheSeVuoti)
{
    const struct {
        QString tipo, atteso;
    } primaLettura[] = {
        {QStringLiteral("13"), QStringLiteral("8001")},
        {QStringLiteral("e8"), QString()},  // set to the empty text, case of the code ignored
        {QStringLiteral("12"), QString()},  // not set
        {QStringLiteral("XX"), QString()},  // not one of the five kinds
        {QString(), QString()},
    };
    for (const auto &c : primaLettura)
        EXPECT_EQ(QorendaUtil::PrefissoLivCodBar(c.tipo), c.atteso) << c.tipo.toStdString();

    // Changed options are seen only after a restart.
    Cambia(QStringLiteral("CodIniLiv13"), QStringLiteral("8002"));
    Cambia(QStringLiteral("CodIniLivE8"), QStringLiteral("77"));
    Cambia(QStringLiteral("CodIniLiv12"), QStringLiteral("55"));
    EXPECT_EQ(QorendaUtil::PrefissoLivCodBar(QStringLiteral("13")), QStringLiteral("8001"));
    EXPECT_EQ(QorendaUtil::PrefissoLivCodBar(QStringLiteral("E8")), QString());
    EXPECT_EQ(QorendaUtil::PrefissoLivCodBar(QStringLiteral("12")), QString());
    // A kind not yet asked for reads its option now.
    Cambia(QStringLiteral("CodIniLivUA"), QStringLiteral("0"));
    EXPECT_EQ(QorendaUtil::PrefissoLivCodBar(QStringLiteral("ua")), QStringLiteral("0"));
}

// --- Ctrl keys of the menu ----------------------------------------------------------------------

class FinestraCtrl : public QWidget, public GestoreTasti {
public:
    QLineEdit *campo;
    QTextEdit *note;
    QList<int> passati; // keys the common handling left to the window
    FinestraCtrl()
    {
        auto *l = new QVBoxLayout(this);
        campo = new QLineEdit(QStringLiteral("vecchio"), this);
        campo->setObjectName(QStringLiteral("txt"));
        Controlli::ImpostaIndice(campo, 10);
        note = new QTextEdit(this);
        note->setObjectName(QStringLiteral("txt"));
        Controlli::ImpostaIndice(note, 20);
        l->addWidget(campo);
        l->addWidget(note);
        AnteprimaTasti::Imposta(this, true);
    }
    void Form_KeyDown(int &KeyCode, int Shift) override
    {
        if (QorendaUtil::KeyDownComune(KeyCode, Shift, this, false, true) == 0)
            passati << KeyCode;
    }
    void Premi(QWidget *a, Qt::Key tasto, Qt::KeyboardModifiers m)
    {
        QKeyEvent e(QEvent::KeyPress, tasto, m);
        QApplication::sendEvent(a, &e);
    }
};

TEST_F(ConMenu, TastiCtrlDelMenuInghiottitiOScrittiNelCampo)
{
    FinestraCtrl f;
    f.show();
    f.campo->setFocus();

    f.Premi(f.campo, Qt::Key_K, Qt::ControlModifier); // "1": swallowed
    EXPECT_EQ(f.campo->text(), QStringLiteral("vecchio"));
    f.Premi(f.campo, Qt::Key_T, Qt::ControlModifier); // "N…": the single-line field takes the text
    EXPECT_EQ(f.campo->text(), QStringLiteral("Offerta del giorno"));
    f.Premi(f.campo, Qt::Key_E, Qt::ControlModifier); // empty answer: the key goes on
    f.Premi(f.campo, Qt::Key_D, Qt::ControlModifier); // Ctrl+D has no answer, Ctrl+Shift+D has
    EXPECT_EQ(f.passati, (QList<int>{69, 68}));

    // "d…" with Ctrl+Shift: inserted at the selection of a multi-line box.
    f.note->setPlainText(QStringLiteral("Note: XX fine"));
    f.note->setFocus();
    QTextCursor c = f.note->textCursor();
    c.setPosition(6);
    c.setPosition(8, QTextCursor::KeepAnchor);
    f.note->setTextCursor(c);
    f.Premi(f.note, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(f.note->toPlainText(), QStringLiteral("Note: Consegna a domicilio fine"));
    EXPECT_EQ(f.passati, (QList<int>{69, 68}));
}

} // namespace

// A return paid back in cash whatever the cashier does in the cash field, and every footer
// field painted red saying why, on the footer's own line and in F10's box, until it is mended;
// a code this shop does not send is said not to be used, never painted red.
#include "AmbientePiede.h"

#include "support/Risposte.h"

#include <QRadioButton>
#include <QTest>
#include <string>
#include <vector>

namespace {

class ResoMotivi : public AmbientePiede {
protected:
    void SetUp() override
    {
        AmbientePiede::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Personale(QStringLiteral("MostraAltraMoneta"), QStringLiteral("S"));
    }
    // A pan brought back: one line at -19,90.
    void Reso()
    {
        Esegui(QStringLiteral("DELETE FROM VenduliniDett WHERE Utente = 'mario'"));
        Esegui(QStringLiteral("DELETE FROM VenduliniLiv WHERE Utente = 'mario'"));
        Esegui(QStringLiteral("INSERT INTO VenduliniDett (Utente, RigLiv, RigDet, TipoRiga, Articolo, Qta, ValTotale) "
                              "VALUES ('mario', 1, 1, 'A', 'CAS0001', -1, -19.9)"));
    }
    static void Scegli(QRadioButton *o)
    {
        // On the round mark: a click beside a short caption misses the button.
        QTest::mouseClick(o, Qt::LeftButton, {}, QPoint(6, o->height() / 2));
        QCoreApplication::processEvents();
    }
    // F10 where the keyboard is; the texts of the boxes it put up, each answered Ok.
    static QStringList F10(frmVendulPiede *p)
    {
        Risposte r({QStringLiteral("&Ok")});
        QWidget *dove = QApplication::focusWidget() ? QApplication::focusWidget() : static_cast<QWidget *>(p);
        QTest::keyClick(dove, Qt::Key_F10);
        QCoreApplication::processEvents();
        QStringList testi;
        for (QString t : r.testi)
            testi << t.remove(u'\r');
        return testi;
    }
};

// Whatever the cashier does with "Importo moneta" (or its twin in Lire) on a return, the cash
// is the net below zero and there is no change; the field is never marked.
TEST_P(ResoMotivi, AReturnPaysBackItsNetWhateverIsTypedInTheCash)
{
    Reso();
    struct Passo {
        int campo;          // a field entered and left with Tab; -1: a payment form clicked
        const char *testo;  // typed in it first; nullptr: left untouched (or the form's index)
        int forma = -1;
    };
    struct Caso {
        const char *nome;
        std::vector<Passo> passi;
    };
    const Caso casi[] = {
        {"Tab through untouched", {{50, nullptr}}},
        {"-19,90 typed again", {{50, "-19,90"}}},
        {"0 typed", {{50, "0"}}},
        {"more than the net typed", {{50, "20"}}},
        {"text typed", {{50, "abc"}}},
        {"Sospeso and back, then through the cash", {{-1, nullptr, 1}, {-1, nullptr, 0}, {50, nullptr}}},
        {"0 in Lire", {{90, "0"}}},
        {"cheque, then 0 typed", {{-1, nullptr, 3}, {50, "0"}}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Personale(QStringLiteral("MostraAltraMoneta"), QStringLiteral("S"));
        frmVendulPiede *p = Apri();
        ASSERT_TRUE(p);
        ASSERT_EQ(p->lab[30]->text(), QStringLiteral("-19,90"));
        ASSERT_EQ(p->txt[50]->text(), QStringLiteral("-19,90"));
        for (const Passo &s : c.passi) {
            if (s.campo < 0) {
                Scegli(p->OptFormaPag[s.forma]);
                continue;
            }
            QLineEdit *campo = p->txt[s.campo];
            if (s.testo) {
                Scrivi(campo, QString::fromUtf8(s.testo));
                // While it is typed there is no change to give on a return.
                EXPECT_EQ(p->lab[60]->text(), QStringLiteral("0,00"));
            } else {
                campo->setFocus(Qt::TabFocusReason);
                QCoreApplication::processEvents();
            }
            Tab(campo);
        }
        EXPECT_EQ(p->txt[50]->text(), QStringLiteral("-19,90"));
        EXPECT_EQ(p->lab[60]->text(), QStringLiteral("0,00"));
        EXPECT_EQ(p->txt[90]->text(), QStringLiteral("-38.532"));
        EXPECT_EQ(p->lab[100]->text(), QStringLiteral("0"));
        for (int i : {20, 50, 90})
            EXPECT_FALSE(Rosso(p->txt[i])) << i;
        EXPECT_EQ(p->labMotivo->text(), QString());
        delete p;
    }
}

// A refund hands out no change on any form of payment, whatever the order of the clicks: on a
// net below zero "Resto" and its twin in Lire read 0 after every click and every amount typed,
// while "Importo moneta" keeps what each form writes there (the net for cash, a cheque left
// blank, the advance's copy on the forms with one).
TEST_P(ResoMotivi, ARefundHandsOutNoChangeOnAnyForm)
{
    Imposta(QStringLiteral("RegCassa.Assegni"), QStringLiteral("S"));
    Imposta(QStringLiteral("RegCassa.CartaCredito"), QStringLiteral("S"));
    Reso();
    struct Caso {
        std::vector<int> forme;  // clicked in this order
        const char *digitato;    // then typed in "Importo moneta" and left; nullptr: nothing
        const char *moneta;      // "Importo moneta" at the end
    };
    const Caso casi[] = {
        {{3}, nullptr, ""},
        {{0, 3}, nullptr, ""},
        {{1, 3}, nullptr, ""},
        {{3, 0}, nullptr, "-19,90"},
        {{2, 3, 0}, nullptr, "-19,90"},
        {{3}, "5", "-19,90"},
        {{1}, nullptr, ""},
        {{3, 1}, nullptr, ""},
        {{2}, nullptr, ""},
        {{0, 2}, "5", "5,00"},
        {{4}, nullptr, ""},
        {{3, 4}, "19,90", "19,90"},
    };
    for (const Caso &c : casi) {
        std::string nome;
        for (int f : c.forme)
            nome += std::to_string(f) + ' ';
        SCOPED_TRACE(testing::Message() << "forms " << nome << (c.digitato ? "then typed " : "") << (c.digitato ? c.digitato : ""));
        frmVendulPiede *p = Apri();
        ASSERT_TRUE(p);
        ASSERT_EQ(p->lab[30]->text(), QStringLiteral("-19,90"));
        for (int f : c.forme) {
            Scegli(p->OptFormaPag[f]);
            ASSERT_TRUE(p->OptFormaPag[f]->isChecked()) << f;
            EXPECT_EQ(p->lab[60]->text(), QStringLiteral("0,00")) << "after form " << f;
            EXPECT_EQ(p->lab[100]->text(), QStringLiteral("0")) << "after form " << f;
        }
        if (c.digitato) {
            Scrivi(p->txt[50], QString::fromUtf8(c.digitato));
            EXPECT_EQ(p->lab[60]->text(), QStringLiteral("0,00")) << "while typed";
            Tab(p->txt[50]);
        }
        EXPECT_EQ(p->txt[50]->text(), QString::fromUtf8(c.moneta));
        EXPECT_EQ(p->lab[60]->text(), QStringLiteral("0,00"));
        EXPECT_EQ(p->lab[100]->text(), QStringLiteral("0"));
        delete p;
    }
}

// A field painted red says why on the footer's own line and in F10's box, naming the field and
// the rule, as long as it stays red; mended, the reason goes. A code this shop does not send
// is not painted: the line says it is not used.
TEST_P(ResoMotivi, ARedFieldSaysWhyUntilMended)
{
    const QString lotteria = QStringLiteral("Il campo Codice Lotteria ammette 8 lettere e cifre");
    const QString fiscale = QStringLiteral("Il campo Codice fiascale / Partita Iva Manuale ammette un codice fiscale di "
                                           "16 lettere e cifre o una partita IVA di 11 cifre");
    const QString dati = QStringLiteral("Ci sono dei dati non validi\n");
    struct Caso {
        const char *nome;
        const char *invPIva; // the fiscal-data frame: "N" hidden, "A" VAT number, "C" fiscal code
        QVariantMap valori;  // the header's
        int campo;
        const char *digitato;
        bool mouse;          // clicked into the field and out of it, else keys
        bool rosso;
        QString riga;        // the footer's line
        const char *corretto; // typed to mend it
    };
    const Caso casi[] = {
        {"lottery code by keys", "N", {}, 120, "ABC", false, true, lotteria, "AB12CD34"},
        {"lottery code by the mouse", "N", {}, 120, "ABC", true, true, lotteria, "ab12-cd34"},
        {"fiscal datum sent", "A", {}, 110, "ABC", false, true, fiscale, "01234567890"},
        {"fiscal datum sent, by the mouse", "C", {}, 110, "RSSMRA80A01H501", true, true, fiscale, ""},
        {"fiscal datum not sent", "N", {}, 110, "ABC", false, false,
         QStringLiteral("Il campo Codice fiascale / Partita Iva Manuale non viene usato: questo negozio non invia dati "
                        "fiscali al registratore"),
         nullptr},
        {"register off", "N", {{QStringLiteral("obRegDisAttivo"), true}}, 120, "ABC", false, false,
         QStringLiteral("Il campo Codice Lotteria non viene usato: il registratore è disattivato"), nullptr},
        {"an unknown customer of a suspended payment", "N", {}, 70, "0199999", false, true,
         QStringLiteral("Cliente: Codice Conto inesistente o non ammesso: 01-99-999"), "0102002"},
        {"an advance above the net", "N", {}, 40, "100", false, true,
         QStringLiteral("Il campo Anticipo ammette al massimo il totale netto del vendulino (73,50)"), "10"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Personale(QStringLiteral("InvPIva"), QString::fromLatin1(c.invPIva));
        frmVendulPiede *p = Apri(c.valori);
        ASSERT_TRUE(p);
        if (c.campo == 70 || c.campo == 40)
            Scegli(p->OptFormaPag[1]);
        QLineEdit *campo = p->txt[c.campo];
        const auto digita = [&](const QString &testo) {
            if (c.mouse) {
                QTest::mouseClick(campo, Qt::LeftButton);
                QCoreApplication::processEvents();
                ASSERT_EQ(QApplication::focusWidget(), campo);
                QTest::keyClick(campo, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClick(campo, Qt::Key_Backspace);
                QTest::keyClicks(campo, testo);
                // Out by a click into another field.
                QLineEdit *altro = p->txt[c.campo == 110 ? 120 : 110];
                QTest::mouseClick(altro, Qt::LeftButton);
                QCoreApplication::processEvents();
                ASSERT_EQ(QApplication::focusWidget(), altro);
            } else {
                Scrivi(campo, testo);
                Tab(campo);
            }
        };
        digita(QString::fromUtf8(c.digitato));
        EXPECT_EQ(Rosso(campo), c.rosso);
        EXPECT_EQ(p->labMotivo->text(), c.riga);
        if (c.rosso) {
            EXPECT_EQ(F10(p), QStringList{dati + c.riga});
            // Still red after the box, and still said (the customer's field alone takes its
            // plain colour back as the keyboard comes back to it, to be typed again).
            if (c.campo != 70) {
                EXPECT_TRUE(Rosso(campo));
                EXPECT_EQ(p->labMotivo->text(), c.riga);
            }
        }
        if (c.corretto) {
            digita(QString::fromUtf8(c.corretto));
            EXPECT_FALSE(Rosso(campo));
            EXPECT_EQ(p->labMotivo->text(), QString());
        }
        delete p;
    }
}

// F10's box names every field refused, each with its rule, in the window's order: all of them
// at once, not the next one only once the one before is mended; a field mended leaves the box,
// and the keyboard goes to the first field named.
TEST_P(ResoMotivi, F10sBoxNamesEveryRedField)
{
    Personale(QStringLiteral("InvPIva"), QStringLiteral("A"));
    const QString abbuono =
        QStringLiteral("Il campo Importo abbuono ammette al massimo il totale del vendulino (73,50)");
    const QString fiscale = QStringLiteral("Il campo Codice fiascale / Partita Iva Manuale ammette un codice fiscale di "
                                           "16 lettere e cifre o una partita IVA di 11 cifre");
    const QString lotteria = QStringLiteral("Il campo Codice Lotteria ammette 8 lettere e cifre");
    struct Digitato {
        int campo;
        const char *testo;
    };
    struct Caso {
        const char *nome;
        std::vector<Digitato> digitati; // each typed and left with Tab, in this order
        QStringList motivi;             // the box's lines after its first
        int primo;                      // the field that has the keyboard after the box
    };
    const Caso casi[] = {
        {"allowance, fiscal datum and lottery code",
         {{20, "100"}, {110, "ABC"}, {120, "ABC"}},
         {abbuono, fiscale, lotteria},
         20},
        {"the same, the allowance mended", {{20, "100"}, {110, "ABC"}, {120, "ABC"}, {20, "1"}}, {fiscale, lotteria}, 110},
        {"lottery code typed before the fiscal datum", {{120, "ABC"}, {110, "ABC"}}, {fiscale, lotteria}, 110},
        {"allowance and lottery code", {{20, "100"}, {120, "ABC"}}, {abbuono, lotteria}, 20},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        frmVendulPiede *p = Apri();
        ASSERT_TRUE(p);
        for (const Digitato &d : c.digitati) {
            Scrivi(p->txt[d.campo], QString::fromUtf8(d.testo));
            Tab(p->txt[d.campo]);
        }
        EXPECT_EQ(F10(p), QStringList{QStringLiteral("Ci sono dei dati non validi\n") + c.motivi.join(u'\n')});
        EXPECT_EQ(QApplication::focusWidget(), p->txt[c.primo]);
        EXPECT_TRUE(Caricato(p)) << "nothing issued";
        delete p;
    }
}

// An allowance on a return is refused with a reason the cashier can meet, whatever its sign;
// the reason on the footer's line and in F10's box, gone once the allowance is emptied or 0.
TEST_P(ResoMotivi, AnAllowanceOnAReturnSaysNoneCanBeGiven)
{
    Reso();
    const QString motivo = QStringLiteral("Il campo Importo abbuono non ammette importi: non si può dare un abbuono su "
                                          "un totale netto negativo (-19,90)");
    struct Caso {
        const char *digitato;
        bool rosso;
    };
    const Caso casi[] = {{"1,00", true}, {"-1", true}, {"19,90", true}, {"0", false}, {"", false}};
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.digitato);
        frmVendulPiede *p = Apri();
        ASSERT_TRUE(p);
        Scrivi(p->txt[20], QString::fromUtf8(c.digitato));
        Tab(p->txt[20]);
        EXPECT_EQ(Rosso(p->txt[20]), c.rosso);
        EXPECT_EQ(p->lab[30]->text(), QStringLiteral("-19,90"));
        EXPECT_EQ(p->labMotivo->text(), c.rosso ? motivo : QString());
        if (c.rosso) {
            EXPECT_EQ(F10(p), QStringList{QStringLiteral("Ci sono dei dati non validi\n") + motivo});
            Scrivi(p->txt[20], QString());
            Tab(p->txt[20]);
            EXPECT_FALSE(Rosso(p->txt[20]));
            EXPECT_EQ(p->labMotivo->text(), QString());
        }
        delete p;
    }
}

// The advance's twin in Lire shows no counter-value of an advance refused (above the net, not
// an amount, any on a return), and the converted amount once it is mended.
TEST_P(ResoMotivi, TheTwinOfARefusedAdvanceStaysEmpty)
{
    struct Passo {
        int campo;
        const char *testo;
    };
    struct Caso {
        const char *nome;
        std::vector<Passo> passi;
        bool rosso;
        const char *gemello;
    };
    const Caso casi[] = {
        {"above the net", {{40, "100"}}, true, ""},
        {"above the net, then mended", {{40, "100"}, {40, "10"}}, false, "19.363"},
        {"within the net", {{40, "70"}}, false, "135.539"},
        {"not an amount", {{40, "abc"}}, true, ""},
        // The return's cases last: the lines stay a return's.
        {"on a return", {{-1, nullptr}, {40, "1"}}, true, ""},
        {"on a return, then taken back", {{-1, nullptr}, {40, "1"}, {40, ""}}, false, "0"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        if (c.passi.front().campo < 0)
            Reso();
        frmVendulPiede *p = Apri();
        ASSERT_TRUE(p);
        Scegli(p->OptFormaPag[1]);
        for (const Passo &s : c.passi) {
            if (s.campo < 0)
                continue;
            Scrivi(p->txt[s.campo], QString::fromUtf8(s.testo));
            Tab(p->txt[s.campo]);
        }
        EXPECT_EQ(Rosso(p->txt[40]), c.rosso);
        EXPECT_EQ(p->txt[80]->text(), QString::fromUtf8(c.gemello));
        delete p;
    }
}

// Every amount refused (red with its reason: not an amount, below what is due, below the
// advance, the advance above the tendered amount) leaves its twin in Lire empty; an amount typed
// in Lire keeps what was typed there. Mended, the twin shows the amount converted again.
TEST_P(ResoMotivi, TheTwinOfARefusedAmountStaysEmpty)
{
    Imposta(QStringLiteral("RegCassa.Assegni"), QStringLiteral("S"));
    struct Passo {
        int campo;
        const char *testo; // nullptr: entered and left unchanged
    };
    struct Caso {
        const char *nome;
        int forma;
        std::vector<Passo> rifiuto;
        int rifiutato; // the amount refused; its twin is the field beside it
        std::vector<Passo> rimedio;
        const char *gemello; // the twin once mended
        const char *gemelloRifiutato = ""; // the twin while refused
    };
    const Caso casi[] = {
        {"cash below the net", 0, {{50, "5"}}, 50, {{50, "80"}}, "154.902"},
        {"cash not an amount", 0, {{50, "2x"}}, 50, {{50, "80"}}, "154.902"},
        {"cash a barcode", 0, {{50, "8001234000110"}}, 50, {{50, "80"}}, "154.902"},
        {"cash below the net typed in Lire", 0, {{90, "9681"}}, 50, {{90, "200000"}}, "200.000", "9.681"},
        {"cheque below the net", 3, {{50, "70"}}, 50, {{50, "80"}}, "154.902"},
        {"cash below the advance", 1, {{40, "30"}, {50, "20"}}, 50, {{50, "35"}}, "67.769"},
        {"advance left above the cash", 1, {{40, "30"}, {50, "20"}, {40, nullptr}}, 40, {{50, "35"}}, "58.088"},
    };
    const auto digita = [](frmVendulPiede *p, const std::vector<Passo> &passi) {
        for (const Passo &s : passi) {
            QLineEdit *campo = p->txt[s.campo];
            if (s.testo) {
                Scrivi(campo, QString::fromUtf8(s.testo));
            } else {
                campo->setFocus(Qt::TabFocusReason);
                QCoreApplication::processEvents();
            }
            Tab(campo);
        }
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        frmVendulPiede *p = Apri();
        ASSERT_TRUE(p);
        Scegli(p->OptFormaPag[c.forma]);
        QLineEdit *importo = p->txt[c.rifiutato];
        QLineEdit *gemello = p->txt[c.rifiutato == 40 ? 80 : 90];
        digita(p, c.rifiuto);
        EXPECT_TRUE(Rosso(importo));
        EXPECT_FALSE(p->labMotivo->text().isEmpty());
        EXPECT_EQ(gemello->text(), QString::fromUtf8(c.gemelloRifiutato));
        digita(p, c.rimedio);
        EXPECT_FALSE(Rosso(importo));
        EXPECT_EQ(gemello->text(), QString::fromUtf8(c.gemello));
        delete p;
    }
}

// The fiscal datum typed wrong while it is sent is red with its reason; the cashier then
// chooses not to send it: no longer red, the line says it is not used; sent again, red again.
TEST_P(ResoMotivi, TheFiscalDatumFollowsWhatIsSent)
{
    Personale(QStringLiteral("InvPIva"), QStringLiteral("A"));
    frmVendulPiede *p = Apri();
    ASSERT_TRUE(p);
    Scrivi(p->txt[110], QStringLiteral("ABC"));
    Tab(p->txt[110]);
    EXPECT_TRUE(Rosso(p->txt[110]));
    Scegli(p->OptInvDatiFisc[0]);
    EXPECT_FALSE(Rosso(p->txt[110]));
    EXPECT_EQ(p->labMotivo->text(), QStringLiteral("Il campo Codice fiascale / Partita Iva Manuale non viene usato: "
                                                   "è scelto \"Non Inviare\" in \"Invio dati fiscali\""));
    Scegli(p->OptInvDatiFisc[2]);
    EXPECT_TRUE(Rosso(p->txt[110]));
    EXPECT_TRUE(p->labMotivo->text().startsWith(QStringLiteral("Il campo Codice fiascale / Partita Iva Manuale ammette")));
    delete p;
}

INSTANTIATE_TEST_SUITE_P(Backend, ResoMotivi, testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

} // namespace

// The inline level panel of the lines window as a cashier works it by keyboard, on a shirt sold
// by size and colour (as the demo shop's ABB0001) and a skirt sold by size only: Enter walks from
// the size to the colour and on to the quantity, each field shows the focus colour while it has
// the focus (also when it got it while a question about the article's promotion was up), and
// the price comes from the price list once both codes are known. The window with its panel shown
// can be read at its own size and narrowed: descriptions whole inside the window, the toolbar in
// its rows above the controls.
#include "RigaDiProva.h"

#include "platform/finestre/ColoreBGR.h"
#include "platform/finestre/SfondoControllo.h"
#include "platform/linpag/LinPag.h"
#include "support/ComandiInVista.h"
#include "support/Leggibilita.h"

namespace {

const char *kNegozio[] = {
    "INSERT INTO TabIva (Iva, Descrizione, Aliquota) VALUES ('22', 'Iva 22%', 22)",
    "INSERT INTO Reparti (Reparto, Descrizione, Iva, GruppoMerVen, MastroMerVen, ContoMerVen) VALUES "
    "(1, 'Abbigliamento', '22', '04', '01', '000001')",
    "INSERT INTO UnitaMisura (UM, Descrizione) VALUES ('PZ', 'Pezzi')",
    "INSERT INTO PianoConti (Gruppo, Mastro, Conto, Tipo, Descrizione) VALUES ('04', '01', '000001', '1', "
    "'Vendite abbigliamento')",
    "INSERT INTO Listini (Listino, Descrizione, Moneta, Ivato, Sconto, ScoSomSost) VALUES "
    "('L1', 'Negozio', 'Euro', 'S', '', 'S')",
    "INSERT INTO LivGruppi (LivGruppo, Descrizione) VALUES ('TAGLIE', 'Taglia'), ('COLORI', 'Colore')",
    "INSERT INTO Livelli (Livello, Descrizione) VALUES ('M', 'Medium'), ('XXL', 'Extra extra large'), "
    "('BLU', 'Blu'), ('GRI', 'Grigio')",
    "INSERT INTO LivComp (LivGruppo, Livello) VALUES ('TAGLIE', 'M'), ('TAGLIE', 'XXL'), ('COLORI', 'BLU'), "
    "('COLORI', 'GRI')",
    // One price for every size and colour, as most of the demo's clothes have.
    "INSERT INTO Articoli (Articolo, Descrizione, Reparto, ArtUM, ArtUMAcq, FatConAcq, ArtUMVen, FatConVen, "
    "LivGruppo1, LivGruppo2, FlagLivLis, Segnalazione, Sconto) VALUES "
    "('ABB0001', 'Maglietta girocollo uomo', 1, 'PZ', 'PZ', 1, 'PZ', 1, 'TAGLIE', 'COLORI', '0', 'N', ''), "
    "('ABB0002', 'Gonna a pieghe', 1, 'PZ', 'PZ', 1, 'PZ', 1, 'TAGLIE', '', '0', 'N', '')",
    "INSERT INTO ArtListini (Articolo, Listino, Livello1, Livello2, DataInizio, DataFine, Prezzo, PrezzoLire, Sconto, "
    "ScoSomSost) VALUES ('ABB0001', 'L1', '~ç~', '~ç~', '2024-01-01', '9999-12-31', 12.9, 0, '', 'M'), "
    "('ABB0002', 'L1', '~ç~', '~ç~', '2024-01-01', '9999-12-31', 39, 0, '', 'M')",
};

// A promotion of the shirt that the price search announces.
const char *kPromozione =
    "INSERT INTO ArtLisPromozioni (Articolo, Listino, Livello1, Livello2, DataInizioProm, DataFineProm, PrezzoProm, "
    "PrezzoLireProm, ScontoClie, MessProm, Descrizione) VALUES ('ABB0001', 'L1', '~ç~', '~ç~', '2024-05-01', "
    "'2024-05-31', 10.9, 0, 'N', 'S', 'Offerta speciale')";

class PannelloLivelli : public CassaDiProva {
protected:
    PannelloLivelli() : CassaDiProva(kNegozio, "04-01-000001", true) {}

    // The field with the focus, by its number; -1 for any other control.
    int Fuoco() const
    {
        QWidget *w = QApplication::focusWidget();
        for (int n : {20, 21, 22, 23, 30, 60})
            if (w == f->txt(n))
                return n;
        return -1;
    }
    bool ColoreFuoco(int campo) const
    {
        return ColoreBGR::Uguali(SfondoControllo::Leggi(f->txt(campo)), glColGotFocus);
    }
    // The article typed and left with Enter; the promotion's question answered.
    void Articolo(const char *codice, bool promozione)
    {
        f->txt(20)->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(Fuoco(), 20);
        Tasti(QString::fromLatin1(codice));
        if (promozione)
            Risposta(QStringLiteral("No"));
        Tasto(Qt::Key_Return);
        Davanti();
    }
};

// Enter in the size goes on to the colour and Enter in the colour to the quantity (the size of
// an article without colours goes straight to the quantity); each level field and the quantity
// show the focus colour while they have the focus, the field left takes its normal colour
// again; the price comes with the second code, from the promotion when one runs.
TEST_P(PannelloLivelli, EnterWalksTheLevelFieldsToTheQuantityAndThePriceComesWithTheCodes)
{
    struct Caso {
        const char *nome;
        const char *articolo;
        bool promozione; // the article's promotion asked about and announced
        bool colore;     // the article has a second level group
        const char *prezzo;
    };
    const Caso casi[] = {
        {"size and colour", "ABB0001", false, true, "12,900"},
        {"size and colour, in promotion", "ABB0001", true, true, "10,900"},
        {"size only", "ABB0002", false, false, "39,000"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Esegui("DELETE FROM ArtLisPromozioni");
        if (c.promozione)
            Esegui(kPromozione);
        auto &w = Cassa();
        Articolo(c.articolo, c.promozione);
        ASSERT_TRUE(w.picLivelli->isVisible());
        ASSERT_EQ(Fuoco(), 21);
        EXPECT_TRUE(ColoreFuoco(21));
        EXPECT_EQ(w.txt(22)->isVisible(), c.colore);

        Tasti(c.colore ? QStringLiteral("m") : QStringLiteral("xxl"));
        Tasto(Qt::Key_Return);
        if (c.colore) {
            ASSERT_EQ(Fuoco(), 22);
            EXPECT_TRUE(ColoreFuoco(22));
            EXPECT_EQ(w.Lab(21)->text(), QStringLiteral("Medium"));
            // One level known: the line still stands for several, no price yet.
            EXPECT_EQ(w.txt(60)->text(), QString());
            if (c.promozione)
                Risposta(QStringLiteral("Ok"));
            Tasti(QStringLiteral("blu"));
            Tasto(Qt::Key_Return);
            Davanti();
            EXPECT_EQ(w.Lab(22)->text(), QStringLiteral("Blu"));
            EXPECT_FALSE(ColoreFuoco(22));
        } else {
            EXPECT_EQ(w.Lab(21)->text(), QStringLiteral("Extra extra large"));
        }
        EXPECT_FALSE(ColoreFuoco(21));
        ASSERT_EQ(Fuoco(), 30);
        EXPECT_TRUE(ColoreFuoco(30));
        EXPECT_EQ(w.txt(60)->text(), QString::fromLatin1(c.prezzo));
        EXPECT_EQ(w.txt(30)->text(), QStringLiteral("1"));

        // The line goes in with its level row.
        Tasto(Qt::Key_F10);
        EXPECT_EQ(w.dbgRiga->model()->rowCount(), 1);
        const QVariantMap livello = Riga(QStringLiteral("VenduliniLiv"), {QStringLiteral("Livello1"), QStringLiteral("Livello2")});
        // Codes as typed: they compare without regard to case.
        EXPECT_EQ(livello.value(QStringLiteral("Livello1")).toString(), c.colore ? QStringLiteral("m") : QStringLiteral("xxl"));
        EXPECT_EQ(livello.value(QStringLiteral("Livello2")).toString(), c.colore ? QStringLiteral("blu") : QStringLiteral("~ç~"));
        f.reset();
        Esegui("DELETE FROM VenduliniLiv");
        Esegui("DELETE FROM VenduliniDett");
    }
}

// With the level panel shown and the longest demo descriptions in it: every text whole inside
// the window, at the window's own size and narrowed as far as it goes, and the toolbar keeps
// its rows above the controls.
TEST_P(PannelloLivelli, ReadableWithTheLevelPanelAtItsOwnSizeAndNarrowed)
{
    auto &w = Cassa();
    Articolo("ABB0001", false);
    ASSERT_TRUE(w.picLivelli->isVisible());
    for (const char *codice : {"xxl", "gri"}) {
        Tasti(QString::fromLatin1(codice));
        Tasto(Qt::Key_Return);
    }
    ASSERT_EQ(w.Lab(21)->text(), QStringLiteral("Extra extra large"));
    ASSERT_EQ(w.Lab(22)->text(), QStringLiteral("Grigio"));
    EXPECT_EQ(Leggibilita::CampiStretti({{w.txt(21), QStringLiteral("XXL")}, {w.txt(22), QStringLiteral("GRI")}}), "");
    const int larga = w.width();
    for (int larghezza : {larga, larga / 2}) {
        SCOPED_TRACE(larghezza);
        w.resize(larghezza, w.height());
        QCoreApplication::processEvents();
        EXPECT_EQ(Leggibilita::Finestra(&w, larghezza == larga ? "RigheConLivelli" : "RigheConLivelliStretta"), "");
        EXPECT_EQ(ComandiInVista::Testo(&w, w.tolLinPag), "");
        for (QWidget *d : {static_cast<QWidget *>(w.Lab(21)), static_cast<QWidget *>(w.Lab(22))})
            EXPECT_TRUE(w.rect().contains(QRect(d->mapTo(&w, QPoint(0, 0)), d->size()))) << Leggibilita::Nome(d).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Backend, PannelloLivelli, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace

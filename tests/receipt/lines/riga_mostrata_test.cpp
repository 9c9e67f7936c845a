// A saved line shown again (Up from the new line) obeys the field rules of a new line with the
// same article, typed by keyboard: every field of the line takes typing or not as it did when the
// line was new, the description of a line with an article code takes none, and Enter from the
// article goes where it went on the new line. A quantity typed then is the stored quantity; the
// stored description stays the article's.
#include "RigaDiProva.h"

#include "platform/finestre/Controlli.h"
#include "platform/linpag/LinPag.h"
#include "support/TastiAlt.h"

#include <QAbstractButton>
#include <QComboBox>

namespace {

const char *kNegozio[] = {
    "INSERT INTO TabIva (Iva, Descrizione, Aliquota) VALUES ('22', 'Iva 22%', 22)",
    "INSERT INTO Reparti (Reparto, Descrizione, Iva, GruppoMerVen, MastroMerVen, ContoMerVen) VALUES "
    "(1, 'Casa', '22', '04', '01', '000001')",
    "INSERT INTO UnitaMisura (UM, Descrizione) VALUES ('PZ', 'Pezzi')",
    "INSERT INTO PianoConti (Gruppo, Mastro, Conto, Tipo, Descrizione) VALUES ('04', '01', '000001', '1', 'Vendite')",
    "INSERT INTO Listini (Listino, Descrizione, Moneta, Ivato, Sconto, ScoSomSost) VALUES "
    "('L1', 'Negozio', 'Euro', 'S', '', 'S')",
    "INSERT INTO LivGruppi (LivGruppo, Descrizione) VALUES ('TAGLIE', 'Taglia'), ('COLORI', 'Colore')",
    "INSERT INTO Livelli (Livello, Descrizione) VALUES ('M', 'Medium'), ('BLU', 'Blu')",
    "INSERT INTO LivComp (LivGruppo, Livello) VALUES ('TAGLIE', 'M'), ('COLORI', 'BLU')",
    "INSERT INTO Articoli (Articolo, Descrizione, Reparto, ArtUM, ArtUMAcq, FatConAcq, ArtUMVen, FatConVen, "
    "LivGruppo1, LivGruppo2, FlagLivLis, Segnalazione, Sconto) VALUES "
    "('CAS0009', 'Padella antiaderente 20 cm', 1, 'PZ', 'PZ', 1, 'PZ', 1, '', '', '0', 'N', ''), "
    "('ABB0001', 'Maglietta girocollo uomo', 1, 'PZ', 'PZ', 1, 'PZ', 1, 'TAGLIE', 'COLORI', '0', 'N', '')",
    "INSERT INTO ArtListini (Articolo, Listino, Livello1, Livello2, DataInizio, DataFine, Prezzo, PrezzoLire, Sconto, "
    "ScoSomSost) VALUES ('CAS0009', 'L1', '~ç~', '~ç~', '2024-01-01', '9999-12-31', 14.9, 0, '', 'M'), "
    "('ABB0001', 'L1', '~ç~', '~ç~', '2024-01-01', '9999-12-31', 12.9, 0, '', 'M')",
};

class RigaMostrata : public CassaDiProva {
protected:
    RigaMostrata() : CassaDiProva(kNegozio, "04-01-000001", true) {}

    // The line field with the focus, by its number; -1 for any other control.
    int Fuoco() const
    {
        const QWidget *w = QApplication::focusWidget();
        return w && w->objectName() == QLatin1String("txt") ? Controlli::Indice(w).value_or(-1) : -1;
    }
    QString NomeFuoco() const
    {
        QWidget *w = QApplication::focusWidget();
        return w ? TastiAlt::Nome(w) : QStringLiteral("nothing");
    }
    // Which of the line's visible controls take the keyboard: "txt(30)" for a field that does,
    // "-txt(60)" for one that does not.
    QStringList Stati() const
    {
        QStringList stati;
        for (QWidget *c : f->findChildren<QWidget *>()) {
            const bool controllo = qobject_cast<QLineEdit *>(c) || qobject_cast<QAbstractButton *>(c) ||
                                   qobject_cast<QComboBox *>(c);
            if (!controllo || !c->isVisibleTo(f.get()) || !(f->picDett->isAncestorOf(c) || f->picLivelli->isAncestorOf(c)))
                continue;
            const auto *e = qobject_cast<QLineEdit *>(c);
            const bool prende = c->isEnabled() && !(e && e->isReadOnly());
            stati << (prende ? QString() : QStringLiteral("-")) + c->objectName() +
                         QStringLiteral("(%1)").arg(Controlli::Indice(c).value_or(-1));
        }
        stati.sort();
        return stati;
    }
    // Alt+S as a keyboard sends it: nothing typed anywhere.
    void Salva() { EXPECT_EQ(TastiAlt::Premi(f.get(), u'S'), QStringList()); }
};

TEST_P(RigaMostrata, SavedLineShownAgainFollowsTheNewLinesRules)
{
    struct Caso {
        const char *nome;
        const char *articolo;
        std::vector<int> percorso;  // the fields Enter walks through from the article to the quantity
        const char *testi;          // typed into those fields, one each
        const char *descrizione;    // what is stored as the line's description
    };
    const Caso casi[] = {
        {"sizes and colours", "ABB0001", {21, 22}, "m|blu", "Maglietta girocollo uomo"},
        {"article", "CAS0009", {}, "", "Padella antiaderente 20 cm"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        auto &w = Cassa();
        const QStringList testi = QString::fromLatin1(c.testi).split(u'|', Qt::SkipEmptyParts);

        // The new line: the article, Enter through the fields it opens.
        w.txt(20)->setFocus(Qt::TabFocusReason);
        Tasti(QString::fromLatin1(c.articolo));
        Tasto(Qt::Key_Return);
        for (size_t i = 0; i < c.percorso.size(); ++i) {
            ASSERT_EQ(Fuoco(), c.percorso[i]) << i;
            Tasti(testi.value(int(i)));
            Tasto(Qt::Key_Return);
            Davanti();
        }
        ASSERT_EQ(Fuoco(), 30) << NomeFuoco().toStdString();
        EXPECT_FALSE(w.txt(23)->isEnabled());
        const QStringList nuova = Stati();
        Salva();
        ASSERT_EQ(w.dbgRiga->model()->rowCount(), 1);
        ASSERT_EQ(w.ogLinPag()->Stato(), 2);

        // Up: the saved line shown again, with the fields of the new line.
        ASSERT_EQ(Fuoco(), 20);
        Tasto(Qt::Key_Up);
        ASSERT_EQ(w.ogLinPag()->Stato(), 1);
        ASSERT_EQ(w.txt(10)->text(), QStringLiteral("1"));
        EXPECT_EQ(Stati(), nuova);
        EXPECT_EQ(w.txt(23)->text(), QString::fromLatin1(c.descrizione));

        // Enter from the article goes the new line's way; a new quantity, saved.
        ASSERT_EQ(Fuoco(), 20);
        Tasto(Qt::Key_Return);
        for (const int campo : c.percorso) {
            ASSERT_EQ(Fuoco(), campo);
            Tasto(Qt::Key_Return);
            Davanti();
        }
        ASSERT_EQ(Fuoco(), 30) << NomeFuoco().toStdString();
        EXPECT_EQ(w.txt(30)->selectedText(), w.txt(30)->text());
        Tasti(QStringLiteral("2"));
        Salva();
        const QVariantMap riga = Riga(QStringLiteral("VenduliniDett WHERE RigDet = 1"),
                                      {QStringLiteral("Descrizione"), QStringLiteral("Qta")});
        EXPECT_EQ(riga.value(QStringLiteral("Descrizione")).toString(), QString::fromLatin1(c.descrizione));
        EXPECT_DOUBLE_EQ(riga.value(QStringLiteral("Qta")).toDouble(), 2);
        EXPECT_EQ(w.txt(23)->text(), QString::fromLatin1(c.descrizione));
        f.reset();
        Esegui("DELETE FROM VenduliniLiv");
        Esegui("DELETE FROM VenduliniDett");
    }
}

INSTANTIATE_TEST_SUITE_P(Backend, RigaMostrata, testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

} // namespace

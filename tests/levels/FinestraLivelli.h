#pragma once
// The level-rows window opened from the lines window, offscreen over a fresh company database:
// a shirt sold in 4 sizes by 3 colours (MAGLIA) and a skirt in one group of 5 sizes (GONNA),
// priced on list L1, a stored line of the article being the lines window's current line. The
// window is registered through the lines window's creators, as start-up registers it.
#include "levels/CalcoliLivelli.h"
#include "levels/Livelli.h"
#include "levels/frmVendulDeLiv.h"
#include "platform/finestre/Controlli.h"
#include "platform/dati/RecDat.h"
#include "receipt/lines/RigaDiProva.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimerEvent>

// Texts shown as texts in the tests' messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

class FinestraLivelli : public RigaDiProva {
protected:
    void SetUp() override
    {
        qtaDefPrima = gsQtaDef;
        terminalePrima = gbDisabTermPrz;
        RigaDiProva::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        gsGesTaglie = QStringLiteral("S");
        gsQtaDef.clear();
        gbDisabTermPrz = false;
        Esegui("INSERT INTO LivGruppi (LivGruppo, Descrizione) VALUES ('TG4', 'Taglia'), ('COL3', 'Colore'), "
               "('TG5', 'Misura'), ('VUOTO', 'Vuoto')");
        Esegui("INSERT INTO Livelli (Livello, Descrizione) VALUES ('S', 'Small'), ('M', 'Medium'), ('L', 'Large'), "
               "('XL', 'Extra'), ('ROSSO', 'Rosso'), ('BLU', 'Blu'), ('VERDE', 'Verde'), ('T36', '36'), "
               "('T38', '38'), ('T40', '40'), ('T42', '42'), ('T44', '44')");
        Esegui("INSERT INTO LivComp (LivGruppo, Livello) VALUES ('TG4', 'S'), ('TG4', 'M'), ('TG4', 'L'), "
               "('TG4', 'XL'), ('COL3', 'ROSSO'), ('COL3', 'BLU'), ('COL3', 'VERDE'), ('TG5', 'T36'), "
               "('TG5', 'T38'), ('TG5', 'T40'), ('TG5', 'T42'), ('TG5', 'T44')");
        Esegui("INSERT INTO Listini (Listino, Descrizione, Moneta, Ivato, Sconto, ScoSomSost) VALUES "
               "('L1', 'Negozio', 'Euro', 'S', '', 'S'), ('L0', 'Base', 'Euro', 'S', '', 'S')");
        Esegui("INSERT INTO PianoConti (Gruppo, Mastro, Conto, Tipo, Descrizione) VALUES ('04', '01', '0001', '1', "
               "'Merci c/vendite')");
        Esegui("INSERT INTO TabIva (Iva, Descrizione, Aliquota) VALUES ('22', 'Iva 22%', 22)");
        Esegui("INSERT INTO UnitaMisura (UM, Descrizione) VALUES ('PZ', 'Pezzi')");
        Esegui("INSERT INTO Articoli (Articolo, Descrizione, LivGruppo1, LivGruppo2, FlagLivLis, ArtUM, ArtUMVen, "
               "FatConVen) VALUES ('MAGLIA', 'Maglia', 'TG4', 'COL3', '2', 'PZ', 'PZ', 1), "
               "('GONNA', 'Gonna', 'TG5', '', '0', 'PZ', 'PZ', 1), ('NIENTE', 'Senza livelli', 'VUOTO', '', '2', 'PZ', "
               "'PZ', 1)");
        Esegui("INSERT INTO ArtListini (Articolo, Listino, Livello1, Livello2, DataInizio, DataFine, Prezzo, PrezzoLire, "
               "Sconto, ScoSomSost) VALUES "
               "('MAGLIA', 'L1', 'S', 'ROSSO', '2024-01-01', '9999-12-31', 100, 0, '', 'M'), "
               "('MAGLIA', 'L1', 'M', 'ROSSO', '2024-01-01', '9999-12-31', 110, 0, '', 'M'), "
               "('MAGLIA', 'L1', 'M', 'BLU', '2024-01-01', '9999-12-31', 111, 0, '', 'M'), "
               "('GONNA', 'L1', '~ç~', '~ç~', '2024-01-01', '9999-12-31', 50, 0, '', 'M')");
        frmVendulDett::RegistraEditorLivelli(nullptr, [this]() -> QWidget * {
            editor = new frmVendulDeLiv;
            return editor.data();
        });
    }
    void TearDown() override
    {
        frmVendulDett::RegistraEditorLivelli({}, {});
        delete editor.data();
        RigaDiProva::TearDown();
        gsQtaDef = qtaDefPrima;
        gbDisabTermPrz = terminalePrima;
    }

    // The lines window with a stored line of the article (id 7) current, as the line entry
    // leaves it for the article.
    frmVendulDett &Righe(const char *articolo = "MAGLIA", const std::function<void(frmVendulDett &)> &imposta = {})
    {
        auto &w = Apri(imposta);
        Esegui("DELETE FROM VenduliniLiv");
        Esegui("DELETE FROM VenduliniDett");
        Esegui(QStringLiteral("INSERT INTO VenduliniDett (Utente, RigDet, RigLiv, Articolo, TipoRiga, Qta, UM, FatCon, "
                              "GruppoVen, MastroVen, ContoVen, Omaggio, Iva, PercIva) VALUES ('cassa1', 1, 7, '%1', 'A', "
                              "0, 'PZ', 1, '04', '01', '0001', 'N', '22', 22)")
                   .arg(QString::fromUtf8(articolo)));
        w.ogLinPag()->ApriSql(w.msSqlRighe, QVariant(), true, 3);
        w.txt(20)->setText(QString::fromUtf8(articolo));
        w.txt(140)->setText(QStringLiteral("PZ"));
        const bool gonna = QString::fromUtf8(articolo) == QLatin1String("GONNA");
        w.osLivGruppo1 = gonna ? QStringLiteral("TG5") : QStringLiteral("TG4");
        w.osLivGruppo2 = gonna ? QString() : QStringLiteral("COL3");
        w.osFlagLivLis = gonna ? QStringLiteral("0") : QStringLiteral("2");
        w.odPercIva = 22;
        w.ogLinPag()->RicordaMostrati();
        return w;
    }
    // The level-rows window opened by the lines window's command ("Livelli" or "LivelliCrea").
    frmVendulDeLiv *Livelli(frmVendulDett &w, const char *comando = "Livelli")
    {
        w.ButtonComando(QString::fromLatin1(comando));
        if (editor) {
            editor->activateWindow();
            QApplication::setActiveWindow(editor);
            Scatta(editor);
        }
        return editor.data();
    }
    // The level-rows window of the article's stored line, with one row stored: S/ROSSO, 1 at 100.
    frmVendulDeLiv *LivelliDiUnaRiga(const char *articolo = "MAGLIA")
    {
        auto &w = Righe(articolo);
        RigaLiv("S", "ROSSO", 1, 100, 100);
        return Livelli(w);
    }
    // A stored level row of line 7.
    void RigaLiv(const char *l1, const char *l2, double qta, double prezzo, double totale, const char *sconto = "")
    {
        Esegui(QStringLiteral("INSERT INTO VenduliniLiv (Utente, RigLiv, Livello1, Livello2, Qta, ValUnitario, "
                              "ValUnitarioScont, ValTotale, ScontoTot, UM, FatCon, PercIva) VALUES ('cassa1', 7, "
                              "'%1', '%2', %3, %4, %4, %5, '%6', 'PZ', 1, 22)")
                   .arg(QString::fromUtf8(l1), QString::fromUtf8(l2))
                   .arg(qta)
                   .arg(prezzo)
                   .arg(totale)
                   .arg(QString::fromUtf8(sconto)));
    }
    // The stored level rows of line 7 in the window's order: "L1/L2 qta prezzo scontato totale sconto".
    QStringList Stored()
    {
        RecDat rd;
        const QString h = rd.Apri(goDbase, gsNomeDb, QString(),
                                  QStringLiteral("SELECT Livello1, Livello2, Qta, ValUnitario, ValUnitarioScont, "
                                                 "ValTotale, ScontoTot FROM VenduliniLiv WHERE Utente = 'cassa1' AND "
                                                 "RigLiv = 7 ORDER BY Livello1, Livello2"),
                                  false, 4);
        QStringList r;
        while (!rd.Fine(h)) {
            auto n = [&](const char *c) { return QString::number(FunzGen::ANumero(rd.LeggiCampo(h, QString::fromLatin1(c)))); };
            r << rd.LeggiCampo(h, QStringLiteral("Livello1")).toString() + u'/' +
                     rd.LeggiCampo(h, QStringLiteral("Livello2")).toString() + u' ' + n("Qta") + u' ' +
                     n("ValUnitario") + u' ' + n("ValUnitarioScont") + u' ' + n("ValTotale") + u' ' +
                     rd.LeggiCampo(h, QStringLiteral("ScontoTot")).toString();
            rd.Successivo(h);
        }
        rd.Chiudi(h);
        return r;
    }
    // The window's pending deferred action runs now, as the timer's tick would run it.
    static void Scatta(QWidget *w)
    {
        auto *t = w->findChild<QTimer *>(QStringLiteral("timLinPag"));
        for (int i = 0; t && i < 5 && t->isActive(); ++i) {
            QTimerEvent tick(t->timerId());
            QCoreApplication::sendEvent(t, &tick);
        }
    }
    QString E(int campo) const { return editor->txt(campo)->text(); }
    QString EL(int campo) const { return editor->Lab(campo)->text(); }
    // A field of the level window typed as the cashier types it, then left with Tab.
    void Scrivi(int campo, const QString &testo)
    {
        // The window's tick after the last command has run before the cashier types again.
        Scatta(editor);
        QLineEdit *e = editor->txt(campo);
        // The cashier types in the window in front.
        if (QApplication::activeWindow() != editor) {
            editor->activateWindow();
            QApplication::setActiveWindow(editor);
        }
        e->setFocus(Qt::TabFocusReason);
        e->selectAll();
        if (testo.isEmpty())
            QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, testo);
        QTest::keyClick(e, Qt::Key_Tab);
    }

    // Alt and a letter, as a keyboard sends them (the letter as the key's text), where the
    // keyboard is.
    static void Alt(char lettera)
    {
        const auto tasto = static_cast<Qt::Key>(Qt::Key_A + (lettera - 'a'));
        const QString testo(QLatin1Char{lettera});
        QWidget *fuoco = QApplication::focusWidget();
        ASSERT_NE(fuoco, nullptr);
        QTest::sendKeyEvent(QTest::Press, fuoco, tasto, testo, Qt::AltModifier);
        if (QWidget *ora = QApplication::focusWidget())
            QTest::sendKeyEvent(QTest::Release, ora, tasto, testo, Qt::AltModifier);
    }
    // Keys typed where the keyboard is, each text followed by Tab.
    static void Tasti(const QStringList &campi)
    {
        for (const QString &t : campi) {
            QTest::keyClicks(QApplication::focusWidget(), t);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
    }

    QPointer<frmVendulDeLiv> editor;

private:
    QString qtaDefPrima;
    bool terminalePrima = false;
};

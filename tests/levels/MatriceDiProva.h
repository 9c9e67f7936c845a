#pragma once
// The level matrix offscreen over a fresh company database, opened by the real lines window as
// its ofrmMain: articles of 6 sizes by 4 colours (MAGLIA), of sizes only (GONNA), of 20 by 15
// (GRANDE), list prices per pair, per size and for every level, and stock of a few pairs. Keys
// are typed into the real controls; message boxes are answered by clicking their buttons.
#include "levels/frmGestLivelli.h"
#include "platform/finestre/CodiciTasto.h"
#include "platform/finestre/ColoreBGR.h"
#include "platform/finestre/SfondoControllo.h"
#include "receipt/lines/RigaDiProva.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlQuery>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

class MatriceDiProva : public RigaDiProva {
protected:
    void SetUp() override
    {
        RigaDiProva::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        gesTagliePrima = gsGesTaglie;
        gsGesTaglie = QStringLiteral("S");
        Esegui("INSERT INTO Listini (Listino, Descrizione, Moneta, Ivato, Sconto, ScoSomSost) VALUES "
               "('L1', 'Negozio', 'Euro', 'S', '', 'S'), ('L0', 'Base', 'Euro', 'S', '', 'S')");
        Esegui("INSERT INTO LivGruppi (LivGruppo, Descrizione) VALUES ('TAGLIE', 'Taglia'), ('COLORI', 'Colore'), "
               "('G20', 'Misura'), ('G15', 'Tinta'), ('G8', 'Otto'), ('G1', 'Uno')");
        Esegui("INSERT INTO Livelli (Livello, Descrizione) VALUES ('S', 'Small'), ('M', 'Medium'), ('L', 'Large'), "
               "('XL', 'Extra'), ('XXL', 'Extra extra'), ('3XL', 'Tre'), ('BIANCO', 'Bianco'), ('BLU', 'Blu'), "
               "('NERO', 'Nero'), ('ROSSO', 'Rosso')");
        // Sizes sort by code: 3XL, L, M, S, XL, XXL; colours BIANCO, BLU, NERO, ROSSO.
        Esegui("INSERT INTO LivComp (LivGruppo, Livello) VALUES ('TAGLIE', 'S'), ('TAGLIE', 'M'), ('TAGLIE', 'L'), "
               "('TAGLIE', 'XL'), ('TAGLIE', 'XXL'), ('TAGLIE', '3XL'), ('COLORI', 'BIANCO'), ('COLORI', 'BLU'), "
               "('COLORI', 'NERO'), ('COLORI', 'ROSSO')");
        QStringList comp;
        for (int i = 1; i <= 20; ++i)
            comp << QStringLiteral("('G20', 'M%1')").arg(i, 2, 10, QLatin1Char('0'));
        for (int i = 1; i <= 15; ++i)
            comp << QStringLiteral("('G15', 'T%1')").arg(i, 2, 10, QLatin1Char('0'));
        for (int i = 1; i <= 8; ++i)
            comp << QStringLiteral("('G8', 'M%1')").arg(i, 2, 10, QLatin1Char('0'));
        comp << QStringLiteral("('G1', 'M01')");
        Esegui(QStringLiteral("INSERT INTO LivComp (LivGruppo, Livello) VALUES ") + comp.join(u','));
        Esegui("INSERT INTO Articoli (Articolo, Descrizione, LivGruppo1, LivGruppo2, FlagLivLis) VALUES "
               "('MAGLIA', 'Maglia', 'TAGLIE', 'COLORI', '2'), ('GONNA', 'Gonna', 'TAGLIE', '', '2'), "
               "('GRANDE', 'Grande', 'G20', 'G15', '2'), ('OTTO', 'Otto', 'TAGLIE', 'G8', '2'), "
               "('UNO', 'Uno', 'G1', '', '2')");
        Esegui("INSERT INTO ArtListini (Articolo, Listino, Livello1, Livello2, DataInizio, DataFine, Prezzo, PrezzoLire, "
               "Sconto, ScoSomSost) VALUES "
               "('MAGLIA', 'L1', 'M', 'BLU', '2024-01-01', '9999-12-31', 10, 0, '', 'M'), "
               "('MAGLIA', 'L1', 'L', 'BLU', '2024-01-01', '9999-12-31', 12, 0, '', 'M'), "
               "('MAGLIA', 'L1', '3XL', 'BIANCO', '2024-01-01', '9999-12-31', 15, 0, '', 'M'), "
               "('MAGLIA', 'L1', 'M', '~ç~', '2024-01-01', '9999-12-31', 11, 0, '', 'M'), "
               "('MAGLIA', 'L1', 'L', '~ç~', '2024-01-01', '9999-12-31', 13, 0, '', 'M'), "
               "('MAGLIA', 'L1', '~ç~', '~ç~', '2024-01-01', '9999-12-31', 9, 0, '', 'M'), "
               "('MAGLIA', 'L0', 'S', 'NERO', '2024-01-01', '9999-12-31', 7, 0, '', 'M'), "
               "('GONNA', 'L1', 'M', '~ç~', '2024-01-01', '9999-12-31', 20, 0, '', 'M')");
        Esegui("INSERT INTO ArticoliProg (Anno, Magazzino, Articolo, Livello1, Livello2, QtaIniziale, QtaCarico, "
               "QtaScarico) VALUES (2024, '01', 'MAGLIA', 'M', 'BLU', 5, 2, 3), (2024, '01', 'MAGLIA', 'L', 'BLU', 0, 0, 1)");
    }
    void TearDown() override
    {
        Chiudi();
        RigaDiProva::TearDown();
        gsGesTaglie = gesTagliePrima;
    }

    // The lines window with a line of the article (id 7), as the look-up leaves it.
    frmVendulDett &Righe(const QString &articolo = QStringLiteral("MAGLIA"), const QString &flag = QStringLiteral("2"),
                         const QString &orient = QStringLiteral("O"))
    {
        auto &w = Apri([&](frmVendulDett &x) {
            x.oiNumDecMonGes = 2;
            x.osNumDecMonGes = QStringLiteral("#,##0.00");
            x.osNumDecMonGesPers = QStringLiteral("#,###.00");
            x.osLiv1VertOriz = orient;
            x.obLivGestTab = true;
        });
        Utente = w.Utente();
        w.txt(20)->setText(articolo);
        w.txt(26)->setText(articolo);
        w.txt(140)->setText(QStringLiteral("PZ"));
        w.Lab(15)->setText(QStringLiteral("7"));
        const QMap<QString, QPair<QString, QString>> gruppi = {
            {QStringLiteral("MAGLIA"), {QStringLiteral("TAGLIE"), QStringLiteral("COLORI")}},
            {QStringLiteral("GONNA"), {QStringLiteral("TAGLIE"), QString()}},
            {QStringLiteral("GRANDE"), {QStringLiteral("G20"), QStringLiteral("G15")}},
            {QStringLiteral("OTTO"), {QStringLiteral("TAGLIE"), QStringLiteral("G8")}},
            {QStringLiteral("UNO"), {QStringLiteral("G1"), QString()}}};
        w.osLivGruppo1 = gruppi.value(articolo).first;
        w.osLivGruppo2 = gruppi.value(articolo).second;
        w.osFlagLivLis = flag;
        w.osNumDecQta = QStringLiteral("#,##0.##");
        w.odPercIva = 22;
        w.osIva = QStringLiteral("22");
        return w;
    }

    // The matrix as the lines window hands it over, the mode last.
    frmGestLivelli &Matrice(int abil = 1, const std::function<void(frmGestLivelli &)> &imposta = {})
    {
        m = new frmGestLivelli();
        m->ofrmMain = f.get();
        m->oiAnnoMag = 2024;
        m->osRigLiv = f->Lab(15)->text();
        m->osArticolo = f->txt(20)->text();
        m->osDescArt = f->txt(26)->text();
        m->osUm = QStringLiteral("PZ");
        m->odPercIva = f->odPercIva;
        m->odFatCon = 1;
        m->osFileDocLiv = QStringLiteral("VenduliniLiv");
        m->oiTipoGest = 6;
        m->osLiv1VertOriz = f->osLiv1VertOriz;
        if (imposta)
            imposta(*m);
        m->setProperty("AbilRw", abil);
        m->show();
        m->activateWindow();
        // The activation, then the entry of the first cell that follows it.
        QApplication::processEvents();
        QApplication::processEvents();
        return *m;
    }
    void Chiudi()
    {
        if (m) {
            m->hide();
            delete m.data();
        }
    }

    // A stored level row of the line.
    void Riga(const QString &l1, const QString &l2, double qta, double prezzo, double importo, long orig = 0,
              const QString &flagStato = QString())
    {
        Esegui(QStringLiteral("INSERT INTO VenduliniLiv (Utente, RigLiv, Livello1, Livello2, Qta, ValUnitario, "
                              "ValTotale, RigLivOrig, FlagStato, StatoRiga) VALUES ('%1', 7, '%2', '%3', %4, %5, %6, "
                              "%7, '%8', 'X')")
                   .arg(Utente, l1, l2)
                   .arg(qta)
                   .arg(prezzo)
                   .arg(importo)
                   .arg(orig)
                   .arg(flagStato));
    }
    // The stored rows of the line, "L1/L2 qta", ordered.
    QStringList Memorizzate()
    {
        QStringList r;
        QSqlQuery q(db->Db().Connessione(db->Chiave()));
        q.exec(QStringLiteral("SELECT Livello1, Livello2, Qta FROM VenduliniLiv WHERE RigLiv = 7 ORDER BY Livello1, Livello2"));
        while (q.next())
            r << QStringLiteral("%1/%2 %3").arg(q.value(0).toString(), q.value(1).toString()).arg(q.value(2).toDouble());
        return r;
    }
    QVariant Valore(const QString &sql)
    {
        QSqlQuery q(db->Db().Connessione(db->Chiave()));
        q.exec(sql);
        return q.next() ? q.value(0) : QVariant();
    }

    // The current cell's box.
    QLineEdit *Casella() const { return m->PicLivelli->Casella(); }
    // Focus into a cell by the keys the window knows (Home, then PgDn), as a cashier moves.
    // After a message box the window is brought forward again, as the box's closing does on a
    // desktop.
    void Avanti()
    {
        if (m && !QApplication::focusWidget()) {
            m->activateWindow();
            QApplication::processEvents();
        }
    }
    // Focus into cell k as the window's moves do (the keys themselves are tested on their own).
    void Vai(int k)
    {
        Avanti();
        if (QApplication::focusWidget() != Casella())
            Casella()->setFocus(Qt::TabFocusReason);
        m->FocusLiv(m->EleDaInd(k, 1), m->EleDaInd(k, 2));
    }
    void Tasto(Qt::Key k, Qt::KeyboardModifiers mod = Qt::NoModifier)
    {
        Avanti();
        QWidget *w = QApplication::focusWidget();
        ASSERT_TRUE(w) << "no focus";
        QTest::keyClick(w, k, mod);
    }
    // Typed into the focused control over its selected text.
    void Scrivi(const QString &t)
    {
        Avanti();
        QWidget *w = QApplication::focusWidget();
        ASSERT_TRUE(w);
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->selectAll();
        if (t.isEmpty())
            QTest::keyClick(w, Qt::Key_Delete);
        else
            QTest::keyClicks(w, t);
    }
    QString Cella(int k) const { return m->TestoLiv(k); }
    bool Colore(long atteso, long c) const { return ColoreBGR::Uguali(atteso, c); }

    QPointer<frmGestLivelli> m;
    QString Utente;
    QString gesTagliePrima;
};

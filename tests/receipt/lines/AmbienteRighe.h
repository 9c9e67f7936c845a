#pragma once
// The lines window's tests over the header's test shop: size and colour management off unless
// a test turns it on, every lines window (and whatever else a test names) closed after each
// test, and the helpers that move through the lines and check the running totals.
#include "receipt/header/AmbienteTestata.h"
#include "platform/dati/RecDat.h"
#include "receipt/lines/frmVendulDett.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>

class AmbienteRighe : public AmbienteTestata {
protected:
    void SetUp() override
    {
        gesTagliePrima = gsGesTaglie;
        AmbienteTestata::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        gsGesTaglie = QStringLiteral("N");
    }
    void TearDown() override
    {
        QList<QPointer<QWidget>> aperte;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<frmVendulDett *>(w) || DaChiudere(w))
                aperte << w;
        for (const QPointer<QWidget> &w : aperte)
            delete w.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        gsGesTaglie = gesTagliePrima;
        AmbienteTestata::TearDown();
    }
    // Other windows of a test that go with the lines window.
    virtual bool DaChiudere(QWidget *) const { return false; }

    // A hardware shop: VAT 22, department 1 on the revenue account 04-01-000001, articles A1 to
    // A4 by the piece. A new line's look-up takes VAT and account from the department; the unit
    // and the accounts the rows carry exist, so that a stored row shown decodes them (a code
    // that does not exist would leave its field in the error colour and the row unsavable).
    void Ferramenta()
    {
        Esegui(QStringLiteral("INSERT INTO TabIva (Iva, Descrizione, Aliquota) VALUES ('22', 'Iva 22%', 22)"));
        Esegui(QStringLiteral("INSERT INTO Reparti (Reparto, Descrizione, Iva, GruppoMerVen, MastroMerVen, ContoMerVen) "
                              "VALUES (1, 'Ferramenta', '22', '04', '01', '000001')"));
        Esegui(QStringLiteral("INSERT INTO Articoli (Articolo, Descrizione, ArtUM, ArtUMVen, FatConVen, ArtUMAcq, FatConAcq, "
                              "Reparto) VALUES ('A1', 'Vite', 'PZ', 'PZ', 1, 'PZ', 1, 1), "
                              "('A2', 'Dado', 'PZ', 'PZ', 1, 'PZ', 1, 1), ('A3', 'Bullone', 'PZ', 'PZ', 1, 'PZ', 1, 1), "
                              "('A4', 'Rondella', 'PZ', 'PZ', 1, 'PZ', 1, 1)"));
        Esegui(QStringLiteral("INSERT INTO UnitaMisura (UM, Descrizione) VALUES ('PZ', 'Pezzi')"));
        Esegui(QStringLiteral("INSERT INTO PianoConti (Gruppo, Mastro, Conto, Tipo, Descrizione) VALUES "
                              "('04', '01', '0001', '1', 'Merci c/vendite'), ('04', '01', '000001', '1', "
                              "'Ferramenta c/vendite')"));
    }
    // Rows of a query as "a:b:…" joined by blanks.
    static QString Leggi(const QString &sql, const QStringList &colonne)
    {
        RecDat rd;
        const QString h = rd.Apri(goDbase, gsNomeDb, QString(), sql, true, RecDat::Snapshot);
        QStringList out;
        for (; !rd.Fine(h); rd.Successivo(h)) {
            QStringList riga;
            for (const QString &c : colonne)
                riga << rd.LeggiCampo(h, c).toString();
            out << riga.join(u':');
        }
        rd.Chiudi(h);
        return out.join(u' ');
    }

    // The totals a full recount gives, as the labels show them.
    static QString Totali(frmVendulDett *w) { return w->Lab(280)->text() + u'|' + w->Lab(285)->text(); }
    // "=" when the labels already show what a full recount gives.
    static QString Ricontati(frmVendulDett *w)
    {
        const QString prima = Totali(w);
        w->CalcTotDocum();
        const QString dopo = Totali(w);
        return prima == dopo ? QStringLiteral("=") : prima + QStringLiteral(" != ") + dopo;
    }
    // A line typed as the cashier types it: the article (its look-up runs as the field is
    // left) and the quantity; the amount as the pricing gives it.
    static void ScriviRiga(frmVendulDett *w, const QString &articolo, const QString &qta, const QString &totale)
    {
        w->txt(20)->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(w->txt(20), articolo);
        w->txt_LostFocus(20);
        w->txt(30)->setFocus(Qt::TabFocusReason);
        w->txt(30)->selectAll();
        QTest::keyClicks(w->txt(30), qta);
        w->txt(70)->setText(totale);
    }
    static void VaiAllaRiga(frmVendulDett *w, int posizione)
    {
        w->ButtonComando(QStringLiteral("Inizio"));
        for (int i = 1; i < posizione; ++i)
            w->ButtonComando(QStringLiteral("Successiva"));
    }

    QString gesTagliePrima;
};

// The same over the hardware shop.
class AmbienteFerramenta : public AmbienteRighe {
protected:
    void SetUp() override
    {
        AmbienteRighe::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Ferramenta();
    }
};

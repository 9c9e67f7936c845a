// A receipt made from a retailer invoice: the invoice the menu holds is shown and loaded into the
// header, its lines and level rows become the user's work rows (renumbered, priced, with their
// VAT rates) and the footer opens with the invoice's allowance and advance; an invoice that is
// missing, that names an unknown VAT code or whose copy fails leaves no partial receipt, and no
// other user's rows change.
#include "AmbienteTestata.h"
#include "platform/dati/RecDat.h"
#include "receipt/footer/frmVendulPiede.h"
#include "receipt/lines/frmVendulDett.h"
#include "startup/Modali.h"
#include "startup/UtilClient.h"
#include "startup/mainVendulini.h"

#include <QDir>
#include <QFrame>
#include <QMessageBox>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {

// The footer of these tests: the real window's values, and what they held when it was loaded.
class PiedeFattura : public frmVendulPiede {
    Q_OBJECT
public:
    Q_INVOKABLE void Form_Load()
    {
        ++caricamenti;
        fattDett = obFattDett;
        abbuono = odAbbuono;
        acconto = odAcconto;
        intest = osIntest;
        cauMag = osCauMag;
        listino = osListino;
        moneta = osMoneta;
        sconto = osScontoClie;
        magazzino = osMagazzino;
    }
    int caricamenti = 0;
    bool fattDett = false;
    double abbuono = -1, acconto = -1;
    QString intest, cauMag, listino, moneta, sconto, magazzino;
};

class FatturaDettaglianti : public AmbienteTestata {
protected:
    void SetUp() override
    {
        AmbienteTestata::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Imposta(QStringLiteral("Ditta.InstFattDett"), QStringLiteral("s"));
        Esegui(QStringLiteral("INSERT INTO MagCausali (MagCausale, Descrizione, TipoMov, Prov, Dest, QualeImporto) "
                              "VALUES ('FDV', 'Vendita da fattura', 'S', 'M', 'C', 'L')"));
        Esegui(QStringLiteral("INSERT INTO TabIva (Iva, Descrizione, Aliquota) VALUES ('22', 'Ordinaria', 22), "
                              "('10', 'Ridotta', 10), ('4', 'Minima', 4)"));
        Esegui(QStringLiteral("INSERT INTO FattDocumenti (FattDocumento, Descrizione, MagCausale) VALUES "
                              "('FD', 'Fattura dettaglianti', 'FDV')"));
        // Invoices 7 to 11 of 2026, all to Rossi (whose own list is L2 and discount 10+5).
        for (int n = 7; n <= 11; ++n)
            Esegui(QStringLiteral("INSERT INTO FatTest (Anno, NumRif, FattDocumento, GruppoCli, MastroCli, ContoCli, "
                                  "Listino, Moneta, ScontoCli, MagazzProv, Acconto, Abbuono) VALUES "
                                  "(2026, %1, 'FD', '01', '02', '002', 'L1', 'Euro', '5', 'M2', 50, 0.5)")
                       .arg(n));
        // 7: lines out of order, one at quantity 0, a description line, one with no position.
        Esegui(QStringLiteral(
            "INSERT INTO FatDett (Anno, NumRif, RigLiv, RigDet, TipoRiga, Articolo, Descrizione, Qta, ValTotale, "
            "ValUnitarioScont, Iva) VALUES "
            "(2026, 7, 3, 5, 'A', 'A1', 'Vite', 3, 10, 9, '22'), "
            "(2026, 7, 5, 2, 'A', 'A2', 'Dado', 0, 0, 7.5, '10'), "
            "(2026, 7, 8, 12, 'D', NULL, 'Consegna a domicilio', 0, 0, NULL, NULL), "
            "(2026, 7, 9, NULL, 'A', 'A3', 'Bullone', 8, 10.0004, 1, '4')"));
        Esegui(QStringLiteral(
            "INSERT INTO FatLiv (Anno, NumRif, RigLiv, Livello1, Livello2, Qta, ValTotale, ValUnitarioScont) VALUES "
            "(2026, 7, 3, 'M', 'BIA', 2, 6.67, 1), (2026, 7, 3, 'L', 'BLU', 1, 3.33, 1), "
            "(2026, 7, 5, 'S', 'ROS', 0, 0, 7.5)"));
        // 8: lines and no level rows; 9: nothing at all.
        Esegui(QStringLiteral("INSERT INTO FatDett (Anno, NumRif, RigLiv, RigDet, TipoRiga, Articolo, Qta, ValTotale, "
                              "Iva) VALUES (2026, 8, 1, 1, 'A', 'A4', 2, 5, '22')"));
        // 10: two unknown VAT codes and a charged line with none.
        Esegui(QStringLiteral(
            "INSERT INTO FatDett (Anno, NumRif, RigLiv, RigDet, TipoRiga, Articolo, Qta, ValTotale, Iva) VALUES "
            "(2026, 10, 1, 1, 'A', 'A1', 1, 1, '99'), (2026, 10, 2, 2, 'A', 'A2', 1, 1, '22'), "
            "(2026, 10, 3, 3, 'A', 'A3', 1, 1, '77'), (2026, 10, 4, 4, 'A', 'A4', 1, 1, NULL), "
            "(2026, 10, 5, 5, 'D', NULL, 0, 0, NULL)"));
        Esegui(QStringLiteral("INSERT INTO FatLiv (Anno, NumRif, RigLiv, Livello1, Livello2, Qta, ValTotale) VALUES "
                              "(2026, 10, 2, 'M', 'BIA', 1, 1)"));
        // 11: its second level row is refused by the database (see Guasto).
        Esegui(QStringLiteral("INSERT INTO FatDett (Anno, NumRif, RigLiv, RigDet, TipoRiga, Articolo, Qta, ValTotale, "
                              "Iva) VALUES (2026, 11, 1, 1, 'A', 'A1', 2, 4, '22')"));
        Esegui(QStringLiteral("INSERT INTO FatLiv (Anno, NumRif, RigLiv, Livello1, Livello2, Qta, ValTotale) VALUES "
                              "(2026, 11, 1, 'M', 'BIA', 1, 2), (2026, 11, 1, 'ROTTO', 'BLU', 1, 2)"));

        // Another cashier's receipt in progress, with the same line ids; and an unfinished one
        // of this user.
        Esegui(QStringLiteral("INSERT INTO VenduliniDett (Utente, RigLiv, RigDet, Articolo, Qta, ValTotale, Iva, "
                              "PercIva) VALUES ('luigi', 3, 1, 'X1', 1, 2, '4', 4), "
                              "('luigi', 5, 2, 'X2', 1, 2, '4', 4), ('mario', 50, 1, 'OLD', 1, 1, '22', 22)"));
        Esegui(QStringLiteral("INSERT INTO VenduliniLiv (Utente, RigLiv, Livello1, Livello2, Qta, PercIva) VALUES "
                              "('luigi', 3, 'M', 'BIA', 1, 4), ('mario', 50, 'M', 'BIA', 1, 22)"));

        mainVendulini::RegistraPiede([this]() -> QWidget * {
            auto *p = new PiedeFattura;
            piede = p;
            return p;
        });
    }

    void TearDown() override
    {
        mainVendulini::RegistraPiede({});
        delete piede.data();
        // A lines window a failed test left open.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<frmVendulDett *>(w))
                w->deleteLater();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AmbienteTestata::TearDown();
    }

    // The footer's "Torna al &Dettaglio": the lines window the header opens again.
    frmVendulDett *TornaAlleRighe(frmVendulTest *f)
    {
        delete piede.data();
        f->DopoGestPiede();
        return qobject_cast<frmVendulDett *>(f->FinestraDettaglio());
    }

    // The invoice the invoicing program leaves with the menu.
    void Fattura(const QVariant &anno, const QVariant &numero)
    {
        menu.Esegui([&](MenuStandIn &m) {
            m.ImpostaVarComune(QStringLiteral("VendulFDAnno"), anno);
            m.ImpostaVarComune(QStringLiteral("VendulFDNumRif"), numero);
        });
    }

    // A header opened by the invoicing program for its invoice.
    frmVendulTest *ApriPerFattura(const QString &param = QString())
    {
        auto f = std::make_unique<frmVendulTest>();
        f->setProperty("osKeySec", QStringLiteral("NUOVO 2"));
        f->osParam = param;
        f->osKeyLancia = QStringLiteral("Fatture");
        f->osParamLancia = QStringLiteral("VendulDaFattDett");
        f->Carica();
        f->show();
        finestre.push_back(std::move(f));
        return finestre.back().get();
    }

    // The frame's button pressed; the boxes it shows answered in turn, their texts kept.
    QStringList Esegui(frmVendulTest *f, const QStringList &pulsanti = {})
    {
        QStringList testi;
        std::vector<std::function<void(QWidget *)>> azioni;
        livelliAiMessaggi.clear();
        righeAiMessaggi.clear();
        for (const QString &p : pulsanti)
            azioni.push_back([this, p](QWidget *m) {
                livelliAiMessaggi << goDbase->LivelloTransazione(gsNomeDb);
                righeAiMessaggi << Righe(QStringLiteral("mario"));
                Modali::Premi(m, p);
            });
        Modali::InSequenza(azioni, &testi);
        f->comEseguiFattDett->click();
        return testi;
    }
    using AmbienteTestata::Esegui;

    // A user's rows as "position:line:article:discounted unit price:VAT rate" in position
    // order, and the level rows as "line:level1:level2:discounted unit price:VAT rate".
    static QString Righe(const QString &utente)
    {
        return Leggi(QStringLiteral("SELECT RigDet, RigLiv, Articolo, ValUnitarioScont, PercIva FROM VenduliniDett "
                                    "WHERE Utente = ") +
                     FunzGen::LetteraleSql(utente) + QStringLiteral(" ORDER BY RigDet, RigLiv"));
    }
    static QString Livelli(const QString &utente)
    {
        return Leggi(QStringLiteral("SELECT RigLiv, Livello1, Livello2, ValUnitarioScont, PercIva FROM VenduliniLiv "
                                    "WHERE Utente = ") +
                     FunzGen::LetteraleSql(utente) + QStringLiteral(" ORDER BY RigLiv, Livello1"));
    }
    static QString Leggi(const QString &sql)
    {
        RecDat rd;
        const QString h = rd.Apri(goDbase, gsNomeDb, QString(), sql, true, RecDat::Snapshot);
        QStringList righe;
        for (; !rd.Fine(h); rd.Successivo(h)) {
            QStringList campi;
            for (int i = 0; i < 5; ++i) {
                const QVariant v = rd.ValoreGrezzo(h, rd.Campi(h).at(i));
                campi << (v.isNull() ? QStringLiteral("-") : v.toString());
            }
            righe << campi.join(u':');
        }
        rd.Chiudi(h);
        return righe.join(u' ');
    }

    // The database refuses a level row "ROTTO", as a failing disk or a constraint would.
    void Guasto(bool attivo)
    {
        QSqlDatabase db = goDbase->Connessione(gsNomeDb);
        QSqlQuery q(db);
        const bool pg = db.driverName() == QLatin1String("QPSQL");
        QStringList istruzioni;
        if (!attivo)
            istruzioni << QStringLiteral("DROP TRIGGER guasto") + (pg ? QStringLiteral(" ON VenduliniLiv") : QString());
        else if (pg)
            istruzioni << QStringLiteral("CREATE FUNCTION guasto() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                         "IF NEW.Livello1 = 'ROTTO' THEN RAISE EXCEPTION 'livello rotto'; END IF; "
                                         "RETURN NEW; END $$")
                       << QStringLiteral("CREATE TRIGGER guasto BEFORE INSERT ON VenduliniLiv FOR EACH ROW "
                                         "EXECUTE FUNCTION guasto()");
        else
            istruzioni << QStringLiteral("CREATE TRIGGER guasto BEFORE INSERT ON VenduliniLiv "
                                         "WHEN NEW.Livello1 = 'ROTTO' BEGIN SELECT RAISE(ABORT, 'livello rotto'); END");
        for (const QString &i : istruzioni)
            ASSERT_TRUE(q.exec(i)) << q.lastError().text().toStdString();
    }

    static inline const QString AltroUtenteRighe = QStringLiteral("1:3:X1:-:4 2:5:X2:-:4");
    static inline const QString AltroUtenteLivelli = QStringLiteral("3:M:BIA:-:4");
    static inline const QString Precedenti = QStringLiteral("1:50:OLD:-:22");

    QPointer<PiedeFattura> piede;
    // The transaction level while each box of the last press was shown: a box waiting for the
    // cashier must hold no transaction.
    QList<int> livelliAiMessaggi;
    // The user's lines while each box was shown: a failed copy is undone as one, at once (the
    // rows are then as before the press until the step deletes them).
    QStringList righeAiMessaggi;
};

TEST_P(FatturaDettaglianti, DalLancioAlPiede)
{
    Fattura(2026, QStringLiteral("7"));
    frmVendulTest *f = ApriPerFattura();
    // Shown and loaded at once: each value through its field's look-up, the invoice's list and
    // discount over the customer's own.
    EXPECT_TRUE(f->fraFattDett->isVisible());
    EXPECT_EQ(f->oiAnnoFattDett(), QStringLiteral("2026"));
    EXPECT_EQ(f->olNumRifFattDett(), QStringLiteral("7"));
    EXPECT_TRUE(f->Valori().mbFattDettCaricata);
    EXPECT_EQ(f->Testo(20), QStringLiteral("FDV"));
    EXPECT_EQ(f->lab[20]->text(), QStringLiteral("Vendita da fattura"));
    EXPECT_EQ(f->Testo(30), QStringLiteral("01-02-002"));
    EXPECT_EQ(f->lab[30]->text(), QStringLiteral("Rossi Mario Srl"));
    EXPECT_EQ(f->Testo(110), QStringLiteral("L1"));
    EXPECT_EQ(f->lab[110]->text(), QStringLiteral("Listino base"));
    EXPECT_EQ(f->Testo(130), QStringLiteral("Euro"));
    EXPECT_EQ(f->Testo(140), QStringLiteral("5"));
    EXPECT_EQ(f->Testo(150), QStringLiteral("M2"));
    EXPECT_EQ(f->lab[150]->text(), QStringLiteral("Deposito"));
    for (int i : {20, 30, 110, 130, 150})
        EXPECT_FALSE(Rosso(f->txt[i])) << i;
    EXPECT_EQ(f->Valori().mdAccontoFattDett, 50);
    EXPECT_EQ(f->Valori().mdAbbuonoFattDett, 0.5);
    // Set VENDULINI_PNG_DIR to look at the window.
    if (qEnvironmentVariableIsSet("VENDULINI_PNG_DIR"))
        f->grab().save(QDir(qEnvironmentVariable("VENDULINI_PNG_DIR")).filePath(QStringLiteral("testata_fattura.png")));

    // Loaded already: no question, straight to the copy and the footer.
    EXPECT_EQ(Esegui(f), QStringList());
    ASSERT_FALSE(piede.isNull());
    EXPECT_EQ(piede->caricamenti, 1);
    EXPECT_TRUE(piede->fattDett);
    EXPECT_EQ(piede->abbuono, 0.5);
    EXPECT_EQ(piede->acconto, 50);
    EXPECT_EQ(piede->intest, QStringLiteral("01-02-002"));
    EXPECT_EQ(piede->cauMag, QStringLiteral("FDV"));
    EXPECT_EQ(piede->listino, QStringLiteral("L1"));
    EXPECT_EQ(piede->moneta, QStringLiteral("Euro"));
    EXPECT_EQ(piede->sconto, QStringLiteral("5"));
    EXPECT_EQ(piede->magazzino, QStringLiteral("M2"));
    EXPECT_EQ(f->oiInDett, 2);
    EXPECT_TRUE(f->isEnabled());

    // Positions 1 … n in the invoice's order (no position last); the discounted price from the
    // total at the currency's four managed decimals (1.25005 rounds up), the invoice's own at
    // quantity 0; each rate from TabIva, none for the description line.
    EXPECT_EQ(Righe(QStringLiteral("mario")),
              QStringLiteral("1:5:A2:7.5:10 2:3:A1:3.3333:22 3:8:-:-:0 4:9:A3:1.2501:4"));
    // Level rows priced the same way, each with the rate of its own line only.
    EXPECT_EQ(Livelli(QStringLiteral("mario")),
              QStringLiteral("3:L:BLU:3.33:22 3:M:BIA:3.335:22 5:S:ROS:7.5:10"));
    EXPECT_EQ(Righe(QStringLiteral("luigi")), AltroUtenteRighe);
    EXPECT_EQ(Livelli(QStringLiteral("luigi")), AltroUtenteLivelli);

    // While the footer is open the frame's button refuses and nothing changes.
    const QStringList testi = Esegui(f, {QStringLiteral("&Ok")});
    ASSERT_EQ(testi.size(), 1);
    EXPECT_EQ(testi[0], QStringLiteral("Vendulino in corso: impossibile emettere quello per la fattura dettaglianti"));
    EXPECT_EQ(piede->caricamenti, 1);
    EXPECT_EQ(Righe(QStringLiteral("mario")),
              QStringLiteral("1:5:A2:7.5:10 2:3:A1:3.3333:22 3:8:-:-:0 4:9:A3:1.2501:4"));

    // After the issue the footer has the header forget the invoice.
    f->SbiancaFattDett();
    EXPECT_FALSE(f->fraFattDett->isVisible());
    EXPECT_EQ(f->oiAnnoFattDett(), QString());
    EXPECT_EQ(f->olNumRifFattDett(), QString());
    EXPECT_FALSE(f->Valori().mbFattDettCaricata);
    EXPECT_EQ(f->Valori().mdAccontoFattDett, 0);
    EXPECT_EQ(f->Valori().mdAbbuonoFattDett, 0);
}

// "Torna al &Dettaglio" and the lines confirmed again: the footer still receives the invoice's
// receipt, as many times as the cashier goes back. Once the lines are left without saving (the
// rows deleted), the next receipt is an ordinary one.
TEST_P(FatturaDettaglianti, TornandoAlleRigheRestaLaFattura)
{
    Fattura(2026, 8);
    frmVendulTest *f = ApriPerFattura();
    EXPECT_EQ(Esegui(f), QStringList());
    ASSERT_FALSE(piede.isNull());
    for (int volta = 1; volta <= 2; ++volta) {
        SCOPED_TRACE(volta);
        frmVendulDett *w = TornaAlleRighe(f);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(f->oiInDett, 1);
        w->ButtonComando(QStringLiteral("Chiudi"));
        ASSERT_FALSE(piede.isNull());
        EXPECT_EQ(f->oiInDett, 2);
        EXPECT_TRUE(piede->fattDett);
        EXPECT_EQ(piede->abbuono, 0.5);
        EXPECT_EQ(piede->acconto, 50);
        EXPECT_EQ(Righe(QStringLiteral("mario")), QStringLiteral("1:1:A4:2.5:22"));
    }

    // Left without saving: the invoice's rows are gone, and so is the invoice's receipt.
    frmVendulDett *w = TornaAlleRighe(f);
    ASSERT_NE(w, nullptr);
    Modali::InSequenza({[](QWidget *m) {
        if (auto *b = qobject_cast<QMessageBox *>(m))
            b->button(QMessageBox::Ok)->click();
    }});
    w->ButtonComando(QStringLiteral("EsciNoSalva"));
    EXPECT_EQ(f->oiInDett, -1);
    EXPECT_EQ(Righe(QStringLiteral("mario")), QString());
    f->comDettaglio_Click();
    w = qobject_cast<frmVendulDett *>(f->FinestraDettaglio());
    ASSERT_NE(w, nullptr);
    Esegui(QStringLiteral("INSERT INTO VenduliniDett (Utente, RigLiv, RigDet, TipoRiga, Articolo, Qta, ValTotale, "
                          "Iva, PercIva) VALUES ('mario', 1, 1, 'A', 'A1', 1, 3, '22', 22)"));
    EXPECT_FALSE(w->obFattDett);
    w->ButtonComando(QStringLiteral("Aggiorna"));
    w->ButtonComando(QStringLiteral("Chiudi"));
    ASSERT_FALSE(piede.isNull());
    EXPECT_FALSE(piede->fattDett);
    EXPECT_EQ(piede->abbuono, 0);
    EXPECT_EQ(piede->acconto, 0);
}

// Back from the footer of an invoice's receipt, a line typed on it is a sale of the till that the
// invoice does not carry (its stock, its takings): the lines window refuses to save it and says
// why, and so it does a copy of the invoice's line; nothing is stored, the invoice's line stays
// and the receipt is still the invoice's.
TEST_P(FatturaDettaglianti, UnaRigaNuovaSulVendulinoDellaFatturaERifiutata)
{
    Esegui(QStringLiteral("INSERT INTO Articoli (Articolo, Descrizione) VALUES ('A9', 'Chiave inglese')"));
    Fattura(2026, 8);
    frmVendulTest *f = ApriPerFattura();
    EXPECT_EQ(Esegui(f), QStringList());
    ASSERT_FALSE(piede.isNull());
    auto *w = TornaAlleRighe(f);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->obFattDett);
    const QString perche = QString(frmVendulDett::MsgRigaFattDett()).remove(u'\r');

    // A copy of the invoice's line, and a reader file's records: lines more, refused alike.
    for (const char *comando : {"Copia", "LetturaDaFile"}) {
        SCOPED_TRACE(comando);
        QString testo;
        Modali::Rispondi(QStringLiteral("&Ok"), &testo);
        w->ButtonComando(QString::fromLatin1(comando));
        EXPECT_EQ(testo.remove(u'\r'), perche);
    }
    QString testo;

    w->ButtonComando(QStringLiteral("Nuovo"));
    ASSERT_EQ(w->ogLinPag()->Stato(), 2);
    w->txt(20)->setText(QStringLiteral("A9"));
    w->txt(30)->setText(QStringLiteral("1"));
    testo.clear();
    Modali::Rispondi(QStringLiteral("&Ok"), &testo);
    w->ButtonComando(QStringLiteral("Salva"));
    EXPECT_EQ(testo.remove(u'\r'), perche);
    EXPECT_EQ(w->ogLinPag()->Stato(), 2);
    EXPECT_EQ(Righe(QStringLiteral("mario")), QStringLiteral("1:1:A4:2.5:22"));
    Modali::Dimentica();
}

// Back at the lines of an invoice's receipt, its lines are the invoice's: looked at, never
// changed or deleted. A quantity typed over the invoice's line is refused where the line would
// be saved, with its reason in a box; Alt+C is refused before anything is asked; the line stays
// as the invoice has it, and the receipt goes on to the footer with the invoice's figures.
TEST_P(FatturaDettaglianti, LeRigheDellaFatturaSiGuardanoMaNonSiCambianoNeSiCancellano)
{
    Fattura(2026, 8);
    frmVendulTest *f = ApriPerFattura();
    EXPECT_EQ(Esegui(f), QStringList());
    ASSERT_FALSE(piede.isNull());
    auto *w = TornaAlleRighe(f);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->obFattDett);
    QApplication::setActiveWindow(w);
    QCoreApplication::processEvents();
    const QString riga = QStringLiteral("SELECT RigDet, Articolo, Qta, ValTotale, PercIva FROM VenduliniDett WHERE Utente = "
                                        "'mario' ORDER BY RigDet");
    const QString fattura = Leggi(riga);
    LinPag *lp = w->ogLinPag();
    const auto tasto = [](int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QWidget *fuoco = QApplication::focusWidget();
        ASSERT_NE(fuoco, nullptr);
        QTest::keyClick(fuoco, Qt::Key(k), m);
        QCoreApplication::processEvents();
    };
    // Looked at: the invoice's line is on screen.
    ASSERT_EQ(lp->Stato(), 1);
    EXPECT_EQ(w->txt(20)->text(), QStringLiteral("A4"));
    EXPECT_EQ(w->txt(30)->text(), QStringLiteral("2"));
    const QString nonModifica = QString(frmVendulDett::MsgRigheFattura(false)).remove(u'\r');
    const QString nonCancella = QString(frmVendulDett::MsgRigheFattura(true)).remove(u'\r');

    // A quantity typed over it: Alt+S refused with the reason, nothing stored.
    w->txt(30)->setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    w->txt(30)->selectAll();
    QTest::keyClicks(w->txt(30), QStringLiteral("5"));
    tasto(Qt::Key_Tab);
    {
        QString testo;
        Modali::Rispondi(QStringLiteral("&Ok"), &testo);
        tasto(Qt::Key_S, Qt::AltModifier);
        Modali::Dimentica();
        EXPECT_EQ(testo.remove(u'\r'), nonModifica);
    }
    EXPECT_EQ(lp->Stato(), 1);
    EXPECT_EQ(Leggi(riga), fattura);
    // F10 to the footer asks first about the change; Enter keeps it on screen, unsaved.
    {
        QString testo;
        bool chiuso = false;
        Modali::RispondiInvio(&testo, &chiuso);
        tasto(Qt::Key_F10);
        Modali::Dimentica();
        EXPECT_EQ(testo, QStringLiteral("La riga è stata modificata e non salvata.\nAbbandono le modifiche?"));
        EXPECT_TRUE(chiuso) << "Enter did not answer the question";
    }
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(f->oiInDett, 1);
    EXPECT_EQ(w->txt(30)->text(), QStringLiteral("5"));
    EXPECT_EQ(Leggi(riga), fattura);
    // Given up, the line shows the invoice's quantity again.
    {
        QString testo;
        Modali::Rispondi(QStringLiteral("&Sì"), &testo);
        tasto(Qt::Key_A, Qt::AltModifier);
        Modali::Dimentica();
        EXPECT_EQ(testo, QStringLiteral("Annullo le modifiche?"));
    }
    EXPECT_EQ(w->txt(30)->text(), QStringLiteral("2"));

    // Alt+C: refused before anything is asked.
    {
        QStringList testi;
        Modali::InSequenza({Modali::Premendo(QStringLiteral("&Ok")), Modali::Premendo(QStringLiteral("&Sì"))}, &testi);
        tasto(Qt::Key_C, Qt::AltModifier);
        Modali::Dimentica();
        EXPECT_EQ(testi.join(u'|').remove(u'\r'), nonCancella);
    }
    EXPECT_EQ(Leggi(riga), fattura);
    EXPECT_EQ(w->txt(20)->text(), QStringLiteral("A4"));

    // On to the footer: still the invoice's receipt.
    w->ButtonComando(QStringLiteral("Chiudi"));
    ASSERT_FALSE(piede.isNull());
    EXPECT_TRUE(piede->fattDett);
    EXPECT_EQ(piede->abbuono, 0.5);
    EXPECT_EQ(piede->acconto, 50);
    EXPECT_EQ(Leggi(riga), fattura);
}

TEST_P(FatturaDettaglianti, QuandoIlRiquadroAppare)
{
    struct Caso {
        const char *nome;
        const char *attiva; // Ditta.InstFattDett
        QVariant anno, numero;
        bool lancio; // opened for the invoice (else by the menu's "attiva" on an open header)
        bool visibile;
    };
    const Caso casi[] = {
        {"nonInstallata", "N", 2026, 7, true, false},
        {"nonInstallataAttiva", "", 2026, 7, false, false},
        {"annoZero", "S", 0, 7, true, false},
        {"numeroVuoto", "S", 2026, QString(), false, false},
        {"nessunValore", "S", QVariant(), QVariant(), true, false},
        {"attiva", "S", 2026, 8, false, true},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Imposta(QStringLiteral("Ditta.InstFattDett"), QString::fromLatin1(c.attiva));
        Fattura(c.anno, c.numero);
        frmVendulTest *f = c.lancio ? ApriPerFattura() : Apri();
        if (!c.lancio)
            f->MostraDatiFattDett();
        EXPECT_EQ(f->fraFattDett->isVisible(), c.visibile);
        EXPECT_EQ(f->Valori().mbFattDettCaricata, c.visibile);
        EXPECT_EQ(f->comFattDett->isVisible(), QString::fromLatin1(c.attiva) == QLatin1String("S"));
        EXPECT_EQ(f->Testo(20), QLatin1String(c.visibile ? "FDV" : "VEN"));
    }
    // Without a launch key the launch parameter alone shows nothing.
    Imposta(QStringLiteral("Ditta.InstFattDett"), QStringLiteral("S"));
    Fattura(2026, 7);
    auto f = std::make_unique<frmVendulTest>();
    f->osParamLancia = QStringLiteral("VendulDaFattDett");
    f->Carica();
    EXPECT_FALSE(f->fraFattDett->isVisible());
}

TEST_P(FatturaDettaglianti, FatturaNonTrovata)
{
    Fattura(2026, 99);
    QStringList testi;
    Modali::InSequenza({Modali::Premendo(QStringLiteral("&Ok"))}, &testi);
    frmVendulTest *f = ApriPerFattura();
    ASSERT_EQ(testi, QStringList{QStringLiteral("Fattura dettaglianti non trovata")});
    // The frame shows the numbers; the header's fields stay as they were.
    EXPECT_TRUE(f->fraFattDett->isVisible());
    EXPECT_FALSE(f->Valori().mbFattDettCaricata);
    EXPECT_EQ(f->Testo(20), QStringLiteral("VEN"));
    EXPECT_EQ(f->Testo(30), QStringLiteral("01-02-001"));
    EXPECT_EQ(f->Testo(150), QStringLiteral("M1"));
    // The button looks again, finds nothing and touches no row.
    EXPECT_EQ(Esegui(f, {QStringLiteral("&Ok")}), QStringList{QStringLiteral("Fattura dettaglianti non trovata")});
    EXPECT_TRUE(piede.isNull());
    EXPECT_EQ(f->oiInDett, -1);
    EXPECT_EQ(Righe(QStringLiteral("mario")), Precedenti);
    EXPECT_EQ(Righe(QStringLiteral("luigi")), AltroUtenteRighe);
}

TEST_P(FatturaDettaglianti, MostrataConFinestraApertaChiedeConferma)
{
    Fattura(2026, 8);
    frmVendulTest *f = Apri();
    // The menu's "attiva" while the lines window is open: the numbers only.
    f->oiInDett = 1;
    f->MostraDatiFattDett();
    EXPECT_TRUE(f->fraFattDett->isVisible());
    EXPECT_EQ(f->olNumRifFattDett(), QStringLiteral("8"));
    EXPECT_FALSE(f->Valori().mbFattDettCaricata);
    EXPECT_EQ(f->Testo(20), QStringLiteral("VEN"));
    // Back to the idle header: the first press loads the invoice and asks.
    f->oiInDett = -1;
    EXPECT_EQ(Esegui(f, {QStringLiteral("&Annulla")}),
              QStringList{QStringLiteral("Confermi emissione vendulino per questa fattura dettaglianti")});
    EXPECT_EQ(f->Testo(20), QStringLiteral("FDV"));
    EXPECT_TRUE(piede.isNull());
    EXPECT_EQ(Righe(QStringLiteral("mario")), Precedenti);
    // Loaded now: the next press goes straight on. Lines and no level rows: the user's level
    // rows are gone with the old receipt, no other user's rows change.
    EXPECT_EQ(Esegui(f), QStringList());
    ASSERT_FALSE(piede.isNull());
    EXPECT_EQ(Righe(QStringLiteral("mario")), QStringLiteral("1:1:A4:2.5:22"));
    EXPECT_EQ(Livelli(QStringLiteral("mario")), QString());
    EXPECT_EQ(Righe(QStringLiteral("luigi")), AltroUtenteRighe);
    EXPECT_EQ(Livelli(QStringLiteral("luigi")), AltroUtenteLivelli);
}

TEST_P(FatturaDettaglianti, FatturaSenzaRighe)
{
    Fattura(2026, 9);
    frmVendulTest *f = ApriPerFattura();
    EXPECT_EQ(Esegui(f), QStringList());
    ASSERT_FALSE(piede.isNull());
    EXPECT_EQ(f->oiInDett, 2);
    EXPECT_EQ(Righe(QStringLiteral("mario")), QString());
    EXPECT_EQ(Livelli(QStringLiteral("mario")), QString());
    EXPECT_EQ(Righe(QStringLiteral("luigi")), AltroUtenteRighe);
}

TEST_P(FatturaDettaglianti, CodiceIvaMancanteRifiutato)
{
    Fattura(2026, 10);
    frmVendulTest *f = ApriPerFattura();
    const QStringList testi = Esegui(f, {QStringLiteral("&Ok"), QStringLiteral("&Ok")});
    ASSERT_EQ(testi.size(), 2);
    EXPECT_EQ(testi[0], QStringLiteral("Codici Iva 99, 77 della fattura dettaglianti non presenti in tabella Iva\n"
                                       "Righe della fattura dettaglianti senza codice Iva\n"
                                       "Correggere la fattura prima di emettere il vendulino"));
    EXPECT_EQ(testi[1], QStringLiteral("Errori nella preparazione dettagli dello vendulino"));
    EXPECT_EQ(livelliAiMessaggi, (QList<int>{0, 0}));
    EXPECT_TRUE(piede.isNull());
    EXPECT_EQ(f->oiInDett, -1);
    EXPECT_TRUE(f->fraFattDett->isVisible());
    // No partial receipt: not a line, not an orphan level row.
    EXPECT_EQ(Righe(QStringLiteral("mario")), QString());
    EXPECT_EQ(Livelli(QStringLiteral("mario")), QString());
    EXPECT_EQ(Righe(QStringLiteral("luigi")), AltroUtenteRighe);
    EXPECT_EQ(Livelli(QStringLiteral("luigi")), AltroUtenteLivelli);
}

TEST_P(FatturaDettaglianti, CopiaFallitaNonLasciaRighe)
{
    Guasto(true);
    if (HasFatalFailure())
        return;
    Fattura(2026, 11);
    frmVendulTest *f = ApriPerFattura();
    const QStringList testi = Esegui(f, {QStringLiteral("&Ok"), QStringLiteral("&Ok")});
    ASSERT_EQ(testi.size(), 2);
    EXPECT_TRUE(testi[0].startsWith(QStringLiteral("Errore("))) << testi[0].toStdString();
    EXPECT_TRUE(testi[0].contains(QStringLiteral("livello rotto"))) << testi[0].toStdString();
    EXPECT_EQ(testi[1], QStringLiteral("Errori nella preparazione dettagli dello vendulino"));
    EXPECT_EQ(livelliAiMessaggi, (QList<int>{0, 0}));
    EXPECT_EQ(righeAiMessaggi, (QStringList{Precedenti, Precedenti}));
    EXPECT_TRUE(piede.isNull());
    EXPECT_EQ(f->oiInDett, -1);
    // The lines copied before the failing level row went with it.
    EXPECT_EQ(Righe(QStringLiteral("mario")), QString());
    EXPECT_EQ(Livelli(QStringLiteral("mario")), QString());
    EXPECT_EQ(Righe(QStringLiteral("luigi")), AltroUtenteRighe);
    EXPECT_EQ(Livelli(QStringLiteral("luigi")), AltroUtenteLivelli);

    // Mended: the second press asks nothing and copies.
    Guasto(false);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(Esegui(f), QStringList());
    ASSERT_FALSE(piede.isNull());
    EXPECT_EQ(Righe(QStringLiteral("mario")), QStringLiteral("1:1:A1:2:22"));
    EXPECT_EQ(Livelli(QStringLiteral("mario")), QStringLiteral("1:M:BIA:2:22 1:ROTTO:BLU:2:22"));
}

TEST_P(FatturaDettaglianti, SolaVisualizzazioneRifiutata)
{
    Fattura(2026, 7);
    frmVendulTest *f = ApriPerFattura(QStringLiteral("/RO"));
    ASSERT_EQ(f->oiAbilRW, 0);
    EXPECT_EQ(Esegui(f, {QStringLiteral("&Ok")}),
              QStringList{QStringLiteral("Vendulino per fattura dettaglianti non consentito in sola visualizzazione")});
    EXPECT_TRUE(piede.isNull());
    EXPECT_EQ(Righe(QStringLiteral("mario")), Precedenti);
}

TEST_P(FatturaDettaglianti, IlMenuNonAvviaLaFatturazione)
{
    frmVendulTest *f = Apri();
    ASSERT_TRUE(f->comFattDett->isVisible());
    // The menu asks the program for the keys of the program to start; this menu then says it
    // cannot start it.
    QObject::connect(goMenuClient, &MenuClient::EseguiComando,
                     [](const QString &id, const QString &keySec, const QString &com, const QVariant &param,
                        QVariant &ritorno) { UtilClient::EseguiComandoClie(id, keySec, com, param, ritorno); });
    const QStringList eventi =
        menu.AttendiEvento(QStringLiteral("Impossibile avviare"), [f] { f->comFattDett->click(); });
    EXPECT_EQ(gsLanciaKeyPrim, QStringLiteral("Fatture"));
    EXPECT_EQ(gsLanciaKeySec, QStringLiteral("Dett"));
    ASSERT_FALSE(eventi.isEmpty());
    EXPECT_EQ(eventi.last(),
              QStringLiteral("Impossibile avviare il programma Fatture, Dett: questo menu non avvia altri programmi"));
}

INSTANTIATE_TEST_SUITE_P(Backend, FatturaDettaglianti, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace

#include "fattdett_test.moc"

// Electrical-waste fee lines in the lines window, offscreen over the test shop: the fee line
// made after its article line is saved, priced at the base list (converted into the receipt's
// currency) without discounts, kept in step with its article line's quantity and article,
// deleted with it, and links that never reach a line other than their own fee line.
#include "receipt/lines/AmbienteRighe.h"
#include "platform/dati/RecDat.h"
#include "receipt/lines/frmVendulDett.h"
#include "startup/Modali.h"
#include "startup/mainVendulini.h"

#include <QAbstractButton>
#include <QItemSelectionModel>
#include <QTest>
#include <QTableView>
#include <QTimer>
#include <QTimerEvent>

namespace {

// One stored line as the tests compare it.
struct Linea {
    long rigDet = 0, rigLiv = 0, rigLivRAEE = 0;
    QString articolo;
    double qta = 0, unitario = 0, totale = 0;
    QString scontoCli, scontoTot, flScontoPag;
};

// A level editor of the tests' own: the five discount strings it is handed and hands back.
class EditorLivelliDiProva : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString osDetScontoClie MEMBER osDetScontoClie)
    Q_PROPERTY(QString osDetScontoTab MEMBER osDetScontoTab)
    Q_PROPERTY(QString osDetScontoArt MEMBER osDetScontoArt)
    Q_PROPERTY(QString osDetScontoQta MEMBER osDetScontoQta)
    Q_PROPERTY(QString osDetScontoTot MEMBER osDetScontoTot)
public:
    QString osDetScontoClie, osDetScontoTab, osDetScontoArt, osDetScontoQta, osDetScontoTot;
};

class RigheRAEE : public AmbienteRighe {
protected:
    void SetUp() override
    {
        AmbienteRighe::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // A1 and A2 carry the fees F1 and F2; A3 carries none. All sold by the piece in a
        // department with its own revenue account, as the article look-up needs them.
        Esegui(QStringLiteral("INSERT INTO TabIva (Iva, Descrizione, Aliquota) VALUES ('22', 'Iva 22%', 22)"));
        Esegui(QStringLiteral("INSERT INTO UnitaMisura (UM, Descrizione) VALUES ('PZ', 'Pezzi')"));
        Esegui(QStringLiteral("INSERT INTO PianoConti (Gruppo, Mastro, Conto, Tipo, Descrizione) VALUES "
                              "('04', '01', '0001', '1', 'Elettrodomestici c/vendite')"));
        Esegui(QStringLiteral("INSERT INTO Reparti (Reparto, Descrizione, Iva, GruppoMerVen, MastroMerVen, "
                              "ContoMerVen) VALUES (1, 'Elettrodomestici', '22', '04', '01', '0001')"));
        Esegui(QStringLiteral("INSERT INTO Articoli (Articolo, Descrizione, Reparto, ArtUM, ArtUMVen, FatConVen, "
                              "ArtUMAcq, FatConAcq, ArtRAEE) VALUES "
                              "('A1', 'Frigorifero', 1, 'PZ', 'PZ', 1, 'PZ', 1, 'F1'), "
                              "('A2', 'Lavatrice', 1, 'PZ', 'PZ', 1, 'PZ', 1, 'F2'), "
                              "('A3', 'Tappo', 1, 'PZ', 'PZ', 1, 'PZ', 1, NULL), "
                              "('F1', 'Contributo RAEE freddo', 1, 'PZ', 'PZ', 1, 'PZ', 1, NULL), "
                              "('F2', 'Contributo RAEE grandi', 1, 'PZ', 'PZ', 1, 'PZ', 1, NULL)"));
        // Base list L1 and the resellers' list L2 (never the fee's price).
        Esegui(QStringLiteral("INSERT INTO ArtListini (Articolo, Listino, Livello1, Livello2, DataInizio, Prezzo, "
                              "PrezzoLire, Sconto, ScoSomSost) VALUES "
                              "('F1', 'L1', '~\u00e7~', '~\u00e7~', '2026-01-01', 1.5, 2904, '10', 'S'), "
                              "('F1', 'L2', '~\u00e7~', '~\u00e7~', '2026-01-01', 9, 17426, '', 'S'), "
                              "('F2', 'L1', '~\u00e7~', '~\u00e7~', '2026-01-01', 2.25, 4357, '', 'S')"));
    }

    // The lines window over the user's stored rows (kept, as when coming back from the footer),
    // its prices in the base list's VAT treatment and a customer discount that a fee line
    // must not take.
    frmVendulDett *Finestra()
    {
        frmVendulTest *t = Apri(QString());
        Digita(t, 30, QStringLiteral("0102001"));
        t->txt[150]->setText(QStringLiteral("M1"));
        t->GestDettaglio(false);
        auto *w = qobject_cast<frmVendulDett *>(t->FinestraDettaglio());
        if (!w)
            return nullptr;
        w->osListBase = QStringLiteral("L1");
        w->osListBaseIvato = QStringLiteral("S");
        w->osPrzIvato = QStringLiteral("S");
        w->osScontoClie = QStringLiteral("10");
        if (CampoLinPag *c = w->ogLinPag()->Campi(QStringLiteral("ScontoCli")))
            c->osAzzCampo = QStringLiteral("10");
        return w;
    }

    // The window's pending deferred action runs now, as the timer's tick would run it.
    static void Scatta(frmVendulDett *w)
    {
        for (int i = 0; i < 5 && w->timLinPag->isActive(); ++i) {
            QTimerEvent tick(w->timLinPag->timerId());
            QCoreApplication::sendEvent(w->timLinPag, &tick);
        }
    }

    // Selects exactly these grid rows (from 0).
    static void Seleziona(frmVendulDett *w, const std::vector<int> &righe)
    {
        QItemSelectionModel *sel = w->dbgRiga->selectionModel();
        sel->clearSelection();
        for (int r : righe)
            sel->select(w->dbgRiga->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    QString Utente() { return goMenuClient->Utente(); }

    // A click on the grid's row (from 0), as the mouse gives it.
    static void Clic(frmVendulDett *w, int riga, Qt::KeyboardModifiers tasti = Qt::NoModifier)
    {
        const QRect r =
            w->dbgRiga->visualRect(w->dbgRiga->model()->index(riga, w->ogLinPag()->ColonnaNum(QStringLiteral("Articolo"))));
        QTest::mouseClick(w->dbgRiga->viewport(), Qt::LeftButton, tasti, r.center());
        QCoreApplication::processEvents();
    }
    // The grid rows picked with the mouse: a click on one (from 0), then, unless it is -1, a
    // Shift+click on another.
    static void Scegli(frmVendulDett *w, int riga, int fino)
    {
        Clic(w, riga);
        if (fino >= 0)
            Clic(w, fino, Qt::ShiftModifier);
    }
    // A line's quantity typed over by keys and saved with Alt+S: the line clicked in the grid
    // (from 0), the quantity field entered.
    static void CambiaQta(frmVendulDett *w, int riga, const QString &qta)
    {
        Clic(w, riga);
        w->txt(30)->setFocus(Qt::TabFocusReason);
        w->txt(30)->selectAll();
        QTest::keyClicks(w->txt(30), qta);
        Alt(w, Qt::Key_S);
    }
    // Alt and a letter as a keyboard sends them, to the control with the focus.
    static void Alt(frmVendulDett *w, Qt::Key tasto)
    {
        const auto fuoco = [w]() -> QWidget * { return w->focusWidget() ? w->focusWidget() : w; };
        const QString testo = QString(QChar(tasto)).toLower();
        QTest::sendKeyEvent(QTest::Press, fuoco(), tasto, testo, Qt::AltModifier);
        QTest::sendKeyEvent(QTest::Release, fuoco(), tasto, testo, Qt::AltModifier);
    }
    // Every box that opens from now on: its text kept in "caselle" (emptied now), answered
    // "Sotto" (the paste's question), else closed with its first button, so that a box nobody
    // expected shows up in the list instead of leaving the test waiting.
    void Caselle()
    {
        caselle.clear();
        Caselle(&caselle);
    }
    static void Caselle(QStringList *testi)
    {
        Modali::AllaProssima([testi](QWidget *m) {
            *testi << Modali::Testo(m);
            Caselle(testi);
            if (Modali::Premi(m, QStringLiteral("Sotto")))
                return;
            for (QAbstractButton *b : m->findChildren<QAbstractButton *>())
                if (b->isVisible()) {
                    b->click();
                    return;
                }
        });
    }
    // The window's message line (an error of the record cycle shows there).
    static QString Messaggio(frmVendulDett *w) { return w->Pannelli.value(QStringLiteral("Messaggio"))->text(); }

    // A stored line: position, id, article, quantity, unit price, link.
    void Riga(long rigDet, long rigLiv, const QString &articolo, double qta, double unitario, long legame = 0,
              const QString &chi = QString())
    {
        Esegui(QStringLiteral("INSERT INTO VenduliniDett (Utente, RigLiv, RigDet, TipoRiga, Articolo, Descrizione, Qta, "
                              "ValUnitario, ValTotale, Omaggio, UM, FatCon, GruppoVen, MastroVen, ContoVen, RigLivRAEE) "
                              "VALUES (%1, %2, %3, 'A', %4, 'Riga', %5, %6, %7, 'N', 'PZ', 1, '04', '01', '0001', %8)")
                   .arg(FunzGen::LetteraleSql(chi.isEmpty() ? Utente() : chi))
                   .arg(rigLiv)
                   .arg(rigDet)
                   .arg(FunzGen::LetteraleSql(articolo), FunzGen::LetteraleSql(qta, FunzGen::TvDoppio),
                        FunzGen::LetteraleSql(unitario, FunzGen::TvDoppio),
                        FunzGen::LetteraleSql(qta * unitario, FunzGen::TvDoppio),
                        legame > 0 ? QString::number(legame) : QStringLiteral("NULL")));
    }

    // The user's stored lines in position order.
    QList<Linea> Linee(const QString &chi = QString())
    {
        RecDat rd;
        const QString h = rd.Apri(goDbase, gsNomeDb, QString(),
                                  QStringLiteral("SELECT * FROM VenduliniDett WHERE Utente = ") +
                                      FunzGen::LetteraleSql(chi.isEmpty() ? Utente() : chi) +
                                      QStringLiteral(" ORDER BY RigDet"),
                                  false, 4);
        QList<Linea> out;
        for (; !rd.Fine(h); rd.Successivo(h)) {
            Linea l;
            auto c = [&](const char *n) { return rd.LeggiCampo(h, QString::fromLatin1(n)); };
            l.rigDet = FunzGen::ALong(c("RigDet"));
            l.rigLiv = FunzGen::ALong(c("RigLiv"));
            l.rigLivRAEE = FunzGen::ALong(c("RigLivRAEE"));
            l.articolo = c("Articolo").toString();
            l.qta = FunzGen::ANumero(c("Qta"));
            l.unitario = FunzGen::ANumero(c("ValUnitario"));
            l.totale = FunzGen::ANumero(c("ValTotale"));
            l.scontoCli = c("ScontoCli").toString().trimmed();
            l.scontoTot = c("ScontoTot").toString().trimmed();
            l.flScontoPag = c("FlScontoPag").toString().trimmed();
            out << l;
        }
        rd.Chiudi(h);
        return out;
    }
    // One line stored for a test: its position (its id too), article, quantity, unit price and
    // the id of its fee line (0 for none).
    struct Memorizzata {
        long riga;
        const char *articolo;
        double qta, unitario;
        long legame = 0;
    };
    // The stored lines, every user's, replaced by these of the user's.
    void Memorizza(std::initializer_list<Memorizzata> righe)
    {
        Esegui(QStringLiteral("DELETE FROM VenduliniDett"));
        for (const Memorizzata &r : righe)
            Riga(r.riga, r.riga, QString::fromLatin1(r.articolo), r.qta, r.unitario, r.legame);
    }
    // "position:article>link" for each line ("" link when none).
    QString Schema(const QString &chi = QString())
    {
        QStringList s;
        for (const Linea &l : Linee(chi))
            s << QStringLiteral("%1:%2%3")
                     .arg(l.rigDet)
                     .arg(l.articolo)
                     .arg(l.rigLivRAEE > 0 ? QStringLiteral(">") + QString::number(l.rigLivRAEE) : QString());
        return s.join(u' ');
    }

    QStringList caselle;
};

TEST_P(RigheRAEE, UnaRigaNuovaPortaLaSuaRigaRAEEAlPrezzoDelListinoBase)
{
    struct Caso {
        const char *nome;
        const char *moneta, *cambio, *operatore;
        const char *listino;
        double unitario, totale;
    };
    const Caso casi[] = {
        {"stessaMoneta", "Euro", "1", "/", "L1", 1.5, 4.5},
        {"listinoDiversoDalBase", "Euro", "1", "/", "L2", 1.5, 4.5},
        {"monetaDiversaConvertita", "USD", "2", "/", "L1", 3, 9},
        {"monetaDiversaDivisa", "USD", "4", "*", "L1", 0.375, 1.13},
        // A receipt in Lire finds the Lire price, never converted again.
        {"lireInDittaEuro", "L.", "1936,27", "*", "L1", 2904, 8712},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Esegui(QStringLiteral("DELETE FROM VenduliniDett"));
        frmVendulDett *w = Finestra();
        ASSERT_NE(w, nullptr);
        w->osMoneta = QString::fromLatin1(c.moneta);
        w->osCambio = QString::fromLatin1(c.cambio);
        w->osMonOper = QString::fromLatin1(c.operatore);
        w->osListino = QString::fromLatin1(c.listino);
        ASSERT_EQ(w->ogLinPag()->Stato(), 2);
        ScriviRiga(w, QStringLiteral("A1"), QStringLiteral("3"), QStringLiteral("300"));
        EXPECT_TRUE(w->Label1(24)->isVisibleTo(w));
        EXPECT_EQ(w->ButtonComando(QStringLiteral("Salva")).toString(), QString());
        // The fee line comes with the deferred action, not with the save.
        EXPECT_EQ(Schema(), QStringLiteral("1:A1"));
        EXPECT_TRUE(w->timLinPag->isActive());
        Scatta(w);
        const QList<Linea> l = Linee();
        ASSERT_EQ(l.size(), 2) << Schema().toStdString();
        EXPECT_EQ(l[1].articolo, QStringLiteral("F1"));
        EXPECT_EQ(l[1].rigDet, 2);
        EXPECT_EQ(l[1].qta, 3);
        EXPECT_DOUBLE_EQ(l[1].unitario, c.unitario);
        EXPECT_DOUBLE_EQ(l[1].totale, c.totale);
        // No discount: not the customer's, not the list's, no payment discount.
        EXPECT_EQ(l[1].scontoCli, QString());
        EXPECT_EQ(l[1].scontoTot, QString());
        EXPECT_EQ(l[1].flScontoPag, QStringLiteral("N"));
        EXPECT_EQ(l[1].rigLivRAEE, 0);
        EXPECT_EQ(l[0].rigLivRAEE, l[1].rigLiv);
        EXPECT_EQ(l[1].rigLiv, l[0].rigLiv + 1);
        // A new line is open for the next article; the totals are those of a recount.
        EXPECT_EQ(w->ogLinPag()->Stato(), 2);
        EXPECT_FALSE(w->mbCreaRAEE);
        EXPECT_EQ(w->miStatoTimer, 0);
        EXPECT_EQ(Ricontati(w), QStringLiteral("="));
        // The next article without fee gets no fee line.
        ScriviRiga(w, QStringLiteral("A3"), QStringLiteral("1"), QStringLiteral("5"));
        EXPECT_EQ(w->ButtonComando(QStringLiteral("Salva")).toString(), QString());
        Scatta(w);
        EXPECT_EQ(Schema(), QStringLiteral("1:A1>2 2:F1 3:A3"));
        delete w;
    }
}

TEST_P(RigheRAEE, AnnullaPrimaDellAzioneDifferitaNonCreaLaRiga)
{
    frmVendulDett *w = Finestra();
    ASSERT_NE(w, nullptr);
    ScriviRiga(w, QStringLiteral("A1"), QStringLiteral("2"), QStringLiteral("20"));
    EXPECT_EQ(w->ButtonComando(QStringLiteral("Salva")).toString(), QString());
    EXPECT_TRUE(w->mbCreaRAEE);
    w->ButtonComando(QStringLiteral("Annulla"));
    EXPECT_FALSE(w->mbCreaRAEE);
    Scatta(w);
    EXPECT_EQ(Schema(), QStringLiteral("1:A1"));
}

// The link is written only once the fee line exists: a fee line that cannot be saved leaves
// the article line without a link, and the next line (which takes the id the link would have
// named) is never linked to it.
TEST_P(RigheRAEE, IlLegameSoloQuandoLaRigaRAEEEsiste)
{
    frmVendulDett *w = Finestra();
    ASSERT_NE(w, nullptr);
    if (GetParam() == TestSupport::Backend::SQLite)
        Esegui(QStringLiteral("CREATE TRIGGER NoF1 BEFORE INSERT ON VenduliniDett WHEN NEW.Articolo = 'F1' "
                              "BEGIN SELECT RAISE(ABORT, 'rifiutata'); END"));
    else {
        Esegui(QStringLiteral("CREATE FUNCTION NoF1() RETURNS trigger AS $$ BEGIN IF NEW.Articolo = 'F1' THEN "
                              "RAISE EXCEPTION 'rifiutata'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"));
        Esegui(QStringLiteral("CREATE TRIGGER NoF1 BEFORE INSERT ON VenduliniDett FOR EACH ROW EXECUTE FUNCTION NoF1()"));
    }
    ScriviRiga(w, QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("100"));
    EXPECT_EQ(w->ButtonComando(QStringLiteral("Salva")).toString(), QString());
    Modali::Rispondi(QStringLiteral("&Ok"));
    Scatta(w);
    EXPECT_EQ(Schema(), QStringLiteral("1:A1"));
    // The refused fee line is given up; the next article takes the following id.
    Modali::Rispondi(QStringLiteral("&Sì"));
    w->ButtonComando(QStringLiteral("Annulla"));
    w->ButtonComando(QStringLiteral("Nuovo"));
    ASSERT_EQ(w->ogLinPag()->Stato(), 2);
    ScriviRiga(w, QStringLiteral("A3"), QStringLiteral("1"), QStringLiteral("5"));
    EXPECT_EQ(w->ButtonComando(QStringLiteral("Salva")).toString(), QString());
    EXPECT_EQ(Schema(), QStringLiteral("1:A1 2:A3"));
}

TEST_P(RigheRAEE, LaQuantitaDellaRigaRAEESegueQuellaDellArticolo)
{
    struct Caso {
        const char *nome;
        double unitarioRAEE;
        long legame;
        const char *qta;
        double qtaRAEE, totaleRAEE;
        const char *messaggio;
    };
    const Caso casi[] = {
        {"da2a5", 1.5, 2, "5", 5, 7.5, nullptr},
        {"arrotondato", 0.335, 2, "3", 3, 1.01, nullptr},
        {"unitarioZeroSoloQta", 0, 2, "5", 5, 0, nullptr},
        {"rigaRAEEMancante", 1.5, 9, "5", 2, 3,
         "Attenzione: record corrispondente per importo RAEE non aggiornato correttamente"},
        // The id names a line of another article (ids come back after a deletion): untouched.
        {"legameAUnaRigaEstranea", 1.5, 3, "5", 2, 3,
         "Attenzione: record corrispondente per importo RAEE non aggiornato correttamente"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Memorizza({{1, "A1", 2, 100, c.legame}, {2, "F1", 2, c.unitarioRAEE}, {3, "A3", 2, 7}});
        Riga(1, 1, QStringLiteral("A1"), 2, 100, 2, QStringLiteral("luigi"));
        Riga(2, 2, QStringLiteral("F1"), 2, 1.5, 0, QStringLiteral("luigi"));
        frmVendulDett *w = Finestra();
        ASSERT_NE(w, nullptr);
        VaiAllaRiga(w, 1);
        w->txt(30)->setText(QString::fromLatin1(c.qta));
        w->txt(70)->setText(QStringLiteral("500"));
        QString testo;
        if (c.messaggio)
            Modali::Rispondi(QStringLiteral("&Ok"), &testo);
        EXPECT_EQ(w->ButtonComando(QStringLiteral("Salva")).toString(), QString());
        EXPECT_EQ(testo, c.messaggio ? QString::fromUtf8(c.messaggio) : QString());
        const QList<Linea> l = Linee();
        ASSERT_EQ(l.size(), 3);
        EXPECT_EQ(l[0].qta, FunzGen::ANumero(QString::fromLatin1(c.qta))); // saved all the same
        EXPECT_EQ(l[1].qta, c.qtaRAEE);
        EXPECT_DOUBLE_EQ(l[1].totale, c.totaleRAEE);
        EXPECT_DOUBLE_EQ(l[1].unitario, c.unitarioRAEE);
        EXPECT_EQ(l[2].qta, 2);
        EXPECT_EQ(l[2].articolo, QStringLiteral("A3"));
        EXPECT_DOUBLE_EQ(l[2].totale, 14);
        // Another user's lines stay as they were.
        EXPECT_EQ(Linee(QStringLiteral("luigi"))[1].qta, 2);
        // The window still shows the article line, and its totals are a recount's.
        EXPECT_EQ(w->txt(10)->text(), QStringLiteral("1"));
        EXPECT_EQ(w->txt(20)->text(), QStringLiteral("A1"));
        EXPECT_EQ(Ricontati(w), QStringLiteral("="));
        delete w;
    }
}

TEST_P(RigheRAEE, LaRigaRAEESeNeVaConLaSuaRigaArticolo)
{
    struct Caso {
        const char *nome;
        std::vector<int> selezione; // grid rows (from 0); empty: the current line only
        int riga;                   // the current line
        const char *dopo;
    };
    // 1 A1 > 2 F1, 3 A2 > 4 F2, 5 A3, 6 A1 > 7 (an A3: an id that came back after a deletion).
    const Caso casi[] = {
        {"unaRigaConLaSuaRAEE", {}, 1, "1:A2>4 2:F2 3:A3 4:A1>7 5:A3"},
        {"dueRigheConLeLoroRAEE", {0, 2}, 1, "1:A3 2:A1>7 3:A3"},
        {"soloLaRigaRAEE", {}, 2, "1:A1 2:A2>4 3:F2 4:A3 5:A1>7 6:A3"},
        {"unaRigaSenzaRAEE", {}, 5, "1:A1>2 2:F1 3:A2>4 4:F2 5:A1>7 6:A3"},
        {"legameAUnaRigaEstranea", {}, 6, "1:A1>2 2:F1 3:A2>4 4:F2 5:A3 6:A3"},
        // The line shown is always among those picked.
        {"piuRigheUnaConLegameEstraneo", {2, 5}, 3, "1:A1>2 2:F1 3:A3 4:A3"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Memorizza({{1, "A1", 1, 100, 2},
                   {2, "F1", 1, 1.5},
                   {3, "A2", 1, 200, 4},
                   {4, "F2", 1, 2.25},
                   {5, "A3", 1, 5},
                   {6, "A1", 1, 100, 7},
                   {7, "A3", 1, 5}});
        frmVendulDett *w = Finestra();
        ASSERT_NE(w, nullptr);
        VaiAllaRiga(w, c.riga);
        if (!c.selezione.empty())
            Seleziona(w, c.selezione);
        EXPECT_EQ(w->ButtonComando(QStringLiteral("Cancella")).toString(), QString());
        EXPECT_EQ(Schema(), QString::fromLatin1(c.dopo));
        EXPECT_EQ(Ricontati(w), QStringLiteral("="));
        delete w;
    }
}

// Deleting lines whose numbering runs after a fee line went with them (an article line and its
// fee line, or lines selected together) reports no error where nothing failed: a link the
// deletion left dangling, and one that names no line at all, are cleared without refusing the
// numbering of the lines they stand on, and the window holds the lines as stored, so that the
// next change of a line is saved.
TEST_P(RigheRAEE, CancellareSenzaErroriInesistenti)
{
    struct Caso {
        const char *nome;
        int riga, fino;    // the grid rows clicked (from 0), the second with Shift; -1 none
        const char *dopo;
    };
    // 1 A1 > 2, 2 F1, 3 A3 (its link names no line), 4 A3.
    const Caso casi[] = {
        {"rigaConLaSuaRAEE", 0, -1, "1:A3 2:A3"},
        {"laRAEEConUnAltraRiga", 1, 2, "1:A1 2:A3"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Memorizza({{1, "A1", 1, 100, 2}, {2, "F1", 1, 1.5}, {3, "A3", 1, 5}, {4, "A3", 2, 5}});
        Esegui(QStringLiteral("UPDATE VenduliniDett SET RigLivRAEE = 0 WHERE RigLiv = 3"));
        frmVendulDett *w = Finestra();
        ASSERT_NE(w, nullptr);
        Scegli(w, c.riga, c.fino);
        Caselle();
        Alt(w, Qt::Key_C);
        EXPECT_EQ(caselle.join(u'|').toStdString(), "");
        EXPECT_EQ(Messaggio(w).toStdString(), "");
        EXPECT_EQ(Schema().toStdString(), c.dopo);
        EXPECT_EQ(Ricontati(w), QStringLiteral("="));
        // The last line changed and saved by keys: the window's rows are those stored.
        ASSERT_GT(w->dbgRiga->model()->rowCount(), 0);
        CambiaQta(w, w->dbgRiga->model()->rowCount() - 1, QStringLiteral("6"));
        EXPECT_EQ(caselle.join(u'|').toStdString(), "");
        EXPECT_EQ(Messaggio(w).toStdString(), "");
        EXPECT_EQ(Linee().last().qta, 6);
        EXPECT_EQ(Ricontati(w), QStringLiteral("="));
        Modali::Dimentica();
        delete w;
    }
}

// A pasted copy of an article line that carries a fee line gets a fee line of its own, right
// after it, in its own quantity at the fee line's price, as a line typed with that article
// does; copied together with its fee line, it points at that fee line's copy. The copy's fee
// line then follows the copy; the original's stays the original's.
TEST_P(RigheRAEE, UnaCopiaIncollataHaLaSuaRigaRAEE)
{
    struct Caso {
        const char *nome;
        int riga, fino; // the grid rows clicked for the copy (from 0), the second with Shift; -1 none
        int incolla;    // the grid row the copies go above ("Sotto" on the last one)
        const char *dopo;
        int copia;      // the copy's position
        double qtaRAEE, totaleRAEE; // its fee line's, right after it
    };
    // 1 A1 > 2 (3 pieces), 2 F1 (1 piece at 1,50, out of step with its line), 3 A3.
    const Caso casi[] = {
        {"soloLaRigaArticolo", 0, -1, 2, "1:A1>2 2:F1 3:A3 4:A1>5 5:F1", 4, 3, 4.5},
        {"soloLaRigaArticoloSopra", 0, -1, 0, "1:A1>5 2:F1 3:A1>2 4:F1 5:A3", 1, 3, 4.5},
        {"articoloERAEEInsieme", 0, 1, 2, "1:A1>2 2:F1 3:A3 4:A1>5 5:F1", 4, 1, 1.5},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Memorizza({{1, "A1", 3, 100, 2}, {2, "F1", 1, 1.5}, {3, "A3", 1, 5}});
        frmVendulDett *w = Finestra();
        ASSERT_NE(w, nullptr);
        Scegli(w, c.riga, c.fino);
        Caselle();
        Alt(w, Qt::Key_O);
        Clic(w, c.incolla);
        Alt(w, Qt::Key_W);
        // Only the paste at the last line asks, above or below.
        EXPECT_EQ(caselle.join(u'|').toStdString(),
                  c.incolla == 2 ? "Ultima riga dei movimenti\nVuoi incollare sopra o sotto questa riga" : "");
        caselle.clear();
        EXPECT_EQ(Schema().toStdString(), c.dopo);
        QList<Linea> l = Linee();
        ASSERT_EQ(l.size(), 5);
        const Linea copia = l[c.copia - 1], raee = l[c.copia];
        EXPECT_EQ(copia.qta, 3);
        EXPECT_EQ(raee.qta, c.qtaRAEE);
        EXPECT_DOUBLE_EQ(raee.unitario, 1.5);
        EXPECT_DOUBLE_EQ(raee.totale, c.totaleRAEE);
        EXPECT_EQ(copia.rigLivRAEE, raee.rigLiv);
        EXPECT_EQ(Ricontati(w), QStringLiteral("="));

        // The copy's quantity changed by keys: its own fee line follows, nothing else changes.
        CambiaQta(w, c.copia - 1, QStringLiteral("4"));
        EXPECT_EQ(caselle.join(u'|').toStdString(), "");
        l = Linee();
        ASSERT_EQ(l.size(), 5);
        EXPECT_EQ(l[c.copia - 1].qta, 4);
        EXPECT_EQ(l[c.copia].qta, 4);
        EXPECT_DOUBLE_EQ(l[c.copia].totale, 6);
        const int originale = c.copia == 1 ? 3 : 1;
        EXPECT_EQ(l[originale - 1].qta, 3);
        EXPECT_EQ(l[originale].qta, 1);
        EXPECT_EQ(Ricontati(w), QStringLiteral("="));
        Modali::Dimentica();
        delete w;
    }
}

// An id that comes back: the fee line deleted alone, the rows read again, a new line takes its
// id. The article line's link was cleared with the deletion, so neither a change of quantity
// nor the deletion of the article line reaches the new line.
TEST_P(RigheRAEE, UnIdRiusatoNonRaggiungeUnaRigaEstranea)
{
    Memorizza({{1, "A1", 2, 100, 2}, {2, "F1", 2, 1.5}});
    frmVendulDett *w = Finestra();
    ASSERT_NE(w, nullptr);
    VaiAllaRiga(w, 2);
    EXPECT_EQ(w->ButtonComando(QStringLiteral("Cancella")).toString(), QString());
    EXPECT_EQ(Schema(), QStringLiteral("1:A1"));
    // Read again: the next new line takes id 2.
    w->ButtonComando(QStringLiteral("Aggiorna"));
    w->ButtonComando(QStringLiteral("Nuovo"));
    ASSERT_EQ(w->ogLinPag()->Stato(), 2);
    ScriviRiga(w, QStringLiteral("F1"), QStringLiteral("4"), QStringLiteral("6"));
    EXPECT_EQ(w->ButtonComando(QStringLiteral("Salva")).toString(), QString());
    Scatta(w);
    QList<Linea> l = Linee();
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[1].rigLiv, 2);
    EXPECT_EQ(l[0].rigLivRAEE, 0);
    // The article line's quantity changes: the new F1 line keeps its own.
    w->ButtonComando(QStringLiteral("Annulla"));
    VaiAllaRiga(w, 1);
    w->txt(30)->setText(QStringLiteral("7"));
    Modali::Rispondi(QStringLiteral("&Ok"));
    EXPECT_EQ(w->ButtonComando(QStringLiteral("Salva")).toString(), QString());
    l = Linee();
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0].qta, 7);
    EXPECT_EQ(l[1].qta, 4);
    // The article line deleted: the new line stays.
    VaiAllaRiga(w, 1);
    EXPECT_EQ(w->ButtonComando(QStringLiteral("Cancella")).toString(), QString());
    EXPECT_EQ(Schema(), QStringLiteral("1:F1"));
}

TEST_P(RigheRAEE, ArticoloSostituitoInUnaRigaEsistente)
{
    struct Caso {
        const char *nome;
        int riga;
        const char *articolo;
        const char *dopo;
        const char *mostrata; // the line shown afterwards: "position:article"
    };
    // 1 A1 > 2 F1, 3 A3, 4 A2 > 5 F2.
    const Caso casi[] = {
        {"senzaRAEE", 1, "A3", "1:A3 2:A3 3:A2>5 4:F2", "1:A3"},
        {"altraRAEEInMezzo", 1, "A2", "1:A2>6 2:F2 3:A3 4:A2>5 5:F2", "1:A2"},
        {"unaRAEEInMezzo", 3, "A1", "1:A1>2 2:F1 3:A1>6 4:F1 5:A2>5 6:F2", "3:A1"},
        {"unaRAEEInFondo", 5, "A1", "1:A1>2 2:F1 3:A3 4:A2>5 5:A1>6 6:F1", "5:A1"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Memorizza({{1, "A1", 2, 100, 2}, {2, "F1", 2, 1.5}, {3, "A3", 2, 5}, {4, "A2", 2, 200, 5},
                   {5, "F2", 2, 2.25}});
        frmVendulDett *w = Finestra();
        ASSERT_NE(w, nullptr);
        VaiAllaRiga(w, c.riga);
        ASSERT_EQ(w->txt(10)->text(), QString::number(c.riga));
        w->txt(20)->setText(QString::fromLatin1(c.articolo));
        // The article look-up as leaving the changed field runs it (built with line entry).
        w->MostraArticolo();
        EXPECT_EQ(w->ButtonComando(QStringLiteral("Salva")).toString(), QString());
        Scatta(w);
        EXPECT_EQ(Schema(), QString::fromLatin1(c.dopo));
        EXPECT_EQ(w->ogLinPag()->Stato(), 1);
        EXPECT_EQ(w->txt(10)->text() + u':' + w->txt(20)->text(), QString::fromLatin1(c.mostrata));
        EXPECT_EQ(w->miFaseRAEE, 0);
        EXPECT_FALSE(w->mbCreaRAEE);
        EXPECT_EQ(Ricontati(w), QStringLiteral("="));
        // The new fee line carries the article line's quantity.
        for (const Linea &l : Linee()) {
            if (l.articolo.startsWith(u'F')) {
                EXPECT_EQ(l.qta, 2) << l.rigDet;
            }
        }
        delete w;
    }
}

// A new article line inserted between lines ("Inserisci"): its fee line follows it there.
TEST_P(RigheRAEE, NuovaRigaInseritaTraLeRighe)
{
    Memorizza({{1, "A3", 1, 5}, {2, "A3", 1, 5}});
    frmVendulDett *w = Finestra();
    ASSERT_NE(w, nullptr);
    VaiAllaRiga(w, 2);
    EXPECT_EQ(w->ButtonComando(QStringLiteral("Inserisci")).toString(), QString());
    ASSERT_EQ(w->ogLinPag()->Stato(), 2);
    ScriviRiga(w, QStringLiteral("A1"), QStringLiteral("2"), QStringLiteral("200"));
    EXPECT_EQ(w->ButtonComando(QStringLiteral("Salva")).toString(), QString());
    Scatta(w);
    EXPECT_EQ(Schema(), QStringLiteral("1:A3 2:A1>4 3:F1 4:A3"));
    EXPECT_EQ(w->ogLinPag()->Stato(), 2);
    EXPECT_EQ(Ricontati(w), QStringLiteral("="));
    // The article line shown again: its "RAEE" caption is on.
    w->ButtonComando(QStringLiteral("Annulla"));
    VaiAllaRiga(w, 2);
    EXPECT_TRUE(w->Label1(24)->isVisibleTo(w));
    if (qEnvironmentVariableIsSet("VENDULINI_PNG_DIR"))
        w->grab().save(QDir(qEnvironmentVariable("VENDULINI_PNG_DIR")).filePath(QStringLiteral("righe_raee.png")));
    // The window holds the link it wrote: the quantity changed on the shown line reaches the
    // fee line, with no warning.
    w->txt(30)->setText(QStringLiteral("5"));
    EXPECT_EQ(w->ButtonComando(QStringLiteral("Salva")).toString(), QString());
    const QList<Linea> l = Linee();
    ASSERT_EQ(l.size(), 4);
    EXPECT_EQ(l[2].articolo, QStringLiteral("F1"));
    EXPECT_EQ(l[2].qta, 5);
    EXPECT_DOUBLE_EQ(l[2].totale, 7.5);
    EXPECT_EQ(Ricontati(w), QStringLiteral("="));
}

// Lines inserted one after another with the keys, from a line clicked in the grid: they stand
// in the order typed, each appliance with its fee line right after it, and the counter says
// where each new line goes. F10 on a fee line inserts before its article line, never between.
TEST_P(RigheRAEE, InserimentiNellOrdineDigitatoMaiTraArticoloERigaRAEE)
{
    Memorizza({{1, "A3", 1, 5}, {2, "A3", 1, 5}, {3, "A3", 1, 5}});
    frmVendulDett *w = Finestra();
    ASSERT_NE(w, nullptr);
    QApplication::setActiveWindow(w);
    const auto tasto = [w](Qt::Key k) { QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, k); };
    // The fee line's step, then the loop's turns that follow it, as between a cashier's keys:
    // what the step held (F10's release) is given back before the next keys are typed.
    const auto scatta = [w] {
        Scatta(w);
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
    };
    Clic(w, 1);
    tasto(Qt::Key_F10);
    ASSERT_EQ(w->ogLinPag()->Stato(), 2);
    EXPECT_EQ(w->txtRiga->text(), QStringLiteral("2 / 4"));
    ScriviRiga(w, QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("100"));
    tasto(Qt::Key_F10);
    scatta();
    EXPECT_EQ(w->txtRiga->text(), QStringLiteral("4 / 6"));
    ScriviRiga(w, QStringLiteral("A2"), QStringLiteral("1"), QStringLiteral("100"));
    tasto(Qt::Key_F10);
    scatta();
    EXPECT_EQ(w->txtRiga->text(), QStringLiteral("6 / 8"));
    ScriviRiga(w, QStringLiteral("A3"), QStringLiteral("2"), QStringLiteral("10"));
    tasto(Qt::Key_F10);
    scatta();
    tasto(Qt::Key_Escape);
    EXPECT_EQ(Schema(), QStringLiteral("1:A3 2:A1>5 3:F1 4:A2>7 5:F2 6:A3 7:A3 8:A3"));
    EXPECT_EQ(Ricontati(w), QStringLiteral("="));
    // F10 on the fee line F1 (line 3): the new line goes before A1.
    ASSERT_EQ(w->ogLinPag()->Stato(), 1);
    Clic(w, 2);
    ASSERT_EQ(w->txt(20)->text(), QStringLiteral("F1"));
    tasto(Qt::Key_F10);
    ASSERT_EQ(w->ogLinPag()->Stato(), 2);
    EXPECT_EQ(w->txtRiga->text(), QStringLiteral("2 / 9"));
    ScriviRiga(w, QStringLiteral("A3"), QStringLiteral("3"), QStringLiteral("15"));
    tasto(Qt::Key_F10);
    scatta();
    tasto(Qt::Key_Escape);
    EXPECT_EQ(Schema(), QStringLiteral("1:A3 2:A3 3:A1>5 4:F1 5:A2>7 6:F2 7:A3 8:A3 9:A3"));
    EXPECT_EQ(Ricontati(w), QStringLiteral("="));
}

// An article with size/colour levels: the fee line follows once the level editor has handed
// back the line, with the total quantity of its level rows.
TEST_P(RigheRAEE, ArticoloALivelliDopoLEditor)
{
    gsGesTaglie = QStringLiteral("S");
    Esegui(QStringLiteral("INSERT INTO Articoli (Articolo, Descrizione, Reparto, ArtUM, ArtUMVen, FatConVen, ArtRAEE, "
                          "LivGruppo1) VALUES ('AL', 'Condizionatore', 1, 'PZ', 'PZ', 1, 'F1', 'TG')"));
    QPointer<EditorLivelliDiProva> editor;
    auto crea = [&editor]() -> QWidget * {
        editor = new EditorLivelliDiProva;
        return editor.data();
    };
    frmVendulDett::RegistraEditorLivelli(crea, crea);
    frmVendulDett *w = Finestra();
    ASSERT_NE(w, nullptr);
    ScriviRiga(w, QStringLiteral("AL"), QStringLiteral("1"), QStringLiteral("10"));
    // "(K) Gest. livelli con Creazione": the line is saved and its level rows follow.
    EXPECT_EQ(w->ButtonComando(QStringLiteral("LivelliCrea")).toString(), QString());
    // The level editor comes first; no fee line yet.
    EXPECT_EQ(w->miStatoTimer, 1);
    Scatta(w);
    ASSERT_FALSE(editor.isNull());
    EXPECT_EQ(Schema(), QStringLiteral("1:AL"));
    // The editor hands back the total of the level rows, its discounts, and closes.
    EXPECT_EQ(editor->osDetScontoClie, QStringLiteral("10"));
    editor->osDetScontoTot = QStringLiteral("5");
    editor->osDetScontoArt = QStringLiteral("5");
    editor->osDetScontoClie.clear();
    EXPECT_EQ(w->AggQtaPrzLivelli(4, 40, editor).toString(), QString());
    EXPECT_EQ(w->txt(80)->text(), QStringLiteral("5"));
    delete editor.data();
    w->DopoGestLivelli();
    EXPECT_EQ(w->miStatoTimer, 9);
    Scatta(w);
    frmVendulDett::RegistraEditorLivelli({}, {});
    const QList<Linea> l = Linee();
    ASSERT_EQ(l.size(), 2) << Schema().toStdString();
    EXPECT_EQ(Schema(), QStringLiteral("1:AL>2 2:F1"));
    EXPECT_EQ(l[0].qta, 4);
    EXPECT_EQ(l[1].qta, 4);
    EXPECT_DOUBLE_EQ(l[1].totale, 6);
    EXPECT_EQ(w->ogLinPag()->Stato(), 2);
    EXPECT_EQ(Ricontati(w), QStringLiteral("="));
}

INSTANTIATE_TEST_SUITE_P(Backend, RigheRAEE, testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

} // namespace

#include "raee_test.moc"

#pragma once
// The lines window offscreen over a fresh company database, opened with the header's values
// that the test sets, a stand-in menu for the settings and the search help for decoding. The
// message boxes (the system's box and the error box) a member opens are answered from the event loop by clicking their real
// buttons: the answers the test expects in order, and any other box is noted and closed with
// its first button (the test then fails on it instead of waiting).
#include "common/Globali.h"
#include "common/QorendaUtil.h"
#include "common/frmMsgCom.h"
#include "platform/testo/FunzGen.h"
#include "platform/aiuti/QorAiuti.h"
#include "platform/dati/RecDat.h"
#include "pricing/QorendaUtil.h"
#include "pricing/UtilDocFattGest.h"
#include "receipt/lines/frmVendulDett.h"
#include "support/MenuDiProva.h"
#include "support/TestDb.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <functional>
#include <memory>
#include <span>

class RigaDiProva : public testing::TestWithParam<TestSupport::Backend> {
protected:
    void SetUp() override
    {
        prima = {gsRegPrzTotale, gsGesTaglie, gsMoneta, gsCodLira, gsCodEuro, gsCambioLiraEuro, gsOperCambio,
                 giNumDecQta, giNumDecLire, giNumDecVet[0], giNumDecVet[1], gsDecodHelpAbil};
        ASSERT_TRUE(menu.Avviato()) << menu.Errore().toStdString();
        menuPrima = goMenuClient;
        goMenuClient = client.get();
        db = std::make_unique<TestDb::Database>(GetParam());
        if (!db->Disponibile())
            GTEST_SKIP() << "no PostgreSQL test server";
        dbPrima = goDbase;
        nomePrima = gsNomeDb;
        goDbase = &db->Db();
        gsNomeDb = db->Chiave();
        gsRegPrzTotale.clear();
        gsGesTaglie = QStringLiteral("N");
        gsMoneta = gsCodEuro = QStringLiteral("Euro");
        gsCodLira = QStringLiteral("L.");
        gsCambioLiraEuro = QStringLiteral("1936,27");
        gsOperCambio = QStringLiteral("/");
        giNumDecQta = giNumDecVet[0] = 2;
        // The quantity masks follow the decimals, as the program's start builds them.
        QorendaUtil::FormatiQuantita();
        giNumDecLire = 0;
        giNumDecVet[1] = 2;
        gsDecodHelpAbil = QStringLiteral("N");
        Imposta("Fat.ScontoQta", QStringLiteral("S"));
        UtilDocFattGest::AzzeraParametri();
        aiuti.Inizializza(nullptr, nullptr, nullptr, goDbase, gsNomeDb, QVariant(), 0xFFFFFF, 255, QStringLiteral("p"),
                          QStringLiteral("dd/mm/yyyy"));
        aiutiPrima = goAiuti;
        goAiuti = &aiuti;
        QorendaUtil::AzzeraImpostazioniAiuti();
        risponditore.setInterval(1);
        QObject::connect(&risponditore, &QTimer::timeout, [this] { Rispondi(); });
        risponditore.start();
    }
    void TearDown() override
    {
        risponditore.stop();
        f.reset();
        EXPECT_TRUE(inattesi.isEmpty()) << inattesi.join(u'\n').toStdString();
        EXPECT_TRUE(risposte.empty()) << "a message box the test expected did not open";
        gsRegPrzTotale = prima.regPrz;
        gsGesTaglie = prima.gesTaglie;
        gsMoneta = prima.moneta;
        gsCodLira = prima.lira;
        gsCodEuro = prima.euro;
        gsCambioLiraEuro = prima.cambio;
        gsOperCambio = prima.oper;
        giNumDecQta = prima.decQta;
        QorendaUtil::FormatiQuantita();
        giNumDecLire = prima.decLire;
        giNumDecVet[0] = prima.dec0;
        giNumDecVet[1] = prima.dec1;
        gsDecodHelpAbil = prima.help;
        if (db && db->Disponibile()) {
            goAiuti = aiutiPrima;
            goDbase = dbPrima;
            gsNomeDb = nomePrima;
        }
        QorendaUtil::AzzeraImpostazioniAiuti();
        UtilDocFattGest::AzzeraParametri();
        db.reset();
        goMenuClient = menuPrima;
    }

    void Esegui(const QString &sql) { db->Db().EseguiSql(db->Chiave(), sql, 64); }
    void Esegui(const char *sql) { Esegui(QString::fromUtf8(sql)); }
    void Imposta(const char *nome, const QVariant &valore) { client->ScriviPar(QString::fromUtf8(nome), QString(), valore); }

    // The window as the header hands it over: a Euro receipt of 10 May 2024 on list L1, prices
    // with VAT, unit prices at 3 decimals and totals at 2.
    frmVendulDett &Apri(const std::function<void(frmVendulDett &)> &imposta = {})
    {
        f = std::make_unique<frmVendulDett>();
        frmVendulDett &w = *f;
        w.osDataRif = QStringLiteral("10/05/2024");
        w.osQualeImporto = QStringLiteral("L");
        w.osIntTipo = QStringLiteral("3");
        w.osListino = QStringLiteral("L1");
        w.osListIvato = QStringLiteral("S");
        w.osListBase = QStringLiteral("L0");
        w.osListBaseIvato = QStringLiteral("S");
        w.osPrzIvato = QStringLiteral("S");
        w.osMoneta = QStringLiteral("Euro");
        w.osCambio = QStringLiteral("1");
        w.osMonOper = QStringLiteral("/");
        w.oiNumDecMon = 2;
        w.oiNumDecMonGes = 3;
        w.osNumDecMonGes = QStringLiteral("#,##0.000");
        w.osNumDecMonGesPers = QStringLiteral("#,###.000");
        w.osCauzAttNoSconti = QStringLiteral("N");
        w.osMagazzino = QStringLiteral("01");
        if (imposta)
            imposta(w);
        w.Form_Load();
        w.show();
        w.miAnnoMag = 2024;
        return w;
    }
    // What the article look-up leaves for the line's article.
    void Articolo(const QString &codice, double percIva = 22)
    {
        f->txt(20)->setText(codice);
        f->odPercIva = percIva;
        f->AzzMemSconti();
    }
    // A field typed by the cashier: emptied, then keyed.
    void Digita(int campo, const QString &testo)
    {
        QLineEdit *e = f->txt(campo);
        e->clear();
        QTest::keyClicks(e, testo);
    }
    // A scan as the scanner makes it, in the window in front: the article field entered (unless
    // it has the focus already), the code's keys over its text, then Enter.
    void Scansiona(const QString &codice)
    {
        QLineEdit *e = f->txt(20);
        if (f->focusWidget() != e)
            e->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(f->focusWidget(), e);
        e->selectAll();
        QTest::keyClicks(e, codice);
        QTest::keyClick(e, Qt::Key_Return);
    }
    QString T(int campo) const { return f->txt(campo)->text(); }
    QString L(int campo) const { return f->Lab(campo)->text(); }
    // The window's message line.
    QString Messaggio() const { return f->Pannelli.value(QStringLiteral("Messaggio"))->text(); }

    // The next message box will be answered with this button; its text goes into *testo.
    void Risposta(const QString &pulsante, QString *testo = nullptr) { risposte.push_back({pulsante, testo}); }
    // As a button, Enter pressed as a keyboard does (to the box's control with the keyboard); a
    // box Enter does not close is noted as unexpected and closed by its last button.
    static inline const QString kInvio = QStringLiteral("\n");
    // A modal window that is no message box (a search window) is handed to this answer when
    // set; otherwise it is noted and closed like any unexpected box.
    std::function<void(QWidget *)> altraFinestra;

    int Righe(const QString &tabella)
    {
        RecDat rd;
        const QString h =
            rd.Apri(goDbase, gsNomeDb, QString(), QStringLiteral("SELECT COUNT(*) AS N FROM ") + tabella, false, 4);
        const int n = FunzGen::AIntero(rd.LeggiCampo(h, QStringLiteral("N")));
        rd.Chiudi(h);
        return n;
    }
    // The first row of a table, the columns asked; empty when the table is.
    QVariantMap Riga(const QString &tabella, const QStringList &colonne)
    {
        RecDat rd;
        const QString h = rd.Apri(goDbase, gsNomeDb, QString(),
                                  QStringLiteral("SELECT ") + colonne.join(u',') + QStringLiteral(" FROM ") + tabella,
                                  false, 4);
        QVariantMap m;
        if (!rd.Vuoto(h))
            for (const QString &c : colonne)
                m.insert(c, rd.LeggiCampo(h, c));
        rd.Chiudi(h);
        return m;
    }

    MenuDiProva menu{QStringLiteral("[Menu]\nUtente=cassa1\n")};
    std::unique_ptr<MenuClient> client = menu.NuovoClient();
    std::unique_ptr<TestDb::Database> db;
    std::unique_ptr<frmVendulDett> f;
    QStringList inattesi;

private:
    struct Attesa {
        QString pulsante;
        QString *testo;
    };
    void Rispondi()
    {
        QWidget *box = QApplication::activeModalWidget();
        if (!box || !box->isVisible())
            return;
        const bool messaggio = qobject_cast<frmMsgCom *>(box) || qobject_cast<QMessageBox *>(box);
        if (!messaggio && altraFinestra) {
            altraFinestra(box);
            return;
        }
        QString testo;
        if (auto *m = qobject_cast<frmMsgCom *>(box))
            testo = m->txtMessaggio && m->txtMessaggio->isVisible() ? m->txtMessaggio->toPlainText()
                                                                    : m->LabMessaggio->text();
        else if (auto *m = qobject_cast<QMessageBox *>(box))
            testo = m->text();
        QString pulsante;
        if (risposte.empty()) {
            inattesi << testo;
        } else {
            if (risposte.front().testo)
                *risposte.front().testo = testo;
            pulsante = risposte.front().pulsante;
            risposte.erase(risposte.begin());
        }
        if (pulsante == kInvio) {
            QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
            if (!box->isVisible())
                return;
            inattesi << QStringLiteral("Invio non ha risposto: ") + testo;
            const QList<QAbstractButton *> pulsanti = box->findChildren<QAbstractButton *>();
            if (!pulsanti.isEmpty())
                pulsanti.last()->click();
            return;
        }
        for (QAbstractButton *b : box->findChildren<QAbstractButton *>()) {
            if (!b->isVisible())
                continue;
            if (pulsante.isEmpty() || b->text().remove(u'&').compare(pulsante, Qt::CaseInsensitive) == 0) {
                b->click();
                return;
            }
        }
        // A window without buttons (a search window) must not keep the test waiting.
        if (auto *d = qobject_cast<QDialog *>(box))
            d->reject();
    }

    std::vector<Attesa> risposte;
    QTimer risponditore;
    QorAiuti aiuti;
    QorAiuti *aiutiPrima = nullptr;
    MenuClient *menuPrima = nullptr;
    GestDb *dbPrima = nullptr;
    QString nomePrima;
    struct {
        QString regPrz, gesTaglie, moneta, lira, euro, cambio, oper;
        short decQta, decLire, dec0, dec1;
        QString help;
    } prima;
};

// The article search and scanning settings a till test changes: taken when the test is made,
// put back when it ends. Imposta gives the usual till: price codes of 7 characters under the
// prefixes 20 and 21, no control character, default quantity 1, composite barcodes of kind 13
// under the prefix given, and decoding that paints with the program's own colours.
class ScansioneDiProva {
public:
    ~ScansioneDiProva()
    {
        giTipoRic = tipoRic;
        giCodPrezLung = lung;
        gsCodPrezInizio = inizio;
        gsCodPrezCarContr = contr;
        gsVirgolaVirtualeBil = virgola;
        gsQtaDef = qtaDef;
        gbDisabTermPrz = terminale;
        gsCodIniLiv[3] = iniLiv;
    }
    static void Imposta(short tipo, const QString &prefissoComposti)
    {
        giTipoRic = tipo;
        giCodPrezLung = 7;
        gsCodPrezInizio = QStringLiteral("20,21,");
        gsCodPrezCarContr.clear();
        gsVirgolaVirtualeBil = QStringLiteral("S");
        gsQtaDef = QStringLiteral("1");
        gbDisabTermPrz = false;
        gsCodIniLiv[3] = prefissoComposti;
        goAiuti->Inizializza(nullptr, nullptr, nullptr, goDbase, gsNomeDb, QVariant(), glColNormale, glColErrore,
                             QStringLiteral("p"), QStringLiteral("dd/mm/yyyy"));
    }

private:
    short tipoRic = giTipoRic, lung = giCodPrezLung;
    QString inizio = gsCodPrezInizio, contr = gsCodPrezCarContr, virgola = gsVirgolaVirtualeBil, qtaDef = gsQtaDef;
    bool terminale = gbDisabTermPrz;
    QString iniLiv = gsCodIniLiv[3];
};

// A till over a shop of the test's own: before each test the shop's rows are stored, sizes and
// colours managed when the shop sells by them, and the till searches articles as the test says
// (its settings put back after the test). The window opens as the header opens it on the shop's
// goods account, and the keys go where a cashier's would.
class CassaDiProva : public RigaDiProva {
protected:
    // negozio: the shop's rows; contoMerci: the header's goods account, "group-ledger-account";
    // taglie: sizes and colours managed; ricerca, prefissoComposti: as ScansioneDiProva::Imposta.
    CassaDiProva(std::span<const char *const> negozio, const char *contoMerci, bool taglie = false,
                 short ricerca = 0, const QString &prefissoComposti = QString())
        : negozio(negozio), conto(QString::fromLatin1(contoMerci).split(u'-')), taglie(taglie), ricerca(ricerca),
          prefisso(prefissoComposti)
    {
    }
    void SetUp() override
    {
        RigaDiProva::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (taglie)
            gsGesTaglie = QStringLiteral("S");
        for (const char *s : negozio)
            Esegui(s);
        ScansioneDiProva::Imposta(ricerca, prefisso);
    }

    // The window as the header hands it over on the shop's goods account, with the level panel
    // in its place; the header's other values as `imposta` sets them.
    frmVendulDett &ApriCassa(const std::function<void(frmVendulDett &)> &imposta = {})
    {
        return Apri([&](frmVendulDett &x) {
            x.osGruppoMer = conto.value(0);
            x.osMastroMer = conto.value(1);
            x.osContoMer = conto.value(2);
            x.oiPosPicLiv = 4;
            if (imposta)
                imposta(x);
        });
    }
    // The same, in front: on an empty receipt a new line being entered, else the first line.
    frmVendulDett &Cassa(const std::function<void(frmVendulDett &)> &imposta = {})
    {
        auto &w = ApriCassa(imposta);
        Davanti();
        EXPECT_EQ(w.ogLinPag()->Stato(), Righe(QStringLiteral("VenduliniDett")) ? 1 : 2);
        return w;
    }
    // The lines window in front (again), its pending events run, as the window manager brings it
    // when a box goes: its fields get and lose the real focus.
    void Davanti()
    {
        f->activateWindow();
        QApplication::setActiveWindow(f.get());
        QCoreApplication::processEvents();
        ASSERT_TRUE(f->isActiveWindow());
    }
    // What has the keyboard: the application's focus, else the lines window's focused control.
    QWidget *ConTastiera() const
    {
        return QApplication::focusWidget() ? QApplication::focusWidget() : f->focusWidget();
    }
    // Keys as the cashier presses them, into whatever has the keyboard.
    void Tasti(const QString &testo)
    {
        ASSERT_TRUE(ConTastiera());
        QTest::keyClicks(ConTastiera(), testo);
    }
    void Tasto(Qt::Key tasto)
    {
        ASSERT_TRUE(ConTastiera());
        QTest::keyClick(ConTastiera(), tasto);
    }

private:
    std::span<const char *const> negozio;
    QStringList conto;
    bool taglie;
    short ricerca;
    QString prefisso;
    ScansioneDiProva scansione;
};

// A household shop: VAT 22, department 1 on the goods account 04-01-000099, list L1 with prices
// including VAT: TAZ (a cup) at 4, PIA (a plate) at 6, both by the piece.
inline const char *const kNegozioCasalinghi[] = {
    "INSERT INTO TabIva (Iva, Descrizione, Aliquota) VALUES ('22', 'Iva 22%', 22)",
    "INSERT INTO Reparti (Reparto, Descrizione, Iva, GruppoMerVen, MastroMerVen, ContoMerVen) VALUES "
    "(1, 'Casalinghi', '22', '04', '01', '000099')",
    "INSERT INTO UnitaMisura (UM, Descrizione) VALUES ('PZ', 'Pezzi')",
    "INSERT INTO PianoConti (Gruppo, Mastro, Conto, Tipo, Descrizione) VALUES ('04', '01', '000099', '1', "
    "'Merci c/vendite')",
    "INSERT INTO Listini (Listino, Descrizione, Moneta, Ivato, Sconto, ScoSomSost) VALUES "
    "('L1', 'Negozio', 'Euro', 'S', '', 'S')",
    "INSERT INTO Articoli (Articolo, Descrizione, Reparto, ArtUM, ArtUMAcq, FatConAcq, ArtUMVen, FatConVen, "
    "Segnalazione, Sconto) VALUES ('TAZ', 'Tazza da tè', 1, 'PZ', 'PZ', 1, 'PZ', 1, 'N', ''), "
    "('PIA', 'Piatto fondo', 1, 'PZ', 'PZ', 1, 'PZ', 1, 'N', '')",
    "INSERT INTO ArtListini (Articolo, Listino, Livello1, Livello2, DataInizio, DataFine, Prezzo, PrezzoLire, Sconto, "
    "ScoSomSost) VALUES ('TAZ', 'L1', '~ç~', '~ç~', '2024-01-01', '9999-12-31', 4, 0, '', 'M'), "
    "('PIA', 'L1', '~ç~', '~ç~', '2024-01-01', '9999-12-31', 6, 0, '', 'M')",
};

// The household shop's till on its goods account, the cashier at the keyboard.
class CassaCasalinghi : public CassaDiProva {
protected:
    CassaCasalinghi() : CassaDiProva(kNegozioCasalinghi, "04-01-000099") {}

    // An article typed into the article field and left with Tab for the quantity.
    void Articolo(const QString &codice)
    {
        f->txt(20)->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(QApplication::focusWidget(), f->txt(20));
        f->txt(20)->selectAll();
        Tasti(codice);
        Tasto(Qt::Key_Tab);
    }
};

// Copy, cut and paste of lines in the lines window, offscreen over the test shop: lines marked
// with "Copia" or "Taglia" (the current one, or those selected in the grid), pasted with
// "Incolla" above the current line, or above or below the last one as the cashier answers.
#include "receipt/lines/AmbienteRighe.h"
#include "platform/dati/RecDat.h"
#include "receipt/lines/frmVendulDett.h"
#include "startup/Modali.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QTableView>
#include <QTest>
#include <QToolBar>

namespace {

class CopiaIncolla : public AmbienteRighe {
protected:
    void SetUp() override
    {
        AmbienteRighe::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Esegui(QStringLiteral("INSERT INTO Articoli (Articolo, Descrizione, ArtUM) VALUES ('A1', 'Vite', 'PZ'), "
                              "('A2', 'Dado', 'PZ'), ('R1', 'Contributo RAEE', 'PZ')"));
        // The unit and revenue account the rows carry exist: a shown row decodes them, and a
        // code that does not exist would leave the row unsavable.
        Esegui(QStringLiteral("INSERT INTO UnitaMisura (UM, Descrizione) VALUES ('PZ', 'Pezzi')"));
        Esegui(QStringLiteral("INSERT INTO PianoConti (Gruppo, Mastro, Conto, Tipo, Descrizione) VALUES "
                              "('04', '01', '0001', '1', 'Merci c/vendite')"));
    }
    void TearDown() override
    {
        Risposte::Ferma();
        AmbienteRighe::TearDown();
    }

    // Answers every message box while it runs ("Sotto" to the paste's question), keeping their
    // texts: a box too many shows up in the count rather than leaving the test waiting.
    struct Risposte {
        static inline QStringList testi;
        static inline QPointer<QTimer> timer;
        static void Avvia()
        {
            testi.clear();
            timer = new QTimer(qApp);
            timer->setInterval(1);
            QObject::connect(timer, &QTimer::timeout, qApp, [] {
                QWidget *m = QApplication::activeModalWidget();
                if (!m || !m->isVisible() || m->property("risposta").toBool())
                    return;
                m->setProperty("risposta", true);
                testi << Modali::Testo(m);
                if (!Modali::Premi(m, QStringLiteral("Sotto")) && !Modali::Premi(m, QStringLiteral("OK")))
                    Modali::Premi(m, QStringLiteral("&Ok"));
            });
            timer->start();
        }
        static void Ferma() { delete timer.data(); }
    };

    QString Utente() { return goMenuClient->Utente(); }
    // A stored line: position and id n, its description "rn".
    void Riga(int n, const QString &articolo = QStringLiteral("A1"), long raee = 0, const QString &chi = QString(),
              int marca = 0)
    {
        Esegui(QStringLiteral("INSERT INTO VenduliniDett (Utente, RigLiv, RigDet, TipoRiga, Articolo, Descrizione, Qta, "
                              "ValTotale, Omaggio, UM, FatCon, GruppoVen, MastroVen, ContoVen, RigLivRAEE, CopiaTaglia) "
                              "VALUES (%1, %2, %2, 'A', %3, %4, 1, %5, 'N', 'PZ', 1, '04', '01', '0001', %6, %7)")
                   .arg(FunzGen::LetteraleSql(chi.isEmpty() ? Utente() : chi))
                   .arg(n)
                   .arg(FunzGen::LetteraleSql(articolo), FunzGen::LetteraleSql(QStringLiteral("r%1").arg(n)))
                   .arg(10 * n)
                   .arg(raee)
                   .arg(marca));
    }
    void Liv(long rigLiv, const QString &colore, const QString &chi = QString())
    {
        Esegui(QStringLiteral("INSERT INTO VenduliniLiv (Utente, RigLiv, Livello1, Livello2, Qta) VALUES (%1, %2, 'S', %3, 1)")
                   .arg(FunzGen::LetteraleSql(chi.isEmpty() ? Utente() : chi))
                   .arg(rigLiv)
                   .arg(FunzGen::LetteraleSql(colore)));
    }
    // The user's lines in position order: "position:description", a copy marked with "'".
    QString Linee(const QString &chi = QString(), int ultimoOriginale = 99)
    {
        RecDat rd;
        const QString h = rd.Apri(goDbase, gsNomeDb, QString(),
                                  QStringLiteral("SELECT RigDet, RigLiv, Descrizione FROM VenduliniDett WHERE Utente = ") +
                                      FunzGen::LetteraleSql(chi.isEmpty() ? Utente() : chi) +
                                      QStringLiteral(" ORDER BY RigDet, RigLiv"),
                                  true, RecDat::Snapshot);
        QStringList out;
        for (; !rd.Fine(h); rd.Successivo(h))
            out << rd.LeggiCampo(h, "RigDet").toString() + u':' + rd.LeggiCampo(h, "Descrizione").toString() +
                       (FunzGen::ALong(rd.LeggiCampo(h, "RigLiv")) > ultimoOriginale ? QStringLiteral("'") : QString());
        rd.Chiudi(h);
        return out.join(u' ');
    }
    QString Marche(const QString &chi = QString())
    {
        return Leggi(QStringLiteral("SELECT CopiaTaglia FROM VenduliniDett WHERE Utente = ") +
                         FunzGen::LetteraleSql(chi.isEmpty() ? Utente() : chi) + QStringLiteral(" ORDER BY RigDet"),
                     {QStringLiteral("CopiaTaglia")});
    }
    QString Livelli(const QString &chi = QString())
    {
        return Leggi(QStringLiteral("SELECT RigLiv, Livello2 FROM VenduliniLiv WHERE Utente = ") +
                         FunzGen::LetteraleSql(chi.isEmpty() ? Utente() : chi) +
                         QStringLiteral(" ORDER BY RigLiv, Livello2"),
                     {QStringLiteral("RigLiv"), QStringLiteral("Livello2")});
    }

    // The lines window over the rows already stored, as when coming back from the footer.
    frmVendulDett *Finestra()
    {
        frmVendulTest *t = Apri();
        Digita(t, 30, QStringLiteral("0102001"));
        t->txt[150]->setText(QStringLiteral("M1"));
        t->GestDettaglio(false);
        return qobject_cast<frmVendulDett *>(t->FinestraDettaglio());
    }
    static void VaiAllaRiga(frmVendulDett *w, int posizione)
    {
        w->ButtonComando(QStringLiteral("Inizio"));
        for (int i = 1; i < posizione; ++i)
            w->ButtonComando(QStringLiteral("Successiva"));
    }
    // Rows selected in the grid (positions from 1), the current row left where it is.
    static void Seleziona(frmVendulDett *w, const QList<int> &righe)
    {
        QItemSelectionModel *sel = w->dbgRiga->selectionModel();
        sel->clearSelection();
        for (int r : righe)
            sel->select(w->dbgRiga->model()->index(r - 1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    static QAction *Bottone(frmVendulDett *w, const char *k)
    {
        for (QAction *a : w->tolLinPag->actions())
            if (a->objectName() == QLatin1String(k))
                return a;
        return nullptr;
    }
    static QString Ricontati(frmVendulDett *w)
    {
        const QString prima = w->Lab(280)->text() + u'|' + w->Lab(285)->text();
        w->CalcTotDocum();
        const QString dopo = w->Lab(280)->text() + u'|' + w->Lab(285)->text();
        return prima == dopo ? QStringLiteral("=") : prima + QStringLiteral(" != ") + dopo;
    }
    // A statement on the table refused by the database when the condition holds.
    void Rifiuta(const QString &nome, const QString &tabella, const QString &evento, const QString &condizione)
    {
        if (GetParam() == TestSupport::Backend::SQLite) {
            Esegui(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 WHEN %4 BEGIN SELECT RAISE(ABORT, 'rifiutata'); END")
                       .arg(nome, evento, tabella, condizione));
        } else {
            Esegui(QStringLiteral("CREATE FUNCTION %1() RETURNS trigger AS $$ BEGIN IF %2 THEN RAISE EXCEPTION "
                                  "'rifiutata'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql")
                       .arg(nome, condizione));
            Esegui(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %1()")
                       .arg(nome, evento, tabella));
        }
    }

    void Rimuovi(const QString &nome, const QString &tabella)
    {
        if (GetParam() == TestSupport::Backend::SQLite) {
            Esegui(QStringLiteral("DROP TRIGGER ") + nome);
        } else {
            Esegui(QStringLiteral("DROP TRIGGER ") + nome + QStringLiteral(" ON ") + tabella);
            Esegui(QStringLiteral("DROP FUNCTION ") + nome + QStringLiteral("()"));
        }
    }

    QString gesTagliePrima;
};

// The paste position's cases: the lines marked, where the paste goes, the order after it and
// the line that is then current.
TEST_P(CopiaIncolla, TagliaCopiaEIncolla)
{
    struct Caso {
        const char *nome;
        int righe;
        const char *comando;
        QList<int> selezionate; // empty: the current line only
        int corrente;           // the line current while marking (always among those selected)
        const char *marche;     // the marks after marking, in position order
        int incollaSu;          // the line current at the paste
        const char *risposta;   // the answer on the last line, nullptr when none is asked
        const char *dopo;
        const char *nuovaCorrente;
    };
    const Caso casi[] = {
        {"taglia2e4SopraLUltima", 5, "Taglia", {2, 4}, 2, "0 2 0 2 0", 5, "Sopra", "1:r1 2:r3 3:r2 4:r4 5:r5", "3:r2"},
        {"taglia2e4SottoLUltima", 5, "Taglia", {2, 4}, 2, "0 2 0 2 0", 5, "Sotto", "1:r1 2:r3 3:r5 4:r2 5:r4", "4:r2"},
        {"taglia2e4SullaPrima", 5, "Taglia", {2, 4}, 2, "0 2 0 2 0", 1, nullptr, "1:r2 2:r4 3:r1 4:r3 5:r5", "1:r2"},
        {"tagliaUnaSuSeStessa", 5, "Taglia", {}, 4, "0 0 0 2 0", 4, nullptr, "1:r1 2:r2 3:r3 4:r4 5:r5", "4:r4"},
        {"copia1e2SullaTerza", 4, "Copia", {1, 2}, 1, "1 1 0 0", 3, nullptr, "1:r1 2:r2 3:r1' 4:r2' 5:r3 6:r4", "3:r1'"},
        {"copiaLaCorrenteSottoLUltima", 4, "Copia", {}, 2, "0 1 0 0", 4, "Sotto", "1:r1 2:r2 3:r3 4:r4 5:r2'", "5:r2'"},
        {"copiaLaCorrenteSopraLUltima", 4, "Copia", {}, 2, "0 1 0 0", 4, "Sopra", "1:r1 2:r2 3:r3 4:r2' 5:r4", "4:r2'"},
        {"copia1e4SullaTerza", 4, "Copia", {1, 4}, 1, "1 0 0 1", 3, nullptr, "1:r1 2:r2 3:r1' 4:r4' 5:r3 6:r4", "3:r1'"},
        {"copia3e4SullaSeconda", 4, "Copia", {3, 4}, 3, "0 0 1 1", 2, nullptr, "1:r1 2:r3' 3:r4' 4:r2 5:r3 6:r4", "2:r3'"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Esegui(QStringLiteral("DELETE FROM VenduliniDett"));
        for (int i = 1; i <= c.righe; ++i)
            Riga(i);
        // Another user's lines, one of them marked: never touched.
        Riga(1, QStringLiteral("A1"), 0, QStringLiteral("luigi"), 1);
        Riga(2, QStringLiteral("A2"), 0, QStringLiteral("luigi"), 2);
        frmVendulDett *w = Finestra();
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(Bottone(w, "Incolla")->isEnabled());

        VaiAllaRiga(w, c.corrente);
        if (!c.selezionate.isEmpty())
            Seleziona(w, c.selezionate);
        EXPECT_EQ(w->ButtonComando(QString::fromLatin1(c.comando)).toString(), QString());
        EXPECT_EQ(Marche(), QString::fromLatin1(c.marche));
        EXPECT_TRUE(Bottone(w, "Incolla")->isEnabled());
        EXPECT_EQ(w->txt(10)->text(), QString::number(c.corrente)) << "the marking keeps the current line";

        VaiAllaRiga(w, c.incollaSu);
        QString domanda, titolo, fuoco;
        QStringList pulsanti;
        if (c.risposta)
            Modali::AllaProssima([&, r = QString::fromLatin1(c.risposta)](QWidget *m) {
                domanda = Modali::Testo(m);
                titolo = m->windowTitle();
                if (QWidget *f = m->focusWidget())
                    fuoco = f->property("text").toString();
                for (QPushButton *b : m->findChildren<QPushButton *>())
                    if (b->isVisible())
                        pulsanti << b->text();
                Modali::Premi(m, r);
            });
        EXPECT_EQ(w->ButtonComando(QStringLiteral("Incolla")).toString(), QString());
        if (c.risposta) {
            EXPECT_EQ(domanda, QStringLiteral("Ultima riga dei movimenti\nVuoi incollare sopra o sotto questa riga"));
            EXPECT_EQ(titolo, QStringLiteral("Incollare sopra o sotto"));
            EXPECT_EQ(pulsanti, QStringList({QStringLiteral("Sopra"), QStringLiteral("Sotto")}));
            EXPECT_EQ(fuoco, QStringLiteral("Sopra"));
        }
        EXPECT_EQ(Linee(QString(), c.righe), QString::fromLatin1(c.dopo));
        EXPECT_EQ(w->txt(10)->text() + u':' + w->txt(23)->text() +
                      (FunzGen::ALong(w->Lab(15)->text()) > c.righe ? QStringLiteral("'") : QString()),
                  QString::fromLatin1(c.nuovaCorrente));
        EXPECT_EQ(w->dbgRiga->currentIndex().row() + 1, QString::fromLatin1(c.nuovaCorrente).section(u':', 0, 0).toInt());
        EXPECT_EQ(Marche().remove(u'0').trimmed(), QString()) << "every mark cleared";
        EXPECT_EQ(w->miCopiaTaglia, 0);
        EXPECT_EQ(w->miSpostaInCorso, 0);
        EXPECT_FALSE(Bottone(w, "Incolla")->isEnabled());
        EXPECT_EQ(Ricontati(w), QStringLiteral("="));
        EXPECT_EQ(w->dbgRiga->model()->rowCount(), QString::fromLatin1(c.dopo).count(u':'));
        EXPECT_EQ(Linee(QStringLiteral("luigi")), QStringLiteral("1:r1 2:r2"));
        EXPECT_EQ(Marche(QStringLiteral("luigi")), QStringLiteral("1 2"));

        // A second "Incolla" needs a new marking: nothing changes.
        const QString prima = Linee(QString(), c.righe);
        w->ButtonComando(QStringLiteral("Incolla"));
        EXPECT_EQ(Linee(QString(), c.righe), prima);
        delete w;
    }
}

TEST_P(CopiaIncolla, LivelliDelleRigheCopiate)
{
    for (int i = 1; i <= 3; ++i)
        Riga(i);
    Liv(2, QStringLiteral("BLU"));
    Liv(2, QStringLiteral("ROSSO"));
    Liv(3, QStringLiteral("VERDE"));
    Riga(2, QStringLiteral("A1"), 0, QStringLiteral("luigi"));
    Liv(2, QStringLiteral("NERO"), QStringLiteral("luigi"));
    frmVendulDett *w = Finestra();
    ASSERT_NE(w, nullptr);
    VaiAllaRiga(w, 2);
    w->ButtonComando(QStringLiteral("Copia"));
    VaiAllaRiga(w, 1);
    w->ButtonComando(QStringLiteral("Incolla"));
    EXPECT_EQ(Linee(QString(), 3), QStringLiteral("1:r2' 2:r1 3:r2 4:r3"));
    // The copy (id 4) repeats the copied line's level rows; the copied line keeps its own.
    EXPECT_EQ(Livelli(), QStringLiteral("2:BLU 2:ROSSO 3:VERDE 4:BLU 4:ROSSO"));
    EXPECT_EQ(Livelli(QStringLiteral("luigi")), QStringLiteral("2:NERO"));
    EXPECT_EQ(Linee(QStringLiteral("luigi")), QStringLiteral("2:r2"));
}

// A copied article line points at the copy of its fee line when both were copied; else, for an
// article that names no fee article, its link is cleared. Cut lines keep theirs.
TEST_P(CopiaIncolla, CollegamentiAlleRigheRAEE)
{
    Riga(1, QStringLiteral("A1"), 2);
    Riga(2, QStringLiteral("R1"));
    Riga(3, QStringLiteral("A2"), 4);
    Riga(4, QStringLiteral("R1"));
    frmVendulDett *w = Finestra();
    ASSERT_NE(w, nullptr);
    VaiAllaRiga(w, 1);
    Seleziona(w, {1, 2, 3});
    w->ButtonComando(QStringLiteral("Copia"));
    VaiAllaRiga(w, 4);
    Modali::Rispondi(QStringLiteral("Sotto"));
    w->ButtonComando(QStringLiteral("Incolla"));
    const QString sql = QStringLiteral("SELECT RigDet, RigLiv, RigLivRAEE FROM VenduliniDett WHERE Utente = ") +
                        FunzGen::LetteraleSql(Utente()) + QStringLiteral(" ORDER BY RigDet");
    const QStringList colonne = {QStringLiteral("RigDet"), QStringLiteral("RigLiv"), QStringLiteral("RigLivRAEE")};
    EXPECT_EQ(Leggi(sql, colonne), QStringLiteral("1:1:2 2:2:0 3:3:4 4:4:0 5:5:6 6:6:0 7:7:0"));

    // Cut and pasted, the lines keep their ids and links.
    VaiAllaRiga(w, 1);
    Seleziona(w, {1, 2});
    w->ButtonComando(QStringLiteral("Taglia"));
    VaiAllaRiga(w, 7);
    Modali::Rispondi(QStringLiteral("Sotto"));
    w->ButtonComando(QStringLiteral("Incolla"));
    EXPECT_EQ(Leggi(sql, colonne), QStringLiteral("1:3:4 2:4:0 3:5:6 4:6:0 5:7:0 6:1:2 7:2:0"));
}

// A paste refused by the database halfway leaves the lines exactly as they were, its error
// told once; the marks are cleared all the same.
TEST_P(CopiaIncolla, IncollaFallitoLasciaLeRighe)
{
    struct Caso {
        const char *nome;
        const char *comando;
        const char *tabella, *evento, *condizione;
    };
    const Caso casi[] = {
        {"copiaSenzaLivelli", "Copia", "VenduliniLiv", "INSERT", "NEW.Livello2 = 'ROSSO'"},
        {"taglioSpostato", "Taglia", "VenduliniDett", "UPDATE", "NEW.RigDet BETWEEN 10000 AND 19999"},
        {"rinumerazione", "Copia", "VenduliniDett", "UPDATE", "NEW.RigDet = 5 AND OLD.RigDet > 10000"},
    };
    int n = 0;
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Esegui(QStringLiteral("DELETE FROM VenduliniDett"));
        Esegui(QStringLiteral("DELETE FROM VenduliniLiv"));
        for (int i = 1; i <= 4; ++i)
            Riga(i);
        Liv(2, QStringLiteral("BLU"));
        Liv(2, QStringLiteral("ROSSO"));
        const QString nome = QStringLiteral("Rifiuto%1").arg(++n);
        Rifiuta(nome, QString::fromLatin1(c.tabella), QString::fromLatin1(c.evento), QString::fromLatin1(c.condizione));
        frmVendulDett *w = Finestra();
        ASSERT_NE(w, nullptr);
        const QString totali = w->Lab(280)->text();
        VaiAllaRiga(w, 1);
        Seleziona(w, {1, 2});
        w->ButtonComando(QString::fromLatin1(c.comando));
        ASSERT_EQ(Marche().remove(u'0').trimmed(), QString::fromLatin1(c.comando) == QLatin1String("Copia") ? "1 1" : "2 2");
        VaiAllaRiga(w, 4);
        Risposte::Avvia();
        w->ButtonComando(QStringLiteral("Incolla"));
        Risposte::Ferma();
        // The question, then the error once.
        ASSERT_EQ(Risposte::testi.size(), 2) << Risposte::testi.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(Risposte::testi.value(1).startsWith(QStringLiteral("Errore("))) << Risposte::testi.value(1).toStdString();
        EXPECT_EQ(Linee(QString(), 4), QStringLiteral("1:r1 2:r2 3:r3 4:r4"));
        EXPECT_EQ(Livelli(), QStringLiteral("2:BLU 2:ROSSO"));
        EXPECT_EQ(Marche(), QStringLiteral("0 0 0 0"));
        EXPECT_FALSE(Bottone(w, "Incolla")->isEnabled());
        EXPECT_EQ(w->miSpostaInCorso, 0);
        EXPECT_EQ(w->Lab(280)->text(), totali);
        EXPECT_EQ(w->dbgRiga->model()->rowCount(), 4);
        EXPECT_EQ(w->ogLinPag()->Stato(), 1);
        delete w;
        Rimuovi(nome, QString::fromLatin1(c.tabella));
        // With the database willing, the next ids are free: the same paste goes through.
        w = Finestra();
        ASSERT_NE(w, nullptr);
        VaiAllaRiga(w, 1);
        Seleziona(w, {1, 2});
        w->ButtonComando(QString::fromLatin1(c.comando));
        VaiAllaRiga(w, 4);
        Modali::Rispondi(QStringLiteral("Sotto"));
        w->ButtonComando(QStringLiteral("Incolla"));
        EXPECT_EQ(Linee(QString(), 4), QString::fromLatin1(c.comando) == QLatin1String("Copia")
                                           ? QStringLiteral("1:r1 2:r2 3:r3 4:r4 5:r1' 6:r2'")
                                           : QStringLiteral("1:r3 2:r4 3:r1 4:r2"));
        delete w;
    }
}

// A line being changed is saved first; without a marking "Incolla" does nothing.
TEST_P(CopiaIncolla, RigaNonSalvataENienteMarcato)
{
    for (int i = 1; i <= 3; ++i)
        Riga(i);
    frmVendulDett *w = Finestra();
    ASSERT_NE(w, nullptr);
    // Nothing marked: "Incolla" disabled, and called anyway it copies nothing.
    VaiAllaRiga(w, 2);
    EXPECT_FALSE(Bottone(w, "Incolla")->isEnabled());
    w->ButtonComando(QStringLiteral("Incolla"));
    EXPECT_EQ(Linee(), QStringLiteral("1:r1 2:r2 3:r3"));

    struct Caso {
        const char *nome;
        const char *comando;
        const char *messaggio;
    };
    const Caso casi[] = {
        {"copia", "Copia", "Salvare i dati prima di incollare/tagliare"},
        {"taglia", "Taglia", "Salvare i dati prima di incollare/tagliare"},
        {"incolla", "Incolla", "Salvare i dati prima di incollare"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        // Line 3 cut beforehand, so that a paste would move it.
        VaiAllaRiga(w, 3);
        w->ButtonComando(QStringLiteral("Taglia"));
        ASSERT_EQ(Marche(), QStringLiteral("0 0 2"));
        VaiAllaRiga(w, 1);
        w->txt(30)->setText(QStringLiteral("7"));
        QString testo;
        Modali::Rispondi(QStringLiteral("&Ok"), &testo);
        w->ButtonComando(QString::fromLatin1(c.comando));
        EXPECT_EQ(testo, QString::fromUtf8(c.messaggio));
        EXPECT_EQ(Linee(), QStringLiteral("1:r1 2:r2 3:r3"));
        EXPECT_EQ(Marche(), QStringLiteral("0 0 2"));
        EXPECT_TRUE(Bottone(w, "Incolla")->isEnabled());
        EXPECT_EQ(w->txt(30)->text(), QStringLiteral("7"));
        w->ogLinPag()->Annulla();
    }
}

// Marking the same line twice, and then changing it: no step is refused as changed elsewhere.
TEST_P(CopiaIncolla, MarcareDiNuovoECambiareLaRiga)
{
    for (int i = 1; i <= 3; ++i)
        Riga(i);
    frmVendulDett *w = Finestra();
    ASSERT_NE(w, nullptr);
    Risposte::Avvia();
    VaiAllaRiga(w, 2);
    w->ButtonComando(QStringLiteral("Copia"));
    w->ButtonComando(QStringLiteral("Taglia"));
    EXPECT_EQ(Marche(), QStringLiteral("0 2 0"));
    VaiAllaRiga(w, 3);
    w->ButtonComando(QStringLiteral("Copia"));
    EXPECT_EQ(Marche(), QStringLiteral("0 0 1"));
    VaiAllaRiga(w, 2);
    w->txt(30)->setText(QStringLiteral("4"));
    EXPECT_EQ(w->ButtonComando(QStringLiteral("Salva")).toString(), QString());
    Risposte::Ferma();
    EXPECT_EQ(Risposte::testi, QStringList());
    EXPECT_EQ(Leggi(QStringLiteral("SELECT Qta FROM VenduliniDett WHERE RigLiv = 2 AND Utente = ") +
                        FunzGen::LetteraleSql(Utente()),
                    {QStringLiteral("Qta")}),
              QStringLiteral("4"));
    // A line changed meanwhile by another window of the same user is marked as now stored.
    Esegui(QStringLiteral("UPDATE VenduliniDett SET Qta = 9 WHERE RigLiv = 1"));
    VaiAllaRiga(w, 1);
    EXPECT_EQ(w->ButtonComando(QStringLiteral("Copia")).toString(), QString());
    EXPECT_EQ(Marche(), QStringLiteral("1 0 0"));
    EXPECT_TRUE(Bottone(w, "Incolla")->isEnabled());
}

// A marking step refused because the row changed since it was read is done again on the row as
// now stored, a bounded number of times; past the bound the marking fails and nothing is pending.
TEST_P(CopiaIncolla, MarcaRifiutataSeCambiata)
{
    struct Caso {
        const char *nome;
        int rifiuti;         // how many writes of the mark the database skips
        int tentativiRifiutati;
        bool riuscita;
    };
    const Caso casi[] = {
        {"unaVolta", 1, 1, true},
        {"dueVolte", 2, 2, true},
        {"sempre", 100, 3, false},
    };
    int n = 0;
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Esegui(QStringLiteral("DELETE FROM VenduliniDett"));
        for (int i = 1; i <= 3; ++i)
            Riga(i);
        // A write the database skips without failing: the row reads as changed elsewhere.
        const QString nome = QStringLiteral("Salta%1").arg(++n), conta = QStringLiteral("Saltate%1").arg(n);
        Esegui(QStringLiteral("CREATE TABLE %1 (N INTEGER)").arg(conta));
        const QString quando =
            QStringLiteral("NEW.CopiaTaglia = 1 AND (SELECT COUNT(*) FROM %1) < %2").arg(conta).arg(c.rifiuti);
        if (GetParam() == TestSupport::Backend::SQLite) {
            Esegui(QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE ON VenduliniDett WHEN %2 BEGIN INSERT INTO %3 "
                                  "VALUES (1); SELECT RAISE(IGNORE); END")
                       .arg(nome, quando, conta));
        } else {
            Esegui(QStringLiteral("CREATE FUNCTION %1() RETURNS trigger AS $$ BEGIN IF %2 THEN INSERT INTO %3 VALUES "
                                  "(1); RETURN NULL; END IF; RETURN NEW; END $$ LANGUAGE plpgsql")
                       .arg(nome, quando, conta));
            Esegui(QStringLiteral("CREATE TRIGGER %1 BEFORE UPDATE ON VenduliniDett FOR EACH ROW EXECUTE FUNCTION %1()")
                       .arg(nome));
        }
        frmVendulDett *w = Finestra();
        ASSERT_NE(w, nullptr);
        VaiAllaRiga(w, 2);
        Risposte::Avvia();
        w->ButtonComando(QStringLiteral("Copia"));
        Risposte::Ferma();
        EXPECT_EQ(Leggi(QStringLiteral("SELECT COUNT(*) AS N FROM ") + conta, {QStringLiteral("N")}),
                  QString::number(c.tentativiRifiutati));
        EXPECT_EQ(Marche(), c.riuscita ? QStringLiteral("0 1 0") : QStringLiteral("0 0 0"));
        EXPECT_EQ(w->miCopiaTaglia, c.riuscita ? 1 : 0);
        EXPECT_EQ(Bottone(w, "Incolla")->isEnabled(), c.riuscita);
        EXPECT_EQ(Risposte::testi.size(), c.riuscita ? 0 : 1) << Risposte::testi.join(QStringLiteral(" | ")).toStdString();
        EXPECT_EQ(w->txt(10)->text(), QStringLiteral("2"));
        delete w;
        Rimuovi(nome, QStringLiteral("VenduliniDett"));
    }
}

// Copies never take a receipt to 10,000 lines, past which positions would clash with the
// offsets a paste moves them through.
TEST_P(CopiaIncolla, CopieOltreIlNumeroMassimoDiRighe)
{
    Esegui(QStringLiteral("INSERT INTO VenduliniDett (Utente, RigLiv, RigDet, TipoRiga, Articolo, Descrizione, Qta, "
                          "ValTotale, CopiaTaglia) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                          "WHERE i < 9997) SELECT %1, i, i, 'A', 'A1', 'r' || i, 1, 1, 0 FROM n")
               .arg(FunzGen::LetteraleSql(Utente())));
    frmVendulDett *w = Finestra();
    ASSERT_NE(w, nullptr);
    const QString conta = QStringLiteral("SELECT COUNT(*) AS N, MAX(RigDet) AS M FROM VenduliniDett WHERE Utente = ") +
                          FunzGen::LetteraleSql(Utente());
    const QStringList colonne = {QStringLiteral("N"), QStringLiteral("M")};
    // Three copies would make 10,000 lines: refused, the marks kept for a smaller paste.
    VaiAllaRiga(w, 1);
    Seleziona(w, {1, 2, 3});
    w->ButtonComando(QStringLiteral("Copia"));
    VaiAllaRiga(w, 2);
    QString testo;
    Modali::Rispondi(QStringLiteral("&Ok"), &testo);
    w->ButtonComando(QStringLiteral("Incolla"));
    EXPECT_EQ(testo, QStringLiteral("Raggiunto il numero massimo di righe (9999)"));
    EXPECT_EQ(Leggi(conta, colonne), QStringLiteral("9997:9997"));
    EXPECT_TRUE(Bottone(w, "Incolla")->isEnabled());
    // Two make 9,999: pasted.
    VaiAllaRiga(w, 1);
    Seleziona(w, {1, 2});
    w->ButtonComando(QStringLiteral("Copia"));
    VaiAllaRiga(w, 2);
    w->ButtonComando(QStringLiteral("Incolla"));
    EXPECT_EQ(Leggi(conta, colonne), QStringLiteral("9999:9999"));
    EXPECT_EQ(Linee(QString(), 9997).section(u' ', 0, 4), QStringLiteral("1:r1 2:r1' 3:r2' 4:r2 5:r3"));
}

// The keys of the three commands.
TEST_P(CopiaIncolla, Tasti)
{
    for (int i = 1; i <= 3; ++i)
        Riga(i);
    frmVendulDett *w = Finestra();
    ASSERT_NE(w, nullptr);
    VaiAllaRiga(w, 3);
    w->dbgRiga->setFocus();
    QTest::keyClick(w->dbgRiga, Qt::Key_X, Qt::AltModifier);
    EXPECT_EQ(Marche(), QStringLiteral("0 0 2"));
    VaiAllaRiga(w, 1);
    w->dbgRiga->setFocus();
    QTest::keyClick(w->dbgRiga, Qt::Key_W, Qt::AltModifier);
    EXPECT_EQ(Linee(), QStringLiteral("1:r3 2:r1 3:r2"));
    w->dbgRiga->setFocus();
    QTest::keyClick(w->dbgRiga, Qt::Key_O, Qt::AltModifier);
    EXPECT_EQ(Marche(), QStringLiteral("1 0 0"));
}

INSTANTIATE_TEST_SUITE_P(Backend, CopiaIncolla, testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

} // namespace

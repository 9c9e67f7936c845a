// Every change to a receipt's lines is whole or not at all: a save, an insertion, a delete
// whose writes fail half-way (a statement refused, the company file held by another program, a
// full disk) leaves the lines and their level rows as they were, says so, and the window shows
// what is stored; the cashier's next try then does it once, numbered 1..n.
#include "receipt/lines/AmbienteRighe.h"
#include "platform/dati/RecDat.h"
#include "receipt/lines/frmVendulDett.h"
#include "startup/Modali.h"
#include "support/InoltroPg.h"

#include <QAbstractItemModel>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <functional>


namespace {

// The window's actions: what leads to the write, the write (tried again once the database
// takes it), the statement refused to break it half-way, and what is stored once it went through.
struct Azione {
    const char *nome;
    std::function<void(frmVendulDett *)> prepara, scrive;
    const char *tabella, *evento, *condizione;
    const char *dopo;    // lines
    const char *livelli; // level rows
    double totale;       // the lines' amounts as stored
};

class ScrittureIntere : public AmbienteFerramenta {
protected:
    void TearDown() override
    {
        Modali::Dimentica();
        if (altro && !chiaveAltro.isEmpty()) {
            try {
                altro->AnnullaTransazione(chiaveAltro);
            } catch (...) {
            }
        }
        altro.reset();
        AmbienteRighe::TearDown();
    }

    QString Utente() { return goMenuClient->Utente(); }
    bool SQLite() const { return GetParam() == TestSupport::Backend::SQLite; }
    // A stored line: position and id n, amount 10 n.
    void Riga(int n, const QString &articolo, int posizione = 0)
    {
        Esegui(QStringLiteral("INSERT INTO VenduliniDett (Utente, RigLiv, RigDet, TipoRiga, Articolo, Descrizione, Qta, "
                              "ValTotale, Omaggio, UM, FatCon, GruppoVen, MastroVen, ContoVen) VALUES (%1, %2, %3, 'A', "
                              "%4, 'Riga', 1, %5, 'N', 'PZ', 1, '04', '01', '0001')")
                   .arg(FunzGen::LetteraleSql(Utente()))
                   .arg(n)
                   .arg(posizione ? posizione : n)
                   .arg(FunzGen::LetteraleSql(articolo))
                   .arg(10 * n));
    }
    void Liv(long rigLiv)
    {
        Esegui(QStringLiteral("INSERT INTO VenduliniLiv (Utente, RigLiv, Livello1, Livello2, Qta) VALUES (%1, %2, 'S', "
                              "'ROSSO', 1)")
                   .arg(FunzGen::LetteraleSql(Utente()))
                   .arg(rigLiv));
    }
    // The user's lines as stored, "position:article" in position order.
    QString Linee()
    {
        return Leggi(QStringLiteral("SELECT RigDet, Articolo FROM VenduliniDett WHERE Utente = ") +
                         FunzGen::LetteraleSql(Utente()) + QStringLiteral(" ORDER BY RigDet"),
                     {QStringLiteral("RigDet"), QStringLiteral("Articolo")});
    }
    QString Livelli()
    {
        return Leggi(QStringLiteral("SELECT RigLiv, Livello2 FROM VenduliniLiv WHERE Utente = ") +
                         FunzGen::LetteraleSql(Utente()) + QStringLiteral(" ORDER BY RigLiv"),
                     {QStringLiteral("RigLiv"), QStringLiteral("Livello2")});
    }
    // The lines as the grid shows them, in the same form.
    static QString Griglia(frmVendulDett *w)
    {
        const QAbstractItemModel *m = w->dbgRiga->model();
        const int det = w->ogLinPag()->ColonnaNum(QStringLiteral("RigDet"));
        const int art = w->ogLinPag()->ColonnaNum(QStringLiteral("Articolo"));
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, det).data().toString() + u':' + m->index(r, art).data().toString();
        return out.join(u' ');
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
    // A new line typed with what a save needs.
    static void Scrivi(frmVendulDett *w, const QString &articolo)
    {
        AmbienteRighe::ScriviRiga(w, articolo, QStringLiteral("1"), QStringLiteral("40"));
        w->txt(150)->setText(QStringLiteral("1"));
        if (w->txt(140)->text().isEmpty())
            w->txt(140)->setText(QStringLiteral("PZ"));
        if (w->txt(23)->text().isEmpty())
            w->txt(23)->setText(QStringLiteral("Riga"));
        if (w->txt(160)->text().remove(u'-').trimmed().isEmpty())
            w->txt(160)->setText(QStringLiteral("04-01-0001"));
    }

    static std::vector<Azione> Azioni()
    {
        auto cancella = [](frmVendulDett *w) { w->ButtonComando(QStringLiteral("Cancella")); };
        auto inserisci = [](frmVendulDett *w) { w->ButtonComando(QStringLiteral("Inserisci")); };
        auto riga = [](int n) { return [n](frmVendulDett *w) { AmbienteRighe::VaiAllaRiga(w, n); }; };
        return {
            {"delete: the line's row refused after its level rows", riga(2), cancella, "VenduliniDett", "DELETE", "1 = 1",
             "1:A1 2:A3", "", 40},
            {"delete: the lines after it refused their new number", riga(2), cancella, "VenduliniDett", "UPDATE", "1 = 1",
             "1:A1 2:A3", "", 40},
            {"insertion: the lines moved down refused their way back",
             [](frmVendulDett *w) {
                 AmbienteRighe::VaiAllaRiga(w, 1);
                 w->ButtonComando(QStringLiteral("Inserisci"));
                 Scrivi(w, QStringLiteral("A4"));
             },
             inserisci, "VenduliniDett", "UPDATE", "NEW.RigDet < 10000 AND OLD.RigDet >= 10000", "1:A4 2:A1 3:A2 4:A3",
             "2:ROSSO", 100},
            {"new line at the end: its row refused",
             [](frmVendulDett *w) {
                 w->ButtonComando(QStringLiteral("Nuovo"));
                 Scrivi(w, QStringLiteral("A4"));
             },
             inserisci, "VenduliniDett", "INSERT", "1 = 1", "1:A1 2:A2 3:A3 4:A4", "2:ROSSO", 100},
            {"changed line: its row refused", riga(3),
             [](frmVendulDett *w) {
                 w->txt(30)->setText(QStringLiteral("5"));
                 w->txt(70)->setText(QStringLiteral("50"));
                 w->ButtonComando(QStringLiteral("Salva"));
             },
             "VenduliniDett", "UPDATE", "1 = 1", "1:A1 2:A2 3:A3", "2:ROSSO", 80},
        };
    }

    // A statement on the table refused by the database when the condition holds.
    void Rifiuta(const QString &tabella, const QString &evento, const QString &condizione)
    {
        if (SQLite()) {
            Esegui(QStringLiteral("CREATE TRIGGER guasto BEFORE %1 ON %2 WHEN %3 BEGIN SELECT RAISE(ABORT, 'rifiutata'); END")
                       .arg(evento, tabella, condizione));
        } else {
            Esegui(QStringLiteral("CREATE FUNCTION guasto() RETURNS trigger AS $$ BEGIN IF %1 THEN RAISE EXCEPTION "
                                  "'rifiutata'; END IF; IF TG_OP = 'DELETE' THEN RETURN OLD; END IF; RETURN NEW; END $$ "
                                  "LANGUAGE plpgsql")
                       .arg(condizione));
            Esegui(QStringLiteral("CREATE TRIGGER guasto BEFORE %1 ON %2 FOR EACH ROW EXECUTE FUNCTION guasto()")
                       .arg(evento, tabella));
        }
    }
    void Ripara(const QString &tabella)
    {
        if (SQLite()) {
            Esegui(QStringLiteral("DROP TRIGGER guasto"));
        } else {
            Esegui(QStringLiteral("DROP TRIGGER guasto ON ") + tabella);
            Esegui(QStringLiteral("DROP FUNCTION guasto()"));
        }
    }

    // Another program holding the company file (SQLite: its write lock; a server: the lines
    // table), while this one waits for it only briefly.
    void Tieni()
    {
        QSqlQuery q(goDbase->Connessione(gsNomeDb));
        ASSERT_TRUE(q.exec(SQLite() ? QStringLiteral("PRAGMA busy_timeout = 200") : QStringLiteral("SET lock_timeout = 200")));
        altro = std::make_unique<GestDb>();
        chiaveAltro = ApriDittaAncora(*altro);
        altro->IniziaTransazione(chiaveAltro);
        if (!SQLite())
            altro->EseguiSql(chiaveAltro, QStringLiteral("LOCK TABLE VenduliniDett IN EXCLUSIVE MODE"));
    }
    void Lascia() { altro->AnnullaTransazione(chiaveAltro); }

    // Runs the action expecting one message box, answered; its text.
    static QString ConMessaggio(const std::function<void()> &azione)
    {
        QString testo = QStringLiteral("(nessun messaggio)");
        Modali::Rispondi(QStringLiteral("&Ok"), &testo);
        azione();
        Modali::Dimentica();
        return testo;
    }

    double TotaleMemorizzato()
    {
        return FunzGen::ANumero(Leggi(QStringLiteral("SELECT SUM(ValTotale) AS T FROM VenduliniDett WHERE Utente = ") +
                                          FunzGen::LetteraleSql(Utente()),
                                      {QStringLiteral("T")}));
    }
    // Each action broken half-way (guasta), then tried again once the database takes it
    // (ripara), on three lines, the second with a level row.
    void Prova(const std::function<void(const Azione &)> &guasta, const std::function<void(const Azione &)> &ripara)
    {
        for (const Azione &a : Azioni()) {
            SCOPED_TRACE(a.nome);
            Esegui(QStringLiteral("DELETE FROM VenduliniDett"));
            Esegui(QStringLiteral("DELETE FROM VenduliniLiv"));
            Riga(1, QStringLiteral("A1"));
            Riga(2, QStringLiteral("A2"));
            Riga(3, QStringLiteral("A3"));
            Liv(2);
            frmVendulDett *w = Finestra();
            ASSERT_NE(w, nullptr);
            a.prepara(w);
            guasta(a);
            if (HasFatalFailure())
                return;
            const QString detto = ConMessaggio([&] { a.scrive(w); });
            EXPECT_TRUE(detto.contains(QStringLiteral("Le righe mostrate sono quelle memorizzate"))) << detto.toStdString();
            // Nothing of it stored, and the window shows what is.
            EXPECT_EQ(Linee(), QStringLiteral("1:A1 2:A2 3:A3"));
            EXPECT_EQ(Livelli(), QStringLiteral("2:ROSSO"));
            EXPECT_EQ(Griglia(w), Linee());
            EXPECT_EQ(Ricontati(w), QStringLiteral("="));
            EXPECT_EQ(FunzGen::ANumero(w->Lab(280)->text()), 60);
            ripara(a);
            // The next try does it once.
            EXPECT_EQ(ConMessaggio([&] { a.scrive(w); }), QStringLiteral("(nessun messaggio)"));
            EXPECT_EQ(Linee(), QString::fromLatin1(a.dopo));
            EXPECT_EQ(Livelli(), QString::fromLatin1(a.livelli));
            EXPECT_EQ(TotaleMemorizzato(), a.totale);
            EXPECT_EQ(Griglia(w), Linee());
            EXPECT_EQ(Ricontati(w), QStringLiteral("="));
            delete w;
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            finestre.clear();
        }
    }

    std::unique_ptr<GestDb> altro;
    QString chiaveAltro;
};


TEST_P(ScrittureIntere, UnaScritturaRifiutataAMetaNonLasciaNulla)
{
    Prova([this](const Azione &a) { Rifiuta(QString::fromLatin1(a.tabella), QString::fromLatin1(a.evento),
                                            QString::fromLatin1(a.condizione)); },
          [this](const Azione &a) { Ripara(QString::fromLatin1(a.tabella)); });
}

TEST_P(ScrittureIntere, LaDittaTenutaDaUnAltroProgramma)
{
    Prova([this](const Azione &) { Tieni(); }, [this](const Azione &) { Lascia(); });
}

// A full disk (the file may not grow): the save that cannot end is said, nothing is shown that
// is not stored, and once there is room again the line is stored once.
TEST_P(ScrittureIntere, DiscoPieno)
{
    if (!SQLite())
        GTEST_SKIP() << "a server's disk is the server's";
    Riga(1, QStringLiteral("A1"));
    frmVendulDett *w = Finestra();
    ASSERT_NE(w, nullptr);
    QSqlQuery q(goDbase->Connessione(gsNomeDb));
    ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA page_count")) && q.next());
    const int pagine = q.value(0).toInt();
    q.finish();
    ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pagine)));
    q.finish();
    w->ButtonComando(QStringLiteral("Nuovo"));
    QString detto = QStringLiteral("(nessun messaggio)");
    int salvate = 0;
    for (; salvate < 300 && detto == QLatin1String("(nessun messaggio)"); ++salvate) {
        Scrivi(w, QStringLiteral("A2"));
        w->txt(23)->setText(QString(200, u'x'));
        detto = ConMessaggio([w] { w->ButtonComando(QStringLiteral("Inserisci")); });
    }
    ASSERT_TRUE(detto.contains(QStringLiteral("full"))) << detto.toStdString();
    const QString memorizzate = Linee();
    EXPECT_EQ(Griglia(w), memorizzate);
    EXPECT_EQ(Ricontati(w), QStringLiteral("="));
    EXPECT_EQ(w->ogLinPag()->Stato(), 2);
    EXPECT_EQ(w->txt(20)->text(), QStringLiteral("A2"));
    // Room again: the line waiting in the fields is stored once, after the others.
    ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pagine + 1000)));
    q.finish();
    EXPECT_EQ(ConMessaggio([w] { w->ButtonComando(QStringLiteral("Inserisci")); }), QStringLiteral("(nessun messaggio)"));
    EXPECT_EQ(Linee(), memorizzate + QStringLiteral(" %1:A2").arg(salvate + 1));
    EXPECT_EQ(Griglia(w), Linee());
    EXPECT_EQ(Ricontati(w), QStringLiteral("="));
}

// Lines left lifted by an earlier move that broke off (10001 …): the limit counts lines, and the
// next save numbers them 1..n again.
TEST_P(ScrittureIntere, NumeriSollevatiRinumerati)
{
    Riga(1, QStringLiteral("A1"), 10001);
    Riga(2, QStringLiteral("A2"), 10002);
    Riga(3, QStringLiteral("A3"), 10003);
    frmVendulDett *w = Finestra();
    ASSERT_NE(w, nullptr);
    w->ButtonComando(QStringLiteral("Nuovo"));
    Scrivi(w, QStringLiteral("A4"));
    EXPECT_EQ(w->ButtonComando(QStringLiteral("Inserisci")).toString(), QString());
    EXPECT_EQ(Linee(), QStringLiteral("1:A1 2:A2 3:A3 4:A4"));
    QCoreApplication::processEvents();
    EXPECT_EQ(Griglia(w), Linee());
}

// A server's connection lost at a line's write (a relay forwards the statement and cuts the
// connection before the answer): a write whose transaction died is not stored, and the line
// waits in the fields to be saved once; the window shows what is stored and the next keys go
// on from there.
TEST_P(ScrittureIntere, ConnessionePersaAllaScrittura)
{
    if (SQLite())
        GTEST_SKIP() << "a file has no connection to lose";
    const auto srv = TestSupport::pgServer();
    ASSERT_TRUE(srv.has_value());
    InoltroPg inoltro(srv->host, srv->port);
    if (!inoltro.Avviato())
        GTEST_SKIP() << inoltro.Errore().toStdString();
    // The company database reached through the relay, beside the common one in the same
    // database object.
    const QString chiave = ApriDittaTramite(*goDbase, inoltro.Connetti(srv->user));
    const QString nomePrima = gsNomeDb;
    gsNomeDb = chiave;
    QPointer<frmVendulDett> w;
    const auto ripristino = qScopeGuard([&] {
        delete w.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        finestre.clear();
        gsNomeDb = nomePrima;
        goDbase->ChiudiDatabase(chiave);
    });
    Riga(1, QStringLiteral("A1"));
    Riga(2, QStringLiteral("A2"));
    Riga(3, QStringLiteral("A3"));
    w = Finestra();
    ASSERT_FALSE(w.isNull());

    // Saves the line typed with the connection cut after the statement named: the message.
    auto tagliata = [&](const char *taglia, const char *dopo) {
        inoltro.TagliaAl(QString::fromLatin1(taglia), 1, QString::fromLatin1(dopo));
        const QString detto = ConMessaggio([&] { w->ButtonComando(QStringLiteral("Inserisci")); });
        EXPECT_TRUE(inoltro.Tagliato());
        inoltro.Disarma();
        EXPECT_TRUE(detto.contains(QStringLiteral("3146"))) << detto.toStdString();
        EXPECT_EQ(Griglia(w), Linee());
        EXPECT_EQ(Ricontati(w), QStringLiteral("="));
    };
    auto salva = [&] {
        EXPECT_EQ(ConMessaggio([&] { w->ButtonComando(QStringLiteral("Inserisci")); }), QStringLiteral("(nessun messaggio)"));
        EXPECT_EQ(Griglia(w), Linee());
        EXPECT_EQ(Ricontati(w), QStringLiteral("="));
    };

    {
        SCOPED_TRACE("a new line's insert lost: not stored, saved once by the next F10");
        w->ButtonComando(QStringLiteral("Nuovo"));
        Scrivi(w, QStringLiteral("A4"));
        tagliata("INSERT INTO vendulinidett", "");
        EXPECT_EQ(Linee(), QStringLiteral("1:A1 2:A2 3:A3"));
        EXPECT_EQ(w->ogLinPag()->Stato(), 2);
        EXPECT_EQ(w->txt(20)->text(), QStringLiteral("A4"));
        salva();
        EXPECT_EQ(Linee(), QStringLiteral("1:A1 2:A2 3:A3 4:A4"));
    }
    {
        SCOPED_TRACE("the commit's answer lost after it went in: the line shown stored, never saved twice");
        w->ButtonComando(QStringLiteral("Nuovo"));
        Scrivi(w, QStringLiteral("A1"));
        tagliata("^COMMIT", "");
        EXPECT_EQ(Linee(), QStringLiteral("1:A1 2:A2 3:A3 4:A4 5:A1"));
        EXPECT_EQ(w->ogLinPag()->Stato(), 1);
        EXPECT_EQ(w->txt(10)->text(), QStringLiteral("5"));
        EXPECT_EQ(w->txt(20)->text(), QStringLiteral("A1"));
        // F10 again (as the message asks) changes nothing stored; the next line follows it.
        EXPECT_EQ(ConMessaggio([&] { w->ButtonComando(QStringLiteral("Salva")); }), QStringLiteral("(nessun messaggio)"));
        EXPECT_EQ(Linee(), QStringLiteral("1:A1 2:A2 3:A3 4:A4 5:A1"));
        w->ButtonComando(QStringLiteral("Nuovo"));
        Scrivi(w, QStringLiteral("A2"));
        salva();
        EXPECT_EQ(Linee(), QStringLiteral("1:A1 2:A2 3:A3 4:A4 5:A1 6:A2"));
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, ScrittureIntere, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace

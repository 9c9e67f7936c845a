// The lines window's level editors: which one opens for which command, the values it is handed
// and in what order, the hand-back of the level rows' totals and discounts, and the command that
// waited for the editor resumed after it.
#include "levels/FinestraLivelli.h"

#include <QEvent>

namespace {

// An editor of the tests' own: it notes each value set on it and its load, in order, and holds
// the five discount strings the hand-back reads.
class EditorDiProva : public QWidget {
public:
    // The tests compare this list whole, so a value that is missing, repeated or out of place
    // fails them just as a wrong name does.
    QStringList passi;

protected:
    // Qt sends DynamicPropertyChange from inside setProperty when the name is not a declared
    // Q_PROPERTY. None of the handed-over names is declared here, so each arrives as an event in
    // the order it was set. Declaring one as a Q_PROPERTY would make it vanish from passi.
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::DynamicPropertyChange)
            passi << QString::fromLatin1(static_cast<QDynamicPropertyChangeEvent *>(e)->propertyName());
        return QWidget::event(e);
    }
};

// The load is asked for by name: the tests' editor declares it.
class EditorCaricabile : public EditorDiProva {
    Q_OBJECT
public:
    // Q_INVOKABLE lets the meta-object find the method by its name. It writes to the same list as
    // the properties, which shows where the load falls among them.
    Q_INVOKABLE void Form_Load() { passi << QStringLiteral("Form_Load"); }
};

// Fixture for the parameterised tests below. Each test calls Registra before it opens an editor,
// because the creators capture this fixture and report through creato and prova.
class ConsegnaLivelli : public FinestraLivelli {
protected:
    // Both creators make the tests' editor; which one ran is noted.
    void Registra(bool matrice = true, bool righe = true)
    {
        // Builds a creator that carries its own tag. Capturing the bare pointer is enough because
        // the tags are string literals, which live as long as the program.
        auto crea = [this](const char *chi) {
            return [this, chi]() -> QWidget * {
                creato = QString::fromLatin1(chi);
                prova = new EditorCaricabile;
                return prova.data();
            };
        };
        // A nullptr becomes an empty std::function, which stands for "no editor registered". The
        // explicit std::function is needed because a lambda and nullptr share no common type in a
        // conditional expression.
        frmVendulDett::RegistraEditorLivelli(matrice ? std::function<QWidget *()>(crea("matrice")) : nullptr,
                                             righe ? std::function<QWidget *()>(crea("righe")) : nullptr);
    }
    void TearDown() override
    {
        // Removes an editor the test left open before the base class tears down. Where the test
        // has already deleted it, the QPointer is null and the delete does nothing.
        delete prova.data();
        FinestraLivelli::TearDown();
    }
    QString creato;
    QPointer<EditorCaricabile> prova;
};

// The rows editor gets osKeySec second and is loaded before AbilRw is set.
const QStringList kOrdineRighe = {"ofrmMain", "osKeySec", "osParam", "oiAnnoMag", "osRigLiv", "osArticolo",
                                  "osDescArt", "osUm", "osDescUm", "odPercIva", "odFatCon", "osDetScontoClie",
                                  "osDetScontoTab", "osDetScontoArt", "osDetScontoQta", "osDetScontoTot",
                                  "osPromozione", "Form_Load", "AbilRw"};
// The matrix gets osKeySec after osPromozione, then five values the rows editor never receives.
// Here AbilRw is set before Form_Load, the reverse of the rows order.
const QStringList kOrdineMatrice = {"ofrmMain", "osParam", "oiAnnoMag", "osRigLiv", "osArticolo", "osDescArt", "osUm",
                                    "osDescUm", "odPercIva", "odFatCon", "osDetScontoClie", "osDetScontoTab",
                                    "osDetScontoArt", "osDetScontoQta", "osDetScontoTot", "osPromozione", "osKeySec",
                                    "osFileDocLiv", "oiTipoGest", "obDisabTermPrz", "obDisabTermVisPrz",
                                    "osLiv1VertOriz", "AbilRw", "Form_Load"};

TEST_P(ConsegnaLivelli, TheMatrixOpensOnlyForACreationRequestWhenTheCompanyUsesIt)
{
    struct Caso {
        bool gestTab;
        const char *comando;
        const char *editor;
    };
    // Both conditions are needed for the matrix: obLivGestTab true and the command LivelliCrea.
    // Any other pairing opens the rows editor.
    const Caso casi[] = {{false, "Livelli", "righe"},
                         {false, "LivelliCrea", "righe"},
                         {true, "Livelli", "righe"},
                         {true, "LivelliCrea", "matrice"}};
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::string(c.comando) + (c.gestTab ? " matrix in use" : ""));
        Registra();
        creato.clear();
        auto &w = Righe("MAGLIA", [&](frmVendulDett &x) { x.obLivGestTab = c.gestTab; });
        w.ButtonComando(QString::fromLatin1(c.comando));
        ASSERT_FALSE(prova.isNull());
        EXPECT_EQ(creato, QString::fromLatin1(c.editor));
        EXPECT_EQ(prova->passi, creato == QLatin1String("matrice") ? kOrdineMatrice : kOrdineRighe);
        EXPECT_EQ(prova->property("ofrmMain").value<QObject *>(), &w);
        // The editor is not modal, so what blocks the lines window meanwhile is that the window
        // and picDett are disabled.
        EXPECT_FALSE(w.isEnabled());
        EXPECT_FALSE(w.picDett->isEnabled());
        EXPECT_TRUE(prova->isVisible());
        EXPECT_FALSE(prova->isModal());
        // Deleting the editor sets prova back to null, so the next case's ASSERT proves that a new
        // one was made.
        delete prova.data();
        f.reset();
    }
}

TEST_P(ConsegnaLivelli, HandedOverValues)
{
    struct Caso {
        const char *nome;
        const char *fatCon;
        bool solaLettura, terminale;
        double fatAtteso;
        int abilAtteso;
    };
    // The factor is typed with a decimal comma, so "2,5" must arrive as 2.5. Both "0" and an empty
    // field arrive as 1.
    const Caso casi[] = {{"factor given", "2,5", false, false, 2.5, 1},
                         {"factor 0 hands 1", "0", false, false, 1, 1},
                         {"empty factor hands 1", "", false, false, 1, 1},
                         {"read-only lines hand AbilRw 0", "1", true, false, 1, 0},
                         {"locked prices reach the matrix", "1", false, true, 1, 1}};
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Registra();
        // Assigned in every case, so a case does not inherit the flag from the one before.
        gbDisabTermPrz = c.terminale;
        auto &w = Righe("MAGLIA", [&](frmVendulDett &x) {
            x.obLivGestTab = true;
            x.osKeySec = QStringLiteral("K2");
        });
        w.txt(150)->setText(QString::fromUtf8(c.fatCon));
        // The four discounts and their total all differ, so two swapped fields would show up: 100
        // goes to osDetScontoClie, 90 to osDetScontoTab, 110 to osDetScontoArt, 120 to
        // osDetScontoQta and 80 to osDetScontoTot.
        w.txt(100)->setText(QStringLiteral("5"));
        w.txt(90)->setText(QStringLiteral("4"));
        w.txt(110)->setText(QStringLiteral("3"));
        w.txt(120)->setText(QStringLiteral("2"));
        w.txt(80)->setText(QStringLiteral("5+4+3+2"));
        w.txt(175)->setText(QStringLiteral("N"));
        // Must follow the edits above and precede the command. RefusalsOpenNothing changes a field
        // without this call, and there GestLivelli refuses to open.
        w.ogLinPag()->RicordaMostrati();
        if (c.solaLettura)
            w.ImpostaAbilRW(0);
        w.ButtonComando(QStringLiteral("LivelliCrea"));
        ASSERT_FALSE(prova.isNull());
        EXPECT_DOUBLE_EQ(prova->property("odFatCon").toDouble(), c.fatAtteso);
        EXPECT_EQ(prova->property("AbilRw").toInt(), c.abilAtteso);
        EXPECT_EQ(prova->property("obDisabTermPrz").toBool(), c.terminale);
        // Stays false even in the case where gbDisabTermPrz is true, so the two flags are handed
        // over separately.
        EXPECT_FALSE(prova->property("obDisabTermVisPrz").toBool());
        EXPECT_EQ(prova->property("osFileDocLiv").toString(), QStringLiteral("VenduliniLiv"));
        EXPECT_EQ(prova->property("oiTipoGest").toInt(), 6);
        EXPECT_EQ(prova->property("osKeySec").toString(), QStringLiteral("K2"));
        EXPECT_EQ(prova->property("osRigLiv").toString(), QStringLiteral("7"));
        EXPECT_EQ(prova->property("osArticolo").toString(), QStringLiteral("MAGLIA"));
        EXPECT_DOUBLE_EQ(prova->property("odPercIva").toDouble(), 22);
        EXPECT_EQ(prova->property("osDetScontoClie").toString(), QStringLiteral("5"));
        EXPECT_EQ(prova->property("osDetScontoTab").toString(), QStringLiteral("4"));
        EXPECT_EQ(prova->property("osDetScontoArt").toString(), QStringLiteral("3"));
        EXPECT_EQ(prova->property("osDetScontoQta").toString(), QStringLiteral("2"));
        EXPECT_EQ(prova->property("osDetScontoTot").toString(), QStringLiteral("5+4+3+2"));
        EXPECT_EQ(prova->property("osPromozione").toString(), QStringLiteral("N"));
        delete prova.data();
        f.reset();
    }
}

TEST_P(ConsegnaLivelli, RefusalsOpenNothing)
{
    // Only the rows editor is registered. A request for the matrix must be refused rather than
    // fall back to it.
    Registra(false, true);
    {
        SCOPED_TRACE("the matrix asked for, none registered");
        auto &w = Righe("MAGLIA", [](frmVendulDett &x) { x.obLivGestTab = true; });
        QString testo;
        Risposta(QStringLiteral("Ok"), &testo);
        w.ButtonComando(QStringLiteral("LivelliCrea"));
        EXPECT_EQ(testo, QStringLiteral("La form richiesta e' inesistente"));
        EXPECT_TRUE(prova.isNull());
        EXPECT_TRUE(w.isEnabled());
        EXPECT_TRUE(w.picDett->isEnabled());
        f.reset();
    }
    {
        SCOPED_TRACE("unsaved changes");
        auto &w = Righe();
        w.txt(30)->setText(QStringLiteral("3"));
        QString testo;
        Risposta(QStringLiteral("Ok"), &testo);
        // Refused with either argument. The message is checked after the first call, the second is
        // checked by its result alone.
        EXPECT_FALSE(w.GestLivelli(true));
        EXPECT_EQ(testo, QStringLiteral("Salvare i dati prima di andare nella gestione livelli"));
        EXPECT_FALSE(w.GestLivelli(false));
        EXPECT_TRUE(prova.isNull());
        f.reset();
    }
}

TEST_P(ConsegnaLivelli, TheHandBackTakesTotalsAndDiscountsAndSavesTheLine)
{
    Registra();
    auto &w = Righe();
    w.ButtonComando(QStringLiteral("Livelli"));
    ASSERT_FALSE(prova.isNull());
    prova->setProperty("osDetScontoArt", QStringLiteral("3"));
    prova->setProperty("osDetScontoClie", QStringLiteral("5"));
    prova->setProperty("osDetScontoQta", QStringLiteral("2"));
    prova->setProperty("osDetScontoTab", QStringLiteral("4"));
    prova->setProperty("osDetScontoTot", QStringLiteral("10"));
    const QVariant esito = w.AggQtaPrzLivelli(1234.5, 2469, prova);
    // An empty string means the save succeeded; a failed one returns its message, as checked
    // further down.
    EXPECT_EQ(esito.toString(), QString());
    EXPECT_EQ(T(110) + u'|' + T(100) + u'|' + T(120) + u'|' + T(90) + u'|' + T(80), QStringLiteral("3|5|2|4|10"));
    EXPECT_EQ(L(80), QStringLiteral("10"));
    // The unit price worked out of the amount and the quantity: 2 a piece, 10 % off.
    EXPECT_EQ(T(60), QStringLiteral("2,222"));
    EXPECT_FALSE(w.mbSalvaDaLivelli);
    // Reads the saved line rather than the fields on screen. The two part ways after the failed
    // save below, where the fields show the new figures and the line keeps 1234.5.
    const QVariantMap riga = Riga(QStringLiteral("VenduliniDett"), {QStringLiteral("Qta"), QStringLiteral("ValTotale")});
    EXPECT_DOUBLE_EQ(riga.value(QStringLiteral("Qta")).toDouble(), 1234.5);
    EXPECT_DOUBLE_EQ(riga.value(QStringLiteral("ValTotale")).toDouble(), 2469);
    // A save that fails comes back as the component's message; the fields keep what came back.
    const QVariant rifiuto = w.AggQtaPrzLivelli(1e12, 5, prova);
    EXPECT_FALSE(rifiuto.toString().isEmpty());
    EXPECT_EQ(T(30), QStringLiteral("1.000.000.000.000,00"));
    EXPECT_EQ(T(70), QStringLiteral("5,00"));
    EXPECT_FALSE(w.mbSalvaDaLivelli);
    EXPECT_DOUBLE_EQ(Riga(QStringLiteral("VenduliniDett"), {QStringLiteral("Qta")}).value(QStringLiteral("Qta")).toDouble(),
                     1234.5);
}

TEST_P(ConsegnaLivelli, AfterTheEditorTheWaitingCommandResumes)
{
    struct Caso {
        int codice;
        int stato;     // the lines component's state after
        int codiceDopo; // the follow-up code left
        bool timer;
    };
    // Codes 1, 2 and 3 stay set and leave the timer running; 0 and 4 end at code 0 with no timer.
    // The component ends in state 2 for codes 1 and 4, and in state 1 for the others.
    const Caso casi[] = {{0, 1, 0, false}, {1, 2, 1, true}, {2, 1, 2, true}, {3, 1, 3, true}, {4, 2, 0, false}};
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.codice);
        Registra();
        auto &w = Righe();
        w.ButtonComando(QStringLiteral("Livelli"));
        ASSERT_FALSE(prova.isNull());
        // Stopped first so that an active timer afterwards can only have been started by
        // DopoGestLivelli.
        w.timLinPag->stop();
        w.miDopoLivelli = c.codice;
        // Set to a non-zero value so that the check for 0 below proves it was cleared.
        w.oiLivelliCrea = 1;
        w.DopoGestLivelli();
        EXPECT_TRUE(w.isEnabled());
        EXPECT_TRUE(w.picDett->isEnabled());
        EXPECT_EQ(w.oiLivelliCrea, 0);
        EXPECT_EQ(w.ogLinPag()->Stato(), c.stato);
        EXPECT_EQ(w.miDopoLivelli, c.codiceDopo);
        EXPECT_EQ(w.timLinPag->isActive(), c.timer);
        // Stops the follow-up from firing once this case is over.
        w.timLinPag->stop();
        delete prova.data();
        f.reset();
    }
}

// Runs every test above once per backend, with the backend's name in the test's name.
INSTANTIATE_TEST_SUITE_P(Backend, ConsegnaLivelli, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace

#include "consegna_livelli_test.moc"

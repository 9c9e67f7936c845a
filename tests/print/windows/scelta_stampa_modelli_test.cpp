// The print choice window's model grids on both engines, the printer grids of a scheduler with
// no queue, and the window shown modally as a print opens it.
#include "AmbienteScelta.h"

#include "platform/testo/FunzGen.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

namespace {

using namespace AmbienteScelta;

class SceltaModelli : public Prova, public testing::WithParamInterface<TestSupport::Backend> {
protected:
    TestSupport::Backend Motore() const override { return GetParam(); }

    void Modelli(const QString &tabella, const QString &programma, const QList<QStringList> &righe)
    {
        for (const QStringList &r : righe)
            comune->Esegui(QStringLiteral("INSERT INTO ") + tabella +
                           QStringLiteral(" (Programma, Modello, Descrizione) VALUES (") +
                           FunzGen::LetteraleSql(programma) + QStringLiteral(", ") + FunzGen::LetteraleSql(r[0]) +
                           QStringLiteral(", ") + FunzGen::LetteraleSql(r[1]) + QStringLiteral(")"));
    }
    static QList<QStringList> Righe(const QTableWidget *g)
    {
        QList<QStringList> r;
        for (int i = 0; i < g->rowCount(); ++i)
            r << QStringList{g->item(i, 0)->text(), g->item(i, 1)->text(), g->item(i, 2)->text()};
        return r;
    }
};

TEST_P(SceltaModelli, ModelliDellaChiaveInOrdineDiCodice)
{
    // The print key carries a quote: it reaches the query as a literal.
    opz.ChiaveSet(QStringLiteral("VEN'RIC"));
    Modelli(QStringLiteral("StaLasTes"), QStringLiteral("VEN'RIC"),
            {{QStringLiteral("ZETA"), QStringLiteral("Ultimo")}, {QStringLiteral("alfa"), QStringLiteral("Primo")},
             {QStringLiteral("Beta"), QStringLiteral("Secondo")}});
    Modelli(QStringLiteral("StaModTes"), QStringLiteral("VEN'RIC"),
            {{QStringLiteral("M2"), QStringLiteral("Aghi due")}, {QStringLiteral("M1"), QStringLiteral("Aghi uno")}});
    Modelli(QStringLiteral("StaLasTes"), QStringLiteral("ALTRO"), {{QStringLiteral("X"), QStringLiteral("Altrui")}});
    Modelli(QStringLiteral("StEtLasTes"), QStringLiteral("VEN'RIC"), {{QStringLiteral("E1"), QStringLiteral("Etichetta")}});
    FrmSceltaStamForm *f = Apri();
    EXPECT_EQ(Righe(f->GriModelliLas),
              (QList<QStringList>{{QStringLiteral("N."), QStringLiteral("Codice"), QStringLiteral("Descrizione")},
                                  {QStringLiteral("1"), QStringLiteral("alfa"), QStringLiteral("Primo")},
                                  {QStringLiteral("2"), QStringLiteral("Beta"), QStringLiteral("Secondo")},
                                  {QStringLiteral("3"), QStringLiteral("ZETA"), QStringLiteral("Ultimo")}}));
    EXPECT_EQ(f->GriModelliLas->property("FixedRows").toInt(), 1);
    EXPECT_EQ(Righe(f->GriModelliMod),
              (QList<QStringList>{{QStringLiteral("N."), QStringLiteral("Codice"), QStringLiteral("Descrizione")},
                                  {QStringLiteral("1"), QStringLiteral("M1"), QStringLiteral("Aghi uno")},
                                  {QStringLiteral("2"), QStringLiteral("M2"), QStringLiteral("Aghi due")}}));

    // A click on a model row chooses it.
    f->show();
    QTest::mouseClick(f->GriModelliLas->viewport(), Qt::LeftButton, {},
                      f->GriModelliLas->visualItemRect(f->GriModelliLas->item(2, 1)).center());
    EXPECT_EQ(opz.Modello(), QStringLiteral("Beta"));
    EXPECT_EQ(opz.DesModello(), QStringLiteral("Secondo"));
    SalvaFigura(f, QStringLiteral("scelta_stampa_modelli.png"));
    f->hide();

    // The label models come from their own tables.
    f->CompilaForm(true);
    EXPECT_EQ(Righe(f->GriModelliLas).size(), 2);
    EXPECT_EQ(f->GriModelliLas->item(1, 1)->text(), QStringLiteral("E1"));
    EXPECT_EQ(Righe(f->GriModelliMod).size(), 1);
    EXPECT_EQ(f->GriModelliMod->property("FixedRows").toInt(), 0);
}

// The grids are wider than their frames: they open with the first column (the number and the
// code) in view, and choosing a model by its description, by the mouse or the keys, moves the
// rows into view but never the columns sideways.
TEST_P(SceltaModelli, LeGriglieMostranoLaPrimaColonna)
{
    opz.ChiaveSet(QStringLiteral("VenduliniVendul"));
    QList<QStringList> righe;
    for (int i = 1; i <= 30; ++i)
        righe << QStringList{QStringLiteral("VEND%1").arg(i, 2, 10, QLatin1Char('0')),
                             QStringLiteral("Vendulino su foglio A4 numero %1").arg(i)};
    Modelli(QStringLiteral("StaLasTes"), opz.Chiave(), righe);
    Modelli(QStringLiteral("StaModTes"), opz.Chiave(), righe);
    FrmSceltaStamForm *f = Apri();
    f->show();
    QApplication::processEvents();
    for (QTableWidget *g : {f->GriPri, f->GriModelliLas, f->GriPorte, f->GriModelliMod})
        EXPECT_EQ(g->horizontalScrollBar()->value(), g->horizontalScrollBar()->minimum()) << g->objectName().toStdString();
    QTableWidget *g = f->GriModelliLas;
    ASSERT_GT(g->horizontalScrollBar()->maximum(), 0) << "the grid fits its frame: nothing to scroll";

    // A click on the visible start of a description.
    const QRect descrizione = g->visualItemRect(g->item(3, 2));
    ASSERT_LT(descrizione.left() + 10, g->viewport()->width());
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, QPoint(descrizione.left() + 10, descrizione.center().y()));
    EXPECT_EQ(opz.Modello(), QStringLiteral("VEND03"));
    EXPECT_EQ(g->horizontalScrollBar()->value(), 0);
    // Down the list by the keys: the rows follow, the columns stay.
    g->setFocus();
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(g, Qt::Key_Down);
    EXPECT_EQ(g->currentRow(), 23);
    EXPECT_GT(g->verticalScrollBar()->value(), 0);
    EXPECT_EQ(g->horizontalScrollBar()->value(), 0);
    SalvaFigura(f, QStringLiteral("scelta_stampa_prima_colonna.png"));

    // Scrolled sideways by the user and closed: the next print opens it at the first column again.
    for (QTableWidget *t : {f->GriPri, f->GriModelliLas, f->GriPorte, f->GriModelliMod})
        t->horizontalScrollBar()->setValue(t->horizontalScrollBar()->maximum());
    EXPECT_GT(g->horizontalScrollBar()->value(), 0);
    f->close();
    ASSERT_FALSE(f->isVisible());
    f = Apri();
    f->show();
    QApplication::processEvents();
    for (QTableWidget *t : {f->GriPri, f->GriModelliLas, f->GriPorte, f->GriModelliMod})
        EXPECT_EQ(t->horizontalScrollBar()->value(), t->horizontalScrollBar()->minimum()) << t->objectName().toStdString();
    f->hide();
}

// The window by keys alone: it opens with the model in use highlighted; Tab and Shift+Tab visit
// every control once, in screen order, leaving a grid at once; moving through the model grid
// chooses nothing, Enter or Space does.
TEST_P(SceltaModelli, TabEShiftTabVisitanoOgniControlloSenzaCambiareIlModello)
{
    opz.ChiaveSet(QStringLiteral("VenduliniVendul"));
    Modelli(QStringLiteral("StaLasTes"), opz.Chiave(),
            {{QStringLiteral("VEND01"), QStringLiteral("Vendulino")},
             {QStringLiteral("VEND02"), QStringLiteral("Vendulino con logo")},
             {QStringLiteral("VEND03"), QStringLiteral("Vendulino ridotto")}});
    opz.ModelloSet(QStringLiteral("vend02"));
    opz.DesModelloSet(QStringLiteral("Vendulino con logo"));
    opz.DestinazioneSet(0);
    FrmSceltaStamForm *f = Apri();
    f->show();
    QApplication::setActiveWindow(f);
    QTableWidget *modelli = f->GriModelliLas;
    EXPECT_EQ(modelli->currentRow(), 2);
    EXPECT_EQ(modelli->selectionModel()->selectedRows().size(), 1);
    EXPECT_TRUE(modelli->selectionModel()->isRowSelected(2));

    const auto nome = [](const QWidget *w) {
        if (!w)
            return std::string("(nessuno)");
        const QVariant i = w->property("Indice");
        return (w->objectName() + (i.isValid() ? QStringLiteral("(%1)").arg(i.toInt()) : QString())).toStdString();
    };
    const std::vector<std::string> giro{"GriPri",       "GriModelliLas", "cboCassetti",  "CheForzaVert",
                                        "OptStampaSu(0)", "ComUsaDef(0)",  "ComParIniPE",  "ComSalvaDef",
                                        "ComCancDef",   "ComChiudi",     "OptTipoStampa(0)"};
    for (const bool indietro : {false, true}) {
        SCOPED_TRACE(indietro ? "Shift+Tab" : "Tab");
        f->GriPri->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), f->GriPri);
        std::vector<std::string> visti{nome(QApplication::focusWidget())};
        for (size_t i = 0; i < giro.size(); ++i) {
            QWidget *fuoco = QApplication::focusWidget();
            ASSERT_TRUE(fuoco);
            if (indietro)
                QTest::keyClick(fuoco, Qt::Key_Backtab, Qt::ShiftModifier);
            else
                QTest::keyClick(fuoco, Qt::Key_Tab);
            visti.push_back(nome(QApplication::focusWidget()));
        }
        // Round the window and back to the printer grid, each control once.
        std::vector<std::string> atteso{giro.front()};
        if (indietro)
            atteso.insert(atteso.end(), giro.rbegin(), giro.rend() - 1);
        else
            atteso.insert(atteso.end(), giro.begin() + 1, giro.end());
        atteso.push_back(giro.front());
        EXPECT_EQ(visti, atteso);
        EXPECT_EQ(opz.Modello(), QStringLiteral("vend02"));
        EXPECT_EQ(opz.DesModello(), QStringLiteral("Vendulino con logo"));
    }

    // Through the model grid by the arrows: nothing chosen; Space takes the row, and so does Enter.
    modelli->setFocus();
    QTest::keyClick(modelli, Qt::Key_Down);
    EXPECT_EQ(modelli->currentRow(), 3);
    EXPECT_EQ(opz.Modello(), QStringLiteral("vend02"));
    QTest::keyClick(modelli, Qt::Key_Space);
    EXPECT_EQ(opz.Modello(), QStringLiteral("VEND03"));
    EXPECT_EQ(opz.DesModello(), QStringLiteral("Vendulino ridotto"));
    QTest::keyClick(modelli, Qt::Key_Up, Qt::NoModifier);
    QTest::keyClick(modelli, Qt::Key_Up, Qt::NoModifier);
    EXPECT_EQ(opz.Modello(), QStringLiteral("VEND03"));
    QTest::keyClick(modelli, Qt::Key_Return);
    EXPECT_EQ(opz.Modello(), QStringLiteral("VEND01"));
    EXPECT_TRUE(f->isVisible());
    SalvaFigura(f, QStringLiteral("scelta_stampa_tasti.png"));
    f->hide();
}

TEST_P(SceltaModelli, ChiaveVuotaElencaIModelliSenzaProgramma)
{
    // A print without a key: its models are those stored with the empty program, as the check
    // of the chosen model reads them.
    Modelli(QStringLiteral("StaLasTes"), QStringLiteral(""), {{QStringLiteral("L0"), QStringLiteral("Comune")}});
    Modelli(QStringLiteral("StaModTes"), QStringLiteral(""), {{QStringLiteral("M0"), QStringLiteral("Aghi")}});
    Modelli(QStringLiteral("StaLasTes"), QStringLiteral("VENRIC"), {{QStringLiteral("X"), QStringLiteral("Altrui")}});
    opz.ChiaveSet(QString());
    FrmSceltaStamForm *f = Apri();
    EXPECT_EQ(Righe(f->GriModelliLas),
              (QList<QStringList>{{QStringLiteral("N."), QStringLiteral("Codice"), QStringLiteral("Descrizione")},
                                  {QStringLiteral("1"), QStringLiteral("L0"), QStringLiteral("Comune")}}));
    EXPECT_EQ(Righe(f->GriModelliMod),
              (QList<QStringList>{{QStringLiteral("N."), QStringLiteral("Codice"), QStringLiteral("Descrizione")},
                                  {QStringLiteral("1"), QStringLiteral("M0"), QStringLiteral("Aghi")}}));
}

TEST_P(SceltaModelli, SenzaModelliLaSolaRigaDiTitoli)
{
    FrmSceltaStamForm *f = Apri();
    for (QTableWidget *g : {f->GriModelliLas, f->GriModelliMod}) {
        EXPECT_EQ(g->rowCount(), 1);
        EXPECT_EQ(g->item(0, 1)->text(), QStringLiteral("Codice"));
        EXPECT_EQ(g->property("FixedRows").toInt(), 0);
    }
    // The header row is no model.
    f->GriModelliLas->setCurrentCell(0, 1);
    f->GriModelliLas_Click();
    EXPECT_EQ(opz.Modello(), QString());
}

TEST_P(SceltaModelli, UnErroreDelDatabaseLoDiceLaFinestra)
{
    FrmSceltaStamForm *f = Apri(false);
    comune->Esegui(QStringLiteral("DROP TABLE StaModTes"));
    QString testo;
    Modali::Rispondi(QStringLiteral("Ok"), &testo);
    f->CompilaForm();
    EXPECT_TRUE(testo.startsWith(QStringLiteral("frmSceltaStamForm:"))) << testo.toStdString();
    // What was filled before the error stays.
    EXPECT_GT(f->GriPri->rowCount(), 1);
    EXPECT_EQ(f->GriModelliMod->rowCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Backend, SceltaModelli, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

class SceltaSenzaCode : public Prova {};

TEST_F(SceltaSenzaCode, SenzaStampantiLeGriglieHannoITitoli)
{
    comune->Esegui(QStringLiteral("INSERT INTO StaLasTes (Programma, Modello, Descrizione) VALUES ('VENRIC', 'L1', 'Uno')"));
    CupsProva vuoto; // a scheduler of no queue, for this test only
    if (!vuoto.Disponibile())
        GTEST_SKIP() << vuoto.Errore().toStdString();
    FrmSceltaStamForm *f = Apri();
    EXPECT_EQ(f->labTotStamp->text(), QStringLiteral("0"));
    for (QTableWidget *g : {f->GriPri, f->GriPorte}) {
        EXPECT_EQ(g->rowCount(), 1);
        EXPECT_EQ(g->property("FixedRows").toInt(), 0);
    }
    EXPECT_EQ(f->GriModelliLas->rowCount(), 2);
    EXPECT_EQ(f->cboCassetti->count(), 1);
    // No default printer for a fixed-width print: said so, and the saved target emptied.
    IniFile::ScriviProfilo(gsFileIni, opz.Chiave(), QStringLiteral("FisFileName"), QStringLiteral("/dev/lp0"));
    opz.FisFileNameSet(QStringLiteral("/dev/lp0"));
    QString testo;
    Modali::Rispondi(QStringLiteral("Ok"), &testo);
    f->ComUsaDef_Click(3);
    EXPECT_EQ(testo, QStringLiteral("Nella lista delle stampanti non è disponibile la stampante predefinita\n"
                                    "Uscire dal programma e rientrare per avere impostato la stampante predefinita"));
    EXPECT_EQ(IniFile::Leggi(gsFileIni, opz.Chiave(), QStringLiteral("FisFileName")), QString());
    EXPECT_EQ(opz.FisFileName(), QStringLiteral("/dev/lp0"));
    FrmSceltaStamForm::Scarica();
}

// As a print opens it: shown modally, the close refused while the file name is missing, then
// closed; the address choice read back.
TEST_F(SceltaSenzaCode, ApertaComeLaApreUnaStampa)
{
    opz.TipoSet(QStringLiteral("M"));
    opz.DestinazioneSet(2);
    opz.ModelloSet(QStringLiteral("M1"));
    FrmSceltaStamForm *f = Apri();
    f->oiQualeEmail = 1;
    f->oiEmailTuttiSost = 2;
    QStringList testi;
    Modali::InSequenza({[](QWidget *m) { qobject_cast<FrmSceltaStamForm *>(m)->ComChiudi->click(); },
                        Modali::Premendo(QStringLiteral("OK")),
                        [this](QWidget *m) {
                            auto *g = qobject_cast<FrmSceltaStamForm *>(m);
                            opz.FileNameSet(QStringLiteral("/tmp/uscita.txt"));
                            g->ComChiudi->click();
                        }},
                       &testi);
    FunzGen::MostraForm(f, -1, nullptr, true);
    EXPECT_FALSE(f->isVisible());
    ASSERT_GE(testi.size(), 2);
    EXPECT_EQ(testi[1], QStringLiteral("In caso di stampa su file è obbligatorio specificare il nome file."));
    EXPECT_EQ(f->oiQualeEmail, 1);
    EXPECT_EQ(f->oiEmailTuttiSost, 2);
}

} // namespace

// Saving the matrix and closing it: the refusals, the rows written in one transaction, the
// columns of a row, and the closing rules with the hand-back of the stored totals.
#include "levels/MatriceDiProva.h"

namespace {

class MatriceSalva : public MatriceDiProva {
protected:
    // Quantities typed cell by cell (cell number, text), each cell left by Tab.
    void Quantita(std::initializer_list<std::pair<int, const char *>> celle)
    {
        for (const auto &[k, testo] : celle) {
            Vai(k);
            Scrivi(QString::fromUtf8(testo));
            Tasto(Qt::Key_Tab);
        }
    }
    void Salva() { QTest::mouseClick(m->comSalva, Qt::LeftButton); }
    // The save made to fail at the fifth row written.
    void GuastoAlQuintoInserimento()
    {
        if (GetParam() == TestSupport::Backend::SQLite) {
            Esegui("CREATE TRIGGER Guasto BEFORE INSERT ON VenduliniLiv WHEN "
                   "(SELECT COUNT(*) FROM VenduliniLiv WHERE RigLiv = 7) >= 4 BEGIN SELECT RAISE(ABORT, 'guasto'); END");
        } else {
            Esegui("CREATE FUNCTION Guasto() RETURNS trigger AS $$ BEGIN IF (SELECT COUNT(*) FROM VenduliniLiv "
                   "WHERE RigLiv = 7) >= 4 THEN RAISE EXCEPTION 'guasto'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
            Esegui("CREATE TRIGGER Guasto BEFORE INSERT ON VenduliniLiv FOR EACH ROW EXECUTE FUNCTION Guasto()");
        }
    }
};

TEST_P(MatriceSalva, ATotalOfZeroIsRefusedAndNothingIsDeleted)
{
    struct Caso {
        const char *nome;
        std::vector<std::pair<int, const char *>> celle;
        const char *messaggio;
    };
    // A cell below zero is refused as it is typed: the save then stops on it.
    const Caso casi[] = {{"every cell at 0", {}, "Impossibile salvare senza inserire delle quantità"},
                         {"2 and -2", {{3, "2"}, {9, "-2"}},
                          "ci sono dei dati non validi\r\nTaglia M (Medium), Colore BLU: Quantità negativa: valore non "
                          "valido"}};
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Righe();
        Riga(QStringLiteral("S"), QStringLiteral("NERO"), 1, 7, 7);
        auto &w = Matrice();
        // The stored row's cell emptied: nothing left with a quantity.
        Vai(w.IndDaEle(4, 3));
        Scrivi(QString());
        Tasto(Qt::Key_Tab);
        for (const auto &[k, t] : c.celle) {
            Vai(k);
            Scrivi(QString::fromUtf8(t));
            Tasto(Qt::Key_Tab);
        }
        QString testo;
        Risposta(QStringLiteral("Ok"), &testo);
        Salva();
        EXPECT_EQ(testo, QString::fromUtf8(c.messaggio));
        EXPECT_EQ(Memorizzate(), QStringList{QStringLiteral("S/NERO 1")});
        EXPECT_FALSE(w.mbSalvato);
        Chiudi();
        f.reset();
        Esegui("DELETE FROM VenduliniLiv");
    }
}

TEST_P(MatriceSalva, OnlyACellAboveZeroGetsItsRow)
{
    Righe();
    auto &w = Matrice();
    Quantita({{w.IndDaEle(3, 2), "3"}, {w.IndDaEle(2, 2), "0"}});
    // A quantity below zero that no typing put there (the typed one is refused) gets no row
    // either.
    w.ScriviLiv(w.IndDaEle(1, 1), QStringLiteral("-1"));
    Salva();
    EXPECT_EQ(Memorizzate(), (QStringList{QStringLiteral("M/BLU 3")}));
    EXPECT_TRUE(w.mbSalvato);
    // Saved again: the same rows, none twice.
    Salva();
    EXPECT_EQ(Memorizzate(), (QStringList{QStringLiteral("M/BLU 3")}));
}

TEST_P(MatriceSalva, ARowHoldsTheSixteenColumnsAndTheVatRate)
{
    // No quantity discounts at this shop: the line's discounts stay as handed over.
    Imposta("Fat.ScontoQta", QStringLiteral("N"));
    UtilDocFattGest::AzzeraParametri();
    Righe();
    Riga(QStringLiteral("M"), QStringLiteral("BLU"), 2, 10, 20, 44, QStringLiteral("F"));
    auto &w = Matrice(1, [](frmGestLivelli &x) {
        x.osDetScontoArt = QStringLiteral("10");
        x.osDetScontoQta = QStringLiteral("5");
        x.osDetScontoTot = QStringLiteral("10+5");
    });
    Quantita({{w.IndDaEle(3, 2), "3"}});
    Salva();
    QSqlQuery q(db->Db().Connessione(db->Chiave()));
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT Utente, Livello1, Livello2, RigLivOrig, UM, FatCon, Qta, ValUnitario, "
                                      "ValUnitarioScont, ValTotale, ScontoTot, FlagStato, ValLire, ValEuro, StatoRiga, "
                                      "PercIva FROM VenduliniLiv WHERE RigLiv = 7")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), Utente);
    EXPECT_EQ(q.value(1).toString(), "M");
    EXPECT_EQ(q.value(2).toString(), "BLU");
    EXPECT_EQ(q.value(3).toLongLong(), 44); // as loaded
    EXPECT_EQ(q.value(4).toString(), "PZ");
    EXPECT_DOUBLE_EQ(q.value(5).toDouble(), 1);
    EXPECT_DOUBLE_EQ(q.value(6).toDouble(), 3);
    EXPECT_DOUBLE_EQ(q.value(7).toDouble(), 10);
    EXPECT_DOUBLE_EQ(q.value(8).toDouble(), 8.55); // 10 less 14,5 %
    EXPECT_DOUBLE_EQ(q.value(9).toDouble(), 25.65);
    EXPECT_EQ(q.value(10).toString(), "10+5");
    EXPECT_EQ(q.value(11).toString(), "F");
    EXPECT_DOUBLE_EQ(q.value(13).toDouble(), 25.65);
    EXPECT_NEAR(q.value(12).toDouble(), 49666, 1);
    EXPECT_EQ(q.value(14).toString(), "X");
    EXPECT_DOUBLE_EQ(q.value(15).toDouble(), 22);
    EXPECT_FALSE(q.next());
}

TEST_P(MatriceSalva, WithoutASecondGroupAndVerticalTheCodesFollowTheHeaders)
{
    Righe(QStringLiteral("GONNA"));
    Matrice();
    Quantita({{2, "1"}});
    Salva();
    EXPECT_EQ(Memorizzate(), QStringList{QStringLiteral("L/~ç~ 1")});
    Chiudi();
    f.reset();
    Esegui("DELETE FROM VenduliniLiv");
    Righe(QStringLiteral("MAGLIA"), QStringLiteral("2"), QStringLiteral("V"));
    auto &v = Matrice();
    // Colours across, sizes down: cell (2, 3) is BLU by M.
    Quantita({{v.IndDaEle(2, 3), "4"}});
    Salva();
    EXPECT_EQ(Memorizzate(), QStringList{QStringLiteral("M/BLU 4")});
}

TEST_P(MatriceSalva, InvalidDataIsRefusedWithTheFocusOnIt)
{
    Righe();
    Riga(QStringLiteral("S"), QStringLiteral("NERO"), 1, 7, 7);
    auto &w = Matrice();
    // A cell's price left invalid, then another cell entered.
    Quantita({{w.IndDaEle(3, 2), "2"}});
    Vai(w.IndDaEle(3, 2));
    Tasto(Qt::Key_F6);
    Scrivi(QStringLiteral("abc"));
    Tasto(Qt::Key_Tab);
    EXPECT_EQ(w.Pannelli.value(QStringLiteral("Messaggio"))->text(),
              QStringLiteral("Campo numerico Prezzo: valore non valido"));
    Vai(1);
    // The cell's price is named by the cell, on the line and in the box.
    const QString prezzo = QStringLiteral("Taglia M (Medium), Colore BLU: Campo numerico Prezzo: valore non valido");
    EXPECT_EQ(w.Pannelli.value(QStringLiteral("Messaggio"))->text(), prezzo);
    QString testo;
    Risposta(QStringLiteral("Ok"), &testo);
    Salva();
    EXPECT_EQ(testo, QStringLiteral("ci sono dei dati non validi\r\n") + prezzo);
    EXPECT_EQ(Memorizzate(), QStringList{QStringLiteral("S/NERO 1")});
    // The cell was shown again and the focus ended in the amount of its panel.
    EXPECT_EQ(std::make_pair(w.miRigaCor, w.miColCor), std::make_pair(3, 2));
    EXPECT_EQ(QApplication::focusWidget(), w.txt(70));
    // A total discount in the error colour: the focus goes to it.
    w.txt(60)->setFocus();
    Scrivi(QStringLiteral("10"));
    w.txt(80)->setFocus();
    Scrivi(QStringLiteral("10++5"));
    Tasto(Qt::Key_Tab);
    EXPECT_EQ(w.Pannelli.value(QStringLiteral("Messaggio"))->text(), QStringLiteral("Sconto non valido"));
    Risposta(QStringLiteral("Ok"), &testo);
    Salva();
    EXPECT_EQ(testo, QStringLiteral("ci sono dei dati non validi\r\nSconto non valido"));
    EXPECT_EQ(QApplication::focusWidget(), w.txt(80));
    EXPECT_EQ(Memorizzate(), QStringList{QStringLiteral("S/NERO 1")});
}

TEST_P(MatriceSalva, AFailedSaveLeavesTheRowsAsTheyWere)
{
    Righe();
    auto &w = Matrice();
    Quantita({{1, "1"}, {2, "1"}, {3, "1"}});
    Salva();
    ASSERT_EQ(Memorizzate().size(), 3);
    ASSERT_TRUE(w.mbSalvato);
    const QStringList prima = Memorizzate();
    GuastoAlQuintoInserimento();
    Quantita({{4, "1"}, {5, "1"}, {6, "1"}});
    QString testo;
    Risposta(QStringLiteral("Ok"), &testo);
    Salva();
    EXPECT_TRUE(testo.contains(QStringLiteral("Errore("))) << testo.toStdString();
    EXPECT_EQ(Memorizzate(), prima);
    EXPECT_TRUE(w.mbSalvato);
    // "Salva ed Esci" refused the same way: the window stays.
    Risposta(QStringLiteral("Ok"));
    QTest::mouseClick(w.comOk, Qt::LeftButton);
    EXPECT_TRUE(m && m->isVisible());
    EXPECT_EQ(Memorizzate(), prima);
}

TEST_P(MatriceSalva, ClosingRulesAndTheHandBackOfTheStoredTotals)
{
    Righe();
    f->oiLivelliCrea = 5; // DopoGestLivelli puts it back to 0
    auto &w = Matrice();
    // No stored row: refused, also through "Esci senza salvare"; neither continuation called.
    QString testo;
    Risposta(QStringLiteral("Ok"), &testo);
    QTest::mouseClick(w.ComAnnulla, Qt::LeftButton);
    EXPECT_EQ(testo, QStringLiteral("Nessun livello con quantità diversa da 0: impossibile uscire"));
    EXPECT_TRUE(m && m->isVisible());
    EXPECT_EQ(f->oiLivelliCrea, 5);
    // Saved, then changed: leaving asks, and "Annulla" keeps the window.
    Quantita({{w.IndDaEle(3, 2), "3"}});
    w.txt(90)->setFocus();
    Scrivi(QStringLiteral("10"));
    Tasto(Qt::Key_Tab);
    Salva();
    Quantita({{w.IndDaEle(3, 2), "5"}});
    Risposta(QStringLiteral("Annulla"), &testo);
    QTest::mouseClick(w.ComAnnulla, Qt::LeftButton);
    EXPECT_EQ(testo, QStringLiteral("Confermi uscita senza salvataggio dei dati"));
    EXPECT_TRUE(m && m->isVisible());
    EXPECT_EQ(f->oiLivelliCrea, 5);
    // Enter keeps it too, with the cell typed.
    testo.clear();
    Risposta(kInvio, &testo);
    QTest::mouseClick(w.ComAnnulla, Qt::LeftButton);
    EXPECT_EQ(testo, QStringLiteral("Confermi uscita senza salvataggio dei dati"));
    EXPECT_TRUE(m && m->isVisible());
    EXPECT_EQ(f->oiLivelliCrea, 5);
    // "Ok": the stored totals go back, not the screen's.
    Risposta(QStringLiteral("Ok"));
    QTest::mouseClick(w.ComAnnulla, Qt::LeftButton);
    EXPECT_FALSE(m && m->isVisible());
    EXPECT_EQ(FunzGen::ANumero(f->txt(30)->text()), 3);
    EXPECT_EQ(FunzGen::ANumero(f->txt(70)->text()), 27);
    EXPECT_EQ(f->txt(110)->text(), QStringLiteral("10"));
    EXPECT_EQ(f->oiLivelliCrea, 0);
}

TEST_P(MatriceSalva, F10TakesTheTypedQuantityThenSavesAndCloses)
{
    Righe();
    f->oiLivelliCrea = 5;
    auto &w = Matrice();
    Vai(w.IndDaEle(3, 2));
    Scrivi(QStringLiteral("2"));
    Tasto(Qt::Key_F10);
    EXPECT_EQ(Memorizzate(), QStringList{QStringLiteral("M/BLU 2")});
    EXPECT_FALSE(m && m->isVisible());
    EXPECT_EQ(FunzGen::ANumero(f->txt(30)->text()), 2);
    EXPECT_EQ(FunzGen::ANumero(f->txt(70)->text()), 20);
    EXPECT_EQ(f->oiLivelliCrea, 0);
}

TEST_P(MatriceSalva, ReadOnlyShowsOnlyExitAndStoresNothing)
{
    Righe();
    f->oiLivelliCrea = 5;
    const QString txt30 = f->txt(30)->text();
    auto &w = Matrice(0);
    EXPECT_FALSE(w.Label1(28)->isHidden());
    EXPECT_EQ(w.Label1(28)->text(), QStringLiteral("Non Modificabile"));
    EXPECT_TRUE(w.comSalva->isHidden());
    EXPECT_TRUE(w.comOk->isHidden());
    EXPECT_EQ(w.ComAnnulla->text(), QStringLiteral("&Esci"));
    Vai(2);
    Scrivi(QStringLiteral("4"));
    Tasto(Qt::Key_F10);
    EXPECT_TRUE(m && m->isVisible());
    QTest::mouseClick(w.ComAnnulla, Qt::LeftButton); // no question
    EXPECT_FALSE(m && m->isVisible());
    EXPECT_TRUE(Memorizzate().isEmpty());
    EXPECT_EQ(f->txt(30)->text(), txt30);
    EXPECT_EQ(f->oiLivelliCrea, 0);
}

// A cell left by Tab, by a click on another cell or by an arrow key: the cell left shows its
// text as its own leave formats it, the cell entered keeps what it held (empty, or a quantity
// already typed), no other cell changes, and "Salva" stores exactly the cells shown, each row's
// amount its quantity at its price.
TEST_P(MatriceSalva, LeavingACellFormatsItAndTheCellEnteredKeepsItsOwn)
{
    enum class Mossa { Tab, Clic, Freccia };
    const std::pair<const char *, Mossa> mosse[] = {{"Tab", Mossa::Tab}, {"click", Mossa::Clic}, {"Down", Mossa::Freccia}};
    const char *testi[] = {"1234", "02", "2,0", "1.5", "2000"};
    for (const auto &[nomeMossa, mossa] : mosse)
        for (const char *testo : testi)
            for (const bool piena : {false, true}) {
                SCOPED_TRACE(std::string(nomeMossa) + " '" + testo + (piena ? "', next cell 3" : "'"));
                Righe();
                auto &w = Matrice();
                // From L/BIANCO to M/BIANCO (Tab, click) or to L/BLU (Down).
                const int da = w.IndDaEle(2, 1);
                const int a = mossa == Mossa::Freccia ? w.IndDaEle(2, 2) : w.IndDaEle(3, 1);
                const QString codici = mossa == Mossa::Freccia ? QStringLiteral("L/BLU") : QStringLiteral("M/BIANCO");
                if (piena) {
                    Vai(a);
                    Scrivi(QStringLiteral("3"));
                    Tasto(Qt::Key_Tab);
                }
                Vai(da);
                Scrivi(QString::fromLatin1(testo));
                // What the cell's leave makes of the text it holds, as for any number field.
                QLineEdit campo(Casella()->text());
                const bool numero = FunzGen::ImpostaControlli(&campo, 7, f->osNumDecQta);
                switch (mossa) {
                case Mossa::Tab: Tasto(Qt::Key_Tab); break;
                case Mossa::Freccia: Tasto(Qt::Key_Down); break;
                case Mossa::Clic: {
                    const QModelIndex i = w.PicLivelli->model()->index((a - 1) / w.PicLivelli->N1(), (a - 1) % w.PicLivelli->N1());
                    QTest::mouseClick(w.PicLivelli->viewport(), Qt::LeftButton, Qt::NoModifier,
                                      w.PicLivelli->visualRect(i).center());
                    break;
                }
                }
                ASSERT_EQ(w.PicLivelli->Corrente(), a);
                QStringList attese, celle;
                for (int k = 1; k <= w.PicLivelli->Celle(); ++k) {
                    attese << (k == da ? campo.text() : k == a && piena ? QStringLiteral("3") : QString());
                    celle << Cella(k);
                }
                EXPECT_EQ(celle, attese);
                EXPECT_EQ(Casella()->text(), attese.value(a - 1));
                if (numero) {
                    Salva();
                    QStringList righe;
                    const double qta = FunzGen::ANumero(campo.text());
                    if (qta != 0)
                        righe << QStringLiteral("L/BIANCO %1").arg(qta);
                    if (piena)
                        righe << codici + QStringLiteral(" 3");
                    righe.sort();
                    EXPECT_EQ(Memorizzate(), righe);
                    QSqlQuery q(db->Db().Connessione(db->Chiave()));
                    ASSERT_TRUE(q.exec(QStringLiteral("SELECT Qta, ValUnitarioScont, ValTotale FROM VenduliniLiv WHERE RigLiv = 7")));
                    while (q.next())
                        EXPECT_NEAR(q.value(2).toDouble(), q.value(0).toDouble() * q.value(1).toDouble(), 0.005)
                            << q.value(0).toDouble();
                }
                Chiudi();
                f.reset();
                Esegui("DELETE FROM VenduliniLiv");
            }
}

INSTANTIATE_TEST_SUITE_P(Backend, MatriceSalva, testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

} // namespace

// The reading-layout chooser: the layouts of both ini files listed once each by their
// description, the one in use preselected, the choice handed back to the lines window (also in
// the middle of a reading, whose end still deletes the file it opened), and the lines window's
// size saved by Ctrl+Alt and a right-click on its toolbar.
#include "input/LetturaDiProva.h"

#include "support/ComandiInVista.h"

#include "common/Globali.h"
#include "input/frmSelIniCarFile.h"
#include "platform/finestre/Controlli.h"
#include "platform/finestre/Twips.h"

#include <QAction>
#include <QListWidget>
#include <QScopeGuard>
#include <QScreen>
#include <QPushButton>
#include <QToolBar>

namespace {

class SceltaTracciato : public LetturaDiProva {
protected:
    bool DaChiudere(QWidget *w) const override { return qobject_cast<frmSelIniCarFile *>(w) != nullptr; }

    void DueIni(const QString &principale, const QString &secondo)
    {
        ScriviIni(principale);
        gsFileIni2 = Percorso(QStringLiteral("qorwin2.ini"));
        QFile f(gsFileIni2);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(secondo.toUtf8());
    }

    static QStringList Elenco(const frmSelIniCarFile &f)
    {
        QStringList r;
        for (int i = 0; i < f.LisParamIni->count(); ++i)
            r << f.LisParamIni->item(i)->text();
        return r;
    }

    static frmSelIniCarFile *Selettore()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *s = qobject_cast<frmSelIniCarFile *>(w); s && s->isVisible())
                return s;
        return nullptr;
    }

    // A right-click (with the modifiers) on the toolbar's button of that name.
    static void ClicDestro(frmVendulDett *w, const char *bottone, Qt::KeyboardModifiers tasti = {})
    {
        QWidget *b = w->tolLinPag->widgetForAction(Controlli::Azione(w->tolLinPag, QLatin1String(bottone)));
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->isVisible());
        QTest::mouseClick(b, Qt::RightButton, tasti, b->rect().center());
    }
};

TEST_P(SceltaTracciato, ElencoDeiDueIni)
{
    DueIni(QStringLiteral("[LettArtDafile]\nDescr=Lettore\n[Altro]\n[LettArtDafile2]\nDescr=Secondo\n"
                          "[lettartdafileX]\n"),
           QStringLiteral("[LettArtDafile2]\nDescr=Dal secondo ini\n[LettMatrDafile1]\nDescr=Matrice\n"
                          "[LettArtDafile3]\nDescr=Solo nel secondo\n"));
    frmSelIniCarFile f;
    f.osLettArtDafile = QStringLiteral("LETTARTDAFILE2");
    ASSERT_TRUE(f.mostra());
    EXPECT_EQ(Elenco(f), (QStringList{QStringLiteral("Lettore"), QStringLiteral("Secondo"), QStringLiteral("lettartdafileX"),
                                     QStringLiteral("Solo nel secondo")}));
    EXPECT_EQ(f.Sezioni(), (QStringList{QStringLiteral("LettArtDafile"), QStringLiteral("LettArtDafile2"),
                                        QStringLiteral("lettartdafileX"), QStringLiteral("LettArtDafile3")}));
    EXPECT_EQ(f.LisParamIni->currentRow(), 1);
    // A section in use that is not listed: nothing selected.
    f.osLettArtDafile = QStringLiteral("Manca");
    ASSERT_TRUE(f.mostra());
    EXPECT_EQ(f.LisParamIni->selectedItems().size(), 0);
    // Another reader kind lists its own sections.
    f.ImpostaDaChi(QStringLiteral("Matr"));
    ASSERT_TRUE(f.mostra());
    EXPECT_EQ(Elenco(f), QStringList{QStringLiteral("Matrice")});
    f.ImpostaDaChi(QStringLiteral("BAR"));
    EXPECT_EQ(f.osDaChi(), QStringLiteral("BAR"));
    ASSERT_TRUE(f.mostra());
    EXPECT_EQ(Elenco(f).size(), 4);
    if (qEnvironmentVariableIsSet("VENDULINI_PNG_DIR")) {
        f.LisParamIni->setCurrentRow(1);
        f.show();
        f.grab().save(QDir(qEnvironmentVariable("VENDULINI_PNG_DIR")).filePath(QStringLiteral("selinicarfile.png")));
    }
}

// From the lines window: a right-click on "LetturaDaFile" opens the chooser over the disabled
// window; "Ok" loads the chosen layout, which applies until the window closes.
TEST_P(SceltaTracciato, SceltaDallaFinestra)
{
    DueIni(QStringLiteral("[LettArtDafile]\nDescr=Lettore\nFileOrigine=a.txt\nCodInizio=1\nFissoSep=A\n"
                          "[LettArtDafileB]\nDescr=Colonne\nFileOrigine=b.txt\nCodInizio=3\nFissoSep=F\nCodLung=0\n"),
           QString());
    frmVendulDett *w = Finestra();
    ASSERT_NE(w, nullptr);
    // A right-click elsewhere does nothing.
    ClicDestro(w, "Salva");
    EXPECT_EQ(Selettore(), nullptr);
    ClicDestro(w, "LetturaDaFile");
    frmSelIniCarFile *f = Selettore();
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(w->isEnabled());
    EXPECT_EQ(f->LisParamIni->currentRow(), 0);
    // "Annulla" keeps the layout.
    QTest::mouseClick(f->ComAnnulla, Qt::LeftButton);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(w->msLettArtDafile, QStringLiteral("LettArtDafile"));
    ClicDestro(w, "LetturaDaFile");
    f = Selettore();
    ASSERT_NE(f, nullptr);
    f->LisParamIni->setCurrentRow(1);
    QTest::mouseClick(f->comOk, Qt::LeftButton);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(w->msLettArtDafile, QStringLiteral("LettArtDafileB"));
    EXPECT_EQ(w->miCodInizio, 3);
    EXPECT_EQ(w->msFileOrigine, QStringLiteral("b.txt"));
    // Without the opening's checks: the button stays as it was, the reading stays on.
    EXPECT_TRUE(Controlli::Azione(w->tolLinPag, QLatin1String("LetturaDaFile"))->isVisible());
    EXPECT_TRUE(w->mbLettArtDaFile);
    // Esc closes with no choice.
    ClicDestro(w, "LetturaDaFile");
    f = Selettore();
    ASSERT_NE(f, nullptr);
    f->LisParamIni->setCurrentRow(0);
    QTest::keyClick(f->LisParamIni, Qt::Key_Escape);
    EXPECT_EQ(Selettore(), nullptr);
    EXPECT_EQ(w->msLettArtDafile, QStringLiteral("LettArtDafileB"));
    EXPECT_TRUE(w->isEnabled());
}

// At the lines window's own size, as designed and scaled as on a screen of 1280 x 800, every
// toolbar command is in view, and a right-click on "LetturaDaFile" itself opens the chooser,
// whole on the screen; the chooser is answered by a queued click on its "Annulla".
TEST_P(SceltaTracciato, ClicDestroAllaGrandezzaDellaFinestra)
{
    DueIni(QStringLiteral("[LettArtDafile]\nDescr=Lettore\nFileOrigine=a.txt\nCodInizio=1\nFissoSep=A\n"), QString());
    const double generale = gdRisVidGen;
    const auto ripristina = qScopeGuard([generale] { gdRisVidGen = generale; });
    for (const double fattore : {-1.0, 1.23}) {
        SCOPED_TRACE(fattore);
        gdRisVidGen = fattore;
        frmVendulDett *w = Finestra();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->width(), fattore > 0 ? 984 : 800);
        EXPECT_EQ(ComandiInVista::Testo(w, w->tolLinPag), "");
        QWidget *b = w->tolLinPag->widgetForAction(Controlli::Azione(w->tolLinPag, QLatin1String("LetturaDaFile")));
        ASSERT_NE(b, nullptr);
        QTest::mouseClick(b, Qt::RightButton, {}, b->rect().center());
        frmSelIniCarFile *f = Selettore();
        ASSERT_NE(f, nullptr);
        EXPECT_FALSE(w->isEnabled());
        EXPECT_TRUE(f->screen()->availableGeometry().contains(f->frameGeometry()));
        QMetaObject::invokeMethod(f->ComAnnulla, "click", Qt::QueuedConnection);
        QCoreApplication::processEvents();
        EXPECT_EQ(Selettore(), nullptr);
        EXPECT_TRUE(w->isEnabled());
        if (qEnvironmentVariableIsSet("VENDULINI_PNG_DIR"))
            w->grab().save(QDir(qEnvironmentVariable("VENDULINI_PNG_DIR"))
                               .filePath(QStringLiteral("righe_%1.png").arg(fattore > 0 ? 123 : 100)));
    }
}

// The chooser is scaled by the key of its own that the opener gives it before it loads, and
// once scaled it is moved whole onto the screen.
TEST_P(SceltaTracciato, ScalataColSuoTasto)
{
    frmVendulDett *w = Finestra();
    ASSERT_NE(w, nullptr);
    ASSERT_FALSE(w->osKeySec.isEmpty());
    const double generale = gdRisVidGen, base = gdRisVidPersBase;
    const auto ripristina = qScopeGuard([generale, base] {
        gdRisVidGen = generale;
        gdRisVidPersBase = base;
    });
    gdRisVidGen = -2;
    gdRisVidPersBase = 1;
    DueIni(QStringLiteral("[LettArtDafile]\nDescr=Lettore\n[Risoluzione Video]\n") + gsChiavePrg + u'-' + w->osKeySec +
               QStringLiteral("=1,5\n"),
           QString());
    w->MostraSceIniLetFile();
    frmSelIniCarFile *f = Selettore();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->size(), QSize(606, 533));
    EXPECT_TRUE(f->screen()->availableGeometry().contains(f->frameGeometry()))
        << f->frameGeometry().x() << "," << f->frameGeometry().y() << " " << f->frameGeometry().width() << "x"
        << f->frameGeometry().height() << " in " << f->screen()->availableGeometry().width() << "x"
        << f->screen()->availableGeometry().height();
    EXPECT_EQ(f->LisParamIni->count(), 1);
    if (qEnvironmentVariableIsSet("VENDULINI_PNG_DIR"))
        f->grab().save(QDir(qEnvironmentVariable("VENDULINI_PNG_DIR")).filePath(QStringLiteral("selinicarfile_150.png")));
    QMetaObject::invokeMethod(f->ComAnnulla, "click", Qt::QueuedConnection);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->isEnabled());
}

// No layout at all: the message, then an empty chooser whose "Ok" acts as "Annulla".
TEST_P(SceltaTracciato, NessunTracciato)
{
    Tracciato(QStringLiteral("FileOrigine=a.txt\nCodInizio=1\nFissoSep=A"));
    frmVendulDett *w = Finestra();
    ASSERT_NE(w, nullptr);
    ScriviIni(QStringLiteral("[Altro]\n"));
    QStringList testi;
    Modali::InSequenza({Ok()}, &testi);
    w->MostraSceIniLetFile();
    Modali::Dimentica();
    EXPECT_EQ(testi, QStringList{QStringLiteral("Non ci sono parametri da selezionare")});
    frmSelIniCarFile *f = Selettore();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->LisParamIni->count(), 0);
    QTest::mouseClick(f->comOk, Qt::LeftButton);
    EXPECT_EQ(Selettore(), nullptr);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_EQ(w->msLettArtDafile, QStringLiteral("LettArtDafile"));
}

// A layout chosen in the middle of a reading applies to the records still to be read; the end
// deletes the file that the reading opened, not the new layout's.
TEST_P(SceltaTracciato, SceltaDuranteLaLettura)
{
    DueIni(QStringLiteral("[LettArtDafile]\nFileOrigine=a.txt\nCodInizio=1\nQtaInizio=2\nFissoSep=S\nSeparatore=59\n"
                          "CancFile=S\n"
                          "[LettArtDafileT]\nFileOrigine=b.txt\nCodInizio=1\nQtaInizio=2\nFissoSep=S\nSeparatore=9\n"
                          "CancFile=S\n"),
           QString());
    FileLettore(QStringLiteral("a.txt"), "A1;2\r\nA2\t3\r\n");
    FileLettore(QStringLiteral("b.txt"), "A1\t5\r\n");
    frmVendulDett *w = Finestra();
    ASSERT_NE(w, nullptr);
    w->ButtonComando(QStringLiteral("LetturaDaFile"));
    ASSERT_TRUE(w->mbLetturaFile);
    ASSERT_TRUE(w->timLinPag->isActive());
    w->MostraSceIniLetFile();
    frmSelIniCarFile *f = Selettore();
    ASSERT_NE(f, nullptr);
    f->LisParamIni->setCurrentRow(1);
    QTest::mouseClick(f->comOk, Qt::LeftButton);
    Prosegui(w);
    EXPECT_FALSE(w->mbLetturaFile);
    EXPECT_EQ(Righe(), (QStringList{QStringLiteral("A1|2|10|20"), QStringLiteral("A2|3|4|12")}));
    EXPECT_FALSE(QFile::exists(Percorso(QStringLiteral("a.txt"))));
    EXPECT_TRUE(QFile::exists(Percorso(QStringLiteral("b.txt"))));
}

// While the chooser is open the lines window, disabled behind it, takes no key and no click:
// Up does not move to the saved line, Esc does not drop the new one, a right-click on its
// toolbar opens no second chooser and saves no size. Once the chooser closes, the lines window
// has the keyboard again, in the field it had.
TEST_P(SceltaTracciato, FinestraDisabilitataSenzaTastiNeClic)
{
    DueIni(QStringLiteral("[LettArtDafile]\nDescr=Lettore\nFileOrigine=a.txt\nCodInizio=1\nFissoSep=A\n"), QString());
    frmVendulDett *w = Finestra();
    ASSERT_NE(w, nullptr);
    ScriviRiga(w, QStringLiteral("A1"), QStringLiteral("1"), QStringLiteral("10"));
    ASSERT_EQ(w->ButtonComando(QStringLiteral("Salva")).toString(), QString());
    ASSERT_EQ(w->ogLinPag()->Stato(), 2);
    const QString riga = w->txt(10)->text();
    // An article typed, its field not left yet: the window's disabling is no leaving of it.
    w->txt(20)->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(w->txt(20), QStringLiteral("A2"));
    ASSERT_EQ(w->txt(60)->text(), QString());
    ClicDestro(w, "LetturaDaFile");
    frmSelIniCarFile *f = Selettore();
    ASSERT_NE(f, nullptr);
    ASSERT_FALSE(w->isEnabled());
    QStringList inattesi;
    Modali::AllaProssima([&inattesi](QWidget *m) {
        inattesi << Modali::Testo(m);
        m->close();
    });
    // Keys sent to the window and to its field, as a key player or a stray focus would.
    for (QWidget *bersaglio : {static_cast<QWidget *>(w), static_cast<QWidget *>(w->txt(20))}) {
        for (const Qt::Key k : {Qt::Key_Up, Qt::Key_Escape, Qt::Key_F10}) {
            QTest::keyClick(bersaglio, k);
            EXPECT_EQ(w->ogLinPag()->Stato(), 2) << k;
            EXPECT_EQ(w->txt(10)->text(), riga) << k;
        }
        QTest::sendKeyEvent(QTest::Press, bersaglio, Qt::Key_N, QStringLiteral("n"), Qt::AltModifier);
        QTest::sendKeyEvent(QTest::Release, bersaglio, Qt::Key_N, QStringLiteral("n"), Qt::AltModifier);
        EXPECT_EQ(w->ogLinPag()->Stato(), 2);
    }
    ClicDestro(w, "LetturaDaFile");
    ClicDestro(w, "Salva", Qt::ControlModifier | Qt::AltModifier);
    QTest::mouseClick(w->TextSpost[0], Qt::LeftButton);
    QCoreApplication::processEvents();
    Modali::Dimentica();
    EXPECT_EQ(inattesi, QStringList());
    EXPECT_EQ(Selettore(), f);
    int scelte = 0;
    for (QWidget *t : QApplication::topLevelWidgets())
        scelte += qobject_cast<frmSelIniCarFile *>(t) && t->isVisible();
    EXPECT_EQ(scelte, 1);
    EXPECT_EQ(w->dbgRiga->model()->rowCount(), 1);
    EXPECT_EQ(w->ogLinPag()->Stato(), 2);
    EXPECT_EQ(w->txt(60)->text(), QString());

    QTest::mouseClick(f->ComAnnulla, Qt::LeftButton);
    ASSERT_TRUE(w->isEnabled());
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), w);
    ASSERT_EQ(QApplication::focusWidget(), w->txt(20));
    EXPECT_EQ(w->txt(20)->text(), QStringLiteral("A2"));
    // The keys are the window's again: Tab leaves the article, which is looked up now.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w->txt(30));
    EXPECT_NE(w->txt(60)->text(), QString());
}

// Ctrl+Alt and a right-click anywhere on the toolbar save the window's size and place.
TEST_P(SceltaTracciato, DimensioniSalvate)
{
    Tracciato(QStringLiteral("FileOrigine=a.txt\nCodInizio=1\nFissoSep=A"));
    frmVendulDett *w = Finestra();
    ASSERT_NE(w, nullptr);
    w->showNormal();
    w->setGeometry(0, 60, 1600, 600);
    const QRect c = w->frameGeometry();
    auto chiave = [this](const char *k) {
        return IniFile::Leggi(gsFileIni, QStringLiteral("Configurazioni"), QString::fromLatin1(k)).value_or(QString());
    };
    QStringList testi;
    Modali::InSequenza({Ok()}, &testi);
    ClicDestro(w, "Salva", Qt::ControlModifier | Qt::AltModifier);
    Modali::Dimentica();
    EXPECT_EQ(testi, QStringList{QStringLiteral("Dimensioni maschera salvate")});
    const QString alto = c.y() != 0 ? u';' + QString::number(Twips::daPixel(c.y())) : QString();
    const QString sinistra = c.x() != 0 ? u';' + QString::number(Twips::daPixel(c.x())) : QString();
    EXPECT_EQ(chiave("ScoDettLarg"), QString::number(Twips::daPixel(c.width())) + sinistra);
    EXPECT_EQ(chiave("ScoDettAlt"), QString::number(Twips::daPixel(c.height())) + alto);
    // Over the reading's button, both: the chooser and the size.
    testi.clear();
    Modali::InSequenza({Ok()}, &testi);
    ClicDestro(w, "LetturaDaFile", Qt::ControlModifier | Qt::AltModifier);
    Modali::Dimentica();
    EXPECT_EQ(testi, QStringList{QStringLiteral("Dimensioni maschera salvate")});
    frmSelIniCarFile *f = Selettore();
    ASSERT_NE(f, nullptr);
    QTest::mouseClick(f->ComAnnulla, Qt::LeftButton);
    EXPECT_TRUE(w->isEnabled());
    // Maximised: -2 for both.
    w->showMaximized();
    testi.clear();
    Modali::InSequenza({Ok()}, &testi);
    ClicDestro(w, "Salva", Qt::ControlModifier | Qt::AltModifier);
    Modali::Dimentica();
    EXPECT_EQ(chiave("ScoDettLarg"), QStringLiteral("-2"));
    EXPECT_EQ(chiave("ScoDettAlt"), QStringLiteral("-2"));
}

INSTANTIATE_TEST_SUITE_P(Backend, SceltaTracciato, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace

// Decoding a code field and the decode loop with the search window, driven by keys.
#include "DbPrezzi.h"
#include "common/frmMsgCom.h"
#include "platform/aiuti/QorAiuti.h"
#include "platform/aiuti/frmQorCerca.h"
#include "pricing/QorendaUtil.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>

namespace {

// Answers each search window that opens with the next script; counts the windows and
// remembers the key code each was opened with. A window left open by a script is closed.
class Guida {
public:
    using Copione = std::function<void(frmQorCerca *)>;
    // Scripts go by position: the first window runs the first script, the second the next. With an
    // empty list each window is only recorded and closed, which is enough for tests that just
    // count windows.
    explicit Guida(QList<Copione> copioni = {}) : mCopioni(std::move(copioni))
    {
        // A zero interval fires on each pass of the event loop, including the nested loop of a
        // modal window, so the script runs while the call under test is still blocked in its
        // search.
        mTimer.setInterval(0);
        QObject::connect(&mTimer, &QTimer::timeout, [this] {
            auto *dlg = qobject_cast<frmQorCerca *>(QApplication::activeModalWidget());
            // A window is handled once. The timer keeps firing while a script processes events,
            // and without the comparison with mUltima the same window would be counted again and
            // given the next script.
            if (!dlg || dlg == mUltima)
                return;
            mUltima = dlg;
            // The key is appended before the script is looked up, so size() is already 1 for the
            // first window and index size() - 1 picks script 0. Windows beyond the last script
            // find none and fall through to the close below.
            tasti << dlg->property("KeyCode").toInt();
            if (mCopioni.size() >= tasti.size())
                mCopioni[tasti.size() - 1](dlg);
            // A script that made a choice may have closed the window already. One still visible
            // has to be rejected, or the caller would wait in its modal loop forever.
            if (dlg->isVisible())
                dlg->reject();
        });
        mTimer.start();
    }
    QList<int> tasti;

private:
    QList<Copione> mCopioni;
    QTimer mTimer;
    // QPointer turns null when the window is destroyed, so a later window allocated at the same
    // address is not taken for the one already handled.
    QPointer<frmQorCerca> mUltima;
};

void scegli(frmQorCerca *dlg, const QString &testo)
{
    dlg->filtro()->setText(testo);
    QTest::keyClick(dlg->filtro(), Qt::Key_Return);
}

// Runs each test against the same few rows, with a local QorAiuti in place of the global one and
// the search switched off. Tests that want a window set gsDecodHelpAbil themselves.
class Decodifica : public DbPrezzi {
protected:
    void SetUp() override
    {
        DbPrezzi::SetUp();
        // A skip or fatal failure in the base only returns from the base's SetUp, so it is checked
        // here before the inserts use the database.
        if (IsSkipped() || HasFatalFailure())
            return;
        Esegui(QStringLiteral("INSERT INTO Articoli (Articolo, Descrizione, BarCode, Sconto, Inattivo) VALUES "
                              "('A1', 'Penna blu', '8001', '10', 'N')"));
        // A2 differs from A1 in being inactive ('S'), which matters only to tests that set
        // §NoDecInattivi.
        Esegui(QStringLiteral("INSERT INTO Articoli (Articolo, Descrizione, BarCode, Sconto, Inattivo) VALUES "
                              "('A2', 'Penna rossa', '8002', '5', 'S')"));
        Esegui(QStringLiteral("INSERT INTO PianoConti (Gruppo, Mastro, Conto, Tipo, Descrizione) VALUES "
                              "('01', '02', '003', '3', 'Rossi Mario')"));
        Esegui(QStringLiteral("INSERT INTO Listini (Listino, Descrizione, Ivato) VALUES ('L1', 'Base', 'S')"));
        aiuti.Inizializza(nullptr, nullptr, nullptr, goDbase, gsNomeDb, QVariant(), 0xFFFFFF, 255, QStringLiteral("p"),
                          QStringLiteral("dd/mm/yyyy"));
        mAiutiPrima = goAiuti;
        goAiuti = &aiuti;
        // With "N" a failed decode opens no window, so a test that forgets to set a search key
        // does not block.
        gsDecodHelpAbil = QStringLiteral("N");
        gbDecodHelpPersKey = false;
        // Help settings are held between calls. They are forgotten here so that values read by an
        // earlier test do not hide what this one writes with Imposta.
        QorendaUtil::AzzeraImpostazioniAiuti();
    }
    void TearDown() override
    {
        // The global must stop pointing at aiuti before the fixture, which owns it, is destroyed.
        goAiuti = mAiutiPrima;
        gsDecodHelpAbil = QStringLiteral("N");
        gbDecodHelpPersKey = false;
        QorendaUtil::AzzeraImpostazioniAiuti();
        DbPrezzi::TearDown();
    }
    QorAiuti aiuti;
    QLineEdit campo;
    QLabel descr;

private:
    QorAiuti *mAiutiPrima = nullptr;
};

TEST_P(Decodifica, CampoVuotoUnaDecodificaSenzaRicerca)
{
    // The search is enabled on purpose: the missing window is then due to the empty field and not
    // to the setting.
    gsDecodHelpAbil = QStringLiteral("C");
    Guida guida;
    const QVariant r = QorendaUtil::Decodifica(QStringLiteral("Articolo"), &campo, &descr);
    EXPECT_TRUE(r.toBool());
    EXPECT_TRUE(guida.tasti.isEmpty());
}

TEST_P(Decodifica, TastoDellaRicercaDaImpostazioni)
{
    struct Caso {
        const char *abil;
        bool persKey;
        const char *hlp;
        QList<int> tasti;
    };
    // Letters choose the key in either case ("C" gives 113, "d" gives 114), while the digits give
    // negative codes: "0" gives -1 and "2" gives -3. With the per-type key on, "4" gives 115 and
    // "0" falls back to the general 113, but "N" still blocks the search.
    const Caso casi[] = {
        {"N", false, "", {}},
        {"N", true, "4", {}},
        {"C", false, "", {113}},
        {"d", false, "", {114}},
        {"2", false, "", {-3}},
        {"0", false, "", {-1}},
        {"C", true, "4", {115}},
        {"C", true, "0", {113}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(std::string(c.abil) + (c.persKey ? " per tipo " : " ") + c.hlp);
        gsDecodHelpAbil = QString::fromUtf8(c.abil);
        gbDecodHelpPersKey = c.persKey;
        // The settings are not forgotten between rows, yet the last row expects "0" to count right
        // after "4", so this one has to be read anew on each call.
        Imposta("Personal.Tutti.§HlpConto", QString::fromUtf8(c.hlp));
        campo.setText(QStringLiteral("01-02-999"));
        // Created inside the loop so that its key list starts empty for each row and is compared
        // with that row alone.
        Guida guida;
        const QVariant r = QorendaUtil::Decodifica(QStringLiteral("Conto"), &campo, &descr, 3);
        EXPECT_FALSE(r.toBool());
        // One key at most: closing the window without a choice ends the loop and does not open the
        // other search.
        EXPECT_EQ(guida.tasti, c.tasti);
        EXPECT_EQ(campo.text(), QStringLiteral("01-02-999")); // closed without a choice: as it was
    }
}

// The typed 01-02-9 does not exist, so a window opens. The choice made there is decoded in turn,
// and that second decode fills the label and the requested field.
TEST_P(Decodifica, SceltaDecodificataDiNuovo)
{
    gsDecodHelpAbil = QStringLiteral("C");
    campo.setText(QStringLiteral("01-02-9"));
    Guida guida({[](frmQorCerca *dlg) {
        // The window shows the code as typed (edit form) and filters by it.
        EXPECT_EQ(dlg->filtro()->text(), QStringLiteral("01029"));
        scegli(dlg, QStringLiteral("0102"));
    }});
    // campi works both ways: it carries the name of the wanted column in and comes back holding
    // that column's value.
    QVariant campi = QStringLiteral("Descrizione");
    const QVariant r = QorendaUtil::Decodifica(QStringLiteral("Conto"), &campo, &descr, 3, 0, 0, QString(), &campi);
    EXPECT_EQ(r.toInt(), -1);
    EXPECT_EQ(campo.text(), QStringLiteral("01-02-003")); // the chosen code in its shown form
    EXPECT_EQ(descr.text(), QStringLiteral("Rossi Mario"));
    EXPECT_EQ(campi.toString(), QStringLiteral("Rossi Mario"));
    // A single key shows that the second decode succeeded and no further window was needed.
    EXPECT_EQ(guida.tasti, QList<int>{113});
}

TEST_P(Decodifica, InesistenteApreLAltraRicercaPoiFinisce)
{
    gsDecodHelpAbil = QStringLiteral("C");
    campo.setText(QStringLiteral("ZZ"));
    Guida guida({[](frmQorCerca *dlg) { scegli(dlg, QStringLiteral("nulla")); },
                 [](frmQorCerca *dlg) { scegli(dlg, QStringLiteral("niente")); }});
    // A list of names comes back as a list of values in the same order, here one entry that is
    // empty because nothing was found.
    QVariant campi = QVariantList{QStringLiteral("Sconto")};
    const QVariant r = QorendaUtil::Decodifica(QStringLiteral("Articolo"), &campo, &descr, QVariant(), 0, 0, QString(),
                                               &campi);
    // The loop begins with the configured 113 and, when the choice still does not decode, tries
    // 114 once. A second failure ends it, so no third window appears.
    EXPECT_EQ(guida.tasti, (QList<int>{113, 114}));
    EXPECT_EQ(r.typeId(), QMetaType::Bool);
    EXPECT_FALSE(r.toBool());
    // Neither failed choice stays in the field: the text typed by the user is put back.
    EXPECT_EQ(campo.text(), QStringLiteral("ZZ"));
    EXPECT_EQ(campi.toList().value(0).toString(), QString()); // the values of the failed decode
    // RetZeroRec is back as it was before the loop.
    EXPECT_EQ(aiuti.UltimoRitorno()->ovLeggiPar(QStringLiteral("RetZeroRec")).toInt(), 0);
}

TEST_P(Decodifica, ArticoliInattiviEBarCode)
{
    Imposta("Personal.Articoli.§NoDecInattivi", QStringLiteral("S"));
    gsDecodHelpAbil = QStringLiteral("C");
    // By barcode: an inactive article is not found; the window searches articles by code and
    // still lists it (the caller's filter is empty); choosing it decodes it as "Articolo" with
    // the inactive condition, which fails, and the loop ends there.
    campo.setText(QStringLiteral("8002"));
    // Starts at -1 so that a script that never ran cannot be mistaken for an empty list.
    int righe = -1;
    Guida guida({[&righe](frmQorCerca *dlg) {
        dlg->filtro()->setText(QStringLiteral("A"));
        QCoreApplication::processEvents(); // the list read for the text
        righe = dlg->vista()->model()->rowCount();
        scegli(dlg, QStringLiteral("A2"));
    }});
    const QVariant r = QorendaUtil::Decodifica(QStringLiteral("ArticoloCod"), &campo, &descr, 1);
    EXPECT_EQ(righe, 2);
    EXPECT_EQ(r.toInt(), 0);
    // The chosen code stays in the field although its decode failed, replacing the typed barcode
    // 8002.
    EXPECT_EQ(campo.text(), QStringLiteral("A2"));
    // By barcode, active: found at once.
    campo.setText(QStringLiteral("8001"));
    EXPECT_EQ(QorendaUtil::Decodifica(QStringLiteral("ArticoloCod"), &campo, &descr, 1).toInt(), -1);
    EXPECT_EQ(descr.text(), QStringLiteral("Penna blu"));
}

TEST_P(Decodifica, ConMessaggioApertoNessunaRicerca)
{
    gsDecodHelpAbil = QStringLiteral("C");
    campo.setText(QStringLiteral("ZZ"));
    QVariant r;
    int finestre = -1;
    // msgCom blocks until its box is closed, so the decode is queued first and runs inside the
    // box's own event loop, with the box as the active modal window.
    QTimer::singleShot(0, [&] {
        Guida guida;
        r = QorendaUtil::Decodifica(QStringLiteral("Articolo"), &campo, &descr);
        finestre = int(guida.tasti.size());
        QWidget *box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        // Closing the box lets msgCom return. Until then the checks below are not reached.
        box->findChildren<QPushButton *>().first()->click();
    });
    frmMsgCom::msgCom(QStringLiteral("Prova"));
    // The code does not exist and the search is enabled, so the open message alone keeps the
    // window from appearing.
    EXPECT_EQ(finestre, 0);
    EXPECT_EQ(r.toInt(), 0);
}

TEST_P(Decodifica, ApriHelpSoloPerITastiDiRicerca)
{
    // None of these codes opens a search, not even 112, one below the 113 that does. The result is
    // an invalid QVariant, distinct from the false of a failed decode.
    for (int tasto : {112, 0, 124, 13}) {
        Guida guida;
        int scelto = 5;
        EXPECT_FALSE(QorendaUtil::ApriHelp(QStringLiteral("Articolo"), &campo, &descr, tasto, QVariant(), scelto).isValid());
        EXPECT_TRUE(guida.tasti.isEmpty()) << tasto;
    }
}

TEST_P(Decodifica, ColonnePersonaliEImmagini)
{
    Imposta("Personal.Help.§ArticoloCampi", QStringLiteral(",no,Descrizione"));
    Imposta("Personal.Articoli.§Immagini", QStringLiteral("S"));
    Imposta("Personal.Articoli.§ImgDove", QStringLiteral("A"));
    Imposta("Personal.Articoli.§ImgSpazio", QStringLiteral("9000"));
    QStringList colonne;
    QVariant margine, mostra;
    Guida guida({[&](frmQorCerca *dlg) {
        // The model also holds columns that the view hides, so only the visible ones are compared.
        for (int c = 0; c < dlg->vista()->model()->columnCount(); ++c)
            if (!dlg->vista()->isColumnHidden(c))
                colonne << dlg->vista()->model()->headerData(c, Qt::Horizontal).toString();
        // Read while the window is open, because MostraImg is switched off again once the search
        // ends.
        margine = aiuti.UltimoRitorno()->ogComlin.ovLeggiPar(QStringLiteral("MargSopra"));
        mostra = aiuti.UltimoRitorno()->ovLeggiPar(QStringLiteral("MostraImg"));
        EXPECT_NE(dlg->findChild<QLabel *>(QStringLiteral("immagine")), nullptr);
    }});
    int scelto = 0;
    QorendaUtil::ApriHelp(QStringLiteral("Articolo"), &campo, &descr, 113, QVariant(), scelto);
    // ",No," empties the personal list: the type's own columns.
    EXPECT_EQ(colonne, (QStringList{QStringLiteral("Articolo"), QStringLiteral("Descrizione"), QStringLiteral("BarCode")}));
    // Half the screen's height (in twips) is less than the space asked.
    const int altezza = QGuiApplication::primaryScreen()->geometry().height() * 15;
    // The cap can be seen only on a screen lower than 1200 pixels: at 800 the height is 12000
    // twips and the margin becomes 6000 instead of 9000.
    ASSERT_LT(altezza / 2, 9000);
    EXPECT_EQ(margine.toInt(), altezza / 2);
    EXPECT_TRUE(mostra.toBool());
    // After the search the images are off again and the colour is back.
    EXPECT_FALSE(aiuti.UltimoRitorno()->ovLeggiPar(QStringLiteral("MostraImg")).toBool());
    EXPECT_EQ(aiuti.Parametri()->olColBackOk, 0xFFFFFF);

    // The settings are held: a new space is read only once they are forgotten. At the left
    // side a small space is taken as it is.
    Imposta("Personal.Articoli.§ImgDove", QStringLiteral("S"));
    Imposta("Personal.Articoli.§ImgSpazio", QStringLiteral("1000"));
    // The guide has no script left for this window and the following one, so it just closes them.
    // The margins are then read from the last return object.
    QorendaUtil::ApriHelp(QStringLiteral("Articolo"), &campo, &descr, 113, QVariant(), scelto);
    EXPECT_EQ(aiuti.UltimoRitorno()->ogComlin.ovLeggiPar(QStringLiteral("MargSopra")).toInt(), altezza / 2);
    QorendaUtil::AzzeraImpostazioniAiuti();
    QorendaUtil::ApriHelp(QStringLiteral("Articolo"), &campo, &descr, 113, QVariant(), scelto);
    EXPECT_EQ(aiuti.UltimoRitorno()->ogComlin.ovLeggiPar(QStringLiteral("MargSopra")).toInt(), 0);
    EXPECT_EQ(aiuti.UltimoRitorno()->ogComlin.ovLeggiPar(QStringLiteral("MargSin")).toInt(), 1000);
}

TEST_P(Decodifica, ValoreDiUnCampo)
{
    QVariant v;
    // The lower-case l1 finds the row L1, and v receives the column named in the last argument.
    EXPECT_EQ(QorendaUtil::DecodificaValore(QStringLiteral("Listino"), QStringLiteral("l1"), v, QVariant(), 0, 8,
                                            QStringLiteral("Ivato"))
                  .toInt(),
              -1);
    EXPECT_EQ(v.toString(), QStringLiteral("S"));
    Imposta("Personal.Articoli.§NoDecInattivi", QStringLiteral("S"));
    EXPECT_EQ(QorendaUtil::DecodificaValore(QStringLiteral("Articolo"), QStringLiteral("A2"), v, QVariant(), 0, 8,
                                            QStringLiteral("Sconto"))
                  .toInt(),
              0);
    // v still held "S" from the call above. A failed decode empties it, so the caller does not go
    // on with the old value.
    EXPECT_EQ(v.toString(), QString());
}

// The whole set runs once per backend, so the expectations above must hold on each of them.
INSTANTIATE_TEST_SUITE_P(Backends, Decodifica, ::testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace

// The preview window on a real print to the screen: paging with and without page memory and
// with a first page, the page files in the print object's folder, leaving while the print runs
// and after, and the layout of the page view.
#include "print/windows/FrmVStampa.h"
#include "ProvaFinestre.h"
#include "startup/Modali.h"

#include "platform/finestre/Twips.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QTime>
#include <QWheelEvent>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

enum Freccia { Prima = 1, Precedente = 2, Successiva = 3, Ultima = 4 };

// The real window; each wait of the print object runs the test's next group of clicks, queued
// as the user gives them, and each page drawn is kept to compare with what the window shows.
class AnteprimaProva : public FrmVStampa {
public:
    void DisegnaPagina(const QImage &pagina) override
    {
        disegnate << pagina.convertToFormat(QImage::Format_RGB32);
        FrmVStampa::DisegnaPagina(pagina);
    }
    void Continua() override
    {
        ++attese;
        if (!azioni.empty()) {
            auto azione = azioni.front();
            azioni.erase(azioni.begin());
            QMetaObject::invokeMethod(this, azione, Qt::QueuedConnection);
        }
        FrmVStampa::Continua();
    }
    QImage Mostrata() const { return PicSec->pixmap().toImage().convertToFormat(QImage::Format_RGB32); }

    std::vector<std::function<void()>> azioni;
    QList<QImage> disegnate;
    int attese = 0;
};

void Clic(FrmVStampa *f, int freccia) { QTest::mouseClick(f->imaMuovi[freccia], Qt::LeftButton); }

QStringList fileDi(const QString &cartella) { return QDir(cartella).entryList(QDir::Files, QDir::Name); }

struct Passo {
    int freccia;
    int pagina;         // the page shown after the click
    bool chiede = false; // the click asks the print object for a page not made yet
};

struct Caso {
    const char *nome;
    bool memoria;
    int paginaDa;
    std::vector<std::vector<Passo>> attese; // the clicks at each wait, page 1 to 4
    std::vector<Passo> dopo;                // the clicks once the print is over
};

void PrintTo(const Caso &c, std::ostream *os) { *os << c.nome; }

class Navigazione : public testing::TestWithParam<Caso>, public BancoCondiviso {
protected:
    ModaliInattese inattese;
};

// A click checked against what it must do: the page shown and its label, a page asked of the
// print object or shown from its file without asking.
void Verifica(AnteprimaProva *f, Stampa &s, const Passo &p, bool memoria)
{
    const int richiestaPrima = s.PaginaRichiesta();
    const int uscitePrima = s.PagineUscite();
    Clic(f, p.freccia);
    SCOPED_TRACE(testing::Message() << "freccia " << p.freccia << " verso " << p.pagina);
    EXPECT_EQ(s.PaginaCorrente(), p.pagina);
    EXPECT_EQ(f->labPage->text(), QStringLiteral("Pag.") + QString::number(p.pagina).rightJustified(3, u'0'));
    EXPECT_EQ(s.PagineUscite(), uscitePrima);
    if (p.chiede) {
        EXPECT_EQ(s.PaginaRichiesta(), p.pagina);
        EXPECT_TRUE(f->PicSec->pixmap().isNull());
        return;
    }
    EXPECT_EQ(s.PaginaRichiesta(), richiestaPrima);
    if (memoria) {
        ASSERT_LE(p.pagina, f->disegnate.size());
        EXPECT_TRUE(f->Mostrata() == f->disegnate[p.pagina - 1]) << "pagina " << p.pagina;
    }
}

TEST_P(Navigazione, FrecceSuUnaStampaDiCinquePagine)
{
    const Caso &c = GetParam();
    opz.DestinazioneSet(1);
    opz.MemVidSet(c.memoria ? 1 : 0);
    if (c.paginaDa > 0)
        opz.ScriviOpz(QStringLiteral("PaginaDa"), 12, QString::number(c.paginaDa));
    stampa->MargineAltSet(262); // four body lines a page
    auto *f = new AnteprimaProva();
    QPointer<FrmVStampa> vista(f);
    stampa->FormAnteprimaSet(f);
    const QString cartella = stampa->CartellaLavoro();

    for (size_t i = 0; i < c.attese.size(); ++i) {
        f->azioni.push_back([f, &c, i, this] {
            const std::vector<Passo> &passi = c.attese[i];
            // The newest page is kept when it is left, and only then.
            EXPECT_EQ(stampa->PagineMemoria(), c.memoria && i > 0 ? int(i) : 0);
            for (const Passo &p : passi)
                Verifica(f, *stampa, p, c.memoria);
            if (c.memoria) {
                EXPECT_TRUE(QFile::exists(f->FilePagina(int(i) + 1)));
            }
        });
    }
    Documento(18);
    EXPECT_EQ(f->attese, 4);
    stampa->Termina();
    EXPECT_EQ(giStaAtt, 0);
    EXPECT_EQ(stampa->UltimaPagina(), 5);
    EXPECT_EQ(f->LabMsg->text(), QStringLiteral("Stampa Terminata"));
    for (const Passo &p : c.dopo)
        Verifica(f, *stampa, p, c.memoria);

    if (c.memoria) {
        // Left as the newest, page 5 went to .005 and came back from it; .004 was read back.
        for (int n = 1; n <= 5; ++n)
            EXPECT_TRUE(QFile::exists(f->FilePagina(n))) << n;
        EXPECT_TRUE(f->FilePagina(4).endsWith(QStringLiteral(".004")));
        EXPECT_TRUE(f->FilePagina(4).startsWith(cartella + QStringLiteral("Vista")));
    } else {
        EXPECT_TRUE(fileDi(cartella).isEmpty());
    }
    SalvaFigura(f, QStringLiteral("anteprima_") + QString::fromLatin1(c.nome) + QStringLiteral(".png"));
    QTest::mouseClick(f->ComEsci, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(vista);
    EXPECT_TRUE(fileDi(cartella).isEmpty());
    EXPECT_TRUE(inattese.testi.isEmpty()) << inattese.testi.join(u'|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Anteprima, Navigazione,
    testing::Values(
        Caso{"memoria",
             true,
             0,
             {{{Successiva, 2, true}},
              {{Successiva, 3, true}},
              {{Precedente, 2}, {Successiva, 3}, {Prima, 1}, {Ultima, 3}, {Successiva, 4, true}},
              {{Successiva, 5, true}}},
             {{Precedente, 4}, {Successiva, 5}, {Prima, 1}, {Precedente, 1}, {Ultima, 5}, {Successiva, 5}}},
        Caso{"memoria_da3",
             true,
             3,
             {{{Prima, 1}, {Precedente, 1}, {Successiva, 2, true}},
              {{Successiva, 3, true}},
              {{Precedente, 3}, {Prima, 3}, {Successiva, 4, true}},
              {{Precedente, 3}, {Precedente, 3}, {Successiva, 4}, {Successiva, 5, true}}},
             {{Prima, 3}, {Precedente, 3}, {Successiva, 4}, {Precedente, 3}, {Ultima, 5}, {Successiva, 5}}},
        Caso{"senza_memoria",
             false,
             0,
             {{{Successiva, 2, true}},
              {{Prima, 2}, {Precedente, 2}, {Ultima, 2}, {Successiva, 3, true}},
              {{Successiva, 4, true}},
              {{Successiva, 5, true}}},
             {{Precedente, 5}, {Prima, 5}, {Ultima, 5}, {Successiva, 5}}},
        Caso{"senza_memoria_da3",
             false,
             3,
             {{{Successiva, 2, true}},
              {{Successiva, 3, true}},
              {{Prima, 3}, {Precedente, 3}, {Successiva, 4, true}},
              {{Ultima, 4}, {Successiva, 5, true}}},
             {{Prima, 5}, {Precedente, 5}, {Successiva, 5}}}),
    [](const testing::TestParamInfo<Caso> &i) { return std::string(i.param.nome); });

class Anteprima : public testing::Test, public BancoCondiviso {
protected:
    void TearDown() override { Modali::Dimentica(); }
    // A print to the screen, four body lines a page, on a fresh preview.
    AnteprimaProva *AVideo(bool memoria)
    {
        opz.DestinazioneSet(1);
        opz.MemVidSet(memoria ? 1 : 0);
        stampa->MargineAltSet(262);
        auto *f = new AnteprimaProva();
        stampa->FormAnteprimaSet(f);
        return f;
    }
};

TEST_F(Anteprima, IlLegameAzzeraIContatoriEDaIlNomeDeiFile)
{
    auto *f = new AnteprimaProva();
    stampa->PaginaCorrenteSet(7);
    stampa->PagineMemoriaSet(4);
    stampa->PaginaRichiestaSet(9);
    const QTime prima = QTime::currentTime();
    f->ogStampaSet(stampa.get());
    const QTime dopo = QTime::currentTime();
    EXPECT_EQ(stampa->PagineMemoria(), 0);
    EXPECT_EQ(stampa->PaginaCorrente(), 1);
    EXPECT_EQ(stampa->PaginaRichiesta(), 1);
    EXPECT_EQ(f->labPage->text(), QStringLiteral("Pag.001"));
    const QString base = f->NomeBase();
    ASSERT_TRUE(base.startsWith(stampa->CartellaLavoro() + QStringLiteral("Vista")));
    const QString mmss = base.right(4);
    EXPECT_TRUE(mmss == prima.toString(QStringLiteral("mmss")) || mmss == dopo.toString(QStringLiteral("mmss")));
    EXPECT_EQ(f->FilePagina(7), base + QStringLiteral(".007"));
    EXPECT_EQ(f->FilePagina(1000), base + QStringLiteral(".1000"));
    f->close();
}

TEST_F(Anteprima, LaFineScrittaInMinuscoloFermaLaSuccessiva)
{
    AnteprimaProva *f = AVideo(false);
    Documento(2);
    stampa->Termina();
    ASSERT_EQ(stampa->PaginaCorrente(), 1);
    f->ScriviMessaggio(QStringLiteral("stampa terminata"));
    Clic(f, Successiva);
    EXPECT_EQ(stampa->PaginaCorrente(), 1);
    EXPECT_EQ(f->labPage->text(), QStringLiteral("Pag.001"));
    f->ScriviMessaggio(QString());
    Clic(f, Successiva);
    EXPECT_EQ(stampa->PaginaCorrente(), 2);
    EXPECT_EQ(stampa->PaginaRichiesta(), 2);
    f->close();
}

TEST_F(Anteprima, EsciEChiusuraRifiutatiMentreStampaPoiEsciChiude)
{
    AnteprimaProva *f = AVideo(true);
    QPointer<FrmVStampa> vista(f);
    const QString cartella = stampa->CartellaLavoro();
    QString messaggio;
    bool apertaDopoEsci = false, apertaDopoChiudi = false;
    f->azioni.push_back([f] { Clic(f, Successiva); });
    f->azioni.push_back([&, f] {
        QTest::mouseClick(f->ComEsci, Qt::LeftButton);
        apertaDopoEsci = f->isVisible();
        Modali::Rispondi(QStringLiteral("OK"), &messaggio);
        f->close();
        apertaDopoChiudi = f->isVisible();
    });
    Documento(18);
    EXPECT_TRUE(apertaDopoEsci);
    EXPECT_TRUE(apertaDopoChiudi);
    EXPECT_EQ(messaggio, QStringLiteral("Non si puo' uscire\r\nStampa ancora attiva"));
    EXPECT_EQ(f->attese, 2); // the pages after Esci are not shown
    EXPECT_TRUE(stampa->VistaFinita());
    EXPECT_EQ(stampa->UltimaPagina(), 2);
    EXPECT_EQ(giStaAtt, 1);
    stampa->Termina();
    EXPECT_EQ(giStaAtt, 0);
    EXPECT_TRUE(f->isVisible());
    // The job lets its print object go; the window keeps it, and its folder, until it closes.
    stampa.reset();
    EXPECT_TRUE(QDir(cartella).exists());
    EXPECT_TRUE(QFile::exists(f->FilePagina(1)));
    QTest::mouseClick(f->ComEsci, Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(vista);
    EXPECT_FALSE(QDir(cartella).exists());
}

TEST_F(Anteprima, UnFileDiPaginaMancanteNellaNavigazioneENellaChiusura)
{
    AnteprimaProva *f = AVideo(true);
    QPointer<FrmVStampa> vista(f);
    f->azioni.push_back([f] { Clic(f, Successiva); });
    Documento(6);
    stampa->Termina();
    ASSERT_TRUE(QFile::exists(f->FilePagina(1)));
    ASSERT_TRUE(QFile::remove(f->FilePagina(1)));
    QString messaggio;
    Modali::Rispondi(QStringLiteral("OK"), &messaggio);
    Clic(f, Prima);
    EXPECT_EQ(messaggio, QStringLiteral("Errore File non trovato in gestione pagine a video ( 53)"));
    // Closing with a page file gone goes through without a message.
    messaggio.clear();
    Modali::Rispondi(QStringLiteral("OK"), &messaggio);
    f->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(vista);
    EXPECT_TRUE(messaggio.isEmpty());
}

TEST_F(Anteprima, UnFileDiPaginaCheNonSiCancellaNonTrattieneLaChiusura)
{
    AnteprimaProva *f = AVideo(true);
    QPointer<FrmVStampa> vista(f);
    f->azioni.push_back([f] { Clic(f, Successiva); });
    Documento(6);
    stampa->Termina();
    // In place of page 1's file, a folder that cannot go.
    const QString pagina1 = f->FilePagina(1);
    ASSERT_TRUE(QFile::remove(pagina1));
    ASSERT_TRUE(QDir().mkpath(pagina1 + QStringLiteral("/dentro")));
    QString messaggio;
    Modali::Rispondi(QStringLiteral("OK"), &messaggio);
    f->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(messaggio.startsWith(QStringLiteral("Errore "))) << messaggio.toStdString();
    EXPECT_TRUE(messaggio.endsWith(QStringLiteral(" in chiusura stampa a video ( 75)"))) << messaggio.toStdString();
    EXPECT_FALSE(vista);
    EXPECT_EQ(stampa->FormAnteprima(), nullptr);
}

struct CasoDisposizione {
    int paginaL, paginaA;
    bool entra, hAttiva, vAttiva;
    int vMax, vGrande, vPiccolo, hMax, hGrande, hPiccolo;
};

// The window is 9000 × 6495 twips inside, the toolbar 495: the view is 9000 × 6000.
TEST(AnteprimaDisposizione, BarreIntervalliEPassi)
{
    const std::vector<CasoDisposizione> casi = {
        {8000, 6000, true, false, false, 0, 1, 1, 0, 1, 1},
        {8000, 6200, false, false, true, 300, 21, 3, 0, 1, 1},
        {9500, 5000, false, true, false, 5000 - 5745 + 100, 1, 1, 600, 51, 6},
        {12000, 9000, false, true, true, 9000 - 5745 + 100, 326, 33, 12000 - 8745 + 100, 326, 33},
    };
    for (const CasoDisposizione &c : casi) {
        SCOPED_TRACE(testing::Message() << c.paginaL << " x " << c.paginaA);
        const FrmVStampa::Disposizione d = FrmVStampa::CalcolaDisposizione(9000, 6495, 495, c.paginaL, c.paginaA, 255, 255);
        EXPECT_EQ(d.entra, c.entra);
        EXPECT_EQ(d.vistaY, 495);
        if (c.entra) {
            EXPECT_EQ(d.vistaL, 9000);
            EXPECT_EQ(d.vistaA, 6000);
            continue;
        }
        EXPECT_EQ(d.hAttiva, c.hAttiva);
        EXPECT_EQ(d.vAttiva, c.vAttiva);
        EXPECT_EQ(d.vMin, -100);
        EXPECT_EQ(d.hMin, -100);
        EXPECT_EQ(d.vMax, c.vMax);
        EXPECT_EQ(d.hMax, c.hMax);
        if (c.vAttiva) {
            EXPECT_EQ(d.vGrande, c.vGrande);
            EXPECT_EQ(d.vPiccolo, c.vPiccolo);
        }
        if (c.hAttiva) {
            EXPECT_EQ(d.hGrande, c.hGrande);
            EXPECT_EQ(d.hPiccolo, c.hPiccolo);
        }
        // The view leaves room for the bars that show, and only for them.
        EXPECT_EQ(d.vistaL, 9000 - (c.vAttiva ? 255 : 0));
        EXPECT_EQ(d.vistaA, 6000 - (c.hAttiva ? 255 : 0));
        EXPECT_EQ(d.vX, d.vistaL);
        EXPECT_EQ(d.hY, 495 + d.vistaA);
    }
}

TEST_F(Anteprima, LaPaginaNellaVistaEUnaPaginaLunghissima)
{
    auto *f = new AnteprimaProva();
    f->show();
    // Fits: no bars, the page at the view's corner.
    const QSize vista = f->PicPrinc->size();
    QImage piccola(vista.width() - 10, vista.height() - 10, QImage::Format_RGB32);
    piccola.fill(Qt::white);
    f->DisegnaPagina(piccola);
    EXPECT_FALSE(f->vscPosVert->isVisible());
    EXPECT_FALSE(f->hscPosOri->isVisible());
    EXPECT_EQ(f->PicSec->pos(), QPoint(0, 0));
    SalvaFigura(f, QStringLiteral("anteprima_vuota.png"));

    // Taller by 13 pixels (195 twips): the vertical bar only, and scrolling moves the page.
    QImage alta(vista.width() - 40, vista.height() + 13, QImage::Format_RGB32);
    alta.fill(Qt::white);
    f->DisegnaPagina(alta);
    EXPECT_TRUE(f->vscPosVert->isVisible());
    EXPECT_FALSE(f->hscPosOri->isVisible());
    EXPECT_EQ(f->vscPosVert->minimum(), -100);
    EXPECT_EQ(f->vscPosVert->maximum(), 295);
    EXPECT_EQ(f->vscPosVert->pageStep(), 20);
    EXPECT_EQ(f->vscPosVert->singleStep(), 2);
    EXPECT_EQ(f->PicPrinc->width(), f->width() - Twips::aPixel(255));
    f->vscPosVert->setValue(150);
    EXPECT_EQ(f->PicSec->y(), -10);

    // Longer than the old 16-bit range: the message, and the whole page still scrolls.
    QString messaggio;
    Modali::Rispondi(QStringLiteral("OK"), &messaggio);
    QImage lunga(200, 4000, QImage::Format_RGB32);
    lunga.fill(Qt::white);
    f->DisegnaPagina(lunga);
    EXPECT_EQ(messaggio, QStringLiteral("La lunghezza del foglio può essere al massimo di 32.666 mmm. (vedi parametri "
                                        "stampante selezionata)"));
    EXPECT_EQ(f->vscPosVert->maximum(), 4000 * 15 - f->PicPrinc->height() * 15 + 100);
    f->vscPosVert->setValue(f->vscPosVert->maximum());
    EXPECT_EQ(f->PicSec->y() + f->PicSec->height(), f->PicPrinc->height() - Twips::aPixel(100) + 0);
    // Resizing lays out again without the message coming back.
    QString ancora;
    Modali::Rispondi(QStringLiteral("OK"), &ancora);
    f->resize(f->width() + 15, f->height());
    EXPECT_TRUE(ancora.isEmpty());
    // Nothing is laid out while the window is minimised.
    f->showMinimized();
    const QRect primaVista = f->PicPrinc->geometry();
    f->DisegnaPagina(piccola);
    EXPECT_EQ(f->PicPrinc->geometry(), primaVista);
    EXPECT_TRUE(f->vscPosVert->isVisibleTo(f));
    f->showNormal();
    EXPECT_FALSE(f->vscPosVert->isVisibleTo(f));
    f->close();
}

// A turn of the mouse wheel over a widget of the preview, as the window system delivers it.
void Rotella(QWidget *sotto, QPoint gradi, Qt::KeyboardModifiers tasti = {}, QPoint pixel = {})
{
    const QPointF punto(sotto->width() / 2.0, sotto->height() / 2.0);
    QWheelEvent e(punto, sotto->mapToGlobal(punto), pixel, gradi, Qt::NoButton, tasti, Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&e);
    QApplication::sendEvent(sotto, &e);
}

TEST_F(Anteprima, LaRotellaScorreLaPagina)
{
    auto *f = new AnteprimaProva();
    f->show();
    const QSize vista = f->PicPrinc->size();
    // A page that fits: the wheel moves nothing.
    QImage piccola(vista.width() - 10, vista.height() - 10, QImage::Format_RGB32);
    piccola.fill(Qt::white);
    f->DisegnaPagina(piccola);
    Rotella(f->PicSec, QPoint(0, -120));
    EXPECT_EQ(f->PicSec->pos(), QPoint(0, 0));

    // A page taller and wider than the view: a notch down moves it up by the desktop's lines.
    QImage grande(vista.width() * 2, vista.height() * 4, QImage::Format_RGB32);
    grande.fill(Qt::white);
    f->DisegnaPagina(grande);
    ASSERT_TRUE(f->vscPosVert->isVisible());
    ASSERT_TRUE(f->hscPosOri->isVisible());
    const int riga = QApplication::wheelScrollLines() * 300;
    const int inizio = f->vscPosVert->value();
    Rotella(f->PicSec, QPoint(0, -120));
    EXPECT_EQ(f->vscPosVert->value(), inizio + riga);
    EXPECT_EQ(f->PicSec->y(), -Twips::aPixel(f->vscPosVert->value()));
    Rotella(f->PicSec, QPoint(0, -240));
    EXPECT_EQ(f->vscPosVert->value(), inizio + 3 * riga);
    Rotella(f->PicSec, QPoint(0, 120));
    EXPECT_EQ(f->vscPosVert->value(), inizio + 2 * riga);
    // Far down: it stops at the page's end, and the view's grey margin moves it too.
    for (int i = 0; i < 200; ++i)
        Rotella(f->PicPrinc, QPoint(0, -120));
    EXPECT_EQ(f->vscPosVert->value(), f->vscPosVert->maximum());
    EXPECT_EQ(f->PicSec->y() + f->PicSec->height(), f->PicPrinc->height() - Twips::aPixel(100));
    // Sideways with Shift, or a sideways wheel; a touchpad by its pixels.
    const int sinistra = f->hscPosOri->value();
    Rotella(f->PicSec, QPoint(0, -120), Qt::ShiftModifier);
    EXPECT_EQ(f->hscPosOri->value(), sinistra + riga);
    EXPECT_EQ(f->PicSec->x(), -Twips::aPixel(f->hscPosOri->value()));
    Rotella(f->PicSec, QPoint(120, 0));
    EXPECT_EQ(f->hscPosOri->value(), sinistra);
    const int prima = f->vscPosVert->value();
    Rotella(f->PicSec, QPoint(0, 30), {}, QPoint(0, 8));
    EXPECT_EQ(f->vscPosVert->value(), prima - 8 * 15);
    f->close();
}

// A zoom as large as a 1920 x 1080 screen asks (the screen's factor in the options' zoom, and a
// print scale of its own) opens the page as wide as the view: its lines' right end (prices,
// amounts) in sight, no sideways bar, no warning about the page's length. The window stays above
// the window the print came from, and Esc leaves it as Esci does.
TEST_F(Anteprima, LaPaginaApreLargaQuantoLaVistaSopraChiLaApreEdEscEsce)
{
    ModaliInattese inattese;
    QWidget apritore;
    apritore.setObjectName(QStringLiteral("PiedeDiProva"));
    apritore.resize(400, 300);
    apritore.show();
    QApplication::setActiveWindow(&apritore);
    ASSERT_EQ(QApplication::activeWindow(), &apritore);

    opz.FattSet(1.8f * 1.8f);
    stampa->FattoreSet(1.8f);
    AnteprimaProva *f = AVideo(false);
    QPointer<FrmVStampa> vista(f);
    bool esce = false;
    Documento(2);
    stampa->Termina();
    ASSERT_EQ(f->disegnate.size(), 1);
    const QImage &pagina = f->disegnate.first();
    EXPECT_LE(pagina.width(), f->LarghezzaUtile());
    EXPECT_GE(pagina.width(), f->LarghezzaUtile() - 1);
    // A4: as tall as its width gives, the page drawn whole.
    EXPECT_NEAR(double(pagina.height()) / pagina.width(), 297.0 / 210.0, 0.01);
    EXPECT_FALSE(f->hscPosOri->isVisible());
    EXPECT_TRUE(f->vscPosVert->isVisible());
    EXPECT_TRUE(inattese.testi.isEmpty()) << inattese.testi.join(u'|').toStdString();
    ASSERT_TRUE(f->windowHandle());
    EXPECT_EQ(f->windowHandle()->transientParent(), apritore.windowHandle());
    // An X11 window manager is told the opener only for a window of a dialog's kind: any other
    // kind's opener is never sent, and a click on the opener brings it over the preview.
    EXPECT_EQ(f->windowHandle()->type(), Qt::Dialog);
    EXPECT_TRUE(f->windowFlags() & Qt::WindowMaximizeButtonHint);

    // Esc as Esci: the window goes once the print is over.
    QTest::keyClick(f, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    esce = !vista;
    EXPECT_TRUE(esce);
    EXPECT_TRUE(inattese.testi.isEmpty()) << inattese.testi.join(u'|').toStdString();
}

// A cashier with the keyboard alone, at a zoom that makes the page taller than the view: the
// keys go where a keyboard sends them, to Esci, which has the keyboard as the preview opens.
// The page moves as in a viewer: a line by the arrows, a view less a line by PageDown and PageUp,
// the top and the end by Home and End; PageDown at the page's end goes on to the next page (the
// print makes it), PageUp at its top back to the page before, shown from its end; Ctrl+Home and
// Ctrl+End go to the first and the last page. None of them presses Esci; at the print's last page
// PageDown stays at its end; Esc still leaves.
TEST_F(Anteprima, ITastiMuovonoLaPaginaComeInUnVisore)
{
    ModaliInattese inattese;
    opz.FattSet(1.8f * 1.8f);
    stampa->FattoreSet(1.8f);
    AnteprimaProva *f = AVideo(true);
    QPointer<FrmVStampa> vista(f);
    QScrollBar *v = f->vscPosVert;
    const auto tasto = [f](Qt::Key k, Qt::KeyboardModifiers m = {}) {
        QWidget *fuoco = QApplication::focusWidget();
        QTest::keyClick(fuoco ? fuoco : f, k, m);
    };
    const auto schermata = [f] { return std::max(300, int(Twips::daPixel(f->PicPrinc->height())) - 300); };
    // The wait goes on to the page after, by keys, or by the arrow should the keys not do it.
    const auto avanti = [&, f](int pagina) {
        tasto(Qt::Key_End);
        tasto(Qt::Key_PageDown);
        EXPECT_EQ(stampa->PaginaRichiesta(), pagina);
        for (int volte = 0; volte < 10 && stampa->PaginaRichiesta() < pagina; ++volte)
            Clic(f, Successiva);
    };
    f->azioni.push_back([&, f] {
        QApplication::setActiveWindow(f);
        f->ComEsci->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), f->ComEsci);
        ASSERT_TRUE(v->isVisible());
        EXPECT_FALSE(f->hscPosOri->isVisible());
        EXPECT_EQ(v->value(), 0);
        tasto(Qt::Key_Down);
        EXPECT_EQ(v->value(), 300);
        EXPECT_EQ(f->PicSec->y(), -Twips::aPixel(300));
        tasto(Qt::Key_Down);
        tasto(Qt::Key_Up);
        EXPECT_EQ(v->value(), 300);
        tasto(Qt::Key_Up);
        EXPECT_EQ(v->value(), 0);
        // Sideways there is nothing to move: the page is as wide as the view.
        tasto(Qt::Key_Right);
        EXPECT_EQ(f->PicSec->x(), 0);
        tasto(Qt::Key_End);
        EXPECT_EQ(v->value(), v->maximum());
        EXPECT_EQ(f->PicSec->y() + f->PicSec->height(), f->PicPrinc->height() - Twips::aPixel(100));
        tasto(Qt::Key_Home);
        EXPECT_EQ(v->value(), 0);
        tasto(Qt::Key_PageDown);
        EXPECT_EQ(v->value(), schermata());
        tasto(Qt::Key_PageUp);
        EXPECT_EQ(v->value(), 0);
        // To the page's end by PageDown alone; one more goes on to page 2, which the print makes.
        for (int volte = 0; volte < 100 && v->value() < v->maximum(); ++volte)
            tasto(Qt::Key_PageDown);
        EXPECT_EQ(v->value(), v->maximum());
        EXPECT_EQ(stampa->PaginaRichiesta(), 1);
        tasto(Qt::Key_PageDown);
        EXPECT_EQ(stampa->PaginaRichiesta(), 2);
        EXPECT_EQ(f->labPage->text(), QStringLiteral("Pag.002"));
        for (int volte = 0; volte < 10 && stampa->PaginaRichiesta() < 2; ++volte)
            Clic(f, Successiva);
    });
    f->azioni.push_back([&, f] {
        // Page 2 from its top: PageUp shows page 1 from its end, as it was drawn.
        EXPECT_EQ(v->value(), 0);
        tasto(Qt::Key_PageUp);
        EXPECT_EQ(stampa->PaginaCorrente(), 1);
        EXPECT_EQ(f->labPage->text(), QStringLiteral("Pag.001"));
        EXPECT_EQ(v->value(), v->maximum());
        EXPECT_TRUE(f->Mostrata() == f->disegnate.value(0));
        // At page 1's top, nothing before it.
        tasto(Qt::Key_Home);
        tasto(Qt::Key_PageUp);
        EXPECT_EQ(stampa->PaginaCorrente(), 1);
        EXPECT_EQ(v->value(), 0);
        tasto(Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(stampa->PaginaCorrente(), 2);
        EXPECT_EQ(v->value(), v->maximum());
        tasto(Qt::Key_Home, Qt::ControlModifier);
        EXPECT_EQ(stampa->PaginaCorrente(), 1);
        EXPECT_EQ(v->value(), 0);
        tasto(Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(QApplication::focusWidget(), f->ComEsci);
        avanti(3);
    });
    f->azioni.push_back([&] { avanti(4); });
    f->azioni.push_back([&] { avanti(5); });
    Documento(18);
    EXPECT_EQ(f->attese, 4);
    EXPECT_FALSE(stampa->VistaFinita()) << "a key pressed Esci";
    stampa->Termina();
    ASSERT_EQ(stampa->PaginaCorrente(), 5);
    // The print's last page: PageDown stays at its end.
    tasto(Qt::Key_End);
    tasto(Qt::Key_PageDown);
    EXPECT_EQ(stampa->PaginaCorrente(), 5);
    EXPECT_EQ(v->value(), v->maximum());
    EXPECT_TRUE(vista);
    SalvaFigura(f, QStringLiteral("anteprima_tasti.png"));
    tasto(Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(vista);
    EXPECT_TRUE(inattese.testi.isEmpty()) << inattese.testi.join(u'|').toStdString();
}

TEST_F(Anteprima, LaFinestraComeSiPresenta)
{
    auto *f = new AnteprimaProva();
    EXPECT_EQ(f->objectName(), QStringLiteral("FrmVStampa"));
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Visualizzazione Stampa"));
    EXPECT_EQ(f->property("osRisVidKey").toString(), QStringLiteral("StaVid"));
    EXPECT_TRUE(f->property("obAttivo").toBool());
    EXPECT_FALSE(f->ComEsci->isEnabled());
    EXPECT_EQ(f->ComEsci->text(), QStringLiteral("&Esci"));
    EXPECT_TRUE(f->LabMsg->text().isEmpty());
    EXPECT_EQ(f->ImlFrecce.size(), 8);
    for (int i = 1; i <= 4; ++i) {
        EXPECT_FALSE(f->imaMuovi[i]->isEnabled());
        EXPECT_TRUE(f->imaMuovi[i]->pixmap().toImage() == f->ImlFrecce[i + 3].toImage()) << i;
    }
    f->AbilitaComandi();
    f->SistImgFrecce();
    for (int i = 1; i <= 4; ++i)
        EXPECT_TRUE(f->imaMuovi[i]->pixmap().toImage() == f->ImlFrecce[i - 1].toImage()) << i;
    // Without a print object the arrows do nothing.
    Clic(f, Successiva);
    EXPECT_EQ(f->labPage->text(), QStringLiteral("Pag.000"));
    f->close();
}

} // namespace

// The print object's destinations without a printer: PDF, fixed-width bytes, records file,
// preview pages on a window clicked by queued calls; and the end of every print path.
#include "support/CollegamentiProva.h"
#include "support/ProvaStampa.h"
#include "platform/consegna/FileConsegna.h"
#include "platform/stampa/InterfacciaAnteprima.h"
#include "platform/stampa/InterfacciaInCorso.h"
#include "platform/stampa/OpzSta.h"
#include "platform/stampa/Stampa.h"
#include "platform/stampa/StaModuli.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstring>

namespace {

// Hidden and system entries are listed too, so a temporary name left behind shows up even when it
// starts with a dot or is a link leading nowhere. The result is sorted by name, so tests compare
// it whole with the list they expect. Folders are not in it.
QStringList fileDi(const QString &cartella)
{
    return QDir(cartella).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// BancoStampa brings the pieces the tests drive: the options opz, the template engine motore, the
// caller chiamante and the print object stampa. gtest builds a new fixture for each test, so
// options, pages and errors do not pass from one test to the next.
class StampaProva : public testing::Test, public BancoStampa {
protected:
    void SetUp() override
    {
        // A failed ASSERT here also skips the test body, which would otherwise build its file
        // names on a folder that does not exist.
        ASSERT_TRUE(cartella.isValid());
        // The values show the whole path of a field. The è and the € have to become single bytes
        // in the fixed-width output, and the raw 1234,5 has to come out as 1.234,50 through the
        // template's format.
        chiamante.valori = {{QStringLiteral("c_nome"), QStringLiteral("Caffè €")},
                            {QStringLiteral("n_prezzo"), QStringLiteral("1234,5")}};
    }

    // A document of that many body lines.
    void stampaDoc(const QString &tipo, int numRighe)
    {
        // The template asks for C_Nome while the caller holds c_nome, so the tests also rely on
        // names being matched without regard to case. The price field starts at 14 and is 10 wide,
        // aligned right, so in fixed-width output its last character falls in column 24.
        motore->CaricaTesto(QStringLiteral("[testata 0 1]\ntesto x=0 : TESTA\n"
                                           "[corpo 20]\ncampo x=0 l=12 : C_Nome\ncampo x=14 l=10 al=d fmt=FMon : N_Prezzo\n"
                                           "[piede 10 11]\ncampo x=0 : = \"Pag. \" & NumPag\n"),
                            tipo, QStringLiteral("PROVA"));
        // Each pair carries 20, the number of the template's [corpo 20] section, so every pair
        // prints one body line with the two fields. Termina is left to the test, which can add
        // pages or stop the print first.
        QList<QPair<int, QString>> righe;
        for (int i = 0; i < numRighe; ++i)
            righe << qMakePair(20, QString());
        chiamante.Documento(righe);
    }

    QTemporaryDir cartella;
};

TEST_F(StampaProva, PdfScrittoSottoNomeTemporaneoERinominato)
{
    opz.DestinazioneSet(0);
    // In spite of its name LeggiPar acts here: with AttivaPdfAutom it takes the path and answers
    // whether the print can go to that PDF. It is asked before the document, since the pages need
    // their destination.
    const QString pdf = cartella.filePath(QStringLiteral("vendulino.pdf"));
    EXPECT_TRUE(stampa->LeggiPar(QStringLiteral("AttivaPdfAutom"), 12, pdf).toBool());
    stampaDoc(QStringLiteral("L"), 3);
    stampa->NuovaPagina();
    stampa->Testo(QRectF(20, 20, 50, 5), QStringLiteral("seconda"), Stampa::FontPredefinito(), Qt::AlignLeft);
    EXPECT_FALSE(QFile::exists(pdf)); // not before the end
    stampa->Termina();
    EXPECT_EQ(stampa->Errore(), QString());
    // oiStaAtt is the caller's mark that a print is running. Termina has to bring it back to 0
    // however the print ended, which is why the failed and interrupted prints in the tests below
    // check it as well.
    EXPECT_EQ(chiamante.oiStaAtt(), 0);
    EXPECT_EQ(stampa->PagineUscite(), 2);
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.read(5) == "%PDF-");
    // The exact list proves two things at once: the final name is there and the temporary one is
    // gone.
    EXPECT_EQ(fileDi(cartella.path()), QStringList{QStringLiteral("vendulino.pdf")});
}

TEST_F(StampaProva, PdfNonSostituisceUnFileEsistente)
{
    const QString pdf = cartella.filePath(QStringLiteral("c.pdf"));
    QFile f(pdf);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("mio");
    f.close();
    // The request is accepted although the name is taken; the print fails by its end, with an
    // error and the old file untouched. This differs from the files of destinations 2 and 3, which
    // a new print replaces.
    EXPECT_TRUE(stampa->LeggiPar(QStringLiteral("AttivaPdfAutom"), 12, pdf).toBool());
    stampaDoc(QStringLiteral("L"), 3);
    stampa->Termina();
    EXPECT_NE(stampa->Errore(), QString());
    EXPECT_EQ(chiamante.oiStaAtt(), 0);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("mio"));
    EXPECT_EQ(fileDi(cartella.path()), QStringList{QStringLiteral("c.pdf")});
}

TEST_F(StampaProva, PdfImpossibileNonVaSuCartaENonLasciaNulla)
{
    // One name for each way a path can be unusable: a missing folder, a Windows drive, a network
    // share, an empty name, and a folder in place of a file. Each gets a print object of its own,
    // so one refusal cannot influence the next answer.
    for (const QString &nome : {cartella.filePath(QStringLiteral("manca/x.pdf")), QStringLiteral("C:\\Pdf\\x.pdf"),
                                QStringLiteral("\\\\server\\pdf\\x.pdf"), QString(), cartella.path()}) {
        Stampa s;
        s.OpzioniSet(&opz);
        EXPECT_FALSE(s.LeggiPar(QStringLiteral("AttivaPdfAutom"), 12, nome).toBool()) << nome.toStdString();
    }
    // The print that asked for it goes nowhere, and ends.
    EXPECT_FALSE(stampa->LeggiPar(QStringLiteral("AttivaPdfAutom"), 12, QStringLiteral("C:\\x.pdf")).toBool());
    // The document is still sent after the refusal, as a caller ignoring the answer would do. The
    // print counts as interrupted, no page goes out, and Termina must still be called to release
    // the caller.
    stampaDoc(QStringLiteral("L"), 3);
    EXPECT_TRUE(stampa->Interrotta());
    stampa->Termina();
    EXPECT_EQ(stampa->PagineUscite(), 0);
    EXPECT_TRUE(stampa->Errore().contains(QStringLiteral("PDF")));
    EXPECT_EQ(chiamante.oiStaAtt(), 0);
    EXPECT_TRUE(fileDi(cartella.path()).isEmpty());
}

TEST_F(StampaProva, PdfInterrottoNonLasciaNulla)
{
    const QString pdf = cartella.filePath(QStringLiteral("x.pdf"));
    EXPECT_TRUE(stampa->LeggiPar(QStringLiteral("AttivaPdfAutom"), 12, pdf).toBool());
    stampaDoc(QStringLiteral("L"), 3);
    stampa->NuovaPagina();
    // The stop comes with a finished page and a second one open, so pages already produced must be
    // discarded too.
    stampa->Interrompi(1);
    stampa->Termina();
    EXPECT_EQ(chiamante.oiStaAtt(), 0);
    EXPECT_TRUE(fileDi(cartella.path()).isEmpty());
}

TEST_F(StampaProva, TestoFissoInWindows1252ConCrLfESaltoPagina)
{
    opz.DestinazioneSet(3);
    opz.FisFileNameSet(cartella.filePath(QStringLiteral("porta.txt")));
    opz.FisColonneSet(26);
    // With three body lines a page, the six lines sent below make exactly two pages.
    opz.FisRigheSet(5); // the header, three body lines, the footer band of one row
    opz.FisUtilCompSet(true);
    // The initial sequence is given as decimal codes: 27,64 becomes the bytes 1b 40. The final
    // one, FINE, is not numeric and goes out as its own letters.
    opz.FisCodIniCompSet(QStringLiteral("27,64"));
    opz.FisCodFinCompSet(QStringLiteral("FINE"));
    stampaDoc(QStringLiteral("M"), 6);
    stampa->Termina();
    EXPECT_EQ(stampa->Errore(), QString());
    EXPECT_EQ(chiamante.oiStaAtt(), 0);
    QFile f(opz.FisFileName());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The name takes 7 columns and the formatted price 8. The price field ends at column 24, so 24
    // - 8 - 7 = 9 spaces lie between them. Nothing pads the line up to the 26 columns set.
    const QByteArray pagina1 = "TESTA\r\n"
                               "Caff\xe8 \x80         1.234,50\r\n"
                               "Caff\xe8 \x80         1.234,50\r\n"
                               "Caff\xe8 \x80         1.234,50\r\n";
    // The initial codes come once before the first page and the final ones once after the last,
    // not around each page. Every page closes with a form feed, the last one included.
    const QByteArray atteso = QByteArray("\x1b\x40") + pagina1 + "Pag. 1\r\n\f" + pagina1 + "Pag. 2\r\n\f" +
                              QByteArray("FINE");
    EXPECT_EQ(f.readAll(), atteso);
}

TEST_F(StampaProva, FileDiRecordUnaRigaStampataPerRecord)
{
    struct Caso {
        int forma;
        QString sep, delim;
        bool numNoForm;
        QByteArray riga;
    };
    // Forms 0 and 2 give the same record, with tab, double quotes and the raw number, and form 2
    // ignores the separator and delimiter set. Form 1 uses them and writes the number as printed,
    // 1.234,50, unless NumNoForm asks for the raw 1234,5. With an empty delimiter the text stands
    // bare.
    const Caso casi[] = {
        {0, QString(), QString(), false, "\"Caff\xe8 \x80\"\t1234,5"},
        {2, QStringLiteral(";"), QStringLiteral("'"), false, "\"Caff\xe8 \x80\"\t1234,5"},
        {1, QStringLiteral(";"), QStringLiteral("'"), false, "'Caff\xe8 \x80';1.234,50"},
        {1, QStringLiteral(";"), QString(), true, "Caff\xe8 \x80;1234,5"},
    };
    int n = 0;
    for (const Caso &c : casi) {
        OpzSta o;
        o.DestinazioneSet(2);
        o.FileNameSet(cartella.filePath(QStringLiteral("record%1.txt").arg(++n)));
        o.FileFormSet(c.forma);
        o.SepCampiSet(c.sep);
        o.DelimStrSet(c.delim);
        o.NumNoFormSet(c.numNoForm);
        Stampa s;
        s.OpzioniSet(&o);
        s.UnitaFisseSet(true);
        // Both texts lie on row 1, so they become two fields of one record. Each passes its
        // printed form and its raw value, and the final true marks the second as a number, which
        // is why it gets no delimiter. Row 0 is empty and yields no record: the file starts
        // directly with this one.
        s.Testo(QRectF(0, 1, 12, 1), QStringLiteral("Caffè €"), QFont(), Qt::AlignLeft, QStringLiteral("Caffè €"));
        s.Testo(QRectF(14, 1, 10, 1), QStringLiteral("1.234,50"), QFont(), Qt::AlignRight, QStringLiteral("1234,5"), true);
        s.Termina();
        QFile f(o.FileName());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << c.forma;
        EXPECT_EQ(f.readAll(), c.riga + "\r\n") << c.forma;
    }
}

// The file the shop named for a print, records or fixed width: each print replaces the last one
// whole (the first one's longer text leaves nothing behind), and no temporary name is left.
TEST_F(StampaProva, FileNominatoSostituitoAdOgniStampa)
{
    for (const int destinazione : {2, 3}) {
        SCOPED_TRACE(destinazione);
        QTemporaryDir dir;
        const QString nome = dir.filePath(QStringLiteral("stampa.txt"));
        for (const char *testo : {"PRIMA STAMPA PIU LUNGA", "SECONDA"}) {
            SCOPED_TRACE(testo);
            // Each round uses a new bench, so the second print knows nothing of the first and
            // meets its file only on disk.
            BancoStampa b;
            b.opz.DestinazioneSet(destinazione);
            b.opz.FileNameSet(destinazione == 2 ? nome : QString());
            b.opz.FisFileNameSet(destinazione == 3 ? nome : QString());
            b.motore->CaricaTesto(QStringLiteral("[testata 0 1]\ntesto x=0 : ") + QString::fromLatin1(testo) +
                                      QStringLiteral("\n[corpo 20]\n"),
                                  QStringLiteral("M"), QStringLiteral("PROVA"));
            b.chiamante.Documento({qMakePair(20, QString())});
            b.stampa->Termina();
            EXPECT_EQ(b.stampa->Errore(), QString());
            EXPECT_EQ(b.chiamante.oiStaAtt(), 0);
            QFile f(nome);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            const QByteArray letto = f.readAll();
            EXPECT_TRUE(letto.contains(testo)) << letto.toStdString();
            // The expected value depends on the round: for the first text strcmp is not 0, so
            // PRIMA must be found; for SECONDA it is 0, so no piece of the earlier print may
            // remain.
            EXPECT_EQ(letto.contains("PRIMA"), std::strcmp(testo, "SECONDA") != 0);
            EXPECT_EQ(fileDi(dir.path()), QStringList{QStringLiteral("stampa.txt")});
        }
    }
}

// A file print (records, fixed width) and an automatic PDF with a link planted under the final
// name or under the temporary one, leading nowhere or to a file outside the folder: nothing is
// written through it. A link under the final name takes it, even for a file the shop named,
// which a print otherwise replaces: the print reports it and leaves nothing; one under the
// temporary name is passed by, and the print reaches its file.
TEST_F(StampaProva, NienteAttraversoUnCollegamento)
{
    struct Destinazione {
        int codice;
        const char *tipo, *file;
    };
    const Destinazione destinazioni[] = {{2, "M", "record.txt"}, {3, "M", "porta.txt"}, {0, "L", "vendulino.pdf"}};
    // Unlike fileDi this also lists folders, so anything a print might create beside its file is
    // seen. QDir::System is needed for links that lead nowhere, which Qt otherwise leaves out.
    const auto tutto = [](const QString &c) {
        return QDir(c).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    };
    for (const Destinazione &d : destinazioni)
        for (const bool temporaneo : {false, true})
            for (const CollegamentiProva::Tipo tipo : CollegamentiProva::Tipi) {
                SCOPED_TRACE(std::string(d.file) + (temporaneo ? ", nome temporaneo, " : ", nome finale, ") +
                             CollegamentiProva::Nome(tipo));
                QTemporaryDir dir;
                CollegamentiProva fuori;
                const QString nome = dir.filePath(QString::fromLatin1(d.file));
                // The link has to sit on the very name FileConsegna derives for this file; on
                // another name the print would never meet it and the case would prove nothing.
                const QString collegato = temporaneo ? FileConsegna::NomeTemporaneo(nome) : nome;
                ASSERT_TRUE(fuori.Pianta(collegato, tipo));
                BancoStampa b;
                // The new bench has a caller of its own, without the values set in SetUp; the
                // template's C_Nome needs them.
                b.chiamante.valori = chiamante.valori;
                b.opz.DestinazioneSet(d.codice);
                // The PDF request is answered with true even when a link already holds the final
                // name, so in that case the refusal is looked for in Errore after Termina.
                if (d.codice == 2)
                    b.opz.FileNameSet(nome);
                else if (d.codice == 3)
                    b.opz.FisFileNameSet(nome);
                else
                    ASSERT_TRUE(b.stampa->LeggiPar(QStringLiteral("AttivaPdfAutom"), 12, nome).toBool());
                b.motore->CaricaTesto(QStringLiteral("[testata 0 1]\ntesto x=0 : TESTA\n[corpo 20]\n"
                                                     "campo x=0 l=12 : C_Nome\n"),
                                      QString::fromLatin1(d.tipo), QStringLiteral("PROVA"));
                b.chiamante.Documento({qMakePair(20, QString())});
                b.stampa->Termina();
                EXPECT_EQ(b.chiamante.oiStaAtt(), 0);
                // Checked for both positions of the link: it must still be the same link, neither
                // replaced nor removed, and what lies outside the folder must be unchanged.
                EXPECT_TRUE(fuori.AncoraCollegamento(collegato, tipo));
                EXPECT_TRUE(fuori.IntattoFuori());
                if (temporaneo) {
                    EXPECT_EQ(b.stampa->Errore(), QString());
                    EXPECT_TRUE(FileConsegna::FileNormale(nome));
                    QFile f(nome);
                    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
                    EXPECT_TRUE(d.codice == 0 ? f.read(5) == "%PDF-" : f.readAll().contains("TESTA"));
                    // Exactly two entries remain, the finished file and the planted link. The list
                    // is sorted by name, so the comparison also relies on the temporary name
                    // sorting after the final one.
                    EXPECT_EQ(tutto(dir.path()), (QStringList{QFileInfo(nome).fileName(), QFileInfo(collegato).fileName()}));
                } else {
                    // The wording differs because the rule does: a PDF needs a free name, while a
                    // record or fixed-width file may replace a regular file but not something that
                    // is not one.
                    EXPECT_TRUE(b.stampa->Errore().contains(
                        d.codice == 0 ? QStringLiteral(" esiste già o non si può creare")
                                      : QStringLiteral(" non si può scrivere: il nome non è di un file")))
                        << b.stampa->Errore().toStdString();
                    EXPECT_EQ(tutto(dir.path()), QStringList{QFileInfo(nome).fileName()});
                }
            }
}

TEST_F(StampaProva, AnteprimaSenzaFinestraEUnErrore)
{
    opz.DestinazioneSet(1);
    // No window was given through FormAnteprimaSet, so the print is already interrupted while the
    // document is being sent, without waiting for clicks that could not come.
    stampaDoc(QStringLiteral("L"), 3);
    EXPECT_TRUE(stampa->Interrotta());
    stampa->Termina();
    EXPECT_TRUE(stampa->Errore().contains(QStringLiteral("anteprima")));
    EXPECT_EQ(chiamante.oiStaAtt(), 0);
}

TEST_F(StampaProva, InterrottaNonScriveNullaETermina)
{
    opz.DestinazioneSet(3);
    opz.FisFileNameSet(cartella.filePath(QStringLiteral("x.txt")));
    stampaDoc(QStringLiteral("M"), 3);
    stampa->Interrompi(1);
    bool altro = false, stop = false, terzo = false, piena = false;
    // After a stop the engine reports it through the second flag, which tells the code feeding the
    // lines to send no more.
    motore->Riga(20, altro, stop, terzo, piena);
    EXPECT_TRUE(stop);
    stampa->Termina();
    EXPECT_EQ(chiamante.oiStaAtt(), 0);
    EXPECT_FALSE(QFile::exists(opz.FisFileName()));
}

TEST_F(StampaProva, ParametriEFontConservati)
{
    stampa->ScriviPar(QStringLiteral("UltRigaGrigia"), 12, true);
    stampa->ScriviPar(QStringLiteral("AttendiPdfNoStampa"), 12, -1);
    stampa->ScriviPar(QStringLiteral("PdfAutomImpPar"), 12, QVariantList{QStringLiteral("a.ini"), 1});
    EXPECT_EQ(stampa->LeggiPar(QStringLiteral("ultrigagrigia")).toBool(), true);
    EXPECT_EQ(stampa->LeggiPar(QStringLiteral("AttendiPdfNoStampa")).toInt(), -1);
    EXPECT_EQ(stampa->LeggiPar(QStringLiteral("PdfAutomImpPar")).toList().size(), 2);
    // The number given with each option is kept as its type and can be read back with TipoOpz,
    // whatever the case of the name. With type 8 the number 12 reads back as the text 12. An
    // option never written has type 0.
    opz.ScriviOpz(QStringLiteral("NumCassetto"), 2, QStringLiteral("3"));
    opz.ScriviOpz(QStringLiteral("Nome"), 8, 12);
    EXPECT_EQ(opz.TipoOpz(QStringLiteral("numcassetto")), 2);
    EXPECT_EQ(opz.LeggiOpz(QStringLiteral("NumCassetto")).toInt(), 3);
    EXPECT_EQ(opz.LeggiOpz(QStringLiteral("Nome")), QVariant(QStringLiteral("12")));
    EXPECT_EQ(opz.TipoOpz(QStringLiteral("Mai")), 0);
}

// A preview window of the test: "Avanti" asks for the next page, "Esci" leaves; Continua waits
// in a nested event loop until one of them is clicked.
class FinestraAnteprima : public QWidget, public InterfacciaAnteprima {
public:
    FinestraAnteprima()
    {
        auto *l = new QVBoxLayout(this);
        avanti = new QPushButton(QStringLiteral("Avanti"), this);
        esci = new QPushButton(QStringLiteral("&Esci"), this);
        labMsg = new QLabel(this);
        picSec = new QLabel(this);
        for (QWidget *w : {static_cast<QWidget *>(avanti), static_cast<QWidget *>(esci),
                           static_cast<QWidget *>(labMsg), static_cast<QWidget *>(picSec)})
            l->addWidget(w);
        // click() does nothing on a disabled button, so clicks count only after AbilitaComandi.
        // Both handlers use mS unchecked, and it is null until ogStampaSet binds a print.
        avanti->setEnabled(false);
        esci->setEnabled(false);
        QObject::connect(avanti, &QPushButton::clicked, this, [this] {
            // Once the print is over there is no further page to ask for, so the click is ignored.
            if (labMsg->text().compare(u"Stampa Terminata", Qt::CaseInsensitive) == 0)
                return;
            mS->PaginaRichiestaSet(mS->PaginaCorrente() + 1);
            mContinua = true;
            mAttesa.quit();
        });
        QObject::connect(esci, &QPushButton::clicked, this, [this] {
            mS->FineVistaSet(true);
            // Remembered so that an Esci clicked outside a wait is not lost: quit() has no effect
            // on a loop that is not running, and the next Continua then returns without waiting.
            mEsci = true;
            mS->Interrompi(2);
            mAttesa.quit();
            // While the print still runs the window stays open, because the print object goes on
            // using it. Only an Esci after Termina has set oiStaAtt to 0 closes it, and without a
            // caller it never closes.
            if (chiamante && chiamante->property("oiStaAtt").toInt() == 0)
                close();
        });
    }
    void Mostra() override { show(); }
    void ogStampaSet(Stampa *s) override
    {
        // Binding also resets the page state: nothing in memory yet, and page 1 both current and
        // requested. "Avanti" then counts from there, asking for page 2 first.
        mS = s;
        s->PagineMemoriaSet(0);
        s->PaginaCorrenteSet(1);
        s->PaginaRichiestaSet(1);
    }
    Stampa *ogStampa() const override { return mS; }
    void DisegnaPagina(const QImage &img) override
    {
        picSec->setPixmap(QPixmap::fromImage(img));
        pagine << img;
    }
    void AbilitaComandi() override
    {
        avanti->setEnabled(true);
        esci->setEnabled(true);
    }
    void SistImgFrecce() override {}
    void ScriviMessaggio(const QString &t) override { labMsg->setText(t); }
    // Each wait gets the next click of the list, queued as the user would give it.
    void Continua() override
    {
        mContinua = false;
        // The click must be queued, not made here: a direct one would call quit() before exec()
        // starts, and the wait would then never end. For the same reason clic needs one entry for
        // each wait; with an empty list nothing in the test ends the loop.
        if (!clic.isEmpty())
            QMetaObject::invokeMethod(clic.takeFirst(), &QPushButton::click, Qt::QueuedConnection);
        if (!mEsci)
            mAttesa.exec();
        mEsci = false;
    }

    QPushButton *avanti, *esci;
    QLabel *labMsg, *picSec;
    QList<QImage> pagine;
    QObject *chiamante = nullptr;
    QList<QPushButton *> clic;

private:
    Stampa *mS = nullptr;
    QEventLoop mAttesa;
    bool mContinua = false, mEsci = false;
};

TEST_F(StampaProva, AnteprimaPaginaPerPaginaFinoAEsci)
{
    FinestraAnteprima f;
    f.chiamante = &chiamante;
    opz.DestinazioneSet(1);
    opz.MemVidSet(1);
    stampa->FormAnteprimaSet(&f);
    // The path is read now because it is checked again after the print object has been destroyed.
    const QString privata = stampa->CartellaLavoro();
    ASSERT_TRUE(QDir(privata).exists());
    // Four body lines a page on the lowest 25 mm of the sheet: 14 lines, four pages.
    stampa->MargineAltSet(262);
    // Page 1: next; page 2: next; page 3: Esci. Page 4 is never shown.
    f.clic = {f.avanti, f.avanti, f.esci};
    // The call returns only after all three clicks, since each wait runs inside it. 14 lines at
    // four a page would fill 4 + 4 + 4 + 2, but Esci on page 3 stops the print before the fourth
    // is drawn.
    stampaDoc(QStringLiteral("L"), 14);
    EXPECT_TRUE(stampa->VistaFinita());
    EXPECT_EQ(f.pagine.size(), 3);
    EXPECT_EQ(stampa->UltimaPagina(), 3);
    EXPECT_EQ(stampa->StatoMemoria(), -1);
    EXPECT_TRUE(f.isVisible()); // the print still runs: Esci does not close it
    stampa->Termina();
    EXPECT_EQ(chiamante.oiStaAtt(), 0);
    // The same button now closes the window, as oiStaAtt is 0. It has to be clicked before
    // stampa.reset(), because its handler still calls the print object.
    f.esci->click();
    EXPECT_FALSE(f.isVisible());
    stampa.reset();
    EXPECT_FALSE(QDir(privata).exists()); // page files go with the print object
}

TEST_F(StampaProva, AnteprimaUltimaPaginaStampaTerminata)
{
    FinestraAnteprima f;
    f.chiamante = &chiamante;
    opz.DestinazioneSet(1);
    stampa->FormAnteprimaSet(&f);
    stampa->MargineAltSet(262);
    // Six lines make pages of 4 and 2, and the only click leads from the first to the second. The
    // last page must not wait for another, or the test would hang.
    f.clic = {f.avanti};
    stampaDoc(QStringLiteral("L"), 6);
    stampa->Termina();
    EXPECT_EQ(f.pagine.size(), 2);
    EXPECT_EQ(f.labMsg->text(), QStringLiteral("Stampa Terminata"));
    EXPECT_EQ(chiamante.oiStaAtt(), 0);
    EXPECT_TRUE(f.esci->isEnabled());
}

// The printing-in-progress window: bound and shown while the print runs, told each page, hidden
// at the end; its stop button stops the print.
class InCorsoProva : public InterfacciaInCorso {
public:
    void ogStampaSet(Stampa *s) override { mS = s; }
    Stampa *ogStampa() const override { return mS; }
    void Mostra() override { visibile = true; }
    void Nascondi() override { visibile = false; }
    void PaginaSet(int p) override
    {
        // The page is noted before the stop, so the list includes the page on which the print was
        // stopped. Interrompi is called from inside the print's own notification, as a click
        // during the print would do.
        pagine << p;
        if (fermaAlla == p)
            mS->Interrompi(1); // the stop button
    }
    bool ChiediEmailLogPwd() override { return false; }
    bool visibile = false;
    QList<int> pagine;
    // Pages are counted from 1, so 0 never stops the print.
    int fermaAlla = 0;

private:
    Stampa *mS = nullptr;
};

TEST_F(StampaProva, FinestraInCorsoSeguePagineEFerma)
{
    InCorsoProva inCorso;
    opz.DestinazioneSet(3);
    opz.FisFileNameSet(cartella.filePath(QStringLiteral("x.txt")));
    opz.FisRigheSet(5);
    stampa->FormInCorsoSet(&inCorso);
    stampaDoc(QStringLiteral("M"), 1);
    EXPECT_TRUE(inCorso.visibile);
    EXPECT_EQ(inCorso.ogStampa(), stampa.get());
    stampa->NuovaPagina();
    stampa->Termina();
    EXPECT_FALSE(inCorso.visibile);
    EXPECT_EQ(inCorso.pagine, (QList<int>{1, 2}));

    // Stopped at its second page: the body lines stop coming, nothing is written.
    OpzSta o;
    o.DestinazioneSet(3);
    o.FisFileNameSet(cartella.filePath(QStringLiteral("y.txt")));
    o.FisRigheSet(5);
    InCorsoProva ferma;
    ferma.fermaAlla = 2;
    Stampa s;
    s.OpzioniSet(&o);
    s.ChiamanteSet(&chiamante);
    s.FormInCorsoSet(&ferma);
    // The engine is moved to the second print, as the first has ended. The caller's mark is then
    // set to 1 again; left at 0 by the first Termina, it would make the last check on it pass
    // without proving anything.
    motore->StampaSet(&s);
    chiamante.setProperty("oiStaAtt", 1);
    // 30 lines at three a page would take ten pages. Only pages 1 and 2 are announced, so the stop
    // ended the flow of lines.
    stampaDoc(QStringLiteral("M"), 30);
    EXPECT_TRUE(s.Interrotta());
    EXPECT_EQ(ferma.pagine, (QList<int>{1, 2}));
    s.Termina();
    EXPECT_EQ(chiamante.oiStaAtt(), 0);
    EXPECT_FALSE(QFile::exists(o.FisFileName()));
}

TEST_F(StampaProva, GliEncoderDisegnanoSullaPagina)
{
    // The barcode encoders see the print object only as InterfacciaStampa.
    InterfacciaStampa *i = stampa.get();
    i->Linea(10, 10, 12, 30, 0, QStringLiteral("BF"));
    i->Linea(14, 10, 15, 30, 0, QStringLiteral("bf"));
    // Immagine draws the page it is handed, not the one the print is building. The page's single
    // default element leaves no mark, so the pixel at the centre stays white.
    PaginaStampa p;
    p.elementi.push_back({});
    const QImage img = stampa->Immagine(p, 96); // an empty page is white
    EXPECT_EQ(qGray(img.pixel(img.width() / 2, img.height() / 2)), 255);
    opz.DestinazioneSet(0);
    const QString pdf = cartella.filePath(QStringLiteral("barre.pdf"));
    Stampa s;
    s.OpzioniSet(&opz);
    ASSERT_TRUE(s.LeggiPar(QStringLiteral("AttivaPdfAutom"), 12, pdf).toBool());
    // A line drawn through the interface alone, with no template or text, is enough for the page
    // to count and the PDF to be written.
    static_cast<InterfacciaStampa &>(s).Linea(10, 10, 12, 30, 0, QStringLiteral("BF"));
    s.Termina();
    EXPECT_EQ(s.PagineUscite(), 1);
    EXPECT_TRUE(QFile::exists(pdf));
}

TEST_F(StampaProva, ParametriDelMotore)
{
    // A number and a text are mixed on purpose: the list reads back with both as text, under a
    // name written in another case.
    motore->ScriviPar(QStringLiteral("SotAgg"), 12, QVariantList{30, QStringLiteral("31")});
    EXPECT_EQ(motore->LeggiPar(QStringLiteral("sotagg")).toStringList(),
              (QStringList{QStringLiteral("30"), QStringLiteral("31")}));
    motore->ScriviPar(QStringLiteral("RigheAlto"), 12, 3);
    EXPECT_EQ(motore->LeggiPar(QStringLiteral("RigheAlto")).toInt(), 3);
    motore->DriveDb(QStringLiteral("/dati"));
    EXPECT_EQ(motore->DriveDbAttuale(), QStringLiteral("/dati"));
    EXPECT_EQ(motore->VarUtente().Elemento(QStringLiteral("NumDoc")).toInt(), 1);
}

// Word wrapping measures every longer piece of a line, with every font a template names: the
// measures kept stay within their bound however much is measured, and still answer right.
TEST_F(StampaProva, MisureTenuteEntroIlLoroLimite)
{
    QFont primo(QStringLiteral("DejaVu Sans"));
    primo.setPointSizeF(6);
    const QString prova = QStringLiteral("Maglia lana");
    const double larga = stampa->LarghezzaTesto(prova, primo);
    const QString riga = QStringLiteral("parola ").repeated(300);
    qsizetype massimo = 0;
    int fontMassimi = 0;
    // Four fonts more than the bound, in sizes 6, 6.5, 7 and so on, so measures of earlier fonts
    // have to be dropped along the way.
    for (int i = 0; i < Stampa::FontMisurati + 4; ++i) {
        QFont f(primo);
        f.setPointSizeF(6 + i * 0.5);
        // Lengths 1 to 200 one by one, then 500, 800 and on to 2000: 206 pieces and 27600
        // characters for each font, without measuring all 2100 lengths.
        for (qsizetype n = 1; n <= riga.size(); n += n < 200 ? 1 : 300)
            stampa->LarghezzaTesto(riga.left(n), f);
        // The peak is kept after each font, because the amount held can fall again when measures
        // are dropped and the final figure alone could hide an excess.
        massimo = std::max(massimo, stampa->CaratteriTenuti());
        fontMassimi = std::max(fontMassimi, stampa->FontTenuti());
    }
    EXPECT_LE(massimo, Stampa::CaratteriMisurati);
    EXPECT_GT(massimo, Stampa::CaratteriMisurati / 2); // the measures are kept, up to the bound
    EXPECT_EQ(fontMassimi, Stampa::FontMisurati);
    // The first font was followed by more fonts than can be held. Its width must be identical
    // whether it is still kept or measured again.
    EXPECT_DOUBLE_EQ(stampa->LarghezzaTesto(prova, primo), larga);
    EXPECT_GT(stampa->LarghezzaTesto(riga, primo), stampa->LarghezzaTesto(riga.left(riga.size() / 2), primo));
}

TEST_F(StampaProva, MisureDiOgniFontAncheAlternandoli)
{
    // The measures are kept by font: asking with another font and back gives each its own.
    QFont piccolo(QStringLiteral("DejaVu Sans")), grande(piccolo), grassetto(piccolo);
    piccolo.setPointSizeF(8);
    grande.setPointSizeF(16);
    grassetto.setPointSizeF(8);
    grassetto.setBold(true);
    const QString t = QStringLiteral("Maglia lana");
    const double l = stampa->LarghezzaTesto(t, piccolo), h = stampa->AltezzaRiga(piccolo);
    ASSERT_GT(l, 0);
    ASSERT_GT(h, 0);
    // The second round repeats the questions when answers may already be kept, so a measure stored
    // under the wrong font would show. Double the size is allowed a tolerance, as glyph widths
    // need not scale exactly, while the same font must repeat its value exactly.
    for (int giro = 0; giro < 2; ++giro) {
        EXPECT_NEAR(stampa->LarghezzaTesto(t, grande), 2 * l, 0.1 * l) << giro;
        EXPECT_NEAR(stampa->AltezzaRiga(grande), 2 * h, 0.1 * h) << giro;
        EXPECT_GT(stampa->LarghezzaTesto(t, grassetto), l) << giro;
        EXPECT_DOUBLE_EQ(stampa->LarghezzaTesto(t, piccolo), l) << giro;
        EXPECT_DOUBLE_EQ(stampa->AltezzaRiga(piccolo), h) << giro;
        EXPECT_LT(stampa->LarghezzaTesto(t.left(3), piccolo), l) << giro;
    }
    // In fixed units the font no longer matters: the width is the number of characters, 11 here,
    // and a row is 1 high. The switch comes after real measures of the same text and font, which
    // must not be returned any more.
    stampa->UnitaFisseSet(true);
    EXPECT_EQ(stampa->LarghezzaTesto(t, grande), t.size());
    EXPECT_EQ(stampa->AltezzaRiga(grande), 1);
}

} // namespace

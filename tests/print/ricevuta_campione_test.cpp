// A whole receipt (customer, three VAT rates, gifts with and without VAT, a sized article, notes,
// two pages) printed with the demo's templates: VEND01 to PDF, its pages turned into pictures
// by pdftoppm and held against the stored ones; VEND01T to fixed-width text, byte for byte.
// VENDULINI_RISCRIVI_CAMPIONI=1 writes the stored files again from this run (look at them).
#include "AmbienteRicevuta.h"

#include "common/Globali.h"
#include "platform/testo/Decimale.h"
#include "pricing/QorendaUtil.h"
#include "print/setup/NomePdf.h"
#include "support/CupsProva.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <cmath>
#include <cstdlib>

namespace {

QString CartellaCampioni() { return TestSupport::sourceDir() + QStringLiteral("/tests/print/campioni"); }

bool Riscrivi() { return qEnvironmentVariableIntValue("VENDULINI_RISCRIVI_CAMPIONI") == 1; }

RigaProva Riga(const char *articolo, double qta, double prezzo, const char *iva = "22")
{
    return ArticoloProva(QString::fromUtf8(articolo), qta, prezzo, QString::fromUtf8(iva));
}

QList<RigaProva> Campione()
{
    QList<RigaProva> righe;
    RigaProva maglia = Riga("ABB0001", 0, 12.9);
    maglia.livelli = {{QStringLiteral("S"), QStringLiteral("BLU"), 1, 12.9},
                      {QStringLiteral("M"), QStringLiteral("BLU"), 2, 25.8},
                      {QStringLiteral("L"), QStringLiteral("ROS"), 1, 12.9}};
    maglia.qta = 4;
    maglia.totale = 51.6;
    maglia.notaSopra = QStringLiteral("Taglie da confermare entro sabato");
    maglia.notaSopraStamp = QStringLiteral("S");
    maglia.desLunga = QStringLiteral("2");
    righe << maglia;
    RigaProva calzini = Riga("ACC0001", 2, 8.9);
    calzini.sconto = QStringLiteral("10");
    calzini.prezzoScontato = 8.01;
    calzini.totale = 16.02;
    calzini.notaSotto = QStringLiteral("Confezione regalo");
    calzini.notaSottoStamp = QStringLiteral("A");
    righe << calzini;
    righe << Riga("ALI0001", 3, 4.4, "10") << Riga("LIB0001", 1, 18.9, "4");
    RigaProva omaggioIva = Riga("ALI0002", 1, 9.9, "10");
    omaggioIva.omaggio = QStringLiteral("I");
    RigaProva omaggio = Riga("ACC0002", 1, 15.9);
    omaggio.omaggio = QStringLiteral("S");
    righe << omaggioIva << omaggio;
    RigaProva descrizione;
    descrizione.tipo = QStringLiteral("D");
    descrizione.articolo = QString();
    descrizione.iva = QString();
    descrizione.notaSopra = QStringLiteral("Articoli per la casa");
    descrizione.notaSopraStamp = QStringLiteral("A");
    righe << descrizione;
    for (int i = 1; i <= 46; ++i)
        righe << Riga(QStringLiteral("CAS%1").arg(i, 4, 10, QLatin1Char('0')).toUtf8().constData(), 1 + i % 3,
                      2.5 + i);
    return righe;
}

class RicevutaCampione : public AmbienteRicevuta {
protected:
    void SetUp() override
    {
        AmbienteRicevuta::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Righe(Campione());
        lavoro->osClie = QStringLiteral("12-01-000002");
        NomePdf::OrologioSet([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7)); });
    }
    void TearDown() override
    {
        NomePdf::OrologioSet(nullptr);
        AmbienteRicevuta::TearDown();
    }
};

// Share of pixels that differ by more than the tolerance in any channel.
double Differenza(const QImage &a, const QImage &b, int tolleranza)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    long diversi = 0;
    for (int r = 0; r < x.height(); ++r) {
        const QRgb *p = reinterpret_cast<const QRgb *>(x.constScanLine(r));
        const QRgb *q = reinterpret_cast<const QRgb *>(y.constScanLine(r));
        for (int c = 0; c < x.width(); ++c)
            if (std::abs(qRed(p[c]) - qRed(q[c])) > tolleranza || std::abs(qGreen(p[c]) - qGreen(q[c])) > tolleranza ||
                std::abs(qBlue(p[c]) - qBlue(q[c])) > tolleranza)
                ++diversi;
    }
    return double(diversi) / (double(x.width()) * x.height());
}

TEST_P(RicevutaCampione, Vend01ToPdfMatchesTheStoredPages)
{
    ModelloDemo(QStringLiteral("L"), QStringLiteral("VEND01"));
    opz.DestinazioneSet(0);
    lavoro->obPdfAutom = true;
    lavoro->osPdfNomeIni = QStringLiteral("Vend");
    ASSERT_TRUE(QDir().mkpath(cartella.filePath(QStringLiteral("pdf"))));
    const QStringList messaggi = Avvia();
    EXPECT_TRUE(messaggi.isEmpty()) << messaggi.join(u'\n').toStdString();
    const QString pdf = cartella.filePath(QStringLiteral("pdf/Vend202403051407.pdf"));
    ASSERT_TRUE(QFile::exists(pdf));

    const QString prefisso = cartella.filePath(QStringLiteral("pagina"));
    QProcess p;
    p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-png"), pdf, prefisso});
    ASSERT_TRUE(p.waitForFinished(60000)) << "pdftoppm";
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    const QStringList pagine = QDir(cartella.path()).entryList({QStringLiteral("pagina-*.png")}, QDir::Files, QDir::Name);
    ASSERT_EQ(pagine.size(), 2);
    for (int i = 0; i < pagine.size(); ++i) {
        SCOPED_TRACE(pagine[i].toStdString());
        const QImage ora(cartella.filePath(pagine[i]));
        ASSERT_FALSE(ora.isNull());
        const QString campione = CartellaCampioni() + QStringLiteral("/vend01-%1.png").arg(i + 1);
        if (Riscrivi()) {
            QDir().mkpath(CartellaCampioni());
            ASSERT_TRUE(ora.save(campione));
            continue;
        }
        const QImage atteso(campione);
        ASSERT_FALSE(atteso.isNull()) << campione.toStdString();
        ASSERT_EQ(ora.size(), atteso.size());
        EXPECT_LE(Differenza(ora, atteso, 48), 0.002);
    }
}

TEST_P(RicevutaCampione, Vend01TToTextByteForByte)
{
    ModelloDemo(QStringLiteral("M"), QStringLiteral("VEND01T"));
    opz.FisRigheSet(44);
    const QStringList messaggi = Avvia();
    EXPECT_TRUE(messaggi.isEmpty()) << messaggi.join(u'\n').toStdString();
    QFile f(fileUscita);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray ora = f.readAll();
    EXPECT_EQ(ora.count('\f'), 2);
    const QString campione = CartellaCampioni() + QStringLiteral("/vend01t.txt");
    if (Riscrivi()) {
        QDir().mkpath(CartellaCampioni());
        QFile s(campione);
        ASSERT_TRUE(s.open(QIODevice::WriteOnly | QIODevice::Truncate));
        s.write(ora);
        return;
    }
    QFile s(campione);
    ASSERT_TRUE(s.open(QIODevice::ReadOnly)) << campione.toStdString();
    EXPECT_EQ(ora, s.readAll());
}

// The demo's A4 receipt (VEND01) to PDF, read back as text: every VAT class printed, the
// exempt one too, and the figures on paper add up: VAT lines to the totals, taxable + VAT +
// exempt to the receipt's total, that total less the allowance to the amount to pay; the
// total in Lire stands under the total it converts.
class RicevutaDemoInPdf : public AmbienteRicevuta {
protected:
    // The PDF's text, a line each, blanks between the columns kept: the automatic PDF, or with
    // a scheduler given, the document its printer "Banco" received.
    QStringList Testo(CupsProva *carta = nullptr)
    {
        ModelloDemo(QStringLiteral("L"), QStringLiteral("VEND01"));
        opz.DestinazioneSet(0);
        QString pdf = cartella.filePath(QStringLiteral("pdf/Vend202403051407.pdf"));
        if (carta) {
            opz.NomeStampanteSet(QStringLiteral("Banco"));
            lavoro->obPdfAutom = false;
            const QList<int> prima = carta->Lavori();
            const QStringList messaggi = Avvia();
            EXPECT_TRUE(messaggi.isEmpty()) << messaggi.join(u'\n').toStdString();
            EXPECT_TRUE(carta->AttendiLavori());
            const QList<int> dopo = carta->Lavori();
            if (dopo.size() != prima.size() + 1) {
                ADD_FAILURE() << "no job reached the printer";
                return {};
            }
            pdf = cartella.filePath(QStringLiteral("carta.pdf"));
            QFile f(pdf);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(carta->Dati(dopo.last()));
        } else {
            lavoro->obPdfAutom = true;
            lavoro->osPdfNomeIni = QStringLiteral("Vend");
            EXPECT_TRUE(QDir().mkpath(cartella.filePath(QStringLiteral("pdf"))));
            NomePdf::OrologioSet([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7)); });
            const QStringList messaggi = Avvia();
            NomePdf::OrologioSet(nullptr);
            EXPECT_TRUE(messaggi.isEmpty()) << messaggi.join(u'\n').toStdString();
        }
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            ADD_FAILURE() << "pdftotext";
            return {};
        }
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        QStringList righe;
        for (const QString &r : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n'))
            if (!r.trimmed().isEmpty())
                righe << r.simplified();
        return righe;
    }
    // The demo's fixed-width receipt (VEND01T), its pages' lines as Testo gives them.
    QStringList Carta()
    {
        ModelloDemo(QStringLiteral("M"), QStringLiteral("VEND01T"));
        opz.DestinazioneSet(3);
        lavoro->obPdfAutom = false;
        const QStringList messaggi = Avvia();
        EXPECT_TRUE(messaggi.isEmpty()) << messaggi.join(u'\n').toStdString();
        QStringList righe;
        for (const QString &pagina : Pagine())
            for (const QString &r : pagina.split(u'\n'))
                if (!r.trimmed().isEmpty())
                    righe << r.simplified();
        return righe;
    }
    // A receipt at three quantity decimals whose quantities and amounts are wider than their
    // columns: printed whole.
    void NumeriInteri(CupsProva *carta);
    // The amount right after the label on its line (the VAT table may share the line); NaN
    // when no line has it.
    static double Importo(const QStringList &righe, const QString &etichetta, int *riga = nullptr)
    {
        const QRegularExpression re(QRegularExpression::escape(etichetta) + QStringLiteral(R"( (-?[\d.]+(,\d+)?)(\s|$))"));
        for (int i = 0; i < righe.size(); ++i) {
            const QRegularExpressionMatch m = re.match(righe[i]);
            if (!m.hasMatch())
                continue;
            if (riga)
                *riga = i;
            return m.captured(1).remove(u'.').replace(u',', u'.').toDouble();
        }
        return std::nan("");
    }
};

TEST_P(RicevutaDemoInPdf, FourVatClassesAddUp)
{
    Righe({ArticoloProva(QStringLiteral("ACC0001"), 2, 8.9), ArticoloProva(QStringLiteral("CAS0001"), 1, 24.4),
           ArticoloProva(QStringLiteral("ALI0001"), 3, 4.4, QStringLiteral("10")),
           ArticoloProva(QStringLiteral("LIB0001"), 1, 18.9, QStringLiteral("4")),
           ArticoloProva(QStringLiteral("BUO0001"), 1, 10, QStringLiteral("ES"))});
    lavoro->osMoneta = QStringLiteral("Euro");
    const QStringList righe = Testo();
    ASSERT_FALSE(righe.isEmpty());
    const auto testo = righe.join(u'\n').toStdString();
    // The VAT lines, each "class taxable tax" at the start of a line of the footer.
    double imponibili = 0, imposte = 0, esente = std::nan("");
    int classi = 0;
    for (const QString &r : righe) {
        static const QRegularExpression iva(QStringLiteral(R"(^(22|10|4|Esente\S*) ([\d.,]+) ([\d.,]+)\b)"));
        const QRegularExpressionMatch m = iva.match(r);
        if (!m.hasMatch())
            continue;
        ++classi;
        const auto numero = [](QString n) { return n.remove(u'.').replace(u',', u'.').toDouble(); };
        if (m.captured(1).startsWith(QStringLiteral("Esente"))) {
            esente = numero(m.captured(2));
            EXPECT_DOUBLE_EQ(numero(m.captured(3)), 0) << testo;
        } else {
            imponibili += numero(m.captured(2));
            imposte += numero(m.captured(3));
        }
    }
    EXPECT_EQ(classi, 4) << testo;
    EXPECT_DOUBLE_EQ(esente, 10) << testo;
    const double imponibile = Importo(righe, QStringLiteral("Totale imponibile"));
    const double iva = Importo(righe, QStringLiteral("Totale IVA"));
    const double totEsente = Importo(righe, QStringLiteral("Totale esente"));
    const double totale = Importo(righe, QStringLiteral("Totale vendulino"));
    const double pagare = Importo(righe, QStringLiteral("Totale da pagare"));
    EXPECT_NEAR(imponibile, imponibili, 0.001) << testo;
    EXPECT_NEAR(iva, imposte, 0.001) << testo;
    EXPECT_DOUBLE_EQ(totEsente, 10) << testo;
    EXPECT_NEAR(imponibile + iva + totEsente, totale, 0.001) << testo;
    EXPECT_DOUBLE_EQ(totale, 84.3) << testo;
    EXPECT_DOUBLE_EQ(pagare, 84.3) << testo;
}

TEST_P(RicevutaDemoInPdf, TheLireStandByTheTotalTheyConvert)
{
    Righe({ArticoloProva(QStringLiteral("ACC0001"), 1, 8.9), ArticoloProva(QStringLiteral("ALI0001"), 1, 9, QStringLiteral("10"))});
    lavoro->osMoneta = QStringLiteral("Euro");
    lavoro->odAbbuono = 2;
    const QStringList righe = Testo();
    const auto testo = righe.join(u'\n').toStdString();
    int rigaTotale = -1, rigaLire = -1, rigaPagare = -1;
    EXPECT_DOUBLE_EQ(Importo(righe, QStringLiteral("Totale vendulino"), &rigaTotale), 17.9) << testo;
    EXPECT_DOUBLE_EQ(Importo(righe, QStringLiteral("Totale vendulino Pari Lire:"), &rigaLire), 34659) << testo;
    EXPECT_DOUBLE_EQ(Importo(righe, QStringLiteral("Omaggi, abbuoni, acconti")), -2) << testo;
    EXPECT_DOUBLE_EQ(Importo(righe, QStringLiteral("Totale da pagare"), &rigaPagare), 15.9) << testo;
    EXPECT_EQ(rigaLire, rigaTotale + 1) << testo;
    EXPECT_GT(rigaPagare, rigaLire) << testo;
}

// The article lines of the PDF's text: code, description, quantity, price, the discount and the
// net price when there is a discount, amount.
struct RigaStampata {
    QString codice, qta, prezzo, sconto, netto, importo;
};

QList<RigaStampata> RigheArticolo(const QStringList &righe)
{
    static const QRegularExpression re(QStringLiteral(R"(^([A-Z]{3}\d{4}) .* (\d[\d.]*(?:,\d+)?) (\d[\d.]*,\d\d))"
                                                      R"((?: ([\d+-]+)% (\d[\d.]*,\d\d))? (\d[\d.]*,\d\d)$)"));
    QList<RigaStampata> out;
    for (const QString &r : righe) {
        const QRegularExpressionMatch m = re.match(r);
        if (m.hasMatch())
            out.append({m.captured(1), m.captured(2), m.captured(3), m.captured(4), m.captured(5), m.captured(6)});
    }
    return out;
}

Decimale NumeroStampato(QString t)
{
    return Decimale::DaTestoC(t.remove(u'.').replace(u',', u'.').toStdString()).value_or(Decimale(-1));
}

// A printed line adds up: the price less its discount, to the cent, is the net price printed,
// and the quantity times the net price (the price without a discount), to the cent, is the
// amount printed.
void Torna(const RigaStampata &r)
{
    SCOPED_TRACE((r.codice + u' ' + r.qta + u' ' + r.prezzo + u' ' + r.sconto + u' ' + r.netto + u' ' + r.importo)
                     .toStdString());
    Decimale netto = NumeroStampato(r.prezzo);
    if (!r.sconto.isEmpty()) {
        bool errore = false;
        const double sconto = QorendaUtil::CalcScontoComp(r.sconto, &errore, 0, -999);
        ASSERT_FALSE(errore);
        const Decimale prezzo = NumeroStampato(r.prezzo);
        EXPECT_EQ((prezzo - (prezzo * Decimale(sconto)).Diviso(Decimale(100), -12)).Arrotondato(-2).TestoC(),
                  NumeroStampato(r.netto).TestoC());
        netto = NumeroStampato(r.netto);
    }
    EXPECT_EQ((NumeroStampato(r.qta) * netto).Arrotondato(-2).TestoC(), NumeroStampato(r.importo).TestoC());
}

// At three quantity decimals the quantities print whole, and so do the wide amounts beside them:
// in the PDF the program writes, and on the paper a printer receives.
TEST_P(RicevutaDemoInPdf, NumbersPrintWholeAtThreeDecimals) { NumeriInteri(nullptr); }

TEST_P(RicevutaDemoInPdf, NumbersPrintWholeOnPaper)
{
    CupsProva cups;
    if (!cups.Disponibile())
        GTEST_SKIP() << cups.Errore().toStdString();
    ASSERT_FALSE(cups.AggiungiCoda(QStringLiteral("Banco")).isEmpty()) << cups.Errore().toStdString();
    NumeriInteri(&cups);
}

void RicevutaDemoInPdf::NumeriInteri(CupsProva *carta)
{
    const short decPrima = giNumDecVet[0];
    giNumDecVet[0] = 3;
    RigaProva grande = ArticoloProva(QStringLiteral("CAS0002"), 1234.567, 29.9);
    grande.totale = 36913.55;
    RigaProva altra = ArticoloProva(QStringLiteral("ALI0001"), 3250.692, 4.4, QStringLiteral("10"));
    altra.totale = 14303.04;
    RigaProva enorme = ArticoloProva(QStringLiteral("LIB0001"), 9999999.999, 18.9, QStringLiteral("4"));
    enorme.totale = 188999999.98;
    Righe({grande, altra, enorme});
    const QStringList righe = Testo(carta);
    giNumDecVet[0] = decPrima;
    const auto testo = righe.join(u'\n').toStdString();
    const QList<RigaStampata> articoli = RigheArticolo(righe);
    ASSERT_EQ(articoli.size(), 3) << testo;
    const char *attese[][3] = {{"1.234,567", "29,90", "36.913,55"},
                               {"3.250,692", "4,40", "14.303,04"},
                               {"9.999.999,999", "18,90", "188.999.999,98"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(articoli[i].qta, QLatin1String(attese[i][0])) << testo;
        EXPECT_EQ(articoli[i].prezzo, QLatin1String(attese[i][1])) << testo;
        EXPECT_EQ(articoli[i].importo, QLatin1String(attese[i][2])) << testo;
        Torna(articoli[i]);
    }
}

// Lines with a discount (a quantity discount, a customer's compound one) print it and the net
// price the amount comes from beside the price, so that every line adds up on paper; lines
// without one print neither.
TEST_P(RicevutaDemoInPdf, EveryLineAddsUp)
{
    // The amounts as the lines window works them out: the discounted unit price to the
    // currency's decimals, times the quantity.
    RigaProva quantita = ArticoloProva(QStringLiteral("CAS0001"), 1500, 19.9);
    quantita.sconto = QStringLiteral("5");
    quantita.prezzoScontato = 18.91;
    quantita.totale = 28365;
    RigaProva elettrico = ArticoloProva(QStringLiteral("CAS0003"), 2, 27.9);
    elettrico.sconto = QStringLiteral("10");
    elettrico.prezzoScontato = 25.11;
    elettrico.totale = 50.22;
    RigaProva composto = ArticoloProva(QStringLiteral("ALI0001"), 3, 4.35, QStringLiteral("10"));
    composto.sconto = QStringLiteral("10+5");
    composto.prezzoScontato = 3.72;
    composto.totale = 11.16;
    Righe({quantita, elettrico, composto, ArticoloProva(QStringLiteral("LIB0001"), 2, 18.9, QStringLiteral("4"))});
    const QStringList righe = Testo();
    const auto testo = righe.join(u'\n').toStdString();
    const QList<RigaStampata> articoli = RigheArticolo(righe);
    ASSERT_EQ(articoli.size(), 4) << testo;
    const char *sconti[] = {"5", "10", "10+5", ""};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(articoli[i].sconto, QLatin1String(sconti[i])) << testo;
        Torna(articoli[i]);
    }
    EXPECT_EQ(articoli[0].qta, QStringLiteral("1.500")) << testo;
    EXPECT_EQ(articoli[0].netto, QStringLiteral("18,91")) << testo;
    EXPECT_EQ(articoli[0].importo, QStringLiteral("28.365,00")) << testo;
}

// Grouping equal articles merges only rows that print alike and still add up: one article sold
// at two prices and at two discounts prints a line for each, every line is quantity × net price
// = amount, and the lines add up to the total; on the PDF and on the fixed-width paper.
TEST_P(RicevutaDemoInPdf, GroupedLinesAddUp)
{
    const auto riga = [](double qta, double prezzo, const char *sconto = "", double scontato = -1) {
        RigaProva r = ArticoloProva(QStringLiteral("ACC0001"), qta, prezzo);
        r.sconto = QString::fromUtf8(sconto);
        r.prezzoScontato = scontato;
        r.totale = std::round(qta * (scontato < 0 ? prezzo : scontato) * 100) / 100;
        return r;
    };
    RigaProva mezzo = ArticoloProva(QStringLiteral("ACC0002"), 0.5, 0.99);
    mezzo.totale = 0.5; // 0,495 to the cent: two of them are 1,00, not 1 × 0,99
    Righe({riga(2, 8.9), riga(1, 8.9), riga(1, 9.5), riga(1, 8.9, "15", 7.57), riga(2, 8.9, "10", 8.01), mezzo, mezzo});
    lavoro->obRaggrArtr = true;
    lavoro->osMoneta = QStringLiteral("Euro");
    struct Attesa {
        const char *qta, *prezzo, *importo;
    };
    // The price printed is the net one on paper, the list price (discount and net beside it) in
    // the PDF.
    const Attesa pdf[] = {{"3", "8,90", "26,70"}, {"1", "9,50", "9,50"},   {"1", "8,90", "7,57"},
                          {"2", "8,90", "16,02"}, {"0,5", "0,99", "0,50"}, {"0,5", "0,99", "0,50"}};
    const Attesa carta[] = {{"3", "8,90", "26,70"}, {"1", "9,50", "9,50"},   {"1", "7,57", "7,57"},
                            {"2", "8,01", "16,02"}, {"0,5", "0,99", "0,50"}, {"0,5", "0,99", "0,50"}};
    const auto somma = [](const QList<RigaStampata> &articoli) {
        Decimale s;
        for (const RigaStampata &r : articoli)
            s = s + NumeroStampato(r.importo);
        return s;
    };
    {
        SCOPED_TRACE("PDF");
        const QStringList righe = Testo();
        const auto testo = righe.join(u'\n').toStdString();
        const QList<RigaStampata> articoli = RigheArticolo(righe);
        ASSERT_EQ(articoli.size(), 6) << testo;
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(articoli[i].qta, QLatin1String(pdf[i].qta)) << testo;
            EXPECT_EQ(articoli[i].prezzo, QLatin1String(pdf[i].prezzo)) << testo;
            EXPECT_EQ(articoli[i].importo, QLatin1String(pdf[i].importo)) << testo;
            Torna(articoli[i]);
        }
        EXPECT_EQ(somma(articoli).TestoC(), "60.79") << testo;
        EXPECT_DOUBLE_EQ(Importo(righe, QStringLiteral("Totale vendulino")), 60.79) << testo;
    }
    {
        SCOPED_TRACE("paper");
        const QStringList righe = Carta();
        const auto testo = righe.join(u'\n').toStdString();
        static const QRegularExpression re(
            QStringLiteral(R"(^([A-Z]{3}\d{4}) .* (\d[\d.]*(?:,\d+)?) (\d[\d.]*,\d\d) (\d[\d.]*,\d\d)$)"));
        QList<RigaStampata> articoli;
        for (const QString &r : righe) {
            if (const QRegularExpressionMatch m = re.match(r); m.hasMatch())
                articoli.append({m.captured(1), m.captured(2), m.captured(3), QString(), QString(), m.captured(4)});
        }
        ASSERT_EQ(articoli.size(), 6) << testo;
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(articoli[i].qta, QLatin1String(carta[i].qta)) << testo;
            EXPECT_EQ(articoli[i].prezzo, QLatin1String(carta[i].prezzo)) << testo;
            EXPECT_EQ(articoli[i].importo, QLatin1String(carta[i].importo)) << testo;
            Torna(articoli[i]);
        }
        EXPECT_EQ(somma(articoli).TestoC(), "60.79") << testo;
        EXPECT_DOUBLE_EQ(Importo(righe, QStringLiteral("Totale vendulino")), 60.79) << testo;
    }
}

// A receipt of nothing to pay still says what its total is worth in Lire: 0.
TEST_P(RicevutaDemoInPdf, AZeroReceiptPrintsItsLire)
{
    Righe({ArticoloProva(QStringLiteral("ACC0001"), 1, 0)});
    lavoro->osMoneta = QStringLiteral("Euro");
    {
        SCOPED_TRACE("PDF");
        const QStringList righe = Testo();
        const auto testo = righe.join(u'\n').toStdString();
        EXPECT_DOUBLE_EQ(Importo(righe, QStringLiteral("Totale vendulino")), 0) << testo;
        EXPECT_DOUBLE_EQ(Importo(righe, QStringLiteral("Totale vendulino Pari Lire:")), 0) << testo;
    }
    {
        SCOPED_TRACE("paper");
        const QStringList righe = Carta();
        const auto testo = righe.join(u'\n').toStdString();
        EXPECT_DOUBLE_EQ(Importo(righe, QStringLiteral("Totale vendulino")), 0) << testo;
        EXPECT_DOUBLE_EQ(Importo(righe, QStringLiteral("Pari Lire:")), 0) << testo;
    }
}

// The preview paints the page as paper does: at three decimals the page is shown, with the
// print's values whole. VENDULINI_VISTA_PNG names a file for the page's picture, to look at.
TEST_P(RicevutaDemoInPdf, ThePreviewShowsThePage)
{
    const short decPrima = giNumDecVet[0];
    giNumDecVet[0] = 3;
    RigaProva grande = ArticoloProva(QStringLiteral("CAS0002"), 1234.567, 29.9);
    grande.totale = 36913.55;
    RigaProva quantita = ArticoloProva(QStringLiteral("CAS0001"), 1500, 19.9);
    quantita.sconto = QStringLiteral("5");
    quantita.prezzoScontato = 18.91;
    quantita.totale = 28365;
    Righe({grande, quantita});
    ModelloDemo(QStringLiteral("L"), QStringLiteral("VEND01"));
    opz.DestinazioneSet(1);
    const QStringList messaggi = Avvia();
    giNumDecVet[0] = decPrima;
    EXPECT_TRUE(messaggi.isEmpty()) << messaggi.join(u'\n').toStdString();
    ASSERT_EQ(diario.pagineAnteprima, 1);
    ASSERT_FALSE(diario.primaAnteprima.isNull());
    if (const QString file = qEnvironmentVariable("VENDULINI_VISTA_PNG"); !file.isEmpty())
        EXPECT_TRUE(diario.primaAnteprima.save(file));
}

INSTANTIATE_TEST_SUITE_P(SQLite, RicevutaDemoInPdf, testing::Values(TestSupport::Backend::SQLite),
                         TestSupport::backendName);

INSTANTIATE_TEST_SUITE_P(Backends, RicevutaCampione, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace

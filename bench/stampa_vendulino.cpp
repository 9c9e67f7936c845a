// A receipt of 100 lines (a third of them sized, three level rows each; some with notes) printed
// to PDF, beside the least work that gives the same PDF.
//   Program: the real print job (StVendul::AvviaStampa with the demo's VEND01 template) to PDF.
//   Bare: the customer and the receipt's lines with their level rows, article descriptions and
//   notes read by two statements prepared once and bound, and the same texts drawn at the same
//   places by QPainter on QPdfWriter into one file.
// The PDFs are removed after each round. Goal: within 2 times the bare work.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_stampa_vendulino [rounds, default 21] [--fumo]
//   PostgreSQL as well when VENDULINI_BENCH_PGHOST (…_PGUSER, …_PGPORT, …_PGPASSWORD, …_PGDB)
//   or the test server's VENDULINI_TEST_PGHOST (…_PGUSER, …_PGPORT) name a server.
#include "Banco.h"
#include "AmbienteBench.h"
#include "common/DatiDemo.h"
#include "common/Globali.h"
#include "common/QorendaUtil.h"
#include "common/Schema.h"
#include "platform/dati/GestDb.h"
#include "platform/stampa/OpzSta.h"
#include "platform/testo/FunzGen.h"
#include "print/job/StVendul.h"
#include "platform/stampa/InterfacciaInCorso.h"
#include "startup/QorOpenDbMenu.h"
#include "startup/mainVendulini.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QLabel>
#include <QTextEdit>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

int kRighe = 100; // lines of the receipt (fewer in smoke mode)
const QString Utente = QStringLiteral("ANNA");

// The printing-in-progress window of the run (nothing shown); it gives the print object the
// suite's personal fonts, as the print set-up does.
class InCorso : public QWidget, public InterfacciaInCorso {
public:
    void ogStampaSet(Stampa *s) override
    {
        mStampa = s;
        if (s)
            QorOpenDbMenu::CaricaFontPers(*s);
    }
    Stampa *ogStampa() const override { return mStampa; }
    void Mostra() override {}
    void Nascondi() override {}
    void PaginaSet(int) override {}
    bool ChiediEmailLogPwd() override { return false; }

private:
    Stampa *mStampa = nullptr;
};

void Sql(const QString &sql) { goDbase->EseguiSql(gsNomeDb, sql, 64); }

// The demo shop and the receipt: every third line an article by size with three level rows,
// every seventh a note above and one below.
void Prepara()
{
    QSqlDatabase c = goDbase->Connessione(gsNomeDb);
    Schema::Applica(c, Schema::Archivio::Ditta);
    DatiDemo::CaricaDitta(c);
    const auto t = [](const QString &v) { return FunzGen::LetteraleSql(v); };
    for (int i = 1; i <= kRighe; ++i) {
        const bool taglie = i % 3 == 0;
        const bool nota = i % 7 == 0;
        const QString articolo = taglie ? QStringLiteral("ABB%1").arg(1 + i % 20, 4, 10, QLatin1Char('0'))
                                        : QStringLiteral("CAS%1").arg(1 + i % 40, 4, 10, QLatin1Char('0'));
        const double prezzo = 2.5 + i;
        Sql(QStringLiteral("INSERT INTO VenduliniDett (Utente, RigLiv, RigDet, TipoRiga, Articolo, Qta, ValUnitario, "
                           "ValTotale, ValEuro, ValLire, Iva, PercIva, UM, FatCon, Omaggio, NotaSopra, NotaSotto, "
                           "NotaSopraStamp, NotaSottoStamp, GruppoVen, MastroVen, ContoVen) VALUES (%1, %2, %2, 'A', %3, "
                           "%4, %5, %6, %6, %7, '22', 22, 'PZ', 1, 'N', %8, %8, %9, %9, '04', '01', '000001')")
                .arg(t(Utente), QString::number(i), t(articolo), QString::number(taglie ? 3 : 1),
                     QString::number(prezzo), QString::number(prezzo * (taglie ? 3 : 1)),
                     QString::number(qRound(prezzo * 1936.27)), t(nota ? QStringLiteral("Nota della riga") : QString()),
                     t(nota ? QStringLiteral("A") : QStringLiteral("N"))));
        if (taglie)
            for (const char *liv : {"S", "M", "L"})
                Sql(QStringLiteral("INSERT INTO VenduliniLiv (Utente, RigLiv, Livello1, Livello2, Qta, ValUnitario, "
                                   "ValTotale, UM, FatCon, ValEuro, ValLire) VALUES (%1, %2, '%3', 'BLU', 1, %4, %4, "
                                   "'PZ', 1, %4, %5)")
                        .arg(t(Utente), QString::number(i), QLatin1String(liv), QString::number(prezzo),
                             QString::number(qRound(prezzo * 1936.27))));
    }
}

// The bare side. The rows: the customer and the lines by prepared statements, every column the
// template prints read.
struct Riga {
    QString codice, descrizione, qta, prezzo, totale, nota;
};

class LetturaNuda {
public:
    explicit LetturaNuda(QSqlDatabase c) : cliente(c), righe(c)
    {
        cliente.setForwardOnly(true);
        righe.setForwardOnly(true);
        if (!cliente.prepare(QStringLiteral("SELECT * FROM PianoConti WHERE Gruppo = ? AND Mastro = ? AND Conto = ?"))
            || !righe.prepare(QStringLiteral(
                "SELECT D.Articolo, L.Livello1, COALESCE(L.Qta, D.Qta), COALESCE(L.ValUnitario, D.ValUnitario), "
                "COALESCE(L.ValTotale, D.ValTotale), D.NotaSopra, D.NotaSotto, COALESCE(A.Descrizione, "
                "D.Descrizione) FROM (VenduliniDett D LEFT JOIN VenduliniLiv L ON L.Utente = D.Utente AND L.RigLiv = "
                "D.RigLiv) LEFT JOIN Articoli A ON A.Articolo = D.Articolo WHERE D.Utente = ? ORDER BY D.RigDet, "
                "L.Livello1, L.Livello2")))
            Fallito(QStringLiteral("istruzioni nude: ") + righe.lastError().text());
    }
    std::vector<Riga> Leggi()
    {
        cliente.bindValue(0, QStringLiteral("12"));
        cliente.bindValue(1, QStringLiteral("01"));
        cliente.bindValue(2, QStringLiteral("000002"));
        if (!cliente.exec() || !cliente.next())
            Fallito(QStringLiteral("cliente: ") + cliente.lastError().text());
        cliente.finish();
        righe.bindValue(0, Utente);
        if (!righe.exec())
            Fallito(QStringLiteral("righe: ") + righe.lastError().text());
        std::vector<Riga> out;
        while (righe.next()) {
            Riga x;
            x.codice = righe.value(0).toString() +
                       (righe.value(1).toString().isEmpty() ? QString() : u'-' + righe.value(1).toString());
            x.descrizione = righe.value(7).toString();
            x.qta = QString::number(righe.value(2).toDouble());
            x.prezzo = QString::number(righe.value(3).toDouble(), 'f', 2);
            x.totale = QString::number(righe.value(4).toDouble(), 'f', 2);
            x.nota = righe.value(5).toString();
            out.push_back(x);
        }
        righe.finish();
        return out;
    }

private:
    QSqlQuery cliente, righe;
};

// The texts of VEND01 at its places: the header on each page, five texts a body line, a note
// line where there is one, the footer.
void DisegnaNudo(const std::vector<Riga> &righe, const QString &file)
{
    QPdfWriter pdf(file);
    pdf.setResolution(600);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                  QPageLayout::Millimeter));
    QPainter p(&pdf);
    const double mm = 600 / 25.4;
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSizeF(10);
    QFont titolo(QStringLiteral("DejaVu Sans"));
    titolo.setPointSizeF(14);
    titolo.setBold(true);
    const auto testo = [&](double x, double y, double l, const QString &t, Qt::Alignment al = Qt::AlignLeft) {
        p.drawText(QRectF((1 + x) * mm, (10 + y) * mm, l * mm, 5 * mm), static_cast<int>(al | Qt::AlignTop), t);
    };
    int pagina = 1;
    double y = 0;
    const auto testata = [&] {
        p.setFont(titolo);
        testo(0, 0, 60, QStringLiteral("Vendulino"));
        p.setFont(f);
        testo(140, 0, 45, QStringLiteral("Pag. %1").arg(pagina, 3, 10, QLatin1Char('0')), Qt::AlignRight);
        testo(140, 6, 45, QStringLiteral("del 05/03/2024"), Qt::AlignRight);
        testo(0, 12, 100, QStringLiteral("Rossi Mario"));
        testo(0, 16, 100, QStringLiteral("Via Garibaldi 12 - 20121 Milano"));
        for (const auto &[x, t] : {std::pair{0, "Codice"}, {32, "Descrizione"}, {125, "Q.tà"}, {142, "Prezzo"}, {164, "Importo"}})
            testo(x, 24, 25, QString::fromUtf8(t));
        p.drawLine(QPointF(1 * mm, 39 * mm), QPointF(186 * mm, 39 * mm));
        y = 30;
    };
    testata();
    for (const Riga &r : righe) {
        if (y > 240) {
            testo(140, 257, 45, QStringLiteral("segue ..."), Qt::AlignRight);
            pdf.newPage();
            ++pagina;
            testata();
        }
        if (!r.nota.isEmpty()) {
            testo(32, y, 130, r.nota);
            y += 4.2;
        }
        testo(0, y, 30, r.codice);
        testo(32, y, 90, r.descrizione);
        testo(125, y, 15, r.qta, Qt::AlignRight);
        testo(142, y, 20, r.prezzo, Qt::AlignRight);
        testo(164, y, 21, r.totale, Qt::AlignRight);
        y += 4.2;
    }
    for (int i = 0; i < 8; ++i)
        testo(i % 2 ? 140 : 100, 257 + 5 * (i / 2), 45, QStringLiteral("Totale"));
    p.end();
}

void Prova(Banco &banco, int giri, const QString &cartella)
{
    Prepara();
    OpzSta opz;
    opz.ChiaveSet(QStringLiteral("VenduliniVendul"));
    opz.TipoSet(QStringLiteral("L"));
    opz.ModelloSet(QStringLiteral("VEND01"));
    opz.DestinazioneSet(0);
    StVendul lavoro;
    lavoro.ogOpzSta = &opz;
    lavoro.osClie = QStringLiteral("12-01-000002");
    lavoro.otDataRif = QDate(2024, 3, 5);
    lavoro.osMoneta = QStringLiteral("Euro");
    lavoro.obPdfAutom = true;
    lavoro.osPdfNomeIni = QStringLiteral("Bench");
    const QString pdfNudo = QDir(cartella).filePath(QStringLiteral("nudo.pdf"));
    QSqlDatabase c = goDbase->Connessione(gsNomeDb);
    LetturaNuda nuda(c);
    const QDir pdf(QDir(cartella).filePath(QStringLiteral("pdf")));
    banco.Confronta(QStringLiteral("vendulino di %1 righe in PDF con VEND01").arg(kRighe), 2, giri,
                    {[&](int) { lavoro.AvviaStampa(); }, {},
                     [&](int) {
                         if (!lavoro.obStampaCompleta())
                             Fallito(QStringLiteral("la stampa non è arrivata alla fine"));
                         const QStringList fatti = pdf.entryList({QStringLiteral("*.pdf")});
                         if (fatti.isEmpty())
                             Fallito(QStringLiteral("nessun PDF"));
                         for (const QString &f : fatti)
                             QFile::remove(pdf.filePath(f));
                     }},
                    {[&](int) { DisegnaNudo(nuda.Leggi(), pdfNudo); }, {}, [&](int) { QFile::remove(pdfNudo); }}, {c});
}

} // namespace

int main(int argc, char **argv)
{
    Banco banco(argc, argv);
    QApplication app(argc, argv);
    // A message box means the print went wrong: its text, and no measure.
    QTimer guardia;
    QObject::connect(&guardia, &QTimer::timeout, [] {
        if (QWidget *m = QApplication::activeModalWidget()) {
            QString testo;
            for (const QLabel *l : m->findChildren<QLabel *>())
                testo += l->text() + u' ';
            for (const QTextEdit *t : m->findChildren<QTextEdit *>())
                testo += t->toPlainText() + u' ';
            Fallito(QStringLiteral("messaggio: ") + testo);
        }
    });
    guardia.start(50);
    const int giri = int(banco.Intero(1, 21, 3));
    kRighe = int(banco.Intero(2, 100, 12));
    AmbienteBench ambiente(QStringLiteral("Vendulini"));
    const QString cartella = ambiente.dati.path();
    QDir().mkpath(QDir(cartella).filePath(QStringLiteral("pdf")));
    gsFileIni = QDir(cartella).filePath(QStringLiteral("qorwin.ini"));
    {
        QFile ini(gsFileIni);
        ini.open(QIODevice::WriteOnly);
        ini.write(QStringLiteral("[Base]\nDirPdf=%1\n").arg(QDir(cartella).filePath(QStringLiteral("pdf"))).toUtf8());
    }
    gsTabDett = QStringLiteral("VenduliniDett");
    gsTabLiv = QStringLiteral("VenduliniLiv");
    giNumDecVet[0] = 2;
    QorendaUtil::FormatiMonete();

    mainVendulini::RegistraInCorso([]() -> InterfacciaInCorso * { return new InCorso; });
    GestDb db;
    goDbase = &db;
    // The common database (templates, fonts) in a file of its own.
    const QString comune = QDir(cartella).filePath(QStringLiteral("comune.db"));
    {
        QFile f(comune);
        f.open(QIODevice::WriteOnly);
    }
    gsNomeDbMenu = db.ApriDatabase(comune);
    {
        QSqlDatabase c = db.Connessione(gsNomeDbMenu);
        Schema::Applica(c, Schema::Archivio::Comune);
        DatiDemo::CaricaComune(c);
    }
    gsNomeDb = ambiente.ApriSQLite(db);
    banco.Motore(QStringLiteral("SQLite"));
    Prova(banco, giri, cartella);
    gsNomeDb = ambiente.ApriPostgres(db, QStringLiteral("bench_stampa_vendulino"));
    if (!gsNomeDb.isEmpty()) {
        banco.Motore(QStringLiteral("PostgreSQL"));
        Prova(banco, giri, cartella);
    }
    return banco.Uscita();
}

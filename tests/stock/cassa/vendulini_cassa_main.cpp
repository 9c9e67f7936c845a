// A till of the stock tests, run as a process of its own on a test company database.
//
//   vendulini-cassa vendite <db> <connect> <till> <movements> <lines>
//       creates and posts that many movements on three articles (one sized) and two warehouses,
//       releasing each lock: loads at varying costs and dates, and receipts issued from the
//       till's own work rows (user "CASSA" and the till's number) through the footer's staging;
//   prepara <db> <connect> <lines>
//       stages a sale of that many lines and writes its year and number on stdout;
//   vendite-riprendi <db> <connect> <year> <number>
//       posts a staged movement, or resumes one whose posting died: a movement whose lock is
//       in "3" is posted only for what is still staged, any other is posted in full.
//
// Any window a routine opens is answered (Prosegui, No) and written on stderr; the exit code is
// 0 only when every posting answered 0 and no window opened.
#include "stock/AmbienteMovimenti.h"
#include "stock/TestataProva.h"
#include "stock/UtilMovim.h"
#include "receipt/footer/MagazVendulino.h"

#include "platform/testo/FunzGen.h"

#include <QApplication>
#include <QSet>
#include <cstdio>

namespace {

const QString Marcatore = QStringLiteral("~\u00e7~");
int finestre = 0;

void Sql(const QString &sql) { goDbase->EseguiSql(gsNomeDb, sql); }

void Riga(short anno, long numReg, int rigLiv, const QString &articolo, double qta, double unitario)
{
    const QString valori = QStringLiteral("(%1, %2, %3, %4, %5, %6, %6, %7, %8, %8, %9)")
                               .arg(anno)
                               .arg(numReg)
                               .arg(rigLiv)
                               .arg(rigLiv * 10)
                               .arg(FunzGen::LetteraleSql(articolo))
                               .arg(qta)
                               .arg(unitario)
                               .arg(qta * unitario)
                               .arg(FunzGen::Arrotonda(qta * unitario * 1936.27, QStringLiteral("A"), 1, 0));
    Sql(QStringLiteral("INSERT INTO MovMagDettApp (Anno, NumReg, RigLiv, RigReg, Articolo, Qta, QtaAggMag, ValUnitario, "
                       "ValTotale, ValEuro, ValLire) VALUES ") +
        valori);
    if (articolo == QLatin1String("T1"))
        Sql(QStringLiteral("INSERT INTO MovMagLivApp (Anno, NumReg, RigLiv, Livello1, Livello2, Qta, QtaAggMag, ValUnitario, "
                           "ValTotale, ValEuro, ValLire) SELECT Anno, NumReg, RigLiv, %1, %2, Qta, QtaAggMag, ValUnitario, "
                           "ValTotale, ValEuro, ValLire FROM MovMagDettApp WHERE Anno = %3 AND NumReg = %4 AND RigLiv = %5")
                .arg(FunzGen::LetteraleSql(rigLiv % 2 ? QStringLiteral("S") : QStringLiteral("M")),
                     FunzGen::LetteraleSql(Marcatore))
                .arg(anno)
                .arg(numReg)
                .arg(rigLiv));
}

// A receipt of righe lines from the warehouse, issued as the footer issues it: the till's own
// work rows (a sized line with its level row) made into a movement, staged and posted.
int Scontrino(int cassa, const QDate &data, const QString &magazzino, int m, int righe)
{
    static const QString articoli[] = {QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("T1")};
    const QString utente = FunzGen::LetteraleSql(QStringLiteral("CASSA%1").arg(cassa));
    for (int r = 1; r <= righe; ++r) {
        const QString articolo = articoli[(r + m + cassa) % 3];
        const double qta = 1 + (r * 7 + m * 3 + cassa) % 5;
        const double prezzo = 3 + ((r * 3 + m + cassa) % 7) * 0.45;
        // The line and, for the sized article, its one level row: same quantity and values.
        const QString valori = QStringLiteral("%1, %2, %3, %4, 0, %5, 0, 'PZ'")
                                   .arg(utente)
                                   .arg(r)
                                   .arg(FunzGen::LetteraleSql(qta, FunzGen::TvDoppio))
                                   .arg(FunzGen::LetteraleSql(prezzo, FunzGen::TvDoppio))
                                   .arg(FunzGen::LetteraleSql(FunzGen::Arrotonda(qta * prezzo, QStringLiteral("A"), 1, -2),
                                                              FunzGen::TvDoppio));
        const QString colonne = QStringLiteral("Utente, RigLiv, Qta, ValUnitarioScont, FatCon, ValTotale, PercIva, UM");
        Sql(QStringLiteral("INSERT INTO VenduliniDett (%1, Articolo, RigDet) VALUES (%2, %3, %4)")
                .arg(colonne, valori, FunzGen::LetteraleSql(articolo))
                .arg(r));
        if (articolo == QLatin1String("T1"))
            Sql(QStringLiteral("INSERT INTO VenduliniLiv (%1, Livello1, Livello2) VALUES (%2, %3, %4)")
                    .arg(colonne, valori, FunzGen::LetteraleSql(r % 2 ? QStringLiteral("S") : QStringLiteral("M")),
                         FunzGen::LetteraleSql(Marcatore)));
    }
    MagazVendulino::DatiPiede piede;
    piede.osDataRif = data.toString(QStringLiteral("dd/MM/yyyy"));
    piede.osCauMag = QStringLiteral("VEN");
    piede.osMagazzino = magazzino;
    piede.osListino = QStringLiteral("LIS1");
    piede.osMoneta = QStringLiteral("Euro");
    piede.osCambio = QStringLiteral("1");
    piede.osMonOper = QStringLiteral("/");
    piede.osPrzIvato = QStringLiteral("N");
    piede.msUtente = QStringLiteral("CASSA%1").arg(cassa);
    MagazVendulino::Movimento mov;
    if (!MagazVendulino::PrepVendulMagaz(piede, mov)) {
        std::fprintf(stderr, "scontrino %d non preparato\n", m);
        return 2;
    }
    if (const long e = MagazVendulino::AggMagazz(mov); e != 0) {
        std::fprintf(stderr, "scontrino %ld: %ld\n", mov.mlNumRegMov, e);
        return 2;
    }
    for (const char *t : {"VenduliniLiv", "VenduliniDett"})
        Sql(QStringLiteral("DELETE FROM ") + QLatin1String(t) + QStringLiteral(" WHERE Utente = ") + utente);
    return 0;
}

int Vendite(int cassa, int movimenti, int righe)
{
    static const QString articoli[] = {QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("T1")};
    for (int m = 0; m < movimenti; ++m) {
        const bool carico = (cassa + m) % 2 == 0;
        const QString magazzino = m % 3 == 0 ? QStringLiteral("MAG2") : QStringLiteral("MAG1");
        // Dates and costs vary, so that the last cost and the weighted average depend on which
        // load counts after which.
        const QDate data = QDate(2026, 3, 1).addDays((m * 5 + cassa) % 25);
        if (!carico) {
            if (const int e = Scontrino(cassa, data, magazzino, m, righe); e != 0)
                return e;
            continue;
        }
        RecDat rd;
        UtilMovim::TestataMov t = TestataProva(QStringLiteral("CAR"), QString(), magazzino, data);
        UtilMovim::CreaTestMov(rd, t);
        const short anno = t.anno;
        const long numReg = t.numReg;
        for (int r = 1; r <= righe; ++r)
            Riga(anno, numReg, r, articoli[(r + m + cassa) % 3], 1 + (r * 7 + m * 3 + cassa) % 5,
                 2 + ((r * 3 + m + cassa) % 7) * 0.37);
        if (const long e = UtilMovim::AggMovimento(anno, numReg, true, false, t.chiaveLock, false); e != 0) {
            std::fprintf(stderr, "movimento %ld: %ld\n", numReg, e);
            return 2;
        }
        ComLock::RilasciaLock(nullptr, true);
    }
    return 0;
}

// A sale of righe lines from MAG1, staged and left with its lock in "0"; its year and number
// go to stdout.
int Prepara(int righe)
{
    RecDat rd;
    UtilMovim::TestataMov t = TestataProva(QStringLiteral("VEN"), QStringLiteral("MAG1"), QString(),
                                           QDate(2026, 3, 15), QString());
    UtilMovim::CreaTestMov(rd, t);
    const short anno = t.anno;
    const long numReg = t.numReg;
    static const QString articoli[] = {QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("T1")};
    for (int r = 1; r <= righe; ++r)
        Riga(anno, numReg, r, articoli[r % 3], 1 + r % 4, 2);
    std::printf("%d %ld\n", int(anno), numReg);
    return 0;
}

int Riprendi(short anno, long numReg)
{
    RecDat rd;
    const QString h = rd.Apri(goDbase, gsNomeDb, QString(),
                              QStringLiteral("SELECT Stato FROM LockGest WHERE Anno = %1 AND NumReg = %2").arg(anno).arg(numReg),
                              true, RecDat::Snapshot);
    if (rd.Vuoto(h)) {
        // Released: the posting ended; only lines still staged would be amiss.
        const QString hApp = rd.Apri(goDbase, gsNomeDb, QString(),
                                     QStringLiteral("SELECT COUNT(*) AS N FROM MovMagDettApp WHERE Anno = %1 AND NumReg = %2")
                                         .arg(anno)
                                         .arg(numReg),
                                     true, RecDat::Snapshot);
        if (rd.LeggiCampo(hApp, QStringLiteral("N"), QVariant(), TipoCampo::Doppio).toDouble() == 0)
            return 0;
        std::fprintf(stderr, "nessun lock\n");
        return 3;
    }
    const QString fase = rd.LeggiCampo(h, QStringLiteral("Stato")).toString().trimmed();
    rd.Chiudi(h);
    // The till that held the lock is gone: this one (the same user) takes the lock over as it
    // stands.
    bool blocca = true;
    QString chiave = QStringLiteral("Standard"), utente, gestione = QStringLiteral("M"), varie, stato;
    if (ComLock::BloccaDocumento(fase, QStringLiteral("M"), anno, numReg, blocca, true, chiave, QStringLiteral("Il movimento"),
                                 utente, gestione, varie, false, QString(), 0, 0, 1, stato)
        != ComLock::StessoUtente)
        return 4;
    if (const long e = UtilMovim::AggMovimento(anno, numReg, true, false, chiave, fase == QLatin1String("3")); e != 0) {
        std::fprintf(stderr, "movimento %ld: %ld\n", numReg, e);
        return 2;
    }
    ComLock::RilasciaLock(nullptr, true);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 5)
        return 64;
    MenuDiProva menu(QStringLiteral("[Menu]\nId=MENU\nUtente=ANNA\nTerminale=CASSA\n"));
    if (!menu.Avviato())
        return 65;
    auto client = menu.NuovoClient();
    goMenuClient = client.get();
    ImpostaMenuMovimenti(*client);
    GestDb db;
    db.ScriviOpzione(QStringLiteral("DbAttesaBlocchi"), 12, 20000);
    gsNomeDb = db.ApriDatabase(a[2], 0, QVariant(), false, a[3]);
    goDbase = &db;
    ImpostaDittaMovimenti();

    QSet<QWidget *> viste;
    QTimer guardia;
    guardia.setInterval(1);
    QObject::connect(&guardia, &QTimer::timeout, [&] {
        QWidget *m = QApplication::activeModalWidget();
        if (!m || !m->isVisible() || viste.contains(m))
            return;
        viste.insert(m);
        ++finestre;
        if (auto *f = qobject_cast<frmErrAggMov *>(m)) {
            std::fprintf(stderr, "%s\n", qPrintable(f->LabMsgErr->text()));
            QTimer::singleShot(0, f->comPresegui, &QPushButton::click);
        } else if (auto *b = qobject_cast<QMessageBox *>(m)) {
            std::fprintf(stderr, "%s\n", qPrintable(b->text()));
            QAbstractButton *no = b->button(QMessageBox::No);
            QTimer::singleShot(0, no ? no : b->buttons().value(0), &QAbstractButton::click);
        } else {
            std::fprintf(stderr, "finestra %s\n", m->metaObject()->className());
            QTimer::singleShot(0, m, &QWidget::close);
        }
    });
    guardia.start();

    // Connected: a test that kills this till waits for this line first.
    std::fprintf(stderr, "avvio %s\n", qPrintable(a.join(QLatin1Char(' '))));
    int esito = 64;
    try {
        if (a[1] == QLatin1String("vendite") && a.size() >= 7)
            esito = Vendite(a[4].toInt(), a[5].toInt(), a[6].toInt());
        else if (a[1] == QLatin1String("prepara"))
            esito = Prepara(a[4].toInt());
        else if (a[1] == QLatin1String("vendite-riprendi"))
            esito = Riprendi(static_cast<short>(a[4].toInt()), a[5].toLong());
    } catch (const ErroreRT &e) {
        std::fprintf(stderr, "errore %ld: %s\n", e.Numero(), qPrintable(e.Descrizione()));
        esito = 5;
    }
    return esito == 0 && finestre > 0 ? 6 : esito;
}

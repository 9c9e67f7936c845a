// A reading driven by the program's own event loop, as in the running program: a question up
// holds the next record back until it is answered, a cancelled reading enters nothing more and
// is never started again by a pending record, and a full receipt ends the reading once, naming
// every record left.
#include "input/LetturaDiProva.h"

#include "platform/linpag/LinPag.h"

#include <QAbstractButton>
#include <QDeadlineTimer>
#include <QEventLoop>

namespace {

// The text of the file's record n, as the end report shows it.
QString Record(int n) { return QStringLiteral("%1;%2").arg(n % 2 ? QStringLiteral("A1") : QStringLiteral("A2")).arg(n); }

// Closes the window as the window manager asks it to; a close that lands half-way through a
// record is refused without a question and is asked again, as a cashier would.
void ChiudiFinestra(QPointer<frmVendulDett> w, const QStringList *testi)
{
    if (w && !w->close() && w->mbLetturaFile && testi->isEmpty())
        QTimer::singleShot(0, w, [w, testi] { ChiudiFinestra(w, testi); });
}

class LetturaInAttesa : public LetturaDiProva {
protected:
    // records records: A1 and A2 in turn, the quantity the record's number; the lines they
    // become.
    void FileDiRecord(int records)
    {
        QByteArray file;
        for (int i = 1; i <= records; ++i)
            file += QByteArray(i % 2 ? "A1;" : "A2;") + QByteArray::number(i) + "\r\n";
        FileLettore(QStringLiteral("lettore.txt"), file);
        Tracciato(QStringLiteral("FileOrigine=lettore.txt\nCodInizio=1\nQtaInizio=2\nFissoSep=S\nSeparatore=59\n"
                                 "CancFile=N"));
    }
    static QStringList Attese(int da, int a)
    {
        QStringList r;
        for (int i = da; i <= a; ++i)
            r << (i % 2 ? QStringLiteral("A1|%1|10|%2").arg(i).arg(i * 10)
                        : QStringLiteral("A2|%1|4|%2").arg(i).arg(i * 4));
        return r;
    }

    // The program's event loop runs until fatto holds (looked at every few milliseconds, from
    // whichever loop runs then), at most two minutes: false when it did not come.
    static bool CicloFinche(const std::function<bool()> &fatto)
    {
        QEventLoop ciclo;
        QTimer guarda;
        guarda.setInterval(2);
        bool ok = false;
        QObject::connect(&guarda, &QTimer::timeout, &ciclo, [&] {
            if (!ok && fatto()) {
                ok = true;
                ciclo.quit();
            }
        });
        QDeadlineTimer limite(120000);
        QTimer scaduto;
        scaduto.setSingleShot(true);
        QObject::connect(&scaduto, &QTimer::timeout, &ciclo, &QEventLoop::quit);
        scaduto.start(int(limite.remainingTime()));
        guarda.start();
        ciclo.exec();
        return ok;
    }

    // Between two records of the reading, from the loop it runs in, no box up.
    static bool TraDueRecord(frmVendulDett *w)
    {
        return !w->mbPassoLettura && !QApplication::activeModalWidget();
    }

    // The cancel's answers: "Sì" to the question and "Ok" to the end report, each held as above,
    // then whatever the header says on the lines' return acknowledged.
    void RisposteAnnullamento(frmVendulDett *w, int &prima, int &dopo, int &primaFine, int &dopoFine, QStringList &testi)
    {
        Modali::InSequenza({Trattieni(w, QStringLiteral("&Sì"), prima, dopo),
                            Trattieni(w, QStringLiteral("&Ok"), primaFine, dopoFine),
                            [](QWidget *m) {
                                if (auto *b = m->findChild<QAbstractButton *>())
                                    b->click();
                            }},
                           &testi);
    }

    // Inside a box: its own loop runs until the reading has had its chances (the held record
    // looked at again three times; with the reading over, the lines' pending timers run out);
    // the lines saved before and after. Then the box gets its answer.
    std::function<void(QWidget *)> Trattieni(frmVendulDett *w, const QString &risposta, int &prima, int &dopo)
    {
        QPointer<frmVendulDett> finestra(w);
        return [this, finestra, risposta, &prima, &dopo](QWidget *box) {
            prima = int(Righe().size());
            auto *guarda = new QTimer(box);
            guarda->setInterval(1);
            auto trattenuti = std::make_shared<int>(0);
            auto quieti = std::make_shared<int>(0);
            auto giri = std::make_shared<int>(0);
            if (finestra)
                QObject::connect(finestra->timLettura, &QTimer::timeout, guarda, [trattenuti] { ++*trattenuti; });
            QObject::connect(guarda, &QTimer::timeout, box, [this, finestra, box, guarda, risposta, trattenuti, quieti,
                                                             giri, &dopo] {
                const bool lettura = finestra && finestra->mbLetturaFile;
                const bool fermi = lettura ? *trattenuti >= 3
                                           : !finestra || (!finestra->timLinPag->isActive() &&
                                                           !finestra->timLettura->isActive() && ++*quieti >= 20);
                // Bounded: an answer that never came would keep the test waiting.
                if (!fermi && ++*giri < 100000)
                    return;
                guarda->stop();
                dopo = int(Righe().size());
                Modali::Premi(box, risposta);
            });
            guarda->start();
        };
    }
};

// "Confermi annullamento" up while the reading runs: nothing is entered meanwhile; "No", and the
// reading goes on to the file's end, each record once and in order.
TEST_P(LetturaInAttesa, DomandaFermaLaLettura)
{
    FileDiRecord(60);
    frmVendulDett *w = Finestra();
    ASSERT_NE(w, nullptr);
    int prima = -1, dopo = -2;
    QStringList testi;
    QTimer::singleShot(0, w, [w] { w->ButtonComando(QStringLiteral("LetturaDaFile")); });
    bool chiusa = false;
    const bool finita = CicloFinche([&] {
        if (!chiusa && w->miProssimoRecord >= 10 && TraDueRecord(w)) {
            chiusa = true;
            Modali::InSequenza({Trattieni(w, QStringLiteral("&No"), prima, dopo)}, &testi);
            QTimer::singleShot(0, w, [w, &testi] { ChiudiFinestra(w, &testi); });
        }
        return chiusa && !w->mbLetturaFile;
    });
    Modali::Dimentica();
    ASSERT_TRUE(finita);
    EXPECT_EQ(testi, QStringList{QStringLiteral("Caricamento da file in corso\r\nConfermi annullamento")});
    EXPECT_GE(prima, 10);
    EXPECT_EQ(dopo, prima);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(Righe(), Attese(1, 60));
    EXPECT_EQ(Ricontati(w), QStringLiteral("="));
}

// "Sì": the reading ends where it stood; its end report names the rest, and while that and the
// delete question are up, and after, no record is entered again, from the first or any other.
TEST_P(LetturaInAttesa, AnnullataNonRiparte)
{
    FileDiRecord(300);
    frmVendulDett *w = Finestra();
    ASSERT_NE(w, nullptr);
    int prima = -1, dopo = -2, primaFine = -1, dopoFine = -2;
    QStringList testi;
    QPointer<frmVendulDett> finestra(w);
    QTimer::singleShot(0, w, [w] { w->ButtonComando(QStringLiteral("LetturaDaFile")); });
    bool chiusa = false;
    int letti = 0;
    // Seen from the lines' own timer: whatever is left of the window keeps looking.
    const bool finita = CicloFinche([&] {
        if (!chiusa && finestra && finestra->miProssimoRecord >= 40 && TraDueRecord(finestra)) {
            chiusa = true;
            letti = finestra->miProssimoRecord;
            RisposteAnnullamento(w, prima, dopo, primaFine, dopoFine, testi);
            QTimer::singleShot(0, w, [w, &testi] { ChiudiFinestra(w, &testi); });
        }
        return chiusa && testi.size() >= 2 && dopoFine >= 0 && !QApplication::activeModalWidget();
    });
    Modali::Dimentica();
    ASSERT_TRUE(finita) << testi.join(u'\n').toStdString();
    const QStringList righe = Righe();
    ASSERT_EQ(righe.size(), prima);
    EXPECT_EQ(righe, Attese(1, prima));
    EXPECT_EQ(dopo, prima);
    EXPECT_EQ(primaFine, prima);
    EXPECT_EQ(dopoFine, prima);
    EXPECT_GE(prima, letti - 1);
    ASSERT_GE(testi.size(), 2);
    // A long text shows its lines as the box's text view gives them back.
    const QString resoconto = QString(testi[1]).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_TRUE(resoconto.startsWith(
        QStringLiteral("Righe del file (lettore.txt) non caricate:\nriga %1: non letta (lettura annullata): %2\n")
            .arg(prima + 1)
            .arg(Record(prima + 1))))
        << resoconto.left(200).toStdString();
    EXPECT_TRUE(resoconto.endsWith(QStringLiteral("riga 300: non letta (lettura annullata): ") + Record(300)));
    // The lines' timers, looked at again from the program's loop: nothing more comes.
    int giri = 0;
    ASSERT_TRUE(CicloFinche([&] { return ++giri >= 50; }));
    EXPECT_EQ(Righe().size(), righe.size());
}

// The window system's close (and the menu's) comes while a record is being entered, since the
// record lets pending events run: refused there, it is asked once the record is done, with no
// record entered after it; "Sì" ends the reading with the file's first records, once, in order.
TEST_P(LetturaInAttesa, ChiusuraDentroUnRecordChiedeDopo)
{
    FileDiRecord(300);
    frmVendulDett *w = Finestra();
    ASSERT_NE(w, nullptr);
    int prima = -1, dopo = -2, primaFine = -1, dopoFine = -2;
    QStringList testi;
    QPointer<frmVendulDett> finestra(w);
    QTimer::singleShot(0, w, [w] { w->ButtonComando(QStringLiteral("LetturaDaFile")); });
    bool chiusa = false, rifiutata = false;
    int inCorso = 0;
    const bool finita = CicloFinche([&] {
        if (!chiusa && finestra && finestra->miProssimoRecord >= 20 && finestra->mbPassoLettura &&
            !QApplication::activeModalWidget()) {
            chiusa = true;
            inCorso = finestra->miProssimoRecord;
            RisposteAnnullamento(w, prima, dopo, primaFine, dopoFine, testi);
            rifiutata = !finestra->close();
        }
        // Without its question, the reading runs to the file's end.
        const bool senzaDomanda = chiusa && testi.isEmpty() && finestra && !finestra->mbLetturaFile;
        return senzaDomanda ||
               (chiusa && testi.size() >= 2 && dopoFine >= 0 && !QApplication::activeModalWidget());
    });
    Modali::Dimentica();
    ASSERT_TRUE(finita);
    EXPECT_TRUE(rifiutata);
    ASSERT_GE(testi.size(), 2) << testi.join(u'\n').left(300).toStdString();
    EXPECT_EQ(testi[0], QStringLiteral("Caricamento da file in corso\r\nConfermi annullamento"));
    // The record under way when the close came is the last line.
    EXPECT_EQ(prima, inCorso);
    EXPECT_EQ(dopo, prima);
    EXPECT_EQ(Righe(), Attese(1, inCorso));
    EXPECT_TRUE(QString(testi[1]).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                    .startsWith(QStringLiteral("Righe del file (lettore.txt) non caricate:\nriga %1: non letta "
                                               "(lettura annullata): %2\n")
                                    .arg(inCorso + 1)
                                    .arg(Record(inCorso + 1))));
    int giri = 0;
    ASSERT_TRUE(CicloFinche([&] { return ++giri >= 50; }));
    EXPECT_EQ(int(Righe().size()), inCorso);
}

// A receipt with 9,990 lines reads a file of 10,050 records: nine more lines, then one message,
// the reading ended, and every record from the tenth named as not loaded, the receipt full.
TEST_P(LetturaInAttesa, ScontrinoPienoFineUnaVolta)
{
    FileDiRecord(10050);
    frmVendulDett *w = Finestra();
    ASSERT_NE(w, nullptr);
    const QString utente = w->Utente();
    // Lines already there, above the reading's own positions in the work table.
    Esegui(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 9990) "
                          "INSERT INTO VenduliniDett (Utente, RigLiv, RigDet, Articolo, Qta, ValUnitario, ValTotale) "
                          "SELECT '") +
           utente + QStringLiteral("', 1000000 + i, i, 'A2', 1, 4, 4 FROM n"));
    QStringList testi;
    Modali::InSequenza({Ok(), Ok()}, &testi);
    QTimer::singleShot(0, w, [w] { w->ButtonComando(QStringLiteral("LetturaDaFile")); });
    const bool finita = CicloFinche([&] { return !w->mbLetturaFile && !QApplication::activeModalWidget(); });
    Modali::Dimentica();
    ASSERT_TRUE(finita);
    ASSERT_EQ(testi.size(), 1) << testi.join(u'\n').left(500).toStdString();
    QStringList atteso{QStringLiteral("Raggiunto il numero massimo di righe (9999)"),
                       QStringLiteral("Righe del file (lettore.txt) non caricate:")};
    for (int i = 10; i <= 10050; ++i)
        atteso << QStringLiteral("riga %1: non caricata (scontrino pieno): %2").arg(i).arg(Record(i));
    const QString messaggio = QString(testi[0]).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    EXPECT_TRUE(messaggio == atteso.join(u'\n')) << messaggio.left(300).toStdString();
    EXPECT_EQ(AmbienteRighe::Leggi(QStringLiteral("SELECT COUNT(*) AS N, MAX(RigDet) AS M FROM VenduliniDett"),
                                   {QStringLiteral("N"), QStringLiteral("M")}),
              QStringLiteral("9999:9999"));
    EXPECT_EQ(AmbienteRighe::Leggi(QStringLiteral("SELECT Articolo, RigDet FROM VenduliniDett WHERE RigLiv < 1000000 "
                                                  "ORDER BY RigDet"),
                                   {QStringLiteral("Articolo"), QStringLiteral("RigDet")}),
              QStringLiteral("A1:9991 A2:9992 A1:9993 A2:9994 A1:9995 A2:9996 A1:9997 A2:9998 A1:9999"));
    // No line left half-entered with the refused record.
    EXPECT_NE(w->ogLinPag()->Stato(), 2);
}

INSTANTIATE_TEST_SUITE_P(Backend, LetturaInAttesa, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace

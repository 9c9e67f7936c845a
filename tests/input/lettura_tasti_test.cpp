// A reader file read by the program's own event loop while the cashier's keys come, between its
// records and in the middle of one: every record becomes its line once, where the file puts it,
// an appliance with its fee line right after it. An appliance whose fee line cannot follow it
// (a full receipt, a fee line the database refuses) is not entered either, and is named.
#include "input/LetturaDiProva.h"

#include "platform/linpag/LinPag.h"

#include <QEventLoop>
#include <QTest>

namespace {

class LetturaTasti : public LetturaRaee {
protected:
    // The file's records as the lines they become: article|quantity, an appliance marked "+"
    // when its link is the line right after it, which is its fee line.
    static QStringList Attese(const QStringList &records)
    {
        QStringList r;
        for (const QString &x : records) {
            const QString articolo = x.section(u';', 0, 0), qta = x.section(u';', 1, 1);
            if (articolo == QLatin1String("ELE"))
                r << QStringLiteral("ELE|%1|+").arg(qta) << QStringLiteral("FEE|%1").arg(qta);
            else
                r << articolo + u'|' + qta;
        }
        return r;
    }

    // The reading's lines (those below id 1,000,000) in their order, as Attese writes them; an
    // appliance whose link points anywhere else is marked "?".
    static QStringList InOrdine()
    {
        RecDat rd;
        const QString h = rd.Apri(goDbase, gsNomeDb, QString(),
                                  QStringLiteral("SELECT Articolo, Qta, RigLiv, RigLivRAEE FROM VenduliniDett WHERE "
                                                 "RigLiv < 1000000 ORDER BY RigDet"),
                                  true, RecDat::Snapshot);
        struct Riga {
            QString testo;
            qlonglong rigLiv, raee;
        };
        std::vector<Riga> righe;
        for (; !rd.Fine(h); rd.Successivo(h))
            righe.push_back({rd.LeggiCampo(h, QStringLiteral("Articolo")).toString() + u'|' +
                                 QString::number(rd.LeggiCampo(h, QStringLiteral("Qta")).toDouble()),
                             rd.LeggiCampo(h, QStringLiteral("RigLiv")).toLongLong(),
                             rd.LeggiCampo(h, QStringLiteral("RigLivRAEE")).toLongLong()});
        rd.Chiudi(h);
        QStringList r;
        for (size_t i = 0; i < righe.size(); ++i)
            r << righe[i].testo + (righe[i].raee <= 0                                                   ? QString()
                                   : i + 1 < righe.size() && righe[i + 1].rigLiv == righe[i].raee ? QStringLiteral("|+")
                                                                                                   : QStringLiteral("|?"));
        return r;
    }

    // A key as the keyboard gives it, where the keyboard is.
    static void Tasto(Qt::Key tasto, Qt::KeyboardModifiers modificatori = Qt::NoModifier)
    {
        QWidget *f = QApplication::focusWidget();
        ASSERT_NE(f, nullptr);
        const QString testo = modificatori & Qt::AltModifier ? QString(QChar(tasto).toLower()) : QString();
        QTest::sendKeyEvent(QTest::Press, f, tasto, testo, modificatori);
        QTest::sendKeyEvent(QTest::Release, QApplication::focusWidget() ? QApplication::focusWidget() : f, tasto,
                            testo, modificatori);
    }

    // The reading, started and run by the program's own loop to its end (at most two minutes).
    // Between two records, with k records entered, tra(k) is called once; in the middle of
    // record k (its quantity about to be written), dentro(k) once.
    static bool Leggi(frmVendulDett *w, const std::function<void(int)> &tra, const std::function<void(int)> &dentro)
    {
        struct Dentro : QObject {
            frmVendulDett *w;
            std::function<void(int)> f;
            int fatto = 0;
            bool eventFilter(QObject *, QEvent *e) override
            {
                if (e->type() == QEvent::FocusIn && w->mbPassoLettura && w->miProssimoRecord > fatto) {
                    fatto = w->miProssimoRecord;
                    f(fatto);
                }
                return false;
            }
        } filtro;
        filtro.w = w;
        filtro.f = dentro;
        w->txt(30)->installEventFilter(&filtro);
        QEventLoop ciclo;
        QTimer guarda;
        guarda.setInterval(1);
        int visto = -1;
        bool finita = false;
        QObject::connect(&guarda, &QTimer::timeout, &ciclo, [&] {
            if (w->mbPassoLettura || QApplication::activeModalWidget())
                return;
            if (!w->mbLetturaFile) {
                finita = true;
                ciclo.quit();
                return;
            }
            if (w->miProssimoRecord != visto) {
                visto = w->miProssimoRecord;
                tra(visto);
            }
        });
        QTimer::singleShot(0, w, [w] { w->ButtonComando(QStringLiteral("LetturaDaFile")); });
        QTimer::singleShot(120000, &ciclo, &QEventLoop::quit);
        guarda.start();
        ciclo.exec();
        w->txt(30)->removeEventFilter(&filtro);
        return finita;
    }
};

// Alt+A, Up and Down between records and in the middle of plain and appliance records: the
// lines stand in the file's order, each appliance followed by its fee line, nothing named.
TEST_P(LetturaTasti, ITastiNonSpostanoNeSeparanoLeRighe)
{
    const QStringList records{QStringLiteral("A1;1"), QStringLiteral("ELE;2"), QStringLiteral("A2;3"),
                              QStringLiteral("ELE;4"), QStringLiteral("A1;5"),  QStringLiteral("A2;6"),
                              QStringLiteral("ELE;7"), QStringLiteral("A1;8"),  QStringLiteral("ELE;9"),
                              QStringLiteral("A2;10")};
    frmVendulDett *w = Lettore(records.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
    ASSERT_NE(w, nullptr);
    QStringList testi;
    Modali::InSequenza({}, &testi);
    const bool finita = Leggi(
        w,
        [](int k) {
            if (k == 1 || k == 2 || k == 6)
                Tasto(Qt::Key_A, Qt::AltModifier);
            if (k == 4 || k == 6)
                Tasto(Qt::Key_Up);
            if (k == 7) {
                Tasto(Qt::Key_Up);
                Tasto(Qt::Key_Up);
                Tasto(Qt::Key_Down);
            }
        },
        [](int k) {
            if (k == 3 || k == 4 || k == 9)
                Tasto(Qt::Key_A, Qt::AltModifier);
            if (k == 5) {
                Tasto(Qt::Key_Down);
                Tasto(Qt::Key_Up);
            }
        });
    Modali::Dimentica();
    ASSERT_TRUE(finita);
    EXPECT_EQ(testi, QStringList());
    EXPECT_EQ(InOrdine(), Attese(records));
    EXPECT_EQ(Ricontati(w), QStringLiteral("="));
}

// The database refuses the fee line of the second record: its appliance is not stored either,
// the record is named with why (and only there), and the reading goes on with the next records
// in their place.
TEST_P(LetturaTasti, UnRAEENonScrittoNonLasciaLArticolo)
{
    frmVendulDett *w = Lettore("A1;1\r\nELE;2\r\nA2;3\r\n");
    ASSERT_NE(w, nullptr);
    const bool sqlite = GetParam() == TestSupport::Backend::SQLite;
    if (sqlite) {
        Esegui(QStringLiteral("CREATE TRIGGER NoFee BEFORE INSERT ON VenduliniDett WHEN NEW.Articolo = 'FEE' "
                              "BEGIN SELECT RAISE(ABORT, 'rifiutata'); END"));
    } else {
        Esegui(QStringLiteral("CREATE FUNCTION NoFee() RETURNS trigger AS $$ BEGIN IF NEW.Articolo = 'FEE' THEN "
                              "RAISE EXCEPTION 'rifiutata'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"));
        Esegui(QStringLiteral("CREATE TRIGGER NoFee BEFORE INSERT ON VenduliniDett FOR EACH ROW EXECUTE FUNCTION "
                              "NoFee()"));
    }
    QStringList testi;
    Modali::InSequenza({Ok(), Ok()}, &testi);
    const bool finita = Leggi(w, [](int) {}, [](int) {});
    Modali::Dimentica();
    Esegui(sqlite ? QStringLiteral("DROP TRIGGER NoFee") : QStringLiteral("DROP TRIGGER NoFee ON VenduliniDett"));
    if (!sqlite)
        Esegui(QStringLiteral("DROP FUNCTION NoFee()"));
    ASSERT_TRUE(finita);
    EXPECT_EQ(InOrdine(), (QStringList{QStringLiteral("A1|1"), QStringLiteral("A2|3")}));
    // Only the end report: no box waits with the record's transaction open.
    ASSERT_EQ(testi.size(), 1) << testi.join(u'\n').toStdString();
    EXPECT_EQ(testi[0], QStringLiteral("Righe del file (lettore.txt) non caricate:\r\nriga 2: non caricata "
                                       "(salvataggio non riuscito): ELE;2"));
    EXPECT_EQ(Ricontati(w), QStringLiteral("="));
}

// A receipt of 9,990 lines reads a file of 10,012 records with appliances among them: the line
// that would be the 10,000th is an appliance's fee line, a plain line after an appliance and its
// fee line at 9,998 and 9,999, or one after them all. One message says so and names every
// record from the first not taken; an appliance is never left without its fee line.
TEST_P(LetturaTasti, ScontrinoPienoConIRAEE)
{
    struct Caso {
        const char *nome;
        int elettrico; // the one appliance among the first ten records
    };
    // The filler leaves lines 9,991 to 9,999: nine lines for the reading; record 9 is the first
    // not taken in each case.
    const Caso casi[] = {{"its fee line would be line 10,000", 9},
                         {"its fee line is line 9,999", 8},
                         {"appliance and fee line well before", 2}};
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        QStringList records;
        for (int n = 1; n <= 10012; ++n)
            records << QStringLiteral("%1;%2")
                           .arg(n == c.elettrico || (n > 10 && n % 3 == 0) ? QStringLiteral("ELE") : QStringLiteral("A1"))
                           .arg(n);
        const int rifiutato = 9;
        frmVendulDett *w = Lettore(records.join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
        ASSERT_NE(w, nullptr);
        Esegui(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 9990) "
                              "INSERT INTO VenduliniDett (Utente, RigLiv, RigDet, Articolo, Qta, ValUnitario, ValTotale) "
                              "SELECT '") +
               w->Utente() + QStringLiteral("', 1000000 + i, i, 'A2', 1, 4, 4 FROM n"));
        QStringList testi;
        Modali::InSequenza({Ok(), Ok()}, &testi);
        const bool finita = Leggi(w, [](int) {}, [](int) {});
        Modali::Dimentica();
        ASSERT_TRUE(finita);
        ASSERT_EQ(testi.size(), 1) << testi.join(u'\n').left(500).toStdString();
        QStringList atteso{QStringLiteral("Raggiunto il numero massimo di righe (9999)"),
                           QStringLiteral("Righe del file (lettore.txt) non caricate:")};
        for (int n = rifiutato; n <= 10012; ++n)
            atteso << QStringLiteral("riga %1: non caricata (scontrino pieno): %2").arg(n).arg(records[n - 1]);
        const QString messaggio = QString(testi[0]).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        EXPECT_TRUE(messaggio == atteso.join(u'\n')) << messaggio.left(400).toStdString();
        EXPECT_EQ(InOrdine(), Attese(records.mid(0, rifiutato - 1)));
        EXPECT_EQ(AmbienteRighe::Leggi(QStringLiteral("SELECT COUNT(*) AS N FROM VenduliniDett"), {QStringLiteral("N")}),
                  QString::number(9990 + Attese(records.mid(0, rifiutato - 1)).size()));
        EXPECT_NE(w->ogLinPag()->Stato(), 2);
        delete w;
    }
}

INSTANTIATE_TEST_SUITE_P(Backend, LetturaTasti, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace

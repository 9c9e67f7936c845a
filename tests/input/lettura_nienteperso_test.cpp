// Nothing of a reader file is lost: 300 records from a fixed seed, good ones mixed with broken
// ones (cut in a quote, no separators, "1.234,5", "abc", bytes 0x80–0xFF in the code), read
// whole, then abandoned half-way, then with the save of one record failing in the database.
// Each record ends as one saved line with its values or is named at the end; the file stays.
#include "input/LetturaDiProva.h"

#include "common/frmMsgCom.h"

#include <QAbstractButton>
#include <QRandomGenerator>

namespace {

// One record and what must become of it: the saved line, or why it is named.
struct Record {
    QByteArray testo;
    QString riga;
    QString motivo;
};

std::vector<Record> Genera(int rotta)
{
    QRandomGenerator g(300);
    std::vector<Record> r;
    const struct {
        const char *codice, *articolo;
        int prezzo;
    } buoni[] = {{"8001234567890", "A1", 10}, {"8000000000017", "A2", 4}, {"A2", "A2", 4}};
    for (int i = 1; i <= 300; ++i) {
        const int tipo = i == rotta ? 9 : int(g.bounded(10));
        const int qta = 1 + int(g.bounded(9));
        switch (tipo) {
        case 0: r.push_back({"\"A1\",\"2", {}, QStringLiteral("non leggibile")}); break;
        case 1: r.push_back({"A1;2", {}, QStringLiteral("non caricata")}); break;
        case 2: r.push_back({"\"A1\",\"1.234,5\"", {}, QStringLiteral("non leggibile")}); break;
        case 3: r.push_back({"\"A1\",\"abc\"", {}, QStringLiteral("non leggibile")}); break;
        case 4: {
            QByteArray codice("\"");
            for (int k = 0; k < 3; ++k)
                codice += char(0x80 + g.bounded(0x80));
            r.push_back({codice + "\",\"1\"", {}, QStringLiteral("non caricata")});
            break;
        }
        default: {
            const auto &b = buoni[g.bounded(3)];
            const int q = i == rotta ? 777 : qta;
            r.push_back({QByteArray("\"") + b.codice + "\",\"" + QByteArray::number(q) + "\"",
                         QString::fromLatin1(b.articolo) + u'|' + QString::number(q) + u'|' +
                             QString::number(b.prezzo) + u'|' + QString::number(q * b.prezzo),
                         {}});
        }
        }
    }
    return r;
}

class NientePerso : public LetturaDiProva {
protected:
    void TearDown() override
    {
        FermaRisposte();
        LetturaDiProva::TearDown();
    }

    // Every message box that opens is answered with its first button, its text kept.
    void RispondiSempre()
    {
        mRisposte = new QTimer(qApp);
        mRisposte->setInterval(1);
        QObject::connect(mRisposte, &QTimer::timeout, qApp, [this] {
            QWidget *m = QApplication::activeModalWidget();
            if (!m || !m->isVisible())
                return;
            testi << Modali::Testo(m);
            for (const char *b : {"&Ok", "&Sì", "OK"})
                if (Modali::Premi(m, QString::fromUtf8(b)))
                    return;
        });
        mRisposte->start();
    }
    void FermaRisposte()
    {
        if (mRisposte) {
            mRisposte->stop();
            delete mRisposte;
            mRisposte = nullptr;
        }
    }

    // Reads the file; a record left waiting on its line is dropped with "Annulla", as the
    // cashier would. ferma (when given) is asked after each pass and may end it by leaving.
    void LeggiTutto(frmVendulDett *w, const std::function<bool()> &ferma = {})
    {
        w->ButtonComando(QStringLiteral("LetturaDaFile"));
        for (int giro = 0; giro < 2000 && w->mbLetturaFile; ++giro) {
            Prosegui(w);
            if (ferma && ferma())
                return;
            if (w->mbLetturaFile && !w->timLinPag->isActive())
                w->ButtonComando(QStringLiteral("Annulla"));
        }
    }

    frmVendulDett *Prepara(const std::vector<Record> &r)
    {
        QByteArray file;
        for (const Record &x : r)
            file += x.testo + "\r\n";
        FileLettore(QStringLiteral("lettore.txt"), file);
        Tracciato(QStringLiteral("FileOrigine=lettore.txt\nCodInizio=1\nQtaInizio=2\nFissoSep=A\nCancFile=S"));
        return Finestra();
    }

    // The end's message names these records (the first letti already read), each in its line
    // as the box shows it: its line in the file, what became of it, why when it is said (the
    // reason is not checked here), and its text.
    static void Confronta(const QString &fine, const std::vector<Record> &r, int letti)
    {
        QStringList righe = fine.split(u'\n');
        ASSERT_FALSE(righe.isEmpty());
        EXPECT_EQ(righe.takeFirst(), QStringLiteral("Righe del file (lettore.txt) non caricate:"));
        int k = 0;
        for (int i = 0; i < int(r.size()); ++i) {
            const QString motivo = i < letti ? r[i].motivo : QStringLiteral("non letta");
            if (motivo.isEmpty())
                continue;
            ASSERT_LT(k, righe.size()) << "riga " << i + 1;
            const QString &riga = righe[k++];
            const QString inizio = QStringLiteral("riga ") + QString::number(i + 1) + QStringLiteral(": ") + motivo;
            // (the box shows a no-break space as a blank)
            const QString testo = QStringLiteral(": ") +
                                  RecordLettore::TestoBreve(RecordLettore::Righe(r[i].testo).value(0).testo)
                                      .replace(QChar(0xA0), u' ');
            const QString mezzo = riga.mid(inizio.size(), riga.size() - inizio.size() - testo.size());
            EXPECT_TRUE(riga.startsWith(inizio) && riga.endsWith(testo) &&
                        (mezzo.isEmpty() || (mezzo.startsWith(QStringLiteral(" (")) && mezzo.endsWith(u')'))))
                << riga.toStdString() << " / " << testo.toStdString();
        }
        EXPECT_EQ(k, righe.size());
    }
    static QStringList Salvate(const std::vector<Record> &r, int letti)
    {
        QStringList s;
        for (int i = 0; i < letti; ++i)
            if (!r[i].riga.isEmpty())
                s << r[i].riga;
        return s;
    }
    // The last end message (its lines as the box shows them, which may drop the CR).
    QString UltimaFine() const
    {
        for (auto it = testi.crbegin(); it != testi.crend(); ++it)
            if (it->startsWith(QStringLiteral("Righe del file")))
                return QString(*it).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        return QString();
    }

    QStringList testi;

private:
    QTimer *mRisposte = nullptr;
};

TEST_P(NientePerso, TuttoIlFile)
{
    const std::vector<Record> r = Genera(0);
    frmVendulDett *w = Prepara(r);
    ASSERT_NE(w, nullptr);
    RispondiSempre();
    LeggiTutto(w);
    FermaRisposte();
    EXPECT_FALSE(w->mbLetturaFile);
    EXPECT_EQ(Righe(), Salvate(r, 300));
    Confronta(UltimaFine(), r, 300);
    EXPECT_TRUE(QFile::exists(Percorso(QStringLiteral("lettore.txt"))));
    EXPECT_EQ(Ricontati(w), QStringLiteral("="));
}

TEST_P(NientePerso, AbbandonataAMeta)
{
    const std::vector<Record> r = Genera(0);
    frmVendulDett *w = Prepara(r);
    ASSERT_NE(w, nullptr);
    RispondiSempre();
    int letti = 0;
    LeggiTutto(w, [&] {
        if (w->miProssimoRecord < 150)
            return false;
        letti = w->miProssimoRecord;
        // The window closed during the reading: "Sì" to the question ends it.
        w->close();
        return true;
    });
    FermaRisposte();
    ASSERT_GE(letti, 150);
    EXPECT_TRUE(testi.contains(QStringLiteral("Caricamento da file in corso\r\nConfermi annullamento")));
    EXPECT_EQ(Righe(), Salvate(r, letti));
    Confronta(UltimaFine(), r, letti);
    EXPECT_TRUE(QFile::exists(Percorso(QStringLiteral("lettore.txt"))));
}

TEST_P(NientePerso, SalvataggioFallito)
{
    // The database refuses the line of record 150 (its quantity 777), which is then dropped.
    if (GetParam() == TestSupport::Backend::SQLite) {
        Esegui(QStringLiteral("CREATE TRIGGER Rifiuta777 BEFORE INSERT ON VenduliniDett WHEN NEW.Qta = 777 "
                              "BEGIN SELECT RAISE(ABORT, 'riga rifiutata'); END"));
    } else {
        Esegui(QStringLiteral("CREATE FUNCTION Rifiuta777() RETURNS trigger AS $$ BEGIN "
                              "IF NEW.Qta = 777 THEN RAISE EXCEPTION 'riga rifiutata'; END IF; RETURN NEW; END "
                              "$$ LANGUAGE plpgsql"));
        Esegui(QStringLiteral("CREATE TRIGGER Rifiuta777 BEFORE INSERT ON VenduliniDett FOR EACH ROW "
                              "EXECUTE FUNCTION Rifiuta777()"));
    }
    std::vector<Record> r = Genera(150);
    r[149].riga.clear();
    r[149].motivo = QStringLiteral("non caricata");
    frmVendulDett *w = Prepara(r);
    ASSERT_NE(w, nullptr);
    RispondiSempre();
    LeggiTutto(w);
    FermaRisposte();
    EXPECT_FALSE(w->mbLetturaFile);
    EXPECT_EQ(Righe(), Salvate(r, 300));
    Confronta(UltimaFine(), r, 300);
    EXPECT_TRUE(QFile::exists(Percorso(QStringLiteral("lettore.txt"))));
    EXPECT_EQ(Ricontati(w), QStringLiteral("="));
}

INSTANTIATE_TEST_SUITE_P(Backend, NientePerso, testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

} // namespace

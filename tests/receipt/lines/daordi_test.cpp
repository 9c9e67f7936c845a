// The articles-to-order lists of the lines window over the demo shop (its suppliers' list
// names and its "daordi" folder) with the lists switched on: leaving with the lines confirmed
// appends the lines below their minimum stock, F6 appends the current article with a quantity
// and a note; every list is compared byte for byte.
#include "receipt/lines/RigaDiProva.h"

#include "common/DatiDemo.h"
#include "input/FileDaOrdi.h"
#include "support/CollegamentiProva.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <map>
#include <vector>

namespace {

const QString Codice25 = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY");

// The demo shop's suppliers 20-01-000001 (Lombardi.txt), 000002 (Biellese.txt) and 000003
// (no list of its own), and one whose list name climbs out of the folder. The stock year is
// 2026, the receipt's warehouse 01; VITE10 also has stock in warehouse 02, which does not count,
// and a minimum of its own that the warehouse's minimum replaces.
const char *kArticoli[] = {
    "INSERT INTO \"0Zum_FileDaOrdi\" (GruppoFor, MastroFor, ContoFor, File) VALUES ('20', '01', '000009', '../fuori.txt')",
    "INSERT INTO Articoli (Articolo, Descrizione, ScortaMinima, GruppoForAb, MastroForAb, ContoForAb) VALUES "
    "('VITE10', 'Vite da legno 10 mm', 99, '20', '01', '000001'), "
    "('SCATOLA', 'Scatola di viti assortite per legno', 0, '20', '01', '000002'), "
    "('TAZZA', 'Tazza caff\u00e8', 5, '20', '01', '000003'), "
    "('ABCDEFGHIJKLMNOPQRSTUVWXY', 'Codice lungo', 1, '20', '01', '000009')",
    "INSERT INTO ArticoliProg (Anno, Magazzino, Articolo, Livello1, Livello2, QtaIniziale, QtaCarico, QtaScarico) VALUES "
    "(2026, '01', 'VITE10', '~\u00e7~', '~\u00e7~', 5, 3, 2), (2026, '02', 'VITE10', '~\u00e7~', '~\u00e7~', 100, 0, 0), "
    "(2026, '01', 'SCATOLA', '~\u00e7~', '~\u00e7~', 20, 0, 0), (2026, '01', 'TAZZA', '~\u00e7~', '~\u00e7~', 1, 0, 0)",
    "INSERT INTO ArtScorte (Articolo, Magazzino, Livello1, Livello2, ScortaMinima) VALUES "
    "('VITE10', '01', '~\u00e7~', '~\u00e7~', 4), ('VITE10', '02', '~\u00e7~', '~\u00e7~', 50), "
    "('SCATOLA', '01', '~\u00e7~', '~\u00e7~', 10)",
};

struct Linea {
    const char *articolo;
    double qta, fatCon;
};

enum class Azione { Esci, EsciDueVolte, F6 };

struct Caso {
    const char *nome;
    std::vector<Linea> righe;
    Azione azione;
    QStringList risposteF6; // the input boxes' answers in order; a missing one is cancelled
    std::map<QString, QByteArray> attesi;
    QString domande; // the input boxes shown: Q the quantity's, N the note's
    int decimaliQta = 2; // the shop's quantity decimals
    QStringList rifiuti; // the message boxes shown, each answered Ok
};

// The lists as text for the failure messages: each name, then its bytes (non-ASCII as hex).
std::string Testo(const std::map<QString, QByteArray> &file)
{
    std::string out;
    for (const auto &[nome, byte] : file) {
        out += nome.toStdString() + ":\n";
        for (char c : byte)
            out += (c >= 32 && c < 127) || c == '\n' ? std::string(1, c) : "\\x" + QByteArray(1, c).toHex().toStdString();
    }
    return out;
}

QByteArray Voce(const char *codice, const char *descrizione)
{
    return QByteArray(codice).leftJustified(20, ' ') + " - " + QByteArray(descrizione).leftJustified(30, ' ', true) +
           " - \r\n";
}

std::vector<Caso> Casi()
{
    const QByteArray vite = Voce("VITE10", "Vite da legno 10 mm");
    return {
        {"twoLinesOfOneArticleBelowMinimumTwoEntries", {{"VITE10", 3, 1}, {"VITE10", 3, 1}}, Azione::Esci, {},
         {{QStringLiteral("Lombardi.txt"), vite + vite}}},
        {"minimum4Stock6LineOf2NoEntry", {{"VITE10", 2, 1}}, Azione::Esci, {}, {}},
        {"minimum4Stock6LineOf3Entry", {{"VITE10", 3, 1}}, Azione::Esci, {}, {{QStringLiteral("Lombardi.txt"), vite}}},
        {"oneBoxOf12AgainstStock20Minimum10", {{"SCATOLA", 1, 12}}, Azione::Esci, {},
         {{QStringLiteral("Biellese.txt"), Voce("SCATOLA", "Scatola di viti assortite per ")}}},
        {"noSupplierRowGoesToAltri", {{"TAZZA", 1, 1}, {"NONCE", 1, 1}}, Azione::Esci, {},
         {{QStringLiteral("Altri.doc"), Voce("TAZZA", "Tazza caff\xe8")}}},
        {"longCodeWholeAndTheNameStaysInTheFolder", {{"ABCDEFGHIJKLMNOPQRSTUVWXY", 1, 1}}, Azione::Esci, {},
         {{QStringLiteral("fuori.txt"), Voce("ABCDEFGHIJKLMNOPQRSTUVWXY", "Codice lungo")}}},
        {"leavingTwiceAppendsTwice", {{"VITE10", 3, 1}}, Azione::EsciDueVolte, {},
         {{QStringLiteral("Lombardi.txt"), vite + vite}}},
        {"f6AsksAgainUntilANumber", {{"VITE10", 1, 1}}, Azione::F6,
         {QStringLiteral("abc"), QStringLiteral("0"), QStringLiteral("5"), QStringLiteral("urgente")},
         {{QStringLiteral("Lombardi.txt"),
           "VITE10               - Vite da legno 10 mm            -       5,00 - urgente\r\n"}},
         QStringLiteral("QQQN")},
        {"f6NegativeQuantityEmptyNote", {{"VITE10", 1, 1}}, Azione::F6, {QStringLiteral("-2,5"), QString()},
         {{QStringLiteral("Lombardi.txt"),
           "VITE10               - Vite da legno 10 mm            -      -2,50 - \r\n"}},
         QStringLiteral("QN")},
        // A quantity is read as the quantity fields read it, and kept at the list's two decimals.
        {"f6GroupedAtTwoDecimals", {{"VITE10", 1, 1}}, Azione::F6, {QStringLiteral("1.500"), QStringLiteral("n")},
         {{QStringLiteral("Lombardi.txt"),
           "VITE10               - Vite da legno 10 mm            -   1.500,00 - n\r\n"}},
         QStringLiteral("QN")},
        {"f6AtThreeDecimalsTheKeypadPoint", {{"VITE10", 1, 1}}, Azione::F6,
         {QStringLiteral("0,004"), QStringLiteral("1.500"), QStringLiteral("n")},
         {{QStringLiteral("Lombardi.txt"),
           "VITE10               - Vite da legno 10 mm            -       1,50 - n\r\n"}},
         QStringLiteral("QQN"), 3},
        // What its column cannot hold is refused with the digits it takes, and asked again.
        {"f6WiderThanItsColumnIsRefused", {{"VITE10", 1, 1}}, Azione::F6,
         {QStringLiteral("9999999,999"), QStringLiteral("-100000"), QStringLiteral("999999,99"), QString()},
         {{QStringLiteral("Lombardi.txt"),
           "VITE10               - Vite da legno 10 mm            - 999.999,99 - \r\n"}},
         QStringLiteral("QQQN"), 3,
         {QStringLiteral("Il campo Quantit\u00e0 da ordinare ammette al massimo 6 cifre intere"),
          QStringLiteral("Il campo Quantit\u00e0 da ordinare ammette al massimo 5 cifre intere")}},
        {"f6EmptyAnswerWritesNothing", {{"VITE10", 1, 1}}, Azione::F6, {QString()}, {}, QStringLiteral("Q")},
        {"f6WithoutArticleDoesNothing", {{"", 1, 1}}, Azione::F6, {}, {}, QString()},
    };
}

class DaOrdi : public RigaDiProva {
protected:
    void SetUp() override
    {
        daOrdiPrima = gsDaOrdi;
        dirPrima = gsDirDaOrdi;
        RigaDiProva::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        QSqlDatabase c = db->Db().Connessione(db->Chiave());
        DatiDemo::CaricaDitta(c);
        for (const char *s : kArticoli)
            Esegui(s);
        cartella = QDir(dati.path()).filePath(QStringLiteral("daordi"));
        ASSERT_TRUE(QDir().mkpath(cartella));
        gsDaOrdi = QStringLiteral("s");
        gsDirDaOrdi = cartella;
        altraFinestra = [this](QWidget *w) {
            auto *d = qobject_cast<QInputDialog *>(w);
            if (!d) {
                inattesi << QStringLiteral("a window that is no input box: ") + QString::fromLatin1(w->metaObject()->className()) + w->windowTitle();
                w->close();
                return;
            }
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Memorizza Articoli da Ordinare"));
            if (d->labelText() == QStringLiteral("Quantit\u00e0 da ordinare"))
                domande += u'Q';
            else if (d->labelText() == QStringLiteral("Nota per articolo da ordinare"))
                domande += u'N';
            else
                domande += u'?';
            if (risposteF6.isEmpty()) {
                d->reject();
                return;
            }
            d->setTextValue(risposteF6.takeFirst());
            for (QAbstractButton *b : d->findChildren<QDialogButtonBox *>().value(0)->buttons())
                if (qobject_cast<QDialogButtonBox *>(b->parent())->buttonRole(b) == QDialogButtonBox::AcceptRole)
                    b->click();
        };
    }
    void TearDown() override
    {
        RigaDiProva::TearDown();
        gsDaOrdi = daOrdiPrima;
        gsDirDaOrdi = dirPrima;
    }

    void Linee(const std::vector<Linea> &righe)
    {
        Esegui("DELETE FROM VenduliniDett");
        int n = 0;
        for (const Linea &r : righe) {
            ++n;
            Esegui(QStringLiteral("INSERT INTO VenduliniDett (Utente, RigLiv, RigDet, TipoRiga, Articolo, Descrizione, "
                                  "Qta, FatCon, UM) VALUES ('cassa1', %1, %1, 'A', %2, %3, %4, %5, 'PZ')")
                       .arg(n)
                       .arg(FunzGen::LetteraleSql(QString::fromUtf8(r.articolo)),
                            FunzGen::LetteraleSql(r.articolo[0] ? QStringLiteral("Riga") : QStringLiteral("Nota")),
                            FunzGen::LetteraleSql(r.qta, FunzGen::TvDoppio),
                            FunzGen::LetteraleSql(r.fatCon, FunzGen::TvDoppio)));
        }
    }
    // The window over the lines, on the first of them, as the stock year 2026 leaves it.
    frmVendulDett &Finestra()
    {
        auto &w = Apri();
        w.miAnnoMag = 2026;
        w.ButtonComando(QStringLiteral("Inizio"));
        return w;
    }
    // The lines confirmed and the window left.
    void Esci()
    {
        f->close();
        EXPECT_FALSE(f->isVisible());
    }
    // F6 pressed in the field, the article field unless another is named. While the lists are
    // on the window takes it, and its release opens no search in the article field (any window
    // that is no input box is noted).
    void F6(int campo = 20)
    {
        f->txt(campo)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(f->txt(campo), Qt::Key_F6);
    }
    // Every file under the data folder (the lists' folder and above it) with its bytes.
    std::map<QString, QByteArray> File() const
    {
        std::map<QString, QByteArray> out;
        for (const QDir &d : {QDir(cartella), QDir(dati.path())})
            for (const QString &nome : d.entryList(QDir::Files)) {
                QFile file(d.filePath(nome));
                file.open(QIODevice::ReadOnly);
                out[d == QDir(cartella) ? nome : QStringLiteral("../") + nome] = file.readAll();
            }
        return out;
    }
    void Svuota()
    {
        for (const auto &[nome, byte] : File())
            QFile::remove(QDir(cartella).filePath(nome));
    }

    QTemporaryDir dati;
    QString cartella;
    QStringList risposteF6;
    QString domande;
    QString daOrdiPrima, dirPrima;
};

TEST_P(DaOrdi, EdgeCases)
{
    for (const Caso &c : Casi()) {
        SCOPED_TRACE(c.nome);
        Svuota();
        Linee(c.righe);
        risposteF6 = c.risposteF6;
        domande.clear();
        giNumDecQta = c.decimaliQta;
        QStringList rifiuti(c.rifiuti.size());
        for (QString &r : rifiuti)
            Risposta(QStringLiteral("Ok"), &r);
        Finestra();
        if (c.azione == Azione::F6) {
            F6();
        } else {
            Esci();
            if (c.azione == Azione::EsciDueVolte) {
                Finestra();
                Esci();
            }
        }
        f.reset();
        EXPECT_EQ(Testo(File()), Testo(c.attesi));
        EXPECT_EQ(domande.toStdString(), c.domande.toStdString());
        EXPECT_EQ(rifiuti.join(u'\n').toStdString(), c.rifiuti.join(u'\n').toStdString());
        EXPECT_EQ(gsDaOrdi, QStringLiteral("s"));
    }
}

TEST_P(DaOrdi, WithoutTheListsTableNothingIsWrittenAndTheListsStayOff)
{
    Esegui("DROP TABLE \"0Zum_FileDaOrdi\"");
    Linee({{"VITE10", 3, 1}, {"TAZZA", 1, 1}});
    Finestra();
    Esci();
    EXPECT_EQ(gsDaOrdi, QStringLiteral("n"));
    f.reset();
    Finestra();
    // In the quantity field: in the article field F6 is then the article search.
    F6(30);
    Esci();
    f.reset();
    EXPECT_TRUE(File().empty());
    EXPECT_TRUE(domande.isEmpty());
}

TEST_P(DaOrdi, AnyOtherQueryErrorIsShownAndTheListsStayOn)
{
    Esegui("DROP TABLE \"0Zum_FileDaOrdi\"");
    Esegui("CREATE TABLE \"0Zum_FileDaOrdi\" (GruppoFor VARCHAR(2) NOT NULL, MastroFor VARCHAR(2) NOT NULL, "
           "ContoFor VARCHAR(10) NOT NULL, PRIMARY KEY (GruppoFor, MastroFor, ContoFor))");
    Linee({{"VITE10", 3, 1}, {"TAZZA", 1, 1}});
    QString errore;
    Risposta(QStringLiteral("Ok"), &errore);
    Finestra();
    Esci();
    EXPECT_TRUE(errore.contains(QStringLiteral("Errore(3061)"))) << errore.toStdString();
    EXPECT_EQ(gsDaOrdi, QStringLiteral("s"));
    f.reset();
    EXPECT_TRUE(File().empty());
}

TEST_P(DaOrdi, AListHeldByAnotherTillIsGivenUpWithAnnulla)
{
    const int attesaPrima = FileDaOrdi::AttesaRiprovaMs;
    FileDaOrdi::AttesaRiprovaMs = 5;
    QProcess altro;
    altro.start(QStringLiteral(VENDULINI_DAORDI), {QStringLiteral("blocca"), QDir(cartella).filePath("Lombardi.txt")});
    ASSERT_TRUE(altro.waitForStarted(10000) && altro.waitForReadyRead(10000));
    // Two lines for the held list: one question, the later entry for that list given up too.
    Linee({{"VITE10", 3, 1}, {"TAZZA", 1, 1}, {"VITE10", 4, 1}});
    QString messaggio;
    Risposta(QStringLiteral("Annulla"), &messaggio);
    Finestra();
    Esci();
    f.reset();
    altro.closeWriteChannel();
    EXPECT_TRUE(altro.waitForFinished(10000));
    FileDaOrdi::AttesaRiprovaMs = attesaPrima;
    EXPECT_EQ(messaggio, QStringLiteral("Tersilio o qualcun'altro ha in uso il File Articoli da Ordinare\r\n"
                                        "Farglielo chiudere e poi premere invio"));
    // The list given up; the other supplier's list written.
    const std::map<QString, QByteArray> attesi{
        {QStringLiteral("Lombardi.txt"), QByteArray()},
        {QStringLiteral("Altri.doc"), Voce("TAZZA", "Tazza caff\xe8")}};
    EXPECT_EQ(Testo(File()), Testo(attesi));
}

// A supplier's list that is a link, leading nowhere or to a file outside: nothing is appended
// through it; the standard error message says why, the run ends there, and what came before
// stands.
TEST_P(DaOrdi, AListThatIsALinkIsRefused)
{
    for (const CollegamentiProva::Tipo tipo : CollegamentiProva::Tipi) {
        SCOPED_TRACE(CollegamentiProva::Nome(tipo));
        Svuota();
        CollegamentiProva fuori;
        const QString lista = QDir(cartella).filePath(QStringLiteral("Lombardi.txt"));
        ASSERT_TRUE(fuori.Pianta(lista, tipo));
        Linee({{"TAZZA", 1, 1}, {"VITE10", 3, 1}});
        QString errore;
        Risposta(QStringLiteral("Ok"), &errore);
        Finestra();
        Esci();
        f.reset();
        EXPECT_TRUE(errore.contains(QStringLiteral("Errore(75)"))) << errore.toStdString();
        EXPECT_TRUE(errore.contains(QStringLiteral("collegamento"))) << errore.toStdString();
        EXPECT_TRUE(fuori.AncoraCollegamento(lista, tipo));
        EXPECT_TRUE(fuori.IntattoFuori());
        QFile altri(QDir(cartella).filePath(QStringLiteral("Altri.doc")));
        ASSERT_TRUE(altri.open(QIODevice::ReadOnly));
        EXPECT_EQ(altri.readAll(), Voce("TAZZA", "Tazza caff\xe8"));
        QFile::remove(lista);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, DaOrdi, testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

} // namespace

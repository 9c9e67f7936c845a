#include "platform/dati/ValoriAvvio.h"
#include "platform/errori/CodiciErrore.h"
#include "platform/finestre/Controlli.h"
#include "platform/testo/FunzGen.h"
#include "platform/dati/GestDb.h"
#include "platform/dati/RecDat.h"
#include "platform/finestre/SfondoControllo.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {

TEST(FunzGenCampi, DateControllateECompletate)
{
    const QDate oggi = QDate::currentDate();
    struct {
        QString testo;
        long esito;
        QString dopo;
    } casi[] = {{"5/3/24", 0, "05/03/2024"},
                {"050324", 0, "05/03/2024"},
                {"1-1-100", -2, "1-1-100"},
                {"7/2", 0, QDate(oggi.year(), 2, 7).toString("dd/MM/yyyy")},
                {"", 0, ""},
                {"31/02/2024", -657434, "31/02/2024"},
                {"abc", -657434, "abc"},
                {"99", -657434, "99"}};
    for (const auto &c : casi) {
        QLineEdit campo(c.testo);
        QString messaggio;
        EXPECT_EQ(FunzGen::ControllaCampoData(&campo, -2, false, &messaggio), c.esito) << c.testo.toStdString();
        EXPECT_EQ(campo.text(), c.dopo) << c.testo.toStdString();
        EXPECT_EQ(messaggio.isEmpty(), c.esito == 0) << c.testo.toStdString();
    }
}

TEST(FunzGenCampi, CampiNumericiInEntrataEUscita)
{
    QLineEdit campo("1234,5");
    EXPECT_TRUE(FunzGen::ImpostaControlli(&campo, 5, "#,##0.00"));
    EXPECT_EQ(campo.text(), "1.234,50");
    FunzGen::AbilitaControlli(&campo, 7, "#,##0.00");
    EXPECT_EQ(campo.text(), "1234,50");

    SfondoControllo::Imposta(&campo, glColNormale);
    campo.setText("12a");
    EXPECT_FALSE(FunzGen::ImpostaControlli(&campo, 7, "#,##0.00"));
    EXPECT_EQ(campo.text(), "12a");
    EXPECT_EQ(SfondoControllo::Leggi(&campo), glColErrore);
    campo.setText("");
    EXPECT_TRUE(FunzGen::ImpostaControlli(&campo, 7, "#,##0.00"));
    EXPECT_EQ(campo.text(), "");
    // Emptied after a refusal, the field is a valid empty field: no longer in the error colour.
    EXPECT_EQ(SfondoControllo::Leggi(&campo), glColNormale);
}

// A field that stores so many digits refuses a number with more whole digits, kept as typed in
// the error colour, and says why with the caption given; mended, it is formatted and valid.
TEST(FunzGenCampi, UnCampoNumericoPrendeSoloCioCheMemorizza)
{
    struct Caso {
        const char *testo;
        bool valido;
        const char *dopo, *perche;
    };
    const Caso casi[] = {
        {"999999999999", true, "999.999.999.999,00", ""},
        {"8001234000110", false, "8001234000110", "Il campo Importo moneta ammette al massimo 12 cifre intere"},
        {"8.001.234.000.110", false, "8.001.234.000.110", "Il campo Importo moneta ammette al massimo 12 cifre intere"},
        {"1e5", false, "1e5", "Campo numerico: valore non valido"},
        {"", true, "", ""},
        {"12.5", true, "12,50", ""},
    };
    QLineEdit campo;
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.testo);
        campo.setText(QString::fromUtf8(c.testo));
        QString perche = QStringLiteral("prima");
        EXPECT_EQ(FunzGen::ImpostaNumero(&campo, "#,##0.00", 14, QStringLiteral("Importo moneta"), &perche), c.valido);
        EXPECT_EQ(campo.text(), QString::fromUtf8(c.dopo));
        EXPECT_EQ(perche, QString::fromUtf8(c.perche));
        EXPECT_EQ(SfondoControllo::Leggi(&campo) == glColErrore, !c.valido);
    }
}

// What the program writes into a field with a mask of optional decimals reads back, by the
// reading of typed numbers at the mask's decimals, as the number it wrote: entered and left
// untouched any number of times, a field keeps its number. Three optional decimals write a
// whole number of one thousands group with its decimals; fewer decimals write nothing new.
TEST(FunzGenCampi, UnNumeroScrittoSiRileggeComeLoStessoNumero)
{
    struct Caso {
        double valore;
        const char *maschera, *scritto;
    };
    const Caso casi[] = {
        {1500, "#,###.###", "1.500,000"},     {2000, "#,###.###", "2.000,000"},
        {2, "#,###.###", "2"},                {1234.567, "#,###.###", "1.234,567"},
        {1.5, "#,###.###", "1,5"},            {1500.5, "#,###.###", "1.500,5"},
        {999999, "#,###.###", "999.999,000"}, {1234567, "#,###.###", "1.234.567"},
        {-1500, "#,###.###", "-1.500,000"},   {0, "#,###.###", ""},
        {1500, "#,###.####", "1.500,0000"},   {1500, "#,###.##", "1.500"},
        {1500, "#,###", "1.500"},             {1500, "#,###.^^^", "1.500,000"},
        {1500, "#,##0.00", "1.500,00"},
    };
    for (const Caso &c : casi) {
        const QString maschera = QString::fromUtf8(c.maschera);
        SCOPED_TRACE(std::to_string(c.valore) + " " + c.maschera);
        EXPECT_EQ(FunzGen::FormattaCampo(c.valore, maschera), QString::fromUtf8(c.scritto));
        // Typed as the cashier types it, then entered and left three times untouched.
        QLineEdit campo(QString::number(c.valore, 'f', 3).replace(u'.', u','));
        for (int volta = 0; volta < 3; ++volta) {
            EXPECT_TRUE(FunzGen::ImpostaNumero(&campo, maschera, 10, QStringLiteral("Quantità")));
            EXPECT_EQ(campo.text(), QString::fromUtf8(c.scritto));
            EXPECT_DOUBLE_EQ(FunzGen::ANumero(campo.text()), c.valore);
            FunzGen::AbilitaControlli(&campo, 7, maschera);
        }
    }
}

TEST(FunzGenCampi, CampoInErroreEPaginaCheLoContiene)
{
    QWidget finestra;
    auto *schede = new QTabWidget(&finestra);
    QLineEdit *campi[3];
    int n = 0;
    for (int indice : {10, 20, 30}) {
        auto *pagina = new QWidget;
        auto *c = new QLineEdit(pagina);
        c->setObjectName("txt");
        Controlli::ImpostaIndice(c, indice);
        SfondoControllo::Imposta(c, glColNormale);
        schede->addTab(pagina, QString::number(indice));
        campi[n++] = c;
    }
    finestra.show();
    QString nome;
    int indice = 0;
    bool trovato = true;
    EXPECT_FALSE(FunzGen::ValidaForm(&finestra, glColErrore, &nome, &indice, &trovato));
    EXPECT_FALSE(trovato);

    SfondoControllo::Imposta(campi[2], glColErrore);
    EXPECT_TRUE(FunzGen::ValidaForm(&finestra, glColErrore, &nome, &indice, &trovato));
    EXPECT_EQ(nome, "txt");
    EXPECT_EQ(indice, 30);
    EXPECT_EQ(FunzGen::CampoColore(&finestra, glColErrore), campi[2]);
    // A control passed over is not found; the next one in that colour is.
    EXPECT_EQ(FunzGen::CampoColore(&finestra, glColErrore, {campi[2]}), nullptr);
    SfondoControllo::Imposta(campi[0], glColErrore);
    EXPECT_EQ(FunzGen::CampoColore(&finestra, glColErrore, {campi[0]}), campi[2]);
    SfondoControllo::Imposta(campi[0], glColNormale);

    EXPECT_TRUE(FunzGen::SelezionaTab(campi[2], true));
    EXPECT_EQ(schede->currentIndex(), 2);
    campi[1]->setEnabled(false);
    EXPECT_FALSE(FunzGen::SelezionaTab(campi[1], true));
}

TEST(FunzGenCampi, Combo)
{
    QComboBox combo;
    combo.addItem("Lire italiane", "L.");
    combo.addItem("Euro", "Euro");
    combo.addItem("Senza codice");
    EXPECT_TRUE(FunzGen::ImpostaCombo(&combo, "euro"));
    EXPECT_EQ(FunzGen::LeggiCombo(&combo), "Euro");
    EXPECT_TRUE(FunzGen::ImpostaCombo(&combo, "l."));
    EXPECT_EQ(FunzGen::LeggiCombo(&combo), "L.");
    EXPECT_TRUE(FunzGen::ImpostaCombo(&combo, "senza codice"));
    EXPECT_EQ(FunzGen::LeggiCombo(&combo), "Senza codice");
    EXPECT_FALSE(FunzGen::ImpostaCombo(&combo, "Dollari"));
    EXPECT_EQ(FunzGen::LeggiCombo(&combo), "Senza codice");
}

TEST(FunzGenFinestre, MostraModaleFinoAllaChiusuraEFinestreAperte)
{
    QWidget finestra;
    auto *ok = new QPushButton("&Ok", &finestra);
    QObject::connect(ok, &QPushButton::clicked, &finestra, &QWidget::hide);
    EXPECT_FALSE(FunzGen::VerFormAperte({&finestra}));
    QMetaObject::invokeMethod(ok, "click", Qt::QueuedConnection);
    long risultato = 1;
    EXPECT_EQ(FunzGen::MostraForm(&finestra, 0, nullptr, true, &risultato), 0);
    EXPECT_EQ(risultato, 0);
    EXPECT_FALSE(finestra.isVisible());
    EXPECT_LT(FunzGen::MostraForm(nullptr, 0, nullptr, false), 0);
    EXPECT_EQ(FunzGen::MostraForm(&finestra), 0);
    EXPECT_TRUE(FunzGen::VerFormAperte({&finestra}));
}

// A window that refuses to close while told to, as a window whose unload is cancelled.
class Restia : public QWidget {
public:
    bool rifiuta = true;

protected:
    void closeEvent(QCloseEvent *e) override { rifiuta ? e->ignore() : e->accept(); }
};

// Ends the test program when the code under test has not come back within the bound: a wait
// that spins handles no event, so only another thread can see it.
class Limite {
public:
    explicit Limite(const char *cosa)
        : mFilo([this, cosa] {
              std::unique_lock<std::mutex> blocco(mMutex);
              if (!mFine.wait_for(blocco, std::chrono::seconds(30), [this] { return mFatto; })) {
                  std::fprintf(stderr, "%s: no return within 30 s\n", cosa);
                  std::_Exit(1);
              }
          })
    {
    }
    ~Limite()
    {
        {
            std::lock_guard<std::mutex> blocco(mMutex);
            mFatto = true;
        }
        mFine.notify_all();
        mFilo.join();
    }

private:
    std::mutex mMutex;
    std::condition_variable mFine;
    bool mFatto = false;
    std::thread mFilo;
};

// Once the application is quitting every event loop returns at once: a modal wait leaves then,
// whether it was waiting already (a refused close had kept it waiting) or starts afterwards,
// instead of entering its loop again and again. A later run of the application waits again.
TEST(FunzGenFinestre, MostraModaleLasciaLAttesaQuandoLApplicazioneEsce)
{
    Restia finestra;
    {
        Limite limite("MostraForm");
        QTimer::singleShot(0, &finestra, [&finestra] {
            // Refused: the wait goes on, and the quit below ends it.
            finestra.close();
            QTimer::singleShot(0, &finestra, [] { QCoreApplication::exit(3); });
        });
        EXPECT_EQ(FunzGen::MostraForm(&finestra, -1, nullptr, true), 0);
        EXPECT_TRUE(finestra.isVisible());
        finestra.hide();
        // Shown after the quit: the wait does not start.
        EXPECT_EQ(FunzGen::MostraForm(&finestra, -1, nullptr, true), 0);
        EXPECT_TRUE(finestra.isVisible());
        finestra.hide();
    }
    // The application's loop runs once more, to its own end: the loops wait again after it.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    finestra.rifiuta = false;
    QTimer::singleShot(0, &finestra, [&finestra] { finestra.close(); });
    EXPECT_EQ(FunzGen::MostraForm(&finestra, -1, nullptr, true), 0);
    EXPECT_FALSE(finestra.isVisible());
}

class Riparazione : public testing::Test {
protected:
    // A database with a table and an index on it, 2000 rows.
    QString Crea(const QString &nome)
    {
        const QString p = dir.filePath(nome);
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "crea_" + nome);
            db.setDatabaseName(p);
            EXPECT_TRUE(db.open());
            QSqlQuery q(db);
            q.exec("PRAGMA page_size = 1024");
            q.exec("CREATE TABLE Articoli (Articolo VARCHAR(20) NOT NULL PRIMARY KEY, Descrizione VARCHAR(60))");
            q.exec("CREATE INDEX IdxDescr ON Articoli (Descrizione)");
            db.transaction();
            for (int i = 0; i < 2000; ++i)
                q.exec(QString("INSERT INTO Articoli VALUES ('A%1', 'Articolo numero %1')").arg(i, 5, 10, QChar('0')));
            db.commit();
            db.close();
        }
        QSqlDatabase::removeDatabase("crea_" + nome);
        return p;
    }
    int RootPage(const QString &p, const QString &oggetto)
    {
        int pagina = 0;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "pagina");
            db.setDatabaseName(p);
            db.open();
            QSqlQuery q(db);
            q.exec("SELECT rootpage FROM sqlite_master WHERE name = '" + oggetto + "'");
            if (q.next())
                pagina = q.value(0).toInt();
            db.close();
        }
        QSqlDatabase::removeDatabase("pagina");
        return pagina;
    }
    QStringList Copie(const QString &p) const
    {
        return QDir(dir.path()).entryList({QFileInfo(p).fileName() + ".copia-*"}, QDir::Files);
    }
    QTemporaryDir dir;
};

TEST_F(Riparazione, SanoOIrrecuperabileRestaComE)
{
    const QString p = Crea("sano.db");
    EXPECT_EQ(FunzGen::RiparaDb(p), 0);
    EXPECT_EQ(FunzGen::RiparaDb(dir.filePath("manca.db")), 3024);

    const QString testo = dir.filePath("testo.db");
    QFile f(testo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(4096, 'x'));
    f.close();
    EXPECT_EQ(FunzGen::RiparaDb(testo), CodiciErrore::DatabaseNonRiconosciuto);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray(4096, 'x')) << "a file that cannot be repaired is left as it was";
}

TEST_F(Riparazione, IndiceRovinatoRicostruito)
{
    const QString p = Crea("rovinato.db");
    const int pagina = RootPage(p, "IdxDescr");
    ASSERT_GT(pagina, 1);
    {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(qint64(pagina - 1) * 1024 + 8);
        f.write(QByteArray(600, '\x5a'));
    }
    const QByteArray rovinato = [&] {
        QFile f(p);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    EXPECT_EQ(FunzGen::RiparaDb(p), 0);
    ASSERT_FALSE(Copie(p).isEmpty());
    QFile copia(dir.filePath(Copie(p).first()));
    ASSERT_TRUE(copia.open(QIODevice::ReadOnly));
    EXPECT_EQ(copia.readAll(), rovinato) << "the damaged file is kept as it was";

    GestDb db;
    const QString k = db.ApriDatabase(p);
    RecDat rd;
    const QString h = rd.Apri(&db, k, "", "SELECT count(*) AS N FROM Articoli WHERE Descrizione LIKE 'Articolo%'", false, 4);
    EXPECT_EQ(rd.LeggiCampo(h, "N").toInt(), 2000);
}

} // namespace

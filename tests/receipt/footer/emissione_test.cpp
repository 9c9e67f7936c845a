// Issuing a receipt from the footer: the checks that refuse it, the date alignment, the register
// file, the day's totals and the stock movement, what each failure leaves behind, and the trace
// of an issue in progress, on both engines.
#include "AmbientePiede.h"

#include "contatore/ContatoreIstruzioni.h"

#include "common/AvvisoAttesa.h"
#include "common/frmErrAggMov.h"
#include "common/frmMsgCom.h"
#include "common/Schema.h"
#include "platform/dati/AttesaBlocchi.h"
#include "platform/consegna/FileConsegna.h"
#include "startup/Modali.h"
#include "receipt/footer/GiornaleEmissione.h"
#include "startup/mainVendulini.h"
#include "support/InoltroPg.h"
#include "support/OdbcProva.h"
#include "support/PermessiFileVeri.h"

#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QLabel>
#include <QScopeGuard>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QWindow>

#include <csignal>
#include <functional>
#include <iostream>
#include <optional>
#include <utility>
#include <vector>
#include <sys/resource.h>

namespace {

const QString kNonValidi = QStringLiteral("Ci sono dei dati non validi");
const QString kSospeso = QStringLiteral("Codice cliente obbligatorio per pagamento Sospeso");
const QString kNessuno = QStringLiteral("Impossibile confermare vendulino senza inserire nessun articolo");
const QString kData = QStringLiteral("Sono stati registrati degli vendulini con data (13/12/2026) diversa da quella "
                                     "richiesta\nViene cambiata la data di questo vendulino");
const QString kRimasto = QStringLiteral("E' rimasto il file di uno vendulino precedente\nPer poter proseguire è "
                                        "necessario cancellarlo manualmente");

QString SenzaCr(QString s) { return s.remove(QLatin1Char('\r')); }

// Answers the boxes that open while it lives, in order, with the buttons given (the last one
// again when the list runs out; "&Ok" when it is empty), a box whose text is in perTesto with
// the button given there, and keeps their texts without CR. The posting's error window is
// closed with its own button; the progress window is left alone.
class Caselle {
public:
    explicit Caselle(QStringList pulsanti, QHash<QString, QString> perTesto = {})
        : mPulsanti(std::move(pulsanti)), mPerTesto(std::move(perTesto))
    {
        mTimer.setInterval(1);
        QObject::connect(&mTimer, &QTimer::timeout, [this] {
            QWidget *m = QApplication::activeModalWidget();
            if (!m || !m->isVisible() || mViste.contains(m))
                return;
            if (auto *e = qobject_cast<frmErrAggMov *>(m)) {
                mViste << m;
                testi << QStringLiteral("frmErrAggMov: ") + e->LabMsgErr->text();
                QTimer::singleShot(0, e->comPresegui, &QPushButton::click);
                return;
            }
            const QString testo = Modali::Testo(m);
            if (testo.isEmpty())
                return;
            mViste << m;
            testi << SenzaCr(testo);
            const QString p = mPerTesto.contains(testi.last()) ? mPerTesto.value(testi.last())
                              : mPulsanti.isEmpty()           ? QStringLiteral("&Ok")
                                                              : mPulsanti.value(mInOrdine++, mPulsanti.last());
            if (!Modali::Premi(m, p))
                ADD_FAILURE() << "nessun pulsante " << p.toStdString() << " su: " << testo.toStdString();
        });
        mTimer.start();
    }
    QStringList testi;

private:
    QStringList mPulsanti;
    QHash<QString, QString> mPerTesto;
    qsizetype mInOrdine = 0;
    QList<QPointer<QWidget>> mViste;
    QTimer mTimer;
};

// For the time of a test, the program's company database reached through a relay that cuts
// the connection at a chosen statement (PostgreSQL on a socket folder only).
// With odbc, through a psqlODBC data source on the relay (Pronto false when psqlODBC is not
// there: Perche says why).
class ViaInoltro {
public:
    explicit ViaInoltro(bool odbc = false)
    {
        const auto srv = TestSupport::pgServer();
        if (!srv || !QDir::isAbsolutePath(srv->host))
            return;
        inoltro = std::make_unique<InoltroPg>(srv->host, srv->port);
        if (!inoltro->Avviato())
            return;
        mDb.ScriviOpzione(QStringLiteral("DbAttesaBlocchi"), 12, 300);
        const QString database = goDbase->Connessione(gsNomeDb).databaseName();
        QString chiave;
        if (odbc) {
            mOdbc = std::make_unique<OdbcProva>(mCartellaOdbc.filePath(QStringLiteral("odbc")));
            if (!mOdbc->Errore().isEmpty()) {
                perche = mOdbc->Errore();
                return;
            }
            const QString dsn =
                mOdbc->DsnPostgres(TestSupport::PgServer{inoltro->Host(), inoltro->Porta(), srv->user}, database);
            if (dsn.isEmpty()) {
                perche = QStringLiteral("no data source made");
                return;
            }
            chiave = mDb.ApriDatabase(QStringLiteral("ODBC;DSN=") + dsn);
        } else {
            chiave = mDb.ApriDatabase(database, 0, QVariant(), false, inoltro->Connetti(srv->user));
        }
        mDbPrima = goDbase;
        mChiavePrima = gsNomeDb;
        goDbase = &mDb;
        gsNomeDb = chiave;
    }
    ~ViaInoltro()
    {
        if (mDbPrima) {
            goDbase = mDbPrima;
            gsNomeDb = mChiavePrima;
        }
    }
    bool Pronto() const { return mDbPrima != nullptr; }

    std::unique_ptr<InoltroPg> inoltro;
    QString perche = QStringLiteral("no server socket to relay");

private:
    QTemporaryDir mCartellaOdbc;
    std::unique_ptr<OdbcProva> mOdbc;
    GestDb mDb;
    GestDb *mDbPrima = nullptr;
    QString mChiavePrima;
};

class Emissione : public AmbientePiede {
public:
    using AmbientePiede::Esegui;

protected:
    void SetUp() override
    {
        AmbientePiede::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(mInvia.isValid());
        mDirInvia = gsDirInvia;
        gsDirInvia = mInvia.path();
        QDir().mkpath(Cartella());
        gtDataUltChiusura = QDate(100, 1, 1);
        gsGesTaglie = QStringLiteral("S");
        giNumDecQta = 2;
        giNumDecLireGes = 0;
        giNumDecEuroGes = 2;
        Imposta(QStringLiteral("Mag.AnnoCorr"), QStringLiteral("2026"));
        Imposta(QStringLiteral("Mag.DataInizio"), QStringLiteral("01/01/2026"));
        Imposta(QStringLiteral("Mag.DataFine"), QStringLiteral("31/12/2026"));

        Esegui(QStringLiteral("DELETE FROM VenduliniDett"));
        Esegui(QStringLiteral("DELETE FROM VenduliniLiv"));
        Esegui(QStringLiteral("INSERT INTO Monete (Moneta, NumDec, NumDecGest, Operatore) VALUES "
                              "('Euro', 2, 2, '/'), ('L.', 0, 0, '/')"));
        Esegui(QStringLiteral("INSERT INTO MagCausali (MagCausale, CarScar, Segno, Prov, Dest, AcqVen, ValorizzScarico) "
                              "VALUES ('VEN', 'S', '+', 'M', 'C', 'V', 'N')"));
        Esegui(QStringLiteral("INSERT INTO Reparti (Reparto, Descrizione, GruppoMerVen, MastroMerVen, ContoMerVen) "
                              "VALUES (1, 'Bar', '40', '10', '001'), (2, 'Casa', '40', '10', '002')"));
        Esegui(QStringLiteral("INSERT INTO Articoli (Articolo, Descrizione, Reparto, ArtMag) VALUES "
                              "('A1', 'CAFFE', 1, 'S'), ('A2', 'TAZZA', 2, 'S')"));
        Riga(1, "A1", 2, 1.5);
        Riga(2, "A2", 1, 4);
    }

    void TearDown() override
    {
        gsDirInvia = mDirInvia;
        gtDataUltChiusura = QDate();
        gsGesTaglie.clear();
        AmbientePiede::TearDown();
    }

    void Riga(int n, const char *articolo, double qta, double unitario)
    {
        Esegui(QStringLiteral("INSERT INTO VenduliniDett (Utente, RigLiv, RigDet, TipoRiga, Articolo, Qta, "
                              "ValUnitarioScont, ValTotale, PercIva, UM) VALUES ('mario', %1, %1, 'A', %2, %3, %4, %5, "
                              "22, 'PZ')")
                   .arg(QString::number(n), FunzGen::LetteraleSql(QString::fromLatin1(articolo)),
                        FunzGen::LetteraleSql(qta, FunzGen::TvDoppio), FunzGen::LetteraleSql(unitario, FunzGen::TvDoppio),
                        FunzGen::LetteraleSql(qta * unitario, FunzGen::TvDoppio)));
    }

    // The footer of the receipt: register 1, warehouse MAG1, prices with VAT.
    frmVendulPiede *Piede(QVariantMap valori = {})
    {
        QVariantMap tutti{{QStringLiteral("osCassaLoc"), QStringLiteral("1")},
                          {QStringLiteral("osCauMag"), QStringLiteral("VEN")},
                          {QStringLiteral("osMagazzino"), QStringLiteral("MAG1")},
                          {QStringLiteral("osListino"), QStringLiteral("LIS1")},
                          {QStringLiteral("osMonOper"), QStringLiteral("/")},
                          {QStringLiteral("osPrzIvato"), QStringLiteral("S")}};
        for (auto it = valori.begin(); it != valori.end(); ++it)
            tutti.insert(it.key(), it.value());
        return Apri(tutti);
    }

    QString Cartella() const { return QDir(mInvia.path()).filePath(QStringLiteral("reg1")); }
    QString FileReg() const { return QDir(Cartella()).filePath(QStringLiteral("CASSA2.sco")); }
    QStringList FileInviati() const { return QDir(Cartella()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot); }

    long Conta(const QString &sql)
    {
        RecDat rd;
        const QString h = rd.Apri(goDbase, gsNomeDb, QString(), QStringLiteral("SELECT COUNT(*) AS N FROM ") + sql, false,
                                  RecDat::Snapshot);
        const long n = FunzGen::ALong(rd.LeggiCampo(h, QStringLiteral("N")));
        rd.Chiudi(h);
        return n;
    }

    // What the stock progressives have unloaded of an article in the receipt's warehouse.
    double Scarico(const char *articolo)
    {
        RecDat rd;
        const QString h = rd.Apri(goDbase, gsNomeDb, QString(),
                                  QStringLiteral("SELECT SUM(QtaScarico) AS N FROM ArticoliProg WHERE Magazzino = 'MAG1' "
                                                 "AND Articolo = ") +
                                      FunzGen::LetteraleSql(QString::fromLatin1(articolo)),
                                  false, RecDat::Snapshot);
        const double n = FunzGen::ANumero(rd.LeggiCampo(h, QStringLiteral("N")));
        rd.Chiudi(h);
        return n;
    }

    // Rows of the day's totals per department, as "date|department|quantity|value".
    QStringList Totali()
    {
        RecDat rd;
        const QString h = rd.Apri(goDbase, gsNomeDb, QString(),
                                  QStringLiteral("SELECT Data, Reparto, Qta, Valore FROM VenduliniRep ORDER BY Reparto"),
                                  false, RecDat::Snapshot);
        QStringList righe;
        for (rd.Primo(h); !rd.Vuoto(h) && !rd.Fine(h); rd.Successivo(h))
            righe << FunzGen::AData(rd.LeggiCampo(h, QStringLiteral("Data"))).toString(Qt::ISODate) + QLatin1Char('|') +
                         QString::number(FunzGen::ALong(rd.LeggiCampo(h, QStringLiteral("Reparto")))) + QLatin1Char('|') +
                         QString::number(FunzGen::ANumero(rd.LeggiCampo(h, QStringLiteral("Qta")))) + QLatin1Char('|') +
                         QString::number(FunzGen::ANumero(rd.LeggiCampo(h, QStringLiteral("Valore"))));
        rd.Chiudi(h);
        return righe;
    }

    // Every insert into the table fails from now on (until Accetta).
    void Rifiuta(const QString &tabella)
    {
        if (GetParam() == TestSupport::Backend::SQLite) {
            Esegui(QStringLiteral("CREATE TRIGGER Rifiuta BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'rifiutata'); END")
                       .arg(tabella));
        } else {
            Esegui(QStringLiteral("CREATE OR REPLACE FUNCTION rifiuta() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                                  "RAISE EXCEPTION 'rifiutata'; END $$"));
            Esegui(QStringLiteral("CREATE TRIGGER Rifiuta BEFORE INSERT ON %1 FOR EACH ROW EXECUTE FUNCTION rifiuta()")
                       .arg(tabella));
        }
        mRifiutata = tabella;
    }
    void Accetta()
    {
        Esegui(GetParam() == TestSupport::Backend::SQLite ? QStringLiteral("DROP TRIGGER Rifiuta")
                                                          : QStringLiteral("DROP TRIGGER Rifiuta ON ") + mRifiutata);
    }

    // Presses "Esegui &Vendulino" answering the boxes in turn; their texts, CR removed.
    QStringList Esegui_(frmVendulPiede *p, const QStringList &risposte = {})
    {
        QStringList testi;
        {
            Caselle c(risposte);
            QTest::mouseClick(p->comEsegui, Qt::LeftButton);
            testi = c.testi;
        }
        QCoreApplication::processEvents();
        return testi;
    }

    GiornaleEmissione::Riga Giornale()
    {
        return GiornaleEmissione::Leggi(*goDbase, gsNomeDb, QStringLiteral("mario"), QStringLiteral("CASSA2"));
    }

    // Everything of a complete issue: file, totals of both departments, movement posted and
    // released, the trace gone, the footer closed and a new header open.
    void Emesso(const QPointer<frmVendulPiede> &piede, bool file = true, const QString &data = QStringLiteral("2026-12-14"),
                int sbiancature = 1)
    {
        EXPECT_FALSE(piede && Caricato(piede));
        EXPECT_EQ(FileInviati(), file ? QStringList{QStringLiteral("CASSA2.sco")} : QStringList{});
        EXPECT_EQ(Totali(), (QStringList{data + QStringLiteral("|1|2|3"), data + QStringLiteral("|2|1|4")}));
        EXPECT_EQ(Conta(QStringLiteral("MovMagDett")), 2);
        EXPECT_EQ(Conta(QStringLiteral("MovMagTes WHERE DataReg = ") +
                        FunzGen::LetteraleSql(QDate::fromString(data, Qt::ISODate), FunzGen::TvData)),
                  1);
        EXPECT_EQ(Conta(QStringLiteral("MovMagDettApp")), 0);
        EXPECT_EQ(Conta(QStringLiteral("LockGest")), 0);
        EXPECT_EQ(Conta(QStringLiteral("VenduliniGiornale")), 0);
        EXPECT_EQ(Righe(gsTabDett), 0);
        EXPECT_EQ(gtDataUltChiusura, QDate::fromString(data, Qt::ISODate));
        EXPECT_EQ(aperture, 2);
        EXPECT_EQ(TestataDiProva::sbiancature, sbiancature);
    }

    // Next round from a clean slate: nothing posted, no file, the receipt's two lines, one
    // header opened.
    void DaCapo()
    {
        for (const char *t : {"VenduliniRep", "VenduliniTot", "VenduliniSosp", "MovMagTes", "MovMagDettApp",
                              "MovMagLivApp", "MovMagDett", "LockGest", "VenduliniDett"})
            Esegui(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
        QFile::remove(FileReg());
        Riga(1, "A1", 2, 1.5);
        Riga(2, "A2", 1, 4);
        gtDataUltChiusura = QDate(100, 1, 1);
        aperture = 1;
        TestataDiProva::sbiancature = 0;
    }

    // The receipt's first line (A1, 2 at 1,50) sold in two sizes and colours, one of each, its
    // article kept by size and colour; or (no) the plain article without level rows.
    void Taglie(bool si = true)
    {
        Esegui(QStringLiteral("DELETE FROM VenduliniLiv"));
        Esegui(si ? QStringLiteral("UPDATE Articoli SET LivGruppo1 = 'TG', LivGruppo2 = 'CO', FlagLivLis = '2' "
                                   "WHERE Articolo = 'A1'")
                  : QStringLiteral("UPDATE Articoli SET LivGruppo1 = NULL, LivGruppo2 = NULL, FlagLivLis = NULL "
                                   "WHERE Articolo = 'A1'"));
        if (!si)
            return;
        Esegui(QStringLiteral("INSERT INTO VenduliniLiv (Utente, RigLiv, Livello1, Livello2, Qta, FatCon, "
                              "ValUnitarioScont, ValTotale, PercIva, UM) VALUES ('mario', 1, 'S', 'ROSSO', 1, 0, 1.5, "
                              "1.5, 22, 'PZ'), ('mario', 1, 'M', 'BLU', 1, 0, 1.5, 1.5, 22, 'PZ')"));
    }

    // The rows a query reads, each as its columns joined by "|".
    QStringList Elenco(const QString &sql)
    {
        QSqlQuery q = goDbase->Interroga(gsNomeDb, sql, false);
        QStringList righe;
        while (q.next()) {
            QStringList campi;
            for (int i = 0; i < q.record().count(); ++i) {
                bool numero = false;
                const double n = q.value(i).toDouble(&numero);
                campi << (numero ? QString::number(n) : q.value(i).toString().trimmed());
            }
            righe << campi.join(u'|');
        }
        return righe;
    }

    // The stock of a receipt whose first line was sold by size: each line and level row posted
    // once, the level rows adding up to their line, nothing left staged or kept.
    void MagazzinoATaglie(const QString &storia)
    {
        EXPECT_EQ(Elenco(QStringLiteral("SELECT Articolo, Livello1, Livello2, SUM(QtaScarico) FROM ArticoliProg "
                                        "GROUP BY Articolo, Livello1, Livello2 HAVING SUM(QtaScarico) <> 0 ORDER BY "
                                        "Articolo, Livello1")),
                  (QStringList{QStringLiteral("A1|M|BLU|1"), QStringLiteral("A1|S|ROSSO|1"),
                               QStringLiteral("A2|~ç~|~ç~|1")}))
            << storia.toStdString();
        EXPECT_EQ(Elenco(QStringLiteral("SELECT Livello1, QtaAggMag FROM MovMagLiv ORDER BY Livello1")),
                  (QStringList{QStringLiteral("M|1"), QStringLiteral("S|1")}))
            << storia.toStdString();
        EXPECT_EQ(Conta(QStringLiteral("MovMagDett d WHERE d.Articolo = 'A1' AND ABS(d.ValTotale - (SELECT "
                                       "SUM(l.ValTotale) FROM MovMagLiv l WHERE l.Anno = d.Anno AND l.NumReg = "
                                       "d.NumReg AND l.RigLiv = d.RigLiv)) < 0.005")),
                  1)
            << storia.toStdString();
        EXPECT_EQ(Conta(QStringLiteral("MovMagLivApp")), 0) << storia.toStdString();
        EXPECT_EQ(Conta(GiornaleEmissione::RigheTenuteDett), 0) << storia.toStdString();
        EXPECT_EQ(Conta(GiornaleEmissione::RigheTenuteLiv), 0) << storia.toStdString();
        EXPECT_EQ(Conta(QStringLiteral("VenduliniLiv")), 0) << storia.toStdString();
    }

    // Nothing written: no file, no totals, no movement, no trace; the footer open with its rows.
    void NienteFatto(frmVendulPiede *p)
    {
        EXPECT_TRUE(Caricato(p));
        EXPECT_EQ(p->miUscita, 0);
        EXPECT_TRUE(FileInviati().isEmpty()) << FileInviati().join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(Conta(QStringLiteral("VenduliniRep")), 0);
        EXPECT_EQ(Conta(QStringLiteral("MovMagTes")), 0);
        EXPECT_EQ(Conta(QStringLiteral("VenduliniGiornale")), 0);
        EXPECT_EQ(Righe(gsTabDett), 2);
        EXPECT_EQ(gtDataUltChiusura, QDate(100, 1, 1));
        EXPECT_EQ(aperture, 1);
    }

private:
    QTemporaryDir mInvia;
    QString mDirInvia;
    QString mRifiutata;
};

TEST_P(Emissione, F10IssuesTheReceiptEndToEnd)
{
    QPointer<frmVendulPiede> p = Piede();
    {
        Caselle c({});
        QTest::keyClick(p->focusWidget() ? p->focusWidget() : p.data(), Qt::Key_F10);
        QCoreApplication::processEvents();
        EXPECT_TRUE(c.testi.isEmpty()) << c.testi.join(QLatin1Char('\n')).toStdString();
    }
    Emesso(p);
}

// The checks that end the issue before anything is written.
TEST_P(Emissione, ChecksRefuseBeforeAnythingIsWritten)
{
    const struct {
        const char *nome;
        std::function<void(Emissione *, frmVendulPiede *)> prepara;
        QStringList attesi;
        int fuoco; // txt index that gets the focus, -1: not moved
    } casi[] = {
        {"lottery code not valid",
         [](Emissione *, frmVendulPiede *p) {
             Scrivi(p->txt[120], QStringLiteral("ABC"));
             Tab(p->txt[120]);
         },
         {kNonValidi}, 120},
        {"invalid caption, not a txt box",
         [](Emissione *, frmVendulPiede *p) { SfondoControllo::Imposta(p->comAnnulla, glColErrore); },
         {kNonValidi}, -1},
        {"suspended payment without customer",
         [](Emissione *, frmVendulPiede *p) {
             p->OptFormaPag[1]->setChecked(true);
             p->txt[70]->clear();
         },
         {kSospeso}, -1},
        {"no lines", [](Emissione *e, frmVendulPiede *) { e->Esegui(QStringLiteral("DELETE FROM VenduliniDett")); },
         {kNessuno}, -1},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        QPointer<frmVendulPiede> p = Piede();
        c.prepara(this, p);
        QCoreApplication::processEvents();
        EXPECT_EQ(Esegui_(p, {QStringLiteral("&Ok")}), c.attesi);
        if (c.fuoco >= 0) {
            EXPECT_EQ(p->focusWidget(), p->txt[c.fuoco]);
        } else {
            EXPECT_EQ(p->focusWidget(), p->comEsegui);
        }
        EXPECT_TRUE(FileInviati().isEmpty());
        EXPECT_EQ(Conta(QStringLiteral("VenduliniRep")), 0);
        EXPECT_EQ(Conta(QStringLiteral("MovMagTes")), 0);
        ASSERT_TRUE(p && Caricato(p));
        delete p.data();
        DaCapo();
    }
}

// A suspended payment is credit to a customer's account or to the suspense account. Typed as a
// cashier does (click in the field, Ctrl+A, the code, F10 without leaving it, or Tab first): an
// account that does not exist or is a supplier's is refused at every F10, also at the F10 after
// "Ci sono dei dati non validi", whose Ok puts the keyboard back into the field and so clears
// its colour; nothing is written. A customer's account is issued to.
TEST_P(Emissione, SospesoOnlyToACustomerAtEveryF10)
{
    Esegui(QStringLiteral("INSERT INTO PianoConti (Gruppo, Mastro, Conto, Tipo, Descrizione, PartIva, CodFisc) VALUES "
                          "('20', '01', '000001', '2', 'Casalinghi Lombardi S.p.A.', '', '')"));
    // "Sospeso" clicked on its round.
    const auto Sospeso = [](frmVendulPiede *p) {
        QTest::mouseClick(p->OptFormaPag[1], Qt::LeftButton, {}, QPoint(6, p->OptFormaPag[1]->height() / 2));
    };
    const auto f10 = [](frmVendulPiede *p) {
        Caselle c({QStringLiteral("&Ok")});
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : static_cast<QWidget *>(p),
                        Qt::Key_F10);
        QCoreApplication::processEvents();
        return c.testi;
    };
    const struct {
        const char *nome;
        const char *codice;
        bool tab; // the field left before F10
    } rifiutati[] = {
        {"no such account", "1201999999", false},
        {"a supplier", "2001000001", false},
        {"no such account, field left", "9999", true},
        {"a supplier, field left", "2001000001", true},
    };
    for (const auto &c : rifiutati) {
        SCOPED_TRACE(c.nome);
        QPointer<frmVendulPiede> p = Piede();
        Sospeso(p);
        ASSERT_TRUE(p->OptFormaPag[1]->isChecked());
        QTest::mouseClick(p->txt[70], Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), p->txt[70]);
        QTest::keyClick(p->txt[70], Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(p->txt[70], QString::fromLatin1(c.codice));
        if (c.tab) {
            QTest::keyClick(p->txt[70], Qt::Key_Tab);
            EXPECT_TRUE(Rosso(p->txt[70]));
        }
        for (int volta = 1; volta <= 3; ++volta) {
            SCOPED_TRACE(volta);
            EXPECT_EQ(f10(p), QStringList{kNonValidi});
            EXPECT_EQ(QApplication::focusWidget(), p->txt[70]);
        }
        NienteFatto(p);
        EXPECT_EQ(Conta(QStringLiteral("VenduliniSosp")), 0);
        delete p.data();
        DaCapo();
    }

    // A customer's account, typed and issued at once; then the suspense account as it comes.
    for (const char *codice : {"0102002", ""}) {
        SCOPED_TRACE(codice);
        QPointer<frmVendulPiede> p = Piede();
        Sospeso(p);
        if (*codice) {
            QTest::mouseClick(p->txt[70], Qt::LeftButton);
            QTest::keyClick(p->txt[70], Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(p->txt[70], QString::fromLatin1(codice));
        }
        EXPECT_EQ(f10(p), QStringList{});
        Emesso(p);
        RecDat rd;
        const QString h = rd.Apri(goDbase, gsNomeDb, QString(),
                                  QStringLiteral("SELECT GruppoMerVen, MastroMerVen, ContoMerVen FROM VenduliniSosp"),
                                  false, RecDat::Snapshot);
        EXPECT_EQ(rd.LeggiCampo(h, QStringLiteral("GruppoMerVen")).toString() +
                      rd.LeggiCampo(h, QStringLiteral("MastroMerVen")).toString() +
                      rd.LeggiCampo(h, QStringLiteral("ContoMerVen")).toString(),
                  *codice ? QStringLiteral("0102002") : QStringLiteral("0105999"));
        rd.Chiudi(h);
        DaCapo();
    }
}

// A fiscal datum or lottery code typed wrong (the field red) stops the issue only when it would
// reach the register; one that is not sent stays out of the file and stops nothing.
TEST_P(Emissione, ACodeTheRegisterDoesNotGetStopsNothing)
{
    const QString contanti = QStringLiteral("Non è previsto l'invio del codice lotteria per pagamento in contanti\n"
                                            "Premere OK per proseguire ugualmente");
    const QString giornale = QDir(gsDirInvia).filePath(QStringLiteral("giornale"));
    const struct {
        const char *nome;
        const char *invPIva; // the fiscal-data frame: "N" hidden, "A" VAT number, "C" fiscal code
        int opzione;         // OptInvDatiFisc clicked by the cashier, -1 none
        QVariantMap valori;  // the header's
        int campo;           // where XYZ is typed
        bool emesso;
        QStringList testi;
    } casi[] = {
        {"Non Inviare chosen", "A", 0, {}, 110, true, {}},
        {"no fiscal datum offered", "N", -1, {}, 110, true, {}},
        {"register off, VAT number chosen", "A", -1, {{QStringLiteral("obRegDisAttivo"), true}}, 110, true, {}},
        {"register off, lottery code", "N", -1, {{QStringLiteral("obRegDisAttivo"), true}}, 120, true, {}},
        // The Trevalond link has no record for a lottery code; cash payment still asks.
        {"Trevalond link, lottery code", "N", -1,
         {{QStringLiteral("obRegTrevalond"), true},
          {QStringLiteral("osTrevalondNomeFile"), QDir(gsDirInvia).filePath(QStringLiteral("Vendul.txt"))},
          {QStringLiteral("osTrevalondNomePrg"), QStringLiteral(VENDULINI_REGISTRATORE)},
          {QStringLiteral("osTrevalondNomePar"), QStringLiteral("--trevalond --giornale \"%1\"").arg(giornale)}},
         120, true, {contanti}},
        {"VAT number chosen", "C", 1, {}, 110, false, {kNonValidi}},
        {"fiscal code chosen", "A", 2, {}, 110, false, {kNonValidi}},
        {"lottery code, register on", "N", -1, {}, 120, false, {kNonValidi}},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        Personale(QStringLiteral("InvPIva"), QString::fromLatin1(c.invPIva));
        QPointer<frmVendulPiede> p = Piede(c.valori);
        ASSERT_TRUE(p);
        QLineEdit *campo = p->txt[c.campo];
        Scrivi(campo, QStringLiteral("XYZ"));
        Tab(campo);
        EXPECT_TRUE(Rosso(campo));
        if (c.opzione >= 0) {
            QRadioButton *o = p->OptInvDatiFisc[c.opzione];
            QTest::mouseClick(o, Qt::LeftButton, {}, QPoint(6, o->height() / 2));
            ASSERT_TRUE(o->isChecked());
        }
        QStringList testi;
        {
            Caselle r({});
            QTest::keyClick(p->focusWidget() ? p->focusWidget() : p.data(), Qt::Key_F10);
            QCoreApplication::processEvents();
            testi = r.testi;
        }
        EXPECT_EQ(testi, c.testi);
        if (c.emesso) {
            const bool tab = !c.valori.contains(QStringLiteral("obRegDisAttivo")) &&
                             !c.valori.contains(QStringLiteral("obRegTrevalond"));
            QFile f(tab ? FileReg() : QDir(giornale).filePath(QDir(giornale).entryList(QDir::Files).value(0)));
            ASSERT_EQ(f.open(QIODevice::ReadOnly), !c.valori.contains(QStringLiteral("obRegDisAttivo")));
            EXPECT_FALSE(f.readAll().contains("XYZ"));
            Emesso(p, tab);
        } else {
            NienteFatto(p);
            EXPECT_EQ(p->focusWidget(), campo);
            delete p.data();
        }
        QDir(giornale).removeRecursively();
        DaCapo();
    }
}

TEST_P(Emissione, AReadOnlyFooterIssuesNothing)
{
    // Opened "/RO": the load makes it read-only.
    frmVendulPiede *p = Piede({{QStringLiteral("osParam"), QStringLiteral("/RO")}});
    ASSERT_EQ(p->oiAbilRW, 0);
    const QStringList testi = Esegui_(p);
    ASSERT_EQ(testi.size(), 1);
    EXPECT_TRUE(testi[0].contains(QStringLiteral("sola lettura"))) << testi[0].toStdString();
    NienteFatto(p);
}

TEST_P(Emissione, DateAlignmentAnnullaEndsTheIssueOkTakesTheStoredDate)
{
    Esegui(QStringLiteral("INSERT INTO VenduliniRep (Data, Registratore, Reparto, Valore) VALUES (") +
           FunzGen::LetteraleSql(QDate(2026, 12, 13), FunzGen::TvData) + QStringLiteral(", 2, 9, 100)"));
    QPointer<frmVendulPiede> p = Piede();
    EXPECT_EQ(Esegui_(p, {QStringLiteral("Annulla")}), QStringList{kData});
    EXPECT_TRUE(Caricato(p));
    EXPECT_TRUE(FileInviati().isEmpty());
    EXPECT_EQ(Conta(QStringLiteral("VenduliniRep")), 1);
    EXPECT_EQ(p->osDataRif, QStringLiteral("14/12/2026"));

    EXPECT_EQ(Esegui_(p, {QStringLiteral("&Ok")}), QStringList{kData});
    Esegui(QStringLiteral("DELETE FROM VenduliniRep WHERE Reparto = 9"));
    Emesso(p, true, QStringLiteral("2026-12-13"));
}

TEST_P(Emissione, NoQuestionOnceTheDateIsKnown)
{
    // Rows of another date, but the takings date is already known: no alignment.
    Esegui(QStringLiteral("INSERT INTO VenduliniRep (Data, Registratore, Reparto, Valore) VALUES (") +
           FunzGen::LetteraleSql(QDate(2026, 12, 13), FunzGen::TvData) + QStringLiteral(", 2, 9, 100)"));
    gtDataUltChiusura = QDate(2026, 12, 14);
    QPointer<frmVendulPiede> p = Piede();
    EXPECT_EQ(Esegui_(p), QStringList{});
    Esegui(QStringLiteral("DELETE FROM VenduliniRep WHERE Reparto = 9"));
    Emesso(p);
}

TEST_P(Emissione, RegisterOffPostsTotalsAndStockWithoutAFile)
{
    QPointer<frmVendulPiede> p = Piede({{QStringLiteral("obRegDisAttivo"), true}});
    EXPECT_EQ(Esegui_(p), QStringList{});
    Emesso(p, false);
}

TEST_P(Emissione, RetailerInvoiceMakesNoMovementButClearsTheHeader)
{
    Imposta(QStringLiteral("RegCassa.RepFatturazione"), QStringLiteral("2"));
    QPointer<frmVendulPiede> p = Piede({{QStringLiteral("obFattDett"), true}});
    EXPECT_EQ(Esegui_(p), QStringList{});
    EXPECT_FALSE(p && Caricato(p));
    EXPECT_EQ(FileInviati(), QStringList{QStringLiteral("CASSA2.sco")});
    EXPECT_EQ(Totali().size(), 2);
    EXPECT_EQ(Conta(QStringLiteral("MovMagTes")), 0);
    EXPECT_EQ(Conta(QStringLiteral("VenduliniGiornale")), 0);
    EXPECT_EQ(TestataDiProva::sbiancature, 1);
}

TEST_P(Emissione, WriterCancelledLeavesEverythingAsItWas)
{
    QFile rimasto(FileReg());
    ASSERT_TRUE(rimasto.open(QIODevice::WriteOnly));
    rimasto.write("vecchio\r\n");
    rimasto.close();
    frmVendulPiede *p = Piede();
    EXPECT_EQ(Esegui_(p, {QStringLiteral("Annulla")}), QStringList{kRimasto});
    EXPECT_EQ(FileInviati(), QStringList{QStringLiteral("CASSA2.sco")});
    QFile::remove(FileReg());
    NienteFatto(p);
}

// The file system refuses the file's bytes past its first few: the write fails half-way.
class FileCorti {
public:
    explicit FileCorti(rlim_t byte)
    {
        ::getrlimit(RLIMIT_FSIZE, &mPrima);
        mSegnale = std::signal(SIGXFSZ, SIG_IGN);
        rlimit r = mPrima;
        r.rlim_cur = byte;
        ::setrlimit(RLIMIT_FSIZE, &r);
    }
    ~FileCorti()
    {
        ::setrlimit(RLIMIT_FSIZE, &mPrima);
        std::signal(SIGXFSZ, mSegnale);
    }

private:
    rlimit mPrima{};
    void (*mSegnale)(int) = nullptr;
};

TEST_P(Emissione, AWriteErrorLeavesNoFileUnderTheFinalName)
{
    // Something that is not a file sits under the first temporary name: it is passed by.
    ASSERT_TRUE(QDir().mkpath(FileConsegna::NomeTemporaneo(FileReg())));
    frmVendulPiede *p = Piede();
    QStringList testi;
    {
        FileCorti corti(16);
        testi = Esegui_(p);
    }
    ASSERT_EQ(testi.size(), 1) << testi.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(testi[0].contains(QStringLiteral("Errore(57)"))) << testi[0].toStdString();
    // The file is named, not only the system's reason.
    EXPECT_TRUE(testi[0].contains(FileReg())) << testi[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(FileReg()));
    EXPECT_TRUE(QFileInfo(FileConsegna::NomeTemporaneo(FileReg())).isDir());
    QDir(FileConsegna::NomeTemporaneo(FileReg())).removeRecursively();
    NienteFatto(p);
}

// A register folder the file cannot go into: F10 says so once, naming the folder (or the file)
// and why in Italian, what to do on a second line, never a file left over to delete by hand;
// nothing is issued, counted or left behind. Once mended, one F10 issues the receipt once.
TEST_P(Emissione, AnUnusableRegisterFolderIsSaidAndOnceMendedOneF10IssuesOnce)
{
    const QString invia = gsDirInvia;
    const QString lungo = QDir(invia).filePath(QString(300, u'x'));
    const QFileDevice::Permissions tutti = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const QString registratore = QStringLiteral("La cartella del registratore %1 non si può usare: ");
    const QString crearla = QStringLiteral("Crearla (o correggere DirInvia della sezione [RegCassa]) e ripetere l'emissione");
    struct Caso {
        const char *nome;
        std::function<bool()> guasta;
        bool permessiVeri; // modes hold as for an ordinary user
        bool corti;        // files are cut short after their first bytes
        QString testo;
        std::function<bool()> ripara;
    };
    const std::vector<Caso> casi = {
        {"a file in place of the folder",
         [&] {
             QFile f(Cartella());
             return QDir(Cartella()).removeRecursively() && f.open(QIODevice::WriteOnly) && f.write("x") == 1;
         },
         false, false,
         QStringLiteral("Errore(76): ") + registratore.arg(Cartella()) +
             QStringLiteral("è un file, non una cartella\nMettere una cartella al posto del file (o correggere DirInvia "
                            "della sezione [RegCassa]) e ripetere l'emissione"),
         [&] { return QFile::remove(Cartella()) && QDir().mkpath(Cartella()); }},
        {"no folder", [&] { return QDir(Cartella()).removeRecursively(); }, false, false,
         QStringLiteral("Errore(76): ") + registratore.arg(Cartella()) + QStringLiteral("non esiste\n") + crearla,
         [&] { return QDir().mkpath(Cartella()); }},
        {"DirInvia too long",
         [&] {
             gsDirInvia = lungo;
             return true;
         },
         false, false,
         QStringLiteral("Errore(76): ") + registratore.arg(lungo + QStringLiteral("/reg1")) +
             QStringLiteral("il nome è troppo lungo\nCorreggere DirInvia della sezione [RegCassa] e ripetere l'emissione"),
         [&] {
             gsDirInvia = invia;
             return true;
         }},
        {"a folder not to be written",
         [&] { return QFile::setPermissions(Cartella(), QFileDevice::ReadOwner | QFileDevice::ExeOwner); }, true, false,
         QStringLiteral("Errore(75): ") + registratore.arg(Cartella()) +
             QStringLiteral("mancano i permessi necessari\nConsentire al programma di scrivere nella cartella e "
                            "ripetere l'emissione"),
         [&] { return QFile::setPermissions(Cartella(), tutti); }},
        {"a folder not to be looked into", [&] { return QFile::setPermissions(Cartella(), {}); }, true, false,
         QStringLiteral("Errore(75): ") + registratore.arg(Cartella()) +
             QStringLiteral("mancano i permessi necessari\nConsentire al programma di scrivere nella cartella e "
                            "ripetere l'emissione"),
         [&] { return QFile::setPermissions(Cartella(), tutti); }},
        {"a write cut short", [] { return true; }, false, true,
         QStringLiteral("Errore(57): Il file per il registratore %1 non si può scrivere: il file supera la dimensione "
                        "consentita\nControllare il disco (o la rete) su cui si trova la cartella e ripetere l'emissione")
             .arg(FileReg()),
         [] { return true; }},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        const double scaricato = Scarico("A1");
        QPointer<frmVendulPiede> p = Piede();
        ASSERT_TRUE(c.guasta());
        const auto ripristina = qScopeGuard([&] {
            c.ripara();
            gsDirInvia = invia;
            delete p.data();
        });
        QStringList testi;
        {
            std::optional<PermessiFileVeri> veri;
            if (c.permessiVeri) {
                veri.emplace();
                ASSERT_TRUE(veri->Attivi());
            }
            std::optional<FileCorti> corti;
            if (c.corti)
                corti.emplace(16);
            // A question that came back would be given up the second time.
            Caselle caselle({QStringLiteral("&Ok"), QStringLiteral("Annulla")});
            QTest::keyClick(p->focusWidget() ? p->focusWidget() : p.data(), Qt::Key_F10);
            QCoreApplication::processEvents();
            testi = caselle.testi;
        }
        EXPECT_EQ(testi, QStringList{c.testo});
        ASSERT_TRUE(c.ripara());
        NienteFatto(p);
        EXPECT_EQ(Conta(QStringLiteral("VenduliniTot")), 0);
        EXPECT_EQ(Conta(QStringLiteral("MovMagDettApp")), 0);
        EXPECT_EQ(Scarico("A1"), scaricato);

        {
            Caselle caselle({QStringLiteral("Annulla")});
            QTest::keyClick(p->focusWidget() ? p->focusWidget() : p.data(), Qt::Key_F10);
            QCoreApplication::processEvents();
            EXPECT_TRUE(caselle.testi.isEmpty()) << caselle.testi.join(u'\n').toStdString();
        }
        Emesso(p);
        // Counted once: one receipt in the register's totals, its stock unloaded once.
        QSqlQuery q = goDbase->Interroga(gsNomeDb, QStringLiteral("SELECT SUM(Numero) FROM VenduliniTot"));
        EXPECT_TRUE(q.next() && q.value(0).toLongLong() == 1);
        EXPECT_EQ(Scarico("A1"), scaricato + 2);
        QFile file(FileReg());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly) && file.readAll().startsWith("00\t"));
        DaCapo();
    }
}

// The file reached the register and the totals failed: said so, with F10 as the way on; the
// footer stays, and neither leaving it "senza emissione" nor going back to the lines is taken
// (either would lose the receipt the register printed, or hand it over again); the next issue
// posts without handing the file over again.
TEST_P(Emissione, TotalsErrorAfterTheHandOffDoesNotHandItOverAgain)
{
    Rifiuta(QStringLiteral("VenduliniRep"));
    QPointer<frmVendulPiede> p = Piede();
    const QStringList testi = Esegui_(p);
    ASSERT_EQ(testi.size(), 2) << testi.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(testi[1], SenzaCr(GiornaleEmissione::MsgDaRegistrare()));
    EXPECT_TRUE(Caricato(p));
    EXPECT_EQ(FileInviati(), QStringList{QStringLiteral("CASSA2.sco")});
    EXPECT_EQ(Conta(QStringLiteral("VenduliniRep")), 0);
    EXPECT_EQ(Conta(QStringLiteral("MovMagTes")), 0);
    EXPECT_EQ(gtDataUltChiusura, QDate(100, 1, 1));
    // Were the program to die now, its next start would say what the cashier was told.
    EXPECT_EQ(Giornale().stato, QStringLiteral("R"));

    for (QAbstractButton *via : {static_cast<QAbstractButton *>(p->comAnnulla), static_cast<QAbstractButton *>(p->comDettaglio)}) {
        SCOPED_TRACE(via->objectName().toStdString());
        QStringList viste;
        {
            Caselle c({});
            QTest::mouseClick(via, Qt::LeftButton);
            QCoreApplication::processEvents();
            viste = c.testi;
        }
        EXPECT_EQ(viste, QStringList{SenzaCr(GiornaleEmissione::MsgDaRegistrare())});
        EXPECT_TRUE(Caricato(p));
        EXPECT_EQ(p->miUscita, 0);
        EXPECT_EQ(TestataDiProva::ritorni, 0);
        EXPECT_EQ(Giornale().stato, QStringLiteral("R"));
        EXPECT_EQ(Righe(gsTabDett), 2);
    }

    Accetta();
    EXPECT_EQ(Esegui_(p), QStringList{});
    Emesso(p);
}

// The connection dies at a statement of the totals' transaction, as a server or a network dying
// at that moment does: the outcome is read back from the trace written in the same transaction
// and only what is missing is done; the register gets one file and the totals count the
// receipt once, whatever the moment.
TEST_P(Emissione, ALostConnectionInTheTotalsIsReadBackAndCountedOnce)
{
    if (GetParam() != TestSupport::Backend::PostgreSQL)
        GTEST_SKIP() << "a lost connection is a server's";
    const struct {
        const char *nome;
        const char *istruzione;
        const char *dopo;
        bool senzaRisposta;   // the server unreachable after the cut, until the next F10
        QString dopoErrore;   // the box after the error's
        bool emesso;          // the first F10 completes the issue
    } casi[] = {
        // The totals' COMMIT is the first after their write (the date alignment reads them, and
        // the trace is written in a transaction of its own, before).
        {"the COMMIT went in", "^\\s*COMMIT", "(INSERT INTO|UPDATE) VenduliniRep", false,
         GiornaleEmissione::MsgRegistratoDopoErrore(), true},
        {"a write before the COMMIT", "(INSERT INTO|UPDATE) VenduliniRep", nullptr, false,
         GiornaleEmissione::MsgDaRegistrare(), false},
        {"the COMMIT went in, nothing answers after", "^\\s*COMMIT", "(INSERT INTO|UPDATE) VenduliniRep", true,
         GiornaleEmissione::MsgEsitoIgnoto(), false},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        ViaInoltro via;
        if (!via.Pronto())
            GTEST_SKIP() << "no server socket to relay";
        QPointer<frmVendulPiede> p = Piede();
        via.inoltro->TagliaAl(QString::fromLatin1(c.istruzione), 1, c.dopo ? QString::fromLatin1(c.dopo) : QString());
        via.inoltro->Rifiuta(c.senzaRisposta);
        const QStringList testi = Esegui_(p);
        EXPECT_TRUE(via.inoltro->Tagliato());
        ASSERT_EQ(testi.size(), 2) << testi.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(testi[0].startsWith(QStringLiteral("Errore(3146): "))) << testi[0].toStdString();
        // The statement that failed is named, not the rollback after it.
        EXPECT_FALSE(testi[0].contains(QStringLiteral("AnnullaTransazione"))) << testi[0].toStdString();
        EXPECT_EQ(testi[1], SenzaCr(c.dopoErrore));
        if (!c.emesso) {
            EXPECT_TRUE(Caricato(p));
            // Neither left "senza emissione" nor taken back to the lines.
            QStringList viste;
            {
                Caselle r({});
                QTest::mouseClick(p->comAnnulla, Qt::LeftButton);
                QCoreApplication::processEvents();
                viste = r.testi;
            }
            EXPECT_EQ(viste, QStringList{SenzaCr(c.dopoErrore)});
            EXPECT_TRUE(Caricato(p));
            via.inoltro->Rifiuta(false);
            EXPECT_EQ(Esegui_(p), QStringList{});
        }
        Emesso(p);
        DaCapo();
    }
}

// The connection dies at a write of the issue other than the totals' (the trace written before
// the file goes, the movement's staging and posting, the deletion of the receipt's rows), the
// statement having run on the server and its answer lost: the cashier goes on as the till lets
// them (each box answered, F10 again while the footer stays, then the next start). The register
// gets one file, the totals count the receipt once, the movement is made and posted once (the
// articles' progressives counting each line once), the rows and the trace go, and no box asks
// for a repair by hand that nothing needs or says a movement was not made that was.
TEST_P(Emissione, ACutAtEachWriteOfTheIssueLeavesEachWrittenOnce)
{
    if (GetParam() != TestSupport::Backend::PostgreSQL)
        GTEST_SKIP() << "a lost connection is a server's";
    // A bound statement reaches the server as its PREPARE, then as EXECUTE with the values: the
    // EXECUTE right after the PREPARE of the write is the write.
    const struct {
        const char *nome;
        const char *istruzione;
        const char *dopo;
        bool postatoAllAvvio; // the footer closes as issued, its movement posted by the next start
        bool taglie = false;  // the first line sold by size (level rows kept, staged and posted)
        int volta = 1;        // the how-manieth matching statement is cut
    } casi[] = {
        {"the trace before the file goes", "^EXECUTE", "AS INSERT INTO VenduliniGiornale", false},
        {"the movement's header", "^EXECUTE", "AS INSERT INTO MovMagTes", false},
        {"the movement's number in the trace", "^EXECUTE", "AS UPDATE VenduliniGiornale", false},
        {"a staged line", "^EXECUTE", "AS INSERT INTO MovMagDettApp", false},
        {"the staging's COMMIT", "^\\s*COMMIT", "INSERT INTO MovMagDettApp", false},
        {"a posted line", "^EXECUTE", "AS INSERT INTO MovMagDett\\s*\\(", true},
        {"the posting's COMMIT", "^\\s*COMMIT", "INSERT INTO MovMagDett\\s*\\(", true},
        {"the rows' deletion", "^DELETE FROM VenduliniDett", nullptr, false},
        {"the rows' deletion's COMMIT", "^\\s*COMMIT", "^DELETE FROM VenduliniDett", false},
        // The lines kept with the totals' trace, the level rows' staging and posting, and the
        // trace's deletion with its kept lines, a line sold by size.
        {"the kept lines, by size", "^EXECUTE", "AS INSERT INTO VenduliniGiornaleDett", false, true},
        {"the kept level rows", "^EXECUTE", "AS INSERT INTO VenduliniGiornaleLiv", false, true},
        {"the totals' COMMIT after the kept lines", "^\\s*COMMIT", "AS INSERT INTO VenduliniGiornaleLiv", false, true},
        {"a staged level row", "^EXECUTE", "AS INSERT INTO MovMagLivApp", false, true},
        {"the staging's COMMIT, by size", "^\\s*COMMIT", "AS INSERT INTO MovMagLivApp", false, true},
        {"a posted level row", "^EXECUTE", "AS INSERT INTO MovMagLiv\\s*\\(", true, true},
        {"the kept level rows' deletion", "^EXECUTE", "^DELETE FROM VenduliniDett", false, true, 1},
        {"the kept lines' deletion", "^EXECUTE", "^DELETE FROM VenduliniDett", false, true, 2},
        {"the trace's deletion", "^EXECUTE", "^DELETE FROM VenduliniDett", false, true, 3},
        {"the trace's deletion's COMMIT, by size", "^\\s*COMMIT", "^DELETE FROM VenduliniDett", false, true},
    };
    const auto scarichi = [] {
        RecDat rd;
        const QString h = rd.Apri(goDbase, gsNomeDb, QString(),
                                  QStringLiteral("SELECT Articolo, SUM(QtaScarico) AS Q FROM ArticoliProg GROUP BY "
                                                 "Articolo ORDER BY Articolo"),
                                  false, RecDat::Snapshot);
        QStringList righe;
        for (rd.Primo(h); !rd.Vuoto(h) && !rd.Fine(h); rd.Successivo(h))
            righe << rd.LeggiCampo(h, QStringLiteral("Articolo")).toString().trimmed() + QLatin1Char(':') +
                         QString::number(FunzGen::ANumero(rd.LeggiCampo(h, QStringLiteral("Q"))));
        rd.Chiudi(h);
        return righe.join(QLatin1Char(' '));
    };
    // Through psqlODBC a bound statement reaches the server as itself (parsed, then run, or sent
    // after the driver's own savepoint statements): the write is the statement; a cut counted
    // from another statement is the native road's.
    const auto perOdbc = [](const char *istruzione, const char *dopo) -> std::optional<std::pair<QString, QString>> {
        const QString i = QString::fromLatin1(istruzione), d = dopo ? QString::fromLatin1(dopo) : QString();
        if (i == QLatin1String("^EXECUTE"))
            return d.startsWith(QLatin1String("AS ")) ? std::optional(std::pair{QStringLiteral("(^|;)\\s*") + d.mid(3), QString()})
                                                      : std::nullopt;
        const auto dovunque = [](QString r) {
            return r.startsWith(u'^')                    ? QStringLiteral("(^|;)") + r.mid(1)
                   : r.startsWith(QLatin1String("AS ")) ? QStringLiteral("(^|;)\\s*") + r.mid(3)
                                                        : r;
        };
        return std::pair{dovunque(i), dovunque(d)};
    };
    for (const bool odbc : {false, true})
    for (const auto &c : casi) {
        SCOPED_TRACE(std::string(c.nome) + (odbc ? " (ODBC)" : ""));
        const auto taglio = odbc ? perOdbc(c.istruzione, c.dopo)
                                 : std::optional(std::pair{QString::fromLatin1(c.istruzione),
                                                           c.dopo ? QString::fromLatin1(c.dopo) : QString()});
        if (!taglio)
            continue;
        Esegui(QStringLiteral("DELETE FROM ArticoliProg"));
        Esegui(QStringLiteral("DELETE FROM MovMagLiv"));
        Taglie(c.taglie);
        ViaInoltro via(odbc);
        if (!via.Pronto()) {
            if (odbc) {
                std::cout << "No psqlODBC road: " << via.perche.toStdString() << std::endl;
                break;
            }
            GTEST_SKIP() << via.perche.toStdString();
        }
        QPointer<frmVendulPiede> p = Piede();
        const QString totale = p->lab[30]->text();
        via.inoltro->TagliaAl(taglio->first, c.volta, taglio->second);
        QStringList testi = Esegui_(p);
        EXPECT_TRUE(via.inoltro->Tagliato()) << via.inoltro->Istruzioni().join(QLatin1Char('\n')).toStdString();
        via.inoltro->Disarma();
        ASSERT_FALSE(testi.isEmpty());
        EXPECT_TRUE(testi.first().contains(QStringLiteral("3146")) || testi.first().startsWith(QStringLiteral("Lo vendulino")))
            << testi.first().toStdString();
        // F10 again while the footer stays, a bounded number of times. Meanwhile the footer
        // shows the receipt its trace holds.
        for (int giro = 0; giro < 3 && p && Caricato(p); ++giro) {
            EXPECT_EQ(p->lab[30]->text(), totale);
            if (const GiornaleEmissione::Riga r = Giornale(); r.presente)
                EXPECT_EQ(r.vendulino.totale, totale);
            testi += Esegui_(p);
        }
        EXPECT_FALSE(p && Caricato(p)) << testi.join(QLatin1Char('\n')).toStdString();
        // The next start finishes or reports what is left.
        {
            Caselle r({});
            testi += GiornaleEmissione::Verifica(*goDbase, gsNomeDb, QStringLiteral("mario"), QStringLiteral("CASSA2"));
            testi += r.testi;
        }
        EXPECT_FALSE(testi.contains(kRimasto)) << "the register's file handed over twice";
        for (const QString &t : testi) {
            EXPECT_FALSE(t.contains(QStringLiteral("Occorre sistemarlo manualmente"))) << t.toStdString();
            // Made in the end: never told it was not.
            EXPECT_FALSE(t.contains(QStringLiteral("Movimento di magazzino non creato"))) << t.toStdString();
        }
        Emesso(p, true, QStringLiteral("2026-12-14"), c.postatoAllAvvio ? 0 : 1);
        EXPECT_EQ(scarichi(), QStringLiteral("A1:2 A2:1"));
        if (c.taglie)
            MagazzinoATaglie(testi.join(u'\n'));
        DaCapo();
    }
}

// While the till waits for the day's totals another till holds: a notice says so, drawn during
// the wait (the wait is short slices with the program's events run between them), and what the
// cashier types meanwhile acts on nothing. What it saw, and the keys typed once per notice.
class AttesaVista {
public:
    explicit AttesaVista(frmVendulPiede *piede, std::function<void()> allaPrima = {})
        : mPiede(piede), mAllaPrima(std::move(allaPrima))
    {
        mTimer.setInterval(5);
        QObject::connect(&mTimer, &QTimer::timeout, [this] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (w->objectName() != QLatin1String("frmAttesaDati") || !w->isVisible())
                    continue;
                QStringList righe;
                for (const QLabel *l : w->findChildren<QLabel *>())
                    righe << l->text();
                const QString testo = righe.join(QLatin1Char('\n'));
                if (!testi.contains(testo))
                    testi << testo;
                if (mPiede && !mBattuto) {
                    // A cashier typing at the footer while it waits: F10 and an amount.
                    mBattuto = true;
                    QTest::keyClicks(mPiede->txt[50], QStringLiteral("77"));
                    QTest::keyClick(mPiede->txt[50], Qt::Key_F10);
                }
                if (mAllaPrima)
                    std::exchange(mAllaPrima, {})();
            }
        });
        mTimer.start();
    }
    QStringList testi;

private:
    QPointer<frmVendulPiede> mPiede;
    std::function<void()> mAllaPrima;
    bool mBattuto = false;
    QTimer mTimer;
};

// The lock wait of the program's connection set for the time of a test, restored after it.
class AttesaFissata {
public:
    explicit AttesaFissata(int millisecondi) : mPrima(goDbase->LeggiOpzione(QStringLiteral("DbAttesaBlocchi")))
    {
        goDbase->ScriviOpzione(QStringLiteral("DbAttesaBlocchi"), 12, millisecondi);
    }
    ~AttesaFissata() { goDbase->ScriviOpzione(QStringLiteral("DbAttesaBlocchi"), 12, mPrima); }
    AttesaFissata(const AttesaFissata &) = delete;
    AttesaFissata &operator=(const AttesaFissata &) = delete;

private:
    QVariant mPrima;
};

// Another program on the company's database, holding what its open transaction took until it
// is done (Libera) or goes; its connection ends with it, even when the test fails.
class AltroProgramma {
public:
    AltroProgramma(const QSqlDatabase &ditta, const QString &nome)
        : db(QSqlDatabase::cloneDatabase(ditta, nome)), mNome(nome)
    {
    }
    ~AltroProgramma() { Chiudi(); }
    AltroProgramma(const AltroProgramma &) = delete;
    AltroProgramma &operator=(const AltroProgramma &) = delete;

    // A server's table, held whole.
    void TieniTabella(const QString &tabella)
    {
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("BEGIN")));
        ASSERT_TRUE(q.exec(QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE").arg(tabella)));
    }
    // The SQLite file, held for writing.
    void TieniFile()
    {
        ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
        ASSERT_TRUE(QSqlQuery(db).exec(QStringLiteral("BEGIN IMMEDIATE")));
    }
    void Libera() { QSqlQuery(db).exec(QStringLiteral("ROLLBACK")); }
    void Chiudi()
    {
        if (db.isOpen())
            Libera();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(mNome);
    }

    QSqlDatabase db;

private:
    QString mNome;
};

// Another till holds the day's totals longer than the issue waits: a notice says so while the
// till waits (keys typed meanwhile do nothing), the wait is the connection's lock wait in all,
// then one box says what is held, that the register already has the receipt and what to do,
// with no SQL (which goes to the error output); once the lock goes, F10 posts it once, with the
// one file.
TEST_P(Emissione, TotalsLockedElsewhereShowANoticeWhileWaitingThenSayWhatToDo)
{
    if (GetParam() != TestSupport::Backend::PostgreSQL)
        GTEST_SKIP() << "a lock on one table is a server's";
    const AttesaFissata attesa(1500);
    AltroProgramma altra(ConnessioneDitta(), QStringLiteral("altra_cassa"));
    ASSERT_NO_FATAL_FAILURE(altra.TieniTabella(QStringLiteral("VenduliniTot")));
    QPointer<frmVendulPiede> p = Piede();
    const QString contante = p->txt[50]->text();
    QElapsedTimer tempo;
    tempo.start();
    QStringList testi;
    QStringList avvisi;
    {
        AttesaVista vista(p);
        testi = Esegui_(p);
        avvisi = vista.testi;
    }
    const qint64 atteso = tempo.elapsed();
    ASSERT_FALSE(avvisi.isEmpty()) << "no notice while waiting";
    EXPECT_TRUE(avvisi.first().startsWith(TotaliVendulino::MsgInUso() + QLatin1Char('\n'))) << avvisi.first().toStdString();
    EXPECT_GE(atteso, 1500);
    // Not the default wait: the connection's own, as the notice tells it (a busy machine may
    // take longer over it; the slices are bounded by the wait, not by the clock of the test).
    for (const QString &a : avvisi)
        EXPECT_TRUE(a.contains(QStringLiteral(" di 2 secondi"))) << a.toStdString();
    ASSERT_EQ(testi, QStringList{SenzaCr(TotaliVendulino::MsgAttesaFinita(2, true))}) << testi.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(testi.first().contains(QStringLiteral("Errore"))) << testi.first().toStdString();
    EXPECT_FALSE(testi.first().contains(QStringLiteral("VenduliniTot"))) << testi.first().toStdString();
    EXPECT_EQ(p->txt[50]->text(), contante) << "a key typed during the wait reached the footer";
    EXPECT_TRUE(Caricato(p));
    EXPECT_EQ(FileInviati(), QStringList{QStringLiteral("CASSA2.sco")});
    EXPECT_EQ(Giornale().stato, QStringLiteral("R"));
    EXPECT_EQ(Conta(QStringLiteral("VenduliniRep")), 0);

    altra.Chiudi();
    EXPECT_EQ(Esegui_(p), QStringList{});
    Emesso(p);
}

// The other till is done while the notice is up: the issue goes on at once, posted once, and no
// box follows the notice.
TEST_P(Emissione, TotalsFreedDuringTheWaitArePostedOnce)
{
    if (GetParam() != TestSupport::Backend::PostgreSQL)
        GTEST_SKIP() << "a lock on one table is a server's";
    const AttesaFissata attesa(5000);
    AltroProgramma altra(ConnessioneDitta(), QStringLiteral("altra_cassa"));
    ASSERT_NO_FATAL_FAILURE(altra.TieniTabella(QStringLiteral("VenduliniTot")));
    QPointer<frmVendulPiede> p = Piede();
    QStringList testi, avvisi;
    {
        AttesaVista vista(nullptr, [&] { altra.Libera(); });
        testi = Esegui_(p);
        avvisi = vista.testi;
    }
    EXPECT_FALSE(avvisi.isEmpty()) << "no notice while waiting";
    // No box: the wait did not run out, the issue went on once the totals were free.
    EXPECT_EQ(testi, QStringList{}) << testi.join(QLatin1Char('\n')).toStdString();
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->objectName() == QLatin1String("frmAttesaDati") && w->isVisible()) << "the notice stayed up";
    altra.Chiudi();
    Emesso(p);
}

// Another program writes the SQLite database (its file held) while the till issues, the register
// on: the trace written before the file goes waits with the notice up, its words naming the file.
// A close of the footer asked meanwhile, as the window system delivers it (Alt+F4, the title
// bar's button), is held: no question opens inside the wait, and the close is not lost. Held for
// the whole wait, one box names the file and no file reached the register; then the close is
// asked as at any other time, and "No" keeps the receipt, which F10 issues once the other
// program is done. Freed during the wait, the issue goes on; its footer gone with the issued
// receipt, the close asks nothing: the cashier is at the next receipt's header, where leaving
// the footer would have led.
TEST_P(Emissione, AHeldDatabaseFileIsWaitedForWithTheNoticeNamingIt)
{
    if (GetParam() != TestSupport::Backend::SQLite)
        GTEST_SKIP() << "the database file is SQLite's";
    const AttesaFissata attesa(1000);
    const QString domanda = QStringLiteral("Confermi chiusura senza emissione dello vendulino");
    const struct {
        const char *nome;
        bool liberato;          // the other program is done at the first notice
        bool senzaRegistratore; // the register off: the totals' begin is what waits
    } casi[] = {{"held for the whole wait", false, false},
                {"freed during the wait", true, false},
                {"held for the whole wait, register off", false, true}};
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        AltroProgramma altra(ConnessioneDitta(), QStringLiteral("altro_programma"));
        ASSERT_NO_FATAL_FAILURE(altra.TieniFile());
        QPointer<frmVendulPiede> p = Piede({{QStringLiteral("obRegDisAttivo"), c.senzaRegistratore}});
        QStringList testi, avvisi;
        {
            AttesaVista vista(p, [&] {
                // The title bar's close, queued as the window system delivers it.
                QMetaObject::invokeMethod(
                    qApp,
                    [w = QPointer<QWindow>(p->windowHandle())] {
                        if (!w)
                            return;
                        QCloseEvent chiusura;
                        QCoreApplication::sendEvent(w, &chiusura);
                    },
                    Qt::QueuedConnection);
                if (c.liberato)
                    altra.Libera();
            });
            Caselle r({}, {{domanda, QStringLiteral("&No")}});
            QTest::mouseClick(p->comEsegui, Qt::LeftButton);
            // The held close's turn, from the event loop.
            QCoreApplication::processEvents();
            testi = r.testi;
            avvisi = vista.testi;
        }
        QCoreApplication::processEvents();
        ASSERT_FALSE(avvisi.isEmpty()) << "no notice while waiting";
        EXPECT_TRUE(avvisi.first().startsWith(AvvisoAttesa::FileInUso() + QLatin1Char('\n'))) << avvisi.first().toStdString();
        if (c.liberato) {
            EXPECT_EQ(testi, QStringList{}) << testi.join(QLatin1Char('\n')).toStdString();
            Emesso(p);
            DaCapo();
            continue;
        }
        // The close asked after the wait and its box, not lost.
        ASSERT_EQ(testi, (QStringList{SenzaCr(TotaliVendulino::MsgAttesaFinita(1, false, AvvisoAttesa::FileInUso())), domanda}))
            << testi.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(FileInviati().isEmpty()) << FileInviati().join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(Conta(QStringLiteral("VenduliniGiornale")), 0);
        EXPECT_EQ(Conta(QStringLiteral("VenduliniRep")), 0);
        ASSERT_TRUE(p && Caricato(p)) << "the receipt was left although the cashier kept it";
        // The till answers the keyboard: once the other program is done, F10 issues the
        // receipt once.
        altra.Libera();
        {
            Caselle r({});
            // F10 as the keyboard sends it, to the field that has the focus.
            QWidget *campo = p->focusWidget() ? p->focusWidget() : p->txt[20];
            QTest::keyClick(campo, Qt::Key_F10);
            QCoreApplication::processEvents();
            EXPECT_EQ(r.testi, QStringList{});
        }
        Emesso(p, !c.senzaRegistratore);
        DaCapo();
    }
}

// The menu asks the till to close while its issue waits for what another program holds (the
// SQLite file, the server's totals): no question opens inside the wait, where the keys are taken
// away; the command waits for the issue, which ends as it would have (posted once when the other
// program is done during the wait; when it is not, said, with no file left in the register's
// folder), and then, from the program's own loop, the close is asked and its answer reaches the
// menu.
TEST_P(Emissione, AMenuCloseDuringTheWaitIsAskedOnceTheIssueIsOver)
{
    const bool sqlite = GetParam() == TestSupport::Backend::SQLite;
    const QString domanda = QStringLiteral("Richiesta di chiusura del programma");
    const struct {
        const char *nome;
        bool liberato;          // the other program is done once the command waits
        bool senzaRegistratore; // the register off
    } casi[] = {{"held for the whole wait", false, false},
                {"freed during the wait", true, false},
                {"held for the whole wait, register off", false, true}};
    for (const auto &c : casi) {
        if (!sqlite && c.senzaRegistratore)
            continue;
        SCOPED_TRACE(c.nome);
        // Freed, the wait ends then: its whole length only bounds a failure.
        const AttesaFissata attesa(c.liberato ? 30000 : 1000);
        AltroProgramma altra(ConnessioneDitta(), QStringLiteral("altro_programma"));
        if (sqlite)
            ASSERT_NO_FATAL_FAILURE(altra.TieniFile());
        else
            ASSERT_NO_FATAL_FAILURE(altra.TieniTabella(QStringLiteral("VenduliniTot")));
        QPointer<frmVendulPiede> p = Piede({{QStringLiteral("obRegDisAttivo"), c.senzaRegistratore}});

        // The program's handler of the menu's commands, and what the program showed when the
        // command began to run.
        const auto avvisoSu = [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("frmAttesaDati") && w->isVisible())
                    return true;
            return false;
        };
        struct {
            int volte = 0;
            bool avviso = false;
            bool modale = false;
            bool piede = false;
        } allInizio;
        QObject gestore;
        QObject::connect(goMenuClient, &MenuClient::EseguiComando, &gestore,
                         [&](const QString &, const QString &, const QString &, const QVariant &, QVariant &) {
                             ++allInizio.volte;
                             allInizio.avviso = avvisoSu();
                             allInizio.modale = QApplication::activeModalWidget() != nullptr;
                             allInizio.piede = p && Caricato(p);
                         });
        QObject::connect(goMenuClient, &MenuClient::EseguiComando, &gestore, &mainVendulini::EseguiComandoPrg);

        // The menu's side: its close sent at the first notice, its answer when it comes.
        QEventLoop attesaRisposta;
        qint64 id = 0;
        std::optional<QString> risposta;
        QObject::connect(
            menu.StandIn(), &MenuStandIn::EsitoComando, &attesaRisposta,
            [&](qint64 rid, const QVariant &valore, long numero, const QString &descrizione) {
                if (rid != id)
                    return;
                risposta = numero != 0 ? QStringLiteral("Errore(%1): %2").arg(numero).arg(descrizione) : valore.toString();
                attesaRisposta.quit();
            },
            Qt::QueuedConnection);
        bool liberato = false;
        QTimer guarda;
        guarda.setInterval(1);
        QObject::connect(&guarda, &QTimer::timeout, [&] {
            if (!avvisoSu())
                return;
            if (id == 0) {
                // Written to the program's link before this returns.
                QString errore;
                menu.Esegui([&](MenuStandIn &m) { id = m.InviaComando(QStringLiteral("fine"), QVariant(), QString(), &errore); });
                ASSERT_NE(id, 0) << errore.toStdString();
                return;
            }
            if (c.liberato && !liberato && goMenuClient->ComandiInAttesa()) {
                liberato = true;
                altra.Libera();
            }
        });
        guarda.start();
        QStringList testi;
        {
            // The issue's own box first, when there is one; then the close, refused.
            Caselle r({}, {{domanda, QStringLiteral("Annulla")}});
            QTest::mouseClick(p->comEsegui, Qt::LeftButton);
            // Bounds the wait only when the answer never comes.
            QTimer::singleShot(60000, &attesaRisposta, &QEventLoop::quit);
            if (!risposta)
                attesaRisposta.exec();
            testi = r.testi;
        }
        guarda.stop();
        ASSERT_NE(id, 0) << "no notice while waiting";
        EXPECT_EQ(risposta, std::optional<QString>(QStringLiteral("No Chiudi")));
        EXPECT_EQ(allInizio.volte, 1);
        EXPECT_FALSE(allInizio.avviso) << "the menu's command ran inside the wait";
        EXPECT_FALSE(allInizio.modale) << "the menu's command ran behind the issue's box";
        EXPECT_FALSE(goMenuClient->ComandiInAttesa());
        if (c.liberato) {
            EXPECT_TRUE(liberato);
            EXPECT_FALSE(allInizio.piede) << "the command ran before the issue was over";
            EXPECT_EQ(testi, QStringList{domanda});
            Emesso(p, !c.senzaRegistratore);
            DaCapo();
            continue;
        }
        const QString finita = sqlite ? SenzaCr(TotaliVendulino::MsgAttesaFinita(1, false, AvvisoAttesa::FileInUso()))
                                      : SenzaCr(TotaliVendulino::MsgAttesaFinita(1, true));
        EXPECT_EQ(testi, (QStringList{finita, domanda}));
        ASSERT_TRUE(p && Caricato(p));
        // The register has the receipt only when it got it before the wait (the totals are what
        // waited); a file that was written before a wait that ran out is gone.
        EXPECT_EQ(FileInviati(), sqlite ? QStringList{} : QStringList{QStringLiteral("CASSA2.sco")});
        altra.Chiudi();
        EXPECT_EQ(Esegui_(p), QStringList{});
        Emesso(p, !c.senzaRegistratore);
        DaCapo();
    }
}

// A back-office job holds the stock movements' table on the server while the till issues: the
// totals go in, the movement waits with the notice naming the table, and once the wait runs out
// one box says what was held, that the totals and the register have the receipt and that F10
// makes the movement; no SQL reaches the cashier. The footer keeps its lines (its close is
// refused with the reason), and the next F10 makes and posts the movement once, without handing
// the file over or posting the totals again. Freed during the wait, the issue simply ends.
TEST_P(Emissione, AHeldStockTableIsWaitedForAndTheMovementPostedOnce)
{
    if (GetParam() != TestSupport::Backend::PostgreSQL)
        GTEST_SKIP() << "a lock on one table is a server's";
    const AttesaFissata attesa(1000);
    const QString tenuti = QStringLiteral("I movimenti di magazzino sono in uso da un altro programma");
    const struct {
        const char *nome;
        bool liberato;
        bool senzaRegistratore;
    } casi[] = {{"held past the wait", false, false},
                {"freed during the wait", true, false},
                {"held past the wait, register off", false, true}};
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        AltroProgramma altra(ConnessioneDitta(), QStringLiteral("altro_programma"));
        ASSERT_NO_FATAL_FAILURE(altra.TieniTabella(QStringLiteral("MovMagTes")));
        QPointer<frmVendulPiede> p = Piede({{QStringLiteral("obRegDisAttivo"), c.senzaRegistratore}});
        QStringList testi, avvisi;
        {
            AttesaVista vista(p, [&] {
                if (c.liberato)
                    altra.Libera();
            });
            testi = Esegui_(p);
            avvisi = vista.testi;
        }
        ASSERT_FALSE(avvisi.isEmpty()) << "no notice while waiting";
        EXPECT_TRUE(avvisi.first().startsWith(tenuti + QLatin1Char('\n'))) << avvisi.first().toStdString();
        if (c.liberato) {
            EXPECT_EQ(testi, QStringList{}) << testi.join(QLatin1Char('\n')).toStdString();
            Emesso(p);
            DaCapo();
            continue;
        }
        ASSERT_EQ(testi, QStringList{SenzaCr(GiornaleEmissione::MsgMovimentoInAttesa(tenuti, 1, !c.senzaRegistratore))})
            << testi.join(QLatin1Char('\n')).toStdString();
        ASSERT_TRUE(p && Caricato(p));
        EXPECT_EQ(Giornale().stato, QStringLiteral("T"));
        EXPECT_EQ(Righe(gsTabDett), 2);
        // Neither left nor taken back to the lines: the trace the movement is made from stays.
        for (QPushButton *via : {p->comAnnulla, p->comDettaglio}) {
            SCOPED_TRACE(via->objectName().toStdString());
            Caselle r({});
            QTest::mouseClick(via, Qt::LeftButton);
            QCoreApplication::processEvents();
            EXPECT_EQ(r.testi, QStringList{SenzaCr(GiornaleEmissione::MsgMovimentoDaFare())});
            ASSERT_TRUE(p && Caricato(p)) << "closed with its movement not made";
            EXPECT_EQ(Giornale().stato, QStringLiteral("T"));
        }
        altra.Libera();
        EXPECT_EQ(Esegui_(p), QStringList{});
        Emesso(p, !c.senzaRegistratore);
        DaCapo();
    }
}

// A back-office job holds the articles' stock progressives on the server while the till posts
// the receipt's movement: each line waits with the notice naming them, then the posting asks
// whether to try again; "No" leaves the movement staged, said in the cashier's words (no SQL),
// and the footer closes as issued. Still held at the next receipt's F10, that receipt waits
// (nothing of it written) and the earlier movement keeps its report, through a restart too;
// once the table is free the next F10 posts the earlier movement once and issues the receipt.
TEST_P(Emissione, AHeldProgressivesTableKeepsTheStagedMovementUntilItIsPosted)
{
    if (GetParam() != TestSupport::Backend::PostgreSQL)
        GTEST_SKIP() << "a lock on one table is a server's";
    const AttesaFissata attesa(600);
    const QString tenuti = QStringLiteral("I progressivi di magazzino degli articoli sono in uso da un altro programma");
    AltroProgramma altra(ConnessioneDitta(), QStringLiteral("altro_programma"));
    ASSERT_NO_FATAL_FAILURE(altra.TieniTabella(QStringLiteral("ArticoliProg")));
    const auto senzaSql = [](const QStringList &testi) {
        for (const QString &t : testi)
            EXPECT_FALSE(t.contains(QStringLiteral("Errore")) || t.contains(QStringLiteral("ERROR"))
                         || t.contains(QStringLiteral("ArticoliProg"), Qt::CaseInsensitive))
                << t.toStdString();
    };

    // The issue: totals in, every line's posting waits, "No" to trying again.
    QPointer<frmVendulPiede> p = Piede();
    QStringList testi, avvisi;
    {
        AttesaVista vista(nullptr);
        testi = Esegui_(p, {QStringLiteral("No"), QStringLiteral("No"), QStringLiteral("&Ok")});
        avvisi = vista.testi;
    }
    ASSERT_FALSE(avvisi.isEmpty()) << "no notice while waiting";
    for (const QString &a : avvisi)
        EXPECT_TRUE(a.startsWith(tenuti + QLatin1Char('\n'))) << a.toStdString();
    ASSERT_GE(testi.size(), 2) << testi.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(testi.first().startsWith(QStringLiteral("Dati in uso da altri: RIPROVARE"))) << testi.first().toStdString();
    const GiornaleEmissione::Riga lasciata = Giornale();
    ASSERT_EQ(lasciata.stato, QStringLiteral("T"));
    ASSERT_GT(lasciata.numRegMov, 0);
    EXPECT_EQ(testi.last(),
              SenzaCr(GiornaleEmissione::MsgMagazzinoInSospeso(lasciata.annoMov, lasciata.numRegMov, tenuti)));
    senzaSql(testi);
    EXPECT_FALSE(p && Caricato(p)) << "closed as issued";
    EXPECT_EQ(Totali(), (QStringList{QStringLiteral("2026-12-14|1|2|3"), QStringLiteral("2026-12-14|2|1|4")}));
    EXPECT_GT(Conta(QStringLiteral("MovMagDettApp")), 0) << "the staged movement is kept";

    // The next receipt, the table still held: it waits, the earlier movement keeps its report.
    QFile::remove(FileReg());
    Riga(1, "A1", 2, 1.5);
    Riga(2, "A2", 1, 4);
    QPointer<frmVendulPiede> seconda = Piede();
    testi = Esegui_(seconda, {QStringLiteral("&Ok"), QStringLiteral("No"), QStringLiteral("No"), QStringLiteral("&Ok")});
    const QString nome = GiornaleEmissione::Nome(lasciata.vendulino);
    ASSERT_FALSE(testi.isEmpty());
    EXPECT_EQ(testi.last(), SenzaCr(GiornaleEmissione::MsgPrecedenteInSospeso(nome, lasciata.annoMov, lasciata.numRegMov,
                                                                              tenuti)))
        << testi.join(QLatin1Char('\n')).toStdString();
    senzaSql(testi);
    ASSERT_TRUE(seconda && Caricato(seconda)) << "the next receipt went on over the held movement";
    EXPECT_TRUE(FileInviati().isEmpty()) << FileInviati().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(Giornale().numRegMov, lasciata.numRegMov);
    EXPECT_EQ(Totali().size(), 2);

    // A start meanwhile reports it again and keeps it.
    {
        Caselle c({QStringLiteral("No")});
        const QStringList detti = GiornaleEmissione::Verifica(*goDbase, gsNomeDb, QStringLiteral("mario"),
                                                              QStringLiteral("CASSA2"), {}, false);
        ASSERT_FALSE(detti.isEmpty());
        EXPECT_EQ(SenzaCr(detti.last()), SenzaCr(GiornaleEmissione::MsgMagazzinoInSospeso(lasciata.annoMov,
                                                                                         lasciata.numRegMov, tenuti)));
        senzaSql(c.testi);
    }
    EXPECT_EQ(Giornale().numRegMov, lasciata.numRegMov);
    EXPECT_EQ(Righe(gsTabDett), 2) << "the start took the receipt being sold";

    // Free: F10 posts the earlier movement once, then issues this receipt.
    altra.Libera();
    testi = Esegui_(seconda);
    ASSERT_EQ(testi.size(), 1) << testi.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(testi[0], SenzaCr(GiornaleEmissione::MsgDaCompletare(nome, lasciata.annoMov, lasciata.numRegMov)));
    EXPECT_FALSE(seconda && Caricato(seconda));
    EXPECT_EQ(Totali(), (QStringList{QStringLiteral("2026-12-14|1|4|6"), QStringLiteral("2026-12-14|2|2|8")}));
    EXPECT_EQ(Conta(QStringLiteral("MovMagTes")), 2);
    EXPECT_EQ(Conta(QStringLiteral("MovMagDett")), 4);
    EXPECT_EQ(Conta(QStringLiteral("MovMagDettApp")), 0);
    EXPECT_EQ(Conta(QStringLiteral("LockGest")), 0);
    EXPECT_EQ(Conta(QStringLiteral("VenduliniGiornale")), 0);
}

// A back-office job holds the stock movements through the issue and through the next start, and
// the cashier meanwhile starts a new receipt (the header clears the work rows) and presses F10:
// the earlier movement, never made, is made from the lines issued, not from the new receipt's.
// Held, the new receipt waits and the earlier one keeps its report (a start meanwhile too);
// once the table is free F10 makes and posts the earlier movement once, then issues the new
// receipt; the stock holds both, with no box asking for a repair by hand.
TEST_P(Emissione, AMovementNeverMadeOutlivesTheWorkRowsOfTheNextReceipt)
{
    if (GetParam() != TestSupport::Backend::PostgreSQL)
        GTEST_SKIP() << "a lock on one table is a server's";
    const QVariant attesaPrima = goDbase->LeggiOpzione(QStringLiteral("DbAttesaBlocchi"));
    goDbase->ScriviOpzione(QStringLiteral("DbAttesaBlocchi"), 12, 600);
    const auto ripristina = qScopeGuard([&] { goDbase->ScriviOpzione(QStringLiteral("DbAttesaBlocchi"), 12, attesaPrima); });
    const QString tenuti = QStringLiteral("I movimenti di magazzino sono in uso da un altro programma");
    QSqlDatabase altra = QSqlDatabase::cloneDatabase(ConnessioneDitta(), QStringLiteral("altro_programma"));
    const auto chiudiAltra = qScopeGuard([&] {
        if (altra.isOpen())
            QSqlQuery(altra).exec(QStringLiteral("ROLLBACK"));
        altra.close();
        altra = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("altro_programma"));
    });
    ASSERT_TRUE(altra.open()) << altra.lastError().text().toStdString();
    {
        QSqlQuery q(altra);
        ASSERT_TRUE(q.exec(QStringLiteral("BEGIN")));
        ASSERT_TRUE(q.exec(QStringLiteral("LOCK TABLE MovMagTes IN ACCESS EXCLUSIVE MODE")));
    }
    const auto aMano = [](const QStringList &testi) {
        for (const QString &t : testi)
            EXPECT_FALSE(t.contains(QStringLiteral("Occorre sistemarlo manualmente"))) << t.toStdString();
    };

    // The issue: file and totals in, the movement not made; the program is then closed.
    QPointer<frmVendulPiede> p = Piede();
    QStringList testi = Esegui_(p);
    ASSERT_EQ(testi, QStringList{SenzaCr(GiornaleEmissione::MsgMovimentoInAttesa(tenuti, 1, true))})
        << testi.join(QLatin1Char('\n')).toStdString();
    const GiornaleEmissione::Riga lasciata = Giornale();
    ASSERT_EQ(lasciata.stato, QStringLiteral("T"));
    ASSERT_EQ(lasciata.numRegMov, 0);
    const QString nome = GiornaleEmissione::Nome(lasciata.vendulino);
    {
        gbChiusura = true;
        const auto riapri = qScopeGuard([] { gbChiusura = false; });
        Caselle c({});
        p->close();
        QCoreApplication::processEvents();
        EXPECT_EQ(c.testi, QStringList{});
    }
    ASSERT_FALSE(p && Caricato(p));

    // The next start, still held: said, and kept.
    const auto avvio = [&] {
        Caselle c({});
        const QStringList detti = GiornaleEmissione::Verifica(*goDbase, gsNomeDb, QStringLiteral("mario"),
                                                              QStringLiteral("CASSA2"));
        aMano(detti);
        return detti;
    };
    QStringList detti = avvio();
    ASSERT_FALSE(detti.isEmpty());
    EXPECT_EQ(SenzaCr(detti.last()), SenzaCr(GiornaleEmissione::MsgMagazzinoInSospeso(0, 0, tenuti)));
    ASSERT_TRUE(Giornale().presente);

    // A new receipt: the header clears the work rows, the cashier sells three A1.
    mainVendulini::CancRigheUtente(QStringLiteral("mario"), gsTabDett, gsTabLiv);
    Riga(1, "A1", 3, 1.5);
    // A start meanwhile makes nothing of the new receipt's rows.
    detti = avvio();
    ASSERT_FALSE(detti.isEmpty());
    EXPECT_EQ(SenzaCr(detti.last()), SenzaCr(GiornaleEmissione::MsgMagazzinoInSospeso(0, 0, tenuti)));
    EXPECT_EQ(Righe(gsTabDett), 1);
    EXPECT_EQ(Conta(QStringLiteral("MovMagDettApp")), 0);

    // F10, still held: the new receipt waits, nothing of it written.
    QFile::remove(FileReg());
    QPointer<frmVendulPiede> seconda = Piede();
    testi = Esegui_(seconda);
    aMano(testi);
    ASSERT_FALSE(testi.isEmpty());
    EXPECT_EQ(testi.last(), SenzaCr(GiornaleEmissione::MsgPrecedenteInSospeso(nome, 0, 0, tenuti)))
        << testi.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(seconda && Caricato(seconda)) << "the new receipt went on over the movement not made";
    EXPECT_TRUE(FileInviati().isEmpty()) << FileInviati().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(Totali(), (QStringList{QStringLiteral("2026-12-14|1|2|3"), QStringLiteral("2026-12-14|2|1|4")}));
    EXPECT_EQ(Giornale().stato, QStringLiteral("T"));

    // Free: the earlier movement is made from its own lines and posted, then the new receipt
    // is issued.
    QSqlQuery(altra).exec(QStringLiteral("ROLLBACK"));
    testi = Esegui_(seconda);
    EXPECT_EQ(testi, QStringList{SenzaCr(GiornaleEmissione::MsgDaCompletare(nome, 0, 0))})
        << testi.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(seconda && Caricato(seconda));
    EXPECT_EQ(FileInviati(), QStringList{QStringLiteral("CASSA2.sco")});
    EXPECT_EQ(Totali(), (QStringList{QStringLiteral("2026-12-14|1|5|7.5"), QStringLiteral("2026-12-14|2|1|4")}));
    EXPECT_EQ(Conta(QStringLiteral("MovMagTes")), 2);
    // Each movement holds its own receipt's lines, once.
    EXPECT_EQ(Conta(QStringLiteral("MovMagDett")), 3);
    for (const auto &[articolo, qta] : {std::pair{"A1", 2}, std::pair{"A2", 1}, std::pair{"A1", 3}})
        EXPECT_EQ(Conta(QStringLiteral("MovMagDett WHERE Articolo = ") + FunzGen::LetteraleSql(QString::fromLatin1(articolo))
                        + QStringLiteral(" AND QtaAggMag = ") + QString::number(qta)),
                  1)
            << articolo << " " << qta;
    EXPECT_EQ(Conta(QStringLiteral("MovMagDett d WHERE d.Articolo = 'A1' AND (SELECT COUNT(*) FROM MovMagDett e WHERE "
                                   "e.Anno = d.Anno AND e.NumReg = d.NumReg) = 2 AND d.QtaAggMag = 2")),
              1)
        << "the first receipt's movement is its own two lines";
    EXPECT_EQ(Scarico("A1"), 5);
    EXPECT_EQ(Scarico("A2"), 1);
    EXPECT_EQ(Conta(QStringLiteral("MovMagDettApp")), 0);
    EXPECT_EQ(Conta(QStringLiteral("LockGest")), 0);
    EXPECT_EQ(Conta(QStringLiteral("VenduliniGiornale")), 0);
    EXPECT_EQ(Conta(GiornaleEmissione::RigheTenuteDett), 0);
    EXPECT_EQ(Conta(GiornaleEmissione::RigheTenuteLiv), 0);
}

// A back-office job holds the articles on the server as the till reads the receipt's lines for
// the register: the reading waits with the notice naming the articles, then one box names them
// and says the receipt is not in the totals (the register did not get it); nothing is written,
// and once the articles are free F10 issues the receipt once.
TEST_P(Emissione, HeldArticlesAreWaitedForAndNamedBeforeAnythingIsWritten)
{
    if (GetParam() != TestSupport::Backend::PostgreSQL)
        GTEST_SKIP() << "a lock on one table is a server's";
    const AttesaFissata attesa(600);
    const QString tenuti = QStringLiteral("L'anagrafica degli articoli è in uso da un altro programma");
    AltroProgramma altra(ConnessioneDitta(), QStringLiteral("altro_programma"));
    ASSERT_NO_FATAL_FAILURE(altra.TieniTabella(QStringLiteral("Articoli")));
    QPointer<frmVendulPiede> p = Piede();
    QStringList testi, avvisi;
    {
        AttesaVista vista(nullptr);
        testi = Esegui_(p);
        avvisi = vista.testi;
    }
    ASSERT_FALSE(avvisi.isEmpty()) << "no notice while waiting";
    for (const QString &a : avvisi)
        EXPECT_TRUE(a.startsWith(tenuti + QLatin1Char('\n'))) << a.toStdString();
    EXPECT_EQ(testi, QStringList{SenzaCr(TotaliVendulino::MsgAttesaFinita(1, false, tenuti))})
        << testi.join(QLatin1Char('\n')).toStdString();
    NienteFatto(p);
    altra.Libera();
    EXPECT_EQ(Esegui_(p), QStringList{});
    Emesso(p);
}

// The tables an issue uses are described once per connection: after the first issue, another
// one on the same connection asks the server's catalogue nothing.
TEST_P(Emissione, ASecondIssueOnTheConnectionAsksTheCatalogueNothing)
{
    if (GetParam() != TestSupport::Backend::PostgreSQL)
        GTEST_SKIP() << "the server's catalogue";
    QPointer<frmVendulPiede> p = Piede();
    EXPECT_EQ(Esegui_(p), QStringList{});
    Emesso(p);
    DaCapo();
    p = Piede();
    QStringList testi;
    {
        ContatoreIstruzioni conta(goDbase->Connessione(gsNomeDb));
        if (!conta.Attivo())
            GTEST_SKIP() << "no statement trace from the engine's library";
        EXPECT_EQ(Esegui_(p), QStringList{});
        testi = conta.Testi();
    }
    EXPECT_GT(testi.size(), 10);
    QStringList catalogo;
    for (const QString &t : testi)
        if (t.contains(QStringLiteral("information_schema"), Qt::CaseInsensitive)
            || t.contains(QStringLiteral("pg_catalog"), Qt::CaseInsensitive) || t.contains(QStringLiteral("pg_index"), Qt::CaseInsensitive)
            || t.contains(QStringLiteral("pg_attribute"), Qt::CaseInsensitive))
            catalogo << t;
    EXPECT_EQ(catalogo, QStringList{});
    Emesso(p);
}

TEST_P(Emissione, TotalsErrorWithTheRegisterOffOnlyShowsTheError)
{
    Rifiuta(QStringLiteral("VenduliniRep"));
    frmVendulPiede *p = Piede({{QStringLiteral("obRegDisAttivo"), true}});
    const QStringList testi = Esegui_(p);
    ASSERT_EQ(testi.size(), 1) << testi.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(testi[0].contains(QStringLiteral("rifiutata"))) << testi[0].toStdString();
    NienteFatto(p);
}

// A deadlock or a serialization failure the server reports at every attempt on the day's
// totals: tried again from the start of the rows, five times, then shown with the standard
// error text and rolled back; the footer stays open with the receipt.
TEST_P(Emissione, ServerConflictsOnTheTotalsAreRetriedThenShown)
{
    if (GetParam() != TestSupport::Backend::PostgreSQL)
        GTEST_SKIP() << "deadlocks and serialization failures are a server's";
    const struct {
        const char *stato;
        long numero;
    } casi[] = {{"40P01", 3260}, {"40001", 3197}};
    frmVendulPiede *p = Piede({{QStringLiteral("obRegDisAttivo"), true}});
    for (const auto &c : casi) {
        SCOPED_TRACE(c.stato);
        Esegui(QStringLiteral("DROP SEQUENCE IF EXISTS tentativi"));
        Esegui(QStringLiteral("CREATE SEQUENCE tentativi"));
        Esegui(QStringLiteral("CREATE OR REPLACE FUNCTION conflitto() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                              "PERFORM nextval('tentativi'); RAISE EXCEPTION 'conflitto di prova' USING ERRCODE = "
                              "'%1'; END $$")
                   .arg(QLatin1String(c.stato)));
        Esegui(QStringLiteral("DROP TRIGGER IF EXISTS Conflitto ON VenduliniTot"));
        Esegui(QStringLiteral("CREATE TRIGGER Conflitto BEFORE INSERT OR UPDATE ON VenduliniTot FOR EACH ROW "
                              "EXECUTE FUNCTION conflitto()"));
        const QStringList testi = Esegui_(p);
        ASSERT_EQ(testi.size(), 1) << testi.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(testi[0].startsWith(QStringLiteral("Errore(%1): ").arg(c.numero))) << testi[0].toStdString();
        EXPECT_TRUE(testi[0].contains(QStringLiteral("conflitto di prova"))) << testi[0].toStdString();
        EXPECT_EQ(Conta(QStringLiteral("VenduliniTot")), 0);
        NienteFatto(p);
        RecDat rd;
        const QString h = rd.Apri(goDbase, gsNomeDb, QString(), QStringLiteral("SELECT last_value FROM tentativi"), false,
                                  RecDat::Snapshot);
        EXPECT_EQ(FunzGen::ALong(rd.LeggiCampo(h, QStringLiteral("last_value"))), 6);
        rd.Chiudi(h);
    }
}

// After the commit: the error, then the stock message naming the movement; the receipt counts
// as issued. The trace (with the movement's number when it was made) and the staged rows stay,
// and the next start finishes the movement, or reports it when nothing of it was made.
TEST_P(Emissione, StockFailuresAfterTheCommitCloseTheFooterAsIssued)
{
    const struct {
        const char *nome;
        QString tabella;
        int caselle;      // the error box and the stock message, or the message alone
        long testate;     // movement headers left
        QString lock;     // lock phase left
    } casi[] = {
        {"movement header refused", QStringLiteral("MovMagTes"), 2, 0, QString()},
        // Header, lock and staging go together: none of them stays.
        {"line refused by the staging", QStringLiteral("MovMagDettApp"), 1, 0, QString()},
        {"line refused by the posting", QStringLiteral("MovMagDett"), 2, 1, QStringLiteral("3")},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        Rifiuta(c.tabella);
        QPointer<frmVendulPiede> p = Piede();
        QStringList testi;
        {
            Caselle r({});
            QTest::mouseClick(p->comEsegui, Qt::LeftButton);
            testi = r.testi;
        }
        QCoreApplication::processEvents();
        ASSERT_FALSE(testi.isEmpty());
        const GiornaleEmissione::Riga g = Giornale();
        EXPECT_EQ(SenzaCr(testi.last()), SenzaCr(GiornaleEmissione::MsgMagazzinoInSospeso(g.annoMov, g.numRegMov)));
        EXPECT_EQ(g.numRegMov > 0, c.testate > 0);
        EXPECT_GE(testi.size(), c.caselle) << testi.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(p && Caricato(p));
        EXPECT_EQ(Totali().size(), 2);
        EXPECT_EQ(Conta(QStringLiteral("MovMagTes")), c.testate);
        EXPECT_EQ(Conta(QStringLiteral("LockGest")), c.lock.isEmpty() ? 0 : 1);
        if (!c.lock.isEmpty()) {
            EXPECT_EQ(Conta(QStringLiteral("LockGest WHERE Stato = ") + FunzGen::LetteraleSql(c.lock)), 1);
            EXPECT_EQ(Conta(QStringLiteral("MovMagDettApp")), 2);
        }
        EXPECT_EQ(g.stato, QStringLiteral("T"));
        EXPECT_EQ(gtDataUltChiusura, QDate(2026, 12, 14));
        EXPECT_EQ(TestataDiProva::sbiancature, 0);
        Accetta();
        // The next start finishes the movement: from what was staged, or made from the lines
        // kept with the trace when nothing of it was committed (the work rows went with the
        // footer).
        EXPECT_EQ(Righe(gsTabDett), 0);
        const QStringList detti = GiornaleEmissione::Verifica(*goDbase, gsNomeDb, QStringLiteral("mario"),
                                                              QStringLiteral("CASSA2"));
        ASSERT_EQ(detti.size(), 1) << detti.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(SenzaCr(detti[0]), SenzaCr(GiornaleEmissione::MsgDaCompletare(GiornaleEmissione::Nome(g.vendulino),
                                                                               g.annoMov, g.numRegMov)));
        EXPECT_EQ(Conta(QStringLiteral("MovMagTes")), 1);
        EXPECT_EQ(Conta(QStringLiteral("MovMagDett")), 2);
        EXPECT_EQ(Conta(QStringLiteral("MovMagDettApp")), 0);
        EXPECT_EQ(Conta(QStringLiteral("LockGest")), 0);
        EXPECT_EQ(Conta(QStringLiteral("VenduliniGiornale")), 0);
        DaCapo();
    }
}

// A movement refused at the issue and again at the next start (a refused row, not a held table)
// is reported for hand repair with the lines kept for it, asked whether the shop has entered it
// by hand, and kept at every start until it is made; the shop's "yes" is what else lets it go.
TEST_P(Emissione, AMovementStillRefusedAtTheStartKeepsItsLinesUntilMadeOrRepairedByHand)
{
    const struct {
        const char *nome;
        QString tabella;
        bool aMano;   // the shop answers that it entered the movement by hand
        long testate; // movement headers once done
    } casi[] = {
        {"header refused, then accepted", QStringLiteral("MovMagTes"), false, 1},
        {"staging refused, then accepted", QStringLiteral("MovMagDettApp"), false, 1},
        {"posting refused, then accepted", QStringLiteral("MovMagDett"), false, 1},
        {"staging refused, entered by hand", QStringLiteral("MovMagDettApp"), true, 0},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        Rifiuta(c.tabella);
        QPointer<frmVendulPiede> p = Piede();
        Esegui_(p);
        ASSERT_FALSE(p && Caricato(p));
        const GiornaleEmissione::Riga lasciata = Giornale();
        ASSERT_EQ(lasciata.stato, QStringLiteral("T"));
        const QString nome = GiornaleEmissione::Nome(lasciata.vendulino);
        const auto avvio = [&](bool risposta, int domande) {
            int chieste = 0;
            Caselle r({});
            const QStringList detti = GiornaleEmissione::Verifica(
                *goDbase, gsNomeDb, QStringLiteral("mario"), QStringLiteral("CASSA2"), {}, false,
                [&](const QString &chi) {
                    EXPECT_EQ(chi, nome);
                    ++chieste;
                    return risposta;
                });
            EXPECT_EQ(chieste, domande) << detti.join(QLatin1Char('\n')).toStdString();
            return detti;
        };
        // Two starts with the table still refusing: each says so with the kept lines, and "No"
        // keeps them.
        for (int avvii = 0; avvii < 2; ++avvii) {
            const QStringList detti = avvio(false, 1);
            ASSERT_FALSE(detti.isEmpty());
            const GiornaleEmissione::Riga g = Giornale();
            EXPECT_EQ(SenzaCr(detti.last()),
                      SenzaCr(GiornaleEmissione::MsgDaSistemare(nome, g.annoMov, g.numRegMov,
                                                                QStringLiteral("Righe conservate per il movimento: A1: "
                                                                               "2,00; A2: 1,00"))));
            EXPECT_TRUE(detti.last().contains(QStringLiteral("Occorre sistemarlo manualmente")));
            EXPECT_TRUE(g.presente);
            EXPECT_EQ(Conta(GiornaleEmissione::RigheTenuteDett), 2);
            EXPECT_EQ(Conta(QStringLiteral("MovMagDett")), 0);
        }
        if (c.aMano) {
            // Entered by hand: the shop says so, and the trace and its lines go together.
            avvio(true, 1);
            EXPECT_FALSE(Giornale().presente);
            EXPECT_EQ(Conta(GiornaleEmissione::RigheTenuteDett), 0);
            EXPECT_EQ(Conta(GiornaleEmissione::RigheTenuteLiv), 0);
        }
        Accetta();
        // The table accepts again: the next start makes and posts it once (or, entered by hand,
        // makes nothing).
        const QStringList detti = avvio(true, 0);
        for (const QString &t : detti)
            EXPECT_FALSE(t.contains(QStringLiteral("Occorre sistemarlo manualmente"))) << t.toStdString();
        EXPECT_EQ(Conta(QStringLiteral("MovMagTes")), c.testate);
        EXPECT_EQ(Conta(QStringLiteral("MovMagDett")), c.aMano ? 0 : 2);
        EXPECT_EQ(Scarico("A1"), c.aMano ? 0 : 2);
        EXPECT_EQ(Scarico("A2"), c.aMano ? 0 : 1);
        EXPECT_EQ(Conta(QStringLiteral("MovMagDettApp")), 0);
        EXPECT_EQ(Conta(QStringLiteral("LockGest")), 0);
        EXPECT_EQ(Conta(QStringLiteral("VenduliniGiornale")), 0);
        EXPECT_EQ(Conta(GiornaleEmissione::RigheTenuteDett), 0);
        Esegui(QStringLiteral("DELETE FROM ArticoliProg"));
        DaCapo();
    }
}

// A later receipt's F10 that meets an earlier receipt's movement still refused: reported with
// its kept lines and asked; "No" keeps it and this receipt waits, the shop's "yes" (twice, in
// the program's own boxes) lets it go and this receipt is issued.
TEST_P(Emissione, ALaterReceiptWaitsForTheShopsWordOnAnEarlierMovementStillRefused)
{
    Rifiuta(QStringLiteral("MovMagDettApp"));
    QPointer<frmVendulPiede> p = Piede();
    Esegui_(p);
    ASSERT_FALSE(p && Caricato(p));
    const GiornaleEmissione::Riga lasciata = Giornale();
    const QString nome = GiornaleEmissione::Nome(lasciata.vendulino);
    const QString segnalato = SenzaCr(GiornaleEmissione::MsgPrecedenteDaSistemare(
        nome, 0, 0, QStringLiteral("Righe conservate per il movimento: A1: 2,00; A2: 1,00")));

    QFile::remove(FileReg());
    Riga(1, "A1", 2, 1.5);
    Riga(2, "A2", 1, 4);
    QPointer<frmVendulPiede> seconda = Piede();
    // Said it is made now, then that it failed, then asked.
    QStringList testi = Esegui_(seconda, {QStringLiteral("&Ok"), QStringLiteral("&Ok"), QStringLiteral("&No")});
    ASSERT_GE(testi.size(), 2) << testi.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(testi[testi.size() - 2], segnalato);
    EXPECT_EQ(testi.last(), SenzaCr(GiornaleEmissione::DomandaSistemato(nome)));
    EXPECT_TRUE(seconda && Caricato(seconda));
    EXPECT_TRUE(FileInviati().isEmpty());
    EXPECT_EQ(Conta(GiornaleEmissione::RigheTenuteDett), 2);

    // Yes, then No at the confirmation: still kept.
    testi = Esegui_(seconda, {QStringLiteral("&Ok"), QStringLiteral("&Ok"), QStringLiteral("&Si"), QStringLiteral("&No")});
    EXPECT_EQ(testi.last(), SenzaCr(GiornaleEmissione::ConfermaEliminazione()));
    EXPECT_TRUE(seconda && Caricato(seconda));
    EXPECT_EQ(Conta(GiornaleEmissione::RigheTenuteDett), 2);

    // Yes and yes: the earlier one's trace and lines go, and this receipt is issued (its own
    // movement refused in turn, kept for the next start).
    Accetta();
    Rifiuta(QStringLiteral("MovMagDettApp"));
    testi = Esegui_(seconda, {QStringLiteral("&Ok"), QStringLiteral("&Ok"), QStringLiteral("&Si"), QStringLiteral("&Si"),
                              QStringLiteral("&Ok")});
    EXPECT_FALSE(seconda && Caricato(seconda)) << testi.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(FileInviati(), QStringList{QStringLiteral("CASSA2.sco")});
    EXPECT_EQ(Totali(), (QStringList{QStringLiteral("2026-12-14|1|4|6"), QStringLiteral("2026-12-14|2|2|8")}));
    const GiornaleEmissione::Riga nuova = Giornale();
    EXPECT_EQ(nuova.stato, QStringLiteral("T"));
    EXPECT_EQ(Conta(GiornaleEmissione::RigheTenuteDett), 2);
    Accetta();
}

// A lost connection while the start makes or posts a movement is tried again at the next start,
// as a held table is: never reported for hand repair, never lost; a staging whose COMMIT went in
// unanswered is posted, never staged twice.
TEST_P(Emissione, ALostConnectionAtTheStartKeepsTheMovementAndStagesItOnce)
{
    if (GetParam() != TestSupport::Backend::PostgreSQL)
        GTEST_SKIP() << "a lost connection is a server's";
    const struct {
        const char *nome;
        const char *istruzione;
        const char *dopo;
        bool taglie = false; // the first line sold by size (level rows kept, staged and posted)
    } casi[] = {
        {"the movement's header", "^EXECUTE", "AS INSERT INTO MovMagTes"},
        {"the movement's number in the trace", "^EXECUTE", "AS UPDATE VenduliniGiornale"},
        {"a staged line", "^EXECUTE", "AS INSERT INTO MovMagDettApp"},
        {"the staging's COMMIT", "^\\s*COMMIT", "INSERT INTO MovMagDettApp"},
        {"a posted line", "^EXECUTE", "AS INSERT INTO MovMagDett\\s*\\("},
        {"the posting's COMMIT", "^\\s*COMMIT", "INSERT INTO MovMagDett\\s*\\("},
        // The level rows of a line sold by size, from the kept ones; the trace's deletion with
        // its kept lines once the movement is made.
        {"a staged level row", "^EXECUTE", "AS INSERT INTO MovMagLivApp", true},
        {"the staging's COMMIT, by size", "^\\s*COMMIT", "AS INSERT INTO MovMagLivApp", true},
        {"a posted level row", "^EXECUTE", "AS INSERT INTO MovMagLiv\\s*\\(", true},
        {"the kept level rows' deletion", "^EXECUTE", "AS DELETE FROM VenduliniGiornaleLiv", true},
        {"the kept lines' deletion", "^EXECUTE", "AS DELETE FROM VenduliniGiornaleDett", true},
        {"the trace's deletion", "^EXECUTE", "AS DELETE FROM VenduliniGiornale\\s+WHERE", true},
        {"the trace's deletion's COMMIT", "^\\s*COMMIT", "AS DELETE FROM VenduliniGiornale\\s+WHERE", true},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        Esegui(QStringLiteral("DELETE FROM MovMagLiv"));
        Taglie(c.taglie);
        // The issue leaves the movement to the start (its staging refused), with its lines.
        Rifiuta(QStringLiteral("MovMagDettApp"));
        QPointer<frmVendulPiede> p = Piede();
        Esegui_(p);
        ASSERT_FALSE(p && Caricato(p));
        ASSERT_EQ(Giornale().numRegMov, 0);
        Accetta();
        QStringList testi;
        {
            ViaInoltro via;
            if (!via.Pronto())
                GTEST_SKIP() << "no server socket to relay";
            via.inoltro->TagliaAl(QString::fromLatin1(c.istruzione), 1, QString::fromLatin1(c.dopo));
            Caselle r({});
            // As the program's start runs it: an error it cannot deal with is shown in the
            // standard box (answered), and the next start tries again.
            const auto avvio = [&] {
                frmMsgCom::Protetto([&] {
                    testi += GiornaleEmissione::Verifica(*goDbase, gsNomeDb, QStringLiteral("mario"),
                                                         QStringLiteral("CASSA2"), {}, false, [](const QString &) {
                                                             ADD_FAILURE() << "asked for hand repair";
                                                             return false;
                                                         });
                });
            };
            avvio();
            EXPECT_TRUE(via.inoltro->Tagliato()) << via.inoltro->Istruzioni().join(QLatin1Char('\n')).toStdString();
            via.inoltro->Disarma();
            // Kept for the next start, which finishes it.
            for (int giro = 0; giro < 2 && Conta(QStringLiteral("VenduliniGiornale")) > 0; ++giro)
                avvio();
            testi += r.testi;
        }
        for (const QString &t : testi)
            EXPECT_FALSE(t.contains(QStringLiteral("Occorre sistemarlo manualmente"))) << t.toStdString();
        EXPECT_EQ(Conta(QStringLiteral("MovMagTes")), 1) << testi.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(Conta(QStringLiteral("MovMagDett")), 2);
        EXPECT_EQ(Scarico("A1"), 2);
        EXPECT_EQ(Scarico("A2"), 1);
        EXPECT_EQ(Conta(QStringLiteral("MovMagDettApp")), 0);
        EXPECT_EQ(Conta(QStringLiteral("LockGest")), 0);
        EXPECT_EQ(Conta(QStringLiteral("VenduliniGiornale")), 0);
        EXPECT_EQ(Conta(GiornaleEmissione::RigheTenuteDett), 0);
        if (c.taglie)
            MagazzinoATaglie(testi.join(u'\n'));
        Esegui(QStringLiteral("DELETE FROM ArticoliProg"));
        DaCapo();
    }
}

// A trace the previous version left (its lines not kept with it: version 6 of the company
// database), upgraded at the start: its movement is made from the user's work rows only when
// they are its receipt's; another receipt's rows are left alone and the receipt reported for
// hand repair by date, register and total.
TEST_P(Emissione, AnEarlierVersionsTraceIsMadeOnlyFromItsOwnReceiptsRows)
{
    struct RigaLavoro {
        const char *articolo;
        double qta, unitario;
    };
    const struct {
        const char *nome;
        std::vector<RigaLavoro> righe; // the user's work rows at the start
        bool fatto;
    } casi[] = {
        {"another receipt typed and saved", {{"A1", 4, 1.5}}, false},
        {"the traced receipt's own rows", {{"A1", 2, 1.5}, {"A2", 1, 4}}, true},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        // The company database as version 6 has it: without the tables version 7 brought.
        for (const QString &istruzione : Schema::Istruzioni(Schema::Archivio::Ditta, 7, goDbase->Motore(gsNomeDb))) {
            static const QRegularExpression tabella(QStringLiteral(R"(^CREATE TABLE (\w+))"),
                                                    QRegularExpression::CaseInsensitiveOption);
            const auto m = tabella.match(istruzione);
            ASSERT_TRUE(m.hasMatch()) << istruzione.toStdString();
            Esegui(QStringLiteral("DROP TABLE ") + m.captured(1));
        }
        Esegui(QStringLiteral("UPDATE VersioneSchema SET Versione = 6 WHERE Componente = 'ditta'"));
        goDbase->SvuotaDescrizioni(gsNomeDb);
        // What that version's issue left when the movement could not be made: the trace of a
        // receipt of 7,00 at register 1 after its totals, its work rows gone with its footer.
        Esegui(QStringLiteral("INSERT INTO VenduliniGiornale (Utente, Terminale, Stato, NomeFile, AnnoMov, NumRegMov, "
                              "Ora, DataVendulino, Cassa, Totale, Intest, MagCausale, Magazzino, Listino, Moneta, Cambio, "
                              "MonOper, PrzIvato, NumDecMon, NumDecMonGes) VALUES ('mario', 'CASSA2', 'T', '', 0, 0, "
                              "%1, %2, '1', 7, '', 'VEN', 'MAG1', 'LIS1', 'Euro', '1', '/', 'S', 2, 2)")
                   .arg(FunzGen::LetteraleSql(QDateTime(QDate(2026, 12, 14), QTime(10, 0)), FunzGen::TvData),
                        FunzGen::LetteraleSql(QDate(2026, 12, 14), FunzGen::TvData)));
        Esegui(QStringLiteral("DELETE FROM VenduliniDett"));
        for (size_t i = 0; i < c.righe.size(); ++i)
            Riga(int(i) + 1, c.righe[i].articolo, c.righe[i].qta, c.righe[i].unitario);
        // The start: the database brought up to date, then the trace looked at.
        {
            QSqlDatabase ditta = goDbase->Connessione(gsNomeDb);
            Schema::Applica(ditta, Schema::Archivio::Ditta);
            goDbase->SvuotaDescrizioni(gsNomeDb);
        }
        const QString nome = QStringLiteral("Vendulino del 14/12/2026, cassa 1, totale 7,00");
        int chieste = 0;
        QStringList detti;
        {
            Caselle r({});
            detti = GiornaleEmissione::Verifica(*goDbase, gsNomeDb, QStringLiteral("mario"), QStringLiteral("CASSA2"), {},
                                                false, [&](const QString &chi) {
                                                    EXPECT_EQ(chi, nome);
                                                    ++chieste;
                                                    return false;
                                                });
        }
        if (c.fatto) {
            EXPECT_EQ(detti, QStringList{GiornaleEmissione::MsgDaCompletare(nome, 0, 0)});
            EXPECT_EQ(chieste, 0);
            EXPECT_EQ(Conta(QStringLiteral("MovMagDett")), 2);
            EXPECT_EQ(Scarico("A1"), 2);
            EXPECT_EQ(Scarico("A2"), 1);
            EXPECT_EQ(Righe(gsTabDett), 0);
            EXPECT_FALSE(Giornale().presente);
        } else {
            ASSERT_EQ(detti.size(), 1);
            EXPECT_EQ(SenzaCr(detti[0]),
                      SenzaCr(GiornaleEmissione::MsgDaSistemare(
                          nome, 0, 0,
                          QStringLiteral("Righe dello vendulino non conservate: sono nella sua copia del registratore o "
                                         "sullo scontrino"))));
            EXPECT_EQ(chieste, 1);
            // Nothing made of the other receipt's rows, which stay as typed.
            EXPECT_EQ(Conta(QStringLiteral("MovMagTes")), 0);
            EXPECT_EQ(Scarico("A1"), 0);
            EXPECT_EQ(Conta(QStringLiteral("VenduliniDett WHERE Articolo = 'A1' AND Qta = 4")), 1);
            EXPECT_EQ(Conta(GiornaleEmissione::RigheTenuteDett), 0);
            EXPECT_TRUE(Giornale().presente);
        }
        Esegui(QStringLiteral("DELETE FROM VenduliniGiornale"));
        Esegui(QStringLiteral("DELETE FROM ArticoliProg"));
        DaCapo();
    }
}

// The trace and its kept lines go together or not at all: a delete the database refuses
// half-way leaves both.
TEST_P(Emissione, TheTraceAndItsLinesAreDeletedTogether)
{
    GiornaleEmissione::Vendulino v;
    v.cassa = QStringLiteral("1");
    v.totale = QStringLiteral("7,00");
    v.piede.osDataRif = QStringLiteral("14/12/2026");
    GiornaleEmissione::Totali(*goDbase, gsNomeDb, QStringLiteral("mario"), QStringLiteral("CASSA2"), v);
    ASSERT_EQ(Conta(GiornaleEmissione::RigheTenuteDett), 2);
    if (GetParam() == TestSupport::Backend::SQLite) {
        Esegui(QStringLiteral("CREATE TRIGGER Trattieni BEFORE DELETE ON VenduliniGiornale BEGIN SELECT "
                              "RAISE(ABORT, 'trattenuta'); END"));
    } else {
        Esegui(QStringLiteral("CREATE OR REPLACE FUNCTION trattieni() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                              "RAISE EXCEPTION 'trattenuta'; END $$"));
        Esegui(QStringLiteral("CREATE TRIGGER Trattieni BEFORE DELETE ON VenduliniGiornale FOR EACH ROW EXECUTE "
                              "FUNCTION trattieni()"));
    }
    EXPECT_ANY_THROW(GiornaleEmissione::Cancella(*goDbase, gsNomeDb, QStringLiteral("mario"), QStringLiteral("CASSA2")));
    EXPECT_TRUE(Giornale().presente);
    EXPECT_EQ(Conta(GiornaleEmissione::RigheTenuteDett), 2);
    EXPECT_EQ(goDbase->LivelloTransazione(gsNomeDb), 0);
    Esegui(GetParam() == TestSupport::Backend::SQLite ? QStringLiteral("DROP TRIGGER Trattieni")
                                                      : QStringLiteral("DROP TRIGGER Trattieni ON VenduliniGiornale"));
    GiornaleEmissione::Cancella(*goDbase, gsNomeDb, QStringLiteral("mario"), QStringLiteral("CASSA2"));
    EXPECT_FALSE(Giornale().presente);
    EXPECT_EQ(Conta(GiornaleEmissione::RigheTenuteDett), 0);
}

// A movement left half-way by one receipt (its posting refused) is finished by the next
// receipt's issue, before that receipt's own: said, posted once, and the next receipt issued.
TEST_P(Emissione, AMovementLeftHalfWayIsFinishedByTheNextIssue)
{
    Rifiuta(QStringLiteral("MovMagDett"));
    QPointer<frmVendulPiede> p = Piede();
    Esegui_(p);
    EXPECT_FALSE(p && Caricato(p));
    const GiornaleEmissione::Riga lasciata = Giornale();
    ASSERT_EQ(lasciata.stato, QStringLiteral("T"));
    ASSERT_GT(lasciata.numRegMov, 0);
    Accetta();

    QFile::remove(FileReg());
    Riga(1, "A1", 2, 1.5);
    Riga(2, "A2", 1, 4);
    QPointer<frmVendulPiede> seconda = Piede();
    const QStringList testi = Esegui_(seconda);
    ASSERT_EQ(testi.size(), 1) << testi.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(testi[0], SenzaCr(GiornaleEmissione::MsgDaCompletare(GiornaleEmissione::Nome(lasciata.vendulino),
                                                                  lasciata.annoMov, lasciata.numRegMov)));
    EXPECT_FALSE(seconda && Caricato(seconda));
    EXPECT_EQ(FileInviati(), QStringList{QStringLiteral("CASSA2.sco")});
    EXPECT_EQ(Totali(), (QStringList{QStringLiteral("2026-12-14|1|4|6"), QStringLiteral("2026-12-14|2|2|8")}));
    EXPECT_EQ(Conta(QStringLiteral("MovMagTes")), 2);
    EXPECT_EQ(Conta(QStringLiteral("MovMagDett")), 4);
    EXPECT_EQ(Conta(QStringLiteral("MovMagDettApp")), 0);
    EXPECT_EQ(Conta(QStringLiteral("LockGest")), 0);
    EXPECT_EQ(Conta(QStringLiteral("VenduliniGiornale")), 0);
    EXPECT_EQ(Righe(gsTabDett), 0);
}

// While a print of the receipt runs (its preview up) the issue is refused with a message and
// nothing is written; once the print is over the same footer issues the receipt, once.
TEST_P(Emissione, NoIssueWhileAPrintOfTheReceiptRuns)
{
    QPointer<frmVendulPiede> p = Piede();
    StVendul stampa;
    stampa.obStaAtt = true; // as while its run goes on
    p->mgStVendul = &stampa;
    const QStringList testi = Esegui_(p);
    ASSERT_EQ(testi.size(), 1);
    EXPECT_TRUE(testi[0].startsWith(QStringLiteral("Stampa ancora attiva"))) << testi[0].toStdString();
    NienteFatto(p);

    stampa.obStaAtt = false;
    EXPECT_EQ(Esegui_(p), QStringList{});
    Emesso(p);
}

// A line whose article is not in the catalogue is issued like any other: sent as an article
// without department and counted under department 0. It moves no stock: nothing of it is
// staged, and the posted receipt leaves the staging empty.
TEST_P(Emissione, AManualLineIsInTheFileAndTheTotals)
{
    Esegui(QStringLiteral("INSERT INTO VenduliniDett (Utente, RigLiv, RigDet, TipoRiga, Articolo, Descrizione, Qta, "
                          "ValUnitarioScont, ValTotale) VALUES ('mario', 3, 3, 'M', 'MAN', 'A MANO', 1, 2.5, 2.5)"));
    QPointer<frmVendulPiede> p = Piede();
    EXPECT_EQ(Esegui_(p), QStringList{});
    EXPECT_FALSE(p && Caricato(p));
    EXPECT_EQ(Totali(), (QStringList{QStringLiteral("2026-12-14|0|1|2.5"), QStringLiteral("2026-12-14|1|2|3"),
                                     QStringLiteral("2026-12-14|2|1|4")}));
    const QByteArray file = [&] {
        QFile f(FileReg());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    EXPECT_TRUE(file.contains("2,50") || file.contains("250")) << file.constData();
    EXPECT_EQ(Conta(QStringLiteral("MovMagDett")), 2);
    EXPECT_EQ(Conta(QStringLiteral("MovMagDettApp")), 0);
    EXPECT_EQ(Conta(QStringLiteral("MovMagLivApp")), 0);
    EXPECT_EQ(Conta(QStringLiteral("LockGest")), 0);
}

// Lines changed after the footer showed its total (another program on the same user): the
// issue refuses to charge the old total, writes nothing, and shows the lines' total; the next
// F10 issues the lines as stored, with their total in the file and the day's totals.
TEST_P(Emissione, LinesChangedSinceTheTotalWasShownAreNotIssuedOnIt)
{
    QPointer<frmVendulPiede> p = Piede();
    ASSERT_EQ(p->lab[10]->text(), QStringLiteral("7,00"));
    Esegui(QStringLiteral("UPDATE VenduliniDett SET Qta = 2, ValTotale = 8 WHERE Utente = 'mario' AND RigLiv = 2"));
    EXPECT_EQ(Esegui_(p), QStringList{QStringLiteral("Il totale delle righe (11,00) è diverso dal totale mostrato "
                                                     "(7,00): vendulino non emesso.\nControllare il totale aggiornato "
                                                     "e ripetere l'emissione.")});
    NienteFatto(p);
    EXPECT_EQ(p->lab[10]->text(), QStringLiteral("11,00"));
    EXPECT_EQ(p->lab[30]->text(), QStringLiteral("11,00"));
    EXPECT_EQ(Esegui_(p), QStringList{});
    EXPECT_FALSE(p && Caricato(p));
    EXPECT_EQ(Totali(), (QStringList{QStringLiteral("2026-12-14|1|2|3"), QStringLiteral("2026-12-14|2|2|8")}));
    QFile f(FileReg());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray file = f.readAll();
    EXPECT_TRUE(file.contains("11,00") || file.contains("1100")) << file.constData();
    EXPECT_FALSE(file.contains("7,00") || file.contains("\t700")) << file.constData();
}

// The register file's closing record, its fields joined by "|".
QString Chiusura(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("(nessun file)");
    for (const QByteArray &r : f.readAll().split('\n'))
        if (r.startsWith("80\t"))
            return QString::fromLatin1(r).trimmed().replace(u'\t', u'|');
    return QString();
}

// The cash handed over typed into the allowance ("20" on a receipt of 7,00): refused where it is
// typed, with its reason on the footer's own line and in F10's box; F10, also straight after
// typing, issues nothing (no register file, no totals, no stock) until it is mended; an
// allowance of the whole total is issued, at a net of zero.
TEST_P(Emissione, AnAllowanceAboveTheTotalIssuesNothingUntilMended)
{
    const QString motivo = QStringLiteral("Il campo Importo abbuono ammette al massimo il totale del vendulino (7,00)");
    QPointer<frmVendulPiede> p = Piede();
    ASSERT_EQ(p->lab[10]->text(), QStringLiteral("7,00"));
    Scrivi(p->txt[20], QStringLiteral("20"));
    Tab(p->txt[20]);
    EXPECT_TRUE(Rosso(p->txt[20]));
    EXPECT_EQ(p->labMotivo->text(), motivo);
    EXPECT_EQ(p->lab[30]->text(), QStringLiteral("7,00"));
    EXPECT_EQ(Esegui_(p, {QStringLiteral("&Ok")}), QStringList{kNonValidi + u'\n' + motivo});
    EXPECT_EQ(p->focusWidget(), p->txt[20]);
    NienteFatto(p);
    EXPECT_EQ(Conta(QStringLiteral("VenduliniTot")), 0);
    EXPECT_EQ(Conta(QStringLiteral("MovMagDett")), 0);

    // Typed over and F10 at once, the field not left.
    Scrivi(p->txt[20], QStringLiteral("7,01"));
    {
        Caselle c({QStringLiteral("&Ok")});
        QTest::keyClick(p->txt[20], Qt::Key_F10);
        QCoreApplication::processEvents();
        EXPECT_EQ(c.testi, QStringList{kNonValidi + u'\n' + motivo});
    }
    NienteFatto(p);
    EXPECT_EQ(Conta(QStringLiteral("VenduliniTot")), 0);

    // Mended to the whole total: issued.
    Scrivi(p->txt[20], QStringLiteral("7"));
    Tab(p->txt[20]);
    EXPECT_FALSE(Rosso(p->txt[20]));
    EXPECT_EQ(p->labMotivo->text(), QString());
    EXPECT_EQ(p->lab[30]->text(), QStringLiteral("0,00"));
    EXPECT_EQ(Esegui_(p), QStringList{});
    Emesso(p);
    EXPECT_EQ(Chiusura(FileReg()), QStringLiteral("80|C|700|700|0|0"));
}

// A retailer invoice's receipt with an allowance and an advance: the screen asks the net less
// the advance, the register is sent the advance and that amount (with the change the cashier
// gave), whether or not "Sospeso" was clicked and "Cassa Contanti" clicked back on the way.
TEST_P(Emissione, AnInvoicesAdvanceReachesTheRegisterAsTheScreenAskedIt)
{
    Imposta(QStringLiteral("RegCassa.RepFatturazione"), QStringLiteral("2"));
    for (const bool giro : {false, true}) {
        SCOPED_TRACE(giro ? "Sospeso, poi Cassa Contanti" : "Cassa Contanti");
        QPointer<frmVendulPiede> p = Piede({{QStringLiteral("obFattDett"), true},
                                            {QStringLiteral("odAbbuono"), 0.5},
                                            {QStringLiteral("odAcconto"), 2.0}});
        if (giro) {
            for (int forma : {1, 0}) {
                QTest::mouseClick(p->OptFormaPag[forma], Qt::LeftButton, {},
                                  QPoint(6, p->OptFormaPag[forma]->height() / 2));
                QCoreApplication::processEvents();
            }
            ASSERT_TRUE(p->OptFormaPag[0]->isChecked());
        }
        EXPECT_EQ(p->lab[30]->text(), QStringLiteral("6,50"));
        EXPECT_TRUE(p->txt[40]->isVisible());
        EXPECT_EQ(p->txt[40]->text(), QStringLiteral("2,00"));
        EXPECT_EQ(p->txt[50]->text(), QStringLiteral("4,50"));
        EXPECT_EQ(p->lab[60]->text(), QStringLiteral("0,00"));
        Scrivi(p->txt[50], QStringLiteral("10"));
        Tab(p->txt[50]);
        EXPECT_EQ(p->lab[60]->text(), QStringLiteral("5,50"));
        EXPECT_EQ(Esegui_(p), QStringList{});
        EXPECT_FALSE(p && Caricato(p));
        EXPECT_EQ(Chiusura(FileReg()), QStringLiteral("80|C|700|50|200|1000"));
        EXPECT_EQ(Conta(QStringLiteral("MovMagTes")), 0);
        delete p.data();
        DaCapo();
    }
}

// Nothing is paid below zero: an allowance below zero or above what leaves the advance covered,
// and a tendered amount below what is left to pay, are refused where they are typed, with their
// reason on the footer's own line and in F10's box, and F10 issues nothing (no register file, no
// totals, no stock); mended, F10 issues the receipt once with the mended figures. The limits
// themselves are taken.
TEST_P(Emissione, NothingIsPaidBelowZero)
{
    Imposta(QStringLiteral("RegCassa.RepFatturazione"), QStringLiteral("2"));
    const QVariantMap fattura{{QStringLiteral("obFattDett"), true}, {QStringLiteral("odAcconto"), 2.0}};
    using Passi = std::vector<std::pair<int, const char *>>;
    const struct {
        const char *nome;
        QVariantMap valori;
        int forma;
        Passi rifiutati;
        int rosso; // the field refused
        QString motivo, netto;
        Passi corretti;
        QString chiusura; // the register's closing record once mended
    } casi[] = {
        {"negative allowance", {}, 0, {{20, "-5"}}, 20,
         QStringLiteral("Il campo Importo abbuono non ammette importi negativi"), QStringLiteral("7,00"), {{20, "0,5"}},
         QStringLiteral("80|C|700|50|0|650")},
        {"allowance leaving the advance uncovered", fattura, 0, {{20, "5,01"}}, 20,
         QStringLiteral("Il campo Importo abbuono ammette al massimo il totale del vendulino meno l'anticipo (5,00)"),
         QStringLiteral("7,00"), {{20, "5"}}, QStringLiteral("80|C|700|500|200|0")},
        {"allowance above the total with an advance", fattura, 0, {{20, "100"}}, 20,
         QStringLiteral("Il campo Importo abbuono ammette al massimo il totale del vendulino (7,00)"),
         QStringLiteral("7,00"), {{20, "1"}}, QStringLiteral("80|C|700|100|200|400")},
        {"cash below the net", {}, 0, {{50, "5"}}, 50,
         QStringLiteral("Il campo Importo moneta non ammette meno del totale da pagare (7,00)"), QStringLiteral("7,00"),
         {{50, "7"}}, QStringLiteral("80|C|700|0|0|700")},
        {"cash below the net less the invoice's advance", fattura, 0, {{50, "4,99"}}, 50,
         QStringLiteral("Il campo Importo moneta non ammette meno del totale da pagare (5,00)"), QStringLiteral("7,00"),
         {{50, "10"}}, QStringLiteral("80|C|700|0|200|1000")},
        {"cheque below the net", {}, 3, {{50, "6,99"}}, 50,
         QStringLiteral("Il campo Importo moneta non ammette meno del totale da pagare (7,00)"), QStringLiteral("7,00"),
         {{50, "7"}}, QStringLiteral("80|A|700|0|0|700")},
        // An advance typed above the net would leave a payment below zero: refused where it is
        // typed, and what is left to pay is the net meanwhile, never below zero.
        {"advance typed above the net", fattura, 0, {{40, "7,01"}}, 40,
         QStringLiteral("Il campo Anticipo ammette al massimo il totale netto del vendulino (7,00)"),
         QStringLiteral("7,00"), {{40, "3"}}, QStringLiteral("80|C|700|0|300|400")},
        {"card payment typed above the net", {}, 2, {{40, "8"}}, 40,
         QStringLiteral("Il campo Anticipo ammette al massimo il totale netto del vendulino (7,00)"),
         QStringLiteral("7,00"), {{40, "7"}}, QStringLiteral("80|R|700|0|700|700")},
        // Below zero the advance would be paid back on the card, or added to the cash: refused
        // alike, and nothing is tendered for it meanwhile.
        {"card payment typed below zero", {}, 2, {{40, "-5"}}, 40,
         QStringLiteral("Il campo Anticipo non ammette importi negativi"), QStringLiteral("7,00"), {{40, "3"}},
         QStringLiteral("80|R|700|0|300|300")},
        {"invoice's advance typed below zero", fattura, 0, {{40, "-5"}}, 40,
         QStringLiteral("Il campo Anticipo non ammette importi negativi"), QStringLiteral("7,00"), {{40, "2"}},
         QStringLiteral("80|C|700|0|200|500")},
        // An allowance typed after the cash puts the new net in the cash's place: mended.
        {"cash below the net, then an allowance", {}, 0, {{50, "5"}}, 50,
         QStringLiteral("Il campo Importo moneta non ammette meno del totale da pagare (7,00)"), QStringLiteral("7,00"),
         {{20, "1"}}, QStringLiteral("80|C|700|100|0|600")},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        QPointer<frmVendulPiede> p = Piede(c.valori);
        if (c.forma != 0) {
            QTest::mouseClick(p->OptFormaPag[c.forma], Qt::LeftButton, {},
                              QPoint(6, p->OptFormaPag[c.forma]->height() / 2));
            QCoreApplication::processEvents();
        }
        for (const auto &[campo, testo] : c.rifiutati) {
            Scrivi(p->txt[campo], QString::fromUtf8(testo));
            Tab(p->txt[campo]);
        }
        for (int i : {20, 40, 50})
            EXPECT_EQ(Rosso(p->txt[i]), i == c.rosso) << i;
        EXPECT_EQ(p->labMotivo->text(), c.motivo);
        EXPECT_EQ(p->lab[30]->text(), c.netto);
        EXPECT_FALSE(p->txt[50]->text().startsWith(u'-')) << p->txt[50]->text().toStdString();
        EXPECT_EQ(Esegui_(p, {QStringLiteral("&Ok")}), QStringList{kNonValidi + u'\n' + c.motivo});
        EXPECT_EQ(p->focusWidget(), p->txt[c.rosso]);
        NienteFatto(p);
        EXPECT_EQ(Conta(QStringLiteral("VenduliniTot")), 0);

        // Typed over and F10 at once, the field not left: refused alike.
        Scrivi(p->txt[c.rosso], QString::fromUtf8(c.rifiutati.back().second));
        {
            Caselle r({QStringLiteral("&Ok")});
            QTest::keyClick(p->txt[c.rosso], Qt::Key_F10);
            QCoreApplication::processEvents();
            EXPECT_EQ(r.testi, QStringList{kNonValidi + u'\n' + c.motivo});
        }
        NienteFatto(p);

        for (const auto &[campo, testo] : c.corretti) {
            Scrivi(p->txt[campo], QString::fromUtf8(testo));
            Tab(p->txt[campo]);
        }
        for (int i : {20, 40, 50})
            EXPECT_FALSE(Rosso(p->txt[i])) << i;
        EXPECT_EQ(p->labMotivo->text(), QString());
        EXPECT_EQ(Esegui_(p), QStringList{});
        EXPECT_FALSE(p && Caricato(p));
        EXPECT_EQ(Chiusura(FileReg()), c.chiusura);
        delete p.data();
        DaCapo();
    }
}

// An advance above the receipt's net (an invoice's advance above its net) would ask a payment
// below zero: F10 refuses it with its reason, and nothing is issued.
TEST_P(Emissione, AnAdvanceAboveTheNetIsRefusedAtF10)
{
    Imposta(QStringLiteral("RegCassa.RepFatturazione"), QStringLiteral("2"));
    const struct {
        const char *nome;
        double abbuono, acconto;
        QString motivo;
    } casi[] = {
        {"advance above the total", 0, 8,
         QStringLiteral("L'anticipo supera il totale netto del vendulino\nAnticipo: 8,00 - Totale netto: 7,00")},
        {"advance above the net by a cent", 0.5, 6.51,
         QStringLiteral("Ci sono dei dati non validi\nIl campo Importo abbuono ammette al massimo il totale del "
                        "vendulino meno l'anticipo (0,49)")},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        QPointer<frmVendulPiede> p = Piede({{QStringLiteral("obFattDett"), true},
                                            {QStringLiteral("odAbbuono"), c.abbuono},
                                            {QStringLiteral("odAcconto"), c.acconto}});
        {
            Caselle r({QStringLiteral("&Ok")});
            QTest::keyClick(p->focusWidget() ? p->focusWidget() : p.data(), Qt::Key_F10);
            QCoreApplication::processEvents();
            EXPECT_EQ(r.testi, QStringList{c.motivo});
        }
        NienteFatto(p);
        EXPECT_EQ(Conta(QStringLiteral("VenduliniTot")), 0);
        EXPECT_EQ(Conta(QStringLiteral("VenduliniSosp")), 0);
        delete p.data();
        DaCapo();
    }
}

// A return (a net below zero, no advance) is paid back in cash: the cash follows the net, the
// change is 0, and F10 issues it once, its file, totals and stock going back. An advance above
// zero on it is refused where it is typed and at F10, with its own words; an invoice's advance
// brought to a return is refused at F10.
TEST_P(Emissione, AReturnIsPaidBackInCashAndTakesNoAdvance)
{
    Imposta(QStringLiteral("RegCassa.RepFatturazione"), QStringLiteral("2"));
    const QString suNegativo = QStringLiteral("Il campo Anticipo non ammette importi su un totale netto negativo (-3,00)");
    const auto reso = [this] {
        Esegui(QStringLiteral("DELETE FROM VenduliniDett"));
        Riga(1, "A1", -2, 1.5);
    };
    reso();
    {
        QPointer<frmVendulPiede> p = Piede({{QStringLiteral("obFattDett"), true}, {QStringLiteral("odAcconto"), 2.0}});
        Caselle r({QStringLiteral("&Ok")});
        QTest::keyClick(p->focusWidget() ? p->focusWidget() : p.data(), Qt::Key_F10);
        QCoreApplication::processEvents();
        EXPECT_EQ(r.testi, QStringList{QStringLiteral("Un vendulino con totale netto negativo non ammette anticipo\n"
                                                      "Anticipo: 2,00 - Totale netto: -3,00")});
        EXPECT_TRUE(Caricato(p));
        EXPECT_EQ(Conta(QStringLiteral("VenduliniTot")), 0);
        delete p.data();
    }

    QPointer<frmVendulPiede> p = Piede();
    EXPECT_EQ(p->lab[30]->text(), QStringLiteral("-3,00"));
    EXPECT_EQ(p->txt[50]->text(), QStringLiteral("-3,00"));
    EXPECT_EQ(p->lab[60]->text(), QStringLiteral("0,00"));

    // On a card, an advance of 1: refused where it is typed; nothing is tendered for it.
    QTest::mouseClick(p->OptFormaPag[2], Qt::LeftButton, {}, QPoint(6, p->OptFormaPag[2]->height() / 2));
    QCoreApplication::processEvents();
    Scrivi(p->txt[40], QStringLiteral("1"));
    Tab(p->txt[40]);
    EXPECT_TRUE(Rosso(p->txt[40]));
    EXPECT_EQ(p->labMotivo->text(), suNegativo);
    EXPECT_EQ(p->txt[50]->text(), QString());
    EXPECT_EQ(Esegui_(p, {QStringLiteral("&Ok")}), QStringList{kNonValidi + u'\n' + suNegativo});
    EXPECT_TRUE(Caricato(p));
    EXPECT_TRUE(FileInviati().isEmpty());
    EXPECT_EQ(Conta(QStringLiteral("VenduliniRep")), 0);

    // Back to cash: the advance goes, the cash follows the net again, and F10 issues.
    QTest::mouseClick(p->OptFormaPag[0], Qt::LeftButton, {}, QPoint(6, p->OptFormaPag[0]->height() / 2));
    QCoreApplication::processEvents();
    EXPECT_EQ(p->labMotivo->text(), QString());
    EXPECT_EQ(p->txt[50]->text(), QStringLiteral("-3,00"));
    EXPECT_EQ(p->lab[60]->text(), QStringLiteral("0,00"));
    EXPECT_EQ(Esegui_(p), QStringList{});
    EXPECT_FALSE(p && Caricato(p));
    EXPECT_EQ(Chiusura(FileReg()), QStringLiteral("80|C|-300|0|0|-300"));
    EXPECT_EQ(Totali(), QStringList{QStringLiteral("2026-12-14|1|-2|-3")});
    EXPECT_EQ(Conta(QStringLiteral("VenduliniRep")), 1);
    EXPECT_EQ(Conta(QStringLiteral("MovMagDett")), 1);
    EXPECT_EQ(Conta(QStringLiteral("MovMagDettApp")), 0);
    EXPECT_EQ(Conta(QStringLiteral("LockGest")), 0);
    // Unloaded below zero: the two pieces back in stock.
    EXPECT_DOUBLE_EQ(Scarico("A1"), -2);
    EXPECT_EQ(aperture, 2);
    delete p.data();
}

INSTANTIATE_TEST_SUITE_P(Backend, Emissione, testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

} // namespace

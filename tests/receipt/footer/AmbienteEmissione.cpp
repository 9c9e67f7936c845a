// The ground of the issue tests: what the shared header declares, and the suite run on both
// engines.
#include "AmbienteEmissione.h"

#include "platform/testo/Decimale.h"

// The timer keeps ticking inside the event loop of a modal box, so a box can be answered while the
// call that opened it is still blocked. The timer is a member and stops with the object, which
// therefore has to outlive the action that opens the boxes.
Caselle::Caselle(QStringList pulsanti, QHash<QString, QString> perTesto)
    : mPulsanti(std::move(pulsanti)), mPerTesto(std::move(perTesto))
{
    mTimer.setInterval(1);
    QObject::connect(&mTimer, &QTimer::timeout, [this] {
        QWidget *m = QApplication::activeModalWidget();
        // The list holds guarded pointers, which become null when a box is deleted, so a new box
        // at the same address is not taken for one already answered.
        if (!m || !m->isVisible() || mViste.contains(m))
            return;
        if (auto *e = qobject_cast<frmErrAggMov *>(m)) {
            mViste << m;
            testi << QStringLiteral("frmErrAggMov: ") + e->LabMsgErr->text();
            // The click is queued with the button as its context: it runs after this tick has
            // returned, and is dropped if the window goes first.
            QTimer::singleShot(0, e->comPresegui, &QPushButton::click);
            return;
        }
        const QString testo = Modali::Testo(m);
        // A window without text is not marked as seen, so the next tick looks at it again.
        if (testo.isEmpty())
            return;
        // Marked before the press: a box still visible at a later tick is not answered twice and
        // does not use up the next answer in the list.
        mViste << m;
        testi << SenzaCr(testo);
        // An answer found by text does not move the position in the list. With the buttons "A" and
        // "B", three boxes get A, B, B; a box answered by its text between the first two still
        // leaves B for the next.
        const QString p = mPerTesto.contains(testi.last()) ? mPerTesto.value(testi.last())
                          : mPulsanti.isEmpty()           ? QStringLiteral("&Ok")
                                                          : mPulsanti.value(mInOrdine++, mPulsanti.last());
        if (!Modali::Premi(m, p))
            ADD_FAILURE() << "nessun pulsante " << p.toStdString() << " su: " << testo.toStdString();
    });
    mTimer.start();
}

// The notice is looked for among the top-level widgets by object name, every 5 ms. This works only
// if the wait runs the program's events, as the timer ticks nowhere else.
AttesaVista::AttesaVista(frmVendulPiede *piede, std::function<void()> allaPrima)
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
            // The same notice is found at many ticks, so a text is kept once and a changed text is
            // added after it.
            if (!testi.contains(testo))
                testi << testo;
            // The flag is never reset, so the keys go once in the life of this object, even if
            // several notices appear. With a null footer nothing is typed.
            if (mPiede && !mBattuto) {
                // A cashier typing at the footer while it waits: F10 and an amount.
                mBattuto = true;
                QTest::keyClicks(mPiede->txt[50], QStringLiteral("77"));
                QTest::keyClick(mPiede->txt[50], Qt::Key_F10);
            }
            // The callback is emptied before it is called, so it runs once even if what it does
            // lets the timer tick again.
            if (mAllaPrima)
                std::exchange(mAllaPrima, {})();
        }
    });
    mTimer.start();
}

// The old value is read in the initializer list, before the body overwrites it; read any later,
// the destructor would put the test's own value back.
AttesaFissata::AttesaFissata(int millisecondi) : mPrima(goDbase->LeggiOpzione(QStringLiteral("DbAttesaBlocchi")))
{
    goDbase->ScriviOpzione(QStringLiteral("DbAttesaBlocchi"), 12, millisecondi);
}

AttesaFissata::~AttesaFissata() { goDbase->ScriviOpzione(QStringLiteral("DbAttesaBlocchi"), 12, mPrima); }

// A connection of its own is needed, since locks taken on the program's connection would not block
// the program itself. It is only cloned here and opens with the first hold. The name must differ
// from those of the other connections in use.
AltroProgramma::AltroProgramma(const QSqlDatabase &ditta, const QString &nome)
    : db(QSqlDatabase::cloneDatabase(ditta, nome)), mNome(nome)
{
}

// A failed ASSERT leaves only this method, so the calling test goes on unless it checks for a
// fatal failure itself.
void AltroProgramma::TieniTabella(const QString &tabella)
{
    ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
    QSqlQuery q(db);
    ASSERT_TRUE(q.exec(QStringLiteral("BEGIN")));
    // This mode conflicts with every other table lock, even the one a plain SELECT takes. The lock
    // belongs to the transaction, so it stays after the local query object is gone. The table name
    // goes into the statement unquoted.
    ASSERT_TRUE(q.exec(QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE").arg(tabella)));
}

void AltroProgramma::TieniFile()
{
    ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
    // IMMEDIATE takes the write lock at once; a plain BEGIN in SQLite would hold nothing until the
    // first statement.
    ASSERT_TRUE(QSqlQuery(db).exec(QStringLiteral("BEGIN IMMEDIATE")));
}

// The outcome is not checked, so Chiudi can call this after a release already made, or when no
// transaction was opened.
void AltroProgramma::Libera() { QSqlQuery(db).exec(QStringLiteral("ROLLBACK")); }

void AltroProgramma::Chiudi()
{
    if (db.isOpen())
        Libera();
    db.close();
    // The member has to give up its handle before the name is removed, otherwise Qt warns that the
    // connection is still in use. A second call, such as the destructor's after an explicit
    // Chiudi, finds an invalid handle and no such name, and changes nothing.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(mNome);
}

void Emissione::SetUp()
{
    AmbientePiede::SetUp();
    // A skip or fatal failure in the base returns only from the base, so without this check the
    // inserts below would run on a ground that was not set up.
    if (IsSkipped() || HasFatalFailure())
        return;
    ASSERT_TRUE(mInvia.isValid());
    mDirInvia = gsDirInvia;
    gsDirInvia = mInvia.path();
    QDir().mkpath(Cartella());
    // Year 100 stands for a date not known yet. NienteFatto expects to find it untouched, Emesso
    // expects it replaced by the date of the issue.
    gtDataUltChiusura = QDate(100, 1, 1);
    // Magazzino has to come before the lines are added, because it empties VenduliniDett and
    // VenduliniLiv of the rows the base class put there.
    Magazzino();
    BarECasa();
    // The lines are worth 2 × 1.5 = 3 and 1 × 4 = 4, the values Emesso looks for in the day's
    // totals.
    Riga(1, "A1", 2, 1.5);
    Riga(2, "A2", 1, 4);
}

void Emissione::TearDown()
{
    gsDirInvia = mDirInvia;
    gtDataUltChiusura = QDate();
    AmbienteMagazzino::TearDown();
}

void AmbienteMagazzino::Magazzino()
{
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
    // VEN is the cause that Piede passes to the footer as osCauMag, so the two have to stay equal.
    Esegui(QStringLiteral("INSERT INTO MagCausali (MagCausale, CarScar, Segno, Prov, Dest, AcqVen, ValorizzScarico) "
                          "VALUES ('VEN', 'S', '+', 'M', 'C', 'V', 'N')"));
}

void AmbienteMagazzino::BarECasa()
{
    Esegui(QStringLiteral("INSERT INTO Reparti (Reparto, Descrizione, GruppoMerVen, MastroMerVen, ContoMerVen) "
                          "VALUES (1, 'Bar', '40', '10', '001'), (2, 'Casa', '40', '10', '002')"));
    Esegui(QStringLiteral("INSERT INTO Articoli (Articolo, Descrizione, Reparto, ArtMag) VALUES "
                          "('A1', 'CAFFE', 1, 'S'), ('A2', 'TAZZA', 2, 'S')"));
}

void AmbienteMagazzino::TearDown()
{
    gsGesTaglie.clear();
    AmbientePiede::TearDown();
}

void Emissione::Riga(int n, const char *articolo, double qta, double unitario)
{
    Esegui(QStringLiteral("INSERT INTO VenduliniDett (Utente, RigLiv, RigDet, TipoRiga, Articolo, Qta, "
                          "ValUnitarioScont, ValTotale, PercIva, UM) VALUES ('mario', %1, %1, 'A', %2, %3, %4, %5, "
                          "22, 'PZ')")
               .arg(QString::number(n), FunzGen::LetteraleSql(QString::fromLatin1(articolo)),
                    FunzGen::LetteraleSql(qta, FunzGen::TvDoppio), FunzGen::LetteraleSql(unitario, FunzGen::TvDoppio),
                    FunzGen::LetteraleSql(qta * unitario, FunzGen::TvDoppio)));
}

frmVendulPiede *Emissione::Piede(QVariantMap valori)
{
    QVariantMap tutti{{QStringLiteral("osCassaLoc"), QStringLiteral("1")},
                      {QStringLiteral("osCauMag"), QStringLiteral("VEN")},
                      {QStringLiteral("osMagazzino"), QStringLiteral("MAG1")},
                      {QStringLiteral("osListino"), QStringLiteral("LIS1")},
                      {QStringLiteral("osMonOper"), QStringLiteral("/")},
                      {QStringLiteral("osPrzIvato"), QStringLiteral("S")}};
    // The test's values replace the defaults above, and Apri in turn lays the result over its own:
    // the test wins first, then this list, then Apri's.
    for (auto it = valori.begin(); it != valori.end(); ++it)
        tutti.insert(it.key(), it.value());
    return Apri(tutti);
}

QString Emissione::Cartella() const { return QDir(mInvia.path()).filePath(QStringLiteral("reg1")); }
// CASSA2 is the Terminale given in MenuIni, and Giornale reads the trace under the same name.
QString Emissione::FileReg() const { return QDir(Cartella()).filePath(QStringLiteral("CASSA2.sco")); }
QStringList Emissione::FileInviati() const
{
    // Folders are listed too, so a stray subfolder makes the checks on this list fail as a stray
    // file would. A missing folder gives an empty list.
    return QDir(Cartella()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
}

// The argument is whatever follows FROM: a bare table, or a table with alias, WHERE and
// subqueries. COUNT gives one row even when nothing matches, so the field is read without testing
// for the end.
long Emissione::Conta(const QString &sql)
{
    RecDat rd;
    const QString h = rd.Apri(goDbase, gsNomeDb, QString(), QStringLiteral("SELECT COUNT(*) AS N FROM ") + sql, false,
                              RecDat::Snapshot);
    const long n = FunzGen::ALong(rd.LeggiCampo(h, QStringLiteral("N")));
    rd.Chiudi(h);
    return n;
}

double Emissione::Scarico(const char *articolo)
{
    RecDat rd;
    // An article kept by size has a row for each pair of levels, and the sum takes them together.
    const QString h = rd.Apri(goDbase, gsNomeDb, QString(),
                              QStringLiteral("SELECT SUM(QtaScarico) AS N FROM ArticoliProg WHERE Magazzino = 'MAG1' "
                                             "AND Articolo = ") +
                                  FunzGen::LetteraleSql(QString::fromLatin1(articolo)),
                              false, RecDat::Snapshot);
    const double n = FunzGen::ANumero(rd.LeggiCampo(h, QStringLiteral("N")));
    rd.Chiudi(h);
    return n;
}

QStringList Emissione::Totali()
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

void Emissione::Rifiuta(const QString &tabella)
{
    // The engines differ after the refusal: in SQLite ABORT undoes the statement and leaves the
    // transaction open, while in PostgreSQL the exception makes the whole transaction unusable
    // until it is rolled back.
    if (GetParam() == TestSupport::Backend::SQLite) {
        Esegui(QStringLiteral("CREATE TRIGGER Rifiuta BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, 'rifiutata'); END")
                   .arg(tabella));
    } else {
        // Accetta drops the trigger but not this function, so a later refusal in the same database
        // finds it already there and has to replace it.
        Esegui(QStringLiteral("CREATE OR REPLACE FUNCTION rifiuta() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                              "RAISE EXCEPTION 'rifiutata'; END $$"));
        Esegui(QStringLiteral("CREATE TRIGGER Rifiuta BEFORE INSERT ON %1 FOR EACH ROW EXECUTE FUNCTION rifiuta()")
                   .arg(tabella));
    }
    // PostgreSQL needs the table's name to drop a trigger. Only one is remembered, so each refusal
    // has to be lifted before the next.
    mRifiutata = tabella;
}

void Emissione::Accetta()
{
    Esegui(GetParam() == TestSupport::Backend::SQLite ? QStringLiteral("DROP TRIGGER Rifiuta")
                                                      : QStringLiteral("DROP TRIGGER Rifiuta ON ") + mRifiutata);
}

QStringList Emissione::Esegui_(frmVendulPiede *p, const QStringList &risposte)
{
    QStringList testi;
    {
        // The answering object must exist before the click, which returns only when the modal
        // boxes it opened are closed; its texts are copied out before it goes.
        Caselle c(risposte);
        QTest::mouseClick(p->comEsegui, Qt::LeftButton);
        testi = c.testi;
    }
    // Runs what the press left in the queue. Boxes are no longer answered here, and the footer may
    // have closed by now, so callers that go on to Emesso keep it in a QPointer.
    QCoreApplication::processEvents();
    return testi;
}

GiornaleEmissione::Riga Emissione::Giornale()
{
    return GiornaleEmissione::Leggi(*goDbase, gsNomeDb, QStringLiteral("mario"), QStringLiteral("CASSA2"));
}

void Emissione::Emesso(const QPointer<frmVendulPiede> &piede, bool file, const QString &data, int sbiancature)
{
    // The footer passes either when it has been deleted, which makes the pointer null, or when it
    // is no longer among the open forms.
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
    // SetUp opened the first header and the finished issue opens the second.
    EXPECT_EQ(aperture, 2);
    EXPECT_EQ(TestataDiProva::sbiancature, sbiancature);
}

void Emissione::DaCapo()
{
    // ArticoliProg is not emptied, so the quantities unloaded in earlier rounds stay: each posted
    // round adds 2 to what Scarico gives for A1.
    for (const char *t : {"VenduliniRep", "VenduliniTot", "VenduliniSosp", "MovMagTes", "MovMagDettApp",
                          "MovMagLivApp", "MovMagDett", "LockGest", "VenduliniDett"})
        Esegui(QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
    QFile::remove(FileReg());
    Riga(1, "A1", 2, 1.5);
    Riga(2, "A2", 1, 4);
    gtDataUltChiusura = QDate(100, 1, 1);
    // Back to the count SetUp leaves, so that Emesso can expect 2 again in the next round.
    aperture = 1;
    TestataDiProva::sbiancature = 0;
}

void Emissione::Taglie(bool si)
{
    // Emptied in both cases, so repeated calls do not pile up level rows and the plain article is
    // left without them.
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

QStringList AmbienteMagazzino::Elenco(const QString &sql, bool esatti)
{
    QSqlQuery q = goDbase->Interroga(gsNomeDb, sql, false);
    QStringList righe;
    while (q.next()) {
        QStringList campi;
        for (int i = 0; i < q.record().count(); ++i) {
            bool numero = false;
            // The value decides, not the column's type: a text that reads as a number is treated
            // as one, so '001' comes out as "1" when esatti is off, while 'A1' stays text and
            // loses its outer spaces.
            const double n = q.value(i).toDouble(&numero);
            campi << (!numero ? q.value(i).toString().trimmed()
                      : esatti ? QString::fromStdString(Decimale(n).TestoC())
                               : QString::number(n));
        }
        righe << campi.join(u'|');
    }
    return righe;
}

void Emissione::MagazzinoATaglie(const QString &storia)
{
    // Articles whose unloads sum to zero are left out. A2 is not sold by size and is expected
    // under the level value ~ç~ in both columns. The text in storia tells which round failed.
    EXPECT_EQ(Elenco(QStringLiteral("SELECT Articolo, Livello1, Livello2, SUM(QtaScarico) FROM ArticoliProg "
                                    "GROUP BY Articolo, Livello1, Livello2 HAVING SUM(QtaScarico) <> 0 ORDER BY "
                                    "Articolo, Livello1")),
              (QStringList{QStringLiteral("A1|M|BLU|1"), QStringLiteral("A1|S|ROSSO|1"),
                           QStringLiteral("A2|~ç~|~ç~|1")}))
        << storia.toStdString();
    EXPECT_EQ(Elenco(QStringLiteral("SELECT Livello1, QtaAggMag FROM MovMagLiv ORDER BY Livello1")),
              (QStringList{QStringLiteral("M|1"), QStringLiteral("S|1")}))
        << storia.toStdString();
    // The difference must stay under half a cent. If no level rows were posted the inner sum is
    // NULL, the comparison does not hold and the count is 0, so missing rows fail here too.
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

// The footer must still exist, because its fields are read even when the first check has failed.
void Emissione::NienteFatto(frmVendulPiede *p)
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

// Kept in this source and not in the header, where each test source including it would repeat the
// instantiation. Each test of the suite runs once for each engine listed.
INSTANTIATE_TEST_SUITE_P(Backend, Emissione, testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

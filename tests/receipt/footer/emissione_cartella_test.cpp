// Issuing a receipt: the register's file and folder (a writer cancelled, a write failing
// half-way, a folder the file cannot go into), and the day's totals failing after the file or
// with the register off.
#include "AmbienteEmissione.h"
#include "FileCorti.h"

#include "platform/consegna/FileConsegna.h"

namespace {

TEST_P(Emissione, WriterCancelledLeavesEverythingAsItWas)
{
    QFile rimasto(FileReg());
    ASSERT_TRUE(rimasto.open(QIODevice::WriteOnly));
    rimasto.write("vecchio\r\n");
    rimasto.close();
    frmVendulPiede *p = Piede();
    EXPECT_EQ(Esegui_(p, {QStringLiteral("Annulla")}), QStringList{Rimasto(FileReg())});
    EXPECT_EQ(FileInviati(), QStringList{QStringLiteral("CASSA2.sco")});
    QFile::remove(FileReg());
    NienteFatto(p);
}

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
    const QString crearla = QStringLiteral("Creare la cartella e ripetere l'emissione; se il nome è sbagliato, correggere DirInvia della sezione [RegCassa], poi chiudere e riaprire il programma e rifare lo vendulino");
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
             QStringLiteral("è un file, non una cartella\nMettere una cartella al posto del file e ripetere l'emissione; "
                            "se il nome è sbagliato, correggere DirInvia della sezione [RegCassa], poi chiudere e riaprire il programma e rifare lo vendulino"),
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
             QStringLiteral("il nome è troppo lungo\nCorreggere DirInvia della sezione [RegCassa] con un nome più corto, "
                            "poi chiudere e riaprire il programma e rifare lo vendulino"),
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
            const FileGuasti guasti(c.permessiVeri, c.corti);
            ASSERT_TRUE(guasti.Attivi());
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

} // namespace

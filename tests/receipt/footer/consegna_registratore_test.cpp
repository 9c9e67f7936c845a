// The hand-off to the stand-in links: the Dromel link late or never, the Trevalond program
// missing, failing, crashing or lingering, the deletion question, and a failure while writing.
#include "DbRegistratore.h"
#include "platform/consegna/FileConsegna.h"
#include "platform/errori/ErroreRT.h"
#include "support/CollegamentiProva.h"
#include "support/PermessiFileVeri.h"
#include "support/TestSupport.h"

#include <QFileInfo>

#include <optional>
#include <unistd.h>

namespace {

class ConsegnaRegistratore : public DbRegistratore {
protected:
    void SetUp() override
    {
        DbRegistratore::SetUp();
        // A skip or a fatal failure inside the base SetUp only returns from that function, so it
        // has to be tested here before going on to use what the base class prepared.
        if (IsSkipped() || HasFatalFailure())
            return;
        Vendulino();
        giornale = Temp(QStringLiteral("giornale"));
    }

    void TearDown() override
    {
        // The link process is stopped before the base class tears down, so it is not still at work
        // on the files meanwhile. The pointer is null in the tests that start no link of their
        // own.
        FermaLink(link.get());
        DbRegistratore::TearDown();
    }

    Cr::DatiVendulino Dromel()
    {
        Cr::DatiVendulino d = Dati();
        Pagamento(d, Cr::PagCartaCredito, "", "", "");
        // This flag alone picks the dialect: with neither obRegDromel nor obRegTrevalond set, as
        // Dati() leaves them, the tests below expect the tab file.
        d.obRegDromel = true;
        d.osDromelNomeFile = Temp(QStringLiteral("Vendul.ecr"));
        return d;
    }

    Cr::DatiVendulino Trevalond(const QString &opzioni, const char *confCanc = "N")
    {
        Cr::DatiVendulino d = Dati();
        Pagamento(d, Cr::PagCartaCredito, "", "", "");
        d.obRegTrevalond = true;
        // The file sits directly in gsDirInvia, not in the register's own folder as FileTab()
        // does, so checks on Cartella() say nothing about it.
        d.osTrevalondNomeFile = QDir(gsDirInvia).filePath(QStringLiteral("Vendul.txt"));
        d.osTrevalondNomePrg = ProgrammaLink();
        // Both values go into one arg call, which fills %1 and %2 in a single pass, so a percent
        // sign in the folder's path cannot be taken for a placeholder. With opzioni "--esito 1"
        // the result ends in --giornale "<folder>" --esito 1.
        d.osTrevalondNomePar = QStringLiteral("--trevalond --giornale \"%1\" %2").arg(giornale, opzioni);
        d.msConfCanc = QString::fromLatin1(confCanc);
        return d;
    }

    // The previous receipt, still on the Dromel link's file.
    void Precedente(const QString &file)
    {
        QFile f(file);
        // ASSERT in a helper leaves only the helper; the calling test goes on and fails later on
        // the missing contents.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("precedente\r\n");
    }

    QString giornale;
    std::unique_ptr<QProcess> link;
};

TEST_P(ConsegnaRegistratore, DromelInRitardoPrendeIlFileSenzaDomande)
{
    Cr::DatiVendulino d = Dromel();
    Precedente(d.osDromelNomeFile);
    // The link waits 300 ms, then has to take two files before it ends: the previous receipt
    // first, ours second. Until the first is gone the name is busy, so the call has to wait and
    // retry without opening a box.
    link = AvviaLink({QStringLiteral("--dromel"), d.osDromelNomeFile, QStringLiteral("--giornale"), giornale,
                      QStringLiteral("--ritardo"), QStringLiteral("300"), QStringLiteral("--quanti"),
                      QStringLiteral("2")});
    ASSERT_TRUE(link);
    QString nomeTemporaneo;
    // Starts from a value the call is not expected to give, so the check below proves that it was
    // set. The other tests do the same with Consegnata where they expect a failure.
    Cr::Consegna consegna = Cr::Consegna::Annullata;
    EXPECT_EQ(Cr::EspVendulino(d, datoFiscale, &consegna, [&](const QString &t) { nomeTemporaneo = t; }), 0);
    EXPECT_EQ(consegna, Cr::Consegna::Consegnata);
    // The Dromel receipt is first written in the register's folder, under the tab file's name plus
    // ".tmp", and only then moved to the link's file. That is why the folder has to be empty at
    // the end.
    EXPECT_EQ(nomeTemporaneo, FileTab() + QStringLiteral(".tmp"));
    // The link ends by itself after the second file; reading the journal earlier could find only
    // one.
    ASSERT_TRUE(link->waitForFinished(5000));
    const QStringList presi = File(giornale);
    ASSERT_EQ(presi.size(), 2);
    EXPECT_EQ(Byte(QDir(giornale).filePath(presi.at(0))), QByteArray("precedente\r\n"));
    EXPECT_TRUE(Byte(QDir(giornale).filePath(presi.at(1))).startsWith("RESPRN\r\n"));
    EXPECT_TRUE(File(Cartella()).isEmpty());
}

TEST_P(ConsegnaRegistratore, DromelMaiLiberoChiedeEAnnullaSenzaLasciareFile)
{
    Cr::DatiVendulino d = Dromel();
    Precedente(d.osDromelNomeFile);
    // With --mai the link leaves the file where it is, so the wait runs out and the question
    // appears.
    link = AvviaLink({QStringLiteral("--dromel"), d.osDromelNomeFile, QStringLiteral("--giornale"), giornale,
                      QStringLiteral("--mai")});
    ASSERT_TRUE(link);
    QStringList testi;
    Modali::InSequenza({Modali::Premendo(QStringLiteral("&Annulla"))}, &testi);
    Cr::Consegna consegna = Cr::Consegna::Consegnata;
    EXPECT_EQ(Cr::EspVendulino(d, datoFiscale, &consegna), -1);
    // NonConsegnata, not Annullata: the receipt had got as far as the hand-off. Cancelling a
    // question asked before the writing gives Annullata instead, as domande_registratore_test.cpp
    // checks.
    EXPECT_EQ(consegna, Cr::Consegna::NonConsegnata);
    EXPECT_EQ(testi, QStringList{QStringLiteral("File invio registratore in uso")});
    // The other receipt is untouched, and ours never reached the link: nothing of it is left.
    EXPECT_EQ(Byte(d.osDromelNomeFile), QByteArray("precedente\r\n"));
    EXPECT_TRUE(File(Cartella()).isEmpty());
}

TEST_P(ConsegnaRegistratore, DromelSpostamentoFallito)
{
    // The link's folder does not exist: the move fails, is shown, and the receipt does not count.
    Cr::DatiVendulino d = Dromel();
    d.osDromelNomeFile = Temp(QStringLiteral("manca/Vendul.ecr"));
    QStringList testi;
    Modali::InSequenza({Modali::Premendo(QStringLiteral("&Ok"))}, &testi);
    Cr::Consegna consegna = Cr::Consegna::Consegnata;
    EXPECT_EQ(Cr::EspVendulino(d, datoFiscale, &consegna), -1);
    EXPECT_EQ(consegna, Cr::Consegna::NonConsegnata);
    // Only the number of boxes is checked here; the wording for a missing link folder is compared
    // in UnaCartellaCheNonSiPuoUsareLoDice.
    EXPECT_EQ(testi.size(), 1);
    EXPECT_TRUE(File(Cartella()).isEmpty());
}

TEST_P(ConsegnaRegistratore, TrevalondProgrammaMancante)
{
    Cr::DatiVendulino d = Trevalond(QString());
    // Only the program is wrong, so the command file itself can be written. It must be taken away
    // again when the start fails, or the next receipt would find it and ask about a left-over.
    d.osTrevalondNomePrg = Temp(QStringLiteral("nessuno/stfisc"));
    QStringList testi;
    Modali::InSequenza({Modali::Premendo(QStringLiteral("&Ok"))}, &testi);
    Cr::Consegna consegna = Cr::Consegna::Consegnata;
    EXPECT_EQ(Cr::EspVendulino(d, datoFiscale, &consegna), -1);
    EXPECT_EQ(consegna, Cr::Consegna::NonConsegnata);
    EXPECT_EQ(testi, QStringList{QStringLiteral("Impossibile avviare il programma del registratore\r\n") +
                                 d.osTrevalondNomePrg});
    EXPECT_FALSE(QFileInfo::exists(d.osTrevalondNomeFile));
}

// One run of the program: the options given to it, the ConfCanc setting, the buttons to press, the
// box texts expected in the same order, the return value and whether the link file is still there
// afterwards.
struct CasoTrevalond {
    const char *nome;
    const char *opzioni;
    const char *confCanc;
    std::vector<const char *> risposte;
    std::vector<const char *> testi;
    int risultato;
    bool fileResta;
};

const char *const Errore = "Il registratore ha segnalato un errore\r\nConfermi la registrazione dello vendulino?";
const char *const DopoEsecuzione = "Dopo l'esecuzione dello vendulino premere Ok per cancellare file di collegamento";

TEST_P(ConsegnaRegistratore, TrevalondEsitiDelProgramma)
{
    // An exit code other than 0 and a crash lead to the same question, and the answer decides the
    // result: "&Si" gives 0, "&No" gives -1, and the file stays in both cases. With ConfCanc "S"
    // the question is about deleting the file, so "&Annulla" keeps it but the receipt still
    // counts, with 0. "N" and "n" delete it without asking.
    const std::vector<CasoTrevalond> casi = {
        {"riuscito", "", "N", {}, {}, 0, false},
        {"si attarda, poi cancellato", "--attesa 300", "n", {}, {}, 0, false},
        {"errore, confermato", "--esito 1", "N", {"&Si"}, {Errore}, 0, true},
        {"errore, non confermato", "--esito 2", "N", {"&No"}, {Errore}, -1, true},
        {"si interrompe", "--crash", "N", {"&No"}, {Errore}, -1, true},
        {"ConfCanc S, ok", "", "S", {"&Ok"}, {DopoEsecuzione}, 0, false},
        {"ConfCanc S, annulla", "", "S", {"&Annulla"}, {DopoEsecuzione}, 0, true},
    };
    for (const CasoTrevalond &c : casi) {
        SCOPED_TRACE(c.nome);
        // Emptied for each case, since the check at the end expects exactly one file in the
        // journal.
        QDir(giornale).removeRecursively();
        Cr::DatiVendulino d = Trevalond(QString::fromLatin1(c.opzioni), c.confCanc);
        // Cases with fileResta true leave the file behind; if it stayed, the next case would open
        // with the overwrite question and its box texts would no longer match.
        QFile::remove(d.osTrevalondNomeFile);
        std::vector<std::function<void(QWidget *)>> azioni;
        for (const char *r : c.risposte)
            azioni.push_back(Modali::Premendo(QString::fromUtf8(r)));
        QStringList testi;
        Modali::InSequenza(azioni, &testi);
        EXPECT_EQ(Cr::EspVendulino(d, datoFiscale), c.risultato);
        // Fatal on purpose: the loop below reads testi by the indexes of c.testi, and a shorter
        // list would be read out of range.
        ASSERT_EQ(testi.size(), static_cast<qsizetype>(c.testi.size()));
        for (size_t i = 0; i < c.testi.size(); ++i)
            EXPECT_EQ(testi.at(static_cast<qsizetype>(i)).toStdString(), c.testi[i]);
        EXPECT_EQ(QFileInfo::exists(d.osTrevalondNomeFile), c.fileResta);
        // The program had the complete file: its journal holds it (a program left running
        // after "&Annulla" may not have got to it yet).
        if (QString::fromLatin1(c.nome).endsWith(QStringLiteral("annulla")))
            continue;
        const QStringList presi = File(giornale);
        ASSERT_EQ(presi.size(), 1);
        EXPECT_TRUE(Byte(QDir(giornale).filePath(presi.first())).endsWith("CARD\r\n"));
    }
}

TEST_P(ConsegnaRegistratore, UnErroreInScritturaNonLasciaFile)
{
    // The final name of the Trevalond file is taken by a folder: the rename fails.
    Cr::DatiVendulino d = Trevalond(QString());
    // The folder also holds a subfolder, so it cannot be removed the way an empty one could, and
    // the name stays taken.
    ASSERT_TRUE(QDir().mkpath(QDir(d.osTrevalondNomeFile).filePath(QStringLiteral("dentro"))));
    Modali::InSequenza({Modali::Premendo(QStringLiteral("&Ok"))});
    // Stays empty if nothing is thrown, so the comparison below also fails when the exception is
    // missing.
    QString testo;
    try {
        Cr::EspVendulino(d, datoFiscale);
    } catch (const ErroreRT &e) {
        testo = QStringLiteral("Errore(%1): %2").arg(e.Numero()).arg(e.Descrizione());
    }
    // Said in Italian, naming the file.
    EXPECT_EQ(testo, QStringLiteral("Errore(75): Il file per il registratore %1 non si può scrivere: al suo posto c'è "
                                    "una cartella\r\nLiberare quel nome e ripetere l'emissione")
                         .arg(d.osTrevalondNomeFile));
    EXPECT_FALSE(QFileInfo::exists(d.osTrevalondNomeFile + QStringLiteral(".tmp")));
    EXPECT_TRUE(QFileInfo(d.osTrevalondNomeFile).isDir());
    // No journal folder means that the program was not started: the failure came before the
    // hand-off.
    EXPECT_FALSE(QFileInfo::exists(giornale));
}

// Another file takes the tab file's name while ours is being written: ours is not handed over,
// the other stays as it was, and the cashier is told in Italian.
TEST_P(ConsegnaRegistratore, UnFileComparsoNelFrattempoRestaEQuelloNuovoNo)
{
    const Cr::DatiVendulino d = Dati();
    QString testo;
    try {
        // The callback runs inside the call, after the free-name check and before the file gets
        // its final name, which is the moment this test needs. The local QFile closes when the
        // lambda returns, so the other file's bytes are on disk before the call goes on.
        Cr::EspVendulino(d, datoFiscale, nullptr, [&](const QString &) {
            QFile altro(FileTab());
            ASSERT_TRUE(altro.open(QIODevice::WriteOnly));
            altro.write("altro\r\n");
        });
    } catch (const ErroreRT &e) {
        testo = QStringLiteral("Errore(%1): %2").arg(e.Numero()).arg(e.Descrizione());
    }
    EXPECT_EQ(testo, QStringLiteral("Errore(58): Nella cartella del registratore è comparso il file %1\r\nRipetere "
                                    "l'emissione quando il registratore lo ha preso")
                         .arg(FileTab()));
    // The listing holds the intruder alone, under the name FileTab() gives, so our temporary file
    // was removed as well.
    EXPECT_EQ(File(Cartella()), QStringList{QStringLiteral("CASSA1.sco")});
    EXPECT_EQ(Byte(FileTab()), QByteArray("altro\r\n"));
}

TEST_P(ConsegnaRegistratore, IlTemporaneoDiUnCrashVieneRipulito)
{
    // A crash before the hand-off left a temporary file: the next write clears it and the
    // left-over check does not take it for a receipt.
    Cr::DatiVendulino d = Dati();
    {
        // The inner block closes the file before the call, so the cut-off text is really on disk.
        // It is in the Dromel wording while this receipt uses the tab one, so the final "00\t"
        // check cannot be met by the old bytes.
        QFile f(FileTab() + QStringLiteral(".tmp"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("RESPRN\r\nVEND");
    }
    QStringList testi;
    // No answer is queued because no box is expected; testi has to stay empty.
    Modali::InSequenza({}, &testi);
    EXPECT_EQ(Cr::EspVendulino(d, datoFiscale), 0);
    EXPECT_TRUE(testi.isEmpty());
    EXPECT_EQ(File(Cartella()), QStringList{QStringLiteral("CASSA1.sco")});
    EXPECT_TRUE(Byte(FileTab()).startsWith("00\t"));
}

// Each dialect with a link planted under its final name or under its temporary name, leading
// nowhere or to a file outside: nothing is written through it. Under the final name the link is
// a left-over (tab), a busy link file (Dromel, given up) or a file to overwrite (Trevalond: the
// link itself is replaced, never followed); under the temporary name the file is written under
// the next temporary name and handed over.
TEST_P(ConsegnaRegistratore, NienteAttraversoUnCollegamento)
{
    // The link is planted under the temporary name when temporaneo is true, otherwise under the
    // final one. The strings in risposte are the buttons to press and those in domande the box
    // texts expected for them, in the same order.
    struct Caso {
        const char *dialetto;
        bool temporaneo;
        QStringList risposte, domande;
        int risultato;
    };
    const QString rimasto = QStringLiteral("E' rimasto il file di uno vendulino precedente\r\n");
    // Under a final name each dialect asks one question: tab and Dromel are given up with -1,
    // Trevalond goes on with 0 after "&Ok". Under a temporary name there is no question and the
    // result is 0.
    const std::vector<Caso> casi = {
        {"tab", false, {QStringLiteral("Annulla")}, {Cr::TestoFileRimasto(FileTab())}, -1},
        {"dromel", false, {QStringLiteral("&Annulla")}, {QStringLiteral("File invio registratore in uso")}, -1},
        {"trevalond", false, {QStringLiteral("&Ok")}, {rimasto + QStringLiteral("Premere OK per proseguire e sovrascriverlo")}, 0},
        {"tab", true, {}, {}, 0},
        {"dromel", true, {}, {}, 0},
        {"trevalond", true, {}, {}, 0},
    };
    for (const Caso &c : casi)
        for (const CollegamentiProva::Tipo tipo : CollegamentiProva::Tipi) {
            SCOPED_TRACE(std::string(c.dialetto) + (c.temporaneo ? ", nome temporaneo, " : ", nome finale, ") +
                         CollegamentiProva::Nome(tipo));
            const QString dialetto = QString::fromLatin1(c.dialetto);
            Cr::DatiVendulino d = dialetto == u"dromel" ? Dromel() : dialetto == u"trevalond" ? Trevalond(QString()) : Dati();
            // For Dromel the name to build on is FileTab(), since that dialect writes its
            // temporary file there. So its two cases plant the link in different folders: at
            // osDromelNomeFile for the final name, at FileTab() plus ".tmp" for the temporary one.
            const QString finale = dialetto == u"trevalond" ? d.osTrevalondNomeFile : FileTab();
            const QString collegato =
                c.temporaneo ? finale + QStringLiteral(".tmp") : dialetto == u"dromel" ? d.osDromelNomeFile : finale;
            // Made anew for each case and link type, so the check on the outside file concerns
            // this run only.
            CollegamentiProva fuori;
            ASSERT_TRUE(fuori.Pianta(collegato, tipo));

            std::vector<std::function<void(QWidget *)>> azioni;
            for (const QString &r : c.risposte)
                azioni.push_back(Modali::Premendo(r));
            QStringList domande;
            Modali::InSequenza(azioni, &domande);
            QString temporaneo;
            EXPECT_EQ(Cr::EspVendulino(d, datoFiscale, nullptr, [&](const QString &t) { temporaneo = t; }), c.risultato);
            EXPECT_EQ(domande, c.domande);
            EXPECT_TRUE(fuori.IntattoFuori());
            if (c.temporaneo) {
                // A link on ".tmp" is left in place and the receipt is written as ".tmp2". An
                // ordinary file there is cleared instead and its name used again, as
                // IlTemporaneoDiUnCrashVieneRipulito shows.
                EXPECT_EQ(temporaneo, collegato + QStringLiteral("2"));
                EXPECT_TRUE(fuori.AncoraCollegamento(collegato, tipo));
            }
            // Where the receipt went.
            if (dialetto == u"trevalond" && c.risultato == 0) {
                const QStringList presi = File(giornale);
                ASSERT_EQ(presi.size(), 1);
                EXPECT_TRUE(Byte(QDir(giornale).filePath(presi.first())).startsWith("OPENSF\r\nPLU,"));
                // QFileInfo::exists would be no use for this check: it follows links and also
                // answers false for one that leads nowhere.
                EXPECT_TRUE(FileConsegna::Libero(finale));
            } else if (dialetto == u"dromel" && c.risultato == 0) {
                // No Dromel link is running in this test, so the receipt stays in the link's file,
                // where it can be read.
                EXPECT_TRUE(Byte(d.osDromelNomeFile).startsWith("RESPRN\r\n"));
                EXPECT_TRUE(FileConsegna::Libero(finale));
            } else if (c.risultato == 0) {
                EXPECT_TRUE(Byte(finale).startsWith("00\t"));
            } else {
                EXPECT_TRUE(fuori.AncoraCollegamento(collegato, tipo));
                EXPECT_TRUE(FileConsegna::Libero(FileTab() + QStringLiteral(".tmp")));
            }
            // QFile::remove takes away the link itself, not the file it leads to. Names that a
            // dialect does not use are empty and skipped, and names already gone do no harm, since
            // the result is ignored.
            for (const QString &f : {collegato, finale, d.osDromelNomeFile, FileTab()})
                if (!f.isEmpty())
                    QFile::remove(f);
            QDir(giornale).removeRecursively();
        }
}

// A folder the file cannot go into, in each dialect and hand-off: said as the standard error
// text, naming the folder and why in Italian with what to do on a second line, and never taken
// for a file left over or a busy link; nothing is written or handed over. Once mended, the same
// receipt goes.
TEST_P(ConsegnaRegistratore, UnaCartellaCheNonSiPuoUsareLoDice)
{
    // Serves as the link's folder in the Trevalond and Dromel cases: a plain file, a missing name
    // or a read-only folder, depending on the case.
    const QString file = Temp(QStringLiteral("un.file"));
    // Not created at any point, so a link to it leads nowhere.
    const QString altrove = Temp(QStringLiteral("altrove"));
    // One path component of 300 characters, above the 255 bytes that common file systems allow for
    // a name.
    const QString lungo = Temp(QString(300, u'x'));
    const auto scriviFile = [](const QString &nome) {
        QFile f(nome);
        return f.open(QIODevice::WriteOnly) && f.write("non una cartella") > 0;
    };
    const auto permessi = [](const QString &nome, QFileDevice::Permissions p) { return QFile::setPermissions(nome, p); };
    const QFileDevice::Permissions tutti = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    // A setting corrected counts once the program is opened again: the receipt is made anew then.
    const QString nomeSbagliato = QStringLiteral("; se il nome è sbagliato, correggere %1 della sezione [RegCassa], poi "
                                                 "chiudere e riaprire il programma e rifare lo vendulino");
    const QString crearla = QStringLiteral("Creare la cartella e ripetere l'emissione") + nomeSbagliato;
    const QString alPosto = QStringLiteral("Mettere una cartella al posto del file e ripetere l'emissione") + nomeSbagliato;
    const QString consentire = QStringLiteral("Consentire al programma di scrivere nella cartella e ripetere l'emissione");
    const QString registratore = QStringLiteral("La cartella del registratore %1 non si può usare: ");
    const QString dromel = QStringLiteral("La cartella del file di collegamento Dromel %1 non si può usare: ");
    // The guasta function breaks the folder and may also change the receipt's file names; ripara
    // undoes the damage. Errors are numbered 75 when permissions are missing and 76 when the
    // folder is absent, is not a folder or has a name that is too long. The ripara function runs
    // twice for a case that gets to its end, so its second run has to be harmless.
    struct Caso {
        const char *nome;
        const char *dialetto;
        std::function<bool(Cr::DatiVendulino &)> guasta; // false: the case could not be made
        bool permessiVeri;                               // modes hold as for an ordinary user
        QString cartella;                                // the folder named
        QString testo;                                   // the standard error text after "Errore(n): "
        long numero;
        std::function<bool(Cr::DatiVendulino &)> ripara;
    };
    const std::vector<Caso> casi = {
        {"tab, un file al posto della cartella", "tab",
         [&](Cr::DatiVendulino &) { return QDir(Cartella()).removeRecursively() && scriviFile(Cartella()); }, false,
         Cartella(), registratore + QStringLiteral("è un file, non una cartella\r\n") + alPosto.arg(QStringLiteral("DirInvia")),
         76, [&](Cr::DatiVendulino &) { return QFile::remove(Cartella()) && QDir().mkpath(Cartella()); }},
        {"tab, cartella mancante", "tab", [&](Cr::DatiVendulino &) { return QDir(Cartella()).removeRecursively(); }, false,
         Cartella(), registratore + QStringLiteral("non esiste\r\n") + crearla.arg(QStringLiteral("DirInvia")), 76,
         [&](Cr::DatiVendulino &) { return QDir().mkpath(Cartella()); }},
        {"tab, DirInvia troppo lungo", "tab",
         [&](Cr::DatiVendulino &) {
             // Cartella() is built from this global, so the text is expected to name the long path
             // plus "/reg2". As no such folder can be created, the advice is only to correct the
             // setting. The global is shared with the other cases, so ripara and the scope guard
             // both put it back.
             gsDirInvia = lungo;
             return true;
         },
         false, lungo + QStringLiteral("/reg2"),
         registratore + QStringLiteral("il nome è troppo lungo\r\nCorreggere DirInvia della sezione [RegCassa] con un "
                                       "nome più corto, poi chiudere e riaprire il programma e rifare lo vendulino"),
         76,
         [&](Cr::DatiVendulino &) {
             gsDirInvia = Temp(QStringLiteral("invia"));
             return true;
         }},
        {"tab, collegamento che non porta a nulla", "tab",
         [&](Cr::DatiVendulino &) {
             // The link is made with symlink directly. Its text names both the link and its
             // target, which is filled in at once, ahead of the folder's own %1.
             return QDir(Cartella()).removeRecursively() &&
                    ::symlink(QFile::encodeName(altrove).constData(), QFile::encodeName(Cartella()).constData()) == 0;
         },
         false, Cartella(),
         registratore + QStringLiteral("è un collegamento a %1, che non esiste\r\n").arg(altrove) +
             crearla.arg(QStringLiteral("DirInvia")),
         76, [&](Cr::DatiVendulino &) { return QFile::remove(Cartella()) && QDir().mkpath(Cartella()); }},
        {"tab, cartella di sola lettura", "tab",
         [&](Cr::DatiVendulino &) { return permessi(Cartella(), QFileDevice::ReadOwner | QFileDevice::ExeOwner); }, true,
         Cartella(), registratore + QStringLiteral("mancano i permessi necessari\r\n") + consentire, 75,
         [&](Cr::DatiVendulino &) { return permessi(Cartella(), tutti); }},
        {"tab, cartella chiusa", "tab", [&](Cr::DatiVendulino &) { return permessi(Cartella(), {}); }, true, Cartella(),
         registratore + QStringLiteral("mancano i permessi necessari\r\n") + consentire, 75,
         [&](Cr::DatiVendulino &) { return permessi(Cartella(), tutti); }},
        {"trevalond, un file al posto della cartella", "trevalond",
         [&](Cr::DatiVendulino &d) {
             // The link file's parent is an ordinary file, so the setting to correct is
             // FileTrevalond, not DirInvia.
             d.osTrevalondNomeFile = file + QStringLiteral("/Vendul.txt");
             return scriviFile(file);
         },
         false, file,
         registratore + QStringLiteral("è un file, non una cartella\r\n") + alPosto.arg(QStringLiteral("FileTrevalond")),
         76, [&](Cr::DatiVendulino &) { return QFile::remove(file) && QDir().mkpath(file); }},
        {"dromel, un file al posto della cartella del collegamento", "dromel",
         [&](Cr::DatiVendulino &d) {
             d.osDromelNomeFile = file + QStringLiteral("/Vendul.ecr");
             return scriviFile(file);
         },
         false, file, dromel + QStringLiteral("è un file, non una cartella\r\n") + alPosto.arg(QStringLiteral("FileDromel")),
         76, [&](Cr::DatiVendulino &) { return QFile::remove(file) && QDir().mkpath(file); }},
        {"dromel, cartella del collegamento mancante", "dromel",
         [&](Cr::DatiVendulino &d) {
             // Nothing is created here: the folder is missing simply because the previous case's
             // clean-up removed it.
             d.osDromelNomeFile = file + QStringLiteral("/Vendul.ecr");
             return true;
         },
         false, file, dromel + QStringLiteral("non esiste\r\n") + crearla.arg(QStringLiteral("FileDromel")), 76,
         [&](Cr::DatiVendulino &) { return QDir().mkpath(file); }},
        {"dromel, cartella del collegamento di sola lettura", "dromel",
         [&](Cr::DatiVendulino &d) {
             d.osDromelNomeFile = file + QStringLiteral("/Vendul.ecr");
             return QDir().mkpath(file) && permessi(file, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
         },
         true, file, dromel + QStringLiteral("mancano i permessi necessari\r\n") + consentire, 75,
         [&](Cr::DatiVendulino &) { return permessi(file, tutti); }},
    };
    // "&Ok" on the error's box; a question that would come back is given up at its second time.
    const auto chiudi = [](const QString &pulsante) {
        // The button name is captured by value, because the lambda outlives the call that made it.
        // If the box has no such button its last one is clicked, so an unexpected box closes
        // instead of blocking the test, and its text then shows up in testi.
        return [pulsante](QWidget *m) {
            if (!Modali::Premi(m, pulsante)) {
                const QList<QAbstractButton *> pulsanti = m->findChildren<QAbstractButton *>();
                if (!pulsanti.isEmpty())
                    pulsanti.last()->click();
            }
        };
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        const QString dialetto = QString::fromLatin1(c.dialetto);
        Cr::DatiVendulino d = Dati();
        Pagamento(d, Cr::PagCartaCredito, "", "", "");
        // Must come before guasta, which in some cases replaces the file names set here.
        Dialetto(d, dialetto, giornale);
        ASSERT_TRUE(c.guasta(d));
        // Runs however the case ends, including the early return of a failed ASSERT. By then
        // ripara has usually run already and may return false, for instance because QFile::remove
        // refuses a folder, so its result is not looked at.
        const auto ripulisci = qScopeGuard([&] {
            c.ripara(d);
            gsDirInvia = Temp(QStringLiteral("invia"));
            Modali::Dimentica();
            for (const QString &f : {FileTab(), d.osDromelNomeFile, d.osTrevalondNomeFile})
                if (!f.isEmpty())
                    QFile::remove(f);
            QDir(giornale).removeRecursively();
            // By now the name may be a folder or a plain file, so both ways of removing it are
            // tried; the one that does not fit does nothing.
            QDir(file).removeRecursively();
            QFile::remove(file);
        });

        QStringList testi;
        // One box at most is expected. The two extra answers close any question that follows, and
        // its text makes the comparison with a one-element list fail.
        Modali::InSequenza({chiudi(QStringLiteral("&Ok")), chiudi(QStringLiteral("Annulla")),
                            chiudi(QStringLiteral("Annulla"))},
                           &testi);
        Cr::Consegna consegna = Cr::Consegna::Consegnata;
        int risultato = 0;
        {
            // Real permissions are in force only around the call. The optional ends with this
            // block, before the repair and the checks, and it is filled only for the cases that
            // rely on file modes.
            std::optional<PermessiFileVeri> veri;
            if (c.permessiVeri) {
                veri.emplace();
                ASSERT_TRUE(veri->Attivi());
            }
            try {
                risultato = Cr::EspVendulino(d, datoFiscale, &consegna);
            } catch (const ErroreRT &e) {
                // The failure may come as a box or as an exception. Both are brought to the same
                // "Errore(n): " text in the same list, so the single expected entry also proves
                // that it was not both shown and thrown.
                testi << QStringLiteral("Errore(%1): %2").arg(e.Numero()).arg(e.Descrizione());
                risultato = -1;
            }
        }
        EXPECT_EQ(risultato, -1);
        // Annullata and NonConsegnata are both accepted, since the cases fail at different points;
        // only Consegnata would be wrong.
        EXPECT_NE(consegna, Cr::Consegna::Consegnata);
        EXPECT_EQ(testi, QStringList{QStringLiteral("Errore(%1): ").arg(c.numero) + c.testo.arg(c.cartella)});
        // Nothing was written where the file goes, nor handed over.
        ASSERT_TRUE(c.ripara(d));
        EXPECT_TRUE(File(Cartella()).isEmpty()) << File(Cartella()).join(u' ').toStdString();
        EXPECT_FALSE(QFileInfo::exists(giornale));
        if (!d.osDromelNomeFile.isEmpty())
            EXPECT_FALSE(QFileInfo::exists(d.osDromelNomeFile));
        if (!d.osTrevalondNomeFile.isEmpty())
            EXPECT_FALSE(QFileInfo::exists(d.osTrevalondNomeFile));

        // Mended: the receipt goes, without a question.
        testi.clear();
        // Answers left over from the first attempt must not be used up by the second.
        Modali::Dimentica();
        Modali::InSequenza({chiudi(QStringLiteral("Annulla"))}, &testi);
        // The same d is passed again, with the file names that guasta set, so the receipt has to
        // go into the mended folder itself.
        EXPECT_EQ(Cr::EspVendulino(d, datoFiscale, &consegna), 0);
        EXPECT_EQ(consegna, Cr::Consegna::Consegnata);
        EXPECT_TRUE(testi.isEmpty()) << testi.join(u'\n').toStdString();
        if (dialetto == u"dromel")
            EXPECT_TRUE(Byte(d.osDromelNomeFile).startsWith("RESPRN\r\n"));
        else if (dialetto == u"trevalond")
            EXPECT_EQ(File(giornale).size(), 1);
        else
            EXPECT_TRUE(Byte(FileTab()).startsWith("00\t"));
    }
}

// The stand-in link keeps its journal without writing through a link planted in it: the taken
// file goes under the next free number.
TEST(GiornaleLink, UnCollegamentoNelGiornaleVieneSaltato)
{
    for (const CollegamentiProva::Tipo tipo : CollegamentiProva::Tipi) {
        SCOPED_TRACE(CollegamentiProva::Nome(tipo));
        QTemporaryDir dir;
        CollegamentiProva fuori;
        const QString giornale = dir.filePath(QStringLiteral("giornale")), file = dir.filePath(QStringLiteral("Vendul.txt"));
        ASSERT_TRUE(QDir().mkpath(giornale));
        // The name is a four-digit number, a dash and the taken file's own name. Number 1 is
        // blocked by its final name, so the program has to move on to number 2.
        ASSERT_TRUE(fuori.Pianta(QDir(giornale).filePath(QStringLiteral("0001-Vendul.txt")), tipo));
        // Number 2 is blocked only in its temporary name. The file is still expected as
        // 0002-Vendul.txt: a taken temporary name does not cost a number.
        ASSERT_TRUE(fuori.Pianta(QDir(giornale).filePath(QStringLiteral("0002-Vendul.txt.tmp")), tipo));
        {
            // The block closes the file, and so flushes it, before the program starts reading.
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("OPENSF\r\n");
        }
        QProcess p;
        p.start(ProgrammaLink(), {file, QStringLiteral("--trevalond"), QStringLiteral("--giornale"), giornale});
        ASSERT_TRUE(p.waitForFinished(10000));
        EXPECT_EQ(p.exitCode(), 0);
        EXPECT_EQ(Byte(QDir(giornale).filePath(QStringLiteral("0002-Vendul.txt"))), QByteArray("OPENSF\r\n"));
        EXPECT_TRUE(fuori.IntattoFuori());
    }
}

// Runs the TEST_P cases once for each database backend. GiornaleLink is a plain TEST without the
// fixture, so it runs once.
INSTANTIATE_TEST_SUITE_P(Motori, ConsegnaRegistratore, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace

// Files handed to outside programs: written whole, and moved onto a name without ever
// replacing what is there.
#include "platform/consegna/ErroriFile.h"
#include "platform/consegna/FileConsegna.h"
#include "support/CollegamentiProva.h"
#include "support/PermessiFileVeri.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace FileConsegna {
// Readable answers of a look in assertion messages.
inline void PrintTo(Presenza p, std::ostream *os)
{
    *os << (p == Presenza::Libero ? "Libero" : p == Presenza::Occupato ? "Occupato" : "Ignoto");
}
} // namespace FileConsegna

namespace {

QByteArray Leggi(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(FileConsegna, ScriveTuttoOppureNiente)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.sco"));
    ASSERT_TRUE(FileConsegna::ScriviIntero(file, QByteArray("uno\r\n")));
    // A file is only ever made new: one already there keeps its bytes.
    QString giaFatto;
    EXPECT_FALSE(FileConsegna::ScriviIntero(file, QByteArray("due\r\n"), &giaFatto));
    EXPECT_FALSE(giaFatto.isEmpty());
    EXPECT_EQ(Leggi(file), QByteArray("uno\r\n"));
    QString errore;
    EXPECT_FALSE(FileConsegna::ScriviIntero(dir.filePath(QStringLiteral("manca/a.sco")), "x", &errore));
    EXPECT_FALSE(errore.isEmpty());
    EXPECT_EQ(FileConsegna::NomeTemporaneo(file), file + QStringLiteral(".tmp"));
}

TEST(FileConsegna, SpostaSenzaMaiSostituire)
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a")), b = dir.filePath(QStringLiteral("b")),
                  link = dir.filePath(QStringLiteral("Vendul.ecr"));
    ASSERT_TRUE(FileConsegna::ScriviIntero(a, "A"));
    ASSERT_TRUE(FileConsegna::ScriviIntero(b, "B"));
    EXPECT_EQ(FileConsegna::SpostaSenzaSostituire(a, link), FileConsegna::Esito::Fatto);
    EXPECT_EQ(FileConsegna::SpostaSenzaSostituire(b, link), FileConsegna::Esito::Occupato);
    EXPECT_EQ(Leggi(link), QByteArray("A"));
    EXPECT_EQ(Leggi(b), QByteArray("B"));
    EXPECT_FALSE(QFileInfo::exists(a));
    QString errore;
    EXPECT_EQ(FileConsegna::SpostaSenzaSostituire(a, dir.filePath(QStringLiteral("c")), &errore),
              FileConsegna::Esito::Errore);
    EXPECT_FALSE(errore.isEmpty());
}

// Two tills moving onto one link name at the same moment: one wins, the other finds it taken,
// and neither receipt is lost.
TEST(FileConsegna, DueSpostamentiInsieme)
{
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("Vendul.ecr"));
    for (int giro = 0; giro < 50; ++giro) {
        const QString a = dir.filePath(QStringLiteral("a")), b = dir.filePath(QStringLiteral("b"));
        ASSERT_TRUE(FileConsegna::ScriviIntero(a, "A"));
        ASSERT_TRUE(FileConsegna::ScriviIntero(b, "B"));
        std::atomic<int> pronti{0};
        FileConsegna::Esito ea{}, eb{};
        const auto sposta = [&](const QString &da, FileConsegna::Esito &esito) {
            ++pronti;
            while (pronti.load() < 2) {
            }
            esito = FileConsegna::SpostaSenzaSostituire(da, link);
        };
        std::thread ta(sposta, a, std::ref(ea));
        std::thread tb(sposta, b, std::ref(eb));
        ta.join();
        tb.join();
        ASSERT_NE(ea, eb);
        const bool vinceA = ea == FileConsegna::Esito::Fatto;
        EXPECT_EQ(vinceA ? eb : ea, FileConsegna::Esito::Occupato);
        EXPECT_EQ(Leggi(link), vinceA ? QByteArray("A") : QByteArray("B"));
        EXPECT_EQ(Leggi(vinceA ? b : a), vinceA ? QByteArray("B") : QByteArray("A"));
        // The link takes the winner's file; the other then moves.
        QFile::remove(link);
        EXPECT_EQ(FileConsegna::SpostaSenzaSostituire(vinceA ? b : a, link), FileConsegna::Esito::Fatto);
        QFile::remove(link);
    }
}

// Across file systems the copy is made beside the target and then given its name. Whatever
// stops it (the name taken meanwhile, a copy cut short), the source is left whole under its own
// name and nothing is left beside the target: nothing lost, nothing there twice.
TEST(FileConsegna, TraFileSystemDiversi)
{
    QTemporaryDir dir;
    struct stat s1 {}, s2 {};
    if (::stat(QFile::encodeName(dir.path()).constData(), &s1) != 0 || ::stat("/dev/shm", &s2) != 0 ||
        s1.st_dev == s2.st_dev)
        GTEST_SKIP() << "nessun secondo file system a disposizione";
    const QByteArray contenuto = QByteArray("00\tArticolo\t1,00\t8,90\r\n").repeated(8);
    // The move with the files the process writes held to a few bytes, as a full disk would.
    const auto copiaInterrotta = [](const QString &da, const QString &a) {
        struct rlimit prima {};
        ::getrlimit(RLIMIT_FSIZE, &prima);
        struct rlimit corto = prima;
        corto.rlim_cur = 16;
        const auto segnale = std::signal(SIGXFSZ, SIG_IGN);
        ::setrlimit(RLIMIT_FSIZE, &corto);
        const FileConsegna::Esito e = FileConsegna::SpostaSenzaSostituire(da, a);
        ::setrlimit(RLIMIT_FSIZE, &prima);
        std::signal(SIGXFSZ, segnale);
        return e;
    };
    const struct {
        const char *nome;
        QByteArray giaLi; // what holds the target's name already, if anything
        std::function<FileConsegna::Esito(const QString &, const QString &)> sposta;
        FileConsegna::Esito atteso;
    } casi[] = {
        {"name taken", "altro", [](const QString &da, const QString &a) { return FileConsegna::SpostaSenzaSostituire(da, a); },
         FileConsegna::Esito::Occupato},
        {"copy cut short", QByteArray(), copiaInterrotta, FileConsegna::Esito::Errore},
        {"name free", QByteArray(), [](const QString &da, const QString &a) { return FileConsegna::SpostaSenzaSostituire(da, a); },
         FileConsegna::Esito::Fatto},
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.nome);
        QTemporaryDir qui;
        QTemporaryDir altro(QStringLiteral("/dev/shm/vendulini-XXXXXX"));
        ASSERT_TRUE(qui.isValid() && altro.isValid());
        const QString a = qui.filePath(QStringLiteral("a")), link = altro.filePath(QStringLiteral("Vendul.ecr"));
        ASSERT_TRUE(FileConsegna::ScriviIntero(a, contenuto));
        if (!c.giaLi.isNull())
            ASSERT_TRUE(FileConsegna::ScriviIntero(link, c.giaLi));
        EXPECT_EQ(c.sposta(a, link), c.atteso);
        const bool fatto = c.atteso == FileConsegna::Esito::Fatto;
        EXPECT_EQ(Leggi(link), fatto ? contenuto : c.giaLi);
        EXPECT_EQ(QDir(altro.path()).entryList(QDir::Files | QDir::Hidden),
                  fatto || !c.giaLi.isNull() ? QStringList{QStringLiteral("Vendul.ecr")} : QStringList());
        EXPECT_EQ(QDir(qui.path()).entryList(QDir::Files | QDir::Hidden),
                  fatto ? QStringList() : QStringList{QStringLiteral("a")});
        if (!fatto)
            EXPECT_EQ(Leggi(a), contenuto);
    }
}

// Every way of making or appending to a file, with a link planted under the name it writes: a
// link that leads nowhere and one to a file outside. Nothing is ever written through the link,
// the link stays as it was, and the name counts as taken.
TEST(FileConsegna, NienteAttraversoUnCollegamento)
{
    using T = CollegamentiProva::Tipo;
    for (const T tipo : CollegamentiProva::Tipi) {
        SCOPED_TRACE(CollegamentiProva::Nome(tipo));
        CollegamentiProva fuori;
        QTemporaryDir dir;
        const QString nome = dir.filePath(QStringLiteral("CASSA1.sco"));
        ASSERT_TRUE(fuori.Pianta(nome, tipo));

        EXPECT_FALSE(FileConsegna::Libero(nome));
        EXPECT_FALSE(FileConsegna::FileNormale(nome));
        EXPECT_EQ(FileConsegna::PrimoLibero(nome), dir.filePath(QStringLiteral("CASSA1_2.sco")));

        QString errore;
        EXPECT_LT(FileConsegna::CreaNuovo(nome, &errore), 0);
        EXPECT_FALSE(errore.isEmpty());
        EXPECT_FALSE(FileConsegna::ScriviIntero(nome, "scritto"));
        QFile file;
        EXPECT_FALSE(FileConsegna::ApriNuovo(file, nome));
        // Appending refuses the link with a reason of its own, and no file is made.
        errore.clear();
        EXPECT_LT(FileConsegna::ApriInAggiunta(nome, &errore), 0);
        EXPECT_EQ(errore, QStringLiteral("il nome è un collegamento, attraverso il quale non si scrive"));
        EXPECT_FALSE(FileConsegna::ApriInAggiunta(file, nome));
        const QString sorgente = dir.filePath(QStringLiteral("sorgente"));
        ASSERT_TRUE(FileConsegna::ScriviIntero(sorgente, "sorgente"));
        EXPECT_FALSE(FileConsegna::CopiaInNuovo(sorgente, nome));
        EXPECT_EQ(FileConsegna::SpostaSenzaSostituire(sorgente, nome), FileConsegna::Esito::Occupato);
        EXPECT_EQ(Leggi(sorgente), QByteArray("sorgente"));

        // A link under the temporary name: the file is written under the next one.
        EXPECT_EQ(FileConsegna::ScriviTemporaneo(nome, "x"), FileConsegna::NomeTemporaneo(nome));
        const QString finale = dir.filePath(QStringLiteral("Vendul.txt"));
        ASSERT_TRUE(fuori.Pianta(FileConsegna::NomeTemporaneo(finale), tipo));
        const QString temporaneo = FileConsegna::ScriviTemporaneo(finale, "receipt\r\n");
        EXPECT_EQ(temporaneo, FileConsegna::NomeTemporaneo(finale) + QStringLiteral("2"));
        EXPECT_EQ(Leggi(temporaneo), QByteArray("receipt\r\n"));
        QFile aperto;
        EXPECT_EQ(FileConsegna::CreaTemporaneo(finale, aperto), FileConsegna::NomeTemporaneo(finale) + QStringLiteral("3"));

        EXPECT_TRUE(fuori.AncoraCollegamento(nome, tipo));
        EXPECT_TRUE(fuori.AncoraCollegamento(FileConsegna::NomeTemporaneo(finale), tipo));
        EXPECT_TRUE(fuori.IntattoFuori());
    }
}

// A rename that replaces replaces the link itself, never what it leads to.
TEST(FileConsegna, RinominaSostituendoSostituisceIlCollegamento)
{
    for (const CollegamentiProva::Tipo tipo : CollegamentiProva::Tipi) {
        SCOPED_TRACE(CollegamentiProva::Nome(tipo));
        CollegamentiProva fuori;
        QTemporaryDir dir;
        const QString nome = dir.filePath(QStringLiteral("Vendul.txt")), da = dir.filePath(QStringLiteral("nuovo"));
        ASSERT_TRUE(fuori.Pianta(nome, tipo));
        ASSERT_TRUE(FileConsegna::ScriviIntero(da, "nuovo"));
        EXPECT_TRUE(FileConsegna::RinominaSostituendo(da, nome));
        EXPECT_TRUE(FileConsegna::FileNormale(nome));
        EXPECT_EQ(Leggi(nome), QByteArray("nuovo"));
        EXPECT_TRUE(fuori.IntattoFuori());
    }
}

// A print file the shop named: a free name or a plain file takes the new one whole; a name
// held by anything else (a link, however it leads, a folder) keeps what it holds, and so does
// the file moved.
TEST(FileConsegna, SostituisceSoloUnFileNormale)
{
    enum class Occupante { Nessuno, File, Pendente, AFileFuori, Cartella };
    struct Caso {
        const char *nome;
        Occupante occupante;
        FileConsegna::Esito esito;
    };
    const Caso casi[] = {
        {"nome libero", Occupante::Nessuno, FileConsegna::Esito::Fatto},
        {"file della stampa precedente", Occupante::File, FileConsegna::Esito::Fatto},
        {"collegamento pendente", Occupante::Pendente, FileConsegna::Esito::Occupato},
        {"collegamento a un file fuori", Occupante::AFileFuori, FileConsegna::Esito::Occupato},
        {"cartella", Occupante::Cartella, FileConsegna::Esito::Occupato},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        CollegamentiProva fuori;
        QTemporaryDir dir;
        const QString nome = dir.filePath(QStringLiteral("stampa.txt"));
        const QString da = FileConsegna::ScriviTemporaneo(nome, "nuova");
        ASSERT_FALSE(da.isEmpty());
        switch (c.occupante) {
        case Occupante::Nessuno:
            break;
        case Occupante::File:
            ASSERT_TRUE(FileConsegna::ScriviIntero(nome, "vecchia, più lunga"));
            break;
        case Occupante::Pendente:
            ASSERT_TRUE(fuori.Pianta(nome, CollegamentiProva::Tipo::Pendente));
            break;
        case Occupante::AFileFuori:
            ASSERT_TRUE(fuori.Pianta(nome, CollegamentiProva::Tipo::AFileFuori));
            break;
        case Occupante::Cartella:
            ASSERT_TRUE(QDir().mkdir(nome));
            break;
        }
        QString errore;
        EXPECT_EQ(FileConsegna::SostituisciFile(da, nome, &errore), c.esito);
        EXPECT_TRUE(fuori.IntattoFuori());
        const QStringList presenti = QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                                                QDir::NoDotAndDotDot);
        if (c.esito == FileConsegna::Esito::Fatto) {
            EXPECT_TRUE(FileConsegna::FileNormale(nome));
            EXPECT_EQ(Leggi(nome), QByteArray("nuova"));
            EXPECT_EQ(presenti, QStringList{QStringLiteral("stampa.txt")});
            continue;
        }
        EXPECT_FALSE(errore.isEmpty());
        EXPECT_EQ(Leggi(da), QByteArray("nuova"));
        if (c.occupante == Occupante::Cartella)
            EXPECT_TRUE(QFileInfo(nome).isDir() && !QFileInfo(nome).isSymLink());
        else
            EXPECT_TRUE(fuori.AncoraCollegamento(nome, c.occupante == Occupante::Pendente
                                                           ? CollegamentiProva::Tipo::Pendente
                                                           : CollegamentiProva::Tipo::AFileFuori));
    }
}

TEST(FileConsegna, LiberoSoloQuandoNienteTieneIlNome)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.pdf"));
    EXPECT_TRUE(FileConsegna::Libero(file));
    EXPECT_EQ(FileConsegna::PrimoLibero(file), file);
    EXPECT_FALSE(FileConsegna::Libero(QString()));
    EXPECT_FALSE(FileConsegna::Libero(dir.path()));
    EXPECT_FALSE(FileConsegna::FileNormale(dir.path()));
    ASSERT_TRUE(FileConsegna::ScriviIntero(file, "a"));
    EXPECT_TRUE(FileConsegna::FileNormale(file));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("a_2.pdf")));
    ASSERT_EQ(::symlink("nessuno", QFile::encodeName(dir.filePath(QStringLiteral("a_3.pdf"))).constData()), 0);
    EXPECT_EQ(FileConsegna::PrimoLibero(file), dir.filePath(QStringLiteral("a_4.pdf")));
}

// Appending: a new file is made, an existing one grows, and anything but a plain file is
// refused at once (a pipe nobody reads does not hold the till).
TEST(FileConsegna, AggiuntaSoloAUnFileNormale)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Altri.doc"));
    for (const char *riga : {"uno\r\n", "due\r\n"}) {
        QString errore;
        const int fd = FileConsegna::ApriInAggiunta(file, &errore);
        ASSERT_GE(fd, 0) << errore.toStdString();
        ASSERT_EQ(::write(fd, riga, std::strlen(riga)), static_cast<ssize_t>(std::strlen(riga)));
        ::close(fd);
    }
    EXPECT_EQ(Leggi(file), QByteArray("uno\r\ndue\r\n"));
    QFile f;
    ASSERT_TRUE(FileConsegna::ApriInAggiunta(f, file));
    f.write("tre\r\n");
    f.close();
    EXPECT_EQ(Leggi(file), QByteArray("uno\r\ndue\r\ntre\r\n"));

    const QString tubo = dir.filePath(QStringLiteral("tubo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(tubo).constData(), 0600), 0);
    QString errore;
    EXPECT_LT(FileConsegna::ApriInAggiunta(tubo, &errore), 0);
    EXPECT_EQ(errore, QStringLiteral("il nome non è di un file"));
    EXPECT_LT(FileConsegna::ApriInAggiunta(dir.path()), 0);
}

TEST(FileConsegna, CopiaInNuovoConIPermessiENienteSeFallisce)
{
    QTemporaryDir dir;
    const QString da = dir.filePath(QStringLiteral("db")), a = dir.filePath(QStringLiteral("db.copia"));
    QByteArray grande(300000, 'x');
    grande[123456] = 'y';
    ASSERT_TRUE(FileConsegna::ScriviIntero(da, grande));
    ASSERT_TRUE(QFile::setPermissions(da, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    ASSERT_TRUE(FileConsegna::CopiaInNuovo(da, a));
    EXPECT_EQ(Leggi(a), grande);
    EXPECT_EQ(QFile::permissions(a), QFile::permissions(da));
    // Already there: refused, kept.
    EXPECT_FALSE(FileConsegna::CopiaInNuovo(da, a));
    EXPECT_EQ(Leggi(a), grande);
    QString errore;
    EXPECT_FALSE(FileConsegna::CopiaInNuovo(dir.filePath(QStringLiteral("manca")), dir.filePath(QStringLiteral("b")),
                                            &errore));
    EXPECT_FALSE(errore.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("b"))));
}

// A look at a file's name in a folder that cannot be used: a look that fails says nothing of a
// file there (it is neither free nor held), and a look at the folder says why in Italian.
TEST(FileConsegna, UnaCartellaCheNonSiPuoUsareNonTieneFile)
{
    using P = FileConsegna::Presenza;
    struct Caso {
        const char *nome;
        // Makes the case in the test's folder; the register's folder to look at.
        std::function<QString(const QString &base)> prepara;
        bool permessiVeri;  // the folder's modes hold as for an ordinary user
        P presenza;         // of the file's name in the folder
        int numeroFile;
        QString motivo;     // of the folder ("%1": the test's folder), empty when usable
        int numeroCartella;
    };
    const auto cartella = [](const QString &base) {
        QDir().mkpath(base + QStringLiteral("/reg1"));
        return base + QStringLiteral("/reg1");
    };
    const auto file = [](const QString &nome, const QByteArray &byte) {
        QFile f(nome);
        return f.open(QIODevice::WriteOnly) && f.write(byte) == byte.size();
    };
    const auto collega = [](const QString &verso, const QString &nome) {
        return ::symlink(QFile::encodeName(verso).constData(), QFile::encodeName(nome).constData()) == 0;
    };
    const QString lungo(300, u'x');
    const std::vector<Caso> casi = {
        {"cartella, nessun file", cartella, false, P::Libero, ENOENT, {}, 0},
        {"cartella con un file rimasto",
         [&](const QString &b) {
             const QString c = cartella(b);
             file(c + QStringLiteral("/CASSA1.sco"), "vecchio\r\n");
             return c;
         },
         false, P::Occupato, 0, {}, 0},
        {"cartella mancante", [](const QString &b) { return b + QStringLiteral("/reg1"); }, false, P::Libero, ENOENT,
         QStringLiteral("non esiste"), ENOENT},
        {"un file al posto della cartella",
         [&](const QString &b) {
             file(b + QStringLiteral("/reg1"), "non una cartella");
             return b + QStringLiteral("/reg1");
         },
         false, P::Ignoto, ENOTDIR, QStringLiteral("è un file, non una cartella"), ENOTDIR},
        {"un file più su nel percorso",
         [&](const QString &b) {
             file(b + QStringLiteral("/registratore"), "non una cartella");
             return b + QStringLiteral("/registratore/reg1");
         },
         false, P::Ignoto, ENOTDIR, QStringLiteral("nel suo percorso %1/registratore è un file, non una cartella"),
         ENOTDIR},
        {"nome troppo lungo", [&](const QString &b) { return b + u'/' + lungo + QStringLiteral("/reg1"); }, false,
         P::Ignoto, ENAMETOOLONG, QStringLiteral("il nome è troppo lungo"), ENAMETOOLONG},
        {"collegamento che non porta a nulla",
         [&](const QString &b) {
             collega(b + QStringLiteral("/altrove"), b + QStringLiteral("/reg1"));
             return b + QStringLiteral("/reg1");
         },
         false, P::Libero, ENOENT, QStringLiteral("è un collegamento a %1/altrove, che non esiste"), ENOENT},
        {"collegamento a un file",
         [&](const QString &b) {
             file(b + QStringLiteral("/un.file"), "x");
             collega(b + QStringLiteral("/un.file"), b + QStringLiteral("/reg1"));
             return b + QStringLiteral("/reg1");
         },
         false, P::Ignoto, ENOTDIR, QStringLiteral("è un file, non una cartella"), ENOTDIR},
        {"collegamenti in tondo",
         [&](const QString &b) {
             collega(b + QStringLiteral("/reg1"), b + QStringLiteral("/reg1b"));
             collega(b + QStringLiteral("/reg1b"), b + QStringLiteral("/reg1"));
             return b + QStringLiteral("/reg1");
         },
         false, P::Ignoto, ELOOP, QStringLiteral("il percorso ha collegamenti che rimandano l'uno all'altro"), ELOOP},
        {"cartella in cui non si può guardare",
         [&](const QString &b) {
             const QString c = cartella(b);
             file(c + QStringLiteral("/CASSA1.sco"), "vecchio\r\n");
             QFile::setPermissions(c, {});
             return c;
         },
         true, P::Ignoto, EACCES, {}, 0},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString reg = c.prepara(dir.path());
        std::optional<PermessiFileVeri> permessi;
        if (c.permessiVeri) {
            permessi.emplace();
            ASSERT_TRUE(permessi->Attivi());
        }
        int numero = -1;
        EXPECT_EQ(FileConsegna::Guarda(reg + QStringLiteral("/CASSA1.sco"), &numero), c.presenza);
        EXPECT_EQ(numero, c.numeroFile);
        EXPECT_EQ(FileConsegna::Libero(reg + QStringLiteral("/CASSA1.sco")), c.presenza == P::Libero);
        numero = -1;
        EXPECT_EQ(FileConsegna::CartellaNonUsabile(reg, &numero),
                  c.motivo.contains(QStringLiteral("%1")) ? c.motivo.arg(dir.path()) : c.motivo);
        EXPECT_EQ(numero, c.numeroCartella);
        permessi.reset();
        QFile::setPermissions(reg, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

// Writing into a folder that refuses it, or a write cut short: no file is left, and errno says
// why (the reason in Italian words, never the system's text).
TEST(FileConsegna, UnaScritturaFallitaDiceIlPerche)
{
    struct Caso {
        const char *nome;
        QFileDevice::Permissions permessi; // of the folder, held as for an ordinary user
        rlim_t limite;                     // bytes a file may hold, 0 no limit
        int numero;
    };
    const Caso casi[] = {
        {"cartella di sola lettura", QFileDevice::ReadOwner | QFileDevice::ExeOwner, 0, EACCES},
        {"scrittura interrotta", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner, 16, EFBIG},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        QTemporaryDir dir;
        ASSERT_TRUE(QFile::setPermissions(dir.path(), c.permessi));
        const QString nome = dir.filePath(QStringLiteral("CASSA1.sco"));
        QString errore;
        QString temporaneo;
        int numero = 0;
        {
            PermessiFileVeri permessi;
            ASSERT_TRUE(permessi.Attivi());
            struct rlimit prima {};
            ::getrlimit(RLIMIT_FSIZE, &prima);
            const auto segnale = std::signal(SIGXFSZ, SIG_IGN);
            if (c.limite) {
                struct rlimit corto = prima;
                corto.rlim_cur = c.limite;
                ::setrlimit(RLIMIT_FSIZE, &corto);
            }
            errno = 0;
            temporaneo = FileConsegna::ScriviTemporaneo(nome, QByteArray("00\tArticolo\t1\t890\r\n").repeated(4), &errore);
            numero = errno;
            ::setrlimit(RLIMIT_FSIZE, &prima);
            std::signal(SIGXFSZ, segnale);
        }
        EXPECT_TRUE(temporaneo.isEmpty());
        EXPECT_EQ(numero, c.numero);
        EXPECT_EQ(errore, ErroriFile::Motivo(c.numero));
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty());
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

} // namespace

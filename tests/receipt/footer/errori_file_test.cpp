// A folder that cannot take a file is told one way, whoever writes there: the register's folder
// and the articles-to-order lists' folder, each made unusable in the same way, give the same
// number, the same reason and the same remedy on their own terms; the register's remedy is one
// a shop can follow (a corrected setting counts once the program is opened again).
#include "DbRegistratore.h"
#include "FileCorti.h"
#include "input/FileDaOrdi.h"
#include "platform/consegna/ErroriFile.h"
#include "platform/errori/ErroreRT.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <functional>
#include <optional>
#include <unistd.h>

namespace {

// What a failure said: its number, the reason on its first line, the remedy on its second.
struct Detto {
    long numero = 0;
    QString riga;
    QString motivo;
    QString consiglio;
};

Detto Dividi(const ErroreRT &e)
{
    Detto d;
    d.numero = e.Numero();
    d.riga = e.Descrizione().section(QStringLiteral("\r\n"), 0, 0);
    d.consiglio = e.Descrizione().section(QStringLiteral("\r\n"), 1);
    const qsizetype due = d.riga.indexOf(QStringLiteral(": "), d.riga.indexOf(QStringLiteral(" non si può ")));
    d.motivo = due < 0 ? QString() : d.riga.mid(due + 2);
    return d;
}

class ErroriFileUtenti : public DbRegistratore {
protected:
    void SetUp() override
    {
        DbRegistratore::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Vendulino();
    }

    // The register's command file written into the folder; what its failure said.
    std::optional<Detto> Registratore()
    {
        Cr::DatiVendulino d = Dati();
        Pagamento(d, Cr::PagCartaCredito, "", "", "");
        try {
            Cr::EspVendulino(d, datoFiscale);
        } catch (const ErroreRT &e) {
            return Dividi(e);
        }
        return std::nullopt;
    }

    // An entry appended to a supplier's list in the folder; what its failure said.
    static std::optional<Detto> Lista(const QString &cartella)
    {
        try {
            FileDaOrdi::Accoda(FileDaOrdi::Percorso(cartella, QStringLiteral("Lombardi.txt")),
                               FileDaOrdi::Voce(QStringLiteral("VITE10"), QStringLiteral("Vite da 10")), {});
        } catch (const ErroreRT &e) {
            return Dividi(e);
        }
        return std::nullopt;
    }
};

TEST_P(ErroriFileUtenti, LaStessaCartellaGuastaSiDiceAlloStessoModo)
{
    const QString base = Temp(QStringLiteral("liste"));
    const QString lungo = Temp(QString(300, u'x'));
    const QFileDevice::Permissions tutti = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    struct Caso {
        const char *nome;
        int numero;                                 // the system's number of the failure
        std::function<bool(const QString &)> guasta; // makes the folder unusable so
        bool permessiVeri;                          // modes hold as for an ordinary user
        bool corti;                                 // files are cut short
        const char *motivo;
        const char *consiglioRegistratore;
    };
    const auto collegamenti = [](const QString &c) {
        return QDir(c).removeRecursively() && QFile::link(c + QStringLiteral("b"), c) &&
               QFile::link(c, c + QStringLiteral("b"));
    };
    const std::vector<Caso> casi = {
        {"no folder", ENOENT, [](const QString &c) { return QDir(c).removeRecursively(); }, false, false, "non esiste",
         "Creare la cartella e ripetere l'emissione; se il nome è sbagliato, correggere DirInvia della sezione "
         "[RegCassa], poi chiudere e riaprire il programma e rifare lo vendulino"},
        {"a file in place of the folder", ENOTDIR,
         [](const QString &c) {
             QFile f(c);
             return QDir(c).removeRecursively() && f.open(QIODevice::WriteOnly) && f.write("x") == 1;
         },
         false, false, "è un file, non una cartella",
         "Mettere una cartella al posto del file e ripetere l'emissione; se il nome è sbagliato, correggere DirInvia "
         "della sezione [RegCassa], poi chiudere e riaprire il programma e rifare lo vendulino"},
        {"links that lead to each other", ELOOP, collegamenti, false, false,
         "il percorso ha collegamenti che rimandano l'uno all'altro",
         "Mettere la cartella o il file veri al posto del collegamento e ripetere l'emissione; se il nome è sbagliato, "
         "correggere DirInvia della sezione [RegCassa], poi chiudere e riaprire il programma e rifare lo vendulino"},
        {"a name too long", ENAMETOOLONG, [](const QString &) { return true; }, false, false, "il nome è troppo lungo",
         "Correggere DirInvia della sezione [RegCassa] con un nome più corto, poi chiudere e riaprire il programma e "
         "rifare lo vendulino"},
        {"a folder not to be written", EACCES,
         [](const QString &c) { return QFile::setPermissions(c, QFileDevice::ReadOwner | QFileDevice::ExeOwner); }, true,
         false, "mancano i permessi necessari",
         "Consentire al programma di scrivere nella cartella e ripetere l'emissione"},
        {"a write cut short", EFBIG, [](const QString &) { return true; }, false, true,
         "il file supera la dimensione consentita",
         "Controllare il disco (o la rete) su cui si trova la cartella e ripetere l'emissione"},
    };
    const QString invia = gsDirInvia;
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        const bool troppoLungo = c.numero == ENAMETOOLONG;
        if (troppoLungo)
            gsDirInvia = lungo;
        const QString liste = troppoLungo ? lungo + QStringLiteral("/liste") : base;
        ASSERT_TRUE(troppoLungo || QDir().mkpath(liste));
        ASSERT_TRUE(c.guasta(Cartella()));
        ASSERT_TRUE(c.guasta(liste));
        std::optional<Detto> registratore, lista;
        {
            const FileGuasti guasti(c.permessiVeri, c.corti);
            ASSERT_TRUE(guasti.Attivi());
            registratore = Registratore();
            lista = Lista(liste);
        }
        ASSERT_TRUE(registratore && lista);
        // One number and one reason, whoever wrote.
        EXPECT_EQ(registratore->numero, ErroriFile::Numero(c.numero));
        EXPECT_EQ(lista->numero, ErroriFile::Numero(c.numero));
        EXPECT_EQ(registratore->motivo, QString::fromUtf8(c.motivo)) << registratore->riga.toStdString();
        EXPECT_EQ(lista->motivo, QString::fromUtf8(c.motivo)) << lista->riga.toStdString();
        // One remedy, each on its own terms.
        EXPECT_EQ(registratore->consiglio, ErroriFile::Consiglio(c.numero, Cr::Luogo(Dati())));
        EXPECT_EQ(lista->consiglio, ErroriFile::Consiglio(c.numero, FileDaOrdi::Luogo()));
        // The register's remedy as the shop reads it: a setting corrected counts once the program
        // is opened again.
        EXPECT_EQ(registratore->consiglio, QString::fromUtf8(c.consiglioRegistratore));
        // The place is named whole.
        const QString cartellaRegistratore = Cartella();
        EXPECT_TRUE(registratore->riga.contains(c.corti ? FileTab() : cartellaRegistratore)) << registratore->riga.toStdString();

        gsDirInvia = invia;
        for (const QString &cartella : {Cartella(), liste}) {
            QFile::setPermissions(cartella, tutti);
            QFile::remove(cartella);
            QFile::remove(cartella + QStringLiteral("b"));
            QDir(cartella).removeRecursively();
        }
        ASSERT_TRUE(QDir().mkpath(Cartella()));
    }
}

INSTANTIATE_TEST_SUITE_P(Motori, ErroriFileUtenti, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace

#include "startup/ControlliAvvio.h"

#include "common/Globali.h"
#include "common/MsgBox.h"
#include "common/Schema.h"
#include "common/utilprg.h"
#include "platform/dati/GestDb.h"
#include "platform/dati/TestoConnessione.h"
#include "platform/errori/CodiciErrore.h"
#include "platform/errori/ErroreRT.h"
#include "platform/menu/MenuClient.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QMessageBox>
#include <optional>

namespace ControlliAvvio {

namespace {

void rifiuta(const QString &testo) { MsgBox::Ok(testo, QMessageBox::Critical); }

// An upgrade that once left out its engine's own indexes (the search windows' among them): they
// are made now. A failure (another till holding a table) costs only speed: said on the error
// output, tried again at the next start.
void completaIndici(QSqlDatabase &db)
{
    try {
        if (Schema::Completa(db, Schema::Archivio::Ditta) > 0)
            goDbase->SvuotaDescrizioni(gsNomeDb);
    } catch (const ErroreRT &e) {
        qWarning("Indici del database non completati: %s", qUtf8Printable(utilprg::MascheraPassword(e.Descrizione())));
    }
}

} // namespace

QString ComandoAggiornamento(const QString &nomeDb, const QString &connetti)
{
    if (utilprg::EDbOdbc(nomeDb)) {
        if (nomeDb.startsWith(QStringLiteral("ODBC;"), Qt::CaseInsensitive) ||
            nomeDb.endsWith(QStringLiteral(".dsn"), Qt::CaseInsensitive))
            return QStringLiteral("vendulini-dbtool prepara sul database del server, ditta");
        QString c = utilprg::MascheraPassword(connetti.trimmed());
        if (!c.isEmpty() && !c.endsWith(u';'))
            c += u';';
        return QStringLiteral("vendulini-dbtool prepara --pg \"%1dbname=%2\" ditta").arg(c, nomeDb);
    }
    // A file: the demo tool brings the databases of its folder up to date and adds only what
    // is missing.
    return QStringLiteral("vendulini-dbtool demo %1").arg(QFileInfo(nomeDb).absolutePath());
}

QString ComandoAggiornamento(const QString &nomeDb, const QString &connetti, const QString &proprietario)
{
    // A name a shell would read otherwise stands as a word to replace.
    static const QRegularExpression semplice(QStringLiteral("^[A-Za-z0-9_.@-]+$"));
    const QString utente = semplice.match(proprietario).hasMatch() ? proprietario : QStringLiteral("PROPRIETARIO");
    if (nomeDb.startsWith(QStringLiteral("ODBC;"), Qt::CaseInsensitive) ||
        nomeDb.endsWith(QStringLiteral(".dsn"), Qt::CaseInsensitive))
        return QStringLiteral("vendulini-dbtool prepara --pg \"host=…;user=%1;dbname=…\" ditta (il server e il database "
                              "della fonte ODBC)")
            .arg(utente);
    // The server and the till's own keys, but neither its user nor its password: the owner's
    // are typed by the owner (or read from its ~/.pgpass).
    QStringList parti;
    for (const auto &[chiave, valore] : TestoConnessione::Coppie(connetti)) {
        static const QStringList proprie = {QStringLiteral("user"), QStringLiteral("uid"), QStringLiteral("password"),
                                            QStringLiteral("pwd"), QStringLiteral("dbname"), QStringLiteral("database")};
        // A value a shell would read inside double quotes otherwise is left for the owner to add.
        static const QRegularExpression senzaShell(QStringLiteral("^[^\"$`\\\\;]*$"));
        if (!proprie.contains(chiave) && senzaShell.match(valore).hasMatch())
            parti << chiave + u'=' + valore;
    }
    parti << QStringLiteral("user=") + utente << QStringLiteral("dbname=") + nomeDb;
    return QStringLiteral("vendulini-dbtool prepara --pg \"%1\" ditta").arg(parti.join(u';'));
}

bool SchemaDitta()
{
    if (!goDbase || gsNomeDb.isEmpty())
        return true;
    const int programma = Schema::Versione(Schema::Archivio::Ditta);
    int database = 0;
    std::optional<ErroreRT> errore;
    QString proprietario;
    try {
        QSqlDatabase db = goDbase->Connessione(gsNomeDb);
        database = Schema::Versione(db, Schema::Archivio::Ditta);
        // No version table: not a database this program's tools made; it is left as it is.
        if (database == 0)
            return true;
        if (database == programma) {
            completaIndici(db);
            return true;
        }
        if (database < programma) {
            try {
                Schema::Applica(db, Schema::Archivio::Ditta);
                // The tables as the connection described them before are no longer so.
                goDbase->SvuotaDescrizioni(gsNomeDb);
                // The upgrade adds only its own versions' statements: what an earlier one left
                // out is made at this same start.
                completaIndici(db);
                return true;
            } catch (const ErroreRT &e) {
                goDbase->SvuotaDescrizioni(gsNomeDb);
                errore = e;
                // Another till starting at the same moment may have done it meanwhile.
                if (Schema::Versione(db, Schema::Archivio::Ditta) == programma) {
                    completaIndici(db);
                    return true;
                }
                if (Schema::SenzaDiritti(e))
                    proprietario = Schema::Proprietario(db);
            }
        }
    } catch (const ErroreRT &e) {
        if (!errore)
            errore = e;
    }
    const QString nome = utilprg::MascheraPassword(gsNomeFileDb);
    if (database > programma) {
        rifiuta(QStringLiteral("Il database %1 ha lo schema alla versione %2, più recente di questo programma (%3)\n"
                               "Usare il programma che lo ha aggiornato")
                    .arg(nome)
                    .arg(database)
                    .arg(programma));
        return false;
    }
    // The engine's words are for support, on the error output; the box says what to do.
    if (errore)
        qWarning("Aggiornamento dello schema del database non riuscito: %s",
                 qUtf8Printable(utilprg::MascheraPassword(errore->Descrizione())));
    const QString versioni = database > 0 ? QStringLiteral("Il database %1 ha lo schema alla versione %2, il programma "
                                                           "richiede la %3")
                                                .arg(nome)
                                                .arg(database)
                                                .arg(programma)
                                          : QStringLiteral("Non è stato possibile leggere la versione dello schema del "
                                                           "database %1")
                                                .arg(nome);
    if (errore && Schema::SenzaDiritti(*errore)) {
        rifiuta(versioni + QStringLiteral(": l'utente con cui questa cassa accede al server non ha il permesso di "
                                          "aggiornarlo\nL'aggiornamento va fatto dal proprietario del database%1 con: "
                                          "%2\nPoi riavviare Vendulini")
                               .arg(proprietario.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(proprietario),
                                    ComandoAggiornamento(gsNomeFileDb, gsConnectDb, proprietario)));
        return false;
    }
    if (errore && errore->Numero() == CodiciErrore::RecordBloccato) {
        rifiuta(versioni + QStringLiteral(": non è stato possibile aggiornarlo perché %1 è in uso da un altro "
                                          "programma\nAttendere che l'altro programma abbia finito (o chiuderlo) e "
                                          "riavviare Vendulini")
                               .arg(goDbase->Motore(gsNomeDb) == TipoDb::SQLite ? QStringLiteral("il file del database")
                                                                                : QStringLiteral("il database")));
        return false;
    }
    rifiuta(versioni + QStringLiteral(": aggiornamento non riuscito (il motivo è scritto nell'output degli errori del "
                                      "programma)\nAggiornarlo con: %1")
                           .arg(ComandoAggiornamento(gsNomeFileDb, gsConnectDb)));
    return false;
}

bool Utente()
{
    if (!goMenuClient || !goMenuClient->Utente().trimmed().isEmpty())
        return true;
    rifiuta(QStringLiteral("Utente non indicato dal menu: senza utente le righe non si possono salvare\n"
                           "Indicarlo nel menu e rieseguire"));
    return false;
}

QString MotivoTerminale(const QString &terminale)
{
    QString nome = terminale;
    nome.remove(QRegularExpression(QStringLiteral("\\s")));
    if (nome.isEmpty())
        return QStringLiteral("non indicato");
    if (terminale.size() > 64)
        return QStringLiteral("più lungo di 64 caratteri");
    for (const QChar c : terminale)
        if (c.category() == QChar::Other_Control || c == u'/' || c == u'\\' || c == u':')
            return QStringLiteral("con caratteri non ammessi in un nome di file (/ \\ : o di controllo)");
    if (nome.startsWith(u'.'))
        return QStringLiteral("che inizia con un punto");
    return QString();
}

bool Terminale()
{
    if (!goMenuClient)
        return true;
    const QString motivo = MotivoTerminale(goMenuClient->Terminale());
    if (motivo.isEmpty())
        return true;
    rifiuta(QStringLiteral("Nome del terminale %1 (Terminale della sezione [Menu] di menu.ini): le emissioni in corso "
                           "e il file del registratore di ogni cassa sono tenuti sotto il suo nome\n"
                           "Indicare un nome proprio di questa cassa (lettere e cifre) e rieseguire")
                .arg(motivo));
    return false;
}

bool CartellaRegistratore()
{
    if (!gsDirInvia.trimmed().isEmpty())
        return true;
    rifiuta(QStringLiteral("La cartella dei file del registratore (DirInvia della sezione [RegCassa] di %1) è vuota\n"
                           "Indicarla e rieseguire")
                .arg(gsFileIni2.isEmpty() ? gsFileIni : gsFileIni + QStringLiteral(" o ") + gsFileIni2));
    return false;
}

bool Esegui() { return Utente() && Terminale() && CartellaRegistratore() && SchemaDitta(); }

} // namespace ControlliAvvio

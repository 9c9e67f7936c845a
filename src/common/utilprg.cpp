#include "common/utilprg.h"

#include "common/Globali.h"
#include "common/MsgBox.h"
#include "common/Windll.h"
#include "platform/errori/CodiciErrore.h"
#include "platform/errori/ErroreRT.h"
#include "platform/testo/FunzGen.h"
#include "platform/dati/GestDb.h"
#include "platform/menu/MenuClient.h"
#include "platform/menu/SegretiMenu.h"
#include "platform/testo/PercorsiIni.h"
#include "platform/finestre/SempreInVista.h"
#include "platform/finestre/Twips.h"
#include "startup/QorendaUtil.h"
#include "common/frmConn.h"
#include "startup/mainVendulini.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QInputDialog>
#include <QMessageBox>
#include <QRect>
#include <QRegularExpression>
#include <QWidget>
#include <vector>

namespace utilprg {

namespace {

QString valoreIni(const QString &file, const QString &sezione, const QString &chiave, int *lunghezza = nullptr)
{
    QString v;
    const int n = FunzGen::LeggiIni(sezione, chiave, QString(), v, file);
    if (lunghezza)
        *lunghezza = n;
    return v;
}

bool esiste(const QString &percorso) { return !percorso.isEmpty() && FunzGen::EsisteFile(percorso) != 0; }

// The second ini: asks for a choice when the main ini offers some, else the default one.
// Empty optional when the main ini names none (the caller reports it).
std::optional<QString> sceltaSecondoIni()
{
    const int n = FunzGen::AIntero(valoreIni(gsFileIni, QStringLiteral("Parametri Generali"), QStringLiteral("NumIni")));
    int scelta = 0;
    if (n >= 1) {
        QString prompt = QStringLiteral("Numero di ini scelto") + QStringLiteral("\n(da 0 a ") + QString::number(n) +
                         QStringLiteral(")");
        for (int i = 1; i <= n; ++i)
            prompt += QStringLiteral("\n") + QString::number(i) + QStringLiteral(" -> ") +
                      valoreIni(gsFileIni, QStringLiteral("Lista File Ini"), QStringLiteral("OrdIniDBase") + QString::number(i));
        QInputDialog box;
        box.setWindowTitle(QStringLiteral("Scelta dell'INI"));
        box.setLabelText(prompt);
        box.setTextValue(QStringLiteral("0"));
        const QString risposta = box.exec() == QDialog::Accepted ? box.textValue() : QString();
        scelta = FunzGen::AIntero(risposta);
        if (scelta >= 1) {
            int lunghezza = 0;
            const QString v = valoreIni(gsFileIni, QStringLiteral("Lista File Ini"),
                                        QStringLiteral("OrdIniDBase") + QString::number(scelta), &lunghezza);
            if (lunghezza > 0)
                return PercorsiIni::DaIni(v, gsFileIni);
            scelta = 0;
        }
    }
    int lunghezza = 0;
    const QString v = valoreIni(gsFileIni, QStringLiteral("Parametri Generali"), QStringLiteral("OrdIniDBase"), &lunghezza);
    if (lunghezza == 0)
        return std::nullopt;
    return PercorsiIni::DaIni(v, gsFileIni);
}

} // namespace

QString FileInstallazione()
{
    const QString env = qEnvironmentVariable("VENDULINI_INSTALL_INI");
    return env.isEmpty() ? QStringLiteral("/etc/vendulini/QorWinInst.ini") : env;
}

bool PercorsoAssoluto(const QString &percorso) { return PercorsiIni::Assoluto(percorso); }

QString PercorsoIniCoppia(const QString &sezione, const QString &chiave, const QString &drive)
{
    QString valore;
    FunzGen::LeggiIniCoppia(sezione, chiave, QString(), valore, gsFileIni, gsFileIni2);
    if (valore.isEmpty() || PercorsoAssoluto(valore))
        return valore;
    if (!drive.isEmpty())
        valore = FunzGen::UnisciPercorso(valore, drive);
    // Still relative: it belongs to the folder of the file that holds it.
    QString nelPrincipale;
    const bool principale = FunzGen::LeggiIni(sezione, chiave, QString(), nelPrincipale, gsFileIni) > 0;
    return PercorsiIni::DaIni(valore, principale || gsFileIni2.isEmpty() ? gsFileIni : gsFileIni2);
}

QString MascheraPassword(const QString &testo)
{
    // A braced value ("{ab;cd}", "}}" for a brace inside) may hold ";": it is masked whole.
    static const QRegularExpression re(QStringLiteral("\\b(PWD|PASSWORD)(\\s*=\\s*)(\\{(?:[^}]|\\}\\})*\\}?|[^;]*)"),
                                       QRegularExpression::CaseInsensitiveOption);
    QString r = testo;
    r.replace(re, QStringLiteral("\\1\\2****"));
    return r;
}

bool EDbOdbc(const QString &nome)
{
    return nome.left(5).toUpper() == QLatin1String("ODBC;") || nome.right(4).toLower() == QLatin1String(".dsn") ||
           !nome.contains(QLatin1Char('.'));
}

QStringList ArgomentiRiga()
{
    QStringList a = QCoreApplication::arguments();
    if (!a.isEmpty())
        a.removeFirst();
    return a;
}

QString SwitchRiga(const QStringList &argomenti, const QString &lettera)
{
    const QString sw = QStringLiteral("/") + lettera;
    for (qsizetype i = 0; i < argomenti.size(); ++i)
        if (argomenti.at(i).compare(sw, Qt::CaseInsensitive) == 0)
            return i + 1 < argomenti.size() ? argomenti.at(i + 1) : QString();
    return FunzGen::ParRiga(argomenti.join(QLatin1Char(' ')), lettera);
}

QString CercaIniPrincipale(const QString &nomeIni, const QString &fileInstallazione, const QStringList &argomenti,
                           const QString &cartellaProgramma)
{
    const QString daRiga = SwitchRiga(argomenti, QStringLiteral("I")).trimmed();
    if (esiste(daRiga))
        return daRiga;
    const QString installazione = valoreIni(fileInstallazione, QStringLiteral("Setup"), QStringLiteral("IniPrincipale"));
    if (!installazione.isEmpty() && esiste(installazione))
        return installazione;
    const QString candidati[] = {
        QDir(FunzGen::CartellaWindows()).filePath(nomeIni),
        QDir(QDir(cartellaProgramma).filePath(QStringLiteral("main"))).filePath(nomeIni),
        QDir::current().filePath(nomeIni),
        QDir(cartellaProgramma).filePath(nomeIni),
    };
    for (const QString &c : candidati)
        if (esiste(c))
            return c;
    return QString();
}

int ApriDbPrincipale(const QString &nomeIni, GestDb *&db, QString &chiave, const QString &fileInstallazione)
{
    try {
        gsPwdDbQore = goMenuClient->LeggiSegreto(QStringLiteral("PwdDbQore"));
    } catch (const ErroreRT &e) {
        // The menu's password file refused (others can read it): its own words say what to do.
        if (e.Numero() != SegretiMenu::ErrFile)
            throw;
        MsgBox::Mostra(QMessageBox::Critical, QString(), e.Descrizione(), QMessageBox::Ok);
        mainVendulini::AzzeraDopoErrore();
        return -1;
    }
    gsSepFmt = FunzGen::SepDecimali();

    if (gsFileIni.isEmpty()) {
        gsFileIni = CercaIniPrincipale(nomeIni, fileInstallazione, ArgomentiRiga(), QCoreApplication::applicationDirPath());
        if (gsFileIni.isEmpty()) {
            MsgBox::Mostra(QMessageBox::Critical, QString(), QStringLiteral("File ini non trovato\nSistemare e rieseguire"),
                      QMessageBox::Ok);
            mainVendulini::AzzeraDopoErrore();
            return -1;
        }
    }

    for (;;) {
        const std::optional<QString> secondo = sceltaSecondoIni();
        if (!secondo) {
            MsgBox::Mostra(QMessageBox::Critical, QString(),
                      QStringLiteral("File di inizializzazione non trovato\no con informazioni non corrette.\n"
                                     "Correggere e rieseguire il programma."),
                      QMessageBox::Ok);
            mainVendulini::AzzeraDopoErrore();
            return -1;
        }
        gsFileIni2 = *secondo;

        const QString visParam = valoreIni(gsFileIni, QStringLiteral("Parametri Generali"), QStringLiteral("VisParam"));
        if (visParam.compare(QStringLiteral("TUTTO"), Qt::CaseInsensitive) == 0 ||
            visParam.compare(QStringLiteral("DB1"), Qt::CaseInsensitive) == 0) {
            // The connection data as read, with any password in them masked.
            const QString testo = QStringLiteral("Parametri letti:\nFile dei parametri: ") + gsFileIni2 +
                                  QStringLiteral("\nDatabase: ") + MascheraPassword(gsNomeFileDb) +
                                  QStringLiteral("\nTipo Connessione: ") + MascheraPassword(gsConnectDb) +
                                  QStringLiteral("\n");
            const int r = MsgBox::Mostra(QMessageBox::Question, QString(), testo,
                                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            if (r == QMessageBox::Cancel) {
                mainVendulini::AzzeraDopoErrore();
                return -1;
            }
            if (r == QMessageBox::No)
                continue;
        }
        break;
    }

    for (;;) {
        try {
            if (!db) {
                db = new GestDb();
                goDbase = db;
            }
            frmConn *splash = frmConn::Carica();
            splash->MostraConTitolo(QStringLiteral("Connessione primaria al database"));
            chiave = QorendaUtil::ApriDbConLogin(db, gsNomeFileDb, gsPwdDbQore, gsConnectDb);
            break;
        } catch (const ErroreRT &e) {
            if (RitentaAperturaDb(e, gsNomeFileDb))
                continue;
            return -1;
        }
    }

    gsAccMenuPwd = goMenuClient->LeggiSegreto(QStringLiteral("AccMenuPwd"));
    return 0;
}

bool RitentaAperturaDb(const ErroreRT &e, const QString &file)
{
    if (e.Numero() == CodiciErrore::DatabaseNonRiconosciuto) {
        const int r = MsgBox::Mostra(QMessageBox::Question, QString(),
                                QStringLiteral("Errore nell'apertura del database ") + MascheraPassword(file) +
                                    QStringLiteral("\nVuoi tentare di recuperarlo"),
                                QMessageBox::Ok | QMessageBox::Cancel);
        if (r == QMessageBox::Ok && FunzGen::RiparaDb(file) == 0)
            return true;
        mainVendulini::AzzeraDopoErrore();
        return false;
    }
    MsgBox::Mostra(QMessageBox::Critical, QString(),
              QStringLiteral("Errore ") + QString::number(e.Numero()) +
                  QStringLiteral(" nell'apertura del database.\nCorreggere e riprovare. (") +
                  MascheraPassword(e.Descrizione()) + QStringLiteral(") "),
              QMessageBox::Ok);
    mainVendulini::AzzeraDopoErrore();
    return false;
}

QString ApriDbDao(const QString &nome, const QString &utente, const QString &password, const QString &connetti)
{
    if (!goDbase)
        goDbase = new GestDb();
    // A server or a DSN takes the SQL user and password; a file or a full connect text carries
    // its own. The password only goes to the open.
    const bool server = !nome.startsWith(QStringLiteral("ODBC;"), Qt::CaseInsensitive) &&
                        (nome.endsWith(QStringLiteral(".dsn"), Qt::CaseInsensitive) || !nome.contains(QLatin1Char('.')));
    if (server && !FunzGen::Vuoto(utente)) {
        goDbase->ScriviOpzione(QStringLiteral("DbSqlPubUID"), 12, utente);
        goDbase->ScriviOpzione(QStringLiteral("DbSqlPubPWD"), 12, password);
    }
    return goDbase->ApriDatabase(nome, 0, false, false, server ? connetti : QString());
}

void ChiudiDbDao()
{
    if (goDbase && !goDbDao.isEmpty())
        goDbase->ChiudiDatabase(goDbDao);
    goDbDao.clear();
}

namespace {
std::vector<std::function<void()>> &alRilascio()
{
    static std::vector<std::function<void()>> v;
    return v;
}
} // namespace

void AlRilascioDatabase(std::function<void()> dimentica) { alRilascio().push_back(std::move(dimentica)); }

void RilasciaDatabase()
{
    for (const auto &dimentica : alRilascio())
        dimentica();
    delete goDbase;
    goDbase = nullptr;
    gsNomeDb.clear();
    gsNomeDbMenu.clear();
}

// ---- Transactions ----------------------------------------------------------------------

namespace {

enum class Passo { Inizia, Conferma, Annulla };

void Transazione(Passo passo, const QVariant &livello, bool flag, GestDb *db, bool usaPredefinito, const QString &chiave)
{
    GestDb *d = usaPredefinito ? goDbase : db;
    const QString k = FunzGen::Vuoto(chiave, FunzGen::TvTesto) ? gsNomeDb : chiave;
    const QVariant liv = livello.isValid() ? livello : QVariant(0);
    switch (passo) {
    case Passo::Inizia:
        FunzGen::IniziaTrans(liv, flag, d, k);
        break;
    case Passo::Conferma:
        FunzGen::ConfermaTrans(liv, flag, d, k);
        break;
    case Passo::Annulla:
        FunzGen::AnnullaTrans(liv, flag, d, k);
        break;
    }
    if (!d)
        return;
    // From here a failure changes nothing for the caller: the transaction goes on at the
    // server's current isolation level.
    bool server = true;
    try {
        server = d->LeggiOpzione(k + QStringLiteral(":DbTipoSql"), 12).toBool();
    } catch (...) {
    }
    if (!server)
        return;
    try {
        d->EseguiSql(k,
                     passo == Passo::Inizia ? QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED")
                                            : QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ COMMITTED"),
                     64);
    } catch (...) {
    }
}

} // namespace

void IniziaTransazione(const QVariant &livello, bool flag, GestDb *db, bool usaPredefinito, const QString &chiave)
{
    Transazione(Passo::Inizia, livello, flag, db, usaPredefinito, chiave);
}

void ConfermaTransazione(const QVariant &livello, bool flag, GestDb *db, bool usaPredefinito, const QString &chiave)
{
    Transazione(Passo::Conferma, livello, flag, db, usaPredefinito, chiave);
}

void AnnullaTransazione(const QVariant &livello, bool flag, GestDb *db, bool usaPredefinito, const QString &chiave)
{
    Transazione(Passo::Annulla, livello, flag, db, usaPredefinito, chiave);
}

// ---------------------------------------------------------------------------------------
// Window size and place. Sizes are the window's outer (frame) size, as the system measures them.

namespace {

// The frame last measured round a window: what a window not framed yet will get.
QSize gBordoMisurato(0, 0);

QSize Bordo(const QWidget *w) { return w->frameGeometry().size() - w->geometry().size(); }

// The frame a window will have round it: its own once the window manager has framed it; before
// that (a window not shown yet) that of a window of its kind already framed, else the frame last
// measured. A size saved as the outer size and applied as the inside size would make the window
// grow by its frame at every opening.
QSize BordoPrevisto(const QWidget *finestra)
{
    // A window never shown has no frame yet: Qt may then give it a size below zero.
    const QSize proprio = Bordo(finestra);
    if (proprio.width() >= 0 && proprio.height() >= 0 && (!proprio.isNull() || finestra->isVisible()))
        return proprio;
    for (const QWidget *w : QApplication::topLevelWidgets())
        if (w != finestra && w->isVisible() && w->windowType() == finestra->windowType() && !Bordo(w).isNull())
            return Bordo(w);
    return gBordoMisurato;
}

} // namespace

void LeggiDimForm(const QWidget *finestra, long &plLarghezza, long &plAltezza, long &plSinistra, long &plAlto)
{
    plSinistra = 0;
    plAlto = 0;
    if (finestra->isVisible() && !Bordo(finestra).isNull())
        gBordoMisurato = Bordo(finestra);
    if (finestra->isMaximized()) {
        plLarghezza = -2;
        plAltezza = -2;
        return;
    }
    const QRect cornice = finestra->frameGeometry();
    const long larghezza = Twips::daPixel(cornice.width());
    const long altezza = Twips::daPixel(cornice.height());
    if (larghezza != Windll::LarghezzaSchermo()) {
        plLarghezza = larghezza;
        plSinistra = Twips::daPixel(cornice.x());
    } else {
        plLarghezza = -1;
    }
    if (altezza != Windll::AltezzaSchermo()) {
        plAltezza = altezza;
        plAlto = Twips::daPixel(cornice.y());
    } else {
        plAltezza = -1;
    }
}

void ImpostaDimForm(QWidget *finestra, long plLarghezza, long plAltezza, long plSinistra, long plAlto)
{
    if (!finestra)
        return;
    if (plLarghezza == -2 || plAltezza == -2) {
        finestra->showMaximized();
        return;
    }
    // A size that does not fit the screen's available area, or that is no size at all, is not
    // the window's: it keeps its own. Whatever is applied, the window ends inside the area.
    const QRect area = SempreInVista::AreaUtile(finestra);
    const auto propria = [](long misura, int disponibile) {
        return misura < -1 || (misura > 0 && Twips::aPixel(misura) > disponibile) ? 0 : misura;
    };
    plLarghezza = propria(plLarghezza, area.width());
    plAltezza = propria(plAltezza, area.height());
    // The frame's own thickness, so that the outer size is the one asked for.
    const QSize bordo = BordoPrevisto(finestra);
    QPoint posizione = finestra->frameGeometry().topLeft();
    QSize dimensione = finestra->geometry().size() + bordo;
    // Only a place given is applied: a window with none is placed where windows open (over the
    // window it came from, or where the last of its kind was).
    bool sposta = false;
    if (plLarghezza == -1) {
        posizione.setX(0);
        dimensione.setWidth(Twips::aPixel(Windll::LarghezzaSchermo()));
        sposta = true;
    } else {
        if (plLarghezza != 0)
            dimensione.setWidth(Twips::aPixel(plLarghezza));
        if (plSinistra != 0) {
            posizione.setX(Twips::aPixel(plSinistra));
            sposta = true;
        }
    }
    if (plAltezza == -1) {
        posizione.setY(0);
        dimensione.setHeight(Twips::aPixel(Windll::AltezzaSchermo()));
        sposta = true;
    } else {
        if (plAltezza != 0)
            dimensione.setHeight(Twips::aPixel(plAltezza));
        if (plAlto != 0) {
            posizione.setY(Twips::aPixel(plAlto));
            sposta = true;
        }
    }
    if (dimensione - bordo != finestra->size())
        finestra->resize(dimensione - bordo);
    if (sposta)
        finestra->move(posizione);
    SempreInVista::Rientra(finestra);
}

} // namespace utilprg

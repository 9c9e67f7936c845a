#include "receipt/footer/GiornaleEmissione.h"

#include "common/Globali.h"
#include "common/frmMsgCom.h"
#include "platform/dati/GestDb.h"
#include "platform/menu/MenuClient.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QVariant>

namespace GiornaleEmissione {

namespace {

const QString CrLf = QStringLiteral("\r\n");

void Scrivi(GestDb &db, const QString &chiave, const QString &utente, const QString &terminale, const QString &stato,
            const QString &nomeFile)
{
    Cancella(db, chiave, utente, terminale);
    db.Interroga(chiave,
                 QStringLiteral("INSERT INTO VenduliniGiornale (Utente, Terminale, Stato, NomeFile, AnnoMov, "
                                "NumRegMov, Ora) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {utente, terminale, stato, nomeFile, 0, 0, QDateTime::currentDateTime()});
}

long Conta(GestDb &db, const QString &chiave, const QString &sql, const QVariantList &valori)
{
    QSqlQuery q = db.Interroga(chiave, sql, valori);
    return q.next() ? q.value(0).toLongLong() : 0;
}

} // namespace

QString MsgNonRegistrato()
{
    return QStringLiteral("Lo vendulino è stato inviato al registratore ma non è stato registrato nei totali") + CrLf +
           QStringLiteral("Occorre sistemarlo manualmente");
}

QString MsgMagazzino()
{
    return QStringLiteral("Lo vendulino è stato aggiornato ma non è stato creato correttamente il movimento di "
                          "magazzino") +
           CrLf + QStringLiteral("Occorre sistemarlo manualmente");
}

void InConsegna(GestDb &db, const QString &chiave, const QString &utente, const QString &terminale,
                const QString &nomeTemporaneo)
{
    Scrivi(db, chiave, utente, terminale, QStringLiteral("R"), nomeTemporaneo);
}

void Totali(GestDb &db, const QString &chiave, const QString &utente, const QString &terminale)
{
    Scrivi(db, chiave, utente, terminale, QStringLiteral("T"), QString());
}

void Movimento(GestDb &db, const QString &chiave, const QString &utente, const QString &terminale, short anno,
               long numReg)
{
    db.Interroga(chiave,
                 QStringLiteral("UPDATE VenduliniGiornale SET AnnoMov = ?, NumRegMov = ? WHERE Utente = ? AND "
                                "Terminale = ?"),
                 {int(anno), qlonglong(numReg), utente, terminale});
}

void Cancella(GestDb &db, const QString &chiave, const QString &utente, const QString &terminale)
{
    db.Interroga(chiave, QStringLiteral("DELETE FROM VenduliniGiornale WHERE Utente = ? AND Terminale = ?"),
                 {utente, terminale});
}

Riga Leggi(GestDb &db, const QString &chiave, const QString &utente, const QString &terminale)
{
    QSqlQuery q = db.Interroga(chiave,
                               QStringLiteral("SELECT Stato, NomeFile, AnnoMov, NumRegMov FROM VenduliniGiornale "
                                              "WHERE Utente = ? AND Terminale = ?"),
                               {utente, terminale});
    Riga r;
    if (!q.next())
        return r;
    r.presente = true;
    r.stato = q.value(0).toString().trimmed().toUpper();
    r.nomeFile = q.value(1).toString();
    r.annoMov = static_cast<short>(q.value(2).toInt());
    r.numRegMov = static_cast<long>(q.value(3).toLongLong());
    return r;
}

QString Verifica(GestDb &db, const QString &chiave, const QString &utente, const QString &terminale)
{
    const Riga r = Leggi(db, chiave, utente, terminale);
    if (!r.presente)
        return QString();
    QString messaggio;
    if (r.stato == QLatin1String("R")) {
        // Still under its temporary name: it never reached the register, and nothing else
        // was done.
        if (!r.nomeFile.isEmpty() && QFileInfo::exists(r.nomeFile))
            QFile::remove(r.nomeFile);
        else
            messaggio = MsgNonRegistrato();
    } else {
        bool finito = false;
        if (r.numRegMov > 0) {
            const QVariantList chiaveMov{int(r.annoMov), qlonglong(r.numRegMov)};
            finito = Conta(db, chiave,
                           QStringLiteral("SELECT COUNT(*) FROM LockGest WHERE Tipo = 'M' AND Anno = ? AND NumReg = ?"),
                           chiaveMov) == 0 &&
                     // Lines of articles not in the catalogue are never posted and stay staged.
                     Conta(db, chiave,
                           QStringLiteral("SELECT COUNT(*) FROM MovMagDettApp INNER JOIN Articoli ON "
                                          "MovMagDettApp.Articolo = Articoli.Articolo "
                                          "WHERE MovMagDettApp.Anno = ? AND MovMagDettApp.NumReg = ?"),
                           chiaveMov) == 0;
        }
        if (!finito)
            messaggio = MsgMagazzino();
    }
    Cancella(db, chiave, utente, terminale);
    return messaggio;
}

void ControlloAvvio()
{
    if (!goDbase || !goMenuClient)
        return;
    const QString messaggio = Verifica(*goDbase, gsNomeDb, goMenuClient->Utente(), goMenuClient->Terminale());
    if (!messaggio.isEmpty())
        frmMsgCom::msgCom(messaggio, QStringLiteral("&Ok"), QVariant(), QVariant(), QVariant(), 80, gbSuonaMsg, 600,
                          QVariant(), 1);
}

} // namespace GiornaleEmissione

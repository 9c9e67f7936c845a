#include "receipt/footer/GiornaleEmissione.h"

#include "common/AvvisoAttesa.h"
#include "common/Globali.h"
#include "common/frmMsgCom.h"
#include "platform/consegna/FileConsegna.h"
#include "platform/errori/CodiciErrore.h"
#include "platform/errori/ErroreRT.h"
#include "platform/testo/FunzGen.h"
#include "platform/dati/GestDb.h"
#include "platform/menu/MenuClient.h"
#include "receipt/footer/TotaliVendulino.h"
#include "startup/ControlliAvvio.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QVariant>
#include <tuple>

namespace GiornaleEmissione {

namespace {

const QString CrLf = QStringLiteral("\r\n");

// A statement of the trace, prepared once per connection and bound: the rows it touched.
int Esegui(GestDb &db, const QString &chiave, const QString &sql, const QVariantList &valori)
{
    QSqlQuery *q = db.EseguiLegata(chiave, sql, valori);
    const int n = q->numRowsAffected();
    q->finish();
    return n;
}

void LasciaRighe(GestDb &db, const QString &chiave, const QString &utente, const QString &terminale);

// The receipt's date as the trace keeps it.
QVariant Data(const Vendulino &v)
{
    const QDate data = FunzGen::AData(v.piede.osDataRif);
    return data.isValid() ? QVariant(QDateTime(data, QTime(0, 0))) : QVariant(QMetaType(QMetaType::QDateTime));
}

// The row of the trace written afresh (what was there before goes with its lines); inside the
// caller's transaction.
void Scrivi(GestDb &db, const QString &chiave, const QString &utente, const QString &terminale, const QString &stato,
            const QString &nomeFile, const Vendulino &v)
{
    LasciaRighe(db, chiave, utente, terminale);
    Esegui(db, chiave, QStringLiteral("DELETE FROM VenduliniGiornale WHERE Utente = ? AND Terminale = ?"),
           {utente, terminale});
    const MagazVendulino::DatiPiede &p = v.piede;
    Esegui(db, chiave,
           QStringLiteral("INSERT INTO VenduliniGiornale (Utente, Terminale, Stato, NomeFile, AnnoMov, NumRegMov, "
                          "Ora, DataVendulino, Cassa, Totale, Intest, MagCausale, Magazzino, Listino, Moneta, "
                          "Cambio, MonOper, PrzIvato, NumDecMon, NumDecMonGes, FormaPag, ContoCliente, "
                          "TotaleLordo, Abbuono, Anticipo, FattDett) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
                          "?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
           {utente, terminale, stato, nomeFile, 0, 0, QDateTime::currentDateTime(),
            Data(v), v.cassa, FunzGen::ANumero(v.totale), p.osIntest, p.osCauMag, p.osMagazzino, p.osListino, p.osMoneta,
            p.osCambio, p.osMonOper, p.osPrzIvato, p.oiNumDecMon, p.oiNumDecMonGes,
            v.formaPag >= 0 ? QVariant(v.formaPag) : QVariant(QMetaType(QMetaType::Int)), v.contoCliente, v.lordo,
            v.abbuono, v.anticipo, v.fattDett ? QStringLiteral("S") : QStringLiteral("N")});
}

long Conta(GestDb &db, const QString &chiave, const QString &sql, const QVariantList &valori)
{
    QSqlQuery q = db.Interroga(chiave, sql, valori);
    return q.next() ? q.value(0).toLongLong() : 0;
}

// The work tables are named by the settings: only plain names reach a statement.
QString TabellaLavoro(const QString &nome)
{
    static const QRegularExpression identificatore(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identificatore.match(nome).hasMatch())
        throw ErroreRT(3125, QStringLiteral("'%1' non è un nome valido.").arg(nome), QStringLiteral("GiornaleEmissione"));
    return nome;
}

// What the staging reads of a line and of a level row: the columns it copies and those its
// values are computed from.
const QString ColonneDett = QStringLiteral(
    "RigLiv, RigDet, TipoRiga, Articolo, Descrizione, Qta, UM, FatCon, ValUnitarioScont, ValTotale, Iva, PercIva, "
    "ScontoTot, GruppoVen, MastroVen, ContoVen, Omaggio");
const QString ColonneLiv =
    QStringLiteral("RigLiv, Livello1, Livello2, Qta, UM, FatCon, ValUnitarioScont, ValTotale, PercIva, FlagStato");

void LasciaRighe(GestDb &db, const QString &chiave, const QString &utente, const QString &terminale)
{
    for (const QString &t : {RigheTenuteLiv, RigheTenuteDett})
        Esegui(db, chiave, QStringLiteral("DELETE FROM ") + t + QStringLiteral(" WHERE Utente = ? AND Terminale = ?"),
               {utente, terminale});
}

// The user's work lines and level rows kept for the workstation's issue; with lasciaPrima, those
// kept before go first (a caller that has just removed them says so).
void TieniRighe(GestDb &db, const QString &chiave, const QString &utente, const QString &terminale,
                bool lasciaPrima = true)
{
    if (lasciaPrima)
        LasciaRighe(db, chiave, utente, terminale);
    const QString term = FunzGen::LetteraleSql(terminale, FunzGen::TvTesto);
    for (const auto &[tenuta, lavoro, colonne] : {std::tuple{RigheTenuteDett, TabellaLavoro(gsTabDett), ColonneDett},
                                                  std::tuple{RigheTenuteLiv, TabellaLavoro(gsTabLiv), ColonneLiv}})
        Esegui(db, chiave,
               QStringLiteral("INSERT INTO ") + tenuta + QStringLiteral(" (Utente, Terminale, ") + colonne +
                   QStringLiteral(") SELECT Utente, ") + term + QStringLiteral(", ") + colonne +
                   QStringLiteral(" FROM ") + lavoro + QStringLiteral(" WHERE Utente = ?"),
               {utente});
}

// Runs fai as one transaction of db (nested in one already open): all of it or nothing.
template <typename F>
void InTransazione(GestDb &db, const QString &chiave, F fai)
{
    db.IniziaTransazione(chiave);
    try {
        fai();
        db.ConfermaTransazione(chiave);
    } catch (...) {
        try {
            db.AnnullaTransazione(chiave);
        } catch (...) {
        }
        throw;
    }
}

// A message to the cashier, its lines in order: the fact first, the advice last; a line left
// empty (a receipt not named) is left out.
QString Messaggio(std::initializer_list<QString> righe)
{
    QStringList presenti;
    for (const QString &r : righe)
        if (!r.isEmpty())
            presenti << r;
    return presenti.join(CrLf);
}

const QString FattoNonRegistrato =
    QStringLiteral("Lo vendulino è stato inviato al registratore ma non è stato registrato nei totali");
const QString FattoMagazzino =
    QStringLiteral("Lo vendulino è stato aggiornato ma non è stato creato correttamente il movimento di magazzino");
const QString DaSistemare = QStringLiteral("Occorre sistemarlo manualmente");

// The movement as the messages name it: by year and number once it was made.
QString QualeMovimento(short anno, long numReg, const QString &fatto, const QString &nonCreato)
{
    return numReg > 0 ? QStringLiteral("Movimento di magazzino %1/%2: ").arg(anno).arg(numReg) + fatto : nonCreato;
}

} // namespace

QString Nome(const Vendulino &v)
{
    QString nome = QStringLiteral("Vendulino del ") + v.piede.osDataRif;
    if (!v.cassa.trimmed().isEmpty())
        nome += QStringLiteral(", cassa ") + v.cassa.trimmed();
    if (!v.totale.trimmed().isEmpty())
        nome += QStringLiteral(", totale ") + v.totale.trimmed();
    return nome;
}

QString MsgNonRegistrato(const QString &nome) { return Messaggio({FattoNonRegistrato, nome, DaSistemare}); }

QString MsgMagazzino(const QString &nome) { return Messaggio({FattoMagazzino, nome, DaSistemare}); }

QString MsgMagazzinoInSospeso(short anno, long numReg, const QString &cosa)
{
    return Messaggio({FattoMagazzino, cosa,
                      QualeMovimento(anno, numReg, QStringLiteral("righe in attesa di registrazione"),
                                     QStringLiteral("Movimento di magazzino non creato")),
                      QStringLiteral("Viene completato o segnalato alla prossima emissione o al prossimo avvio del "
                                     "programma")});
}

QString MsgPrecedenteInSospeso(const QString &nome, short anno, long numReg, const QString &cosa)
{
    return Messaggio({FattoMagazzino, nome, cosa,
                      QualeMovimento(anno, numReg, QStringLiteral("righe in attesa di registrazione"),
                                     QStringLiteral("Movimento di magazzino non creato")),
                      QStringLiteral("Questo vendulino non è stato emesso: premere di nuovo F10 quando l'altro "
                                     "programma ha finito")});
}

QString MsgDaRegistrare(const QString &nome)
{
    return Messaggio({FattoNonRegistrato, nome,
                      QStringLiteral("Premere F10 per registrarlo nei totali: il registratore non lo riceve di nuovo")});
}

QString MsgRegistratoDopoErrore()
{
    return Messaggio({QStringLiteral("La conferma dei totali non ha avuto risposta, ma lo vendulino risulta registrato "
                                     "nei totali"),
                      QStringLiteral("L'emissione viene completata")});
}

QString MsgEsitoIgnoto()
{
    return Messaggio({QStringLiteral("Non è possibile sapere se lo vendulino è stato registrato nei totali: il "
                                     "database non risponde"),
                      QStringLiteral("Premere F10 quando il database è di nuovo raggiungibile: viene fatto solo quello "
                                     "che manca")});
}

QString MsgInUso() { return QStringLiteral("La traccia delle emissioni di questa cassa è in uso da un altro programma"); }

QString MsgMovimentoInAttesa(const QString &cosa, int secondi, bool registratoreHaVendulino)
{
    QStringList righe{cosa + QStringLiteral(": il movimento di magazzino dello vendulino non è stato creato (attesa di "
                                            "%1 secondi)")
                                 .arg(secondi),
                      QStringLiteral("Lo vendulino è registrato nei totali: non viene registrato di nuovo")};
    if (registratoreHaVendulino)
        righe << QStringLiteral("Il registratore ha già ricevuto lo vendulino: non lo riceve di nuovo");
    righe << QStringLiteral("Premere di nuovo F10 per creare il movimento quando l'altro programma ha finito");
    return Messaggio({righe.join(CrLf)});
}

QString MsgMovimentoDaFare()
{
    return Messaggio({QStringLiteral("Lo vendulino è registrato nei totali ma il movimento di magazzino non è stato "
                                     "creato"),
                      QStringLiteral("Premere F10 per crearlo: il registratore e i totali non lo ricevono di nuovo")});
}

bool TotaliRegistrati(const Riga &riga)
{
    return riga.presente && (riga.stato == QLatin1String("T") || riga.stato == QLatin1String("C"));
}

QString MsgDaCompletare(const QString &nome, short anno, long numReg, bool righeInAttesa)
{
    return Messaggio({QStringLiteral("Lo vendulino è stato aggiornato ma il movimento di magazzino non è stato "
                                     "completato"),
                      nome,
                      QualeMovimento(anno, numReg,
                                     righeInAttesa ? QStringLiteral("righe da registrare in magazzino")
                                                   : QStringLiteral("righe già registrate in magazzino; restano da "
                                                                    "aggiornare i costi di scarico e da chiudere il "
                                                                    "movimento"),
                                     QStringLiteral("Movimento di magazzino da creare dalle righe dello vendulino e da "
                                                    "registrare")),
                      QStringLiteral("Il movimento viene completato ora")});
}

namespace {
// A movement still to be made, its kept lines listed; seguito says what happens next.
QString MsgRigheInAttesa(const QString &nome, short anno, long numReg, const QString &righe, const QString &seguito)
{
    return Messaggio({FattoMagazzino, nome,
                      QualeMovimento(anno, numReg, QStringLiteral("righe in attesa di registrazione"),
                                     QStringLiteral("Movimento di magazzino non creato")),
                      righe, seguito, DaSistemare});
}
} // namespace

QString MsgDaSistemare(const QString &nome, short anno, long numReg, const QString &righe)
{
    return MsgRigheInAttesa(nome, anno, numReg, righe,
                            QStringLiteral("Viene ritentato a ogni avvio finché non è creato o sistemato a mano"));
}

QString MsgPrecedenteDaSistemare(const QString &nome, short anno, long numReg, const QString &righe)
{
    return MsgRigheInAttesa(nome, anno, numReg, righe,
                            QStringLiteral("Questo vendulino viene emesso quando quel movimento è creato o sistemato a mano"));
}

QString DomandaSistemato(const QString &nome, bool totali)
{
    if (totali)
        return Messaggio({QStringLiteral("Lo vendulino è già stato registrato a mano nei totali e in magazzino?"), nome,
                          QStringLiteral("Rispondere Si solo dopo averlo registrato a mano")});
    return Messaggio({QStringLiteral("Il movimento di magazzino è già stato inserito a mano?"), nome,
                      QStringLiteral("Rispondere Si solo dopo averlo inserito con il programma di magazzino")});
}

QString ConfermaEliminazione(bool righeTenute, bool totali)
{
    if (totali)
        return Messaggio({righeTenute ? QStringLiteral("Le righe conservate vengono eliminate e lo vendulino non viene "
                                                       "più registrato da questo programma")
                                      : QStringLiteral("Lo vendulino non viene più registrato né segnalato da questo "
                                                       "programma"),
                          QStringLiteral("Confermi che lo vendulino è stato registrato a mano?")});
    return Messaggio({righeTenute ? QStringLiteral("Le righe conservate vengono eliminate e il movimento non viene più "
                                                   "creato da questo programma")
                                  : QStringLiteral("Il movimento non viene più creato né segnalato da questo programma"),
                      QStringLiteral("Confermi che il movimento è stato inserito a mano?")});
}

QString MsgRegistratoAllAvvio(const QString &nome, bool conMovimento, bool formaIgnota)
{
    return Messaggio({QStringLiteral("Lo vendulino era stato inviato al registratore ma non registrato nei totali"), nome,
                      conMovimento ? QStringLiteral("È stato registrato ora nei totali e nel magazzino")
                                   : QStringLiteral("È stato registrato ora nei totali"),
                      formaIgnota ? QStringLiteral("La forma di pagamento non era stata conservata: è stato registrato "
                                                   "come pagato in contanti; se era un'altra, correggere i totali della "
                                                   "cassa")
                                  : QString()});
}

QString MsgConsegnaIgnota(const QString &nome, bool precedente)
{
    return Messaggio({QStringLiteral("Non è possibile sapere se lo vendulino è arrivato al registratore: la cartella "
                                     "del registratore non è raggiungibile"),
                      nome,
                      precedente ? QStringLiteral("Questo vendulino non è stato emesso: premere di nuovo F10 quando la "
                                                  "cartella è di nuovo raggiungibile")
                                 : QStringLiteral("Viene verificato al prossimo avvio del programma")});
}

QString MsgTotaliInSospeso(const QString &nome, const QString &cosa, bool precedente)
{
    return Messaggio({FattoNonRegistrato, nome, cosa,
                      precedente ? QStringLiteral("Questo vendulino non è stato emesso: premere di nuovo F10 quando "
                                                  "l'altro programma ha finito")
                                 : QStringLiteral("Viene registrato nei totali al prossimo avvio del programma")});
}

QString MsgTotaliDaSistemare(const QString &nome, const QString &righe, bool precedente)
{
    return Messaggio({FattoNonRegistrato, nome, righe,
                      precedente ? QStringLiteral("Questo vendulino viene emesso quando quello è registrato o sistemato "
                                                  "a mano")
                                 : QStringLiteral("Viene ritentato a ogni avvio finché non è registrato o sistemato a "
                                                  "mano"),
                      DaSistemare});
}

QString ComeEmesso(const QString &terminale)
{
    QString nome = terminale;
    nome.remove(QRegularExpression(QStringLiteral("\\s")));
    if (nome.isEmpty())
        return QStringLiteral("emesso senza nome del terminale");
    // Shown as it can be read: a control character as "?", a long name cut.
    nome.clear();
    for (const QChar c : terminale)
        nome += c.category() == QChar::Other_Control ? QChar(u'?') : c;
    if (nome.size() > 64)
        nome = nome.left(64) + QStringLiteral("…");
    return QStringLiteral("emesso con il nome del terminale \"%1\", non più ammesso").arg(nome);
}

QString MsgAltroTerminale(const QString &nome)
{
    return Messaggio({QStringLiteral("Lo vendulino è stato emesso con un nome del terminale non più ammesso e non è stato "
                                     "completato"),
                      nome,
                      QStringLiteral("Viene completato o segnalato a un prossimo avvio, quando questa cassa ha completato "
                                     "il proprio")});
}

QString MsgDatabaseNonRisponde() { return QStringLiteral("Il database non risponde"); }

void InConsegna(GestDb &db, const QString &chiave, const QString &utente, const QString &terminale,
                const QString &nomeTemporaneo, const Vendulino &vendulino)
{
    // The lines go with the trace from here on: once the register has the receipt, the next
    // start posts it from them even when the work rows went to another receipt.
    InTransazione(db, chiave, [&] {
        Scrivi(db, chiave, utente, terminale, QStringLiteral("R"), nomeTemporaneo, vendulino);
        TieniRighe(db, chiave, utente, terminale, false);
    });
}

void Totali(GestDb &db, const QString &chiave, const QString &utente, const QString &terminale,
            const Vendulino &v, bool conMovimento)
{
    const QString stato = conMovimento ? QStringLiteral("T") : QStringLiteral("C");
    // After the hand-off the trace and the lines are there already: one statement moves the
    // trace on, with the footer's values the totals were posted from.
    if (Esegui(db, chiave,
               QStringLiteral("UPDATE VenduliniGiornale SET Stato = ?, NomeFile = NULL, DataVendulino = ?, Totale = ?, "
                              "FormaPag = ?, ContoCliente = ?, TotaleLordo = ?, Abbuono = ?, Anticipo = ? WHERE "
                              "Utente = ? AND Terminale = ? AND Stato = 'R'"),
               {stato, Data(v), FunzGen::ANumero(v.totale),
                v.formaPag >= 0 ? QVariant(v.formaPag) : QVariant(QMetaType(QMetaType::Int)), v.contoCliente, v.lordo,
                v.abbuono, v.anticipo, utente, terminale}) == 1) {
        // Nothing follows the totals of a receipt from a retailer invoice: its lines go.
        if (!conMovimento)
            LasciaRighe(db, chiave, utente, terminale);
        return;
    }
    // No hand-off before (the register switched off): the trace is written here.
    Scrivi(db, chiave, utente, terminale, stato, QString(), v);
    // The movement is made from what was issued, even when it can only be made after the
    // cashier has gone on to the next receipt.
    if (conMovimento)
        TieniRighe(db, chiave, utente, terminale, false);
}

void Movimento(GestDb &db, const QString &chiave, const QString &utente, const QString &terminale, short anno,
               long numReg)
{
    Esegui(db, chiave,
           QStringLiteral("UPDATE VenduliniGiornale SET AnnoMov = ?, NumRegMov = ? WHERE Utente = ? AND Terminale = ?"),
           {int(anno), qlonglong(numReg), utente, terminale});
}

void Cancella(GestDb &db, const QString &chiave, const QString &utente, const QString &terminale)
{
    // The trace and its lines go together: a stop half-way leaves both. Inside a transaction
    // already open they go with it, whole or not at all.
    const auto cancella = [&] {
        LasciaRighe(db, chiave, utente, terminale);
        Esegui(db, chiave, QStringLiteral("DELETE FROM VenduliniGiornale WHERE Utente = ? AND Terminale = ?"),
               {utente, terminale});
    };
    if (db.LivelloTransazione(chiave) > 0)
        cancella();
    else
        InTransazione(db, chiave, cancella);
}

long RigheTenute(GestDb &db, const QString &chiave, const QString &utente, const QString &terminale)
{
    return Conta(db, chiave,
                 QStringLiteral("SELECT COUNT(*) FROM ") + RigheTenuteDett +
                     QStringLiteral(" WHERE Utente = ? AND Terminale = ?"),
                 {utente, terminale});
}

MagazVendulino::OrigineRighe Tenute(const QString &utente, const QString &terminale)
{
    return {RigheTenuteDett, RigheTenuteLiv, {{QStringLiteral("Utente"), utente}, {QStringLiteral("Terminale"), terminale}}};
}

Riga Leggi(GestDb &db, const QString &chiave, const QString &utente, const QString &terminale)
{
    QSqlQuery q = db.Interroga(chiave,
                               QStringLiteral("SELECT Stato, NomeFile, AnnoMov, NumRegMov, DataVendulino, Cassa, Totale, "
                                              "Intest, MagCausale, Magazzino, Listino, Moneta, Cambio, MonOper, "
                                              "PrzIvato, NumDecMon, NumDecMonGes, FormaPag, ContoCliente, "
                                              "TotaleLordo, Abbuono, Anticipo, FattDett FROM VenduliniGiornale "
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
    MagazVendulino::DatiPiede &p = r.vendulino.piede;
    const QDate data = FunzGen::AData(q.value(4));
    p.osDataRif = data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString();
    r.vendulino.cassa = q.value(5).toString();
    p.oiNumDecMon = q.value(15).isNull() ? 2 : q.value(15).toInt();
    p.oiNumDecMonGes = q.value(16).isNull() ? 2 : q.value(16).toInt();
    r.vendulino.totale = q.value(6).isNull() ? QString() : FunzGen::FormatoNumero(q.value(6), p.oiNumDecMon);
    p.osIntest = q.value(7).toString();
    p.osCauMag = q.value(8).toString();
    p.osMagazzino = q.value(9).toString();
    p.osListino = q.value(10).toString();
    p.osMoneta = q.value(11).toString();
    p.osCambio = q.value(12).toString();
    p.osMonOper = q.value(13).toString();
    p.osPrzIvato = q.value(14).toString();
    p.msUtente = utente;
    Vendulino &v = r.vendulino;
    v.formaPag = q.value(17).isNull() ? -1 : q.value(17).toInt();
    v.contoCliente = q.value(18).toString();
    v.lordo = q.value(19).toDouble();
    v.abbuono = q.value(20).toDouble();
    v.anticipo = q.value(21).toDouble();
    v.fattDett = q.value(22).toString().trimmed().compare(QLatin1String("S"), Qt::CaseInsensitive) == 0;
    return r;
}

namespace {

// The user's work rows are the traced receipt's: there are some, and they add up to its total
// (a trace written before the lines were kept with it names no more of them).
bool RigheDelVendulino(GestDb &db, const QString &chiave, const QString &utente, const Riga &r)
{
    if (r.vendulino.totale.trimmed().isEmpty())
        return false;
    QSqlQuery q = db.Interroga(chiave,
                               QStringLiteral("SELECT COUNT(*), SUM(ValTotale) FROM ") + TabellaLavoro(gsTabDett) +
                                   QStringLiteral(" WHERE Utente = ?"),
                               {utente});
    if (!q.next() || q.value(0).toLongLong() == 0)
        return false;
    const int dec = r.vendulino.piede.oiNumDecMon;
    const Decimale lordo = Decimale(FunzGen::ANumero(q.value(1))).Arrotondato(-dec);
    // The lines add up to the gross total, which a trace keeps since it keeps the payment.
    if (r.vendulino.formaPag >= 0)
        return lordo == Decimale(r.vendulino.lordo).Arrotondato(-dec);
    // An earlier trace only knew the net: the lines are its receipt's when their gross less an
    // allowance the footer takes (none on a net below zero, never more than the gross) is it.
    const Decimale netto = Decimale(FunzGen::ANumero(r.vendulino.totale)).Arrotondato(-dec);
    if (lordo == netto)
        return true;
    return !netto.Negativo() && netto < lordo;
}

// The kept lines as the cashier reads them: article, description, size and colour, quantity.
QString TestoRigheTenute(GestDb &db, const QString &chiave, const QString &utente, const QString &terminale)
{
    constexpr int mostrate = 10;
    QSqlQuery q = db.Interroga(
        chiave,
        QStringLiteral("SELECT d.Articolo, d.Descrizione, d.Qta, l.Livello1, l.Livello2, l.Qta FROM ") + RigheTenuteDett +
            QStringLiteral(" d LEFT JOIN ") + RigheTenuteLiv +
            QStringLiteral(" l ON l.Utente = d.Utente AND l.Terminale = d.Terminale AND l.RigLiv = d.RigLiv "
                           "WHERE d.Utente = ? AND d.Terminale = ? ORDER BY d.RigDet, d.RigLiv, l.Livello1, l.Livello2"),
        {utente, terminale});
    const QString nessuno = QStringLiteral("~ç~");
    QStringList righe;
    int tutte = 0;
    while (q.next()) {
        if (++tutte > mostrate)
            continue;
        QStringList parti{q.value(0).toString().trimmed(), q.value(1).toString().trimmed()};
        const bool livelli = !q.value(3).isNull();
        for (int i : {3, 4})
            if (livelli && q.value(i).toString().trimmed() != nessuno)
                parti << q.value(i).toString().trimmed();
        parti.removeAll(QString());
        righe << parti.join(u' ') + QStringLiteral(": ") + FunzGen::FormatoNumero(q.value(livelli ? 5 : 2), giNumDecQta);
    }
    if (tutte == 0)
        return QStringLiteral("Righe dello vendulino non conservate: sono nella sua copia del registratore o sullo "
                              "scontrino");
    QString testo = QStringLiteral("Righe conservate per il movimento: ") + righe.join(QStringLiteral("; "));
    if (tutte > mostrate)
        testo += QStringLiteral("; e altre %1").arg(tutte - mostrate);
    return testo;
}

enum class Esito { Completo, Tenuto, Perso, Fallito };

QString ParametroMenu(const char *nome)
{
    return goMenuClient ? goMenuClient->LeggiPar(QLatin1String(nome), QString()).toString() : QString();
}

// The day's totals of a receipt the register got, posted from the lines kept with its trace and
// the footer's values it kept, in one transaction with its trace's stage (after that, the
// movement is made as after a footer's totals); cosa says what kept them from it.
Esito RegistraTotali(GestDb &db, const QString &chiave, const QString &utente, const QString &terminale, const Riga &r,
                     QString &cosa, const std::function<void(const QString &)> &di)
{
    const Vendulino &v = r.vendulino;
    const MagazVendulino::DatiPiede &p = v.piede;
    TotaliVendulino::Dati d;
    d.dataRif = p.osDataRif;
    d.cassaLoc = v.cassa;
    d.moneta = p.osMoneta;
    d.fattDett = v.fattDett;
    d.numDecMon = p.oiNumDecMon;
    d.utente = utente;
    d.tabellaRighe = RigheTenuteDett;
    d.terminale = terminale;
    d.netto = FunzGen::ANumero(v.totale);
    if (v.formaPag >= 0) {
        d.formaPag = v.formaPag;
        d.contoCliente = v.contoCliente;
        d.totale = v.lordo;
        d.abbuono = v.abbuono;
        d.anticipo = v.anticipo;
    } else {
        // An earlier version kept only the net: the gross is the lines', the allowance what
        // lies between, and the receipt counts as paid in cash (said to the cashier).
        d.formaPag = TotaliVendulino::Contanti;
        QSqlQuery q = db.Interroga(chiave,
                                   QStringLiteral("SELECT SUM(ValTotale) FROM ") + RigheTenuteDett +
                                       QStringLiteral(" WHERE Utente = ? AND Terminale = ?"),
                                   {utente, terminale});
        d.totale = q.next() ? FunzGen::ANumero(FunzGen::FormatoNumero(FunzGen::ANumero(q.value(0)), p.oiNumDecMon)) : 0;
        d.abbuono = FunzGen::ANumero(FunzGen::FormatoNumero(d.totale - d.netto, p.oiNumDecMon));
    }
    d.codEuro = gsCodEuro;
    d.repFatturazione = ParametroMenu("RegCassa.RepFatturazione");
    d.gruppoMerVen = ParametroMenu("RegCassa.GruppoMerVen");
    d.mastroMerVen = ParametroMenu("RegCassa.MastroMerVen");
    d.contoMerVen = ParametroMenu("RegCassa.ContoMerVen");
    d.repartoMancante = [&di] { di(TotaliVendulino::MsgRepartoMancante()); };
    try {
        InTransazione(db, chiave, [&] {
            TotaliVendulino::Registra(db, chiave, d);
            // Nothing follows the totals of a receipt from a retailer invoice: its lines go.
            db.Interroga(chiave,
                         QStringLiteral("UPDATE VenduliniGiornale SET Stato = ? WHERE Utente = ? AND Terminale = ? AND "
                                        "Stato = 'R'"),
                         {v.fattDett ? QStringLiteral("C") : QStringLiteral("T"), utente, terminale});
            if (v.fattDett)
                LasciaRighe(db, chiave, utente, terminale);
        });
        return Esito::Completo;
    } catch (const ErroreRT &e) {
        if (e.Numero() == CodiciErrore::RecordBloccato && !e.ConflittoServer()) {
            if (e.Sorgente() != QLatin1String("TotaliVendulino")) // the totals' writer wrote its own
                GestDb::Annota(e, QString());
            const QString totali = AvvisoAttesa::InUso(db, chiave, TotaliVendulino::MsgInUso());
            cosa = db.Motore(chiave) == TipoDb::SQLite ? totali : AvvisoAttesa::Nomina(e.Descrizione(), totali);
            return Esito::Tenuto;
        }
        if (e.Numero() == CodiciErrore::ConnessioneFallita) {
            GestDb::Annota(e, QString());
            // A COMMIT whose answer was lost may have gone in: the trace's stage says so, and
            // then only the movement is left.
            try {
                if (TotaliRegistrati(Leggi(db, chiave, utente, terminale)))
                    return Esito::Completo;
            } catch (const std::exception &) {
            }
            cosa = MsgDatabaseNonRisponde();
            return Esito::Perso;
        }
        frmMsgCom::MsgErrfrm();
    } catch (const std::exception &) {
        frmMsgCom::MsgErrfrm();
    }
    return Esito::Fallito;
}

} // namespace

namespace {

// Verifica for the row of the workstation; origine, when not empty, says under which other name
// the issue kept it (it then names the receipt with it).
QStringList VerificaUna(GestDb &db, const QString &chiave, const QString &utente, const QString &terminale,
                        const std::function<void(const QString &)> &mostra, bool inCorso,
                        const std::function<bool(const QString &)> &sistemato, const QString &origine)
{
    QStringList detti;
    const auto di = [&](const QString &messaggio) {
        detti << messaggio;
        if (mostra)
            mostra(messaggio);
    };
    Riga r = Leggi(db, chiave, utente, terminale);
    if (!r.presente)
        return detti;
    const QString nome = origine.isEmpty() ? Nome(r.vendulino) : Nome(r.vendulino) + QStringLiteral(", ") + origine;
    if (r.stato == QLatin1String("R") && !r.nomeFile.isEmpty()) {
        switch (FileConsegna::Guarda(r.nomeFile)) {
        case FileConsegna::Presenza::Occupato:
            // Still under its temporary name: it never reached the register, and nothing else
            // was done. The trace goes first: while it cannot, the file stays to say so.
            Cancella(db, chiave, utente, terminale);
            QFile::remove(r.nomeFile);
            return detti;
        case FileConsegna::Presenza::Ignoto:
            // The register's folder cannot be looked at: whether the register got it is not
            // known yet, and nothing is decided.
            di(MsgConsegnaIgnota(nome, inCorso));
            return detti;
        case FileConsegna::Presenza::Libero:
            break;
        }
    }

    // The totals are posted: the receipt's stock movement is finished, or made and posted.
    // The user's work rows are this receipt's only when they add up to it (a later receipt's
    // are never read or deleted here, nor are those of the receipt being sold).
    const bool proprie = !inCorso && RigheDelVendulino(db, chiave, utente, r);
    // Posted: the trace and its lines go, and so do the receipt's work rows, together.
    const auto fine = [&] {
        InTransazione(db, chiave, [&] {
            if (proprie)
                for (const QString &t : {TabellaLavoro(gsTabLiv), TabellaLavoro(gsTabDett)})
                    db.Interroga(chiave, QStringLiteral("DELETE FROM ") + t + QStringLiteral(" WHERE Utente = ?"),
                                 {utente});
            Cancella(db, chiave, utente, terminale);
        });
        return detti;
    };
    // A failure that stays: said with what is kept, which stays until the movement is made or
    // the shop says it has put it right by hand.
    const auto daSistemare = [&](short anno, long numReg) {
        const QString righe = TestoRigheTenute(db, chiave, utente, terminale);
        di(inCorso ? MsgPrecedenteDaSistemare(nome, anno, numReg, righe) : MsgDaSistemare(nome, anno, numReg, righe));
        if (sistemato && sistemato(nome))
            Cancella(db, chiave, utente, terminale);
        return detti;
    };
    // The register got it and the totals did not: the customer holds the receipt, so it is
    // posted now as F10 would have posted it, from the lines kept with the trace (an earlier
    // version's trace kept none: the work rows when they are its receipt's). Without its lines
    // it waits for the shop's hand repair.
    bool registrati = false, formaIgnota = false;
    if (r.stato == QLatin1String("R")) {
        const auto aMano = [&] {
            di(MsgTotaliDaSistemare(nome, TestoRigheTenute(db, chiave, utente, terminale), inCorso));
            if (sistemato && sistemato(nome))
                Cancella(db, chiave, utente, terminale);
            return detti;
        };
        if (RigheTenute(db, chiave, utente, terminale) == 0) {
            if (!proprie)
                return aMano();
            InTransazione(db, chiave, [&] { TieniRighe(db, chiave, utente, terminale); });
        }
        QString cosa;
        switch (RegistraTotali(db, chiave, utente, terminale, r, cosa, di)) {
        case Esito::Completo:
            break;
        case Esito::Tenuto:
        case Esito::Perso:
            di(MsgTotaliInSospeso(nome, cosa, inCorso));
            return detti;
        case Esito::Fallito:
            return aMano();
        }
        registrati = true;
        formaIgnota = r.vendulino.formaPag < 0;
        r = Leggi(db, chiave, utente, terminale);
    }
    // Nothing follows the totals of a receipt from a retailer invoice.
    if (r.stato == QLatin1String("C")) {
        if (registrati)
            di(MsgRegistratoAllAvvio(nome, false, formaIgnota));
        return fine();
    }
    if (r.numRegMov > 0) {
        if (Conta(db, chiave,
                  QStringLiteral("SELECT COUNT(*) FROM LockGest WHERE Tipo = 'M' AND Anno = ? AND NumReg = ?"),
                  {int(r.annoMov), qlonglong(r.numRegMov)}) == 0 &&
            MagazVendulino::RigheInAttesa(db, chiave, r.annoMov, r.numRegMov) == 0)
            return fine();
    } else if (RigheTenute(db, chiave, utente, terminale) == 0) {
        // A trace written before the lines were kept with it: made from the work rows only when
        // they are its receipt's, kept with it first (a failure then keeps them as well).
        if (!proprie)
            return daSistemare(0, 0);
        InTransazione(db, chiave, [&] { TieniRighe(db, chiave, utente, terminale); });
    }

    // Posted just now: one box says it all once the movement is made.
    if (!registrati)
        di(MsgDaCompletare(nome, r.annoMov, r.numRegMov,
                           r.numRegMov <= 0 || MagazVendulino::RigheInAttesa(db, chiave, r.annoMov, r.numRegMov) > 0));
    MagazVendulino::Movimento mov;
    mov.miAnnoMov = r.annoMov;
    mov.mlNumRegMov = r.numRegMov;
    MagazVendulino::DatiPiede piede = r.vendulino.piede;
    piede.righe = Tenute(utente, terminale);
    QString cosa; // what another program held, or that the database did not answer
    const auto prova = [&] {
        bool tenuto = false;
        long posting = 0;
        try {
            if (MagazVendulino::Completa(
                    piede, mov, [&](short anno, long numReg) { Movimento(db, chiave, utente, terminale, anno, numReg); },
                    &tenuto, &posting))
                return Esito::Completo;
            if (tenuto) {
                cosa = AvvisoAttesa::UltimoInUso(db, chiave, AvvisoAttesa::MagazzinoInUso());
                return Esito::Tenuto;
            }
            if (posting == CodiciErrore::ConnessioneFallita) {
                cosa = MsgDatabaseNonRisponde();
                return Esito::Perso;
            }
            return Esito::Fallito;
        } catch (const ErroreRT &e) {
            // Held past the wait, or a lost connection: tried again later, as it is. Said in
            // the cashier's words, the server's text on the error output only.
            if (e.Numero() == CodiciErrore::RecordBloccato && !e.ConflittoServer()) {
                GestDb::Annota(e, QString());
                const QString magazzino = AvvisoAttesa::InUso(db, chiave, AvvisoAttesa::MagazzinoInUso());
                cosa = db.Motore(chiave) == TipoDb::SQLite ? magazzino : AvvisoAttesa::Nomina(e.Descrizione(), magazzino);
                return Esito::Tenuto;
            }
            if (e.Numero() == CodiciErrore::ConnessioneFallita) {
                GestDb::Annota(e, QString());
                cosa = MsgDatabaseNonRisponde();
                return Esito::Perso;
            }
            frmMsgCom::MsgErrfrm();
        } catch (const std::exception &) {
            frmMsgCom::MsgErrfrm();
        }
        return Esito::Fallito;
    };
    Esito esito = prova();
    if (esito == Esito::Perso && mov.mlNumRegMov <= 0) {
        // The staging's COMMIT may have gone in unanswered: the trace, written in the same
        // transaction, says so. Then only the posting is left: never staged twice.
        try {
            const Riga dopo = Leggi(db, chiave, utente, terminale);
            if (dopo.presente && dopo.numRegMov > 0) {
                mov.miAnnoMov = dopo.annoMov;
                mov.mlNumRegMov = dopo.numRegMov;
                esito = prova();
            }
        } catch (const std::exception &) {
        }
    }
    switch (esito) {
    case Esito::Completo:
        if (registrati)
            di(MsgRegistratoAllAvvio(nome, true, formaIgnota));
        return fine();
    case Esito::Tenuto:
    case Esito::Perso:
        // The next start (or issue) tries again; a later receipt is not issued over it.
        di(inCorso ? MsgPrecedenteInSospeso(nome, mov.miAnnoMov, mov.mlNumRegMov, cosa)
                   : MsgMagazzinoInSospeso(mov.miAnnoMov, mov.mlNumRegMov, cosa));
        return detti;
    case Esito::Fallito:
        break;
    }
    return daSistemare(mov.miAnnoMov, mov.mlNumRegMov);
}

} // namespace

QStringList NomiNonAmmessi(GestDb &db, const QString &chiave, const QString &utente)
{
    QStringList nomi;
    QSqlQuery q = db.Interroga(chiave, QStringLiteral("SELECT Terminale FROM VenduliniGiornale WHERE Utente = ? "
                                                      "ORDER BY Ora, Terminale"),
                               {utente});
    while (q.next()) {
        // An empty name is the empty text, never the missing value a statement reads as NULL.
        const QString nome = q.value(0).toString();
        if (!ControlliAvvio::MotivoTerminale(nome).isEmpty())
            nomi << (nome.isNull() ? QStringLiteral("") : nome);
    }
    return nomi;
}

bool Adotta(GestDb &db, const QString &chiave, const QString &utente, const QString &nome, const QString &terminale)
{
    const QString da = nome.isNull() ? QStringLiteral("") : nome;
    bool presa = false;
    // The trace first: a till that took it meanwhile has left no row under that name, and one
    // taking it now waits for this transaction and then finds none (the row is its lock).
    InTransazione(db, chiave, [&] {
        if (Leggi(db, chiave, utente, terminale).presente)
            return;
        if (db.Interroga(chiave, QStringLiteral("UPDATE VenduliniGiornale SET Terminale = ? WHERE Utente = ? AND "
                                                "Terminale = ?"),
                         {terminale, utente, da})
                .numRowsAffected() != 1)
            return;
        for (const QString &t : {RigheTenuteDett, RigheTenuteLiv})
            db.Interroga(chiave,
                         QStringLiteral("UPDATE ") + t + QStringLiteral(" SET Terminale = ? WHERE Utente = ? AND Terminale = ?"),
                         {terminale, utente, da});
        presa = true;
    });
    return presa;
}

QStringList Verifica(GestDb &db, const QString &chiave, const QString &utente, const QString &terminale,
                     const std::function<void(const QString &)> &mostra, bool inCorso,
                     const std::function<bool(const QString &)> &sistemato)
{
    QStringList detti = VerificaUna(db, chiave, utente, terminale, mostra, inCorso, sistemato, QString());
    // What this user's issues kept under a name no till can start under any more (an earlier
    // version took any) is this till's: finished one at a time in its place, as its own.
    for (const QString &da : NomiNonAmmessi(db, chiave, utente)) {
        if (Adotta(db, chiave, utente, da, terminale)) {
            detti += VerificaUna(db, chiave, utente, terminale, mostra, inCorso, sistemato, ComeEmesso(da));
            continue;
        }
        // This till's own is still to finish: the other waits for it, said at the start.
        const Riga r = Leggi(db, chiave, utente, da);
        if (!inCorso && r.presente) {
            const QString messaggio = MsgAltroTerminale(Nome(r.vendulino) + QStringLiteral(", ") + ComeEmesso(da));
            detti << messaggio;
            if (mostra)
                mostra(messaggio);
        }
    }
    return detti;
}

bool ConfermaSistemato(const QString &nome, bool righeTenute, bool totali)
{
    const auto chiedi = [](const QString &testo) {
        // "No" keeps what the movement is made from: Enter answers it.
        return frmMsgCom::msgCom(testo, QStringLiteral("&Si"), QStringLiteral("&No"), QVariant(), QVariant(), 80,
                                 gbSuonaMsg, 600, QVariant(), 2) == 1;
    };
    return chiedi(DomandaSistemato(nome, totali)) && chiedi(ConfermaEliminazione(righeTenute, totali));
}

std::function<bool(const QString &)> Sistemato(GestDb &db, const QString &chiave, const QString &utente,
                                              const QString &terminale)
{
    return [&db, chiave, utente, terminale](const QString &nome) {
        // A receipt the register got and the totals never did is put right whole.
        return ConfermaSistemato(nome, RigheTenute(db, chiave, utente, terminale) > 0,
                                 Leggi(db, chiave, utente, terminale).stato == QLatin1String("R"));
    };
}

void ControlloAvvio()
{
    if (!goDbase || !goMenuClient)
        return;
    const QString utente = goMenuClient->Utente(), terminale = goMenuClient->Terminale();
    Verifica(
        *goDbase, gsNomeDb, utente, terminale,
        [](const QString &messaggio) {
            frmMsgCom::msgCom(messaggio, QStringLiteral("&Ok"), QVariant(), QVariant(), QVariant(), 80, gbSuonaMsg, 600,
                              QVariant(), 1);
        },
        false, Sistemato(*goDbase, gsNomeDb, utente, terminale));
}

} // namespace GiornaleEmissione

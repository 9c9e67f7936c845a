#include "input/QorCodBar.h"

#include "common/Globali.h"
#include "common/QorendaUtil.h"
#include "common/frmMsgCom.h"
#include "input/BarCode.h"
#include "platform/errori/ErroreRT.h"
#include "platform/testo/FunzGen.h"
#include "platform/dati/GestDb.h"
#include "platform/dati/IstruzioniPreparate.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariantList>

namespace QorCodBar {

namespace {

const QString kNessunLivello = QStringLiteral("~\u00e7~");

// The first row of a read on the company database with its values bound (an empty record
// when there is none); a failure raises the engine's error.
QSqlRecord primaRiga(const QString &sql, const QVariantList &valori)
{
    if (!goDbase)
        throw ErroreRT(91, QStringLiteral("Variabile oggetto o variabile del blocco With non impostata"),
                       QStringLiteral("QorCodBar"));
    QSqlQuery *q = nullptr;
    if (!IstruzioniPreparate::Esegui(q, goDbase->Connessione(gsNomeDb), sql, valori)) {
        const QSqlError e = q->lastError();
        q->finish();
        throw GestDb::Errore(e, goDbase->Tipo(gsNomeDb), QStringLiteral("QorCodBar"));
    }
    QSqlRecord riga;
    if (q->next())
        riga = q->record();
    q->finish();
    return riga;
}

// Columns by their place in the select list, whatever names the engine gives them.
QString testo(const QSqlRecord &riga, int colonna) { return riga.value(colonna).toString(); }

bool tutteCifre(const QString &t)
{
    for (const QChar c : t)
        if (c.unicode() < u'0' || c.unicode() > u'9')
            return false;
    return true;
}

// LunCodBarre as a count: Null counts as 0, a value that is no number is a type error.
qlonglong lunghezzaCodice(const QVariant &v)
{
    if (v.isNull())
        return 0;
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    if (!ok)
        throw ErroreRT(13, QStringLiteral("Tipo non corrispondente: LunCodBarre \"%1\"").arg(v.toString()),
                       QStringLiteral("QorCodBar"));
    return n;
}

// The level of the group whose code starts psResto, the group's code length given (its
// LunCodBarre); as CercaLivDaBarCode after the group's read.
bool livelloDelGruppo(QString &psResto, const QString &psLivGruppo, const QVariant &pvLunghezza, QString &psLiv,
                      QString &psDescLiv);

} // namespace

QStringList CandidatiArticolo(int piLunArt, const QString &psCodBar)
{
    const QString parte = psCodBar.left(qMax(piLunArt, 0));
    QStringList candidati;
    const auto aggiungi = [&candidati](const QString &c) {
        if (FunzGen::Vuoto(c))
            return;
        for (const QString &gia : std::as_const(candidati))
            if (gia.compare(c, Qt::CaseInsensitive) == 0)
                return;
        candidati.append(c);
    };
    // EAN kinds: prefix and part of digits only, the check digit computed by the entry.
    const struct {
        const char *tipo;
        int cifre;
    } ean[] = {{"13", 12}, {"E8", 7}};
    for (const auto &e : ean) {
        QString codice = QorendaUtil::PrefissoLivCodBar(QLatin1String(e.tipo)) + parte;
        if (codice.size() == e.cifre && tutteCifre(codice))
            aggiungi(BarCode::CodBarre(QLatin1String(e.tipo), codice, true));
    }
    for (const char *tipo : {"12", "39"})
        aggiungi(QorendaUtil::PrefissoLivCodBar(QLatin1String(tipo)) + parte);
    return candidati;
}

bool CercaArtDaBarCode(int piLunArt, QString &psCodBar, QString &psDescrizione, QString &psLiv1,
                       QString &psDescLiv1, QString &psLiv2, QString &psDescLiv2)
{
    try {
        if (piLunArt < 1 || psCodBar.size() <= piLunArt)
            return false;
        // The article with its groups' code lengths in one read: a group that is missing reads
        // as a Null length, which matches nothing, as a Null length does.
        const QString sqlArticolo = QStringLiteral(
            "SELECT Articoli.Articolo, Articoli.Descrizione, Articoli.LivGruppo1, Articoli.LivGruppo2,"
            " Gruppo1.LunCodBarre, Gruppo2.LunCodBarre FROM Articoli"
            " LEFT JOIN LivGruppi Gruppo1 ON Gruppo1.LivGruppo = Articoli.LivGruppo1"
            " LEFT JOIN LivGruppi Gruppo2 ON Gruppo2.LivGruppo = Articoli.LivGruppo2"
            " WHERE Articoli.BarCode = ? AND Articoli.LivGruppo1 IS NOT NULL ORDER BY Articoli.Articolo LIMIT 1");
        for (const QString &candidato : CandidatiArticolo(piLunArt, psCodBar)) {
            const QSqlRecord articolo = primaRiga(sqlArticolo, {candidato});
            if (articolo.isEmpty())
                continue;
            QString resto = psCodBar.mid(piLunArt);
            if (!livelloDelGruppo(resto, testo(articolo, 2), articolo.value(4), psLiv1, psDescLiv1))
                continue;
            const QString gruppo2 = testo(articolo, 3);
            if (FunzGen::Vuoto(gruppo2)) {
                psLiv2 = kNessunLivello;
                psDescLiv2.clear();
            } else if (!livelloDelGruppo(resto, gruppo2, articolo.value(5), psLiv2, psDescLiv2)) {
                continue;
            }
            psCodBar = testo(articolo, 0);
            psDescrizione = testo(articolo, 1);
            return true;
        }
        return false;
    } catch (...) {
        frmMsgCom::MsgErrfrm();
        return false;
    }
}

bool CercaLivDaBarCode(QString &psResto, const QString &psLivGruppo, QString &psLiv, QString &psDescLiv)
{
    // A null text would be bound as Null, which equals no group: an empty group is the empty code.
    const QString codice = psLivGruppo.isNull() ? QStringLiteral("") : psLivGruppo;
    const QSqlRecord gruppo =
        primaRiga(QStringLiteral("SELECT LunCodBarre FROM LivGruppi WHERE LivGruppo = ?"), {codice});
    if (gruppo.isEmpty())
        return false;
    return livelloDelGruppo(psResto, codice, gruppo.value(0), psLiv, psDescLiv);
}

namespace {

bool livelloDelGruppo(QString &psResto, const QString &psLivGruppo, const QVariant &pvLunghezza, QString &psLiv,
                      QString &psDescLiv)
{
    const qlonglong n = lunghezzaCodice(pvLunghezza);
    // A code that ended before the level's characters are complete holds no level.
    if (n <= 0 || psResto.size() < n)
        return false;
    const QSqlRecord livello = primaRiga(
        QStringLiteral("SELECT Livelli.Livello, Livelli.Descrizione FROM Livelli INNER JOIN LivComp"
                       " ON Livelli.Livello = LivComp.Livello"
                       " WHERE LivComp.LivGruppo = ? AND Livelli.LivBarCode = ? ORDER BY Livelli.Livello LIMIT 1"),
        {psLivGruppo, psResto.left(n)});
    if (livello.isEmpty())
        return false;
    psResto = psResto.mid(n);
    psLiv = testo(livello, 0);
    psDescLiv = testo(livello, 1);
    return true;
}

} // namespace

} // namespace QorCodBar

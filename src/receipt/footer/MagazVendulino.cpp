#include "receipt/footer/MagazVendulino.h"

#include "common/ComLock.h"
#include "common/Globali.h"
#include "common/frmMsgCom.h"
#include "platform/ErroreRT.h"
#include "platform/FunzGen.h"
#include "platform/GestDb.h"
#include "platform/RecDat.h"
#include "pricing/QorendaUtil.h"
#include "stock/UtilMovim.h"

#include <QRegularExpression>

namespace MagazVendulino {

namespace {

const QString Sorgente = QStringLiteral("MagazVendulino");

// The work tables are named by the settings: only plain names reach a statement.
QString NomeTabella(const QString &nome)
{
    static const QRegularExpression identificatore(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!identificatore.match(nome).hasMatch())
        throw ErroreRT(3125, QStringLiteral("'%1' non è un nome valido.").arg(nome), Sorgente);
    return nome;
}

QString TabellaAppoggio(const QString &nome)
{
    for (const QString &t : {QStringLiteral("MovMagDettApp"), QStringLiteral("MovMagLivApp")})
        if (nome.compare(t, Qt::CaseInsensitive) == 0)
            return t;
    throw ErroreRT(3078, QStringLiteral("Tabella '%1' non prevista per le righe di movimento.").arg(nome), Sorgente);
}

// Deletes every row of the open staging recordset.
void SvuotaAppoggio(RecDat &rd, const QString &h)
{
    rd.Primo(h);
    while (!rd.Vuoto(h) && !rd.Fine(h)) {
        rd.Elimina(h);
        rd.Primo(h);
    }
}

// A row the staging table refused: the copy failed, and the footer reports it.
struct RigaRifiutata {};

} // namespace

Movimento::Movimento() = default;
Movimento::~Movimento() = default;

bool PrepVendulMagaz(const DatiPiede &piede, Movimento &mov, const std::function<void(short, long)> &dopoTestata)
{
    const QDate data = FunzGen::AData(piede.osDataRif);
    const short annoSolare = static_cast<short>(data.year());

    QString conto, gruppo, mastro, sottoconto;
    if (!FunzGen::Vuoto(piede.osIntest)) {
        conto = FunzGen::FormattaConto(piede.osIntest, QStringLiteral("Conto"));
        QorendaUtil::SpezzaConto(piede.osIntest, gruppo, mastro, sottoconto);
    }

    if (!mov.mgRecDatMov)
        mov.mgRecDatMov = std::make_unique<RecDat>();
    QString utenteLock;
    QString chiaveLock = QStringLiteral("Standard");
    // The header always passes a rate of 1 (the receipt's own rate reaches the line values).
    UtilMovim::CreaTestMov(QStringLiteral("M"), annoSolare, data, 0, *mov.mgRecDatMov, mov.mlNumRegMov, mov.miAnnoMov,
                           utenteLock, mov.msHandleMovTes, piede.osCauMag, piede.osMagazzino, conto, gruppo, mastro,
                           sottoconto, piede.osListino, piede.osMoneta, QString(), QString(), 1, QString(), 0,
                           chiaveLock, QVariant(), QString(), QString());
    if (dopoTestata)
        dopoTestata(mov.miAnnoMov, mov.mlNumRegMov);

    bool blocca = false;
    QString gestione = QStringLiteral("M");
    QString varie;
    QString stato;
    if (ComLock::BloccaDocumento(QStringLiteral("S"), QStringLiteral("M"), mov.miAnnoMov, mov.mlNumRegMov, blocca, true,
                                 chiaveLock, QStringLiteral("Il movimento"), utenteLock, gestione, varie, false,
                                 QString(), 0, 0, 0, stato)
        != ComLock::Fatto)
        return false;
    if (CopiaInAppVendul(piede, mov.miAnnoMov, mov.mlNumRegMov, gsTabDett, QStringLiteral("MovMagDettApp"), false) != 0)
        return false;
    if (CopiaInAppVendul(piede, mov.miAnnoMov, mov.mlNumRegMov, gsTabLiv, QStringLiteral("MovMagLivApp"), true) != 0)
        return false;
    return true;
}

long AggMagazz(Movimento &mov)
{
    QString chiaveLock = QStringLiteral("Standard");
    const long esito = UtilMovim::AggMovimento(mov.miAnnoMov, mov.mlNumRegMov, true, false, chiaveLock, false);
    if (esito == 0)
        ComLock::RilasciaLock(nullptr, true);
    return esito;
}

int CopiaInAppVendul(const DatiPiede &piede, short piAnno, long plNumReg, const QString &psFile,
                     const QString &psFileApp, bool pbLiv)
{
    // The movement's rows of the staging table.
    const auto sqlAppoggio = [&] {
        return QStringLiteral("SELECT * FROM ") + TabellaAppoggio(psFileApp) + QStringLiteral(" WHERE Anno = ") +
               FunzGen::LetteraleSql(int(piAnno), FunzGen::TvIntero) + QStringLiteral(" AND NumReg = ") +
               FunzGen::LetteraleSql(qlonglong(plNumReg), FunzGen::TvLong);
    };
    RecDat rd;
    QString hApp;
    // The rows are staged all or none, in one transaction (one commit instead of one per row).
    bool transazione = false;
    const auto annulla = [&] {
        if (!transazione)
            return;
        transazione = false;
        try {
            goDbase->AnnullaTransazione(gsNomeDb);
        } catch (...) {
        }
    };
    try {
        const QString hOrig = rd.Apri(goDbase, gsNomeDb, QString(),
                                      QStringLiteral("SELECT * FROM ") + NomeTabella(psFile) +
                                          QStringLiteral(" WHERE Utente = ") +
                                          FunzGen::LetteraleSql(piede.msUtente, FunzGen::TvTesto),
                                      false, RecDat::Snapshot);
        if (rd.Vuoto(hOrig))
            return 0;
        goDbase->IniziaTransazione(gsNomeDb);
        transazione = true;
        hApp = rd.Apri(goDbase, gsNomeDb, QString(), sqlAppoggio(), false, RecDat::Dynaset);
        SvuotaAppoggio(rd, hApp);

        const bool ivato = piede.osPrzIvato.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0;
        const double cambio = FunzGen::ANumero(piede.osCambio);
        for (rd.Primo(hOrig); !rd.Fine(hOrig); rd.Successivo(hOrig)) {
            if (rd.CopiaRiga(hOrig, hApp, true, false, false) != 0)
                throw RigaRifiutata{};
            const auto campo = [&](const char *nome) { return rd.LeggiCampo(hOrig, QString::fromLatin1(nome)); };
            rd.ScriviCampo(hApp, QStringLiteral("Anno"), int(piAnno));
            rd.ScriviCampo(hApp, QStringLiteral("NumReg"), qlonglong(plNumReg));
            if (!pbLiv)
                rd.ScriviCampo(hApp, QStringLiteral("RigReg"), campo("RigDet"));
            const double qta = FunzGen::ANumero(campo("Qta"));
            const double fatCon = FunzGen::ANumero(campo("FatCon"));
            rd.ScriviCampo(hApp, QStringLiteral("QtaAggMag"), fatCon <= 0 ? qta : qta * fatCon);

            // Net of VAT; prices already without VAT are staged as they are, rounded alike.
            const double percIva = FunzGen::ANumero(campo("PercIva"));
            const double unitario = FunzGen::ANumero(campo("ValUnitarioScont"));
            const double totale = FunzGen::ANumero(campo("ValTotale"));
            const double netUnit =
                ivato ? QorendaUtil::ScorporaIva(unitario, percIva, piede.oiNumDecMonGes)
                      : FunzGen::Arrotonda(unitario, QStringLiteral("A"), 1, -piede.oiNumDecMonGes);
            const double netTot = ivato ? QorendaUtil::ScorporaIva(totale, percIva, piede.oiNumDecMon)
                                        : FunzGen::Arrotonda(totale, QStringLiteral("A"), 1, -piede.oiNumDecMon);
            rd.ScriviCampo(hApp, QStringLiteral("ValUnitario"), netUnit);
            rd.ScriviCampo(hApp, QStringLiteral("ValTotale"), netTot);

            double lire = 0;
            double euro = 0;
            QorendaUtil::ConvMonete(netTot, cambio, piede.osMonOper, piede.osMoneta, &lire, &euro, nullptr, true, true,
                                    true, QVariant(), QVariant(), QVariant(), false, false, QStringLiteral("E"),
                                    QStringLiteral("E"), false);
            rd.ScriviCampo(hApp, QStringLiteral("ValLire"), lire);
            rd.ScriviCampo(hApp, QStringLiteral("ValEuro"), euro);
            // The database refusing the staged row is a refused copy too: reported by the
            // footer, not as an error box.
            try {
                rd.Registra(hApp);
            } catch (const ErroreRT &) {
                rd.AnnullaMod(hApp);
                throw RigaRifiutata{};
            }
        }
        rd.Chiudi(hOrig);
        rd.Chiudi(hApp);
        goDbase->ConfermaTransazione(gsNomeDb);
        transazione = false;
        return 0;
    } catch (const RigaRifiutata &) {
        annulla();
    } catch (const ErroreRT &) {
        // Rolled back before the box: no till waits on the staging while it is up.
        annulla();
        frmMsgCom::MsgErrfrm();
    } catch (const std::exception &) {
        annulla();
        frmMsgCom::MsgErrfrm();
    }
    // Nothing half-staged is left for the posting to find.
    if (!hApp.isEmpty()) {
        try {
            rd.AnnullaMod(hApp);
        } catch (...) {
        }
        try {
            rd.ApriTab(hApp, sqlAppoggio(), RecDat::Dynaset);
            SvuotaAppoggio(rd, hApp);
        } catch (...) {
        }
    }
    return 1;
}

} // namespace MagazVendulino

// The lines window's articles-to-order lists: on leaving with the lines confirmed, the lines
// whose article falls below its minimum stock; with F6, the current article with a quantity
// and a note. The appending itself, with its lock and retries, is FileDaOrdi's.
#include "common/FunVarie.h"
#include "common/Globali.h"
#include "common/frmMsgCom.h"
#include "input/FileDaOrdi.h"
#include "platform/testo/Decimale.h"
#include "platform/errori/ErroreRT.h"
#include "platform/testo/FunzGen.h"
#include "platform/testo/NumeroDigitato.h"
#include "platform/aiuti/QorAiuti.h"
#include "platform/dati/RecDat.h"
#include "pricing/QorendaUtil.h"
#include "receipt/lines/frmVendulDett.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QSet>

namespace {

// The article with its supplier's list; the site's table name is quoted as its schema makes it.
const QString SqlArticolo = QStringLiteral(
    "SELECT Articoli.Articolo, Articoli.Descrizione, Articoli.ScortaMinima, FileFor.File "
    "FROM Articoli LEFT JOIN \"0Zum_FileDaOrdi\" FileFor ON Articoli.GruppoForAb = FileFor.GruppoFor "
    "AND Articoli.MastroForAb = FileFor.MastroFor AND Articoli.ContoForAb = FileFor.ContoFor "
    "WHERE Articoli.Articolo = ?");

constexpr long TabellaInesistente = 3078;

const QString TitoloDomanda = QStringLiteral("Memorizza Articoli da Ordinare");

// The text-input box: the answer, empty when cancelled.
QString Chiedi(QWidget *finestra, const QString &domanda)
{
    QInputDialog box(finestra);
    box.setWindowTitle(TitoloDomanda);
    box.setLabelText(domanda);
    box.setInputMode(QInputDialog::TextInput);
    return box.exec() == QDialog::Accepted ? box.textValue() : QString();
}

} // namespace

bool frmVendulDett::LeggiFileDaOrdi(QString &psRecDat, RecDat *pgRecDat, const QString &psArticolo)
{
    try {
        psRecDat = pgRecDat->ApriLegata(goDbase, gsNomeDb, QString(), SqlArticolo, {psArticolo}, true,
                                        RecDat::Snapshot);
        return true;
    } catch (const ErroreRT &e) {
        // A site without the lists' table has no lists: off until the program starts again.
        // Any other failure (a passing one too) leaves them on.
        if (e.Numero() == TabellaInesistente)
            gsDaOrdi = QStringLiteral("n");
        else
            frmMsgCom::MsgErrfrm();
    }
    return false;
}

frmVendulDett::EsitoDaOrdi frmVendulDett::ScriviDaOrdi(const QString &psFile, const QString &psArticolo,
                                                       const QString &psDescr, const QVariant &pvQta,
                                                       const QString &psNote)
{
    try {
        const QByteArray riga =
            pvQta.isValid() ? FileDaOrdi::Voce(psArticolo, psDescr, FunzGen::ANumero(pvQta), psNote)
                            : FileDaOrdi::Voce(psArticolo, psDescr);
        // The retries never end by themselves: the cashier may give the entry up.
        const auto esito = FileDaOrdi::Accoda(FileDaOrdi::Percorso(gsDirDaOrdi, psFile), riga, [] {
            return frmMsgCom::msgCom(QStringLiteral("Tersilio o qualcun'altro ha in uso il File Articoli da Ordinare"
                                                    "\r\nFarglielo chiudere e poi premere invio"),
                                     QStringLiteral("&Ok"), QStringLiteral("&Annulla")) == 1;
        });
        return esito == FileDaOrdi::Esito::Scritto ? EsitoDaOrdi::Scritto : EsitoDaOrdi::Annullato;
    } catch (const std::exception &) {
        frmMsgCom::MsgErrfrm();
    }
    return EsitoDaOrdi::Errore;
}

void frmVendulDett::AggDaOrdi()
{
    try {
        LinPag *lp = ogLinPag();
        RecDat *righe = lp->GestRs();
        const QString hRighe = lp->NomeRs();
        if (!righe || !righe->Aperto(hRighe))
            return;
        // Every line against the stock before the receipt; the grid's current row stays put.
        const long n = righe->NumRec(hRighe);
        QSet<QString> lasciati; // lists the cashier gave up while busy
        RecDat rd;
        for (long i = 0; i < n; ++i) {
            const QString articolo = righe->LeggiCampoIn(hRighe, i, QStringLiteral("Articolo")).toString();
            if (FunzGen::Vuoto(articolo))
                continue;
            double giacenza = 0;
            QorendaUtil::CalcGiacenza(articolo, miAnnoMag, osMagazzino, QVariant(), QVariant(), nullptr, &giacenza,
                                      nullptr, QStringLiteral("G"));
            QString h;
            if (!LeggiFileDaOrdi(h, &rd, articolo))
                return;
            // A line whose article is not in the catalogue has no minimum stock to fall below.
            const bool inCatalogo = !rd.Vuoto(h);
            const QString file = rd.LeggiCampo(h, QStringLiteral("File")).toString();
            const QString descrizione = rd.LeggiCampo(h, QStringLiteral("Descrizione")).toString();
            double scorta = FunzGen::ANumero(rd.LeggiCampo(h, QStringLiteral("ScortaMinima")));
            rd.Chiudi(h);
            if (!inCatalogo)
                continue;
            QVariant scortaMag;
            if (goAiuti &&
                goAiuti->LeggiRecord(QStringLiteral("ArtScorte"), QStringLiteral("Articolo"), articolo,
                                     QStringLiteral("ScortaMinima"), scortaMag,
                                     QStringLiteral("Magazzino = ") + FunzGen::LetteraleSql(osMagazzino) +
                                         QStringLiteral(" AND Livello1 = '~ç~' AND Livello2 = '~ç~'")) == 0)
                scorta = FunzGen::ANumero(scortaMag);
            const double qta = FunzGen::ANumero(righe->LeggiCampoIn(hRighe, i, QStringLiteral("Qta")));
            const double fatCon = FunzGen::ANumero(righe->LeggiCampoIn(hRighe, i, QStringLiteral("FatCon")));
            const Decimale dopo = Decimale(giacenza) - Decimale(qta) * Decimale(fatCon);
            if (FunVarie::ConfrontaValori(dopo.ADouble(), scorta, -8) >= 0)
                continue;
            const QString percorso = FileDaOrdi::Percorso(gsDirDaOrdi, file);
            if (lasciati.contains(percorso))
                continue;
            switch (ScriviDaOrdi(file, articolo, descrizione)) {
            case EsitoDaOrdi::Scritto: break;
            case EsitoDaOrdi::Annullato: lasciati.insert(percorso); break;
            case EsitoDaOrdi::Errore: return;
            }
        }
    } catch (const std::exception &) {
        frmMsgCom::MsgErrfrm();
    }
}

void frmVendulDett::RicDaOrdi()
{
    try {
        const QString articolo = txt(20)->text();
        const QString descrizione = txt(26)->text();
        if (FunzGen::Vuoto(articolo) || FunzGen::Vuoto(descrizione))
            return;
        // The quantity is read as the quantity fields read it (at three quantity decimals "1.500"
        // is 1,5), then kept at the list's own two decimals; one the list's column cannot hold is
        // refused with the digits it takes, and asked again.
        const QString domanda = QStringLiteral("Quantità da ordinare");
        double qta = 0;
        for (;;) {
            const QString risposta = Chiedi(this, domanda);
            if (risposta.isEmpty())
                return;
            const std::optional<double> letta = NumeroDigitato::LeggiDoppio(risposta, giNumDecQta);
            qta = letta ? FunzGen::Arrotonda(*letta, QStringLiteral("A"), 1, -2) : 0;
            if (FunVarie::ConfrontaValori(qta, 0.0, -8) == 0)
                continue;
            if (FileDaOrdi::QtaNellaColonna(qta))
                break;
            frmMsgCom::msgCom(NumeroDigitato::MessaggioCifreIntere(domanda, FileDaOrdi::CifreIntereQta(qta < 0)),
                              QStringLiteral("&Ok"));
        }
        const QString nota = Chiedi(this, QStringLiteral("Nota per articolo da ordinare"));
        RecDat rd;
        QString h;
        if (!LeggiFileDaOrdi(h, &rd, articolo))
            return;
        const QString file = rd.LeggiCampo(h, QStringLiteral("File")).toString();
        rd.Chiudi(h);
        ScriviDaOrdi(file, articolo, descrizione, qta, nota);
    } catch (const std::exception &) {
        frmMsgCom::MsgErrfrm();
    }
}

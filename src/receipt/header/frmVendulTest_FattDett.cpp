// The receipt for a retailer invoice ("fattura dettaglianti"): the invoicing program of the suite
// leaves the invoice's year and number with the menu; the header loads the invoice's head into
// its fields, copies the invoice's lines and level rows into the user's work rows and opens the
// footer at once.
#include "receipt/header/frmVendulTest.h"

#include "common/Globali.h"
#include "common/frmMsgCom.h"
#include "platform/errori/ErroreCorrente.h"
#include "platform/errori/ErroreRT.h"
#include "platform/testo/FunzGen.h"
#include "platform/testo/NumeroDigitato.h"
#include "platform/dati/GestDb.h"
#include "platform/menu/MenuClient.h"
#include "platform/dati/RecDat.h"
#include "startup/mainVendulini.h"
#include "startup/scMenuComandiClie.h"
#include "common/utilprg.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLineEdit>

#include <utility>

namespace {

// Turns a stored invoice into receipt rows in two stages, a load and an issue. The invoice key
// lives in text fields 180 and 190, which both stages read back. The load fills the header fields
// and raises a flag; the button loads first when that flag is down, checks the header, then copies
// lines and afterwards level rows inside one transaction. Messages raised by the copy are queued
// and shown once the transaction has ended, and the footer is opened here only after a commit.
bool uguale(const QString &a, const char *b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// A null or invalid database value becomes an empty string, so code parts can be joined and
// compared without a separate null test.
QString testoDi(const QVariant &v) { return v.isValid() && !v.isNull() ? v.toString() : QString(); }

QString sql(const QVariant &valore, int tipo) { return FunzGen::LetteraleSql(valore, tipo); }

// The invoice's rows of one of its tables, by year and number.
QString doveFattura(const char *tabella, int piAnno, long plNumRif)
{
    // Both columns carry the table name because callers join a second table. The clause opens with
    // WHERE, so callers may append only AND conditions or an ORDER BY. The name goes in unquoted:
    // pass literals from the program.
    const QString t = QLatin1String(tabella);
    return QStringLiteral(" WHERE ") + t + QStringLiteral(".Anno = ") + sql(piAnno, FunzGen::TvIntero) +
           QStringLiteral(" AND ") + t + QStringLiteral(".NumRif = ") + sql(qlonglong(plNumRif), FunzGen::TvLong);
}

} // namespace

void frmVendulTest::setOiAnnoFattDett(const QString &pvValore) { txt[180]->setText(pvValore); }

void frmVendulTest::setOlNumRifFattDett(const QString &pvValore) { txt[190]->setText(pvValore); }

void frmVendulTest::ComLanFattDett_Click()
{
    // Both keys are set before the launch below, which itself passes neither of them.
    gsLanciaKeyPrim = QStringLiteral("Fatture");
    gsLanciaKeySec = QStringLiteral("Dett");
    // The command menu's own client is preferred; without that menu, or when it has no client, the
    // global one is used.
    MenuClient *menu = goMenuComandi && goMenuComandi->ogMenuClient() ? goMenuComandi->ogMenuClient() : goMenuClient;
    menu->LanciaPrgClie(QStringLiteral("Tutti"), QString());
}

void frmVendulTest::MostraDatiFattDett()
{
    // The parameter must be S, in either case; with any other value the fields and the frame stay
    // as they are.
    if (!uguale(Parametro(QStringLiteral("Ditta.InstFattDett")), "S"))
        return;
    setOiAnnoFattDett(testoDi(goMenuClient->LeggiVarComune(QStringLiteral("VendulFDAnno"), 12, true)));
    setOlNumRifFattDett(testoDi(goMenuClient->LeggiVarComune(QStringLiteral("VendulFDNumRif"), 12, true)));
    // A year or number that is not above zero ends here: the two fields have been written, but the
    // frame is not shown and nothing is loaded.
    if (NumeroDigitato::InteroNelCampo(Testo(180), 0, 9999) <= 0 ||
        NumeroDigitato::InteroNelCampo(Testo(190), 0, 2147483647) <= 0)
        return;
    fraFattDett->setVisible(true);
    // While a window of the cycle is open the header's fields belong to that receipt: the
    // invoice is loaded when its button is pressed.
    if (oiInDett == -1)
        MostraRecFattDett();
    else
        mv.mbFattDettCaricata = false;
}

// Answers true only when the head was found and every field filled; the button's handler stops on
// false. Both failures have already been shown to the cashier, so a caller adds no message.
bool frmVendulTest::MostraRecFattDett()
{
    try {
        RecDat rd;
        const QString h = rd.Apri(
            goDbase, gsNomeDb, QString(),
            QStringLiteral("SELECT FattDocumenti.MagCausale, FatTest.GruppoCli, FatTest.MastroCli, FatTest.ContoCli, "
                           "FatTest.Listino, FatTest.Moneta, FatTest.ScontoCli, FatTest.MagazzProv, FatTest.Acconto, "
                           "FatTest.Abbuono FROM FatTest INNER JOIN FattDocumenti ON FattDocumenti.FattDocumento = "
                           "FatTest.FattDocumento") +
                doveFattura("FatTest", int(NumeroDigitato::InteroNelCampo(Testo(180), 0, 9999)),
                            long(NumeroDigitato::InteroNelCampo(Testo(190), 0, 2147483647))),
            true, RecDat::Snapshot);
        if (rd.Vuoto(h)) {
            rd.Chiudi(h);
            frmMsgCom::msgCom(QStringLiteral("Fattura dettaglianti non trovata"), QStringLiteral("&Ok"));
            return false;
        }
        // Reads from the open recordset, so every use must come before the Chiudi below.
        auto campo = [&](const char *nome) { return testoDi(rd.LeggiCampo(h, QLatin1String(nome))); };
        const QString causale = campo("MagCausale");
        // Group, master and account are joined with no separator, in this order; a null part adds
        // nothing.
        const QString cliente = campo("GruppoCli") + campo("MastroCli") + campo("ContoCli");
        const QString listino = campo("Listino"), moneta = campo("Moneta"), sconto = campo("ScontoCli"),
                      magazzino = campo("MagazzProv");
        const double acconto = FunzGen::ANumero(rd.LeggiCampo(h, QStringLiteral("Acconto")));
        const double abbuono = FunzGen::ANumero(rd.LeggiCampo(h, QStringLiteral("Abbuono")));
        // Everything needed is in local variables by now, so the recordset is closed before the
        // look-ups run and pending events are processed.
        rd.Chiudi(h);

        // Each value goes through the look-up the field runs when the cashier types it and
        // leaves it; the customer is typed in its edit form, which the look-up formats.
        auto digitato = [this](int indice, const QString &valore, bool eventi) {
            // The starting value is taken while the field still holds its old text, or as the
            // error marker if the field was refused. Taken after setText it would equal the new
            // value, and the change would be lost to whoever compares the two.
            msValIniz[indice] = InErrore(indice) ? MarcatoreErrore : Testo(indice);
            txt[indice]->setText(valore);
            txt_LostFocus(indice);
            if (eventi)
                QCoreApplication::processEvents();
        };
        digitato(20, causale, true);
        digitato(30, cliente, false);
        digitato(110, listino, true);
        digitato(130, moneta, true);
        // The discount is written straight into its field: unlike its neighbours it does not go
        // through the leave handler.
        txt[140]->setText(sconto);
        digitato(150, magazzino, true);

        mv.mdAccontoFattDett = acconto;
        mv.mdAbbuonoFattDett = abbuono;
        // Raised last, so an exception in a look-up above cannot mark a half-filled header as
        // loaded.
        mv.mbFattDettCaricata = true;
        return true;
    } catch (const std::exception &) {
        frmMsgCom::MsgErrfrm();
        return false;
    }
}

// The left join keeps lines whose code finds no TabIva row, null codes included. Each code is
// returned once, ignoring case, in RigLiv order; an empty entry stands for charged lines with no
// code.
QStringList frmVendulTest::IvaMancantiFattDett(int piAnno, long plNumRif)
{
    RecDat rd;
    const QString h = rd.Apri(goDbase, gsNomeDb, QString(),
                              QStringLiteral("SELECT FatDett.Iva, FatDett.TipoRiga FROM FatDett LEFT JOIN TabIva ON "
                                             "TabIva.Iva = FatDett.Iva") +
                                  doveFattura("FatDett", piAnno, plNumRif) +
                                  QStringLiteral(" AND TabIva.Iva IS NULL ORDER BY FatDett.RigLiv"),
                              true, RecDat::Snapshot);
    QStringList mancanti;
    for (; !rd.Fine(h); rd.Successivo(h)) {
        const QString iva = testoDi(rd.LeggiCampo(h, QStringLiteral("Iva"))).trimmed();
        // An empty type counts as charged, like A and M. Other types are excused only when their
        // code is empty: a description line with an unknown code is still reported.
        const QString tipo = testoDi(rd.LeggiCampo(h, QStringLiteral("TipoRiga"))).trimmed();
        // A description line carries no VAT; a charged line must.
        if (iva.isEmpty() && !(tipo.isEmpty() || uguale(tipo, "A") || uguale(tipo, "M")))
            continue;
        // Two charged lines with unknown code X1 and one with no code give two entries, X1 and the
        // empty string.
        if (!mancanti.contains(iva, Qt::CaseInsensitive))
            mancanti << iva;
    }
    rd.Chiudi(h);
    return mancanti;
}

void frmVendulTest::AvvisoFattDett(const QString &psTesto)
{
    // The flag is up while the button's transaction is open, so no message box holds that
    // transaction waiting for the cashier.
    if (mbAvvisiRinviati)
        mAvvisiRinviati << psTesto;
    else
        frmMsgCom::msgCom(psTesto, QStringLiteral("&Ok"));
}

// Answers 0 when the rows were copied or the source has none, and 1 after a refusal or failure,
// which has been reported through AvvisoFattDett. pbFileDett chooses lines or level rows, and
// psFileApp must name the matching work table. With pbAzzErr a failed copy also deletes the user's
// rows from that table.
int frmVendulTest::CopiaFattDettVendul(int piAnno, long plNumRif, bool pbFileDett, const QString &psFileApp,
                                       bool pbAzzErr)
{
    RecDat rd;
    bool destinazioneAperta = false;
    // Only the two work tables are ever written.
    const QString tabella = psFileApp.compare(gsTabDett, Qt::CaseInsensitive) == 0  ? gsTabDett
                            : psFileApp.compare(gsTabLiv, Qt::CaseInsensitive) == 0 ? gsTabLiv
                                                                                     : QString();
    const QString utente = goMenuClient->Utente();
    // Shared by every statement this method runs on the work tables, so other users' rows are left
    // alone.
    const QString dellUtente = QStringLiteral(" WHERE Utente = ") + sql(utente, FunzGen::TvTesto);
    try {
        // Thrown inside the try, so a wrong name ends as a message and a result of 1, before any
        // row is deleted.
        if (tabella.isEmpty())
            throw ErroreRT(3078, QStringLiteral("Tabella di lavoro non valida: ") + psFileApp);
        // Checked before the deletion below, so a refused invoice leaves the table as this method
        // found it.
        if (pbFileDett) {
            // A line whose VAT code TabIva does not know has no rate on the receipt: the invoice
            // is refused, naming the codes, rather than copied without those lines.
            const QStringList mancanti = IvaMancantiFattDett(piAnno, plNumRif);
            if (!mancanti.isEmpty()) {
                QStringList nominati = mancanti;
                // A null QString equals an empty one, so this drops the entry for lines without a
                // code. From X1 and the empty string one name is left; 1 is less than 2, so the
                // message gets both the code sentence and the missing-code sentence.
                nominati.removeAll(QString());
                QStringList righe;
                if (!nominati.isEmpty())
                    righe << (nominati.size() == 1 ? QStringLiteral("Codice Iva %1 della fattura dettaglianti "
                                                                    "non presente in tabella Iva")
                                                   : QStringLiteral("Codici Iva %1 della fattura dettaglianti "
                                                                    "non presenti in tabella Iva"))
                                 .arg(nominati.join(QStringLiteral(", ")));
                if (nominati.size() < mancanti.size())
                    righe << QStringLiteral("Righe della fattura dettaglianti senza codice Iva");
                righe << QStringLiteral("Correggere la fattura prima di emettere il vendulino");
                AvvisoFattDett(righe.join(QLatin1Char('\n')));
                return 1;
            }
        }

        // Lines in their order on the invoice, numbered again 1 … n on the receipt.
        const QString sorgente =
            pbFileDett ? QStringLiteral("SELECT FatDett.*, TabIva.Aliquota FROM FatDett LEFT JOIN TabIva ON "
                                        "TabIva.Iva = FatDett.Iva") +
                             doveFattura("FatDett", piAnno, plNumRif) +
                             QStringLiteral(" ORDER BY CASE WHEN FatDett.RigDet IS NULL THEN 1 ELSE 0 END, "
                                            "FatDett.RigDet, FatDett.RigLiv")
                       : QStringLiteral("SELECT * FROM FatLiv") + doveFattura("FatLiv", piAnno, plNumRif) +
                             QStringLiteral(" ORDER BY FatLiv.RigLiv, FatLiv.Livello1, FatLiv.Livello2");
        const QString hs = rd.Apri(goDbase, gsNomeDb, QString(), sorgente, true, RecDat::Snapshot);
        // No source rows counts as success, as with an invoice that has no level rows. The
        // deletion below is then skipped, so the caller must have emptied the table beforehand.
        if (rd.Vuoto(hs))
            return 0;

        goDbase->EseguiSql(gsNomeDb, QStringLiteral("DELETE FROM ") + tabella + dellUtente);
        const QString hd = rd.Apri(goDbase, gsNomeDb, QString(), QStringLiteral("SELECT * FROM ") + tabella + dellUtente,
                                   false, RecDat::Dynaset);
        destinazioneAperta = true;
        long posizione = 0;
        bool erroreCopia = false;
        for (; !rd.Fine(hs); rd.Successivo(hs)) {
            const long codice = rd.CopiaRiga(hs, hd, true, false, false);
            // Any non-zero answer stops the loop at the first bad row, before Registra is called
            // for it; the VAT update is skipped and control falls to the clean-up at the end.
            if (codice != 0) {
                // The copy answers the number it failed with.
                AvvisoFattDett(QStringLiteral("Errore ") + QString::number(FunzGen::CodErrore(codice)) +
                               QStringLiteral(" nel trasferimento dati dall'archivio di appoggio\n"
                                              "Verificare il problema ed usare il programma di ripristino"));
                erroreCopia = true;
                break;
            }
            // The writes from here to Registra replace copied values, so they must follow
            // CopiaRiga.
            rd.ScriviCampo(hd, QStringLiteral("Utente"), utente);
            // The discounted unit price is worked back from the line total: a total of 10 for
            // quantity 4 gives 2.5, then rounded. Both passes do this, so level rows need Qta and
            // ValTotale too.
            const double qta = FunzGen::ANumero(rd.LeggiCampo(hs, QStringLiteral("Qta")));
            // At quantity 0 the line keeps the invoice's own discounted unit price.
            if (qta != 0)
                rd.ScriviCampo(hd, QStringLiteral("ValUnitarioScont"),
                               FunzGen::Arrotonda(FunzGen::ANumero(rd.LeggiCampo(hs, QStringLiteral("ValTotale"))) / qta,
                                                  QStringLiteral("A"), 1, -mv.miNumDecMonGes));
            if (pbFileDett) {
                rd.ScriviCampo(hd, QStringLiteral("PercIva"), FunzGen::ANumero(rd.LeggiCampo(hs, QStringLiteral("Aliquota"))));
                // Invoice positions 3, 7 and null become 1, 2 and 3, since the query sorts null
                // positions last.
                rd.ScriviCampo(hd, QStringLiteral("RigDet"), qlonglong(++posizione));
            }
            rd.Registra(hd);
        }
        // The rate comes from the work lines through RigLiv, so the lines must already be copied
        // when the level pass gets here. A level row with no matching line gets a null rate.
        if (!erroreCopia) {
            // Every level row takes the VAT rate of its own line.
            goDbase->EseguiSql(gsNomeDb, QStringLiteral("UPDATE ") + gsTabLiv +
                                             QStringLiteral(" SET PercIva = (SELECT d.PercIva FROM ") + gsTabDett +
                                             QStringLiteral(" d WHERE d.Utente = ") + gsTabLiv +
                                             QStringLiteral(".Utente AND d.RigLiv = ") + gsTabLiv +
                                             QStringLiteral(".RigLiv)") + dellUtente);
            return 0;
        }
    } catch (const std::exception &) {
        AvvisoFattDett(ErroreCorrente::TestoStandard(QVariant(), QVariant(), QString(), QString()));
    }
    // Reached after a copy error or an exception. If the destination was never opened, there are
    // no copied rows to remove.
    if (pbAzzErr && destinazioneAperta) {
        try {
            goDbase->EseguiSql(gsNomeDb, QStringLiteral("DELETE FROM ") + tabella + dellUtente);
        } catch (const std::exception &) {
            // The receipt's step deletes the user's rows again after the failure.
        }
    }
    return 1;
}

void frmVendulTest::ComFattDett_Click()
{
    // The header stays enabled while the footer of an invoice is open: a second receipt over
    // the same work rows is refused, and so is writing them in read-only use.
    if (oiInDett > 0) {
        frmMsgCom::msgCom(QStringLiteral("Vendulino in corso: impossibile emettere quello per la fattura dettaglianti"),
                          QStringLiteral("&Ok"));
        return;
    }
    if (oiAbilRW == 0) {
        frmMsgCom::msgCom(QStringLiteral("Vendulino per fattura dettaglianti non consentito in sola visualizzazione"),
                          QStringLiteral("&Ok"));
        return;
    }
    // Confirmation is asked only when the invoice is loaded by this press; one already loaded goes
    // straight to the checks.
    if (!mv.mbFattDettCaricata) {
        if (!MostraRecFattDett())
            return;
        if (frmMsgCom::msgCom(QStringLiteral("Confermi emissione vendulino per questa fattura dettaglianti"),
                              QStringLiteral("&Ok"), QStringLiteral("&Annulla")) != 1)
            return;
    }
    if (!NessunCampoInErrore())
        return;
    if (!ControlliMask())
        return;

    // The key is read again from the fields, with the same limits as in the load, so both stages
    // address the same invoice.
    const int anno = int(NumeroDigitato::InteroNelCampo(Testo(180), 0, 9999));
    const long numRif = long(NumeroDigitato::InteroNelCampo(Testo(190), 0, 2147483647));
    const QString utente = goMenuClient->Utente();
    // The receipt's rows are replaced as one: lines and level rows all, or none of them.
    bool fatto = false;
    // Begun outside the try: if this throws, there is nothing to roll back and message queuing has
    // not been switched on.
    utilprg::IniziaTransazione();
    mbAvvisiRinviati = true;
    mAvvisiRinviati.clear();
    try {
        mainVendulini::CancRigheUtente(utente, gsTabDett, gsTabLiv);
        // The && keeps the order and stops early: level rows are copied only once the lines have
        // succeeded.
        if (CopiaFattDettVendul(anno, numRif, true, gsTabDett, true) == 0 &&
            CopiaFattDettVendul(anno, numRif, false, gsTabLiv, true) == 0) {
            utilprg::ConfermaTransazione();
            // Set after the commit returns, so a commit that throws still leads to the rollback
            // below.
            fatto = true;
        }
    } catch (const std::exception &) {
        fatto = false;
        mAvvisiRinviati << ErroreCorrente::TestoStandard(QVariant(), QVariant(), QString(), QString());
    }
    if (!fatto) {
        try {
            utilprg::AnnullaTransazione();
        } catch (const std::exception &) {
            // Nothing was committed; the rows are deleted below.
        }
    }
    mbAvvisiRinviati = false;
    // Queuing is already off and the list is emptied in the same step, so these messages are shown
    // once and cannot reappear at the next issue.
    const QStringList avvisi = std::exchange(mAvvisiRinviati, {});
    for (const QString &a : avvisi)
        frmMsgCom::msgCom(a, QStringLiteral("&Ok"));

    mbRigheFattDett = fatto;
    if (fatto) {
        DopoGestDettaglio(true, true);
        return;
    }
    frmMsgCom::msgCom(QStringLiteral("Errori nella preparazione dettagli dello vendulino"), QStringLiteral("&Ok"));
    // The rollback may bring back rows the user had before this press, so both tables are emptied
    // again, outside the transaction.
    mainVendulini::CancRigheUtente(utente, gsTabDett, gsTabLiv);
}

// Clears the invoice's key, amounts and loaded flag and hides the frame. Header fields filled by
// the load, such as customer and price list, are not touched here.
void frmVendulTest::SbiancaFattDett()
{
    txt[180]->clear();
    txt[190]->clear();
    fraFattDett->setVisible(false);
    mv.mdAccontoFattDett = 0;
    mv.mdAbbuonoFattDett = 0;
    mv.mbFattDettCaricata = false;
}

/*
 * Finds the common database through the [Menu] section of the ini pair, opens it with a login that
 * can be repeated, and then serves stored texts and printer fonts out of it. ApriDbComune has to
 * come first: the other functions reach the database only through the gsNomeDbMenu it fills. Reads
 * go through a RecDat snapshot and its handle, while writes are statements with bound values.
 * Database errors don't leave these functions as exceptions once a recordset is being opened or
 * read; they end in the standard error box.
 */
#include "startup/QorOpenDbMenu.h"

#include "common/FunVarie.h"
#include "common/Globali.h"
#include "common/frmMsgCom.h"
#include "platform/errori/CodiciErrore.h"
#include "platform/errori/ErroreRT.h"
#include "platform/testo/FunzGen.h"
#include "platform/dati/GestDb.h"
#include "platform/menu/MenuClient.h"
#include "platform/dati/RecDat.h"
#include "platform/stampa/FontPers.h"
#include "platform/stampa/Stampa.h"
#include "startup/QorendaUtil.h"
#include "common/frmConn.h"
#include "startup/mainVendulini.h"
#include "common/MsgBox.h"
#include "common/utilprg.h"

#include <QMessageBox>

namespace QorOpenDbMenu {

namespace {
// Dereferences goMenuClient without a test, so it may run only once the menu link exists.
QString parMenu(const QString &nome) { return goMenuClient->LeggiPar(nome, QString()).toString(); }
} // namespace

int ApriDbComune()
{
    // LeggiIniCoppia answers 0 when it gets no usable value, and that case ends here, before any
    // global of the common database has been changed.
    QString nome;
    if (FunzGen::LeggiIniCoppia(QStringLiteral("Menu"), QStringLiteral("NomeDB"), QString(), nome, gsFileIni, gsFileIni2) == 0) {
        MsgBox::Mostra(QMessageBox::Critical, QString(),
                  QStringLiteral("File di inizializzazioni: ") + QStringLiteral("\n") + gsFileIni + QStringLiteral("\n") +
                      QStringLiteral(" non trovato ") + QStringLiteral(" o con informazioni non corrette.") +
                      QStringLiteral("\n") + QStringLiteral("Correggere e rieseguire il programma."),
                  QMessageBox::Ok);
        mainVendulini::AzzeraDopoErrore();
        return -1;
    }
    // A relative file goes under the ini's drive, joined properly, then under the folder of the
    // ini that names it; a DSN or a connect text is a name, not a path, and stays as it is.
    if (!utilprg::PercorsoAssoluto(nome) && !utilprg::EDbOdbc(nome)) {
        QString drive;
        FunzGen::LeggiIniCoppia(QStringLiteral("Menu"), QStringLiteral("DriveDB"), QString(), drive, gsFileIni, gsFileIni2);
        // The key is looked up again instead of joining drive and nome here, because the folder
        // depends on which of the two inis holds it.
        nome = utilprg::PercorsoIniCoppia(QStringLiteral("Menu"), QStringLiteral("NomeDB"), drive);
    }
    gsNomeFileDbMenu = nome;
    FunzGen::LeggiIniCoppia(QStringLiteral("Menu"), QStringLiteral("Connect"), QString(), gsConnectDbMenu, gsFileIni, gsFileIni2);

    // Only the continue in the catch brings the loop round again; every other path returns. A new
    // pass repeats the splash and the login as well as the open.
    for (;;) {
        try {
            frmConn *splash = frmConn::Carica();
            splash->MostraConTitolo(QStringLiteral("Connessione database Comune"));
            gsNomeDbMenu = QorendaUtil::ApriDbConLogin(goDbase, gsNomeFileDbMenu, gsAccMenuPwd, gsConnectDbMenu);
            // ApriDbConLogin gives an empty name when the user cancels and "Err: " with a number
            // for other failures. It reports them in this way rather than by throwing, so they
            // must be tested here and don't reach the retry in the catch.
            if (FunzGen::Vuoto(gsNomeDbMenu) || gsNomeDbMenu.startsWith(QStringLiteral("Err:"), Qt::CaseInsensitive)) {
                // Refused or failed login: the user has seen why; the common database is not open.
                frmConn::Scarica();
                return -1;
            }
            // A second open of the same database, with the menu's own SQL login. An ErroreRT from
            // it lands in the same catch as the first open, so a retry starts from the login
            // again.
            const QString prova = utilprg::ApriDbDao(gsNomeFileDbMenu, parMenu(QStringLiteral("SqlLogin")),
                                                     goMenuClient->LeggiSegreto(QStringLiteral("SqlPwd")), gsConnectDbMenu);
            // Only the open had to succeed.
            goDbase->ChiudiDatabase(prova);
            frmConn::Scarica();
            return 0;
        } catch (const ErroreRT &e) {
            if (utilprg::RitentaAperturaDb(e, gsNomeFileDbMenu))
                continue;
            return -1;
        }
    }
}

namespace {

// Writes the body (and, with pbDescr, the subject) of one number of the code, touching no other
// column, so another till's text of the same code survives. A row missing at the update is
// created; when another till creates it in between, the insert meets its key and the update runs
// again.
void ScriviTesto(const QString &psCodice, const QString &n, const QString &psTesto, bool pbDescr, const QString &psDescr)
{
    // The number becomes part of a column name, which can't be bound as a value; TestoAppoggio has
    // already limited it to 1 to 5. With n "3" and pbDescr the statement is UPDATE Appoggio SET
    // Memo3 = ?, Descr3 = ? WHERE Codice = ?.
    const QString memo = QStringLiteral("Memo") + n;
    const QString descr = QStringLiteral("Descr") + n;
    QString agg = QStringLiteral("UPDATE Appoggio SET ") + memo + QStringLiteral(" = ?");
    QVariantList valori{psTesto};
    if (pbDescr) {
        agg += QStringLiteral(", ") + descr + QStringLiteral(" = ?");
        valori << psDescr;
    }
    agg += QStringLiteral(" WHERE Codice = ?");
    // Values bind in the order of the question marks, so the code goes last here, but first in the
    // insert below.
    valori << psCodice;
    if (goDbase->Interroga(gsNomeDbMenu, agg, valori).numRowsAffected() > 0)
        return;
    QVariantList nuovi{psCodice, psTesto};
    QString ins = QStringLiteral("INSERT INTO Appoggio (Codice, ") + memo;
    if (pbDescr) {
        ins += QStringLiteral(", ") + descr;
        nuovi << psDescr;
    }
    ins += pbDescr ? QStringLiteral(") VALUES (?, ?, ?)") : QStringLiteral(") VALUES (?, ?)");
    try {
        goDbase->Interroga(gsNomeDbMenu, ins, nuovi);
    } catch (const ErroreRT &e) {
        // Only a duplicate key means that the row has appeared meanwhile. Any other error goes up
        // to TestoAppoggio, which shows it and answers false.
        if (e.Numero() != CodiciErrore::ChiaveDuplicata)
            throw;
        goDbase->Interroga(gsNomeDbMenu, agg, valori);
    }
}

} // namespace

// One query fetches the whole row for both modes: reading takes the two columns from it, writing
// uses it only to learn whether a body would be overwritten. The result turns true only after the
// last read or write has gone through, so an error on the way answers false.
bool TestoAppoggio(const QString &psCodice, int piNumero, QString &psTesto, bool pbScrivi, bool pbMsgNonTrovato,
                   QString &psDescr, bool pbDescr)
{
    if (piNumero < 1 || piNumero > 5) {
        psTesto.clear();
        psDescr.clear();
        return false;
    }
    bool esito = false;
    RecDat rd;
    QString h;
    try {
        // The code goes into this statement as text, so LetteraleSql has to turn it into an SQL
        // literal first.
        h = rd.Apri(goDbase, gsNomeDbMenu, QString(),
                    QStringLiteral("SELECT * FROM Appoggio WHERE Codice = ") +
                        FunzGen::LetteraleSql(psCodice, FunzGen::TvTesto),
                    false, RecDat::Snapshot);
        const QString n = QString::number(piNumero);
        const bool manca = rd.Vuoto(h);
        // The test on manca comes first so that no field is asked of an empty recordset.
        if (pbScrivi) {
            // The question comes before anything changes, so "&No" leaves the row as it was.
            const bool occupato = !manca && !rd.LeggiCampo(h, QStringLiteral("Memo") + n, QString()).toString().isEmpty();
            // Closed before the question, so no recordset stays open while the box waits for the
            // user or while ScriviTesto changes the same row.
            rd.Chiudi(h);
            h.clear();
            // msgCom answers with the number of the button, 1 being "&Sì"; any other answer leaves
            // without writing.
            if (occupato
                && frmMsgCom::msgCom(QStringLiteral("Dati già esistenti: confermi sovrascrittura"), QStringLiteral("&Sì"),
                                     QStringLiteral("&No")) != 1)
                return false;
            ScriviTesto(psCodice, n, psTesto, pbDescr, psDescr);
            return true;
        }
        if (manca) {
            psTesto.clear();
            psDescr.clear();
            rd.Chiudi(h);
            if (pbMsgNonTrovato)
                frmMsgCom::msgCom(QStringLiteral("Dati non trovati"), QStringLiteral("&Ok"));
            return false;
        }
        psDescr = rd.LeggiCampo(h, QStringLiteral("Descr") + n, QString()).toString();
        psTesto = rd.LeggiCampo(h, QStringLiteral("Memo") + n, QString()).toString();
        esito = true;
        rd.Chiudi(h);
    } catch (const ErroreRT &) {
        frmMsgCom::MsgErrfrm();
    }
    return esito;
}

void CaricaFontPers(Stampa &pgStampa)
{
    // Both the name and the connection are needed; without them the print goes on with no personal
    // fonts.
    if (FunzGen::Vuoto(gsNomeDbMenu, FunzGen::TvTesto) || !goDbase)
        return;
    // A table that cannot even be looked for counts as missing.
    bool tabella = false;
    try {
        tabella = goDbase->DatabaseDao(gsNomeDbMenu)->EsisteTabella(QStringLiteral("StaLasFontPers"));
    } catch (const std::exception &) {
    }
    if (!tabella)
        return;
    RecDat rd;
    QString h;
    try {
        h = rd.Apri(goDbase, gsNomeDbMenu, QString(),
                    QStringLiteral("Select * from StaLasFontPers") + QStringLiteral(" Order by Progressivo"), true,
                    RecDat::Snapshot);
        // Only "S" or "s" switches a style on; an empty field, "N" or a longer word such as "SI"
        // leaves it off.
        const auto acceso = [&rd, &h](const char *campo) {
            return rd.LeggiCampo(h, QString::fromLatin1(campo), QString()).toString().toUpper() == u"S";
        };
        while (!rd.Fine(h)) {
            FontPers font;
            font.Font.setFamily(rd.LeggiCampo(h, QStringLiteral("Nome"), QString()).toString());
            // Qt accepts only point sizes above zero, so with an empty or zero Size the font keeps
            // its default size.
            const double punti = FunzGen::ANumero(rd.LeggiCampo(h, QStringLiteral("Size"), 0));
            if (punti > 0)
                font.Font.setPointSizeF(punti);
            font.Font.setBold(acceso("Bold"));
            font.Font.setItalic(acceso("Italic"));
            font.Font.setStrikeOut(acceso("Strike"));
            font.Font.setUnderline(acceso("Underline"));
            const int progressivo = FunzGen::AIntero(rd.LeggiCampo(h, QStringLiteral("Progressivo"), 0));
            // The width is a minimum with leading zeros: 7 gives "07", 99 gives "99", 100 gives
            // "0100", and 12345 stays whole.
            const QString numero = QStringLiteral("%1").arg(progressivo, progressivo <= 99 ? 2 : 4, 10, QLatin1Char('0'));
            pgStampa.FontAdd(QStringLiteral("FFPers-§-") + numero, font);
            // The move to the next row is what ends the loop, so nothing above may skip it.
            rd.Successivo(h);
        }
        rd.Chiudi(h);
    } catch (const std::exception &) {
        frmMsgCom::MsgErrfrm();
    }
}

} // namespace QorOpenDbMenu

// Loading the matrix: the values of the article's level groups on the two dimensions, and the
// line's stored level rows into the cells they belong to.
#include "common/Globali.h"
#include "common/frmMsgCom.h"
#include "levels/Livelli.h"
#include "levels/frmGestLivelli.h"
#include "platform/testo/FunzGen.h"
#include "platform/dati/GestDb.h"

#include <QHash>
#include <QLineEdit>
#include <QSqlQuery>

namespace {

// Marks a price that has not been set yet, which is different from an empty price text. The
// cell-entry code compares against its own copy of this literal, so both must stay identical.
const QString NoPrezzo = QStringLiteral("$&?§ç");

} // namespace

// Position 0 of both lists is a blank, so levels count from 1 and the level count is the list size
// minus one: three rows give four entries and a count of 3, no rows give 0.
void frmGestLivelli::SqlEleLiv(const QString &psLivello, int piNumLiv)
{
    // The left join keeps a code that has no row in Livelli, with an empty description. The
    // ordering fixes each level's position, and so its cell.
    QSqlQuery *q = goDbase->EseguiLegata(gsNomeDb,
                                         QStringLiteral("SELECT LivComp.Livello, Livelli.Descrizione FROM LivComp "
                                                        "LEFT JOIN Livelli ON LivComp.Livello = Livelli.Livello "
                                                        "WHERE LivComp.LivGruppo = ? ORDER BY LivComp.Livello"),
                                         {psLivello});
    QStringList codici{QString()}, descrizioni{QString()};
    while (q->next()) {
        codici << q->value(0).toString();
        descrizioni << q->value(1).toString();
    }
    q->finish();
    miNumLiv[piNumLiv] = int(codici.size()) - 1;
    if (msVetLiv.size() < 3) {
        msVetLiv = QVector<QStringList>(3, QStringList{QString()});
        msVetDesLiv = msVetLiv;
    }
    msVetLiv[piNumLiv] = codici;
    msVetDesLiv[piNumLiv] = descrizioni;
}

void frmGestLivelli::PrepVetLiv()
{
    try {
        // 1.
        miDimLiv1 = Orizzontale() ? 1 : 2;
        // The first level group runs along the matrices' first index when horizontal, along the
        // second otherwise; the other group takes what is left.
        miDimLiv2 = Orizzontale() ? 2 : 1;
        msVetLiv = QVector<QStringList>(3, QStringList{QString()});
        msVetDesLiv = msVetLiv;
        // 2.
        SqlEleLiv(S("osLivGruppo1"), miDimLiv1);
        // Without a second level the count must be zeroed here, since SqlEleLiv does not run and
        // an earlier load's count would remain.
        if (mbLiv2)
            SqlEleLiv(S("osLivGruppo2"), miDimLiv2);
        else
            miNumLiv[miDimLiv2] = 0;
        // 3., 4., 5.
        const int n1 = NumTotLiv(1, true), n2 = NumTotLiv(2, true);
        // Entering a cell that still holds the marker makes txtLiv_GotFocus look for a remembered
        // or list price.
        msPrezzo.Crea(n1, n2, NoPrezzo);
        mlColPrezzo.Crea(n1, n2, 0);
        msImporto.Crea(n1, n2);
        mlColImporto.Crea(n1, n2, 0);
        msQta.Crea(n1, n2);
        mlRigLivOrig.Crea(n1, n2, 0);
        msFlagStato.Crea(n1, n2);
        msStatoRiga.Crea(n1, n2);
        msQtaProv.Crea(n1, n2);
        msQtaEvasa.Crea(n1, n2);
        msPrezzoUnico = NoPrezzo;
        mPrezziDaImporto.clear();
        msNonGestibili.clear();
        // A return's cells are below zero, a sale's above: the line's rows (or the line) say which.
        miSegnoRiga = Livelli::SegnoRiga(Utente(), qlonglong(FunzGen::ALong(txt(10)->text())));
        // 6. The line's rows; a row the grid cannot place, or a second row on one cell, is
        // noted: a save would lose it.
        QSqlQuery *q = goDbase->EseguiLegata(
            gsNomeDb,
            QStringLiteral("SELECT Livello1, Livello2, ValUnitario, ValTotale, Qta, RigLivOrig, FlagStato, StatoRiga "
                           "FROM VenduliniLiv WHERE Utente = ? AND RigLiv = ?"),
            {Utente(), qlonglong(FunzGen::ALong(txt(10)->text()))});
        // This already moves to the first row, so the loop below handles it before calling next()
        // again.
        const bool norec = !q->next();
        const int flag = FlagPrezzo();
        const int decGes = I("oiNumDecMonGes"), decMon = I("oiNumDecMon");
        const QString fmtQta = S("osNumDecQta");
        // Each code's first position on its dimension.
        QHash<QString, int> posizione1, posizione2;
        // Counting down lets the lowest position overwrite the others: codes "A" at 2 and "a" at 5
        // both resolve to 2. Position 0 is never inserted, so 0 can mean "not found".
        for (int p = NumTotLiv(miDimLiv1, false); p >= 1; --p)
            posizione1.insert(msVetLiv[miDimLiv1].value(p).toCaseFolded(), p);
        for (int p = NumTotLiv(miDimLiv2, false); p >= 1; --p)
            posizione2.insert(msVetLiv[miDimLiv2].value(p).toCaseFolded(), p);
        VettoreCelle<bool> occupata;
        occupata.Crea(n1, n2, false);
        for (bool riga = !norec; riga; riga = q->next()) {
            // 7.1
            const QString l1 = q->value(0).toString();
            const QString l2 = mbLiv2 ? q->value(1).toString() : QString();
            // 7.2, 7.3 The first position of the code, case ignored.
            const int i = posizione1.value(l1.toCaseFolded(), 0);
            // With no levels on the second dimension every row goes to position 1, whatever second
            // level it stores.
            const int j = miNumLiv[miDimLiv2] == 0 ? 1 : posizione2.value(l2.toCaseFolded(), 0);
            // 7.4
            const int c1 = Orizzontale() ? i : j, c2 = Orizzontale() ? j : i;
            // Positions i=3, j=2 address cell (3,2) when horizontal and (2,3) otherwise. The zero
            // tests come first, so occupata is not read for an unplaced row; of two rows on one
            // cell the first wins.
            if (i == 0 || j == 0 || occupata(c1, c2)) {
                msNonGestibili << l1 + QLatin1Char('/') + q->value(1).toString();
                continue;
            }
            occupata(c1, c2) = true;
            // 7.5
            msPrezzo(c1, c2) = Formato(q->value(2).toDouble(), decGes);
            // 7.6
            if (flag == 0) {
                // Only the first placed row sets the shared price. Later rows write their own
                // price after that spread and keep it.
                if (msPrezzoUnico == NoPrezzo) {
                    msPrezzoUnico = msPrezzo(c1, c2);
                    MettiPrezzi(-1, msPrezzoUnico);
                }
            } else if (flag == 1) {
                // One remembered price per first-level position: the index passed to MettiPrezzi
                // equals i in either orientation.
                if (Slot(c1, c2) == NoPrezzo) {
                    Slot(c1, c2) = msPrezzo(c1, c2);
                    MettiPrezzi(Orizzontale() ? c1 : c2, msPrezzo(c1, c2));
                }
            }
            // 7.7
            msImporto(c1, c2) = Formato(q->value(3).toDouble(), decMon);
            // 7.8
            msQta(c1, c2) = FunzGen::FormattaCampo(q->value(4).toDouble(), fmtQta.isEmpty() ? QStringLiteral("#,##0.##") : fmtQta);
            // 7.9
            mlRigLivOrig(c1, c2) = long(q->value(5).toLongLong());
            msFlagStato(c1, c2) = q->value(6).toString();
            msStatoRiga(c1, c2) = q->value(7).toString();
        }
        // 8.
        q->finish();
        // 9.
        mbCaricato = false;
        // QtaTot returns 0 while mbCaricato is false, so no quantity total can be taken until this
        // call returns.
        AzzMemSconti(norec);
        mbCaricato = true;
        SbiancaSconti();
        // 10.
        for (int c1 = 1; c1 <= n1; ++c1)
            for (int c2 = 1; c2 <= n2; ++c2) {
                // Cells without a stored row get the normal colour too, replacing the initial 0;
                // cell entry copies these colours to the panel's fields.
                mlColPrezzo(c1, c2) = glColNormale;
                mlColImporto(c1, c2) = glColNormale;
            }
    } catch (const std::exception &) {
        frmMsgCom::MsgErrfrm();
    }
}

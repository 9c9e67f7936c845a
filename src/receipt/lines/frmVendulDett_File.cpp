// The lines window's reading of lines from a barcode reader's or text file: the layout of the
// reading, taken from its ini section. The reading itself comes with the file input.
#include "common/Globali.h"
#include "platform/finestre/Controlli.h"
#include "platform/testo/FunzGen.h"
#include "receipt/lines/frmVendulDett.h"

#include <QAction>
#include <QToolBar>

void frmVendulDett::ImpLetDaFile(const QString &psLettArtDafile, bool pbDisTool)
{
    msLettArtDafile = psLettArtDafile;
    if (mbLettArtDaFile) {
        auto leggi = [&](const char *chiave, const QString &predefinito = QString()) {
            QString v;
            FunzGen::LeggiIniCoppia(psLettArtDafile, QString::fromLatin1(chiave), predefinito, v, gsFileIni, gsFileIni2);
            return v;
        };
        auto numero = [&](const char *chiave) { return FunzGen::AIntero(leggi(chiave)); };
        msFileOrigine = leggi("FileOrigine");
        miCodInizio = numero("CodInizio");
        miQtaInizio = numero("QtaInizio");
        miImpUniInizio = numero("ImpUniInizio");
        miImpTotInizio = numero("ImpTotInizio");
        msFissoSep = leggi("FissoSep", QStringLiteral("F"));
        const bool fisso = msFissoSep.compare(QLatin1String("F"), Qt::CaseInsensitive) == 0;
        const bool separato = msFissoSep.compare(QLatin1String("S"), Qt::CaseInsensitive) == 0;
        if (fisso) {
            miCodLung = numero("CodLung");
            miQtaLung = numero("QtaLung");
            miImpUniLung = numero("ImpUniLung");
            miImpTotLung = numero("ImpTotLung");
        } else if (separato) {
            const int codice = numero("Separatore");
            msSeparatore = codice >= 1 && codice <= 255 ? QString(QChar(codice)) : QString();
        }
        msExePrima = leggi("ExePrima");
        msCancFile = leggi("CancFile");
        msCodArtSeqRic = leggi("CodArtSeqRic").trimmed();
        msAddArtPrima = leggi("AddArtPrima");
        msAddArtDopo = leggi("AddArtDopo");
        msCodArtInizIdent = leggi("CodArtInizIdent");
        if (miCodInizio == 0)
            mbLettArtDaFile = false;
        if (pbDisTool) {
            if (msFileOrigine.trimmed().isEmpty())
                mbLettArtDaFile = false;
            if (fisso && (miCodLung == 0 || (miQtaInizio > 0 && miQtaLung == 0) ||
                          (miImpUniInizio > 0 && miImpUniLung == 0) || (miImpTotInizio > 0 && miImpTotLung == 0)))
                mbLettArtDaFile = false;
            if (separato && msSeparatore.isEmpty())
                mbLettArtDaFile = false;
        }
    }
    // The reading of the file itself is not built yet: the button stays hidden until it is.
    constexpr bool LetturaDisponibile = false;
    if (pbDisTool)
        if (QAction *a = Controlli::Azione(tolLinPag, QLatin1String("LetturaDaFile")))
            a->setVisible(mbLettArtDaFile && LetturaDisponibile);
}

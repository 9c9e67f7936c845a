/*
 * Fills the options of a print from the ini files, taking each value from the print's own section,
 * then from "Opzioni Stampa", then from a default. IniOpzSta comes first: it restores the default
 * printer, builds the key that names the section, runs through the table of saved options and
 * settles automatic PDF and e-mail. IniOpzStaModelli reads the section of that same key, so it
 * must follow; it puts the model's destination and printer over those just read and sets the
 * template adjustments, which are globals shared with the rest of the module. Trouble with the ini
 * is told to the user and does not reach the caller.
 */
#include "print/setup/QorendaUtilStampe_Opzioni.h"

#include "common/FunVarie.h"
#include "common/Globali.h"
#include "common/ParametriMenu.h"
#include "common/Windll.h"
#include "common/frmMsgCom.h"
#include "platform/errori/ErroreRT.h"
#include "platform/menu/MenuClient.h"
#include "platform/stampa/OpzSta.h"
#include "platform/stampa/Stampanti.h"
#include "platform/testo/FunzGen.h"
#include "platform/testo/PercorsiIni.h"
#include "print/setup/QorendaUtilStampe.h"
#include "print/setup/QorendaUtilStampe_Lettere.h"
#include "print/setup/QorendaUtilStampe_Stampanti.h"

#include <QFileInfo>
#include <QObject>
#include <cmath>
#include <functional>
#include <optional>
#include <vector>

namespace QorendaUtilStampe {

namespace {

const QString TestoProblemiIni = QStringLiteral(" Problemi nei parametri \r\nnel file di inizializzazione. \r\nUso i "
                                                "valori di default");

bool uguale(const QString &a, const char *b) { return a.trimmed().compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// A yes/no text: a number is on when not 0, any other text when it is "S".
bool flagDi(const QString &t) { return FunzGen::ENumero(t) ? FunzGen::AIntero(t) != 0 : uguale(t, "S"); }
// The same as an option set by name keeps it: the number itself, else the flag.
QVariant opzioneFlag(const QString &t) { return FunzGen::ENumero(t) ? QVariant(FunzGen::AIntero(t)) : QVariant(flagDi(t)); }
// The text a flag is offered as, which reads back as the same flag.
QString testoFlag(bool acceso) { return acceso ? QStringLiteral("S") : QStringLiteral("N"); }
// A Single as the regional settings write it.
QString testoDecimale(float v) { return QString::number(v, 'g', 7).replace(u'.', u','); }

// The key from the print's section; when that holds no value, and the key is not excluded,
// from "Opzioni Stampa" (the default when neither holds it). Nothing when excluded and absent.
std::optional<QString> leggiOpzione(const QString &sezione, const QString &chiave, const QString &predefinito,
                                    const QString &escluse)
{
    // A result above 0 is taken as a value found in the print's section. That holds for an
    // excluded key too: exclusion just bars the fall back to the shared section.
    QString valore;
    if (FunzGen::AIntero(FunVarie::LeggiIni(sezione, chiave, predefinito, valore)) > 0)
        return valore;
    // The list needs a comma in front of its first key as well, as in ",StaVid,Fatt", because the
    // search is for the comma and the key together.
    if (escluse.contains(u',' + chiave, Qt::CaseInsensitive))
        return std::nullopt;
    FunVarie::LeggiIni(SezioneOpzioniStampa, chiave, predefinito, valore);
    return valore;
}

// One saved option: its key, the default offered (from the options' present value) and how the
// text read is stored.
struct Voce {
    const char *chiave;
    std::function<QString(const OpzSta &)> predefinito;
    std::function<void(OpzSta &, const QString &)> imposta;
};

QString intero(int v) { return QString::number(v); }

// The folder the file dialogs open in: the data folder (the main ini's) when none is named; a
// relative one inside it, as every path the ini files hold.
QString cartellaIniziale(const QString &cartella)
{
    // Without a main ini there is no folder to start from, so the text is returned as it is.
    if (gsFileIni.isEmpty())
        return cartella;
    return cartella.isEmpty() ? QFileInfo(gsFileIni).absolutePath() : PercorsiIni::DaIni(cartella, gsFileIni);
}

// The functions capture nothing and receive the options as an argument, so one table built at the
// first call serves every print. A new saved option needs just a new row. NomeStampante and
// NomePorta offer an empty default instead of the present value, so a key found nowhere clears
// them.
const std::vector<Voce> &voci()
{
    using T = const QString &;
    static const std::vector<Voce> v{
        {"StaVid", [](const OpzSta &o) { return intero(o.Destinazione()); },
         [](OpzSta &o, T t) { o.DestinazioneSet(FunzGen::AIntero(t)); }},
        {"NomeStampante", [](const OpzSta &) { return QString(); },
         [](OpzSta &o, T t) { o.NomeStampanteSet(t.trimmed()); }},
        {"NomePorta", [](const OpzSta &) { return QString(); }, [](OpzSta &o, T t) { o.NomePortaSet(t.trimmed()); }},
        {"ForzaVert", [](const OpzSta &o) { return intero(o.ForzaVert()); },
         [](OpzSta &o, T t) { o.ForzaVertSet(FunzGen::AIntero(t)); }},
        {"FileForm", [](const OpzSta &o) { return intero(o.FileForm()); },
         [](OpzSta &o, T t) { o.FileFormSet(FunzGen::AIntero(t)); }},
        {"FileName", [](const OpzSta &o) { return o.FileName(); }, [](OpzSta &o, T t) { o.FileNameSet(t.trimmed()); }},
        {"PathDefault", [](const OpzSta &o) { return o.PathDefault(); },
         [](OpzSta &o, T t) { o.PathDefaultSet(cartellaIniziale(t.trimmed())); }},
        {"SepCampi", [](const OpzSta &o) { return intero(o.SepCampi().isEmpty() ? 0 : o.SepCampi().at(0).unicode()); },
         [](OpzSta &o, T t) {
             // The separator is saved as its character code: ";" is offered as "59" and read back
             // as the same character. 0, which stands for no separator, and negative codes give an
             // empty text.
             const int codice = FunzGen::AIntero(t);
             o.SepCampiSet(codice > 0 ? QString(QChar(codice)) : QString());
         }},
        {"DelimStr", [](const OpzSta &o) { return o.DelimStr(); },
         [](OpzSta &o, T t) {
             // 0: the text is the qualifier itself ('"' or "'"); -1: none; else a character code.
             const int codice = FunzGen::AIntero(t, true, true);
             // A saved 34 gives the double quote and 39 the apostrophe. The default offered is the
             // qualifier itself and not its code, so it comes back through the 0 case.
             o.DelimStrSet(codice == 0 ? t : codice < 0 ? QString() : QString(QChar(codice)));
         }},
        {"NumNoForm", [](const OpzSta &o) { return intero(o.NumNoForm() ? 1 : 0); },
         [](OpzSta &o, T t) { o.NumNoFormSet(FunzGen::AIntero(t) != 0); }},
        {"RadSepCampo", [](const OpzSta &o) { return intero(o.RadSepCampo() ? 1 : 0); },
         [](OpzSta &o, T t) { o.RadSepCampoSet(FunzGen::AIntero(t) != 0); }},
        {"Fatt", [](const OpzSta &o) { return testoDecimale(o.Fatt()); },
         [](OpzSta &o, T t) { o.FattSet(FunzGen::ASingle(t)); }},
        {"MemVid", [](const OpzSta &o) { return intero(o.MemVid()); },
         [](OpzSta &o, T t) { o.MemVidSet(FunzGen::AIntero(t)); }},
        {"FisFileName", [](const OpzSta &o) { return o.FisFileName(); },
         [](OpzSta &o, T t) { o.FisFileNameSet(t.trimmed()); }},
        {"FisStampante", [](const OpzSta &o) { return testoFlag(o.FisStampante()); },
         [](OpzSta &o, T t) { o.FisStampanteSet(flagDi(t)); }},
        {"FisMrAlt", [](const OpzSta &o) { return intero(o.FisMrAlt()); },
         [](OpzSta &o, T t) { o.FisMrAltSet(FunzGen::AIntero(t)); }},
        {"FisMrBas", [](const OpzSta &o) { return intero(o.FisMrBas()); },
         [](OpzSta &o, T t) { o.FisMrBasSet(FunzGen::AIntero(t)); }},
        {"FisColonne", [](const OpzSta &o) { return intero(o.FisColonne()); },
         [](OpzSta &o, T t) { o.FisColonneSet(FunzGen::AIntero(t)); }},
        {"FisRighe", [](const OpzSta &o) { return intero(o.FisRighe()); },
         [](OpzSta &o, T t) { o.FisRigheSet(FunzGen::AIntero(t)); }},
        {"FisCodIniComp", [](const OpzSta &o) { return o.FisCodIniComp(); },
         [](OpzSta &o, T t) { o.FisCodIniCompSet(t.trimmed()); }},
        {"FisCodFinComp", [](const OpzSta &o) { return o.FisCodFinComp(); },
         [](OpzSta &o, T t) { o.FisCodFinCompSet(t.trimmed()); }},
        {"FisUtilComp", [](const OpzSta &o) { return intero(o.FisUtilComp() ? 1 : 0); },
         [](OpzSta &o, T t) { o.FisUtilCompSet(FunzGen::AIntero(t) != 0); }},
        {"Cassetto", [](const OpzSta &o) { return intero(FunzGen::AIntero(o.LeggiOpz(QStringLiteral("NumCassetto")))); },
         [](OpzSta &o, T t) { o.ScriviOpz(QStringLiteral("NumCassetto"), FunzGen::TvIntero, FunzGen::AIntero(t)); }},
        {"TipoCarta",
         [](const OpzSta &o) { return intero(FunzGen::AIntero(o.LeggiOpz(QStringLiteral("NumTipoCarta")))); },
         [](OpzSta &o, T t) { o.ScriviOpz(QStringLiteral("NumTipoCarta"), FunzGen::TvIntero, FunzGen::AIntero(t)); }},
    };
    return v;
}

// A printer of another terminal session as the default or chosen one: said, nothing changed.
void avvisoAltraSessione(const QString &stampante)
{
    // The test relies on glIdSessione, which IniOpzSta sets in its first step; a check made before
    // that would compare with an old session.
    if (StampanteAltraSessione(stampante, glIdSessione))
        AvvisoSemplice(QStringLiteral("Stampante di default di altra sessione (") + stampante +
                       QStringLiteral(")\r\nAndare in selezione stampanti per scegliere quella del computer in uso"));
}

void avvisoSessionePredefinita(const QString &stampante)
{
    if (StampanteAltraSessione(stampante, glIdSessione))
        frmMsgCom::msgCom(QStringLiteral("La stampante (") + stampante +
                              QStringLiteral(") predefinita appartiene ad un'altra sessione\r\nScegliere una stampante "
                                             "o cambiare la stampante predefinita"),
                          QStringLiteral("&Ok"));
}

// One statement whose error is let go.
template <typename F> void ignorandoErrori(F &&f)
{
    // Each statement is wrapped on its own, so a failing warning does not keep the following ones
    // from running.
    try {
        f();
    } catch (const std::exception &) {
    }
}

} // namespace

void IniOpzSta(OpzSta &pgOpzSta, const QObject *pfFinestra, const QString &psChiave, const QString &psSuffisso,
               const QString &psEscluse, const QString &psPdfAutom)
{
    // Must run once on each return path, after the stored "Fatt" has been read: with a screen
    // factor of 1.25, a zoom of 1 becomes 1.25, and a second run would make it 1.5625. A factor of
    // 0 or less leaves the zoom alone.
    const auto zoomVideo = [&pgOpzSta] {
        if (gdRisVidStaVid > 0)
            pgOpzSta.FattSet(static_cast<float>(pgOpzSta.Fatt() * gdRisVidStaVid));
    };

    // 1. The session naming of printers.
    try {
        // Thrown inside the try on purpose of flow: a missing menu ends in the same message and
        // the same early return as unreadable parameters.
        if (!goMenuClient)
            throw ErroreRT(91, QStringLiteral("Menu principale non collegato"));
        gsTermSessAggNome = QorendaUtil::LeggiParPers(QStringLiteral("Stampanti"), QStringLiteral("TermSessAggNome"),
                                                      QString())
                                .toString();
        QString indirizzo;
        // The session number must be known before the printer checks and the conversion of the
        // printer's name further down.
        glIdSessione = Windll::IndirizzoTerminale(indirizzo);
        mfMrSinApplicato = mfMrDesApplicato = mfMrAltApplicato = mfMrBasApplicato = 0;
    } catch (const std::exception &) {
        AvvisoSemplice(QStringLiteral("(IniOpzSta)") + TestoProblemiIni, QMessageBox::Critical,
                       QStringLiteral("Errore file ini"));
        // The early return leaves key, caption and saved options as the caller passed them; just
        // the zoom is still adapted to the screen.
        zoomVideo();
        return;
    }

    // 2.-4. The default printer back as the current one, when a print had replaced it.
    QString nome, mancante, porta;
    bool fallito = false;
    try {
        // A failure here is not fatal: it is noted and handled like a default printer that was not
        // found, and the options are still read.
        RipristinaStampante(nome, mancante, porta);
    } catch (const std::exception &) {
        fallito = true;
    }
    if (nome.isEmpty() || fallito) {
        // The name of the missing printer is checked here, because no restored name can be relied
        // on in this branch.
        ignorandoErrori([&] { avvisoSessionePredefinita(mancante); });
        ignorandoErrori([&] {
            if (gbStampanteCambiata == 1)
                MsgStampanteMancante(QStringLiteral("NomeStampante"), mancante, pgOpzSta.Chiave());
        });
    } else {
        ignorandoErrori([&] { avvisoSessionePredefinita(nome); });
    }

    // 6.-7. The print key and its caption.
    const QString keySec = pfFinestra ? pfFinestra->property("osKeySec").toString() : QString();
    // With program key "ABC", window key "01" and suffix "X" the result is "ABC01X". A psChiave
    // given replaces the whole, and neither the window key nor the suffix is added. A window
    // without the property "osKeySec" contributes an empty text. The key must be set before any
    // option is read, as it names the section.
    pgOpzSta.ChiaveSet(FunzGen::Vuoto(psChiave, FunzGen::TvTesto) ? gsChiavePrg + keySec + psSuffisso : psChiave);
    const QString sezione = pgOpzSta.Chiave();
    // An error here is not caught, so it leaves the function before any saved option has been
    // read.
    TitoloDaMenu(pgOpzSta, keySec);

    // 8. The saved options; a stored printer name is turned into this session's.
    for (const Voce &v : voci()) {
        const QString chiave = QString::fromLatin1(v.chiave);
        if (const auto t = leggiOpzione(sezione, chiave, v.predefinito(pgOpzSta), psEscluse))
            v.imposta(pgOpzSta, *t);
        // The conversion also runs when the key was excluded and nothing was read, so a name
        // already in the options is adapted to the session too.
        if (chiave == u"NomeStampante")
            pgOpzSta.NomeStampanteSet(NomeStampanteSessione(pgOpzSta.NomeStampante()));
    }

    // 9. The automatic PDF name: the caller's choice as the default.
    const QString pdf = !psPdfAutom.isEmpty() ? psPdfAutom
                                              : testoFlag(pgOpzSta.OpzAttiva(QStringLiteral("PdfAutomAbil")));
    // A saved key wins over psPdfAutom, which in turn wins over the flag already in the options. A
    // number is kept as such, so "2" stays 2, while "S" becomes true and "N" false.
    if (const auto t = leggiOpzione(sezione, QStringLiteral("PdfNomeAutom"), pdf, psEscluse))
        pgOpzSta.ScriviOpz(QStringLiteral("PdfAutomAbil"), 12, opzioneFlag(*t));

    // 10. The PDF printer the menu parameters enable; none: no automatic PDF.
    if (pgOpzSta.OpzAttiva(QStringLiteral("PdfAutomAbil"))) {
        // PDFCreator is tested first and wins when both are enabled. Either one replaces the
        // printer just read from the ini, so this step must follow the table. If the printer is
        // not installed, the port and the paper settings stay as read.
        if (uguale(LeggiParEmail(QStringLiteral("UsaPdfCreator")).toString(), "S")) {
            pgOpzSta.NomeStampanteSet(QStringLiteral("PDFCreator"));
            ImpostaPortaStampante(pgOpzSta, QStringLiteral("PDFCreator"));
        } else if (uguale(LeggiParEmail(QStringLiteral("UsaPdf995")).toString(), "S")) {
            pgOpzSta.NomeStampanteSet(QStringLiteral("PDF995"));
            ImpostaPortaStampante(pgOpzSta, QStringLiteral("PDF995"));
        } else {
            // Switching the flag off also skips the e-mail step below, which leaves "EmailInvia"
            // as it was.
            pgOpzSta.ScriviOpz(QStringLiteral("PdfAutomAbil"), 12, false);
        }
    }

    // 11. Sending by e-mail, only with the automatic PDF.
    if (pgOpzSta.OpzAttiva(QStringLiteral("PdfAutomAbil"))) {
        const QString predefinito = testoFlag(pgOpzSta.OpzAttiva(QStringLiteral("EmailInvia")));
        if (const auto t = leggiOpzione(sezione, QStringLiteral("InviaEmail"), predefinito, psEscluse))
            pgOpzSta.ScriviOpz(QStringLiteral("EmailInvia"), 12, opzioneFlag(*t));
    }

    // 12. The model fields, filled by the model reading when the print has a model.
    pgOpzSta.UsaModelliSet(false);
    pgOpzSta.TipoSet(QString());
    pgOpzSta.ModelloSet(QString());
    pgOpzSta.DesModelloSet(QString());

    // 13. A print on the printer: is there a printer of this computer?
    if (pgOpzSta.Destinazione() == 0) {
        ignorandoErrori([&] {
            QString stampante = pgOpzSta.NomeStampante();
            if (stampante.isEmpty()) {
                // An empty name in the options stands for the current printer. Its name is looked
                // up for the check alone and is not stored, so the print keeps following the
                // current printer.
                stampante = Stampanti::Corrente().DeviceName();
                if (stampante.isEmpty())
                    AvvisoSemplice(QStringLiteral("Stampante di default non disponibile\r\nAndare in selezione "
                                                  "stampanti per scegliere una o impostare la stampante di default da "
                                                  "windows"));
            }
            avvisoAltraSessione(stampante);
        });
    }

    // 14. The preview's zoom for this screen.
    zoomVideo();
}

bool ImpostaPortaStampante(OpzSta &pgOpzSta, const QString &psNome)
{
    for (const StampanteInstallata &s : Stampanti::Installate()) {
        if (s.nome.compare(psNome, Qt::CaseInsensitive) != 0)
            continue;
        // Tray and paper type return to 0 together with the new port, so numbers chosen for
        // another printer are not carried over. Without a match nothing is changed and the result
        // is false.
        pgOpzSta.NomePortaSet(s.porta);
        pgOpzSta.ScriviOpz(QStringLiteral("NumCassetto"), 12, 0);
        pgOpzSta.ScriviOpz(QStringLiteral("NumTipoCarta"), 12, 0);
        return true;
    }
    return false;
}

void IniOpzStaModelli(OpzSta &pgOpzSta, bool)
{
    // These adjustments are globals that outlive a print, so they are cleared before the first
    // possible return; otherwise a print without a model would inherit those of the previous one.
    gfMargineSinistro = 0;
    gfMargineAlto = 0;
    giColSinistro = 0;
    giRigheAlto = 0;
    mfModMrSinApplicato = mfModMrAltApplicato = 0;
    miModColSinApplicato = miModRigheAltApplicato = 0;
    pgOpzSta.UsaModelliSet(true);
    const QString sezione = pgOpzSta.Chiave();
    // Reads the print's own section with no fall back to "Opzioni Stampa"; the four adjustments
    // further down have their own reader, which does fall back.
    const auto leggi = [&sezione](const char *chiave, const QString &predefinito) {
        QString v;
        FunVarie::LeggiIni(sezione, QString::fromLatin1(chiave), predefinito, v);
        return v;
    };
    // The printer checked for another session: the options', else the current one.
    const auto controllaSessione = [&pgOpzSta] {
        avvisoAltraSessione(FunzGen::Vuoto(pgOpzSta.NomeStampante(), FunzGen::TvTesto)
                                ? Stampanti::Corrente().DeviceName()
                                : pgOpzSta.NomeStampante());
    };
    try {
        // Without "DoveStampo" the section holds no model: the function leaves with destination
        // and printer as IniOpzSta set them, and with the adjustments at 0.
        const QString dove = leggi("DoveStampo", QString()).trimmed();
        if (dove.isEmpty())
            return;
        pgOpzSta.TipoSet(dove);
        // A provisional choice, which a saved "StaVid" overrides below: "L" alone gives 0, another
        // text gives 3, and "L" with StaVid at 1 ends as 1.
        pgOpzSta.DestinazioneSet(uguale(dove, "L") ? 0 : 3);
        pgOpzSta.ModelloSet(leggi("Modello", QString()).trimmed());
        pgOpzSta.DesModelloSet(leggi("DesModello", QString()).trimmed());
        // A missing key gives an empty name here, replacing the one IniOpzSta read, and the
        // session check then looks at the current printer instead.
        pgOpzSta.NomeStampanteSet(NomeStampanteSessione(leggi("NomeStampante", QString()).trimmed()));
        controllaSessione();
        pgOpzSta.NomePortaSet(leggi("NomePorta", QString()).trimmed());
        pgOpzSta.DestinazioneSet(FunzGen::AIntero(leggi("StaVid", QString::number(pgOpzSta.Destinazione()))));
        pgOpzSta.FisFileNameSet(leggi("FisFileName", pgOpzSta.FisFileName()));
        // The flag offered as a truth text that is not "S": a missing key turns it off.
        pgOpzSta.FisStampanteSet(
            uguale(leggi("FisStampante", pgOpzSta.FisStampante() ? QStringLiteral("True") : QStringLiteral("False")),
                   "S"));

        const auto regolazione = [&](const char *chiave) {
            QString v;
            // A result below 1 means the print's section has no value, so the shared one is asked,
            // with 0 as the last resort.
            if (FunzGen::AIntero(FunVarie::LeggiIni(sezione, QString::fromLatin1(chiave), QStringLiteral("0"), v)) < 1)
                FunVarie::LeggiIni(SezioneOpzioniStampa, QString::fromLatin1(chiave), QStringLiteral("0"), v);
            return FunzGen::ASingle(v);
        };
        gfMargineSinistro = regolazione("ModMrSin");
        gfMargineAlto = regolazione("ModMrAlt");
        // Column and row shifts are whole numbers. In the default rounding mode a half goes to the
        // even neighbour: 2.5 gives 2 and 3.5 gives 4.
        giColSinistro = static_cast<short>(std::nearbyint(regolazione("ModColSin")));
        giRigheAlto = static_cast<short>(std::nearbyint(regolazione("ModRigheAlt")));

        if (pgOpzSta.Destinazione() != 0) {
            // Destination 3 without a file name takes the port of the current printer; if that
            // cannot be read, the name stays empty.
            if (pgOpzSta.Destinazione() == 3 && FunzGen::Vuoto(pgOpzSta.FisFileName(), FunzGen::TvTesto))
                ignorandoErrori([&pgOpzSta] { pgOpzSta.FisFileNameSet(Stampanti::Corrente().Port()); });
        } else {
            controllaSessione();
        }
    } catch (const std::exception &) {
        // What was stored before the error stays in the options, and adjustments not reached yet
        // keep the 0 given at the start.
        AvvisoSemplice(QStringLiteral("(IniOpzStaModelli)") + TestoProblemiIni, QMessageBox::Critical,
                       QStringLiteral("Errore file ini"));
    }
}

} // namespace QorendaUtilStampe

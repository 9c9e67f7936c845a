#include "receipt/footer/ComandiRegistratore.h"

#include "common/AvvisoAttesa.h"
#include "common/FunVarie.h"
#include "common/Globali.h"
#include "common/frmMsgCom.h"
#include "platform/testo/Cp1252.h"
#include "platform/testo/Decimale.h"
#include "platform/errori/CodiciErrore.h"
#include "platform/errori/ErroreRT.h"
#include "platform/consegna/ErroriFile.h"
#include "platform/consegna/FileConsegna.h"
#include "platform/testo/FunzGen.h"
#include "platform/menu/MenuClient.h"
#include "platform/dati/RecDat.h"
#include "platform/testo/Variante.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QThread>
#include <QCoreApplication>

#include <cerrno>
#include <exception>
#include <cstring>
#include <unistd.h>

namespace ComandiRegistratore {

namespace {

// Waits of the hand-off, in milliseconds of monotonic time.
constexpr int AttesaLinkDromel = 10000;    // for the Dromel link to take the previous receipt
constexpr int AttesaCancellazione = 10000; // for the Trevalond file to be deletable
constexpr int AttesaFineProgramma = 30000; // for the Trevalond program to end before deleting
constexpr int AttesaAvvio = 10000;         // for the Trevalond program to start
constexpr unsigned long PausaControlli = 20;

const QString CrLf = QStringLiteral("\r\n");

enum class Dialetto { Dromel, Trevalond, Tab };

Dialetto DialettoDi(const DatiVendulino &d)
{
    if (d.obRegDromel)
        return Dialetto::Dromel;
    return d.obRegTrevalond ? Dialetto::Trevalond : Dialetto::Tab;
}

bool Uguale(const QString &valore, const char *lettera)
{
    return valore.trimmed().compare(QLatin1String(lettera), Qt::CaseInsensitive) == 0;
}

// A question with the system's box: two buttons, width 80, side margin 600, no sound.
int Chiedi(const QString &testo, const QString &primo, const QString &secondo, int predefinito)
{
    return frmMsgCom::msgCom(testo, primo, secondo, QVariant(), QVariant(), 80, false, 600, QVariant(), predefinito);
}

void Avvisa(const QString &testo) { frmMsgCom::msgCom(testo); }

// The values of one record of the receipt's lines.
struct RigaReg {
    QString qta;
    QString prezzo;
    QString testo;        // article text (style 1)
    QString reparto;      // department, as read
    QString descrReparto; // department description (with department descriptions)
};

// The source query. The table names are the program's own fixed work tables.
QString QuerySorgente(int stile, const QString &utente, bool descrReparti)
{
    const QString dett = gsTabDett;
    const QString liv = gsTabLiv;
    // A line goes when its article is known or it carries a value: an unknown article is sent
    // as an article without department, so the file adds up to the receipt total.
    const QString filtro = QStringLiteral(" WHERE %1.Utente = %2 AND (Articoli.Articolo IS NOT NULL OR "
                                          "COALESCE(%1.ValTotale, 0) <> 0)")
                               .arg(dett, FunzGen::LetteraleSql(utente, FunzGen::TvTesto));
    const QString reparti = descrReparti ? QStringLiteral(" LEFT JOIN Reparti ON Articoli.Reparto = Reparti.Reparto")
                                         : QString();
    const QString colRep = descrReparti ? QStringLiteral(", Reparti.Descrizione AS RDescrizione") : QString();
    if (stile == 2) {
        return QStringLiteral("SELECT SUM(%1.ValTotale) AS ImpValTotale, Articoli.Reparto AS AReparto%2"
                              " FROM %1 LEFT JOIN Articoli ON %1.Articolo = Articoli.Articolo%3%4"
                              " GROUP BY %1.Utente, Articoli.Reparto%5"
                              " ORDER BY CASE WHEN Articoli.Reparto IS NULL THEN 0 ELSE 1 END, Articoli.Reparto")
            .arg(dett, colRep, reparti, filtro,
                 descrReparti ? QStringLiteral(", Reparti.Descrizione") : QString());
    }
    return QStringLiteral("SELECT %1.RigDet AS DRigDet, %1.Qta AS DQta, %1.Descrizione AS DDescrizione,"
                          " %1.ValTotale AS DValTotale, %1.ValUnitarioScont AS DValUnitarioScont,"
                          " %2.RigLiv AS LRigLiv, %2.Qta AS LQta, %2.ValTotale AS LValTotale,"
                          " Articoli.Reparto AS AReparto, Articoli.Descrizione AS ADescrizione%3"
                          " FROM (%1 LEFT JOIN %2 ON %1.RigLiv = %2.RigLiv AND %1.Utente = %2.Utente)"
                          " LEFT JOIN Articoli ON %1.Articolo = Articoli.Articolo%4%5"
                          " ORDER BY %1.RigDet, %1.RigLiv, %2.Livello1, %2.Livello2")
        .arg(dett, liv, colRep, reparti, filtro);
}

QString TestoCampo(const RecDat &rd, const QString &h, const char *campo)
{
    const QVariant v = rd.ValoreGrezzo(h, QString::fromLatin1(campo));
    if (Variante::IsNull(v) || !v.isValid())
        return QString();
    return TestoRecord(v.toString());
}

double NumeroCampo(const RecDat &rd, const QString &h, const char *campo)
{
    return FunzGen::ANumero(rd.LeggiCampo(h, QString::fromLatin1(campo)));
}

// Reads every source row and computes its row values; totale gets the sum of the amounts sent.
QList<RigaReg> LeggiRighe(const DatiVendulino &d, int stile, const QString &formBase, Decimale &totale)
{
    totale = Decimale(0);
    const bool descrReparti = Uguale(gsEstrRepDescr, "S");
    const bool przTotale = Uguale(gsRegPrzTotale, "S");
    RecDat rd;
    QString h;
    // A table another program holds (the articles, say) is waited for with the notice up: the
    // reading leaves nothing behind and is simply done again.
    AvvisoAttesa::Esegui(QApplication::activeWindow(), *goDbase, gsNomeDb,
                         AvvisoAttesa::InUso(*goDbase, gsNomeDb, AvvisoAttesa::MagazzinoInUso()), [&] {
                             h = rd.Apri(goDbase, gsNomeDb, QString(), QuerySorgente(stile, d.msUtente, descrReparti),
                                         true, RecDat::Snapshot);
                         });
    QList<RigaReg> righe;
    try {
        const auto imp = [&](double v) { return ImpStrPerVendulino(v, d.oiNumDecMon, formBase, d.msVirgolaVirtuale); };
        const auto qta = [&](double v) { return QtaStrPerVendulino(v, giNumDecQta, formBase, d.msVirgolaVirtQta); };
        while (!rd.Fine(h)) {
            RigaReg r;
            r.reparto = TestoCampo(rd, h, "AReparto");
            if (descrReparti)
                r.descrReparto = TestoCampo(rd, h, "RDescrizione");
            if (stile == 2) {
                r.qta = QStringLiteral("1");
                r.prezzo = imp(NumeroCampo(rd, h, "ImpValTotale"));
                totale = totale + Decimale(NumeroCampo(rd, h, "ImpValTotale"));
            } else {
                const QVariant rigLiv = rd.ValoreGrezzo(h, QStringLiteral("LRigLiv"));
                const bool livello = rigLiv.isValid() && !Variante::IsNull(rigLiv);
                totale = totale + Decimale(NumeroCampo(rd, h, livello ? "LValTotale" : "DValTotale"));
                if (!livello) {
                    r.qta = przTotale ? QStringLiteral("1") : qta(NumeroCampo(rd, h, "DQta"));
                    r.prezzo = imp(NumeroCampo(rd, h, przTotale ? "DValTotale" : "DValUnitarioScont"));
                } else {
                    const double qtaLiv = NumeroCampo(rd, h, "LQta");
                    const double totLiv = NumeroCampo(rd, h, "LValTotale");
                    if (przTotale || qtaLiv == 0) {
                        // A level row of no quantity goes as one piece at its total.
                        r.qta = QStringLiteral("1");
                        r.prezzo = imp(totLiv);
                    } else {
                        r.qta = qta(qtaLiv);
                        r.prezzo = imp((Decimale(totLiv).Diviso(Decimale(qtaLiv), -15)).ADouble());
                    }
                }
                r.testo = TestoCampo(rd, h, "DDescrizione");
                if (r.testo.isEmpty())
                    r.testo = TestoCampo(rd, h, "ADescrizione");
            }
            righe.append(r);
            rd.Successivo(h);
        }
    } catch (...) {
        rd.Chiudi(h);
        throw;
    }
    rd.Chiudi(h);
    return righe;
}

// The payment form's amounts, read as the footer shows them.
struct Importi {
    double sconto, acconto, contante, totale, netto, resto;
};

Importi LeggiImporti(const DatiVendulino &d)
{
    return {FunzGen::ANumero(d.sSconto),  FunzGen::ANumero(d.sAcconto), FunzGen::ANumero(d.sContante),
            FunzGen::ANumero(d.sTotale),  FunzGen::ANumero(d.sNetto),   FunzGen::ANumero(d.sResto)};
}

bool CartaOBancomat(int forma) { return forma == PagCartaCredito || forma == PagBancomat; }

QStringList RecordDromel(const DatiVendulino &d, int stile, const QList<RigaReg> &righe, const QString &fiscale,
                         const QString &lotteria)
{
    const auto imp = [&](double v) { return ImpStrPerVendulino(v, d.oiNumDecMon, QStringLiteral("#"), d.msVirgolaVirtuale); };
    QStringList r{QStringLiteral("RESPRN"), QStringLiteral("CLEAR"), QStringLiteral("CHIAVE REG"),
                  QStringLiteral("SETP ABORTFILE=SI")};
    if (!fiscale.isEmpty())
        r << QStringLiteral("INP TERM=61") << QStringLiteral("INP ALFA='%1',TERM=49").arg(fiscale);
    if (!lotteria.isEmpty())
        r << QStringLiteral("INP TERM=167") << QStringLiteral("INP ALFA='%1',TERM=145").arg(lotteria);
    for (const RigaReg &riga : righe) {
        QString s;
        if (stile == 1)
            s += QStringLiteral(",DES=") + FunzGen::LetteraleSql(riga.testo, FunzGen::TvTesto);
        s += QStringLiteral(",QTY=") + riga.qta;
        if (s.endsWith(QStringLiteral(",QTY=1")))
            s.chop(6);
        s += QStringLiteral(",PREZZO=") + riga.prezzo;
        if (!riga.reparto.isEmpty())
            s += QStringLiteral(",REP=") + riga.reparto;
        r << QStringLiteral("VEND ") + s.mid(1);
    }
    const Importi i = LeggiImporti(d);
    r << QStringLiteral("SUBT");
    if (i.sconto > 0)
        r << QStringLiteral("SCONTO VALORE=") + imp(i.sconto);
    if (d.iFormaPag == PagContanti) {
        // An advance (a retailer invoice's) is paid first, as the other links are told; the
        // closing then takes the rest.
        if (i.acconto > 0)
            r << QStringLiteral("CHIUS T=1,IMP=") + imp(i.acconto);
        QString c = QStringLiteral("CHIUS T=1");
        if (i.resto > 0 && i.contante > 0)
            c += QStringLiteral(",IMP=") + imp(i.contante);
        r << c;
        return r;
    }
    if (i.contante > 0)
        r << QStringLiteral("CHIUS T=1,IMP=") + imp(i.contante);
    if (CartaOBancomat(d.iFormaPag)) {
        QString c = QStringLiteral("CHIUS T=5");
        if (i.resto > 0)
            c += QStringLiteral(",IMP=") + imp((Decimale(i.netto) - Decimale(i.acconto)).ADouble());
        r << c;
    } else if (d.iFormaPag == PagAssegni) {
        r << QStringLiteral("CHIUS T=3");
    } else {
        r << QStringLiteral("CHIUS T=2");
    }
    return r;
}

QStringList RecordTrevalond(const DatiVendulino &d, int stile, const QList<RigaReg> &righe, const QString &fiscale)
{
    const auto imp = [&](double v) { return ImpStrPerVendulino(v, d.oiNumDecMon, QStringLiteral("0"), d.msVirgolaVirtuale); };
    QStringList r;
    r << (fiscale.isEmpty() ? QStringLiteral("OPENSF") : QStringLiteral("CODF,") + fiscale);
    for (const RigaReg &riga : righe) {
        if (stile == 1)
            r << QStringList{QStringLiteral("PLU"), TogliVirParQ(riga.testo), riga.prezzo, riga.reparto, riga.qta}.join(u',');
        else
            r << QStringList{QStringLiteral("REP"), TogliVirParQ(riga.reparto), riga.prezzo, riga.qta}.join(u',');
    }
    const Importi i = LeggiImporti(d);
    if (i.sconto > 0)
        r << QStringLiteral("SBT") << QStringLiteral("SCV,") + imp(i.sconto);
    if (i.acconto > 0)
        r << QStringLiteral("CASH,") + imp(i.acconto);
    const QString importo = QStringLiteral(",") + imp(i.contante);
    if (d.iFormaPag == PagContanti) {
        r << QStringLiteral("CASH") + (i.resto > 0 && i.contante > 0 ? importo : QString());
    } else if (CartaOBancomat(d.iFormaPag)) {
        r << QStringLiteral("CARD") + (i.resto > 0 && i.contante > 0 ? importo : QString());
    } else if (d.iFormaPag == PagAssegni) {
        r << QStringLiteral("ASS") + (i.contante > 0 ? importo : QString());
    } else {
        const Decimale resto = Decimale(i.contante) - Decimale(i.acconto);
        if (resto > Decimale(0))
            r << QStringLiteral("CASH,") + imp(resto.ADouble());
        r << QStringLiteral("CRT");
    }
    return r;
}

QStringList RecordTab(const DatiVendulino &d, int stile, const QList<RigaReg> &righe, const QString &fiscale,
                      const QString &lotteria)
{
    const auto imp = [&](double v) { return ImpStrPerVendulino(v, d.oiNumDecMon, QStringLiteral("#"), d.msVirgolaVirtuale); };
    const QChar tab(u'\t');
    QStringList r;
    if (!fiscale.isEmpty())
        r << QStringLiteral("10") + tab + fiscale;
    const QString moneta = TestoRecord(d.osMoneta);
    for (const RigaReg &riga : righe) {
        const QString testo = stile == 1 ? riga.testo : riga.descrReparto;
        r << QStringList{QStringLiteral("00"), testo, riga.qta, riga.prezzo, riga.reparto, moneta}.join(tab);
    }
    if (!lotteria.isEmpty())
        r << QStringLiteral("LS") + tab + lotteria;
    const Importi i = LeggiImporti(d);
    QString lettera = QStringLiteral("S");
    if (d.iFormaPag == PagContanti)
        lettera = QStringLiteral("C");
    else if (CartaOBancomat(d.iFormaPag))
        lettera = QStringLiteral("R");
    else if (d.iFormaPag == PagAssegni)
        lettera = QStringLiteral("A");
    r << QStringList{QStringLiteral("80"), lettera, imp(i.totale), imp(i.sconto), imp(i.acconto), imp(i.contante)}.join(tab);
    return r;
}

// The fiscal datum to send: the manual one, else the customer's by the chosen option.
QString DatoFiscale(const DatiVendulino &d)
{
    if (!DatoFiscaleInviato(d))
        return QString();
    if (!FunzGen::Vuoto(d.sDatoFiscaleManuale))
        return d.sDatoFiscaleManuale;
    if (d.iInvDatiFisc == 1 && !FunzGen::Vuoto(d.msPartIvaClie))
        return d.msPartIvaClie;
    if (d.iInvDatiFisc == 2 && !FunzGen::Vuoto(d.msCodFiscClie))
        return d.msCodFiscClie;
    return QString();
}

[[noreturn]] void Errore(long numero, const QString &testo) { throw ErroreRT(numero, testo); }

void Rimuovi(const QString &file) { QFile::remove(file); }

// A place the register's files go, as the cashier is told of it: the folder, the file, and the
// setting of section [RegCassa] that names them (read when a receipt's header opens, so a
// correction counts once the program is opened again).
ErroriFile::Luogo LuogoDi(const char *impostazione, bool dromel = false)
{
    return {dromel ? QStringLiteral("La cartella del file di collegamento Dromel")
                   : QStringLiteral("La cartella del registratore"),
            dromel ? QStringLiteral("Il file di collegamento Dromel") : QStringLiteral("Il file per il registratore"),
            QString::fromLatin1(impostazione) + QStringLiteral(" della sezione [RegCassa]"),
            QStringLiteral("ripetere l'emissione"), QStringLiteral("rifare lo vendulino")};
}

// A file of the register that could not be looked at, written or moved.
[[noreturn]] void ErroreFile(const QString &file, int numero, const ErroriFile::Luogo &luogo)
{
    throw ErroriFile::DelFile(file, numero, luogo);
}

// The folder as far as a look at it tells.
void VerificaCartella(const QString &cartella, const ErroriFile::Luogo &luogo)
{
    int numero = 0;
    const QString motivo = FileConsegna::CartellaNonUsabile(cartella, &numero);
    if (!motivo.isEmpty())
        throw ErroriFile::DellaCartella(cartella, numero, luogo, motivo);
}

// Waits for the Dromel link's file to be free and moves the command file onto it: 0 moved,
// 1 still busy after the wait, 2 the move failed (its error in errore, to be shown by the caller).
int CopiaRegDromel(const QString &psNomeFile, const QString &link, std::exception_ptr &errore)
{
    QElapsedTimer tempo;
    tempo.start();
    for (;;) {
        // Anything under the link's name, a link leading nowhere too, is a file not yet taken; a
        // look that fails (its folder cannot be used) finds no file, and is said.
        int numero = 0;
        const FileConsegna::Presenza presenza = FileConsegna::Guarda(link, &numero);
        if (presenza != FileConsegna::Presenza::Occupato) {
            FileConsegna::Esito e = FileConsegna::Esito::Errore;
            if (presenza == FileConsegna::Presenza::Libero) {
                e = FileConsegna::SpostaSenzaSostituire(psNomeFile, link);
                numero = errno;
            }
            if (e == FileConsegna::Esito::Fatto)
                return 0;
            if (e == FileConsegna::Esito::Errore) {
                try {
                    ErroreFile(link, numero, LuogoDi("FileDromel", true));
                } catch (const ErroreRT &) {
                    errore = std::current_exception();
                }
                return 2;
            }
            // Another till took the name between the check and the move: busy.
        }
        if (tempo.elapsed() >= AttesaLinkDromel)
            return 1;
        QThread::msleep(PausaControlli);
    }
}

// What the hand-off does when the link did not take the file: the trace undone, then the file.
using NonConsegnato = std::function<void(const QString &temporaneo)>;

int ConsegnaDromel(const QString &temporaneo, const DatiVendulino &d, Consegna &consegna,
                   const NonConsegnato &nonConsegnato)
{
    for (;;) {
        std::exception_ptr errore;
        const int esito = CopiaRegDromel(temporaneo, d.osDromelNomeFile, errore);
        if (esito == 0) {
            consegna = Consegna::Consegnata;
            return 0;
        }
        // While the question is up the file is still under its temporary name: never taken for
        // handed over.
        if (esito == 1 && Chiedi(QStringLiteral("File invio registratore in uso"), QStringLiteral("&Riprovo"),
                                 QStringLiteral("&Annulla"), 1) == 1)
            continue;
        // The file never reached the link: the receipt does not count, and nothing is left over.
        nonConsegnato(temporaneo);
        consegna = Consegna::NonConsegnata;
        if (errore) {
            try {
                std::rethrow_exception(errore);
            } catch (const ErroreRT &) {
                frmMsgCom::MsgErrfrm();
            }
        }
        return -1;
    }
}

// Removes the Trevalond file, trying for a bounded time while something still holds it.
void CancellaTrevalond(const QString &file)
{
    QElapsedTimer tempo;
    tempo.start();
    while (QFileInfo::exists(file)) {
        QFile::remove(file);
        if (!QFileInfo::exists(file) || tempo.elapsed() > AttesaCancellazione)
            return;
        QThread::msleep(PausaControlli);
    }
}

// A link program still running when the hand-off ends goes on by itself.
void Lascia(QProcess *programma)
{
    if (programma->state() == QProcess::NotRunning) {
        delete programma;
        return;
    }
    programma->setParent(QCoreApplication::instance());
    QObject::connect(programma, &QProcess::finished, programma, &QObject::deleteLater);
}

// The program reads file; segno, the temporary file the trace names, goes once the program has
// started (the file is the link's from then on) and is written again (contenuto) should the
// cashier then say the register did not take it.
int ConsegnaTrevalond(const QString &file, const QString &segno, const QByteArray &contenuto,
                      const DatiVendulino &d, Consegna &consegna, const NonConsegnato &nonConsegnato)
{
    auto *programma = new QProcess;
    programma->setProgram(d.osTrevalondNomePrg);
    programma->setArguments(QStringList{file} + QProcess::splitCommand(d.osTrevalondNomePar));
    programma->setProcessChannelMode(QProcess::ForwardedChannels);
    programma->start();
    if (!programma->waitForStarted(AttesaAvvio)) {
        delete programma;
        // The file never reached the link: undone before the box.
        Rimuovi(file);
        nonConsegnato(segno);
        consegna = Consegna::NonConsegnata;
        Avvisa(QStringLiteral("Impossibile avviare il programma del registratore") + CrLf + d.osTrevalondNomePrg);
        return -1;
    }
    Rimuovi(segno);
    consegna = Consegna::Consegnata;
    const QString domandaCanc = QStringLiteral("Dopo l'esecuzione dello vendulino premere Ok per cancellare file di collegamento");
    bool cancella = true;
    if (Uguale(d.msConfCanc, "N")) {
        // The file goes only once the program has read it, that is once it has ended.
        if (!programma->waitForFinished(AttesaFineProgramma))
            cancella = Chiedi(domandaCanc, QStringLiteral("&Ok"), QStringLiteral("&Annulla"), 1) == 1;
    } else {
        cancella = Chiedi(domandaCanc, QStringLiteral("&Ok"), QStringLiteral("&Annulla"), 1) == 1;
        // Even when confirmed, the file goes only once the program has let go of it.
        if (cancella)
            programma->waitForFinished(AttesaCancellazione);
    }
    if (programma->state() == QProcess::NotRunning &&
        (programma->exitStatus() == QProcess::CrashExit || programma->exitCode() != 0)) {
        delete programma;
        // The file is kept: the next issue asks whether to overwrite it.
        const int r = Chiedi(QStringLiteral("Il registratore ha segnalato un errore") + CrLf +
                                 QStringLiteral("Confermi la registrazione dello vendulino?"),
                             QStringLiteral("&Si"), QStringLiteral("&No"), 1);
        if (r == 1)
            return 0;
        // Not taken, by the cashier's word: the temporary file says so again while the trace
        // is undone.
        FileConsegna::ScriviIntero(segno, contenuto);
        nonConsegnato(segno);
        consegna = Consegna::NonConsegnata;
        return -1;
    }
    Lascia(programma);
    if (cancella)
        CancellaTrevalond(file);
    return 0;
}

} // namespace

QString ImpStrPerVendulino(double pdImporto, int piNumDec, const QString &psFormBase, const QString &psVirgola)
{
    // An amount that rounds to zero is written as a zero: "#" alone would leave the field
    // empty (or a bare ",00"), which the register reads as a missing value.
    const Decimale arrotondato = Decimale(pdImporto).Arrotondato(-piNumDec);
    const bool zero = arrotondato.Zero();
    const double importo = zero ? 0.0 : pdImporto;
    const QString formBase = zero ? QStringLiteral("0") : psFormBase;
    if (Uguale(psVirgola, "N")) {
        QString testo = FunzGen::FormatoNumero(importo, piNumDec, QVariant(), false, formBase);
        // "#" writes no digit for a zero integer part: 0,5 is ",50".
        if (!formBase.contains(u'0')) {
            const qsizetype segno = testo.startsWith(u'-') ? 1 : 0;
            if (testo.mid(segno, 2) == QStringLiteral("0,"))
                testo.remove(segno, 1);
        }
        return testo;
    }
    if (Uguale(psVirgola, "P"))
        return FunzGen::FormatoNumero(importo, piNumDec, QVariant(), false, QStringLiteral("0")).replace(u',', u'.');
    // Implied decimal point: the value in units of its last decimal, rounded once.
    const Decimale intero = arrotondato * Decimale(1, piNumDec);
    return FunzGen::FormatoNumero(intero.ADouble(), 0, QVariant(), false, formBase);
}

QString QtaStrPerVendulino(double pdQta, int piNumDec, const QString &psFormBase, const QString &psVirgola)
{
    return ImpStrPerVendulino(pdQta, piNumDec, psFormBase, psVirgola);
}

QString TogliVirParQ(const QString &psStringa)
{
    QString s = psStringa;
    return s.replace(u',', u' ');
}

QString TestoRecord(const QString &testo)
{
    QString s = testo;
    for (QChar &c : s) {
        if (c.category() == QChar::Other_Control)
            c = u' ';
    }
    return s;
}

QString NomeTerminaleFile(const QString &terminale)
{
    QString s;
    for (const QChar c : terminale) {
        if (c == u' ')
            continue;
        if (c == u'/' || c == u'\\' || c == u':' || c.category() == QChar::Other_Control)
            s += u'_';
        else
            s += c;
    }
    // "." and ".." alone would name a folder.
    if (s == QStringLiteral(".") || s == QStringLiteral(".."))
        s.replace(u'.', u'_');
    return s;
}

QString NomeFile(const DatiVendulino &dati)
{
    if (dati.obRegTrevalond && !dati.obRegDromel)
        return dati.osTrevalondNomeFile;
    QString terminale = dati.sTerminale;
    if (terminale.isEmpty() && goMenuClient)
        terminale = goMenuClient->Terminale();
    const QString cartella = QDir(gsDirInvia).filePath(QStringLiteral("reg") + NomeTerminaleFile(dati.osCassaLoc.trimmed()));
    return QDir(cartella).filePath(NomeTerminaleFile(terminale) + QStringLiteral(".sco"));
}

QString TestoFileRimasto(const QString &nome)
{
    return QStringLiteral("E' rimasto il file di uno vendulino precedente") + CrLf +
           QStringLiteral("Per poter proseguire è necessario cancellarlo manualmente") + CrLf +
           QStringLiteral("File: ") + QDir::toNativeSeparators(QFileInfo(nome).absoluteFilePath()) + CrLf +
           QStringLiteral("Il registratore non ha ancora ricevuto quel vendulino:") + CrLf +
           QStringLiteral("avviare il collegamento al registratore, che preleva il file, poi premere Ok.") + CrLf + QStringLiteral("Cancellandolo a mano, quel vendulino non arriva più al registratore.");
}

ErroriFile::Luogo Luogo(const DatiVendulino &dati)
{
    return LuogoDi(DialettoDi(dati) == Dialetto::Trevalond ? "FileTrevalond" : "DirInvia");
}

namespace {

bool NormalizzaCodice(QString &codice, const std::function<bool(const QString &)> &valido)
{
    QString s;
    for (const QChar c : codice) {
        if (!c.isSpace() && c != u'-' && c != u'.' && c != u'/')
            s += c.toUpper();
    }
    codice = s;
    return s.isEmpty() || valido(s);
}

bool LettereCifre(const QString &s, qsizetype lunghezza)
{
    if (s.size() != lunghezza)
        return false;
    for (const QChar c : s) {
        if (!((c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')))
            return false;
    }
    return true;
}

bool Cifre(const QString &s, qsizetype lunghezza)
{
    if (s.size() != lunghezza)
        return false;
    for (const QChar c : s) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

} // namespace

bool NormalizzaCodiceFiscale(QString &codice)
{
    return NormalizzaCodice(codice, [](const QString &s) { return LettereCifre(s, 16) || Cifre(s, 11); });
}

bool NormalizzaCodiceLotteria(QString &codice)
{
    return NormalizzaCodice(codice, [](const QString &s) { return LettereCifre(s, 8); });
}

bool DatoFiscaleInviato(const DatiVendulino &dati) { return dati.bFraInvDatiFiscVisibile && dati.iInvDatiFisc != 0; }

bool CodiceLotteriaInviato(const DatiVendulino &dati) { return DialettoDi(dati) != Dialetto::Trevalond; }

int EspVendulino(const DatiVendulino &dati, QString &msDatoFiscale, Consegna *consegna,
                 const PrimaDellaConsegna &primaDellaConsegna, const ConsegnaFallita &consegnaFallita)
{
    Consegna esito = Consegna::Annullata;
    const auto fine = [&](int risultato) {
        if (consegna)
            *consegna = esito;
        return risultato;
    };
    if (consegna)
        *consegna = esito;

    // The codes are checked before anything is asked or written.
    msDatoFiscale.clear();
    QString fiscale = DatoFiscale(dati);
    if (!NormalizzaCodiceFiscale(fiscale)) {
        Avvisa(QString::fromUtf8(MsgCodiceFiscaleNonValido));
        return fine(-1);
    }
    QString lotteria = dati.sCodiceLotteria;
    if (!NormalizzaCodiceLotteria(lotteria) && CodiceLotteriaInviato(dati)) {
        Avvisa(QString::fromUtf8(MsgCodiceLotteriaNonValido));
        return fine(-1);
    }

    const QString proseguire = CrLf + QStringLiteral("Premere OK per proseguire ugualmente");
    if (!lotteria.isEmpty()) {
        if (DatoFiscaleInviato(dati) &&
            Chiedi(QStringLiteral("Non è previsto l'invio del codice lotteria assieme ad un codicefiscale/Partita iva") +
                       proseguire,
                   QStringLiteral("&Ok"), QStringLiteral("Annulla"), 2) != 1)
            return fine(-1);
        if (dati.iFormaPag == PagContanti &&
            Chiedi(QStringLiteral("Non è previsto l'invio del codice lotteria per pagamento in contanti") + proseguire,
                   QStringLiteral("&Ok"), QStringLiteral("Annulla"), 2) != 1)
            return fine(-1);
    }

    const Dialetto dialetto = DialettoDi(dati);
    const QString nome = NomeFile(dati);
    if (nome.isEmpty())
        Errore(CodiciErrore::NomeFileNonValido,
               QStringLiteral("Manca il nome del file per il registratore (FileTrevalond della sezione [RegCassa])") +
                   CrLf + QStringLiteral("Indicarlo e ripetere l'emissione"));
    const ErroriFile::Luogo luogo = Luogo(dati);
    const QString cartella = QFileInfo(nome).absolutePath();

    const QString rimasto = QStringLiteral("E' rimasto il file di uno vendulino precedente") + CrLf;
    // Whatever holds the name, a link included, is a left-over: nothing is written through it.
    // A look that fails finds no left-over: the folder (or the name) cannot be used, and is said.
    for (;;) {
        VerificaCartella(cartella, luogo);
        int numero = 0;
        const FileConsegna::Presenza presenza = FileConsegna::Guarda(nome, &numero);
        if (presenza == FileConsegna::Presenza::Libero)
            break;
        if (presenza == FileConsegna::Presenza::Ignoto)
            ErroreFile(nome, numero, luogo);
        if (dialetto == Dialetto::Trevalond) {
            if (Chiedi(rimasto + QStringLiteral("Premere OK per proseguire e sovrascriverlo"), QStringLiteral("&Ok"),
                       QStringLiteral("Annulla"), 2) != 1)
                return fine(-1);
            break;
        }
        if (Chiedi(TestoFileRimasto(nome), QStringLiteral("&Ok"), QStringLiteral("Annulla"), 1) != 1)
            return fine(-1);
    }

    const int stile = dati.iStRigaVendulino == 1 ? 1 : dati.iStRigaVendulino == 0 ? 0 : 2;
    msDatoFiscale = fiscale;

    Decimale totale;
    const QList<RigaReg> righe =
        LeggiRighe(dati, stile, dialetto == Dialetto::Trevalond ? QStringLiteral("0") : QStringLiteral("#"), totale);
    // The file adds up to the lines it sends: lines changed since the footer showed its total
    // are not charged at that total.
    const double mostrato = FunzGen::ANumero(dati.sTotale);
    if (FunVarie::ConfrontaValori(totale.ADouble(), mostrato, -dati.oiNumDecMon) != 0) {
        auto importo = [&](double v) { return FunzGen::FormatoNumero(v, dati.oiNumDecMon); };
        Avvisa(QStringLiteral("Il totale delle righe (%1) è diverso dal totale mostrato (%2): vendulino non emesso.")
                   .arg(importo(totale.ADouble()), importo(mostrato)) +
               CrLf + QStringLiteral("Controllare il totale aggiornato e ripetere l'emissione."));
        return fine(TotaleCambiato);
    }
    QStringList record;
    if (dialetto == Dialetto::Dromel)
        record = RecordDromel(dati, stile, righe, fiscale, lotteria);
    else if (dialetto == Dialetto::Trevalond)
        record = RecordTrevalond(dati, stile, righe, fiscale);
    else
        record = RecordTab(dati, stile, righe, fiscale, lotteria);
    const QByteArray contenuto = Cp1252::Codifica(record.join(CrLf) + CrLf);

    // A plain file left under the temporary name by an earlier write that never reached its
    // hand-off is ours; anything else there (a link, a folder) is left alone, and the file is
    // written under another temporary name.
    const QString rimastoTemporaneo = FileConsegna::NomeTemporaneo(nome);
    if (FileConsegna::FileNormale(rimastoTemporaneo) && ::unlink(QFile::encodeName(rimastoTemporaneo).constData()) != 0 &&
        errno != ENOENT)
        ErroreFile(rimastoTemporaneo, errno, luogo);
    const QString temporaneo = FileConsegna::ScriviTemporaneo(nome, contenuto);
    if (temporaneo.isEmpty())
        ErroreFile(nome, errno, luogo);
    esito = Consegna::NonConsegnata;

    if (primaDellaConsegna)
        primaDellaConsegna(temporaneo);

    // A hand-off that does not complete is undone in the trace before anything is shown, and
    // the temporary file goes only after: a till stopped at any moment never has it counted.
    bool annullata = false;
    const NonConsegnato nonConsegnato = [&](const QString &segno) {
        esito = Consegna::NonConsegnata;
        if (annullata)
            return;
        annullata = true;
        if (!consegnaFallita || consegnaFallita())
            Rimuovi(segno);
    };
    try {
        if (dialetto == Dialetto::Dromel)
            return fine(ConsegnaDromel(temporaneo, dati, esito, nonConsegnato));
        if (dialetto == Dialetto::Trevalond) {
            // The program reads a copy under the link's own name (replacing a left-over the
            // cashier chose to overwrite); the temporary file stays until it has started.
            const QString copia = FileConsegna::ScriviTemporaneo(nome, contenuto);
            if (copia.isEmpty() || !FileConsegna::RinominaSostituendo(copia, nome)) {
                const int numero = errno;
                if (!copia.isEmpty())
                    Rimuovi(copia);
                nonConsegnato(temporaneo);
                ErroreFile(nome, numero, luogo);
            }
            return fine(ConsegnaTrevalond(nome, temporaneo, contenuto, dati, esito, nonConsegnato));
        }
        // The collecting link takes "*.sco": the name appears only on the complete file.
        const FileConsegna::Esito e = FileConsegna::SpostaSenzaSostituire(temporaneo, nome);
        if (e != FileConsegna::Esito::Fatto) {
            const int numero = errno;
            nonConsegnato(temporaneo);
            if (e == FileConsegna::Esito::Occupato)
                Errore(CodiciErrore::FileEsistente,
                       QStringLiteral("Nella cartella del registratore è comparso il file %1").arg(nome) + CrLf +
                           QStringLiteral("Ripetere l'emissione quando il registratore lo ha preso"));
            ErroreFile(nome, numero, luogo);
        }
        esito = Consegna::Consegnata;
        return fine(0);
    } catch (...) {
        // Whatever stopped the hand-off before the link had the file undoes it as well.
        if (esito != Consegna::Consegnata)
            nonConsegnato(temporaneo);
        if (consegna)
            *consegna = esito;
        throw;
    }
}

} // namespace ComandiRegistratore

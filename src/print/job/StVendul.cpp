#include "print/job/StVendul.h"

#include "common/FunVarie.h"
#include "common/Globali.h"
#include "common/ParametriMenu.h"
#include "common/frmMsgCom.h"
#include "common/utilprg.h"
#include "platform/dati/RecDat.h"
#include "platform/errori/CodiciErrore.h"
#include "platform/errori/ErroreCorrente.h"
#include "platform/errori/ErroreRT.h"
#include "platform/finestre/EventiInAttesa.h"
#include "platform/menu/MenuClient.h"
#include "platform/stampa/InterfacciaAnteprima.h"
#include "platform/stampa/InterfacciaInCorso.h"
#include "platform/stampa/Stampa.h"
#include "platform/testo/FunzGen.h"
#include "platform/testo/PercorsiIni.h"
#include "print/setup/NomePdf.h"
#include "print/setup/QorendaUtilStampe.h"
#include "vat/scCalcPiedeFat.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <climits>

namespace {

bool uguale(const QString &a, const char *b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// A value of the job's section of personal options.
QString opzione(const char *chiave, const QVariant &predefinito)
{
    return QorendaUtil::LeggiParPers(QStringLiteral("Vendulini"), QLatin1String(chiave), predefinito).toString();
}

} // namespace

StVendul::StVendul(QObject *parent) : QObject(parent) { Class_Initialize(); }

StVendul::~StVendul()
{
    if (mgSimb && ValutaEspr::Registrato() == mgSimb.get())
        ValutaEspr::Registra(nullptr);
}

void StVendul::Class_Initialize()
{
    msTabDett = gsTabDett;
    msTabLiv = gsTabLiv;
    mgCalcPiedeFat = std::make_unique<scCalcPiedeFat>();
    mgCalcPiedeFat->osTabDett = msTabDett;
    mgCalcPiedeFat->osTabLiv = msTabLiv;
}

int StVendul::oiStaAtt() const { return giStaAtt; }

void StVendul::oiStaAttSet(int piNewValue) { giStaAtt = static_cast<short>(piNewValue); }

void StVendul::AvviaStampa()
{
    // A run asked for while this job's run lets events happen would pull its objects from
    // under it: the run in progress goes on alone.
    if (obStaAtt)
        return;
    // 1.–2. A failure here reaches the caller; the job is not running any more.
    obStaAtt = true;
    mbFineCorpo = false;
    mbCompleta = false;
    mbStatoPreso = false;
    try {
        if (!goMenuClient)
            throw ErroreRT(91, QStringLiteral("Menu principale non collegato"));
        msUtente = goMenuClient->Utente();
        if (!ogOpzSta)
            throw ErroreRT(91, QStringLiteral("Variabile oggetto non impostata: opzioni di stampa"));
        msChiaveSta = ogOpzSta->Chiave();
        msTitolo = QStringLiteral("Stampa Vendulino");
    } catch (...) {
        obStaAtt = false;
        throw;
    }

    // 3.
    miNumErrori = 0;
    msErrori.clear();
    msRoutine = QStringLiteral("AvviaStampa");
    bool copieFinite = false;
    try {
        // 4. Personal options.
        msStClieInBianco = opzione("StClieInBianco", QStringLiteral("N"));
        const QString fineCorpo = opzione("FineCorpo", QVariant());
        mlFineCorpo.clear();
        if (!fineCorpo.isEmpty() && fineCorpo != MenuClient::NonImpostato) {
            mbFineCorpo = true;
            FunzGen::DividiLista(fineCorpo, QStringLiteral(","), mlFineCorpo);
        }
        msCampiStAggDec = opzione("CampiStAggDec", QString()).trimmed();
        if (!msCampiStAggDec.isEmpty() && !msCampiStAggDec.startsWith(u','))
            msCampiStAggDec.prepend(u',');
        msTabFromDec = opzione("TabFromDec", QString());

        // 5. The print object.
        mgStampa = std::make_shared<Stampa>();
        QorendaUtilStampe::IniStampa(mgStampa.get());
        mgStampa->ChiamanteSet(this);
        mgStampa->OpzioniSet(ogOpzSta);
        const int modo = ogOpzSta->Destinazione() == 0 && obPdfAutom ? 2 : 0;
        QorendaUtilStampe::IniParamStampa(msChiaveSta, mgStampa.get(), {}, modo);
        mgStampa->Interrompi(0);

        // 6. The printing-in-progress window, loaded and not shown.
        if (InterfacciaInCorso *inCorso = mgStampa->FormAvanzamento()) {
            if (auto *w = dynamic_cast<QWidget *>(inCorso)) {
                w->setWindowTitle(msTitolo);
                if (auto *l = w->findChild<QLabel *>(QStringLiteral("lblStamp")))
                    l->setText(msTitolo);
                if (auto *l = w->findChild<QLabel *>(QStringLiteral("LblPrePag")))
                    l->setVisible(true);
                if (auto *l = w->findChild<QLabel *>(QStringLiteral("LblPag"))) {
                    l->setVisible(true);
                    l->setText(QStringLiteral("000"));
                }
            }
            inCorso->ogStampaSet(mgStampa.get());
        }

        // 7.
        giStaAtt = 1;
        mbStatoPreso = true;

        // 8. Evaluator and template engine.
        mgSimb = std::make_unique<Espressione>(static_cast<EventiEspressione *>(this));
        ValutaEspr::Registra(mgSimb.get());
        mgStaMod = std::make_unique<StaModuli>(static_cast<EventiStaModuli *>(this));
        mgStaMod->MotoreDb(goDbase);
        mgStaMod->NomeDb(gsNomeDbMenu);
        mgStaMod->StampaSet(mgStampa.get());
        mgStaMod->Valutatore(mgSimb.get());
        mgStaMod->DriveDb(utilprg::PercorsoIniCoppia(QStringLiteral("Base"), QStringLiteral("DriveDb")));
        mgStaMod->DirImmagini(utilprg::PercorsoIniCoppia(QStringLiteral("Base"), QStringLiteral("DirImmagini")));
        mgStaMod->ScriviPar(QStringLiteral("RigheAlto"), 12, QVariant::fromValue(QorendaUtilStampe::giRigheAlto));
        mgStaMod->ScriviPar(QStringLiteral("ColSinistro"), 12, QVariant::fromValue(QorendaUtilStampe::giColSinistro));
        mgStaMod->ScriviPar(QStringLiteral("MargineAlto"), 12, QVariant::fromValue(QorendaUtilStampe::gfMargineAlto));
        mgStaMod->ScriviPar(QStringLiteral("MargineSinistro"), 12,
                            QVariant::fromValue(QorendaUtilStampe::gfMargineSinistro));

        // 9.
        if (obPdfAutom)
            CartellaPdf();

        // 10. The customer record, unless it is blank.
        msRsCliente.clear();
        if (!ClienteInBianco()) {
            QString sql;
            SqlCliente(sql);
            if (!mgRecDat)
                mgRecDat = std::make_unique<RecDat>();
            msRsCliente = mgRecDat->Apri(goDbase, gsNomeDb, QString(), sql, false, RecDat::Dynaset);
        }

        // 11.–13.
        miContaPag = 1;
        mgStaMod->CaricaModello(msChiaveSta, ogOpzSta->Tipo(), ogOpzSta->Modello());
        if (mbFineCorpo) {
            mgStaMod->ScriviPar(QStringLiteral("SotAgg"), 12, mlFineCorpo);
            mvSotAgg = mgStaMod->LeggiPar(QStringLiteral("SotAgg"));
        }

        // 14.–16. The printing window answers (its stop button); the menu's commands wait.
        EventiInAttesa::Passo();
        mgStampa->ScriviPar(QStringLiteral("AttendiPdfNoStampa"), 2, QVariant::fromValue<short>(0));
        short copie = static_cast<short>(std::clamp(oiNumCopie, SHRT_MIN + 0, SHRT_MAX + 0));
        QorendaUtilStampe::ImpostaCopie(copie, mgStampa.get());
        oiNumCopie = copie;

        // 17. The lines.
        QString sql;
        SqlDettaglio(sql);
        if (!mgRecDat)
            mgRecDat = std::make_unique<RecDat>();
        msRsDett = mgRecDat->Apri(goDbase, gsNomeDb, QString(), sql, false, RecDat::Dynaset);
        if (mgRecDat->Vuoto(msRsDett)) {
            AggErrore(0, QStringLiteral("Lo vendulino è senza dettagli"));
        } else {
            // 18.
            mgCalcPiedeFat->osMoneta = osMoneta;
            mgCalcPiedeFat->odAbbuono = FunzGen::AValuta(odAbbuono);
            mgCalcPiedeFat->odAcconto = FunzGen::AValuta(odAcconto);
            mgCalcPiedeFat->osPrezziIvati = osPrezziIvati;
            mgCalcPiedeFat->oiNumDec = static_cast<qint16>(oiNumDecMon);

            // 19.
            const bool pdfPronto = ogOpzSta->Destinazione() != 0 || !obPdfAutom || NomePdfAutomatico();

            // 20. The copies.
            const short n = static_cast<short>(oiNumCopie);
            for (miCopia = 1; pdfPronto && miCopia <= n; ++miCopia) {
                miNumPag = 1;
                mgRecDat->Primo(msRsDett);
                bool fine = false;
                StampaDoc(fine);
                EventiInAttesa::Passo();
                if (mgStampa->Interrotta() || !fine)
                    break;
                if (miCopia == n)
                    copieFinite = true;
                if (miCopia < oiNumCopie) {
                    ++miContaPag;
                    mgStaMod->NuovaPagina();
                }
            }
        }
    } catch (const std::exception &) {
        const ErroreCorrente e = ErroreCorrente::Leggi();
        AggErrore(-e.Numero, QStringLiteral("(") + msTitolo + QStringLiteral(") Errore durante la stampa: ") +
                                 e.Descrizione);
        obStaAtt = false;
        copieFinite = false;
    }
    FineStampa(copieFinite);
}

void StVendul::FineStampa(bool pbCopieFinite)
{
    // 21. The engine's errors first, then the job's list.
    auto mostra = [](const QString &testo) {
        try {
            frmMsgCom::msgCom(testo, QStringLiteral("&Ok"));
        } catch (const std::exception &) {
        }
    };
    // A print is complete only when the engine, the job and the print object all report no
    // error: the engine's count is taken before anything else may end the print.
    const bool erroriMotore = mgStaMod && mgStaMod->NumErrori() > 0;
    bool difettosa = !pbCopieFinite || erroriMotore || miNumErrori > 0;
    auto ignora = [](auto &&f) {
        try {
            f();
        } catch (...) {
        }
    };
    // The print object ends its job first: what the printer's queue did with it (refused,
    // aborted, held) joins the list, which is then shown whole. A failure the print object
    // had shown while the pages went out is not said twice.
    bool interrotta = true;
    if (mgStampa) {
        const QString giaDetto = mgStampa->Errore();
        // A faulty print leaves no PDF under the receipt's name and sends no e-mail.
        mgStampa->DifettosaSet(difettosa);
        mgStampa->ErroriAlChiamanteSet(true);
        ignora([this] { mgStampa->Termina(); });
        if (giaDetto.isEmpty() && !mgStampa->Errore().isEmpty()) {
            // The failure came at the end of the run, not in the routine that last filled values.
            msRoutine = QStringLiteral("AvviaStampa");
            AggErrore(0, QStringLiteral("(") + msTitolo + QStringLiteral(") Stampa non eseguita: ") + mgStampa->Errore());
            // What to do follows the list on a line of its own, whatever the list's length.
            if (!mgStampa->Consiglio().isEmpty())
                msErrori += mgStampa->Consiglio() + QStringLiteral("\r\n");
            difettosa = true;
        }
        interrotta = mgStampa->Interrotta() || mgStampa->VistaFinita();
    }
    if (erroriMotore)
        mostra(mgStaMod->TestoErrore());
    if (miNumErrori > 0)
        mostra(msErrori);

    // Then everything goes, whatever fails on the way.
    ignora([this] {
        if (mgRecDat)
            mgRecDat->Chiudi(msRsDett);
    });
    ignora([this] {
        if (mgRecDat)
            mgRecDat->Chiudi(msRsCliente);
    });
    msRsDett.clear();
    msRsCliente.clear();
    ignora([this] { mgRecDat.reset(); });

    // The windows the set-up made for this run: those left hidden go with it; a preview still
    // on screen stays until the user closes it.
    QList<QPointer<QWidget>> finestre;
    if (mgStampa) {
        finestre << QPointer<QWidget>(dynamic_cast<QWidget *>(mgStampa->FormAnteprima()))
                 << QPointer<QWidget>(dynamic_cast<QWidget *>(mgStampa->FormAvanzamento()))
                 << QPointer<QWidget>(mgStampa->FormParametri());
        RiprendiEmail();
        QorendaUtilStampe::StampaRilasciata(mgStampa.get());
        ignora([this] { mgStampa.reset(); });
    }
    obStaAtt = false;
    ignora([this] { mgStaMod.reset(); });
    // The print state never stays at 1 when the print object could not set it back.
    if (mbStatoPreso && giStaAtt != 0)
        oiStaAttSet(0);
    mbStatoPreso = false;
    for (const QPointer<QWidget> &w : finestre)
        if (w && !w->isVisible())
            w->deleteLater();
    mbCompleta = !difettosa && !interrotta;
}

void StVendul::CartellaPdf()
{
    // The print key's own folder, else the common one, else the loading folder; the ini file
    // that holds the value decides where a relative one lies.
    const QString sezioni[3][2] = {{msChiaveSta, QStringLiteral("DirPdf")},
                                   {QStringLiteral("Base"), QStringLiteral("DirPdf")},
                                   {QStringLiteral("Base"), QStringLiteral("DirCarica")}};
    QString valore;
    QString fileIni = gsFileIni;
    for (const auto &[sezione, chiave] : sezioni) {
        QString v;
        if (!gsFileIni.isEmpty() && FunzGen::LeggiIni(sezione, chiave, QString(), v, gsFileIni) > 0) {
            valore = v;
            fileIni = gsFileIni;
            break;
        }
        if (!gsFileIni2.isEmpty() && FunzGen::LeggiIni(sezione, chiave, QString(), v, gsFileIni2) > 0) {
            valore = v;
            fileIni = gsFileIni2;
            break;
        }
    }
    if (PercorsiIni::Assoluto(valore)) {
        msDirPdf = valore;
        return;
    }
    QString cartella = FunzGen::UnisciPercorso(valore, mgStaMod->DriveDbAttuale());
    if (!PercorsiIni::Assoluto(cartella)) {
        // Still relative (or empty): under the folder of the ini file, never the root.
        const QString base = fileIni.isEmpty() ? FunzGen::CartellaWindows() : QFileInfo(fileIni).absolutePath();
        cartella = QDir::cleanPath(QDir(base).filePath(cartella));
    }
    msDirPdf = cartella;
}

bool StVendul::NomePdfAutomatico()
{
    // 2.1–2.4. The name, inside the PDF folder.
    const QDateTime adesso = NomePdf::Adesso();
    const QString predefinito = osPdfNomeIni + NomePdf::DataRov(otDataRif) + NomePdf::Ora(adesso.time()) + osPdfNomeFin;
    QString nome;
    if (FunzGen::Vuoto(osPdfNomeDoc)) {
        nome = predefinito;
    } else {
        nome = osPdfNomeDoc;
        nome = NomePdf::Sostituisci(nome, QStringLiteral("§CodCli§"), osClie);
        nome = NomePdf::Sostituisci(nome, QStringLiteral("§Data§"), NomePdf::Data(otDataRif));
        nome = NomePdf::Sostituisci(nome, QStringLiteral("§DataRov§"), NomePdf::DataRov(otDataRif));
        nome = NomePdf::Sostituisci(nome, QStringLiteral("§DataLong§"), NomePdf::DataLong(otDataRif));
        nome = NomePdf::Sostituisci(nome, QStringLiteral("§DataAbb§"), NomePdf::DataAbb(otDataRif));
        nome = NomePdf::Sostituisci(nome, QStringLiteral("§Ora§"), NomePdf::Ora(adesso.time()));
        // The first field of the customer record named in the pattern; a blank customer has none.
        const qsizetype inizio = nome.indexOf(QStringLiteral("§ç"));
        const qsizetype fine = inizio < 0 ? -1 : nome.indexOf(u'§', inizio + 2);
        if (fine > 0) {
            QString campo = nome.mid(inizio + 2, fine - inizio - 2).trimmed();
            if (campo.startsWith(QStringLiteral("D."), Qt::CaseInsensitive))
                campo = campo.mid(2);
            nome.replace(inizio, fine - inizio + 1, NomePdf::Pulisci(CampoCliente(campo)));
        }
    }
    // A pattern whose values leave no name takes the default one.
    const QString percorso =
        NomePdf::Libero(NomePdf::Unisci(msDirPdf, nome + QStringLiteral(".pdf"), predefinito + QStringLiteral(".pdf")));

    // 2.5.
    if (uguale(osPdfNomeMostra, "S"))
        frmMsgCom::msgCom(QStringLiteral("Stampo su file: ") + percorso, QStringLiteral("&Ok"));

    // 2.6.–2.7.
    QorendaUtilStampe::ImpostaStampante(mgStampa->Opzioni(), 0);
    mgStampa->Opzioni()->ScriviOpz(QStringLiteral("PdfAutomImpPar"), 12,
                                   QVariantList{gsFileIni, gsFileIni2,
                                                QorendaUtilStampe::LeggiParEmail(QStringLiteral("UsaPdfCreator")),
                                                QorendaUtilStampe::LeggiParEmail(QStringLiteral("CreatorAutosaveStart")),
                                                QorendaUtilStampe::LeggiParEmail(QStringLiteral("UsaPdf995"))});
    mgStampa->Opzioni()->ScriviOpz(QStringLiteral("PdfNomeFile"), 12, percorso);

    // 2.8. A PDF that cannot be made prints nothing (not even on paper).
    if (!mgStampa->LeggiPar(QStringLiteral("AttivaPdfAutom"), 12, percorso).toBool()) {
        // Why, as far as the folder tells it.
        const QFileInfo pdf(percorso);
        const QFileInfo cartella(pdf.absolutePath());
        const bool formaWindows = (percorso.size() > 1 && percorso.at(1) == u':') || percorso.startsWith(QStringLiteral("\\\\"));
        const QString motivo = formaWindows             ? QStringLiteral("percorso in forma Windows")
                               : !cartella.isDir()      ? QStringLiteral("cartella inesistente")
                               : pdf.isDir()            ? QStringLiteral("è una cartella")
                               : !cartella.isWritable() ? QStringLiteral("cartella in sola lettura")
                                                        : QStringLiteral("percorso non valido");
        AggErrore(CodiciErrore::AccessoFile,
                  QStringLiteral("Impossibile creare il file Pdf: ") + percorso + QStringLiteral(" (") + motivo +
                      QStringLiteral(")"));
        return false;
    }
    if (mgStampa->Opzioni()->OpzAttiva(QStringLiteral("EmailInvia")))
        PrepDatiEmail();
    return true;
}

void StVendul::AggErrore(long plNumero, const QString &psTesto)
{
    if (miNumErrori == 30)
        msErrori += QStringLiteral("..............");
    else if (miNumErrori < 30)
        msErrori += QStringLiteral("Errore n°") + QString::number(FunzGen::CodErrore(plNumero)) + QStringLiteral(" : ") +
                    psTesto + QStringLiteral(" in ") + msRoutine + QStringLiteral(" di StFat\r\n");
    if (miNumErrori < SHRT_MAX)
        ++miNumErrori;
}

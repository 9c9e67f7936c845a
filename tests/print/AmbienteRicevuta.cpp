#include "AmbienteRicevuta.h"

#include "common/DatiDemo.h"
#include "common/QorendaUtil.h"
#include "common/Schema.h"
#include "platform/dati/RecDat.h"
#include "platform/stampa/StaModuli.h"
#include "platform/testo/Cp1252.h"
#include "platform/testo/FunzGen.h"
#include "startup/Modali.h"
#include "support/Risposte.h"
#include "startup/QorOpenDbMenu.h"
#include "startup/mainVendulini.h"

#include <QApplication>
#include <QFile>
#include <cmath>

void StVendulProva::Riapri(StVendul &j)
{
    j.mgRecDat = std::make_unique<RecDat>();
    QString sql;
    j.SqlDettaglio(sql);
    j.msRsDett = j.mgRecDat->Apri(goDbase, gsNomeDb, QString(), sql, false, RecDat::Dynaset);
    if (!FunzGen::Vuoto(j.osClie)) {
        j.SqlCliente(sql);
        j.msRsCliente = j.mgRecDat->Apri(goDbase, gsNomeDb, QString(), sql, false, RecDat::Dynaset);
    }
    j.mgStaMod = std::make_unique<StaModuli>();
}

void StVendulProva::Chiudi(StVendul &j)
{
    j.mgRecDat.reset();
    j.msRsDett.clear();
    j.msRsCliente.clear();
    j.mgStaMod.reset();
}

void StVendulProva::Corpo(StVendul &j, int tipo)
{
    j.miTipoCorpo = static_cast<short>(tipo);
    j.ElabCampiCorpo();
}

void StVendulProva::Successivo(StVendul &j) { j.mgRecDat->Successivo(j.msRsDett); }

namespace {

// The printing-in-progress window of the tests, which also gives the print object the suite's
// personal fonts, as the print set-up does for every print.
class InCorsoConFont : public InCorsoDiProva {
public:
    using InCorsoDiProva::InCorsoDiProva;
    void ogStampaSet(Stampa *s) override
    {
        InCorsoDiProva::ogStampaSet(s);
        if (s)
            QorOpenDbMenu::CaricaFontPers(*s);
    }
};

} // namespace

QString AmbienteRicevuta::MenuIni()
{
    return QStringLiteral("[Menu]\nId=MENU\nUtente=cassa1\nTerminale=CASSA1\nDataLavoro=14/12/2026\n"
                          "[Parametri]\n"
                          "CauCon.GruppoCliCorr=12\nCauCon.MastroCliCorr=01\nCauCon.ContoCliCorr=000001\n"
                          "Ditta.CodEuro=Euro\nDitta.CodLira=L.\n");
}

void AmbienteRicevuta::SetUp()
{
    ASSERT_TRUE(menu.Avviato()) << menu.Errore().toStdString();
    mClient = menu.NuovoClient();
    mMenuPrima = goMenuClient;
    goMenuClient = mClient.get();
    mDitta = std::make_unique<TestDb::Database>(GetParam());
    if (!mDitta->Disponibile())
        GTEST_SKIP() << "nessun server PostgreSQL di prova";
    {
        QSqlDatabase d = mDitta->Db().Connessione(mDitta->Chiave());
        DatiDemo::CaricaDitta(d);
    }
    mComune = std::make_unique<TestDb::Database>(GetParam(), false);
    {
        QSqlDatabase c = mComune->Db().Connessione(mComune->Chiave());
        Schema::ApplicaComune(c);
        DatiDemo::CaricaComune(c);
    }
    mDbPrima = goDbase;
    goDbase = &mDitta->Db();
    gsNomeDb = mDitta->Chiave();
    gsNomeDbMenu = mComune->Apri(*goDbase);

    gsFileIni = cartella.filePath(QStringLiteral("qorwin.ini"));
    QFile ini(gsFileIni);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(QStringLiteral("[Base]\nDriveDB=\nDirImmagini=%1\nDirPdf=%2\n")
                  .arg(cartella.path(), cartella.filePath(QStringLiteral("pdf")))
                  .toUtf8());
    ini.close();
    gsFileIni2.clear();
    gsChiavePrg = QStringLiteral("Vendulini");
    gsTabDett = QStringLiteral("VenduliniDett");
    gsTabLiv = QStringLiteral("VenduliniLiv");
    gsCodEuro = QStringLiteral("Euro");
    gsCodLira = QStringLiteral("L.");
    gsCambioLiraEuro = QStringLiteral("1936,27");
    gsOperCambio = QStringLiteral("/");
    gsArrotIvaEuro = QStringLiteral("A");
    giNumDecVet[0] = 2;
    giNumDecVet[1] = 2;
    giNumDecQta = 2;
    giNumDecLire = 0;
    giNumDecLireGes = 0;
    giNumDecEuroGes = 2;
    gtOggi = QDate(2026, 12, 14);
    QorendaUtil::FormatiMonete();
    giStaAtt = 0;

    fileUscita = cartella.filePath(QStringLiteral("uscita.txt"));
    opz.ChiaveSet(QStringLiteral("VenduliniVendul"));
    opz.TipoSet(QStringLiteral("M"));
    opz.ModelloSet(QStringLiteral("PROVA"));
    opz.DestinazioneSet(3);
    opz.FisFileNameSet(fileUscita);
    opz.FisRigheSet(66);

    RegistraFinestreProva(diario, mFinestre);
    mainVendulini::RegistraInCorso([this]() -> InterfacciaInCorso * {
        auto *w = new InCorsoConFont(diario);
        mFinestre << w;
        return w;
    });

    lavoro = std::make_unique<StVendul>();
    diario.lavoro = lavoro.get();
    lavoro->ogOpzSta = &opz;
    lavoro->otDataRif = QDate(2024, 3, 5);
    lavoro->osMoneta = QStringLiteral("Euro");
    lavoro->oiNumDecMon = 2;
    lavoro->oiNumDecMonGes = 2;
    lavoro->osPrezziIvati = QStringLiteral("S");
}

void AmbienteRicevuta::TearDown()
{
    lavoro.reset();
    for (const QPointer<QWidget> &w : mFinestre)
        delete w.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Modali::Dimentica();
    DimenticaFinestreProva();
    if (mDitta && mDitta->Disponibile()) {
        goDbase->ChiudiDatabase(gsNomeDbMenu);
        goDbase = mDbPrima;
        gsNomeDb.clear();
        gsNomeDbMenu.clear();
    }
    mComune.reset();
    mDitta.reset();
    goMenuClient = mMenuPrima;
    gsFileIni.clear();
    giStaAtt = 0;
}

void AmbienteRicevuta::Esegui(const QString &sql) { mDitta->Db().EseguiSql(mDitta->Chiave(), sql, 64); }

void AmbienteRicevuta::Righe(const QList<RigaProva> &righe)
{
    const auto t = [](const QString &v) { return FunzGen::LetteraleSql(v); };
    const auto n = [](double v) { return FunzGen::LetteraleSql(v, FunzGen::TvDoppio); };
    const auto lire = [](double euro) { return std::round(euro * 1936.27); };
    int rig = 0;
    for (const RigaProva &r : righe) {
        ++rig;
        const int rigLiv = rig * 10;
        const double aliquota = r.iva == u"ES" || r.iva.isEmpty() ? 0 : r.iva.toDouble();
        Esegui(QStringLiteral("INSERT INTO VenduliniDett (Utente, RigLiv, RigDet, TipoRiga, Articolo, Descrizione, Qta, "
                              "ValUnitario, ValTotale, ValLire, ValEuro, Iva, PercIva, UM, FatCon, Omaggio, ScontoTot, "
                              "NotaSopra, NotaSotto, NotaSopraStamp, NotaSottoStamp, DoveStampoDesLung, FormatoRiga, "
                              "GruppoVen, MastroVen, ContoVen) VALUES (") +
               QStringList{t(utente), QString::number(rigLiv), QString::number(rig), t(r.tipo), t(r.articolo),
                           t(r.descrizione), n(r.qta), n(r.prezzo), n(r.totale), n(lire(r.totale)), n(r.totale), t(r.iva),
                           n(aliquota), t(QStringLiteral("PZ")), n(1), t(r.omaggio), t(r.sconto), t(r.notaSopra),
                           t(r.notaSotto), t(r.notaSopraStamp), t(r.notaSottoStamp), t(r.desLunga), t(r.formato),
                           t(QStringLiteral("04")), t(QStringLiteral("01")), t(QStringLiteral("000001"))}
                   .join(QStringLiteral(", ")) +
               u')');
        for (const RigaProva::Livello &l : r.livelli)
            Esegui(QStringLiteral("INSERT INTO VenduliniLiv (Utente, RigLiv, Livello1, Livello2, Qta, ValUnitario, "
                                  "ValTotale, UM, FatCon, PercIva, ValLire, ValEuro) VALUES (") +
                   QStringList{t(utente), QString::number(rigLiv), t(l.liv1), t(l.liv2), n(l.qta), n(r.prezzo),
                               n(l.totale), t(QStringLiteral("NR")), n(1), n(aliquota), n(lire(l.totale)), n(l.totale)}
                       .join(QStringLiteral(", ")) +
                   u')');
    }
}

void AmbienteRicevuta::Personale(const QString &chiave, const QVariant &valore)
{
    mClient->ScriviPar(QStringLiteral("Personal.Vendulini.\u00a7") + chiave, QString(), valore);
}

void AmbienteRicevuta::Modello(const QString &testo)
{
    mComune->Db().EseguiSql(mComune->Chiave(),
                            QStringLiteral("DELETE FROM StaModTesti WHERE Modello = 'PROVA'"), 64);
    mComune->Db().EseguiSql(mComune->Chiave(),
                            QStringLiteral("INSERT INTO StaModTesti (Programma, Tipo, Modello, Testo) VALUES "
                                           "('VenduliniVendul', 'M', 'PROVA', ") +
                                FunzGen::LetteraleSql(testo) + u')',
                            64);
    opz.TipoSet(QStringLiteral("M"));
    opz.ModelloSet(QStringLiteral("PROVA"));
}

void AmbienteRicevuta::ModelloDemo(const QString &tipo, const QString &modello)
{
    opz.TipoSet(tipo);
    opz.ModelloSet(modello);
}

QStringList AmbienteRicevuta::Avvia()
{
    QStringList testi;
    QFile::remove(fileUscita); // the print object never writes over a file
    {
        Risposte ok({QStringLiteral("&Ok")});
        lavoro->AvviaStampa();
        testi = ok.testi;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return testi;
}

QStringList AmbienteRicevuta::Pagine() const
{
    QFile f(fileUscita);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList pagine = Cp1252::Decodifica(f.readAll()).split(u'\f');
    if (!pagine.isEmpty() && pagine.last().isEmpty())
        pagine.removeLast();
    for (QString &p : pagine) {
        QStringList righe = p.split(QStringLiteral("\r\n"));
        QStringList piene;
        for (QString &r : righe) {
            while (r.endsWith(u' '))
                r.chop(1);
            if (!r.isEmpty())
                piene << r;
        }
        p = piene.join(u'\n');
    }
    return pagine;
}

/*
 * Sets up everything a receipt print needs in a test, runs it to a file and gives the file back as
 * pages of text. SetUp loads the demo data, writes the ini file, fills the program's globals and
 * opens the job. A test then adds its lines with Righe, chooses a template with Modello or
 * ModelloDemo, calls Avvia and reads the result with Pagine. StVendulProva is the other way in: it
 * opens a job's recordsets by hand, so that a single body step can be tried on a chosen row
 * without a whole print.
 */
#include "AmbienteRicevuta.h"

#include "common/DatiDemo.h"
#include "common/QorendaUtil.h"
#include "platform/dati/RecDat.h"
#include "platform/stampa/StaModuli.h"
#include "platform/testo/Cp1252.h"
#include "platform/testo/FunzGen.h"
#include "startup/QorOpenDbMenu.h"

#include <QApplication>
#include <QFile>
#include <cmath>

// Opens the detail rows with the job's own SQL, and the customer only when osClie is filled. Corpo
// and Successivo work on what is opened here, so this comes first and Chiudi last.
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

// The recordset names are cleared together with the RecDat that issued them, since they mean
// nothing to the next one.
void StVendulProva::Chiudi(StVendul &j)
{
    j.mgRecDat.reset();
    j.msRsDett.clear();
    j.msRsCliente.clear();
    j.mgStaMod.reset();
}

// The body type must be set before the fields are worked out. The row is the one the detail
// recordset stands on, and Successivo moves it forward.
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
        // The base gets the pointer even when it is null, but fonts can only be loaded into a real
        // print object.
        if (s)
            QorOpenDbMenu::CaricaFontPers(*s);
    }
};

} // namespace

// The work date and the two currency codes repeat values that SetUp puts in the globals, so a
// change to one belongs in the other too.
QString AmbienteRicevuta::MenuIni()
{
    return QStringLiteral("[Menu]\nId=MENU\nUtente=cassa1\nTerminale=CASSA1\nDataLavoro=14/12/2026\n"
                          "[Parametri]\n"
                          "CauCon.GruppoCliCorr=12\nCauCon.MastroCliCorr=01\nCauCon.ContoCliCorr=000001\n"
                          "Ditta.CodEuro=Euro\nDitta.CodLira=L.\n");
}

void AmbienteRicevuta::SetUp()
{
    AmbienteStVendul::SetUp();
    if (Interrotto())
        return;
    {
        // The braces let go of the connection handle as soon as the data is loaded; Qt regards a
        // connection as in use while a copy of its handle exists.
        QSqlDatabase d = ConnessioneDitta();
        DatiDemo::CaricaDitta(d);
    }
    {
        QSqlDatabase c = ConnessioneComune();
        DatiDemo::CaricaComune(c);
    }

    gsFileIni = cartella.filePath(QStringLiteral("qorwin.ini"));
    QFile ini(gsFileIni);
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(QStringLiteral("[Base]\nDriveDB=\nDirImmagini=%1\nDirPdf=%2\n")
                  .arg(cartella.path(), cartella.filePath(QStringLiteral("pdf")))
                  .toUtf8());
    // Closing flushes the text to disk, so the file is complete before the job is opened.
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
    // Takes no arguments, so the currency codes and decimal counts are put in the globals before
    // it is called.
    QorendaUtil::FormatiMonete();
    giStaAtt = 0;

    // Creates the job that the lines below adjust through lavoro, so those settings cannot be
    // moved above it.
    ApriLavoro(QStringLiteral("VenduliniVendul"), QStringLiteral("PROVA"), 66);
    mainVendulini::RegistraInCorso([this]() -> InterfacciaInCorso * {
        auto *w = new InCorsoConFont(diario);
        finestre << w;
        return w;
    });
    lavoro->oiNumDecMon = 2;
    lavoro->oiNumDecMonGes = 2;
    lavoro->osPrezziIvati = QStringLiteral("S");
}

// The base closes down first, while the ini path is still set. The path is then cleared because it
// points into the test's own folder.
void AmbienteRicevuta::TearDown()
{
    AmbienteStVendul::TearDown();
    gsFileIni.clear();
    giStaAtt = 0;
}

// Lines are numbered from 1 in each call and the level key is ten times that number: the second
// line has RigDet 2 and RigLiv 20. The level rows are tied to their line by RigLiv alone.
void AmbienteRicevuta::Righe(const QList<RigaProva> &righe)
{
    const auto t = [](const QString &v) { return FunzGen::LetteraleSql(v); };
    const auto n = [](double v) { return FunzGen::LetteraleSql(v, FunzGen::TvDoppio); };
    // The same rate as gsCambioLiraEuro, rounded to whole Lire: 10 euro is 19362.7 and is stored
    // as 19363.
    const auto lire = [](double euro) { return std::round(euro * 1936.27); };
    int rig = 0;
    for (const RigaProva &r : righe) {
        ++rig;
        const int rigLiv = rig * 10;
        // The code ES and an empty code count as rate zero, and so does any text that is not a
        // number. The Iva column still gets the code as written.
        const double aliquota = r.iva == u"ES" || r.iva.isEmpty() ? 0 : r.iva.toDouble();
        // A negative discounted price means none was given, and the full price is used. Zero is a
        // real price and is kept.
        const double scontato = r.prezzoScontato < 0 ? r.prezzo : r.prezzoScontato;
        Esegui(QStringLiteral("INSERT INTO VenduliniDett (Utente, RigLiv, RigDet, TipoRiga, Articolo, Descrizione, Qta, "
                              "ValUnitario, ValUnitarioScont, ValTotale, ValLire, ValEuro, Iva, PercIva, UM, FatCon, Omaggio, ScontoTot, "
                              "NotaSopra, NotaSotto, NotaSopraStamp, NotaSottoStamp, DoveStampoDesLung, FormatoRiga, "
                              "GruppoVen, MastroVen, ContoVen) VALUES (") +
               QStringList{t(utente), QString::number(rigLiv), QString::number(rig), t(r.tipo), t(r.articolo),
                           t(r.descrizione), n(r.qta), n(r.prezzo), n(scontato), n(r.totale), n(lire(r.totale)), n(r.totale), t(r.iva),
                           n(aliquota), t(QStringLiteral("PZ")), n(1), t(r.omaggio), t(r.sconto), t(r.notaSopra),
                           t(r.notaSotto), t(r.notaSopraStamp), t(r.notaSottoStamp), t(r.desLunga), t(r.formato),
                           t(QStringLiteral("04")), t(QStringLiteral("01")), t(QStringLiteral("000001"))}
                   .join(QStringLiteral(", ")) +
               u')');
        // A level with a negative price takes both prices of its line, full and discounted. With a
        // price of its own, that figure goes in both columns.
        for (const RigaProva::Livello &l : r.livelli)
            Esegui(QStringLiteral("INSERT INTO VenduliniLiv (Utente, RigLiv, Livello1, Livello2, Qta, ValUnitario, "
                                  "ValUnitarioScont, ValTotale, UM, FatCon, PercIva, ValLire, ValEuro) VALUES (") +
                   QStringList{t(utente), QString::number(rigLiv), t(l.liv1), t(l.liv2), n(l.qta),
                               n(l.prezzo < 0 ? r.prezzo : l.prezzo), n(l.prezzo < 0 ? scontato : l.prezzo),
                               n(l.totale), t(QStringLiteral("NR")), n(1), n(aliquota), n(lire(l.totale)), n(l.totale)}
                       .join(QStringLiteral(", ")) +
                   u')');
    }
}

void AmbienteRicevuta::Modello(const QString &testo)
{
    // Any earlier PROVA template is removed first, so a test can call this again and print with
    // the latest text.
    EseguiComune(QStringLiteral("DELETE FROM StaModTesti WHERE Modello = 'PROVA'"));
    EseguiComune(QStringLiteral("INSERT INTO StaModTesti (Programma, Tipo, Modello, Testo) VALUES "
                                "('VenduliniVendul', 'M', 'PROVA', ") +
                 FunzGen::LetteraleSql(testo) + u')');
    opz.TipoSet(QStringLiteral("M"));
    opz.ModelloSet(QStringLiteral("PROVA"));
}

// Only points the options at a template and writes nothing, so the template must already be in the
// database.
void AmbienteRicevuta::ModelloDemo(const QString &tipo, const QString &modello)
{
    opz.TipoSet(tipo);
    opz.ModelloSet(modello);
}

// A second run replaces the file of the first, so its pages have to be read before printing again.
QStringList AmbienteRicevuta::Avvia()
{
    QFile::remove(fileUscita); // the print object never writes over a file
    return AmbienteStVendul::Avvia();
}

QStringList AmbienteRicevuta::Pagine() const
{
    QFile f(fileUscita);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList pagine = Cp1252::Decodifica(f.readAll()).split(u'\f');
    // A form feed after the last page leaves an empty piece, which is not a page. An empty file
    // also splits into one empty piece and so gives no pages.
    if (!pagine.isEmpty() && pagine.last().isEmpty())
        pagine.removeLast();
    // Trailing spaces and blank lines are dropped, so tests compare the text and not the vertical
    // spacing. A blank page in the middle stays as an empty string and keeps the later pages at
    // their index.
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

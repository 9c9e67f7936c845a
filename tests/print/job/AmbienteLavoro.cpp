/*
 * Builds the fixture for the receipt job tests. SetUp fills the company tables, writes an empty
 * ini, sets the global print values, fixes the clock and stores a template before opening the job
 * on it. Tests then call ScriviIni or Modello to replace the ini or the template, and Pagine to
 * read the printed output back. The globals outlive a test, so TearDown resets several of them.
 */
#include "AmbienteLavoro.h"

#include "platform/stampa/Stampa.h"
#include "platform/testo/FunzGen.h"
#include "print/setup/NomePdf.h"

#include <QApplication>
#include <QDir>
#include <QFile>

QString AmbienteLavoro::MenuIni()
{
    return QStringLiteral("[Menu]\nId=MENU\nUtente=mario\nTerminale=CASSA2\nDataLavoro=14/12/2026\n"
                          "[Parametri]\n"
                          "CauCon.GruppoCliCorr=01\nCauCon.MastroCliCorr=02\nCauCon.ContoCliCorr=001\n");
}

void AmbienteLavoro::SetUp()
{
    AmbienteStVendul::SetUp();
    if (Interrotto())
        return;

    // The first account matches the CauCon parameters in MenuIni; the second, 0102002, has a name
    // full of characters that are awkward in file names and SQL.
    Esegui(QStringLiteral(
        "INSERT INTO PianoConti (Gruppo, Mastro, Conto, Tipo, Descrizione, Localita, PartIva, CodFisc) VALUES "
        "('01', '02', '001', '3', 'Cliente al banco', 'Torino', '', 'CFBANCO'), "
        "('01', '02', '002', '3', 'Rossi/Verdi: \"A*B\"', 'Milano', '01234567890', 'RSSMRA80A01H501U')"));
    // The lines' article and VAT code exist: the document checks them and the footer needs them.
    Esegui(QStringLiteral("INSERT INTO TabIva (Iva, Descrizione, Aliquota, TipoIva) VALUES ('22', 'Iva 22%', 22, '1')"));
    Esegui(QStringLiteral("INSERT INTO Articoli (Articolo, Descrizione) VALUES ('ART1', 'Articolo uno')"));
    // The luigi row repeats mario's 1, 1 numbering, so only Utente tells them apart; mario's own
    // lines total 53.45.
    Esegui(QStringLiteral("INSERT INTO VenduliniDett (Utente, RigLiv, RigDet, TipoRiga, Articolo, ValTotale, Iva) VALUES "
                          "('mario', 1, 1, 'A', 'ART1', 50.25, '22'), ('mario', 2, 2, 'M', 'MAN', 3.20, '22'), "
                          "('luigi', 1, 1, 'A', 'ART1', 100, '22')"));

    ScriviIni(QString());
    gsFileIni2.clear();
    gsChiavePrg = QStringLiteral("VEN");
    gsTabDett = QStringLiteral("VenduliniDett");
    gsTabLiv = QStringLiteral("VenduliniLiv");
    giStaAtt = 0;
    // With the clock fixed, PDF names are predictable: prefix Vend gives Vend202403051407.pdf,
    // without the seconds.
    NomePdf::OrologioSet([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 31)); });

    Modello(QStringLiteral("[testata 0 1]\n"
                           "testo x=0 y=0 : TESTA\n"
                           "campo x=10 y=0 l=5 : NumPag\n"
                           "[piede 10 11]\n"
                           "testo x=0 y=0 : PIEDE\n"));
    ApriLavoro(QStringLiteral("VENPROVA"), QStringLiteral("M1"), 20);
}

void AmbienteLavoro::TearDown()
{
    AmbienteStVendul::TearDown();
    NomePdf::OrologioSet(nullptr);
    gsFileIni.clear();
    gsTabDett = QStringLiteral("VenduliniDett");
    giStaAtt = 0;
}

void AmbienteLavoro::ScriviIni(const QString &contenuto)
{
    gsFileIni = cartella.filePath(QStringLiteral("qorwin.ini"));
    QFile f(gsFileIni);
    // A failed assertion leaves only this function; the caller carries on.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(contenuto.toUtf8());
}

void AmbienteLavoro::Modello(const QString &testo)
{
    EseguiComune(QStringLiteral("DELETE FROM StaModTesti"));
    EseguiComune(QStringLiteral("INSERT INTO StaModTesti (Programma, Tipo, Modello, Testo) VALUES "
                                "('VENPROVA', 'M', 'M1', ") +
                 FunzGen::LetteraleSql(testo) + QStringLiteral(")"));
}

QStringList AmbienteLavoro::Pagine() const
{
    QFile f(fileUscita);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList pagine = QString::fromLatin1(f.readAll()).split(u'\f');
    // A closing form feed leaves an empty last piece: "A\fB\f" counts as two pages, and an empty
    // file as none.
    if (!pagine.isEmpty() && pagine.last().isEmpty())
        pagine.removeLast();
    return pagine;
}

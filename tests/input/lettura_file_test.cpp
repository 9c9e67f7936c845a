// Reading receipt lines from a barcode reader's file through the lines window: the golden
// reader files of each layout saved line by line, the article search order, the layout's
// checks at the opening, how a reading starts and ends, a record that is refused, a sized
// article, and the command ignored while a reading goes on.
#include "input/LetturaDiProva.h"
#include "contatore/ContatoreIstruzioni.h"

#include "common/Globali.h"
#include "platform/finestre/Controlli.h"
#include "pricing/QorendaUtil.h"
#include "support/TastiAlt.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QLabel>
#include <algorithm>
#include <QToolBar>

namespace {

QByteArray Oro(const char *nome)
{
    QFile f(QStringLiteral(VENDULINI_SOURCE_DIR "/tests/input/lettore/") + QString::fromLatin1(nome));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class LetturaFile : public LetturaDiProva {};

// Where a reading waits: the status bar's message and the fields in the error colour.
QString Attesa(frmVendulDett *w)
{
    QString t = w->Pannelli.value(QStringLiteral("Messaggio"))->text();
    for (int n : {20, 30, 60, 70})
        if (frmVendulDett::InErrore(w->txt(n)))
            t += QStringLiteral(" errore ") + QString::number(n);
    return t + QStringLiteral(" articolo ") + w->txt(20)->text() + QStringLiteral(" qta ") + w->txt(30)->text();
}

struct CasoOro {
    const char *file;
    const char *chiavi;
    std::vector<const char *> righe;
};

// Each golden file read whole through its layout: the lines saved field by field.
TEST_P(LetturaFile, FileDiRiferimento)
{
    const char *fisso = "FissoSep=F\nCodInizio=1\nCodLung=13\nQtaInizio=14\nQtaLung=5\nImpUniInizio=19\n"
                        "ImpUniLung=8\nImpTotInizio=27\nImpTotLung=8";
    const CasoOro casi[] = {
        {"fisso.txt", fisso, {"A1|2|2.5|5", "A2|1|-3|-3", "A1|1|10|10", "A1|3|10|30"}},
        {"fisso.txt",
         "FissoSep=F\nCodInizio=1\nCodLung=13\nQtaInizio=0\nQtaLung=0\nImpUniInizio=19\nImpUniLung=8\n"
         "ImpTotInizio=27\nImpTotLung=8",
         {"A1|1|2.5|2.5", "A2|1|-3|-3", "A1|1|10|10", "A1|1|10|10"}},
        {"punto_e_virgola.txt", "FissoSep=S\nSeparatore=59\nCodInizio=1\nQtaInizio=2", {"A1|2|10|20", "A2|1.5|4|6"}},
        {"tab.txt", "FissoSep=S\nSeparatore=9\nCodInizio=1\nQtaInizio=2", {"A1|2|10|20", "A1|4|10|40"}},
        {"zero.txt", "FissoSep=S\nSeparatore=0\nCodInizio=1\nQtaInizio=2", {"A1|3|10|30", "A2|5|4|20"}},
        {"barre.txt", "FissoSep=S\nSeparatore=||\nCodInizio=1\nQtaInizio=2", {"A1|2|10|20", "A2|4|4|16"}},
        {"trecento.txt", "FissoSep=S\nSeparatore=300\nCodInizio=1\nQtaInizio=2", {"A1|2|10|20", "A2|1.5|4|6"}},
        {"apici.txt", "FissoSep=A\nCodInizio=2\nQtaInizio=3\nImpTotInizio=4",
         {"A1|2|10|20", "A1|3|4|12", "A2|1|4|4", "A2|1|4|4", "CAFFÈ|1|1.2|1.2"}},
    };
    for (const CasoOro &c : casi) {
        SCOPED_TRACE(c.file);
        const QByteArray oro = Oro(c.file);
        ASSERT_FALSE(oro.isEmpty());
        FileLettore(QStringLiteral("lettore.txt"), oro);
        Tracciato(QStringLiteral("FileOrigine=lettore.txt\nCancFile=S\n") + QString::fromUtf8(c.chiavi));
        frmVendulDett *w = Finestra();
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(Controlli::Azione(w->tolLinPag, QLatin1String("LetturaDaFile"))->isVisible());
        EXPECT_EQ(Leggi(w), QStringList());
        EXPECT_FALSE(w->mbLetturaFile) << Attesa(w).toStdString();
        QStringList attese;
        for (const char *r : c.righe)
            attese << QString::fromUtf8(r);
        EXPECT_EQ(Righe(), attese);
        EXPECT_EQ(Ricontati(w), QStringLiteral("="));
        // Every record became a line: CancFile "S" deleted the file.
        EXPECT_FALSE(QFile::exists(Percorso(QStringLiteral("lettore.txt"))));
        EXPECT_EQ(w->ogLinPag()->Stato(), 2);
        delete w;
    }
}

// A reader file saved with the UTF-8 byte-order mark: its first record's barcode is found as
// the others are, and the whole file becomes lines.
TEST_P(LetturaFile, SegnoDiOrdineUtf8Saltato)
{
    FileLettore(QStringLiteral("lettore.txt"), "\xEF\xBB\xBF" "8001234567890;2\r\n8000000000017;3\r\n");
    Tracciato(QStringLiteral("FileOrigine=lettore.txt\nCancFile=S\nFissoSep=S\nSeparatore=59\nCodInizio=1\n"
                             "QtaInizio=2"));
    frmVendulDett *w = Finestra();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Leggi(w), QStringList());
    EXPECT_FALSE(w->mbLetturaFile) << Attesa(w).toStdString();
    EXPECT_EQ(Righe(), (QStringList{"A1|2|10|20", "A2|3|4|12"}));
    EXPECT_FALSE(QFile::exists(Percorso(QStringLiteral("lettore.txt"))));
    delete w;
}

// A record's line, looked up and shown while its fields are entered, is saved and gives way to
// the next line without being looked up again (SQLite's trace names every statement run).
TEST_P(LetturaFile, OgniRecordCercatoUnaVolta)
{
    FileLettore(QStringLiteral("lettore.txt"), "8001234567890;2\r\n8000000000017;3\r\nA1;1\r\nA2;4\r\n");
    Tracciato(QStringLiteral("FileOrigine=lettore.txt\nCancFile=N\nFissoSep=S\nSeparatore=59\nCodInizio=1\n"
                             "QtaInizio=2"));
    frmVendulDett *w = Finestra();
    ASSERT_NE(w, nullptr);
    ContatoreIstruzioni conta(goDbase->Connessione(gsNomeDb));
    ASSERT_TRUE(conta.Attivo());
    EXPECT_EQ(Leggi(w), QStringList());
    const QStringList testi = conta.Testi();
    EXPECT_EQ(Righe(), (QStringList{"A1|2|10|20", "A2|3|4|12", "A1|1|10|10", "A2|4|4|16"}));
    auto quanti = [&testi](const char *pezzo) {
        return std::count_if(testi.cbegin(), testi.cend(),
                             [pezzo](const QString &t) { return t.contains(QLatin1String(pezzo), Qt::CaseInsensitive); });
    };
    const std::string tutti = testi.join(QLatin1Char('\n')).toStdString();
    for (const char *tabella : {"FROM UnitaMisura", "FROM TabIva", "FROM PianoConti", "FROM ArtScorte"})
        EXPECT_LE(quanti(tabella), 4) << tabella << "\n" << tutti;
    EXPECT_LE(quanti("FROM ScoQua"), 8) << tutti;
    // The article: once per search made (two by barcode that find nothing), its decode taking
    // the row the search found (PostgreSQL's trace names a prepared statement once).
    if (GetParam() == TestSupport::Backend::SQLite)
        EXPECT_EQ(quanti("FROM Articoli WHERE"), 6) << tutti;
    delete w;
}

// Inactive articles not decoded: the search finds the barcode, the article field's own decode
// (which skips inactive articles) refuses it, and the record waits unsaved, as ever. The bar
// says the article is inactive and names the record by its line in the file (an empty line
// before it), and the end names it with its text and that reason.
TEST_P(LetturaFile, ArticoloInattivoNonPreso)
{
    Esegui(QStringLiteral("UPDATE Articoli SET Inattivo = CASE WHEN Articolo = 'A2' THEN 'S' ELSE 'N' END"));
    Personale(QStringLiteral("Articoli"), QStringLiteral("NoDecInattivi"), QStringLiteral("S"));
    QorendaUtil::AzzeraImpostazioniAiuti();
    FileLettore(QStringLiteral("lettore.txt"), "8001234567890;1\r\n\r\n8000000000017;2\r\n");
    Tracciato(QStringLiteral("FileOrigine=lettore.txt\nCancFile=S\nFissoSep=S\nSeparatore=;\nCodInizio=1\nQtaInizio=2"));
    frmVendulDett *w = Finestra();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Leggi(w), QStringList());
    EXPECT_TRUE(w->mbLetturaFile);
    EXPECT_EQ(w->txt(20)->text(), QStringLiteral("8000000000017"));
    EXPECT_TRUE(frmVendulDett::InErrore(w->txt(20)));
    EXPECT_EQ(w->Pannelli.value(QStringLiteral("Messaggio"))->text(), QStringLiteral("Articolo inattivo"));
    const auto *avanzamento = qobject_cast<QLabel *>(Controlli::Trova(w, QStringLiteral("LabLettura")));
    ASSERT_NE(avanzamento, nullptr);
    EXPECT_EQ(avanzamento->text(), QStringLiteral("File: record 2 di 2 (riga 3)"));
    EXPECT_EQ(Righe(), QStringList{QStringLiteral("A1|1|10|10")});
    EXPECT_EQ(Annulla(w, {Ok()}),
              (QStringList{QStringLiteral("Annullo le modifiche?"),
                           QStringLiteral("Righe del file (lettore.txt) non caricate:\r\n"
                                          "riga 3: non caricata (Articolo inattivo): 8000000000017;2")}));
    EXPECT_FALSE(w->mbLetturaFile);
    EXPECT_TRUE(avanzamento->text().isEmpty());
    // Typed, the same code is refused in the same words.
    w->txt(20)->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(w->txt(20), QStringLiteral("A2"));
    w->txt_LostFocus(20);
    EXPECT_EQ(w->Pannelli.value(QStringLiteral("Messaggio"))->text(), QStringLiteral("Articolo inattivo"));
    QorendaUtil::AzzeraImpostazioniAiuti();
}

// An unknown code waits on its line, unsaved; "Annulla" drops it, the reading goes on, and its
// end names the record and keeps the file whatever CancFile says.
TEST_P(LetturaFile, CodiceSconosciutoAnnullato)
{
    FileLettore(QStringLiteral("lettore.txt"), "8001234567890;1\r\n\r\nZZZ;2\r\nA2;1\r\n");
    Tracciato(QStringLiteral("FileOrigine=lettore.txt\nCancFile=S\nFissoSep=S\nSeparatore=;\nCodInizio=1\nQtaInizio=2"));
    frmVendulDett *w = Finestra();
    ASSERT_NE(w, nullptr);
    const short tipoRic = giTipoRic;
    EXPECT_EQ(Leggi(w), QStringList());
    EXPECT_TRUE(w->mbLetturaFile);
    EXPECT_FALSE(w->timLinPag->isActive());
    EXPECT_EQ(w->txt(20)->text(), QStringLiteral("ZZZ"));
    EXPECT_EQ(Righe(), QStringList{QStringLiteral("A1|1|10|10")});
    EXPECT_EQ(giTipoRic, tipoRic);
    const QStringList testi = Annulla(w, {Ok()});
    EXPECT_FALSE(w->mbLetturaFile);
    EXPECT_EQ(testi, (QStringList{QStringLiteral("Annullo le modifiche?"),
                                  QStringLiteral("Righe del file (lettore.txt) non caricate:\r\n"
                                                 "riga 3: non caricata (Codice Articolo non valido): ZZZ;2")}));
    EXPECT_EQ(Righe(), (QStringList{QStringLiteral("A1|1|10|10"), QStringLiteral("A2|1|4|4")}));
    EXPECT_TRUE(QFile::exists(Percorso(QStringLiteral("lettore.txt"))));
}

// The order of the article searches, and what the article field then holds: the saved line's
// article tells which search found it. The window's search mode is its own again afterwards.
TEST_P(LetturaFile, OrdineDelleRicerche)
{
    struct Caso {
        const char *seq, *prima, *ident, *codice, *articolo; // articolo empty: not found
    };
    const Caso casi[] = {
        {"", "", "", "555", "DUO"},      {"B", "", "", "555", "DUO"},    {"C", "", "", "555", "555"},
        {"BC", "", "", "555", "DUO"},    {"CB", "", "", "555", "555"},   {"BB", "", "", "555", "DUO"},
        {"CC", "", "", "555", "555"},    {"X", "", "", "555", "555"},    {"", "", "", "A1", "A1"},
        {"C", "", "", "8001234567890", ""}, {"BB", "", "", "A1", ""},    {"CB", "", "", "8001234567890", "A1"},
        {"C", "X", "", "123", "X123"},   {"", "X", "#", "#123", "X123"}, {"B", "", "#", "#555", "555"},
        {"", "", "#", "#8001234567890", ""},
    };
    Tracciato(QStringLiteral("FileOrigine=lettore.txt\nCodInizio=1\nQtaInizio=2\nFissoSep=S\nSeparatore=59\nCancFile=N"));
    frmVendulDett *w = Finestra();
    ASSERT_NE(w, nullptr);
    for (const short modo : {short(0), short(1)}) {
        giTipoRic = modo;
        for (const Caso &c : casi) {
            SCOPED_TRACE(std::string(c.seq) + " " + c.prima + " " + c.ident + " " + c.codice);
            Esegui(QStringLiteral("DELETE FROM VenduliniDett"));
            FileLettore(QStringLiteral("lettore.txt"), QByteArray(c.codice) + ";1\r\n");
            w->msFileOrigine = QStringLiteral("lettore.txt");
            w->msPercorsoOrigine = Percorso(w->msFileOrigine);
            w->msCodArtSeqRic = QString::fromLatin1(c.seq);
            w->msAddArtPrima = QString::fromLatin1(c.prima);
            w->msCodArtInizIdent = QString::fromLatin1(c.ident);
            w->msCancFile = QStringLiteral("N");
            w->ogLinPag()->Rinfresca();
            const bool trovato = *c.articolo != 0;
            // Not found by the reading: the field's own look-up by the window's mode decides.
            EXPECT_EQ(Leggi(w), QStringList());
            if (w->mbLetturaFile)
                Annulla(w, {Ok()});
            EXPECT_FALSE(w->mbLetturaFile);
            EXPECT_EQ(giTipoRic, modo);
            const QStringList righe = Righe();
            if (trovato) {
                ASSERT_EQ(righe.size(), 1);
                EXPECT_EQ(righe[0].section(u'|', 0, 0), QString::fromUtf8(c.articolo));
            }
        }
    }
}

// The checks at the window's opening show or hide the button.
TEST_P(LetturaFile, ControlliAllApertura)
{
    const struct {
        const char *chiavi;
        bool visibile;
    } casi[] = {
        {"FileOrigine=a.txt\nCodInizio=1\nFissoSep=A", true},
        {"FileOrigine=a.txt\nCodInizio=0\nFissoSep=A", false},
        {"CodInizio=1\nFissoSep=A", false},
        {"FileOrigine=a.txt\nCodInizio=1\nFissoSep=F\nCodLung=0", false},
        {"FileOrigine=a.txt\nCodInizio=1\nFissoSep=F\nCodLung=5\nQtaInizio=5\nQtaLung=0", false},
        {"FileOrigine=a.txt\nCodInizio=1\nFissoSep=F\nCodLung=5\nQtaInizio=0\nQtaLung=0", true},
        {"FileOrigine=a.txt\nCodInizio=1\nFissoSep=F\nCodLung=5\nImpTotInizio=9\nImpTotLung=0", false},
        {"FileOrigine=a.txt\nCodInizio=1\nFissoSep=S", false},
        {"FileOrigine=a.txt\nCodInizio=1\nFissoSep=S\nSeparatore=59", true},
        {"FileOrigine=a.txt\nCodInizio=1\nCodLung=4", true}, // FissoSep defaults to "F"
    };
    for (const auto &c : casi) {
        SCOPED_TRACE(c.chiavi);
        Tracciato(QString::fromUtf8(c.chiavi));
        frmVendulDett *w = Finestra();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(Controlli::Azione(w->tolLinPag, QLatin1String("LetturaDaFile"))->isVisible(), c.visibile);
        EXPECT_EQ(w->mbLettArtDaFile, c.visibile);
        delete w;
    }
    // Without the personal option nothing is read at all.
    Personale(QStringLiteral("Vendulini"), QStringLiteral("LettArtDafile"), QStringLiteral("N"));
    Tracciato(QStringLiteral("FileOrigine=a.txt\nCodInizio=1\nFissoSep=A"));
    frmVendulDett *w = Finestra();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(Controlli::Azione(w->tolLinPag, QLatin1String("LetturaDaFile"))->isVisible());
    EXPECT_TRUE(w->msFileOrigine.isEmpty());
}

// A relative FileOrigine lies beside the ini file; the separator code becomes its character.
TEST_P(LetturaFile, ValoriDelTracciato)
{
    Tracciato(QStringLiteral("FileOrigine=carica/b.txt\nCodInizio=2\nFissoSep=s\nSeparatore=128\nCodArtSeqRic= CB \n"
                             "ExePrima=x\nCancFile=n\nAddArtPrima=P\nAddArtDopo=D\nCodArtInizIdent=#"));
    frmVendulDett *w = Finestra();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->msFileOrigine, QStringLiteral("carica/b.txt"));
    EXPECT_EQ(w->msPercorsoOrigine, Percorso(QStringLiteral("carica/b.txt")));
    EXPECT_EQ(w->miCodInizio, 2);
    EXPECT_EQ(w->msSeparatore, QString::fromUtf8("€"));
    EXPECT_EQ(w->msCodArtSeqRic, QStringLiteral("CB"));
    EXPECT_EQ(w->msExePrima + w->msCancFile + w->msAddArtPrima + w->msAddArtDopo + w->msCodArtInizIdent,
              QStringLiteral("xnPD#"));
}

// A line with changes not saved stops the start; a missing file is named and nothing starts.
TEST_P(LetturaFile, AvvioRifiutato)
{
    Tracciato(QStringLiteral("FileOrigine=manca.txt\nCodInizio=1\nFissoSep=S\nSeparatore=;"));
    frmVendulDett *w = Finestra();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Leggi(w, {Ok()}), QStringList{QStringLiteral("File (manca.txt) da caricare non trovato")});
    EXPECT_FALSE(w->mbLetturaFile);
    EXPECT_EQ(w->ogLinPag()->Stato(), 2);

    // A stored line shown and changed.
    ScriviRiga(w, QStringLiteral("A1"), QStringLiteral("1"), QString());
    ASSERT_EQ(w->ButtonComando(QStringLiteral("Salva")).toString(), QString());
    w->ButtonComando(QStringLiteral("Annulla"));
    VaiAllaRiga(w, 1);
    ASSERT_EQ(w->ogLinPag()->Stato(), 1);
    w->txt(30)->setText(QStringLiteral("7"));
    EXPECT_EQ(Leggi(w, {Ok()}),
              QStringList{QStringLiteral("Salvare i dati prima di caricare i dati caricati dal lettore")});
    EXPECT_FALSE(w->mbLetturaFile);
}

// CancFile: "S" deletes, "N" keeps, anything else asks.
TEST_P(LetturaFile, CancellazioneDelFile)
{
    const struct {
        const char *canc;
        const char *risposta; // the answer to "Cancello file caricato", empty when not asked
        bool resta;
    } casi[] = {{"S", "", false}, {"s", "", false}, {"N", "", true}, {"", "&Sì", false}, {"?", "&No", true}};
    for (const auto &c : casi) {
        SCOPED_TRACE(c.canc);
        FileLettore(QStringLiteral("lettore.txt"), "A1;1\r\n");
        Tracciato(QStringLiteral("FileOrigine=lettore.txt\nCodInizio=1\nQtaInizio=2\nFissoSep=S\nSeparatore=59\nCancFile=") +
                  QString::fromLatin1(c.canc));
        frmVendulDett *w = Finestra();
        ASSERT_NE(w, nullptr);
        const bool chiede = *c.risposta != 0;
        const QStringList testi =
            chiede ? Leggi(w, {Modali::Premendo(QString::fromUtf8(c.risposta))}) : Leggi(w);
        EXPECT_EQ(testi, chiede ? QStringList{QStringLiteral("Cancello file caricato")} : QStringList());
        EXPECT_EQ(QFile::exists(Percorso(QStringLiteral("lettore.txt"))), c.resta);
        EXPECT_EQ(Righe().size(), 1);
        delete w;
    }
}

// A file of empty lines: the reading starts and ends at once, following CancFile.
TEST_P(LetturaFile, SoloRigheVuote)
{
    FileLettore(QStringLiteral("lettore.txt"), "\r\n\r\n\n");
    Tracciato(QStringLiteral("FileOrigine=lettore.txt\nCodInizio=1\nFissoSep=A\nCancFile=S"));
    frmVendulDett *w = Finestra();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Leggi(w), QStringList());
    EXPECT_FALSE(w->mbLetturaFile);
    EXPECT_FALSE(QFile::exists(Percorso(QStringLiteral("lettore.txt"))));
    EXPECT_EQ(Righe(), QStringList());
}

// A negative position ends the reading before any record, naming the key; the file stays.
TEST_P(LetturaFile, PosizioneNegativa)
{
    FileLettore(QStringLiteral("lettore.txt"), "A1    1\r\n");
    Tracciato(QStringLiteral("FileOrigine=lettore.txt\nCodInizio=1\nCodLung=2\nQtaInizio=3\nQtaLung=5\nCancFile=S"));
    frmVendulDett *w = Finestra();
    ASSERT_NE(w, nullptr);
    w->miQtaLung = -1;
    const QStringList testi = Leggi(w, {Ok(), Ok()});
    ASSERT_EQ(testi.size(), 2);
    EXPECT_TRUE(testi[0].contains(QStringLiteral("QtaLung"))) << testi[0].toStdString();
    EXPECT_TRUE(testi[0].contains(QStringLiteral("Errore("))) << testi[0].toStdString();
    EXPECT_EQ(testi[1], QStringLiteral("Righe del file (lettore.txt) non caricate:\r\n"
                                       "riga 1: non letta (lettura interrotta): A1    1"));
    EXPECT_FALSE(w->mbLetturaFile);
    EXPECT_TRUE(QFile::exists(Percorso(QStringLiteral("lettore.txt"))));
    EXPECT_EQ(Righe(), QStringList());
}

// The program of ExePrima is started (without arguments, not waited for), then the question:
// "Annulla" starts nothing, "Ok" reads.
TEST_P(LetturaFile, ProgrammaPrima)
{
    const QString segno = Percorso(QStringLiteral("avviato"));
    const QString programma = Percorso(QStringLiteral("scarica.sh"));
    {
        QFile f(programma);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("#!/bin/sh\necho \"$#\" > '%1'\n").arg(segno).toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    FileLettore(QStringLiteral("lettore.txt"), "A1;2\r\n");
    Tracciato(QStringLiteral("FileOrigine=lettore.txt\nCodInizio=1\nQtaInizio=2\nFissoSep=S\nSeparatore=59\nCancFile=N\n"
                             "ExePrima=") +
              programma);
    frmVendulDett *w = Finestra();
    ASSERT_NE(w, nullptr);
    const QString domanda = QStringLiteral("Premere Ok dopo che lo scaricamento dei dati è stato completato");
    EXPECT_EQ(Leggi(w, {Modali::Premendo(QStringLiteral("&Annulla"))}), QStringList{domanda});
    EXPECT_FALSE(w->mbLetturaFile);
    EXPECT_EQ(Righe(), QStringList());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo(segno).size() > 0; }, 10000));
    QFile f(segno);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().trimmed(), QByteArray("0"));
    EXPECT_EQ(Leggi(w, {Ok()}), QStringList{domanda});
    EXPECT_EQ(Righe(), QStringList{QStringLiteral("A1|2|10|20")});
}

// While a reading waits on a refused record, the command (button or Alt+B) does nothing; the
// window's close asks, "No" keeps it, "Sì" ends the reading and names what it did not enter.
TEST_P(LetturaFile, ComandoIgnoratoEChiusura)
{
    FileLettore(QStringLiteral("lettore.txt"), "ZZZ;1\r\nA1;1\r\nA2;1\r\n");
    Tracciato(QStringLiteral("FileOrigine=lettore.txt\nCodInizio=1\nQtaInizio=2\nFissoSep=S\nSeparatore=59\nCancFile=S"));
    frmVendulDett *w = Finestra();
    ASSERT_NE(w, nullptr);
    Leggi(w);
    ASSERT_TRUE(w->mbLetturaFile);
    QTest::keyClick(w->txt(20), Qt::Key_B, Qt::AltModifier);
    w->ButtonComando(QStringLiteral("LetturaDaFile"));
    EXPECT_FALSE(w->timLinPag->isActive());
    EXPECT_EQ(w->txt(20)->text(), QStringLiteral("ZZZ"));
    EXPECT_EQ(Righe(), QStringList());
    // The line's changes first, then the reading: "No" keeps the window and the reading.
    QStringList testi;
    Modali::InSequenza({Si(), Modali::Premendo(QStringLiteral("&No"))}, &testi);
    int annulla = 0;
    w->Form_Unload(annulla);
    EXPECT_EQ(annulla, 1);
    EXPECT_TRUE(w->mbLetturaFile);
    ASSERT_EQ(testi.size(), 2);
    EXPECT_EQ(testi[1], QStringLiteral("Caricamento da file in corso\r\nConfermi annullamento"));
    testi.clear();
    // The line's changes went at that first "Sì": the next close asks about the reading alone.
    // "Sì": the reading ends; no line was saved, so the window stays with the empty receipt.
    Modali::InSequenza({Si(), Ok(), Ok()}, &testi);
    w->Form_Unload(annulla);
    Modali::Dimentica();
    EXPECT_FALSE(w->mbLetturaFile);
    ASSERT_GE(testi.size(), 2);
    EXPECT_EQ(testi[0], QStringLiteral("Caricamento da file in corso\r\nConfermi annullamento"));
    EXPECT_EQ(testi[1], QStringLiteral("Righe del file (lettore.txt) non caricate:\r\n"
                                       "riga 1: non caricata (Codice Articolo non valido): ZZZ;1\r\n"
                                       "riga 2: non letta (lettura annullata): A1;1\r\n"
                                       "riga 3: non letta (lettura annullata): A2;1"));
    EXPECT_TRUE(QFile::exists(Percorso(QStringLiteral("lettore.txt"))));
}

// A sized article: no quantity or amount written; its level editor names the record and the
// quantity to place; the reading goes on when the editor closes, and the next record follows.
// The editor stored another quantity than the file's: the end names the record.
TEST_P(LetturaFile, ArticoloATaglie)
{
    gsGesTaglie = QStringLiteral("S");
    Esegui(QStringLiteral("INSERT INTO Articoli (Articolo, Descrizione, Reparto, ArtUM, ArtUMVen, FatConVen, "
                          "LivGruppo1) VALUES ('AL', 'Maglia', 1, 'PZ', 'PZ', 1, 'TG')"));
    QPointer<QWidget> editor;
    auto crea = [&editor]() -> QWidget * {
        editor = new QWidget;
        return editor.data();
    };
    frmVendulDett::RegistraEditorLivelli(crea, crea);
    FileLettore(QStringLiteral("lettore.txt"), "AL;5;9\r\nA1;2;3\r\n");
    Tracciato(QStringLiteral("FileOrigine=lettore.txt\nCodInizio=1\nQtaInizio=2\nImpTotInizio=3\nFissoSep=S\n"
                             "Separatore=59\nCancFile=N\nCodArtSeqRic=C"));
    frmVendulDett *w = Finestra();
    ASSERT_NE(w, nullptr);
    Leggi(w);
    EXPECT_TRUE(w->mbLetturaFile);
    ASSERT_FALSE(editor.isNull()) << Attesa(w).toStdString() << " " << Righe().join(u',').toStdString() << " timer "
                                  << w->miStatoTimer;
    EXPECT_EQ(Righe().size(), 1);
    EXPECT_TRUE(Righe().value(0).startsWith(QStringLiteral("AL|")));
    EXPECT_NE(Righe().value(0), QStringLiteral("AL|5|1.8|9"));
    EXPECT_TRUE(editor->windowTitle().endsWith(QStringLiteral(" - riga 1 del file: quantità da inserire 5")))
        << editor->windowTitle().toStdString();
    // The editor hands back the level rows' total and closes: the next record follows.
    w->AggQtaPrzLivelli(4, 40, editor);
    delete editor.data();
    QStringList testi;
    Modali::InSequenza({Ok()}, &testi);
    w->DopoGestLivelli();
    Prosegui(w);
    Modali::Dimentica();
    EXPECT_EQ(testi, QStringList{QStringLiteral("Righe del file (lettore.txt) corrette a mano:\r\nriga 1: AL;5;9")});
    frmVendulDett::RegistraEditorLivelli({}, {});
    EXPECT_FALSE(w->mbLetturaFile);
    // The line's amounts as the editor handed them back.
    const QStringList righe = Righe();
    ASSERT_EQ(righe.size(), 2);
    EXPECT_TRUE(righe[0].startsWith(QStringLiteral("AL|4|")) && righe[0].endsWith(QStringLiteral("|40"))) << righe[0].toStdString();
    EXPECT_EQ(righe[1], QStringLiteral("A1|2|1.5|3"));
}

// A record dropped on the way, by Alt+A or the toolbar's "Annulla" and "Sì": the records after
// it follow the line saved before it, in the file's order, whether the reading appends after a
// typed line or inserts above a saved line shown when it started; the line numbers and the grid
// say the same.
TEST_P(LetturaFile, RecordScartatoOrdineDelFile)
{
    struct Caso {
        const char *nome;
        bool barra;        // dropped with the toolbar's button, else with Alt+A
        bool prima;        // the reading started on the first saved line shown
        const char *righe; // the articles by line number
    };
    const Caso casi[] = {
        {"after a typed line, Alt+A", false, false, "555 A1 A2 X123"},
        {"after a typed line, toolbar", true, false, "555 A1 A2 X123"},
        {"above a saved line shown, Alt+A", false, true, "A1 A2 X123 555"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        FileLettore(QStringLiteral("lettore.txt"), "A1;1\r\nNONESISTE;1\r\nA2;1\r\nX123;1\r\n");
        Tracciato(QStringLiteral("FileOrigine=lettore.txt\nCancFile=N\nFissoSep=S\nSeparatore=59\nCodInizio=1\n"
                                 "QtaInizio=2\nCodArtSeqRic=CB"));
        frmVendulDett *w = Finestra();
        ASSERT_NE(w, nullptr);
        ScriviRiga(w, QStringLiteral("555"), QStringLiteral("1"), QStringLiteral("3"));
        ASSERT_EQ(TastiAlt::Premi(w, u'S'), QStringList());
        if (c.prima)
            VaiAllaRiga(w, 1);
        Leggi(w);
        ASSERT_TRUE(w->mbLetturaFile);
        ASSERT_EQ(w->txt(20)->text(), QStringLiteral("NONESISTE"));
        QStringList testi;
        Modali::InSequenza({Si(), Ok()}, &testi);
        if (c.barra)
            QTest::mouseClick(w->tolLinPag->widgetForAction(Controlli::Azione(w->tolLinPag, QLatin1String("Annulla"))),
                              Qt::LeftButton);
        else
            TastiAlt::Premi(w, u'A');
        Prosegui(w);
        Modali::Dimentica();
        EXPECT_FALSE(w->mbLetturaFile);
        ASSERT_EQ(testi.size(), 2) << testi.join(u'|').toStdString();
        EXPECT_EQ(testi[1], QStringLiteral("Righe del file (lettore.txt) non caricate:\r\n"
                                           "riga 2: non caricata (Codice Articolo non valido): NONESISTE;1"));

        QStringList numerate, griglia;
        RecDat rd;
        const QString h = rd.Apri(goDbase, gsNomeDb, QString(),
                                  QStringLiteral("SELECT RigDet, Articolo FROM VenduliniDett ORDER BY RigDet"), true,
                                  RecDat::Snapshot);
        for (int n = 1; !rd.Fine(h); rd.Successivo(h), ++n) {
            EXPECT_EQ(rd.LeggiCampo(h, QStringLiteral("RigDet")).toInt(), n);
            numerate << rd.LeggiCampo(h, QStringLiteral("Articolo")).toString();
        }
        rd.Chiudi(h);
        const QAbstractItemModel *m = w->dbgRiga->model();
        const int colonna = w->ogLinPag()->ColonnaNum(QStringLiteral("Articolo"));
        for (int r = 0; r < m->rowCount(); ++r)
            griglia << m->data(m->index(r, colonna)).toString();
        EXPECT_EQ(numerate.join(u' '), QString::fromLatin1(c.righe));
        EXPECT_EQ(griglia.join(u' '), QString::fromLatin1(c.righe));
        delete w;
    }
}

// An appliance read before other records: its fee line is made and linked to it, and a sized
// article after it opens its level editor, before the next record is read; the record after
// the editor follows once the editor has handed back and closed.
TEST_P(LetturaFile, RigaRAEEIntegraPrimaDelRecordSeguente)
{
    gsGesTaglie = QStringLiteral("S");
    Esegui(QStringLiteral("INSERT INTO Articoli (Articolo, Descrizione, Reparto, ArtUM, ArtUMVen, FatConVen, ArtUMAcq, "
                          "FatConAcq, ArtRAEE, LivGruppo1) VALUES "
                          "('ELE', 'Frigorifero', 1, 'PZ', 'PZ', 1, 'PZ', 1, 'FEE', NULL), "
                          "('FEE', 'Contributo RAEE', 1, 'PZ', 'PZ', 1, 'PZ', 1, NULL, NULL), "
                          "('AL', 'Maglia', 1, 'PZ', 'PZ', 1, 'PZ', 1, NULL, 'TG')"));
    Esegui(QString::fromUtf8("INSERT INTO ArtListini (Articolo, Listino, Livello1, Livello2, DataInizio, Prezzo, "
                             "PrezzoLire, Sconto, ScoSomSost) VALUES "
                             "('ELE', 'L1', '~ç~', '~ç~', '2026-01-01', 100, 193627, '', 'S'), "
                             "('FEE', 'L1', '~ç~', '~ç~', '2026-01-01', 5, 9681, '', 'S')"));
    QPointer<QWidget> editor;
    auto crea = [&editor]() -> QWidget * {
        editor = new QWidget;
        return editor.data();
    };
    frmVendulDett::RegistraEditorLivelli(crea, crea);
    struct Caso {
        const char *nome;
        const char *file;
        bool taglie; // the second record is the sized article
        std::vector<const char *> righe;
    };
    const Caso casi[] = {
        {"appliance then another", "ELE;2\r\nA2;1\r\n", false, {"ELE|2|100|200", "FEE|2|5|10", "A2|1|4|4"}},
        {"appliance then sized", "ELE;1\r\nAL;2\r\nA2;1\r\n", true,
         {"ELE|1|100|100", "FEE|1|5|5", "AL|4|10|40", "A2|1|4|4"}},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        FileLettore(QStringLiteral("lettore.txt"), c.file);
        Tracciato(QStringLiteral("FileOrigine=lettore.txt\nCancFile=N\nFissoSep=S\nSeparatore=59\nCodInizio=1\n"
                                 "QtaInizio=2\nCodArtSeqRic=C"));
        frmVendulDett *w = Finestra();
        ASSERT_NE(w, nullptr);
        w->osListBase = w->osListino;
        w->osListBaseIvato = w->osPrzIvato;
        EXPECT_EQ(Leggi(w), QStringList());
        if (c.taglie) {
            // The editor is open on the sized article; nothing after it has been read.
            ASSERT_FALSE(editor.isNull()) << Attesa(w).toStdString() << " " << Righe().join(u',').toStdString();
            EXPECT_TRUE(w->mbLetturaFile);
            EXPECT_EQ(Righe().size(), 3) << Righe().join(u',').toStdString();
            w->AggQtaPrzLivelli(4, 40, editor);
            delete editor.data();
            // 4 pieces placed for the file's 2: named at the end.
            QStringList testi;
            Modali::InSequenza({Ok()}, &testi);
            w->DopoGestLivelli();
            Prosegui(w);
            Modali::Dimentica();
            EXPECT_EQ(testi, QStringList{QStringLiteral("Righe del file (lettore.txt) corrette a mano:\r\nriga 2: AL;2")});
        }
        EXPECT_FALSE(w->mbLetturaFile) << Attesa(w).toStdString();
        QStringList attese;
        for (const char *r : c.righe)
            attese << QString::fromUtf8(r);
        EXPECT_EQ(Righe(), attese);
        // The appliance points at its fee line.
        RecDat rd;
        const QString h = rd.Apri(goDbase, gsNomeDb, QString(),
                                  QStringLiteral("SELECT a.RigLivRAEE AS Legame, r.RigLiv AS Raee FROM VenduliniDett a, "
                                                 "VenduliniDett r WHERE a.Articolo = 'ELE' AND r.Articolo = 'FEE'"),
                                  true, RecDat::Snapshot);
        ASSERT_FALSE(rd.Vuoto(h));
        EXPECT_EQ(rd.LeggiCampo(h, QStringLiteral("Legame")).toLongLong(), rd.LeggiCampo(h, QStringLiteral("Raee")).toLongLong());
        rd.Chiudi(h);
        EXPECT_EQ(Ricontati(w), QStringLiteral("="));
        delete w;
    }
    frmVendulDett::RegistraEditorLivelli({}, {});
}

// A record whose article is not found waits with its quantity in "Quantità"; the cashier mends
// the code and saves: the line keeps the file's quantity, the reading goes on, and its end
// names the record mended by hand (the file is kept for whoever checks it).
TEST_P(LetturaFile, RecordRifiutatoTieneLaQuantita)
{
    FileLettore(QStringLiteral("lettore.txt"), "A1;2\r\nNONESISTE;5\r\nA2;3\r\n");
    Tracciato(QStringLiteral("FileOrigine=lettore.txt\nCancFile=S\nFissoSep=S\nSeparatore=59\nCodInizio=1\n"
                             "QtaInizio=2\nCodArtSeqRic=C"));
    frmVendulDett *w = Finestra();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Leggi(w), QStringList());
    ASSERT_TRUE(w->mbLetturaFile);
    EXPECT_EQ(w->txt(20)->text(), QStringLiteral("NONESISTE"));
    EXPECT_TRUE(frmVendulDett::InErrore(w->txt(20)));
    EXPECT_EQ(FunzGen::ANumero(w->txt(30)->text()), 5) << w->txt(30)->text().toStdString();
    // The cashier types the right code over it and saves.
    w->txt(20)->setFocus(Qt::TabFocusReason);
    w->txt(20)->selectAll();
    QTest::keyClicks(w->txt(20), QStringLiteral("555"));
    w->txt_LostFocus(20);
    EXPECT_EQ(FunzGen::ANumero(w->txt(30)->text()), 5) << w->txt(30)->text().toStdString();
    QStringList testi;
    Modali::InSequenza({Ok()}, &testi);
    w->ButtonComando(QStringLiteral("Salva"));
    Prosegui(w);
    Modali::Dimentica();
    EXPECT_FALSE(w->mbLetturaFile);
    EXPECT_EQ(testi, QStringList{QStringLiteral("Righe del file (lettore.txt) corrette a mano:\r\nriga 2: NONESISTE;5")});
    EXPECT_EQ(Righe(), (QStringList{"A1|2|10|20", "555|5|3|15", "A2|3|4|12"}));
    EXPECT_TRUE(QFile::exists(Percorso(QStringLiteral("lettore.txt"))));
    delete w;
}

// A shop's own barcode of a sized article (article part, size, colour) is decoded by the
// layout's barcode search whatever the window's search mode: the line takes the article, its
// size and colour and the file's quantity, and the next record follows without a key.
TEST_P(LetturaFile, CodiceCompostoInOgniModo)
{
    gsGesTaglie = QStringLiteral("S");
    Esegui(QStringLiteral("INSERT INTO LivGruppi (LivGruppo, Descrizione, LunCodBarre) VALUES ('TG', 'Taglia', 2), "
                          "('CL', 'Colore', 2)"));
    Esegui(QStringLiteral("INSERT INTO Livelli (Livello, Descrizione, LivBarCode) VALUES ('M', 'Medium', '03'), "
                          "('BLU', 'Blu', '13')"));
    Esegui(QStringLiteral("INSERT INTO LivComp (LivGruppo, Livello) VALUES ('TG', 'M'), ('CL', 'BLU')"));
    Esegui(QStringLiteral("INSERT INTO Articoli (Articolo, Descrizione, BarCode, Reparto, ArtUM, ArtUMVen, FatConVen, "
                          "ArtUMAcq, FatConAcq, LivGruppo1, LivGruppo2) VALUES "
                          "('MG', 'Maglia', '1000003', 1, 'PZ', 'PZ', 1, 'PZ', 1, 'TG', 'CL')"));
    Esegui(QString::fromUtf8("INSERT INTO ArtListini (Articolo, Listino, Livello1, Livello2, DataInizio, Prezzo, "
                             "PrezzoLire, Sconto, ScoSomSost) VALUES "
                             "('MG', 'L1', '~ç~', '~ç~', '2026-01-01', 20, 38725, '', 'S')"));
    Tracciato(QStringLiteral("FileOrigine=lettore.txt\nCancFile=S\nFissoSep=S\nSeparatore=59\nCodInizio=1\n"
                             "QtaInizio=2\nCodArtSeqRic=BC"));
    for (const short modo : {short(0), short(1)}) {
        SCOPED_TRACE(modo == 0 ? "by article code" : "by barcode");
        giTipoRic = modo;
        FileLettore(QStringLiteral("lettore.txt"), "10000030313;4\r\nA1;2\r\n");
        frmVendulDett *w = Finestra();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(Leggi(w), QStringList());
        EXPECT_FALSE(w->mbLetturaFile) << Attesa(w).toStdString();
        EXPECT_EQ(Righe(), (QStringList{"MG|4|20|80", "A1|2|10|20"}));
        RecDat rd;
        const QString h = rd.Apri(goDbase, gsNomeDb, QString(),
                                  QStringLiteral("SELECT Livello1, Livello2, Qta FROM VenduliniLiv"), true,
                                  RecDat::Snapshot);
        ASSERT_FALSE(rd.Vuoto(h));
        EXPECT_EQ(rd.LeggiCampo(h, QStringLiteral("Livello1")).toString(), QStringLiteral("M"));
        EXPECT_EQ(rd.LeggiCampo(h, QStringLiteral("Livello2")).toString(), QStringLiteral("BLU"));
        EXPECT_EQ(rd.LeggiCampo(h, QStringLiteral("Qta")).toDouble(), 4);
        rd.Chiudi(h);
        EXPECT_EQ(giTipoRic, modo);
        EXPECT_EQ(Ricontati(w), QStringLiteral("="));
        delete w;
        Esegui(QStringLiteral("DELETE FROM VenduliniLiv"));
    }
}

INSTANTIATE_TEST_SUITE_P(Backend, LetturaFile, testing::ValuesIn(TestSupport::allBackends()), TestSupport::backendName);

} // namespace

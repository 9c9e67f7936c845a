// A till at work: the lines window opened as the header opens it, searching by barcode with the
// automatic save on and sizes managed. Every scan is the scanner's keystrokes and Enter in the
// article field; Enter moves the focus on and the field's leave does the rest. The saved row is
// checked field by field against figures worked out by hand from the shop below.
#include "RigaDiProva.h"

#include "common/DatiDemo.h"

#include <QDir>

namespace {

QString Q(const char *t) { return QString::fromUtf8(t); }

// A composite article's barcode: the kind-13 prefix, its seven-digit part, the check digit.
const QString kPrefisso = QStringLiteral("80000");
QString EanGiacca() { return DatiDemo::Ean13(kPrefisso + QStringLiteral("7654321")); }
// A plain article's barcode.
QString EanQuaderno() { return DatiDemo::Ean13(QStringLiteral("801234500001")); }
QString EanSenzaReparto() { return DatiDemo::Ean13(QStringLiteral("801234500002")); }
QString EanSenzaPrezzo() { return DatiDemo::Ean13(QStringLiteral("801234500003")); }

// Two departments with their own revenue accounts (VAT 22 and 10). QUAD is sold by the pack of
// 6 with an article discount of 10 merged with the list's 5; GIACCA has sizes and colours,
// priced by both with a list discount of 20 in place of the article's; PROSC is weighed under
// an in-store price code; NOREP has a department that does not exist; NOPRZ has no price.
const char *kNegozio[] = {
    "INSERT INTO TabIva (Iva, Descrizione, Aliquota) VALUES ('22', 'Ordinaria', 22), ('10', 'Ridotta', 10)",
    "INSERT INTO Reparti (Reparto, Descrizione, Iva, GruppoMerVen, MastroMerVen, ContoMerVen) VALUES "
    "(3, 'Cartoleria', '22', '04', '02', '000003'), (4, 'Banco', '10', '04', '02', '000004')",
    "INSERT INTO UnitaMisura (UM, Descrizione) VALUES ('PZ', 'Pezzi'), ('CF', 'Confezione'), ('KG', 'Chili')",
    "INSERT INTO PianoConti (Gruppo, Mastro, Conto, Tipo, Descrizione) VALUES "
    "('04', '02', '000003', '1', 'Ricavi cartoleria'), ('04', '02', '000004', '1', 'Ricavi banco'), "
    "('04', '02', '000090', '1', 'Ricavi vari')",
    "INSERT INTO Listini (Listino, Descrizione, Moneta, Ivato, Sconto, ScoSomSost) VALUES "
    "('L1', 'Banco', 'Euro', 'S', '', 'S'), ('L0', 'Base', 'Euro', 'S', '', 'S')",
    "INSERT INTO LivGruppi (LivGruppo, Descrizione, LunCodBarre) VALUES ('MISURE', 'Misura', 2), ('TINTE', 'Tinta', 2)",
    "INSERT INTO Livelli (Livello, Descrizione, LivBarCode) VALUES ('S', 'Small', '02'), ('XL', 'Extra large', '05'), "
    "('ROS', 'Rosso', '21'), ('VER', 'Verde', '22')",
    "INSERT INTO LivComp (LivGruppo, Livello) VALUES ('MISURE', 'S'), ('MISURE', 'XL'), ('TINTE', 'ROS'), "
    "('TINTE', 'VER')",
    "INSERT INTO ArtListini (Articolo, Listino, Livello1, Livello2, DataInizio, DataFine, Prezzo, PrezzoLire, Sconto, "
    "ScoSomSost) VALUES "
    "('QUAD', 'L1', '~ç~', '~ç~', '2024-01-01', '9999-12-31', 12.4, 0, '5', 'M'), "
    "('GIACCA', 'L1', 'S', 'ROS', '2024-01-01', '9999-12-31', 49.9, 0, '20', 'S'), "
    "('GIACCA', 'L1', '~ç~', '~ç~', '2024-01-01', '9999-12-31', 45, 0, '', 'M'), "
    "('PROSC', 'L1', '~ç~', '~ç~', '2024-01-01', '9999-12-31', 24.9, 0, '', 'M'), "
    "('NOREP', 'L1', '~ç~', '~ç~', '2024-01-01', '9999-12-31', 1, 0, '', 'M')",
    "INSERT INTO ArticoliProg (Anno, Magazzino, Articolo, Livello1, Livello2, QtaIniziale, QtaCarico, QtaScarico, "
    "QtaOrdFor, QtaImpCli) VALUES (2024, '01', 'QUAD', '~ç~', '~ç~', 40, 0, 0, 0, 0)",
};

// The columns of a saved line the cashier's scan decides.
const QStringList kColonne = {"Articolo", "Descrizione", "TipoRiga", "Qta", "ValUnitario", "ValUnitarioScont",
                              "ValTotale", "ScontoTot", "ScontoTab", "ScontoCli", "ScontoArt", "ScontoQuant",
                              "Iva", "PercIva", "UM", "FatCon", "GruppoVen", "MastroVen", "ContoVen",
                              "ValLire", "ValEuro", "Promozione"};

class Accettazione : public CassaDiProva {
protected:
    Accettazione() : CassaDiProva(kNegozio, "04-02-000090", true, 1, kPrefisso) {}
    void SetUp() override
    {
        CassaDiProva::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Esegui(QStringLiteral(
                   "INSERT INTO Articoli (Articolo, Descrizione, BarCode, Reparto, ArtUM, ArtUMAcq, FatConAcq, "
                   "ArtUMVen, FatConVen, LivGruppo1, LivGruppo2, FlagLivLis, Sconto, Segnalazione) VALUES "
                   "('QUAD', 'Quaderno a righe', '%1', 3, 'PZ', 'PZ', 1, 'CF', 6, NULL, NULL, NULL, '10', 'N'), "
                   "('GIACCA', 'Giacca a vento', '%2', 4, 'PZ', 'PZ', 1, 'PZ', 1, 'MISURE', 'TINTE', '2', '', 'N'), "
                   "('PROSC', 'Prosciutto cotto', '2100042', 4, 'KG', 'KG', 1, 'KG', 1, NULL, NULL, NULL, '', 'N'), "
                   "('NOREP', 'Senza reparto', '%3', 77, 'PZ', 'PZ', 1, 'PZ', 1, NULL, NULL, NULL, '', 'N'), "
                   "('NOPRZ', 'Senza prezzo', '%4', 3, 'PZ', 'PZ', 1, 'PZ', 1, NULL, NULL, NULL, '', 'N')")
                   .arg(EanQuaderno(), EanGiacca(), EanSenzaReparto(), EanSenzaPrezzo()));
    }

    // The window as the header leaves it: in front, on a new line, the automatic save on;
    // the header's customer discount is 3 and its goods account 04-02-000090.
    frmVendulDett &Cassa()
    {
        return CassaDiProva::Cassa([](frmVendulDett &x) {
            x.osScontoClie = QStringLiteral("3");
            x.oiCodBarLunArt = 7;
            x.obCodBarLostFocusSalva = true;
        });
    }
    // A field entered and typed into by the cashier; it is left when the focus moves on.
    void Batti(int campo, const QString &testo)
    {
        QLineEdit *e = f->txt(campo);
        e->setFocus(Qt::TabFocusReason);
        ASSERT_EQ(f->focusWidget(), e);
        e->selectAll();
        QTest::keyClicks(e, testo);
    }
};

// A saved line as the test expects it; numbers as numbers, texts as stored.
struct Atteso {
    const char *articolo, *descrizione;
    double qta, unitario, scontato, totale;
    const char *scontoTot, *scontoTab, *scontoCli, *scontoArt, *scontoQuant;
    const char *iva;
    double percIva;
    const char *um;
    double fatCon;
    const char *gruppo, *mastro, *conto;
    double lire, euro;
};

void Confronta(const QVariantMap &riga, const Atteso &a)
{
    ASSERT_FALSE(riga.isEmpty()) << "no line saved";
    auto testo = [&](const char *c) { return riga.value(Q(c)).toString(); };
    auto numero = [&](const char *c) { return riga.value(Q(c)).toDouble(); };
    EXPECT_EQ(testo("Articolo"), Q(a.articolo));
    EXPECT_EQ(testo("Descrizione"), Q(a.descrizione));
    EXPECT_EQ(testo("TipoRiga"), QStringLiteral("A"));
    EXPECT_DOUBLE_EQ(numero("Qta"), a.qta);
    EXPECT_DOUBLE_EQ(numero("ValUnitario"), a.unitario);
    EXPECT_DOUBLE_EQ(numero("ValUnitarioScont"), a.scontato);
    EXPECT_DOUBLE_EQ(numero("ValTotale"), a.totale);
    EXPECT_EQ(testo("ScontoTot"), Q(a.scontoTot));
    EXPECT_EQ(testo("ScontoTab"), Q(a.scontoTab));
    EXPECT_EQ(testo("ScontoCli"), Q(a.scontoCli));
    EXPECT_EQ(testo("ScontoArt"), Q(a.scontoArt));
    EXPECT_EQ(testo("ScontoQuant"), Q(a.scontoQuant));
    EXPECT_EQ(testo("Iva"), Q(a.iva));
    EXPECT_DOUBLE_EQ(numero("PercIva"), a.percIva);
    EXPECT_EQ(testo("UM"), Q(a.um));
    EXPECT_DOUBLE_EQ(numero("FatCon"), a.fatCon);
    EXPECT_EQ(testo("GruppoVen"), Q(a.gruppo));
    EXPECT_EQ(testo("MastroVen"), Q(a.mastro));
    EXPECT_EQ(testo("ContoVen"), Q(a.conto));
    EXPECT_DOUBLE_EQ(numero("ValLire"), a.lire);
    EXPECT_DOUBLE_EQ(numero("ValEuro"), a.euro);
    EXPECT_EQ(testo("Promozione"), QStringLiteral("N"));
}

struct Lettura {
    const char *nome;
    const char *carContr;
    QString codice;
    Atteso atteso;
    const char *livello1, *livello2; // the level row a composite code adds
};

// QUAD: 12,40 with 10+5 (article merged with list) and the customer's 3: 17,065 % off,
// 10,28394 shown at 3 decimals 10,284, total 10,28; 10,28 x 1936,27 = 19904,86 gives 19905 whole Lire.
// GIACCA S/ROS: 49,90 with the list's 20 in place of the article's and the customer's 3:
// 22,4 % off, 38,7224 shown 38,722, total 38,72; 74972 Lire.
// PROSC: the code's 003735 is the total 37,35, final: no discount applies, so the unit price
// is the total and every discount field is empty, the customer's too. 72320 Lire.
std::vector<Lettura> Letture()
{
    return {
        {"plain barcode", "", EanQuaderno(),
         {"QUAD", "Quaderno a righe", 1, 12.4, 10.284, 10.28, "10+5+3", "", "3", "10+5", "", "22", 22, "CF", 6, "04",
          "02", "000003", 19905, 10.28},
         nullptr, nullptr},
        {"composite barcode: article, size and colour", "", QStringLiteral("76543210221"),
         {"GIACCA", "Giacca a vento", 1, 49.9, 38.722, 38.72, "20+3", "", "3", "20", "", "10", 10, "PZ", 1, "04", "02",
          "000004", 74972, 38.72},
         "S", "ROS"},
        {"price barcode", "", QStringLiteral("2100042003735"),
         {"PROSC", "Prosciutto cotto", 1, 37.35, 37.35, 37.35, "", "", "", "", "", "10", 10, "KG", 1, "04", "02",
          "000004", 72320, 37.35},
         nullptr, nullptr},
        {"price barcode with control character", "S", QStringLiteral("210004250037354"),
         {"PROSC", "Prosciutto cotto", 1, 37.35, 37.35, 37.35, "", "", "", "", "", "10", 10, "KG", 1, "04", "02",
          "000004", 72320, 37.35},
         nullptr, nullptr},
    };
}

TEST_P(Accettazione, EachScanSavesOneLinePricedToTheCent)
{
    for (const Lettura &c : Letture()) {
        SCOPED_TRACE(c.nome);
        Esegui("DELETE FROM VenduliniDett");
        Esegui("DELETE FROM VenduliniLiv");
        gsCodPrezCarContr = Q(c.carContr);
        auto &w = Cassa();
        Scansiona(c.codice);
        ASSERT_EQ(Righe(QStringLiteral("VenduliniDett")), 1);
        Confronta(Riga(QStringLiteral("VenduliniDett"), kColonne), c.atteso);
        if (c.livello1) {
            ASSERT_EQ(Righe(QStringLiteral("VenduliniLiv")), 1);
            const QVariantMap liv = Riga(QStringLiteral("VenduliniLiv"),
                                         {"Livello1", "Livello2", "ValUnitarioScont", "PercIva"});
            EXPECT_EQ(liv.value("Livello1").toString(), Q(c.livello1));
            EXPECT_EQ(liv.value("Livello2").toString(), Q(c.livello2));
            EXPECT_DOUBLE_EQ(liv.value("ValUnitarioScont").toDouble(), c.atteso.scontato);
            EXPECT_DOUBLE_EQ(liv.value("PercIva").toDouble(), c.atteso.percIva);
        } else {
            EXPECT_EQ(Righe(QStringLiteral("VenduliniLiv")), 0);
        }
        // A new line is ready for the next scan, the cursor in its article field.
        EXPECT_EQ(w.ogLinPag()->Stato(), 2);
        EXPECT_EQ(T(20), QString());
        EXPECT_EQ(w.focusWidget(), w.txt(20));
        f.reset();
    }
}

// A composite scan's writes, whatever becomes of them, are over with the scan: every other till
// sees what was stored, nothing is left pending. A level row the database refuses costs the line
// nothing but a message; a line refused stores nothing, its level row neither.
TEST_P(Accettazione, ACompositeScanLeavesNothingPending)
{
    struct Caso {
        const char *nome;
        const char *rifiutata; // the table whose inserts the database refuses, if any
        int righe, livelli;
        const char *messaggio; // part of the message shown, if one is expected
    };
    const Caso casi[] = {
        {"both rows stored", nullptr, 1, 1, nullptr},
        // The line goes with its level row or not at all; the failed save is said.
        {"level row refused: nothing stored", "VenduliniLiv", 0, 0, "Attenzione livello non creato correttamente"},
        {"line refused: nothing stored", "VenduliniDett", 0, 0, "Le righe mostrate sono quelle memorizzate"},
    };
    const bool sqlite = GetParam() == TestSupport::Backend::SQLite;
    if (!sqlite)
        Esegui("CREATE FUNCTION Rifiuta() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'rifiutata'; END $$ "
               "LANGUAGE plpgsql");
    GestDb altra;
    const QString altraCassa = db->Apri(altra);
    auto contaAltrove = [&](const char *tabella) {
        RecDat rd;
        const QString h = rd.Apri(&altra, altraCassa, QString(),
                                  QStringLiteral("SELECT COUNT(*) AS N FROM ") + Q(tabella), false, 4);
        const int n = FunzGen::AIntero(rd.LeggiCampo(h, QStringLiteral("N")));
        rd.Chiudi(h);
        return n;
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Esegui("DELETE FROM VenduliniDett");
        Esegui("DELETE FROM VenduliniLiv");
        if (c.rifiutata)
            Esegui(sqlite ? QStringLiteral("CREATE TRIGGER Rifiuta BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, "
                                           "'rifiutata'); END")
                                .arg(Q(c.rifiutata))
                          : QStringLiteral("CREATE TRIGGER Rifiuta BEFORE INSERT ON %1 FOR EACH ROW EXECUTE FUNCTION "
                                           "Rifiuta()")
                                .arg(Q(c.rifiutata)));
        QString testo;
        if (c.messaggio)
            Risposta(QString(), &testo);
        Cassa();
        Scansiona(QStringLiteral("76543210221"));
        if (c.messaggio) {
            EXPECT_TRUE(testo.contains(Q(c.messaggio))) << testo.toStdString();
        }
        EXPECT_EQ(goDbase->LivelloTransazione(gsNomeDb), 0);
        EXPECT_EQ(Righe(QStringLiteral("VenduliniDett")), c.righe);
        EXPECT_EQ(Righe(QStringLiteral("VenduliniLiv")), c.livelli);
        EXPECT_EQ(contaAltrove("VenduliniDett"), c.righe);
        EXPECT_EQ(contaAltrove("VenduliniLiv"), c.livelli);
        // The other till writes at once: no lock is left behind either.
        altra.EseguiSql(altraCassa, QStringLiteral("DELETE FROM VenduliniLiv"));
        EXPECT_EQ(Righe(QStringLiteral("VenduliniLiv")), 0);
        f.reset();
        if (c.rifiutata)
            Esegui(sqlite ? QStringLiteral("DROP TRIGGER Rifiuta")
                          : QStringLiteral("DROP TRIGGER Rifiuta ON %1").arg(Q(c.rifiutata)));
    }
}

// A line's write left open by a save that broke off past it (an error after the write) is kept,
// as the write's own commit kept it: by the next save, or when the window goes away.
TEST_P(Accettazione, AWriteLeftOpenIsKeptByTheNextSaveOrWhenTheWindowCloses)
{
    if (GetParam() != TestSupport::Backend::SQLite)
        GTEST_SKIP() << "lines with levels share a transaction on SQLite only";
    GestDb altra;
    const QString altraCassa = db->Apri(altra);
    auto contaAltrove = [&] {
        RecDat rd;
        const QString h = rd.Apri(&altra, altraCassa, QString(),
                                  QStringLiteral("SELECT COUNT(*) AS N FROM VenduliniLiv"), false, 4);
        const int n = FunzGen::AIntero(rd.LeggiCampo(h, QStringLiteral("N")));
        rd.Chiudi(h);
        return n;
    };
    for (const bool chiusa : {false, true}) {
        SCOPED_TRACE(chiusa ? "the window goes away" : "the next scan");
        Esegui("DELETE FROM VenduliniDett");
        Esegui("DELETE FROM VenduliniLiv");
        auto &w = Cassa();
        // What a composite line's save leaves when it breaks off after writing its level row.
        goDbase->IniziaTransazione(gsNomeDb);
        w.mbScritturaUnita = true;
        Esegui("INSERT INTO VenduliniLiv (Utente, RigLiv, Livello1, Livello2) VALUES ('ANNA', 99, 'S', 'ROSSO')");
        if (chiusa)
            f.reset();
        else
            Scansiona(EanQuaderno());
        EXPECT_EQ(goDbase->LivelloTransazione(gsNomeDb), 0);
        EXPECT_EQ(contaAltrove(), 1);
        if (!chiusa) {
            EXPECT_EQ(Righe(QStringLiteral("VenduliniDett")), 1);
            f.reset();
        }
    }
}

// One window, each kind of scan after each other kind: what a line looked up and showed
// never reaches the next one, and each stored line, visited again, shows its own look-ups.
TEST_P(Accettazione, ScansInARowSaveEachLineAsAloneAndShowItAgain)
{
    const std::vector<Lettura> letture = Letture();
    const int sequenza[] = {0, 1, 2, 1, 0, 2, 0};
    auto &w = Cassa();
    int livelli = 0;
    for (int i = 0; i < int(std::size(sequenza)); ++i) {
        const Lettura &c = letture.at(size_t(sequenza[i]));
        SCOPED_TRACE(QStringLiteral("line %1, %2").arg(i + 1).arg(Q(c.nome)).toStdString());
        Scansiona(c.codice);
        ASSERT_EQ(Righe(QStringLiteral("VenduliniDett")), i + 1);
        Confronta(Riga(QStringLiteral("VenduliniDett WHERE RigDet = %1").arg(i + 1), kColonne), c.atteso);
        livelli += c.livello1 ? 1 : 0;
        EXPECT_EQ(Righe(QStringLiteral("VenduliniLiv")), livelli);
        EXPECT_EQ(w.ogLinPag()->Stato(), 2);
        EXPECT_EQ(T(20), QString());
        // The next scan goes into the new line's article field as it comes, the cashier
        // touching nothing in between.
        EXPECT_EQ(w.focusWidget(), w.txt(20));
    }
    // Set VENDULINI_PNG_DIR to look at the window after the scans, and at a composite line.
    const QString cartella = qEnvironmentVariable("VENDULINI_PNG_DIR");
    if (!cartella.isEmpty() && GetParam() == TestSupport::Backend::SQLite)
        w.grab().save(QDir(cartella).filePath(QStringLiteral("righe_dopo_le_letture.png")));
    // The captions of the stored codes: VAT, unit and revenue account.
    auto descrizione = [](const char *codice) {
        static const QMap<QString, QString> d = {
            {"22", "Ordinaria"}, {"10", "Ridotta"}, {"CF", "Confezione"}, {"PZ", "Pezzi"}, {"KG", "Chili"},
            {"000003", "Ricavi cartoleria"}, {"000004", "Ricavi banco"}};
        return d.value(Q(codice));
    };
    for (int i = 0; i < int(std::size(sequenza)); ++i) {
        const Lettura &c = letture.at(size_t(sequenza[i]));
        SCOPED_TRACE(QStringLiteral("line %1, %2").arg(i + 1).arg(Q(c.nome)).toStdString());
        w.ButtonComando(Q(i == 0 ? "Inizio" : "Successiva"));
        ASSERT_EQ(w.ogLinPag()->Stato(), 1);
        EXPECT_EQ(T(10), QString::number(i + 1));
        EXPECT_EQ(T(20), Q(c.atteso.articolo));
        EXPECT_EQ(L(130), descrizione(c.atteso.iva));
        EXPECT_EQ(L(140), descrizione(c.atteso.um));
        EXPECT_EQ(L(160), descrizione(c.atteso.conto));
        EXPECT_EQ(w.picLivelli->isVisible(), c.livello1 != nullptr);
        EXPECT_EQ(T(21), Q(c.livello1 ? c.livello1 : ""));
        EXPECT_EQ(T(22), Q(c.livello2 ? c.livello2 : ""));
        if (!cartella.isEmpty() && GetParam() == TestSupport::Backend::SQLite && i == 1)
            w.grab().save(QDir(cartella).filePath(QStringLiteral("riga_con_livelli.png")));
    }
    EXPECT_EQ(Righe(QStringLiteral("VenduliniDett")), int(std::size(sequenza)));
}

// What each toolbar button shows: enabled and visible, by its key.
QMap<QString, QPair<bool, bool>> Bottoni(const frmVendulDett &w)
{
    QMap<QString, QPair<bool, bool>> b;
    for (const QAction *a : w.tolLinPag->actions())
        if (!a->objectName().isEmpty())
            b.insert(a->objectName(), {a->isEnabled(), a->isVisible()});
    return b;
}

// The window's deferred steps (after the load: "Duplica" hidden) run now, not inside the
// next command.
void Scadenze(frmVendulDett &w)
{
    for (int i = 0; i < 5 && w.timLinPag->isActive(); ++i) {
        QTimerEvent scatto(w.timLinPag->timerId());
        QCoreApplication::sendEvent(w.timLinPag, &scatto);
    }
}

// After a scan the toolbar shows the new line exactly as after the same line saved by hand
// (whose save shows the saved line and then the new one); a scan whose save is refused leaves
// it as it was. In a receipt that has lines already, a scan changes no button at all, not
// even for a moment.
TEST_P(Accettazione, AfterAScanTheToolbarShowsTheNewLine)
{
    const std::vector<Lettura> letture = Letture();
    for (const Lettura &c : letture) {
        SCOPED_TRACE(c.nome);
        gsCodPrezCarContr = Q(c.carContr);
        QMap<QString, QPair<bool, bool>> aMano, aManoScorrendo;
        for (const bool automatico : {false, true}) {
            Esegui("DELETE FROM VenduliniDett");
            Esegui("DELETE FROM VenduliniLiv");
            auto &w = Cassa();
            Scadenze(w);
            w.obCodBarLostFocusSalva = automatico;
            Scansiona(c.codice);
            if (!automatico) {
                ASSERT_EQ(w.ButtonComando(QStringLiteral("Salva")).toString(), QString());
                aMano = Bottoni(w);
                EXPECT_TRUE(aMano.value(QStringLiteral("Inserisci")).first);
                EXPECT_FALSE(aMano.value(QStringLiteral("VarKey")).first);
                w.ButtonComando(QStringLiteral("Inizio"));
                aManoScorrendo = Bottoni(w);
                EXPECT_TRUE(aManoScorrendo.value(QStringLiteral("VarKey")).first);
                EXPECT_TRUE(aManoScorrendo.value(QStringLiteral("Copia")).first);
            } else {
                EXPECT_EQ(Bottoni(w), aMano);
                // The next scan in the same receipt: not one button changes on the way.
                int cambi = 0;
                for (const QAction *a : w.tolLinPag->actions())
                    QObject::connect(a, &QAction::changed, &w, [&cambi] { ++cambi; });
                Scansiona(c.codice);
                EXPECT_EQ(cambi, 0);
                EXPECT_EQ(Bottoni(w), aMano);
                EXPECT_EQ(w.ogLinPag()->Stato(), 2);
                // Browsing the stored lines afterwards, the buttons follow as ever.
                w.ButtonComando(QStringLiteral("Inizio"));
                EXPECT_EQ(Bottoni(w), aManoScorrendo);
            }
            ASSERT_EQ(Righe(QStringLiteral("VenduliniDett")), automatico ? 2 : 1);
            f.reset();
        }
    }
    // The save refused (no default quantity): the buttons stay as the new line had them.
    Esegui("DELETE FROM VenduliniDett");
    Esegui("DELETE FROM VenduliniLiv");
    gsQtaDef.clear();
    auto &w = Cassa();
    Scadenze(w);
    const auto prima = Bottoni(w);
    Scansiona(EanQuaderno());
    EXPECT_EQ(Righe(QStringLiteral("VenduliniDett")), 0);
    EXPECT_TRUE(w.mbAutoSalvaFatto);
    EXPECT_EQ(Bottoni(w), prima);
}

TEST_P(Accettazione, ScansThatSaveNothing)
{
    struct Caso {
        const char *nome;
        int tipoRic;
        QString codice;
        const char *articolo; // what the article field shows after the leave
        const char *messaggio;
    };
    const Caso casi[] = {
        {"department missing: the article in the error colour", 1, EanSenzaReparto(), "NOREP",
         "Articolo con reparto non valido"},
        {"no list price: the unit price empty", 1, EanSenzaPrezzo(), "NOPRZ", ""},
        {"search by code", 0, QStringLiteral("QUAD"), "QUAD", ""},
        {"unknown barcode", 1, QStringLiteral("8099999999994"), "8099999999994", "Codice Articolo non valido"},
    };
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        giTipoRic = short(c.tipoRic);
        auto &w = Cassa();
        Scansiona(c.codice);
        // Enter passed over the description onto the quantity, and the focus stayed there.
        EXPECT_EQ(w.focusWidget(), w.txt(30));
        EXPECT_EQ(T(20), Q(c.articolo));
        EXPECT_EQ(w.Pannelli.value(QStringLiteral("Messaggio"))->text(), Q(c.messaggio));
        EXPECT_EQ(Righe(QStringLiteral("VenduliniDett")), 0);
        EXPECT_EQ(w.ogLinPag()->Stato(), 2);
        f.reset();
    }
}

TEST_P(Accettazione, TheAutomaticSaveIsIssuedOncePerLine)
{
    // No default quantity: the first save of the scanned line is refused for the empty quantity.
    gsQtaDef.clear();
    auto &w = Cassa();
    Scansiona(EanQuaderno());
    EXPECT_EQ(w.Pannelli.value(QStringLiteral("Messaggio"))->text(), Q("Il campo Quantità è obbligatorio"));
    EXPECT_EQ(Righe(QStringLiteral("VenduliniDett")), 0);
    EXPECT_TRUE(w.mbAutoSalvaFatto);
    // The cashier types the quantity and leaves the article field again: no second save.
    Batti(30, QStringLiteral("2"));
    Scansiona(QString());
    EXPECT_EQ(T(20), QStringLiteral("QUAD"));
    EXPECT_EQ(Righe(QStringLiteral("VenduliniDett")), 0);
    // Saved by hand (2 x 10,284 = 20,57), then the next line, its quantity typed first, saves
    // itself again: 3 x 10,284 = 30,85.
    w.ButtonComando(QStringLiteral("Salva"));
    ASSERT_EQ(Righe(QStringLiteral("VenduliniDett")), 1);
    EXPECT_DOUBLE_EQ(Riga(QStringLiteral("VenduliniDett"), {"ValTotale"}).value("ValTotale").toDouble(), 20.57);
    ASSERT_EQ(w.ogLinPag()->Stato(), 2);
    EXPECT_FALSE(w.mbAutoSalvaFatto);
    Batti(30, QStringLiteral("3"));
    Scansiona(EanQuaderno());
    EXPECT_EQ(Righe(QStringLiteral("VenduliniDett")), 2);
    EXPECT_EQ(Righe(QStringLiteral("VenduliniDett WHERE ValTotale > 30.845 AND ValTotale < 30.855")), 1);
}

TEST_P(Accettazione, AFailingStockQueryIsReportedAndNothingIsSaved)
{
    auto &w = Cassa();
    Esegui("DROP TABLE ArticoliProg");
    QString testo;
    Risposta(QString(), &testo);
    Scansiona(EanQuaderno());
    EXPECT_FALSE(testo.isEmpty());
    EXPECT_EQ(Righe(QStringLiteral("VenduliniDett")), 0);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.ogLinPag()->Stato(), 2);
    EXPECT_EQ(T(20), QStringLiteral("QUAD"));
    // The window goes on: the next field takes the focus and a typed quantity stays.
    w.txt(30)->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(w.focusWidget(), w.txt(30));
}

TEST_P(Accettazione, ARedisplayedStoredLineIsNotRewritten)
{
    auto &w = Cassa();
    Scansiona(EanQuaderno());
    Scansiona(QStringLiteral("2100042003735"));
    ASSERT_EQ(Righe(QStringLiteral("VenduliniDett")), 2);
    const QString quaderno = QStringLiteral("VenduliniDett WHERE Articolo = 'QUAD'");
    const QString prosciutto = QStringLiteral("VenduliniDett WHERE Articolo = 'PROSC'");
    const QVariantMap primaQ = Riga(quaderno, kColonne), primaP = Riga(prosciutto, kColonne);
    // A price changed since: a line priced again on its way back would show and store it.
    Esegui("UPDATE ArtListini SET Prezzo = 99 WHERE Articolo = 'QUAD'");
    // Back to the first stored line, away to the last, and back again: no question, no write.
    for (const char *comando : {"Inizio", "Fine", "Inizio"}) {
        SCOPED_TRACE(comando);
        w.ButtonComando(Q(comando));
        EXPECT_EQ(w.ogLinPag()->Stato(), 1);
        EXPECT_EQ(T(20), Q(*comando == 'I' ? "QUAD" : "PROSC"));
        EXPECT_EQ(FunzGen::ANumero(T(60)), *comando == 'I' ? 12.4 : 37.35);
    }
    // The article field entered and left unchanged leaves the stored line alone too.
    Scansiona(QString());
    w.ButtonComando(QStringLiteral("Fine"));
    EXPECT_EQ(T(20), QStringLiteral("PROSC"));
    EXPECT_EQ(Righe(QStringLiteral("VenduliniDett")), 2);
    EXPECT_EQ(Riga(quaderno, kColonne), primaQ);
    EXPECT_EQ(Riga(prosciutto, kColonne), primaP);
}

INSTANTIATE_TEST_SUITE_P(Backend, Accettazione, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace

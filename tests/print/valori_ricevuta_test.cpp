// What the print job answers the template engine and the evaluator for each name, after a run
// of a real receipt (the values stay with the job; the recordsets are opened again).
#include "AmbienteRicevuta.h"

#include <QVariantList>

namespace {

using R = StVendulProva::Risposta;

// Runs the print job on a prepared four-line receipt, then asks it by name for the values that the
// template engine and the evaluator would request. The order is fixed: set the customer and
// currency fields, call Avvia, then Riapri to open the recordsets again, then Corpo to choose the
// body line that the "C" names refer to, and Chiudi at the end. Results depend on that chosen line
// and on the customer, so the same name can give a value, an empty text or an error.
class ValoriRicevuta : public AmbienteRicevuta {
protected:
    void SetUp() override
    {
        AmbienteRicevuta::SetUp();
        // A skip or fatal failure in the base SetUp ends only that function. Without this check
        // the lines below would run with no environment ready.
        if (IsSkipped() || HasFatalFailure())
            return;
        // One text in the header and one in the footer are enough, since the values are asked from
        // the job and not read from the printed page.
        Modello(QStringLiteral("[testata 0 1]\ntesto x=0 y=0 : T\n[piede 10 11]\ntesto x=0 y=0 : P\n"));
        RigaProva maglia;
        maglia.articolo = QStringLiteral("ABB0001");
        maglia.prezzo = 12.9;
        maglia.qta = 2;
        // 2 x 12.9 = 25.8: the discount "10+5" is carried as text and is not taken off the figures
        // given here.
        maglia.totale = 25.8;
        maglia.sconto = QStringLiteral("10+5");
        maglia.livelli = {{QStringLiteral("M"), QStringLiteral("BLU"), 2, 25.8}};
        RigaProva caffe;
        caffe.articolo = QStringLiteral("ALI0001");
        caffe.prezzo = 4.4;
        caffe.qta = 1;
        caffe.totale = 4.4;
        caffe.iva = QStringLiteral("10");
        // Marks the coffee as a gift on which VAT is still charged. Its 4.4 at 10% gives the gift
        // total without VAT: 4.4 / 1.10 = 4.
        caffe.omaggio = QStringLiteral("i");
        RigaProva manuale;
        manuale.tipo = QStringLiteral("M");
        manuale.articolo = QStringLiteral("MAN");
        manuale.descrizione = QStringLiteral("Riparazione");
        manuale.prezzo = 10;
        manuale.totale = 10;
        manuale.iva = QStringLiteral("4");
        // Neither the article nor VAT code 99 exists, which produces the two warnings checked
        // below without stopping the run.
        RigaProva mancante;
        mancante.articolo = QStringLiteral("NOPE");
        mancante.prezzo = 1;
        mancante.totale = 1;
        mancante.iva = QStringLiteral("99");
        // The order matters: Corpo(1) later selects the first line, the shirt.
        Righe({maglia, caffe, manuale, mancante});
    }
};

// Compares value, type, error and description. The ver field is not compared, so a row cannot be
// used to check it.
void Controlla(StVendul &j, const char *nome, const R &atteso)
{
    const R r = StVendulProva::Valore(j, QString::fromUtf8(nome));
    EXPECT_EQ(r.valore.toStdString(), atteso.valore.toStdString()) << nome;
    EXPECT_EQ(r.tipo, atteso.tipo) << nome;
    EXPECT_EQ(r.err, atteso.err) << nome;
    EXPECT_EQ(r.des.toStdString(), atteso.des.toStdString()) << nome;
}

QString Errato(const char *nome) { return QStringLiteral("Nome campo \"") + QString::fromUtf8(nome) + QStringLiteral("\" errato"); }

TEST_P(ValoriRicevuta, NamesValuesTypesAndErrors)
{
    lavoro->osClie = QStringLiteral("12-01-000002");
    lavoro->oiNumDecMon = 2;
    lavoro->oiNumDecMonGes = 4;
    const QStringList messaggi = Avvia();
    // The last line's article and VAT code are missing: two entries of the check, and the footer
    // calculation's own.
    ASSERT_EQ(messaggi.size(), 1) << messaggi.join(u'\n').toStdString();
    // The run reports the missing codes together in one message, so both texts are searched in the
    // same entry.
    EXPECT_TRUE(messaggi[0].contains(QStringLiteral("Errore n°0 : Vendulino riga dettaglio: manca negli Articoli di "
                                                    "Magazzino il codice NOPE in ")))
        << messaggi[0].toStdString();
    EXPECT_TRUE(messaggi[0].contains(QStringLiteral("Errore n°0 : Vendulino riga dettaglio: manca nella tabella IVA il "
                                                    "codice 99 in ")))
        << messaggi[0].toStdString();
    StVendulProva::Riapri(*lavoro);
    // Must come before the "C" names are asked: they answer for the chosen line, here the shirt
    // with size M and colour BLU.
    StVendulProva::Corpo(*lavoro, 1);

    // Header and footer values, indexed families, fixed names, the engine's variables.
    const struct {
        // Letter case does not matter, as the two spellings of T_CliRagSoc show. "T_", "C_" names
        // are computed values, while "T.", "C." and "M." read a field of a recordset and fail with
        // different errors.
        const char *nome;
        // In order: value, type, error, description. T_TotFattura is the sum of the four lines,
        // 25.8 + 4.4 + 10 + 1 = 41.2, gift included. C_ValUnitarioScorp is the price without VAT,
        // 12.9 / 1.22 = 10.5738 at the four decimals set above. Type 8 goes with texts, 7 with
        // dates, 5 and 6 with decimal amounts, 2 with whole numbers.
        R atteso;
    } casi[] = {
        {"T_CliRagSoc", {"Rossi Mario", 8, 0, "prima", {}}},
        {"t_cliragsoc", {"Rossi Mario", 8, 0, "prima", {}}},
        {"T_CodCli", {"12-01-000002", 8, 0, "prima", {}}},
        {"T_Localita", {"Milano", 8, 0, "prima", {}}},
        {"T_IsoPIva", {"RSSMRA80A01F205X", 8, 0, "prima", {}}},
        {"T_DataDoc", {"05/03/2024", 7, 0, "prima", {}}},
        {"T_TotFattura", {"41,2", 6, 0, "prima", {}}},
        {"T_Omaggio", {"4", 6, 0, "prima", {}}},
        {"T_DesOmaggio1", {"** = Merce omaggio con addebito di IVA", 8, 0, "prima", {}}},
        {"T_DesOmaggio2", {"", 8, 0, "prima", {}}},
        {"T_PariEuroLireDes", {"Pari Lire:", 8, 0, "prima", {}}},
        {"T_ApplScoPag", {"N", 8, 0, "prima", {}}},
        {"T_PercScoPag", {"0", 6, 0, "prima", {}}},
        {"T_Iva00Impon", {"", 8, 0, "prima", {}}},
        {"T_Iva99Impon", {"", 8, 0, "prima", {}}},
        {"T_Iva01Imponibile", {"", 8, -2002, Errato("T_Iva01Imponibile"), {}}},
        {"T_ScPa01Sconto", {"", 8, 0, "prima", {}}},
        {"T_Scad01Data", {"", 8, 0, "prima", {}}},
        {"T_Spesa_X", {"0", 6, 0, "prima", {}}},
        {"T_Spesa_", {"0", 6, 0, "prima", {}}},
        {"T_NonCe", {"prima", -1, -2001, Errato("T_NonCe"), {}}},
        {"C_NonCe", {"prima", -1, -2001, Errato("C_NonCe"), {}}},
        {"X_Foo", {"prima", -1, -2001, Errato("X_Foo"), {}}},
        {"C_RigCodArt", {"ABB0001-M-BLU", 8, 0, "prima", {}}},
        {"C_RigDesArt", {"Maglietta girocollo uomo", 8, 0, "prima", {}}},
        {"C_RigQta", {"2", 5, 0, "prima", {}}},
        {"C_RigPrz", {"12,9", 5, 0, "prima", {}}},
        {"C_ValUnitarioScorp", {"10,5738", 5, 0, "prima", {}}},
        {"C_RigSco", {"10+5", 8, 0, "prima", {}}},
        {"C_RigScoOma", {"10+5", 8, 0, "prima", {}}},
        {"C_IVA", {"22", 8, 0, "prima", {}}},
        {"C_UM", {"NR", 8, 0, "prima", {}}},
        {"C.VenduliniDett.Qta", {"2", 5, 0, "prima", {}}},
        {"C.VenduliniLiv.Livello2", {"BLU", 8, 0, "prima", {}}},
        {"C.Articoli.Descrizione", {"Maglietta girocollo uomo", 8, 0, "prima", {}}},
        {"C.DescAttr1", {"Primavera/Estate", 8, 0, "prima", {}}},
        {"C.NonCe", {"", 8, 3265, "Variabile: C.NonCe non trovato nel recordset.", {}}},
        {"T.Localita", {"Milano", 8, 0, "prima", {}}},
        {"T.PianoConti.CAP", {"20121", 8, 0, "prima", {}}},
        {"M.Ditta.CodEuro", {"Euro", 8, 0, "prima", {}}},
        {"M.Non.Esiste", {"", 8, 0, "prima", {}}},
        {"X.Foo", {"", 8, 2003, "Variabile: X.Foo scritta in modo errato.", {}}},
        {"NumPag", {"1", 2, 0, "prima", {}}},
        {"NumDecMonetaGes", {"4", 2, 0, "prima", {}}},
        {"NumDecQta", {"2", 2, 0, "prima", {}}},
        {"oggi", {"14/12/2026", 7, 0, "prima", {}}},
        {"CRLF", {"\r\n", 8, 0, "prima", {}}},
        {"CodLire", {"L.", 8, 0, "prima", {}}},
        {"FEuro", {"#,##0.00", 8, 0, "prima", {}}},
        {"FLire", {"#,##0", 8, 0, "prima", {}}},
        {"FQua", {"#,##0.##", 8, 0, "prima", {}}},
        {"FEuroG", {"#,##0.00", 8, 0, "prima", {}}},
        {"FMon", {"#,##0.00", 8, 0, "prima", {}}},
        {"FMonG", {"#,##0.00##", 8, 0, "prima", {}}},
        {"NumDoc", {"1", -1, 0, "prima", {}}},
        {"Pippo", {"prima", -1, -2002, Errato("Pippo"), {}}},
        {"", {"prima", -1, -2002, Errato(""), {}}},
    };
    // An out-parameter a branch does not set keeps what it came with ("prima", type -1).
    for (const auto &c : casi)
        Controlla(*lavoro, c.nome, c.atteso);
    // The recordsets were opened by Riapri and are closed here, not by the job's run.
    StVendulProva::Chiudi(*lavoro);
}

TEST_P(ValoriRicevuta, SymbolsFunctionsAndTheGiftLines)
{
    lavoro->osClie = QStringLiteral("12-01-000002");
    Avvia();
    StVendulProva::Riapri(*lavoro);
    StVendulProva::Corpo(*lavoro, 1);
    const struct {
        const char *nome;
        // 0 means the name is known, -1234 that its family is known but the name is not, and 100
        // that nothing recognises it. For indexed families the check is looser than the value:
        // T_Iva99Xyz counts as defined, although a wrong ending such as T_Iva01Imponibile fails
        // when its value is asked.
        long atteso;
    } simboli[] = {{"T_Iva99Xyz", 0},   {"T_ScPa07", 0},    {"t_spesa_Q", 0},   {"T_Scad01Data", 0}, {"T_CliRagSoc", 0},
                   {"T_NonCe", -1234},  {"P_Foo", -1234},   {"C_RigQta", 0},    {"C_NonCe", -1234},  {"NumDoc", 0},
                   {"crlf", 0},         {"Zzz", 100},       {"M.Anything", 0},  {"T.Localita", 0},   {"T.NonCe", -1234},
                   {"C.Articoli.Descrizione", 0}, {"C.NonCe", -1234}, {"X.Foo", -1234}};
    for (const auto &s : simboli)
        EXPECT_EQ(StVendulProva::Definito(*lavoro, QString::fromUtf8(s.nome)), s.atteso) << s.nome;

    // The functions through the job, as the evaluator calls them.
    long err = -1;
    // The empty text is left out of the count: (10 + 20) / 2 = 15. Counted as a zero it would give
    // 10.
    EXPECT_EQ(StVendulProva::Funzione(*lavoro, QStringLiteral("media"), QVariantList{10, QString(), 20}, &err).toDouble(), 15);
    EXPECT_EQ(err, 0);
    // A bare number in place of a list is answered with error 1.
    StVendulProva::Funzione(*lavoro, QStringLiteral("Somma"), 1, &err);
    EXPECT_EQ(err, 1);
    const QString lettere = StVendulProva::Funzione(*lavoro, QStringLiteral("QtaInLett"), 12.5).toString();
    // Only the length is checked: one character for each digit and for the separator.
    EXPECT_EQ(lettere.size(), 4); // "12.5": no decimals asked, as many as it has
    const QString dueDecimali = StVendulProva::Funzione(*lavoro, QStringLiteral("QtaInLett"), QVariantList{12.5, 2, 9}).toString();
    EXPECT_EQ(dueDecimali.size(), 5); // "12.50"; a third argument changes nothing
    EXPECT_TRUE(dueDecimali.startsWith(lettere));
    // 3 March 2024 was a Sunday.
    EXPECT_EQ(StVendulProva::Funzione(*lavoro, QStringLiteral("Giorno"), QDate(2024, 3, 3)).toString(), QStringLiteral("Domenica"));

    // The gift lines: every request names the footer value for the engine; the gift total as text.
    StVendulProva::Corpo(*lavoro, 10);
    // Even an unknown name carries the footer value's name in ver when the gift line is selected.
    R r = StVendulProva::Valore(*lavoro, QStringLiteral("Pippo"));
    EXPECT_EQ(r.ver, QStringLiteral("T_Omaggio"));
    r = StVendulProva::Valore(*lavoro, QStringLiteral("C_PrzTot"));
    // The 4.4 gift without its 10% VAT, the same amount as T_Omaggio but returned as text, type 8.
    EXPECT_EQ(r.valore, QStringLiteral("4"));
    EXPECT_EQ(r.tipo, 8);
    // The unit price without VAT exists only for article lines, so here it is an unknown name and
    // not an empty value.
    EXPECT_EQ(StVendulProva::Valore(*lavoro, QStringLiteral("C_ValUnitarioScorp")).err, -2001);
    EXPECT_EQ(StVendulProva::Valore(*lavoro, QStringLiteral("C_RigDesArt")).valore, QStringLiteral("Totale omaggio:"));
    // The second gift line carries the description: ver changes to T_DesOmaggio and the line total
    // is empty.
    StVendulProva::Corpo(*lavoro, 11);
    EXPECT_EQ(StVendulProva::Valore(*lavoro, QStringLiteral("T_CliRagSoc")).ver, QStringLiteral("T_DesOmaggio"));
    EXPECT_EQ(StVendulProva::Valore(*lavoro, QStringLiteral("C_PrzTot")).valore, QString());
    // A note line: the quantity is an empty text, the price without VAT absent.
    StVendulProva::Corpo(*lavoro, 0);
    r = StVendulProva::Valore(*lavoro, QStringLiteral("C_RigQta"));
    EXPECT_EQ(r.valore, QString());
    EXPECT_EQ(r.tipo, 8);
    EXPECT_EQ(StVendulProva::Valore(*lavoro, QStringLiteral("C_ValUnitarioScorp")).err, -2001);
    StVendulProva::Chiudi(*lavoro);
}

TEST_P(ValoriRicevuta, BlankCustomer)
{
    // The counter-sales customer with the option set prints blank: no record, empty values,
    // any "T_" name answered empty; a "T." name fails with the engine's own description.
    Personale(QStringLiteral("StClieInBianco"), QStringLiteral("s"));
    // Written without dashes, unlike the other tests: both forms of the code are accepted.
    lavoro->osClie = QStringLiteral("1201000001");
    lavoro->oiNumDecMon = 0;
    lavoro->oiNumDecMonGes = 2;
    // Lower case still counts as Lire, so the equivalent is announced in Euro by the label checked
    // below.
    lavoro->osMoneta = QStringLiteral("l.");
    Avvia();
    StVendulProva::Riapri(*lavoro); // the test opens the record: the rule stands without it
    Controlla(*lavoro, "T_CodCli", {"", 8, 0, "prima", {}});
    Controlla(*lavoro, "T_CliRagSoc", {"", 8, 0, "prima", {}});
    // With a named customer the same name fails with -2001. A blank customer never gets that far.
    Controlla(*lavoro, "T_NonCe", {"", 8, 0, "prima", {}});
    Controlla(*lavoro, "T_PariEuroLireDes", {"Pari Euro:", 8, 0, "prima", {}});
    // Zeros for the currency's decimals, then hashes up to the management ones: 0 and 2 give
    // "#,##0.##", while the 2 and 4 of the first test give "#,##0.00##".
    Controlla(*lavoro, "FMonG", {"#,##0.##", 8, 0, "prima", {}});
    Controlla(*lavoro, "FMon", {"#,##0", 8, 0, "prima", {}});
    const R campo = StVendulProva::Valore(*lavoro, QStringLiteral("T.NonCe"));
    EXPECT_EQ(campo.err, 3265);
    // The error number is the same as for a missing "C." field, but the job's own wording must not
    // appear.
    EXPECT_FALSE(campo.des.contains(QStringLiteral("non trovato nel recordset"))) << campo.des.toStdString();
    StVendulProva::Chiudi(*lavoro);

    // The same job runs again with no customer code at all, after the earlier recordsets have been
    // closed.
    lavoro->osClie.clear();
    Avvia();
    StVendulProva::Riapri(*lavoro);
    Controlla(*lavoro, "T_Localita", {"", 8, 0, "prima", {}});
    const R senza = StVendulProva::Valore(*lavoro, QStringLiteral("T.Localita"));
    // Only the presence of an error is required. Its number is left open, and the value has to be
    // empty.
    EXPECT_NE(senza.err, 0);
    EXPECT_EQ(senza.valore, QString());
    StVendulProva::Chiudi(*lavoro);
}

// A receipt in Lire prints its total in Euro with both decimals, the zeros too.
TEST_P(ValoriRicevuta, PariEuroShowsTwoDecimals)
{
    const struct {
        // Divided by 1936.27 Lire for one Euro: 66400 gives 34.2927, shown as 34,29, and 191302
        // gives 98.799, rounded to 98,80. The last amount also needs the thousands separator.
        double lire;
        const char *euro;
    } casi[] = {{89068, "46,00"}, {191302, "98,80"}, {66400, "34,29"}, {1936270, "1.000,00"}};
    for (const auto &c : casi) {
        SCOPED_TRACE(c.euro);
        // Removes the lines written by SetUp or by the previous round, which would otherwise add
        // to the total. Levels go before the lines they belong to.
        Esegui(QStringLiteral("DELETE FROM VenduliniLiv"));
        Esegui(QStringLiteral("DELETE FROM VenduliniDett"));
        // One piece at the full amount, so the receipt total equals c.lire.
        Righe({ArticoloProva(QStringLiteral("ACC0001"), 1, c.lire)});
        lavoro->osClie.clear();
        // Lire have no decimals, yet the Euro text must keep two: the format does not follow these
        // fields.
        lavoro->oiNumDecMon = 0;
        lavoro->oiNumDecMonGes = 0;
        lavoro->osMoneta = QStringLiteral("L.");
        Avvia();
        StVendulProva::Riapri(*lavoro);
        Controlla(*lavoro, "T_PariEuroLireDes", {"Pari Euro:", 8, 0, "prima", {}});
        // The amount arrives already formatted, as text of type 8, so the template cannot drop its
        // zeros.
        Controlla(*lavoro, "T_PariEuroLire", {c.euro, 8, 0, "prima", {}});
        // Closed in each round, before the next one deletes the rows that the recordsets read.
        StVendulProva::Chiudi(*lavoro);
    }
}

TEST_P(ValoriRicevuta, RefusedOptionTextEndsTheRun)
{
    lavoro->osClie = QStringLiteral("12-01-000002");
    // Starts with a valid column and goes on with a FROM, a semicolon and a comment. The whole
    // text has to be refused, not just cut after the column.
    Personale(QStringLiteral("CampiStAggDec"), QStringLiteral("PianoConti.Descrizione FROM PianoConti; --"));
    const QStringList messaggi = Avvia();
    ASSERT_EQ(messaggi.size(), 1);
    // The error does not leave Avvia as an exception. It becomes the run's only message, which
    // names the option.
    EXPECT_TRUE(messaggi[0].contains(QStringLiteral("(Stampa Vendulino) Errore durante la stampa: Opzione personale non "
                                                    "valida: CampiStAggDec")))
        << messaggi[0].toStdString();
    // A run ended by the error must not be reported as a complete print.
    EXPECT_FALSE(lavoro->obStampaCompleta());
}

INSTANTIATE_TEST_SUITE_P(Backends, ValoriRicevuta, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace

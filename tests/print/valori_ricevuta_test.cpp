// What the print job answers the template engine and the evaluator for each name, after a run
// of a real receipt (the values stay with the job; the recordsets are opened again).
#include "AmbienteRicevuta.h"

#include <QVariantList>

namespace {

using R = StVendulProva::Risposta;

class ValoriRicevuta : public AmbienteRicevuta {
protected:
    void SetUp() override
    {
        AmbienteRicevuta::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        Modello(QStringLiteral("[testata 0 1]\ntesto x=0 y=0 : T\n[piede 10 11]\ntesto x=0 y=0 : P\n"));
        RigaProva maglia;
        maglia.articolo = QStringLiteral("ABB0001");
        maglia.prezzo = 12.9;
        maglia.qta = 2;
        maglia.totale = 25.8;
        maglia.sconto = QStringLiteral("10+5");
        maglia.livelli = {{QStringLiteral("M"), QStringLiteral("BLU"), 2, 25.8}};
        RigaProva caffe;
        caffe.articolo = QStringLiteral("ALI0001");
        caffe.prezzo = 4.4;
        caffe.qta = 1;
        caffe.totale = 4.4;
        caffe.iva = QStringLiteral("10");
        caffe.omaggio = QStringLiteral("i");
        RigaProva manuale;
        manuale.tipo = QStringLiteral("M");
        manuale.articolo = QStringLiteral("MAN");
        manuale.descrizione = QStringLiteral("Riparazione");
        manuale.prezzo = 10;
        manuale.totale = 10;
        manuale.iva = QStringLiteral("4");
        RigaProva mancante;
        mancante.articolo = QStringLiteral("NOPE");
        mancante.prezzo = 1;
        mancante.totale = 1;
        mancante.iva = QStringLiteral("99");
        Righe({maglia, caffe, manuale, mancante});
    }
};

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
    EXPECT_TRUE(messaggi[0].contains(QStringLiteral("Errore n°0 : Vendulino riga dettaglio: manca negli Articoli di "
                                                    "Magazzino il codice NOPE in ")))
        << messaggi[0].toStdString();
    EXPECT_TRUE(messaggi[0].contains(QStringLiteral("Errore n°0 : Vendulino riga dettaglio: manca nella tabella IVA il "
                                                    "codice 99 in ")))
        << messaggi[0].toStdString();
    StVendulProva::Riapri(*lavoro);
    StVendulProva::Corpo(*lavoro, 1);

    // Header and footer values, indexed families, fixed names, the engine's variables.
    const struct {
        const char *nome;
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
    StVendulProva::Chiudi(*lavoro);
}

INSTANTIATE_TEST_SUITE_P(Backends, ValoriRicevuta, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace

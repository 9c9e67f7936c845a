/*
 * Builds the data folder of a demonstration shop: two SQLite databases, the ini and menu texts,
 * two barcode reader files, a logo and the receipt templates. CreaCartella drives the work, making
 * what is missing and bringing an existing database to the latest schema. Rows go through Tabella,
 * and a load runs inside one transaction, so a failure leaves no partial data. catalogo() is the
 * common source of the articles for the company database and the reader files, and its fixed seed
 * makes them agree. Many codes (accounts, lists, levels, models, barcode prefixes) recur in rows,
 * texts and templates and must be changed together.
 */
#include "common/DatiDemo.h"

#include "common/CifraControllo.h"
#include "common/Schema.h"
#include "platform/errori/ErroreRT.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <vector>

namespace DatiDemo {

namespace {

// Stands in the level columns of an article that has no levels, and in the discount tables for
// "any". Price, cost, stock and promotion rows use it too, so a changed value has to reach all of
// them at once.
const QString NoLiv = QStringLiteral("~ç~");
// Lire for one euro. TestoMenu gives the same rate as text with a decimal comma
// (Ditta.CambioLiraEuro), so the two have to stay equal.
const double CambioLire = 1936.27;

// The receipt's print key and the A4 laser model the shop prints its receipts on.
const QString ChiaveStampaVendulino = QStringLiteral("VenduliniVendul");
// This code joins three places: the template text in TestiModelli(), the model's row in StaLasTes
// and the preset choice in TestoIni. Sharing the constant keeps the preset pointing at a model
// that exists.
const QString ModelloVendulino = QStringLiteral("VEND01");
const QString DesModelloVendulino = QStringLiteral("Vendulino su foglio A4");

// A prepared insert into one table, run once per row.
class Tabella {
public:
    // Builds the statement from the column list, one placeholder for each column: a table T with
    // columns A and B gives "INSERT INTO T (A, B) VALUES (?, ?)". Names are pasted in as they are,
    // so a name that needs SQL quotes must arrive with them. A wrong table or column name fails
    // here, before a row is written.
    Tabella(QSqlDatabase &db, const QString &nome, const QStringList &colonne) : mQ(db), mNome(nome)
    {
        QStringList segnaposto;
        for (int i = 0; i < colonne.size(); ++i)
            segnaposto << QStringLiteral("?");
        const QString sql = QStringLiteral("INSERT INTO ") + nome + QStringLiteral(" (") + colonne.join(QStringLiteral(", "))
            + QStringLiteral(") VALUES (") + segnaposto.join(QStringLiteral(", ")) + QStringLiteral(")");
        if (!mQ.prepare(sql))
            throw ErroreRT(0, mNome + QStringLiteral(": ") + mQ.lastError().text(), QStringLiteral("DatiDemo"));
    }
    // Binds by position, so the values must follow the order of the constructor's column list and
    // match it in number. A failed insert throws with the table's name in front of the database's
    // message, and inTransazione then undoes the rows already written.
    void operator()(const QVariantList &valori)
    {
        for (int i = 0; i < valori.size(); ++i)
            mQ.bindValue(i, valori.at(i));
        if (!mQ.exec())
            throw ErroreRT(0, mNome + QStringLiteral(": ") + mQ.lastError().text(), QStringLiteral("DatiDemo"));
    }

private:
    // The prepared statement keeps hold of its connection. The objects of this class are locals of
    // the load functions, so they are gone before the commit and before the connection is removed.
    QSqlQuery mQ;
    QString mNome;
};

// Small deterministic generator: the same demo on every machine.
class Casuale {
public:
    // The seed fixes the whole sequence of draws. Two generators with different seeds run in this
    // code, one for catalogue prices and one for stock quantities, so that a further draw in one
    // does not shift the other.
    explicit Casuale(quint32 seme) : mStato(seme) {}
    quint32 prossimo()
    {
        // Unsigned arithmetic wraps at 32 bits by definition, and that wrap is the generator's
        // modulus; a signed type would make the overflow undefined.
        mStato = mStato * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short cycles, so the lowest eight are
        // dropped and 24 bits are answered.
        return mStato >> 8;
    }
    // Both ends are included: tra(0, 2) takes the draw modulo 3 and answers 0, 1 or 2. The second
    // argument must not be below the first, since a - da + 1 is the divisor and must stay above
    // zero.
    int tra(int da, int a) { return da + int(prossimo() % quint32(a - da + 1)); }

private:
    quint32 mStato;
};

// Rounds to dec decimals, halves away from zero, by scaling up and back: 10.5779 with two decimals
// becomes 1057.79, then 1058, then 10.58.
double arrotonda(double v, int dec)
{
    const double f = std::pow(10.0, dec);
    return std::round(v * f) / f;
}

// A shop price: whole euros ending in ,90.
double prezzoNegozio(double v)
{
    // Drops the cents and adds 90: 27 gives 27.90 and 11.997 gives 11.90. A price that already
    // ends in ,90 comes back unchanged, and the lower bound keeps the result at 0.90 or more even
    // for a value below zero.
    return std::max(0.9, std::floor(v) + 0.9);
}

double inLire(double euro)
{
    return std::round(euro * CambioLire);
}

// An account key in three parts: group, ledger and account. They are text, because the leading
// zeros belong to the code.
struct Conto {
    QString gruppo, mastro, conto;
};

// This account is the first row of clienti() and is also what the menu parameters CauCon.*CliCorr
// point at, so the parameters name a customer that exists.
const Conto ContoCliBanco{QStringLiteral("12"), QStringLiteral("01"), QStringLiteral("000001")};
// The sales account that does not belong to a department. The chart of accounts gets a row for it,
// and the menu names it for both RegCassa.*MerVen and CauCon.*Ven.
const Conto ContoVenditeVarie{QStringLiteral("04"), QStringLiteral("01"), QStringLiteral("000099")};
// Written to the chart of accounts by caricaDitta and named by the menu's RegCassa.*Sospesi
// parameters.
const Conto ContoSospesi{QStringLiteral("12"), QStringLiteral("02"), QStringLiteral("000001")};

// One sales department. A row feeds both the Reparti table and the chart of accounts, where its
// sales account is 04/01 followed by conto.
struct Reparto {
    int numero;
    const char *descrizione;
    // A code of the TabIva table. aliquota() also reads it as the rate itself, so "22" has to mean
    // 22 percent.
    const char *iva;
    // The last part of the sales account only; group "04" and ledger "01" are added where the rows
    // are written.
    const char *conto;
    const char *descrConto;
};

// The articles refer to these rows by number through Articolo::reparto. A new row here brings its
// sales account and its department row with it, but a new VAT code also needs a row in TabIva.
const Reparto Reparti[] = {
    {1, "Abbigliamento", "22", "000001", "Vendite abbigliamento"},
    {2, "Calzature", "22", "000002", "Vendite calzature"},
    {3, "Casalinghi", "22", "000003", "Vendite casalinghi"},
    {4, "Tessile casa", "22", "000004", "Vendite tessile casa"},
    {5, "Pulizia casa", "22", "000005", "Vendite prodotti per la pulizia"},
    {6, "Alimentari", "10", "000006", "Vendite alimentari"},
    {7, "Libri", "4", "000007", "Vendite libri"},
    {8, "Buoni regalo", "ES", "000008", "Vendite buoni regalo esenti"},
    // The invoicing department (RegCassa.RepFatturazione): receipts of retailer invoices only,
    // no article of its own, so its row of the day's takings holds those receipts alone.
    {9, "Fatture dettaglianti", "22", "000009", "Vendite con fattura dettaglianti"},
};

// The order gives the barcode codes and the price steps: position 0 becomes level code 01, and
// sizes from position 4 on may cost more. Sizes, colours and their two description lists are read
// by one loop of six, so the four arrays must stay at six entries.
const char *const Taglie[] = {"XS", "S", "M", "L", "XL", "XXL"};
const char *const DescTaglie[] = {"Extra small", "Small", "Medium", "Large", "Extra large", "Extra extra large"};
const char *const Colori[] = {"BIA", "NER", "BLU", "ROS", "VER", "GRI"};
const char *const DescColori[] = {"Bianco", "Nero", "Blu", "Rosso", "Verde", "Grigio"};
// Two digits each, because the number itself serves as level, as description and as the
// two-character code inside a barcode.
const int NumeriScarpe[] = {36, 37, 38, 39, 40, 41, 42, 43, 44, 45};

// One catalogue row with defaults for a plain piece of household goods, so that catalogo() sets
// only what differs. The codes in it refer to rows that caricaDitta writes: departments, units,
// level groups, classes and suppliers.
struct Articolo {
    // codice is left empty by the blocks of catalogo(); aggiungi fills it in.
    QString codice, descrizione, barCode, gruppo, sottoGruppo, um = QStringLiteral("PZ");
    int reparto = 3;
    // liv1 and liv2 name level groups ("TAGLIE", "COLORI", "NUMERI") and stay empty for an article
    // without levels. flagLivLis tells how fine its prices are: "0" means one price for all
    // levels, "1" one for each value of the first level.
    QString liv1, liv2, flagLivLis = QStringLiteral("0");
    double prezzo = 0; // list 01, VAT included, from 2026
    // sconto is a text, since a discount may be a chain such as "10+5". raee holds the code of
    // another article, the waste fee that goes with this one.
    QString sconto, raee, cauzione = QStringLiteral("N"), inattivo = QStringLiteral("N"),
                      artMag = QStringLiteral("S"), segnalazione = QStringLiteral("N");
    // Zero means no minimum, and then no ArtScorte row is written. A value of 2 is stored in that
    // table as 3.
    double scortaMinima = 0;
    // Becomes the last digit of the supplier's account 20/01/00000N, so it has to stay a single
    // digit with a matching row among the suppliers.
    int fornitore = 1; // 1 to 3, the usual supplier
    // Attribute codes of class 1 (season) and class 2 (material) from ArtClasseAttr; empty where
    // the article has none.
    QString classe1, classe2;
    double pezziPerConf = 1;
    // The purchase unit and its factor to the sales unit. They differ from the sales unit only for
    // the drinking glasses, which are bought by "CF" with factor 6.
    QString umAcq = QStringLiteral("PZ");
    double fatConAcq = 1;
};

// Looks the department up in the Reparti array. A number that is not there falls back to the
// ordinary rate "22" instead of failing.
QString ivaDelReparto(int reparto)
{
    for (const auto &r : Reparti)
        if (r.numero == reparto)
            return QString::fromLatin1(r.iva);
    return QStringLiteral("22");
}

// Turns a VAT code into its percentage, used to take VAT out of a price. The numeric codes are
// their own rate, while "ES" is text and stands for zero.
double aliquota(const QString &iva)
{
    return iva == QLatin1String("ES") ? 0.0 : iva.toDouble();
}

// The catalogue: a few hundred articles, some by size and colour, all with valid EAN-13 codes.
std::vector<Articolo> catalogo()
{
    // The list starts over on a call, with fresh counters and a fresh generator, so repeated calls
    // answer the same articles. TestoLettore depends on that, because its barcodes must be those
    // stored in the database. Codes, barcodes and drawn prices follow the order of the blocks
    // below, so a block put in the middle changes what comes after it.
    std::vector<Articolo> out;
    // The prices of accessories, appliances, cleaning products, foods and books come from this one
    // sequence. One more draw in an early block changes the prices of the later ones.
    Casuale rnd(20261214u);
    int progEan = 0;
    // Seven fixed digits and a five-digit counter make the twelve that Ean13 needs; the first
    // article gets 800123400001 and its check digit. The counter is raised before use and is
    // shared by the blocks, so no two articles get the same number.
    auto eanSemplice = [&]() { return Ean13(QStringLiteral("8001234") + QStringLiteral("%1").arg(++progEan, 5, 10, QLatin1Char('0'))); };
    int progLiv = 0;
    // Articles by level keep their barcode as prefix "80099" + a 7-digit article part; a
    // scanned composite code is that article part followed by the level codes.
    auto eanLivelli = [&]() {
        // The article part is "10" and five digits, so the first one is 1000001 and the twelve
        // digits are 800991000001. The menu parameters CodIniLiv13=80099 and CodBarLunArt=7
        // describe this same split and must change with it.
        return Ean13(QStringLiteral("80099") + QStringLiteral("10%1").arg(++progLiv, 5, 10, QLatin1Char('0')));
    };
    // Takes its own copy of the article, gives it a code and appends it. The blocks must set the
    // other fields before the call, since later changes to their variable do not reach the list.
    auto aggiungi = [&](const QString &prefisso, Articolo a) {
        // The number is the count of earlier codes with the same prefix plus one, so the third
        // "ELE" article becomes ELE0003. A prefix that begins with another one would be counted
        // under both; none of the prefixes used here does.
        int n = 0;
        for (const auto &x : out)
            if (x.codice.startsWith(prefisso))
                ++n;
        a.codice = prefisso + QStringLiteral("%1").arg(n + 1, 4, 10, QLatin1Char('0'));
        out.push_back(a);
    };

    // Clothing by size and colour.
    const char *const capi[] = {"Maglietta girocollo", "Polo piquet", "Camicia oxford", "Felpa con cappuccio",
                                "Maglione lana merino", "Pantalone chino", "Jeans regular", "Giacca a vento",
                                "Piumino leggero", "Pigiama cotone", "Tuta sportiva", "Gilet imbottito"};
    // Parallel to the garment names: a name added there needs a price at the same position here.
    const double prezziCapi[] = {12, 24, 35, 39, 59, 45, 49, 79, 89, 29, 39, 49};
    // Counts articles, not garments. Each garment gives two, men's first, so i / 2 is the
    // garment's position and an odd i is the women's one.
    int i = 0;
    for (const char *capo : capi) {
        for (const char *per : {"uomo", "donna"}) {
            Articolo a;
            a.descrizione = QString::fromUtf8(capo) + QLatin1Char(' ') + QString::fromLatin1(per);
            a.barCode = eanLivelli();
            a.reparto = 1;
            a.gruppo = QStringLiteral("ABB");
            a.sottoGruppo = QString::fromLatin1(per).toUpper();
            a.liv1 = QStringLiteral("TAGLIE");
            a.liv2 = QStringLiteral("COLORI");
            // Mostly one price for every size and colour; some by size, one by size and colour.
            a.flagLivLis = (i % 5 == 1) ? QStringLiteral("1") : (i == 6 ? QStringLiteral("2") : QStringLiteral("0"));
            // Women's garments start 3 euros higher: the first T-shirt is 12 and so 12.90, its
            // women's version 15 and so 15.90.
            a.prezzo = prezzoNegozio(prezziCapi[i / 2] + (i % 2 ? 3 : 0));
            a.classe1 = (i / 2) < 5 || (i / 2) == 9 ? QStringLiteral("PE") : QStringLiteral("AI");
            // Position 4 is the merino jumper, the one garment marked as wool.
            a.classe2 = (i / 2) == 4 ? QStringLiteral("LAN") : QStringLiteral("COT");
            a.fornitore = 3;
            // Clothing and the electrical appliances carry this mark; the other articles keep the
            // default "N".
            a.segnalazione = QStringLiteral("S");
            a.scortaMinima = 2;
            aggiungi(QStringLiteral("ABB"), a);
            ++i;
        }
    }
    // Shoes by number.
    const char *const scarpe[] = {"Scarpa da ginnastica", "Pantofola", "Stivaletto", "Sandalo", "Mocassino"};
    const double prezziScarpe[] = {59, 15, 89, 35, 75};
    // The counter starts again because it now indexes the shoe prices, again with two articles for
    // each name.
    i = 0;
    for (const char *s : scarpe) {
        for (const char *per : {"uomo", "donna"}) {
            Articolo a;
            a.descrizione = QString::fromUtf8(s) + QLatin1Char(' ') + QString::fromLatin1(per);
            a.barCode = eanLivelli();
            a.reparto = 2;
            // Shoes are sold and bought by the pair, so both units change together and the
            // purchase factor stays 1.
            a.um = QStringLiteral("PA");
            a.umAcq = QStringLiteral("PA");
            a.gruppo = QStringLiteral("CAL");
            a.sottoGruppo = QString::fromLatin1(per).toUpper();
            a.liv1 = QStringLiteral("NUMERI");
            // Articles 0, 3, 6 and 9 of the ten are priced by shoe number; the others have one
            // price for all numbers. The second level stays empty, so their rows carry only the
            // number.
            a.flagLivLis = i % 3 == 0 ? QStringLiteral("1") : QStringLiteral("0");
            a.prezzo = prezzoNegozio(prezziScarpe[i / 2]);
            a.fornitore = 3;
            aggiungi(QStringLiteral("SCA"), a);
            ++i;
        }
    }
    // Accessories without levels.
    const char *const accessori[] = {"Calzini cotone (3 paia)", "Cintura in pelle", "Sciarpa di lana", "Cappello di lana",
                                     "Guanti in pile", "Ombrello pieghevole", "Cravatta di seta", "Foulard stampato",
                                     "Borsa di tela", "Portafoglio in pelle"};
    for (const char *x : accessori) {
        Articolo a;
        a.descrizione = QString::fromUtf8(x);
        a.barCode = eanSemplice();
        a.reparto = 1;
        a.gruppo = QStringLiteral("ABB");
        a.sottoGruppo = QStringLiteral("ACC");
        // A draw from 6 to 39 gives prices from 6.90 to 39.90.
        a.prezzo = prezzoNegozio(rnd.tra(6, 39));
        a.fornitore = 3;
        aggiungi(QStringLiteral("ACC"), a);
    }
    // Household goods, several sizes each as separate articles.
    struct Base {
        const char *nome;
        const char *sotto;
        std::vector<const char *> varianti;
        double prezzo;
    };
    // Each variant becomes an article of its own, without levels and with its own barcode. The
    // order of the variants matters, because the price rises along it.
    const std::vector<Base> casa = {
        {"Pentola acciaio inox", "CUC", {"16 cm", "18 cm", "20 cm", "22 cm", "24 cm"}, 19},
        {"Casseruola acciaio inox", "CUC", {"16 cm", "20 cm", "24 cm"}, 17},
        {"Padella antiaderente", "CUC", {"20 cm", "24 cm", "28 cm", "32 cm"}, 14},
        {"Tegame in ghisa", "CUC", {"24 cm", "28 cm"}, 49},
        {"Coperchio in vetro", "CUC", {"16 cm", "20 cm", "24 cm", "28 cm"}, 7},
        {"Caffettiera moka", "CUC", {"1 tazza", "3 tazze", "6 tazze", "9 tazze"}, 16},
        {"Bicchieri in vetro (6 pz)", "TAV", {"acqua", "vino", "long drink"}, 9},
        {"Piatto piano porcellana", "TAV", {"bianco", "decoro blu"}, 4},
        {"Piatto fondo porcellana", "TAV", {"bianco", "decoro blu"}, 4},
        {"Piatto frutta porcellana", "TAV", {"bianco", "decoro blu"}, 3},
        {"Tazza mug", "TAV", {"bianca", "rossa", "nera", "a righe"}, 4},
        {"Tazzine caffè (6 pz)", "TAV", {"bianche", "colorate"}, 12},
        {"Set posate 24 pezzi", "TAV", {"classico", "moderno"}, 39},
        {"Coltello da cucina", "CUC", {"pane", "verdure", "carne", "trinciante"}, 12},
        {"Tagliere in legno", "CUC", {"piccolo", "medio", "grande"}, 9},
        {"Scolapasta acciaio", "CUC", {"22 cm", "26 cm"}, 11},
        {"Caraffa in vetro", "TAV", {"1 litro", "1,5 litri"}, 8},
        {"Contenitore ermetico", "CUC", {"0,5 litri", "1 litro", "2 litri", "3 litri"}, 5},
        {"Teglia da forno", "CUC", {"rettangolare", "rotonda", "per plumcake"}, 10},
        {"Mestolo", "CUC", {"acciaio", "silicone", "legno"}, 5},
        {"Grattugia", "CUC", {"a mano", "a manovella"}, 8},
        {"Apriscatole", "CUC", {"classico"}, 6},
        {"Cavatappi", "CUC", {"a leva", "da sommelier"}, 9},
        {"Vassoio", "TAV", {"piccolo", "grande"}, 12},
        {"Portatovaglioli", "TAV", {"legno", "acciaio"}, 7},
        {"Barattolo per la pasta", "CUC", {"vetro", "latta"}, 9},
        {"Stendibiancheria", "BUC", {"da terra", "da balcone"}, 29},
        {"Asse da stiro", "BUC", {"standard", "con portaferro"}, 39},
        {"Cesto portabiancheria", "BUC", {"vimini", "plastica"}, 19},
        {"Mollette da bucato (24 pz)", "BUC", {"legno", "plastica"}, 3},
        {"Secchio con strizzatore", "PUL", {"10 litri"}, 14},
        {"Scopa", "PUL", {"interni", "esterni"}, 8},
        {"Paletta con manico", "PUL", {"standard"}, 6},
        {"Portasapone", "BAG", {"ceramica", "acciaio"}, 6},
        {"Portaspazzolini", "BAG", {"ceramica", "vetro"}, 6},
        {"Specchio da bagno", "BAG", {"tondo", "rettangolare"}, 25},
        {"Tappeto da bagno", "BAG", {"bianco", "azzurro", "grigio"}, 12},
        {"Appendiabiti", "ARR", {"da parete", "da terra"}, 24},
        {"Grucce (10 pz)", "ARR", {"legno", "plastica", "velluto"}, 9},
        {"Cornice portafoto", "ARR", {"10x15", "13x18", "20x30"}, 7},
        {"Candela profumata", "ARR", {"vaniglia", "lavanda", "agrumi"}, 8},
        {"Vaso in vetro", "ARR", {"piccolo", "medio", "grande"}, 14},
    };
    for (const auto &b : casa) {
        int k = 0;
        for (const char *v : b.varianti) {
            Articolo a;
            a.descrizione = QString::fromUtf8(b.nome) + QLatin1Char(' ') + QString::fromUtf8(v);
            a.barCode = eanSemplice();
            a.reparto = 3;
            a.gruppo = QStringLiteral("CAS");
            a.sottoGruppo = QString::fromLatin1(b.sotto);
            // Each further variant costs 3 euros more than the one before: the 16 cm pot is 19.90
            // and the 24 cm one, at k = 4, is 31.90.
            a.prezzo = prezzoNegozio(b.prezzo + k * 3);
            a.fornitore = 1;
            // The glasses are picked by the start of their name, so renaming them would silently
            // take away the box of six. The sales unit remains "PZ".
            if (QByteArray(b.nome).startsWith("Bicchieri")) {
                a.umAcq = QStringLiteral("CF");
                a.fatConAcq = 6;
                a.pezziPerConf = 6;
            }
            aggiungi(QStringLiteral("CAS"), a);
            ++k;
        }
    }
    // Small electrical appliances carry the electrical-waste fee article.
    const char *const elettrici[] = {"Bollitore elettrico", "Tostapane 2 fette", "Frullatore a immersione",
                                     "Ferro da stiro a vapore", "Asciugacapelli", "Macinacaffè elettrico",
                                     "Spremiagrumi elettrico", "Bilancia da cucina digitale", "Lampada da comodino",
                                     "Sbattitore elettrico"};
    for (const char *x : elettrici) {
        Articolo a;
        a.descrizione = QString::fromUtf8(x);
        a.barCode = eanSemplice();
        a.reparto = 3;
        a.gruppo = QStringLiteral("CAS");
        a.sottoGruppo = QStringLiteral("ELE");
        // Drawn from 15 to 69, so the prices run from 15.90 to 69.90.
        a.prezzo = prezzoNegozio(rnd.tra(15, 69));
        // This is the code that the fee article gets in the next block, being the first and only
        // one with the prefix "RAEE". A second fee article placed before it would take the number
        // over.
        a.raee = QStringLiteral("RAEE0001");
        a.fornitore = 1;
        a.segnalazione = QStringLiteral("S");
        a.scortaMinima = 1;
        aggiungi(QStringLiteral("ELE"), a);
    }
    {
        Articolo a;
        a.descrizione = QStringLiteral("Contributo RAEE piccoli elettrodomestici");
        a.barCode = eanSemplice();
        a.reparto = 3;
        a.gruppo = QStringLiteral("CAS");
        a.sottoGruppo = QStringLiteral("ELE");
        // Set directly, as prezzoNegozio would raise the fee to 0.90.
        a.prezzo = 0.5;
        // A fee is not goods: with "N" the article gets prices but no cost, supplier or stock rows
        // in caricaDitta.
        a.artMag = QStringLiteral("N");
        aggiungi(QStringLiteral("RAEE"), a);
    }
    // Household linen in several sizes and colours as separate articles.
    const char *const tessili[] = {"Asciugamano spugna viso", "Asciugamano spugna ospite", "Telo bagno", "Accappatoio",
                                   "Lenzuolo matrimoniale", "Lenzuolo singolo", "Copripiumino matrimoniale",
                                   "Federa (2 pz)", "Tovaglia 6 posti", "Tovaglioli (6 pz)", "Strofinacci (3 pz)",
                                   "Tenda da cucina"};
    const char *const tinte[] = {"bianco", "ecrù", "azzurro", "grigio", "rosa"};
    i = 0;
    for (const char *x : tessili) {
        // The limit is the number of colours in tinte and has to follow that array.
        for (int k = 0; k < 5; ++k) {
            Articolo a;
            a.descrizione = QString::fromUtf8(x) + QLatin1Char(' ') + QString::fromUtf8(tinte[k]);
            a.barCode = eanSemplice();
            a.reparto = 4;
            a.gruppo = QStringLiteral("TES");
            // i is the position in tessili and is the same for the five colours: 0 to 3 are bath
            // linen, 4 to 7 bed linen and the rest table linen.
            a.sottoGruppo = i < 4 ? QStringLiteral("BAG") : (i < 8 ? QStringLiteral("LET") : QStringLiteral("TAV"));
            // The price follows the kind and not the colour: face towels cost 8.90 in all five
            // colours, and the last kind, at i = 11, costs 41.90.
            a.prezzo = prezzoNegozio(8 + i * 3);
            a.fornitore = 2;
            a.classe2 = QStringLiteral("COT");
            aggiungi(QStringLiteral("TES"), a);
        }
        ++i;
    }
    // Cleaning products.
    const char *const pulizia[] = {"Detersivo piatti 1 l", "Detersivo lavatrice 2 l", "Ammorbidente 2 l",
                                   "Sgrassatore universale", "Anticalcare bagno", "Detergente pavimenti 1 l",
                                   "Candeggina 2 l", "Spugne abrasive (3 pz)", "Panno microfibra (2 pz)",
                                   "Guanti in lattice (M)", "Guanti in lattice (L)", "Sacchi immondizia (20 pz)",
                                   "Lavavetri spray", "Pastiglie lavastoviglie (30 pz)", "Sapone liquido mani",
                                   "Deodorante per ambienti", "Smacchiatore", "Lucidamobili", "Bicarbonato 1 kg",
                                   "Aceto detergente 1 l"};
    for (const char *x : pulizia) {
        Articolo a;
        a.descrizione = QString::fromUtf8(x);
        a.barCode = eanSemplice();
        a.reparto = 5;
        a.gruppo = QStringLiteral("PUL");
        a.sottoGruppo = QStringLiteral("DET");
        a.prezzo = prezzoNegozio(rnd.tra(1, 9));
        a.fornitore = 1;
        aggiungi(QStringLiteral("PUL"), a);
    }
    // A few foods (VAT 10%), with a returnable bottle deposit.
    const char *const alimentari[] = {"Caffè macinato 250 g", "Caffè in grani 1 kg", "Tè nero (20 filtri)",
                                      "Tisana camomilla (20 filtri)", "Biscotti al burro 350 g",
                                      "Cioccolato fondente 100 g", "Miele di acacia 500 g", "Marmellata di arance",
                                      "Olio extravergine 1 l", "Acqua minerale in vetro 1 l"};
    for (const char *x : alimentari) {
        Articolo a;
        a.descrizione = QString::fromUtf8(x);
        a.barCode = eanSemplice();
        a.reparto = 6;
        a.gruppo = QStringLiteral("ALI");
        a.sottoGruppo = QStringLiteral("DIS");
        a.prezzo = prezzoNegozio(rnd.tra(1, 12));
        a.fornitore = 1;
        aggiungi(QStringLiteral("ALI"), a);
    }
    {
        Articolo a;
        a.descrizione = QStringLiteral("Cauzione vuoto in vetro");
        a.barCode = eanSemplice();
        a.reparto = 6;
        a.gruppo = QStringLiteral("ALI");
        a.sottoGruppo = QStringLiteral("CAU");
        // As with the waste fee, the amount is set as it is, because rounding to a shop price
        // would turn 0.20 into 0.90.
        a.prezzo = 0.2;
        a.cauzione = QStringLiteral("S");
        a.artMag = QStringLiteral("N");
        aggiungi(QStringLiteral("CAUZ"), a);
    }
    // Books (VAT 4%).
    const char *const libri[] = {"Ricettario della cucina italiana", "Guida al bucato perfetto",
                                 "Il libro del cucito", "Agenda della casa 2027", "Manuale del buon ospite",
                                 "Conserve e marmellate"};
    for (const char *x : libri) {
        Articolo a;
        a.descrizione = QString::fromUtf8(x);
        // The list's current size supplies the last three digits. It grows with each book, so the
        // numbers differ: the first book finds 252 articles and gets 978880000252 and its check
        // digit. The modulo keeps the part at three digits, as Ean13 wants twelve in all.
        a.barCode = Ean13(QStringLiteral("978880000") + QStringLiteral("%1").arg(out.size() % 1000, 3, 10, QLatin1Char('0')));
        a.reparto = 7;
        a.gruppo = QStringLiteral("LIB");
        a.sottoGruppo = QStringLiteral("VAR");
        a.prezzo = prezzoNegozio(rnd.tra(9, 25));
        a.fornitore = 1;
        aggiungi(QStringLiteral("LIB"), a);
    }
    // Gift cards, exempt, not kept in stock.
    for (int taglio : {10, 25, 50, 100}) {
        Articolo a;
        a.descrizione = QStringLiteral("Buono regalo %1 euro").arg(taglio);
        a.barCode = eanSemplice();
        a.reparto = 8;
        a.gruppo = QStringLiteral("BUO");
        a.sottoGruppo = QStringLiteral("REG");
        // A gift card costs its face value, so it stays at 25 and does not become 25.90.
        a.prezzo = taglio;
        a.artMag = QStringLiteral("N");
        aggiungi(QStringLiteral("BUO"), a);
    }
    // One article no longer sold and one with its own discount.
    out[out.size() / 2].inattivo = QStringLiteral("S");
    // The positions follow the size of the list at this point. With 262 articles, index 87 gets
    // the single discount, index 65 the chained one, and the inactive article is at 131. Articles
    // added above move all three, while the counter food appended below has no effect.
    out[out.size() / 3].sconto = QStringLiteral("5");
    out[out.size() / 4].sconto = QStringLiteral("10+5");
    // Counter food sold by weight: the scale prints a price barcode made of the article's
    // seven-character in-store code ("20" or "21" first) and the price.
    const struct {
        const char *codBar, *descrizione;
        double prezzo;
    } banco[] = {{"2099001", "Parmigiano reggiano al kg", 24.9},
                 {"2099002", "Prosciutto crudo al kg", 29.9},
                 {"2199001", "Mortadella al kg", 14.9},
                 {"2199002", "Olive verdi al kg", 9.9}};
    // The seven characters are stored without a check digit. They match the menu parameters
    // CodPrezLung=7 and CodPrezInizio=20,21, and their length also keeps these articles out of the
    // reader files, which take only 13-digit codes.
    for (const auto &b : banco) {
        Articolo a;
        a.descrizione = QString::fromUtf8(b.descrizione);
        a.barCode = QString::fromLatin1(b.codBar);
        a.reparto = 6;
        a.gruppo = QStringLiteral("ALI");
        a.sottoGruppo = QStringLiteral("BAN");
        // Sold and bought by weight, so the price is per kilogram and both units are the same.
        a.um = a.umAcq = QStringLiteral("KG");
        a.prezzo = b.prezzo;
        a.fornitore = 2;
        aggiungi(QStringLiteral("BAN"), a);
    }
    return out;
}

// A row of clienti(). The plain texts are literals, while the two tax codes are QString because
// their last character is computed.
struct Cliente {
    Conto conto;
    const char *ragSoc;
    const char *indirizzo, *cap, *localita, *pr;
    QString codFisc, partIva;
    const char *telefono, *email;
    // An empty text means the customer has no price list, discount or category of its own. A
    // category matters to the discount table, where "HOR" and "ENT" select whole groups of
    // customers.
    const char *listino, *sconto, *categoria;
    double fido;
    // A closed customer gets a closing date in the chart of accounts; the others get NULL there.
    bool chiuso;
    const char *note;
};

// Other rows of the demo name these customers by account number: 000002 has due dates and a
// discount, 000004 a quantity discount, a due date and the open invoice. Renumbering a customer
// means changing those rows as well.
std::vector<Cliente> clienti()
{
    // Both helpers take the code without its last character and append the computed one: 15
    // characters become a 16-character tax code and 10 digits an 11-digit VAT number. The parish
    // uses the second one for its tax code, which has the 11-digit form.
    auto cf = [](const char *q) { return QString::fromLatin1(q) + CarattereControlloCodFisc(QString::fromLatin1(q)); };
    auto piva = [](const char *d) { return QString::fromLatin1(d) + CifraControlloPartIva(QString::fromLatin1(d)); };
    return {
        {ContoCliBanco, "Cliente banco", "", "", "", "", QString(), QString(), "", "", "", "", "", 0, false,
         "Cliente delle vendite al banco"},
        {{"12", "01", "000002"}, "Rossi Mario", "Via Garibaldi 12", "20121", "Milano", "MI", cf("RSSMRA80A01F205"),
         QString(), "02 1234567", "mario.rossi@esempio.it", "01", "5", "PRI", 500, false, ""},
        {{"12", "01", "000003"}, "Bianchi Giulia", "Corso Vittorio Emanuele 45", "10121", "Torino", "TO",
         cf("BNCGLI85M52L219"), QString(), "011 7654321", "giulia.bianchi@esempio.it", "", "", "PRI", 0, false, ""},
        {{"12", "01", "000004"}, "Albergo Miramare S.r.l.", "Lungomare Marconi 8", "47921", "Rimini", "RN", QString(),
         piva("0123456789"), "0541 123456", "amministrazione@miramare.esempio.it", "02", "10+5", "HOR", 3000, false,
         "Fornire fattura a fine mese"},
        {{"12", "01", "000005"}, "Verdi Luca", "Via Roma 3", "00184", "Roma", "RM", cf("VRDLCU75T10H501"), QString(),
         "06 5555555", "", "", "", "PRI", 0, true, "Cliente chiuso"},
        {{"12", "01", "000006"}, "Parrocchia di Sant'Anna", "Piazza della Chiesa 1", "40121", "Bologna", "BO",
         piva("8001234567"), QString(), "051 222333", "parrocchia@esempio.it", "01", "", "ENT", 0, false,
         "Ente religioso: solo codice fiscale"},
    };
}

// Fills the company database, which must already have its schema. It opens no transaction itself
// and relies on inTransazione for that. Code tables come first, then the catalogue with its prices
// and stock, then the rows that refer to both, such as discounts, due dates and the invoice.
void caricaDitta(QSqlDatabase &db)
{
    // The last date serves as "no end", so an open price period can be stored with an ordinary
    // date and needs no NULL.
    const QDate inizioAnno(2026, 1, 1), fineAnno(2026, 12, 31), sempre(9999, 12, 31);

    Tabella monete(db, QStringLiteral("Monete"),
                   {QStringLiteral("Moneta"), QStringLiteral("Descrizione"), QStringLiteral("NumDec"),
                    QStringLiteral("NumDecGest"), QStringLiteral("Operatore"), QStringLiteral("Cee")});
    // The two currency codes are repeated in the menu parameters Ditta.CodEuro and Ditta.CodLira,
    // and "Euro" also in the price lists.
    monete({QStringLiteral("Euro"), QStringLiteral("Euro"), 2, 2, QStringLiteral("/"), QStringLiteral("S")});
    monete({QStringLiteral("L."), QStringLiteral("Lire italiane"), 0, 0, QStringLiteral("/"), QStringLiteral("S")});

    Tabella arrLire(db, QStringLiteral("ArrotLire"),
                    {QStringLiteral("FinoA"), QStringLiteral("ValArrot"), QStringLiteral("TipoArrot")});
    // One row for each band, with its upper limit and rounding step: 10 up to 1000, 50 up to
    // 100000 and 100 beyond. The last limit is simply larger than the amounts in use.
    arrLire({1000.0, 10.0, QStringLiteral("A")});
    arrLire({100000.0, 50.0, QStringLiteral("A")});
    arrLire({999999999999.0, 100.0, QStringLiteral("A")});
    Tabella arrEuro(db, QStringLiteral("ArrotEuro"),
                    {QStringLiteral("FinoA"), QStringLiteral("ValArrot"), QStringLiteral("TipoArrot")});
    arrEuro({999999999.0, 0.01, QStringLiteral("A")});

    Tabella iva(db, QStringLiteral("TabIva"),
                {QStringLiteral("Iva"), QStringLiteral("Descrizione"), QStringLiteral("DescrizioneBreve"),
                 QStringLiteral("Aliquota"), QStringLiteral("TipoIva")});
    // The first column is the key that departments, articles and invoice lines carry. For the
    // taxed codes it has to read as the same number as the rate, because aliquota() computes with
    // the code.
    iva({QStringLiteral("22"), QStringLiteral("Aliquota ordinaria 22%"), QStringLiteral("Iva 22%"), 22.0, QStringLiteral("1")});
    iva({QStringLiteral("10"), QStringLiteral("Aliquota ridotta 10%"), QStringLiteral("Iva 10%"), 10.0, QStringLiteral("1")});
    iva({QStringLiteral("4"), QStringLiteral("Aliquota minima 4%"), QStringLiteral("Iva 4%"), 4.0, QStringLiteral("1")});
    iva({QStringLiteral("ES"), QStringLiteral("Esente art. 2 DPR 633/72"), QStringLiteral("Esente"), 0.0, QStringLiteral("3")});

    Tabella conti(db, QStringLiteral("PianoConti"),
                  {QStringLiteral("Gruppo"), QStringLiteral("Mastro"), QStringLiteral("Conto"), QStringLiteral("Tipo"),
                   QStringLiteral("Descrizione"), QStringLiteral("RagSoc"), QStringLiteral("Indirizzo"),
                   QStringLiteral("CAP"), QStringLiteral("Localita"), QStringLiteral("Pr"), QStringLiteral("Stato"),
                   QStringLiteral("PartIva"), QStringLiteral("CodFisc"), QStringLiteral("Telefono"),
                   QStringLiteral("Listino"), QStringLiteral("Sconto"), QStringLiteral("Rischio"),
                   QStringLiteral("Categoria"), QStringLiteral("DataChiu"), QStringLiteral("Fido"),
                   QStringLiteral("NoteCF"), QStringLiteral("EMail"), QStringLiteral("EmailDdt"),
                   QStringLiteral("PercRicListClie")});
    // Writes an account that is neither customer nor supplier: the description fills both name
    // columns and the personal columns stay empty. The closing date is a typed null, so NULL is
    // stored and the account counts as open.
    auto contoGenerale = [&](const Conto &c, const QString &tipo, const QString &descr) {
        conti({c.gruppo, c.mastro, c.conto, tipo, descr, descr, QString(), QString(), QString(), QString(), QString(),
               QString(), QString(), QString(), QString(), QString(), QStringLiteral("N"), QString(),
               QVariant(QMetaType::fromType<QDate>()), 0.0, QString(), QString(), 0, 0.0});
    };
    // One sales account for each department, under 04/01, so that the account named in the
    // department's own row further down exists.
    for (const auto &r : Reparti)
        contoGenerale({QStringLiteral("04"), QStringLiteral("01"), QString::fromLatin1(r.conto)}, QStringLiteral("1"),
                      QString::fromUtf8(r.descrConto));
    contoGenerale(ContoVenditeVarie, QStringLiteral("1"), QStringLiteral("Vendite varie"));
    contoGenerale(ContoSospesi, QStringLiteral("1"), QStringLiteral("Crediti per vendulini sospesi"));
    for (const auto &c : clienti()) {
        const QString nome = QString::fromUtf8(c.ragSoc);
        // The type is "3" for customers, "2" for suppliers and "1" for the general accounts above.
        // The same "3" is used in the due dates and in the discount table to say that the account
        // is a customer.
        conti({c.conto.gruppo, c.conto.mastro, c.conto.conto, QStringLiteral("3"), nome, nome,
               QString::fromUtf8(c.indirizzo), QString::fromLatin1(c.cap), QString::fromUtf8(c.localita),
               QString::fromLatin1(c.pr), QStringLiteral("IT"), c.partIva, c.codFisc, QString::fromLatin1(c.telefono),
               QString::fromLatin1(c.listino), QString::fromLatin1(c.sconto), QStringLiteral("N"),
               QString::fromLatin1(c.categoria),
               c.chiuso ? QVariant(QDate(2026, 6, 30)) : QVariant(QMetaType::fromType<QDate>()), c.fido,
               QString::fromUtf8(c.note), QString::fromLatin1(c.email), 0, 0.0});
    }
    // The VAT numbers are given with ten digits and completed by CifraControlloPartIva when the
    // row is written. The last digit of each account is what Articolo::fornitore holds.
    const struct {
        Conto c;
        const char *nome;
        const char *piva;
    } fornitori[] = {
        {{"20", "01", "000001"}, "Casalinghi Lombardi S.p.A.", "0987654321"},
        {{"20", "01", "000002"}, "Tessitura Biellese S.r.l.", "0246813579"},
        {{"20", "01", "000003"}, "Moda Italia S.r.l.", "0135792468"},
    };
    for (const auto &f : fornitori) {
        const QString nome = QString::fromUtf8(f.nome);
        conti({f.c.gruppo, f.c.mastro, f.c.conto, QStringLiteral("2"), nome, nome, QString(), QString(), QString(),
               QString(), QStringLiteral("IT"), QString::fromLatin1(f.piva) + CifraControlloPartIva(QString::fromLatin1(f.piva)),
               QString(), QString(), QString(), QString(), QStringLiteral("N"), QString(),
               QVariant(QMetaType::fromType<QDate>()), 0.0, QString(), QString(), 0, 0.0});
    }

    Tabella reparti(db, QStringLiteral("Reparti"),
                    {QStringLiteral("Reparto"), QStringLiteral("Descrizione"), QStringLiteral("Iva"),
                     QStringLiteral("GruppoMerVen"), QStringLiteral("MastroMerVen"), QStringLiteral("ContoMerVen")});
    for (const auto &r : Reparti)
        reparti({r.numero, QString::fromUtf8(r.descrizione), QString::fromLatin1(r.iva), QStringLiteral("04"),
                 QStringLiteral("01"), QString::fromLatin1(r.conto)});

    Tabella um(db, QStringLiteral("UnitaMisura"), {QStringLiteral("UM"), QStringLiteral("Descrizione")});
    // Articolo::um and umAcq use these codes, so a new unit in catalogo() needs a row here.
    um({QStringLiteral("PZ"), QStringLiteral("Pezzi")});
    um({QStringLiteral("PA"), QStringLiteral("Paia")});
    um({QStringLiteral("CF"), QStringLiteral("Confezioni")});
    um({QStringLiteral("MT"), QStringLiteral("Metri")});
    um({QStringLiteral("KG"), QStringLiteral("Chilogrammi")});

    Tabella magazzini(db, QStringLiteral("Magazzini"), {QStringLiteral("Magazzino"), QStringLiteral("Descrizione")});
    // "01" holds stock for all stocked articles, and "02" only for part of the household goods.
    // The menu's Mag.MagPrincipale names the first.
    magazzini({QStringLiteral("01"), QStringLiteral("Negozio")});
    magazzini({QStringLiteral("02"), QStringLiteral("Deposito")});

    Tabella stati(db, QStringLiteral("Stati"), {QStringLiteral("Stato"), QStringLiteral("Descrizione"), QStringLiteral("Iso")});
    stati({QStringLiteral("IT"), QStringLiteral("Italia"), QStringLiteral("IT")});
    stati({QStringLiteral("SM"), QStringLiteral("San Marino"), QStringLiteral("SM")});
    stati({QStringLiteral("CH"), QStringLiteral("Svizzera"), QStringLiteral("CH")});
    stati({QStringLiteral("FR"), QStringLiteral("Francia"), QStringLiteral("FR")});
    stati({QStringLiteral("DE"), QStringLiteral("Germania"), QStringLiteral("DE")});

    // Levels: sizes, colours and shoe numbers; two characters each inside a barcode.
    Tabella gruppi(db, QStringLiteral("LivGruppi"),
                   {QStringLiteral("LivGruppo"), QStringLiteral("Descrizione"), QStringLiteral("LunCodBarre")});
    // The group names are the ones written into Articolo::liv1 and liv2, and the length of 2 is
    // that of the codes given to the levels below.
    gruppi({QStringLiteral("TAGLIE"), QStringLiteral("Taglia"), 2});
    gruppi({QStringLiteral("COLORI"), QStringLiteral("Colore"), 2});
    gruppi({QStringLiteral("NUMERI"), QStringLiteral("Numero"), 2});
    Tabella livelli(db, QStringLiteral("Livelli"),
                    {QStringLiteral("Livello"), QStringLiteral("Descrizione"), QStringLiteral("LivBarCode")});
    Tabella comp(db, QStringLiteral("LivComp"), {QStringLiteral("LivGruppo"), QStringLiteral("Livello")});
    // One loop serves sizes and colours because both have six entries; a seventh colour would need
    // a loop of its own.
    for (int k = 0; k < 6; ++k) {
        // Sizes get the codes 01 to 06, colours 11 to 16 and shoe numbers 36 to 45, so one code
        // never means two levels. Size M is 03 and blue is 13, so article part 1000001 in blue,
        // size M, is scanned as 10000010313.
        livelli({QString::fromLatin1(Taglie[k]), QString::fromLatin1(DescTaglie[k]), QStringLiteral("%1").arg(k + 1, 2, 10, QLatin1Char('0'))});
        comp({QStringLiteral("TAGLIE"), QString::fromLatin1(Taglie[k])});
        livelli({QString::fromLatin1(Colori[k]), QString::fromLatin1(DescColori[k]), QStringLiteral("%1").arg(k + 11)});
        comp({QStringLiteral("COLORI"), QString::fromLatin1(Colori[k])});
    }
    for (int n : NumeriScarpe) {
        // The shoe number is its own two-digit barcode code, which is why it appears as both first
        // and last value.
        livelli({QString::number(n), QStringLiteral("Numero %1").arg(n), QString::number(n)});
        comp({QStringLiteral("NUMERI"), QString::number(n)});
    }

    Tabella classi(db, QStringLiteral("ArtClasseAttr"),
                   {QStringLiteral("ArtClasse"), QStringLiteral("ArtClasseAttr"), QStringLiteral("Descrizione")});
    classi({1, QStringLiteral("PE"), QStringLiteral("Primavera/Estate")});
    classi({1, QStringLiteral("AI"), QStringLiteral("Autunno/Inverno")});
    classi({2, QStringLiteral("COT"), QStringLiteral("Cotone")});
    classi({2, QStringLiteral("LAN"), QStringLiteral("Lana")});

    Tabella listini(db, QStringLiteral("Listini"),
                    {QStringLiteral("Listino"), QStringLiteral("Descrizione"), QStringLiteral("Moneta"),
                     QStringLiteral("Ivato"), QStringLiteral("Sconto"), QStringLiteral("ScoSomSost")});
    // The fourth value says whether the prices include VAT. righeListino follows it: rows of list
    // "01" hold the full price and rows of list "02" a net one.
    listini({QStringLiteral("01"), QStringLiteral("Listino al pubblico (Iva compresa)"), QStringLiteral("Euro"),
             QStringLiteral("S"), QString(), QStringLiteral("0")});
    listini({QStringLiteral("02"), QStringLiteral("Listino alberghi e comunità (Iva esclusa)"), QStringLiteral("Euro"),
             QStringLiteral("N"), QStringLiteral("5"), QStringLiteral("M")});

    Tabella causali(db, QStringLiteral("MagCausali"),
                    {QStringLiteral("MagCausale"), QStringLiteral("Descrizione"), QStringLiteral("TipoMov"),
                     QStringLiteral("CarScar"), QStringLiteral("Segno"), QStringLiteral("Prov"), QStringLiteral("Dest"),
                     QStringLiteral("QualeProgrQta"), QStringLiteral("AggMedioCar"), QStringLiteral("AggMedioPon"),
                     QStringLiteral("AggCostoUlt"), QStringLiteral("ValorizzScarico"), QStringLiteral("RipartSpese"),
                     QStringLiteral("AcqVen"), QStringLiteral("QualeImporto")});
    // "VEN" is the movement that the menu's RegCassa.CausScaArti and the invoice document "FD"
    // refer to. The code has to be the same in all three places.
    causali({QStringLiteral("VEN"), QStringLiteral("Vendita al banco"), QStringLiteral("N"), QStringLiteral("S"),
             QStringLiteral("+"), QStringLiteral("M"), QStringLiteral("C"), 0, QStringLiteral("N"), QStringLiteral("N"),
             QStringLiteral("N"), QStringLiteral("U"), QStringLiteral("N"), QStringLiteral("V"), QStringLiteral("L")});
    causali({QStringLiteral("VENA"), QStringLiteral("Vendita anonima (senza cliente)"), QStringLiteral("N"),
             QStringLiteral("S"), QStringLiteral("+"), QStringLiteral("M"), QStringLiteral("N"), 0, QStringLiteral("N"),
             QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("U"), QStringLiteral("N"), QStringLiteral("V"),
             QStringLiteral("L")});
    causali({QStringLiteral("CAR"), QStringLiteral("Carico da fornitore"), QStringLiteral("N"), QStringLiteral("C"),
             QStringLiteral("+"), QStringLiteral("F"), QStringLiteral("M"), 0, QStringLiteral("S"), QStringLiteral("S"),
             QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("V"), QStringLiteral("A"), QStringLiteral("U")});
    causali({QStringLiteral("INV"), QStringLiteral("Giacenza iniziale"), QStringLiteral("V"), QStringLiteral("C"),
             QStringLiteral("+"), QStringLiteral("M"), QStringLiteral("M"), 0, QStringLiteral("S"), QStringLiteral("S"),
             QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N"), QString(), QStringLiteral("M")});
    causali({QStringLiteral("ORD"), QStringLiteral("Ordine cliente"), QStringLiteral("O"), QStringLiteral("N"),
             QStringLiteral("+"), QStringLiteral("M"), QStringLiteral("C"), 0, QStringLiteral("N"), QStringLiteral("N"),
             QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N"), QString(), QStringLiteral("L")});

    Tabella magazzinoDoc(db, QStringLiteral("FattDocumenti"),
                         {QStringLiteral("FattDocumento"), QStringLiteral("Descrizione"), QStringLiteral("MagCausale")});
    // The document type of the waiting invoice further down, which stores "FD" in its header.
    magazzinoDoc({QStringLiteral("FD"), QStringLiteral("Fattura dettaglianti"), QStringLiteral("VEN")});

    // Articles and everything hanging on them.
    const auto arts = catalogo();
    // The column order here is the order of the values in the article row below. Nothing checks
    // the two lists against each other, so a column added in one place needs its value at the same
    // position in the other.
    Tabella articoli(db, QStringLiteral("Articoli"),
                     {QStringLiteral("Articolo"), QStringLiteral("Descrizione"), QStringLiteral("DesLunga"),
                      QStringLiteral("BarCode"), QStringLiteral("Reparto"), QStringLiteral("IvaVendite"),
                      QStringLiteral("ArtUM"), QStringLiteral("ArtUMAcq"), QStringLiteral("FatConAcq"),
                      QStringLiteral("ArtUMVen"), QStringLiteral("FatConVen"), QStringLiteral("PezziPerConf"),
                      QStringLiteral("LivGruppo1"), QStringLiteral("LivGruppo2"), QStringLiteral("FlagLivLis"),
                      QStringLiteral("Sconto"), QStringLiteral("ArtGruppo"), QStringLiteral("ArtSottoGru"),
                      QStringLiteral("Segnalazione"), QStringLiteral("ScortaMinima"), QStringLiteral("ArtRAEE"),
                      QStringLiteral("Cauzione"), QStringLiteral("Inattivo"), QStringLiteral("ArtMag"),
                      QStringLiteral("GruppoForAb"), QStringLiteral("MastroForAb"), QStringLiteral("ContoForAb"),
                      QStringLiteral("Maggior"), QStringLiteral("ArtClasseAttr1"), QStringLiteral("ArtClasseAttr2")});
    // A price is found by article, list, two levels and period. Articles without levels, or with
    // one price for all of them, use "~ç~" in both level columns.
    Tabella artListini(db, QStringLiteral("ArtListini"),
                       {QStringLiteral("Articolo"), QStringLiteral("Listino"), QStringLiteral("Livello1"),
                        QStringLiteral("Livello2"), QStringLiteral("DataInizio"), QStringLiteral("DataFine"),
                        QStringLiteral("Prezzo"), QStringLiteral("PrezzoLire"), QStringLiteral("Sconto"),
                        QStringLiteral("ScoSomSost")});
    Tabella prog(db, QStringLiteral("ArticoliProg"),
                 {QStringLiteral("Anno"), QStringLiteral("Magazzino"), QStringLiteral("Articolo"),
                  QStringLiteral("Livello1"), QStringLiteral("Livello2"), QStringLiteral("QtaIniziale"),
                  QStringLiteral("QtaCarico"), QStringLiteral("QtaScarico"), QStringLiteral("DataUltCarico")});
    Tabella costi(db, QStringLiteral("ArticoliCosti"),
                  {QStringLiteral("Anno"), QStringLiteral("Articolo"), QStringLiteral("Livello1"),
                   QStringLiteral("Livello2"), QStringLiteral("MedioPonderale"), QStringLiteral("MedioPonderaleLire"),
                   QStringLiteral("CMPValido"), QStringLiteral("CostoUltimo"), QStringLiteral("CostoUltimoLire"),
                   QStringLiteral("DataCostoUltimo")});
    Tabella artFor(db, QStringLiteral("ArticoliFor"),
                   {QStringLiteral("Articolo"), QStringLiteral("Livello1"), QStringLiteral("Livello2"),
                    QStringLiteral("GruppoFor"), QStringLiteral("MastroFor"), QStringLiteral("ContoFor"),
                    QStringLiteral("DataUltAcq"), QStringLiteral("Moneta"), QStringLiteral("CostoUltimo"),
                    QStringLiteral("UltUM")});
    Tabella scorte(db, QStringLiteral("ArtScorte"),
                   {QStringLiteral("Articolo"), QStringLiteral("Magazzino"), QStringLiteral("Livello1"),
                    QStringLiteral("Livello2"), QStringLiteral("ScortaMinima")});

    // A generator of its own for the stock, so the quantities do not depend on how many prices
    // catalogo() has drawn. They do depend on the number and order of the articles, since the
    // sequence runs on from one to the next.
    Casuale rnd(1936u);
    for (const auto &a : arts) {
        const QString ivaArt = ivaDelReparto(a.reparto);
        const double alq = aliquota(ivaArt);
        // The supplier number becomes the end of the account: 3 gives 20/01/000003, the clothing
        // supplier.
        const Conto forn{QStringLiteral("20"), QStringLiteral("01"), QStringLiteral("00000%1").arg(a.fornitore)};
        // False for the waste fee, the bottle deposit and the gift cards. They get an article row
        // without a supplier and their prices, and nothing more.
        const bool gestito = a.artMag == QLatin1String("S");
        articoli({a.codice, a.descrizione, a.descrizione + QStringLiteral(". Articolo del negozio dimostrativo."),
                  a.barCode, a.reparto, ivaArt, a.um, a.umAcq, a.fatConAcq, a.um, 1.0, a.pezziPerConf, a.liv1, a.liv2,
                  a.flagLivLis, a.sconto, a.gruppo, a.sottoGruppo, a.segnalazione, a.scortaMinima, a.raee, a.cauzione,
                  a.inattivo, a.artMag, gestito ? forn.gruppo : QString(), gestito ? forn.mastro : QString(),
                  gestito ? forn.conto : QString(), 60.0, a.classe1, a.classe2});

        // The level pairs the article's prices and stock are kept by.
        std::vector<std::pair<QString, QString>> coppie;
        // Clothing gets all 36 combinations of six sizes and six colours, shoes ten numbers with
        // no second level. For other articles the list stays empty, and the code below takes that
        // to mean "no levels".
        if (a.liv1 == QLatin1String("TAGLIE")) {
            for (const char *t : Taglie)
                for (const char *c : Colori)
                    coppie.emplace_back(QString::fromLatin1(t), QString::fromLatin1(c));
        } else if (a.liv1 == QLatin1String("NUMERI")) {
            for (int n : NumeriScarpe)
                coppie.emplace_back(QString::number(n), NoLiv);
        }

        // Price-list periods: the 2025 price up to the end of 2025, today's price from 2026
        // with no end; the list without VAT has one open period.
        auto righeListino = [&](const QString &l1, const QString &l2, double prezzo) {
            // Last year's price is 7 percent lower and again made a shop price: 12.90 gives 11.997
            // and so 11.90.
            const double vecchio = prezzoNegozio(prezzo * 0.93);
            artListini({a.codice, QStringLiteral("01"), l1, l2, QDate(2025, 1, 1), QDate(2025, 12, 31), vecchio,
                        inLire(vecchio), QString(), QStringLiteral("L")});
            // The new period starts the day after the old one ends, so on a given date one price
            // of list "01" applies.
            artListini({a.codice, QStringLiteral("01"), l1, l2, inizioAnno, sempre, prezzo, inLire(prezzo), QString(),
                        QStringLiteral("L")});
            // The list without VAT takes the tax out and then 15 percent off: 12.90 / 1.22 * 0.85
            // is 8.9877, stored as 8.99. Dividing comes first because the catalogue price includes
            // VAT.
            const double netto = arrotonda(prezzo / (1 + alq / 100) * 0.85, 2);
            artListini({a.codice, QStringLiteral("02"), l1, l2, inizioAnno, sempre, netto, inLire(netto), QString(),
                        QStringLiteral("L")});
        };
        if (a.flagLivLis == QLatin1String("1") && !coppie.empty()) {
            QString ultimo;
            // Counts the first-level values already written, not the pairs, because skipped pairs
            // do not reach the increment.
            int k = 0;
            for (const auto &[l1, l2] : coppie) {
                // The pairs of one size stand next to each other, so comparing with the last size
                // written is enough to keep one row for it. With a different order of the pairs
                // the same size would get several price rows.
                if (l1 == ultimo)
                    continue;
                ultimo = l1;
                // The fifth value onwards costs 2 euros more. A 15.90 shirt priced by size stays
                // at 15.90 from XS to L and is 17.90 in XL and XXL; shoes priced by number rise
                // from number 40.
                righeListino(l1, NoLiv, a.prezzo + (k++ >= 4 ? 2 : 0));
            }
        } else if (a.flagLivLis == QLatin1String("2") && !coppie.empty()) {
            int k = 0;
            for (const auto &[l1, l2] : coppie)
                righeListino(l1, l2, a.prezzo + (k++ % 6 == 3 ? 3 : 0));
        } else {
            // One set of rows with "~ç~" in both columns covers all levels, so even an article
            // with 36 variants needs only three price rows.
            righeListino(NoLiv, NoLiv, a.prezzo);
        }

        // What follows is for stocked goods only: cost, supplier, quantities and minimum stock.
        // The prices are already written at this point, so fees and gift cards can still be sold.
        if (!gestito)
            continue;
        // The cost is half of the price without VAT: 12.90 / 1.22 * 0.5 is 5.2869, stored as 5.29.
        const double costo = arrotonda(a.prezzo / (1 + alq / 100) * 0.5, 2);
        // Average and last cost start out equal and hold for the article as a whole, whatever its
        // levels, which is why the level columns carry "~ç~".
        costi({2026, a.codice, NoLiv, NoLiv, costo, inLire(costo), QStringLiteral("S"), costo, inLire(costo),
               QDate(2026, 3, 15)});
        // Links the article to its usual supplier with the same cost and date as the cost row, in
        // the unit it is bought by.
        artFor({a.codice, NoLiv, NoLiv, forn.gruppo, forn.mastro, forn.conto, QDate(2026, 3, 15),
                QStringLiteral("Euro"), costo, a.umAcq});
        if (coppie.empty()) {
            // Opening stock, loads and unloads are drawn separately. Values in a braced list are
            // evaluated from left to right, so the draws fall in the same order with any compiler
            // and the demo stays the same everywhere.
            prog({2026, QStringLiteral("01"), a.codice, NoLiv, NoLiv, double(rnd.tra(5, 40)), double(rnd.tra(0, 20)),
                  double(rnd.tra(0, 15)), QDate(2026, 3, 15)});
            // About one household article in three also has stock in the second warehouse. The
            // draw happens only for department 3, because the first test ends the condition for
            // the others, so changing an article's department shifts the quantities that follow.
            if (a.reparto == 3 && rnd.tra(0, 2) == 0)
                prog({2026, QStringLiteral("02"), a.codice, NoLiv, NoLiv, double(rnd.tra(10, 60)), 0.0, 0.0,
                      QDate(2026, 1, 2)});
        } else {
            // One stock row for each pair: 36 for a garment and 10 for a pair of shoes. Zero is a
            // possible opening quantity, so some variants may start out empty.
            for (const auto &[l1, l2] : coppie)
                prog({2026, QStringLiteral("01"), a.codice, l1, l2, double(rnd.tra(0, 6)), double(rnd.tra(0, 4)),
                      double(rnd.tra(0, 4)), QDate(2026, 3, 15)});
        }
        // The warehouse minimum is one above the article's own: 3 for clothing and 2 for
        // appliances. It is kept for the article as a whole, not for its levels.
        if (a.scortaMinima > 0)
            scorte({a.codice, QStringLiteral("01"), NoLiv, NoLiv, a.scortaMinima + 1});
    }

    // A running promotion on part of the catalogue: some announced, some that keep the
    // customer's discount.
    Tabella promo(db, QStringLiteral("ArtLisPromozioni"),
                  {QStringLiteral("Articolo"), QStringLiteral("Listino"), QStringLiteral("Livello1"),
                   QStringLiteral("Livello2"), QStringLiteral("DataInizioProm"), QStringLiteral("DataFineProm"),
                   QStringLiteral("PrezzoProm"), QStringLiteral("PrezzoLireProm"), QStringLiteral("ScontoClie"),
                   QStringLiteral("MessProm"), QStringLiteral("Descrizione")});
    int n = 0;
    // Every 17th article from the first on, so the promotion touches several groups and, like the
    // inactive article, moves when the catalogue changes.
    for (size_t k = 0; k < arts.size(); k += 17) {
        const auto &a = arts[k];
        // Twenty percent off and then back to a shop price: 12.90 gives 10.32 and so 10.90.
        const double p = prezzoNegozio(a.prezzo * 0.8);
        // n counts the promotions so that the two marks vary independently: the customer's
        // discount is kept on every second one, the message shown on the first of every three. The
        // promotion covers all levels and runs alongside the ordinary price rows without changing
        // them.
        promo({a.codice, QStringLiteral("01"), NoLiv, NoLiv, QDate(2026, 11, 1), QDate(2030, 12, 31), p, inLire(p),
               n % 2 ? QStringLiteral("S") : QStringLiteral("N"), n % 3 == 0 ? QStringLiteral("S") : QStringLiteral("N"),
               QStringLiteral("Offerta speciale: %1 a %2 euro").arg(a.descrizione).arg(p, 0, 'f', 2)});
        ++n;
    }

    // Quantity discounts ("~ç~" and its cut forms stand for any).
    Tabella scoQua(db, QStringLiteral("ScoQua"),
                   {QStringLiteral("Articolo"), QStringLiteral("Gruppo"), QStringLiteral("Mastro"),
                    QStringLiteral("Conto"), QStringLiteral("Categoria"), QStringLiteral("ArtGruppo"),
                    QStringLiteral("ArtsottoGru"), QStringLiteral("DaQuantita"), QStringLiteral("Prezzo"),
                    QStringLiteral("PrezzoLire"), QStringLiteral("Sconto"), QStringLiteral("ScoTabSost"),
                    QStringLiteral("ScoCliSost"), QStringLiteral("PercRidProvv")});
    // The mark for "any" cut to two characters, for the group and ledger columns, whose codes have
    // two characters.
    const QString any2 = QStringLiteral("~ç");
    // Article codes depend on the position in the catalogue, so the two articles are found by
    // description instead. The emptiness test keeps the first match: the first of the four mugs,
    // and one dish detergent.
    QString tazza, detersivo;
    for (const auto &a : arts) {
        if (tazza.isEmpty() && a.descrizione.startsWith(QLatin1String("Tazza mug")))
            tazza = a.codice;
        if (detersivo.isEmpty() && a.descrizione.startsWith(QLatin1String("Detersivo piatti")))
            detersivo = a.codice;
    }
    // Two steps for the same mug: 10 percent from 6 pieces and 15 percent from 12. The quantity in
    // the row is where the step begins.
    scoQua({tazza, any2, any2, NoLiv, NoLiv, NoLiv, NoLiv, 6.0, 0.0, 0.0, QStringLiteral("10"), QStringLiteral("N"),
            QStringLiteral("N"), 0.0});
    scoQua({tazza, any2, any2, NoLiv, NoLiv, NoLiv, NoLiv, 12.0, 0.0, 0.0, QStringLiteral("15"), QStringLiteral("N"),
            QStringLiteral("S"), 0.0});
    // Here the step sets a price, 1.50 euros from 4 pieces, and the discount is left empty. The
    // other rows do the opposite, with a discount and a price of zero.
    scoQua({detersivo, any2, any2, NoLiv, NoLiv, NoLiv, NoLiv, 4.0, 1.5, inLire(1.5), QString(), QStringLiteral("N"),
            QStringLiteral("N"), 0.0});
    // No article but a group: 10 or more pieces of household goods, for whichever customer.
    scoQua({NoLiv, any2, any2, NoLiv, NoLiv, QStringLiteral("CAS"), NoLiv, 10.0, 0.0, 0.0, QStringLiteral("5"),
            QStringLiteral("N"), QStringLiteral("N"), 0.0});
    // For one customer only, the hotel, on 20 or more pieces of household linen, with a chained
    // discount.
    scoQua({NoLiv, QStringLiteral("12"), QStringLiteral("01"), QStringLiteral("000004"), NoLiv, QStringLiteral("TES"),
            NoLiv, 20.0, 0.0, 0.0, QStringLiteral("10+5"), QStringLiteral("S"), QStringLiteral("S"), 0.0});

    // The discount table.
    Tabella sconti(db, QStringLiteral("Sconti"),
                   {QStringLiteral("Articolo"), QStringLiteral("Tipo"), QStringLiteral("Gruppo"),
                    QStringLiteral("Mastro"), QStringLiteral("Conto"), QStringLiteral("Categoria"),
                    QStringLiteral("ArtGruppo"), QStringLiteral("ArtsottoGru"), QStringLiteral("Prezzo"),
                    QStringLiteral("PrezzoLire"), QStringLiteral("Sconto"), QStringLiteral("SommaSost"),
                    QStringLiteral("PercRidProvv")});
    // The mark cut to one character, for the account type column.
    const QString any1 = QStringLiteral("~");
    // Chosen by customer category and article group, with the account left open. The category
    // codes are the ones given to the customers in clienti().
    sconti({NoLiv, any1, any2, any2, NoLiv, QStringLiteral("HOR"), QStringLiteral("TES"), NoLiv, 0.0, 0.0,
            QStringLiteral("12"), QStringLiteral("S"), 0.0});
    // Names one customer by type and full account and leaves the category open, the reverse of the
    // rows around it.
    sconti({NoLiv, QStringLiteral("3"), QStringLiteral("12"), QStringLiteral("01"), QStringLiteral("000002"), NoLiv,
            QStringLiteral("ABB"), NoLiv, 0.0, 0.0, QStringLiteral("5"), QStringLiteral("A"), 0.0});
    sconti({NoLiv, any1, any2, any2, NoLiv, QStringLiteral("ENT"), QStringLiteral("LIB"), NoLiv, 0.0, 0.0,
            QStringLiteral("15"), QStringLiteral("C"), 0.0});

    // Due dates of a customer: two unpaid and overdue, one paid.
    Tabella scad(db, QStringLiteral("Scadenze"),
                 {QStringLiteral("Tipo"), QStringLiteral("GruppoScad"), QStringLiteral("MastroScad"),
                  QStringLiteral("ContoScad"), QStringLiteral("DataScad"), QStringLiteral("NumRata"),
                  QStringLiteral("EntrataUscita"), QStringLiteral("ImportoScadLire"), QStringLiteral("ImportoScadEuro"),
                  QStringLiteral("NumRegPag"), QStringLiteral("DataRegPag")});
    // Typed nulls for the unpaid rows: the payment's number and date are stored as NULL, and that
    // is what tells them from the paid one.
    const QVariant nessunaData(QMetaType::fromType<QDate>());
    const QVariant nessunNumero(QMetaType::fromType<int>());
    // The paid one: registration 15, two days after it was due.
    scad({QStringLiteral("3"), QStringLiteral("12"), QStringLiteral("01"), QStringLiteral("000002"), QDate(2026, 9, 30),
          1, QStringLiteral("E"), inLire(120), 120.0, 15, QDate(2026, 10, 2)});
    scad({QStringLiteral("3"), QStringLiteral("12"), QStringLiteral("01"), QStringLiteral("000002"), QDate(2026, 10, 31),
          1, QStringLiteral("E"), inLire(150), 150.0, nessunNumero, nessunaData});
    scad({QStringLiteral("3"), QStringLiteral("12"), QStringLiteral("01"), QStringLiteral("000002"), QDate(2026, 11, 30),
          1, QStringLiteral("E"), inLire(80.5), 80.5, nessunNumero, nessunaData});
    // Belongs to another customer, the hotel, and falls due later than the rest.
    scad({QStringLiteral("3"), QStringLiteral("12"), QStringLiteral("01"), QStringLiteral("000004"), QDate(2027, 1, 31),
          1, QStringLiteral("E"), inLire(900), 900.0, nessunNumero, nessunaData});

    // The table name starts with a digit, so SQL needs it in double quotes. They are part of the
    // name passed in, because Tabella pastes it into the statement unchanged.
    Tabella fileOrdi(db, QStringLiteral("\"0Zum_FileDaOrdi\""),
                     {QStringLiteral("GruppoFor"), QStringLiteral("MastroFor"), QStringLiteral("ContoFor"),
                      QStringLiteral("File")});
    fileOrdi({QStringLiteral("20"), QStringLiteral("01"), QStringLiteral("000001"), QStringLiteral("Lombardi.txt")});
    fileOrdi({QStringLiteral("20"), QStringLiteral("01"), QStringLiteral("000002"), QStringLiteral("Biellese.txt")});

    // A retailer invoice waiting for its receipt.
    Tabella fatTest(db, QStringLiteral("FatTest"),
                    {QStringLiteral("Anno"), QStringLiteral("NumRif"), QStringLiteral("FattDocumento"),
                     QStringLiteral("DataDoc"), QStringLiteral("GruppoCli"), QStringLiteral("MastroCli"),
                     QStringLiteral("ContoCli"), QStringLiteral("Listino"), QStringLiteral("Moneta"),
                     QStringLiteral("ScontoCli"), QStringLiteral("MagazzProv"), QStringLiteral("Acconto"),
                     QStringLiteral("Abbuono")});
    // Year 2026 and number 1 tie this header to its lines and their levels. The price list and the
    // discount repeat those of customer 000004 in clienti().
    fatTest({2026, 1, QStringLiteral("FD"), QDate(2026, 12, 1), QStringLiteral("12"), QStringLiteral("01"),
             QStringLiteral("000004"), QStringLiteral("02"), QStringLiteral("Euro"), QStringLiteral("10+5"),
             QStringLiteral("01"), 50.0, 0.5});
    Tabella fatDett(db, QStringLiteral("FatDett"),
                    {QStringLiteral("Anno"), QStringLiteral("NumRif"), QStringLiteral("RigLiv"), QStringLiteral("RigDet"),
                     QStringLiteral("TipoRiga"), QStringLiteral("Articolo"), QStringLiteral("Descrizione"),
                     QStringLiteral("Qta"), QStringLiteral("ValUnitario"), QStringLiteral("ValTotale"),
                     QStringLiteral("ValLire"), QStringLiteral("ValEuro"), QStringLiteral("Iva"), QStringLiteral("UM"),
                     QStringLiteral("FatCon"), QStringLiteral("GruppoVen"), QStringLiteral("MastroVen"),
                     QStringLiteral("ContoVen")});
    // The result of the search is used without a test, so the catalogue must keep at least one
    // "TES" article.
    const Articolo &telo = *std::find_if(arts.begin(), arts.end(), [](const Articolo &a) { return a.codice.startsWith(QLatin1String("TES")); });
    // The first article of the catalogue, a garment with sizes and colours. The level rows below
    // only make sense while the clothing block comes first.
    const Articolo &maglia = arts.front();
    // Amounts are stored already worked out: 10 at 8.50 is 85. The sales account is the one of the
    // article's department, 4.
    fatDett({2026, 1, 1, 1, QStringLiteral("A"), telo.codice, telo.descrizione, 10.0, 8.5, 85.0, inLire(85), 85.0,
             QStringLiteral("22"), QStringLiteral("PZ"), 1.0, QStringLiteral("04"), QStringLiteral("01"),
             QStringLiteral("000004")});
    // The second line has levels. Its 3 pieces at 9.00, 27 in all, are split up in FatLiv under
    // the same RigLiv of 2.
    fatDett({2026, 1, 2, 2, QStringLiteral("A"), maglia.codice, maglia.descrizione, 3.0, 9.0, 27.0, inLire(27), 27.0,
             QStringLiteral("22"), QStringLiteral("PZ"), 1.0, QStringLiteral("04"), QStringLiteral("01"),
             QStringLiteral("000001")});
    Tabella fatLiv(db, QStringLiteral("FatLiv"),
                   {QStringLiteral("Anno"), QStringLiteral("NumRif"), QStringLiteral("RigLiv"), QStringLiteral("Livello1"),
                    QStringLiteral("Livello2"), QStringLiteral("Qta"), QStringLiteral("ValUnitario"),
                    QStringLiteral("ValTotale"), QStringLiteral("UM"), QStringLiteral("FatCon"),
                    QStringLiteral("ValLire"), QStringLiteral("ValEuro")});
    // The split must add up to its invoice line: 2 pieces for 18 here and 1 piece for 9 in the
    // next row make the 3 pieces and 27 euros above.
    fatLiv({2026, 1, 2, QStringLiteral("M"), QStringLiteral("BIA"), 2.0, 9.0, 18.0, QStringLiteral("PZ"), 1.0,
            inLire(18), 18.0});
    fatLiv({2026, 1, 2, QStringLiteral("L"), QStringLiteral("BLU"), 1.0, 9.0, 9.0, QStringLiteral("PZ"), 1.0,
            inLire(9), 9.0});
}

// The receipt's templates: A4 with and without the logo, the dot-matrix page and a narrow one.
// A line adds up on paper: its amount is its quantity times its discounted unit price, which
// the A4 page prints beside the price and its discount, and the dot-matrix page as its price.
// Every text and field of the A4 ones has a box of its own, wider than its text: a text is
// measured at one resolution and drawn at the preview's, where it may come out a little wider.
const char *const ModelloA4 = R"(# Vendulino su foglio A4
stile Titolo = FFPers-§-02
stile CorpoLab = "DejaVu Sans" 8
stile CorpoCampo = "DejaVu Sans" 9
stile Totale = "DejaVu Sans" 11 grassetto

[testata 0 1]
testo x=0 y=0 l=60 stile=Titolo : Vendulino
campo x=140 y=0 l=45 al=d : = "Pag. " & Formato(NumPag, "000")
campo x=140 y=6 l=45 al=d : = "del " & T_DataDoc
campo x=0 y=12 l=100 : T_CliRagSoc
campo x=0 y=16 l=100 : = Se(T_Indir = "", "", T_Indir & " - " & T_CAP & " " & T_Localita)
testo x=0 y=24 l=30 : Codice
testo x=32 y=24 l=52 : Descrizione
testo x=85 y=24 l=22 al=d : Q.tà
testo x=108 y=24 l=19 al=d : Prezzo
testo x=128 y=24 l=15 al=d : Sconto
testo x=144 y=24 l=19 al=d : Pr. netto
testo x=164 y=24 l=21 al=d : Importo
linea x=0 y=29 l=185 h=0

[corpo 20]
campo x=0 l=30 : C_RigCodArt
campo x=32 l=52 acapo : C_RigDesArt
campo x=85 l=22 al=d fmt=FQua : C_RigQta
campo x=108 l=19 al=d fmt=FMon : C_RigPrz
campo x=128 l=15 al=d : = Se(C_RigSco = "", "", C_RigSco & "%")
campo x=144 l=19 al=d : = Se(C_RigSco = "", "", Formato(C_RigPrzScont, FMonG))
campo x=164 l=21 al=d fmt=FMon : C_PrzTot

[corpo 21 22 23 27]
campo x=32 l=131 acapo : C_RigDesArt

[corpo 39]
campo x=32 l=90 : C_RigDesArt
campo x=164 l=21 al=d fmt=FMon : C_PrzTot

[piede 11]
linea x=0 y=0 l=185 h=0
testo x=140 y=2 l=45 al=d : segue ...

[piede 10]
linea x=0 y=0 l=185 h=0
testo x=0 y=2 l=28 : IVA
testo x=30 y=2 l=25 al=d : Imponibile
testo x=60 y=2 l=20 al=d : Imposta
campo x=0 y=6 l=28 : T_Iva01AliqODesc
campo x=30 y=6 l=25 al=d fmt=FMon : T_Iva01Impon
campo x=60 y=6 l=20 al=d fmt=FMon : T_Iva01Impos
campo x=0 y=10 l=28 : T_Iva02AliqODesc
campo x=30 y=10 l=25 al=d fmt=FMon : T_Iva02Impon
campo x=60 y=10 l=20 al=d fmt=FMon : T_Iva02Impos
campo x=0 y=14 l=28 : T_Iva03AliqODesc
campo x=30 y=14 l=25 al=d fmt=FMon : T_Iva03Impon
campo x=60 y=14 l=20 al=d fmt=FMon : T_Iva03Impos
campo x=0 y=18 l=28 : T_Iva04AliqODesc
campo x=30 y=18 l=25 al=d fmt=FMon : T_Iva04Impon
campo x=60 y=18 l=20 al=d fmt=FMon : T_Iva04Impos
testo x=100 y=2 l=40 : Totale imponibile
campo x=140 y=2 l=45 al=d fmt=FMon : T_TotImponibile
testo x=100 y=6 l=40 : Totale IVA
campo x=140 y=6 l=45 al=d fmt=FMon : T_TotIva
testo x=100 y=10 l=40 : Totale esente
campo x=140 y=10 l=45 al=d fmt=FMon : T_TotEsente
testo x=100 y=14 l=40 : Totale vendulino
campo x=140 y=14 l=45 al=d fmt=FMon : T_TotFattura
campo x=100 y=18 l=60 : = Se(T_PariEuroLireDes = "", "", "Totale vendulino " & T_PariEuroLireDes)
campo x=140 y=18 l=45 al=d : T_PariEuroLire
campo x=100 y=22 l=60 : = Se(T_Omaggio + T_Abbuono + T_Acconto = 0, "", "Omaggi, abbuoni, acconti")
campo x=140 y=22 l=45 al=d : = Se(T_Omaggio + T_Abbuono + T_Acconto = 0, "", "-" & Formato(T_Omaggio + T_Abbuono + T_Acconto, FMon))
testo x=100 y=27 l=40 stile=Totale : Totale da pagare
campo x=130 y=27 l=55 al=d fmt=FMon stile=Totale : T_TotPagare
)";

// The picture is named without a folder. CreaCartella draws logo.png in "immagini", the folder
// that TestoIni sets as DirImmagini. The box of 40 by 20 has the same proportions as the 400 by
// 200 pixel image. One footer serves both section numbers, so its label is printed only when
// NumDoc is above zero.
const char *const ModelloLogo = R"(# Vendulino con logo
stile CorpoCampo = "DejaVu Sans" 9
stile Totale = "DejaVu Sans" 11 grassetto

[testata 0 1]
immagine x=0 y=0 l=40 h=20 : logo.png
campo x=140 y=0 l=45 al=d : = "Pag. " & Formato(NumPag, "000")
campo x=140 y=6 l=45 al=d : = "del " & T_DataDoc
campo x=60 y=8 l=75 acapo : T_CliRagSoc
linea x=0 y=24 l=185 h=0

[corpo 20]
campo x=0 l=30 : C_RigCodArt
campo x=32 l=100 acapo : C_RigDesArt
campo x=140 l=15 al=d fmt=FQua : C_RigQta
campo x=160 l=25 al=d fmt=FMon : C_PrzTot

[corpo 21 22 23 27]
campo x=32 l=120 acapo : C_RigDesArt

[corpo 39]
campo x=32 l=100 : C_RigDesArt
campo x=160 l=25 al=d fmt=FMon : C_PrzTot

[piede 10 11]
linea x=0 y=0 l=185 h=0.4
campo x=100 y=2 l=40 stile=Totale : = Se(NumDoc > 0, "Totale da pagare", "")
campo x=130 y=2 l=55 al=d fmt=FMon stile=Totale : T_TotPagare
)";

// Positions and widths count characters here, not the measures of the A4 page, and each field must
// end by column 80: the amount starts at 70 and is 10 wide. Price and amount touch at column 70.
// The text is a raw literal that ends at the first closing parenthesis followed by a double quote,
// so a formula must not contain that pair.
const char *const ModelloAghi = R"(# Vendulino su stampante ad aghi: 80 colonne
[testata 0 1]
testo x=0 y=0 : VENDULINO
campo x=60 y=0 l=20 al=d : = "Pag. " & Formato(NumPag, "000")
campo x=0 y=1 l=50 : T_CliRagSoc
campo x=60 y=1 l=20 al=d : T_DataDoc
testo x=0 y=2 : --------------------------------------------------------------------------------

[corpo 20]
campo x=0 l=14 : C_RigCodArt
campo x=15 l=36 acapo : C_RigDesArt
campo x=52 l=8 al=d fmt=FQua : C_RigQta
campo x=61 l=9 al=d fmt=FMonG : C_RigPrzScont
campo x=70 l=10 al=d fmt=FMon : C_PrzTot

[corpo 21 22 23 27]
campo x=15 l=50 acapo : C_RigDesArt

[corpo 39]
campo x=15 l=36 : C_RigDesArt
campo x=70 l=10 al=d fmt=FMon : C_PrzTot

[piede 11]
testo x=60 y=0 l=20 al=d : segue ...

[piede 10]
linea x=0 y=0 l=80 h=0
campo x=0 y=1 l=10 : T_Iva01AliqODesc
campo x=11 y=1 l=12 al=d fmt=FMon : T_Iva01Impon
campo x=24 y=1 l=10 al=d fmt=FMon : T_Iva01Impos
campo x=0 y=2 l=10 : T_Iva02AliqODesc
campo x=11 y=2 l=12 al=d fmt=FMon : T_Iva02Impon
campo x=24 y=2 l=10 al=d fmt=FMon : T_Iva02Impos
campo x=0 y=3 l=10 : T_Iva03AliqODesc
campo x=11 y=3 l=12 al=d fmt=FMon : T_Iva03Impon
campo x=24 y=3 l=10 al=d fmt=FMon : T_Iva03Impos
campo x=0 y=4 l=10 : T_Iva04AliqODesc
campo x=11 y=4 l=12 al=d fmt=FMon : T_Iva04Impon
campo x=24 y=4 l=10 al=d fmt=FMon : T_Iva04Impos
testo x=40 y=1 : Imponibile
campo x=60 y=1 l=20 al=d fmt=FMon : T_TotImponibile
testo x=40 y=2 : IVA
campo x=60 y=2 l=20 al=d fmt=FMon : T_TotIva
testo x=40 y=3 : Esente
campo x=60 y=3 l=20 al=d fmt=FMon : T_TotEsente
testo x=40 y=4 : Totale vendulino
campo x=60 y=4 l=20 al=d fmt=FMon : T_TotFattura
campo x=40 y=5 l=20 : T_PariEuroLireDes
campo x=60 y=5 l=20 al=d : T_PariEuroLire
campo x=40 y=6 l=20 : = Se(T_Omaggio + T_Abbuono + T_Acconto = 0, "", "Omaggi/abbuoni/acc.")
campo x=60 y=6 l=20 al=d : = Se(T_Omaggio + T_Abbuono + T_Acconto = 0, "", "-" & Formato(T_Omaggio + T_Abbuono + T_Acconto, FMon))
testo x=40 y=7 : TOTALE DA PAGARE
campo x=60 y=7 l=20 al=d fmt=FMon : T_TotPagare
)";

// The same rule for 40 columns: the description takes 28 and the amount 11 after a free column,
// which makes exactly 40. There is no separate layout for a page that continues, since both
// footers share one section.
const char *const ModelloRidotto = R"(# Vendulino ridotto: 40 colonne
[testata 0 1]
testo x=0 y=0 : VENDULINO
campo x=20 y=0 l=20 al=d : T_DataDoc

[corpo 20]
campo x=0 l=28 acapo : C_RigDesArt
campo x=29 l=11 al=d fmt=FMon : C_PrzTot

[corpo 21 22 23 27]
campo x=2 l=38 acapo : C_RigDesArt

[corpo 39]
campo x=0 l=28 : C_RigDesArt
campo x=29 l=11 al=d fmt=FMon : C_PrzTot

[piede 10 11]
campo x=0 y=0 l=40 al=d : = "TOTALE " & Formato(T_TotPagare, FMon)
)";

} // namespace

// The template texts with the keys they are stored under. Type "L" goes with the models listed in
// StaLasTes and "M" with those in StaModTes, so a model added here also needs its row in
// caricaComune. The texts are decoded as UTF-8 because they hold accented letters.
QList<TestoModello> TestiModelli()
{
    const QString &p = ChiaveStampaVendulino;
    return {{p, QStringLiteral("L"), ModelloVendulino, QString::fromUtf8(ModelloA4)},
            {p, QStringLiteral("L"), QStringLiteral("VEND02"), QString::fromUtf8(ModelloLogo)},
            {p, QStringLiteral("M"), QStringLiteral("VEND01T"), QString::fromUtf8(ModelloAghi)},
            {p, QStringLiteral("M"), QStringLiteral("VEND02T"), QString::fromUtf8(ModelloRidotto)}};
}

namespace {

// Kept apart from caricaComune with the signature that inTransazione takes, so that aggiornaSchema
// can load the templates alone into an older database.
void caricaTestiModelli(QSqlDatabase &db)
{
    Tabella testi(db, QStringLiteral("StaModTesti"),
                  {QStringLiteral("Programma"), QStringLiteral("Tipo"), QStringLiteral("Modello"), QStringLiteral("Testo")});
    for (const TestoModello &t : TestiModelli())
        testi({t.programma, t.tipo, t.modello, t.testo});
}

// Fills the common database: print models, fonts, templates, the menu entry and the e-mail texts.
// Like caricaDitta it expects the schema in place and a transaction already open.
void caricaComune(QSqlDatabase &db)
{
    // The two tables have the same columns, so one loop fills both and only the values differ.
    for (const char *t : {"StaLasTes", "StaModTes"}) {
        Tabella modelli(db, QString::fromLatin1(t),
                        {QStringLiteral("Programma"), QStringLiteral("Modello"), QStringLiteral("Descrizione")});
        // Compares the text and not the pointers, as comparing two plain character pointers would.
        const bool laser = QByteArray(t) == "StaLasTes";
        modelli({ChiaveStampaVendulino, laser ? ModelloVendulino : QStringLiteral("VEND01T"),
                 laser ? DesModelloVendulino : QStringLiteral("Vendulino su stampante ad aghi")});
        modelli({ChiaveStampaVendulino, laser ? QStringLiteral("VEND02") : QStringLiteral("VEND02T"),
                 laser ? QStringLiteral("Vendulino con logo") : QStringLiteral("Vendulino ridotto")});
    }
    Tabella font(db, QStringLiteral("StaLasFontPers"),
                 {QStringLiteral("Progressivo"), QStringLiteral("Nome"), QStringLiteral("Size"), QStringLiteral("Bold"),
                  QStringLiteral("Italic"), QStringLiteral("Strike"), QStringLiteral("Underline")});
    font({1, QStringLiteral("DejaVu Sans"), 10.0, QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N")});
    font({2, QStringLiteral("DejaVu Sans"), 14.0, QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N")});
    font({3, QStringLiteral("DejaVu Sans Mono"), 9.0, QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N")});
    // A direct call, not through inTransazione, because the transaction of this load is already
    // open and the templates have to succeed or fail with it.
    caricaTestiModelli(db);

    Tabella menu(db, QStringLiteral("MenuDett"),
                 {QStringLiteral("Chiave"), QStringLiteral("ChiaveSec"), QStringLiteral("Caption"), QStringLiteral("DescPrg")});
    // The two keys are the ones TestoMenu joins in ChiavePrg, "Vendulini Vendul".
    menu({QStringLiteral("Vendulini"), QStringLiteral("Vendul"), QStringLiteral("Emissione Vendulini"),
          QStringLiteral("Vendulini - vendita al banco")});

    Tabella testi(db, QStringLiteral("Appoggio"),
                  {QStringLiteral("Codice"), QStringLiteral("Descr1"), QStringLiteral("Memo1"), QStringLiteral("Descr2"),
                   QStringLiteral("Memo2")});
    // The names between § marks are placeholders and are stored as they stand. The text is shared
    // by two rows, so a change reaches both.
    const QString corpo = QStringLiteral("Gentile §Cliente§,\nin allegato il vendulino del §DataDoc§.\n\nCordiali saluti\n");
    testi({QStringLiteral("VenduliniEmail"), QStringLiteral("Vendulino del §DataDoc§"), corpo,
           QStringLiteral("Il suo acquisto del §DataDoc§"), QStringLiteral("Grazie per il suo acquisto.\n")});
    // The second subject and text stay empty here, while the row before fills both pairs.
    testi({QStringLiteral("VendulEmail"), QStringLiteral("Vendulino del §DataDoc§"), corpo, QString(), QString()});
    testi({QStringLiteral("PdfEmail"), QStringLiteral("§Titolo§ del §Data§"),
           QStringLiteral("In allegato la stampa §Titolo§.\n"), QString(), QString()});
}

// Runs a load function so that its rows are stored all together or not at all. The load functions
// fit the function pointer and report a failure by throwing; they must not commit or open a
// transaction themselves.
void inTransazione(QSqlDatabase &db, void (*carica)(QSqlDatabase &))
{
    // Outside the try block on purpose: if the transaction does not start, there is nothing to
    // roll back.
    if (!db.transaction())
        throw ErroreRT(0, db.lastError().text(), QStringLiteral("DatiDemo"));
    try {
        carica(db);
        // Thrown inside the try block, so a failed commit is rolled back like a failed insert. The
        // error text is read before the rollback can replace it.
        if (!db.commit())
            throw ErroreRT(0, db.lastError().text(), QStringLiteral("DatiDemo"));
    } catch (...) {
        db.rollback();
        // The original exception goes on to the caller, which still has a file or a connection to
        // clean up.
        throw;
    }
}

// Writes a text as UTF-8. QSaveFile writes to a temporary file and puts it in place only on
// commit, so a failure at one of the three steps leaves no half-written file behind. That matters
// because CreaCartella takes an existing file for a finished one.
void scriviFile(const QString &percorso, const QString &testo)
{
    QSaveFile f(percorso);
    if (!f.open(QIODevice::WriteOnly) || f.write(testo.toUtf8()) < 0 || !f.commit())
        throw ErroreRT(0, QStringLiteral("Impossibile scrivere ") + percorso, QStringLiteral("DatiDemo"));
}

// Creates one SQLite database file with the schema and the demo data; a half-made file is
// removed again.
void creaDatabase(const QString &percorso, Schema::Archivio archivio, void (*carica)(QSqlDatabase &))
{
    // A random connection name keeps clear of connections that the program already has open.
    const QString conn = QStringLiteral("datidemo_") + QUuid::createUuid().toString(QUuid::Id128);
    // The database is built under another name in the same folder and renamed at the end. A file
    // with the final name is therefore always complete, which CreaCartella relies on when it only
    // checks whether the file exists.
    const QString temp = percorso + QStringLiteral(".nuovo");
    // A run that was cut short may have left its file here. SQLite would open it and add to it, so
    // it goes first.
    QFile::remove(temp);
    try {
        {
            // The block ends the life of the database handle before removeDatabase. Qt requires
            // that no handle to the connection is left when it is removed.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
            db.setDatabaseName(temp);
            if (!db.open())
                throw ErroreRT(0, db.lastError().text(), QStringLiteral("DatiDemo"));
            // Tables first, rows second: the load prepares its inserts at once and would fail on a
            // missing table.
            Schema::Applica(db, archivio);
            inTransazione(db, carica);
            db.close();
        }
        QSqlDatabase::removeDatabase(conn);
        // QFile::rename does not overwrite. If the final file has appeared in the meantime the
        // call fails, the temporary file is deleted below and the existing one stays as it is.
        if (!QFile::rename(temp, percorso))
            throw ErroreRT(0, QStringLiteral("Impossibile creare ") + percorso, QStringLiteral("DatiDemo"));
    } catch (...) {
        // The connection may already be gone, for instance when only the renaming failed, so it is
        // removed only if it is still registered.
        if (QSqlDatabase::contains(conn))
            QSqlDatabase::removeDatabase(conn);
        QFile::remove(temp);
        throw;
    }
}

// Brings an existing database file to the latest schema (its data untouched); answers whether
// anything was applied.
bool aggiornaSchema(const QString &percorso, Schema::Archivio archivio)
{
    // Works on the real file and not on a copy, as the shop's own data must stay in it. The
    // connection is handled as in creaDatabase: own name, inner block, removal afterwards.
    const QString conn = QStringLiteral("datidemo_") + QUuid::createUuid().toString(QUuid::Id128);
    bool aggiornato = false;
    try {
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
            db.setDatabaseName(percorso);
            if (!db.open())
                throw ErroreRT(0, db.lastError().text(), QStringLiteral("DatiDemo"));
            // Compares the version of the file with the latest one of this archive. A file that is
            // up to date is only opened and read.
            aggiornato = Schema::Versione(db, archivio) < Schema::Versione(archivio);
            if (aggiornato)
                Schema::Applica(db, archivio);
            // A demo made before the templates' table gets the demo's templates with it.
            if (aggiornato && archivio == Schema::Archivio::Comune) {
                QSqlQuery q(db);
                // Loads the templates only if their table is empty and StaLasTes has rows. The
                // first test keeps templates that are already there, and the second leaves alone a
                // common database whose print models were not loaded. The order of the calls
                // matters, because q holds one result at a time.
                if (q.exec(QStringLiteral("SELECT 1 FROM StaModTesti LIMIT 1")) && !q.next() &&
                    q.exec(QStringLiteral("SELECT 1 FROM StaLasTes LIMIT 1")) && q.next())
                    inTransazione(db, caricaTestiModelli);
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(conn);
    } catch (...) {
        // Leaves no connection registered after a failure; the handle itself was already released
        // when the exception left the inner block.
        QSqlDatabase::removeDatabase(conn);
        throw;
    }
    return aggiornato;
}

} // namespace

// Only the first twelve characters are used, so a full 13-digit code can be passed as well to work
// out the digit that belongs at its end.
QChar CifraControlloEan13(const QString &dodiciCifre)
{
    return QChar('0' + CifraControllo::Modulo10(QStringView(dodiciCifre).left(12)));
}

// Appends to what it is given without cutting or checking it. The argument must have exactly
// twelve digits for the result to have thirteen.
QString Ean13(const QString &dodiciCifre)
{
    return dodiciCifre + CifraControlloEan13(dodiciCifre);
}

// Works out the last character of an Italian tax code from the first fifteen. At least fifteen
// characters are needed, digits or letters from A to Z, since the value of a character is used as
// an index into the table.
QChar CarattereControlloCodFisc(const QString &quindici)
{
    // Values of the characters in odd positions (1st, 3rd …), digits and letters alike.
    static const int dispari[] = {1, 0, 5, 7, 9, 13, 15, 17, 19, 21, 2, 4, 18, 20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23};
    int somma = 0;
    for (int i = 0; i < 15; ++i) {
        const QChar c = quindici.at(i).toUpper();
        // A digit counts as itself and a letter as its place in the alphabet from zero, so "5" and
        // "F" both give 5 and share one table entry.
        const int v = c.isDigit() ? c.digitValue() : c.unicode() - 'A';
        // i starts at zero, so an even i is an odd position in the code and takes its value from
        // the table; the other positions add the plain value.
        somma += (i % 2 == 0) ? dispari[v] : v;
    }
    // The remainder by 26 picks the letter. In the first tax code of clienti() the odd positions
    // add up to 66 and the others to 35; 101 leaves 23, which is "X".
    return QChar('A' + somma % 26);
}

// Works out the eleventh digit of an Italian VAT number. The ten characters before it must all be
// digits. For 0123456789 the plain digits add up to 20 and the doubled ones to 23; 43 needs 7 more
// to reach a multiple of ten, so the answer is 7.
QChar CifraControlloPartIva(const QString &dieciCifre)
{
    int somma = 0;
    for (int i = 0; i < 10; ++i) {
        int d = dieciCifre.at(i).digitValue();
        // The second, fourth and further even places are doubled. A result above 9 is reduced by
        // 9, which equals adding its two digits: 7 becomes 14 and then 5.
        if (i % 2) {
            d *= 2;
            if (d > 9)
                d -= 9;
        }
        somma += d;
    }
    // The outer remainder handles a sum that is already a multiple of ten: 40 gives 10 - 0 = 10
    // and so the digit 0.
    return QChar('0' + (10 - somma % 10) % 10);
}

// Loads into a database that is already open and has its schema. It does not look for earlier
// rows; PresentiDitta answers that question before the call.
void CaricaDitta(QSqlDatabase &db)
{
    inTransazione(db, caricaDitta);
}

// The same for the common database, with PresentiComune as the test beforehand.
void CaricaComune(QSqlDatabase &db)
{
    inTransazione(db, caricaComune);
}

namespace {
// Asks for a single row, which is enough to tell an empty table from a filled one. A missing table
// throws and is not reported as empty. The name goes into the SQL unchanged, and the callers pass
// fixed names.
bool tabellaConRighe(const QSqlDatabase &db, const QString &tabella)
{
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT 1 FROM ") + tabella + QStringLiteral(" LIMIT 1")))
        throw ErroreRT(0, q.lastError().text(), QStringLiteral("DatiDemo"));
    return q.next();
}
} // namespace

// Monete is the first table that caricaDitta fills. Since the load is one transaction, its rows
// cannot be there without the rest of that load.
bool PresentiDitta(const QSqlDatabase &db) { return tabellaConRighe(db, QStringLiteral("Monete")); }

// The same reasoning with the first table of caricaComune.
bool PresentiComune(const QSqlDatabase &db) { return tabellaConRighe(db, QStringLiteral("StaLasTes")); }

// Paths are written relative to the data folder, so a copied or moved folder uses its own files.
QString TestoIni(const QString &cartella)
{
    // The folder is not used, but the parameter has to stay: CreaCartella calls the three text
    // functions through one pointer type.
    Q_UNUSED(cartella);
    QString t;
    t += QStringLiteral("; Main ini of the demo shop. The company database is named by the menu parameters\n"
                        "; NomeDBQore and ConnectDBQore (menu.ini); the common database by [Menu] below.\n\n");
    // FileIni2 is named in two sections, here and in the list of ini files below. Both take the
    // constant, so the text follows the name of the file that CreaCartella writes.
    t += QStringLiteral("[Parametri Generali]\nNumIni=0\nOrdIniDBase=%1\nVisParam=\nBeepCome=\n\n").arg(FileIni2);
    t += QStringLiteral("[Lista File Ini]\nOrdIniDBase1=%1\n\n").arg(FileIni2);
    // The common database is named without a folder and therefore looked for in the data folder
    // itself, where CreaCartella creates it.
    t += QStringLiteral("[Menu]\nNomeDB=%1\nDriveDB=\nConnect=\n\n").arg(FileComune);
    t += QStringLiteral("[Connessioni]\n\n");
    // These four names are the subfolders made by CreaCartella; a name changed here has to change
    // there too. The four values are filled in with one call, so a replaced text is not searched
    // for markers again.
    t += QStringLiteral("[Base]\nDriveDB=\nDirImmagini=%1\nDirImgArt=\nDirImgEmail=\nDirPdf=%2\nDirCarica=%3\nDirDaOrdi=%4\n\n")
             .arg(QStringLiteral("immagini"), QStringLiteral("pdf"),
                  QStringLiteral("carica"), QStringLiteral("daordi"));
    // DirInvia names the folder above "reg1", which CreaCartella creates for register 1.
    t += QStringLiteral("[RegCassa]\nDriveInvia=\nDirInvia=%1\nNumCassaLoc=1\nDromel=\nFileDromel=Vendul.ecr\n"
                        "Trevalond=\nFileTrevalond=Vendul.txt\nPrgTrevalond=\nParTrevalond=\nConfCanc=N\n\n")
             .arg(QStringLiteral("registratore"));
    t += QStringLiteral("[Configurazioni]\nFormatData=dd/mm/yyyy\nScoDettLarg=0\nScoDettAlt=0\n\n");
    t += QStringLiteral("[Config]\n\n");
    // Every window, the message box and the print windows take the screen's own factor (against
    // 800 x 600), lowered so that each fits the screen: a till's screen shows them at its size.
    t += QStringLiteral("[Risoluzione Video]\nGenerale=0\nPersBase=0\nMsgCom=0\nStaVid=0\n\n");
    // Points to the section that follows, which describes the separated reader file. The section
    // name and this value must be the same.
    t += QStringLiteral("[NomiParagLettFile]\nVendulini=LettArtDafile\n\n");
    // Describes the lines that TestoLettore(false) writes: the code is the first field and the
    // quantity the second. 59 is the character code of the semicolon between them, so the
    // separator must be changed in both places.
    t += QStringLiteral("[LettArtDafile]\nDescr=Lettore di codici a barre (codice;quantità)\nFileOrigine=%1\nCodInizio=1\n"
                        "QtaInizio=2\nImpUniInizio=0\nImpTotInizio=0\nFissoSep=S\nSeparatore=59\nExePrima=\nCancFile=N\n"
                        "CodArtSeqRic=BC\nAddArtPrima=\nAddArtDopo=\nCodArtInizIdent=\n\n")
             .arg(FileLettore);
    // Describes the lines of TestoLettore(true): 13 columns of code from column 1 and 5 of
    // quantity from column 14. The widths must match the padding done there.
    t += QStringLiteral("[LettArtDafileFisso]\nDescr=File a colonne fisse (codice 13, quantità 5)\nFileOrigine=%1\n"
                        "CodInizio=1\nCodLung=13\nQtaInizio=14\nQtaLung=5\nImpUniInizio=0\nImpTotInizio=0\nFissoSep=F\n"
                        "CancFile=N\nCodArtSeqRic=BC\n\n")
             .arg(FileLettoreFisso);
    t += QStringLiteral("[Opzioni Stampa]\nStaVid=1\nMrSin=1\nMrDes=1\nMrAlt=10\nMrBas=10\nFatt=1\nMemVid=1\n"
                        "PdfNomeAutom=N\nInviaEmail=N\n");
    // The receipt's model as "Salva Modello" of the print choice window leaves it once the shop
    // has chosen the A4 laser model on its default printer: the first print needs no choice.
    t += QStringLiteral("\n[%1]\nDoveStampo=L\nModello=%2\nDesModello=%3\nNomeStampante=\nNomePorta=\n"
                        "FisFileName=\nFisStampante=N\nStaVid=0\n")
             .arg(ChiaveStampaVendulino, ModelloVendulino, DesModelloVendulino);
    return t;
}

// Builds the sample file of a barcode reader, in fixed columns or with a semicolon. It calls
// catalogo() again instead of reading the database, which works because the catalogue comes out
// the same each time.
QByteArray TestoLettore(bool fisso)
{
    // A few articles sold by the piece, by barcode, as a portable reader leaves them (Windows
    // text, CR LF): "barcode;quantity", or the barcode in 13 columns and the quantity in 5.
    QByteArray t;
    int quanti = 0;
    for (const Articolo &a : catalogo()) {
        // Leaves out articles whose barcode alone is not enough or would complicate the sale:
        // those with levels, the counter food with its seven-character codes, appliances with a
        // waste fee and the inactive article. The first four that remain are the first
        // accessories.
        if (!a.liv1.isEmpty() || !a.liv2.isEmpty() || a.barCode.size() != 13 || !a.raee.isEmpty() ||
            a.inattivo != QLatin1String("N"))
            continue;
        // Quantities run 1, 2, 3 and then 1 again, so the sample is not all single pieces.
        const QString qta = QString::number(quanti % 3 + 1);
        // The fixed form pads the quantity on the left: a 2 becomes four spaces and "2", which
        // makes a line of 18 characters. The other form is the same barcode, a semicolon and "2".
        // Latin-1 is enough, as the text holds only digits, spaces and semicolons.
        t += (fisso ? a.barCode + qta.rightJustified(5) : a.barCode + u';' + qta).toLatin1() + "\r\n";
        if (++quanti == 4)
            break;
    }
    return t;
}

// A short text with fixed values. The date format and the Generale setting repeat those of the
// main ini, so they should be changed in both.
QString TestoIni2(const QString &cartella)
{
    Q_UNUSED(cartella);
    return QStringLiteral("; Second ini of the demo shop: values that the main ini does not hold.\n\n"
                          "[Configurazioni]\nFormatData=dd/mm/yyyy\n\n"
                          "[Risoluzione Video]\nGenerale=0\n");
}

QString TestoMenu(const QString &cartella)
{
    Q_UNUSED(cartella);
    QString t;
    t += QStringLiteral("; The stand-in menu's file (UTF-8). [Menu]: the user, terminal, working date (empty =\n"
                        "; today, dd/mm/yyyy), the work ini and the launch (/P key, /F window, /H help).\n"
                        "; [Parametri]: every menu parameter under its full name: \"Group.Key\", a plain key,\n"
                        "; or a personal option \"Personal.\" + section + \".§\" + key.\n\n");
    // Ini names the main ini by its constant, and ChiavePrg holds the two keys of the menu row
    // that caricaComune writes.
    t += QStringLiteral("[Menu]\nUtente=cassa1\nTerminale=CASSA1\nDataLavoro=\nIni=%1\nChiavePrg=Vendulini Vendul\n"
                        "Finestra=frmVendulTest\nHelp=vendulini.chm\n\n")
             .arg(FileIni);
    // Most values here mirror the data. Accounts are taken from the Conto constants, so they exist
    // in the chart of accounts. Others are repeated by hand: the exchange rate, price list and
    // warehouse "01", department 9 for invoices, the year 2026 and the barcode settings (80099
    // with 7 characters for levels, 20 and 21 with 7 for the scale). A change in catalogo() or
    // caricaDitta has to be carried over to them.
    const QStringList par = {
        QStringLiteral("DescQore=Bottega Rossi - Abbigliamento e casalinghi (dimostrativo)"),
        QStringLiteral("codiceqore=DEMO"),
        QStringLiteral("idqorenda=1"),
        QStringLiteral("Login=cassa1"),
        QStringLiteral("Gruppo=CASSE"),
        QStringLiteral("Versione=1.0"),
        QStringLiteral("DataVersione=14/12/2026"),
        QStringLiteral("NomeDBQore=") + FileDitta,
        QStringLiteral("ConnectDBQore="),
        QStringLiteral("SqlLogin="),
        QStringLiteral("ChiediPwdSql=N"),
        QStringLiteral("ColBackGotFocus="),
        QStringLiteral("ColBacklostFocus="),
        QStringLiteral("Ditta.Moneta=Euro"),
        QStringLiteral("Ditta.CodLira=L."),
        QStringLiteral("Ditta.CodEuro=Euro"),
        QStringLiteral("Ditta.CambioLiraEuro=1936,27"),
        QStringLiteral("Ditta.OperCambio=/"),
        QStringLiteral("Ditta.InstFattDett=S"),
        QStringLiteral("Mag.NumDecQta=2"),
        QStringLiteral("Mag.GesTaglie=S"),
        QStringLiteral("Mag.GesArtFor=S"),
        QStringLiteral("Mag.AnnoCorr=2026"),
        QStringLiteral("Mag.DataInizio=01/01/2026"),
        QStringLiteral("Mag.DataFine=31/12/2026"),
        QStringLiteral("Mag.ListinoPrincipale=01"),
        QStringLiteral("Mag.MagPrincipale=01"),
        QStringLiteral("Mag.QualeDataLis="),
        QStringLiteral("Mag.DataListino="),
        QStringLiteral("Mag.PercRicListClie=30"),
        QStringLiteral("Mag.AggForArt=S"),
        QStringLiteral("RegCassa.KeyRicVendulino=0"),
        QStringLiteral("RegCassa.RegAttivo=S"),
        QStringLiteral("RegCassa.NumCasse=1"),
        QStringLiteral("RegCassa.TabSconti=1"),
        QStringLiteral("RegCassa.StRigaVendulino=1"),
        QStringLiteral("RegCassa.CartaCredito=S"),
        QStringLiteral("RegCassa.Assegni=S"),
        QStringLiteral("RegCassa.Listino="),
        QStringLiteral("RegCassa.CausScaArti=VEN"),
        QStringLiteral("RegCassa.RepFatturazione=9"),
        QStringLiteral("RegCassa.GruppoMerVen=") + ContoVenditeVarie.gruppo,
        QStringLiteral("RegCassa.MastroMerVen=") + ContoVenditeVarie.mastro,
        QStringLiteral("RegCassa.ContoMerVen=") + ContoVenditeVarie.conto,
        QStringLiteral("RegCassa.GruppoSospesi=") + ContoSospesi.gruppo,
        QStringLiteral("RegCassa.MastroSospesi=") + ContoSospesi.mastro,
        QStringLiteral("RegCassa.ContoSospesi=") + ContoSospesi.conto,
        QStringLiteral("CauCon.GruppoCliCorr=") + ContoCliBanco.gruppo,
        QStringLiteral("CauCon.MastroCliCorr=") + ContoCliBanco.mastro,
        QStringLiteral("CauCon.ContoCliCorr=") + ContoCliBanco.conto,
        QStringLiteral("CauCon.GruppoVen=") + ContoVenditeVarie.gruppo,
        QStringLiteral("CauCon.MastroVen=") + ContoVenditeVarie.mastro,
        QStringLiteral("CauCon.ContoVen=") + ContoVenditeVarie.conto,
        QStringLiteral("Fat.ScontoQta=S"),
        // The captions of the header's four free descriptions, one key each.
        QStringLiteral("Fat.DescLibTest1=Note 1"),
        QStringLiteral("Fat.DescLibTest2=Note 2"),
        QStringLiteral("Fat.DescLibTest3=Note 3"),
        QStringLiteral("Fat.DescLibTest4=Note 4"),
        QStringLiteral("EmailTipoInvio=S"),
        QStringLiteral("EmailNumTesto=1"),
        QStringLiteral("kStaParEmailToName=§Cliente§"),
        QStringLiteral("PdfNomeFile=Vendulino_§Data§_§Ora§.pdf"),
        QStringLiteral("UsaPdfCreator=N"),
        QStringLiteral("UsaPdf995=N"),
        QStringLiteral("CreatorAutosaveStart=N"),
        // Personal options.
        QStringLiteral("Personal.Tutti.§DataMinima=01/01/1900"),
        QStringLiteral("Personal.Tutti.§ArrotIvaEuro=A"),
        QStringLiteral("Personal.Tutti.§Massimizzato=N"),
        QStringLiteral("Personal.Tutti.§ColBackForm=0"),
        QStringLiteral("Personal.Tutti.§DecodHelpAbil=N"),
        QStringLiteral("Personal.Tutti.§DecodHelpPersKey=N"),
        QStringLiteral("Personal.Tutti.§TastierinoVirgola=S"),
        QStringLiteral("Personal.Tutti.§CercaListBase=S"),
        QStringLiteral("Personal.Tutti.§ArrUnitIntermedio=N"),
        QStringLiteral("Personal.Tutti.§NoCopieSta="),
        QStringLiteral("Personal.Tutti.§StampantiNoCassetti="),
        QStringLiteral("Personal.Vendulini.§QtaDef=1"),
        QStringLiteral("Personal.Vendulini.§InvPIva=S"),
        QStringLiteral("Personal.Vendulini.§RegPrzTotale=N"),
        QStringLiteral("Personal.Vendulini.§RaggrArt=S"),
        QStringLiteral("Personal.Vendulini.§RegDromel=N"),
        QStringLiteral("Personal.Vendulini.§RegTrevalond=N"),
        QStringLiteral("Personal.Vendulini.§DaOrdi=N"),
        QStringLiteral("Personal.Vendulini.§CodPrezLung=7"),
        QStringLiteral("Personal.Vendulini.§CodPrezInizio=20,21,"),
        QStringLiteral("Personal.Vendulini.§CodPrezCarContr=S"),
        QStringLiteral("Personal.Vendulini.§VirgolaVirtualeBil=S"),
        QStringLiteral("Personal.Vendulini.§EstrRepDescr=N"),
        QStringLiteral("Personal.Vendulini.§MostraCostoUltimo=N"),
        QStringLiteral("Personal.Vendulini.§PrezziScontatiIvati=S"),
        QStringLiteral("Personal.Vendulini.§NumDecValUni=-1"),
        QStringLiteral("Personal.Vendulini.§MostraAltraMoneta=S"),
        QStringLiteral("Personal.Vendulini.§StLanciaEsegui=N"),
        QStringLiteral("Personal.Vendulini.§StAbil=S"),
        QStringLiteral("Personal.Vendulini.§NoAbbuono=N"),
        QStringLiteral("Personal.Vendulini.§VirgolaVirtuale=N"),
        QStringLiteral("Personal.Vendulini.§VirgolaVirtQta=N"),
        QStringLiteral("Personal.Vendulini.§LettArtDafile=S"),
        QStringLiteral("Personal.Vendulini.§PdfNomeMostra=N"),
        QStringLiteral("Personal.Vendulini.§EmailPredef=1"),
        QStringLiteral("Personal.Vendulini.§StClieInBianco=S"),
        QStringLiteral("Personal.Livelli.§PosPicLiv=4"),
        QStringLiteral("Personal.Livelli.§CodBarLunArt=7"),
        QStringLiteral("Personal.Livelli.§Liv1VertOriz=O"),
        QStringLiteral("Personal.Livelli.§GestTab=S"),
        QStringLiteral("Personal.Livelli.§NuovoGest=S"),
        QStringLiteral("Personal.CodBar.§CodBarSalva=N"),
        QStringLiteral("Personal.BarCode.§CodIniLiv13=80099"),
        QStringLiteral("Personal.Articoli.§NoDecInattivi=S"),
        QStringLiteral("Personal.Articoli.§CauzAttNoSconti=S"),
        QStringLiteral("Personal.Articoli.§DivPezziConf=1"),
        QStringLiteral("Personal.Articoli.§Immagini=N"),
        QStringLiteral("Personal.Clienti.§DescEmailPri=Principale"),
        QStringLiteral("Personal.Clienti.§DescEmailAmm=Amministrativo"),
        QStringLiteral("Personal.Clienti.§DescEmailComm=Commerciale"),
        QStringLiteral("Personal.Clienti.§DescEmailSped=Spedizioni"),
        QStringLiteral("Personal.StAltro.§EmailPredef=1"),
        QStringLiteral("Personal.Ddt.§DisabTermPrz="),
        QStringLiteral("Personal.Magazzino.§RipartSpesePercVal=V"),
        QStringLiteral("Personal.Stampanti.§TermSessAggNome="),
    };
    // One parameter to a line under a single heading. The list needs no line ends of its own,
    // since they are added here, one after the last entry as well.
    t += QStringLiteral("[Parametri]\n") + par.join(QLatin1Char('\n')) + QLatin1Char('\n');
    return t;
}

// Can be run again on the same folder: it adds what is missing and leaves existing texts, images
// and data alone, apart from bringing a database to a newer schema. The answer lists the databases
// and files made or updated, for the caller to show; subfolders and the logo are not in it. An
// exception stops the work, and a later run goes on with what is still missing.
QStringList CreaCartella(const QString &cartella)
{
    QDir d(cartella);
    if (!d.exists() && !QDir().mkpath(cartella))
        throw ErroreRT(0, QStringLiteral("Impossibile creare la cartella ") + cartella, QStringLiteral("DatiDemo"));
    // Taken after the folder exists and used from here on, so the paths below do not depend on the
    // current directory.
    const QString assoluta = QFileInfo(cartella).absoluteFilePath();
    d = QDir(assoluta);
    // registratore/reg1: the send folder of the demo till's register 1, where each issued
    // receipt's command file is written for the register link to collect.
    for (const char *sotto : {"immagini", "pdf", "carica", "daordi", "registratore", "registratore/reg1"})
        d.mkpath(QString::fromLatin1(sotto));
    // The logo of the template "Vendulino con logo": a blue tag with a white "V", drawn pixel
    // by pixel (the demo tool runs without a display or its fonts).
    const QString logo = d.filePath(QStringLiteral("immagini/logo.png"));
    // An existing logo is kept, so a shop can put its own picture under this name.
    if (!QFileInfo::exists(logo)) {
        QImage img(400, 200, QImage::Format_RGB32);
        img.fill(QColor(0x1f, 0x5f, 0x8f));
        // Each row sets 24 pixels for each stroke. At the top they cover 140 to 163 and 237 to
        // 260; at the bottom dx has grown to 47 and they cover 187 to 210 and 190 to 213, so they
        // overlap and close the "V". All the points lie inside the 400 by 200 image, as setPixel
        // requires.
        for (int y = 30; y < 170; ++y) {
            const int dx = (y - 30) * 48 / 140; // the two strokes meet at the bottom
            for (int w = 0; w < 24; ++w) {
                img.setPixel(140 + dx + w, y, qRgb(255, 255, 255));
                img.setPixel(260 - dx - w, y, qRgb(255, 255, 255));
            }
        }
        img.save(logo);
    }

    QStringList creati;
    // The existence of a file is the only test for whether it has to be made. That is enough
    // because databases and texts get their final names only when they are complete.
    auto manca = [&](const QString &nome) { return !QFileInfo::exists(d.filePath(nome)); };
    // Ties each database file to its schema and its load function, so one loop can treat both
    // alike.
    const struct {
        const QString &nome;
        Schema::Archivio archivio;
        void (*carica)(QSqlDatabase &);
    } basi[] = {{FileDitta, Schema::Archivio::Ditta, caricaDitta}, {FileComune, Schema::Archivio::Comune, caricaComune}};
    for (const auto &b : basi) {
        // A missing database is built with its demo rows. An existing one never goes through the
        // load again; it only gets the newer schema if there is one, and is then listed with a
        // remark.
        if (manca(b.nome)) {
            creaDatabase(d.filePath(b.nome), b.archivio, b.carica);
            creati << b.nome;
        } else if (aggiornaSchema(d.filePath(b.nome), b.archivio)) {
            creati << b.nome + QStringLiteral(" (schema aggiornato)");
        }
    }
    // The same arrangement for the text files: a name and the function that answers the text.
    const struct {
        const QString &nome;
        QString (*testo)(const QString &);
    } ini[] = {{FileIni, TestoIni}, {FileIni2, TestoIni2}, {FileMenu, TestoMenu}};
    for (const auto &f : ini)
        if (manca(f.nome)) {
            // Called only for a missing file, so changes made by hand to an existing ini or menu
            // file survive. To get the original text back, the file has to be deleted first.
            scriviFile(d.filePath(f.nome), f.testo(assoluta));
            creati << f.nome;
        }
    // The reader files are bytes with their own CR LF line ends, so they are not passed through
    // scriviFile. The file is opened without the text flag, which leaves those line ends as they
    // were built.
    for (const bool fisso : {false, true}) {
        const QString nome = fisso ? FileLettoreFisso : FileLettore;
        if (manca(nome)) {
            QSaveFile f(d.filePath(nome));
            // The same three steps as in scriviFile: without a successful commit QSaveFile leaves
            // no file under this name, and the next run tries again.
            if (!f.open(QIODevice::WriteOnly) || f.write(TestoLettore(fisso)) < 0 || !f.commit())
                throw ErroreRT(0, QStringLiteral("Impossibile scrivere ") + nome, QStringLiteral("DatiDemo"));
            creati << nome;
        }
    }
    return creati;
}

} // namespace DatiDemo

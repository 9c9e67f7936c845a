// The amounts of the register command file in each dialect and number mode, zero among them:
// a zero is written as a zero, never as an empty field; the other forms stand beside it.
#include "DbRegistratore.h"
#include "support/TestSupport.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

struct CasoImporti {
    const char *nome;
    const char *dialetto; // "dromel", "trevalond" or "tab"
    const char *modo;     // the amounts' number mode
    int forma;
    const char *contante;
    const char *acconto;
    const char *resto;
    const char *sconto;
    std::vector<const char *> attesi; // records the file holds, "|" for TAB
};

class ImportiRegistratore : public DbRegistratore {
protected:
    // The file as the link took it.
    QStringList Record(const CasoImporti &c)
    {
        Cr::DatiVendulino d = Dati();
        Pagamento(d, c.forma, c.contante, c.acconto, c.resto);
        d.sSconto = QString::fromLatin1(c.sconto);
        d.iStRigaVendulino = 0;
        d.msVirgolaVirtuale = QString::fromLatin1(c.modo);
        const QString dialetto = QString::fromLatin1(c.dialetto);
        const QString giornale = Temp(QStringLiteral("giornale"));
        QDir(giornale).removeRecursively();
        Dialetto(d, dialetto, giornale);
        // Without a Dromel link watching, the file is moved onto the link's name at once.
        QString file = d.obRegDromel ? d.osDromelNomeFile : FileTab();
        if (d.obRegTrevalond) {
            d.msVirgolaVirtQta = QStringLiteral("P");
            d.msConfCanc = QStringLiteral("N");
        }
        QFile::remove(file);
        EXPECT_EQ(Cr::EspVendulino(d, datoFiscale), 0);
        if (dialetto == QLatin1String("trevalond")) {
            const QStringList presi = File(giornale);
            EXPECT_EQ(presi.size(), 1);
            file = QDir(giornale).filePath(presi.value(0));
        }
        QStringList record;
        for (const QString &r : Cp1252::Decodifica(Byte(file)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
            record << QString(r).replace(u'\t', u'|');
        QFile::remove(FileTab());
        return record;
    }
};

TEST_P(ImportiRegistratore, UnoZeroEScrittoComeZero)
{
    Vendulino();
    // A line given away at no price, in department 3.
    Riga(5, "TAZ", "TAZZA IN OMAGGIO", 1, 0, 0);
    const std::vector<CasoImporti> casi = {
        // A card with change where the net equals the advance: the card takes 0.
        {"dromel, implied point", "dromel", "S", Cr::PagCartaCredito, "20,00", "48,10", "1,00", "1,00",
         {"VEND QTY=2,PREZZO=120,REP=1", "VEND PREZZO=0,REP=3", "SCONTO VALORE=100", "CHIUS T=1,IMP=2000",
          "CHIUS T=5,IMP=0"}},
        {"dromel, decimal comma", "dromel", "N", Cr::PagCartaCredito, "20,00", "48,10", "1,00", "0,50",
         {"VEND QTY=2,PREZZO=1,20,REP=1", "VEND PREZZO=0,00,REP=3", "SCONTO VALORE=,50", "CHIUS T=1,IMP=20,00",
          "CHIUS T=5,IMP=0,00"}},
        {"dromel, decimal point", "dromel", "P", Cr::PagCartaCredito, "20,00", "48,10", "1,00", "1,00",
         {"VEND PREZZO=0.00,REP=3", "CHIUS T=5,IMP=0.00"}},
        // No advance and no discount: both fields hold a zero.
        {"tab, implied point", "tab", "S", Cr::PagContanti, "50,00", "", "0,90", "",
         {"00||1|0|3|Euro", "00||2|120|1|Euro", "80|C|4910|0|0|5000"}},
        {"tab, decimal comma", "tab", "N", Cr::PagCartaCredito, "", "", "", "0,50",
         {"00||1|0,00|3|Euro", "00||1|12,50|2|Euro", "80|R|49,10|,50|0,00|0,00"}},
        {"trevalond", "trevalond", "P", Cr::PagSospeso, "10,00", "10,00", "", "",
         {"REP,3,0.00,1", "REP,1,1.20,2", "CASH,10.00", "CRT"}},
    };
    for (const CasoImporti &c : casi) {
        SCOPED_TRACE(c.nome);
        const QStringList record = Record(c);
        for (const char *a : c.attesi)
            EXPECT_TRUE(record.contains(QString::fromUtf8(a)))
                << a << " not in:\n" << record.join(u'\n').toStdString();
        // No amount field is left empty in any record.
        for (const QString &r : record) {
            static const QRegularExpression vuoto(QStringLiteral("=(,[^0-9]|$)"));
            EXPECT_FALSE(vuoto.match(r).hasMatch() || r.contains(QStringLiteral("||3|"))) << r.toStdString();
            if (r.startsWith(QStringLiteral("80|")))
                EXPECT_FALSE(r.contains(QStringLiteral("||")) || r.endsWith(u'|')) << r.toStdString();
        }
    }
}

// Cash with an advance (a retailer invoice's, which stays whatever form was clicked): every link
// is told the advance as paid, then the rest with the amount tendered; without one, the closing
// alone, as before.
TEST_P(ImportiRegistratore, AnAdvanceInCashIsPaidBeforeTheClosing)
{
    Vendulino();
    const std::vector<CasoImporti> casi = {
        {"dromel, advance and change", "dromel", "S", Cr::PagContanti, "50,00", "20,00", "1,10", "",
         {"SUBT", "CHIUS T=1,IMP=2000", "CHIUS T=1,IMP=5000"}},
        {"dromel, advance, no change", "dromel", "S", Cr::PagContanti, "28,90", "20,00", "0,00", "",
         {"SUBT", "CHIUS T=1,IMP=2000", "CHIUS T=1"}},
        {"dromel, no advance", "dromel", "S", Cr::PagContanti, "50,00", "", "0,90", "",
         {"SUBT", "CHIUS T=1,IMP=5000"}},
        {"trevalond, advance and change", "trevalond", "P", Cr::PagContanti, "50,00", "20,00", "1,10", "",
         {"CASH,20.00", "CASH,50.00"}},
        {"tab, advance and change", "tab", "S", Cr::PagContanti, "50,00", "20,00", "1,10", "",
         {"80|C|4910|0|2000|5000"}},
    };
    for (const CasoImporti &c : casi) {
        SCOPED_TRACE(c.nome);
        const QStringList record = Record(c);
        QStringList attesi;
        for (const char *a : c.attesi)
            attesi << QString::fromUtf8(a);
        EXPECT_EQ(record.mid(record.size() - attesi.size()), attesi) << record.join(u'\n').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Motori, ImportiRegistratore, testing::ValuesIn(TestSupport::allBackends()),
                         TestSupport::backendName);

} // namespace

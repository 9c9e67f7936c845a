// The body lines a receipt gives, in their order, page after page: printed by the real job
// through a fixed-width template whose sections print their code and the line's key values.
#include "AmbienteRicevuta.h"

#include "platform/stampa/InterfacciaInCorso.h"
#include "platform/stampa/Stampa.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <QMetaObject>
#include <functional>

namespace {

// A body section starts with its own code, so the printed text shows which section the job chose
// for a line and in what order. Section 20 ends with RigaPari, which in the expected pages starts
// at 1 on a page and falls by one for each body section, wrapped text counting once. The variant
// for the format EVID prints 20F, without price or total. Section 22 is 24 characters wide and
// wraps, so one description takes several paper rows. Changing a width or a field here changes the
// expected pages of the tests below.
const char *const ModelloSequenza = R"([testata 0]
campo x=0 y=0 l=40 : = "T0 p" & NumPag & " r" & RigaPari
[testata 1]
campo x=0 y=0 l=40 : = "T1 p" & NumPag & " r" & RigaPari
[corpo 20]
campo x=0 l=79 : = "20 " & C_RigCodArt & "|" & C_RigDesArt & "|" & C_RigQta & "|" & C_RigPrz & "|" & C_PrzTot & "|" & C_RigScoOma & "|" & C_IVA & "|" & RigaPari
[corpo 20 : EVID]
campo x=0 l=79 : = "20F " & C_RigCodArt & "|" & C_RigDesArt & "|" & C_RigQta
[corpo 21]
campo x=0 l=79 : = "21 " & C_RigDesArt
[corpo 22]
campo x=0 l=24 acapo : = "22 " & C_RigDesArt
[corpo 23]
campo x=0 l=79 : = "23 " & C_RigDesArt
[corpo 27]
campo x=0 l=79 : = "27 " & C_RigDesArt & "|" & C_PrzTot
[corpo 39]
campo x=0 l=79 : = "39 " & C_RigDesArt & "|" & C_PrzTot
[corpo 30]
campo x=0 l=79 : = "30 [" & C_UM & "]"
[corpo 31]
testo x=0 : 31
[piede 11]
testo x=0 y=0 : P11
[piede 10]
campo x=0 y=0 l=79 : = "P10 " & T_TotPagare & " " & T_DesOmaggio1 & T_DesOmaggio2
)";

// Takes plain UTF-8 literals so that the tables stay short. The total is worked out as quantity
// times price, so a case that changes one of them afterwards must also set the total.
RigaProva Articolo(const char *codice, double qta, double prezzo, const QString &iva = QStringLiteral("22"))
{
    return ArticoloProva(QString::fromUtf8(codice), qta, prezzo, iva);
}

// The quantity and total passed in are discarded and summed again from the size rows, which is why
// callers pass a quantity of 0. The unit price stays as given. With the three rows of the first
// test the line gets 1 + 2 + 1 = 4 pieces and 12.9 + 25.8 + 12.9 = 51.6, the amount its footer
// prints.
RigaProva ConTaglie(RigaProva r, const QList<RigaProva::Livello> &livelli)
{
    r.livelli = livelli;
    r.qta = 0;
    r.totale = 0;
    for (const auto &l : livelli) {
        r.qta += l.qta;
        r.totale += l.totale;
    }
    return r;
}

class DocumentoRicevuta : public AmbienteRicevuta {
protected:
    void SetUp() override
    {
        AmbienteRicevuta::SetUp();
        // A skip or fatal failure in the base set-up returns from that function alone, so it has
        // to be checked here before the template is written.
        if (IsSkipped() || HasFatalFailure())
            return;
        Modello(QString::fromUtf8(ModelloSequenza));
    }
    // Replaces the work rows between runs on the same database. The size rows are deleted first,
    // then the lines they belong to, and Righe then numbers the new lines from 1 again. Rows left
    // from an earlier case would otherwise print with the new ones.
    void Nuove(const QList<RigaProva> &righe)
    {
        Esegui(QStringLiteral("DELETE FROM VenduliniLiv"));
        Esegui(QStringLiteral("DELETE FROM VenduliniDett"));
        Righe(righe);
    }
};

TEST_P(DocumentoRicevuta, BodyLinesInTheirOrder)
{
    // Entered as S, M, L but expected on paper as L, M, S, so the cases also pin the order of the
    // rows. The M row has "~ç~" as its second level, which must not print: its code comes out as
    // ABB0001-M, without a second part.
    const QList<RigaProva::Livello> tre = {{QStringLiteral("S"), QStringLiteral("BLU"), 1, 12.9},
                                           {QStringLiteral("M"), QStringLiteral("~ç~"), 2, 25.8},
                                           {QStringLiteral("L"), QStringLiteral("ROS"), 1, 12.9}};
    // One receipt and what it must print. The lines come from a function that runs when the case
    // is reached, and pagine holds one text a page.
    struct Caso {
        const char *nome;
        std::function<QList<RigaProva>()> righe;
        bool raggruppa;
        const char *fineCorpo; // nullptr: not set
        int righePagina;
        QStringList pagine;
        QStringList messaggi;
    };
    const auto articolo = [](const char *codice, double qta, double prezzo, const char *iva = "22") {
        return Articolo(codice, qta, prezzo, QString::fromUtf8(iva));
    };
    // Works on a copy of the line, so a case can change a few fields in place without touching a
    // shared value.
    const auto con = [](RigaProva r, const std::function<void(RigaProva &)> &f) {
        f(r);
        return r;
    };
    const Caso casi[] = {
        {"NoteAboveThreeRowsLongDescriptionAfter",
         [&] {
             // The note flag "S" prints the note above the three size rows, and the long
             // description "2" follows them. It wraps at 24 characters, the section code included:
             // "22 Maglietta girocollo" takes 22, so "uomo." goes to the next row.
             return QList<RigaProva>{con(ConTaglie(Articolo("ABB0001", 0, 12.9), tre), [](RigaProva &r) {
                 r.notaSopra = QStringLiteral("nota sopra");
                 r.notaSopraStamp = QStringLiteral("S");
                 r.desLunga = QStringLiteral("2");
             })};
         },
         false, nullptr, 66, {"T0 p1 r0\n"
          "23 nota sopra\n"
          "20 ABB0001-L-ROS|Maglietta girocollo uomo|1|12,9|12,9||22|0\n"
          "20 ABB0001-M|Maglietta girocollo uomo|2|12,9|25,8||22|-1\n"
          "20 ABB0001-S-BLU|Maglietta girocollo uomo|1|12,9|12,9||22|-2\n"
          "22 Maglietta girocollo\n"
          "uomo. Articolo del\n"
          "negozio dimostrativo.\n"
          "P10 51,6"},
         {}},
        {"LongDescriptionBeforeNoteBelow",
         [&] {
             // The long description "1" comes before the article row. A lower-case "a" lets the
             // note below print just as a capital does, while "N" holds back the note above
             // although it has text.
             return QList<RigaProva>{con(articolo("ACC0001", 2, 8.9), [](RigaProva &r) {
                 r.desLunga = QStringLiteral("1");
                 r.notaSotto = QStringLiteral("nota sotto");
                 r.notaSottoStamp = QStringLiteral("a");
                 r.notaSopra = QStringLiteral("non stampata");
                 r.notaSopraStamp = QStringLiteral("N");
             })};
         },
         false, nullptr, 66, {"T0 p1 r-4\n"
          "22 Calzini cotone (3\n"
          "paia). Articolo del\n"
          "negozio dimostrativo.\n"
          "20 ACC0001|Calzini cotone (3 paia)|2|8,9|17,8||22|0\n"
          "23 nota sotto\n"
          "P10 17,8"},
         {}},
        {"FormatOnEachRowDescriptionAndOtherKinds",
         [&] {
             // The format EVID reaches both size rows as 20F, and the note above them is not
             // printed despite its flag "S". A "D" line prints its two notes as section 21, or,
             // with a format, its note as the description of 20F even under the flag "N". The "C"
             // line leaves no row, no message about its unknown code and no amount: the footer is
             // 38.7 + 7.5 = 46.2. The "M" line prints the description typed on it.
             return QList<RigaProva>{
                 con(ConTaglie(Articolo("ABB0002", 0, 15.9), {tre[0], tre[1]}), [](RigaProva &r) {
                     r.formato = QStringLiteral("EVID");
                     r.notaSopra = QStringLiteral("non stampata");
                     r.notaSopraStamp = QStringLiteral("S");
                 }),
                 con(RigaProva(), [](RigaProva &r) {
                     r.tipo = QStringLiteral("D");
                     r.iva.clear();
                     r.notaSopra = QStringLiteral("descrizione sopra");
                     r.notaSotto = QStringLiteral("descrizione sotto");
                     r.notaSopraStamp = r.notaSottoStamp = QStringLiteral("A");
                 }),
                 con(RigaProva(), [](RigaProva &r) {
                     r.tipo = QStringLiteral("D");
                     r.iva.clear();
                     r.notaSopra = QStringLiteral("descrizione in formato");
                     r.notaSopraStamp = QStringLiteral("N");
                     r.formato = QStringLiteral("EVID");
                 }),
                 con(articolo("NOPE", 1, 3), [](RigaProva &r) { r.tipo = QStringLiteral("C"); }),
                 con(articolo("MAN", 1, 7.5, "10"), [](RigaProva &r) {
                     r.tipo = QStringLiteral("M");
                     r.descrizione = QStringLiteral("Riparazione orlo");
                 })};
         },
         false, nullptr, 66, {"T0 p1 r-2\n"
          "20F ABB0002-M|Maglietta girocollo donna|2\n"
          "20F ABB0002-S-BLU|Maglietta girocollo donna|1\n"
          "21 descrizione sopra\n"
          "21 descrizione sotto\n"
          "20F |descrizione in formato|\n"
          "20 MAN|Riparazione orlo|1|7,5|7,5||10|-4\n"
          "P10 46,2"},
         {}},
        {"GroupingOfEqualArticles",
         [&] {
             // The first two lines merge into 2 + 3 = 5 pieces for 44.5. The third has a note and
             // stays apart, and the fourth does not reach back over it to join the first two, so
             // it prints its 4 pieces alone. The handwritten ACC0003 line merges with the article
             // line after it, and the 3 pieces print under the article's own description.
             return QList<RigaProva>{articolo("ACC0001", 2, 8.9), articolo("ACC0001", 3, 8.9),
                                     con(articolo("ACC0001", 1, 8.9),
                                         [](RigaProva &r) {
                                             r.notaSotto = QStringLiteral("a parte");
                                             r.notaSottoStamp = QStringLiteral("S");
                                         }),
                                     articolo("ACC0001", 4, 8.9), articolo("ACC0002", 1, 15.9),
                                     con(articolo("ACC0003", 1, 5), [](RigaProva &r) {
                                         r.tipo = QStringLiteral("M");
                                         r.descrizione = QStringLiteral("Scritta a mano");
                                     }),
                                     articolo("ACC0003", 2, 5)};
         },
         true, nullptr, 66, {"T0 p1 r-5\n"
          "20 ACC0001|Calzini cotone (3 paia)|5|8,9|44,5||22|1\n"
          "20 ACC0001|Calzini cotone (3 paia)|1|8,9|8,9||22|0\n"
          "23 a parte\n"
          "20 ACC0001|Calzini cotone (3 paia)|4|8,9|35,6||22|-2\n"
          "20 ACC0002|Cintura in pelle|1|15,9|15,9||22|-3\n"
          "20 ACC0003|Sciarpa di lana|3|5|15||22|-4\n"
          "P10 119,9"},
         {}},
        // A line of sizes at two prices shows their average (16,57 for 49,70 in three pieces):
        // on paper each row prints at its own price, and rows merge only with rows alike, so no
        // amount is worked from the average.
        {"GroupingOfLinesOfSizesAtTwoPrices",
         [&] {
             // The fifth value is the row's own price, the one that must reach the paper. The rows
             // add up to 15.9 + 15.9 + 17.9 = 49.7, while three pieces at the average of 16.57
             // would give 49.71.
             const QList<RigaProva::Livello> taglie = {{QStringLiteral("L"), QStringLiteral("BIA"), 1, 15.9, 15.9},
                                                       {QStringLiteral("M"), QStringLiteral("BIA"), 1, 15.9, 15.9},
                                                       {QStringLiteral("XL"), QStringLiteral("BIA"), 1, 17.9, 17.9}};
             const auto riga = [&] {
                 RigaProva r = ConTaglie(Articolo("ABB0002", 0, 16.57), taglie);
                 r.prezzo = 16.57;
                 return r;
             };
             // Two identical lines give L, M, XL, L, M, XL. Each row differs in size from the one
             // before it, so nothing merges even with grouping on, and the footer is 2 x 49.7 =
             // 99.4.
             return QList<RigaProva>{riga(), riga()};
         },
         true, nullptr, 66, {"T0 p1 r-5\n"
          "20 ABB0002-L-BIA|Maglietta girocollo donna|1|15,9|15,9||22|1\n"
          "20 ABB0002-M-BIA|Maglietta girocollo donna|1|15,9|15,9||22|0\n"
          "20 ABB0002-XL-BIA|Maglietta girocollo donna|1|17,9|17,9||22|-1\n"
          "20 ABB0002-L-BIA|Maglietta girocollo donna|1|15,9|15,9||22|-2\n"
          "20 ABB0002-M-BIA|Maglietta girocollo donna|1|15,9|15,9||22|-3\n"
          "20 ABB0002-XL-BIA|Maglietta girocollo donna|1|17,9|17,9||22|-4\n"
          "P10 99,4"},
         {}},
        {"GroupingOverTheDefaultNoteFlags",
         // Lines as the lines window stores them: both note flags "A", the notes empty. A note
         // that is there still keeps its line apart.
         [&] {
             // With the flag "A" an empty note still prints its section, hence the bare 23 above
             // and below the rows. The empty notes do not stop the first two lines from merging
             // into 3 pieces.
             const auto comeSalvata = [](RigaProva r) {
                 r.notaSopraStamp = r.notaSottoStamp = QStringLiteral("A");
                 return r;
             };
             return QList<RigaProva>{comeSalvata(articolo("ACC0001", 1, 8.9)), comeSalvata(articolo("ACC0001", 2, 8.9)),
                                     con(comeSalvata(articolo("ACC0001", 1, 8.9)),
                                         [](RigaProva &r) { r.notaSopra = QStringLiteral("a parte"); })};
         },
         true, nullptr, 66, {"T0 p1 r-5\n"
          "23\n"
          "20 ACC0001|Calzini cotone (3 paia)|3|8,9|26,7||22|0\n"
          "23\n"
          "23 a parte\n"
          "20 ACC0001|Calzini cotone (3 paia)|1|8,9|8,9||22|-3\n"
          "23\n"
          "P10 35,6"},
         {}},
        {"GiftsAndEndOfBodyLines",
         [&] {
             // The "I" gift is free except for its VAT: 4.4 with 10% included holds 0.4 of tax, so
             // the footer is 8.9 + 0.4 = 9.3. The "S" gift adds nothing to pay. The gift total is
             // 4.0 + 15.9 = 19.9, the first without its VAT. Sections 30 and 31 follow the gift
             // lines in the order of the setting, and 30 finds no unit of measure because the rows
             // are finished.
             return QList<RigaProva>{articolo("ACC0001", 1, 8.9),
                                     con(articolo("ALI0001", 1, 4.4, "10"), [](RigaProva &r) { r.omaggio = QStringLiteral("I"); }),
                                     con(articolo("ACC0002", 1, 15.9), [](RigaProva &r) { r.omaggio = QStringLiteral("S"); })};
         },
         false, "30,31", 66, {"T0 p1 r-5\n"
          "20 ACC0001|Calzini cotone (3 paia)|1|8,9|8,9||22|1\n"
          "20 ALI0001|Caffè macinato 250 g|1|4,4|4,4|omaggio**|10|0\n"
          "20 ACC0002|Cintura in pelle|1|15,9|15,9|omaggio *|22|-1\n"
          "39 Totale omaggio:|19,9\n"
          "27 ** = Merce omaggio con addebito di IVA|\n"
          "27 * = Merce omaggio|\n"
          "30 []\n"
          "31\n"
          "P10 9,3 ** = Merce omaggio con addebito di IVA* = Merce omaggio"},
         {}},
        {"LineSplitOverAPage",
         [&] {
             // Seven rows a page hold the header, three articles, two rows of the description and
             // the footer P11. The third row of the description opens page two under the header
             // T1, and the closing footer P10 with the total appears there alone.
             return QList<RigaProva>{articolo("ACC0001", 1, 8.9), articolo("ACC0002", 1, 15.9),
                                     con(articolo("ACC0003", 1, 5), [](RigaProva &r) { r.desLunga = QStringLiteral("2"); }),
                                     articolo("ACC0004", 1, 6)};
         },
         false, nullptr, 7, {"T0 p1 r-7\n"
          "20 ACC0001|Calzini cotone (3 paia)|1|8,9|8,9||22|1\n"
          "20 ACC0002|Cintura in pelle|1|15,9|15,9||22|0\n"
          "20 ACC0003|Sciarpa di lana|1|5|5||22|-1\n"
          "22 Sciarpa di lana.\n"
          "Articolo del negozio\n"
          "P11", "T1 p2 r-3\n"
          "dimostrativo.\n"
          "20 ACC0004|Cappello di lana|1|6|6||22|0\n"
          "P10 35,8"},
         {}},
        {"MissingArticleIsReportedAndPrinted", [&] { return QList<RigaProva>{articolo("NOPE", 1, 3)}; }, false, nullptr,
         66, {"T0 p1 r-1\n"
          "20 NOPE||1|3|3||22|1\n"
          "P10 3"},
         {"Errore n°0 : Vendulino riga dettaglio: manca negli Articoli di Magazzino il codice NOPE in ElabCampiTesta di StFat\r\n"}},
    };
    // All cases share one job, one database and one options object, so each setting is written
    // again for each case, even when it is the default. A value left from the case before would
    // change the next receipt.
    for (const Caso &c : casi) {
        SCOPED_TRACE(c.nome);
        Nuove(c.righe());
        lavoro->obRaggrArtr = c.raggruppa;
        // A null value stands for a setting that is absent. Without this write the "30,31" of the
        // gift case would add its lines to the cases after it.
        Personale(QStringLiteral("FineCorpo"), c.fineCorpo ? QVariant(QString::fromUtf8(c.fineCorpo)) : QVariant());
        // The job keeps a pointer to these options, so the new page length reaches it without
        // opening the job again.
        opz.FisRigheSet(c.righePagina);
        const QStringList messaggi = Avvia();
        // Joining the pages with a visible mark lets one comparison catch wrong text, a break in
        // the wrong place and a missing or extra page.
        EXPECT_EQ(Pagine().join(QStringLiteral("\n<FF>\n")).toStdString(), c.pagine.join(QStringLiteral("\n<FF>\n")).toStdString());
        // The messages are compared in every case, so an unexpected box fails a receipt that
        // printed correctly. The unknown article is the one case that expects a message, and its
        // line still prints, with an empty description.
        EXPECT_EQ(messaggi.join(u'\n').toStdString(), c.messaggi.join(u'\n').toStdString());
    }
}

// Leaving the preview while the lines print: no further receipt line, but the gift lines, the
// end-of-body lines and the footer still end the document. The user leaves after the first
// line, as a call queued behind the job's own pause for events at the start reaches the loop.
TEST_P(DocumentoRicevuta, LeavingThePreviewEndsTheDocument)
{
    // The gift is the third line, after the point where the user leaves. Its row never prints, yet
    // its 4.4 must still show in the gift total.
    RigaProva omaggio = Articolo("ALI0001", 1, 4.4, QStringLiteral("10"));
    omaggio.omaggio = QStringLiteral("S");
    Nuove({Articolo("ACC0001", 1, 8.9), Articolo("ACC0002", 1, 15.9), omaggio, Articolo("ACC0003", 1, 5)});
    Personale(QStringLiteral("FineCorpo"), QStringLiteral("30"));
    diario.azioneAnteprima.clear();
    // The printing-in-progress window's page label is set at the start of the copy, after the
    // job's pause for events: from there, the next pause is the one after the first line.
    bool lasciata = false;
    // The callback below refers to locals of this test. The timer and this context object are
    // locals too and are destroyed before the variables declared above them, so no call can come
    // after those are gone.
    QObject contesto;
    diario.lavoro = lavoro.get();
    QTimer attesa;
    // A timer of 0 fires whenever events are handled, so it runs inside the pauses the job makes
    // while AvviaStampa has not yet returned.
    attesa.setInterval(0);
    QObject::connect(&attesa, &QTimer::timeout, &contesto, [&] {
        // Passes over the ticks that come before a page number has been shown, and those after the
        // interruption, which must happen once.
        if (lasciata || diario.pagineInCorso.isEmpty())
            return;
        InterfacciaInCorso *f = nullptr;
        // The window belongs to the job, so it is looked up among the open ones. The loop may end
        // on a widget of another kind, or on such a window with no print attached, so both
        // conditions are tested again after it.
        for (QWidget *w : QApplication::topLevelWidgets())
            if ((f = dynamic_cast<InterfacciaInCorso *>(w)) && f->ogStampa())
                break;
        if (f && f->ogStampa()) {
            f->ogStampa()->Interrompi(2);
            // Set after the interruption has really been sent, so the check on it below fails if
            // the window was never found and the receipt simply ran to its end.
            lasciata = true;
        }
    });
    // Has to start before the run, because Avvia blocks until the printing is over.
    attesa.start();
    const QStringList messaggi = Avvia();
    attesa.stop();
    EXPECT_TRUE(lasciata);
    EXPECT_TRUE(messaggi.isEmpty()) << messaggi.join(u'\n').toStdString();
    // One article row prints, then the gift, end-of-body and footer sections. The footer covers
    // the unprinted lines too: 8.9 + 15.9 + 5 = 29.8, with the gift left out.
    EXPECT_EQ(Pagine().join(QStringLiteral("\n<FF>\n")).toStdString(),
              "T0 p1 r0\n"
              "20 ACC0001|Calzini cotone (3 paia)|1|8,9|8,9||22|1\n"
              "39 Totale omaggio:|4,4\n"
              "27 * = Merce omaggio|\n"
              "30 [PZ]\n" // the rows stop on the line in hand, whose values the end-of-body line reads
              "P10 29,8 * = Merce omaggio");
    // The output has its footer and looks finished, so this flag is what tells a caller that the
    // receipt was cut short.
    EXPECT_FALSE(lavoro->obStampaCompleta());
}

// A TEST_P runs only for the parameters listed here: these receipts are printed on SQLite.
INSTANTIATE_TEST_SUITE_P(SQLite, DocumentoRicevuta, testing::Values(TestSupport::Backend::SQLite),
                         TestSupport::backendName);

} // namespace

// The keyed collection: order of addition, keys without regard to case, its errors.
#include "platform/testo/CollChiavi.h"
#include "platform/testo/FunzGen.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <functional>

namespace {

using TestSupport::NumeroErrore;

// Walks with the collection's own iterators, so the list shows the order a caller's range-for
// would see.
QStringList Valori(const CollChiavi<QString> &c)
{
    QStringList out;
    for (const QString &v : c)
        out << v;
    return out;
}

TEST(CollChiavi, ErrorNumbersSurviveTheErrorMapping)
{
    // Each number must pass through CodErrore unchanged, or a caller comparing the mapped number
    // with these constants would no longer recognise the error.
    for (long n : {CollChiaviErrori::ErrIndice, CollChiaviErrori::ErrChiaveMancante, CollChiaviErrori::ErrChiaveDoppia})
        EXPECT_EQ(FunzGen::CodErrore(n), n) << n;
}

TEST(CollChiavi, KeysOrderAndErrors)
{
    struct Caso {
        const char *nome;
        std::function<void(CollChiavi<QString> &)> azione;
        // 0 when the action must raise nothing.
        long errore;
        QStringList valori; // after the action, in walking order
    };
    // Every case starts from b1, a1, C1 added in this order.
    const Caso casi[] = {
        {"WalkKeepsOrderOfAddition", [](CollChiavi<QString> &) {}, 0, {"b", "a", "c"}},
        {"AddGoesToTheEnd", [](CollChiavi<QString> &c) { c.Aggiungi("0", "z"); }, 0, {"b", "a", "c", "z"}},
        {"KeyOfOtherCaseIsTheSameKey", [](CollChiavi<QString> &c) { c.Elemento(QStringLiteral("A1")) = "A"; }, 0,
         {"b", "A", "c"}},
        {"DuplicateInOtherCaseRefused", [](CollChiavi<QString> &c) { c.Aggiungi("B1", "x"); },
         CollChiaviErrori::ErrChiaveDoppia, {"b", "a", "c"}},
        {"MissingKeyRaises", [](CollChiavi<QString> &c) { c.Elemento(QStringLiteral("d1")); },
         CollChiaviErrori::ErrChiaveMancante, {"b", "a", "c"}},
        {"RemoveMissingKeyChangesNothing", [](CollChiavi<QString> &c) { c.Rimuovi("zz"); },
         CollChiaviErrori::ErrChiaveMancante, {"b", "a", "c"}},
        {"RemoveInOtherCase", [](CollChiavi<QString> &c) { c.Rimuovi("c1"); }, 0, {"b", "a"}},
        {"RemovedKeyCanBeAddedAgainAtTheEnd",
         [](CollChiavi<QString> &c) {
             // Removal must free the key as well as the item, or adding b1 again would be refused
             // as a duplicate. The new item does not return to the first place: b, a, c becomes a,
             // c, b2.
             c.Rimuovi("B1");
             c.Aggiungi("b1", "b2");
         },
         0, {"a", "c", "b2"}},
        {"IndexFromZero", [](CollChiavi<QString> &c) { c.Elemento(qsizetype(2)) += "!"; }, 0, {"b", "a", "c!"}},
        {"IndexPastTheEnd", [](CollChiavi<QString> &c) { c.Elemento(qsizetype(3)); }, CollChiaviErrori::ErrIndice,
         {"b", "a", "c"}},
        {"NegativeIndex", [](CollChiavi<QString> &c) { c.Chiave(-1); }, CollChiaviErrori::ErrIndice, {"b", "a", "c"}},
        {"AddOrReplaceNewKeyGoesToTheEnd", [](CollChiavi<QString> &c) { c.AggiungiOSostituisci("d1", "d"); }, 0,
         {"b", "a", "c", "d"}},
        {"AddOrReplaceKeyPresentKeepsItsPlace",
         [](CollChiavi<QString> &c) {
             // Both spellings reach the item added as a1: its value becomes x, then y, and the
             // count stays at three.
             c.AggiungiOSostituisci("A1", "x");
             c.AggiungiOSostituisci("a1", "y");
         },
         0, {"b", "y", "c"}},
        {"EmptiedThenFilledAgain",
         [](CollChiavi<QString> &c) {
             // Emptying must forget the keys too, or a1 would still count as present.
             c.Svuota();
             c.Aggiungi("a1", "n");
         },
         0, {"n"}},
    };
    for (const Caso &caso : casi) {
        SCOPED_TRACE(caso.nome);
        // A new collection for each case, so no action sees what another one changed.
        CollChiavi<QString> c;
        c.Aggiungi("b1", "b");
        c.Aggiungi("a1", "a");
        c.Aggiungi("C1", "c");
        // The contents are compared after a raised error too: a refused action must leave items
        // and order as they were.
        EXPECT_EQ(NumeroErrore([&] { caso.azione(c); }), caso.errore);
        EXPECT_EQ(Valori(c).join(u',').toStdString(), caso.valori.join(u',').toStdString());
        // The joined text alone can't tell an empty collection from one holding a single empty
        // string; the count can.
        EXPECT_EQ(c.Conta(), caso.valori.size());
    }
}

TEST(CollChiavi, KeepsTheKeyAsGivenAndItemsInPlace)
{
    CollChiavi<QString> c;
    QString &primo = c.Aggiungi(QStringLiteral("Ab"), QStringLiteral("1"));
    // A hundred more items force the storage to grow. If growth moved the items, the reference
    // taken above would dangle and the write through it would be undefined.
    for (int i = 0; i < 100; ++i)
        c.Aggiungi(QString::number(i), QString());
    primo = QStringLiteral("2"); // still the item in the collection after it grew
    EXPECT_EQ(c.Elemento(QStringLiteral("aB")), QStringLiteral("2"));
    // Lookups ignore case, but the key is given back as it was spelled when added.
    EXPECT_EQ(c.Chiave(0), QStringLiteral("Ab"));
    EXPECT_TRUE(c.Esiste(QStringLiteral("AB")));
    // The whole key must match; the beginning of "Ab" is not enough.
    EXPECT_FALSE(c.Esiste(QStringLiteral("A")));
    c.Svuota();
    EXPECT_TRUE(c.Vuota());
    EXPECT_FALSE(c.Esiste(QStringLiteral("ab")));
    // With equal iterators a range-for over the emptied collection runs no step.
    EXPECT_EQ(c.begin(), c.end());
}

} // namespace

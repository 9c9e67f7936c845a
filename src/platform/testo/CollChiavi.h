#pragma once
// Keyed collection: items kept in the order they were added and found by a text key that
// ignores letter case ("a1" and "A1" are one key). The collection owns its items; their
// addresses stay valid until they are removed, so a caller may keep a reference to one while
// others are added.
//
// A missing key raises ErroreRT ErrChiaveMancante, a key already present ErrChiaveDoppia, an
// index outside the items ErrIndice; the collection is left as it was.
#include "platform/errori/ErroreRT.h"

#include <QHash>
#include <QString>
#include <memory>
#include <utility>
#include <vector>

namespace CollChiaviErrori {
constexpr long ErrIndice = 9;             // index outside the items
constexpr long ErrChiaveMancante = 35601; // no item under the key
constexpr long ErrChiaveDoppia = 35602;   // the key is already in use

// The folded form under which a key is looked up.
QString Piega(const QString &chiave);
[[noreturn]] void ChiaveMancante(const QString &chiave);
[[noreturn]] void ChiaveDoppia(const QString &chiave);
[[noreturn]] void IndiceFuori(qsizetype indice);
} // namespace CollChiaviErrori

template <typename T>
class CollChiavi {
    struct Voce {
        QString chiave;
        T valore;
    };
    using Voci = std::vector<std::unique_ptr<Voce>>;

public:
    // Walks the items in the order they were added.
    template <typename Base, typename V>
    class Iteratore {
    public:
        explicit Iteratore(Base it) : mIt(it) {}
        V &operator*() const { return (*mIt)->valore; }
        V *operator->() const { return &(*mIt)->valore; }
        Iteratore &operator++()
        {
            ++mIt;
            return *this;
        }
        bool operator==(const Iteratore &altro) const { return mIt == altro.mIt; }
        bool operator!=(const Iteratore &altro) const { return mIt != altro.mIt; }

    private:
        Base mIt;
    };
    using iterator = Iteratore<typename Voci::iterator, T>;
    using const_iterator = Iteratore<typename Voci::const_iterator, const T>;

    CollChiavi() = default;
    CollChiavi(const CollChiavi &) = delete;
    CollChiavi &operator=(const CollChiavi &) = delete;
    CollChiavi(CollChiavi &&) = default;
    CollChiavi &operator=(CollChiavi &&) = default;

    // Adds the item at the end under the key; returns it.
    T &Aggiungi(const QString &chiave, T valore)
    {
        const QString k = CollChiaviErrori::Piega(chiave);
        if (mIndice.contains(k))
            CollChiaviErrori::ChiaveDoppia(chiave);
        mVoci.push_back(std::make_unique<Voce>(Voce{chiave, std::move(valore)}));
        mIndice.insert(k, mVoci.back().get());
        return mVoci.back()->valore;
    }

    // Stores the item under the key: a new key is added at the end; a key present has its item
    // replaced where it stands (the key keeps its place and its first spelling). Returns it.
    T &AggiungiOSostituisci(const QString &chiave, T valore)
    {
        const auto it = mIndice.constFind(CollChiaviErrori::Piega(chiave));
        if (it == mIndice.constEnd())
            return Aggiungi(chiave, std::move(valore));
        (*it)->valore = std::move(valore);
        return (*it)->valore;
    }

    bool Esiste(const QString &chiave) const { return mIndice.contains(CollChiaviErrori::Piega(chiave)); }

    T &Elemento(const QString &chiave) { return Trova(chiave)->valore; }
    const T &Elemento(const QString &chiave) const { return Trova(chiave)->valore; }

    // By position, from 0, in the order of addition.
    T &Elemento(qsizetype indice) { return VoceA(indice).valore; }
    const T &Elemento(qsizetype indice) const { return VoceA(indice).valore; }
    // The key an item was added under, as it was given.
    const QString &Chiave(qsizetype indice) const { return VoceA(indice).chiave; }

    void Rimuovi(const QString &chiave)
    {
        const Voce *v = Trova(chiave);
        mIndice.remove(CollChiaviErrori::Piega(chiave));
        for (auto it = mVoci.begin(); it != mVoci.end(); ++it) {
            if (it->get() == v) {
                mVoci.erase(it);
                break;
            }
        }
    }

    // Removes every item.
    void Svuota()
    {
        mIndice.clear();
        mVoci.clear();
    }

    qsizetype Conta() const { return static_cast<qsizetype>(mVoci.size()); }
    bool Vuota() const { return mVoci.empty(); }

    iterator begin() { return iterator(mVoci.begin()); }
    iterator end() { return iterator(mVoci.end()); }
    const_iterator begin() const { return const_iterator(mVoci.cbegin()); }
    const_iterator end() const { return const_iterator(mVoci.cend()); }

private:
    Voce *Trova(const QString &chiave) const
    {
        const auto it = mIndice.constFind(CollChiaviErrori::Piega(chiave));
        if (it == mIndice.constEnd())
            CollChiaviErrori::ChiaveMancante(chiave);
        return *it;
    }
    Voce &VoceA(qsizetype indice) const
    {
        if (indice < 0 || indice >= Conta())
            CollChiaviErrori::IndiceFuori(indice);
        return *mVoci[static_cast<size_t>(indice)];
    }

    Voci mVoci;
    QHash<QString, Voce *> mIndice; // folded key → item
};

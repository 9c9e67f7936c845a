/*
 * Keeps a process-wide stack of clean-up actions that Esegui empties from the top, called directly
 * or through the exit handler that the first Registra installs.
 */
#include "support/FineProgramma.h"

#include <cstdlib>
#include <mutex>
#include <vector>

namespace FineProgramma {

namespace {

std::vector<std::function<void()>> &Azioni()
{
    // Never destroyed: the exit handler may run after the statics have gone.
    static auto *azioni = new std::vector<std::function<void()>>;
    return *azioni;
}

void AllUscita() { Esegui(); }

} // namespace

void Registra(std::function<void()> azione)
{
    static std::once_flag registrato;
    std::call_once(registrato, [] { std::atexit(AllUscita); });
    Azioni().push_back(std::move(azione));
}

void Esegui()
{
    auto &azioni = Azioni();
    while (!azioni.empty()) {
        // Taken off the list before it runs, so an action that registers another or calls Esegui
        // itself is not run twice.
        std::function<void()> azione = std::move(azioni.back());
        azioni.pop_back();
        try {
            azione();
        } catch (...) {
        }
    }
}

} // namespace FineProgramma

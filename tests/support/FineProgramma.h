#pragma once
// What a test program starts once for all its tests (a scheduler, a stand-in menu, a server)
// ends with the program: after the last test (the tests' global environment), or at exit when
// the program leaves another way, whichever comes first. Each action runs once, the last
// registered first, while the application still exists when the tests end normally.
#include <functional>

namespace FineProgramma {

void Registra(std::function<void()> azione);
// Runs the registered actions now (once); later registrations run at the next call or at exit.
void Esegui();

// An object of the program's life: deleted at its end.
template <class T>
T *Tieni(T *oggetto)
{
    Registra([oggetto] { delete oggetto; });
    return oggetto;
}

} // namespace FineProgramma

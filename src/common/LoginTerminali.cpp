/*
 * Checks one code against an include and an exclude list, where exclusion wins.
 */
#include "common/LoginTerminali.h"

#include "platform/testo/FunzGen.h"

namespace LoginTerminali {

bool CodiceInLista(const QString &psCodice, const QString &psListaSi, const QString &psListaNo,
                   bool *pbInListaSi, bool *pbInListaNo)
{
    const QString sep = QStringLiteral(";");
    const bool listaSi = !FunzGen::Vuoto(psListaSi, FunzGen::TvTesto, 1, false);
    const bool listaNo = !FunzGen::Vuoto(psListaNo, FunzGen::TvTesto, 1, false);
    const bool inSi = listaSi && FunzGen::InLista(psCodice, psListaSi, sep, 1);
    const bool inNo = listaNo && FunzGen::InLista(psCodice, psListaNo, sep, 1);
    // Written before any return, so a refused code fills them too; an empty list gives false.
    if (pbInListaSi)
        *pbInListaSi = inSi;
    if (pbInListaNo)
        *pbInListaNo = inNo;
    // With include "A;B" and exclude "B", code B sets both outputs yet is refused here.
    if (inNo)
        return false;
    if (listaSi && !inSi)
        return false;
    return true;
}

} // namespace LoginTerminali

#pragma once
// Numbering of documents within a year.
#include <QString>

namespace UtilAggNoMov {

// The highest number of the year in the table plus 1 (1 for a year without rows). Nothing is
// reserved: the insert of the new row claims the number, and a caller whose insert meets a
// duplicate key asks again. Table and field are names from the caller's own code.
long ProssimoNumero(short &piAnno, const QString &psTabella, const QString &psCampoNum);

} // namespace UtilAggNoMov

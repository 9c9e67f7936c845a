#pragma once
// The menu's parameters and personal options as every window reads them, and the connection
// splash filled for a window that loads. They live here, below start-up, because the common
// window services use them too.
#include <QString>
#include <QVariant>

namespace QorendaUtil {

// Loads (when pbCarica) and fills the connection splash; pbImmagine shows the database picture.
// The splash is not shown.
void MostraFrmConn(bool pbCarica, bool pbImmagine);

// A personal option: the menu parameter "Personal." + section + ".§" + key; the default when it
// is not set. An option set to the empty text answers the empty text.
QVariant LeggiParPers(const QString &psSezione, const QString &psChiave, const QVariant &pvDefault);
QVariant LeggiParMenu(const QString &psNome);
void ScriviParMenu(const QString &psNome, const QVariant &pvValore);

} // namespace QorendaUtil

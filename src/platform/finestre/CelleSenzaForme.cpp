#include "platform/finestre/CelleSenzaForme.h"

#include <QFont>

bool CelleSenzaForme::TestoSemplice(const QString &testo)
{
    // Below U+0300 lie Latin-1, Latin Extended-A and -B, the IPA letters and the spacing modifier
    // letters; the combining marks start there.
    for (const QChar c : testo) {
        if (c.unicode() >= 0x0300)
            return false;
    }
    return true;
}

void CelleSenzaForme::initStyleOption(QStyleOptionViewItem *opzione, const QModelIndex &indice) const
{
    QStyledItemDelegate::initStyleOption(opzione, indice);
    if (TestoSemplice(opzione->text))
        opzione->font.setStyleStrategy(QFont::PreferNoShaping);
}

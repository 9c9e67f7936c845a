#pragma once
// A grid's cells drawn without the text shaping engine where their text cannot need it. Every new
// line repaints the whole grid, and shaping is a quarter of that painting; text made only of
// characters below the combining marks (Latin letters, digits, signs) has no letters to join
// and no marks to place. Any other text (other scripts, combining marks) is drawn as before.
#include <QStyledItemDelegate>

class CelleSenzaForme : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Whether the text is drawn the same without shaping.
    static bool TestoSemplice(const QString &testo);

protected:
    void initStyleOption(QStyleOptionViewItem *opzione, const QModelIndex &indice) const override;
};

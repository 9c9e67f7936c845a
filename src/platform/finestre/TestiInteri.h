#pragma once
// Whether what a window shows is whole at its own size, measured in the fonts its controls have:
// a caption whose text is wider or taller than its room, or runs up to the box beside it; a
// status bar that ends outside its window or is lower than its text; a grid whose columns reach
// past its width, a column title or a cell text wider than its column, a cell whose painting
// draws another text than it holds (elided) or draws it past the cell, a row lower than its
// font. Used by the script of keys ("leggibile") to tell, in the running program, what a cashier
// would see cut.
#include <QStringList>

class QWidget;

namespace TestiInteri {

// One line for each thing shown cut, naming the control; empty when everything is whole.
QStringList Tagliati(const QWidget *finestra);

// The least room a grid cell's text needs beside it: the item's margins as the style lays the
// text out.
int MarginiCella(const QWidget *griglia);

} // namespace TestiInteri

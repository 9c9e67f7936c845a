#pragma once
// The holder of one personal printer font (name, size, bold, italic, strikethrough, underline),
// handed to the print object with its key ("FFPers-§-02"), which keeps a copy.
#include <QFont>

class FontPers {
public:
    QFont Font;
};

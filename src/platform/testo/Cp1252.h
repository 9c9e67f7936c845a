#pragma once
// Windows-1252 text, for the files whose layout is read or written by Windows programs
// (ini files, register command files, reader files). Our own table: Qt has no converter for it
// without ICU.
#include <QByteArray>
#include <QString>

namespace Cp1252 {

QString Decodifica(const QByteArray &byte);
// Characters Windows-1252 cannot hold become '?'.
QByteArray Codifica(const QString &testo);
// True when the bytes are valid UTF-8 (the pure ASCII case included).
bool EUtf8(const QByteArray &byte);

} // namespace Cp1252

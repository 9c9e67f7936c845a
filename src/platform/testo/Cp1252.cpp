#include "platform/testo/Cp1252.h"

#include <QStringDecoder>
#include <array>

namespace Cp1252 {

namespace {
// 0x80–0x9F; 0 marks the five codes Windows leaves undefined (passed through as C1 controls).
constexpr std::array<char16_t, 32> kAlti = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
} // namespace

QString Decodifica(const QByteArray &byte)
{
    QString s;
    s.reserve(byte.size());
    for (char c : byte) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x80 && u <= 0x9F && kAlti[u - 0x80] != 0)
            s.append(QChar(kAlti[u - 0x80]));
        else
            s.append(QChar(u));
    }
    return s;
}

QByteArray Codifica(const QString &testo)
{
    QByteArray b;
    b.reserve(testo.size());
    for (QChar ch : testo) {
        const char16_t u = ch.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            b.append(static_cast<char>(u));
            continue;
        }
        char out = '?';
        for (int i = 0; i < 32; ++i) {
            if (kAlti[i] == u || (kAlti[i] == 0 && u == 0x80 + i)) {
                out = static_cast<char>(0x80 + i);
                break;
            }
        }
        b.append(out);
    }
    return b;
}

bool EUtf8(const QByteArray &byte)
{
    // Every byte counts, the last ones too: a sequence cut at the end (a Windows-1252 letter
    // as the file's last byte) is not UTF-8. Invalid input decodes to U+FFFD, which never
    // encodes back to the bytes it replaced.
    return QString::fromUtf8(byte).toUtf8() == byte;
}

} // namespace Cp1252

// Sounds through Qt Multimedia: on a machine without an audio device (the test machines) nothing
// plays and the caller is told so, so that it beeps instead; with a device the wave plays.
#include "platform/finestre/Suono.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A short 8-bit mono wave at 11025 Hz: a 20 ms square tone.
QByteArray Onda()
{
    const quint32 campioni = 220;
    QByteArray w("RIFF");
    auto u32 = [&](quint32 v) {
        for (int i = 0; i < 4; ++i)
            w.append(char((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&](quint16 v) {
        w.append(char(v & 0xFF));
        w.append(char(v >> 8));
    };
    u32(36 + campioni);
    w += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(11025);
    u32(11025);
    u16(1);
    u16(8);
    w += "data";
    u32(campioni);
    for (quint32 i = 0; i < campioni; ++i)
        w.append(char((i / 10) % 2 ? 0xC0 : 0x40));
    return w;
}

TEST(Suono, PlaysOnlyWhereAnAudioDeviceAnswers)
{
    const bool audio = Suono::AudioDisponibile();
    EXPECT_EQ(Suono::SuonaWave(Onda()), audio);
    // Bytes that are no wave never play, device or not.
    EXPECT_FALSE(Suono::SuonaWave(QByteArray("non un'onda")));
    QTemporaryDir dir;
    EXPECT_FALSE(Suono::SuonaFile(dir.filePath(QStringLiteral("manca.wav"))));
}

} // namespace

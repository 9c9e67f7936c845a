#pragma once
// Sound output. The stack has no audio module of its own: a wave is handed to the desktop's
// sound player (PipeWire, PulseAudio or ALSA, the first found), started with an argument
// list. Without a player the wave is silent and the tone falls back to the plain beep.
#include <QByteArray>
#include <QString>

namespace Suono {

// The default beep of the desktop.
void Beep();
// Plays a wave held in memory and returns when it has played; false when nothing could play it.
bool SuonaWave(const QByteArray &wave);
// Plays a sound file without waiting; false when there is no such file or no player.
bool SuonaFile(const QString &percorso);

} // namespace Suono

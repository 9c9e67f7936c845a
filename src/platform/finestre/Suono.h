#pragma once
// Sound output through Qt Multimedia (QSoundEffect on the default audio output). Where no audio
// device answers, nothing plays and the caller falls back to the plain beep.
#include <QByteArray>
#include <QString>

namespace Suono {

// The default beep of the desktop.
void Beep();
// True when an audio output device is there to play on.
bool AudioDisponibile();
// Plays a wave held in memory and returns when it has played; false when nothing could play it.
bool SuonaWave(const QByteArray &wave);
// Plays a sound file without waiting; false when there is no such file or no audio device.
bool SuonaFile(const QString &percorso);

} // namespace Suono

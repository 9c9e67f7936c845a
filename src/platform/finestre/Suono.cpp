#include "platform/finestre/Suono.h"

#include <QApplication>
#include <QAudioDevice>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrl>

namespace Suono {

namespace {

// Waits, in a local event loop, until the effect leaves the state it is in; bounded so that a
// device that never reports back cannot hold the caller.
void Attendi(QSoundEffect &effetto, bool finoAFine, int limiteMs)
{
    QEventLoop ciclo;
    QTimer limite;
    limite.setSingleShot(true);
    QObject::connect(&limite, &QTimer::timeout, &ciclo, &QEventLoop::quit);
    if (finoAFine)
        QObject::connect(&effetto, &QSoundEffect::playingChanged, &ciclo, [&] {
            if (!effetto.isPlaying())
                ciclo.quit();
        });
    else
        QObject::connect(&effetto, &QSoundEffect::statusChanged, &ciclo, [&] {
            if (effetto.status() != QSoundEffect::Loading)
                ciclo.quit();
        });
    limite.start(limiteMs);
    ciclo.exec();
}

// Loads the file into the effect; false when it cannot be played.
bool Carica(QSoundEffect &effetto, const QString &file)
{
    effetto.setSource(QUrl::fromLocalFile(file));
    if (effetto.status() == QSoundEffect::Loading)
        Attendi(effetto, false, 5000);
    return effetto.status() == QSoundEffect::Ready;
}

// Length of a PCM wave in milliseconds, from its header (0 when it cannot be told).
int DurataMs(const QByteArray &wave)
{
    if (wave.size() < 44 || !wave.startsWith("RIFF"))
        return 0;
    auto u32 = [&](int i) {
        return quint32(quint8(wave[i])) | quint32(quint8(wave[i + 1])) << 8 | quint32(quint8(wave[i + 2])) << 16 |
               quint32(quint8(wave[i + 3])) << 24;
    };
    const quint32 byteAlSecondo = u32(28);
    return byteAlSecondo ? int(qint64(wave.size() - 44) * 1000 / byteAlSecondo) : 0;
}

} // namespace

void Beep() { QApplication::beep(); }

bool AudioDisponibile() { return !QMediaDevices::audioOutputs().isEmpty(); }

bool SuonaWave(const QByteArray &wave)
{
    if (!AudioDisponibile())
        return false;
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/vendulini-XXXXXX.wav"));
    if (!file.open() || file.write(wave) != wave.size())
        return false;
    file.close();
    QSoundEffect effetto;
    if (!Carica(effetto, file.fileName()))
        return false;
    effetto.play();
    Attendi(effetto, true, DurataMs(wave) + 2000);
    return true;
}

bool SuonaFile(const QString &percorso)
{
    if (!QFileInfo(percorso).isFile() || !AudioDisponibile())
        return false;
    // Not waited for: the effect goes when it has played.
    auto *effetto = new QSoundEffect(qApp);
    if (!Carica(*effetto, percorso)) {
        delete effetto;
        return false;
    }
    QObject::connect(effetto, &QSoundEffect::playingChanged, effetto, [effetto] {
        if (!effetto->isPlaying())
            effetto->deleteLater();
    });
    effetto->play();
    return true;
}

} // namespace Suono

#pragma once
// A window that paints at most once in a given time while one of these lives: the paint requests
// that come sooner are held and the window paints once, at the end of that time, all that
// changed meanwhile; when this ends, a held request goes to the event loop at once. For work
// that changes a window many times a second in passes of the event loop (lines entered from a
// file one a pass): the window is seen as it goes, and its picture is not drawn again for every
// pass. Modal windows opened meanwhile paint as usual, and so does the window under them.
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class QTimer;
class QWidget;

class PitturaDiradata : public QObject {
public:
    PitturaDiradata(QWidget *finestra, int millisecondi);
    ~PitturaDiradata() override;
    PitturaDiradata(const PitturaDiradata &) = delete;
    PitturaDiradata &operator=(const PitturaDiradata &) = delete;

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void Rilascia();

    QPointer<QWidget> mW;
    int mMs;
    QElapsedTimer mUltima;   // since the window last painted
    bool mTrattenuta = false; // a paint request held
    QTimer *mTimer = nullptr;
};

#pragma once
// Answers the modal windows of a test: every one that opens while it lives, in order.
#include <QStringList>
#include <QTimer>

// Answers every modal window that opens while it lives, in order: records its text and presses
// the next button of the list (the last one again when the list runs out).
class Risposte {
public:
    explicit Risposte(QStringList pulsanti);
    ~Risposte();
    QStringList testi;

private:
    QStringList mPulsanti;
    QTimer mTimer;
};


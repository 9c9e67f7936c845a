#pragma once
// A label whose wrapped text goes to a new line at a blank, and within a word only where a
// word alone is wider than the label (a long path, a long name): nothing of the text is cut off
// at the label's edges. Without word wrap it is a plain label.
#include <QLabel>

class EtichettaACapo : public QLabel {
public:
    using QLabel::QLabel;

    bool hasHeightForWidth() const override;
    int heightForWidth(int larghezza) const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *evento) override;

private:
    // Whether this label lays its text out itself (plain text, word wrap on).
    bool Propria() const;
    // The room of the text inside the label of that width, margins off.
    int LarghezzaTesto(int larghezza) const;
    // The height of the text laid out at that width; drawn at origine when a painter is given.
    int Disponi(int larghezza, QPainter *pittore = nullptr, QPointF origine = {}) const;
};

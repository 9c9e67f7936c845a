#pragma once
// A command bar that never hides a command: its buttons run left to right and go on in a
// further row when the bar is too narrow for them, and the bar takes the height of its rows.
// Its commands are the widget's own actions (QWidget::actions, named as the keys they run), one
// flat button each showing the action's text; a separator action starts a new group (dropped
// at the start of a row); a widget added with addWidget takes its own place as a blank.
// A button ignores the right mouse button, so a right-click reaches the bar, in its coordinates.
#include <QHash>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

class QAction;

class BarraComandi : public QWidget {
    Q_OBJECT

public:
    explicit BarraComandi(QWidget *parent = nullptr);

    using QWidget::addAction;
    QAction *addAction(const QString &testo);
    QAction *addSeparator();
    QAction *addWidget(QWidget *widget);
    // The button (or blank) that shows the action; nullptr for one that is not the bar's.
    QWidget *widgetForAction(QAction *azione) const;

    // The height of the rows the shown commands need at that width.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int larghezza) const override;
    // The smallest width at which the shown commands take no more than that height (their
    // widest button when nothing fits it).
    int LarghezzaPerAltezza(int altezza) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    // The bar has taken another height (its rows changed), shown or not.
    void AltezzaCambiata(int prima, int ora);

protected:
    void actionEvent(QActionEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;
    void changeEvent(QEvent *evento) override;
    // A button's tip at the window's scale, as the text around it.
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    struct Posto {
        QWidget *widget;
        QRect rettangolo;
        bool separatore;
    };
    // The places of the shown commands at that width, and the height they take.
    QList<Posto> Disposizione(int larghezza, int &altezza) const;
    void Disponi();

    QHash<QAction *, QPointer<QWidget>> mWidget;
    QWidget *mInAttesa = nullptr; // the widget of the action addWidget is adding
    bool mDisponendo = false;
};

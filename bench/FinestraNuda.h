#pragma once
// The bare side of a window's making: a plain window holding as many controls of each kind as
// the program's window has (line edits with a text, labels, buttons, the rest as plain widgets),
// made and shown in place of the previous one, which is hidden and left to the event loop's
// deferred deletion, as the program's windows are.
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

class FinestraNuda {
public:
    // The kinds counted on the program's window (its own grids can be left out by name).
    explicit FinestraNuda(const QWidget *modello, const QStringList &senza = {})
    {
        for (const QWidget *c : modello->findChildren<QWidget *>())
            if (!senza.contains(c->objectName()))
                ++mTipi[QString::fromLatin1(c->metaObject()->className())];
    }
    ~FinestraNuda() { delete mFinestra.data(); }

    // A new window made (not shown yet: the caller may add to it).
    QWidget *Nuova()
    {
        if (mFinestra) {
            mFinestra->hide();
            mFinestra->deleteLater();
        }
        mFinestra = new QWidget;
        for (auto it = mTipi.cbegin(); it != mTipi.cend(); ++it)
            for (int k = 0; k < it.value(); ++k) {
                if (it.key() == QLatin1String("QLineEdit"))
                    new QLineEdit(QStringLiteral("1"), mFinestra);
                else if (it.key() == QLatin1String("QLabel"))
                    new QLabel(QStringLiteral("Testo"), mFinestra);
                else if (it.key() == QLatin1String("QPushButton"))
                    new QPushButton(QStringLiteral("Tasto"), mFinestra);
                else
                    new QWidget(mFinestra);
            }
        return mFinestra;
    }
    QWidget *Finestra() const { return mFinestra; }
    int Controlli() const
    {
        int n = 0;
        for (int v : mTipi)
            n += v;
        return n;
    }

private:
    QMap<QString, int> mTipi;
    QPointer<QWidget> mFinestra;
};

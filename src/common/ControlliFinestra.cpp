#include "common/ControlliFinestra.h"

#include "platform/finestre/Controlli.h"
#include "platform/finestre/Twips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

namespace ControlliFinestra {

namespace {

QRect Tw(int x, int y, int w, int h) { return Twips::aPixel(x, y, w, h); }

} // namespace

QLineEdit *Campo(QWidget *p, QMap<int, QLineEdit *> &insieme, int n, int x, int y, int w)
{
    auto *e = new QLineEdit(p);
    e->setObjectName(QStringLiteral("txt"));
    Controlli::ImpostaIndice(e, n);
    e->setGeometry(Tw(x, y, w, 300));
    insieme.insert(n, e);
    return e;
}

QLabel *Valore(QWidget *p, QMap<int, QLabel *> &insieme, int n, int x, int y, int w)
{
    auto *l = new QLabel(p);
    l->setObjectName(QStringLiteral("Lab"));
    Controlli::ImpostaIndice(l, n);
    l->setGeometry(Tw(x, y, w, 300));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    insieme.insert(n, l);
    return l;
}

QLabel *Didascalia(QWidget *p, QMap<int, QLabel *> &insieme, int n, const QString &testo, int x, int y, int w)
{
    auto *l = new QLabel(testo, p);
    l->setObjectName(QStringLiteral("Label1"));
    Controlli::ImpostaIndice(l, n);
    l->setGeometry(Tw(x, y, w, 300));
    insieme.insert(n, l);
    return l;
}

QLabel *Testo(QWidget *p, const QString &testo, int x, int y, int w)
{
    auto *l = new QLabel(testo, p);
    l->setObjectName(QStringLiteral("Etichetta"));
    l->setGeometry(Tw(x, y, w, 300));
    return l;
}

QPushButton *Aiuto(QWidget *p, QMap<int, QPushButton *> &insieme, int n, int x, int y)
{
    auto *b = new QPushButton(QStringLiteral(".."), p);
    b->setObjectName(QStringLiteral("ComHlp"));
    Controlli::ImpostaIndice(b, n);
    b->setGeometry(Tw(x, y, 300, 300));
    b->setFocusPolicy(Qt::NoFocus);
    insieme.insert(n, b);
    return b;
}

QStatusBar *BarraStato(QWidget *p, QMap<QString, QLabel *> &pannelli)
{
    auto *barra = new QStatusBar(p);
    barra->setObjectName(QStringLiteral("staMessaggi"));
    barra->setSizeGripEnabled(false);
    for (const QString &k : {QStringLiteral("TipOpe"), QStringLiteral("Messaggio"), QStringLiteral("Time"),
                             QStringLiteral("Date")}) {
        auto *l = new QLabel(barra);
        l->setObjectName(k);
        barra->addWidget(l, k == QLatin1String("Messaggio") ? 1 : 0);
        pannelli.insert(k, l);
    }
    return barra;
}

QWidget *Pannello(QWidget *p, const QString &nome, int x, int y, int w, int h)
{
    auto *q = new QWidget(p);
    q->setObjectName(nome);
    q->setGeometry(Tw(x, y, w, h));
    return q;
}

} // namespace ControlliFinestra

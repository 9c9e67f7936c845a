#include "common/ControlliFinestra.h"

#include "platform/finestre/Controlli.h"
#include "platform/finestre/Twips.h"

#include <QAction>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>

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

void Rosso(QLabel *l)
{
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: red;"));
}

QToolBar *BarraLinPag(QWidget *p, std::span<const Bottone> bottoni, const QMap<QString, int> &spazi,
                      const std::function<void(const QString &)> &comando)
{
    auto *barra = new QToolBar(p);
    barra->setObjectName(QStringLiteral("tolLinPag"));
    for (const Bottone &b : bottoni) {
        if (b.separa)
            barra->addSeparator();
        const QString chiave = QString::fromLatin1(b.chiave);
        if (const auto spazio = spazi.constFind(chiave); spazio != spazi.cend()) {
            auto *vuoto = new QWidget(barra);
            vuoto->setObjectName(chiave);
            vuoto->setFixedWidth(Twips::aPixel(*spazio));
            QAction *a = barra->addWidget(vuoto);
            a->setObjectName(chiave);
            continue;
        }
        QAction *a = barra->addAction(chiave);
        a->setObjectName(chiave);
        a->setToolTip(QString::fromUtf8(b.tip));
        QObject::connect(a, &QAction::triggered, p, [comando, chiave] { comando(chiave); });
    }
    return barra;
}

} // namespace ControlliFinestra

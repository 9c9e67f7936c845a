#pragma once
// Whether a window can be read at its own size in the font it has: every caption, button, check
// box and frame title shown holds its whole text, every field named holds the text given for it,
// no two controls shown side by side in the same container cover each other, every command of
// a toolbar is on the bar itself rather than in its overflow list, and the window fits a till's
// screen. Each answer tells what fails, one line each, and is empty when all is readable.
#include "support/ComandiInVista.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStringList>
#include <QStyle>
#include <QToolBar>
#include <QWidget>
#include <algorithm>
#include <cstddef>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <type_traits>

namespace Leggibilita {

inline QString Nome(const QWidget *w)
{
    const QVariant indice = w->property("Indice");
    QString nome = w->objectName() + (indice.isValid() ? QStringLiteral("(%1)").arg(indice.toInt()) : QString());
    if (const auto *l = qobject_cast<const QLabel *>(w); l && !l->text().isEmpty())
        nome += QStringLiteral(" \"") + l->text() + u'"';
    return nome;
}

// A control's text as it is drawn: without the mnemonic marks.
inline QString Mostrato(QString t)
{
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(u'&');
    t.replace(u'\x01', u'&');
    return t;
}

// The width a text box needs to show the text whole: its frame, Qt's inner margin on each side
// and the cursor after the last character.
inline int LarghezzaCampo(const QLineEdit *e, const QString &testo)
{
    const int cornice = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e) : 0;
    const QMargins margini = e->textMargins();
    return QFontMetrics(e->font()).horizontalAdvance(testo) + 2 * cornice + 2 * 2 + margini.left() +
           margini.right() + 1;
}

inline bool Contiene(const QLineEdit *e, const QString &testo) { return LarghezzaCampo(e, testo) <= e->width(); }

// The fields named, each with a text of the length it must show.
inline QStringList ElencoCampiStretti(const QList<QPair<const QLineEdit *, QString>> &campi)
{
    QStringList out;
    for (const auto &[e, testo] : campi)
        if (!e)
            out << QStringLiteral("campo mancante per ") + testo;
        else if (!Contiene(e, testo))
            out << QStringLiteral("%1 largo %2 non contiene \"%3\" (ne servono %4)")
                       .arg(Nome(e))
                       .arg(e->width())
                       .arg(testo)
                       .arg(LarghezzaCampo(e, testo));
    return out;
}

// Captions, buttons, check and option buttons shown in the window that cut their text.
inline QStringList ElencoTestiTagliati(const QWidget *finestra)
{
    QStringList out;
    for (const QWidget *w : finestra->findChildren<QWidget *>()) {
        if (!w->isVisibleTo(finestra))
            continue;
        const QFontMetrics fm(w->font());
        int serve = 0, ha = 0;
        QString testo;
        if (const auto *l = qobject_cast<const QLabel *>(w)) {
            if (l->wordWrap() || l->text().isEmpty() || l->textFormat() == Qt::RichText || !l->pixmap().isNull())
                continue;
            testo = Mostrato(l->text());
            // A caption of several lines needs its widest line.
            for (const QString &riga : testo.split(u'\n'))
                serve = std::max(serve, fm.horizontalAdvance(riga));
            serve += 2 * l->margin() + l->indent() * (l->indent() > 0);
            ha = l->contentsRect().width();
        } else if (const auto *b = qobject_cast<const QPushButton *>(w)) {
            testo = Mostrato(b->text());
            if (testo.isEmpty())
                continue;
            serve = fm.horizontalAdvance(testo) + 2 * b->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, b);
            ha = b->width();
        } else if (qobject_cast<const QCheckBox *>(w) || qobject_cast<const QRadioButton *>(w)) {
            const auto *b = static_cast<const QAbstractButton *>(w);
            testo = Mostrato(b->text());
            if (testo.isEmpty())
                continue;
            const bool casella = qobject_cast<const QCheckBox *>(w) != nullptr;
            const QStyle *s = b->style();
            serve = fm.horizontalAdvance(testo) +
                    s->pixelMetric(casella ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth, nullptr, b) +
                    s->pixelMetric(casella ? QStyle::PM_CheckBoxLabelSpacing : QStyle::PM_RadioButtonLabelSpacing,
                                   nullptr, b);
            ha = b->width();
        } else if (const auto *g = qobject_cast<const QGroupBox *>(w)) {
            testo = Mostrato(g->title());
            if (testo.isEmpty())
                continue;
            // The title sits inside the frame, clear of its corners.
            serve = fm.horizontalAdvance(testo) + 2 * g->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, g) +
                    fm.averageCharWidth();
            ha = g->width();
        } else {
            continue;
        }
        if (serve > ha)
            out << QStringLiteral("%1: largo %2, ne servono %3").arg(Nome(w)).arg(ha).arg(serve);
    }
    return out;
}

// Controls shown in the same container that cover each other.
inline QStringList ElencoSovrapposti(const QWidget *finestra)
{
    auto foglia = [](const QWidget *w) {
        return qobject_cast<const QLabel *>(w) || qobject_cast<const QLineEdit *>(w) ||
               qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QComboBox *>(w) ||
               qobject_cast<const QPlainTextEdit *>(w);
    };
    QStringList out;
    QList<const QWidget *> contenitori{finestra};
    for (const QWidget *w : finestra->findChildren<QWidget *>())
        contenitori << w;
    for (const QWidget *c : contenitori) {
        QList<const QWidget *> figli;
        for (const QObject *o : c->children())
            if (o->isWidgetType() && foglia(static_cast<const QWidget *>(o)) &&
                static_cast<const QWidget *>(o)->isVisibleTo(finestra) && !static_cast<const QWidget *>(o)->size().isEmpty())
                figli << static_cast<const QWidget *>(o);
        for (qsizetype i = 0; i < figli.size(); ++i)
            for (qsizetype j = i + 1; j < figli.size(); ++j)
                if (figli[i]->geometry().intersects(figli[j]->geometry()))
                    out << QStringLiteral("%1 e %2 si coprono").arg(Nome(figli[i]), Nome(figli[j]));
    }
    return out;
}

// Toolbar commands that the bar does not show at the window's size: they wait in the bar's
// overflow list, where a cashier does not see them.
inline QStringList ElencoComandiNascosti(const QWidget *finestra)
{
    QStringList out;
    for (const QToolBar *barra : finestra->findChildren<QToolBar *>()) {
        if (!barra->isVisibleTo(finestra))
            continue;
        for (QAction *a : barra->actions()) {
            if (!a->isVisible() || a->isSeparator())
                continue;
            const QWidget *b = barra->widgetForAction(a);
            if (!b || !b->isVisibleTo(finestra) || !barra->rect().contains(b->geometry()))
                out << QStringLiteral("%1: \"%2\" non si vede sulla barra larga %3")
                           .arg(barra->objectName(), a->objectName().isEmpty() ? Mostrato(a->text()) : a->objectName())
                           .arg(barra->width());
        }
    }
    // A wrapping command bar never overflows: each of its commands must still be shown whole,
    // inside the window, covering neither another button nor a control.
    for (const BarraComandi *barra : finestra->findChildren<BarraComandi *>())
        if (barra->isVisibleTo(finestra))
            out << ComandiInVista::Elenco(finestra, barra);
    return out;
}

// A window larger than the smallest screen a till has, 1280 x 800, or shown outside the available
// area of its own screen: along each side it fits it lies inside, along a side it cannot fit it
// starts at the area's edge.
inline QStringList ElencoFuoriSchermo(const QWidget *finestra)
{
    QStringList out;
    const QSize schermo(1280, 800);
    const QSize ha = finestra->frameGeometry().size().expandedTo(finestra->size());
    if (ha.width() > schermo.width() || ha.height() > schermo.height())
        out << QStringLiteral("%1 è %2 x %3, più dello schermo %4 x %5")
                   .arg(Nome(finestra))
                   .arg(ha.width())
                   .arg(ha.height())
                   .arg(schermo.width())
                   .arg(schermo.height());
    const QRect cornice = finestra->frameGeometry();
    const QRect area = finestra->screen() ? finestra->screen()->availableGeometry() : QRect();
    const auto dentro = [](int inizio, int lunghezza, int areaInizio, int areaLunghezza) {
        return lunghezza <= areaLunghezza ? inizio >= areaInizio && inizio + lunghezza <= areaInizio + areaLunghezza
                                          : inizio == areaInizio;
    };
    if (finestra->isVisible() && !area.isEmpty() &&
        !(dentro(cornice.x(), cornice.width(), area.x(), area.width()) &&
          dentro(cornice.y(), cornice.height(), area.y(), area.height())))
        out << QStringLiteral("%1 a %2,%3 %4 x %5 esce dall'area dello schermo %6,%7 %8 x %9")
                   .arg(Nome(finestra))
                   .arg(cornice.x())
                   .arg(cornice.y())
                   .arg(cornice.width())
                   .arg(cornice.height())
                   .arg(area.x())
                   .arg(area.y())
                   .arg(area.width())
                   .arg(area.height());
    return out;
}

inline std::string Testo(const QStringList &l) { return l.join(u'\n').toStdString(); }
inline std::string CampiStretti(const QList<QPair<const QLineEdit *, QString>> &campi)
{
    return Testo(ElencoCampiStretti(campi));
}
inline std::string TestiTagliati(const QWidget *finestra) { return Testo(ElencoTestiTagliati(finestra)); }
inline std::string Sovrapposti(const QWidget *finestra) { return Testo(ElencoSovrapposti(finestra)); }
inline std::string Tutto(const QWidget *finestra)
{
    return Testo(ElencoTestiTagliati(finestra) + ElencoSovrapposti(finestra) + ElencoComandiNascosti(finestra));
}

} // namespace Leggibilita

// With VENDULINI_PNG_DIR set, the window's picture goes there under that name, for a look at it.
inline void SalvaFigura(QWidget *w, const QString &nome)
{
    const QString cartella = qEnvironmentVariable("VENDULINI_PNG_DIR");
    if (!cartella.isEmpty())
        w->grab().save(QDir(cartella).filePath(nome));
}

namespace Leggibilita {

// The whole check of a window (or a panel of it) shown at its own size: every text whole, no
// controls covering each other, every toolbar command on its bar, the window within a till's
// screen. Its picture is saved as "leggibile_<nome>.png".
inline std::string Finestra(QWidget *w, const char *nome)
{
    SalvaFigura(w->window(), QStringLiteral("leggibile_") + QString::fromLatin1(nome) + QStringLiteral(".png"));
    return Testo(ElencoTestiTagliati(w) + ElencoSovrapposti(w) + ElencoComandiNascosti(w) +
                 ElencoFuoriSchermo(w->window()));
}

// One window of a floor's table: how the test opens it as its opener shows it.
template <class Prova> struct Caso {
    const char *nome;
    std::function<QWidget *(Prova &)> apri;
};

// Opens each window of the table in turn and checks it whole, a failure naming the window;
// chiudi runs after each.
template <class Prova, std::size_t N>
void Tabella(std::type_identity_t<Prova> &prova, const Caso<Prova> (&casi)[N], const std::function<void()> &chiudi = {})
{
    for (const Caso<Prova> &c : casi) {
        SCOPED_TRACE(c.nome);
        QWidget *w = c.apri(prova);
        if (!w)
            ADD_FAILURE() << "la finestra non si apre";
        else {
            QCoreApplication::processEvents();
            EXPECT_EQ(Finestra(w, c.nome), "");
        }
        if (chiudi)
            chiudi();
    }
}

} // namespace Leggibilita

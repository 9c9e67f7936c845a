#include "common/RisVid.h"

#include "common/FunVarie.h"
#include "common/Globali.h"
#include "common/Windll.h"
#include "platform/finestre/Controlli.h"
#include "platform/testo/FunzGen.h"
#include "platform/finestre/SempreInVista.h"
#include "platform/finestre/Twips.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QWidget>
#include <cmath>

namespace RisVid {

namespace {

constexpr int kTieniPosizione = 1;
constexpr int kTieniDimensione = 2;
constexpr int kTieniCaratteri = 4;

QString chiaveFinestra(const QWidget *W)
{
    if (Controlli::HaValore(W, "osRisVidKey")) {
        const QString k = W->property("osRisVidKey").toString();
        if (!k.isEmpty())
            return k;
    }
    if (Controlli::HaValore(W, "osKeySec"))
        return gsChiavePrg + QStringLiteral("-") + W->property("osKeySec").toString();
    return QString();
}

void impostaValoreApplicato(QWidget *W, double valore)
{
    if (Controlli::HaValore(W, "odRisVidVal"))
        W->setProperty("odRisVidVal", valore);
}

QRect inTwips(const QRect &r)
{
    return QRect(int(Twips::daPixel(r.x())), int(Twips::daPixel(r.y())), int(Twips::daPixel(r.width())),
                 int(Twips::daPixel(r.height())));
}

void appiattisci(const QVariantList &lista, QVariantList &piatta)
{
    for (const QVariant &v : lista) {
        if (v.typeId() == QMetaType::QVariantList)
            appiattisci(v.toList(), piatta);
        else
            piatta.append(v);
    }
}

int scala(int v, double F) { return static_cast<int>(std::lround(v * F)); }

QFont fontScalato(QFont f, double F)
{
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF() * F);
    else if (f.pixelSize() > 0)
        f.setPixelSize(std::max(1, scala(f.pixelSize(), F)));
    return f;
}

// Picture boxes and plain containers keep their font; so do the window's inner parts.
bool eContenitoreSemplice(const QWidget *w)
{
    const char *classe = w->metaObject()->className();
    return qstrcmp(classe, "QWidget") == 0 || qstrcmp(classe, "QFrame") == 0;
}

bool eContenitore(const QWidget *w)
{
    return eContenitoreSemplice(w) || qobject_cast<const QGroupBox *>(w) || qobject_cast<const QTabWidget *>(w) ||
           qobject_cast<const QStackedWidget *>(w);
}

// An image that does not stretch stays as it is, place included.
bool eImmagineFissa(const QWidget *w)
{
    const auto *l = qobject_cast<const QLabel *>(w);
    return l && !l->pixmap().isNull() && !l->hasScaledContents();
}

// The window's controls, in the window's order, each with the font it shows now (before any
// of them changes: a child's font follows its parent's unless set).
struct Controllo {
    QWidget *w;
    QFont font;
};

void raccogli(QWidget *contenitore, QList<Controllo> &controlli)
{
    for (QObject *o : contenitore->children()) {
        auto *w = qobject_cast<QWidget *>(o);
        if (!w || w->isWindow())
            continue;
        const bool interno = w->objectName().startsWith(QLatin1String("qt_"));
        if (!interno)
            controlli.append({w, w->font()});
        // Into containers (a tab widget's pages sit in its inner stack), not into composite controls.
        if (eContenitore(w) || (interno && qobject_cast<QStackedWidget *>(w)))
            raccogli(w, controlli);
    }
}

} // namespace

DatiSchermo SchermoCorrente()
{
    DatiSchermo s;
    s.larghezza = Windll::LarghezzaSchermo();
    s.altezza = Windll::AltezzaSchermo();
    short bordo = Windll::BarraNessuna, sopra = 0;
    long alto = 0, sinistra = 0, destra = 0, basso = 0;
    const bool nascondeSe = Windll::PosBarraApplicazioni(bordo, sopra, alto, sinistra, destra, basso);
    s.barraInBasso = !nascondeSe && bordo == Windll::BarraBasso;
    s.altoBarra = Twips::daPixel(int(alto));
    short lp = 0, ap = 0;
    s.fattoreAutomatico = Windll::ScalaRisoluzione(lp, ap);
    return s;
}

double FattoreAdattato(double F, bool soloCalcolo, const QRect &finestraTwips, const DatiSchermo &schermo)
{
    if (F == -1)
        return -1;
    if (F == -2)
        F = 0;
    int livello = 0;
    if (F == 0) {
        F = schermo.fattoreAutomatico;
        livello = 2;
    }
    if (F <= 0)
        F = 1;
    if (!soloCalcolo && F != 1) {
        double limite = schermo.altezza;
        if (schermo.barraInBasso) {
            limite = schermo.altoBarra;
            ++livello;
        }
        const double basso = double(finestraTwips.y()) + finestraTwips.height();
        const double destra = double(finestraTwips.x()) + finestraTwips.width();
        if (livello >= 1 && basso > 0 && basso * F > limite)
            F = limite / basso;
        if (livello >= 2 && destra > 0 && destra * F > schermo.larghezza)
            F = double(schermo.larghezza) / destra;
    }
    return F;
}

int FlagEsclusione(const QWidget *controllo, const QVariantList &esclusioni)
{
    QVariantList piatta;
    appiattisci(esclusioni, piatta);
    const std::optional<int> indice = Controlli::Indice(controllo);
    for (qsizetype i = 0; i + 2 < piatta.size(); i += 3) {
        if (controllo->objectName().compare(piatta.at(i).toString(), Qt::CaseInsensitive) != 0)
            continue;
        const QVariant &vi = piatta.at(i + 1);
        const bool ogniIndice = vi.typeId() == QMetaType::Bool || vi.toInt() == -1;
        if (!indice || ogniIndice || vi.toInt() == *indice)
            return piatta.at(i + 2).toInt();
    }
    return 0;
}

double AdattaRisVid(QWidget *W, bool pbSoloCalcolo, double pdFattore, const QVariantList &esclusioni)
{
    return AdattaRisVid(W, pbSoloCalcolo, &pdFattore, esclusioni);
}

double AdattaRisVid(QWidget *W, bool pbSoloCalcolo, double *pdFattore, const QVariantList &esclusioni)
{
    if (!W || !pdFattore)
        return 1;
    double &F = *pdFattore;
    impostaValoreApplicato(W, 1);

    if (F == -2) {
        if (gdRisVidGen == -1)
            return 1;
        if (gdRisVidGen == -2) {
            const QString chiave = chiaveFinestra(W);
            if (chiave.isEmpty()) {
                F = gdRisVidPersBase;
            } else {
                QString valore = QStringLiteral("-2");
                try {
                    FunVarie::LeggiIni(QStringLiteral("Risoluzione Video"), chiave, QStringLiteral("-2"), valore);
                } catch (...) {
                    // An unreadable setting counts as a missing one.
                }
                F = FunzGen::ANumero(valore);
                if (F == -2)
                    F = gdRisVidPersBase;
            }
        } else {
            F = gdRisVidGen;
        }
    }

    // The window's outer size, as the fitting measures it: a window not framed yet counts the
    // frame it will get, so that the framed window still ends on the screen.
    QRect esterno = W->frameGeometry();
    if (esterno == W->geometry())
        esterno.setSize(esterno.size() + SempreInVista::BordoAtteso(W));
    const double applicato = FattoreAdattato(F, pbSoloCalcolo, inTwips(esterno), SchermoCorrente());
    if (applicato == -1) {
        F = -1;
        return 1;
    }
    F = applicato;
    impostaValoreApplicato(W, F);
    if (!pbSoloCalcolo)
        RidimControlli(W, F, esclusioni);
    return F;
}

void RidimControlli(QWidget *W, double F, const QVariantList &esclusioni)
{
    if (!W || F == 1 || F <= 0)
        return;

    W->setProperty(InCorso, true);
    const auto fine = qScopeGuard([W] { W->setProperty(InCorso, QVariant()); });
    QList<Controllo> controlli;
    raccogli(W, controlli);
    QHash<QHeaderView *, QFont> intestazioni;
    for (const Controllo &c : controlli)
        if (auto *t = qobject_cast<QTableView *>(c.w))
            intestazioni.insert(t->horizontalHeader(), t->horizontalHeader()->font());

    // A window kept at a least size (its controls reach that far) keeps it in proportion; the
    // new size is taken before the least one moves, which may resize the window.
    const QSize dimensione(scala(W->width(), F), scala(W->height(), F));
    // A window of a fixed size keeps it fixed, scaled: a largest size left at the design size
    // would be below the least one, and the window manager, told both, may size or place the
    // window as it likes.
    const auto massimo = [F](int m) { return m >= QWIDGETSIZE_MAX ? QWIDGETSIZE_MAX : scala(m, F); };
    const QSize minimo(scala(W->minimumWidth(), F), scala(W->minimumHeight(), F));
    const QSize massima(massimo(W->maximumWidth()), massimo(W->maximumHeight()));
    if (massima != W->maximumSize()) {
        W->setMinimumSize(0, 0);
        W->setMaximumSize(massima);
    }
    if (W->minimumWidth() > 0 || W->minimumHeight() > 0 || minimo != W->minimumSize())
        W->setMinimumSize(minimo);
    W->resize(dimensione);
    W->setFont(fontScalato(W->font(), F));

    for (const Controllo &c : controlli) {
        QWidget *w = c.w;
        const int flag = FlagEsclusione(w, esclusioni);
        if (eImmagineFissa(w)) {
            w->setFont(c.font);
            continue;
        }
        const QRect prima = w->geometry();
        QRect g = prima;
        if (!(flag & kTieniPosizione))
            g.moveTo(scala(prima.x(), F), scala(prima.y(), F));
        if (!(flag & kTieniDimensione)) {
            if (flag & kTieniPosizione)
                g.setSize(QSize(scala(prima.width(), F), scala(prima.height(), F)));
            else // by its edges: controls that touched still touch, and none comes to cover another
                g.setSize(QSize(scala(prima.x() + prima.width(), F) - g.x(),
                                scala(prima.y() + prima.height(), F) - g.y()));
        }
        w->setGeometry(g);

        if ((flag & kTieniCaratteri) || eContenitoreSemplice(w)) {
            w->setFont(c.font);
            continue;
        }
        w->setFont(fontScalato(c.font, F));
        if (auto *t = qobject_cast<QTableView *>(w)) {
            QHeaderView *h = t->horizontalHeader();
            h->setFont(fontScalato(intestazioni.value(h, h->font()), F));
        }
        if (auto *barra = qobject_cast<QStatusBar *>(w)) {
            for (QWidget *pannello : barra->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
                if (!pannello->objectName().startsWith(QLatin1String("qt_")))
                    pannello->setMinimumWidth(scala(pannello->width(), F));
        }
        // A list box never ends 60 twips high or lower.
        if (qobject_cast<QListView *>(w)) {
            for (int passi = 0; Twips::daPixel(w->height()) <= 60 && passi < 60; ++passi)
                w->resize(w->width(), w->height() + 1);
        }
    }
}

} // namespace RisVid

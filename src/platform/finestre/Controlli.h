#pragma once
// How a window's controls carry the names the system gives them.
// - The control's objectName is its name ("txt", "LabMessaggio", "ComEsegui").
// - A control of an indexed set (txt(10), Lab(20), ComEsegui(1)) has the set's name as its
//   objectName and its index in the dynamic property "Indice".
// - A window or control with a help context number has it in the property "HelpContextID"
//   (0 or absent: none).
// - A window's public values that other modules read or write by name (osKeySec, osRisVidKey,
//   odRisVidVal, oiNoHelp, osParam, oiAbilRW …) are Q_PROPERTYs of the window's class.
#include <QAction>
#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <optional>

namespace Controlli {

// Whether the object bears that name, compared without regard to case. Names equal but for case
// have the same length: most names are told apart by it before any comparison of their letters
// (a toolbar's buttons are looked up by name at every change of state).
inline bool HaNome(const QObject *o, QLatin1String nome)
{
    const QString n = o->objectName();
    return n.size() == nome.size() && n.compare(nome, Qt::CaseInsensitive) == 0;
}

// The widget's first action (a toolbar's button) bearing that name, without regard to case; none
// when no action does.
inline QAction *Azione(const QWidget *w, QLatin1String nome)
{
    for (QAction *a : w->actions())
        if (HaNome(a, nome))
            return a;
    return nullptr;
}

inline void ImpostaIndice(QWidget *c, int indice) { c->setProperty("Indice", indice); }

// The control's index in its set; empty when it is not part of an indexed set.
inline std::optional<int> Indice(const QObject *c)
{
    const QVariant v = c->property("Indice");
    if (!v.isValid())
        return std::nullopt;
    return v.toInt();
}

// The control of that name (and index, for an indexed set) on the window; nullptr when none.
// Names compare without regard to case, as the system's names do.
inline QWidget *Trova(const QWidget *finestra, const QString &nome,
                      std::optional<int> indice = std::nullopt)
{
    const auto figli = finestra->findChildren<QWidget *>();
    for (QWidget *c : figli) {
        if (c->objectName().compare(nome, Qt::CaseInsensitive) != 0)
            continue;
        if (!indice || Indice(c) == indice)
            return c;
    }
    return nullptr;
}

inline long HelpContextID(const QObject *o)
{
    const QVariant v = o->property("HelpContextID");
    return v.isValid() ? static_cast<long>(v.toLongLong()) : 0;
}
inline void ImpostaHelpContextID(QObject *o, long contesto) { o->setProperty("HelpContextID", qlonglong(contesto)); }

// True when the object's class declares the public value (a Q_PROPERTY); a window that does
// not declare it is passed over by the routines that read or write it.
inline bool HaValore(const QObject *o, const char *nome)
{
    return o->metaObject()->indexOfProperty(nome) >= 0;
}

} // namespace Controlli

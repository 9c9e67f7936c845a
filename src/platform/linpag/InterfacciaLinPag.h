#pragma once
// What the common window routines ask of a page-lines list component (the window's
// ogLinPag): named parameters, the read-only mode, the row counter and the toolbar button a
// key stands for. The component implements it; a window exposes the component as its
// Q_PROPERTY ogLinPag (a QObject*) and its toolbar as tolLinPag, whose buttons are QActions
// named after their keys.
#include <QString>
#include <QVariant>

class InterfacciaLinPag {
public:
    virtual ~InterfacciaLinPag() = default;
    // ovLeggiPar(nome) = valore: "RisVid" (the screen factor), "RisVidFatta" (scaling done).
    virtual void ImpostaLeggiPar(const QString &nome, const QVariant &valore) = 0;
    // 1 the list may change data, 0 read-only.
    virtual void ImpostaAbilRW(int abilRW) = 0;
    // The current row's number and the number of rows, as shown in the row counter.
    virtual void RecCorrSuTot(QString &corrente, QString &totale) = 0;
    // The key of the toolbar button that the key code stands for, empty when none.
    virtual QString TastoPremuto(int codiceTasto) = 0;
};

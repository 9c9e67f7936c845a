#pragma once
// Creates the search-help component and answers its events: back to the menu, the program's
// decoding preparation, and the keys of a program to launch.
#include <QObject>
#include <QString>
#include <QVariant>

class QorAiuti;
class QorAiuto;

class scQorUtilPrg : public QObject {
    Q_OBJECT
public:
    scQorUtilPrg();
    ~scQorUtilPrg() override;

    QorAiuti *ogQorAiuti = nullptr; // the component
    QorAiuto *ogQorAiuto() const { return mgQorAiuto; }

    void mgQorAiuto_ClsMainMenuFrm();
    void mgQorAiuto_ClsPrepDecod(const QString &psId, const QString &psKeyBase, const QString &psCampo,
                                 QVariant &pvValore, QVariant &pvSoloDecod, QVariant &pvSqlNoFiltro,
                                 QVariant &pvRitorno);
    void mgQorAiuto_LanciaKeyPrim(const QString &psLanciaKeyPrim);
    void mgQorAiuto_LanciaKeySec(const QString &psLanciaKeySec);

private:
    QorAiuto *mgQorAiuto = nullptr;
};

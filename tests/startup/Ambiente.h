#pragma once
// What every start-up test begins and ends with: no loaded window, no menu link, the globals the
// close routines look at back to their start values.
#include "common/Globali.h"
#include "platform/finestre/Forms.h"
#include "platform/menu/MenuClient.h"
#include "startup/frmPrincipale.h"
#include "startup/mainVendulini.h"
#include "startup/scMenuComandiClie.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QVariant>
#include <QWidget>
#include <gtest/gtest.h>

namespace Ambiente {

inline void Azzera()
{
    for (QWidget *w : Forms::Elenco()) {
        if (!Forms::Scarica(w))
            delete w;
    }
    goFrmPrincipale = nullptr;
    mainVendulini::RegistraTestata({});
    goMenuComandi = nullptr;
    goMenuClient = nullptr;
    gsMotivoNoChiusura.clear();
    gbChiusura = false;
    gsWindowState.clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A window of the program, as a test needs one: a name, a caption, and an unload handler that
// refuses while rifiuta is set. Unloads are noted in the shared log.
class Finestra : public QWidget {
    Q_OBJECT
public:
    Finestra(const QString &nome, QStringList *registro = nullptr, bool carica = true) : mRegistro(registro)
    {
        setObjectName(nome);
        setWindowTitle(nome);
        if (carica)
            Forms::Registra(this);
    }
    bool rifiuta = false;

protected:
    void closeEvent(QCloseEvent *e) override
    {
        if (rifiuta) {
            e->ignore();
            return;
        }
        if (mRegistro)
            mRegistro->append(objectName());
        e->accept();
    }

private:
    QStringList *mRegistro;
};

// The receipt header as the start-up code sees it: the public values of the window protocol,
// its loading (counted), and the state of the receipt.
class Testata : public Finestra {
    Q_OBJECT
    Q_PROPERTY(QString osKeySec MEMBER osKeySec)
    Q_PROPERTY(QString osKeyLancia MEMBER osKeyLancia)
    Q_PROPERTY(QString osKeySecLancia MEMBER osKeySecLancia)
    Q_PROPERTY(QString osParamLancia MEMBER osParamLancia)
    Q_PROPERTY(QString osParam MEMBER osParam)
    Q_PROPERTY(int oiLoadOk MEMBER oiLoadOk)
    Q_PROPERTY(int oiInDett MEMBER oiInDett)
public:
    explicit Testata(QStringList *registro = nullptr) : Finestra(QStringLiteral("frmVendulTest"), registro, false) {}
    QString osKeySec, osKeyLancia, osKeySecLancia, osParamLancia, osParam;
    int oiLoadOk = 0;
    int oiInDett = -1;
    int caricamenti = 0;
    int attivazioni = 0;
    QString keySecAlCaricamento; // osKeySec as the loading saw it
    bool falliscaCaricamento = false;

    Q_INVOKABLE void Carica()
    {
        ++caricamenti;
        keySecAlCaricamento = osKeySec;
        if (falliscaCaricamento)
            oiLoadOk = -1;
    }
    Q_INVOKABLE void AttivatoDaAltri() { ++attivazioni; }
};

} // namespace Ambiente

// Readable QString values in assertion messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

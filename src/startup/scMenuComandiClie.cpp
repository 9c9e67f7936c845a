/*
 * Owns the menu client and passes its commands on: a signal reaches the handler, which records the
 * command and its parameter, then calls the program's dispatcher and lets it fill the sender's
 * result.
 */
#include "startup/scMenuComandiClie.h"

#include "platform/menu/MenuClient.h"
#include "startup/mainVendulini.h"

scMenuComandiClie::scMenuComandiClie() { setOgMenuClient(new MenuClient()); }

scMenuComandiClie::~scMenuComandiClie()
{
    // A command handler may be running on the client's stack: let the event loop delete it.
    if (mgMenuClient)
        mgMenuClient->deleteLater();
}

void scMenuComandiClie::setOgMenuClient(MenuClient *client)
{
    if (mgMenuClient == client)
        return;
    if (mgMenuClient) {
        // The old client lives on until the event loop deletes it, so it is cut off first;
        // otherwise it could still send commands here.
        disconnect(mgMenuClient, nullptr, this, nullptr);
        mgMenuClient->deleteLater();
    }
    mgMenuClient = client;
    if (mgMenuClient)
        connect(mgMenuClient, &MenuClient::EseguiComando, this, &scMenuComandiClie::mgMenuClient_EseguiComando,
                Qt::DirectConnection);
}

void scMenuComandiClie::mgMenuClient_EseguiComando(const QString &psIdMenu, const QString &psKeySec,
                                                   const QString &psCom, const QVariant &pvParam,
                                                   QVariant &pvRitComando)
{
    UltCom = psCom;
    if (pvParam.metaType().id() == QMetaType::QVariantList || pvParam.metaType().id() == QMetaType::QStringList) {
        const QVariantList l = pvParam.toList();
        // An empty list gives an empty text; a list holding 5 and 7 gives "5".
        UltParam = l.isEmpty() ? QString() : l.first().toString();
    } else {
        UltParam = pvParam.toString();
    }
    UltParamVar = pvParam;
    const QVariant copia = pvParam;
    mainVendulini::EseguiComandoPrg(psIdMenu, psKeySec, psCom, copia, pvRitComando);
}

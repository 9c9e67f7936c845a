/*
 * Reads and writes settings through the menu's client and fills the frmConn window from them.
 * Access to the client goes through client(), so each of these calls throws ErroreRT 91 when the
 * menu is not connected.
 */
#include "common/ParametriMenu.h"

#include "common/frmConn.h"
#include "platform/errori/ErroreRT.h"
#include "platform/menu/MenuClient.h"

#include <QLabel>

namespace QorendaUtil {

namespace {
// Without the menu there are no settings to read: an error the caller reports, never a crash.
MenuClient *client()
{
    if (!goMenuClient)
        throw ErroreRT(91, QStringLiteral("Menu principale non collegato"));
    return goMenuClient;
}
QString parMenu(const QString &nome) { return client()->LeggiPar(nome, QString()).toString(); }
} // namespace

QVariant LeggiParPers(const QString &psSezione, const QString &psChiave, const QVariant &pvDefault)
{
    // Section "Vendulini" and key "InvPIva" ask for "Personal.Vendulini.§InvPIva".
    const QVariant v = client()->LeggiPar(QStringLiteral("Personal.") + psSezione + QStringLiteral(".§") + psChiave,
                                              QString());
    // Only the client's marker for a setting never made gives the default; a setting stored empty
    // is returned empty.
    if (v.toString().compare(MenuClient::NonImpostato, Qt::CaseInsensitive) == 0)
        return pvDefault;
    return v;
}

QVariant LeggiParMenu(const QString &psNome) { return client()->LeggiPar(psNome, QString()); }

void ScriviParMenu(const QString &psNome, const QVariant &pvValore)
{
    client()->ScriviPar(psNome, QString(), pvValore);
}


void MostraFrmConn(bool pbCarica, bool pbImmagine)
{
    frmConn *f = pbCarica ? frmConn::Carica() : frmConn::Istanza();
    // Istanza can give null when the window was not loaded before, so it is loaded here even
    // without pbCarica.
    if (!f)
        f = frmConn::Carica();
    f->labTitolo->setVisible(true);
    // parMenu can throw, and by then the window is already loaded.
    f->labVersione->setText(QStringLiteral("Versione ") + parMenu(QStringLiteral("Versione")));
    f->labVersione->setVisible(true);
    f->LabDataVer->setText(QStringLiteral("del ") + parMenu(QStringLiteral("DataVersione")));
    f->LabDataVer->setVisible(true);
    f->imgLogo->setVisible(true);
    f->imgAccess->setVisible(pbImmagine);
}

} // namespace QorendaUtil

#pragma once
// Common window behaviour of every work window: loading, focus colours, keys, plus the
// barcode level prefixes and the bracket balance of nested joins.
//
// A work window's public values are Q_PROPERTYs read and written by name (see
// platform/finestre/Controlli.h): osParam (launch parameter, may carry "/RO"), oiAbilRW (1 read-write,
// 0 read-only), ogLinPag (its page-lines list, see platform/linpag/InterfacciaLinPag.h) and
// tolLinPag (that list's toolbar); the row counter is the control txtRiga; the window's
// command entry point is its invokable ButtonComando(QString). A window that handles keys
// derives from GestoreTasti (platform/finestre/AnteprimaTasti.h).
#include <QString>
#include <QVariant>

class QWidget;

namespace QorendaUtil {

// First step of a window's load: form colour, loading notice, labels without access keys,
// caption with the company, key preview, the "/RO" switch, the screen factor for its list.
void IniziaForm(QWidget *pfrm, bool pbLinPag = false, bool pbVerificaRO = false,
                bool pbNoSplash = false, bool pbRisVid = false, const QString &psNoColore = QString());
// Last step of a window's load: window state, list mode and row counter, notice away,
// window rescaled. pvNoRisVid: one exclusion triple (name, index, flags) as a QVariantList.
void FineCaricaForm(QWidget *pfrm, bool pbLinPag = false, bool pbNoSplash = false,
                    bool pbRisVid = false, const QVariant &pvNoRisVid = QVariant());
// Caption + " - " + the text, or + the company description when the text is missing.
QString TitoloConDitta(const QString &psTitolo, const QVariant &psTesto = QVariant());
void ColoreGotFocus(QWidget *ctl, bool pbForza = false);
void ColoreLostFocus(QWidget *ctl, bool pbForza = false);

// Read-only use: true when the window may change data (its oiAbilRW is not 0; a window
// without the value may). Every path that writes data for a window calls
// VerificaScrittura first, which raises the engine's read-only error otherwise.
bool ScritturaConsentita(const QWidget *pfrm);
void VerificaScrittura(const QWidget *pfrm);

// Keys. KeyDownComune answers 1 (and sets KeyCode to 0) when it used the key.
int KeyDownComune(int &KeyCode, int Shift, QWidget *pfrm, bool pbInvioGriglia = false,
                  bool pbVerificaMultiLinea = true);
int TastiPagina(int KeyCode, int Shift, QWidget *pfrm, bool pbLinPag, QString &psComando,
                QString &psTastoBottone);
int KeyPressComune(int KeyAscii);

// Prefix of the shop's level barcodes of a symbology ("12", "39", "13", "E8", "UA"), read once.
QString PrefissoLivCodBar(const QString &psTipo);
// Number of ")" less the number of "(".
short BilancioParentesi(const QString &psTesto);

} // namespace QorendaUtil

#pragma once
// The e-mail of prints: the reader of the suite's e-mail and PDF settings, the preparation of
// the e-mail options of the current print, and the request of missing e-mail data on the print
// choice window.
#include <QString>
#include <QStringList>
#include <QVariant>

namespace QorendaUtilStampe {

// A PDF or e-mail setting by key (without regard to case). "EmailTesto" and "EmailOggetto" are
// the body and the subject of the stored e-mail text chosen by "EmailNumTesto", read afresh;
// "EmailInd" and "EmailReplay" come in the address form ("name" <address>) for the transports
// other than Sendmail and See; any other key is the menu parameter of that name (empty when
// not set).
QVariant LeggiParEmail(const QString &psChiave);

// The SMTP password of the key given ("EmailPwd", or a numbered "EmailPwd1" …; the unnumbered
// one read as the active configuration's): for the mail code alone, never for a print model or
// an e-mail text. LeggiParEmail answers the empty text for these keys.
QString PasswordEmail(const QString &psChiave);

// What is missing to send, each named: "server SMTP", "login", "password", "destinatario …";
// empty when nothing is.
QStringList DatiEmailMancanti(const QString &login, bool pwdCompilata, const QString &server, bool destinatario);

// Why the e-mail data are asked: the login or the password never set (named), or, with both
// there, that the server refused them.
QString MotivoRichiestaDatiEmail();

// Prepares the e-mail options of the current print: nothing when its option "EmailInvia" is
// off; otherwise checks the data needed to send (error -123 when some are missing, the password
// only said to be filled or not) and sets the recipient, the transport, subject and body with
// their placeholders resolved, and every other e-mail setting. psIndirizzo, when not empty, is
// a recipient the caller already set.
void InviaEmail(const QString &psIndirizzo);

// Asks the user for the e-mail data on the print choice window; pbOpzSta hands it the current
// print's options first, pbInvia prepares the options again afterwards. True when the user
// confirmed and, with pbInvia, the options were prepared without error.
bool ChiediDatiEmail(bool pbInvia, bool pbOpzSta);

} // namespace QorendaUtilStampe

// The e-mail recipients of the print choice window, and the request of the e-mail data.
#include "print/windows/FrmSceltaStamForm.h"

#include "platform/errori/ErroreRT.h"

void FrmSceltaStamForm::CreaDestinatari() {}

QString FrmSceltaStamForm::osDescEmail(int piIndex) const
{
    if (piIndex < 0 || piIndex > 4)
        throw ErroreRT(9, QStringLiteral("Subscript out of range"));
    return msDescEmail[piIndex];
}

void FrmSceltaStamForm::osDescEmailSet(int piIndex, const QString &psDescEmail)
{
    if (piIndex < 0 || piIndex > 4)
        throw ErroreRT(9, QStringLiteral("Subscript out of range"));
    msDescEmail[piIndex] = psDescEmail;
}

bool FrmSceltaStamForm::RichDatiEmail() { return false; }

void FrmSceltaStamForm::CobQualeEmail_Click() {}

void FrmSceltaStamForm::cobEmailTuttiSost_Click() {}

void FrmSceltaStamForm::txt_KeyUp(int, int, int) {}

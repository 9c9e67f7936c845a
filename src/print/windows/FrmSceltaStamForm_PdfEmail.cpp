// The PDF and e-mail parameters panel of the print choice window.
#include "print/windows/FrmSceltaStamForm.h"

void FrmSceltaStamForm::CreaPdfEmail() {}

void FrmSceltaStamForm::ComParIniPE_Click() {}

void FrmSceltaStamForm::ComPEOk_Click() {}

void FrmSceltaStamForm::ComPEAnnulla_Click() {}

void FrmSceltaStamForm::ComPESalva_Click() {}

void FrmSceltaStamForm::ComPECanc_Click() {}

void FrmSceltaStamForm::ComPERileggi_Click() {}

void FrmSceltaStamForm::ComPeDatiCor_Click() {}

void FrmSceltaStamForm::ComPESel_Click() {}

void FrmSceltaStamForm::ComPEDesel_Click() {}

void FrmSceltaStamForm::ComCerca_Click(int) {}

void FrmSceltaStamForm::CboEmailTipoNum_Click() {}

void FrmSceltaStamForm::txt_GotFocus(int) {}

void FrmSceltaStamForm::txt_LostFocus(int) {}

void FrmSceltaStamForm::MostraIniPE() {}

void FrmSceltaStamForm::AggIniPE() {}

bool FrmSceltaStamForm::CtrlTxtValidi() { return true; }

QString FrmSceltaStamForm::SalvaCancIniPE() { return QString(); }

bool FrmSceltaStamForm::IndInVet(int) const { return false; }

void FrmSceltaStamForm::PESelDeselSalOpz(bool) {}

void FrmSceltaStamForm::MostraEmailTipoCor(bool) {}

// Saved defaults and output options of the print choice window.
#include "print/windows/FrmSceltaStamForm.h"

void FrmSceltaStamForm::CreaPredefiniti() {}

void FrmSceltaStamForm::ComSalvaDef_Click() {}

void FrmSceltaStamForm::ComCancDef_Click() {}

void FrmSceltaStamForm::ComOpz_Click(int) {}

void FrmSceltaStamForm::OptSepCampi_Click(int) {}

void FrmSceltaStamForm::OptDelimStr_Click(int) {}

void FrmSceltaStamForm::CheNumNoForm_Click() {}

void FrmSceltaStamForm::CheForzaVert_Click() {}

void FrmSceltaStamForm::Fra_DblClick(int) {}

void FrmSceltaStamForm::VisOpzVideo() {}

void FrmSceltaStamForm::VisOpzFile() {}

void FrmSceltaStamForm::VisFileFis() {}

bool FrmSceltaStamForm::ExcelPresente() { return false; }

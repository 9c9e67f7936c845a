// Printer, port, tray and model choice of the print choice window.
#include "print/windows/FrmSceltaStamForm.h"

#include <QTableWidget>

void FrmSceltaStamForm::CreaScelte() {}

void FrmSceltaStamForm::CompilaForm(bool) {}

void FrmSceltaStamForm::RiempiGriglia(QTableWidget *, const QList<QStringList> &) {}

void FrmSceltaStamForm::GriPri_Click() {}

void FrmSceltaStamForm::GriPri_KeyDown(int &, int) {}

void FrmSceltaStamForm::GriPorte_Click() {}

void FrmSceltaStamForm::GriModelliLas_Click() {}

void FrmSceltaStamForm::GriModelliMod_Click() {}

void FrmSceltaStamForm::cboCassetti_Click() {}

void FrmSceltaStamForm::ComUsaDef_Click(int) {}

void FrmSceltaStamForm::SelezStampante(bool) {}

void FrmSceltaStamForm::ImpostaCboCassetti() {}

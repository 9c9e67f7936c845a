#include "print/windows/frmEmailTesti.h"

#include <QKeyEvent>

frmEmailTesti::frmEmailTesti() { setWindowTitle(QStringLiteral("Gestione testi per invio Email")); }
frmEmailTesti::~frmEmailTesti() = default;

void frmEmailTesti::MostraModale(QWidget *) {}
void frmEmailTesti::Carica() { mbCaricato = true; }
bool frmEmailTesti::MostraTesto(int, bool) { return false; }
void frmEmailTesti::ImpostaCol(int) {}
QString frmEmailTesti::PercorsoImmagine(const QString &file, const QString &) { return file; }
void frmEmailTesti::ComSelTesto_Click(int) {}
void frmEmailTesti::ComSelTestoScri_Click(int) {}
void frmEmailTesti::ComCerca_Click() {}
void frmEmailTesti::ComOk_Click() {}
void frmEmailTesti::ComAnnulla_Click() {}
void frmEmailTesti::keyPressEvent(QKeyEvent *evento) { QDialog::keyPressEvent(evento); }
bool frmEmailTesti::eventFilter(QObject *oggetto, QEvent *evento) { return QDialog::eventFilter(oggetto, evento); }

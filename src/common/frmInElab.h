#pragma once
// The progress notice of long operations. The progress service shows it, moves the bar
// proDaFare, writes the counts LabFatti and labDaFare and the message LabMsgElab, all held in
// the picture box PicMsgElab (hidden until the service shows it), and closes it at the end
// (the service drives it as a FinestraAvanzamento).
#include "platform/finestre/Avanzamento.h"

#include <QDialog>

class QFrame;
class QLabel;
class QProgressBar;

class frmInElab : public QDialog, public FinestraAvanzamento {
    Q_OBJECT
public:
    explicit frmInElab(QWidget *parent = nullptr);

    QFrame *PicMsgElab = nullptr;
    QProgressBar *proDaFare = nullptr;
    QLabel *LabMsgElab = nullptr;
    QLabel *LabFatti = nullptr;
    QLabel *LabDi = nullptr;
    QLabel *labDaFare = nullptr;

    QWidget *Widget() override { return this; }
    void Prepara(const QString &titolo, const QString &messaggio, long massimo, long valore) override;
    void ImpostaMessaggio(const QString &messaggio) override;
    void ImpostaValore(long valore) override;

public slots:
    // No control box: the service closes it.
    void reject() override {}

private:
    void Form_Load();
};

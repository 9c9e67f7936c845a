#pragma once
// "Grandezza visualizzazione stampe": the size at which prints are shown on screen, in per cent
// (50 to 180), and whether the preview keeps its pages ("Memorizza pagine"), with a sample text
// at the chosen size. It keeps no settings: its opener sets VsbProp and CheMemVid, shows it
// modally, reads them back once OK has hidden it, and unloads it.
#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QScrollBar;

class frmVStaPar : public QDialog {
    Q_OBJECT
public:
    frmVStaPar();

    QScrollBar *VsbProp = nullptr;
    QLabel *LabProp = nullptr;
    QLabel *PicProva = nullptr;
    QCheckBox *CheMemVid = nullptr;
    QPushButton *CmdOk = nullptr;

    void CmdOk_Click();
    void VsbProp_Change();
    void LabProp_DblClick();

    // The sample's two lines.
    static const QString RigaProva1;
    static const QString RigaProva2;

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override;
    void showEvent(QShowEvent *evento) override;
    void changeEvent(QEvent *evento) override;

private:
    void Form_Activate();
    void Ridisegna();
};

#pragma once
// The details of a stock movement line whose posting or unposting failed, shown modally so
// that the user can note them before the operation goes on. The caller fills the caption,
// labErrore, the fifteen values Lab(10) … Lab(150) and LabMsgErr, then runs exec(); "Prosegui"
// unloads the window and ends the display. The caller owns the window.
#include <QDialog>
#include <QMap>

class QLabel;
class QPushButton;

class frmErrAggMov : public QDialog {
    Q_OBJECT
public:
    explicit frmErrAggMov(QWidget *parent = nullptr);

    QLabel *labErrore = nullptr;
    QLabel *LabMsgErr = nullptr;
    QPushButton *comPresegui = nullptr;
    QMap<int, QLabel *> Lab;    // 10 to 150 in steps of ten: the line's values
    QMap<int, QLabel *> Label1; // the captions beside them

public slots:
    void comPresegui_Click();

private:
    void Form_Load();
};

#pragma once
// The connection splash: shown while a database connects and while a window loads. One
// instance, created on first use; unloading it drops the instance, so the next use builds a
// fresh one.
#include <QWidget>

class QLabel;
class QLineEdit;

class frmConn : public QWidget {
    Q_OBJECT
public:
    // Loads the splash when it is not loaded and returns it (not shown).
    static frmConn *Carica();
    // The loaded splash, nullptr when none.
    static frmConn *Istanza();
    // Unloads the splash when it is loaded.
    static void Scarica();

    QLabel *imgAccess = nullptr;
    QLabel *imgLogo = nullptr;
    QLabel *labTitolo = nullptr;
    QLabel *labVersione = nullptr;
    QLabel *LabDataVer = nullptr;
    QLineEdit *txtNomeDb = nullptr;

    // Shows the splash with that caption and paints it at once (the caller then blocks on a
    // connection, so the event loop would not paint it).
    void MostraConTitolo(const QString &titolo);

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    frmConn();
    ~frmConn() override;
};

#pragma once
// "Selezione parametri per caricamento da file": the file-reading layouts of the two ini files
// (the sections whose names begin with the reader kind's prefix), listed by their "Descr". The
// opener sets the public values, runs Form_Load (which scales the window by the key osKeySec
// gives it), calls mostra and shows the window (not modal); when it closes
// it calls the opener's DopoSceIniLetFile by name, handing over the reader kind, and the opener
// reads obOk and osLettArtDafile back.
#include "platform/finestre/AnteprimaTasti.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class QListWidget;
class QPushButton;

class frmSelIniCarFile : public QWidget, public GestoreTasti {
    Q_OBJECT
    Q_PROPERTY(QString osKeySec MEMBER osKeySec)
    Q_PROPERTY(bool obOk MEMBER obOk)
    Q_PROPERTY(QString osLettArtDafile MEMBER osLettArtDafile)
    Q_PROPERTY(QString osDaChi READ osDaChi WRITE ImpostaDaChi)

public:
    explicit frmSelIniCarFile(QWidget *parent = nullptr);

    QString osKeySec;
    bool obOk = false;
    // In: the section in use, preselected; out: the section of the confirmed row.
    QString osLettArtDafile;
    QPointer<QWidget> ofrmDett;

    // The reader kind: "Bar" (case ignored) lists the "LettArtDafile" sections, any other kind
    // the "LettMatrDafile" ones.
    QString osDaChi() const { return msDaChi; }
    void ImpostaDaChi(const QString &psDaChi);

    // Fills the list (main ini first, then the second) and preselects; true with rows.
    bool mostra();
    // Adds the layouts of one ini file that are not listed yet.
    void PrepLista(const QString &psFileIni);

    // The section of each row, in the rows' order.
    const QStringList &Sezioni() const { return mSezioni; }

    QListWidget *LisParamIni = nullptr;
    QPushButton *comOk = nullptr;
    QPushButton *ComAnnulla = nullptr;

    void ComAnnulla_Click();
    void comOk_Click();
    void LisParamIni_DblClick();
    void Form_Load();
    void Form_Unload();
    void Form_KeyDown(int &KeyCode, int Shift) override;
    void Form_KeyPress(int &KeyAscii) override;

protected:
    void closeEvent(QCloseEvent *evento) override;

private:
    QString msDaChi;
    QString msPrefisso = QStringLiteral("LettArtDafile");
    QStringList mSezioni;
    bool mbRichiamato = false;
};

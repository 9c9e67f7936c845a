#pragma once
// "Gestione testi per invio Email": edits the subject and body handed to it, loads one of the
// five stored texts of a code into them, stores them as one of the five and inserts image
// references into the body. It writes to the database only when the user stores a text; the
// values go back to the caller only through "&Ok" (obOk true). The public values are those of
// InterfacciaTestiEmail; "&Ok" and "&Annulla" hide the window, the caller deletes it.
#include "common/InterfacciaTestiEmail.h"
#include "platform/finestre/AnteprimaTasti.h"

#include <QDialog>
#include <QMap>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class frmEmailTesti : public QDialog, public InterfacciaTestiEmail, public GestoreTasti {
    Q_OBJECT
    Q_PROPERTY(QString osKeySec MEMBER osKeySec)
    Q_PROPERTY(QString osCodTesti MEMBER osCodTesti)
    Q_PROPERTY(QString osOggetto MEMBER osOggetto)
    Q_PROPERTY(QString osMemoTesto MEMBER osMemoTesto)
    Q_PROPERTY(int oiEmailNumTesto MEMBER oiEmailNumTesto)
    Q_PROPERTY(bool obOk MEMBER obOk)
    Q_PROPERTY(int olNumHelp MEMBER olNumHelp)

public:
    frmEmailTesti();
    ~frmEmailTesti() override;

    // Help context given to the window at load.
    int olNumHelp = 41660;

    // The light cyan that marks the current text's read button.
    static constexpr long ColoreEvidenza = 0xFFFFC0;
    // The code the texts are read from and stored under when the caller gives none.
    static QString CodiceTesti(const QString &psCodTesti);

    // ---- Controls ----
    QLabel *LabLeggi = nullptr;               // "Testo di base da leggere:"
    QLabel *LabSalva = nullptr;               // "Testo di base da salvare:"
    QMap<int, QPushButton *> ComSelTesto;     // 0..4: read text 1..5
    QMap<int, QPushButton *> ComSelTestoScri; // 0..4: store as text 1..5
    QMap<int, QLabel *> Lab;                  // 10 "Oggetto:", 20 "Testo:"
    QLineEdit *txt10 = nullptr;               // txt(10): the subject
    QPlainTextEdit *txt20 = nullptr;          // txt(20): the body
    QPushButton *ComCerca = nullptr;          // "Cerca I&mg"
    QPushButton *ComOk = nullptr;             // "&Ok"
    QPushButton *ComAnnulla = nullptr;        // "&Annulla"

    // InterfacciaTestiEmail
    void MostraModale(QWidget *proprietario) override;
    QWidget *Finestra() override { return this; }

    // Loads the window: set-up, the values into the fields, the current number marked. Runs
    // once; MostraModale calls it when it has not run.
    void Carica();

    // Reads (pbScrivi false) or stores (true) text number piNumMemo; true when it succeeded.
    bool MostraTesto(int piNumMemo, bool pbScrivi);
    // Marks the read button of that number.
    void ImpostaCol(int piEmailNumTesto);

    // The image reference's path for a chosen file: a file inside the image folder (letters
    // compared without regard to case, "\" or "/" after the folder) becomes the placeholder
    // "çDirImgEmailç", a backslash and the rest of its path with backslashes, the form the suite
    // stores; a file outside the folder, or no folder, keeps its full path.
    static QString PercorsoImmagine(const QString &file, const QString &cartellaImg);

    void ComSelTesto_Click(int indice);
    void ComSelTestoScri_Click(int indice);
    void ComCerca_Click();
    void ComOk_Click();
    void ComAnnulla_Click();
    void Form_KeyDown(int &KeyCode, int Shift) override;
    void Form_KeyPress(int &KeyAscii) override;

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;

private:
    bool mbCaricato = false;
    long mColoreNormale = 0; // the read buttons' normal background (a Windows colour number)
};

#pragma once
// The search window of the search help: a filter line above a list of records. Works with
// the keyboard alone: typing filters (by the search column, from the start of the value; keys
// typed while the list is being read are read together, once, for the text they leave),
// the arrow and page keys move in the list, Enter chooses, Esc closes without a choice,
// F2 to F12 change the search column. Ctrl+M asks to go back to the menu, Ctrl+G to open the
// program that manages these records.
#include <QDialog>
#include <QEvent>
#include <QHash>
#include <QStringList>
#include <QVariant>
#include <functional>

class QLineEdit;
class QTableView;
class QAbstractTableModel;
class QLabel;

class frmQorCerca : public QDialog {
    Q_OBJECT
public:
    // Fills the list for a filter text on a column (index into the columns); answers the rows.
    using Caricatore = std::function<QList<QVariantList>(int colonna, const QString &testo)>;

    frmQorCerca(const QStringList &colonne, const QStringList &titoli, int colonnaRicerca, Caricatore carica,
                QWidget *parent = nullptr);

    void ImpostaFiltro(const QString &testo);
    // Picture beside the list: side "A" top, "B" bottom, "S" left, any other right; size in px.
    void MostraImmagini(int colonnaFile, const QString &cartella, const QString &dove, int spazioPx, bool dimReali);

    enum class Esito { Nessuno, Scelta, TestoLibero, Menu, Programma };
    Esito esito() const { return mEsito; }
    QVariantList rigaScelta() const { return mRiga; }
    int colonnaCorrente() const { return mColonnaCorrente; }
    QString testoFiltro() const;
    int colonnaRicerca() const { return mColonnaRicerca; }
    // Enter on an empty list ends the window with the typed text (TestoLibero).
    void ConsentiTestoLibero(bool si) { mTestoLibero = si; }
    // The column a cashier reads (the description): the columns take the widths of their
    // contents, and the width left over goes to this one (-1: to the last column).
    void ColonnaDescrizione(int colonna);

    QTableView *vista() const { return mVista; }
    QLineEdit *filtro() const { return mFiltro; }

protected:
    bool event(QEvent *ev) override;
    bool eventFilter(QObject *obj, QEvent *ev) override;
    void keyPressEvent(QKeyEvent *ev) override;
    void showEvent(QShowEvent *ev) override;
    void resizeEvent(QResizeEvent *ev) override;

private:
    void Ricarica();
    // The list read now for the filter's text when a reload is due: before any key that moves
    // in the list or chooses from it acts on it.
    void RicaricaSeDovuta();
    void Scegli();
    void AggiornaImmagine();
    void CambiaColonna(int colonna);
    void Dimensiona();
    int LarghezzaContenuto(int colonna);

    QStringList mColonne;
    Caricatore mCarica;
    int mColonnaRicerca = 0;
    int mColonnaCorrente = 0;
    int mColonnaDescrizione = -1;
    QLineEdit *mFiltro = nullptr;
    QTableView *mVista = nullptr;
    class Modello;
    Modello *mModello = nullptr;
    QLabel *mStato = nullptr;
    QLabel *mImmagine = nullptr;
    QHash<QString, int> mLarghezze; // the width of each text listed, as the list's font draws it
    bool mRicaricaDovuta = false; // the filter's text changed since the list was read
    static constexpr QEvent::Type TipoRicarica = QEvent::Type(QEvent::User + 394);
    int mColonnaFile = -1;
    QString mCartellaImg;
    bool mDimReali = true;
    bool mTestoLibero = false;
    Esito mEsito = Esito::Nessuno;
    QVariantList mRiga;
};

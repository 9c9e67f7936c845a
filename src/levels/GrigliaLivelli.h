#pragma once
// The cells of the level matrix: one table view over a model of texts and back colours (Windows
// colour numbers), drawn by a delegate as boxes of one size with a gap between them. Only the
// current cell holds an edit box: one line edit named "txtLiv", moved from cell to cell, whose
// index is the number of the cell it stands on, so the window sees a focused cell as any other
// indexed control. What is typed goes into that cell at once; when the current cell changes, the
// box stays on the cell left until its leave is done, then moves. The view is as large as the
// whole sheet and has no scroll bars: its container scrolls it by moving it.
//
// Cell k of column c1 and row c2 (both from 1) is k = c1 + N1 × (c2 − 1). The view reports a
// cell taking and leaving the focus (Entrata, Uscita) once per cell, as a box's got-focus and
// lost-focus events would: moving inside the view does not count, another window coming
// forward does not count (the box's focus goes through FuocoCampo, as a window's fields do).
// The cell that has the focus as its window comes forward is reported entered once Qt has done
// activating the window, and before anything leaves it.
#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVector>
#include <functional>

class QLineEdit;

class ModelloCelle : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;
    void Dimensiona(int n1, int n2, long colore);
    int rowCount(const QModelIndex &p = QModelIndex()) const override { return p.isValid() ? 0 : mN2; }
    int columnCount(const QModelIndex &p = QModelIndex()) const override { return p.isValid() ? 0 : mN1; }
    QVariant data(const QModelIndex &i, int ruolo = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &i, const QVariant &valore, int ruolo = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &i) const override;

    const QString &Testo(int k) const { return mTesti[k - 1]; }
    void ImpostaTesto(int k, const QString &t);
    // Every cell's text at once, in cell-number order.
    void ImpostaTesti(const QVector<QString> &testi);
    long Colore(int k) const { return mColori[k - 1]; }
    // A colour other than the cell's (compared by the colour they stand for) ends its reason.
    void ImpostaColore(int k, long c);
    // Why the cell holds its colour (the error colour), kept as the field's reason is; empty
    // when none was given or the colour has changed since.
    const QString &Motivo(int k) const { return mMotivi[k - 1]; }
    void Rifiuta(int k, long c, const QString &motivo);

private:
    QModelIndex Indice(int k) const { return index((k - 1) / mN1, (k - 1) % mN1); }
    int mN1 = 1, mN2 = 1;
    QVector<QString> mTesti;
    QVector<long> mColori;
    QVector<QString> mMotivi;
};

class DelegatoCella : public QStyledItemDelegate {
public:
    DelegatoCella(QObject *genitore, const int *larghezza, const int *altezza)
        : QStyledItemDelegate(genitore), mLarg(larghezza), mAlt(altezza)
    {
    }
    void paint(QPainter *p, const QStyleOptionViewItem &o, const QModelIndex &i) const override;

private:
    const int *mLarg, *mAlt; // the box in pixels; the rest of the pitch is the gap
};

class GrigliaLivelli : public QTableView {
    Q_OBJECT
public:
    explicit GrigliaLivelli(QWidget *genitore);

    // N1 columns by N2 rows of boxes larg × alt pixels, spazio pixels apart; every text empty,
    // every colour the one given; the current cell is 1 and holds the edit box.
    void Dimensiona(int n1, int n2, int larg, int alt, int spazio, long colore);
    int N1() const { return mModello.columnCount(); }
    int N2() const { return mModello.rowCount(); }
    int Celle() const { return N1() * N2(); }

    // A cell's text and colour; the edit box of the current cell shows both.
    QString Testo(int k) const;
    void ImpostaTesto(int k, const QString &t);
    void ImpostaTesti(const QVector<QString> &testi);
    long Colore(int k) const;
    void ImpostaColore(int k, long c);
    // A cell refused: the colour with the reason, in words that name the cell and the rule; the
    // edit box standing on it carries the same reason.
    void RifiutaCella(int k, long c, const QString &motivo);
    QString Motivo(int k) const;

    int Corrente() const;
    // Makes cell k current; with pbFuoco its box takes the focus.
    void VaiA(int k, bool pbFuoco);
    // The edit box of the current cell.
    QLineEdit *Casella() const { return mCasella; }
    // The focus is in the grid as the window sees it.
    bool Dentro() const { return mDentro; }

    // Enter on a cell: the next cell in reading order (the previous one backwards); from the last
    // (the first) the focus passes to the window's next (previous) control, as Tab does.
    Q_INVOKABLE void PassoCella(bool avanti);

    std::function<void(int)> Entrata, Uscita;
    // The focus leaves the grid by Tab or Enter from its last (first) cell.
    std::function<void(bool)> Oltre;

protected:
    void currentChanged(const QModelIndex &attuale, const QModelIndex &precedente) override;
    QModelIndex moveCursor(CursorAction azione, Qt::KeyboardModifiers modificatori) override;
    bool focusNextPrevChild(bool avanti) override;
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    int K(const QModelIndex &i) const { return i.isValid() ? i.column() + 1 + N1() * i.row() : 0; }
    QModelIndex Indice(int k) const { return mModello.index((k - 1) / N1(), (k - 1) % N1()); }
    void MettiCasella(const QModelIndex &i);
    // The entry of the cell that waits for the window's activation to end, when still due.
    void EntraSospesa();

    ModelloCelle mModello;
    DelegatoCella *mDelegato;
    QLineEdit *mCasella = nullptr;
    int mCellaCasella = 1; // the cell the edit box stands on; it moves there after the leave
    int mLarg = 53, mAlt = 20, mSpazio = 4;
    bool mDentro = false;
    bool mScrive = false; // the box is being filled by the grid, not typed into
    int mEntrataSospesa = 0; // the cell entered as the window came forward, not yet reported
};

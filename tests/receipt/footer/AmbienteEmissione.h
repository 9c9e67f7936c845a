#pragma once
// Issuing a receipt from the footer, the ground every issue test stands on: the company's two
// articles in two departments, the receipt's two lines, the register's folder of the test's own,
// the boxes answered as a cashier does, what an issue wrote read back, and other programs that
// hold what the till needs.
#include "AmbientePiede.h"

#include "common/frmErrAggMov.h"
#include "common/frmMsgCom.h"
#include "common/Schema.h"
#include "platform/dati/AttesaBlocchi.h"
#include "receipt/footer/ComandiRegistratore.h"
#include "receipt/footer/GiornaleEmissione.h"
#include "startup/Modali.h"

#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <QWindow>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

inline const QString kNonValidi = QStringLiteral("Ci sono dei dati non validi");
inline const QString kSospeso = QStringLiteral("Codice cliente obbligatorio per pagamento Sospeso");
inline const QString kNessuno = QStringLiteral("Impossibile confermare vendulino senza inserire nessun articolo");
inline const QString kData = QStringLiteral("Sono stati registrati degli vendulini con data (13/12/2026) diversa da "
                                            "quella richiesta\nViene cambiata la data di questo vendulino");
// The box of the register's file a previous receipt left, with the file's full name.
inline QString Rimasto(const QString &file)
{
    return ComandiRegistratore::TestoFileRimasto(file).remove(QLatin1Char('\r'));
}
inline const QString kRimasto = QStringLiteral("E' rimasto il file di uno vendulino precedente\n");

inline QString SenzaCr(QString s) { return s.remove(QLatin1Char('\r')); }

// Answers the boxes that open while it lives, in order, with the buttons given (the last one
// again when the list runs out; "&Ok" when it is empty), a box whose text is in perTesto with
// the button given there, and keeps their texts without CR. The posting's error window is
// closed with its own button; the progress window is left alone.
class Caselle {
public:
    explicit Caselle(QStringList pulsanti, QHash<QString, QString> perTesto = {});
    QStringList testi;

private:
    QStringList mPulsanti;
    QHash<QString, QString> mPerTesto;
    qsizetype mInOrdine = 0;
    QList<QPointer<QWidget>> mViste;
    QTimer mTimer;
};

// While the till waits for the day's totals another till holds: a notice says so, drawn during
// the wait (the wait is short slices with the program's events run between them), and what the
// cashier types meanwhile acts on nothing. What it saw, and the keys typed once per notice.
class AttesaVista {
public:
    explicit AttesaVista(frmVendulPiede *piede, std::function<void()> allaPrima = {});
    QStringList testi;

private:
    QPointer<frmVendulPiede> mPiede;
    std::function<void()> mAllaPrima;
    bool mBattuto = false;
    QTimer mTimer;
};

// The lock wait of the program's connection set for the time of a test, restored after it.
class AttesaFissata {
public:
    explicit AttesaFissata(int millisecondi);
    ~AttesaFissata();
    AttesaFissata(const AttesaFissata &) = delete;
    AttesaFissata &operator=(const AttesaFissata &) = delete;

private:
    QVariant mPrima;
};

// Another program on the company's database, holding what its open transaction took until it
// is done (Libera) or goes; its connection ends with it, even when the test fails.
class AltroProgramma {
public:
    AltroProgramma(const QSqlDatabase &ditta, const QString &nome);
    ~AltroProgramma() { Chiudi(); }
    AltroProgramma(const AltroProgramma &) = delete;
    AltroProgramma &operator=(const AltroProgramma &) = delete;

    // A server's table, held whole.
    void TieniTabella(const QString &tabella);
    // The SQLite file, held for writing.
    void TieniFile();
    void Libera();
    void Chiudi();

    QSqlDatabase db;

private:
    QString mNome;
};

// The company's stock ground under an issue from the footer.
class AmbienteMagazzino : public AmbientePiede {
protected:
    // Sizes kept (cleared again by TearDown), quantities to two decimals (lire none, euro two),
    // the stock year 2026, no receipt rows, the euro and the lira, the sale's stock cause VEN.
    void Magazzino();
    // Departments 1 (Bar) and 2 (Casa), A1 (CAFFE) in the first and A2 (TAZZA) in the second.
    void BarECasa();

    // The rows a query reads, each as its columns joined by "|"; numbers as exact decimals when
    // asked, else as the double they read.
    QStringList Elenco(const QString &sql, bool esatti = false);

    void TearDown() override;
};

// A receipt of two lines (2 × A1 at 1,50 in department 1, 1 × A2 at 4,00 in department 2) for
// user mario, the register's folder reg1 under a folder of the test's own, the date of the last
// issue not known yet; on both engines.
class Emissione : public AmbienteMagazzino {
public:
    using AmbientePiede::Esegui;

protected:
    void SetUp() override;
    void TearDown() override;

    void Riga(int n, const char *articolo, double qta, double unitario);

    // The footer of the receipt: register 1, warehouse MAG1, prices with VAT.
    frmVendulPiede *Piede(QVariantMap valori = {});

    QString Cartella() const;
    QString FileReg() const;
    QStringList FileInviati() const;

    long Conta(const QString &sql);

    // What the stock progressives have unloaded of an article in the receipt's warehouse.
    double Scarico(const char *articolo);

    // Rows of the day's totals per department, as "date|department|quantity|value".
    QStringList Totali();

    // Every insert into the table fails from now on (until Accetta).
    void Rifiuta(const QString &tabella);
    void Accetta();

    // Presses "Esegui &Vendulino" answering the boxes in turn; their texts, CR removed.
    QStringList Esegui_(frmVendulPiede *p, const QStringList &risposte = {});

    GiornaleEmissione::Riga Giornale();

    // Everything of a complete issue: file, totals of both departments, movement posted and
    // released, the trace gone, the footer closed and a new header open.
    void Emesso(const QPointer<frmVendulPiede> &piede, bool file = true,
                const QString &data = QStringLiteral("2026-12-14"), int sbiancature = 1);

    // Next round from a clean slate: nothing posted, no file, the receipt's two lines, one
    // header opened.
    void DaCapo();

    // The receipt's first line (A1, 2 at 1,50) sold in two sizes and colours, one of each, its
    // article kept by size and colour; or (no) the plain article without level rows.
    void Taglie(bool si = true);

    // The stock of a receipt whose first line was sold by size: each line and level row posted
    // once, the level rows adding up to their line, nothing left staged or kept.
    void MagazzinoATaglie(const QString &storia);

    // Nothing written: no file, no totals, no movement, no trace; the footer open with its rows.
    void NienteFatto(frmVendulPiede *p);

private:
    QTemporaryDir mInvia;
    QString mDirInvia;
    QString mRifiutata;
};

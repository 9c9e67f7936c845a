#pragma once
// The receipt footer as the header opens it: a company database with the user's work rows and
// a few accounts, a stand-in menu with the till's parameters, a header window of the tests' own
// opened through the program's own path (the real one is built elsewhere), and the footer made
// through its registered creator, its public values set by name, loaded and shown offscreen.
#include "common/Globali.h"
#include "platform/finestre/ColoreBGR.h"
#include "platform/finestre/Forms.h"
#include "platform/testo/FunzGen.h"
#include "platform/dati/GestDb.h"
#include "platform/aiuti/QorAiuti.h"
#include "platform/dati/RecDat.h"
#include "platform/finestre/SfondoControllo.h"
#include "pricing/QorendaUtil.h"
#include "receipt/footer/frmVendulPiede.h"
#include "support/AmbienteDitta.h"
#include "support/Risposte.h"
#include "support/TestDb.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <QVariantMap>
#include <QWidget>
#include <memory>

// The receipt header as the footer sees it: the window protocol's values, its loading, and the
// way back to the lines (counted).
class TestataDiProva : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString osKeySec MEMBER osKeySec)
    Q_PROPERTY(QString osKeyLancia MEMBER osKeyLancia)
    Q_PROPERTY(QString osKeySecLancia MEMBER osKeySecLancia)
    Q_PROPERTY(QString osParamLancia MEMBER osParamLancia)
    Q_PROPERTY(QString osParam MEMBER osParam)
    Q_PROPERTY(int oiLoadOk MEMBER oiLoadOk)
    Q_PROPERTY(QString osNoOperUnload MEMBER osNoOperUnload)
public:
    TestataDiProva();
    QString osKeySec, osKeyLancia, osKeySecLancia, osParamLancia, osParam, osNoOperUnload;
    int oiLoadOk = 1;
    static inline int ritorni = 0; // DopoGestPiede calls
    static inline int sbiancature = 0; // SbiancaFattDett calls

    Q_INVOKABLE void Carica() {}
    Q_INVOKABLE void DopoGestPiede() { ++ritorni; }
    Q_INVOKABLE void SbiancaFattDett() { ++sbiancature; }
};

// The footer reads the menu's own database (made before the client connects), not a common one.
class AmbientePiede : public AmbienteDitta {
protected:
    AmbientePiede() : AmbienteDitta(MenuIni(), false) {}

    void SetUp() override;
    void TearDown() override;
    void PreparaMenu() override { ASSERT_TRUE(menu.CreaDbMenu()); }

    void ScriviIni(const QString &contenuto);
    // Rows of the table for the user.
    long Righe(const QString &tabella, const QString &utente = QStringLiteral("mario"));

    // A footer as the header opens it: the receipt's values (Euro, 2 decimals, no customer)
    // with the given ones over them, each set by name.
    frmVendulPiede *Apri(const QVariantMap &valori = {});
    // The footer is still loaded.
    bool Caricato(const frmVendulPiede *p) const;

    static bool Rosso(const QWidget *w) { return ColoreBGR::Uguali(SfondoControllo::Leggi(w), glColErrore); }
    static void Scrivi(QLineEdit *campo, const QString &testo);
    static void Tab(QWidget *da);

    QPointer<QWidget> testata;
    int aperture = 0; // headers made by the registered creator

private:
    static QString MenuIni();

    QTemporaryDir mIni;
};

// Readable QString values in assertion messages.
inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

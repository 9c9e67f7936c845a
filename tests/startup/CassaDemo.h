#pragma once
// The demo shop's till driven end to end by keys: the real program under the stand-in menu, on
// the test's back-end, and read from outside afterwards. The keys of the usual steps (to the
// lines, a plain line, to the footer, the footer's amounts read and F10) and the company
// database's rows as text.
#include "support/NegozioDemo.h"
#include "support/TestSupport.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <optional>

// A test on a fresh demo shop of its back-end, made before it starts: skipped without a
// PostgreSQL test server, failed when the shop could not be made.
class CassaDemo : public testing::TestWithParam<TestSupport::Backend> {
protected:
    CassaDemo();
    void SetUp() override;

    // The stand-in menu on the shop launching the program at its receipt header, with the keys.
    bool Avvia(QProcess &menu, const QString &tasti);
    // Waits for the menu's end: the script's report in esito; a fatal failure when the menu did
    // not end, a failure when it ended with an error.
    void Fine(QProcess &menu, QStringList &esito);
    // A fresh demo shop in place of the test's (for a case of a table that leaves the shop as
    // no other case may find it); the old one's programs ended and its folder gone. A fatal
    // failure when it could not be made.
    void NuovoNegozio();

private:
    std::optional<NegozioDemo> mNegozio;

protected:
    // The test's shop: the same object for the test's whole run, whatever NuovoNegozio made.
    NegozioDemo &negozio;
};

// The rows of a query on the company database, fields joined by "|", numbers as the decimal
// they read.
QStringList Righe(const NegozioDemo &negozio, const QString &sql);

// How many rows a table of the company database holds; -1 when the count could not be read.
int Conta(const NegozioDemo &negozio, const QString &tabella);

// A plain line: the article, its quantity, its amount read.
QString Riga(const QString &articolo, const QString &qta);

// From the header to the lines window, and from the empty new line on to the footer.
inline const QString AlleRighe = QStringLiteral("attendi frmVendulTest\n"
                                                "campo txt 10\n"
                                                "tasto F10\n"
                                                "attendi frmVendulDett\n");
inline const QString AlPiede = QStringLiteral("tasto F10\n"
                                              "attendi frmVendulPiede\n"
                                              "campo txt 20\n");
// The footer's amounts as the cashier reads them, then F10 and the next receipt's header.
inline const QString Emetti = QStringLiteral("leggi frmVendulPiede lab 30\n"
                                             "leggi frmVendulPiede txt 50\n"
                                             "leggi frmVendulPiede lab 60\n"
                                             "tasto F10\n"
                                             "attendi frmVendulTest\n"
                                             "campo txt 10\n");

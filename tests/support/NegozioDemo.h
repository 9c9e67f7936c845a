#pragma once
// A fresh demo shop in a temporary data folder, as `vendulini-dbtool demo` makes it for a new
// user; on PostgreSQL its company database goes into a server database of its own, which
// menu.ini then names in place of the company file. On the ODBC back-ends menu.ini names the
// same database through ODBC: "ODBC;DSN=…" (psqlODBC on the server's database) or the file
// DSN odbc/ditta.dsn (the SQLite ODBC driver on ditta.db); see OdbcProva. ApriDitta opens it
// by the native road.
//
//   NegozioDemo n(GetParam(), VENDULINI_DBTOOL);
//   if (n.SenzaServer()) GTEST_SKIP() << "no PostgreSQL test server";
//   ASSERT_TRUE(n.Errore().isEmpty()) << n.Errore().toStdString();
#include "support/TestDb.h"

#include <QProcess>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>

class OdbcProva;

class NegozioDemo {
public:
    NegozioDemo(TestSupport::Backend backend, const QString &dbtool);
    // The same on a database of a given server ("host=…;port=…;user=…"), which menu.ini names.
    NegozioDemo(const QString &dbtool, const QString &connetti, const QString &database);
    // Ends the menu and the program it launched, when still running, before the folder goes.
    ~NegozioDemo();
    NegozioDemo(const NegozioDemo &) = delete;
    NegozioDemo &operator=(const NegozioDemo &) = delete;

    bool SenzaServer() const { return mSenzaServer; }
    // Empty when the shop is ready; else what went wrong.
    const QString &Errore() const { return mErrore; }
    QString Cartella() const { return mDati.path(); }
    QString Percorso(const QString &nome) const { return mDati.filePath(nome); }
    // Replaces a line of menu.ini that starts with "key=" by "key=value" (added when missing).
    bool ParametroMenu(const QString &chiave, const QString &valore);
    // A new connection to the company database; the key in db.
    QString ApriDitta(GestDb &db) const;
    // The company database on a server as libpq's tools take it ("host=… port=… user=…
    // dbname=…"); empty on SQLite.
    QString ConnessioneServer() const;
    // The stand-in menu on this shop (socket in the data folder) launching the program at its
    // receipt header, with the script of keys written to "copione.txt" in the data folder (the
    // report of an earlier script goes, so that each start has one of its own). The
    // menu and the program run in a process group of their own, ended with the shop.
    // The launch key is the menu's /P value (program key, blank, first-window key); altri are
    // more options of the menu (the launcher's, say: "--chi-lancia", "--param-lancia").
    bool AvviaConTasti(QProcess &menu, const QString &programmaMenu, const QString &programma,
                       const QString &tasti, const QString &chiave = QStringLiteral("VEN NUOVO 2"),
                       const QStringList &altri = {});
    // The menu and the program started after this run as an ordinary user as far as file modes
    // go: the tests run as root, whose power to pass over them the child processes lose.
    void ModiDeiFileVeri() { mModiVeri = true; }
    // The menu and the program started after this run through that command put before the
    // menu's (ReteIsolata::Dentro: in a network of the test's own).
    void Dentro(const QStringList &prefisso) { mDentro = prefisso; }
    // The programs started after this see a screen of that size in pixels (the headless
    // platform's one screen, 96 dpi), in place of its own 800 x 600.
    bool Schermo(const QSize &dimensione);
    // The programs started after this open their windows on that X display (":N"), in place
    // of the headless platform: real key events reach them there.
    void SuSchermo(const QString &display)
    {
        mPiattaforma = QStringLiteral("xcb");
        mDisplay = display;
    }
    // A command sent to the running program through the menu, as `vendulini-menu --invia` sends
    // it; the program's answer, or nothing when none came within two minutes.
    std::optional<QString> Invia(const QString &programmaMenu, const QString &comando) const;
    // A value left with the menu for the program (menu.ini, [VarComuni]), before it starts.
    bool VarComune(const QString &nome, const QString &valore);
    // Waits (bounded, the event loop running, so that servers of the test answer meanwhile) until
    // the menu ends; false when it did not, and then the menu and the program are ended.
    bool AttendiFine(QProcess &menu, int millisecondi = 300000);
    // The same, watching the report meanwhile (every 20 ms): dopoFallimento gets the milliseconds
    // from when it first showed a failure ("fallito: …") to the menu's end, -1 when it showed none.
    bool AttendiFine(QProcess &menu, int millisecondi, qint64 &dopoFallimento);
    // The menu and the program killed at once (SIGKILL), as a till switched off; true once the
    // menu has ended.
    bool Uccidi(QProcess &menu);
    // The script's report so far, one entry a line.
    QStringList Esito() const;
    // Waits (bounded, the event loop running) until the script has written the cue "segnale"
    // to the report, runs what the cue asks and answers it. False when the cue did not come or
    // the action failed.
    bool Rispondi(QProcess &menu, const QString &segnale, const std::function<bool()> &azione) const;
    // Waits (bounded, four minutes) until fatto says so, asking again whenever the shop's database
    // files change as the program writes them (at least every 200 ms: a server's database has
    // no file here). False when the time ran out or the menu ended first.
    bool AttendiDati(QProcess &menu, const std::function<bool()> &fatto) const;
    QString Socket() const { return Percorso(QStringLiteral("menu.sock")); }

private:
    bool Prepara(const QString &dbtool, const QString &connetti, const QString &database);
    QTemporaryDir mDati;
    std::unique_ptr<TestDb::Database> mServer;
    std::unique_ptr<OdbcProva> mOdbc;
    QString mConnetti; // a given server's
    QString mDatabase;
    qint64 mGruppo = 0;
    bool mSenzaServer = false;
    bool mModiVeri = false;
    QString mPiattaforma = QStringLiteral("offscreen");
    QString mDisplay;
    QStringList mDentro;
    QString mErrore;
};

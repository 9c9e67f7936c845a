#pragma once
// The menu parameters the stand-in menu never writes into an ini file (the SMTP password and
// its numbered forms, the databases' passwords PwdDbQore, SqlPwd and AccMenuPwd): a file of their own in the user's configuration folder, one for each
// data folder, readable and writable by the user alone (mode 0600 from its creation, in a
// folder of mode 0700), written whole under a temporary name and then renamed over the old
// one, so that a failed write leaves the previous file as it was.
//
// Each line holds a name, "=" and the value in percent-encoded UTF-8.
//
// A file that others may read or write is refused, as libpq refuses such a .pgpass: its
// passwords may already be known, and using it would hide that.
#include <QHash>
#include <QString>
#include <optional>

class SegretiMenu {
public:
    SegretiMenu() = default;
    explicit SegretiMenu(const QString &percorso);

    // The names kept here: "EmailPwd" and its numbered forms, "PwdDbQore", "SqlPwd",
    // "AccMenuPwd", whatever the case. The menu hands them only to who asks for a secret,
    // never to a plain parameter read.
    static bool NomeSegreto(const QString &nome);
    // The error number the menu answers a password request with when this file cannot be used
    // (the reason in the cashier's words as its description).
    static constexpr long ErrFile = 75;

    // $XDG_CONFIG_HOME/vendulini (or ~/.config/vendulini) and a name drawn from the data folder.
    static QString PercorsoPredefinito(const QString &cartellaDati);

    // Reads the file; a missing file reads as empty. False, with the reason in the cashier's
    // words, when it cannot be read or when others may read or write it (nothing is read then).
    bool Carica(QString *errore = nullptr);
    const QString &Percorso() const { return mPercorso; }

    // Names compare without regard to case.
    std::optional<QString> Valore(const QString &nome) const;
    bool Contiene(const QString &nome) const { return Valore(nome).has_value(); }
    // Stores the value (an empty one removes the name) and writes the file whole. On failure the
    // file and the values held stay as they were.
    bool Scrivi(const QString &nome, const QString &valore, QString *errore = nullptr);

private:
    bool salva(const QHash<QString, std::pair<QString, QString>> &valori, QString *errore) const;

    QString mPercorso;
    QHash<QString, std::pair<QString, QString>> mValori; // lower-case name → (name, value)
};

#pragma once
// The menu parameters of PDF printing and e-mail sending, by the position the PDF and e-mail
// panel gives each of them, and the command string the panel sends the menu with
// "ScriviIniComuni" to save the chosen ones into the work ini ("+") or delete them there ("-").
//
// Command string: the sign, "g" (common to all terminals) or "p" (this terminal), then for
// each configuration 0, 1, 2 twenty-two letters, one a position: "S" take part, "N" do not,
// "X" no such setting in that configuration; then "V". Settings that exist in every
// configuration carry the configuration's number (1, 2, 3) after the key while numbered
// configurations are in use (EmailTipoNum above 0), no suffix otherwise.
//
// The SMTP password ("EmailPwd", and its numbered forms) is a secret: the menu keeps it apart
// from every ini file, and no command string saves it.
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace ParametriEmail {

inline constexpr int NumPosizioni = 22;
inline constexpr int NumConfigurazioni = 3;
// Sign, terminal letter, three configurations, "V".
inline constexpr int LunghezzaComando = 1 + 1 + NumConfigurazioni * NumPosizioni + 1;
inline constexpr int PosPassword = 15;
inline constexpr int PosTipoNum = 22;

// Names of the two menu commands, written as menu parameters.
inline const QString ScriviIniComuni = QStringLiteral("ScriviIniComuni");
inline const QString LeggiIniComuni = QStringLiteral("LeggiIniComuni");
// Sections of the work ini: common, and common + " " + terminal.
inline const QString SezioneIni = QStringLiteral("ParametriEmail");
inline const QString ChiavePassword = QStringLiteral("EmailPwd");
inline const QString ChiaveTipoNum = QStringLiteral("EmailTipoNum");

// The positions that exist in every configuration, in the panel's order.
inline constexpr std::array<int, 13> PosizioniConfigurazione {6, 19, 17, 11, 10, 14, 15, 8, 12, 9, 18, 20, 21};

// The key at a position 1 … 22 (empty outside).
QString Chiave(int posizione);
// True when the position exists in every configuration.
bool PerConfigurazione(int posizione);
// The parameter of a position in configuration c (0 … 2): the key, with the suffix c + 1 for a
// per-configuration position while numbered configurations are in use. Empty when the position
// has no parameter in that configuration (a common position outside configuration 0).
QString NomeParametro(int posizione, int configurazione, bool numerate);

// The active configuration a stored EmailTipoNum names: 0 none (single configuration), else
// 1 … 3; a number above 3 counts as 3.
int ConfigurazioneAttiva(const QString &tipoNum);

// "EmailPwd" or "EmailPwd" followed by digits, whatever the case.
bool EPassword(const QString &nome);
// When the name is an unnumbered per-configuration key (the form the sending reads), the
// numbered one of configuration attiva (1 … 3); else the name itself.
QString NomeNellaConfigurazione(const QString &nome, int attiva);
// A name that may come back from a work ini through "LeggiIniComuni": a key of the table,
// unnumbered or numbered 1 … 3 where it exists per configuration; never the password.
bool NomeLeggibileDaIni(const QString &nome);

struct Comando {
    bool salva = false;  // "+" save, "-" delete
    bool comune = false; // "g"
    // The parameters chosen, each once, in the order of the string.
    std::vector<QString> nomi;
};
// Reads a command string; nullopt when it is malformed. The password is never among the names.
std::optional<Comando> LeggiComando(const QString &testo, bool numerate);

} // namespace ParametriEmail

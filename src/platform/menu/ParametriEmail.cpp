/*
 * Maps the PDF and e-mail settings between position, parameter name and configuration, and decodes
 * the panel's save or delete string into a list of names. The functions share one constant table
 * of keys, with positions counted from 1 and entries from 0, and keep no other state. Names are
 * looked up in the table without regard to case. ConfigurazioneAttiva turns the stored number into
 * the 1 … 3 that NomeNellaConfigurazione expects, or 0, for which names stay unnumbered.
 */
#include "platform/menu/ParametriEmail.h"

#include <algorithm>

namespace ParametriEmail {

namespace {

// The order is part of the command string's format: entry p - 1 belongs to letter p of each
// configuration, and PosPassword and PosizioniConfigurazione refer to the same positions. A key
// moved or inserted here shifts the meaning of the letters after it.
const std::array<QString, NumPosizioni> Chiavi {
    QStringLiteral("UsaPdfCreator"),        // 1
    QStringLiteral("UsaPdf995"),            // 2
    QStringLiteral("PdfNomeFile"),          // 3
    QStringLiteral("CreatorAutosaveStart"), // 4
    QStringLiteral("EmailTo1"),             // 5
    QStringLiteral("EmailTipoInvio"),       // 6
    QStringLiteral("EmailFileLog"),         // 7
    QStringLiteral("EmailInd"),             // 8
    QStringLiteral("EmailCentro"),          // 9
    QStringLiteral("EmailSMTPtipo"),        // 10
    QStringLiteral("EmailServerSMTP"),      // 11
    QStringLiteral("EmailReplay"),          // 12
    QStringLiteral("EmailFlagNotifica"),    // 13
    QStringLiteral("EmailLogin"),           // 14
    QStringLiteral("EmailPwd"),             // 15
    QStringLiteral("StampeEmail"),          // 16
    QStringLiteral("EmailNumTesto"),        // 17
    QStringLiteral("EmailPersOggetto"),     // 18
    QStringLiteral("EmailNumPorta"),        // 19
    QStringLiteral("EmailUsaSSL"),          // 20
    QStringLiteral("EmailDirStunnel"),      // 21
    QStringLiteral("EmailTipoNum"),         // 22
};

bool Uguale(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The position of a base key (1 … 22), 0 when none.
int Posizione(const QString &chiave)
{
    for (int p = 1; p <= NumPosizioni; ++p)
        if (Uguale(Chiavi[p - 1], chiave))
            return p;
    return 0;
}

// A per-configuration key followed by its configuration's digit: the position, 0 otherwise.
int PosizioneNumerata(const QString &nome, int *configurazione)
{
    if (nome.size() < 2)
        return 0;
    const QChar cifra = nome.back();
    if (cifra < u'1' || cifra > QChar(u'0' + NumConfigurazioni))
        return 0;
    // The digit comes off before the search: "EmailLogin2" gives position 14 and configuration
    // index 1. "EmailTo1" gives 0 here, because "EmailTo" is no key; NomeLeggibileDaIni finds it
    // as a whole key instead.
    const int p = Posizione(nome.chopped(1));
    if (p == 0 || !PerConfigurazione(p))
        return 0;
    if (configurazione)
        *configurazione = cifra.unicode() - u'1';
    return p;
}

} // namespace

QString Chiave(int posizione)
{
    return posizione >= 1 && posizione <= NumPosizioni ? Chiavi[posizione - 1] : QString();
}

bool PerConfigurazione(int posizione)
{
    return std::find(PosizioniConfigurazione.begin(), PosizioniConfigurazione.end(), posizione)
        != PosizioniConfigurazione.end();
}

QString NomeParametro(int posizione, int configurazione, bool numerate)
{
    if (Chiave(posizione).isEmpty() || configurazione < 0 || configurazione >= NumConfigurazioni)
        return QString();
    if (!PerConfigurazione(posizione))
        return configurazione == 0 ? Chiave(posizione) : QString();
    return numerate ? Chiave(posizione) + QString::number(configurazione + 1) : Chiave(posizione);
}

// "2" gives 2 and "7" gives 3; empty, non-numeric, zero or negative text gives 0.
int ConfigurazioneAttiva(const QString &tipoNum)
{
    bool ok = false;
    const int n = tipoNum.trimmed().toInt(&ok);
    if (!ok || n <= 0)
        return 0;
    return std::min(n, NumConfigurazioni);
}

bool EPassword(const QString &nome)
{
    if (!nome.startsWith(ChiavePassword, Qt::CaseInsensitive))
        return false;
    const QStringView resto = QStringView(nome).mid(ChiavePassword.size());
    // all_of is true for an empty rest, so the bare key passes as well as "EmailPwd2".
    return std::all_of(resto.begin(), resto.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString NomeNellaConfigurazione(const QString &nome, int attiva)
{
    if (attiva < 1 || attiva > NumConfigurazioni)
        return nome;
    const int p = Posizione(nome);
    if (p == 0 || !PerConfigurazione(p))
        return nome;
    // The answer takes the table's spelling: "emaillogin" with attiva 2 becomes "EmailLogin2".
    return Chiave(p) + QString::number(attiva);
}

bool NomeLeggibileDaIni(const QString &nome)
{
    // The password is a key of the table like the others, so it has to be refused before the
    // lookup.
    if (EPassword(nome))
        return false;
    return Posizione(nome) != 0 || PosizioneNumerata(nome, nullptr) != 0;
}

std::optional<Comando> LeggiComando(const QString &testo, bool numerate)
{
    // The exact length, 69, keeps each at() below in range: the last letter is at index 67 and "V"
    // at 68.
    if (testo.size() != LunghezzaComando || !testo.endsWith(u'V'))
        return std::nullopt;
    Comando c;
    if (testo.at(0) == u'+')
        c.salva = true;
    else if (testo.at(0) != u'-')
        return std::nullopt;
    if (testo.at(1) == u'g')
        c.comune = true;
    else if (testo.at(1) != u'p')
        return std::nullopt;
    for (int conf = 0; conf < NumConfigurazioni; ++conf) {
        for (int p = 1; p <= NumPosizioni; ++p) {
            // Position 10 of configuration 1 is read at 2 + 22 + 9 = 33.
            const QChar lettera = testo.at(2 + conf * NumPosizioni + p - 1);
            if (lettera != u'S' && lettera != u'N' && lettera != u'X')
                return std::nullopt;
            // An "S" on the password is passed over rather than treated as an error, after its
            // letter has been checked like the rest.
            if (lettera != u'S' || p == PosPassword)
                continue;
            const QString nome = NomeParametro(p, conf, numerate);
            if (nome.isEmpty())
                continue;
            // Without numbering, the three configurations give the same name for a setting, which
            // must enter the list once.
            if (std::none_of(c.nomi.begin(), c.nomi.end(), [&](const QString &n) { return Uguale(n, nome); }))
                c.nomi.push_back(nome);
        }
    }
    return c;
}

} // namespace ParametriEmail

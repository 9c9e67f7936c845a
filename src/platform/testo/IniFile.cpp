/*
 * Holds an ini file as its plain lines and finds, changes or removes keys by scanning those lines
 * at each call, with no index beside them. Carica fills the lines and notes the encoding, byte
 * order mark and line ends; Salva puts the same traits back, so an existing file must be loaded
 * before it is saved. A look-up goes from a section's header to the end of its body, then to the
 * key between the two. Leggi and ScriviProfilo each work on an object of their own, so nothing is
 * cached between calls.
 */
#include "platform/testo/IniFile.h"

#include "platform/consegna/FileConsegna.h"
#include "platform/testo/Cp1252.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// A header needs "[" as its first non-blank character and a "]" after it; text behind the "]" is
// ignored, so " [ Stampa ] x" names "Stampa". nome may be null when only the answer matters.
bool EIntestazione(const QString &riga, QString *nome)
{
    const QString t = riga.trimmed();
    if (!t.startsWith(u'['))
        return false;
    const qsizetype chiusa = t.indexOf(u']');
    if (chiusa < 0)
        return false;
    if (nome)
        *nome = t.mid(1, chiusa - 1).trimmed();
    return true;
}

// Splits "key=value"; false for lines without "=" or commented out.
bool EChiave(const QString &riga, QString *chiave, QString *valore)
{
    const QString t = riga.trimmed();
    if (t.isEmpty() || t.startsWith(u';'))
        return false;
    // The first "=" splits the line, so a value may hold others: "a=b=c" is key "a" with value
    // "b=c".
    const qsizetype uguale = riga.indexOf(u'=');
    if (uguale < 0)
        return false;
    if (chiave)
        *chiave = riga.left(uguale).trimmed();
    if (valore)
        *valore = riga.mid(uguale + 1).trimmed();
    return true;
}

bool Uguali(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

} // namespace

IniFile::IniFile(const QString &percorso) : mPercorso(percorso) {}

bool IniFile::Carica()
{
    mRighe.clear();
    QFile f(mPercorso);
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray byte = f.readAll();
    mBom = byte.startsWith("\xEF\xBB\xBF");
    if (mBom)
        byte.remove(0, 3);
    mUtf8 = Cp1252::EUtf8(byte);
    const QString testo = mUtf8 ? QString::fromUtf8(byte) : Cp1252::Decodifica(byte);
    // A single CRLF is enough to make CRLF the line end of the whole file at the next save, so
    // mixed line ends become uniform.
    mFineRiga = testo.contains(QStringLiteral("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    // Noted before the final line end is cut off, so that a last line without one is written back
    // the same way.
    mUltimaConFineRiga = testo.isEmpty() || testo.endsWith(u'\n');
    QString corpo = testo;
    corpo.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The split would otherwise add an empty line at the end: two lines that both end in a line
    // end would read as three.
    if (corpo.endsWith(u'\n'))
        corpo.chop(1);
    // Splitting an empty text gives one empty line, so an empty file is kept apart and has no
    // lines; a file holding just one line end does have one empty line.
    if (!corpo.isEmpty() || !testo.isEmpty()) {
        const QStringList righe = corpo.split(u'\n');
        mRighe.assign(righe.begin(), righe.end());
    }
    return true;
}

bool IniFile::Salva() const
{
    QString testo;
    for (size_t i = 0; i < mRighe.size(); ++i) {
        testo += mRighe[i];
        if (i + 1 < mRighe.size() || mUltimaConFineRiga)
            testo += mFineRiga;
    }
    QByteArray byte = mUtf8 ? testo.toUtf8() : Cp1252::Codifica(testo);
    if (mBom)
        byte.prepend("\xEF\xBB\xBF");
    // The file is replaced whole, its new text first under a new name of its own. A settings
    // file shared through a link is rewritten where the link leads; a link that leads to no
    // file never makes one there.
    if (!FileConsegna::Libero(mPercorso) && !QFileInfo(mPercorso).isFile())
        return false;
    QSaveFile f(mPercorso);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // Leaving before commit makes QSaveFile discard its temporary file, so a failed write leaves
    // the existing file as it was.
    if (f.write(byte) != byte.size())
        return false;
    return f.commit();
}

int IniFile::InizioSezione(const QString &sezione) const
{
    QString nome;
    for (size_t i = 0; i < mRighe.size(); ++i)
        if (EIntestazione(mRighe[i], &nome) && Uguali(nome, sezione))
            return static_cast<int>(i);
    return -1;
}

// The body runs to the next header or to the end of the file, so the result may equal the number
// of lines and must not be used as an index unchecked.
int IniFile::FineSezione(int inizio) const
{
    int i = inizio + 1;
    while (i < static_cast<int>(mRighe.size()) && !EIntestazione(mRighe[i], nullptr))
        ++i;
    return i;
}

// Searches strictly between the header at inizio and fine, which is excluded. Scanning from the
// top makes the first of duplicate keys win.
int IniFile::RigaChiave(int inizio, int fine, const QString &chiave) const
{
    QString k;
    for (int i = inizio + 1; i < fine; ++i)
        if (EChiave(mRighe[i], &k, nullptr) && Uguali(k, chiave))
            return i;
    return -1;
}

// A key present with nothing after its "=" gives an empty text; nullopt means that the section or
// the key is absent.
std::optional<QString> IniFile::Valore(const QString &sezione, const QString &chiave) const
{
    const int inizio = InizioSezione(sezione);
    if (inizio < 0)
        return std::nullopt;
    const int riga = RigaChiave(inizio, FineSezione(inizio), chiave);
    if (riga < 0)
        return std::nullopt;
    QString v;
    EChiave(mRighe[riga], nullptr, &v);
    return v;
}

bool IniFile::EsisteSezione(const QString &sezione) const { return InizioSezione(sezione) >= 0; }

QStringList IniFile::Sezioni() const
{
    QStringList out;
    QString nome;
    for (const QString &r : mRighe)
        if (EIntestazione(r, &nome))
            out << nome;
    return out;
}

// Keys come in file order and as spelled there, and a duplicate is listed again although Valore
// reads the first.
QStringList IniFile::Chiavi(const QString &sezione) const
{
    QStringList out;
    const int inizio = InizioSezione(sezione);
    if (inizio < 0)
        return out;
    QString k;
    for (int i = inizio + 1, fine = FineSezione(inizio); i < fine; ++i)
        if (EChiave(mRighe[i], &k, nullptr))
            out << k;
    return out;
}

void IniFile::Scrivi(const QString &sezione, const QString &chiave, const QString &valore)
{
    int inizio = InizioSezione(sezione);
    if (inizio < 0) {
        // A blank line sets the new section apart, unless the file is empty or already ends in a
        // blank line.
        if (!mRighe.empty() && !mRighe.back().trimmed().isEmpty())
            mRighe.emplace_back();
        mRighe.push_back(QLatin1Char('[') + sezione + QLatin1Char(']'));
        mRighe.push_back(chiave + QLatin1Char('=') + valore);
        mUltimaConFineRiga = true;
        return;
    }
    const int fine = FineSezione(inizio);
    const int riga = RigaChiave(inizio, fine, chiave);
    if (riga >= 0) {
        // The key keeps the spelling it has in the file, whatever the case of chiave, but blanks
        // around it and around the "=" go: " Nome = x" becomes "Nome=y".
        QString k;
        EChiave(mRighe[riga], &k, nullptr);
        mRighe[riga] = k + QLatin1Char('=') + valore;
        return;
    }
    // After the section's last non-blank line, so the blank line before the next section stays.
    int dopo = fine;
    // With the header at 0, keys at 1 and 2, a blank at 3 and the next header at 4, dopo goes from
    // 4 to 3 and the new key lands before the blank. The bound at inizio + 1 keeps it below its
    // own header.
    while (dopo > inizio + 1 && mRighe[dopo - 1].trimmed().isEmpty())
        --dopo;
    mRighe.insert(mRighe.begin() + dopo, chiave + QLatin1Char('=') + valore);
    // The new line is now the last of the file, so it gets a line end even if the former last line
    // had none.
    if (dopo == static_cast<int>(mRighe.size()) - 1)
        mUltimaConFineRiga = true;
}

void IniFile::CancellaChiave(const QString &sezione, const QString &chiave)
{
    const int inizio = InizioSezione(sezione);
    if (inizio < 0)
        return;
    const int riga = RigaChiave(inizio, FineSezione(inizio), chiave);
    if (riga >= 0)
        mRighe.erase(mRighe.begin() + riga);
}

// Removes the header and all lines up to the next header, comments and blank lines included.
void IniFile::CancellaSezione(const QString &sezione)
{
    const int inizio = InizioSezione(sezione);
    if (inizio < 0)
        return;
    mRighe.erase(mRighe.begin() + inizio, mRighe.begin() + FineSezione(inizio));
}

std::optional<QString> IniFile::Leggi(const QString &percorso, const QString &sezione,
                                      const QString &chiave)
{
    IniFile ini(percorso);
    if (!ini.Carica())
        return std::nullopt;
    return ini.Valore(sezione, chiave);
}

bool IniFile::ScriviProfilo(const QString &percorso, const QString &sezione,
                            const std::optional<QString> &chiave,
                            const std::optional<QString> &valore)
{
    if (percorso.isEmpty() || sezione.isEmpty())
        return false;
    // A removal on a missing file succeeds without creating an empty one; only a real write goes
    // on to make the file.
    if ((!chiave || !valore) && !QFile::exists(percorso))
        return true; // nothing to remove
    IniFile ini(percorso);
    // Stopping here matters because Salva replaces the file whole: going on with unread lines
    // would lose its other sections.
    if (!ini.Carica())
        return false;
    if (!chiave)
        ini.CancellaSezione(sezione);
    else if (!valore)
        ini.CancellaChiave(sezione, *chiave);
    else
        ini.Scrivi(sezione, *chiave, *valore);
    return ini.Salva();
}

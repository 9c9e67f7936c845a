#pragma once
// Ini files with the meaning of the Windows private-profile calls, in a reader and writer of
// our own: sections and keys compared without regard to case, the first of duplicates wins,
// values kept raw (only the blanks around them are dropped), comments, blank lines and order
// kept on rewrite. A write with no key name removes the section, one with no value removes the
// key. Files are read as UTF-8 when they are valid UTF-8, else as Windows-1252, and written
// back in the encoding they were read in (new files: UTF-8); line ends are kept likewise.
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class IniFile {
public:
    IniFile() = default;
    explicit IniFile(const QString &percorso);

    // Reads the file; a missing file reads as empty (false only when it exists and cannot be read).
    bool Carica();
    // Writes the file whole, through a temporary file renamed over it.
    bool Salva() const;

    std::optional<QString> Valore(const QString &sezione, const QString &chiave) const;
    bool EsisteSezione(const QString &sezione) const;
    QStringList Sezioni() const;
    QStringList Chiavi(const QString &sezione) const;

    // Creates the section and the key when missing.
    void Scrivi(const QString &sezione, const QString &chiave, const QString &valore);
    void CancellaChiave(const QString &sezione, const QString &chiave);
    void CancellaSezione(const QString &sezione);

    const QString &Percorso() const { return mPercorso; }

    // One read of one key, the file read afresh.
    static std::optional<QString> Leggi(const QString &percorso, const QString &sezione,
                                        const QString &chiave);
    // The private-profile write: no key removes the section, no value removes the key;
    // otherwise the key is written, created when missing. True when the file was written.
    static bool ScriviProfilo(const QString &percorso, const QString &sezione,
                              const std::optional<QString> &chiave,
                              const std::optional<QString> &valore);

private:
    struct Riga {
        QString testo;
    };
    int InizioSezione(const QString &sezione) const; // line of the header, -1 when absent
    int FineSezione(int inizio) const;               // first line after the section's body
    int RigaChiave(int inizio, int fine, const QString &chiave) const;

    QString mPercorso;
    std::vector<QString> mRighe;
    QString mFineRiga = QStringLiteral("\n");
    bool mUtf8 = true;
    bool mBom = false;
    bool mUltimaConFineRiga = true;
};

#pragma once
// The options of one print: its key, destination and printer, the model mode, and any further
// option by name. The print set-up fills an options object from the settings; the window that
// prints keeps it, shows its description and hands it to the print job. An option never written
// reads as empty; every value reads back as written.
#include <QHash>
#include <QString>
#include <QVariant>

class OpzSta {
public:
    // The print's key (the print code): names its settings.
    QString Chiave() const { return mChiave; }
    void ChiaveSet(const QString &chiave) { mChiave = chiave; }

    // Where the print goes: 0 printer, 1 screen preview, 2 file, 3 fixed-width port.
    int Destinazione() const { return mDestinazione; }
    void DestinazioneSet(int destinazione) { mDestinazione = destinazione; }

    // The printer chosen for this print; empty: the system's current printer.
    QString NomeStampante() const { return mNomeStampante; }
    void NomeStampanteSet(const QString &nome) { mNomeStampante = nome; }

    // Model mode: set while the print's model options are in use.
    bool UsaModelli() const { return mUsaModelli; }
    void UsaModelliSet(bool usa) { mUsaModelli = usa; }

    // Options by name (names without regard to case).
    QVariant LeggiOpz(const QString &nome) const;
    void ScriviOpz(const QString &nome, const QVariant &valore);
    // An option read as a yes/no flag: a flag as it is, a number not 0, or a text "S", "Si",
    // "True", "Vero" or a number not 0; anything else (never written included) is no.
    bool OpzAttiva(const QString &nome) const;

    // One line that tells where the print goes now, given the system's current printer.
    QString Descrizione(const QString &stampanteCorrente) const;

    // The name of the system's current (default) printer; empty when there is none.
    static QString StampanteSistema();

private:
    QString mChiave;
    int mDestinazione = 0;
    QString mNomeStampante;
    bool mUsaModelli = false;
    QHash<QString, QVariant> mOpzioni; // by lower-case name
};

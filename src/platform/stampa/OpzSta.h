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

    // Print type: "L" proportional characters (printer, preview, PDF), "M" fixed width.
    QString Tipo() const { return mTipo; }
    void TipoSet(const QString &tipo) { mTipo = tipo; }
    QString Modello() const { return mModello; }
    void ModelloSet(const QString &modello) { mModello = modello; }
    QString DesModello() const { return mDesModello; }
    void DesModelloSet(const QString &des) { mDesModello = des; }
    // The printer's port (its device URI).
    QString NomePorta() const { return mNomePorta; }
    void NomePortaSet(const QString &porta) { mNomePorta = porta; }
    int ForzaVert() const { return mForzaVert; }
    void ForzaVertSet(int forza) { mForzaVert = forza; }

    // File output (destination 2): the file, its format (1: the separator, qualifier and
    // number choice below; 0 and 2: TAB, double quotes, plain numbers), the folder offered first.
    QString FileName() const { return mFileName; }
    void FileNameSet(const QString &nome) { mFileName = nome; }
    int FileForm() const { return mFileForm; }
    void FileFormSet(int forma) { mFileForm = forma; }
    QString PathDefault() const { return mPathDefault; }
    void PathDefaultSet(const QString &cartella) { mPathDefault = cartella; }
    QString SepCampi() const { return mSepCampi; }
    void SepCampiSet(const QString &sep) { mSepCampi = sep; }
    QString DelimStr() const { return mDelimStr; }
    void DelimStrSet(const QString &delim) { mDelimStr = delim; }
    bool NumNoForm() const { return mNumNoForm; }
    void NumNoFormSet(bool no) { mNumNoForm = no; }
    bool RadSepCampo() const { return mRadSepCampo; }
    void RadSepCampoSet(bool rad) { mRadSepCampo = rad; }

    // Preview: zoom (1 = 100 %) and page memory (1 keeps the pages).
    float Fatt() const { return mFatt; }
    void FattSet(float fatt) { mFatt = fatt; }
    int MemVid() const { return mMemVid; }
    void MemVidSet(int mem) { mMemVid = mem; }

    // Fixed-width output (destination 3): file, device or queue; page size; control texts sent
    // before and after the print (decimal byte lists such as "27,64", or plain text).
    QString FisFileName() const { return mFisFileName; }
    void FisFileNameSet(const QString &nome) { mFisFileName = nome; }
    bool FisStampante() const { return mFisStampante; }
    void FisStampanteSet(bool fis) { mFisStampante = fis; }
    int FisMrAlt() const { return mFisMrAlt; }
    void FisMrAltSet(int v) { mFisMrAlt = v; }
    int FisMrBas() const { return mFisMrBas; }
    void FisMrBasSet(int v) { mFisMrBas = v; }
    int FisColonne() const { return mFisColonne; }
    void FisColonneSet(int v) { mFisColonne = v; }
    int FisRighe() const { return mFisRighe; }
    void FisRigheSet(int v) { mFisRighe = v; }
    QString FisCodIniComp() const { return mFisCodIniComp; }
    void FisCodIniCompSet(const QString &t) { mFisCodIniComp = t; }
    QString FisCodFinComp() const { return mFisCodFinComp; }
    void FisCodFinCompSet(const QString &t) { mFisCodFinComp = t; }
    bool FisUtilComp() const { return mFisUtilComp; }
    void FisUtilCompSet(bool usa) { mFisUtilComp = usa; }

    // What the print choice window offers: the name of a file format (0 "Compatibile Excel",
    // 1 "Testo", 2 "Formato Excel"; empty for another), the fixed layout of the Excel formats
    // (TAB, double quotes, numbers without their format), the destinations a print may not take,
    // the preview choice, the hidden switch, whether the window is open.
    static QString Formato(int forma);
    void FormatoExcel();
    bool DestinazioneEsclusa(int destinazione) const
    {
        return destinazione >= 0 && destinazione < 4 && (mDestinazioniEscluse & (1u << destinazione));
    }
    void DestinazioneEsclusaSet(int destinazione, bool esclusa)
    {
        if (destinazione < 0 || destinazione >= 4)
            return;
        if (esclusa)
            mDestinazioniEscluse |= 1u << destinazione;
        else
            mDestinazioniEscluse &= ~(1u << destinazione);
    }
    int SceltaVideo() const { return mSceltaVideo; }
    void SceltaVideoSet(int s) { mSceltaVideo = s; }
    bool OpzioneNascosta() const { return mOpzioneNascosta; }
    void OpzioneNascostaSet(bool o) { mOpzioneNascosta = o; }
    bool InDialogo() const { return mInDialogo; }
    void InDialogoSet(bool in) { mInDialogo = in; }

    // Options by name (names without regard to case), each kept with the type code it was
    // written with: 12 any type, 2 an integer, 8 a text (the value is converted to it).
    QVariant LeggiOpz(const QString &nome) const;
    void ScriviOpz(const QString &nome, const QVariant &valore) { ScriviOpz(nome, 12, valore); }
    void ScriviOpz(const QString &nome, int tipo, const QVariant &valore);
    // The type code of an option; 0 for one never written.
    int TipoOpz(const QString &nome) const;
    // An option read as a yes/no flag: a flag as it is, a finite number not 0, or a text "S",
    // "Si", "True", "Vero" or a finite number not 0; anything else ("nan", "inf" and never
    // written included) is no.
    bool OpzAttiva(const QString &nome) const;

    // One line that tells where the print goes now, given the system's current printer.
    QString Descrizione(const QString &stampanteCorrente) const;

    // The program's current printer (the printer layer's); empty when there is none.
    static QString StampanteSistema();

private:
    QString mChiave;
    int mDestinazione = 0;
    QString mNomeStampante;
    bool mUsaModelli = false;
    QString mTipo, mModello, mDesModello, mNomePorta;
    int mForzaVert = 0;
    QString mFileName, mPathDefault, mSepCampi, mDelimStr;
    int mFileForm = 0;
    bool mNumNoForm = false, mRadSepCampo = false;
    float mFatt = 1;
    int mMemVid = 0;
    QString mFisFileName, mFisCodIniComp, mFisCodFinComp;
    bool mFisStampante = false, mFisUtilComp = false;
    int mFisMrAlt = 0, mFisMrBas = 0, mFisColonne = 0, mFisRighe = 0;
    unsigned mDestinazioniEscluse = 0;
    bool mOpzioneNascosta = false;
    int mSceltaVideo = 0;
    bool mInDialogo = false;
    struct Opzione {
        int tipo = 12;
        QVariant valore;
    };
    QHash<QString, Opzione> mOpzioni; // by lower-case name
};

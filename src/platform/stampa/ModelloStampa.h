#pragma once
// A print template in our own text form, parsed into its sections and styles. UTF-8, one
// statement a line, "#" starts a comment, names without regard to case:
//
//   [testata|corpo|piede codice {codice} [: formato]]     a section and the codes it answers
//   stile Nome = "famiglia" punti [grassetto] [corsivo]   a style, or  stile Nome = FFPers-§-nn
//   testo|campo|linea|immagine|var Nome  {attr[=val]} [: contenuto]
//     attr: x y l h (position and size), al=s|c|d, fmt=mask or name, stile=Nome, acapo
//     testo: the text; campo: a name asked of the caller, or "=" and an expression;
//     var Nome: sets the engine variable to the text, or to "=" and an expression;
//     linea: a line (h 0 or l 0) or a filled box; immagine: a file of the images folder.
//
// A line that cannot be read is left out and reported with its number; the rest stands.
#include "platform/stampa/Espressione.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

struct StileModello {
    QString famiglia;   // empty with fontPers set
    double punti = 10;
    bool grassetto = false;
    bool corsivo = false;
    QString fontPers;   // the key of a font added to the print object ("FFPers-§-02")
};

struct ElementoModello {
    enum class Tipo { Testo, Campo, Linea, Immagine, Var };
    Tipo tipo = Tipo::Testo;
    QString nome;            // var: the variable
    double x = 0, y = 0, l = 0, h = 0;
    bool haL = false, haH = false;
    QChar allineamento = u's'; // s left, c centre, d right
    QString formato;         // fmt: a mask, or a name whose value is the mask
    QString stile;
    bool aCapo = false;
    QString contenuto;       // text, field name, file name
    Espressione::Albero espressione; // campo and var given as "= expression"
    int riga = 0;
};

struct SezioneModello {
    enum class Tipo { Testata, Corpo, Piede };
    Tipo tipo = Tipo::Corpo;
    QList<int> codici;
    QString formato;
    std::vector<ElementoModello> elementi;
    int riga = 0;
};

struct ModelloStampa {
    static constexpr int TestoMassimo = 1 << 20;   // characters of a whole template
    static constexpr int RigaMassima = 8000;       // characters of one line
    static constexpr int ElementiMassimi = 5000;   // statements of a whole template

    std::vector<SezioneModello> sezioni;
    QHash<QString, StileModello> stili; // by lower-case name
    QStringList errori;                 // "riga N: reason"
    QList<int> righeErrate;

    // The section of that kind answering the code and the format (empty format: the plain one).
    const SezioneModello *Sezione(SezioneModello::Tipo tipo, int codice, const QString &formato) const;
    const StileModello *Stile(const QString &nome) const;
};

// A name of the template language: a letter, then letters, digits, "_" and ".".
bool NomeValido(const QString &testo);

// Parses the text; errors go into the model's list.
ModelloStampa AnalizzaModello(const QString &testo);

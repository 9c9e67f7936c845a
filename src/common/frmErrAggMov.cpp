/*
 * Builds a modal error window as a grid of fifteen caption and value pairs under a heading and a
 * message. The table kVoci drives the grid: each entry gives the index under which its two labels
 * are stored in Label1 and Lab, and its place in the table decides column and row. The constructor
 * creates and places every control, then Form_Load adapts the finished window to the screen. The
 * value labels stay empty until the caller fills them, and the button ends exec().
 */
#include "common/frmErrAggMov.h"

#include "common/RisVid.h"
#include "platform/finestre/Controlli.h"
#include "platform/finestre/Forms.h"
#include "platform/finestre/TestoContenuto.h"
#include "platform/finestre/Twips.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

namespace {

struct Voce {
    // Key of the pair in both Lab and Label1, so it must be unique in the table; a repeated one
    // would replace the earlier label in the maps.
    int indice;
    const char *didascalia;
};
// The line's values and the captions beside them.
constexpr Voce kVoci[] = {
    {10, "Movimento Numero:"}, {20, "Del:"},          {30, "Causale:"},       {40, "Unità da: "},
    {50, "Unità a: "},         {60, "Listino:"},      {70, "Moneta:"},        {80, "Cambio:"},
    {90, "Articolo"},          {100, "Quantità"},     {110, "Prezzo"},        {120, "Importo"},
    {130, "Qta agg magaz."},   {140, "Prezzo In Lire"}, {150, "Prezzo in Euro"},
};

// Framed, centred, blue text: the look shared by the values and the error message, as opposed to
// the plain captions.
QLabel *etichettaValore(QWidget *padre)
{
    auto *l = new QLabel(padre);
    l->setFrameShape(QFrame::Box);
    l->setAlignment(Qt::AlignCenter);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::blue);
    l->setPalette(p);
    return l;
}

// A caption narrower than its text (a larger system font than the design's) takes a smaller
// font rather than losing its first letters.
void adattaDidascalia(QLabel *l)
{
    // Measures the label's present text and width, so both must be set before the call.
    l->setFont(TestoContenuto::FontCheContiene(l->font(), l->text(), l->contentsRect().width()));
}

// The font arrives by value, so the caller's stays as it was. Bold is set either way: leaving out
// grassetto also removes a bold already in f.
QFont grandezza(QFont f, double punti, bool grassetto = false)
{
    f.setPointSizeF(punti);
    f.setBold(grassetto);
    return f;
}

} // namespace

frmErrAggMov::frmErrAggMov(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmErrAggMov"));
    Forms::Registra(this);
    setWindowTitle(QStringLiteral("Errore"));
    resize(Twips::aPixel(9225, 6495));

    // This heading stays unless the caller replaces it.
    labErrore = new QLabel(QStringLiteral("Errore durante il disaggiornamento"), this);
    labErrore->setObjectName(QStringLiteral("labErrore"));
    labErrore->setAlignment(Qt::AlignCenter);
    labErrore->setFont(grandezza(font(), 13.5, true));
    labErrore->setGeometry(Twips::aPixel(120, 120, 8955, 420));

    LabMsgErr = etichettaValore(this);
    LabMsgErr->setObjectName(QStringLiteral("LabMsgErr"));
    LabMsgErr->setWordWrap(true);
    LabMsgErr->setFont(grandezza(font(), 12));
    LabMsgErr->setGeometry(Twips::aPixel(120, 600, 8955, 945));

    // Two columns: the movement's data on the left, the line's on the right.
    for (int i = 0; i < int(std::size(kVoci)); ++i) {
        // The first eight entries go left, the other seven right, each column counting rows from
        // 0. Entry 9 (index 100) has riga 1, so its caption is at x 4680, y 1680 + 480 = 2160 and
        // its value at x 6360. The last left row starts at 5040 and ends at 5400, above the button
        // at 5700; a ninth row would run into it.
        const bool destra = i >= 8;
        const int riga = destra ? i - 8 : i;
        const double x = destra ? 4680 : 120;
        const double y = 1680 + riga * 480;
        auto *didascalia = new QLabel(QString::fromUtf8(kVoci[i].didascalia), this);
        didascalia->setObjectName(QStringLiteral("Label1"));
        Controlli::ImpostaIndice(didascalia, kVoci[i].indice);
        didascalia->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        didascalia->setGeometry(Twips::aPixel(x, y, 1620, 360));
        adattaDidascalia(didascalia);
        Label1.insert(kVoci[i].indice, didascalia);

        QLabel *valore = etichettaValore(this);
        valore->setObjectName(QStringLiteral("Lab"));
        Controlli::ImpostaIndice(valore, kVoci[i].indice);
        valore->setGeometry(Twips::aPixel(x + 1680, y, 2700, 360));
        // Look values up with the table's indexes: operator[] on a missing key, such as Lab[15],
        // adds a null pointer to the map.
        Lab.insert(kVoci[i].indice, valore);
    }

    comPresegui = new QPushButton(QStringLiteral("Prosegui"), this);
    comPresegui->setObjectName(QStringLiteral("comPresegui"));
    comPresegui->setFont(grandezza(font(), 13.5));
    comPresegui->setGeometry(Twips::aPixel(3600, 5700, 2025, 555));
    connect(comPresegui, &QPushButton::clicked, this, &frmErrAggMov::comPresegui_Click);

    // Comes last, when all the controls exist, so that the scaling works on the complete window.
    Form_Load();
}

void frmErrAggMov::Form_Load() { RisVid::AdattaRisVid(this, false, -2); }

// Ends exec() and hides the window without deleting it, as it has no delete-on-close attribute;
// its labels can still be read afterwards.
void frmErrAggMov::comPresegui_Click() { done(QDialog::Accepted); }

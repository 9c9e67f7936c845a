#pragma once
// The focus and key events of a window's fields txt(i), as its event filter sees them.
#include <QLatin1String>
#include <QObject>
#include <functional>

class QEvent;

namespace FuocoCampo {

// When the event is a field txt(i) taking or losing the focus, runs entrata(i) or uscita(i)
// inside the error trap (frmMsgCom::Protetto). Another window coming forward (a message box, the
// search) is no leaving of the field, nor is its own window being disabled, and its window
// coming back no entry: nothing runs then, nor for any other event or object. The field that has
// the keyboard as its window opens (each time it is shown) is entered, or only has its text
// selected when the window's checks left it in the error colour; so is a field the focus
// was sent to while its window was behind another, when the window comes forward again; an
// entry runs once until the field is left. The field that has the keyboard shows the focus
// colour (QorendaUtil::ColoreGotFocus) once the work in hand is done, whether the keyboard came
// back to it or its plain colour was given back to it meanwhile; the error colour stays.
// The fields are those named nome; a window whose field moves from cell to cell (the level
// matrix's "txtLiv") names its own.
void Smista(QObject *oggetto, QEvent *evento, const std::function<void(int)> &entrata,
            const std::function<void(int)> &uscita, QLatin1String nome = QLatin1String("txt"));

// F2 to F7 without Shift, Ctrl or Alt: the only keys whose release a field acts on.
bool TastoCampo(int codice, int shift);

// The filter of a line window's fields txt(i). Before each typed character, the field's answer
// that it takes the key, and then its insertion, are given without QLineEdit's comparisons with
// the standard key bindings (CarattereCampo). The release of a TastoCampo key, not repeated, runs
// tasto(i, code, shift) and the focus runs entrata(i) or uscita(i) as Smista says, each inside
// the error trap. No other event is used up.
class FiltroCampi : public QObject {
public:
    using Tasto = std::function<void(int indice, int codice, int shift)>;
    FiltroCampi(QObject *finestra, std::function<void(int)> entrata, std::function<void(int)> uscita, Tasto tasto);

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    std::function<void(int)> mEntrata;
    std::function<void(int)> mUscita;
    Tasto mTasto;
};

} // namespace FuocoCampo

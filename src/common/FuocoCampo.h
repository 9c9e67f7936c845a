#pragma once
// The focus events of a window's fields txt(i), as its event filter sees them.
#include <functional>

class QEvent;
class QObject;

namespace FuocoCampo {

// When the event is a field txt(i) taking or losing the focus, runs entrata(i) or uscita(i)
// inside the error trap (frmMsgCom::Protetto). Another window coming forward (a message box, the
// search) is no leaving of the field: nothing runs then, nor for any other event or object.
void Smista(QObject *oggetto, QEvent *evento, const std::function<void(int)> &entrata,
            const std::function<void(int)> &uscita);

} // namespace FuocoCampo

#pragma once
// The suite's common database (print models, printer fonts, stored e-mail texts), opened from
// the main ini's section [Menu].
namespace QorOpenDbMenu {

// Opens the common database into gsNomeDbMenu. 0 when it is open; −1 when it is not: after a
// message and the release of the links when the ini names none or the open failed, or with the
// links kept when the login was refused or failed (gsNomeDbMenu is then empty or "Err: " and
// the number, and a later reader tries again).
int ApriDbComune();

} // namespace QorOpenDbMenu

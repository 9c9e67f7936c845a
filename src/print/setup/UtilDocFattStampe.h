#pragma once
// The model check of a print, just before it starts.
class OpzSta;

namespace UtilDocFattStampe {

// True when the options' model exists for their print key among the graphic models (type "L")
// or the fixed-width ones (any other type) of the common database; the options' model
// description becomes the model's, or "MANCA IL MODELLO " and the code. A database error shows
// the standard error text and answers what was found until then.
bool ControllaModelloOk(OpzSta &pgOpzSta);

} // namespace UtilDocFattStampe

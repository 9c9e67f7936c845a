#pragma once
// Variant values as the system passes them: an invalid QVariant is "absent" (an optional
// argument not given, or Empty), a QVariant holding std::nullptr_t is Null (a database
// field with no value). Everything else is a value.
#include <QVariant>
#include <cstddef>

namespace Variante {

inline QVariant Null() { return QVariant::fromValue(nullptr); }
inline bool IsNull(const QVariant &v)
{
    return v.isValid() && (v.metaType().id() == QMetaType::Nullptr || v.isNull());
}
inline bool IsMissing(const QVariant &v) { return !v.isValid(); }

} // namespace Variante

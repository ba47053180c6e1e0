#pragma once
// The kit's behaviours (a form's keys, a list's focus mark, a sub-dialog's return of the
// keyboard) live in small helper objects that the control they serve owns.
#include <QObject>

namespace yk::ui {

// The helper object of type T that o owns, or nullptr. (findChild would match any child:
// these helpers carry no meta-object of their own.)
template <typename T> T* helperOf(QObject* o) {
    if (o)
        for (QObject* child : o->children())
            if (auto* t = dynamic_cast<T*>(child))
                return t;
    return nullptr;
}

} // namespace yk::ui

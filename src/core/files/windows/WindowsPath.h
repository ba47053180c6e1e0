#pragma once
// Paths as the Windows file layer hands them to the system's wide-character calls.
#include <QString>
#include <string>

namespace yk {

// "\" between the parts; an absolute path (a drive's, or a share's \\server\share\...) in
// the "\\?\" form, with "." and ".." resolved, which lifts the 260-character limit of a
// plain path and takes every name as it is. A relative path, or one already in that form,
// keeps its parts.
std::wstring systemPath(const QString& path);

} // namespace yk

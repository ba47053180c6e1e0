# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (posix threads).
# YK_WINDOWS_PREFIXES: the folders of the cross-built Qt and GoogleTest, searched first.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_yk_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_yk_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_yk_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${_yk_triple}-windres)
set(CMAKE_AR ${_yk_triple}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${_yk_triple}-gcc-ranlib-posix CACHE FILEPATH "")

# Libraries, headers and packages come only from the target's folders; programs (the
# host's moc, uic and rcc among them) from the host.
set(CMAKE_FIND_ROOT_PATH ${YK_WINDOWS_PREFIXES} /usr/${_yk_triple})
list(APPEND CMAKE_PREFIX_PATH ${YK_WINDOWS_PREFIXES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

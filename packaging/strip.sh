#!/bin/sh
# The package's strip, as Debian strips its programs: the symbols, and the compilers'
# notes in .comment and .note, which the program never reads.
exec strip --remove-section=.comment --remove-section=.note "$@"

// The parts of the file layer every system shares.
#include "core/files/FileLayer.h"

#include <QDir>
#include <cerrno>

namespace yk {

std::int64_t readFully(int fd, char* buf, std::int64_t n, std::int64_t at) {
    std::int64_t done = 0;
    while (done < n) {
        errno = 0;
        const std::int64_t r = fileOps().read(fd, buf + done, n - done, at + done);
        if (r < 0) {
            if (errno == 0)
                errno = EIO;
            return -1;
        }
        if (r == 0)
            break;
        done += r;
    }
    return done;
}

std::int64_t writeFully(int fd, const char* buf, std::int64_t n, std::int64_t at) {
    std::int64_t done = 0;
    while (done < n) {
        errno = 0;
        const std::int64_t r = fileOps().write(fd, buf + done, n - done, at + done);
        if (r <= 0) {
            if (errno == 0)
                errno = EIO;
            return done;
        }
        done += r;
    }
    return done;
}

namespace {
FileOps* current = nullptr;

// The length of the valid UTF-8 sequence at b[i], or 0 when none starts there (a stray
// continuation byte, an overlong form, a surrogate, a code point above U+10FFFF, a cut
// sequence).
int validSequence(const unsigned char* b, qsizetype n, qsizetype i) {
    const unsigned c = b[i];
    if (c < 0x80)
        return 1;
    int len = 0;
    unsigned low = 0x80, high = 0xBF; // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        len = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        len = 3;
        if (c == 0xE0)
            low = 0xA0; // no overlong form
        if (c == 0xED)
            high = 0x9F; // no surrogate
    } else if (c >= 0xF0 && c <= 0xF4) {
        len = 4;
        if (c == 0xF0)
            low = 0x90;
        if (c == 0xF4)
            high = 0x8F; // nothing above U+10FFFF
    } else {
        return 0;
    }
    if (i + len > n || b[i + 1] < low || b[i + 1] > high)
        return 0;
    for (int k = 2; k < len; ++k)
        if (b[i + k] < 0x80 || b[i + k] > 0xBF)
            return 0;
    return len;
}

constexpr char16_t EscapeBase = 0xDC00;
} // namespace

QString nameFromSystem(const QByteArray& bytes) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    QString out;
    out.reserve(n);
    // Each run of valid sequences is converted at once (a whole name, as a rule), and every
    // byte between them is escaped.
    qsizetype run = 0;
    for (qsizetype i = 0; i < n;) {
        if (b[i] < 0x80) {
            ++i;
            continue;
        }
        if (const int len = validSequence(b, n, i); len > 0) {
            i += len;
            continue;
        }
        out += QString::fromUtf8(bytes.constData() + run, i - run);
        out += QChar(char16_t(EscapeBase + b[i]));
        run = ++i;
    }
    out += QString::fromUtf8(bytes.constData() + run, n - run);
    return out;
}

QByteArray systemName(const QString& name) {
    QByteArray out;
    out.reserve(name.size());
    const qsizetype n = name.size();
    // Each run of text without a lone surrogate is converted at once; a lone surrogate is
    // an escaped byte, or one that no name holds.
    qsizetype run = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = name[i].unicode();
        if (!QChar::isSurrogate(u))
            continue;
        if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(name[i + 1].unicode())) {
            ++i;
            continue;
        }
        out += QStringView(name).mid(run, i - run).toUtf8();
        if (u >= EscapeBase + 0x80 && u <= EscapeBase + 0xFF)
            out += char(u - EscapeBase); // a byte that was no part of valid UTF-8
        else
            out += "\xEF\xBF\xBD"; // no name holds it: U+FFFD, as Qt writes it
        run = i + 1;
    }
    if (run == 0)
        return name.toUtf8();
    out += QStringView(name).mid(run).toUtf8();
    return out;
}

QString workingFolder() { return pathOnDisk(QDir::currentPath()); }

QString pathOnDisk(const QString& shown) {
    if (!shown.contains(QChar::ReplacementCharacter))
        return shown;
    const QStringList parts = shown.split(u'/');
    QString path;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QString part = parts[i];
        if (part.contains(QChar::ReplacementCharacter)) {
            QStringList matches;
            const QString folder = i == 0 ? QStringLiteral(".") : path.isEmpty() ? QStringLiteral("/") : path;
            for (const QString& name : namesIn(folder, true))
                if (QString::fromUtf8(systemName(name)) == part)
                    matches << name;
            if (matches.size() != 1)
                return shown; // nothing, or more than one, that Qt shows so
            part = matches[0];
        }
        path += (i == 0 ? QString() : QStringLiteral("/")) + part;
    }
    return path;
}

FileOps& fileOps() { return current ? *current : systemFileOps(); }

FileOps* setFileOps(FileOps* ops) {
    FileOps* previous = &fileOps();
    current = ops;
    return previous;
}

} // namespace yk

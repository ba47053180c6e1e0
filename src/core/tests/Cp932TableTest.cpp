// The code page 932 converter of the system built for, on every one-byte and two-byte code
// and on every UTF-16 code unit, against what the Windows converter makes of them
// (Cp932WindowsTable.inc, made by scripts/cp932/windows-table.sh): the Linux and the Windows
// program read and write every text of a save byte for byte alike.
#include "core/text/Cp932Codec.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>

namespace yk {
namespace {

const char* const WindowsTable =
#include "Cp932WindowsTable.inc"
    ;

// A code as one number (00A1 the byte A1, 8140 the bytes 81 40) and what it is read as
// (nothing for a lead byte alone); a unit and what it is written as (nothing: no form).
struct Table {
    std::map<unsigned, std::optional<char16_t>> decode;
    std::map<char16_t, std::optional<unsigned>> encode;
};

QByteArray bytesOf(unsigned code) {
    QByteArray b;
    if (code > 0xFF)
        b += char(code >> 8);
    b += char(code & 0xFF);
    return b;
}

Table windowsTable() {
    Table t;
    std::map<char16_t, std::vector<unsigned>> codesOf;
    for (const QString& line : QString::fromLatin1(WindowsTable).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split(u' ');
        const unsigned first = f.value(1).toUInt(nullptr, 16);
        if (f[0] == u'R') {
            const unsigned count = f.value(2).toUInt();
            for (unsigned k = 0; k < count; ++k)
                t.decode[first + k] = f.value(3) == u'-'
                                          ? std::nullopt
                                          : std::optional(char16_t(f.value(3).toUInt(nullptr, 16) +
                                                                   (f.value(4) == u'+' ? k : 0)));
        } else if (f[0] == u'L') {
            const QString units = f.value(2);
            for (qsizetype k = 0; k * 4 < units.size(); ++k)
                t.decode[first + unsigned(k)] = char16_t(units.mid(k * 4, 4).toUInt(nullptr, 16));
        }
    }
    for (const auto& [code, unit] : t.decode)
        if (unit)
            codesOf[*unit].push_back(code);
    for (unsigned u = 1; u < 0x10000; ++u) {
        if (u >= 0xD800 && u <= 0xDFFF)
            continue;
        const auto it = codesOf.find(char16_t(u));
        t.encode[char16_t(u)] =
            it != codesOf.end() && it->second.size() == 1 ? std::optional(it->second[0]) : std::nullopt;
    }
    for (const QString& line : QString::fromLatin1(WindowsTable).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split(u' ');
        if (f[0] == u'E')
            t.encode[char16_t(f.value(1).toUInt(nullptr, 16))] =
                f.value(2) == u'-' ? std::nullopt : std::optional(f.value(2).toUInt(nullptr, 16));
    }
    return t;
}

std::string hex(unsigned v) { return QString::number(v, 16).toUpper().toStdString(); }

TEST(Cp932Table, EveryOneAndTwoByteCodeReadsAsOnWindows) {
    const Table t = windowsTable();
    ASSERT_EQ(t.decode.size(), 255u + 60u * 255u); // every byte, every lead byte with every trail byte
    int wrong = 0;
    for (const auto& [code, unit] : t.decode) {
        const QString got = cp932::decode(bytesOf(code));
        const QString expected = unit ? QString(QChar(*unit)) : QString();
        if (got != expected && ++wrong <= 10)
            ADD_FAILURE() << hex(code) << " reads as "
                          << (got.isEmpty() ? std::string("nothing") : hex(got[0].unicode())) << " ("
                          << got.size() << " units), on Windows as "
                          << (unit ? hex(*unit) : std::string("nothing"));
    }
    EXPECT_EQ(wrong, 0) << "codes that read otherwise than on Windows";
}

TEST(Cp932Table, EveryCodeUnitIsWrittenAsOnWindows) {
    const Table t = windowsTable();
    int wrong = 0;
    for (const auto& [unit, code] : t.encode) {
        const std::optional<QByteArray> got = cp932::encode(QString(QChar(unit)));
        const std::optional<QByteArray> expected = code ? std::optional(bytesOf(*code)) : std::nullopt;
        if (got != expected && ++wrong <= 10)
            ADD_FAILURE() << "U+" << hex(unit) << " is written as "
                          << (got ? got->toHex(' ').toUpper().toStdString() : std::string("nothing"))
                          << ", on Windows as " << (code ? hex(*code) : std::string("nothing"));
    }
    EXPECT_EQ(wrong, 0) << "code units written otherwise than on Windows";
}

// A text of many codes reads as its codes one by one: the converter keeps no state from one
// code to the next that the table would miss.
TEST(Cp932Table, ATextReadsAsItsCodesOneByOne) {
    const Table t = windowsTable();
    QByteArray bytes;
    QString expected;
    for (const auto& [code, unit] : t.decode) {
        if (!unit)
            continue;
        bytes += bytesOf(code);
        expected += QChar(*unit);
    }
    EXPECT_EQ(cp932::decode(bytes), expected);
}

} // namespace
} // namespace yk

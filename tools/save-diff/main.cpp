// yomikado-save-diff A B: the differences between two save files, one line each in UTF-8,
// the value in A before the arrow and the value in B after it. Exits 0 when the saves are
// equal (printing nothing), 1 when they differ, 2 when a file cannot be read or is no
// save, as cmp does.
#include "FileErrorTexts.h"
#include "FileLayer.h"
#include "SaveDiff.h"
#include "SaveFileMap.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <optional>

namespace {

constexpr int Equal = 0;
constexpr int Differ = 1;
constexpr int Trouble = 2;

const char* const Program = "yomikado-save-diff";

const QString Usage =
    QStringLiteral("使い方: yomikado-save-diff A B\n"
                   "Usage:  yomikado-save-diff A B\n"
                   "\n"
                   "ヨミカドのセーブファイル A と B をフィールドごとに比べ、違うフィールドを一行ずつ\n"
                   "「フィールド: A の値 → B の値」の形で UTF-8 で出力します。値は編集画面と同じ形で\n"
                   "（16 進数のフィールドは 16 進数で）示します。どのフィールドにも属さないバイトは\n"
                   "「その他のバイト 0x…–0x…」の一行にまとめ、位置は A のものです。\n"
                   "Compares the save files A and B field by field and prints one UTF-8 line per field\n"
                   "that differs: the field, its value in A and its value in B, shown as the editor\n"
                   "shows them. Bytes outside every known field are printed as runs at A's offsets.\n"
                   "\n"
                   "終了コード / exit status:\n"
                   "  0  同じ（何も出力しません） / the saves are equal (nothing is printed)\n"
                   "  1  違いがあります / the saves differ\n"
                   "  2  読めないファイル、途中で切れたファイル、セーブファイルでないファイル\n"
                   "     （理由を標準エラー出力に書きます） / a file cannot be read, is cut short or is\n"
                   "     no save (the reason goes to standard error)\n"
                   "\n"
                   "  -h, --help  この説明を表示します / prints this help\n");

void print(std::FILE* to, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), to);
}

int trouble(const QString& message) {
    print(stderr, QString::fromLatin1(Program) + QStringLiteral(": ") + message + u'\n');
    return Trouble;
}

// A path as the user reads it in a message: a byte of a name that is not UTF-8 shows as
// U+FFFD.
QString shown(const QString& path) { return QString::fromUtf8(yk::systemName(path)); }

// The whole file, or nothing with the reason in `why`. A file longer than any save is read
// only so far as to show that; the comparison then refuses it. The file layer opens it by
// the name the system gave, whatever its bytes.
std::optional<QByteArray> readSave(const QString& path, QString& why) {
    yk::FileOps& ops = yk::fileOps();
    const int fd = ops.openSave(path, yk::OpenMode::Read);
    if (fd < 0) {
        const int err = errno;
        why = err == ENOENT ? QStringLiteral("「%1」がありません。").arg(shown(path))
              : err == yk::FileError::NotRegular
                  ? QStringLiteral("「%1」は通常のファイルではありません。").arg(shown(path))
                  : QStringLiteral("「%1」を読めません（%2）。").arg(shown(path), yk::reasonText(err));
        return std::nullopt;
    }
    QByteArray bytes(yk::LargestSaveSize + 1, '\0');
    const std::int64_t got = yk::readFully(fd, bytes.data(), bytes.size(), 0);
    const int err = errno;
    ops.close(fd);
    if (got < 0) {
        why = QStringLiteral("「%1」を読めません（%2）。").arg(shown(path), yk::reasonText(err));
        return std::nullopt;
    }
    bytes.truncate(got);
    return bytes;
}

bool isOption(const QString& arg) { return arg.size() > 1 && arg.startsWith(u'-'); }

} // namespace

int main(int argc, char** argv) {
    // The arguments as the system passed them (on Windows in UTF-16, whatever the code page;
    // elsewhere bytes, which the file layer keeps as they are).
    const QCoreApplication app(argc, argv);
    const QStringList args = yk::programArguments(argc, argv);
    if (args.contains(QStringLiteral("--help")) || args.contains(QStringLiteral("-h"))) {
        print(stdout, Usage);
        return Equal;
    }
    if (args.size() != 2 || std::any_of(args.begin(), args.end(), isOption)) {
        print(stderr, Usage);
        return Trouble;
    }
    std::array<QByteArray, 2> saves;
    for (int i = 0; i < 2; ++i) {
        QString why;
        const auto bytes = readSave(args[i], why);
        if (!bytes)
            return trouble(why);
        saves[i] = *bytes;
    }
    const yk::SaveComparison c = yk::compareSaves(saves[0], saves[1], shown(args[0]), shown(args[1]));
    if (c.error)
        return trouble(c.error->message());
    for (const QString& line : yk::differenceLines(c.differences))
        print(stdout, line + u'\n');
    return c.differences.empty() ? Equal : Differ;
}

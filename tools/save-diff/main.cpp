// yomikado-save-diff A B: the differences between two save files, one line each in UTF-8,
// the value in A before the arrow and the value in B after it. Exits 0 when the saves are
// equal (printing nothing), 1 when they differ, 2 when a file cannot be read or is no
// save, as cmp does.
#include "../Console.h"
#include "core/files/FileErrorTexts.h"
#include "core/files/FileLayer.h"
#include "editors/history/SaveDiff.h"
#include "records/SaveFileMap.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <array>
#include <cerrno>
#include <cstdio>
#include <optional>

namespace {

constexpr int Equal = 0;
constexpr int Differ = 1;
constexpr int Trouble = 2;

const char* const Program = "yomikado-save-diff";

// The one line a misuse gets, after its reason.
const QString ShortUsage = QStringLiteral("使い方 / usage: yomikado-save-diff [--] A B"
                                          "（詳しくは / see: yomikado-save-diff --help）\n");

const QString Usage =
    QStringLiteral("使い方: yomikado-save-diff [--] A B\n"
                   "Usage:  yomikado-save-diff [--] A B\n"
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
                   "  -h, --help  この説明を表示します / prints this help\n"
                   "  --version   版を表示します / prints the version\n"
                   "  --          これより後はすべてファイル名です（「-」で始まる名前にも）/\n"
                   "              every argument after it is a file name, even one starting with \"-\"\n");

using yk::console::print;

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

// What the command line asks for: the help, the version, or two files to compare; or a
// misuse, with its reason.
struct Request {
    enum class Kind { Compare, Help, Version, Misuse } kind = Kind::Compare;
    QStringList files;
    QString misuse;
};

// Options stand anywhere before "--"; everything after it is a file name. A lone "-" is a
// file name too.
Request parse(const QStringList& args) {
    Request r;
    bool options = true;
    for (const QString& arg : args) {
        if (options && arg == QStringLiteral("--")) {
            options = false;
        } else if (options && (arg == QStringLiteral("--help") || arg == QStringLiteral("-h"))) {
            r.kind = Request::Kind::Help;
            return r;
        } else if (options && arg == QStringLiteral("--version")) {
            r.kind = Request::Kind::Version;
            return r;
        } else if (options && arg.size() > 1 && arg.startsWith(u'-')) {
            r.kind = Request::Kind::Misuse;
            r.misuse = QStringLiteral("「%1」というオプションはありません / unknown option").arg(arg);
            return r;
        } else {
            r.files << arg;
        }
    }
    if (r.files.size() != 2) {
        r.kind = Request::Kind::Misuse;
        r.misuse = QStringLiteral("ファイルを二つ指定してください（%1 個あります）/ two files are needed")
                       .arg(r.files.size());
    }
    return r;
}

} // namespace

int main(int argc, char** argv) {
    // The arguments as the system passed them (on Windows in UTF-16, whatever the code page;
    // elsewhere bytes, which the file layer keeps as they are).
    const QCoreApplication app(argc, argv);
    const QStringList args = yk::programArguments(argc, argv);
    const Request request = parse(args);
    switch (request.kind) {
    case Request::Kind::Help: print(stdout, Usage); return Equal;
    case Request::Kind::Version:
        print(stdout, QString::fromLatin1(Program) + u' ' + QString::fromLatin1(YK_VERSION) + u'\n');
        return Equal;
    case Request::Kind::Misuse:
        print(stderr,
              QString::fromLatin1(Program) + QStringLiteral(": ") + request.misuse + u'\n' + ShortUsage);
        return Trouble;
    case Request::Kind::Compare: break;
    }
    const QStringList& files = request.files;
    std::array<QByteArray, 2> saves;
    for (int i = 0; i < 2; ++i) {
        QString why;
        const auto bytes = readSave(files[i], why);
        if (!bytes)
            return trouble(why);
        saves[i] = *bytes;
    }
    const yk::SaveComparison c = yk::compareSaves(saves[0], saves[1], shown(files[0]), shown(files[1]));
    if (c.error)
        return trouble(c.error->message());
    for (const QString& line : yk::differenceLines(c.differences))
        print(stdout, line + u'\n');
    // A list of differences that did not reach standard output in full (a full disk, a
    // failed device) is no answer a script may go on from.
    if (!yk::console::outputComplete())
        return trouble(yk::console::OutputCutShort);
    return c.differences.empty() ? Equal : Differ;
}

// yomikado-save-diff A B: the differences between two save files, one line each in UTF-8,
// the value in A before the arrow and the value in B after it. Exits 0 when the saves are
// equal (printing nothing), 1 when they differ, 2 when a file cannot be read or is no
// save, as cmp does.
#include "SaveDiff.h"
#include "SaveFileMap.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>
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

// The whole file, or nothing with the reason in `why`. A file longer than any save is read
// only so far as to show that; the comparison then refuses it.
std::optional<QByteArray> readSave(const QString& path, QString& why) {
    const QFileInfo info(path);
    if (!info.exists()) {
        why = QStringLiteral("「%1」がありません。").arg(path);
        return std::nullopt;
    }
    if (!info.isFile()) {
        why = QStringLiteral("「%1」は通常のファイルではありません。").arg(path);
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        why = QStringLiteral("「%1」を読めません（%2）。").arg(path, file.errorString());
        return std::nullopt;
    }
    QByteArray bytes = file.read(yk::LargestSaveSize + 1);
    if (file.error() != QFileDevice::NoError) {
        why = QStringLiteral("「%1」を読めません（%2）。").arg(path, file.errorString());
        return std::nullopt;
    }
    return bytes;
}

bool isOption(const QString& arg) { return arg.size() > 1 && arg.startsWith(u'-'); }

} // namespace

int main(int argc, char** argv) {
    // The arguments as the system passed them (on Windows in UTF-16, whatever the code page).
    const QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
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
    const yk::SaveComparison c = yk::compareSaves(saves[0], saves[1], args[0], args[1]);
    if (c.error)
        return trouble(c.error->message());
    for (const QString& line : yk::differenceLines(c.differences))
        print(stdout, line + u'\n');
    return c.differences.empty() ? Equal : Differ;
}

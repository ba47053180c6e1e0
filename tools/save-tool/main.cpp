// yomikado-save-tool: a save's named fields read and changed from a shell, and the whole
// save as JSON, on the editors' own field tables and through the same commit and backups
// as the forms. Exits 0 when done (or when nothing had to change), 1 when a value or a
// change is refused (nothing written), 2 on an error (message on standard error).
#include "../Console.h"
#include "core/backup/BackupStore.h"
#include "core/files/FileErrorTexts.h"
#include "core/files/FileLayer.h"
#include "core/save/SaveAccess.h"
#include "core/save/SaveError.h"
#include "core/session/Session.h"
#include "editors/tool/SaveFields.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#ifndef YK_VERSION
#define YK_VERSION "0"
#endif

namespace {

constexpr int Done = 0;
constexpr int Refused = 1;
constexpr int Trouble = 2;

const char* const Program = "yomikado-save-tool";

const QString Usage = QStringLiteral(
    "使い方 / Usage:\n"
    "  yomikado-save-tool show SAVE [--json]\n"
    "  yomikado-save-tool keys\n"
    "  yomikado-save-tool get SAVE KEY...\n"
    "  yomikado-save-tool set [--no-backup] SAVE KEY=VALUE...\n"
    "  yomikado-save-tool export [--force] SAVE [OUT.json]\n"
    "  yomikado-save-tool import [--no-backup] SAVE IN.json\n"
    "\n"
    "ヨミカドのセーブファイルの名前の付いたフィールドを、キー（mag, moon, items[0].id,\n"
    "humans[0].level など。一覧は keys）で読み書きします。値は編集画面と同じ形\n"
    "（16 進数のフィールドは 16 進数）です。set は全部の値を確かめてから、編集画面と同じ\n"
    "バックアップを作って一度に書き込みます。export と import はセーブ全体を JSON にし、\n"
    "JSON から戻します（変えたフィールドだけが変わります）。\n"
    "Reads and changes a save's named fields by key (see `keys`), values shown as the\n"
    "editor shows them. `set` checks every value first, backs the save up as the editor\n"
    "does and writes once. `export` writes the whole save as JSON (to standard output\n"
    "without OUT.json, or for -); `import` puts an edited export back (- reads standard\n"
    "input), changing only what was edited.\n"
    "\n"
    "  --json       show: 一つの JSON オブジェクトで / as one JSON object\n"
    "  --no-backup  バックアップを作れないときも書き込みます / write even when no backup\n"
    "               can be made\n"
    "  --force      export: 既にあるファイル（セーブ以外）を置き換えます / replace an\n"
    "               existing file (never the save)\n"
    "  --           ここから後はオプションではありません / ends the options\n"
    "  -h, --help   この説明 / this help;  --version  版 / the version\n"
    "\n"
    "終了コード / exit status: 0 済み・変更なし / done or nothing to change;\n"
    "  1 値が入らない・受け付けない変更（何も書き込みません） / a value or change refused,\n"
    "  nothing written;  2 エラー（標準エラー出力に理由） / an error, reason on standard error\n");

using yk::console::print;

int fail(int code, const QString& message) {
    print(stderr, QString::fromLatin1(Program) + QStringLiteral(": ") + message + u'\n');
    return code;
}

int usage() {
    print(stderr, Usage);
    return Trouble;
}

struct Options {
    bool json = false;
    bool noBackup = false;
    bool force = false;
    QStringList args; // the command and its operands
};

// What a command runs on: the save, held to the stamp of the walk that read it, backed up
// into the editor's store under the command's name.
struct Target {
    yk::SaveTrace trace; // what the commit left to be told
    yk::BackupPlan plan;
    yk::SaveRef ref;

    Target(const QString& path, const QString& command, bool noBackup) {
        plan.root = yk::defaultBackupRoot();
        plan.action = QString::fromLatin1(Program) + u' ' + command;
        // Where the forms would ask whether to write without a backup, --no-backup says yes;
        // without it nothing is written.
        if (noBackup)
            plan.writeWithout = [](const QString&) { return true; };
        ref = yk::SaveRef{path, std::nullopt, &plan};
    }
};

// What standard output was given is part of a command's result: a listing or an export
// that did not reach it in full (a full disk, a failed device) is no success.
int withOutputChecked(int code) {
    if (yk::console::outputComplete())
        return code;
    return fail(Trouble, yk::console::OutputCutShort);
}

int runShow(const Options& o, const yk::ToolSave& save) {
    const auto fields = yk::saveFields(save.bytes, save.layout);
    if (o.json) {
        const QByteArray json = yk::exportText(save.bytes, save.layout, true);
        std::fwrite(json.constData(), 1, std::size_t(json.size()), stdout);
        return Done;
    }
    QString out;
    for (const yk::SaveField& f : fields)
        out += f.key + u'\t' + f.label + u'\t' + yk::fieldText(f, save.bytes) + u'\n';
    print(stdout, out);
    return Done;
}

int runGet(const QStringList& keys, const yk::ToolSave& save) {
    const auto fields = yk::saveFields(save.bytes, save.layout);
    QString out;
    for (const QString& key : keys) {
        const auto f = yk::findField(fields, save.bytes, save.layout, key);
        if (!f)
            return fail(Refused,
                        QStringLiteral("「%1」というキーはありません（keys で一覧を見られます）。").arg(key));
        out += yk::fieldText(*f, save.bytes) + u'\n';
    }
    print(stdout, out);
    return Done;
}

int runKeys() {
    QString out;
    for (const yk::KeyInfo& k : yk::keyList())
        out += k.pattern + u'\t' + k.width + u'\t' + k.range + u'\t' + k.label + u'\n';
    print(stdout, out);
    return Done;
}

int runSet(const QStringList& assignments, Target& target, const yk::ToolSave& save) {
    std::vector<std::pair<QString, QString>> pairs;
    for (const QString& a : assignments) {
        const qsizetype eq = a.indexOf(u'=');
        if (eq <= 0)
            return fail(Refused, QStringLiteral("「%1」は KEY=VALUE の形ではありません。").arg(a));
        pairs.emplace_back(a.left(eq), a.mid(eq + 1));
    }
    QByteArray bytes = save.bytes;
    if (const auto refusal = yk::setFields(bytes, pairs))
        return fail(Refused, refusal->message + QStringLiteral("何も書き込んでいません。"));
    yk::commitToolSave(target.ref, save.bytes, bytes, target.trace);
    return Done;
}

int runExport(const Options& o, const QString& savePath, const std::optional<QString>& outPath,
              const yk::ToolSave& save) {
    const QByteArray json = yk::exportText(save.bytes, save.layout);
    if (!outPath || *outPath == QStringLiteral("-")) {
        std::fwrite(json.constData(), 1, std::size_t(json.size()), stdout);
        return Done;
    }
    const QFileInfo out(*outPath);
    // The save itself, by any of its names (a link, another spelling): never overwritten.
    const auto outStamp = yk::stampOfPath(*outPath);
    const auto saveStamp = yk::stampOfPath(savePath);
    const bool isSave =
        out.exists() && (out.canonicalFilePath() == QFileInfo(savePath).canonicalFilePath() ||
                         (outStamp && saveStamp && outStamp->ino == saveStamp->ino &&
                          outStamp->size == saveStamp->size && outStamp->mtimeNs == saveStamp->mtimeNs));
    if (isSave)
        return fail(
            Trouble,
            QStringLiteral("書き出し先「%1」は読んでいるセーブファイルです。別の名前を指定してください。")
                .arg(*outPath));
    if (out.exists() && !o.force)
        return fail(Trouble,
                    QStringLiteral("「%1」は既にあります。置き換えるときは --force を付けてください。")
                        .arg(*outPath));
    QSaveFile file(*outPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(json) != json.size() || !file.commit())
        return fail(Trouble,
                    QStringLiteral("「%1」に書き出せません（%2）。").arg(*outPath, file.errorString()));
    return Done;
}

// Up to most + 1 bytes of a file, or of standard input for "-": a pipe gives its bytes
// piece by piece, until its end. Standard input is read as bytes on Windows too (no
// Ctrl+Z that ends it early, no line ends changed). The reason when it cannot be read.
std::optional<QByteArray> readInput(const QString& path, qint64 most, QString& reason) {
    if (path == QStringLiteral("-")) {
#ifdef _WIN32
        _setmode(_fileno(stdin), _O_BINARY);
#endif
        QByteArray text;
        char piece[65536];
        while (text.size() <= most) {
            const std::size_t n = std::fread(piece, 1, sizeof piece, stdin);
            text.append(piece, qsizetype(n));
            if (n < sizeof piece)
                break;
        }
        if (std::ferror(stdin)) {
            reason = yk::reasonText(errno);
            return std::nullopt;
        }
        return text;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        reason = file.errorString();
        return std::nullopt;
    }
    QByteArray text = file.read(most + 1);
    if (file.error() != QFileDevice::NoError) {
        reason = file.errorString();
        return std::nullopt;
    }
    return text;
}

int runImport(const QString& jsonPath, Target& target, const yk::ToolSave& save) {
    // An export is a few hundred kilobytes; anything far larger is no export.
    constexpr qint64 MostJson = 64 * 1024 * 1024;
    QString reason;
    const std::optional<QByteArray> input = readInput(jsonPath, MostJson, reason);
    if (!input)
        return fail(Trouble, QStringLiteral("「%1」を読めません（%2）。").arg(jsonPath, reason));
    const QByteArray& text = *input;
    if (text.size() > MostJson)
        return fail(Trouble,
                    QStringLiteral("「%1」は大きすぎるため、セーブの書き出しではありません。").arg(jsonPath));
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        return fail(Trouble, QStringLiteral(
                                 "「%1」は JSON として読めません（%2 文字目: %3）。何も書き込んでいません。")
                                 .arg(jsonPath)
                                 .arg(error.offset)
                                 .arg(error.errorString()));
    const yk::ImportResult r =
        yk::importSave(save.bytes, save.layout, doc.isObject() ? QJsonValue(doc.object()) : QJsonValue());
    if (r.refusal)
        return fail(Refused, r.refusal->message + QStringLiteral("何も書き込んでいません。"));
    yk::commitToolSave(target.ref, save.bytes, r.bytes, target.trace);
    return Done;
}

// The save's name reaches the system through the file layer byte for byte, whatever its
// bytes; a JSON file is read and written through Qt, which hands names over in UTF-8, so
// a JSON name of other bytes (a folder unpacked in code page 932, say) would be another
// name. It is named for what it is instead. (On Windows every name passes whole.)
bool notUtf8(const QString& path) {
#ifdef Q_OS_WIN
    Q_UNUSED(path);
    return false;
#else
    return QFile::encodeName(path) != yk::systemName(path);
#endif
}

int run(int argc, char** argv) {
    Options o;
    bool options = true;
    for (const QString& a : yk::programArguments(argc, argv)) {
        if (options && a == QStringLiteral("--")) {
            options = false;
        } else if (options && (a == QStringLiteral("--help") || a == QStringLiteral("-h"))) {
            print(stdout, Usage);
            return Done;
        } else if (options && a == QStringLiteral("--version")) {
            print(stdout, QString::fromLatin1(Program) + QStringLiteral(" " YK_VERSION "\n"));
            return Done;
        } else if (options && a == QStringLiteral("--json")) {
            o.json = true;
        } else if (options && a == QStringLiteral("--no-backup")) {
            o.noBackup = true;
        } else if (options && a == QStringLiteral("--force")) {
            o.force = true;
        } else if (options && a.size() > 1 && a.startsWith(u'-')) {
            return usage();
        } else {
            o.args << a;
        }
    }
    if (o.args.isEmpty())
        return usage();
    const QString command = o.args.takeFirst();
    const auto n = o.args.size();
    const bool known =
        (command == QStringLiteral("show") && n == 1) || (command == QStringLiteral("keys") && n == 0) ||
        (command == QStringLiteral("get") && n >= 2) || (command == QStringLiteral("set") && n >= 2) ||
        (command == QStringLiteral("export") && (n == 1 || n == 2)) ||
        (command == QStringLiteral("import") && n == 2);
    if (!known || (o.json && command != QStringLiteral("show")) ||
        (o.force && command != QStringLiteral("export")) ||
        (o.noBackup && command != QStringLiteral("set") && command != QStringLiteral("import")))
        return usage();
    if (command == QStringLiteral("keys"))
        return runKeys();
    const bool hasJson =
        (command == QStringLiteral("export") && n == 2) || command == QStringLiteral("import");
    if (hasJson && o.args[1] != QStringLiteral("-") && notUtf8(o.args[1]))
        return fail(
            Trouble,
            QStringLiteral("「%1」は UTF-8 の名前ではないため、JSON ファイルとして使えません（読めない文字を "
                           "� で示しています）。UTF-8 の名前を付けてください。")
                .arg(QString::fromUtf8(yk::systemName(o.args[1]))));
    try {
        Target target(o.args.first(), command, o.noBackup);
        const yk::ToolSave save = yk::readToolSave(target.ref);
        target.ref.stamp = save.stamp; // every write is held to the walk
        int code = Done;
        if (command == QStringLiteral("show"))
            code = runShow(o, save);
        else if (command == QStringLiteral("get"))
            code = runGet(o.args.mid(1), save);
        else if (command == QStringLiteral("set"))
            code = runSet(o.args.mid(1), target, save);
        else if (command == QStringLiteral("export"))
            code = runExport(o, o.args.first(), n == 2 ? std::optional(o.args[1]) : std::nullopt, save);
        else
            code = runImport(o.args[1], target, save);
        for (const QString& notice : target.trace.notices)
            print(stderr, QString::fromLatin1(Program) + QStringLiteral(": ") + notice + u'\n');
        return code;
    } catch (const yk::SaveError& e) {
        return fail(Trouble, e.message());
    } catch (...) {
        return fail(Trouble, yk::failureText(std::current_exception()));
    }
}

} // namespace

int main(int argc, char** argv) {
    // The arguments as the system passed them (on Windows in UTF-16, whatever the code page).
    const QCoreApplication app(argc, argv);
    return withOutputChecked(run(argc, argv));
}

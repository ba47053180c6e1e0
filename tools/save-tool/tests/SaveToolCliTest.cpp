// yomikado-save-tool as a shell runs it: what it prints on each stream, how it exits, what
// it leaves in the save and in the backup store (a data folder of the test's own).
#include "NamedRows.h"
#include "SaveBuilder.h"
#include "core/backup/BackupStore.h"
#include "core/files/FileLayer.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <unistd.h>
#endif

namespace yk {
namespace {

using fixture::readFile;
using fixture::RowName;
using fixture::SaveBuilder;
using fixture::writeFile;

// The save that a Folder starts with. It comes back by value, so a test can chain more onto its
// own copy, as ATruncatedSave does with truncateTo(5000). The builder counts the moon from 0 and
// the tool from 1: moon(5) here is the 6 that Show and Get expect. Level 14, mag 2000 and two
// magics are relied on by number in the tests below.
SaveBuilder named() {
    SaveBuilder b;
    b.human(0).names(QStringLiteral("アマノ")).level(14).magic(2);
    b.compDemon(0, 0x120, 1).names(QStringLiteral("コダマ"));
    b.mag(2000).moon(5);
    return b;
}

// One finished run. The output stays as bytes, so an export can be written to a file or parsed as
// it came; the error text is decoded, to be searched for Japanese messages.
struct Ran {
    int exitCode = -1;
    QByteArray out;
    QString err;
};

// A folder for the save and one for the program's data (its backups).
class Folder {
public:
    // Builds both paths from the temporary directory and writes the save at once, so a test can
    // run the tool straight away. The data folder is only named here, not created.
    Folder()
        : save(dir.path() + QStringLiteral("/今のセーブ.dds")), data(dir.path() + QStringLiteral("/data")) {
        // A fatal ASSERT returns from its function and cannot stand in a constructor, so a bad
        // directory is reported and the test goes on.
        EXPECT_TRUE(dir.isValid());
        named().writeTo(save);
    }
    // The program's environment: its data folder is the test's own.
    QProcessEnvironment environment() const {
        // The system's environment is the base, so the program still finds what it needs to start;
        // only the data folder is replaced, and only for the child, not for the test's own
        // process.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), data);
        return env;
    }
    // Runs the tool to its end and collects everything. It changes nothing in the Folder object,
    // so a case can also call it while it prepares its files, as exported() does. A failed start,
    // a crash or a run over 60 seconds fails the test here, and the caller still gets a Ran back.
    Ran run(const QStringList& arguments) const {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(QStringLiteral(YK_SAVE_TOOL_EXE), arguments);
        // What a case left as "stdin.json" goes through a pipe into the program's standard
        // input, more than a pipe holds at once.
        if (QFileInfo::exists(file(QStringLiteral("stdin.json")))) {
            // The file is looked for on each run in this folder, so a case must make its export
            // before it writes stdin.json, or the export would be fed it too.
            EXPECT_TRUE(p.waitForStarted());
            p.write(readFile(file(QStringLiteral("stdin.json"))));
        }
        // Marks the end of the input once the pending bytes are written. Without it a program that
        // reads standard input to its end would wait until the time limit.
        p.closeWriteChannel();
        EXPECT_TRUE(p.waitForFinished(60000)) << p.errorString().toStdString();
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        // Both streams are read after the program has ended, so they are complete. Windows line
        // ends become plain ones, and one table of expected texts serves each platform.
        return {p.exitCode(), p.readAllStandardOutput().replace("\r\n", "\n"),
                QString::fromUtf8(p.readAllStandardError())
                    .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))};
    }
    // The body runs before the members are destroyed, so store() can still use the save's path.
    // Elsewhere the store lies inside the temporary directory and goes with it.
    ~Folder() {
#ifdef Q_OS_WIN
        // There the store is the data folder's own (of the test's Wine prefix): the slot's
        // folder of this test goes with it.
        QDir(store().folder()).removeRecursively();
#endif
    }
    // Only forms the path; nothing is created or checked.
    QString file(const QString& name) const { return dir.path() + u'/' + name; }
    // The store the program keeps the save's backups in.
    BackupStore store() const {
#ifdef Q_OS_WIN
        return BackupStore(defaultBackupRoot(), save);
#else
        // Spelled out by hand because XDG_DATA_HOME is set for the child alone: the default root
        // asked for in this process would be the user's own. It must stay in step with where the
        // program puts its backups under its data folder.
        return BackupStore(data + QStringLiteral("/yomikado-save-editor/backups"), save);
#endif
    }
    int backups() const { return int(store().list().size()); }
    // A file where the slot's folder of the store would be: no backup can be made.
    void blockBackups() const {
        // The parent folders come first, as a file cannot be written into a folder that is not
        // there. After this the slot's path is a plain file, which the table test checks for
        // before it counts backups.
        QDir().mkpath(QFileInfo(store().folder()).path());
        writeFile(store().folder(), "a file where the slot's backups would be");
    }

    // Must stay the first member: the constructor builds save and data from dir.path(), and
    // members are initialised in the order they are declared, whatever the initialiser list says.
    QTemporaryDir dir;
    QString save;
    QString data;
};

// The export as it reaches standard output, with no file in between. A failure is reported here,
// but the output is still returned, so a case goes on with whatever it got.
QByteArray exported(const Folder& f) {
    const Ran r = f.run({QStringLiteral("export"), f.save});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return r.out;
}

// One row of the table: what to prepare, how to call the tool and what must hold afterwards. The
// rows are filled by position, so a new field in the middle shifts the values of all of them.
struct CliCase {
    const char* name;
    // Prepares what the case needs in the folder and gives the arguments.
    std::function<QStringList(const Folder&)> arguments;
    // In these rows 0 is success, 1 a key or value that is refused, and 2 a wrong command line, a
    // file that cannot be used or a backup that cannot be made.
    int exitCode;
    QString outHas;     // what standard output holds; nothing at all when empty
    QStringList errHas; // what standard error says; nothing at all when empty
    bool saveChanged;   // whether the save differs afterwards
    int backups;        // how many backups the store holds afterwards
};

// Turns a row's words into arguments. A word that is exactly SAVE becomes the path of the save,
// which is known only once the test has its folder; a word that merely contains it is left alone.
QStringList args(std::initializer_list<const char*> a, const Folder& f) {
    QStringList out;
    for (const char* s : a)
        out << (QByteArray(s) == "SAVE" ? f.save : QString::fromUtf8(s));
    return out;
}

// The table is built before any folder exists, which is why each row holds a function and not a
// finished list of arguments.
const CliCase Cases[] = {
    {"Help",
     [](const Folder&) { return QStringList{QStringLiteral("--help")}; },
     0,
     QStringLiteral("yomikado-save-tool show SAVE"),
     {},
     false,
     0},
    {"Version",
     [](const Folder&) { return QStringList{QStringLiteral("--version")}; },
     0,
     QStringLiteral("yomikado-save-tool 1."),
     {},
     false,
     0},
    {"NothingIsNoUse",
     [](const Folder&) { return QStringList{}; },
     2,
     {},
     {QStringLiteral("使い方")},
     false,
     0},
    {"AnUnknownCommand",
     [](const Folder& f) {
         return args({"edit", "SAVE"}, f);
     },
     2,
     {},
     {QStringLiteral("使い方")},
     false,
     0},
    {"AnUnknownOption",
     [](const Folder& f) {
         return args({"show", "-q", "SAVE"}, f);
     },
     2,
     {},
     {QStringLiteral("使い方")},
     false,
     0},
    {"Keys",
     [](const Folder&) { return QStringList{QStringLiteral("keys")}; },
     0,
     QStringLiteral("humans[0-12].level\tbyte\t0..255\t人間 n ＬＥＶＥＬ\n"),
     {},
     false,
     0},
    {"Show",
     [](const Folder& f) {
         return args({"show", "SAVE"}, f);
     },
     0,
     QStringLiteral("humans[0].name\t人間 1 氏\tアマノ\n"),
     {},
     false,
     0},
    {"ShowAsJson",
     [](const Folder& f) {
         return args({"show", "SAVE", "--json"}, f);
     },
     0,
     QStringLiteral("\"moon\": 6"),
     {},
     false,
     0},
    {"Get",
     [](const Folder& f) {
         return args({"get", "SAVE", "mag", "comp[0].name", "moon"}, f);
     },
     0,
     QStringLiteral("2000\nコダマ\n6\n"),
     {},
     false,
     0},
    {"GetAnUnknownKey",
     [](const Folder& f) {
         return args({"get", "SAVE", "mp"}, f);
     },
     1,
     {},
     {QStringLiteral("「mp」")},
     false,
     0},
    {"AMissingSave",
     [](const Folder& f) {
         return QStringList{QStringLiteral("show"), f.file(QStringLiteral("なし.dds"))};
     },
     2,
     {},
     {QStringLiteral("なし.dds")},
     false,
     0},
    {"ATruncatedSave",
     [](const Folder& f) {
         // Overwrites the good save from the constructor. The test takes its snapshot after this,
         // so the cut itself does not count as a change.
         named().truncateTo(5000).writeTo(f.save);
         return args({"show", "SAVE"}, f);
     },
     2,
     {},
     {QStringLiteral("今のセーブ.dds")},
     false,
     0},
    {"SetWritesOnceWithABackup",
     [](const Folder& f) {
         // Two assignments in one command make one write, hence one backup and not two.
         return args({"set", "SAVE", "mag=5", "humans[0].level=99"}, f);
     },
     0,
     {},
     {},
     true,
     1},
    {"SetAnEqualValueWritesNothing",
     [](const Folder& f) {
         // 2000 is what named() put there. A value that changes nothing must cause neither a write
         // nor a backup.
         return args({"set", "SAVE", "mag=2000"}, f);
     },
     0,
     {},
     {},
     false,
     0},
    {"SetABadValue",
     [](const Folder& f) {
         // The first assignment is good and the second is not. The save must stay as it was, so
         // mag=5 may not be written before moon=29 has been checked.
         return args({"set", "SAVE", "mag=5", "moon=29"}, f);
     },
     1,
     {},
     {QStringLiteral("「moon」"), QStringLiteral("「29」"), QStringLiteral("1..28"),
      QStringLiteral("何も書き込んでいません")},
     false,
     0},
    {"SetWithoutEquals",
     [](const Folder& f) {
         return args({"set", "SAVE", "mag"}, f);
     },
     1,
     {},
     {QStringLiteral("KEY=VALUE")},
     false,
     0},
    {"SetAMagicCount",
     [](const Folder& f) {
         return args({"set", "SAVE", "comp[0].magic.count=4"}, f);
     },
     0,
     {},
     {},
     true,
     1},
    {"SetWhenNoBackupCanBeMade",
     [](const Folder& f) {
         f.blockBackups();
         return args({"set", "SAVE", "mag=5"}, f);
     },
     2,
     {},
     {QStringLiteral("バックアップ"), QStringLiteral("何も書き込んで")},
     false,
     0},
    {"SetWithoutABackupWhenAsked",
     [](const Folder& f) {
         // The store is blocked just as in the row above, so success here shows that the option
         // really skips the backup. The count of 0 is not compared, as the slot's path is a file.
         f.blockBackups();
         return args({"set", "--no-backup", "SAVE", "mag=5"}, f);
     },
     0,
     {},
     {},
     true,
     0},
    {"OptionsEndAtTheDoubleDash",
     [](const Folder& f) {
         QFile::rename(f.save, f.file(QStringLiteral("-x.dds")));
         // The save is copied back to its usual path because the test reads it there before and
         // after the run.
         QFile::copy(f.file(QStringLiteral("-x.dds")), f.save);
         return QStringList{QStringLiteral("get"), QStringLiteral("--"), f.file(QStringLiteral("-x.dds")),
                            QStringLiteral("humans[0].level")};
     },
     0,
     QStringLiteral("14\n"),
     {},
     false,
     0},
    {"ExportRefusesTheSaveItReads",
     [](const Folder& f) {
         // The same path is given as source and target; even --force must not let the export
         // replace the save.
         return args({"export", "--force", "SAVE", "SAVE"}, f);
     },
     2,
     {},
     {QStringLiteral("読んでいるセーブファイル")},
     false,
     0},
    {"ExportRefusesAnExistingFile",
     [](const Folder& f) {
         writeFile(f.file(QStringLiteral("out.json")), "{}");
         return QStringList{QStringLiteral("export"), f.save, f.file(QStringLiteral("out.json"))};
     },
     2,
     {},
     {QStringLiteral("--force")},
     false,
     0},
    {"ImportAnUnchangedExportWritesNothing",
     [](const Folder& f) {
         // The export comes from a run of the tool on this very save, so every value in it equals
         // what is there and the import has nothing to write.
         writeFile(f.file(QStringLiteral("s.json")), exported(f));
         return QStringList{QStringLiteral("import"), f.save, f.file(QStringLiteral("s.json"))};
     },
     0,
     {},
     {},
     false,
     0},
    {"ImportAnEditedExport",
     [](const Folder& f) {
         QJsonObject o = QJsonDocument::fromJson(exported(f)).object();
         QJsonObject fields = o.value(QStringLiteral("fields")).toObject();
         fields.insert(QStringLiteral("gems[4]"), 9);
         // Qt's JSON objects are values: fields is a copy, and the edit reaches the document only
         // when it is put back.
         o.insert(QStringLiteral("fields"), fields);
         writeFile(f.file(QStringLiteral("s.json")), QJsonDocument(o).toJson());
         return QStringList{QStringLiteral("import"), f.save, f.file(QStringLiteral("s.json"))};
     },
     0,
     {},
     {},
     true,
     1},
    {"ImportFromStandardInputOfAPipe",
     [](const Folder& f) {
         QJsonObject o = QJsonDocument::fromJson(exported(f)).object();
         QJsonObject fields = o.value(QStringLiteral("fields")).toObject();
         fields.insert(QStringLiteral("moon"), 28);
         o.insert(QStringLiteral("fields"), fields);
         // The name is the one run() looks for. It is written after exported() has returned, so
         // only the import gets it on standard input.
         writeFile(f.file(QStringLiteral("stdin.json")), QJsonDocument(o).toJson());
         return QStringList{QStringLiteral("import"), f.save, QStringLiteral("-")};
     },
     0,
     {},
     {},
     true,
     1},
    {"ImportDamagedJson",
     [](const Folder& f) {
         // The first 300 bytes lack the closing brace of the outermost object, so the text cannot
         // be parsed.
         writeFile(f.file(QStringLiteral("s.json")), exported(f).left(300));
         return QStringList{QStringLiteral("import"), f.save, f.file(QStringLiteral("s.json"))};
     },
     2,
     {},
     {QStringLiteral("JSON"), QStringLiteral("何も書き込んでいません")},
     false,
     0},
    {"ImportAnotherFormat",
     [](const Folder& f) {
         // Well-formed JSON this time, so the refusal has to come from the format value and not
         // from the parser.
         writeFile(f.file(QStringLiteral("s.json")), R"({"format": "something-else", "version": 1})");
         return QStringList{QStringLiteral("import"), f.save, f.file(QStringLiteral("s.json"))};
     },
     2,
     {},
     {QStringLiteral("format")},
     false,
     0},
    {"ImportAValueThatDoesNotFit",
     [](const Folder& f) {
         QJsonObject o = QJsonDocument::fromJson(exported(f)).object();
         QJsonObject fields = o.value(QStringLiteral("fields")).toObject();
         // 300 is a sound JSON number but too large for this field. The exit code is therefore 1,
         // as for a bad value given to set, and not the 2 of a file that is no export.
         fields.insert(QStringLiteral("gems[4]"), 300);
         o.insert(QStringLiteral("fields"), fields);
         writeFile(f.file(QStringLiteral("s.json")), QJsonDocument(o).toJson());
         return QStringList{QStringLiteral("import"), f.save, f.file(QStringLiteral("s.json"))};
     },
     1,
     {},
     {QStringLiteral("「gems[4]」"), QStringLiteral("「300」")},
     false,
     0},
};

class SaveToolCli : public testing::TestWithParam<CliCase> {};

// The order matters: the case prepares its files first, then the snapshot is taken, then the tool
// runs. Whatever the preparation did to the save is thus part of the starting state, and
// saveChanged speaks of the tool alone.
TEST_P(SaveToolCli, PrintsExitsAndWritesAsTold) {
    const CliCase& c = GetParam();
    Folder f;
    const QStringList arguments = c.arguments(f);
    const QByteArray before = readFile(f.save);
    const Ran r = f.run(arguments);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
    // An empty expectation is a strict one: the stream must be silent. A new message on a
    // successful set, for instance, fails here.
    if (c.outHas.isEmpty()) {
        EXPECT_TRUE(r.out.isEmpty()) << r.out.left(300).toStdString();
    } else {
        EXPECT_TRUE(QString::fromUtf8(r.out).contains(c.outHas)) << r.out.left(600).toStdString();
    }
    if (c.errHas.isEmpty()) {
        EXPECT_EQ(r.err, QString());
    }
    for (const QString& part : c.errHas)
        EXPECT_TRUE(r.err.contains(part)) << r.err.toStdString();
    EXPECT_EQ(readFile(f.save) != before, c.saveChanged);
    // When blockBackups() has put a file at the slot's path there is no folder to list, so the
    // count is left out.
    if (!QFileInfo(f.store().folder()).isFile()) {
        EXPECT_EQ(f.backups(), c.backups);
    }
}

INSTANTIATE_TEST_SUITE_P(Runs, SaveToolCli, testing::ValuesIn(Cases), RowName{});

// One save goes through export, import, two sets, a get and a second import. Each step works on
// what the last one left, so the order cannot be changed.
TEST(SaveToolCliRoundTrip, ExportToAFileThenImportChangesNothingAndSetIsWhatGetReads) {
    Folder f;
    const QString json = f.file(QStringLiteral("セーブ.json"));
    EXPECT_EQ(f.run({QStringLiteral("export"), f.save, json}).exitCode, 0);
    const QByteArray before = readFile(f.save);
    EXPECT_EQ(f.run({QStringLiteral("import"), f.save, json}).exitCode, 0);
    EXPECT_EQ(readFile(f.save), before);
    // Each write is backed up, under the tool's command.
    EXPECT_EQ(f.run({QStringLiteral("set"), f.save, QStringLiteral("humans[0].name=ミナミ")}).exitCode, 0);
    EXPECT_EQ(f.run({QStringLiteral("set"), f.save, QStringLiteral("moon=28")}).exitCode, 0);
    const auto backups = f.store().list();
    // Fatal, because back() on an empty list would be undefined. The two sets made these; the
    // import before them changed nothing and left no backup.
    ASSERT_EQ(backups.size(), 2u);
    // The list runs from newest to oldest: the last entry holds the bytes from before the first
    // set.
    EXPECT_EQ(backups.back().action, QStringLiteral("yomikado-save-tool set"));
    EXPECT_EQ(f.store().read(backups.back()), before);
    const Ran got =
        f.run({QStringLiteral("get"), f.save, QStringLiteral("humans[0].name"), QStringLiteral("moon")});
    EXPECT_EQ(QString::fromUtf8(got.out), QStringLiteral("ミナミ\n28\n"));
    // The old export no longer matches the name: importing it puts the old name back.
    EXPECT_EQ(f.run({QStringLiteral("import"), f.save, json}).exitCode, 0);
    // The export also holds the old moon, so both edits are undone and the save is the same again
    // byte for byte.
    EXPECT_EQ(readFile(f.save), before);
}

} // namespace
} // namespace yk

namespace yk {
namespace {

// The schema in the repository against the tool's own exports: every key matches one of
// its patterns, with that pattern's type, range and form, and format and version agree.
QJsonObject resolved(const QJsonObject& schema, QJsonObject s) {
    const QString ref = s.value(QStringLiteral("$ref")).toString();
    if (ref.startsWith(QStringLiteral("#/$defs/")))
        s = schema.value(QStringLiteral("$defs")).toObject().value(ref.mid(8)).toObject();
    return s;
}

// Checks a value against the few schema words used here: type, minimum, maximum, pattern and
// properties. It calls itself for the members of an object and lengthens the path in where, so a
// failure names the exact spot. A fatal check leaves only the current call, and the other members
// are still looked at.
void expectFits(const QJsonObject& schema, const QJsonObject& s, const QJsonValue& v, const QString& where) {
    const QString type = s.value(QStringLiteral("type")).toString();
    if (type == QStringLiteral("integer")) {
        // Qt has one type for all JSON numbers, so an integer also answers to isDouble().
        ASSERT_TRUE(v.isDouble()) << where.toStdString();
        if (s.contains(QStringLiteral("minimum"))) {
            EXPECT_GE(v.toInteger(), s.value(QStringLiteral("minimum")).toInteger()) << where.toStdString();
        }
        if (s.contains(QStringLiteral("maximum"))) {
            EXPECT_LE(v.toInteger(), s.value(QStringLiteral("maximum")).toInteger()) << where.toStdString();
        }
    } else if (type == QStringLiteral("string")) {
        ASSERT_TRUE(v.isString()) << where.toStdString();
        if (s.contains(QStringLiteral("pattern"))) {
            // The pattern may match anywhere in the text, as JSON Schema has it; a pattern meant
            // for the whole text needs its own ^ and $.
            EXPECT_TRUE(QRegularExpression(s.value(QStringLiteral("pattern")).toString())
                            .match(v.toString())
                            .hasMatch())
                << where.toStdString() << " " << v.toString().toStdString();
        }
    } else {
        // Any type not handled above ends up here and fails, so a schema that starts to use
        // another one needs a branch of its own.
        ASSERT_EQ(type, QStringLiteral("object")) << where.toStdString();
        ASSERT_TRUE(v.isObject()) << where.toStdString();
        const QJsonObject props = s.value(QStringLiteral("properties")).toObject();
        // Both key lists come sorted, so equal lists mean that no member is missing and none is
        // undescribed.
        EXPECT_EQ(v.toObject().keys(), props.keys()) << where.toStdString();
        for (const QString& k : props.keys())
            expectFits(schema, resolved(schema, props.value(k).toObject()), v.toObject().value(k),
                       where + u'.' + k);
    }
}

TEST(SaveToolSchema, DescribesEveryExport) {
    QFile file(QStringLiteral(YK_SAVE_SCHEMA));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject schema = QJsonDocument::fromJson(file.readAll()).object();
    // Also stops the test when the schema cannot be parsed: the object would be empty and so would
    // this value.
    ASSERT_EQ(schema.value(QStringLiteral("$schema")).toString(),
              QStringLiteral("https://json-schema.org/draft/2020-12/schema"));
    const QJsonObject props = schema.value(QStringLiteral("properties")).toObject();
    const QJsonObject patterns = props.value(QStringLiteral("fields"))
                                     .toObject()
                                     .value(QStringLiteral("patternProperties"))
                                     .toObject();

    // Adds values near the limits to the usual save, such as an ID of -5, one of 0x7FFF, a 255 and
    // person 12, the last index in humans[0-12]. Ranges in the schema that are too narrow then
    // show.
    SaveBuilder b = named();
    b.compHuman(1, 4).compRawId(2, -5).compDemon(31, 0x7FFF, 255);
    b.human(12).magic(255);
    Folder f;
    b.writeTo(f.save);
    const QJsonObject e = QJsonDocument::fromJson(exported(f)).object();
    QStringList required = schema.value(QStringLiteral("required")).toVariant().toStringList();
    // The export's keys come sorted, the schema's list in the order it was written. Equality then
    // means that the export has every required key and no other.
    required.sort();
    EXPECT_EQ(e.keys(), required);
    EXPECT_EQ(e.value(QStringLiteral("format")),
              props.value(QStringLiteral("format")).toObject().value(QStringLiteral("const")));
    EXPECT_EQ(e.value(QStringLiteral("version")),
              props.value(QStringLiteral("version")).toObject().value(QStringLiteral("const")));
    const QJsonObject fields = e.value(QStringLiteral("fields")).toObject();
    for (const QString& key : fields.keys()) {
        int matched = 0;
        for (const QString& pattern : patterns.keys()) {
            if (!QRegularExpression(pattern).match(key).hasMatch())
                continue;
            ++matched;
            expectFits(schema, resolved(schema, patterns.value(pattern).toObject()), fields.value(key), key);
        }
        // None would be a key the schema does not describe; two would be patterns that overlap, so
        // that one key falls under two rules.
        EXPECT_EQ(matched, 1) << key.toStdString();
    }
    // Taken as it stands, without resolved(), so the schema has to describe these items in place;
    // references inside their members are followed.
    const QJsonObject run =
        props.value(QStringLiteral("other")).toObject().value(QStringLiteral("items")).toObject();
    for (const QJsonValue& r : e.value(QStringLiteral("other")).toArray())
        expectFits(schema, run, r, QStringLiteral("other"));
}

} // namespace
} // namespace yk

namespace yk {
namespace {

#ifndef Q_OS_WIN
TEST(SaveToolCliLinks, ARebuildThroughALinkKeepsTheLinkAndTheMode) {
    Folder f;
    const QString link = f.file(QStringLiteral("link.dds"));
    ASSERT_TRUE(QFile::link(f.save, link));
    // Owner may read and write, the group may read, others nothing. A new file with some default
    // mode in its place would most likely differ from this.
    ASSERT_TRUE(QFile::setPermissions(f.save, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const QByteArray before = readFile(f.save);
    // A new magic count: the whole save is rebuilt.
    const Ran r = f.run({QStringLiteral("set"), link, QStringLiteral("humans[0].magic.count=5")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    // named() gives person 0 two magics. Five are three more, and the 6 extra bytes come to 2 for
    // each.
    EXPECT_EQ(readFile(f.save).size(), before.size() + 6);
    // Qt reports the rights of the current user as well as the owner's, so the two User flags are
    // expected though they were never set.
    EXPECT_EQ(QFile::permissions(f.save),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup);
    EXPECT_EQ(f.run({QStringLiteral("get"), link, QStringLiteral("humans[0].magic.count")}).out,
              QByteArray("5\n"));
}

// A name that is no UTF-8 (a folder unpacked in code page 932) is said to be so, not
// reported missing while it is there; nothing is written.
// A save whose name is not UTF-8 (a folder unpacked in code page 932, say) is read and
// written as any other; a JSON file of such a name, which goes through Qt, is named for
// what it is and nothing is written.
TEST(SaveToolCliNames, ASaveNameThatIsNotUtf8WorksAndAJsonOneIsNamedAsSuch) {
    Folder f;
    // Byte 0x83 cannot begin a UTF-8 character, so this name is kept as bytes throughout; a
    // QString would not be sure to give the same bytes back.
    const QByteArray raw = QFile::encodeName(f.dir.path()) + "/save\x83\x5a.dds";
    const QByteArray bytes = readFile(f.save);
    // Opened through the system and not through Qt, so that the name reaches the disk unchanged.
    // O_EXCL makes the call fail if such a file is already there.
    const int fd = ::open(raw.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, bytes.constData(), std::size_t(bytes.size())), bytes.size());
    ::close(fd);
    // A shell hands the names over as their bytes.
    writeFile(f.file(QStringLiteral("name")), raw);
    writeFile(f.file(QStringLiteral("json")), raw + ".json");
    // The shell takes the first word after the script as $0, here the tool, then $1 and $2, two
    // files with plain names that hold the raw ones. The script reads them with cat, so QProcess
    // never has to carry the odd bytes. With exec the tool takes the shell's place and its exit
    // code is the one returned.
    const auto run = [&](const QString& script) {
        QProcess p;
        p.setProcessEnvironment(f.environment());
        p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script, QStringLiteral(YK_SAVE_TOOL_EXE),
                                            f.file(QStringLiteral("name")), f.file(QStringLiteral("json"))});
        EXPECT_TRUE(p.waitForFinished(60000));
        return std::pair{p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
    };
    const auto readRaw = [&] {
        QFile file;
        const int rfd = ::open(raw.constData(), O_RDONLY);
        EXPECT_GE(rfd, 0);
        // QFile gets an open descriptor, as it cannot be relied on to find the name itself, and
        // closes it when it is destroyed.
        EXPECT_TRUE(file.open(rfd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle));
        return file.readAll();
    };

    const auto [set, setErr] = run(QStringLiteral("exec \"$0\" set \"$(cat \"$1\")\" mag=7"));
    EXPECT_EQ(set, 0) << setErr.toStdString();
    EXPECT_NE(readRaw(), bytes);
    // f.store() belongs to f.save, another path. This store is made for the raw name, in the same
    // root, to find the backup of the file that was really set.
    const BackupStore store(f.data + QStringLiteral("/yomikado-save-editor/backups"), nameFromSystem(raw));
    EXPECT_EQ(store.list().size(), 1u);

    // Taken after the set, so the failed export can be shown to leave the save and its one backup
    // alone.
    const QByteArray written = readRaw();
    const auto [exp, expErr] = run(QStringLiteral("exec \"$0\" export \"$(cat \"$1\")\" \"$(cat \"$2\")\""));
    EXPECT_EQ(exp, 2);
    EXPECT_TRUE(expErr.contains(QStringLiteral("UTF-8"))) << expErr.toStdString();
    // Looks for the file under the name Qt would make of the bytes, which is where a write through
    // Qt could have ended up.
    EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(raw + ".json")));
    EXPECT_EQ(readRaw(), written);
    EXPECT_EQ(store.list().size(), 1u);
    ::unlink(raw.constData());
}
#endif

// A listing or an export that does not reach standard output in full is an error, not a
// success a script would go on from.
TEST(SaveToolCliOutput, OutputThatCannotBeWrittenIsAnError) {
    // On Linux this device accepts being opened and fails every write as if the disk were full.
    // Systems without it skip the test.
    if (!QFileInfo::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no device that is always full";
    Folder f;
    // Three commands with output of their own: two that read the save and one, keys, that needs
    // none.
    for (const QStringList& arguments :
         {QStringList{QStringLiteral("export"), f.save}, QStringList{QStringLiteral("show"), f.save},
          QStringList{QStringLiteral("keys")}}) {
        QProcess p;
        p.setProcessEnvironment(f.environment());
        // Only standard output is sent to the device. Standard error still comes through the pipe,
        // so the message can be read below.
        p.setStandardOutputFile(QStringLiteral("/dev/full"));
        p.start(QStringLiteral(YK_SAVE_TOOL_EXE), arguments);
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 2) << arguments.first().toStdString();
        EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("標準出力")))
            << arguments.first().toStdString();
    }
}

} // namespace
} // namespace yk

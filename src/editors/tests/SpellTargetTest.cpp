// What an export finds under the chosen name, one row per kind: a link is written
// through and stays, a dangling link is asked about, an odd file, a read-only or
// hard-linked one and a name that leaves the folder are refused before any question and
// change nothing, and a killed export's temporary file is removed by the next one while
// anything else under that name is kept.
#include "FailingFileOps.h"
#include "FaultNames.h"
#include "NamedRows.h"
#include "OddFiles.h"
#include "SlotSave.h"
#include "core/routines/SpellFile.h"
#include "editors/DdsEditor.h"
#include "editors/DdsFileEditor.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace yk {
namespace {

using namespace fixture;
using Status = ApplyResult::Status;

// The save's folder holds the folder the dialog exports into and another one that links
// may point to; a name that left the chosen folder would land beside them.
struct Scene {
    Scene() : save(saveWithDemon(), Walk::Yes) {
        EXPECT_TRUE(QDir(save.folder).mkdir(QStringLiteral("chosen")));
        EXPECT_TRUE(QDir(save.folder).mkdir(QStringLiteral("other")));
        transfer = *prepareExport(imageOf(save.ref()), save.layout, 0).transfer;
        record = save.original.mid(save.at.compSlotBase[0] + 2, 543 + 2 * 3);
    }
    static SaveBuilder saveWithDemon() {
        SaveBuilder b;
        b.compDemon(0, 0x130, 3).names(QStringLiteral("ケルベロス"));
        return b;
    }
    QString chosen() const { return save.folder + QStringLiteral("chosen"); }
    // A path inside the save's folder, "chosen/spell.bin" or "other/kept.bin".
    QString at(const QString& relative) const { return save.folder + relative; }
    ApplyResult exportTo(const QString& name, const QString& agreed = QString()) const {
        return exportSpell(save.ref(), transfer, chosen(), name, agreed);
    }

    SlotSave save;
    SpellTransfer transfer;
    QByteArray record; // what the export writes
};

// Every name under the save's folder, with what it is: a link and where it points, a
// folder, a file with its bytes and permissions, or something else.
std::map<QString, QString> treeOf(const QString& root) {
    std::map<QString, QString> tree;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo f(it.next());
        const QString name = QDir(root).relativeFilePath(f.filePath());
        if (f.isSymbolicLink())
            tree[name] = QStringLiteral("link to ") + f.symLinkTarget();
        else if (f.isDir())
            tree[name] = QStringLiteral("folder");
        else if (f.isFile())
            tree[name] = QStringLiteral("file %1 mode %2")
                             .arg(QString::fromLatin1(readFile(f.filePath()).toHex()))
                             .arg(int(f.permissions()), 0, 16);
        else
            tree[name] = QStringLiteral("other");
    }
    return tree;
}

#ifndef _WIN32
QByteArray native(const QString& path) { return QFile::encodeName(path); }

#endif

const QString Name = QStringLiteral("spell.bin");
const QString Target = QStringLiteral("chosen/spell.bin");
const QString Temp = QStringLiteral("chosen/spell.bin.書き出し中");
const QString OldBytes = QStringLiteral("old bytes");

// What an export does with the row's target.
enum class Then {
    Refused, // at once, before any question, and nothing changes
    Asked,   // the row's question first; after yes the record lands at writtenAt
    Written, // at once, without a question
};

struct TargetCase {
    const char* name;
    bool posixOnly;
    // Makes what the row is about; a text when it cannot be made here (the row is skipped).
    std::function<QString(const Scene&)> make;
    Then then;
    // The refusal or question; the exact text, or a part of it when partly is set.
    std::function<QString(const Scene&)> message;
    bool partly = false;
    QString writtenAt = Target;  // where the record lands, inside the save's folder
    QString removed = QString(); // a leftover the export removes
    QString typed = Name;
};

[[maybe_unused]] QString refusedOdd(const Scene&) {
    return QStringLiteral("「spell.bin」は普通のファイルではないため、書き出せません。");
}
QString nativeAt(const Scene& s, const QString& relative) { return QDir::toNativeSeparators(s.at(relative)); }
QString replaceRefused(const QString& why) {
    return QStringLiteral(
               "ファイル「spell.bin」を置き換えられません（%1）。\n同じ名前の元のファイルはそのままです。")
        .arg(why);
}
QString foreignTemp(const Scene&) {
    return QStringLiteral(
        "書き出しの途中に使う名前「spell.bin.書き出し中」のファイルが既にあり、このプログラムが残した"
        "ものではありません");
}

QString made(bool ok, const char* what) { return ok ? QString() : QString::fromLatin1(what); }
QString file(const Scene& s, const QString& relative, const QByteArray& bytes) {
    writeFile(s.at(relative), bytes);
    return QString();
}
QString link(const Scene& s, const QString& target, const QString& relative) {
    return made(QFile::link(target, s.at(relative)), "a symbolic link");
}
QString nameless(const Scene&) { return QString(); }

QString nameRefusal(const Scene&) { return NameWithFolderMessage; }

// A leftover that lies beside the file the record lands in, exactly as a killed export leaves it.
QByteArray recordOf(int magic) { return Record(0x150, magic).build(0x31); }

#ifndef _WIN32
QString fifo(const Scene& s, const QString& relative) { return made(makePipe(s.at(relative)), "a pipe"); }
QString hardLinked(const Scene& s) {
    file(s, Target, OldBytes.toLatin1());
    return made(
        ::link(native(s.at(Target)).constData(), native(s.at(QStringLiteral("other/twin"))).constData()) == 0,
        "a hard link");
}
#endif

const TargetCase TargetCases[] = {
    // Written through a link: the file it names is replaced or made, the link stays.
    {"LinkToAFileElsewhere", true,
     [](const Scene& s) {
         file(s, QStringLiteral("other/kept.bin"), OldBytes.toLatin1());
         return link(s, s.at(QStringLiteral("other/kept.bin")), Target);
     },
     Then::Asked,
     [](const Scene& s) {
         return LinkOverwriteQuestion.arg(Name, nativeAt(s, QStringLiteral("other/kept.bin")));
     },
     false, QStringLiteral("other/kept.bin")},
    {"ChainOfLinks", true,
     [](const Scene& s) {
         file(s, QStringLiteral("other/kept.bin"), OldBytes.toLatin1());
         const QString first =
             link(s, s.at(QStringLiteral("other/kept.bin")), QStringLiteral("other/middle"));
         return first.isEmpty() ? link(s, QStringLiteral("../other/middle"), Target) : first;
     },
     Then::Asked,
     [](const Scene& s) {
         return LinkOverwriteQuestion.arg(Name, nativeAt(s, QStringLiteral("other/kept.bin")));
     },
     false, QStringLiteral("other/kept.bin")},
    {"DanglingLink", true,
     [](const Scene& s) { return link(s, s.at(QStringLiteral("other/new.bin")), Target); }, Then::Asked,
     [](const Scene& s) {
         return LinkCreateQuestion.arg(Name, nativeAt(s, QStringLiteral("other/new.bin")));
     },
     false, QStringLiteral("other/new.bin")},
    {"LinkLoop", true,
     [](const Scene& s) {
         const QString first = link(s, s.at(QStringLiteral("other/b")), QStringLiteral("other/a"));
         const QString second = link(s, s.at(QStringLiteral("other/a")), QStringLiteral("other/b"));
         return first + second + link(s, s.at(QStringLiteral("other/a")), Target);
     },
     Then::Refused, [](const Scene&) { return QStringLiteral("リンクをたどれません"); }, true},
#ifndef _WIN32
    // What is no plain file is refused in the import's words, before the question.
    {"Pipe", true, [](const Scene& s) { return fifo(s, Target); }, Then::Refused, refusedOdd},
    {"Socket", true, [](const Scene& s) { return made(makeSocket(s.at(Target)), "a socket"); }, Then::Refused,
     refusedOdd},
    {"Device", true,
     [](const Scene& s) { return made(makeDevice(s.at(Target)), "a device node (needs root)"); },
     Then::Refused, refusedOdd},
    {"LinkToAPipe", true,
     [](const Scene& s) {
         const QString pipe = fifo(s, QStringLiteral("other/pipe"));
         return pipe.isEmpty() ? link(s, s.at(QStringLiteral("other/pipe")), Target) : pipe;
     },
     Then::Refused,
     [](const Scene& s) {
         return QStringLiteral("「%1」は普通のファイルではないため、書き出せません。")
             .arg(nativeAt(s, QStringLiteral("other/pipe")));
     }},
    {"HardLink", true, hardLinked, Then::Refused,
     [](const Scene&) {
         return replaceRefused(QStringLiteral("ほかの名前（ハードリンク）でも参照されています"));
     }},
#endif
    {"Folder", false, [](const Scene& s) { return made(QDir().mkdir(s.at(Target)), "a folder"); },
     Then::Refused,
     [](const Scene&) { return QStringLiteral("ファイル「spell.bin」に書き出せません（フォルダです）。"); }},
    {"ReadOnlyFile", false,
     [](const Scene& s) {
         file(s, Target, OldBytes.toLatin1());
         return made(QFile::setPermissions(s.at(Target), QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                                             QFileDevice::ReadOther),
                     "a read-only file");
     },
     Then::Refused,
     [](const Scene&) { return replaceRefused(QStringLiteral("読み取り専用のファイルです")); }},

    // A killed export's temporary file goes; anything else under its name stays.
    {"EmptyLeftover", false, [](const Scene& s) { return file(s, Temp, QByteArray()); }, Then::Written,
     nullptr, false, Target, Temp},
    {"WholeRecordLeftoverBesideAnOldFile", false,
     [](const Scene& s) {
         file(s, Target, OldBytes.toLatin1());
         return file(s, Temp, recordOf(5));
     },
     Then::Asked, [](const Scene&) { return OverwriteQuestion.arg(Name); }, false, Target, Temp},
    {"LeftoverOfAnotherLength", false, [](const Scene& s) { return file(s, Temp, recordOf(5) + "x"); },
     Then::Refused, foreignTemp, true},
    {"LeftoverLongerThanAnyRecord", false,
     [](const Scene& s) { return file(s, Temp, QByteArray(1054, '\0')); }, Then::Refused, foreignTemp, true},
    {"FolderUnderTheTemporaryName", false,
     [](const Scene& s) { return made(QDir().mkdir(s.at(Temp)), "a folder"); }, Then::Refused, foreignTemp,
     true},
    {"LinkUnderTheTemporaryName", true,
     [](const Scene& s) {
         file(s, QStringLiteral("other/kept.bin"), QByteArray());
         return link(s, s.at(QStringLiteral("other/kept.bin")), Temp);
     },
     Then::Refused, foreignTemp, true},
#ifndef _WIN32
    {"HardLinkedLeftover", true,
     [](const Scene& s) {
         file(s, Temp, QByteArray());
         return made(::link(native(s.at(Temp)).constData(),
                            native(s.at(QStringLiteral("other/twin"))).constData()) == 0,
                     "a hard link");
     },
     Then::Refused, foreignTemp, true},
    {"AnotherUsersLeftover", true,
     [](const Scene& s) {
         if (::geteuid() != 0)
             return QStringLiteral("giving a file to another user needs root");
         file(s, Temp, QByteArray());
         return made(::chown(native(s.at(Temp)).constData(), 4321, 4321) == 0, "another user's file");
     },
     Then::Refused, foreignTemp, true},
#endif

    // The folder comes from the lists: a typed name never leads out of it.
    {"NameWithSlash",
     false,
     nameless,
     Then::Refused,
     nameRefusal,
     false,
     Target,
     {},
     QStringLiteral("../spell.bin")},
    {"NameWithBackslash",
     false,
     nameless,
     Then::Refused,
     nameRefusal,
     false,
     Target,
     {},
     QStringLiteral("..\\spell.bin")},
    {"NameIntoASubfolder",
     false,
     nameless,
     Then::Refused,
     nameRefusal,
     false,
     Target,
     {},
     QStringLiteral("sub/spell.bin")},
    {"TwoDots", false, nameless, Then::Refused, nameRefusal, false, Target, {}, QStringLiteral("..")},
    {"OneDot", false, nameless, Then::Refused, nameRefusal, false, Target, {}, QStringLiteral(".")},
    {"DriveMark",
     false,
     nameless,
     Then::Refused,
     nameRefusal,
     false,
     Target,
     {},
     QStringLiteral("C:spell.bin")},
    {"ControlCharacter",
     false,
     nameless,
     Then::Refused,
     nameRefusal,
     false,
     Target,
     {},
     QStringLiteral("spell.bin") + QChar(0) + QStringLiteral("x")},
};

void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.name; }

class ExportTarget : public testing::TestWithParam<TargetCase> {};

TEST_P(ExportTarget, IsWrittenAskedOrRefusedAndNothingElseChanges) {
    const TargetCase& c = GetParam();
#ifdef _WIN32
    if (c.posixOnly)
        GTEST_SKIP() << "POSIX only: links, pipes, sockets, devices and link counts";
#endif
    Scene s;
    if (const QString cannot = c.make(s); !cannot.isEmpty())
        GTEST_SKIP() << "cannot make " << cannot.toStdString() << " here";
    const std::map<QString, QString> before = treeOf(s.save.folder);
    const QByteArray oldAtTarget =
        QFileInfo(s.at(c.writtenAt)).isFile() ? readFile(s.at(c.writtenAt)) : QByteArray();

    const ApplyResult first = s.exportTo(c.typed);
    const auto expectMessage = [&](const ApplyResult& out) {
        const QString wanted = c.message(s);
        if (c.partly)
            EXPECT_TRUE(out.message.contains(wanted)) << out.message.toStdString();
        else
            EXPECT_EQ(out.message, wanted);
    };
    switch (c.then) {
    case Then::Refused:
        EXPECT_EQ(first.status, Status::Refused);
        expectMessage(first);
        EXPECT_EQ(treeOf(s.save.folder), before);
        // Nothing the user could agree to lets it through.
        EXPECT_EQ(s.exportTo(c.typed, first.message).status, Status::Refused);
        EXPECT_EQ(treeOf(s.save.folder), before);
        break;
    case Then::Asked: {
        EXPECT_EQ(first.status, Status::Ask);
        expectMessage(first);
        EXPECT_EQ(treeOf(s.save.folder), before); // nothing before the answer
        const ApplyResult agreed = s.exportTo(c.typed, first.message);
        EXPECT_EQ(agreed.status, Status::Done) << agreed.message.toStdString();
        break;
    }
    case Then::Written: EXPECT_EQ(first.status, Status::Done) << first.message.toStdString(); break;
    }
    if (c.then == Then::Refused) {
        EXPECT_EQ(s.save.bytes(), s.save.original);
        return;
    }
    EXPECT_NE(oldAtTarget, s.record);
    EXPECT_EQ(readFile(s.at(c.writtenAt)), s.record);
    // Everything else, links included, is as it was; the leftover alone is gone.
    std::map<QString, QString> after = treeOf(s.save.folder);
    std::map<QString, QString> expected = before;
    after.erase(c.writtenAt);
    expected.erase(c.writtenAt);
    if (!c.removed.isEmpty()) {
        EXPECT_EQ(expected.erase(c.removed), 1u);
    }
    EXPECT_EQ(after, expected);
    EXPECT_EQ(s.save.bytes(), s.save.original);
}

INSTANTIATE_TEST_SUITE_P(SpellExport, ExportTarget, testing::ValuesIn(TargetCases), RowName{});

// The question is asked again when what it was about changed before the answer came: a
// file that appeared where the link pointed is not replaced on a yes to making it.
TEST(SpellExport, AYesCountsOnlyForWhatWasAsked) {
#ifdef _WIN32
    GTEST_SKIP() << "POSIX only: symbolic links";
#else
    Scene s;
    ASSERT_TRUE(QFile::link(s.at(QStringLiteral("other/new.bin")), s.at(Target)));
    const ApplyResult asked = s.exportTo(Name);
    ASSERT_EQ(asked.status, Status::Ask);
    writeFile(s.at(QStringLiteral("other/new.bin")), OldBytes.toLatin1());
    const ApplyResult again = s.exportTo(Name, asked.message);
    EXPECT_EQ(again.status, Status::Ask);
    EXPECT_EQ(again.message, LinkOverwriteQuestion.arg(Name, nativeAt(s, QStringLiteral("other/new.bin"))));
    EXPECT_EQ(readFile(s.at(QStringLiteral("other/new.bin"))), OldBytes.toLatin1());
#endif
}

const FileFault NewFileFaults[] = {
    {FileCall::Create, 1, Fault::Error, ENOSPC, 1, Name},
    {FileCall::Pwrite, 1, Fault::Error, ENOSPC, 1, Name},
    {FileCall::Fsync, 1, Fault::Error, EIO, 1, Name},
    {FileCall::Close, 1, Fault::Error, EIO, 1, Name},
    {FileCall::Rename, 1, Fault::Error, EACCES, 1, Name},
};

class FailedExportOfANewFile : public ::testing::TestWithParam<FileFault> {};

// However an export fails, it leaves no temporary file, so that none ever piles up; a
// new file that could not be moved into place is not there either.
TEST_P(FailedExportOfANewFile, LeavesNothing) {
    const FileFault& c = GetParam();
    Scene s;
    const std::map<QString, QString> before = treeOf(s.save.folder);
    ApplyResult out;
    EXPECT_EQ(failingDuring(c, [&] { out = s.exportTo(Name); }), 1);
    EXPECT_EQ(out.status, Status::Refused);
    EXPECT_TRUE(out.messageIsError);
    EXPECT_TRUE(out.message.startsWith(QStringLiteral("ファイル「spell.bin」に書き出せませんでした（")))
        << out.message.toStdString();
    EXPECT_EQ(treeOf(s.save.folder), before);
}

INSTANTIATE_TEST_SUITE_P(Faults, FailedExportOfANewFile, ::testing::ValuesIn(NewFileFaults), FaultName{});

// A file that another program makes under the name while the export writes is kept: a
// new file never replaces anything.
TEST(SpellExport, AFileThatAppearsMeanwhileIsNotReplaced) {
    class AppearsOps : public FailingFileOps {
    public:
        explicit AppearsOps(QString path) : FailingFileOps({.nth = 1 << 30}), path_(std::move(path)) {}
        int sync(int fd) override {
            writeFile(path_, QByteArray("theirs"));
            return FailingFileOps::sync(fd);
        }

    private:
        QString path_;
    };
    Scene s;
    AppearsOps ops(s.at(Target));
    ApplyResult out;
    {
        ScopedFileOps scoped(ops);
        out = s.exportTo(Name);
    }
    EXPECT_EQ(out.status, Status::Refused);
    EXPECT_TRUE(out.message.contains(QStringLiteral("同じ名前のファイルがほかから作られました")))
        << out.message.toStdString();
    EXPECT_EQ(readFile(s.at(Target)), QByteArray("theirs"));
    EXPECT_FALSE(QFileInfo::exists(s.at(Temp)));
}

} // namespace
} // namespace yk

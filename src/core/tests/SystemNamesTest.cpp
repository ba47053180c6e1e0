// Names as the system spells them: every name, one whose bytes are not UTF-8 too (a folder
// unpacked from an archive written in code page 932), comes into the program and goes back
// to the system byte for byte, and a save in such a folder is listed, read and rebuilt.
#include "SaveBuilder.h"
#include "core/files/FileLayer.h"
#include "core/files/SlotFiles.h"
#include "core/routines/ModuleSengenETC.h"
#include "core/save/SaveAccess.h"
#include "core/save/SaveFileRebuild.h"
#include "records/SaveFileMap.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace yk {
namespace {

using namespace fixture;

TEST(SystemNames, EveryNameOfOneOrTwoBytesComesBackByteForByte) {
    for (int a = 1; a < 256; ++a) {
        const QByteArray one(1, char(a));
        ASSERT_EQ(systemName(nameFromSystem(one)), one) << a;
        for (int b = 1; b < 256; ++b) {
            const QByteArray two = one + char(b);
            ASSERT_EQ(systemName(nameFromSystem(two)), two) << a << ' ' << b;
        }
    }
}

TEST(SystemNames, LongerNamesOfAnyBytesComeBackByteForByte) {
    // Pieces that make valid and broken sequences of every length when strung together.
    const QByteArray pieces[] = {"a",        "\xE3\x81\x82", "\xF0\x9F\x98\x80", "\xE3\x81",
                                 "\xF0\x9F", "\xED\xA0\x80", "\xC0\xAF",         "\x83\x5A",
                                 "\xFF",     "\x80"};
    QRandomGenerator random(932); // the same names every run
    for (int i = 0; i < 20000; ++i) {
        QByteArray name;
        for (int n = random.bounded(1, 6); n > 0; --n)
            name += pieces[random.bounded(int(std::size(pieces)))];
        ASSERT_EQ(systemName(nameFromSystem(name)), name) << name.toHex(' ').toStdString();
    }
}

TEST(SystemNames, ValidUtf8IsReadAsTextAndOnlyTheOtherBytesAreKeptAside) {
    const QString text = QStringLiteral("今のセーブ 😀.dds");
    EXPECT_EQ(nameFromSystem(text.toUtf8()), text);
    EXPECT_EQ(systemName(text), text.toUtf8());
    // "セーブ" in code page 932: its ASCII bytes stay letters, the others are kept aside.
    const QString kept = nameFromSystem("\x83\x5A\x81\x5B\x83\x75");
    const QChar expected[] = {QChar(0xDC83), QChar(u'Z'),   QChar(0xDC81),
                              QChar(u'['),   QChar(0xDC83), QChar(u'u')};
    EXPECT_EQ(kept, QString(expected, 6));
    // A surrogate, an overlong form and a cut sequence are no valid UTF-8 either.
    for (const QByteArray& bad : {QByteArray("\xED\xA0\x80"), QByteArray("\xC0\xAF"), QByteArray("\xE3\x81")})
        for (const QChar c : nameFromSystem(bad))
            EXPECT_TRUE(c.isLowSurrogate()) << bad.toHex(' ').toStdString();
}

#ifndef _WIN32
// A folder named in code page 932 bytes, with a save in it, made by the system's own calls.
class ForeignFolder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        bytes_ = QFile::encodeName(dir_.path()) + "/\x83\x5A\x81\x5B\x83\x75"; // "セーブ"
        ASSERT_EQ(::mkdir(bytes_.constData(), 0700), 0);
        folder_ = nameFromSystem(bytes_);
        save_ = SaveBuilder().makka(1234).build();
        writeBytes(bytes_ + '/' + slotFileName(1).toLatin1(), save_);
    }
    // Qt cannot remove what it cannot list: the test's folder is emptied by the system's calls.
    void TearDown() override { removeAll(nameFromSystem(QFile::encodeName(dir_.path()))); }
    static void removeAll(const QString& folder) {
        for (const QString& name : namesIn(folder, true)) {
            const QByteArray path = systemName(folder + u'/' + name);
            struct stat st {};
            if (::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode)) {
                removeAll(folder + u'/' + name);
                ::rmdir(path.constData());
            } else {
                ::unlink(path.constData());
            }
        }
    }
    static void writeBytes(const QByteArray& path, const QByteArray& bytes) {
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, bytes.constData(), std::size_t(bytes.size())), bytes.size());
        ::close(fd);
    }
    static QByteArray readBytes(const QByteArray& path) {
        QByteArray out(LargestSaveSize + 1, '\0');
        const int fd = ::open(path.constData(), O_RDONLY);
        if (fd < 0)
            return {};
        out.truncate(::read(fd, out.data(), std::size_t(out.size())));
        ::close(fd);
        return out;
    }
    QTemporaryDir dir_;
    QByteArray bytes_;
    QString folder_;
    QByteArray save_;
};

TEST_F(ForeignFolder, ItsSaveIsListedReadAndRebuilt) {
    const FolderNames names(folder_);
    EXPECT_TRUE(names.hasSaves());
    ASSERT_EQ(names.find(slotFileName(1)), slotFileName(1));
    const QString path = names.path(slotFileName(1));
    {
        SaveAccess file(SaveRef{path});
        EXPECT_EQ(file.readBytes(0, save_.size()), save_);
    }
    const QByteArray rebuilt = SaveBuilder().makka(4321).build();
    rebuildSave(SaveRef{path}, TempSaveName, rebuilt);
    EXPECT_EQ(readBytes(bytes_ + '/' + slotFileName(1).toLatin1()), rebuilt);
    EXPECT_EQ(namesIn(folder_), QStringList{slotFileName(1)});
}

// Qt shows the folder (as the working folder, say) with U+FFFD for its bytes; the file layer
// finds the folder it means.
TEST_F(ForeignFolder, APathAsQtShowsItIsFoundOnDisk) {
    const QString shown = QString::fromUtf8(bytes_);
    ASSERT_TRUE(shown.contains(QChar::ReplacementCharacter));
    EXPECT_EQ(pathOnDisk(shown), folder_);
    EXPECT_EQ(pathOnDisk(shown + QStringLiteral("/save0001.dds")), folder_ + QStringLiteral("/save0001.dds"));
    EXPECT_EQ(pathOnDisk(dir_.path()), dir_.path()); // nothing to find
    // Two folders that Qt shows alike: neither is taken for the other.
    ASSERT_EQ(::mkdir((QFile::encodeName(dir_.path()) + "/\x83\x5A\x81\x5B\x83\x76").constData(), 0700), 0);
    EXPECT_EQ(pathOnDisk(shown.left(shown.size() - 1) + u'v'),
              nameFromSystem(QFile::encodeName(dir_.path()) + "/\x83\x5A\x81\x5B\x83\x76"));
    ASSERT_EQ(::mkdir((QFile::encodeName(dir_.path()) + "/\x84\x5A\x81\x5B\x83\x75").constData(), 0700), 0);
    EXPECT_EQ(pathOnDisk(shown), shown);
}

// The working folder, as the folder choice starts there and the auto-map file is read from
// there.
TEST_F(ForeignFolder, IsTheWorkingFolderAsTheSystemNamesIt) {
    const QString before = QDir::currentPath();
    ASSERT_EQ(::chdir(bytes_.constData()), 0);
    const QString working = workingFolder();
    ASSERT_EQ(::chdir(QFile::encodeName(before).constData()), 0);
    EXPECT_EQ(working, folder_);
}
#endif

} // namespace
} // namespace yk

// An install folder whose name is not UTF-8 (unpacked from an archive written in code page
// 932), as the user meets it: the editor started there lists its slots and writes its saves.
// Qt's own folder list cannot show such a folder; the folder choice starts at it all the same.
#include "UiTestKit.h"
#include "core/files/FileLayer.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace yk;
using namespace yk::fixture;
using namespace yk::uitest;

#ifndef _WIN32
TEST(ForeignNames, TheEditorStartedInAFolderNamedInOtherBytesListsItsSlots) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray bytes = QFile::encodeName(dir.path()) + "/\x83\x5A\x81\x5B\x83\x75"; // "セーブ"
    ASSERT_EQ(::mkdir(bytes.constData(), 0700), 0);
    const QString folder = nameFromSystem(bytes);
    SaveBuilder save;
    save.player(QStringLiteral("ナオヤ"), 42, QStringLiteral("チュウオウ"));
    const QByteArray built = save.build();
    {
        const int fd = fileOps().createExclusiveForUser(folder + QStringLiteral("/save0003.dds"));
        ASSERT_GE(fd, 0);
        ASSERT_EQ(writeFully(fd, built.constData(), built.size(), 0), built.size());
        fileOps().close(fd);
    }
    const QString before = QDir::currentPath();
    ASSERT_EQ(::chdir(bytes.constData()), 0);
    resetSession();
    ui::showFolSele(nullptr);
    QWidget* fol = ready(form("FormFolSele"));
    ASSERT_NE(fol, nullptr);
    click(fol, "CommandOK");
    QWidget* list = form("FormFileSitei");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(session().SaveFolder, folder + u'/');
    auto* names = control<QListWidget>(list, "ListLoadList");
    ASSERT_EQ(names->count(), 16);
    EXPECT_EQ(names->item(3)->text(), QStringLiteral("ナオヤ"));
    closeAllForms();
    ::chdir(QFile::encodeName(before).constData());
    fileOps().remove(folder + QStringLiteral("/save0003.dds"));
    ::rmdir(bytes.constData());
    resetSession();
}
#endif

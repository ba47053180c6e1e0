// The form in which the Windows file layer hands a path to the system: absolute paths in
// the long form, so that a save deep in folders (over 260 characters) is reached.
#ifdef _WIN32
#include "core/files/windows/WindowsPath.h"
#include "NamedRows.h"

#include <gtest/gtest.h>

namespace yk {
namespace {

struct PathCase {
    const char* name;
    QString path;
    std::wstring system;
};

class WindowsPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(WindowsPath, AbsolutePathsTakeTheLongForm) {
    EXPECT_EQ(systemPath(GetParam().path), GetParam().system);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, WindowsPath,
    ::testing::Values(
        PathCase{"OnADrive", QStringLiteral("C:/Games/ヨミカド/save0000.dds"),
                 L"\\\\?\\C:\\Games\\ヨミカド\\save0000.dds"},
        PathCase{"WithDotsAndDoubledSeparators", QStringLiteral("C:/Games/./old/..//save0000.dds"),
                 L"\\\\?\\C:\\Games\\save0000.dds"},
        PathCase{"WithBackslashes", QStringLiteral("D:\\ヨミカド\\save000F.dds"),
                 L"\\\\?\\D:\\ヨミカド\\save000F.dds"},
        PathCase{"OnAShare", QStringLiteral("//server/games/save0001.dds"),
                 L"\\\\?\\UNC\\server\\games\\save0001.dds"},
        PathCase{"AlreadyLong", QStringLiteral("\\\\?\\C:\\a\\save0000.dds"), L"\\\\?\\C:\\a\\save0000.dds"},
        PathCase{"Relative", QStringLiteral("demo/save0000.dds"), L"demo\\save0000.dds"}),
    fixture::RowName{});

} // namespace
} // namespace yk
#endif

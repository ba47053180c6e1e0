/*
 * Loads the list of recent folders from an INI file, keeps it in memory and writes the whole list
 * back when it changes. Folders are compared in one cleaned form, so two spellings of a path make
 * one entry. A failure that bars saving clears writable_, after which the list lives only in
 * memory; its text waits in problem_ until takeProblem hands it out. useSettingsFile has to run
 * before folders are remembered, since it replaces the store along with its list.
 */
#include "core/session/Settings.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace yk {

namespace {
const QString RecentKey = QStringLiteral("RecentFolders");
const QString AppKey = QStringLiteral("yomikado-save-editor");

Qt::CaseSensitivity folderCase() {
#ifdef _WIN32
    return Qt::CaseInsensitive;
#else
    return Qt::CaseSensitive;
#endif
}
} // namespace

QString defaultSettingsFile() {
    // Where an INI QSettings of the user's scope lies, spelt out: a QSettings made only to
    // ask for its file name would read the file, and Qt would keep that reading for the
    // store's own QSettings, so that a damaged file read this way looks sound.
#ifdef _WIN32
    QString base = QDir::fromNativeSeparators(qEnvironmentVariable("APPDATA"));
    // With an empty base the path returned below would start at the root of the drive.
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
#else
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
#endif
    return base + u'/' + AppKey + u'/' + AppKey + QStringLiteral(".ini");
}

QString recentFolderKey(const QString& folder) { return QDir::cleanPath(QDir::fromNativeSeparators(folder)); }

bool sameFolder(const QString& a, const QString& b) {
    return recentFolderKey(a).compare(recentFolderKey(b), folderCase()) == 0;
}

QStringList withRecentFolder(QStringList list, const QString& folder) {
    const QString key = recentFolderKey(folder);
    // The older entry goes before the key is put first, so a known folder moves instead of
    // appearing twice: A, B, C with C remembered becomes C, A, B.
    list.removeIf([&](const QString& f) { return sameFolder(f, key); });
    list.prepend(key);
    while (list.size() > RecentFolderCount)
        list.removeLast();
    return list;
}

SettingsStore::SettingsStore(const QString& file) : file_(file) {
    if (!file_.isEmpty())
        read();
}

void SettingsStore::read() {
    if (!QFileInfo::exists(file_))
        return;
    QSettings stored(file_, QSettings::IniFormat);
    const QSettings::Status status = stored.status();
    if (status == QSettings::FormatError) {
        // A file this program cannot read (damaged, or of another program): kept aside
        // under a name of its own, and the run starts with no settings.
        const QFileInfo info(file_);
        const QString aside =
            info.dir().filePath(info.completeBaseName() + QStringLiteral("-damaged-") +
                                QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) +
                                QStringLiteral(".") + info.suffix());
        // After a successful rename writable_ stays true, so the next change writes a fresh file
        // under the old name.
        if (QFile::rename(file_, aside)) {
            problem(QStringLiteral("設定ファイルが壊れていたので、%1 として取っておき、設定なしで始めます。")
                        .arg(QDir::toNativeSeparators(aside)));
        } else {
            // The damaged file still lies under its own name, and a later write must not overwrite
            // it.
            writable_ = false;
            problem(QStringLiteral("設定ファイル %1 が壊れていて、別の名前にもできませんでした。"
                                   "設定はこの回かぎりで、保存しません。")
                        .arg(QDir::toNativeSeparators(file_)));
        }
        return;
    }
    if (status != QSettings::NoError) {
        writable_ = false;
        problem(QStringLiteral("設定ファイル %1 を読めませんでした。設定はこの回かぎりで、保存しません。")
                    .arg(QDir::toNativeSeparators(file_)));
        return;
    }
    // Only absolute folder paths are taken; anything else in the file is left unused.
    QStringList list;
    // Of two entries for one folder the first stays, which keeps the newer place in the list. The
    // size test holds the limit even when the file lists more folders.
    for (const QString& f : stored.value(RecentKey).toStringList())
        if (!f.isEmpty() && QDir::isAbsolutePath(QDir::fromNativeSeparators(f)) &&
            !list.contains(recentFolderKey(f), folderCase()) && list.size() < RecentFolderCount)
            list << recentFolderKey(f);
    recent_ = list;
}

void SettingsStore::write() {
    if (file_.isEmpty() || !writable_)
        return;
    QSettings stored(file_, QSettings::IniFormat);
    stored.setValue(RecentKey, recent_);
    stored.sync();
    // A clean status alone does not count as success: a regular file must also lie at the path.
    // After a failure no further write is tried.
    if (stored.status() != QSettings::NoError || !QFileInfo(file_).isFile()) {
        writable_ = false;
        problem(QStringLiteral("設定ファイル %1 に書き込めませんでした。最近使ったフォルダは、"
                               "次に起動したときには出てきません。")
                    .arg(QDir::toNativeSeparators(file_)));
    }
}

void SettingsStore::problem(const QString& text) {
    // The first problem stays until it is taken, and once one has been handed out later ones are
    // dropped, so a store tells at most one.
    if (!told_ && problem_.isEmpty())
        problem_ = text;
}

QString SettingsStore::takeProblem() {
    if (problem_.isEmpty())
        return {};
    told_ = true;
    return std::exchange(problem_, QString());
}

QStringList SettingsStore::offeredFolders() const {
    QStringList offered;
    // Missing folders are skipped here but stay in recent_, so one on an unmounted drive is
    // offered again when the drive is back.
    for (const QString& f : recent_)
        if (QFileInfo(f).isDir())
            offered << f;
    return offered;
}

void SettingsStore::rememberFolder(const QString& folder) {
    const QStringList list = withRecentFolder(recent_, folder);
    // Remembering the folder that is already first leaves the list equal, and the file is not
    // touched.
    if (list == recent_)
        return;
    recent_ = list;
    write();
}

void SettingsStore::forgetFolder(const QString& folder) {
    if (recent_.removeIf([&](const QString& f) { return sameFolder(f, folder); }) > 0)
        write();
}

SettingsStore& settings() {
    static SettingsStore store;
    return store;
}

void useSettingsFile(const QString& file) { settings() = SettingsStore(file); }

} // namespace yk

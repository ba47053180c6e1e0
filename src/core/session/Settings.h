#pragma once
// What the program keeps between runs: the install folders whose slot list was shown,
// newest first. One INI file, read at the start and written at each change; a damaged
// file is kept aside and the run starts afresh, an unwritable one keeps the settings for
// the run only. Either is told to the user once.
#include <QString>
#include <QStringList>

namespace yk {

inline constexpr int RecentFolderCount = 10;

// The settings file of the user: $XDG_CONFIG_HOME/yomikado-save-editor/ (by default
// ~/.config/yomikado-save-editor/) on Linux, %APPDATA%\yomikado-save-editor\ on Windows.
QString defaultSettingsFile();

// A folder as the list keeps it: "/" form, cleaned, without a separator at its end (but
// for a root).
QString recentFolderKey(const QString& folder);
// Whether a and b name one folder (without regard to case on Windows).
bool sameFolder(const QString& a, const QString& b);
// list with folder first, its older entry dropped, at most RecentFolderCount long.
QStringList withRecentFolder(QStringList list, const QString& folder);

class SettingsStore {
public:
    // The settings kept in file; with an empty name nothing is read or written.
    explicit SettingsStore(const QString& file = {});

    const QString& file() const { return file_; }
    // Newest first, as stored (a folder that no longer exists included).
    const QStringList& recentFolders() const { return recent_; }
    // The stored folders that exist now, newest first.
    QStringList offeredFolders() const;
    void rememberFolder(const QString& folder);
    void forgetFolder(const QString& folder);

    // What went wrong with the settings file, to be told once: the text, then empty.
    QString takeProblem();

private:
    void read();
    void write();
    void problem(const QString& text);

    QString file_;
    bool writable_ = true; // false once the file could not be kept aside or written
    QStringList recent_;
    QString problem_;
    bool told_ = false;
};

// The program's settings; until useSettingsFile names a file, they are kept for the run only.
SettingsStore& settings();
void useSettingsFile(const QString& file);

} // namespace yk

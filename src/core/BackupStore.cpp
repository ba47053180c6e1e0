/*
 * Stores copies of a save's bytes ahead of a change, and lists, checks and hands back those
 * copies. backUpBeforeWriting and keepLeftoverBackup both go through BackupStore::keep, which
 * reads the index, skips bytes equal to the newest copy, writes a new file, rewrites the index and
 * then trims the oldest. The files have the last word over the index: readIndex falls back to
 * indexFromFiles when the two disagree. A BackupStore holds nothing but its folder path, so keep
 * and list read the state from disk anew.
 */
#include "BackupStore.h"

#include "CharacterRecordMap.h"
#include "Convert.h"
#include "Cp932.h"
#include "FileErrorTexts.h"
#include "FileLayer.h"
#include "SaveFileMap.h"
#include "Session.h"
#include "SlotFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>

namespace yk {

namespace {

const QString IndexName = QStringLiteral("index.json");
// A part file ends in ".dds.part" and so falls outside the "*.dds" listings: an unfinished write
// does not show up as a backup.
const QString BackupSuffix = QStringLiteral(".dds");
// Stands in the file name as well as in the index, so that indexFromFiles can still tell such a
// backup without the index.
const QString LeftoverMark = QStringLiteral("-leftover");
const QString PartSuffix = QStringLiteral(".part");
// 19 characters, the fields of fixed width, so indexFromFiles can cut the stamp off a name by
// length alone.
const QString TimeFormat = QStringLiteral("yyyyMMdd-HHmmss-zzz");

QByteArray sha256Of(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// A folder name that any file system takes: what a file name cannot hold becomes "_".
QString fileSafe(QString name) {
    for (QChar& c : name)
        if (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = u'_';
    name = name.trimmed();
    while (name.endsWith(u'.'))
        name.chop(1);
    // The folder "/" has an empty name, and a name of dots alone ends up empty too; the path needs
    // a real name in its place.
    return name.isEmpty() ? QStringLiteral("root") : name;
}

// The install folder's part of the store: its name, for the reader, and a short hash of
// its whole path, so that two folders of one name stay apart.
QString installFolderKey(const QString& savePath) {
    const QString folder = QFileInfo(savePath).absolutePath();
    // Links are resolved, so one folder reached by two routes gets one key. The canonical path is
    // empty for a folder that does not exist; the cleaned absolute path serves then.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    const QString path = canonical.isEmpty() ? QDir::cleanPath(folder) : canonical;
    // The path's bytes as the system names it: two folders whose names are not UTF-8 stay apart.
    const QByteArray hash = QCryptographicHash::hash(systemName(path), QCryptographicHash::Sha256).toHex();
    return fileSafe(QFileInfo(path).fileName()) + u'-' + QString::fromLatin1(hash.left(8));
}

// The store's failures carry only their reason, which the user is asked about.
[[noreturn]] void backupFailure(int err) { throw SaveError(SaveError::Kind::File, reasonText(err)); }

// Writes bytes to a new file at path through path + ".part", synced before it gets its
// name; replace says whether an older file of that name (the index) gives way. 0, or the
// error.
int writeWhole(const QString& path, const QByteArray& bytes, bool replace) {
    FileOps& ops = fileOps();
    const QString part = path + PartSuffix;
    ops.remove(part); // a part left by a write that was cut short: the store's own file
    const int fd = ops.createExclusive(part);
    if (fd < 0)
        return errno;
    int err = 0;
    // errno is saved at once, since the close below may overwrite it; the first error is the one
    // returned.
    if (writeFully(fd, bytes.constData(), bytes.size(), 0) < bytes.size())
        err = errno;
    else if (ops.sync(fd) != 0)
        err = errno;
    if (ops.close(fd) != 0 && err == 0)
        err = errno;
    // Up to here the bytes have only the part name. Without replace, a taken name must come back
    // as EEXIST, which keep answers with another name.
    if (err == 0 && (replace ? ops.rename(part, path) : ops.renameNoReplace(part, path)) != 0)
        err = errno;
    if (err != 0) {
        ops.remove(part);
        return err;
    }
    // The new name is an entry in the folder, which the sync of the file itself does not cover.
    ops.syncFolder(QFileInfo(path).path());
    return 0;
}

// damaged is left out, as list works it out from the file. A double holds the size exactly up to
// 2^53 bytes.
QJsonObject toJson(const BackupEntry& e) {
    return QJsonObject{{QStringLiteral("file"), e.file},
                       {QStringLiteral("time"), e.time.toString(Qt::ISODateWithMs)},
                       {QStringLiteral("action"), e.action},
                       {QStringLiteral("summary"), e.summary},
                       {QStringLiteral("size"), double(e.size)},
                       {QStringLiteral("sha256"), QString::fromLatin1(e.sha256)},
                       {QStringLiteral("leftover"), e.leftover}};
}

// Gives nothing when a needed field is missing or wrong: a missing size becomes -1, a missing name
// or hash an empty text, and the checks at the end refuse them. A missing action, summary or
// leftover passes as empty or false. 64 is the length of a SHA-256 in hexadecimal, two digits for
// each of its 32 bytes.
std::optional<BackupEntry> fromJson(const QJsonValue& v) {
    if (!v.isObject())
        return std::nullopt;
    const QJsonObject o = v.toObject();
    BackupEntry e;
    e.file = o.value(QStringLiteral("file")).toString();
    e.time = QDateTime::fromString(o.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs);
    e.action = o.value(QStringLiteral("action")).toString();
    e.summary = o.value(QStringLiteral("summary")).toString();
    e.size = qint64(o.value(QStringLiteral("size")).toDouble(-1));
    e.sha256 = o.value(QStringLiteral("sha256")).toString().toLatin1();
    e.leftover = o.value(QStringLiteral("leftover")).toBool();
    // A name from the index is used as a path only when it is one of the store's own.
    if (e.file.isEmpty() || e.file.contains(u'/') || e.file.contains(u'\\') ||
        !e.file.endsWith(BackupSuffix) || e.file.startsWith(u'.') || !e.time.isValid() || e.size < 0 ||
        e.sha256.size() != 64)
        return std::nullopt;
    return e;
}

// std::sort does not keep equal elements in order, so the file name settles equal times and the
// list comes out the same each time.
bool newestFirst(const BackupEntry& a, const BackupEntry& b) {
    return a.time != b.time ? a.time > b.time : a.file > b.file;
}

} // namespace

// Returning normally means the caller may write: a backup was stored, the newest one already held
// these bytes, no store is set, or the plan's question was answered with yes.
void backUpBeforeWriting(const SaveRef& save, const QByteArray& bytes) {
    const BackupPlan* plan = save.backup;
    if (!plan || plan->root.isEmpty())
        return;
    try {
        BackupStore(plan->root, save.path).keep(bytes, plan->action);
    } catch (const SaveError& e) {
        // keep's message is the bare reason, so it fits both the question here and the brackets of
        // the longer text below.
        if (plan->writeWithout && plan->writeWithout(e.message()))
            return;
        throw SaveError(
            SaveError::Kind::File,
            QStringLiteral("セーブファイル「%1」のバックアップを作れなかったため（%2）、何も書き込んで"
                           "いません。セーブファイルは元のままです。")
                .arg(displayName(save.path), e.message()));
    }
}

bool keepLeftoverBackup(const SaveRef& save, const QString& path) {
    const BackupPlan* plan = save.backup;
    if (!plan || plan->root.isEmpty())
        return false;
    QFile f(path);
    // The size is checked before readAll, so that a huge foreign file is not loaded into memory.
    if (!QFileInfo(path).isFile() || QFileInfo(path).size() > LargestSaveSize || !f.open(QIODevice::ReadOnly))
        return false;
    try {
        // keep's result is not needed: when it stores nothing, the newest backup already holds
        // these bytes, and the answer is still true.
        BackupStore(plan->root, save.path).keep(f.readAll(), plan->action, true);
    } catch (const SaveError&) {
        return false; // it stays where it was kept in any case
    }
    return true;
}

// Only names the folder; keep creates what is missing of it.
QString defaultBackupRoot() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/yomikado-save-editor/backups");
}

// Only builds the path, without touching the disk. The file name is lowercased, so spellings that
// differ in case alone share one slot folder.
BackupStore::BackupStore(const QString& root, const QString& savePath)
    : folder_(withSeparator(root) + installFolderKey(savePath) + u'/' +
              fileSafe(QFileInfo(savePath).fileName().toLower())) {}

// Gives the index when it can be read and names exactly the files present, otherwise a list made
// from the files. It writes nothing: a list made anew reaches the disk when keep next stores a
// backup.
std::vector<BackupEntry> BackupStore::readIndex() const {
    QFile f(folder_ + u'/' + IndexName);
    if (!f.open(QIODevice::ReadOnly))
        return indexFromFiles();
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isArray())
        return indexFromFiles();
    std::vector<BackupEntry> entries;
    for (const QJsonValue& v : doc.array()) {
        const auto e = fromJson(v);
        // One bad entry discards the whole index, since its file would be missing from the list
        // anyway.
        if (!e)
            return indexFromFiles();
        entries.push_back(*e);
    }
    // An index that lost or gained files meanwhile is made anew from them.
    QStringList files = QDir(folder_).entryList({u'*' + BackupSuffix}, QDir::Files);
    QStringList listed;
    for (const BackupEntry& e : entries)
        listed << e.file;
    // Both lists are sorted so that only their contents count. A file listed twice makes them
    // differ as well.
    files.sort();
    listed.sort();
    if (files != listed)
        return indexFromFiles();
    std::sort(entries.begin(), entries.end(), newestFirst);
    return entries;
}

// Rebuilds the entries from what the files themselves tell. Size and hash describe the bytes as
// they are now, and the action, which no file holds, gets a fixed text.
std::vector<BackupEntry> BackupStore::indexFromFiles() const {
    std::vector<BackupEntry> entries;
    for (const QString& name : QDir(folder_).entryList({u'*' + BackupSuffix}, QDir::Files)) {
        BackupEntry e;
        e.file = name;
        e.leftover = name.contains(LeftoverMark);
        // "20240131-093005-123-leftover-2.dds" gives "20240131-093005-123", that is 2024-01-31
        // 09:30:05.123.
        QString stamp = name.left(TimeFormat.size());
        e.time = QDateTime::fromString(stamp, TimeFormat);
        // The parsed time counts as local, but keep wrote the stamp in UTC; this changes the label
        // and leaves the clock digits alone.
        e.time.setTimeSpec(Qt::UTC);
        QFile f(folder_ + u'/' + name);
        if (!e.time.isValid() || !f.open(QIODevice::ReadOnly))
            continue;
        // At most one byte beyond the largest save is read, which bounds the memory used.
        const QByteArray bytes = f.read(LargestSaveSize + 1);
        e.size = bytes.size();
        e.sha256 = sha256Of(bytes);
        e.summary = backupSummary(bytes);
        e.action = QStringLiteral("（記録なし）");
        entries.push_back(e);
    }
    std::sort(entries.begin(), entries.end(), newestFirst);
    return entries;
}

void BackupStore::writeIndex(const std::vector<BackupEntry>& entries) const {
    QJsonArray array;
    for (const BackupEntry& e : entries)
        array.append(toJson(e));
    if (const int err = writeWhole(folder_ + u'/' + IndexName, QJsonDocument(array).toJson(), true); err != 0)
        backupFailure(err);
}

bool BackupStore::keep(const QByteArray& bytes, const QString& action, bool leftover) {
    if (!QDir().mkpath(folder_))
        throw SaveError(SaveError::Kind::File,
                        QStringLiteral("フォルダ「%1」を作れません").arg(QDir::toNativeSeparators(folder_)));
    std::vector<BackupEntry> entries = readIndex();
    const QByteArray hash = sha256Of(bytes);
    // Only the newest backup is compared: saves A, B and A again give three backups.
    if (!entries.empty() && entries.front().sha256 == hash && entries.front().size == bytes.size())
        return false; // the newest backup holds these very bytes

    BackupEntry e;
    e.time = QDateTime::currentDateTimeUtc();
    e.action = action;
    e.summary = backupSummary(bytes);
    e.size = bytes.size();
    e.sha256 = hash;
    e.leftover = leftover;
    const QString base = e.time.toString(TimeFormat) + (leftover ? LeftoverMark : QString());
    // Starting at EEXIST lets the loop run at all. A second backup within the same millisecond
    // gets "-2" before the suffix, and so on up to "-99"; any other error ends the loop at once,
    // and a last EEXIST is reported like the rest.
    int err = EEXIST;
    for (int n = 1; n < 100 && err == EEXIST; ++n) {
        e.file = base + (n > 1 ? u'-' + QString::number(n) : QString()) + BackupSuffix;
        err = writeWhole(folder_ + u'/' + e.file, bytes, false);
    }
    if (err != 0)
        backupFailure(err);
    entries.insert(entries.begin(), e);
    std::sort(entries.begin(), entries.end(), newestFirst);

    // The oldest go only once the new one and the index that lists it are complete.
    std::vector<BackupEntry> gone;
    // With 101 entries, the first 100 stay and the last one goes.
    if (entries.size() > std::size_t(BackupsKept)) {
        gone.assign(entries.begin() + BackupsKept, entries.end());
        entries.resize(BackupsKept);
    }
    // If this throws or the program stops before the removals are done, files and index no longer
    // match, and the next readIndex goes by the files.
    writeIndex(entries);
    for (const BackupEntry& old : gone)
        fileOps().remove(folder_ + u'/' + old.file);
    return true;
}

// Checks only presence and size, which needs no reading of the files; a change that keeps the size
// is found by read through the hash.
std::vector<BackupEntry> BackupStore::list() const {
    std::vector<BackupEntry> entries = readIndex();
    for (BackupEntry& e : entries) {
        const QFileInfo f(folder_ + u'/' + e.file);
        e.damaged = !f.isFile() || f.size() != e.size;
    }
    return entries;
}

QByteArray BackupStore::read(const BackupEntry& entry) const {
    const auto damaged = [&] {
        return SaveError(SaveError::Kind::Format,
                         QStringLiteral("バックアップ「%1」は壊れているため、使えません。").arg(entry.file));
    };
    QFile f(folder_ + u'/' + entry.file);
    // A separator in the name could lead out of the slot's folder, so such an entry is refused
    // before anything is opened.
    if (entry.file.contains(u'/') || entry.file.contains(u'\\') || !f.open(QIODevice::ReadOnly))
        throw damaged();
    const QByteArray bytes = f.read(LargestSaveSize + 1);
    if (bytes.size() != entry.size || sha256Of(bytes) != entry.sha256)
        throw damaged();
    return bytes;
}

// Each part is added only when its field lies within the bytes, so a save cut short gives fewer
// parts and an empty one gives an empty text.
QString backupSummary(const QByteArray& save) {
    // The first human record starts right behind the header, whatever the layout.
    const std::int64_t hero = SaveHeader::Size;
    const auto has = [&](std::int64_t at, std::int64_t n) { return at + n <= save.size(); };
    QStringList parts;
    if (has(hero + CharacterRecord::Mag.offset, CharacterRecord::Mag.size))
        parts << QStringLiteral("MAG %1").arg(
            qint64(fromLittleEndian(save, hero + CharacterRecord::Mag.offset, Width::Long)));
    if (has(hero + CharacterRecord::Makka.offset, CharacterRecord::Makka.size))
        parts << QStringLiteral("Makka %1")
                     .arg(qint64(fromLittleEndian(save, hero + CharacterRecord::Makka.offset, Width::Long)));
    if (has(SaveHeader::SavePlace.offset, SaveHeader::SavePlace.size))
        parts << decodeCp932(save.mid(SaveHeader::SavePlace.offset, SaveHeader::SavePlace.size));
    // The cast to an unsigned byte matters where char is signed: 0xC8 is to show as 200, not -56.
    if (has(hero + CharacterRecord::Level.offset, CharacterRecord::Level.size))
        parts << decodeCp932(
                     save.mid(hero + CharacterRecord::FamilyName.offset, CharacterRecord::NameTextBytes)) +
                     QStringLiteral(" Lv") +
                     QString::number(std::uint8_t(save[qsizetype(hero + CharacterRecord::Level.offset)]));
    return parts.join(QChar(0x3000)); // an ideographic space between the parts
}

} // namespace yk

#include "core/backup/BackupStore.h"

#include "core/files/FileErrorTexts.h"
#include "core/files/FileLayer.h"
#include "core/files/SlotFiles.h"
#include "core/files/StoreLock.h"
#include "core/save/FieldAt.h"
#include "core/session/Session.h"
#include "core/text/Convert.h"
#include "core/text/Cp932.h"
#include "records/CharacterRecordMap.h"
#include "records/SaveFileMap.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <system_error>

namespace yk {

namespace {

const QString IndexName = QStringLiteral("index.jsonl");
const QString FirstIndexName = QStringLiteral("index.json"); // the store's first version
const QString LockName = QStringLiteral("lock");
const QString PartSuffix = QStringLiteral(".part");
const QString NoRecord = QStringLiteral("（記録なし）");
constexpr std::int64_t LargestIndex = 8 << 20;   // some 20,000 lines: far more than a slot writes
constexpr std::int64_t LargestRecord = 64 << 10; // one record is a few hundred bytes
constexpr int LockWaitMs = 10000;
// A temporary file of the store that is older than the running action by this much is
// the remains of a backup that was cut short: no backup takes a minute to write.
constexpr qint64 PartAgeSecs = 60;

std::mutex& storeMutex() {
    static std::mutex m;
    return m;
}

std::function<QDateTime()>& clockFunction() {
    static std::function<QDateTime()> clock;
    return clock;
}

QDateTime clockNow() {
    const auto& clock = clockFunction();
    return clock ? clock().toUTC() : QDateTime::currentDateTimeUtc();
}

QByteArray sha256Of(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// The last result hashed: the backup of the next write of the slot is, as a rule, the save
// the last write produced, whose hash is then known without hashing it again.
struct KnownHash {
    QByteArray bytes, hash;
} lastResult;

QByteArray hashOf(const QByteArray& bytes) {
    if (!lastResult.hash.isEmpty() && lastResult.bytes == bytes)
        return lastResult.hash;
    return sha256Of(bytes);
}

// A folder name that any file system takes: what a file name cannot hold becomes "_".
QString fileSafe(QString name) {
    for (QChar& c : name)
        if (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c))
            c = u'_';
    // A byte of a name that is not UTF-8 comes as a lone surrogate, which no folder name
    // can hold: it is spelt as its hexadecimal code, so two such names stay apart.
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        const bool paired = (c.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) ||
                            (c.isLowSurrogate() && i > 0 && name[i - 1].isHighSurrogate());
        if (c.isSurrogate() && !paired) {
            const QString code =
                u'%' + QString::number(c.unicode() & 0xFF, 16).toUpper().rightJustified(2, u'0');
            name.replace(i, 1, code);
            i += code.size() - 1;
        }
    }
    name = name.trimmed();
    while (name.endsWith(u'.'))
        name.chop(1);
    return name.isEmpty() ? QStringLiteral("root") : name;
}

// The install folder's part of the store: its name, for the reader, and a short hash of
// its whole path, so that two folders of one name stay apart.
QString installFolderKey(const QString& savePath) {
    const QString folder = QFileInfo(savePath).absolutePath();
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    const QString path = canonical.isEmpty() ? QDir::cleanPath(folder) : canonical;
    // The path's bytes as the system names it: two folders whose names are not UTF-8 stay apart.
    const QByteArray hash = QCryptographicHash::hash(systemName(path), QCryptographicHash::Sha256).toHex();
    return fileSafe(QFileInfo(path).fileName()) + u'-' + QString::fromLatin1(hash.left(8));
}

// The store's failures carry only their reason, which the user is asked about.
[[noreturn]] void backupFailure(int err) { throw SaveError(SaveError::Kind::File, reasonText(err)); }

// A temporary name of the store's own beside path, which no other writer shares.
QString partName(const QString& path) {
    return path + u'.' +
           QString::number(QRandomGenerator::system()->generate64(), 16).rightJustified(16, u'0') +
           PartSuffix;
}

bool isOwnPart(const QString& name) {
    static const QRegularExpression own(QStringLiteral("\\.[0-9a-f]{16}\\.part$"));
    // The store's first version named its temporary files after the file they became.
    return own.match(name).hasMatch() || name == FirstIndexName + PartSuffix ||
           (name.endsWith(QStringLiteral(".dds") + PartSuffix) &&
            record::parseBackupFileName(name.chopped(PartSuffix.size())));
}

// Makes the store's folder, or says why it cannot be made.
void makeFolder(const QString& folder) {
    if (QFileInfo(folder).isDir())
        return;
#ifdef Q_OS_WIN
    const std::filesystem::path p(folder.toStdWString());
#else
    const std::filesystem::path p(QFile::encodeName(folder).toStdString());
#endif
    std::error_code ec;
    std::filesystem::create_directories(p, ec);
    if (!ec && QFileInfo(folder).isDir())
        return;
    // The deepest part of the path that is there says what stands in the way.
    QString there = QDir::cleanPath(folder);
    while (!QFileInfo::exists(there) && QFileInfo(there).path() != there)
        there = QFileInfo(there).path();
    const QString reason =
        QFileInfo::exists(there) && !QFileInfo(there).isDir()
            ? QStringLiteral("「%1」がフォルダではなくファイルです").arg(QDir::toNativeSeparators(there))
            : reasonText(ec ? ec.default_error_condition().value() : EIO);
    throw SaveError(
        SaveError::Kind::File,
        QStringLiteral("フォルダ「%1」を作れません（%2）").arg(QDir::toNativeSeparators(folder), reason));
}

// The whole of a small file of the store, read without waiting on what is no regular file:
// nothing (errno set) when it cannot be read or is larger than bound.
std::optional<QByteArray> readSmall(const QString& path, std::int64_t bound, FileInfo* info = nullptr) {
    FileOps& ops = fileOps();
    const int fd = ops.openSave(path, OpenMode::Read);
    if (fd < 0)
        return std::nullopt;
    FileInfo fi;
    int err = 0;
    QByteArray bytes;
    if (ops.info(fd, fi) != 0)
        err = errno;
    else if (fi.size > bound)
        err = EFBIG;
    else {
        bytes.resize(fi.size + 1);
        const std::int64_t got = readFully(fd, bytes.data(), bytes.size(), 0);
        if (got < 0 || got > bound)
            err = got < 0 ? errno : EFBIG;
        bytes.resize(std::max<std::int64_t>(got, 0));
    }
    ops.close(fd);
    if (err != 0) {
        errno = err;
        return std::nullopt;
    }
    if (info)
        *info = fi;
    return bytes;
}

// Writes bytes to a new file at path (nothing may have the name); synced when asked. 0, or
// the error; on an error nothing of it stays.
int writeNew(const QString& path, const QByteArray& bytes, bool sync, FileInfo* info = nullptr) {
    FileOps& ops = fileOps();
    const int fd = ops.createExclusive(path);
    if (fd < 0)
        return errno;
    int err = 0;
    if (writeFully(fd, bytes.constData(), bytes.size(), 0) < bytes.size())
        err = errno;
    else if (sync && ops.sync(fd) != 0)
        err = errno;
    else if (info && ops.info(fd, *info) != 0)
        err = errno;
    if (ops.close(fd) != 0 && err == 0)
        err = errno;
    if (err != 0)
        ops.remove(path);
    return err;
}

// Whether the file at path holds exactly bytes: its size first, then its bytes, piece by
// piece, stopping at the first difference.
bool holds(const QString& path, const QByteArray& bytes) {
    FileOps& ops = fileOps();
    const int fd = ops.openSave(path, OpenMode::Read);
    if (fd < 0)
        return false;
    FileInfo fi;
    bool same = ops.info(fd, fi) == 0 && fi.size == bytes.size();
    constexpr std::int64_t Piece = 16 * 1024;
    char buf[Piece];
    for (std::int64_t at = 0; same && at < bytes.size(); at += Piece) {
        const std::int64_t n = std::min<std::int64_t>(Piece, bytes.size() - at);
        same =
            readFully(fd, buf, n, at) == n && std::memcmp(buf, bytes.constData() + at, std::size_t(n)) == 0;
    }
    ops.close(fd);
    return same;
}

// Puts a record's line at path, where nothing may have the name: in the file at reuse (a
// record that is going), given that name and overwritten (padded to its length: JSON takes
// the spaces), or in a new file when there is none to reuse. 0, or the error.
int putRecord(const QString& path, const QByteArray& line, const QString& reuse) {
    FileOps& ops = fileOps();
    if (!reuse.isEmpty()) {
        if (ops.renameNoReplace(reuse, path) == 0) {
            const int fd = ops.openSave(path, OpenMode::ReadWrite);
            int err = fd < 0 ? errno : 0;
            FileInfo fi;
            if (err == 0 && ops.info(fd, fi) != 0)
                err = errno;
            const QByteArray padded =
                line + QByteArray(std::max<std::int64_t>(fi.size - line.size(), 0), ' ');
            if (err == 0 && writeFully(fd, padded.constData(), padded.size(), 0) < padded.size())
                err = errno;
            if (fd >= 0 && ops.close(fd) != 0 && err == 0)
                err = errno;
            if (err != 0)
                ops.remove(path);
            return err;
        }
        if (errno != ENOENT)
            return errno;
        // the record that goes had no file: a new one
    }
    return writeNew(path, line, false);
}

// Overwrites the state field of the record at path, once it is found where a record of
// the store has it: no file is made, no size changes.
void markRecord(const QString& path, WriteState state) {
    FileOps& ops = fileOps();
    const int fd = ops.openSave(path, OpenMode::ReadWrite);
    if (fd < 0)
        return;
    const QByteArray field = record::stateField(state);
    QByteArray head(record::StateFieldAt + field.size(), '\0');
    if (readFully(fd, head.data(), head.size(), 0) == head.size() &&
        record::stateField(WriteState::Pending) == head.mid(record::StateFieldAt) &&
        head.startsWith("{\"state\":"))
        writeFully(fd, field.constData(), field.size(), record::StateFieldAt);
    ops.close(fd);
}

// The state the record at path says; Pending when it says none.
WriteState recordState(const QString& path) {
    FileOps& ops = fileOps();
    const int fd = ops.openSave(path, OpenMode::Read);
    if (fd < 0)
        return WriteState::Pending;
    QByteArray head(record::StateFieldAt + record::stateField(WriteState::Pending).size(), '\0');
    const bool got = readFully(fd, head.data(), head.size(), 0) == head.size();
    ops.close(fd);
    for (const WriteState s : {WriteState::Written, WriteState::NotWritten})
        if (got && head.startsWith("{\"state\":") && head.mid(record::StateFieldAt) == record::stateField(s))
            return s;
    return WriteState::Pending;
}

// The store's knowledge of one slot, kept for the session: the records, and how much of
// the index file (which file, how many bytes, how many lines) they came from.
struct SlotIndex {
    bool loaded = false;
    std::map<std::int64_t, BackupEntry> records; // by seq
    FileInfo stamp;                              // of the index file as last read or written
    bool stampKnown = false;                     // whether there is one
    int lines = 0;
    bool partsChecked = false; // the store's own leftovers were looked for
};

std::map<QString, SlotIndex>& slotIndexes() {
    static std::map<QString, SlotIndex> indexes;
    return indexes;
}

// The slot's store under its lock, for one change or one reading; every method runs with
// storeMutex held.
class Slot {
public:
    explicit Slot(const QString& folder) : folder_(folder), ix_(slotIndexes()[folder]) {}

    // Takes the lock; throws the reason when another holds it too long or it cannot be made.
    void lock() {
        const int err = lock_.lock(path(LockName), LockWaitMs);
        if (err == 0) {
            locked_ = true;
            return;
        }
        throw SaveError(SaveError::Kind::File,
                        err == EWOULDBLOCK
                            ? QStringLiteral("バックアップのフォルダを別のプログラムが使い続けています")
                            : reasonText(err));
    }
    bool tryLock() { return locked_ = lock_.lock(path(LockName), LockWaitMs) == 0; }

    // Brings the records up to the index file: read anew whenever it is not the file, of
    // the size and time, that this session last read or wrote; made anew when it is
    // missing, refused or damaged (written only under the lock).
    void refresh() {
        FileInfo fi;
        FileOps& ops = fileOps();
        const int fd = ops.openSave(path(IndexName), OpenMode::Read);
        if (fd < 0) {
            const int err = errno;
            // No regular file: refused and set aside. A failure of the moment leaves the
            // index as it is, the records known from their files.
            rebuild(err == ENOENT || ((err == FileError::NotRegular || err == ELOOP) && setIndexAside()));
            return;
        }
        if (ops.info(fd, fi) != 0 || fi.size > LargestIndex) {
            const bool tooLarge = fi.size > LargestIndex;
            ops.close(fd);
            rebuild(tooLarge && setIndexAside());
            return;
        }
        if (ix_.loaded && sameStamp(fi)) {
            ops.close(fd);
            return;
        }
        QByteArray bytes(fi.size, '\0');
        const std::int64_t got = readFully(fd, bytes.data(), bytes.size(), 0);
        ops.close(fd);
        if (got != bytes.size()) {
            rebuild(false); // unreadable now: known from the records, the index left as it is
            return;
        }
        ix_.records.clear();
        ix_.lines = 0;
        // Only whole lines count: a writer may be adding the next one.
        const qsizetype end = bytes.lastIndexOf('\n') + 1;
        for (const QByteArray& line : bytes.left(end).split('\n')) {
            if (line.isEmpty())
                continue;
            const auto l = record::parseIndexLine(line);
            if (!l) {
                rebuild(setIndexAside());
                return;
            }
            apply(*l);
            ++ix_.lines;
        }
        ix_.stamp = fi;
        ix_.stampKnown = true;
        ix_.loaded = true;
    }

    // The records made anew from the records' files and the backups' names;
    // written as the new index when asked, under the lock.
    void rebuild(bool write = true) {
        write = write && locked_;
        const QStringList names = QDir(folder_).entryList(QDir::Files | QDir::Hidden);
        std::map<std::int64_t, BackupEntry> records;
        for (const QString& name : names) {
            const std::int64_t seq = record::parseRecordFileName(name);
            if (seq == 0)
                continue;
            const auto bytes = readSmall(path(name), LargestRecord);
            const auto e = bytes ? record::fromLine(*bytes) : std::nullopt;
            if (e && e->seq == seq)
                records[seq] = *e;
        }
        std::set<QString> named;
        for (const auto& [seq, e] : records)
            named.insert(e.file);
        // Backups without a record: what their names and bytes tell.
        std::vector<BackupEntry> unrecorded;
        std::map<QString, std::pair<QString, QString>> firstIndex; // file: action, summary
        bool firstRead = false;
        for (const QString& name : names) {
            const auto parts = record::parseBackupFileName(name);
            if (!parts || named.count(name))
                continue;
            const auto bytes = readSmall(path(name), LargestSaveSize);
            if (!bytes)
                continue;
            BackupEntry e;
            e.file = name;
            e.seq = records.count(parts->seq) ? 0 : parts->seq;
            e.time = parts->time;
            e.leftover = parts->leftover;
            e.size = bytes->size();
            e.sha256 = sha256Of(*bytes);
            e.summary = backupSummary(*bytes);
            e.action = NoRecord;
            e.state = parts->leftover ? WriteState::NotWritten : WriteState::Pending;
            if (parts->seq == 0) {
                if (!firstRead)
                    firstIndex = readFirstIndex();
                firstRead = true;
                if (const auto it = firstIndex.find(name); it != firstIndex.end())
                    std::tie(e.action, e.summary) = it->second;
            }
            unrecorded.push_back(e);
        }
        std::sort(unrecorded.begin(), unrecorded.end(), [](const BackupEntry& a, const BackupEntry& b) {
            return a.time != b.time ? a.time < b.time : a.file < b.file;
        });
        for (const BackupEntry& e : unrecorded)
            if (e.seq > 0)
                records[e.seq] = e;
        for (BackupEntry& e : unrecorded) {
            if (e.seq > 0)
                continue;
            // A name without a seq gets the next one, and a record that keeps it there.
            e.seq = (records.empty() ? 0 : records.rbegin()->first) + 1;
            if (write)
                writeNew(path(record::recordFileName(e.seq)), record::toLine(e), false);
            records[e.seq] = e;
        }
        ix_.records = std::move(records);
        ix_.loaded = true;
        ix_.stampKnown = false; // the next refresh reads the index anew
        ix_.lines = 0;
        if (write)
            writeIndexAnew();
    }

    // The index written whole from the records (no sync: it is a cache).
    void writeIndexAnew() {
        ix_.stampKnown = false; // unknown until written: the next refresh reads it anew
        ix_.lines = 0;
        if (!locked_)
            return;
        QByteArray lines;
        for (const auto& [seq, e] : ix_.records)
            lines += record::toLine(e);
        const QString part = partName(path(IndexName));
        FileInfo fi;
        if (writeNew(part, lines, false, &fi) != 0)
            return;
        if (fileOps().rename(part, path(IndexName)) != 0) {
            fileOps().remove(part);
            return;
        }
        ix_.stamp = fi;
        ix_.stampKnown = true;
        ix_.lines = int(ix_.records.size());
    }

    // Adds lines (already applied to the records) to the index file.
    void append(const QByteArray& lines, int count) {
        // An index grown far beyond its records is written anew.
        if (!ix_.stampKnown)
            return; // not known now: the next reading finds the records it lacks
        if (ix_.lines + count > 3 * BackupsKept + 3 * int(ix_.records.size())) {
            writeIndexAnew();
            return;
        }
        FileOps& ops = fileOps();
        const int fd = ops.openSave(path(IndexName), OpenMode::ReadWrite);
        if (fd < 0) {
            ix_.stampKnown = false;
            return;
        }
        FileInfo fi;
        bool ok = ops.info(fd, fi) == 0 && sameStamp(fi);
        ok = ok && writeFully(fd, lines.constData(), lines.size(), fi.size) == lines.size();
        ok = ok && ops.info(fd, fi) == 0;
        ok = ops.close(fd) == 0 && ok;
        if (!ok) {
            // What the file now holds is not known: the next reading reads it anew (and
            // makes it anew when it is damaged).
            ix_.stampKnown = false;
            return;
        }
        ix_.stamp = fi;
        ix_.stampKnown = true;
        ix_.lines += count;
    }

    // Whether the records include every record file in the folder.
    bool listsEveryRecord() const {
        for (const QString& name :
             QDir(folder_).entryList({QStringLiteral("*.rec")}, QDir::Files | QDir::Hidden))
            if (const std::int64_t seq = record::parseRecordFileName(name);
                seq > 0 && !ix_.records.count(seq))
                return false;
        return true;
    }

    // The store's own temporary files that a backup cut short left (older than the running
    // action by a minute); nothing else is touched.
    void removeOwnLeftovers(const QDateTime& actionStart, const QString& running) {
        if (ix_.partsChecked)
            return;
        bool young = false;
        for (const QFileInfo& f :
             QDir(folder_).entryInfoList({u'*' + PartSuffix}, QDir::Files | QDir::Hidden)) {
            if (!isOwnPart(f.fileName()) || f.fileName() == QFileInfo(running).fileName())
                continue;
            if (f.lastModified().toUTC().secsTo(actionStart) > PartAgeSecs)
                fileOps().remove(f.filePath());
            else
                young = true; // perhaps another editor's backup being written: looked at again next time
        }
        ix_.partsChecked = !young;
    }

    QString path(const QString& name) const { return folder_ + u'/' + name; }
    SlotIndex& index() { return ix_; }
    bool locked() const { return locked_; }

private:
    bool sameStamp(const FileInfo& fi) const {
        return ix_.stampKnown && fi.device == ix_.stamp.device && fi.id == ix_.stamp.id &&
               fi.size == ix_.stamp.size && fi.mtimeNs == ix_.stamp.mtimeNs;
    }

    void apply(const record::IndexLine& l) {
        switch (l.kind) {
        case record::IndexLine::Kind::Record: ix_.records[l.entry.seq] = l.entry; break;
        case record::IndexLine::Kind::Gone: ix_.records.erase(l.entry.seq); break;
        }
    }

    // A refused or damaged index is kept under a name of its own, never removed: whether it
    // could be.
    bool setIndexAside() {
        if (!locked_)
            return false;
        const QString aside =
            QStringLiteral("index-set-aside-%1-%2.jsonl")
                .arg(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss")))
                .arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0'));
        return fileOps().renameNoReplace(path(IndexName), path(aside)) == 0;
    }

    // The actions and summaries the store's first index (a JSON array) gave its backups.
    std::map<QString, std::pair<QString, QString>> readFirstIndex() const {
        std::map<QString, std::pair<QString, QString>> out;
        const auto bytes = readSmall(path(FirstIndexName), LargestIndex);
        if (!bytes)
            return out;
        const QJsonDocument doc = QJsonDocument::fromJson(*bytes);
        for (const QJsonValue& v : doc.array()) {
            const QJsonObject o = v.toObject();
            const QString action = o.value(QStringLiteral("action")).toString();
            if (!action.isEmpty())
                out[o.value(QStringLiteral("file")).toString()] = {
                    action, o.value(QStringLiteral("summary")).toString()};
        }
        return out;
    }

    QString folder_;
    StoreLock lock_;
    SlotIndex& ix_;
    bool locked_ = false;
};

} // namespace

void setBackupClock(std::function<QDateTime()> clock) {
    const std::lock_guard guard(storeMutex());
    clockFunction() = std::move(clock);
}

void forgetBackupIndexes() {
    const std::lock_guard guard(storeMutex());
    slotIndexes().clear();
}

BackupTicket backUpBeforeWriting(const SaveRef& save, const QByteArray& bytes, const QByteArray& result) {
    const BackupPlan* plan = save.backup;
    if (!plan || plan->root.isEmpty())
        return {};
    try {
        BackupNote note;
        note.action = plan->action;
        note.result = result;
        note.undoes = plan->undoes;
        note.redoes = plan->redoes;
        return BackupStore(plan->root, save.path).keep(bytes, note);
    } catch (const SaveError& e) {
        if (plan->writeWithout && plan->writeWithout(e.message()))
            return {};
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
    const auto bytes = readSmall(path, LargestSaveSize);
    if (!bytes)
        return false;
    try {
        BackupNote note;
        note.action = plan->action;
        note.leftover = true;
        BackupStore(plan->root, save.path).keep(*bytes, note);
    } catch (const SaveError&) {
        return false; // it stays where it was kept in any case
    }
    return true;
}

QString defaultBackupRoot() {
#ifdef Q_OS_WIN
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
#else
    // The XDG rules: a data home that is no absolute path is ignored.
    const QString home = qEnvironmentVariable("XDG_DATA_HOME");
    const QString data = QDir::isAbsolutePath(home) ? QDir::cleanPath(home)
                                                    : QDir::homePath() + QStringLiteral("/.local/share");
#endif
    return data + QStringLiteral("/yomikado-save-editor/backups");
}

BackupStore::BackupStore(const QString& root, const QString& savePath)
    : folder_(withSeparator(root) + installFolderKey(savePath) + u'/' +
              fileSafe(QFileInfo(savePath).fileName().toLower())) {}

BackupTicket BackupStore::keep(const QByteArray& bytes, const BackupNote& note) {
    makeFolder(folder_);
    const std::lock_guard guard(storeMutex());
    const QDateTime time = clockNow();
    const QDateTime started = QDateTime::currentDateTimeUtc();
    FileOps& ops = fileOps();

    BackupEntry e;
    e.time = time;
    e.action = note.action;
    e.summary = backupSummary(bytes);
    e.size = bytes.size();
    e.sha256 = hashOf(bytes);
    e.leftover = note.leftover;
    e.undoes = note.undoes;
    e.redoes = note.redoes;
    e.state = note.leftover ? WriteState::NotWritten : WriteState::Pending;
    // The result's hash is made on another thread while the backup is written and synced.
    std::future<QByteArray> result;
    if (!note.result.isEmpty())
        result = std::async(std::launch::async, [r = note.result] { return sha256Of(r); });

    Slot slot(folder_);
    // Equal content shares the newest backup's file, when that file is there and holds it;
    // otherwise the bytes are written and synced under a name of their own first, outside
    // the lock.
    const auto newestFile = [&]() -> QString {
        SlotIndex& ix = slot.index();
        if (ix.records.empty())
            return {};
        const BackupEntry& newest = ix.records.rbegin()->second;
        return newest.size == bytes.size() && newest.sha256 == e.sha256 &&
                       holds(slot.path(newest.file), bytes)
                   ? newest.file
                   : QString();
    };
    if (!slot.index().loaded)
        slot.refresh(); // unlocked: whatever needs writing waits for the lock
    QString shared = newestFile();
    QString part;
    const auto writePart = [&] {
        part = partName(slot.path(QStringLiteral("backup")));
        if (const int err = writeNew(part, bytes, true); err != 0)
            backupFailure(err);
    };
    if (shared.isEmpty())
        writePart();
    try {
        slot.lock();
        slot.refresh();
        slot.removeOwnLeftovers(started, part);
        SlotIndex& ix = slot.index();
        if (!shared.isEmpty() && newestFile() != shared) {
            shared.clear(); // another editor's backup came in between
            writePart();
        }
        if (result.valid()) {
            e.result = result.get();
            lastResult = {note.result, e.result};
        }
        // The next seq, claimed by creating its record: a record already there means the
        // index missed it, and it is made anew from the records. A full store gives the
        // oldest record's file to the new one (no new file: the file system makes files
        // slowly where many went recently); the oldest backup's own file goes only later.
        int err = EEXIST;
        std::optional<BackupEntry> recycled;
        for (int attempt = 0; attempt < 3 && err == EEXIST; ++attempt) {
            if (attempt > 0)
                slot.rebuild();
            e.seq = (ix.records.empty() ? 0 : ix.records.rbegin()->first) + 1;
            e.file = shared.isEmpty() ? record::backupFileName(e.seq, time, note.leftover) : shared;
            recycled.reset();
            if (ix.records.size() >= std::size_t(BackupsKept))
                recycled = ix.records.begin()->second;
            err = putRecord(slot.path(record::recordFileName(e.seq)), record::toLine(e),
                            recycled ? slot.path(record::recordFileName(recycled->seq)) : QString());
        }
        if (err != 0) {
            if (recycled) // the oldest keeps its record (when it lost it)
                writeNew(slot.path(record::recordFileName(recycled->seq)), record::toLine(*recycled), false);
            backupFailure(err);
        }
        if (!part.isEmpty()) {
            if (ops.renameNoReplace(part, slot.path(e.file)) != 0) {
                const int renameErr = errno;
                ops.remove(slot.path(record::recordFileName(e.seq)));
                if (recycled) // the oldest keeps its record after all
                    writeNew(slot.path(record::recordFileName(recycled->seq)), record::toLine(*recycled),
                             false);
                backupFailure(renameErr);
            }
            part.clear();
            ops.syncFolder(folder_);
        }
        // The backup is complete and named: the oldest records go, and the files no record
        // names any more.
        ix.records[e.seq] = e;
        QByteArray lines = record::toLine(e);
        int count = 1;
        std::vector<BackupEntry> gone;
        while (ix.records.size() > std::size_t(BackupsKept)) {
            gone.push_back(ix.records.begin()->second);
            ix.records.erase(ix.records.begin());
            lines += record::goneLine(gone.back().seq);
            ++count;
        }
        slot.append(lines, count);
        std::set<QString> named;
        for (const auto& [seq, kept] : ix.records)
            named.insert(kept.file);
        for (const BackupEntry& old : gone) {
            if (!recycled || old.seq != recycled->seq)
                ops.remove(slot.path(record::recordFileName(old.seq)));
            if (!named.count(old.file))
                ops.remove(slot.path(old.file));
        }
    } catch (const SaveError&) {
        if (!part.isEmpty())
            ops.remove(part);
        throw;
    }
    return BackupTicket{folder_, e.seq, shared.isEmpty()};
}

void markBackup(const BackupTicket& ticket, WriteState state) noexcept {
    if (!ticket || state == WriteState::Pending)
        return;
    // The record alone says it, without the lock: nobody else writes a record's state. The
    // index learns it when it is next written whole; until then a reading asks the record
    // of every entry that the index calls pending.
    try {
        const std::lock_guard guard(storeMutex());
        markRecord(ticket.folder + u'/' + record::recordFileName(ticket.seq), state);
        auto& indexes = slotIndexes();
        if (const auto ix = indexes.find(ticket.folder); ix != indexes.end())
            if (const auto it = ix->second.records.find(ticket.seq); it != ix->second.records.end())
                it->second.state = state;
    } catch (...) {
        // the record stays Pending
    }
}

void markBackupByFile(const BackupTicket& ticket, const QString& path, const QByteArray& result) noexcept {
    if (!ticket)
        return;
    const auto now = readSmall(path, LargestSaveSize);
    if (now)
        markBackup(ticket, *now == result ? WriteState::Written : WriteState::NotWritten);
}

std::vector<BackupEntry> BackupStore::list() const {
    if (!QFileInfo(folder_).isDir())
        return {};
    const std::lock_guard guard(storeMutex());
    Slot slot(folder_);
    slot.tryLock(); // without it, the index is read but not written
    slot.refresh();
    if (!slot.listsEveryRecord())
        slot.rebuild();
    std::vector<BackupEntry> entries;
    for (auto& [seq, e] : slot.index().records) {
        if (e.state == WriteState::Pending)
            e.state = recordState(slot.path(record::recordFileName(seq)));
        entries.push_back(e);
    }
    std::reverse(entries.begin(), entries.end());
    for (BackupEntry& e : entries) {
        const QFileInfo f(slot.path(e.file));
        e.damaged = !f.isFile() || f.size() != e.size;
    }
    return entries;
}

QByteArray BackupStore::read(const BackupEntry& entry) const {
    const auto damaged = [&] {
        return SaveError(SaveError::Kind::Format,
                         QStringLiteral("バックアップ「%1」は壊れているため、使えません。").arg(entry.file));
    };
    if (!record::parseBackupFileName(entry.file))
        throw damaged();
    const auto bytes = readSmall(folder_ + u'/' + entry.file, LargestSaveSize);
    // A file that is there but cannot be read now (no memory, an I/O error) is not damaged:
    // the reason is told.
    if (const int err = errno; !bytes && err != ENOENT && err != EFBIG)
        throw SaveError(
            SaveError::Kind::File,
            QStringLiteral("バックアップ「%1」を読めません（%2）。").arg(entry.file, reasonText(err)));
    if (!bytes || bytes->size() != entry.size || sha256Of(*bytes) != entry.sha256)
        throw damaged();
    return *bytes;
}

QString backupSummary(const QByteArray& save) {
    using namespace CharacterRecord;
    // The first human record starts right behind the header, whatever the layout: the
    // summary needs no walk, and a save cut short shows the parts it still holds.
    constexpr FieldAt MagAt(Base::Record, Mag), MakkaAt(Base::Record, Makka), LevelAt(Base::Record, Level);
    constexpr FieldAt NameAt = FieldAt::text(Base::Record, FamilyName);
    constexpr FieldAt PlaceAt = FieldAt::text(Base::Save, SaveHeader::SavePlace);
    const FieldReader hero(save, {nullptr, SaveHeader::Size});
    QStringList parts;
    if (hero.holds(MagAt))
        parts << QStringLiteral("MAG %1").arg(qint64(hero.value(MagAt)));
    if (hero.holds(MakkaAt))
        parts << QStringLiteral("Makka %1").arg(qint64(hero.value(MakkaAt)));
    if (hero.holds(PlaceAt))
        parts << hero.text(PlaceAt);
    if (hero.holds(LevelAt)) // the name lies before the level
        parts << hero.text(NameAt, NameTextBytes) + QStringLiteral(" Lv") +
                     QString::number(hero.value(LevelAt));
    return parts.join(QChar(0x3000)); // an ideographic space between the parts
}

} // namespace yk

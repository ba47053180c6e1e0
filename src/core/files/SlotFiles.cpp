#include "core/files/SlotFiles.h"

#include "core/files/FileLayer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <optional>

#ifdef Q_OS_UNIX
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <cerrno>
#include <sys/inotify.h>
#include <sys/vfs.h>
#endif

namespace yk {

QString slotFileName(int slot) {
    return QStringLiteral("save000%1.dds").arg(QString::number(slot & 0xF, 16).toUpper());
}

QString withSeparator(const QString& folder) {
    // Inside the program paths use "/"; native separators are for display only.
    const QString f = QDir::fromNativeSeparators(folder);
    return f.endsWith(u'/') ? f : f + u'/';
}

namespace {

// The folder itself: which folder it is and when its names last changed.
struct FolderStamp {
    bool known = false;
    std::uint64_t device = 0;
    std::uint64_t id = 0;
    std::int64_t mtimeNs = 0;
    bool operator==(const FolderStamp&) const = default;
};

// Through the real file system always: the listing is no step of a write, and a layer
// that fails a chosen call of a write must not count these.
FolderStamp stampOf(const QString& folder) {
    FileInfo info;
    if (systemFileOps().infoOfPath(folder, info) != 0)
        return {};
    return {true, info.device, info.id, info.mtimeNs};
}

std::int64_t nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// How long after a folder's last change its modification time is no proof that nothing
// changed since: the clock of a file system moves in ticks (whole seconds, two on some),
// and another machine's clock (a network folder) may lag a little.
std::int64_t tickMargin(std::int64_t mtimeNs) {
    constexpr std::int64_t second = 1'000'000'000;
    return mtimeNs % second == 0 ? 3 * second : second;
}

// Exact-name lookups inside one folder.
class FolderLookup {
public:
    explicit FolderLookup(const QString& folder) : folder_(folder) {
#ifdef Q_OS_UNIX
        fd_ = ::open(systemName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
#endif
    }
    ~FolderLookup() {
#ifdef Q_OS_UNIX
        if (fd_ >= 0)
            ::close(fd_);
#endif
    }
    FolderLookup(const FolderLookup&) = delete;
    FolderLookup& operator=(const FolderLookup&) = delete;

    // The file of exactly this name, as the listing counts files: anything but a folder
    // (or a link to one); a link that names nothing counts. Its id tells two names of one
    // file apart from two files (a folder that ignores case finds a file by any spelling).
    std::optional<std::uint64_t> file(const QString& name) const {
#ifdef Q_OS_UNIX
        if (fd_ >= 0) {
            const QByteArray n = systemName(name);
            struct stat st {};
            if (::fstatat(fd_, n.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
                return std::nullopt;
            const std::uint64_t id = st.st_ino;
            if (S_ISLNK(st.st_mode) && ::fstatat(fd_, n.constData(), &st, 0) != 0)
                return id;
            if (S_ISDIR(st.st_mode))
                return std::nullopt;
            return id;
        }
#endif
        const QFileInfo info(folder_ + name);
        if (info.isSymLink() ? info.isDir() : !info.exists() || info.isDir())
            return std::nullopt;
        return 0; // no ids: such a folder ignores case
    }
    bool hasFile(const QString& name) const { return file(name).has_value(); }

private:
    QString folder_;
    int fd_ = -1;
};

// Where name has a letter with two cases. (The listing also matches the few letters whose
// case folding joins a third character, such as the long s; no program spells a name so,
// and the ordinary spellings find every name a program makes.)
QList<qsizetype> caseLetters(const QString& name) {
    QList<qsizetype> at;
    for (qsizetype i = 0; i < name.size(); ++i)
        if (name[i].toLower() != name[i].toUpper())
            at << i;
    return at;
}

// The files under every spelling of name in either case, name itself left out.
QStringList otherSpellings(const FolderLookup& disk, const QString& name, const QList<qsizetype>& letters) {
    QStringList found;
    QString spelling = name;
    for (std::uint64_t mask = 1; mask < (std::uint64_t(1) << letters.size()); ++mask) {
        for (qsizetype k = 0; k < letters.size(); ++k) {
            const QChar c = name[letters[k]];
            const QChar other = c.isUpper() ? c.toLower() : c.toUpper();
            spelling[letters[k]] = (mask >> k) & 1 ? other : c;
        }
        if (disk.hasFile(spelling))
            found << spelling;
    }
    return found;
}

} // namespace

struct FolderNames::Listing {
    QStringList names;
    QHash<QString, QStringList> spellings; // by case-folded name
    FolderStamp stamp;                     // the folder as it was when the pass began
    bool sure = false;                     // its modification time proves later changes
    bool watched = false;                  // the system reports its every change (NameWatch)
};

namespace {

std::mutex keptLock;
// The folders listed last, by their path; a few, since the program works in one or two.
QHash<QString, std::shared_ptr<const FolderNames::Listing>>& keptListings() {
    static QHash<QString, std::shared_ptr<const FolderNames::Listing>> kept;
    return kept;
}

// The changes of a kept folder's names as the system reports them (inotify), from before
// the pass that listed it: with them the listing stays exact whatever the folder's
// modification time can tell, a name made in the same tick as the program's own change
// too. The system adds a report while it makes the change, so a reading of the reports
// holds every change made before it. Only where every change of the folder passes through
// this system (a local file system, not a network folder), and only while no report was
// lost (a full queue) and the folder is still the one watched; otherwise the folder is
// listed again. All of it under keptLock.
class NameWatch {
public:
    // Starts (or starts anew) the watch of folder, forgetting what it told before: whether
    // it reports the folder's changes from now on.
    bool start(const QString& folder) {
#ifdef Q_OS_LINUX
        stop(folder);
        if (!enabled || !onLocalDisk(folder) || !open())
            return false;
        // Changes of the folder's entries only: no reports of the files' own changes, and no
        // walk of the folder's entries by the system when the watch is made.
        const int wd = ::inotify_add_watch(fd_, systemName(folder).constData(),
                                           IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                                               IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR);
        if (wd < 0)
            return false;
        if (const auto other = folderOf_.constFind(wd); other != folderOf_.constEnd() && *other != folder)
            watches_.remove(*other); // the same folder under another path: that one loses it
        folderOf_.insert(wd, folder);
        watches_.insert(folder, Watch{wd, {}, false});
        return true;
#else
        static_cast<void>(folder);
        return false;
#endif
    }
    void stop(const QString& folder) {
#ifdef Q_OS_LINUX
        const auto it = watches_.constFind(folder);
        if (it == watches_.constEnd())
            return;
        ::inotify_rm_watch(fd_, it->wd);
        folderOf_.remove(it->wd);
        watches_.erase(it);
#else
        static_cast<void>(folder);
#endif
    }
    void stopAll() {
        for (const QString& folder : watches_.keys())
            stop(folder);
    }
    bool enabled = true; // FolderNames::followReports

    // The names of folder that changed since the watch started or was last asked (each at
    // most once), or nothing when the watch can no longer tell every change.
    std::optional<QStringList> changedNames(const QString& folder) {
        readReports();
        const auto it = watches_.find(folder);
        if (it == watches_.end() || it->lost)
            return std::nullopt;
        QStringList names(it->changed.cbegin(), it->changed.cend());
        it->changed.clear();
        return names;
    }

private:
    struct Watch {
        int wd = -1;
        QSet<QString> changed;
        bool lost = false; // a report was lost, or the folder went
    };

#ifdef Q_OS_LINUX
    // File systems whose every change is made by this system, as far as it can tell.
    static bool onLocalDisk(const QString& folder) {
        struct statfs fs {};
        if (::statfs(systemName(folder).constData(), &fs) != 0)
            return false;
        switch (static_cast<unsigned long>(fs.f_type)) {
        case 0xEF53:     // ext2, ext3, ext4
        case 0x58465342: // xfs
        case 0x9123683E: // btrfs
        case 0x01021994: // tmpfs
        case 0xF2F52010: // f2fs
        case 0x2FC12FC1: // zfs
        case 0xCA451A4E: // bcachefs
        case 0x3153464A: // jfs
        case 0x52654973: // reiserfs
        case 0x4D44:     // vfat
        case 0x2011BAB0: // exfat
        case 0x7366746E: // ntfs3
            return true;
        default: return false; // network folders, FUSE, overlays: changes may come unreported
        }
    }

    bool open() {
        if (fd_ < 0)
            fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        return fd_ >= 0;
    }

    void readReports() {
        if (fd_ < 0)
            return;
        alignas(inotify_event) char buf[64 * 1024];
        for (;;) {
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n <= 0) {
                if (n < 0 && errno == EINTR)
                    continue;
                if (n < 0 && errno != EAGAIN)
                    loseAll(); // the reports cannot be read: none is trusted
                return;
            }
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
                at += ssize_t(sizeof(inotify_event) + e->len);
                if (e->mask & IN_Q_OVERFLOW) {
                    loseAll();
                    continue;
                }
                const auto folder = folderOf_.constFind(e->wd);
                if (folder == folderOf_.constEnd())
                    continue; // a watch already stopped
                Watch& w = watches_[*folder];
                if (e->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT))
                    w.lost = true;
                else if (e->len > 0)
                    w.changed.insert(nameFromSystem(QByteArray(e->name)));
            }
        }
    }

    void loseAll() {
        for (Watch& w : watches_)
            w.lost = true;
    }

    int fd_ = -1;
#else
    void readReports() {} // no watch is ever started
#endif
    QHash<int, QString> folderOf_;
    QHash<QString, Watch> watches_;
};

NameWatch& nameWatch() {
    static NameWatch watch;
    return watch;
}

void keep(const QString& folder, std::shared_ptr<const FolderNames::Listing> listing) {
    const std::lock_guard guard(keptLock);
    auto& kept = keptListings();
    if (kept.size() >= 8 && !kept.contains(folder)) {
        for (const QString& other : kept.keys())
            nameWatch().stop(other);
        kept.clear();
    }
    kept.insert(folder, std::move(listing));
}

// Calls f with the name of each file of the folder, unsorted (the lookups need no order):
// anything but a folder or a link to one, hidden files and links that name nothing
// included.
template <typename F> void forEachFile(const QString& folder, F f) {
#ifdef Q_OS_UNIX
    // The entries as the system reads them, their kind from the entry itself where the file
    // system gives it: a stat for each only where it does not.
    if (DIR* dir = ::opendir(systemName(folder).constData())) {
        while (const dirent* e = ::readdir(dir)) {
            const char* n = e->d_name;
            if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
                continue;
            bool isFolder = e->d_type == DT_DIR;
            if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
                struct stat st {};
                isFolder = ::fstatat(::dirfd(dir), n, &st, 0) == 0 && S_ISDIR(st.st_mode);
            }
            if (!isFolder)
                f(nameFromSystem(QByteArray(n))); // a name that is not UTF-8 too
        }
        ::closedir(dir);
        return;
    }
#endif
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System);
    while (it.hasNext()) {
        it.next();
        f(it.fileName());
    }
}

std::shared_ptr<const FolderNames::Listing> listNow(const QString& folder) {
    auto listing = std::make_shared<FolderNames::Listing>();
    // The watch and the stamp before the pass: a change made while it runs shows as a
    // change next time.
    {
        const std::lock_guard guard(keptLock);
        listing->watched = nameWatch().start(folder);
    }
    listing->stamp = stampOf(folder);
    const std::int64_t began = nowNs();
    forEachFile(folder, [&](const QString& name) {
        listing->names << name;
        listing->spellings[name.toCaseFolded()] << name;
    });
    listing->sure =
        listing->stamp.known && listing->stamp.mtimeNs + tickMargin(listing->stamp.mtimeNs) < began;
    keep(folder, listing);
    return listing;
}

void add(FolderNames::Listing& l, const QString& name) {
    l.names << name;
    l.spellings[name.toCaseFolded()] << name;
}

void remove(FolderNames::Listing& l, const QString& name) {
    l.names.removeOne(name);
    const QString folded = name.toCaseFolded();
    auto it = l.spellings.find(folded);
    if (it != l.spellings.end() && (it->removeOne(name), it->isEmpty()))
        l.spellings.erase(it);
}

// A watched listing brought up to the folder's names now: each name the watch reported is
// looked up on the disk as it is now. Nothing when the watch can no longer tell.
std::shared_ptr<const FolderNames::Listing> followed(const QString& folder,
                                                     std::shared_ptr<const FolderNames::Listing> kept) {
    const auto changed = nameWatch().changedNames(folder);
    if (!changed)
        return nullptr;
    std::shared_ptr<FolderNames::Listing> now;
    const FolderLookup disk(folder);
    for (const QString& name : *changed) {
        const auto it = kept->spellings.constFind(name.toCaseFolded());
        const bool listed = it != kept->spellings.constEnd() && it->contains(name);
        if (disk.hasFile(name) == listed)
            continue;
        if (!now)
            now = std::make_shared<FolderNames::Listing>(*kept);
        if (listed)
            remove(*now, name);
        else
            add(*now, name);
        kept = now;
    }
    return kept;
}

} // namespace

FolderNames::FolderNames(const QString& folder) : folder_(withSeparator(folder)) { relist(); }

FolderNames FolderNames::current(const QString& folder) {
    FolderNames names;
    names.folder_ = withSeparator(folder);
    const FolderStamp now = stampOf(names.folder_);
    {
        const std::lock_guard guard(keptLock);
        const auto kept = keptListings().value(names.folder_);
        // A watched folder is known by its reports, as long as it is the folder watched.
        if (kept && kept->watched && now.known && now.device == kept->stamp.device &&
            now.id == kept->stamp.id) {
            if (auto listing = followed(names.folder_, kept)) {
                if (listing != kept)
                    keptListings().insert(names.folder_, listing);
                names.listing_ = std::move(listing);
                names.inDoubt_ = false;
                return names;
            }
        } else if (kept && !kept->watched && now.known && kept->stamp == now) {
            names.listing_ = kept;
            names.inDoubt_ = !kept->sure;
            return names;
        }
    }
    names.relist();
    return names;
}

void FolderNames::ownChange(const QString& folder, const QStringList& gone, const QStringList& added) {
    const QString key = withSeparator(folder);
    const std::lock_guard guard(keptLock);
    auto& kept = keptListings();
    const auto old = kept.value(key);
    if (!old || old->watched)
        return; // a watched folder's reports tell of the change
    auto listing = std::make_shared<Listing>(*old);
    for (const QString& name : gone)
        remove(*listing, name);
    for (const QString& name : added)
        add(*listing, name);
    listing->stamp = stampOf(key);
    // Another program may have changed the folder alongside, in the same tick: the names
    // it made are looked up one by one until the folder is listed again.
    listing->sure = false;
    kept.insert(key, std::move(listing));
}

void FolderNames::forgetAll() {
    const std::lock_guard guard(keptLock);
    keptListings().clear();
    nameWatch().stopAll();
}

void FolderNames::followReports(bool on) {
    const std::lock_guard guard(keptLock);
    keptListings().clear();
    nameWatch().stopAll();
    nameWatch().enabled = on;
}

void FolderNames::relist() const {
    listing_ = listNow(folder_);
    ++listings_;
    // Made for this action: what changes from now on is the action's own race with the
    // change, as with any name it looks up.
    inDoubt_ = false;
    lookedUp_ = 0;
}

QString FolderNames::spelledOnDisk(const QString& name) const {
    const auto it = listing_->spellings.constFind(name.toCaseFolded());
    if (it == listing_->spellings.constEnd())
        return {};
    if (it->contains(name))
        return name;
    // Of several other spellings, the same one every time.
    return *std::min_element(it->cbegin(), it->cend());
}

QString FolderNames::find(const QString& name) const {
    const FolderLookup disk(folder_);
    // The exact spelling wins over every other; a file that came under it since the
    // listing is found, and one that went makes the folder listed again.
    const QString listed = spelledOnDisk(name);
    const auto exact = disk.file(name);
    if (listed == name) {
        if (exact)
            return name;
        relist();
        return spelledOnDisk(name);
    }
    if (!listed.isEmpty()) {
        const auto other = disk.file(listed);
        if (!other) {
            relist();
            return spelledOnDisk(name);
        }
        // Where the folder ignores case, both spellings name the one file listed.
        return exact && *exact != *other ? name : listed;
    }
    if (exact)
        return name;
    if (!inDoubt_)
        return {};
    // A name in another spelling may have come since the listing without changing the
    // folder's modification time: each spelling is looked up, or, when that would cost
    // more than a pass (a small folder, many lookups), the folder is listed again.
    const qsizetype budget = listing_->names.size() / 8 + 16;
    const QList<qsizetype> letters = caseLetters(name);
    const qsizetype spellings = letters.size() < 30 ? qsizetype(1) << letters.size() : budget + 1;
    if (lookedUp_ + spellings > budget) {
        relist();
        return spelledOnDisk(name);
    }
    lookedUp_ += spellings;
    const QStringList found = otherSpellings(disk, name, letters);
    return found.isEmpty() ? QString() : *std::min_element(found.cbegin(), found.cend());
}

QString keptLeftoverName(const QString& name, const QString& time, int n) {
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    return stem + QStringLiteral("-kept-") + time + (n > 1 ? u'-' + QString::number(n) : QString()) +
           extension;
}

QString FolderNames::path(const QString& name) const {
    const QString onDisk = find(name);
    return folder_ + (onDisk.isEmpty() ? name : onDisk);
}

bool FolderNames::followsReports() const { return listing_ && listing_->watched; }

bool FolderNames::hasSaves() const {
    static const QRegularExpression pattern(QStringLiteral("^save000.*\\.dds$"),
                                            QRegularExpression::CaseInsensitiveOption);
    for (const QString& name : listing_->names)
        if (pattern.match(name).hasMatch())
            return true;
    return false;
}

QString findNoCase(const QString& folder, const QString& name) {
    return FolderNames::current(folder).find(name);
}

QString pathNoCase(const QString& folder, const QString& name) {
    return FolderNames::current(folder).path(name);
}

} // namespace yk

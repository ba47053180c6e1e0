#include "SlotFiles.h"

#include "FileLayer.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>

namespace yk {

QString slotFileName(int slot) {
    // Only the low four bits count: slot 10 gives save000A.dds, and 16 wraps round to
    // save0000.dds.
    return QStringLiteral("save000%1.dds").arg(QString::number(slot & 0xF, 16).toUpper());
}

QString withSeparator(const QString& folder) {
    // Inside the program paths use "/"; native separators are for display only.
    const QString f = QDir::fromNativeSeparators(folder);
    return f.endsWith(u'/') ? f : f + u'/';
}

FolderNames::FolderNames(const QString& folder) : folder_(withSeparator(folder)) {
    // Unsorted: the lookups need no order, and a folder of many files is read once. The
    // file layer spells each name as the system does, one that is not UTF-8 too.
    names_ = namesIn(folder_);
    for (const QString& name : std::as_const(names_))
        spellings_[name.toCaseFolded()] << name;
}

QString FolderNames::find(const QString& name) const {
    const auto it = spellings_.constFind(name.toCaseFolded());
    if (it == spellings_.constEnd())
        return {};
    if (it->contains(name))
        return name;
    // Of several other spellings, the same one every time.
    return *std::min_element(it->cbegin(), it->cend());
}

QString keptLeftoverName(const QString& name, const QString& time, int n) {
    // A dot at index 0 starts no extension: ".dds" is all stem, so the suffix goes to its end.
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

bool FolderNames::hasSaves() const {
    // Looser than slotFileName: "save0001 copy.dds" matches as well.
    static const QRegularExpression pattern(QStringLiteral("^save000.*\\.dds$"),
                                            QRegularExpression::CaseInsensitiveOption);
    for (const QString& name : names_)
        if (pattern.match(name).hasMatch())
            return true;
    return false;
}

QString findNoCase(const QString& folder, const QString& name) { return FolderNames(folder).find(name); }

QString pathNoCase(const QString& folder, const QString& name) { return FolderNames(folder).path(name); }

} // namespace yk

#include "SlotFiles.h"

#include <QDir>
#include <QRegularExpression>

namespace yk {

QString slotFileName(int slot) {
    return QStringLiteral("save000%1.dds").arg(QString::number(slot & 0xF, 16).toUpper());
}

QString withSeparator(const QString& folder) {
    // Inside the program paths use "/"; native separators are for display only.
    const QString f = QDir::fromNativeSeparators(folder);
    return f.endsWith(u'/') ? f : f + u'/';
}

QString findNoCase(const QString& folder, const QString& name) {
    const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    QString found;
    for (const QString& e : entries) {
        if (e == name)
            return e;
        if (found.isEmpty() && e.compare(name, Qt::CaseInsensitive) == 0)
            found = e;
    }
    return found;
}

QString pathNoCase(const QString& folder, const QString& name) {
    const QString onDisk = findNoCase(folder, name);
    return withSeparator(folder) + (onDisk.isEmpty() ? name : onDisk);
}

QString keptLeftoverName(const QString& name, const QString& time, int n) {
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    return stem + QStringLiteral("-kept-") + time + (n > 1 ? u'-' + QString::number(n) : QString()) +
           extension;
}

bool folderHasSaves(const QString& folder) {
    static const QRegularExpression pattern(QStringLiteral("^save000.*\\.dds$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QStringList entries = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& e : entries)
        if (pattern.match(e).hasMatch())
            return true;
    return false;
}

} // namespace yk

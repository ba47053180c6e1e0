/*
 * Turns backup records into lines of JSON and file names, and reads both back strictly, touching
 * no files itself. Writing goes from a BackupEntry through toLine; reading goes through objectOf,
 * then fromLine or parseIndexLine, which hand back nothing as soon as one value is unusable. The
 * name builders and the name parsers must agree on digits, time format and leftover mark, since a
 * record is accepted only if its file name parses. The functions share no state apart from
 * constants and compiled patterns.
 */
#include "core/backup/BackupRecord.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <algorithm>

namespace yk::record {

namespace {

const QString TimeFormat = QStringLiteral("yyyyMMdd-HHmmss-zzz");
const QString Suffix = QStringLiteral(".dds");
const QString LeftoverMark = QStringLiteral("-leftover");

// Pads to at least six digits and never cuts: 12 gives "000012", while 1234567 keeps its seven
// digits, which the parsers accept too.
QString seqText(std::int64_t seq) { return QStringLiteral("%1").arg(seq, 6, 10, QChar(u'0')); }

QDateTime utcOf(const QString& stamp) {
    QDateTime t = QDateTime::fromString(stamp, TimeFormat);
    // fromString takes the digits as local time. The stamp was written in UTC, so the spec is
    // replaced without moving the clock reading; converting with toUTC here would shift it by the
    // zone's offset.
    t.setTimeSpec(Qt::UTC);
    return t;
}

const char* stateName(WriteState s) {
    switch (s) {
    case WriteState::Written: return "written";
    case WriteState::NotWritten: return "not-written";
    case WriteState::Pending: break;
    }
    return "pending";
}

std::optional<WriteState> stateOf(const QString& name) {
    // Compares with the spellings of stateName, so writing and reading cannot drift apart. An
    // unknown word gives nothing, not Pending.
    for (const WriteState s : {WriteState::Pending, WriteState::Written, WriteState::NotWritten})
        if (name == QLatin1String(stateName(s)))
            return s;
    return std::nullopt;
}

bool isHash(const QByteArray& h) {
    // Lower case only, as toHex writes it; an empty hash fails, so fromLine allows an empty result
    // separately.
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    return hex.match(QString::fromLatin1(h)).hasMatch();
}

std::optional<QJsonObject> objectOf(const QByteArray& line) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    return doc.object();
}

// A whole number of the object, or -1 when it is missing or none.
std::int64_t integerOf(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble())
        return -1;
    return v.toInteger(-1);
}

} // namespace

QString backupFileName(std::int64_t seq, const QDateTime& time, bool leftover) {
    return seqText(seq) + u'-' + time.toUTC().toString(TimeFormat) + (leftover ? LeftoverMark : QString()) +
           Suffix;
}

QString recordFileName(std::int64_t seq) { return seqText(seq) + QStringLiteral(".rec"); }

std::optional<NameParts> parseBackupFileName(const QString& name) {
    // At most 18 digits, so the number always fits a 64-bit integer.
    static const QRegularExpression current(
        QStringLiteral("^([0-9]{6,18})-([0-9]{8}-[0-9]{6}-[0-9]{3})(-leftover)?\\.dds$"));
    static const QRegularExpression first(
        QStringLiteral("^([0-9]{8}-[0-9]{6}-[0-9]{3})(-leftover)?(-[0-9]{1,2})?\\.dds$"));
    NameParts parts;
    if (const auto m = current.match(name); m.hasMatch()) {
        parts.seq = m.captured(1).toLongLong();
        parts.time = utcOf(m.captured(2));
        parts.leftover = m.hasCaptured(3);
    } else if (const auto m1 = first.match(name); m1.hasMatch()) {
        parts.time = utcOf(m1.captured(1));
        parts.leftover = m1.hasCaptured(2);
    } else {
        return std::nullopt;
    }
    // Seq 0 means that the name carries none, so "000000-" before a time is refused. Digits in the
    // right places may still be no date, such as month 13.
    if (!parts.time.isValid() || (parts.seq == 0 && current.match(name).hasMatch()))
        return std::nullopt;
    return parts;
}

std::int64_t parseRecordFileName(const QString& name) {
    static const QRegularExpression rec(QStringLiteral("^([0-9]{6,18})\\.rec$"));
    const auto m = rec.match(name);
    return m.hasMatch() ? std::max<std::int64_t>(m.captured(1).toLongLong(), 0) : 0;
}

QByteArray stateField(WriteState state) {
    QByteArray name(stateName(state));
    // 11 is the length of "not-written", the longest state: "written" gets four spaces, and with
    // its quotes every field takes 13 bytes.
    return '"' + name + QByteArray(11 - name.size(), ' ') + '"';
}

// The state is joined on by hand because QJsonObject sorts its keys and would not put it first.
// mid(1) drops the object's own opening brace.
QByteArray toLine(const BackupEntry& e) {
    const QJsonObject o{{QStringLiteral("seq"), qint64(e.seq)},
                        {QStringLiteral("file"), e.file},
                        {QStringLiteral("time"), e.time.toUTC().toString(Qt::ISODateWithMs)},
                        {QStringLiteral("action"), e.action},
                        {QStringLiteral("summary"), e.summary},
                        {QStringLiteral("size"), e.size},
                        {QStringLiteral("sha256"), QString::fromLatin1(e.sha256)},
                        {QStringLiteral("result"), QString::fromLatin1(e.result)},
                        {QStringLiteral("undoes"), qint64(e.undoes)},
                        {QStringLiteral("redoes"), qint64(e.redoes)},
                        {QStringLiteral("leftover"), e.leftover}};
    // The state first, at StateFieldAt: {"state":"written    ",…
    return "{\"state\":" + stateField(e.state) + ',' +
           QJsonDocument(o).toJson(QJsonDocument::Compact).mid(1) + '\n';
}

std::optional<BackupEntry> fromLine(const QByteArray& line) {
    const auto o = objectOf(line);
    if (!o)
        return std::nullopt;
    BackupEntry e;
    // A missing or fractional number comes back as -1, which the check below refuses, so a record
    // without "undoes" or "redoes" is refused whole.
    e.seq = integerOf(*o, "seq");
    e.file = o->value(QStringLiteral("file")).toString();
    e.time = QDateTime::fromString(o->value(QStringLiteral("time")).toString(), Qt::ISODateWithMs).toUTC();
    e.action = o->value(QStringLiteral("action")).toString();
    e.summary = o->value(QStringLiteral("summary")).toString();
    e.size = integerOf(*o, "size");
    e.sha256 = o->value(QStringLiteral("sha256")).toString().toLatin1();
    e.result = o->value(QStringLiteral("result")).toString().toLatin1();
    // The padding of the fixed-width field is trimmed before the name is looked up.
    const auto state = stateOf(o->value(QStringLiteral("state")).toString().trimmed());
    e.undoes = integerOf(*o, "undoes");
    e.redoes = integerOf(*o, "redoes");
    e.leftover = o->value(QStringLiteral("leftover")).toBool();
    // A name from a record is used as a path only when it is one of the store's own.
    if (e.seq <= 0 || !parseBackupFileName(e.file) || !e.time.isValid() || e.size < 0 || !isHash(e.sha256) ||
        !(e.result.isEmpty() || isHash(e.result)) || !state || e.undoes < 0 || e.redoes < 0)
        return std::nullopt;
    e.state = *state;
    return e;
}

QByteArray goneLine(std::int64_t seq) {
    return QJsonDocument(QJsonObject{{QStringLiteral("seq"), qint64(seq)}, {QStringLiteral("gone"), true}})
               .toJson(QJsonDocument::Compact) +
           '\n';
}

std::optional<IndexLine> parseIndexLine(const QByteArray& line) {
    const auto o = objectOf(line);
    if (!o)
        return std::nullopt;
    IndexLine l;
    // The "file" key alone marks a full record. A broken one is refused here, never taken for a
    // gone line.
    if (o->contains(QStringLiteral("file"))) {
        const auto e = fromLine(line);
        if (!e)
            return std::nullopt;
        l.entry = *e;
        return l;
    }
    // A gone line such as {"gone":true,"seq":7} fills in only the seq; the rest of the entry keeps
    // its defaults.
    l.entry.seq = integerOf(*o, "seq");
    if (l.entry.seq <= 0)
        return std::nullopt;
    if (!o->value(QStringLiteral("gone")).toBool())
        return std::nullopt;
    l.kind = IndexLine::Kind::Gone;
    return l;
}

} // namespace yk::record

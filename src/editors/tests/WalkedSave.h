#pragma once
// A built save in a temporary folder, chosen as the session's slot and walked as the edit
// menu walks it, so that editors find it where they look for it.
#include "LayoutWalk.h"
#include "SaveBuilder.h"
#include "Session.h"

#include <QTemporaryDir>
#include <initializer_list>
#include <utility>

namespace yk::test {

struct WalkedSave {
    explicit WalkedSave(const fixture::SaveBuilder& builder)
        : at(builder.positions()), original(builder.build()) {
        path = dir.filePath(QStringLiteral("save0003.dds"));
        fixture::writeFile(path, original);
        session() = Session{};
        session().SaveFolder = dir.path() + u'/';
        session().SaveName = QStringLiteral("save0003.dds");
        session().SavePath = path;
        LayoutWalk(path);
        layout = session().layout;
    }

    QByteArray bytes() const { return fixture::readFile(path); }

    // The original file with the given pieces put in at their offsets.
    using Piece = std::pair<std::int64_t, QByteArray>;
    QByteArray with(std::initializer_list<Piece> pieces) const { return with(std::vector<Piece>(pieces)); }
    QByteArray with(const std::vector<Piece>& pieces) const {
        QByteArray b = original;
        for (const auto& [offset, bytes] : pieces)
            b.replace(offset, bytes.size(), bytes);
        return b;
    }

    QTemporaryDir dir;
    QString path;
    fixture::SaveBuilder::Positions at;
    QByteArray original;
    SaveLayout layout;
};

inline QByteArray byteOf(int v) { return QByteArray(1, char(v)); }

} // namespace yk::test

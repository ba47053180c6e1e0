#pragma once
// A failure of a file operation on the save, carrying the text the user is shown.
#include <QString>
#include <exception>

namespace yk {

class SaveError : public std::exception {
public:
    enum class Kind {
        File,  // a file could not be opened, read or written
        Stale, // the save changed on disk since the edit menu walked it
        Format // the file is too short or not a save of this game
    };
    SaveError(Kind kind, QString message) : kind_(kind), message_(std::move(message)) {}
    Kind kind() const { return kind_; }
    const QString& message() const { return message_; }
    const char* what() const noexcept override { return "save file error"; }

private:
    Kind kind_;
    QString message_;
};

} // namespace yk

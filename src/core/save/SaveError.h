#pragma once
// A failure of a file operation on the save, carrying the text the user is shown.
#include <QString>
#include <exception>
#include <new>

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

// The text the user is shown for whatever ended an action: a SaveError's own message;
// running out of memory; any other exception, with what a standard one says of itself.
inline QString failureText(const std::exception_ptr& e) {
    try {
        std::rethrow_exception(e);
    } catch (const SaveError& s) {
        return s.message();
    } catch (const std::bad_alloc&) {
        return QStringLiteral("メモリが足りません。");
    } catch (const std::exception& x) {
        return QStringLiteral("予期しないエラーが起きました（%1）。").arg(QString::fromLocal8Bit(x.what()));
    } catch (...) {
        return QStringLiteral("予期しないエラーが起きました。");
    }
}

} // namespace yk

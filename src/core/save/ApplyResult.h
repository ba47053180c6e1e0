#pragma once
// How an action of an editor on the save ended: what every apply returns, and every other
// action of a form that reads or writes the save, so that the forms end each of them in
// one way (the messages, then where the form goes on to, which the forms decide).
#include "core/save/SaveError.h"
#include "core/save/SaveRef.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace yk {

struct ApplyResult {
    enum class Status {
        Done,     // every field written, or the action done
        BadValue, // stopped at a field whose value does not fit; the ones before it are written
        Failed,   // the save could not be read or written; error holds the message
        Refused,  // nothing written, for the reason in message
        Ask       // nothing written yet: message is a yes/no question; yes runs the action again
    };
    // The field whose value stopped an apply: its name as the form shows it, the control
    // that shows it, and the values it takes.
    struct BadField {
        QString name;
        QString control;
        QString range;
    };

    Status status = Status::Done;
    int written = 0;       // how many entries went into the save
    int writtenFields = 0; // how many of the form's fields they are (by name)
    std::optional<BadField> badField;
    std::optional<SaveError> error; // its message says what reached the file
    // The reason of a refusal, the question asked, or what the user is told first besides.
    QString message;
    bool messageIsError = false; // message tells of an error rather than informs
    QStringList notes;           // told behind message (a gem written as "無し")
    // What the action's commit left behind, whether it ended well or not, for the caller to
    // keep: the stamp of the program's own write, what the user is told once it is over.
    SaveTrace trace;

    // The save could not be read or written.
    static ApplyResult failed(const SaveError& e) {
        ApplyResult r;
        r.status = Status::Failed;
        r.error = e;
        return r;
    }
    // Nothing written, for this reason.
    static ApplyResult refused(const QString& why, bool isError = false) {
        ApplyResult r;
        r.status = Status::Refused;
        r.message = why;
        r.messageIsError = isError;
        return r;
    }
    // Nothing written yet: the question comes first.
    static ApplyResult asked(const QString& question) {
        ApplyResult r;
        r.status = Status::Ask;
        r.message = question;
        return r;
    }
};

} // namespace yk

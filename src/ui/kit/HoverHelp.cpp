/*
 * Puts a control's help text into one shared line edit while the pointer enters or moves over it.
 * One event filter per install call holds the pairs, and the line owns it.
 */
#include "ui/kit/HoverHelp.h"

#include <QEvent>
#include <QLineEdit>
#include <QPointer>

namespace yk::ui {

namespace {
class HoverHelp : public QObject {
public:
    HoverHelp(QLineEdit* line, QObject* parent) : QObject(parent), line_(line) {}
    void add(QWidget* w, const QString& text) {
        texts_.emplace_back(w, text);
        // Without tracking, move events come only while a mouse button is held.
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Enter || event->type() == QEvent::MouseMove) {
            // The stored controls are only compared by address; a text already shown is not set
            // again on every move.
            for (const auto& [w, text] : texts_)
                if (w == watched && line_ && line_->text() != text)
                    line_->setText(text);
        }
        return false;
    }

private:
    QPointer<QLineEdit> line_;
    std::vector<std::pair<QWidget*, QString>> texts_;
};
} // namespace

void installHoverHelp(QLineEdit* line, const HoverTexts& help) {
    auto* filter = new HoverHelp(line, line);
    for (const auto& [w, text] : help)
        filter->add(w, text);
}

} // namespace yk::ui

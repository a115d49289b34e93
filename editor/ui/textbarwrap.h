#pragma once
// The text bar on a window too narrow for it (a small screen, a large
// scale): rather than hide its last commands behind the bar's overflow
// button, its text-style part (the style box and its commands) goes below
// it, to the start of the next bar's line, and comes back when the bar has
// room for all of it again.
#include <QObject>
#include <QPointer>
#include <QToolBar>
#include <vector>

class QAction;
class QMainWindow;
class QWidget;

namespace editor::ui {

class TTextBarWrap : public QObject {
    Q_OBJECT

public:
    // `group` are the bar's last actions, the style box's first; the
    // separator before them stands alone on the bar while they are away.
    // `below` is the tool bar that follows the text bar.
    TTextBarWrap(QMainWindow& window, QToolBar& bar, QToolBar& below, QAction& separator,
                 std::vector<QAction*> group, QWidget& fontBox, QWidget& styleBox);

    bool Wrapped() const { return wrapped_; }
    // The bar the style part goes to while the text bar is too narrow.
    QToolBar& Line() const { return *line_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The width the bar needs for all of its controls, its boxes at their
    // least width.
    int NeededWidth() const;
    void Update();
    void SetWrapped(bool wrapped);

    QToolBar& bar_;
    QPointer<QToolBar> line_;
    QAction& separator_;
    std::vector<QAction*> group_;
    QWidget& fontBox_;
    QWidget& styleBox_;
    bool wrapped_ = false;
};

} // namespace editor::ui

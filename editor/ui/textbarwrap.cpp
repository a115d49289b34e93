#include "editor/ui/textbarwrap.h"

#include <QAction>
#include <QEvent>
#include <QLayout>
#include <QMainWindow>
#include <QStyle>
#include <QToolBar>
#include <QWidget>
#include <algorithm>

#include "editor/ui/barsizing.h"

namespace editor::ui {

TTextBarWrap::TTextBarWrap(QMainWindow& window, QToolBar& bar, QToolBar& below, QAction& separator,
                           std::vector<QAction*> group, QWidget& fontBox, QWidget& styleBox)
    : QObject(&bar), bar_(bar), line_(new QToolBar(bar.windowTitle(), &window)),
      separator_(separator), group_(std::move(group)), fontBox_(fontBox), styleBox_(styleBox) {
    line_->setObjectName(bar.objectName() + "Styles");
    line_->setMovable(false);
    line_->setFloatable(false);
    line_->setIconSize(bar.iconSize());
    line_->setToolButtonStyle(bar.toolButtonStyle());
    // Shown and hidden with the text bar only: no entry of its own in the
    // window's list of bars.
    line_->toggleViewAction()->setVisible(false);
    // It joins the line of the bar below, at its start: a line more would
    // take a small screen's height from the editor.
    window.insertToolBar(&below, line_);
    line_->hide();
    bar.installEventFilter(this);
}

int TTextBarWrap::NeededWidth() const {
    int width = 0;
    int items = 0;
    // Every control, wherever it stands now: the answer does not depend on
    // whether the bar is wrapped.
    auto count = [&](const QToolBar& holder, QAction* action) {
        QWidget* widget = holder.widgetForAction(action);
        if (!widget || !(action->isVisible() || action == &separator_))
            return;
        // The boxes share what the others leave, down to their least width.
        const bool box = widget == &fontBox_ || widget == &styleBox_;
        width += box ? TBarSizing::kSmallestBox : widget->sizeHint().width();
        ++items;
    };
    for (QAction* action : bar_.actions())
        count(bar_, action);
    if (wrapped_)
        for (QAction* action : group_)
            count(*line_, action);
    const QLayout* layout = bar_.layout();
    const QMargins margins = layout ? layout->contentsMargins() : QMargins();
    const int spacing = layout ? layout->spacing() : 0;
    const int extension =
        bar_.style()->pixelMetric(QStyle::PM_ToolBarExtensionExtent, nullptr, &bar_);
    return width + spacing * std::max(items - 1, 0) + margins.left() + margins.right() + extension;
}

void TTextBarWrap::Update() {
    if (!line_)
        return; // the window is going
    // A hidden bar has no width to go by: it stays as it was.
    if (bar_.isVisible())
        SetWrapped(NeededWidth() > bar_.width());

    line_->setVisible(wrapped_ && bar_.isVisible());
}

void TTextBarWrap::SetWrapped(bool wrapped) {
    if (wrapped == wrapped_)
        return;
    wrapped_ = wrapped;
    QToolBar& from = wrapped ? bar_ : *line_;
    QToolBar& to = wrapped ? *line_ : bar_;
    for (QAction* action : group_) {
        from.removeAction(action);
        to.addAction(action);
    }
    separator_.setVisible(!wrapped);
    if (wrapped) // as narrow as it goes, leaving the line to the bar below
        styleBox_.setFixedWidth(styleBox_.sizeHint().width());
    // The bar's boxes share what is free on it now.
    if (auto* sizing = bar_.findChild<TBarSizing*>())
        sizing->Apply();
}

bool TTextBarWrap::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &bar_ && (event->type() == QEvent::Resize || event->type() == QEvent::Show ||
                             event->type() == QEvent::Hide))
        Update();
    return QObject::eventFilter(watched, event);
}

} // namespace editor::ui

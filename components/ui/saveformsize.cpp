#include "components/ui/saveformsize.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdint>

#include "components/windowplacement.h"

namespace components::ui {

namespace {

components::TPlacementRect ToPlacementRect(const QRect& rect) {
    return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

QRect ToQRect(const components::TPlacementRect& rect) {
    return QRect(rect.Left, rect.Top, rect.Width(), rect.Height());
}

// The work area of the screen under the rectangle's centre.
QRect WorkAreaAround(const components::TPlacementRect& rect, const QWidget& form) {
    QPoint centre(static_cast<int>((std::int64_t(rect.Left) + rect.Right) / 2),
                  static_cast<int>((std::int64_t(rect.Top) + rect.Bottom) / 2));
    QScreen* screen = QGuiApplication::screenAt(centre);
    if (!screen)
        screen = form.screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 640, 480);
}

components::TPlacementRect FitToWorkArea(components::TPlacementRect rect, const QWidget& form) {
    components::FitRectToWorkArea(rect, ToPlacementRect(WorkAreaAround(rect, form)),
                                  {form.minimumWidth(), form.minimumHeight()});
    return rect;
}

} // namespace

void SaveFormPlacement(platform::Registry& registry, std::string_view key, const QWidget& form) {
    components::TWindowPlacement placement;
    placement.Maximized = form.isMaximized();
    placement.Rect = ToPlacementRect(form.geometry());
    components::WriteWindowPlacement(registry, key, placement);
}

bool LoadFormPlacement(platform::Registry& registry, std::string_view key, QWidget& form) {
    std::optional<components::TWindowPlacement> placement =
        components::ReadWindowPlacement(registry, key);
    if (!placement)
        return false;
    if (placement->Maximized) {
        form.setWindowState(form.windowState() | Qt::WindowMaximized);
        return true;
    }
    form.setWindowState(form.windowState() & ~Qt::WindowMaximized);
    form.setGeometry(ToQRect(FitToWorkArea(placement->Rect, form)));
    return true;
}

QRect FitRectToWorkArea(const QRect& rect, const QWidget& form) {
    return ToQRect(FitToWorkArea(ToPlacementRect(rect), form));
}

namespace {

// Puts the window's page controls into scroll areas in their place in the
// layout, so that their height no longer sets the window's least height.
void ScrollPages(QWidget& window) {
    for (QTabWidget* pages : window.findChildren<QTabWidget*>()) {
        QWidget* holder = pages->parentWidget();
        if (pages->window() != &window || !holder || !holder->layout() ||
            qobject_cast<QScrollArea*>(holder->parentWidget()))
            continue;
        auto* scroll = new QScrollArea(holder);
        scroll->setObjectName(pages->objectName() + "Scroll");
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Only the height scrolls: the pages keep their width whole, with
        // the scroll bar beside them.
        scroll->setMinimumWidth(
            pages->minimumSizeHint().width() +
            scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll));
        if (QLayoutItem* old = holder->layout()->replaceWidget(pages, scroll)) {
            delete old;
            scroll->setWidget(pages);
        } else {
            delete scroll;
        }
    }
}

QScreen* ScreenOf(const QWidget& window) {
    if (QScreen* screen = window.screen())
        return screen;
    return QGuiApplication::primaryScreen();
}

class TScreenFitter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->isWindow() &&
                !(widget->windowType() == Qt::Popup || widget->windowType() == Qt::ToolTip ||
                  widget->windowType() == Qt::SplashScreen)) {
                FitWindowToScreen(*widget);
                // Again once the window has laid itself out for the screen.
                QPointer<QWidget> shown(widget);
                QTimer::singleShot(0, widget, [shown] {
                    if (shown && shown->isVisible())
                        FitWindowToScreen(*shown);
                });
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void FitWindowToScreen(QWidget& window) {
    const QScreen* screen = ScreenOf(window);
    if (!screen || window.isMaximized() || window.isFullScreen())
        return;
    const QRect area = screen->availableGeometry();
    // The frame the window manager adds, as far as it is known yet.
    const QRect inner = window.geometry(), outer = window.frameGeometry();
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
    const QSize room = area.size().shrunkBy(frame);
    const QSize least =
        window.layout() ? window.layout()->totalMinimumSize() : window.minimumSizeHint();
    if (least.height() > room.height() || least.width() > room.width()) {
        ScrollPages(window);
        if (QLayout* layout = window.layout()) {
            layout->activate();
            // A window that fixed its own width keeps room for the pages
            // and their scroll bar, as far as the screen has it.
            const int needed = std::min(layout->totalMinimumSize().width(), room.width());
            if (window.minimumWidth() < needed)
                window.setMinimumWidth(needed);
            if (window.maximumWidth() < needed)
                window.setMaximumWidth(needed);
        }
    }
    QSize size = window.size().boundedTo(room).expandedTo(window.minimumSize());
    if (size != window.size())
        window.resize(size);
    const QSize whole = size.grownBy(frame);
    QPoint at = window.pos(); // the frame's top left
    at.setX(std::max(area.left(), std::min(at.x(), area.left() + area.width() - whole.width())));
    at.setY(std::max(area.top(), std::min(at.y(), area.top() + area.height() - whole.height())));
    if (at != window.pos())
        window.move(at);
}

void FitEveryWindowToScreen() {
    static TScreenFitter* fitter = nullptr;
    if (fitter || !qApp)
        return;
    fitter = new TScreenFitter(qApp);
    qApp->installEventFilter(fitter);
}

} // namespace components::ui

// A window's placement saved on close and loaded at the next start, through
// a real hive.
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include "components/ui/saveformsize.h"
#include "platform/registry.h"
#include "platform/tempfolder.h"

namespace {

using components::ui::LoadFormPlacement;
using components::ui::SaveFormPlacement;

class SaveFormSize : public testing::Test {
protected:
    static constexpr const char* kKey = "Software\\Vexlor\\Brindlewoven";
    platform::TempFolder folder_{"bwformsize"};

    // Saves `form` as the program does when it closes, then opens the hive
    // again as the next start does.
    std::unique_ptr<platform::Registry> SavedAndReopened(const QWidget& form) {
        auto registry = platform::OpenFileRegistry(folder_.Path());
        SaveFormPlacement(*registry, kKey, form);
        registry->Flush();
        return platform::OpenFileRegistry(folder_.Path());
    }

    QRect WorkArea() const { return QGuiApplication::primaryScreen()->availableGeometry(); }
};

TEST_F(SaveFormSize, ARestoredWindowComesBackWhereItWas) {
    QWidget closed;
    const QRect where(WorkArea().topLeft() + QPoint(30, 40), QSize(320, 200));
    closed.setGeometry(where);
    auto registry = SavedAndReopened(closed);

    QWidget started;
    started.setGeometry(0, 0, 100, 100);
    EXPECT_TRUE(LoadFormPlacement(*registry, kKey, started));
    EXPECT_EQ(started.geometry(), where);
    EXPECT_FALSE(started.isMaximized());
}

TEST_F(SaveFormSize, AWindowSavedOffTheWorkAreaIsPulledBackOntoIt) {
    QWidget closed;
    closed.setGeometry(WorkArea().right() - 100, WorkArea().top() + 10, 320, 200);
    auto registry = SavedAndReopened(closed);
    QWidget started;
    ASSERT_TRUE(LoadFormPlacement(*registry, kKey, started));
    EXPECT_TRUE(WorkArea().contains(started.geometry()));
    EXPECT_EQ(started.size(), QSize(320, 200));
}

TEST_F(SaveFormSize, AMaximisedWindowComesBackMaximised) {
    QWidget closed;
    closed.showMaximized();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&closed));
    auto registry = SavedAndReopened(closed);

    QWidget started;
    ASSERT_TRUE(LoadFormPlacement(*registry, kKey, started));
    started.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&started));
    EXPECT_TRUE(started.isMaximized());
}

TEST_F(SaveFormSize, WithoutASavedPlacementTheDesignedOneStays) {
    auto registry = platform::OpenFileRegistry(folder_.Path());
    registry->WriteBinary(platform::RootKey::CurrentUser, kKey, "Rect", std::string(16, 'x'));
    QWidget started;
    const QRect designed(10, 20, 300, 200);
    started.setGeometry(designed);
    EXPECT_FALSE(LoadFormPlacement(*registry, kKey, started));
    EXPECT_EQ(started.geometry(), designed);
}

// Every window shown fits the work area: one larger than it, or standing
// off it, is cut and moved onto it; a dialog whose pages need more height
// than there is scrolls them and keeps its buttons in view.
TEST(FitWindowToScreen, WindowsAndDialogsOpenInsideTheWorkArea) {
    components::ui::FitEveryWindowToScreen();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct TCase {
        const char* Name;
        QRect Asked;
    };
    const TCase cases[] = {
        {"too large, off to the left", QRect(area.left() - 146, 10, area.width() + 300, 200)},
        {"too tall, below", QRect(20, area.bottom() - 50, 200, area.height() * 2)},
        {"fits", QRect(area.left() + 10, area.top() + 10, 200, 150)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QWidget window;
        window.setGeometry(c.Asked);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        EXPECT_TRUE(area.contains(window.frameGeometry()))
            << window.frameGeometry().x() << "," << window.frameGeometry().y() << " "
            << window.frameGeometry().width() << "x" << window.frameGeometry().height();
        if (area.contains(c.Asked))
            EXPECT_EQ(window.geometry(), c.Asked);
    }

    // The dialog fixed its width for pages that did not scroll; scrolling,
    // they stay whole beside their scroll bar.
    QDialog dialog;
    dialog.setFixedWidth(240);
    auto* layout = new QVBoxLayout(&dialog);
    auto* pages = new QTabWidget(&dialog);
    auto* page = new QWidget;
    page->setMinimumSize(240, area.height() * 2);
    pages->addTab(page, "General");
    layout->addWidget(pages);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QCoreApplication::processEvents();
    EXPECT_TRUE(area.contains(dialog.frameGeometry()));
    const QRect ok(buttons->button(QDialogButtonBox::Ok)->mapToGlobal(QPoint(0, 0)),
                   buttons->button(QDialogButtonBox::Ok)->size());
    EXPECT_TRUE(area.contains(ok)) << ok.y();
    auto* scroll = qobject_cast<QScrollArea*>(pages->parentWidget()->parentWidget());
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(pages->widget(0), page); // the pages stay where they were
    EXPECT_GE(scroll->viewport()->width(), pages->minimumSizeHint().width());
    EXPECT_GE(page->width(), 240);
}

} // namespace

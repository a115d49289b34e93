// A person's walk through the main window: open the sample project, pick a
// topic in the grid, type, link to another topic, save, and find it all in
// the file when the project is opened again.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QSpinBox>
#include <QTest>
#include <QTextCursor>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "components/ui/richeredit.h"
#include "editor/commandline.h"
#include "editor/markupcommands.h"
#include "editor/ui/formatbarwidget.h"
#include "editor/ui/mainactions.h"
#include "editor/ui/markupactions.h"
#include "editor/ui/projectactions.h"
#include "editor/ui/propertybar.h"
#include "editor/ui/topicgridmodel.h"
#include "editor/ui/topicgridview.h"
#include "form_support.h"
#include "helpproject/writers/rtftohtml.h"

namespace editortest {
namespace {

namespace fs = std::filesystem;

class BrindlewovenFormE2ETest : public FormFixture {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("bw_form_e2e_" + std::to_string(QCoreApplication::applicationPid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        file = folder / "sample.bwv";
        fs::copy_file(fs::path(BW_SOURCE_DIR) / "examples/sample/sample.bwv", file);
    }
    void TearDown() override {
        form.reset();
        fs::remove_all(folder);
    }
    std::string ReadFile() {
        std::ifstream in(file, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    fs::path folder;
    fs::path file;
};

TEST_F(BrindlewovenFormE2ETest, OpenPickTypeLinkSaveReopen) {
    editor::ui::TBrindlewovenForm& window = MakeForm();
    QApplication::setActiveWindow(&window);
    ASSERT_FALSE(window.RunCommandLine({file.string()}).Quit);
    ASSERT_TRUE(messenger.Records.empty());
    ASSERT_GE(window.Context().Project().TopicCount(), 3);

    // The grid lists the sample's topics; the third is clicked and opened
    // with Ctrl+Enter.
    editor::ui::TTopicGridView& grid = window.GridView();
    ASSERT_EQ(grid.Model().rowCount(), window.Context().Project().TopicCount());
    const QModelIndex third = grid.Model().index(2, 1);
    const std::int32_t picked = window.Context().Project().SortedTopic(3)->Number;
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(third).center());
    QTest::keyClick(&grid, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(window.Context().Session().CurrentTopic()->Number, picked);

    // Type at the end of its text.
    components::ui::TRicherEdit& edit = window.RichEdit();
    edit.setFocus();
    QTest::keyClick(&edit, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClicks(&edit, "Steep notes for the brave ");

    // Link to another topic: choose it in the link list, press Link.
    const helpproject::TBrindlewovenTopic* target = window.Context().Project().SortedTopic(1);
    ASSERT_NE(target->Number, picked);
    QComboBox* links = window.Markup().ComboLink;
    const int item = links->findText(
        QString::fromStdString(helpproject::TitleStyleText(target->Title, target->Number)));
    ASSERT_GE(item, 0);
    links->setCurrentIndex(item);
    window.Actions().Action("ActionHelpToolsLink")->trigger();
    const std::string targetTitle = target->Title;
    const std::string code = editor::TopicLinkCode(*target, editor::THotspotKind::Jump);
    ASSERT_EQ(code.rfind("{linkID=" + std::to_string(target->Number), 0), 0u);
    EXPECT_NE(EditorText(window).find("Steep notes for the brave " + targetTitle + code),
              std::string::npos);

    // Save (F2 on the window), then switch away and come back.
    QTest::keyClick(&window, Qt::Key_F2);
    EXPECT_FALSE(window.Context().Session().Modified());
    EXPECT_TRUE(messenger.Records.empty());
    const std::string saved = ReadFile();
    EXPECT_NE(saved.find("Steep notes for the brave"), std::string::npos);
    // In the topic's RTF the braces of the code are escaped.
    const std::string escaped = "\\" + code.substr(0, code.size() - 1) + "\\}";
    EXPECT_NE(saved.find(escaped), std::string::npos) << escaped;

    // Opened anew, the topic shows the text and the code.
    window.ProjectActions().OpenProject(file.string());
    window.Context().TopicEditor().GoToTopicID(picked);
    const std::string text = EditorText(window);
    EXPECT_NE(text.find("Steep notes for the brave " + targetTitle), std::string::npos);
    EXPECT_NE(text.find(code), std::string::npos);
    EXPECT_TRUE(window.close());
}

// At the end of a topic of 10 pt text, Enter, Enter and a line: one empty
// paragraph between, the line at 10 pt on screen, in the topic and on its
// web page, as the text above it.
TEST_F(BrindlewovenFormE2ETest, EnterTwiceAtTheEndOfATopicKeepsItsSize) {
    editor::ui::TBrindlewovenForm& window = MakeForm();
    QApplication::setActiveWindow(&window);
    ASSERT_FALSE(window.RunCommandLine({file.string()}).Quit);
    window.Context().TopicEditor().GoToTopicID(40);
    ASSERT_EQ(window.Context().Session().CurrentTopic()->Number, 40);
    components::ui::TRicherEdit& edit = window.RichEdit();
    edit.setFocus();
    QTextCursor last(edit.document());
    last.movePosition(QTextCursor::End);
    QTest::mouseClick(edit.viewport(), Qt::LeftButton, {}, edit.cursorRect(last).center());
    QTest::keyClick(&edit, Qt::Key_End);
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClicks(&edit, "Zed line");
    EXPECT_EQ(window.FormatBarWidget().SpinFontSize()->value(), 10);
    EXPECT_EQ(edit.textCursor().charFormat().fontPointSize(), 10);

    window.Context().TopicEditor().StoreTopic();
    const helpproject::TBrindlewovenTopic& topic = *window.Context().Session().CurrentTopic();
    std::string stored;
    for (const std::string& line : topic.Text)
        stored += line + "\n";
    EXPECT_NE(stored.find("that come with the timer.\\par\n\\pard\\par\n\\pard Zed line\\par"),
              std::string::npos)
        << stored;
    EXPECT_EQ(stored.find("\\fs24"), std::string::npos) << stored;

    helpproject::TStringList html;
    helpproject::RtfToHtml(window.Context().Project(), topic, html, true);
    std::string page;
    for (const std::string& line : html)
        page += line + "\n";
    // The size of the font tag that a text stands in.
    const auto sizeBefore = [&page](const std::string& text) {
        const std::size_t at = page.find(text);
        const std::size_t size = page.rfind("SIZE=\"", at);
        return at == std::string::npos || size == std::string::npos ? std::string("?")
                                                                    : page.substr(size, 8);
    };
    EXPECT_NE(page.find("Zed line"), std::string::npos) << page;
    EXPECT_EQ(sizeBefore("Zed line"), sizeBefore("that come with the timer")) << page;
}

// In the topic editor Ctrl+Z undoes typing and Ctrl+Y brings it back; an
// edit after an undo ends what could be redone. The window's own keys stay
// its own: Ctrl+Shift+Z still undoes the changes to the topic.
TEST_F(BrindlewovenFormE2ETest, CtrlYRedoesWhatCtrlZUndid) {
    editor::ui::TBrindlewovenForm& window = MakeForm();
    QApplication::setActiveWindow(&window);
    ASSERT_FALSE(window.RunCommandLine({file.string()}).Quit);
    components::ui::TRicherEdit& edit = window.RichEdit();
    edit.setFocus();
    QTest::keyClick(&edit, Qt::Key_End, Qt::ControlModifier);
    const std::string before = edit.GetText();
    QTest::keyClicks(&edit, "Zed");
    QTest::keyClick(&edit, Qt::Key_Return);
    QTest::keyClicks(&edit, "Quux");
    const std::string typed = edit.GetText();
    ASSERT_NE(typed, before);

    QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
    const std::string undone = edit.GetText();
    EXPECT_NE(undone, typed);
    QTest::keyClick(&edit, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(edit.GetText(), typed);
    // Undone all the way and redone all the way.
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edit.GetText(), before);
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(&edit, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(edit.GetText(), typed);

    QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClicks(&edit, "!");
    const std::string edited = edit.GetText();
    QTest::keyClick(&edit, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(edit.GetText(), edited) << "nothing to redo after a new edit";

    QTest::keyClick(&edit, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(edit.GetText(), before) << "the topic as last stored";
    EXPECT_TRUE(window.Actions().Action("ActionTopicRedoCurrent")->isEnabled());
}

} // namespace
} // namespace editortest

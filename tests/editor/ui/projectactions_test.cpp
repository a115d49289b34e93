// The Project menu in the main window: Make through the menu fills and shows
// the error log and leaves the window usable; "Go to topic" in the log moves
// to the compiled topic; Project Options from Make's compiler question.
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "components/applocation.h"
#include "components/ui/messenger_support.h"
#include "components/ui/richeredit.h"
#include "editor/projecthost_support.h"
#include "editor/topiceditor.h"
#include "editor/ui/dialogs/formoptions.h"
#include "editor/ui/errorlogpanel.h"
#include "editor/ui/mainactions.h"
#include "editor/ui/projectactions.h"
#include "form_support.h"
#include "helpproject/bitmapfolders.h"
#include "helpproject/brindlewovenproject.h"
#include "platform/fileio.h"
#include "platform/pathnames.h"
#include "unitparser/parserdialogmodel.h"
#include "unitparser/ui/parserform.h"

namespace editortest {
namespace {

namespace fs = std::filesystem;

class ProjectActionsTest : public FormFixture {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("bw_actions_" + std::to_string(QCoreApplication::applicationPid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        file = folder / "sample.bwv";
        fs::copy_file(fs::path(BW_SOURCE_DIR) / "examples/sample/sample.bwv", file);
        MakeForm();
        form->ProjectActions().OpenProject(file.string());
        form->Context().Project().Compiler = helpproject::THelpCompiler::WinHelp32;
        form->Context().CompilerPaths().HC95Sel = BW_SOURCE_DIR "/tests/tools/fakes/fake-hcrtf";
    }
    void TearDown() override {
        form.reset();
        fs::remove_all(folder);
    }
    fs::path folder;
    fs::path file;
};

TEST_F(ProjectActionsTest, MakeFromTheMenuFillsAndShowsTheErrorLog) {
    // The desktop's opener, whatever this machine has, is one that fails.
    const fs::path bin = folder / "bin";
    fs::create_directories(bin);
    std::ofstream(bin / "xdg-open") << "#!/bin/sh\nexit 3\n";
    fs::permissions(bin / "xdg-open", fs::perms::owner_all);
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (bin.string() + ":" + path).c_str(), 1);
    struct TRestore {
        std::string Path;
        ~TRestore() { ::setenv("PATH", Path.c_str(), 1); }
    } restore{path};
    ASSERT_TRUE(form->PanelHCError()->isHidden());
    form->Actions().Action("ActionProjectMake")->trigger();
    EXPECT_TRUE(fs::exists(fs::path(file).replace_extension(".hlp")));
    EXPECT_FALSE(form->PanelHCError()->isHidden());
    EXPECT_TRUE(form->MemoHCError()->toPlainText().contains("Fake help compiler (32-bit)"));
    EXPECT_TRUE(form->menuBar()->isEnabled());
    EXPECT_TRUE(form->centralWidget()->isEnabled());
    // The progress strip sits on the editor and is gone once the make ends.
    EXPECT_EQ(form->findChild<QWidget*>("ProgressPanel")->parentWidget(), form->centralWidget());
    EXPECT_EQ(form->findChild<QWidget*>("ProgressPanel")->isVisible(), false);
    // The viewer fails: said, naming the file and the viewer, not fatal.
    const auto said = messenger.Texts(components::TScriptedMessenger::TRecord::Message);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find(fs::path(file).replace_extension(".hlp").string()), std::string::npos)
        << said[0];
    EXPECT_NE(said[0].find((bin / "xdg-open").string() + " ended at once with exit status 3"),
              std::string::npos)
        << said[0];
}

// The caption names the project by its help title, not its file; a new
// project has none.
TEST_F(ProjectActionsTest, CaptionShowsTheHelpTitle) {
    EXPECT_EQ(form->windowTitle(), "Brindlewoven - Quillmoor Tea Timer Help");
    form->Actions().Action("ActionProjectNew")->trigger();
    EXPECT_EQ(form->windowTitle(), "Brindlewoven");
}

TEST_F(ProjectActionsTest, GoToTopicInTheLogMovesToTheCompiledTopic) {
    form->Actions().Action("ActionProjectMake")->trigger();
    auto& panel = form->ErrorLogPanel();
    QTest::keyClicks(panel.TopicEdit(), "2");
    QTest::mouseClick(panel.GoButton(), Qt::LeftButton);
    EXPECT_EQ(form->Context().Session().CurrentTopic()->Number,
              form->Context().Project().Topics()[1]->Number);
}

TEST_F(ProjectActionsTest, MakeWithoutACompilerOpensOptionsAndCancelEndsQuietly) {
    form->Context().Project().Compiler = helpproject::THelpCompiler::None;
    form->Context().CompilerPaths().HCHTMLSel = "/bin/sh"; // no search when the dialog opens
    messenger.QueueAnswer(components::mrOk);               // "Help Compiler Needed": OK
    QTimer::singleShot(0, [this] { form->ProjectActions().OptionsForm().reject(); });
    form->Actions().Action("ActionProjectMake")->trigger();
    EXPECT_EQ(messenger.Records.size(), 1u); // the question only: the cancel is silent
    EXPECT_FALSE(fs::exists(fs::path(file).replace_extension(".hlp")));
    EXPECT_TRUE(form->menuBar()->isEnabled());
}

// Open Delphi Unit: the parser dialog's OK writes the topics from the
// person's choices at the next thousand, Cancel adds nothing, and a unit that
// fails to parse shows the parser's message and adds nothing either.
TEST_F(ProjectActionsTest, DelphiUnitGeneratesTheChosenTopicsAtTheNextThousand) {
    helpproject::TBrindlewovenProject& project = form->Context().Project();
    const std::size_t topicsBefore = project.TopicsByNumber().size();
    const std::int32_t first = editor::NextThousandAbove(project);
    std::string unit = BW_TEST_DATA "/unitparser/fptimer.pp";
    std::vector<std::string> titles;
    form->ProjectActions().SetFileDialog([&](const editor::TFileDialogSpec& spec, bool) {
        titles.push_back(spec.Title);
        return std::optional<std::string>(unit);
    });
    QAction* command = form->Actions().Action("ActionProjectDelphiUnit");
    ASSERT_TRUE(command->isEnabled());

    AnswerNext<unitparser::ui::TParserForm>(
        [](unitparser::ui::TParserForm& dialog) { dialog.CancelBtn()->click(); });
    command->trigger();
    EXPECT_EQ(project.TopicsByNumber().size(), topicsBefore);
    EXPECT_FALSE(form->Context().Session().Modified());

    unit = (folder / "cut.pas").string();
    std::ofstream(unit)
        << "unit Cut;\ninterface\ntype\n  T = class\n    procedure Go(A: Integer;\n";
    command->trigger();
    EXPECT_EQ(messenger.Texts(components::TScriptedMessenger::TRecord::Message),
              (std::vector<std::string>{unit + ": Error in line 5: Unexpected end of file"}));
    EXPECT_EQ(project.TopicsByNumber().size(), topicsBefore);
    EXPECT_FALSE(form->Context().Session().Modified());

    unit = BW_TEST_DATA "/unitparser/fptimer.pp";
    AnswerNext<unitparser::ui::TParserForm>([](unitparser::ui::TParserForm& dialog) {
        // Only TFPTimerDriver, without its "See also".
        dialog.Model().SetObjInclude(false);
        dialog.Model().ChangeTab(1);
        dialog.Model().SetObjInclude(false);
        dialog.Model().ChangeTab(2);
        dialog.Model().SetObjSeeAlso(false);
        dialog.OkBtn()->click();
    });
    command->trigger();
    EXPECT_EQ(titles, std::vector<std::string>(3, "Open Delphi unit"));
    ASSERT_NE(project.FindTopic(first), nullptr);
    EXPECT_EQ(project.FindTopic(first)->Title, "fptimer unit");
    EXPECT_EQ(project.FindTopic(first + 10)->Title, "TFPTimerDriver class");
    EXPECT_EQ(project.FindTopic(first + 11), nullptr); // no "See also"
    EXPECT_EQ(project.FindTopic(first + 12)->Title, "TFPTimerDriver - Properties");
    EXPECT_EQ(form->Context().Session().CurrentTopic()->Number, first);
    EXPECT_EQ(project.HelpFileKind, 112);
    EXPECT_TRUE(form->Context().Session().Modified());
    // The member lists' pictures are found in the program's folder.
    const auto folders = helpproject::BitmapFolderEntries(project.BitmapPaths);
    EXPECT_NE(std::find(folders.begin(), folders.end(),
                        platform::ExcludeTrailingSeparator(components::AppLocation().AppFolder)),
              folders.end())
        << project.BitmapPaths;
    EXPECT_GT(project.TopicsByNumber().size(), topicsBefore);
    // "Parsing unit..." and the hour-glass are gone again.
    EXPECT_FALSE(form->findChild<QWidget*>("ProgressPanel")->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Stands in for the HTML Help compiler: the pictures are looked for before
// it runs.
class TWritingHtmlHelpCompiler : public helpproject::IHtmlHelpCompiler {
public:
    void Compile(const helpproject::TBrindlewovenProject&, helpproject::TBuildRecord& build,
                 const helpproject::TCompilerPaths&, helpproject::IProgramRunner&) override {
        platform::WriteFileAtomic(build.ChmFileName, "a compiled help file");
    }
};

// Component help made with the source-unit command finds its member-list
// pictures beside the built program: a make of it misses none.
TEST_F(ProjectActionsTest, ComponentHelpFindsItsPicturesBesideTheProgram) {
    const fs::path program = fs::path(BW_BINARY_DIR) / "apps" / "Brindle";
    if (!fs::exists(program / "Brindle"))
        GTEST_SKIP() << "the program is not built";
    form->ProjectActions().SetProgramFolder(program.string() + "/");
    form->Actions().Action("ActionProjectNew")->trigger();
    // Each of the three pictures: a public property, a key member, a
    // protected one.
    const fs::path unit = folder / "gauges.pas";
    std::ofstream(unit) << "unit Gauges;\ninterface\ntype\n  TGauge = class(TGraphicControl)\n"
                           "  protected\n    procedure Paint; override;\n  public\n"
                           "    property Ratio: Double read FRatio;\n  published\n"
                           "    property Value: Integer read FValue write FValue;\n  end;\n"
                           "implementation\nend.\n";
    form->ProjectActions().SetFileDialog([&](const editor::TFileDialogSpec&, bool save) {
        return std::optional<std::string>((save ? folder / "component.bwv" : unit).string());
    });
    AnswerNext<unitparser::ui::TParserForm>([](unitparser::ui::TParserForm& dialog) {
        // A protected member is listed only when the person asks for it.
        dialog.Model().SelectMember(unitparser::TMemberKind::Method, 0);
        dialog.Model().SetMemberOption(unitparser::TEntryOption::Mention, true);
        dialog.OkBtn()->click();
    });
    form->Actions().Action("ActionProjectDelphiUnit")->trigger();
    helpproject::TBrindlewovenProject& project = form->Context().Project();
    for (const char* picture : {"runtime.bmp", "key.bmp", "protect.bmp"}) {
        bool used = false;
        for (const auto& topic : project.Topics())
            for (const std::string& line : topic->Text)
                used = used || line.find(std::string("bmct ") + picture) != std::string::npos;
        EXPECT_TRUE(used) << picture;
    }

    TWritingHtmlHelpCompiler compiler;
    projecttest::TRecordingViewer viewer;
    form->ProjectActions().Make().SetHtmlHelpCompiler(&compiler);
    form->ProjectActions().Make().SetViewer(&viewer);
    project.Compiler = helpproject::THelpCompiler::HtmlHelp;
    form->Context().CompilerPaths().HCHTMLSel = "/bin/sh"; // exists; never run
    form->Actions().Action("ActionProjectMake")->trigger();
    EXPECT_TRUE(fs::exists(folder / "component.chm"));
    EXPECT_EQ(form->ProjectActions().Make().LastBuild().Report.MissingImages,
              std::vector<std::string>{});
    EXPECT_FALSE(form->MemoHCError()->toPlainText().contains("MISSING IMAGES"));
}

} // namespace
} // namespace editortest

namespace editortest {
namespace {

// After a topic that cannot be shown (RTF nested too deeply) is opened, the
// editor holds neither the old project's text nor anything that typing and
// F2 could store as the topic's: its own text survives the save.
TEST_F(ProjectActionsTest, TopicThatCannotBeShownKeepsItsTextThroughTypingAndSave) {
    std::string bytes = platform::ReadFileBytes(file);
    const std::size_t header = bytes.find("\r\n{\\rtf");
    ASSERT_NE(header, std::string::npos);
    const std::size_t body = bytes.find("\r\n", header + 2) + 2;
    bytes.insert(body, std::string(1100, '{') + "deep" + std::string(1100, '}') + "\\par\r\n");
    const std::size_t countStart = bytes.rfind("\r\n", header - 1) + 2;
    const int lines = std::stoi(bytes.substr(countStart, header - countStart));
    bytes.replace(countStart, header - countStart, std::to_string(lines + 1));
    const fs::path deep = folder / "deep.bwv";
    platform::WriteFileAtomic(deep, bytes);
    const helpproject::TStringList before =
        helpproject::TBrindlewovenProject::Load(deep.string(), nullptr)->Topics().front()->Text;

    ASSERT_NE(EditorText(*form).find("Quillmoor"), std::string::npos); // the sample's topic
    form->Context().Run([&] { form->ProjectActions().OpenProject(deep.string()); });
    ASSERT_EQ(form->Context().Session().CurrentTopic()->Text, before);
    EXPECT_EQ(EditorText(*form).find("Quillmoor"), std::string::npos);
    EXPECT_EQ(EditorText(*form).rfind(std::string(editor::kTextNotShown), 0), 0u);
    EXPECT_TRUE(form->RichEdit().isReadOnly());

    form->RichEdit().setFocus();
    QTest::keyClicks(&form->RichEdit(), "typed over it");
    form->Actions().Action("ActionProjectSave")->trigger();
    const auto saved = helpproject::TBrindlewovenProject::Load(deep.string(), nullptr);
    EXPECT_EQ(saved->Topics().front()->Text, before);
    EXPECT_EQ(saved->Topics().front()->Number, form->Context().Session().CurrentTopic()->Number);
}

// A project file made elsewhere with a paragraph longer than a paste may
// bring: its topic is shown read-only with the status bar saying why, its
// text survives typing and a save, and the next topic is edited as usual.
TEST_F(ProjectActionsTest, TopicWithAParagraphTooLongToEditIsShownReadOnly) {
    helpproject::TBrindlewovenProject made;
    made.ClearTopics();
    helpproject::TBrindlewovenTopic* longTopic = made.AddTopic(10, "Long");
    longTopic->SetText({"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}",
                        "\\pard\\f0 " + std::string(70000, 'w') + "\\par", "}"});
    made.AddTopic(20, "Short")
        ->SetText({"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}", "\\pard\\f0 short\\par", "}"});
    const fs::path longFile = folder / "long.bwv";
    made.SaveToFile(longFile.string(), nullptr);
    const helpproject::TStringList before = longTopic->Text;

    form->Context().Run([&] { form->ProjectActions().OpenProject(longFile.string()); });
    editor::TTopicEditor& topics = form->Context().TopicEditor();
    topics.GoToTopicID(10);
    EXPECT_TRUE(form->RichEdit().isReadOnly());
    ASSERT_NE(form->TextNotice(), nullptr);
    EXPECT_TRUE(form->TextNotice()->isVisible());
    EXPECT_EQ(form->TextNotice()->text().toStdString(), editor::LongParagraphNotice(70000));
    EXPECT_NE(form->TextNotice()->text().indexOf("65536"), -1);
    EXPECT_NE(EditorText(*form).find(std::string(100, 'w')), std::string::npos);

    form->RichEdit().setFocus();
    QTest::keyClicks(&form->RichEdit(), "typed");
    EXPECT_EQ(EditorText(*form).find("typed"), std::string::npos);
    // Nor do the commands' edits change it (markup, links, formats).
    editor::ITextEditor& text = form->Context().TextEditor();
    text.SetSelection(0, 5);
    text.ReplaceSelection("code");
    text.ReplaceRange(0, 5, "range");
    text.SetRangeFormat(0, 5, rtf::CharFormat{}, rtf::kCharBold);
    rtf::ParaFormat centred;
    centred.alignment = rtf::Alignment::Center;
    text.SetSelParaFormat(centred, rtf::kParaAlignment);
    EXPECT_EQ(text.TextRange(0, 5), "wwwww");
    EXPECT_EQ(text.SelParaFormat().alignment, rtf::Alignment::Left);
    EXPECT_FALSE(text.Modified());
    form->Actions().Action("ActionProjectSave")->trigger();
    const auto saved = helpproject::TBrindlewovenProject::Load(longFile.string(), nullptr);
    EXPECT_EQ(saved->TopicByNumber(10)->Text, before);
    EXPECT_EQ(saved->TopicByNumber(10)->Title, "Long");

    // The next topic is edited as usual, and the notice goes.
    topics.GoToTopicID(20);
    EXPECT_FALSE(form->RichEdit().isReadOnly());
    EXPECT_FALSE(form->TextNotice()->isVisible());
    form->RichEdit().setFocus();
    QTest::keyClicks(&form->RichEdit(), "typed");
    topics.StoreTopic();
    EXPECT_NE(form->Context().Project().TopicByNumber(20)->Text.size(), 0u);
    bool typed = false;
    for (const std::string& line : form->Context().Project().TopicByNumber(20)->Text)
        typed = typed || line.find("typed") != std::string::npos;
    EXPECT_TRUE(typed);
    EXPECT_EQ(form->Context().Project().TopicByNumber(10)->Text, before);
}

} // namespace
} // namespace editortest

namespace editortest {
namespace {

TEST(QtFilterText, EachFilterShowsItsPatternOnce) {
    struct Case {
        const char* name;
        std::string filter;
        QString qt;
    };
    const Case cases[] = {
        {"bare names", "Help Projects|*.hpj|All files|*.*",
         "Help Projects (*.hpj);;All files (*.*)"},
        {"names that show the pattern", "Help Projects (*.hpj)|*.hpj|All files (*.*)|*.*",
         "Help Projects (*.hpj);;All files (*.*)"},
        {"several patterns", "Pictures (*.bmp;*.shg)|*.bmp;*.shg|Text|*.txt;*.rtf",
         "Pictures (*.bmp *.shg);;Text (*.txt *.rtf)"},
        {"a name in brackets of its own", "Notes (old)|*.txt", "Notes (old) (*.txt)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(editor::ui::QtFilter(c.filter), c.qt);
    }
}

} // namespace
} // namespace editortest

// bwtool pascal-topics UNIT.pas FIRST [--save OUT.bwv] [--program-folder DIR]:
// generates the component-help topics of a unit (with the parser's default
// choices) into a new, empty project, adds the bitmap folders as the program
// does (the program's own folder, where the member-list pictures ship: this
// tool's folder, or DIR standing for the program's; then the classes' bitmap
// folders), and prints the first topic number created, then the project's
// listing as `bwtool dump` prints a project file; --save also writes the
// project.
#include "bwtool.h"
#include "components/applocation.h"
#include "components/scriptedmessenger.h"
#include "helpproject/brindlewovenproject.h"
#include "projectdump.h"
#include "unitparser/projecttopicsink.h"
#include "unitparser/topicgenerator.h"

#include <cstdio>
#include <exception>
#include <iostream>

namespace {

void Print(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
}

constexpr const char* kUsage =
    "usage: bwtool pascal-topics UNIT.pas FIRST [--save OUT.bwv] [--program-folder DIR]\n";

int RunPascalTopics(const std::vector<std::string>& args) {
    if (args.size() < 2 || args.size() % 2 != 0) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::string saveAs;
    std::string programFolder = components::AppLocation().AppFolder;
    for (std::size_t i = 2; i < args.size(); i += 2) {
        if (args[i] == "--save") {
            saveAs = args[i + 1];
        } else if (args[i] == "--program-folder") {
            programFolder = args[i + 1];
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    std::int32_t first = 0;
    try {
        std::size_t used = 0;
        long long value = std::stoll(args[1], &used);
        if (used != args[1].size() || value < 1 || value > 2147483647)
            throw std::invalid_argument("range");
        first = static_cast<std::int32_t>(value);
    } catch (const std::exception&) {
        std::fprintf(stderr, "FIRST must be a topic number from 1 to 2147483647\n");
        return 2;
    }
    try {
        helpproject::TBrindlewovenProject project;
        unitparser::TUnitParser parser;
        unitparser::TProjectTopicSink sink(project, nullptr);
        components::TScriptedMessenger messenger(&std::cerr);
        int result = unitparser::ParsePascalUnit(parser, args[0], first, sink, nullptr, &messenger);
        if (result > 0)
            unitparser::AddGeneratedBitmapFolders(project.BitmapPaths, parser, programFolder);
        // The first topic number is not part of the project: it heads the
        // listing.
        Print("result " + std::to_string(result) + "\n");
        helpproject::TTextStyleList styles;
        Print(bwtool::DumpProject(project, styles));
        if (!saveAs.empty())
            project.SaveToFile(saveAs, &styles);
        return 0;
    } catch (const components::EAbort&) {
        // The messenger has shown why.
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", components::WithLineFeeds(e.what()).c_str());
        return 1;
    }
}

} // namespace

BW_COMMAND("pascal-topics", "UNIT.pas FIRST [--save OUT.bwv] [--program-folder DIR]",
           RunPascalTopics);

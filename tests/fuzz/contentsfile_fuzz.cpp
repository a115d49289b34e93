// Feeds arbitrary bytes to the contents-file (.cnt) import. It must take the
// file or answer with its message, never throw; what it takes must survive
// the project file, and the contents editor must read its lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "editor/contentsdocument.h"
#include "helpproject/brindlewovenproject.h"
#include "helpproject/import/contentsimport.h"
#include "tests/fuzz/scratchfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace helpproject;
    const auto file = fuzzsupport::ScratchFile("fuzz.cnt", data, size);
    TBrindlewovenProject project;
    const std::string message = ImportContentsFile(project, file, nullptr);
    if (!message.empty())
        return 0;
    for (const std::string& line : project.ContentsLines) {
        if (line.empty() || line.front() == ':')
            std::abort();
        // The contents editor reads every imported line.
        editor::ParseContentsLine(line);
        editor::DisplayTitle(line);
    }
    TTextStyleList styles;
    const std::string saved = project.SaveToBytes(&styles);
    TTextStyleList backStyles;
    TBrindlewovenProject back;
    back.LoadFromBytes(saved, "fuzz.bwv", &backStyles);
    if (back.ContentsLines != project.ContentsLines ||
        back.ContentsIndexes != project.ContentsIndexes ||
        back.ContentsLinks != project.ContentsLinks)
        std::abort();
    return 0;
}

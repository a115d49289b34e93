// Feeds arbitrary bytes to the small readers of text from outside: window
// definitions and contents lines of a project, proxy settings of the
// environment and the Internet settings, locale options, the stored items of
// the recent-files list, and the command lines of both programs. The first
// byte chooses the reader; the rest is its text. What a reader gives back in
// a form it also writes must read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "components/proxysettings.h"
#include "components/reopenlist.h"
#include "editor/commandline.h"
#include "editor/contentsdocument.h"
#include "editor/dialogs/windowdefinition.h"
#include "platform/locale.h"
#include "platform/registry.h"
#include "setup/setupmain.h"

namespace {

std::vector<std::string> Split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t pos = 0;
    for (;;) {
        const std::size_t end = text.find(separator, pos);
        parts.emplace_back(text.substr(pos, end - pos));
        if (end == std::string_view::npos)
            return parts;
        pos = end + 1;
    }
}

void WindowDefinition(std::string_view text) {
    using editor::TWindowDefinition;
    TWindowDefinition definition = TWindowDefinition::Parse(std::string(text));
    if (TWindowDefinition::Parse(definition.Format()) != definition)
        std::abort();
    definition.HoldToScale();
    if (definition.X + definition.Width > TWindowDefinition::kScale + 1 ||
        definition.Y + definition.Height > TWindowDefinition::kScale + 1)
        std::abort();
}

void ContentsLine(std::string_view line) {
    const editor::TContentsItem item = editor::ParseContentsLine(line);
    editor::DisplayTitle(line);
    // A line the editor builds comes back from its parts unchanged.
    const std::string built = editor::BuildContentsLine(editor::LineLevel(line), item);
    if (editor::BuildContentsLine(editor::LineLevel(built), editor::ParseContentsLine(built)) !=
        built)
        std::abort();
}

bool ValidPort(const std::optional<int>& port) {
    return !port || (*port >= 0 && *port <= 65535);
}

void Proxy(std::string_view text) {
    const components::TProxyServerValue server = components::ParseProxyServerValue(text);
    const components::TProxyUrl url = components::ParseProxyUrl(text);
    if (!ValidPort(server.Port) || !ValidPort(url.Port))
        std::abort();
    const std::vector<std::string> noProxy = components::ParseNoProxyList(text);
    components::HostBypassesProxy(url.Host, noProxy);
    components::HostBypassesProxy("www.example.com", noProxy);
    components::ServerWithoutScheme(text);
    const int port = components::PortFromText(text);
    if (port < 0 || port > 65535)
        std::abort();
}

void LocaleOption(std::string_view text) {
    const auto lcid = platform::ParseLocaleOption(text);
    if (!lcid)
        return;
    platform::AnsiCodePageForLocale(*lcid);
    if (platform::ParseLocaleOption(platform::LocaleOptionText(*lcid)) != lcid)
        std::abort();
}

void ReopenItems(std::string_view text) {
    const std::unique_ptr<platform::Registry> registry = platform::OpenMemoryRegistry();
    const auto root = platform::RootKey::CurrentUser;
    const std::string key = "Software\\Fuzz\\Reopen";
    const std::vector<std::string> items = Split(text, '\n');
    registry->CreateKey(root, key);
    registry->WriteDword(root, key, "Count", static_cast<std::uint32_t>(items.size()));
    for (std::size_t i = 0; i < items.size(); ++i)
        registry->WriteBinary(root, key, "Item" + std::to_string(i), items[i]);
    components::TReopenList list;
    list.LoadFromRegistry(*registry, key);
    list.SaveToRegistry(*registry, key);
    components::TReopenList back;
    back.LoadFromRegistry(*registry, key);
    if (back.Files() != list.Files())
        std::abort();
}

void BrindleCommandLine(std::string_view text, bool display) {
    const std::vector<std::string> args =
        text.empty() ? std::vector<std::string>{} : Split(text, '\0');
    const editor::TCommandLine line = editor::ParseCommandLine(args);
    const editor::TRunDecision decision =
        editor::DecideRun(args, [display](const char* name) -> const char* {
            return display && std::string_view(name) == "DISPLAY" ? ":0" : nullptr;
        });
    // A quiet run never waits for a person, so it must be complete.
    if (decision.Mode == editor::TRunMode::Quiet &&
        (!line.Quiet || !line.Run || line.ProjectFile.empty() ||
         (line.WebHelp && line.WebOutputFile.empty())))
        std::abort();
    if (decision.Mode == editor::TRunMode::Refused && decision.Message.empty())
        std::abort();
}

void SetupCommandLine(std::string_view text) {
    const std::vector<std::string> args =
        text.empty() ? std::vector<std::string>{} : Split(text, '\0');
    const setup::TStartDecision decision = setup::DecideStart(args);
    if ((decision.action == setup::TStartAction::ShowMessage) == decision.message.empty())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 8) {
    case 0:
        WindowDefinition(text);
        break;
    case 1:
        ContentsLine(text);
        break;
    case 2:
        Proxy(text);
        break;
    case 3:
        LocaleOption(text);
        break;
    case 4:
        ReopenItems(text);
        break;
    case 5:
        BrindleCommandLine(text, false);
        break;
    case 6:
        BrindleCommandLine(text, true);
        break;
    case 7:
        SetupCommandLine(text);
        break;
    }
    return 0;
}

// Feeds arbitrary bytes to the client link as a connection would deliver
// them: the frame reader must cut the same frames whatever the pieces, and
// every command frame goes through the link server's own entry point (as the
// window's socket edge hands it over) to a project of three topics. Every
// command gets exactly one result frame, replies are whole zero-terminated
// texts within the frame limit, and a closed connection leaves no client and
// no work behind.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "components/scriptedmessenger.h"
#include "editor/documenttexteditor.h"
#include "editor/editorcontext.h"
#include "editor/linkprotocol.h"
#include "editor/linkserver.h"
#include "helpproject/brindlewovenproject.h"
#include "platform/registry.h"

namespace {

using editor::TLinkFrame;
using editor::TLinkFrameKind;
using editor::TLinkFrameReader;

class TView : public editor::ITopicEditorView {
public:
    editor::TDocumentTextEditor text;
    editor::TLinkServer* server = nullptr;
    editor::ITextEditor& TextEditor() override { return text; }
    // As the window does: a stored edit sends every client its list again.
    void TopicStored(const helpproject::TBrindlewovenTopic&) override {
        if (server)
            server->NotifyLinkClients();
    }
};

std::vector<TLinkFrame> Frames(std::string_view bytes, std::size_t piece, bool& broken) {
    TLinkFrameReader reader;
    std::vector<TLinkFrame> frames;
    TLinkFrame frame;
    TLinkFrameReader::TStatus status = TLinkFrameReader::TStatus::NeedMore;
    for (std::size_t at = 0; at < bytes.size() && status != TLinkFrameReader::TStatus::Error;
         at += piece) {
        reader.Feed(bytes.substr(at, piece));
        while ((status = reader.Next(frame)) == TLinkFrameReader::TStatus::Frame)
            frames.push_back(frame);
    }
    broken = status == TLinkFrameReader::TStatus::Error;
    if (broken && reader.ErrorText().empty())
        std::abort();
    return frames;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    bool broken = false, brokenBytewise = false;
    const std::vector<TLinkFrame> frames = Frames(bytes, bytes.size() + 1, broken);
    if (Frames(bytes, 1, brokenBytewise) != frames || brokenBytewise != broken)
        std::abort();
    // A frame encodes back to the bytes it was cut from.
    std::size_t consumed = 0;
    for (const TLinkFrame& frame : frames) {
        const std::string encoded = editor::EncodeLinkFrame(frame);
        if (bytes.substr(consumed, encoded.size()) != encoded)
            std::abort();
        consumed += encoded.size();
    }

    components::TScriptedMessenger messenger;
    const std::unique_ptr<platform::Registry> registry = platform::OpenMemoryRegistry();
    TView view;
    editor::TEditorContext context(messenger, *registry);
    std::vector<std::pair<std::uint64_t, TLinkFrame>> sent;
    editor::TLinkServer server(context, [&](std::uint64_t connection, const TLinkFrame& frame) {
        sent.emplace_back(connection, frame);
    });
    view.server = &server;
    context.CreateTopicEditor(view);
    auto project = std::make_unique<helpproject::TBrindlewovenProject>();
    project->ClearTopics();
    for (std::int32_t n : {10, 20, 30})
        project->AddTopic(n, "T" + std::to_string(n));
    context.Session().ReplaceProject(std::move(project));
    context.TopicEditor().ProjectReplaced();
    context.Session().SetCurrentTopic(context.Project().TopicByNumber(10));
    context.TopicEditor().ShowTopic();

    for (const TLinkFrame& frame : frames) {
        sent.clear();
        server.Submit(1, frame);
        server.Pump();
        if (server.HasWork())
            std::abort();
        std::size_t results = 0;
        for (const auto& [connection, out] : sent) {
            if (connection != 1 || out.Payload.size() > editor::kMaxLinkPayload)
                std::abort();
            if (out.Kind == TLinkFrameKind::Result) {
                if (out.Window != frame.Window || out.Number != frame.Number ||
                    !out.Payload.empty())
                    std::abort();
                ++results;
            } else if (out.Kind != TLinkFrameKind::Reply || out.Payload.empty() ||
                       out.Payload.back() != '\0' ||
                       out.Payload.find('\0') != out.Payload.size() - 1) {
                std::abort();
            }
        }
        // Only commands are for the window; each gets one result, first.
        const std::size_t expected = frame.Kind == TLinkFrameKind::Command ? 1 : 0;
        if (results != expected || (expected && sent.front().second.Kind != TLinkFrameKind::Result))
            std::abort();
    }
    server.Disconnected(1);
    if (server.AnyClientRegistered() || server.HasWork() || server.QueuedBytes(1) != 0 ||
        !server.CloseQuery())
        std::abort();
    return 0;
}

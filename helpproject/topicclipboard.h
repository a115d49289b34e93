#pragma once
// The record under which whole topics travel through the clipboard (format
// "Brindlewoven topic"), between projects and between running copies of the
// program. Layout, little-endian:
//   0    ten fields of 256 bytes: Title, KKeywords, BKeywords, BrowseSequence,
//        BuildTag, Status, Window, EntryMacro, AKeywords, TopicID; each a
//        length byte (0..255) and that many characters
//   2560 length L of the text, unsigned 32-bit
//   2564 the text: every line followed by CR LF
//   2564 + L  four unused bytes
// The record carries neither the topic number nor the bookmark.
#include <cstddef>
#include <string>
#include <string_view>

#include "helpproject/brindlewoventopic.h"

namespace helpproject {

// Size of a record whose text is empty; every record is this plus L.
inline constexpr std::size_t TopicClipboardFixedSize = 2568;
// The largest record pasting takes (16 MiB): a topic text of that size is
// laid out in a few seconds, and nothing written by hand comes near it.
inline constexpr std::size_t TopicClipboardMaxSize = std::size_t{16} << 20;
// The most paragraphs a pasted topic's text may have (RTF paragraphs and
// table cells, or the lines of a plain text). Each is a block of the
// editor's own with its layout: a record of nothing but empty lines would
// otherwise take gigabytes and minutes. A topic of 16 MiB of prose has
// about 120,000.
inline constexpr std::size_t TopicClipboardMaxParagraphs = 250'000;
// The most characters one paragraph of it may have. The editor lays out a
// paragraph whole, again after every key typed into it, so a longer one
// holds the window for that long each time.
inline constexpr std::size_t TopicClipboardMaxParagraphLength = 65'536;
// The name under which the clipboard format is registered.
inline constexpr std::string_view TopicClipboardFormatName = "Brindlewoven topic";

// The record of a topic. Fields longer than 255 characters are cut.
std::string SaveToClipboardData(const TBrindlewovenTopic& topic);

// Fills a topic from a record: the nine text fields, the text (the HTML
// caches are emptied) and the ID, unless the record's ID is an automatic one
// ("Vellumar..."), so that the receiving topic keeps its own. A field's text
// ends at a zero byte (a length byte that runs past the characters reaches
// the unused bytes behind them), and control characters are left out of
// it. A record that is too short, larger than TopicClipboardMaxSize, whose
// text length does not fit in it or whose text has more than
// TopicClipboardMaxParagraphs paragraphs or a longer paragraph than
// TopicClipboardMaxParagraphLength throws EProjectError and leaves the topic
// unchanged.
void LoadFromClipboardData(TBrindlewovenTopic& topic, std::string_view record);

} // namespace helpproject

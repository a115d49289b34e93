#pragma once
// Pictures embedded in a topic's RTF ("{\pict ...}", and the shape picture
// "{\*\shppict{\pict ...}}" that word processors write before a fallback
// for older readers) in HTML output. The RTF-to-HTML conversion leaves a
// marker where each picture stood, holding the picture's data; the HTML
// writers turn the markers of each topic into image files beside the pages
// and IMG elements that show them at the picture's intended size. PNG and
// JPEG data is written as it is; a picture in another format (a metafile,
// a device-dependent bitmap) is named as missing.
#include <filesystem>
#include <string>
#include <string_view>

#include "helpproject/brindlewoventopic.h"

namespace helpproject {

// The marker that stands for the picture of an object's RTF (as the RTF
// engine keeps it, from "{" to "}"), or an empty text for an object that is
// no picture (a footnote, an embedded object).
std::string EmbeddedPictureMarker(std::string_view objectRtf);

// Where the picture files of an output go, and how the pages name them
// (HtmlPictureFolder gives both).
struct TEmbeddedPictureOutput {
    std::filesystem::path Folder;
    std::string SrcPrefix; // put before the file name in SRC ("../images/" or "")
    bool Sync = true;      // flush each file to disk (see SaveHtmlFile)
};

// What the markers of one topic gave, so far.
struct TEmbeddedPictureResult {
    int Pictures = 0;    // markers met: the next picture's place is Pictures + 1
    TStringList Files;   // the file names written, without folder
    TStringList Written; // the same as full paths
    TStringList Missing; // "picture 2 (Windows metafile) in topic 12 Title"
};

// Replaces each marker in `html` (a topic's HTML, or a part of it: the
// result counts on from the part before) by the IMG of its file, named
// after the page and the picture's place ("intro_embedded1.png"), or by the
// missing-picture text. The output's folder is made at the first marker
// (see CreateHtmlPictureFolder). Throws the platform's error when a file
// cannot be written.
void WriteEmbeddedPictures(std::string& html, const std::string& pageName,
                           const std::string& topicLabel, const TEmbeddedPictureOutput& output,
                           TEmbeddedPictureResult& result);

} // namespace helpproject

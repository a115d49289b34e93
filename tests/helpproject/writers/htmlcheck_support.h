#pragma once
// What a real HTML parser, libxml2's, finds wrong in a page the writers
// made, together with what they promise beyond it.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace helpproject::testing {

// The problems of one page, each with its line: the parser's errors
// (misnested tags, end tags that close nothing, elements left open where
// their parent ends), every element but the empty ones (BR, HR, IMG, ...)
// closed by an end tag of its own, list items only in a UL or OL, no block
// (HR, P, TABLE, UL, CENTER, ...) inside a paragraph, no rule inside a
// text-level element (B, FONT, A, ...), ALT text on every IMG and AREA, and
// every STYLE attribute valid CSS (CssDeclarations). Empty when the page is
// sound.
std::vector<std::string> HtmlPageProblems(const std::string& page);

// A fragment of body markup checked as the body of a page.
std::vector<std::string> HtmlBodyProblems(const std::string& body);

// The declarations of a STYLE attribute's text by property, as a browser
// reads them: "property:value" with ";" between them (and after the last
// one); a value is one length (a number, "pt", "px", "em" or "%" after it)
// or one keyword. Nullopt for anything else, such as "margin-left=57pt",
// which a browser drops.
std::optional<std::map<std::string, std::string>> CssDeclarations(std::string_view style);

// The text of a page's body as a browser reads it: in the character set
// the page declares, character references resolved; in UTF-8.
std::string HtmlPageText(const std::string& page);

} // namespace helpproject::testing

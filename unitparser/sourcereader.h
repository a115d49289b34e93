#pragma once
// The character reader and tokenizer under the declaration parsers. Source
// text is single-byte (Windows-1252 or any ASCII superset); comments are not
// thrown away but collected, because the comment that follows a declaration
// becomes its description in the generated help.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace unitparser {

// Every parse failure: the message is what the user sees.
class EParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    // An error at a line of the unit: "Error in line N: " and the reason.
    EParseError(int line, std::string_view reason);

    // The line the error names; 0 when it names none.
    int Line() const { return line_; }
    // What went wrong, without the line.
    std::string Reason() const { return line_ ? reason_ : std::string(what()); }

private:
    int line_ = 0;
    std::string reason_;
};

// How the tokenizer sees one byte. Bytes of 128 and above are all symbols,
// decided by this table and never by the C library's (signed, locale
// dependent) classification.
enum class TCharClass : std::uint8_t { Symbol, Blank, Letter, Digit };
TCharClass ClassifyChar(unsigned char c);
// A letter, a digit or "_": what names are made of.
bool IsNameChar(char c);

// ASCII lower case: keywords are ASCII, identifiers keep their own case.
std::string LowerAscii(std::string_view text);

class TSourceReader {
public:
    // Largest source accepted. Component help of the densest unit (a line
    // per routine, each with three topics) costs some 340 bytes of memory
    // per byte of source, so this keeps a run under 2 GB.
    static constexpr std::size_t MaxSourceSize = 5u * 1024u * 1024u;

    TSourceReader() = default;
    // Takes the whole unit text; lines may end in CR LF, LF or CR.
    void Open(std::string text);
    // Reads the file; raises EParseError when it cannot be read or is too large.
    void OpenFile(const std::string& fileName);

    // The next character; the start of each line counts as one blank and
    // empty lines are skipped. At the end of the text one last blank is
    // delivered, after which "Unexpected end of file" is raised.
    char NextChar();
    // Reads the next token into Token() and returns it; CommentText() then
    // holds the comments met since the previous token that may describe the
    // declaration before them: compiler directives ({$...}, (*$...*)) never
    // do, and neither does a comment after a blank line, which heads what
    // follows it ("{ TCustomIniFile }" over a class).
    const std::string& NextToken();
    // The description built from the comments before the current token:
    // trimmed, tabs as blanks, blanks after a blank or line break dropped; a
    // single blank when there is none.
    std::string TakeDescription() const;

    const std::string& Token() const { return st_.token; }
    const std::string& CommentText() const { return st_.commentText; }
    int LineNo() const { return st_.lineNo; }
    char CurChar() const { return st_.curChar; }
    // True once the end of the text has been met: nothing more can be read.
    bool AtEnd() const { return st_.atEnd; }

    // Where the reader stands, to read ahead or to read a declaration again
    // from its start.
    struct TState {
        std::size_t sourcePos = 0;
        bool atEnd = false;
        int lineNo = 0;
        std::size_t lineStart = 0; // the current line, as a piece of the text
        std::size_t lineLength = 0;
        int column = 1;
        char curChar = ' ';
        std::string token;
        std::string commentText;
        // Blank lines read so far (empty or holding only blanks and tabs).
        long blankLines = 0;
    };
    TState Save() const { return st_; }
    void Restore(TState state) { st_ = std::move(state); }
    // The next character on the current line that is not a blank, without
    // reading it; 0 at the end of the line.
    char NextOnLine() const;

    // "Error in line %d: " and the text, as an exception ready to throw.
    EParseError Error(std::string_view text) const;

private:
    bool ReadLine();
    void StepBack() { --st_.column; }
    // The current line, as a piece of the text.
    std::string_view Line() const {
        return std::string_view(source).substr(st_.lineStart, st_.lineLength);
    }

    std::string source;
    TState st_;
};

// Builds the description of a declaration from raw comment text.
std::string BuildDescription(std::string_view commentText);

} // namespace unitparser

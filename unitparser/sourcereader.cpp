#include "unitparser/sourcereader.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cstdio>

#include "platform/errors.h"
#include "platform/fileio.h"
#include "platform/textutil.h"

namespace unitparser {

namespace {

constexpr std::array<TCharClass, 256> MakeCharClasses() {
    std::array<TCharClass, 256> table{};
    for (auto& entry : table)
        entry = TCharClass::Symbol;
    table[' '] = TCharClass::Blank;
    table['\t'] = TCharClass::Blank;
    for (int c = 'a'; c <= 'z'; ++c)
        table[c] = TCharClass::Letter;
    for (int c = 'A'; c <= 'Z'; ++c)
        table[c] = TCharClass::Letter;
    table['_'] = TCharClass::Letter;
    for (int c = '0'; c <= '9'; ++c)
        table[c] = TCharClass::Digit;
    return table;
}

constexpr std::array<TCharClass, 256> CharClasses = MakeCharClasses();

bool IsHexDigit(char c) {
    return platform::HexDigitValue(c) >= 0;
}

char UpperAscii(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

} // namespace

TCharClass ClassifyChar(unsigned char c) {
    return CharClasses[c];
}

bool IsNameChar(char c) {
    const TCharClass cls = ClassifyChar(static_cast<unsigned char>(c));
    return cls == TCharClass::Letter || cls == TCharClass::Digit;
}

std::string LowerAscii(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return result;
}

void TSourceReader::Open(std::string text) {
    if (text.size() > MaxSourceSize)
        throw EParseError("The unit is too large to be read.");
    source = std::move(text);
    st_ = TState{};
    // The first line is read at once and delivered without a leading blank.
    if (ReadLine())
        st_.lineNo = 1;
}

void TSourceReader::OpenFile(const std::string& fileName) {
    struct stat status {};
    if (::stat(fileName.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
        static_cast<unsigned long long>(status.st_size) > MaxSourceSize)
        throw EParseError(fileName + " is too large to be a Pascal unit: it has " +
                          std::to_string(status.st_size) + " bytes; at most " +
                          platform::SizeLimitText(MaxSourceSize) + " can be read.");
    // Only a regular file is read: a FIFO or a device would never end.
    std::string text;
    try {
        text = platform::ReadRegularFile(fileName, MaxSourceSize);
    } catch (const platform::PlatformError& e) {
        throw EParseError(e.what());
    }
    Open(std::move(text));
}

bool TSourceReader::ReadLine() {
    if (st_.sourcePos >= source.size())
        return false;
    st_.lineStart = st_.sourcePos;
    std::size_t end = source.find_first_of("\r\n", st_.sourcePos);
    if (end == std::string::npos) {
        st_.lineLength = source.size() - st_.sourcePos;
        st_.sourcePos = source.size();
    } else {
        st_.lineLength = end - st_.sourcePos;
        st_.sourcePos = end + 1;
        if (source[end] == '\r' && st_.sourcePos < source.size() && source[st_.sourcePos] == '\n')
            ++st_.sourcePos;
    }
    return true;
}

char TSourceReader::NextChar() {
    if (st_.column > static_cast<int>(st_.lineLength)) {
        for (;;) {
            if (!ReadLine()) {
                // The end of the text counts as one last blank, so that a
                // token standing at the very end still ends cleanly.
                if (st_.atEnd)
                    throw EParseError("Unexpected end of file");
                st_.atEnd = true;
                st_.lineLength = 0;
                break;
            }
            ++st_.lineNo;
            const std::string_view line = Line();
            if (std::all_of(line.begin(), line.end(), [](char c) {
                    return ClassifyChar(static_cast<unsigned char>(c)) == TCharClass::Blank;
                }))
                ++st_.blankLines;
            if (!line.empty())
                break;
        }
        st_.column = 0;
    }
    if (st_.column < 1) {
        st_.curChar = ' ';
        st_.column = 1;
        return st_.curChar;
    }
    st_.curChar = source[st_.lineStart + static_cast<std::size_t>(st_.column - 1)];
    ++st_.column;
    return st_.curChar;
}

char TSourceReader::NextOnLine() const {
    const std::string_view line = Line();
    for (std::size_t i = st_.column > 0 ? static_cast<std::size_t>(st_.column - 1) : 0;
         i < line.size(); ++i)
        if (ClassifyChar(static_cast<unsigned char>(line[i])) != TCharClass::Blank)
            return line[i];
    return 0;
}

const std::string& TSourceReader::NextToken() {
    std::string& token = st_.token;
    std::string& commentText = st_.commentText;
    const char& curChar = st_.curChar;
    int& column = st_.column;
    commentText.clear();
    token.clear();
    // Blank lines counted up to here stand before the comments of this
    // token; one met later, outside a comment, ends the description.
    long blankLinesBefore = st_.blankLines;
    bool headed = false;
    // A comment is kept unless it is a directive or a blank line stands
    // between it and the declaration before.
    // `blankLinesThen`: the count where the comment opened, since looking
    // for a directive's "$" may read on into the lines after it.
    auto startComment = [&](bool directive, long blankLinesThen) {
        headed = headed || blankLinesThen != blankLinesBefore;
        const bool keep = !directive && !headed;
        if (keep && !commentText.empty())
            commentText += "\r\n";
        return keep;
    };
    NextChar();
    for (;;) {
        char c = curChar;
        TCharClass cls = ClassifyChar(static_cast<unsigned char>(c));
        if (cls == TCharClass::Blank) {
            do
                NextChar();
            while (ClassifyChar(static_cast<unsigned char>(curChar)) == TCharClass::Blank);
            continue;
        }
        if (c == '/') {
            NextChar();
            if (curChar != '/') {
                StepBack();
                token = "/";
                break;
            }
            if (startComment(false, st_.blankLines) && column <= static_cast<int>(st_.lineLength))
                commentText.append(Line().substr(static_cast<std::size_t>(column - 1)));
            column = static_cast<int>(st_.lineLength) + 1;
            st_.curChar = ' ';
            blankLinesBefore = st_.blankLines;
            continue;
        }
        if (c == '{') {
            const long blankLinesThen = st_.blankLines;
            NextChar();
            const bool keep = startComment(curChar == '$', blankLinesThen);
            for (; curChar != '}'; NextChar())
                if (keep)
                    commentText += curChar;
            NextChar();
            blankLinesBefore = st_.blankLines;
            continue;
        }
        if (c == '(') {
            NextChar();
            if (curChar != '*') {
                StepBack();
                token = "(";
                break;
            }
            const long blankLinesThen = st_.blankLines;
            NextChar();
            const bool keep = startComment(curChar == '$', blankLinesThen);
            for (;;) {
                if (curChar == '*') {
                    NextChar();
                    if (curChar == ')')
                        break;
                    if (keep)
                        commentText += '*';
                    continue;
                }
                if (keep)
                    commentText += curChar;
                NextChar();
            }
            NextChar();
            blankLinesBefore = st_.blankLines;
            continue;
        }
        if (c == '\'') {
            token = "'";
            for (;;) {
                NextChar();
                token += curChar;
                if (curChar != '\'')
                    continue;
                NextChar();
                if (curChar != '\'')
                    break;
                token += '\'';
            }
            StepBack();
            break;
        }
        if (c == '$') {
            token = "$";
            for (NextChar(); IsHexDigit(curChar); NextChar())
                token += UpperAscii(curChar);
            StepBack();
            break;
        }
        if (cls == TCharClass::Digit) {
            for (; ClassifyChar(static_cast<unsigned char>(curChar)) == TCharClass::Digit;
                 NextChar())
                token += curChar;
            StepBack();
            break;
        }
        if (cls == TCharClass::Letter) {
            for (; ClassifyChar(static_cast<unsigned char>(curChar)) == TCharClass::Letter ||
                   ClassifyChar(static_cast<unsigned char>(curChar)) == TCharClass::Digit;
                 NextChar())
                token += curChar;
            StepBack();
            break;
        }
        token = std::string(1, c);
        break;
    }
    for (char& ch : commentText)
        if (ch == '|')
            ch = '/';
    return token;
}

std::string BuildDescription(std::string_view commentText) {
    std::size_t first = 0;
    std::size_t last = commentText.size();
    while (first < last && static_cast<unsigned char>(commentText[first]) <= ' ')
        ++first;
    while (last > first && static_cast<unsigned char>(commentText[last - 1]) <= ' ')
        --last;
    std::string result;
    result.reserve(last - first);
    for (std::size_t i = first; i < last; ++i) {
        char c = commentText[i] == '\t' ? ' ' : commentText[i];
        if (c == ' ' && !result.empty()) {
            char prev = result.back();
            if (prev == ' ' || prev == '\r' || prev == '\n')
                continue;
        }
        result += c;
    }
    if (result.empty())
        result = " ";
    return result;
}

std::string TSourceReader::TakeDescription() const {
    return BuildDescription(st_.commentText);
}

EParseError::EParseError(int line, std::string_view reason)
    : std::runtime_error("Error in line " + std::to_string(line) + ": " + std::string(reason)),
      line_(line), reason_(reason) {}

EParseError TSourceReader::Error(std::string_view text) const {
    return EParseError(st_.lineNo, text);
}

} // namespace unitparser

#include "helpproject/writers/rtftohtml.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "components/messengerseam.h"
#include "components/rtf/rtfdocument.h"
#include "helpproject/brindlewovenproject.h"
#include "helpproject/helputils.h"
#include "helpproject/writers/embeddedpictures.h"
#include "helpproject/writers/foreigntext.h"
#include "platform/codepage.h"
#include "platform/locale.h"
#include "platform/textutil.h"

namespace helpproject {

namespace {

void EraseFirst(std::string& text, std::string_view what) {
    const size_t at = text.find(what);
    if (at != std::string::npos)
        text.erase(at, what.size());
}

// The document's text, one "\r" after each paragraph, read where it lies
// in the paragraphs, never joined into one string.
class DocumentText {
public:
    explicit DocumentText(const rtf::RtfDocument& document) : paragraphs_(document.Paragraphs()) {
        for (const rtf::Paragraph& p : paragraphs_)
            size_ += p.Length() + 1;
    }

    size_t size() const { return size_; }
    // The characters from `pos` on that lie together: the rest of a
    // paragraph's text, or its mark. Empty at the end.
    std::string_view PieceAt(size_t pos) const {
        if (pos >= size_)
            return {};
        while (pos < start_)
            start_ -= paragraphs_[--paragraph_].Length() + 1;
        while (pos > start_ + paragraphs_[paragraph_].Length())
            start_ += paragraphs_[paragraph_++].Length() + 1;
        const std::string& text = paragraphs_[paragraph_].text;
        const size_t offset = pos - start_;
        if (offset == text.size())
            return std::string_view(&rtf::kParagraphChar, 1);
        return std::string_view(text).substr(offset);
    }

private:
    const std::vector<rtf::Paragraph>& paragraphs_;
    size_t size_ = 0;
    // The paragraph last visited and where it starts.
    mutable size_t paragraph_ = 0;
    mutable size_t start_ = 0;
};

// The text the walker visits: the document's characters with "{rtf=" codes
// taken out, read in place. The walker only moves forward, so it finds the
// run or paragraph mark a character came from by moving a cursor along the
// document, and needs no index per character.
class Cells {
public:
    explicit Cells(const rtf::RtfDocument& document);

    size_t size() const { return size_; }
    char operator[](size_t i) const { return PieceAt(i)[0]; }
    // The kept characters from i on that lie together in the document; a
    // stretch (StretchEnd) never goes past them.
    std::string_view PieceAt(size_t i) const {
        const size_t r = RemovedUpTo(i);
        const size_t pos = i + (r > 0 ? removedKept_[r - 1].second : 0);
        std::string_view piece = text_.PieceAt(pos);
        if (r < removed_.size())
            piece = piece.substr(0, removed_[r].first - pos);
        return piece;
    }
    // The first c at or after `from`, or npos.
    size_t Find(char c, size_t from) const;
    // The first match of `what` (its first character without case) at or
    // after `from` regardless of case, or npos, as platform::FindNoCase.
    size_t FindNoCase(std::string_view what, size_t from) const;
    void AppendTo(std::string& out, size_t from, size_t count) const;

    // Positions must not go backwards between calls.
    const rtf::CharFormat& Format(size_t i) const {
        Seek(i);
        return run_ < paragraph_->runs.size() ? document_.FormatOf(paragraph_->runs[run_])
                                              : document_.MarkFormatOf(*paragraph_);
    }
    // Where the stretch holding character i ends, in kept positions: the
    // characters before it share i's format object. Positions must not go
    // backwards (as for Format).
    size_t StretchEnd(size_t i) const {
        Seek(i);
        size_t end = stretchEnd_ - removedBefore_;
        if (nextRemoved_ < removed_.size())
            end = std::min(end, removed_[nextRemoved_].first - removedBefore_);
        return end;
    }
    const rtf::ParaFormat& ParaFormat(size_t i) const {
        Seek(i);
        return document_.ParaFormatOf(*paragraph_);
    }
    // The RTF of the object character i stands for (as Format, positions
    // must not go backwards); empty for any other character.
    std::string_view ObjectAt(size_t i) const {
        Seek(i);
        if (run_ >= paragraph_->runs.size() || !paragraph_->runs[run_].Object())
            return {};
        return *paragraph_->runs[run_].Object();
    }
    // The index of the paragraph that holds character i (its mark included).
    size_t ParagraphIndex(size_t i) const {
        Seek(i);
        return paragraphIndex_;
    }
    const rtf::RtfDocument& Document() const { return document_; }

private:
    size_t StretchLength() const {
        return run_ < paragraph_->runs.size() ? paragraph_->runs[run_].length : 1;
    }
    void Seek(size_t kept) const;
    // How many removed ranges lie before kept character i.
    size_t RemovedUpTo(size_t i) const {
        if (removedKept_.empty())
            return 0;
        return static_cast<size_t>(
            std::upper_bound(
                removedKept_.begin(), removedKept_.end(), i,
                [](size_t k, const std::pair<size_t, size_t>& range) { return k < range.first; }) -
            removedKept_.begin());
    }

    const rtf::RtfDocument& document_;
    DocumentText text_;
    size_t size_;
    std::vector<std::pair<size_t, size_t>> removed_; // in positions of the document's text
    // For each removed range: the kept position where it was, and the
    // characters removed up to its end.
    std::vector<std::pair<size_t, size_t>> removedKept_;
    // The cursor: the next removed range and the characters removed before
    // it; the stretch (a run, or the mark when run_ is past the runs) and
    // where it ends in the document's text.
    mutable size_t nextRemoved_ = 0;
    mutable size_t removedBefore_ = 0;
    mutable size_t paragraphIndex_ = 0;
    mutable const rtf::Paragraph* paragraph_;
    mutable size_t run_ = 0;
    mutable size_t stretchEnd_;
};

// Text inside "{rtf=" codes is for RTF output only; nested braces count, so
// a code ends at its own closing brace.
Cells::Cells(const rtf::RtfDocument& document)
    : document_(document), text_(document), size_(text_.size()),
      paragraph_(&document.Paragraphs().front()), stretchEnd_(StretchLength()) {
    // Nothing is removed yet: kept positions are the document's.
    std::vector<std::pair<size_t, size_t>> removed;
    for (size_t at = FindNoCase("{rtf=", 0); at != std::string::npos;) {
        int depth = 1;
        size_t j = at + 5;
        while (j < size_ && depth > 0) {
            const std::string_view piece = text_.PieceAt(j);
            size_t k = 0;
            for (; k < piece.size() && depth > 0; ++k) {
                if (piece[k] == '{')
                    ++depth;
                else if (piece[k] == '}')
                    --depth;
            }
            j += k;
        }
        if (depth > 0)
            break;
        removed.emplace_back(at, j);
        at = FindNoCase("{rtf=", j);
    }
    size_t total = 0;
    for (const auto& [from, to] : removed) {
        removedKept_.emplace_back(from - total, total + (to - from));
        total += to - from;
    }
    removed_ = std::move(removed);
    size_ -= total;
}

size_t Cells::Find(char c, size_t from) const {
    for (size_t i = from; i < size_;) {
        const std::string_view piece = PieceAt(i);
        const size_t at = piece.find(c);
        if (at != std::string_view::npos)
            return i + at;
        i += piece.size();
    }
    return std::string::npos;
}

size_t Cells::FindNoCase(std::string_view what, size_t from) const {
    if (what.empty() || size_ < what.size())
        return std::string::npos;
    const auto first = static_cast<unsigned char>(what[0]);
    const char lower = static_cast<char>(platform::AnsiLower(first));
    const char upper = static_cast<char>(platform::AnsiUpper(first));
    const size_t last = size_ - what.size(); // the last place a match can start
    std::string rest;
    for (size_t i = from; i <= last;) {
        const std::string_view piece = PieceAt(i);
        const size_t n = std::min(piece.size(), last - i + 1);
        size_t k = 0;
        if (lower == upper) {
            // A first character without case ("{" of the markup codes):
            // jump from one to the next.
            const void* hit = std::memchr(piece.data(), lower, n);
            k = hit ? static_cast<size_t>(static_cast<const char*>(hit) - piece.data()) : n;
        } else {
            while (k < n && piece[k] != lower && piece[k] != upper)
                ++k;
        }
        if (k == n) {
            i += n;
            continue;
        }
        // The rest of the match mostly lies in the same piece.
        std::string_view candidate = piece.substr(k + 1, what.size() - 1);
        if (candidate.size() < what.size() - 1) {
            rest.clear();
            AppendTo(rest, i + k + 1, what.size() - 1);
            candidate = rest;
        }
        if (platform::AnsiSameText(candidate, what.substr(1)))
            return i + k;
        i += k + 1;
    }
    return std::string::npos;
}

void Cells::AppendTo(std::string& out, size_t from, size_t count) const {
    while (count > 0 && from < size_) {
        const std::string_view piece = PieceAt(from).substr(0, count);
        out += piece;
        from += piece.size();
        count -= piece.size();
    }
}

void Cells::Seek(size_t kept) const {
    while (nextRemoved_ < removed_.size() &&
           removed_[nextRemoved_].first <= kept + removedBefore_) {
        removedBefore_ += removed_[nextRemoved_].second - removed_[nextRemoved_].first;
        ++nextRemoved_;
    }
    const size_t pos = kept + removedBefore_;
    while (stretchEnd_ <= pos) {
        if (run_ < paragraph_->runs.size()) {
            ++run_;
        } else {
            paragraph_ = &document_.Paragraphs()[++paragraphIndex_];
            run_ = 0;
        }
        stretchEnd_ += StretchLength();
    }
}

unsigned StylesOf(const rtf::CharFormat& f) {
    unsigned s = 0;
    if (f.bold)
        s |= htmlBold;
    if (f.italic)
        s |= htmlItalic;
    // WinHelp reads a double underline as a jump, like strike-out, and a
    // plain one as a popup; the link translators tell the two apart by
    // STRIKE and U.
    if (f.strike || f.underline == rtf::UnderlineKind::Double)
        s |= htmlStrikeOut;
    if (f.underline != rtf::UnderlineKind::None && f.underline != rtf::UnderlineKind::Double)
        s |= htmlUnderline;
    return s;
}

// Table elements around the paragraphs of table cells: TABLE, TR and TD
// open before a cell's first paragraph and close after its cell end, nested
// tables inside their cell.
class HtmlTables {
public:
    HtmlTables(const rtf::RtfDocument& document, const THtmlLineSink& out)
        : paragraphs_(document.Paragraphs()), out_(out) {}

    // Between the paragraph that ended and the one that starts.
    void Between(size_t ended, size_t next) {
        const rtf::Paragraph& p = paragraphs_[ended];
        if (p.cellEnd && p.depth > 0 && p.depth <= levels_.size()) {
            Level& level = levels_[p.depth - 1];
            if (level.cellOpen)
                Emit("</TD>");
            level.cellOpen = false;
            if (p.row) {
                if (level.rowOpen)
                    Emit("</TR>");
                level.rowOpen = false;
                level.cell = 0;
                level.row = nullptr;
            }
        }
        Enter(next);
    }
    // Closes what is still open at the end of the text.
    void Finish() {
        while (!levels_.empty())
            CloseLevel();
    }
    bool CellEnd(size_t index) const { return paragraphs_[index].cellEnd; }
    // Whether the two paragraphs lie in different cells or tables.
    bool Apart(size_t ended, size_t next) const {
        return paragraphs_[ended].cellEnd || paragraphs_[ended].depth != paragraphs_[next].depth;
    }

private:
    struct Level {
        const rtf::RowFormat* row = nullptr; // of the open row
        size_t cell = 0;                     // cells opened in the row
        bool rowOpen = false;
        bool cellOpen = false;
    };

    void Emit(std::string line) { out_(line); }

    void CloseLevel() {
        Level& level = levels_.back();
        if (level.cellOpen)
            Emit("</TD>");
        if (level.rowOpen)
            Emit("</TR>");
        Emit("</TABLE>");
        levels_.pop_back();
    }

    // The row that paragraph `index` belongs to at `depth`.
    const rtf::RowFormat* RowOf(size_t index, size_t depth) const {
        for (size_t i = index; i < paragraphs_.size() && paragraphs_[i].depth >= depth; ++i)
            if (paragraphs_[i].depth == depth && paragraphs_[i].row)
                return paragraphs_[i].row.get();
        return nullptr;
    }

    void Enter(size_t index) {
        const size_t depth = paragraphs_[index].depth;
        while (levels_.size() > depth)
            CloseLevel();
        for (size_t d = 1; d <= depth; ++d) {
            // The row is looked up only where a row starts, not at every
            // paragraph of its cells.
            if (levels_.size() < d || !levels_[d - 1].rowOpen) {
                const rtf::RowFormat* row = RowOf(index, d);
                if (levels_.size() < d) {
                    levels_.emplace_back();
                    Emit(TableTag(row));
                }
                Level& opened = levels_[d - 1];
                Emit("<TR>");
                opened.rowOpen = true;
                opened.row = row;
                opened.cell = 0;
            }
            Level& level = levels_[d - 1];
            if (!level.cellOpen) {
                Emit(CellTag(level.row, level.cell++));
                level.cellOpen = true;
            }
        }
    }

    static std::string TableTag(const rtf::RowFormat* row) {
        std::string tag = "<TABLE BORDER=\"";
        tag += row && row->AnyBorder() ? "1" : "0";
        tag += "\" CELLSPACING=\"0\" CELLPADDING=\"";
        tag += std::to_string(row ? std::max(row->gap, 0) / 15 : 0);
        tag += "\"";
        if (row && row->alignment == rtf::Alignment::Center)
            tag += " ALIGN=\"center\"";
        else if (row && row->alignment == rtf::Alignment::Right)
            tag += " ALIGN=\"right\"";
        return tag + ">";
    }

    static std::string CellTag(const rtf::RowFormat* row, size_t cell) {
        std::string tag = "<TD VALIGN=\"top\"";
        if (row) {
            const std::vector<int> edges = row->Edges(cell + 1);
            const int left = cell == 0 ? rtf::ClampToPage(row->left) : edges[cell - 1];
            // Widths in pixels of a 96 dpi screen.
            tag += " WIDTH=\"" + std::to_string(std::max(edges[cell] - left, 0) / 15) + "\"";
            if (cell < row->cells.size()) {
                const rtf::CellFormat& format = row->cells[cell];
                if (!format.background.isAuto) {
                    tag += " BGCOLOR=\"" + HtmlColor(format.background.ToTColor()) + "\"";
                } else if (format.shading > 0) {
                    const unsigned level =
                        255 -
                        static_cast<unsigned>(std::clamp(format.shading, 0, 10000)) * 255 / 10000;
                    tag += " BGCOLOR=\"" + HtmlColor(level | level << 8 | level << 16) + "\"";
                }
            }
        }
        return tag + ">";
    }

    const std::vector<rtf::Paragraph>& paragraphs_;
    const THtmlLineSink& out_;
    std::vector<Level> levels_;
};

class Walker {
public:
    Walker(const TBrindlewovenProject& project, const rtf::RtfDocument& document,
           bool paragraphForm, const THtmlLineSink& out, const TForeignText& foreign)
        : project_(project), paragraphForm_(paragraphForm), out_(out), tables_(document, out),
          foreign_(foreign) {}

    void Run(const Cells& cells) {
        if (cells.size() == 0)
            return;
        const rtf::ParaFormat& first = cells.ParaFormat(0);
        if (paragraphForm_) {
            line_ = ParagraphStart(first);
        } else {
            if (first.bullet)
                OpenListItem();
            if (first.alignment == rtf::Alignment::Center) {
                line_ += "<CENTER>";
                centred_ = true;
            }
        }
        tagsClosed_ = true;
        cellStart_ = line_.size();
        tabIndex_ = 0;

        size_t html = cells.FindNoCase("{html=", 0);
        size_t rule = cells.FindNoCase(kRuleCode, 0);
        const size_t last = cells.size() - 1; // the final paragraph mark is not visited
        for (size_t i = 0; i < last; ++i) {
            if (i == html) {
                const size_t close = cells.Find('}', i);
                if (close != std::string::npos) {
                    cells.AppendTo(line_, i + 6, close - i - 6);
                    html = cells.FindNoCase("{html=", close + 1);
                    if (rule != std::string::npos && rule < close)
                        rule = cells.FindNoCase(kRuleCode, close + 1);
                    i = close;
                    continue;
                }
                html = std::string::npos;
            }
            // The characters from i on that lie together.
            const std::string_view piece = cells.PieceAt(i);
            const unsigned char c = static_cast<unsigned char>(piece[0]);
            const rtf::ParaFormat& paragraph = cells.ParaFormat(i);
            if (i == rule) {
                // The first keep-with-next code ends the non-scrolling region:
                // a rule after the paragraph it ends.
                if (breakPending_) {
                    ParagraphEnd(paragraph, cells.Format(i), cells.ParagraphIndex(i));
                    breakPending_ = false;
                }
                rulePending_ = true;
                paraHasText_ = true;
                rule = std::string::npos;
                i += kRuleCode.size() - 1;
                continue;
            }
            if (c == '\r') {
                if (breakPending_)
                    ParagraphEnd(paragraph, cells.Format(i), cells.ParagraphIndex(i));
                breakPending_ = true;
                ended_ = cells.ParagraphIndex(i);
                continue;
            }
            if (c == '\n')
                continue;
            if (c == static_cast<unsigned char>(rtf::kObjectChar)) {
                // A picture shows where it stands; other objects show nothing.
                const std::string picture = EmbeddedPictureMarker(cells.ObjectAt(i));
                if (!picture.empty()) {
                    StartVisible(cells, i, paragraph);
                    line_ += picture;
                    paraHasText_ = true;
                }
                continue;
            }
            // The bullet glyph a bulleted paragraph starts with, told from
            // text only by what stands before it.
            if (c == 0xB7 && (i == 0 || static_cast<unsigned char>(cells[i - 1]) <= ' '))
                continue;
            StartVisible(cells, i, paragraph);
            // Text of another code page than the page's, a character at a
            // time (two bytes make one in the double-byte pages).
            const int codePage = foreign_.CodePageOf(cells.Format(i));
            if (codePage != 0 && c >= 0x80) {
                i += foreign_.Append(line_, piece, codePage) - 1;
                paraHasText_ = true;
                continue;
            }
            Translate(cells, i, piece);
            paraHasText_ = true;
            // The rest of the stretch in this format, up to a character or
            // code with a rule of its own, goes straight to the line: nothing
            // opens or closes before it.
            if (!spanOpen_) {
                // The stretch lies in one piece of the text; the character
                // after its end may not.
                const size_t end =
                    std::min({cells.StretchEnd(i), last, html, rule, i + piece.size()});
                size_t j = i + 1;
                while (j < end) {
                    // What stands for itself, blanks without a blank after
                    // them too, goes in at once.
                    size_t k = j;
                    for (; k < end; ++k) {
                        const char ch = piece[k - i];
                        if (!IsPlain(ch) || (ch == ' ' && Blank(After(cells, piece, i, k))) ||
                            (codePage != 0 && static_cast<unsigned char>(ch) >= 0x80))
                            break;
                    }
                    line_.append(piece.data() + (j - i), k - j);
                    j = k;
                    if (j == end || piece[j - i] != ' ')
                        break;
                    line_ += "&nbsp;";
                    ++j;
                }
                i = j - 1;
            }
        }
        Emit(std::move(line_));
        if (!tagsClosed_)
            Emit(CloseTags());
        if (paragraphForm_) {
            Emit(inList_ ? TakeRule() + "</LI></UL>" : "</P>" + TakeRule());
        } else {
            std::string end;
            if (centred_)
                end += "</CENTER>";
            end += TakeRule();
            if (inList_)
                end += "</LI></UL>";
            if (!end.empty())
                Emit(std::move(end));
        }
        tables_.Finish();
    }

private:
    static constexpr std::string_view kRuleCode = "{keepn}";

    // Before what character i shows: the pending paragraph end, the rule
    // of the non-scrolling region, and the tags of its format.
    [[gnu::always_inline]] void StartVisible(const Cells& cells, size_t i,
                                             const rtf::ParaFormat& paragraph) {
        if (breakPending_) {
            ParagraphEnd(paragraph, cells.Format(i), cells.ParagraphIndex(i));
            breakPending_ = false;
        }
        if (rulePending_)
            RuleWithinParagraph(paragraph);
        Open(cells.Format(i));
    }

    void Emit(std::string line) { out_(line); }

    // The rule that ends the non-scrolling region, once its paragraph or
    // list item is done; it is a block of its own, so the text's tags are
    // closed before it.
    std::string TakeRule() {
        if (!rulePending_)
            return {};
        rulePending_ = false;
        return "<HR>";
    }

    // Text after the code in its own paragraph: the rule comes before it,
    // outside the paragraph (a list item holds it), and the text goes on in
    // a paragraph of the same format, its tags opened again.
    void RuleWithinParagraph(const rtf::ParaFormat& p) {
        line_ += CloseTags();
        tagsClosed_ = true;
        opened_ = nullptr;
        if (spanOpen_) {
            line_ += "</span>";
            spanOpen_ = false;
        }
        if (paragraphForm_ && !inList_) {
            line_ += "</P>" + TakeRule();
            Emit(std::move(line_));
            line_ = ParagraphStart(p);
        } else {
            line_ += TakeRule();
        }
        cellStart_ = line_.size();
    }

    std::string FontTag() const { return HtmlFontTag(project_, face_, color_, size_); }

    // The tags a character stands in. They close in the order they
    // opened: a tag that ends closes the ones opened inside it, which open
    // again after it when they go on.
    enum class Tag : std::uint8_t { Strike, Underline, Font, Bold, Italic };

    static std::string NameOf(Tag tag) {
        static constexpr const char* kNames[] = {"STRIKE", "U", "FONT", "B", "I"};
        return kNames[static_cast<std::size_t>(tag)];
    }
    std::string OpeningOf(Tag tag) const {
        return tag == Tag::Font ? FontTag() : "<" + NameOf(tag) + ">";
    }
    static std::string ClosingOf(Tag tag) { return "</" + NameOf(tag) + ">"; }

    // Whether a character of these styles stands in the tag; every one
    // stands in a font.
    static bool Wanted(Tag tag, unsigned styles) {
        static constexpr unsigned kStyles[] = {htmlStrikeOut, htmlUnderline, 0, htmlBold,
                                               htmlItalic};
        return tag == Tag::Font || (styles & kStyles[static_cast<std::size_t>(tag)]) != 0;
    }

    // The closing tags of the open tags from the innermost down to (and
    // with) the one at `from`, which are then no longer open.
    std::string ClosingFrom(std::size_t from) {
        std::string closing;
        while (open_.size() > from) {
            closing += ClosingOf(open_.back());
            open_.pop_back();
        }
        return closing;
    }

    std::string CloseTags() { return ClosingFrom(0); }

    void ReadFont(const rtf::CharFormat& f) {
        face_ = f.face;
        color_ = f.color.ToTColor();
        size_ = HtmlFontSize(project_, f.size / 2);
    }

    static void CleanColours(std::string& opening) {
        static constexpr std::string_view kGreen = "COLOR=\"#008000\" ";
        if (opening.find(kGreen) != std::string::npos &&
            (opening.find("<STRIKE>") != std::string::npos ||
             opening.find("<U>") != std::string::npos))
            EraseFirst(opening, kGreen);
        EraseFirst(opening, "COLOR=\"#000000\" ");
    }

    void Open(const rtf::CharFormat& f) {
        // Characters of one run share their format object: once it is open
        // and nothing was closed since, the next character opens nothing.
        if (&f == opened_ && !tagsClosed_ && !spanOpen_)
            return;
        opened_ = &f;
        if (spanOpen_) {
            // The span holds the cell's text with every tag opened in it.
            line_ += CloseTags();
            tagsClosed_ = true;
            line_ += "</span>";
            spanOpen_ = false;
            cellStart_ = line_.size();
        }
        const int size = HtmlFontSize(project_, f.size / 2);
        const TColorValue color = f.color.ToTColor();
        const bool fontChanged = tagsClosed_ || f.face != face_ || color != color_ || size != size_;
        if (fontChanged)
            ReadFont(f);
        styles_ = StylesOf(f);
        // What stays open: the open tags up to the first that ends, the
        // font only while it is the same.
        std::size_t keep = 0;
        while (keep < open_.size() && Wanted(open_[keep], styles_) &&
               !(open_[keep] == Tag::Font && fontChanged))
            ++keep;
        line_ += ClosingFrom(keep);
        // Hotspot tags that open with a new font go outside it, so that a
        // font change within the hotspot leaves it whole for the link
        // translators; the other styles go inside the font.
        static constexpr Tag kOpenOrder[] = {Tag::Strike, Tag::Underline, Tag::Font, Tag::Bold,
                                             Tag::Italic};
        std::string opening;
        for (Tag tag : kOpenOrder) {
            if (!Wanted(tag, styles_) || std::find(open_.begin(), open_.end(), tag) != open_.end())
                continue;
            opening += OpeningOf(tag);
            open_.push_back(tag);
        }
        CleanColours(opening);
        line_ += opening;
        tagsClosed_ = false;
    }

    // A character that Translate writes as itself (a blank by its own
    // rule) and that the walk passes without a look at the formats.
    static bool IsPlain(char c) {
        switch (c) {
        case '\r':
        case '\n':
        case rtf::kObjectChar:
        case rtf::kLineBreakChar:
        case '\t':
        case '&':
        case '<':
        case '>':
        case '\xB7':
            return false;
        default:
            return true;
        }
    }

    static bool Blank(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

    // The character after k, where `piece` holds the characters from
    // `start` on; a zero byte at the end of the text.
    static char After(const Cells& cells, std::string_view piece, size_t start, size_t k) {
        if (k + 1 - start < piece.size())
            return piece[k + 1 - start];
        return k + 1 < cells.size() ? cells[k + 1] : '\0';
    }

    // `piece` holds the characters from i on.
    void Translate(const Cells& cells, size_t i, std::string_view piece) {
        const char c = piece[0];
        switch (c) {
        case '&':
            line_ += "&amp;";
            break;
        case '<':
            line_ += "&lt;";
            break;
        case '>':
            line_ += "&gt;";
            break;
        case rtf::kLineBreakChar:
            line_ += "<BR>";
            break;
        case '\t':
            if (paragraphForm_)
                TabSpan(cells.ParaFormat(i));
            [[fallthrough]];
        case ' ':
            line_ += Blank(After(cells, piece, i, i)) ? "&nbsp;" : " ";
            break;
        default:
            line_ += c;
            break;
        }
    }

    void TabSpan(const rtf::ParaFormat& p) {
        const auto& tabs = p.tabs;
        int width = 72;
        if (tabIndex_ < tabs.size())
            width = rtf::TwipsToPoints(rtf::ClampToPage(
                tabIndex_ == 0
                    ? std::int64_t{tabs[0].position}
                    : std::int64_t{tabs[tabIndex_].position} - tabs[tabIndex_ - 1].position));
        width -= FirstIndent(p);
        ++tabIndex_;
        // The paragraph's text-indent already puts its first line where it
        // begins: a margin on the span would move the first cell once more,
        // into the margin.
        const std::string span =
            "<SPAN STYLE=\"" + indentReset_ + "width: " + std::to_string(width) + "pt\">";
        line_.insert(std::min(cellStart_, line_.size()), span);
        line_ += " ";
        spanOpen_ = true;
    }

    // The first line's indent and the offset of the following lines, in
    // points, as the edit control reports them.
    static int FirstIndent(const rtf::ParaFormat& p) {
        return rtf::TwipsToPoints(
            rtf::ClampToPage(std::int64_t{p.leftIndent} + std::int64_t{p.firstIndent}));
    }
    static int LeftOffset(const rtf::ParaFormat& p) {
        return rtf::TwipsToPoints(rtf::ClampToPage(-std::int64_t{p.firstIndent}));
    }

    std::string ParagraphStart(const rtf::ParaFormat& p) {
        const int f = FirstIndent(p);
        const int l = LeftOffset(p);
        const int r = rtf::TwipsToPoints(p.rightIndent);
        inList_ = p.bullet;
        std::string s = p.bullet ? "<UL" : "<P";
        s += " STYLE=\"margin-top:0;margin-bottom:0;";
        if (l != 0 && !p.bullet) {
            s += "text-indent:" + std::to_string(-l) + "pt;";
            indentReset_ = "text-indent:0pt;";
        } else {
            indentReset_.clear();
        }
        if (f + l >= 1 || p.bullet)
            s += "margin-left:" + std::to_string(f + l) + "pt;";
        if (r > 0)
            s += "margin-right:" + std::to_string(r) + "pt;";
        if (p.alignment == rtf::Alignment::Right)
            s += "text-align:right";
        else if (p.alignment == rtf::Alignment::Center)
            s += "text-align:center";
        s += "\">";
        if (p.bullet)
            s += "<LI>";
        return s;
    }

    // Line-break form: a bulleted paragraph is an item of a list, the list
    // opened with its first item.
    void OpenListItem() {
        line_ += inList_ ? "<LI>" : "<UL><LI>";
        inList_ = true;
    }

    // `caret` is the format of the character whose arrival ends the
    // paragraph: an empty paragraph keeps its height in that font.
    void ParagraphEnd(const rtf::ParaFormat& next, const rtf::CharFormat& caret, size_t nextIndex) {
        opened_ = nullptr;
        const size_t ended = ended_;
        const bool apart = tables_.Apart(ended, nextIndex);
        if (paragraphForm_) {
            if (!paraHasText_) {
                ReadFont(caret);
                styles_ = 0;
                line_ += FontTag() + "&nbsp;";
                open_.push_back(Tag::Font);
            }
            line_ += CloseTags();
            tagsClosed_ = true;
            if (spanOpen_) {
                line_ += "</span>";
                spanOpen_ = false;
            }
            paraHasText_ = false;
            if (inList_ && next.bullet && !apart) {
                line_ += TakeRule() + "</LI>";
                Emit(std::move(line_));
                line_ = "<LI>";
            } else {
                line_ += inList_ ? TakeRule() + "</LI></UL>" : "</P>" + TakeRule();
                Emit(std::move(line_));
                tables_.Between(ended, nextIndex);
                line_ = ParagraphStart(next);
            }
        } else {
            if (!tagsClosed_)
                line_ += CloseTags();
            tagsClosed_ = true;
            paraHasText_ = false;
            if (centred_)
                line_ += "</CENTER>";
            // A list ends its own lines; a cell's last line needs no break
            // either: the cell ends it.
            const bool listGoesOn = inList_ && next.bullet && !apart;
            if (inList_) {
                line_ += TakeRule() + (listGoesOn ? "</LI>" : "</LI></UL>");
                inList_ = listGoesOn;
            } else if (apart ? !tables_.CellEnd(ended) : !next.bullet) {
                // The rule breaks the line as well.
                line_ += rulePending_ ? TakeRule() : "<BR>";
            } else {
                line_ += TakeRule();
            }
            Emit(std::move(line_));
            line_.clear();
            if (apart)
                tables_.Between(ended, nextIndex);
            if (next.bullet)
                OpenListItem();
            centred_ = next.alignment == rtf::Alignment::Center;
            if (centred_)
                line_ += "<CENTER>";
        }
        cellStart_ = line_.size();
        tabIndex_ = 0;
    }

    const TBrindlewovenProject& project_;
    bool paragraphForm_;
    const THtmlLineSink& out_;
    HtmlTables tables_;
    const TForeignText& foreign_;
    size_t ended_ = 0; // the paragraph whose end is pending
    std::string line_;
    std::string face_;
    TColorValue color_ = 0;
    int size_ = 3;
    unsigned styles_ = 0;
    std::vector<Tag> open_;
    bool tagsClosed_ = true;
    const rtf::CharFormat* opened_ = nullptr; // the format Open last applied
    bool paraHasText_ = false;
    bool breakPending_ = false;
    bool inList_ = false;
    bool centred_ = false;
    bool spanOpen_ = false;
    bool rulePending_ = false; // the non-scrolling region's rule is to come
    size_t cellStart_ = 0;
    size_t tabIndex_ = 0;
    std::string indentReset_;
};

} // namespace

std::string HtmlColor(TColorValue color) {
    static const char* digits = "0123456789ABCDEF";
    std::string s = "#";
    for (int shift : {0, 8, 16}) {
        const unsigned byte = (color >> shift) & 0xFF;
        s += digits[byte >> 4];
        s += digits[byte & 15];
    }
    return s;
}

std::string HtmlBodyTag(const TBrindlewovenProject& p) {
    return "<BODY BGCOLOR=\"" + HtmlColor(p.HtmlBackgroundColor) + "\" TEXT=\"" +
           HtmlColor(p.HtmlTextColor) + "\" LINK=\"" + HtmlColor(p.HtmlLinkColor) + "\" VLINK=\"" +
           HtmlColor(p.HtmlVisitedColor) + "\" ALINK=\"" + HtmlColor(p.HtmlActiveColor) + "\">";
}

int HtmlFontSize(const TBrindlewovenProject& project, int pointSize) {
    const int s = pointSize < 0 ? -pointSize : pointSize;
    if (!project.HtmlScaleFontSizes) {
        if (s <= 8)
            return 1;
        if (s <= 10)
            return 2;
        if (s <= 12)
            return 3;
        if (s <= 15)
            return 4;
        if (s <= 19)
            return 5;
        if (s <= 23)
            return 6;
        return 7;
    }
    if (s <= 6)
        return 1;
    if (s <= 8)
        return 2;
    if (s <= 10)
        return 3;
    if (s <= 12)
        return 4;
    if (s <= 15)
        return 5;
    if (s <= 19)
        return 6;
    return 7;
}

std::string HtmlFontTag(const TBrindlewovenProject& project, const std::string& face,
                        TColorValue color, int size) {
    std::string name = face;
    for (const std::string& line : project.HtmlFontSubstitutes) {
        const size_t eq = line.find('=');
        if (eq != std::string::npos && eq + 1 < line.size() &&
            platform::AnsiSameText(std::string_view(line).substr(0, eq), face)) {
            name = line.substr(eq + 1);
            break;
        }
    }
    if (color <= 0xFFFFFF)
        return "<FONT FACE=\"" + name + "\" COLOR=\"" + HtmlColor(color) + "\" SIZE=\"" +
               std::to_string(size) + "\">";
    return "<FONT FACE=\"" + name + "\" SIZE=\"" + std::to_string(size) + "\">";
}

std::string HtmlStyleOpenTags(unsigned styles) {
    std::string s;
    if (styles & htmlBold)
        s += "<B>";
    if (styles & htmlUnderline)
        s += "<U>";
    if (styles & htmlItalic)
        s += "<I>";
    if (styles & htmlStrikeOut)
        s += "<STRIKE>";
    return s;
}

std::string HtmlStyleCloseTags(unsigned styles) {
    std::string s;
    if (styles & htmlStrikeOut)
        s += "</STRIKE>";
    if (styles & htmlItalic)
        s += "</I>";
    if (styles & htmlUnderline)
        s += "</U>";
    if (styles & htmlBold)
        s += "</B>";
    return s;
}

std::string HtmlCharsetMeta(const TBrindlewovenProject& project) {
    // A page never goes without its character set.
    return "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; CHARSET=windows-" +
           std::to_string(HtmlPageCodePage(project)) + "\">";
}

void InsertPopupScript(const TBrindlewovenProject&, TStringList& page) {
    for (size_t i = 0; i < page.size(); ++i) {
        if (platform::AnsiSameText(page[i], "</HEAD>")) {
            page.insert(page.begin() + static_cast<std::ptrdiff_t>(i),
                        {"<SCRIPT LANGUAGE=\"JavaScript\">", "function popuplink(url) {",
                         "  window.open(url, 'bwpopup', "
                         "'width=500,height=400,resizable,scrollbars');",
                         "}", "</SCRIPT>"});
            return;
        }
    }
}

std::string RemoveEmptyFontTags(const TBrindlewovenProject&, const std::string& html) {
    // Every "<FONT...></FONT>" (any case; the attributes hold no ">"), left
    // to right, none of them overlapping; what a removal joins up is not
    // looked at again.
    static constexpr std::string_view kOpen = "<font";
    static constexpr std::string_view kClose = "</font>";
    std::string out;
    std::size_t copied = 0;
    for (std::size_t at = platform::FindNoCase(html, kOpen); at != std::string::npos;
         at = platform::FindNoCase(html, kOpen, at)) {
        const std::size_t end = html.find('>', at + kOpen.size());
        if (end == std::string::npos)
            break;
        if (!platform::StartsWithNoCase(std::string_view(html).substr(end + 1), kClose)) {
            ++at;
            continue;
        }
        out.append(html, copied, at - copied);
        at = copied = end + 1 + kClose.size();
    }
    if (copied == 0)
        return html;
    out.append(html, copied, std::string::npos);
    return out;
}

namespace {

void ConvertDocument(const TBrindlewovenProject& project, const rtf::RtfDocument& document,
                     bool paragraphForm, const THtmlLineSink& output, int pageCodePage) {
    const Cells kept(document);
    const TForeignText foreign(document, pageCodePage);
    Walker walker(project, document, paragraphForm, output, foreign);
    walker.Run(kept);
}

} // namespace

void RtfDocumentToHtml(const TBrindlewovenProject& project, const rtf::RtfDocument& document,
                       bool paragraphForm, const THtmlLineSink& output) {
    ConvertDocument(project, document, paragraphForm, output, HtmlPageCodePage(project));
}

void RtfToHtml(const TBrindlewovenProject& project, const TBrindlewovenTopic& topic,
               TStringList& output, bool paragraphForm) {
    // Text of another code page than the page's is converted: a cache made
    // for pages of another code page is of no use.
    const int pageCodePage = HtmlPageCodePage(project);
    if (topic.HtmlCacheCodePage != pageCodePage) {
        topic.ClearHtmlCaches();
        topic.HtmlCacheCodePage = pageCodePage;
    }
    TStringList& cache = paragraphForm ? topic.HtmlParagraphCache : topic.HtmlLineBreakCache;
    if (cache.empty()) {
        std::string rtfText;
        for (const std::string& line : topic.Text) {
            rtfText += line;
            rtfText += "\r\n";
        }
        const rtf::RtfDocument document = rtf::RtfDocument::Parse(rtfText);
        rtfText = std::string(); // the document holds all the walk needs
        ConvertDocument(
            project, document, paragraphForm,
            [&cache](std::string& line) { cache.push_back(std::move(line)); }, pageCodePage);
    }
    output.insert(output.end(), cache.begin(), cache.end());
}

} // namespace helpproject

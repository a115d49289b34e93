// Writes the program's own help project from its topic source: one topic
// per help context, numbered by the context, with its index keywords, and
// the contents' books; saved through the project file code.
//   mkhelpproject TOPICS.txt PROJECT.bwv
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "components/rtf/rtftokenizer.h"
#include "helpproject/brindlewovenproject.h"
#include "helpproject/brindlewoventopic.h"
#include "helpproject/helpfilekind.h"

namespace {

struct TSourceTopic {
    std::string Title;
    std::string Keywords;
    std::vector<std::string> Paragraphs;
};

struct TSourceBook {
    std::string Title;
    std::vector<int> Topics;
    int Line = 0;
};

// "= Title: 10 20 30"; false when the line is no book.
bool ParseBook(const std::string& line, TSourceBook& book) {
    const std::size_t colon = line.find(':');
    if (line.rfind("= ", 0) != 0 || colon == std::string::npos || colon <= 2)
        return false;
    book.Title = line.substr(2, colon - 2);
    std::istringstream numbers(line.substr(colon + 1));
    int number = 0;
    while (numbers >> number)
        book.Topics.push_back(number);
    return numbers.eof() && !book.Topics.empty();
}

int Fail(const char* file, int line, const char* what) {
    std::fprintf(stderr, "mkhelpproject: %s:%d: %s\n", file, line, what);
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: mkhelpproject TOPICS.txt PROJECT.bwv\n");
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "mkhelpproject: cannot read %s\n", argv[1]);
        return 1;
    }
    std::map<int, TSourceTopic> topics;
    std::vector<TSourceBook> books;
    TSourceTopic* current = nullptr;
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '=') {
            TSourceBook book;
            if (!ParseBook(line, book))
                return Fail(argv[1], lineNumber, "a book is \"= Title: numbers\"");
            book.Line = lineNumber;
            books.push_back(std::move(book));
            continue;
        }
        if (line[0] == '@') {
            const std::size_t space = line.find(' ');
            int number = 0;
            try {
                number = std::stoi(line.substr(1, space - 1));
            } catch (const std::exception&) {
                number = 0;
            }
            if (number <= 0 || space == std::string::npos || topics.count(number)) {
                std::fprintf(stderr, "mkhelpproject: %s:%d: bad or repeated topic line\n", argv[1],
                             lineNumber);
                return 1;
            }
            current = &topics[number];
            current->Title = line.substr(space + 1);
            if (!std::getline(in, line) || line.rfind("K: ", 0) != 0)
                return Fail(argv[1], lineNumber + 1, "a topic's keywords follow its title");
            ++lineNumber;
            if (line.back() == '\r')
                line.pop_back();
            current->Keywords = line.substr(3);
            continue;
        }
        if (!current)
            return Fail(argv[1], lineNumber, "text before the first topic");
        current->Paragraphs.push_back(line);
    }

    helpproject::TBrindlewovenProject project;
    project.Title = "Brindlewoven Help";
    project.Compiler = helpproject::THelpCompiler::HtmlHelp;
    project.ClearTopics(); // a new project starts with a topic of its own
    for (const auto& [number, source] : topics) {
        std::vector<std::string> text = {"{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}",
                                         "\\pard\\f0\\fs28\\b " +
                                             rtf::EscapeSpecials(source.Title) + "\\b0\\fs20\\par"};
        for (const std::string& paragraph : source.Paragraphs) {
            if (paragraph.rfind("{link:", 0) == 0 && paragraph.back() == '}') {
                const int target = std::stoi(paragraph.substr(6));
                const auto found = topics.find(target);
                if (found == topics.end()) {
                    std::fprintf(stderr, "mkhelpproject: link to missing topic %d\n", target);
                    return 1;
                }
                text.push_back("\\pard{\\strike " + rtf::EscapeSpecials(found->second.Title) +
                               "}\\{linkID=" + std::to_string(target) + "\\}\\par");
            } else {
                text.push_back("\\pard " + rtf::EscapeSpecials(paragraph) + "\\par");
            }
        }
        text.push_back("}");
        helpproject::TBrindlewovenTopic* topic = project.AddTopic(number, source.Title);
        topic->SetText(text);
        topic->KKeywords = source.Keywords;
    }
    // Every topic stands in a book, so that the contents reach it.
    std::set<int> inBooks;
    for (const TSourceBook& book : books) {
        project.ContentsLines.push_back("1 " + book.Title);
        for (int number : book.Topics) {
            const helpproject::TBrindlewovenTopic* topic = project.FindTopic(number);
            if (!topic)
                return Fail(argv[1], book.Line, "a book holds a topic that is not there");
            project.ContentsLines.push_back("2 " + topic->Title + "=" + topic->TopicID);
            inBooks.insert(number);
        }
    }
    for (const auto& [number, source] : topics)
        if (!inBooks.count(number)) {
            std::fprintf(stderr, "mkhelpproject: topic %d stands in no book\n", number);
            return 1;
        }
    try {
        project.SaveToFile(argv[2], nullptr);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "mkhelpproject: %s\n", error.what());
        return 1;
    }
    return 0;
}

#pragma once
// Reads the interface section of one Object Pascal unit and collects what it
// declares: class-like types with their members, other types, routines,
// constants and variables, each with the comment that follows it as its
// description. The parser works on a flat token stream and never evaluates
// anything; declarations are display text rebuilt from their tokens.
#include "unitparser/parseobject.h"
#include "unitparser/sourcereader.h"

#include <memory>
#include <string>
#include <vector>

namespace unitparser {

class TUnitParser {
public:
    // Deepest nesting of parentheses or records the collectors follow.
    static constexpr int MaxNesting = 128;

    // Parses the unit file. Raises EParseError, whose message names the
    // file (and, for an error in the interface section, the line: "NAME:
    // Error in line %d: ..."); nothing of a failed run is kept.
    void ParseFile(const std::string& fileName);
    // The same on text already in memory.
    void ParseText(std::string text, const std::string& fileName);

    std::string UnitName;
    // One line per declaration that could not be read to its end and was
    // skipped ("NAME: Error in line %d: ..."); the rest of the unit is read.
    std::vector<std::string> Warnings;
    std::vector<std::unique_ptr<TParseObject>> ParseObjects;
    std::vector<TDeclEntry> ListTypes;
    std::vector<TDeclEntry> ListRoutines;
    std::vector<TDeclEntry> ListConsts;
    std::vector<TDeclEntry> ListVars;

    void Clear();
    // True when the parse found nothing to document.
    bool Empty() const;

private:
    void Run(const std::string& fileName);
    // The declarations of the interface section, up to "implementation".
    void ParseInterface();
    // A parse error as "Error in line %d: " and its text.
    std::string Placed(const EParseError& error) const;

    // Section keyword test on a lower-case token; "implementation" also
    // marks the end of the interface section.
    bool IsSectionKeyword(const std::string& lowerToken);
    // A section keyword, or what else starts a declaration of its own at
    // unit level and so ends a section: a generic routine or an operator.
    bool AtSectionStart();
    bool AtOperatorDeclaration();
    // The token `ahead` tokens on, in lower case, without moving; empty at
    // the end of the text.
    std::string PeekLower(int ahead = 1);

    const std::string& NextToken() { return reader.NextToken(); }
    // The next token inside a declaration, where the implementation section
    // cannot begin: meeting it there is an error.
    const std::string& NextInside();
    const std::string& Token() const { return reader.Token(); }
    std::string Lower() const { return LowerAscii(reader.Token()); }

    void ParseTypeSection();
    void ParseTypeDeclaration();
    // `prefix`: "generic " for a generic type of the Free Pascal form.
    void ParseClassDecl(const std::string& prefix, const std::string& typeName,
                        const std::string& kindWord);
    void ParseProperty(TParseObject& object, TVisibility visibility, bool classProperty);
    void ParseMethod(TParseObject& object, TVisibility visibility, const std::string& prefix);
    void ParseProcedureType(std::string text);
    void ParseFunctionType(std::string text);
    // A unit-level procedure or function from its keyword on.
    void ParseRoutineHeading(const std::string& prefix);
    void ParseConstSection();
    void ParseConstDeclaration();
    void ParseVarSection();
    void ParseVarDeclaration();
    void SkipOperatorDeclaration();

    // Reads one declaration; when it cannot be read to its end, it is read
    // over from its start to the ";" that ends it and a warning names its
    // line. The end of the text stays an error.
    template <class TRead> void ReadOrSkip(TRead read);
    // The declarations of a section, from the token after its keyword up to
    // what starts the next section.
    template <class TRead> void ReadSection(TRead read);
    void SkipUnreadable();
    struct TMark {
        TSourceReader::TState reader;
        std::size_t objects = 0, types = 0, routines = 0, consts = 0, vars = 0;
    };
    TMark Mark() const;
    void Restore(TMark mark);

    // Attributes ("[Weak]", "[Test]") say nothing a reader of the help needs.
    void SkipAttributes();
    // From the current "<" to the matching ">": the generic parameters as
    // written; the current token is then the one after them.
    std::string ReadGenericParams(int depth = 1);
    // A type named from the next token on: "specialize", unit prefixes and
    // generic parameters included; the current token is then the one after.
    std::string ReadTypeReference();

    // Declarations and constant values are collected alike, but joined by
    // their own spacing rules; a constant's parentheses may hold records.
    enum class TCollect { Declaration, Constant };
    void CollectParenGroup(std::string& text, int depth, TCollect how = TCollect::Declaration);
    void CollectRecordText(std::string& text, int depth, TCollect how = TCollect::Declaration);
    void CollectVarRecordText(std::string& text, int depth);
    void CollectParamsFrom(std::string& text);
    void ReadResultType(std::string& text);
    // The directives after a heading, kept as written: a method's
    // (`method`; "dispid" read as "message") or a routine's or procedural
    // type's (`allowOf`: "of object"). False when "override" was among them.
    bool ReadDirectives(std::string& text, bool method, bool allowOf);
    // A directive and its ";" appended as written; "deprecated" keeps its
    // message. The current token is then the one after the ";".
    void AppendDirective(std::string& text);
    bool AtMacroDirective();
    void SkipRecord(int depth);
    void StopAtImplementation(const std::string& token) const;
    void SkipPrivateSection();
    void SkipDeclaration();
    bool SkipNestedType(int depth);
    void CheckDepth(int depth) const;

    void AddDecl(std::vector<TDeclEntry>& list, TDeclListKind kind, std::string text);

    TSourceReader reader;
    bool implementationReached = false;
    std::string fileName_;
};

// The two declaration joining rules: no blank before a token beginning with
// one of ) , . : ; ], nor before "(" in declarations (constants give it one),
// and none after text ending in ( . [ ^. Beyond those, tokens are joined as
// Pascal writes them: in declarations "[" follows a name or a closing
// bracket without a blank ("array[0..9]", but "= []"; constants give it
// one, "array [0..1]"); a sign that begins a
// value, "@" and "#" take no blank after them ("-1", "@Proc", "#0"); the
// pieces of a string ("'a'#13#10") take none between them; and generic
// parameters stand close to their type ("TList<Integer>"), in constants only
// in the type of a typed constant (`typeOfConstant`).
void JoinToken(std::string& text, std::string_view token);
void JoinConstToken(std::string& text, std::string_view token, bool typeOfConstant = false);

} // namespace unitparser

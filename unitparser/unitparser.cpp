#include "unitparser/unitparser.h"

#include <algorithm>
#include <initializer_list>

namespace unitparser {

namespace {

// Word lists are views, so that most words are told apart by their length.
using TWords = std::initializer_list<std::string_view>;

bool OneOf(std::string_view word, TWords words) {
    for (std::string_view w : words)
        if (word == w)
            return true;
    return false;
}

template <std::size_t N> bool OneOf(std::string_view word, const std::string_view (&words)[N]) {
    for (std::string_view w : words)
        if (word == w)
            return true;
    return false;
}

// The text ends in a character code such as "#13" or "#$0D".
bool EndsWithCharCode(std::string_view text) {
    std::size_t start = text.size();
    while (start > 0 && (IsNameChar(text[start - 1]) || text[start - 1] == '$'))
        --start;
    return start < text.size() && start > 0 && text[start - 1] == '#';
}

// The text ends in a "-" or "+" that begins a value rather than subtracts:
// after "=", "(", ",", ":", "[", "..", or the words "default" and "of".
bool EndsWithSign(std::string_view text) {
    if (text.empty() || (text.back() != '-' && text.back() != '+'))
        return false;
    std::size_t end = text.size() - 1;
    if (end > 0 && text[end - 1] == ' ')
        --end;
    if (end == 0)
        return true;
    const char before = text[end - 1];
    if (std::string_view("=(,:[.").find(before) != std::string_view::npos)
        return true;
    std::size_t start = end;
    while (start > 0 && IsNameChar(text[start - 1]))
        --start;
    const std::string word = LowerAscii(text.substr(start, end - start));
    return word == "default" || word == "of";
}

enum class TJoin { Declaration, Constant, ConstantType };

void Join(std::string& text, std::string_view token, TJoin rule) {
    if (text.empty() || token.empty()) {
        text += token;
        return;
    }
    const char first = token.front();
    const char last = text.back();
    const bool generics = rule != TJoin::Constant;
    bool blank = true;
    if (std::string_view("),.:;]").find(first) != std::string_view::npos)
        blank = false;
    else if (first == '(' && rule == TJoin::Declaration)
        blank = false;
    else if (first == '[' && rule == TJoin::Declaration)
        blank = !(IsNameChar(last) || last == ')' || last == ']');
    else if (generics && (first == '<' || first == '>'))
        blank = false;
    else if ((first == '#' && last == '\'') ||
             ((first == '#' || first == '\'') && EndsWithCharCode(text)))
        blank = false;
    if (std::string_view("(.[^@#").find(last) != std::string_view::npos)
        blank = false;
    else if (generics && last == '<')
        blank = false;
    else if (EndsWithSign(text))
        blank = false;
    if (blank)
        text += ' ';
    text += token;
}

bool Contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// Directives of methods, kept in the text as written.
constexpr std::string_view kMethodDirectives[] = {
    "virtual",  "dynamic",  "override", "register", "pascal",      "cdecl",
    "stdcall",  "safecall", "abstract", "overload", "reintroduce", "deprecated",
    "platform", "library",  "inline",   "static",   "final",       "experimental"};
// Directives of unit-level routines and procedural types.
constexpr std::string_view kRoutineDirectives[] = {
    "register",   "pascal",   "cdecl",   "stdcall", "safecall",     "overload",
    "deprecated", "platform", "library", "inline",  "experimental", "varargs"};
// Hints and linkage that may follow a variable's ";".
constexpr std::string_view kVarDirectives[] = {"cvar",     "external",   "export",  "public",
                                               "platform", "deprecated", "library", "experimental"};
// Hints that may follow a unit's name and a property's ";".
constexpr std::string_view kHints[] = {"platform", "deprecated", "library", "experimental"};
// Bodies open at once while a declaration is read over; past this the
// unit is refused, as no one writes them.
constexpr std::size_t MaxSkippedBodies = 1u << 16;
// Kinds of types that only other languages' objects have.
constexpr std::string_view kForeignClassWords[] = {"objcclass", "objcprotocol", "objccategory",
                                                   "cppclass",  "javaclass",    "javainterface"};

bool IsStringLiteral(const std::string& token) {
    return !token.empty() && token.front() == '\'';
}

} // namespace

void JoinToken(std::string& text, std::string_view token) {
    Join(text, token, TJoin::Declaration);
}
void JoinConstToken(std::string& text, std::string_view token, bool typeOfConstant) {
    Join(text, token, typeOfConstant ? TJoin::ConstantType : TJoin::Constant);
}

void TUnitParser::Clear() {
    UnitName.clear();
    Warnings.clear();
    ParseObjects.clear();
    ListTypes.clear();
    ListRoutines.clear();
    ListConsts.clear();
    ListVars.clear();
}

bool TUnitParser::Empty() const {
    return ParseObjects.empty() && ListTypes.empty() && ListRoutines.empty() &&
           ListConsts.empty() && ListVars.empty();
}

void TUnitParser::ParseFile(const std::string& fileName) {
    Clear();
    reader.OpenFile(fileName);
    Run(fileName);
}

void TUnitParser::ParseText(std::string text, const std::string& fileName) {
    Clear();
    reader.Open(std::move(text));
    Run(fileName);
}

void TUnitParser::Run(const std::string& fileName) {
    fileName_ = fileName;
    try {
        // The unit clause: a name, dotted or not, and the hints that may
        // follow it ("unit Rtti experimental;"). A "unit" that does not
        // begin one (in text a directive leaves out) is passed over.
        bool invalidClause = false;
        for (;;) {
            try {
                while (Lower() != "unit")
                    NextToken();
            } catch (const EParseError&) {
                throw EParseError(fileName + " is not a Pascal unit.\r(Unit clause " +
                                  (invalidClause ? "invalid)" : "not found)"));
            }
            try {
                UnitName = NextToken();
                while (NextToken() == ".")
                    UnitName += "." + NextToken();
                while (OneOf(Lower(), kHints)) {
                    const bool deprecated = Lower() == "deprecated";
                    if (IsStringLiteral(NextToken()) && deprecated)
                        NextToken();
                }
            } catch (const EParseError&) {
                throw EParseError(fileName + " is not a Pascal unit.\r(Unit clause invalid)");
            }
            if (Token() == ";")
                break;
            invalidClause = true;
            UnitName.clear();
        }
        try {
            while (Lower() != "interface")
                NextToken();
        } catch (const EParseError&) {
            throw EParseError(fileName + " is not a Pascal unit.\r(\"interface\" not found)");
        }

        implementationReached = false;
        try {
            ParseInterface();
        } catch (const EParseError& error) {
            throw EParseError(fileName + ": " + Placed(error));
        }
        // The dialog's lists are sorted lists: gathered first, ordered once.
        for (auto* list : {&ListTypes, &ListRoutines, &ListConsts, &ListVars})
            SortEntries(*list);
    } catch (...) {
        Clear();
        throw;
    }
}

std::string TUnitParser::Placed(const EParseError& error) const {
    // The line errors say their line already; the end of the file is met
    // after the last line read.
    if (error.Line() != 0)
        return error.what();
    return reader.Error(error.what()).what();
}

void TUnitParser::ParseInterface() {
    NextToken();
    while (!implementationReached) {
        std::string lower = Lower();
        if (lower == "implementation") {
            implementationReached = true;
        } else if (lower == "uses") {
            do
                NextToken();
            while (!IsSectionKeyword(Lower()));
        } else if (lower == "type") {
            ParseTypeSection();
        } else if (lower == "procedure" || lower == "function") {
            ReadOrSkip([this] { ParseRoutineHeading({}); });
        } else if (lower == "generic" && OneOf(PeekLower(), {"procedure", "function"})) {
            NextToken();
            ReadOrSkip([this] { ParseRoutineHeading("generic "); });
        } else if (lower == "operator" && AtOperatorDeclaration()) {
            SkipOperatorDeclaration();
        } else if (lower == "const" || lower == "resourcestring") {
            ParseConstSection();
        } else if (lower == "var") {
            ParseVarSection();
        } else {
            NextToken();
        }
    }
}

bool TUnitParser::IsSectionKeyword(const std::string& lowerToken) {
    if (lowerToken == "implementation") {
        implementationReached = true;
        return true;
    }
    return OneOf(lowerToken, {"type", "procedure", "function", "const", "resourcestring", "var"});
}

bool TUnitParser::AtSectionStart() {
    const std::string lower = Lower();
    if (IsSectionKeyword(lower))
        return true;
    if (lower == "generic")
        return OneOf(PeekLower(), {"procedure", "function"});
    return lower == "operator" && AtOperatorDeclaration();
}

bool TUnitParser::AtOperatorDeclaration() {
    // "operator" is no reserved word: "Operator: TKind;" declares a
    // variable, while "operator := (...)" and "operator + (...)" overload.
    // "operator = (...)" overloads equality, where a constant would rarely
    // open its value with a bracket.
    const std::string next = PeekLower();
    if (next == ":")
        return PeekLower(2) == "=";
    if (next == "=")
        return PeekLower(2) == "(";
    return !next.empty() && !OneOf(next, {",", ";"});
}

std::string TUnitParser::PeekLower(int ahead) {
    TSourceReader::TState state = reader.Save();
    std::string result;
    try {
        for (int i = 0; i < ahead; ++i)
            NextToken();
        result = Lower();
    } catch (const EParseError&) {
        result.clear();
    }
    reader.Restore(std::move(state));
    return result;
}

void TUnitParser::CheckDepth(int depth) const {
    if (depth > MaxNesting)
        throw reader.Error("declaration nested too deeply");
}

void TUnitParser::AddDecl(std::vector<TDeclEntry>& list, TDeclListKind kind, std::string text) {
    list.push_back(MakeDeclEntry(kind, std::move(text), reader.TakeDescription()));
}

// ---------------------------------------------------------------- skipping

TUnitParser::TMark TUnitParser::Mark() const {
    return {reader.Save(),       ParseObjects.size(), ListTypes.size(),
            ListRoutines.size(), ListConsts.size(),   ListVars.size()};
}

void TUnitParser::Restore(TMark mark) {
    reader.Restore(std::move(mark.reader));
    ParseObjects.resize(mark.objects);
    ListTypes.resize(mark.types);
    ListRoutines.resize(mark.routines);
    ListConsts.resize(mark.consts);
    ListVars.resize(mark.vars);
}

template <class TRead> void TUnitParser::ReadOrSkip(TRead read) {
    TMark mark = Mark();
    const int line = reader.LineNo();
    try {
        read();
    } catch (const EParseError& error) {
        if (reader.AtEnd())
            throw;
        const std::string reason = error.Reason();
        Restore(std::move(mark));
        SkipUnreadable();
        Warnings.push_back(fileName_ + ": Error in line " + std::to_string(line) + ": " + reason +
                           "; the declaration there was skipped.");
    }
}

template <class TRead> void TUnitParser::ReadSection(TRead read) {
    NextToken();
    for (;;) {
        SkipAttributes();
        if (AtSectionStart())
            return;
        ReadOrSkip(read);
    }
}

void TUnitParser::SkipUnreadable() {
    // Reads from the declaration's first token to the ";" that ends it,
    // following brackets and the bodies that "end" closes: records, and
    // classes, objects and interfaces declared after "=" that have a body
    // (not "class of", nor a forward or body-less declaration).
    std::vector<int> blocks; // the bracket depth at which each open body began
    int brackets = 0;
    bool pending = false; // a class-like word after "=", body still undecided
    int pendingBrackets = 0;
    std::string previous;
    for (;;) {
        const std::string lower = Lower();
        if (lower == "implementation")
            return;
        const int base = blocks.empty() ? 0 : blocks.back();
        if (pending && brackets == pendingBrackets && lower != "(") {
            pending = false;
            if (lower != "of" && lower != ";")
                blocks.push_back(brackets);
        }
        if (lower == "(" || lower == "[") {
            ++brackets;
        } else if (lower == ")" || lower == "]") {
            if (brackets > base)
                --brackets;
        } else if (lower == "end") {
            // Brackets left open inside a body close with it.
            brackets = blocks.empty() ? 0 : blocks.back();
            if (!blocks.empty())
                blocks.pop_back();
        } else if (lower == "record" || (lower == "helper" && previous == "type")) {
            blocks.push_back(brackets);
        } else if ((OneOf(lower, {"class", "object", "interface", "dispinterface"}) ||
                    OneOf(lower, kForeignClassWords)) &&
                   OneOf(previous, {"=", "packed", "bitpacked"})) {
            pending = true;
            pendingBrackets = brackets;
        } else if (lower == ";" && blocks.empty() && brackets == 0) {
            NextToken();
            return;
        }
        if (blocks.size() > MaxSkippedBodies)
            throw reader.Error("declaration nested too deeply");
        previous = lower;
        NextToken();
    }
}

void TUnitParser::SkipAttributes() {
    while (Token() == "[") {
        int depth = 0;
        do {
            if (Token() == "[")
                ++depth;
            else if (Token() == "]")
                --depth;
            else if (Lower() == "implementation")
                throw reader.Error("']' expected");
            NextToken();
        } while (depth > 0);
    }
}

void TUnitParser::SkipOperatorDeclaration() {
    // An operator overload is no routine a component's reader calls by name:
    // its heading (to the ";" after the result) and directives are read over.
    int brackets = 0;
    while (NextInside() != ";" || brackets > 0) {
        if (Token() == "(")
            ++brackets;
        else if (Token() == ")" && brackets > 0)
            --brackets;
    }
    NextToken();
    while (OneOf(Lower(), kRoutineDirectives)) {
        while (NextInside() != ";") {
        }
        NextToken();
    }
}

// ---------------------------------------------------------------- types

std::string TUnitParser::ReadGenericParams(int depth) {
    CheckDepth(depth);
    std::string text = "<";
    for (;;) {
        NextToken();
        if (Token() == ">")
            break;
        // Parameters are separated by "," or ";" and never hold "=" or a
        // body: a list without its ">" ends there.
        if (Token() == "=" || OneOf(Lower(), {"end", "implementation"}))
            throw reader.Error("'>' expected");
        if (Token() == "<") {
            text += ReadGenericParams(depth + 1);
            // The token after the inner list is already read.
            if (Token() == ">")
                break;
            JoinToken(text, Token());
            continue;
        }
        JoinToken(text, Token());
    }
    text += ">";
    NextToken();
    return text;
}

std::string TUnitParser::ReadTypeReference() {
    std::string name = NextToken();
    if (Lower() == "specialize")
        name += " " + NextToken();
    NextToken();
    for (;;) {
        if (Token() == "<") {
            name += ReadGenericParams();
        } else if (Token() == ".") {
            name += "." + NextToken();
            NextToken();
        } else {
            return name;
        }
    }
}

void TUnitParser::ParseTypeSection() {
    ReadSection([this] { ParseTypeDeclaration(); });
}

void TUnitParser::ParseTypeDeclaration() {
    std::string prefix;
    std::string name = Token();
    if (name.size() == 7 && Lower() == "generic" && PeekLower() != "=") {
        prefix = "generic ";
        name = NextToken();
    }
    NextToken();
    if (Token() == "<")
        name += ReadGenericParams();
    if (Token() != "=")
        throw reader.Error("'=' expected in type declaration");
    NextToken();
    std::string lower = Lower();
    if (lower == "class") {
        NextToken();
        if (Lower() == "of") {
            std::string text = prefix + name + " = class of " + NextToken() + ";";
            if (NextToken() != ";")
                throw reader.Error("';' expected");
            NextToken();
            AddDecl(ListTypes, TDeclListKind::Types, std::move(text));
        } else if (Token() == ";") {
            NextToken(); // forward declaration
        } else if (Lower() == "helper") {
            ParseClassDecl(prefix, name, "class helper");
        } else {
            ParseClassDecl(prefix, name, "class");
        }
    } else if (lower == "object" || lower == "interface" || lower == "dispinterface") {
        NextToken();
        if (Token() == ";")
            NextToken();
        else
            ParseClassDecl(prefix, name, lower);
    } else if ((lower == "record" || lower == "type") && PeekLower() == "helper") {
        NextToken();
        ParseClassDecl(prefix, name, lower + " helper");
    } else if (lower == "function") {
        ParseFunctionType(prefix + name);
    } else if (lower == "procedure") {
        ParseProcedureType(prefix + name);
    } else if (OneOf(lower, kForeignClassWords)) {
        throw reader.Error("declaration not understood");
    } else {
        std::string text = prefix + name + " = ";
        if (Token() == "(")
            CollectParenGroup(text, 1);
        else
            text += Token();
        if (lower == "record")
            CollectRecordText(text, 1);
        std::string previous = lower;
        while (NextToken() != ";") {
            lower = Lower();
            // A body the text cannot hold: the declaration is not read.
            if (lower == "end" || lower == "implementation" ||
                OneOf(lower, {"class", "interface", "dispinterface"}) ||
                (lower == "object" && previous != "of"))
                throw reader.Error("declaration not understood");
            if (Token() == "(") {
                CollectParenGroup(text, 1);
            } else {
                JoinToken(text, Token());
                if (lower == "record")
                    CollectRecordText(text, 1);
            }
            previous = lower;
        }
        text += ";";
        NextToken();
        AddDecl(ListTypes, TDeclListKind::Types, std::move(text));
    }
}
void TUnitParser::CollectParenGroup(std::string& text, int depth, TCollect how) {
    CheckDepth(depth);
    const bool constant = how == TCollect::Constant;
    text += constant ? " (" : "(";
    while (NextInside() != ")") {
        if (Token() == "(") {
            CollectParenGroup(text, depth + 1, how);
        } else {
            if (constant)
                JoinConstToken(text, Token());
            else
                JoinToken(text, Token());
            if (constant && Lower() == "record")
                CollectRecordText(text, depth + 1, how);
        }
    }
    if (constant)
        text += ")";
    else
        JoinToken(text, ")");
}

void TUnitParser::CollectRecordText(std::string& text, int depth, TCollect how) {
    CheckDepth(depth);
    for (;;) {
        NextInside();
        std::string lower = Lower();
        if (lower == "end")
            break;
        if (Token() == "(") {
            CollectParenGroup(text, depth + 1, how);
        } else {
            if (how == TCollect::Constant)
                JoinConstToken(text, Token());
            else
                JoinToken(text, Token());
            if (lower == "record")
                CollectRecordText(text, depth + 1, how);
        }
    }
    text += " end";
}

void TUnitParser::CollectParamsFrom(std::string& text) {
    // The current token is the first one inside the list; it ends at the ")"
    // that closes the list, which stays the current token.
    int nesting = 0;
    for (;;) {
        if (Token() == "(") {
            ++nesting;
            CheckDepth(nesting);
        } else if (Token() == ")") {
            if (nesting == 0)
                return;
            --nesting;
        }
        JoinToken(text, Token());
        // No "end" stands in a parameter list: one that is never closed ends
        // at the "end" of its class.
        if (NextInside().size() == 3 && Lower() == "end")
            throw reader.Error("')' expected");
    }
}

void TUnitParser::AppendDirective(std::string& text) {
    const bool deprecated = Lower() == "deprecated";
    text += " " + Token();
    if (NextToken() != ";" && deprecated && IsStringLiteral(Token())) {
        text += " " + Token();
        NextToken();
    }
    text += ";";
    if (Token() == ";")
        NextToken();
}

bool TUnitParser::AtMacroDirective() {
    // A word standing alone before a ";" after a routine or a variable can
    // only be a directive, perhaps one a macro stands for ("extdecl;").
    const std::string& token = Token();
    if (token.empty() || ClassifyChar(static_cast<unsigned char>(token[0])) != TCharClass::Letter)
        return false;
    // Most words are followed by something else on their own line: only a
    // comment or a line break between them needs a look at the next token.
    const char next = reader.NextOnLine();
    if (next != ';' && next != '{' && next != '(' && next != '/' && next != 0)
        return false;
    if (OneOf(Lower(), {"end", "type", "procedure", "function", "const", "resourcestring", "var",
                        "implementation", "operator", "generic", "class", "constructor",
                        "destructor", "property"}))
        return false;
    return PeekLower() == ";";
}

bool TUnitParser::ReadDirectives(std::string& text, bool method, bool allowOf) {
    bool key = true;
    for (;;) {
        std::string lower = Lower();
        if (method ? OneOf(lower, kMethodDirectives) : OneOf(lower, kRoutineDirectives)) {
            if (lower == "override")
                key = false;
            AppendDirective(text);
        } else if (allowOf && lower == "of") {
            text += " of " + NextToken() + ";";
            if (NextToken() == ";")
                NextToken();
        } else if (lower == "message" || (method && lower == "dispid")) {
            text += " " + Token();
            while (NextInside() != ";")
                text += " " + Token();
            text += ";";
            NextToken();
        } else if (Token() == ";") {
            NextToken();
        } else if (AtMacroDirective()) {
            AppendDirective(text);
        } else {
            return key;
        }
    }
}

void TUnitParser::ParseProcedureType(std::string text) {
    text += " = procedure";
    NextToken();
    bool hasParams = false;
    if (Token() == "(") {
        if (NextToken() != ")") {
            hasParams = true;
            text += "(";
            CollectParamsFrom(text);
            NextToken();
            if (Lower() == "of") {
                text += ") of " + NextToken() + ";";
                NextToken();
            } else {
                text += ");";
            }
        } else {
            NextToken(); // past an empty "()"
        }
    }
    if (!hasParams) {
        if (Lower() == "of") {
            text += " of " + NextToken() + ";";
            NextToken();
        } else {
            text += ";";
        }
    }
    ReadDirectives(text, false, true);
    AddDecl(ListTypes, TDeclListKind::Types, std::move(text));
}

void TUnitParser::ReadResultType(std::string& text) {
    // The current token is the ":" before the result type (when present).
    if (Token() == ":")
        NextToken();
    for (bool first = true; Token() != ";"; NextInside(), first = false) {
        if (first)
            text += " " + Token();
        else
            JoinToken(text, Token());
    }
    text += ";";
}

void TUnitParser::ParseFunctionType(std::string text) {
    text += " = function";
    NextToken();
    bool hasParams = false;
    if (Token() == "(") {
        if (NextToken() != ")") {
            hasParams = true;
            text += "(";
            CollectParamsFrom(text);
            text += "):";
        }
        NextToken();
    }
    if (!hasParams)
        text += " :";
    ReadResultType(text);
    ReadDirectives(text, false, false);
    AddDecl(ListTypes, TDeclListKind::Types, std::move(text));
}

// ---------------------------------------------------------------- classes

void TUnitParser::ParseClassDecl(const std::string& prefix, const std::string& typeName,
                                 const std::string& kindWord) {
    // A helper names the type it helps after "for": "class helper for
    // TStream"; the current token is "helper".
    const bool helper =
        kindWord.size() > 7 && kindWord.compare(kindWord.size() - 7, 7, " helper") == 0;
    if (helper)
        NextToken();
    // "sealed" and "abstract" stand between the kind word and the ancestors;
    // they are kept in the heading but do not change the classification.
    std::string modifiers;
    while (OneOf(Lower(), {"sealed", "abstract"})) {
        modifiers += " " + Token();
        NextToken();
    }
    std::string heading = prefix + typeName + " = " + kindWord + modifiers;
    // Generic parameters and their constraints are no ancestors: they take
    // no part in the classification.
    std::string plain = typeName.substr(0, typeName.find('<')) + " = " + kindWord;
    bool hasAncestors = Token() == "(";
    if (hasAncestors) {
        std::string ancestors = "(" + ReadTypeReference();
        while (Token() == ",")
            ancestors += ", " + ReadTypeReference();
        if (Token() != ")")
            throw reader.Error("')' expected");
        ancestors += ")";
        heading += ancestors;
        plain += ancestors;
        NextToken();
    }
    if (helper) {
        if (Lower() != "for")
            throw reader.Error("'for' expected");
        heading += " for " + ReadTypeReference();
    }

    auto object = std::make_unique<TParseObject>();
    // The name shows the parameters without their constraints, which the
    // heading keeps.
    object->Name = NameWithParams(typeName);
    object->Declaration = heading;
    std::string lowerPlain = LowerAscii(plain);
    if (kindWord == "interface" || kindWord == "dispinterface")
        object->Kind = TObjectKind::Interface;
    else if (!hasAncestors || helper)
        object->Kind = TObjectKind::Class;
    else if (Contains(lowerPlain, "tobject") || Contains(lowerPlain, "tpersistent"))
        object->Kind = TObjectKind::Class;
    else if ((plain[0] == 'E' || plain[0] == 'e') && Contains(lowerPlain, "class(e"))
        object->Kind = TObjectKind::Exception;
    if (object->Kind == TObjectKind::Exception || object->Kind == TObjectKind::Class)
        object->Tasks = false;

    if (Token() == "[") {
        std::string guid = "[";
        do
            guid += NextInside();
        while (Token() != "]");
        object->Guid = guid;
        NextToken();
    }

    if (Token() == ";") {
        object->EndMembers();
        ParseObjects.push_back(std::move(object));
        NextToken();
        return;
    }

    TVisibility visibility = TVisibility::Public;
    // "class" and "generic" before a member.
    std::string memberPrefix;
    for (std::string lower = Lower(); lower != "end"; lower = Lower()) {
        if (lower == "private") {
            SkipPrivateSection();
        } else if (lower == "strict") {
            // "strict private" is private; "strict protected" is protected.
            std::string next = LowerAscii(NextToken());
            if (next == "private") {
                SkipPrivateSection();
            } else if (next == "protected") {
                visibility = TVisibility::Protected;
                NextToken();
            }
        } else if (lower == "protected") {
            visibility = TVisibility::Protected;
            NextToken();
        } else if (lower == "public") {
            visibility = TVisibility::Public;
            NextToken();
        } else if (lower == "automated") {
            visibility = TVisibility::Automated;
            NextToken();
        } else if (lower == "published") {
            visibility = TVisibility::Published;
            NextToken();
        } else if (lower == "[") {
            SkipAttributes();
        } else if (lower == "property") {
            ParseProperty(*object, visibility, memberPrefix == "class ");
            memberPrefix.clear();
        } else if (lower == "class" || lower == "generic") {
            memberPrefix += lower + " ";
            NextToken();
        } else if (OneOf(lower, {"procedure", "constructor", "destructor", "function"})) {
            ParseMethod(*object, visibility, memberPrefix);
            memberPrefix.clear();
        } else {
            StopAtImplementation(lower);
            // Fields, "class var", "const" and "type" sections, operators and
            // whatever else: a mark must not carry over to the next member.
            memberPrefix.clear();
            SkipDeclaration();
        }
    }
    object->EndMembers();
    ParseObjects.push_back(std::move(object));
    // Past "end" and whatever hint follows it up to its ";".
    while (NextInside() != ";") {
    }
    NextToken();
}

void TUnitParser::StopAtImplementation(const std::string& token) const {
    // A body or list left open runs into the implementation section (a line
    // cut short in a branch that is never compiled, say): nothing after
    // this point belongs to it.
    if (token.size() == 14 && LowerAscii(token) == "implementation")
        throw reader.Error("declaration not closed");
}

const std::string& TUnitParser::NextInside() {
    NextToken();
    StopAtImplementation(Token());
    return Token();
}

void TUnitParser::SkipPrivateSection() {
    NextToken();
    bool afterEquals = false;
    for (;;) {
        std::string lower = Lower();
        if (OneOf(lower, {"end", "protected", "public", "automated", "published"}))
            return;
        StopAtImplementation(lower);
        if (lower == "record") {
            SkipRecord(1);
            afterEquals = false;
            continue;
        }
        if (afterEquals && SkipNestedType(1)) {
            afterEquals = false;
            continue;
        }
        afterEquals = Token() == "=";
        NextToken();
    }
}

bool TUnitParser::SkipNestedType(int depth) {
    // A class-like type declared inside a class ("type TInner = class ...
    // end;"): its "end" must not be taken for the outer class's.
    std::string lower = Lower();
    if (!OneOf(lower, {"class", "object", "interface", "dispinterface"}))
        return false;
    CheckDepth(depth);
    NextToken();
    if (Lower() == "of")
        return true; // "class of TFoo;" has no body
    while (OneOf(Lower(), {"sealed", "abstract"}))
        NextToken();
    if (Token() == "(") {
        while (NextInside() != ")") {
        }
        NextToken();
    }
    if (Token() == "[") {
        while (NextInside() != "]") {
        }
        NextToken();
    }
    if (Token() == ";")
        return true; // forward declaration or no body
    bool afterEquals = false;
    for (;;) {
        lower = Lower();
        if (lower == "end") {
            NextToken();
            return true;
        }
        StopAtImplementation(lower);
        if (lower == "record") {
            SkipRecord(depth + 1);
            afterEquals = false;
            continue;
        }
        if (afterEquals && SkipNestedType(depth + 1)) {
            afterEquals = false;
            continue;
        }
        afterEquals = Token() == "=";
        NextToken();
    }
}

void TUnitParser::SkipRecord(int depth) {
    CheckDepth(depth);
    NextToken();
    for (;;) {
        std::string lower = Lower();
        if (lower == "end")
            break;
        StopAtImplementation(lower);
        if (lower == "record")
            SkipRecord(depth + 1);
        else
            NextToken();
    }
    NextToken();
}

void TUnitParser::SkipDeclaration() {
    bool afterEquals = false;
    while (Token() != ";") {
        const std::string lower = Lower();
        StopAtImplementation(lower);
        if (lower == "record") {
            SkipRecord(1);
            afterEquals = false;
            continue;
        }
        if (afterEquals && SkipNestedType(1)) {
            afterEquals = false;
            continue;
        }
        afterEquals = Token() == "=";
        NextToken();
    }
    NextToken();
}

namespace {

TMemberFlags InitialFlags(bool key, TVisibility visibility) {
    TMemberFlags flags;
    flags.key = key;
    flags.seeAlso = true;
    flags.example = true;
    if (visibility != TVisibility::Protected) {
        flags.mention = true;
        flags.include = key;
    }
    return flags;
}

} // namespace

void TUnitParser::ParseProperty(TParseObject& object, TVisibility visibility, bool classProperty) {
    TMemberEntry entry;
    entry.visibility = visibility;
    std::string text = (classProperty ? "class property " : "property ") + NextToken();
    NextToken();
    if (Token() == "[") {
        text += "[";
        while (NextInside() != "]")
            JoinToken(text, Token());
        text += "]";
        NextToken();
    }
    // Where the type ends and the specifiers begin.
    static constexpr std::string_view kSpecifiers[] = {
        ";",       "index",     "read",       "write",      "stored",
        "default", "nodefault", "implements", "deprecated", "dispid"};
    bool key = false;
    bool isEvent = false;
    if (Token() == ":") {
        key = true;
        text += ":";
        NextToken();
        isEvent = Contains(Lower(), "event") && Contains(LowerAscii(text), " on");
        for (bool first = true; !OneOf(Lower(), kSpecifiers); NextInside(), first = false) {
            if (first)
                text += " " + Token();
            else
                JoinToken(text, Token());
        }
    } else {
        isEvent = Contains(LowerAscii(text), " on");
    }
    // The access specifiers become the access characters; what the
    // declaration says to its reader stays as written: "default 5",
    // "nodefault", "deprecated 'message'".
    while (Token() != ";") {
        std::string lower = Lower();
        if (lower == "read") {
            entry.canRead = true;
        } else if (lower == "write") {
            entry.canWrite = true;
        } else if (lower == "default") {
            text += " " + Token();
            for (NextInside(); !OneOf(Lower(), kSpecifiers); NextInside())
                JoinToken(text, Token());
            continue;
        } else if (lower == "nodefault") {
            text += " " + Token();
        } else if (lower == "deprecated") {
            text += " " + Token();
            if (IsStringLiteral(NextInside()))
                text += " " + Token();
            else
                continue;
        }
        NextInside();
    }
    text += ";";
    NextToken();
    // An array property's "default;" and hints after the ";" belong to the
    // property, so that the comment after them is its description.
    for (;;) {
        const std::string lower = Lower();
        if (lower != "default" && !OneOf(lower, kHints))
            break;
        const std::string next = PeekLower();
        if (next == ";" || (lower == "deprecated" && IsStringLiteral(next)))
            AppendDirective(text);
        else
            break;
    }
    entry.declaration = std::move(text);
    entry.hasAccess = !isEvent;
    if (isEvent)
        entry.canRead = entry.canWrite = false;
    entry.flags = InitialFlags(key, visibility);
    entry.description = reader.TakeDescription();
    object.AddMember(isEvent ? TMemberKind::Event : TMemberKind::Property, std::move(entry));
}

void TUnitParser::ParseMethod(TParseObject& object, TVisibility visibility,
                              const std::string& prefix) {
    std::string keyword = Lower();
    bool isFunction = keyword == "function";
    std::string text = prefix + keyword + " " + NextToken();
    NextToken();
    // Method resolution clauses ("procedure IFoo.Bar = Baz;") and qualified
    // names keep their dots.
    while (Token() == ".") {
        text += "." + NextToken();
        NextToken();
    }
    if (Token() == "<")
        text += ReadGenericParams();
    bool hasParams = false;
    if (Token() == "(") {
        hasParams = true;
        text += "(";
        NextToken();
        CollectParamsFrom(text);
        NextToken();
    }
    if (isFunction) {
        text += hasParams ? "):" : ":";
        ReadResultType(text);
    } else {
        text += hasParams ? ");" : ";";
    }
    if (Token() == ";")
        NextToken();
    const bool key = ReadDirectives(text, true, false);
    TMemberEntry entry;
    entry.declaration = std::move(text);
    entry.visibility = visibility;
    entry.flags = InitialFlags(key, visibility);
    entry.description = reader.TakeDescription();
    object.AddMember(TMemberKind::Method, std::move(entry));
}

// ---------------------------------------------------------------- routines

void TUnitParser::ParseRoutineHeading(const std::string& prefix) {
    const bool isFunction = Lower() == "function";
    std::string text = prefix + (isFunction ? "function " : "procedure ") + NextToken();
    if (NextToken() == "<")
        text += ReadGenericParams();
    if (Token() == "(") {
        text += "(";
        NextToken();
        CollectParamsFrom(text);
        text += isFunction ? "):" : ");";
        NextToken();
    } else {
        text += isFunction ? ":" : ";";
    }
    if (isFunction)
        ReadResultType(text);
    ReadDirectives(text, false, false);
    AddDecl(ListRoutines, TDeclListKind::Routines, std::move(text));
}

// ---------------------------------------------------------------- constants

void TUnitParser::ParseConstSection() {
    ReadSection([this] { ParseConstDeclaration(); });
}

void TUnitParser::ParseConstDeclaration() {
    std::string text = Token();
    // A typed constant's type comes before its "=".
    bool typePart = true;
    while (NextInside() != ";") {
        if (Token() == "=")
            typePart = false;
        if (Token() == "(") {
            CollectParenGroup(text, 1, TCollect::Constant);
        } else {
            JoinConstToken(text, Token(), typePart);
            if (Lower() == "record")
                CollectRecordText(text, 1, TCollect::Constant);
        }
    }
    NextToken();
    AddDecl(ListConsts, TDeclListKind::Constants, std::move(text));
}

// ---------------------------------------------------------------- variables

void TUnitParser::CollectVarRecordText(std::string& text, int depth) {
    CollectRecordText(text, depth);
}

void TUnitParser::ParseVarSection() {
    ReadSection([this] { ParseVarDeclaration(); });
}

void TUnitParser::ParseVarDeclaration() {
    std::vector<std::string> names{Token()};
    while (NextToken() == ",")
        names.push_back(NextToken());
    if (Token() != ":")
        throw reader.Error("':' expected in var declaration");
    std::string typeText = ": " + NextToken();
    if (Lower() == "record")
        CollectVarRecordText(typeText, 1);
    else if (Token() == "(") {
        typeText.pop_back();
        CollectParenGroup(typeText, 1);
    }
    while (NextInside() != ";") {
        if (Token() == "(") {
            CollectParenGroup(typeText, 1);
        } else {
            JoinToken(typeText, Token());
            if (Lower() == "record")
                CollectVarRecordText(typeText, 1);
        }
    }
    typeText += ";";
    NextToken();
    // Linkage, hints and the calling convention of a procedural variable
    // after the ";" ("cvar; external;", "cdecl = nil;"), unless the word
    // names the next variable.
    for (std::string lower = Lower();
         ((OneOf(lower, kVarDirectives) || OneOf(lower, kRoutineDirectives)) &&
          !OneOf(PeekLower(), {":", ","})) ||
         AtMacroDirective();
         lower = Lower()) {
        typeText += " " + Token();
        while (NextInside() != ";")
            typeText += " " + Token();
        typeText += ";";
        NextToken();
    }
    std::string description = reader.TakeDescription();
    for (const std::string& name : names)
        ListVars.push_back(MakeDeclEntry(TDeclListKind::Variables, name + typeText, description));
}

} // namespace unitparser

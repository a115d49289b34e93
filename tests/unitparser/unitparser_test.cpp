#include "unitparser/parsedump.h"
#include "unitparser/unitparser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

using namespace unitparser;

namespace {

// Wraps interface declarations into a unit.
std::string Unit(const std::string& interfacePart) {
    return "unit Sample;\n\ninterface\n\n" + interfacePart + "\nimplementation\nend.\n";
}

TUnitParser Parse(const std::string& interfacePart) {
    TUnitParser parser;
    parser.ParseText(Unit(interfacePart), "sample.pas");
    return parser;
}

std::vector<std::string> Bars(const std::vector<TMemberEntry>& list) {
    std::vector<std::string> out;
    for (const auto& e : list)
        out.push_back(e.BarText());
    return out;
}

std::vector<std::string> Bars(const std::vector<TDeclEntry>& list) {
    std::vector<std::string> out;
    for (const auto& e : list)
        out.push_back(e.BarText());
    return out;
}

using Strings = std::vector<std::string>;

// ------------------------------------------------------------ class members

struct MemberCase {
    const char* name;
    const char* members; // inside "TFoo = class(TButton) ... end;"
    Strings properties;
    Strings methods;
    Strings events;
};

class MemberTable : public ::testing::TestWithParam<MemberCase> {};

TEST_P(MemberTable, GivesExactEntries) {
    const auto& c = GetParam();
    TUnitParser parser =
        Parse(std::string("type\n  TFoo = class(TButton)\n") + c.members + "\n  end;\n");
    ASSERT_EQ(parser.ParseObjects.size(), 1u);
    const TParseObject& object = *parser.ParseObjects[0];
    EXPECT_EQ(Bars(object.Properties), c.properties);
    EXPECT_EQ(Bars(object.Methods), c.methods);
    EXPECT_EQ(Bars(object.Events), c.events);
}

INSTANTIATE_TEST_SUITE_P(
    Members, MemberTable,
    ::testing::Values(
        MemberCase{"Redeclared",
                   "published\n property Caption;",
                   {"property Caption;| ||published||..||.m.se"},
                   {},
                   {}},
        MemberCase{"TypedWithComment",
                   "published\n property Caption: string read FCaption write SetCaption; // The "
                   "text shown",
                   {"property Caption: string;|The text shown||published||rw||kmise"},
                   {},
                   {}},
        MemberCase{"Event",
                   "published\n property OnClick: TNotifyEvent read FOnClick write FOnClick;",
                   {},
                   {},
                   {"property OnClick: TNotifyEvent;| ||published||kmise"}},
        MemberCase{"RedeclaredEvent",
                   "published\n property OnClick;",
                   {},
                   {},
                   {"property OnClick;| ||published||.m.se"}},
        MemberCase{
            "ArrayDefault",
            "public\n property Items[Index: Integer]: string read GetItem; default; // "
            "the items",
            {"property Items[Index: Integer]: string; default;|the items||public||r.||kmise"},
            {},
            {}},
        MemberCase{"IndexSpecifier",
                   "public\n property Left: Integer index 0 read GetCoord write SetCoord "
                   "stored False default 3;",
                   {"property Left: Integer default 3;| ||public||rw||kmise"},
                   {},
                   {}},
        MemberCase{"WriteOnly",
                   "public\n property Secret: string write SetSecret;",
                   {"property Secret: string;| ||public||.w||kmise"},
                   {},
                   {}},
        MemberCase{"ProtectedOverride",
                   "protected\n procedure Paint; override;",
                   {},
                   {"procedure Paint; override;| ||protected||...se"},
                   {}},
        MemberCase{"ProtectedKey",
                   "protected\n procedure Paint; virtual;",
                   {},
                   {"procedure Paint; virtual;| ||protected||k..se"},
                   {}},
        MemberCase{
            "ClassFunctionThenProcedure",
            "public\n class function Create: TFoo; procedure Bar;",
            {},
            {"class function Create: TFoo;| ||public||kmise", "procedure Bar;| ||public||kmise"},
            {}},
        MemberCase{"DefaultVisibilityIsPublic",
                   "procedure Click; override;",
                   {},
                   {"procedure Click; override;| ||public||.m.se"},
                   {}},
        MemberCase{"ParametersAndDirectives",
                   "public\n constructor Create(AOwner: TComponent; const S: array of string); "
                   "overload; virtual;",
                   {},
                   {"constructor Create(AOwner: TComponent; const S: array of string); "
                    "overload; virtual;| ||public||kmise"},
                   {}},
        MemberCase{"MessageHandler",
                   "protected\n procedure WMPaint(var Msg: TWMPaint); message WM_PAINT;",
                   {},
                   {"procedure WMPaint(var Msg: TWMPaint); message WM_PAINT;| ||protected||k..se"},
                   {}},
        MemberCase{"FunctionKeepsOverload",
                   "public\n function Find(const S: string): Integer; overload; // finds",
                   {},
                   {"function Find(const S: string): Integer; overload;|finds||public||kmise"},
                   {}},
        MemberCase{"NestedParensInDefault",
                   "public\n procedure Put(C: Char = Chr(65)); // puts",
                   {},
                   {"procedure Put(C: Char = Chr(65));|puts||public||kmise"},
                   {}},
        MemberCase{"FieldsAreSkipped",
                   "public\n FCount: Integer;\n FPoint: record X, Y: Integer; end;\n procedure "
                   "Go;",
                   {},
                   {"procedure Go;| ||public||kmise"},
                   {}},
        MemberCase{"PrivateRecordSkippedWhole",
                   "private\n FData: record A: Integer; B: record C: Byte; end; end;\n procedure "
                   "Hidden;\npublished\n property Visible;",
                   {"property Visible;| ||published||..||.m.se"},
                   {},
                   {}},
        MemberCase{"BarInsideStringLiteral",
                   "public\n procedure Split(const Sep: string = '|'); // on bars",
                   {},
                   {"procedure Split(const Sep: string = '|');|on bars||public||kmise"},
                   {}},
        // Syntax the older parsers did not know must not swallow the next member.
        MemberCase{"StrictPrivate",
                   "strict private\n FHidden: Integer;\n procedure Hidden;\npublic\n procedure "
                   "Shown;",
                   {},
                   {"procedure Shown;| ||public||kmise"},
                   {}},
        MemberCase{"StrictProtected",
                   "strict protected\n procedure Guarded; virtual;\npublic\n procedure Shown;",
                   {},
                   {"procedure Guarded; virtual;| ||protected||k..se",
                    "procedure Shown;| ||public||kmise"},
                   {}},
        MemberCase{"NestedTypesAreSkippedWhole",
                   "public\n type\n  TInner = class(TObject)\n  public\n   procedure InnerOnly;\n"
                   "  end;\n  TKind = (kA, kB);\n  TMeta = class of TInner;\n public\n  procedure "
                   "Outer;\nprivate\n type TPriv = class procedure Hidden; end;\n F: Integer;\n"
                   "published\n property Shown;",
                   {"property Shown;| ||published||..||.m.se"},
                   {"procedure Outer;| ||public||kmise"},
                   {}},
        MemberCase{"ClassVarDoesNotMarkNextMethod",
                   "public\n class var Count: Integer;\n procedure Plain;",
                   {},
                   {"procedure Plain;| ||public||kmise"},
                   {}},
        // Directives are kept as written, procedures and functions alike.
        MemberCase{"FunctionDirectives",
                   "public\n function Find(const S: string): Integer; reintroduce; overload;\n"
                   "   deprecated 'use Locate'; platform; library; // finds",
                   {},
                   {"function Find(const S: string): Integer; reintroduce; overload; deprecated "
                    "'use Locate'; platform; library;|finds||public||kmise"},
                   {}},
        MemberCase{"InlineOnEveryRoutine",
                   "public\n procedure Go; inline; deprecated;\n function Count: Integer; inline;\n"
                   " class function Make: TFoo; static; inline;",
                   {},
                   {"class function Make: TFoo; static; inline;| ||public||kmise",
                    "function Count: Integer; inline;| ||public||kmise",
                    "procedure Go; inline; deprecated;| ||public||kmise"},
                   {}},
        MemberCase{"PropertyDirectives",
                   "published\n property Width: Integer read FW write SetW default 5;\n"
                   " property Tag: Integer read FTag write FTag nodefault;\n"
                   " property Offset: Integer read FOffset write FOffset default -1;\n"
                   " property Old: Integer read FOld; deprecated 'use New'; // gone soon\n"
                   " property Older: Integer read FOld deprecated;",
                   {"property Offset: Integer default -1;| ||published||rw||kmise",
                    "property Old: Integer; deprecated 'use New';|gone soon||published||r.||kmise",
                    "property Older: Integer deprecated;| ||published||r.||kmise",
                    "property Tag: Integer nodefault;| ||published||rw||kmise",
                    "property Width: Integer default 5;| ||published||rw||kmise"},
                   {},
                   {}},
        MemberCase{"ClassPropertyStaysClassProperty",
                   "public\n class property Count: Integer read FCount;\n property Size: Integer "
                   "read FSize;",
                   {"class property Count: Integer;| ||public||r.||kmise",
                    "property Size: Integer;| ||public||r.||kmise"},
                   {},
                   {}},
        MemberCase{
            "ClassVarAndConstantsAreFields",
            "public\n class var Instances, Alive: Integer;\n const Limit = 5; Name = 'a;b';\n"
            " var Plain: Byte;\n class procedure Reset;",
            {},
            {"class procedure Reset;| ||public||kmise"},
            {}},
        MemberCase{"AttributesAreSkipped",
                   "private\n [Weak] FOwner: TObject;\npublic\n [Test] [Category('a; b')]\n"
                   " procedure Check;",
                   {},
                   {"procedure Check;| ||public||kmise"},
                   {}},
        MemberCase{"GenericMethods",
                   "public\n function Cast<T: class>(const A: TObject): T;\n"
                   " generic function Pick<T>(const A, B: T): T;\n"
                   " procedure Put(const Items: TList<TPair<string, Integer>>);",
                   {},
                   {"function Cast<T: class>(const A: TObject): T;| ||public||kmise",
                    "generic function Pick<T>(const A, B: T): T;| ||public||kmise",
                    "procedure Put(const Items: TList<TPair<string, Integer>>);| ||public||kmise"},
                   {}},
        MemberCase{"OperatorsAreSkipped",
                   "public\n class operator Add(const A, B: TFoo): TFoo; inline;\n"
                   " class operator Implicit(const S: string): TFoo;\n procedure After;",
                   {},
                   {"procedure After;| ||public||kmise"},
                   {}}));

TEST(UnitParser, MembersStaySortedByDisplayText) {
    TUnitParser parser = Parse("type TFoo = class(TButton)\npublic\n procedure Zeta;\n procedure "
                               "alpha;\n procedure Beta;\nend;\n");
    ASSERT_EQ(parser.ParseObjects.size(), 1u);
    Strings names;
    for (const auto& m : parser.ParseObjects[0]->Methods)
        names.push_back(m.Name());
    EXPECT_EQ(names, (Strings{"alpha", "Beta", "Zeta"}));
    EXPECT_FALSE(parser.ParseObjects[0]->Sorted);
}

TEST(UnitParser, ListsAreSortedIgnoringCaseAndEqualEntriesKeepTheirOrder) {
    struct Case {
        const char* source;
        Strings consts, vars, methods;
    };
    const Case cases[] = {
        {"const b = 1; A = 2; c = 3;", {"A = 2", "b = 1", "c = 3"}, {}, {}},
        // Entries equal but for case stay in source order, either way round.
        {"var x: Integer; X: Integer;", {}, {"x: Integer;", "X: Integer;"}, {}},
        {"var X: Integer; x: Integer;", {}, {"X: Integer;", "x: Integer;"}, {}},
        {"var Zed, alpha, Mid: Byte;", {}, {"alpha: Byte;", "Mid: Byte;", "Zed: Byte;"}, {}},
        {"type T = class(TButton) public procedure go; procedure Go; procedure a; end;",
         {},
         {},
         {"procedure a;", "procedure go;", "procedure Go;"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        TUnitParser parser = Parse(c.source);
        Strings consts, vars, methods;
        for (const auto& e : parser.ListConsts)
            consts.push_back(e.declaration);
        for (const auto& e : parser.ListVars)
            vars.push_back(e.declaration);
        for (const auto& object : parser.ParseObjects)
            for (const auto& m : object->Methods)
                methods.push_back(m.declaration);
        EXPECT_EQ(consts, c.consts);
        EXPECT_EQ(vars, c.vars);
        EXPECT_EQ(methods, c.methods);
    }
}

// ------------------------------------------------------------ class kinds

struct KindCase {
    const char* declaration;
    TObjectKind kind;
    bool tasks;
    const char* heading;
    const char* guid;
};

class KindTable : public ::testing::TestWithParam<KindCase> {};

TEST_P(KindTable, Classified) {
    const auto& c = GetParam();
    TUnitParser parser = Parse(std::string("type\n") + c.declaration + "\n");
    ASSERT_EQ(parser.ParseObjects.size(), 1u);
    const TParseObject& object = *parser.ParseObjects[0];
    EXPECT_EQ(object.Kind, c.kind);
    EXPECT_EQ(object.Tasks, c.tasks);
    EXPECT_EQ(object.Declaration, c.heading);
    EXPECT_EQ(object.Guid, c.guid);
    EXPECT_TRUE(object.Include);
    EXPECT_TRUE(object.SeeAlso);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, KindTable,
    ::testing::Values(
        KindCase{"TMyButton = class(TButton) end;", TObjectKind::Component, true,
                 "TMyButton = class(TButton)", ""},
        KindCase{"EMyError = class(Exception);", TObjectKind::Exception, false,
                 "EMyError = class(Exception)", ""},
        KindCase{"TMyList = class(TObject) end;", TObjectKind::Class, false,
                 "TMyList = class(TObject)", ""},
        KindCase{"TMyThing = class end;", TObjectKind::Class, false, "TMyThing = class", ""},
        KindCase{"TMyStore = class(TPersistent) end;", TObjectKind::Class, false,
                 "TMyStore = class(TPersistent)", ""},
        KindCase{"TMainForm = class(TForm) end;", TObjectKind::Component, true,
                 "TMainForm = class(TForm)", ""},
        KindCase{"IMyIntf = interface(IUnknown) ['{00000000-1111-2222-3333-444444444444}'] "
                 "procedure Go; end;",
                 TObjectKind::Interface, true, "IMyIntf = interface(IUnknown)",
                 "['{00000000-1111-2222-3333-444444444444}']"},
        KindCase{"TBoth = class(TInterfacedObject, IMyIntf, Classes.IStreamPersist) end;",
                 TObjectKind::Component, true,
                 "TBoth = class(TInterfacedObject, IMyIntf, Classes.IStreamPersist)", ""},
        KindCase{"TOld = object(TBase) end;", TObjectKind::Component, true, "TOld = object(TBase)",
                 ""},
        KindCase{"ESealed = class sealed(EMyError) end;", TObjectKind::Exception, false,
                 "ESealed = class sealed(EMyError)", ""},
        KindCase{"TBaseThing = class abstract(TObject) end;", TObjectKind::Class, false,
                 "TBaseThing = class abstract(TObject)", ""},
        KindCase{"IDisp = dispinterface ['{1}'] end;", TObjectKind::Interface, true,
                 "IDisp = dispinterface", "['{1}']"},
        // Later syntax: helpers name the type they help; generic types keep
        // their parameters, and constraints are no ancestors.
        KindCase{"TStreamHelper = class helper for TStream function Peek: Byte; end;",
                 TObjectKind::Class, false, "TStreamHelper = class helper for TStream", ""},
        KindCase{"TH = class helper(TBaseHelper) for Classes.TStream end;", TObjectKind::Class,
                 false, "TH = class helper(TBaseHelper) for Classes.TStream", ""},
        KindCase{"TIntHelper = record helper for Integer function Text: string; end;",
                 TObjectKind::Class, false, "TIntHelper = record helper for Integer", ""},
        KindCase{"TBox<T> = class(TComponent) end;", TObjectKind::Component, true,
                 "TBox<T> = class(TComponent)", ""},
        KindCase{"TObjList<T: TObject> = class(TList<T>) end;", TObjectKind::Component, true,
                 "TObjList<T: TObject> = class(TList<T>)", ""},
        KindCase{"generic TFPGList<T> = class(TFPSList) end;", TObjectKind::Component, true,
                 "generic TFPGList<T> = class(TFPSList)", ""},
        KindCase{"TNames = class(specialize TFPGList<string>) end;", TObjectKind::Component, true,
                 "TNames = class(specialize TFPGList<string>)", ""},
        KindCase{"generic TMap<TKey; TData: TObject> = class(TFPSMap) end;", TObjectKind::Component,
                 true, "generic TMap<TKey; TData: TObject> = class(TFPSMap)", ""}));

TEST(UnitParser, GenericClassesAreNamedWithTheirParameters) {
    TUnitParser parser = Parse("type\n generic TFPGList<T> = class(TFPSList)\n public\n"
                               "  function First: T;\n end;\n TBox<TKey, TValue> = class(TObject)\n"
                               "  property Key: TKey read FKey;\n end;\n");
    ASSERT_EQ(parser.ParseObjects.size(), 2u);
    EXPECT_EQ(parser.ParseObjects[0]->Name, "TFPGList<T>");
    EXPECT_EQ(Bars(parser.ParseObjects[0]->Methods),
              (Strings{"function First: T;| ||public||kmise"}));
    EXPECT_EQ(parser.ParseObjects[1]->Name, "TBox<TKey, TValue>");
    EXPECT_EQ(parser.ParseObjects[1]->Properties[0].Name(), "Key");
    // Constraints belong to the heading, not to the name.
    const std::pair<const char*, const char*> names[] = {
        {"TA<T: class>", "TA<T>"},
        {"TB<TKey; TData: TObject>", "TB<TKey, TData>"},
        {"TC<T: class, constructor; U>", "TC<T, U>"},
        {"TD<T, U: IInterface>", "TD<T, U>"},
        {"TE<T: TList<Integer>>", "TE<T>"},
    };
    for (const auto& [declared, name] : names) {
        parser = Parse(std::string("type ") + declared +
                       " = class(TObject) end;\n"
                       "  " +
                       declared + " = array of T;");
        ASSERT_EQ(parser.ParseObjects.size(), 1u) << declared;
        EXPECT_EQ(parser.ParseObjects[0]->Name, name);
        EXPECT_EQ(parser.ParseObjects[0]->Declaration, std::string(declared) + " = class(TObject)");
        ASSERT_EQ(parser.ListTypes.size(), 1u) << declared;
        EXPECT_EQ(parser.ListTypes[0].Name(), name);
    }
}

TEST(UnitParser, ForwardDeclarationRecordsNothingUntilTheFullOne) {
    TUnitParser parser = Parse("type\n TMyClass = class;\n IFoo = interface;\n TMyClass = "
                               "class(TButton)\n procedure Go;\n end;\n");
    ASSERT_EQ(parser.ParseObjects.size(), 1u);
    EXPECT_EQ(parser.ParseObjects[0]->Name, "TMyClass");
    EXPECT_EQ(parser.ParseObjects[0]->Methods.size(), 1u);
}

// ------------------------------------------------------------ declarations

struct DeclCase {
    const char* name;
    const char* source;
    Strings types;
    Strings routines;
    Strings consts;
    Strings vars;
};

class DeclTable : public ::testing::TestWithParam<DeclCase> {};

TEST_P(DeclTable, GivesExactEntries) {
    const auto& c = GetParam();
    TUnitParser parser = Parse(c.source);
    EXPECT_EQ(Bars(parser.ListTypes), c.types);
    EXPECT_EQ(Bars(parser.ListRoutines), c.routines);
    EXPECT_EQ(Bars(parser.ListConsts), c.consts);
    EXPECT_EQ(Bars(parser.ListVars), c.vars);
}

INSTANTIATE_TEST_SUITE_P(
    Declarations, DeclTable,
    ::testing::Values(
        DeclCase{"Record",
                 "type TPoint3 = record X, Y, Z: Integer; end; // a point",
                 {"TPoint3 = record X, Y, Z: Integer; end;|a point||is"},
                 {},
                 {},
                 {}},
        DeclCase{"Enum",
                 "type TDir = (dNorth, dSouth);",
                 {"TDir = (dNorth, dSouth);| ||is"},
                 {},
                 {},
                 {}},
        DeclCase{"ArrayAndPointer",
                 "type TArr = array[0..9] of Integer; PArr = ^TArr; TSet = set of TDir;",
                 {"PArr = ^TArr;| ||is", "TArr = array[0..9] of Integer;| ||is",
                  "TSet = set of TDir;| ||is"},
                 {},
                 {},
                 {}},
        DeclCase{"PackedNestedRecord",
                 "type TRec = packed record A: Byte; case Integer of 0: (B: Word); 1: (C: record "
                 "D: Byte; end); end;",
                 {"TRec = packed record A: Byte; case Integer of 0:(B: Word); 1:(C: record D: "
                  "Byte; end); end;| ||is"},
                 {},
                 {},
                 {}},
        DeclCase{"ClassOf",
                 "type TFooClass = class of TFoo; // meta",
                 {"TFooClass = class of TFoo;|meta||is"},
                 {},
                 {},
                 {}},
        DeclCase{"ProcedureOfObject",
                 "type TNotifyProc = procedure(Sender: TObject) of object; TProc = procedure of "
                 "object; TPlain = procedure;",
                 {"TNotifyProc = procedure(Sender: TObject) of object;| ||is",
                  "TPlain = procedure;| ||is", "TProc = procedure of object;| ||is"},
                 {},
                 {},
                 {}},
        DeclCase{"FunctionTypes",
                 "type TCompare = function(A, B: Pointer): Integer; TGetter = function: string; "
                 "TCb = function(X: Integer): Boolean; stdcall;",
                 {"TCb = function(X: Integer): Boolean; stdcall;| ||is",
                  "TCompare = function(A, B: Pointer): Integer;| ||is",
                  "TGetter = function : string;| ||is"},
                 {},
                 {},
                 {}},
        DeclCase{"Routines",
                 "procedure Foo(A: Integer; var B: array of Byte); overload; // foo\nfunction "
                 "Bar: Integer; stdcall;\nprocedure Baz;",
                 {},
                 {"function Bar: Integer; stdcall;| ||ise", "procedure Baz;| ||ise",
                  "procedure Foo(A: Integer; var B: array of Byte); overload;|foo||ise"},
                 {},
                 {}},
        DeclCase{"Constants",
                 "const MaxItems = 100; // most\n SHello = 'Hello';\n Arr: array[0..1] of "
                 "Integer = (1, 2);\nresourcestring SBye = 'Bye|now';",
                 {},
                 {},
                 {"Arr: array [0..1] of Integer = (1, 2)| ||m.s", "MaxItems = 100|most||m.s",
                  "SBye = 'Bye|now'| ||m.s", "SHello = 'Hello'| ||m.s"},
                 {}},
        DeclCase{"Variables",
                 "var A, B: Integer; // counters\n P: TPoint;\n R: record X: Byte; end;",
                 {},
                 {},
                 {},
                 {"A: Integer;|counters||m.s", "B: Integer;|counters||m.s", "P: TPoint;| ||m.s",
                  "R: record X: Byte; end;| ||m.s"}},
        DeclCase{
            "UsesIsSkipped", "uses Classes, SysUtils;\nconst X = 1;", {}, {}, {"X = 1| ||m.s"}, {}},
        DeclCase{"GenericTypes",
                 "type TArray<T> = array of T;\n TIntList = specialize TFPGList<Integer>;\n"
                 " generic TPair<TKey, TValue> = record Key: TKey; Value: TValue; end;\n"
                 " TFunc<T> = reference to function(const A: T): T;",
                 {"generic TPair<TKey, TValue> = record Key: TKey; Value: TValue; end;| ||is",
                  "TArray<T> = array of T;| ||is",
                  "TFunc<T> = reference to function(const A: T): T;| ||is",
                  "TIntList = specialize TFPGList<Integer>;| ||is"},
                 {},
                 {},
                 {}},
        DeclCase{"RoutineDirectives",
                 "procedure Foo; inline; deprecated 'use Bar';\nfunction Baz: Integer; "
                 "experimental; inline;\ngeneric function Pick<T>(const A, B: T): T;",
                 {},
                 {"function Baz: Integer; experimental; inline;| ||ise",
                  "generic function Pick<T>(const A, B: T): T;| ||ise",
                  "procedure Foo; inline; deprecated 'use Bar';| ||ise"},
                 {},
                 {}},
        // Values are joined as Pascal writes them.
        DeclCase{"ConstantsAsWritten",
                 "const Null = #0; CRLF = #13#10; Mixed = 'a'#0'b'#$0D;\n"
                 " Proc: TProc = @SoundexProc; Empty: TSet = []; Low = -40; Minus = A - 1;\n"
                 " Arr: TArray<Integer> = [1, 2]; Less = A < B; Range = -1..+1;",
                 {},
                 {},
                 {"Arr: TArray<Integer> = [1, 2]| ||m.s", "CRLF = #13#10| ||m.s",
                  "Empty: TSet = []| ||m.s", "Less = A < B| ||m.s", "Low = -40| ||m.s",
                  "Minus = A - 1| ||m.s", "Mixed = 'a'#0'b'#$0D| ||m.s", "Null = #0| ||m.s",
                  "Proc: TProc = @SoundexProc| ||m.s", "Range = -1..+1| ||m.s"},
                 {}},
        DeclCase{"DefaultsAsWritten",
                 "procedure Fill(const S: TSet = []; C: Char = #9; N: Integer = -1; P: Pointer "
                 "= @Fill);\ntype TRange = -1..1;",
                 {"TRange = -1..1;| ||is"},
                 {"procedure Fill(const S: TSet = []; C: Char = #9; N: Integer = -1; P: Pointer = "
                  "@Fill);| ||ise"},
                 {},
                 {}},
        DeclCase{"VariableDirectives",
                 "var _Xdebug: cint; cvar; external;\n Lib: Integer; external 'libc' name 'lib';\n"
                 " glFoo: procedure(A: Integer); extdecl;\n glBar: procedure; cdecl = nil;\n"
                 " Next: Byte;",
                 {},
                 {},
                 {},
                 {"_Xdebug: cint; cvar; external;| ||m.s", "glBar: procedure; cdecl = nil;| ||m.s",
                  "glFoo: procedure(A: Integer); extdecl;| ||m.s",
                  "Lib: Integer; external 'libc' name 'lib';| ||m.s", "Next: Byte;| ||m.s"}},
        // Operator overloads are read over, never taken for constants; a
        // variable called Operator is still one.
        DeclCase{"OperatorsAreSkipped",
                 "const A = 1;\noperator := (const AText: string): TFoo;\n"
                 "operator + (const AValues: TFoo; const AText: string) R: TFoo; inline;\n"
                 "operator = (const A, B: TFoo): Boolean;\n"
                 "function F: Integer;\nvar Operator: Integer;",
                 {},
                 {"function F: Integer;| ||ise"},
                 {"A = 1| ||m.s"},
                 {"Operator: Integer;| ||m.s"}},
        DeclCase{"AttributesAreSkipped",
                 "type\n [ComponentPlatforms(pidWin32)]\n TFoo = Integer;\n"
                 "const [Ref] A = 1;\nvar [Volatile] V: Integer;",
                 {"TFoo = Integer;| ||is"},
                 {},
                 {"A = 1| ||m.s"},
                 {"V: Integer;| ||m.s"}}));

TEST(UnitParser, BarInLiteralKeepsEntryWhole) {
    TUnitParser parser = Parse("const Sep = '||x||'; // split | here");
    ASSERT_EQ(parser.ListConsts.size(), 1u);
    const TDeclEntry& entry = parser.ListConsts[0];
    EXPECT_EQ(entry.declaration, "Sep = '||x||'");
    EXPECT_EQ(entry.description, "split / here");
    EXPECT_TRUE(entry.mention);
    EXPECT_FALSE(entry.include);
    EXPECT_EQ(entry.Name(), "Sep");
}

// ------------------------------------------------------------ errors

struct ErrorCase {
    const char* source; // the whole file
    const char* message;
};

class ErrorTable : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ErrorTable, RaisesWithLineNumber) {
    TUnitParser parser;
    try {
        parser.ParseText(GetParam().source, "bad.pas");
        FAIL() << "no error";
    } catch (const EParseError& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().message);
    }
    EXPECT_TRUE(parser.Empty());
    EXPECT_TRUE(parser.UnitName.empty());
}

std::string Deep(int depth) {
    return "unit D;\ninterface\ntype T = " + std::string(depth, '(') + "a" +
           std::string(depth, ')') + ";\nimplementation\nend.\n";
}

INSTANTIATE_TEST_SUITE_P(
    Errors, ErrorTable,
    ::testing::Values(
        ErrorCase{"unit A;\ninterface\nconst X = 1;\n",
                  "bad.pas: Error in line 3: Unexpected end of file"},
        ErrorCase{"unit A;\ninterface\ntype\n  T = class\n    procedure X;\n\n{ open\n",
                  "bad.pas: Error in line 7: Unexpected end of file"},
        ErrorCase{"unit A;\ninterface\ntype\n  T = class\n    procedure X(A: Integer;\n",
                  "bad.pas: Error in line 5: Unexpected end of file"},
        ErrorCase{"program P;\nbegin\nend.\n",
                  "bad.pas is not a Pascal unit.\r(Unit clause not found)"},
        ErrorCase{"unit A interface\n", "bad.pas is not a Pascal unit.\r(Unit clause invalid)"},
        ErrorCase{"unit A;\nimplementation\nend.\n",
                  "bad.pas is not a Pascal unit.\r(\"interface\" not found)"}));

// A declaration that cannot be read to its end is read over, with one
// warning that names its line; the rest of the unit is documented.
struct SkipCase {
    const char* name;
    const char* source; // the interface part; its first line is line 5
    Strings types;
    Strings vars;
    Strings warnings;
};

class SkipTable : public ::testing::TestWithParam<SkipCase> {};

TEST_P(SkipTable, SkipsWithAWarningAndReadsOn) {
    const auto& c = GetParam();
    TUnitParser parser = Parse(std::string(c.source) + "\nprocedure After;\n");
    EXPECT_EQ(Bars(parser.ListTypes), c.types);
    EXPECT_EQ(Bars(parser.ListVars), c.vars);
    EXPECT_EQ(Bars(parser.ListRoutines), (Strings{"procedure After;| ||ise"}));
    EXPECT_EQ(parser.Warnings, c.warnings);
}

std::string Skipped(int line, const std::string& reason) {
    return "sample.pas: Error in line " + std::to_string(line) + ": " + reason +
           "; the declaration there was skipped.";
}

INSTANTIATE_TEST_SUITE_P(
    Skips, SkipTable,
    ::testing::Values(
        SkipCase{"TypeWithoutEquals",
                 "type\n  TFoo: Integer;\n  TBar = Integer;",
                 {"TBar = Integer;| ||is"},
                 {},
                 {Skipped(6, "'=' expected in type declaration")}},
        SkipCase{"VariableWithoutColon",
                 "var\n  X = 1;\n  Y: Integer;",
                 {},
                 {"Y: Integer;| ||m.s"},
                 {Skipped(6, "':' expected in var declaration")}},
        SkipCase{
            "ForeignClass",
            "type\n  TObjC = objcclass external (NSObject)\n    procedure foo; message 'foo';\n"
            "  end;\n  TAfter = Byte;",
            {"TAfter = Byte;| ||is"},
            {},
            {Skipped(6, "declaration not understood")}},
        SkipCase{"PackedClass",
                 "type\n  TPacked = packed class(TObject)\n    procedure Go;\n  end;\n"
                 "  TAfter = Byte;",
                 {"TAfter = Byte;| ||is"},
                 {},
                 {Skipped(6, "declaration not understood")}},
        SkipCase{"UnclosedAncestors",
                 "type\n  TC = class(TA, TB;\n  end;\n  TAfter = Byte;",
                 {"TAfter = Byte;| ||is"},
                 {},
                 {Skipped(6, "')' expected")}},
        // A line cut short in a branch that is never compiled.
        SkipCase{"ParametersNeverClosed",
                 "type\n  TI = interface\n    function Bind(A: Integer; O\n"
                 "    function Next: Integer;\n  end;\n  TAfter = Byte;",
                 {"TAfter = Byte;| ||is"},
                 {},
                 {Skipped(6, "')' expected")}},
        SkipCase{"TwoInARow",
                 "type\n  TA: Byte;\n  TB: Byte;\nvar\n  V: TB;",
                 {},
                 {"V: TB;| ||m.s"},
                 {Skipped(6, "'=' expected in type declaration"),
                  Skipped(7, "'=' expected in type declaration")}}));

TEST(UnitParser, DeepNestingIsBoundedAndReported) {
    TUnitParser parser;
    EXPECT_NO_THROW(parser.ParseText(Deep(TUnitParser::MaxNesting), "deep.pas"));
    EXPECT_EQ(parser.ListTypes.size(), 1u);
    EXPECT_TRUE(parser.Warnings.empty());
    // Deeper than the collectors follow: read over, with its warning.
    parser.ParseText(Deep(100000), "deep.pas");
    EXPECT_TRUE(parser.Empty());
    EXPECT_EQ(parser.Warnings,
              (Strings{"deep.pas: Error in line 3: declaration nested too deeply; the "
                       "declaration there was skipped."}));
    std::string records = "unit D;\ninterface\ntype T = class(TButton)\nprivate\n F: ";
    for (int i = 0; i < 50000; ++i)
        records += "record a: ";
    records += "Byte;\n";
    EXPECT_THROW(parser.ParseText(records, "deep.pas"), EParseError);
}

// The unit clause may name the unit with dots and carry hints; a "unit" in
// text that a directive leaves out does not begin one.
TEST(UnitParser, UnitClauses) {
    const std::pair<const char*, const char*> cases[] = {
        {"unit Generics.Collections;", "Generics.Collections"},
        {"unit Rtti experimental;", "Rtti"},
        {"unit Old deprecated 'use New';", "Old"},
        {"unit XMLCfg deprecated;", "XMLCfg"},
        {"unit Win platform library;", "Win"},
        {"{$IFDEF INCLUDED}\nThis unit must not be included.\n{$ENDIF}\nunit Real;", "Real"},
    };
    for (const auto& [clause, name] : cases) {
        TUnitParser parser;
        parser.ParseText(std::string(clause) + "\ninterface\nconst A = 1;\nimplementation\nend.\n",
                         "u.pas");
        EXPECT_EQ(parser.UnitName, name) << clause;
        EXPECT_EQ(parser.ListConsts.size(), 1u) << clause;
    }
}

// A directive is never a description, nor part of one; a comment after a
// blank line heads what follows and describes nothing before it.
TEST(UnitParser, DirectivesAndHeadingCommentsAreNoDescriptions) {
    TUnitParser parser = Parse("const\n  Debug = True;\n{$endif}\n"
                               "  Trace = False; // traces\n  {$I exprstrs.inc}\n"
                               "  Level = 3;\n  (*$IFDEF X*) // the level\n\n"
                               "type\n  TOpts = set of TOpt;\n\n  { TCustomIniFile }\n\n"
                               "  TCustomIniFile = class(TObject)\n  public\n"
                               "    procedure WriteDouble;\n{$ifndef FPC}\n"
                               "    procedure WriteFloat; // writes\n\n    // Reads\n"
                               "    procedure ReadFloat;\n  end;\n");
    EXPECT_EQ(Bars(parser.ListConsts), (Strings{"Debug = True| ||m.s", "Level = 3|the level||m.s",
                                                "Trace = False|traces||m.s"}));
    EXPECT_EQ(Bars(parser.ListTypes), (Strings{"TOpts = set of TOpt;| ||is"}));
    ASSERT_EQ(parser.ParseObjects.size(), 1u);
    EXPECT_EQ(
        Bars(parser.ParseObjects[0]->Methods),
        (Strings{"procedure ReadFloat;| ||public||kmise", "procedure WriteDouble;| ||public||kmise",
                 "procedure WriteFloat;|writes||public||kmise"}));
}

TEST(UnitParser, ParsesAgainFromScratch) {
    TUnitParser parser;
    parser.ParseText(Unit("const A = 1;"), "a.pas");
    parser.ParseText(Unit("var B: Byte;"), "b.pas");
    EXPECT_TRUE(parser.ListConsts.empty());
    EXPECT_EQ(parser.ListVars.size(), 1u);
    EXPECT_EQ(parser.UnitName, "Sample");
}

TEST(UnitParser, InterfaceEndingAtImplementationAtEndOfFile) {
    TUnitParser parser;
    parser.ParseText("unit A; interface const X = 1; implementation", "a.pas");
    EXPECT_EQ(parser.ListConsts.size(), 1u);
}

// ------------------------------------------------------------ real units

std::string DataFile(const char* name) {
    return std::string(BW_TEST_DATA "/unitparser/") + name;
}

TEST(UnitParserFiles, Fptimer) {
    TUnitParser parser;
    parser.ParseFile(DataFile("fptimer.pp"));
    EXPECT_EQ(parser.UnitName, "fptimer");
    std::string dump = DumpParse(parser);
    // The forward "TFPCustomTimer = class;" is not recorded twice.
    ASSERT_EQ(parser.ParseObjects.size(), 3u);
    EXPECT_EQ(parser.ParseObjects[0]->Name, "TFPCustomTimer");
    EXPECT_EQ(parser.ParseObjects[1]->Name, "TFPTimer");
    EXPECT_EQ(parser.ParseObjects[2]->Name, "TFPTimerDriver");
    EXPECT_EQ(parser.ParseObjects[2]->Kind, TObjectKind::Class);
    EXPECT_NE(dump.find("  event property OnTimer;| ||published||.m.se\n"), std::string::npos)
        << dump;
    EXPECT_NE(dump.find("  method procedure StartTimer; virtual; abstract;| ||public||kmise\n"),
              std::string::npos);
    EXPECT_NE(dump.find("type TFPTimerDriverClass = class of TFPTimerDriver;| ||is\n"),
              std::string::npos);
    EXPECT_NE(dump.find("var DefaultTimerDriverClass: TFPTimerDriverClass = Nil;| ||m.s\n"),
              std::string::npos);
}

TEST(UnitParserFiles, GenericsUnitIsReadAndProgramIsRefused) {
    TUnitParser parser;
    parser.ParseFile(DataFile("gstack.pp"));
    ASSERT_EQ(parser.ParseObjects.size(), 1u);
    EXPECT_EQ(parser.ParseObjects[0]->Declaration, "generic TStack<T> = class");
    EXPECT_EQ(parser.ParseObjects[0]->Methods.size(), 8u);
    EXPECT_TRUE(parser.Warnings.empty());
    try {
        parser.ParseFile(DataFile("debugtest.pp"));
        FAIL();
    } catch (const EParseError& e) {
        EXPECT_EQ(std::string(e.what()),
                  DataFile("debugtest.pp") + " is not a Pascal unit.\r(Unit clause not found)");
    }
}

// Our own units of later syntax, one in each style, read whole.
TEST(UnitParserFiles, LaterSyntaxUnits) {
    struct Case {
        const char* file;
        const char* unitName;
        Strings headings;
        std::vector<std::string> lines; // in the parse listing
    };
    const Case cases[] = {
        {"kettle.fpc.pp",
         "Kettle.Fpc",
         {"generic TKettleList<T> = class(TObject)",
          "TStreamKettleHelper = class helper for TStream", "TKettle = class(TComponent)"},
         {"  property class property DefaultLevel: Integer;| ||public||rw||kmise\n",
          "  method procedure Boil; virtual; deprecated 'use Heat';| ||protected||k..se\n",
          "  property property Litres: Integer default 5;| ||published||rw||kmise\n",
          "type TKettleNames = specialize TKettleList<string>;| ||is\n",
          "const KettleBreak = #13#10| ||m.s\n", "const KettleNoSteps = []| ||m.s\n",
          "var KettleDebug: LongInt; cvar; external;| ||m.s\n"}},
        {"teapot.delphi.pas",
         "Teapot.Delphi",
         {"PourAttribute = class(TCustomAttribute)", "TTeapot<T: class> = class(TComponent)",
          "TTeaHelper = record helper for Integer", "TTeaList = class(TList)"},
         {"  method function Brew<TTea>(const ATea: TTea): Integer;| ||public||kmise\n",
          "  method class function Default: TTeapot<T>; static;| ||public||kmise\n",
          "  property property Items[Index: Integer]: Pointer; default;| ||public||r.||kmise\n",
          "type TPotArray<T> = array of T;| ||is\n",
          "routine procedure Steep(const ALeaves: TPotArray<string>; ASeconds: Integer = -1);| "
          "||ise\n",
          "const TeaNull: Char = #0| ||m.s\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TUnitParser parser;
        parser.ParseFile(DataFile(c.file));
        EXPECT_EQ(parser.UnitName, c.unitName);
        EXPECT_TRUE(parser.Warnings.empty());
        Strings headings;
        for (const auto& object : parser.ParseObjects)
            headings.push_back(object->Declaration);
        EXPECT_EQ(headings, c.headings);
        const std::string dump = DumpParse(parser);
        for (const std::string& line : c.lines)
            EXPECT_NE(dump.find(line), std::string::npos) << line << dump;
        // No operator overload is taken for a constant, variable or routine.
        std::istringstream lines(dump);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("const ", 0) != 0 && line.rfind("var ", 0) != 0 &&
                line.rfind("routine ", 0) != 0)
                continue;
            for (const char* word : {"AText", "AValues", "perator"})
                EXPECT_EQ(line.find(word), std::string::npos) << line;
        }
    }
}

struct InstalledUnit {
    const char* path;
    const char* className;
    std::size_t minClasses;
};

class InstalledUnits : public ::testing::TestWithParam<InstalledUnit> {};

TEST_P(InstalledUnits, ParseWithoutError) {
    std::string path = std::string("/usr/share/fpcsrc/3.2.2/") + GetParam().path;
    if (!std::filesystem::exists(path))
        GTEST_SKIP() << path << " not installed";
    TUnitParser parser;
    parser.ParseFile(path);
    EXPECT_GE(parser.ParseObjects.size(), GetParam().minClasses);
    bool found = false;
    for (const auto& o : parser.ParseObjects)
        found = found || o->Name == GetParam().className;
    EXPECT_TRUE(found) << GetParam().className;
}

INSTANTIATE_TEST_SUITE_P(
    FreePascal, InstalledUnits,
    ::testing::Values(InstalledUnit{"packages/fcl-web/src/base/fphttpclient.pp",
                                    "TFPCustomHTTPClient", 4},
                      InstalledUnit{"packages/fcl-db/src/base/db.pas", "TDataSet", 50}));

} // namespace

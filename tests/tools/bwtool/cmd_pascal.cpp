// bwtool pascal [--members] UNIT.pas: lists what the unit parser collects
// from a unit; the declarations it skipped are named on stderr. --members
// lists only the classes and their members' names, one per line ("class
// NAME", "member NAME", generic parameters left out), as
// tests/data/unitparser/passrcdump.pp lists what Free Pascal's own parser
// reads, so that the two can be compared.
#include "bwtool.h"
#include "components/messengerseam.h"
#include "unitparser/parsedump.h"

#include <cstdio>
#include <exception>

namespace {

std::string MemberListing(const unitparser::TUnitParser& parser) {
    std::string out;
    for (const auto& object : parser.ParseObjects) {
        out += "class " + object->Name.substr(0, object->Name.find('<')) + "\n";
        for (const auto* list : {&object->Properties, &object->Methods, &object->Events})
            for (const auto& entry : *list)
                out += "member " + entry.Name() + "\n";
    }
    return out;
}

int RunPascal(const std::vector<std::string>& args) {
    const bool members = args.size() == 2 && args[0] == "--members";
    if (args.size() != 1 && !members) {
        std::fprintf(stderr, "usage: bwtool pascal [--members] UNIT.pas\n");
        return 2;
    }
    try {
        unitparser::TUnitParser parser;
        parser.ParseFile(args.back());
        for (const std::string& warning : parser.Warnings)
            std::fprintf(stderr, "warning: %s\n", warning.c_str());
        std::string dump = members ? MemberListing(parser) : unitparser::DumpParse(parser);
        std::fwrite(dump.data(), 1, dump.size(), stdout);
        return 0;
    } catch (const std::exception& e) {
        // The parser's messages break their lines as message boxes do.
        std::fprintf(stderr, "%s\n", components::WithLineFeeds(e.what()).c_str());
        return 1;
    }
}

} // namespace

BW_COMMAND("pascal", "[--members] UNIT.pas", RunPascal);

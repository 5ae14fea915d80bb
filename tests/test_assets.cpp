// The shipped assets against the game's own sources and data: every text the
// game can show has a glyph in its font, and every file name the code loads
// lies in a folder of the search list. Both read the names and texts from
// Classes/ and the stage files, so they follow the code as it changes.
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "AppDelegate.h"
#include "Manager/SoundManager.h"
#include "Util/Const.h"
#include "engine/text/Font.h"
#include "support/platform_fixtures.h"

namespace {

namespace fs = std::filesystem;

// Scans the C++ sources for string literals, reads the JSON data, and holds both against the font
// and the Resources folder. Literals pass from stringLiterals into gameLiterals, which keeps them
// for the two tests of real assets. The font test adds the JSON strings, breaks everything into
// code points and looks up a glyph for each distinct one. The presence test picks the literals
// shaped like file names, fills their placeholders through expandTemplate and looks for each
// result on disk. The AssetScan tests check the scanner and the filler on fixed input, since a
// missed literal would go unchecked in the others.
const fs::path kRepo = CONTRIO_SOURCE_DIR;
const fs::path kResources = kRepo / "Resources";
const fs::path kStageFolder = kResources / "contrio";
constexpr const char* kFontName = "rounded-mplus-1m-bold.ttf";
// The explosion flip-book plays "bomb_%d.png" for 0 to 5.
constexpr int kBombFrames = 6;

// A string literal of the sources, decoded, and where it stands ("file:line").
struct Literal {
    std::string text;
    std::string where;
};

using testsupport::readFile;

// Code points of UTF-8 text; false when the bytes are not valid UTF-8.
bool decodeUtf8(const std::string& text, std::vector<char32_t>& out) {
    // Each turn reads one whole sequence, so i stands on a lead byte here and the header has no
    // step of its own. On failure, out keeps the code points decoded before the bad sequence.
    for (size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The high bits of the lead byte tell how many bytes follow: 110 means one, 1110 two,
        // 11110 three. A stray continuation byte (0x80 to 0xBF) or a lead from 0xF8 up gives -1.
        const int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
        // A sequence needs extra + 1 bytes, so one cut off by the end of the text fails here,
        // before the loop below could index past it.
        if (extra < 0 || text.size() - i <= static_cast<size_t>(extra)) return false;
        // The mask drops the length bits of the lead, leaving 0x1F, 0x0F or 0x07 for one, two or
        // three more bytes. E5 8F 91 starts as 0x5, grows to 0x14F and ends as 0x53D1.
        char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (next & 0x3F);
        }
        out.push_back(cp);
        i += extra + 1;
    }
    return true;
}

bool isIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The body of an ordinary literal with its escapes resolved; byte escapes
// ("\xe4") are kept as bytes, so escaped UTF-8 decodes like written UTF-8.
std::string unescape(const std::string& body) {
    std::string out;
    for (size_t i = 0; i < body.size(); ++i) {
        // A backslash at the very end has nothing to escape and is kept as it stands.
        if (body[i] != '\\' || i + 1 == body.size()) {
            out += body[i];
            continue;
        }
        const char c = body[++i];
        switch (c) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case 'a': out += '\a'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'v': out += '\v'; break;
            case 'x': {
                unsigned value = 0;
                // As in C++, a hex escape runs on for as long as hex digits follow.
                while (i + 1 < body.size() && std::isxdigit(static_cast<unsigned char>(body[i + 1]))) {
                    value = value * 16 + std::stoi(std::string(1, body[++i]), nullptr, 16);
                }
                out += static_cast<char>(value & 0xFF);
                break;
            }
            case 'u':
            case 'U': {
                const size_t digits = c == 'u' ? 4 : 8;
                // The digits start one past the letter. Moving i on by their count leaves it on
                // the last digit, and the loop's own ++i then steps off it.
                out += engine::encodeUtf8(std::u32string(1, static_cast<char32_t>(std::stoul(body.substr(i + 1, digits), nullptr, 16))));
                i += digits;
                break;
            }
            default:
                if (c >= '0' && c <= '7') {
                    unsigned value = c - '0';
                    // The first octal digit is already in value, so at most two more are taken:
                    // \101 goes 1, 8, 65 and comes out as "A".
                    for (int k = 0; k < 2 && i + 1 < body.size() && body[i + 1] >= '0' && body[i + 1] <= '7'; ++k) {
                        value = value * 8 + (body[++i] - '0');
                    }
                    out += static_cast<char>(value & 0xFF);
                } else {
                    out += c;  // \\ \" \' \?
                }
        }
    }
    return out;
}

// Every string literal of C++ source text, decoded; comments and character
// literals are skipped, raw strings are taken as written.
std::vector<Literal> stringLiterals(const std::string& source, const std::string& file) {
    std::vector<Literal> literals;
    int line = 1;
    const size_t n = source.size();
    // Adds the newlines of a span the scanner jumps over; without it, places after a block comment
    // or a raw string would be numbered too low.
    auto countLines = [&](size_t from, size_t to) { line += static_cast<int>(std::count(source.begin() + from, source.begin() + to, '\n')); };
    for (size_t i = 0; i < n;) {
        const char c = source[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (source.compare(i, 2, "//") == 0) {
            // Stops on the newline, not behind it, so that the first branch still counts it. A
            // comment on the last line runs to n and ends the scan.
            i = std::min(source.find('\n', i), n);
        } else if (source.compare(i, 2, "/*") == 0) {
            // For an unclosed comment min picks n - 2, so end becomes n. Searching from i + 2
            // keeps the star of the opening from also serving as the star of the close.
            const size_t end = std::min(source.find("*/", i + 2), n - 2) + 2;
            countLines(i, end);
            i = end;
        } else if (c == '\'') {
            // A quote right after a digit separates digits (1'000); otherwise a character literal.
            if (i > 0 && std::isdigit(static_cast<unsigned char>(source[i - 1]))) {
                ++i;
                continue;
            }
            for (++i; i < n && source[i] != '\'' && source[i] != '\n'; ++i) {
                if (source[i] == '\\') ++i;
            }
            ++i;
        } else if (c == '"') {
            // Walks back to the start of the word touching the quote, to read its prefix. The
            // whole word is compared, so a longer name that happens to end in R starts no raw
            // string, and u8 or L leaves an ordinary literal.
            size_t start = i;
            while (start > 0 && isIdentifierChar(source[start - 1])) --start;
            const std::string prefix = source.substr(start, i - start);
            const bool raw = prefix == "R" || prefix == "u8R" || prefix == "uR" || prefix == "UR" || prefix == "LR";
            const int startLine = line;
            if (raw) {
                const size_t open = source.find('(', i);
                // The delimiter lies between the quote and the parenthesis: R"tag( closes at )tag"
                // and nowhere earlier, so quotes and parentheses in the body stay text.
                const std::string close = ")" + source.substr(i + 1, open - i - 1) + "\"";
                const size_t end = std::min(source.find(close, open), n);
                literals.push_back({source.substr(open + 1, end - open - 1), file + ":" + std::to_string(startLine)});
                countLines(i, end);
                i = end + close.size();
            } else {
                // An escape is stepped over as a pair, so an escaped quote does not close the
                // literal.
                size_t end = i + 1;
                while (end < n && source[end] != '"' && source[end] != '\n') end += source[end] == '\\' ? 2 : 1;
                // Adjacent literals that the compiler would join stay separate entries here, and
                // quoted include paths are collected like other strings.
                literals.push_back({unescape(source.substr(i + 1, end - i - 1)), file + ":" + std::to_string(startLine)});
                i = end + 1;
            }
        } else {
            ++i;
        }
    }
    return literals;
}

// String literals of every C++ file under Classes/, in a stable order.
const std::vector<Literal>& gameLiterals() {
    // The lambda runs on the first call only, so the tests share one scan of the disk. The list is
    // const; a caller that wants to add to it takes a copy.
    static const std::vector<Literal> literals = [] {
        std::vector<fs::path> files;
        // The game, and the platform entries, whose demo and house cards show text too.
        for (const char* folder : {"Classes", "platform"}) {
            // This iterator throws when the folder does not exist, so a wrong kRepo ends the test
            // instead of giving a short list.
            for (const auto& entry : fs::recursive_directory_iterator(kRepo / folder)) {
                const std::string ext = entry.path().extension().string();
                if (entry.is_regular_file() && (ext == ".cpp" || ext == ".h" || ext == ".hpp" || ext == ".in")) {
                    files.push_back(entry.path());
                }
            }
        }
        // Directory iteration promises no order. Sorting settles which place counts as the first
        // for a repeated text, and so which one a failure names.
        std::sort(files.begin(), files.end());
        std::vector<Literal> all;
        for (const fs::path& path : files) {
            for (Literal& literal : stringLiterals(readFile(path), fs::relative(path, kRepo).string())) {
                all.push_back(std::move(literal));
            }
        }
        return all;
    }();
    return literals;
}

// The stage files and the presents catalogue, in name order.
std::vector<fs::path> dataFiles() {
    std::vector<fs::path> files;
    // A missing folder gives an empty list instead of an exception; the font test asserts that the
    // list is not empty.
    if (fs::is_directory(kStageFolder)) {
        for (const auto& entry : fs::directory_iterator(kStageFolder)) {
            if (entry.path().extension() == ".json") files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Walks the value depth first and records each string with its path; member names, numbers,
// booleans and nulls add nothing. The label must not be empty, because its last character is read.
void collectJsonStrings(const rapidjson::Value& value, const std::string& where, std::vector<Literal>& out) {
    if (value.IsString()) {
        out.push_back({std::string(value.GetString(), value.GetStringLength()), where});
    } else if (value.IsObject()) {
        for (const auto& member : value.GetObject()) {
            // A trailing space marks the label as the caller's own, so the first member gets no
            // dot: "x.json at " becomes "x.json at data", then "x.json at data.title", and "[0]"
            // is added for an array element.
            const bool top = where.back() == ' ';
            collectJsonStrings(member.value, where + (top ? "" : ".") + member.name.GetString(), out);
        }
    } else if (value.IsArray()) {
        for (rapidjson::SizeType k = 0; k < value.Size(); ++k) {
            collectJsonStrings(value[k], where + "[" + std::to_string(k) + "]", out);
        }
    }
}

// This form of Parse copies the strings into the document, which therefore stays valid after the
// local text is gone. Empty text is a parse error and gives false.
bool parseJson(const fs::path& path, rapidjson::Document& document) {
    const std::string text = readFile(path);
    document.Parse(text.c_str(), text.size());
    return !document.HasParseError();
}

// Characters whose glyph may have no outline: the plain, no-break and ideographic spaces, and the
// block from U+2000 to the zero width space U+200B.
bool isBlank(char32_t cp) { return cp == 0x20 || cp == 0xA0 || cp == 0x3000 || (cp >= 0x2000 && cp <= 0x200B); }

// Gives the code and the character itself, such as U+53D1 '发', so that a failure can be read even
// where the character does not display.
std::string describe(char32_t cp) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(cp));
    std::string text = code;
    text += " '";
    text += engine::encodeUtf8(std::u32string(1, cp));
    return text + "'";
}

// The ids the stage files and the cast sheet use, for filling file-name templates.
struct IdSets {
    std::set<int> stage, chara, bg, table;
};

// FindMember needs a JSON object, which addRecord makes sure of. A key that is absent or not an
// integer adds nothing, and the set folds repeated ids into one.
void addId(const rapidjson::Value& object, const char* key, std::set<int>& into) {
    const auto member = object.FindMember(key);
    if (member != object.MemberEnd() && member->value.IsInt()) into.insert(member->value.GetInt());
}

IdSets idsOfStagesAndCast() {
    IdSets ids;
    // The key of the stage id is a parameter because a stage file calls it "id" and the cast sheet
    // "stage_id"; the other three keys are the same in both.
    auto addRecord = [&](const rapidjson::Value& record, const char* idKey) {
        if (!record.IsObject()) return;
        addId(record, idKey, ids.stage);
        addId(record, "chara_id", ids.chara);
        addId(record, "bg_id", ids.bg);
        addId(record, "table_id", ids.table);
    };
    for (const fs::path& path : dataFiles()) {
        rapidjson::Document document;
        // rfind limited to position 0 is a prefix test, which keeps the presents catalogue out. A
        // stage file that does not parse is passed over here; the font test is the one that fails
        // on it.
        if (path.filename().string().rfind("contrio_", 0) != 0 || !parseJson(path, document) || !document.IsObject()) continue;
        if (document.HasMember("data")) addRecord(document["data"], "id");
    }
    rapidjson::Document cast;
    // Both sources are merged, so a stage that stands only in the cast sheet still has its
    // pictures checked.
    if (parseJson(kRepo / "tools" / "cast.json", cast) && cast.IsObject() && cast.HasMember("stages") && cast["stages"].IsArray()) {
        for (const auto& stage : cast["stages"].GetArray()) addRecord(stage, "stage_id");
    }
    return ids;
}

// Fills a file-name template ("chara_%d_ending_%s.png") with every id it can
// take: a number placeholder by the name part just before it, a string one
// with the grade letters that have endings. Sets `problem` when a number
// placeholder follows a name part no id set is known for.
std::vector<std::string> expandTemplate(const std::string& name, const IdSets& ids, std::string& problem) {
    std::set<int> bombFrames;
    for (int frame = 0; frame < kBombFrames; ++frame) bombFrames.insert(frame);
    // The rules point into ids and at the local bombFrames, so the table must not outlive this
    // call.
    const std::vector<std::pair<std::string, const std::set<int>*>> numberRules = {
        {"stage_bg_", &ids.bg}, {"stage_table_", &ids.table}, {"chara_", &ids.chara},
        {"contrio_", &ids.stage}, {"bomb_", &bombFrames},
    };
    std::vector<std::string> grades;
    for (ContrioGrade grade : Const::getAlignmentPresents()) grades.push_back(Const::convertContrioGradeToString(grade));

    // Allows flags and a width but ends in d or s, so a number conversion handed to snprintf below
    // takes exactly one int.
    static const std::regex placeholder("%[-+ #0]*[0-9]*([ds])");
    // One empty name gives the first placeholder something to extend; a name without placeholders
    // comes out once, unchanged.
    std::vector<std::string> names = {""};
    size_t done = 0;
    for (auto it = std::sregex_iterator(name.begin(), name.end(), placeholder); it != std::sregex_iterator(); ++it) {
        const size_t at = static_cast<size_t>(it->position());
        const std::string before = name.substr(done, at - done);
        const std::string conversion = it->str();
        std::vector<std::string> fills;
        if ((*it)[1] == "s") {
            fills = grades;
        } else {
            const std::set<int>* values = nullptr;
            for (const auto& [suffix, set] : numberRules) {
                // Looks at the characters just before the placeholder, wherever they stand in the
                // name. The size check keeps the subtraction from wrapping below zero.
                if (at >= suffix.size() && name.compare(at - suffix.size(), suffix.size(), suffix) == 0) {
                    values = set;
                    break;
                }
            }
            if (values == nullptr) {
                // The names built so far are dropped and the reason goes into problem. Success
                // leaves problem untouched, so callers pass in an empty string.
                problem = "no id set is known for the number after \"" + name.substr(0, at) + "\"";
                return {};
            }
            for (int value : *values) {
                char text[32];
                // The conversion is reused as written, which keeps width and padding: %02d with 2
                // gives 02.
                std::snprintf(text, sizeof text, conversion.c_str(), value);
                fills.push_back(text);
            }
        }
        std::vector<std::string> next;
        // Pairs each name so far with each fill, so the counts multiply: two stages and three
        // grades make six names. An empty id set leaves no names.
        for (const std::string& head : names) {
            for (const std::string& fill : fills) next.push_back(head + before + fill);
        }
        names = std::move(next);
        // The text after this point is still to be copied. For "chara_%d_ending_%s.png", done goes
        // 0, 8, 18, and the ".png" left over is added after the loop.
        done = at + conversion.size();
    }
    for (std::string& head : names) head += name.substr(done);
    return names;
}

// True when the game's search (asset root, then each listed folder) finds `name`.
bool onSearchList(const std::string& name) {
    if (fs::is_regular_file(kResources / name)) return true;
    for (const std::string& folder : AppDelegate::getSearchFolders()) {
        if (fs::is_regular_file(kResources / folder / name)) return true;
    }
    return false;
}

// ---------------------------------------------------------------------------

TEST(AssetScan, StringLiteralsAreDecodedAndCommentsSkipped) {
    struct Case {
        const char* source;
        std::vector<std::string> texts;
    };
    // In the escape case the expected text is split before "A", because \x80 would otherwise take
    // the A as a further hex digit.
    const std::vector<Case> cases = {
        {"f(\"plain\");", {"plain"}},
        {"// \"in a comment\"\nf(\"after\");", {"after"}},
        {"/* \"in a\n block\" */ f(\"x\");", {"x"}},
        {"char q = '\"'; f(\"y\"); char e = '\\'';", {"y"}},
        {"int big = 1'000'000; f(\"z\");", {"z"}},
        {"f(\"a\\n\\\"b\\\"\\\\\");", {"a\n\"b\"\\"}},
        {"f(\"\\xe5\\x8f\\x91\\u4e00\\U0001F600\\101\");", {"发一\xF0\x9F\x98\x80" "A"}},
        {"f(u8\"道歉\"); f(L\"w\");", {"道歉", "w"}},
        {"f(R\"tag(raw \"quoted\" \\n)tag\");", {"raw \"quoted\" \\n"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> texts;
        for (const Literal& literal : stringLiterals(c.source, "t.cpp")) texts.push_back(literal.text);
        EXPECT_EQ(texts, c.texts) << c.source;
    }
    // The newline after "a", the one inside the comment and the one behind it bring the count from
    // 1 to 4, so this catches a skipped span whose lines are not counted.
    const auto placed = stringLiterals("a\n/* \n */\nf(\"here\");", "t.cpp");
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_EQ(placed[0].where, "t.cpp:4");
}

// The four sets hold different numbers, so a template filled from the wrong one shows in the
// result. Names are compared in order: ids ascending, grades as Const lists them.
TEST(AssetScan, TemplatesExpandOverTheIdsTheyNameAndRejectUnknownOnes) {
    IdSets ids;
    ids.stage = {0, 1};
    ids.chara = {3};
    ids.bg = {2};
    ids.table = {5, 6};
    struct Case {
        const char* name;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"title_bg.png", {"title_bg.png"}},
        {"stage_bg_%d.png", {"stage_bg_2.png"}},
        {"stage_table_%d.png", {"stage_table_5.png", "stage_table_6.png"}},
        {"chara_%d_ending_%s.png", {"chara_3_ending_s.png", "chara_3_ending_a.png", "chara_3_ending_b.png"}},
        {"icon_ending_%s.png", {"icon_ending_s.png", "icon_ending_a.png", "icon_ending_b.png"}},
        {"contrio_%d_p_%s.png",
         {"contrio_0_p_s.png", "contrio_0_p_a.png", "contrio_0_p_b.png", "contrio_1_p_s.png", "contrio_1_p_a.png",
          "contrio_1_p_b.png"}},
        {"bomb_%d.png", {"bomb_0.png", "bomb_1.png", "bomb_2.png", "bomb_3.png", "bomb_4.png", "bomb_5.png"}},
        {"stage_bg_%02d.png", {"stage_bg_02.png"}},
    };
    for (const Case& c : cases) {
        std::string problem;
        EXPECT_EQ(expandTemplate(c.name, ids, problem), c.expected) << c.name;
        EXPECT_EQ(problem, "") << c.name;
    }
    std::string problem;
    EXPECT_TRUE(expandTemplate("mystery_%d.png", ids, problem).empty());
    EXPECT_NE(problem.find("mystery_"), std::string::npos);
}

TEST(AssetFont, HasAGlyphForEveryTextOfTheCodeStagesAndCatalogue) {
    // A copy, so the JSON strings added below do not end up in the shared list of the sources.
    std::vector<Literal> texts = gameLiterals();
    ASSERT_FALSE(texts.empty()) << "no string literals found under Classes/";
    std::vector<fs::path> files = dataFiles();
    ASSERT_FALSE(files.empty()) << "no stage files in " << kStageFolder;
    // The house content the computer platforms show in the phone's ad places.
    files.push_back(kResources / "house" / "house_content.json");
    for (const fs::path& path : files) {
        rapidjson::Document document;
        ASSERT_TRUE(parseJson(path, document)) << path << " does not parse";
        // The label ends in a space, which collectJsonStrings takes as the sign of the root.
        collectJsonStrings(document, fs::relative(path, kRepo).string() + " at ", texts);
    }

    // Holds each character once. emplace leaves an existing entry alone, so the place kept is the
    // earliest, with sources before JSON files.
    std::map<char32_t, std::string> firstSeen;
    for (const Literal& text : texts) {
        std::vector<char32_t> points;
        EXPECT_TRUE(decodeUtf8(text.text, points)) << text.where << " is not valid UTF-8";
        for (char32_t cp : points) {
            // Control characters lay out text; they are never drawn.
            if (cp >= 0x20 && !(cp >= 0x7F && cp <= 0x9F)) firstSeen.emplace(cp, text.where);
        }
    }

    FT_Library library = nullptr;
    ASSERT_EQ(FT_Init_FreeType(&library), 0);
    FT_Face face = nullptr;
    const fs::path fontPath = kResources / "fonts" / kFontName;
    ASSERT_EQ(FT_New_Face(library, fontPath.c_str(), 0, &face), 0) << "cannot open " << fontPath;
    for (const auto& [cp, where] : firstSeen) {
        // FreeType returns index 0 for a character the font does not map. The loop goes on after
        // such a failure, so one run lists all the missing characters.
        const FT_UInt glyph = FT_Get_Char_Index(face, cp);
        if (glyph == 0) {
            ADD_FAILURE() << describe(cp) << " from " << where << " is missing from " << kFontName;
            continue;
        }
        // A glyph that loads empty would draw nothing where a character belongs.
        ASSERT_EQ(FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE), 0) << describe(cp);
        // The glyph was loaded with FT_LOAD_NO_SCALE, in font units, so no size had to be set on
        // the face before its points are counted.
        if (!isBlank(cp)) {
            EXPECT_GT(face->glyph->outline.n_points, 0) << describe(cp) << " from " << where << " has an empty outline";
        }
    }
    // The face goes first, because closing the library also destroys the faces still open in it.
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

TEST(AssetPresence, EveryFileTheCodeNamesIsFoundOnTheSearchList) {
    // The whole literal must match, so names with a folder or with capitals are left out. The
    // percent sign and digits let templates such as "stage_bg_%02d.png" through.
    static const std::regex fileName("[a-z0-9_%]+\\.(png|ogg|mp3|ttf)");
    std::map<std::string, std::string> templates;  // name -> first place in the code
    for (const Literal& literal : gameLiterals()) {
        if (std::regex_match(literal.text, fileName)) templates.emplace(literal.text, literal.where);
    }
    // The scan must at least see the sound names, or it proves nothing.
    for (const char* sound : {SoundConst::BgmTitle, SoundConst::Bgm, SoundConst::SeClick, SoundConst::SeText,
                              SoundConst::SeGayagaya, SoundConst::SeBad, SoundConst::SeZawazawa, SoundConst::SeOoo,
                              SoundConst::SeBaku, SoundConst::SeGameOver, SoundConst::SeClear}) {
        EXPECT_TRUE(templates.count(sound)) << sound << " was not found by the source scan";
    }

    // Needed before any template is filled: without ids the numbered names would expand to nothing
    // and pass unchecked.
    const IdSets ids = idsOfStagesAndCast();
    ASSERT_FALSE(ids.stage.empty()) << "no stage ids in the stage files or tools/cast.json";
    for (const auto& [name, where] : templates) {
        std::string problem;
        const std::vector<std::string> names = expandTemplate(name, ids, problem);
        // A problem comes with an empty list, so the loop below adds no second failure for the
        // same name.
        if (!problem.empty()) ADD_FAILURE() << name << " (" << where << "): " << problem;
        for (const std::string& file : names) {
            EXPECT_TRUE(onSearchList(file)) << file << " (named by " << where << ") is in no search folder under Resources/";
        }
    }
}

}  // namespace

/*
 * Runs FileUtils and Value against real files on disk and compares what they return with fixed
 * expectations. FileUtils is one shared instance, so a test that changes its state builds a
 * ScopedFileSandbox first and adds search paths, files or hooks after that. Inside the sandbox,
 * assets/ is the asset root and writable/ is the writable folder. Files are planted through
 * sandbox.dir(), and results are read back either through FileUtils, to see what a caller gets, or
 * through sandbox.dir().read, to see what is on disk. The Value tests at the end need no files.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "engine/base/Value.h"
#include "engine/platform/FileUtils.h"
#include "support/platform_fixtures.h"

using engine::FileUtils;
using engine::Value;
using engine::ValueMap;
using engine::ValueVector;
using testsupport::LogCapture;
using testsupport::ScopedFileSandbox;

namespace {

// Each copy of pic.png holds the name of its own place as content, so a row can check both the
// path that was found and the bytes that were read.
struct SearchCase {
    const char* name;
    std::vector<std::string> holders;  // where "pic.png" lies: "writable", "root", or a search folder
    std::string expectedHolder;        // "" = found nowhere
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SearchCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const SearchCase& c, std::ostream* out) { *out << c.name; }

// Holds no state: the sandbox is a local of the test body, so every row starts with its own
// folders.
class PlatformSearchOrder : public ::testing::TestWithParam<SearchCase> {};

TEST_P(PlatformSearchOrder, FirstPlaceThatHoldsTheNameWins) {
    ScopedFileSandbox sandbox;
    auto* files = FileUtils::getInstance();
    // The order of these three calls is what the rows test: images comes before
    // images/chara/chara_1, which comes before contrio.
    files->addSearchPath("images");
    files->addSearchPath("images/chara/chara_1");
    files->addSearchPath("contrio");
    // Turns a holder into a folder path that ends in a slash, so a file name can be appended
    // directly: "contrio" becomes assets/contrio/ below the sandbox.
    auto placeOf = [&](const std::string& holder) {
        if (holder == "writable") return sandbox.writable();
        if (holder == "root") return sandbox.dir().path() + "assets/";
        return sandbox.dir().path() + "assets/" + holder + "/";
    };
    // All copies are made before the first lookup, because assets added after the folders have
    // been listed stay unseen until a refresh. The temporary stream closes at the end of its
    // statement, so the content is on disk by then.
    for (const auto& holder : GetParam().holders) {
        std::filesystem::create_directories(placeOf(holder));
        std::ofstream(placeOf(holder) + "pic.png") << holder;
    }

    const std::string found = files->fullPathForFilename("pic.png");
    // A missing name is no error: the path is empty, the existence check is false and the content
    // is empty.
    if (GetParam().expectedHolder.empty()) {
        EXPECT_EQ(found, "");
        EXPECT_FALSE(files->isFileExist("pic.png"));
        EXPECT_EQ(files->getStringFromFile("pic.png"), "");
    } else {
        EXPECT_EQ(found, placeOf(GetParam().expectedHolder) + "pic.png");
        EXPECT_EQ(files->getStringFromFile("pic.png"), GetParam().expectedHolder);
    }
}

// Holders are deliberately written in another order than the search order:
// SearchFoldersInListOrder names contrio first, yet images wins because it was added first.
// UnlistedFolderNeverSearched uses a folder below images and above chara_1, which shows that
// neither children nor parents of a listed folder are searched. The lambda turns the row name into
// the test name, so names must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Files, PlatformSearchOrder,
    ::testing::Values(
        SearchCase{"WritableBeforeEverything", {"contrio", "root", "writable"}, "writable"},
        SearchCase{"RootBeforeSearchFolders", {"images", "root"}, "root"},
        SearchCase{"SearchFoldersInListOrder", {"contrio", "images/chara/chara_1", "images"}, "images"},
        SearchCase{"LaterFolderWhenEarlierLacksIt", {"contrio"}, "contrio"},
        SearchCase{"UnlistedFolderNeverSearched", {"images/chara/chara_0", "images/chara"}, ""},
        SearchCase{"MissingEverywhere", {}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlatformFiles, ARelativeAssetRootFindsAndReadsItsFiles) {
    ScopedFileSandbox sandbox;
    auto* files = FileUtils::getInstance();
    files->addSearchPath("images");
    sandbox.dir().put("assets/images/title_bg.png", "picture");
    const std::string relative =
        std::filesystem::relative(sandbox.dir().path() + "assets", std::filesystem::current_path()).string();

    // The search folder was added before the root changes, so the list has to survive the change
    // and apply to the new root.
    files->setAssetRoot(relative);

    // An absolute root keeps its meaning when the working directory changes later.
    EXPECT_TRUE(std::filesystem::path(files->getAssetRoot()).is_absolute());
    const std::string found = files->fullPathForFilename("title_bg.png");
    // Reads by the full path found above, so getStringFromFile has to accept complete paths as
    // well as bare names.
    EXPECT_EQ(files->getStringFromFile(found), "picture");
}

TEST(PlatformFiles, ARelativeWritableFolderIsFixedAbsoluteAndMadePrivate) {
    ScopedFileSandbox sandbox;
    auto* files = FileUtils::getInstance();
    const std::string relative =
        std::filesystem::relative(sandbox.dir().path() + "profile", std::filesystem::current_path()).string();

    files->setWritablePath(relative);

    const std::string folder = files->getWritablePath();
    // The relative input had no slash at its end; the stored folder must have one, since callers
    // append file names to it directly.
    EXPECT_EQ(folder, sandbox.dir().path() + "profile/");
    ASSERT_TRUE(files->writeStringToFile("x", "contrio_1.json"));
    EXPECT_EQ(sandbox.dir().read("profile/contrio_1.json"), "x") << "not profile/profile/";
    // The struct keyword is needed because stat is also the name of a function.
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    // The mask drops the file-type bits and leaves the permissions: 0700 gives the owner full
    // access and everybody else none.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(PlatformFiles, AssetsThatArriveLaterAreFoundOnceTheIndexIsRefreshed) {
    ScopedFileSandbox sandbox;
    auto* files = FileUtils::getInstance();
    files->addSearchPath("images");
    sandbox.dir().put("assets/images/title_bg.png", "boot");
    // This lookup has to come before the second file is written, since it makes FileUtils list the
    // folder. Without it the list could first be built by the next lookup, with stage_bg.png
    // already in it, and the empty result expected there would fail.
    ASSERT_NE(files->fullPathForFilename("title_bg.png"), "");
    // A pack unpacked after start-up: listed only when asked to.
    sandbox.dir().put("assets/images/stage_bg.png", "rest");
    EXPECT_EQ(files->fullPathForFilename("stage_bg.png"), "");
    files->refreshAssetIndex();
    EXPECT_EQ(files->getStringFromFile("stage_bg.png"), "rest");
    // The refresh must add the new name without losing those known before.
    EXPECT_EQ(files->getStringFromFile("title_bg.png"), "boot");
}

TEST(PlatformFiles, BareNameWriteReplacesShippedFileForLaterReads) {
    ScopedFileSandbox sandbox;
    auto* files = FileUtils::getInstance();
    files->addSearchPath("contrio");
    sandbox.dir().put("assets/contrio/contrio_7.json", "shipped");

    // A bare name is written to the writable folder, which lookup tries before the asset root and
    // the search folders. The new copy therefore hides the shipped one, which stays unchanged on
    // disk.
    ASSERT_TRUE(files->writeStringToFile("downloaded", "contrio_7.json"));

    EXPECT_EQ(sandbox.dir().read("writable/contrio_7.json"), "downloaded");
    EXPECT_EQ(files->getStringFromFile("contrio_7.json"), "downloaded");
    EXPECT_EQ(sandbox.dir().read("assets/contrio/contrio_7.json"), "shipped");
}

TEST(PlatformFiles, AWriteIntoTheWritableFolderCountsItsWriteBack) {
    ScopedFileSandbox sandbox;
    auto* files = FileUtils::getInstance();
    std::vector<std::string> seen;
    // The hook's return value decides what writeStringToFile reports. It answers true on the first
    // call, when seen has one entry, and false on the second. Reading the file inside the hook
    // shows which content is in place at that moment.
    files->setWriteBackHook([&] {
        seen.push_back(files->getStringFromFile("contrio_3.plist"));
        return seen.size() == 1;
    });
    EXPECT_TRUE(files->writeStringToFile("first", "contrio_3.plist"));
    EXPECT_FALSE(files->writeStringToFile("second", "contrio_3.plist")) << "the copy failed: not stored";
    // Outside the writable folder nothing is copied.
    EXPECT_TRUE(files->writeStringToFile("shot", sandbox.dir().path() + "elsewhere.png"));
    // The hook refers to locals of this test, so it must be removed from the shared instance
    // before they go out of scope.
    files->setWriteBackHook(nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "second"})) << "the hook runs once the file is in place";
}

TEST(PlatformFiles, WriteReplacesByRenameAndLeavesNoTemporary) {
    ScopedFileSandbox sandbox;
    auto* files = FileUtils::getInstance();
    ASSERT_TRUE(files->writeStringToFile("old content", "progress.txt"));
    const std::string target = sandbox.writable() + "progress.txt";
    // Opened before the second write: a descriptor stays with the file it was opened on even when
    // another file takes over the name.
    int reader = ::open(target.c_str(), O_RDONLY);
    ASSERT_GE(reader, 0);

    ASSERT_TRUE(files->writeStringToFile(std::string(100000, 'n'), "progress.txt"));

    // A reader of the old file still sees it whole: the new content went to
    // another file that replaced it, never over the old bytes.
    char buffer[64] = {};
    // The old content is 11 bytes, so one read into 64 bytes takes all of it. A failed read gives
    // -1, which becomes an empty string below and fails the comparison.
    ssize_t count = ::pread(reader, buffer, sizeof buffer, 0);
    ::close(reader);
    EXPECT_EQ(std::string(buffer, count > 0 ? static_cast<size_t>(count) : 0), "old content");
    EXPECT_EQ(files->getStringFromFile("progress.txt"), std::string(100000, 'n'));
    // Only progress.txt may be left; a forgotten temporary would make the count 2.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(sandbox.writable())) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(PlatformFiles, FailedWriteKeepsOldContent) {
    ScopedFileSandbox sandbox;
    auto* files = FileUtils::getInstance();
    ASSERT_TRUE(files->writeStringToFile("old content", "progress.txt"));

    // A file-size limit makes the write fail halfway, as a full disk would.
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // The default action of SIGXFSZ ends the process. With the signal ignored, the write call
    // returns an error that the code under test can handle.
    auto savedHandler = ::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit is lowered, so it can be raised again afterwards. The 8192 bytes written
    // below cross 1024 and cannot be stored whole.
    small.rlim_cur = 1024;
    ::setrlimit(RLIMIT_FSIZE, &small);
    LogCapture logs;
    // The result is kept and checked later, so that the limit and the signal handler are back in
    // place before the expectations run.
    const bool written = files->writeStringToFile(std::string(8192, 'x'), "progress.txt");
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::signal(SIGXFSZ, savedHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(logs.count("cannot write"), 1);
    EXPECT_EQ(sandbox.dir().read("writable/progress.txt"), "old content");
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(sandbox.writable())) ++entries;
    EXPECT_EQ(entries, 1);
}

TEST(PlatformFiles, WritesThatWouldLeaveTheWritableFolderAreRefused) {
    ScopedFileSandbox sandbox;
    auto* files = FileUtils::getInstance();
    // All three names lead to escape.txt beside the writable folder. In the second, the first ".."
    // only undoes "sub" and the next one leaves the folder. The third begins with the writable
    // path itself, so comparing prefixes without resolving ".." would let it through.
    for (const std::string& name : std::vector<std::string>{"../escape.txt", "sub/../../escape.txt", sandbox.writable() + "../escape.txt"}) {
        SCOPED_TRACE(name);
        LogCapture logs;
        EXPECT_FALSE(files->writeStringToFile("x", name));
        EXPECT_EQ(logs.count("refusing to write"), 1);
    }
    EXPECT_FALSE(sandbox.dir().exists("escape.txt"));
    // Subfolders remain allowed, and the missing "sub" has to be created by the write.
    EXPECT_TRUE(files->writeStringToFile("x", "sub/inside.txt"));
    EXPECT_EQ(sandbox.dir().read("writable/sub/inside.txt"), "x");
}

TEST(PlatformFiles, TemporariesOfAnInterruptedWriteGoWhenTheFolderIsFirstUsed) {
    ScopedFileSandbox sandbox;
    // A leftover is recognised by ".tmp." and exactly six characters at the end, in subfolders
    // too. The kept names come close: "notes.tmp" has no suffix, "short" has five characters and
    // "toolong1" has eight.
    const std::vector<std::string> left{"contrio_4.plist.tmp.Ab12Cd", "sub/contrio_7.json.tmp.ZZ09zz"};
    const std::vector<std::string> kept{"contrio_4.plist", "notes.tmp", "a.tmp.short", "a.tmp.toolong1"};
    for (const auto& name : left) sandbox.dir().put("writable/" + name, "half");
    for (const auto& name : kept) sandbox.dir().put("writable/" + name, "whole");

    // Called for its side effect: the first use of the folder removes the leftovers, so the files
    // had to be planted before it.
    FileUtils::getInstance()->getWritablePath();

    for (const auto& name : left) EXPECT_FALSE(sandbox.dir().exists("writable/" + name)) << name;
    for (const auto& name : kept) EXPECT_EQ(sandbox.dir().read("writable/" + name), "whole") << name;
}

TEST(PlatformPlist, RoundTripKeepsEveryType) {
    ScopedFileSandbox sandbox;
    auto* files = FileUtils::getInstance();
    // The texts are ones that XML easily loses: a parser may drop blank text, turns a bare
    // carriage return into a newline, and rejects form feed, vertical tab and \x01 in XML 1.0. The
    // CDATA lookalike must come back as plain text.
    const ValueMap dict{
        {"s", true},
        {"a", false},
        {"count", -42},
        {"ratio", 0.1},
        {"text", std::string("礼物 <&> \"quoted\"")},
        {"empty", std::string()},
        {"blank", std::string("  ")},
        {"padded", std::string(" line one\nline two ")},
        {"form feed", std::string("\f")},
        {"vertical tab", std::string("\v")},
        {"tab and newline", std::string("\t\n")},
        {"returns", std::string("a\rb\r\n")},
        {"control", std::string("\x01<![CDATA[x]]>")},
        {"list", ValueVector{1, std::string("two"), 3.5, ValueVector{}}},
        {"nested", ValueMap{{"inner", true}}},
        {" ", 1},
    };
    const std::string path = files->getWritablePath() + "contrio_3.plist";

    ASSERT_TRUE(files->writeValueMapToFile(dict, path));

    EXPECT_EQ(files->getValueMapFromFile(path), dict);
    // A round trip alone would pass with any private format, so the raw text is checked for real
    // property-list elements too.
    const std::string xml = sandbox.dir().read("writable/contrio_3.plist");
    EXPECT_NE(xml.find("<plist version=\"1.0\">"), std::string::npos);
    EXPECT_NE(xml.find("<key>s</key>"), std::string::npos);
    EXPECT_NE(xml.find("<true/>"), std::string::npos);
}

TEST(PlatformPlist, TextIsEveryPartOfAnElement) {
    ScopedFileSandbox sandbox;
    // Text and CDATA pieces are joined in order: "k" and "ey" give the key "key", "1" and "2" give
    // the integer 12, and the blank from the CDATA section stays in front of "after".
    const std::string path = sandbox.dir().put(
        "parts.plist", "<plist><dict><key>k<![CDATA[ey]]></key><string><![CDATA[ ]]>after &amp; more</string>"
                       "<key>n</key><integer><![CDATA[1]]>2</integer></dict></plist>");
    EXPECT_EQ(FileUtils::getInstance()->getValueMapFromFile(path),
              (ValueMap{{"key", std::string(" after & more")}, {"n", 12}}));
}

TEST(PlatformPlist, ReadsTheStandardIndentedForm) {
    const ValueMap dict = FileUtils::getInstance()->getValueMapFromFile(CONTRIO_FIXTURES_DIR "/platform/grades.plist");
    const ValueMap expected{{"s", true}, {"b", false}, {"plays", 12}, {"best", 2.5}, {"name", std::string("scene 01")},
                            {"answers", ValueVector{0, 2}}};
    EXPECT_EQ(dict, expected);
}

TEST(PlatformPlist, MalformedFileReadsEmptyWithOneLogLine) {
    ScopedFileSandbox sandbox;
    // A broken file yields nothing at all: in the truncated row the complete pair s = true is
    // dropped as well. The integer "12abc" is an error here, although Value reads such text as 12.
    const std::vector<std::pair<std::string, std::string>> cases{
        {"garbage", "\x01\x02not xml at all"},
        {"truncated", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>s</key><true/>"},
        {"top level array", "<plist version=\"1.0\"><array><true/></array></plist>"},
        {"key without value", "<plist><dict><key>s</key></dict></plist>"},
        {"bad integer", "<plist><dict><key>n</key><integer>12abc</integer></dict></plist>"},
        {"empty file", ""},
    };
    for (const auto& [label, content] : cases) {
        SCOPED_TRACE(label);
        const std::string path = sandbox.dir().put("bad.plist", content);
        // Created anew for each row, so the count of one covers that row's read alone.
        LogCapture logs;
        EXPECT_TRUE(FileUtils::getInstance()->getValueMapFromFile(path).empty());
        EXPECT_EQ(logs.count("malformed property list"), 1);
    }
}

// Gives the same empty map as a malformed file, but silently: absence is not reported as damage.
TEST(PlatformPlist, MissingFileReadsEmptyWithoutLogLine) {
    ScopedFileSandbox sandbox;
    LogCapture logs;
    EXPECT_TRUE(FileUtils::getInstance()->getValueMapFromFile(sandbox.writable() + "contrio_9.plist").empty());
    EXPECT_TRUE(logs.lines().empty());
}

TEST(PlatformValue, LenientConversions) {
    struct Row {
        Value value;
        bool asBool;
        int asInt;
        double asDouble;
        std::string asString;
    };
    // Doubles are cut towards zero, 2.75 to 2, and clamped to the int range, 1e12 to 2147483647. A
    // filled list still reads as false, 0 and "". The text "false" reading as false shows that a
    // literal is stored as text, not converted from pointer to bool, which would give true.
    const std::vector<Row> rows{
        {Value(), false, 0, 0.0, ""},
        {Value(true), true, 1, 1.0, "true"},
        {Value(7), true, 7, 7.0, "7"},
        {Value(2.75), true, 2, 2.75, "2.75"},
        {Value(1e12), true, 2147483647, 1e12, "1e+12"},
        {Value("true"), true, 1, 1.0, "true"},
        {Value("false"), false, 0, 0.0, "false"},
        {Value(" 12"), true, 12, 12.0, " 12"},
        {Value("0"), false, 0, 0.0, "0"},
        {Value("abc"), false, 0, 0.0, "abc"},
        {Value(ValueVector{1}), false, 0, 0.0, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.asString);
        EXPECT_EQ(row.value.asBool(), row.asBool);
        EXPECT_EQ(row.value.asInt(), row.asInt);
        EXPECT_DOUBLE_EQ(row.value.asDouble(), row.asDouble);
        EXPECT_EQ(row.value.asString(), row.asString);
    }
    // Asking for the wrong container type gives an empty one instead of failing.
    EXPECT_TRUE(Value(5).asMap().empty());
    EXPECT_EQ(Value(ValueVector{1, 2}).asVector().size(), 2u);
}

TEST(PlatformValue, NumbersInTextReadAsAStrictDecimalPrefix) {
    // Reading stops at the first character that does not fit: "2e" has no exponent digits and
    // gives 2, "0x10" gives 0 where strtod would give 16, and "3,5" gives 3. A value too large for
    // a double, 1e999, becomes 0, not infinity.
    const std::pair<const char*, double> rows[] = {
        {"3.25", 3.25},   {"  -0.5 cm", -0.5}, {"+2", 2.0},  {"1e3", 1000.0}, {".5", 0.5},  {"5.", 5.0},
        {"2e", 2.0},      {"1e+2x", 100.0},    {"0x10", 0.0}, {"-", 0.0},      {".", 0.0},   {"e5", 0.0},
        {"1e999", 0.0},   {"3,5", 3.0},        {"", 0.0},
    };
    for (const auto& [text, expected] : rows) EXPECT_DOUBLE_EQ(Value(text).asDouble(), expected) << text;
    EXPECT_EQ(Value("-Infinity").asDouble(), -HUGE_VAL);
    // NaN is unequal to itself, so a plain comparison could not check this.
    EXPECT_TRUE(std::isnan(Value("NaN").asDouble()));
}

TEST(PlatformValue, DoublesPrintShortAndReadBackExactly) {
    const std::pair<double, const char*> shortest[] = {{0.1, "0.1"}, {100.0, "100"}, {-2.5, "-2.5"}, {1e-7, "1e-07"}};
    for (const auto& [value, text] : shortest) EXPECT_EQ(Value(value).asString(), text);
    // These need many digits or lie at the edges of the range; 4.9e-320 is subnormal. The
    // comparison is exact, unlike EXPECT_DOUBLE_EQ, which would accept a value a few steps away.
    for (double value : {1.0 / 3.0, 2.0 / 3.0 * 1e300, 1234567.0001, -9.87654321e-200, 4.9e-320,
                         std::numeric_limits<double>::max(), std::numeric_limits<double>::min()}) {
        const std::string text = Value(value).asString();
        EXPECT_EQ(Value(text).asDouble(), value) << text;
    }
}

}  // namespace

// The autoplay's reading of stored progress and the rule that tells a state
// a kill may leave from one that lost or invented something; the soak's
// verdicts stand on them.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Journal.h"
#include "Progress.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"
#include "support/game_sandbox.h"

using autoplay::Intent;
using autoplay::Progress;

namespace {

// Stage 0 with S won and one answer chosen; the run in flight plays for A.
Progress baseline() {
    // The three numbers of an answer are stage, line and option, as the messages expected below
    // show.
    Progress progress;
    progress.presents[0] = {ContrioGrade::S};
    progress.best[0] = ContrioGrade::S;
    progress.answers = {{0, 3, 0}};
    progress.tutorialDone = true;
    return progress;
}

Intent runForA() { return {0, ContrioGrade::A, {{0, 3, 1}, {0, 5, 2}}}; }

}  // namespace

TEST(AutoplayProgress, StatesAKillMayLeaveAndStatesThatLoseOrInvent) {
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas below cannot capture; each change works on the
        // Progress it is given.
        void (*change)(Progress&);
        std::vector<std::string> departures;
    };
    // The first four states hold everything journaled plus none, all or part of the run, since a
    // kill can come between two writes. The others drop something journaled or hold something that
    // neither the journal nor the run explains.
    const Case cases[] = {
        {"as journaled", [](Progress&) {}, {}},
        {"the whole run landed", [](Progress& p) { p = autoplay::applied(p, runForA()); }, {}},
        {"one answer of the run", [](Progress& p) { p.answers.insert({0, 3, 1}); }, {}},
        {"the present before the best grade", [](Progress& p) { p.presents[0].insert(ContrioGrade::A); }, {}},
        {"a present lost", [](Progress& p) { p.presents[0].clear(); }, {"lost: stage 0 present s"}},
        {"an answer lost", [](Progress& p) { p.answers.clear(); }, {"lost: stage 0 line 3 answer 0"}},
        {"a present no run won",
         [](Progress& p) { p.presents[0].insert(ContrioGrade::B); },
         {"never won: stage 0 present b"}},
        {"an answer no run chose",
         [](Progress& p) { p.answers.insert({0, 4, 0}); },
         {"never chosen: stage 0 line 4 answer 0"}},
        {"the best grade fell",
         [](Progress& p) {
             // The run may well have added the A present, so that alone is no departure. The best
             // grade sinking from S to A is one, because a run for A must not replace a better
             // grade.
             p.presents[0].insert(ContrioGrade::A);
             p.best[0] = ContrioGrade::A;
         },
         {"lost: stage 0 best grade s became a"}},
        {"another stage's grade from nowhere",
         [](Progress& p) {
             // Present and best grade are checked separately, so one invented win gives two
             // messages, the present first.
             p.presents[1] = {ContrioGrade::S};
             p.best[1] = ContrioGrade::S;
         },
         {"never won: stage 1 present s", "never won: stage 1 best grade s"}},
        {"the tutorial flag lost", [](Progress& p) { p.tutorialDone = false; }, {"lost: the tutorial flag"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh baseline, so changes do not pile up.
        Progress stored = baseline();
        c.change(stored);
        EXPECT_EQ(autoplay::departures(stored, baseline(), {runForA()}), c.departures);
    }
    // Without a run in flight nothing may have changed.
    Progress answered = baseline();
    // The same answer passes above while the run is in flight; here the list of runs is empty, so
    // nothing accounts for it.
    answered.answers.insert({0, 3, 1});
    EXPECT_EQ(autoplay::departures(answered, baseline(), {}),
              std::vector<std::string>{"never chosen: stage 0 line 3 answer 1"});
}

TEST(AutoplayProgress, ABestGradeNeedsItsPresentAndTheAllClearFlagGoesWithSixty) {
    Progress stored = baseline();
    EXPECT_TRUE(autoplay::inconsistencies(stored).empty());
    // Stage 0 holds only the S present, so a best grade of A has no present behind it. The flag is
    // set with one present in total, and both faults must be reported together.
    stored.best[0] = ContrioGrade::A;
    stored.allClear = true;
    EXPECT_EQ(autoplay::inconsistencies(stored), (std::vector<std::string>{
                                                     "stage 0: best grade a stored without its present",
                                                     "all clear with 1 presents",
                                                 }));
    // Fills all stages with three presents each, sixty in all. The best grade of stage 0 is still
    // A and the other stages have none, and this passes: the check asks that a stored best grade
    // has its present, not that it is the highest one won.
    for (auto& grades : stored.presents) grades = {ContrioGrade::S, ContrioGrade::A, ContrioGrade::B};
    EXPECT_TRUE(autoplay::inconsistencies(stored).empty());
    stored.allClear = false;
    EXPECT_EQ(autoplay::inconsistencies(stored),
              std::vector<std::string>{"all sixty presents without the all-clear flag"});
}

TEST(AutoplayProgress, JournalLinesReadBackAndMalformedOnesDoNot) {
    Progress progress = baseline();
    // Index 19 is the last stage, so the round trip covers both ends of the range.
    progress.presents[19] = {ContrioGrade::A, ContrioGrade::B};
    progress.best[19] = ContrioGrade::A;
    EXPECT_EQ(autoplay::parseProgress(autoplay::format(progress)), progress);
    EXPECT_EQ(autoplay::parseProgress(autoplay::format(Progress{})), Progress{});
    const auto intent = autoplay::parseIntent(autoplay::format(runForA()));
    // Asserted rather than expected, because the lines below dereference the optional.
    ASSERT_TRUE(intent);
    EXPECT_EQ(intent->stage, 0);
    EXPECT_EQ(intent->grade, ContrioGrade::A);
    EXPECT_EQ(intent->answers, runForA().answers);
    for (const char* bad : {"", "p=s b=s a=- t=1 c=0", "b=n a=- t=0 c=0"}) {
        EXPECT_FALSE(autoplay::parseProgress(bad)) << bad;
    }
    // Among these, stage 20 is one past the last, "q" is no grade and "x" is no number. Each has
    // to be refused as a whole instead of yielding a partly filled run.
    for (const char* bad : {"", "s=20 g=a a=-", "s=0 g=q a=-", "s=0 g=a a=1.2", "s=x g=a a=-"}) {
        EXPECT_FALSE(autoplay::parseIntent(bad)) << bad;
    }
}

class AutoplayStorageTest : public testsupport::GameSandboxTest {};

TEST_F(AutoplayStorageTest, AJournalCutShortByAKillKeepsItsWholeLines) {
    const std::string path = engine::FileUtils::getInstance()->getWritablePath() + "journal";
    {
        // The inner scope ends this journal before the test appends to the same file behind its
        // back.
        autoplay::Journal journal(path);
        ASSERT_TRUE(journal.writeState(baseline()));
        ASSERT_TRUE(journal.writeRun(runForA()));
    }
    // No newline is written, so the file ends in an unfinished line.
    std::ofstream(path, std::ios::app) << "done p=s";  // the kill came mid-line
    {
        autoplay::Journal journal(path);
        // Reopening must skip the unfinished line and still return the state and the run before
        // it.
        ASSERT_EQ(journal.lastState(), baseline());
        ASSERT_EQ(journal.runsSince().size(), 1u);
        // Written right after the cut-off text. The third journal below proves that the new line
        // does not run together with that rest, and that a new state clears the list of runs
        // since.
        ASSERT_TRUE(journal.writeState(Progress{}));
    }
    autoplay::Journal journal(path);
    EXPECT_EQ(journal.lastState(), Progress{});
    EXPECT_TRUE(journal.runsSince().empty());
}

TEST_F(AutoplayStorageTest, StoredProgressIsReadFromTheGradeFilesAndKeysAndDamageIsNamed) {
    // Only the key set to true counts as a present; "a" is there but false, so S alone is
    // expected. The next two files are broken in different ways: one ends before its tags are
    // closed, the other is complete but has a key that is no grade.
    putWritable("contrio_2.plist",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                "<key>s</key><true/><key>a</key><false/></dict></plist>\n");
    putWritable("contrio_3.plist", "<plist><dict><key>s</key>");
    putWritable("contrio_4.plist", "<plist version=\"1.0\"><dict><key>x</key><true/></dict></plist>\n");
    auto* store = engine::KeyValueStore::getInstance();
    store->setIntegerForKey("contrio_grade_2", static_cast<int>(ContrioGrade::S));
    // The key ends in stage, line and option, so 2_0_1 must come back as the answer {2, 0, 1}.
    store->setBoolForKey("already_select_option_2_0_1", true);
    store->setBoolForKey("already_tutorial", true);
    ASSERT_TRUE(store->flush());

    Contrio stage;
    stage.id = 2;
    Comment question;
    question.options.resize(2);
    stage.comments = {question};
    const autoplay::StoredProgress stored = autoplay::readStoredProgress(files_.writable(), {stage});
    EXPECT_EQ(stored.progress.presents[2], std::set<ContrioGrade>{ContrioGrade::S});
    EXPECT_EQ(stored.progress.best[2], ContrioGrade::S);
    EXPECT_EQ(stored.progress.answers, (std::set<autoplay::Answer>{{2, 0, 1}}));
    EXPECT_TRUE(stored.progress.tutorialDone);
    // Damage to stages 3 and 4 is listed by file and does not disturb what was read for stage 2.
    EXPECT_EQ(stored.damage,
              (std::vector<std::string>{"contrio_3.plist cannot be read", "contrio_4.plist holds \"x\""}));
}

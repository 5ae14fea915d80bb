// The asset folders are listed once and looked up in memory; the writable
// folder, where downloads land, is still read live and still comes first.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/FileUtils.h"
#include "support/platform_fixtures.h"

namespace {

void write(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
}

TEST(EngineAssetIndex, TheWritableFolderIsReadLiveOverTheIndexedAssets) {
    testsupport::ScopedFileSandbox sandbox;
    auto* files = engine::FileUtils::getInstance();
    const std::string assets = sandbox.dir().path() + "assets/";
    files->addSearchPath("images");
    files->addSearchPath("sound");
    write(assets + "sound/click.mp3", "sound");
    write(assets + "images/stage.png", "shipped");
    EXPECT_EQ(files->getStringFromFile("stage.png"), "shipped");
    EXPECT_EQ(files->getStringFromFile("click.mp3"), "sound");

    // A download after the index was built replaces the shipped file at once.
    write(sandbox.writable() + "stage.png", "downloaded");
    EXPECT_EQ(files->getStringFromFile("stage.png"), "downloaded");
    std::filesystem::remove(sandbox.writable() + "stage.png");
    EXPECT_EQ(files->getStringFromFile("stage.png"), "shipped");

    // Names with a folder in them are found under the root and the search folders too.
    EXPECT_EQ(files->getStringFromFile("images/stage.png"), "shipped");
    EXPECT_EQ(files->fullPathForFilename("missing.png"), "");
}

TEST(EngineAssetIndex, ChangingTheSearchListIndexesAgain) {
    testsupport::ScopedFileSandbox sandbox;
    auto* files = engine::FileUtils::getInstance();
    const std::string assets = sandbox.dir().path() + "assets/";
    write(assets + "late/pic.png", "late");
    files->addSearchPath("early");
    EXPECT_EQ(files->fullPathForFilename("pic.png"), "");
    files->addSearchPath("late");
    EXPECT_EQ(files->fullPathForFilename("pic.png"), assets + "late/pic.png");
    write(assets + "early/pic.png", "early");
    files->clearSearchPaths();
    files->addSearchPath("early");
    files->addSearchPath("late");
    EXPECT_EQ(files->getStringFromFile("pic.png"), "early");
}

}  // namespace

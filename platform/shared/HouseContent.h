#pragma once
// The game's own house content, for the places where a phone shows ads and a
// computer reaches no ad network: tips about play, the player's collection
// progress, an invitation to share. The words are data (house_content.json in
// the assets' "house" folder); each place hands its entries out in turn.
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct HouseEntry {
    std::string tag;      // native places: the word where a phone's ad says "PR"
    std::string title;    // the rectangle slot: the heading
    std::string text;     // "{collected}" and "{total}" stand for the collection progress
    bool shares = false;  // a tap shares the game with a friend
};

class HouseContent {
public:
    // The content file among the assets.
    static constexpr const char* kFile = "house/house_content.json";

    // Reads `path` (found like any asset); a missing or damaged file gives no
    // content and one log line naming it.
    static HouseContent load(const std::string& path = kFile);

    // The next entry of the native places / of the rectangle slot, the
    // progress filled in from the player's records; nullopt when there is none.
    std::optional<HouseEntry> nextNative();
    std::optional<HouseEntry> nextRectangle();
    // What a sharing entry posts.
    const std::string& getShareText() const { return shareText; }

private:
    std::vector<HouseEntry> native;
    std::vector<HouseEntry> rectangle;
    std::string shareText;
    std::size_t nextNativeIndex = 0;
    std::size_t nextRectangleIndex = 0;
};

// `text` with "{collected}" and "{total}" replaced by the two numbers.
std::string fillProgress(const std::string& text, int collected, int total);

// Makes the native-ad module hand out `content`'s native entries when it
// finds no ad; a tap on a sharing entry posts its share text, on another does nothing.
void installHouseAds(std::shared_ptr<HouseContent> content);

#pragma once
// The stage list: the twenty stages in play order as a vertical scroll of
// cells under a header, with a native-ad cell after every fourth stage. It
// opens at the stage played last; a tap on an unlocked stage opens its card,
// whose play button enters the stage. Every visit counts towards the
// interstitial.
#include <vector>

#include "Manager/Contrio.h"
#include "Modal/ContrioDetailModal.h"
#include "Scene/BaseScene.h"

namespace engine {
class Button;
class ScrollView;
}  // namespace engine
class ContrioCellLayer;

class SelectContrioScene : public BaseScene, public ContrioDetailModalDelegate {
public:
    // A new scene holding one SelectContrioScene.
    static engine::Scene* createScene();
    static SelectContrioScene* create();
    bool init() override;

    // Opens the card of the record at list index `index` when it is unlocked.
    void showModel(int index);
    // Reports the start and enters the intro of the selected stage.
    void didSelectPlay_ContrioDetailModalDelegate() override;

    // The records and cells bottom to top (index 0 lowest).
    const std::vector<Contrio>& getStages() const { return stages; }
    const std::vector<ContrioCellLayer*>& getCells() const { return cells; }
    engine::ScrollView* getScrollView() const { return scrollView; }
    // In the header: back to the title.
    engine::Button* getHomeButton() const { return homeButton; }

    // Moves the keyboard's highlight `cellsUp` stage cells up the list (down
    // when negative, stopping at either end), passing over ad cells, and
    // scrolls it into view. The first move lights the top-most stage in view.
    void moveHighlight(int cellsUp);
    // The cells a page key moves over: as many as the view shows.
    int getCellsPerPage() const;
    // The highlighted cell, or nullptr before the first move.
    ContrioCellLayer* getHighlightedCell() const;

protected:
    SelectContrioScene();

private:
    void drawStart();
    void createHeader();
    void createScrollView();
    void addListener();

    void scrollIntoView(const ContrioCellLayer* cell);

    engine::Vec2 touchStart;
    int selectedIndex = 0;
    engine::Node* header = nullptr;
    engine::Button* homeButton = nullptr;
    engine::ScrollView* scrollView = nullptr;
    engine::Layer* container = nullptr;
    std::vector<ContrioCellLayer*> cells;
    int highlighted = -1;  // index into cells
    std::vector<Contrio> stages;
};

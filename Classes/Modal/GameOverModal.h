#pragma once
// LIFE is spent: a white flash fades over the dimmed screen and the losing
// character, then Retry and Back are offered.
#include "Modal/Modal.h"

namespace engine {
class Button;
class Sprite;
}  // namespace engine

class GameOverModalDelegate {
public:
    // Retry and Back have just appeared.
    virtual void didShowButton_GameOverModalDelegate() = 0;
    virtual void didSelectRetry_GameOverModalDelegate() = 0;
    virtual void didSelectBack_GameOverModalDelegate() = 0;

protected:
    ~GameOverModalDelegate() = default;
};

class GameOverModal : public Modal<GameOverModalDelegate> {
public:
    enum class kBtnType { Back = 0, Retry = 1 };

    // The modal, fully visible with its buttons hidden; nullptr when the build fails.
    static GameOverModal* create();
    bool init() override;

    // The flash (1 s), then the buttons 0.3 s later.
    void show();
    // Reports `button` to the delegate; the modal stays until the delegate removes it.
    void hide(kBtnType button);

    // Hidden until the flash has faded.
    engine::Button* getRetryButton() const { return retryButton; }
    engine::Button* getBackButton() const { return backButton; }

protected:
    GameOverModal() = default;

private:
    engine::Sprite* chara = nullptr;
    engine::Button* backButton = nullptr;
    engine::Button* retryButton = nullptr;
};

#pragma once
// Screen and event reports, forwarded to the app's Java class GoogleAnalytics.
// The vocabulary is fixed: screens, actions, labels, and the stage category.
#include <string>

namespace GAScreen {
inline constexpr const char* Top = "首页";
inline constexpr const char* SelectContrio = "选择关卡";
inline constexpr const char* ContrioDetail = "关卡详情";
inline constexpr const char* Play = "正在游戏";
inline constexpr const char* Result = "结果";
inline constexpr const char* GameOver = "游戏结束";
inline constexpr const char* Clear = "游戏通过";
inline constexpr const char* Loading = "读取";
}  // namespace GAScreen

namespace GAEventAction {
inline constexpr const char* Twitter = "Twitter";
inline constexpr const char* GetPresent = "获得礼物";
inline constexpr const char* Ending = "查看结局";
inline constexpr const char* Retry = "重试";
inline constexpr const char* Start = "开始游戏";
inline constexpr const char* PresentCount = "礼物获得数";
}  // namespace GAEventAction

namespace GAEventLabel {
inline constexpr const char* SelectStage = GAScreen::SelectContrio;
inline constexpr const char* Result = GAScreen::Result;
inline constexpr const char* GameOver = GAScreen::GameOver;
inline constexpr const char* Clear = "通过";
inline constexpr const char* Null = "-";
}  // namespace GAEventLabel

namespace GAEventCategory {
// "Stage %d" with the stage id plus 1 (players count stages from 1).
std::string contrioId(int id);
}  // namespace GAEventCategory

class GoogleAnalytics {
public:
    // Once at start-up, before any report.
    static void setup(const std::string& propertyId);
    static void trackView(const std::string& screen);
    static void trackEvent(const std::string& category, const std::string& action, const std::string& label, int value);
};

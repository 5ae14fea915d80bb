#pragma once
// The player's flags and settings in the engine's key-value store. Every
// setter writes its key and flushes at once.
class UserDataManager {
public:
    // "already_initialize": a launch has completed (default false).
    static bool getAlreadyInitialize();
    static void setAlreadyInitialize(bool value);
    // "already_tutorial": a result scene has opened once (default false).
    static bool getAlreadyTutorial();
    static void setAlreadyTutorial(bool value);
    // "already_result_tutorial": the result scene's guidance was shown (default false).
    static bool getAlreadyResultTutorial();
    static void setAlreadyResultTutorial(bool value);
    // "enable_reaction": audience reactions in play (default true).
    static bool enableReaction();
    static void setEnableReaction(bool value);
    // "enable_ashiato": footprints on answers chosen before (default true).
    static bool enableAshiato();
    static void setEnableAshiato(bool value);
    // "last_play_contrio_id": the stage entered last (default 0).
    static int getLastPlayContrioId();
    static void setLastPlayContrioId(int contrioId);
    // "is_all_clear": every grade of every stage earned (default false).
    static bool isAllClear();
    static void setIsAllClear(bool value);
    // Writes "is_all_clear" without the flush, for a caller that commits it
    // together with other writes.
    static void writeIsAllClear(bool value);
};

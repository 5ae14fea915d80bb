#pragma once
// The enumerations every part of the game shares and their conversions.
#include <array>
#include <string>

// Grade of a finished stage; a smaller non-zero value is better.
enum class ContrioGrade : int { None = 0, S = 1, A = 2, B = 3 };

// Rating of an answer option.
enum class OptionValue : int { GameOver = 0, Crasy = 1, Bad = 2, Normal = 3, Great = 4 };

class Const {
public:
    // Number of stages; ids run from 0 to kContrioCount - 1.
    static constexpr int kContrioCount = 20;
    // Stage ids in the order the list shows and numbers them.
    static constexpr std::array<int, kContrioCount> kPlayOrder = {0, 1, 2, 19, 9, 12, 6, 7, 10, 18,
                                                                   8, 16, 5, 14, 17, 3, 11, 4, 15, 13};

    // "s", "a", "b"; every other value gives "n".
    static std::string convertContrioGradeToString(ContrioGrade grade);
    // "S"/"s", "A"/"a", "B"/"b"; every other string gives None.
    static ContrioGrade convertStringToContrioGrade(const std::string& text);
    // The signed rating of the stage files: -10, -3, -1, 1; anything else is Normal.
    static OptionValue convertIntegerToOptionValue(int rating);
    // Position of `contrioId` in the play order, or -1 when it is not there.
    static int getOrderIndex(int contrioId);
    // S, A, B: the order every row of endings or presents follows.
    static std::array<ContrioGrade, 3> getAlignmentPresents();
    // A catalogue number as a prop place (0 to 9); unchanged.
    static int convertIntegerToPresentPlace(int number);
};

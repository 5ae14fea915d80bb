/*
 * Converts grades and ratings between their stored forms and the enumerations, and finds a stage's
 * place in the play order. Unknown grades and ratings end in a default value instead of an error.
 */
#include "Util/Const.h"

std::string Const::convertContrioGradeToString(ContrioGrade grade) {
    switch (grade) {
        case ContrioGrade::S: return "s";
        case ContrioGrade::A: return "a";
        case ContrioGrade::B: return "b";
        // None leaves as "n", and "n" read back matches no letter below, so it becomes None again.
        default: return "n";
    }
}

ContrioGrade Const::convertStringToContrioGrade(const std::string& text) {
    if (text == "S" || text == "s") return ContrioGrade::S;
    if (text == "A" || text == "a") return ContrioGrade::A;
    if (text == "B" || text == "b") return ContrioGrade::B;
    return ContrioGrade::None;
}

OptionValue Const::convertIntegerToOptionValue(int rating) {
    switch (rating) {
        case -10: return OptionValue::GameOver;
        case -3: return OptionValue::Crasy;
        case -1: return OptionValue::Bad;
        case 1: return OptionValue::Great;
        default: return OptionValue::Normal;
    }
}

int Const::getOrderIndex(int contrioId) {
    // A linear search: id 19 is found at position 3, id 20 nowhere.
    for (int position = 0; position < kContrioCount; ++position) {
        if (kPlayOrder[position] == contrioId) return position;
    }
    return -1;
}

std::array<ContrioGrade, 3> Const::getAlignmentPresents() {
    return {ContrioGrade::S, ContrioGrade::A, ContrioGrade::B};
}

int Const::convertIntegerToPresentPlace(int number) { return number; }

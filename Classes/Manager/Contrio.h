#pragma once
// The records of one stage in memory: plain values, copied freely.
#include <map>
#include <string>
#include <vector>

#include "Util/Const.h"

// A story item that one option hands out and another can require.
struct Item {
    int id = -1;  // -1: no item
    std::string name;

    bool isNull() const { return id == -1; }
    bool operator==(const Item&) const = default;
};

// One answer offered to the player; its id is its position in the comment's list.
struct Option {
    int id = -1;
    std::string text;
    OptionValue value = OptionValue::Normal;
    int nextId = 0;          // position of the comment that follows this answer
    Item needItem;           // null: always offered
    Item getItem;            // null: hands out nothing
    bool alreadySelected = false;  // chosen in some earlier run

    bool operator==(const Option&) const = default;
};

// One line of the script.
struct Comment {
    int id = -1;
    std::string text;
    int nextId = 0;          // position of the comment after a line without options
    bool charaTalk = false;  // the counterpart speaks (else a reporter)
    bool gameover = false;
    bool clear = false;
    ContrioGrade resultKey = ContrioGrade::None;
    std::vector<Option> options;

    bool isNull() const { return id == -1; }
    bool hasOption() const { return !options.empty(); }
    bool operator==(const Comment&) const = default;
};

// One stage; id -1 is the empty record of a missing or unreadable file.
struct Contrio {
    int id = -1;
    std::string title;
    std::string name;
    int age = 0;
    std::string text;
    int charaId = 0;
    int bgId = 0;
    int tableId = 0;
    int orderIndex = 0;      // position in the play order; scene number minus 1
    bool isTaiman = false;   // one-on-one: reporters speak from the centre balloon
    std::vector<Comment> comments;
    std::map<ContrioGrade, std::string> result;  // ending text per grade
    ContrioGrade bestGrade = ContrioGrade::None;
    bool unlocked = false;
    bool isInfeed = false;   // placeholder for a native-ad cell of the stage list

    bool isNull() const { return id == -1; }
    bool operator==(const Contrio&) const = default;
};

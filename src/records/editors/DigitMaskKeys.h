#pragma once

#include <QString>

// The keys of a text box that shows a digit mask ("#" = one digit, every other character
// fixed), as a phone or number field edits it: the box itself is locked, and each key acts on
// the text and leaves a selection of one character at the new position.
class DigitMaskKeys
{
public:
    // Key codes the mask acts on (the key codes of a key-down event).
    enum Key : int {
        Backspace = 8,
        End = 35,
        Home = 36,
        Left = 37,
        Right = 39,
        Delete = 46
    };

    struct Result {
        bool consumed = false;  // the key was one of the mask's keys: nothing else sees it
        QString text;
        int selStart = 0;
        int selLength = 0;
    };

    // Applies a key (Key, a digit '0'..'9' as its character code 48..57, or a keypad digit
    // 96..105) to the text with the selection starting at selStart. With mayEdit false the
    // digit, Delete and Backspace keys change no character (they still move as they would).
    static Result applyKey(int keyCode, const QString &text, int selStart, int selLength, const QString &mask,
                           bool mayEdit);

    // The first and last "#" of the mask (0 when it has none).
    static int firstSlot(const QString &mask);
    static int lastSlot(const QString &mask);
};

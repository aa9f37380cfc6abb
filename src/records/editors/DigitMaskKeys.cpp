/*
 * Turns one key press into a new text and selection for a box whose mask marks its digits with
 * "#". applyKey works on a copy and keeps no state, so the caller has to put the returned text and
 * selection back into its box. Characters are overwritten in place, so the text keeps its length
 * and stays lined up with the mask.
 */
#include "records/editors/DigitMaskKeys.h"

namespace {

bool isSlot(const QString &mask, int p)
{
    return p >= 0 && p < mask.size() && mask.at(p) == QLatin1Char('#');
}

// The nearest "#" after p, or -1.
int nextSlot(const QString &mask, int p)
{
    const int at = int(mask.indexOf(QLatin1Char('#'), p + 1));
    return at;
}

// The nearest "#" before p, or -1.
int previousSlot(const QString &mask, int p)
{
    // The guard is needed because lastIndexOf counts a negative start from the end: with p 0 it
    // would start at -1 and find the last slot instead of none.
    return p <= 0 ? -1 : int(mask.lastIndexOf(QLatin1Char('#'), p - 1));
}

} // namespace

int DigitMaskKeys::firstSlot(const QString &mask)
{
    return qMax(0, int(mask.indexOf(QLatin1Char('#'))));
}

int DigitMaskKeys::lastSlot(const QString &mask)
{
    return qMax(0, int(mask.lastIndexOf(QLatin1Char('#'))));
}

DigitMaskKeys::Result DigitMaskKeys::applyKey(int keyCode, const QString &text, int selStart, int selLength,
                                              const QString &mask, bool mayEdit)
{
    Result r;
    r.text = text;
    r.selStart = selStart;
    r.selLength = selLength;
    const int p = selStart;
    // The text may be shorter than the mask, so a slot counts only when the text has a character
    // there; writeAt relies on this for its index.
    const bool onSlot = isSlot(mask, p) && p < text.size();
    const auto moveTo = [&r](int q) {
        r.selStart = q;
        r.selLength = 1;
    };
    const auto writeAt = [&r, &mayEdit](int at, QChar c) {
        if (mayEdit)
            r.text[at] = c;
    };

    // A 7 comes as 55 from the main keys or 103 from the keypad; both give 7 here.
    int digit = -1;
    if (keyCode >= 48 && keyCode <= 57)
        digit = keyCode - 48;
    else if (keyCode >= 96 && keyCode <= 105)
        digit = keyCode - 96;

    if (digit >= 0) {
        r.consumed = true;
        if (!onSlot)
            return r;
        writeAt(p, QChar(u'0' + digit));
        const int next = nextSlot(mask, p);
        // In "##-##" a digit typed at 1 moves on to 3, over the dash; one typed at 4 finds no
        // later slot and stays at 4, the last mask position.
        moveTo(next >= 0 ? next : int(mask.size()) - 1);
        return r;
    }

    switch (keyCode) {
    case Backspace:
        r.consumed = true;
        if (onSlot) {
            writeAt(p, QLatin1Char('0'));
            r.selLength = 1;
            const int before = previousSlot(mask, p);
            if (before >= 0)
                moveTo(before);
        }
        return r;
    case Delete:
        r.consumed = true;
        if (onSlot) {
            writeAt(p, QLatin1Char('0'));
            moveTo(p);
        }
        return r;
    case Left: {
        r.consumed = true;
        const int before = previousSlot(mask, p);
        if (before >= 0)
            moveTo(before);
        return r;
    }
    case Right: {
        r.consumed = true;
        if (p >= mask.size() - 1)
            return r;
        const int after = nextSlot(mask, p);
        if (after >= 0)
            moveTo(after);
        return r;
    }
    case Home:
        r.consumed = true;
        moveTo(firstSlot(mask));
        return r;
    case End:
        r.consumed = true;
        moveTo(lastSlot(mask));
        return r;
    default:
        return r;
    }
}

/*
 * Keeps one shared set of display words, created on first use.
 */
#include "values/DisplayedTexts.h"

DisplayedTexts &displayedTexts()
{
    static DisplayedTexts texts;
    return texts;
}

void setDisplayedTexts(const DisplayedTexts &texts)
{
    displayedTexts() = texts;
}

#pragma once

#include <locale.h>

// While it lives, the C library writes and reads the numbers of this thread ("%g", strtod and
// the like, also inside the libraries the program calls) in the notation that file formats fix:
// "." as the decimal point and no grouping, whatever the user's locale, which the program takes
// on at start for everything else. Only the numeric category of this thread changes; the
// thread's locale before comes back when it ends. File writers that hand numbers to a C library
// hold one for the whole write.
class ClassicNumberNotation
{
public:
    ClassicNumberNotation();
    ~ClassicNumberNotation();
    ClassicNumberNotation(const ClassicNumberNotation &) = delete;
    ClassicNumberNotation &operator=(const ClassicNumberNotation &) = delete;

private:
    locale_t m_classic = nullptr;
    locale_t m_before = nullptr;
};

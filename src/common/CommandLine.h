#pragma once

#include <QString>

// The program's command line as one text: the arguments after the program name joined by
// blanks, an argument holding a blank put in double quotes.
QString commandLineText();
// Replaces the command line the helpers read (tests, and programs that forward arguments).
void setCommandLineText(const QString &text);

// True when " /" + switch + " " occurs in " " + command line + " ", without regard to case.
bool HasCommandLineSwitch(const QString &switchName);

// The value written "/" + name + ":" + value; "" when absent.
QString GetCommandLineValue(const QString &switchName);

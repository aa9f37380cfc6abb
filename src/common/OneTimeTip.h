#pragma once

#include <QString>

#include <functional>

// One-time hints: each hint number (1-40) is shown until the user ticks "Do not show this
// again"; the Pref value OneTimeTipHistory keeps one "0"/"1" character per hint.

// With bMarkOnly records hint n as seen. Otherwise shows hint n (title "Warning" with the
// warning icon when bAsWarning, else "Tip") unless hints are off (Pref ShowOneTimeTips = "0"),
// the main window is refreshing (modelRefreshMarker 42), hidden or minimised, the program
// started less than 3 seconds ago, the hint is already recorded, or it was shown less than
// 3 seconds before.
void ShowOneTimeTip(int n, bool bAsWarning, bool bMarkOnly);

// The text of hint n ("" for an unknown hint).
QString OneTimeTipText(int n);

// Hooks the main window fills: its refresh marker, whether it is hidden or minimised, and the
// seconds since the program started.
void setModelRefreshMarkerHook(std::function<int()> hook);
void setMainWindowHiddenHook(std::function<bool()> hook);
void setSecondsSinceStartHook(std::function<double()> hook);
// Where the hints read and keep the Pref values ShowOneTimeTips and OneTimeTipHistory (the
// start-up code installs the settings store; without it hints are on and none is kept as seen).
void setOneTimeTipSettingsHooks(std::function<QString(const QString &name, const QString &defaultValue)> read,
                                std::function<void(const QString &name, const QString &value)> save);
// Forgets the hint shown last (tests).
void resetOneTimeTipState();

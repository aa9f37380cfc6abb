#pragma once

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QString>

#include <vector>

// What the benchmark programs share: printing, timing and the private home of a run.

// Prints a line and flushes it at once.
void say(const QString &text);

// The median of the values; 0 for none.
double median(std::vector<double> values);

// Milliseconds since the timer started, with fractions.
double msSince(const QElapsedTimer &timer);

// Points HOME, the XDG folders and the runtime folder at a private folder (owner only), so that
// the settings and logs of a run stay inside it.
void useFolderAsHome(const QString &home);

// The option's whole number, the fallback when it is not given, or 0 (with a message) when it
// is not a whole number of at least 1.
int positiveOption(const QCommandLineParser &parser, const QString &name, int fallback);

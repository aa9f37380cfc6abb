#pragma once

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QString>

#include <functional>
#include <vector>

// What the benchmark programs share: their output line, their timer and the empty databases they
// measure on.
namespace BenchSupport {

// Prints a line at once.
void say(const QString &text);

// The best time of the runs of the work, in milliseconds.
double bestOf(int runs, const std::function<void()> &work);

// The best times of a piece of work measured over several runs: the elapsed time and the
// processor time of the calling thread (a database server's work not included), each the best of
// its runs, in milliseconds. On a loaded machine the processor time varies far less.
struct BestTimes {
    double wallMs = 0;
    double cpuMs = 0;
};
// Runs each piece of work once per round, the pieces in turn, for the given number of rounds,
// so that every piece meets the same load; their best times in the order given.
std::vector<BestTimes> bestOfInTurn(int rounds, const std::vector<std::function<void()>> &pieces);

// Makes an empty local database file `fileName` with the system schema in the data folder under
// workRoot and opens it as the program's connection. False when it cannot.
bool openLocal(const QString &workRoot, const QString &fileName);

// Drops and makes the database `databaseName` on the server of the PG* environment values
// (PGHOST, PGPORT, PGUSER, PGPASSWORD; PGDATABASE the database to connect to first, "postgres"
// by default), opens it as the program's connection and gives it the system schema. False, with
// the reason printed, when it cannot.
bool openServer(const QString &databaseName);

// True when the environment names a server (PGHOST or PGPORT).
bool serverGiven();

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

} // namespace BenchSupport

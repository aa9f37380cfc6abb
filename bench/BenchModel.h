#pragma once

// A large model for the benchmarks: catalogs of 25 fields each with a one-to-many relationship
// to the next and its option lists, a placement and a label for every field, views with filter
// items (two shared on every catalog, personal ones of the administrator on half of them), a data
// menu and a rights directive per catalog, 50 users, 5 groups and 100 reminders.
namespace BenchModel {

// The built-in administrator, owner of the personal views and half of the reminders.
constexpr int adminUserID = 1;

// Fills the empty database open on the program's connection in one transaction; false (with
// the failure said) when a row cannot be written.
bool fillModel(int catalogs);
// The tables of the first catalogs of that model, with their fields, in one transaction; the
// first filledCatalogs hold records 1 to records (a name, a city). False, said, on a failure.
bool makeTables(int catalogs, int filledCatalogs, int records);

} // namespace BenchModel

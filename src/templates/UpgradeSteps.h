#pragma once

#include <QString>

// Runs the database upgrade step that starts at a known version ("2.2.0" to "3.2.0") inside the
// frame every step shares: one transaction, the step's changes, the end version written last,
// then commit and "Upgrade Success", or roll back and "Upgrade Failure". The result: 1; the
// status that failed for the step from 2.2.0, -1 for the others; 0 when no step starts at that
// version or the connection has no database engine. dbDatabase's steps run through it.
int RunUpgradeStepFrom(const QString &startVersion);

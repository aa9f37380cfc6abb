#pragma once

class QString;
class QTemporaryDir;

// The program as the record list tests run it: running and shown in the task list, its main
// window shown and started long enough ago for hints to be offered; the test databases under
// the run's folder, in "data/" (its "db" folder made). False when the folder cannot be used.
bool startListTestSession(const QTemporaryDir &root, QString *dataRoot);

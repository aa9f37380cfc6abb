#pragma once

#include <QString>

namespace QvTest {

// Points HOME and the XDG folders at a fresh private folder for this run (removed at exit)
// and makes the platform headless. Call before the application object is created. With
// QV_TEST_HOME set (a test that starts another run on a home it prepared), that folder is the
// home, prepared the same way and kept.
void prepareEnvironment();

// The private home folder of this run.
QString homeFolder();

// The folder holding the built programs (quorvel, vespo).
QString binFolder();

} // namespace QvTest

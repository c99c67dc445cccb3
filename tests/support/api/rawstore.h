#pragma once

#include <QString>

// Runs one statement on the local store file through a connection of its own, opened and closed
// around it, so that a test can seed or wipe tables without the store's own code. Failures are
// silent: the test checks the outcome through the code under test.
void execOnStoreFile(const QString& sql);

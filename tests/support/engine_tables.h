// The engine's start-up tables for tests: filled for every test, and put back by a test that replaced entries.
#pragma once

namespace fixtures {

// Every mouse mode emptied, then the tables filled again as InitGame fills them.
void RestoreEngineTables();

} // namespace fixtures

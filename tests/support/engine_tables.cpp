// Every test runs with the tables through which the lower layers reach the upper ones filled, as InitGame fills them.
#include "support/engine_tables.h"

#include "app/engine_tables.h"
#include "scene/mouse_modes.h"

#include <gtest/gtest.h>

namespace {

class EngineTablesEnvironment : public ::testing::Environment {
public:
    void SetUp() override { FillEngineTables(); }
};

[[maybe_unused]] ::testing::Environment* const kEngineTables =
    ::testing::AddGlobalTestEnvironment(new EngineTablesEnvironment);

} // namespace

namespace fixtures {

void RestoreEngineTables() {
    for (int32_t mode = 0; mode < kMouseModeCount; ++mode) RegisterMouseMode(mode, MouseModeHandlers{});
    FillEngineTables();
}

} // namespace fixtures

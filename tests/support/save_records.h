// A save's record with every field unlike its default, within what a check accepts.
#pragma once
#include "archive/save_slots.h"

namespace fixtures {

SaveRecord RichSaveRecord();

} // namespace fixtures

// Picture-part commands: the free part, object parts and animations.
#pragma once
#include "common/types.h"

#include <cstdint>

int32_t Cmd_SetBuffer(CommandArguments& args);
int32_t Cmd_StartObjectAnime(CommandArguments& args);

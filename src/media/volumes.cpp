#include "media/volumes.h"

SoundSettings g_SoundSettings;

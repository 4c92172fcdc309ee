#include "commands/cmd_parts.h"

#include "archive/image_archive.h"
#include "render/layers.h"
#include "scene/effects.h"

namespace {
bool g_PartsPictureLoaded = false;
} // namespace

int32_t Cmd_SetBuffer(CommandArguments& args) {
    const int32_t picture = args.a[0];
    // Picture 1 is the usual parts picture: it is not read again while it is there.
    if (picture == 1 && g_PartsPicture == 1 && g_PartsPictureLoaded) return kCommandContinue;
    g_PartsPicture = picture;
    g_PartsPictureLoaded = ReadPictureWithAlpha(picture, g_PartsImage, g_PartsMask, kFrameWidth, kFrameHeight);
    return kCommandContinue;
}

int32_t Cmd_StartObjectAnime(CommandArguments&) {
    // The compositor draws the title animations the menu scripts placed while record 29 is on.
    g_Effects[29].kind = 1;
    return kCommandStop;
}

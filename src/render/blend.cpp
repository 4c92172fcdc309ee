#include "render/blend.h"

// Stub until the layers issue: there are no kernels to choose yet.
bool DetectCpuFeatures() {
    return true;
}

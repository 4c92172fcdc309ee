// The blend kernels shared by every compositor, and the processor probe.
#pragma once

bool DetectCpuFeatures();

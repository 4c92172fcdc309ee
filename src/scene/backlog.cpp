#include "scene/backlog.h"

BacklogRecord g_Backlog[kBacklogRecordCount];

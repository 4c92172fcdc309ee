/*
 * Holds the one table, whose pointer stays null until assigned.
 */
#include "common/start_guard_table.h"

StartGuardTable g_StartGuardTable;

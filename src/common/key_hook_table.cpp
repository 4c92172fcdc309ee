/*
 * Holds the one hook table, whose two pointers stay null until assigned.
 */
#include "common/key_hook_table.h"

KeyHookTable g_KeyHookTable;

/*
 * Holds the program-wide free-parts record that the header leaves undefined.
 */
#include "script/cmd_parts.h"

FreePartsRecord g_FreeParts;

#include "screens/option_screen.h"

OptionReturnState g_OptionReturnState;

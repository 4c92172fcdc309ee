// The custom menu.
#pragma once

bool ComposeCustomMenu();

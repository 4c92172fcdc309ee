// The hot-spot menu.
#pragma once

bool ComposeProcessMenu();

// The script-laid-out choice window.
#pragma once

bool ComposeSelectScreen();

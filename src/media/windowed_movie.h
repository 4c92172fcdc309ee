// Movies played in a child window.
#pragma once

bool ReleaseWindowedMovie();

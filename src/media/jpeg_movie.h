// JPEG frame-sequence movies decoded into the background.
#pragma once

bool CloseJpegMovie();
bool TickJpegMovieCounters();

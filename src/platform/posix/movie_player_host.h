// What the backends do with the movie players: the headless one delivers due frames itself and injects failures.
#pragma once
#include <cstdint>

namespace platform::posix {

// Headless: every running player decodes up to the clock's "now" and hands its due frame to the sink.
void DeliverDueMovieFrames();

// Test hooks: every open fails; the next poll of each player reports one event other than completion.
void SetMovieOpenFails(bool fails);
void QueueOtherMovieEvent();
// The number of players not yet closed.
int32_t LiveMoviePlayers();

} // namespace platform::posix

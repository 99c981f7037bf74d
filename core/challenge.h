// The challenge that raises the user level to 1 for this run: a random number the user answers
// with the response the site's challenge constant gives.
#pragma once

#include <string>

// The expected answer to a challenge: challenge xor constant in upper-case hex, no leading
// zeros.
std::string ChallengeResponse(unsigned challenge, unsigned constant);
// Shows a random challenge on row 23 and reads the response line; true when it is right, and
// UserLevel is then at least 1. Without a challenge constant in the site settings no response
// is right. Escape leaves it unanswered: false, the level unchanged.
bool RunChallenge();

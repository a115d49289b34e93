#pragma once
// Starting a program that outlives its caller, and opening a file with the
// desktop's application for its type, as the shell's "open" does elsewhere.
// Both say in words why nothing started, so that the person can be told.
#include <chrono>
#include <string>
#include <vector>

namespace platform {

// How long a started opener or viewer is watched: one that ends with a
// failure within this time could not show what it was given (xdg-open with
// no application for the file, a viewer without a display). A program that
// only has to start is watched for no time at all: how it ends is its own.
inline constexpr std::chrono::milliseconds kStartWatch{1500};

// Starts `argv` in `folder` (none: the caller's) in a process group of its
// own, with standard input from /dev/null, to outlive the call. Returns an
// empty string when it started and, within `watch`, did not end with a
// failure; otherwise what went wrong: "is not on PATH" (a bare program name
// that PATH does not hold), "could not be started: <reason>", "ended at once
// with exit status 3", "ended at once by signal 9".
std::string StartDetached(const std::vector<std::string>& argv, const std::string& folder,
                          std::chrono::milliseconds watch = kStartWatch);

// The desktop's opener, found on PATH.
inline constexpr const char* kDesktopOpener = "xdg-open";

// Hands `file` to the desktop's opener, started in `folder`. Returns an
// empty string when it took the file; otherwise "xdg-open " followed by
// what went wrong, as StartDetached says it.
std::string OpenWithDesktop(const std::string& file, const std::string& folder,
                            std::chrono::milliseconds watch = kStartWatch);

} // namespace platform

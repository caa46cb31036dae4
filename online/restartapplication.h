#pragma once

// Starts a new, separate instance of the editor ("-n") and ends this process at once with
// exit code 12, without returning to the event loop.
[[noreturn]] void restartApplication();

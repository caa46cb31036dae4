#pragma once

// Starts the upgrader, detached, for the pending update file; false when it could not start.
bool launch();

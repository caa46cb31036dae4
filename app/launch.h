#pragma once

// Starts the upgrader, detached, for the pending update file.
void launch();

#pragma once

namespace Fonts {

// Registers the editor's four monospace font files from the resources and makes the family
// "Consolas" that the themes name resolve to them. Needs the application object.
void registerApplicationFonts();

} // namespace Fonts

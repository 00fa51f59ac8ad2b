#pragma once

// The form's font family is a Japanese one that Debian does not ship; this
// names the families that stand in for it, in order of preference, so that
// the Japanese texts render as glyphs wherever the setup has installed one.
void InstallFormFontSubstitutes();

#pragma once

// The form's font family is a Japanese one that Debian does not ship; this
// names the families that stand in for it, in order of preference, so that
// the Japanese texts render as glyphs wherever the setup has installed one.
// On Windows the form's own family comes first where it is installed (on a
// Japanese Windows), then VL Gothic, which the program carries with it.
void InstallFormFontSubstitutes();

#pragma once

// The form is a plain widget, which a screen reader would take for a filler
// inside something else; to it the form is the application's window (a frame
// to AT-SPI). Installed once, before the form is first looked at.
void InstallWindowRole();

#pragma once

// Ties the running program to its desktop entry and gives its windows the
// program's icon, so that a desktop shows them under the entry's name and
// icon, also when the program runs from a build tree.
void InstallDesktopIdentity();

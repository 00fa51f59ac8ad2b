#pragma once

#include <QString>

// The title an application has when it sets none: the executable's file name
// without its directory, cut at its first ".", every character after the
// first in lower case. It captions the error boxes.
QString ApplicationTitle(const QString& executablePath);

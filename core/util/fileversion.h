#pragma once

#include <QString>

// The version of a program file, without its build number ("2.0.14" for the file version
// 2.0.14.0). Program files carry no version resource here: the client's own program file reports
// the version the client was built as, any other file an empty text.
QString fileVersion(const QString& programFile);

// fileVersion of the running client's own program file.
QString clientVersion();

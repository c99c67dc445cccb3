#pragma once

#include <QString>
#include <QVariant>

// Reads group/key of an INI file as text and stores it in *out as well. An empty file name gives
// an empty text and leaves *out alone; a missing file, group or key gives an empty text.
QString readIni(const QString& file, const QString& group, const QString& key, QString* out);

// Reads a key of an INI file; with an empty group the key is read at the top level of the file.
// False, with *out untouched, when the file name is empty or no file exists there; otherwise true
// with the value in *out (an invalid QVariant when the key is missing).
bool readIniVariant(const QString& file, const QString& group, const QString& key, QVariant* out);

#pragma once

#include <QString>

#include <string>

// The ".zeb" lesson container: a fixed 1024-byte header followed by the lesson's media file,
// byte for byte. Paths are UTF-8 texts (QString::toStdString()).

enum ZebResult : int {
    ZebOk = 0,
    ZebSourceError = -1,        // the source cannot be opened for reading (unwrap: or is shorter
                                // than the header, so it is no container)
    ZebDestinationError = -2,   // the destination cannot be opened for writing, or names the
                                // source itself
    ZebBufferError = -3,        // the copy buffer cannot be allocated
    ZebCopyError = -4           // reading, writing or closing failed during the copy
};

constexpr int kZebHeaderSize = 1024;
constexpr int kZebBlockSize = 0x80000;   // 512 KiB

// Writes the header and then the source's bytes to the destination (empty: source + ".zeb").
// The destination appears complete or not at all: on any failure an existing destination is
// left as it was and no partial file remains. The source is never touched.
int wrapZebFile(std::string source, std::string destination);

// Copies everything after the 1024-byte header (which is not examined) to the destination
// (empty: zebPlainPath of the source). Same guarantees as wrapZebFile.
int unwrapZebFile(std::string source, std::string destination);

// The plain file beside a container: the path with a trailing ".zeb" removed from its file name;
// empty when the file name does not end in ".zeb".
QString zebPlainPath(const QString& zebPath);

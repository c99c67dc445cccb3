#pragma once

#include <QtGlobal>

#include <functional>

// Outcome of a whole-file download or upload (NetworkConnect, HttpTransfer).
namespace TransferCode {
enum : int {
    Ok = 0,            // body received (and, for a download, written) or upload accepted
    NetworkError = 1,  // the network layer reported an error, or the reply was refused
    Timeout = 2,       // nothing moved within the time-out
    BadArgument = 3,   // empty URL, or empty file path of an upload
    FileError = 4      // folder not creatable, file not writable or not readable
};
}

// Outcome of a one-shot fetch or file download (NetworkHelper).
namespace NetworkHelperCode {
enum : int {
    Ok = 0,          // body received (file download: file written)
    Timeout = 1,     // nothing moved within the time-out
    ReplyError = 2,  // the reply finished with an error or a redirection status
    BadArgument = 3, // empty address or file name
    FileError = 4    // the file could not be written
};
}

// Byte counts of a transfer in progress; total is -1 while the size is not known yet.
using ProgressCallback = std::function<void(qint64 done, qint64 total)>;

#pragma once

#include <QString>

// One lesson to copy into the offline cache, as the learning page hands it to the download
// manager: the lesson stream's address, the lesson id (decimal; its value is the task id), the
// file to write (its extension chooses the output format) and a value kept for the copier.
struct DownLoadTaskInfo
{
    QString url;
    QString id;
    QString savePath;
    int reserved = 0;
};

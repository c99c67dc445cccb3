#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <atomic>

struct AVFormatContext;
class DownLoadListener;

// Copies one lesson stream, given by its http(s) address, into a local file without decoding:
// the packets of one video and one audio stream are read with FFmpeg's demuxer and written
// unchanged by the muxer of the output file's extension (".mp4", ".mp3"). Everything it has to
// say goes to its listener: the packet total, progress, error texts (diagnostic, never shown),
// and the end as finished or paused. Runs once, on the calling (pool) thread.
//
// The input is read twice: once to count its packets, then, opened anew, to copy them. A copy
// is finished only when it read its input to the end, wrote as many packets as it counted and
// closed a complete file; the first failed write or read ends it with an error. The stop flag
// ends a copy at the next packet and also breaks off a network wait; a read that gets nothing
// for the read time-out fails.
class DownLoadLoader : public QObject
{
    Q_OBJECT
public:
    explicit DownLoadLoader(QObject* parent = nullptr);
    ~DownLoadLoader() override;

    // Sets the listener and lowers the stop flag, so that every start begins unstopped.
    void setListener(DownLoadListener* listener);
    // Raises the stop flag; any thread.
    void stop();
    bool isStopped() const { return m_stop.load(); }

    // The whole copy. True when the copy pass ran; false when opening failed or the counting
    // pass was stopped.
    bool start(const QString& url, const QString& savePath, int reserved);

    // How long a network read may get nothing before it fails, and the least time between two
    // progress reports (the last count is always reported before the end).
    static constexpr int kDefaultReadTimeoutMs = 30000;
    static constexpr int kProgressIntervalMs = 250;
    // Tests shorten the read time-out; 0 restores the default.
    static void setReadTimeoutForTesting(int ms);

    // The address is one the copier reads from: http or https with a host.
    static bool isAcceptedAddress(const QString& url);

signals:
    void sigDownloadProgress(qlonglong bytesReceived, qlonglong bytesTotal);

public slots:
    void downloadProgress(qlonglong bytesReceived, qlonglong bytesTotal);

private:
    enum class CopyEnd { Stopped, EndOfInput, Failed };

    int openInput();
    int openOutput();
    void copyPackets();
    // Finishes the output: trailer when the header was written, then the file is closed. False
    // when either step failed.
    bool close();

    // Opens the address (the first time, or again for the copy pass) and reads its streams.
    bool openSource();
    void closeInput();
    void chooseStreams();
    int countPackets();
    void removeOutputFile();

    static int interruptCallback(void* opaque);

    void reportStarted(int total);
    void reportProgress(bool force);
    void reportPaused(int written);
    void reportError(const QString& text);
    void reportFinished();

    std::atomic<bool> m_stop { false };
    DownLoadListener* m_listener = nullptr;
    qint64 m_written = 0;
    qint64 m_total = 0;
    QString m_url;
    QString m_savePath;
    int m_reserved = 0;
    bool m_headerWritten = false;
    bool m_endOfInput = false;
    AVFormatContext* m_inputContext = nullptr;
    AVFormatContext* m_outputContext = nullptr;
    int m_videoIndex = -1;
    int m_audioIndex = -1;
    // Output streams of the chosen video and audio stream (-1: none).
    int m_videoOut = -1;
    int m_audioOut = -1;
    CopyEnd m_copyEnd = CopyEnd::Failed;
    bool m_outputCreated = false;
    qint64 m_reportedWritten = -1;
    QElapsedTimer m_sinceProgress;
};

/*
 * Copies one network media input into a local file packet by packet, without re-encoding. start()
 * does all the work in the calling thread: openInput() reads the input once to count packets and
 * opens it again, openOutput() creates the file and its header, copyPackets() moves the packets
 * and close() writes the trailer. stop() only sets a flag, which the loops poll and FFmpeg's
 * blocking calls see through interruptCallback(). The count from the first read decides at the end
 * whether the copy is complete.
 */
#include "learning/download/downloadloader.h"

#include "learning/download/downloadlistener.h"

#include <QDebug>
#include <QFile>
#include <QUrl>

#include <mutex>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/mathematics.h>
}

namespace {

// The only protocols an address may use, also for redirects and nested reads.
const char* const kInputProtocols = "http,https,tcp,tls";

std::atomic<int> g_readTimeoutMs { 0 };

// Outcomes of the steps below that can end a copy.
constexpr int kStepOk = 0;
constexpr int kStepFailed = -1;
constexpr int kStepStopped = -2;

// FFmpeg's message of an error code, at most 63 characters.
QString errorText(int code)
{
    char buffer[64] = { 0 };
    av_strerror(code, buffer, sizeof buffer);
    return QString::fromUtf8(buffer);
}

void initNetwork()
{
    static std::once_flag once;
    std::call_once(once, [] { avformat_network_init(); });
}

} // namespace

DownLoadLoader::DownLoadLoader(QObject* parent)
    : QObject(parent)
{
    initNetwork();
    connect(this, &DownLoadLoader::sigDownloadProgress, this, &DownLoadLoader::downloadProgress);
}

DownLoadLoader::~DownLoadLoader()
{
    closeInput();
    close();
}

// Clears a stop left from an earlier copy. start() does not clear it, so a stop() that arrives
// between this call and start() still holds, while one that arrives before this call is lost.
void DownLoadLoader::setListener(DownLoadListener* listener)
{
    m_listener = listener;
    m_stop.store(false);
}

void DownLoadLoader::stop()
{
    m_stop.store(true);
}

void DownLoadLoader::setReadTimeoutForTesting(int ms)
{
    g_readTimeoutMs.store(ms);
}

bool DownLoadLoader::isAcceptedAddress(const QString& url)
{
    const QUrl address(url, QUrl::StrictMode);
    if (!address.isValid() || address.host().isEmpty())
        return false;
    const QString scheme = address.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

void DownLoadLoader::downloadProgress(qlonglong bytesReceived, qlonglong bytesTotal)
{
    if (m_listener)
        m_listener->onProgress(bytesReceived, bytesTotal);
}

// Returns false when no copying began and true once copyPackets() has run, even if that ended in a
// pause or an error; the outcome itself goes to the listener.
bool DownLoadLoader::start(const QString& url, const QString& savePath, int reserved)
{
    m_url = url;
    m_savePath = savePath;
    m_reserved = reserved;
    m_written = 0;
    m_total = 0;
    m_endOfInput = false;
    m_outputCreated = false;
    m_reportedWritten = 0;
    m_copyEnd = CopyEnd::Failed;

    if (openInput() != kStepOk)
        return false;
    const int opened = openOutput();
    if (opened != kStepOk) {
        // close() comes before the removal because it releases the file, which some platforms
        // refuse to delete while it is open.
        closeInput();
        close();
        // A file that never got its header is of no use to anyone.
        removeOutputFile();
        if (opened == kStepStopped)
            reportPaused(0);
        return false;
    }

    copyPackets();
    closeInput();
    // Closed before the outcome is judged, since the last buffered data is written here and that
    // can still fail. The finished report therefore comes only after the trailer is written and
    // the file is closed.
    const bool closed = close();
    switch (m_copyEnd) {
    case CopyEnd::Stopped:
        reportPaused(int(m_written));
        break;
    case CopyEnd::Failed:
        break;  // the error has been reported
    case CopyEnd::EndOfInput:
        if (!closed) {
            reportError(QStringLiteral("can not finish the output file, outfile:") + m_savePath);
        } else if (m_written != m_total) {
            // An input that breaks off early can look like a normal end. With 500 packets counted
            // and 498 written, this reports an error instead of a finished copy.
            reportError(QStringLiteral("packets written %1 of %2, outfile:%3").arg(m_written).arg(m_total).arg(m_savePath));
        } else {
            reportProgress(true);
            reportFinished();
        }
        break;
    }
    return true;
}

// --- input ---

int DownLoadLoader::interruptCallback(void* opaque)
{
    // A non-zero value makes FFmpeg break off a blocking open or read with an error, so the
    // callers check m_stop before they report such an error as a failure.
    return static_cast<DownLoadLoader*>(opaque)->m_stop.load() ? 1 : 0;
}

bool DownLoadLoader::openSource()
{
    // Allocated here so that the interrupt callback is in place before avformat_open_input()
    // connects; otherwise stop() could not break off a slow connection.
    AVFormatContext* context = avformat_alloc_context();
    if (!context)
        return false;
    context->interrupt_callback.callback = &DownLoadLoader::interruptCallback;
    context->interrupt_callback.opaque = this;

    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", kInputProtocols, 0);
    const int timeoutMs = g_readTimeoutMs.load() > 0 ? g_readTimeoutMs.load() : kDefaultReadTimeoutMs;
    // rw_timeout is in microseconds: 2000 ms becomes 2000000. Widening to qint64 before the
    // multiplication keeps a large setting from overflowing int.
    av_dict_set_int(&options, "rw_timeout", qint64(timeoutMs) * 1000, 0);
    const QByteArray address = m_url.toUtf8();
    int result = avformat_open_input(&context, address.constData(), nullptr, &options);  // frees it on failure
    av_dict_free(&options);
    if (result < 0) {
        qDebug() << "can not open" << m_url << errorText(result);
        return false;
    }
    m_inputContext = context;
    result = avformat_find_stream_info(context, nullptr);
    if (result < 0) {
        qDebug() << "can not find stream info of" << m_url << errorText(result);
        closeInput();
        return false;
    }
    return true;
}

void DownLoadLoader::closeInput()
{
    if (m_inputContext)
        avformat_close_input(&m_inputContext);
}

// A later stream replaces an earlier one of its kind until both kinds are found: video 0, video 1,
// audio 2 gives 1 and 2, while audio 0, video 1, video 2 stops at video 1. An index stays -1 when
// its kind is absent.
void DownLoadLoader::chooseStreams()
{
    m_videoIndex = -1;
    m_audioIndex = -1;
    for (unsigned i = 0; i < m_inputContext->nb_streams; ++i) {
        const AVMediaType type = m_inputContext->streams[i]->codecpar->codec_type;
        if (type == AVMEDIA_TYPE_VIDEO)
            m_videoIndex = int(i);
        else if (type == AVMEDIA_TYPE_AUDIO)
            m_audioIndex = int(i);
        if (m_videoIndex >= 0 && m_audioIndex >= 0)
            break;
    }
}

// Reads the input to its end and counts only packets of the chosen streams, the same ones
// copyPackets() writes. The input is used up afterwards, so openInput() closes it and opens a new
// one.
int DownLoadLoader::countPackets()
{
    AVPacket* packet = av_packet_alloc();
    if (!packet)
        return kStepFailed;
    int outcome = kStepOk;
    qint64 counted = 0;
    for (;;) {
        if (m_stop.load()) {
            outcome = kStepStopped;
            break;
        }
        const int result = av_read_frame(m_inputContext, packet);
        if (result < 0) {
            if (result == AVERROR_EOF)
                outcome = kStepOk;
            else if (m_stop.load())
                outcome = kStepStopped;
            else {
                reportError(QStringLiteral("can not count packets, err msg:") + errorText(result));
                outcome = kStepFailed;
            }
            break;
        }
        if (packet->stream_index == m_videoIndex || packet->stream_index == m_audioIndex)
            ++counted;
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    m_total = counted;
    return outcome;
}

int DownLoadLoader::openInput()
{
    // Only the service's web addresses: nothing a reply names may read local files or run a
    // command.
    if (!isAcceptedAddress(m_url)) {
        qDebug() << "refused address" << m_url;
        reportError(QStringLiteral("can not find stream info"));
        return kStepFailed;
    }
    if (!openSource()) {
        if (m_stop.load())
            reportPaused(0);
        else
            reportError(QStringLiteral("can not find stream info"));
        return kStepFailed;
    }
    chooseStreams();
    const int counted = countPackets();
    closeInput();
    if (counted == kStepStopped)
        reportPaused(0);
    if (counted != kStepOk)
        return kStepFailed;

    // The copy pass reads the input anew from its start (a stream that cannot seek back is
    // copied all the same).
    const int video = m_videoIndex;
    // Both indexes are remembered because chooseStreams() overwrites the members after the second
    // opening. m_total holds only for the streams it was counted on, so a different choice ends
    // the attempt.
    const int audio = m_audioIndex;
    if (m_stop.load() || !openSource()) {
        if (m_stop.load())
            reportPaused(0);
        else
            reportError(QStringLiteral("can not find stream info"));
        return kStepFailed;
    }
    chooseStreams();
    if (m_videoIndex != video || m_audioIndex != audio) {
        closeInput();
        reportError(QStringLiteral("the input changed between its two reads"));
        return kStepFailed;
    }
    return kStepOk;
}

// --- output ---

int DownLoadLoader::openOutput()
{
    if (m_savePath.isEmpty()) {
        reportError(QStringLiteral("output file empty"));
        return kStepFailed;
    }
    const int dot = m_savePath.lastIndexOf(QLatin1Char('.'));
    // The text after the last dot names the muxer: "lesson.mp4" gives "mp4". A name FFmpeg does
    // not know leaves the output context null.
    const QByteArray muxer = (dot >= 0 ? m_savePath.mid(dot + 1) : m_savePath).toUtf8();
    const QByteArray path = m_savePath.toUtf8();
    avformat_alloc_output_context2(&m_outputContext, nullptr, muxer.constData(), path.constData());
    if (!m_outputContext) {
        reportError(QStringLiteral("can not alloc output context"));
        return kStepFailed;
    }

    // The chosen video stream first, then the chosen audio stream; nothing else is copied.
    for (int* in : { &m_videoIndex, &m_audioIndex }) {
        if (*in < 0)
            continue;
        const AVStream* source = m_inputContext->streams[*in];
        AVStream* target = avformat_new_stream(m_outputContext, nullptr);
        if (!target || avcodec_parameters_copy(target->codecpar, source->codecpar) < 0) {
            reportError(QStringLiteral("can not new out stream"));
            return kStepFailed;
        }
        // The tag belongs to the source container and may not suit the target one; zero lets the
        // muxer pick its own.
        target->codecpar->codec_tag = 0;
        // Only a hint: avformat_write_header() may replace it, so copyPackets() reads the time
        // base back from the output stream.
        target->time_base = source->time_base;
        // A cover picture stays a cover picture (the MP3 muxer takes nothing else as video).
        target->disposition = source->disposition;
        (in == &m_videoIndex ? m_videoOut : m_audioOut) = target->index;
    }
    if (m_stop.load())
        return kStepStopped;

    if (!(m_outputContext->oformat->flags & AVFMT_NOFILE)) {
        // "file:" in front, so that no part of the path is ever taken for a protocol.
        const QByteArray target = QByteArrayLiteral("file:") + path;
        const int result = avio_open(&m_outputContext->pb, target.constData(), AVIO_FLAG_WRITE);
        if (result < 0) {
            reportError(QStringLiteral("can not open output file:") + m_savePath + QStringLiteral(",err msg:")
                        + errorText(result));
            return kStepFailed;
        }
        // Set only once the open has succeeded, so removeOutputFile() leaves alone a file that
        // could not be opened.
        m_outputCreated = true;
    }
    const int result = avformat_write_header(m_outputContext, nullptr);
    if (result < 0) {
        reportError(QStringLiteral("can not write output header, outfile:") + m_savePath + QStringLiteral(",err msg:")
                    + errorText(result));
        return kStepFailed;
    }
    m_headerWritten = true;
    return kStepOk;
}

void DownLoadLoader::copyPackets()
{
    reportStarted(int(m_total));
    m_sinceProgress.start();
    AVPacket* packet = av_packet_alloc();
    if (!packet) {
        reportError(QStringLiteral("can not alloc packet"));
        m_copyEnd = CopyEnd::Failed;
        return;
    }
    for (;;) {
        if (m_stop.load()) {
            m_copyEnd = CopyEnd::Stopped;
            break;
        }
        int result = av_read_frame(m_inputContext, packet);
        if (result < 0) {
            if (result == AVERROR_EOF) {
                m_endOfInput = true;
                m_copyEnd = CopyEnd::EndOfInput;
            } else if (m_stop.load()) {
                m_copyEnd = CopyEnd::Stopped;
            } else {
                reportError(QStringLiteral("can not write outputstream header, outfile:") + m_savePath
                            + QStringLiteral(",err msg:") + errorText(result));
                m_copyEnd = CopyEnd::Failed;
            }
            break;
        }
        const int in = packet->stream_index;
        // Input and output indexes can differ: if audio at input 1 is the only chosen stream, its
        // output index is 0. Packets of other streams get -1 and are dropped uncounted.
        const int out = in == m_videoIndex ? m_videoOut : in == m_audioIndex ? m_audioOut : -1;
        if (out < 0) {
            av_packet_unref(packet);
            continue;
        }
        const AVRational from = m_inputContext->streams[in]->time_base;
        const AVRational to = m_outputContext->streams[out]->time_base;
        // AV_ROUND_PASS_MINMAX lets AV_NOPTS_VALUE through unchanged, so a missing timestamp stays
        // missing. A pts of 40 in units of 1/1000 becomes 3600 in units of 1/90000, the same 40
        // ms.
        const auto rounding = AVRounding(AV_ROUND_NEAR_INF | AV_ROUND_PASS_MINMAX);
        packet->pts = av_rescale_q_rnd(packet->pts, from, to, rounding);
        packet->dts = av_rescale_q_rnd(packet->dts, from, to, rounding);
        packet->duration = av_rescale_q(packet->duration, from, to);
        packet->pos = -1;
        packet->stream_index = out;
        result = av_interleaved_write_frame(m_outputContext, packet);  // takes the packet over
        if (result < 0) {
            reportError(QStringLiteral("while writing video frame error:") + m_savePath + QStringLiteral(",err msg:")
                        + errorText(result));
            m_copyEnd = CopyEnd::Failed;
            break;
        }
        // Counts packets the muxer has accepted; some may wait in its interleaving queue until
        // close() writes the trailer.
        ++m_written;
        reportProgress(false);
    }
    av_packet_free(&packet);
}

// Runs for paused and failed copies too, so a partial file also gets a trailer if its header was
// written. The trailer needs the open file, and pb is closed before the context that holds it is
// freed.
bool DownLoadLoader::close()
{
    bool ok = true;
    if (m_outputContext) {
        if (m_headerWritten && av_write_trailer(m_outputContext) < 0)
            ok = false;
        if (!(m_outputContext->oformat->flags & AVFMT_NOFILE) && m_outputContext->pb) {
            // A write error may show up only when the buffer is flushed, so the error field is
            // read after that.
            avio_flush(m_outputContext->pb);
            if (m_outputContext->pb->error < 0)
                ok = false;
            if (avio_closep(&m_outputContext->pb) < 0)
                ok = false;
        }
        avformat_free_context(m_outputContext);
        m_outputContext = nullptr;
    }
    m_headerWritten = false;
    m_videoOut = -1;
    m_audioOut = -1;
    return ok;
}

// Used when openOutput() did not succeed; a copy that pauses or fails later keeps its partial
// file.
void DownLoadLoader::removeOutputFile()
{
    if (m_outputCreated)
        QFile::remove(m_savePath);
    m_outputCreated = false;
}

// --- reports ---

void DownLoadLoader::reportStarted(int total)
{
    if (m_listener)
        m_listener->onStarted(total);
}

// Leaves at least kProgressIntervalMs between reports. force skips that wait but not the check for
// new packets, so the last count is not reported twice and an input with 0 packets finishes
// without a progress report.
void DownLoadLoader::reportProgress(bool force)
{
    if (m_written == m_reportedWritten)
        return;
    if (!force && m_sinceProgress.elapsed() < kProgressIntervalMs)
        return;
    m_reportedWritten = m_written;
    m_sinceProgress.restart();
    if (m_listener)
        m_listener->onProgress(m_written, m_total);
}

void DownLoadLoader::reportPaused(int written)
{
    if (m_listener)
        m_listener->onPaused(written);
}

void DownLoadLoader::reportError(const QString& text)
{
    if (m_listener)
        m_listener->onError(text);
}

void DownLoadLoader::reportFinished()
{
    if (m_listener)
        m_listener->onFinished();
}

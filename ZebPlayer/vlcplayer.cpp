#include "ZebPlayer/vlcplayer.h"

#include <cerrno>
#include <vector>

#include <QByteArray>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMetaObject>
#include <QUrl>

#include <vlc/vlc.h>

#include "ZebPlayer/mediaaddress.h"
#include "ZebPlayer/zeblog.h"

namespace {
// Shared by every VLCPlayer of the process: set on a buffering report until the next time
// report, and the volume (percent) every new media player starts with.
std::atomic<bool> s_buffering{false};
std::atomic<int> s_volume{50};

QStringList& extraArguments()
{
    static QStringList arguments;
    return arguments;
}

const libvlc_event_e kEvents[] = {
    libvlc_MediaPlayerBuffering, libvlc_MediaPlayerPlaying,    libvlc_MediaPlayerPaused,
    libvlc_MediaPlayerStopped,   libvlc_MediaPlayerEndReached, libvlc_MediaPlayerTimeChanged,
    libvlc_MediaPlayerAudioVolume, libvlc_MediaPlayerEncounteredError,
};

// Only what the engine itself would open: http and https addresses and local files, never a
// folder (libvlc would play its contents) or a device.
bool isPlayable(const QString& path)
{
    if (path.isEmpty())
        return false;
    const MediaAddress address = MediaAddress::resolve(path);
    if (!address.accepted)
        return false;
    if (address.network)
        return true;
    const QFileInfo info(QString::fromUtf8(address.url.mid(5))); // "file:" + absolute path
    return !info.exists() || info.isFile();
}

QString localPathOf(const QString& path)
{
    return QFileInfo(QString::fromUtf8(MediaAddress::resolve(path).url.mid(5))).absoluteFilePath();
}
} // namespace

VLCPlayer::VLCPlayer(QObject* parent)
    : QObject(parent)
{
    qRegisterMetaType<VLCPlayer::PLAYERSTATE>("VLCPlayer::PLAYERSTATE");
    qRegisterMetaType<qlonglong>("qlonglong");

    QStringList arguments{QStringLiteral("--no-drop-late-frames"), QStringLiteral("--no-skip-frames"),
                          QStringLiteral("--network-caching=500"), QStringLiteral("--image-duration=3")};
    // Without a window system libvlc would fall back to a text output of its own.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        arguments << QStringLiteral("--vout=dummy");
    arguments << extraArguments();
    std::vector<QByteArray> utf8;
    std::vector<const char*> argv;
    for (const QString& argument : arguments)
        utf8.push_back(argument.toUtf8());
    for (const QByteArray& argument : utf8)
        argv.push_back(argument.constData());
    m_instance = libvlc_new(int(argv.size()), argv.data());
    if (!m_instance)
        ZLOG << "libvlc_new failed";

    connect(this, &VLCPlayer::sigPlayListTime, this, &VLCPlayer::slotSliderChanged);
}

VLCPlayer::~VLCPlayer()
{
    releasePlayer();
    if (m_instance)
        libvlc_release(m_instance);
}

void VLCPlayer::setExtraArguments(const QStringList& arguments)
{
    extraArguments() = arguments;
}

bool VLCPlayer::isAudioOnly(const QString& path)
{
    const MediaAddress address = MediaAddress::resolve(path);
    const QString name = address.network ? QUrl(path).path() : path;
    return QFileInfo(name).suffix().compare(QLatin1String("mp3"), Qt::CaseInsensitive) == 0;
}

libvlc_media_t* VLCPlayer::makeMedia(const QString& path) const
{
    if (MediaAddress::resolve(path).network)
        return libvlc_media_new_location(m_instance, path.toUtf8().constData());
    return libvlc_media_new_path(m_instance, localPathOf(path).toUtf8().constData());
}

bool VLCPlayer::createMediaPlayer(WId window)
{
    m_player = libvlc_media_player_new(m_instance);
    if (!m_player)
        return false;
    libvlc_audio_set_volume(m_player, s_volume);
    disableVideoInput();
    attachEvents();
    if (window)
        libvlc_media_player_set_xwindow(m_player, uint32_t(window));
    return true;
}

void VLCPlayer::attachEvents()
{
    libvlc_event_manager_t* events = libvlc_media_player_event_manager(m_player);
    for (libvlc_event_e type : kEvents)
        libvlc_event_attach(events, type, &VLCPlayer::onEvent, this);
}

void VLCPlayer::detachEvents()
{
    // libvlc reports with its event lock held: once detached, no report is running any more.
    libvlc_event_manager_t* events = libvlc_media_player_event_manager(m_player);
    for (libvlc_event_e type : kEvents)
        libvlc_event_detach(events, type, &VLCPlayer::onEvent, this);
}

void VLCPlayer::disableVideoInput()
{
    if (!m_player)
        return;
    libvlc_video_set_mouse_input(m_player, 0);
    libvlc_video_set_key_input(m_player, 0);
}

int VLCPlayer::play(const QString& path, qint64 startSec, WId window)
{
    if (path.isEmpty()) {
        ZLOG << QStringLiteral("文件不存在");
        return -1;
    }
    if (!m_instance) {
        ZLOG << QStringLiteral("vlc 实例不存在");
        return -1;
    }
    if (!isPlayable(path)) {
        ZLOG << "not played:" << path;
        return -1;
    }
    releasePlayer();

    libvlc_media_t* media = makeMedia(path);
    if (!media)
        return -1;
    if (!createMediaPlayer(isAudioOnly(path) ? 0 : window)) {
        libvlc_media_release(media);
        return -1;
    }
    libvlc_media_player_set_media(m_player, media);
    libvlc_media_release(media); // the player keeps its own reference
    m_path = path;
    if (libvlc_media_player_play(m_player) != 0) {
        releasePlayer();
        return -1;
    }
    if (startSec > 0)
        libvlc_media_player_set_time(m_player, libvlc_time_t(startSec) * 1000);
    emit sigStartPlay(QString(), path);
    return 0;
}

int VLCPlayer::playList(const QStringList& list, WId window)
{
    if (!m_instance) {
        ZLOG << QStringLiteral("vlc 实例不存在");
        return -1;
    }
    if (list.isEmpty()) {
        ZLOG << QStringLiteral("播放列表不存在");
        return -1;
    }
    const QString intro = list.value(0);
    const QString lesson = list.value(1);
    if (!isPlayable(lesson)) {
        ZLOG << "not played:" << lesson;
        return -1;
    }
    releasePlayer();
    m_pendingSecond = list.value(2).toInt();
    m_introPath = intro;
    m_path = lesson;
    // An intro that is not played leaves the lesson to start at once.
    if (isPlayable(intro))
        m_introMedia = makeMedia(intro);
    m_lessonMedia = makeMedia(lesson);
    if (!m_lessonMedia || !createMediaPlayer(window)) {
        releasePlayer();
        return -1;
    }
    libvlc_media_player_set_media(m_player, m_introMedia ? m_introMedia : m_lessonMedia);
    if (libvlc_media_player_play(m_player) != 0) {
        releasePlayer();
        return -1;
    }
    if (m_introMedia)
        emit sigStartPlay(QString(), intro);
    return 1;
}

void VLCPlayer::playLesson()
{
    libvlc_media_player_set_media(m_player, m_lessonMedia);
    if (libvlc_media_player_play(m_player) != 0)
        emit sigPlayError(-1, QStringLiteral("can't open the media"));
}

bool VLCPlayer::stop()
{
    // Reports from before the stop are out of date once it is handled; the stop's own follow.
    ++m_generation;
    if (!m_player)
        return false;
    libvlc_media_player_set_pause(m_player, 1);
    libvlc_media_player_stop(m_player);
    return true;
}

bool VLCPlayer::pause()
{
    if (!m_player)
        return false;
    libvlc_media_player_pause(m_player);
    return true;
}

bool VLCPlayer::resume()
{
    return m_player && libvlc_media_player_play(m_player) == 0;
}

bool VLCPlayer::close()
{
    return releasePlayer();
}

bool VLCPlayer::releasePlayer()
{
    // Reports already on their way to the GUI thread belong to the player going away.
    ++m_generation;
    m_pendingSecond = 0;
    m_lastLength = 0;
    m_lessonStarted = false;
    const bool hadPlayer = m_player != nullptr;
    // Nothing is freed while libvlc may still report: events off first, then the player stopped.
    if (m_player) {
        detachEvents();
        libvlc_media_player_stop(m_player);
        libvlc_media_player_release(m_player);
    }
    if (m_introMedia)
        libvlc_media_release(m_introMedia);
    if (m_lessonMedia)
        libvlc_media_release(m_lessonMedia);
    m_player = nullptr;
    m_introMedia = nullptr;
    m_lessonMedia = nullptr;
    m_introPath.clear();
    m_path.clear();
    return hadPlayer;
}

int VLCPlayer::state() const
{
    return m_player ? int(libvlc_media_player_get_state(m_player)) : -1;
}

qint64 VLCPlayer::time() const
{
    return m_player ? qint64(libvlc_media_player_get_time(m_player)) : 0;
}

qint64 VLCPlayer::length() const
{
    return m_player ? qint64(libvlc_media_player_get_length(m_player)) : 0;
}

QString VLCPlayer::version() const
{
    return QString::fromUtf8(libvlc_get_version());
}

void VLCPlayer::slotVolumValueChanged(int value)
{
    if (m_player)
        libvlc_audio_set_volume(m_player, value);
}

void VLCPlayer::slotSliderChanged(int value)
{
    if (m_player && libvlc_media_player_is_seekable(m_player))
        libvlc_media_player_set_time(m_player, libvlc_time_t(value) * 1000);
}

VLCPlayer::Item VLCPlayer::itemOf(libvlc_media_t* media) const
{
    if (!media || !m_lessonMedia)
        return Item::None;
    if (media == m_introMedia)
        return Item::Intro;
    if (media == m_lessonMedia)
        return Item::Lesson;
    return Item::None;
}

void VLCPlayer::onEvent(const libvlc_event_t* event, void* opaque)
{
    static_cast<VLCPlayer*>(opaque)->post(event);
}

// On a libvlc thread (or inside a libvlc call of the GUI thread): nothing here may wait for the
// player's input, so the report is copied and handled later on the GUI thread.
void VLCPlayer::post(const libvlc_event_t* event)
{
    Notice notice;
    notice.generation = m_generation;
    notice.type = event->type;
    auto* player = static_cast<libvlc_media_player_t*>(event->p_obj);
    switch (event->type) {
    case libvlc_MediaPlayerBuffering:
        notice.amount = event->u.media_player_buffering.new_cache;
        break;
    case libvlc_MediaPlayerTimeChanged:
        notice.value = event->u.media_player_time_changed.new_time;
        break;
    case libvlc_MediaPlayerAudioVolume:
        s_volume = int(event->u.media_player_audio_volume.volume * 100);
        return;
    case libvlc_MediaPlayerPlaying:
    case libvlc_MediaPlayerEndReached:
    case libvlc_MediaPlayerEncounteredError:
        // The play list's media stay while events are attached.
        if (libvlc_media_t* media = libvlc_media_player_get_media(player)) {
            notice.item = itemOf(media);
            notice.value = libvlc_media_get_duration(media);
            libvlc_media_release(media);
        }
        break;
    default:
        break;
    }
    QMetaObject::invokeMethod(this, [this, notice] { handle(notice); }, Qt::QueuedConnection);
}

void VLCPlayer::handle(const Notice& notice)
{
    if (notice.generation != m_generation)
        return;
    switch (notice.type) {
    case libvlc_MediaPlayerBuffering: {
        // libvlc goes on filling its buffer while paused, and reports of a player just stopped may
        // still arrive: only a player on its way to play or playing is playing.
        const libvlc_state_t state = libvlc_media_player_get_state(m_player);
        if (state == libvlc_Opening || state == libvlc_Buffering || state == libvlc_Playing) {
            s_buffering = true;
            emit sigPlayWaitLoad(true);
            emit sigVideoPlayStateChange(Playing);
        }
        emit sigVideoPlayCache(int(notice.amount));
        break;
    }
    case libvlc_MediaPlayerPlaying: {
        const qint64 seconds = notice.value > 0 ? notice.value / 1000 : 0;
        if (seconds != m_lastLength) {
            m_lastLength = seconds;
            emit sigVideoAllTime(seconds);
        }
        emit sigVideoPlayStateChange(Playing);
        if (notice.item == Item::Lesson && !m_lessonStarted) {
            m_lessonStarted = true;
            emit sigStartPlay(m_introPath, m_path);
            if (m_pendingSecond > 0) {
                const int second = m_pendingSecond;
                m_pendingSecond = 0;
                emit sigPlayListTime(second);
            }
        }
        break;
    }
    case libvlc_MediaPlayerPaused:
        emit sigVideoPlayStateChange(Paused);
        break;
    case libvlc_MediaPlayerStopped:
        emit sigVideoPlayStateChange(Stopped);
        break;
    case libvlc_MediaPlayerEndReached:
        // The intro of a play list ends and the lesson follows in the same player.
        if (notice.item == Item::Intro) {
            emit sigVideoPlayStateChange(IntroEnded);
            playLesson();
        } else {
            emit sigPlayerEndReached(QString());
            emit sigVideoPlayStateChange(Ended);
        }
        break;
    case libvlc_MediaPlayerTimeChanged:
        if (s_buffering.exchange(false))
            emit sigPlayWaitLoad(false);
        emit sigVideoPlayCurrentTime(int(notice.value / 1000));
        break;
    case libvlc_MediaPlayerEncounteredError:
        handleError(notice.item);
        break;
    default:
        break;
    }
}

void VLCPlayer::handleError(Item item)
{
    // An intro that cannot be opened goes on to the lesson.
    if (item == Item::Intro) {
        ZLOG << "intro not played:" << m_introPath;
        playLesson();
        return;
    }
    const bool missingFile = !MediaAddress::resolve(m_path).network && !QFileInfo::exists(localPathOf(m_path));
    const int code = missingFile ? -ENOENT : -1;
    const QString text = missingFile ? zeblog::errorText(code) : QStringLiteral("can't open the media");
    ZLOG << "can't play" << m_path << text;
    emit sigPlayError(code, text);
}

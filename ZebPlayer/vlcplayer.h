#pragma once

#include <atomic>

#include <QImage>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>

struct libvlc_instance_t;
struct libvlc_media_t;
struct libvlc_media_player_t;
struct libvlc_event_t;

// The libvlc playback engine: a thin wrapper that plays one file or address, or a lesson play
// list (intro clip, lesson, start second), into the X window it is given. The play list's two
// media play one after the other in the same media player: the wrapper starts the lesson itself
// when the intro ends or cannot be opened (libvlc's own list player gives up on an item it
// cannot open, and can restart a list that was stopped while it was still taking in its end).
// It keeps no queue, deletes no files and draws nothing itself.
//
// Operations run on the GUI thread. libvlc reports on its own threads; the wrapper turns each
// report into a notice that is handled on the GUI thread, where every signal is emitted. Notices
// of a player that has been released since are dropped, so a window never hears about a medium
// it no longer plays.
class VLCPlayer : public QObject
{
    Q_OBJECT
public:
    enum PLAYERSTATE { Playing = 3, Paused = 4, Stopped = 5, Ended = 6, IntroEnded = 9 };
    Q_ENUM(PLAYERSTATE)

    explicit VLCPlayer(QObject* parent = nullptr);
    ~VLCPlayer() override;

    // Arguments added to those of every libvlc instance made after the call (a test run under a
    // virtual X server passes its null audio output here).
    static void setExtraArguments(const QStringList& arguments);

    // 0 when libvlc started the medium, -1 when it was refused or could not be started. Only
    // http and https addresses and local files are played (a folder is refused).
    int play(const QString& path, qint64 startSec, WId window);
    // A lesson play list: intro clip, lesson, start second of the lesson. 1 when started, -1 when
    // refused (no lesson, or a lesson address that is not played).
    int playList(const QStringList& list, WId window);
    bool stop();
    bool pause();
    bool resume();
    bool close();
    bool releasePlayer();
    // libvlc's state number of the media player; -1 without one.
    int state() const;
    qint64 time() const;
    qint64 length() const;
    QString version() const;
    // The video output leaves mouse and key input to the window it draws into.
    void disableVideoInput();

    // Whether a medium plays without a video window: sound files, told by the ".mp3" suffix of
    // the file name (an address's query is not part of it).
    static bool isAudioOnly(const QString& path);

public slots:
    void slotVolumValueChanged(int value);
    void slotSliderChanged(int value);

signals:
    void sigVideoAllTime(qlonglong sec);
    void sigVideoPlayCurrentTime(int sec);
    void sigVideoPlayCache(int cache);
    void sigVideoPlayStateChange(VLCPlayer::PLAYERSTATE state);
    // Never emitted by the engine: the window hands still pictures (cover, black frame) to its
    // label through it.
    void sigOneFrameArrived(QImage img, bool flag);
    void sigPlayWaitLoad(bool waiting);
    void sigStartPlay(QString previousPath, QString currentPath);
    void sigPlayerEndReached(QString str);
    // A medium could not be played: -2 for a missing local file, -1 otherwise.
    void sigPlayError(int ret, QString info);
    void sigPlayListTime(int value);

private:
    enum class Item { None, Intro, Lesson };
    struct Notice
    {
        int generation = 0;
        int type = 0;
        Item item = Item::None;
        qint64 value = 0;   // time or length (ms)
        float amount = 0;   // buffering percentage or volume
    };

    static void onEvent(const libvlc_event_t* event, void* opaque);
    void post(const libvlc_event_t* event);
    void handle(const Notice& notice);
    void handleError(Item item);
    Item itemOf(libvlc_media_t* media) const;
    libvlc_media_t* makeMedia(const QString& path) const;
    bool createMediaPlayer(WId window);
    void playLesson();
    void attachEvents();
    void detachEvents();

    libvlc_instance_t* m_instance = nullptr;
    libvlc_media_player_t* m_player = nullptr;
    // The play list's two media (owned; null when no play list is loaded, the intro also when it
    // is not played).
    libvlc_media_t* m_introMedia = nullptr;
    libvlc_media_t* m_lessonMedia = nullptr;
    QString m_path;          // the single medium, or the play list's lesson
    QString m_introPath;
    int m_pendingSecond = 0; // start second of the play list's lesson, until it is applied
    qint64 m_lastLength = 0; // length sent last (s)
    bool m_lessonStarted = false;
    std::atomic<int> m_generation{0};
};

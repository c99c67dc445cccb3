/*
 * Runs wrapZebFile and unwrapZebFile on real files in a temporary folder: wrapping puts a fixed
 * header before a file's bytes, and unwrapping drops that many bytes from the front. Cases write
 * their sources, call the functions, then check the returned code and what lies on disk, including
 * that refused or failed calls leave earlier files as they were. When no destination is given, the
 * name is derived by adding or removing a final .zeb. Every case and data row starts in a fresh
 * folder.
 */
#include "learning/store/zebfile.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <memory>
#include <sys/resource.h>

namespace {

// The seed depends on the size alone, so equal sizes give equal bytes on every run; files that
// must be told apart need different sizes, such as 100 and 1023 bytes.
QByteArray randomBytes(int size)
{
    QByteArray bytes(size, '\0');
    QRandomGenerator generator(size + 7);
    for (int i = 0; i < size; ++i)
        bytes[i] = char(generator.bounded(256));
    return bytes;
}

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// A file that cannot be opened reads as empty, so only a comparison with non-empty content also
// shows that the file exists.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::string s(const QString& path)
{
    return path.toStdString();
}

} // namespace

class TestZebFile : public QObject
{
    Q_OBJECT
private slots:
    void init();

    void roundTripIsByteIdentical_data();
    void roundTripIsByteIdentical();
    void headerLayout();
    void defaultDestinations_data();
    void defaultDestinations();
    void unwrapWithoutZebNameIsRefused();
    void destinationEqualToSourceIsRefused();
    void sourceShorterThanHeaderIsRefused();
    void anyFileUnwrapsWithoutComplaint();
    void existingDestinationIsReplaced();
    void unopenableFiles();
    void failedWriteLeavesNoHalfFile();
    void nonAsciiPaths();

private:
    QString path(const QString& name) const { return m_dir->filePath(name); }
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestZebFile::init()
{
    // Runs before each test function and each data row; replacing the old QTemporaryDir deletes
    // its folder, so no file carries over.
    m_dir.reset(new QTemporaryDir);
    QVERIFY(m_dir->isValid());
}

void TestZebFile::roundTripIsByteIdentical_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("empty") << 0;
    QTest::newRow("1023 bytes") << 1023;
    QTest::newRow("1024 bytes") << 1024;
    // Sizes at and just past a block edge catch a copy loop that drops or repeats its last chunk.
    QTest::newRow("one block") << kZebBlockSize;
    QTest::newRow("one block and a byte") << kZebBlockSize + 1;
    QTest::newRow("three blocks") << 3 * kZebBlockSize;
}

void TestZebFile::roundTripIsByteIdentical()
{
    QFETCH(int, size);
    const QByteArray content = randomBytes(size);
    QVERIFY(writeFile(path("lesson.mp4"), content));

    QCOMPARE(wrapZebFile(s(path("lesson.mp4")), s(path("lesson.mp4.zeb"))), int(ZebOk));
    QCOMPARE(QFileInfo(path("lesson.mp4.zeb")).size(), qint64(size) + kZebHeaderSize);
    QCOMPARE(readFile(path("lesson.mp4.zeb")).mid(kZebHeaderSize), content);
    QCOMPARE(readFile(path("lesson.mp4")), content);   // the source stays

    QCOMPARE(unwrapZebFile(s(path("lesson.mp4.zeb")), s(path("copy.mp4"))), int(ZebOk));
    QCOMPARE(readFile(path("copy.mp4")), content);
}

void TestZebFile::headerLayout()
{
    QVERIFY(writeFile(path("a.mp3"), "ID3"));
    QCOMPARE(wrapZebFile(s(path("a.mp3")), std::string()), int(ZebOk));
    const QByteArray zeb = readFile(path("a.mp3.zeb"));
    QCOMPARE(zeb.size(), kZebHeaderSize + 3);
    // The explicit length matters: without it the array would end at the first zero byte and hold
    // 2 bytes instead of 8.
    QCOMPARE(zeb.left(8), QByteArray("\xEF\xEF\0\0\0\0\0\0", 8));
    QCOMPARE(zeb.mid(8, 12), QByteArray("ZEBVIDEOPLAY"));
    // Offsets 20 to 80 need only be ASCII letters; the checked pieces, 8 + 12 + 61 + 939 + 4,
    // cover 1024 bytes without a gap.
    const QByteArray marker = zeb.mid(20, 61);
    for (char c : marker)
        QVERIFY2((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'), marker.constData());
    QCOMPARE(zeb.mid(81, 1020 - 81), QByteArray(1020 - 81, '\0'));
    QCOMPARE(zeb.mid(1020, 4), QByteArray("\xEF\xEF\0\0", 4));
    // Every file carries the same header.
    QVERIFY(writeFile(path("b.mp4"), randomBytes(5000)));
    QCOMPARE(wrapZebFile(s(path("b.mp4")), std::string()), int(ZebOk));
    QCOMPARE(readFile(path("b.mp4.zeb")).left(kZebHeaderSize), zeb.left(kZebHeaderSize));
}

void TestZebFile::defaultDestinations_data()
{
    QTest::addColumn<QString>("zebName");
    QTest::addColumn<QString>("plainName");
    QTest::newRow("lesson file") << "12345pl.mp4.zeb" << "12345pl.mp4";
    QTest::newRow(".zeb twice") << "a.zeb.mp4.zeb" << "a.zeb.mp4";
    // One suffix goes per unwrap: a.mp4.zeb.zeb becomes a.mp4.zeb, not a.mp4.
    QTest::newRow("trailing .zeb only") << "a.mp4.zeb.zeb" << "a.mp4.zeb";
    QTest::newRow("folder named .zeb") << "dir.zeb/f.mp4.zeb" << "dir.zeb/f.mp4";
}

void TestZebFile::defaultDestinations()
{
    QFETCH(QString, zebName);
    QFETCH(QString, plainName);
    QVERIFY(QDir(m_dir->path()).mkpath("dir.zeb"));
    const QByteArray content = randomBytes(2000);
    QVERIFY(writeFile(path(plainName), content));

    QCOMPARE(wrapZebFile(s(path(plainName)), std::string()), int(ZebOk));
    QVERIFY(QFile::exists(path(zebName)));
    // With the plain file gone, the final read can only succeed on what unwrapZebFile wrote.
    QVERIFY(QFile::remove(path(plainName)));
    QCOMPARE(zebPlainPath(path(zebName)), path(plainName));
    QCOMPARE(unwrapZebFile(s(path(zebName)), std::string()), int(ZebOk));
    QCOMPARE(readFile(path(plainName)), content);
}

void TestZebFile::unwrapWithoutZebNameIsRefused()
{
    const QByteArray content = randomBytes(3000);
    QVERIFY(writeFile(path("lesson.mp4"), content));
    QCOMPARE(zebPlainPath(path("lesson.mp4")), QString());
    // Stripping the suffix here would leave no file name, so the answer is empty, as for a name
    // without .zeb.
    QCOMPARE(zebPlainPath(path(".zeb")), QString());
    QCOMPARE(unwrapZebFile(s(path("lesson.mp4")), std::string()), int(ZebDestinationError));
    QCOMPARE(readFile(path("lesson.mp4")), content);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList { "lesson.mp4" });
}

void TestZebFile::destinationEqualToSourceIsRefused()
{
    const QByteArray content = randomBytes(3000);
    QVERIFY(writeFile(path("lesson.mp4.zeb"), content));
    // The same file spelled differently: comparing path strings would not reveal it, nor would it
    // reveal the link made below.
    const QString sameByOtherName = m_dir->path() + "/./lesson.mp4.zeb";
    QCOMPARE(unwrapZebFile(s(path("lesson.mp4.zeb")), s(sameByOtherName)), int(ZebDestinationError));
    QCOMPARE(wrapZebFile(s(path("lesson.mp4.zeb")), s(path("lesson.mp4.zeb"))), int(ZebDestinationError));
    QVERIFY(QFile::link(path("lesson.mp4.zeb"), path("link.zeb")));
    QCOMPARE(unwrapZebFile(s(path("lesson.mp4.zeb")), s(path("link.zeb"))), int(ZebDestinationError));
    QCOMPARE(readFile(path("lesson.mp4.zeb")), content);
}

void TestZebFile::sourceShorterThanHeaderIsRefused()
{
    QVERIFY(writeFile(path("short.mp4.zeb"), randomBytes(kZebHeaderSize - 1)));
    QCOMPARE(unwrapZebFile(s(path("short.mp4.zeb")), std::string()), int(ZebSourceError));
    QVERIFY(!QFile::exists(path("short.mp4")));

    const QByteArray earlier = randomBytes(100);
    QVERIFY(writeFile(path("kept.mp4"), earlier));
    QCOMPARE(unwrapZebFile(s(path("short.mp4.zeb")), s(path("kept.mp4"))), int(ZebSourceError));
    QCOMPARE(readFile(path("kept.mp4")), earlier);

    // Exactly a header: an empty lesson.
    QVERIFY(writeFile(path("header.zeb"), randomBytes(kZebHeaderSize)));
    QCOMPARE(unwrapZebFile(s(path("header.zeb")), s(path("empty.mp4"))), int(ZebOk));
    // QFileInfo gives size 0 for a missing file too, so existence is checked separately.
    QVERIFY(QFile::exists(path("empty.mp4")));
    QCOMPARE(QFileInfo(path("empty.mp4")).size(), qint64(0));
}

void TestZebFile::anyFileUnwrapsWithoutComplaint()
{
    const QByteArray content = randomBytes(5000);
    QVERIFY(writeFile(path("plain.bin"), content));
    // The header is skipped, not verified, so ZebOk does not tell whether the source was ever
    // wrapped.
    QCOMPARE(unwrapZebFile(s(path("plain.bin")), s(path("out.bin"))), int(ZebOk));
    QCOMPARE(readFile(path("out.bin")), content.mid(kZebHeaderSize));
}

void TestZebFile::existingDestinationIsReplaced()
{
    QVERIFY(writeFile(path("a.mp4"), randomBytes(100)));
    // The old file is far longer than the new one, so leftover bytes past the new end would show
    // in the size.
    QVERIFY(writeFile(path("a.mp4.zeb"), randomBytes(900000)));
    QCOMPARE(wrapZebFile(s(path("a.mp4")), std::string()), int(ZebOk));
    QCOMPARE(QFileInfo(path("a.mp4.zeb")).size(), qint64(100 + kZebHeaderSize));
}

void TestZebFile::unopenableFiles()
{
    QCOMPARE(wrapZebFile(s(path("absent.mp4")), std::string()), int(ZebSourceError));
    QVERIFY(!QFile::exists(path("absent.mp4.zeb")));
    QCOMPARE(unwrapZebFile(s(path("absent.mp4.zeb")), std::string()), int(ZebSourceError));

    QVERIFY(writeFile(path("a.mp4"), randomBytes(2000)));
    QCOMPARE(wrapZebFile(s(path("a.mp4")), s(path("missing/a.mp4.zeb"))), int(ZebDestinationError));
    QVERIFY(!QFile::exists(path("missing")));
    QCOMPARE(wrapZebFile(s(path("a.mp4")), s(m_dir->path())), int(ZebDestinationError));
}

void TestZebFile::failedWriteLeavesNoHalfFile()
{
    // A file-size limit makes the copy fail part way, as a full disk would.
    const QByteArray earlier = randomBytes(1000);
    QVERIFY(writeFile(path("a.mp4.zeb"), earlier));
    QVERIFY(writeFile(path("a.mp4"), randomBytes(3 * kZebBlockSize)));

    struct rlimit old;
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ ends the process; with it ignored, the oversized write returns an error
    // that the copy can report.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limited = old;
    // Only the soft limit drops, so the process may raise it again without privileges.
    limited.rlim_cur = kZebBlockSize;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
    // Results are kept and checked after the limit is restored, because a failing QCOMPARE returns
    // at once and would leave the limit on later cases.
    const int wrapped = wrapZebFile(s(path("a.mp4")), std::string());
    const int unwrapped = unwrapZebFile(s(path("a.mp4")), s(path("b.mp4")));
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    QCOMPARE(wrapped, int(ZebCopyError));
    QCOMPARE(unwrapped, int(ZebCopyError));
    QCOMPARE(readFile(path("a.mp4.zeb")), earlier);
    QVERIFY(!QFile::exists(path("b.mp4")));
    // Hidden entries are listed as well, so a dot-named temporary file left behind would show.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files | QDir::Hidden),
             (QStringList { "a.mp4", "a.mp4.zeb" }));
}

void TestZebFile::nonAsciiPaths()
{
    // Folder and file names both hold characters outside ASCII, which reach the functions as UTF-8
    // because s() uses toStdString.
    QVERIFY(QDir(m_dir->path()).mkpath(QString::fromUtf8("缓存")));
    const QString plain = path(QString::fromUtf8("缓存/数学 第1课 ✓.mp4"));
    const QByteArray content = randomBytes(4096);
    QVERIFY(writeFile(plain, content));
    QCOMPARE(wrapZebFile(s(plain), std::string()), int(ZebOk));
    QVERIFY(QFile::exists(plain + ".zeb"));
    QVERIFY(QFile::remove(plain));
    QCOMPARE(unwrapZebFile(s(plain + ".zeb"), std::string()), int(ZebOk));
    QCOMPARE(readFile(plain), content);
}

QTEST_GUILESS_MAIN(TestZebFile)
#include "tst_zebfile.moc"

// Which play addresses the engine opens, and how.
#include <QTemporaryDir>
#include <QtTest>

#include "ZebPlayer/mediaaddress.h"

// Feeds play addresses through MediaAddress::resolve and compares the outcome with a table:
// accepted or not, network or local, and the URL handed on. Placeholders in the table stand for
// paths known only at run time, and resolve() replaces them before the call. For accepted
// addresses the protocol whitelist is checked too, since it decides what the opened media may
// reach in turn.
class TestMediaAddress : public QObject
{
    Q_OBJECT

private slots:
    void resolve_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("network");
        QTest::addColumn<QByteArray>("url");

        // EXISTING and COLON become files in a temporary directory that is new for each row; the
        // expected URL is rebuilt from the same path.
        QTest::newRow("existing local file") << "EXISTING" << true << false << QByteArray("file:EXISTING");
        QTest::newRow("local name with a colon") << "COLON" << true << false << QByteArray("file:COLON");
        QTest::newRow("missing local file") << "/no/such/lesson.mp4" << true << false
                                            << QByteArray("file:/no/such/lesson.mp4");
        QTest::newRow("file URL") << "file:///no/such/lesson.mp4" << true << false
                                  << QByteArray("file:/no/such/lesson.mp4");
        QTest::newRow("http") << "http://127.0.0.1:8080/static/lesson.mp4" << true << true
                              << QByteArray("http://127.0.0.1:8080/static/lesson.mp4");
        // The scheme is recognised whatever its case, but the URL must come back exactly as given,
        // query included.
        QTest::newRow("https, upper-case scheme") << "HTTPS://cdn.example.com/a.mp4?x=1" << true << true
                                                  << QByteArray("HTTPS://cdn.example.com/a.mp4?x=1");
        // A refused address also reports no network and an empty URL.
        QTest::newRow("http without host") << "http:///a.mp4" << false << false << QByteArray();
        QTest::newRow("ftp") << "ftp://example.com/a.mp4" << false << false << QByteArray();
        QTest::newRow("rtmp") << "rtmp://example.com/live" << false << false << QByteArray();
        QTest::newRow("concat") << "concat:/a.mp4|/b.mp4" << false << false << QByteArray();
        // Not a scheme at all: a (missing) local file of that name, never FFmpeg's subfile protocol.
        QTest::newRow("subfile") << "subfile,,start,0,end,10,,:/etc/passwd" << true << false << QByteArray("ABS");
        QTest::newRow("data") << "data:video/mp4;base64,AAAA" << false << false << QByteArray();
        QTest::newRow("tcp") << "tcp://127.0.0.1:80" << false << false << QByteArray();
    }

    void resolve()
    {
        QFETCH(QString, path);
        QFETCH(bool, accepted);
        QFETCH(bool, network);
        QFETCH(QByteArray, url);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        auto makeFile = [&](const QString& name) {
            const QString file = dir.filePath(name);
            QFile f(file);
            f.open(QIODevice::WriteOnly);
            return file;
        };
        if (path == "EXISTING") {
            path = makeFile("lesson.mp4");
            url = "file:" + path.toUtf8();
        } else if (path == "COLON") {
            path = makeFile("concat:lesson.mp4");
            url = "file:" + path.toUtf8();
        }
        // A relative name is expected as an absolute path under the current directory: run in
        // /work, the subfile row gives "file:/work/subfile,,start,0,end,10,,:/etc/passwd".
        if (url == "ABS")
            url = "file:" + QFileInfo(path).absoluteFilePath().toUtf8();
        const MediaAddress address = MediaAddress::resolve(path);
        QCOMPARE(address.accepted, accepted);
        QCOMPARE(address.network, network);
        QCOMPARE(address.url, url);
        if (accepted) {
            // Splitting at the commas compares whole names; a plain text search for "http" would
            // already be satisfied by "https".
            const QList<QByteArray> allowed = address.protocolWhitelist.split(',');
            QVERIFY(allowed.contains("http") && allowed.contains("https"));
            // Network media never reach local files.
            QCOMPARE(allowed.contains("file"), !network);
            // A closed list: any further protocol in the whitelist fails here until it is added on
            // purpose.
            for (const QByteArray& protocol : allowed)
                QVERIFY(QByteArrayList({"file", "http", "https", "tcp", "tls"}).contains(protocol));
        }
    }
};

QTEST_GUILESS_MAIN(TestMediaAddress)
#include "tst_mediaaddress.moc"

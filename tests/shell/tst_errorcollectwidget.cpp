// The crash feedback dialog's description box keeps at most 100 characters: what goes over the
// limit is what was just typed or pasted, and the counter shows what is left.

#include "shell/errorcollectwidget.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QtTest>

// Drives the dialog with one table-driven check: a row fills the edit box, places the cursor,
// inserts a text in one edit and compares the resulting text, cursor position and counter label.
// The test function runs once per row and builds its own dialog, so no text or count carries over.
// The edit box and the counter are looked up by object name, so those names in the dialog have to
// stay.
class TestErrorCollectWidget : public QObject
{
    Q_OBJECT
private slots:
    void textLimit_data();
    void textLimit();

private:
    static QString counter(const ErrorCollectWidget& dialog)
    {
        return dialog.findChild<QLabel*>(QStringLiteral("label_2"))->text();
    }
};

void TestErrorCollectWidget::textLimit_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("cursor");     // where the new text goes in
    QTest::addColumn<QString>("insert");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("cursorAfter");
    QTest::addColumn<QString>("left");

    const QString twenty = QString(20, QLatin1Char('a'));
    QString pasted;
    // Consecutive code points make all 150 characters different, so keeping the wrong 80 of them
    // would show in the comparison.
    for (int i = 0; i < 150; ++i)
        pasted += QChar(u'一' + i);
    // The two halves differ so that a character lost on either side of position 50 can be told
    // apart.
    const QString full = QString(50, QLatin1Char('x')) + QString(50, QLatin1Char('y'));
    QTest::newRow("150 pasted after 20: the first 80 stay") << twenty << 20 << pasted << twenty + pasted.left(80)
                                                            << 100 << "0";
    QTest::newRow("one typed in the middle of a full text goes again")
        << full << 50 << QStringLiteral("z") << full << 50 << "0";
    // 99 characters leave room for one: "1" stays, "23" goes, and the text behind the cursor is
    // untouched.
    QTest::newRow("three pasted at the start of 99: one stays")
        << QString(99, QLatin1Char('b')) << 0 << QStringLiteral("123") << QStringLiteral("1") + QString(99, QLatin1Char('b'))
        << 1 << "0";
    // 20 + 4 = 24 characters leave 76, and the cursor moves from 10 to 14.
    QTest::newRow("within the limit") << twenty << 10 << QStringLiteral("用户描述") << QString(10, QLatin1Char('a'))
        + QStringLiteral("用户描述") + QString(10, QLatin1Char('a')) << 14 << "76";
}

void TestErrorCollectWidget::textLimit()
{
    QFETCH(QString, before);
    QFETCH(int, cursor);
    QFETCH(QString, insert);
    QFETCH(QString, after);
    QFETCH(int, cursorAfter);
    QFETCH(QString, left);

    ErrorCollectWidget dialog;
    QCOMPARE(counter(dialog), QStringLiteral("您还能输入:100/100字符"));
    auto* edit = dialog.findChild<QPlainTextEdit*>(QStringLiteral("textEdit_suggest"));
    QCOMPARE(edit->placeholderText(), QStringLiteral("非必填"));
    edit->setPlainText(before);
    QTextCursor at = edit->textCursor();
    at.setPosition(cursor);
    // textCursor() returns a copy, so the moved cursor has to be set back before the insertion
    // happens there.
    edit->setTextCursor(at);
    edit->insertPlainText(insert);  // as a paste or a typed character puts it in
    QCOMPARE(edit->toPlainText(), after);
    QCOMPARE(edit->textCursor().position(), cursorAfter);
    QCOMPARE(counter(dialog), QStringLiteral("您还能输入:%1/100字符").arg(left));
}

QTEST_MAIN(TestErrorCollectWidget)
#include "tst_errorcollectwidget.moc"

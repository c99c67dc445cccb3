#pragma once

#include "shell/framekit/basewindow.h"

#include <QString>
#include <QTimer>

class QLabel;
class QPushButton;

// The payment dialog of a purchase a catalogue page started: it shows the WeChat Pay code of the
// order the service created, lets the pupil say the payment is done, asks the service whether the
// trade is paid and shows the result. A code expires after a minute: an overlay asks for a fresh
// one. The main window creates one, hidden, and keeps it; it shows itself when a code arrives.
// Only the answer for the trade on show counts: a late answer about an earlier trade changes
// nothing.
class ScanPayWidget : public BaseWindow
{
    Q_OBJECT
public:
    static constexpr int kExpiryMs = 60000;

    explicit ScanPayWidget(QWidget* parent = nullptr);

    // The trade number of the code on show; empty when there is none.
    QString tradeNumber() const { return m_tradeNumber; }
    QTimer* expiryTimer() { return &m_expiryTimer; }
    // The expiry interval for the next code (tests shorten it).
    void setExpiryIntervalForTesting(int ms) { m_expiryMs = ms; }

signals:
    void sigReloadQRcode();

public slots:
    void slotPushButtonCloseClicked();
    void on_pushButton_cancel_clicked();
    void on_pushButton_payOver_clicked();
    void on_pushButton_resultOK_clicked();
    void on_pushButton_resultBack_clicked();
    void slotQRcodeContent(bool ret, QString outTradeNo, QString codeUrl, QString qrcodeType);
    void slotQueryOrderStateReply(bool paid, QString outTradeNo);
    void slotQRcodeOverdue();
    void slotReloadQRcode();

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void buildForm();
    QWidget* buildCodePage();
    QWidget* buildResultPage();
    QWidget* buildCodePanel(const char* panelName, const char* codeName, const QString& background,
                            const char* captionName, const QString& caption, QLabel** code, QLabel** captionLabel);
    static QPushButton* makeButton(QWidget* parent, const char* name, const QString& text, bool blue);
    // The WeChat painter keeps a 4-pixel white margin; the Alipay painter fills the label.
    static void paintCode(QLabel* label, const QString& text, int margin);
    void showCodePage();
    void hideOverlay();

    // The form.
    QLabel* m_labelTitle = nullptr;
    QWidget* m_widgetCode = nullptr;
    QLabel* m_label = nullptr;
    QLabel* m_label2 = nullptr;
    QWidget* m_widgetEwm = nullptr;
    QWidget* m_widgetZfb = nullptr;
    QLabel* m_labelZfbCode = nullptr;
    QWidget* m_widgetWx = nullptr;
    QLabel* m_labelWxCode = nullptr;
    QLabel* m_labelZfb = nullptr;
    QLabel* m_labelWx = nullptr;
    QWidget* m_widgetScanButton = nullptr;
    QPushButton* m_pushButtonCancel = nullptr;
    QPushButton* m_pushButtonPayOver = nullptr;
    QWidget* m_widgetResult = nullptr;
    QLabel* m_labelResultImage = nullptr;
    QLabel* m_labelResultMsg = nullptr;
    QPushButton* m_pushButtonResultOK = nullptr;
    QPushButton* m_pushButtonResultBack = nullptr;

    QString m_tradeNumber;
    QTimer m_expiryTimer;
    int m_expiryMs = kExpiryMs;
    QPushButton* m_reloadButton = nullptr;
    QLabel* m_expiryLabel = nullptr;
};

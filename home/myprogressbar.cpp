/*
 * Draws download progress as a bar that counts to 1000 whatever the size of the file.
 * slotProgressChangeAll stores the total in m_total and picks the busy or the measured range;
 * slotProgressChange then scales a byte count against that stored total. A total therefore has to
 * be reported before byte counts alone have an effect.
 */
#include "home/myprogressbar.h"

#include "home/homeresources.h"

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

MyProgressBar::MyProgressBar(QWidget* parent)
    : QWidget(parent)
{
    HomeResources::ensureLoaded();
    buildForm();
    // Hidden from the start, so the row layout gives its width to the bar.
    m_pushButtonDowclose->hide();
    m_progressBar->setMinimum(0);
    m_progressBar->setValue(0);
}

void MyProgressBar::buildForm()
{
    setObjectName(QStringLiteral("MyProgressBar"));
    setFixedHeight(20);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    m_widget = new QWidget(this);
    m_widget->setObjectName(QStringLiteral("widget"));
    m_widget->setStyleSheet(QStringLiteral("QWidget#widget{background-color:#262B30;}"));
    outer->addWidget(m_widget);
    auto* row = new QHBoxLayout(m_widget);
    row->setSpacing(8);
    row->setContentsMargins(5, 0, 5, 0);
    m_progressBar = new QProgressBar(m_widget);
    m_progressBar->setObjectName(QStringLiteral("progressBar"));
    m_progressBar->setFixedHeight(12);
    m_progressBar->setStyleSheet(QStringLiteral(
        "QProgressBar#progressBar\n{\n\t\n\tborder-radius:5px;\n\ttext-align:center;\n\tbackground-color:#000000;\n"
        "\tcolor:#FFFFFF;\n}\nQProgressBar#progressBar::chunk\n{\n\tborder-radius:5px;\n\tbackground-color:#2FB3FF;\n}"));
    row->addWidget(m_progressBar);
    m_pushButtonDowclose = new QPushButton(m_widget);
    m_pushButtonDowclose->setObjectName(QStringLiteral("pushButton_dowclose"));
    m_pushButtonDowclose->setFixedSize(12, 12);
    m_pushButtonDowclose->setStyleSheet(QStringLiteral(
        "QPushButton#pushButton_dowclose\n{\n\tborder-image:url(:/myprogressbar/myprogressbar/downclose.png);\n}\n"));
    row->addWidget(m_pushButtonDowclose);
    connect(m_pushButtonDowclose, &QPushButton::clicked, this, &MyProgressBar::on_pushButton_dowclose_clicked);
}

void MyProgressBar::on_pushButton_dowclose_clicked()
{
    hide();
}

void MyProgressBar::slotProgressChangeAll(qint64 bytesSent, qint64 bytesTotal)
{
    // Stored before the test, so that after an unknown total slotProgressChange returns early and
    // leaves the busy bar alone.
    m_total = bytesTotal;
    if (bytesTotal <= 0) {
        // Nothing to measure against: a busy bar.
        m_progressBar->setRange(0, 0);
        m_progressBar->setValue(0);
        return;
    }
    m_progressBar->setRange(0, kRange);
    slotProgressChange(bytesSent);
}

void MyProgressBar::slotProgressChange(qint64 bytesSent)
{
    if (m_total <= 0)
        return;
    // Clamped to 0..m_total, so a count below zero or beyond the total cannot leave the bar's
    // range.
    const qint64 done = qBound<qint64>(0, bytesSent, m_total);
    // Rounded down, so 1000 is reached only with the last byte: 3,999,999 of 4,000,000 gives 999.
    // Likewise 1,500,000 of 4,000,000 gives 375.
    m_progressBar->setValue(int(std::floor(double(done) * kRange / double(m_total))));
}

void MyProgressBar::reset()
{
    // m_total is kept too, so later byte counts are still measured against the last total.
    m_progressBar->setValue(0);
}

/*
 * Builds a page with a picture, a line of text and a reload button, entirely in code. The
 * constructor loads the resources and then calls buildForm(), which creates the widgets and wires
 * the button. A click runs the slot, which does no loading itself and passes the request on as
 * sigReloadClicked().
 */
#include "shell/framekit/loadfailedwidget.h"

#include "shell/framekit/shellresources.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

LoadFailedWidget::LoadFailedWidget(QWidget* parent)
    : QWidget(parent)
{
    // Must come before buildForm(), which reads a picture from the resources at once; a pixmap
    // made from a path that cannot be found is null and stays null.
    ShellResources::ensureLoaded();
    buildForm();
}

void LoadFailedWidget::buildForm()
{
    setObjectName(QStringLiteral("LoadFailedWidget"));
    resize(359, 410);
    setWindowTitle(tr("Form"));
    QFont font(QStringLiteral("微软雅黑"));

    m_verticalLayout = new QVBoxLayout(this);
    m_verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    m_verticalLayout->setSpacing(10);
    // This spacer and the one at the end of the lower block take up spare height, so that the
    // contents keep off the top and bottom edges.
    m_verticalLayout->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));

    // Created without a parent; addLayout() below hands it to the outer layout, which then owns
    // it.
    m_horizontalLayout = new QHBoxLayout;
    m_horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    m_horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_labelImage = new QLabel(this);
    m_labelImage->setObjectName(QStringLiteral("label_image"));
    m_labelImage->setFixedSize(315, 250);
    m_labelImage->setStyleSheet(QStringLiteral("QLabel{\nbackground-color:transparent;\n}\n"));
    m_labelImage->setPixmap(QPixmap(QStringLiteral(":/images/loadfailed.png")));
    // The label has the picture's own size, 315 by 250, so nothing is stretched; a picture of
    // another size would be distorted to fit.
    m_labelImage->setScaledContents(true);
    m_labelImage->setAlignment(Qt::AlignCenter);
    m_horizontalLayout->addWidget(m_labelImage);
    m_horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_verticalLayout->addLayout(m_horizontalLayout);

    m_widget = new QWidget(this);
    m_widget->setObjectName(QStringLiteral("widget"));
    m_widget->setStyleSheet(QStringLiteral("QWidget{\nbackground-color:transparent;\n}\n"));
    m_verticalLayout2 = new QVBoxLayout(m_widget);
    m_verticalLayout2->setObjectName(QStringLiteral("verticalLayout_2"));
    m_verticalLayout2->setSpacing(10);
    m_labelInfo = new QLabel(m_widget);
    m_labelInfo->setObjectName(QStringLiteral("label_info"));
    // A copy, so that size 9 applies to the text line and the button keeps the font without a set
    // size.
    QFont infoFont = font;
    infoFont.setPointSize(9);
    m_labelInfo->setFont(infoFont);
    m_labelInfo->setStyleSheet(QStringLiteral("QLabel{\ncolor:white;background-color:transparent;\n}\n"));
    m_labelInfo->setAlignment(Qt::AlignCenter);
    m_labelInfo->setText(tr("当前网络环境差请重新加载"));
    m_verticalLayout2->addWidget(m_labelInfo);

    m_horizontalLayout2 = new QHBoxLayout;
    m_horizontalLayout2->setObjectName(QStringLiteral("horizontalLayout_2"));
    m_horizontalLayout2->setSpacing(0);
    m_pushButtonLoad = new QPushButton(m_widget);
    m_pushButtonLoad->setObjectName(QStringLiteral("pushButton_load"));
    m_pushButtonLoad->setFixedSize(75, 30);
    m_pushButtonLoad->setFont(font);
    m_pushButtonLoad->setCursor(Qt::PointingHandCursor);
    // The radius of 15 is half the button's height of 30, which makes the ends full half circles.
    // Change both together.
    m_pushButtonLoad->setStyleSheet(QStringLiteral(
        "QPushButton{color:white;background-color:rgb(45, 183, 255);border-radius:15px;}"
        "QPushButton:hover{background-color:rgb(47 , 172 , 237);}"
        "QPushButton:pressed{background-color:rgb(14 , 135 , 228);padding-left:3px;padding-top:3px;}"));
    m_pushButtonLoad->setText(tr("重新加载"));
    m_horizontalLayout2->addWidget(m_pushButtonLoad);
    m_verticalLayout2->addLayout(m_horizontalLayout2);
    m_verticalLayout2->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    m_verticalLayout->addWidget(m_widget);

    // This is the connection that makes the button work. The slot's name also fits Qt's
    // connectSlotsByName() pattern, so calling that as well would emit the signal twice per click.
    connect(m_pushButtonLoad, &QPushButton::clicked, this, &LoadFailedWidget::on_pushButton_load_clicked);
}

void LoadFailedWidget::on_pushButton_load_clicked()
{
    emit sigReloadClicked();
}

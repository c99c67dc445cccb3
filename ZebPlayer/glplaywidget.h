#pragma once

#include <QByteArray>
#include <QImage>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>

class QLabel;

// Draws YUV420P pictures with OpenGL: the three planes are uploaded as single-channel textures
// and a fragment shader turns them into RGB, fitted to the widget with the aspect ratio kept.
// Still pictures (a cover, the black picture that ends a file) are shown in a child label.
// When OpenGL cannot be used it reports sigOpenGLError once and shows every picture through
// the label instead.
class GLPlayWidget : public QOpenGLWidget, protected QOpenGLFunctions
{
    Q_OBJECT
public:
    explicit GLPlayWidget(QWidget* parent = nullptr);
    ~GLPlayWidget() override;

    bool isOpenGLFailed() const { return m_glFailed; }

public slots:
    void slotGetOneImage(QImage img, bool isKeep);
    void slotGetOneImage(QImage img);
    // A picture as sent by the engine; an empty buffer clears the view.
    void slotGetOneYuvFrame(QByteArray yuv, int width, int height);

signals:
    void sigOpenGLError(QString message);

protected:
    void initializeGL() override;
    void resizeGL(int w, int h) override;
    void paintGL() override;

    // The shader sources (GLSL 4.10).
    virtual QByteArray vertexShaderSource() const;
    virtual QByteArray fragmentShaderSource() const;

    // The linked program, made current; 0 when a shader does not compile or link.
    GLuint prepareShaderProgram();
    void setImage(QImage image);

private:
    void failOpenGL(const QString& message);
    void showStill(const QImage& image);
    QImage yuvToImage(const QByteArray& yuv, int width, int height) const;

    GLuint m_program = 0;
    GLint m_texY = -1;
    GLint m_texU = -1;
    GLint m_texV = -1;
    GLuint m_vertexBuffer = 0;
    GLint m_vertexIn = -1;
    GLint m_textureIn = -1;
    GLuint m_textures[3] = {0, 0, 0};
    int m_pictureWidth = 0;
    int m_pictureHeight = 0;
    int m_widgetWidth = 0;
    int m_widgetHeight = 0;
    QImage m_image;
    QByteArray m_yuv;
    QLabel* m_label = nullptr;
    bool m_glReady = false;
    bool m_glFailed = false;
};

/*
 * Shows one picture at a time, either as YUV planes painted by OpenGL or as a still in a child
 * label. A valid YUV frame is stored and uploaded by the next paintGL; a still empties the stored
 * frame and goes to the label. initializeGL sets m_glReady as its last step, and only then do
 * resizeGL, paintGL and the destructor touch GL objects. If it cannot get that far, failOpenGL
 * sets m_glFailed for good, and frames are then converted by yuvToImage and take the label path.
 */
#include "ZebPlayer/glplaywidget.h"

#include <QLabel>
#include <QOpenGLContext>
#include <QPixmap>

extern "C" {
#include <libswscale/swscale.h>
}

#include "ZebPlayer/zeblog.h"

namespace {
// Each corner is x, y, then texture s, t. The t value is 1 at the bottom because the first row
// uploaded is the top of the picture; otherwise it would appear upside down. paintGL replaces
// these corners with fitted ones in the same layout.
const GLfloat kVertices[] = {
    -1.0f, -1.0f, 0.0f, 1.0f,
     1.0f, -1.0f, 1.0f, 1.0f,
    -1.0f,  1.0f, 0.0f, 0.0f,
     1.0f,  1.0f, 1.0f, 0.0f,
};
} // namespace

GLPlayWidget::GLPlayWidget(QWidget* parent)
    : QOpenGLWidget(parent)
{
    setAutoFillBackground(false);
    m_label = new QLabel(this);
    m_label->hide();
}

GLPlayWidget::~GLPlayWidget()
{
    // GL objects can only be deleted with their context current, and the base class destructor
    // takes the context away, so this has to happen here.
    if (m_glReady && context()) {
        makeCurrent();
        glDeleteTextures(3, m_textures);
        glDeleteBuffers(1, &m_vertexBuffer);
        glDeleteProgram(m_program);
        doneCurrent();
    }
}

QByteArray GLPlayWidget::vertexShaderSource() const
{
    return QByteArrayLiteral(
        "#version 410\n"
        "in vec4 vertexIn;\n"
        "in vec2 textureIn;\n"
        "out vec2 textureOut;\n"
        "void main(void)\n"
        "{\n"
        "    gl_Position = vertexIn;\n"
        "    textureOut = textureIn;\n"
        "}\n");
}

QByteArray GLPlayWidget::fragmentShaderSource() const
{
    // Chroma samples arrive as 0 to 1 with neutral at about 0.5, so 0.5 is subtracted first. With
    // u and v at 0.5 the offsets vanish and y = 0.4 gives the grey (0.4, 0.4, 0.4). Each plane is
    // read through .r because paintGL uploads it as a single red channel.
    return QByteArrayLiteral(
        "#version 410\n"
        "in vec2 textureOut;\n"
        "uniform sampler2D tex_y;\n"
        "uniform sampler2D tex_u;\n"
        "uniform sampler2D tex_v;\n"
        "out vec4 fragColor;\n"
        "void main(void)\n"
        "{\n"
        "    float y = texture(tex_y, textureOut).r;\n"
        "    float u = texture(tex_u, textureOut).r - 0.5;\n"
        "    float v = texture(tex_v, textureOut).r - 0.5;\n"
        "    fragColor = vec4(y + 1.28033 * v,\n"
        "                     y - 0.21482 * u - 0.38059 * v,\n"
        "                     y + 2.12798 * u,\n"
        "                     1.0);\n"
        "}\n");
}

void GLPlayWidget::failOpenGL(const QString& message)
{
    if (m_glFailed)
        return;
    // Set before the signal and the call below: the flag makes a second failure return early and
    // sends slotGetOneYuvFrame down the label path.
    m_glFailed = true;
    m_glReady = false;
    qWarning().noquote() << "GLPlayWidget:" << message;
    emit sigOpenGLError(message);
    // Pictures already held are shown the other way from now on.
    if (!m_yuv.isEmpty())
        slotGetOneYuvFrame(m_yuv, m_pictureWidth, m_pictureHeight);
}

GLuint GLPlayWidget::prepareShaderProgram()
{
    const GLuint program = glCreateProgram();
    auto compile = [this, program](GLenum type, const QByteArray& source) -> bool {
        const GLuint shader = glCreateShader(type);
        const char* text = source.constData();
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        GLint ok = GL_FALSE;
        glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
        if (ok != GL_TRUE) {
            GLint length = 0;
            glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
            QByteArray log(qMax(length, 1), '\0');
            glGetShaderInfoLog(shader, log.size(), nullptr, log.data());
            qWarning() << "GLPlayWidget::prepareShaderProgram" << log.constData();
            glDeleteShader(shader);
            return false;
        }
        glAttachShader(program, shader);
        glDeleteShader(shader); // freed with the program
        return true;
    };
    // The fragment shader is not tried when the vertex shader fails. Deleting the program also
    // releases a shader already attached to it.
    if (!compile(GL_VERTEX_SHADER, vertexShaderSource()) || !compile(GL_FRAGMENT_SHADER, fragmentShaderSource())) {
        glDeleteProgram(program);
        return 0;
    }
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        QByteArray log(qMax(length, 1), '\0');
        glGetProgramInfoLog(program, log.size(), nullptr, log.data());
        qWarning() << "Shader program failed to link";
        qWarning() << log.constData();
        glDeleteProgram(program);
        return 0;
    }
    glUseProgram(program);
    return program;
}

void GLPlayWidget::initializeGL()
{
    if (!context() || !context()->isValid()) {
        failOpenGL(QStringLiteral("no OpenGL context"));
        return;
    }
    initializeOpenGLFunctions();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);

    m_program = prepareShaderProgram();
    if (!m_program) {
        failOpenGL(QStringLiteral("the YUV shaders could not be built"));
        return;
    }
    m_texY = glGetUniformLocation(m_program, "tex_y");
    m_texU = glGetUniformLocation(m_program, "tex_u");
    m_texV = glGetUniformLocation(m_program, "tex_v");

    glGenBuffers(1, &m_vertexBuffer);
    glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof kVertices, kVertices, GL_STATIC_DRAW);
    m_vertexIn = glGetAttribLocation(m_program, "vertexIn");
    m_textureIn = glGetAttribLocation(m_program, "textureIn");

    glGenTextures(3, m_textures);
    for (GLuint texture : m_textures) {
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    m_glReady = true;
}

void GLPlayWidget::resizeGL(int w, int h)
{
    // Scales again from the full image kept in m_image, since the label's pixmap may already have
    // been reduced to the old size.
    if (m_label->isVisible() && !m_image.isNull())
        showStill(m_image);
    m_widgetWidth = w;
    m_widgetHeight = h;
    if (m_glReady) {
        const qreal ratio = devicePixelRatioF();
        // The viewport counts device pixels: 800 wide at a ratio of 1.5 gives 1200. paintGL can
        // use logical sizes because only proportions matter there.
        glViewport(0, 0, int(w * ratio), int(qMax(h, 1) * ratio));
    }
}

void GLPlayWidget::paintGL()
{
    if (!m_glReady)
        return;
    if (m_yuv.isEmpty() || m_pictureWidth <= 0 || m_pictureHeight <= 0) {
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        return;
    }
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const int w = m_pictureWidth;
    const int h = m_pictureHeight;
    // Chroma planes have half the size, rounded up: a 5x3 picture has 3x2 chroma planes, so Y
    // takes bytes 0 to 14, U starts at 15 and V at 21.
    const int cw = (w + 1) / 2;
    const int ch = (h + 1) / 2;
    const double sx = double(m_widgetWidth) / w;
    const double sy = double(qMax(m_widgetHeight, 1)) / h;
    // The smaller factor fits the whole picture and leaves bars on the other axis. For 1920x1080
    // in an 800x800 widget sx is about 0.417 and sy about 0.741, so x becomes 1 and y becomes 450
    // / 800 = 0.5625.
    const double scale = qMin(sx, sy);
    const GLfloat x = GLfloat(w * scale / m_widgetWidth);
    const GLfloat y = GLfloat(h * scale / qMax(m_widgetHeight, 1));
    const GLfloat vertices[] = {
        -x, -y, 0.0f, 1.0f,
         x, -y, 1.0f, 1.0f,
        -x,  y, 0.0f, 0.0f,
         x,  y, 1.0f, 0.0f,
    };

    glUseProgram(m_program);
    glBindBuffer(GL_ARRAY_BUFFER, m_vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof vertices, vertices, GL_STATIC_DRAW);
    glEnableVertexAttribArray(GLuint(m_vertexIn));
    // Stride 16 is four floats per corner, and the texture coordinates begin after the first two,
    // at byte 8. vertexIn is a vec4 fed with two values; OpenGL fills in z = 0 and w = 1.
    glVertexAttribPointer(GLuint(m_vertexIn), 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(0));
    glEnableVertexAttribArray(GLuint(m_textureIn));
    glVertexAttribPointer(GLuint(m_textureIn), 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(8));

    // Rows of odd-width planes are not 4-byte aligned.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const auto* data = reinterpret_cast<const uchar*>(m_yuv.constData());
    const uchar* planes[3] = {data, data + w * h, data + w * h + cw * ch};
    const int widths[3] = {w, cw, cw};
    const int heights[3] = {h, ch, ch};
    const GLint samplers[3] = {m_texY, m_texU, m_texV};
    for (int i = 0; i < 3; ++i) {
        glActiveTexture(GL_TEXTURE0 + GLenum(i));
        glBindTexture(GL_TEXTURE_2D, m_textures[i]);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RED, widths[i], heights[i], 0, GL_RED, GL_UNSIGNED_BYTE, planes[i]);
        glUniform1i(samplers[i], i);
    }
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glActiveTexture(GL_TEXTURE0);
}

void GLPlayWidget::slotGetOneImage(QImage img, bool isKeep)
{
    Q_UNUSED(isKeep)
    setImage(img);
}

void GLPlayWidget::slotGetOneImage(QImage img)
{
    setImage(img);
}

void GLPlayWidget::slotGetOneYuvFrame(QByteArray yuv, int width, int height)
{
    const int cw = (width + 1) / 2;
    const int ch = (height + 1) / 2;
    // A buffer too short for its three planes is treated like an empty one, because paintGL and
    // yuvToImage compute plane offsets without looking at the length. A 5x3 picture needs 15 + 2 *
    // 6 = 27 bytes.
    if (yuv.isEmpty() || width <= 0 || height <= 0 || yuv.size() < width * height + 2 * cw * ch) {
        m_yuv.clear();
        m_pictureWidth = 0;
        m_pictureHeight = 0;
        update();
        return;
    }
    if (m_glFailed) {
        // The stored frame is dropped because paintGL will not draw it. The parameter holds its
        // own reference, so the data survives even when failOpenGL passed m_yuv itself.
        m_yuv.clear();
        m_pictureWidth = 0;
        m_pictureHeight = 0;
        const QImage image = yuvToImage(yuv, width, height);
        if (!image.isNull()) {
            m_image = image;
            showStill(image);
        }
        return;
    }
    if (m_label->isVisible())
        m_label->hide();
    m_yuv = yuv; // shared, not copied: the buffer is ours from here on
    m_pictureWidth = width;
    m_pictureHeight = height;
    update();
}

void GLPlayWidget::setImage(QImage image)
{
    // Otherwise a later repaint would still draw the old frame behind the still, and failOpenGL
    // would put that frame in place of the still.
    m_yuv.clear();
    m_pictureWidth = 0;
    m_pictureHeight = 0;
    update();
    m_image = image;
    showStill(image);
}

void GLPlayWidget::showStill(const QImage& image)
{
    if (image.isNull())
        return;
    QImage shown = image;
    // Only an image smaller than the widget in both directions keeps its size. 1600x900 in an
    // 800x600 widget becomes 800x450 and ends up at (0, 75).
    if (!(image.width() < width() && image.height() < height()))
        shown = image.scaled(size(), Qt::KeepAspectRatio, Qt::FastTransformation);
    m_label->setPixmap(QPixmap::fromImage(shown));
    m_label->resize(shown.size());
    if (!m_label->isVisible())
        m_label->show();
    m_label->move((width() - shown.width()) / 2, (height() - shown.height()) / 2);
}

QImage GLPlayWidget::yuvToImage(const QByteArray& yuv, int width, int height) const
{
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    // Input and output have the same size, so only the colour format changes. BGRA byte order
    // matches how Format_RGB32 lies in memory on little-endian machines.
    SwsContext* sws = sws_getContext(width, height, AV_PIX_FMT_YUV420P, width, height, AV_PIX_FMT_BGRA,
                                     SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
    if (!sws)
        return QImage();
    const int cw = (width + 1) / 2;
    const int ch = (height + 1) / 2;
    const auto* y = reinterpret_cast<const uint8_t*>(yuv.constData());
    const uint8_t* src[4] = {y, y + width * height, y + width * height + cw * ch, nullptr};
    const int srcLines[4] = {width, cw, cw, 0};
    uint8_t* dst[4] = {image.bits(), nullptr, nullptr, nullptr};
    const int dstLines[4] = {int(image.bytesPerLine()), 0, 0, 0};
    sws_scale(sws, src, srcLines, 0, height, dst, dstLines);
    sws_freeContext(sws);
    return image;
}

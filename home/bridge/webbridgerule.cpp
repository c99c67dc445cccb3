/*
 * Decides which page addresses may hold the bridge and converts the data that passes between page
 * and program. allows() tests an address against the sites gathered by the constructor and then
 * against the registered qrc pages. BridgeWebView asks it after a load and runs the script text
 * built by pageCall(). In the other direction, parseObject() turns JSON text into an object whose
 * fields textOf() and numberOf() read by type.
 */
#include "home/bridge/webbridgerule.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

namespace {

bool isWebScheme(const QString& scheme)
{
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

int effectivePort(const QUrl& url)
{
    return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
}

}  // namespace

WebBridgeRule::WebBridgeRule(const QStringList& siteBaseUrls)
{
    for (const QString& text : siteBaseUrls) {
        // Strict mode rejects a malformed address instead of repairing it. Unusable entries are
        // dropped, and with none left no web page is allowed.
        const QUrl base(text, QUrl::StrictMode);
        if (base.isValid() && isWebScheme(base.scheme()) && !base.host().isEmpty())
            m_sites.append(base);
    }
}

void WebBridgeRule::allowBuiltInPage(const QUrl& url)
{
    // The address is kept as given, but allows() strips query and fragment from the one it
    // compares, so a page must be registered without them to match.
    if (url.scheme() == QLatin1String("qrc"))
        m_builtInPages.append(url);
}

bool WebBridgeRule::allows(const QUrl& url) const
{
    for (const QUrl& site : m_sites) {
        if (isBelow(url, site))
            return true;
    }
    if (url.scheme() == QLatin1String("qrc"))
        return m_builtInPages.contains(url.adjusted(QUrl::RemoveQuery | QUrl::RemoveFragment));
    return false;
}

bool WebBridgeRule::isBelow(const QUrl& url, const QUrl& baseUrl)
{
    if (!url.isValid() || !baseUrl.isValid() || !isWebScheme(url.scheme()) || url.scheme() != baseUrl.scheme())
        return false;
    if (url.host().isEmpty() || url.host().compare(baseUrl.host(), Qt::CaseInsensitive) != 0
        || effectivePort(url) != effectivePort(baseUrl))
        return false;
    // Paths compared as they travel, so that an encoded "/" or ".." cannot pass for another path.
    QString basePath = baseUrl.path(QUrl::FullyEncoded);
    // The closing slash makes the match end at a whole folder name: base "/app" becomes "/app/",
    // which admits "/app/x" but neither "/apple" nor "/app" itself.
    if (!basePath.endsWith(QLatin1Char('/')))
        basePath += QLatin1Char('/');
    // Resolves "." and ".." first, so "/app/../x" is compared as "/x" and fails against "/app/".
    QString path = url.adjusted(QUrl::NormalizePathSegments).path(QUrl::FullyEncoded);
    if (path.isEmpty())
        path = QStringLiteral("/");
    return path.startsWith(basePath);
}

bool WebBridgeRule::parseObject(const QString& json, QJsonObject* object)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
    // Valid JSON with an array at the top is refused too; *object is then left untouched.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    if (object)
        *object = document.object();
    return true;
}

QString WebBridgeRule::textOf(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    // Nothing is converted: the number 5 gives an empty text here, and the text "5" gives 0.0 in
    // numberOf(), the same as a missing key.
    return value.isString() ? value.toString() : QString();
}

double WebBridgeRule::numberOf(const QJsonObject& object, const QString& key)
{
    const QJsonValue value = object.value(key);
    return value.isDouble() ? value.toDouble() : 0.0;
}

QString WebBridgeRule::stringLiteral(const QString& text)
{
    static const char hex[] = "0123456789abcdef";
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (const QChar ch : text) {
        const ushort u = ch.unicode();
        if (u == '"' || u == '\\') {
            out += QLatin1Char('\\');
            out += ch;
        } else if (u >= 0x20 && u < 0x7f) {
            out += ch;
        } else {
            out += QLatin1String("\\u");
            out += QLatin1Char(hex[(u >> 12) & 0xf]);
            out += QLatin1Char(hex[(u >> 8) & 0xf]);
            out += QLatin1Char(hex[(u >> 4) & 0xf]);
            out += QLatin1Char(hex[u & 0xf]);
        }
    }
    out += QLatin1Char('"');
    return out;
}

QString WebBridgeRule::pageCall(const QString& function, const QString& text)
{
    // Only the text is quoted; the function name enters the script as it stands, so it must not
    // come from page data. Function "show" with the text a"b gives show("a\"b").
    return function + QLatin1Char('(') + stringLiteral(text) + QLatin1Char(')');
}

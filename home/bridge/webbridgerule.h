#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

// The rule every page bridge of the client follows, in one place:
//  - the bridge object is offered only to pages below one of the service's sites (the base URLs
//    of the settings, http or https), and only to a page's main frame;
//  - a page hands a bridge method one text holding a JSON object, read as UTF-8;
//  - the program calls a page function with one text, passed as a JSON string literal in which
//    every character outside printable ASCII is escaped, so that no line break, quote or
//    U+2028/U+2029 of the text can change the script.
class WebBridgeRule
{
public:
    WebBridgeRule() = default;
    explicit WebBridgeRule(const QStringList& siteBaseUrls);

    QList<QUrl> sites() const { return m_sites; }
    // A page the program carries itself (a resource page, "qrc:/..."), by its exact address.
    void allowBuiltInPage(const QUrl& url);
    // Whether a page at `url` is below one of the sites, or is one of the built-in pages.
    bool allows(const QUrl& url) const;
    // Whether `url` lies below the one site `baseUrl`: same scheme (http or https), host and
    // port, and a path that begins with the site's path. Base URLs end with "/".
    static bool isBelow(const QUrl& url, const QUrl& baseUrl);

    // The JSON object a page sent; false (and *object untouched) for anything else.
    static bool parseObject(const QString& json, QJsonObject* object);
    // A text member ("" when missing or of another type) and a number member (0 likewise).
    static QString textOf(const QJsonObject& object, const QString& key);
    static double numberOf(const QJsonObject& object, const QString& key);

    // "function(<text as a JSON string literal>)".
    static QString pageCall(const QString& function, const QString& text);
    // The text as a JSON string literal, pure ASCII.
    static QString stringLiteral(const QString& text);

private:
    QList<QUrl> m_sites;
    QList<QUrl> m_builtInPages;
};

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- The client's own Chinese catalogue (":/widgets_zh_cn.qm"). The forms write their Chinese
     texts directly; this catalogue holds the texts that the embedded web views show by
     themselves on a service page: the titles of a page's script dialogs and the default labels of
     form buttons. -->
<TS version="2.1" language="zh_CN">
<context>
    <name>QWebPage</name>
    <message>
        <source>JavaScript Alert - %1</source>
        <translation>网页提示 - %1</translation>
    </message>
    <message>
        <source>JavaScript Confirm - %1</source>
        <translation>网页确认 - %1</translation>
    </message>
    <message>
        <source>JavaScript Prompt - %1</source>
        <translation>网页输入 - %1</translation>
    </message>
    <message>
        <source>Submit</source>
        <comment>Submit (input element) alt text for &lt;input&gt; elements with no alt, title, or value</comment>
        <translation>提交</translation>
    </message>
    <message>
        <source>Reset</source>
        <comment>default label for Reset buttons in forms on web pages</comment>
        <translation>重置</translation>
    </message>
</context>
</TS>

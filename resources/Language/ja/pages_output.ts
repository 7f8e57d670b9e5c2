<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="zh_CN">
<context>
    <name>EQFilter</name>
    <message>
        <source>关闭</source>
        <translation>オフ</translation>
    </message>
</context>
</TS>

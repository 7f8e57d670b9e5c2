<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>EQFilter</name>
    <message>
        <source>关闭</source>
        <translation>Off</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>PresetDocument</name>
    <message>
        <source>音效信息缺失</source>
        <translation>Missing sound effect information</translation>
    </message>
    <message>
        <source>非整机音效文件</source>
        <translation>Not All Presets</translation>
    </message>
    <message>
        <source>非单机音效文件</source>
        <translation>Not PC Preset</translation>
    </message>
    <message>
        <source>非型号%1的音效文件</source>
        <translation>Not a sound effect file for model %1</translation>
    </message>
    <message>
        <source>无音效名称数据</source>
        <translation>No sound effect name data</translation>
    </message>
    <message>
        <source>无输入音效数据</source>
        <translation>No input sound effect data</translation>
    </message>
    <message>
        <source>无输出音效数据</source>
        <translation>No output sound effect data</translation>
    </message>
    <message>
        <source>无有效系统数据</source>
        <translation>No valid system data available</translation>
    </message>
    <message>
        <source>无有效音效数据</source>
        <translation>No valid sound effect data available</translation>
    </message>
    <message>
        <source>第%1组预置音效数据读取失败</source>
        <translation>Failed to read preset for group %1</translation>
    </message>
</context>
</TS>
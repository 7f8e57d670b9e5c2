<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="zh_CN">
<context>
    <name>PresetDocument</name>
    <message>
        <source>音效信息缺失</source>
        <translation>サウンド設定の情報がありません</translation>
    </message>
    <message>
        <source>非整机音效文件</source>
        <translation>全体プリセットファイルではありません</translation>
    </message>
    <message>
        <source>非单机音效文件</source>
        <translation>単体プリセットファイルではありません</translation>
    </message>
    <message>
        <source>非型号%1的音效文件</source>
        <translation>機種 %1 のサウンド設定ファイルではありません</translation>
    </message>
    <message>
        <source>无音效名称数据</source>
        <translation>サウンド設定の名前データがありません</translation>
    </message>
    <message>
        <source>无输入音效数据</source>
        <translation>入力のサウンド設定データがありません</translation>
    </message>
    <message>
        <source>无输出音效数据</source>
        <translation>出力のサウンド設定データがありません</translation>
    </message>
    <message>
        <source>无有效系统数据</source>
        <translation>有効なシステムデータがありません</translation>
    </message>
    <message>
        <source>无有效音效数据</source>
        <translation>有効なサウンド設定データがありません</translation>
    </message>
    <message>
        <source>第%1组预置音效数据读取失败</source>
        <translation>グループ %1 のプリセットを読み込めませんでした</translation>
    </message>
</context>
</TS>
<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja" sourcelanguage="zh_CN">
<context>
    <name>DataCommunication</name>
    <message>
        <source>连接Usb</source>
        <translation>USB接続中</translation>
    </message>
    <message>
        <source>擦除中...</source>
        <translation>消去中...</translation>
    </message>
</context>
<context>
    <name>UpgradeDlg</name>
    <message>
        <source>固件更新</source>
        <translation>ファームウェア更新</translation>
    </message>
    <message>
        <source>请选择固件文件</source>
        <translation>ファームウェアファイルを選択してください</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>キャンセル</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>未选择固件文件</source>
        <translation>ファームウェアファイルが選択されていません</translation>
    </message>
    <message>
        <source>没有固件文件打开</source>
        <translation>ファームウェアファイルが見つかりません</translation>
    </message>
    <message>
        <source>固件文件错误</source>
        <translation>ファームウェアファイルが不正です</translation>
    </message>
    <message>
        <source>固件文件 (*.bin)</source>
        <translation>ファームウェアファイル (*.bin)</translation>
    </message>
    <message>
        <source>所有文件 (*)</source>
        <translation>すべてのファイル (*)</translation>
    </message>
</context>
<context>
    <name>UpgradeProcessDlg</name>
    <message>
        <source>固件升级中，请勿关闭</source>
        <translation>ファームウェア更新中、閉じないでください</translation>
    </message>
    <message>
        <source>固件升级中，请勿关闭！</source>
        <translation>ファームウェア更新中、閉じないでください！</translation>
    </message>
    <message>
        <source>固件升级中，当前进度：%1</source>
        <translation>ファームウェア更新中、進捗：%1</translation>
    </message>
</context>
</TS>
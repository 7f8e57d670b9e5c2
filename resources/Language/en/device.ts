<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>DataCommunication</name>
    <message>
        <source>连接Usb</source>
        <translation>connecting USB</translation>
    </message>
    <message>
        <source>擦除中...</source>
        <translation>erasing...</translation>
    </message>
</context>
<context>
    <name>UpgradeDlg</name>
    <message>
        <source>固件更新</source>
        <translation>Firmware Update</translation>
    </message>
    <message>
        <source>请选择固件文件</source>
        <translation>Please choose a firmware file</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>未选择固件文件</source>
        <translation>No firmware file chosen</translation>
    </message>
    <message>
        <source>没有固件文件打开</source>
        <translation>The firmware file cannot be found</translation>
    </message>
    <message>
        <source>固件文件错误</source>
        <translation>Invalid firmware file</translation>
    </message>
    <message>
        <source>固件文件 (*.bin)</source>
        <translation>Firmware files (*.bin)</translation>
    </message>
    <message>
        <source>所有文件 (*)</source>
        <translation>All files (*)</translation>
    </message>
</context>
<context>
    <name>UpgradeProcessDlg</name>
    <message>
        <source>固件升级中，请勿关闭</source>
        <translation>Updating firmware, do not close</translation>
    </message>
    <message>
        <source>固件升级中，请勿关闭！</source>
        <translation>Updating firmware, do not close!</translation>
    </message>
    <message>
        <source>固件升级中，当前进度：%1</source>
        <translation>Updating firmware, progress: %1</translation>
    </message>
</context>
</TS>
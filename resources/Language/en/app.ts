<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>AboutDlg</name>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>标识ID：</source>
        <translation>Brand ID:</translation>
    </message>
    <message>
        <source>本机ID码：</source>
        <translation>Machine ID:</translation>
    </message>
    <message>
        <source>软件版本：</source>
        <translation>Software version:</translation>
    </message>
    <message>
        <source>设备版本：</source>
        <translation>Device version:</translation>
    </message>
    <message>
        <source>版权所有 © %1，保留所有权利。</source>
        <translation>Copyright © %1. All rights reserved.</translation>
    </message>
</context>
<context>
    <name>MainWindowDialogs</name>
    <message>
        <source>固件更新完成</source>
        <translation>Firmware update complete</translation>
    </message>
</context>
<context>
    <name>OptionsMenuBtn</name>
    <message>
        <source>高级</source>
        <translation>Advanced</translation>
    </message>
    <message>
        <source>灵敏度设置</source>
        <translation>Input Sensitivity</translation>
    </message>
    <message>
        <source>音源联动音效</source>
        <translation>Source Presets</translation>
    </message>
    <message>
        <source>固件更新</source>
        <translation>Firmware Update</translation>
    </message>
    <message>
        <source>恢复出厂设置</source>
        <translation>Factory Reset</translation>
    </message>
    <message>
        <source>语言</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>中文</source>
        <translation>Chinese</translation>
    </message>
    <message>
        <source>英文</source>
        <translation>English</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>确定恢复出厂设置？</source>
        <translation>Restore the factory settings?</translation>
    </message>
    <message>
        <source>数据已加密!</source>
        <translation>Data is locked!</translation>
    </message>
</context>
<context>
    <name>Tovrin</name>
    <message>
        <source>文件</source>
        <translation>File</translation>
    </message>
    <message>
        <source>选项</source>
        <translation>Options</translation>
    </message>
    <message>
        <source> 重置</source>
        <translation> Reset</translation>
    </message>
    <message>
        <source>加密</source>
        <translation>Lock</translation>
    </message>
    <message>
        <source>延时</source>
        <translation>Delay</translation>
    </message>
    <message>
        <source>混音</source>
        <translation>Mixer</translation>
    </message>
    <message>
        <source>动态响度</source>
        <translation>Dynamic loudness</translation>
    </message>
    <message>
        <source>空间全景声</source>
        <translation>3D sound field</translation>
    </message>
    <message>
        <source>数据已加密!</source>
        <translation>Data is locked!</translation>
    </message>
    <message>
        <source>USB连接已断开</source>
        <translation>USB connection lost</translation>
    </message>
    <message>
        <source>设备更换，软件即将重新检测</source>
        <translation>Device changed, the software will detect it again</translation>
    </message>
    <message>
        <source>自定义</source>
        <translation>Custom</translation>
    </message>
    <message>
        <source>固件更新失败</source>
        <translation>Firmware update failed</translation>
    </message>
</context>
<context>
    <name>USBTempForm</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>温度</source>
        <translation>Temperature</translation>
    </message>
</context>
</TS>
<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>DefaultSourceDlg</name>
    <message>
        <source>开机默认音源</source>
        <translation>Startup Source</translation>
    </message>
    <message>
        <source>模拟</source>
        <translation>Analog</translation>
    </message>
    <message>
        <source>播放器</source>
        <translation>Player</translation>
    </message>
    <message>
        <source>请选择开机默认音源：</source>
        <translation>Choose the source the device starts with:</translation>
    </message>
</context>
<context>
    <name>EncryPwd_Dlg</name>
    <message>
        <source>密码：</source>
        <translation>Password:</translation>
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
        <source>解密</source>
        <translation>Unlock</translation>
    </message>
    <message>
        <source>加密</source>
        <translation>Lock</translation>
    </message>
    <message>
        <source>清空数据</source>
        <translation>Clear data</translation>
    </message>
    <message>
        <source>密码不能为空</source>
        <translation>The password must not be empty</translation>
    </message>
    <message>
        <source>请输入六位密码</source>
        <translation>Enter a password of six letters or digits</translation>
    </message>
    <message>
        <source>密码错误</source>
        <translation>Wrong password</translation>
    </message>
    <message>
        <source>清空数据将把全部输出通道恢复为默认值，是否继续？</source>
        <translation>Clearing the data resets every output channel to its defaults. Continue?</translation>
    </message>
</context>
<context>
    <name>LockCover</name>
    <message>
        <source>数据已加密</source>
        <translation>Data locked</translation>
    </message>
    <message>
        <source>解密</source>
        <translation>Unlock</translation>
    </message>
    <message>
        <source>加密</source>
        <translation>Lock</translation>
    </message>
</context>
<context>
    <name>MCUPresetDlg</name>
    <message>
        <source>预置</source>
        <translation>Preset</translation>
    </message>
    <message>
        <source>调用</source>
        <translation>Recall</translation>
    </message>
    <message>
        <source>保存</source>
        <translation>Save</translation>
    </message>
</context>
<context>
    <name>MCUPreset_Load_Save_Dlg</name>
    <message>
        <source>注：鼠标右键可删除内置音效。</source>
        <translation>Note: right-click a preset to delete it.</translation>
    </message>
    <message>
        <source>预置</source>
        <translation>Preset</translation>
    </message>
    <message>
        <source>另存为机器预置场景</source>
        <translation>Save as Device Preset</translation>
    </message>
    <message>
        <source>加载机器预置场景</source>
        <translation>Recall Device Preset</translation>
    </message>
    <message>
        <source>是否删除第</source>
        <translation>Delete preset </translation>
    </message>
    <message>
        <source>组预置场景？</source>
        <translation>?</translation>
    </message>
    <message>
        <source>未找到设备！</source>
        <translation>No device found!</translation>
    </message>
</context>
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
    <message>
        <source>当前音效</source>
        <translation>current preset</translation>
    </message>
    <message>
        <source>预置%1</source>
        <translation>Preset%1</translation>
    </message>
    <message>
        <source>EQ频率</source>
        <translation>EQ frequency</translation>
    </message>
    <message>
        <source>EQ增益</source>
        <translation>EQ gain</translation>
    </message>
    <message>
        <source>Q值</source>
        <translation>Q</translation>
    </message>
    <message>
        <source>高低通频率</source>
        <translation>Crossover frequency</translation>
    </message>
    <message>
        <source>通道音量</source>
        <translation>Channel volume</translation>
    </message>
    <message>
        <source>延时</source>
        <translation>Delay</translation>
    </message>
    <message>
        <source>无音效名称数据（%1）</source>
        <translation>No sound effect name data (%1)</translation>
    </message>
    <message>
        <source>无输入音效数据（%1）</source>
        <translation>No input sound effect data (%1)</translation>
    </message>
    <message>
        <source>无输出音效数据（%1）</source>
        <translation>No output sound effect data (%1)</translation>
    </message>
    <message>
        <source>%1，%2，第%3个值</source>
        <translation>%1, %2, element %3</translation>
    </message>
    <message>
        <source>系统设置，第%1个值</source>
        <translation>system settings, element %1</translation>
    </message>
    <message>
        <source>音效名称</source>
        <translation>name</translation>
    </message>
    <message>
        <source>输入</source>
        <translation>input</translation>
    </message>
    <message>
        <source>主音量</source>
        <translation>Master volume</translation>
    </message>
    <message>
        <source>主输出开关</source>
        <translation>Master output</translation>
    </message>
    <message>
        <source>主音源衰减量</source>
        <translation>Main source attenuation</translation>
    </message>
    <message>
        <source>音源联动音效</source>
        <translation>Source preset</translation>
    </message>
    <message>
        <source>系统设置，%1，第%2个值</source>
        <translation>system settings, %1, element %2</translation>
    </message>
    <message>
        <source>光纤</source>
        <translation>Optical</translation>
    </message>
    <message>
        <source>高电平</source>
        <translation>High-level</translation>
    </message>
    <message>
        <source>蓝牙</source>
        <translation>Bluetooth</translation>
    </message>
    <message>
        <source>低电平</source>
        <translation>Low-level</translation>
    </message>
    <message>
        <source>同轴</source>
        <translation>Coaxial</translation>
    </message>
    <message>
        <source>音源%1</source>
        <translation>source %1</translation>
    </message>
    <message>
        <source>%1，文件未加载</source>
        <translation>%1. The file was not loaded.</translation>
    </message>
    <message>
        <source>%1不是0到255的整数（%2）</source>
        <translation>%1 is not a whole number from 0 to 255 (%2)</translation>
    </message>
    <message>
        <source>%1数据错误：%2（%3，CH%4）</source>
        <translation>%1 data error: %2 (%3, CH%4)</translation>
    </message>
    <message>
        <source>%1数据错误：%2（%3）</source>
        <translation>%1 data error: %2 (%3)</translation>
    </message>
    <message>
        <source>%1，文件将无法加载</source>
        <translation>%1. The file would not load.</translation>
    </message>
</context>
<context>
    <name>PresetFileBtn</name>
    <message>
        <source>加载 机器预置场景</source>
        <translation>Recall Device Preset</translation>
    </message>
    <message>
        <source>另存为 机器预置场景</source>
        <translation>Save as Device Preset</translation>
    </message>
    <message>
        <source>加载电脑上场景文件</source>
        <translation>Open Preset File</translation>
    </message>
    <message>
        <source>另存为电脑上场景文件</source>
        <translation>Save Preset File As</translation>
    </message>
    <message>
        <source>加载整机场景</source>
        <translation>Open Complete Preset Set</translation>
    </message>
    <message>
        <source>保存整机场景</source>
        <translation>Save Complete Preset Set</translation>
    </message>
    <message>
        <source>保存整机场景错误</source>
        <translation>The complete preset set was not saved</translation>
    </message>
    <message>
        <source>另存为电脑上场景保存错误</source>
        <translation>The preset file could not be saved</translation>
    </message>
    <message>
        <source>保存场景成功</source>
        <translation>Preset saved</translation>
    </message>
    <message>
        <source>保存整机场景成功</source>
        <translation>Complete preset set saved</translation>
    </message>
    <message>
        <source>%1 已存在，是否替换？</source>
        <translation>%1 already exists. Do you want to replace it?</translation>
    </message>
</context>
<context>
    <name>PresetTransfer</name>
    <message>
        <source>预置场景保存未完成，设备可能只保存了部分数据，请重新保存</source>
        <translation>The device preset was not stored completely. The device may hold only part of it. Please store it again.</translation>
    </message>
    <message>
        <source>场景加载未完成，设备可能只收到部分数据并保持静音，请重新加载</source>
        <translation>The preset did not finish loading. The device may hold only part of it and stays muted. Please load it again.</translation>
    </message>
    <message>
        <source>清空数据未完成，设备可能只收到部分数据并保持静音，请重新清空数据</source>
        <translation>Clearing the data did not finish. The device may hold only part of it and stays muted. Please clear the data again.</translation>
    </message>
    <message>
        <source>保存整机场景错误</source>
        <translation>The complete preset set was not saved</translation>
    </message>
    <message>
        <source>正在与设备传输数据，请在传输完成后再试</source>
        <translation>A transfer with the device is under way. Please try again once it has finished.</translation>
    </message>
</context>
<context>
    <name>SaveDlg</name>
    <message>
        <source>请输入场景名</source>
        <translation>Enter a preset name</translation>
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
        <source>序号:</source>
        <translation>Slot </translation>
    </message>
    <message>
        <source>名称不能为空！</source>
        <translation>The name must not be empty!</translation>
    </message>
    <message>
        <source>字符长度错误！</source>
        <translation>The name is too long!</translation>
    </message>
</context>
<context>
    <name>SourcePresetDialog</name>
    <message>
        <source>音源联动音效设置</source>
        <translation>Source preset settings</translation>
    </message>
    <message>
        <source>音效联动开关（关闭软件后生效）</source>
        <translation>Source presets (take effect after closing)</translation>
    </message>
    <message>
        <source>高电平</source>
        <translation>High-level</translation>
    </message>
    <message>
        <source>低电平</source>
        <translation>Low-level</translation>
    </message>
    <message>
        <source>光纤</source>
        <translation>Optical</translation>
    </message>
    <message>
        <source>同轴</source>
        <translation>Coaxial</translation>
    </message>
    <message>
        <source>蓝牙</source>
        <translation>Bluetooth</translation>
    </message>
    <message>
        <source>音源联动音效</source>
        <translation>Source Presets</translation>
    </message>
    <message>
        <source>无</source>
        <translation>None</translation>
    </message>
    <message>
        <source>预置</source>
        <translation>Preset</translation>
    </message>
</context>
</TS>
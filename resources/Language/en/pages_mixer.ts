<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>AMPDialog</name>
    <message>
        <source>内置功放</source>
        <translation>Built-in amplifier</translation>
    </message>
    <message>
        <source>功放开关</source>
        <translation>Amplifier</translation>
    </message>
</context>
<context>
    <name>AdvDlg</name>
    <message>
        <source>高级</source>
        <translation>Advanced</translation>
    </message>
    <message>
        <source>噪声门限设置</source>
        <translation>Noise gate settings</translation>
    </message>
    <message>
        <source>主音源衰减量</source>
        <translation>Main source attenuation</translation>
    </message>
    <message>
        <source>噪声门开关</source>
        <translation>Noise gate</translation>
    </message>
    <message>
        <source>输入高电平路数：</source>
        <translation>High-level inputs:</translation>
    </message>
    <message>
        <source>10路</source>
        <translation>10 ch</translation>
    </message>
    <message>
        <source>12路</source>
        <translation>12 ch</translation>
    </message>
    <message>
        <source>（混音高电平11/12路输入失效）</source>
        <translation>(Mix: high-level 11/12 unused)</translation>
    </message>
    <message>
        <source>关机延时</source>
        <translation>Power-off delay</translation>
    </message>
    <message>
        <source>秒</source>
        <translation>s</translation>
    </message>
    <message>
        <source>内置功放开关</source>
        <translation>Built-in amplifier</translation>
    </message>
    <message>
        <source>（混音低电平输入失效）</source>
        <translation>(Mix: low-level inputs unused)</translation>
    </message>
</context>
<context>
    <name>AudioMix</name>
    <message>
        <source>辅助音源选择</source>
        <translation>Auxiliary source</translation>
    </message>
    <message>
        <source>数字</source>
        <translation>Digital</translation>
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
        <source>关闭</source>
        <translation>Off</translation>
    </message>
</context>
<context>
    <name>AudioSetDlg</name>
    <message>
        <source>主音源选择</source>
        <translation>Main source</translation>
    </message>
    <message>
        <source>数字</source>
        <translation>Digital</translation>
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
        <source>主音源衰减量</source>
        <translation>Main source attenuation</translation>
    </message>
</context>
<context>
    <name>FreeLinkButton</name>
    <message>
        <source>L/R联调</source>
        <translation>L/R link</translation>
    </message>
    <message>
        <source>联调 </source>
        <translation>Link </translation>
    </message>
    <message>
        <source>取消联调</source>
        <translation>Unlink</translation>
    </message>
    <message>
        <source>未发现匹配左右联调的通道类型</source>
        <translation>No channels with a matching left/right speaker type to link</translation>
    </message>
</context>
<context>
    <name>InputSourceDlg</name>
    <message>
        <source>主音源</source>
        <translation>Main source</translation>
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
        <source>混音音源</source>
        <translation>Mixer source</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Off</translation>
    </message>
    <message>
        <source>混音高电平输入11、12将失效，是否继续？</source>
        <translation>High-level inputs 11 and 12 of the mix will be unavailable. Continue?</translation>
    </message>
</context>
<context>
    <name>MainGain_Dlg</name>
    <message>
        <source>主音量</source>
        <translation>Master volume</translation>
    </message>
    <message>
        <source>关闭</source>
        <translation>Off</translation>
    </message>
</context>
<context>
    <name>MixInputDlg</name>
    <message>
        <source>合频设置</source>
        <translation>Mix settings</translation>
    </message>
    <message>
        <source>高电平1</source>
        <translation>High-level 1</translation>
    </message>
    <message>
        <source>高电平2</source>
        <translation>High-level 2</translation>
    </message>
    <message>
        <source>高电平3</source>
        <translation>High-level 3</translation>
    </message>
    <message>
        <source>高电平4</source>
        <translation>High-level 4</translation>
    </message>
    <message>
        <source>高电平5</source>
        <translation>High-level 5</translation>
    </message>
    <message>
        <source>高电平6</source>
        <translation>High-level 6</translation>
    </message>
    <message>
        <source>高电平7</source>
        <translation>High-level 7</translation>
    </message>
    <message>
        <source>高电平8</source>
        <translation>High-level 8</translation>
    </message>
    <message>
        <source>高电平9</source>
        <translation>High-level 9</translation>
    </message>
    <message>
        <source>高电平10</source>
        <translation>High-level 10</translation>
    </message>
    <message>
        <source>高电平11</source>
        <translation>High-level 11</translation>
    </message>
    <message>
        <source>高电平12</source>
        <translation>High-level 12</translation>
    </message>
    <message>
        <source>数字左</source>
        <translation>Digital L</translation>
    </message>
    <message>
        <source>数字右</source>
        <translation>Digital R</translation>
    </message>
    <message>
        <source>蓝牙左</source>
        <translation>Bluetooth L</translation>
    </message>
    <message>
        <source>蓝牙右</source>
        <translation>Bluetooth R</translation>
    </message>
</context>
<context>
    <name>MixRouteWidget</name>
    <message>
        <source>高电平</source>
        <translation>High-level input </translation>
    </message>
    <message>
        <source>低电平左</source>
        <translation>Low-level input left</translation>
    </message>
    <message>
        <source>低电平右</source>
        <translation>Low-level input right</translation>
    </message>
    <message>
        <source>光纤/同轴左</source>
        <translation>Optical/coaxial left</translation>
    </message>
    <message>
        <source>光纤/同轴右</source>
        <translation>Optical/coaxial right</translation>
    </message>
    <message>
        <source>蓝牙左</source>
        <translation>Bluetooth left</translation>
    </message>
    <message>
        <source>蓝牙右</source>
        <translation>Bluetooth right</translation>
    </message>
</context>
<context>
    <name>MixerForm</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>高电平</source>
        <translation>High-level </translation>
    </message>
    <message>
        <source>低电平左</source>
        <translation>Low-level L</translation>
    </message>
    <message>
        <source>低电平右</source>
        <translation>Low-level R</translation>
    </message>
    <message>
        <source>光纤/同轴左</source>
        <translation>Opt/Coax L</translation>
    </message>
    <message>
        <source>光纤/同轴右</source>
        <translation>Opt/Coax R</translation>
    </message>
    <message>
        <source>蓝牙左</source>
        <translation>Bluetooth L</translation>
    </message>
    <message>
        <source>蓝牙右</source>
        <translation>Bluetooth R</translation>
    </message>
</context>
<context>
    <name>Msg_LinkCH_Dlg</name>
    <message>
        <source>联调</source>
        <translation>Link</translation>
    </message>
    <message>
        <source>请选择联调方式</source>
        <translation>Choose how to link the pair</translation>
    </message>
    <message>
        <source>通道EQ/音量从左到右复制</source>
        <translation>Copy channel EQ/volume left to right</translation>
    </message>
    <message>
        <source>通道EQ/音量从右到左复制</source>
        <translation>Copy channel EQ/volume right to left</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>SetLinkButton</name>
    <message>
        <source>取消联调</source>
        <translation>Unlink</translation>
    </message>
    <message>
        <source>联调 </source>
        <translation>Link </translation>
    </message>
</context>
<context>
    <name>SetLinkDlg</name>
    <message>
        <source>请设置需要联调的功能</source>
        <translation>Choose what linked channels share</translation>
    </message>
    <message>
        <source>通道EQ</source>
        <translation>Channel EQ</translation>
    </message>
    <message>
        <source>通道音量</source>
        <translation>Channel volume</translation>
    </message>
    <message>
        <source>分频器</source>
        <translation>Crossover</translation>
    </message>
    <message>
        <source>通道相位</source>
        <translation>Channel phase</translation>
    </message>
    <message>
        <source>通道静音</source>
        <translation>Channel mute</translation>
    </message>
    <message>
        <source>通道延时</source>
        <translation>Channel delay</translation>
    </message>
    <message>
        <source>全选</source>
        <translation>Select all</translation>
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
        <source>输入联调设置</source>
        <translation>Input link settings</translation>
    </message>
    <message>
        <source>联调设置</source>
        <translation>Link settings</translation>
    </message>
</context>
</TS>
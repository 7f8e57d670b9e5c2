<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="zh_CN">
<context>
    <name>Tovrin</name>
    <message>
        <source>空</source>
        <translation>None</translation>
    </message>
    <message>
        <source>前左高频</source>
        <translation>FL Tweeter</translation>
    </message>
    <message>
        <source>前左中频</source>
        <translation>FL Mid</translation>
    </message>
    <message>
        <source>前左低频</source>
        <translation>FL Woofer</translation>
    </message>
    <message>
        <source>前左中高</source>
        <translation>FL Mid-High</translation>
    </message>
    <message>
        <source>前左中低</source>
        <translation>FL Mid-Low</translation>
    </message>
    <message>
        <source>前左全频</source>
        <translation>FL Full</translation>
    </message>
    <message>
        <source>前右高频</source>
        <translation>FR Tweeter</translation>
    </message>
    <message>
        <source>前右中频</source>
        <translation>FR Mid</translation>
    </message>
    <message>
        <source>前右低频</source>
        <translation>FR Woofer</translation>
    </message>
    <message>
        <source>前右中高</source>
        <translation>FR Mid-High</translation>
    </message>
    <message>
        <source>前右中低</source>
        <translation>FR Mid-Low</translation>
    </message>
    <message>
        <source>前右全频</source>
        <translation>FR Full</translation>
    </message>
    <message>
        <source>后左高频</source>
        <translation>RL Tweeter</translation>
    </message>
    <message>
        <source>后左低频</source>
        <translation>RL Woofer</translation>
    </message>
    <message>
        <source>后左全频</source>
        <translation>RL Full</translation>
    </message>
    <message>
        <source>后右高频</source>
        <translation>RR Tweeter</translation>
    </message>
    <message>
        <source>后右低频</source>
        <translation>RR Woofer</translation>
    </message>
    <message>
        <source>后右全频</source>
        <translation>RR Full</translation>
    </message>
    <message>
        <source>前中置高频</source>
        <translation>FC Tweeter</translation>
    </message>
    <message>
        <source>前中置中频</source>
        <translation>FC Mid</translation>
    </message>
    <message>
        <source>后中置高频</source>
        <translation>RC Tweeter</translation>
    </message>
    <message>
        <source>左超低频</source>
        <translation>L Subwoofer</translation>
    </message>
    <message>
        <source>右超低频</source>
        <translation>R Subwoofer</translation>
    </message>
    <message>
        <source>超低频</source>
        <translation>Subwoofer</translation>
    </message>
    <message>
        <source>后左中频</source>
        <translation>RL Mid</translation>
    </message>
    <message>
        <source>后右中频</source>
        <translation>RR Mid</translation>
    </message>
    <message>
        <source>左环绕</source>
        <translation>L Surround</translation>
    </message>
    <message>
        <source>右环绕</source>
        <translation>R Surround</translation>
    </message>
    <message>
        <source>后中置中频</source>
        <translation>RC Mid</translation>
    </message>
    <message>
        <source>后左中低</source>
        <translation>RL Mid-Low</translation>
    </message>
    <message>
        <source>后右中低</source>
        <translation>RR Mid-Low</translation>
    </message>
</context>
</TS>
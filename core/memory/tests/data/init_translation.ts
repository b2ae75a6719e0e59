<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP">
<context>
    <name>InitialisationTest</name>
    <message>
        <source>Store</source>
        <translation>Store (translated)</translation>
    </message>
</context>
</TS>

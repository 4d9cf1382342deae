<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>SignForm</name>
    <message>
        <source>Sign</source>
        <translation>Подписать</translation>
    </message>
</context>
<context>
    <name>PreviewForm</name>
    <message>
        <source>PreviewForm</source>
        <translation>Параметры подписи</translation>
    </message>
</context>
</TS>

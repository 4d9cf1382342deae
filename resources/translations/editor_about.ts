<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>OrvaneOCRAboutDialog</name>
    <message>
        <source>About ORVANE</source>
        <translation>О программе</translation>
    </message>
    <message>
        <source>ID: </source>
        <translation>Идентификатор компьютера
</translation>
    </message>
    <message>
        <source>Built with Qt %1</source>
        <translation>Собрано с Qt %1</translation>
    </message>
    <message>
        <source>© OOO &quot;ORVANE Group&quot;</source>
        <translation>© ООО &quot;ОРВАНЕ Групп&quot;</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>Plugin_Json</name>
    <message>
        <source>the file is damaged at offset %1 (%2)</source>
        <translation>файл повреждён в позиции %1 (%2)</translation>
    </message>
    <message>
        <source>Cannot load %1: %2</source>
        <translation>Невозможно загрузить %1: %2</translation>
    </message>
    <message>
        <source>Load Configure File</source>
        <translation>Загрузить файл конфигурации</translation>
    </message>
    <message>
        <source>ORVANE Files (*.orvane)</source>
        <translation>ORVANE файлы (*.orvane)</translation>
    </message>
    <message>
        <source>The plugin allows you to upload Configure files</source>
        <translation>Плагин позволяет загружать файлы конфигурации</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>&lt;tr&gt;&lt;td&gt;Count page:&lt;/td&gt; &lt;td&gt;%1&lt;/td&gt;&lt;/tr&gt;</source>
        <translation>&lt;tr&gt;&lt;td&gt;Количество страниц:&lt;/td&gt; &lt;td&gt;%1&lt;/td&gt;&lt;/tr&gt;</translation>
    </message>
    <message>
        <source>&lt;tr&gt;&lt;td&gt;Format:&lt;/td&gt; &lt;td&gt;Configure File&lt;/td&gt;&lt;/tr&gt;</source>
        <translation>&lt;tr&gt;&lt;td&gt;Формат:&lt;/td&gt; &lt;td&gt;Файл конфигурации&lt;/td&gt;&lt;/tr&gt;</translation>
    </message>
</context>
</TS>

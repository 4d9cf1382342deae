<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>Plugin_Tiff</name>
    <message>
        <source>page %1 does not decode</source>
        <translation>страница %1 не декодируется</translation>
    </message>
    <message>
        <source>Cannot load %1: %2</source>
        <translation>Невозможно загрузить %1: %2</translation>
    </message>
    <message>
        <source>Load Tiff File</source>
        <translation>Загрузить файл Tiff</translation>
    </message>
    <message>
        <source>TIFF Files (*.tif *.tiff)</source>
        <translation>TIFF файлы (*.tif *.tiff)</translation>
    </message>
    <message>
        <source>The plugin allows you to upload Tiff files</source>
        <translation>Плагин позволяет загружать файлы Tiff</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>not a valid TIFF file</source>
        <translation>это не файл TIFF или он повреждён</translation>
    </message>
    <message>
        <source>page %1 is too large (%2 x %3 pixels)</source>
        <translation>страница %1 слишком велика (%2 x %3 пикселей)</translation>
    </message>
    <message>
        <source>its pages would take more than %1 MB of memory</source>
        <translation>его страницы заняли бы больше %1 МБ памяти</translation>
    </message>
    <message>
        <source>page %1 is cut short: the file is too small to hold its %2 x %3 pixels</source>
        <translation>страница %1 обрезана: файл слишком мал для её %2 x %3 пикселей</translation>
    </message>
    <message>
        <source>&lt;tr&gt;&lt;td&gt;&lt;b&gt;Page number:&lt;/td&gt; &lt;td&gt;&lt;b&gt;&lt;center&gt;%1&lt;/td&gt;&lt;/tr&gt;</source>
        <translation>&lt;tr&gt;&lt;td&gt;&lt;b&gt;Номер страницы:&lt;/td&gt; &lt;td&gt;&lt;b&gt;&lt;center&gt;%1&lt;/td&gt;&lt;/tr&gt;</translation>
    </message>
    <message>
        <source>&lt;tr&gt;&lt;td&gt;Type:&lt;/td&gt; &lt;td&gt;%1&lt;/td&gt;&lt;/tr&gt;</source>
        <translation>&lt;tr&gt;&lt;td&gt;Тип:&lt;/td&gt; &lt;td&gt;%1&lt;/td&gt;&lt;/tr&gt;</translation>
    </message>
    <message>
        <source>&lt;tr&gt;&lt;td&gt;Size:&lt;/td&gt; &lt;td&gt;%1&lt;/td&gt;&lt;/tr&gt;</source>
        <translation>&lt;tr&gt;&lt;td&gt;Размер:&lt;/td&gt; &lt;td&gt;%1&lt;/td&gt;&lt;/tr&gt;</translation>
    </message>
    <message>
        <source>&lt;tr&gt;&lt;td&gt;Geometry:&lt;/td&gt; &lt;td&gt;%1x%2&lt;/td&gt;&lt;/tr&gt;</source>
        <translation>&lt;tr&gt;&lt;td&gt;Геометрия:&lt;/td&gt; &lt;td&gt;%1x%2&lt;/td&gt;&lt;/tr&gt;</translation>
    </message>
    <message>
        <source>&lt;tr&gt;&lt;td&gt;Resolution:&lt;/td&gt; &lt;td&gt;%1x%2&lt;/td&gt;&lt;/tr&gt;</source>
        <translation>&lt;tr&gt;&lt;td&gt;Разрешение:&lt;/td&gt; &lt;td&gt;%1x%2&lt;/td&gt;&lt;/tr&gt;</translation>
    </message>
    <message>
        <source>&lt;tr&gt;&lt;td&gt;Depth:&lt;/td&gt; &lt;td&gt;%1&lt;/td&gt;&lt;/tr&gt;</source>
        <translation>&lt;tr&gt;&lt;td&gt;Глубина:&lt;/td&gt; &lt;td&gt;%1&lt;/td&gt;&lt;/tr&gt;</translation>
    </message>
    <message>
        <source>&lt;tr&gt;&lt;td&gt;Units:&lt;/td&gt; &lt;td&gt;%1&lt;/td&gt;&lt;/tr&gt;</source>
        <translation>&lt;tr&gt;&lt;td&gt;Единицы:&lt;/td&gt; &lt;td&gt;%1&lt;/td&gt;&lt;/tr&gt;</translation>
    </message>
    <message>
        <source>&lt;tr&gt;&lt;td&gt;Colorspace:&lt;/td&gt; &lt;td&gt;%1&lt;/td&gt;&lt;/tr&gt;</source>
        <translation>&lt;tr&gt;&lt;td&gt;Цветовое пространство:&lt;/td&gt; &lt;td&gt;%1&lt;/td&gt;&lt;/tr&gt;</translation>
    </message>
</context>
</TS>

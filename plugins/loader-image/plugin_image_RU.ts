<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>Plugin_Image</name>
    <message>
        <source>Cannot load %1: %2</source>
        <translation>Невозможно загрузить %1: %2</translation>
    </message>
    <message>
        <source>Load Images File</source>
        <translation>Загрузить файл изображений</translation>
    </message>
    <message>
        <source>The plugin allows you to upload graphic files</source>
        <translation>Плагин позволяет загружать графические файлы</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>BMP Files %0</source>
        <translation>BMP файлы %0</translation>
    </message>
    <message>
        <source>GIF Files %0</source>
        <translation>GIF файлы %0</translation>
    </message>
    <message>
        <source>JPEG Files %0</source>
        <translation>JPEG файлы %0</translation>
    </message>
    <message>
        <source>JPG Files %0</source>
        <translation>JPG файлы %0</translation>
    </message>
    <message>
        <source>PBM Files %0</source>
        <translation>PBM файлы %0</translation>
    </message>
    <message>
        <source>PGM Files %0</source>
        <translation>PGM файлы %0</translation>
    </message>
    <message>
        <source>PNG Files %0</source>
        <translation>PNG файлы %0</translation>
    </message>
    <message>
        <source>PPM Files %0</source>
        <translation>PPM файлы %0</translation>
    </message>
    <message>
        <source>SVG Files %0</source>
        <translation>SVG файлы %0</translation>
    </message>
    <message>
        <source>XBM Files %0</source>
        <translation>XBM файлы %0</translation>
    </message>
    <message>
        <source>XPM Files %0</source>
        <translation>XPM файлы %0</translation>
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
<context>
    <name>picturelimits</name>
    <message>
        <source>the picture is damaged (it declares no size)</source>
        <translation>изображение повреждено (в нём не указан размер)</translation>
    </message>
    <message>
        <source>the picture is too large (%1 x %2 pixels)</source>
        <translation>изображение слишком велико (%1 x %2 пикселей)</translation>
    </message>
    <message>
        <source>the picture is damaged (a chunk declares %1 bytes)</source>
        <translation>изображение повреждено (блок объявляет %1 байт)</translation>
    </message>
</context>
</TS>

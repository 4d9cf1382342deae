<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>TextItem</name>
    <message>
        <source>Text</source>
        <translation>Текст</translation>
    </message>
    <message>
        <source>onMove</source>
        <translation>Разрешить перемещение</translation>
    </message>
    <message>
        <source>offMove</source>
        <translation>Запретить перемещение</translation>
    </message>
</context>
<context>
    <name>WidgetItem</name>
    <message>
        <source>Rich Text</source>
        <translation>Форматированный текст</translation>
    </message>
    <message>
        <source>onMove</source>
        <translation>Разрешить перемещение</translation>
    </message>
    <message>
        <source>offMove</source>
        <translation>Запретить перемещение</translation>
    </message>
</context>
<context>
    <name>PixmapItem</name>
    <message>
        <source>onMove</source>
        <translation>Разрешить перемещение</translation>
    </message>
    <message>
        <source>offMove</source>
        <translation>Запретить перемещение</translation>
    </message>
</context>
<context>
    <name>RectItem</name>
    <message>
        <source>onMove</source>
        <translation>Разрешить перемещение</translation>
    </message>
    <message>
        <source>offMove</source>
        <translation>Запретить перемещение</translation>
    </message>
</context>
<context>
    <name>LineItem</name>
    <message>
        <source>onMove</source>
        <translation>Разрешить перемещение</translation>
    </message>
    <message>
        <source>offMove</source>
        <translation>Запретить перемещение</translation>
    </message>
</context>
<context>
    <name>GraphicsScene</name>
    <message>
        <source>Open Pixmap</source>
        <translation>Открыть изображение</translation>
    </message>
    <message>
        <source>Images (*.png *.jpg)</source>
        <translation>Изображения (*.png *.jpg)</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>Scene</name>
    <message>
        <source>Frame</source>
        <translation></translation>
    </message>
    <message>
        <source>Single page</source>
        <translation>Одиночная страница</translation>
    </message>
    <message>
        <source>Continuous</source>
        <translation>Непрерывный</translation>
    </message>
    <message>
        <source>Side by side single</source>
        <translation>Книжный разворот</translation>
    </message>
    <message>
        <source>Side by side continuous</source>
        <translation>Непрерывный книжный разворот</translation>
    </message>
    <message>
        <source>Width Page</source>
        <translation>По ширине страницы</translation>
    </message>
    <message>
        <source>Fit Page</source>
        <translation>Подогнать страницу</translation>
    </message>
    <message>
        <source>Zoom</source>
        <translation>Масштаб</translation>
    </message>
    <message>
        <source>Base Zoom</source>
        <translation>Базовый масштаб</translation>
    </message>
    <message>
        <source>zoom Out</source>
        <translation>Уменьшить масштаб</translation>
    </message>
    <message>
        <source>zoomOut</source>
        <translation>Уменьшить масштаб</translation>
    </message>
    <message>
        <source>zoom In</source>
        <translation>Увеличить масштаб</translation>
    </message>
    <message>
        <source>zoomIn</source>
        <translation>Увеличить масштаб</translation>
    </message>
    <message>
        <source>Load file...</source>
        <translation>Загрузка файла...</translation>
    </message>
    <message>
        <source>Abort load</source>
        <translation>Отменить</translation>
    </message>
    <message>
        <source>Save file...</source>
        <translation>Сохранение файла...</translation>
    </message>
    <message>
        <source>Abort save</source>
        <translation>Отменить сохранение</translation>
    </message>
    <message>
        <source>Adding headers and footers...</source>
        <translation>Добавление колонтитулов...</translation>
    </message>
    <message>
        <source>Abort adding headers and footers</source>
        <translation>Отменить добавление колонтитулов</translation>
    </message>
    <message>
        <source>Clear headers and footers...</source>
        <translation>Удаление колонтитулов...</translation>
    </message>
    <message>
        <source>Abort clear headers and footers</source>
        <translation>Отменить удаление колонтитулов</translation>
    </message>
    <message>
        <source>Extract Text...</source>
        <translation>Распознавание текста...</translation>
    </message>
    <message>
        <source>Abort Extract Text</source>
        <translation>Отменить распознавание текста</translation>
    </message>
    <message>
        <source>Clear Extract Text...</source>
        <translation>Удаление распознанного текста...</translation>
    </message>
    <message>
        <source>Abort clear Extract Text</source>
        <translation>Отменить удаление распознанного текста</translation>
    </message>
    <message>
        <source>Recognize...</source>
        <translation>Распознавание...</translation>
    </message>
    <message>
        <source>Abort Recognize</source>
        <translation>Отменить распознавание</translation>
    </message>
    <message>
        <source>Search...</source>
        <translation>Поиск...</translation>
    </message>
    <message>
        <source>Cancel search</source>
        <translation>Отменить поиск</translation>
    </message>
    <message>
        <source>Export file...</source>
        <translation>Экспорт файла...</translation>
    </message>
    <message>
        <source>Abort export</source>
        <translation>Отменить экспорт</translation>
    </message>
</context>
</TS>

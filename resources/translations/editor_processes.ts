<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>ProcessRunner</name>
    <message>
        <source>Cancel</source>
        <translation>Отменить</translation>
    </message>
    <message>
        <source>The operation was cancelled.</source>
        <translation>Операция отменена.</translation>
    </message>
    <message>
        <source>The tool did not finish within %1 s.</source>
        <translation>Программа не завершилась за %1 с.</translation>
    </message>
    <message>
        <source>The tool stopped abnormally.</source>
        <translation>Программа аварийно завершилась.</translation>
    </message>
    <message>
        <source>The tool ended with exit status %1.</source>
        <translation>Программа завершилась с кодом %1.</translation>
    </message>
    <message>
        <source>The tool could not be started: %1</source>
        <translation>Не удалось запустить программу: %1</translation>
    </message>
</context>
<context>
    <name>PluginsHandler</name>
    <message>
        <source>Plug-in not loaded: %1 - %2</source>
        <translation>Модуль не загружен: %1 - %2</translation>
    </message>
</context>
<context>
    <name>Scene</name>
    <message>
        <source>Converting to PDF/A-3b...</source>
        <translation>Преобразование в PDF/A-3b...</translation>
    </message>
    <message>
        <source>Exporting pictures...</source>
        <translation>Экспорт изображений...</translation>
    </message>
    <message>
        <source>Converting the document...</source>
        <translation>Преобразование документа...</translation>
    </message>
    <message>
        <source>Compressing the document...</source>
        <translation>Сжатие документа...</translation>
    </message>
    <message>
        <source>Splitting the document...</source>
        <translation>Разбиение документа...</translation>
    </message>
    <message>
        <source>Repairing the file...</source>
        <translation>Восстановление файла...</translation>
    </message>
    <message>
        <source>Protecting the file...</source>
        <translation>Установка пароля...</translation>
    </message>
    <message>
        <source>The operation was cancelled; no file was changed.</source>
        <translation>Операция отменена; ни один файл не изменён.</translation>
    </message>
    <message>
        <source>The folder could not be created.</source>
        <translation>Не удалось создать папку.</translation>
    </message>
    <message>
        <source>The operation completed successfully.
Output directory is %0</source>
        <translation>Операция успешно завершена.
Выходная директория: %0</translation>
    </message>
</context>
</TS>

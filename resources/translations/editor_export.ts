<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>Scene</name>
    <message>
        <source>To perform this function, you need to install Ghostscript</source>
        <translation>Для выполнения функции необходимо установить Ghostscript</translation>
    </message>
    <message>
        <source>Libreoffice export utility not found.
Please refer to documentation to install the utility.</source>
        <translation>Утилита экспорта Libreoffice не найдена.
Пожалуйста, обратитесь к документации, чтобы установить утилиту.</translation>
    </message>
    <message>
        <source>For more information, please follow the link:</source>
        <translation>Для получения более подробной информации перейдите по ссылке:</translation>
    </message>
    <message>
        <source>convert_orvane export utility not found.</source>
        <translation>Утилита для экспорта не найдена.</translation>
    </message>
    <message>
        <source>Compression error</source>
        <translation>Ошибка сжатия</translation>
    </message>
    <message>
        <source>Break error</source>
        <translation>Ошибка разбиения</translation>
    </message>
    <message>
        <source>Document not saved</source>
        <translation>Документ не сохранен</translation>
    </message>
    <message>
        <source>The document is not saved</source>
        <translation>Документ не сохранен</translation>
    </message>
    <message>
        <source>The operation completed successfully.
Output file is %0</source>
        <translation>Операция успешно завершена.
Выходной файл: %0</translation>
    </message>
    <message>
        <source>The operation completed successfully.
Output directory is %0_*</source>
        <translation>Операция успешно завершена.
Выходная директория: %0_*</translation>
    </message>
    <message>
        <source>Print file...</source>
        <translation>Печать файла...</translation>
    </message>
    <message>
        <source>Abort print</source>
        <translation>Отменить</translation>
    </message>
    <message>
        <source>Cannot write file %1:
%2</source>
        <translation>Невозможно записать файл %1:
%2</translation>
    </message>
    <message>
        <source>The document could not be painted.</source>
        <translation>Не удалось подготовить документ.</translation>
    </message>
    <message>
        <source>The document could not be converted to PDF/A-3b.</source>
        <translation>Не удалось преобразовать документ в PDF/A-3b.</translation>
    </message>
    <message>
        <source>The output file would replace the document.</source>
        <translation>Выходной файл заменил бы документ.</translation>
    </message>
    <message>
        <source>Compression would not make the document smaller (%1 instead of %2).
The file %3 was not written.</source>
        <translation>Сжатие не уменьшило бы документ (%1 вместо %2).
Файл %3 не записан.</translation>
    </message>
    <message>
        <source>The document has no pages.</source>
        <translation>В документе нет страниц.</translation>
    </message>
</context>
<context>
    <name>ParametersDialog</name>
    <message>
        <source>Parameters</source>
        <translation>Параметры</translation>
    </message>
    <message>
        <source>Select the executable file to be used when exporting to office document formats.</source>
        <translation>Выберите исполняемый файл, который будет использоваться при экспорте в форматы офисных документов.</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Очистить</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Да</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Apply</source>
        <translation>Применить</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>Error open file</source>
        <translation>Ошибка открытия файла</translation>
    </message>
    <message>
        <source>&quot;%1&quot; - not exist</source>
        <translation>&quot;%1&quot; - не доступен</translation>
    </message>
</context>
<context>
    <name>EditorWidget</name>
    <message>
        <source>Save scene</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Error open dir</source>
        <translation>Ошибка открытия каталога</translation>
    </message>
    <message>
        <source>Files PDF/A-1a (*.pdf);;Files PDF/A-3b (*.pdf);;ORVANE Files (*.orvane)</source>
        <translation>Файлы PDF/A-1a (*.pdf);;Файлы PDF/A-3b (*.pdf);;Файлы ORVANE (*.orvane)</translation>
    </message>
    <message>
        <source>ORVANE Files (*.orvane);;Files PDF/A-1a (*.pdf);;Files PDF/A-3b (*.pdf)</source>
        <translation>Файлы ORVANE (*.orvane);;Файлы PDF/A-1a (*.pdf);;Файлы PDF/A-3b (*.pdf)</translation>
    </message>
    <message>
        <source>Export File</source>
        <translation>Экспорт файла</translation>
    </message>
    <message>
        <source>Export PDF/A-1a (*.pdf)</source>
        <translation>Экспорт PDF/A-1a (*.pdf)</translation>
    </message>
    <message>
        <source>Export PDF/A-3b (*.pdf)</source>
        <translation>Экспорт PDF/A-3b (*.pdf)</translation>
    </message>
    <message>
        <source>Export PNG (*.png)</source>
        <translation>Экспорт PNG (*.png)</translation>
    </message>
    <message>
        <source>Export JPG (*.jpg)</source>
        <translation>Экспорт JPG (*.jpg)</translation>
    </message>
    <message>
        <source>Export TIFF (*.tiff)</source>
        <translation>Экспорт TIFF (*.tiff)</translation>
    </message>
    <message>
        <source>Export Doc (*.docx)</source>
        <translation>Экспорт Doc (*.docx)</translation>
    </message>
    <message>
        <source>Export Odt (*.odt)</source>
        <translation>Экспорт Odt (*.odt)</translation>
    </message>
    <message>
        <source>Export Rtf (*.rtf)</source>
        <translation>Экспорт Rtf (*.rtf)</translation>
    </message>
    <message>
        <source>Cannot write file %1.</source>
        <translation>Невозможно записать файл %1.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be saved: the name must end in .pdf or .orvane.</source>
        <translation>&quot;%1&quot; невозможно сохранить: имя должно оканчиваться на .pdf или .orvane.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; cannot be exported: the name must end in .%2.</source>
        <translation>&quot;%1&quot; невозможно экспортировать: имя должно оканчиваться на .%2.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; was not saved: the document holds only part of that file, because its loading was cancelled. Save it under another name.</source>
        <translation>«%1» не сохранён: документ содержит только часть этого файла, так как его загрузка была прервана. Сохраните его под другим именем.</translation>
    </message>
    <message>
        <source>The document holds only part of &quot;%1&quot;, because its loading was cancelled. Save it under another name.</source>
        <translation>Документ содержит только часть «%1», так как его загрузка была прервана. Сохраните его под другим именем.</translation>
    </message>
    <message>
        <source>The document holds only part of &quot;%1&quot;, because parts of it could not be read and were left out. Save it under another name.</source>
        <translation>Документ содержит только часть «%1», так как части файла не удалось прочитать и они пропущены. Сохраните его под другим именем.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; was not saved: the document holds only part of that file, because parts of it could not be read. Save it under another name.</source>
        <translation>«%1» не сохранён: документ содержит только часть этого файла, так как части его не удалось прочитать. Сохраните его под другим именем.</translation>
    </message>
    <message>
        <source>Cannot write file %1:
%2</source>
        <translation>Невозможно записать файл %1:
%2</translation>
    </message>
</context>
</TS>

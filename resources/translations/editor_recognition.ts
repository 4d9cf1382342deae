<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>ExtractTextDialog</name>
    <message>
        <source>Extract Text</source>
        <translation>Распознавание текста</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>Страницы</translation>
    </message>
    <message>
        <source>All Page</source>
        <translation>Все страницы</translation>
    </message>
    <message>
        <source>Range page</source>
        <translation>Диапазон страниц</translation>
    </message>
    <message>
        <source>Example: 1,3-9,48</source>
        <translation>Пример: 1,3-9,48</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>Шрифт</translation>
    </message>
    <message>
        <source>Ocr Engine Mode</source>
        <translation>Режим распознавания</translation>
    </message>
    <message>
        <source>Languages</source>
        <translation>Языки</translation>
    </message>
    <message>
        <source>AllState</source>
        <translation>Все страницы</translation>
    </message>
    <message>
        <source>EvenState</source>
        <translation>Чётные страницы</translation>
    </message>
    <message>
        <source>NotEvenState</source>
        <translation>Нечётные страницы</translation>
    </message>
</context>
<context>
    <name>QObject</name>
    <message>
        <source>Error open dir</source>
        <translation>Ошибка открытия каталога</translation>
    </message>
    <message>
        <source>&quot;%1&quot; - catalog is not availablethe</source>
        <translation>&quot;%1&quot; - каталог недоступен</translation>
    </message>
</context>
<context>
    <name>NetworkManager</name>
    <message>
        <source>Error: pksc12 file is missing at </source>
        <translation>Ошибка: файл PKCS#12 не найден: </translation>
    </message>
    <message>
        <source>Error importing Pkcs12 file</source>
        <translation>Ошибка импорта файла PKCS#12</translation>
    </message>
    <message>
        <source>Error: </source>
        <translation>Ошибка: </translation>
    </message>
    <message>
        <source>, check connection settings.</source>
        <translation>, проверьте параметры подключения.</translation>
    </message>
    <message>
        <source>, images cannot be processed.</source>
        <translation>, изображения не могут быть обработаны.</translation>
    </message>
    <message>
        <source>The recognition server sent a reply that cannot be read.</source>
        <translation>Сервер распознавания прислал ответ, который невозможно прочитать.</translation>
    </message>
    <message>
        <source>The recognition server did not deliver a PDF file.</source>
        <translation>Сервер распознавания не прислал PDF-файл.</translation>
    </message>
    <message>
        <source>The recognition server did not finish the recognition in time.</source>
        <translation>Сервер распознавания не завершил распознавание вовремя.</translation>
    </message>
</context>
<context>
    <name>ConvertPNGtoPDF</name>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
</context>
<context>
    <name>Scene</name>
    <message>
        <source>The document is already being recognized.</source>
        <translation>Документ уже распознаётся.</translation>
    </message>
    <message>
        <source>The pages could not be prepared for recognition.</source>
        <translation>Не удалось подготовить страницы к распознаванию.</translation>
    </message>
    <message>
        <source>Another document was opened while the pages were being recognized; the recognized document was not opened.</source>
        <translation>Пока страницы распознавались, был открыт другой документ; распознанный документ не открыт.</translation>
    </message>
</context>
<context>
    <name>EditorWidget</name>
    <message>
        <source>Language not selected for text recognition</source>
        <translation>Не выбран язык для распознавания текста</translation>
    </message>
</context>
</TS>

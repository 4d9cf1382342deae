<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>BreakPdfDialog</name>
    <message>
        <source>Break</source>
        <translation>Разбить</translation>
    </message>
    <message>
        <source>Range</source>
        <translation>Диапазон</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>Страницы</translation>
    </message>
    <message>
        <source>User Range</source>
        <translation>Диапазон пользователя</translation>
    </message>
    <message>
        <source>Fixed Range</source>
        <translation>Фиксированный диапазон</translation>
    </message>
    <message>
        <source>Add Range</source>
        <translation>Добавить диапазон</translation>
    </message>
    <message>
        <source>Combine</source>
        <translation>Объединить в один PDF-файл</translation>
    </message>
    <message>
        <source>Divide</source>
        <translation>Разделить на диапазоны страниц:</translation>
    </message>
    <message>
        <source>This PDF file will be split into files based on the number of pages you select.</source>
        <translation>Этот PDF-файл будет разбит на файлы по тому количеству страниц, которое будет выбрано.</translation>
    </message>
    <message>
        <source>Example: 1,3-9,48</source>
        <translation>Пример: 1,3-9,48</translation>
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
    <name>RangeFrame</name>
    <message>
        <source>Range %0</source>
        <translation>Диапазон %0</translation>
    </message>
    <message>
        <source>From</source>
        <translation>от</translation>
    </message>
    <message>
        <source>to</source>
        <translation>до</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Закрыть</translation>
    </message>
</context>
<context>
    <name>CompressPdfDialog</name>
    <message>
        <source>CompressPdf</source>
        <translation>Сжать</translation>
    </message>
    <message>
        <source>Compression quality</source>
        <translation>Качество сжатия</translation>
    </message>
    <message>
        <source>PrepressQuality</source>
        <translation>Максимальное качество</translation>
    </message>
    <message>
        <source>PrinterQuality</source>
        <translation>Высокое качество</translation>
    </message>
    <message>
        <source>EbookQuality</source>
        <translation>Среднее качество</translation>
    </message>
    <message>
        <source>ScreenQuality</source>
        <translation>Низкое качество</translation>
    </message>
    <message>
        <source>ColorImageResolution</source>
        <translation>Разрешение цветного изображения</translation>
    </message>
    <message>
        <source>GrayImageResolution</source>
        <translation>Разрешение серого изображения</translation>
    </message>
    <message>
        <source>MonoImageResolution</source>
        <translation>Разрешение монохромного изображения</translation>
    </message>
    <message>
        <source>ok</source>
        <translation>Да</translation>
    </message>
    <message>
        <source>cancel</source>
        <translation>Отмена</translation>
    </message>
</context>
<context>
    <name>FieldsFrame</name>
    <message>
        <source>Frame</source>
        <translation>Поля</translation>
    </message>
    <message>
        <source>units</source>
        <translation>Единицы</translation>
    </message>
    <message>
        <source>Points</source>
        <translation>Пункты</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>мм</translation>
    </message>
    <message>
        <source>left</source>
        <translation>слева</translation>
    </message>
    <message>
        <source>right</source>
        <translation>справа</translation>
    </message>
    <message>
        <source>top</source>
        <translation>сверху</translation>
    </message>
    <message>
        <source>bottom</source>
        <translation>снизу</translation>
    </message>
    <message>
        <source> pt</source>
        <translation> пт</translation>
    </message>
    <message>
        <source> mm</source>
        <translation> мм</translation>
    </message>
</context>
<context>
    <name>FieldsDialog</name>
    <message>
        <source>FieldsDialog</source>
        <translation>Поля страницы</translation>
    </message>
</context>
<context>
    <name>FormatDataDialog</name>
    <message>
        <source>Settings Format</source>
        <translation>Настройка формата</translation>
    </message>
    <message>
        <source>Format Date</source>
        <translation>Формат даты</translation>
    </message>
    <message>
        <source>Format Number Page</source>
        <translation>Формат номера страницы</translation>
    </message>
    <message>
        <source>Number First Page</source>
        <translation>Номер первой страницы</translation>
    </message>
</context>
<context>
    <name>RangePageDialog</name>
    <message>
        <source>Range page</source>
        <translation>Диапазон страниц</translation>
    </message>
    <message>
        <source>All Page</source>
        <translation>Все страницы</translation>
    </message>
    <message>
        <source>Example: 1,3-9,48</source>
        <translation>Пример: 1,3-9,48</translation>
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
    <name>KolontitulyDialog</name>
    <message>
        <source>Kolontituly</source>
        <translation>Колонтитулы</translation>
    </message>
    <message>
        <source>Profile</source>
        <translation>Профиль</translation>
    </message>
    <message>
        <source>Profile List</source>
        <translation>Список профилей</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Save Profile</source>
        <translation>Сохранить профиль</translation>
    </message>
    <message>
        <source>Del</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>Delete Profile</source>
        <translation>Удалить профиль</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>Шрифт</translation>
    </message>
    <message>
        <source>Fields</source>
        <translation>Поля</translation>
    </message>
    <message>
        <source>header text left</source>
        <translation>верхний колонтитул слева</translation>
    </message>
    <message>
        <source>header text center</source>
        <translation>верхний колонтитул по центру</translation>
    </message>
    <message>
        <source>header text right</source>
        <translation>верхний колонтитул справа</translation>
    </message>
    <message>
        <source>footer text left</source>
        <translation>нижний колонтитул слева</translation>
    </message>
    <message>
        <source>footer text center</source>
        <translation>нижний колонтитул по центру</translation>
    </message>
    <message>
        <source>footer text right</source>
        <translation>нижний колонтитул справа</translation>
    </message>
    <message>
        <source>Insert number page</source>
        <translation>Вставить номер страницы</translation>
    </message>
    <message>
        <source>Insert date</source>
        <translation>Вставить дату</translation>
    </message>
    <message>
        <source>Settings date and number page</source>
        <translation>Настройка даты и номера страницы</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Просмотр</translation>
    </message>
    <message>
        <source>Select Page</source>
        <translation>Страница</translation>
    </message>
    <message>
        <source>Settings Range</source>
        <translation>Настройка диапазона</translation>
    </message>
    <message>
        <source> page of %0</source>
        <translation> стр. из %0</translation>
    </message>
    <message>
        <source>Not</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>Set Name Profile</source>
        <translation>Имя профиля</translation>
    </message>
    <message>
        <source>Name Profile:</source>
        <translation>Имя профиля:</translation>
    </message>
    <message>
        <source>Error Set Name Profile</source>
        <translation>Ошибка имени профиля</translation>
    </message>
    <message>
        <source>A profile named %0 already exists</source>
        <translation>Профиль с именем %0 уже существует</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Предупреждение</translation>
    </message>
    <message>
        <source>Delete %0 profile?</source>
        <translation>Удалить профиль %0?</translation>
    </message>
    <message>
        <source>The profiles could not be saved to %1:
%2</source>
        <translation>Не удалось сохранить профили в %1:
%2</translation>
    </message>
</context>
<context>
    <name>EditorWidget</name>
    <message>
        <source>Break error</source>
        <translation>Ошибка разбиения</translation>
    </message>
    <message>
        <source>The document is not saved</source>
        <translation>Документ не сохранён</translation>
    </message>
    <message>
        <source>Not enough pages to break</source>
        <translation>Недостаточно страниц для разбиения</translation>
    </message>
    <message>
        <source>The document is not in PDF format</source>
        <translation>Документ не в формате PDF</translation>
    </message>
    <message>
        <source>Range not configured</source>
        <translation>Не настроен диапазон</translation>
    </message>
    <message>
        <source>Compression error</source>
        <translation>Ошибка сжатия</translation>
    </message>
    <message>
        <source>Not enough pages to compress</source>
        <translation>Недостаточно страниц для сжатия</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>AddImageDialog</name>
    <message>
        <source>Select Image</source>
        <translation>Выбор изображения</translation>
    </message>
    <message>
        <source>add</source>
        <translation>Добавить</translation>
    </message>
    <message>
        <source>del</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>clear</source>
        <translation>Очистить</translation>
    </message>
    <message>
        <source>opasity</source>
        <translation>Прозрачность</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Open Pixmap</source>
        <translation>Открыть изображение</translation>
    </message>
    <message>
        <source>Images (*.png *.jpg)</source>
        <translation>Изображения (*.png *.jpg)</translation>
    </message>
    <message>
        <source>The picture could not be encoded.</source>
        <translation>Не удалось закодировать изображение.</translation>
    </message>
    <message>
        <source>Unknown error</source>
        <translation>Неизвестная ошибка</translation>
    </message>
    <message>
        <source>Cannot write file %1:
%2.</source>
        <translation>Не удалось записать файл %1:
%2.</translation>
    </message>
    <message>
        <source>Внимание</source>
        <translation>Внимание</translation>
    </message>
    <message>
        <source>Cделать фон прозрачным?</source>
        <translation>Cделать фон прозрачным?</translation>
    </message>
    <message>
        <source>Excellent</source>
        <translation>Отличное</translation>
    </message>
    <message>
        <source>Good</source>
        <translation>Хорошее</translation>
    </message>
    <message>
        <source>Average</source>
        <translation>Среднее</translation>
    </message>
    <message>
        <source>Bad</source>
        <translation>Низкое</translation>
    </message>
    <message>
        <source>Background Removal</source>
        <translation>Удаление фона</translation>
    </message>
    <message>
        <source>Quality (affects the speed of the function):</source>
        <translation>Качество (влияет на скорость работы функции):</translation>
    </message>
    <message>
        <source>Processing image...</source>
        <translation>Обработка изображения...</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Отмена</translation>
    </message>
    <message>
        <source>Processing</source>
        <translation>Обработка</translation>
    </message>
</context>
<context>
    <name>EditObject</name>
    <message>
        <source>Frame</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>...</source>
        <translation>...</translation>
    </message>
    <message>
        <source>cursor</source>
        <translation>Курсор</translation>
    </message>
    <message>
        <source>add image</source>
        <translation>Добавить изображение</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Изображения</translation>
    </message>
    <message>
        <source>add stamp</source>
        <translation>Добавить штамп</translation>
    </message>
    <message>
        <source>Stamp</source>
        <translation>Штамп</translation>
    </message>
    <message>
        <source>add rect</source>
        <translation>Добавить прямоугольник</translation>
    </message>
    <message>
        <source>Rect</source>
        <translation>Прямоугольник</translation>
    </message>
    <message>
        <source>add line</source>
        <translation>Добавить линию</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Линия</translation>
    </message>
    <message>
        <source>add text</source>
        <translation>Добавить текст</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Текст</translation>
    </message>
    <message>
        <source>add rich text</source>
        <translation>Добавить форматированный текст</translation>
    </message>
    <message>
        <source>Rich Text</source>
        <translation>Форматированный текст</translation>
    </message>
    <message>
        <source>cut</source>
        <translation>Вырезать</translation>
    </message>
    <message>
        <source>Ctrl+X</source>
        <translation>Ctrl+X</translation>
    </message>
    <message>
        <source>copy</source>
        <translation>Копировать</translation>
    </message>
    <message>
        <source>Ctrl+C</source>
        <translation>Ctrl+C</translation>
    </message>
    <message>
        <source>paste</source>
        <translation>Вставить</translation>
    </message>
    <message>
        <source>Ctrl+V</source>
        <translation>Ctrl+V</translation>
    </message>
    <message>
        <source>undo</source>
        <translation>Отменить</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Отменить</translation>
    </message>
    <message>
        <source>redo</source>
        <translation>Повторить</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Повторить</translation>
    </message>
    <message>
        <source>combine text</source>
        <translation>Объединить текст</translation>
    </message>
    <message>
        <source>combine</source>
        <translation>Объединить</translation>
    </message>
    <message>
        <source>erase</source>
        <translation>Закрасить</translation>
    </message>
    <message>
        <source>delete current object</source>
        <translation>Удалить текущий объект</translation>
    </message>
    <message>
        <source>DeleteItem</source>
        <translation>Удалить объект</translation>
    </message>
    <message>
        <source>clear</source>
        <translation>Очистить</translation>
    </message>
    <message>
        <source>ClearItem</source>
        <translation>Очистить</translation>
    </message>
    <message>
        <source>Send to Back</source>
        <translation>На задний план</translation>
    </message>
    <message>
        <source>Bring to Front</source>
        <translation>На передний план</translation>
    </message>
    <message>
        <source>Редактирование</source>
        <translation>Редактирование</translation>
    </message>
</context>
<context>
    <name>FontFrame</name>
    <message>
        <source>FontFrame</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>bold</source>
        <translation>Жирный</translation>
    </message>
    <message>
        <source>italic</source>
        <translation>Курсив</translation>
    </message>
    <message>
        <source>underline</source>
        <translation>Подчёркнутый</translation>
    </message>
    <message>
        <source>Color Text</source>
        <translation>Цвет текста</translation>
    </message>
    <message>
        <source>color Text</source>
        <translation>цвет текста</translation>
    </message>
    <message>
        <source>Color Background</source>
        <translation>Цвет фона</translation>
    </message>
    <message>
        <source>Цвет</source>
        <translation>Цвет</translation>
    </message>
    <message>
        <source>Select Color</source>
        <translation>Выбор цвета</translation>
    </message>
</context>
<context>
    <name>SettingsObject</name>
    <message>
        <source>Frame</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Настройки</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Изображения</translation>
    </message>
    <message>
        <source>Rotate</source>
        <translation>Поворот</translation>
    </message>
    <message>
        <source>By page width</source>
        <translation>По ширине страницы</translation>
    </message>
    <message>
        <source>by page width</source>
        <translation>по ширине страницы</translation>
    </message>
    <message>
        <source>Rect</source>
        <translation>Прямоугольник</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Фон</translation>
    </message>
    <message>
        <source>background</source>
        <translation>фон</translation>
    </message>
    <message>
        <source>Border color</source>
        <translation>Цвет рамки</translation>
    </message>
    <message>
        <source>border color</source>
        <translation>цвет рамки</translation>
    </message>
    <message>
        <source>Border width</source>
        <translation>Толщина рамки</translation>
    </message>
    <message>
        <source>Opacity</source>
        <translation>Непрозрачность</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Линия</translation>
    </message>
    <message>
        <source>Color</source>
        <translation>Цвет</translation>
    </message>
    <message>
        <source>color Line</source>
        <translation>цвет линии</translation>
    </message>
    <message>
        <source>Width</source>
        <translation>Толщина</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Текст</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>По левому краю</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>По центру</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>По правому краю</translation>
    </message>
    <message>
        <source>Justify</source>
        <translation>По ширине</translation>
    </message>
    <message>
        <source>Command List</source>
        <translation>Список команд</translation>
    </message>
    <message>
        <source>Select Color</source>
        <translation>Выбор цвета</translation>
    </message>
</context>
<context>
    <name>WarningDialog</name>
    <message>
        <source>Отсутствует необходимый ШРИФТ!

 Редактирование содержимого документа
 может привести к изменению его внешнего вида
 или сделать файл непригодным для дальнейшего использования.
</source>
        <translation>Отсутствует необходимый ШРИФТ!

 Редактирование содержимого документа
 может привести к изменению его внешнего вида
 или сделать файл непригодным для дальнейшего использования.
</translation>
    </message>
    <message>
        <source>Продолжить</source>
        <translation>Продолжить</translation>
    </message>
    <message>
        <source>Отмена</source>
        <translation>Отмена</translation>
    </message>
</context>
</TS>

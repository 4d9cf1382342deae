<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>Scene</name>
    <message>
        <source>Error</source>
        <translation>Ошибка</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Внимание</translation>
    </message>
    <message>
        <source>Information</source>
        <translation>Информация</translation>
    </message>
    <message>
        <source>Unable to open file: %0.</source>
        <translation>Невозможно открыть файл: %0.</translation>
    </message>
    <message>
        <source>File:%0 was corrupted recover?</source>
        <translation>Файл:%0 был поврежден, восстановить?</translation>
    </message>
    <message>
        <source>Unable to restore file: %0.</source>
        <translation>Невозможно восстановить файл: %0.</translation>
    </message>
    <message>
        <source>It is a folder, not a file.</source>
        <translation>Это папка, а не файл.</translation>
    </message>
    <message>
        <source>No reader for files of this type is installed.</source>
        <translation>Для файлов этого типа не установлен модуль чтения.</translation>
    </message>
    <message>
        <source>The file cannot be read.</source>
        <translation>Файл не удаётся прочитать.</translation>
    </message>
    <message>
        <source>It is not a PDF document or it is damaged.</source>
        <translation>Это не документ PDF, или он повреждён.</translation>
    </message>
    <message>
        <source>The file is empty.</source>
        <translation>Файл пуст.</translation>
    </message>
    <message>
        <source>It is a %1 picture, not a PDF document.</source>
        <translation>Это изображение %1, а не документ PDF.</translation>
    </message>
    <message>
        <source>The rewritten file has nothing on its pages.</source>
        <translation>На страницах переписанного файла ничего нет.</translation>
    </message>
    <message>
        <source>The password is not correct.</source>
        <translation>Пароль неверен.</translation>
    </message>
    <message>
        <source>The PDF reader reported error %1.</source>
        <translation>Модуль чтения PDF сообщил об ошибке %1.</translation>
    </message>
    <message>
        <source>No page of the document can be read.</source>
        <translation>Ни одну страницу документа не удаётся прочитать.</translation>
    </message>
    <message numerus="yes">
        <source>%n damaged page(s) were left out.</source>
        <translation>
            <numerusform>%n повреждённая страница пропущена.</numerusform>
            <numerusform>%n повреждённые страницы пропущены.</numerusform>
            <numerusform>%n повреждённых страниц пропущено.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n picture(s) could not be shown and were left out: %1.</source>
        <translation>
            <numerusform>%n изображение не удалось показать, оно пропущено: %1.</numerusform>
            <numerusform>%n изображения не удалось показать, они пропущены: %1.</numerusform>
            <numerusform>%n изображений не удалось показать, они пропущены: %1.</numerusform>
        </translation>
    </message>
    <message>
        <source>Pictures that are cut short or damaged were left out on page(s) %1.</source>
        <translation>Обрезанные или повреждённые изображения пропущены на страницах: %1.</translation>
    </message>
    <message>
        <source>Items of a kind this version does not know were left out on page(s) %1.</source>
        <translation>Объекты вида, неизвестного этой версии, пропущены на страницах: %1.</translation>
    </message>
    <message>
        <source>Text items without their text were left out on page(s) %1.</source>
        <translation>Текстовые объекты без текста пропущены на страницах: %1.</translation>
    </message>
    <message>
        <source>Values that could not be read (%1) were left out on page(s) %2.</source>
        <translation>Значения, которые не удалось прочитать (%1), пропущены на страницах: %2.</translation>
    </message>
    <message>
        <source>The file is damaged at offset %1 (%2).</source>
        <translation>Файл повреждён в позиции %1 (%2).</translation>
    </message>
    <message>
        <source>The operation was completed %0</source>
        <translation>Операция завершена %0</translation>
    </message>
    <message>
        <source>successfully</source>
        <translation>успешно</translation>
    </message>
    <message>
        <source>not successfully</source>
        <translation>не успешно</translation>
    </message>
    <message>
        <source>The operation was completed successfully</source>
        <translation>Операция завершена успешно.</translation>
    </message>
    <message>
        <source>The operation was completed not successfully</source>
        <translation>Операция была завершена не успешно</translation>
    </message>
    <message>
        <source>Ghostscript utility not found.
Please refer to documentation to install the utility.</source>
        <translation>Утилита Ghostscript не найдена.
Пожалуйста, обратитесь к документации, чтобы установить утилиту.</translation>
    </message>
    <message>
        <source>password_orvane set utility not found.</source>
        <translation>Утилита установки пароля password_orvane_pdf.sh не найдена.</translation>
    </message>
    <message>
        <source>A password cannot end with a backslash.</source>
        <translation>Пароль не может заканчиваться обратной косой чертой.</translation>
    </message>
    <message>
        <source>The recognition server did not deliver a PDF file.</source>
        <translation>Сервер распознавания не прислал файл PDF.</translation>
    </message>
    <message>
        <source>Unable to write file: %0.</source>
        <translation>Невозможно записать файл: %0.</translation>
    </message>
    <message>
        <source>Save scene</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>PDF Files (*.pdf)</source>
        <translation>PDF-файлы (*.pdf)</translation>
    </message>
    <message>
        <source>Add page...</source>
        <translation>Добавление страниц...</translation>
    </message>
    <message>
        <source>Abort add</source>
        <translation>Отменить</translation>
    </message>
    <message>
        <source>Error open file</source>
        <translation>Ошибка открытия файла</translation>
    </message>
    <message>
        <source>&quot;%1&quot; - the file is not available to reading</source>
        <translation>&quot;%1&quot; - файл недоступен для чтения</translation>
    </message>
    <message>
        <source>%1 (repaired).pdf</source>
        <translation>%1 (восстановлен).pdf</translation>
    </message>
</context>
<context>
    <name>PageWidget</name>
    <message>
        <source>Page</source>
        <translation>Страницы</translation>
    </message>
    <message>
        <source>Find</source>
        <translation>Поиск</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Инструменты</translation>
    </message>
    <message>
        <source>up page</source>
        <translation>Страницу вверх</translation>
    </message>
    <message>
        <source>down page</source>
        <translation>Страницу вниз</translation>
    </message>
    <message>
        <source>rotate left page</source>
        <translation>Повернуть влево</translation>
    </message>
    <message>
        <source>rotate right page</source>
        <translation>Повернуть вправо</translation>
    </message>
    <message>
        <source>rotate 180 page</source>
        <translation>Повернуть на 180</translation>
    </message>
    <message>
        <source>add page</source>
        <translation>Добавить страницу</translation>
    </message>
    <message>
        <source>add page from file</source>
        <translation>Добавить страницы из файла</translation>
    </message>
    <message>
        <source>add page from scanner</source>
        <translation>Добавить страницы со сканера</translation>
    </message>
    <message>
        <source>delete page</source>
        <translation>Удалить страницу</translation>
    </message>
    <message>
        <source>clear page</source>
        <translation>Удалить все страницы</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Очистить</translation>
    </message>
    <message>
        <source>letter case</source>
        <translation>с учетом регистра</translation>
    </message>
    <message>
        <source>whole words</source>
        <translation>слово целиком</translation>
    </message>
    <message>
        <source>Search result</source>
        <translation>Результаты поиска</translation>
    </message>
    <message>
        <source>Search result - %0</source>
        <translation>Результаты поиска - %0</translation>
    </message>
    <message>
        <source>Page %0 - %1</source>
        <translation>Страница %0 - %1</translation>
    </message>
    <message>
        <source>Insert a blank page</source>
        <translation>Вставить пустую страницу</translation>
    </message>
    <message>
        <source>Position:</source>
        <translation>Позиция:</translation>
    </message>
    <message>
        <source>BeginPage</source>
        <translation>В начало</translation>
    </message>
    <message>
        <source>EndPage</source>
        <translation>В конец</translation>
    </message>
    <message>
        <source>Add page...</source>
        <translation>Добавление страниц...</translation>
    </message>
    <message>
        <source>Abort add</source>
        <translation>Отменить</translation>
    </message>
    <message>
        <source>PDF File (*.pdf)</source>
        <translation>Файл PDF (*.pdf)</translation>
    </message>
    <message>
        <source>Images (%0)</source>
        <translation>Изображения (%0)</translation>
    </message>
    <message>
        <source>Open File</source>
        <translation>Открыть файл</translation>
    </message>
    <message>
        <source>Add page from file</source>
        <translation>Добавить страницы из файла</translation>
    </message>
</context>
<context>
    <name>ActionModel</name>
    <message>
        <source>Actions</source>
        <translation>Действия</translation>
    </message>
</context>
<context>
    <name>InputPasswordDialog</name>
    <message>
        <source>Password</source>
        <translation>Пароль</translation>
    </message>
    <message>
        <source>Owner</source>
        <translation>Владелец</translation>
    </message>
    <message>
        <source>User</source>
        <translation>Пользователь</translation>
    </message>
    <message>
        <source>owner</source>
        <translation>владелец</translation>
    </message>
    <message>
        <source>user</source>
        <translation>пользователь</translation>
    </message>
</context>
<context>
    <name>NewDocAndAppendFilesDialog</name>
    <message>
        <source>NewDocInFilesDialog</source>
        <translation>Новый документ из файлов</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Файл</translation>
    </message>
    <message>
        <source>Pages count</source>
        <translation>Страниц</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Добавить</translation>
    </message>
    <message>
        <source>Up</source>
        <translation>Вверх</translation>
    </message>
    <message>
        <source>Down</source>
        <translation>Вниз</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Удалить</translation>
    </message>
    <message>
        <source>PDF File (*.pdf);;ORVANE Files (*.orvane)</source>
        <translation>Файл PDF (*.pdf);;Файлы ORVANE (*.orvane)</translation>
    </message>
    <message>
        <source>Add file</source>
        <translation>Добавить файл</translation>
    </message>
    <message>
        <source>Error add file</source>
        <translation>Ошибка добавления файла</translation>
    </message>
    <message>
        <source>&quot;%1&quot; - not exist</source>
        <translation>&quot;%1&quot; - не существует</translation>
    </message>
</context>
<context>
    <name>WatermarkDialog</name>
    <message>
        <source>Watermark</source>
        <translation>Водяной знак</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Да</translation>
    </message>
</context>
<context>
    <name>EditorWidget</name>
    <message>
        <source>Save scene</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>&quot;%1&quot; - not saved: documents cannot be written yet</source>
        <translation>&quot;%1&quot; - не сохранен: запись документов пока не поддерживается</translation>
    </message>
    <message>
        <source>Properties</source>
        <translation>Свойства</translation>
    </message>
    <message>
        <source>Open scene</source>
        <translation>Открыть</translation>
    </message>
    <message>
        <source>Error open file</source>
        <translation>Ошибка открытия файла</translation>
    </message>
    <message>
        <source>&quot;%1&quot; - not exist</source>
        <translation>&quot;%1&quot; - не существует</translation>
    </message>
    <message>
        <source>PDF File (*.pdf);;ORVANE Files (*.orvane)</source>
        <translation>Файл PDF (*.pdf);;Файлы ORVANE (*.orvane)</translation>
    </message>
    <message>
        <source>Set password for file</source>
        <translation>Установить пароль для файла</translation>
    </message>
    <message>
        <source>Files PDF (*.pdf)</source>
        <translation>Файлы PDF (*.pdf)</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Внимание</translation>
    </message>
    <message>
        <source>Save the current document</source>
        <translation>Сохраните текущий документ</translation>
    </message>
</context>
<context>
    <name>LoaderPages</name>
    <message>
        <source>&quot;%1&quot; is a PDF document: its pages cannot be added from here. Open it as a document of its own.</source>
        <translation>&quot;%1&quot; - документ PDF: его страницы нельзя добавить отсюда. Откройте его как отдельный документ.</translation>
    </message>
</context>
</TS>

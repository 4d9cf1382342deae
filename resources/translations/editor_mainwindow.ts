<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
  <context>
    <name>MainWindow</name>
    <message>
        <source>The comparison program %1 could not be started: %2</source>
        <translation>Программа сравнения %1 не запускается: %2</translation>
    </message>
    <message>
        <source>Page cache</source>
        <translation>Кэш страниц</translation>
    </message>
    <message>
        <source>The page cache %1 cannot be opened: %2
Documents still open; their pages are kept in memory.</source>
        <translation>Кэш страниц %1 не открывается: %2
Документы открываются по-прежнему, их страницы хранятся в памяти.</translation>
    </message>
    <message>
      <source>Create New Doc</source>
      <translation>Создать новый документ</translation>
    </message>
    <message>
      <source>New Empty Doc</source>
      <translation>Пустой документ</translation>
    </message>
    <message>
      <source>New Doc From File</source>
      <translation>Из файла</translation>
    </message>
    <message>
      <source>Scan Doc</source>
      <translation>Сканировать</translation>
    </message>
    <message>
      <source>Open Doc</source>
      <translation>Открыть документ</translation>
    </message>
    <message>
      <source>Recent files</source>
      <translation>Недавние файлы</translation>
    </message>
    <message>
      <source>Clear List</source>
      <translation>Очистить список последних файлов</translation>
    </message>
    <message>
      <source>&amp;File</source>
      <translation>Файл</translation>
    </message>
    <message>
      <source>&amp;Tools</source>
      <translation>Инструменты</translation>
    </message>
    <message>
      <source>&amp;Kolontituly</source>
      <translation>Колонтитулы</translation>
    </message>
    <message>
      <source>Fields</source>
      <translation>Поля</translation>
    </message>
    <message>
      <source>&amp;Help</source>
      <translation>Справка</translation>
    </message>
    <message>
      <source>fileToolBar</source>
      <translation>Файл</translation>
    </message>
    <message>
      <source>Tools</source>
      <translation>Инструменты</translation>
    </message>
    <message>
      <source>&amp;New</source>
      <translation>Создать</translation>
    </message>
    <message>
      <source>&amp;Open</source>
      <translation>Открыть</translation>
    </message>
    <message>
      <source>&amp;Save</source>
      <translation>Сохранить</translation>
    </message>
    <message>
      <source>Save &amp;As...</source>
      <translation>Сохранить как...</translation>
    </message>
    <message>
      <source>&amp;Print</source>
      <translation>Печать</translation>
    </message>
    <message>
      <source>Export</source>
      <translation>Экспорт</translation>
    </message>
    <message>
      <source>E&amp;xit</source>
      <translation>Выход</translation>
    </message>
    <message>
      <source>Compare Pdf</source>
      <translation>Сравнить</translation>
    </message>
    <message>
      <source>EditMode</source>
      <translation>Редактировать</translation>
    </message>
    <message>
      <source>Break</source>
      <translation>Разбить</translation>
    </message>
    <message>
      <source>Compress</source>
      <translation>Сжать</translation>
    </message>
    <message>
      <source>Sign</source>
      <translation>Подписать</translation>
    </message>
    <message>
      <source>SetPassword</source>
      <translation>Установить пароль</translation>
    </message>
    <message>
      <source>&amp;Document Info</source>
      <translation>Информация о документе</translation>
    </message>
    <message>
      <source>Parameters</source>
      <translation>Параметры</translation>
    </message>
    <message>
      <source>&amp;AddKolontituly</source>
      <translation>Добавить</translation>
    </message>
    <message>
      <source>&amp;DelKolontituly</source>
      <translation>Удалить</translation>
    </message>
    <message>
      <source>AddFields</source>
      <translation>Добавить</translation>
    </message>
    <message>
      <source>DelFields</source>
      <translation>Удалить</translation>
    </message>
    <message>
      <source>System Information</source>
      <translation>Системная информация</translation>
    </message>
    <message>
      <source>&amp;About</source>
      <translation>О программе</translation>
    </message>
    <message>
      <source>RecognizeAll</source>
      <translation>Распознать</translation>
    </message>
    <message>
      <source>RecognizeAdd</source>
      <translation>Распознать</translation>
    </message>
    <message>
      <source>RecognizeDel</source>
      <translation>Удалить</translation>
    </message>
    <message>
      <source>Add</source>
      <translation>Добавить</translation>
    </message>
    <message>
      <source>Error open file</source>
      <translation>Ошибка открытия файла</translation>
    </message>
    <message>
      <source>"%1" - not exist</source>
      <translation>"%1" - не доступен</translation>
    </message>
    <message>
      <source>Document %0 has been modified.
Do you want to save your changes?</source>
      <translation>Документ %0 был изменен.
Хотите сохранить изменения?</translation>
    </message>
    <message>
      <source>Save</source>
      <translation>Сохранить</translation>
    </message>
    <message>
      <source>Close without saving</source>
      <translation>Закрыть без сохранения</translation>
    </message>
    <message>
      <source>Cancel</source>
      <translation>Отменить</translation>
    </message>
    <message>
      <source>Untitled</source>
      <translation>Без названия</translation>
    </message>
    <message>
      <source>New View File</source>
      <translation>Новый файл для просмотра</translation>
    </message>
    <message>
      <source>Warning</source>
      <translation>Внимание</translation>
    </message>
    <message>
      <source>I couldn't find a program to run</source>
      <translation>Не найдена программа для запуска </translation>
    </message>
    <message>
      <source>Unable to sign</source>
      <translation>Невозможно подписать</translation>
    </message>
    <message>
      <source>The document must be saved.</source>
      <translation>Документ необходимо сохранить.</translation>
    </message>
    <message>
      <source>Load file</source>
      <translation>Загрузка файла</translation>
    </message>
    <message>
      <source>Next file(s):
%0
not available</source>
      <translation>Следующий файл(файлы):
%0
недоступен</translation>
    </message>
    <message>
        <source>Document %0 is incomplete: its loading was cancelled, so it holds only part of its file.
Do you want to save it under another name?</source>
        <translation>Документ %0 неполон: его загрузка была прервана, и он содержит только часть своего файла.
Сохранить его под другим именем?</translation>
    </message>
    <message>
        <source>Document %0 is incomplete: parts of its file could not be read and were left out.
Do you want to save it under another name?</source>
        <translation>Документ %0 неполон: части его файла не удалось прочитать, и они пропущены.
Сохранить его под другим именем?</translation>
    </message>
    <message>
        <source>The document is not saved</source>
        <translation>Документ не сохранён</translation>
    </message>
  </context>
  <context>
    <name>QObject</name>
    <message>
      <source>ORVANE PDF Kantoril</source>
      <translation>ОРВАНЕ ПДФ Редактор</translation>
    </message>
  </context>
</TS>
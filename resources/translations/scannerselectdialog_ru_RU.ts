<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
  <context>
    <name>ScannerSelectDialog</name>
    <message>
      <source>Select Scanner</source>
      <translation>Выберите сканер</translation>
    </message>
    <message>
      <source>Favorite Scanners</source>
      <translation>Сканеры</translation>
    </message>
    <message>
      <source>Update list of scanners</source>
      <translation>Обновить список сканеров</translation>
    </message>
    <message>
      <source>Clear scanner list</source>
      <translation>Очистить список сканеров</translation>
    </message>
    <message>
      <source>Available Scanners</source>
      <translation>Доступные сканеры</translation>
    </message>
    <message>
      <source>Please wait, we are searching for available devices</source>
      <translation>Подождите, идёт поиск доступных устройств</translation>
    </message>
    <message>
      <source>StopScan</source>
      <translation>Остановить сканирование</translation>
    </message>
    <message>
      <source>Scan</source>
      <translation>Сканировать</translation>
    </message>
    <message>
      <source>Setup &amp;&amp; Scan</source>
      <translation>Настроить и сканировать</translation>
    </message>
    <message>
      <source>Cancel</source>
      <translation>Отмена</translation>
    </message>
  </context>
  <context>
    <name>SaneCore::ScannerSelectDialog</name>
    <message>
      <source>Information</source>
      <translation>Информация</translation>
    </message>
    <message>
      <source>Scanning device is not activated</source>
      <translation>Сканирующее устройство не активировано</translation>
    </message>
    <message>
      <source>OpeningFailed</source>
      <translation>Открытие не удалось</translation>
    </message>
    <message>
      <source>opening the scanner failed for unknown reasons</source>
      <translation>Открыть сканер не удалось по неизвестным причинам</translation>
    </message>
    <message>
      <source>Settings are not available for this device</source>
      <translation>Настройки недоступны для этого устройства</translation>
    </message>
    <message>
      <source>Error</source>
      <translation>Ошибка</translation>
    </message>
    <message>
      <source>Add comment</source>
      <translation>Добавить комментарий</translation>
    </message>
    <message>
      <source>Add comment for scanner</source>
      <translation>Добавить комментарий к сканеру</translation>
    </message>
    <message>
      <source>Comment:</source>
      <translation>Комментарий:</translation>
    </message>
    <message>
      <source>A scanned page could not be made into a picture and was left out.</source>
      <translation>Отсканированную страницу не удалось превратить в изображение, она пропущена.</translation>
    </message>
  </context>
  <context>
    <name>ScannerSettingsDialog</name>
    <message>
      <source>Settings Scanner</source>
      <translation>Настройки сканера</translation>
    </message>
    <message>
      <source>Scan Mode</source>
      <translation>Режим сканирования</translation>
    </message>
    <message>
      <source>Color mode</source>
      <translation>Цветовой режим</translation>
    </message>
    <message>
      <source>Scan resolution</source>
      <translation>Разрешение</translation>
    </message>
    <message>
      <source>Scan sourse</source>
      <translation>Источник сканирования</translation>
    </message>
    <message>
      <source>Advanced</source>
      <translation>Расширенные</translation>
    </message>
    <message>
      <source>Brightnes [-1000..1000]</source>
      <translation>Яркость [-1000..1000]</translation>
    </message>
    <message>
      <source>Contrast [-1000..1000]</source>
      <translation>Контрастность [-1000..1000]</translation>
    </message>
    <message>
      <source>Compression</source>
      <translation>Сжатие</translation>
    </message>
    <message>
      <source>Geometry</source>
      <translation>Геометрия</translation>
    </message>
    <message>
      <source>Top-Left x [0..215,90]</source>
      <translation>Верхний левый X [0..215,90]</translation>
    </message>
    <message>
      <source>Top-Left y [0..296,926]</source>
      <translation>Верхний левый Y [0..296,926]</translation>
    </message>
    <message>
      <source>Bottom-right x [0..215,90]</source>
      <translation>Нижний правый X [0..215,90]</translation>
    </message>
    <message>
      <source>Bottom-right y [0..296,926]</source>
      <translation>Нижний правый Y [0..296,926]</translation>
    </message>
    <message>
      <source> mm</source>
      <translation> мм</translation>
    </message>
    <message>
      <source>Scan</source>
      <translation>Сканировать</translation>
    </message>
    <message>
      <source>Cancel</source>
      <translation>Отмена</translation>
    </message>
    <message>
      <source>Flatbed</source>
      <translation>Планшетный</translation>
    </message>
    <message>
      <source>ADF</source>
      <translation>АПД</translation>
    </message>
    <message>
      <source>black and white</source>
      <translation>Чёрно/белый</translation>
    </message>
    <message>
      <source>grey</source>
      <translation>Серый</translation>
    </message>
    <message>
      <source>color</source>
      <translation>Цветной</translation>
    </message>
    <message>
      <source>None</source>
      <translation>Нет</translation>
    </message>
  </context>
  <context>
    <name>PasswordDialog</name>
    <message>
      <source>To access the device</source>
      <translation>Чтобы получить доступ к устройству</translation>
    </message>
    <message>
      <source>Enter your username:</source>
      <translation>Введите имя пользователя:</translation>
    </message>
    <message>
      <source>Enter password:</source>
      <translation>Введите пароль:</translation>
    </message>
    <message>
      <source>echo</source>
      <translation>Показать/Скрыть</translation>
    </message>
    <message>
      <source>Ok</source>
      <translation>Да</translation>
    </message>
    <message>
      <source>Cancel</source>
      <translation>Отмена</translation>
    </message>
  </context>
</TS>

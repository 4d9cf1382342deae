<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>MulticastInfoManager</name>
    <message>
        <source>Работает</source>
        <translation>Работает</translation>
    </message>
    <message>
        <source>Доступен</source>
        <translation>Доступен</translation>
    </message>
    <message>
        <source>Ошибка! </source>
        <translation>Ошибка! </translation>
    </message>
</context>
<context>
    <name>SystemInfoManager</name>
    <message>
        <source>Operation System: 
</source>
        <translation>Операционная система: 
</translation>
    </message>
    <message>
        <source>name: %0 
</source>
        <translation>имя: %0 
</translation>
    </message>
    <message>
        <source>architecture: %0 
</source>
        <translation>архитектура: %0 
</translation>
    </message>
    <message>
        <source>buildArchitecture: %0 
</source>
        <translation>архитектура: %0 
</translation>
    </message>
    <message>
        <source>version: %0 
</source>
        <translation>версия: %0 
</translation>
    </message>
    <message>
        <source>kernelType: %0 
</source>
        <translation>тип ядра: %0 
</translation>
    </message>
    <message>
        <source>kernelVersion: %0 
</source>
        <translation>версия ядра: %0 
</translation>
    </message>
    <message>
        <source>hostName: %0 
</source>
        <translation>имя хоста: %0 
</translation>
    </message>
    <message>
        <source>interfaceList: %0 
</source>
        <translation>список интерфейсов: %0 
</translation>
    </message>
    <message>
        <source>addressList: %0 
</source>
        <translation>список адресов: %0 
</translation>
    </message>
    <message>
        <source>qtVersion: %0 
</source>
        <translation>версия Qt: %0 
</translation>
    </message>
    <message>
        <source>buildDate: %0 
</source>
        <translation>дата сборки: %0 
</translation>
    </message>
    <message>
        <source>Cpu: 
</source>
        <translation>Процессор: 
</translation>
    </message>
    <message>
        <source>vendor: %0 
</source>
        <translation>поставщик: %0 
</translation>
    </message>
    <message>
        <source>model: %0 
</source>
        <translation>модель: %0 
</translation>
    </message>
    <message>
        <source>serial: %0 
</source>
        <translation>серийный номер: %0 
</translation>
    </message>
    <message>
        <source>cores: %0 
</source>
        <translation>ядра: %0 
</translation>
    </message>
    <message>
        <source>endian: %0 
</source>
        <translation>эндиан: %0 
</translation>
    </message>
    <message>
        <source>Hdd: 
</source>
        <translation>Жёсткие диски: 
</translation>
    </message>
    <message>
        <source>total: %0 
</source>
        <translation>итого: %0 
</translation>
    </message>
    <message>
        <source>used: %0 
</source>
        <translation>используется: %0 
</translation>
    </message>
    <message>
        <source>free: %0 
</source>
        <translation>свободной: %0 
</translation>
    </message>
    <message>
        <source>Mem: 
</source>
        <translation>Оперативная память: 
</translation>
    </message>
    <message>
        <source>physTotal: %0 
</source>
        <translation>итого: %0 
</translation>
    </message>
    <message>
        <source>physUsed: %0 
</source>
        <translation>используется: %0 
</translation>
    </message>
    <message>
        <source>physFree: %0 
</source>
        <translation>свободной: %0 
</translation>
    </message>
</context>
<context>
    <name>SysteminformationDialog</name>
    <message>
        <source>System information</source>
        <translation>Системная информация</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Сохранить</translation>
    </message>
    <message>
        <source>Ok</source>
        <translation>Да</translation>
    </message>
    <message>
        <source>ID: </source>
        <translation>Идентификатор: </translation>
    </message>
    <message>
        <source>Save report</source>
        <translation>Сохранить отчет</translation>
    </message>
    <message>
        <source>Report Files (*.rpt)</source>
        <translation>Файлы отчетов (*.rpt)</translation>
    </message>
    <message>
        <source>Error open dir</source>
        <translation>Ошибка открытия каталога</translation>
    </message>
    <message>
        <source>&quot;%1&quot; - not exist</source>
        <translation>&quot;%1&quot; - не доступен</translation>
    </message>
    <message>
        <source>Cannot write file %1:
%2.</source>
        <translation>Не удалось записать файл %1:
%2.</translation>
    </message>
</context>
</TS>

<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>Plugin_PDFIUM</name>
    <message><source>Error</source><translation>Ошибка</translation></message>
    <message><source>Load PDF File</source><translation>Загрузить файл PDF</translation></message>
    <message><source>Load PDF file</source><translation>Загрузка PDF файла</translation></message>
    <message><source>PDF File (*.pdf)</source><translation>PDF файлы (*.pdf)</translation></message>
    <message><source>The plugin allows you to upload PDF files</source><translation>Плагин позволяет загружать PDF файлы</translation></message>
    <message><source>This file cannot be downloaded</source><translation>Загрузка данного файла не возможна</translation></message>
    <message><source>Unable to open file: %0.</source><translation>Невозможно открыть файл: %0.</translation></message>
    <message><source>Owner</source><translation>Владелец</translation></message>
    <message><source>Password</source><translation>Пароль</translation></message>
    <message><source>User</source><translation>Пользователь</translation></message>
</context>
</TS>

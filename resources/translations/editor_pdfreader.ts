<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ru_RU">
<context>
    <name>QObject</name>
    <message>
        <source>Title</source>
        <translation>Заголовок</translation>
    </message>
    <message>
        <source>Subject</source>
        <translation>Субъект</translation>
    </message>
    <message>
        <source>Keywords</source>
        <translation>Ключевые слова</translation>
    </message>
    <message>
        <source>Author</source>
        <translation>Автор</translation>
    </message>
    <message>
        <source>Creator</source>
        <translation>Создатель</translation>
    </message>
    <message>
        <source>Producer</source>
        <translation>Продюсер</translation>
    </message>
    <message>
        <source>CreationDate</source>
        <translation>Дата создания</translation>
    </message>
    <message>
        <source>ModDate</source>
        <translation>Дата модирования</translation>
    </message>
    <message>
        <source>yes</source>
        <translation>Да</translation>
    </message>
    <message>
        <source>no</source>
        <translation>Нет</translation>
    </message>
    <message>
        <source>&lt;tr&gt;&lt;td&gt;Tagged:&amp;nbsp;&lt;/td&gt;&lt;td&gt;yes&lt;/td&gt;&lt;/tr&gt;</source>
        <translation>&lt;tr&gt;&lt;td&gt;Теги:&amp;nbsp;&lt;/td&gt;&lt;td&gt;да&lt;/td&gt;&lt;/tr&gt;</translation>
    </message>
    <message>
        <source>&lt;tr&gt;&lt;td&gt;Tagged:&amp;nbsp;&lt;/td&gt;&lt;td&gt;no&lt;/td&gt;&lt;/tr&gt;</source>
        <translation>&lt;tr&gt;&lt;td&gt;Теги:&amp;nbsp;&lt;/td&gt;&lt;td&gt;нет&lt;/td&gt;&lt;/tr&gt;</translation>
    </message>
    <message>
        <source>&lt;tr&gt;&lt;td&gt;Form:&amp;nbsp;&lt;/td&gt;&lt;td&gt;none&lt;/td&gt;&lt;/tr&gt;</source>
        <translation>&lt;tr&gt;&lt;td&gt;Форма:&amp;nbsp;&lt;/td&gt;&lt;td&gt;нет&lt;/td&gt;&lt;/tr&gt;</translation>
    </message>
    <message>
        <source>&lt;tr&gt;&lt;td&gt;Form:&amp;nbsp;&lt;/td&gt;&lt;td&gt;AcroForm&lt;/td&gt;&lt;/tr&gt;</source>
        <translation>&lt;tr&gt;&lt;td&gt;Форма:&amp;nbsp;&lt;/td&gt;&lt;td&gt;AcroForm&lt;/td&gt;&lt;/tr&gt;</translation>
    </message>
    <message>
        <source>&lt;tr&gt;&lt;td&gt;Form:&amp;nbsp;&lt;/td&gt;&lt;td&gt;dynamic XFA&lt;/td&gt;&lt;/tr&gt;</source>
        <translation>&lt;tr&gt;&lt;td&gt;Форма:&amp;nbsp;&lt;/td&gt;&lt;td&gt;dynamic XFA&lt;/td&gt;&lt;/tr&gt;</translation>
    </message>
    <message>
        <source>&lt;tr&gt;&lt;td&gt;Form:&amp;nbsp;&lt;/td&gt;&lt;td&gt;static XFA&lt;/td&gt;&lt;/tr&gt;</source>
        <translation>&lt;tr&gt;&lt;td&gt;Форма:&amp;nbsp;&lt;/td&gt;&lt;td&gt;static XFA&lt;/td&gt;&lt;/tr&gt;</translation>
    </message>
    <message>
        <source>&lt;tr&gt;&lt;td&gt;Pages:&amp;nbsp;&lt;/td&gt;&lt;td&gt;%1&lt;/td&gt;&lt;/tr&gt;</source>
        <translation>&lt;tr&gt;&lt;td&gt;Страниц:&amp;nbsp;&lt;/td&gt;&lt;td&gt;%1&lt;/td&gt;&lt;/tr&gt;</translation>
    </message>
    <message>
        <source>&lt;tr&gt;&lt;td&gt;Encrypted:&amp;nbsp;&lt;/td&gt;&lt;td&gt;%1 %2-bit&lt;/td&gt;&lt;/tr&gt;</source>
        <translation>&lt;tr&gt;&lt;td&gt;Зашифрованный:&amp;nbsp;&lt;/td&gt;&lt;td&gt;%1 %2-bit&lt;/td&gt;&lt;/tr&gt;</translation>
    </message>
    <message>
        <source>&lt;tr&gt;&lt;td&gt;Encrypted:&amp;nbsp;&lt;/td&gt;&lt;td&gt;no&lt;/td&gt;&lt;/tr&gt;</source>
        <translation>&lt;tr&gt;&lt;td&gt;Зашифрованный:&amp;nbsp;&lt;/td&gt;&lt;td&gt;нет&lt;/td&gt;&lt;/tr&gt;</translation>
    </message>
    <message>
        <source>&lt;tr&gt;&lt;td&gt;Permissions:&amp;nbsp;&lt;/td&gt;&lt;td&gt;print:%1 copy:%2 change:%3 addNotes:%4&lt;/td&gt;&lt;/tr&gt;</source>
        <translation>&lt;tr&gt;&lt;td&gt;Разрешения:&amp;nbsp;&lt;/td&gt;&lt;td&gt;печать:%1 копирование:%2 изменение:%3 добавление:%4&lt;/td&gt;&lt;/tr&gt;</translation>
    </message>
    <message>
        <source>&lt;tr&gt;&lt;td&gt;Page size:&amp;nbsp;&lt;/td&gt;&lt;td&gt;%1 x %2 pts (rotated %3 degrees)&lt;/td&gt;&lt;/tr&gt;</source>
        <translation>&lt;tr&gt;&lt;td&gt;Размер страницы:&amp;nbsp;&lt;/td&gt;&lt;td&gt;%1 x %2 pts (повернут %3 градусов)&lt;/td&gt;&lt;/tr&gt;</translation>
    </message>
    <message>
        <source>&lt;tr&gt;&lt;td&gt;Optimized:&amp;nbsp;&lt;/td&gt;&lt;td&gt;%1&lt;/td&gt;&lt;/tr&gt;</source>
        <translation>&lt;tr&gt;&lt;td&gt;Оптимизированный:&amp;nbsp;&lt;/td&gt;&lt;td&gt;%1&lt;/td&gt;&lt;/tr&gt;</translation>
    </message>
    <message>
        <source>&lt;tr&gt;&lt;td&gt;PDF version:&amp;nbsp;&lt;/td&gt;&lt;td&gt;%1&lt;/td&gt;&lt;/tr&gt;</source>
        <translation>&lt;tr&gt;&lt;td&gt;PDF версия:&amp;nbsp;&lt;/td&gt;&lt;td&gt;%1&lt;/td&gt;&lt;/tr&gt;</translation>
    </message>
    <message>
        <source>&lt;tr&gt;&lt;td&gt;PDF size:&amp;nbsp;&lt;/td&gt;&lt;td&gt;%1 Kb&lt;/td&gt;&lt;/tr&gt;</source>
        <translation>&lt;tr&gt;&lt;td&gt;PDF размер:&amp;nbsp;&lt;/td&gt;&lt;td&gt;%1 Kb&lt;/td&gt;&lt;/tr&gt;</translation>
    </message>
    <message>
        <source>&lt;tr bgcolor=&quot;#aaffaa&quot;&gt;&lt;th&gt;&amp;nbsp;name&amp;nbsp;&lt;/th&gt;&lt;th&gt;&amp;nbsp;type&amp;nbsp;&lt;/th&gt;&lt;th&gt;&amp;nbsp;embedded&amp;nbsp;&lt;/th&gt;&lt;th&gt;&amp;nbsp;problematic&amp;nbsp;&lt;/th&gt;&lt;/tr&gt;</source>
        <translation>&lt;tr bgcolor=&quot;#aaffaa&quot;&gt;&lt;th&gt;&amp;nbsp;Имя&amp;nbsp;&lt;/th&gt;&lt;th&gt;&amp;nbsp;Тип&amp;nbsp;&lt;/th&gt;&lt;th&gt;&amp;nbsp;Встроенный&amp;nbsp;&lt;/th&gt;&lt;th&gt;&amp;nbsp;Проблемный&amp;nbsp;&lt;/th&gt;&lt;/tr&gt;</translation>
    </message>
</context>
<context>
    <name>CXpdfParser</name>
    <message>
        <source>Page %1 took longer than %2 s to read and is shown empty.</source>
        <translation>Страница %1 читалась дольше %2 с и показана пустой.</translation>
    </message>
</context>
</TS>

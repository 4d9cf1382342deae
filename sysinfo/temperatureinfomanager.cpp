/*
 * Reads temperatures in degrees Celsius from hwmon sensors, thermal zones and the hddtemp program.
 * temperatures() appends the sensors and then the zones to the caller's list without clearing it.
 * Both kinds go through readMillidegrees(), and the disk is asked only by a separate call of
 * hddTemperature(), which starts a process.
 */
#include "sysinfo/temperatureinfomanager.h"

#include "core/processrunner.h"
#include "sysinfo/sysroot.h"

#include <limits>

namespace {

// "%d" of a sensor file's line: false for a line of nothing but blanks; a line that starts with
// something else than a digit or a sign reads as 0.
bool parseInteger(const QByteArray &line, qint64 &value)
{
    int pos = 0;
    while (pos < line.size() && QByteArray(" \t\r\n\v\f").contains(line.at(pos)))
        ++pos;
    if (pos >= line.size())
        return false;
    bool negative = false;
    if (line.at(pos) == '-' || line.at(pos) == '+')
        negative = line.at(pos++) == '-';
    // Larger magnitudes are cut to the int maximum, so 3000000000 reads as 2147483647. With no
    // digit at pos the result is 0.
    const quint64 magnitude = qMin<quint64>(sysinfo::numberAt(line, pos), quint64(std::numeric_limits<int>::max()));
    value = negative ? -qint64(magnitude) : qint64(magnitude);
    return true;
}

bool readMillidegrees(const QString &path, float &value)
{
    QByteArray line;
    qint64 raw = 0;
    if (!sysinfo::readFirstLine(path, line) || !parseInteger(line, raw))
        return false;
    // The files count in thousandths of a degree: 45500 becomes 45.5.
    value = float(double(raw) / 1000.0);
    return true;
}

} // namespace

bool TemperatureInfoManager::temperatures(std::vector<TemperatureReading> *list) const
{
    // A null list is the only cause of false; a machine without sensors returns true and adds
    // nothing.
    if (!list)
        return false;
    TemperatureReading reading;
    // Stops at the first number that cannot be read: with temp1 and temp3 present but no temp2,
    // only temp1 is listed. The zones below start afresh from 0 whatever happened here.
    for (int sensor = 1; sensor <= 9 && hwmonSensor(sensor, reading); ++sensor)
        list->push_back(reading);
    for (int zone = 0; zone <= 9 && thermalZone(zone, reading); ++zone)
        list->push_back(reading);
    return true;
}

bool TemperatureInfoManager::hwmonSensor(int sensor, TemperatureReading &reading) const
{
    const QString prefix = QStringLiteral("/sys/class/hwmon/hwmon1/temp%1_").arg(sensor);
    QByteArray label;
    float value = 0;
    // Both files must be readable. reading is assigned only afterwards, so a failure leaves the
    // caller's record as it was.
    if (!sysinfo::readFirstLine(prefix + QLatin1String("label"), label)
        || !readMillidegrees(prefix + QLatin1String("input"), value))
        return false;
    reading.name = QString::fromLatin1(label);
    reading.value = value;
    return true;
}

bool TemperatureInfoManager::thermalZone(int zone, TemperatureReading &reading) const
{
    float value = 0;
    if (!readMillidegrees(QStringLiteral("/sys/class/thermal/thermal_zone%1/temp").arg(zone), value))
        return false;
    // Zones are named by number and not by a label, so zone 0 appears in the metrics as
    // "Temp_temp0".
    reading.name = QStringLiteral("temp%1").arg(zone);
    reading.value = value;
    return true;
}

bool TemperatureInfoManager::hddTemperature(TemperatureReading &reading) const
{
    ProcessOptions options;
    options.timeoutMs = 5000;
    const ProcessResult result =
        runProcess(QStringLiteral("hddtemp"), {QStringLiteral("/dev/sda")}, options);
    // Output is parsed only when the program started, ended within the 5000 ms limit and did not
    // crash.
    if (!result.started || result.timedOut || result.crashed)
        return false;
    // The temperature is the third colon-separated field of the first line ("/dev/sda: name: 38°C").
    QByteArray line = result.standardOutput.left(128);
    line = line.left(line.indexOf('\n') < 0 ? line.size() : line.indexOf('\n'));
    const QList<QByteArray> fields = line.split(':');
    // A line without a colon is taken whole. With exactly one colon there is no third field,
    // value(2) is empty and the function returns false below.
    const QByteArray field = fields.size() == 1 ? fields.first() : fields.value(2);
    // Keeping only digits strips the blank and the unit: " 38°C" becomes "38". A field without
    // digits leaves this empty, which parseInteger() rejects.
    QByteArray digits;
    for (char c : field)
        if (c >= '0' && c <= '9')
            digits.append(c);
    qint64 value = 0;
    if (!parseInteger(digits, value))
        return false;
    reading.name = QStringLiteral("hdd");
    reading.value = float(value);
    return true;
}

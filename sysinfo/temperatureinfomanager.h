#pragma once
// Temperature sensors: the hwmon1 device's labelled sensors, then the thermal zones.
#include <QObject>
#include <QString>
#include <vector>

struct TemperatureReading {
    QString name;
    float value = 0; // degrees Celsius
};

class TemperatureInfoManager : public QObject {
    Q_OBJECT
public:
    explicit TemperatureInfoManager(QObject *parent = nullptr) : QObject(parent) {}

    // Appends what can be read; false only without a list.
    bool temperatures(std::vector<TemperatureReading> *list) const;
    bool hwmonSensor(int sensor, TemperatureReading &reading) const;
    bool thermalZone(int zone, TemperatureReading &reading) const;
    // Asks the hddtemp tool about /dev/sda.
    bool hddTemperature(TemperatureReading &reading) const;
};

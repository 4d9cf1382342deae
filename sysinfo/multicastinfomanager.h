#pragma once
// Listens on a UDP port and tells whether data arrives.
#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>

class QUdpSocket;

class MulticastInfoManager : public QObject {
    Q_OBJECT
public:
    explicit MulticastInfoManager(QObject *parent = nullptr,
                                  const QHostAddress &address = QHostAddress(QHostAddress::AnyIPv4),
                                  quint16 port = 2420);
    ~MulticastInfoManager() override;

    QString stateText() const;
    // The bound port (the one asked for, or the one the system chose for 0).
    quint16 port() const { return m_port; }

private:
    void bindSocket();
    void readDatagram();

    QUdpSocket *m_socket;
    QHostAddress m_address;
    quint16 m_port;
    bool m_received = false;
    QElapsedTimer m_timer;
};

/*
 * Binds a UDP socket on construction and puts its condition into words. Each readyRead signal
 * leads to readDatagram(), which notes the arrival time that stateText() later judges by age.
 */
#include "sysinfo/multicastinfomanager.h"

#include <QNetworkDatagram>
#include <QUdpSocket>

MulticastInfoManager::MulticastInfoManager(QObject *parent, const QHostAddress &address, quint16 port)
    : QObject(parent), m_socket(new QUdpSocket(this)), m_address(address), m_port(port)
{
    m_timer.start();
    connect(m_socket, &QUdpSocket::readyRead, this, &MulticastInfoManager::readDatagram);
    bindSocket();
}

MulticastInfoManager::~MulticastInfoManager()
{
    delete m_socket;
}

void MulticastInfoManager::bindSocket()
{
    if (m_socket->state() == QAbstractSocket::BoundState)
        return;
    // Reading the port back matters for a request of 0, where the system picks the number.
    if (m_socket->bind(m_address, m_port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint))
        m_port = m_socket->localPort();
}

void MulticastInfoManager::readDatagram()
{
    if (!m_socket->hasPendingDatagrams())
        return;
    const QNetworkDatagram datagram = m_socket->receiveDatagram();
    // A datagram of exactly 1000 bytes or fewer is taken off the queue but does not count as
    // arrival.
    if (datagram.data().size() > 1000) {
        m_received = true;
        m_timer.restart();
    }
}

QString MulticastInfoManager::stateText() const
{
    if (m_socket->state() != QAbstractSocket::BoundState)
        return tr("Ошибка! ") + m_socket->errorString();
    // The timer already runs from construction, so m_received is needed to tell a real arrival
    // from a fresh start.
    return m_received && m_timer.elapsed() <= 2000 ? tr("Работает") : tr("Доступен");
}

#pragma once

#include <QLocalServer>
#include <QObject>
#include <functional>

#include "platform/instance_guard.h"

namespace cb {

// One running copy per user and program folder, found through a local socket.
// A second copy asks the first to come to the front and ends.
class SingleInstance final : public QObject, public InstanceGuard {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& serverName, QObject* parent = nullptr);
    // The socket name for the current user and a program folder.
    static QString serverNameFor(const std::string& programFolder);

    // Called in the first copy when a later one asked it to come forward.
    void setActivationHandler(std::function<void()> handler) { m_onActivate = std::move(handler); }
    bool anotherCopyRunning() override;

private:
    QString m_name;
    QLocalServer m_server;
    std::function<void()> m_onActivate;
};

}  // namespace cb

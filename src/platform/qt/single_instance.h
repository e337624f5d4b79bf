#pragma once

#include <QLocalServer>
#include <QObject>
#include <functional>
#include <string>

#include "platform/instance_guard.h"

namespace cb {

// One running copy per user and program folder. The copy that holds the
// folder's lock file is the one; it listens on a local socket, and a later
// copy asks it there to come to the front and ends. Taking the lock first
// makes two copies started together agree on which one stays.
class SingleInstance final : public QObject, public InstanceGuard {
    Q_OBJECT
public:
    SingleInstance(const QString& serverName, std::string lockPath, QObject* parent = nullptr);
    ~SingleInstance() override;
    // The socket name for the current user and a program folder.
    static QString serverNameFor(const std::string& programFolder);

    // Called in the first copy when a later one asked it to come forward.
    void setActivationHandler(std::function<void()> handler) { m_onActivate = std::move(handler); }
    bool anotherCopyRunning() override;

private:
    bool askTheOtherCopy();

    QString m_name;
    std::string m_lockPath;
    int m_lock = -1;  // held for the whole run by the copy that stays
    QLocalServer m_server;
    std::function<void()> m_onActivate;
};

}  // namespace cb

#pragma once

#include <QHash>
#include <QLocalServer>
#include <QObject>
#include <functional>
#include <optional>
#include <string>

#include "platform/automation_bus.h"
#include "platform/instance_guard.h"

class QLocalSocket;

namespace cb {

// One running copy per user and program folder. The copy that holds the
// folder's lock file is the one; it listens on a local socket, and a later
// copy asks it there to come to the front, or hands it a text command, and
// ends. Taking the lock first makes two copies started together agree on
// which one stays.
class SingleInstance final : public QObject, public InstanceGuard {
    Q_OBJECT
public:
    // Longest request a later copy may send: more than any command the
    // program takes, so the program itself says why it refuses one.
    static constexpr qsizetype kRequestCap = 4 * 1024 * 1024;

    SingleInstance(const QString& serverName, std::string lockPath, QObject* parent = nullptr);
    ~SingleInstance() override;
    // The socket name for the current user and a program folder.
    static QString serverNameFor(const std::string& programFolder);

    // Called in the first copy when a later one asked it to come forward.
    void setActivationHandler(std::function<void()> handler) { m_onActivate = std::move(handler); }
    // Called in the first copy with a command a later copy handed over; the
    // answer goes back before the answer's `then` runs.
    void setCommandHandler(std::function<CallAnswer(const std::string&)> handler) {
        m_onCommand = std::move(handler);
    }
    // In a later copy: the command to hand over instead of asking for the front.
    void setCommandToHandOver(std::string command) { m_command = std::move(command); }
    // The running copy's answer to the command: "" when it took it, else why
    // not; nullopt when it did not answer.
    const std::optional<std::string>& handOverAnswer() const { return m_answer; }

    bool anotherCopyRunning() override;

private:
    bool askTheOtherCopy();
    void readRequests(QLocalSocket* peer);

    QString m_name;
    std::string m_lockPath;
    int m_lock = -1;  // held for the whole run by the copy that stays
    // Before the server: the connections it still holds at the end say they
    // are gone as it is destroyed, and their buffers must outlive that.
    QHash<QLocalSocket*, QByteArray> m_buffers;
    QLocalServer m_server;
    std::function<void()> m_onActivate;
    std::function<CallAnswer(const std::string&)> m_onCommand;
    std::optional<std::string> m_command;
    std::optional<std::string> m_answer;
};

}  // namespace cb

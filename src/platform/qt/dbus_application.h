#pragma once
// The application object other programs find at /org/cantabox/Cantabox:
// they make their request objects and run text commands through it.

#include <QDBusContext>
#include <QDBusObjectPath>
#include <QObject>
#include <QString>

namespace cb {

class DBusAutomationBus;

class DBusApplication final : public QObject, public QDBusContext {
    Q_OBJECT
public:
    DBusApplication(DBusAutomationBus& bus, QObject* parent);

public Q_SLOTS:
    QDBusObjectPath CreateRequest();
    void Execute(const QString& command);

private:
    DBusAutomationBus& m_bus;
};

}  // namespace cb

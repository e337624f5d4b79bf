#include "platform/qt/qt_registry.h"

#include <QSettings>
#include <QStringList>

namespace cb {

std::string QtRegistry::readKey(const std::string& path) {
    QStringList parts = QString::fromStdString(path).split(QLatin1Char('\\'));
    if (parts.size() < 3 ||
        parts[0].compare(QLatin1String("HKEY_CURRENT_USER"), Qt::CaseInsensitive) != 0 ||
        parts[1].compare(QLatin1String("Software"), Qt::CaseInsensitive) != 0)
        return {};
    const QString organisation = parts[2];
    if (organisation.isEmpty()) return {};
    parts = parts.mid(3);
    QString value = parts.isEmpty() ? QString() : parts.takeLast();
    if (value.isEmpty()) value = QStringLiteral("Default");
    const QString application = parts.isEmpty() ? organisation : parts.takeFirst();
    QSettings settings(organisation, application);
    const QString group = parts.join(QLatin1Char('/'));
    const QString key = group.isEmpty() ? value : group + QLatin1Char('/') + value;
    return settings.value(key).toString().toStdString();
}

}  // namespace cb

/*
 * Maps registry-style paths onto QSettings stores and reads or writes one text value there.
 * placeOf splits the path, keeps only HKEY_CURRENT_USER\Software paths, and yields an
 * organisation, an application and a slash-joined key. readKey and writeKey open a QSettings for
 * that pair on each call. A path that maps nowhere reads as empty and writes as false.
 */
#include "platform/qt/qt_registry.h"

#include <QSettings>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace cb {

namespace {

// The settings file and key a registry path names; no file for a path
// outside HKEY_CURRENT_USER\Software.
struct StorePlace {
    QString organisation, application, key;
};

// "HKEY_CURRENT_USER\Software\Org\App\Sub\Val" gives Org, App and key "Sub/Val";
// "HKEY_CURRENT_USER\Software\Org\" leaves one empty part, so it gives Org, Org and key "Default".
std::optional<StorePlace> placeOf(const std::string& path) {
    QStringList parts = QString::fromStdString(path).split(QLatin1Char('\\'));
    if (parts.size() < 3 ||
        parts[0].compare(QLatin1String("HKEY_CURRENT_USER"), Qt::CaseInsensitive) != 0 ||
        parts[1].compare(QLatin1String("Software"), Qt::CaseInsensitive) != 0)
        return std::nullopt;
    const QString organisation = parts[2];
    if (organisation.isEmpty()) return std::nullopt;
    parts = parts.mid(3);
    QString value = parts.isEmpty() ? QString() : parts.takeLast();
    if (value.isEmpty()) value = QStringLiteral("Default");
    const QString application = parts.isEmpty() ? organisation : parts.takeFirst();
    const QString group = parts.join(QLatin1Char('/'));
    return StorePlace{organisation, application,
                      group.isEmpty() ? value : group + QLatin1Char('/') + value};
}

}  // namespace

std::string QtRegistry::readKey(const std::string& path) {
    const auto place = placeOf(path);
    if (!place) return {};
    QSettings settings(place->organisation, place->application);
    const QVariant value = settings.value(place->key);
    // Earlier versions kept the toolbar arrangement as a list.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(',')).toStdString();
    return value.toString().toStdString();
}

bool QtRegistry::writeKey(const std::string& path, const std::string& value) {
    const auto place = placeOf(path);
    if (!place) return false;
    QSettings settings(place->organisation, place->application);
    settings.setValue(place->key, QString::fromStdString(value));
    settings.sync();
    // Also false when sync() could not write the store.
    return settings.status() == QSettings::NoError;
}

}  // namespace cb

/*
 * Looks pictures up by name. An SVG in the resources under the lowercased name is rendered at
 * several sizes; failing that, the desktop theme's icon is used. Each result, an empty one
 * included, is cached under the lowercased name for the rest of the program's run.
 */
#include "ui/icons.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

namespace cb {

namespace {

QString ownPath(const QString& name) {
    return QStringLiteral(":/icons/%1.svg").arg(name.toLower());
}

QIcon renderOwn(const QString& name) {
    QSvgRenderer renderer(ownPath(name));
    if (!renderer.isValid()) return {};
    QIcon icon;
    // Sharp at the sizes toolbars, menus and panels use, on plain and high-density screens.
    for (int size : {16, 18, 20, 24, 32, 48, 64}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        // render scales the whole drawing into the pixmap, so each size is drawn afresh rather
        // than scaled from another.
        renderer.render(&painter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

bool hasOwnIcon(const QString& name) { return !name.isEmpty() && QFile::exists(ownPath(name)); }

}  // namespace

QIcon namedIcon(const QString& name) {
    static QHash<QString, QIcon> cache;
    const QString key = name.toLower();
    if (auto found = cache.constFind(key); found != cache.constEnd()) return found.value();
    // The theme is asked with the name as given, while the cache key is lowercased, so "VLC" and
    // "vlc" share whichever result was found first.
    QIcon icon = hasOwnIcon(key) ? renderOwn(key) : QIcon::fromTheme(name);
    cache.insert(key, icon);
    return icon;
}

QIcon namedIcon(const QString& name, const QString& fallback) {
    QIcon icon = namedIcon(name);
    // The fallback is looked up only when the name gave a null icon.
    return icon.isNull() ? namedIcon(fallback) : icon;
}

}  // namespace cb

#pragma once
// The program's pictures by name: our own drawings first, then the desktop
// theme's icon of that name (a player's own icon, for example).

#include <QIcon>
#include <QString>

namespace cb {

// Empty when neither we nor the theme have a picture of that name.
QIcon namedIcon(const QString& name);
// Like namedIcon, with `fallback`'s picture when there is none.
QIcon namedIcon(const QString& name, const QString& fallback);

}  // namespace cb

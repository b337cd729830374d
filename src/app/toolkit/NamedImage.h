#pragma once
// Pictures of the application's resources, looked up by the names the screens use.
//
//   QPixmap p = mm::app::namedPixmap("ic_junk@2x.png");   // exact file name
//   QIcon i = mm::app::namedIcon("menuBar");              // tries menuBar, menuBar.svg, menuBar.png
//
// A missing picture gives a null pixmap (and one log line), never a crash. "@2x" files and SVGs come
// out as device-pixel-ratio 2 pixmaps, so their logical size is the size the screens lay out with.
#include <QIcon>
#include <QPixmap>
#include <QString>
#include <optional>
#include <string>

namespace mm::app {

// The file that serves `name` inside `folder`: the exact name, then name.svg, then name.png.
std::optional<std::string> findNamedImage(const std::string& folder, const std::string& name);

QPixmap namedPixmap(const QString& name);
QIcon namedIcon(const QString& name);
// The picture `name` drawn `factor` times its logical size (for a start view's large sign).
QPixmap enlargedPixmap(const QString& name, int factor);

}  // namespace mm::app

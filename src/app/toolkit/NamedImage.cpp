/*
 * Turns a picture name into a pixmap: the name is resolved to a file in the images folder, the
 * file is decoded by its ending, and the result is kept in a cache for the life of the process.
 * Icons and enlarged pictures start from that same cached pixmap.
 */
#include "app/toolkit/NamedImage.h"

#include <sys/stat.h>

#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

#include "core/common/Log.h"
#include "platform/Resources.h"

namespace mm::app {

namespace {

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool endsWith(const std::string& text, const std::string& tail) {
    // The length check comes first because the subtraction would wrap around for a text shorter
    // than the tail.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

QPixmap renderSvg(const QString& path) {
    QSvgRenderer renderer(path);
    if (!renderer.isValid()) return {};
    // Rendered at twice the logical size so that it stays sharp wherever a "@2x" picture would.
    const QSize logical = renderer.defaultSize().isEmpty() ? QSize(20, 20) : renderer.defaultSize();
    QImage image(logical * 2, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, which would show through wherever the drawing is
    // transparent.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    image.setDevicePixelRatio(2.0);
    return QPixmap::fromImage(image);
}

QPixmap loadFile(const std::string& file) {
    const QString path = QString::fromStdString(file);
    if (endsWith(file, ".svg")) return renderSvg(path);
    // QImageReader gives "@2x" files their device pixel ratio from the name.
    QImageReader reader(path);
    return QPixmap::fromImage(reader.read());
}

}  // namespace

std::optional<std::string> findNamedImage(const std::string& folder, const std::string& name) {
    // A name with a slash is refused, so the lookup does not leave the folder.
    if (name.empty() || name.find('/') != std::string::npos) return std::nullopt;
    for (const char* suffix : {"", ".svg", ".png"}) {
        const std::string candidate = folder + "/" + name + suffix;
        if (isRegularFile(candidate)) return candidate;
    }
    return std::nullopt;
}

QPixmap namedPixmap(const QString& name) {
    // Screens redraw the same few pictures all the time; decode each once per process (GUI thread only).
    static QHash<QString, QPixmap> cache;
    if (auto hit = cache.constFind(name); hit != cache.constEnd()) return *hit;
    QPixmap pixmap;
    const auto file = findNamedImage(platform::resourcesFolder() + "/images", name.toStdString());
    if (file) pixmap = loadFile(*file);
    if (pixmap.isNull()) logLine("image not found: " + name.toStdString());
    // A null pixmap is cached too: a missing picture is searched for and logged once, and a file
    // added later is not seen until the next start.
    cache.insert(name, pixmap);
    return pixmap;
}

QIcon namedIcon(const QString& name) {
    return QIcon(namedPixmap(name));
}

QPixmap enlargedPixmap(const QString& name, int factor) {
    QPixmap picture = namedPixmap(name);
    if (picture.isNull()) return picture;
    const qreal ratio = picture.devicePixelRatio();
    // size() counts device pixels: a 40x40 picture of ratio 2 (20 logical) with factor 3 becomes
    // 120x120, which the ratio set below turns into 60 logical. The cached pixmap is not changed,
    // since scaled() returns a new one.
    picture = picture.scaled(picture.size() * factor, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    picture.setDevicePixelRatio(ratio);
    return picture;
}

}  // namespace mm::app

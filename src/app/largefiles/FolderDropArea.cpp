/*
 * Shows a dashed area that turns a mouse press into clicked() and a dropped folder into
 * folderDropped(). Both drag handlers put the same question to draggedFolder(), so what is
 * accepted on entry and what is taken on drop follow one rule.
 */
#include "app/largefiles/FolderDropArea.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>

#include "app/toolkit/NamedImage.h"

namespace mm::app::largefiles {

namespace {

// The one local folder a drag carries, or an empty text.
QString draggedFolder(const QMimeData* mime) {
    // Several items at once, or a remote address, are refused as a whole rather than picking one
    // of them.
    if (!mime || mime->urls().size() != 1 || !mime->urls().front().isLocalFile()) return {};
    const QString path = mime->urls().front().toLocalFile();
    return QFileInfo(path).isDir() ? path : QString();
}

}  // namespace

FolderDropArea::FolderDropArea(QWidget* parent) : QLabel(parent) {
    setAcceptDrops(true);
    setAlignment(Qt::AlignCenter);
    setMinimumSize(420, 220);
    setStyleSheet("QLabel { border: 2px dashed #c8c8c8; border-radius: 10px; background: #fafafa; }");
    // The navigation picture, shown larger as the area's sign.
    QPixmap picture = namedPixmap("large_file@2x.png");
    if (!picture.isNull()) {
        const qreal ratio = picture.devicePixelRatio();
        // The scaling counts device pixels, so the ratio is saved before and set again after: a 40
        // by 40 pixel picture with ratio 2 becomes 120 by 120 pixels and is drawn 60 by 60.
        picture = picture.scaled(picture.size() * 3, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        picture.setDevicePixelRatio(ratio);
        setPixmap(picture);
    }
    setCursor(Qt::PointingHandCursor);
}

void FolderDropArea::mousePressEvent(QMouseEvent*) {
    emit clicked();
}

void FolderDropArea::dragEnterEvent(QDragEnterEvent* event) {
    // Without this acceptance Qt sends the widget no drop for the drag.
    if (!draggedFolder(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void FolderDropArea::dropEvent(QDropEvent* event) {
    const QString folder = draggedFolder(event->mimeData());
    if (folder.isEmpty()) return;
    event->acceptProposedAction();
    emit folderDropped(folder);
}

}  // namespace mm::app::largefiles

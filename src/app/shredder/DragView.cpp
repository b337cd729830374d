/*
 * Accepts drags that carry at least one local file and hands the dropped paths to the delegate as
 * raw bytes. Entry and drop both filter through droppedPaths.
 */
#include "app/shredder/DragView.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>

#include "app/shredder/Texts.h"

namespace mm::app {

std::vector<std::string> droppedPaths(const QList<QUrl>& urls) {
    std::vector<std::string> paths;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile()) continue;
        // The address keeps the name's bytes percent-encoded; decoding them gives the bytes back.
        const QByteArray bytes = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        // A path encoded as /a%FFb arrives here as '/', 'a', the single byte 0xFF and 'b'.
        if (!bytes.isEmpty()) paths.emplace_back(bytes.constData(), static_cast<size_t>(bytes.size()));
    }
    return paths;
}

DragView::DragView(QWidget* parent) : FolderDropArea(shreddertexts::kPicture, parent) {
    setObjectName("dragView");
    connect(this, &FolderDropArea::clicked, this, [this] {
        if (delegate) delegate->selectFileButtonAction();
    });
}

void DragView::dragEnterEvent(QDragEnterEvent* event) {
    // Without a local path the event stays unaccepted, and Qt then delivers no drop for this drag.
    if (!droppedPaths(event->mimeData()->urls()).empty()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
}

void DragView::dropEvent(QDropEvent* event) {
    const auto paths = droppedPaths(event->mimeData()->urls());
    if (paths.empty()) return;
    // Copy is set explicitly so that the drag's source does not take the drop for a move and
    // remove its files.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    if (delegate) delegate->viewDragAction(paths);
}

}  // namespace mm::app

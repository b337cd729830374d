/*
 * Accepts a folder dragged onto the widget and passes its path to onFolderDropped. Entering and
 * dropping use the same test, droppedFolder, so the cursor promises only what a drop will take.
 */
#include "app/duplicates/FolderDropView.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

namespace mm::app {

QString droppedFolder(const QList<QUrl>& urls) {
    // Only the first item counts: a file followed by a folder is refused.
    if (urls.isEmpty() || !urls.first().isLocalFile()) return {};
    const QString path = urls.first().toLocalFile();
    return QFileInfo(path).isDir() ? path : QString();
}

FolderDropView::FolderDropView(QWidget* parent) : QWidget(parent) {
    setAcceptDrops(true);
}

void FolderDropView::dragEnterEvent(QDragEnterEvent* event) {
    // Qt delivers a drop only to a widget that accepted the drag, so leaving the event unaccepted
    // is what refuses it.
    if (!droppedFolder(event->mimeData()->urls()).isEmpty()) event->acceptProposedAction();
}

void FolderDropView::dropEvent(QDropEvent* event) {
    const QString folder = droppedFolder(event->mimeData()->urls());
    if (folder.isEmpty()) return;
    event->acceptProposedAction();
    if (onFolderDropped) onFolderDropped(folder);
}

void FolderDropView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor(190, 190, 190), 2, Qt::DashLine);
    painter.setPen(pen);
    // The inset keeps the two-pixel outline within the widget, where it is not clipped.
    painter.drawRoundedRect(rect().adjusted(2, 2, -2, -2), 12, 12);
}

}  // namespace mm::app

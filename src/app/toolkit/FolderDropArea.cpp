#include "app/toolkit/FolderDropArea.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPainter>

namespace mm::app {

QString droppedFolder(const QList<QUrl>& urls) {
    if (urls.isEmpty() || !urls.first().isLocalFile()) return {};
    const QString path = urls.first().toLocalFile();
    return QFileInfo(path).isDir() ? path : QString();
}

FolderDropArea::FolderDropArea(QWidget* parent) : QWidget(parent) {
    setAcceptDrops(true);
    setMinimumSize(420, 220);
    setCursor(Qt::PointingHandCursor);
}

void FolderDropArea::mousePressEvent(QMouseEvent*) {
    emit clicked();
}

void FolderDropArea::dragEnterEvent(QDragEnterEvent* event) {
    if (!droppedFolder(event->mimeData()->urls()).isEmpty()) event->acceptProposedAction();
}

void FolderDropArea::dropEvent(QDropEvent* event) {
    const QString folder = droppedFolder(event->mimeData()->urls());
    if (folder.isEmpty()) return;
    event->acceptProposedAction();
    emit folderDropped(folder);
}

void FolderDropArea::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(200, 200, 200), 2, Qt::DashLine));
    painter.setBrush(QColor(250, 250, 250));
    painter.drawRoundedRect(rect().adjusted(2, 2, -2, -2), 10, 10);
}

}  // namespace mm::app

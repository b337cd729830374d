/*
 * Accepts a drag and its drop by one shared test, droppedFolder(), so both agree on what counts as
 * a folder. A drag that fails the test is not accepted on entry; a drop is tested again before
 * folderDropped goes out with the path. A mouse press is reported through clicked, and choosing a
 * folder after it is left to the listener.
 */
#include "app/toolkit/FolderDropArea.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QVBoxLayout>

#include "app/toolkit/NamedImage.h"
#include "app/toolkit/Style.h"

namespace mm::app {

QString droppedFolder(const QList<QUrl>& urls) {
    // Only the first item counts: a file followed by a folder gives an empty text, and so does a
    // web address.
    if (urls.isEmpty() || !urls.first().isLocalFile()) return {};
    const QString path = urls.first().toLocalFile();
    return QFileInfo(path).isDir() ? path : QString();
}

namespace {
constexpr const char* kDropHint = "将文件夹拖到这里，或点击“添加”选择文件夹";
}

FolderDropArea::FolderDropArea(const QString& pictureName, QWidget* parent) : QWidget(parent) {
    setAcceptDrops(true);
    setMinimumSize(420, 220);
    setCursor(Qt::PointingHandCursor);
    auto* column = new QVBoxLayout(this);
    auto* picture = new QLabel(this);
    // The module's navigation picture, shown larger as the area's sign.
    picture->setPixmap(enlargedPixmap(pictureName, 3));
    picture->setAlignment(Qt::AlignCenter);
    auto* hint = new QLabel(QString::fromUtf8(kDropHint), this);
    hint->setAlignment(Qt::AlignCenter);
    hint->setStyleSheet(style::colorSheet(style::textGrey()));
    column->addWidget(picture);
    column->addWidget(hint);
}

void FolderDropArea::mousePressEvent(QMouseEvent*) {
    emit clicked();
}

void FolderDropArea::dragEnterEvent(QDragEnterEvent* event) {
    // Qt delivers the drop only to a widget that accepted the drag.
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
    // The inset of 2 keeps the 2 pixel wide dashes inside the widget, where they would otherwise
    // be cut off.
    painter.drawRoundedRect(rect().adjusted(2, 2, -2, -2), 10, 10);
}

}  // namespace mm::app

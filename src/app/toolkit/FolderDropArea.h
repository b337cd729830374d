#pragma once
// A start view's drop area: a dashed frame with the module's picture and the drop hint, which takes a
// dropped folder and reports clicks.
//   auto* drop = new FolderDropArea("duplicates@2x.png", parent);
//   connect(drop, &FolderDropArea::folderDropped, ...); // a local folder was dropped
//   connect(drop, &FolderDropArea::clicked, ...);       // e.g. open the folder panel
#include <QList>
#include <QUrl>
#include <QWidget>

namespace mm::app {

class FolderDropArea : public QWidget {
    Q_OBJECT
  public:
    explicit FolderDropArea(const QString& pictureName, QWidget* parent = nullptr);

  signals:
    void clicked();
    void folderDropped(const QString& path);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

// The folder a drop delivers: its first item when that is a local folder, otherwise empty.
QString droppedFolder(const QList<QUrl>& urls);

}  // namespace mm::app

#pragma once
// The start view's drop area: a folder dropped on it is handed on; anything else is ignored.
#include <QWidget>
#include <functional>

namespace mm::app {

class FolderDropView : public QWidget {
  public:
    explicit FolderDropView(QWidget* parent = nullptr);
    std::function<void(const QString& folder)> onFolderDropped;

  protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

// The folder a drop delivers: its first item when that is a local folder, otherwise empty.
QString droppedFolder(const QList<QUrl>& urls);

}  // namespace mm::app

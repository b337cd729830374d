#pragma once
// The start view's drop area: a click asks for a folder, a dropped folder is taken as it is.
#include <QLabel>

namespace mm::app::largefiles {

class FolderDropArea : public QLabel {
    Q_OBJECT
  public:
    explicit FolderDropArea(QWidget* parent = nullptr);

  signals:
    void clicked();
    void folderDropped(const QString& path);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

}  // namespace mm::app::largefiles
